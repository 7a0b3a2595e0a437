// Views: point to pixel and back, the zoom modes, grid snap, hit tests on screen.
#include "view_fixtures.h"

#include <gtest/gtest.h>

using namespace vd;
using namespace viewtest;

TEST(ViewState, PointToPixelAndBack)
{
    ViewState v;
    const struct { int w, h; Pt c; double size; } views[] = {
        {200, 200, {50, 50}, 100}, {1280, 1024, {-3.5, 7.25}, 0.2}, {333, 77, {1e5, -2e5}, 5000}, {1, 1, {0, 0}, 1e-4},
    };
    const Pt points[] = {{0, 0}, {12.345, -6.789}, {1e5 + 0.125, -2e5 - 3.5}, {-0.0001, 0.0002}};
    for (const auto &vw : views) {
        v.setPixelExtent({vw.w, vw.h});
        v.setCenter(vw.c);
        v.setViewSize(vw.size);
        EXPECT_DOUBLE_EQ(v.pixelSize(), vw.size / vw.h);
        for (const Pt &p : points) {
            const Pt back = v.toWorld(v.toPixel(p));
            EXPECT_NEAR(back.x, p.x, 1e-9 * std::max(1.0, std::fabs(p.x)));
            EXPECT_NEAR(back.y, p.y, 1e-9 * std::max(1.0, std::fabs(p.y)));
        }
        // The centre sits in the middle of the window, y grows upwards.
        EXPECT_EQ(v.toPixel(vw.c), QPointF(vw.w / 2, vw.h / 2));
        EXPECT_LT(v.toPixel({vw.c.x, vw.c.y + vw.size / 4}).y(), vw.h / 2);
    }
}

TEST(ViewState, ZoomModes)
{
    DrawingControl ctl;
    ctl.setViewportSize({400, 200});
    addRect(ctl.doc(), {0, 0}, 100, 20);
    ctl.doc().setModified(false);

    // "e": the extents fill the window (width limits here), with a small margin.
    ASSERT_TRUE(ctl.zoom(QStringLiteral("e")));
    EXPECT_EQ(ctl.view().center(), (Pt{50, 10}));
    EXPECT_NEAR(ctl.view().viewWidth(), 100 * ViewState::kExtentsMargin, 1e-9);

    // "w" and "W": the window exactly, the limiting side fills the view.
    ctl.zoom(QStringLiteral("w"), {10, 10}, {30, 30});
    EXPECT_EQ(ctl.view().center(), (Pt{20, 20}));
    EXPECT_DOUBLE_EQ(ctl.view().viewSize(), 20);
    ctl.zoom(QStringLiteral("W"), {40, 0}, {0, 5});
    EXPECT_EQ(ctl.view().center(), (Pt{20, 2.5}));
    EXPECT_DOUBLE_EQ(ctl.view().viewWidth(), 40);

    // "s": above 1 zooms in, the centre stays.
    ctl.view().setViewSize(10);
    ctl.zoom(QStringLiteral("s"), 2.0);
    EXPECT_DOUBLE_EQ(ctl.view().viewSize(), 5);
    ctl.zoom(QStringLiteral("s"), 1 / 1.15);
    EXPECT_NEAR(ctl.view().viewSize(), 5.75, 1e-12);
    ctl.zoom(QStringLiteral("s"), 0); // nonsense is ignored
    ctl.zoom(QStringLiteral("s"), -3);
    EXPECT_NEAR(ctl.view().viewSize(), 5.75, 1e-12);
    EXPECT_EQ(ctl.view().center(), (Pt{20, 2.5}));

    // "S" with 2000 followed by "e", as the program does it.
    ctl.zoom(QStringLiteral("S"), 2000);
    EXPECT_DOUBLE_EQ(ctl.view().viewSize(), 2000);
    ctl.zoom(QStringLiteral("e"));
    EXPECT_EQ(ctl.view().center(), (Pt{50, 10}));
    EXPECT_FALSE(ctl.zoom(QStringLiteral("q")));
    EXPECT_FALSE(ctl.doc().modified());

    // An empty drawing keeps its view on "e".
    DrawingControl empty;
    empty.view().setCenter({3, 4});
    empty.zoom(QStringLiteral("e"));
    EXPECT_EQ(empty.view().center(), (Pt{3, 4}));
}

TEST(ViewState, WheelZoomKeepsThePointUnderTheCursor)
{
    ViewState v;
    v.setPixelExtent({300, 200});
    v.setViewSize(50);
    const QPointF cursor(40, 170);
    const Pt under = v.toWorld(cursor);
    v.zoomAbout(under, 1.15);
    const QPointF again = v.toPixel(under);
    EXPECT_NEAR(again.x(), cursor.x(), 1e-9);
    EXPECT_NEAR(again.y(), cursor.y(), 1e-9);
    EXPECT_NEAR(v.viewSize(), 50 / 1.15, 1e-12);
}

TEST(ViewState, GridSnapOfReportedPoints)
{
    Document doc;
    const Pt p{3.3, 7.8};
    EXPECT_EQ(snapToGrid(doc, p), p) << "snap off";
    CurrentSettings s = doc.settings();
    s.gridSnap = true;
    s.gridSpacingX = 0.5;
    s.gridSpacingY = 2;
    s.gridBaseX = 0.1;
    doc.setSettings(s);
    const Pt q = snapToGrid(doc, p);
    EXPECT_NEAR(q.x, 3.1, 1e-12);
    EXPECT_NEAR(q.y, 8, 1e-12);
    s.gridAngle = kPi / 2; // a turned grid: spacing x runs along y
    s.gridBaseX = 0;
    doc.setSettings(s);
    const Pt r = snapToGrid(doc, p);
    EXPECT_NEAR(r.x, 4, 1e-12);
    EXPECT_NEAR(r.y, 8, 1e-12);
}

TEST(HitTest, TopmostPickableEntityWithinAFewPixels)
{
    DrawingControl ctl;
    standardView(ctl);
    Document &doc = ctl.doc();
    auto line = addLine(doc, {10, 50}, {90, 50});
    auto filled = addFilledRect(doc, {60, 60}, 20, 20, Color::index(1));
    auto outline = addRect(doc, {10, 60}, 20, 20);
    auto text = addText(doc, {10, 10}, QStringLiteral("Label"), 8);
    doc.layers().add(QStringLiteral("Locked"))->setLocked(true);
    auto locked = addFilledRect(doc, {40, 20}, 10, 10, Color::index(2));
    locked->setLayerName(QStringLiteral("Locked"));
    Block *b = doc.blocks().add(QStringLiteral("B"));
    auto bl = std::make_shared<LineEnt>();
    bl->setEndPoint({10, 10});
    b->add(bl);
    auto ins = make<InsertEnt>(doc, EntityKind::Insert);
    ins->setBlockName(QStringLiteral("B"));
    ins->setInsertionPoint({70, 10});
    doc.add(ins);

    // 2 pixels per unit: the pick radius of 4 pixels is 2 units.
    EXPECT_EQ(ctl.entityAtPoint({50, 51.5}), line);
    EXPECT_EQ(ctl.entityAtPoint({50, 52.5}), nullptr);
    EXPECT_EQ(ctl.entityAtPixel(QPointF(px(50, 51.5))), line);
    EXPECT_EQ(ctl.entityAtPoint({70, 70}), filled) << "filled: inside";
    EXPECT_EQ(ctl.entityAtPoint({20, 70}), nullptr) << "outline only: not inside";
    EXPECT_EQ(ctl.entityAtPoint({29, 70}), outline);
    EXPECT_EQ(ctl.entityAtPoint({12, 12}), text);
    EXPECT_EQ(ctl.entityAtPoint({45, 25}), nullptr) << "locked layer";
    EXPECT_EQ(ctl.entityAtPoint({78, 12}), ins) << "insert: inside its box";
    filled->setHighLight(2);
    EXPECT_EQ(ctl.entityAtPoint({70, 70}), nullptr) << "HighLight 2 is never hit";
    // Topmost wins.
    auto over = addFilledRect(doc, {5, 45}, 10, 10, Color::index(3));
    EXPECT_EQ(ctl.entityAtPoint({12, 50}), over);
    // Grips: within the pick radius of the grip point.
    EXPECT_EQ(ctl.gripAt(*line, {90, 51}), 1);
    EXPECT_EQ(ctl.gripAt(*line, {50, 50}), -1);
}
