/*
 * Reads and writes the inventory fields of entity labels, which are comma-separated: the main item
 * index, a list of additional item indexes, and a parallel list of their quantities. It applies
 * changes to every entity of a named selection set of the main drawing. List elements use
 * InventoryListDelimiter, positions in them start at 1, and indexes refer to SymbolDBInfo.
 * CommonAdditionalInventory folds the additional lists of many entities into the items all of them
 * share, keeping a quantity where all agree, and the items only some hold; Take is called for each
 * entity, then Finish.
 */
#include "inventory/project/object_inventory_links.h"

#include "document/model/main_drawing.h"
#include "inventory/project/project_inventory.h"
#include "inventory/text_forms.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/delimited.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace {

QString Comma() { return QStringLiteral(","); }

// The entities of a set; empty when it is missing.
std::vector<vd::EntityPtr> SetItems(const QString &setName)
{
    const vd::SelectionSet *set = MainDrawing().sets().find(setName);
    return set ? set->items() : std::vector<vd::EntityPtr>{};
}

QStringList ListElements(const QString &list)
{
    const QString trimmed = list.trimmed();
    return trimmed.isEmpty() ? QStringList() : trimmed.split(InventoryListDelimiter());
}

// Runs the loop body for each entity until one throws; returns what the body counted.
template <typename Body>
long ForEachInSet(const QString &setName, Body body)
{
    long counted = 0;
    try {
        for (const vd::EntityPtr &e : SetItems(setName))
            if (e && body(*e))
                ++counted;
    } catch (const std::exception &) {
    }
    return counted;
}

} // namespace

QString GetEntityLabelField(const vd::Entity &entity, int n) { return GetDelimitedField(entity.label(), n, Comma()); }

// update follows every write, so each field set is a separate label write.
void SetEntityLabelField(vd::Entity &entity, int n, const QString &value)
{
    QString label = entity.label();
    SetDataStringField(label, n, value, Comma());
    entity.setLabel(label);
    entity.update();
}

// The leading value is rounded to the nearest whole number, ties to even under the default
// rounding mode, so 2.5 gives 2. A NaN fails both comparisons, and anything outside qint32 also
// gives 0.
long LabelFieldValue(const QString &field)
{
    const double v = std::nearbyint(LeadingValue(field));
    if (!(v >= double(std::numeric_limits<qint32>::min()) && v <= double(std::numeric_limits<qint32>::max())))
        return 0;
    return long(v);
}

namespace {
// Only block inserts and wires qualify, and only with a positive item type other than 10101 and
// 10201.
bool CarriesInventory(const vd::Entity &entity, long itemType)
{
    if (entity.kind() != vd::EntityKind::Insert && ISOBJECTAWIRE(entity.label()) == 0)
        return false;
    return itemType > 0 && itemType != 10101 && itemType != 10201;
}
} // namespace

// Types -14 to -12 are reported as FinishedWireItemType.
long InventoryItemType(const vd::Entity &entity)
{
    const long itemType = LabelFieldValue(GetDelimitedField(entity.label(), 3, Comma()));
    return itemType >= -14 && itemType <= -12 ? FinishedWireItemType : itemType;
}

// This reads field 3 raw, so a wire still being drawn (negative type) is not linkable.
// HoldsInventoryLinks maps that type to the finished wire first, so the same wire does hold links.
bool IsInventoryLinkable(const vd::Entity &entity)
{
    return CarriesInventory(entity, LabelFieldValue(GetDelimitedField(entity.label(), 3, Comma())));
}

bool HoldsInventoryLinks(const vd::Entity &entity) { return CarriesInventory(entity, InventoryItemType(entity)); }

// Returns the 1-based position of the first element that equals the wanted one after trimming
// both; 0 when it is absent or the list is blank.
int FindListElement(const QString &list, const QString &element)
{
    const QStringList elements = ListElements(list);
    const QString wanted = element.trimmed();
    for (int i = 0; i < elements.size(); ++i)
        if (elements[i].trimmed() == wanted)
            return i + 1;
    return 0;
}

QString AppendListElement(const QString &list, const QString &element)
{
    return CREATEDELIMITEDSTRING(InventoryListDelimiter(), {list.trimmed(), element});
}

long SetMainInventoryOfSelectionSet(long index, const QString &setName)
{
    return ForEachInSet(setName, [&](vd::Entity &e) {
        SetEntityLabelField(e, MainInventoryField, QString::number(index));
        return true;
    });
}

long ClearMainInventoryOfSelectionSet(const QString &setName)
{
    return ForEachInSet(setName, [&](vd::Entity &e) {
        SetEntityLabelField(e, MainInventoryField, QString());
        return true;
    });
}

// A new index is appended to both lists. An index already present has the quantity added to the
// old value at its position and rounded, so quantity 2 plus 3 gives 5.
long AddAdditionalInventoryToSelectionSet(long index, long quantity, const QString &setName)
{
    const QString element = QString::number(index);
    return ForEachInSet(setName, [&](vd::Entity &e) {
        QString items = GetEntityLabelField(e, AdditionalInventoryField);
        QString quantities = GetEntityLabelField(e, AdditionalQuantityField);
        const int at = FindListElement(items, element);
        if (at == 0) {
            items = AppendListElement(items, element).trimmed();
            quantities = AppendListElement(quantities, QString::number(quantity));
        } else {
            const double old = GETVALUEFROMSTRINGBYPOSITION(quantities, at, InventoryListDelimiter());
            SetDataStringField(quantities, at, QString::number(qint64(std::nearbyint(old + double(quantity)))),
                               InventoryListDelimiter());
        }
        SetEntityLabelField(e, AdditionalInventoryField, items);
        SetEntityLabelField(e, AdditionalQuantityField, quantities);
        return true;
    });
}

// Returns the number of entities visited, including those that lack the index and are left
// unchanged.
long SetAdditionalInventoryQuantityOfSelectionSet(long index, long quantity, const QString &setName)
{
    const QString element = QString::number(index);
    long entities = 0;
    ForEachInSet(setName, [&](vd::Entity &e) {
        ++entities;
        const int at = FindListElement(GetEntityLabelField(e, AdditionalInventoryField), element);
        if (at == 0)
            return false;
        QString quantities = GetEntityLabelField(e, AdditionalQuantityField);
        SetDataStringField(quantities, at, QString::number(quantity), InventoryListDelimiter());
        SetEntityLabelField(e, AdditionalQuantityField, quantities);
        return true;
    });
    return entities;
}

long RemoveAdditionalInventoryOfSelectionSet(long index, const QString &setName)
{
    // -2 clears both lists on every entity. Any other index of 0 or below changes nothing and
    // returns 0.
    if (index == -2) {
        return ForEachInSet(setName, [&](vd::Entity &e) {
            SetEntityLabelField(e, AdditionalInventoryField, QString());
            SetEntityLabelField(e, AdditionalQuantityField, QString());
            return true;
        });
    }
    if (index <= 0)
        return 0;
    const QString element = QString::number(index);
    return ForEachInSet(setName, [&](vd::Entity &e) {
        QString items = GetEntityLabelField(e, AdditionalInventoryField);
        const int at = FindListElement(items, element);
        if (at == 0)
            return false;
        QString quantities = GetEntityLabelField(e, AdditionalQuantityField);
        // The same position is removed from both lists, which keeps each quantity paired with its
        // index.
        RemoveDelimitedItem(items, at, InventoryListDelimiter());
        RemoveDelimitedItem(quantities, at, InventoryListDelimiter());
        SetEntityLabelField(e, AdditionalInventoryField, items);
        SetEntityLabelField(e, AdditionalQuantityField, quantities);
        return true;
    });
}

// Each entity starts from ItemArrayUpperBound(items) - 1, and each existing element not found
// among the items adds one. The result is the largest total over the set, or 0 if an exception
// occurs.
long GetMaxAdditionalItemsAfterAdd(const ProjectItemArray &items, const QString &setName)
{
    const long added = ItemArrayUpperBound(items) - 1;
    long most = 0;
    try {
        for (const vd::EntityPtr &e : SetItems(setName)) {
            long count = added;
            for (const QString &element : ListElements(GetEntityLabelField(*e, AdditionalInventoryField))) {
                const long index = LabelFieldValue(element);
                // An index outside the list cannot equal an item being added: it counts.
                if (index < 1 || index > ItemArrayUpperBound(SymbolDBInfo)
                    || FindProjectInventoryItem(SymbolDBInfo[qsizetype(index)], items, 1) == 0)
                    ++count;
            }
            most = std::max(most, count);
        }
    } catch (const std::exception &) {
        return 0;
    }
    return most;
}

// Returns -2 for an empty or missing set, or as soon as any entity lacks a category key. Otherwise
// it returns the StartsWithText result that all entities share, or -1 when they differ. -3 is only
// the starting state and is never returned.
long CompareSelectionSetInventoryCategory(const QString &categoryKey, const QString &setName)
{
    const std::vector<vd::EntityPtr> entities = SetItems(setName);
    if (entities.empty())
        return -2;
    long result = -3; // none seen yet
    for (const vd::EntityPtr &e : entities) {
        const QString key = GetEntityLabelField(*e, InventoryCategoryField).trimmed();
        if (key.isEmpty())
            return -2;
        const long fits = StartsWithText(key, categoryKey);
        if (result == -3)
            result = fits;
        else if (result != fits)
            result = -1;
    }
    return result;
}

// Merges only while m_status is "1". A blank category sets "254" and stops the merge. The first
// entity's lists become the common lists. Up to 16 lists that left the common lists unchanged are
// cached so that repeats are skipped, and the cache is emptied whenever the common lists change.
bool CommonAdditionalInventory::Take(QStringView category, QStringView items, QStringView itemQuantities)
{
    if (m_status != QLatin1String("1"))
        return false;
    if (category.trimmed().isEmpty()) {
        m_status = QStringLiteral("254");
        return false;
    }
    try {
        if (m_first) {
            m_common = items.toString();
            m_quantities = itemQuantities.toString();
            m_first = false;
            return true;
        }
        // A plan's objects carry a few lists over and over: one that changed nothing since
        // the common lists last changed changes nothing again.
        for (const auto &[seenItems, seenQuantities] : m_unchanging)
            if (seenItems == items && seenQuantities == itemQuantities)
                return true;
        const QString list = items.toString(), listQuantities = itemQuantities.toString();
        const QString common = m_common, quantities = m_quantities;
        Merge(list, listQuantities);
        if (m_common == common && m_quantities == quantities) {
            if (m_unchanging.size() < 16)
                m_unchanging.emplace_back(list, listQuantities);
        } else {
            m_unchanging.clear();
        }
    } catch (const std::exception &) {
        m_status = QStringLiteral("-2");
        return false;
    }
    return true;
}

// Keeps each common element that the list also holds, with its quantity where both sides agree, or
// "-" where they differ. Elements held by only one side go into m_others, each once. Example:
// common items 3 and 5 with quantities 2 and 1, and a list holding 5 and 7 with 1 and 4, leave
// common item 5 with quantity 1, and others gain 7 and 3.
void CommonAdditionalInventory::Merge(const QString &list, const QString &listQuantities)
{
    const QString sep = InventoryListDelimiter();
    const auto addOther = [&](const QString &x) {
        if (FindListElement(m_others, x) == 0)
            m_others = AppendListElement(m_others, x);
    };
    const QStringList mine = ListElements(list);
    const QStringList mineQuantities = ListElements(listQuantities);
    QStringList common2, quantities2;
    for (int j = 0; j < mine.size(); ++j) {
        const QString x = mine[j].trimmed();
        const int inCommon = FindListElement(m_common, x);
        if (inCommon == 0) {
            addOther(x);
            continue;
        }
        // A duplicate element in the list is kept once, at its first quantity.
        if (common2.contains(x))
            continue;
        const QString q = j < mineQuantities.size() ? mineQuantities[j].trimmed() : QString();
        const QString p = GetDelimitedField(m_quantities, inCommon, sep).trimmed();
        common2 << x;
        quantities2 << (q == p ? q : QStringLiteral("-"));
    }
    for (const QString &x : ListElements(m_common))
        if (FindListElement(list, x) == 0)
            addOther(x.trimmed());
    m_common = common2.join(sep);
    m_quantities = quantities2.join(sep);
}

QString CommonAdditionalInventory::Finish(QString &common, QString &quantities, QString &others)
{
    common = m_common;
    quantities = m_quantities;
    others = m_others;
    // The "-" for a disagreeing quantity is returned as a blank.
    quantities.replace(QLatin1Char('-'), QLatin1Char(' '));
    return m_status;
}

// Returns "0" with empty outputs for an empty or missing set. Merging stops at the first entity
// that Take refuses, and the status reached is returned.
QString GetCommonAdditionalInventory(QString &common, QString &quantities, QString &others, const QString &setName)
{
    common.clear();
    quantities.clear();
    others.clear();
    const std::vector<vd::EntityPtr> entities = SetItems(setName);
    if (entities.empty())
        return QStringLiteral("0");
    CommonAdditionalInventory merged;
    for (const vd::EntityPtr &e : entities) {
        const QString &label = e->label();
        // Fields are viewed in the label without being copied, and a missing field reads as an
        // empty view.
        const auto field = [&label](int n) { return DelimitedFieldView(label, n, u",").value_or(QStringView()); };
        if (!merged.Take(field(InventoryCategoryField), field(AdditionalInventoryField), field(AdditionalQuantityField)))
            break;
    }
    return merged.Finish(common, quantities, others);
}
