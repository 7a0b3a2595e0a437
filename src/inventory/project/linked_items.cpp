/*
 * Carries objects' inventory links from one project to another. On copy, GatherCarriedItems
 * collects the SymbolDBInfo items the objects link to and numbers them anew, RenumberLinks
 * rewrites the labels to that numbering, and AddCarriedItemsRecord stores the items as extended
 * properties of a rectangle on the properties layer. On paste, ReadCarriedItems and
 * TakeCarriedItems match each carried item to a project item or append it, which gives the numbers
 * for RenumberLinks. The Tell functions log and show what changed. SymbolDBInfo and every item
 * array here start at index 1, with a blank item at 0.
 */
#include "inventory/project/linked_items.h"

#include "document/model/project_check.h"
#include "document/model/project_identity.h"
#include "document/model/project_inventory.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/stored_fields.h"
#include "document/model/undo_steps.h"
#include "inventory/project/object_inventory_links.h"
#include "inventory/project/project_inventory.h"
#include "inventory/retail_pricing.h"
#include "inventory/stored_item_form.h"
#include "platform/decimal.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"

#include <algorithm>
#include <map>
#include <set>

namespace {
const QString Comma = QStringLiteral(",");

constexpr long MsgOkInformation = 64;

// Trimming first makes a blank list yield no elements rather than one empty element.
QStringList Elements(const QString &list)
{
    const QString trimmed = list.trimmed();
    return trimmed.isEmpty() ? QStringList() : trimmed.split(InventoryListDelimiter());
}

// A negative old number, or one beyond the table, maps to 0, which drops the link.
long NumberIn(const LinkNumbers &numbers, long v) { return v >= 0 && size_t(v) < numbers.size() ? numbers[size_t(v)] : 0; }
} // namespace

// Field 15 is rewritten only when it names a nonzero number, and it is cleared when that number
// maps to 0. Additional links that map to 0 are dropped with their quantities. Links that land on
// one item merge, their quantities added and capped at MostItemQuantity. Example: links 3 and 5
// with quantities 2 and 4, where numbers[3] and numbers[5] are both 1, become one link 1 with
// quantity 6.
QString RenumberedLinks(const QString &label, const LinkNumbers &numbers)
{
    QString out = label;
    const QString main = GetDelimitedField(label, MainInventoryField, Comma);
    if (const long v = LabelFieldValue(main); !main.trimmed().isEmpty() && v != 0) {
        const long n = NumberIn(numbers, v);
        SetDataStringField(out, MainInventoryField, n > 0 ? QString::number(n) : QString(), Comma);
    }
    const QStringList links = Elements(GetDelimitedField(label, AdditionalInventoryField, Comma));
    // With no additional links, fields 19 and 20 are left exactly as they were.
    if (links.isEmpty())
        return out;
    const QStringList quantities = GetDelimitedField(label, AdditionalQuantityField, Comma).split(InventoryListDelimiter());
    QStringList newLinks, newQuantities;
    for (qsizetype i = 0; i < links.size(); ++i) {
        const long n = NumberIn(numbers, LabelFieldValue(links[i]));
        if (n <= 0)
            continue;
        // A quantity list shorter than the link list gives the extra links an empty quantity.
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
    // The label is written back only when renumbering changed it.
    if (label != object.label())
        object.setLabel(label);
}

// Numbers has one slot for each project index from 0 up to the count, all starting at 0. carry
// skips indexes outside 1..count and those already carried, so each item is copied once, in
// first-link order. Numbers[v] becomes the item's index in Items, and Items holds a blank at 0, so
// the first carried item gets 1. Objects that are not in a document are skipped.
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
    // The source project's identity lets the paste tell whether the items came back to the same
    // project.
    WriteStoredField(record, StoredKey::LinkedItemsRecord, StoredKey::SourceProject, ProjectIdentity());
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
    // The leading blank keeps each item at the number the copy gave it. An item that cannot be
    // read, or is not valid, becomes a blank so that later numbers do not shift.
    ProjectItemArray items{BlankProjectItem()};
    const long count = CarriedItemCount(file);
    for (long n = 1; n <= count; ++n) {
        ProjectInventoryItem item = ReadStoredItem(record->xprops(), n, QString(QChar(1)), true).value_or(BlankProjectItem());
        if (!IsValidSymbolDBInfoRecord(item))
            item = BlankProjectItem();
        items.append(item);
    }
    return items;
}

// With both a record id and an item file, the id must match and the file must match in any letter
// case. Otherwise the ids must match, both files must be blank or both set, and
// IsSameInventoryItem must accept the pair.
bool IsSameCarriedRecord(const ProjectInventoryItem &carried, const ProjectInventoryItem &own)
{
    const QString file = carried.ItemFileName.trimmed();
    if (carried.RecordId > 0 && !file.isEmpty())
        return carried.RecordId == own.RecordId && file.compare(own.ItemFileName.trimmed(), Qt::CaseInsensitive) == 0;
    return carried.RecordId == own.RecordId && own.ItemFileName.trimmed().isEmpty() == file.isEmpty()
           && IsSameInventoryItem(carried, own);
}

// The costs are compared by exact float equality, and so is whether each item has costs at all.
bool HasSameCosts(const ProjectInventoryItem &a, const ProjectInventoryItem &b)
{
    float aCost = 0, aRetail = 0, bCost = 0, bRetail = 0;
    const bool aHas = GetDbItemCosts(a, aCost, aRetail), bHas = GetDbItemCosts(b, bCost, bRetail);
    return aHas == bHas && aCost == bCost && aRetail == bRetail;
}

namespace {
// The project a file's items came from; empty when it does not say (an earlier version's).
QString CarriedItemsSource(const vd::Document &file)
{
    const vd::EntityPtr record = GetMainPropertyObjectProcedure(file, LinkedItemsRecordName());
    return record ? ReadStoredField(record, StoredKey::LinkedItemsRecord, StoredKey::SourceProject).text.trimmed() : QString();
}

QString ItemWords(const ProjectInventoryItem &item)
{
    const QString name = item.ItemName.trimmed();
    return QStringLiteral("\"%1\"").arg(name.isEmpty() ? item.Description.trimmed() : name);
}

// An amount of money as the messages show it: to the cent, or to every decimal it has.
QString MoneyWords(float v)
{
    // The two-decimal text is shown when it equals the amount exactly; otherwise every digit is
    // shown, so a third decimal place is never hidden by rounding.
    const Decimal amount = Decimal::FromSingle(v);
    const QString cents = amount.toFixedText(2);
    return QStringLiteral("$") + (Decimal::FromText(cents) == amount ? cents : amount.toPlainText());
}

// How the project's costs of an item differ from those it came with.
QString CostChangeWords(const ProjectInventoryItem &carried, const ProjectInventoryItem &own)
{
    float cost = 0, retail = 0, ownCost = 0, ownRetail = 0;
    GetDbItemCosts(carried, cost, retail);
    GetDbItemCosts(own, ownCost, ownRetail);
    // A retail cost of 0 is shown as not entered.
    const auto retailWords = [](float v) { return v == 0 ? QStringLiteral("none entered") : MoneyWords(v); };
    QStringList parts;
    if (cost != ownCost)
        parts << QStringLiteral("my cost %1 here, %2 where they came from").arg(MoneyWords(ownCost), MoneyWords(cost));
    if (retail != ownRetail)
        parts << QStringLiteral("retail cost %1 here, %2 where they came from").arg(retailWords(ownRetail), retailWords(retail));
    return parts.join(QStringLiteral("; "));
}
} // namespace

// first is the index after the project's last item. own(m) reads project items below first and
// this paste's appended items from first on, so two carried items of one record share a single
// appended item. The search prefers a match with the same costs; failing that, it keeps the first
// match. OtherCosts records a project number once, however many carried items reach it. Example:
// project item 4 matches the record at cost 10 and the carried item costs 12, so the link goes to
// 4 and (carried, 4) is recorded.
std::optional<CarriedItemsTaken> TakeCarriedItems(const vd::Document &file)
{
    const std::optional<ProjectItemArray> items = ReadCarriedItems(file);
    if (!items)
        return std::nullopt;
    if (SymbolDBInfo.isEmpty())
        SymbolDBInfo.append(BlankProjectItem());
    CarriedItemsTaken taken;
    taken.FromThisProject = IsThisProject(CarriedItemsSource(file));
    // Index 0 stays 0, so a link numbered 0 keeps being dropped.
    taken.Numbers.assign(size_t(items->size()), 0);
    const long first = ItemArrayUpperBound(SymbolDBInfo) + 1;
    ProjectItemArray added;
    const auto own = [&](long m) -> const ProjectInventoryItem & { return m < first ? SymbolDBInfo[qsizetype(m)] : added[qsizetype(m - first)]; };
    for (long n = 1; n <= ItemArrayUpperBound(*items); ++n) {
        const ProjectInventoryItem &item = (*items)[qsizetype(n)];
        // The project's item of its record; of two (a project priced before it held one
        // price a product), the one of its costs.
        long found = 0;
        for (long m = 1; m < first + long(added.size()); ++m) {
            if (!IsSameCarriedRecord(item, own(m)))
                continue;
            if (!found || HasSameCosts(item, own(m)))
                found = m;
            if (HasSameCosts(item, own(m)))
                break;
        }
        if (!found) {
            added.append(item);
            found = first + long(added.size()) - 1;
        } else if (!HasSameCosts(item, own(found))
                   && std::none_of(taken.OtherCosts.begin(), taken.OtherCosts.end(), [found](const auto &o) { return o.second == found; })) {
            taken.OtherCosts.push_back({item, found});
        }
        taken.Numbers[size_t(n)] = found;
    }
    if (!added.isEmpty()) {
        // The appended range is captured before and after the append, so the open undo step can
        // remove it again.
        const ProjectDatum appended = ProjectItemsAddedData(first, first + long(added.size()) - 1);
        const ProjectDataState before = CaptureProjectData(appended);
        SymbolDBInfo.append(added);
        try {
            RecordProjectDataChange(QStringLiteral("Project Items"), {before}, {CaptureProjectData(appended)});
        } catch (...) {
            // Unrecorded, no undo would take them off again: they come off here.
            SymbolDBInfo.resize(qsizetype(first));
            throw;
        }
    }
    // The count subtracts 1 for the blank item at index 0.
    LogLine(QStringLiteral("    - items carried: %1, of them new to the project: %2, priced otherwise here: %3%4")
                .arg(items->size() - 1)
                .arg(added.size())
                .arg(taken.OtherCosts.size())
                .arg(taken.FromThisProject ? QStringLiteral(" (from this project)") : QString()));
    return taken;
}

QString CarriedCostsTitle() { return QStringLiteral("Priced As In This Project"); }

QString CarriedCostsMessage(const CarriedItemsTaken &taken, const QString &objects)
{
    // Nothing is said when the objects come from this project, or when no costs differ.
    if (taken.FromThisProject || taken.OtherCosts.empty())
        return QString();
    QString text = objects + QStringLiteral(" came from another project, where some of their items have other costs. They are "
                                            "linked to this project's own items of the same inventory records and priced at "
                                            "this project's costs:\n");
    // The project's own item supplies the name, and its costs are set against the carried costs.
    for (const auto &[carried, n] : taken.OtherCosts)
        text += QStringLiteral("\n- ") + ItemWords(SymbolDBInfo[qsizetype(n)]) + QStringLiteral(": ")
                + CostChangeWords(carried, SymbolDBInfo[qsizetype(n)]);
    text += QStringLiteral("\n\nThe project inventory holds one price for each item: change it there to price them "
                           "otherwise.");
    return text;
}

void TellCarriedCosts(const std::optional<CarriedItemsTaken> &taken, const QString &objects)
{
    const QString text = taken ? CarriedCostsMessage(*taken, objects) : QString();
    if (text.isEmpty())
        return;
    // The log keeps the message on one line by turning line feeds into spaces.
    LogLine(CarriedCostsTitle() + QStringLiteral(": ") + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    ProjectServices.ShowMessage(text, MsgOkInformation, CarriedCostsTitle());
}

// Builds the identity map over 0..count. NumberIn then maps any number past count to 0, so such
// links are dropped.
LinkNumbers ProjectItemNumbers()
{
    LinkNumbers numbers(size_t(std::max(ItemArrayUpperBound(SymbolDBInfo), 0L)) + 1);
    for (size_t v = 0; v < numbers.size(); ++v)
        numbers[v] = long(v);
    return numbers;
}

QString LinkedByNumberTitle() { return QStringLiteral("Snippet Without Items"); }

QString CarriesNoItemsText()
{
    return QStringLiteral("it carries no items (it was saved by an earlier version of the program, or by another "
                          "program), so its objects are linked by number to the items of the project it goes into, "
                          "whichever items have those numbers there");
}

// An object counts when its main field is nonzero or its additional list has any element.
bool LinksToItems(const std::vector<vd::EntityPtr> &objects)
{
    return std::any_of(objects.begin(), objects.end(), [](const vd::EntityPtr &e) {
        return e && HoldsInventoryLinks(*e)
               && (LabelFieldValue(GetEntityLabelField(*e, MainInventoryField)) != 0
                   || !Elements(GetEntityLabelField(*e, AdditionalInventoryField)).isEmpty());
    });
}

// For each project item it counts the objects naming it; a set makes an object that names an item
// in both fields count once. A nonzero link outside 1..count counts as removed. Example: with five
// items, an object with main 2 and additional 2 and 9 adds one to item 2 and one removed link.
QString LinkedByNumberMessage(const std::vector<vd::EntityPtr> &objects, const QString &fileName)
{
    const long count = ItemArrayUpperBound(SymbolDBInfo);
    std::map<long, long> named; // objects naming each item of the project
    long removed = 0;
    for (const vd::EntityPtr &e : objects) {
        if (!e || !HoldsInventoryLinks(*e))
            continue;
        std::set<long> links;
        QStringList values = Elements(GetEntityLabelField(*e, AdditionalInventoryField));
        values.prepend(GetEntityLabelField(*e, MainInventoryField));
        for (const QString &x : values) {
            const long v = LabelFieldValue(x);
            if (v >= 1 && v <= count)
                links.insert(v);
            else if (v != 0)
                ++removed;
        }
        for (const long v : links)
            ++named[v];
    }
    // Objects that link to nothing give no message.
    if (named.empty() && removed == 0)
        return QString();
    QString text = QStringLiteral("\"%1\" carries no items: it was saved by an earlier version of the program, or by "
                                  "another program. Its objects were linked to this project's items by number alone, so "
                                  "they may not name the items they named where the snippet was made.")
                       .arg(fileName);
    if (!named.empty())
        text += QStringLiteral(" They now name:\n");
    for (const auto &[v, objectCount] : named)
        text += QStringLiteral("\n- item %1 %2: %3 %4").arg(v).arg(ItemWords(SymbolDBInfo[qsizetype(v)])).arg(objectCount)
                    .arg(objectCount == 1 ? QStringLiteral("object") : QStringLiteral("objects"));
    if (removed > 0)
        text += removed == 1 ? QStringLiteral("\n\n1 link named a number this project has no item of: it was removed, with its "
                                              "quantity.")
                             : QStringLiteral("\n\n%1 links named numbers this project has no item of: they were removed, with "
                                              "their quantities.")
                                   .arg(removed);
    text += QStringLiteral("\n\nCheck the items of these objects in the properties window, and link them to the right "
                           "items where they are not.");
    return text;
}

void TellLinkedByNumber(const std::vector<vd::EntityPtr> &objects, const QString &fileName)
{
    const QString text = LinkedByNumberMessage(objects, fileName);
    if (text.isEmpty())
        return;
    LogLine(LinkedByNumberTitle() + QStringLiteral(": ") + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    ProjectServices.ShowMessage(text, MsgOkInformation, LinkedByNumberTitle());
}
