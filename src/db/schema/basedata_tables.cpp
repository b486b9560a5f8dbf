/*
 * Lists the partner and organisation tables JBOrgan, JBStore, JBClient and JBSupplier, each with
 * its number column as primary key. Stores, clients and suppliers also get a unique code column;
 * JBOrgan has no unique constraint.
 */
#include "db/schema/tables.h"

QList<TableDef> partnerTables()
{
    // Each entry fills TableDef in member order: name, columns, primary key, then unique sets.
    // Members left out stay empty.
    return {
        {QStringLiteral("JBOrgan"),
         {key("OrganNo"), citext("OrganCode", 20), text("OrganName", 100)},
         {QStringLiteral("OrganNo")}},
        {QStringLiteral("JBStore"),
         {key("StoreNo"), citext("StoreCode", 30), citext("StoreName", 100), flag("StopFlag")},
         {QStringLiteral("StoreNo")},
         {{QStringLiteral("StoreCode")}}},
        {QStringLiteral("JBClient"),
         {key("ClientNo"), citext("ClientCode", 30), citext("ClientName", 100),
          text("OperatorRight"), flag("StopFlag")},
         {QStringLiteral("ClientNo")},
         {{QStringLiteral("ClientCode")}}},
        {QStringLiteral("JBSupplier"),
         {key("SupplierNo"), citext("SupplierCode", 30), citext("SupplierName", 100),
          flag("StopFlag")},
         {QStringLiteral("SupplierNo")},
         {{QStringLiteral("SupplierCode")}}},
    };
}
