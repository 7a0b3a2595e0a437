// A run of the suite killed outright (CTest sent SIGKILL, as a stopped CI job or a closed
// terminal leaves it) leaves no process of the tests and no temporary folder behind: each
// program ends with the process that started it, its servers and children with it, and its
// janitor removes its folder.
#include "support/process_until.h"
#include "support/run_ends.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

// The processes whose environment carries the mark (all the run started): their names and
// arguments by id.
QMap<int, QString> MarkedProcesses(const QByteArray &mark)
{
    QMap<int, QString> found;
    const QByteArray wanted = "QUORVEL_RUN_MARK=" + mark;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const int id = pid.toInt(&number);
        if (!number)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(id));
        if (!environ.open(QIODevice::ReadOnly) || !environ.readAll().split('\0').contains(wanted))
            continue;
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(id));
        if (!command.open(QIODevice::ReadOnly))
            continue;
        QStringList words;
        for (const QByteArray &word : command.readAll().split('\0'))
            if (!word.isEmpty())
                words << QString::fromLocal8Bit(word);
        if (!words.isEmpty())
            words.first() = QFileInfo(words.first()).fileName();
        found.insert(id, words.join(QLatin1Char(' ')));
    }
    return found;
}

// Whether `done` holds within the limit, asked every 50 ms (a scan of /proc is no small thing
// beside the programs it looks for).
bool Within(int limitMs, const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

QString Names(const QMap<int, QString> &processes)
{
    QStringList names;
    for (auto it = processes.begin(); it != processes.end(); ++it)
        names << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
    return names.join(QStringLiteral("; "));
}

QStringList FilesIn(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

TEST(KilledRun, LeavesNoProcessOfTheTestsAndNoTemporaryFolder)
{
    // The suite's own entries (their commands and environment as the build gave them): a
    // program on a print server of its own and one on an X server of its own; and a benchmark
    // starting the program again and again. Each is in the middle of its work when CTest is
    // killed.
    QTemporaryDir entries, temporary;
    ASSERT_TRUE(entries.isValid() && temporary.isValid());
    QFile list(entries.filePath(QStringLiteral("CTestTestfile.cmake")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("include(\"" BUILD_FOLDER "/tests/app/CTestTestfile.cmake\")\n"
               "add_test(bench_start_many \"" START_BENCH "\" --runs 1000)\n"
               "set_tests_properties(bench_start_many PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n");
    list.close();
    const QByteArray mark = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), temporary.path());
    env.insert(QStringLiteral("QUORVEL_RUN_MARK"), QString::fromLatin1(mark));
    QProcess ctest;
    EndWithThisProcess(ctest, SIGKILL);
    ctest.setProcessEnvironment(env);
    ctest.setProcessChannelMode(QProcess::MergedChannels);
    ctest.start(QStringLiteral(CTEST_COMMAND),
                {QStringLiteral("--test-dir"), entries.path(), QStringLiteral("--parallel"), QStringLiteral("3"),
                 QStringLiteral("-R"), QStringLiteral("^(app_printing_tests|app_keyboard_tests_no_mitshm|bench_start_many)$")});
    ASSERT_TRUE(ctest.waitForStarted(WaitLimitMs));

    // Under way: the servers and the benchmark's child start, each a child of a program of the run.
    const QStringList underWay{QStringLiteral("cupsd "), QStringLiteral("Xvfb "), QStringLiteral("start_bench --child")};
    QMap<int, QString> running;
    QStringList seen;
    const bool allUnderWay = Within(WaitLimitMs, [&] {
        running = MarkedProcesses(mark);
        for (const QString &process : running)
            for (const QString &what : underWay)
                if (process.startsWith(what) && !seen.contains(what))
                    seen << what;
        return seen.size() == underWay.size() || ctest.state() != QProcess::Running;
    });
    const QString said = QString::fromLocal8Bit(ctest.readAll());
    ::kill(pid_t(ctest.processId()), SIGKILL);
    ctest.waitForFinished(WaitLimitMs);
    ASSERT_TRUE(allUnderWay && seen.size() == underWay.size())
        << "seen under way: " << seen.join(QStringLiteral("; ")).toStdString() << "; running: "
        << Names(running).toStdString() << "\nCTest said: " << said.toStdString();

    // A few seconds: what ends with its parent ends at once; a janitor removes its folder as
    // soon as its program is gone.
    QElapsedTimer clock;
    clock.start();
    QMap<int, QString> left;
    QStringList files;
    const bool gone = Within(10000, [&] {
        left = MarkedProcesses(mark);
        files = FilesIn(temporary.path());
        return left.isEmpty() && files.isEmpty();
    });
    EXPECT_TRUE(gone) << "after " << clock.elapsed() << " ms, still running: " << Names(left).toStdString()
                      << "; left: " << files.mid(0, 20).join(QStringLiteral(", ")).toStdString();
}
