// The drawing tool engine on the main document, with no canvas attached (nothing drawn):
// the entities the tools make, their labels, the undo steps and the life cycle.
#include "canvas/model/tool_engine.h"

#include "canvas/model/style_tables.h"
#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_prompts.h"
#include "canvas/model/tool_services.h"
#include "canvas/model/tool_zoom.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "shell/core/delimited.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"

#include "tool_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One call of the undo-step recorder; object is kept only to compare with entities, not owned.
struct UndoStep
{
    QString description;
    long action;
    vd::Entity *object;
};

class ToolEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetDrawingToolsForTest();
        // Every undo step the engine records is appended in order; the trailing long reference is
        // not used.
        SetUndoStepRecorder([this](const QString &d, long action, const vd::EntityPtr &e, long &) {
            steps.push_back({d, action, e.get()});
        });
        prompts.clear();
        // Each prompt text is kept, so prompts.back() is the latest.
        ToolServices.SetPromptText = [this](const QString &text) { prompts.push_back(text); };
    }
    void TearDown() override
    {
        ResetUndoStepRecorder();
        ResetToolServices();
        // ActiveDrawingTool is global, so it is reset here to keep the next test from inheriting a
        // tool.
        ActiveDrawingTool = DrawingToolInfo();
    }

    vd::Document &doc() { return MainDrawing(); }

    // A tool used as the canvas input uses it: first click, mouse moves, second click.
    void Start(long tool, long mode) { StartDrawingTool(tool, mode); }
    // Mirrors the canvas: once a start point is set, or a polyline is taking segments, a click
    // adds a point at the tool's cursor, which Move may have snapped, not at (x, y). Otherwise the
    // click starts the object at (x, y) on layer FLOORPLAN and clears the size readouts. A second
    // Click with no Move in between therefore adds at the start point itself.
    void Click(double x, double y)
    {
        DrawingToolInfo &t = ActiveDrawingTool;
        if (t.ToolState == ToolStartSet || t.ToolState == ToolSegments) {
            DrawingToolAddPoint(t.ToolType, t.ToolMode, t.CursorX, t.CursorY);
        } else {
            DrawingToolInitialize(t.ToolMode, x, y, 1, 0, QStringLiteral("FLOORPLAN"));
            ResetToolSizeReadouts(t.ToolType);
        }
    }
    void Move(double x, double y) { UpdateDrawingToolRubberBand(ActiveDrawingTool.ToolType, ActiveDrawingTool.ToolMode, x, y, false); }
    // One whole object: start, first click at a, one rubber-band move to b, second click.
    void Draw(long tool, long mode, vd::Pt a, vd::Pt b)
    {
        Start(tool, mode);
        Click(a.x, a.y);
        Move(b.x, b.y);
        Click(b.x, b.y);
    }
    // Null when the document is empty.
    vd::EntityPtr Last() { return doc().count() ? doc().entityAt(doc().count() - 1) : nullptr; }
    // Labels end with a comma, so the split gives one empty field more than the label holds.
    static QStringList Fields(const vd::EntityPtr &e) { return e->label().split(QLatin1Char(',')); }

    std::vector<UndoStep> steps;
    QStringList prompts;
};

} // namespace

TEST_F(ToolEngineTest, LabelsOfTheEntitiesTheToolsMake)
{
    // ScaleReference, the hatch percent and the circuit name each show up in the label below, the
    // name trimmed of spaces.
    ActiveDrawingTool.ScaleReference = 1;
    ActiveDrawingTool.FillHatchScalePercent = 40;
    CurrentCategory.CircuitName = QStringLiteral("  Kitchen  ");
    struct Case
    {
        long tool, mode;
        const char *type;
    };
    // Arcs are stored as polylines, and the box and text box as rectangles.
    for (const Case &c : {Case{ToolLine, ModeSnap45, "VDLINE"}, Case{ToolRectangle, 0, "VDRECT"}, Case{ToolCircle, ModeFree, "VDCIRCLE"},
                          Case{ToolEllipse, 0, "VDELLIPSE"}, Case{ToolArc, 0, "VDPOLYLINE"}, Case{ToolImageBox, 0, "VDIMAGE"},
                          Case{ToolDimension, ModeRotatableDimension, "VDDIMENSION"}, Case{ToolBox, 0, "VDRECT"},
                          Case{ToolTextBox, 0, "VDRECT"}}) {
        const int before = doc().count();
        Draw(c.tool, c.mode, {1, 1}, {4, 3});
        ASSERT_EQ(doc().count(), before + 1) << c.tool;
        const vd::EntityPtr e = Last();
        EXPECT_EQ(e->typeName(), c.type) << c.tool;
        const QStringList f = Fields(e);
        ASSERT_EQ(f.size(), 19) << e->label().toStdString(); // eighteen fields, each followed by a comma
        EXPECT_EQ(f[18], "");
        EXPECT_EQ(f[0], "1");
        EXPECT_EQ(f[1], "0");
        // The third field holds the tool number negated and the fifth holds the mode.
        EXPECT_EQ(f[2], QString::number(-c.tool)) << c.tool;
        EXPECT_EQ(f[3], "0");
        EXPECT_EQ(f[4], QString::number(c.mode)) << c.tool;
        EXPECT_EQ(f[5], "1");
        EXPECT_EQ(f[6], "1");
        EXPECT_EQ(f[7], "0");
        EXPECT_EQ(f[11], "1") << "scale reference";
        EXPECT_EQ(f[16], "Kitchen");
        EXPECT_EQ(f[17], "40");
        EXPECT_EQ(e->layerName(), "FLOORPLAN");
        // The URL is eight characters of code 127 for every tool here.
        EXPECT_EQ(e->url(), QString(8, QChar(127)));
    }
    // Field 9 holds the direction of the line, arc and dimension in radians.
    Draw(ToolLine, ModeFree, {0, 0}, {0, -2});
    // From (0, 0) to (0, -2) points straight down: atan2 gives -π/2, which is stored as the
    // positive 3π/2.
    EXPECT_NEAR(Fields(Last())[8].toDouble(), 3 * M_PI / 2, 1e-9);
    Draw(ToolArc, 0, {0, 0}, {-1, 1});
    EXPECT_NEAR(Fields(Last())[8].toDouble(), 3 * M_PI / 4, 1e-9);
    Draw(ToolDimension, ModeFree, {0, 0}, {3, 3});
    // (3, 3) from the origin gives π/4, while a rectangle stores 0.
    EXPECT_NEAR(Fields(Last())[8].toDouble(), M_PI / 4, 1e-9);
    Draw(ToolRectangle, 0, {0, 0}, {3, 3});
    EXPECT_EQ(Fields(Last())[8], "0");
}

TEST_F(ToolEngineTest, WireLabelsCarryTheKindAndFloorPlanUnits)
{
    ActiveDrawingTool.ScaleReference = 0;
    struct Case
    {
        long tool;
        const char *kind;
        const char *scale;
    };
    // Curved, straight and sweeping wires carry kinds 1 to 3 in the fourth field and a polyline
    // carries 0; the twelfth field is 1 for the first two wires even with ScaleReference 0.
    for (const Case &c : {Case{ToolCurvedWire, "1", "1"}, Case{ToolStraightWire, "2", "1"}, Case{ToolSweepingWire, "3", "0"},
                          Case{ToolPolyline, "0", "0"}}) {
        const QString label = BuildDrawingToolLabel(ActiveDrawingTool, c.tool, 6, 1, 4, QStringLiteral("KEY"), QStringLiteral("Circuit 1"));
        const QStringList f = label.split(QLatin1Char(','));
        EXPECT_EQ(f[3], c.kind) << c.tool;
        EXPECT_EQ(f[11], c.scale) << c.tool;
        EXPECT_EQ(f[15], "KEY");
    }
    EXPECT_EQ(BuildDrawingToolLabel(ActiveDrawingTool, ToolWall, 6, 1, 1, {}, {}).split(',')[4], "1");
    EXPECT_EQ(BuildDrawingToolLabel(ActiveDrawingTool, ToolLabel, 0, 1, 0, {}, {}).split(',')[11], "0");
    // Wire tools are 12 to 14 and their negations; the neighbours 11 and 15 are not.
    for (long t : {12L, 13L, 14L, -12L, -13L, -14L})
        EXPECT_TRUE(IsWireDrawingTool(t)) << t;
    for (long t : {0L, 2L, 11L, 15L, -15L, 254L})
        EXPECT_FALSE(IsWireDrawingTool(t)) << t;
}

TEST_F(ToolEngineTest, RectanglesFromAnyCornerAreStoredNormalised)
{
    // One corner in each quadrant around the start (2, 1); every result has its insertion point at
    // the lower left and positive sides.
    for (const vd::Pt corner : {vd::Pt{5, 4}, vd::Pt{-1, 4}, vd::Pt{5, -2}, vd::Pt{-1, -2}}) {
        Draw(ToolRectangle, 0, {2, 1}, corner);
        const auto rect = vd::entityCast<vd::RectEnt>(Last());
        ASSERT_TRUE(rect);
        EXPECT_GT(rect->width(), 0);
        EXPECT_GT(rect->height(), 0);
        EXPECT_DOUBLE_EQ(rect->insertionPoint().x, std::min(2.0, corner.x));
        EXPECT_DOUBLE_EQ(rect->insertionPoint().y, std::min(1.0, corner.y));
        EXPECT_DOUBLE_EQ(rect->width(), std::fabs(corner.x - 2));
        EXPECT_DOUBLE_EQ(rect->height(), std::fabs(corner.y - 1));
        EXPECT_EQ(rect->penColor(), vd::Color::index(int(ActiveDrawingTool.PenColor)));
    }
    // The box: a square of the smaller extent towards the cursor, stored normalised.
    Draw(ToolBox, 0, {0, 0}, {3, -1});
    const auto box = vd::entityCast<vd::RectEnt>(Last());
    EXPECT_DOUBLE_EQ(box->insertionPoint().x, 0);
    EXPECT_DOUBLE_EQ(box->insertionPoint().y, -1);
    EXPECT_DOUBLE_EQ(box->width(), 1);
    EXPECT_DOUBLE_EQ(box->height(), 1);

    auto negative = vd::createEntity(vd::EntityKind::Rect);
    auto r = vd::entityCast<vd::RectEnt>(negative);
    r->setInsertionPoint({4, 4});
    r->setWidth(-3);
    r->setHeight(-1);
    // Insertion (4, 4) with sides -3 and -1 moves to the lower-left corner (1, 3).
    NormalizeRectangle(negative);
    EXPECT_EQ(r->insertionPoint(), (vd::Pt{1, 3}));
    auto line = vd::createEntity(vd::EntityKind::Line);
    NormalizeRectangle(line); // other kinds are left alone
    // Must not fail on null either.
    NormalizeRectangle(nullptr);
}

TEST_F(ToolEngineTest, ASecondClickOfNoSizeIsIgnored)
{
    // The second click comes with no Move, so it adds at the start point: a zero-size rectangle,
    // ignored, with the state kept at ToolStartSet.
    Start(ToolRectangle, 0);
    Click(2, 2);
    Click(2, 2); // no mouse move since the first click
    EXPECT_EQ(doc().count(), 0);
    EXPECT_EQ(ActiveDrawingTool.ToolState, ToolStartSet);
    // Moving onto the start point is still zero size, so the object stays in progress.
    Move(2, 2); // the mouse still on the start point
    Click(2, 2);
    EXPECT_EQ(doc().count(), 0);
    EXPECT_EQ(ActiveDrawingTool.ObjectInProgress, 1);
    Move(3, 5);
    Click(3, 5);
    EXPECT_EQ(doc().count(), 1);
    // A real second point gives the rectangle and two undo steps, the first being its creation.
    EXPECT_TRUE(steps.size() == 2 && steps[0].description == "Rectangle Creation" && steps[0].action == UndoActionCreation);
}

TEST_F(ToolEngineTest, RightClickDropsTheObjectAndKeepsTheTool)
{
    // Tool 4 is started in mode 1 and the others in mode 2; ending before the second click drops
    // the object without an undo step while the tool waits for a new start.
    for (long tool : {1L, 3L, 4L, 5L, 6L, 7L, 9L, 10L, 11L}) {
        Start(tool, tool == 4 ? 1 : 2);
        Click(1, 1);
        Move(4, 3);
        EndDrawingToolObject();
        EXPECT_EQ(doc().count(), 0) << tool;
        EXPECT_EQ(ActiveDrawingTool.ToolType, tool);
        EXPECT_EQ(ActiveDrawingTool.ToolState, ToolWaiting);
        EXPECT_EQ(ActiveDrawingTool.ObjectInProgress, 0);
    }
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(prompts.back(), "Select the starting point for the new box (right click to exit)");
}

TEST_F(ToolEngineTest, PolylineVerticesAndTheirUndoSteps)
{
    // The first completed segment already adds the polyline; ending then keeps the two clicked
    // vertices, not the last cursor at (2, 3).
    Start(ToolPolyline, ModeFree);
    Click(0, 0);
    Move(2, 0);
    Click(2, 0);
    EXPECT_EQ(doc().count(), 1) << "the first segment puts the polyline into the document";
    EXPECT_EQ(ActiveDrawingTool.ToolState, ToolSegments);
    Move(2, 3);
    EndDrawingToolObject();
    auto pl = vd::entityCast<vd::PolylineEnt>(Last());
    ASSERT_TRUE(pl);
    EXPECT_EQ(pl->vertexCount(), 2);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].description, "Polyline Creation");
    EXPECT_EQ(steps[1].description, "Polyline Creation");
    EXPECT_EQ(steps[0].object, pl.get());

    steps.clear();
    // After ending, the next click starts a new polyline: three segments give four vertices and
    // six steps, with the third and sixth recorded as segment changes.
    Click(10, 10);
    for (const vd::Pt p : {vd::Pt{12, 10}, vd::Pt{12, 13}, vd::Pt{15, 13}}) {
        Move(p.x, p.y);
        Click(p.x, p.y);
    }
    EndDrawingToolObject();
    pl = vd::entityCast<vd::PolylineEnt>(Last());
    EXPECT_EQ(pl->vertexCount(), 4);
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[2].description, "Polyline Segment Creation");
    EXPECT_EQ(steps[2].action, UndoActionChange);
    EXPECT_EQ(steps[5].description, "Polyline Segment Creation");
    // Finishing with only the start point adds nothing.
    const int count = doc().count();
    Click(20, 20);
    EndDrawingToolObject();
    EXPECT_EQ(doc().count(), count);
}

TEST_F(ToolEngineTest, APolylineWhoseDocumentWasClearedStartsAgain)
{
    Start(ToolPolyline, ModeFree);
    Click(0, 0);
    Move(2, 0);
    Click(2, 0);
    // Emptying the document under a polyline in progress makes the next click reset the tool to
    // waiting, keeping the same tool, and a fresh polyline can then start.
    doc().clear(); // a project opened meanwhile
    Move(4, 4);
    Click(4, 4);
    EXPECT_EQ(doc().count(), 0);
    EXPECT_EQ(ActiveDrawingTool.ToolState, ToolWaiting);
    EXPECT_EQ(ActiveDrawingTool.ToolType, ToolPolyline);
    Click(1, 1);
    Move(3, 1);
    Click(3, 1);
    EXPECT_EQ(doc().count(), 1);
}

TEST_F(ToolEngineTest, AngleSnapOfTheLinePreview)
{
    Start(ToolLine, ModeSnap45);
    Click(0, 0);
    // Each snapped cursor lies on a multiple of 45° and keeps either the x or the y of the mouse.
    for (const vd::Pt c : {vd::Pt{10, 1}, vd::Pt{10, 9}, vd::Pt{-3, 7}, vd::Pt{4, -9}}) {
        Move(c.x, c.y);
        const double dx = ActiveDrawingTool.CursorX, dy = ActiveDrawingTool.CursorY;
        const double degrees = std::atan2(dy, dx) * 180 / M_PI;
        EXPECT_NEAR(std::remainder(degrees, 45), 0, 1e-6) << c.x << "," << c.y;
        EXPECT_TRUE(std::fabs(dx - c.x) < 1e-6 || std::fabs(dy - c.y) < 1e-6) << c.x << "," << c.y;
    }
    // Free mode keeps the cursor.
    Start(ToolLine, ModeFree);
    Click(0, 0);
    Move(10, 1);
    EXPECT_DOUBLE_EQ(ActiveDrawingTool.CursorY, 1);
}

TEST_F(ToolEngineTest, ReadoutsRightAfterTheFirstClickAndWhileDrawing)
{
    // Format 12 shows inches with a " mark; the tool starts at the click at (0, 0), so right after
    // it the angle reads 0° and there is no size yet.
    ProjectMeasurement.DisplayFormat[0] = 12;
    Start(ToolLine, ModeFree);
    Move(5, 5);
    Click(0, 0);
    EXPECT_EQ(DrawingToolReadouts.Angle, QString::fromUtf8("0°"));
    EXPECT_EQ(DrawingToolReadouts.Size[0], "");
    // (3, 4) from the origin gives atan2(4, 3) = 53.13° and length 5.
    Move(3, 4);
    EXPECT_EQ(DrawingToolReadouts.Angle, QString::fromUtf8("53.13°"));
    EXPECT_EQ(DrawingToolReadouts.Size[0], "5\"");

    Start(ToolPolyline, ModeFree);
    Click(0, 0);
    // Along the x axis only the width is known; moving to (4, 2) gives both width and height.
    Move(4, 0);
    EXPECT_EQ(DrawingToolReadouts.Size[1], "") << "no height yet";
    Move(4, 2);
    EXPECT_EQ(DrawingToolReadouts.Size[1], "4\"  /  2\"");
}

TEST_F(ToolEngineTest, CirclesEllipsesAndBoxesFollowTheCursor)
{
    // The radius runs from the center (1, 1) to the cursor (4, 5): √(9 + 16) = 5.
    Start(ToolCircle, ModeFree);
    Click(1, 1);
    Move(4, 5);
    auto circle = vd::entityCast<vd::CircleEnt>(ActiveDrawingTool.ToolEntity);
    EXPECT_EQ(circle->centerPoint(), (vd::Pt{1, 1}));
    EXPECT_DOUBLE_EQ(circle->radius(), 5);
    EndDrawingToolObject();

    Start(ToolCircle, ModeSnap90);
    Click(1, 1);
    Move(-3, 3); // a 4 x 2 square side 2 towards upper left
    circle = vd::entityCast<vd::CircleEnt>(ActiveDrawingTool.ToolEntity);
    // Radius is half the side 2, and the center sits one unit left and one up from (1, 1).
    EXPECT_DOUBLE_EQ(circle->radius(), 1);
    EXPECT_EQ(circle->centerPoint(), (vd::Pt{0, 2}));
    EndDrawingToolObject();

    struct Ellipse
    {
        vd::Pt to;
        double major, minor, angle;
        vd::Pt center;
    };
    // The ellipse fills the box from (0, 0) to the cursor: (4, 2) gives half-sides 2 and 1 at
    // angle 0 and center (2, 1); (-2, -4) is taller, so the major axis turns to π/2 around (-1,
    // -2).
    for (const Ellipse &c : {Ellipse{{4, 2}, 2, 1, 0, {2, 1}}, Ellipse{{-2, -4}, 2, 1, M_PI / 2, {-1, -2}}}) {
        Start(ToolEllipse, 0);
        Click(0, 0);
        Move(c.to.x, c.to.y);
        const auto e = vd::entityCast<vd::EllipseEnt>(ActiveDrawingTool.ToolEntity);
        EXPECT_DOUBLE_EQ(e->majorLength(), c.major);
        EXPECT_DOUBLE_EQ(e->minorLength(), c.minor);
        EXPECT_NEAR(e->majorAngle(), c.angle, 1e-8);
        EXPECT_EQ(e->centerPoint(), c.center);
        EndDrawingToolObject();
    }

    Start(ToolBox, 0);
    Click(0, 0);
    Move(3, -1); // 3 right, 1 down: a square of side 1 right and down
    const auto box = vd::entityCast<vd::RectEnt>(ActiveDrawingTool.ToolEntity);
    EXPECT_DOUBLE_EQ(box->width(), 1);
    // The preview keeps the signed height -1 and its start corner; normalising happens when the
    // box is stored, as the rectangle test shows.
    EXPECT_DOUBLE_EQ(box->height(), -1);
    EXPECT_EQ(box->insertionPoint(), (vd::Pt{0, 0}));
}

TEST_F(ToolEngineTest, ArcsAndSweepingWiresTakeTheirBulges)
{
    ActiveDrawingTool.ArcBulge = 0.25;
    ActiveDrawingTool.WireBulge = 0.6;
    // The arc is one bulged segment: bulge 0.25 on vertex 0, end vertex at (4, 0) and no fill.
    Draw(ToolArc, 0, {0, 0}, {4, 0});
    const auto arc = vd::entityCast<vd::PolylineEnt>(Last());
    ASSERT_EQ(arc->vertexCount(), 2);
    EXPECT_DOUBLE_EQ(arc->bulge(0), 0.25);
    EXPECT_EQ(arc->vertexAt(1).pt(), (vd::Pt{4, 0}));
    EXPECT_EQ(arc->fillMode(), 0);

    Start(ToolSweepingWire, 0);
    Click(0, 0);
    Move(4, 0);
    // The sweeping wire's preview takes WireBulge, not ArcBulge.
    EXPECT_DOUBLE_EQ(vd::entityCast<vd::PolylineEnt>(ActiveDrawingTool.ToolEntity)->bulge(0), 0.6);
}

TEST_F(ToolEngineTest, DimensionsShareEqualStyles)
{
    ActiveDrawingTool.DimensionStyle.setTextHeight(0.2);
    // Two dimensions with the same style share one generated DimStyle_ name; changing the text
    // height adds exactly one new style.
    Draw(ToolDimension, ModeFree, {0, 0}, {5, 0});
    Draw(ToolDimension, ModeFree, {0, 2}, {5, 2});
    const QString first = vd::entityCast<vd::DimensionEnt>(doc().entityAt(0))->styleName();
    EXPECT_TRUE(first.startsWith("DimStyle_")) << first.toStdString();
    EXPECT_EQ(vd::entityCast<vd::DimensionEnt>(doc().entityAt(1))->styleName(), first);
    const int styles = doc().dimStyles().count();

    ActiveDrawingTool.DimensionStyle.setTextHeight(0.3);
    Draw(ToolDimension, ModeFree, {0, 4}, {5, 4});
    const QString second = vd::entityCast<vd::DimensionEnt>(Last())->styleName();
    EXPECT_NE(second, first);
    EXPECT_TRUE(second.startsWith("DimStyle_"));
    EXPECT_EQ(doc().dimStyles().count(), styles + 1);

    // The rotatable dimension measures along its rotation, its line above the start.
    ActiveDrawingTool.RotationValue = 0;
    Start(ToolDimension, ModeRotatableDimension);
    Click(0, 0);
    // Rotation 0 from (0, 0) to (4, 3) gives a type-0 dimension measuring the x distance 4, its
    // line at (0, 0.5), and a readout of 3 - 0.5 = 2.5 from the second point to the line.
    Move(4, 3);
    const auto dim = vd::entityCast<vd::DimensionEnt>(ActiveDrawingTool.ToolEntity);
    EXPECT_EQ(dim->dimType(), 0);
    EXPECT_DOUBLE_EQ(dim->dimLength(), 4);
    EXPECT_EQ(dim->linePosition(), (vd::Pt{0, 0.5}));
    EXPECT_EQ(DrawingToolReadouts.Size[2], FormatInchesAsText(2.5, false)) << "from the second point to the line";
}

TEST_F(ToolEngineTest, TheLabelToolMakesNothingAndFailsNowhere)
{
    // Two clicks of the label tool add no entity, undo step or modification, and the tool stays
    // waiting.
    Start(ToolLabel, 0);
    Click(1, 1);
    Move(3, 3);
    Click(3, 3);
    EXPECT_EQ(doc().count(), 0);
    EXPECT_FALSE(doc().modified());
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(ActiveDrawingTool.ToolType, ToolLabel);
    EXPECT_EQ(ActiveDrawingTool.ToolState, ToolWaiting);
}

TEST_F(ToolEngineTest, ExitClearsTheToolAndMeasurementsLeaveAfterTheirSecondClick)
{
    Start(ToolLine, ModeFree);
    Click(0, 0);
    // Exiting mid-object clears the tool type, mode, object, entity and tooltip phase.
    ExitDrawingTool(true);
    EXPECT_EQ(ActiveDrawingTool.ToolType, 0);
    EXPECT_EQ(ActiveDrawingTool.ToolMode, 0);
    EXPECT_EQ(ActiveDrawingTool.ObjectInProgress, 0);
    EXPECT_FALSE(ActiveDrawingTool.ToolEntity);
    EXPECT_EQ(ToolTipPhase, 0);

    for (long tool : {ToolLengthMeasure, ToolAreaMeasure}) {
        // Measure tools are set and initialised directly; their second point ends the tool (type
        // 0), and the document stays empty.
        ActiveDrawingTool.ToolType = tool;
        DrawingToolInitialize(tool == ToolLengthMeasure ? long(ModeSnap15) : 0L, 0, 0, 1, 0, QString());
        Move(4, 2);
        DrawingToolAddPoint(tool, 0, ActiveDrawingTool.CursorX, ActiveDrawingTool.CursorY);
        EXPECT_EQ(ActiveDrawingTool.ToolType, 0) << tool;
    }
    EXPECT_EQ(doc().count(), 0) << "measurements store nothing";
}

TEST_F(ToolEngineTest, ExtensionsReplaceTheirSteps)
{
    int previews = 0;
    DrawingToolExtension wall;
    // The extension's callbacks take over: RubberBand runs once for the one Move, Complete makes
    // the entity, and AfterComplete runs after it.
    wall.RubberBand = [&](long, double, double, bool) { ++previews; };
    wall.Complete = [&](double, double) {
        auto e = vd::createEntity(vd::EntityKind::Polyline, &doc());
        doc().add(e);
        return e;
    };
    bool next = false;
    wall.AfterComplete = [&] { next = true; };
    SetDrawingToolExtension(ToolWall, wall);
    Draw(ToolWall, ModeSnap90, {0, 0}, {5, 0});
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(next);
    // The engine still records two steps, the first named for the stud wall.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].description, "Add Stud Wall");
    EXPECT_TRUE(ActiveDrawingTool.WallBody == nullptr || ActiveDrawingTool.ObjectInProgress);
}

TEST(ToolRecord, SettingsGoInAndComeBack)
{
    // The tables are filled first; the settings below refer to a pen style row and a hatch pattern
    // by name.
    InitPenStyleTable();
    InitHatchPatternTable();
    ActiveDrawingTool = DrawingToolInfo();
    InitilizeDrawingToolValues();
    EXPECT_EQ(ActiveDrawingTool.TextStyle.flags(), 1024);
    EXPECT_NEAR(ActiveDrawingTool.TextStyle.height(), 8.0 / 72, 1e-12);
    EXPECT_EQ(ActiveDrawingTool.FillHatchName, "Solid");

    DrawingToolSettings s;
    s.PenColor = 7;
    s.PenStyle = 5;
    s.HatchName = QStringLiteral("ANSI31");
    s.HatchScalePercent = 100;
    s.TextStyle = {2 | 4, QStringLiteral("Courier"), 12.0 / 72};
    s.DimensionTextStyle = {16, QStringLiteral("Arial"), 10.0 / 72};
    s.RotationValue = 1.5;
    ApplyDrawingToolSettings(s);
    EXPECT_EQ(ActiveDrawingTool.PenColor, 7);
    // Slider 100 for ANSI31 gives 0.005 + 0.195 / 99 × 99 = 0.2.
    EXPECT_DOUBLE_EQ(ActiveDrawingTool.FillHatchScale, 0.2) << "the pattern's scale at slider 100";
    EXPECT_EQ(ActiveDrawingTool.TextStyle.fontName(), "Courier");
    // Flags 2 | 4 = 6 reach the tool's text style unchanged.
    EXPECT_EQ(ActiveDrawingTool.TextStyle.flags(), 6);
    EXPECT_DOUBLE_EQ(ActiveDrawingTool.DimensionStyle.textHeight(), 10.0 / 72);

    ActiveDrawingTool.PenWidth = 0.05;
    ActiveDrawingTool.RotationValue = 0.25;
    DrawingToolSettings back;
    // Storing reads back the settings applied above and the two fields changed after them.
    StoreDrawingToolSettings(back);
    EXPECT_EQ(back.PenColor, 7);
    EXPECT_EQ(back.PenStyle, 5);
    EXPECT_DOUBLE_EQ(back.PenWidth, 0.05);
    EXPECT_DOUBLE_EQ(back.RotationValue, 0.25);
    EXPECT_EQ(back.TextStyle.Flags, 6);
    EXPECT_EQ(back.TextStyle.FontName, "Courier");
    EXPECT_DOUBLE_EQ(back.DimensionTextHeight, 10.0 / 72);
    EXPECT_EQ(back.HatchName, "ANSI31");
    ActiveDrawingTool = DrawingToolInfo();
}

TEST(ToolRecord, PenSettingsOfTheDocument)
{
    InitPenStyleTable();
    vd::Document doc;
    ActiveDrawingTool = DrawingToolInfo();
    ActiveDrawingTool.PenColor = 5;
    ActiveDrawingTool.PenStyle = 5; // row 5: "Dashed", line type 102
    ActiveDrawingTool.FillMode = 1;
    ActiveDrawingTool.ToolType = ToolPolyline;
    // Pen color, line type and fill go into the document's settings without marking it modified.
    ApplyDrawingToolPenSettings(doc);
    EXPECT_EQ(doc.settings().penColor, vd::Color::index(5));
    EXPECT_EQ(doc.settings().penStyle, 102);
    EXPECT_EQ(doc.settings().fillMode, 1);
    EXPECT_FALSE(doc.modified());
    ActiveDrawingTool.ToolType = ToolStraightWire; // wires are never filled
    // A straight wire gets fill mode 0 even with FillMode 1.
    ApplyDrawingToolPenSettings(doc);
    EXPECT_EQ(doc.settings().fillMode, 0);
    ActiveDrawingTool = DrawingToolInfo();

    struct Mode
    {
        long mode;
        double increment;
    };
    // Modes 2 to 6 give 90, 45, 30, 22.5 and 15 degrees, while modes 0, 1 and 7 give no increment.
    for (const Mode &m : {Mode{0, 0}, Mode{1, 0}, Mode{2, 90}, Mode{3, 45}, Mode{4, 30}, Mode{5, 22.5}, Mode{6, 15}, Mode{7, 0}})
        EXPECT_DOUBLE_EQ(AngleIncrementForMode(m.mode), m.increment) << m.mode;
}

TEST(ToolZoom, PageViewsAreKeptPerCategory)
{
    SetMainDrawingDocument(nullptr);
    ResetProjectZoom(ProjectZoom);
    MainView().SetView(QPointF(12, 34), 56);
    // The main view's center (12, 34) and size 56 go to slot 3 of ProjectZoom.
    SavePageView(3);
    EXPECT_DOUBLE_EQ(ProjectZoom[3].CenterX, 12);
    EXPECT_DOUBLE_EQ(ProjectZoom[3].CenterY, 34);
    EXPECT_DOUBLE_EQ(ProjectZoom[3].ViewSize, 56);
    // Saving for 0 and 9 must leave slot 1 at NoStoredView.
    SavePageView(0);
    SavePageView(9);
    EXPECT_EQ(ProjectZoom[1].ViewSize, NoStoredView);
}
