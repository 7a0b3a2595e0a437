// The strip's state and arithmetic: positions under the mouse, the organizer's arrangement,
// scroll steps, pop-up cells and scrolling, the pop-up's data file checks, size row texts and
// the scroll position kept in the project.
#include "libraries/ui/library_strip_model.h"

#include "document/model/project_info.h"
#include "plan/ui/plan_records_fixture.h"
#include "strip_fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A cell is floor(x / pitch) + 1 for x from 0 up to pitch × shown. For example, 35.9 / 12 gives
// cell 3, while 36 would be cell 4, past the 3 shown, so 0. A zero pitch, no shown cells, a huge x
// or NaN all answer 0.
TEST(StripPosition, CellUnderTheMouse)
{
    struct Case
    {
        double x, pitch;
        long shown, expected;
    } cases[] = {
        {-0.01, 12, 3, 0}, {0, 12, 3, 1},    {11.99, 12, 3, 1}, {12, 12, 3, 2},  {35.9, 12, 3, 3},
        {36, 12, 3, 0},    {5, 0, 3, 0},     {5, 12, 0, 0},     {1e300, 12, 3, 0}, {std::nan(""), 12, 3, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetMainLibraryPositionAt(c.x, c.pitch, c.shown), c.expected) << "x " << c.x << " pitch " << c.pitch;
}

class StripCellsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A main library for categories (1, 4) with four cells, codes 10, 20, 30 and 40, in that
        // order.
        ASSERT_TRUE(stripfix::MakeMainLibrary(dir.path(), 1, 4, {10, 20, 30, 40}));
        ASSERT_TRUE(doc.open(LibraryIconFilePath(dir.path(), GETLIBRARYNAMEFROMCATEGORIES(1, 4, 0))));
        MainLibraryLayout = ReadMainLibraryLayout(doc);
        LoadedLibraryState = LoadedLibraryStateRecord();
    }
    void TearDown() override
    {
        // The cells, loaded state and layout are globals, so each test leaves them empty for the
        // next.
        MainLibraryCells.clear();
        LoadedLibraryState = LoadedLibraryStateRecord();
        MainLibraryLayout = LibraryStripLayoutRecord();
    }
    // The organizer order is a string with one character per code, the character's value being the
    // code.
    static QString Codes(std::initializer_list<int> codes)
    {
        QString s;
        for (int c : codes)
            s += QChar(c);
        return s;
    }
    QTemporaryDir dir;
    vd::Document doc;
};

TEST_F(StripCellsTest, LoadingHidesEveryIconAndCaption)
{
    ASSERT_EQ(LoadMainLibraryCells(doc), 4);
    for (size_t i = 0; i < 4; ++i) {
        // Cells keep file order, so cell i has code 10 × (i + 1). Every icon and caption starts
        // with highlight 2. Each caption's x is the centre of its file cell, 12 × i + 6.
        const MainLibraryCell &c = MainLibraryCells[i];
        EXPECT_EQ(c.Code, long(10 * (i + 1)));
        ASSERT_TRUE(c.Icon && c.Caption);
        EXPECT_EQ(c.Icon->highLight(), 2);
        EXPECT_EQ(c.Caption->highLight(), 2);
        EXPECT_DOUBLE_EQ(c.CaptionX, 12.0 * double(i) + 6);
        EXPECT_DOUBLE_EQ(c.CaptionY, 1);
    }
    // The argument is a 1-based cell number, so 2 reads the label of code 20. The trailing space
    // after "Symbol 20" is not kept. A number past the four cells gives an empty label (ItemType
    // 0).
    const MainLibraryCellLabel label = ReadMainLibraryCellLabel(2);
    EXPECT_EQ(label.MainCategory, 1);
    EXPECT_EQ(label.SubCategory, 4);
    EXPECT_EQ(label.ItemType, 20);
    EXPECT_EQ(label.LastIndex, 0);
    EXPECT_EQ(label.SymbolName, "Symbol 20");
    EXPECT_EQ(ReadMainLibraryCellLabel(5).ItemType, 0);
    // Cell numbers are 1-based, with 0 for a code no cell has.
    EXPECT_EQ(FindMainLibraryCellByCode(30), 3);
    EXPECT_EQ(FindMainLibraryCellByCode(99), 0);
}

TEST_F(StripCellsTest, OrganizerOrderSkipsMissingLibrariesWithoutAGap)
{
    LoadMainLibraryCells(doc);
    // 99 has no cell, 30 comes first, 10 is named twice.
    EXPECT_EQ(ArrangeMainLibraryCells(Codes({30, 99, 10, 30})), 2);
    EXPECT_EQ(LoadedLibraryState.ShownCells, 2);
    EXPECT_EQ(MainLibraryCells[2].Position, 1);
    EXPECT_EQ(MainLibraryCells[0].Position, 2);
    EXPECT_EQ(MainLibraryCells[1].Position, 0);
    EXPECT_EQ(MainLibraryCells[1].Icon->highLight(), 2);
    // The answer is the 1-based cell at each position, with 0 past the shown ones.
    EXPECT_EQ(FindMainLibraryCellAtPosition(1), 3);
    EXPECT_EQ(FindMainLibraryCellAtPosition(2), 1);
    EXPECT_EQ(FindMainLibraryCellAtPosition(3), 0);

    // Icons centred in their cells: 6 x 4 in a 12-unit cell above y 3.
    const vd::Box first = MainLibraryCells[2].Icon->bbox();
    // Centring a 6 × 4 icon in a 12-unit cell above y 3 gives xmin (12 − 6) / 2 = 3 and ymin 3 +
    // (12 − 4) / 2 = 7.
    EXPECT_NEAR(first.xmin, 3, 1e-9);
    EXPECT_NEAR(first.ymin, 7, 1e-9);
    EXPECT_EQ(MainLibraryCells[2].Icon->highLight(), 0);
    const vd::Box second = MainLibraryCells[0].Icon->bbox();
    // At position 2 the cell starts at 12, so 12 + 3 = 15.
    EXPECT_NEAR(second.xmin, 15, 1e-9);
    // Captions take the caption place of the cell number they show at.
    const auto caption = std::static_pointer_cast<vd::TextEnt>(MainLibraryCells[2].Caption);
    // Position 1's caption place is its centre, 6, even though code 30's file cell is the third.
    EXPECT_NEAR(caption->insertionPoint().x, 6, 1e-9);
    EXPECT_EQ(caption->highLight(), 0);

    // An empty order shows nothing, hides every cell again and clears every position.
    EXPECT_EQ(ArrangeMainLibraryCells(QString()), 0);
    EXPECT_EQ(MainLibraryCells[2].Icon->highLight(), 2);
    EXPECT_EQ(MainLibraryCells[2].Position, 0);
}

TEST(StripScroll, StepsStopAtTheButtons)
{
    // Panel 300 wide, buttons 25, one cell 50 pixels.
    struct Case
    {
        long index, left, width, expected;
    } cases[] = {
        {0, 25, 600, 0},     // the left edge already meets the left button
        {0, -100, 600, 50},  // a whole cell
        {0, 0, 600, 25},     // the last step is shortened
        {1, 25, 600, -50},   // a whole cell
        {1, -280, 600, -45}, // shortened: the right edge stops at the right button
        {1, -325, 600, 0},   // already there
        {1, 25, 200, 0},     // fits
    };
    for (const Case &c : cases)
        EXPECT_EQ(MainLibraryScrollStep(c.index, c.left, c.width, 300, 25, 50), c.expected)
            << "button " << c.index << " left " << c.left;

    // The offset is kept between 25 and 275 − 600 = −325.
    EXPECT_EQ(ClampMainLibraryOffset(0, 600, 300, 25), 25);
    EXPECT_EQ(ClampMainLibraryOffset(-100, 600, 300, 25), -100);
    EXPECT_EQ(ClampMainLibraryOffset(80, 600, 300, 25), 25);
    EXPECT_EQ(ClampMainLibraryOffset(-2000, 600, 300, 25), -325);
}

TEST(SubLibraryCells, OnlyCellsInViewAnswer)
{
    // 13 symbols, 12 rows: the view shows cells 1 to 12 (centre 55 of 130), or 2 to 13 (65).
    struct Case
    {
        // Per case: view centre, drawing height, mouse y, symbol count, row count, then the cell
        // expected.
        double center, height, y;
        long count, rows, expected;
    } cases[] = {
        {55, 130, 5, 13, 12, 1},   {55, 130, 115, 13, 12, 12}, {55, 130, 125, 13, 12, 0},
        {65, 130, 125, 13, 12, 13}, {65, 130, 5, 13, 12, 0},   {60, 120, 119.5, 12, 12, 12},
        {60, 120, 120, 12, 12, 0},  {5, 10, 5, 1, 12, 1},      {55, 130, 1e300, 13, 12, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetSubLibraryCellAt(c.center, c.height, c.y, c.count, c.rows), c.expected)
            << "centre " << c.center << " y " << c.y;
}

TEST(SubLibraryCells, ScrollButtonsMoveOneCellToEitherEnd)
{
    // Button 0 moves the centre one 10-unit cell, from 55 to 65, and stops there at the last cell.
    // Button 1 moves it back to 55 and stops.
    double c = 55;
    c = ScrollSubLibraryCenter(0, c, 130, 13, 12);
    EXPECT_DOUBLE_EQ(c, 65);
    EXPECT_DOUBLE_EQ(ScrollSubLibraryCenter(0, c, 130, 13, 12), 65);
    c = ScrollSubLibraryCenter(1, c, 130, 13, 12);
    EXPECT_DOUBLE_EQ(c, 55);
    EXPECT_DOUBLE_EQ(ScrollSubLibraryCenter(1, c, 130, 13, 12), 55);
    // Everything shows: neither button moves.
    EXPECT_DOUBLE_EQ(ScrollSubLibraryCenter(0, 60, 120, 12, 12), 60);
    EXPECT_DOUBLE_EQ(ScrollSubLibraryCenter(1, 60, 120, 12, 12), 60);
}

class SubLibraryDataTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ResetSymbolInfoList();
        LoadedLibraryState = LoadedLibraryStateRecord();
    }
    // The sub-library name for main 1, sub 4 and the given item type.
    QString Name(long item) const { return GETLIBRARYNAMEFROMCATEGORIES(1, 4, item); }
    QTemporaryDir dir;
};

TEST_F(SubLibraryDataTest, GoodFilesFillTheRecordList)
{
    ASSERT_TRUE(stripfix::MakeSubLibrary(dir.path(), 1, 4, 10, 3));
    // 0 is success: the records, the count and the sub-library name are all loaded.
    EXPECT_EQ(LoadSubLibraryData(dir.path(), Name(10)), 0);
    EXPECT_EQ(LoadedLibraryState.SymbolCount, 3);
    ASSERT_EQ(SymbolInfoList.size(), 3);
    EXPECT_EQ(SymbolInfoList[2].SymbolName, "Symbol 3");
    EXPECT_EQ(LoadedLibraryState.SubLibraryName, Name(10));
}

TEST_F(SubLibraryDataTest, DamagedOrMismatchedFilesAreRefused)
{
    ASSERT_TRUE(stripfix::MakeSubLibrary(dir.path(), 1, 4, 10, 3, true));
    // An icon size in the data file one byte off from the file's size gives -3. A failed load
    // leaves no records and a count of 0.
    EXPECT_EQ(LoadSubLibraryData(dir.path(), Name(10)), -3);
    EXPECT_TRUE(SymbolInfoList.isEmpty());
    EXPECT_EQ(LoadedLibraryState.SymbolCount, 0);

    ASSERT_TRUE(stripfix::MakeSubLibrary(dir.path(), 1, 4, 20, 2));
    QFile cache(LibraryCacheFilePath(dir.path(), Name(20)));
    ASSERT_TRUE(cache.open(QIODevice::Append));
    cache.write("more");
    cache.close();
    // A cache file grown after its size was recorded gives -4.
    EXPECT_EQ(LoadSubLibraryData(dir.path(), Name(20)), -4);

    EXPECT_EQ(LoadSubLibraryData(dir.path(), Name(30)), -1); // no files

    ASSERT_TRUE(stripfix::MakeSubLibrary(dir.path(), 1, 4, 40, 2));
    QFile dat(LibraryDataFilePath(dir.path(), Name(40)));
    ASSERT_TRUE(dat.open(QIODevice::ReadWrite));
    // The data file is cut to the header plus one record while it lists two, which gives -1. So
    // does a missing file or 100 bytes of junk.
    dat.resize(LibraryDataHeaderSize + SymbolDiskRecordSize); // one record of two
    dat.close();
    EXPECT_EQ(LoadSubLibraryData(dir.path(), Name(40)), -1);
    EXPECT_TRUE(SymbolInfoList.isEmpty());

    QFile junk(LibraryDataFilePath(dir.path(), Name(50)));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(100, 'x'));
    junk.close();
    EXPECT_EQ(LoadSubLibraryData(dir.path(), Name(50)), -1);
}

class SizeTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ProjectInfo is a global, so it is saved here and restored in TearDown.
        saved = ProjectInfo;
        ProjectInfo = ProjectInfoRecord();
        ProjectInfo.MeasurementScale = 0;
        ProjectInfo.SymbolListNoFormat[0] = 13;    // 24
        ProjectInfo.SymbolListSmallFormat[0] = 12; // 24"
        ProjectInfo.SymbolListLargeFormat[0] = 6;  // 2'
        ProjectInfo.SymbolListFormatFraction = 0;
    }
    void TearDown() override { ProjectInfo = saved; }
    static SymbolSizeEntry Entry(const QString &caption, double v1, double v2, const QString &s1, const QString &s2,
                                 double option, double format, double threshold = 0)
    {
        SymbolSizeEntry e;
        e.Caption = caption;
        e.Value1 = v1;
        e.Value2 = v2;
        e.Suffix1 = s1;
        e.Suffix2 = s2;
        e.Option = option;
        e.DisplayFormat = format;
        e.FormatThreshold = threshold;
        return e;
    }
    ProjectInfoRecord saved;
};

TEST_F(SizeTextTest, RowTexts)
{
    struct Case
    {
        SymbolSizeEntry entry;
        const char *expected;
    } cases[] = {
        {Entry("Box", 24, 36, "W", "H", 0, 0), "Box 24W x 36H"},
        {Entry("Box", 24, 36, "W", "H", 1, 0), "Box 36H x 24W"},   // Option exchanges values and suffixes
        {Entry("Box", 24, 36, "W", "", 0, 0), "Box 24W"},          // no second suffix, no second value
        {Entry("Box", 24, 36, "W", "H", 0, -1), "Box W x H"},      // suffixes without numbers
        {Entry("", 24, 36, "W", "H", 0, 1), "24\"W x 36\"H"},      // the second format, no caption
        {Entry("", 24, 36, "W", "H", 0, 2, 40), "24\"W x 36\"H"},  // within the threshold: the second
        {Entry("", 24, 36, "W", "H", 0, 2, 30), "2'W x 3'H"},      // beyond it: the third
        {Entry("", 24, 36, "W", "H", 0, 3), "2'W x 3'H"},
    };
    // A width of 0 and no width function add no padding.
    for (const Case &c : cases)
        EXPECT_EQ(FormatSymbolSizeText(c.entry, 0, 2, {}), QString::fromUtf8(c.expected)) << c.expected;

    // The caption padded to a width (one unit per character here), left-aligned.
    const TextWidthFunction chars = [](const QString &t) { return double(t.size()); };
    // With one unit per character, "Box" (3) is padded to 6 with three spaces.
    EXPECT_EQ(FormatSymbolSizeText(Entry("Box", 24, 36, "W", "H", 0, 0), 6, 2, chars), "Box   24W x 36H");
}

class StripOffsetTest : public PlanRecordsTest
{
protected:
    static QString Part(const QString &record, const QString &key, int part)
    {
        // Reads one part of the keyed entry in the named property record, as text.
        return GetXpropFromPropertyObjectProcedure(Record(record), key, part).toString();
    }
};

TEST_F(StripOffsetTest, KeptInTheSelectedCircuitOrSubCategory)
{
    PutCircuit(4, "Kitchen", 5, "AB", 0);
    CurrentCategory.MainCategory = 1;
    CurrentCategory.SubCategory = 4;
    CurrentCategory.CircuitName = "Kitchen";
    // With a circuit selected, the offset goes into part 5 of that circuit's entry, and part 4
    // ("AB") is kept.
    StoreMainLibraryStripOffset(-120);
    EXPECT_EQ(Part(GetCircuitPropertiesID(4), "Kitchen", 5), "-120");
    EXPECT_EQ(Part(GetCircuitPropertiesID(4), "Kitchen", 4), "AB");

    // A circuit the record does not hold is not made up.
    CurrentCategory.CircuitName = "Garage";
    // The record holds no "Garage" circuit, and storing for it adds none.
    StoreMainLibraryStripOffset(-60);
    EXPECT_FALSE(Record(GetCircuitPropertiesID(4))->xprops().find("Garage"));

    CurrentCategory.SubCategory = 2;
    CurrentCategory.CircuitName.clear();
    // With no circuit, the offset goes into part 3 of key "1" in sub-category (1, 2)'s properties,
    // next to part 1 reading "1".
    StoreMainLibraryStripOffset(-48);
    EXPECT_EQ(Part(GetSubCategoryPropertiesName(1, 2), "1", 3), "-48");
    EXPECT_EQ(Part(GetSubCategoryPropertiesName(1, 2), "1", 1), "1");
}

} // namespace
