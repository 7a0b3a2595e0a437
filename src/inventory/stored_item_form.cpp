/*
 * Reads and checks project inventory items that are stored as separator-joined text properties.
 * StoredItemFields fixes the field order of the first three properties. ReadStoredItem splits each
 * property and converts every value by its field's kind through SetField. When `six` is set, it
 * also reads the item file name and the project values. IsValidSymbolDBInfoRecord and
 * StoredItemFault then judge the item that was read, and StoredItemFault names the first rule it
 * breaks. WriteEmptyStoredItem blanks the keys an item already has, keeping the value counts that
 * ReadStoredItem requires, so the blanked item still passes its checks for missing or short
 * properties.
 */
#include "inventory/stored_item_form.h"

#include "inventory/item_classes.h"
#include "inventory/project_item_array.h"
#include "inventory/text_forms.h"

#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <limits>

// Property 1 lists 22 fields, property 2 lists 6 and property 3 lists 14; any other number gets an
// empty list. The lists are function statics, so the returned references stay valid for the whole
// run.
const std::vector<RecordField> &StoredItemFields(int property)
{
    using RF = RecordField;
    static const std::vector<RF> numbers{RF::ItemClass, RF::RecordVersion, RF::Long1,   RF::Long2,   RF::Long3,
                                         RF::Long4,     RF::Long5,         RF::Long6,   RF::Long7,   RF::Long8,
                                         RF::Long9,     RF::RecordId,      RF::Single1, RF::Single2, RF::Single3,
                                         RF::Single4,   RF::Single5,       RF::Single6, RF::Single7, RF::Single8,
                                         RF::Single9,   RF::Single10};
    static const std::vector<RF> texts1{RF::Description, RF::ItemName, RF::Text30_1,
                                        RF::Text30_2,    RF::Text25_1, RF::Text25_2};
    static const std::vector<RF> texts2{RF::Text25_3, RF::Text20_1, RF::Text20_2, RF::Text20_3, RF::Text20_4,
                                        RF::Text20_5, RF::Text15_1, RF::Text15_2, RF::Text15_3, RF::Text15_4,
                                        RF::Text15_5, RF::Text10_1, RF::Text10_2, RF::Text2_1};
    static const std::vector<RF> none;
    switch (property) {
    case 1: return numbers;
    case 2: return texts1;
    case 3: return texts2;
    default: return none;
    }
}

namespace {

qint32 ReadLong(const QString &value)
{
    // Values come from LeadingValue, so only a leading number counts.
    const double v = std::nearbyint(LeadingValue(value)); // halves to the even neighbour
    // The test is written negated so that NaN, which fails both comparisons, also reads as 0, as
    // does anything outside qint32: "3000000000" gives 0.
    if (!(v >= double(std::numeric_limits<qint32>::min()) && v <= double(std::numeric_limits<qint32>::max())))
        return 0;
    return qint32(v);
}

float ReadSingle(const QString &value) { return float(LeadingValue(value)); }

// Texts are trimmed of blanks before they are stored; a field of kind None takes no value.
void SetField(ProjectInventoryItem &item, RecordField field, const QString &value)
{
    switch (GetRecordFieldInfo(field).kind) {
    case RecordFieldKind::Long:
        *RecordLong(item, field) = ReadLong(value);
        break;
    case RecordFieldKind::Single:
        *RecordSingle(item, field) = ReadSingle(value);
        break;
    case RecordFieldKind::Text:
        RecordText(item, field).set(TrimBlanks(value));
        break;
    case RecordFieldKind::None:
        break;
    }
}

// The values of one property split at the separator; false when it is missing or short.
bool SplitProperty(const vd::XPropList &props, const QString &name, const QString &separator, int wanted, QStringList &values)
{
    const vd::XProp *p = props.find(name);
    if (!p)
        return false;
    // Values beyond the wanted count are kept in the list, but callers only read the first
    // `wanted` of them.
    values = p->toText().split(separator);
    return values.size() >= wanted;
}

// Scans every byte of the view's width, not just up to its first NUL.
bool HasNul(TextView text) { return std::memchr(text.data(), 0, size_t(text.width())) != nullptr; }

} // namespace

bool IsStoredItemNumberForm(const QString &value, RecordFieldKind kind)
{
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
    static const QRegularExpression decimal(QStringLiteral("^-?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][-+]?[0-9]+)?$"));
    const QString t = value.trimmed();
    // A Long accepts only an optional minus and digits, so "+5" and "1.0" fail; a Single also
    // accepts "5.", ".5" and "1E+07".
    return t.isEmpty() || (kind == RecordFieldKind::Long ? whole : decimal).match(t).hasMatch();
}

Decimal StoredItemNumber(const QString &value, RecordFieldKind kind)
{
    // Uses the same conversions as ReadStoredItem, so a Long "2.5" gives 2 and a Long "3e9" gives
    // 0.
    return kind == RecordFieldKind::Long ? Decimal(ReadLong(value)) : Decimal::FromSingle(ReadSingle(value));
}

std::optional<ProjectInventoryItem> ReadStoredItem(const vd::XPropList &props, long n, const QString &separator, bool six)
{
    // Starting from the blank item means every field no property sets keeps its blank value.
    ProjectInventoryItem item = BlankProjectItem();
    // For n = 7, the properties read are "7_1" to "7_3", plus "7_4" to "7_6" when `six` is set.
    const QString prefix = QString::number(n) + QLatin1Char('_');
    const auto name = [&](int k) { return prefix + QString::number(k); };
    for (int k = 1; k <= 3; ++k) {
        const std::vector<RecordField> &fields = StoredItemFields(k);
        QStringList values;
        if (!SplitProperty(props, name(k), separator, int(fields.size()), values))
            return std::nullopt;
        for (size_t i = 0; i < fields.size(); ++i)
            SetField(item, fields[i], values[qsizetype(i)]);
    }
    if (!six)
        return item;
    const vd::XProp *file = props.find(name(4));
    QStringList longs, texts;
    // "<n>_4" only has to exist, "<n>_5" needs 15 values (10 longs, then 5 singles) and "<n>_6"
    // needs 5 texts.
    if (!file || !SplitProperty(props, name(5), separator, StoredProjectLongs + StoredProjectSingles, longs)
        || !SplitProperty(props, name(6), separator, StoredProjectTexts, texts))
        return std::nullopt;
    item.ItemFileName.set(TrimBlanks(file->toText()));
    for (int i = 0; i < StoredProjectLongs; ++i)
        item.*ProjectLongs[i] = ReadLong(longs[i]);
    for (int i = 0; i < StoredProjectSingles; ++i)
        item.*ProjectSingles[i] = ReadSingle(longs[StoredProjectLongs + i]);
    for (int i = 0; i < StoredProjectTexts; ++i)
        (item.*ProjectTexts[i]).set(TrimBlanks(texts[i]));
    return item;
}

bool IsValidSymbolDBInfoRecord(const ProjectInventoryItem &item)
{
    // The class must lie in 1 to ItemClassCount, so 0 and negative classes fail.
    if (item.ItemClass < 1 || item.ItemClass > ItemClassCount || item.RecordVersion == 0)
        return false;
    const TextView texts[] = {item.ItemFileName.view(), item.Description.view(), item.ItemName.view(),
                              item.Text30_1.view(),     item.Text30_2.view(),    item.Text25_1.view(),
                              item.Text25_2.view(),     item.Text25_3.view(),    item.Text20_1.view(),
                              item.Text20_2.view(),     item.Text20_3.view(),    item.Text20_4.view(),
                              item.Text20_5.view(),     item.Text15_1.view(),    item.Text15_2.view(),
                              item.Text15_3.view(),     item.Text15_4.view(),    item.Text15_5.view(),
                              item.Text10_1.view(),     item.Text10_2.view(),    item.ProjectText20_1.view(),
                              item.ProjectText20_2.view(), item.ProjectText20_3.view(), item.ProjectText20_4.view(),
                              item.ProjectText20_5.view()};
    for (const TextView &t : texts)
        if (HasNul(t))
            return false;
    return true;
}

void WriteEmptyStoredItem(vd::XPropList &props, long n, const QString &separator, bool six)
{
    const auto write = [&](int k, int values) {
        const QString name = QString::number(n) + QLatin1Char('_') + QString::number(k);
        // QStringList(values) holds `values` empty strings, so 22 values joined by Chr(1) give 21
        // separators, which split back into 22 empty values.
        const vd::XProp empty = vd::XProp::text(name, QStringList(values).join(separator));
        // Only keys it has: how many items the record holds goes by its keys.
        if (const int at = props.indexOf(name); at >= 0)
            props.replaceAt(at, empty);
    };
    for (int k = 1; k <= 3; ++k)
        write(k, int(StoredItemFields(k).size()));
    if (!six)
        return;
    // "<n>_4" holds one value, the item file name.
    write(4, 1);
    write(5, StoredProjectLongs + StoredProjectSingles);
    write(6, StoredProjectTexts);
}

QString StoredItemFault(const vd::XPropList &props, long n, const QString &separator, bool six)
{
    // The checks run in a fixed order: an unreadable record first, then a valid item or the blank
    // item (both give no fault), then class, version and NUL.
    const std::optional<ProjectInventoryItem> item = ReadStoredItem(props, n, separator, six);
    if (!item)
        return QStringLiteral("a part of its record is missing or short of values");
    if (IsValidSymbolDBInfoRecord(*item))
        return QString();
    // The empty item the program keeps in the place of one it could not read.
    if (ProjectInventoryItemToBytes(*item) == ProjectInventoryItemToBytes(BlankProjectItem()))
        return QString();
    // This check is made after the blank-item comparison, so a blank item with class 0 is not
    // reported.
    if (item->ItemClass < 1 || item->ItemClass > ItemClassCount)
        return QStringLiteral("its item class is %1, not one of the inventory's %2").arg(item->ItemClass).arg(ItemClassCount);
    if (item->RecordVersion == 0)
        return QStringLiteral("its record version is 0");
    // This point is reached only when class and version pass, which leaves a NUL in a text as the
    // rule IsValidSymbolDBInfoRecord rejected.
    return QStringLiteral("a text of it holds a NUL character");
}
