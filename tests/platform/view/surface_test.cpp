// The preview surface: exclusive-or figures, snapshots, redraws and resizes.
#include "view_fixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <functional>

using namespace vd;
using namespace viewtest;

namespace {

// A busy base: a hatched wall, a text and a picture under the previews.
void busyDocument(Document &doc)
{
    // The wall uses fill mode 12 with a named hatch block, the same combination the hatched
    // rectangle figure uses, so the base has a patterned area as well as text and a picture.
    auto wall = addRect(doc, {10, 10}, 80, 15, Color::index(7));
    wall->setFillMode(12);
    wall->setHatchBlock(QStringLiteral("ANSI37"));
    wall->setFillColor(Color::index(250));
    addText(doc, {12, 60}, QStringLiteral("Kitchen"), 6, Color::index(5));
    // The picture bytes are registered under "p.png" before any image entity names that file; the
    // "picture" figure also refers to "p.png" and depends on this registration from SetUp.
    doc.images().add(QStringLiteral("p.png"), tinyPng());
    auto im = make<ImageEnt>(doc, EntityKind::Image);
    im->setInsertionPoint({60, 60});
    im->setWidth(30);
    im->setHeight(30);
    im->setImageFileName(QStringLiteral("p.png"));
    doc.add(im);
}

// A named factory for a preview figure: make returns an entity without adding it to the document,
// so drawing it touches only the surface.
struct Figure
{
    const char *name;
    std::function<EntityPtr(Document &)> make;
};

// Each call builds a fresh list, and the tests index it by position: 0 is the line, 2 the hatched
// rectangle, 4 the text.
std::vector<Figure> figures()
{
    return {
        {"line", [](Document &d) {
             // Built with make_shared rather than createEntity, so this figure has no link to the
             // document.
             auto l = std::make_shared<LineEnt>();
             l->setStartPoint({3, 7});
             l->setEndPoint({97, 71});
             l->setPenColor(Color::index(255));
             return EntityPtr(l);
         }},
        {"wire with bulges", [](Document &d) {
             auto p = std::static_pointer_cast<PolylineEnt>(createEntity(EntityKind::Polyline, &d));
             // Each vertex carries a third value; the first two segments get values of opposite
             // sign and the last vertex gets 0.
             p->setVertices({{5, 5, 0.4}, {50, 40, -0.7}, {95, 20, 0}});
             p->setPenColor(Color::index(255));
             p->setPenWidth(1.5);
             return EntityPtr(p);
         }},
        {"hatched rectangle", [](Document &d) {
             auto r = std::static_pointer_cast<RectEnt>(createEntity(EntityKind::Rect, &d));
             r->setInsertionPoint({15, 15});
             r->setWidth(50);
             r->setHeight(40);
             // The rectangle is rotated, has a non-default pen style and has a background fill
             // colour, so one XOR pass covers the outline, the hatch and the background together.
             r->setRotation(0.3);
             r->setFillMode(12);
             r->setHatchBlock(QStringLiteral("BRICK"));
             r->setHatchScale(0.2);
             r->setFillColor(Color::index(120));
             r->setFillBkColor(Color::index(130));
             r->setPenColor(Color::index(2));
             r->setPenStyle(2);
             return EntityPtr(r);
         }},
        {"ellipse arc", [](Document &d) {
             auto e = std::static_pointer_cast<EllipseEnt>(createEntity(EntityKind::Ellipse, &d));
             e->setCenterPoint({50, 50});
             e->setMajorLength(40);
             e->setMinorLength(15);
             e->setMajorAngle(0.5);
             e->setStartAngle(0.2);
             e->setEndAngle(4.0);
             e->setPenColor(Color::index(255));
             return EntityPtr(e);
         }},
        {"text", [](Document &d) {
             auto t = std::static_pointer_cast<TextEnt>(createEntity(EntityKind::Text, &d));
             t->setInsertionPoint({20, 40});
             t->setTextString(QStringLiteral("Preview 12'-6\""));
             t->setHeight(7);
             t->setRotation(0.2);
             t->setPenColor(Color::index(255));
             return EntityPtr(t);
         }},
        {"dimension", [](Document &d) {
             auto m = std::static_pointer_cast<DimensionEnt>(createEntity(EntityKind::Dimension, &d));
             m->setDimType(1);
             m->setDefPoint1({10, 30});
             m->setDefPoint2({90, 45});
             m->setLinePosition({50, 60});
             m->setDimText(QStringLiteral("6'-8\""));
             m->setPenColor(Color::index(255));
             return EntityPtr(m);
         }},
        {"picture", [](Document &d) {
             auto im = std::static_pointer_cast<ImageEnt>(createEntity(EntityKind::Image, &d));
             im->setInsertionPoint({25, 25});
             im->setWidth(30);
             im->setHeight(20);
             im->setRotation(0.4);
             im->setImageFileName(QStringLiteral("p.png"));
             return EntityPtr(im);
         }},
        {"insert", [](Document &d) {
             // The count check keeps the block from gaining a second circle and text when this
             // figure is made again on a document where add yields a block that already has
             // members.
             Block *b = d.blocks().add(QStringLiteral("SYM"));
             if (b->count() == 0) {
                 auto c = std::make_shared<CircleEnt>();
                 c->setRadius(5);
                 c->setFillMode(1);
                 // The circle's fill takes its colour from the insert, whose pen colour is set
                 // below.
                 c->setFillColor(Color::byBlock());
                 b->add(c);
                 auto t = std::make_shared<TextEnt>();
                 t->setTextString(QStringLiteral("S"));
                 t->setHeight(4);
                 b->add(t);
             }
             auto ins = std::static_pointer_cast<InsertEnt>(createEntity(EntityKind::Insert, &d));
             ins->setBlockName(QStringLiteral("SYM"));
             ins->setInsertionPoint({40, 45});
             ins->setRotation(0.7);
             ins->setPenColor(Color::index(255));
             return EntityPtr(ins);
         }},
    };
}

class SurfaceTest : public ::testing::Test
{
protected:
    // The order matters: the view is set first, then the base is drawn, and the modified flag is
    // cleared last so each test can check that only viewing and previewing left it false.
    void SetUp() override
    {
        standardView(ctl);
        busyDocument(ctl.doc());
        ctl.doc().setModified(false);
    }
    // Each test gets a new control, so views, snapshots and previews never carry over between
    // tests.
    DrawingControl ctl;
};

} // namespace

// For every figure, two XOR draws must give back the exact image from before, must change
// something in between, and must leave the document unmodified.
TEST_F(SurfaceTest, ExclusiveOrTwiceRestoresEveryPixel)
{
    RenderSurface &s = ctl.surface();
    for (const Figure &f : figures()) {
        const EntityPtr e = f.make(ctl.doc());
        // The insert figure adds a block to the document, so the flag is cleared again after each
        // make.
        ctl.doc().setModified(false);
        // A deep copy, so the reference stays fixed while the surface keeps drawing.
        const QImage before = s.screenImage().copy();
        // setRasterMode returns the previous mode; it expects kCopy here, which holds only because
        // the loop ends each pass by switching back at the check below.
        EXPECT_EQ(s.setRasterMode(RenderSurface::kXor), RenderSurface::kCopy);
        s.drawEntity(*e);
        // Guards against a vacuous pass, since a figure that drew nothing would also restore every
        // pixel.
        EXPECT_NE(s.screenImage(), before) << f.name << " drew nothing";
        s.drawEntity(*e);
        EXPECT_EQ(s.setRasterMode(RenderSurface::kCopy), RenderSurface::kXor);
        EXPECT_TRUE(s.screenImage() == before) << f.name;
        EXPECT_FALSE(ctl.doc().modified()) << f.name;
    }
}

TEST_F(SurfaceTest, LinesWithTheSurfacePen)
{
    RenderSurface &s = ctl.surface();
    const QImage before = s.screenImage().copy();
    s.setPen(Color::index(2), 2, ctl.pixelSize());
    s.setRasterMode(RenderSurface::kXor);
    s.drawLine({10, 50.25}, {90, 50.25});
    // px(10, 52) is (40, 96) and px(90, 48) is (180, 104), so the counted band is 8 pixels tall
    // around row 99.5, where y 50.25 lands.
    EXPECT_GT(countNot(s.screenImage(), QRect(px(10, 52), px(90, 48)), rgb(255, 255, 255)), 20);
    s.drawLine({10, 50.25}, {90, 50.25});
    EXPECT_TRUE(s.screenImage() == before);
}

TEST_F(SurfaceTest, SnapshotRestoresAndRedrawWipes)
{
    RenderSurface &s = ctl.surface();
    const QImage clean = s.screenImage().copy();
    s.takeSnapshot();
    ASSERT_TRUE(s.hasSnapshot());
    // Drawn in copy mode, so a second draw could not remove it; only the snapshot can bring back
    // the clean image.
    const EntityPtr fig = figures()[2].make(ctl.doc());
    s.drawEntity(*fig); // copy mode
    ASSERT_NE(s.screenImage(), clean);
    s.restoreSnapshot();
    EXPECT_TRUE(s.screenImage() == clean);

    // A redraw regenerates from the document: every preview is gone.
    s.setRasterMode(RenderSurface::kXor);
    s.drawEntity(*fig);
    s.setRasterMode(RenderSurface::kCopy);
    s.drawEntity(*figures()[4].make(ctl.doc()));
    ASSERT_NE(s.screenImage(), clean);
    // The figures were never added to the document, so regenerating from it removes both the XOR
    // preview and the copy-mode text, and the base image matches the clean one too.
    ctl.redraw();
    EXPECT_TRUE(s.screenImage() == clean);
    EXPECT_TRUE(s.baseImage() == clean);
    // The snapshot taken earlier survived the redraw until it is released here.
    s.releaseSnapshot();
    EXPECT_FALSE(s.hasSnapshot());
    s.restoreSnapshot(); // without one: nothing happens
    EXPECT_TRUE(s.screenImage() == clean);
    EXPECT_FALSE(ctl.doc().modified());
}

TEST_F(SurfaceTest, ZoomsAndViewChangesNeverSetTheModifiedFlag)
{
    // Each zoom mode is called in turn: extents, a scale factor, a window by two corners, and an
    // absolute view size.
    ctl.zoom(QStringLiteral("e"));
    ctl.zoom(QStringLiteral("s"), 2.0);
    ctl.zoom(QStringLiteral("w"), {0, 0}, {30, 20});
    ctl.zoom(QStringLiteral("S"), 2000);
    ctl.view().setCenter({5, 5});
    ctl.setViewportSize({300, 120});
    ctl.surface().screenImage();
    ctl.renderExtents({100, 100});
    EXPECT_FALSE(ctl.doc().modified());
}

TEST_F(SurfaceTest, ResizeKeepsPreviewsAndSnapshot)
{
    RenderSurface &s = ctl.surface();
    const EntityPtr fig = figures()[0].make(ctl.doc());
    s.setRasterMode(RenderSurface::kXor);
    s.drawEntity(*fig);
    s.takeSnapshot();
    // The standard view shows 100 units on 200 pixels, 0.5 units per pixel, with (50, 50) at pixel
    // (100, 100).
    const QPointF before = ctl.toPixel({50, 50});
    ctl.setViewportSize({260, 150});
    EXPECT_DOUBLE_EQ(ctl.pixelSize(), 0.5) << "a resize keeps the pixel size";
    const QPointF after = ctl.toPixel({50, 50});
    // With the pixel size kept and the centre in the middle of the window, (50, 50) moves from
    // (100, 100) to (130, 75): +30 across and -25 down.
    EXPECT_EQ(after.x() - before.x(), 30);
    EXPECT_EQ(after.y() - before.y(), -25);
    // The preview is still on the screen and the same figure drawn again takes it away.
    const QImage shown = s.screenImage().copy();
    EXPECT_NE(shown, s.baseImage());
    // The raster mode is still kXor from before the resize, so drawing the line again erases it.
    s.drawEntity(*fig);
    EXPECT_TRUE(s.screenImage() == s.baseImage());
    // The snapshot followed: restoring it brings the preview back.
    s.restoreSnapshot();
    EXPECT_TRUE(s.screenImage() == shown);
}

TEST_F(SurfaceTest, InvalidateRendersOneAreaAgain)
{
    RenderSurface &s = ctl.surface();
    const EntityPtr preview = figures()[0].make(ctl.doc());
    s.setRasterMode(RenderSurface::kXor);
    s.drawEntity(*preview);
    s.setRasterMode(RenderSurface::kCopy);
    auto moved = addFilledRect(ctl.doc(), {70, 30}, 10, 10, Color::rgb(255, 0, 0));
    // Asking for the image here shows that adding to the document alone does not update the
    // rendered picture.
    s.screenImage();
    EXPECT_NE(at(s.screenImage(), 75, 35), rgb(255, 0, 0)) << "not shown before the area is invalidated";
    // Only the rectangle's area is rendered again, so the XOR line drawn outside it is still on
    // screen.
    ctl.invalidate(*moved);
    EXPECT_EQ(at(s.screenImage(), 75, 35), rgb(255, 0, 0));
    // The preview elsewhere stays.
    EXPECT_NE(s.screenImage(), s.baseImage());
}

TEST_F(SurfaceTest, PanByWholePixelsDrawsWhatAFreshRenderDraws)
{
    RenderSurface &s = ctl.surface();
    // Renders once so the pan has a base image to reuse.
    s.screenImage();
    // Whole-pixel moves reuse the base and render only the strips that came into view.
    ctl.view().setCenter({50 - 13 * 0.5, 50 + 7 * 0.5});
    const QImage panned = s.screenImage().copy();
    ctl.redraw();
    const QImage fresh = s.screenImage().copy();
    int differ = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            differ += panned.pixel(x, y) != fresh.pixel(x, y);
    // Four differing pixels out of 40 000 are allowed.
    EXPECT_LE(differ, 4) << "at most a stray pixel where the strips meet";
}

TEST_F(SurfaceTest, PicturesOfTheDrawingAreSavedAtomically)
{
    QTemporaryDir dir;
    Document &doc = ctl.doc();
    CurrentSettings st = doc.settings();
    st.imageHeight = 120;
    // The picture height comes from the document settings; the width is only required to be
    // positive.
    doc.setSettings(st);
    doc.setModified(false);
    const QString png = dir.filePath(QStringLiteral("plan.png"));
    ASSERT_TRUE(doc.saveAs(png)) << doc.lastFileErrorDetail().toStdString();
    const QImage saved(png);
    EXPECT_EQ(saved.height(), 120);
    EXPECT_GT(saved.width(), 0);
    // Writing a picture of the drawing leaves the modified flag as it was.
    EXPECT_FALSE(doc.modified());

    // A format we cannot write: error 18, nothing written.
    const QString gif = dir.filePath(QStringLiteral("plan.gif"));
    // Checked only where Qt has no GIF writer; elsewhere saving a GIF is not tested.
    if (!QImageWriter::supportedImageFormats().contains("gif")) {
        EXPECT_FALSE(doc.saveAs(gif));
        EXPECT_EQ(doc.lastFileError(), FileError::Unsupported);
        EXPECT_FALSE(QFile::exists(gif));
    }
    // A clipped region into a picture of a given size.
    const QString clip = dir.filePath(QStringLiteral("clip.jpg"));
    // The region is 80 by 15 units and the requested size is 320 by 60 pixels, 4 pixels per unit
    // both ways.
    ASSERT_TRUE(ctl.saveRegionImage({10, 10}, {90, 25}, QSize(320, 60), clip, 90));
    EXPECT_EQ(QImage(clip).size(), QSize(320, 60));
    // The target directory does not exist inside the temporary one, so the save must report
    // failure.
    EXPECT_FALSE(ctl.saveRegionImage({10, 10}, {90, 25}, QSize(320, 60), dir.filePath(QStringLiteral("missing/x.png"))));
}

TEST(SurfaceOpen, AnOpenedFileReplacesWhatWasDrawn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.vdf"));
    {
        // The scope ends the first document's life before the control opens the file it saved.
        Document doc;
        addFilledRect(doc, {40, 40}, 20, 20, Color::rgb(0, 0, 255));
        ASSERT_TRUE(doc.saveAs(path));
    }
    DrawingControl ctl;
    standardView(ctl);
    addFilledRect(ctl.doc(), {0, 0}, 100, 100, Color::rgb(255, 0, 0));
    EXPECT_EQ(at(ctl.surface().screenImage(), 50, 50), rgb(255, 0, 0));
    ASSERT_TRUE(ctl.doc().open(path));
    // The test redraws explicitly after open; the checks below run on the redrawn image.
    ctl.redraw();
    EXPECT_EQ(at(ctl.surface().screenImage(), 50, 50), rgb(0, 0, 255));
    // (10, 10) lies outside both the saved blue square and any leftover of the red one, so white
    // shows that nothing drawn before the open remains.
    EXPECT_EQ(at(ctl.surface().screenImage(), 10, 10), rgb(255, 255, 255));
    // Entities added and erased later show up and go at the next redraw.
    auto extra = addFilledRect(ctl.doc(), {5, 5}, 10, 10, Color::rgb(0, 200, 0));
    ctl.redraw();
    EXPECT_EQ(at(ctl.surface().screenImage(), 10, 10), rgb(0, 200, 0));
    ctl.doc().erase(extra);
    // Drops the test's own reference, so this pointer does not keep the erased entity alive.
    extra.reset();
    ctl.redraw();
    EXPECT_EQ(at(ctl.surface().screenImage(), 10, 10), rgb(255, 255, 255));
}
