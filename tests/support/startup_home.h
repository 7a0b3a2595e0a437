#pragma once
// Only the tests of the whole program include this: it needs the start-up library.
#include "app/startup/startup.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/log.h"
#include "shell/core/settings.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTcpServer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// Gives a temporary home what a first start needs: the installed data folder with the
// default new-project template start-up opens (its JSON source reads as a drawing), and no
// update check.
inline void PrepareStartupHome(const TempHome &home)
{
    QDir(home.path()).mkpath("share/Tellmar Software/Quorvel 4.0");
    const QString templates = home.file("share/Tellmar Software/Quorvel 4.0/Documents/New Project Templates");
    QDir().mkpath(templates);
    const QString source = QDir::cleanPath(QString::fromLocal8Bit(qgetenv("QUORVEL_TEST_DATA"))
                                           + "/../../data/templates/New Project Template.json");
    const QString target = templates + "/Default New Project.vdf";
    if (!QFile::exists(target) && !QFile::copy(source, target)) {
        // Without it the start waits on a message nobody answers.
        std::fprintf(stderr, "The started program's first start needs %s (QUORVEL_TEST_DATA, which CTest sets, "
                             "names the repository's tests/data)\n",
                     qPrintable(source));
        std::exit(1);
    }
    SetInstalledDataFolderOverride(home.file("share"));
    SetCommandLineForSwitches("/Updates=1");
}

// A 1280 x 1024 desktop whose messages and folders go nowhere; the main window is shown on
// the offscreen platform.
inline StartupEnvironment QuietStartupEnvironment()
{
    StartupEnvironment env;
    env.screenSize = [] { return ScreenSize{1280, 1024}; };
    env.systemMessage = [](const QString &, const QString &) {};
    env.openFolder = [](const QString &) {};
    env.showMainWindow = true;
    return env;
}

// Undoes PrepareStartupHome's settings.
inline void ForgetStartupHome()
{
    SetInstalledDataFolderOverride(QString());
    SetCommandLineForSwitches(QString());
}


// The update check asks a port of this machine where nothing listens: refused at once.
inline void PointUpdateCheckAtNothing()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) {
        ADD_FAILURE() << "no free port for the update check";
        return;
    }
    const quint16 port = probe.serverPort();
    probe.close();
    WriteIniSetting(QStringLiteral("Settings"), QStringLiteral("Update Server"), QStringLiteral("http://127.0.0.1:%1").arg(port));
}

// While it lives, the desktop's requests to open an address of any scheme (help pages, folders,
// mail) go to the receiver's slot open(QUrl): no browser starts in a test.
class AddressesTo
{
public:
    explicit AddressesTo(QObject *receiver)
    {
        for (const char *scheme : Schemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), receiver, "open");
    }
    ~AddressesTo()
    {
        for (const char *scheme : Schemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    AddressesTo(const AddressesTo &) = delete;
    AddressesTo &operator=(const AddressesTo &) = delete;

private:
    static constexpr const char *Schemes[] = {"http", "https", "file", "mailto"};
};

// The windows shown now (those start-up leaves), to tell the ones a command leaves open.
inline QSet<QWidget *> VisibleWindows()
{
    QSet<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown.insert(w);
    return shown;
}
