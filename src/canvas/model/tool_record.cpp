/*
 * Keeps the single ActiveDrawingTool record and the helpers around it. InitilizeDrawingToolValues
 * sets the start-up style defaults. ApplyDrawingToolSettings then overwrites them from the
 * settings file, and StoreDrawingToolSettings mirrors it for writing back. The remaining helpers
 * turn tool numbers and modes into angle increments, entity labels and undo descriptions.
 * ApplyDrawingToolPenSettings pushes the style fields into a vd::Document's current settings.
 * BuildDrawingToolLabel and ApplyDrawingToolPenSettings read the record as it stands when they are
 * called.
 */
#include "canvas/model/tool_record.h"

#include "canvas/model/style_tables.h"
#include "shell/core/log.h"
#include "shell/core/options.h"

#include <QStringList>

#include <cmath>

DrawingToolInfo ActiveDrawingTool;

namespace {
// Multiplied by a point size to give inches: 8 points become about 0.111 inch, the same as the
// record's 8.0 / 72.0 default.
constexpr double PointsToInches = 0.013888888888888888;

// Font-style bits the settings file keeps (1 bold, 2 italic, 3 underline, 4 strike-out).
constexpr int StyleBits = 2 | 4 | 8 | 16;
} // namespace

// Resets only the style fields and the dimension line offset; tool type, state, points and
// entities keep their values. The two font-file log lines have no assignment after them.
void InitilizeDrawingToolValues()
{
    LogLine(QStringLiteral("Initilize Drawing Tool Values"));
    DrawingToolInfo &t = ActiveDrawingTool;
    LogLine(QStringLiteral("    - Pen"));
    t.PenColor = 1;
    t.PenStyle = 0;
    t.PenWidth = 0;
    t.FillBackColor = 9;
    t.FillColor = 1;
    t.FillMode = 0;
    t.FillHatchAngle = 0;
    t.FillHatchScale = 1;
    t.FillHatchScalePercent = 1;
    t.FillHatchName = QStringLiteral("Solid");
    LogLine(QStringLiteral("    - TextStyle"));
    t.TextStyle = vd::TextStyle(QString(), QStringLiteral("Arial"), 8 * PointsToInches, 1024);
    LogLine(QStringLiteral("    - DimensionStyle"));
    t.DimensionStyle = vd::DimStyle();
    LogLine(QStringLiteral("    - DimensionTextStyle"));
    t.DimensionTextStyle = vd::TextStyle(QString(), QStringLiteral("Arial"), 6 * PointsToInches, 0);
    LogLine(QStringLiteral("    - TextStyleFontFile"));
    LogLine(QStringLiteral("    - DimensionTextFontFile"));
    t.TextBackColor = 255;
    t.DimensionLineOffset = 0.5;
    t.TextHorizontalAlign = 0;
    t.TextVerticalAlign = 0;
    LogLine(QStringLiteral("Exit initilize drawing tool values"));
}

// The hatch scale is not read from the file but worked out from the slider percentage and hatch
// name, so the percentage alone decides it. The text styles are changed in place through their
// setters rather than replaced.
void ApplyDrawingToolSettings(const DrawingToolSettings &s)
{
    DrawingToolInfo &t = ActiveDrawingTool;
    t.WireBulge = s.WireBulge;
    t.ArcBulge = s.ArcBulge;
    t.PenColor = s.PenColor;
    t.PenStyle = s.PenStyle;
    t.PenWidth = s.PenWidth;
    t.FillBackColor = s.FillBackColor;
    t.FillHatchName = s.HatchName;
    t.FillHatchAngle = s.HatchAngle;
    t.FillHatchScalePercent = s.HatchScalePercent;
    t.FillHatchScale = GetHatchScaleFromSlider(s.HatchScalePercent, s.HatchName);
    t.FillColor = s.FillColor;
    t.FillMode = s.FillMode;
    t.TextBackColor = s.TextBackColor;
    t.ScaleReference = s.ScaleReference;
    t.IncludeWallDimension = s.IncludeWallDimension;
    t.TextStyle.setFlags(int(s.TextStyle.Flags));
    t.TextStyle.setFontName(s.TextStyle.FontName);
    t.TextStyle.setHeight(s.TextStyle.Height);
    t.TextHorizontalAlign = s.TextHorizontalAlign;
    t.TextVerticalAlign = s.TextVerticalAlign;
    t.DimensionTextStyle.setFlags(int(s.DimensionTextStyle.Flags));
    t.DimensionTextStyle.setFontName(s.DimensionTextStyle.FontName);
    t.DimensionTextStyle.setHeight(s.DimensionTextStyle.Height);
    // Must follow the three DimensionTextStyle setters: the dimension style takes the height just
    // set, not the settings' DimensionTextHeight.
    t.DimensionStyle.setTextHeight(t.DimensionTextStyle.height());
    t.RotationValue = s.RotationValue;
}

// FillHatchScale is not written because loading derives it again from the percentage. Style flags
// are masked to StyleBits.
void StoreDrawingToolSettings(DrawingToolSettings &s)
{
    const DrawingToolInfo &t = ActiveDrawingTool;
    s.WireBulge = t.WireBulge;
    s.ArcBulge = t.ArcBulge;
    s.PenColor = t.PenColor;
    s.PenStyle = t.PenStyle;
    s.PenWidth = t.PenWidth;
    s.FillBackColor = t.FillBackColor;
    s.HatchName = t.FillHatchName;
    s.HatchAngle = t.FillHatchAngle;
    s.HatchScalePercent = t.FillHatchScalePercent;
    s.FillColor = t.FillColor;
    s.FillMode = t.FillMode;
    s.TextBackColor = t.TextBackColor;
    s.ScaleReference = t.ScaleReference;
    s.IncludeWallDimension = t.IncludeWallDimension;
    s.TextStyle.Flags = t.TextStyle.flags() & StyleBits;
    s.TextStyle.FontName = t.TextStyle.fontName();
    s.TextStyle.Height = t.TextStyle.height();
    s.TextHorizontalAlign = t.TextHorizontalAlign;
    s.TextVerticalAlign = t.TextVerticalAlign;
    s.DimensionTextStyle.Flags = t.DimensionTextStyle.flags() & StyleBits;
    s.DimensionTextStyle.FontName = t.DimensionTextStyle.fontName();
    s.DimensionTextStyle.Height = t.DimensionTextStyle.height();
    s.DimensionTextHeight = t.DimensionStyle.textHeight();
    s.RotationValue = t.RotationValue;
}

// ModeFree, ModeRotatableDimension and any unknown mode give 0, which AngleIncrement treats as no
// snap.
double AngleIncrementForMode(long mode)
{
    switch (mode) {
    case ModeSnap90: return 90;
    case ModeSnap45: return 45;
    case ModeSnap30: return 30;
    case ModeSnap22_5: return 22.5;
    case ModeSnap15: return 15;
    default: return 0;
    }
}

bool IsWireDrawingTool(long tool)
{
    // The absolute value lets the negated number in label field 3 still test as a wire: -13 gives
    // 13.
    const long t = std::labs(tool);
    return t == ToolCurvedWire || t == ToolStraightWire || t == ToolSweepingWire;
}

bool IsSnapshotDrawingTool(long tool)
{
    return tool == ToolDimension || tool == ToolWall || tool == ToolScaleCalculator || tool == ToolLengthMeasure
           || tool == ToolSymbolSizeMeasure;
}

QString BuildDrawingToolLabel(const DrawingToolInfo &tool, long toolType, long mode, long mainCategory,
                              long subCategory, const QString &inventoryKey, const QString &nodeText)
{
    long wireKind = 0;
    if (toolType == ToolCurvedWire)
        wireKind = 1;
    else if (toolType == ToolStraightWire)
        wireKind = 2;
    else if (toolType == ToolSweepingWire)
        wireKind = 3;
    const bool makesNothing = toolType == ToolLabel || toolType == ToolSymbolPlacement || toolType == ToolZoomWindow;
    // Curved and straight wires always write 1. Otherwise the three prompt-only tools, or any main
    // category but 1, write 0. Only the remaining tools in main category 1, the sweeping wire
    // among them, keep ScaleReference.
    long scale = tool.ScaleReference;
    if (toolType == ToolCurvedWire || toolType == ToolStraightWire)
        scale = 1;
    else if (makesNothing || mainCategory != 1)
        scale = 0; // a page category is drawn at its paper's size
    // Consider a line in mode 2, main category 1, sub 3, ScaleReference 1, key K, node text "A "
    // and percent 1. It gives 1,3,-1,0,2,1,1,0,0,0,0,1,,,0,K,A,1 and a closing comma. A wall
    // writes 1 in field 5 whatever its mode.
    const QStringList fields{QString::number(mainCategory),
                             QString::number(subCategory),
                             QString::number(-toolType),
                             QString::number(wireKind),
                             QString::number(toolType == ToolWall ? 1 : mode),
                             QStringLiteral("1"),
                             QStringLiteral("1"),
                             QStringLiteral("0"),
                             QStringLiteral("0"),
                             QStringLiteral("0"),
                             QStringLiteral("0"),
                             QString::number(scale),
                             QString(),
                             QString(),
                             QStringLiteral("0"),
                             inventoryKey,
                             nodeText.trimmed(),
                             QString::number(tool.FillHatchScalePercent)};
    return fields.join(QLatin1Char(',')) + QLatin1Char(',');
}

QString NewToolDataString() { return QString(8, QChar(127)); }

// Tools not listed, such as the label and the measuring tools, give an empty string. The sweeping
// wire ignores `segment`.
QString DrawingToolUndoDescription(long tool, bool segment)
{
    switch (tool) {
    case ToolLine: return QStringLiteral("Line Creation");
    case ToolPolyline: return segment ? QStringLiteral("Polyline Segment Creation") : QStringLiteral("Polyline Creation");
    case ToolRectangle: return QStringLiteral("Rectangle Creation");
    case ToolCircle: return QStringLiteral("Circle Creation");
    case ToolEllipse: return QStringLiteral("Ellipse Creation");
    case ToolArc: return QStringLiteral("Arc Creation");
    case ToolTextBox: return QStringLiteral("Text Box Creation");
    case ToolImageBox: return QStringLiteral("Image Box Creation");
    case ToolDimension: return QStringLiteral("Dimension Creation");
    case ToolBox: return QStringLiteral("Box Creation");
    case ToolCurvedWire:
        return segment ? QStringLiteral("Curved Wire Segment Creation") : QStringLiteral("Curved Wire Creation");
    case ToolStraightWire:
        return segment ? QStringLiteral("Straight Wire Segment Creation") : QStringLiteral("Straight Wire Creation");
    case ToolSweepingWire: return QStringLiteral("Sweeping Wire Creation");
    case ToolWall: return QStringLiteral("Add Stud Wall");
    default: return QString();
    }
}

QString RadiansText(double radians) { return QString::number(radians, 'g', 15); }

void NormalizeRectangle(const vd::EntityPtr &entity)
{
    if (!entity || entity->typeName() != QLatin1String("VDRECT"))
        return;
    const auto rect = vd::entityCast<vd::RectEnt>(entity);
    if (!rect)
        return;
    // Each side is fixed on its own, so only a negative side moves the corner. Insertion (5, 2)
    // with width -3 becomes (2, 2) with width 3.
    if (rect->width() < 0) {
        const vd::Pt p = rect->insertionPoint();
        rect->setInsertionPoint({p.x + rect->width(), p.y});
        rect->setWidth(-rect->width());
        rect->update();
    }
    if (rect->height() < 0) {
        const vd::Pt p = rect->insertionPoint();
        rect->setInsertionPoint({p.x, p.y + rect->height()});
        rect->setHeight(-rect->height());
        rect->update();
    }
}

int PenStyleLineType(long row)
{
    // Row 0 is turned away with the out-of-range rows, so it gives 0 whatever the table's first
    // row holds.
    if (row < 1 || row >= PenStyleTable.size())
        return 0;
    return int(PenStyleTable.at(int(row)).StyleId);
}

// Works on a copy of the current settings and writes it back only when it differs, so a call that
// changes nothing leaves the document untouched.
void ApplyDrawingToolPenSettings(vd::Document &drawing)
{
    const DrawingToolInfo &t = ActiveDrawingTool;
    vd::CurrentSettings s = drawing.settings();
    s.penColor = vd::Color::index(int(t.PenColor));
    s.fillBkColor = vd::Color::index(int(t.FillBackColor));
    s.fillColor = vd::Color::index(int(t.FillColor));
    // Straight and curved wires get fill mode 0 whatever FillMode holds; the sweeping wire keeps
    // it.
    s.fillMode = (t.ToolType == ToolStraightWire || t.ToolType == ToolCurvedWire) ? 0 : int(t.FillMode);
    // The row is turned into the line type it stands for: the document's pen style is a
    // line type, as the previews give the entities.
    s.penStyle = PenStyleLineType(t.PenStyle);
    s.penWidth = t.PenWidth;
    // An empty style name keeps the document's current text style.
    if (!t.TextStyle.name().isEmpty())
        s.textStyle = t.TextStyle.name();
    s.horJustify = int(t.TextHorizontalAlign);
    s.verJustify = int(t.TextVerticalAlign);
    if (!(s == drawing.settings())) {
        // Drawing settings are no change of the user's drawing.
        vd::ModifiedGuard keep(drawing);
        drawing.setSettings(s);
    }
}
