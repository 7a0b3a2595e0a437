/*
 * Builds the properties pane for the drawing tool that is about to draw.
 * SetupDrawingToolProperties compares the pane tag with the tool's type and mode and skips the
 * rebuild when they match; otherwise it stores the new tag, hides the old sections, sets the title
 * and calls BuildSections. BuildSections uses ToolBuild to stack one section under another: each
 * Setup call gets the last returned bottom less one as its top. It then sizes the stack and
 * refreshes the scroll bar. InstallToolProperties registers the sections and connects these
 * functions to the canvas, command and tool service hooks.
 */
#include "properties/ui/tool_properties.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/style_tables.h"
#include "canvas/model/tool_record.h"
#include "canvas/model/tool_services.h"
#include "document/model/main_drawing.h"
#include "plan/model/circuits.h"
#include "plan/ui/project_tree.h"
#include "platform/qvl/qvl_text.h"
#include "properties/model/pane_protocol.h"
#include "properties/model/selection_getters.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_dimension.h"
#include "properties/ui/section_fill.h"
#include "properties/ui/section_font.h"
#include "properties/ui/section_pen.h"
#include "properties/ui/section_position.h"
#include "properties/ui/section_ruler.h"
#include "properties/ui/section_sizes.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/window/command_services.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include <cmath>

namespace {
// Suffix of the one section that HideToolSections leaves visible, since sections are named
// "picPropertiesGeneral_<n>".
constexpr long CommandButtonSection = 17;

// Hides every section of the stack but the Command Button section.
void HideToolSections()
{
    PropertiesPane *pane = PropertiesWindow();
    if (!pane)
        return;
    // Only direct children of the stack are collected, so widgets inside a section are not hidden
    // one by one.
    const auto sections = pane->Stack()->findChildren<PropertiesSection *>(QString(), Qt::FindDirectChildrenOnly);
    const QString keep = QStringLiteral("picPropertiesGeneral_%1").arg(CommandButtonSection);
    for (PropertiesSection *s : sections)
        if (s->objectName() != keep)
            s->hide();
}

// The Font section's summary of a tool text style.
TextStyleInfo StyleSummary(const vd::TextStyle &style, long textFlags, long hAlign, long vAlign, double height)
{
    TextStyleInfo info;
    info.FontName = style.fontName();
    // The style height is in inches and the Font section shows points.
    info.PointSize = ConvertInchesToPoints(height);
    const long flags = style.flags();
    // Bits 1 to 4 of the style flags give bold, italic, underline and strikeout, in that order;
    // the text flags give only bits 1 and 2.
    info.Bold = EXAMINEBIT(flags, 1);
    info.Italic = EXAMINEBIT(flags, 2);
    info.Underline = EXAMINEBIT(flags, 3);
    info.Strikeout = EXAMINEBIT(flags, 4);
    info.TextFlag1 = EXAMINEBIT(textFlags, 1);
    info.TextFlag2 = EXAMINEBIT(textFlags, 2);
    info.HorizontalAlignment = hAlign;
    info.VerticalAlignment = vAlign;
    return info;
}

QString LengthText(double inches) { return FormatInchesAsText(inches, false); }

// The length text of 0 in the project's format ("0\"", "0' - 0\"", "0 mm"): the formatter
// leaves a zero length empty, while a tool's rows are to read 0 before the first click.
QString ZeroLengthText()
{
    // Formatting one inch gives the project's pattern. Every number in it, including a decimal
    // with a dot or comma and a fraction's "/denominator", is then replaced by a single 0, so a
    // feet-and-inches text keeps both of its parts.
    QString text = FormatInchesAsText(1.0, false);
    text.replace(QRegularExpression(QStringLiteral("\\d+(?:[.,]\\d+)?(?:/\\d+)?")), QStringLiteral("0"));
    return text;
}

// Places the sections of one tool through the running bottom.
class ToolBuild
{
public:
    // Keeps a reference to the tool, so the tool must outlive the builder, as it does inside
    // BuildSections.
    ToolBuild(long toolType, const DrawingToolInfo &tool) : m_type(toolType), m_tool(tool) {}

    // Before anything is placed the bottom is 0 and Top() is -1, the same value that
    // ScaleReference and the wall's rotation pass explicitly for a first section.
    long Top() const { return m_bottom - 1; }
    void Placed(long bottom)
    {
        // A returned bottom of 0 or less leaves the running bottom unchanged, so a call that
        // places nothing does not pull the next section back to the top.
        if (bottom > 0)
            m_bottom = bottom;
    }
    long Bottom() const { return m_bottom; }

    void ScaleReference()
    {
        // The first call places the section and its bottom is used. The second call, with
        // SectionSet, only loads the tool's scale reference into it, and its return value is
        // ignored.
        Placed(SetupPropertiesScaleReference(1, 0, true, -1, -1));
        SetupPropertiesScaleReference(SectionSet, m_tool.ScaleReference);
    }
    // The rotation row choice is passed through unchanged; the adjustable dimension passes 1.
    void Rotation(double angle = 0, long rowChoice = 0) { Placed(SetupPropertiesRotation(1, angle, true, -1, int(Top()), rowChoice)); }
    void Palette(int row, const QString &caption, long colour, bool visible = true, long target = 0)
    {
        Placed(SetupPropertiesColorPalette(row, 1, caption, colour, visible, -1, int(Top()), target));
    }
    void Pens()
    {
        Palette(0, QStringLiteral("Pen Color:"), m_tool.PenColor);
        Placed(SetupPropertiesLineStyle(1, QStringLiteral("Line Style:"), true, -1, int(Top())));
        Placed(SetupPropertiesLineWidth(1, m_tool.PenWidth, true, -1, int(Top())));
    }
    void Sample() { ShowPenStylePreview(-1, 0, 0, 0); }
    // A negative mode means the row belongs to the tool type. The wall rows pass 1 instead.
    void Row(int row, const QString &caption, const QString &value, const QString &button = QString(), long commandId = 0,
             long buttonLeft = 0, long buttonWidth = 0, long mode = -1)
    {
        Placed(SetupPropertiesLabel(row, mode < 0 ? m_type : mode, caption, value, button, commandId, buttonLeft, buttonWidth,
                                    true, -1, int(Top())));
    }
    void FillBlock()
    {
        // The fill rows after the Filled section are placed with visible set to false. Only after
        // all of them are placed is the Filled section shown and set to the tool's fill mode, and
        // the hatch name is looked up as an index for the type name.
        Placed(SetupPropertiesFilled(1, -1, true, -1, int(Top())));
        Palette(1, QStringLiteral("Fill Color:"), m_tool.FillColor, false);
        Placed(SetupPropertiesFillType(1, false, -1, int(Top())));
        Palette(2, QStringLiteral("Fill Back Color:"), m_tool.FillBackColor, false);
        // The stored hatch angle is a double and is rounded to the nearest whole number for the
        // section.
        Placed(SetupPropertiesFillAngle(1, long(std::lround(m_tool.FillHatchAngle)), false, -1, int(Top())));
        Placed(SetupPropertiesFillScale(1, m_tool.FillHatchScalePercent, false, -1, int(Top())));
        Sample();
        ShowFillTypeName(FindHatchPatternIndex(m_tool.FillHatchName));
        SetupPropertiesFilled(SectionShow, 0, true);
        SetupPropertiesFilled(SectionSet, m_tool.FillMode, true);
    }

private:
    long m_type;
    const DrawingToolInfo &m_tool;
    long m_bottom = 0;
};

void BuildSections(long toolType, const DrawingToolInfo &t)
{
    ToolBuild b(toolType, t);
    // The zero text is computed once and shared by every length row of the tool.
    const QString zero = ZeroLengthText();
    // Within each case, the order of the calls is the order of the sections from top to bottom.
    // Type 8 and any unknown type place nothing, so the bottom stays 0.
    switch (toolType) {
    case 1:
        b.ScaleReference();
        b.Rotation();
        b.Pens();
        b.Row(0, QStringLiteral("Length:"), zero);
        b.Sample();
        break;
    case 2:
        b.ScaleReference();
        b.Pens();
        b.Rotation();
        b.Row(0, QStringLiteral("Section Length:"), zero);
        b.Row(1, QStringLiteral("Width / Height (Of The Total Area):"), QString());
        b.FillBlock();
        break;
    case 3:
        b.ScaleReference();
        b.Pens();
        b.Row(0, QStringLiteral("Width:"), zero);
        b.Row(1, QStringLiteral("Height:"), zero);
        b.FillBlock();
        break;
    case 4:
        b.ScaleReference();
        b.Pens();
        b.Row(0, QStringLiteral("Diameter:"), zero);
        b.FillBlock();
        break;
    case 5:
        b.ScaleReference();
        b.Pens();
        b.FillBlock();
        break;
    case 11:
        b.ScaleReference();
        b.Pens();
        b.Row(0, QStringLiteral("Size:"), zero);
        b.FillBlock();
        break;
    case 6:
        b.ScaleReference();
        b.Rotation();
        b.Pens();
        b.Placed(SetupPropertiesArcBulge(1, t.ArcBulge, true, -1, int(b.Top())));
        b.Sample();
        break;
    case 7:
        b.ScaleReference();
        b.Palette(0, QStringLiteral("Border Color:"), t.PenColor);
        b.Palette(1, QStringLiteral("Text Color:"), t.FillColor);
        b.Palette(2, QStringLiteral("Back Color:"), t.TextBackColor);
        b.Row(0, QStringLiteral("Width:"), zero);
        b.Row(1, QStringLiteral("Height:"), zero);
        b.Placed(SetupPropertiesTextOpaque(1, 0, true, -1, int(b.Top())));
        b.Placed(SetupPropertiesFont(1, StyleSummary(t.TextStyle, t.TextStyle.flags(), t.TextHorizontalAlign, t.TextVerticalAlign, t.TextStyle.height()),
                                     true, -1, int(b.Top())));
        b.Placed(SetupPropertiesDimensionTextInput(1, true, -1, int(b.Top()), 0));
        SetupPropertiesTextOpaque(SectionSet, t.TextOpaque, true);
        b.Sample();
        break;
    case 9:
        b.ScaleReference();
        break;
    case 10: {
        b.ScaleReference();
        // Only the rotatable mode takes the tool's rotation, converted from radians, and adds the
        // second extension line row.
        const bool adjustable = t.ToolMode == ModeRotatableDimension;
        if (adjustable)
            b.Rotation(RadiansToDegrees(t.RotationValue), 1);
        else
            b.Rotation(0, 0);
        b.Palette(0, QStringLiteral("Pen Color:"), t.PenColor);
        b.Row(0, QStringLiteral("Main Length:"), zero, QString(), 0, 1200, 0);
        if (adjustable)
            b.Row(2, QStringLiteral("Extension Line #2:"), QString(), QString(), 0, 1800, 0);
        // The dimension's text style is looked up by name in the main drawing. When that name is
        // not found, the tool's own DimensionTextStyle is summarised.
        const vd::TextStyle *style = MainDrawing().textStyles().find(t.DimensionStyle.textStyleName());
        const vd::TextStyle &text = style ? *style : t.DimensionTextStyle;
        b.Placed(SetupPropertiesFont(2, StyleSummary(text, 0, 0, 0, t.DimensionStyle.textHeight()), true, -1, int(b.Top())));
        break;
    }
    case 12:
    case 13:
        b.Pens();
        b.Sample();
        break;
    case 14:
        b.Rotation();
        b.Pens();
        b.Placed(SetupPropertiesArcBulge(1, t.WireBulge, true, -1, int(b.Top())));
        b.Sample();
        break;
    case 15: {
        // The default angle is kept in radians.
        b.Placed(SetupPropertiesRotation(1, RadiansToDegrees(NormalizeRadians(ObjectDefaultSettings[1].Angle, false)), true, -1, -1, 0));
        b.Palette(0, QStringLiteral("Wall Color:"), ObjectDefaultSettings[1].Color, true, 2);
        // The wall rows use mode 1 in place of the tool type. The size row carries a "Change Wall
        // Size..." button with command 17, left 225 and width 1920.
        b.Row(0, QStringLiteral("Wall Size:"), LengthText(WallToolSize), QStringLiteral("Change Wall Size..."), 17, 225, 1920, 1);
        b.Row(1, QStringLiteral("Wall Length:"), QString(), QString(), 0, 1200, 0, 1);
        b.Placed(SetupPropertiesIncludeWallDimension(1, -1, true, -1, int(b.Top())));
        b.Palette(1, QStringLiteral("Dimension Color:"), t.PenColor);
        const vd::TextStyle *style = MainDrawing().textStyles().find(t.DimensionStyle.textStyleName());
        const vd::TextStyle &text = style ? *style : t.DimensionTextStyle;
        b.Placed(SetupPropertiesFont(2, StyleSummary(text, 0, 0, 0, t.DimensionStyle.textHeight()), true, -1, int(b.Top())));
        // The include-dimension section is shown, then set from the tool, and the dimension tool
        // highlight follows the same value.
        SetupPropertiesIncludeWallDimension(SectionShow, 0, true);
        SetupPropertiesIncludeWallDimension(SectionSet, t.IncludeWallDimension, true);
        SetDimensionToolHighlight(t.IncludeWallDimension != 0);
        break;
    }
    default:
        break;
    }
    if (PropertiesPane *pane = PropertiesWindow()) {
        // The stack height is the last bottom less 3, clamped at 0. When nothing is placed, 0 - 3
        // gives -3, which becomes 0.
        const long height = b.Bottom() - 3;
        pane->SetStackHeight(int(height > 0 ? height : 0));
        // The height must be set before the sections are positioned and the scroll bar is updated.
        pane->PositionPropertiesSections();
        pane->UpdatePropertiesScrollBar();
    }
}
} // namespace

// Type 10 is the only type whose name depends on the mode.
QString DrawingToolTitleName(long toolType, long toolMode)
{
    switch (toolType) {
    case 1: return QStringLiteral("New Line");
    case 2: return QStringLiteral("New Polyline");
    case 3: return QStringLiteral("New Rectangle");
    case 4: return QStringLiteral("New Circle");
    case 5: return QStringLiteral("New Ellipse");
    case 6: return QStringLiteral("New Arc");
    case 7: return QStringLiteral("New Text");
    case 8: return QStringLiteral("New Label");
    case 9: return QStringLiteral("New Image");
    case 10: return toolMode == ModeRotatableDimension ? QStringLiteral("New Adjustable Dimension") : QStringLiteral("New Aligned Dimension");
    case 11: return QStringLiteral("New Box");
    case 12: return QStringLiteral("New Curved Wire");
    case 13: return QStringLiteral("New Straight Wire");
    case 14: return QStringLiteral("New Sweeping Wire");
    case 15: return QStringLiteral("New Wall");
    default: return QString();
    }
}

void SetupDrawingToolProperties(long toolType, const DrawingToolInfo &tool)
{
    const QString tag = PropertiesPaneTag();
    // The tag is written below as "<type>,<mode>". When both parts read back the same, the pane
    // already shows this tool and is left as it is.
    if (!tag.isEmpty() && PaneTagSetupType(tag) == toolType && long(PaneTagSelectionSetId(tag)) == tool.ToolMode)
        return;
    SetPropertiesPaneTag(QString::number(toolType) + QLatin1Char(',') + QString::number(tool.ToolMode));
    // The old sections are hidden and the tab order is reset before any new section is placed, so
    // a section this tool does not use does not stay on screen.
    HideToolSections();
    ResetSectionTabOrder();
    const NodeTagInfo node = ParseNodeTag(PropertiesWindowServices.SelectedNodeTag());
    SetPropertiesTitle(GETDESCRIPTIONFORCATEGORYTYPE(node.MainCategory, node.SubCategory) + QStringLiteral(" - ")
                           + DrawingToolTitleName(toolType, tool.ToolMode),
                       -1);
    BuildSections(toolType, tool);
}

void InstallToolProperties()
{
    RegisterPenSections();
    RegisterFillSections();
    RegisterFontSections();

    // The canvas hook supplies only the tool type; the settings always come from
    // ActiveDrawingTool.
    CanvasServices.SetupDrawingToolProperties = [](long tool) { SetupDrawingToolProperties(tool, ActiveDrawingTool); };
    CommandServices.RefreshDrawingToolProperties = [] {
        if (ActiveDrawingTool.ToolType > 0) {
            // Clearing the tag defeats the same-tool check above, so the sections are rebuilt with
            // the tool's current values.
            SetPropertiesPaneTag(QString());
            SetupDrawingToolProperties(ActiveDrawingTool.ToolType, ActiveDrawingTool);
        }
    };
    // The text of a new text box comes from the Dimension Text Input section while it is up.
    const std::function<QString()> previous = ToolServices.DimensionTextInput;
    ToolServices.DimensionTextInput = [previous] {
        if (PropertiesPane *pane = PropertiesWindow()) {
            const QString name = QStringLiteral("txtPropertiesDimensionTextInput_0");
            if (auto *box = pane->Stack()->findChild<QPlainTextEdit *>(name))
                return box->toPlainText();
            if (auto *line = pane->Stack()->findChild<QLineEdit *>(name))
                return line->text();
        }
        return previous ? previous() : QString();
    };
}
