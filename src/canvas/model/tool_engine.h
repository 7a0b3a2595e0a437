#pragma once
#include <QString>

#include "canvas/model/tool_record.h"

// The drawing tool engine on ActiveDrawingTool and the main tool canvas (tool_canvas.h).
// The canvas input calls its four entry points: the first click starts an object
// (DrawingToolInitialize), each further left click adds a point or completes it
// (DrawingToolAddPoint), a right click or Esc ends the object in progress
// (EndDrawingToolObject, around DrawingToolFinishObject), and leaving the tool clears
// everything (ExitDrawingTool). Between clicks every mouse move draws the rubber band
// (UpdateDrawingToolRubberBand).
//
// The entity under construction belongs to the record until it is completed: it is the
// preview itself and enters the document when the object is completed (the polyline and
// the two multi-segment wires at their first segment).

void DrawingToolInitialize(long mode, double x, double y, long mainCategory, long subCategory, const QString &layerName);
// x, y: CursorX, CursorY, the snapped point of the last preview; tool and mode are not used.
void DrawingToolAddPoint(long tool, long mode, double x, double y);
// The arguments are not used, the record is.
void DrawingToolFinishObject(long tool, long mode);
// What a right click with a point set does: the object is finished, the state goes back
// to waiting, the prompt and read-outs follow and the canvas is redrawn.
void EndDrawingToolObject();
void ExitDrawingTool(bool refreshProperties);
// Clears the progress (start, cursor and preview points, entities, snapshot); with
// clearTool also ToolType and ToolMode.
void ResetDrawingToolState(bool clearTool);
// Starts a tool as the starters do (library entries, keys, buttons): type and mode, the
// prompt for the waiting state.
void StartDrawingTool(long tool, long mode);
// ToolType is not 0.
bool DrawingToolActive();

// ---- previews
void UpdateDrawingToolRubberBand(long tool, long mode, double x, double y, bool eraseOnly);
void RubberBandLine(long mode, double x, double y, bool eraseOnly);
void RubberBandPolyline(long mode, double x, double y, bool eraseOnly);
void RubberBandRectangle(long mode, double x, double y, bool eraseOnly);
void RubberBandCircle(long mode, double x, double y, bool eraseOnly);
void RubberBandEllipse(long mode, double x, double y, bool eraseOnly);
void RubberBandArc(long mode, double x, double y, bool eraseOnly);
void RubberBandTextBox(long mode, double x, double y, bool eraseOnly);
void RubberBandImageBox(long mode, double x, double y, bool eraseOnly);
// threshold: lengths not above it get the short format (0 none); textHeightPixels: the
// style's text height in screen pixels (0 leaves it).
void RubberBandDimension(long mode, double x, double y, bool eraseOnly, double shortThreshold = 0,
                         double textHeightPixels = 0);
void RubberBandBox(long mode, double x, double y, bool eraseOnly);
// The outline of a rectangle, four lines with the surface's current pen.
void DrawXorRectangle(double x1, double y1, double x2, double y2);

// After the view changed (zoom, pan, a redraw): forgets what the surface no longer shows
// and takes the screen snapshot again for the tools that draw over one.
void SyncDrawingToolWithCanvas();
// Erases the preview (and the marker) at the tool's last point; draws it again at the
// cursor after a zoom, with a fresh snapshot where one is used. Used around every zoom.
void HideDrawingToolPreview();
void ShowDrawingToolPreviewAtCursor();

// ---- screen snapshot (the surface makes it when it is taken)
void TakeScreenSnapshot();
void RestoreScreenSnapshot();
void ReleaseScreenSnapshot();

// ---- cross-hair marker and prompt
void DrawCrossHairMarker(double x, double y, bool exclusiveOr);
void EraseCrossHairMarker(bool resetPenMode);
// Takes the marker away and forgets it.
void RemoveCrossHairMarker();
void ShowDrawingToolPrompt(long tool);
// The label field of the tool entity's scale reference (12) as the read-outs' conversion.
long DrawingToolReadoutConversion();

// The preview pen: colour index 255, the tool's pen width and the line type of its pen style.
void ApplyPreviewPen(vd::Entity &e);

// ---- shared with the tool extensions (walls, wires, measuring tools)
// The cursor snapped from `from` by the tool's angle increment unless the mode is free; a wire's
// or a wall's end exactly on a corner of its own whose grip square the pointer is on
// (CornerUnderPointer), ahead of the snaps.
vd::Pt SnappedToolEnd(long mode, vd::Pt from, double x, double y);
void SetToolLabelField(const vd::EntityPtr &e, int n, const QString &value);
// A creation as the undo list keeps it: two steps in a row.
void RecordToolCreation(const QString &description, const vd::EntityPtr &object);
// The dimension takes the document's style equal to the tool's dimension style, which is
// added under a new name when there is none.
void ApplyToolDimensionStyle(vd::Document &drawing, const std::shared_ptr<vd::DimensionEnt> &dim);
// Begins a preview drawn over the screen snapshot: the last one is taken away by copying the
// snapshot back. False when only erasing was asked; otherwise the new preview counts as shown.
bool BeginSnapshotPreview(bool eraseOnly);
// The pen of a dimension preview: the colour, the tool's pen width, line weight 1, pen style 0.
void SetPreviewDimensionPen(vd::DimensionEnt &dim, vd::Color pen);
// An aligned dimension from p1 to p2 whose line lies `offset` towards the direction + 90
// degrees, with the preview pen.
void SetAlignedPreviewDimension(vd::DimensionEnt &dim, vd::Pt p1, vd::Pt p2, double offset, vd::Color pen);
