#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// Fields of delimited text are numbered from 1 and cut at every occurrence of the whole
// delimiter (exact comparison, no quoting). An empty text has no fields.

QString GetDelimitedField(const QString &text, int n, const QString &delimiter);
int SetDelimitedField(QString &text, int n, const QString &value, const QString &delimiter);
int SetDataStringField(QString &text, int n, const QString &value, const QString &delimiter);
bool RemoveDelimitedItem(QString &text, int n, const QString &delimiter);
int CountDelimitedFields(const QString &text, const QString &delimiter);
int CountCommaGroups(const QString &text, int groupSize);
int StartsWithText(const QString &prefix, const QString &text);
QString FilterCharacters(const QString &text, int mode, const QString &characterSet);

// Separator of the data string kept in every entity's URL property.
inline QString DataStringDelimiter() { return QString(QChar(127)); }

namespace vd {
class Entity;
}
// The handle a text-box part keeps of a linked part: data-string field 7 for the second
// link, else field 2.
QString GetObjectDataField(const vd::Entity &entity, bool secondLink);

// Keyed string list: parallel Keys/Values from index 0; empty = one slot (0, "").
struct KeyedList
{
    QVector<long> Keys{0};
    QStringList Values{QString()};
    int upperBound() const { return int(Keys.size()) - 1; }
};

void KeyedListClear(KeyedList &list);
long KeyedListAdd(KeyedList &list, const QString &text);
long KeyedListNewKey(const KeyedList &list);
int KeyedListFindKey(const KeyedList &list, long key);
int KeyedListRemove(KeyedList &list, int index);

// Arrays that keep element 0 as an empty placeholder.
int AppendLongToArray(QVector<long> &array, long value);
int AppendToStringArray(const QString &text, QStringList &array);
int InsertIntoStringArray(const QString &text, QStringList &array, int index);
int FindStringInArray(const QString &text, const QStringList &array, bool matchCase);
int FindStringInVariantArray(const QStringList &array, const QString &text);

int FindFirstNumericChar(const QString &text);
int FilterKeyAscii(int keyCode, bool allowAllOthers, bool allowAllDigits, const QString &allowed,
                   const QString &refused);
QString MakeDbKeyName(long a, long b);
