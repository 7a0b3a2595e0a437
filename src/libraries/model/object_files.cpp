/*
 * Shared helpers for files that hold drawing objects. They build the record rectangle on the
 * properties layer, and they separate the objects from that record when a file is read. They also
 * write a selection set into a new scratch drawing, with callbacks that add the record, adjust
 * each copy and append more before the save.
 */
#include "libraries/model/object_files.h"

#include "document/model/editing_services.h"
#include "document/model/property_records.h"
#include "platform/vd/vd_copy.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/save_failure.h"

#include <QFileInfo>

#include <exception>

QString WithVdfExtension(const QString &name)
{
    // The check ignores case but the name keeps its own: "a.VDF" stays as it is, and "a" becomes
    // "a.vdf".
    return name.toUpper().endsWith(QStringLiteral(".VDF")) ? name : name + QStringLiteral(".vdf");
}

QString DrawingFileErrorText(const vd::Document &doc)
{
    QString text = GetVDFileErrorText(doc.lastFileError());
    // Falls back to the drawing's detail text when the error code has no text.
    if (text.isEmpty())
        text = doc.lastFileErrorDetail();
    return text;
}

bool IsObjectFileRecordPart(const vd::Entity &e, const QString &recordName)
{
    // The label test catches the record even when it sits on another layer; the layer test catches
    // anything else placed there.
    return e.label() == recordName || e.layerName().compare(PropertiesLayerName(), Qt::CaseInsensitive) == 0;
}

std::vector<vd::EntityPtr> ObjectFileObjects(const vd::Document &file, const QString &recordName)
{
    std::vector<vd::EntityPtr> objects;
    for (int i = 0; i < file.count(); ++i) {
        vd::EntityPtr e = file.entityAt(i);
        if (!IsObjectFileRecordPart(*e, recordName))
            objects.push_back(std::move(e));
    }
    return objects;
}

void AddObjectFileRecord(vd::Document &file, const QString &recordName, std::initializer_list<vd::XProp> properties)
{
    file.layers().add(PropertiesLayerName())->setFrozen(true);
    vd::EntityPtr record = vd::createEntity(vd::EntityKind::Rect, &file);
    record->setLayerName(PropertiesLayerName());
    record->setLabel(recordName);
    vd::XPropList &x = record->xprops();
    for (const vd::XProp &p : properties)
        x.add(p);
    // The nine info properties always follow the given ones, so a record added with no properties
    // still has them.
    for (int i = 1; i <= 3; ++i)
        x.add(vd::XProp::int32(QStringLiteral("INFOLONG%1").arg(i), 0));
    for (int i = 1; i <= 3; ++i)
        x.add(vd::XProp::real(QStringLiteral("INFOREAL%1").arg(i), 0));
    for (int i = 1; i <= 3; ++i)
        x.add(vd::XProp::text(QStringLiteral("INFOSTRING%1").arg(i), QString()));
    record->update();
    file.add(record);
}

ErrorInfo WriteSetAsObjectFile(vd::Document &source, const QString &setName, const QString &path,
                               const std::function<void(vd::Document &file)> &addRecord,
                               const std::function<void(vd::Entity &copy)> &prepareCopy,
                               const std::function<void(vd::Document &file)> &addAfter)
{
    const vd::SelectionSet *set = source.sets().find(setName);
    if (!set || set->count() == 0) {
        LogLine(QStringLiteral("    - nothing selected: no file written"));
        return ErrorInfo::success();
    }
    try {
        // The scratch drawing lives only inside the try, so it is discarded on every way out.
        vd::Document scratch;
        addRecord(scratch);
        // Each copy brings what it uses: its block with the blocks nested in it, its text
        // and dimension styles and its picture, also those of the objects inside blocks.
        for (const vd::EntityPtr &e : set->items()) {
            // Objects erased since they were selected have nothing left to write.
            if (!e || !e->isInDocument() || e->document() != &source)
                continue;
            vd::EntityPtr copy = vd::copyEntityTo(scratch, *e);
            // Runs with the original and its copy before prepareCopy, so the callback sees its
            // result.
            RoundHeldOpenWireCopy(source, *e, copy);
            if (prepareCopy)
                prepareCopy(*copy);
            scratch.add(copy);
            copy->update();
        }
        if (addAfter)
            addAfter(scratch);
        // SaveFailureText is given the folder of the path, so the message can name where the write
        // failed.
        if (!scratch.saveAs(path)) {
            const QString text = SaveFailureText(scratch.lastFileError(), QFileInfo(path).absolutePath(),
                                                 scratch.lastFileErrorDetail());
            LogLine(QStringLiteral("    - Error: ") + text);
            return ErrorInfo::failure(-1, text);
        }
    } catch (const vd::DrawError &ex) {
        LogLine(QStringLiteral("    - Error: ") + ex.description());
        // A drawing error whose number is 0 is returned with -1 instead.
        return ErrorInfo::failure(ex.number() ? ex.number() : -1, ex.description());
    } catch (const std::exception &ex) {
        LogLine(QStringLiteral("    - Error: ") + QString::fromLocal8Bit(ex.what()));
        return ErrorInfo::failure(-1, QString::fromLocal8Bit(ex.what()));
    }
    LogLine(QStringLiteral("    - written: ") + path);
    return ErrorInfo::success();
}
