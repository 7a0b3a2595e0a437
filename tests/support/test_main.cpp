#include "platform/gui/input_router.h"
#include "support/run_ends.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QStringList>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Defined only in the programs that need the data the build stages (tests/support/staged_data.cpp):
// what of it is missing, and the folder it was looked for in.
QStringList MissingStagedData(QString &folder) __attribute__((weak));
// Defined only in the programs that run on an X server of their own (tests/support/x_server.cpp):
// starts it, and points the application at it, before the application connects to a display.
void StartTestXServer() __attribute__((weak));

namespace {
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
    EndWithTheStarter();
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
