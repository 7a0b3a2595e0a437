/*
 * Checks the log writer through the files it makes and the StartupMessages buffer, then the
 * command-line switch reader. LogTest resets the shared log table before and after each test, so
 * slot paths and stamp settings from one test do not reach the next. ReadLines reads a log back as
 * CRLF-separated lines and gives an empty list when the file cannot be opened.
 */
#include "shell/core/log.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QStringList ReadLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString all = QString::fromLocal8Bit(f.readAll());
    // Each written line ends in CRLF, so the split leaves one empty string after the last line,
    // which is removed.
    QStringList lines = all.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

class LogTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetLogTable(); }
    void TearDown() override { ResetLogTable(); }
    QTemporaryDir dir;
};
} // namespace

TEST_F(LogTest, LogNumbersBelowOneWriteNothingAndFirstPathCreatesFile)
{
    const QString path = dir.filePath("a.log");
    // Log numbers 0 and below write nothing even when given a path. The first slot-1 call with a
    // path creates the file, and later calls without one append to it.
    WriteLog(0, "x", path, true, 0);
    WriteLog(-1, "x", path, true, 0);
    EXPECT_FALSE(QFile::exists(path));
    WriteLog(1, "first", path, true, 0);
    WriteLog(1, "second");
    EXPECT_EQ(ReadLines(path), (QStringList{"first", "second"}));
    WriteLog(3, "trace line"); // slot 3 never has a file
    EXPECT_TRUE(LogSlotPath(3).isEmpty());
}

TEST_F(LogTest, StampFlagSticksUntilSetAgain)
{
    const QString path = dir.filePath("b.log");
    // The last argument sets the stamp: 1 adds a bracketed stamp to this and later lines, -1
    // leaves the setting as it is, and 0 turns it off until it is set again.
    WriteLog(1, "head", path, true, 1);
    WriteLog(1, "kept");
    WriteLog(1, "", QString(), false, -1);
    WriteLog(1, "off", QString(), false, 0);
    WriteLog(1, "still off");
    const QStringList lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith("head (") && lines[0].endsWith(")"));
    EXPECT_TRUE(lines[1].startsWith("kept ("));
    EXPECT_TRUE(lines[2].startsWith(" ("));
    EXPECT_EQ(lines[3], "off");
    EXPECT_EQ(lines[4], "still off");
}

TEST_F(LogTest, StartupBufferNeverStampsBlankText)
{
    // A blank message is never stamped, even when stamping is asked for. A second argument of 1
    // empties the buffer first, as the final size of one shows.
    AddStartupMessage("", 1);
    AddStartupMessage("", 0, true);
    AddStartupMessage("step", 0, true);
    ASSERT_EQ(StartupMessages.size(), 3);
    EXPECT_EQ(StartupMessages[0], "");
    EXPECT_EQ(StartupMessages[1], "");
    EXPECT_TRUE(StartupMessages[2].startsWith("step ("));
    AddStartupMessage("", 1);
    EXPECT_EQ(StartupMessages.size(), 1);
}

TEST(CommandLineSwitch, Cases)
{
    struct Case
    {
        const char *line, *name, *expected;
    };
    // Names match without case and with their inner blank. A switch without '=' or with a second
    // '=' gives empty. Of two matching switches the first wins, and its value comes back
    // upper-cased.
    const Case cases[] = {
        {"/logging level=0", "Logging Level", "0"},
        {"prog /Logging Level=2 /ScreenWidth=1280 /ScreenHeight=800", "screenwidth", "1280"},
        {"/Logging Level", "Logging Level", ""},
        {"/A=1=2", "A", ""},
        {"", "ScreenWidth", ""},
        {"/Updates=yes /Updates=1", "Updates", "YES"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetCommandLineSwitch(c.name, c.line), QString(c.expected)) << c.line;
    // Only digits at the start are read; none gives 0.
    EXPECT_EQ(LeadingNumber("12abc"), 12);
    EXPECT_EQ(LeadingNumber("abc"), 0);
}
