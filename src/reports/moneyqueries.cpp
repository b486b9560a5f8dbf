#include "reports/cataloguebuilders.h"

using namespace Catalogue;

QList<QueryWindowDef> MoneyQueryWindows()
{
    QList<QueryWindowDef> windows;
    return windows;
}
