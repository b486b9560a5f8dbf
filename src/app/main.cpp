/*
 * Starts the desktop program with its application object, organization name, application name and
 * version, then hands control to runProgram().
 */
#include "app/application.h"
#include "app/program.h"

int main(int argc, char** argv)
{
    OrvekApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orvek"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvek"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVEK_VERSION));
    return runProgram(app);
}
