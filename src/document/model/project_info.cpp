#include "document/model/project_info.h"

#include "document/model/main_drawing.h"
#include "document/model/property_records.h"
#include "document/model/stored_fields.h"
#include "shell/core/numbers.h"

#include <cmath>

ProjectInfoRecord ProjectInfo;

namespace {
const QString RecordName = QStringLiteral("PROJECTINFOPROPERTIES");
const QString LogoName = QStringLiteral("VERSIONINFOIMAGE");

vd::EntityPtr Record() { return GetMainPropertyObjectProcedure(MainDrawing(), RecordName); }

struct Keys
{
    const char *name;
    bool pair;
    long *(*field)(ProjectInfoRecord &);
};

const Keys KeyTable[] = {
    {"MEASUREMENTSCALE", false, [](ProjectInfoRecord &r) { return &r.MeasurementScale; }},
    {"DISPLAYFORMAT", true, [](ProjectInfoRecord &r) { return r.DisplayFormat; }},
    {"DISPLAYFORMATFRACTION", false, [](ProjectInfoRecord &r) { return &r.DisplayFormatFraction; }},
    {"DISPLAYFORMATACCURACY", true, [](ProjectInfoRecord &r) { return r.DisplayFormatAccuracy; }},
    {"SYMBOLLISTNOFORMAT", true, [](ProjectInfoRecord &r) { return r.SymbolListNoFormat; }},
    {"SYMBOLLISTSMALLFORMAT", true, [](ProjectInfoRecord &r) { return r.SymbolListSmallFormat; }},
    {"SYMBOLLISTLARGEFORMAT", true, [](ProjectInfoRecord &r) { return r.SymbolListLargeFormat; }},
    {"SYMBOLLISTFORMATFRACTION", false, [](ProjectInfoRecord &r) { return &r.SymbolListFormatFraction; }},
    {"SCALERATIO", true, [](ProjectInfoRecord &r) { return r.ScaleRatio; }},
};

double RatioValue(const long ratio[2]) { return ratio[0] == 0 || ratio[1] == 0 ? 0.0 : double(ratio[0]) / double(ratio[1]); }

vd::EntityPtr Logo() { return GetMainPropertyObjectProcedure(MainDrawing(), LogoName); }
} // namespace

void ReadProjectInfoProperties(ProjectInfoRecord &record)
{
    record = ProjectInfoRecord();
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
        if (!p || (k.pair && p->code() != vd::XCode::Point))
            continue;
        const FieldValue v = ReadStoredField(p, *StoredFieldOf("PROJECTINFOPROPERTIES", k.name));
        long *f = k.field(record);
        f[0] = whole(v.number);
        if (k.pair)
            f[1] = whole(v.second);
        if (qstrcmp(k.name, "SCALERATIO") == 0)
            record.ScaleRatioValue = RatioValue(record.ScaleRatio);
    }
}

void WriteProjectInfoProperties(const ProjectInfoRecord &record)
{
    const vd::EntityPtr rec = Record();
    if (!rec)
        return;
    ProjectInfoRecord copy = record;
    for (const Keys &k : KeyTable) {
        const QString key = QString::fromLatin1(k.name);
        if (!rec->xprops().find(key))
            continue;
        const long *f = k.field(copy);
        try {
            if (k.pair)
                rec->xprops().setValue(key, QVariantList{double(f[0]), double(f[1]), 0.0});
            else
                rec->xprops().setValue(key, qint64(f[0]));
        } catch (const vd::DrawError &) {
            // A key of another type cannot take the value: that key alone is skipped.
        }
    }
}

bool IsSoundScaleRatio(double a, double b) { return a == 1 && b >= 1 && b <= MostScaleRatio && b == std::floor(b); }

double StoredScaleFactor(const vd::Document &doc)
{
    // A project keeps it in its measurement settings, a snippet in its file's record.
    vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, RecordName);
    if (!rec)
        rec = GetMainPropertyObjectProcedure(doc, QStringLiteral("MAINPROPERTIES"));
    const vd::XProp *p = rec ? rec->xprops().find(QStringLiteral("SCALERATIO")) : nullptr;
    if (!p || p->code() != vd::XCode::Point)
        return 1;
    const vd::Pt3 v = p->toPoint();
    return IsSoundScaleRatio(v[0], v[1]) ? v[0] / v[1] : 1;
}

bool RepairProjectScaleRatio(ProjectInfoRecord &record)
{
    if (record.ScaleRatio[0] != 0 && record.ScaleRatio[1] != 0)
        return false;
    record.ScaleRatio[0] = record.ScaleRatio[1] = 1;
    record.ScaleRatioValue = 1;
    const vd::EntityPtr rec = Record();
    if (rec && rec->xprops().find(QStringLiteral("SCALERATIO"))) {
        try {
            rec->xprops().setValue(QStringLiteral("SCALERATIO"), QVariantList{1.0, 1.0, 0.0});
        } catch (const vd::DrawError &) {
            rec->xprops().replaceAt(rec->xprops().indexOf(QStringLiteral("SCALERATIO")),
                                    vd::XProp::point(QStringLiteral("SCALERATIO"), {1, 1, 0}));
        }
    }
    return true;
}

void SyncProjectMeasurement()
{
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
    try {
        if (logo) {
            if (path.isEmpty()) {
                doc.erase(logo);
            } else {
                auto image = vd::entityCast<vd::ImageEnt>(logo);
                if (!image)
                    throw vd::DrawError(vd::DrawError::TypeMismatch, QStringLiteral("The owner logo record is not an image."));
                image->setImageFileName(path);
            }
        } else if (!path.isEmpty()) {
            logo = vd::createEntity(vd::EntityKind::Image, &doc);
            logo->setLayerName(PropertiesLayerName());
            logo->setLabel(LogoName);
            vd::entityCast<vd::ImageEnt>(logo)->setImageFileName(path);
            doc.add(logo);
        }
    } catch (const vd::DrawError &e) {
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
    if (auto image = vd::entityCast<vd::ImageEnt>(logo))
        image->setImageFileName(imageName);
}

long GetVersionInfoImageFile(QString &path)
{
    path.clear();
    const vd::EntityPtr logo = Logo();
    if (!logo)
        return 0;
    auto image = vd::entityCast<vd::ImageEnt>(logo);
    if (!image)
        return -1;
    path = image->imageFileName();
    return 0;
}
