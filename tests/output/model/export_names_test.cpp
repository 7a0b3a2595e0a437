/*
 * Checks the export naming and settings helpers: export file names per page category, base names
 * cut from drawing file names, image formats allowed by a lock-level bit mask, paper values read
 * from the global PageInfos, the overwrite question, export settings read from and written to the
 * settings file, and the highlighted page. Each test loads a settings file in a fresh temporary
 * home. The fixture resets every PageInfos entry both before and after each test because that
 * table is global and would otherwise carry selections and margins into the next test.
 */
#include "output/model/export_names.h"

#include <QDir>
#include <QFile>

#include "document/model/page_info.h"
#include "shell/core/settings.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace {

class ExportNamesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadSettingsFile(home.file("Library.dat"));
        for (auto &p : PageInfos)
            p = PageInfo();
    }
    void TearDown() override
    {
        for (auto &p : PageInfos)
            p = PageInfo();
    }
    TempHome home;
};

TEST_F(ExportNamesTest, FileNamesAndBaseNames)
{
    // Category 1 page 1 becomes "_Floorplan1"; with ExportPageFileName the extension is added
    // after a dot, so category 6 page 9 in JPG gives "Kitchen_Label9.JPG".
    EXPECT_EQ(GETEXPORTFILENAME(QStringLiteral("Kitchen"), 1, 1), QStringLiteral("Kitchen_Floorplan1"));
    EXPECT_EQ(ExportPageFileName(QStringLiteral("Kitchen"), 6, 9, QStringLiteral("JPG")), QStringLiteral("Kitchen_Label9.JPG"));
    struct Case { const char *in, *out; };
    // The base name is cut at the first dot of the file's own name and trimmed, so " My House
    // .v1.vdf" loses ".v1.vdf" and its spaces. Dots in the folder part ("a.b") do not count, and
    // an empty name or one that is only ".vdf" gives an empty base.
    for (const Case &c : {Case{"Kitchen.vdf", "Kitchen"}, Case{".vdf", ""}, Case{" My House .v1.vdf", "My House"},
                          Case{"/home/a.b/Kitchen.vdf", "Kitchen"}, Case{"", ""}})
        EXPECT_EQ(ExportBaseNameFromFileName(QLatin1String(c.in)), QLatin1String(c.out)) << c.in;
    for (const QChar c : GETFOLDERNAMEINVALIDCHARACTERS())
        EXPECT_FALSE(GETEXPORTFILENAME(QStringLiteral("a"), 2, 3).contains(c));
    EXPECT_TRUE(GETFOLDERNAMEINVALIDCHARACTERS().contains(QLatin1Char('/')));
}

TEST_F(ExportNamesTest, ImageFormatsFollowTheLockLevel)
{
    // -1 allows the full list, 0 allows none, and bit 9 on its own allows no image format. Bits 1
    // and 4 together give exactly EMF then PNG.
    EXPECT_EQ(AllowedImageFormats(-1), ExportImageFormats());
    EXPECT_TRUE(AllowedImageFormats(0).isEmpty());
    EXPECT_TRUE(AllowedImageFormats(1 << 9).isEmpty()); // PDF only
    EXPECT_EQ(AllowedImageFormats((1 << 4) | (1 << 1)), QStringList({"EMF", "PNG"}));
}

TEST_F(ExportNamesTest, PaperValuesAsTheExportSeesThePage)
{
    // Page 3 is portrait (Orientation 1). Selector 1 is width, 2 height, 3 left margin and 5 top
    // margin, while 4 reads 0 here. Orientation -1 uses the page's own, and orientation 2 swaps
    // the pairs: width 11, height 8.5, left 0.75, top 0.25. An untouched page (7) gives 0.
    PageInfo &p = PageInfos[3];
    p.PaperWidth = 8.5f;
    p.PaperHeight = 11;
    p.LeftMargin = 0.25f;
    p.TopMargin = 0.75f;
    p.Orientation = 1;
    struct Case { long selector, orientation; double value; };
    for (const Case &c : {Case{1, -1, 8.5}, Case{2, -1, 11}, Case{3, -1, 0.25}, Case{5, -1, 0.75}, Case{4, -1, 0},
                          Case{1, 2, 11}, Case{2, 2, 8.5}, Case{3, 2, 0.75}, Case{5, 2, 0.25}})
        EXPECT_DOUBLE_EQ(GetCategoryPaperValue(3, c.selector, c.orientation), c.value) << c.selector << "/" << c.orientation;
    EXPECT_DOUBLE_EQ(GetCategoryPaperValue(7, 1, -1), 0);
}

TEST_F(ExportNamesTest, ExistingFilesAndTheOverwriteQuestion)
{
    // Bit p selects page p, so pages 1 and 2 of category 1 and page 3 of category 4 make a total
    // of 3.
    PageInfos[1].ExportSelectionBits = (1 << 1) | (1 << 2);
    PageInfos[4].ExportSelectionBits = 1 << 3;
    EXPECT_EQ(TotalExportPagesSelected(), 3);
    // Empty files are enough: only the names count. K_Floorplan5 exists but page 5 is not
    // selected, so it stays out of the list below.
    for (const char *name : {"K_Floorplan2.PDF", "K_Estimate3.PDF", "K_Floorplan5.PDF"}) {
        QFile f(home.file(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList existing;
    // Returns the count found and fills `existing` in page order. A folder that does not exist
    // gives -1.
    EXPECT_EQ(ListExistingExportFiles(home.path(), QStringLiteral("K"), QStringLiteral("PDF"), existing), 2);
    EXPECT_EQ(existing, QStringList({"K_Floorplan2.PDF", "K_Estimate3.PDF"}));
    EXPECT_EQ(ListExistingExportFiles(home.file("nowhere"), QStringLiteral("K"), QStringLiteral("PDF"), existing), -1);

    // One name uses the singular wording; several use the plural. Lines are joined with CRLF and
    // each name is prefixed " - ".
    EXPECT_EQ(OverwriteQuestion({"a.PDF"}),
              QStringLiteral("The following file already exists:\r\n\r\n - a.PDF\r\n\r\nDo you wish to overwrite this file?"));
    EXPECT_EQ(OverwriteQuestion({"a", "b", "c"}),
              QStringLiteral("The following files already exist:\r\n\r\n - a\r\n - b\r\n - c\r\n\r\n"
                             "Do you wish to overwrite these files?"));
    QStringList thirty;
    for (int i = 0; i < 30; ++i)
        thirty << QString::number(i);
    // A list of 30 names is replaced by a short question without names, trailing spaces included,
    // so the dialog stays small.
    EXPECT_EQ(OverwriteQuestion(thirty),
              QStringLiteral("One or more of the files already exist. Do you wish to overwrite these files?      "));
    // Only a count of exactly 1 takes the singular "Page".
    EXPECT_EQ(CategoryPagesSelectedText(1), QStringLiteral("1 Page Selected"));
    EXPECT_EQ(CategoryPagesSelectedText(0), QStringLiteral("0 Pages Selected"));
}

// A number past its range is taken at the nearest end where the setting is clamped, else it
// gives the default; the file keeps the text until the setting is changed.
TEST_F(ExportNamesTest, SettingsPastTheirRangeAreClampedOrRefusedAndPasswordsNeverStored)
{
    const QString pdf = QStringLiteral("PDF Export Settings");
    const QString exp = QStringLiteral("Export Settings");
    // Every value below is out of range or not a whole number. The reads show which settings are
    // clamped to the nearest end and which fall back to their default.
    WriteIniSetting(pdf, QStringLiteral("Embed Fonts"), QStringLiteral("2"));
    WriteIniSetting(pdf, QStringLiteral("Encryption Level"), QStringLiteral("9"));
    WriteIniSetting(pdf, QStringLiteral("Master Password"), QStringLiteral("secret"));
    WriteIniSetting(exp, QStringLiteral("Image Height"), QStringLiteral("10"));
    WriteIniSetting(exp, QStringLiteral("Image Quality"), QStringLiteral("500"));
    WriteIniSetting(exp, QStringLiteral("Create Zip File"), QStringLiteral("-3"));
    WriteIniSetting(exp, QStringLiteral("Open Folder"), QStringLiteral("2"));
    WriteIniSetting(exp, QStringLiteral("Delete Export Files"), QStringLiteral("1.5"));

    PdfExportSettings s = ReadPdfExportSettings();
    // Worked cases: Embed Fonts 2 is clamped to 1, Encryption Level 9 to 4, Image Height 10 up to
    // 25, Image Quality 500 down to 100 and Create Zip File -3 up to 0. Open Folder 2 gives its
    // default and Delete Export Files 1.5 gives 0.
    EXPECT_EQ(s.EmbedFonts, 1);
    EXPECT_EQ(s.EncryptionLevel, 4);
    EXPECT_EQ(s.Creator, DefaultPdfCreator());
    EXPECT_EQ(s.Producer, QStringLiteral("Tellmar Software, Inc"));
    ExportChoices c = ReadExportChoices();
    EXPECT_EQ(c.ImageHeight, 25);
    EXPECT_EQ(c.ImageQuality, 100);
    EXPECT_EQ(c.CreateZipFile, 0);
    EXPECT_EQ(c.OpenFolder, 0); // not clamped: the default
    EXPECT_EQ(c.DeleteExportFiles, 0);

    s.Author = QStringLiteral("  Ann  ");
    WritePdfExportSettings(s);
    EXPECT_EQ(ReadIniSetting(pdf, QStringLiteral("Author"), QStringLiteral("x")), QStringLiteral("Ann"));
    EXPECT_EQ(ReadIniSetting(pdf, QStringLiteral("Master Password"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(ReadIniSetting(pdf, QStringLiteral("Encryption Level"), QString()), QStringLiteral("9"));
    s.EncryptionLevel = 3; // changed in the program: written
    WritePdfExportSettings(s);
    EXPECT_EQ(ReadIniSetting(pdf, QStringLiteral("Encryption Level"), QString()), QStringLiteral("3"));
}

TEST_F(ExportNamesTest, TheHighlightedPageFallsBackToPageOne)
{
    // Category 2 gets a 2×2 grid, so pages 1 to 4 exist there.
    PageInfos[2].Columns = 2;
    PageInfos[2].Rows = 2;
    struct Case { const char *category, *page; long wantCategory, wantPage; };
    // Page 4 is kept; page 5 (past the grid) and page 0 fall back to page 1; an unknown category 9
    // falls back to category 1 page 1.
    for (const Case &c : {Case{"2", "4", 2, 4}, Case{"2", "5", 2, 1}, Case{"2", "0", 2, 1}, Case{"9", "3", 1, 1}}) {
        WriteIniSetting(QStringLiteral("Export Settings"), QStringLiteral("Page Highlight Category"), QLatin1String(c.category));
        WriteIniSetting(QStringLiteral("Export Settings"), QStringLiteral("Page Highlight Page Number"), QLatin1String(c.page));
        long category = 0, page = 0;
        ReadExportHighlight(category, page);
        EXPECT_EQ(category, c.wantCategory) << c.category << "/" << c.page;
        EXPECT_EQ(page, c.wantPage) << c.category << "/" << c.page;
    }
}

} // namespace
