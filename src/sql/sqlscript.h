#pragma once

#include <QString>
#include <QStringList>

class Connection;

// Runs a script file: batches end at lines reading "GO" (any case), a last batch
// without "GO" runs too. All batches run in one transaction (a savepoint inside
// the caller's), so a failing batch leaves nothing of the script behind. Returns
// whether the whole script ran; *error says why not (a missing file, or the
// statement that failed).
bool RunSqlScriptFile(Connection& conn, const QString& file, QString* error = nullptr);

// The statements of one batch, split at semicolons outside quotes, comments,
// dollar-quoted bodies and trigger bodies (BEGIN ... END).
QStringList splitSqlStatements(const QString& batch);
