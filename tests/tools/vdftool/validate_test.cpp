// vdftool validate given several files, as a script checking a folder of projects runs it: each
// file is judged on its own and named in every line said of it, a bad one stops none after it,
// and the exit code is 0 only when every file is sound.
#include "support/temp_home.h"
#include "support/tool_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(VdftoolValidate, JudgesEachOfSeveralFilesOnItsOwn)
{
    const QString blank = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                          + QStringLiteral("/../share/quorvel/Tellmar Software/Quorvel 4.0/_Blank_Project.vdf"));
    if (!QFileInfo::exists(blank))
        GTEST_SKIP() << "the staged data is not built";
    TempHome home;
    const QString first = home.file(QStringLiteral("First.vdf")), second = home.file(QStringLiteral("Second.vdf"));
    const QString broken = home.file(QStringLiteral("Broken.vdf"));
    ASSERT_TRUE(QFile::copy(blank, first));
    ASSERT_TRUE(QFile::copy(blank, second));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("QVDF not a drawing");
    }
    const struct
    {
        QStringList files;
        int code;
        QStringList sound, told;
    } cases[] = {
        {{first, second}, 0, {first, second}, {}},
        {{first, broken, second}, 1, {first, second}, {broken}},
    };
    for (const auto &c : cases) {
        const ToolRun r = RunTool(QStringLiteral(VDFTOOL), QStringList{QStringLiteral("validate")} + c.files);
        EXPECT_EQ(r.code, c.code) << c.files.join(QLatin1Char(' ')).toStdString() << "\n" << r.err.toStdString();
        for (const QString &f : c.sound)
            EXPECT_TRUE(r.out.contains(f + QStringLiteral(": OK, "))) << f.toStdString() << " in " << r.out.toStdString();
        for (const QString &f : c.told) {
            EXPECT_TRUE(r.err.startsWith(f + QStringLiteral(": error "))) << r.err.toStdString();
            EXPECT_FALSE(r.out.contains(f)) << r.out.toStdString();
        }
        EXPECT_EQ(r.out.count(QLatin1Char('\n')), c.sound.size()) << r.out.toStdString();
    }
}
