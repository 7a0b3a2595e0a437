/*
 * Keeps the project's measurement settings in ProjectInfo and moves them between it and the main
 * drawing's project record through one table of keys. It also judges and repairs scale ratios and
 * manages the owner logo image. Reading zeroes every keyed field, then fills the fields whose key
 * is present, so a missing key reads as 0; writing touches only keys the record already has.
 * ReadScaleRatio, StoredScaleFactor and RepairProjectScaleRatio all build on IsSoundScaleRatio.
 * The logo is an image entity labelled VERSIONINFOIMAGE on the properties layer, found by that
 * label on every call.
 */
#include "document/model/project_info.h"

#include "document/model/main_drawing.h"
#include "document/model/property_records.h"
#include "document/model/stored_fields.h"
#include "platform/vd/vd_damage.h"
#include "shell/core/numbers.h"

#include <cmath>

ProjectInfoRecord ProjectInfo;

namespace {
const QString RecordName = QString::fromLatin1(StoredKey::ProjectRecord);
const QString LogoName = QStringLiteral("VERSIONINFOIMAGE");

vd::EntityPtr Record() { return GetMainPropertyObjectProcedure(MainDrawing(), RecordName); }

// One stored key: its name, whether it holds a pair (stored as a point), and a function that gives
// the address of the first long of its field in a record, so that one loop serves both single and
// paired fields.
struct Keys
{
    const char *name;
    bool pair;
    long *(*field)(ProjectInfoRecord &);
};

// Covers every field of ProjectInfoRecord except ScaleRatioValue, which is derived from ScaleRatio
// after reading.
const Keys KeyTable[] = {
    {StoredKey::MeasurementScale, false, [](ProjectInfoRecord &r) { return &r.MeasurementScale; }},
    {StoredKey::DisplayFormat, true, [](ProjectInfoRecord &r) { return r.DisplayFormat; }},
    {StoredKey::DisplayFormatFraction, false, [](ProjectInfoRecord &r) { return &r.DisplayFormatFraction; }},
    {StoredKey::DisplayFormatAccuracy, true, [](ProjectInfoRecord &r) { return r.DisplayFormatAccuracy; }},
    {StoredKey::SymbolListNoFormat, true, [](ProjectInfoRecord &r) { return r.SymbolListNoFormat; }},
    {StoredKey::SymbolListSmallFormat, true, [](ProjectInfoRecord &r) { return r.SymbolListSmallFormat; }},
    {StoredKey::SymbolListLargeFormat, true, [](ProjectInfoRecord &r) { return r.SymbolListLargeFormat; }},
    {StoredKey::SymbolListFormatFraction, false, [](ProjectInfoRecord &r) { return &r.SymbolListFormatFraction; }},
    {StoredKey::ScaleRatio, true, [](ProjectInfoRecord &r) { return r.ScaleRatio; }},
};

// Example: {1, 48} gives about 0.0208, while any zero part gives 0 instead of dividing by zero.
double RatioValue(const long ratio[2]) { return ratio[0] == 0 || ratio[1] == 0 ? 0.0 : double(ratio[0]) / double(ratio[1]); }

vd::EntityPtr Logo() { return GetMainPropertyObjectProcedure(MainDrawing(), LogoName); }
} // namespace

void ReadProjectInfoProperties(ProjectInfoRecord &record)
{
    record = ProjectInfoRecord();
    // Defaults such as DisplayFormatAccuracy {128, 3} are overwritten with 0, so a drawing with no
    // project record, or a missing key, reads as zeros and not as the defaults.
    for (const Keys &k : KeyTable) {
        long *f = k.field(record);
        f[0] = 0;
        if (k.pair)
            f[1] = 0;
    }
    record.ScaleRatioValue = 0;
    const vd::EntityPtr rec = Record();
    if (!rec)
        return;
    // A long keeps 32 bits: a number beyond (only a ratio the open's check has not judged)
    // leaves its field at 0, as a key that is missing.
    const auto whole = [](double v) { return std::isfinite(v) && std::abs(v) <= 2147483647.0 ? long(std::llround(v)) : 0L; };
    for (const Keys &k : KeyTable) {
        const vd::XProp *p = rec->xprops().find(QString::fromLatin1(k.name));
        // A pair stored as anything but a point is skipped and stays 0.
        if (!p || (k.pair && p->code() != vd::XCode::Point))
            continue;
        const StoredField &row = StoredRow(StoredKey::ProjectRecord, k.name);
        const FieldValue v = ReadStoredField(p, row);
        // A value judged with others (the scale ratio) is read as stored: the open's check
        // repaired it, and a reader of a file unjudged takes what it holds.
        const vd::Pt3 stored = row.together ? p->toPoint() : vd::Pt3{v.number, v.second, 0};
        long *f = k.field(record);
        // The value is rounded to the nearest whole number: a stored point (1, 48, 0) gives
        // ScaleRatio {1, 48}, and 47.6 would give 48.
        f[0] = whole(stored[0]);
        if (k.pair)
            f[1] = whole(stored[1]);
        // ScaleRatioValue is set only when the ScaleRatio key was read as a point; otherwise it
        // keeps the 0 set by the reset above.
        if (qstrcmp(k.name, StoredKey::ScaleRatio) == 0)
            record.ScaleRatioValue = RatioValue(record.ScaleRatio);
    }
}

void WriteProjectInfoProperties(const ProjectInfoRecord &record)
{
    const vd::EntityPtr rec = Record();
    if (!rec)
        return;
    // A copy is made because the table's field accessors take a non-const record.
    ProjectInfoRecord copy = record;
    for (const Keys &k : KeyTable) {
        if (!rec->xprops().find(QString::fromLatin1(k.name)))
            continue;
        const long *f = k.field(copy);
        // Pairs go out as a three-element list (a, b, 0) and single values as 64-bit integers.
        WriteStoredField(rec, StoredKey::ProjectRecord, k.name,
                         k.pair ? QVariant(QVariantList{double(f[0]), double(f[1]), 0.0}) : QVariant(qint64(f[0])));
    }
}

// Example: (1, 48) passes, while (2, 96), (1, 48.5) and (1, 10000) fail, because a must be exactly
// 1 and b whole.
bool IsSoundScaleRatio(double a, double b) { return a == 1 && b >= 1 && b <= MostScaleRatio && b == std::floor(b); }

ScaleRatioReading ReadScaleRatio(const vd::XProp &stored)
{
    ScaleRatioReading r;
    // Six significant digits, so 48 prints as 48 and 1/3 as 0.333333.
    const auto text = [](double v) { return QString::number(v, 'g', 6); };
    double a = 1, b = 0;
    if (stored.code() == vd::XCode::Point) {
        const vd::Pt3 v = stored.toPoint();
        a = v[0];
        b = v[1];
        r.was = text(a) + QLatin1Char(':') + text(b);
    } else if (stored.code() != vd::XCode::Text) {
        // The decimal a / b: 0 is a project without a ratio.
        const double d = stored.toDouble();
        // A decimal from 1/9999 up to 1 counts as sound, with a small tolerance at the low end,
        // without checking that 1/d is whole; a negative decimal, or one above 1, does not.
        if (d == 0 || (d <= 1 && d * double(MostScaleRatio) >= 1 - 1e-9)) {
            r.sound = true;
            return r;
        }
        // Example: -1/48 gives b = -48, was "1:-48" and ratio 48, while 4 gives b = 0.25, which
        // rounds to 0, so there is no ratio.
        b = d != 0 && std::isfinite(d) ? 1 / d : NAN;
        r.was = std::isfinite(d) ? QStringLiteral("1:") + text(b) : vd::numberFault(d).mid(3);
        if (std::isfinite(b) && IsSoundScaleRatio(1, std::nearbyint(std::fabs(b))))
            r.ratio = long(std::nearbyint(std::fabs(b)));
        return r;
    } else {
        // Text is never sound and gives no ratio, only the quoted text.
        r.was = QStringLiteral("\"%1\"").arg(stored.toText());
        return r;
    }
    if (IsSoundScaleRatio(a, b)) {
        r.sound = true;
        return r;
    }
    // The size the stored ratio gives lengths is kept where it can be: 1:-48 is 1:48.
    const double n = a != 0 && std::isfinite(a) && std::isfinite(b) ? std::nearbyint(std::fabs(b / a)) : 0;
    if (IsSoundScaleRatio(1, n))
        r.ratio = long(n);
    return r;
}

double StoredScaleFactor(const vd::Document &doc, bool *held)
{
    // A project keeps it in its measurement settings, a snippet in its file's record.
    vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, RecordName);
    // The project record is tried first, so a drawing that has both records uses the project's.
    if (!rec)
        rec = GetMainPropertyObjectProcedure(doc, QString::fromLatin1(StoredKey::ObjectFileRecord));
    const vd::XProp *p = rec ? rec->xprops().find(QString::fromLatin1(StoredKey::ScaleRatio)) : nullptr;
    // Anything but a sound point, including a missing record or key, gives factor 1 and held
    // false; (1, 48) gives 1/48.
    const vd::Pt3 v = p && p->code() == vd::XCode::Point ? p->toPoint() : vd::Pt3{1, 1, 0};
    const bool sound = p && p->code() == vd::XCode::Point && IsSoundScaleRatio(v[0], v[1]);
    if (held)
        *held = sound;
    return sound ? v[0] / v[1] : 1;
}

bool RepairProjectScaleRatio(ProjectInfoRecord &record)
{
    // Only a zero part triggers the repair; a nonzero but unsound ratio such as 1:-48 is left as
    // it is.
    if (record.ScaleRatio[0] != 0 && record.ScaleRatio[1] != 0)
        return false;
    record.ScaleRatio[0] = record.ScaleRatio[1] = 1;
    record.ScaleRatioValue = 1;
    const vd::EntityPtr rec = Record();
    // When the key is absent (the read left 0:0), only the in-memory record becomes 1:1.
    if (rec && rec->xprops().find(QString::fromLatin1(StoredKey::ScaleRatio)))
        WriteStoredField(rec, StoredKey::ProjectRecord, StoredKey::ScaleRatio, QVariantList{1.0, 1.0, 0.0});
    return true;
}

void SyncProjectMeasurement()
{
    // Only these fields are copied; the symbol list formats and ScaleRatioValue are not.
    ProjectMeasurement.MeasurementScale = ProjectInfo.MeasurementScale;
    ProjectMeasurement.DisplayFormat[0] = ProjectInfo.DisplayFormat[0];
    ProjectMeasurement.DisplayFormat[1] = ProjectInfo.DisplayFormat[1];
    ProjectMeasurement.DisplayFormatFraction = ProjectInfo.DisplayFormatFraction;
    ProjectMeasurement.DisplayFormatAccuracy[0] = ProjectInfo.DisplayFormatAccuracy[0];
    ProjectMeasurement.DisplayFormatAccuracy[1] = ProjectInfo.DisplayFormatAccuracy[1];
    ProjectMeasurement.ScaleRatio[0] = ProjectInfo.ScaleRatio[0];
    ProjectMeasurement.ScaleRatio[1] = ProjectInfo.ScaleRatio[1];
}

ErrorInfo SetVersionInfoImage(const QString &imagePath)
{
    const QString path = imagePath.trimmed();
    vd::Document &doc = MainDrawing();
    vd::EntityPtr logo = Logo();
    // The picture the user chose enters the drawing's image table here, and only here.
    if (!path.isEmpty() && !doc.images().addFromFile(path))
        return ErrorInfo::failure(-1, QStringLiteral("The picture could not be read."));
    // The picture was added before this point, so an unreadable picture returns with the logo as
    // it was.
    try {
        if (logo) {
            if (path.isEmpty()) {
                doc.erase(logo);
            } else {
                auto image = vd::entityCast<vd::ImageEnt>(logo);
                // An existing VERSIONINFOIMAGE entity of another kind raises TypeMismatch, which
                // the handler below takes.
                if (!image)
                    throw vd::DrawError(vd::DrawError::TypeMismatch, QStringLiteral("The owner logo record is not an image."));
                image->setImageFileName(path);
            }
        } else if (!path.isEmpty()) {
            // A new logo gets the label that Logo() looks up, so later calls find it.
            logo = vd::createEntity(vd::EntityKind::Image, &doc);
            logo->setLayerName(PropertiesLayerName());
            logo->setLabel(LogoName);
            vd::entityCast<vd::ImageEnt>(logo)->setImageFileName(path);
            doc.add(logo);
        }
    } catch (const vd::DrawError &e) {
        // Only DrawError is caught; on one, the logo, whether found or just created, has its file
        // name cleared and is erased.
        if (logo) {
            if (auto image = vd::entityCast<vd::ImageEnt>(logo))
                image->setImageFileName(QString());
            doc.erase(logo);
        }
        return ErrorInfo::failure(-1, e.description());
    }
    return ErrorInfo::success();
}

void RestoreVersionInfoImage(const QString &imageName)
{
    vd::Document &doc = MainDrawing();
    vd::EntityPtr logo = Logo();
    if (imageName.isEmpty()) {
        if (logo)
            doc.erase(logo);
        return;
    }
    if (!logo) {
        logo = vd::createEntity(vd::EntityKind::Image, &doc);
        logo->setLayerName(PropertiesLayerName());
        logo->setLabel(LogoName);
        doc.add(logo);
    }
    // Unlike SetVersionInfoImage, this adds nothing to the image table and reports no error; a
    // logo entity that is not an image is left without a name.
    if (auto image = vd::entityCast<vd::ImageEnt>(logo))
        image->setImageFileName(imageName);
}

long GetVersionInfoImageFile(QString &path)
{
    // Cleared first, so every return leaves path empty unless the logo is an image.
    path.clear();
    const vd::EntityPtr logo = Logo();
    if (!logo)
        return 0;
    auto image = vd::entityCast<vd::ImageEnt>(logo);
    // Returns -1 when the labelled entity is not an image.
    if (!image)
        return -1;
    path = image->imageFileName();
    return 0;
}
