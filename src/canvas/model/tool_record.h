#pragma once
#include <QString>

#include <optional>

#include "platform/vd/vd_document.h"

struct DrawingToolSettings;

// The record of the interactive drawing tool: which tool is active, how far the object
// under construction has come, the points clicked and previewed, and every style setting
// that new objects receive. One global record, ActiveDrawingTool.

// Tool numbers (ToolType).
enum DrawingToolType : long {
    ToolNone = 0,
    ToolLine = 1,
    ToolPolyline = 2,
    ToolRectangle = 3,
    ToolCircle = 4,
    ToolEllipse = 5,
    ToolArc = 6,
    ToolTextBox = 7,
    ToolLabel = 8,
    ToolImageBox = 9,
    ToolDimension = 10,
    ToolBox = 11,
    ToolCurvedWire = 12,
    ToolStraightWire = 13,
    ToolSweepingWire = 14,
    ToolWall = 15,
    ToolScaleCalculator = 16,
    ToolLengthMeasure = 17,
    ToolAreaMeasure = 18,
    ToolSymbolSizeMeasure = 19,
    ToolSymbolPlacement = 20, // prompts only
    ToolZoomWindow = 21,      // prompts only
};

// Modes (ToolMode): 1 free, 2 to 6 angle snap by 90, 45, 30, 22.5 and 15 degrees, 7 the
// rotatable dimension.
enum DrawingToolMode : long {
    ModeNone = 0,
    ModeFree = 1,
    ModeSnap90 = 2,
    ModeSnap45 = 3,
    ModeSnap30 = 4,
    ModeSnap22_5 = 5,
    ModeSnap15 = 6,
    ModeRotatableDimension = 7,
};

// ToolState.
constexpr long ToolWaiting = 0;   // waiting for the first click
constexpr long ToolStartSet = 1;  // first point set
constexpr long ToolSegments = 2;  // polyline or wire with a segment in the document

// LastMouseX right after the first click: no mouse move yet.
constexpr double NoMouseMoveYet = -9999999;

struct DrawingToolInfo
{
    long ToolType = 0;
    long ToolState = 0;
    long ObjectInProgress = 0;
    long ToolMode = 0;
    long PreviewShown = 0;
    double StartX = 0, StartY = 0;
    double CursorX = 0, CursorY = 0;
    double CircleRadius = 0;
    double PreviewEndX = 0, PreviewEndY = 0;
    double AngleIncrement = 0; // degrees; 0 no snap
    std::optional<vd::Pt> LastVertex;
    double LastMouseX = 0, LastMouseY = 0;
    double ArcBulge = 0;
    double WireBulge = 0;
    long PenColor = 1;
    long PenStyle = 0; // row of PenStyleTable
    double PenWidth = 0;
    long FillMode = 0;
    long FillColor = 1;
    long FillBackColor = 9;
    QString FillHatchName = QStringLiteral("Solid");
    double FillHatchScale = 1;
    long FillHatchScalePercent = 1;
    double FillHatchAngle = 0; // degrees
    vd::TextStyle TextStyle{QString(), QStringLiteral("Arial"), 8.0 / 72.0, 1024};
    vd::DimStyle DimensionStyle;
    vd::TextStyle DimensionTextStyle{QString(), QStringLiteral("Arial"), 6.0 / 72.0, 0};
    double DimensionLineOffset = 0.5;
    long IncludeWallDimension = 0;
    long TextHorizontalAlign = 0; // 0 left, 2 right, 6 centre
    long TextVerticalAlign = 0;   // 0 top, 1 middle, 2 bottom
    long TextOpaque = 0;
    long TextBackColor = 255;
    long ScaleReference = 0; // 0 page units, 1 floor-plan units
    double RotationValue = 0; // radians
    vd::EntityPtr ToolEntity;
    vd::EntityPtr WallBody;
    vd::EntityPtr WallDimension;
};
extern DrawingToolInfo ActiveDrawingTool;

// Start-up defaults of the style fields; makes the three style objects.
void InitilizeDrawingToolValues();
// The tool styles kept in the settings file go into the record at start-up and come back
// out of it for writing at exit.
void ApplyDrawingToolSettings(const DrawingToolSettings &settings);
void StoreDrawingToolSettings(DrawingToolSettings &settings);

// 90, 45, 30, 22.5 or 15 degrees for modes 2 to 6; 0 for any other mode.
double AngleIncrementForMode(long mode);
// True for the wire tools 12, 13 and 14, also given negative (as in label field 3).
bool IsWireDrawingTool(long tool);
// Tools whose preview is drawn over a screen snapshot rather than in exclusive-or.
bool IsSnapshotDrawingTool(long tool);

// The entity label a tool writes at the first click: eighteen fields, each followed by a
// comma.
QString BuildDrawingToolLabel(const DrawingToolInfo &tool, long toolType, long mode, long mainCategory,
                              long subCategory, const QString &inventoryKey, const QString &nodeText);
// The data string of a new tool entity: eight Chr(127), nine empty fields.
QString NewToolDataString();
// The undo description of a tool's completion ("Line Creation"); for the polyline and
// the two multi-segment wires, `segment` gives the description of a further vertex.
QString DrawingToolUndoDescription(long tool, bool segment = false);
// An angle in radians as label text.
QString RadiansText(double radians);

// A rectangle with a negative width or height becomes the same rectangle with positive
// sizes (insertion point at its lower-left corner). Other entities are left alone.
void NormalizeRectangle(const vd::EntityPtr &entity);

// Line type id of a pen style row (row 0 and rows out of range give 0, solid).
int PenStyleLineType(long row);

// The tool's style fields become the document's current drawing settings.
void ApplyDrawingToolPenSettings(vd::Document &drawing);
