#include "document/model/stored_fields.h"

#include "document/model/page_info.h"
#include "document/model/project_info.h"
#include "document/model/version_info.h"
#include "platform/qvl/measure.h"
#include "shell/core/options.h"
#include "inventory/retail_cost_percent.h"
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

// The version record. Its owner card keeps what the owner dialog's boxes take.
const StoredField VersionFields[] = {
    OWN("FILEVERSION", "file version", Double),
    // The program writes the platform's mark as a number; a text there is read as well.
    {"DESIGNPLATFORM", 0, "design platform", FieldKind::Text, 0, 16, {}, 0, Int32},
    CODE("EDITLOCKLEVEL", "display and editing level", EditLevels, 2, Int32),
    CODE("PRINTLOCKLEVEL", "printing level", PrintLevels, 1, Int32),
    {"EXPORTLOCKLEVEL", 0, "export level", FieldKind::Bits, -1, 0, ExportFormatBits, -1, Double},
    TEXT("OWNERNAME", "owner name", OwnerNameLength),
    TEXT("OWNERCOMPANY", "owner company", OwnerNameLength),
    TEXT("OWNERADDRESS1", "owner address 1", OwnerNameLength),
    TEXT("OWNERADDRESS2", "owner address 2", OwnerNameLength),
    TEXT("OWNERADDRESS3", "owner address 3", OwnerNameLength),
    TEXT("OWNERADDRESS4", "owner address 4", OwnerNameLength),
    TEXT("OWNERPHONE", "owner phone", OwnerPhoneLength),
    TEXT("OWNEREMAIL", "owner e-mail address", OwnerAddressLength),
    TEXT("OWNERWEB", "owner web site", OwnerAddressLength),
    TEXT("OWNERNOTE", "owner note", LongestText),
    TEXT("CREATENAME", "designer name", OwnerNameLength),
    TEXT("CREATETIME", "design time", LongestText),
    TEXT("CREATEDATE", "design date", OwnerDateLength),
    TEXT("MODIFYNAMES", "modified by", LongestText),
    TEXT("MODIFYTIMES", "modify times", LongestText),
    TEXT("MODIFYDATES", "modify dates", LongestText),
    TEXT("OWNERINFOPASSWORD", "owner information password", StoredPasswordLength),
    TEXT("EDITLOCKPASSWORD", "display and editing password", StoredPasswordLength),
    TEXT("PRINTLOCKPASSWORD", "printing password", StoredPasswordLength),
    TEXT("EXPORTLOCKPASSWORD", "export password", StoredPasswordLength),
    {"FLAGBITS", 0, "project flags", FieldKind::Bits, 0, 0, ProjectFlagBits, 0, Int32},
    TEXT("EXTRASTRING1", "extra text 1", LongestText),
    TEXT("EXTRASTRING2", "extra text 2", LongestText),
    WHOLE("EXTRALONG1", "extra number 1", Int32Least, Int32Most, 0, Int32),
    WHOLE("EXTRALONG2", "extra number 2", Int32Least, Int32Most, 0, Int32),
    NUMBER("EXTRADOUBLE1", "extra number 3", -vd::kMaxCoordinate, vd::kMaxCoordinate, 0),
    NUMBER("EXTRADOUBLE2", "extra number 4", -vd::kMaxCoordinate, vd::kMaxCoordinate, 0),
    OWN("INVENTORYINDEXSTRING", "items of the project itself", Text),
    OWN("INVENTORYQUANTITYSTRING", "quantities of the project's own items", Text),
    OWN("PROJECTZOOM_*", "view", Double),
    CODE("WALLFILLTYPE", "wall fill", OffOn, 1, Int32),
    NUMBER("RETAILCOSTPERCENT", "retail cost percentage", 0, RetailCostPercentMost, 0),
    NUMBER("SYMBOLSPOINTSIZE", "symbols pen size", 0, MostSymbolsPenSize, 0.2),
};

// The measurement settings, as the Measurement menu and the templates set them.
const StoredField ProjectFields[] = {
    CODE("MEASUREMENTSCALE", "measurement system", OffOn, 0, Int32),
    PAIR("DISPLAYFORMAT", "display format", MostUsDisplayFormat, MostMetricDisplayFormat, 7, 4),
    CODE("DISPLAYFORMATFRACTION", "fraction setting", OffOn, 0, Int32),
    PAIR("DISPLAYFORMATACCURACY", "accuracy", MostAccuracyDenominator, MostAccuracyDecimals, 16, 2),
    PAIR("SYMBOLLISTNOFORMAT", "symbol list format", MostUsDisplayFormat, MostMetricDisplayFormat, 13, 5),
    PAIR("SYMBOLLISTSMALLFORMAT", "small symbol list format", MostUsDisplayFormat, MostMetricDisplayFormat, 12, 4),
    PAIR("SYMBOLLISTLARGEFORMAT", "large symbol list format", MostUsDisplayFormat, MostMetricDisplayFormat, 6, 0),
    CODE("SYMBOLLISTFORMATFRACTION", "symbol list fraction setting", OffOn, 0, Int32),
    OWN("SCALERATIO", "scale ratio", Point),
};

// A page setup: the grid, the paper and the ticks are judged together by the record's own
// check; the printer's names come from the printer system.
const StoredField PageFields[] = {
    OWN("PAGECOLUMNS", "page grid", Int32),
    OWN("PAGEROWS", "page grid", Int32),
    TEXT("PRINTERNAME", "printer", LongestText),
    TEXT("PRINTERPORT", "printer port", LongestText),
    TEXT("PAPERBINNAME", "paper tray", LongestText),
    WHOLE("PAPERBININDEX", "paper tray number", Int32Least, Int32Most, 0, Int32),
    TEXT("PAPERNAME", "paper", LongestText),
    WHOLE("PAPERINDEX", "paper number", Int32Least, Int32Most, 0, Int32),
    CODE("PAPERORIENTATION", "orientation", Orientations, 1, Int32),
    OWN("PAPERWIDTH", "paper", Double),
    OWN("PAPERHEIGHT", "paper", Double),
    OWN("LEFTMARGIN", "left margin", Double),
    OWN("RIGHTMARGIN", "right margin", Double),
    OWN("TOPMARGIN", "top margin", Double),
    OWN("BOTTOMMARGIN", "bottom margin", Double),
    OWN("MINMARGINX", "least margin across", Double),
    OWN("MINMARGINY", "least margin down", Double),
    OWN("PAGESELECTIONBITS", "ticks for printing", Double),
    OWN("EXPORTSELECTIONBITS", "ticks for export", Double),
    WHOLE("EXTRALONG*", "extra number", Int32Least, Int32Most, 0, Int32),
    NUMBER("EXTRAREAL*", "extra number", -vd::kMaxCoordinate, vd::kMaxCoordinate, 0),
    TEXT("EXTRASTRING*", "extra text", LongestText),
};

// A floor-plan sub-category's display flags, organizer and strip place: key "1".
const StoredField SubCategoryFields[] = {OWN("1", "display", Text)};
// A circuit per key, named after it.
const StoredField CircuitFields[] = {OWN("*", "circuit", Text)};
// The project inventory: item n in "<n>_1" to "<n>_6", judged item by item; so are the
// items a snippet or the clipboard carries for its objects.
const StoredField InventoryFields[] = {OWN("*", "project inventory item", Text)};

// The fields of the objects' labels. The category and sub-category name the object's place
// in the project tree; the kind is the item type (negative for what the drawing tools make,
// 254 a wire, 10101 a smart block, 10201 a graphic object, a symbol's type otherwise).
#define LABEL(n, words, kind, least, most, fresh) {"", n, words, FieldKind::kind, least, most, {}, fresh, Text}
const StoredField LabelFields[] = {
    LABEL(1, "category", Whole, 1, 7, 0),
    LABEL(2, "sub-category", Whole, 0, 5, 0),
    // The kind and its wire or symbol kind: what each kind of object has (StoredLabelKinds).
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
    LABEL(17, "circuit", Text, 0, LongestText, 0),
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
    OWN("FILEVERSION", "file version", Double),
    NUMBER("SNIPPETFILETYPE", "snippet type", -vd::kMaxCoordinate, vd::kMaxCoordinate, 1),
    NUMBER("GRAPHICOBJECTTYPE", "graphic object type", -vd::kMaxCoordinate, vd::kMaxCoordinate, 1),
    OWN("SCALERATIO", "scale ratio", Point),
    OWN("SCALERATIODECIMAL", "scale ratio", Double),
    WHOLE("INFOLONG*", "extra number", Int32Least, Int32Most, 0, Int32),
    NUMBER("INFOREAL*", "extra number", -vd::kMaxCoordinate, vd::kMaxCoordinate, 0),
    TEXT("INFOSTRING*", "extra text", LongestText),
};
const StoredField SmartBlockFileFields[] = {
    OWN("FILEVERSION", "file version", Double),
    WHOLE("TYPE", "kind", Int32Least, Int32Most, 10101, Int32),
    WHOLE("STYLE", "style", Int32Least, Int32Most, 1, Int32),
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

const StoredRecord Records[] = {
    {"VERSIONINFOPROPERTIES", "Project settings", VersionFields},
    {"PROJECTINFOPROPERTIES", "Measurement settings", ProjectFields},
    {"FLOORPLANPROPERTIES", "Page setup of Floor Plans", PageFields},
    {"DOCUMENTPROPERTIES", "Page setup of Documents", PageFields},
    {"INVOICEPROPERTIES", "Page setup of Invoices", PageFields},
    {"ESTIMATEPROPERTIES", "Page setup of Estimates", PageFields},
    {"INVENTORYPROPERTIES", "Page setup of Inventory", PageFields},
    {"LABELPROPERTIES", "Page setup of Labels", PageFields},
    {"SUBCATEGORYPROPERTIES_1_*", "Floor plan layer", SubCategoryFields},
    {"CIRCUITPROPERTIES_*", "Circuits", CircuitFields},
    {"SYMBOLDBINFOPROPERTIES", "Project inventory", InventoryFields},
    {"MAINPROPERTIES", "File properties", ObjectFileFields},
    {"LINKEDITEMSPROPERTIES", "Linked items", InventoryFields},
    {"BUILDINGBLOCKFILEPROPERTIES", "Smart block properties", SmartBlockFileFields},
    {"PAGEINFOPROPERTIES", "Page setup", PageFields},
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

void Judge(const vd::XProp &p, const StoredField &f, FieldValue &out)
{
    const auto refuse = [&out, &f](const QString &why) {
        out.sound = false;
        out.number = f.fresh;
        out.fault = why;
    };
    if (f.kind == FieldKind::Text) {
        if (f.code == Text && p.code() != Text) {
            // A number where the program writes a text: every later write of the text into
            // it would fail, so it becomes what a new project has there, none.
            out.sound = false;
            out.fault = QStringLiteral("is the number %1, not a text").arg(out.stored);
            return;
        }
        out.text = p.toText();
        if (out.text.size() > f.most) {
            out.sound = false;
            out.fault = QStringLiteral("is %1 characters long, more than its %2").arg(out.text.size()).arg(StoredNumberText(f.most));
            out.text.truncate(qsizetype(f.most));
        }
        return;
    }
    if (f.kind == FieldKind::Pair) {
        const vd::Pt3 v = p.code() == vd::XCode::Point ? p.toPoint() : vd::Pt3{NAN, NAN, 0};
        out.number = v[0];
        out.second = v[1];
        if (p.code() == vd::XCode::Point && IsWhole(v[0], f.least, f.most) && IsWhole(v[1], f.least2, f.most2))
            return;
        out.sound = false;
        out.number = f.fresh;
        out.second = f.fresh2;
        out.fault = p.code() == vd::XCode::Point
                        ? QStringLiteral("is %1, %2, not whole numbers from %3 to %4 and from %5 to %6")
                              .arg(StoredNumberText(v[0]), StoredNumberText(v[1]), StoredNumberText(f.least),
                                   StoredNumberText(f.most), StoredNumberText(f.least2), StoredNumberText(f.most2))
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
        refuse(QStringLiteral("is \"%1\", not a number").arg(out.stored));
        return;
    }
    out.number = v;
    if (!std::isfinite(v)) {
        refuse(vd::numberFault(v));
        return;
    }
    switch (f.kind) {
    case FieldKind::Number:
        if (!(v >= f.least && v <= f.most))
            refuse(Fault(v) + QStringLiteral(", not from %1 to %2").arg(StoredNumberText(f.least), StoredNumberText(f.most)));
        return;
    case FieldKind::Whole:
        if (!IsWhole(v, f.least, f.most))
            refuse(Fault(v) + QStringLiteral(", not a whole number from %1 to %2")
                                  .arg(StoredNumberText(f.least), StoredNumberText(f.most)));
        return;
    case FieldKind::Code:
        if (std::find(f.codes.begin(), f.codes.end(), v) == f.codes.end())
            refuse(Fault(v) + QStringLiteral(", not ") + CodesText(f.codes));
        return;
    case FieldKind::Bits: {
        if (f.least == -1 && v == -1)
            return;
        qint64 known = 0;
        for (double b : f.codes)
            known |= qint64(1) << int(b);
        if (!IsWhole(v, 0, Int32Most) || (qint64(v) & ~known) != 0)
            refuse(Fault(v) + QStringLiteral(", which names settings there are not"));
        return;
    }
    case FieldKind::Text:
    case FieldKind::Pair:
    case FieldKind::Own:
        return;
    }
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

std::span<const LabelKind> StoredLabelKinds() { return LabelKinds; }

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
        if (out.text.size() > field.most) {
            out.sound = false;
            out.fault = QStringLiteral("is %1 characters long, more than its %2").arg(out.text.size()).arg(StoredNumberText(field.most));
            out.text.truncate(qsizetype(field.most));
        }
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
    if (field.kind == FieldKind::Code) {
        if (std::find(field.codes.begin(), field.codes.end(), v) != field.codes.end())
            return out;
        out.sound = false;
        out.number = field.fresh;
        out.fault = Fault(v) + QStringLiteral(", not ") + CodesText(field.codes);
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

QString StoredNumberText(double v) { return QString::number(v, 'g', 6); }

FieldValue ReadStoredField(const vd::XProp *stored, const StoredField &field)
{
    FieldValue out;
    out.number = field.fresh;
    out.second = field.fresh2;
    if (!stored)
        return out;
    out.present = true;
    out.stored = stored->toText();
    Judge(*stored, field, out);
    return out;
}

FieldValue ReadStoredField(const vd::EntityPtr &record, const StoredField &field)
{
    return ReadStoredField(record ? record->xprops().find(QString::fromLatin1(field.key)) : nullptr, field);
}

FieldValue ReadStoredField(const vd::EntityPtr &record, const char *recordName, const char *key)
{
    const StoredField *f = StoredFieldOf(recordName, key);
    Q_ASSERT(f);
    if (!f)
        return FieldValue();
    return ReadStoredField(record ? record->xprops().find(QString::fromLatin1(key)) : nullptr, *f);
}
