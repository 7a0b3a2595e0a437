/*
 * Writes a named selection of the main drawing to a snippet drawing file and merges such a file
 * back into the main drawing. Writing copies the set together with a record of version, type and
 * scale ratio, and the project items the objects link to go with it, their links renumbered into
 * them. Inserting opens the file with its damage kept, checks and judges it with CheckSnippetFile,
 * and then hands the objects to InsertSnippetObjects. That function picks the targets: the
 * category shown, or each object's own category and circuit when the snippet holds types outside
 * PasteAllowedTypes. Inside MoveObjectsIn's ShowDestination hook it turns hidden targets on and
 * creates missing circuits, and the group is offset to the centre of the view. SnippetServices
 * supplies the selected tree node, the view centre and the circuit limits, so its hooks must be
 * set before any insertion runs.
 */
#include "editing/model/snippet_files.h"

#include "canvas/model/canvas_input_state.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/project_damage.h"
#include "document/model/project_info.h"
#include "document/model/project_inventory.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/undo_steps.h"
#include "editing/model/bulk_scope.h"
#include "editing/model/clipboard.h"
#include "editing/model/move_in.h"
#include "editing/model/paste.h"
#include "editing/model/scale_objects.h"
#include "inventory/project/linked_items.h"
#include "libraries/model/library_organizer_file.h"
#include "libraries/model/object_files.h"
#include "libraries/model/text_boxes.h"
#include "plan/model/circuit_store.h"
#include "plan/model/circuits.h"
#include "plan/model/display_flags.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_copy.h"
#include "platform/vd/vd_file.h"
#include "shell/core/delimited.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"

#include <QFileInfo>
#include <QSet>

#include <cmath>
#include <exception>
#include <optional>

namespace {
const QString Comma = QStringLiteral(",");

// Passed as the style of every information message shown from this file.
constexpr long MsgOkInformation = 64;
// The only two sub-categories whose circuits are counted against a limit in CircuitsWithinLimits.
constexpr long PowerSubCategory = 4, StructuredSubCategory = 5;
constexpr long DefaultCircuitLimit = 99;

const QString NotASnippet = QStringLiteral("The file is not a snippet file or there is a problem with the file. ");
const QString CannotBeLoaded = QStringLiteral(" The file cannot be loaded.");

// Fields of an object's comma-separated label; below, fields 1 and 2 are read as main category and
// sub-category.
QString LabelField(const QString &label, int n) { return GetDelimitedField(label, n, Comma); }
long LabelNumber(const QString &label, int n) { return long(GETVALUEFROMSTRINGBYPOSITION(label, n, Comma)); }

// The pre-step of WriteSetAsObjectFile. It writes the record that CheckSnippetFile later requires:
// the version, type 1, and the current scale ratio as a point with z 0, which insertion reads back
// as MoveIn's SourceRatio.
void AddSnippetRecord(vd::Document &scratch)
{
    AddObjectFileRecord(scratch, ClipboardRecordName(),
                        {vd::XProp::real(SnippetFileVersionKey(), SnippetFileVersion),
                         vd::XProp::real(SnippetFileTypeKey(), 1),
                         vd::XProp::point(ClipboardScaleRatioKey(),
                                          {double(ProjectInfo.ScaleRatio[0]), double(ProjectInfo.ScaleRatio[1]), 0})});
}

// Where one inserted object lands: its category record, layer and the circuit text of its
// label (field 17).
struct Target
{
    CategoryRecord Record;
    QString Layer;
    // Trimmed text as read from the label; Record.CircuitName is derived from it and is empty when
    // the text only names the sub-category's node.
    QString NodeText;
};

// The circuit part of a category record: a circuit name only in Power and Structured, and
// only when it is not the caption of the sub-category's own node.
QString CircuitOfNode(long mainCategory, long subCategory, const QString &nodeText)
{
    // A sub-category without circuits always gives an empty circuit, so the record addresses the
    // whole sub-category.
    if (!IsCircuitCategory(mainCategory, subCategory))
        return QString();
    const QString name = nodeText.trimmed();
    if (name.compare(CategoryNodeCaption(0, subCategory, mainCategory), Qt::CaseInsensitive) == 0)
        return QString();
    return name;
}

// The target an object names itself, taken from its label fields. It is used only when the snippet
// holds a type outside the paste list.
Target OwnTarget(const vd::Entity &e)
{
    const QString &label = e.label();
    Target t;
    t.Record.MainCategory = LabelNumber(label, 1);
    t.Record.SubCategory = LabelNumber(label, 2);
    t.NodeText = LabelField(label, CircuitNameLabelField).trimmed();
    t.Record.CircuitName = CircuitOfNode(t.Record.MainCategory, t.Record.SubCategory, t.NodeText);
    t.Layer = GetCategoryLayerName(t.Record.MainCategory, t.Record.SubCategory);
    return t;
}

void ShowSubCategory(long mainCategory, long subCategory)
{
    // Only the visible bit is added; the same flags are then stored and applied to the layer, so
    // the stored state and the layer agree.
    long flags = GetSubCategoryDisplayFlags(subCategory);
    SETBIT(flags, int(DisplayVisibleBit));
    SetSubCategoryDisplayFlags(subCategory, flags);
    SetLayerStateProcedure(mainCategory, subCategory, flags);
}

// Makes the target show the object without asking: its circuit's wires shown for a wire,
// the circuit or sub-category made visible. A lock stays as it is. True when something
// had to be turned on.
bool ShowTargetSilently(const vd::Entity &e, const Target &t)
{
    const CategoryRecord &r = t.Record;
    const long a = r.MainCategory, b = r.SubCategory;
    bool mismatch = false;
    const long visible = GetCategoryVisibleState(r, mismatch);
    bool repaired = false;
    // A wire going into a circuit whose wires are hidden: the show-wires bit is set and the
    // circuit is redrawn, keeping its own visible bit. This runs even when the category itself is
    // visible.
    if (ISOBJECTAWIRE(e.label()) != 0 && !r.CircuitName.isEmpty() && GetCategoryShowWiresState(r) == 0) {
        long flags = GetCircuitFlags(b, r.CircuitName);
        SETBIT(flags, int(DisplayShowWiresBit));
        WriteCircuitFlags(b, r.CircuitName, flags);
        ApplyCircuitVisibility(t.Layer, r.CircuitName, EXAMINEBIT(flags, int(DisplayVisibleBit)), 1);
        repaired = true;
    }
    // Already visible: only the wire repair above can have changed anything.
    if (visible != 0)
        return repaired;
    // When the state query reports a mismatch, the sub-category itself is shown and nothing else
    // is tried.
    if (mismatch) {
        ShowSubCategory(a, b);
        return true;
    }
    if (IsCircuitCategory(a, b) && !r.CircuitName.isEmpty()) {
        long flags = GetCircuitFlags(b, r.CircuitName);
        SETBIT(flags, int(DisplayVisibleBit));
        WriteCircuitFlags(b, r.CircuitName, flags);
        // The wires follow the circuit's own option.
        ApplyCircuitVisibility(t.Layer, r.CircuitName, 1, EXAMINEBIT(flags, int(DisplayShowWiresBit)));
    } else {
        ShowSubCategory(a, b);
    }
    // Checked again after turning on the circuit or sub-category. For example, a circuit turned on
    // inside a hidden Power sub-category still reads hidden, so the sub-category is shown as well.
    bool again = false;
    if (GetCategoryVisibleState(r, again) == 0)
        ShowSubCategory(a, b);
    return true;
}

// The library codes of the organizer "All" of the category, "" when there is none.
QString AllOrganizerCodes(long mainCategory, long subCategory)
{
    ErrorInfo error;
    // A result of zero or less means the category has no organizer "All". The codes returned here
    // become the library codes of the circuits that insertion creates.
    const long n = FindLibraryOrganizerRecord(mainCategory, subCategory, QStringLiteral("All"), error);
    if (n <= 0)
        return QString();
    LibraryOrganizerRecord record;
    if (!GetLibraryOrganizerRecord(n, record).ok() || !record.isValid())
        return QString();
    return record.CodeString();
}

// A circuit an object names that the project lacks: whether insertion creates it.
bool IsMissingCircuit(long mainCategory, long subCategory, const QString &name)
{
    // The node caption names the sub-category rather than a circuit, so it never counts as
    // missing, and neither does an empty name.
    return IsPowerOrStructuredCategory(mainCategory, subCategory) && !name.isEmpty()
        && name.compare(CategoryNodeCaption(0, subCategory, mainCategory), Qt::CaseInsensitive) != 0
        && GetCircuitIndex(subCategory, name) < 0;
}

// False, with the "Total Circuits" message, when the circuits the snippet brings would
// exceed the limit of Power or Structured.
bool CircuitsWithinLimits(const std::vector<vd::EntityPtr> &objects)
{
    // Distinct (sub-category, circuit) pairs, with names compared in any case. "Kitchen" and
    // "KITCHEN" in Power therefore count once.
    std::vector<SnippetCircuitKey> keys;
    for (const vd::EntityPtr &e : objects) {
        const QString &label = e->label();
        const long main = LabelNumber(label, 1), sub = LabelNumber(label, 2);
        if (!IsPowerOrStructuredCategory(main, sub))
            continue;
        const QString name = LabelField(label, CircuitNameLabelField).trimmed();
        if (FindCircuitKey(keys, sub, name) < 0)
            AppendCircuitKey(keys, sub, name);
    }
    // Each sub-category is checked on its own. With a limit of 99 and 97 circuits, 3 missing names
    // fail (99 < 100) while 2 pass.
    for (long sub : {PowerSubCategory, StructuredSubCategory}) {
        long missing = 0;
        for (const SnippetCircuitKey &k : keys)
            missing += k.SubCategory == sub && IsMissingCircuit(1, sub, k.Name) ? 1 : 0;
        const long limit = SnippetServices.CircuitLimit(sub);
        if (missing > 0 && limit < GetTotalCircuits(sub) + missing) {
            ProjectServices.ShowMessage(QStringLiteral("The maximum number of circuits that you can have in ")
                                            + GETDESCRIPTIONFORCATEGORYTYPE(1, sub).toUpper() + QStringLiteral(" is ")
                                            + QString::number(limit) + QStringLiteral("."),
                                        MsgOkInformation, QStringLiteral("Total Circuits"));
            return false;
        }
    }
    return true;
}

} // namespace

// The order of checks matters: a file without the record, type or version is no snippet, and a
// newer file is reported as newer even when it also lacks the scale ratio. Judging runs only once
// every check passes.
ErrorInfo CheckSnippetFile(vd::Document &snippet, std::optional<long> projectItems)
{
    const vd::EntityPtr record = GetMainPropertyObjectProcedure(snippet, ClipboardRecordName());
    if (!record)
        return ErrorInfo::failure(SnippetNoMainProperties,
                                  NotASnippet + QStringLiteral("There was an error reading the snippet file main properties.")
                                      + CannotBeLoaded);
    const vd::XPropList &x = record->xprops();
    if (!x.find(SnippetFileTypeKey()))
        return ErrorInfo::failure(SnippetNoTypeOrScale,
                                  NotASnippet + QStringLiteral("There was an error reading the snippet file type properties.")
                                      + CannotBeLoaded);
    if (!x.find(SnippetFileVersionKey()))
        return ErrorInfo::failure(SnippetNoVersion,
                                  NotASnippet + QStringLiteral("There was an error reading the snippet file version properties.")
                                      + CannotBeLoaded);
    if (IsNewerFileFormat(snippet, ClipboardRecordName()))
        return ErrorInfo::failure(SnippetNewer,
                                  QStringLiteral("The snippet file was created with a newer version of the program and cannot "
                                                 "be loaded. You will need to upgrade to a newer version of the program before "
                                                 "you can load this snippet file."));
    if (!x.find(ClipboardScaleRatioKey()))
        return ErrorInfo::failure(SnippetNoTypeOrScale,
                                  NotASnippet + QStringLiteral("There was an error reading the snippet scale-ratio properties.")
                                      + CannotBeLoaded);
    // Its findings are not returned here; InsertSnippetFile clears the damage record before this
    // call and tells it after the merge.
    JudgeSnippetFile(snippet, projectItems);
    return ErrorInfo::success();
}

QString NewerSnippetTitle() { return QStringLiteral("Newer Snippet File"); }

SnippetNeighbourServices SnippetServices;

SnippetNeighbourServices::SnippetNeighbourServices()
{
    SelectedNodeText = [] { return PasteServices.SelectedNodeText(); };
    ViewCenter = [] {
        const QPointF c = MainView().ViewCenter();
        return vd::Pt{c.x(), c.y()};
    };
    // Power and Structured get 99; any other sub-category gets 0, which is never asked for by the
    // shown callers.
    CircuitLimit = [](long subCategory) {
        return subCategory == PowerSubCategory || subCategory == StructuredSubCategory ? DefaultCircuitLimit : 0L;
    };
}

void ResetSnippetServices() { SnippetServices = SnippetNeighbourServices(); }

long FindCircuitKey(const std::vector<SnippetCircuitKey> &keys, long subCategory, const QString &name)
{
    // Linear search; the sub-category must match exactly, the name in any case.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].SubCategory == subCategory && keys[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return long(i);
    }
    return -1;
}

long AppendCircuitKey(std::vector<SnippetCircuitKey> &keys, long subCategory, const QString &name)
{
    // No duplicate check is made; CircuitsWithinLimits calls FindCircuitKey first.
    keys.push_back({subCategory, name});
    return long(keys.size()) - 1;
}

bool EmbedImagePicture(vd::Document &target, vd::ImageEnt &image, const vd::Document &source)
{
    const QString name = image.imageFileName();
    const vd::ImageDef *picture = source.images().find(name);
    if (!picture)
        return false;
    const vd::ImageDef *have = target.images().find(name);
    // Absent from the target: the picture is copied under its own name and the entity needs no
    // change.
    if (!have) {
        vd::copyImageTo(target, *picture);
        return true;
    }
    // The same picture is the same bytes, whatever name or source file it came under.
    const auto samePicture = [&](const vd::ImageDef &d) { return d.data() == picture->data(); };
    // Pictures are compared by their data bytes; the same bytes under the same name leave the
    // entity as it is.
    if (samePicture(*have))
        return true;
    // Another picture goes by this name here: the same picture already copied under a
    // free name is used again, else one is made.
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1_%2").arg(name).arg(n);
        const vd::ImageDef *other = target.images().find(candidate);
        if (other && !samePicture(*other))
            continue;
        if (!other) {
            vd::ImageDef *copy = target.images().add(candidate, picture->data(), picture->fileName());
            // The quality is set separately because add takes only the data and the file name.
            copy->setQuality(picture->quality());
        }
        image.setImageFileName(candidate);
        image.update();
        return true;
    }
}

ErrorInfo WriteSnippetFile(const QString &folder, const QString &fileName, const QString &setName)
{
    LogLine(QStringLiteral("Write Snippet File"));
    // The project items the objects link to go with them, their links numbered into them.
    const vd::SelectionSet *set = MainDrawing().sets().find(setName);
    // A missing set gives an empty list, so nothing is carried.
    const CarriedItems carried = GatherCarriedItems(set ? set->items() : std::vector<vd::EntityPtr>());
    return WriteSetAsObjectFile(
        MainDrawing(), setName, AppendToPath(folder, WithVdfExtension(fileName)), AddSnippetRecord,
        [&carried](vd::Entity &copy) { RenumberLinks(copy, carried.Numbers); },
        [&carried](vd::Document &file) { AddCarriedItemsRecord(file, carried.Items); });
}

ErrorInfo InsertSnippetFile(const QString &fullPath)
{
    LogLine(QStringLiteral("Insert Snippet File"));
    // A blank path is refused before the file system is asked.
    if (fullPath.trimmed().isEmpty())
        return ErrorInfo::failure(SnippetNoFile, QStringLiteral("No file selected."));
    if (!QFileInfo(fullPath).isFile())
        return ErrorInfo::failure(SnippetFileNotFound, QStringLiteral("File not found."));
    try {
        // A file from elsewhere: read as stored, refused or judged before anything comes in.
        vd::Document snippet;
        // The damage is kept rather than refused at read time, so CheckSnippetFile can judge it;
        // the error is stored on the document so DrawingFileErrorText can word it.
        const vd::FileResult read = vd::openDrawing(snippet, fullPath, vd::ReadDamage::Keep);
        snippet.setLastFileError(read.code, read.detail);
        if (!read.ok())
            return ErrorInfo::failure(SnippetCannotOpen, DrawingFileErrorText(snippet));
        // Cleared so that TellFileDamage reports only this file's damage.
        ClearProjectDamage();
        // A snippet without the items its objects link to links into this project's by
        // number: the insert tells what they name.
        const ErrorInfo judged = CheckSnippetFile(snippet, std::nullopt);
        // A newer file is shown as a message and returns success, so the caller reports no error.
        if (judged.Number == SnippetNewer) {
            ProjectServices.ShowMessage(judged.Description, MsgOkInformation, NewerSnippetTitle());
            return ErrorInfo::success();
        }
        if (!judged.ok())
            return judged;
        // Told once what came in repaired; a refused insertion brought nothing to tell of.
        if (InsertSnippetObjects(snippet, MainDrawing(), CurrentCategory.MainCategory, CurrentCategory.SubCategory)) {
            TellFileDamage(FileDoor::Snippet, QFileInfo(fullPath).fileName());
            // False here means the snippet carried no items of its own, so the objects' links are
            // told as pointing by number into this project's items.
            if (!ReadCarriedItems(snippet))
                TellLinkedByNumber(ObjectFileObjects(snippet, ClipboardRecordName()), QFileInfo(fullPath).fileName());
        }
    } catch (const vd::DrawError &ex) {
        LogLine(QStringLiteral("    - Error: ") + ex.description());
        // A DrawError without a number is reported as -1, like any other exception.
        return ErrorInfo::failure(ex.number() ? ex.number() : -1, ex.description());
    } catch (const std::exception &ex) {
        LogLine(QStringLiteral("    - Error: ") + QString::fromLocal8Bit(ex.what()));
        return ErrorInfo::failure(-1, QString::fromLocal8Bit(ex.what()));
    }
    return ErrorInfo::success();
}

bool InsertSnippetObjects(vd::Document &snippet, vd::Document &mainDrawing, long mainCategory, long subCategory)
{
    LogLine(QStringLiteral("Insert Snippet Objects"));
    const vd::EntityPtr record = GetMainPropertyObjectProcedure(snippet, ClipboardRecordName());
    const vd::XProp *ratio = record ? record->xprops().find(ClipboardScaleRatioKey()) : nullptr;
    const std::vector<vd::EntityPtr> objects = ObjectFileObjects(snippet, ClipboardRecordName());
    // Without a scale ratio or objects, false is returned with only a log line.
    if (!ratio || objects.empty()) {
        LogLine(QStringLiteral("    - nothing to insert"));
        return false;
    }

    const long a = mainCategory, b = subCategory;
    Target destination;
    destination.Layer = GetCategoryLayerName(a, b);
    // An empty layer name means the category has no layer to insert into.
    if (destination.Layer.isEmpty()) {
        LogLine(QStringLiteral("    - no category to insert into: %1, %2").arg(a).arg(b));
        return false;
    }
    destination.NodeText = SnippetServices.SelectedNodeText().trimmed();
    destination.Record.MainCategory = a;
    destination.Record.SubCategory = b;
    // The node caption itself (compared exactly here) means the sub-category, with no circuit.
    destination.Record.CircuitName = destination.NodeText != CategoryNodeCaption(0, b, a) ? destination.NodeText : QString();

    // Only drawing-tool objects and smart blocks go into the category shown; anything else
    // keeps its own category and circuit, which only the floor plan can take.
    bool ownTargets = false;
    // A single type outside the paste list switches every object to its own target, not just the
    // objects of that type.
    if (HasObjectTypeNotInList(snippet, PasteAllowedTypes) != 0) {
        // Any main category other than the floor plan refuses the whole snippet with a message.
        if (a != 1) {
            ShowFloorPlanObjectsRefused();
            return false;
        }
        if (!CircuitsWithinLimits(objects))
            return false;
        ownTargets = true;
    }
    // Returns a copy each call: the object's own target or the shared destination.
    const auto targetOf = [&](const vd::Entity &e) { return ownTargets ? OwnTarget(e) : destination; };

    // The circuits the objects bring with them and the objects are one step.
    bool repaired = false;
    const MoveIn move{
        .What = QStringLiteral("Paste"), .Source = &snippet, .Objects = objects, .SourceRatio = ratio->toPoint(),
        .ShowDestination =
            [&] {
                // Each label once (it gives the target and whether the object is a wire): what one
                // turned on holds for the rest.
                const auto firstOf = [](QSet<QString> &seen, const vd::Entity &e) {
                    // Objects with the same label share a target, so each label is handled once.
                    // Repairs accumulate with OR, so one repaired target is enough for the
                    // message.
                    if (seen.contains(e.label()))
                        return false;
                    seen.insert(e.label());
                    return true;
                };
                QSet<QString> shown;
                for (const vd::EntityPtr &e : objects) {
                    if (firstOf(shown, *e))
                        repaired = ShowTargetSilently(*e, targetOf(*e)) || repaired;
                }
                // The circuits the objects name that the project lacks, in the order they are named.
                if (ownTargets) {
                    QSet<QString> named;
                    for (const vd::EntityPtr &e : objects) {
                        if (!firstOf(named, *e))
                            continue;
                        const Target own = OwnTarget(*e);
                        const long main = own.Record.MainCategory, sub = own.Record.SubCategory;
                        // Circuits are created only for Power and Structured, with the organizer's
                        // codes, after the limits were checked in CircuitsWithinLimits.
                        if ((sub == PowerSubCategory || sub == StructuredSubCategory) && IsMissingCircuit(main, sub, own.NodeText))
                            AddCircuit(sub, own.NodeText, AllOrganizerCodes(main, sub), true);
                    }
                }
                return true;
            },
        .Into = ownTargets ? std::nullopt : std::optional<Landing>(Landing{a, b, destination.NodeText, destination.Layer}),
        // The group centred in the view.
        .Offset =
            [](const vd::Box &box) {
                const vd::Pt centre = SnippetServices.ViewCenter();
                // Moves the box centre onto the view centre: a box spanning x 0 to 10 with the
                // view centre at x 100 gives an offset of 95.
                return vd::Pt{centre.x - (box.xmin + box.xmax) / 2, centre.y - (box.ymin + box.ymax) / 2};
            },
    };
    // A failure part way leaves everything as it was and goes on to the caller, who tells it.
    const MovedIn moved = MoveObjectsIn(mainDrawing, move);
    // Nothing placed means nothing was merged, so no message and no costs are told.
    if (!moved.Placed)
        return false;
    // One message covers every target that had to be turned on.
    if (repaired)
        ProjectServices.ShowMessage(QStringLiteral("One or more items were being pasted to a circuit or category that was "
                                                   "turned off. The circuits or categories were turned back on in order to "
                                                   "see the items that were pasted."),
                                    MsgOkInformation, QStringLiteral("Pasting"));
    TellCarriedCosts(moved.Taken, QStringLiteral("The snippet's objects"));
    return true;
}
