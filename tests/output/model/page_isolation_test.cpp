/*
 * Tests PageIsolation, which copies the entities of one page of a category from the main drawing
 * into a separate target document. Each test draws into the fixture's drawing and builds an
 * isolation on the target. It calls IsolateCategoryPage with a category, a page and two margins,
 * then checks the returned count and the target's contents. Restore, or the destructor when a test
 * skips it, must give back the source's layer states, drop the isolation selection set and leave
 * the modified flag clear. The default form normalises colours, labels, walls and fills for
 * export; the Print form copies entities as they are.
 */
#include "output/model/page_isolation.h"

#include "output_fixture.h"

#include <QImage>
#include <QBuffer>

namespace {

class PageIsolationTest : public OutputDrawingTest
{
protected:
    std::vector<vd::EntityPtr> OnLayer(const QString &layer) { return target.entitiesOnLayer(layer); }
    // Receives the copies; it lives as long as the test, so tests that loop clear it or rely on a
    // run that copies nothing.
    vd::Document target;
};

// Encodes a 4 x 4 red image as PNG in memory, giving the drawing's image table real picture data.
QByteArray PngBytes()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST_F(PageIsolationTest, ExportCopiesOnlyThePageAndRestoresTheSource)
{
    const auto before = Layers();
    Line("FLOORPLAN", {1, 1}, {2, 2});            // page 1
    Line("FLOORPLAN", {8, 5}, {9, 5});            // crosses into page 2: copied whole
    Line("FLOORPLAN", {10, 1}, {11, 1});          // page 2 only
    Line("DOCUMENT", {1, 1}, {3, 1});             // another category
    Line("POWER", {2, 3}, {3, 3});                // visible, locked sub-category
    // Cleared after drawing, so the later check sees only what isolation did.
    MainDrawing().setModified(false);

    PageIsolation isolation(target);
    // Three entities count: the page-1 line, the line crossing into page 2, and the visible POWER
    // line. The page-2-only line and the Documents line do not.
    EXPECT_EQ(isolation.IsolateCategoryPage(1, 1, 0.5, 0.5), 3);
    // While the caller finishes its page, only the page's layers are open.
    EXPECT_TRUE(MainDrawing().layers().find("DOCUMENT")->frozen());
    isolation.Restore();

    // FLOORPLAN, WALLS and POWER were frozen and POWER locked before the call, and those states
    // must come back.
    EXPECT_EQ(Layers(), before);
    EXPECT_FALSE(MainDrawing().sets().find(IsolationSelectionSetName()));
    EXPECT_FALSE(MainDrawing().modified());

    ASSERT_EQ(target.count(), 3);
    auto first = vd::entityCast<vd::LineEnt>(target.entityAt(0));
    ASSERT_TRUE(first);
    // Moved by (-x1 - left, -y1 - top): the work area starts at the origin.
    EXPECT_DOUBLE_EQ(first->startPoint().x, 0.5);
    EXPECT_DOUBLE_EQ(first->startPoint().y, 0.5);
    EXPECT_EQ(first->label(), QString());
    EXPECT_EQ(first->penColor(), vd::Color::index(7));
    auto crossing = vd::entityCast<vd::LineEnt>(target.entityAt(1));
    EXPECT_DOUBLE_EQ(crossing->endPoint().x, 8.5);
    EXPECT_EQ(OnLayer("POWER").size(), 1u);
    // The target's PROPERTIES layer is frozen, while PAPER stays open but locked.
    EXPECT_TRUE(target.layers().find("PROPERTIES")->frozen());
    EXPECT_FALSE(target.layers().find("PAPER")->frozen());
    EXPECT_TRUE(target.layers().find("PAPER")->locked());
}

TEST_F(PageIsolationTest, HiddenSubCategoryStaysOffThePage)
{
    Line("POWER", {2, 3}, {3, 3});
    // Hidden runs first and copies nothing into the shared target, so the visible run's count of 1
    // is not inflated.
    for (const bool visible : {false, true}) {
        // Sub-category 4 is the one that decides whether the POWER line is copied.
        SetVisible(4, visible);
        PageIsolation isolation(target);
        EXPECT_EQ(isolation.IsolateCategoryPage(1, 1, 0.5, 0.5), visible ? 1 : 0) << visible;
        EXPECT_EQ(OnLayer("POWER").size(), visible ? 1u : 0u) << visible;
    }
}

TEST_F(PageIsolationTest, EmptyPageLeavesOnlyTheTwoLayers)
{
    Line("FLOORPLAN", {10, 1}, {11, 1});
    PageIsolation isolation(target);
    // Nothing on page 1, so no source layer is created in the target, leaving only PROPERTIES and
    // PAPER.
    EXPECT_EQ(isolation.IsolateCategoryPage(1, 1, 0.5, 0.5), 0);
    EXPECT_EQ(target.count(), 0);
    QStringList names;
    for (const auto &l : target.layers())
        names << l->name();
    EXPECT_TRUE(names.contains("PROPERTIES"));
    EXPECT_TRUE(names.contains("PAPER"));
    EXPECT_FALSE(names.contains("FLOORPLAN"));
}

TEST_F(PageIsolationTest, ExportNormalisesWallsTextBoxesAndFills)
{
    // Ratio 2 doubles the wall's length and thickness on paper.
    ProjectInfo.ScaleRatioValue = 2;
    auto wall = std::static_pointer_cast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &MainDrawing()));
    wall->setLayerName("WALLS");
    wall->setVertices({{1, 1, 0}, {4, 1, 0}, {4, 1.25, 0}, {1, 1.25, 0}});
    wall->setLabel("1,1,1,0,0,0,0,0,0.5,100,0.25,3.5");
    wall->setPenColor(vd::Color::index(3));
    wall->setFillMode(1);
    MainDrawing().add(wall);
    auto boundary = Rect("FLOORPLAN", {2, 6}, 1, 1);
    boundary->setUrl(QStringLiteral("TEXTBOX BOUNDRY") + QChar(127) + "x");
    Rect("FLOORPLAN", {5, 6}, 1, 1, 9);

    PageIsolation isolation(target);
    // The return is 3, yet the target ends up holding four entities.
    EXPECT_EQ(isolation.IsolateCategoryPage(1, 1, 0.5, 0.5), 3);
    // The wall and the filled rectangle each with its outline; the text-box boundary left out.
    ASSERT_EQ(target.count(), 4);
    auto wallRect = vd::entityCast<vd::RectEnt>(target.entityAt(0));
    ASSERT_TRUE(wallRect);
    EXPECT_DOUBLE_EQ(wallRect->width(), 7.0);  // length 3.5 x ratio 2
    EXPECT_DOUBLE_EQ(wallRect->height(), 0.5); // thickness 0.25 x ratio 2
    EXPECT_DOUBLE_EQ(wallRect->rotation(), 0.5);
    EXPECT_EQ(wallRect->fillMode(), 1);
    EXPECT_EQ(wallRect->fillColor(), vd::Color::index(3));
    // The wall starts at x 1 and shifts by 0.5, as in the first test.
    EXPECT_DOUBLE_EQ(wallRect->insertionPoint().x, 0.5);

    auto filled = target.entityAt(2), outline = target.entityAt(3);
    EXPECT_EQ(filled->fillMode(), 1);
    // Fill colour 9 becomes 255, as in the colour-mapping table below.
    EXPECT_EQ(filled->fillColor(), vd::Color::index(255));
    EXPECT_EQ(outline->fillMode(), 0);
    EXPECT_EQ(outline->penStyle(), 0);
}

TEST_F(PageIsolationTest, AWallGoesOnPaperFilledAsOnScreen)
{
    ProjectInfo.ScaleRatioValue = 1;
    // Each run restores, erases its wall and clears the target, so the next run starts from the
    // same state.
    for (const long fill : {0L, 1L}) {
        auto wall = std::static_pointer_cast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &MainDrawing()));
        wall->setLayerName("WALLS");
        wall->setVertices({{1, 1, 0}, {4, 1, 0}, {4, 1.25, 0}, {1, 1.25, 0}, {1, 1, 0}});
        wall->setLabel("1,1,1,0,0,0,0,0,0,100,0.25,3");
        wall->setFillMode(fill);
        MainDrawing().add(wall);
        PageIsolation isolation(target);
        ASSERT_EQ(isolation.IsolateCategoryPage(1, 1, 0.5, 0.5), 1);
        ASSERT_GE(target.count(), 1);
        EXPECT_EQ(target.entityAt(0)->fillMode(), fill);
        // An outline wall has no filled copy to outline.
        EXPECT_EQ(target.count(), fill != 0 ? 2 : 1);
        isolation.Restore();
        MainDrawing().erase(wall);
        target.clear();
    }
}

TEST_F(PageIsolationTest, BlocksLoseScreenPartsAndRulers)
{
    vd::Block *symbol = MainDrawing().blocks().add("OUTLET");
    auto keep = vd::createEntity(vd::EntityKind::Line);
    auto screenOnly = vd::createEntity(vd::EntityKind::Line);
    screenOnly->setLabel("0,0,0,0,0,0,0,0,0,0,1");
    symbol->add(keep);
    symbol->add(screenOnly);
    MainDrawing().blocks().add("RULER_0")->add(vd::createEntity(vd::EntityKind::Line));
    vd::Block *onlyScreen = MainDrawing().blocks().add("SCREENONLY");
    auto part = vd::createEntity(vd::EntityKind::Line);
    part->setLabel("0,0,0,0,0,0,0,0,0,0,2");
    onlyScreen->add(part);
    Line("FLOORPLAN", {1, 1}, {2, 2});

    {
        PageIsolation isolation(target);
        ASSERT_EQ(isolation.IsolateCategoryPage(1, 1, 0.5, 0.5), 1);
        ASSERT_TRUE(target.blocks().find("OUTLET"));
        // OUTLET keeps only its unlabelled line, and the RULER_0 and SCREENONLY blocks are not
        // copied at all.
        EXPECT_EQ(target.blocks().find("OUTLET")->count(), 1);
        EXPECT_FALSE(target.blocks().find("RULER_0"));
        EXPECT_FALSE(target.blocks().find("SCREENONLY"));
    }
    {
        // The print form copies blocks whole and hides the screen-only parts.
        PageIsolation isolation(target, IsolationForm::Print);
        ASSERT_EQ(isolation.IsolateCategoryPage(1, 1, 0.5, 0.5), 1);
        ASSERT_TRUE(target.blocks().find("RULER_0"));
        const vd::Block *outlet = target.blocks().find("OUTLET");
        ASSERT_EQ(outlet->count(), 2);
        // The part labelled as screen-only stays in the block with highLight 2, while the plain
        // line keeps 0.
        EXPECT_EQ(outlet->at(1)->highLight(), 2);
        EXPECT_EQ(outlet->at(0)->highLight(), 0);
        // Plain copies: the label and colour stay.
        EXPECT_EQ(target.entityAt(0)->label(), QString("1,0,-3"));
        EXPECT_EQ(target.entityAt(0)->penColor(), vd::Color::index(1));
    }
}

TEST_F(PageIsolationTest, PicturesComeAlongAndAMissingOneAbandonsTheExportPage)
{
    ASSERT_TRUE(MainDrawing().images().add("photo.png", PngBytes()));
    auto image = std::static_pointer_cast<vd::ImageEnt>(vd::createEntity(vd::EntityKind::Image, &MainDrawing()));
    image->setLayerName("FLOORPLAN");
    image->setInsertionPoint({1, 1});
    image->setWidth(2);
    image->setHeight(2);
    image->setImageFileName("photo.png");
    MainDrawing().add(image);
    const auto before = Layers();
    {
        PageIsolation isolation(target);
        EXPECT_EQ(isolation.IsolateCategoryPage(1, 1, 0.5, 0.5), 1);
        // The picture's data is copied into the target's image table under the same name.
        EXPECT_TRUE(target.images().find("photo.png"));
    }
    // The image entity still names the picture after its data is removed.
    MainDrawing().images().remove("photo.png");
    {
        PageIsolation isolation(target);
        // The missing picture fails the whole page with -1 and sets an error message.
        EXPECT_EQ(isolation.IsolateCategoryPage(1, 1, 0.5, 0.5), -1);
        EXPECT_FALSE(isolation.Error().isEmpty());
    }
    // The destructor restored the source after the error.
    EXPECT_EQ(Layers(), before);
    EXPECT_FALSE(MainDrawing().sets().find(IsolationSelectionSetName()));
}

TEST_F(PageIsolationTest, ColourMappingAndFillableKinds)
{
    struct Case
    {
        vd::Color in, out;
    };
    // Colour 1 maps to 7 and 9 to 255; colour 2, by-layer and RGB colours pass through unchanged.
    for (const Case &c : {Case{vd::Color::index(1), vd::Color::index(7)}, Case{vd::Color::index(9), vd::Color::index(255)},
                          Case{vd::Color::index(2), vd::Color::index(2)}, Case{vd::Color::byLayer(), vd::Color::byLayer()},
                          Case{vd::Color::rgb(0, 0, 1), vd::Color::rgb(0, 0, 1)}})
        EXPECT_EQ(MapIsolatedColor(c.in), c.out) << c.in.toText().toStdString();
    // Arcs and polylines can be filled, while text and images cannot.
    EXPECT_TRUE(IsFillableEntity(*vd::createEntity(vd::EntityKind::Arc)));
    EXPECT_TRUE(IsFillableEntity(*vd::createEntity(vd::EntityKind::Polyline)));
    EXPECT_FALSE(IsFillableEntity(*vd::createEntity(vd::EntityKind::Text)));
    EXPECT_FALSE(IsFillableEntity(*vd::createEntity(vd::EntityKind::Image)));
}

TEST_F(PageIsolationTest, PageOutsideTheGridIsAnError)
{
    const auto before = Layers();
    PageIsolation isolation(target);
    // Category 1 has only two pages, so page 5 gives -1, and Restore must still leave the layers
    // as they were.
    EXPECT_EQ(isolation.IsolateCategoryPage(1, 5, 0.5, 0.5), -1);
    isolation.Restore();
    EXPECT_EQ(Layers(), before);
}
