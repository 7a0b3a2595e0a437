/*
 * Saves the project or a new-project template to a .vdf file, and leaves memory unchanged when the
 * save fails. SaveFileProcedure settles the folder and name, through the dialog hook when needed.
 * It renews the project identity when the target is another file, stores the ruler settings and
 * calls SaveVDFile. SaveVDFile takes a RecordSnapshot, writes the records into the main drawing
 * (purging the inventory), builds bytes from a cleaned copy with ProjectFileBytes and passes them
 * to WriteProjectFile. Any failure in between calls Restore; on success the caller clears the undo
 * history and updates the recent list, caption and modified flag.
 */
#include "document/model/project_save.h"
#include "platform/save_file.h"

#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "document/model/project_files.h"
#include "document/model/project_identity.h"
#include "document/model/project_info.h"
#include "document/model/project_inventory.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/version_info.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/save_failure.h"
#include "shell/core/options.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <new>
#include <utility>

ProjectSaveServices SaveServices;

namespace {
const QString InventoryRecordName = QStringLiteral("SYMBOLDBINFOPROPERTIES");
// Message box flags and answers (the shell's message box).
constexpr long YesNoQuestion = 4 | 32;
constexpr long WarningIcon = 48;
// ShowMessage's answer is only compared with this value. The headless ShowMessage returns 1, so
// without a window layer the older-version question counts as No and the save is called off.
constexpr long AnswerYes = 6;

void Log(const QString &text) { WriteLog(StandardLog(), text, QString(), false, 0); }
// Log and Stamped differ only in the last argument they pass to WriteLog; Stamped marks where the
// save procedure starts and ends.
void Stamped(const QString &text) { WriteLog(StandardLog(), text, QString(), false, 1); }

QString Dashes() { return QString(42, QLatin1Char('-')); }

// Appends ".vdf" when the trimmed name is not blank and lacks the extension in any case: "Kitchen"
// becomes "Kitchen.vdf" and "Plan.VDF" stays. A blank name stays blank, so the dialog still opens
// for it.
QString WithVdfExtension(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty() && !trimmed.toUpper().endsWith(QStringLiteral(".VDF")))
        return name + QStringLiteral(".vdf");
    return name;
}

bool IsRulerBlockName(const QString &name)
{
    const QString n = name.trimmed().toUpper();
    return n == QStringLiteral("RULER_0") || n == QStringLiteral("RULER_1") || n == QStringLiteral("RULERGRID_0")
        || n == QStringLiteral("RULERGRID_1");
}

// The property records as they were before the save wrote into them, and the project
// inventory, so that a failed save leaves the drawing and the project as they were.
class RecordSnapshot
{
public:
    // Taken before anything is written: the modified flag, whether the properties layer existed,
    // each record on that layer with a copy of its properties, and the inventory keys.
    explicit RecordSnapshot(vd::Document &doc) : m_doc(doc), m_modified(doc.modified())
    {
        m_layerExisted = doc.layers().find(PropertiesLayerName()) != nullptr;
        for (const vd::EntityPtr &e : doc.entitiesOnLayer(PropertiesLayerName()))
            m_records.push_back({e, e->xprops()});
        m_inventory = SymbolDBInfoKeys;
    }

    // What the save's purge of the project inventory changed outside the records.
    void KeepPurge(ProjectInventoryPutBack putBack) { m_purge = std::move(putBack); }

    // Undoes the save in this order: the purge's renumbering, the records the save added, the
    // records it took out, the properties it changed and the layer it made, then the inventory
    // keys and the modified flag.
    void Restore()
    {
        // The links as numbered before, which the undo history's steps hold.
        if (m_purge)
            m_purge();
        // Collected first and erased afterwards, so the layer's list is not changed while it is
        // walked; a record that InventoryRecord made during the save is among these.
        std::vector<vd::EntityPtr> added;
        for (const vd::EntityPtr &e : m_doc.entitiesOnLayer(PropertiesLayerName())) {
            const bool known = std::any_of(m_records.begin(), m_records.end(), [&](const Kept &k) { return k.entity == e; });
            if (!known)
                added.push_back(e);
        }
        for (const vd::EntityPtr &e : added)
            m_doc.erase(e);
        for (Kept &k : m_records) {
            // A kept record that the save took out of the drawing goes back in; its properties are
            // then assigned only where they differ.
            if (m_doc.indexOf(k.entity.get()) < 0)
                m_doc.add(k.entity);
            if (!(k.entity->xprops() == k.props))
                k.entity->xprops() = k.props;
        }
        // The layer is removed only when the save created it (InventoryRecord does so when it is
        // missing) and nothing is left on it.
        if (!m_layerExisted && m_doc.layers().find(PropertiesLayerName()) && m_doc.entitiesOnLayer(PropertiesLayerName()).empty())
            m_doc.layers().remove(PropertiesLayerName());
        SymbolDBInfoKeys = m_inventory;
        m_doc.setModified(m_modified);
    }

private:
    struct Kept
    {
        vd::EntityPtr entity;
        vd::XPropList props;
    };
    vd::Document &m_doc;
    bool m_modified;
    bool m_layerExisted = false;
    std::vector<Kept> m_records;
    std::vector<vd::XProp> m_inventory;
    // Empty when the purge changed nothing, so Restore skips it; the headless purge hook returns
    // an empty one.
    ProjectInventoryPutBack m_purge;
};

// "SYMBOLDBINFOPROPERTIES", made when a damaged or hand-made file lacks it, so the project
// inventory is never lost for want of its record.
vd::EntityPtr InventoryRecord(vd::Document &doc)
{
    if (vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, InventoryRecordName))
        return rec;
    Log(QStringLiteral("    - Creating the missing record ") + InventoryRecordName);
    if (!doc.layers().find(PropertiesLayerName()))
        doc.layers().add(PropertiesLayerName())->setFrozen(true);
    // The record is a rectangle labelled with the record's name on the properties layer, and that
    // layer is created frozen when it is new.
    vd::EntityPtr rec = vd::createEntity(vd::EntityKind::Rect, &doc);
    rec->setLayerName(PropertiesLayerName());
    rec->setLabel(InventoryRecordName);
    doc.add(rec);
    return rec;
}

// Writes the project's records into the drawing, the version record saying 1.2.
void WriteProjectRecords(vd::Document &doc, RecordSnapshot &before)
{
    // The purge renumbers the project's own inventory list in the version record, so it
    // runs before that record is written.
    vd::EntityPtr inventory = InventoryRecord(doc);
    // Cleared before the purge and the other writes, so the record ends up holding only what
    // SaveSymbolDBInfoArray writes at the end.
    inventory->xprops().clear();
    // The purge's put-back goes to the snapshot, so a save that fails afterwards restores the link
    // numbers that the undo history holds.
    before.KeepPurge(PurgeUnusedProjectInventory());
    WriteProjectInfoProperties(ProjectInfo);
    // Only a copy is raised to CurrentFileVersion. The global VersionInfo is raised only after the
    // file is written, so a failed save asks the older-version question again next time.
    VersionInfoRecord version = VersionInfo;
    version.FileVersion = CurrentFileVersion;
    WriteVersionInfoProperties(version, ProjectZoom);
    for (long n = 1; n <= PageCategoryCount; ++n)
        WritePageInfoProperties(GetPageCategoryPropertiesName(n), PageInfos[size_t(n)]);
    SaveSymbolDBInfoArray();
}

void EmptyInventoryRecord(vd::Document &doc)
{
    if (vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, InventoryRecordName))
        rec->xprops().clear();
}

// The error's text, then the folder and the system's reason, so the user knows where to look.
ErrorInfo FileFailure(const vd::FileResult &r, const QString &folder)
{
    Log(QStringLiteral("    - Save failed (%1) in \"%2\": %3").arg(r.code).arg(folder, r.detail));
    return ErrorInfo::failure(-1, SaveFailureText(r.code, folder, r.detail));
}
} // namespace

ProjectSaveServices::ProjectSaveServices()
{
    ChooseSaveFile = [](bool, QString &, QString &) { return false; };
    StoreRulerSettings = UnwiredDefault([] { UnwiredHook(QStringLiteral("StoreRulerPositions, SaveRulerUrlString (0 and 1)")); });
    WriteBytes = [](QIODevice &file, const QByteArray &bytes) { return file.write(bytes); };
}

void ResetProjectSaveServices() { SaveServices = ProjectSaveServices(); }

long GetEntityDrawOrderIndex(const vd::EntityPtr &entity)
{
    return entity ? long(MainDrawing().indexOf(entity.get())) : -1;
}

int PurgeDocumentTables(vd::Document &drawing)
{
    int removed = 0;
    // The purge counts of the tables are added up, in a fixed order: text styles first and
    // pictures last.
    for (const char *table : {"TEXTSTYLES", "DIMSTYLES", "BLOCKS", "IMAGES"})
        removed += drawing.purge(QString::fromLatin1(table));
    return removed;
}

int RemoveRulersFromDrawing(vd::Document &drawing)
{
    // Inserts are collected during forEach and erased afterwards, and the ruler blocks are then
    // removed by name; only the inserts are counted in the result.
    std::vector<vd::EntityPtr> rulers;
    drawing.forEach([&](const vd::EntityPtr &e) {
        if (const auto insert = vd::entityCast<vd::InsertEnt>(e); insert && IsRulerBlockName(insert->blockName()))
            rulers.push_back(e);
    });
    for (const vd::EntityPtr &e : rulers)
        drawing.erase(e);
    QStringList blocks;
    for (const auto &b : drawing.blocks())
        if (IsRulerBlockName(b->name()))
            blocks << b->name();
    for (const QString &name : blocks)
        drawing.blocks().remove(name);
    return int(rulers.size());
}

QByteArray ProjectFileBytes(const vd::Document &drawing)
{
    vd::Document copy;
    // Taken as it is: the next open judges what it holds.
    const vd::FileResult r = vd::readDrawing(copy, vd::writeDrawing(drawing), vd::ReadDamage::Keep);
    if (!r.ok())
        throw vd::DrawError(vd::DrawError::ObjectMissing,
                            QStringLiteral("The drawing could not be copied for saving: ") + r.detail);
    copy.beginBulk();
    // The selection's look is not part of the project (hidden objects, 2, are): a selected
    // text box keeps its boundary hidden.
    copy.forEach([](const vd::EntityPtr &e) {
        if (e->highLight() == 1)
            e->setHighLight(RestingHighLight(*e));
    });
    // Nor are the sharp corners of the curved wires it holds open for editing: they are
    // stored rounded, as at rest.
    if (const vd::SelectionSet *selected = drawing.sets().find(QStringLiteral("0"))) {
        for (const vd::EntityPtr &e : selected->items())
            RoundHeldOpenWireCopy(drawing, *e, copy.findByHandle(e->handle()));
    }
    RemoveRulersFromDrawing(copy);
    // Runs after the rulers are removed, so anything that only the rulers used counts as unused
    // and is dropped as well.
    PurgeDocumentTables(copy);
    copy.endBulk();
    return vd::writeDrawing(copy);
}

vd::FileResult WriteProjectFile(const QString &path, const QByteArray &bytes)
{
    const QFileInfo fi(path);
    if (path.trimmed().isEmpty())
        return {vd::FileError::BadPath, QStringLiteral("No file name was given.")};
    if (fi.isDir())
        return {vd::FileError::AccessDenied, QStringLiteral("\"%1\" is a folder.").arg(fi.fileName())};
    QSaveFile file(path);
    // errno is reset so that WriteFailureText sees only what this open set.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        // The system's own reason: a folder that is missing or is a file, no permission, a
        // file system that takes no new files.
        const QString why = WriteFailureText(file, errno);
        // A missing parent folder is reported as a bad path. Otherwise, QFileDevice's error tells
        // a permission failure apart from any other failure to open.
        if (!fi.absoluteDir().exists())
            return {vd::FileError::BadPath, why};
        return {file.error() == QFileDevice::PermissionsError ? vd::FileError::AccessDenied : vd::FileError::CannotCreate,
                why};
    }
    errno = 0;
    const qint64 written = SaveServices.WriteBytes(file, bytes);
    const int err = errno;
    // The text a full disk would give; comparing the actual reason with it tells a disk-full
    // failure from any other.
    const QString full = WriteFailureText(file, ENOSPC);
    if (written != bytes.size()) {
        const QString why = WriteFailureText(file, err);
        file.cancelWriting();
        return {why == full ? vd::FileError::DiskFull : vd::FileError::CannotCreate, why};
    }
    QString why;
    if (!CommitSaveFile(file, &why))
        return {why == full ? vd::FileError::DiskFull : vd::FileError::AccessDenied, why};
    return {};
}

ErrorInfo SaveVDFile(const QString &folder, const QString &fileName)
{
    if (VersionInfo.FileVersion < CurrentFileVersion) {
        const long answer = ProjectServices.ShowMessage(
            QStringLiteral("This file was originally saved using an older version of the Quorvel program.") + NewLine2
                + QStringLiteral("If you save this file now you may not be able to load this file with an older version of the "
                                 "program.")
                + NewLine2 + QStringLiteral("Do you wish to continue?"),
            YesNoQuestion, QStringLiteral("Overwrite Older Project"));
        // Any answer but Yes returns -1 with no text, which SaveFileProcedure treats as a save the
        // user called off.
        if (answer != AnswerYes)
            return ErrorInfo::failure(-1, QString());
    }
    const QString path = AppendToPath(folder, WithVdfExtension(fileName));
    vd::Document &doc = MainDrawing();
    RecordSnapshot before(doc);
    try {
        WriteProjectRecords(doc, before);
        const QByteArray bytes = ProjectFileBytes(doc);
        const vd::FileResult written = WriteProjectFile(path, bytes);
        if (!written.ok()) {
            before.Restore();
            return FileFailure(written, folder);
        }
    } catch (const vd::DrawError &e) {
        // A DrawError passes on its own number and text. Running out of memory becomes a file
        // failure naming the folder, and any other std::exception becomes a path/file access
        // error.
        before.Restore();
        return ErrorInfo::failure(e.number(), e.description());
    } catch (const std::bad_alloc &) {
        before.Restore();
        return FileFailure({vd::FileError::Memory, QStringLiteral("The program ran out of memory.")}, folder);
    } catch (const std::exception &e) {
        before.Restore();
        return ErrorInfo::failure(PlatformError::PathFileAccessError, QString::fromLocal8Bit(e.what()));
    }
    // While the project is open its inventory lives in memory only.
    EmptyInventoryRecord(doc);
    // Raised only now, so the next save of this project no longer asks the older-version question.
    VersionInfo.FileVersion = CurrentFileVersion;
    return ErrorInfo::success();
}

ErrorInfo SaveFileProcedure(bool isTemplate, QString &folder, QString &fileName, bool showErrors, bool forceDialog)
{
    Log(QString());
    Log(Dashes());
    Stamped(QStringLiteral("Save File Procedure"));
    Log(QStringLiteral("File Name: ") + fileName);
    Log(QStringLiteral("File Path: ") + folder);

    vd::Document &doc = MainDrawing();
    // Written back at the end on every path: a successful project save sets it false, and
    // otherwise it returns to the value read here.
    bool modified = doc.modified();
    QString saveFolder = folder;
    QString saveName = WithVdfExtension(fileName);
    const auto finish = [&] {
        Stamped(QStringLiteral("Exit save file procedure complete"));
        Log(Dashes());
    };

    if (saveName.trimmed().isEmpty() || forceDialog) {
        if (saveFolder.trimmed().isEmpty())
            saveFolder = isTemplate ? TemplatesPath : CurrentProjectFolder;
        // A dialog that returns an empty folder or name counts as cancelled: -1 with no text.
        if (!SaveServices.ChooseSaveFile(isTemplate, saveFolder, saveName) || saveFolder.trimmed().isEmpty()
            || saveName.trimmed().isEmpty()) {
            finish();
            return ErrorInfo::failure(-1, QString());
        }
    }

    // Saved into another file, the project is another one from now on (project_identity.h).
    const bool anotherFile = !isTemplate && !fileName.trimmed().isEmpty()
                             && QDir::cleanPath(AppendToPath(folder, WithVdfExtension(fileName)))
                                        .compare(QDir::cleanPath(AppendToPath(saveFolder, saveName)), Qt::CaseInsensitive)
                                    != 0;
    // Paths are compared after cleanPath and without case, so "C:/Jobs/a.vdf" and "c:/jobs/A.VDF"
    // are the same file and keep the identity. A first save, with no name yet, never counts as
    // another file.
    const QString identity = anotherFile ? RenewProjectIdentity() : QString();
    // The catches below keep an exception from leaving the main window disabled.
    ProjectServices.EnableMainWindow(false);
    ErrorInfo result;
    try {
        // Inside the same try, so a failure while storing the ruler settings is reported like a
        // failed save.
        SaveServices.StoreRulerSettings();
        result = SaveVDFile(saveFolder, saveName);
    } catch (const std::exception &e) {
        result = ErrorInfo::failure(PlatformError::PathFileAccessError, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        result = ErrorInfo::failure(PlatformError::PathFileAccessError, QStringLiteral("Unknown error"));
    }

    // -1 with an empty description marks a save the user called off; it is neither logged nor
    // shown.
    const bool calledOff = result.Number == -1 && result.Description.isEmpty();
    if (anotherFile && !result.ok())
        GiveBackProjectIdentity(identity);
    if (!result.ok() && !calledOff) {
        Log(QStringLiteral("Save Error"));
        Log(QStringLiteral("  - Value: ") + QString::number(result.Number));
        Log(QStringLiteral("  - Description: ") + result.Description);
        if (showErrors)
            ProjectServices.ShowMessage(QStringLiteral("The following error occurred while trying to save the file: ")
                                            + saveName + NewLine2 + result.Description + NewLine,
                                        WarningIcon, QStringLiteral("Error Saving File"));
    } else if (result.ok()) {
        // Every save ends the undo history.
        ClearUndo();
        // The name as saved, with its extension added and spaces trimmed, is what the caller, the
        // recent list and the caption get.
        const QString savedName = WithVdfExtension(saveName).trimmed();
        if (!isTemplate) {
            folder = saveFolder;
            fileName = savedName;
            ProjectServices.AddToMRU(false, saveFolder, savedName);
            ProjectServices.SetMainCaption(savedName);
            modified = false;
        } else if (savedName.compare(QString::fromLatin1(DefaultNewProjectFileName), Qt::CaseInsensitive) != 0) {
            ProjectServices.AddToMRU(true, saveFolder, savedName);
        }
    }

    ProjectServices.EnableMainWindow(true);
    doc.setModified(modified);
    finish();
    return result;
}
