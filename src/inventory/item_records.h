#pragma once
#include "platform/decimal.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <vector>

// The two fixed-layout records of an inventory item: DbItemRecord as the database files
// hold it (560 bytes) and ProjectInventoryItem, the record plus the name of its item file
// and reserved project fields (920 bytes), as it travels in projects, groups and windows.
// On disk both are packed little-endian; texts are fixed-width Windows-1252, left-aligned
// and padded with blanks. Records are read and written field by field at fixed offsets.

constexpr int DbItemRecordSize = 560;
constexpr int ProjectInventoryItemSize = 920;

// Read-only view of one fixed-width text field.
class TextView
{
public:
    TextView() = default;
    TextView(const char *data, int width) : m_data(data), m_width(width) {}

    int width() const { return m_width; }
    const char *data() const { return m_data; }
    bool isValid() const { return m_data != nullptr; }

    QString value() const;        // the whole field, padding kept
    QString trimmed() const;      // blanks removed at both ends
    QString rightTrimmed() const; // trailing blanks removed
    bool isBlank() const;         // blanks only (or empty width)

    // The item equality rule for texts: trailing blanks dropped, compared in upper case.
    bool sameText(TextView other) const;

protected:
    const char *m_data = nullptr;
    int m_width = 0;
};

// Writable view of one fixed-width text field.
class TextRef : public TextView
{
public:
    TextRef() = default;
    TextRef(char *data, int width) : TextView(data, width) {}

    // Left-aligned, padded with blanks, cut at the width; characters outside the code
    // page are written as '?'.
    void set(const QString &text) const;
    void setBytes(QByteArrayView bytes) const; // raw code-page bytes, padded or cut
    void clear() const;                        // all blanks

private:
    char *mutableData() const { return const_cast<char *>(m_data); }
};

// A text field of a record: Width bytes of the code page. A record that was never
// assigned holds zero bytes here, as fresh memory did; clearing fills blanks.
template <int Width>
class FixedText
{
public:
    static constexpr int width = Width;

    QString value() const { return view().value(); }
    QString trimmed() const { return view().trimmed(); }
    QString rightTrimmed() const { return view().rightTrimmed(); }
    void set(const QString &text) { ref().set(text); }
    void clear() { ref().clear(); }

    TextView view() const { return TextView(m_bytes.data(), Width); }
    TextRef ref() { return TextRef(m_bytes.data(), Width); }
    const std::array<char, Width> &bytes() const { return m_bytes; }
    std::array<char, Width> &bytes() { return m_bytes; }

private:
    std::array<char, Width> m_bytes{};
};

enum class RecordField : quint8;

// A number a read set aside (SetNumberAside): its field and the four bytes its file holds.
struct SetAsideNumber
{
    RecordField field{};
    quint32 stored = 0;
};

struct DbItemRecord
{
    qint32 ItemClass = 0;     // item class 1..64, 0 none
    float RecordVersion = 0;  // 1.0 in records this program creates
    FixedText<100> Description;
    FixedText<40> ItemName;
    FixedText<30> Text30_1, Text30_2;
    FixedText<25> Text25_1, Text25_2, Text25_3;
    FixedText<20> Text20_1, Text20_2, Text20_3, Text20_4, Text20_5;
    FixedText<15> Text15_1, Text15_2, Text15_3, Text15_4, Text15_5;
    FixedText<10> Text10_1, Text10_2;
    FixedText<2> Text2_1;
    qint32 Long1 = 0, Long2 = 0, Long3 = 0, Long4 = 0, Long5 = 0, Long6 = 0, Long7 = 0, Long8 = 0,
           Long9 = 0;
    qint32 RecordId = 0; // 0 or below: no id yet
    float Single1 = 0, Single2 = 0, Single3 = 0, Single4 = 0, Single5 = 0, Single6 = 0, Single7 = 0,
          Single8 = 0, Single9 = 0, Single10 = 0;
    // The numbers the read set aside, each read as 0 (not entered). The byte writers put each
    // back as its file held it while its field still holds that 0, so a record written back
    // keeps what the user did not type; the item editor leaves out one whose box was typed into.
    QList<SetAsideNumber> NumbersSetAside;
};

struct ProjectInventoryItem : DbItemRecord
{
    FixedText<200> ItemFileName; // "<category key>.zqi", no folder
    qint32 ProjectLong1 = 0, ProjectLong2 = 0, ProjectLong3 = 0, ProjectLong4 = 0, ProjectLong5 = 0,
           ProjectLong6 = 0, ProjectLong7 = 0, ProjectLong8 = 0, ProjectLong9 = 0, ProjectLong10 = 0;
    float ProjectSingle1 = 0, ProjectSingle2 = 0, ProjectSingle3 = 0, ProjectSingle4 = 0,
          ProjectSingle5 = 0;
    FixedText<20> ProjectText20_1, ProjectText20_2, ProjectText20_3, ProjectText20_4, ProjectText20_5;
};

// The fields of the DbItemRecord part, by name, for the tables that place item values.
enum class RecordField : quint8 {
    None,
    ItemClass, RecordVersion,
    Description, ItemName,
    Text30_1, Text30_2,
    Text25_1, Text25_2, Text25_3,
    Text20_1, Text20_2, Text20_3, Text20_4, Text20_5,
    Text15_1, Text15_2, Text15_3, Text15_4, Text15_5,
    Text10_1, Text10_2,
    Text2_1,
    Long1, Long2, Long3, Long4, Long5, Long6, Long7, Long8, Long9,
    RecordId,
    Single1, Single2, Single3, Single4, Single5, Single6, Single7, Single8, Single9, Single10,
};

enum class RecordFieldKind { None, Text, Long, Single };

struct RecordFieldInfo
{
    RecordField field;
    const char *name; // "Text30_1"
    RecordFieldKind kind;
    int offset; // byte offset in the record
    int width;  // bytes on disk
};

// Layout of a field (kind None, offset -1 for RecordField::None).
const RecordFieldInfo &GetRecordFieldInfo(RecordField field);
// Every field of the DbItemRecord part in file order.
const QList<RecordFieldInfo> &DbItemRecordLayout();

// Generic access by field; an invalid view or a null pointer when the field is of
// another kind.
TextView RecordText(const DbItemRecord &record, RecordField field);
TextRef RecordText(DbItemRecord &record, RecordField field);
const qint32 *RecordLong(const DbItemRecord &record, RecordField field);
qint32 *RecordLong(DbItemRecord &record, RecordField field);
const float *RecordSingle(const DbItemRecord &record, RecordField field);
float *RecordSingle(DbItemRecord &record, RecordField field);

// A number of the record set aside: its four bytes kept in NumbersSetAside, the field made 0.
void SetNumberAside(DbItemRecord &record, RecordField field);
// The number set aside in a field; null when the field holds its own.
const SetAsideNumber *FindSetAside(const DbItemRecord &record, RecordField field);
// A number set aside as its file holds it, for a message: "100000", or "not a number".
QString SetAsideText(const SetAsideNumber &number);

// Singles 1..10 and Longs 1..9 by number (RecordField::None when out of range).
RecordField SingleField(int n);
RecordField LongField(int n);

// The largest number of `digits` before the point and `places` after it that a Single gives
// back as typed (Decimal::FromSingle): the most a decimal box of the item editor states and
// keeps, its least the negative of it (999999.94 for 6 and 2: the Single of 999999.99 is
// 1000000, and 999999.95 comes back as 999999.94).
Decimal MostKeptAsTyped(int digits, int places);
// The digits before and after the point of a cost: what the item editor takes for "My Cost"
// and "Retail Cost", from 0 up to MostItemCost.
constexpr int CostWholeDigits = 5;
constexpr int CostDecimalPlaces = 4;
// The most a cost can be: the MostKeptAsTyped of those digits and places (99999.99: the
// Single of 99999.9999 is 100000).
Decimal MostItemCost();
// The most a stored retail cost can be: besides a cost typed, it keeps the retail price the
// program reckons when an item comes from the inventory (ApplyRetailCost), up to the most cost
// raised by the most retail percentage, as the program has written its Single (400000).
Decimal MostStoredRetailCost();
// Why a cost is none the item editor (or the retail rule, for a stored retail cost) makes, in
// a message's words after the cost ("less than 0, the least cost the item editor takes"); empty
// for one it makes: from 0 to its most, with at most CostDecimalPlaces decimals, compared in
// decimals. A Single as the file keeps it (NaN is none); a text as a project keeps it, which is
// also in the one form the program writes: the shortest plain decimal of its Single ("12.5";
// "-0", "1e2", "12.50" or "1234.5678", which its Single keeps as 1234.5677, are not).
QString ItemCostFault(const Decimal &cost, bool retail);
QString ItemCostFault(float cost, bool retail);
QString ItemCostTextFault(QStringView text, bool retail);
// A cost read from a file that is none the program could have made is set aside: the read
// takes it as 0, not entered.
bool IsSoundItemCost(float cost, bool retail = false);
// A cost a read set aside: my cost or the retail cost entered by hand, as the file holds it;
// or, with `beyondBox`, another number that its box in the item editor does not take, told in
// those words (SetAsideNumbersBeyondTheirBoxes).
struct SetAsideCost
{
    bool retail = false;
    float stored = 0;
    QString beyondBox;
};

// Byte images. The readers take the first 560 (920) bytes and return false, leaving the
// record as it was, when fewer are given. They set aside the costs that are not sound, and
// the numbers their boxes in the item editor do not take (SetNumberAside), listed in
// `setAside` when given. The writers put back each number set aside whose field holds 0.
QByteArray DbItemRecordToBytes(const DbItemRecord &record);
bool DbItemRecordFromBytes(QByteArrayView bytes, DbItemRecord &record, std::vector<SetAsideCost> *setAside = nullptr);
// The record as stored, its costs not judged: for the import, which judges a package's
// records by its own stricter rule and refuses a file that breaks it.
bool DbItemRecordFromBytesAsStored(QByteArrayView bytes, DbItemRecord &record);
QByteArray ProjectInventoryItemToBytes(const ProjectInventoryItem &item);
bool ProjectInventoryItemFromBytes(QByteArrayView bytes, ProjectInventoryItem &item);

// Blank a record in place; RecordId is kept.
void ClearDbItemRecord(DbItemRecord &record);
void ClearProjectItem(ProjectInventoryItem &item);

// A project item from a database record and the name of its item file (trimmed); the
// project fields stay 0 and blank.
ProjectInventoryItem DbRecordToProjectItem(const DbItemRecord &record, const QString &fileName);
// The database part of a project item.
DbItemRecord ProjectItemToDbRecord(const ProjectInventoryItem &item);

// Equality of database records (the import's rule); without compareCosts the class's
// cost pair is left out.
bool CompareDbItemRecords(const DbItemRecord &a, const DbItemRecord &b, bool compareCosts);
// Equality of project items: file name, record id and project fields do not count.
bool IsSameInventoryItem(const DbItemRecord &a, const DbItemRecord &b);
// Index of the first element equal to the record under CompareDbItemRecords; -1 when none.
long FindDbItemInArray(const DbItemRecord &record, const QList<DbItemRecord> &items, bool compareCosts);
// A hash of what CompareDbItemRecords compares with or without costs (class, version, the
// whole numbers and the compared texts): records it finds equal hash alike.
size_t DbItemMatchHash(const DbItemRecord &record);

// One record as a file holds it (DbItemRecordSize bytes), read in place without decoding.
class DbItemRecordBytes
{
public:
    explicit DbItemRecordBytes(const char *data) : m_data(data) {}
    const char *data() const { return m_data; }
    qint32 itemClass() const;

private:
    const char *m_data;
};

// CompareDbItemRecords and DbItemMatchHash on records in place: the same rule and the same
// hash as of the decoded records.
bool CompareDbItemRecords(DbItemRecordBytes a, DbItemRecordBytes b, bool compareCosts);
size_t DbItemMatchHash(DbItemRecordBytes record);

// Finds records of a list equal to a given one under CompareDbItemRecords in constant time
// (an index of their hashes), so merging a file is linear in its size. The list must
// outlive the index and not change.
class DbItemIndex
{
public:
    explicit DbItemIndex(const QList<DbItemRecord> &items);
    // As FindDbItemInArray: the first equal element, or -1.
    long find(const DbItemRecord &record, bool compareCosts) const;

private:
    const QList<DbItemRecord> &m_items;
    QHash<size_t, QList<qsizetype>> m_buckets;
};

// As DbItemIndex, over the whole records of a file image read in place, so a file is
// matched without decoding its records. The image must outlive the index and not change.
class DbItemImageIndex
{
public:
    explicit DbItemImageIndex(QByteArrayView image);

    // The first record equal to the given one under CompareDbItemRecords without costs and
    // the first with costs; -1 when none.
    struct Found
    {
        long withoutCosts = -1;
        long withCosts = -1;
    };
    Found find(DbItemRecordBytes record) const;

private:
    const char *m_image = nullptr;
    std::vector<size_t> m_hashes;   // of each record
    std::vector<qsizetype> m_next;  // the next record of the same hash, -1 at the end
    std::vector<qsizetype> m_slots; // open addressing by hash: the first record, -1 empty
    size_t m_mask = 0;
};
