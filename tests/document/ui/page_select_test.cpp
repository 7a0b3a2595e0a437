// The page selectors: drawing for several grids, captions, the highlight, tile states with
// hover and its timer, clicks, sizing of the floor-plan selector and the page readout.
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/project_files.h"
#include "document/ui/project_commands.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "document/model/project_services.h"
#include "document/model/version_info.h"
#include "document/ui/page_select.h"
#include "platform/view/view.h"
#include "shell/core/numbers.h"
#include "shell/window/window_test_util.h"
#include "support/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

namespace {

// Starts from CreatedPageInfo and sets the grid, orientation and paper size, 8.5 x 11 inches
// unless given; with orientation 2 the tiles come out 11 wide and 8.5 high.
PageInfo Paper(long rows, long columns, long orientation, float width = 8.5f, float height = 11.0f)
{
    PageInfo p = CreatedPageInfo();
    p.Rows = qint32(rows);
    p.Columns = qint32(columns);
    p.Orientation = qint32(orientation);
    p.PaperWidth = width;
    p.PaperHeight = height;
    return p;
}

// Saves the globals the selectors use (PageInfos, PageBoundaries, CurrentCategory and VersionInfo)
// and restores them in TearDown, and attaches two views in a host widget as selectors 0 and 1.
class PageSelectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedInfos = PageInfos;
        savedBoundaries = PageBoundaries;
        savedCategory = CurrentCategory;
        savedVersion = VersionInfo;
        // A project that may be printed: the floor-plan selector is shown.
        VersionInfo.PrintLockLevel = 1;
        host.resize(400, 300);
        for (int i = 0; i < 2; ++i) {
            views[i] = new vd::DrawingView(&host);
            // Both views are 300 x 100 pixels; view 0 sits at (20, 29) and view 1 at (20, 149).
            views[i]->setGeometry(20, 29 + 120 * i, 300, 100);
            AttachPageSelector(i, views[i]);
        }
        // The services start from their defaults, and two hooks record each page zoomed to and
        // each refresh of the background image panel.
        PageSelectServices = PageSelectorServices();
        PageSelectServices.ZoomToSavedWindow = [this](long page) { zoomed.push_back(page); };
        PageSelectServices.RefreshBackgroundImagePanel = [this] { ++refreshed; };
    }
    void TearDown() override
    {
        // Both selectors are detached before the fixture and its views go away, so no global keeps
        // pointers to them.
        AttachPageSelector(0, nullptr);
        AttachPageSelector(1, nullptr);
        PageSelectServices = PageSelectorServices();
        PageInfos = savedInfos;
        PageBoundaries = savedBoundaries;
        CurrentCategory = savedCategory;
        VersionInfo = savedVersion;
    }

    vd::Document &doc(int i) { return views[i]->doc(); }
    std::vector<vd::EntityPtr> tiles(int i)
    {
        // Tiles are the labelled entities on layer "0"; shadows there have an empty label and
        // captions lie on layer TEXT.
        std::vector<vd::EntityPtr> out;
        for (const vd::EntityPtr &e : doc(i).entities())
            if (e->layerName() == "0" && !e->label().isEmpty())
                out.push_back(e);
        return out;
    }
    std::shared_ptr<vd::TextEnt> captionOf(int i, const vd::EntityPtr &tile)
    {
        // A tile's url holds the handle of its caption.
        return vd::entityCast<vd::TextEnt>(doc(i).findByHandle(tile->url()));
    }
    QPointF pixelOf(int i, vd::Pt p) { return views[i]->control().toPixel(p); }
    vd::ViewMouseEvent eventAt(int i, vd::Pt p, int button)
    {
        // Raw and drawing coordinates are both p and the pixel position comes from the view's
        // transform; button 1 is a left click, 2 a right click and 0 a move with no button held.
        vd::ViewMouseEvent e;
        e.button = button;
        e.x = e.rawX = p.x;
        e.y = e.rawY = p.y;
        e.pixel = pixelOf(i, p);
        return e;
    }
    vd::Pt centreOf(const vd::EntityPtr &e) { return e->bbox().center(); }

    QWidget host;
    vd::DrawingView *views[2] = {};
    std::vector<long> zoomed;
    int refreshed = 0;
    std::array<PageInfo, PageCategoryCount + 1> savedInfos;
    std::vector<PageRect> savedBoundaries;
    CategoryRecord savedCategory;
    VersionInfoRecord savedVersion;
};

} // namespace

TEST_F(PageSelectTest, TilesForSeveralGrids)
{
    struct Case
    {
        const char *what;
        long rows, columns, orientation;
        bool singleColumnAsRow;
        double w, h;             // tile size
        QStringList labels;      // in drawing order
        std::vector<vd::Pt> at;  // lower-left corners in drawing order
    };
    // Tiles stand one inch apart: 8.5 inch pages step 9.5 across and 11 inch pages step 12 down
    // from y 0. With singleColumnAsRow a 3 x 1 grid is laid out across while its labels stay "2,1"
    // and "3,1".
    const std::vector<Case> cases = {
        {"one page", 1, 1, 1, true, 8.5, 11, {"1,1"}, {{0, 0}}},
        {"a column drawn as a row", 3, 1, 1, true, 8.5, 11, {"1,1", "2,1", "3,1"}, {{0, 0}, {9.5, 0}, {19, 0}}},
        {"a column kept", 3, 1, 1, false, 8.5, 11, {"1,1", "2,1", "3,1"}, {{0, 0}, {0, -12}, {0, -24}}},
        {"landscape 2 x 3", 2, 3, 2, true, 11, 8.5, {"1,1", "1,2", "1,3", "2,1", "2,2", "2,3"},
         {{0, 0}, {12, 0}, {24, 0}, {0, -9.5}, {12, -9.5}, {24, -9.5}}},
        {"a row", 1, 4, 1, true, 8.5, 11, {"1,1", "1,2", "1,3", "1,4"}, {{0, 0}, {9.5, 0}, {19, 0}, {28.5, 0}}},
        {"3 x 3", 3, 3, 1, true, 8.5, 11, {"1,1", "1,2", "1,3", "2,1", "2,2", "2,3", "3,1", "3,2", "3,3"},
         {{0, 0}, {9.5, 0}, {19, 0}, {0, -12}, {9.5, -12}, {19, -12}, {0, -24}, {9.5, -24}, {19, -24}}},
    };
    for (const Case &c : cases) {
        PageInfos[2] = Paper(c.rows, c.columns, c.orientation);
        DrawPageSelectPages(views[0], 2, c.singleColumnAsRow, false);
        const auto t = tiles(0);
        ASSERT_EQ(t.size(), size_t(c.labels.size())) << c.what;
        EXPECT_EQ(doc(0).count(), 3 * int(c.labels.size())) << c.what << ": shadow, tile and caption per page";
        double height = -1;
        for (size_t k = 0; k < t.size(); ++k) {
            auto tile = vd::entityCast<vd::RectEnt>(t[k]);
            ASSERT_TRUE(tile);
            EXPECT_EQ(tile->label(), c.labels[int(k)]) << c.what;
            EXPECT_NEAR(tile->insertionPoint().x, c.at[k].x, 1e-9) << c.what << " " << k;
            EXPECT_NEAR(tile->insertionPoint().y, c.at[k].y, 1e-9) << c.what << " " << k;
            EXPECT_NEAR(tile->width(), c.w, 1e-6) << c.what;
            EXPECT_NEAR(tile->height(), c.h, 1e-6) << c.what;
            EXPECT_EQ(tile->fillColor(), vd::Color::rgb(255, 255, 255));
            EXPECT_EQ(tile->penColor(), vd::Color::rgb(0, 0, 0));
            // The shadow lies just before its tile, offset right and down.
            auto shadow = vd::entityCast<vd::RectEnt>(doc(0).entityAt(doc(0).indexOf(tile.get()) - 1));
            ASSERT_TRUE(shadow);
            EXPECT_EQ(shadow->label(), "");
            // The shadow sits 0.375 inches right and down.
            EXPECT_NEAR(shadow->insertionPoint().x, c.at[k].x + 0.375, 1e-9);
            EXPECT_NEAR(shadow->insertionPoint().y, c.at[k].y - 0.375, 1e-9);
            EXPECT_EQ(shadow->fillColor(), vd::Color::rgb(125, 125, 125));
            // Captions count the tiles in drawing order, all of one height, inside the tile.
            auto caption = captionOf(0, tile);
            ASSERT_TRUE(caption) << c.what;
            EXPECT_EQ(caption->layerName(), "TEXT");
            EXPECT_EQ(caption->textString(), QStringLiteral("Page %1").arg(k + 1));
            EXPECT_EQ(caption->penColor(), vd::Color::rgb(100, 120, 200));
            if (height < 0)
                height = caption->height();
            EXPECT_DOUBLE_EQ(caption->height(), height);
            const vd::Box b = caption->bbox();
            EXPECT_LE(b.width(), 0.9 * c.w + 1e-9) << c.what;
            // The caption is centred in the tile after a 2 % inset; a 7 inch caption on an 8.5
            // inch tile at x 0 starts at 0.17 + 0.75 = 0.92.
            EXPECT_NEAR(b.xmin, c.at[k].x + 0.02 * c.w + (c.w - b.width()) / 2, 1e-9) << c.what;
        }
        // The caption layer is locked and the highlight layer is not.
        EXPECT_TRUE(doc(0).layers().find("TEXT")->locked());
        EXPECT_FALSE(doc(0).layers().find("HIGHLIGHT")->locked());
    }
}

TEST_F(PageSelectTest, CaptionHeightFromTheFirstTile)
{
    // A tall narrow sheet: "Page 1" at 0.75 of the height is far wider than the sheet, so it
    // is scaled to 90 % of the width. A wide short sheet keeps 0.75 of the height.
    PageInfos[3] = Paper(1, 2, 1, 8.5f, 11.0f);
    DrawPageSelectPages(views[0], 3, true, false);
    auto first = captionOf(0, tiles(0)[0]);
    // The caption is 0.9 x 8.5 = 7.65 wide, so its height falls below 0.75 x 11 = 8.25.
    EXPECT_NEAR(first->bbox().width(), 0.9 * 8.5, 1e-9);
    EXPECT_LT(first->height(), 0.75 * 11);

    PageInfos[3] = Paper(1, 1, 1, 100.0f, 2.0f);
    DrawPageSelectPages(views[0], 3, true, false);
    first = captionOf(0, tiles(0)[0]);
    // 0.75 x 2 = 1.5 fits the 100 inch width, so the height is kept.
    EXPECT_DOUBLE_EQ(first->height(), 1.5);
    const vd::Box b = first->bbox();
    const double d = (b.height() - 1.5) / 2;
    // d is half of what the caption's box has above its 1.5 text height; the expected ymin is the
    // box centred in the 2 inch tile, lowered by d.
    EXPECT_NEAR(b.ymin, (2 - b.height()) / 2 - d, 1e-9);
}

TEST_F(PageSelectTest, HighlightFollowsTheTile)
{
    PageInfos[1] = Paper(2, 2, 1);
    DrawPageSelectPages(views[1], 1, true, true);
    const int n = doc(1).count();
    // The highlight adds an outline and a caption as the last two entities, both on layer
    // HIGHLIGHT, linked through the outline's url; highLight is 2 on both until a tile is chosen.
    auto outline = vd::entityCast<vd::RectEnt>(doc(1).entityAt(n - 2));
    auto caption = vd::entityCast<vd::TextEnt>(doc(1).entityAt(n - 1));
    ASSERT_TRUE(outline && caption);
    EXPECT_EQ(outline->label(), "OUTLINE BORDER");
    EXPECT_EQ(outline->layerName(), "HIGHLIGHT");
    EXPECT_EQ(caption->layerName(), "HIGHLIGHT");
    EXPECT_EQ(outline->url(), caption->handle());
    EXPECT_EQ(outline->highLight(), 2);
    EXPECT_EQ(caption->highLight(), 2);
    long row = -1, column = -1;
    EXPECT_EQ(GetHighlightedPage(1, row, column), 0) << "nothing highlighted yet";

    for (long page = 1; page <= 4; ++page) {
        const QString handle = GetPageTileHandle(1, page);
        ASSERT_FALSE(handle.isEmpty());
        auto tile = vd::entityCast<vd::RectEnt>(doc(1).findByHandle(handle));
        // Pages count row by row: page p lies in row (p - 1) / 2 + 1 and column (p - 1) % 2 + 1,
        // so page 3 is "2,1".
        EXPECT_EQ(tile->label(), QStringLiteral("%1,%2").arg((page - 1) / 2 + 1).arg((page - 1) % 2 + 1));
        SetPageOutlinePosition(1, handle);
        // Placing the outline on a tile moves it onto the tile, sets highLight 0 and copies the
        // tile's caption text and position.
        EXPECT_EQ(outline->insertionPoint(), tile->insertionPoint());
        EXPECT_EQ(outline->highLight(), 0);
        EXPECT_EQ(caption->highLight(), 0);
        EXPECT_EQ(caption->textString(), QStringLiteral("Page %1").arg(page));
        EXPECT_EQ(caption->insertionPoint(), captionOf(1, tile)->insertionPoint());
        EXPECT_EQ(GetHighlightedPage(1, row, column), page);
        EXPECT_EQ(row, (page - 1) / 2 + 1);
        EXPECT_EQ(column, (page - 1) % 2 + 1);
    }
    // A page beyond the grid has no tile and gives an empty handle.
    EXPECT_EQ(GetPageTileHandle(1, 5), "");
    // An empty handle sets highLight back to 2 and no page reads as highlighted.
    SetPageOutlinePosition(1, "");
    EXPECT_EQ(outline->highLight(), 2);
    EXPECT_EQ(caption->highLight(), 2);
    EXPECT_EQ(GetHighlightedPage(1, row, column), 0);

    // Selector 0 has no highlight: moving it does nothing.
    DrawPageSelectPages(views[0], 1, true, false);
    const int count = doc(0).count();
    SetPageOutlinePosition(0, GetPageTileHandle(0, 1));
    // Selector 0 was drawn without the highlight, so placing it adds no entities.
    EXPECT_EQ(doc(0).count(), count);
    EXPECT_EQ(GetHighlightedPage(0, row, column), 0);
}

TEST_F(PageSelectTest, ColumnDrawnAsRowKeepsItsPages)
{
    PageInfos[1] = Paper(3, 1, 1);
    DrawPageSelectPages(views[1], 1, true, true);
    const auto t = tiles(1);
    ASSERT_EQ(t.size(), 3u);
    // Drawn as a row, the three tiles keep pages 1 to 3 in drawing order and report rows 1 to 3 of
    // column 1.
    for (long page = 1; page <= 3; ++page) {
        EXPECT_EQ(GetPageTileHandle(1, page), t[size_t(page - 1)]->handle());
        SetPageOutlinePosition(1, GetPageTileHandle(1, page));
        long row = 0, column = 0;
        EXPECT_EQ(GetHighlightedPage(1, row, column), page);
        EXPECT_EQ(row, page);
        EXPECT_EQ(column, 1);
    }
}

TEST_F(PageSelectTest, TileStates)
{
    PageInfos[1] = Paper(1, 2, 1);
    DrawPageSelectPages(views[0], 1, true, false);
    const vd::EntityPtr tile = tiles(0)[1];
    const auto caption = captionOf(0, tile);
    struct Case
    {
        long state;
        vd::Color fill, text;
    };
    // State 1 gives the hover colours and state 2 the pressed colours seen in the click test;
    // state 0 brings back white and the normal caption colour.
    for (const Case &c : {Case{1, vd::Color::rgb(220, 240, 255), vd::Color::rgb(90, 120, 200)},
                          Case{2, vd::Color::rgb(100, 140, 255), vd::Color::rgb(240, 240, 240)},
                          Case{0, vd::Color::rgb(255, 255, 255), vd::Color::rgb(100, 120, 200)}}) {
        SetPageSelectorItemState(0, tile->handle(), c.state);
        EXPECT_EQ(tile->fillColor(), c.fill) << c.state;
        EXPECT_EQ(caption->penColor(), c.text) << c.state;
    }
    // An unknown or empty handle changes nothing, so the tile keeps the state 0 of the last case.
    SetPageSelectorItemState(0, "FFFFFF", 1); // finds nothing
    SetPageSelectorItemState(0, "", 1);
    EXPECT_EQ(tile->fillColor(), vd::Color::rgb(255, 255, 255));
}

TEST_F(PageSelectTest, HoverMovesBetweenTilesAndTheTimerEndsIt)
{
    PageInfos[1] = Paper(1, 3, 1);
    DrawPageSelectPages(views[0], 1, true, false);
    const auto t = tiles(0);
    // A move with no button over a tile gives it hover colours and starts the timer.
    vdPageSelect_MouseMove(0, eventAt(0, centreOf(t[0]), 0));
    EXPECT_EQ(PageSelectHoverTile(0), t[0]->handle());
    EXPECT_EQ(t[0]->fillColor(), vd::Color::rgb(220, 240, 255));
    EXPECT_TRUE(PageSelectTimerActive(0));

    // From tile A to tile B in one move: B hovers, A is normal again.
    vdPageSelect_MouseMove(0, eventAt(0, centreOf(t[1]), 0));
    EXPECT_EQ(PageSelectHoverTile(0), t[1]->handle());
    EXPECT_EQ(t[1]->fillColor(), vd::Color::rgb(220, 240, 255));
    EXPECT_EQ(t[0]->fillColor(), vd::Color::rgb(255, 255, 255));

    // A move over the gap keeps the hover until the timer finds no tile under the pointer.
    vdPageSelect_MouseMove(0, eventAt(0, {9, 5.5}, 0));
    EXPECT_EQ(PageSelectHoverTile(0), t[1]->handle());
    // The timer looks for a tile under the global cursor, so moving the cursor far off screen
    // leaves none.
    QCursor::setPos(-5000, -5000);
    timerPageSelect_Timer(0);
    EXPECT_EQ(PageSelectHoverTile(0), "");
    EXPECT_EQ(t[1]->fillColor(), vd::Color::rgb(255, 255, 255));
    EXPECT_FALSE(PageSelectTimerActive(0));
}

TEST_F(PageSelectTest, ClicksHighlightAndZoomToThePage)
{
    // The current main category is set to 1, the same index as the PageInfos entry drawn below.
    CurrentCategory.MainCategory = 1;
    PageInfos[1] = Paper(2, 2, 1);
    DrawPageSelectPages(views[1], 1, true, true);
    const auto t = tiles(1);
    // A left click on page 3 highlights it and zooms the main view there.
    vdPageSelect_MouseDown(1, eventAt(1, centreOf(t[2]), 1));
    long row = 0, column = 0;
    EXPECT_EQ(GetHighlightedPage(1, row, column), 3);
    EXPECT_EQ(zoomed, std::vector<long>{3});
    // The left click also refreshes the background image panel once.
    EXPECT_EQ(refreshed, 1);
    // The highlighted tile lies under the outline: a click there takes the page from it.
    vdPageSelect_MouseDown(1, eventAt(1, centreOf(t[2]), 1));
    EXPECT_EQ(zoomed, (std::vector<long>{3, 3}));
    // A right click moves the highlight but does not zoom.
    vdPageSelect_MouseDown(1, eventAt(1, centreOf(t[1]), 2));
    EXPECT_EQ(GetHighlightedPage(1, row, column), 2);
    EXPECT_EQ(zoomed.size(), 2u);
    // Off the tiles nothing happens.
    vdPageSelect_MouseDown(1, eventAt(1, {50, 50}, 1));
    EXPECT_EQ(GetHighlightedPage(1, row, column), 2);
    EXPECT_EQ(zoomed.size(), 2u);

    // Selector 0: pressed colours, then hover colours at mouse up.
    DrawPageSelectPages(views[0], 1, true, false);
    const auto q = tiles(0);
    // q[3] is page 4; pressing it shows pressed colours and zooms there from selector 0 too, and
    // mouse up returns it to hover colours.
    vdPageSelect_MouseDown(0, eventAt(0, centreOf(q[3]), 1));
    EXPECT_EQ(q[3]->fillColor(), vd::Color::rgb(100, 140, 255));
    EXPECT_EQ(zoomed.back(), 4);
    vdPageSelect_MouseUp(0, eventAt(0, centreOf(q[3]), 1));
    EXPECT_EQ(q[3]->fillColor(), vd::Color::rgb(220, 240, 255));
}

TEST_F(PageSelectTest, WheelNeverZooms)
{
    PageInfos[1] = Paper(1, 2, 1);
    DrawPageSelectPages(views[0], 1, true, false);
    const double size = views[0]->view().viewSize();
    const QPointF pos(50, 50);
    // A 120 step up the wheel must leave the view's size unchanged.
    QWheelEvent e(pos, views[0]->mapToGlobal(pos), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(views[0], &e);
    EXPECT_EQ(views[0]->view().viewSize(), size);
}

TEST_F(PageSelectTest, FloorPlanSelectorSizing)
{
    PageSelectServices.PropertiesSectionWidth = [] { return 143; };
    // A grid of rows and columns: width = section width - 23, at least 120.
    PageInfos[1] = Paper(2, 2, 1);
    DrawPageSelectPages(views[1], 1, true, true);
    SetPropertiesPageSelectionWidth();
    // 143 - 23 = 120, which is the minimum, while 400 gives 377; the view moves from (20, 149) to
    // (20, 29) and keeps its 100 pixel height.
    EXPECT_EQ(views[1]->geometry(), QRect(20, 29, 120, 100));
    PageSelectServices.PropertiesSectionWidth = [] { return 400; };
    SetPropertiesPageSelectionWidth();
    EXPECT_EQ(views[1]->geometry(), QRect(20, 29, 377, 100));

    // A single row widens until a page is 16 pixels high or the height limits the view.
    struct Case
    {
        long pages;
        int height;
    };
    // Each case pairs a page count in one row with a view height in pixels; 12 pixels is low
    // enough that the height limits the scale.
    for (const Case &c : {Case{3, 46}, Case{9, 46}, Case{9, 12}, Case{1, 46}}) {
        PageSelectServices.PropertiesSectionWidth = [] { return 60; };
        views[1]->resize(10, c.height);
        PageInfos[1] = Paper(1, c.pages, 1);
        DrawPageSelectPages(views[1], 1, true, true);
        SetPropertiesPageSelectionWidth();
        EXPECT_EQ(views[1]->pos(), QPoint(20, 29));
        vd::DrawingControl &ctl = views[1]->control();
        const vd::Box ext = views[1]->doc().extents();
        // heightLimited is the drawing units per pixel when the extents, with the view margin,
        // fill the height; pageHeight is how many pixels an 11 inch page takes at the current
        // scale.
        const double heightLimited = ext.height() * vd::ViewState::kExtentsMargin / c.height;
        const double pageHeight = 11.0 / ctl.pixelSize();
        EXPECT_TRUE(pageHeight >= 16 || std::fabs(ctl.pixelSize() / heightLimited - 1) < 1e-9)
            << c.pages << " pages, " << c.height << " pixels high";
        // One pixel narrower would not have been enough.
        const double w = views[1]->width();
        // narrower is the scale a view one pixel less wide would need; unless the width is 38,
        // that scale makes a page shorter than 16 pixels.
        const double narrower = std::max(heightLimited, ext.width() * vd::ViewState::kExtentsMargin / (w - 1));
        EXPECT_TRUE(w == 38 || 11.0 / narrower < 16 + 1e-9) << c.pages << " pages, " << c.height << " pixels high";
        // The first tile starts at the left edge.
        EXPECT_NEAR(ctl.toPixel({0, 0}).x(), 0, 0.5 + 1e-6);
        EXPECT_TRUE(views[1]->isVisibleTo(&host));
    }
}

TEST_F(PageSelectTest, ProjectRedrawHighlightsTheFirstPage)
{
    InstallPageSelectors(); // no main window: only the project's hooks
    PageInfos[1] = Paper(1, 3, 1);
    // Through the project's hook, selector 1 is drawn with page 1 highlighted, while selector 0
    // gets the tiles and no highlight.
    ProjectServices.DrawPageSelectPages(1, 1);
    long row = 0, column = 0;
    EXPECT_EQ(GetHighlightedPage(1, row, column), 1);
    ProjectServices.DrawPageSelectPages(0, 1);
    EXPECT_EQ(tiles(0).size(), 3u);
    EXPECT_EQ(GetHighlightedPage(0, row, column), 0);
    ResetProjectServices();
}

TEST_F(PageSelectTest, StatusReadout)
{
    CurrentCategory.MainCategory = 2;
    PageInfos[2] = Paper(2, 2, 1);
    PageInfos[2].LeftMargin = 0.5f;
    PageInfos[2].RightMargin = 0.25f;
    PageInfos[2].TopMargin = 1.0f;
    PageInfos[2].BottomMargin = 0.75f;
    // Entry 0 stays empty; pages 1 to 4 are 8.5 x 11 rectangles laid row by row, page 2 right of
    // page 1 and pages 3 and 4 one sheet lower.
    PageBoundaries.assign(5, PageRect());
    for (long page = 1; page <= 4; ++page) {
        const double x = ((page - 1) % 2) * 8.5, y = -((page - 1) / 2) * 11.0;
        PageBoundaries[size_t(page)] = {x, y, x + 8.5, y + 11};
    }
    // Expected coordinates come from FormatInchesAsText, with an empty result written as "0".
    auto shown = [](double v) {
        const QString t = FormatInchesAsText(v, false);
        return t.isEmpty() ? QStringLiteral("0") : t;
    };
    struct Case
    {
        const char *what;
        long page;
        double x, y;
        QString text;
    };
    // Coordinates appear only inside the page less its margins, measured from that area's top-left
    // corner: on page 4 (x 8.5 to 17, y -11 to 0) the point (11, -4) is 11 - 9 = 2 from the left
    // and -1 - (-4) = 3 below the top; a point in a margin shows only the page number.
    const std::vector<Case> cases = {
        {"outside all pages", 0, 40, 40, "Page: 0"},
        {"the left margin of page 3", 3, 0.2, -5, "Page: 3"},
        {"the top margin of page 1", 1, 4, 10.5, "Page: 1"},
        {"the right margin of page 2", 2, 16.9, 5, "Page: 2"},
        {"the top-left corner of the work area", 1, 0.5, 10, "Page: 1   ( " + shown(0) + ", " + shown(0) + " )"},
        {"inside page 4", 4, 8.5 + 2.5, -11 + 7, "Page: 4   ( " + shown(2) + ", " + shown(3) + " )"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PageStatusText(c.page, c.x, c.y), c.text) << c.what;
}

namespace {

// The selectors in the main window, as start-up makes them.
class PageSelectWindowTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // Each test gets a fresh main window with the document UI and page selectors installed,
        // templates from the staged app data folder and an empty project in the test home folder.
        MainWindowTest::SetUp();
        ResetProjectServices();
        SaveChangesBeforeLoading = nullptr;
        InstallProjectDocumentUi();
        InstallPageSelectors();
        TemplatesPath = QStringLiteral(QUORVEL_STAGED_APPDATA "/Documents/New Project Templates");
        AppDataProgramFolder = QStringLiteral(QUORVEL_STAGED_APPDATA);
        CurrentProjectFolder = home.path();
        CurrentProjectFileName.clear();
        ClearProject();
    }
    void TearDown() override
    {
        ClearProject();
        // The main drawing view is detached before the window is torn down.
        AttachMainDrawingView(nullptr);
        ResetProjectServices();
        SaveChangesBeforeLoading = nullptr;
        MainWindowTest::TearDown();
    }
};

} // namespace

TEST_F(PageSelectWindowTest, SelectorsFollowTheProjectAndThePane)
{
    vd::DrawingView *quick = vdPageSelect(0);
    vd::DrawingView *plan = vdPageSelect(1);
    ASSERT_TRUE(quick && plan);
    EXPECT_EQ(quick->parentWidget(), MainForm->picPageSelect());
    EXPECT_EQ(plan->parentWidget(), MainForm->picProperties());
    EXPECT_TRUE(quick->displayOnly());
    // Entry 0 of the selector's palette comes from ColorTable.
    EXPECT_EQ(quick->doc().palette().rgb(0), vd::colorrefOf(ToQColor(ColorTable[0]).rgb()));

    MainForm->MainMenuExecute(101); // the default new project
    const long pages = long(PageInfos[1].Rows) * PageInfos[1].Columns;
    ASSERT_GT(pages, 0);
    long shown = 0;
    for (const vd::EntityPtr &e : quick->doc().entities())
        shown += e->layerName() == "0" && !e->label().isEmpty();
    EXPECT_EQ(shown, pages);
    long row = 0, column = 0;
    EXPECT_EQ(GetHighlightedPage(1, row, column), 1) << "opening a project highlights page 1";
    // The floor-plan selector is placed at (20, 29) in the properties pane.
    EXPECT_EQ(plan->pos(), QPoint(20, 29));

    // The quick page display sits under the caption strip and follows the pane.
    MainForm->show(); // hidden widgets get their resize events only when shown
    QWidget *pane = MainForm->picPageSelect();
    pane->resize(pane->width() + 40, pane->height() + 30);
    const int strip = MainForm->picPageSelectLabel()->geometry().bottom() + 1;
    // The quick display keeps 10 pixels at each side, starts 5 pixels below the caption strip and
    // ends 5 above the pane's bottom, so its height is the pane height - strip - 10.
    EXPECT_EQ(quick->geometry(), QRect(10, strip + 5, pane->width() - 20, pane->height() - strip - 10));

    // The page readout of status box 0.
    SetPageStatusLabel(0, 1e6, 1e6);
    // A point far outside every page reads "Page: 0".
    EXPECT_EQ(MainForm->lblStatus(0)->text(), "Page: 0");
    ASSERT_GE(PageBoundaries.size(), 2u);
    const PageRect &r = PageBoundaries[1];
    // The middle of page 1 lies inside its margins, so the readout adds coordinates.
    const double x = (r.MinX + r.MaxX) / 2, y = (r.MinY + r.MaxY) / 2;
    SetPageStatusLabel(1, x, y);
    EXPECT_EQ(MainForm->lblStatus(0)->text(), PageStatusText(1, x, y));
    EXPECT_TRUE(MainForm->lblStatus(0)->text().startsWith("Page: 1   ( "));
}

// Pictures of the quick page display for several grids, for looking at (QUORVEL_SCREENSHOT_DIR).
TEST_F(PageSelectTest, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUORVEL_SCREENSHOT_DIR");
    // Without an output folder there is nothing to write, so the test skips; the DISABLED_ prefix
    // keeps gtest from running it unless disabled tests are asked for.
    if (out.isEmpty())
        GTEST_SKIP() << kNoScreenshotFolder;
    QDir().mkpath(out);
    host.show();
    const struct
    {
        const char *file;
        long rows, columns, orientation;
    } grids[] = {{"pages-1x1.png", 1, 1, 1}, {"pages-2x3.png", 2, 3, 2}, {"pages-3x1.png", 3, 1, 1}, {"pages-3x3.png", 3, 3, 1}};
    for (const auto &g : grids) {
        PageInfos[2] = Paper(g.rows, g.columns, g.orientation);
        DrawPageSelectPages(views[0], 2, true, false);
        // Events are processed so the redrawn view is painted before it is grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(views[0]->grab().save(out + QLatin1Char('/') + QString::fromLatin1(g.file)));
    }
}
