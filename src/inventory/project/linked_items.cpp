#include "inventory/project/linked_items.h"

#include "document/model/project_inventory.h"
#include "document/model/property_records.h"
#include "document/model/undo_steps.h"
#include "inventory/project/object_inventory_links.h"
#include "inventory/project/project_inventory.h"
#include "inventory/stored_item_form.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"

#include <algorithm>

namespace {
const QString Comma = QStringLiteral(",");

// Keys of an item in the record, as the project inventory keeps them.
constexpr int KeysPerItem = 6;

QStringList Elements(const QString &list)
{
    const QString trimmed = list.trimmed();
    return trimmed.isEmpty() ? QStringList() : trimmed.split(InventoryListDelimiter());
}

long NumberIn(const LinkNumbers &numbers, long v) { return v >= 0 && size_t(v) < numbers.size() ? numbers[size_t(v)] : 0; }
} // namespace

QString RenumberedLinks(const QString &label, const LinkNumbers &numbers)
{
    QString out = label;
    const QString main = GetDelimitedField(label, MainInventoryField, Comma);
    if (const long v = LabelFieldValue(main); !main.trimmed().isEmpty() && v != 0) {
        const long n = NumberIn(numbers, v);
        SetDataStringField(out, MainInventoryField, n > 0 ? QString::number(n) : QString(), Comma);
    }
    const QStringList links = Elements(GetDelimitedField(label, AdditionalInventoryField, Comma));
    if (links.isEmpty())
        return out;
    const QStringList quantities = GetDelimitedField(label, AdditionalQuantityField, Comma).split(InventoryListDelimiter());
    QStringList newLinks, newQuantities;
    for (qsizetype i = 0; i < links.size(); ++i) {
        const long n = NumberIn(numbers, LabelFieldValue(links[i]));
        if (n <= 0)
            continue;
        const QString quantity = i < quantities.size() ? quantities[i] : QString();
        const qsizetype at = newLinks.indexOf(QString::number(n));
        if (at < 0) {
            newLinks << QString::number(n);
            newQuantities << quantity;
            continue;
        }
        const long sum = LabelFieldValue(newQuantities[at]) + LabelFieldValue(quantity);
        newQuantities[at] = QString::number(std::min(sum, MostItemQuantity));
    }
    SetDataStringField(out, AdditionalInventoryField, newLinks.join(InventoryListDelimiter()), Comma);
    SetDataStringField(out, AdditionalQuantityField, newQuantities.join(InventoryListDelimiter()), Comma);
    return out;
}

void RenumberLinks(vd::Entity &object, const LinkNumbers &numbers)
{
    if (!HoldsInventoryLinks(object))
        return;
    const QString label = RenumberedLinks(object.label(), numbers);
    if (label != object.label())
        object.setLabel(label);
}

CarriedItems GatherCarriedItems(const std::vector<vd::EntityPtr> &objects)
{
    CarriedItems carried;
    const long count = ItemArrayUpperBound(SymbolDBInfo);
    carried.Numbers.assign(size_t(std::max(count, 0L)) + 1, 0);
    const auto carry = [&](long v) {
        if (v < 1 || v > count || carried.Numbers[size_t(v)] != 0)
            return;
        carried.Items.append(SymbolDBInfo[qsizetype(v)]);
        carried.Numbers[size_t(v)] = ItemArrayUpperBound(carried.Items);
    };
    for (const vd::EntityPtr &e : objects) {
        if (!e || !e->isInDocument() || !HoldsInventoryLinks(*e))
            continue;
        carry(LabelFieldValue(GetEntityLabelField(*e, MainInventoryField)));
        for (const QString &x : Elements(GetEntityLabelField(*e, AdditionalInventoryField)))
            carry(LabelFieldValue(x));
    }
    return carried;
}

void AddCarriedItemsRecord(vd::Document &file, const ProjectItemArray &items)
{
    file.layers().add(PropertiesLayerName())->setFrozen(true);
    vd::EntityPtr record = vd::createEntity(vd::EntityKind::Rect, &file);
    record->setLayerName(PropertiesLayerName());
    record->setLabel(LinkedItemsRecordName());
    for (long n = 1; n <= ItemArrayUpperBound(items); ++n) {
        ProjectInventoryItem item = items[qsizetype(n)];
        // Written as the project's save writes it: an item it could not read is an empty one.
        if (!IsValidSymbolDBInfoRecord(item))
            item = BlankProjectItem();
        const QStringList values = SymbolDBInfoPropertyValues(item);
        for (int k = 0; k < values.size(); ++k)
            record->xprops().add(vd::XProp::text(QStringLiteral("%1_%2").arg(n).arg(k + 1), values[k]));
    }
    record->update();
    file.add(record);
}

std::optional<ProjectItemArray> ReadCarriedItems(const vd::Document &file)
{
    const vd::EntityPtr record = GetMainPropertyObjectProcedure(file, LinkedItemsRecordName());
    if (!record)
        return std::nullopt;
    ProjectItemArray items{BlankProjectItem()};
    const long count = long(record->xprops().count()) / KeysPerItem;
    for (long n = 1; n <= count; ++n) {
        ProjectInventoryItem item = ReadStoredItem(record->xprops(), n, QString(QChar(1)), true).value_or(BlankProjectItem());
        if (!IsValidSymbolDBInfoRecord(item))
            item = BlankProjectItem();
        items.append(item);
    }
    return items;
}

bool IsSameCarriedItem(const ProjectInventoryItem &carried, const ProjectInventoryItem &own)
{
    return carried.RecordId == own.RecordId
        && carried.ItemFileName.trimmed().compare(own.ItemFileName.trimmed(), Qt::CaseInsensitive) == 0
        && IsSameInventoryItem(carried, own);
}

std::optional<LinkNumbers> TakeCarriedItems(const vd::Document &file)
{
    const std::optional<ProjectItemArray> items = ReadCarriedItems(file);
    if (!items)
        return std::nullopt;
    if (SymbolDBInfo.isEmpty())
        SymbolDBInfo.append(BlankProjectItem());
    const long first = ItemArrayUpperBound(SymbolDBInfo) + 1;
    LinkNumbers numbers(size_t(items->size()), 0);
    ProjectItemArray added;
    for (long n = 1; n <= ItemArrayUpperBound(*items); ++n) {
        const ProjectInventoryItem &item = (*items)[qsizetype(n)];
        long found = 0;
        for (long m = 1; m < first && !found; ++m)
            if (IsSameCarriedItem(item, SymbolDBInfo[qsizetype(m)]))
                found = m;
        for (qsizetype a = 0; a < added.size() && !found; ++a)
            if (IsSameCarriedItem(item, added[a]))
                found = first + long(a);
        if (!found) {
            added.append(item);
            found = first + long(added.size()) - 1;
        }
        numbers[size_t(n)] = found;
    }
    if (!added.isEmpty()) {
        const ProjectDatum appended = ProjectItemsAddedData(first, first + long(added.size()) - 1);
        const ProjectDataState before = CaptureProjectData(appended);
        SymbolDBInfo.append(added);
        RecordProjectDataChange(QStringLiteral("Project Items"), {before}, {CaptureProjectData(appended)});
    }
    LogLine(QStringLiteral("    - items carried: %1, of them new to the project: %2").arg(items->size() - 1).arg(added.size()));
    return numbers;
}
