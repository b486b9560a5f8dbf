#include "shell/backup.h"
#include "shell/serverconfig.h"

#include <QCoreApplication>
#include <cstdlib>

// dying_restore BOOK FILE STEP: restores the backup FILE over the account book
// BOOK with the settings of $ORVEK_HOME and ends the process at once, without
// any cleanup, when the restore reaches STEP (the number of a
// Backup::RestoreStep), as a killed process or a power cut would. Exits with 3
// then, with 0 when the restore ended first and 1 when it failed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const int dieAt = args[3].toInt();
    try {
        Backup::RestoreDatabase(
            args[2], ServerConfig::load(), args[1], [] { return true; }, {}, nullptr,
            [&](Backup::RestoreStep step) {
                if (int(step) == dieAt)
                    std::_Exit(3);
            });
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
        return 1;
    }
    return 0;
}
