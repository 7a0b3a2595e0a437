/*
 * Helpers for delimited text, small index-based arrays and keyed string lists. Field functions
 * share the rules of the Fields splitter: empty text has no fields, an empty delimiter gives the
 * whole text as one field, and empty parts between delimiters are kept. KeyedList functions keep
 * Keys and Values the same length and use a single (0, "") slot to mean an empty list.
 */
#include "shell/core/delimited.h"

#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_entity.h"

namespace {
QStringList Fields(const QString &text, const QString &delimiter)
{
    if (text.isEmpty())
        return {};
    if (delimiter.isEmpty())
        return {text};
    return text.split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
}
} // namespace

QString GetDelimitedField(const QString &text, int n, const QString &delimiter)
{
    const std::optional<QStringView> f = DelimitedFieldView(text, n, delimiter);
    return f ? f->toString() : QString();
}

int CountDelimitedFields(const QString &text, const QString &delimiter)
{
    return int(Fields(text, delimiter).size());
}

// Returns the new text length, or -1 with text untouched when n is outside 1..field count; text
// "a,b", n 2, value "xy" gives "a,xy" and 4.
int SetDelimitedField(QString &text, int n, const QString &value, const QString &delimiter)
{
    QStringList f = Fields(text, delimiter);
    if (n < 1 || f.size() < n)
        return -1;
    f[n - 1] = value;
    text = f.join(delimiter);
    return int(text.size());
}

QString GetObjectDataField(const vd::Entity &entity, bool secondLink)
{
    return GetDelimitedField(entity.url(), secondLink ? 7 : 2, DataStringDelimiter());
}

int SetDataStringField(QString &text, int n, const QString &value, const QString &delimiter)
{
    text = text.trimmed();
    // The field counter takes an empty text as one empty field, so part n of a new value
    // is stored behind exactly n - 1 delimiters.
    const int count = std::max(1, CountDelimitedFields(text, delimiter));
    // Example: text "a", n 3, delimiter "|": count is 1, so "||" is appended to make "a||", and
    // SetDelimitedField then sets field 3, giving "a||value".
    if (count < n && !delimiter.isEmpty())
        text += QString(n - count, delimiter.at(0));
    if (text.isEmpty() && n == 1) {
        // The one empty field is the text itself.
        text = value;
        return int(text.size());
    }
    return SetDelimitedField(text, n, value, delimiter);
}

// Rebuilds the text from every field except number n. The text is rewritten even when n is out of
// range; only the return value tells whether an item was removed.
bool RemoveDelimitedItem(QString &text, int n, const QString &delimiter)
{
    const QStringList f = Fields(text, delimiter);
    QString out;
    for (int i = 0; i < f.size(); ++i) {
        if (i == n - 1)
            continue;
        if (!out.isEmpty())
            out += delimiter;
        out += f[i];
    }
    text = out;
    return n >= 1 && n <= f.size();
}

int CountCommaGroups(const QString &text, int groupSize)
{
    if (groupSize <= 0)
        return 0;
    const int fields = CountDelimitedFields(text, QStringLiteral(","));
    // The first field belongs to no group: "x,1,2,3,4" has 5 fields, so groupSize 2 gives (5-1)/2
    // = 2.
    return fields < 1 ? 0 : (fields - 1) / groupSize;
}

int StartsWithText(const QString &prefix, const QString &text)
{
    const QString p = prefix.trimmed().toUpper();
    const QString t = text.trimmed().toUpper();
    if (p.isEmpty() || t.isEmpty())
        return 0;
    return t.startsWith(p) ? 1 : 0;
}

QString FilterCharacters(const QString &text, int mode, const QString &characterSet)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() == 0)
            continue;
        const bool inSet = characterSet.contains(c);
        // Mode 2 keeps only characters in the set; any other mode keeps only those outside it. NUL
        // characters are always dropped.
        if (mode == 2 ? inSet : !inSet)
            out += c;
    }
    return out;
}

void KeyedListClear(KeyedList &list)
{
    list.Keys = {0};
    list.Values = {QString()};
}

long KeyedListNewKey(const KeyedList &list)
{
    // Finds the smallest positive key not in use, restarting the scan after each hit; keys
    // {0,1,2,4} give 3.
    long candidate = 1;
    for (bool again = true; again;) {
        again = false;
        for (long k : list.Keys) {
            if (k == candidate) {
                ++candidate;
                again = true;
                break;
            }
        }
    }
    return candidate;
}

long KeyedListAdd(KeyedList &list, const QString &text)
{
    if (list.Keys.isEmpty())
        KeyedListClear(list);
    int slot = 0;
    // A list holding only the (0, "") slot is empty: the first entry reuses that slot and always
    // gets key 1.
    const bool empty = list.upperBound() == 0 && list.Keys[0] == 0;
    // The new key is chosen before the slot exists, so a fresh slot's placeholder 0 never counts.
    const long key = empty ? 1 : KeyedListNewKey(list);
    if (!empty) {
        list.Keys.append(0);
        list.Values.append(QString());
        slot = list.upperBound();
    }
    list.Keys[slot] = key;
    list.Values[slot] = text;
    return key;
}

int KeyedListFindKey(const KeyedList &list, long key)
{
    for (int i = 0; i < list.Keys.size(); ++i)
        if (list.Keys[i] == key)
            return i;
    return -1;
}

int KeyedListRemove(KeyedList &list, int index)
{
    // Returns the new upper bound. An out-of-range index changes nothing, and removing the only
    // slot resets the list to its (0, "") form instead of leaving it with no slots.
    if (index < 0 || index > list.upperBound())
        return list.upperBound();
    if (list.Keys.size() > 1) {
        list.Keys.removeAt(index);
        list.Values.removeAt(index);
    } else {
        KeyedListClear(list);
    }
    return list.upperBound();
}

int AppendLongToArray(QVector<long> &array, long value)
{
    array.append(value);
    return int(array.size()) - 1;
}

int AppendToStringArray(const QString &text, QStringList &array)
{
    array.append(text);
    return int(array.size()) - 1;
}

int InsertIntoStringArray(const QString &text, QStringList &array, int index)
{
    // The index is clamped into 0..size, so a too-large index inserts at the end; the return is
    // the new upper bound, not the insert position.
    index = std::clamp(index, 0, int(array.size()));
    array.insert(index, text);
    return int(array.size()) - 1;
}

int FindStringInArray(const QString &text, const QStringList &array, bool matchCase)
{
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int i = 0; i < array.size(); ++i)
        if (array[i].compare(text, cs) == 0)
            return i;
    // A miss returns 0, the placeholder slot's index, so a miss and a match at index 0 look the
    // same.
    return 0;
}

int FindStringInVariantArray(const QStringList &array, const QString &text)
{
    for (int i = 0; i < array.size(); ++i)
        if (array[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int FindFirstNumericChar(const QString &text)
{
    for (int i = 0; i < text.size(); ++i)
        if (text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
            return i + 1;
    return 0;
}

int FilterKeyAscii(int keyCode, bool allowAllOthers, bool allowAllDigits, const QString &allowed,
                   const QString &refused)
{
    const QChar c(keyCode);
    const bool digit = keyCode >= '0' && keyCode <= '9';
    // Digits are judged by allowAllDigits, other keys by allowAllOthers. A set flag lets the key
    // through unless it is in refused; a clear flag lets it through only if it is in allowed. A
    // blocked key becomes 0.
    const bool flag = digit ? allowAllDigits : allowAllOthers;
    const bool passes = flag ? !refused.contains(c) : allowed.contains(c);
    return passes ? keyCode : 0;
}

QString MakeDbKeyName(long a, long b)
{
    return QStringLiteral("db_%1_%2").arg(a).arg(b);
}
