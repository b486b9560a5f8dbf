#pragma once

#include <QStringList>
#include <functional>

class QTextStream;

// The commands of orvek-admin, the tool for looking after account books on a
// machine without a display: list, create, upgrade, backup and restore.
namespace AdminCommands
{

enum ExitCode { Ok = 0, Failure = 1, Usage = 2 };

// Asks the person at the terminal a yes/no question.
using Ask = std::function<bool(const QString& question)>;

// Runs the command line `arguments` (without the program name). Results go to
// `out`, messages to `err`.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err, const Ask& ask);

QString usage();

} // namespace AdminCommands
