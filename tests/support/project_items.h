#pragma once
// Project items as the tests give them: the project's own item, and priced items on the plan
// as the reports find them, linked from the labels of symbols on the power layer.
#include "document/model/category_layers.h"
#include "document/model/version_info.h"
#include "inventory/item_classes.h"
#include "inventory/project/project_inventory.h"
#include "platform/vd/vd.h"

#include <QString>

#include <memory>
#include <optional>

// The project's own inventory holding one item of class 1 named `name`, `quantity` of it; the
// item's number.
inline long ListProjectItem(const QString &name, const QString &quantity)
{
    ProjectInventoryItem item;
    ClearProjectItem(item);
    item.ItemClass = 1;
    item.RecordVersion = 1;
    item.ItemName.set(name);
    const long index = AddProjectInventoryItem(item);
    VersionInfo.InventoryIndexString = QString::number(index);
    VersionInfo.InventoryQuantityString = quantity;
    return index;
}

// The first item class whose records keep a name (field 1) and a cost (field 14); 0 when none.
inline int PricedItemClass()
{
    for (int c = 1; c <= 64; ++c)
        if (GetInventoryFieldPlacement(c, 1).isValid() && GetInventoryFieldPlacement(c, 14).isValid())
            return c;
    return 0;
}

// A project item named `name` at `cost`; none when no class keeps both or a field refuses them.
inline std::optional<ProjectInventoryItem> PricedProjectItem(const QString &name, float cost)
{
    const int itemClass = PricedItemClass();
    if (!itemClass)
        return std::nullopt;
    ProjectInventoryItem item = BlankProjectItem();
    item.ItemClass = itemClass;
    item.RecordVersion = 1;
    if (!SetInventoryItemField(item, itemClass, 1, name).ok() || !SetInventoryItemField(item, itemClass, 14, cost).ok())
        return std::nullopt;
    return item;
}

// The label of a symbol on the power layer whose main item is `item` of SymbolDBInfo.
inline QString MainItemLabel(long item)
{
    return QStringLiteral("1,4,2,0,0,0,,,0,100,1,1,A,As,%1,,,,,").arg(item);
}

// The label of a symbol on the power layer with `item` of SymbolDBInfo as its additional item,
// `quantity` of it.
inline QString AdditionalItemLabel(long item, long quantity)
{
    return QStringLiteral("1,4,2,0,0,0,,,0,100,1,1,A,As,0,,,,%1,%2").arg(item).arg(quantity);
}

// The plan's block `name`, a unit square, made when the plan has none of that name.
inline vd::Block *UnitSquareBlock(vd::Document &plan, const QString &name)
{
    if (vd::Block *block = plan.blocks().find(name))
        return block;
    auto shape = std::make_shared<vd::RectEnt>();
    shape->setWidth(1);
    shape->setHeight(1);
    vd::Block *block = plan.blocks().add(name);
    block->add(shape);
    return block;
}

// A symbol of `block` put on the floor plans' power layer at `at`, labelled `label`.
inline void PlacePowerSymbol(vd::Document &plan, const QString &block, const QString &label, vd::Pt at = {})
{
    auto symbol = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &plan));
    symbol->setBlockName(block);
    symbol->setLayerName(GetCategoryLayerName(1, 4));
    symbol->setInsertionPoint(at);
    symbol->setLabel(label);
    plan.add(symbol);
}
