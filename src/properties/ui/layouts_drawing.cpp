/*
 * Builds the properties window for drawing objects, document pages and the two rulers.
 * BuildDrawingObjectLayout looks up the title and pen caption of the setup code and places the
 * sections in a fixed order: scale reference, rotation, scale, position, pen, bulge, image row,
 * size rows, fill, text. It shows each one only when the summary's value for it passes its
 * sentinel test, below -1 or -2 meaning absent. BuildPageAndRulerLayout splits a page code into
 * category and kind, or builds a ruler from its stored properties. All placing goes through
 * LayoutBuild, so the order of calls is the order on screen.
 */
#include "properties/ui/layouts_drawing.h"
#include "properties/ui/layout_build.h"

#include "canvas/model/ruler_settings.h"
#include "canvas/model/style_tables.h"
#include "canvas/model/tool_prompts.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/project_info.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_document.h"
#include "properties/model/pane_protocol.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_dimension.h"
#include "properties/ui/section_fill.h"
#include "properties/ui/section_font.h"
#include "properties/ui/section_library.h"
#include "properties/ui/section_page.h"
#include "properties/ui/section_pen.h"
#include "properties/ui/section_position.h"
#include "properties/ui/section_ruler.h"
#include "properties/ui/section_sizes.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"

#include <cmath>
#include <map>

namespace {
void Detail(const QString &text) { WriteLog(DetailLog(), text); }

QString LengthText(double inches) { return FormatInchesAsText(inches, false); }

struct DrawingTitle
{
    const char *Title;
    const char *PenCaption;
};

// Maps a setup code to its window title and the caption of its pen colour palette. Images have an
// empty caption.
const std::map<long, DrawingTitle> &DrawingTitles()
{
    static const std::map<long, DrawingTitle> titles = {
        {101, {"Mixed Items", "Pen Color:"}},         {103, {"Line", "Line Color:"}},
        {104, {"Lines", "Line Color:"}},              {106, {"Polyline", "Line Color:"}},
        {107, {"Polylines", "Line Color:"}},          {109, {"Rectangle", "Border Color:"}},
        {110, {"Rectangles", "Border Color:"}},       {112, {"Circle", "Border Color:"}},
        {113, {"Circles", "Border Color:"}},          {115, {"Ellipse", "Border Color:"}},
        {116, {"Ellipses", "Border Color:"}},         {118, {"Arc", "Line Color:"}},
        {119, {"Arcs", "Line Color:"}},               {121, {"Text", "Border Color:"}},
        {122, {"Multiple Text Items", "Border Color:"}}, {127, {"Image", ""}},
        {128, {"Multiple Images", ""}},               {130, {"Aligned Dimension", "Pen Color:"}},
        {131, {"Aligned Dimensions", "Pen Color:"}},  {133, {"Straight Dimension", "Pen Color:"}},
        {134, {"Straight Dimensions", "Pen Color:"}}, {135, {"Mixed Dimensions", "Pen Color:"}},
        {137, {"Box", "Border Color:"}},              {138, {"Boxes", "Border Color:"}}};
    return titles;
}

// Counts the objects of the main drawing's set named "0", the same set OnlyObjectIsCircle reads.
long SelectedObjectCount() { return CountSelectionObjects(MainDrawing(), QStringLiteral("0")); }

// Whether the one selected object is a circle (circles turn about their centre: no rotation).
bool OnlyObjectIsCircle()
{
    vd::SelectionSet *set = MainDrawing().sets().find(QStringLiteral("0"));
    if (!set || set->count() != 1)
        return false;
    const vd::EntityPtr e = set->at(0);
    return e && e->kind() == vd::EntityKind::Circle;
}

// A ratio of zero or below falls back to 1, so the divisions in SizeRows never divide by zero or
// flip the sign.
double DecimalScaleRatio() { return ProjectInfo.ScaleRatioValue > 0 ? ProjectInfo.ScaleRatioValue : 1.0; }

// Places the value rows of a code's sizes. For the plural codes 104, 110, 113 and 138 nothing is
// placed when the scale reference is below zero, while the singular codes place their rows
// regardless. Codes with no case place no rows.
void SizeRows(LayoutBuild &b, long code, const SelectionInfo &info)
{
    const long conv = ReadoutConversion(info.ScaleReference);
    const QString change = QStringLiteral("Change Length...");
    // A non-zero scale reference divides the width by the scale ratio: a width of 96 with a ratio
    // of 48 shows 2. A zero reference shows the width as it is.
    const auto mainLength = [&] {
        return LengthText(info.ScaleReference != 0 ? info.Width / DecimalScaleRatio() : info.Width);
    };
    switch (code) {
    case 103:
    case 104:
        if (code == 104 && info.ScaleReference < 0)
            break;
        // The same change button runs command 7 for one line and 8 for several.
        b.Row(0, code, QStringLiteral("Length:"), QString(), change, code == 103 ? 7 : 8, 225, 1620);
        RowReadout(0, info.Width, true, conv);
        break;
    case 106:
        b.Row(0, code, QStringLiteral("Angle / Length (To Previous Node):"), QString());
        b.Row(1, code, QStringLiteral("Angle / Length (To Next Node):"), QString());
        b.Row(2, code, QStringLiteral("Width / Height (Total Area):"), QString());
        // The polyline's extent follows a turn or a bulge set in the pane.
        SizeRow(2, info, [](const SelectionInfo &i) {
            RowReadout(2, i.Height, true, ReadoutConversion(i.ScaleReference), 1, i.Width);
        });
        break;
    case 109:
    case 110:
        if (code == 110 && info.ScaleReference < 0)
            break;
        b.Row(0, code, QStringLiteral("Width:"), QString(), QStringLiteral("Change Width..."), code == 109 ? 3 : 4, 255, 1530);
        b.Row(1, code, QStringLiteral("Height:"), QString(), QStringLiteral("Change Height..."), code == 109 ? 3 : 4, 255, 1605);
        RowReadout(0, info.Width, true, conv);
        RowReadout(1, info.Height, true, conv);
        break;
    case 112:
        b.Row(0, code, QStringLiteral("Diameter:"), QString(), QStringLiteral("Change Diameter..."), 9, 225, 1815);
        RowReadout(0, info.Width, true, conv);
        break;
    case 113:
        if (info.ScaleReference < 0)
            break;
        b.Row(0, code, QStringLiteral("Diameter:"), QString(), QStringLiteral("Change Diameter..."), 10, 225, 1815);
        RowReadout(0, info.Width, true, conv);
        break;
    case 130:
    case 131:
        b.Row(0, code, QStringLiteral("Main Length:"), mainLength(), change, 12, 225, 1620);
        b.Row(1, code, QStringLiteral("Extension Lines:"), LengthText(info.ExtensionLine1), change, 13, 225, 1620);
        break;
    case 133:
    case 134:
        b.Row(0, code, QStringLiteral("Main Length:"), mainLength(), change, 12, 225, 1620);
        b.Row(1, code, QStringLiteral("Extension Line #1:"), LengthText(info.ExtensionLine1), change, 14, 225, 1620);
        b.Row(2, code, QStringLiteral("Extension Line #2:"), LengthText(info.ExtensionLine2), change, 15, 225, 1620);
        break;
    case 135:
        // Mixed dimensions always divide by the ratio, whatever their scale reference, and their
        // button starts further right.
        b.Row(0, code, QStringLiteral("Main Length:"), LengthText(info.Width / DecimalScaleRatio()), change, 12, 1320, 1620);
        break;
    case 137:
        b.Row(0, code, QStringLiteral("Size:"), LengthText(info.Width / DecimalScaleRatio()), QStringLiteral("Change Size..."), 5,
              225, 1410);
        RowReadout(0, info.Width, true, conv);
        break;
    case 138:
        if (info.ScaleReference < 0)
            break;
        b.Row(0, code, QStringLiteral("Size:"), QString(), QStringLiteral("Change Size..."), 6, 225, 1410);
        RowReadout(0, info.Width, true, conv);
        break;
    default:
        break;
    }
}

// Places the fill sections for the summary's fill mode. Modes 0 and 12 place the fill-on section
// visible; -1 places it hidden and then shows it with SectionShow; any other mode places nothing
// and only calls ShowFillSections(0). In the first three cases the colour, type, back colour,
// angle and scale sections are placed hidden, and the later Show calls decide what appears.
void FillGroup(LayoutBuild &b, const SelectionInfo &info)
{
    Detail(QStringLiteral("    - FillMode start"));
    // All five are placed with visible false so they still take their places at the running
    // bottom. The hatch angle is rounded to a whole number for its section.
    const auto fiveSections = [&] {
        b.Palette(1, QStringLiteral("Fill Color:"), info.FillColor, 1, false);
        b.Placed(SetupPropertiesFillType(1, false, -1, b.Top()));
        b.Palette(2, QStringLiteral("Fill Back Color:"), info.FillBackColor, 1, false);
        b.Placed(SetupPropertiesFillAngle(1, long(std::lround(info.HatchAngle)), false, -1, b.Top()));
        b.Placed(SetupPropertiesFillScale(1, info.HatchScaleIndex, false, -1, b.Top()));
    };
    switch (info.FillMode) {
    case 0:
        b.Placed(SetupPropertiesFilled(1, -1, true, -1, b.Top()));
        SetupPropertiesFilled(SectionSet, 0, true);
        fiveSections();
        break;
    case 12: {
        b.Placed(SetupPropertiesFilled(1, -1, true, -1, b.Top()));
        fiveSections();
        SetupPropertiesFilled(SectionSet, 12, true);
        const QString &block = info.HatchBlock;
        // Empty, mixed and unsupported block names show pattern index 0 instead of being looked up
        // by name.
        const bool noPattern = block.isEmpty() || block == QLatin1String("_MIXED_BLOCKS_")
                               || block == QLatin1String("_NOT_SUPPORTED_");
        ShowFillTypeName(noPattern ? 0 : FindHatchPatternIndex(block));
        ShowHatchSections(block);
        break;
    }
    case -1:
        b.Placed(SetupPropertiesFilled(1, -1, false, -1, b.Top()));
        fiveSections();
        SetupPropertiesFilled(SectionShow, 0, true);
        SetupPropertiesFilled(SectionSet, -1, true);
        ShowHatchSections(QString());
        ShowFillTypeName(0);
        break;
    default:
        ShowFillSections(0);
        break;
    }
    Detail(QStringLiteral("    - FillMode end"));
}

void TextGroup(LayoutBuild &b, long code, const SelectionInfo &info)
{
    Detail(QStringLiteral("    - DimensionObjectTextStatus start"));
    // Dimension text is tested first, so when both states pass, only the dimension sections are
    // placed. A state of -2 or lower places nothing of its kind.
    if (info.DimensionTextState >= -1) {
        // Dimensions use mode 2 of the font and text-input sections and write into input 1. Text
        // boxes below use mode 1 and input 0.
        b.Placed(SetupPropertiesFont(2, info.TextStyle, true, -1, b.Top()));
        b.Placed(SetupPropertiesDimensionTextInput(2, true, -1, b.Top(), info.DimensionTextMode));
        SetDimensionTextInput(1, info.DimensionText);
    } else if (info.TextBoxTextState >= -1) {
        b.Palette(1, QStringLiteral("Text Color:"), info.FillColor, 1);
        b.Palette(2, QStringLiteral("Back Color:"), info.FillBackColor, 1);
        b.Row(0, code, QStringLiteral("Width:"), QString(), QStringLiteral("Change Width..."), 16, 225, 1530);
        b.Row(1, code, QStringLiteral("Height:"), QString(), QStringLiteral("Change Height..."), 16, 225, 1605);
        // A label is refitted to a new text or font: its frame's size follows.
        SizeRow(0, info, [](const SelectionInfo &i) { SetPropertiesPathLabel(0, LengthText(i.Width)); });
        SizeRow(1, info, [](const SelectionInfo &i) { SetPropertiesPathLabel(1, LengthText(i.Height)); });
        b.Placed(SetupPropertiesTextOpaque(1, 0, true, -1, b.Top()));
        b.Placed(SetupPropertiesFont(1, info.TextStyle, true, -1, b.Top()));
        b.Placed(SetupPropertiesDimensionTextInput(1, true, -1, b.Top(), 0));
        // The opaque section is placed with 0 and receives the summary's value only after the font
        // and text-input sections are placed.
        SetupPropertiesTextOpaque(SectionSet, info.TextBoxOpaque, true);
        SetDimensionTextInput(0, info.TextBoxText);
    }
    Detail(QStringLiteral("    - DimensionObjectTextStatus end"));
}

// Empty text for differing images, the stored name when it holds more than blanks, otherwise a
// no-image note worded by the number of selected objects.
QString ImageRowText(const SelectionInfo &info)
{
    const ImageNameValue &v = info.ImageFileName;
    if (!v.IsText)
        return QString(); // -1: the images differ
    if (!v.Text.trimmed().isEmpty())
        return v.Text;
    return SelectedObjectCount() < 2 ? QStringLiteral("<No Image Loaded>") : QStringLiteral("<No Images Loaded>");
}
} // namespace

void BuildDrawingObjectLayout(long code, SelectionInfo &info, SectionStacker &stack)
{
    LayoutBuild b(info, stack);
    // An unknown code leaves the title as it was and gives the pen palette an empty caption.
    const auto &titles = DrawingTitles();
    const auto it = titles.find(code);
    QString penCaption;
    if (it != titles.end()) {
        SetPropertiesTitle(QString::fromLatin1(it->second.Title), -1);
        penCaption = QString::fromLatin1(it->second.PenCaption);
    }

    if (info.ScaleReference >= -1) {
        Detail(QStringLiteral("    - ScaleReference > -2 start"));
        b.ScaleReference();
        Detail(QStringLiteral("    - ScaleReference > -2 end"));
    }
    // Rotation appears only when the rotate type bits equal 2 exactly. Several objects get the
    // group section, one non-circle object gets the single section with its angle, and a lone
    // circle gets none.
    if (info.RotateTypeBits == 2) {
        Detail(QStringLiteral("    - RotateType = 2 start"));
        if (SelectedObjectCount() != 1)
            b.RotationGroup();
        else if (!OnlyObjectIsCircle())
            b.RotationOne(info.Rotation);
        Detail(QStringLiteral("    - RotateType = 2 end"));
    }
    if (info.Scale > -2) {
        Detail(QStringLiteral("    - ScaleValue > -2 start"));
        b.Scale();
        Detail(QStringLiteral("    - ScaleValue > -2 end"));
    }
    Detail(QStringLiteral("    - SetupPropertiesPosition"));
    b.Position();
    Detail(QStringLiteral("    - PenColor"));
    // A pen colour of -1 still places its palette; only values below -1 leave it out.
    if (info.PenColor >= -1)
        b.Palette(0, penCaption, info.PenColor, 1);
    Detail(QStringLiteral("    - PenStyle Start"));
    if (info.PenStyle >= -1) {
        b.Placed(SetupPropertiesLineStyle(1, QStringLiteral("Line Style:"), true, -1, b.Top()));
        // A style of -1 gets the section but no preview; any other style is previewed with the
        // summary's fill mode.
        if (info.PenStyle != -1)
            ShowPenStylePreview(info.PenStyle, 0, 0, info.FillMode);
    }
    Detail(QStringLiteral("    - PenStyle end"));
    Detail(QStringLiteral("    - PenWidth"));
    if (info.PenWidth > -2)
        b.Placed(SetupPropertiesLineWidth(1, info.PenWidth, true, -1, b.Top()));
    Detail(QStringLiteral("    - ArcBulge"));
    if (info.ArcBulge > -2)
        b.Placed(SetupPropertiesArcBulge(1, info.ArcBulge, true, -1, b.Top()));
    // The row appears when the summary holds file-name text or any number but -2, so -1 (differing
    // images) still shows it, with an empty value. 35 pixels of space follow it.
    if (info.ImageFileName.IsText || info.ImageFileName.Number != -2) {
        Detail(QStringLiteral("    - Images Start"));
        b.Row(0, 1, QStringLiteral("File Name:"), ImageRowText(info), QStringLiteral("Browse For Image..."), 11, 255, 1890);
        b.AddSpace(35);
        Detail(QStringLiteral("    - Images end"));
    }
    SizeRows(b, code, info);
    FillGroup(b, info);
    TextGroup(b, code, info);
}

namespace {
// Indexed by category 2 to 6; the two leading empty words keep the index equal to the category.
const char *const CategoryWords[] = {"", "", "Document", "Invoice", "Estimate", "Inventory", "Label"};

// Ruler 0 (7002, the page ruler) sends its palettes to target 3, and ruler 1 sends them to target
// 4. Every value is read by id through GetRulerProperty.
void BuildRulerLayout(LayoutBuild &b, int ruler)
{
    const long target = ruler == 0 ? 3 : 4;
    const auto prop = [ruler](long id) { return GetRulerProperty(long(ruler), id); };
    // A non-zero property 2 locks the ruler; rotation and position are then set to 0 instead of -1
    // after they are placed.
    const bool locked = prop(2).toLongLong() != 0;
    // The stored rotation is in radians; it is normalised, then converted to degrees for the
    // section.
    b.RotationOne(RadiansToDegrees(NormalizeRadians(prop(RulerId::Rotation).toDouble(), false)));
    SetupPropertiesRotation(SectionSet, locked ? 0 : -1);
    b.Position();
    SetupPropertiesPosition(SectionSet, locked ? 0 : -1, 0);
    b.Palette(0, QStringLiteral("Ruler Color:"), prop(18).toLongLong(), target);
    b.Palette(1, QStringLiteral("Text Color:"), prop(19).toLongLong(), target);
    b.Palette(2, QStringLiteral("Grid Color:"), prop(21).toLongLong(), target);
    b.Palette(3, QStringLiteral("Tic Color:"), prop(20).toLongLong(), target);
    b.Row(0, 1, QStringLiteral("Width:"), QString(), QStringLiteral("Change Width..."), 19, 225, 1530);
    RowReadout(0, prop(7).toDouble(), true, 0);
    b.Row(1, 1, QStringLiteral("Height:"), QString(), QStringLiteral("Change Height..."), 19, 225, 1605);
    RowReadout(1, prop(11).toDouble(), true, 0);
    // The page ruler shows its numeric increment with up to 15 significant digits; the floor-plan
    // ruler shows the stored text of property 14 as it is.
    const QString increment = ruler == 0 ? QString::number(prop(15).toDouble(), 'g', 15) : prop(14).toString();
    b.Placed(SetupPropertiesRulerOptions(ruler == 0 ? 1 : 2, prop(5).toLongLong(), prop(4).toLongLong(),
                                         prop(26).toLongLong(), prop(2).toLongLong(), prop(3).toLongLong(), increment, true,
                                         -1, b.Top()));
    // Property 3 chooses how the two size rows are set after placing: SectionSetOther when
    // non-zero, otherwise SectionSet.
    const long rowMode = prop(3).toLongLong() != 0 ? SectionSetOther : SectionSet;
    SetupPropertiesLabel(0, rowMode);
    SetupPropertiesLabel(1, rowMode);
}
} // namespace

void BuildPageAndRulerLayout(long code, SelectionInfo &info, SectionStacker &stack)
{
    LayoutBuild b(info, stack);
    if (code == 7002 || code == 7003) {
        SetPropertiesTitle(code == 7002 ? QStringLiteral("Tools - Page Ruler") : QStringLiteral("Tools - Floor Plan Ruler"), -1);
        BuildRulerLayout(b, code == 7002 ? 0 : 1);
        return;
    }
    // The thousands give the category and the last three digits the kind. For example, 4005 is
    // category 4, kind 5, titled "Estimate - Graphic Objects". Categories outside 2 to 6 or kinds
    // outside 1 to 6 place nothing and keep the title.
    const long category = code / 1000;
    const long kind = code % 1000;
    if (category < 2 || category > 6 || kind < 1 || kind > 6)
        return;
    const QString word = QString::fromLatin1(CategoryWords[category]);
    static const char *const suffixes[] = {"", " Properties", " - Smart Block", " - Smart Blocks", " - Graphic Object",
                                           " - Graphic Objects", " - Multiple Items"};
    SetPropertiesTitle(word + QString::fromLatin1(suffixes[kind]), -1);
    switch (kind) {
    case 1:
        b.PageInfo(category);
        break;
    case 2:
    case 3:
    case 4:
    case 5: {
        // Kinds 2 and 4 are single objects and get the one-object rotation and info; 3 and 5 get
        // the group forms. Kinds 2 and 3 show smart block info, and 4 and 5 show the graphic size
        // rows.
        const bool one = kind == 2 || kind == 4;
        b.ScaleReference();
        if (one)
            b.RotationOne(info.Rotation);
        else
            b.RotationGroup();
        b.Scale();
        b.Position();
        if (kind <= 3)
            b.SmartBlockInfo(one);
        else
            b.GraphicSizeRows();
        break;
    }
    // Mixed items get only the group rotation and the position.
    case 6:
        b.RotationGroup();
        b.Position();
        break;
    default:
        break;
    }
}
