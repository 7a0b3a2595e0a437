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

#include <cmath>
#include <map>
#include <exception>
#include <optional>

const QVector<long> PasteAllowedTypes = {-3, -11, -4, -5, -6, -1, -2, -7, -9, 10101};

namespace {
const QString Comma = QStringLiteral(",");
const QString WorkingSetName = QStringLiteral("0");
const QString PastedSetName = QStringLiteral("temp_copy");

constexpr long MsgOkInformation = 64;
constexpr long MsgYesNoQuestion = 4 + 32;
constexpr long MsgResultNo = 7;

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
    s.SubCategoryHidden = visibleMismatch;
    return s;
}

bool IsWire(const vd::Entity &e) { return ISOBJECTAWIRE(e.label()) != 0; }

// Wires hide with their circuit's show-wires option; only a circuit has one.
bool WireBlocked(const vd::Entity &e, const DestinationState &s, const CategoryRecord &destination)
{
    return IsWire(e) && s.ShowWires == 0 && !destination.CircuitName.isEmpty();
}

bool IsBlocked(const vd::Entity &e, const DestinationState &s, const CategoryRecord &destination)
{
    return WireBlocked(e, s, destination) || s.Visible == 0 || s.Locked == 1;
}

long ShownAndUnlocked(long flags)
{
    SETBIT(flags, int(DisplayVisibleBit));
    CLEARBIT(flags, int(DisplayLockedBit));
    return flags;
}

void ShowSubCategory(long mainCategory, long subCategory)
{
    const long flags = ShownAndUnlocked(GetSubCategoryDisplayFlags(subCategory));
    SetSubCategoryDisplayFlags(subCategory, flags);
    SetLayerStateProcedure(mainCategory, subCategory, flags);
}

// Makes the destination take the object: wires shown, the circuit or sub-category visible
// and unlocked.
void RepairDestination(const vd::Entity &e, const CategoryRecord &destination, const QString &layer, const QString &nodeText)
{
    const long a = destination.MainCategory, b = destination.SubCategory;
    const QString &circuit = destination.CircuitName;
    DestinationState s = ReadDestinationState(destination);
    if (WireBlocked(e, s, destination)) {
        long flags = GetCircuitFlags(b, circuit);
        if (EXAMINEBIT(flags, int(DisplayShowWiresBit)) == 0) {
            SETBIT(flags, int(DisplayShowWiresBit));
            WriteCircuitFlags(b, circuit, flags);
            ApplyCircuitVisibility(layer, nodeText, 1, 1);
        }
    }
    if (s.Visible != 0 && s.Locked != 1)
        return;
    if (s.SubCategoryHidden) {
        ShowSubCategory(a, b);
        return;
    }
    if (IsCircuitCategory(a, b) && !circuit.isEmpty()) {
        WriteCircuitFlags(b, circuit, ShownAndUnlocked(GetCircuitFlags(b, circuit)));
        ApplyCircuitVisibility(layer, nodeText, 1, 1);
    } else {
        ShowSubCategory(a, b);
    }
    s = ReadDestinationState(destination);
    // Still hidden or locked: the sub-category's own flags are what holds it. Only their part
    // changes; the organizer kept beside them stays.
    if (s.Visible == 0 || s.Locked == 1)
        ShowSubCategory(a, b);
}

// Text styles of the text boxes inside the smart blocks: the main drawing gets those it lacks.
void CopySmartBlockTextStyles(vd::Document &mainDrawing, const vd::Document &clipboard,
                              const std::vector<vd::EntityPtr> &smartBlocks)
{
    for (const vd::EntityPtr &e : smartBlocks) {
        const auto insert = vd::entityCast<vd::InsertEnt>(e);
        if (!insert)
            continue;
        vd::Document scratch;
        vd::copyBlockTo(scratch, clipboard, insert->blockName());
        vd::EntityPtr copy = vd::copyEntityTo(scratch, *insert);
        scratch.add(copy);
        for (const vd::EntityPtr &part : scratch.explode(copy)) {
            const auto text = vd::entityCast<vd::TextEnt>(part);
            if (!text || TextBoxRoleOf(*text) != TextBoxPrimary || mainDrawing.textStyles().find(text->styleName()))
                continue;
            if (const vd::TextStyle *s = clipboard.textStyles().find(text->styleName()))
                vd::copyTextStyleTo(mainDrawing, *s);
        }
    }
}

} // namespace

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

void ReconcileObjectStyles(vd::Document &mainDrawing, vd::Document &source, const vd::EntityPtr &e)
{
    if (TextBoxRoleOf(*e) == TextBoxPrimary) {
        if (const auto text = vd::entityCast<vd::TextEnt>(e)) {
            text->setStyleName(ReconcileTextStyle(mainDrawing, source, text->styleName()));
            text->update();
        }
    } else if (const auto dim = vd::entityCast<vd::DimensionEnt>(e)) {
        ReconcileDimensionStyle(mainDrawing, source, *dim);
    }
}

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
    if (!key.isEmpty() && !circuitKeys.contains(key, Qt::CaseInsensitive))
        circuitKeys << key;
}

void SelectAndRescaleMerged(vd::Document &mainDrawing, const std::vector<vd::EntityPtr> &merged,
                            const QStringList &handles, const QStringList &circuitKeys, const vd::Pt3 &sourceRatio,
                            int firstNewBlock)
{
    RelinkPastedTextBoxes(merged);
    for (const QString &h : handles) {
        if (vd::EntityPtr e = mainDrawing.findByHandle(h))
            AddObjectToSelectionSet(mainDrawing, e, WorkingSetName);
    }
    const double a = sourceRatio[0], b = sourceRatio[1];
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

// A text style the main drawing has with the look of the clipboard's style (copied over
// when there is none); the clipboard gets that name too, so the copied object finds it.
QString ReconcileTextStyle(vd::Document &mainDrawing, vd::Document &clipboard, const QString &styleName)
{
    const vd::TextStyle *s = clipboard.textStyles().find(styleName);
    if (!s)
        return styleName;
    QString n = FindMatchingTextStyleName(mainDrawing, s);
    if (n.isEmpty()) {
        vd::TextStyle copy(*s);
        // A style of the same name but another look must not be taken for this one.
        if (mainDrawing.textStyles().find(copy.name()))
            copy.setName(GetUniqueTextStyleName(mainDrawing));
        n = mainDrawing.textStyles().add(copy)->name();
    }
    if (!clipboard.textStyles().find(n))
        vd::copyTextStyleTo(clipboard, *mainDrawing.textStyles().find(n));
    return n;
}

void ReconcileDimensionStyle(vd::Document &mainDrawing, vd::Document &clipboard, vd::DimensionEnt &dim)
{
    const vd::DimStyle *d = clipboard.dimStyles().find(dim.styleName());
    if (!d)
        return;
    const QString n = ReconcileTextStyle(mainDrawing, clipboard, d->textStyleName());
    QString m = FindMatchingDimensionStyle(mainDrawing, d);
    if (m.isEmpty()) {
        vd::DimStyle copy(*d);
        if (mainDrawing.dimStyles().find(copy.name()))
            copy.setName(MakeUniqueDimStyleName(mainDrawing));
        copy.setTextStyleName(n);
        m = mainDrawing.dimStyles().add(copy)->name();
    }
    if (!clipboard.dimStyles().find(m))
        vd::copyDimStyleTo(clipboard, *mainDrawing.dimStyles().find(m));
    dim.setStyleName(m);
    dim.update();
}

namespace {
void WriteCircuitCounts(const vd::EntityPtr &record, const QString &circuit, const std::vector<long> &counts)
{
    SetObjectXProperty(record, circuit, QString::number(SumByIndexList(counts, QStringLiteral("250 To 254"))), false,
                       CircuitWireCountPart, CircuitRecordDelimiter());
    SetObjectXProperty(record, circuit, QString::number(SumByIndexList(counts, QStringLiteral("1 To 244"))), false,
                       CircuitSymbolCountPart, CircuitRecordDelimiter());
}
} // namespace

void RecountCircuit(long subCategory, const QString &circuit)
{
    if (GetCircuitIndex(subCategory, circuit) < 0)
        return; // no such circuit: nothing to write the counts to
    std::vector<long> counts(255, 0);
    CountCircuitItemsByType(subCategory, circuit, counts);
    WriteCircuitCounts(GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(subCategory)), circuit, counts);
}

void RecountCircuits(const QStringList &circuitKeys)
{
    // One walk of each sub-category's layer, however many of its circuits changed.
    std::map<long, QStringList> bySubCategory;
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
    const QString d = DataStringDelimiter();
    const size_t n = pasted.size();
    for (size_t j = 0; j < n; ++j) {
        const vd::EntityPtr &primary = pasted[j];
        if (TextBoxRoleOf(*primary) != TextBoxPrimary)
            continue;
        const QString oldLines = GetDelimitedField(primary->url(), TextBoxLinesField, d).trimmed();
        const int k = oldLines.isEmpty() ? 0 : CountDelimitedFields(oldLines, Comma);
        QString lines;
        size_t last = j;
        for (int i = 1; i <= k && j + size_t(i) < n; ++i) {
            const vd::EntityPtr &line = pasted[j + size_t(i)];
            // Only the lines themselves: anything else in their place is another object.
            if (TextBoxRoleOf(*line) != TextBoxSecondary)
                break;
            lines = ADDTODELIMITEDSTRING(lines, line->handle(), Comma);
            SetTextBoxUrlField(line, 2, primary->handle());
            line->update();
            last = j + size_t(i);
        }
        SetTextBoxUrlField(primary, TextBoxLinesField, lines);
        primary->update();
        const vd::EntityPtr boundary = j >= 1 && TextBoxRoleOf(*pasted[j - 1]) == TextBoxBoundary ? pasted[j - 1] : nullptr;
        const vd::EntityPtr background = j >= 2 && TextBoxRoleOf(*pasted[j - 2]) == TextBoxBackground ? pasted[j - 2] : nullptr;
        if (boundary && background)
            LinkTextBoxParts(primary, boundary, background, QString(), false);
        else
            LogLine(QStringLiteral("    - text box without its boundary or background: ") + primary->handle());
        j = last;
    }
}
PasteNeighbourServices PasteServices;

PasteNeighbourServices::PasteNeighbourServices()
{
    SelectedNodeText = [] { return ToolServices.SelectedTreeNode().Text.trimmed(); };
    CursorPoint = [] { return MainToolCanvas().CursorPoint(); };
    RedrawMainDrawing = [] { MainView().Redraw(); };
}

void ResetPasteServices() { PasteServices = PasteNeighbourServices(); }

QString GetIncompatiblePasteCategory(const vd::Document &clipboard, const QString &destinationLayer,
                                     const QString &destinationCircuit, bool skipDrawingTools)
{
    for (const vd::EntityPtr &e : ClipboardObjects(clipboard)) {
        const QString &label = e->label();
        if (label.split(Comma).size() < CircuitNameLabelField)
            continue;
        if (skipDrawingTools && IsBuiltInObjectType(label))
            continue;
        const long main = LabelNumber(label, 1), sub = LabelNumber(label, 2);
        if (GetCategoryLayerName(main, sub) != destinationLayer)
            return GETDESCRIPTIONFORCATEGORYTYPE(main, sub);
        const bool inCircuit = LabelField(label, CircuitNameLabelField).toUpper() != CategoryNodeCaption(0, sub, main).toUpper();
        if (inCircuit && destinationCircuit.isEmpty())
            return QStringLiteral("Circuit");
    }
    return QString();
}

int HasObjectTypeNotInList(const vd::Document &drawing, const QVector<long> &itemTypes)
{
    if (itemTypes.isEmpty())
        return 1;
    for (int i = 0; i < drawing.count(); ++i) {
        const QString &label = drawing.entityAt(i)->label();
        if (label.split(Comma).size() < 3)
            continue;
        if (ISVALUEINLONGARRAY(LabelNumber(label, 3), itemTypes, int(itemTypes.size()) - 1, 0) == -1)
            return 2;
    }
    return 0;
}

void CopyValuesToLongArray(QVector<long> &target, const QVector<long> &values)
{
    for (qsizetype i = 0; i < target.size() && i < values.size(); ++i)
        target[i] = values[i];
}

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
    const QString circuit = nodeText != CategoryNodeCaption(0, b, a) ? nodeText : QString();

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

    // The objects come in as one step.
    std::optional<UndoGroup> step(std::in_place, QStringLiteral("Paste"));
    if (step->Refused())
        return done();
    ClearSelection(1);
    ClearProjectDamage();

    // The destination's state is read with the circuit only: a sub-category's own caption
    // names no circuit.
    CategoryRecord destination;
    destination.MainCategory = a;
    destination.SubCategory = b;
    destination.CircuitName = circuit;
    for (const vd::EntityPtr &e : objects) {
        if (!IsBlocked(*e, ReadDestinationState(destination), destination))
            continue;
        PasteServices.RedrawMainDrawing();
        const long answer = ProjectServices.ShowMessage(
            QStringLiteral("One or more items are being pasted to categories that are currently invisible or locked.\r\n\r\n"
                           "Would you like to unlock or turn these layers back on to continue pasting?"),
            MsgYesNoQuestion, QStringLiteral("Locked Or Invisible Categories"));
        if (answer == MsgResultNo) {
            LogLine(QStringLiteral("    - the destination stays hidden: nothing pasted"));
            return done();
        }
        break;
    }
    for (const vd::EntityPtr &e : objects) {
        if (IsBlocked(*e, ReadDestinationState(destination), destination))
            RepairDestination(*e, destination, layer, nodeText);
    }

    vd::SelectionSet *pasted = mainDrawing.sets().open(PastedSetName);
    pasted->clear();
    std::optional<CarriedItemsTaken> taken;
    try {
        // Blocks the main drawing lacks (a block of the same name there is kept as it is).
        const int blocks = mainDrawing.blocks().count();
        CopyMissingBlocks(mainDrawing, clipboard);
        // The items the objects link to, found in the project inventory or added to it.
        taken = TakeCarriedItems(clipboard);

        std::vector<vd::EntityPtr> smartBlocks;
        QStringList handles;
        QStringList circuitKeys;
        std::optional<BulkScope> bulk(std::in_place, mainDrawing);
        for (const vd::EntityPtr &e : objects) {
            const int role = TextBoxRoleOf(*e);
            ReconcileObjectStyles(mainDrawing, clipboard, e);
            QString first, second;
            if (GetSmartBlockInsertInfo(e, first, second) != 0)
                smartBlocks.push_back(e);

            vd::EntityPtr copy = vd::copyEntityTo(mainDrawing, *e);
            if (taken)
                RenumberLinks(*copy, taken->Numbers);
            QString label = copy->label();
            SetDataStringField(label, 1, QString::number(a), Comma);
            SetDataStringField(label, 2, QString::number(b), Comma);
            SetDataStringField(label, CircuitNameLabelField, nodeText, Comma);
            copy->setLabel(label);
            copy->setLayerName(layer);
            copy->update();
            mainDrawing.add(copy);
            pasted->add(copy);

            if (role == TextBoxNone || role == TextBoxPrimary)
                handles << copy->handle();
            NoteCircuitToRecount(label, circuitKeys);
        }
        bulk.reset();

        CopySmartBlockTextStyles(mainDrawing, clipboard, smartBlocks);
        SelectAndRescaleMerged(mainDrawing, pasted->items(), handles, circuitKeys, ratio->toPoint(), blocks);

        if (vd::SelectionSet *working = mainDrawing.sets().find(WorkingSetName); working && working->count() > 0) {
            const vd::Box box = working->bbox();
            const vd::Pt cursor = PasteServices.CursorPoint();
            if (!box.isEmpty() && box.isFinite()) {
                const BulkScope moving(mainDrawing);
                working->transform(vd::Affine2D::translation(cursor.x - box.xmin, cursor.y - box.ymin));
            }
            AddUndoStepForSelectionSet(QStringLiteral("Paste"), UndoActionCreation, WorkingSetName);
            AddUndoStepForSelectionSet(QStringLiteral("Paste"), UndoActionCreation, WorkingSetName);
        }

        UpdateToolbarButtonsForSelectionSet();
        SetTreeFloorPlanCheckboxes();
        CanvasServices.SelectTreeNodeForSelection();
        CanvasServices.SetupPropertiesForSelection();
        LogLine(QStringLiteral("    - objects pasted: ") + QString::number(pasted->count()));
    } catch (const std::exception &ex) {
        // The drawing failed: the paste ends where it stands.
        LogLine(QStringLiteral("    - Error: ") + QString::fromLocal8Bit(ex.what()));
    }
    mainDrawing.sets().remove(PastedSetName);
    step.reset();
    // What the project's reach repaired, told once the step is recorded.
    TellFileDamage(FileDoor::Paste, QString());
    TellCarriedCosts(taken, QStringLiteral("The pasted objects"));
    done();
}
