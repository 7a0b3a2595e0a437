/*
 * Tests SetPageGrid, which lays out a category's page rectangles on its paper layer and stores the
 * grid in the category's property record, together with the page boundary list, point-to-page
 * lookup, draw order and zooming that rest on that layout. Each test first opens the default
 * template through the fixture, so the records and paper layers exist. The tests work on the
 * global PageInfos and PageBoundaries, so the order of SetPageGrid calls within a test decides
 * which category the boundaries describe when they are checked.
 */
#include "document/model/page_grid.h"

#include "document/model/page_info.h"
#include "project_fixture.h"

#include <gtest/gtest.h>

namespace {
// Position and size of a rectangle entity, compared field by field with EXPECT_DOUBLE_EQ.
struct RectGeom
{
    double x, y, w, h;
};

// Assumes e is a rectangle entity; x and y come from its insertion point.
RectGeom Geometry(const vd::EntityPtr &e)
{
    auto r = vd::entityCast<vd::RectEnt>(e);
    return {r->insertionPoint().x, r->insertionPoint().y, r->width(), r->height()};
}

// Returns the first entity on the layer whose label matches exactly, or null when none does.
vd::EntityPtr ByLabel(const QString &layer, const QString &label)
{
    for (const vd::EntityPtr &e : MainDrawing().entitiesOnLayer(layer)) {
        if (e->label() == label)
            return e;
    }
    return nullptr;
}

// A project opened from the default template, so the records and paper layers exist.
class PageGridTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        ASSERT_TRUE(Open(StagedDefaultTemplate()).ok());
    }
};
} // namespace

TEST_F(PageGridTest, GridGeometryOfPortraitLetterPages)
{
    // The category's page ticks start from nothing before the grid is laid out.
    PageInfos[2].PageSelectionBits = 0;
    // Two rows by three columns for category 2, whose paper layer is DOCUMENT_PAPER; 0 means the
    // grid was accepted.
    ASSERT_EQ(SetPageGrid(2, 3, 2), 0);
    const QString layer = "DOCUMENT_PAPER";
    // Six pages, each with a paper rectangle and a work rectangle, make 12 entities.
    EXPECT_EQ(MainDrawing().entitiesOnLayer(layer).size(), 12u);
    struct Case
    {
        const char *label;
        RectGeom g;
    };
    // Labels end in row, column and page: PAPER_2_2_5 is row 2, column 2, page 5, so it sits one
    // width right (8.5) and one height down (y -11), since rows grow downward. Its work rectangle
    // is inset 0.5 on every side: 9 = 8.5 + 0.5 and 7.5 = 8.5 - 1.
    for (const Case &c : {Case{"PAPER_1_1_1", {0, 0, 8.5, 11}}, Case{"PAPER_1_3_3", {17, 0, 8.5, 11}},
                          Case{"PAPER_2_2_5", {8.5, -11, 8.5, 11}}, Case{"PAPERWORKRECT_2_2_5", {9, -10.5, 7.5, 10}},
                          Case{"PAPER_2_3_6", {17, -11, 8.5, 11}}}) {
        const vd::EntityPtr e = ByLabel(layer, c.label);
        ASSERT_TRUE(e) << c.label;
        const RectGeom g = Geometry(e);
        EXPECT_DOUBLE_EQ(g.x, c.g.x) << c.label;
        EXPECT_DOUBLE_EQ(g.y, c.g.y) << c.label;
        EXPECT_DOUBLE_EQ(g.w, c.g.w) << c.label;
        EXPECT_DOUBLE_EQ(g.h, c.g.h) << c.label;
    }
    const vd::EntityPtr paper = ByLabel(layer, "PAPER_1_1_1");
    // The paper rectangle is filled while its work rectangle is only outlined.
    EXPECT_EQ(paper->fillMode(), 1);
    EXPECT_EQ(paper->fillColor(), vd::Color::index(255));
    EXPECT_EQ(paper->penColor(), vd::Color::index(254));
    const vd::EntityPtr work = ByLabel(layer, "PAPERWORKRECT_1_1_1");
    EXPECT_EQ(work->fillMode(), 0);
    EXPECT_EQ(work->penColor(), vd::Color::index(0));

    // The boundaries describe the category last laid out; the record keeps the grid.
    ASSERT_EQ(PageBoundaries.size(), 7u);
    // The list is indexed by page number, one entry more than the six pages; page 5 spans corners
    // (8.5, -11) and (17, 0).
    EXPECT_EQ(PageBoundaries[5], (PageRect{8.5, -11, 17, 0}));
    // (10, -5) lies inside page 5; a point left of every page gives 0.
    EXPECT_EQ(GetPageFromPoint(10, -5), 5);
    EXPECT_EQ(GetPageFromPoint(-1, 5), 0);
    // The grid is also written back to the category's property record.
    EXPECT_EQ(Record("DOCUMENTPROPERTIES")->xprops().find("PAGEROWS")->toInt(), 2);
    EXPECT_EQ(Record("DOCUMENTPROPERTIES")->xprops().find("PAGECOLUMNS")->toInt(), 3);
}

TEST_F(PageGridTest, MarginsAndLandscape)
{
    PageInfos[3].TopMargin = 1;
    PageInfos[3].BottomMargin = 0.25f;
    // Category 3 draws on INVOICE_PAPER; its work rectangle runs from the bottom margin 0.25 up to
    // the paper height 11 less the top margin 1.
    ASSERT_EQ(SetPageGrid(1, 1, 3), 0);
    RectGeom w = Geometry(ByLabel("INVOICE_PAPER", "PAPERWORKRECT_1_1_1"));
    EXPECT_DOUBLE_EQ(w.y, 0.25);
    EXPECT_DOUBLE_EQ(w.y + w.h, 11 - 1);

    // Floor Plans of the template are landscape Letter.
    ASSERT_EQ(SetPageGrid(1, 2, 1), 0);
    // Category 1 is landscape, so the second page of its one-row grid starts at x = 11, the
    // landscape width, and is 8.5 high.
    const RectGeom p = Geometry(ByLabel("FLOORPLAN_PAPER", "PAPER_1_2_2"));
    EXPECT_DOUBLE_EQ(p.x, 11);
    EXPECT_DOUBLE_EQ(p.w, 11);
    EXPECT_DOUBLE_EQ(p.h, 8.5);
}

TEST_F(PageGridTest, GridLimitsAndSelectionBits)
{
    // A reference into the global array, so the checks see what SetPageGrid writes.
    PageInfo &p = PageInfos[4];
    const size_t before = MainDrawing().entitiesOnLayer("ESTIMATE_PAPER").size();
    struct Refused
    {
        long rows, columns;
    };
    // Both 5 x 2 and 10 x 1 make ten pages and are refused, as is a negative row count; each
    // refusal returns -1 and must leave the rows and the paper layer untouched.
    for (const Refused &r : {Refused{5, 2}, Refused{10, 1}, Refused{-1, 2}}) {
        EXPECT_EQ(SetPageGrid(r.rows, r.columns, 4), -1) << r.rows << "x" << r.columns;
        EXPECT_EQ(p.Rows, 1);
        EXPECT_EQ(MainDrawing().entitiesOnLayer("ESTIMATE_PAPER").size(), before);
    }

    ASSERT_EQ(SetPageGrid(2, 3, 4), 0);
    // Bit n stands for page n, so 0b1111110 ticks pages 1 to 6 and 0b1000010 pages 1 and 6.
    p.PageSelectionBits = 0b1111110;
    p.ExportSelectionBits = 0b1000010;
    ASSERT_EQ(SetPageGrid(3, 3, 4), 0);
    // Nine pages of two rectangles each make 18 entities.
    EXPECT_EQ(MainDrawing().entitiesOnLayer("ESTIMATE_PAPER").size(), 18u);
    // Pages 7 to 9 are gained: ticked for both; the ticks of pages 1 to 6 are kept.
    EXPECT_EQ(p.PageSelectionBits, 0b1111111110);
    EXPECT_EQ(p.ExportSelectionBits, 0b1111000010);

    // Shrinking to two pages drops the bits of pages 3 to 9: 0b1111111110 becomes 0b110 and
    // 0b1111000010 becomes 0b10.
    ASSERT_EQ(SetPageGrid(1, 2, 4), 0);
    EXPECT_EQ(p.PageSelectionBits, 0b110);
    EXPECT_EQ(p.ExportSelectionBits, 0b10);
    EXPECT_EQ(Record("ESTIMATEPROPERTIES")->xprops().find("PAGESELECTIONBITS")->toInt(), 0b110);

    // A 0 x 0 grid is accepted: it removes every paper entity, clears both bit sets and leaves
    // PageBoundaries with a single entry.
    ASSERT_EQ(SetPageGrid(0, 0, 4), 0);
    EXPECT_TRUE(MainDrawing().entitiesOnLayer("ESTIMATE_PAPER").empty());
    EXPECT_EQ(p.PageSelectionBits, 0);
    EXPECT_EQ(p.ExportSelectionBits, 0);
    EXPECT_EQ(PageBoundaries.size(), 1u);
}

TEST_F(PageGridTest, CategoryZeroIsThePropertiesWindowsCategory)
{
    // Category 0 given to SetPageGrid is resolved through this callback, here to category 6, whose
    // paper layer is LABEL_PAPER.
    ProjectServices.CurrentPropertiesCategory = [] { return 6L; };
    ASSERT_EQ(SetPageGrid(2, 1, 0), 0);
    EXPECT_EQ(PageInfos[6].Rows, 2);
    // Two pages of two rectangles each.
    EXPECT_EQ(MainDrawing().entitiesOnLayer("LABEL_PAPER").size(), 4u);
}

TEST_F(PageGridTest, DrawOrderKeepsPagesAtTheBack)
{
    vd::Document &doc = MainDrawing();
    vd::EntityPtr line = vd::createEntity(vd::EntityKind::Line, &doc);
    line->setLayerName("FLOORPLAN");
    doc.add(line);
    // The line is sent to the very back first, yet the final check expects it last, so the page
    // layout must end up behind it.
    doc.sendToBack(line);
    vd::EntityPtr image = vd::createEntity(vd::EntityKind::Rect, &doc);
    image->setLayerName("FLOORPLAN_BACKGROUNDIMAGE");
    doc.add(image);
    MoveAllCategoryPagesToBack(doc);

    // From the back: records, paper, background images, work rectangles, the rest.
    int rank = 0;
    // Ranks layers in the expected back-to-front order; the loop requires the rank never to fall
    // as the index grows, with index 0 at the back.
    const auto rankOf = [](const vd::EntityPtr &e) {
        if (e->layerName() == "PROPERTIES")
            return 0;
        if (e->layerName().endsWith("_PAPER"))
            return e->label().contains("WORKRECT") ? 3 : 1;
        if (e->layerName() == "FLOORPLAN_BACKGROUNDIMAGE")
            return 2;
        return 4;
    };
    for (int i = 0; i < doc.count(); ++i) {
        const int r = rankOf(doc.entityAt(i));
        EXPECT_GE(r, rank) << i;
        rank = r;
    }
    EXPECT_EQ(doc.entityAt(doc.count() - 1), line);
}

TEST_F(PageGridTest, ZoomToPage)
{
    ASSERT_EQ(SetPageGrid(1, 2, 1), 0);
    // Page 2 of the landscape one-row grid spans x 11 to 22 and y 0 to 8.5, so the view centres on
    // (16.5, 4.25); 1 reports a zoom.
    EXPECT_EQ(ZoomToPageRectangle(1, 2), 1);
    EXPECT_DOUBLE_EQ(MainView().ViewCenter().x(), 16.5);
    EXPECT_DOUBLE_EQ(MainView().ViewCenter().y(), 4.25);
    // A 1 x 2 grid has no page 3, so nothing is zoomed and 0 comes back.
    EXPECT_EQ(ZoomToPageRectangle(1, 3), 0);
}

TEST_F(PageGridTest, LoadPageBoundariesStoresNoEntryBeyondThePages)
{
    // A stray third paper rectangle on a 1 x 2 grid is not a page.
    ASSERT_EQ(SetPageGrid(1, 2, 5), 0);
    // A rectangle on the paper layer labelled as page 9 of a grid that has only two pages.
    auto extra = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &MainDrawing()));
    extra->setLayerName("INVENTORY_PAPER");
    extra->setLabel("PAPER_9_9_9");
    MainDrawing().add(extra);
    std::vector<PageRect> pages;
    LoadPageBoundaries(5, pages);
    // One entry more than the two pages, as with PageBoundaries; the stray rectangle adds none.
    EXPECT_EQ(pages.size(), 3u);
}
