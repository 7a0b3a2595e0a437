/*
 * Runs the drawing tools on the shared ActiveDrawingTool record. DrawingToolInitialize sets a
 * tool's first point and builds its entity; UpdateDrawingToolRubberBand redraws the preview on
 * each mouse move; DrawingToolAddPoint puts the object in the document; EndDrawingToolObject or
 * ExitDrawingTool ends the object or the tool. Most previews are drawn in exclusive-or and taken
 * away by drawing them again unchanged, while the snapshot tools put back a screen snapshot
 * instead. NoteFrame records the canvas frame after each drawing, and SyncDrawingToolWithCanvas,
 * called first by the entry points, wipes previews that no longer match the frame. A tool with a
 * DrawingToolExtension can replace any step through its hooks.
 */
#include "canvas/model/tool_engine.h"

#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_prompts.h"
#include "canvas/model/tool_services.h"
#include "canvas/model/tool_snap.h"
#include "canvas/model/text_dim_styles.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "platform/qvl/geometry.h"
#include "platform/qvl/measure.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"

#include <cmath>
#include <optional>

namespace {

ToolCanvas &Canvas() { return MainToolCanvas(); }
// Each function here reads and writes this one record, so a tool's state lasts from
// DrawingToolInitialize until ResetDrawingToolState clears it.
DrawingToolInfo &T() { return ActiveDrawingTool; }

// What the surface showed when the engine last drew on it.
ToolFrameKey LastFrame;
// False until the first NoteFrame and again after ExitDrawingTool; while it is false,
// SyncDrawingToolWithCanvas only records the frame and does not redraw.
bool FrameKnown = false;

// The temporary figures of the previews (never in the document).
std::shared_ptr<vd::LineEnt> TempLine;
// Like TempLine, it is made once per document and reused by each preview; a different document (a
// project opened) gets a new one.
std::shared_ptr<vd::PolylineEnt> TempPolyline;

void NoteFrame()
{
    // Called after every drawing on the surface, so the next sync compares the frame with the
    // picture the previews were drawn on.
    LastFrame = Canvas().FrameKey();
    FrameKnown = true;
}

// A measuring dimension is drawn at a size of the screen's, given to its style while it is
// drawn; the style's own sizes are held here and put back when the dimension is done, so the
// project never keeps a size taken from the zoom (its file would hold one no dimension has).
struct HeldSizes
{
    QString Style;
    double TextHeight = 0;
    double ArrowSize = 0;
};
// Set only by the first size change of a dimension in RubberBandDimension, so repeated zooms keep
// the style's own sizes and never an earlier screen size.
std::optional<HeldSizes> HeldStyleSizes;

void PutBackStyleSizes()
{
    if (!HeldStyleSizes)
        return;
    vd::Document &doc = Canvas().Drawing();
    // When the style is no longer in the document (another project was opened), the held sizes are
    // simply dropped.
    if (vd::DimStyle *style = doc.dimStyles().find(HeldStyleSizes->Style)) {
        vd::ModifiedGuard keep(doc);
        style->setTextHeight(HeldStyleSizes->TextHeight);
        style->setArrowSize(HeldStyleSizes->ArrowSize);
    }
    HeldStyleSizes.reset();
}

vd::Pt StartPoint() { return {T().StartX, T().StartY}; }

double DirectionDegrees(vd::Pt a, vd::Pt b) { return RadiansToDegrees(vd::normAngle(vd::direction(a, b))); }

double DirectionRadians(vd::Pt a, vd::Pt b) { return vd::normAngle(vd::direction(a, b)); }

// The label is a comma-separated list; field n is replaced and the whole label is set back. The
// engine writes the direction in radians to field 9 and reads field 12 as the readout conversion.
void SetLabelField(const vd::EntityPtr &e, int n, const QString &value)
{
    QString label = e->label();
    SetDelimitedField(label, n, value, QStringLiteral(","));
    e->setLabel(label);
}

// The corners of the wire or wall being drawn (none for the other tools): its first point, then
// the wire's corners in the document.
std::vector<vd::Pt> DrawnCorners()
{
    const DrawingToolInfo &t = T();
    // A wall's tool entity is a line, so the polyline cast below fails for it and a wall offers
    // only its start point. A wire offers only its start until its first segment is in the
    // document.
    if (t.ToolType != ToolWall && !IsWireDrawingTool(t.ToolType))
        return {};
    const auto pl = vd::entityCast<vd::PolylineEnt>(t.ToolEntity);
    if (t.ToolState != ToolSegments || !pl || !pl->isInDocument())
        return {StartPoint()};
    std::vector<vd::Pt> corners;
    for (const vd::Vertex &v : pl->vertices())
        corners.push_back(v.pt());
    return corners;
}

// The cursor, snapped from `from` unless the mode is free. A wire's or a wall's end lands
// exactly on a corner of its own whose grip square the pointer is on, ahead of the snaps.
vd::Pt SnappedEnd(long mode, vd::Pt from, double x, double y)
{
    // Order of precedence: an own corner under the pointer, then the angle-increment snap when it
    // gives a point, then the point as given.
    if (const std::optional<vd::Pt> corner = CornerUnderPointer(Canvas(), {x, y}, DrawnCorners()))
        return *corner;
    if (mode != ModeFree) {
        if (const std::optional<vd::Pt> p = SnapPointToAngleIncrement(from.x, from.y, x, y, T().AngleIncrement))
            return *p;
    }
    return {x, y};
}

// Fill fields of the rectangle family (also circles, ellipses, polylines, arcs).
void ApplyToolFill(vd::Entity &e, bool fillAllowed = true)
{
    const DrawingToolInfo &t = T();
    e.setHatchAngle(DegreesToRadians(t.FillHatchAngle));
    e.setFillColor(vd::Color::index(int(t.FillColor)));
    e.setFillBkColor(vd::Color::index(int(t.FillBackColor)));
    // The tool's fill mode 1 becomes the entity's mode 12; any other value, or fillAllowed false
    // (the wires), gives 0.
    e.setFillMode(fillAllowed && t.FillMode == 1 ? 12 : 0);
    e.setHatchBlock(t.FillHatchName);
    e.setHatchScale(t.FillHatchScale);
}

// The guides of the circle, ellipse and box: drawn with a one-pixel pen in the surface's
// current mode, so drawing them again with the same cursor takes them away.
void DrawGuides(long mode, double cx, double cy)
{
    ToolCanvas &c = Canvas();
    // Colour index 2, line type 2 and a width of one screen pixel in drawing units, so the guide
    // stays one pixel wide at any zoom.
    c.SetPen(vd::Color::index(2), 2, c.PixelSize());
    // Free mode shows the radius from the first point to the cursor; the other modes show the box
    // from the first point to the cursor.
    if (mode == ModeFree)
        c.DrawLine(StartPoint(), {cx, cy});
    else
        DrawXorRectangle(T().StartX, T().StartY, cx, cy);
}

std::shared_ptr<vd::LineEnt> PreviewLine(vd::Document &doc)
{
    // It is only drawn and drawn again for previews, never added to the document; a new one is
    // made when none exists or it belongs to another document.
    if (!TempLine || TempLine->document() != &doc) {
        TempLine = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &doc));
        TempLine->setLayerName(QStringLiteral("0"));
    }
    return TempLine;
}

std::shared_ptr<vd::PolylineEnt> PreviewPolyline(vd::Document &doc)
{
    if (!TempPolyline || TempPolyline->document() != &doc) {
        TempPolyline = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &doc));
        TempPolyline->setLayerName(QStringLiteral("0"));
    }
    return TempPolyline;
}

// Where a mouse position is drawn: the "no mouse move yet" mark is no place on the drawing
// (on a zoomed view it lies billions of pixels away), so the pointer's own point stands in.
vd::Pt DrawnMousePoint(double x, double y)
{
    // Initialize sets both coordinates to NoMouseMoveYet, so until the first mouse move the
    // canvas's cursor point is used.
    if (x == NoMouseMoveYet || y == NoMouseMoveYet)
        return Canvas().CursorPoint();
    return {x, y};
}

// The cross-hair marker shown again at the last mouse position after a redraw.
void DrawMarkerAgain()
{
    ToolCanvas &c = Canvas();
    if (!c.CrossHairMarkerShown())
        return;
    // The redraw has wiped the marker, so it is only forgotten here and then drawn afresh. Drawing
    // in exclusive-or where it still counts as shown would take it away instead.
    c.EraseCrossHairMarker(false);
    const vd::Pt at = DrawnMousePoint(T().LastMouseX, T().LastMouseY);
    c.DrawCrossHairMarker(at.x, at.y, true);
}

void RecordCreation(const QString &description, const vd::EntityPtr &object)
{
    long step = 0;
    AddUndoStepForObject(description, UndoActionCreation, object, step, 0);
    AddUndoStepForObject(description, UndoActionCreation, object, step, 0);
}

// A vertex of the polyline or of the two multi-segment wires; the click ends here.
void AddPolylineVertex(vd::Document &doc)
{
    DrawingToolInfo &t = T();
    const auto pl = vd::entityCast<vd::PolylineEnt>(t.ToolEntity);
    if (!pl)
        return;
    ToolCanvas &c = Canvas();
    // The rubber band of the new segment is taken away; the segment is drawn from the
    // document instead.
    if (t.PreviewShown && t.LastVertex) {
        // The segment's rubber band is drawn again in exclusive-or from LastVertex to the preview
        // end, which takes it off the screen; the previous raster mode is then put back.
        const int old = c.SetRasterMode(7);
        const auto line = PreviewLine(doc);
        line->setStartPoint(*t.LastVertex);
        line->setEndPoint({t.PreviewEndX, t.PreviewEndY});
        c.DrawEntity(*line);
        c.SetRasterMode(old);
        t.PreviewShown = 0;
    }
    // The marker comes off before Invalidate renders the polyline's area again and is drawn afresh
    // afterwards, so the exclusive-or marker lies on the newly rendered picture.
    const bool marker = c.CrossHairMarkerShown();
    if (marker)
        RemoveCrossHairMarker();
    long step = 0;
    // The first click of a new object moves the state to ToolSegments and puts the polyline in the
    // document with both ends of its first segment, recorded as a creation. Each later click
    // appends one vertex, with a change step recorded before and after the append.
    if (t.ToolState == ToolStartSet) {
        t.ToolState = ToolSegments;
        pl->appendVertex({t.StartX, t.StartY, 0});
        pl->appendVertex({t.PreviewEndX, t.PreviewEndY, 0});
        doc.add(pl);
        if (const DrawingToolExtension *ext = DrawingToolExtensionOf(t.ToolType); ext && ext->Entered)
            ext->Entered(pl);
        RecordCreation(DrawingToolUndoDescription(t.ToolType), pl);
    } else {
        const QString description = DrawingToolUndoDescription(t.ToolType, true);
        AddUndoStepForObject(description, UndoActionChange, pl, step, 0);
        pl->appendVertex({t.PreviewEndX, t.PreviewEndY, 0});
        AddUndoStepForObject(description, UndoActionChange, pl, step, 0);
    }
    // The next segment's rubber band starts from the vertex just appended.
    t.LastVertex = pl->vertexAt(pl->vertexCount() - 1).pt();
    c.Invalidate(*pl);
    if (marker) {
        const vd::Pt at = DrawnMousePoint(t.LastMouseX, t.LastMouseY);
        c.DrawCrossHairMarker(at.x, at.y, true);
    }
    c.Refresh();
    NoteFrame();
}

} // namespace

// ---------------------------------------------------------------------------------------
// Life cycle

bool DrawingToolActive() { return T().ToolType != 0; }

long DrawingToolReadoutConversion()
{
    if (!T().ToolEntity)
        return 0;
    // Field 12 of the entity's label; a field that is not a number gives 0, as does a tool with no
    // entity.
    return GetDelimitedField(T().ToolEntity->label(), 12, QStringLiteral(",")).trimmed().toLong();
}

void ResetDrawingToolState(bool clearTool)
{
    DrawingToolInfo &t = T();
    // With clearTool false, the tool stays chosen for its next object and only the object's state
    // is cleared. LastMouseX and LastMouseY are kept either way.
    if (clearTool) {
        t.ToolType = 0;
        t.ToolMode = 0;
    }
    t.ToolState = 0;
    t.PreviewShown = 0;
    t.ObjectInProgress = 0;
    t.StartX = t.StartY = 0;
    t.CursorX = t.CursorY = 0;
    t.PreviewEndX = t.PreviewEndY = 0;
    t.CircleRadius = 0;
    t.AngleIncrement = 0;
    t.LastVertex.reset();
    t.ToolEntity.reset();
    t.WallBody.reset();
    t.WallDimension.reset();
    // Puts back any dimension style sizes taken from the zoom and lets go of the screen snapshot,
    // so nothing of the last object outlives it.
    PutBackStyleSizes();
    ReleaseScreenSnapshot();
}

void StartDrawingTool(long tool, long mode)
{
    // The previous tool is left without refreshing the properties window.
    if (DrawingToolActive())
        ExitDrawingTool(false);
    T().ToolType = tool;
    T().ToolMode = mode;
    ShowDrawingToolPrompt(tool);
}

void DrawingToolInitialize(long mode, double x, double y, long mainCategory, long subCategory, const QString &layerName)
{
    LogLine(QString());
    LogLine(QStringLiteral("Drawing Tool Initialize:"));
    LogLine(QStringLiteral("  - interact type: ") + QString::number(mode));
    LogLine(QStringLiteral("  - main cat: ") + QString::number(mainCategory));
    LogLine(QStringLiteral("  - sub cat: ") + QString::number(subCategory));
    LogLine(QStringLiteral("  - layer name: ") + layerName);

    SyncDrawingToolWithCanvas();
    DrawingToolInfo &t = T();
    ToolCanvas &c = Canvas();
    vd::Document &doc = c.Drawing();
    ResetDrawingToolState(false);
    ApplyDrawingToolPenSettings(doc);

    t.ObjectInProgress = 1;
    t.ToolState = ToolStartSet;
    t.StartX = x;
    t.StartY = y;
    // This mark makes DrawingToolAddPoint ignore a click before any mouse move, and makes
    // DrawnMousePoint fall back to the cursor point.
    t.LastMouseX = t.LastMouseY = NoMouseMoveYet;
    ShowDrawingToolPrompt(t.ToolType);

    const auto make = [&doc](vd::EntityKind kind) { return vd::createEntity(kind, &doc); };
    const auto makeDimension = [&](const QString &style) {
        auto dim = vd::entityCast<vd::DimensionEnt>(make(vd::EntityKind::Dimension));
        if (!style.isEmpty())
            dim->setStyleName(style);
        return dim;
    };
    switch (t.ToolType) {
    case ToolLine:
        t.ToolEntity = make(vd::EntityKind::Line);
        t.AngleIncrement = AngleIncrementForMode(mode);
        break;
    case ToolPolyline:
    case ToolCurvedWire:
    case ToolStraightWire:
        t.ToolEntity = make(vd::EntityKind::Polyline);
        t.AngleIncrement = AngleIncrementForMode(mode);
        // The first segment's rubber band starts at the first point.
        t.LastVertex = vd::Pt{x, y};
        break;
    case ToolRectangle:
    case ToolBox:
    case ToolTextBox:
    case ToolAreaMeasure:
        t.ToolEntity = make(vd::EntityKind::Rect);
        break;
    case ToolCircle:
        t.ToolEntity = make(vd::EntityKind::Circle);
        break;
    case ToolEllipse:
        t.ToolEntity = make(vd::EntityKind::Ellipse);
        break;
    case ToolArc:
    case ToolSweepingWire: {
        auto pl = vd::entityCast<vd::PolylineEnt>(make(vd::EntityKind::Polyline));
        // Two placeholder vertices, so that vertex 0 exists for the bulge RubberBandArc sets and
        // reads back.
        pl->setVertices({{0, 0, 0}, {0, 0, 0}});
        t.ToolEntity = pl;
        t.LastVertex = vd::Pt{x, y};
        break;
    }
    case ToolImageBox: {
        auto image = vd::entityCast<vd::ImageEnt>(make(vd::EntityKind::Image));
        image->setImageFileName(QStringLiteral("No Image Selected"));
        t.ToolEntity = image;
        break;
    }
    case ToolDimension: {
        // These tools preview over a snapshot of the screen taken before anything is drawn;
        // BeginSnapshotPreview puts the snapshot back to take the last preview away.
        TakeScreenSnapshot();
        auto dim = makeDimension(t.DimensionStyle.name());
        dim->setRotation(t.RotationValue);
        t.ToolEntity = dim;
        t.ToolMode = mode;
        t.AngleIncrement = AngleIncrementForMode(mode);
        break;
    }
    case ToolScaleCalculator:
    case ToolLengthMeasure:
    case ToolSymbolSizeMeasure:
        TakeScreenSnapshot();
        // The measuring dimensions use the style named Standard, not the tool's dimension style.
        // The scale calculator keeps the mode set by StartDrawingTool and the angle increment of 0
        // left by the reset.
        t.ToolEntity = makeDimension(QStringLiteral("Standard"));
        if (t.ToolType != ToolScaleCalculator) {
            t.ToolMode = mode;
            t.AngleIncrement = AngleIncrementForMode(mode);
        }
        break;
    case ToolWall: {
        TakeScreenSnapshot();
        t.ToolEntity = make(vd::EntityKind::Line);
        t.WallBody = make(vd::EntityKind::Rect);
        // The wall body and its dimension get the tool data string and the layer set below, but
        // not the label the tool entity gets.
        t.WallBody->setFillMode(1);
        t.WallDimension = makeDimension(t.DimensionStyle.name());
        t.AngleIncrement = AngleIncrementForMode(mode);
        break;
    }
    default: // the label tool, symbol placement and the zoom window make nothing
        break;
    }

    if (t.ToolEntity) {
        // The label is built from the tool, mode, categories, placement inventory key and the
        // selected tree node's text; later steps write field 9 and read field 12.
        const ToolTreeNode node = ToolServices.SelectedTreeNode();
        t.ToolEntity->setLabel(BuildDrawingToolLabel(t, t.ToolType, mode, mainCategory, subCategory,
                                                     ToolServices.PlacementInventoryKey(), node.Text));
        t.ToolEntity->setUrl(NewToolDataString());
        if (!layerName.isEmpty())
            t.ToolEntity->setLayerName(layerName);
        t.ToolEntity->update();
        for (const vd::EntityPtr &e : {t.WallBody, t.WallDimension}) {
            if (!e)
                continue;
            e->setUrl(NewToolDataString());
            if (!layerName.isEmpty())
                e->setLayerName(layerName);
        }
    }
    // The extension's Initialize runs after the base setup, so it finds the tool entity, its label
    // and its layer already set.
    if (const DrawingToolExtension *ext = DrawingToolExtensionOf(t.ToolType); ext && ext->Initialize)
        ext->Initialize(mode, x, y, mainCategory, subCategory, layerName);

    c.RefreshMouseCursor();
    NoteFrame();
    LogLine(QStringLiteral("Exit drawing tool initialize"));
}

void DrawingToolAddPoint(long, long, double x, double y)
{
    SyncDrawingToolWithCanvas();
    DrawingToolInfo &t = T();
    ToolCanvas &c = Canvas();
    vd::Document &doc = c.Drawing();
    ApplyDrawingToolPenSettings(doc);
    // A polyline whose segments left the document meanwhile (a project was opened or
    // cleared) is gone: the tool waits for a new first point.
    if (t.ToolState == ToolSegments && (!t.ToolEntity || !t.ToolEntity->isInDocument() || t.ToolEntity->document() != &doc)) {
        ResetDrawingToolState(false);
        ShowDrawingToolPrompt(t.ToolType);
        return;
    }
    // A click that would make an object of no size does nothing.
    const long type = t.ToolType;
    const DrawingToolExtension *ext = DrawingToolExtensionOf(type);
    // LastMouseX still holding the mark means no mouse move since the first point. A last mouse
    // position equal to the first point would give an object of zero size. Both tests compare the
    // position as given, before any snap.
    if (t.LastMouseX == NoMouseMoveYet || (t.LastMouseX == t.StartX && t.LastMouseY == t.StartY)
        || (ext && ext->NoSize && ext->NoSize()))
        return;

    // A tool makes its object once the gate lets it, and ends when refused. The measuring
    // tools make none (the scale calculator's new ratio passes the gate of its own step).
    const bool measures = type == ToolScaleCalculator || (type >= ToolLengthMeasure && type <= ToolSymbolSizeMeasure);
    if (!measures && RefusedByAccessLevel()) {
        // A refused tool is exited with the properties window refreshed, and no object is made.
        ExitDrawingTool(true);
        return;
    }
    const vd::EntityPtr e = t.ToolEntity;
    const vd::Color pen = vd::Color::index(int(t.PenColor));
    vd::EntityPtr added;
    // An extension's Complete replaces the built-in completion and returns the entity to record
    // for undo, or none.
    if (ext && ext->Complete) {
        added = ext->Complete(x, y);
    } else {
        switch (type) {
        case ToolLine:
            if (e) {
                // RubberBandLine stored the snapped end in CursorX and CursorY, so the recorded
                // direction matches what was previewed.
                SetLabelField(e, 9, RadiansText(DirectionRadians(StartPoint(), {t.CursorX, t.CursorY})));
                e->setPenColor(pen);
                doc.add(e);
                added = e;
            }
            break;
        case ToolPolyline:
        case ToolCurvedWire:
        case ToolStraightWire:
            AddPolylineVertex(doc);
            // The polyline stays in progress: there is no redraw, reset or prompt change, so the
            // next click adds another vertex.
            return;
        case ToolRectangle:
        case ToolBox:
            if (e) {
                NormalizeRectangle(e);
                e->setPenColor(pen);
                e->setFillColor(vd::Color::index(int(t.FillColor)));
                doc.add(e);
                added = e;
            }
            break;
        case ToolCircle:
        case ToolEllipse:
            if (e) {
                e->setPenColor(pen);
                doc.add(e);
                added = e;
            }
            break;
        case ToolArc:
            if (const auto pl = vd::entityCast<vd::PolylineEnt>(e)) {
                const vd::Pt end{t.PreviewEndX, t.PreviewEndY};
                SetLabelField(e, 9, RadiansText(DirectionRadians(StartPoint(), end)));
                // The arc is a two-vertex polyline whose first vertex bears ArcBulge; its end is
                // the last previewed end.
                pl->setVertices({{t.StartX, t.StartY, t.ArcBulge}, {end.x, end.y, 0}});
                pl->setPenColor(pen);
                pl->setFillMode(0);
                doc.add(pl);
                added = pl;
            }
            break;
        case ToolImageBox:
            if (const auto image = vd::entityCast<vd::ImageEnt>(e)) {
                image->setPenColor(vd::Color::index(180));
                image->setDisplay(9);
                doc.add(image);
                added = image;
            }
            break;
        case ToolTextBox:
            if (const auto rect = vd::entityCast<vd::RectEnt>(e))
                added = ToolServices.CreateTextBoxParts(doc, rect, ToolServices.DimensionTextInput());
            break;
        case ToolDimension:
            if (const auto dim = vd::entityCast<vd::DimensionEnt>(e)) {
                // RubberBandDimension keeps the raw mouse position in CursorX and CursorY. An
                // aligned dimension (type 1) is therefore snapped to the angle increment again
                // here, as its preview was; a rotatable one (type 0) keeps the raw point.
                vd::Pt end{t.CursorX, t.CursorY};
                if (dim->dimType() == 1 && t.AngleIncrement > 0) {
                    if (const auto p = SnapPointToAngleIncrement(t.StartX, t.StartY, t.CursorX, t.CursorY, t.AngleIncrement))
                        end = *p;
                }
                SetLabelField(dim, 9, RadiansText(DirectionRadians(StartPoint(), end)));
                // Before the dimension goes into the document, its style is set to an equal style
                // in the document, which is added first when none exists.
                ApplyToolDimensionStyle(doc, dim);
                dim->setPenColor(pen);
                dim->update();
                doc.add(dim);
                added = dim;
            }
            break;
        default: // the label tool makes nothing; the others come with their extension
            break;
        }
    }
    if (added)
        RecordCreation(DrawingToolUndoDescription(type), added);

    // The snapshot goes first, then the redraw wipes every preview, so PreviewShown is cleared and
    // only the marker is drawn back.
    ReleaseScreenSnapshot();
    c.Redraw();
    t.PreviewShown = 0;
    DrawMarkerAgain();
    c.Refresh();

    // An extension's AfterComplete decides what comes next. Otherwise the scale calculator exits
    // with the properties refreshed, the length and area measures exit without, and every other
    // tool resets for its next object.
    if (ext && ext->AfterComplete)
        ext->AfterComplete();
    else if (type == ToolScaleCalculator)
        ExitDrawingTool(true);
    else if (type == ToolLengthMeasure || type == ToolAreaMeasure)
        ExitDrawingTool(false);
    else
        ResetDrawingToolState(false);

    // An exit above has set ToolType to 0, in which case the mouse information is hidden instead
    // of a prompt being shown.
    if (t.ToolType != 0)
        ShowDrawingToolPrompt(t.ToolType);
    else
        ToolServices.HideMouseInfo();
    NoteFrame();
}

void DrawingToolFinishObject(long, long)
{
    SyncDrawingToolWithCanvas();
    const long type = T().ToolType;
    // The extension's Finish runs before the built-in cleanup for the same tool.
    if (const DrawingToolExtension *ext = DrawingToolExtensionOf(type); ext && ext->Finish)
        ext->Finish();
    switch (type) {
    // The polyline's readouts are cleared, the snapshot tools let go of their snapshot, and the
    // measures empty status pane 3.
    case ToolPolyline:
        ShowAngleReadout(0);
        SetPropertyReadout(0, 0, true, 0);
        SetPropertyReadout(1, 0, true, 0);
        break;
    case ToolDimension:
    case ToolLengthMeasure:
    case ToolSymbolSizeMeasure:
        ReleaseScreenSnapshot();
        ToolServices.SetStatusText(3, QString());
        break;
    case ToolAreaMeasure:
        ToolServices.SetStatusText(3, QString());
        break;
    case ToolScaleCalculator:
    case ToolWall:
        ReleaseScreenSnapshot();
        break;
    default: // the single-click objects are dropped
        break;
    }
}

void EndDrawingToolObject()
{
    DrawingToolInfo &t = T();
    DrawingToolFinishObject(t.ToolType, t.ToolMode);
    // The tool stays chosen and waits for a new first point.
    t.ToolState = ToolWaiting;
    t.PreviewShown = 0;
    t.ObjectInProgress = 0;
    ShowDrawingToolPrompt(t.ToolType);
    ResetToolSizeReadouts(t.ToolType);
    ToolCanvas &c = Canvas();
    c.Redraw();
    // As in DrawMarkerAgain, but at the marker's own point: the redraw wiped it, so it is
    // forgotten and then drawn again.
    if (c.CrossHairMarkerShown()) {
        const vd::Pt p = c.CrossHairMarkerPoint();
        c.EraseCrossHairMarker(false);
        c.DrawCrossHairMarker(p.x, p.y, true);
    }
    c.Refresh();
    NoteFrame();
}

void ExitDrawingTool(bool refreshProperties)
{
    ToolTipPhase = 0;
    ToolServices.ResetPlacementSymbolIndex();
    ToolServices.SetStatusText(3, QString());
    ToolServices.ClearSymbolCursor();
    // Clears the tool type as well, so DrawingToolActive turns false; the held style sizes and the
    // snapshot go with it.
    ResetDrawingToolState(true);
    ToolServices.ResetSelectionInfo(false);
    ToolServices.SetCalculatorButtonCaption(false);
    ToolServices.EnableCopyButton(false);
    if (refreshProperties)
        ToolServices.RefreshPropertiesForSelectedNode();
    ToolCanvas &c = Canvas();
    c.SetCursorMode(0);
    // The drawing control's own cross-hair comes back, and the engine's marker is forgotten with
    // the pen mode reset.
    c.EraseCrossHairMarker(true);
    c.Redraw();
    ToolServices.HideMouseInfo();
    ToolServices.LetMessagesRun();
    c.RefreshMouseCursor();
    // No previews are left to keep, so the next tool takes the frame as it finds it. Asking
    // for the frame here would render the whole drawing at once, also while a project opens.
    FrameKnown = false;
}

// ---------------------------------------------------------------------------------------
// Previews

void ApplyPreviewPen(vd::Entity &e)
{
    // Colour index 255 with the tool's pen width and line type, used for the exclusive-or
    // previews.
    e.setPenColor(vd::Color::index(255));
    e.setPenWidth(T().PenWidth);
    e.setPenStyle(PenStyleLineType(T().PenStyle));
}

void SyncDrawingToolWithCanvas()
{
    ToolCanvas &c = Canvas();
    const ToolFrameKey key = c.FrameKey();
    // An unchanged frame means the previews on screen are still in place.
    if (FrameKnown && key == LastFrame)
        return;
    if (FrameKnown) {
        // A resize carries the old previews along, shifted; a redraw of part of the view
        // leaves pieces of them: regenerate so nothing stale stays. A zoom or a pan has
        // regenerated the surface already.
        const bool resized = key.Width != LastFrame.Width || key.Height != LastFrame.Height;
        // Example: the same view with a new picture (part of the drawing redrawn), or a new width
        // or height, redraws; a new scale or origin at the same size does not.
        if (resized || key.SameView(LastFrame))
            c.Redraw();
        // Either way the previews and the marker are no longer on screen, so both are forgotten. A
        // snapshot tool with an object in progress then takes a new snapshot of the current
        // picture.
        T().PreviewShown = 0;
        c.EraseCrossHairMarker(false);
        if (T().ObjectInProgress && IsSnapshotDrawingTool(T().ToolType))
            c.TakeSnapshot();
    }
    NoteFrame();
}

void UpdateDrawingToolRubberBand(long tool, long mode, double givenX, double givenY, bool eraseOnly)
{
    SyncDrawingToolWithCanvas();
    ToolCanvas &c = Canvas();
    const vd::Pt drawn = DrawnMousePoint(givenX, givenY);
    const double x = drawn.x, y = drawn.y;
    // -1 hides the control's cross-hair, because the engine draws its own marker.
    c.SetCursorMode(-1);
    if (c.CrossHairMarkerShown())
        RemoveCrossHairMarker();
    if (T().ObjectInProgress) {
        // Snapshot tools stay in copy mode because the snapshot erases their previews; every other
        // tool draws in exclusive-or.
        if (!IsSnapshotDrawingTool(tool))
            c.SetRasterMode(7);
        const DrawingToolExtension *ext = DrawingToolExtensionOf(tool);
        if (ext && ext->RubberBand) {
            ext->RubberBand(mode, x, y, eraseOnly);
        } else {
            switch (tool) {
            case ToolLine: RubberBandLine(mode, x, y, eraseOnly); break;
            case ToolPolyline:
            case ToolCurvedWire:
            case ToolStraightWire: RubberBandPolyline(mode, x, y, eraseOnly); break;
            case ToolRectangle:
            case ToolAreaMeasure: RubberBandRectangle(mode, x, y, eraseOnly); break;
            case ToolCircle: RubberBandCircle(mode, x, y, eraseOnly); break;
            case ToolEllipse: RubberBandEllipse(mode, x, y, eraseOnly); break;
            case ToolArc:
            case ToolSweepingWire: RubberBandArc(mode, x, y, eraseOnly); break;
            case ToolTextBox: RubberBandTextBox(mode, x, y, eraseOnly); break;
            case ToolImageBox: RubberBandImageBox(mode, x, y, eraseOnly); break;
            case ToolDimension:
            case ToolLengthMeasure:
            case ToolSymbolSizeMeasure: RubberBandDimension(mode, x, y, eraseOnly); break;
            case ToolBox: RubberBandBox(mode, x, y, eraseOnly); break;
            default: break;
            }
        }
    }
    // Back to copy mode for anything drawn outside the tools.
    c.SetRasterMode(13);
    if (!eraseOnly) {
        // The position as given is stored, so a NoMouseMoveYet mark survives and
        // DrawingToolAddPoint still refuses the click.
        T().LastMouseX = givenX;
        T().LastMouseY = givenY;
        // Drawn only when not just erasing, so HideDrawingToolPreview leaves neither a preview nor
        // the marker.
        c.DrawCrossHairMarker(x, y, true);
        c.Refresh();
    }
    NoteFrame();
}

// Erases the preview drawn last by drawing it again in exclusive-or (with its guides when
// guideMode is not negative). False when only erasing was asked; otherwise the new
// preview counts as shown.
static bool ErasePreview(const vd::Entity &e, bool eraseOnly, long guideMode = -1)
{
    DrawingToolInfo &t = T();
    if (t.PreviewShown) {
        // Drawn with the geometry and the CursorX and CursorY of the last preview, so callers must
        // call this before changing them.
        Canvas().DrawEntity(e);
        if (guideMode >= 0)
            DrawGuides(guideMode, t.CursorX, t.CursorY);
        t.PreviewShown = 0;
    }
    if (eraseOnly)
        return false;
    t.PreviewShown = 1;
    return true;
}

void RubberBandLine(long mode, double x, double y, bool eraseOnly)
{
    DrawingToolInfo &t = T();
    const auto line = vd::entityCast<vd::LineEnt>(t.ToolEntity);
    if (!line)
        return;
    ToolCanvas &c = Canvas();
    if (!ErasePreview(*line, eraseOnly))
        return;
    // The snapped end is kept in CursorX and CursorY, which DrawingToolAddPoint reads for the
    // line's direction.
    const vd::Pt end = SnappedEnd(mode, StartPoint(), x, y);
    t.CursorX = end.x;
    t.CursorY = end.y;
    line->setStartPoint(StartPoint());
    line->setEndPoint(end);
    ApplyPreviewPen(*line);
    c.DrawEntity(*line);
    ShowAngleReadout(DirectionDegrees(StartPoint(), end));
    SetPropertyReadout(0, line->length(), true, DrawingToolReadoutConversion());
}

void RubberBandPolyline(long mode, double x, double y, bool eraseOnly)
{
    DrawingToolInfo &t = T();
    const auto pl = vd::entityCast<vd::PolylineEnt>(t.ToolEntity);
    if (!pl || !t.LastVertex)
        return;
    ToolCanvas &c = Canvas();
    const auto line = PreviewLine(c.Drawing());
    // The old segment is erased from LastVertex to the stored preview end, the geometry it was
    // drawn with.
    if (t.PreviewShown) {
        line->setStartPoint(*t.LastVertex);
        line->setEndPoint({t.PreviewEndX, t.PreviewEndY});
        c.DrawEntity(*line);
        t.PreviewShown = 0;
    }
    if (eraseOnly)
        return;
    t.PreviewShown = 1;
    // CursorX and CursorY keep the raw mouse position and the preview end keeps the snapped point;
    // AddPolylineVertex appends the snapped one.
    t.CursorX = x;
    t.CursorY = y;
    const vd::Pt from = *t.LastVertex;
    const vd::Pt end = SnappedEnd(mode, from, x, y);
    t.PreviewEndX = end.x;
    t.PreviewEndY = end.y;
    line->setStartPoint(from);
    line->setEndPoint(end);
    ApplyPreviewPen(*line);
    // The polyline itself takes the tool's pen and fill, not the preview pen, so it is ready when
    // it goes into the document; wires get no fill.
    pl->setPenColor(vd::Color::index(int(t.PenColor)));
    pl->setPenWidth(t.PenWidth);
    pl->setPenStyle(PenStyleLineType(t.PenStyle));
    ApplyToolFill(*pl, !IsWireDrawingTool(t.ToolType));
    c.DrawEntity(*line);

    ShowAngleReadout(DirectionDegrees(from, end));
    const long conversion = DrawingToolReadoutConversion();
    SetPropertyReadout(0, vd::distance(from, end), true, conversion);
    vd::Box box;
    for (const vd::Vertex &v : pl->vertices())
        box.add(v.pt());
    // Before the first segment the polyline has no vertices, so the first point stands in.
    // Example: first point (0,0) and end (3,4) give readout 1 a height of 4 and a width of 3.
    if (pl->vertexCount() == 0)
        box.add(StartPoint());
    box.add(end);
    SetPropertyReadout(1, box.height(), true, conversion, 1, box.width());
}

void RubberBandRectangle(long, double x, double y, bool eraseOnly)
{
    DrawingToolInfo &t = T();
    const auto rect = vd::entityCast<vd::RectEnt>(t.ToolEntity);
    if (!rect)
        return;
    ToolCanvas &c = Canvas();
    if (!ErasePreview(*rect, eraseOnly))
        return;
    t.CursorX = x;
    t.CursorY = y;
    double x1 = t.StartX, y1 = t.StartY, x2 = x, y2 = y;
    // After the macro, x1,y1 is the insertion point, and x2-x1 and y2-y1 are the width and height
    // set below.
    SETRECTLOWERLEFTJUSTIFIED(x1, y1, x2, y2);
    t.PreviewEndX = x1;
    t.PreviewEndY = y1;
    rect->setInsertionPoint({x1, y1});
    rect->setWidth(x2 - x1);
    rect->setHeight(y2 - y1);
    ApplyToolFill(*rect);
    ApplyPreviewPen(*rect);
    c.DrawEntity(*rect);
    const long conversion = DrawingToolReadoutConversion();
    SetPropertyReadout(0, x2 - x1, true, conversion);
    SetPropertyReadout(1, y2 - y1, true, conversion);
}

void RubberBandCircle(long mode, double x, double y, bool eraseOnly)
{
    DrawingToolInfo &t = T();
    const auto circle = vd::entityCast<vd::CircleEnt>(t.ToolEntity);
    if (!circle)
        return;
    ToolCanvas &c = Canvas();
    // Only free mode and ModeSnap90 change the circle or draw guides; in any other mode the circle
    // keeps its earlier geometry.
    const bool guided = mode == ModeFree || mode == ModeSnap90;
    if (!ErasePreview(*circle, eraseOnly, guided ? mode : -1))
        return;
    t.CursorX = x;
    t.CursorY = y;
    if (mode == ModeFree) {
        t.CircleRadius = vd::distance(StartPoint(), {x, y});
        circle->setCenterPoint(StartPoint());
        circle->setRadius(t.CircleRadius);
    } else if (mode == ModeSnap90) {
        // The circle fits the square of the shorter span, in the first point's corner toward the
        // mouse. Example: first point (0,0) and mouse (4,-6) give r = 4 / 2 = 2, offsets (2,-2),
        // centre (2,-2) and radius 2.
        const double dx = x - t.StartX, dy = y - t.StartY;
        const double r = std::min(std::fabs(dx), std::fabs(dy)) / 2;
        t.PreviewEndX = dx < 0 ? -r : r;
        t.PreviewEndY = dy < 0 ? -r : r;
        t.CircleRadius = r;
        circle->setCenterPoint({t.StartX + t.PreviewEndX, t.StartY + t.PreviewEndY});
        circle->setRadius(r);
    }
    ApplyToolFill(*circle);
    ApplyPreviewPen(*circle);
    if (guided)
        DrawGuides(mode, x, y);
    c.DrawEntity(*circle);
    // Readout 0 shows the diameter.
    SetPropertyReadout(0, 2 * circle->radius(), true, DrawingToolReadoutConversion());
}

void RubberBandEllipse(long, double x, double y, bool eraseOnly)
{
    DrawingToolInfo &t = T();
    const auto ellipse = vd::entityCast<vd::EllipseEnt>(t.ToolEntity);
    if (!ellipse)
        return;
    ToolCanvas &c = Canvas();
    if (!ErasePreview(*ellipse, eraseOnly, ModeSnap90))
        return;
    t.CursorX = x;
    t.CursorY = y;
    // Half the spans give the axes; the longer one is the major axis, turned to 90 degrees when it
    // is vertical. Example: first point (0,0) and mouse (6,-2) give major 3 at angle 0, minor 1
    // and centre (3,-1).
    const double hx = std::fabs(t.StartX - x) / 2, hy = std::fabs(t.StartY - y) / 2;
    if (hx >= hy) {
        ellipse->setMajorLength(hx);
        ellipse->setMinorLength(hy);
        ellipse->setMajorAngle(0);
    } else {
        ellipse->setMajorLength(hy);
        ellipse->setMinorLength(hx);
        ellipse->setMajorAngle(DegreesToRadians(90));
    }
    t.PreviewEndX = x < t.StartX ? -hx : hx;
    t.PreviewEndY = y < t.StartY ? -hy : hy;
    ellipse->setCenterPoint({t.StartX + t.PreviewEndX, t.StartY + t.PreviewEndY});
    ellipse->setStartAngle(0);
    ellipse->setEndAngle(0);
    ApplyToolFill(*ellipse);
    ApplyPreviewPen(*ellipse);
    DrawGuides(ModeSnap90, x, y);
    c.DrawEntity(*ellipse);
}

void RubberBandArc(long, double x, double y, bool eraseOnly)
{
    DrawingToolInfo &t = T();
    const auto pl = vd::entityCast<vd::PolylineEnt>(t.ToolEntity);
    if (!pl)
        return;
    ToolCanvas &c = Canvas();
    const auto temp = PreviewPolyline(c.Drawing());
    if (t.PreviewShown) {
        // The preview is erased with the bulge the polyline got when it was drawn, so the erased
        // shape matches even if the tool's bulge has changed since.
        temp->setVertices({{t.StartX, t.StartY, pl->bulge(0)}, {t.PreviewEndX, t.PreviewEndY, 0}});
        c.DrawEntity(*temp);
        t.PreviewShown = 0;
    }
    if (eraseOnly)
        return;
    t.PreviewShown = 1;
    // In free mode only the catch on an own corner applies, not the angle snap.
    const vd::Pt end = SnappedEnd(ModeFree, StartPoint(), x, y);
    x = end.x;
    y = end.y;
    t.CursorX = t.PreviewEndX = x;
    t.CursorY = t.PreviewEndY = y;
    // A sweeping wire bends by WireBulge, an arc by ArcBulge.
    const double bulge = t.ToolType == ToolSweepingWire ? t.WireBulge : t.ArcBulge;
    temp->setVertices({{t.StartX, t.StartY, bulge}, {x, y, 0}});
    ApplyPreviewPen(*temp);
    pl->setBulge(0, bulge);
    pl->setPenColor(vd::Color::index(int(t.PenColor)));
    pl->setPenWidth(t.PenWidth);
    pl->setPenStyle(PenStyleLineType(t.PenStyle));
    ApplyToolFill(*pl);
    c.DrawEntity(*temp);
    ShowAngleReadout(DirectionDegrees(StartPoint(), {x, y}));
}

namespace {
// The lower-left justified rectangle of the text and image boxes.
void SpanRectangle(vd::RectEnt &rect, double x, double y)
{
    DrawingToolInfo &t = T();
    t.CursorX = x;
    t.CursorY = y;
    double x1 = t.StartX, y1 = t.StartY, x2 = x, y2 = y;
    SETRECTLOWERLEFTJUSTIFIED(x1, y1, x2, y2);
    t.PreviewEndX = x1;
    t.PreviewEndY = y1;
    rect.setInsertionPoint({x1, y1});
    rect.setWidth(x2 - x1);
    rect.setHeight(y2 - y1);
}
} // namespace

void RubberBandTextBox(long, double x, double y, bool eraseOnly)
{
    DrawingToolInfo &t = T();
    const auto rect = vd::entityCast<vd::RectEnt>(t.ToolEntity);
    if (!rect)
        return;
    ToolCanvas &c = Canvas();
    if (!ErasePreview(*rect, eraseOnly))
        return;
    SpanRectangle(*rect, x, y);
    // The text box preview uses a fixed pen and no fill, whatever the tool's pen and fill settings
    // are.
    rect->setPenColor(vd::Color::index(255));
    rect->setPenWidth(0);
    rect->setPenStyle(0);
    rect->setHatchAngle(0);
    rect->setFillMode(0);
    rect->setHatchBlock(QString());
    rect->setHatchScale(0);
    c.DrawEntity(*rect);
    const long conversion = DrawingToolReadoutConversion();
    SetPropertyReadout(0, rect->width(), true, conversion);
    SetPropertyReadout(1, rect->height(), true, conversion);
}

void RubberBandImageBox(long, double x, double y, bool eraseOnly)
{
    DrawingToolInfo &t = T();
    const auto rect = vd::entityCast<vd::RectEnt>(t.ToolEntity);
    if (!rect)
        return;
    ToolCanvas &c = Canvas();
    if (!ErasePreview(*rect, eraseOnly))
        return;
    SpanRectangle(*rect, x, y);
    rect->setPenColor(vd::Color::index(255));
    rect->setPenWidth(0);
    // Unlike the text box, the image box preview is filled, with a fixed line type and fixed fill
    // colours.
    rect->setPenStyle(PenStyleLineType(6));
    rect->setHatchBlock(QString());
    rect->setFillMode(1);
    rect->setFillColor(vd::Color::index(4));
    rect->setFillBkColor(vd::Color::index(10));
    c.DrawEntity(*rect);
}

void RubberBandBox(long, double x, double y, bool eraseOnly)
{
    DrawingToolInfo &t = T();
    const auto rect = vd::entityCast<vd::RectEnt>(t.ToolEntity);
    if (!rect)
        return;
    ToolCanvas &c = Canvas();
    if (!ErasePreview(*rect, eraseOnly, ModeSnap90))
        return;
    t.CursorX = x;
    t.CursorY = y;
    // A square with the shorter span as its side, signed toward the mouse. Example: first point
    // (0,0) and mouse (5,-3) give side 3, width 3 and height -3.
    const double side = std::min(std::fabs(t.StartX - x), std::fabs(t.StartY - y));
    rect->setInsertionPoint(StartPoint());
    rect->setWidth(x < t.StartX ? -side : side);
    rect->setHeight(y < t.StartY ? -side : side);
    ApplyToolFill(*rect);
    ApplyPreviewPen(*rect);
    DrawGuides(ModeSnap90, x, y);
    c.DrawEntity(*rect);
    SetPropertyReadout(0, side, true, DrawingToolReadoutConversion());
}

void RubberBandDimension(long mode, double x, double y, bool eraseOnly, double shortThreshold, double textHeightPixels)
{
    DrawingToolInfo &t = T();
    const auto dim = vd::entityCast<vd::DimensionEnt>(t.ToolEntity);
    if (!dim)
        return;
    ToolCanvas &c = Canvas();
    // Puts back the snapshot to take the last preview away; it returns false when only erasing.
    if (!BeginSnapshotPreview(eraseOnly))
        return;
    t.CursorX = x;
    t.CursorY = y;
    const vd::Pt start = StartPoint();
    vd::Pt end{x, y};
    // A rotatable dimension (type 0) measures from the first point to the raw mouse position, with
    // its line raised by DimensionLineOffset. The other modes make an aligned dimension to the
    // snapped end.
    if (mode == ModeRotatableDimension) {
        dim->setDimType(0);
        dim->setLinePosition({start.x, start.y + t.DimensionLineOffset});
        dim->setDefPoint1(start);
        dim->setDefPoint2(end);
        SetPreviewDimensionPen(*dim, vd::Color::index(int(t.PenColor)));
    } else {
        end = SnappedEnd(mode, start, x, y);
        SetAlignedPreviewDimension(*dim, start, end, t.DimensionLineOffset, vd::Color::index(int(t.PenColor)));
    }

    double length = dim->dimLength();
    const double ratio = GetScaleRatioValue();
    // With a scale reference, the length is divided by the ratio: 48 at a ratio of 4 shows 12, and
    // a ratio of 0 shows 0.
    if (t.ScaleReference != 0)
        length = ratio != 0 ? length / ratio : 0;
    QString text = FormatInchesAsText(length, false);
    // Short lengths get the other text format below; the threshold is compared in millimetres on a
    // metric project and in inches otherwise.
    if (shortThreshold > 0) {
        const bool metric = ProjectMeasurement.MeasurementScale != 0;
        const double measured = metric ? INCHESTOMILLIMETERS(length) : length;
        if (measured <= shortThreshold)
            text = GETFORMATEDTEXTFROMINCHES(ProjectMeasurement.MeasurementScale, metric ? 4 : 11, 1, length, metric ? 3 : 2);
    }
    if (textHeightPixels > 0) {
        vd::DimStyle *style = c.Drawing().dimStyles().find(dim->styleName());
        // A size fixed on screen: for example, 12 pixels at 0.05 drawing units per pixel gives 0.6
        // for both the text height and the arrow size. The style's own sizes are held the first
        // time and put back by ResetDrawingToolState.
        const double size = textHeightPixels * c.PixelSize();
        if (style && (style->textHeight() != size || style->arrowSize() != size)) {
            vd::ModifiedGuard keep(c.Drawing());
            if (!HeldStyleSizes)
                HeldStyleSizes = HeldSizes{style->name(), style->textHeight(), style->arrowSize()};
            style->setTextHeight(size);
            style->setArrowSize(size);
        }
    }
    dim->setDimText(text);
    c.DrawEntity(*dim);

    if (mode != ModeRotatableDimension) {
        ShowAngleReadout(DirectionDegrees(start, end));
    } else {
        // For a rotatable dimension, readout 2 shows how far the second point lies from the
        // dimension line, measured to the foot of the perpendicular through it at rotation plus 90
        // degrees.
        const vd::Pt p2 = dim->defPoint2();
        const std::optional<vd::Pt> foot =
            GetDimensionLineIntersection(dim->linePosition(), dim->rotation(), p2, dim->rotation() + vd::kPi / 2);
        SetPropertyReadout(2, foot ? vd::distance(p2, *foot) : 0, true, 0);
    }
    SetToolPathLabel(text);
}

// Draws the four sides in the canvas's current raster mode; drawn twice in exclusive-or, they
// cancel.
void DrawXorRectangle(double x1, double y1, double x2, double y2)
{
    ToolCanvas &c = Canvas();
    c.DrawLine({x1, y1}, {x1, y2});
    c.DrawLine({x1, y2}, {x2, y2});
    c.DrawLine({x2, y2}, {x2, y1});
    c.DrawLine({x2, y1}, {x1, y1});
}

void HideDrawingToolPreview()
{
    if (!DrawingToolActive())
        return;
    // Erase only: the position is not drawn, and the marker is taken off too.
    UpdateDrawingToolRubberBand(T().ToolType, T().ToolMode, T().CursorX, T().CursorY, true);
}

void ShowDrawingToolPreviewAtCursor()
{
    if (!DrawingToolActive())
        return;
    // A snapshot tool retakes its snapshot first, so putting it back shows the current drawing.
    if (T().ObjectInProgress && IsSnapshotDrawingTool(T().ToolType))
        TakeScreenSnapshot();
    const vd::Pt p = Canvas().CursorPoint();
    T().LastMouseX = p.x;
    T().LastMouseY = p.y;
    UpdateDrawingToolRubberBand(T().ToolType, T().ToolMode, p.x, p.y, false);
}

// ---------------------------------------------------------------------------------------
// Snapshot, marker, prompt

void TakeScreenSnapshot()
{
    SyncDrawingToolWithCanvas();
    ToolCanvas &c = Canvas();
    // The marker is taken off so the snapshot holds the drawing without it, then drawn back at the
    // same point.
    const bool shown = c.CrossHairMarkerShown();
    const vd::Pt p = c.CrossHairMarkerPoint();
    if (shown)
        RemoveCrossHairMarker();
    c.TakeSnapshot();
    if (shown)
        c.DrawCrossHairMarker(p.x, p.y, true);
    NoteFrame();
}

void RestoreScreenSnapshot()
{
    ToolCanvas &c = Canvas();
    // Copy mode, so the snapshot is put back as it is rather than combined with the screen.
    c.SetRasterMode(13);
    c.RestoreSnapshot();
}

void ReleaseScreenSnapshot() { Canvas().ReleaseSnapshot(); }

void DrawCrossHairMarker(double x, double y, bool exclusiveOr) { Canvas().DrawCrossHairMarker(x, y, exclusiveOr); }

void EraseCrossHairMarker(bool resetPenMode) { Canvas().EraseCrossHairMarker(resetPenMode); }

void RemoveCrossHairMarker()
{
    ToolCanvas &c = Canvas();
    if (!c.CrossHairMarkerShown())
        return;
    const vd::Pt p = c.CrossHairMarkerPoint();
    // Drawing in exclusive-or where the marker is shown takes it away; it is then forgotten with
    // the pen mode reset.
    c.DrawCrossHairMarker(p.x, p.y, true);
    c.EraseCrossHairMarker(true);
}

void ShowDrawingToolPrompt(long tool)
{
    AdvanceToolTipPhase(tool, T().ToolState);
    if (tool == 0) {
        ToolServices.HideMouseInfo();
        Canvas().SetCursorMode(0);
        return;
    }
    // The prompt text depends on whether an object is under way, that is, whether the first point
    // is set or segments are being drawn.
    ToolServices.SetPromptText(
        DrawingToolPromptText(tool, T().ToolMode, T().ToolState == ToolStartSet || T().ToolState == ToolSegments));
}

// ---------------------------------------------------------------------------------------
// Shared with the tool extensions

vd::Pt SnappedToolEnd(long mode, vd::Pt from, double x, double y) { return SnappedEnd(mode, from, x, y); }

void SetToolLabelField(const vd::EntityPtr &e, int n, const QString &value) { SetLabelField(e, n, value); }

void RecordToolCreation(const QString &description, const vd::EntityPtr &object) { RecordCreation(description, object); }

void ApplyToolDimensionStyle(vd::Document &drawing, const std::shared_ptr<vd::DimensionEnt> &dim)
{
    DrawingToolInfo &t = T();
    // The tool's dimension style takes the name of the document's equal style, or is added under a
    // new unique name. Either way, the dimension names a style that is in the document.
    const QString match = FindMatchingDimensionStyle(drawing, &t.DimensionStyle);
    if (match.isEmpty()) {
        t.DimensionStyle.setName(MakeUniqueDimStyleName(drawing));
        AddDimensionStyleToDocument(drawing, t.DimensionStyle);
    } else {
        t.DimensionStyle.setName(match);
    }
    dim->setStyleName(t.DimensionStyle.name());
}

bool BeginSnapshotPreview(bool eraseOnly)
{
    DrawingToolInfo &t = T();
    // Putting back the snapshot removes everything drawn since it was taken, the last preview
    // included.
    if (t.PreviewShown) {
        RestoreScreenSnapshot();
        t.PreviewShown = 0;
    }
    if (eraseOnly)
        return false;
    t.PreviewShown = 1;
    return true;
}

void SetPreviewDimensionPen(vd::DimensionEnt &dim, vd::Color pen)
{
    dim.setPenColor(pen);
    dim.setPenWidth(T().PenWidth);
    dim.setLineWeight(1);
    dim.setPenStyle(0);
}

void SetAlignedPreviewDimension(vd::DimensionEnt &dim, vd::Pt p1, vd::Pt p2, double offset, vd::Color pen)
{
    dim.setDimType(1);
    dim.setRotation(0);
    dim.setDefPoint1(p1);
    dim.setDefPoint2(p2);
    // The dimension line runs parallel to p1-p2, offset to its left by offset. Example: p1 (0,0),
    // p2 (10,0) and offset 2 put it through (0,2).
    dim.setLinePosition(vd::polar(p1, vd::direction(p1, p2) + vd::kPi / 2, offset));
    SetPreviewDimensionPen(dim, pen);
}
