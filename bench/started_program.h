#pragma once
// The started program for the benchmarks that go through its menus: a home of its own, the
// sizes and rounds of the command line, the start itself and the "median (min to max)" line.
#include "app/startup/startup.h"
#include "platform/gui/input_router.h"
#include "shell/window/frm_main.h"

#include <QApplication>

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace bench {

// A home of its own: the first start builds the libraries there. Called before the
// application object is made.
inline void UseHome(const QTemporaryDir &home)
{
    for (const char *sub : {"Documents", ".local/share", ".config"})
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (home.path() + "/Documents").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
}

// "--rounds N" and the sizes; the defaults where none are given.
inline void ReadSizes(int argc, char **argv, std::vector<int> &sizes, int &rounds, std::vector<int> defaults)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = std::move(defaults);
}

// Starts the program with its main window shown at 1280 x 1000; false (and a line on stderr) when it did not.
// The application must be the one the program runs (RoutingApplication, made in main): in any
// other the user's input reaches none of the program's handlers.
inline bool StartProgram(const char *bench)
{
    if (!dynamic_cast<RoutingApplication *>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: the program needs its own application (RoutingApplication) to take input\n", bench);
        return false;
    }
    StartupEnvironment env;
    env.screenSize = [] { return ScreenSize{1280, 1024}; };
    env.systemMessage = [](const QString &title, const QString &text) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    };
    env.openFolder = [](const QString &) {};
    env.showMainWindow = true;
    if (Main(env) != StartupResult::Running) {
        std::fprintf(stderr, "%s: the program did not start\n", bench);
        return false;
    }
    MainForm->resize(1280, 1000);
    QApplication::processEvents();
    return true;
}

// A command of the menu bar, through the dispatcher as a click runs it.
inline void Run(long id) { MainForm->MainMenuExecute(id); }

// "median (min to max)" of the runs; one decimal below 10.
inline QString Spread(std::vector<double> v, bool decimals = false)
{
    std::sort(v.begin(), v.end());
    if (v.empty())
        return QString();
    const int digits = decimals && v.back() < 10 ? 1 : 0;
    return QStringLiteral("%1 (%2 to %3)")
        .arg(v[v.size() / 2], 0, 'f', digits)
        .arg(v.front(), 0, 'f', digits)
        .arg(v.back(), 0, 'f', digits);
}

} // namespace bench
