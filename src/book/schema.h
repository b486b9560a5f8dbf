#pragma once

#include "sql/dialect.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Connection;

struct ColumnDef {
    QString name;
    ColumnType type;
    int length = 0;
    bool notNull = false;
    QString defaultValue; // SQL literal valid on both engines, e.g. "0" or "''"
    int since = 1;        // schema version in which the column appeared
    QString check;        // condition of a CHECK constraint on the row, portable SQL
};

struct ForeignKeyDef {
    QStringList columns;
    QString refTable;
    QStringList refColumns;
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QStringList primaryKey;
    QList<QStringList> uniques;
    QList<ForeignKeyDef> foreignKeys;
    QList<QStringList> indexes;
    int since = 1; // schema version in which the table appeared
};

// Rows written when a table is created.
struct SeedRows {
    QString table;
    QStringList columns;
    QList<QVariantList> rows;
};

// The schema is declared once, at its newest: every table and column says in
// which version it appeared, so the DDL of any version and the steps from one
// version to the next are both derived from the same description.
constexpr int LatestVersion = 1 << 30;

// CREATE TABLE and CREATE INDEX statements of one table as it was at `version`
// (empty when the table did not exist yet).
QStringList createTableStatements(const TableDef& table, const Dialect& dialect,
                                  int version = LatestVersion);
void createTables(Connection& conn, const QList<TableDef>& tables, int version = LatestVersion);
// What turns a schema of version - 1 into `version`: the tables that appeared in
// it, and ALTER TABLE ... ADD COLUMN for the columns that appeared in it.
QStringList upgradeStatements(const QList<TableDef>& tables, const Dialect& dialect, int version);
void insertSeedRows(Connection& conn, const SeedRows& seed);
