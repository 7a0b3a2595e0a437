// The wall and wire tools on the main document with no canvas attached: the objects they
// store, their labels, the undo steps and the circuit's wire count.
#include "canvas/model/wall_wire_tools.h"

#include "canvas/model/style_tables.h"
#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_prompts.h"
#include "canvas/model/tool_services.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/undo_steps.h"
#include "plan/model/walls.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/delimited.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"

#include "tool_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Key codes handed to the wall tool extension's Key handler in the flip and custom length tests.
constexpr int F5 = 0x74;
constexpr int F6 = 0x75;

// Each test gets a reset tool engine with the wall and wire tools registered. Undo step names and
// message box calls are collected into the vectors below instead of going anywhere else.
class WallWireToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetDrawingToolsForTest();
        RegisterWallAndWireTools();
        // At 1:48 a 6 inch wall is 6 / 48 = 0.125 drawing inches thick, and a 10 drawing inch wall
        // is 480 real inches; the tests check these figures.
        ProjectMeasurement.ScaleRatio[1] = 48;
        WallToolSize = 6;
        WallFlipped = 0;
        // Only the step description is kept, so tests compare the exact sequence of undo step
        // names.
        SetUndoStepRecorder([this](const QString &d, long action, const vd::EntityPtr &e, long &) {
            steps.push_back(d);
            (void)action;
            (void)e;
        });
        // Records each message as "title: prompt" and answers 1 without showing anything.
        ProjectServices.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages.push_back(title + ": " + prompt);
            return 1L;
        };
    }
    // The recorder and ShowMessage lambdas capture this fixture, so they are reset here before it
    // is destroyed, along with the other shared tool globals.
    void TearDown() override
    {
        ResetUndoStepRecorder();
        ResetToolServices();
        ResetProjectServices();
        ClearDrawingToolExtensions();
        ActiveDrawingTool = DrawingToolInfo();
        WallFlipped = 0;
    }

    vd::Document &doc() { return MainDrawing(); }

    // While a start point is set or segments are running, the click first moves the rubber band
    // and then adds the point left in CursorX and CursorY, which can differ from (x, y). Otherwise
    // the click starts a new object with the current category and its layer name.
    void Click(double x, double y)
    {
        DrawingToolInfo &t = ActiveDrawingTool;
        if (t.ToolState == ToolStartSet || t.ToolState == ToolSegments) {
            Move(x, y);
            DrawingToolAddPoint(t.ToolType, t.ToolMode, t.CursorX, t.CursorY);
        } else {
            DrawingToolInitialize(t.ToolMode, x, y, CurrentCategory.MainCategory, CurrentCategory.SubCategory,
                                  GetCategoryLayerName(1, CurrentCategory.SubCategory));
        }
    }
    void Move(double x, double y) { UpdateDrawingToolRubberBand(ActiveDrawingTool.ToolType, ActiveDrawingTool.ToolMode, x, y, false); }
    void RightClick() { EndDrawingToolObject(); }

    // Entities come back in document order, so walls[0] is the first wall drawn.
    std::vector<vd::EntityPtr> OfKind(vd::EntityKind kind)
    {
        std::vector<vd::EntityPtr> out;
        for (int i = 0; i < doc().count(); ++i)
            if (doc().entityAt(i)->kind() == kind)
                out.push_back(doc().entityAt(i));
        return out;
    }
    // The n-th comma-separated field of the entity's label, the form the wall and wire checks
    // read.
    static QString Field(const vd::EntityPtr &e, int n) { return GetDelimitedField(e->label(), n, QStringLiteral(",")); }

    // A Power circuit record holding the circuits given (wire count, symbols, flags).
    vd::EntityPtr AddCircuits(const QStringList &names, long flags)
    {
        // Adds the properties layer only if it is missing, so a second call does not add it twice.
        if (!doc().layers().find(PropertiesLayerName()))
            doc().layers().add(PropertiesLayerName());
        vd::EntityPtr rec = vd::createEntity(vd::EntityKind::Rect, &doc());
        rec->setLayerName(PropertiesLayerName());
        rec->setLabel(GetCircuitPropertiesID(4));
        doc().add(rec);
        // Each circuit's value holds three parts split by QChar(255): "0", "0" and the flags. The
        // tests read part 1 as the wire count and part 3 as the flags.
        const QString d(QChar(255));
        for (const QString &n : names)
            SetObjectXProperty(rec, n, QString("0") + d + "0" + d + QString::number(flags));
        CurrentCategory.SubCategory = 4;
        return rec;
    }
    // Reads one part of a circuit's value as a number; text that is not a number reads as 0.
    static long Part(const vd::EntityPtr &rec, const QString &circuit, int part)
    {
        return GetXpropFromPropertyObjectProcedure(rec, circuit, part).toString().toLong();
    }

    std::vector<QString> steps;
    std::vector<QString> messages;
};

} // namespace

// Four clicks make three walls, each starting at the previous end, and IncludeWallDimension = 1
// stores a dimension with each wall.
TEST_F(WallWireToolTest, AChainOfWallsFromFourClicks)
{
    ActiveDrawingTool.IncludeWallDimension = 1;
    StartDrawingTool(ToolWall, ModeFree);
    Click(0, 0);
    Click(10, 0);
    Click(10, 5);
    Click(0, 5);
    RightClick();
    EXPECT_EQ(ActiveDrawingTool.ToolType, ToolWall) << "the first right click only drops the wall in progress";

    const auto walls = OfKind(vd::EntityKind::Polyline);
    const auto dims = OfKind(vd::EntityKind::Dimension);
    ASSERT_EQ(walls.size(), 3u);
    ASSERT_EQ(dims.size(), 3u);
    // Each wall records two "Add Stud Wall" steps and then two "Dimension Creation" steps, and
    // this group repeats three times.
    const std::vector<QString> pair{"Add Stud Wall", "Add Stud Wall", "Dimension Creation", "Dimension Creation"};
    std::vector<QString> expected;
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), pair.begin(), pair.end());
    EXPECT_EQ(steps, expected);

    for (const vd::EntityPtr &w : walls) {
        EXPECT_EQ(w->layerName(), "WALLS");
        EXPECT_EQ(Field(w, 3), "1");
        EXPECT_EQ(Field(w, 13), "Stud Wall");
        EXPECT_EQ(Field(w, 14), "Walls");
        EXPECT_DOUBLE_EQ(Field(w, 11).toDouble(), 6.0) << "thickness in real inches";
    }
    // Lengths are stored in real inches: 10 × 48 = 480 for the first wall and 5 × 48 = 240 for the
    // second. The second wall runs straight up, so field 9 holds π/2.
    EXPECT_DOUBLE_EQ(Field(walls[0], 12).toDouble(), 480.0);
    EXPECT_DOUBLE_EQ(Field(walls[1], 12).toDouble(), 240.0);
    EXPECT_NEAR(Field(walls[1], 9).toDouble(), M_PI / 2, 1e-6);
    // The first wall's body: left of the direction, 6 / 48 drawing inches thick.
    const vd::Box box = walls[0]->bbox();
    // The body lies on the left of the +x direction, so it spans y from 0 to 0.125.
    EXPECT_NEAR(box.ymin, 0, 1e-9);
    EXPECT_NEAR(box.ymax, 0.125, 1e-9);
    EXPECT_NEAR(box.xmax, 10, 1e-9);
    for (const vd::EntityPtr &d : dims) {
        EXPECT_EQ(Field(d, 3), "-10");
        EXPECT_EQ(Field(d, 12), "1");
        EXPECT_EQ(d->highLight(), 0);
    }
    // The dimension lies outside the body on the left side.
    const auto first = vd::entityCast<vd::DimensionEnt>(dims[0]);
    // The dimension is anchored on the body's far edge at y = 0.125, and its line sits beyond that
    // edge.
    EXPECT_NEAR(first->defPoint1().y, 0.125, 1e-9);
    EXPECT_GT(first->linePosition().y, 0.125);

    // A second right click with no wall in progress puts the tool back to waiting.
    RightClick();
    DrawingToolInfo &t = ActiveDrawingTool;
    EXPECT_EQ(t.ToolState, ToolWaiting);
}

// Started from another tree node (or a library cell giving sub-category 0), every wall
// of the chain, the first too, is stored as a wall on the walls' layer.
TEST_F(WallWireToolTest, EveryWallOfAChainIsAWallWhateverNodeStartedIt)
{
    // Sub-category 0 and then 4 are tried in turn. The document is not cleared between them, so
    // the wall count is taken before each pass and the second pass checks the walls of both.
    for (long sub : {0L, 4L}) {
        const size_t before = OfKind(vd::EntityKind::Polyline).size();
        CurrentCategory.MainCategory = 1;
        CurrentCategory.SubCategory = sub;
        StartDrawingTool(ToolWall, ModeFree);
        Click(0, 0);
        Click(10, 0);
        Click(10, 5);
        RightClick();
        RightClick();
        const auto walls = OfKind(vd::EntityKind::Polyline);
        // Three clicks give two walls.
        ASSERT_EQ(walls.size(), before + 2) << sub;
        for (const vd::EntityPtr &w : walls) {
            EXPECT_EQ(ISOBJECTAWALL(w->label()), 1) << sub << " " << w->label().toStdString();
            EXPECT_TRUE(IsStoredWall(*w)) << sub;
        }
    }
}

TEST_F(WallWireToolTest, WallDimensionsShownOnlyWhileDrawingAreNotStored)
{
    // With include 0 the dimension is highlighted with 2 while drawing, and with 2 it shows with
    // highlight 0. Neither stores a dimension or a dimension undo step. The document and steps are
    // cleared so each pass is counted alone.
    for (long include : {0L, 2L}) {
        MainDrawing().clear();
        steps.clear();
        ActiveDrawingTool.IncludeWallDimension = include;
        StartDrawingTool(ToolWall, ModeFree);
        Click(0, 0);
        Move(4, 0);
        EXPECT_EQ(ActiveDrawingTool.WallDimension->highLight(), include == 0 ? 2 : 0);
        Click(4, 0);
        RightClick();
        ExitDrawingTool(false);
        EXPECT_EQ(OfKind(vd::EntityKind::Polyline).size(), 1u);
        EXPECT_TRUE(OfKind(vd::EntityKind::Dimension).empty());
        EXPECT_EQ(steps, (std::vector<QString>{"Add Stud Wall", "Add Stud Wall"}));
    }
}

TEST_F(WallWireToolTest, AFlippedWallIsStoredWithAPositiveThickness)
{
    ActiveDrawingTool.IncludeWallDimension = 1;
    StartDrawingTool(ToolWall, ModeFree);
    Click(0, 0);
    Move(8, 0);
    // F5 with a wall in progress flips it: WallFlipped becomes 1 and the preview body's height
    // turns negative.
    ASSERT_TRUE(DrawingToolExtensionOf(ToolWall)->Key(F5, 0));
    EXPECT_EQ(WallFlipped, 1);
    EXPECT_LT(vd::entityCast<vd::RectEnt>(ActiveDrawingTool.WallBody)->height(), 0);
    // Adds the end point directly at (8, 0), without the Move that Click would make first.
    DrawingToolAddPoint(ToolWall, ModeFree, 8, 0);

    const auto walls = OfKind(vd::EntityKind::Polyline);
    ASSERT_EQ(walls.size(), 1u);
    // The stored thickness stays at 6 although the flipped preview's height was negative.
    EXPECT_DOUBLE_EQ(Field(walls[0], 11).toDouble(), 6.0);
    const vd::Box box = walls[0]->bbox();
    EXPECT_NEAR(box.ymin, -0.125, 1e-9) << "the body lies to the right";
    EXPECT_NEAR(box.ymax, 0, 1e-9);
    const auto dim = vd::entityCast<vd::DimensionEnt>(OfKind(vd::EntityKind::Dimension).at(0));
    // The body now spans y from -0.125 to 0, and the dimension is anchored at y = 0 with its line
    // above, on the left side as before.
    EXPECT_NEAR(dim->defPoint1().y, 0, 1e-9);
    EXPECT_GT(dim->linePosition().y, 0) << "the dimension stays on the left side";

    // F5 and F6 do nothing without a wall in progress.
    RightClick();
    // After the right click there is no wall in progress, so Key returns false for F5.
    EXPECT_FALSE(DrawingToolExtensionOf(ToolWall)->Key(F5, 0));
}

TEST_F(WallWireToolTest, TypedWallLengthEndsTheWallOnTheSnappedDirection)
{
    CustomSizeRequest asked;
    // The dialog answers 120 real inches. While it is open, ObjectInProgress must be 0.
    ToolServices.AskCustomSize = [&](const CustomSizeRequest &r) {
        asked = r;
        EXPECT_EQ(ActiveDrawingTool.ObjectInProgress, 0) << "no preview while the dialog is open";
        CustomSizeResult result;
        result.Canceled = false;
        result.ReturnValue0 = 120;
        return result;
    };
    StartDrawingTool(ToolWall, ModeSnap15);
    Click(1, 1);
    // From (1, 1) the 15 degree snap puts the end at 0 degrees, 3 drawing inches away, so the
    // dialog is offered 3 × 48 = 144.
    Move(4, 1.2); // snapped to 0 degrees
    ASSERT_TRUE(DrawingToolExtensionOf(ToolWall)->Key(F6, 0));
    EXPECT_EQ(asked.SetupType, 3);
    EXPECT_EQ(asked.Minimum1, 6);
    EXPECT_EQ(asked.Maximum1, 1200);
    EXPECT_EQ(asked.Caption, " Custom Size");
    EXPECT_NEAR(asked.Value1, 3 * 48, 1e-9);

    const auto walls = OfKind(vd::EntityKind::Polyline);
    ASSERT_EQ(walls.size(), 1u);
    // 120 / 48 = 2.5 drawing inches from x = 1 ends the wall at x = 3.5. The tool stays in
    // ToolStartSet with the next wall starting there.
    EXPECT_NEAR(walls[0]->bbox().xmax, 3.5, 1e-9) << "120 real inches at 1:48 is 2.5 drawing inches";
    EXPECT_EQ(ActiveDrawingTool.ToolState, ToolStartSet);
    EXPECT_EQ(ActiveDrawingTool.ObjectInProgress, 1);
    EXPECT_NEAR(ActiveDrawingTool.StartX, 3.5, 1e-9) << "the next wall starts at the typed end";

    // Cancelled: the wall in progress stays as it was.
    ToolServices.AskCustomSize = [](const CustomSizeRequest &) { return CustomSizeResult(); };
    Move(3.5, 3);
    ASSERT_TRUE(DrawingToolExtensionOf(ToolWall)->Key(F6, 0));
    EXPECT_EQ(OfKind(vd::EntityKind::Polyline).size(), 1u);
    EXPECT_EQ(ActiveDrawingTool.ObjectInProgress, 1);
}

TEST_F(WallWireToolTest, EachFinishedWireCountsOnceInItsCircuit)
{
    // Both circuits carry flags 0b111, so no message is shown. The first circuit, Kitchen, is the
    // one the wires count into.
    const vd::EntityPtr circuits = AddCircuits({"Kitchen", "Garage"}, 0b111);
    for (long tool : {ToolCurvedWire, ToolStraightWire, ToolSweepingWire}) {
        StartDrawingTool(tool, ModeFree);
        Click(0, 0);
        Click(3, 0);
        // The sweeping wire ends after its second click. The other two take a third point and a
        // right click.
        if (tool != ToolSweepingWire) {
            Click(3, 4);
            RightClick();
        }
        ExitDrawingTool(false);
    }
    EXPECT_EQ(Part(circuits, "Kitchen", 1), 3) << "the first circuit is current";
    EXPECT_EQ(Part(circuits, "Garage", 1), 0);
    EXPECT_TRUE(messages.empty());

    const auto wires = OfKind(vd::EntityKind::Polyline);
    ASSERT_EQ(wires.size(), 3u);
    for (const vd::EntityPtr &w : wires) {
        // Every wire stores field 3 as "254" and its circuit's name in field 17, with fill mode 0.
        EXPECT_EQ(Field(w, 3), "254");
        EXPECT_EQ(Field(w, 17), "Kitchen");
        EXPECT_EQ(w->fillMode(), 0);
    }
    // Three clicked points give the curved wire four vertices. The sweeping wire's single bulge
    // equals ActiveDrawingTool.WireBulge.
    EXPECT_EQ(vd::entityCast<vd::PolylineEnt>(wires[0])->vertexCount(), 4) << "the curved wire's corner is rounded";
    EXPECT_EQ(Field(wires[1], 2), "4");
    EXPECT_EQ(Field(wires[2], 2), "4");
    EXPECT_DOUBLE_EQ(vd::entityCast<vd::PolylineEnt>(wires[2])->bulge(0), ActiveDrawingTool.WireBulge);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), QString("Sweeping Wire Creation")), 2);

    // A wire left after its first point adds nothing.
    StartDrawingTool(ToolStraightWire, ModeFree);
    Click(5, 5);
    RightClick();
    EXPECT_EQ(Part(circuits, "Kitchen", 1), 3);
    EXPECT_EQ(OfKind(vd::EntityKind::Polyline).size(), 3u);
}

TEST_F(WallWireToolTest, ACurvedWireOfOneSegmentKeepsItsVertices)
{
    // With only two points there is no corner to round, so the curved wire keeps two vertices.
    AddCircuits({"Kitchen"}, 0b111);
    StartDrawingTool(ToolCurvedWire, ModeFree);
    Click(0, 0);
    Click(2, 0);
    RightClick();
    const auto wire = vd::entityCast<vd::PolylineEnt>(OfKind(vd::EntityKind::Polyline).at(0));
    EXPECT_EQ(wire->vertexCount(), 2);
    EXPECT_EQ(Field(wire, 3), "254");
}

TEST_F(WallWireToolTest, HiddenWiresAreShownAgainOnce)
{
    // The flags lack bit 0b100. The first wire shows one "Show Wires" message, sets the flags to
    // 0b111 and applies visibility once. The second wire, finding the bit set, adds neither, and
    // both wires are counted.
    const vd::EntityPtr circuits = AddCircuits({"Kitchen"}, 0b011);
    std::vector<QString> shown;
    ProjectServices.ApplyCircuitVisibility = [&](const QString &layer, const QString &circuit, long v, long w) {
        shown.push_back(QString("%1 %2 %3 %4").arg(layer, circuit).arg(v).arg(w));
    };
    for (int i = 0; i < 2; ++i) {
        StartDrawingTool(ToolStraightWire, ModeFree);
        Click(0, i);
        Click(3, i);
        RightClick();
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Show Wires: " + ShowWiresMessageText());
    EXPECT_EQ(Part(circuits, "Kitchen", 3), 0b111);
    EXPECT_EQ(shown, (std::vector<QString>{GetCategoryLayerName(1, 4) + " Kitchen 1 1"}));
    EXPECT_EQ(Part(circuits, "Kitchen", 1), 2);
}

TEST_F(WallWireToolTest, NoWireStartsWithoutACircuit)
{
    // Sub-category 3 has no circuit record, so the click leaves the tool waiting and stores
    // nothing.
    CurrentCategory.SubCategory = 3; // Plumbing: no circuits
    StartDrawingTool(ToolStraightWire, ModeFree);
    Click(0, 0);
    EXPECT_EQ(ActiveDrawingTool.ToolState, ToolWaiting);
    EXPECT_EQ(ActiveDrawingTool.ToolType, ToolStraightWire);

    // A Power record without any circuit also keeps the tool waiting, and the record is the only
    // entity in the document.
    AddCircuits({}, 0); // Power without a circuit
    Click(0, 0);
    EXPECT_EQ(ActiveDrawingTool.ToolState, ToolWaiting);
    EXPECT_EQ(doc().count(), 1) << "only the record";
}

// A wire or wall tool's click on the grip square of a corner of what it draws (4 pixels from
// it either way, a pixel 1/96 inch with no view) lands exactly on that corner: on the last one
// it adds nothing, on one further back it closes the wire's loop there. A click just off the
// square adds its corner.
TEST_F(WallWireToolTest, AClickOnTheGripOfACornerDrawnLandsOnIt)
{
    AddCircuits({"Kitchen"}, 0b111);
    // Grip squares are 4 pixels either way, so 3.9 pixels lands on a corner and 4.5 pixels does
    // not.
    const double pixel = 1.0 / 96;
    struct Press
    {
        vd::Pt at;
        int corners; // of the tool's polylines then, 0 for none yet
    };
    // For the segment wires: presses near the start add nothing; (3, 0) stores 2 corners; the grip
    // press at 3 + 1 pixel keeps 2; 4.5 pixels off adds a third; (3, 0.2) adds a fourth; the press
    // near the start closes the loop as the fifth.
    const std::vector<Press> segments = {{{0.6 * pixel, 0.5 * pixel}, 0}, {{3.9 * pixel, -3.9 * pixel}, 0},
                                         {{3, 0}, 2},                     {{3 + pixel, pixel}, 2},
                                         {{3, 4.5 * pixel}, 3},           {{3, 0.2}, 4},
                                         {{2 * pixel, -3 * pixel}, 5}};
    // The sweeping wire is finished by its second point, (0.1, 0), which stores its 2 corners.
    const std::vector<Press> sweeping = {{{0.6 * pixel, 0.5 * pixel}, 0}, {{3.9 * pixel, 3.9 * pixel}, 0}, {{0.1, 0}, 2}};
    // Each wall starts the next at its end; a wall is five corners.
    const std::vector<Press> walls = {{{0.6 * pixel, 0.5 * pixel}, 0}, {{3.9 * pixel, -3.9 * pixel}, 0}, {{3, 0}, 5},
                                      {{3 + pixel, pixel}, 5},          {{3, 0.2}, 10}};
    for (const long tool : {ToolCurvedWire, ToolStraightWire, ToolSweepingWire, ToolWall}) {
        SCOPED_TRACE(tool);
        // Sums vertices over every polyline. The document is kept across tools, so each tool's
        // count is taken relative to before.
        const auto corners = [this] {
            int n = 0;
            for (const vd::EntityPtr &w : OfKind(vd::EntityKind::Polyline))
                n += vd::entityCast<vd::PolylineEnt>(w)->vertexCount();
            return n;
        };
        const int before = corners();
        StartDrawingTool(tool, ModeFree);
        Click(0, 0);
        for (const Press &c : tool == ToolSweepingWire ? sweeping : tool == ToolWall ? walls : segments) {
            Click(c.at.x, c.at.y);
            EXPECT_EQ(corners() - before, c.corners) << c.at.x << ", " << c.at.y;
        }
        // Only the two segment wires close a loop, and the closing vertex is exactly the start (0,
        // 0), not the pressed point.
        if (tool == ToolCurvedWire || tool == ToolStraightWire) {
            const auto wire = vd::entityCast<vd::PolylineEnt>(OfKind(vd::EntityKind::Polyline).back());
            EXPECT_EQ(wire->vertexAt(wire->vertexCount() - 1).pt(), (vd::Pt{0, 0})) << "the loop closed on the start";
        }
        RightClick();
        ExitDrawingTool(false);
    }
}
