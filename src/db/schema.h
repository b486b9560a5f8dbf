#pragma once

#include "db/dialect.h"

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
};

// Rows written when a table is created.
struct SeedRows {
    QString table;
    QStringList columns;
    QList<QVariantList> rows;
};

// CREATE TABLE and CREATE INDEX statements of one table for one engine.
QStringList createTableStatements(const TableDef& table, const Dialect& dialect);
void createTables(Connection& conn, const QList<TableDef>& tables);
void insertSeedRows(Connection& conn, const SeedRows& seed);
