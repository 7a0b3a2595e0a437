/*
 * Starts the desktop program: it names the application, tracks key state, runs start-up, and exits
 * with 1 unless start-up reports Running.
 */
#include "app/startup/startup.h"
#include "platform/gui/input_router.h"
#include "platform/gui/key_state.h"

int main(int argc, char **argv)
{
    RoutingApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationName(QStringLiteral("Tellmar Software"));
    InstallKeyStateTracker();
    if (Main(StartupEnvironment::Desktop()) != StartupResult::Running)
        return 1;
    return app.exec();
}
