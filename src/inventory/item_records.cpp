/*
 * Converts inventory item records between their structures and the little-endian byte layout of
 * the inventory and project files, compares and hashes them, and judges costs. A table of field
 * accessors, in file order and in the order of the RecordField enum, drives reading, writing,
 * clearing and by-field lookup. The project item writes that same part first and then its own
 * fields at fixed offsets. Reading sets aside costs the judge rejects and numbers their editor
 * boxes don't take: it zeroes them in the record but keeps their bits, and writing puts those bits
 * back wherever the field is still zero. The match hash covers only fields the equality rule
 * compares, so both indexes narrow the search to a bucket or a probing chain before the full
 * comparison runs.
 */
#include "inventory/item_records.h"

#include "platform/cp1252.h"
#include "inventory/item_editor_rows.h"
#include "inventory/retail_pricing.h"
#include "inventory/text_forms.h"

#include <QLocale>
#include <QtEndian>

#include <array>
#include <cmath>
#include <cstring>

namespace {

// One field of the record: its layout and where it lives in the structure.
struct FieldAccess
{
    // The field's enum value, name, kind, byte offset and width, as the byte images hold them.
    RecordFieldInfo info;
    // Set only for text fields; returns a reference into the given record's own buffer.
    TextRef (*text)(DbItemRecord &);
    // Set only for long fields and singleMember only for single fields, so exactly one of the
    // three access members is non-null in each entry.
    qint32 DbItemRecord::*longMember;
    float DbItemRecord::*singleMember;
};

// The width comes from the member's FixedText type, so the table and the structure can't disagree
// on a text's width; the name is the member's spelling.
#define QV_TEXT(f, offset)                                                                          \
    FieldAccess{{RecordField::f, #f, RecordFieldKind::Text, offset, decltype(DbItemRecord::f)::width}, \
                [](DbItemRecord &r) { return r.f.ref(); }, nullptr, nullptr}
// Longs and singles take four bytes each in the image.
#define QV_LONG(f, offset)                                                                          \
    FieldAccess{{RecordField::f, #f, RecordFieldKind::Long, offset, 4}, nullptr, &DbItemRecord::f, nullptr}
#define QV_SINGLE(f, offset)                                                                        \
    FieldAccess{{RecordField::f, #f, RecordFieldKind::Single, offset, 4}, nullptr, nullptr, &DbItemRecord::f}

// The DbItemRecord in file order, offsets as the files have them.
const FieldAccess kFields[] = {
    QV_LONG(ItemClass, 0),
    QV_SINGLE(RecordVersion, 4),
    QV_TEXT(Description, 8),
    QV_TEXT(ItemName, 108),
    QV_TEXT(Text30_1, 148),
    QV_TEXT(Text30_2, 178),
    QV_TEXT(Text25_1, 208),
    QV_TEXT(Text25_2, 233),
    QV_TEXT(Text25_3, 258),
    QV_TEXT(Text20_1, 283),
    QV_TEXT(Text20_2, 303),
    QV_TEXT(Text20_3, 323),
    QV_TEXT(Text20_4, 343),
    QV_TEXT(Text20_5, 363),
    QV_TEXT(Text15_1, 383),
    QV_TEXT(Text15_2, 398),
    QV_TEXT(Text15_3, 413),
    QV_TEXT(Text15_4, 428),
    QV_TEXT(Text15_5, 443),
    QV_TEXT(Text10_1, 458),
    QV_TEXT(Text10_2, 468),
    QV_TEXT(Text2_1, 478),
    QV_LONG(Long1, 480),
    QV_LONG(Long2, 484),
    QV_LONG(Long3, 488),
    QV_LONG(Long4, 492),
    QV_LONG(Long5, 496),
    QV_LONG(Long6, 500),
    QV_LONG(Long7, 504),
    QV_LONG(Long8, 508),
    QV_LONG(Long9, 512),
    QV_LONG(RecordId, 516),
    QV_SINGLE(Single1, 520),
    QV_SINGLE(Single2, 524),
    QV_SINGLE(Single3, 528),
    QV_SINGLE(Single4, 532),
    QV_SINGLE(Single5, 536),
    QV_SINGLE(Single6, 540),
    QV_SINGLE(Single7, 544),
    QV_SINGLE(Single8, 548),
    QV_SINGLE(Single9, 552),
    QV_SINGLE(Single10, 556),
};

#undef QV_TEXT
#undef QV_LONG
#undef QV_SINGLE

// Forty-two entries; the last, Single10 at 556, ends at 560, where the project part begins.
constexpr int kFieldCount = int(sizeof(kFields) / sizeof(kFields[0]));

// Maps a field to its entry by position, so the enum must keep the table's order. Example: Long1
// is the 23rd field after None, so i is 22 and kFields[22] is Long1 at offset 480. None or any
// value past the table gives null.
const FieldAccess *AccessOf(RecordField field)
{
    // The enum follows the file order, one step per field after None.
    const int i = int(field) - 1;
    if (i < 0 || i >= kFieldCount)
        return nullptr;
    return &kFields[i];
}

// The texts both equality rules compare, in their order.
constexpr RecordField kComparedTexts[] = {
    RecordField::Text10_1, RecordField::Text10_2, RecordField::Text15_1, RecordField::Text15_2,
    RecordField::Text15_3, RecordField::Text15_4, RecordField::Text15_5, RecordField::Text20_1,
    RecordField::Text20_2, RecordField::Text20_3, RecordField::Text20_4, RecordField::Text20_5,
    RecordField::Text25_1, RecordField::Text25_2, RecordField::Text25_3, RecordField::Text30_1,
    RecordField::Text30_2, RecordField::ItemName, RecordField::Description,
};

// Returns the width without trailing blanks; leading blanks still count. Example: width 20 holding
// "ABC" and 17 blanks: the word loop drops bytes 12..19 and 4..11 (n = 4), then the byte loop
// drops byte 3 and stops at 'C', giving 3. memcpy avoids an unaligned read.
int BlankTrimmedLength(const char *data, int width)
{
    // Fields are mostly padding: skip it eight blanks at a time.
    constexpr quint64 kEightBlanks = 0x2020202020202020ULL;
    int n = width;
    while (n >= 8) {
        quint64 word;
        std::memcpy(&word, data + n - 8, 8);
        if (word != kEightBlanks)
            break;
        n -= 8;
    }
    while (n > 0 && data[n - 1] == ' ')
        --n;
    return n;
}

// Little-endian whatever the host's byte order.
void PutLong(char *dest, qint32 value) { qToLittleEndian<qint32>(value, dest); }
qint32 GetLong(const char *src) { return qFromLittleEndian<qint32>(src); }

// Copies the float's bits rather than converting, so any NaN payload reaches the file unchanged.
void PutSingle(char *dest, float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, 4);
    qToLittleEndian<quint32>(bits, dest);
}

float GetSingle(const char *src)
{
    const quint32 bits = qFromLittleEndian<quint32>(src);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Copies all W bytes, padding included.
template <int W>
void PutText(char *dest, const FixedText<W> &text) { std::memcpy(dest, text.bytes().data(), W); }
template <int W>
void GetText(const char *src, FixedText<W> &text) { std::memcpy(text.bytes().data(), src, W); }

// Writes each table field at its offset; the callers pass a zero-filled buffer, so any byte
// outside the table stays zero.
void WriteDbPart(char *out, const DbItemRecord &record)
{
    // The text accessors take a mutable record; here they are only read.
    auto &r = const_cast<DbItemRecord &>(record); // the accessors are shared with writers
    for (const FieldAccess &f : kFields) {
        char *dest = out + f.info.offset;
        switch (f.info.kind) {
        case RecordFieldKind::Text: {
            const TextRef t = f.text(r);
            std::memcpy(dest, t.data(), size_t(t.width()));
            break;
        }
        case RecordFieldKind::Long: PutLong(dest, record.*f.longMember); break;
        case RecordFieldKind::Single: PutSingle(dest, record.*f.singleMember); break;
        case RecordFieldKind::None: break;
        }
    }
    // A number set aside goes back as its file held it, unless something was put in its place.
    for (const SetAsideNumber &number : record.NumbersSetAside) {
        const FieldAccess *f = AccessOf(number.field);
        // Only a field that still holds zero gets its set-aside bits back; a nonzero value means a
        // new number was entered and it wins. A single holding -0.0 also compares equal to 0 here.
        if (f && (f->longMember ? record.*f->longMember == 0 : f->singleMember && record.*f->singleMember == 0))
            qToLittleEndian<quint32>(number.stored, out + f->info.offset);
    }
}

void ReadDbPart(const char *in, DbItemRecord &record)
{
    // Cleared first so a reused record carries no set-aside numbers from an earlier read.
    record.NumbersSetAside.clear();
    for (const FieldAccess &f : kFields) {
        const char *src = in + f.info.offset;
        switch (f.info.kind) {
        case RecordFieldKind::Text: {
            const TextRef t = f.text(record);
            std::memcpy(const_cast<char *>(t.data()), src, size_t(t.width()));
            break;
        }
        case RecordFieldKind::Long: record.*f.longMember = GetLong(src); break;
        case RecordFieldKind::Single: record.*f.singleMember = GetSingle(src); break;
        case RecordFieldKind::None: break;
        }
    }
}

// Offsets of the project part.
constexpr int kItemFileNameOffset = 560;
// The ten project longs fill 760 to 799, the five singles 800 to 819 and the five 20-byte texts
// 820 to 919.
constexpr int kProjectLongOffset = 760;
constexpr int kProjectSingleOffset = 800;
constexpr int kProjectTextOffset = 820;

// Member pointers let the byte loops walk the numbered project fields in order.
qint32 ProjectInventoryItem::*const kProjectLongs[10] = {
    &ProjectInventoryItem::ProjectLong1, &ProjectInventoryItem::ProjectLong2,
    &ProjectInventoryItem::ProjectLong3, &ProjectInventoryItem::ProjectLong4,
    &ProjectInventoryItem::ProjectLong5, &ProjectInventoryItem::ProjectLong6,
    &ProjectInventoryItem::ProjectLong7, &ProjectInventoryItem::ProjectLong8,
    &ProjectInventoryItem::ProjectLong9, &ProjectInventoryItem::ProjectLong10,
};
float ProjectInventoryItem::*const kProjectSingles[5] = {
    &ProjectInventoryItem::ProjectSingle1, &ProjectInventoryItem::ProjectSingle2,
    &ProjectInventoryItem::ProjectSingle3, &ProjectInventoryItem::ProjectSingle4,
    &ProjectInventoryItem::ProjectSingle5,
};
FixedText<20> ProjectInventoryItem::*const kProjectTexts[5] = {
    &ProjectInventoryItem::ProjectText20_1, &ProjectInventoryItem::ProjectText20_2,
    &ProjectInventoryItem::ProjectText20_3, &ProjectInventoryItem::ProjectText20_4,
    &ProjectInventoryItem::ProjectText20_5,
};

// Compares singles from through to by float inequality, so a NaN never equals itself and 0 equals
// -0; the two fields named in skip are passed over.
bool SinglesEqual(const DbItemRecord &a, const DbItemRecord &b, int from, int to, const CostPair &skip)
{
    for (int n = from; n <= to; ++n) {
        const RecordField f = SingleField(n);
        if (f == skip.myCost || f == skip.storedRetail)
            continue;
        if (*RecordSingle(a, f) != *RecordSingle(b, f))
            return false;
    }
    return true;
}

// Texts compare as sameText does: trailing blanks ignored, case folded by byte.
bool ComparedTextsEqual(const DbItemRecord &a, const DbItemRecord &b)
{
    for (RecordField f : kComparedTexts) {
        if (!RecordText(a, f).sameText(RecordText(b, f)))
            return false;
    }
    return true;
}

// The fields the import's rule compares, read from a decoded record or in place from its
// bytes, so both forms share one rule and one hash.
struct DecodedFields
{
    // Only a reference: the view must not outlive the record.
    const DbItemRecord &r;
    qint32 itemClass() const { return r.ItemClass; }
    float version() const { return r.RecordVersion; }
    // Any n other than 1, 2 or 3 reads Long4.
    qint32 long1to4(int n) const { return n == 1 ? r.Long1 : n == 2 ? r.Long2 : n == 3 ? r.Long3 : r.Long4; }
    float single(RecordField f) const { return *RecordSingle(r, f); }
    TextView text(RecordField f) const { return RecordText(r, f); }
};

// Reads straight from a record's bytes at the table's offsets, decoding as ReadDbPart does, so an
// image can be compared and hashed without copying each record into a structure.
struct ByteFields
{
    const char *p;
    // Finds the offset by the field's position in the table, as AccessOf does.
    static int offset(RecordField f) { return kFields[int(f) - 1].info.offset; }
    qint32 itemClass() const { return GetLong(p + offset(RecordField::ItemClass)); }
    float version() const { return GetSingle(p + offset(RecordField::RecordVersion)); }
    qint32 long1to4(int n) const { return GetLong(p + offset(LongField(n))); }
    float single(RecordField f) const { return GetSingle(p + offset(f)); }
    // The view spans the field's full width from the table, as a decoded text would.
    TextView text(RecordField f) const { return TextView(p + offset(f), kFields[int(f) - 1].info.width); }
};

// Checks in order class and version, the first four longs, singles 1 to 7 and then the compared
// texts, returning at the first difference. Without costs, the class's cost pair is left out of
// the singles.
template <typename Fields>
bool CompareFields(const Fields &a, const Fields &b, bool compareCosts)
{
    if (a.itemClass() != b.itemClass() || a.version() != b.version())
        return false;
    for (int n = 1; n <= 4; ++n) {
        if (a.long1to4(n) != b.long1to4(n))
            return false;
    }
    // Singles count only for classes 1 to 64; outside that range two records differing only in
    // singles are equal.
    if (a.itemClass() >= 1 && a.itemClass() <= 64) {
        const CostPair skip = compareCosts ? CostPair{} : GetClassCostPair(a.itemClass());
        for (int n = 1; n <= 7; ++n) {
            const RecordField f = SingleField(n);
            if (f != skip.myCost && f != skip.storedRetail && a.single(f) != b.single(f))
                return false;
        }
    }
    for (RecordField f : kComparedTexts) {
        if (!a.text(f).sameText(b.text(f)))
            return false;
    }
    return true;
}

// Whether two records equal without costs are equal with them too: the singles the rule
// leaves out without costs.
template <typename Fields>
bool CostsEqual(const Fields &a, const Fields &b)
{
    // Outside 1 to 64 CompareFields compares no singles, so there are no costs to differ either.
    if (a.itemClass() < 1 || a.itemClass() > 64)
        return true;
    const CostPair pair = GetClassCostPair(a.itemClass());
    // Only the two cost fields of the class are looked at; every other single was already judged
    // by CompareFields.
    for (int n = 1; n <= 7; ++n) {
        const RecordField f = SingleField(n);
        if ((f == pair.myCost || f == pair.storedRetail) && a.single(f) != b.single(f))
            return false;
    }
    return true;
}

// Upper case by byte, looked up without a call per byte.
const std::array<uchar, 256> &UpperCaseTable()
{
    // Built on first use and shared after; a function-local static is initialised once even across
    // threads.
    static const std::array<uchar, 256> table = [] {
        std::array<uchar, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[size_t(b)] = Cp1252UpperCase(uchar(b));
        return t;
    }();
    return table;
}

template <typename Fields>
size_t MatchHash(const Fields &r)
{
    // Singles are left out, so records that differ only in costs hash alike and a search without
    // costs still reaches them.
    size_t h = qHashMulti(0, r.itemClass(), r.version(), r.long1to4(1), r.long1to4(2), r.long1to4(3), r.long1to4(4));
    const std::array<uchar, 256> &upper = UpperCaseTable();
    for (RecordField f : kComparedTexts) {
        const TextView t = r.text(f);
        // A view with no data hashes as a blank text.
        const int n = t.isValid() ? BlankTrimmedLength(t.data(), t.width()) : 0;
        for (int i = 0; i < n; ++i)
            h = h * 31 + upper[uchar(t.data()[i])];
        // Mixing in the length keeps the fields apart: "AB" then "C" hashes differently from "A"
        // then "BC".
        h = h * 31 + size_t(n);
    }
    return h;
}

} // namespace

// ---- text views ----

QString TextView::value() const
{
    // The full width, padding included, decoded from Windows-1252; a null view gives an empty
    // string.
    return m_data ? DecodeCp1252(QByteArrayView(m_data, m_width)) : QString();
}

// Cuts blanks at both ends; the end is found by BlankTrimmedLength, the start by walking forward.
QString TextView::trimmed() const
{
    if (!m_data)
        return {};
    int end = BlankTrimmedLength(m_data, m_width);
    int start = 0;
    while (start < end && m_data[start] == ' ')
        ++start;
    return DecodeCp1252(QByteArrayView(m_data + start, end - start));
}

QString TextView::rightTrimmed() const
{
    return m_data ? DecodeCp1252(QByteArrayView(m_data, BlankTrimmedLength(m_data, m_width))) : QString();
}

bool TextView::isBlank() const
{
    return !m_data || BlankTrimmedLength(m_data, m_width) == 0;
}

// True when both texts are equal after cutting trailing blanks and upper-casing each byte; leading
// blanks must match. Example: "abc  " and "ABC": both lengths are 3, memcmp differs, the
// case-folded loop finds each byte equal, so true. A null view counts as blank.
bool TextView::sameText(TextView other) const
{
    const int n = m_data ? BlankTrimmedLength(m_data, m_width) : 0;
    const int m = other.m_data ? BlankTrimmedLength(other.m_data, other.m_width) : 0;
    if (n != m)
        return false;
    // n is 0 only when both are blank, which is equal.
    if (n == 0 || std::memcmp(m_data, other.m_data, size_t(n)) == 0)
        return true; // the common case of equal bytes needs no case folding
    for (int i = 0; i < n; ++i) {
        if (Cp1252UpperCase(uchar(m_data[i])) != Cp1252UpperCase(uchar(other.m_data[i])))
            return false;
    }
    return true;
}

void TextRef::set(const QString &text) const
{
    setBytes(EncodeCp1252(text));
}

// Keeps at most the width and pads the rest with blanks. Example: width 10 and "Relay" writes five
// bytes and five blanks; twelve bytes keep the first ten. A null reference is left alone.
void TextRef::setBytes(QByteArrayView bytes) const
{
    if (!m_data)
        return;
    const int n = int(qMin<qsizetype>(bytes.size(), m_width));
    std::memcpy(mutableData(), bytes.data(), size_t(n));
    std::memset(mutableData() + n, ' ', size_t(m_width - n));
}

void TextRef::clear() const
{
    if (m_data)
        std::memset(mutableData(), ' ', size_t(m_width));
}

// ---- generic access ----

const RecordFieldInfo &GetRecordFieldInfo(RecordField field)
{
    // Unknown fields get kind None, offset -1 and width 0.
    static const RecordFieldInfo none{RecordField::None, "", RecordFieldKind::None, -1, 0};
    const FieldAccess *f = AccessOf(field);
    return f ? f->info : none;
}

const QList<RecordFieldInfo> &DbItemRecordLayout()
{
    // Built once from the table, in file order.
    static const QList<RecordFieldInfo> layout = [] {
        QList<RecordFieldInfo> l;
        for (const FieldAccess &f : kFields)
            l.append(f.info);
        return l;
    }();
    return layout;
}

// A null TextRef when the field is unknown or not a text.
TextRef RecordText(DbItemRecord &record, RecordField field)
{
    const FieldAccess *f = AccessOf(field);
    return (f && f->text) ? f->text(record) : TextRef();
}

// Reuses the mutable lookup and hands back a read-only view.
TextView RecordText(const DbItemRecord &record, RecordField field)
{
    return RecordText(const_cast<DbItemRecord &>(record), field);
}

// Null when the field is unknown or not a long.
qint32 *RecordLong(DbItemRecord &record, RecordField field)
{
    const FieldAccess *f = AccessOf(field);
    return (f && f->longMember) ? &(record.*f->longMember) : nullptr;
}

const qint32 *RecordLong(const DbItemRecord &record, RecordField field)
{
    return RecordLong(const_cast<DbItemRecord &>(record), field);
}

float *RecordSingle(DbItemRecord &record, RecordField field)
{
    const FieldAccess *f = AccessOf(field);
    return (f && f->singleMember) ? &(record.*f->singleMember) : nullptr;
}

const float *RecordSingle(const DbItemRecord &record, RecordField field)
{
    return RecordSingle(const_cast<DbItemRecord &>(record), field);
}

// Keeps the field's raw four bytes and zeroes it; numbers only, texts are ignored. Any earlier
// entry for the same field is replaced, so the list holds at most one per field.
void SetNumberAside(DbItemRecord &record, RecordField field)
{
    const FieldAccess *f = AccessOf(field);
    if (!f || (!f->longMember && !f->singleMember))
        return;
    SetAsideNumber number{field, 0};
    if (f->longMember) {
        number.stored = quint32(record.*f->longMember);
        record.*f->longMember = 0;
    } else {
        std::memcpy(&number.stored, &(record.*f->singleMember), 4);
        record.*f->singleMember = 0;
    }
    record.NumbersSetAside.removeIf([field](const SetAsideNumber &n) { return n.field == field; });
    record.NumbersSetAside.append(number);
}

const SetAsideNumber *FindSetAside(const DbItemRecord &record, RecordField field)
{
    for (const SetAsideNumber &number : record.NumbersSetAside)
        if (number.field == field)
            return &number;
    return nullptr;
}

// A long reads back signed; a single as its shortest text, while NaN and the infinities read "not
// a number".
QString SetAsideText(const SetAsideNumber &number)
{
    if (GetRecordFieldInfo(number.field).kind == RecordFieldKind::Long)
        return QString::number(qint32(number.stored));
    float value;
    std::memcpy(&value, &number.stored, 4);
    return std::isfinite(value) ? ShortestSingleText(value) : QStringLiteral("not a number");
}

// Relies on Single1 to Single10 being consecutive in the enum: SingleField(3) is Single3; anything
// outside 1 to 10 is None.
RecordField SingleField(int n)
{
    return (n >= 1 && n <= 10) ? RecordField(int(RecordField::Single1) + n - 1) : RecordField::None;
}

RecordField LongField(int n)
{
    return (n >= 1 && n <= 9) ? RecordField(int(RecordField::Long1) + n - 1) : RecordField::None;
}

// ---- byte images ----

QByteArray DbItemRecordToBytes(const DbItemRecord &record)
{
    // Zero-filled, so WriteDbPart's result matches the file's bytes at every field offset.
    QByteArray bytes(DbItemRecordSize, '\0');
    WriteDbPart(bytes.data(), record);
    return bytes;
}

namespace {

// PowerOfTen(6) is 1000000.
Decimal PowerOfTen(int n)
{
    Decimal d(1);
    for (int i = 0; i < n; ++i)
        d *= Decimal(10);
    return d;
}

QString BelowZeroWords() { return QStringLiteral("less than 0, the least cost the item editor takes"); }

// Beyond the most: a cost past the digits before the point is told by them.
QString BeyondWords(bool retail, bool pastDigits)
{
    // A retail price gets its own bound, the item bound raised by the top percent.
    if (retail)
        return QStringLiteral("more than %1, the most a retail price reckoned at %2 % reaches")
            .arg(MostStoredRetailCost().toPlainText(), QString::number(RetailCostPercentMost));
    // A cost at or past ten to the CostWholeDigits is told by its digits rather than by the bound.
    if (pastDigits)
        return QStringLiteral("more than the %1 digits before the point the item editor takes").arg(CostWholeDigits);
    return QStringLiteral("more than %1, the most the item editor takes").arg(MostItemCost().toPlainText());
}

QString PlacesWords()
{
    return QStringLiteral("more than the %1 decimal places the item editor takes").arg(CostDecimalPlaces);
}

} // namespace

namespace {
// Starts at the largest decimal the box shows for these digits and places. For 6 digits and 2
// places that is 999999.99, and the walk ends at 999999.94, the end the row's message quotes.
Decimal WorkOutMostKeptAsTyped(int digits, int places)
{
    const Decimal top = PowerOfTen(digits) - Decimal(1).shiftedRight(places);
    // What comes back as typed is a Single's shortest decimal, and no Single above the one
    // nearest the top has one within it: from that Single down, the first whose shortest
    // decimal has no more places.
    for (float single = top.toSingle();; single = std::nextafter(single, 0.0f)) {
        const Decimal kept = Decimal::FromSingle(single);
        // The Single nearest the top may round above it, so both the bound and the count of places
        // are checked.
        if (kept <= top && kept.scale() <= places)
            return kept;
    }
}
} // namespace

// Digits and places 0 to 9 come from a table filled on first call; other pairs are worked out on
// every call.
Decimal MostKeptAsTyped(int digits, int places)
{
    // Asked for on every read of an item's numbers: the boxes' few worked out once.
    constexpr int Most = 9;
    static const auto ends = [] {
        std::array<std::array<Decimal, Most + 1>, Most + 1> t;
        for (int d = 0; d <= Most; ++d)
            for (int p = 0; p <= Most; ++p)
                t[size_t(d)][size_t(p)] = WorkOutMostKeptAsTyped(d, p);
        return t;
    }();
    if (digits >= 0 && digits <= Most && places >= 0 && places <= Most)
        return ends[size_t(digits)][size_t(places)];
    return WorkOutMostKeptAsTyped(digits, places);
}

Decimal MostItemCost()
{
    // Worked out once on first use.
    static const Decimal most = MostKeptAsTyped(CostWholeDigits, CostDecimalPlaces);
    return most;
}

Decimal MostStoredRetailCost()
{
    // Earlier builds wrote a Single to seven significant digits, which rounds the Single of
    // 399999.96 up to 400000.
    static const Decimal most = [] {
        // The top item cost raised by the most percent, made a Single, then reread as seven
        // significant digits, which is the retail bound.
        const float single = RaisedByPercent(MostItemCost(), Decimal::FromDouble(RetailCostPercentMost)).toSingle();
        return *Decimal::FromText(QString::number(double(single), 'g', 7));
    }();
    return most;
}

// Checks in order below zero, beyond the bound and too many decimal places; an empty string means
// the cost is sound.
QString ItemCostFault(const Decimal &cost, bool retail)
{
    if (cost.isNegative())
        return BelowZeroWords();
    if (cost > (retail ? MostStoredRetailCost() : MostItemCost()))
        return BeyondWords(retail, cost >= PowerOfTen(CostWholeDigits));
    if (cost.scale() > CostDecimalPlaces)
        return PlacesWords();
    return QString();
}

QString ItemCostFault(float cost, bool retail)
{
    // NaN first: every comparison with it is false, so it would pass the checks below.
    if (std::isnan(cost))
        return QStringLiteral("not a number");
    if (cost < 0)
        return BelowZeroWords();
    const Decimal value = Decimal::FromSingle(cost);
    // A Single too small for a decimal's places reads as 0.
    return value.isZero() && cost != 0 ? PlacesWords() : ItemCostFault(value, retail);
}

// Trims, parses, judges the value, then requires that a Single keep it exactly and that the text
// be written as toPlainText writes it; the first fault found is returned.
QString ItemCostTextFault(QStringView text, bool retail)
{
    const QStringView t = text.trimmed();
    const std::optional<Decimal> cost = Decimal::FromText(t);
    if (!cost) {
        // Beyond what a decimal holds: too large, or of too many decimals.
        bool ok = false;
        const double v = QLocale::c().toDouble(t, &ok);
        if (!ok || std::isnan(v))
            return QStringLiteral("not a number");
        // Negative text is below zero; a magnitude of at least 1 is past the digits; anything
        // smaller has too many places.
        return v < 0 ? BelowZeroWords() : std::fabs(v) >= 1 ? BeyondWords(retail, true) : PlacesWords();
    }
    if (const QString fault = ItemCostFault(*cost, retail); !fault.isEmpty())
        return fault;
    // A value a Single can't hold comes back otherwise, so the message states what would be kept.
    const Decimal kept = Decimal::FromSingle(cost->toSingle());
    if (kept != *cost)
        return QStringLiteral("a number the inventory keeps as %1").arg(kept.toPlainText());
    if (t != cost->toPlainText())
        return QStringLiteral("not written as the program writes a cost");
    return QString();
}

bool IsSoundItemCost(float cost, bool retail) { return ItemCostFault(cost, retail).isEmpty(); }

namespace {
// For a class with a valid cost pair, each cost the judge rejects is reported with its retail flag
// and value, then set aside; then other numbers their boxes don't take are set aside and reported
// by their words. A null list just sets aside.
void SetAsideDamagedNumbers(DbItemRecord &record, std::vector<SetAsideCost> *setAside)
{
    const CostPair pair = GetClassCostPair(int(record.ItemClass));
    if (pair.isValid()) {
        for (const RecordField f : {pair.myCost, pair.storedRetail}) {
            float *cost = RecordSingle(record, f);
            if (IsSoundItemCost(*cost, f == pair.storedRetail))
                continue;
            if (setAside)
                setAside->push_back({f == pair.storedRetail, *cost, QString()});
            SetNumberAside(record, f);
        }
    }
    const QStringList beyond = SetAsideNumbersBeyondTheirBoxes(record);
    if (setAside)
        for (const QString &words : beyond)
            setAside->push_back({false, 0, words});
}
} // namespace

// Keeps every number as the file holds it; too few bytes return false and leave the record
// untouched.
bool DbItemRecordFromBytesAsStored(QByteArrayView bytes, DbItemRecord &record)
{
    if (bytes.size() < DbItemRecordSize)
        return false;
    ReadDbPart(bytes.data(), record);
    return true;
}

// The same read, then rejected numbers are set aside and zeroed.
bool DbItemRecordFromBytes(QByteArrayView bytes, DbItemRecord &record, std::vector<SetAsideCost> *setAside)
{
    if (!DbItemRecordFromBytesAsStored(bytes, record))
        return false;
    SetAsideDamagedNumbers(record, setAside);
    return true;
}

// WriteDbPart restores set-aside bits to fields still zero before the project fields follow.
QByteArray ProjectInventoryItemToBytes(const ProjectInventoryItem &item)
{
    QByteArray bytes(ProjectInventoryItemSize, '\0');
    char *out = bytes.data();
    WriteDbPart(out, item);
    PutText(out + kItemFileNameOffset, item.ItemFileName);
    for (int i = 0; i < 10; ++i)
        PutLong(out + kProjectLongOffset + 4 * i, item.*kProjectLongs[i]);
    for (int i = 0; i < 5; ++i)
        PutSingle(out + kProjectSingleOffset + 4 * i, item.*kProjectSingles[i]);
    for (int i = 0; i < 5; ++i)
        PutText(out + kProjectTextOffset + 20 * i, item.*kProjectTexts[i]);
    return bytes;
}

// Rejected numbers are set aside without reporting them; the project fields are read afterwards
// and are not judged.
bool ProjectInventoryItemFromBytes(QByteArrayView bytes, ProjectInventoryItem &item)
{
    if (bytes.size() < ProjectInventoryItemSize)
        return false;
    const char *in = bytes.data();
    ReadDbPart(in, item);
    SetAsideDamagedNumbers(item, nullptr);
    GetText(in + kItemFileNameOffset, item.ItemFileName);
    for (int i = 0; i < 10; ++i)
        item.*kProjectLongs[i] = GetLong(in + kProjectLongOffset + 4 * i);
    for (int i = 0; i < 5; ++i)
        item.*kProjectSingles[i] = GetSingle(in + kProjectSingleOffset + 4 * i);
    for (int i = 0; i < 5; ++i)
        GetText(in + kProjectTextOffset + 20 * i, item.*kProjectTexts[i]);
    return true;
}

// ---- clearing and conversion ----

void ClearDbItemRecord(DbItemRecord &record)
{
    // Dropped so a later write can't restore an old number into a cleared field.
    record.NumbersSetAside.clear();
    for (const FieldAccess &f : kFields) {
        // RecordId keeps its value, so a cleared record keeps its id.
        if (f.info.field == RecordField::RecordId)
            continue;
        switch (f.info.kind) {
        case RecordFieldKind::Text: f.text(record).clear(); break;
        case RecordFieldKind::Long: record.*f.longMember = 0; break;
        case RecordFieldKind::Single: record.*f.singleMember = 0; break;
        case RecordFieldKind::None: break;
        }
    }
}

void ClearProjectItem(ProjectInventoryItem &item)
{
    ClearDbItemRecord(item);
    item.ItemFileName.clear();
    for (auto m : kProjectLongs)
        item.*m = 0;
    for (auto m : kProjectSingles)
        item.*m = 0;
    for (auto m : kProjectTexts)
        (item.*m).clear();
}

// The file name is trimmed and stored, then the whole database part, set-aside numbers included,
// is copied over the cleared item.
ProjectInventoryItem DbRecordToProjectItem(const DbItemRecord &record, const QString &fileName)
{
    ProjectInventoryItem item;
    ClearProjectItem(item);
    item.ItemFileName.set(TrimBlanks(fileName));
    static_cast<DbItemRecord &>(item) = record; // every field of the database part, unchanged
    return item;
}

// Copies only the database part, set-aside numbers included.
DbItemRecord ProjectItemToDbRecord(const ProjectInventoryItem &item)
{
    return static_cast<const DbItemRecord &>(item);
}

// ---- equality ----

bool CompareDbItemRecords(const DbItemRecord &a, const DbItemRecord &b, bool compareCosts)
{
    return CompareFields(DecodedFields{a}, DecodedFields{b}, compareCosts);
}

bool CompareDbItemRecords(DbItemRecordBytes a, DbItemRecordBytes b, bool compareCosts)
{
    return CompareFields(ByteFields{a.data()}, ByteFields{b.data()}, compareCosts);
}

qint32 DbItemRecordBytes::itemClass() const { return ByteFields{m_data}.itemClass(); }

// Unlike CompareFields, all seven singles count here whatever the class, costs included.
bool IsSameInventoryItem(const DbItemRecord &a, const DbItemRecord &b)
{
    if (a.Long1 != b.Long1 || a.Long2 != b.Long2 || a.Long3 != b.Long3 || a.Long4 != b.Long4)
        return false;
    if (!SinglesEqual(a, b, 1, 7, CostPair{}))
        return false;
    if (a.ItemClass != b.ItemClass || a.RecordVersion != b.RecordVersion)
        return false;
    return ComparedTextsEqual(a, b);
}

// Linear search returning the first equal record's index, or -1.
long FindDbItemInArray(const DbItemRecord &record, const QList<DbItemRecord> &items, bool compareCosts)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (CompareDbItemRecords(record, items[i], compareCosts))
            return long(i);
    }
    return -1;
}

size_t DbItemMatchHash(const DbItemRecord &r) { return MatchHash(DecodedFields{r}); }

size_t DbItemMatchHash(DbItemRecordBytes r) { return MatchHash(ByteFields{r.data()}); }

// Buckets hold indexes by match hash, each in ascending order, so the earliest equal record is
// found first.
DbItemIndex::DbItemIndex(const QList<DbItemRecord> &items) : m_items(items)
{
    m_buckets.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        m_buckets[DbItemMatchHash(items[i])].append(i);
}

// Only records sharing the hash are compared; since the hash ignores singles, this finds matches
// with or without costs. Returns -1 for none.
long DbItemIndex::find(const DbItemRecord &record, bool compareCosts) const
{
    const auto it = m_buckets.constFind(DbItemMatchHash(record));
    if (it == m_buckets.cend())
        return -1;
    for (qsizetype i : *it)
        if (CompareDbItemRecords(record, m_items[i], compareCosts))
            return long(i);
    return -1;
}

// Keeps only a pointer, so the image must outlive the index; a trailing partial record is ignored.
// Slots number a power of two, at least 16 and at least twice the records: 100 records give 256
// slots and mask 255.
DbItemImageIndex::DbItemImageIndex(QByteArrayView image) : m_image(image.data())
{
    const qsizetype count = image.size() / DbItemRecordSize;
    m_hashes.resize(size_t(count));
    m_next.assign(size_t(count), -1);
    size_t capacity = 16;
    while (capacity < size_t(count) * 2)
        capacity *= 2;
    m_slots.assign(capacity, -1);
    m_mask = capacity - 1;
    for (qsizetype i = 0; i < count; ++i)
        m_hashes[size_t(i)] = DbItemMatchHash(DbItemRecordBytes(m_image + i * DbItemRecordSize));
    // From the last record back, so each chain of equal hashes runs in file order.
    for (qsizetype i = count - 1; i >= 0; --i) {
        const size_t h = m_hashes[size_t(i)];
        // Linear probing stops at an empty slot or at the head of this hash's chain; the new
        // record becomes the head and the old head its next. More than half the slots stay empty,
        // so probing ends.
        for (size_t s = h & m_mask;; s = (s + 1) & m_mask) {
            qsizetype &slot = m_slots[s];
            if (slot < 0 || m_hashes[size_t(slot)] == h) {
                m_next[size_t(i)] = slot;
                slot = i;
                break;
            }
        }
    }
}

// Probes to the head of the hash's chain, then walks it in file order, skipping records that share
// the hash but differ. withoutCosts is the first match; withCosts the first whose costs also
// agree.
DbItemImageIndex::Found DbItemImageIndex::find(DbItemRecordBytes record) const
{
    Found found;
    const size_t h = DbItemMatchHash(record);
    qsizetype i = -1;
    for (size_t s = h & m_mask;; s = (s + 1) & m_mask) {
        i = m_slots[s];
        if (i < 0 || m_hashes[size_t(i)] == h)
            break;
    }
    for (; i >= 0; i = m_next[size_t(i)]) {
        const DbItemRecordBytes held(m_image + i * DbItemRecordSize);
        if (!CompareDbItemRecords(record, held, false))
            continue;
        if (found.withoutCosts < 0)
            found.withoutCosts = long(i);
        // Equal with costs is equal without them: the first such record ends the search.
        if (CostsEqual(ByteFields{record.data()}, ByteFields{held.data()})) {
            found.withCosts = long(i);
            break;
        }
    }
    return found;
}
