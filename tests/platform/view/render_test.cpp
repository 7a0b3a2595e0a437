// The renderer, probed by pixels on a hidden control (200 x 200 pixels, 2 per unit).
#include "view_fixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vd;
using namespace viewtest;

namespace {

class RenderTest : public ::testing::Test
{
protected:
    void SetUp() override { standardView(ctl); }
    // Returns a reference to the surface's image, so a held reference shows whatever the latest
    // shot drew.
    const QImage &shot()
    {
        ctl.redraw();
        return ctl.surface().screenImage();
    }
    DrawingControl ctl;
    Document &doc = ctl.doc();
};

// True when any pixel of colour c lies in the square of 2r + 1 pixels around the point, so a line
// a pixel off still counts; r = 1 checks 3 x 3.
bool near(const QImage &img, double x, double y, QRgb c, int r = 1)
{
    const QPoint p = px(x, y);
    return countColor(img, QRect(p.x() - r, p.y() - r, 2 * r + 1, 2 * r + 1), c) > 0;
}

} // namespace

TEST_F(RenderTest, PaperFilledWithColour255OnTheBackground)
{
    SetVDdrawColorPalette(ctl);
    // The colour packs red + 256 green + 65536 blue, here 128 each, read back below as the text
    // (128,128,128).
    SetDrawingBackColor(ctl, 128 + 256 * 128 + 65536 * 128);
    // Entry 255 fills the paper white while the ground outside it stays the grey background.
    auto paper = addFilledRect(doc, {20, 20}, 60, 60, Color::index(255));
    paper->setPenColor(Color::index(0));
    const QImage &img = shot();
    EXPECT_EQ(at(img, 50, 50), rgb(255, 255, 255));
    EXPECT_EQ(at(img, 5, 5), rgb(128, 128, 128));
    EXPECT_EQ(doc.palette().backgroundText(), QStringLiteral("(128,128,128)"));
}

TEST_F(RenderTest, FixedPaletteEntries)
{
    // The packed value 10 + 256 * 20 + 65536 * 30 is expected in entry 254 as (10, 20, 30); the
    // other rows list the expected fixed entries.
    SetVDdrawColorPalette(ctl, 10 + 256 * 20 + 65536 * 30);
    const Palette &p = doc.palette();
    const struct { int entry; quint32 rgb; } rows[] = {
        {1, Palette::makeRgb(0, 0, 0)},       {2, Palette::makeRgb(39, 39, 39)},    {3, Palette::makeRgb(75, 75, 75)},
        {4, Palette::makeRgb(111, 111, 111)}, {5, Palette::makeRgb(147, 147, 147)}, {6, Palette::makeRgb(183, 183, 183)},
        {7, Palette::makeRgb(0, 0, 0)},       {8, Palette::makeRgb(219, 219, 214)}, {9, Palette::makeRgb(255, 255, 255)},
        {254, Palette::makeRgb(10, 20, 30)},  {255, Palette::makeRgb(255, 255, 255)},
    };
    for (const auto &r : rows)
        EXPECT_EQ(p.rgb(r.entry), r.rgb) << r.entry;
}

TEST_F(RenderTest, PenColoursByIndexRgbLayerAndBlock)
{
    Layer *walls = doc.layers().add(QStringLiteral("Walls"));
    walls->setColor(Color::rgb(0, 128, 0));
    // The .25 offsets put each line mid-row: y 80.25 maps to pixel row 100 - (80.25 - 50) * 2 =
    // 39.5.
    addLine(doc, {10, 80.25}, {90, 80.25}, Color::rgb(200, 10, 10));
    addLine(doc, {10, 70.25}, {90, 70.25}, Color::index(5));
    // BYLAYER on the Walls layer takes the layer's green.
    auto byLayer = addLine(doc, {10, 60.25}, {90, 60.25}, Color::byLayer());
    byLayer->setLayerName(QStringLiteral("Walls"));
    addLine(doc, {10, 50.25}, {90, 50.25}, Color::byBlock());
    const QImage &img = shot();
    EXPECT_TRUE(near(img, 50, 80.25, rgb(200, 10, 10)));
    EXPECT_TRUE(near(img, 50, 70.25, qrgbOf(doc.palette().rgb(5))));
    EXPECT_TRUE(near(img, 50, 60.25, rgb(0, 128, 0)));
    EXPECT_TRUE(near(img, 50, 50.25, rgb(0, 0, 0))) << "BYBLOCK at top level is colour 7";
}

TEST_F(RenderTest, BlockContentTakesTheInsertColour)
{
    doc.layers().add(QStringLiteral("Own"))->setColor(Color::rgb(0, 0, 200));
    Block *b = doc.blocks().add(QStringLiteral("SYM"));
    auto add = [&](Pt a, Pt c, Color col, const QString &layer) {
        auto l = std::make_shared<LineEnt>();
        l->setStartPoint(a);
        l->setEndPoint(c);
        l->setPenColor(col);
        l->setLayerName(layer);
        b->add(l);
    };
    add({0, 0.25}, {40, 0.25}, Color::byBlock(), QStringLiteral("Own"));
    add({0, 10.25}, {40, 10.25}, Color::byLayer(), QStringLiteral("0"));
    add({0, 20.25}, {40, 20.25}, Color::byLayer(), QStringLiteral("Own"));
    add({0, 30.25}, {40, 30.25}, Color::index(1), QStringLiteral("0"));
    // The insert at (10, 10) shifts the block's lines by 10 units, so they are checked at y 10.25,
    // 20.25, 30.25 and 40.25.
    auto ins = make<InsertEnt>(doc, EntityKind::Insert);
    ins->setBlockName(QStringLiteral("SYM"));
    ins->setInsertionPoint({10, 10});
    ins->setPenColor(Color::rgb(220, 0, 220));
    doc.add(ins);
    const QImage &img = shot();
    EXPECT_TRUE(near(img, 30, 10.25, rgb(220, 0, 220))) << "BYBLOCK";
    EXPECT_TRUE(near(img, 30, 20.25, rgb(220, 0, 220))) << "BYLAYER on layer 0";
    EXPECT_TRUE(near(img, 30, 30.25, rgb(0, 0, 200))) << "BYLAYER on its own layer";
    EXPECT_TRUE(near(img, 30, 40.25, qrgbOf(doc.palette().rgb(1))));
}

TEST_F(RenderTest, FrozenLayersAndHighLight2AreNotDrawn)
{
    // Entities on a frozen layer and those with highlight 2 are expected to leave no pixel at all,
    // outline included.
    doc.layers().add(QStringLiteral("Hidden"))->setFrozen(true);
    auto frozen = addFilledRect(doc, {10, 10}, 20, 20, Color::rgb(255, 0, 0));
    frozen->setLayerName(QStringLiteral("Hidden"));
    auto hidden = addFilledRect(doc, {60, 60}, 20, 20, Color::rgb(0, 0, 255));
    hidden->setHighLight(2);
    auto shown = addFilledRect(doc, {60, 10}, 20, 20, Color::rgb(0, 255, 0));
    const QImage &img = shot();
    // Each box is widened by 2 pixels so a stray outline pixel also fails the check.
    EXPECT_EQ(countNot(img, QRect(px(10, 30), px(30, 10)).adjusted(-2, -2, 2, 2), rgb(255, 255, 255)), 0);
    EXPECT_EQ(countNot(img, QRect(px(60, 80), px(80, 60)).adjusted(-2, -2, 2, 2), rgb(255, 255, 255)), 0);
    EXPECT_EQ(at(img, 70, 20), rgb(0, 255, 0));

    // Frozen content inside a block stays hidden too.
    Block *b = doc.blocks().add(QStringLiteral("B"));
    auto inner = std::make_shared<RectEnt>();
    inner->setWidth(10);
    inner->setHeight(10);
    inner->setFillMode(1);
    inner->setFillColor(Color::rgb(255, 0, 0));
    // Inside the block the rectangle on the frozen layer must stay hidden, while the line beside
    // it draws.
    inner->setLayerName(QStringLiteral("Hidden"));
    b->add(inner);
    auto keep = std::make_shared<LineEnt>();
    keep->setEndPoint({10, 10});
    b->add(keep);
    auto ins = make<InsertEnt>(doc, EntityKind::Insert);
    ins->setBlockName(QStringLiteral("B"));
    ins->setInsertionPoint({35, 60});
    doc.add(ins);
    const QImage &img2 = shot();
    EXPECT_EQ(countColor(img2, QRect(px(35, 70), px(45, 60)), rgb(255, 0, 0)), 0);
}

TEST_F(RenderTest, HatchDrawsPatternLinesOverTheGround)
{
    auto r = addRect(doc, {20, 20}, 60, 60, Color::rgb(0, 0, 0));
    r->setFillMode(12);
    r->setHatchBlock(QStringLiteral("ANSI31"));
    r->setHatchScale(1.0);
    r->setFillColor(Color::rgb(255, 0, 0));
    // Pattern lines in the fill colour go over a ground in the background fill colour: inside the
    // shape every pixel is red or green, with green the larger share.
    r->setFillBkColor(Color::rgb(0, 255, 0));
    const QImage &img = shot();
    const QRect inside = QRect(px(25, 75), px(75, 25));
    const int red = countColor(img, inside, rgb(255, 0, 0));
    const int green = countColor(img, inside, rgb(0, 255, 0));
    EXPECT_GT(red, 300);
    EXPECT_GT(green, red);
    EXPECT_EQ(red + green, inside.width() * inside.height());
    // Outside the shape the pattern stops.
    EXPECT_EQ(countColor(img, QRect(px(0, 100), px(15, 0)), rgb(255, 0, 0)), 0);

    // "Solid" and "" fill solid with the fill colour.
    r->setHatchBlock(QStringLiteral("Solid"));
    EXPECT_EQ(countColor(shot(), inside, rgb(255, 0, 0)), inside.width() * inside.height());
}

TEST_F(RenderTest, DimensionShowsLinesArrowsAndText)
{
    DimStyle *st = doc.dimStyles().find(QStringLiteral("Standard"));
    // Text height 8 and arrows of 4 units make the text large enough to leave ink in the box
    // checked below.
    st->setTextHeight(8);
    st->setArrowSize(4);
    auto dim = make<DimensionEnt>(doc, EntityKind::Dimension);
    dim->setDimType(1);
    dim->setDefPoint1({20, 20});
    dim->setDefPoint2({80, 20});
    dim->setLinePosition({50, 40});
    dim->setDimText(QStringLiteral("888"));
    dim->setPenColor(Color::rgb(200, 0, 0));
    doc.add(dim);
    const QImage &img = shot();
    // Extension lines rise from the measured points, the dimension line runs at y = 40.
    EXPECT_TRUE(near(img, 20, 30, rgb(200, 0, 0)));
    EXPECT_TRUE(near(img, 80, 30, rgb(200, 0, 0)));
    EXPECT_TRUE(near(img, 35, 40, rgb(200, 0, 0)));
    // The text stands above the line's middle: ink in its box.
    const int ink = countColor(img, QRect(px(40, 52), px(60, 41)), rgb(200, 0, 0));
    EXPECT_GT(ink, 40);
}

TEST_F(RenderTest, TextUsesTheFontAndItsColour)
{
    auto t = addText(doc, {10, 40}, QStringLiteral("HHHH"), 10, Color::rgb(0, 0, 180));
    t->setVerJustify(8);
    const QImage &img = shot();
    // box[0] and box[2] are taken as opposite corners; the pixel rectangle between them holds the
    // blue ink, and nothing blue may show from 2 units right of it.
    const std::vector<Pt> box = t->boxCorners();
    const QRect r(px(box[0].x, box[2].y), px(box[2].x, box[0].y));
    EXPECT_GT(countColor(img, r, rgb(0, 0, 180)), 200);
    EXPECT_EQ(countColor(img, QRect(px(box[2].x + 2, 100), px(100, 0)), rgb(0, 0, 180)), 0);
    // Real metrics: "Arial" is drawn with its metric twin, wider for wider strings.
    EXPECT_EQ(resolveFontFamily(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(resolveFontFamily(QStringLiteral("Microsoft Sans Serif")), QStringLiteral("Liberation Sans"));
    const TextExtent w = textMetrics().measure(QStringLiteral("Arial"), 0, QStringLiteral("W"));
    const TextExtent i = textMetrics().measure(QStringLiteral("Arial"), 0, QStringLiteral("i"));
    // A "W" wider than three "i" shows proportional metrics from the real font, not fixed widths.
    EXPECT_GT(w.width, 3 * i.width);
    EXPECT_NEAR(w.ascent, 0.905, 0.01);
    EXPECT_NEAR(w.descent, 0.212, 0.01);
}

TEST_F(RenderTest, PictureShowsItsPixels)
{
    doc.images().add(QStringLiteral("tiny.png"), tinyPng());
    auto im = make<ImageEnt>(doc, EntityKind::Image);
    im->setInsertionPoint({30, 30});
    im->setWidth(40);
    im->setHeight(40);
    im->setImageFileName(QStringLiteral("tiny.png"));
    doc.add(im);
    const QImage &img = shot();
    // Near the corners the scaled picture shows its pixels unblended.
    EXPECT_EQ(at(img, 32, 68), rgb(255, 0, 0));     // top-left
    EXPECT_EQ(at(img, 68, 68), rgb(0, 255, 0));     // top-right
    EXPECT_EQ(at(img, 32, 32), rgb(0, 0, 255));     // bottom-left
    EXPECT_EQ(at(img, 68, 32), rgb(255, 255, 255)); // bottom-right
    EXPECT_EQ(at(img, 25, 50), rgb(255, 255, 255)); // beside it: the ground
}

TEST_F(RenderTest, LineTypesDashAndVanish)
{
    // 100 pixels per drawing inch.
    ctl.view().setViewSize(2.0);
    ctl.view().setCenter({1.0, 0});
    auto named = addLine(doc, {0, 0.0025}, {2, 0.0025}, Color::rgb(0, 0, 0));
    named->setPenStyle(102); // "Dashed": 36 and 18 points, 0.5 and 0.25 inch
    auto screen = addLine(doc, {0, 0.5025}, {2, 0.5025}, Color::rgb(0, 0, 0));
    screen->setPenStyle(1); // screen dashes of 6 and 4 pixels
    auto solid = addLine(doc, {0, -0.4975}, {2, -0.4975}, Color::rgb(0, 0, 0));
    auto none = addFilledRect(doc, {0.2, -0.9}, 1.6, 0.3, Color::rgb(0, 200, 0));
    none->setPenStyle(5);
    none->setPenColor(Color::rgb(255, 0, 0));
    const QImage &img = shot();
    // Counts black pixels along the line's pixel row, and the runs of them, a run starting
    // wherever black follows a non-black pixel.
    auto scan = [&](double y, int *runs) {
        const int row = int(ctl.toPixel({0, y}).y());
        int ink = 0;
        bool prev = false;
        *runs = 0;
        for (int x = 0; x < 200; ++x) {
            const bool on = (img.pixel(x, row) & 0xFFFFFF) == 0;
            ink += on;
            *runs += on && !prev;
            prev = on;
        }
        return ink;
    };
    int runs = 0;
    const int namedInk = scan(0.0025, &runs);
    // At 100 pixels per unit the 0.5 and 0.25 dashes are 50 and 25 pixels; a 75-pixel period gives
    // 3 or 4 dashes across 200 pixels.
    EXPECT_GE(runs, 3);
    EXPECT_LE(runs, 4);
    EXPECT_NEAR(namedInk, 150, 4) << "50 on, 25 off over 200 pixels";
    const int screenInk = scan(0.5025, &runs);
    // Screen dashes of 6 and 4 pixels repeat every 10, about 20 runs and 120 inked pixels.
    EXPECT_GE(runs, 18);
    EXPECT_NEAR(screenInk, 120, 10);
    EXPECT_EQ(scan(-0.4975, &runs), 200);
    EXPECT_EQ(countColor(img, img.rect(), rgb(255, 0, 0)), 0) << "line type 5 has no outline";
    // The rectangle, 1.6 by 0.3 units or 160 by 30 pixels, is still filled.
    EXPECT_GT(countColor(img, img.rect(), rgb(0, 200, 0)), 1000);
    Q_UNUSED(solid)
}

TEST_F(RenderTest, SelectionLookAndGrips)
{
    auto r = addRect(doc, {20, 20}, 60, 60, Color::rgb(0, 0, 0));
    RenderOptions &opt = ctl.surface().options();
    // Nothing is highlighted yet, so no pixel may carry the highlight colour.
    EXPECT_EQ(countColor(shot(), QRect(0, 0, 200, 200), opt.highlightColor), 0);
    r->setHighLight(1);
    EXPECT_GT(countColor(shot(), QRect(0, 0, 200, 200), opt.highlightColor), 50);
    r->setHighLight(0);
    r->setShowGrips(true);
    const QImage &img = shot();
    // Grips sit on the corners (20, 20) and (80, 80) in the grip colour, compared without alpha.
    EXPECT_EQ(at(img, 20, 20), opt.gripColor & 0xFFFFFF);
    EXPECT_EQ(at(img, 80, 80), opt.gripColor & 0xFFFFFF);
    r->setShowGrips(false);
    // Highlighting through the selection set's group flag is expected to show as the entity's own
    // highlight did.
    SelectionSet *set = doc.sets().open(QStringLiteral("0"));
    set->add(r);
    set->setGroupHighlight(true);
    EXPECT_GT(countColor(shot(), QRect(0, 0, 200, 200), opt.highlightColor), 50);
}

TEST_F(RenderTest, SmallInsertsDrawAsTheirBox)
{
    Block *b = doc.blocks().add(QStringLiteral("DOT"));
    auto c = std::make_shared<CircleEnt>();
    // Radius 0.4 is 1.6 pixels across, small enough for the insert to be drawn as its box, which
    // insertBoxes counts.
    c->setRadius(0.4);
    b->add(c);
    auto ins = make<InsertEnt>(doc, EntityKind::Insert);
    ins->setBlockName(QStringLiteral("DOT"));
    ins->setInsertionPoint({50, 50});
    ins->setPenColor(Color::rgb(0, 0, 255));
    doc.add(ins);
    const QImage &img = shot();
    EXPECT_GT(countColor(img, QRect(px(48, 52), px(52, 48)), rgb(0, 0, 255)), 0);
    EXPECT_EQ(ctl.renderer().lastStats().insertBoxes, 1);
    // Large enough, the block itself is drawn.
    ins->setXScale(20);
    ins->setYScale(20);
    const QImage &big = shot();
    EXPECT_TRUE(near(big, 58, 50, rgb(0, 0, 255)));
    EXPECT_EQ(ctl.renderer().lastStats().insertBoxes, 0);
}

TEST_F(RenderTest, RenderRegionAndExtentsToBitmaps)
{
    addFilledRect(doc, {0, 0}, 10, 5, Color::rgb(255, 0, 0));
    const bool wasModified = doc.modified();
    // The 10 by 5 region is fitted into 400 x 400 at 40 pixels per unit, a 400 x 200 band from row
    // 100 to 300, so row 50 stays white.
    const QImage img = ctl.renderRegion({0, 0}, {10, 5}, QSize(400, 400));
    ASSERT_EQ(img.size(), QSize(400, 400));
    // Fitted and centred: 40 pixels per unit, the region 400 x 200 in the middle.
    EXPECT_EQ(img.pixel(200, 200) & 0xFFFFFF, rgb(255, 0, 0));
    EXPECT_EQ(img.pixel(200, 50) & 0xFFFFFF, rgb(255, 255, 255));
    // The drawing's extents are the one rectangle, so it fills the bitmap and its centre is red.
    const QImage ext = ctl.renderExtents(QSize(2000, 1000), false);
    EXPECT_EQ(ext.size(), QSize(2000, 1000));
    EXPECT_EQ(ext.pixel(1000, 500) & 0xFFFFFF, rgb(255, 0, 0));
    // Rendering to bitmaps leaves the modified flag as it was.
    EXPECT_EQ(doc.modified(), wasModified);
}

TEST_F(RenderTest, DamagedGeometryIsLeftOutAndTheRestDrawn)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // NaN and infinite coordinates in a line, a rectangle, a text and polyline vertices must be
    // skipped while the other entities still draw.
    addLine(doc, {nan, 10}, {90, 10});
    addFilledRect(doc, {inf, 0}, 10, 10, Color::rgb(255, 0, 0));
    auto t = addText(doc, {10, nan}, QStringLiteral("x"), 5);
    auto p = make<PolylineEnt>(doc, EntityKind::Polyline);
    p->setVertices({{0, 0, nan}, {10, 10, 0}, {nan, 5, 0}});
    doc.add(p);
    addFilledRect(doc, {40, 40}, 20, 20, Color::rgb(0, 0, 255));
    // Zoomed far in: coordinates far beyond what the rasteriser holds are clipped first.
    addLine(doc, {-1e7, 50.25}, {1e7, 50.25}, Color::rgb(0, 128, 0));
    const QImage &img = shot();
    EXPECT_EQ(at(img, 50, 45), rgb(0, 0, 255));
    // View size 0.001 at centre (50, 50) lies inside the blue square, so the deep view still shows
    // blue.
    ctl.view().setViewSize(0.001);
    const QImage &deep = shot();
    EXPECT_GT(countColor(deep, deep.rect(), rgb(0, 0, 255)), 0);
    // Centred at x 1e6, the line's ends lie far outside the pixel range, yet it must still cover
    // more than 150 of the 200 pixels.
    ctl.view().setCenter({1e6, 50.25});
    EXPECT_GT(countColor(shot(), QRect(0, 0, 200, 200), rgb(0, 128, 0)), 150);
}

TEST_F(RenderTest, ChangedBlockContentShowsAtTheNextRedraw)
{
    Block *b = doc.blocks().add(QStringLiteral("SYM"));
    auto c = std::make_shared<CircleEnt>();
    c->setRadius(4);
    c->setFillMode(1);
    c->setFillColor(Color::rgb(255, 0, 0));
    b->add(c);
    // Small enough to come from the cached picture of the block.
    auto ins = make<InsertEnt>(doc, EntityKind::Insert);
    ins->setBlockName(QStringLiteral("SYM"));
    ins->setInsertionPoint({50, 50});
    doc.add(ins);
    // One sprite is counted: the insert was drawn from the block's picture.
    EXPECT_EQ(at(shot(), 50, 50), rgb(255, 0, 0));
    EXPECT_EQ(ctl.renderer().lastStats().sprites, 1);
    // Each change to the block's content must reach that picture at the next redraw.
    c->setFillColor(Color::rgb(0, 0, 255));
    EXPECT_EQ(at(shot(), 50, 50), rgb(0, 0, 255));
    // With radius 1 the circle ends before (52.5, 50), which shows the white ground.
    c->setRadius(1);
    EXPECT_EQ(at(shot(), 52.5, 50), rgb(255, 255, 255));
    // Switched to a hatch pattern with a green ground, the picture must show green.
    c->setFillMode(12);
    c->setHatchBlock(QStringLiteral("ANSI31"));
    c->setRadius(4);
    c->setFillBkColor(Color::rgb(0, 255, 0));
    EXPECT_GT(countColor(shot(), QRect(px(46, 54), px(54, 46)), rgb(0, 255, 0)), 10);
}

// A selected object too small to show its shape shows its look the way the drawing shows the
// object: an insert under the box size as its box, a line under a pixel as a dot.
TEST_F(RenderTest, SmallSelectedObjectsShowTheirLookAsDrawn)
{
    const RenderOptions &opt = ctl.surface().options();
    Block *b = doc.blocks().add(QStringLiteral("DOTS"));
    for (int i = 0; i < 4; ++i) {
        auto c = std::make_shared<CircleEnt>();
        // Four circles of radius 0.3 from x 0 to 0.3 span -0.3 to 0.6, a box centred at x 0.15,
        // hence the check at 30.15.
        c->setCenterPoint({0.1 * i, 0});
        c->setRadius(0.3);
        b->add(c);
    }
    auto ins = make<InsertEnt>(doc, EntityKind::Insert);
    ins->setBlockName(QStringLiteral("DOTS"));
    ins->setInsertionPoint({30, 50});
    doc.add(ins);
    // 0.2 by 0.1 units is 0.4 by 0.2 pixels, under a pixel, so the line shows as one dot: exactly
    // one highlight pixel in the box from 60 to 80.
    auto tiny = addLine(doc, {70, 50}, {70.2, 50.1}, Color::rgb(0, 0, 0));
    ins->setHighLight(1);
    tiny->setHighLight(1);
    const QImage &img = shot();
    EXPECT_TRUE(near(img, 30.15, 50, opt.highlightColor, 3)) << "the insert's box";
    EXPECT_TRUE(near(img, 70.1, 50.05, opt.highlightColor)) << "the line's dot";
    EXPECT_EQ(countColor(img, QRect(px(60, 60), px(80, 40)), opt.highlightColor), 1);
    // Large enough, the insert's look is its content again: the circles' outlines, dashed.
    ins->setXScale(20);
    ins->setYScale(20);
    const QImage &big = shot();
    EXPECT_GT(countColor(big, QRect(px(20, 60), px(40, 40)), opt.highlightColor), 20);
}

// A text measured for its box is as wide as its layout drawn: in plain, bold and italic
// fonts, with separators, accents, other scripts, characters outside the font and beyond
// the surrogates.
TEST_F(RenderTest, MeasuredTextIsAsWideAsItsLayout)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("Room 12 note 3"),
        QStringLiteral("1") + QChar(1) + QStringLiteral("Wire") + QChar(127) + QChar(255) + QStringLiteral("x"),
        QStringLiteral("Façade Öl ñ €"),
        QStringLiteral("Ωμέγα кирилл"),
        QString(QChar(0x4E2D)) + QChar(0x6587), // not in the font
        QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b"),
    };
    for (const char *font : {"Arial", "Times New Roman", "Courier New"}) {
        for (int flags : {0, 2, 4, 6}) {
            for (const QString &text : texts) {
                // Clearing the engine first keeps the measurement from being served by a layout
                // left from an earlier pass.
                TextEngine::instance().clear();
                const TextExtent measured = textMetrics().measure(QString::fromLatin1(font), flags, text);
                const auto lay = TextEngine::instance().layout(QString::fromLatin1(font), flags, text);
                // Compared exactly: the measured width must equal the layout's advance, and ascent
                // and descent likewise.
                EXPECT_EQ(measured.width, lay->advance) << font << " " << flags << " " << text.toStdString();
                EXPECT_EQ(measured.ascent, lay->ascent);
                EXPECT_EQ(measured.descent, lay->descent);
            }
        }
    }
}
