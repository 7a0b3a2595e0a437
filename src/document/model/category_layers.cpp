/*
 * Switches which page category of the one main drawing is on screen by freezing and thawing
 * layers, and reads and writes the display flags that floor-plan sub-categories and their circuits
 * keep in property records. DisplayCategoryLayersProcedure freezes every other category's layers,
 * thaws "0", the shown category's layers and "GENERAL", and for the floor plan passes each
 * sub-category's stored flags to SetLayerStateProcedure. The state getters turn a CategoryRecord
 * into a TreeNodeInfo through NodeOf, then read one bit from the sub-category flags or from the
 * circuit's part 3. SetCategoryDisplayState writes changed bits back and applies them to layers at
 * once. SetCurrentZoomInfo restores or records each category's view in ProjectZoom.
 */
#include "document/model/category_layers.h"

#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/version_info.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"

#include <cmath>

// The shared current category; ResetCurrentCategory replaces it with a default-constructed record.
CategoryRecord CurrentCategory;

namespace {
// Renders a found or not-found result for trace lines.
QString TrueFalse(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// A layer the procedure cannot do without: the run-time error of a missing object.
struct MissingLayer
{
    QString name;
};

// Failure numbered -1 for a layer whose absence ends the procedure without a throw.
ErrorInfo NotFound(const QString &name)
{
    return ErrorInfo::failure(-1, QStringLiteral("Layer '") + name + QStringLiteral("' not found."));
}

// Writes a trace line only when the log number is 1 or more, so callers can trace unconditionally;
// with the default log number 0 every line is dropped.
class Tracer
{
public:
    explicit Tracer(long log) : m_log(log) {}
    void operator()(const QString &line) const
    {
        if (m_log >= 1)
            WriteLog(m_log, line);
    }

private:
    long m_log;
};

// Sets a layer's frozen state when it differs; false when the layer is missing.
bool SetFrozen(const QString &name, bool frozen, const Tracer &trace)
{
    trace(QStringLiteral("      - Get Layer: ") + name);
    vd::Layer *layer = MainDrawing().layers().find(name);
    trace(QStringLiteral("          Results: ") + TrueFalse(layer != nullptr));
    if (!layer)
        return false;
    trace(QStringLiteral("      - Comparing values "));
    // setFrozen is called only when the state differs, so a layer already in the wanted state is
    // left untouched.
    if (layer->frozen() != frozen) {
        trace(QStringLiteral("      - Setting value "));
        layer->setFrozen(frozen);
    }
    trace(QStringLiteral("      - Value set"));
    return true;
}

// All floor-plan layers, paper and background image included; when another category is shown, a
// missing one is thrown as MissingLayer and reported as ObjectMissing.
const QStringList &FloorPlanLayers()
{
    static const QStringList layers{QStringLiteral("FLOORPLAN_PAPER"), QStringLiteral("FLOORPLAN_BACKGROUNDIMAGE"),
                                    QStringLiteral("FLOORPLAN"),       QStringLiteral("WALLS"),
                                    QStringLiteral("APPLIANCES"),      QStringLiteral("PLUMBING"),
                                    QStringLiteral("POWER"),           QStringLiteral("STRUCTURED")};
    return layers;
}

// Used only for trace text; any number outside 2 to 6, including 1, reads as the floor plan.
QString CategoryTraceName(long category)
{
    switch (category) {
    case 2: return QStringLiteral("document");
    case 3: return QStringLiteral("invoice");
    case 4: return QStringLiteral("estimate");
    case 5: return QStringLiteral("inventory");
    case 6: return QStringLiteral("label");
    default: return QStringLiteral("floor plan");
    }
}

// The circuit record of a sub-category, e.g. "CIRCUITPROPERTIES_4" for sub-category 4, looked up
// among the main drawing's property objects.
vd::EntityPtr CircuitRecordOf(long subCategory)
{
    return GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(subCategory));
}

// Part 3 (CircuitDisplayFlagsPart) of the circuit's key, parsed through double and truncated, so
// "5.0" gives 5 and a missing or non-numeric value gives 0.
long CircuitFlags(long subCategory, const QString &circuit)
{
    const QVariant v = GetXpropFromPropertyObjectProcedure(CircuitRecordOf(subCategory), circuit.trimmed(), 3);
    return long(v.toString().trimmed().toDouble());
}

void SetCircuitFlags(long subCategory, const QString &circuit, long flags)
{
    // The name is trimmed as on reading, so the write reaches the same key CircuitFlags and
    // CircuitExists look up.
    SetObjectXProperty(CircuitRecordOf(subCategory), circuit.trimmed(), QString::number(flags), false, 3);
}

bool CircuitExists(long subCategory, const QString &circuit)
{
    const vd::EntityPtr rec = CircuitRecordOf(subCategory);
    // True only when the record exists and holds a key named after the trimmed circuit.
    return rec && rec->xprops().find(circuit.trimmed());
}

// Bit of a tree node: the sub-category's, or the circuit's inside a sub-category that
// shows it (a circuit set inside a cleared sub-category reads as the sub-category).
long NodeBit(const TreeNodeInfo &node, long bit, bool &mismatch)
{
    // Worked case for bit 1: sub-category flags 1 and circuit flags 3 give subBit 0 and circuitBit
    // 1, so mismatch is set and 0 returned. mismatch is only ever set here, never cleared, so
    // callers start it false.
    const long subBit = EXAMINEBIT(GetSubCategoryDisplayFlags(node.SubCategory), int(bit));
    // A sub-category node reads its sub-category flags alone.
    if (node.CircuitPosition == 0)
        return subBit;
    const long circuitBit = EXAMINEBIT(CircuitFlags(node.SubCategory, node.Text), int(bit));
    if (circuitBit == 1 && subBit == 0) {
        mismatch = true;
        return 0;
    }
    return circuitBit;
}

// The node a category record stands for, when the tree would hold one.
bool NodeOf(const CategoryRecord &record, TreeNodeInfo &node)
{
    // The fields are filled before any check, so node carries the record's numbers even when false
    // is returned.
    node.MainCategory = record.MainCategory;
    node.SubCategory = record.SubCategory;
    node.Text = record.CircuitName.trimmed();
    node.CircuitPosition = 0;
    // Only main categories 1 to 6 have tree nodes.
    if (record.MainCategory < 1 || record.MainCategory > 6)
        return false;
    // No circuit name: the record stands for a sub-category node with CircuitPosition 0.
    if (node.Text.isEmpty())
        return true;
    // A circuit counts only under floor-plan sub-categories 4 and 5, and only when its record
    // holds a key with that name.
    if (!IsCircuitCategory(record.MainCategory, record.SubCategory) || !CircuitExists(record.SubCategory, node.Text))
        return false;
    node.CircuitPosition = 1;
    return true;
}

void ApplyFlagsToLayer(long subCategory, long flags)
{
    // The ErrorInfo of SetLayerStateProcedure is dropped here.
    SetLayerStateProcedure(1, subCategory, flags);
}
} // namespace

void ResetCurrentCategory() { CurrentCategory = CategoryRecord(); }

QString GetCategoryLayerName(long category, long subCategory)
{
    // floorPlan is indexed by sub-category 0 to 5 and others by category minus 2, e.g. (1, 3)
    // gives "PLUMBING" and (4, anything) gives "ESTIMATE": categories 2 to 6 have one layer
    // whatever the sub-category.
    static const char *const floorPlan[] = {"FLOORPLAN", "WALLS", "APPLIANCES", "PLUMBING", "POWER", "STRUCTURED"};
    static const char *const others[] = {"DOCUMENT", "INVOICE", "ESTIMATE", "INVENTORY", "LABEL"};
    if (category == 1)
        return subCategory >= 0 && subCategory <= 5 ? QString::fromLatin1(floorPlan[subCategory]) : QString();
    if (category >= 2 && category <= 6)
        return QString::fromLatin1(others[category - 2]);
    return QString();
}

QString GetCategoryPaperLayerName(long category)
{
    // Built from sub-category 0, e.g. "FLOORPLAN_PAPER" for 1 and "INVOICE_PAPER" for 3;
    // categories outside 1 to 6 give an empty name.
    const QString layer = GetCategoryLayerName(category, 0);
    return layer.isEmpty() ? QString() : layer + QStringLiteral("_PAPER");
}

bool IsCategoryLayer(long category, const QString &layerName)
{
    // The floor plan owns the six sub-category layers 0 to 5; its paper and background-image
    // layers do not count as its layers here.
    if (category == 1) {
        for (int s = 0; s <= 5; ++s) {
            if (layerName == GetCategoryLayerName(1, s))
                return true;
        }
        return false;
    }
    const QString layer = GetCategoryLayerName(category, 0);
    return !layer.isEmpty() && layerName == layer;
}

long GetLayerIndex(const QString &layerName) { return MainDrawing().layers().indexOf(layerName); }

QString GetCircuitPropertiesID(long subCategory) { return QStringLiteral("CIRCUITPROPERTIES_") + QString::number(subCategory); }

bool IsCircuitCategory(long mainCategory, long subCategory) { return mainCategory == 1 && (subCategory == 4 || subCategory == 5); }

long GetSubCategoryDisplayFlags(long subCategory)
{
    // Reads part 1 of key "1" of the floor-plan sub-category's properties record; the trimmed text
    // is parsed as double and truncated, so a missing or non-numeric value gives 0.
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(MainDrawing(), GetSubCategoryPropertiesName(1, subCategory));
    return long(GetXpropFromPropertyObjectProcedure(rec, QStringLiteral("1"), 1).toString().trimmed().toDouble());
}

void SetSubCategoryDisplayFlags(long subCategory, long flags)
{
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(MainDrawing(), GetSubCategoryPropertiesName(1, subCategory));
    // Writes the flags as decimal text into part 1 of key "1", the part GetSubCategoryDisplayFlags
    // reads.
    SetObjectXProperty(rec, QStringLiteral("1"), QString::number(flags), false, 1);
}

ErrorInfo DisplayCategoryLayersProcedure(long category, long logNumber)
{
    const Tracer trace(logNumber);
    vd::Document &doc = MainDrawing();
    // The guard spans the whole procedure, catch handlers included, so freezing and thawing leave
    // the document's modified flag as it was found.
    vd::ModifiedGuard keepModified(doc);
    trace(QStringLiteral("DisplayCategoryLayers Procedure Entered"));
    trace(QStringLiteral("   - Cat Type: ") + QString::number(category));
    trace(QStringLiteral("   - IsModified value"));
    trace(QStringLiteral("   - Access active document layers"));
    trace(QStringLiteral("   - Layers In VD: "));
    // Lists every layer before any change, so the log shows what was present when a layer turns
    // out missing.
    for (const auto &layer : doc.layers())
        trace(QStringLiteral("      - ") + layer->name());
    trace(QStringLiteral("   - End Of Layers In VD: "));
    // Starts as success; each later step runs only while it stays ok, so the first not-found layer
    // skips every step after it.
    ErrorInfo result;
    try {
        // The other categories' layers: a missing floor-plan layer is a hard error, a
        // missing layer of the others ends with the not-found result.
        if (category != 1) {
            trace(QStringLiteral("   - Freezing floor plan layers"));
            for (const QString &name : FloorPlanLayers()) {
                if (!SetFrozen(name, true, trace))
                    throw MissingLayer{name};
            }
        }
        // Categories 3, 2, 4, 5, 6 in that order, skipping the shown one; for each the paper layer
        // is frozen before the base layer. E.g. category 4: floor plan, then invoice, document,
        // inventory and label.
        for (long c : {3L, 2L, 4L, 5L, 6L}) {
            if (c == category)
                continue;
            trace(QStringLiteral("   - Freezing ") + CategoryTraceName(c) + QStringLiteral(" layers"));
            for (const QString &name : {GetCategoryPaperLayerName(c), GetCategoryLayerName(c, 0)}) {
                if (!SetFrozen(name, true, trace)) {
                    result = NotFound(name);
                    break;
                }
            }
            // Leaves the category loop as soon as the inner loop has set a failure.
            if (!result.ok())
                break;
        }
        if (result.ok()) {
            trace(QStringLiteral("   - Thawing '0' layer"));
            // Layer "0" is thawed whatever the category.
            if (!SetFrozen(QStringLiteral("0"), false, trace))
                result = NotFound(QStringLiteral("0"));
        }
        if (result.ok() && category == 1) {
            trace(QStringLiteral("   - Thawing floor plan layers"));
            trace(QStringLiteral("      - Cat_floor Layer Name: FLOORPLAN"));
            // Only these three layers are thawed directly; WALLS through STRUCTURED follow their
            // stored flags in the loop below.
            for (const QString &name : {QStringLiteral("FLOORPLAN_PAPER"), QStringLiteral("FLOORPLAN_BACKGROUNDIMAGE"),
                                        QStringLiteral("FLOORPLAN")}) {
                if (!SetFrozen(name, false, trace)) {
                    result = NotFound(name);
                    break;
                }
            }
            // Sub-categories 1 to 5 take their frozen and locked states from part 1 of their key
            // "1", e.g. flags 1 thaws and unlocks, flags 0 freezes; the loop stops after the first
            // failure.
            for (long s = 1; s <= 5 && result.ok(); ++s) {
                const vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, GetSubCategoryPropertiesName(1, s), logNumber);
                const long flags = long(
                    GetXpropFromPropertyObjectProcedure(rec, QStringLiteral("1"), 1, RecordPartDelimiter(), logNumber)
                        .toString()
                        .trimmed()
                        .toDouble());
                const ErrorInfo e = SetLayerStateProcedure(1, s, flags, logNumber);
                if (!e.ok())
                    result = e;
            }
        } else if (result.ok() && category >= 2 && category <= 6) {
            // Categories 2 to 6 thaw their paper layer, then their base layer; a missing one is
            // thrown and becomes ObjectMissing, not the -1 not-found result of the freezing loop.
            trace(QStringLiteral("   - Thawing ") + CategoryTraceName(category) + QStringLiteral(" layer"));
            for (const QString &name : {GetCategoryPaperLayerName(category), GetCategoryLayerName(category, 0)}) {
                if (!SetFrozen(name, false, trace))
                    throw MissingLayer{name};
            }
        }
        // Reached for any category, so a number outside 1 to 6 leaves every category layer frozen
        // and only "0" and "GENERAL" thawed.
        if (result.ok()) {
            trace(QStringLiteral("   - Thawing general layer"));
            if (!SetFrozen(QStringLiteral("GENERAL"), false, trace))
                result = NotFound(QStringLiteral("GENERAL"));
        }
    } catch (const MissingLayer &m) {
        // Either thrown error skips all remaining steps, the "GENERAL" thaw included.
        result = ErrorInfo::failure(vd::DrawError::ObjectMissing,
                                    QStringLiteral("The layer '") + m.name + QStringLiteral("' is missing from the drawing."));
    } catch (const vd::DrawError &e) {
        // A DrawError numbered 0 is reported as -1 with "Unknown Error", so this handler never
        // returns a failure numbered 0.
        result = ErrorInfo::failure(e.number() ? e.number() : -1, e.number() ? e.description() : QStringLiteral("Unknown Error"));
    }
    if (!result.ok()) {
        trace(QStringLiteral("   - Error Handler:"));
        trace(QStringLiteral("   - Error Value: ") + QString::number(result.Number));
        trace(QStringLiteral("   - Error Description: ") + result.Description);
    }
    trace(QStringLiteral("   - Set modified flag"));
    trace(QStringLiteral("Exiting procedure"));
    return result;
}

ErrorInfo SetLayerStateProcedure(long category, long subCategory, long displayFlags, long logNumber)
{
    const Tracer trace(logNumber);
    const QString name = GetCategoryLayerName(category, subCategory);
    trace(QStringLiteral("   - Set Layer State Procedure Entered"));
    trace(QStringLiteral("      - Main Cat: ") + QString::number(category));
    trace(QStringLiteral("      - Sub Cat: ") + QString::number(subCategory));
    trace(QStringLiteral("      - Layer State: ") + QString::number(displayFlags));
    trace(QStringLiteral("      - Layer Name: ") + name);
    // An empty name, from a category or sub-category out of range, is treated like an absent layer
    // and reported as ObjectMissing with empty quotes.
    vd::Layer *layer = name.isEmpty() ? nullptr : MainDrawing().layers().find(name);
    if (!layer) {
        const ErrorInfo e = ErrorInfo::failure(vd::DrawError::ObjectMissing,
                                               QStringLiteral("The layer '") + name + QStringLiteral("' is missing from the drawing."));
        trace(QStringLiteral("      - ErrorHandler:"));
        trace(QStringLiteral("      - Value: ") + QString::number(e.Number));
        trace(QStringLiteral("      - Description: ") + e.Description);
        return e;
    }
    // Bit 0 clear freezes, bit 1 set locks, and bit 2 (show wires) is ignored here; e.g. flags 6
    // gives frozen and locked, flags 1 thawed and unlocked.
    const bool frozen = EXAMINEBIT(displayFlags, int(DisplayVisibleBit)) == 0;
    const bool locked = EXAMINEBIT(displayFlags, int(DisplayLockedBit)) == 1;
    trace(QStringLiteral("      - Freezing layer"));
    // Each property is written only when it differs.
    if (layer->frozen() != frozen)
        layer->setFrozen(frozen);
    trace(QStringLiteral("      - Locking layer"));
    if (layer->locked() != locked)
        layer->setLocked(locked);
    trace(QStringLiteral("   - Exiting procedure"));
    return ErrorInfo::success();
}

long GetTreeNodeVisibleState(const TreeNodeInfo &node, bool &mismatch) { return NodeBit(node, DisplayVisibleBit, mismatch); }

long GetTreeNodeLockedState(const TreeNodeInfo &node, bool &mismatch) { return NodeBit(node, DisplayLockedBit, mismatch); }

long GetTreeNodeShowWiresState(const TreeNodeInfo &node)
{
    // Only circuit nodes have a wires state; a sub-category node reads 0 whatever its flags hold.
    if (node.CircuitPosition == 0)
        return 0;
    return EXAMINEBIT(CircuitFlags(node.SubCategory, node.Text), int(DisplayShowWiresBit));
}

long GetCategoryVisibleState(const CategoryRecord &record, bool &mismatch)
{
    // Sub-category 0 returns 2 before NodeOf is consulted, leaving mismatch untouched.
    if (record.SubCategory == 0)
        return 2;
    TreeNodeInfo node;
    // -1 for a category outside 1 to 6, or for a circuit its record does not hold.
    if (!NodeOf(record, node))
        return -1;
    return GetTreeNodeVisibleState(node, mismatch);
}

long GetCategoryLockedState(const CategoryRecord &record, bool &mismatch)
{
    if (record.SubCategory == 0)
        return 2;
    TreeNodeInfo node;
    if (!NodeOf(record, node))
        return -1;
    return GetTreeNodeLockedState(node, mismatch);
}

long GetCategoryShowWiresState(const CategoryRecord &record)
{
    if (record.SubCategory == 0)
        return 2;
    TreeNodeInfo node;
    if (!NodeOf(record, node))
        return -1;
    return GetTreeNodeShowWiresState(node);
}

void SetTreeFloorPlanCheckboxes()
{
    // The tree refresh runs under the guard, so it leaves the modified flag as it was.
    vd::ModifiedGuard keepModified(MainDrawing());
    ProjectServices.SetTreeCheckboxes();
}

bool SetCategoryDisplayState(const CategoryRecord &record, long wantedBits)
{
    // One flag is shared by the visible and locked reads, so a disagreement in either bit sends
    // the change to the sub-category.
    bool mismatch = false;
    const long visible = GetCategoryVisibleState(record, mismatch);
    const long locked = GetCategoryLockedState(record, mismatch);
    const long wires = GetCategoryShowWiresState(record);
    const bool wantVisible = EXAMINEBIT(wantedBits, 0) == 1;
    const bool wantUnlocked = EXAMINEBIT(wantedBits, 1) == 1;
    const bool wantWires = EXAMINEBIT(wantedBits, 2) == 1;
    // Returns false when every wanted state is already met: visible not 0, locked not 1, wires not
    // 0. States 2 and -1 count as met, so sub-category 0 and unknown nodes never change. E.g.
    // wantedBits 3 with visible 1 and locked 0 returns false.
    if ((!wantVisible || visible != 0) && (!wantUnlocked || locked != 1) && (!wantWires || wires != 0))
        return false;

    const long s = record.SubCategory;
    // Sets bit 0 and clears bit 1 only when asked; bit 2 is left to the circuit branch.
    const auto changeFlags = [&](long flags) {
        if (wantVisible)
            SETBIT(flags, 0);
        if (wantUnlocked)
            CLEARBIT(flags, 1);
        return flags;
    };
    // Stores the changed sub-category flags and applies them to the layer at once, so the stored
    // and shown states agree.
    const auto fixSubCategory = [&] {
        const long flags = changeFlags(GetSubCategoryDisplayFlags(s));
        SetSubCategoryDisplayFlags(s, flags);
        ApplyFlagsToLayer(s, flags);
    };
    // A circuit set inside a cleared sub-category is fixed at the sub-category only; the circuit's
    // own flags stay as they are.
    if (mismatch) {
        fixSubCategory();
        return true;
    }
    // A circuit with hidden wires first gets bit 2 set, stored and shown, whether or not wires
    // were asked for; then its visible and locked bits change.
    if (IsCircuitCategory(record.MainCategory, s) && !record.CircuitName.trimmed().isEmpty()) {
        const QString circuit = record.CircuitName.trimmed();
        const QString layer = GetCategoryLayerName(1, s);
        long flags = CircuitFlags(s, circuit);
        if (EXAMINEBIT(flags, int(DisplayShowWiresBit)) == 0) {
            SETBIT(flags, int(DisplayShowWiresBit));
            SetCircuitFlags(s, circuit, flags);
            ProjectServices.ApplyCircuitVisibility(layer, circuit, EXAMINEBIT(flags, 0), 1);
        }
        flags = changeFlags(flags);
        SetCircuitFlags(s, circuit, flags);
        // Bit 2 is set by this point, since changeFlags leaves it alone, so the wires argument is
        // 1 on both paths.
        ProjectServices.ApplyCircuitVisibility(layer, circuit, EXAMINEBIT(flags, 0), wantWires ? 1 : EXAMINEBIT(flags, 2));
    } else {
        fixSubCategory();
    }
    bool dummy = false;
    // A node still reading 0 after the change, e.g. a circuit now visible inside a hidden
    // sub-category, has its sub-category changed and applied as well; the mismatch of this read is
    // discarded.
    if (GetCategoryVisibleState(record, dummy) == 0)
        fixSubCategory();
    return true;
}

namespace {
// A stored view that can be shown: a size above 0, and in it (at any window shape up to
// four times as wide as high) something of the category's pages. Projects saved by
// earlier versions may carry one that shows a blank area or none at all.
bool UsableView(const ProjectZoomInfo &zoom)
{
    // Non-finite values and any size of 0 or below are rejected outright.
    if (!std::isfinite(zoom.CenterX) || !std::isfinite(zoom.CenterY) || !std::isfinite(zoom.ViewSize)
        || zoom.ViewSize <= 0)
        return false;
    // The loop starts at index 1, so fewer than two entries leaves nothing to test and any finite
    // positive view passes.
    if (PageBoundaries.size() < 2)
        return true; // no pages known to look for
    // Height is ViewSize, width the widest allowed shape of four times that; e.g. size 10 at (0,
    // 0) tests x from -20 to 20 and y from -5 to 5.
    const double halfHeight = zoom.ViewSize / 2, halfWidth = 2 * zoom.ViewSize;
    for (size_t i = 1; i < PageBoundaries.size(); ++i) {
        const PageRect &p = PageBoundaries[i];
        // Box overlap, with touching edges counted as overlap.
        if (p.MinX <= zoom.CenterX + halfWidth && p.MaxX >= zoom.CenterX - halfWidth
            && p.MinY <= zoom.CenterY + halfHeight && p.MaxY >= zoom.CenterY - halfHeight)
            return true;
    }
    return false;
}
} // namespace

void SetCurrentZoomInfo(long category, bool redraw)
{
    // ProjectZoom is indexed directly by category, so only 1 to 6 are accepted.
    if (category < 1 || category > 6)
        return;
    vd::ModifiedGuard keepModified(MainDrawing());
    MainDrawingView &view = MainView();
    // A reference, so the else branch writes the extents view back into the category's slot.
    ProjectZoomInfo &zoom = ProjectZoom[size_t(category)];
    if (UsableView(zoom)) {
        view.SetView(QPointF(zoom.CenterX, zoom.CenterY), zoom.ViewSize);
    } else {
        view.ZoomExtents();
        zoom.CenterX = view.ViewCenter().x();
        zoom.CenterY = view.ViewCenter().y();
        zoom.ViewSize = view.ViewSize();
        // Before the window has its size the extents are only provisional: the category
        // keeps no view until the user's first zoom, pan or change of category stores the
        // one on screen, so a save in between does not store a view nobody saw.
        if (view.ExtentsPending())
            zoom.ViewSize = NoStoredView;
    }
    // SetView and ZoomExtents are followed by a redraw only when redraw is true.
    if (redraw)
        view.Redraw();
}
