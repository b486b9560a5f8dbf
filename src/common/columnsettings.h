#pragma once

#include <QList>
#include <QString>

class Connection;
struct Session;

// The captions, widths and visibility operators give the columns of each
// module's grids, over the designed ones of the field dictionary (XTSqlField).

// The modules whose columns may be set, as a tree: a module whose DataType is
// "0" at the top, any other under the module it names.
struct ColumnModule {
    QString dataNo;
    QString name;
    QList<ColumnModule> children;
};
QList<ColumnModule> ColumnModuleTree(Connection& conn);

struct ColumnSetting {
    QString fieldName;
    QString caption; // designed
    int width = 0;
    bool visible = true;
    QString clientCaption; // the operators'
    int clientWidth = 0;
    bool clientVisible = true;
};

// The module's columns that are not fixed, in their order. An operator value not
// set yet (no caption, no width; for the visibility: neither of them) shows the
// designed one; nothing is written.
QList<ColumnSetting> ReadColumnSettings(Connection& conn, const QString& dataNo);

// Stores the operators' values of the listed columns, in one transaction, for
// every client (the dictionary stamp moves). Only a system user may
// (Refused::OnlySystemAdministrator).
void SaveColumnSettings(Session& s, const QString& dataNo, const QList<ColumnSetting>& settings);
// The operators' values of every column of the module become the designed ones.
void RestoreDefaultColumns(Session& s, const QString& dataNo);
