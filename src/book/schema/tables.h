#pragma once

#include "book/schema.h"

// Table descriptions of the account book, one function per area.
QList<TableDef> systemTables();  // operators, rights, log, statements, numbering, versions
QList<TableDef> partnerTables(); // organisation, stores, clients, suppliers, staff
QList<TableDef> goodsTables();   // goods with their categories, units and barcodes
// The master data the business works with; a clearing may keep it.
inline QList<TableDef> baseDataTables()
{
    return partnerTables() + goodsTables();
}
QList<TableDef> stockTables();   // current stock of every goods in every warehouse
QList<TableDef> tradeTables();   // purchase and sales documents, payments and expenses
QList<TableDef> financeTables(); // other expenses and incomes, money between accounts
QList<TableDef> officeTables();  // office messages
// What the business writes day by day (documents, stock, messages): the tables a
// clearing empties. Parents come before the tables that refer to them.
inline QList<TableDef> businessTables()
{
    return stockTables() + tradeTables() + financeTables() + officeTables();
}

// Shorthands for writing the descriptions.
inline ColumnDef text(const QString& name, int length = 0)
{
    return {name, ColumnType::Text, length};
}
inline ColumnDef citext(const QString& name, int length = 0)
{
    return {name, ColumnType::CiText, length};
}
inline ColumnDef key(const QString& name, int length = 20)
{
    return {name, ColumnType::CiText, length, true};
}
inline ColumnDef integer(const QString& name)
{
    return {name, ColumnType::Integer};
}
inline ColumnDef decimal(const QString& name)
{
    return {name, ColumnType::Decimal, 0, false, QStringLiteral("0")};
}
inline ColumnDef flag(const QString& name)
{
    return {name, ColumnType::Flag, 0, true, QStringLiteral("0")};
}
inline ColumnDef date(const QString& name)
{
    return {name, ColumnType::Date};
}
inline ColumnDef dateTime(const QString& name)
{
    return {name, ColumnType::DateTime};
}
inline ColumnDef blob(const QString& name)
{
    return {name, ColumnType::Blob};
}
inline ColumnDef serial(const QString& name)
{
    return {name, ColumnType::Serial, 0, true};
}
// The tables, and every column of them, as they appeared in `version`.
inline QList<TableDef> appearedIn(QList<TableDef> tables, int version)
{
    for (TableDef& table : tables) {
        table.since = version;
        for (ColumnDef& c : table.columns)
            c.since = version;
    }
    return tables;
}
// Audit and red-flush state of every document.
inline QList<ColumnDef> documentStateColumns()
{
    return {flag(QStringLiteral("CheckFlag")),     text(QStringLiteral("CheckMan"), 50),
            dateTime(QStringLiteral("CheckDate")), flag(QStringLiteral("RedFlag")),
            text(QStringLiteral("RedMan"), 50),    dateTime(QStringLiteral("RedDate")),
            flag(QStringLiteral("HasRed"))};
}
// The column with a CHECK constraint on `condition`.
inline ColumnDef checked(ColumnDef column, const QString& condition)
{
    column.check = condition;
    return column;
}
// The column as it appeared in a later schema version.
inline ColumnDef since(ColumnDef column, int version)
{
    column.since = version;
    return column;
}
