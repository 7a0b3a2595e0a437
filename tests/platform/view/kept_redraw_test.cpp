// A full redraw of an unchanged view replays what the last one drew; every change, reported
// or not, must still show. Each redraw of the control is compared pixel by pixel with a
// renderer that has never drawn before.
#include "view_fixtures.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

using namespace vd;
using namespace viewtest;

namespace {

// Builds a drawing mixing a hatched rectangle on a coloured layer, a dashed line, a filled
// rectangle, a circle, text, a dimension, two inserts of one block and a picture; each change case
// below alters one of these.
class KeptRedrawTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        standardView(ctl);
        doc.layers().add(QStringLiteral("Walls"))->setColor(Color::rgb(0, 128, 0));
        // The wall takes its colour from the Walls layer, so the "layer colour" case must show in
        // it.
        wall = addRect(doc, {5, 5}, 40, 10, Color::byLayer());
        wall->setLayerName(QStringLiteral("Walls"));
        wall->setFillMode(12);
        wall->setHatchBlock(QStringLiteral("ANSI31"));
        wall->setFillColor(Color::rgb(200, 0, 0));
        line = addLine(doc, {10, 90.25}, {90, 90.25}, Color::rgb(0, 0, 200));
        // Pen style 102 is the named dashed line type the render tests also draw.
        line->setPenStyle(102);
        // Colour index 30 ties this fill to palette entry 30, which the "palette entry" case
        // rewrites.
        fill = addFilledRect(doc, {60, 5}, 30, 20, Color::index(30));
        auto circle = make<CircleEnt>(doc, EntityKind::Circle);
        circle->setCenterPoint({75, 45});
        circle->setRadius(8);
        doc.add(circle);
        text = addText(doc, {10, 70}, QStringLiteral("Kitchen"), 6, Color::index(5));
        auto dim = make<DimensionEnt>(doc, EntityKind::Dimension);
        dim->setDefPoint1({10, 30});
        dim->setDefPoint2({50, 30});
        dim->setLinePosition({10, 25});
        doc.add(dim);

        symbol = doc.blocks().add(QStringLiteral("SYM"));
        auto part = std::make_shared<CircleEnt>();
        part->setRadius(3);
        part->setFillMode(1);
        // The part's fill is BYBLOCK, so its colour comes from each insert, and the "block
        // content" case changing it must reach both.
        part->setFillColor(Color::byBlock());
        symbol->add(part);
        auto label = std::make_shared<LineEnt>();
        label->setStartPoint({-3, -3});
        label->setEndPoint({3, 3});
        symbol->add(label);
        // One large insert (drawn from its block), one small (from a picture of it).
        big = make<InsertEnt>(doc, EntityKind::Insert);
        big->setBlockName(QStringLiteral("SYM"));
        big->setInsertionPoint({30, 50});
        big->setXScale(5);
        big->setYScale(5);
        big->setPenColor(Color::rgb(150, 0, 150));
        doc.add(big);
        small = make<InsertEnt>(doc, EntityKind::Insert);
        small->setBlockName(QStringLiteral("SYM"));
        small->setInsertionPoint({55, 75});
        small->setPenColor(Color::rgb(0, 150, 150));
        doc.add(small);

        // The picture's pixels come from the document's image table under the file name the
        // picture entity names.
        doc.images().add(QStringLiteral("tiny.png"), tinyPng());
        auto pic = make<ImageEnt>(doc, EntityKind::Image);
        pic->setInsertionPoint({85, 60});
        pic->setWidth(10);
        pic->setHeight(10);
        pic->setImageFileName(QStringLiteral("tiny.png"));
        doc.add(pic);
    }

    QImage shot()
    {
        ctl.redraw();
        // copy makes a deep copy, so a stored shot keeps no data shared with the surface's image
        // that later redraws paint into.
        return ctl.surface().screenImage().copy();
    }
    // The same view drawn by a renderer without any kept state.
    QImage fresh()
    {
        // Same size as the surface and filled with palette entry 0 as the background.
        QImage img(ctl.surface().size(), QImage::Format_RGB32);
        img.fill(QColor::fromRgb(qrgbOf(doc.palette().rgb(0))));
        // A new Renderer on the same document has no kept state; it draws with the control's
        // mapping and options, so a difference from shot comes from what the control's renderer
        // kept.
        Renderer r(doc);
        QPainter p(&img);
        r.render(p, ctl.view().mapping(), img.rect(), ctl.surface().options());
        return img;
    }

    DrawingControl ctl;
    Document &doc = ctl.doc();
    std::shared_ptr<RectEnt> wall, fill;
    std::shared_ptr<LineEnt> line;
    std::shared_ptr<TextEnt> text;
    std::shared_ptr<InsertEnt> big, small;
    Block *symbol = nullptr;
};

} // namespace

TEST_F(KeptRedrawTest, EveryChangeShowsAtTheNextRedraw)
{
    // The cases run in order and build on each other: "block removed" removes the block the case
    // before it added, "hidden" follows "selected" on the same fill, and every change stays for
    // the next case.
    const struct
    {
        const char *what;
        std::function<void(KeptRedrawTest &)> change;
    } cases[] = {
        {"pen colour", [](KeptRedrawTest &t) { t.line->setPenColor(Color::rgb(250, 120, 0)); }},
        {"moved", [](KeptRedrawTest &t) { t.fill->move({0, 0}, {-20, 30}); }},
        {"text", [](KeptRedrawTest &t) { t.text->setTextString(QStringLiteral("Hall")); }},
        {"layer colour", [](KeptRedrawTest &t) { t.doc.layers().find(QStringLiteral("Walls"))->setColor(Color::rgb(0, 0, 0)); }},
        {"palette entry", [](KeptRedrawTest &t) { t.doc.palette().setRgb(30, 10, 200, 10); }},
        {"block content", [](KeptRedrawTest &t) { t.symbol->entities().front()->setFillColor(Color::rgb(255, 200, 0)); }},
        {"block base point", [](KeptRedrawTest &t) { t.symbol->setBasePoint({2, 2}); }},
        {"insert's block", [](KeptRedrawTest &t) {
             Block *other = t.doc.blocks().add(QStringLiteral("OTHER"));
             auto box = std::make_shared<RectEnt>();
             box->setInsertionPoint({-4, -4});
             box->setWidth(8);
             box->setHeight(8);
             other->add(box);
             t.big->setBlockName(QStringLiteral("OTHER"));
         }},
        // Removing a block tells the views nothing: the insert must not reach it again.
        {"block removed", [](KeptRedrawTest &t) { t.doc.blocks().remove(QStringLiteral("OTHER")); }},
        {"selected", [](KeptRedrawTest &t) { t.fill->setHighLight(1); }},
        {"hidden", [](KeptRedrawTest &t) { t.fill->setHighLight(2); }},
        {"frozen layer", [](KeptRedrawTest &t) { t.doc.layers().find(QStringLiteral("Walls"))->setFrozen(true); }},
        {"erased", [](KeptRedrawTest &t) { t.doc.erase(t.line); }},
        {"added", [](KeptRedrawTest &t) { addLine(t.doc, {5, 95}, {95, 55}, Color::rgb(255, 0, 0)); }},
        {"level of detail", [](KeptRedrawTest &t) { t.ctl.surface().options().insertBoxPixels = 20; }},
        {"zoom", [](KeptRedrawTest &t) { t.ctl.zoom(QStringLiteral("s"), 1.25); }},
    };
    QImage before = shot();
    // The kept path must match a fresh renderer before any change, or the comparisons below would
    // not isolate each change.
    ASSERT_EQ(before, fresh());
    for (const auto &c : cases) {
        // An unchanged redraw must replay exactly the previous picture.
        EXPECT_EQ(shot(), before) << c.what << ": an unchanged redraw";
        c.change(*this);
        const QImage after = shot();
        // Each change must alter the picture and match a renderer that never drew before; before
        // then moves on, so changes accumulate.
        EXPECT_NE(after, before) << c.what << ": the change shows";
        EXPECT_EQ(after, fresh()) << c.what;
        before = after;
    }
}

TEST_F(KeptRedrawTest, ARepeatedRedrawCountsTheSame)
{
    // The first shot fills the kept state and the second replays it; both must report the same
    // counts.
    shot();
    const Renderer::Stats first = ctl.renderer().lastStats();
    shot();
    const Renderer::Stats again = ctl.renderer().lastStats();
    EXPECT_EQ(again.entities, first.entities);
    EXPECT_EQ(again.sprites, first.sprites);
    EXPECT_EQ(again.inserts, first.inserts);
    // One sprite and one insert match the two inserts of SetUp: the small one drawn from its
    // picture, the big one from its block.
    EXPECT_EQ(first.sprites, 1);
    EXPECT_EQ(first.inserts, 1);
}

TEST_F(KeptRedrawTest, DeletingAndUndoingAtOneViewKeepsTheListBounded)
{
    std::vector<EntityPtr> lines;
    for (int i = 0; i < 3000; ++i)
        lines.push_back(addLine(doc, {5, 5 + i * 0.03}, {95, 6 + i * 0.03}, Color::index(1 + i % 200)));
    shot();
    const qint64 once = ctl.renderer().lastStats().keptOps;
    // The list must hold this many ops for the bound of twice this size below to test anything.
    ASSERT_GT(once, 6000);
    // A delete of everything and its undo, again and again, at the same view.
    for (int round = 0; round < 3; ++round) {
        // Erasing everything and adding the same entities back, at an unchanged view, must not
        // grow the kept list round after round.
        for (const EntityPtr &e : lines)
            doc.erase(e);
        shot();
        for (const EntityPtr &e : lines)
            doc.add(e);
        shot();
    }
    // After three rounds the list stays within twice one draw's size, and the picture still equals
    // a fresh one.
    EXPECT_LE(ctl.renderer().lastStats().keptOps, 2 * once);
    EXPECT_EQ(shot(), fresh());
}

// A redraw at a new scale draws afresh from what the renderer keeps per entity in draw
// order (outline points, layers, boxes, insert placements): it must follow every change,
// across scale octaves and after the kept points are packed together again.
TEST_F(KeptRedrawTest, RedrawsAtNewScalesFollowEveryChange)
{
    doc.layers().add(QStringLiteral("Rings"))->setColor(Color::rgb(0, 0, 255));
    std::vector<std::shared_ptr<CircleEnt>> rings;
    for (int i = 0; i < 4000; ++i) {
        auto c = make<CircleEnt>(doc, EntityKind::Circle);
        // 80 rings a row, 1.1 apart from x 5, rows 0.6 apart from y 30: 50 rows of overlapping
        // circles of radius 3.
        c->setCenterPoint({5 + (i % 80) * 1.1, 30 + (i / 80) * 0.6});
        c->setRadius(3);
        c->setLayerName(QStringLiteral("Rings"));
        doc.add(c);
        rings.push_back(c);
    }
    // Under a pixel: drawn as a dot where its box is.
    auto speck = make<CircleEnt>(doc, EntityKind::Circle);
    speck->setCenterPoint({20, 20});
    // Radius 0.1 is 0.4 pixels across at 2 pixels per unit.
    speck->setRadius(0.1);
    speck->setPenColor(Color::rgb(255, 0, 0));
    doc.add(speck);
    doc.layers().add(QStringLiteral("Other"))->setColor(Color::rgb(0, 160, 0));
    auto wire = make<PolylineEnt>(doc, EntityKind::Polyline);
    wire->setVertices({{5, 95, 0.4}, {50, 98, -0.3}, {95, 95, 0}});
    doc.add(wire);
    // Each step changes the drawing and then zooms: 1.001 and its inverse move the scale slightly,
    // 3 and 1/3 jump an octave; every result must differ from the last and match a fresh render.
    const struct
    {
        const char *what;
        std::function<void(KeptRedrawTest &)> change;
        double zoom;
    } steps[] = {
        {"rings moved", [&](KeptRedrawTest &) { for (auto &c : rings) c->move({0, 0}, {0.5, -0.5}); }, 1 / 1.001},
        {"another octave", [](KeptRedrawTest &) {}, 1 / 3.0},
        {"wall reshaped", [](KeptRedrawTest &t) { t.wall->setWidth(20); }, 1.001},
        {"wire bent", [&](KeptRedrawTest &) { wire->setVertices({{5, 90, -0.6}, {95, 99, 0}}); }, 1 / 1.001},
        {"layer made again", [](KeptRedrawTest &t) {
             // Removed and made again under the same name with another colour, the layer must give
             // the rings its new colour.
             t.doc.layers().remove(QStringLiteral("Rings"));
             t.doc.layers().add(QStringLiteral("Rings"))->setColor(Color::rgb(255, 0, 0));
         }, 1.001},
        {"speck moved", [&](KeptRedrawTest &) { speck->move({0, 0}, {10, 0}); }, 1.001},
        {"ring to another layer", [&](KeptRedrawTest &) { rings.back()->setLayerName(QStringLiteral("Other")); }, 1 / 1.001},
        {"rings erased", [&](KeptRedrawTest &t) { for (size_t i = 0; i < rings.size(); i += 2) t.doc.erase(rings[i]); }, 3.0},
        {"insert moved", [](KeptRedrawTest &t) { t.small->move({0, 0}, {-30, -10}); }, 1 / 1.001},
    };
    QImage before = shot();
    ASSERT_EQ(before, fresh());
    for (const auto &s : steps) {
        s.change(*this);
        // The zoom after each change makes this a redraw at a new scale, drawn from the per-entity
        // kept state.
        ctl.zoom(QStringLiteral("s"), s.zoom);
        const QImage after = shot();
        EXPECT_NE(after, before) << s.what;
        EXPECT_EQ(after, fresh()) << s.what;
        before = after;
    }
}
