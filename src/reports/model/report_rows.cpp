/*
 * Builds the report's rows by counting the inventory items a drawing and the project refer to.
 * GatherReportInventoryRows freezes every layer, thaws only the visible sub categories 4, 5 and 2
 * of category 1, selects what crosses the drawing's extents and keeps the linkable entities. It
 * counts each entity's main item once and its additional items with their quantities, then the
 * project-level list. Every count goes through CountReportItem, which finds the row by identity
 * with FindReportRow or appends one with AddReportRow. Layer states and the scratch set are put
 * back, and a ModifiedGuard covers the whole pass.
 */
#include "reports/model/report_rows.h"

#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/property_records.h"
#include "document/model/version_info.h"
#include "inventory/item_classes.h"
#include "inventory/project/object_inventory_links.h"
#include "inventory/project/project_inventory.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd.h"
#include "shell/core/log.h"

#include <utility>
#include <vector>

namespace {

QString FieldText(const ProjectInventoryItem &item, int fieldId)
{
    return GetInventoryFieldValue(item, item.ItemClass, fieldId).toString().trimmed();
}

Decimal FieldCost(const ProjectInventoryItem &item, int fieldId)
{
    return GetInventoryAmount(item, item.ItemClass, fieldId);
}

QString ManufacturerText(const ProjectInventoryItem &item)
{
    // Field 2 is compared upper-cased, so "Various" or "VARIOUS" becomes empty, and such an item
    // shares a row with an otherwise equal item that has a blank manufacturer.
    const QString m = FieldText(item, 2);
    return m.toUpper() == QLatin1String("VARIOUS") ? QString() : m;
}

bool ItemsIndexValid(const ProjectItemArray &items, long index)
{
    // Index 0 is never an item: with an upper bound of 10, only 1..10 pass, and 0 or 11 count
    // nothing.
    return index > 0 && index <= ItemArrayUpperBound(items);
}

// Counts the items of a ";" index list with the quantities at the same positions; a
// missing quantity counts 0.
void CountItemList(ReportRows &rows, const ProjectItemArray &items, const QString &indexes, const QString &quantities)
{
    if (indexes.trimmed().isEmpty())
        return;
    const QStringList ids = indexes.split(QLatin1Char(';'));
    const QStringList qty = quantities.split(QLatin1Char(';'));
    for (int i = 0; i < ids.size(); ++i) {
        const long index = LabelFieldValue(ids[i]);
        if (!ItemsIndexValid(items, index))
            continue;
        // Quantities pair with indexes by position: indexes "3;7;9" with quantities "2;5" count
        // item 9 with 0, which still makes its row (quantity 0) if it is new.
        const long q = i < qty.size() ? LabelFieldValue(qty[i]) : 0;
        CountReportItem(rows, items[index], q);
    }
}

} // namespace

long FindReportRow(const ReportRows &rows, const ProjectInventoryItem &item)
{
    const QString name = FieldText(item, 1), manufacturer = ManufacturerText(item), model = FieldText(item, 3),
                  type = FieldText(item, 5);
    const Decimal myCost = FieldCost(item, 14), retail = FieldCost(item, 15);
    // Starts at 1 to skip the placeholder; costs are compared exactly, so the same item at two
    // prices gives two rows.
    for (long i = 1; i < rows.size(); ++i) {
        const ReportRow &r = rows[i];
        if (r.Name == name && r.Manufacturer == manufacturer && r.Model == model && r.Type == type &&
            r.UnitMyCost == myCost && r.UnitRetailCost == retail)
            return i;
    }
    return -1;
}

long AddReportRow(ReportRows &rows, const ProjectInventoryItem &item)
{
    // Puts the placeholder at 0 on an empty list, so the first real row is always index 1.
    if (rows.isEmpty())
        rows.append(ReportRow{});
    ReportRow r;
    r.Name = FieldText(item, 1);
    r.Manufacturer = ManufacturerText(item);
    r.Model = FieldText(item, 3);
    r.Type = FieldText(item, 5);
    r.UnitMyCost = FieldCost(item, 14);
    r.UnitRetailCost = FieldCost(item, 15);
    rows.append(r);
    return long(rows.size()) - 1;
}

void CountReportItem(ReportRows &rows, const ProjectInventoryItem &item, long quantity)
{
    long i = FindReportRow(rows, item);
    if (i < 0)
        i = AddReportRow(rows, item);
    ReportRow &r = rows[i];
    r.UnitMyCost = FieldCost(item, 14);
    r.UnitRetailCost = FieldCost(item, 15);
    // The long quantity is narrowed to qint32 before it is added.
    r.Quantity += qint32(quantity);
}

void GatherReportInventoryRows(ReportRows &rows, vd::Document &drawing, const ProjectItemArray &items,
                               const QString &projectIndexes, const QString &projectQuantities)
{
    rows.clear();
    // Restarts with only the placeholder, so repeated gathers do not add to old counts.
    rows.append(ReportRow{});
    // Counting is looking: the layers frozen for it and the scratch set are no change.
    const vd::ModifiedGuard keep(drawing);

    const QString setName = QStringLiteral("temp_report");
    vd::SelectionSet *set = drawing.sets().open(setName);
    // The set may already exist under this name; clearing it keeps earlier contents out of the
    // count.
    set->clear();

    // Layer states, then everything frozen but the shown Power, Structured and Appliances.
    std::vector<std::pair<bool, bool>> states;
    vd::LayerTable &layers = drawing.layers();
    for (int i = 0; i < layers.count(); ++i) {
        vd::Layer *layer = layers.at(i);
        // States are saved by layer index and put back by the same index further down, which
        // relies on the layer table keeping its order meanwhile.
        states.emplace_back(layer->frozen(), layer->locked());
        layer->setFrozen(true);
    }
    for (long sub : {4L, 5L, 2L}) {
        const vd::EntityPtr record = GetMainPropertyObjectProcedure(drawing, GetSubCategoryPropertiesName(1, sub));
        // A sub category whose visibility bit is clear keeps its layer frozen, so its entities are
        // not selected and not counted.
        const long flags = LabelFieldValue(GetXpropFromPropertyObjectProcedure(record, QStringLiteral("1"), 1).toString());
        if (EXAMINEBIT(flags, int(DisplayVisibleBit)) == 0)
            continue;
        if (vd::Layer *layer = layers.find(GetCategoryLayerName(1, sub))) {
            layer->setFrozen(false);
            layer->setLocked(false);
        }
    }

    const vd::Box ext = drawing.extents();
    // With empty extents nothing is selected and only the project-level list is counted.
    if (!ext.isEmpty())
        set->selectCrossing(vd::Pt{ext.xmin, ext.ymin}, vd::Pt{ext.xmax, ext.ymax});

    // Walks backwards because removing an entity shifts the ones after it.
    for (int i = set->count() - 1; i >= 0; --i) {
        const vd::EntityPtr e = set->at(i);
        if (!IsInventoryLinkable(*e))
            set->remove(e);
    }
    for (int i = set->count() - 1; i >= 0; --i) {
        const vd::EntityPtr e = set->at(i);
        const long main = LabelFieldValue(GetEntityLabelField(*e, MainInventoryField));
        // An invalid main index skips only the main item; the entity's additional items are still
        // counted.
        if (ItemsIndexValid(items, main))
            CountReportItem(rows, items[main], 1);
        CountItemList(rows, items, GetEntityLabelField(*e, AdditionalInventoryField),
                      GetEntityLabelField(*e, AdditionalQuantityField));
    }
    CountItemList(rows, items, projectIndexes, projectQuantities);

    drawing.sets().remove(setName);
    // Bounded by both counts, so a layer added during the pass keeps its current state instead of
    // reading past the saved list.
    for (int i = 0; i < layers.count() && i < int(states.size()); ++i) {
        vd::Layer *layer = layers.at(i);
        layer->setFrozen(states[size_t(i)].first);
        layer->setLocked(states[size_t(i)].second);
        layer->update();
    }
}

void GatherReportInventoryRows(ReportRows &rows)
{
    WriteLog(StandardLog(), QStringLiteral("Gather Report Inventory Rows"));
    GatherReportInventoryRows(rows, MainDrawing(), SymbolDBInfo, VersionInfo.InventoryIndexString,
                              VersionInfo.InventoryQuantityString);
    // One less than the size, leaving out the placeholder row.
    WriteLog(StandardLog(), QStringLiteral("    - Rows: %1").arg(rows.size() - 1));
}
