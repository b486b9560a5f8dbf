#pragma once

#include <QString>
#include <QStringList>

struct Session;

// The columns a stored statement returns, for the statement editor to describe
// them. Only system operators may probe. The text must be one statement (a
// closing semicolon aside; StatementNotSingle otherwise); its "%s" stands for a
// condition no row meets, and it runs wrapped so that it returns no rows, in a
// read-only transaction that is rolled back, so nothing it says can write.
// A statement the database refuses is StatementSyntax.
QStringList ProbeStatementColumns(Session& s, const QString& statement);

// The text without a closing semicolon, when it holds one statement only
// (semicolons inside quotes and comments don't count); empty otherwise.
QString SingleStatement(const QString& text);
