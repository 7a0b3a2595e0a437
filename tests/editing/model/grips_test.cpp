// Grip reshaping headless: which objects are reshaped, each kind's preview step and what
// the finish writes into the real entity.
#include "editing/model/grips.h"

#include "canvas/model/style_tables.h"
#include "canvas/model/tool_prompts.h"
#include "canvas/model/tool_record.h"
#include "document/model/main_drawing.h"
#include "libraries/model/text_boxes.h"
#include "plan/model/curved_wire.h"
#include "plan/model/walls.h"
#include "platform/vd/vd.h"
#include "shell/core/delimited.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {
// Tolerance for exact geometry; wall and angle checks use 1e-7 where the value passes through
// rotations.
constexpr double Eps = 1e-9;
constexpr double Pi = 3.14159265358979323846;

// Puts `item` in field 3, `wireKind` in field 4, `angle` in field 9 (15 significant digits) and
// `scaleRef` in field 12. The `.arg` order fills %1..%4 in that sequence, and GripKindOf and the
// read-outs look at these fields.
QString Label(long item, double angle = 0, long scaleRef = 0, long wireKind = 0)
{
    return QStringLiteral("1,0,%1,%2,0,0,0,0,%3,100,0,%4,Thing,Things,0,,,1")
        .arg(item)
        .arg(wireKind)
        .arg(angle, 0, 'g', 15)
        .arg(scaleRef);
}

double Field(const vd::EntityPtr &e, int n) { return GetDelimitedField(e->label(), n, ",").toDouble(); }

class GripsTest : public ::testing::Test
{
protected:
    // Saves the project scale and sets it to 1:1, so size read-outs equal drawing lengths unless a
    // test sets its own ratio. The read-outs are reset so one test's text cannot satisfy the next.
    void SetUp() override
    {
        MainDrawing().clear();
        m_ratio[0] = ProjectMeasurement.ScaleRatio[0];
        m_ratio[1] = ProjectMeasurement.ScaleRatio[1];
        ProjectMeasurement.ScaleRatio[0] = ProjectMeasurement.ScaleRatio[1] = 1;
        DrawingToolReadouts = DrawingToolReadoutTexts();
    }
    // Restores the global scale ratio saved in SetUp, since other suites read ProjectMeasurement.
    void TearDown() override
    {
        ProjectMeasurement.ScaleRatio[0] = m_ratio[0];
        ProjectMeasurement.ScaleRatio[1] = m_ratio[1];
        MainDrawing().clear();
    }

    // Gives each entity the resting look: pen index 5, highlight 1 and grips shown. The rectangle
    // test checks that a drag greys it and that Restore brings this look back.
    template <class T> std::shared_ptr<T> Add(const QString &label, vd::Color pen = vd::Color::index(5))
    {
        auto e = std::make_shared<T>();
        e->setLabel(label);
        e->setLayerName("FLOORPLAN");
        e->setPenColor(pen);
        e->setHighLight(1);
        e->setShowGrips(true);
        MainDrawing().add(e);
        return e;
    }
    std::shared_ptr<vd::RectEnt> Rect(long item, vd::Pt at, double w, double h)
    {
        auto r = Add<vd::RectEnt>(Label(item));
        r->setInsertionPoint(at);
        r->setWidth(w);
        r->setHeight(h);
        return r;
    }
    // Builds the wall body as a rotated rectangle whose label carries angle (field 9), thickness
    // (field 11) and length (field 12), then converts it to the polyline form the grips act on.
    // The wall tests read fields 11 and 12 back after a drag.
    static vd::EntityPtr AddWall(vd::Pt start, double length, double thickness, double angle)
    {
        auto body = std::make_shared<vd::RectEnt>();
        body->setInsertionPoint(start);
        body->setWidth(length);
        body->setHeight(thickness);
        body->setRotation(angle);
        body->setLabel(QStringLiteral("1,1,1,1,1,0,1,0,%1,0,%2,%3,Stud Wall,Walls,0,KEY,Walls,0,")
                           .arg(angle, 0, 'g', 15)
                           .arg(thickness)
                           .arg(length));
        const vd::EntityPtr wall = ConvertWallRectToPolyline(body);
        MainDrawing().add(wall);
        return wall;
    }

    // One drag through the points, then the finish and the resting look; sizeShown takes the
    // first size read-out as the last step left it.
    GripDrag Drag(const vd::EntityPtr &e, long grip, vd::Pt start, std::vector<vd::Pt> path,
                  QString *sizeShown = nullptr)
    {
        // Begin must succeed for every entity a test drags through this helper; kinds refused by
        // Begin are tested directly instead.
        GripDrag d;
        EXPECT_TRUE(d.Begin(MainDrawing(), e, grip, start));
        for (const vd::Pt &p : path)
            d.Step(p);
        // The read-out is taken before Finish because, as PolylineReadoutsByVertex shows, Finish
        // and Restore leave the size read-outs empty.
        if (sizeShown)
            *sizeShown = DrawingToolReadouts.Size[0];
        // "0" is the selection set Finish works with; the text-box test expects the rewrapped
        // lines to end up in set "0".
        d.Finish("0");
        d.Restore();
        return d;
    }

private:
    // Scale ratio saved by SetUp and put back by TearDown.
    long m_ratio[2] = {1, 1};
};
} // namespace

// The kind depends on the label's item number (field 3) and, for wires (item 254), field 4. The
// entity kind must also agree with the label: a line label on a rectangle gives Other. Inserts and
// an empty label give None, and Begin refuses such an entity.
TEST_F(GripsTest, KindsByLabel)
{
    struct Case
    {
        QString label;
        vd::EntityKind entity;
        GripKind kind;
    } cases[] = {
        {"1,1,1,1,1,0,1,0,0,0,4,48", vd::EntityKind::Polyline, GripKind::Wall},
        {Label(-1), vd::EntityKind::Line, GripKind::Line},
        {Label(-2), vd::EntityKind::Polyline, GripKind::Polyline},
        {Label(-3), vd::EntityKind::Rect, GripKind::Rectangle},
        {Label(-4), vd::EntityKind::Circle, GripKind::Circle},
        {Label(-5), vd::EntityKind::Ellipse, GripKind::Ellipse},
        {Label(-6), vd::EntityKind::Polyline, GripKind::Arc},
        {Label(-9), vd::EntityKind::Image, GripKind::ImageBox},
        {Label(-10), vd::EntityKind::Dimension, GripKind::Dimension},
        {Label(-11), vd::EntityKind::Rect, GripKind::Box},
        {Label(254, 0, 0, 1), vd::EntityKind::Polyline, GripKind::Wire},
        {Label(254, 0, 0, 2), vd::EntityKind::Polyline, GripKind::Wire},
        {Label(254, 0, 0, 3), vd::EntityKind::Polyline, GripKind::SweepingWire},
        {Label(254, 0, 0, 4), vd::EntityKind::Polyline, GripKind::Other},
        {Label(252), vd::EntityKind::Polyline, GripKind::Other},
        {Label(-8), vd::EntityKind::Rect, GripKind::Other},
        {Label(-1), vd::EntityKind::Rect, GripKind::Other}, // label and entity disagree
        {"1,4,3,1,0,0,0,0,0,100,0,0,Duplex Outlet", vd::EntityKind::Insert, GripKind::None},
        {"1,0,10101,0", vd::EntityKind::Insert, GripKind::None},
        {"", vd::EntityKind::Line, GripKind::None},
    };
    for (const Case &c : cases) {
        const vd::EntityPtr e = vd::createEntity(c.entity);
        e->setLabel(c.label);
        EXPECT_EQ(int(GripKindOf(*e)), int(c.kind)) << c.label.toStdString();
    }
    GripDrag d;
    const vd::EntityPtr symbol = vd::createEntity(vd::EntityKind::Insert);
    symbol->setLabel("1,4,3,1");
    EXPECT_FALSE(d.Begin(MainDrawing(), symbol, 0, {0, 0}));
}

TEST_F(GripsTest, RectangleCornersAndAPressWithoutMovingChangesNothing)
{
    // Rectangle from (1, 1), 2 wide and 1 high; grip 1 is the corner opposite the insertion point,
    // at (3, 2).
    const auto r = Rect(-3, {1, 1}, 2, 1);
    // Opposite corner (grip 1) from (3, 2) to (4, 4).
    GripDrag d;
    ASSERT_TRUE(d.Begin(MainDrawing(), r, 1, {3, 2}));
    // While a drag is under way only the working copy changes: the real entity is greyed with its
    // grips hidden, and keeps its size until Finish.
    EXPECT_EQ(r->penColor(), vd::Color::index(8)) << "greyed while dragged";
    EXPECT_FALSE(r->showGrips());
    d.Step({3.5, 3});
    d.Step({4, 4});
    EXPECT_EQ(DrawingToolReadouts.Size[0].isEmpty(), false);
    EXPECT_NEAR(r->width(), 2, Eps) << "the real entity waits for the release";
    d.Finish("0");
    d.Restore();
    // With the insertion corner fixed at (1, 1), the opposite corner at (4, 4) gives width 4 − 1 =
    // 3 and height 4 − 1 = 3.
    EXPECT_NEAR(r->width(), 3, Eps);
    EXPECT_NEAR(r->height(), 3, Eps);
    EXPECT_EQ(r->penColor(), vd::Color::index(5));
    EXPECT_TRUE(r->showGrips());
    EXPECT_EQ(r->highLight(), 1);

    // The insertion corner dragged past the opposite corner: negative sizes as they are.
    Drag(r, 0, {1, 1}, {{5, 6}});
    // The opposite corner (4, 4) stays fixed, so moving the insertion corner to (5, 6) gives width
    // 4 − 5 = −1 and height 4 − 6 = −2, with no normalising.
    EXPECT_NEAR(r->insertionPoint().x, 5, Eps);
    EXPECT_NEAR(r->insertionPoint().y, 6, Eps);
    EXPECT_NEAR(r->width(), -1, Eps);
    EXPECT_NEAR(r->height(), -2, Eps);

    // A press and release with no Step reports Moved() false and leaves both size and look as
    // before.
    const auto still = Rect(-3, {0, 0}, 2, 2);
    const GripDrag none = Drag(still, 1, {2, 2}, {});
    EXPECT_FALSE(none.Moved());
    EXPECT_NEAR(still->width(), 2, Eps);
    EXPECT_EQ(still->penColor(), vd::Color::index(5));
    EXPECT_TRUE(still->showGrips());
}

// A page category measures in page units, whatever field 12 holds; a floor-plan object whose
// field 12 asks for plan units reads them (here 1:48): the read-out while resizing agrees with
// the one before.
TEST_F(GripsTest, APageObjectResizesInPageUnits)
{
    // A 1:48 scale makes the two units differ: a 4-unit width reads as 4 in page units or 4 × 48 =
    // 192 in plan units.
    ProjectMeasurement.ScaleRatio[0] = 1;
    ProjectMeasurement.ScaleRatio[1] = 48;
    struct Case { const char *what; QString category; long scaleRef; double readAs; };
    const Case cases[] = {
        {"documents page, field 12 of 1", "2", 1, 4},
        {"labels page, field 12 of 0", "6", 0, 4},
        {"floor plan, plan units", "1", 1, 4 * 48},
        {"floor plan, page units", "1", 0, 4},
    };
    // Each case overwrites the first label field (the category) and drags the right edge from x =
    // 2 to x = 4, so the width becomes 4. The read-out shown during the drag must match
    // SetPropertyReadout's text for the case's expected value.
    for (const Case &c : cases) {
        QString label = Label(-3, 0, c.scaleRef);
        label.replace(0, 1, c.category);
        const auto r = Add<vd::RectEnt>(label);
        r->setInsertionPoint({0, 0});
        r->setWidth(2);
        r->setHeight(1);
        QString shown;
        Drag(r, 1, {2, 1}, {{4, 1}}, &shown);
        SetPropertyReadout(0, c.readAs, true, 0);
        EXPECT_EQ(shown, DrawingToolReadouts.Size[0]) << c.what;
    }
}

TEST_F(GripsTest, RotatedRectangleFollowsItsOwnAxes)
{
    const auto r = Rect(-3, {0, 0}, 2, 1);
    // Label and entity carry the same rotation, so the grip code sees one consistent angle.
    r->setRotation(Pi / 2);
    r->setLabel(Label(-3, Pi / 2));
    // The opposite corner of the turned rectangle lies at (-1, 2).
    Drag(r, 1, {-1, 2}, {{-1, 3}});
    // Rotated by π/2, the local x axis points up, so pulling the corner from y = 2 to y = 3
    // lengthens the width from 2 to 3. The height stays 1 and the rotation is kept.
    EXPECT_NEAR(r->width(), 3, Eps);
    EXPECT_NEAR(r->height(), 1, Eps);
    EXPECT_NEAR(r->rotation(), Pi / 2, Eps);
}

TEST_F(GripsTest, ABoxStaysSquareAnchoredAtTheCornerThatStays)
{
    // Item −11 is the Box kind; a 1 × 1 box from the origin with grip 1 at (1, 1).
    const auto b = Rect(-11, {0, 0}, 1, 1);
    GripDrag d;
    ASSERT_TRUE(d.Begin(MainDrawing(), b, 1, {1, 1}));
    d.Step({3, 5});
    const auto outline = vd::entityCast<vd::RectEnt>(d.Outline());
    EXPECT_NEAR(outline->width(), 3, Eps) << "the dotted outline follows freely";
    EXPECT_NEAR(outline->height(), 5, Eps);
    d.Finish("0");
    d.Restore();
    // The real box takes the smaller pulled extent as its side in both drags. First the pull to
    // (3, 5) spans 3 × 5 and gives 3. Then the insertion corner pulled to (−2, 1) against the
    // fixed (3, 3) spans 5 × 2 and gives 2.
    EXPECT_NEAR(b->width(), 3, Eps);
    EXPECT_NEAR(b->height(), 3, Eps);
    EXPECT_NEAR(b->insertionPoint().x, 0, Eps);

    // The insertion corner: the opposite corner (3, 3) stays.
    Drag(b, 0, {0, 0}, {{-2, 1}});
    const std::vector<vd::Pt> c = b->corners();
    EXPECT_NEAR(std::fabs(b->width()), 2, Eps);
    EXPECT_NEAR(std::fabs(b->height()), 2, Eps);
    // The fixed corner (3, 3) becomes the insertion point and the sizes turn negative, which is
    // why widths are compared by absolute value. Corner 2 ends at (1, 1), two units down and left
    // of it.
    EXPECT_NEAR(b->insertionPoint().x, 3, Eps);
    EXPECT_NEAR(b->insertionPoint().y, 3, Eps);
    EXPECT_NEAR(c[2].x, 1, Eps);
    EXPECT_NEAR(c[2].y, 1, Eps);
}

TEST_F(GripsTest, WallEndsKeepTheOtherEndAndThickness)
{
    // Grips 0 and 3 sit on the start end at y = 0 and y = 4; grips 1 and 2 sit on the far end.
    // Each case lists the x extent expected after the drag.
    struct Case
    {
        long grip;
        vd::Pt from, to;
        double xmin, xmax;
    } cases[] = {
        {1, {48, 0}, {60, 0}, 0, 60},    // far end out
        {2, {48, 4}, {40, 4}, 0, 40},    // far end in
        {0, {0, 0}, {-12, 0}, -12, 48},  // start end out, far end fixed
        {3, {0, 4}, {10, 4}, 10, 48},    // start end in
        {1, {48, 0}, {-10, 0}, -10, 0},  // past the fixed end: normalised
    };
    // Every case starts from a fresh 48-long, 4-thick wall at the origin. The last case drags the
    // far end past the start to x = −10, and the result is the span −10..0 with length 10.
    for (const Case &c : cases) {
        MainDrawing().clear();
        const vd::EntityPtr wall = AddWall({0, 0}, 48, 4, 0);
        Drag(wall, c.grip, c.from, {c.to});
        const vd::Box box = wall->bbox();
        EXPECT_NEAR(box.xmin, c.xmin, 1e-7) << c.grip;
        EXPECT_NEAR(box.xmax, c.xmax, 1e-7) << c.grip;
        EXPECT_NEAR(box.ymin, 0, 1e-7) << c.grip;
        EXPECT_NEAR(box.ymax, 4, 1e-7) << c.grip << " thickness kept";
        // The label's length field is rewritten to the new span, while the thickness field and the
        // five-vertex outline stay as they were.
        EXPECT_NEAR(Field(wall, 12), c.xmax - c.xmin, 1e-7) << "length in real inches";
        EXPECT_NEAR(Field(wall, 11), 4, Eps);
        EXPECT_EQ(vd::entityCast<vd::PolylineEnt>(wall)->vertexCount(), 5);
    }
}

// A wall's or a wire's corner dropped on the grip square of another of its corners (4 pixels
// from it either way, a pixel 1/96 inch with no view) lands exactly on it. A wall's end on its
// other end, or a wire's corner on the corner beside it, would leave what its tool never draws:
// the drop leaves the object as it was. A wire's end on a corner further along closes a loop,
// and a drop just off the square stays where it was dropped.
TEST_F(GripsTest, ADropOnAnotherCornersGripLandsOnIt)
{
    const double pixel = 1.0 / 96;
    // Builds a wire whose label sets field 4 to `kind`: 1 and 2 are Wire and 3 is SweepingWire,
    // per KindsByLabel. Each vertex is (x, y, bulge).
    const auto wire = [this](long kind, std::vector<vd::Vertex> corners) {
        const auto w = Add<vd::PolylineEnt>(Label(254, 0, 0, kind));
        w->setVertices(std::move(corners));
        return vd::EntityPtr(w);
    };
    const struct
    {
        const char *what;
        std::function<vd::EntityPtr()> make;
        long grip;
        vd::Pt from, to;
        bool changes;
        vd::Pt lands; // where the dragged corner is then
    } drops[] = {
        {"a wall's end on its other end", [] { return AddWall({0, 0}, 48, 4, 0); }, 1, {48, 0}, {0, 0}, false, {}},
        {"a wall's end on the square of its other end's far corner", [] { return AddWall({0, 0}, 48, 4, 0); }, 1, {48, 0},
         {3.9 * pixel, 4 - 3.9 * pixel}, false, {}},
        {"a straight wire's end on its start", [&] { return wire(2, {{0, 10, 0}, {5, 10, 0}}); }, 1, {5, 10}, {0, 10}, false, {}},
        {"a sweeping wire's end on its start's square", [&] { return wire(3, {{0, 20, 0.5}, {5, 20, 0}}); }, 1, {5, 20},
         {pixel, 20 - pixel}, false, {}},
        {"a straight wire's start on its end's square, diagonally", [&] { return wire(2, {{0, 10, 0}, {5, 10, 0}}); }, 0,
         {0, 10}, {5 - 3.9 * pixel, 10 + 3.9 * pixel}, false, {}},
        {"a curved wire's middle corner on its last one's square", [&] { return wire(1, {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}); },
         1, {5, 0}, {5 - 2.5 * pixel, 5 - 3 * pixel}, false, {}},
        {"a straight wire's end just off its start's square", [&] { return wire(2, {{0, 10, 0}, {5, 10, 0}}); }, 1, {5, 10},
         {4.1 * pixel, 10}, true, {4.1 * pixel, 10}},
        {"a curved wire's end on its start's square: a loop", [&] { return wire(1, {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}); }, 2,
         {5, 5}, {3 * pixel, -2 * pixel}, true, {0, 0}},
        {"a curved wire's middle corner away from both", [&] { return wire(1, {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}); }, 1,
         {5, 0}, {3, 1}, true, {3, 1}},
    };
    // Flattens x, y and bulge of every vertex, so an unchanged object must also keep its bulges.
    const auto corners = [](const vd::EntityPtr &e) {
        std::vector<double> all;
        for (const vd::Vertex &v : vd::entityCast<vd::PolylineEnt>(e)->vertices())
            all.insert(all.end(), {v.x, v.y, v.bulge});
        return all;
    };
    for (const auto &d : drops) {
        SCOPED_TRACE(d.what);
        const vd::EntityPtr object = d.make();
        const std::vector<double> before = corners(object);
        // Every drop counts as moved. Changes() tells whether anything was written; when it is
        // false, the vertices must be exactly as before.
        const GripDrag drag = Drag(object, d.grip, d.from, {d.to});
        EXPECT_TRUE(drag.Moved());
        EXPECT_EQ(drag.Changes(), d.changes);
        if (d.changes)
            EXPECT_EQ(vd::entityCast<vd::PolylineEnt>(object)->vertexAt(int(d.grip)).pt(), d.lands);
        else
            EXPECT_EQ(corners(object), before);
    }
}

TEST_F(GripsTest, TurnedWallKeepsItsDirection)
{
    // A 10-long wall of thickness 1 turned by π/2 runs from (0, 0) up to (0, 10).
    const vd::EntityPtr wall = AddWall({0, 0}, 10, 1, Pi / 2);
    // The far end sits at (0, 10); pull it to (0, 14).
    Drag(wall, 1, {0, 10}, {{0, 14}});
    const vd::Box box = wall->bbox();
    EXPECT_NEAR(box.ymin, 0, 1e-7);
    EXPECT_NEAR(box.ymax, 14, 1e-7);
    EXPECT_NEAR(box.xmax - box.xmin, 1, 1e-7);
    // After pulling the far end to (0, 14), the wall still runs along y with width 1, and the
    // length field reads 14.
    EXPECT_NEAR(Field(wall, 12), 14, 1e-7);
}

TEST_F(GripsTest, LineArcAndCircleReadoutsAndAngles)
{
    const auto line = Add<vd::LineEnt>(Label(-1));
    line->setStartPoint({0, 0});
    line->setEndPoint({1, 0});
    // Moving the end of the unit line to (0, 2) makes it vertical: field 9 and the angle read-out
    // both become a quarter turn.
    Drag(line, 1, {1, 0}, {{0, 2}});
    EXPECT_NEAR(line->endPoint().y, 2, Eps);
    EXPECT_NEAR(Field(line, 9), Pi / 2, 1e-7);
    EXPECT_EQ(DrawingToolReadouts.Angle, QString("90°"));
    EXPECT_FALSE(DrawingToolReadouts.Size[0].isEmpty());

    const auto circle = Add<vd::CircleEnt>(Label(-4));
    circle->setCenterPoint({0, 0});
    circle->setRadius(1);
    GripDrag d;
    ASSERT_TRUE(d.Begin(MainDrawing(), circle, 1, {1, 0}));
    // Grip 1 at (1, 0) dragged to (0, 3) sets the radius to the distance from the centre, 3. The
    // size read-out shows the diameter, 6.
    d.Step({0, 3});
    const QString diameter = DrawingToolReadouts.Size[0];
    d.Finish("0");
    d.Restore();
    EXPECT_NEAR(circle->radius(), 3, Eps);
    SetPropertyReadout(0, 6, true, 0);
    EXPECT_EQ(diameter, DrawingToolReadouts.Size[0]) << "the read-out shows twice the radius";

    const auto arc = Add<vd::PolylineEnt>(Label(-6));
    arc->setVertices({{0, 0, 0.5}, {2, 0, 0}});
    // The arc's end goes from (2, 0) to (0, −2) with the bulge kept. The direction from start to
    // end is stored as 3π/2 rather than −π/2.
    Drag(arc, 1, {2, 0}, {{0, -2}});
    EXPECT_NEAR(arc->bulge(0), 0.5, Eps) << "the bulge stays";
    EXPECT_NEAR(arc->vertexAt(1).y, -2, Eps);
    EXPECT_NEAR(Field(arc, 9), 3 * Pi / 2, 1e-7);
}

TEST_F(GripsTest, PolylineReadoutsByVertex)
{
    const auto pl = Add<vd::PolylineEnt>(Label(-2));
    pl->setVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    {
        GripDrag d;
        ASSERT_TRUE(d.Begin(MainDrawing(), pl, 0, {0, 0}));
        // The read-outs are cleared after Begin, so whatever shows after Step comes from the drag
        // alone.
        DrawingToolReadouts = DrawingToolReadoutTexts();
        d.Step({-1, 0});
        // Size[0] is the segment before the dragged vertex and Size[1] the one after. Vertex 0 has
        // nothing before it and the last vertex nothing after, so those slots stay empty.
        EXPECT_TRUE(DrawingToolReadouts.Size[0].isEmpty()) << "no segment before the first vertex";
        EXPECT_FALSE(DrawingToolReadouts.Size[1].isEmpty());
        EXPECT_FALSE(DrawingToolReadouts.Size[2].isEmpty());
        d.Finish("0");
        d.Restore();
        EXPECT_TRUE(DrawingToolReadouts.Size[0].isEmpty());
        EXPECT_TRUE(DrawingToolReadouts.Size[1].isEmpty());
        EXPECT_NEAR(pl->vertexAt(0).x, -1, Eps);
    }
    {
        GripDrag d;
        ASSERT_TRUE(d.Begin(MainDrawing(), pl, 2, {1, 1}));
        DrawingToolReadouts = DrawingToolReadoutTexts();
        d.Step({2, 2});
        EXPECT_FALSE(DrawingToolReadouts.Size[0].isEmpty());
        EXPECT_TRUE(DrawingToolReadouts.Size[1].isEmpty()) << "no segment after the last vertex";
        d.Finish("0");
        d.Restore();
    }
}

TEST_F(GripsTest, EllipseGripFollowsWhenTheAxesTradeAndNeverVanishes)
{
    const auto el = Add<vd::EllipseEnt>(Label(-5));
    el->setCenterPoint({0, 0});
    el->setMajorLength(2);
    el->setMinorLength(1);
    // Grip 3 is an end of the minor axis, of length 1, on an ellipse whose major length is 2.
    const int minorGrip = 3;
    const vd::Pt minorEnd = el->gripPoints()[minorGrip];
    GripDrag d;
    ASSERT_TRUE(d.Begin(MainDrawing(), el, minorGrip, minorEnd));
    // Pull the minor end out beyond the major length: the axes trade places.
    const vd::Pt out = minorEnd * 3.0;
    d.Step(out);
    EXPECT_NE(d.Grip(), minorGrip);
    const auto copy = vd::entityCast<vd::EllipseEnt>(d.WorkingCopy());
    EXPECT_NEAR(vd::distance(copy->gripPoints()[size_t(d.Grip())], out), 0, 1e-7) << "the same point follows";
    d.Step(out * 1.5);
    EXPECT_NEAR(vd::distance(copy->gripPoints()[size_t(d.Grip())], out * 1.5), 0, 1e-7);
    d.Finish("0");
    d.Restore();
    // The last step puts the dragged end 1 × 3 × 1.5 = 4.5 from the centre, so the major length
    // becomes 4.5.
    EXPECT_NEAR(el->majorLength(), 4.5, 1e-7);

    // An axis dragged down to nothing ends at 0.03.
    const int g = 3;
    const vd::Pt end = el->gripPoints()[g];
    // Dragging the minor end onto the centre would shrink that axis to nothing; it stops at 0.03
    // instead.
    Drag(el, g, end, {el->centerPoint()});
    EXPECT_NEAR(el->minorLength(), 0.03, Eps);
}

TEST_F(GripsTest, DimensionTextIsRewrittenFromItsLength)
{
    const auto dim = Add<vd::DimensionEnt>(Label(-10));
    dim->setDefPoint1({0, 0});
    dim->setDefPoint2({2, 0});
    dim->setLinePosition({0, 1});
    dim->setDimText("custom");
    GripDrag d;
    ASSERT_TRUE(d.Begin(MainDrawing(), dim, 1, {2, 0}));
    // Dimensions draw their preview over a snapshot of the view rather than redrawing the drawing.
    EXPECT_TRUE(d.DrawsOverSnapshot());
    d.Step({3, 0});
    d.Finish("0");
    d.Restore();
    EXPECT_NEAR(dim->defPoint2().x, 3, Eps);
    // The custom text "custom" is discarded: moving DefPoint2 to x = 3 rewrites the text from the
    // new length, and the Path read-out shows the same text.
    EXPECT_EQ(dim->dimText(), FormatInchesAsText(3, false));
    EXPECT_EQ(DrawingToolReadouts.Path, dim->dimText());

    // Grip 3 slides DefPoint2 along the dimension direction only.
    Drag(dim, 3, dim->defPoint2(), {{5, 7}});
    EXPECT_NEAR(dim->defPoint2().x, 5, Eps);
    EXPECT_NEAR(dim->defPoint2().y, 0, Eps);
}

TEST_F(GripsTest, StraightWireMovesItsVertex)
{
    const auto wire = Add<vd::PolylineEnt>(Label(254, 0, 0, 2));
    wire->setVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    Drag(wire, 1, {1, 0}, {{2, -1}});
    EXPECT_NEAR(wire->vertexAt(1).x, 2, Eps);
    EXPECT_NEAR(wire->vertexAt(1).y, -1, Eps);
    EXPECT_EQ(wire->vertexCount(), 3);
}

namespace {
// Measures any text by its character count and ignores the font, so wrapping does not depend on
// installed fonts. The test puts the fixed metrics back at the end because the metrics are global.
class SquareMetrics : public vd::TextMetrics
{
public:
    vd::TextExtent measure(const QString &, int, const QString &text) const override
    {
        return {double(text.size()), 0.6, 0.2};
    }
};
} // namespace

TEST_F(GripsTest, TextBoxIsWrappedAgainAndItsNewLinesAreSelected)
{
    vd::setTextMetrics(std::make_shared<SquareMetrics>());
    InitPenStyleTable();
    DrawingToolInfo tool;
    InitilizeDrawingToolValues();
    tool.TextStyle = vd::TextStyle(QString(), QStringLiteral("Arial"), 0.08, 1024);
    auto rect = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &MainDrawing()));
    rect->setInsertionPoint({0, 0});
    rect->setWidth(3);
    rect->setHeight(1);
    // The label marks the rectangle as a text box primary for CreateTextBoxParts.
    rect->setLabel(QStringLiteral("1,0,-7,0,1,1,1,0,0,0,0,0,,,0,,,1,"));
    vd::EntityPtr primary = rect;
    QString text = "the quick brown fox";
    CreateTextBoxParts(MainDrawing(), primary, tool, text, 0);
    UpdateTextBox(MainDrawing(), primary, false);
    vd::SelectionSet *set = MainDrawing().sets().open("0");
    // The text box is put into set "0", the same set the drag's Finish uses, so the lines created
    // by rewrapping can be checked for membership in it.
    AddTextBoxToSelection("0", primary, true);
    const auto lines = [&] { return TextBoxUrlField(*primary, TextBoxLinesField).split(',', Qt::SkipEmptyParts); };
    EXPECT_TRUE(lines().isEmpty()) << "one line fits";

    const auto boundary = vd::entityCast<vd::RectEnt>(GetTextBoxBoundary(MainDrawing(), primary));
    // The primary is dragged by its boundary's corner 2 to (0.6, 1). Boundary and background both
    // narrow to 0.6, which forces the text onto extra lines.
    Drag(primary, 1, boundary->corners()[2], {{0.6, 1}});
    EXPECT_NEAR(boundary->width(), 0.6, 1e-7);
    EXPECT_NEAR(vd::entityCast<vd::RectEnt>(GetTextBoxBackground(MainDrawing(), primary))->width(), 0.6, 1e-7);
    EXPECT_FALSE(lines().isEmpty()) << "wrapped to the new width";
    for (const QString &h : lines())
        EXPECT_TRUE(set->contains(MainDrawing().findByHandle(h).get())) << h.toStdString();
    // The boundary ends with its grips shown, like any entity after Restore.
    EXPECT_TRUE(boundary->showGrips());
    vd::setTextMetrics(std::make_shared<vd::FixedTextMetrics>());
}

TEST_F(GripsTest, CurvedWireKeepsSharpCornersAndFreshOffsets)
{
    auto wire = Add<vd::PolylineEnt>(Label(254, 0, 0, 1));
    wire->setVertices({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    // Smoothing rounds the corners by adding vertices, and RestoreCurvedWireVertices returns the
    // three sharp corners the grips work on.
    SmoothCurvedWire(wire, CurvedWireMaximumCut);
    RestoreCurvedWireVertices(wire); // as selection shows it
    ASSERT_EQ(wire->vertexCount(), 3);
    Drag(wire, 1, {4, 0}, {{6, -2}});
    ASSERT_EQ(wire->vertexCount(), 3);
    EXPECT_NEAR(wire->vertexAt(1).x, 6, 1e-9);
    EXPECT_NEAR(wire->vertexAt(1).y, -2, 1e-9);
    // Rounding and restoring again gives the dragged corner back.
    SmoothCurvedWire(wire, CurvedWireMaximumCut);
    // Smoothing the dragged wire gives 4 vertices, and restoring recovers the dragged corner at
    // (6, −2). This shows the offsets were rebuilt from the new corner rather than kept from
    // before.
    EXPECT_EQ(wire->vertexCount(), 4);
    RestoreCurvedWireVertices(wire);
    EXPECT_NEAR(wire->vertexAt(1).x, 6, 1e-9);
    EXPECT_NEAR(wire->vertexAt(1).y, -2, 1e-9);
}
