/*
 * Tests the mapping between a (main, sub, item) triple and a library name. Each in-range triple
 * gets a distinct, non-empty name that parses back to the same triple, and that name plus
 * "_lib.vdf" is valid. A main library's name begins the names of all its items, so one wildcard
 * finds them. Out-of-range numbers and foreign file names are refused. Fixed tables give the
 * source folders and the characters forbidden in block names.
 */
#include "libraries/model/library_names.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

TEST(LibraryNames, EveryTripleHasItsOwnNameThatReadsBack)
{
    QSet<QString> seen;
    // The values sit at and next to the range edges: item 0 and 255 are accepted here, while 256
    // and main 100 are refused in a later test.
    for (long main : {1L, 2L, 6L, 11L, 99L}) {
        for (long sub : {0L, 1L, 5L, 99L}) {
            for (long item : {0L, 1L, 9L, 10L, 254L, 255L}) {
                const QString name = GETLIBRARYNAMEFROMCATEGORIES(main, sub, item);
                ASSERT_FALSE(name.isEmpty()) << main << "," << sub << "," << item;
                EXPECT_FALSE(seen.contains(name)) << name.toStdString();
                seen.insert(name);
                // The outputs start at -9, so a parse that returned 0 without writing them would
                // fail the comparisons below.
                long m = -9, s = -9, i = -9;
                ASSERT_EQ(GETCATEGORIESFROMLIBRARYNAME(name + QStringLiteral("_lib.vdf"), m, s, i), 0) << name.toStdString();
                EXPECT_EQ(m, main);
                EXPECT_EQ(s, sub);
                EXPECT_EQ(i, item);
                EXPECT_EQ(ISVALIDLIBRARYNAME(name + QStringLiteral("_lib.vdf")), 1);
            }
        }
    }
}

TEST(LibraryNames, TheMainNameBeginsItsSubLibrariesAndItsPatternMatchesOnlyThem)
{
    const QString main = GETLIBRARYNAMEFROMCATEGORIES(1, 4, 0);
    // This is the glob that finds every item file of main 1, sub 4; it must not catch a name from
    // another sub-category.
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(main + QStringLiteral("*_lib.vdf")));
    for (long item = 1; item <= 255; ++item)
        EXPECT_TRUE(GETLIBRARYNAMEFROMCATEGORIES(1, 4, item).startsWith(main));
    for (long m = 1; m <= 11; ++m) {
        for (long s = 0; s <= 5; ++s) {
            for (long item : {0L, 1L, 40L, 255L}) {
                // Only main 1, sub 4 may match, for every item, including item 0, which is the
                // main library itself.
                const bool same = m == 1 && s == 4;
                const QString file = GETLIBRARYNAMEFROMCATEGORIES(m, s, item) + QStringLiteral("_lib.vdf");
                EXPECT_EQ(pattern.match(file).hasMatch(), same) << file.toStdString();
            }
        }
    }
}

TEST(LibraryNames, NumbersOutOfRangeAndForeignNamesAreRefused)
{
    EXPECT_TRUE(GETLIBRARYNAMEFROMCATEGORIES(0, 0, 0).isEmpty());
    EXPECT_TRUE(GETLIBRARYNAMEFROMCATEGORIES(1, -1, 0).isEmpty());
    EXPECT_TRUE(GETLIBRARYNAMEFROMCATEGORIES(1, 0, 256).isEmpty());
    EXPECT_TRUE(GETLIBRARYNAMEFROMCATEGORIES(100, 0, 1).isEmpty());

    struct Case
    {
        const char *name;
        long result;
    };
    // The parse accepts a full path, any letter case, a name without an item part, and the .dat
    // and _cache.vdf forms. It refuses item 000 or 256, main 00, one-digit fields, a foreign name,
    // an empty string and anything after .vdf.
    for (const Case &c : {Case{"QVL_01_04_007_lib.vdf", 0}, Case{"QVL_01_04_lib.vdf", 0}, Case{"QVL_01_04_007.dat", 0},
                          Case{"QVL_01_04_007_cache.vdf", 0}, Case{"/some/folder/QVL_02_00_003_lib.vdf", 0},
                          Case{"qvl_01_04_007_LIB.VDF", 0}, Case{"QVL_01_04_000_lib.vdf", -1}, Case{"QVL_01_04_256_lib.vdf", -1},
                          Case{"QVL_00_04_lib.vdf", -1}, Case{"QVL_1_4_lib.vdf", -1}, Case{"Power_lib.vdf", -1}, Case{"", -1},
                          Case{"QVL_01_04_007_lib.vdf.bak", -1}}) {
        long m = -9, s = -9, i = -9;
        EXPECT_EQ(GETCATEGORIESFROMLIBRARYNAME(QString::fromLatin1(c.name), m, s, i), c.result) << c.name;
        // A refused name must leave the outputs as they were.
        if (c.result != 0) {
            EXPECT_EQ(m, -9) << c.name;
        }
    }
    // These two parse, yet they are not valid library names.
    EXPECT_EQ(ISVALIDLIBRARYNAME(QStringLiteral("QVL_01_04_007.dat")), 0);
    EXPECT_EQ(ISVALIDLIBRARYNAME(QStringLiteral("QVL_01_04_007_cache.vdf")), 0);
}

TEST(LibraryNames, SourceFoldersOfTheCategories)
{
    EXPECT_EQ(SymbolCategoryFolders(1, 4), QStringLiteral("Floor Plans/Power"));
    EXPECT_EQ(SymbolCategoryFolders(11, 0), QStringLiteral("Smart Block Designer/Drawing Tools"));
    EXPECT_EQ(SymbolCategoryFolders(6, 0), QStringLiteral("Labels/Drawing Tools"));
    EXPECT_TRUE(SymbolCategoryFolders(7, 0).isEmpty());
    EXPECT_TRUE(SymbolCategoryFolders(2, 1).isEmpty());
    // Counts the filled cells of the main-by-sub table; exactly 12 of them have a folder.
    int cells = 0;
    for (int m = 1; m <= SymbolCategoryMainCount; ++m)
        for (int s = 0; s < SymbolCategorySubCount; ++s)
            cells += SymbolCategoryFolders(m, s).isEmpty() ? 0 : 1;
    EXPECT_EQ(cells, 12);
}

TEST(LibraryNames, InvalidCharactersOfBlockNames)
{
    const QString bad = GETSYMBOLNAMEINVALIDCHARACTERS();
    EXPECT_EQ(STRINGCONTAINSCHARACTERS(QStringLiteral("Duplex Outlet"), bad), 0);
    EXPECT_NE(STRINGCONTAINSCHARACTERS(QStringLiteral("Outlet, 20A"), bad), 0);
    EXPECT_NE(STRINGCONTAINSCHARACTERS(QStringLiteral("a/b"), bad), 0);
    // An empty set of characters never matches.
    EXPECT_EQ(STRINGCONTAINSCHARACTERS(QStringLiteral("abc"), QString()), 0);
}
