#include "reports/cataloguebuilders.h"

using namespace Catalogue;

QList<QueryWindowDef> StockQueryWindows()
{
    QList<QueryWindowDef> windows;
    return windows;
}
