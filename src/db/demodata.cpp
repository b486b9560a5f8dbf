#include "db/demodata.h"

#include "db/connection.h"
#include "db/schema.h"

void insertDemoData(Connection& book)
{
    insertSeedRows(
        book,
        {QStringLiteral("JBStore"),
         {QStringLiteral("StoreNo"), QStringLiteral("StoreCode"), QStringLiteral("StoreName")},
         {{QStringLiteral("1111000001"), QStringLiteral("01"), QStringLiteral("Main warehouse")}}});
}
