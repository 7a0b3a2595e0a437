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
float SymbolsPointSize = 0.2f;

namespace {
using R = VersionInfoRecord;
enum class Kind { Single, Long, Text, Double, Platform };

struct Field
{
    const char *key;
    int code; // the code the key is created with
    Kind kind;
    std::function<QVariant(const R &)> get;
    // Takes the value as the stored field's row reads it (stored_fields.h).
    std::function<void(R &, const FieldValue &)> set;
};

#define V_TEXT(name, member) {name, vd::XCode::Text, Kind::Text, [](const R &r) { return QVariant(r.member.trimmed()); }, [](R &r, const FieldValue &v) { r.member = v.text; }}
#define V_LONG(name, member, code) {name, code, Kind::Long, [](const R &r) { return QVariant(qint64(r.member)); }, [](R &r, const FieldValue &v) { r.member = long(v.number); }}
#define V_DOUBLE(name, member) {name, vd::XCode::Double, Kind::Double, [](const R &r) { return QVariant(r.member); }, [](R &r, const FieldValue &v) { r.member = v.number; }}

// A single written as the double it reads as (1.2, not 1.2000000476837158).
double SingleAsDouble(float f) { return QString::number(f, 'g', 7).toDouble(); }

// The keys FILEVERSION to EXTRADOUBLE2, in the record's order.
const std::vector<Field> &Fields()
{
    static const std::vector<Field> fields{
        {"FILEVERSION", vd::XCode::Double, Kind::Single, [](const R &r) { return QVariant(SingleAsDouble(r.FileVersion)); },
         [](R &r, const FieldValue &v) { r.FileVersion = float(v.number); }},
        {"DESIGNPLATFORM", vd::XCode::Int32, Kind::Platform, [](const R &r) { return QVariant(r.DesignPlatform); },
         [](R &r, const FieldValue &v) { r.DesignPlatform = v.text; }},
        V_LONG("EDITLOCKLEVEL", EditLockLevel, vd::XCode::Int32),
        V_LONG("PRINTLOCKLEVEL", PrintLockLevel, vd::XCode::Int32),
        V_LONG("EXPORTLOCKLEVEL", ExportLockLevel, vd::XCode::Double),
        V_TEXT("OWNERNAME", OwnerName),
        V_TEXT("OWNERCOMPANY", OwnerCompany),
        V_TEXT("OWNERADDRESS1", OwnerAddress1),
        V_TEXT("OWNERADDRESS2", OwnerAddress2),
        V_TEXT("OWNERADDRESS3", OwnerAddress3),
        V_TEXT("OWNERADDRESS4", OwnerAddress4),
        V_TEXT("OWNERPHONE", OwnerPhone),
        V_TEXT("OWNEREMAIL", OwnerEmail),
        V_TEXT("OWNERWEB", OwnerWeb),
        V_TEXT("OWNERNOTE", OwnerNote),
        V_TEXT("CREATENAME", CreateName),
        V_TEXT("CREATETIME", CreateTime),
        V_TEXT("CREATEDATE", CreateDate),
        V_TEXT("MODIFYNAMES", ModifyNames),
        V_TEXT("MODIFYTIMES", ModifyTimes),
        V_TEXT("MODIFYDATES", ModifyDates),
        V_TEXT("OWNERINFOPASSWORD", Passwords[1]),
        V_TEXT("EDITLOCKPASSWORD", Passwords[2]),
        V_TEXT("PRINTLOCKPASSWORD", Passwords[3]),
        V_TEXT("EXPORTLOCKPASSWORD", Passwords[4]),
        V_LONG("FLAGBITS", FlagBits, vd::XCode::Int32),
        V_TEXT("EXTRASTRING1", ExtraString1),
        V_TEXT("EXTRASTRING2", ExtraString2),
        V_LONG("EXTRALONG1", ExtraLong1, vd::XCode::Int32),
        V_LONG("EXTRALONG2", ExtraLong2, vd::XCode::Int32),
        V_DOUBLE("EXTRADOUBLE1", ExtraDouble1),
        V_DOUBLE("EXTRADOUBLE2", ExtraDouble2),
    };
    return fields;
}

QString ViewKey(const char *stem, int n) { return QString::fromLatin1(stem) + QString::number(n); }

const char *const ViewSizeStem = "PROJECTZOOM_VIEWSIZE_";
const char *const OriginXStem = "PROJECTZOOM_ORIGINX_";
const char *const OriginYStem = "PROJECTZOOM_ORIGINY_";

constexpr const char *RecordName = "VERSIONINFOPROPERTIES";

vd::EntityPtr Record() { return GetMainPropertyObjectProcedure(MainDrawing(), QString::fromLatin1(RecordName)); }

// Sets a key, or adds it with its code when missing.
void SetOrAdd(const vd::EntityPtr &record, const QString &key, int code, const QVariant &value)
{
    vd::XPropList &props = record->xprops();
    if (!props.find(key))
        props.add(vd::XProp(key, code));
    props.setValue(key, value);
}
} // namespace

void ResetVersionInfo(VersionInfoRecord &record)
{
    VersionInfoRecord fresh;
    fresh.DesignPlatform = record.DesignPlatform;
    fresh.InventoryIndexString = record.InventoryIndexString;
    fresh.InventoryQuantityString = record.InventoryQuantityString;
    fresh.FileVersion = CurrentFileVersion;
    record = fresh;
}

void ResetProjectZoom(ProjectZoomTable &table)
{
    for (ProjectZoomInfo &z : table)
        z = ProjectZoomInfo();
}

void ReadVersionInfoProperties(VersionInfoRecord &record, ProjectZoomTable &table)
{
    ResetVersionInfo(record);
    ResetProjectZoom(table);
    const vd::EntityPtr rec = Record();
    if (!rec) {
        record.EditLockLevel = 2;
        record.PrintLockLevel = 1;
        record.ExportLockLevel = -1;
        // A document without the record (a template) starts with the defaults rather than
        // the values of the project open before it; the wall fill type stays, as it is
        // also the user's setting.
        RetailCostPercent = 0;
        SymbolsPointSize = 0.2f;
        record.InventoryIndexString.clear();
        record.InventoryQuantityString.clear();
        return;
    }
    const vd::XPropList &props = rec->xprops();
    const auto read = [&rec](const char *key) { return ReadStoredField(rec, RecordName, key); };
    for (const Field &f : Fields()) {
        if (!props.find(QString::fromLatin1(f.key)))
            throw vd::DrawError(vd::DrawError::ObjectMissing,
                                QStringLiteral("The version record of the file has no key \"%1\".").arg(QLatin1String(f.key)));
        f.set(record, read(f.key));
    }
    const vd::XProp *index = props.find(QStringLiteral("INVENTORYINDEXSTRING"));
    record.InventoryIndexString = index ? index->toText().trimmed() : QString();
    const vd::XProp *quantity = props.find(QStringLiteral("INVENTORYQUANTITYSTRING"));
    record.InventoryQuantityString =
        quantity && !record.InventoryIndexString.isEmpty() ? quantity->toText().trimmed() : QString();
    const StoredField &view = *StoredFieldOf(RecordName, "PROJECTZOOM_*");
    for (int n = 1; n <= 6; ++n) {
        if (const vd::XProp *p = props.find(ViewKey(ViewSizeStem, n)))
            table[size_t(n)].ViewSize = ReadStoredField(p, view).number;
        if (const vd::XProp *p = props.find(ViewKey(OriginXStem, n)))
            table[size_t(n)].CenterX = ReadStoredField(p, view).number;
        if (const vd::XProp *p = props.find(ViewKey(OriginYStem, n)))
            table[size_t(n)].CenterY = ReadStoredField(p, view).number;
    }
    WallFillType = long(read("WALLFILLTYPE").number);
    // The percent has always been a Single: whether a file holds it widened (6.349999904632568)
    // or as its decimal (6.35), the Single's shortest form is the number the user typed.
    const FieldValue retail = read("RETAILCOSTPERCENT");
    RetailCostPercent = retail.present ? Decimal::FromSingle(float(retail.number)) : Decimal();
    SymbolsPointSize = float(read("SYMBOLSPOINTSIZE").number);
}

int ApplyWallFillType(vd::Document &drawing, bool filled)
{
    const int mode = filled ? 1 : 0;
    int changed = 0;
    // Whether a label is a wall's, read once per label (the walls share a few).
    TextNumbers labels;
    std::vector<signed char> wall{0};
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

void WriteVersionInfoProperties(const VersionInfoRecord &record, const ProjectZoomTable &table)
{
    vd::EntityPtr rec = Record();
    if (!rec) {
        CreateVersionInfoProperties();
        rec = Record();
        if (!rec)
            return;
    }
    vd::XPropList &props = rec->xprops();
    for (const Field &f : Fields()) {
        const QString key = QString::fromLatin1(f.key);
        QVariant value = f.get(record);
        const vd::XProp *p = props.find(key);
        if (f.kind == Kind::Platform && p && p->code() != vd::XCode::Text) {
            // A number key cannot hold a mark that is not a number: store 0 rather than
            // failing the save.
            bool ok = false;
            value.toString().trimmed().toDouble(&ok);
            if (!ok)
                value = 0;
        }
        SetOrAdd(rec, key, f.code, value);
    }
    SetOrAdd(rec, QStringLiteral("INVENTORYINDEXSTRING"), vd::XCode::Text, record.InventoryIndexString);
    SetOrAdd(rec, QStringLiteral("INVENTORYQUANTITYSTRING"), vd::XCode::Text, record.InventoryQuantityString);
    for (int n = 1; n <= 6; ++n) {
        SetOrAdd(rec, ViewKey(ViewSizeStem, n), vd::XCode::Double, table[size_t(n)].ViewSize);
        SetOrAdd(rec, ViewKey(OriginXStem, n), vd::XCode::Double, table[size_t(n)].CenterX);
        SetOrAdd(rec, ViewKey(OriginYStem, n), vd::XCode::Double, table[size_t(n)].CenterY);
    }
    SetOrAdd(rec, QStringLiteral("WALLFILLTYPE"), vd::XCode::Int32, qint64(WallFillType));
    SetOrAdd(rec, QStringLiteral("RETAILCOSTPERCENT"), vd::XCode::Double, RetailCostPercent.toDouble());
    SetOrAdd(rec, QStringLiteral("SYMBOLSPOINTSIZE"), vd::XCode::Double, SingleAsDouble(SymbolsPointSize));
}

void CreateVersionInfoProperties()
{
    vd::Document &doc = MainDrawing();
    if (!doc.layers().find(PropertiesLayerName())) {
        vd::Layer *layer = doc.layers().add(PropertiesLayerName());
        layer->setFrozen(true);
    }
    vd::EntityPtr rec = vd::createEntity(vd::EntityKind::Rect, &doc);
    rec->setLayerName(PropertiesLayerName());
    rec->setLabel(QStringLiteral("VERSIONINFOPROPERTIES"));
    vd::XPropList &props = rec->xprops();
    for (const Field &f : Fields()) {
        const QString key = QString::fromLatin1(f.key);
        if (key == QLatin1String("FILEVERSION"))
            props.add(vd::XProp::fromVariant(key, SingleAsDouble(VersionInfo.FileVersion), f.code));
        else if (f.kind == Kind::Text)
            props.add(vd::XProp::fromVariant(key, QString(), f.code));
        else
            props.add(vd::XProp::fromVariant(key, 0, f.code));
    }
    props.add(vd::XProp::real(QStringLiteral("RETAILCOSTPERCENT"), 0));
    for (int n = 1; n <= 6; ++n) {
        props.add(vd::XProp::real(ViewKey(ViewSizeStem, n), NoStoredView));
        props.add(vd::XProp::real(ViewKey(OriginXStem, n), 0));
        props.add(vd::XProp::real(ViewKey(OriginYStem, n), 0));
    }
    rec->update();
    doc.add(rec);
}

// The levels are read through the stored fields' table: 0, 1 or 2, and 0 or 1.
bool ProjectEditingAllowed() { return VersionInfo.EditLockLevel == 2; }
bool ProjectPrintingAllowed() { return VersionInfo.PrintLockLevel == 1; }

QString RefusedByAccessLevelMessage()
{
    const QString level = VersionInfo.EditLockLevel == 0 ? QStringLiteral("No Display, No Editing")
                                                         : QStringLiteral("Display, No Editing");
    return QStringLiteral("This project cannot be changed: its access level is '") + level
           + QStringLiteral("'.\r\n\r\nEditing is allowed again under Project, Access, Display/Editing Options.");
}

bool RefusedByAccessLevel()
{
    if (ProjectEditingAllowed())
        return false;
    ProjectServices.ShowMessage(RefusedByAccessLevelMessage(), 64 /* information */, QStringLiteral("Editing Not Allowed"));
    ProjectServices.ChangeRefused();
    return true;
}
