/*
 * Writes a drawing out as a smart block file and loads such a file back into another drawing as
 * one new block with a single insert. SaveSmartBlockFile adds the properties record, the page info
 * record and a letter paper frame, saves, then removes them again so the caller's drawing is left
 * as it was. LoadSmartBlockFile opens the file into a scratch drawing and has JudgeSmartBlockFile
 * check it before anything is copied. It then copies the missing blocks and merges text styles,
 * strips the file's own parts and gathers the remaining entities into a new block of the target.
 * It adds one insert of that block whose label carries the file's record, and every path through
 * it leaves the scratch drawing empty. All window-system calls go through the global
 * SmartBlockFileServices, whose defaults only log.
 */
#include "libraries/model/smart_block_files.h"
#include "shell/core/numbers.h"

#include "canvas/model/text_dim_styles.h"
#include "document/model/page_info.h"
#include "document/model/property_records.h"
#include "libraries/model/library_build.h"
#include "libraries/model/text_boxes.h"
#include "platform/vd/vd.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/unwired_hooks.h"

#include <QFileInfo>

#include <exception>
#include <memory>
#include <vector>

namespace {

// Erased after a save or a load, and passed to JudgeInsertedDrawing as a record the file is
// expected to hold.
const QString PageInfoRecordName = QStringLiteral("PAGEINFOPROPERTIES");
// The exact-case labels by which IsPaperFrame tells the two frame rectangles apart from any other
// rectangle on the paper layer.
const QString PaperLabel = QStringLiteral("PAPER");
const QString WorkRectLabel = QStringLiteral("PAPERWORKRECT");
constexpr long NoticeIcon = 48; // the message box's warning icon

// A label field may not carry the label's own separator.
QString LabelText(const QString &text)
{
    // For example, " Wall, left " becomes "Wall; left", so the comma-joined insert label keeps its
    // field count.
    QString s = text.trimmed();
    s.replace(QLatin1Char(','), QLatin1Char(';'));
    return s;
}

// Gives 15 significant digits and drops trailing zeros, so 8.5 gives "8.5" and 10 gives "10".
QString NumberText(double v) { return QString::number(v, 'g', 15); }

// Builds one frame rectangle on the paper layer, with fill colour index 255 and pen style 0. It is
// updated before being added, and the caller gets the entity back so it can reorder it.
vd::EntityPtr AddPaperRect(vd::Document &drawing, const QString &label, vd::Pt corner, double w, double h, int fillMode,
                           int penColor)
{
    auto rect = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &drawing));
    rect->setLayerName(PaperLayerName());
    rect->setLabel(label);
    rect->setInsertionPoint(corner);
    rect->setWidth(w);
    rect->setHeight(h);
    rect->setFillMode(fillMode);
    rect->setFillColor(vd::Color::index(255));
    rect->setPenColor(vd::Color::index(penColor));
    rect->setPenStyle(0);
    rect->update();
    drawing.add(rect);
    return rect;
}

// The layer name is compared without regard to case, but the label must match exactly, so a
// rectangle labelled "paper" stays in the drawing.
bool IsPaperFrame(const vd::Entity &e)
{
    return e.kind() == vd::EntityKind::Rect && e.layerName().compare(PaperLayerName(), Qt::CaseInsensitive) == 0
           && (e.label() == PaperLabel || e.label() == WorkRectLabel);
}

// A drawing without the record is left unchanged.
void EraseRecord(vd::Document &drawing, const QString &name)
{
    if (const vd::EntityPtr record = GetMainPropertyObjectProcedure(drawing, name))
        drawing.erase(record);
}

// What a smart block file adds to its content, taken out again after a save or a load.
void RemoveSmartBlockFileParts(vd::Document &drawing, bool removeLayers)
{
    EraseRecord(drawing, PageInfoRecordName);
    EraseRecord(drawing, SmartBlockPropertiesName());
    for (const vd::EntityPtr &e : drawing.entitiesOnLayer(PaperLayerName()))
        if (IsPaperFrame(*e))
            drawing.erase(e);
    // SaveSmartBlockFile passes false because the layers may have belonged to the drawing before
    // the save; it removes them itself only when it added them. The loader passes true on its
    // scratch drawing.
    if (removeLayers) {
        drawing.layers().remove(PaperLayerName());
        drawing.layers().remove(PropertiesLayerName());
    }
}

// The lines are joined with CR LF pairs: an intro line, a blank line, the path, a blank line, then
// the description followed by a full stop.
QString LoadFailureMessage(const QString &path, const QString &description)
{
    return QStringLiteral("The following error occurred while trying to load the smart block file:\r\n\r\n") + path
           + QStringLiteral("\r\n\r\n") + description + QStringLiteral(".\r\n");
}

} // namespace

// This one global object serves every load. ResetSmartBlockFileServices replaces it as a whole,
// dropping any callbacks that were installed.
SmartBlockFileServicesT SmartBlockFileServices;

SmartBlockFileServicesT::SmartBlockFileServicesT()
{
    // The default reports an unwired hook and answers false, so a load with ask ends as cancelled
    // (-1, no description).
    ChooseFile = UnwiredDefault([](const QString &, QString &, QString &) {
        UnwiredHook(QStringLiteral("Choose a smart block file in the file browser"));
        return false;
    });
    // The default logs the message and answers 1 whatever the flags.
    ShowMessage = [](const QString &prompt, long, const QString &title) {
        LogLine(QStringLiteral("    - Message (") + title + QStringLiteral("): ") + prompt);
        return 1L;
    };
    SetBusyPointer = [](bool) {};
}

void ResetSmartBlockFileServices() { SmartBlockFileServices = SmartBlockFileServicesT(); }

void AddSmartBlockFileProperties(vd::Document &drawing, const QString &description, const QString &hint)
{
    // The record is a rectangle entity on the properties layer, hidden by highlight 2 and carrying
    // its values as extended properties.
    vd::EntityPtr record = vd::createEntity(vd::EntityKind::Rect, &drawing);
    record->setLayerName(PropertiesLayerName());
    record->setLabel(SmartBlockPropertiesName());
    record->setHighLight(2);
    vd::XPropList &props = record->xprops();
    // The version is written as a real 1.0; JudgeSmartBlockFile accepts only versions of at least
    // 1.
    props.add(vd::XProp::real(QStringLiteral("FILEVERSION"), double(1.0f)));
    props.add(vd::XProp::int32(QStringLiteral("TYPE"), qint32(SmartBlockItemType)));
    props.add(vd::XProp::int32(QStringLiteral("STYLE"), 1));
    // FILEINFODOUBLE1 to FILEINFODOUBLE6 are all written as 0.
    for (int n = 1; n <= 6; ++n)
        props.add(vd::XProp::real(QStringLiteral("FILEINFODOUBLE%1").arg(n), 0));
    props.add(vd::XProp::real(QStringLiteral("SNAPSPACING"), 0));
    // A blank description is stored as a single space. Any other description is cut to the row
    // length but not trimmed, so its spaces are kept.
    props.add(vd::XProp::text(QStringLiteral("DESCRIPTION"), description.trimmed().isEmpty()
                                                                 ? QStringLiteral(" ")
                                                                 : description.left(SmartBlockDescriptionLength())));
    props.add(vd::XProp::text(QStringLiteral("TEXT"), QString()));
    // The hint is trimmed and cut to the HINT row's length, and written only when something is
    // left.
    if (!hint.trimmed().isEmpty())
        props.add(vd::XProp::text(QStringLiteral("HINT"),
                                  hint.trimmed().left(qsizetype(StoredFieldOf("BUILDINGBLOCKFILEPROPERTIES", "HINT")->most))));
    record->update();
    drawing.add(record);
}

qsizetype SmartBlockDescriptionLength()
{
    // The row is looked up once, on the first call, and reused afterwards.
    static const qsizetype most = qsizetype(StoredFieldOf("BUILDINGBLOCKFILEPROPERTIES", "DESCRIPTION")->most);
    return most;
}

QString EditedSmartBlockDescription(const QString &description)
{
    static const QString edited = QStringLiteral(" (Edited)");
    QString text = description.trimmed();
    // Text that is empty or already ends in " (Edited)" is only cut, so the suffix is never
    // doubled.
    if (text.isEmpty() || text.endsWith(edited))
        return text.left(SmartBlockDescriptionLength());
    // If the row held 20 characters, "Kitchen cabinet left" keeps 20 - 9 = 11 characters, "Kitchen
    // cab", and becomes "Kitchen cab (Edited)", exactly 20 long.
    return text.left(SmartBlockDescriptionLength() - edited.size()).trimmed() + edited;
}

void AddLetterPaperFrame(vd::Document &drawing)
{
    // The paper rectangle uses fill mode 1 and pen colour 254; the work rectangle uses fill mode 0
    // and pen colour 1.
    const vd::EntityPtr paper = AddPaperRect(drawing, PaperLabel, {0, 0}, 8.5, 11, 1, 254);
    const vd::EntityPtr work = AddPaperRect(drawing, WorkRectLabel, {0.5, 0.5}, 7.5, 10, 0, 1);
    // The work rectangle goes to the back first and the paper is then placed before it, leaving
    // the paper first and the work rectangle second in the drawing order.
    drawing.sendToBack(work);
    drawing.moveBefore(paper, work);
}

long ReadBuildingBlockFileProperties(const vd::Document &drawing, float &version, long &type, long &style,
                                     QString &description, QString &text)
{
    // -1 when there is no record, -2 when FILEVERSION or, for a positive version, any of the four
    // values is missing.
    const vd::EntityPtr record = GetMainPropertyObjectProcedure(drawing, SmartBlockPropertiesName());
    if (!record)
        return -1;
    try {
        const vd::XPropList &props = record->xprops();
        const vd::XProp *v = props.find(QStringLiteral("FILEVERSION"));
        if (!v)
            return -2;
        version = float(v->toDouble());
        // A version of 0 or below, or one that is not a number, returns 0 but leaves type, style,
        // description and text as the caller passed them.
        if (version > 0) {
            const vd::XProp *t = props.find(QStringLiteral("TYPE"));
            const vd::XProp *s = props.find(QStringLiteral("STYLE"));
            const vd::XProp *d = props.find(QStringLiteral("DESCRIPTION"));
            const vd::XProp *x = props.find(QStringLiteral("TEXT"));
            if (!t || !s || !d || !x)
                return -2;
            type = t->toInt();
            style = s->toInt();
            description = d->toText();
            text = x->toText();
        }
    } catch (const std::exception &) {
        return -2;
    }
    return 0;
}

void MergeSmartBlockTextStyles(vd::Document &source, vd::Document &target)
{
    // Pairs of source style name and the name the source texts should use instead.
    std::vector<std::pair<QString, QString>> renames;
    std::vector<vd::TextStyle> styles;
    // The styles are copied out first because the loop adds styles to the source's own table while
    // it runs.
    for (const auto &s : source.textStyles())
        styles.push_back(*s);
    for (const vd::TextStyle &style : styles) {
        // Only the exact name "STANDARD" is skipped; "Standard" goes through the matching.
        if (style.name() == QLatin1String("STANDARD"))
            continue;
        const QString match = FindMatchingTextStyleName(target, &style);
        if (!match.isEmpty()) {
            // An equal style found under another name: the texts are renamed to it, and the source
            // also gains that name so the renamed texts still find a style.
            if (match.compare(style.name(), Qt::CaseInsensitive) != 0) {
                renames.emplace_back(style.name(), match);
                if (!source.textStyles().find(match)) {
                    vd::TextStyle copy(style);
                    copy.setName(match);
                    source.textStyles().add(copy);
                }
            }
            continue;
        }
        vd::TextStyle copy(style);
        // The name is free in the target: the style is copied under its own name. The name is
        // taken by a different style: the copy gets a unique name, and the texts follow it.
        if (target.textStyles().find(style.name())) {
            // The name stands for another style there: the texts would change their font.
            copy.setName(GetUniqueTextStyleName(target));
            renames.emplace_back(style.name(), copy.name());
            if (!source.textStyles().find(copy.name()))
                source.textStyles().add(copy);
        }
        target.textStyles().add(copy);
    }
    if (renames.empty())
        return;
    // Only text entities at the top level of the source are renamed. The first rename whose old
    // name matches, without regard to case, wins.
    for (const vd::EntityPtr &e : source.entities()) {
        const auto textEnt = vd::entityCast<vd::TextEnt>(e);
        if (!textEnt)
            continue;
        for (const auto &[from, to] : renames) {
            if (textEnt->styleName().compare(from, Qt::CaseInsensitive) == 0) {
                textEnt->setStyleName(to);
                textEnt->update();
                break;
            }
        }
    }
}

QString ReadSmartBlockHint(const vd::Document &drawing)
{
    // Read through its row: a hint longer than any the program writes is cut to that.
    const vd::EntityPtr record = GetMainPropertyObjectProcedure(drawing, SmartBlockPropertiesName());
    // The hint is trimmed after it is read.
    return ReadStoredField(record, "BUILDINGBLOCKFILEPROPERTIES", "HINT").text.trimmed();
}

ErrorInfo SaveSmartBlockFile(vd::Document &drawing, const QString &path, const QString &description,
                             const QString &hint)
{
    LogLine(QStringLiteral("Save Smart Block File"));
    LogLine(QStringLiteral("    - File: ") + path);
    // Whether each layer existed is noted before the layers are added, so they can be restored
    // afterwards.
    const bool hadPaper = drawing.layers().find(PaperLayerName()) != nullptr;
    const bool hadProperties = drawing.layers().find(PropertiesLayerName()) != nullptr;
    drawing.layers().add(PropertiesLayerName());
    drawing.layers().add(PaperLayerName());
    AddSmartBlockFileProperties(drawing, description, hint);
    CreatePageInfoProperties(drawing);
    AddLetterPaperFrame(drawing);
    const bool saved = drawing.saveAs(path);
    // The error detail is read straight after the save, before the drawing is changed again.
    const QString detail = drawing.lastFileErrorDetail();
    // The added parts come out whether or not the save worked, so the caller's drawing ends as it
    // began in both cases.
    RemoveSmartBlockFileParts(drawing, false);
    if (!hadPaper)
        drawing.layers().remove(PaperLayerName());
    if (!hadProperties)
        drawing.layers().remove(PropertiesLayerName());
    if (!saved) {
        LogLine(QStringLiteral("    - Error: ") + detail);
        // The caller gets only PathFileAccessError and a fixed text; the engine's detail goes to
        // the log.
        return ErrorInfo::failure(PlatformError::PathFileAccessError,
                                  QStringLiteral("The smart block file could not be saved"));
    }
    return ErrorInfo::success();
}

ErrorInfo JudgeSmartBlockFile(vd::Document &drawing, SmartBlockRecord &record)
{
    // Only what it is and its version before the judge: the rest is read as judged.
    SmartBlockRecord stored;
    const long read = ReadBuildingBlockFileProperties(drawing, stored.Version, stored.Type, stored.Style,
                                                      stored.Description, stored.Text);
    // A version that is no number is none.
    if (read != 0 || !(stored.Version >= 1))
        return ErrorInfo::failure(-3, QStringLiteral("The file is not a smart block file"));
    // A newer file is refused before JudgeInsertedDrawing runs, so its drawing is left unjudged.
    if (IsNewerFileFormat(drawing, SmartBlockPropertiesName()))
        return ErrorInfo::failure(-4, QStringLiteral("The smart block file is a newer version and cannot be loaded"));
    // The two record names tell the judge which of the file's records are its own.
    JudgeInsertedDrawing(drawing, {SmartBlockPropertiesName(), PageInfoRecordName});
    record = SmartBlockRecord();
    // The record is read again from the judged drawing, so the caller sees values as the judge
    // left them, not as they were stored.
    if (ReadBuildingBlockFileProperties(drawing, record.Version, record.Type, record.Style, record.Description,
                                        record.Text)
        != 0)
        return ErrorInfo::failure(-3, QStringLiteral("The file is not a smart block file"));
    return ErrorInfo::success();
}

ErrorInfo LoadSmartBlockFile(vd::Document &target, vd::Document &scratch, const QString &caption, QString &folder,
                             QString &fileName, const QString &layer, long mainCategory, long subCategory,
                             const QString &labelText, bool basePointFlag, bool ask, QString &fullPath,
                             bool showMessages, FileDoor door, const QString &toldAs)
{
    LogLine(QStringLiteral("Load Smart Block File Procedure"));
    ErrorInfo result;
    if (ask) {
        QString chosenFolder = folder, chosenName = fileName;
        // Cancelling, or a blank folder or name, gives -1 with no description, so no message is
        // shown and fileName is kept.
        if (!SmartBlockFileServices.ChooseFile(caption, chosenFolder, chosenName) || chosenName.trimmed().isEmpty()
            || chosenFolder.trimmed().isEmpty()) {
            LogLine(QStringLiteral("    - Cancelled"));
            return ErrorInfo::failure(-1, QString());
        }
        folder = chosenFolder;
        fileName = chosenName;
    }
    // The folder and name are the chosen ones when ask was set, otherwise the caller's.
    const QString path = AppendToPath(folder, fileName);
    LogLine(QStringLiteral("    - File: ") + path);

    // PointerBack turns the busy pointer off on every return and when an exception leaves the
    // function.
    SmartBlockFileServices.SetBusyPointer(true);
    struct PointerBack
    {
        ~PointerBack() { SmartBlockFileServices.SetBusyPointer(false); }
    } pointerBack;

    try {
        // The scratch drawing is emptied before the file is opened into it.
        scratch.clear();
        // A file from elsewhere: read as stored, refused or judged before anything comes in.
        const vd::FileResult read = vd::openDrawing(scratch, path, vd::ReadDamage::Keep);
        // The open result is stored on the scratch drawing so the log can read its detail.
        scratch.setLastFileError(read.code, read.detail);
        if (!read.ok()) {
            LogLine(QStringLiteral("    - Open failed: ") + scratch.lastFileErrorDetail());
            result = ErrorInfo::failure(-1, QStringLiteral("The smart block file could not be loaded"));
        } else {
            // Judged before anything is read or copied, so a refused file leaves the target as
            // it was and what comes in is what the judge made of it.
            ClearProjectDamage();
            SmartBlockRecord record;
            result = JudgeSmartBlockFile(scratch, record);
            if (result.ok()) {
                // The target's block count before copying; JudgeLandedObjects judges the blocks
                // from this index on.
                const int firstNewBlock = target.blocks().count();
                // Built-in blocks are skipped, and a block whose name the target already has is
                // not copied, so the target's own block of that name is the one used.
                for (int i = vd::BlockTable::kBuiltInCount; i < scratch.blocks().count(); ++i) {
                    const QString name = scratch.blocks().at(i)->name();
                    if (!target.blocks().find(name))
                        vd::copyBlockTo(target, scratch, name, true);
                }
                // The styles are merged before the entities are copied, so the copied texts
                // already carry any renamed style.
                MergeSmartBlockTextStyles(scratch, target);
                RemoveSmartBlockFileParts(scratch, true);

                std::vector<vd::EntityPtr> copies;
                for (const vd::EntityPtr &e : scratch.entities()) {
                    // Text box parts that stay hidden at rest are hidden before they are copied.
                    if (TextBoxPartHiddenAtRest(*e))
                        e->setHighLight(2);
                    e->update();
                    // The copy brings its picture, styles and blocks along into the target.
                    copies.push_back(vd::copyEntityTo(target, *e));
                }
                // The new block holds the copies made in the target, not the scratch entities.
                auto block = std::make_unique<vd::Block>(GetUniqueBlockName(target));
                for (const vd::EntityPtr &e : copies)
                    block->add(e);
                const vd::Box extents = block->bbox();
                // With the flag set, the base point moves to the lower-left corner of the content;
                // an empty block keeps its default base point.
                if (basePointFlag && !extents.isEmpty())
                    block->setBasePoint({extents.xmin, extents.ymin});
                vd::Block *added = target.blocks().add(std::move(block));

                auto insert = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &target));
                insert->setBlockName(added->name());
                insert->setInsertionPoint({0, 0});
                insert->setXScale(1);
                insert->setYScale(1);
                insert->setRotation(0);
                insert->setLayerName(layer);
                target.add(insert);
                insert->update();
                const vd::Box box = insert->bbox();
                // There are 18 fields, each followed by a comma, so the label ends in a comma.
                // With categories 3 and 7, it begins "3,7,". The version is written with 7
                // significant digits, so 1.0 gives "1".
                const QStringList fields{QString::number(mainCategory),
                                         QString::number(subCategory),
                                         QString::number(record.Type),
                                         QString::number(record.Style),
                                         QStringLiteral("1"),
                                         QStringLiteral("1"),
                                         QStringLiteral("1"),
                                         QString::number(double(record.Version), 'g', 7),
                                         QStringLiteral("0"),
                                         QStringLiteral("100"),
                                         NumberText(box.width()),
                                         NumberText(box.height()),
                                         LabelText(record.Description),
                                         LabelText(record.Text),
                                         QString(),
                                         QString(),
                                         labelText,
                                         QStringLiteral("1")};
                QString label;
                for (const QString &f : fields)
                    label += f + QLatin1Char(',');
                insert->setLabel(label);
                insert->update();
                scratch.clear();
                // As the project's next open will judge it: the header's insert is the
                // caller's to take away, its block goes onto the pages.
                std::vector<vd::EntityPtr> landed;
                // Through the header block door the insert is not passed to the judge, so the
                // caller can take it away itself.
                if (door != FileDoor::HeaderBlock)
                    landed.push_back(insert);
                JudgeLandedObjects(target, landed, firstNewBlock);
                // The insert is counted as dropped when the judge removed it from the landed list.
                const bool dropped = door != FileDoor::HeaderBlock && landed.empty();
                fullPath = path.trimmed();
                LogLine(QStringLiteral("    - Block: ") + added->name());
                for (const QString &line : DescribeBlock(*insert).split(QChar(u'\r'), Qt::SkipEmptyParts))
                    LogDetail(QStringLiteral("      ") + line);
                // Header block damage is told once under the path or toldAs. Every other door
                // tells it under the file name alone.
                if (door == FileDoor::HeaderBlock)
                    TellFileDamageOnce(door, toldAs.isEmpty() ? path : toldAs);
                else
                    TellFileDamage(door, QFileInfo(toldAs.isEmpty() ? path : toldAs).fileName());
                // Nothing came in: told as the door's damage, no error of its own.
                return dropped ? ErrorInfo::failure(-1, QString()) : ErrorInfo::success();
            }
        }
    } catch (const vd::DrawError &ex) {
        // The engine's own error number is kept; any other exception becomes InvalidCall with its
        // message.
        result = ErrorInfo::failure(ex.number(), ex.description());
    } catch (const std::exception &ex) {
        result = ErrorInfo::failure(vd::DrawError::InvalidCall, QString::fromLocal8Bit(ex.what()));
    }

    // The failure paths also leave the scratch drawing empty.
    scratch.clear();
    LogLine(QStringLiteral("    - Error: ") + QString::number(result.Number) + QStringLiteral(" ") + result.Description);
    // Only failures with a description clear the name and show a message. A cancel (-1 with no
    // text) does neither.
    if (!result.Description.isEmpty()) {
        fileName.clear();
        if (showMessages)
            SmartBlockFileServices.ShowMessage(LoadFailureMessage(path, result.Description), NoticeIcon,
                                               QStringLiteral("Error Loading File"));
    }
    return result;
}
