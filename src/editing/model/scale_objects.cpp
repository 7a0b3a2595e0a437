/*
 * Rescales drawing objects from one scale ratio to another. ScaleCopiedObjects takes either a
 * named selection set or every object on the category layers, keeps those IsScalableObject
 * accepts, and scales them by one factor about the origin inside a single bulk edit. During that
 * pass it adjusts each insert's base scale and each curved wire's rounding. Text box primaries are
 * gathered during the pass and laid out again only after the bulk edit ends.
 * InstallEditingModelServices connects the drawing tools' rescale and ratio-change hooks to this
 * code and to the undo history, so it has to run before the tools use either hook.
 */
#include "editing/model/scale_objects.h"
#include "document/model/stored_fields.h"

#include "canvas/model/tool_services.h"
#include "document/model/main_drawing.h"
#include "document/model/undo_steps.h"
#include "editing/model/selectable_layers.h"
#include "editing/model/undo_history.h"
#include "libraries/model/text_boxes.h"
#include "plan/model/curved_wire.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_document.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"

#include <cmath>
#include <vector>

namespace {

long LabelNumber(const QString &label, int field)
{
    // Reads a numeric field of the comma-separated label; long() drops any fraction toward zero.
    return long(GETVALUEFROMSTRINGBYPOSITION(label, field, QStringLiteral(",")));
}

// An insert's scale at 100 % (label field 18) follows its size, or a percentage set
// afterwards would be taken against the size it had at the old ratio.
void ScaleBaseScale(vd::Entity &insert, double f)
{
    const QString comma = QStringLiteral(",");
    const double base = GETVALUEFROMSTRINGBYPOSITION(insert.label(), 18, comma);
    // The negated test also turns away NaN as well as zero and negative bases, leaving the label
    // untouched. For example, a base of 100 with f = 0.5 is written back as 50.
    if (!(base > 0))
        return;
    QString label = insert.label();
    // Fifteen significant digits keep repeated rescales from drifting through rounding.
    SetDelimitedField(label, 18, QString::number(base * f, 'g', 15), comma);
    insert.setLabel(label);
}

// What a rescale of the whole drawing walks: the objects on the category layers.
std::vector<vd::EntityPtr> ObjectsOfEveryCategory(vd::Document &drawing)
{
    std::vector<vd::EntityPtr> objects;
    // Main category 0 with sub-category -1 gives every floor-plan layer and every other category
    // layer, so objects on any other layer, such as "GENERAL", are never walked.
    for (const QString &layer : GetSelectableLayerNames(0, -1)) {
        const std::vector<vd::EntityPtr> on = drawing.entitiesOnLayer(layer);
        objects.insert(objects.end(), on.begin(), on.end());
    }
    return objects;
}
} // namespace

long IsScalableObject(const vd::Entity &e)
{
    const QString &label = e.label();
    const long main = LabelNumber(label, 1);
    const long itemType = LabelNumber(label, 3);
    const bool insert = e.kind() == vd::EntityKind::Insert;
    // On the floor plan a plain object scales when it is a wall or when field 12 is 1. Symbol
    // inserts always scale, while smart blocks and graphic objects need field 15 set to 1.
    if (main == 1) {
        if (!insert)
            return ISOBJECTAWALL(label) != 0 || LabelNumber(label, 12) == 1 ? 1 : 0;
        if (itemType == SmartBlockItemType || itemType == GraphicObjectItemType)
            return LabelNumber(label, 15) == 1 ? 1 : 0;
        return 1;
    }
    // In categories 2 to 6, inserts other than smart blocks fall through to 0.
    if (main >= 2 && main <= 6) {
        if (!insert)
            return LabelNumber(label, 12) == 1 ? 1 : 0;
        if (itemType == SmartBlockItemType)
            return LabelNumber(label, 15) == 1 ? 1 : 0;
    }
    return 0;
}

void ScaleCopiedObjects(vd::Document &drawing, const QString &selectionSetName, double sourceRatio,
                        double destinationRatio, bool relayoutTextBoxes)
{
    LogLine(QStringLiteral("Scale Copied Objects"));
    // A ratio of 0 (a project without measurement settings) gives no factor to scale by.
    if (sourceRatio == 0 || destinationRatio == 0 || !std::isfinite(sourceRatio) || !std::isfinite(destinationRatio)) {
        LogLine(QStringLiteral("    - no scale: ratio %1 to %2").arg(sourceRatio).arg(destinationRatio));
        return;
    }
    // A source ratio of 0.25 and a destination ratio of 0.5 give f = 2, which doubles sizes and
    // distances from the origin.
    const double f = destinationRatio / sourceRatio;
    // A very small source ratio can overflow the factor, and an infinite factor is turned away
    // here.
    if (f == 1 || !std::isfinite(f))
        return;
    LogLine(QStringLiteral("    - factor: ") + QString::number(f));

    std::vector<vd::EntityPtr> objects;
    if (selectionSetName.isEmpty()) {
        objects = ObjectsOfEveryCategory(drawing);
    } else if (const vd::SelectionSet *set = drawing.sets().find(selectionSetName)) {
        objects = set->items();
    } else {
        LogLine(QStringLiteral("    - no selection set ") + selectionSetName);
        return;
    }

    // Scaling is about the origin, so positions move too. With f = 2 the point (10, 4) becomes
    // (20, 8).
    const vd::Affine2D m = vd::Affine2D::scaling(f, f);
    std::vector<vd::EntityPtr> primaries;
    // The loop has no early exit, so endBulk always closes this bracket.
    drawing.beginBulk();
    for (const vd::EntityPtr &e : objects) {
        // Entries that are null, belong to another drawing or are no longer in this one are passed
        // over.
        if (!e || e->document() != &drawing || !e->isInDocument())
            continue;
        // Primaries are gathered before the scalability test, so a box is laid out again even when
        // its primary is not itself scaled.
        if (relayoutTextBoxes && TextBoxRoleOf(*e) == TextBoxPrimary)
            primaries.push_back(e);
        if (IsScalableObject(*e) == 0)
            continue;
        // A curved wire gets its sharp vertices back before the transform and is smoothed again
        // afterwards. This recomputes the rounding at the new size instead of scaling the old
        // rounding.
        const auto wire = ISOBJECTAWIRE(e->label()) == 1 ? vd::entityCast<vd::PolylineEnt>(e) : nullptr;
        if (wire)
            RestoreCurvedWireVertices(wire);
        e->transform(m);
        if (e->kind() == vd::EntityKind::Insert)
            ScaleBaseScale(*e, f);
        e->update();
        if (wire)
            SmoothCurvedWire(wire, CurvedWireMaximumCut);
    }
    drawing.endBulk();

    // The boxes' lines are made anew for the new size.
    for (const vd::EntityPtr &p : primaries)
        if (p->isInDocument())
            UpdateTextBox(drawing, p, false);
}

void InstallEditingModelServices()
{
    ToolServices.RescaleDrawingObjects = [](double oldRatio, double newRatio) {
        // An empty set name makes the rescale cover every category-layer object.
        ScaleCopiedObjects(MainDrawing(), QString(), oldRatio, newRatio, true);
    };
    ToolServices.RecordScaleRatioChange = [](long ratioNumber) {
        // Every category-layer object is recorded as changed before the ratio number is attached
        // to that same undo entry through its id.
        const long id = RecordUndoStepForObjects(QStringLiteral("Change Scale Ratio"), UndoActionChange,
                                                 ObjectsOfEveryCategory(MainDrawing()));
        AddScaleRatioUndoItem(id, ratioNumber);
    };
}
