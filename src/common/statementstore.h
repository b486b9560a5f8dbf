#pragma once

#include "common/modulesql.h"

#include <QList>
#include <QString>
#include <QStringList>

struct Session;

// The stored statements (XTSqlData) and their column rows (XTSqlField) as the
// statement editor maintains them. Every window runs what is stored here, so
// only system operators may read or change it (Refused::OnlySystemAdministrator).

struct StoredStatement {
    QString dataNo;
    QString name;
    QString dataType;
    bool clientUse = false; // operators may set up its columns
    QString sql;
};

// The groups the editor files statements under: the four it offers, then any
// other group the book's statements name.
QStringList StatementTypes(Session& s);

// The statements of the group `dataType`, by number; with a `search` text, only
// those whose number or name contains it (std::invalid_argument, with a message
// for the user, when it is longer than MaxSearchTextLength).
QList<StoredStatement> ListStatements(Session& s, const QString& dataType,
                                      const QString& search = {});

// The statement's column rows in their order; none for a statement without any.
QList<FieldDef> StatementFields(Session& s, const QString& dataNo);

// A statement as the editor changed it, with the number it is stored under
// (empty for a new one).
struct StatementEdit {
    QString storedNo;
    StoredStatement statement;
    QList<FieldDef> fields;
};

// Stores the edits in one transaction. Each statement goes under its number
// (trimmed), marked as the book's own so that the program's statements no longer
// replace it (LocalEdit); its column rows become the edited ones, numbered from 1
// in their SerialNo order, and the operators' caption, width and visibility of
// each become the designed ones. A number that is empty, already another
// statement's, or whose stored statement is gone, or any other database refusal,
// is Refused::StatementSaveFailed with the database's error nested; nothing is
// stored then.
void SaveStatements(Session& s, const QList<StatementEdit>& edits);

// Deletes the statement and its column rows in one transaction
// (Refused::StatementDeleteFailed, the database's error nested). A number that
// is stored nowhere deletes nothing.
void DeleteStatement(Session& s, const QString& dataNo);

// Column rows for a statement text, one per result column in their order, each
// visible, editable and captioned with its name as the text spells it. The text
// is only probed (common/statementprobe.h), never run: a text the database
// refuses is Refused::StatementSyntax, more than one statement
// Refused::StatementNotSingle.
QList<FieldDef> GenerateStatementFields(Session& s, const QString& sql);
