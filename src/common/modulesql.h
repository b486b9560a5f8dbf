#pragma once

#include "sql/sqlcondition.h"

#include <QList>
#include <QString>

class Connection;

// The stored statements of the windows (XTSqlData) and their column rows
// (XTSqlField). A missing statement is refused (Refused::NoModuleStatement), a
// statement without a key column Refused::NoModuleKey; database errors propagate.
// What these lookups read is kept with the connection (common/moduledictionary.h);
// a change of these rows, of XTModule or of XTReport calls ModuleDictionaryChanged.

// One column row of a stored statement, in SerialNo order.
struct FieldDef {
    QString dataNo;
    int serialNo = 0;
    QString fieldName; // SqFieldName
    QString caption;   // SqCFieldName
    int width = 0;     // FieldWidth
    bool readOnly = false;
    bool visible = false;
    bool fixed = false;
    bool key = false;
    QString clientCaption; // CClientName
    int clientWidth = 0;
    bool clientVisible = false;
};

// A stored statement with its condition filled in, ready for Connection::exec.
struct ModuleStatement {
    QString sql;
    QVariantList binds;
    bool isEmpty() const { return sql.isEmpty(); }
};

QString GetModuleSql(Connection& conn, const QString& moduleNo);
// The statement with `condition` in its "%s" slot. Throws std::runtime_error when
// the stored statement does not have exactly one slot.
ModuleStatement GetModuleSql(Connection& conn, const QString& moduleNo,
                             const SqlCondition& condition);
QList<FieldDef> OpenModuleFields(Connection& conn, const QString& moduleNo);
// The same rows, none when the statement has none (what its editor shows).
QList<FieldDef> ModuleFields(Connection& conn, const QString& moduleNo);
QString GetModuleKeyField(Connection& conn, const QString& moduleNo);
// The caption of the module's main XTModule row; empty when unknown.
QString GetModuleName(Connection& conn, const QString& moduleNo);
// Whether the module has its main row (IsMain = 1) in XTModule.
bool IsRegisteredModule(Connection& conn, const QString& moduleNo);
