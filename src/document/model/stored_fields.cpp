#include "document/model/stored_fields.h"

#include "document/model/category_layers.h"
#include "document/model/page_info.h"
#include "document/model/project_info.h"
#include "document/model/property_records.h"
#include "document/model/version_info.h"
#include "inventory/retail_cost_percent.h"
#include "inventory/stored_item_form.h"
#include "platform/qvl/measure.h"
#include "shell/core/options.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_damage.h"
#include "platform/vd/vd_xprop.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using vd::XCode::Double;
using vd::XCode::Int32;
using vd::XCode::Point;
using vd::XCode::Text;

constexpr double Int32Least = std::numeric_limits<qint32>::min();
constexpr double Int32Most = std::numeric_limits<qint32>::max();

// The codes of the fields that hold one of a few.
constexpr double EditLevels[] = {0, 1, 2};
constexpr double PrintLevels[] = {0, 1};
constexpr double OffOn[] = {0, 1};
constexpr double Orientations[] = {1, 2};
// The export formats' bits: BMP, EMF, GIF, JPG, PNG, TGA, TIF and PDF (7 and 8 have none).
constexpr double ExportFormatBits[] = {0, 1, 2, 3, 4, 5, 6, 9};
// The version record's flags: bit 0 shows the project's splash when it opens.
constexpr double ProjectFlagBits[] = {0};
// A page setup's ticks: bit n for page n of its 1 to MaxCategoryPages.
constexpr double PageBits[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
static_assert(std::size(PageBits) == MaxCategoryPages);
// A sub-category's or a circuit's display flags: visible, locked, wires shown.
constexpr double DisplayBits[] = {DisplayVisibleBit, DisplayLockedBit, DisplayShowWiresBit};
// What a smart block file's record says it is: the only kind and style the program writes.
constexpr double SmartBlockKinds[] = {SmartBlockItemType};
constexpr double SmartBlockStyles[] = {1};

// A text any field can hold without harm: a line of a box or a name; longer texts come only
// from elsewhere.
constexpr double LongestText = 255;

#define TEXT(key, words, most) {key, 0, words, FieldKind::Text, 0, most, {}, 0, Text}
#define WHOLE(key, words, least, most, fresh, code) {key, 0, words, FieldKind::Whole, least, most, {}, fresh, code}
#define NUMBER(key, words, least, most, fresh) {key, 0, words, FieldKind::Number, least, most, {}, fresh, Double}
#define CODE(key, words, codes, fresh, code) {key, 0, words, FieldKind::Code, 0, 0, codes, fresh, code}
#define OWN(key, words, code) {key, 0, words, FieldKind::Own, 0, 0, {}, 0, code}
// Two whole numbers from 0: the first up to most, the second up to most2; a new project's.
#define PAIR(key, words, most, most2, fresh, fresh2) {key, 0, words, FieldKind::Pair, 0, most, {}, fresh, Point, 0, most2, fresh2}
// A number kept as a Single, judged with its record's other fields.
#define SINGLE_TOGETHER(key, words, least, most, fresh) \
    {key, 0, words, FieldKind::Number, least, most, {}, fresh, Double, 0, 0, 0, StoredField::AnyObject, 0, true, true}
// A part of a record's text: `n` its place.
#define PART(n, words, kind, least, most, fresh) {"", n, words, FieldKind::kind, least, most, {}, fresh, Text}

// The step of a number kept to `decimals` places.
constexpr double DecimalStep(int decimals) { return decimals == 0 ? 1 : DecimalStep(decimals - 1) / 10; }
constexpr double RetailCostPercentStep = DecimalStep(RetailCostPercentDecimals);

// The scale ratio 1:N as the Scale Ratio window and the calculator give it, a project's and a
// snippet's; judged with its repair (ReadScaleRatio).
const StoredField ScaleRatioRow = {StoredKey::ScaleRatio, 0, "scale ratio", FieldKind::Pair, 1, 1, {}, 1, Point, 1,
                                   MostScaleRatio, 1, StoredField::AnyObject, 0, false, true};

// A snippet's, graphic object's or smart block's version: 1 up to below 2, which a newer
// program writes; its door judges it.
const StoredField ObjectFileVersionRow = SINGLE_TOGETHER(StoredKey::FileVersion, "file version", OldestFileVersion,
                                                         2 - 1.0 / (1 << 23), 1);

// A file's version as its reader reads it (a Single). A project opens from the oldest version a
// build wrote to the current; a newer one is refused, and one below or no number is inferred
// from its project inventory (project_check.h).
const StoredField ProjectVersionRow = SINGLE_TOGETHER(StoredKey::FileVersion, "file version", OldestFileVersion,
                                                      CurrentFileVersion, CurrentFileVersion);

// The project's own items: links into the project inventory, and their quantities.
const StoredField ItemLinkParts[] = {PART(0, "item", Whole, 1, Int32Most, 0)};
const StoredField ItemQuantityParts[] = {PART(0, "quantity", Whole, 1, MostItemQuantity, 1)};

// The version record. Its owner card keeps what the owner dialog's boxes take.
const StoredField VersionFields[] = {
    ProjectVersionRow,
    // The program writes the platform's mark as a number; a text there is read as well.
    {StoredKey::DesignPlatform, 0, "design platform", FieldKind::Text, 0, 16, {}, 0, Int32},
    {StoredKey::EditLockLevel, 0, "display and editing level", FieldKind::Level, 0, 0, EditLevels, 2, Int32},
    {StoredKey::PrintLockLevel, 0, "printing level", FieldKind::Level, 0, 0, PrintLevels, 1, Int32},
    {StoredKey::ExportLockLevel, 0, "export level", FieldKind::Bits, -1, 0, ExportFormatBits, -1, Double},
    TEXT(StoredKey::OwnerName, "owner name", OwnerNameLength),
    TEXT(StoredKey::OwnerCompany, "owner company", OwnerNameLength),
    TEXT(StoredKey::OwnerAddress1, "owner address 1", OwnerNameLength),
    TEXT(StoredKey::OwnerAddress2, "owner address 2", OwnerNameLength),
    TEXT(StoredKey::OwnerAddress3, "owner address 3", OwnerNameLength),
    TEXT(StoredKey::OwnerAddress4, "owner address 4", OwnerNameLength),
    TEXT(StoredKey::OwnerPhone, "owner phone", OwnerPhoneLength),
    TEXT(StoredKey::OwnerEmail, "owner e-mail address", OwnerAddressLength),
    TEXT(StoredKey::OwnerWeb, "owner web site", OwnerAddressLength),
    TEXT(StoredKey::OwnerNote, "owner note", LongestText),
    TEXT(StoredKey::CreateName, "designer name", OwnerNameLength),
    TEXT(StoredKey::CreateTime, "design time", LongestText),
    TEXT(StoredKey::CreateDate, "design date", OwnerDateLength),
    TEXT(StoredKey::ModifyNames, "modified by", LongestText),
    TEXT(StoredKey::ModifyTimes, "modify times", LongestText),
    TEXT(StoredKey::ModifyDates, "modify dates", LongestText),
    TEXT(StoredKey::OwnerInfoPassword, "owner information password", StoredPasswordLength),
    TEXT(StoredKey::EditLockPassword, "display and editing password", StoredPasswordLength),
    TEXT(StoredKey::PrintLockPassword, "printing password", StoredPasswordLength),
    TEXT(StoredKey::ExportLockPassword, "export password", StoredPasswordLength),
    {StoredKey::FlagBits, 0, "project flags", FieldKind::Bits, 0, 0, ProjectFlagBits, 0, Int32},
    TEXT(StoredKey::ExtraString1, "project identity", LongestText),
    TEXT(StoredKey::ExtraString2, "extra text 2", LongestText),
    WHOLE(StoredKey::ExtraLong1, "extra number 1", Int32Least, Int32Most, 0, Int32),
    WHOLE(StoredKey::ExtraLong2, "extra number 2", Int32Least, Int32Most, 0, Int32),
    NUMBER(StoredKey::ExtraDouble1, "extra number 3", -vd::kMaxCoordinate, vd::kMaxCoordinate, 0),
    NUMBER(StoredKey::ExtraDouble2, "extra number 4", -vd::kMaxCoordinate, vd::kMaxCoordinate, 0),
    {StoredKey::InventoryIndexString, 0, "items of the project itself", FieldKind::Parts, 0, 0, {}, 0, Text, 0, 0, 0,
     StoredField::AnyObject, 0, false, true, false, ItemLinkParts},
    {StoredKey::InventoryQuantityString, 0, "quantities of the project's own items", FieldKind::Parts, 0, 0, {}, 0, Text, 0,
     0, 0, StoredField::AnyObject, 0, false, true, false, ItemQuantityParts},
    // A view: the height it shows (0 or below: none kept) and its centre.
    {StoredKey::ViewSize, 0, "view height", FieldKind::Number, LeastViewSize, MostViewSize, {}, NoStoredView, Double, 0, 0, 0,
     StoredField::AnyObject, 0, false, true, true},
    {StoredKey::ViewCentreX, 0, "view centre", FieldKind::Number, -vd::kMaxCoordinate, vd::kMaxCoordinate, {}, 0, Double, 0,
     0, 0, StoredField::AnyObject, 0, false, true},
    {StoredKey::ViewCentreY, 0, "view centre", FieldKind::Number, -vd::kMaxCoordinate, vd::kMaxCoordinate, {}, 0, Double, 0,
     0, 0, StoredField::AnyObject, 0, false, true},
    CODE(StoredKey::WallFillType, "wall fill", OffOn, 1, Int32),
    {StoredKey::RetailCostPercent, 0, "retail cost percentage", FieldKind::Number, 0, RetailCostPercentMost, {}, 0, Double, 0,
     0, 0, StoredField::AnyObject, RetailCostPercentStep, true},
    {StoredKey::SymbolsPointSize, 0, "symbols pen size", FieldKind::Number, 0, SymbolsPenSizeStep * SymbolsPenSizeSteps, {},
     SymbolsPenSizeFresh, Double, 0, 0, 0, StoredField::AnyObject, SymbolsPenSizeStep, true},
};

// The measurement settings, as the Measurement menu and the templates set them. The display
// formats are the menu's; the symbol lists' take every format the formatter has (templates
// give them 13 and 5).
const StoredField ProjectFields[] = {
    CODE(StoredKey::MeasurementScale, "measurement system", OffOn, 0, Int32),
    PAIR(StoredKey::DisplayFormat, "display format", MostUsMenuDisplayFormat, MostMetricMenuDisplayFormat, 7, 4),
    CODE(StoredKey::DisplayFormatFraction, "fraction setting", OffOn, 0, Int32),
    PAIR(StoredKey::DisplayFormatAccuracy, "accuracy", MostAccuracyDenominator, MostAccuracyDecimals, 16, 2),
    PAIR(StoredKey::SymbolListNoFormat, "symbol list format", MostUsDisplayFormat, MostMetricDisplayFormat, 13, 5),
    PAIR(StoredKey::SymbolListSmallFormat, "small symbol list format", MostUsDisplayFormat, MostMetricDisplayFormat, 12, 4),
    PAIR(StoredKey::SymbolListLargeFormat, "large symbol list format", MostUsDisplayFormat, MostMetricDisplayFormat, 6, 0),
    CODE(StoredKey::SymbolListFormatFraction, "symbol list fraction setting", OffOn, 0, Int32),
    ScaleRatioRow,
};

// A paper chosen from a printer's is what the printer system gives.
const StoredSource PrinterPaper = {StoredKey::PrinterName, "a printer's paper", LeastPrinterPaperInches, MostPaperInches};

// A page setup: the grid, the paper, the margins and the ticks are judged together by the
// record's own check through these rows; the printer's names come from the printer system.
const StoredField PageFields[] = {
    {StoredKey::PageColumns, 0, "page grid", FieldKind::Whole, 1, MaxCategoryPages, {}, 1, Int32, 0, 0, 0,
     StoredField::AnyObject, 0, false, true},
    {StoredKey::PageRows, 0, "page grid", FieldKind::Whole, 1, MaxCategoryPages, {}, 1, Int32, 0, 0, 0,
     StoredField::AnyObject, 0, false, true},
    TEXT(StoredKey::PrinterName, "printer", LongestText),
    TEXT(StoredKey::PrinterPort, "printer port", LongestText),
    TEXT(StoredKey::PaperBinName, "paper tray", LongestText),
    WHOLE(StoredKey::PaperBinIndex, "paper tray number", Int32Least, Int32Most, 0, Int32),
    TEXT(StoredKey::PaperName, "paper", LongestText),
    WHOLE(StoredKey::PaperIndex, "paper number", Int32Least, Int32Most, 0, Int32),
    {StoredKey::PaperOrientation, 0, "orientation", FieldKind::Code, 0, 0, Orientations, 1, Int32, 0, 0, 0,
     StoredField::AnyObject, 0, false, true},
    {StoredKey::PaperWidth, 0, "paper", FieldKind::Number, LeastPaperInches, MostPaperInches, {}, 8.5, Double, 0, 0, 0,
     StoredField::AnyObject, 0, true, true, false, {}, &PrinterPaper},
    {StoredKey::PaperHeight, 0, "paper", FieldKind::Number, LeastPaperInches, MostPaperInches, {}, 11, Double, 0, 0, 0,
     StoredField::AnyObject, 0, true, true, false, {}, &PrinterPaper},
    SINGLE_TOGETHER(StoredKey::LeftMargin, "left margin", 0, MostPaperInches, 0.5),
    SINGLE_TOGETHER(StoredKey::RightMargin, "right margin", 0, MostPaperInches, 0.5),
    SINGLE_TOGETHER(StoredKey::TopMargin, "top margin", 0, MostPaperInches, 0.5),
    SINGLE_TOGETHER(StoredKey::BottomMargin, "bottom margin", 0, MostPaperInches, 0.5),
    SINGLE_TOGETHER(StoredKey::MinMarginX, "least margin across", 0, MostPaperInches, 0),
    SINGLE_TOGETHER(StoredKey::MinMarginY, "least margin down", 0, MostPaperInches, 0),
    {StoredKey::PageSelectionBits, 0, "ticks for printing", FieldKind::Bits, 0, 0, PageBits, 0, Double, 0, 0, 0,
     StoredField::AnyObject, 0, false, true},
    {StoredKey::ExportSelectionBits, 0, "ticks for export", FieldKind::Bits, 0, 0, PageBits, 0, Double, 0, 0, 0,
     StoredField::AnyObject, 0, false, true},
    WHOLE(StoredKey::PageExtraLong, "extra number", Int32Least, Int32Most, 0, Int32),
    NUMBER(StoredKey::PageExtraReal, "extra number", -vd::kMaxCoordinate, vd::kMaxCoordinate, 0),
    TEXT(StoredKey::PageExtraString, "extra text", LongestText),
};

// A floor-plan sub-category's display (key "1"), and a circuit (a key each, named after it):
// their parts, joined by Chr(255).
const StoredField SubCategoryParts[] = {
    {"", 1, "display flags", FieldKind::Bits, 0, 0, DisplayBits, 5, Text},
    PART(2, "library arrangement", Text, 0, OrganizerCodeLength, 0),
    {"", 3, "library strip place", FieldKind::Whole, 0, OrganizerCodeLength, {}, 0, Text, 0, 0, 0, StoredField::AnyObject, 0,
     false, false, true},
};
const StoredField CircuitParts[] = {
    PART(CircuitWireCountPart, "wire count", Whole, 0, Int32Most, 0),
    PART(CircuitSymbolCountPart, "symbol count", Whole, 0, Int32Most, 0),
    {"", CircuitDisplayFlagsPart, "display flags", FieldKind::Bits, 0, 0, DisplayBits, 5, Text},
    PART(CircuitOrganizerCodePart, "library arrangement", Text, 0, OrganizerCodeLength, 0),
    {"", CircuitStripPositionPart, "library strip place", FieldKind::Whole, 0, OrganizerCodeLength, {}, 0, Text, 0, 0, 0,
     StoredField::AnyObject, 0, false, false, true},
    PART(CircuitIdTextPart, "circuit ID", Text, 0, CircuitIdLength, 0),
};
const StoredField SubCategoryFields[] = {
    {StoredKey::SubCategoryDisplay, 0, "display", FieldKind::Parts, 0, 0, {}, 0, Text, 0, 0, 0, StoredField::AnyObject, 0,
     false, false, false, SubCategoryParts},
};
const StoredField CircuitFields[] = {
    {"*", 0, "circuit", FieldKind::Parts, 0, 0, {}, 0, Text, 0, 0, 0, StoredField::AnyObject, 0, false, false, false,
     CircuitParts, nullptr, CircuitNameLength},
};
// The project inventory: item n in "<n>_1" to "<n>_6", judged item by item in the form the
// inventory reads it (inventory/stored_item_form.h); so are the items a snippet or the
// clipboard carries for its objects.
const StoredField InventoryFields[] = {OWN("*", "project inventory item", Text)};
const StoredField LinkedItemsFields[] = {TEXT(StoredKey::SourceProject, "project they came from", LongestText),
                                         OWN("*", "project inventory item", Text)};
// The fields of the objects' labels. The category and sub-category name the object's place
// in the project tree; the kind is the item type (negative for what the drawing tools make,
// 254 a wire, 10101 a smart block, 10201 a graphic object, a symbol's type otherwise).
#define LABEL(n, words, kind, least, most, fresh) {"", n, words, FieldKind::kind, least, most, {}, fresh, Text}
const StoredField LabelFields[] = {
    LABEL(1, "category", Whole, 1, 7, 0),
    LABEL(2, "sub-category", Whole, 0, 5, 0),
    // The kind and its wire or symbol kind: what each kind of object has (LabelKinds, LabelKindOf).
    LABEL(3, "kind", Whole, Int32Least, Int32Most, 0),
    LABEL(4, "wire or symbol kind", Whole, Int32Least, Int32Most, 0),
    LABEL(5, "mode", Number, -vd::kMaxCoordinate, vd::kMaxCoordinate, 0),
    LABEL(6, "sixth value", Whole, Int32Least, Int32Most, 1),
    LABEL(7, "seventh value", Whole, Int32Least, Int32Most, 1),
    LABEL(8, "library version", Number, -vd::kMaxCoordinate, vd::kMaxCoordinate, 0),
    LABEL(9, "turn", Own, -MostLabelTurn, MostLabelTurn, 0),
    // A symbol's size as its Scale slider sets it; a smart block's or graphic object's as its
    // size boxes set it, any size up to the most; what the drawing tools write there (0, or 1
    // for a text box the program makes) is no size.
    {"", 10, "scale percent", FieldKind::Number, LeastScalePercent, MostScalePercent, {}, 100, Text, 0, 0, 0, StoredField::SymbolObjects},
    {"", 10, "scale percent", FieldKind::Number, 0, MostScalePercent, {}, 100, Text, 0, 0, 0, StoredField::BlockObjects},
    {"", 10, "tenth value", FieldKind::Whole, 0, 1, {}, 0, Text, 0, 0, 0, StoredField::DrawnObjects},
    LABEL(11, "width", Number, -vd::kMaxCoordinate, vd::kMaxCoordinate, 0),
    LABEL(12, "height", Number, -vd::kMaxCoordinate, vd::kMaxCoordinate, 0),
    LABEL(13, "name", Text, 0, LongestText, 0),
    LABEL(14, "plural name", Text, 0, LongestText, 0),
    {"", 15, "main item", FieldKind::Own, 0, 0, {}, 0, Text, 0, 0, 0, StoredField::ItemObjects},
    {"", 15, "scale reference", FieldKind::Code, 0, 0, OffOn, 0, Text, 0, 0, 0, StoredField::GraphicObjects},
    {"", 16, "inventory category", FieldKind::Text, 0, LongestText, {}, 0, Text, 0, 0, 0, StoredField::ItemObjects},
    {"", 16, "file's scale ratio", FieldKind::Number, 0, 1, {}, 0, Text, 0, 0, 0, StoredField::GraphicObjects},
    LABEL(17, "circuit", Text, 0, CircuitNameLength, 0),
    // The fill's Hatch Scale slider (a wall's label keeps 0 there, its fill is the walls' own).
    {"", 18, "hatch scale", FieldKind::Whole, LeastHatchScalePercent, MostHatchScalePercent, {}, FreshHatchScalePercent, Text, 0, 0, 0, StoredField::DrawnObjects},
    {"", 18, "scale at 100 %", FieldKind::Number, 0, MostBaseScale, {}, 0, Text, 0, 0, 0, StoredField::PlacedObjects},
    {"", 19, "linked items", FieldKind::Own, 0, 0, {}, 0, Text, 0, 0, 0, StoredField::ItemObjects},
    {"", 20, "quantities of the linked items", FieldKind::Own, 0, 0, {}, 0, Text, 0, 0, 0, StoredField::ItemObjects},
};
#undef LABEL

// The record of a snippet or a graphic object file ("MAINPROPERTIES"), and of a smart block
// file: the doors that read them judge their version and scale themselves.
const StoredField ObjectFileFields[] = {
    ObjectFileVersionRow,
    NUMBER("SNIPPETFILETYPE", "snippet type", -vd::kMaxCoordinate, vd::kMaxCoordinate, 1),
    NUMBER("GRAPHICOBJECTTYPE", "graphic object type", -vd::kMaxCoordinate, vd::kMaxCoordinate, 1),
    ScaleRatioRow,
    // The decimal a/b of the ratio; 0 from a project without one.
    {"SCALERATIODECIMAL", 0, "scale ratio", FieldKind::Number, 0, 1, {}, 0, Double, 0, 0, 0, StoredField::AnyObject, 0,
     false, true},
    WHOLE("INFOLONG*", "extra number", Int32Least, Int32Most, 0, Int32),
    NUMBER("INFOREAL*", "extra number", -vd::kMaxCoordinate, vd::kMaxCoordinate, 0),
    TEXT("INFOSTRING*", "extra text", LongestText),
};
const StoredField SmartBlockFileFields[] = {
    ObjectFileVersionRow,
    CODE("TYPE", "kind", SmartBlockKinds, SmartBlockItemType, Int32),
    CODE("STYLE", "style", SmartBlockStyles, 1, Int32),
    NUMBER("FILEINFODOUBLE*", "extra number", -vd::kMaxCoordinate, vd::kMaxCoordinate, 0),
    NUMBER("SNAPSPACING", "snap spacing", -vd::kMaxCoordinate, vd::kMaxCoordinate, 0),
    TEXT("DESCRIPTION", "description", LongestText),
    TEXT("TEXT", "text", LongestText),
    TEXT("HINT", "hint", LongestText),
};

#undef TEXT
#undef WHOLE
#undef NUMBER
#undef CODE
#undef OWN
#undef PAIR
#undef SINGLE_TOGETHER
#undef PART

const StoredRecord Records[] = {
    {StoredKey::VersionRecord, "Project settings", VersionFields, true},
    {StoredKey::ProjectRecord, "Measurement settings", ProjectFields, true},
    {StoredKey::PageRecord, "Page setup of Floor Plans", PageFields, true},
    {"DOCUMENTPROPERTIES", "Page setup of Documents", PageFields, true},
    {"INVOICEPROPERTIES", "Page setup of Invoices", PageFields, true},
    {"ESTIMATEPROPERTIES", "Page setup of Estimates", PageFields, true},
    {"INVENTORYPROPERTIES", "Page setup of Inventory", PageFields, true},
    {"LABELPROPERTIES", "Page setup of Labels", PageFields, true},
    {StoredKey::SubCategoryRecord, "Floor plan layer", SubCategoryFields, true},
    {StoredKey::CircuitRecord, "Circuits", CircuitFields, true},
    {StoredKey::InventoryRecord, "Project inventory", InventoryFields, true},
    {StoredKey::ObjectFileRecord, "File properties", ObjectFileFields, false},
    {StoredKey::LinkedItemsRecord, "Linked items", LinkedItemsFields, false},
    {"BUILDINGBLOCKFILEPROPERTIES", "Smart block properties", SmartBlockFileFields, false},
    {"PAGEINFOPROPERTIES", "Page setup", PageFields, false},
};

// Whether a name matches a pattern whose trailing '*' stands for any ending.
bool Matches(QStringView name, const char *pattern)
{
    const QLatin1StringView p(pattern);
    if (p.endsWith(QLatin1Char('*')))
        return name.startsWith(p.chopped(1), Qt::CaseInsensitive);
    return name.compare(p, Qt::CaseInsensitive) == 0;
}

QString CodesText(std::span<const double> codes)
{
    QStringList parts;
    for (double c : codes)
        parts << StoredNumberText(c);
    if (parts.size() < 2)
        return parts.join(QString());
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// The number a value holds: a number kept as a number, or a text that reads as one whole.
bool NumberOf(const vd::XProp &p, double &out)
{
    if (p.code() == vd::XCode::Point)
        return false;
    if (p.code() != vd::XCode::Text) {
        out = p.toDouble();
        return true;
    }
    bool ok = false;
    out = NumberFromText(QStringView(p.toText()).trimmed(), &ok);
    return ok;
}

bool IsWhole(double v, double least, double most) { return v >= least && v <= most && v == std::floor(v); }

QString Fault(double v)
{
    return std::isfinite(v) ? QStringLiteral("is ") + StoredNumberText(v) : vd::numberFault(v);
}

QString RangeText(double least, double most)
{
    return QStringLiteral("from %1 to %2").arg(StoredNumberText(least), StoredNumberText(most));
}

// The bits a Bits row's codes name.
quint32 KnownBits(const StoredField &f)
{
    quint32 known = 0;
    for (double b : f.codes)
        known |= quint32(1) << int(b);
    return known;
}

// Whether a number lies on a row's steps, as the Single or Double it is kept as.
bool OnStep(double v, const StoredField &f)
{
    const double steps = std::nearbyint(v / f.step);
    return f.single ? float(steps * f.step) == float(v) : std::fabs(steps * f.step - v) <= 1e-9 * std::max(1.0, std::fabs(v));
}

// A number judged by a Number, Whole, Code, Level or Bits row, within least and most (the
// row's, or what the source it came from gives).
void JudgeNumber(double v, const StoredField &f, double least, double most, FieldValue &out)
{
    out.number = out.read = v;
    const auto refuse = [&out, &f](const QString &why) {
        out.sound = false;
        out.number = f.fresh;
        out.fault = why;
    };
    if (!std::isfinite(v)) {
        refuse(vd::numberFault(v));
        return;
    }
    switch (f.kind) {
    case FieldKind::Number: {
        if (f.orNone && v <= 0)
            return; // none kept
        // A Single as the program writes one (widened, or as its 7 digits) is judged as that
        // Single; any other number as it is.
        const bool asSingle = f.single && (double(float(v)) == v || QString::number(float(v), 'g', 7).toDouble() == v);
        const bool within = asSingle ? float(v) >= float(least) && float(v) <= float(most) : v >= least && v <= most;
        if (!within)
            refuse(Fault(v) + QStringLiteral(", not ") + RangeText(least, most));
        else if (f.step > 0 && !OnStep(v, f))
            refuse(Fault(v) + QStringLiteral(", not a step of %1 ").arg(StoredNumberText(f.step)) + RangeText(least, most));
        return;
    }
    case FieldKind::Whole:
        if (!IsWhole(v, least, most))
            refuse(Fault(v) + QStringLiteral(", not a whole number ") + RangeText(least, most));
        return;
    case FieldKind::Code:
        if (std::find(f.codes.begin(), f.codes.end(), v) == f.codes.end())
            refuse(Fault(v) + QStringLiteral(", not ") + CodesText(f.codes));
        return;
    case FieldKind::Level:
        // Any whole number is kept: one outside the codes acts as `fresh` (ActingCode).
        if (!IsWhole(v, Int32Least, Int32Most))
            refuse(Fault(v) + QStringLiteral(", not ") + CodesText(f.codes));
        return;
    case FieldKind::Bits: {
        if (f.least == -1 && v == -1)
            return;
        if (!IsWhole(v, Int32Least, Int32Most)) {
            refuse(Fault(v) + QStringLiteral(", which names settings there are not"));
            return;
        }
        const quint32 bits = quint32(qint32(v)), known = KnownBits(f), unknown = bits & ~known;
        if (unknown == 0)
            return;
        QStringList names;
        for (int b = 0; b < 32; ++b)
            if (unknown & (quint32(1) << b))
                names << QString::number(b);
        out.sound = false;
        out.number = double(bits & known); // the settings it names that there are stay
        out.fault = Fault(v) + QStringLiteral(", which sets bit%1 %2 that no setting has")
                                   .arg(names.size() == 1 ? QString() : QStringLiteral("s"), names.join(QStringLiteral(", ")));
        return;
    }
    case FieldKind::Text:
    case FieldKind::Pair:
    case FieldKind::Parts:
    case FieldKind::Own:
        return;
    }
}

// A text of a Text row, cut to its length when longer.
void JudgeText(FieldValue &out, const StoredField &f)
{
    if (out.text.size() <= f.most)
        return;
    out.sound = false;
    out.fault = QStringLiteral("is %1 characters long, more than its %2").arg(out.text.size()).arg(StoredNumberText(f.most));
    out.text.truncate(qsizetype(f.most));
}

// The rows of a Parts row's parts: the row of part n, or the one row of every part.
const StoredField *PartRow(const StoredField &f, int n)
{
    for (const StoredField &part : f.parts)
        if (part.field == n || part.field == 0)
            return &part;
    return nullptr;
}

// A text of parts, each through its row: the text with each part that is not sound given its
// row's fresh value (a text cut to its length), and why.
void JudgeParts(FieldValue &out, const StoredField &f)
{
    const bool list = !f.parts.empty() && f.parts.front().field == 0;
    const QString separator = list ? QStringLiteral(";") : RecordPartDelimiter();
    if (list && out.text.trimmed().isEmpty())
        return;
    QStringList parts = out.text.split(separator);
    QStringList faults;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const StoredField *row = PartRow(f, int(i + 1));
        if (!row)
            continue;
        FieldValue v = ReadLabelField(QStringView(parts[i]), *row);
        // The program writes every number of a record's text: one left empty lost it (a strip
        // place may be empty).
        if (v.sound && row->kind != FieldKind::Text && !row->orNone && v.stored.isEmpty()) {
            v.sound = false;
            v.number = row->fresh;
            v.fault = QStringLiteral("is empty");
        }
        if (v.sound)
            continue;
        const QString now = row->kind == FieldKind::Text ? QStringLiteral("cut to its first %1 characters").arg(StoredNumberText(row->most))
                                                         : QStringLiteral("now ") + StoredNumberText(v.number);
        faults << QStringLiteral("its %1 %2: %3").arg(QLatin1String(row->words), v.fault, now);
        parts[i] = row->kind == FieldKind::Text ? v.text : StoredNumberText(v.number);
    }
    if (faults.isEmpty())
        return;
    out.sound = false;
    out.fault = faults.join(QStringLiteral("; "));
    out.text = parts.join(separator);
}

// Whether a record says a value came from a row's other source.
bool FromSource(const StoredField &f, const vd::EntityPtr &record)
{
    if (!f.from || !record)
        return false;
    const vd::XProp *source = record->xprops().find(QString::fromLatin1(f.from->key));
    return source && !source->toText().trimmed().isEmpty();
}

void Judge(const vd::XProp &p, const StoredField &f, const vd::EntityPtr &record, FieldValue &out)
{
    if (f.kind == FieldKind::Text || f.kind == FieldKind::Parts) {
        if (p.code() != Text && p.code() != vd::XCode::Point && !std::isfinite(p.toDouble())) {
            // No number a text can keep: it becomes what a new project has there, none.
            out.sound = false;
            out.fault = vd::numberFault(p.toDouble()) + QStringLiteral(", not a text");
            return;
        }
        // A number where the program writes a text is the text it reads as (the writer keeps it
        // as a text).
        out.text = p.toText();
        if (f.kind == FieldKind::Text)
            JudgeText(out, f);
        else
            JudgeParts(out, f);
        return;
    }
    if (f.kind == FieldKind::Pair) {
        const vd::Pt3 v = p.code() == vd::XCode::Point ? p.toPoint() : vd::Pt3{NAN, NAN, 0};
        out.number = out.read = v[0];
        out.second = v[1];
        if (p.code() == vd::XCode::Point && IsWhole(v[0], f.least, f.most) && IsWhole(v[1], f.least2, f.most2))
            return;
        out.sound = false;
        out.number = f.fresh;
        out.second = f.fresh2;
        out.fault = p.code() == vd::XCode::Point
                        ? QStringLiteral("is %1, %2, not whole numbers %3 and %4")
                              .arg(StoredNumberText(v[0]), StoredNumberText(v[1]), RangeText(f.least, f.most),
                                   RangeText(f.least2, f.most2))
                        : QStringLiteral("is \"%1\", not a pair of numbers").arg(out.stored);
        return;
    }
    if (f.kind == FieldKind::Own) {
        // Its record's check judges it; the read only takes its number.
        if (p.code() == vd::XCode::Point) {
            const vd::Pt3 v = p.toPoint();
            out.number = v[0];
            out.second = v[1];
        } else if (double v = 0; NumberOf(p, v)) {
            out.number = v;
        } else {
            out.text = p.toText();
        }
        return;
    }
    double v = 0;
    if (!NumberOf(p, v)) {
        out.sound = false;
        out.number = f.fresh;
        out.fault = QStringLiteral("is \"%1\", not a number").arg(out.stored);
        return;
    }
    const bool elsewhere = FromSource(f, record);
    JudgeNumber(v, f, elsewhere ? f.from->least : f.least, elsewhere ? f.from->most : f.most, out);
    if (elsewhere && !out.sound)
        out.fault += QStringLiteral(", what ") + QLatin1String(f.from->words) + QStringLiteral(" can be");
}

// A key of a record, found by its row's name (a family's key: any of it).
const vd::XProp *Stored(const vd::EntityPtr &record, const StoredField &field)
{
    return record ? record->xprops().find(QString::fromLatin1(field.key)) : nullptr;
}

} // namespace

std::span<const StoredRecord> StoredRecords() { return Records; }

std::span<const StoredField> StoredLabelFields() { return LabelFields; }

namespace {
// The kinds the program writes into labels. The drawing tools write their tool's number as a
// negative kind (no tool makes -8, the label tool's; the wire tools' -12 to -14 last while a
// wire is drawn), the wall tool 1 on the wall's outline, a finished wire 254; placed objects
// take their symbol's item type, or the smart block's or graphic object's; the rulers are
// objects of the Tools category (7), 0 the page ruler and 1 the floor plan's.
// A symbol's or smart block's field 4 may be any whole number.
constexpr long Int32Whole = std::numeric_limits<qint32>::max();
const LabelKind LabelKinds[] = {
    {"an object drawn with a drawing tool", false, -7, -1, 0, 0, LabelFieldsLeast, LabelFieldsLeast, false},
    {"an object drawn with a drawing tool", false, -11, -9, 0, 0, LabelFieldsLeast, LabelFieldsLeast, false},
    {"a wire", false, -14, -12, 1, 3, LabelFieldsLeast, LabelFieldsMost, true},
    {"a wire", false, FinishedWireItemType, FinishedWireItemType, 1, 3, LabelFieldsLeast, LabelFieldsMost, true},
    {"a wall", false, 1, 1, 1, 1, LabelFieldsLeast, LabelFieldsLeast, false},
    {"a symbol", true, LeastSymbolItemType, MostSymbolItemType, -Int32Whole, Int32Whole, LabelFieldsLeast, LabelFieldsMost, true},
    {"a smart block", true, SmartBlockItemType, SmartBlockItemType, -Int32Whole, Int32Whole, LabelFieldsLeast, LabelFieldsLeast, false},
    {"a graphic object", true, GraphicObjectItemType, GraphicObjectItemType, 1, 1, LabelFieldsLeast, LabelFieldsLeast, false},
    {"a ruler", true, 0, 1, -Int32Whole, Int32Whole, LabelFieldsLeast, LabelFieldsLeast, false, 7},
};
} // namespace


const LabelKind *LabelKindOf(bool placed, long itemType, long category)
{
    for (const LabelKind &k : LabelKinds)
        if (k.placed == placed && itemType >= k.least && itemType <= k.most && (k.category == 0 ? category != 7 : category == k.category))
            return &k;
    return nullptr;
}

long DrawingToolItemType(vd::EntityKind kind, bool textBoxPart)
{
    if (textBoxPart)
        return -7;
    switch (kind) {
    case vd::EntityKind::Line: return -1;
    case vd::EntityKind::Polyline: return -2;
    case vd::EntityKind::Rect: return -3;
    case vd::EntityKind::Circle: return -4;
    case vd::EntityKind::Ellipse: return -5;
    case vd::EntityKind::Arc: return -6;
    case vd::EntityKind::Text: return -7;
    case vd::EntityKind::Image: return -9;
    case vd::EntityKind::Dimension: return -10;
    case vd::EntityKind::Insert: return 0;
    }
    return 0;
}

const StoredField &StoredLabelField(int field, bool placed, long itemType)
{
    for (const StoredField &f : LabelFields)
        if (f.field == field && LabelFieldApplies(f, placed, itemType))
            return f;
    Q_ASSERT(false);
    return LabelFields[0];
}

bool LabelFieldApplies(const StoredField &field, bool placed, long itemType)
{
    switch (field.objects) {
    case StoredField::AnyObject: return true;
    case StoredField::DrawnObjects: return !placed;
    case StoredField::PlacedObjects: return placed;
    case StoredField::ItemObjects: return itemType != SmartBlockItemType && itemType != GraphicObjectItemType;
    case StoredField::GraphicObjects: return itemType == GraphicObjectItemType;
    case StoredField::SymbolObjects: return placed && itemType != SmartBlockItemType && itemType != GraphicObjectItemType;
    case StoredField::BlockObjects: return placed && (itemType == SmartBlockItemType || itemType == GraphicObjectItemType);
    }
    return true;
}

FieldValue ReadLabelField(std::optional<QStringView> text, const StoredField &field)
{
    FieldValue out;
    out.number = field.fresh;
    if (!text)
        return out;
    out.present = true;
    const QStringView value = text->trimmed();
    out.stored = value.toString();
    if (field.kind == FieldKind::Text) {
        out.text = text->toString();
        JudgeText(out, field);
        return out;
    }
    if (value.isEmpty()) {
        out.number = 0;
        return out;
    }
    bool ok = false;
    const double v = NumberFromText(value, &ok);
    if (!ok) {
        out.sound = false;
        out.fault = QStringLiteral("is \"%1\", not a number").arg(out.stored);
        return out;
    }
    out.number = v;
    if (field.kind == FieldKind::Code || field.kind == FieldKind::Bits) {
        JudgeNumber(v, field, field.least, field.most, out);
        return out;
    }
    const bool whole = field.kind == FieldKind::Whole;
    if (field.kind == FieldKind::Own || field.kind == FieldKind::Number || whole) {
        if (v >= field.least && v <= field.most && (!whole || v == std::floor(v)))
            return out;
        if (field.kind == FieldKind::Own && field.least == field.most)
            return out; // judged by its own check
        out.sound = false;
        out.number = field.fresh;
        out.fault = Fault(v) + (whole ? QStringLiteral(", not a whole number from %1 to %2") : QStringLiteral(", not from %1 to %2"))
                                   .arg(StoredNumberText(field.least), StoredNumberText(field.most));
    }
    return out;
}

const StoredRecord *StoredRecordOf(const QString &recordName)
{
    const QStringView name = QStringView(recordName).trimmed();
    for (const StoredRecord &r : Records)
        if (Matches(name, r.name))
            return &r;
    return nullptr;
}

const StoredField *StoredFieldOf(const StoredRecord &record, const QString &key)
{
    for (const StoredField &f : record.fields)
        if (Matches(key, f.key))
            return &f;
    return nullptr;
}

const StoredField *StoredFieldOf(const char *recordName, const char *key)
{
    const StoredRecord *r = StoredRecordOf(QString::fromLatin1(recordName));
    return r ? StoredFieldOf(*r, QString::fromLatin1(key)) : nullptr;
}

const StoredField &StoredRow(const char *recordName, const char *key)
{
    const StoredRecord *r = StoredRecordOf(QString::fromLatin1(recordName));
    Q_ASSERT(r);
    for (const StoredField &f : r->fields)
        if (qstricmp(f.key, key) == 0)
            return f;
    const StoredField *f = StoredFieldOf(*r, QString::fromLatin1(key));
    Q_ASSERT(f);
    return *f;
}

QString StoredKeyOf(const char *key, long n)
{
    const QLatin1StringView k(key);
    return k.endsWith(QLatin1Char('*')) ? k.chopped(1) + QString::number(n) : QString(k);
}

long ActingCode(const StoredField &field, long value)
{
    return std::find(field.codes.begin(), field.codes.end(), double(value)) != field.codes.end() ? value : long(field.fresh);
}

QString StoredNumberText(double v) { return QString::number(v, 'g', 6); }

FieldValue ReadStoredField(const vd::XProp *stored, const StoredField &field, const vd::EntityPtr &record)
{
    FieldValue out;
    out.number = field.fresh;
    out.second = field.fresh2;
    if (!stored)
        return out;
    out.present = true;
    out.stored = stored->toText();
    Judge(*stored, field, record, out);
    return out;
}

FieldValue ReadStoredField(const vd::EntityPtr &record, const StoredField &field)
{
    return ReadStoredField(Stored(record, field), field, record);
}

FieldValue ReadStoredField(const vd::EntityPtr &record, const char *recordName, const char *key)
{
    const StoredField &f = StoredRow(recordName, key);
    return ReadStoredField(record ? record->xprops().find(QString::fromLatin1(key)) : nullptr, f, record);
}

void WriteStoredField(const vd::EntityPtr &record, const StoredField &field, const QString &key, const QVariant &value)
{
    if (!record)
        return;
    vd::XPropList &props = record->xprops();
    const int at = props.indexOf(key);
    // A text the row's number code cannot hold is kept as a text.
    int code = field.code;
    if (code != Text && value.typeId() == QMetaType::QString) {
        bool number = false;
        const double v = value.toString().trimmed().toDouble(&number);
        const bool whole = code != Int32 || IsWhole(v, Int32Least, Int32Most);
        if (!number || !std::isfinite(v) || !whole)
            code = Text;
    }
    if (at >= 0) {
        if (props.items()[size_t(at)].code() == code) {
            try {
                props.setValueAt(at, value);
                return;
            } catch (const vd::DrawError &) {
                // made again below with the row's code
            }
        }
        props.replaceAt(at, vd::XProp::fromVariant(key, value, code));
        return;
    }
    props.add(vd::XProp::fromVariant(key, value, code));
}

void WriteStoredField(const vd::EntityPtr &record, const char *recordName, const char *key, const QVariant &value)
{
    WriteStoredField(record, StoredRow(recordName, key), QString::fromLatin1(key), value);
}
