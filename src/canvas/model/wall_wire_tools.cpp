/*
 * Connects the wall tool and the curved, straight and sweeping wire tools to the drawing tool
 * engine through DrawingToolExtension callbacks, which RegisterWallAndWireTools installs. A wall
 * goes through several steps. Initialize sets the layers and labels. RubberBand draws
 * DrawWallPreview over a restored screen snapshot. Complete turns the body rectangle into a
 * polyline and adds it, with its dimension, under one undo group. AfterComplete starts the next
 * wall at the last end. A wire starts only when the tree selects a circuit that its circuit record
 * knows, and each finished wire is counted into that record. Every step reads and writes the
 * shared ActiveDrawingTool.
 */
#include "canvas/model/wall_wire_tools.h"

#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_prompts.h"
#include "canvas/model/tool_record.h"
#include "canvas/model/tool_services.h"
#include "document/model/category_layers.h"
#include "document/model/project_check.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/undo_steps.h"
#include "plan/model/curved_wire.h"
#include "plan/model/walls.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"

#include <cmath>

namespace {

// The keys WallKey reacts to: F5 flips the wall to the other side of its guide line, and F6 asks
// for a typed length.
constexpr int VirtualKeyF5 = 0x74;
constexpr int VirtualKeyF6 = 0x75;
// Passed as the style argument of ShowMessage in CheckShowWires.
constexpr long MessageInformation = 64;

// Each step here works on the one shared ActiveDrawingTool and draws on the main tool canvas.
DrawingToolInfo &T() { return ActiveDrawingTool; }
ToolCanvas &Canvas() { return MainToolCanvas(); }
vd::Pt StartPoint() { return {T().StartX, T().StartY}; }

// Converts in both directions. Thickness and typed lengths are multiplied by the ratio, and
// readouts and label fields are divided by it. For example, with a ratio of 0.5, a 60-unit drawing
// length reads as 120 inches.
double Ratio() { return GetScaleRatioValue(); }
// Drawing length to real inches; a ratio of 0 gives 0 rather than a division by zero.
double RealLength(double drawing) { return Ratio() != 0 ? drawing / Ratio() : 0; }

// Works on a copy of the label, so the caller's string is unchanged. The fields are set one after
// another in list order.
QString WithFields(QString label, std::initializer_list<std::pair<int, QString>> fields)
{
    for (const auto &[n, value] : fields)
        SetDelimitedField(label, n, value, QStringLiteral(","));
    return label;
}

// ---------------------------------------------------------------------------------------
// Walls

void InitializeWall(long, double, double, long, long, const QString &)
{
    // Does something only when the engine has created all three entities. If any one is missing,
    // all three keep their layer and label.
    DrawingToolInfo &t = T();
    if (!t.ToolEntity || !t.WallBody || !t.WallDimension)
        return;
    // A wall is Floor Plans / Walls / item 1 on the walls' layer, whichever tree node or
    // library cell started the tool.
    const QString walls = GetCategoryLayerName(1, 1);
    for (const vd::EntityPtr &e : {t.ToolEntity, t.WallBody, t.WallDimension})
        e->setLayerName(walls);
    // Fields 1 and 2 go on a shared base label. The body and the dimension each build on that same
    // base, so their labels differ only in the fields they add.
    const QString label = WithFields(t.ToolEntity->label(), {{1, QStringLiteral("1")}, {2, QStringLiteral("1")}});
    t.WallBody->setLabel(WithFields(label, {{3, QStringLiteral("1")},
                                            {4, QStringLiteral("1")},
                                            {6, QStringLiteral("0")},
                                            {13, QStringLiteral("Stud Wall")},
                                            {14, QStringLiteral("Walls")},
                                            {18, QStringLiteral("0")}}));
    t.WallDimension->setLabel(WithFields(label, {{3, QStringLiteral("-10")}, {12, QStringLiteral("1")}}));
}

// The wall drawn from the first point to `end` over the restored snapshot.
void DrawWallPreview(vd::Pt end)
{
    // If an entity is of another type, nothing is drawn and the cursor is not updated.
    DrawingToolInfo &t = T();
    const auto guide = vd::entityCast<vd::LineEnt>(t.ToolEntity);
    const auto body = vd::entityCast<vd::RectEnt>(t.WallBody);
    const auto dim = vd::entityCast<vd::DimensionEnt>(t.WallDimension);
    if (!guide || !body || !dim)
        return;
    ToolCanvas &c = Canvas();
    const vd::Pt start = StartPoint();
    // The snapped end is stored as the cursor. CompleteWall, WallOfNoSize, the F5 redraw and
    // StartNextWall therefore all use the snapped end, not the raw mouse point.
    t.CursorX = end.x;
    t.CursorY = end.y;

    guide->setStartPoint(start);
    guide->setEndPoint(end);
    guide->setPenColor(vd::Color::index(255));
    guide->setPenWidth(0);
    guide->setPenStyle(PenStyleLineType(t.PenStyle));

    // The body is a rectangle from the start, turned to theta. Its width is the wall length and
    // its height is the thickness in drawing units. For example, a WallToolSize of 6 with a ratio
    // of 0.5 gives a thickness of 3. When flipped, the height is -3 and the body lies on the other
    // side of the guide.
    const double theta = vd::direction(start, end);
    const double length = vd::distance(start, end);
    const double thickness = WallToolSize * Ratio();
    const bool flipped = WallFlipped != 0;
    body->setRotation(theta);
    body->setInsertionPoint(start);
    body->setWidth(length);
    body->setHeight(flipped ? -thickness : thickness);
    body->setPenColor(vd::Color::index(int(ObjectDefaultSettings[1].Color)));

    // The dimension lies on the side of the direction + 90 degrees, outside the body.
    const double side = theta + vd::kPi / 2;
    // Unflipped, the body fills the +90-degree side up to the thickness, so the dimension's base
    // points start at the body's far edge. Flipped, the body is on the other side, so they start
    // on the guide line itself.
    const double e = flipped ? 0 : thickness;
    SetAlignedPreviewDimension(*dim, vd::polar(start, side, e), vd::polar(end, side, e), t.DimensionLineOffset,
                               vd::Color::index(int(t.PenColor)));
    // The text is the dimension's measured drawing length, converted to real inches.
    dim->setDimText(FormatInchesAsText(RealLength(dim->dimLength()), false));
    dim->setHighLight(t.IncludeWallDimension == 0 ? 2 : 0);

    c.DrawEntity(*guide);
    c.DrawEntity(*body);
    if (t.IncludeWallDimension != 0)
        c.DrawEntity(*dim);
    // The angle is normalised before conversion, so the readout stays within one turn.
    ShowAngleReadout(RadiansToDegrees(vd::normAngle(theta)));
    SetPropertyReadout(1, length, true, 1);
}

void WallRubberBand(long mode, double x, double y, bool eraseOnly)
{
    // When BeginSnapshotPreview returns false, the wall is not redrawn. Otherwise the end goes
    // through SnappedToolEnd for the given mode before drawing.
    if (!BeginSnapshotPreview(eraseOnly))
        return;
    DrawWallPreview(SnappedToolEnd(mode, StartPoint(), x, y));
}

// A wall of no length: a click on the grip square of its first point (the chain's own last
// point), where its end lands (SnappedToolEnd).
bool WallOfNoSize()
{
    // Reads the cursor that DrawWallPreview left at the snapped end.
    const DrawingToolInfo &t = T();
    return IsOnePoint(StartPoint(), {t.CursorX, t.CursorY});
}

vd::EntityPtr CompleteWall(double, double)
{
    DrawingToolInfo &t = T();
    // The snapshot is released before anything is added. If the body is not a rectangle, the wall
    // ends with nothing added.
    ReleaseScreenSnapshot();
    const auto body = vd::entityCast<vd::RectEnt>(t.WallBody);
    if (!body)
        return nullptr;
    vd::Document &doc = Canvas().Drawing();
    // The direction goes from the start to the stored cursor, normalised. It is written as text
    // into field 9 of the body and of the dimension.
    const double theta = vd::normAngle(vd::direction(StartPoint(), {t.CursorX, t.CursorY}));
    // Example: with theta 0, height -3 and insertion point (0,0), h becomes 3 and the insertion
    // point moves 3 along 270 degrees to (0,-3). The rectangle still covers y from -3 to 0.
    if (WallFlipped != 0 && body->height() < 0) {
        // The same area with a positive thickness: the insertion point moves across.
        const double h = -body->height();
        body->setHeight(h);
        body->setInsertionPoint(vd::polar(body->insertionPoint(), theta + 3 * vd::kPi / 2, h));
    }
    // Fields 11 and 12 hold the thickness and the length in real inches, written with 15
    // significant digits.
    body->setLabel(WithFields(body->label(), {{9, RadiansText(theta)},
                                              {11, QString::number(RealLength(body->height()), 'g', 15)},
                                              {12, QString::number(RealLength(body->width()), 'g', 15)}}));
    body->update();

    // The wall and its dimension are one step.
    const UndoGroup step(DrawingToolUndoDescription(ToolWall));
    // If the conversion gives no polyline, no wall is added, but the dimension below can still be
    // added.
    const vd::EntityPtr wall = ConvertWallRectToPolyline(body);
    if (wall) {
        doc.add(wall);
        RecordToolCreation(DrawingToolUndoDescription(ToolWall), wall);
    }
    // The dimension is added only when IncludeWallDimension is exactly 1.
    if (t.IncludeWallDimension == 1) {
        if (const auto dim = vd::entityCast<vd::DimensionEnt>(t.WallDimension)) {
            SetToolLabelField(dim, 9, RadiansText(theta));
            ApplyToolDimensionStyle(doc, dim);
            dim->update();
            doc.add(dim);
            RecordToolCreation(DrawingToolUndoDescription(ToolDimension), dim);
        }
    }
    return nullptr; // both creations are recorded here, in their order
}

// Each wall starts the next at its end, on the walls' layer.
void StartNextWall()
{
    // The cursor is saved before DrawingToolInitialize and written back after it. It therefore
    // still holds the last end, whatever that call leaves there.
    DrawingToolInfo &t = T();
    const double x = t.CursorX, y = t.CursorY;
    // Category 1/1 and its layer are used again, whichever tree node is selected now.
    DrawingToolInitialize(t.ToolMode, x, y, 1, 1, GetCategoryLayerName(1, 1));
    t.CursorX = x;
    t.CursorY = y;
}

bool WallKey(int key, int)
{
    DrawingToolInfo &t = T();
    // Keys are handled only after the first point is set. Returning false for other keys lets the
    // canvas key handler go on with its own handling.
    if (t.ToolState != ToolStartSet || (key != VirtualKeyF5 && key != VirtualKeyF6))
        return false;
    ToolCanvas &c = Canvas();
    if (key == VirtualKeyF5) {
        // The old preview is erased by restoring the snapshot, if one was shown. The wall is then
        // redrawn at the stored cursor with the new side.
        WallFlipped = WallFlipped != 0 ? 0 : 1;
        if (t.PreviewShown)
            RestoreScreenSnapshot();
        t.PreviewShown = 1;
        DrawWallPreview({t.CursorX, t.CursorY});
        c.Refresh();
        return true;
    }

    // F6: the length is typed.
    t.ObjectInProgress = 0;
    CustomSizeRequest request;
    request.SetupType = 3;
    request.MainCategory = 1;
    request.SubCategory = 1;
    request.ItemType = 1;
    const auto body = vd::entityCast<vd::RectEnt>(t.WallBody);
    request.Value1 = body ? RealLength(body->width()) : 0;
    // The dialog receives the 6 to 1200 range. The code below accepts any positive result.
    request.Minimum1 = 6;
    request.Maximum1 = 1200;
    request.Caption = QStringLiteral(" Custom Size");
    const CustomSizeResult result = ToolServices.AskCustomSize(request);
    // A cancel, a value of 0, a negative value or NaN (the negated comparison catches NaN) leaves
    // the wall as it was.
    if (result.Canceled || !(result.ReturnValue0 > 0)) {
        t.ObjectInProgress = 1;
        return true;
    }
    const vd::Pt start = StartPoint();
    const vd::Pt cursor{t.CursorX, t.CursorY};
    // Without a direction yet (no mouse move), the wall runs along the x axis.
    const double angle = cursor == start ? 0.0 : vd::direction(start, cursor);
    // Example: a typed 120 with a ratio of 0.5 puts the end 60 drawing units from the start.
    const vd::Pt end = vd::polar(start, angle, result.ReturnValue0 * Ratio());
    if (t.PreviewShown)
        RestoreScreenSnapshot();
    t.PreviewShown = 1;
    t.ObjectInProgress = 1;
    DrawWallPreview(end);
    // The typed end becomes the last mouse point and is added through DrawingToolAddPoint, the
    // same call a left click makes on the canvas.
    t.LastMouseX = end.x;
    t.LastMouseY = end.y;
    DrawingToolAddPoint(t.ToolType, t.ToolMode, end.x, end.y);
    SetPropertyReadout(1, result.ReturnValue0, true, 0);
    return true;
}

// ---------------------------------------------------------------------------------------
// Wires

vd::EntityPtr CircuitRecord(long subCategory)
{
    // Returns the subcategory's circuit property object, which can be null.
    return GetMainPropertyObjectProcedure(Canvas().Drawing(), GetCircuitPropertiesID(subCategory));
}

void InitializeWire(long, double, double, long, long, const QString &)
{
    // If a circuit is selected, the engine's start is left as it is.
    long subCategory = 0;
    if (!CurrentWireCircuit(subCategory).isEmpty())
        return;
    // A wire counts into a circuit: without one selected nothing is started.
    LogLine(QStringLiteral("  - no circuit is selected: the wire is not started"));
    ResetDrawingToolState(false);
    ShowDrawingToolPrompt(T().ToolType);
}

void CountWire(const vd::EntityPtr &wire)
{
    // The circuit name comes from field 17 of the wire's label. The record comes from the current
    // category's subcategory. Nothing is counted when either is missing.
    const QString circuit = GetDelimitedField(wire->label(), 17, QStringLiteral(","));
    const vd::EntityPtr record = CircuitRecord(CurrentCategory.SubCategory);
    if (!record || circuit.isEmpty())
        return;
    SetObjectXProperty(record, circuit, 1, true, 1, RecordPartDelimiter());
}

void CheckShowWires()
{
    const ToolTreeNode node = ToolServices.SelectedTreeNode();
    const QString circuit = node.Text.trimmed();
    const vd::EntityPtr record = CircuitRecord(CurrentCategory.SubCategory);
    if (!record || circuit.isEmpty())
        return;
    // Property 3 of the circuit is read as trimmed text. Text that is not a number gives 0, so no
    // bit is set.
    long flags = GetXpropFromPropertyObjectProcedure(record, circuit, 3).toString().trimmed().toLong();
    if (EXAMINEBIT(flags, DisplayShowWiresBit))
        return;
    // Runs only when the show-wires bit was clear. The message is shown, the bit is written back
    // as a number, the circuit's visibility is applied on the node's layer, and the tree
    // checkboxes are refreshed.
    ProjectServices.ShowMessage(ShowWiresMessageText(), MessageInformation, QStringLiteral("Show Wires"));
    SETBIT(flags, DisplayShowWiresBit);
    SetObjectXProperty(record, circuit, QString::number(flags), false, 3, RecordPartDelimiter());
    ProjectServices.ApplyCircuitVisibility(GetCategoryLayerName(node.MainCategory, node.SubCategory), circuit, 1, 1);
    ProjectServices.SetTreeCheckboxes();
}

// A segment of no length: a click on the grip square of the wire's last corner, where the
// segment's end lands (SnappedToolEnd). A wire no one would see.
bool WireSegmentOfNoSize()
{
    const DrawingToolInfo &t = T();
    // When no corner has been added yet, the comparison uses the first point.
    return IsOnePoint(t.LastVertex.value_or(StartPoint()), {t.PreviewEndX, t.PreviewEndY});
}

// A right click or Esc on a curved or straight wire with a segment in the document.
void FinishWire()
{
    // Does nothing unless segments are being drawn and the wire polyline is already in the
    // document.
    DrawingToolInfo &t = T();
    const auto wire = vd::entityCast<vd::PolylineEnt>(t.ToolEntity);
    if (t.ToolState != ToolSegments || !wire || !wire->isInDocument())
        return;
    ToolCanvas &c = Canvas();
    if (t.ToolType == ToolCurvedWire) {
        // The wire is invalidated before and after smoothing, so both the old outline and the
        // rounded one are repainted.
        c.Invalidate(*wire);
        SmoothCurvedWire(wire, 0.5);
        c.Invalidate(*wire);
    } else {
        wire->setLabel(WithFields(wire->label(), {{2, QString::number(CurrentCategory.SubCategory)}, {3, QStringLiteral("254")}}));
        wire->update();
    }
    // Both kinds of wire are counted into the circuit, and hidden wires are shown again.
    CountWire(wire);
    CheckShowWires();
}

vd::EntityPtr CompleteSweepingWire(double, double)
{
    // Builds one segment from the start, with the tool's bulge, to the preview end. Unlike
    // CompleteWall, the wire is returned to the caller rather than recorded here.
    DrawingToolInfo &t = T();
    const auto wire = vd::entityCast<vd::PolylineEnt>(t.ToolEntity);
    if (!wire)
        return nullptr;
    const double theta = vd::normAngle(vd::direction(StartPoint(), {t.CursorX, t.CursorY}));
    wire->setLabel(WithFields(wire->label(), {{9, RadiansText(theta)},
                                              {2, QString::number(CurrentCategory.SubCategory)},
                                              {3, QStringLiteral("254")}}));
    wire->setVertices({{t.StartX, t.StartY, t.WireBulge}, {t.PreviewEndX, t.PreviewEndY, 0}});
    wire->setPenColor(vd::Color::index(int(t.PenColor)));
    wire->setFillMode(0);
    Canvas().Drawing().add(wire);
    ToolServices.ApplyWireDefaultInventory(wire);
    CountWire(wire);
    return wire;
}

} // namespace

QString ShowWiresMessageText()
{
    return QStringLiteral("The 'Show Wires' option for this circuit was turned off. It has been turned back on again so "
                          "that you can see the wire that you have just drawn.");
}

QString CurrentWireCircuit(long &subCategory)
{
    // subCategory is written before any check, so the caller receives it even when the result is
    // empty.
    const ToolTreeNode node = ToolServices.SelectedTreeNode();
    subCategory = node.SubCategory;
    if (!IsCircuitCategory(node.MainCategory, node.SubCategory))
        return QString();
    const vd::EntityPtr record = CircuitRecord(node.SubCategory);
    const QString name = node.Text.trimmed();
    // The result is empty when the node is not a circuit category, there is no record, the name is
    // blank, or the record has no extended property under that name.
    if (!record || name.isEmpty() || !record->xprops().find(name))
        return QString();
    return name;
}

void RegisterWallAndWireTools()
{
    // Curved and straight wires share one extension, which has Finish and Entered but no Complete.
    // The sweeping wire has Complete but no Finish.
    DrawingToolExtension wall;
    wall.Initialize = InitializeWall;
    wall.RubberBand = WallRubberBand;
    wall.NoSize = WallOfNoSize;
    wall.Complete = CompleteWall;
    wall.AfterComplete = StartNextWall;
    wall.Key = WallKey;
    SetDrawingToolExtension(ToolWall, wall);

    DrawingToolExtension segments;
    segments.Initialize = InitializeWire;
    segments.NoSize = WireSegmentOfNoSize;
    // The history gives a wire back finished whichever of its steps it replays (its item
    // type 254, a curved wire's corners rounded, the circuit recounted), so each of its
    // snapshots carries the inventory from the first: an undo or a redo never loses it.
    segments.Entered = [](const vd::EntityPtr &wire) { ToolServices.ApplyWireDefaultInventory(wire); };
    segments.Finish = FinishWire;
    SetDrawingToolExtension(ToolCurvedWire, segments);
    SetDrawingToolExtension(ToolStraightWire, segments);

    DrawingToolExtension sweeping;
    sweeping.Initialize = InitializeWire;
    sweeping.NoSize = WireSegmentOfNoSize;
    sweeping.Complete = CompleteSweepingWire;
    SetDrawingToolExtension(ToolSweepingWire, sweeping);
}
