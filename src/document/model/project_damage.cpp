#include "document/model/project_damage.h"

#include "document/model/category_layers.h"
#include "document/model/object_kind.h"
#include "document/model/page_info.h"
#include "document/model/project_check.h"
#include "document/model/project_reach.h"
#include "document/model/property_records.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_document.h"
#include "shell/core/log.h"

namespace {
std::vector<ProjectDamage> Found;

QString KindWords(vd::EntityKind kind)
{
    switch (kind) {
    case vd::EntityKind::Line: return QStringLiteral("Line");
    case vd::EntityKind::Polyline: return QStringLiteral("Outline");
    case vd::EntityKind::Rect: return QStringLiteral("Rectangle");
    case vd::EntityKind::Circle: return QStringLiteral("Circle");
    case vd::EntityKind::Arc: return QStringLiteral("Arc");
    case vd::EntityKind::Ellipse: return QStringLiteral("Ellipse");
    case vd::EntityKind::Text: return QStringLiteral("Text");
    case vd::EntityKind::Dimension: return QStringLiteral("Dimension");
    case vd::EntityKind::Image: return QStringLiteral("Picture");
    case vd::EntityKind::Insert: return QStringLiteral("Symbol");
    }
    return QStringLiteral("Object");
}

// The category a layer belongs to, as the project tree names it ("Floor Plans, Walls");
// "" for any other layer.
QString CategoryOfLayer(const QString &layer)
{
    const QString key = vd::nameKey(layer);
    for (long c = 1; c <= PageCategoryCount; ++c) {
        const QString category = GETDESCRIPTIONFORCATEGORYTYPE(c, 0);
        if (key == vd::nameKey(GetCategoryPaperLayerName(c)))
            return category + QStringLiteral(" pages");
        for (long s = 0; s <= (c == 1 ? 5 : 0); ++s) {
            if (key != vd::nameKey(GetCategoryLayerName(c, s)))
                continue;
            return s == 0 ? category : category + QStringLiteral(", ") + GETDESCRIPTIONFORCATEGORYTYPE(c, s);
        }
    }
    return QString();
}

// A property record as the user knows what it keeps.
QString RecordWords(const QString &name)
{
    for (long c = 1; c <= PageCategoryCount; ++c)
        if (vd::nameKey(name) == vd::nameKey(GetPageCategoryPropertiesName(c)))
            return QStringLiteral("Page setup of ") + GETDESCRIPTIONFORCATEGORYTYPE(c, 0);
    if (vd::nameKey(name) == QLatin1String("VERSIONINFOPROPERTIES"))
        return QStringLiteral("Project settings");
    if (vd::nameKey(name) == QLatin1String("SYMBOLDBINFOPROPERTIES"))
        return QStringLiteral("Project inventory");
    return QStringLiteral("Project data \"%1\"").arg(name);
}

QString Capitalized(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}
} // namespace

void ClearProjectDamage() { Found.clear(); }

void JudgeProjectFile(vd::Document &doc)
{
    CheckProjectRecords(doc);
    // The drawing's reach is the judged records': its pages and its scale ratio.
    NoteDrawingDamage(vd::repairDamage(doc, ProjectReach(doc)));
    CheckProjectObjectLabels(doc);
}

const std::vector<ProjectDamage> &ProjectDamageFound() { return Found; }

void NoteProjectDamage(const QString &object, const QString &done) { Found.push_back({object, done}); }

QString DamagedObjectText(const vd::EntityPtr &object, const QString &block)
{
    if (!object)
        return QString();
    const QString handle = QStringLiteral(" (handle %1)").arg(object->handle());
    if (block.isEmpty() && vd::nameKey(object->layerName()) == vd::nameKey(PropertiesLayerName()))
        return RecordWords(object->label().trimmed()) + handle;
    QString kind = GetObjectKindName(object).trimmed();
    if (kind.isEmpty())
        kind = KindWords(object->kind());
    if (!block.isEmpty())
        return kind + QStringLiteral(" in block \"%1\"").arg(block) + handle;
    const QString category = CategoryOfLayer(object->layerName());
    const QString where = category.isEmpty() ? QStringLiteral("on layer \"%1\"").arg(object->layerName())
                                             : QStringLiteral("on ") + category;
    return kind + QLatin1Char(' ') + where + handle;
}

void NoteDrawingDamage(const std::vector<vd::Damage> &found)
{
    for (const vd::Damage &d : found)
        NoteProjectDamage(d.entity ? DamagedObjectText(d.entity, d.block) : Capitalized(d.table), d.doneText());
}

QString ProjectDamageMessage(const QString &fileName, size_t shown)
{
    QString text = QStringLiteral("\"%1\" is damaged: some of what it holds cannot be drawn, printed or priced as it "
                                  "is stored (numbers that are not numbers, infinite, far beyond any plan or outside "
                                  "what they can be). This was done:")
                       .arg(fileName);
    text += QStringLiteral("\n");
    for (size_t i = 0; i < Found.size() && i < shown; ++i)
        text += QStringLiteral("\n- ") + Found[i].Object + QStringLiteral(": ") + Found[i].Done;
    if (Found.size() > shown)
        text += QStringLiteral("\n- and %1 more (the activity log lists them all)").arg(Found.size() - shown);
    text += QStringLiteral("\n\nThe file itself is unchanged. The project is marked as changed: save it to keep it as it "
                           "is now, or close it without saving to leave the file as it was.");
    return text;
}

void LogProjectDamage(const QString &fileName)
{
    LogLine(QStringLiteral("Damaged project: %1 (%2 found)").arg(fileName).arg(Found.size()));
    for (const ProjectDamage &d : Found)
        LogLine(QStringLiteral("    - ") + d.Object + QStringLiteral(": ") + d.Done);
}
