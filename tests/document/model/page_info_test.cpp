/*
 * Tests the page helpers on their own, with the main drawing emptied and every PageInfos entry
 * reset before and after each test. The cases cover page numbering from column and row, paper
 * extent with and without margins, reading and writing a category's page record, the record
 * created for a smart block, recognising paper objects by label, and trimming selection bits to
 * the pages that exist. Tests that set CurrentCategory or CategoryPrinterSettings restore them
 * themselves, since the fixture leaves those globals alone.
 */
#include "document/model/page_info.h"

#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "project_fixture.h"
#include "shell/core/options.h"

#include <gtest/gtest.h>

namespace {
class PageInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainDrawing().clear();
        for (PageInfo &p : PageInfos)
            p = PageInfo();
    }
    // TearDown repeats SetUp so no page settings leak into later tests.
    void TearDown() override { SetUp(); }
};
} // namespace

TEST_F(PageInfoTest, PageNumbering)
{
    PageInfos[2].Columns = 3;
    PageInfos[2].Rows = 2;
    // The one-argument GetPageRow and GetPageColumn take the current category's grid, so category
    // 2 is made current and restored at the end.
    CurrentCategory.MainCategory = 2;
    struct Case
    {
        long page, column, row;
    };
    // Pages are numbered row by row: with 3 columns, page 4 is column 1 of row 2 and page 6 is
    // column 3 of row 2.
    for (const Case &c : {Case{1, 1, 1}, Case{3, 3, 1}, Case{4, 1, 2}, Case{6, 3, 2}}) {
        EXPECT_EQ(GetPageNumber(2, c.column, c.row), c.page);
        EXPECT_EQ(GetPageRow(c.page), c.row) << c.page;
        EXPECT_EQ(GetPageColumn(c.page), c.column) << c.page;
        long col = -1, row = -1;
        GetPageColumnRow(2, c.page, col, row);
        EXPECT_EQ(col, c.column) << c.page;
        EXPECT_EQ(row, c.row) << c.page;
    }
    long col = -1, row = -1;
    // Page 0 is no page and yields column and row 0.
    GetPageColumnRow(2, 0, col, row);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 0);

    // With a single column each page is a row of its own.
    PageInfos[2].Columns = 1;
    for (long n = 1; n <= 4; ++n) {
        EXPECT_EQ(GetPageRow(n), n);
        EXPECT_EQ(GetPageColumn(n), 1);
    }
    // No columns: no page numbering rather than a division by zero.
    PageInfos[2].Columns = 0;
    EXPECT_EQ(GetPageRow(3), 0);
    GetPageColumnRow(2, 3, col, row);
    EXPECT_EQ(col, 0);
    CurrentCategory = CategoryRecord();
}

TEST_F(PageInfoTest, PaperDimension)
{
    PageInfo &p = PageInfos[1];
    // Starts from the created defaults, Letter 8.5 by 11 with margins of 0.5, as the expected
    // extents show.
    p = CreatedPageInfo();
    // With orientation 2 direction 1 is the 11 side and direction 2 the 8.5 side; with margins
    // each loses 0.5 at both ends, giving 10 and 7.5.
    p.Orientation = 2;
    struct Case
    {
        bool margins;
        long direction;
        float extent;
    };
    for (const Case &c : {Case{false, 1, 11}, Case{false, 2, 8.5}, Case{true, 1, 10}, Case{true, 2, 7.5}})
        EXPECT_FLOAT_EQ(GetPaperDimension(1, c.margins, c.direction, 0), c.extent) << c.margins << " " << c.direction;
    p.Orientation = 1;
    EXPECT_FLOAT_EQ(GetPaperDimension(1, false, 1, 0), 8.5f);
    // Margins of 5 on each side exceed the 8.5 width; the extent is held at 0 instead of going
    // negative.
    p.LeftMargin = p.RightMargin = 5;
    EXPECT_FLOAT_EQ(GetPaperDimension(1, true, 1, 0), 0);

    // With a last argument of 1 the size comes from the category's printer settings: 8.5 by 14
    // paper in orientation 2 gives 14 in direction 1.
    CategoryPrinterSettings[1].PaperWidth = 8.5f;
    CategoryPrinterSettings[1].PaperHeight = 14;
    CategoryPrinterSettings[1].Orientation = 2;
    EXPECT_FLOAT_EQ(GetPaperDimension(1, false, 1, 1), 14);
    CategoryPrinterSettings[1] = CategoryPrinterInfo();
}

TEST_F(PageInfoTest, ReadAndWriteRecords)
{
    // A record with the full set of 34 keys; the lines after it remove, change and add keys to
    // probe how reading copes.
    vd::EntityPtr rec = AddRecord(MainDrawing(), "DOCUMENTPROPERTIES");
    AddPageInfoPropertyKeys(rec);
    EXPECT_EQ(rec->xprops().count(), 34);
    rec->xprops().remove("PAGESELECTIONBITS");
    rec->xprops().remove("EXPORTSELECTIONBITS");
    rec->xprops().setValue("PAGECOLUMNS", 2);
    rec->xprops().setValue("PAPERNAME", QString("  Legal "));
    rec->xprops().setValue("PAPERHEIGHT", 14.0);
    rec->xprops().setValue("EXTRALONG3", 7);
    rec->xprops().setValue("EXTRASTRING1", QString("junk"));
    // A text where a number is expected reads as 0 rather than failing.
    rec->xprops().replaceAt(rec->xprops().indexOf("PAGEROWS"), vd::XProp::text("PAGEROWS", "many")); // does not convert

    PageInfo p;
    p.PageSelectionBits = 99;
    // The record is found despite the spaces and lower case, and the paper name is read trimmed.
    ReadPageInfoProperties(" documentproperties ", p);
    EXPECT_EQ(p.Columns, 2);
    EXPECT_EQ(p.Rows, 0);
    EXPECT_EQ(p.PaperName, "Legal");
    EXPECT_FLOAT_EQ(p.PaperHeight, 14);
    // The removed PAGESELECTIONBITS key reads as 0, overwriting the 99 set before.
    EXPECT_EQ(p.PageSelectionBits, 0);

    p.PageSelectionBits = 6;
    p.ExportSelectionBits = 2;
    // Writing only updates keys the record holds: PAGESELECTIONBITS stays absent while
    // EXPORTSELECTIONBITS takes the new value under code 1040.
    WritePageInfoProperties("DOCUMENTPROPERTIES", p);
    EXPECT_FALSE(rec->xprops().find("PAGESELECTIONBITS"));
    ASSERT_TRUE(rec->xprops().find("EXPORTSELECTIONBITS"));
    EXPECT_EQ(rec->xprops().find("EXPORTSELECTIONBITS")->code(), 1040);
    EXPECT_EQ(rec->xprops().find("EXPORTSELECTIONBITS")->toInt(), 2);
    // The extra keys come back as 0 and an empty string, not the 7 and the text put in before.
    EXPECT_EQ(rec->xprops().find("EXTRALONG3")->toInt(), 0);
    EXPECT_EQ(rec->xprops().find("EXTRASTRING1")->toText(), "");

    PageInfo missing;
    missing.Columns = 5;
    // With no such record in the drawing, reading resets the whole PageInfo to its defaults,
    // discarding Columns = 5.
    ReadPageInfoProperties("LABELPROPERTIES", missing);
    EXPECT_EQ(missing, PageInfo());
}

TEST_F(PageInfoTest, CreatedRecordOfASmartBlock)
{
    vd::Document block;
    // Made in a separate document, as for a smart block, and found again under the name
    // PAGEINFOPROPERTIES.
    vd::EntityPtr rec = CreatePageInfoProperties(block);
    ASSERT_EQ(GetMainPropertyObjectProcedure(block, "PAGEINFOPROPERTIES"), rec);
    // Two keys fewer than a category record; PAGESELECTIONBITS is one of those left out.
    EXPECT_EQ(rec->xprops().count(), 32);
    EXPECT_FALSE(rec->xprops().find("PAGESELECTIONBITS"));
    EXPECT_EQ(rec->xprops().find("PAPERNAME")->toText(), "Generic Letter");
    EXPECT_EQ(rec->xprops().find("PAGECOLUMNS")->code(), 1071);
    EXPECT_DOUBLE_EQ(rec->xprops().find("PAPERHEIGHT")->toDouble(), 11);
    EXPECT_DOUBLE_EQ(rec->xprops().find("TOPMARGIN")->toDouble(), 0.5);
}

TEST_F(PageInfoTest, PaperObjects)
{
    vd::Document doc;
    struct Case
    {
        const char *label;
        long paper;
    };
    // Labels beginning PAPER or PAPERWORKRECT count as paper whatever their case; a
    // comma-separated label and an empty one do not.
    for (const Case &c : {Case{"PAPER_1_1_1", 1}, Case{"paperworkrect_2_3_6", 1}, Case{"1,4,-3,0", 0}, Case{"", 0}}) {
        vd::EntityPtr e = vd::createEntity(vd::EntityKind::Rect, &doc);
        e->setLabel(c.label);
        EXPECT_EQ(IsPaperObject(e), c.paper) << c.label;
    }
    // A null entity is answered with 0, not dereferenced.
    EXPECT_EQ(IsPaperObject(nullptr), 0);
}

TEST_F(PageInfoTest, SelectionBitsOfMissingPagesAreCleared)
{
    PageInfos[3].Columns = 2;
    PageInfos[3].Rows = 1;
    PageInfos[3].PageSelectionBits = 0b1111110; // pages 1 to 6
    PageInfos[3].ExportSelectionBits = 0b1000;  // page 3
    PageInfos[4].PageSelectionBits = 2;          // no pages at all
    // Category 3 has two pages, so only bits 1 and 2 of its page ticks survive and the tick of
    // page 3 goes from the export bits; category 4 has no pages and loses every bit.
    ValidatePageSelectionBits();
    EXPECT_EQ(PageInfos[3].PageSelectionBits, 0b110);
    EXPECT_EQ(PageInfos[3].ExportSelectionBits, 0);
    EXPECT_EQ(PageInfos[4].PageSelectionBits, 0);
}
