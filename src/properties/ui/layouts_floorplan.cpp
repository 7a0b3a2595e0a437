/*
 * Builds the properties window for floor-plan setup codes: the floor-plan page and mixed items,
 * walls, doors, windows and stairways, appliances and plumbing, and the Power and Structured
 * trades. BuildFloorPlanProperties tries the builders in turn, each returning false for a code it
 * does not own, and InstallFloorPlanLayouts registers it for the floor-plan range. Layout extends
 * LayoutBuild with floor-plan shorthands: sub-category defaults for new symbols, the inventory
 * sections, and the general and circuit pages. Those pages take their titles and flags from
 * property records of the main drawing. Sections appear in the order their shorthands are called.
 */
#include "properties/ui/layouts_floorplan.h"

#include "canvas/model/tool_prompts.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/property_records.h"
#include "document/model/version_info.h"
#include "inventory/symbol_default_inventory.h"
#include "libraries/model/symbol_placement.h"
#include "plan/model/circuit_store.h"
#include "plan/ui/project_tree.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_document.h"
#include "properties/ui/layout_build.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_circuit.h"
#include "properties/ui/section_inventory.h"
#include "properties/ui/section_library.h"
#include "properties/ui/section_page.h"
#include "properties/ui/section_pen.h"
#include "properties/ui/section_position.h"
#include "properties/ui/section_ruler.h"
#include "properties/ui/section_sizes.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/window/colors.h"

#include <QTreeWidgetItem>

#include <cmath>
#include <map>

namespace {

void Detail(const QString &text) { WriteLog(DetailLog(), text); }

constexpr long InvisibleTitleColour = 13;
constexpr long LockedTitleColour = 26;

// Looks up a colour table entry, giving -1 for an index outside the table.
long TitleColour(long entry) { return entry >= 0 && size_t(entry) < ColorTable.size() ? ColorTable[size_t(entry)] : -1; }

// One build: the running bottom and the summary, with the shorthands of the layouts.
class Layout : public LayoutBuild
{
public:
    using LayoutBuild::LayoutBuild;

    // The default angle is stored in radians and shown in degrees rounded to two places, and 360
    // or more either way shows 0. For example, 1.5708 radians gives 90.0002 degrees, rounded to
    // 90.
    void RotationDefault(long s)
    {
        double degrees = std::round(ObjectDefaultSettings[size_t(s)].Angle * 180.0 / M_PI * 100.0) / 100.0;
        if (std::fabs(degrees) >= 360)
            degrees = 0;
        Placed(SetupPropertiesRotation(1, degrees, true, -1, Top(), 1));
    }
    void DefaultScale(long s)
    {
        // Default scales are stored as percentages: 150 becomes 1.5 for the section.
        Placed(SetupPropertiesScale(1, ObjectDefaultSettings[size_t(s)].ScalePercent / 100.0, long(MostScalePercent), true, -1, Top()));
    }
    void Colour()
    {
        Placed(SetupPropertiesColorPalette(0, 1, QStringLiteral("Color:"), m_info.PenColor, true, -1, Top(), 1));
    }
    // Colour shows the selection's pen colour with target 1; this shows the sub-category's default
    // colour and passes target 2.
    void DefaultColour(long s)
    {
        Placed(SetupPropertiesColorPalette(0, 1, QStringLiteral("Color:"), ObjectDefaultSettings[size_t(s)].Color, true,
                                           -1, Top(), 2));
    }
    // Same pen rules as drawing objects: -1 places the style section without a preview, and -2 or
    // lower leaves it out. The preview gets fill mode 0.
    void WirePens()
    {
        if (m_info.PenStyle >= -1) {
            Placed(SetupPropertiesLineStyle(1, QStringLiteral("Line Style:"), true, -1, Top()));
            if (m_info.PenStyle != -1)
                ShowPenStylePreview(m_info.PenStyle, 0, 0, 0);
        }
        if (m_info.PenWidth > -2)
            Placed(SetupPropertiesLineWidth(1, m_info.PenWidth, true, -1, Top()));
    }
    void WireBulge() { Placed(SetupPropertiesArcBulge(1, m_info.WireBulge, true, -1, Top())); }
    // Adds quickCount preset buttons to the value row, whose captions and values are comma lists
    // in the same order. The section gets "1" only when there are presets.
    void Row(int row, const QString &caption, const QString &value, const QString &button, long command, long left,
             long width, long quickCount = 0, long quickWidth = 0, const QString &quickCaptions = QString(),
             const QString &quickValues = QString())
    {
        Placed(SetupPropertiesLabel(row, 1, caption, value, button, command, left, width, true, -1, Top(), quickCount,
                                    quickWidth, quickCount > 0 ? QStringLiteral("1") : QString(), quickCaptions,
                                    quickValues));
    }
    // The four block and graphic shorthands share their first four sections and differ only in
    // single or group rotation and in the last section.
    void SmartBlockOne()
    {
        ScaleReference();
        RotationOne();
        Scale();
        Position();
        SmartBlockInfo(true);
    }
    void SmartBlocks()
    {
        ScaleReference();
        RotationGroup();
        Scale();
        Position();
        SmartBlockInfo(false);
    }
    void GraphicOne()
    {
        ScaleReference();
        RotationOne();
        Scale();
        Position();
        GraphicSizeRows();
    }
    void Graphics()
    {
        ScaleReference();
        RotationGroup();
        Scale();
        Position();
        GraphicSizeRows();
    }
    void InventorySelection()
    {
        Placed(SetupPropertiesDbInfo(1, m_info.InventoryKey, m_info.MainInventoryIndex, m_info.AdditionalInventory1,
                                     m_info.AdditionalInventory2, m_info.AdditionalInventory3, true, -1, Top()));
    }
    // For a symbol about to be placed, the sub-category default record gives the main index, 0
    // when none is found. The additional lists come from the same defaults. The key is field 16 of
    // the cursor insert's label when there is one, otherwise the placement state's text.
    void InventoryNewSymbol()
    {
        const SymbolPlacementStateRecord &s = SymbolPlacementState;
        long main = FindSymbolDefaultInventoryRecord(nullptr, s.SubCategory, s.ItemType, s.Mode, 0, 1);
        if (main < 0)
            main = 0;
        QString entries, quantities;
        GetSymbolDefaultAdditionalLists(nullptr, s.SubCategory, s.ItemType, s.Mode, entries, quantities);
        const QString key = s.CursorInsert ? GetDelimitedField(s.CursorInsert->label(), 16, QStringLiteral(",")) : s.Text;
        Placed(SetupPropertiesDbInfo(2, key, main, entries, quantities, QString(), true, -1, Top()));
    }
    void General(long s);
    void Circuit(long s);
};

// Reads the field of the sub-category's property record, entry "1", as a whole number; blank or
// non-numeric text gives 0.
long SubCategoryFlags(long s, long field)
{
    const vd::EntityPtr record = GetMainPropertyObjectProcedure(MainDrawing(), GetSubCategoryPropertiesName(1, s));
    return GetXpropFromPropertyObjectProcedure(record, QStringLiteral("1"), int(field)).toString().trimmed().toLong();
}

QString SubCategoryField(long s, long field)
{
    const vd::EntityPtr record = GetMainPropertyObjectProcedure(MainDrawing(), GetSubCategoryPropertiesName(1, s));
    return GetXpropFromPropertyObjectProcedure(record, QStringLiteral("1"), int(field)).toString();
}

// In sub-category and circuit flags, bit 0 is the visible bit and bit 1 the locked bit, as the
// titles below read them.
bool Bit(long flags, int bit) { return (flags >> bit) & 1; }

// The title and layer control always appear; the rest only when project editing is allowed.
// Sub-categories 1 to 3 get the library organizer only while visible and unlocked. 4 and 5 get
// their circuit totals, and the section is told whether the sub-category is visible.
void Layout::General(long s)
{
    const long flags = SubCategoryFlags(s, 1);
    long colour = -1;
    // The title first: it sets the colour (arguments have no order of evaluation).
    const QString title = SubCategoryGeneralTitle(s, flags, colour);
    SetPropertiesTitle(title, colour);
    const long visible = Bit(flags, 0) ? 1 : 0;
    const long locked = Bit(flags, 1) ? 1 : 0;
    Placed(SetupPropertiesLayerControl(1, visible, locked, -1, true, -1, Top()));
    if (!ProjectEditingAllowed())
        return;
    if (s <= 3) {
        if (visible == 1 && locked == 0)
            Placed(SetupPropertiesLibraryOrganizer(1, s, SubCategoryField(s, 2), true, -1, Top()));
        return;
    }
    const QString caption = s == 4 ? QStringLiteral("Total Power Circuits:") : QStringLiteral("Total Structured Circuits:");
    Placed(SetupPropertiesCircuitGeneral(1, caption, GetTotalCircuits(s), true, -1, Top(), visible == 1));
}

// Reads the circuit record by the text of the selected tree node, empty when nothing is selected.
// Fields 1, 2, 3 and 6 give wires, symbols, circuit flags and the id, and field 4 is the
// organizer's value.
void Layout::Circuit(long s)
{
    const QTreeWidgetItem *node = SelectedTreeNode();
    const QString name = node ? node->text(0) : QString();
    const vd::EntityPtr record = GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(s));
    auto field = [&](int n) { return GetXpropFromPropertyObjectProcedure(record, name, n).toString(); };
    const long circuitFlags = field(3).trimmed().toLong();
    const long wires = field(1).trimmed().toLong();
    const long symbols = field(2).trimmed().toLong();
    const QString id = field(6).trimmed();
    const long subFlags = SubCategoryFlags(s, 1);
    long colour = -1;
    const QString title = CircuitPropertiesTitle(s, subFlags, circuitFlags, colour);
    SetPropertiesTitle(title, colour);
    // The circuit counts as shown only when both the sub-category and the circuit have the visible
    // bit, so a hidden sub-category also hides a visible circuit.
    const bool shown = Bit(subFlags, 0) && Bit(circuitFlags, 0);
    // The layer control takes the circuit's bits 0 and 2, with -1 in place of the locked value.
    Placed(SetupPropertiesLayerControl(1, Bit(circuitFlags, 0) ? 1 : 0, -1, Bit(circuitFlags, 2) ? 1 : 0, true, -1, Top()));
    Placed(SetupPropertiesCircuitInfo(1, name, id, wires, symbols, true, -1, Top(), shown, Bit(subFlags, 1) ? 1 : 0));
    if (ProjectEditingAllowed() && shown && !Bit(subFlags, 1))
        Placed(SetupPropertiesLibraryOrganizer(1, s, field(4), true, -1, Top()));
}

// Field n of the first selected object's comma-separated label. It is empty when the summary has
// no set, the set is empty, or the first item is null.
QString FirstSelectedLabelField(const SelectionInfo &info, int n)
{
    if (!info.SelectionSet || info.SelectionSet->count() == 0)
        return QString();
    const vd::EntityPtr first = info.SelectionSet->items().front();
    return first ? GetDelimitedField(first->label(), n, QStringLiteral(",")) : QString();
}

QString NewSymbolName() { return SymbolPlacementState.SymbolName; }

// The wall rows' preset buttons.
QString InchCaptions()
{
    QStringList c;
    for (int i = 2; i <= 20; i += 2)
        c << QString::number(i) + QLatin1Char('"');
    return c.join(QLatin1Char(','));
}

void WallLengthRow(Layout &l)
{
    // Twenty presets of 2 to 40 feet, each value in inches: 2' is 24 and 40' is 480.
    l.Row(1, QStringLiteral("Length:"), QString(), QStringLiteral("Set Custom Length..."), 1, 225, 1900, 20, 345,
          QStringLiteral("2',4',6',8',10',12',14',16',18',20',22',24',26',28',30',32',34',36',38',40'"),
          QStringLiteral("24,48,72,96,120,144,168,192,216,240,264,288,312,336,360,384,408,432,456,480"));
}

// Builds codes 1017 to 1034; any other code returns false so the next builder can try it.
bool BuildWalls(long code, Layout &l)
{
    const SelectionInfo &info = l.Info();
    switch (code) {
    case 1017:
        Detail(QStringLiteral("    - Walls General start"));
        l.General(1);
        Detail(QStringLiteral("    - Walls General end"));
        return true;
    case 1018:
        Detail(QStringLiteral("    - Walls Mixed start"));
        SetPropertiesTitle(QStringLiteral("Walls/Windows/Doors - Mixed Items"), -1);
        l.RotationGroup();
        l.Position();
        Detail(QStringLiteral("    - Walls Mixed end"));
        return true;
    case 1019:
        Detail(QStringLiteral("    - Walls New start"));
        SetPropertiesTitle(QStringLiteral("New Wall"), -1);
        l.RotationDefault(1);
        l.DefaultColour(1);
        // A new wall shows the defaults of entry 1 as plain text rows with no buttons.
        l.Row(0, QStringLiteral("Size:"), FormatInchesAsText(ObjectDefaultSettings[1].WallSize, false), QString(), 0, 0, 0);
        l.Row(1, QStringLiteral("Length:"), FormatInchesAsText(ObjectDefaultSettings[1].WallLength, false), QString(), 0, 0, 0);
        Detail(QStringLiteral("    - Walls New end"));
        return true;
    case 1020:
    case 1021: {
        const bool one = code == 1020;
        Detail(one ? QStringLiteral("    - Walls single start") : QStringLiteral("    - Walls Multiple start"));
        SetPropertiesTitle(one ? QStringLiteral("Wall") : QStringLiteral("Walls"), -1);
        // One wall gets the single rotation and the size presets; several get the group rotation
        // and a plain change button with command 2.
        one ? l.RotationOne() : l.RotationGroup();
        l.Position();
        l.Colour();
        if (one)
            l.Row(0, QStringLiteral("Size:"), QString(), QStringLiteral("Set Custom Size..."), 1, 225, 1735, 10, 390,
                  InchCaptions(), QStringLiteral("2,4,6,8,10,12,14,16,18,20"));
        else
            l.Row(0, QStringLiteral("Size:"), QString(), QStringLiteral("Change Size..."), 2, 225, 1410);
        WallLengthRow(l);
        // Row 0 reads out the width and row 1 the height, both without conversion.
        SetPropertyReadout(0, info.Width, true, 0);
        SetPropertyReadout(1, info.Height, true, 0);
        Detail(one ? QStringLiteral("    - Walls Single end") : QStringLiteral("    - Walls Multiple end"));
        return true;
    }
    case 1022:
    case 1025:
    case 1028: {
        // The lookup is reached only for the three codes of this case, so titles.at always finds
        // its key.
        static const std::map<long, const char *> titles = {{1022, "New Door"}, {1025, "New Window"}, {1028, "New Stairway"}};
        SetPropertiesTitle(QString::fromLatin1(titles.at(code)), -1);
        l.RotationDefault(1);
        l.DefaultColour(1);
        return true;
    }
    case 1023:
    case 1024:
    case 1026:
    case 1027:
    case 1029:
    case 1030: {
        static const std::map<long, const char *> titles = {{1023, "Door"},   {1024, "Doors"},    {1026, "Window"},
                                                            {1027, "Windows"}, {1029, "Stairway"}, {1030, "Stairways"}};
        SetPropertiesTitle(QString::fromLatin1(titles.at(code)), -1);
        (code % 3 == 0) ? l.RotationOne() : l.RotationGroup();
        l.Position();
        l.Colour();
        return true;
    }
    case 1031:
        Detail(QStringLiteral("    - Walls Smartblock Single start"));
        SetPropertiesTitle(QStringLiteral("Walls/Windows/Doors - Smart Block"), -1);
        l.SmartBlockOne();
        Detail(QStringLiteral("    - Walls Smartblock Single end"));
        return true;
    case 1032:
        Detail(QStringLiteral("    - Walls Smartblock Multiple start"));
        SetPropertiesTitle(QStringLiteral("Walls/Windows/Doors - Smart Blocks"), -1);
        l.SmartBlocks();
        Detail(QStringLiteral("    - Walls Smartblock Multiple end"));
        return true;
    case 1033:
        Detail(QStringLiteral("    - Walls Graphic Object Single start"));
        SetPropertiesTitle(QStringLiteral("Walls/Windows/Doors - Graphic Object"), -1);
        l.GraphicOne();
        Detail(QStringLiteral("    - Walls Graphic Object Single end"));
        return true;
    case 1034:
        Detail(QStringLiteral("    - Walls Graphic Object Multiple start"));
        SetPropertiesTitle(QStringLiteral("Walls/Windows/Doors - Graphic Objects"), -1);
        l.Graphics();
        Detail(QStringLiteral("    - Walls Graphic Object Multiple end"));
        return true;
    default:
        return false;
    }
}

// Appliances (base 1035, s 2) and plumbing (base 1046, s 3): the same rows, plumbing without
// the inventory section.
bool BuildAppliancesOrPlumbing(long code, Layout &l)
{
    // Appliances take 1035 to 1045 and plumbing the rest of the dispatched range, 1046 to 1054; k
    // is the offset from the base. For example, 1048 is plumbing with k 2: one selected item,
    // titled from field 13 of its label. Offsets above 8 return false.
    const bool appliances = code >= 1035 && code <= 1045;
    const long s = appliances ? 2 : 3;
    const long k = code - (appliances ? 1035 : 1046);
    const QString word = appliances ? QStringLiteral("Appliances") : QStringLiteral("Plumbing");
    switch (k) {
    case 0:
        SetPropertiesTitle(QStringLiteral("New ") + NewSymbolName(), -1);
        l.RotationDefault(s);
        l.DefaultColour(s);
        if (appliances)
            l.InventoryNewSymbol();
        return true;
    case 1:
        l.General(s);
        return true;
    case 2:
    case 3:
        SetPropertiesTitle(FirstSelectedLabelField(l.Info(), k == 2 ? 13 : 14), -1);
        k == 2 ? l.RotationOne() : l.RotationGroup();
        l.Position();
        l.Colour();
        if (appliances)
            l.InventorySelection();
        return true;
    case 4:
        SetPropertiesTitle(word + QStringLiteral(" - Mixed Items"), -1);
        // Mixed appliances show the default rotation of sub-category 2; mixed plumbing shows the
        // group rotation.
        appliances ? l.RotationDefault(2) : l.RotationGroup();
        l.Position();
        return true;
    case 5:
        SetPropertiesTitle(word + QStringLiteral(" - Smart Block"), -1);
        l.SmartBlockOne();
        return true;
    case 6:
        SetPropertiesTitle(word + QStringLiteral(" - Smart Blocks"), -1);
        l.SmartBlocks();
        return true;
    case 7:
        SetPropertiesTitle(word + QStringLiteral(" - Graphic Object"), -1);
        l.GraphicOne();
        return true;
    case 8:
        SetPropertiesTitle(word + QStringLiteral(" - Graphic Objects"), -1);
        l.Graphics();
        return true;
    default:
        return false;
    }
}

// Power (1200 ...) and Structured (1340 ...): the Structured code is the Power code's row
// shifted, without the home-run rows.
long PowerRowOf(long code)
{
    // Power codes map to themselves. A Structured code maps to the Power row with the same layout,
    // for example 1342 to 1203. 1354 and codes outside both ranges give 0, which BuildTrade
    // rejects.
    if (code >= 1200 && code <= 1226)
        return code;
    static const std::map<long, long> structured = {
        {1340, 1200}, {1341, 1201}, {1342, 1203}, {1343, 1204}, {1344, 1205}, {1345, 1206}, {1346, 1207},
        {1347, 1208}, {1348, 1209}, {1349, 1213}, {1350, 1214}, {1351, 1215}, {1352, 1216}, {1353, 1217},
        {1355, 1219}, {1356, 1220}, {1357, 1221}, {1358, 1222}, {1359, 1223}, {1360, 1224}, {1361, 1225},
        {1362, 1226}};
    const auto it = structured.find(code);
    return it == structured.end() ? 0 : it->second;
}

bool BuildTrade(long code, Layout &l)
{
    // Row 1218 and unmapped codes have no layout here and return false.
    const long row = PowerRowOf(code);
    if (row == 0 || row == 1218)
        return false;
    // Codes from 1340 up are Structured (sub-category 5); the rest are Power (4).
    const long s = code >= 1340 ? 5 : 4;
    const QString word = s == 4 ? QStringLiteral("Power") : QStringLiteral("Structured");
    const QString dash = word + QStringLiteral(" - ");
    const SelectionInfo &info = l.Info();
    static const std::map<long, const char *> wireTitles = {
        {1203, "Single Curved Wire"},     {1204, "Single Straight Wire"},     {1205, "Single Sweeping Wire"},
        {1206, "Multiple Curved Wires"},  {1207, "Multiple Straight Wires"},  {1208, "Multiple Sweeping Wires"},
        {1209, "Multiple Wires"}};
    // The wire rows share one layout: single wires (1203 to 1205) get the single rotation, and
    // sweeping wires (1205, 1208) also get the bulge section.
    if (const auto w = wireTitles.find(row); w != wireTitles.end()) {
        SetPropertiesTitle(dash + QString::fromLatin1(w->second), -1);
        row == 1203 || row == 1204 || row == 1205 ? l.RotationOne() : l.RotationGroup();
        l.Position();
        l.Colour();
        l.WirePens();
        if (row == 1205 || row == 1208)
            l.WireBulge();
        l.InventorySelection();
        return true;
    }
    switch (row) {
    case 1200:
        l.General(s);
        return true;
    case 1201:
        SetPropertiesTitle(dash + QStringLiteral("New ") + NewSymbolName(), -1);
        l.RotationDefault(s);
        l.DefaultScale(s);
        l.DefaultColour(s);
        l.InventoryNewSymbol();
        return true;
    case 1202:
        // A new home run shows only its title.
        SetPropertiesTitle(QStringLiteral("Power - New Home Run"), -1);
        return true;
    case 1210:
    case 1211:
    case 1212:
        // Home-run titles always say Power, since no Structured code maps to rows 1210 to 1212.
        SetPropertiesTitle(row == 1210 ? QStringLiteral("Power - Single Home Run") : QStringLiteral("Power - Multiple Home Runs"), -1);
        row == 1210 ? l.RotationOne() : l.RotationGroup();
        l.Position();
        l.Colour();
        return true;
    case 1213:
    case 1214:
        // One symbol is titled from field 13 of the first selected label, several from field 14.
        SetPropertiesTitle(dash + FirstSelectedLabelField(info, row == 1213 ? 13 : 14), -1);
        row == 1213 ? l.RotationOne() : l.RotationGroup();
        l.Scale();
        l.Position();
        l.Colour();
        l.InventorySelection();
        return true;
    case 1215:
        SetPropertiesTitle(dash + QStringLiteral("Multiple Symbols"), -1);
        l.RotationGroup();
        l.Scale();
        l.Position();
        l.Colour();
        return true;
    case 1216:
        SetPropertiesTitle(dash + QStringLiteral("Mixed Items"), -1);
        l.RotationGroup();
        // Mixed items show scale only when the summary has one, that is above -2.
        if (info.Scale > -2)
            l.Scale();
        l.Position();
        return true;
    case 1217:
        l.Circuit(s);
        return true;
    case 1219:
    case 1221:
        // Rows 1219, 1220, 1223 and 1224 take the dash title. 1221, 1222, 1225 and 1226 are the
        // circuit forms, titled with the word and "Circuit:".
        SetPropertiesTitle(row == 1219 ? dash + QStringLiteral("Smart Block") : word + QStringLiteral(" Circuit: Smart Block"), -1);
        l.SmartBlockOne();
        return true;
    case 1220:
    case 1222:
        SetPropertiesTitle(row == 1220 ? dash + QStringLiteral("Smart Blocks") : word + QStringLiteral(" Circuit: Smart Blocks"), -1);
        l.SmartBlocks();
        return true;
    case 1223:
    case 1225:
        SetPropertiesTitle(row == 1223 ? dash + QStringLiteral("Graphic Object") : word + QStringLiteral(" Circuit: Graphic Object"), -1);
        l.GraphicOne();
        return true;
    case 1224:
    case 1226:
        SetPropertiesTitle(row == 1224 ? dash + QStringLiteral("Graphic Objects") : word + QStringLiteral(" Circuit: Graphic Objects"), -1);
        l.Graphics();
        return true;
    default:
        return false;
    }
}

// The floor-plan page (1001) and the mixed, block and graphic codes 1003 to 1010; other codes
// return false.
bool BuildPageAndMixed(long code, Layout &l)
{
    switch (code) {
    case 1001:
        Detail(QStringLiteral("    - Main Floor Plan start"));
        SetPropertiesTitle(QStringLiteral("Floor Plan Properties"), -1);
        // Each page section is placed first and then set in SectionSet mode, so its values go in
        // once its place on the stack is fixed.
        l.Placed(SetupPropertiesScaleRatio(1, true, -1, l.Top()));
        SetupPropertiesScaleRatio(SectionSet);
        l.Placed(SetupPropertiesPageInfoForCategory(1, 1, true, -1, l.Top()));
        SetupPropertiesPageInfoForCategory(SectionSet, 1);
        l.Placed(SetupBackgroundImagePanel(1, true, -1, l.Top()));
        SetupBackgroundImagePanel(SectionSet, true);
        l.Placed(SetupPropertiesPenSize(1, true, -1, l.Top()));
        SetupPropertiesPenSize(SectionSet, true);
        Detail(QStringLiteral("    - Main Floor Plan end"));
        return true;
    case 1003:
    case 1004:
    case 1005:
    case 1006: {
        if (code == 1003)
            Detail(QStringLiteral("    - Multiple Layers"));
        static const std::map<long, const char *> titles = {{1003, "Floor Plan - Multiple Layers"},
                                                            {1004, "Floor Plan - Multiple Layers"},
                                                            {1005, "Floor Plan - Multiple Items"},
                                                            {1006, "Floor Plan - Mixed Items"}};
        SetPropertiesTitle(QString::fromLatin1(titles.at(code)), -1);
        l.RotationGroup();
        l.Position();
        l.Colour();
        return true;
    }
    case 1007:
        SetPropertiesTitle(QStringLiteral("Floor Plan - Smart Block"), -1);
        l.SmartBlockOne();
        return true;
    case 1008:
        SetPropertiesTitle(QStringLiteral("Floor Plan - Smart Blocks"), -1);
        l.SmartBlocks();
        return true;
    case 1009:
        SetPropertiesTitle(QStringLiteral("Floor Plan - Graphic Object"), -1);
        l.GraphicOne();
        return true;
    case 1010:
        SetPropertiesTitle(QStringLiteral("Floor Plan - Graphic Objects"), -1);
        l.Graphics();
        return true;
    default:
        return false;
    }
}

} // namespace

// The colour stays -1 for a visible, unlocked sub-category; otherwise it is the table colour of
// the state. The invisible bit is checked first, so flags 2 (hidden and locked) give "(Currently
// Invisible)" and flags 3 give "(Currently Locked)". A sub-category outside 1 to 5 gets only " -
// General".
QString SubCategoryGeneralTitle(long subCategory, long flags, long &colour)
{
    static const char *const names[] = {"", "Walls/Windows/Doors", "Appliances", "Plumbing", "Power", "Structured"};
    const QString base = QString::fromLatin1(names[subCategory >= 1 && subCategory <= 5 ? subCategory : 0])
                         + QStringLiteral(" - General");
    colour = -1;
    if (!Bit(flags, 0)) {
        colour = TitleColour(InvisibleTitleColour);
        return base + QStringLiteral(" (Currently Invisible)");
    }
    if (Bit(flags, 1)) {
        colour = TitleColour(LockedTitleColour);
        return base + QStringLiteral(" (Currently Locked)");
    }
    return base;
}

QString CircuitPropertiesTitle(long subCategory, long subCategoryFlags, long circuitFlags, long &colour)
{
    const QString base = subCategory == 5 ? QStringLiteral("Structured Circuit") : QStringLiteral("Power Circuit");
    colour = -1;
    // The locked note comes from the sub-category flags only. When either the sub-category or the
    // circuit lacks the visible bit, the title says invisible.
    if (Bit(subCategoryFlags, 0) && Bit(circuitFlags, 0)) {
        if (!Bit(subCategoryFlags, 1))
            return base;
        colour = TitleColour(LockedTitleColour);
        return base + QStringLiteral(" (Currently Locked)");
    }
    colour = TitleColour(InvisibleTitleColour);
    return base + QStringLiteral(" (Currently Invisible)");
}

// Tries the page and mixed codes, then walls. Codes 1035 to 1054 go to appliances or plumbing and
// all others to the trades. A code that no builder owns places nothing and leaves the title.
void BuildFloorPlanProperties(long setupType, SelectionInfo &info, SectionStacker &stack)
{
    Detail(QStringLiteral("--- Floor Plan Items ---"));
    Layout l(info, stack);
    if (!BuildPageAndMixed(setupType, l) && !BuildWalls(setupType, l)) {
        if (setupType >= 1035 && setupType <= 1054)
            BuildAppliancesOrPlumbing(setupType, l);
        else
            BuildTrade(setupType, l);
    }
    Detail(QStringLiteral("Floor Plan Items end"));
}

void InstallFloorPlanLayouts()
{
    // Registers the floor-plan builder for its layout range, then installs the inventory section.
    SetPropertiesLayoutBuilder(PropertiesLayoutRange::FloorPlans, BuildFloorPlanProperties);
    InstallInventorySection();
}
