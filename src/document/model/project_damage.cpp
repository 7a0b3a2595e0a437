#include "document/model/project_damage.h"

#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/object_kind.h"
#include "document/model/page_info.h"
#include "document/model/project_check.h"
#include "document/model/project_info.h"
#include "document/model/project_inventory.h"
#include "document/model/project_reach.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/stored_fields.h"
#include "document/model/version_info.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_copy.h"
#include "platform/vd/vd_document.h"
#include "shell/core/log.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>

#include <cmath>
#include <limits>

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
    if (name.compare(QLatin1String("VERSIONINFOPROPERTIES"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Project settings");
    if (name.compare(QLatin1String("SYMBOLDBINFOPROPERTIES"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Project inventory");
    // The record of a snippet, graphic object or smart block file.
    if (name.compare(QLatin1String(StoredKey::ObjectFileRecord), Qt::CaseInsensitive) == 0)
        return QStringLiteral("File properties");
    if (name.compare(LinkedItemsRecordName(), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Linked items");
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

void JudgeProjectFile(vd::Document &doc, std::optional<long> itemCount, vd::ExtentJudge extents)
{
    CheckProjectRecords(doc);
    // The drawing's reach is the judged records': its pages and its scale ratio.
    NoteDrawingDamage(vd::repairDamage(doc, ProjectReach(doc), extents));
    CheckProjectObjectLabels(doc, itemCount);
    CheckTextBoxPlaces(doc);
}

void RemoveForeignRecords(vd::Document &doc, const QStringList &ownRecords)
{
    for (const vd::EntityPtr &e : doc.entitiesOnLayer(PropertiesLayerName()))
        if (!ownRecords.contains(e->label().trimmed(), Qt::CaseInsensitive))
            doc.erase(e);
}

void JudgeInsertedDrawing(vd::Document &doc, const QStringList &ownRecords)
{
    RemoveForeignRecords(doc, ownRecords);
    JudgeProjectFile(doc);
}

namespace {
QString RatioText(double a, double b) { return QString::number(a, 'g', 6) + QLatin1Char(':') + QString::number(b, 'g', 6); }

// The snippet's scale ratio is one the Scale Ratio window gives (1:N, N whole from 1 to
// MostScaleRatio). Another is repaired as the project's ratio is (1:-48 is 1:48), else the
// snippet is taken at the project's own ratio: its objects keep their size.
void JudgeSnippetScaleRatio(const vd::EntityPtr &record)
{
    const vd::XProp *p = record->xprops().find(SnippetScaleRatioKey());
    // Kept as a pair: a lone number there is none the program writes.
    const bool pair = p->code() == vd::XCode::Point;
    const ScaleRatioReading read = ReadScaleRatio(*p);
    if (pair && read.sound)
        return;
    const bool fits = pair && read.ratio;
    const double a = fits ? 1 : double(ProjectInfo.ScaleRatio[0]), b = fits ? double(*read.ratio) : double(ProjectInfo.ScaleRatio[1]);
    const QString was = pair ? read.was : QStringLiteral("\"%1\"").arg(p->toText());
    // Written as the pair the row keeps, whatever form the file held it in.
    WriteStoredField(record, StoredKey::ObjectFileRecord, StoredKey::ScaleRatio, QVariantList{a, b, 0.0});
    NoteProjectDamage(QStringLiteral("Snippet scale ratio"),
                      QStringLiteral("repaired: it is %1, not a ratio from 1:1 to 1:%2: now %3")
                          .arg(was)
                          .arg(MostScaleRatio)
                          .arg(fits ? RatioText(a, b) : QStringLiteral("the project's %1, its objects not rescaled").arg(RatioText(a, b))));
}
// Objects rescaled from the snippet's ratio to the project's must stay within the drawing's
// bounds (a snippet at 1:9999 of a large plan would not): else the snippet is taken at the
// project's ratio, said with the rest of what was repaired.
void KeepRescaleWithinBounds(vd::Document &snippet, const vd::EntityPtr &record)
{
    const vd::Pt3 v = record->xprops().find(SnippetScaleRatioKey())->toPoint();
    // Sound by now: 1:N.
    const double factor = ProjectInfo.ScaleRatioValue / (v[0] / v[1]);
    // Objects that do not grow stay within bounds: their extent is not needed.
    if (factor <= 1)
        return;
    vd::Box box;
    const QString recordName = SnippetRecordName(), properties = vd::nameKey(PropertiesLayerName());
    for (const vd::EntityPtr &e : snippet.entities())
        if (e->label() != recordName && vd::nameKey(e->layerName()) != properties)
            box.add(e->bbox()); // its objects, as the insertion takes them
    if (box.isEmpty() || (box.width() * factor <= vd::kMaxCoordinate && box.height() * factor <= vd::kMaxCoordinate))
        return;
    const double a = double(ProjectInfo.ScaleRatio[0]), b = double(ProjectInfo.ScaleRatio[1]);
    WriteStoredField(record, StoredKey::ObjectFileRecord, StoredKey::ScaleRatio, QVariantList{a, b, 0.0});
    NoteProjectDamage(QStringLiteral("Snippet scale ratio"),
                      QStringLiteral("repaired: at %1 its objects would reach beyond the drawing at the project's %2: now "
                                     "the project's, its objects not rescaled")
                          .arg(RatioText(v[0], v[1]), RatioText(a, b)));
}
} // namespace

void JudgeSnippetFile(vd::Document &snippet, std::optional<long> projectItems)
{
    RemoveForeignRecords(snippet, {SnippetRecordName(), LinkedItemsRecordName()});
    // First the ratio: the labels keep real lengths, which the check reckons at it.
    const vd::EntityPtr record = GetMainPropertyObjectProcedure(snippet, SnippetRecordName());
    if (record && record->xprops().find(SnippetScaleRatioKey()))
        JudgeSnippetScaleRatio(record);
    // Its objects link into the items it carries; a snippet without them into the project's.
    if (GetMainPropertyObjectProcedure(snippet, LinkedItemsRecordName()))
        projectItems = CarriedItemCount(snippet);
    JudgeProjectFile(snippet, projectItems ? *projectItems : long(std::numeric_limits<qint32>::max()));
    if (record && record->xprops().find(SnippetScaleRatioKey()))
        KeepRescaleWithinBounds(snippet, record);
}

void JudgeLandedObjects(vd::Document &into, std::vector<vd::EntityPtr> &objects, int firstNewBlock)
{
    JudgeLandedObjects(into, objects, firstNewBlock, ProjectReach(MainDrawing()));
}

namespace {
void JudgeLanded(vd::Document &into, std::vector<vd::EntityPtr> &objects, const QStringList &blocks,
                 const vd::DrawingReach &reach)
{
    const std::vector<vd::Damage> found = vd::repairObjects(into, objects, blocks, reach);
    if (found.empty())
        return;
    NoteDrawingDamage(found);
    std::erase_if(objects, [&into](const vd::EntityPtr &e) { return !e || e->document() != &into || !e->isInDocument(); });
}
} // namespace

void JudgeLandedObjects(vd::Document &into, std::vector<vd::EntityPtr> &objects, int firstNewBlock,
                        const vd::DrawingReach &reach)
{
    QStringList blocks;
    for (int i = std::max(firstNewBlock, vd::BlockTable::kBuiltInCount); i < into.blocks().count(); ++i)
        blocks << into.blocks().at(i)->name();
    JudgeLanded(into, objects, blocks, reach);
}

namespace {
// The file's objects that land, its records and the layers named left behind.
std::vector<vd::EntityPtr> LandingObjects(const vd::Document &file, const QStringList &leftOut)
{
    std::vector<vd::EntityPtr> objects;
    for (const vd::EntityPtr &e : file.entities())
        if (vd::nameKey(e->layerName()) != vd::nameKey(PropertiesLayerName()) && !leftOut.contains(e->layerName(), Qt::CaseInsensitive))
            objects.push_back(e);
    return objects;
}
} // namespace

void JudgeLandingInPlace(vd::Document &file, const vd::DrawingReach &site, const vd::Document *into)
{
    std::vector<vd::EntityPtr> objects = LandingObjects(file, {});
    // A block the project has stays the project's: the file's does not come in, and its
    // symbols land drawn by the project's.
    QStringList blocks, kept;
    for (int i = vd::BlockTable::kBuiltInCount; i < file.blocks().count(); ++i)
        (into && into->blocks().find(file.blocks().at(i)->name()) ? kept : blocks) << file.blocks().at(i)->name();
    for (const QString &name : kept)
        file.blocks().remove(name);
    for (const QString &name : kept)
        if (!file.blocks().find(name))
            vd::copyBlockTo(file, *into, name);
    if (!kept.isEmpty())
        for (const vd::EntityPtr &e : objects)
            if (const auto insert = vd::entityCast<vd::InsertEnt>(e); insert && kept.contains(insert->blockName(), Qt::CaseInsensitive))
                insert->update();
    JudgeLanded(file, objects, blocks, site);
}

void JudgeLandingAsSymbol(vd::Document &file, const QStringList &leftOut, const vd::DrawingReach &site, const QString &kind)
{
    // As a block's objects: held to the reach in a symbol's own units, their blocks with them.
    vd::DrawingReach inBlock = site;
    inBlock.size = site.unitScale > 0 ? std::min(vd::kMaxCoordinate, site.size / site.unitScale) : vd::kMaxCoordinate;
    inBlock.unitScale = 1;
    std::vector<vd::EntityPtr> objects = LandingObjects(file, leftOut);
    JudgeLandedObjects(file, objects, vd::BlockTable::kBuiltInCount, inBlock);
    // The symbol of them all, placed at scale 1.
    vd::Document landing;
    auto block = std::make_unique<vd::Block>(QStringLiteral("LANDING"));
    for (const vd::EntityPtr &e : objects)
        block->add(vd::copyEntityTo(landing, *e));
    landing.blocks().add(std::move(block));
    auto insert = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &landing));
    insert->setBlockName(QStringLiteral("LANDING"));
    landing.add(insert);
    insert->update();
    for (const vd::Damage &d : vd::repairObjects(landing, {insert}, {}, site))
        NoteProjectDamage(kind + QStringLiteral(" placed"), d.doneText());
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

void NoteDrawingDamage(const std::vector<vd::Damage> &found, const QString &file)
{
    const QString of = file.isEmpty() ? QString() : QStringLiteral(" of \"%1\"").arg(file);
    for (const vd::Damage &d : found)
        NoteProjectDamage((d.entity ? DamagedObjectText(d.entity, d.block) : Capitalized(d.table)) + of, d.doneText());
}

namespace {
constexpr long ExclamationIcon = 48;

struct DoorWords
{
    const char *title; // of the message
    const char *log;   // the log's headline: "Damaged snippet: <file> (<n> found)"
    const char *after; // what became of the file and of what it brought
    const char *lead = nullptr; // what was found, when it is no file's damage
};

DoorWords WordsOf(FileDoor door)
{
    switch (door) {
    case FileDoor::Project:
        return {"Damaged Project", "Damaged project",
                "The file itself is unchanged. The project is marked as changed: save it to keep it as it is now, or "
                "close it without saving to leave the file as it was."};
    case FileDoor::Template:
        return {"Damaged Template", "Damaged template",
                "The template itself is unchanged. The new project was made from it as repaired and is marked as changed."};
    case FileDoor::Snippet:
        return {"Damaged Snippet", "Damaged snippet",
                "The snippet file itself is unchanged. The rest of it was inserted as repaired."};
    case FileDoor::SmartBlock:
        return {"Damaged Smart Block", "Damaged smart block",
                "The smart block file itself is unchanged. The rest of it was inserted as repaired."};
    case FileDoor::GraphicObject:
        return {"Damaged Graphic Object", "Damaged graphic object",
                "The graphic object file itself is unchanged. The rest of it was inserted as repaired."};
    case FileDoor::HeaderBlock:
        return {"Damaged Header Block", "Damaged header block",
                "The header block file itself is unchanged. The reports show the rest of it as repaired."};
    case FileDoor::SymbolLibrary:
        return {"Damaged Symbol Library", "Damaged symbol library",
                "The library file itself is unchanged. Its symbols are used as repaired; rebuilding the library from "
                "sound symbol drawings mends it."};
    case FileDoor::WallSnapFile:
        return {"Damaged Object Wall Snap File", "Damaged object wall snap file",
                "The file now holds them as repaired, and symbols of those kinds turn and snap so; \"Set How An "
                "Object Snaps And Rotates When Near A Wall...\" shows them."};
    case FileDoor::Paste:
        return {"Paste", "Pasted objects repaired",
                "The clipboard itself is unchanged. The rest was pasted as it was copied.",
                "Some of what was pasted cannot be drawn, printed or priced in this project as it was copied: at this "
                "project's scale ratio and pages it would reach far beyond any plan. This was done:"};
    case FileDoor::InventoryFile:
        return {"Damaged Inventory File", "Damaged inventory file",
                "The inventory file itself is unchanged and keeps the numbers set aside as they are; they count as "
                "not entered. The item editor names each in its box: type them again there, or delete the items."};
    }
    return {"Damaged File", "Damaged file", "The file itself is unchanged."};
}
} // namespace

QString FileDamageTitle(FileDoor door) { return QString::fromLatin1(WordsOf(door).title); }

QString FileDamageMessage(FileDoor door, const QString &fileName, size_t shown)
{
    const DoorWords words = WordsOf(door);
    // Each line names what was found; the headline blames no cause of its own.
    QString text = words.lead ? QString::fromLatin1(words.lead)
                              : QStringLiteral("\"%1\" is damaged: it holds what the program cannot use as it is "
                                               "stored. This was done:")
                                    .arg(fileName);
    text += QStringLiteral("\n");
    for (size_t i = 0; i < Found.size() && i < shown; ++i)
        text += QStringLiteral("\n- ") + Found[i].Object + QStringLiteral(": ") + Found[i].Done;
    if (Found.size() > shown)
        text += QStringLiteral("\n- and %1 more (the activity log lists them all)").arg(Found.size() - shown);
    text += QStringLiteral("\n\n") + QString::fromLatin1(words.after);
    return text;
}

void LogFileDamage(FileDoor door, const QString &fileName)
{
    const QString headline = QString::fromLatin1(WordsOf(door).log);
    LogLine((fileName.isEmpty() ? headline : headline + QStringLiteral(": ") + fileName)
            + QStringLiteral(" (%1 found)").arg(Found.size()));
    for (const ProjectDamage &d : Found)
        LogLine(QStringLiteral("    - ") + d.Object + QStringLiteral(": ") + d.Done);
}

bool TellFileDamage(FileDoor door, const QString &fileName)
{
    if (Found.empty())
        return false;
    LogFileDamage(door, fileName);
    ProjectServices.ShowMessage(FileDamageMessage(door, fileName), ExclamationIcon, FileDamageTitle(door));
    return true;
}

bool TellFileDamageOnce(FileDoor door, const QString &path)
{
    if (Found.empty())
        return false;
    // By what was found, not the file's time: the program's own write of an item that keeps
    // the numbers set aside changes the file, not what is to be said of it.
    static QSet<QString> told;
    const QFileInfo file(path);
    QString key = file.absoluteFilePath();
    for (const ProjectDamage &d : Found)
        key += QLatin1Char('\n') + d.Object + QLatin1Char('|') + d.Done;
    if (told.contains(key))
        return false;
    told.insert(key);
    return TellFileDamage(door, file.fileName());
}

QString ProjectDamageMessage(const QString &fileName, size_t shown)
{
    return FileDamageMessage(FileDoor::Project, fileName, shown);
}

void LogProjectDamage(const QString &fileName) { LogFileDamage(FileDoor::Project, fileName); }

bool IsNewerFileFormat(const vd::Document &doc) { return IsNewerFileFormat(doc, QString::fromLatin1(StoredKey::VersionRecord)); }

bool IsNewerFileFormat(const vd::Document &doc, const QString &recordName)
{
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, recordName);
    const vd::XProp *version = rec ? rec->xprops().find(QString::fromLatin1(StoredKey::FileVersion)) : nullptr;
    if (!version)
        return false;
    // Every file but a project counts its format in whole numbers, so one threshold serves them.
    const bool project = recordName.compare(QLatin1String(StoredKey::VersionRecord), Qt::CaseInsensitive) == 0;
    const FieldValue v = ReadStoredField(version, StoredRow(project ? StoredKey::VersionRecord : StoredKey::ObjectFileRecord, StoredKey::FileVersion));
    if (!std::isfinite(v.read))
        return false;
    const float read = float(v.read); // beyond a float's range it is infinite: newer
    return project ? read > CurrentFileVersion : read >= NewerObjectFileVersion;
}

QString NewerFileFormatTitle() { return QStringLiteral("Newer File Format"); }

QString NewerFileFormatText()
{
    return QStringLiteral("The file being loaded was created with a newer version of the program and it cannot be loaded "
                          "with this older version of the program.");
}

ErrorInfo ProjectFileRefusal(const vd::Document &doc, bool &newer)
{
    newer = false;
    if (const QString missing = MissingVersionKeyText(doc); !missing.isEmpty())
        return ErrorInfo::failure(vd::DrawError::ObjectMissing, missing);
    newer = IsNewerFileFormat(doc);
    if (newer)
        return ErrorInfo::failure(-1, NewerFileFormatText());
    if (const QString missing = MissingProjectInventoryText(doc); !missing.isEmpty())
        return ErrorInfo::failure(vd::DrawError::ObjectMissing, missing);
    return ErrorInfo::success();
}

bool HoldsProjectRecords(const vd::Document &doc)
{
    for (const vd::EntityPtr &e : doc.entitiesOnLayer(PropertiesLayerName()))
        if (const StoredRecord *kind = StoredRecordOf(e->label()); kind && kind->projectOnly)
            return true;
    return false;
}
