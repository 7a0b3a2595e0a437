// The shared test main tells CTest of a case that skipped: its checks were not made, so the
// program is no pass. Each case runs this program again on the probe below.
#include "support/process_until.h"
#include "support/run_ends.h"
#include "support/screenshot.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

// Skips with the reason it is given; runs only when asked for by name.
TEST(SkipReport, DISABLED_Probe)
{
    GTEST_SKIP() << qEnvironmentVariable("QUORVEL_SKIP_PROBE_REASON").toStdString();
}

TEST(SkipReport, ExitCodeTellsASkipFromAPass)
{
    const struct
    {
        const char *reason;
        bool mustNotSkip;
        int exitCode;
        const char *told;
    } cases[] = {
        {"the staged data is not built", false, 77, "Skipped: SkipReport.DISABLED_Probe: the staged data is not built"},
        {"the staged data is not built", true, 1, "1 case(s) skipped where none may"},
        {kNoScreenshotFolder, true, 0, "Skipped (pictures only): SkipReport.DISABLED_Probe: "},
    };
    for (const auto &c : cases) {
        QProcess run;
        EndWithThisProcess(run);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUORVEL_SKIP_PROBE_REASON", c.reason);
        env.insert("QUORVEL_TESTS_MUST_NOT_SKIP", c.mustNotSkip ? "1" : "0");
        run.setProcessEnvironment(env);
        run.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_also_run_disabled_tests", "--gtest_filter=SkipReport.DISABLED_Probe"});
        ASSERT_TRUE(run.waitForFinished(WaitLimitMs));
        const QString said = QString::fromLocal8Bit(run.readAllStandardError());
        EXPECT_EQ(run.exitCode(), c.exitCode) << c.reason;
        EXPECT_TRUE(said.contains(c.told)) << said.toStdString();
    }
}
