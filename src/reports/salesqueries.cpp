#include "reports/cataloguebuilders.h"

using namespace Catalogue;

QList<QueryWindowDef> SalesQueryWindows()
{
    QList<QueryWindowDef> windows;
    return windows;
}
