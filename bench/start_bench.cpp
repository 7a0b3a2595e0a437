// Start-up benchmark: the program's start (Main, offscreen) as a whole process, first in a
// fresh home (the libraries and starter files are put in place) and then again in that home,
// five times each.
//   start_bench            five fresh homes
//   start_bench --runs N   N fresh homes
//   start_bench --child    (internal) one start in the current HOME
#include "bench_help.h"

#include "app/startup/startup.h"
#include "platform/gui/input_router.h"
#include "shell/window/frm_main.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

int Child(int argc, char **argv)
{
    RoutingApplication app(argc, argv);
    StartupEnvironment env;
    env.screenSize = [] { return ScreenSize{1280, 1024}; };
    env.systemMessage = [](const QString &title, const QString &text) {
        std::fprintf(stderr, "start_bench: %s: %s\n", qPrintable(title), qPrintable(text));
    };
    env.openFolder = [](const QString &) {};
    env.showMainWindow = true;
    const StartupResult result = Main(env);
    if (result != StartupResult::Running)
        std::fprintf(stderr, "start_bench: start-up stopped (%d)\n", int(result));
    else if (!MainForm || !MainForm->isVisible())
        std::fprintf(stderr, "start_bench: start-up showed no main window\n");
    const bool shown = MainForm && MainForm->isVisible();
    delete MainForm;
    MainForm = nullptr;
    return result == StartupResult::Running && shown ? 0 : 1;
}

// Milliseconds of one start; -1 (and why on stderr) when it did not end well.
double StartMs(const QString &home, const char *which)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home + QStringLiteral("/Documents"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    QProcess p;
    EndWithThisProcess(p);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
    p.waitForFinished(-1);
    if (p.error() == QProcess::FailedToStart) {
        std::fprintf(stderr, "start_bench: the %s start could not be run: %s\n", which, qPrintable(p.errorString()));
        return -1;
    }
    if (p.exitStatus() == QProcess::CrashExit) {
        std::fprintf(stderr, "start_bench: the %s start crashed (signal %d) in %s\n", which, p.exitCode(), qPrintable(home));
        return -1;
    }
    if (p.exitCode() != 0) {
        std::fprintf(stderr, "start_bench: the %s start ended with %d in %s\n", which, p.exitCode(), qPrintable(home));
        return -1;
    }
    return clock.nsecsElapsed() / 1e6;
}

// What the first start puts in a fresh home that it lacks ("" when nothing).
QString HomeLacks(const QString &home)
{
    const QString documents = home + QStringLiteral("/Documents/Tellmar Software/");
    for (const char *file : {"Quorvel 4.0/Program Files/Library.dat", "Quorvel 4.0/New Project Templates/Default New Project.vdf"})
        if (!QFileInfo(documents + QString::fromLatin1(file)).isFile())
            return QString::fromLatin1(file);
    if (QDir(documents + QStringLiteral("Quorvel Inventory/Database")).entryList(QDir::Files).isEmpty())
        return QStringLiteral("the inventory database");
    return QString();
}

QString Spread(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return QStringLiteral("%1 (%2 to %3)").arg(v[v.size() / 2], 0, 'f', 0).arg(v.front(), 0, 'f', 0).arg(v.back(), 0, 'f', 0);
}

} // namespace

int main(int argc, char **argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: start_bench [--runs N]\nStarts the program (offscreen) as a whole process in five (or N) fresh homes, each first (the\nlibraries and starter files are put in place) and then a second time; milliseconds, median (min to max), and the\nmedian of the first-to-second ratios. Target: at most 1.1.\n"))
        return 0;
    bench::UseOffscreenUnlessSet();
    if (argc > 1 && !std::strcmp(argv[1], "--child"))
        return Child(argc, argv);
    bench::EndWithTheRun();
    QCoreApplication app(argc, argv);
    bench::Name() = "start_bench";
    int runs = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--runs"))
            runs = std::max(1, std::atoi(argv[i + 1]));
    std::vector<double> first, second, ratio;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir home;
        for (const char *sub : {"Documents", ".local/share", ".config"})
            QDir(home.path()).mkpath(QString::fromLatin1(sub));
        const double a = StartMs(home.path(), "first");
        const QString lacks = a < 0 ? QString() : HomeLacks(home.path());
        const double b = a < 0 || !lacks.isEmpty() ? -1 : StartMs(home.path(), "second");
        if (!bench::Check(lacks.isEmpty(), QStringLiteral("the first start did not put %1 in the home %2").arg(lacks, home.path()))
            || a < 0 || b < 0) {
            home.setAutoRemove(false); // kept for a look at its activity log
            return 1;
        }
        first.push_back(a);
        second.push_back(b);
        ratio.push_back(a / b);
    }
    std::sort(ratio.begin(), ratio.end());
    std::printf("| first start ms | second start ms | first / second |\n|---|---|---|\n| %s | %s | %.2f (%.2f to %.2f) |\n",
                qPrintable(Spread(first)), qPrintable(Spread(second)), ratio[ratio.size() / 2], ratio.front(), ratio.back());
    return bench::ExitCode();
}
