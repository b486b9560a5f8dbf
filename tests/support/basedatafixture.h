/*
 * Creates the test tables TTType, TTItem and TTDoc, then registers the list and selection
 * statements with their column dictionary in XTSqlData and XTSqlField. createTTTables must run
 * before addTTItem inserts rows. ttTypes describes TTType for the category tree code.
 */
#pragma once

// A small master table of the tests' own (TTItem, with categories TTType and a
// document table TTDoc that refers to items), its stored list statement
// "SQLTTItem" with the column dictionary, and a selection statement
// "SQLSelectTTItem" that leaves stopped items out.

#include "book/schema.h"
#include "common/categorytree.h"
#include "sql/connection.h"

// Used as both DataNo and Name of the stored statement.
inline const QString TTList = QStringLiteral("SQLTTItem");
inline const QString TTSelect = QStringLiteral("SQLSelectTTItem");

inline CategoryTable ttTypes()
{
    // usedBy names TTItem.TypeNo as the column that refers to these categories.
    return {.table = QStringLiteral("TTType"),
            .keyField = QStringLiteral("TypeNo"),
            .codeField = QStringLiteral("TypeCode"),
            .nameField = QStringLiteral("TypeName"),
            .usedBy = {{QStringLiteral("TTItem"), QStringLiteral("TypeNo")}}};
}

inline void addTTStatement(Connection& conn, const QString& no, const QString& sql)
{
    // The statement is stored under the same text as both its number and its name.
    conn.exec(QStringLiteral("INSERT INTO XTSqlData (DataNo, Name, DataSql) VALUES (?, ?, ?)"),
              {no, no, sql});
    // One dictionary row per field, numbered from 1: ItemNo is the key and hidden, and the other
    // three are visible, each client title being the field name plus " title", such as "ItemCode
    // title".
    const QStringList fields{QStringLiteral("ItemNo"), QStringLiteral("ItemCode"),
                             QStringLiteral("ItemName"), QStringLiteral("TypeName")};
    for (int i = 0; i < fields.size(); ++i)
        conn.exec(QStringLiteral("INSERT INTO XTSqlField (DataNo, SerialNo, SqFieldName,"
                                 " SqCFieldName, FieldWidth, VisibleFlag, KeyFlag, CClientName,"
                                 " ClientWidth, ClientVisibleFlag) VALUES (?, ?, ?, ?, 80, ?, ?, ?,"
                                 " 80, ?)"),
                  {no, i + 1, fields[i], fields[i], int(i > 0), int(i == 0),
                   QString(fields[i] + QStringLiteral(" title")), int(i > 0)});
}

inline void createTTTables(Connection& conn)
{
    // The length defaults to 0, as used for the Flag columns.
    auto col = [](const char* name, ColumnType type, int length = 0) {
        return ColumnDef{QLatin1String(name), type, length};
    };
    // TTItem lists ItemCode in a group of its own and refers to TTType through TypeNo; TTDoc
    // refers to TTItem through ItemNo.
    const QList<TableDef> tables{
        {QStringLiteral("TTType"),
         {col("TypeNo", ColumnType::CiText, 20), col("TypeCode", ColumnType::CiText, 20),
          col("TypeName", ColumnType::CiText, 40), col("ParentNo", ColumnType::CiText, 20),
          col("AutoCode", ColumnType::CiText, 200)},
         {QStringLiteral("TypeNo")}},
        {QStringLiteral("TTItem"),
         {col("ItemNo", ColumnType::CiText, 20), col("ItemCode", ColumnType::CiText, 20),
          col("ItemName", ColumnType::CiText, 40), col("TypeNo", ColumnType::CiText, 20),
          col("StopFlag", ColumnType::Flag), col("SysFlag", ColumnType::Flag)},
         {QStringLiteral("ItemNo")},
         {{QStringLiteral("ItemCode")}},
         {{{QStringLiteral("TypeNo")}, QStringLiteral("TTType"), {QStringLiteral("TypeNo")}}}},
        {QStringLiteral("TTDoc"),
         {col("DocNo", ColumnType::CiText, 20), col("ItemNo", ColumnType::CiText, 20)},
         {QStringLiteral("DocNo")},
         {},
         {{{QStringLiteral("ItemNo")}, QStringLiteral("TTItem"), {QStringLiteral("ItemNo")}}}},
    };
    createTables(conn, tables);
    // %1 becomes the WHERE condition, and the stored text keeps a literal %s in it for whoever
    // runs the statement to fill in.
    const QString select =
        QStringLiteral("SELECT i.ItemNo, i.ItemCode, i.ItemName, i.StopFlag, i.SysFlag, i.TypeNo,"
                       " t.TypeName, t.AutoCode FROM TTItem i LEFT JOIN TTType t"
                       " ON t.TypeNo = i.TypeNo WHERE %1 ORDER BY i.ItemCode");
    addTTStatement(conn, TTList, select.arg(QStringLiteral("%s")));
    // COALESCE treats a null StopFlag as not stopped.
    addTTStatement(conn, TTSelect,
                   select.arg(QStringLiteral("COALESCE(i.StopFlag, 0) = 0 AND %s")));
}

inline void addTTItem(Connection& conn, const QString& no, const QString& code, const QString& name,
                      const QVariant& typeNo = {}, int sysFlag = 0)
{
    // Items always start unstopped; a default typeNo leaves TypeNo null.
    conn.exec(QStringLiteral("INSERT INTO TTItem (ItemNo, ItemCode, ItemName, TypeNo, StopFlag,"
                             " SysFlag) VALUES (?, ?, ?, ?, 0, ?)"),
              {no, code, name, typeNo, sysFlag});
}
