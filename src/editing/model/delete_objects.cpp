/*
 * Erases every object of a named selection set of the main drawing as one undo step, then recounts
 * the stored wire and symbol totals of each circuit those objects belonged to and clears the
 * working selection. DeleteProcedure opens the undo step before any erasure and records its
 * closing entry after the bulk erase, both keyed to set "0". Circuit keys are gathered during the
 * erase loop and recounted only afterwards, through the replaceable DeleteServices hooks. The
 * selection reset, properties refresh and redraw at the end run whether or not anything was
 * erased.
 */
#include "editing/model/delete_objects.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_services.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/object_kind.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/undo_steps.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/unwired_hooks.h"

#include <algorithm>
#include <exception>

DeleteNeighbourServices DeleteServices;

namespace {
const QString Comma = QStringLiteral(",");
const QString WorkingSetName = QStringLiteral("0");

// The progress bar shows from this many objects on.
constexpr int ProgressFromCount = 21;
// Item types of the circuit counts: wires, and symbols.
constexpr long FirstWireType = 250, LastWireType = 254;
constexpr long FirstSymbolType = 1, LastSymbolType = 244;
// The counts vector gets LastCountedType + 1 = 255 slots, indexes 0 to 254, the same item types
// CircuitKeyOf accepts.
constexpr long LastCountedType = 254;

// Field n of the comma-separated label, read as a number and cut to a whole long.
long Number(const QString &label, int n) { return long(GETVALUEFROMSTRINGBYPOSITION(label, n, Comma)); }

// "<sub-category>,<circuit>" of a wire or symbol of Power or Structured; "" for any other.
QString CircuitKeyOf(const vd::Entity &e)
{
    const QString &label = e.label();
    // Only item types 1 to 254 make a key, so every key's objects fit the 255 count slots of
    // RecountCircuit.
    const long itemType = Number(label, 3);
    if (!IsPowerOrStructuredCategory(Number(label, 1), Number(label, 2)) || itemType <= 0 || itemType >= 255)
        return QString();
    // Sub-category 4 with label field 17 " A1 " gives the key "4,A1".
    return QString::number(Number(label, 2)) + Comma + GetDelimitedField(label, 17, Comma).trimmed();
}

// The stored wire and symbol counts of one circuit from its objects in the drawing.
void RecountCircuit(const QString &key)
{
    const long subCategory = GetDelimitedField(key, 1, Comma).toLong();
    // Everything after the first comma is the circuit, so a circuit name that holds commas stays
    // whole.
    const QString circuit = key.mid(key.indexOf(Comma) + 1);
    std::vector<long> counts(size_t(LastCountedType + 1), 0);
    // An empty circuit name or a failed count leaves the stored counts untouched.
    if (circuit.isEmpty() || !DeleteServices.CountCircuitItemsByType(subCategory, circuit, counts))
        return;
    const vd::EntityPtr record = GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(subCategory));
    // A circuit the record does not hold (any more) is not made anew here.
    if (!record || !record->xprops().find(circuit))
        return;
    const QString delimiter = RecordPartDelimiter();
    // Field 1 gets the wire total (types 250 to 254) and field 2 the symbol total (1 to 244);
    // types 0 and 245 to 249 are counted but go into neither sum.
    SetObjectXProperty(record, circuit, QString::number(SumCountRange(counts, FirstWireType, LastWireType)), false, 1,
                       delimiter);
    SetObjectXProperty(record, circuit, QString::number(SumCountRange(counts, FirstSymbolType, LastSymbolType)), false,
                       2, delimiter);
    LogLine(QStringLiteral("  - Circuit counts: ") + key);
}

void LogFailure(const char *step, const std::exception &e)
{
    LogLine(QStringLiteral("  - Error: ") + QString::fromLatin1(step));
    LogLine(QStringLiteral("    - Desc: ") + QString::fromLocal8Bit(e.what()));
}
} // namespace

DeleteNeighbourServices::DeleteNeighbourServices()
{
    // Until the owner replaces it, the default answers false, so RecountCircuit never changes a
    // stored count.
    CountCircuitItemsByType = UnwiredDefault([](long subCategory, const QString &circuit, std::vector<long> &) {
        UnwiredHook(QStringLiteral("CountCircuitItemsByType (%1, \"%2\")").arg(subCategory).arg(circuit));
        return false;
    });
    ShowProgressBar = [](const QString &, double) {};
    AdvanceProgressBar = [] {};
    HideProgressBar = [] {};
}

void ResetDeleteServices() { DeleteServices = DeleteNeighbourServices(); }

long SumCountRange(const std::vector<long> &counts, long first, long last)
{
    long sum = 0;
    // Indexes are clamped to 0 and to the vector end: first -3, last 300 on 255 slots sums 0 to
    // 254; first above last sums nothing and gives 0.
    for (long i = std::max(first, 0L); i <= last && i < long(counts.size()); ++i)
        sum += counts[size_t(i)];
    return sum;
}

QString DeleteUndoDescription()
{
    vd::Document &doc = MainDrawing();
    const vd::SelectionSet *set = doc.sets().find(WorkingSetName);
    // Both a non-empty set and a single counted object are needed for the single wording; the kind
    // name is taken from the set's last item.
    if (set && set->count() > 0 && CountSelectionObjects(doc, WorkingSetName) == 1)
        return GetObjectKindName(set->items().back()) + QStringLiteral(" Delete");
    return QStringLiteral("Group Delete");
}

void DeleteProcedure(const QString &setName)
{
    LogLine(QString());
    LogLine(QStringLiteral("Delete Procedure"));
    vd::Document &doc = MainDrawing();
    vd::SelectionSet *set = doc.sets().find(setName);
    bool progress = false;
    if (set && set->count() > 0) {
        // Refused, the selection stays as it was.
        if (!OpenUndoStepForSelectionSet(DeleteUndoDescription(), UndoActionDeletion, WorkingSetName))
            return;

        // The set keeps naming the objects after they are erased (the "after" entry).
        const std::vector<vd::EntityPtr> objects = set->items();
        const int total = int(objects.size());
        // The step is 100 / total percent: 40 objects advance the bar 2.5 each; 20 or fewer show
        // no bar.
        if (total >= ProgressFromCount) {
            DeleteServices.ShowProgressBar(QStringLiteral("Deleting Items..."), 100.0 / total);
            progress = true;
        }
        QStringList circuits;
        doc.beginBulk();
        for (const vd::EntityPtr &e : objects) {
            try {
                // The key is taken before the object is erased; duplicates are dropped so each
                // circuit is recounted once.
                const QString key = CircuitKeyOf(*e);
                if (!key.isEmpty() && !circuits.contains(key))
                    circuits << key;
                // No per-object repaint: the view is redrawn once at the end.
                if (e->isInDocument())
                    doc.erase(e);
            } catch (const std::exception &ex) {
                // A failing object is logged and skipped; the loop and the progress bar carry on.
                LogFailure("erasing an object", ex);
            }
            if (progress)
                DeleteServices.AdvanceProgressBar();
        }
        doc.endBulk();

        // The closing entry comes after endBulk, with the description worked out again from set
        // "0".
        AddUndoStepForSelectionSet(DeleteUndoDescription(), UndoActionDeletion, WorkingSetName);

        // Recounting runs after every erasure, so each circuit is counted without any of the
        // erased objects.
        for (const QString &key : circuits) {
            try {
                RecountCircuit(key);
            } catch (const std::exception &ex) {
                LogFailure("counting a circuit", ex);
            }
        }
    }

    // Nothing stays selected (the erased objects are not put back to rest).
    ProjectServices.ResetSelectionInfo(true);
    // Set "0" is cleared even when another set was the one erased.
    if (vd::SelectionSet *working = doc.sets().find(WorkingSetName)) {
        working->clear();
        working->setGroupHighlight(false);
        working->setShowGrips(false);
    }
    CanvasServices.SelectTreeNodeForSelection();
    // The properties pane is set up for whichever tree node is selected after the selection sync
    // above.
    const ToolTreeNode node = ToolServices.SelectedTreeNode();
    CanvasServices.SetupPropertiesForCategory(node.MainCategory, node.SubCategory, 0);

    if (progress)
        DeleteServices.HideProgressBar();
    MainToolCanvas().Redraw();
    ToolServices.LetMessagesRun();
    MainToolCanvas().RefreshMouseCursor();
    LogLine(QStringLiteral("Exit delete procedure"));
}
