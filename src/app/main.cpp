#include "platform/gui/key_state.h"
#include "app/startup/startup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationName(QStringLiteral("Tellmar Software"));
    InstallKeyStateTracker();
    if (Main(StartupEnvironment::Desktop()) != StartupResult::Running)
        return 1;
    return app.exec();
}
