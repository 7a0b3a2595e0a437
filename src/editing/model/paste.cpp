/*
 * Pastes the clipboard's objects into one category of the main drawing, and holds the helpers that
 * a move of objects into the drawing uses. PasteProcedure refuses a clipboard that has no scale
 * ratio, no objects, no destination layer or an object that does not fit the destination. It then
 * builds a MoveIn: ShowDestination asks before unhiding or unlocking a blocked destination, and
 * Offset puts the group's lower-left corner on the cursor. MoveObjectsIn does the work, and a
 * throw ends with nothing pasted. The helpers bring in blocks and styles, relink text-box parts by
 * their order, and rewrite circuits' wire and symbol counts. PasteServices holds the tree, cursor
 * and redraw callbacks; ResetPasteServices puts back the defaults.
 */
#include "editing/model/paste.h"
#include "document/model/stored_fields.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/text_dim_styles.h"
#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_services.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/project_damage.h"
#include "document/model/project_info.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/undo_steps.h"
#include "editing/model/bulk_scope.h"
#include "editing/model/clipboard.h"
#include "editing/model/move_in.h"
#include "editing/model/scale_objects.h"
#include "inventory/project/linked_items.h"
#include "libraries/model/object_files.h"
#include "libraries/model/text_boxes.h"
#include "plan/model/circuit_store.h"
#include "plan/model/circuits.h"
#include "plan/model/display_flags.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_copy.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <exception>
#include <optional>

// Item types, read from a label's third field, that may be pasted outside main category 1;
// HasObjectTypeNotInList refuses any labelled object whose type is not in this list.
const QVector<long> PasteAllowedTypes = {-3, -11, -4, -5, -6, -1, -2, -7, -9, 10101};

namespace {
const QString Comma = QStringLiteral(",");
// The selection set the pasted group joins, and through which it is rescaled.
const QString WorkingSetName = QStringLiteral("0");

constexpr long MsgOkInformation = 64;
constexpr long MsgOkExclamation = 48;
// Two style flags added together: Yes/No buttons with a question icon.
constexpr long MsgYesNoQuestion = 4 + 32;
constexpr long MsgResultNo = 7;

// Fields are counted from 1, so for the key "12,Kitchen", LabelNumber(key, 1) is 12 and
// LabelField(key, 2) is "Kitchen".
QString LabelField(const QString &label, int n) { return GetDelimitedField(label, n, Comma); }
long LabelNumber(const QString &label, int n) { return long(GETVALUEFROMSTRINGBYPOSITION(label, n, Comma)); }

// The clipboard's objects in order, its record left out.
std::vector<vd::EntityPtr> ClipboardObjects(const vd::Document &clipboard)
{
    return ObjectFileObjects(clipboard, ClipboardRecordName());
}

// The destination's display state as it bears on one object.
struct DestinationState
{
    // IsBlocked treats Visible 0 as hidden, Locked 1 as locked and ShowWires 0 as wires hidden;
    // any other value, such as this default of 2, blocks nothing.
    long Visible = 2;
    long Locked = 2;
    long ShowWires = 2;
    bool SubCategoryHidden = false; // the sub-category, not the circuit, is hidden or locked
};

DestinationState ReadDestinationState(const CategoryRecord &destination)
{
    DestinationState s;
    bool visibleMismatch = false, lockedMismatch = false;
    s.Visible = GetCategoryVisibleState(destination, visibleMismatch);
    s.Locked = GetCategoryLockedState(destination, lockedMismatch);
    s.ShowWires = GetCategoryShowWiresState(destination);
    // Only the mismatch from the visibility read marks the sub-category as what holds the object
    // back.
    s.SubCategoryHidden = visibleMismatch;
    return s;
}

bool IsWire(const vd::Entity &e) { return ISOBJECTAWIRE(e.label()) != 0; }

// Wires hide with their circuit's show-wires option; only a circuit has one.
bool WireBlocked(const vd::Entity &e, const DestinationState &s, const CategoryRecord &destination)
{
    // With no circuit named, the show-wires state is ignored, so a wire is judged like any other
    // object.
    return IsWire(e) && s.ShowWires == 0 && !destination.CircuitName.isEmpty();
}

bool IsBlocked(const vd::Entity &e, const DestinationState &s, const CategoryRecord &destination)
{
    // A hidden or locked destination blocks every object, whether it is a wire or not.
    return WireBlocked(e, s, destination) || s.Visible == 0 || s.Locked == 1;
}

long ShownAndUnlocked(long flags)
{
    // Only these two bits change; the other display bits in flags are kept.
    SETBIT(flags, int(DisplayVisibleBit));
    CLEARBIT(flags, int(DisplayLockedBit));
    return flags;
}

void ShowSubCategory(long mainCategory, long subCategory)
{
    const long flags = ShownAndUnlocked(GetSubCategoryDisplayFlags(subCategory));
    SetSubCategoryDisplayFlags(subCategory, flags);
    // The record is written first, then the layer is set to the same flags, so the two agree.
    SetLayerStateProcedure(mainCategory, subCategory, flags);
}

// Makes the destination take the object: wires shown, the circuit or sub-category visible
// and unlocked.
void RepairDestination(const vd::Entity &e, const CategoryRecord &destination, const QString &layer, const QString &nodeText)
{
    const long a = destination.MainCategory, b = destination.SubCategory;
    const QString &circuit = destination.CircuitName;
    DestinationState s = ReadDestinationState(destination);
    // The wire repair runs first, because a wire can be blocked even when the destination is
    // visible and unlocked.
    if (WireBlocked(e, s, destination)) {
        long flags = GetCircuitFlags(b, circuit);
        // Flags are written and visibility is applied only when the bit is not already set.
        if (EXAMINEBIT(flags, int(DisplayShowWiresBit)) == 0) {
            SETBIT(flags, int(DisplayShowWiresBit));
            WriteCircuitFlags(b, circuit, flags);
            ApplyCircuitVisibility(layer, nodeText, 1, 1);
        }
    }
    // These values were read before the wire repair; when neither of them blocks, the wires were
    // the only thing to fix.
    if (s.Visible != 0 && s.Locked != 1)
        return;
    if (s.SubCategoryHidden) {
        ShowSubCategory(a, b);
        return;
    }
    // A circuit of a circuit category is unhidden through its own flags; any other destination
    // goes through its sub-category.
    if (IsCircuitCategory(a, b) && !circuit.isEmpty()) {
        WriteCircuitFlags(b, circuit, ShownAndUnlocked(GetCircuitFlags(b, circuit)));
        ApplyCircuitVisibility(layer, nodeText, 1, 1);
    } else {
        ShowSubCategory(a, b);
    }
    // Read again to check whether the circuit change was enough.
    s = ReadDestinationState(destination);
    // Still hidden or locked: the sub-category's own flags are what holds it. Only their part
    // changes; the organizer kept beside them stays.
    if (s.Visible == 0 || s.Locked == 1)
        ShowSubCategory(a, b);
}

} // namespace

// Stores flags as a decimal string in the circuit's display part of its sub-category's circuit
// record, keyed by the circuit's name.
void WriteCircuitFlags(long subCategory, const QString &circuit, long flags)
{
    const vd::EntityPtr record = GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(subCategory));
    SetObjectXProperty(record, circuit, QString::number(flags), false, CircuitDisplayFlagsPart, CircuitRecordDelimiter());
}

void ShowFloorPlanObjectsRefused()
{
    ProjectServices.ShowMessage(
        QStringLiteral("The item or items that you are trying to paste contain one or more 'Floor Plan' objects that "
                       "are not supported in the areas of 'Documents', 'Invoices', 'Estimates', 'Inventory' and "
                       "'Labels'.\r\n\r\nObjects that are supported in these areas are rectangles, boxes, arcs, "
                       "circles, ellipses, lines, polylines, text boxes, images and smart blocks.\r\n\r\nExamples of "
                       "items that cannot be copied to these areas are dimensions, symbols, wires or any item that is "
                       "copied from any sub-category of 'Floor Plans' such as 'Walls', 'Power', 'Structured', etc.."),
        MsgOkInformation, QStringLiteral("Paste"));
}

// Skips built-in blocks and any name the main drawing already has; a block whose copy fails is
// left out of the returned names, and the loop goes on.
QStringList CopyMissingBlocks(vd::Document &mainDrawing, const vd::Document &source)
{
    QStringList copied;
    for (const auto &block : source.blocks()) {
        if (block->isBuiltIn() || mainDrawing.blocks().find(block->name()))
            continue;
        if (vd::copyBlockTo(mainDrawing, source, block->name()))
            copied << block->name();
    }
    return copied;
}

// Only power or structured categories with item types 1 to 254 give a key, in the form
// "sub-category,circuit"; every other label gives an empty string.
QString CircuitKeyOfLabel(const QString &label)
{
    const long itemType = LabelNumber(label, 3);
    if (!IsPowerOrStructuredCategory(LabelNumber(label, 1), LabelNumber(label, 2)) || itemType <= 0 || itemType >= 255)
        return QString();
    return CREATEDELIMITEDSTRING(Comma, {LabelField(label, 2), LabelField(label, CircuitNameLabelField)});
}

void NoteCircuitToRecount(const QString &label, QStringList &circuitKeys)
{
    const QString key = CircuitKeyOfLabel(label);
    // Duplicates are compared without case, so "7,Kitchen" and "7,KITCHEN" are noted once.
    if (!key.isEmpty() && !circuitKeys.contains(key, Qt::CaseInsensitive))
        circuitKeys << key;
}

// The order matters: text boxes are relinked while the merged list still matches the source order,
// then the group is selected and scaled, judged, trimmed from the selection, and its circuits
// recounted.
void SelectAndRescaleMerged(vd::Document &mainDrawing, const std::vector<vd::EntityPtr> &merged,
                            const std::vector<vd::EntityPtr> &selected, const QStringList &circuitKeys, const vd::Pt3 &sourceRatio,
                            int firstNewBlock)
{
    RelinkPastedTextBoxes(merged);
    AddObjectsToSelectionSet(mainDrawing, selected, WorkingSetName);
    const double a = sourceRatio[0], b = sourceRatio[1];
    // The source ratio is x over y; for example (48, 1) gives 48, and a y of 0 passes 0.0.
    ScaleCopiedObjects(mainDrawing, WorkingSetName, b != 0 ? a / b : 0.0, ProjectInfo.ScaleRatioValue, false);
    // At the project's ratio and pages, as its next open will judge them.
    std::vector<vd::EntityPtr> landed = merged;
    JudgeLandedObjects(mainDrawing, landed, firstNewBlock);
    // What was dropped leaves the selection alone (a text box's other parts stay).
    if (vd::SelectionSet *working = mainDrawing.sets().find(WorkingSetName); working && landed.size() != merged.size())
        for (const vd::EntityPtr &e : merged)
            if (!e->isInDocument())
                working->remove(e);
    RecountCircuits(circuitKeys);
    CanvasServices.AnalyzeSelectionSet();
}

// A text style the main drawing has with the look of the source's style (copied over when
// there is none).
QString ReconcileTextStyle(vd::Document &mainDrawing, const vd::Document &source, const QString &styleName)
{
    // A name the source lacks is returned unchanged.
    const vd::TextStyle *s = source.textStyles().find(styleName);
    if (!s)
        return styleName;
    // An empty result means the main drawing has no style with this look.
    QString n = FindMatchingTextStyleName(mainDrawing, s);
    if (n.isEmpty()) {
        vd::TextStyle copy(*s);
        // A style of the same name but another look must not be taken for this one.
        if (mainDrawing.textStyles().find(copy.name()))
            copy.setName(GetUniqueTextStyleName(mainDrawing));
        // The name is taken from the added style, since it may differ from the source's name.
        n = mainDrawing.textStyles().add(copy)->name();
    }
    return n;
}

QString ReconcileDimensionStyleName(vd::Document &mainDrawing, const vd::Document &source, const QString &styleName)
{
    const vd::DimStyle *d = source.dimStyles().find(styleName);
    if (!d)
        return styleName;
    // Runs before the match search, so the dimension style's text style is reconciled whether or
    // not a matching dimension style is found.
    const QString n = ReconcileTextStyle(mainDrawing, source, d->textStyleName());
    QString m = FindMatchingDimensionStyle(mainDrawing, d);
    if (m.isEmpty()) {
        vd::DimStyle copy(*d);
        if (mainDrawing.dimStyles().find(copy.name()))
            copy.setName(MakeUniqueDimStyleName(mainDrawing));
        // A copied dimension style points at the text style that now exists in the main drawing.
        copy.setTextStyleName(n);
        m = mainDrawing.dimStyles().add(copy)->name();
    }
    return m;
}

void ReconcileDimensionStyle(vd::Document &mainDrawing, const vd::Document &source, vd::DimensionEnt &dim)
{
    const QString m = ReconcileDimensionStyleName(mainDrawing, source, dim.styleName());
    // When the name is kept, the dimension is not updated.
    if (m == dim.styleName())
        return;
    dim.setStyleName(m);
    dim.update();
}

namespace {
void WriteCircuitCounts(const vd::EntityPtr &record, const QString &circuit, const std::vector<long> &counts)
{
    // Wire counts sum type slots 250 to 254 and symbol counts sum slots 1 to 244; slot 0 and slots
    // 245 to 249 go into neither count.
    SetObjectXProperty(record, circuit, QString::number(SumByIndexList(counts, QStringLiteral("250 To 254"))), false,
                       CircuitWireCountPart, CircuitRecordDelimiter());
    SetObjectXProperty(record, circuit, QString::number(SumByIndexList(counts, QStringLiteral("1 To 244"))), false,
                       CircuitSymbolCountPart, CircuitRecordDelimiter());
}
} // namespace

void RecountCircuit(long subCategory, const QString &circuit)
{
    // Counting stops here when the circuit is not in its sub-category.
    if (GetCircuitIndex(subCategory, circuit) < 0)
        return; // no such circuit: nothing to write the counts to
    // One slot for each item type from 0 to 254.
    std::vector<long> counts(255, 0);
    CountCircuitItemsByType(subCategory, circuit, counts);
    WriteCircuitCounts(GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(subCategory)), circuit, counts);
}

void RecountCircuits(const QStringList &circuitKeys)
{
    // One walk of each sub-category's layer, however many of its circuits changed.
    std::map<long, QStringList> bySubCategory;
    // Keys are compared in upper case, and circuits that no longer exist are dropped before the
    // grouping.
    QSet<QString> seen;
    for (const QString &key : circuitKeys) {
        const long sub = LabelNumber(key, 1);
        const QString circuit = LabelField(key, 2);
        if (seen.contains(key.toUpper()) || GetCircuitIndex(sub, circuit) < 0)
            continue;
        seen.insert(key.toUpper());
        bySubCategory[sub] << circuit;
    }
    for (const auto &[sub, circuits] : bySubCategory) {
        std::vector<std::vector<long>> counts;
        // counts[i] is read as the counts of circuits[i].
        CountCircuitsItemsByType(sub, circuits, counts);
        const vd::EntityPtr record = GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(sub));
        for (qsizetype i = 0; i < circuits.size(); ++i)
            WriteCircuitCounts(record, circuits[i], counts[size_t(i)]);
    }
}

// The parts of each pasted text box point at each other again, found by their order: the
// background and boundary before the primary, its lines after it.
void RelinkPastedTextBoxes(const std::vector<vd::EntityPtr> &pasted)
{
    // For example, the order background, boundary, primary, line, line gives j = 2 and k = 2: the
    // lines are pasted[3] and pasted[4], the boundary is pasted[1] and the background is
    // pasted[0].
    const QString d = DataStringDelimiter();
    const size_t n = pasted.size();
    for (size_t j = 0; j < n; ++j) {
        const vd::EntityPtr &primary = pasted[j];
        if (TextBoxRoleOf(*primary) != TextBoxPrimary)
            continue;
        const QString oldLines = GetDelimitedField(primary->url(), TextBoxLinesField, d).trimmed();
        // k is the number of line handles the source's primary listed; an empty field means no
        // lines.
        const int k = oldLines.isEmpty() ? 0 : CountDelimitedFields(oldLines, Comma);
        QString lines;
        size_t last = j;
        for (int i = 1; i <= k && j + size_t(i) < n; ++i) {
            const vd::EntityPtr &line = pasted[j + size_t(i)];
            // Only the lines themselves: anything else in their place is another object.
            if (TextBoxRoleOf(*line) != TextBoxSecondary)
                break;
            lines = ADDTODELIMITEDSTRING(lines, line->handle(), Comma);
            // Each line's second field is set to point back at its new primary.
            SetTextBoxUrlField(line, 2, primary->handle());
            line->update();
            last = j + size_t(i);
        }
        // The primary's lines field now lists the new handles, only for the lines actually found.
        SetTextBoxUrlField(primary, TextBoxLinesField, lines);
        primary->update();
        const vd::EntityPtr boundary = j >= 1 && TextBoxRoleOf(*pasted[j - 1]) == TextBoxBoundary ? pasted[j - 1] : nullptr;
        const vd::EntityPtr background = j >= 2 && TextBoxRoleOf(*pasted[j - 2]) == TextBoxBackground ? pasted[j - 2] : nullptr;
        if (boundary && background)
            LinkTextBoxParts(primary, boundary, background, QString(), false);
        else
            LogLine(QStringLiteral("    - text box without its boundary or background: ") + primary->handle());
        // Skips the lines just handled, so none of them is looked at again as a primary.
        j = last;
    }
}
// The callbacks can be replaced one by one; ResetPasteServices puts back the defaults set in this
// constructor.
PasteNeighbourServices PasteServices;

PasteNeighbourServices::PasteNeighbourServices()
{
    SelectedNodeText = [] { return ToolServices.SelectedTreeNode().Text.trimmed(); };
    CursorPoint = [] { return MainToolCanvas().CursorPoint(); };
    RedrawMainDrawing = [] { MainView().Redraw(); };
}

void ResetPasteServices() { PasteServices = PasteNeighbourServices(); }

// Returns the description of the first label whose category layer is not the destination's, or
// "Circuit" for a circuit object pasted where no circuit is selected; returns empty when
// everything fits.
QString GetIncompatiblePasteCategory(const vd::Document &clipboard, const QString &destinationLayer,
                                     const QString &destinationCircuit, bool skipDrawingTools)
{
    // A label judged once: most repeat.
    QSet<QString> judged;
    for (const vd::EntityPtr &e : ClipboardObjects(clipboard)) {
        const QString &label = e->label();
        if (judged.contains(label))
            continue;
        judged.insert(label);
        // Labels too short to carry a circuit field are not checked.
        if (label.split(Comma).size() < CircuitNameLabelField)
            continue;
        if (skipDrawingTools && IsBuiltInObjectType(label))
            continue;
        const long main = LabelNumber(label, 1), sub = LabelNumber(label, 2);
        if (GetCategoryLayerName(main, sub) != destinationLayer)
            return GETDESCRIPTIONFORCATEGORYTYPE(main, sub);
        // An object is in a circuit when its circuit field differs, ignoring case, from the
        // sub-category's own caption.
        const bool inCircuit = LabelField(label, CircuitNameLabelField).toUpper() != CategoryNodeCaption(0, sub, main).toUpper();
        if (inCircuit && destinationCircuit.isEmpty())
            return QStringLiteral("Circuit");
    }
    return QString();
}

// Returns 1 for an empty list, 2 when a labelled object's third field is not in the list, and 0
// otherwise; labels with fewer than three fields are ignored.
int HasObjectTypeNotInList(const vd::Document &drawing, const QVector<long> &itemTypes)
{
    if (itemTypes.isEmpty())
        return 1;
    for (int i = 0; i < drawing.count(); ++i) {
        const QString &label = drawing.entityAt(i)->label();
        if (label.split(Comma).size() < 3)
            continue;
        // The array is searched from index 0 to size minus 1, and -1 means not found.
        if (ISVALUEINLONGARRAY(LabelNumber(label, 3), itemTypes, int(itemTypes.size()) - 1, 0) == -1)
            return 2;
    }
    return 0;
}

// Copies only as many values as both vectors hold; target is never resized.
void CopyValuesToLongArray(QVector<long> &target, const QVector<long> &values)
{
    for (qsizetype i = 0; i < target.size() && i < values.size(); ++i)
        target[i] = values[i];
}

// Returns 0 with both texts empty unless the entity is a smart-block insert; otherwise returns
// label field 8 rounded, so "2.6" gives 3, along with fields 13 and 14.
long GetSmartBlockInsertInfo(const vd::EntityPtr &insert, QString &firstText, QString &secondText)
{
    firstText.clear();
    secondText.clear();
    if (!insert || insert->kind() != vd::EntityKind::Insert || LabelNumber(insert->label(), 3) != SmartBlockItemType)
        return 0;
    firstText = LabelField(insert->label(), 13);
    secondText = LabelField(insert->label(), 14);
    return long(std::lround(GETVALUEFROMSTRINGBYPOSITION(insert->label(), 8, Comma)));
}

// Parts are comma-separated, each a single index or an inclusive range with " To " in any case. A
// range's start is raised to 0 and it stops at the vector's end; a single index out of range adds
// 0, and a part that does not parse adds nothing. For example, "3,5" sums values[3] and values[5].
long SumByIndexList(const std::vector<long> &values, const QString &indexes)
{
    const auto valueAt = [&](long i) { return i >= 0 && size_t(i) < values.size() ? values[size_t(i)] : 0L; };
    long sum = 0;
    for (const QString &part : indexes.split(Comma)) {
        const QStringList range = part.split(QStringLiteral(" To "), Qt::KeepEmptyParts, Qt::CaseInsensitive);
        bool ok1 = false, ok2 = false;
        if (range.size() == 2) {
            const long first = range[0].trimmed().toLong(&ok1);
            const long last = range[1].trimmed().toLong(&ok2);
            if (ok1 && ok2)
                for (long i = std::max(first, 0L); i <= last && size_t(i) < values.size(); ++i)
                    sum += values[size_t(i)];
        } else if (range.size() == 1) {
            const long n = part.trimmed().toLong(&ok1);
            if (ok1)
                sum += valueAt(n);
        }
    }
    return sum;
}

void PasteProcedure(vd::Document &clipboard, vd::Document &mainDrawing, long mainCategory, long subCategory)
{
    LogLine(QString());
    LogLine(QStringLiteral("Paste Procedure"));
    const auto done = [] { LogLine(QStringLiteral("Exit paste procedure")); };

    // A clipboard without its record, or without a scale ratio in it, is not pasted at all.
    const vd::EntityPtr record = GetMainPropertyObjectProcedure(clipboard, ClipboardRecordName());
    const vd::XProp *ratio = record ? record->xprops().find(ClipboardScaleRatioKey()) : nullptr;
    if (!ratio) {
        LogLine(QStringLiteral("    - the clipboard has no scale ratio"));
        return done();
    }
    const std::vector<vd::EntityPtr> objects = ClipboardObjects(clipboard);
    if (objects.empty())
        return done();

    const long a = mainCategory, b = subCategory;
    const QString layer = GetCategoryLayerName(a, b);
    if (layer.isEmpty()) {
        LogLine(QStringLiteral("    - no category to paste into: %1, %2").arg(a).arg(b));
        return done();
    }
    const QString nodeText = PasteServices.SelectedNodeText().trimmed();
    // A selected node showing the sub-category's own caption names no circuit.
    const QString circuit = nodeText != CategoryNodeCaption(0, b, a) ? nodeText : QString();

    // Main category 1 is checked label by label against its category and circuit, skipping
    // built-in drawing tools; every other category is checked against the allowed item types.
    if (a == 1) {
        const QString x = GetIncompatiblePasteCategory(clipboard, layer, circuit, true);
        if (!x.isEmpty()) {
            ProjectServices.ShowMessage(QStringLiteral("One or more of the items that you are trying to paste is from the category '")
                                            + x + QStringLiteral("' and cannot be added to the destination category '")
                                            + nodeText + QStringLiteral("'."),
                                        MsgOkInformation, QStringLiteral("Paste"));
            return done();
        }
    } else if (HasObjectTypeNotInList(clipboard, PasteAllowedTypes) != 0) {
        ShowFloorPlanObjectsRefused();
        return done();
    }

    // The destination's state is read with the circuit only: a sub-category's own caption
    // names no circuit.
    CategoryRecord destination;
    destination.MainCategory = a;
    destination.SubCategory = b;
    destination.CircuitName = circuit;
    // Cleared before the move, so the damage told after it starts from this paste.
    ClearProjectDamage();

    const MoveIn move{
        .What = QStringLiteral("Paste"), .Source = &clipboard, .Objects = objects, .SourceRatio = ratio->toPoint(),
        .ShowDestination =
            [&] {
                // All land in one destination, and what blocks any object blocks a wire: a
                // wire, if there is one, stands for them all, and the destination is read once.
                const auto wire = std::find_if(objects.begin(), objects.end(), [](const vd::EntityPtr &e) { return IsWire(*e); });
                // objects is never empty here, since an empty clipboard ended the paste earlier.
                const vd::Entity &standIn = wire != objects.end() ? **wire : *objects.front();
                if (!IsBlocked(standIn, ReadDestinationState(destination), destination))
                    return true;
                PasteServices.RedrawMainDrawing();
                const long answer = ProjectServices.ShowMessage(
                    QStringLiteral("One or more items are being pasted to categories that are currently invisible or "
                                   "locked.\r\n\r\nWould you like to unlock or turn these layers back on to continue "
                                   "pasting?"),
                    MsgYesNoQuestion, QStringLiteral("Locked Or Invisible Categories"));
                // No ends the move with nothing brought in.
                if (answer == MsgResultNo)
                    return false;
                RepairDestination(standIn, destination, layer, nodeText);
                return true;
            },
        .Into = Landing{a, b, nodeText, layer},
        // The group's lower-left corner on the cursor.
        .Offset =
            [](const vd::Box &box) {
                const vd::Pt cursor = PasteServices.CursorPoint();
                // For example, a cursor at (100, 50) and a box starting at (20, 10) give an offset
                // of (80, 40), which puts the corner on the cursor.
                return vd::Pt{cursor.x - box.xmin, cursor.y - box.ymin};
            },
    };
    MovedIn moved;
    // MoveObjectsIn puts everything back before rethrowing, so the message can promise that
    // nothing was pasted.
    try {
        moved = MoveObjectsIn(mainDrawing, move);
    } catch (const std::exception &ex) {
        // Nothing was pasted: the project is as it was.
        ProjectServices.ShowMessage(QStringLiteral("The objects could not be pasted: ") + QString::fromLocal8Bit(ex.what())
                                        + QStringLiteral("\r\n\r\nNothing was pasted."),
                                    MsgOkExclamation, QStringLiteral("Paste"));
        return done();
    }
    // A refused or hidden-destination paste tells no damage and no costs.
    if (!moved.Placed)
        return done();
    // What the project's reach repaired, told once the step is recorded.
    TellFileDamage(FileDoor::Paste, QString());
    // Tells the costs of the items the pasted objects carried in, when there are any.
    TellCarriedCosts(moved.Taken, QStringLiteral("The pasted objects"));
    done();
}
