#include "platform/gui/input_router.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QStringList>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Defined only in the programs that need the data the build stages (tests/support/staged_data.cpp):
// what of it is missing, and the folder it was looked for in.
QStringList MissingStagedData(QString &folder) __attribute__((weak));
// Defined only in the programs that run on an X server of their own (tests/support/x_server.cpp):
// starts it, and points the application at it, before the application connects to a display.
void StartTestXServer() __attribute__((weak));

namespace {
int RemoveEntry(const char *path, const struct stat *, int, struct FTW *)
{
    ::remove(path);
    return 0;
}

// Every temporary folder of the program (its homes, its X server's) goes into one folder of
// its own, which a janitor process removes once the program has ended, however it ended: a
// killed test leaves nothing behind. CTest ends a program that ran out of time by killing it
// and every process under it (SIGKILL, found by their parents): the janitor is none of them,
// the child of a child that leaves at once.
void KeepTemporaryFilesInAFolderOfTheirOwn()
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quorvel-tests-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return;
    // Others may pass through to a folder made open to them (a test's print server runs its
    // filters as another user), but not list it.
    chmod(pattern.c_str(), 0711);
    int ended[2];
    if (pipe(ended) != 0)
        return;
    const pid_t go = fork();
    if (go == 0) {
        // Out of the program's session, so that a kill of its group or a closed terminal leaves
        // it to clean up; and out of its tree of processes.
        setsid();
        if (fork() != 0)
            _exit(0);
        signal(SIGINT, SIG_IGN);
        signal(SIGTERM, SIG_IGN);
        signal(SIGHUP, SIG_IGN);
        close(ended[1]);
        // Nothing of the program's output is held open: CTest reads it to its end.
        const int null = open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2 && null >= 0; ++fd)
            dup2(null, fd);
        char c;
        while (read(ended[0], &c, 1) > 0) {
        }
        nftw(pattern.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
        _exit(0);
    }
    close(ended[0]);
    if (go < 0) {
        close(ended[1]);
        return;
    }
    waitpid(go, nullptr, 0);
    // The write end stays open for the program's whole life, and in none of its children.
    fcntl(ended[1], F_SETFD, FD_CLOEXEC);
    setenv("TMPDIR", pattern.c_str(), 1);
}

// CTest reports a program that ends with this code as skipped (SKIP_RETURN_CODE in
// cmake/Quorvel.cmake): a case that skipped left its check undone, which is no pass.
constexpr int kSkippedExitCode = 77;

// Lists the cases that skipped with their reasons; returns how many left a check undone
// (a picture-only test without its folder leaves none).
int ReportSkippedCases()
{
    const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
    int undone = 0;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite &suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo &test = *suite.GetTestInfo(t);
            if (!test.should_run() || !test.result()->Skipped())
                continue;
            std::string reason;
            for (int p = 0; p < test.result()->total_part_count(); ++p)
                if (test.result()->GetTestPartResult(p).skipped())
                    reason = test.result()->GetTestPartResult(p).message();
            const bool picturesOnly = reason.find(kNoScreenshotFolder) != std::string::npos;
            undone += picturesOnly ? 0 : 1;
            std::fprintf(stderr, "Skipped%s: %s.%s: %s\n", picturesOnly ? " (pictures only)" : "", suite.name(),
                         test.name(), reason.c_str());
        }
    }
    return undone;
}
} // namespace

int main(int argc, char **argv)
{
    KeepTemporaryFilesInAFolderOfTheirOwn();
    if (StartTestXServer)
        StartTestXServer();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                       : qgetenv("QT_QPA_PLATFORM"));
    RoutingApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (MissingStagedData && !GTEST_FLAG_GET(list_tests)) {
        QString folder;
        const QStringList missing = MissingStagedData(folder);
        if (!missing.isEmpty()) {
            std::fprintf(stderr, "The cases need the data the build stages, which is not there: %s missing in %s\n",
                         qPrintable(missing.join(QStringLiteral(", "))), qPrintable(folder));
            return 1;
        }
    }
    const int failed = RUN_ALL_TESTS();
    const int undone = ReportSkippedCases();
    if (failed != 0 || undone == 0)
        return failed;
    // A run that has everything a case needs (CI) lets none skip.
    if (qEnvironmentVariableIntValue("QUORVEL_TESTS_MUST_NOT_SKIP") != 0) {
        std::fprintf(stderr, "%d case(s) skipped where none may\n", undone);
        return 1;
    }
    return kSkippedExitCode;
}
