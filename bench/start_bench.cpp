// Start-up benchmark: the program's start (Main, offscreen) as a whole process, first in a
// fresh home (the libraries and starter files are put in place) and then again in that home,
// five times each.
//   start_bench                    five fresh homes
//   start_bench --runs N           N fresh homes
//   start_bench --copied-items N   after the first start, N item files copied into the
//                                  inventory; a start at once and one two seconds later
//   start_bench --child            (internal) one start in the current HOME
#include "bench_help.h"

#include "app/startup/startup.h"
#include "inventory/item_records.h"
#include "platform/gui/input_router.h"
#include "shell/window/frm_main.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtEndian>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/resource.h>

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

struct Start
{
    double ms = -1, cpuMs = -1; // -1 when it did not end well (why on stderr)
};

double ChildrenCpuMs()
{
    rusage use{};
    getrusage(RUSAGE_CHILDREN, &use);
    return (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
}

// The time and processor time of one start.
Start StartOnce(const QString &home, const char *which)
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
    const double cpu = ChildrenCpuMs();
    QElapsedTimer clock;
    clock.start();
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
    p.waitForFinished(-1);
    if (p.error() == QProcess::FailedToStart) {
        std::fprintf(stderr, "start_bench: the %s start could not be run: %s\n", which, qPrintable(p.errorString()));
        return {};
    }
    if (p.exitStatus() == QProcess::CrashExit) {
        std::fprintf(stderr, "start_bench: the %s start crashed (signal %d) in %s\n", which, p.exitCode(), qPrintable(home));
        return {};
    }
    if (p.exitCode() != 0) {
        std::fprintf(stderr, "start_bench: the %s start ended with %d in %s\n", which, p.exitCode(), qPrintable(home));
        return {};
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    return {ms, ChildrenCpuMs() - cpu};
}

// Milliseconds of one start; -1 (and why on stderr) when it did not end well.
double StartMs(const QString &home, const char *which) { return StartOnce(home, which).ms; }

QString InventoryDatabase(const QString &home)
{
    return home + QStringLiteral("/Documents/Tellmar Software/Quorvel Inventory/Database");
}

// Copies of the home's item files, `count` of them, each record with an id of its own, written
// into its inventory as another program copies them in; false when there was none to copy.
bool CopyItemFilesIn(const QString &home, int count)
{
    const QString database = InventoryDatabase(home);
    QList<QByteArray> files;
    for (const QString &name : QDir(database).entryList({QStringLiteral("*.zqi")}, QDir::Files)) {
        QFile f(database + QLatin1Char('/') + name);
        if (f.open(QIODevice::ReadOnly) && f.size() >= DbItemRecordSize)
            files << f.readAll();
    }
    if (files.isEmpty())
        return false;
    const int idAt = GetRecordFieldInfo(RecordField::RecordId).offset;
    qint32 id = 100000000;
    for (int k = 0; k < count; ++k) {
        QByteArray bytes = files[k % files.size()];
        for (qsizetype at = 0; at + DbItemRecordSize <= bytes.size(); at += DbItemRecordSize)
            qToLittleEndian<qint32>(++id, bytes.data() + at + idAt);
        QFile f(database + QStringLiteral("/COPIED_%1.zqi").arg(k, 4, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

QString Spread(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return QStringLiteral("%1 (%2 to %3)").arg(v[v.size() / 2], 0, 'f', 0).arg(v.front(), 0, 'f', 0).arg(v.back(), 0, 'f', 0);
}

// A start just after `count` item files were copied into the inventory, and one once the
// folder has been still for more than two seconds.
int CopiedItems(int count, int runs)
{
    std::vector<double> fresh, settled, freshCpu, settledCpu, ratio;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir home;
        for (const char *sub : {"Documents", ".local/share", ".config"})
            QDir(home.path()).mkpath(QString::fromLatin1(sub));
        if (StartMs(home.path(), "first") < 0)
            return 1;
        if (!bench::Check(CopyItemFilesIn(home.path(), count), QStringLiteral("no item files were copied in")))
            return 1;
        QElapsedTimer sinceCopy;
        sinceCopy.start();
        const Start a = StartOnce(home.path(), "fresh");
        // Time, not an event, is what is measured here: the folder's times grown old.
        while (sinceCopy.elapsed() < 2500)
            QThread::msleep(50);
        const Start b = a.ms < 0 ? Start() : StartOnce(home.path(), "settled");
        if (a.ms < 0 || b.ms < 0)
            return 1;
        fresh.push_back(a.ms);
        freshCpu.push_back(a.cpuMs);
        settled.push_back(b.ms);
        settledCpu.push_back(b.cpuMs);
        ratio.push_back(a.ms / b.ms);
    }
    std::sort(ratio.begin(), ratio.end());
    std::printf("| item files copied in | start at once ms (processor ms) | start 2.5 s later ms (processor ms) | at once / later |\n"
                "|---|---|---|---|\n| %d | %s (%s) | %s (%s) | %.2f (%.2f to %.2f) |\n",
                count, qPrintable(Spread(fresh)), qPrintable(Spread(freshCpu)), qPrintable(Spread(settled)),
                qPrintable(Spread(settledCpu)), ratio[ratio.size() / 2], ratio.front(), ratio.back());
    return bench::ExitCode();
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

} // namespace

int main(int argc, char **argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: start_bench [--runs N] [--copied-items N]\nStarts the program (offscreen) as a whole process in five (or N) fresh homes, each first (the\nlibraries and starter files are put in place) and then a second time; milliseconds, median (min to max), and the\nmedian of the first-to-second ratios. Target: at most 1.1.\n--copied-items N: after the first start, N item files are copied into the inventory; a start at once\nand one 2.5 s later (the folder's times then old), milliseconds and processor milliseconds.\n"))
        return 0;
    bench::UseOffscreenUnlessSet();
    if (argc > 1 && !std::strcmp(argv[1], "--child"))
        return Child(argc, argv);
    bench::EndWithTheRun();
    QCoreApplication app(argc, argv);
    bench::Name() = "start_bench";
    int runs = 5;
    int copied = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs"))
            runs = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--copied-items"))
            copied = std::max(1, std::atoi(argv[i + 1]));
    }
    if (copied > 0)
        return CopiedItems(copied, runs);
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
