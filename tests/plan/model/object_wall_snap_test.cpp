/*
 * Tests how a symbol near a wall is found, turned and moved against it, and how a door or window
 * cuts the wall it lies in. FindWallNearObject collects the walls within the detection distance of
 * the symbol's corners. SnapObjectToWall turns the symbol according to which side of the one found
 * wall it is on. AlignObjectToWallSide then moves it to the placement distance from the nearest
 * face, or onto the wall's centre line. CutWallForObject shortens or splits the wall and records
 * undo steps. The fixture saves and restores the wall options and scale ratio it changes, and
 * defines two rectangular blocks.
 */
#include "plan/model/object_wall_snap.h"

#include "document/model/main_drawing.h"
#include "document/model/undo_steps.h"
#include "plan/model/wall_snap_table.h"
#include "plan/model/walls.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_document.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979;

// Reads the n-th comma field of the label as a number, counting from 1. Field 9 is the rotation,
// 11 the thickness and 12 the length in real units.
double Field(const vd::EntityPtr &e, int n) { return GETVALUEFROMSTRINGBYPOSITION(e->label(), n, QStringLiteral(",")); }

class ObjectWallSnapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainDrawing().clear();
        // Saved so TearDown can put back every global the tests change.
        m_fill = WallFillType;
        m_rotate = AutoRotateObjectsToWall;
        m_space = AutoSpaceObjectsFromWall;
        m_ratio[0] = ProjectMeasurement.ScaleRatio[0];
        m_ratio[1] = ProjectMeasurement.ScaleRatio[1];
        WallFillType = 1;
        AutoRotateObjectsToWall = AutoSpaceObjectsFromWall = true;
        // Default wall services; tests replace ShiftKeyDown to hold or release Shift.
        WallServices = PlanWallServices();
        // Symbols: a 4 x 2 outlet and a 10 x 6 window, base points at their lower-left corners.
        AddBlock("OUTLET", 4, 2);
        AddBlock("WINDOW", 10, 6);
    }
    void TearDown() override
    {
        WallFillType = m_fill;
        AutoRotateObjectsToWall = m_rotate;
        AutoSpaceObjectsFromWall = m_space;
        ProjectMeasurement.ScaleRatio[0] = m_ratio[0];
        ProjectMeasurement.ScaleRatio[1] = m_ratio[1];
        WallServices = PlanWallServices();
        ResetUndoStepRecorder();
        MainDrawing().clear();
    }

    // A block whose only entity is a w by h rectangle starting at the block origin.
    static void AddBlock(const QString &name, double w, double h)
    {
        vd::Block *block = MainDrawing().blocks().add(name);
        auto r = std::make_shared<vd::RectEnt>();
        r->setWidth(w);
        r->setHeight(h);
        block->add(r);
    }

    // A stored wall from a start point along an angle, thickness to its left (real inches).
    static vd::EntityPtr AddWall(vd::Pt start, double length, double thickness, double angle)
    {
        // Real sizes become drawing sizes through the scale: at 1:2, 200 real inches are 100
        // drawing units.
        const double f = GetScaleRatioValue();
        auto body = std::make_shared<vd::RectEnt>();
        body->setInsertionPoint(start);
        body->setWidth(length * f);
        body->setHeight(thickness * f);
        body->setRotation(angle);
        // The label keeps angle, thickness and length in fields 9, 11 and 12; cutting updates the
        // length.
        body->setLabel(QStringLiteral("1,1,1,1,1,0,1,0,%1,0,%2,%3,Stud Wall,Walls,0,KEY,Walls,0,")
                           .arg(angle, 0, 'g', 15)
                           .arg(thickness)
                           .arg(length));
        // The stored wall is a closed polyline of five vertices.
        const vd::EntityPtr wall = ConvertWallRectToPolyline(body);
        MainDrawing().add(wall);
        return wall;
    }

    // With inDrawing false the insert stays out of the drawing, like a symbol still on the cursor.
    // The label's field 9 repeats the rotation.
    static vd::EntityPtr AddSymbol(const QString &block, vd::Pt at, double rotation, bool inDrawing = true)
    {
        auto insert = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &MainDrawing()));
        insert->setBlockName(block);
        insert->setInsertionPoint(at);
        insert->setRotation(rotation);
        insert->setLayerName("POWER");
        insert->setLabel(QStringLiteral("1,4,1,1,0,0,0,0,%1,100,4,2,Outlet,Outlets,0,KEY,Kitchen,").arg(rotation, 0, 'g', 15));
        if (inDrawing)
            MainDrawing().add(insert);
        return insert;
    }

    // Snapping and rotating are on, with the first placement kind. The wall's high side turns a
    // symbol to Pi/2 and the low side to 3Pi/2.
    static ObjectWallSnapRecord Record(double detection, double placement = 2)
    {
        ObjectWallSnapRecord r;
        r.ValidityMark = WallSnapValidityMark;
        r.RotateEnabled = r.SnapEnabled = 1;
        r.PlacementKind = 1;
        r.DetectionDistance = detection;
        r.PlacementDistance = placement;
        r.WallSideRotation[0] = Pi / 2;
        r.WallSideRotation[1] = 3 * Pi / 2;
        return r;
    }

    static vd::Box Box(const vd::EntityPtr &e) { return e->bbox(); }

private:
    long m_fill = 1, m_ratio[2] = {1, 1};
    bool m_rotate = true, m_space = true;
};

} // namespace

TEST_F(ObjectWallSnapTest, CornersFollowTheSymbolsRotation)
{
    // Turned a quarter turn about (10,5), the 4 by 2 outlet's far corner lands at (8,9).
    const vd::EntityPtr s = AddSymbol("OUTLET", {10, 5}, Pi / 2);
    const std::vector<vd::Pt> c = ObjectCornerPoints(s);
    ASSERT_EQ(c.size(), 4u);
    const vd::Pt expected[] = {{10, 5}, {10, 9}, {8, 9}, {8, 5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c[i].x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(c[i].y, expected[i].y, 1e-9) << i;
    }
    const vd::EntityPtr wall = AddWall({0, 0}, 100, 6, 0);
    // A wall gives its five polyline vertices, the closing one included.
    EXPECT_EQ(ObjectCornerPoints(wall).size(), 5u);
}

TEST_F(ObjectWallSnapTest, FindsTheWallTheCornersReach)
{
    const vd::EntityPtr wall = AddWall({0, 0}, 100, 6, 0);
    // Two above the top face.
    const vd::EntityPtr s = AddSymbol("OUTLET", {50, 8}, 0);
    QStringList handles{"x", "y", "z"};
    // The symbol's bottom is 2 above the top face at y 6. Within 3 it finds exactly one wall;
    // within 1 or 0 it finds none. Asking for 3 walls when one is found also gives 0. Slot 0 of
    // the handle list stays empty, and a failed search leaves just that slot.
    EXPECT_EQ(FindWallNearObject(s, 3, 1, handles), 1);
    EXPECT_EQ(handles, (QStringList{QString(), wall->handle()}));
    EXPECT_EQ(FindWallNearObject(s, 1, 1, handles), 0);
    EXPECT_EQ(handles, QStringList{QString()});
    EXPECT_EQ(FindWallNearObject(s, 0, 1, handles), 0);
    EXPECT_EQ(FindWallNearObject(s, 3, 3, handles), 0);
    EXPECT_EQ(FindWallNearObject(nullptr, 3, 1, handles), 0);
    // The symbol's own display state is left as it was.
    EXPECT_EQ(s->highLight(), 0);

    // A symbol riding on the cursor (not in the drawing) finds it too.
    const vd::EntityPtr cursor = AddSymbol("OUTLET", {50, -4}, 0, false);
    EXPECT_EQ(FindWallNearObject(cursor, 3, 1, handles), 1);
    EXPECT_EQ(handles.value(1), wall->handle());
}

TEST_F(ObjectWallSnapTest, TwoWallsAreOneTooManyForOneWallButFitAnOpening)
{
    // A horizontal wall below and a vertical one to the right of the symbol.
    const vd::EntityPtr below = AddWall({0, 0}, 100, 6, 0);
    // A wall along +y has its thickness on its left, so this one spans x 56 to 62, 2 beyond the
    // symbol's right edge at 54. The other wall's top is 2 below the symbol.
    const vd::EntityPtr right = AddWall({62, 7}, 50, 6, Pi / 2);
    const vd::EntityPtr s = AddSymbol("OUTLET", {50, 8}, 0);
    QStringList handles;
    // Two walls are in reach: asking for one gives 0, asking for two lists below and then right.
    EXPECT_EQ(FindWallNearObject(s, 3, 1, handles), 0);
    EXPECT_EQ(FindWallNearObject(s, 3, 2, handles), 2);
    EXPECT_EQ(handles, (QStringList{QString(), below->handle(), right->handle()}));

    ObjectWallSnapRecord r = Record(3);
    // Snapping needs exactly one wall, so no handle is returned and the symbol is not turned.
    EXPECT_EQ(SnapObjectToWall(s, r, ""), "");
    EXPECT_EQ(vd::entityCast<vd::InsertEnt>(s)->rotation(), 0);
}

TEST_F(ObjectWallSnapTest, TurnsToTheWallBySide)
{
    const vd::EntityPtr wall = AddWall({0, 0}, 100, 6, 0);
    struct Case
    {
        vd::Pt at;
        double expected;
        const char *what;
    };
    const Case cases[] = {
        {{50, 7}, Pi / 2, "above: the high side"},
        {{50, -3}, 3 * Pi / 2, "below: the low side (right of the drawing direction)"},
        // Its last corner meets the end face at mid-thickness: as near both faces.
        {{101, 1}, Pi / 2, "at the end, half way"},
        // Reaching into the wall from below: its top corners are nearer the far face.
        {{50, 1.8}, 3 * Pi / 2, "in the wall, its middle below the wall's"},
        {{50, 2.2}, Pi / 2, "in the wall, its middle above the wall's"},
    };
    for (const Case &c : cases) {
        const vd::EntityPtr s = AddSymbol("OUTLET", c.at, 0);
        // Centre before turning, to check that the turn keeps it in place.
        const vd::Pt centre = GetBoundingBoxCentre(s);
        EXPECT_EQ(SnapObjectToWall(s, Record(3), ""), wall->handle()) << c.what;
        auto insert = vd::entityCast<vd::InsertEnt>(s);
        EXPECT_NEAR(insert->rotation(), c.expected, 1e-12) << c.what;
        EXPECT_NEAR(Field(s, 9), c.expected, 1e-12) << c.what;
        // Turned about its centre.
        EXPECT_NEAR(GetBoundingBoxCentre(s).x, centre.x, 1e-9) << c.what;
        EXPECT_NEAR(GetBoundingBoxCentre(s).y, centre.y, 1e-9) << c.what;
        MainDrawing().erase(s);
    }
}

TEST_F(ObjectWallSnapTest, TurningIsLeftAloneWhenNotWanted)
{
    const vd::EntityPtr wall = AddWall({0, 0}, 100, 6, 0);
    // Already turned to the wall: nothing changes, the label keeps its text.
    const vd::EntityPtr turned = AddSymbol("OUTLET", {54, 7}, Pi / 2);
    QString label = turned->label();
    // The rotation text is padded so that a rewritten label would no longer match.
    label.replace(QStringLiteral("1.5707963267949"), QStringLiteral("1.57079632679490"));
    turned->setLabel(label);
    const vd::Pt at = vd::entityCast<vd::InsertEnt>(turned)->insertionPoint();
    // Already at Pi/2 above the wall: the wall's handle is still returned, but the label and
    // position are untouched.
    EXPECT_EQ(SnapObjectToWall(turned, Record(3), ""), wall->handle());
    EXPECT_EQ(turned->label(), label);
    EXPECT_EQ(vd::entityCast<vd::InsertEnt>(turned)->insertionPoint(), at);

    const vd::EntityPtr s = AddSymbol("OUTLET", {50, 7}, 0);
    const QString before = s->label();
    bool shift = true;
    WallServices.ShiftKeyDown = [&] { return shift; };
    // Shift held, auto-rotate off, zero detection distance, or the wall's own handle as the third
    // argument: each returns no handle and leaves the symbol unchanged.
    EXPECT_EQ(SnapObjectToWall(s, Record(3), ""), "");
    shift = false;
    AutoRotateObjectsToWall = false;
    EXPECT_EQ(SnapObjectToWall(s, Record(3), ""), "");
    AutoRotateObjectsToWall = true;
    EXPECT_EQ(SnapObjectToWall(s, Record(0), ""), "");
    EXPECT_EQ(SnapObjectToWall(s, Record(3), wall->handle()), "");
    EXPECT_EQ(s->label(), before);
    EXPECT_EQ(vd::entityCast<vd::InsertEnt>(s)->rotation(), 0);
}

TEST_F(ObjectWallSnapTest, MovesAgainstTheFaceAtThePlacementDistance)
{
    const vd::EntityPtr wall = AddWall({0, 0}, 100, 6, 0);
    struct Case
    {
        vd::Pt at;
        double bottom, top;
    };
    // Above it lands 2 over the top face; below, 2 under the bottom face; a corner lying on
    // the face moves out of the wall.
    for (const Case &c : {Case{{50, 9}, 8, 10}, Case{{50, -5}, -4, -2}, Case{{50, 6}, 8, 10}}) {
        const vd::EntityPtr s = AddSymbol("OUTLET", c.at, 0);
        // The result 1 means it moved. Only the distance across the wall changes; xmin stays 50.
        EXPECT_EQ(AlignObjectToWallSide(s, wall, Record(12, 2)), 1);
        EXPECT_NEAR(Box(s).ymin, c.bottom, 1e-9);
        EXPECT_NEAR(Box(s).ymax, c.top, 1e-9);
        EXPECT_NEAR(Box(s).xmin, 50, 1e-9);
        MainDrawing().erase(s);
    }
}

TEST_F(ObjectWallSnapTest, CentredWindowSitsAcrossTheWall)
{
    // A turned wall, 1:2 scale: 6 real inches are 3 drawing inches.
    ProjectMeasurement.ScaleRatio[1] = 2;
    const double a = 0.4;
    const vd::EntityPtr wall = AddWall({10, 10}, 100, 6, a);
    // The window (10 x 6 drawing units) lies beside the wall, turned with it.
    const vd::Pt at = vd::polar(vd::polar({10, 10}, a, 20), a + Pi / 2, 8);
    const vd::EntityPtr s = AddSymbol("WINDOW", at, a);
    // Centring puts the window's centre on the wall's axis, half of the 3 drawing units (1.5) in
    // from the start side.
    ASSERT_EQ(AlignObjectToWallSide(s, wall, Record(12, WallSnapCentredInWall)), 1);
    // Its centre line is the wall's centre line, 1.5 from the start side.
    const vd::Pt centre = GetBoundingBoxCentre(s);
    const vd::Pt axisPoint = vd::polar({10, 10}, a + Pi / 2, 1.5);
    const double across = vd::cross({std::cos(a), std::sin(a)}, centre - axisPoint);
    EXPECT_NEAR(across, 0, 1e-9);
    // Along the wall it has not moved.
    const double along = vd::dot({std::cos(a), std::sin(a)}, centre - vd::Pt{10, 10});
    // 20 along to the insertion point plus half the 10-unit width gives 25.
    EXPECT_NEAR(along, 25, 1e-9);
}

TEST_F(ObjectWallSnapTest, SpacingIsLeftAloneWhenNotWanted)
{
    const vd::EntityPtr wall = AddWall({0, 0}, 100, 6, 0);
    const vd::EntityPtr s = AddSymbol("OUTLET", {50, 9}, 0);
    AutoSpaceObjectsFromWall = false;
    // Spacing off, Shift down, the symbol passed as its own wall, or a symbol beyond the wall's
    // end at x 100: each returns 0 and moves nothing.
    EXPECT_EQ(AlignObjectToWallSide(s, wall, Record(12)), 0);
    AutoSpaceObjectsFromWall = true;
    WallServices.ShiftKeyDown = [] { return true; };
    EXPECT_EQ(AlignObjectToWallSide(s, wall, Record(12)), 0);
    WallServices.ShiftKeyDown = [] { return false; };
    EXPECT_EQ(AlignObjectToWallSide(s, s, Record(12)), 0);
    // Beyond the wall's end nothing lies straight across.
    const vd::EntityPtr past = AddSymbol("OUTLET", {120, 9}, 0);
    EXPECT_EQ(AlignObjectToWallSide(past, wall, Record(12)), 0);
    EXPECT_EQ(Box(s).ymin, 9);
    EXPECT_EQ(Box(past).ymin, 9);
}

namespace {
// One recorded undo step: description, action, the step entity's first vertex measured along the
// wall, and its handle.
struct Step
{
    QString description;
    long action;
    double vertex0x;
    QString handle;
};

// Wall vertex i in the wall's frame (origin at `start`, x along `angle`).
vd::Pt Local(const vd::EntityPtr &wall, int i, vd::Pt start, double angle)
{
    const vd::Pt p = vd::entityCast<vd::PolylineEnt>(wall)->vertexAt(i).pt() - start;
    return {vd::dot(p, {std::cos(angle), std::sin(angle)}), vd::cross({std::cos(angle), std::sin(angle)}, p)};
}
} // namespace

TEST_F(ObjectWallSnapTest, WindowInsideAWallSplitsIt)
{
    ProjectMeasurement.ScaleRatio[1] = 2; // lengths in the label are twice the drawing's
    const double a = 0.6;
    const vd::Pt start{10, 20};
    const vd::EntityPtr wall = AddWall(start, 200, 12, a); // 100 x 6 drawing units
    const QString handle = wall->handle();
    // The 10-wide window spans 30 to 40 along the wall's 100 drawing units.
    const vd::EntityPtr s = AddSymbol("WINDOW", vd::polar(start, a, 30), a);
    std::vector<Step> steps;
    // Each undo step notes where the entity it is given starts along the wall.
    SetUndoStepRecorder([&](const QString &d, long action, const vd::EntityPtr &o, long &) {
        steps.push_back({d, action, Local(o, 0, start, a).x, o->handle()});
    });
    vd::SelectionSet *set = MainDrawing().sets().open("temp");
    const int before = MainDrawing().count();

    // The window splits the wall: 1 is returned, and one new entity, the section, is added last to
    // the drawing.
    ASSERT_EQ(CutWallForObject(wall, s, set), 1);
    ASSERT_EQ(MainDrawing().count(), before + 1);
    const vd::EntityPtr section = MainDrawing().entityAt(MainDrawing().count() - 1);
    EXPECT_EQ(wall->handle(), handle);
    EXPECT_NE(section->handle(), handle);

    // The old wall runs on from the window's far side, the section up to its near side.
    const double expectOld[5][2] = {{40, 0}, {100, 0}, {100, 6}, {40, 6}, {40, 0}};
    const double expectNew[5][2] = {{0, 0}, {30, 0}, {30, 6}, {0, 6}, {0, 0}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(Local(wall, i, start, a).x, expectOld[i][0], 1e-9) << i;
        EXPECT_NEAR(Local(wall, i, start, a).y, expectOld[i][1], 1e-9) << i;
        EXPECT_NEAR(Local(section, i, start, a).x, expectNew[i][0], 1e-9) << i;
        EXPECT_NEAR(Local(section, i, start, a).y, expectNew[i][1], 1e-9) << i;
    }
    // Lengths are kept in real units: 60 drawing units read 120, and the 30-unit section reads 60.
    // The section copies the angle and the 12-inch thickness.
    EXPECT_NEAR(Field(wall, 12), 120, 1e-9);
    EXPECT_NEAR(Field(section, 12), 60, 1e-9);
    EXPECT_EQ(Field(section, 9), Field(wall, 9));
    EXPECT_EQ(Field(section, 11), 12);
    EXPECT_EQ(section->layerName(), "WALLS");
    EXPECT_TRUE(IsStoredWall(*section));

    // The first Resize Wall step sees the wall still starting at 0 and the second sees it at 40.
    // Both Add Wall Section steps carry the new section.
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].description, "Resize Wall");
    EXPECT_EQ(steps[0].action, 0);
    EXPECT_NEAR(steps[0].vertex0x, 0, 1e-9);
    EXPECT_EQ(steps[1].description, "Resize Wall");
    EXPECT_NEAR(steps[1].vertex0x, 40, 1e-9);
    for (int i : {2, 3}) {
        EXPECT_EQ(steps[size_t(i)].description, "Add Wall Section");
        EXPECT_EQ(steps[size_t(i)].action, 1);
        EXPECT_EQ(steps[size_t(i)].handle, section->handle());
    }
    // The selection set ends up holding the window, the shortened wall and the section.
    EXPECT_EQ(set->count(), 3);
    EXPECT_TRUE(set->contains(s.get()) && set->contains(wall.get()) && set->contains(section.get()));
}

TEST_F(ObjectWallSnapTest, DoorAtAnEndShortensTheWall)
{
    struct Case
    {
        double from;     // where the 10-wide door starts along the wall
        long result;
        double start, end; // the wall afterwards
        size_t steps;
    };
    // A door from 95 to 105 cuts the wall back to 95, and one from -5 to 5 moves its start to 5.
    // Each takes two undo steps and adds no entity.
    const Case cases[] = {
        {95, 1, 0, 95, 2},
        {-5, 1, 5, 100, 2},
        // The door needs no wall of its own: a wall shorter than it is left.
        {-1000, 0, 0, 100, 0},
    };
    for (const Case &c : cases) {
        MainDrawing().clear();
        // The block is added again each round: 10 wide, or 2000 wide for the door that covers the
        // whole wall.
        AddBlock("WINDOW", c.from < -100 ? 2000 : 10, 6);
        const vd::EntityPtr wall = AddWall({0, 0}, 100, 6, 0);
        const vd::EntityPtr door = AddSymbol("WINDOW", {c.from, 0}, 0);
        size_t steps = 0;
        SetUndoStepRecorder([&](const QString &, long, const vd::EntityPtr &, long &) { ++steps; });
        const int before = MainDrawing().count();
        EXPECT_EQ(CutWallForObject(wall, door, nullptr), c.result) << c.from;
        EXPECT_EQ(MainDrawing().count(), before);
        EXPECT_NEAR(wall->bbox().xmin, c.start, 1e-9) << c.from;
        EXPECT_NEAR(wall->bbox().xmax, c.end, 1e-9) << c.from;
        EXPECT_NEAR(Field(wall, 12), c.end - c.start, 1e-9) << c.from;
        EXPECT_EQ(steps, c.steps);
    }
    // A null wall or a null symbol gives 0.
    EXPECT_EQ(CutWallForObject(nullptr, MainDrawing().entityAt(0), nullptr), 0);
    EXPECT_EQ(CutWallForObject(MainDrawing().entityAt(0), nullptr, nullptr), 0);
}

// Library symbols are drawn about their base point. Near a wall on any side, such a
// symbol turns to the wall and ends at the placement distance from its face.
TEST_F(ObjectWallSnapTest, ASymbolDrawnAboutItsBasePointTurnsAndLandsAtTheDistance)
{
    // A 6 by 4 rectangle centred on the block origin, unlike the fixture's blocks that start at
    // their lower-left corner.
    vd::Block *block = MainDrawing().blocks().add("CENTRED");
    auto body = std::make_shared<vd::RectEnt>();
    body->setInsertionPoint({-3, -2});
    body->setWidth(6);
    body->setHeight(4);
    block->add(body);
    struct Case
    {
        vd::Pt start;
        double angle;
        vd::Pt at;
        const char *what;
    };
    // The last wall starts at x 6 with its thickness left of +y, so it spans x 0 to 6 and the
    // symbol at x 15 lies to its right.
    const Case cases[] = {
        {{0, 0}, 0, {50, 12}, "above a wall along x"},
        {{0, 0}, 0, {50, -6}, "below it"},
        {{0, 0}, Pi / 2, {9, 50}, "right of a wall along y"},
        {{0, 0}, Pi / 2, {-15, 50}, "left of it"},
        {{6, 0}, Pi / 2, {15, 50}, "a left wall, the room on its right"},
    };
    for (const Case &c : cases) {
        const vd::EntityPtr wall = AddWall(c.start, 100, 6, c.angle);
        const vd::EntityPtr s = AddSymbol("CENTRED", c.at, 0);
        const double rotationBefore = vd::entityCast<vd::InsertEnt>(s)->rotation();
        EXPECT_EQ(SnapObjectToWall(s, Record(8), ""), wall->handle()) << c.what;
        QStringList handles;
        ASSERT_EQ(FindWallNearObject(s, 8, 1, handles), 1) << c.what;
        EXPECT_EQ(AlignObjectToWallSide(s, wall, Record(8, 2)), 1) << c.what;
        const vd::Box a = Box(s), b = Box(wall);
        // The boxes sit apart on one side only, so the largest of the four side distances is the
        // gap between them.
        const double gap = std::max({a.xmin - b.xmax, b.xmin - a.xmax, a.ymin - b.ymax, b.ymin - a.ymax});
        EXPECT_NEAR(gap, 2, 1e-9) << c.what;
        // Turned across the wall: its 4-inch side faces it.
        const bool alongX = std::fabs(std::sin(c.angle)) < 0.5;
        EXPECT_NEAR(alongX ? a.height() : a.width(), 6, 1e-9) << c.what << " rotation " << rotationBefore;
        // Both are erased so the next case sees only its own wall and symbol.
        MainDrawing().erase(s);
        MainDrawing().erase(wall);
    }
}
