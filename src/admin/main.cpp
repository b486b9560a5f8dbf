/*
 * Runs the administration commands on the terminal, asking yes/no questions on stderr and reading
 * the answers from stdin.
 */
#include "admin/admincommands.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The same home folder as the program itself.
    QCoreApplication::setOrganizationName(QStringLiteral("Orvek"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvek"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTextStream in(stdin);
    // Only "y" or "yes" (any case, surrounding spaces ignored) counts as yes; an empty line or the
    // end of input is no.
    const auto ask = [&](const QString& question) {
        err << question << " [y/N] " << Qt::flush;
        const QString answer = in.readLine().trimmed();
        return answer.compare(u"y", Qt::CaseInsensitive) == 0 ||
               answer.compare(u"yes", Qt::CaseInsensitive) == 0;
    };
    return AdminCommands::run(app.arguments().mid(1), out, err, ask);
}
