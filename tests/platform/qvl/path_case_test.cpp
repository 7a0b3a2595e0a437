// Paths found on disk whatever the case of their letters, one file for every spelling.
#include "platform/path_case.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

void Touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

TEST(ResolvePathNoCase, FindsTheEntryThereWhateverTheCaseOfEachPart)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    Touch(root + "Database/Receptacles_Color.zql");
    Touch(root + "Database/Temp/Moved.zqi");
    // Two spellings of one name, as another program may leave them.
    Touch(root + "Groups/Kitchen.dbg");
    Touch(root + "Groups/KITCHEN.dbg");
    Touch(root + "Docs/a.txt");
    Touch(root + "docs/b.txt");

    struct Case
    {
        const char *asked, *found;
    } cases[] = {
        {"Database/Receptacles_Color.zql", "Database/Receptacles_Color.zql"},
        {"Database/RECEPTACLES_Color.zql", "Database/Receptacles_Color.zql"},
        {"DATABASE/temp/MOVED.ZQI", "Database/Temp/Moved.zqi"},
        {"database", "Database"},
        // Not there in any case: made as spelled, in the folder that is there.
        {"Database/Switches_Color.zql", "Database/Switches_Color.zql"},
        {"database/Switches_Color.zql", "Database/Switches_Color.zql"},
        {"Missing/Sub/a.zql", "Missing/Sub/a.zql"},
        // Of two spellings the first in character-code order is the file, for every spelling.
        {"Groups/kitchen.dbg", "Groups/KITCHEN.dbg"},
        {"Groups/Kitchen.dbg", "Groups/KITCHEN.dbg"},
        // A folder spelled as it is there is taken as it is.
        {"docs/B.TXT", "docs/b.txt"},
        {"Docs/B.TXT", "Docs/B.TXT"},
        {"DOCS/A.TXT", "Docs/a.txt"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ResolvePathNoCase(root + c.asked), root + c.found) << c.asked;
        EXPECT_EQ(ResolveFileNameNoCase(dir.path(), c.asked), root + c.found) << c.asked;
    }
    EXPECT_TRUE(FileExistsNoCase(root + "DATABASE/receptacles_color.ZQL"));
    EXPECT_FALSE(FileExistsNoCase(root + "database/temp"));
    EXPECT_TRUE(IsChosenSpelling(root + "Groups/KITCHEN.dbg"));
    EXPECT_FALSE(IsChosenSpelling(root + "Groups/Kitchen.dbg"));
    // A name the user picked keeps its spelling where it is there.
    EXPECT_EQ(ResolveChosenPathNoCase(root + "Groups/Kitchen.dbg"), root + "Groups/Kitchen.dbg");
    EXPECT_EQ(ResolveChosenPathNoCase(root + "groups/kitchen.DBG"), root + "Groups/KITCHEN.dbg");
}

// What a folder holds is kept between look-ups, yet a file made, renamed or removed just
// after a look-up is seen by the next one.
TEST(ResolvePathNoCase, SeesEveryChangeOfTheFolderAtOnce)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Database");
    Touch(folder + "/Wire.zqi");
    const QString asked = folder + QStringLiteral("/WIRE_NM-B.zqi");
    EXPECT_EQ(ResolvePathNoCase(asked), asked);

    Touch(folder + "/Wire_NM-B.zqi");
    EXPECT_EQ(ResolvePathNoCase(asked), folder + "/Wire_NM-B.zqi");
    ASSERT_TRUE(QFile::rename(folder + "/Wire_NM-B.zqi", folder + "/wire_nm-b.zqi"));
    EXPECT_EQ(ResolvePathNoCase(asked), folder + "/wire_nm-b.zqi");
    ASSERT_TRUE(QFile::remove(folder + "/wire_nm-b.zqi"));
    EXPECT_EQ(ResolvePathNoCase(asked), asked);
    // The folder itself replaced by another of the same name.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    Touch(folder + "/WIRE_nm-b.zqi");
    EXPECT_EQ(ResolvePathNoCase(asked), folder + "/WIRE_nm-b.zqi");
}

