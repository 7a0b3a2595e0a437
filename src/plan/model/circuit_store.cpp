/*
 * Keeps the circuits of a sub-category as named fields on one property record of the main drawing,
 * and answers count, name-list and position queries by reading that record on each call.
 * AddCircuit creates the tree node first through the replaceable CircuitServices hooks, then
 * writes the record value, then records the undo steps; if anything throws, it removes the entry
 * and the node before rethrowing. The item counters walk the sub-category's layer once and tally
 * polylines and inserts by the type in label field 3, matching circuits by label field 17.
 * CircuitServices is global state that other parts overwrite entry by entry.
 */
#include "plan/model/circuit_store.h"

#include "document/model/main_drawing.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_document.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/unwired_hooks.h"

#include <QHash>

#include <algorithm>
#include <optional>

// The single hook set every routine here calls; ResetPlanCircuitServices is the only place in this
// file that replaces it as a whole.
PlanCircuitServices CircuitServices;

namespace {
// Looked up anew on each call, so a record replaced in the drawing is always the one read.
vd::EntityPtr CircuitRecordOf(long subCategory)
{
    return GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(subCategory));
}
} // namespace

PlanCircuitServices::PlanCircuitServices()
{
    // The default answers true, so without a tree AddCircuit still goes on to write the record
    // entry.
    AddCircuitTreeNode = UnwiredDefault([](long subCategory, const QString &caption, const QString &tag) {
        UnwiredHook(QStringLiteral("Project tree: circuit node \"%1\" (%2) under sub-category %3").arg(caption, tag).arg(subCategory));
        return true;
    });
    // The removal and caption defaults answer false, the same answer as for a node that does not
    // exist.
    RemoveCircuitTreeNode = UnwiredDefault([](long subCategory, const QString &name) {
        UnwiredHook(QStringLiteral("Project tree: remove circuit node \"%1\" of sub-category %2").arg(name).arg(subCategory));
        return false;
    });
    SetCircuitTreeNodeText = UnwiredDefault([](long subCategory, const QString &name, const QString &caption) {
        UnwiredHook(QStringLiteral("Project tree: circuit node \"%1\" of sub-category %2 becomes \"%3\"").arg(name).arg(subCategory).arg(caption));
        return false;
    });
    // No tree means nothing is selected: an empty tag, which ParseNodeTag reads as all zeros.
    SelectedTreeNodeTag = [] { return QString(); };
    // The default still puts a step into the history through AddUndoStepForObject with no object;
    // the returned stepId is not used.
    AddCircuitUndoStep = UnwiredDefault([](const QString &description, long action, long subCategory, const QString &name) {
        long stepId = 0;
        AddUndoStepForObject(description, action, nullptr, stepId);
        UnwiredHook(QStringLiteral("Undo item of circuit \"%1\" (sub-category %2)").arg(name).arg(subCategory));
    });
}

// A freshly constructed object replaces every hook, including those the tree or editing code
// installed.
void ResetPlanCircuitServices() { CircuitServices = PlanCircuitServices(); }

long GetTotalCircuits(long subCategory)
{
    const vd::EntityPtr record = CircuitRecordOf(subCategory);
    return record ? record->xprops().count() : 0;
}

QStringList GetCircuitNames(long subCategory)
{
    QStringList names;
    if (const vd::EntityPtr record = CircuitRecordOf(subCategory)) {
        for (const vd::XProp &p : record->xprops().items())
            names << p.name();
    }
    return names;
}

long GetCircuitIndex(long subCategory, const QString &name)
{
    const vd::EntityPtr record = CircuitRecordOf(subCategory);
    if (!record)
        return -1;
    // Letter case is ignored by upper-casing both sides; nothing is trimmed, so " A" does not
    // match "A".
    const QString wanted = name.toUpper();
    const std::vector<vd::XProp> &items = record->xprops().items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].name().toUpper() == wanted)
            return long(i);
    }
    return -1;
}

QString NewCircuitRecordValue(const QString &organizerCode)
{
    return QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("5"), organizerCode, QStringLiteral("0"),
                       QStringLiteral(" ")}
        .join(CircuitRecordDelimiter());
}

void AddCircuit(long subCategory, const QString &name, const QString &organizerCode, bool recordUndo)
{
    LogLine(QStringLiteral("Add Circuit"));
    LogLine(QStringLiteral("  - circuit name: ") + name);
    // A circuit the user adds passes the gate (the replay of a step adds one unrecorded).
    if (recordUndo && RefusedByAccessLevel()) {
        LogLine(QStringLiteral("Exit add circuit"));
        return;
    }
    // Counted before the add, so the tag's index field is before + 2: with two circuits already,
    // the new node's tag carries 4. The fifth field is the circuit node type for sub-categories 4
    // and 5 and 0 for any other.
    const long before = GetTotalCircuits(subCategory);
    const QString tag = CREATEDELIMITEDSTRING(
        QStringLiteral(","), {QStringLiteral("1"), QString::number(subCategory), QStringLiteral("0"), QString::number(before + 2),
                              QString::number(CategoryNodeType(1, subCategory, 1)), QString(), QString(), QString(), QString(),
                              QString()});
    // Fetched before the try block so that the catch handler can remove the entry from the same
    // record.
    const vd::EntityPtr record = CircuitRecordOf(subCategory);
    try {
        // The tree node comes first: when it is refused, the record is never touched.
        if (!CircuitServices.AddCircuitTreeNode(subCategory, name, tag)) {
            LogLine(QStringLiteral("  - no tree node for the sub-category: nothing added"));
            LogLine(QStringLiteral("Exit add circuit"));
            return;
        }
        SetObjectXProperty(record, name, NewCircuitRecordValue(organizerCode), false, 0, QStringLiteral(","));
        // The lookup uses the trimmed name, so the undo steps are added only when the entry just
        // written is found; the hook runs twice, as the header asks for a creation.
        if (recordUndo && record && record->xprops().find(name.trimmed())) {
            for (int i = 0; i < 2; ++i)
                CircuitServices.AddCircuitUndoStep(QStringLiteral("Add Circuit"), UndoActionCreation, subCategory, name);
        }
    } catch (...) {
        // A circuit whose creation is not recorded would outlive the step taken back (a
        // node without a record takes objects): its node and its entry go now, as an undo
        // of the creation takes them.
        if (record && record->xprops().remove(name.trimmed()))
            record->update();
        // The node is removed whether or not the record held the entry; the original exception
        // then propagates unchanged.
        CircuitServices.RemoveCircuitTreeNode(subCategory, name);
        throw;
    }
    LogLine(QStringLiteral("Exit add circuit"));
}

void CountCircuitItemsByType(long subCategory, const QString &name, std::vector<long> &counts)
{
    // A one-name walk always yields one[0] with 255 elements. counts keeps its own size: a shorter
    // vector gets only the first types, and a longer one stays zero past index 254.
    std::vector<std::vector<long>> one;
    CountCircuitsItemsByType(subCategory, {name}, one);
    std::fill(counts.begin(), counts.end(), 0L);
    std::copy_n(one[0].begin(), std::min(counts.size(), one[0].size()), counts.begin());
}

void CountCircuitsItemsByType(long subCategory, const QStringList &names, std::vector<std::vector<long>> &counts)
{
    // Counts are indexed by item type; type 0 and anything of 255 or more is never counted.
    constexpr size_t Types = 255;
    counts.assign(size_t(names.size()), std::vector<long>(Types, 0L));
    QHash<QString, std::vector<size_t>> wanted;
    // Each upper-case name maps to every position it holds, so a name given twice fills both rows:
    // {"A","a"} gives wanted["A"] = {0,1}.
    for (qsizetype i = 0; i < names.size(); ++i)
        wanted[names[i].toUpper()].push_back(size_t(i));
    const QString comma = QStringLiteral(",");
    // Only the layer of main category 1 is walked, whatever sub-category is asked for.
    for (const vd::EntityPtr &e : MainDrawing().entitiesOnLayer(GetCategoryLayerName(1, subCategory))) {
        if (e->kind() != vd::EntityKind::Polyline && e->kind() != vd::EntityKind::Insert)
            continue;
        const QString &label = e->label();
        // An entity whose label has no field 17 names no circuit and is skipped.
        const std::optional<QStringView> circuit = DelimitedFieldView(label, CircuitNameLabelField, comma);
        if (!circuit)
            continue;
        const auto it = wanted.constFind(circuit->toString().toUpper());
        if (it == wanted.cend())
            continue;
        // For example, a wire whose label field 3 is 254 adds one to counts[i][254] for every
        // position i of its circuit.
        const long type = long(GETVALUEFROMSTRINGBYPOSITION(label, 3, comma));
        if (type > 0 && size_t(type) < Types)
            for (size_t i : *it)
                ++counts[i][size_t(type)];
    }
}
