/*
 * Keeps the project item list in step with the project inventory array. The list is two
 * ";"-separated strings, inventory indexes and quantities, whose nth fields belong together. The
 * file also builds the column texts of each row of the project inventory window. The two update
 * functions copy data between the array and the item records of the database files. They match
 * records by RecordId and keep going past failures, returning a ProjectUpdateBit set instead of
 * stopping.
 */
#include "inventory_ui/project_item_list.h"

#include "inventory/database_files.h"
#include "inventory/item_classes.h"
#include "inventory/retail_pricing.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/options.h"

#include <cmath>

namespace {

const QString kSep = QStringLiteral(";");

QString ValueText(const QVariant &value)
{
    // Floats print with 7 significant digits and doubles with 15; every other type uses QVariant's
    // own text.
    switch (value.typeId()) {
    case QMetaType::Float:
        return QString::number(double(value.toFloat()), 'g', 7);
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

// The database file of a project item; "" when its stored name is not a plain item file name.
QString ItemFilePath(const ProjectInventoryItem &item)
{
    return GetDatabaseFilePath(DatabasePath, item.ItemFileName.trimmed(), QStringLiteral("zqi"));
}

} // namespace

int FindProjectListIndex(const QString &indexes, long index)
{
    const int count = CountDelimitedFields(indexes, kSep);
    // Linear scan of fields 1 to count, where the first field whose value equals index wins.
    for (int n = 1; n <= count; ++n)
        if (long(GETVALUEFROMSTRINGBYPOSITION(indexes, n, kSep)) == index)
            return n;
    return 0;
}

long AddItemToProjectList(ProjectItemArray &items, QString &indexes, QString &quantities,
                          const ProjectInventoryItem &item, long q)
{
    // An equal item already in the inventory is reused, so the same item is not stored twice.
    long m = FindProjectInventoryItem(item, items, 1);
    if (m < 1) {
        // Element 0 is a blank placeholder because inventory indexes start at 1. It is added only
        // to an empty array, so the first real item gets index 1.
        if (items.isEmpty())
            items.append(BlankProjectItem());
        items.append(item);
        m = ItemArrayUpperBound(items);
    }
    const int p = FindProjectListIndex(indexes, m);
    // When the index is not listed, a field is appended to both strings, keeping position n of one
    // matched to position n of the other. When it is listed, that position's quantity grows by q;
    // for example 3 plus q 2 becomes 5.
    if (p < 1) {
        indexes = CREATEDELIMITEDSTRING(kSep, {indexes, QString::number(m)});
        quantities = CREATEDELIMITEDSTRING(kSep, {quantities, QString::number(q)});
    } else {
        const long total = long(GETVALUEFROMSTRINGBYPOSITION(quantities, p, kSep)) + q;
        SetDataStringField(quantities, p, QString::number(total), kSep);
    }
    return m;
}

bool RemoveFromProjectList(QString &indexes, QString &quantities, long index)
{
    const int p = FindProjectListIndex(indexes, index);
    if (p < 1)
        return false;
    RemoveDelimitedItem(indexes, p, kSep);
    // The quantity field is removed only when it exists, so a quantities string shorter than the
    // index string does not break removal.
    if (p <= CountDelimitedFields(quantities, kSep))
        RemoveDelimitedItem(quantities, p, kSep);
    return true;
}

QString FormatProjectMoney(const Decimal &value)
{
    QString text = FormatMoneyText(value); // three decimals
    // Drops one trailing zero from the three-decimal text. Example: 12.340 becomes 12.34, while
    // 12.345 stays as it is.
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QStringList ProjectInventoryRowColumns(const ProjectInventoryItem &item, long quantity)
{
    const int cls = item.ItemClass;
    auto text = [&](int id) { return GetInventoryFieldValue(item, cls, id).toString().trimmed(); };
    QString manufacturer = text(InventoryFieldId::Manufacturer);
    // A manufacturer of VARIOUS, in any letter case, shows as blank.
    if (manufacturer.compare(QStringLiteral("VARIOUS"), Qt::CaseInsensitive) == 0)
        manufacturer.clear();
    float myCost = 0, storedRetail = 0;
    GetDbItemCosts(item, myCost, storedRetail);
    // Both money values are rounded to three places, with halves away from zero. Retail comes from
    // GetRetailPrice applied to the cost and the stored retail.
    const Decimal cost = Decimal::FromSingle(myCost).rounded(3, Decimal::Half::AwayFromZero);
    const Decimal retail =
        GetRetailPrice(Decimal::FromSingle(myCost), Decimal::FromSingle(storedRetail)).rounded(3, Decimal::Half::AwayFromZero);

    QStringList details;
    for (int id : GetItemClassFields(cls)) {
        // Fields that already have their own column are left out of Details.
        if (id == InventoryFieldId::Name || id == InventoryFieldId::Manufacturer || id == InventoryFieldId::Model
            || id == InventoryFieldId::Type || id == InventoryFieldId::MyCost || id == InventoryFieldId::RetailCost)
            continue;
        const QVariant value = GetInventoryFieldValue(item, cls, id);
        // Invalid values and empty strings are skipped. Every other field adds "Caption = value",
        // and the entries are joined with a comma and a space.
        if (!value.isValid())
            continue;
        if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
            continue;
        details << GetInventoryFieldCaption(id).trimmed() + QStringLiteral(" = ") + ValueText(value);
    }
    return {QString::number(quantity),
            text(InventoryFieldId::Name),
            manufacturer,
            text(InventoryFieldId::Model),
            GetInventoryFieldValue(item, cls, InventoryFieldId::Type).toString(),
            FormatProjectMoney(cost),
            FormatProjectMoney(retail),
            details.join(QStringLiteral(", "))};
}

long UpdateProjectItemsFromDatabase(ProjectItemArray &items, const QVector<long> &indexes)
{
    LogLine(QStringLiteral("frmProjectInventory.UpdateItemsFromDatabase"));
    long bits = 0;
    for (long index : indexes) {
        // An out-of-range index only sets FileError, so one bad entry never stops the others.
        if (index < 1 || index > ItemArrayUpperBound(items)) {
            SETBIT(bits, ProjectUpdateBit::FileError);
            continue;
        }
        const ProjectInventoryItem &item = items[index];
        ErrorInfo error;
        // Opened with OpenAlways, unlike the write path's OpenExisting. A failure is logged with
        // the item file name and the error text.
        DatabaseFile file =
            OpenDatabaseFile4(ItemFilePath(item), FileAccess::Read, FileShare::Read, FileCreation::OpenAlways, error);
        if (!file) {
            LogLine(QStringLiteral("    - ") + item.ItemFileName.trimmed() + QStringLiteral(": ") + error.Description);
            SETBIT(bits, ProjectUpdateBit::FileError);
            continue;
        }
        // The record is found by RecordId, not by position, so the item is still found after
        // records move within the file.
        const long n = FindDbItemRecordById(file, item.RecordId);
        if (n < 1) {
            SETBIT(bits, ProjectUpdateBit::NotFound);
            continue;
        }
        DbItemRecord record;
        if (!ReadDbItemRecord(file, n, record).ok()) {
            SETBIT(bits, ProjectUpdateBit::FileError);
            continue;
        }
        // The whole item is replaced from the record, keeping its trimmed item file name.
        items[index] = DbRecordToProjectItem(record, item.ItemFileName.trimmed());
    }
    return bits;
}

long UpdateDatabaseFromProjectItems(const ProjectItemArray &items, const QVector<long> &indexes)
{
    LogLine(QStringLiteral("frmProjectInventory.UpdateDatabaseFromItems"));
    long bits = 0;
    for (long index : indexes) {
        if (index < 1 || index > ItemArrayUpperBound(items)) {
            SETBIT(bits, ProjectUpdateBit::FileError);
            continue;
        }
        const ProjectInventoryItem &item = items[index];
        ErrorInfo error;
        // With OpenExisting, a missing file counts as FileError instead of being created.
        DatabaseFile file = OpenDatabaseFile4(ItemFilePath(item), FileAccess::ReadWrite, FileShare::Read,
                                              FileCreation::OpenExisting, error);
        if (!file) {
            SETBIT(bits, ProjectUpdateBit::FileError);
            continue;
        }
        long n = FindDbItemRecordById(file, item.RecordId);
        if (n < 1) {
            SETBIT(bits, ProjectUpdateBit::NotFound);
            continue;
        }
        // A failed write is only recorded, and the remaining indexes are still written.
        if (!WriteProjectItemOverDbItemRecord(file, n, ProjectItemToDbRecord(item)).ok())
            SETBIT(bits, ProjectUpdateBit::FileError);
    }
    return bits;
}
