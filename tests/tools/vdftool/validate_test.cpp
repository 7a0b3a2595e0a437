// vdftool validate given several files, as a script checking a folder of projects runs it: each
// file is judged on its own and named in every line said of it, a bad one stops none after it,
// and the exit code is 0 only when every file is sound.
#include "platform/vd/vd.h"
#include "support/temp_home.h"
#include "support/tool_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
// The program folder of the data the build stages: what the program installs.
QString Staged(const QString &file)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quorvel/Tellmar Software/Quorvel 4.0/")
                           + file);
}
} // namespace

TEST(VdftoolValidate, JudgesEachOfSeveralFilesOnItsOwn)
{
    const QString blank = Staged(QStringLiteral("_Blank_Project.vdf"));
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

// What the program installs passes, each file judged by its own door: every symbol's drawing,
// template, smart block and graphic object. A template or project that lost only its project
// inventory record is told from a symbol's drawing by the records it still holds, and refused
// in the words File > Open refuses it with.
TEST(VdftoolValidate, EachInstalledDrawingPassesAndAProjectWithoutItsInventoryIsRefused)
{
    const QString blank = Staged(QStringLiteral("_Blank_Project.vdf"));
    if (!QFileInfo::exists(blank))
        GTEST_SKIP() << "the staged data is not built";
    const struct
    {
        const char *kind, *where;
        int least;
    } kinds[] = {
        {"symbol", "Symbols/", 100},
        {"template", "New Project Templates/", 1},
        {"blank template", "_Blank_Project.vdf", 1},
        {"smart block", "Smart Blocks/", 2},
        {"graphic object", "Graphic Objects/", 4},
    };
    QStringList installed;
    QDirIterator it(Staged(QString()), {QStringLiteral("*.vdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        installed << it.next();
    installed.sort();
    for (const auto &k : kinds) {
        const qsizetype found = installed.filter(QLatin1String(k.where)).size();
        EXPECT_GE(found, k.least) << k.kind;
    }

    // The blank template without its project inventory record, as a damage leaves it.
    TempHome home;
    const QString lost = home.file(QStringLiteral("No Inventory.vdf"));
    {
        vd::Document doc;
        ASSERT_TRUE(doc.open(blank));
        int erased = 0;
        for (const vd::EntityPtr &e : doc.entitiesOnLayer(QStringLiteral("PROPERTIES")))
            if (e->label() == QLatin1String("SYMBOLDBINFOPROPERTIES")) {
                doc.erase(e);
                ++erased;
            }
        ASSERT_EQ(erased, 1);
        ASSERT_TRUE(vd::saveDrawing(doc, lost).ok());
    }

    const ToolRun r = RunTool(QStringLiteral(VDFTOOL), QStringList{QStringLiteral("validate")} + installed + QStringList{lost});
    EXPECT_EQ(r.code, 1);
    for (const QString &f : installed)
        EXPECT_TRUE(r.out.contains(f + QStringLiteral(": OK, "))) << f.toStdString();
    EXPECT_EQ(r.out.count(QLatin1Char('\n')), installed.size()) << r.out.toStdString();
    EXPECT_EQ(r.err.toStdString(), (lost + QStringLiteral(": Error Loading File: The file has no project inventory record "
                                                           "(SYMBOLDBINFOPROPERTIES); it is not a project or template of "
                                                           "this program, or it is damaged.\n"))
                                       .toStdString());
}
