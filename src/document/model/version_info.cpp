/*
 * Keeps the project's version record in memory as VersionInfo, ProjectZoom and the wall fill,
 * retail percent and symbol size globals. That record holds the owner card, lock levels and
 * passwords, flags, extra values, item lists, and the last views of page categories 1 to 6. The
 * code moves these values to and from a record entity on the main drawing's properties layer. One
 * table of Field entries, in stored order, drives reading, writing, creation and the missing-key
 * check, and each value converts through its stored-field row. ReadVersionInfoProperties resets
 * first, then either applies defaults for a drawing without the record or throws when a listed key
 * is absent, and only then reads. The access-level functions at the end turn the stored edit and
 * print levels into acting codes and form the gate that undo steps call.
 */
#include "document/model/version_info.h"

#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/stored_fields.h"
#include "inventory/retail_cost_percent.h"
#include "platform/qvl/qvl_text.h"
#include "platform/text_numbers.h"
#include "shell/core/options.h"

#include <functional>
#include <vector>

VersionInfoRecord VersionInfo;
ProjectZoomTable ProjectZoom;
// Starts at the fresh pen size and is set back to it when a drawing has no record.
float SymbolsPointSize = SymbolsPenSizeFresh;

namespace {
using R = VersionInfoRecord;
namespace K = StoredKey;

// get gives the value to write; text marks the fields that CreateVersionInfoProperties seeds with
// an empty string rather than 0.
struct Field
{
    const char *key;
    std::function<QVariant(const R &)> get;
    // Takes the value as the stored field's row reads it (stored_fields.h).
    std::function<void(R &, const FieldValue &)> set;
    bool text = false;
};

// V_TEXT writes its member trimmed but stores the read text as it is; V_LONG widens to qint64 for
// the QVariant and truncates the read number back to long.
#define V_TEXT(name, member) {name, [](const R &r) { return QVariant(r.member.trimmed()); }, [](R &r, const FieldValue &v) { r.member = v.text; }, true}
#define V_LONG(name, member) {name, [](const R &r) { return QVariant(qint64(r.member)); }, [](R &r, const FieldValue &v) { r.member = long(v.number); }}
#define V_DOUBLE(name, member) {name, [](const R &r) { return QVariant(r.member); }, [](R &r, const FieldValue &v) { r.member = v.number; }}

// A single written as the double it reads as (1.2, not 1.2000000476837158).
double SingleAsDouble(float f) { return QString::number(f, 'g', 7).toDouble(); }

// The keys FILEVERSION to EXTRADOUBLE2, in the record's order.
const std::vector<Field> &Fields()
{
    // Built once; MissingVersionKeyText reports the first absent key in this order. FileVersion is
    // written through SingleAsDouble, so 1.2f goes out as 1.2.
    static const std::vector<Field> fields{
        {K::FileVersion, [](const R &r) { return QVariant(SingleAsDouble(r.FileVersion)); },
         [](R &r, const FieldValue &v) { r.FileVersion = float(v.number); }},
        // Read and written as text; a mark that is a number is kept as one.
        {K::DesignPlatform, [](const R &r) { return QVariant(r.DesignPlatform); },
         [](R &r, const FieldValue &v) { r.DesignPlatform = v.text; }},
        // The levels as stored: one outside the codes acts as its row says (ActingCode).
        V_LONG(K::EditLockLevel, EditLockLevel),
        V_LONG(K::PrintLockLevel, PrintLockLevel),
        V_LONG(K::ExportLockLevel, ExportLockLevel),
        V_TEXT(K::OwnerName, OwnerName),
        V_TEXT(K::OwnerCompany, OwnerCompany),
        V_TEXT(K::OwnerAddress1, OwnerAddress1),
        V_TEXT(K::OwnerAddress2, OwnerAddress2),
        V_TEXT(K::OwnerAddress3, OwnerAddress3),
        V_TEXT(K::OwnerAddress4, OwnerAddress4),
        V_TEXT(K::OwnerPhone, OwnerPhone),
        V_TEXT(K::OwnerEmail, OwnerEmail),
        V_TEXT(K::OwnerWeb, OwnerWeb),
        V_TEXT(K::OwnerNote, OwnerNote),
        V_TEXT(K::CreateName, CreateName),
        V_TEXT(K::CreateTime, CreateTime),
        V_TEXT(K::CreateDate, CreateDate),
        V_TEXT(K::ModifyNames, ModifyNames),
        V_TEXT(K::ModifyTimes, ModifyTimes),
        V_TEXT(K::ModifyDates, ModifyDates),
        V_TEXT(K::OwnerInfoPassword, Passwords[1]),
        V_TEXT(K::EditLockPassword, Passwords[2]),
        V_TEXT(K::PrintLockPassword, Passwords[3]),
        V_TEXT(K::ExportLockPassword, Passwords[4]),
        V_LONG(K::FlagBits, FlagBits),
        V_TEXT(K::ExtraString1, ExtraString1),
        V_TEXT(K::ExtraString2, ExtraString2),
        V_LONG(K::ExtraLong1, ExtraLong1),
        V_LONG(K::ExtraLong2, ExtraLong2),
        V_DOUBLE(K::ExtraDouble1, ExtraDouble1),
        V_DOUBLE(K::ExtraDouble2, ExtraDouble2),
    };
    return fields;
}
#undef V_TEXT
#undef V_LONG
#undef V_DOUBLE

constexpr const char *RecordName = K::VersionRecord;

// Looked up on each call, so it follows whatever MainDrawing returns; null when that drawing has
// no record.
vd::EntityPtr Record() { return GetMainPropertyObjectProcedure(MainDrawing(), QString::fromLatin1(RecordName)); }

void Write(const vd::EntityPtr &record, const char *key, const QVariant &value)
{
    WriteStoredField(record, RecordName, key, value);
}
// The view keys form a family: StoredKeyOf joins the stem with n, while the row is the family's,
// so all six categories share one row's conversion.
void WriteView(const vd::EntityPtr &record, const char *family, int n, double value)
{
    WriteStoredField(record, StoredRow(RecordName, family), StoredKeyOf(family, n), value);
}
} // namespace

// Everything returns to its default except the design platform and the two item lists, which carry
// over; FileVersion becomes CurrentFileVersion rather than the struct's default.
void ResetVersionInfo(VersionInfoRecord &record)
{
    VersionInfoRecord fresh;
    fresh.DesignPlatform = record.DesignPlatform;
    fresh.InventoryIndexString = record.InventoryIndexString;
    fresh.InventoryQuantityString = record.InventoryQuantityString;
    fresh.FileVersion = CurrentFileVersion;
    record = fresh;
}

// Resets every slot, including the ones the read and write loops never touch (they use 1 to 6).
void ResetProjectZoom(ProjectZoomTable &table)
{
    for (ProjectZoomInfo &z : table)
        z = ProjectZoomInfo();
}

// Checks only the keys in Fields(), not the item lists, views, wall fill, percent or symbol size.
// A drawing without the record gives an empty text, since reading handles that case with defaults.
QString MissingVersionKeyText(const vd::Document &doc)
{
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, QString::fromLatin1(RecordName));
    if (!rec)
        return QString();
    for (const Field &f : Fields())
        if (!rec->xprops().find(QString::fromLatin1(f.key)))
            return QStringLiteral("The version record of the file has no key \"%1\".").arg(QLatin1String(f.key));
    return QString();
}

void ReadVersionInfoProperties(VersionInfoRecord &record, ProjectZoomTable &table)
{
    ResetVersionInfo(record);
    ResetProjectZoom(table);
    const vd::EntityPtr rec = Record();
    // Edit level 2 and print level 1 are the acting codes that ProjectEditingAllowed and
    // ProjectPrintingAllowed accept, so a template starts editable and printable.
    if (!rec) {
        record.EditLockLevel = 2;
        record.PrintLockLevel = 1;
        record.ExportLockLevel = -1;
        // A document without the record (a template) starts with the defaults rather than
        // the values of the project open before it; the wall fill type stays, as it is
        // also the user's setting.
        RetailCostPercent = 0;
        SymbolsPointSize = SymbolsPenSizeFresh;
        record.InventoryIndexString.clear();
        record.InventoryQuantityString.clear();
        return;
    }
    const vd::XPropList &props = rec->xprops();
    const auto read = [&rec](const char *key) { return ReadStoredField(rec, RecordName, key); };
    // The check throws before any field is set, so a record missing a key leaves the reset values
    // in place rather than a half-read record.
    if (const QString missing = MissingVersionKeyText(MainDrawing()); !missing.isEmpty())
        throw vd::DrawError(vd::DrawError::ObjectMissing, missing);
    for (const Field &f : Fields())
        f.set(record, read(f.key));
    // The lists as stored: the open's check has judged them element by element, by their
    // leading numbers as the prices read them (CheckProjectItemList).
    record.InventoryIndexString = read(K::InventoryIndexString).stored.trimmed();
    // Quantities are read only when their key exists and the index list is non-empty; otherwise
    // they are cleared, so a quantity list never stands without an index list.
    record.InventoryQuantityString =
        props.find(QString::fromLatin1(K::InventoryQuantityString)) && !record.InventoryIndexString.isEmpty()
            ? read(K::InventoryQuantityString).stored.trimmed()
            : QString();
    // A view key the record lacks leaves that slot at its reset default.
    for (int n = 1; n <= 6; ++n) {
        ProjectZoomInfo &view = table[size_t(n)];
        for (const auto &[family, value] : {std::pair{K::ViewSize, &view.ViewSize}, std::pair{K::ViewCentreX, &view.CenterX},
                                            std::pair{K::ViewCentreY, &view.CenterY}})
            if (const vd::XProp *p = props.find(StoredKeyOf(family, n)))
                *value = ReadStoredField(p, StoredRow(RecordName, family)).number;
    }
    WallFillType = long(read(K::WallFillType).number);
    // The percent has always been a Single: whether a file holds it widened (6.349999904632568)
    // or as its decimal (6.35), the Single's shortest form is the number the user typed.
    const FieldValue retail = read(K::RetailCostPercent);
    // An absent percent gives a default Decimal.
    RetailCostPercent = retail.present ? Decimal::FromSingle(float(retail.number)) : Decimal();
    SymbolsPointSize = float(read(K::SymbolsPointSize).number);
}

// Sets the fill mode (1 filled, 0 not) on each wall entity whose mode differs, and returns how
// many changed. Entities already at the mode return before their label is looked up. wall holds
// one flag per label, pushed when number() reports the label as new and indexed by the number it
// returned, so ISOBJECTAWALL runs once per distinct label.
int ApplyWallFillType(vd::Document &drawing, bool filled)
{
    const int mode = filled ? 1 : 0;
    int changed = 0;
    // Whether a label is a wall's, read once per label (the walls share a few).
    TextNumbers labels;
    std::vector<signed char> wall{0};
    // Changes are made between beginBulk and endBulk, which bracket the whole pass.
    drawing.beginBulk();
    drawing.forEach([mode, &changed, &labels, &wall](const vd::EntityPtr &e) {
        if (e->fillMode() == mode)
            return;
        bool added = false;
        const quint32 n = labels.number(e->label(), &added);
        if (added)
            wall.push_back(ISOBJECTAWALL(e->label()) != 0);
        if (!wall[n])
            return;
        e->setFillMode(mode);
        e->update();
        ++changed;
    });
    drawing.endBulk();
    return changed;
}

// Creates the record first when it is absent; if it still cannot be found, nothing is written.
// Every key is rewritten on each call, including the views of all six categories.
void WriteVersionInfoProperties(const VersionInfoRecord &record, const ProjectZoomTable &table)
{
    vd::EntityPtr rec = Record();
    if (!rec) {
        CreateVersionInfoProperties();
        rec = Record();
        if (!rec)
            return;
    }
    for (const Field &f : Fields())
        Write(rec, f.key, f.get(record));
    Write(rec, K::InventoryIndexString, record.InventoryIndexString);
    Write(rec, K::InventoryQuantityString, record.InventoryQuantityString);
    for (int n = 1; n <= 6; ++n) {
        WriteView(rec, K::ViewSize, n, table[size_t(n)].ViewSize);
        WriteView(rec, K::ViewCentreX, n, table[size_t(n)].CenterX);
        WriteView(rec, K::ViewCentreY, n, table[size_t(n)].CenterY);
    }
    Write(rec, K::WallFillType, qint64(WallFillType));
    Write(rec, K::RetailCostPercent, RetailCostPercent.toDouble());
    Write(rec, K::SymbolsPointSize, SingleAsDouble(SymbolsPointSize));
}

// Freezes the properties layer only when it creates that layer. The rectangle labelled with the
// record name is seeded with FileVersion from the in-memory VersionInfo and an empty text or 0 for
// each other listed field. The percent gets 0.0, and each view gets size NoStoredView with its
// centre at 0,0. It is updated before being added to the drawing.
void CreateVersionInfoProperties()
{
    vd::Document &doc = MainDrawing();
    if (!doc.layers().find(PropertiesLayerName())) {
        vd::Layer *layer = doc.layers().add(PropertiesLayerName());
        layer->setFrozen(true);
    }
    vd::EntityPtr rec = vd::createEntity(vd::EntityKind::Rect, &doc);
    rec->setLayerName(PropertiesLayerName());
    rec->setLabel(QString::fromLatin1(RecordName));
    for (const Field &f : Fields()) {
        if (qstrcmp(f.key, K::FileVersion) == 0)
            Write(rec, f.key, SingleAsDouble(VersionInfo.FileVersion));
        else
            Write(rec, f.key, f.text ? QVariant(QString()) : QVariant(0));
    }
    Write(rec, K::RetailCostPercent, 0.0);
    for (int n = 1; n <= 6; ++n) {
        WriteView(rec, K::ViewSize, n, NoStoredView);
        WriteView(rec, K::ViewCentreX, n, 0);
        WriteView(rec, K::ViewCentreY, n, 0);
    }
    rec->update();
    doc.add(rec);
}

// A level outside its codes acts as its row says: editing 2, printing 1.
// Asked by every command and menu: the rows are found once.
long EditingLevelOf(const VersionInfoRecord &record)
{
    static const StoredField &row = StoredRow(RecordName, K::EditLockLevel);
    return ActingCode(row, record.EditLockLevel);
}
long PrintingLevelOf(const VersionInfoRecord &record)
{
    static const StoredField &row = StoredRow(RecordName, K::PrintLockLevel);
    return ActingCode(row, record.PrintLockLevel);
}
// Editing is allowed only at acting level 2 and printing only at 1; any other acting code refuses.
long ProjectEditingLevel() { return EditingLevelOf(VersionInfo); }
long ProjectPrintingLevel() { return PrintingLevelOf(VersionInfo); }
bool ProjectEditingAllowed() { return ProjectEditingLevel() == 2; }
bool ProjectPrintingAllowed() { return ProjectPrintingLevel() == 1; }

// Level 0 is named "No Display, No Editing"; every other refusing level is named "Display, No
// Editing".
QString RefusedByAccessLevelMessage()
{
    const QString level = ProjectEditingLevel() == 0 ? QStringLiteral("No Display, No Editing")
                                                         : QStringLiteral("Display, No Editing");
    return QStringLiteral("This project cannot be changed: its access level is '") + level
           + QStringLiteral("'.\r\n\r\nEditing is allowed again under Project, Access, Display/Editing Options.");
}

// Each refusal shows the message and reports the refused change to the project services, so asking
// twice in one action shows the message twice; callers ask once and stop on true.
bool RefusedByAccessLevel()
{
    if (ProjectEditingAllowed())
        return false;
    ProjectServices.ShowMessage(RefusedByAccessLevelMessage(), 64 /* information */, QStringLiteral("Editing Not Allowed"));
    ProjectServices.ChangeRefused();
    return true;
}
