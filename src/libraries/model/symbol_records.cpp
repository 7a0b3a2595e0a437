/*
 * Converts symbol library records between three forms: SymbolInfo in memory, SymbolDiskRecord with
 * fixed-width Windows-1252 text fields, and its little-endian byte image of SymbolDiskRecordSize
 * bytes. Writer and Reader walk a buffer one field after another, so each encoder and its decoder
 * must list the fields in the same order. Texts are trimmed of spaces with TrimBlanks and cut or
 * padded with FixedWidthText on the way in. Symbol info and strip layouts are also read from
 * comma-separated text held by "PROPERTIES" entities of a symbol block, or by the main strip's
 * first entity.
 */
#include "libraries/model/symbol_records.h"

#include "platform/cp1252.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_document.h"
#include "platform/vd/vd_tables.h"
#include "shell/core/delimited.h"

#include <QLocale>
#include <QStringList>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

const QString Comma = QStringLiteral(",");

// Little-endian writer and reader over a byte buffer of known size.
class Writer
{
public:
    // The buffer is zero-filled at full size up front and never grows. Each write lands at m_pos
    // and advances it, and the encoders assert that the writes end exactly at the size.
    explicit Writer(int size) : m_bytes(size, '\0') {}
    void i32(qint32 v) { put(v); }
    void i64(qint64 v) { put(v); }
    void f32(float v)
    {
        quint32 u;
        std::memcpy(&u, &v, 4);
        put(u);
    }
    void f64(double v)
    {
        quint64 u;
        std::memcpy(&u, &v, 8);
        put(u);
    }
    void text(const QByteArray &fixed, int width)
    {
        // Always exactly the width, whatever the caller's array holds.
        QByteArray b = fixed.left(width);
        if (b.size() < width)
            b.append(QByteArray(width - b.size(), ' '));
        std::memcpy(m_bytes.data() + m_pos, b.constData(), size_t(width));
        m_pos += width;
    }
    const QByteArray &bytes() const { return m_bytes; }
    int pos() const { return m_pos; }

private:
    template <class T> void put(T v)
    {
        // The bytes are stored least significant first, whatever the host's order.
        qToLittleEndian(v, m_bytes.data() + m_pos);
        m_pos += int(sizeof(T));
    }
    QByteArray m_bytes;
    int m_pos = 0;
};

class Reader
{
public:
    // Reads are not bounds-checked here. Both decoders compare the view's size with the record
    // size before reading.
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}
    qint32 i32() { return get<qint32>(); }
    qint64 i64() { return get<qint64>(); }
    float f32()
    {
        const quint32 u = get<quint32>();
        float v;
        std::memcpy(&v, &u, 4);
        return v;
    }
    double f64()
    {
        const quint64 u = get<quint64>();
        double v;
        std::memcpy(&v, &u, 8);
        return v;
    }
    QByteArray text(int width)
    {
        QByteArray b(m_bytes.data() + m_pos, width);
        m_pos += width;
        return b;
    }
    int pos() const { return m_pos; }

private:
    template <class T> T get()
    {
        const T v = qFromLittleEndian<T>(m_bytes.data() + m_pos);
        m_pos += int(sizeof(T));
        return v;
    }
    QByteArrayView m_bytes;
    int m_pos = 0;
};

// Trimmed, then fitted to the width in characters before encoding. Windows-1252 is one byte per
// character, so the bytes fill the field width.
QByteArray ToFixedBytes(const QString &text, int width)
{
    return EncodeCp1252(FixedWidthText(TrimBlanks(text), width));
}

QString FromFixedBytes(const QByteArray &bytes) { return TrimBlanks(DecodeCp1252(bytes)); }

// The first entity of a block on layer "PROPERTIES" whose label is the given name (upper case).
const vd::Entity *FindInfoEntity(const vd::Block &block, const QString &label)
{
    for (const vd::EntityPtr &e : block.entities()) {
        if (e && e->layerName().toUpper() == QStringLiteral("PROPERTIES") && e->label().toUpper() == label)
            return e.get();
    }
    return nullptr;
}

float ToSingle(double v)
{
    // A stored value beyond the single range becomes an infinity of its sign (the
    // conversion itself would be undefined there).
    if (std::isfinite(v) && std::fabs(v) > double(std::numeric_limits<float>::max()))
        return v > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

} // namespace

// Width 0 or below gives "". "ABCDE" at width 3 gives "ABC", and "AB" at width 4 gives "AB  ".
QString FixedWidthText(const QString &text, int width)
{
    if (width <= 0)
        return QString();
    if (text.size() >= width)
        return text.left(width);
    return text + QString(width - text.size(), QLatin1Char(' '));
}

// Only the space character is removed, not tabs, and a text of spaces alone gives "".
QString TrimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

qint32 RoundToLong32(double value)
{
    if (std::isnan(value))
        return 0;
    const double r = std::nearbyint(value);
    if (r >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (r <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(r);
}

void SymbolInfoToRecord(const SymbolInfo &info, SymbolDiskRecord &record)
{
    record.Version = info.Version;
    record.MainCategory = info.MainCategory;
    record.SubCategory = info.SubCategory;
    record.ItemType = info.ItemType;
    record.Mode = info.Mode;
    record.SortOrder = info.SortOrder;
    record.BlockName = ToFixedBytes(info.BlockName, SymbolNameWidth);
    record.TypeName = ToFixedBytes(info.TypeName, SymbolNameWidth);
    record.SymbolName = ToFixedBytes(info.SymbolName, SymbolNameWidth);
    record.InfoField12 = info.InfoField12;
    record.IconScale = info.IconScale;
    record.IconRotation = info.IconRotation;
    record.LastSizeIndex = info.LastSizeIndex;
    record.Dynamic = info.Dynamic;
    // The float is rounded to a whole on disk, so 2.5 is stored as 2 and a fraction does not
    // survive a save.
    record.LabelValue5 = RoundToLong32(info.LabelValue5);
    record.LabelValue6 = info.LabelValue6;
    record.SizeList = ToFixedBytes(info.SizeList, SymbolSizeListWidth);
    record.SizeCaption = ToFixedBytes(info.SizeCaption, SymbolNameWidth);
    record.Value1Label = ToFixedBytes(info.Value1Label, SymbolNameWidth);
    record.Value2Label = ToFixedBytes(info.Value2Label, SymbolNameWidth);
    record.MinValue1 = info.MinValue1;
    record.MaxValue1 = info.MaxValue1;
    record.MinValue2 = info.MinValue2;
    record.MaxValue2 = info.MaxValue2;
    record.ViewFlag = info.ViewFlag;
    record.Text = ToFixedBytes(info.Text, SymbolTextWidth);
    // The reserved words are always written as zeros, whatever the record held.
    record.Reserved1 = {};
    record.Reserved2 = {};
}

SymbolInfo SymbolRecordToInfo(const SymbolDiskRecord &record)
{
    SymbolInfo info;
    info.Version = record.Version;
    info.MainCategory = record.MainCategory;
    info.SubCategory = record.SubCategory;
    info.ItemType = record.ItemType;
    info.Mode = record.Mode;
    info.SortOrder = record.SortOrder;
    info.BlockName = FromFixedBytes(record.BlockName);
    info.TypeName = FromFixedBytes(record.TypeName);
    info.SymbolName = FromFixedBytes(record.SymbolName);
    info.InfoField12 = record.InfoField12;
    info.IconScale = record.IconScale;
    info.IconRotation = record.IconRotation;
    info.LastSizeIndex = record.LastSizeIndex;
    info.Dynamic = record.Dynamic;
    info.LabelValue5 = float(record.LabelValue5);
    info.LabelValue6 = record.LabelValue6;
    info.SizeList = FromFixedBytes(record.SizeList);
    info.SizeCaption = FromFixedBytes(record.SizeCaption);
    info.Value1Label = FromFixedBytes(record.Value1Label);
    info.Value2Label = FromFixedBytes(record.Value2Label);
    info.MinValue1 = record.MinValue1;
    info.MaxValue1 = record.MaxValue1;
    info.MinValue2 = record.MinValue2;
    info.MaxValue2 = record.MaxValue2;
    info.ViewFlag = record.ViewFlag;
    // Text is padded back to SymbolTextWidth after trimming, as ReadSymbolInfo gives it. The other
    // texts stay trimmed.
    info.Text = FixedWidthText(FromFixedBytes(record.Text), SymbolTextWidth);
    return info;
}

QByteArray EncodeSymbolDiskRecord(const SymbolDiskRecord &r)
{
    // The order of these writes is the file layout, and DecodeSymbolDiskRecord must read in
    // exactly the same order.
    Writer w(SymbolDiskRecordSize);
    w.f32(r.Version);
    w.i32(r.MainCategory);
    w.i32(r.SubCategory);
    w.i32(r.ItemType);
    w.i32(r.Mode);
    w.i32(r.SortOrder);
    w.text(r.BlockName, SymbolNameWidth);
    w.text(r.TypeName, SymbolNameWidth);
    w.text(r.SymbolName, SymbolNameWidth);
    w.i32(r.InfoField12);
    w.f32(r.IconScale);
    w.i32(r.IconRotation);
    w.i32(r.LastSizeIndex);
    w.i32(r.Dynamic);
    w.i32(r.LabelValue5);
    w.i32(r.LabelValue6);
    w.text(r.SizeList, SymbolSizeListWidth);
    w.text(r.SizeCaption, SymbolNameWidth);
    w.text(r.Value1Label, SymbolNameWidth);
    w.text(r.Value2Label, SymbolNameWidth);
    w.f64(r.MinValue1);
    w.f64(r.MaxValue1);
    w.f64(r.MinValue2);
    w.f64(r.MaxValue2);
    w.i32(r.ViewFlag);
    w.text(r.Text, SymbolTextWidth);
    for (qint32 v : r.Reserved1)
        w.i32(v);
    for (qint64 v : r.Reserved2)
        w.i64(v);
    Q_ASSERT(w.pos() == SymbolDiskRecordSize);
    return w.bytes();
}

bool DecodeSymbolDiskRecord(QByteArrayView bytes, SymbolDiskRecord &record)
{
    // A wrong size returns false and leaves `record` unchanged. It is assigned only after a full
    // read.
    if (bytes.size() != SymbolDiskRecordSize)
        return false;
    Reader rd(bytes);
    SymbolDiskRecord r;
    r.Version = rd.f32();
    r.MainCategory = rd.i32();
    r.SubCategory = rd.i32();
    r.ItemType = rd.i32();
    r.Mode = rd.i32();
    r.SortOrder = rd.i32();
    r.BlockName = rd.text(SymbolNameWidth);
    r.TypeName = rd.text(SymbolNameWidth);
    r.SymbolName = rd.text(SymbolNameWidth);
    r.InfoField12 = rd.i32();
    r.IconScale = rd.f32();
    r.IconRotation = rd.i32();
    r.LastSizeIndex = rd.i32();
    r.Dynamic = rd.i32();
    r.LabelValue5 = rd.i32();
    r.LabelValue6 = rd.i32();
    r.SizeList = rd.text(SymbolSizeListWidth);
    r.SizeCaption = rd.text(SymbolNameWidth);
    r.Value1Label = rd.text(SymbolNameWidth);
    r.Value2Label = rd.text(SymbolNameWidth);
    r.MinValue1 = rd.f64();
    r.MaxValue1 = rd.f64();
    r.MinValue2 = rd.f64();
    r.MaxValue2 = rd.f64();
    r.ViewFlag = rd.i32();
    r.Text = rd.text(SymbolTextWidth);
    for (qint32 &v : r.Reserved1)
        v = rd.i32();
    for (qint64 &v : r.Reserved2)
        v = rd.i64();
    Q_ASSERT(rd.pos() == SymbolDiskRecordSize);
    record = r;
    return true;
}

QByteArray EncodeLibraryStripLayout(const LibraryStripLayoutRecord &l)
{
    // Ten fields in file order, mirrored by DecodeLibraryStripLayout.
    Writer w(LibraryStripLayoutSize);
    w.f64(l.CellSize);
    w.i32(l.CellPixels);
    w.i32(l.VisibleCells);
    w.i32(l.Reserved16);
    w.i32(l.MainCellPitch);
    w.f64(l.CaptionHeight);
    w.f64(l.IconBottom);
    w.f64(l.CaptionBaseline);
    w.f64(l.MainIconScale);
    w.i32(l.Reserved56);
    Q_ASSERT(w.pos() == LibraryStripLayoutSize);
    return w.bytes();
}

bool DecodeLibraryStripLayout(QByteArrayView bytes, LibraryStripLayoutRecord &layout)
{
    // Same rule as the record: a wrong size gives false and `layout` is assigned only on success.
    if (bytes.size() != LibraryStripLayoutSize)
        return false;
    Reader rd(bytes);
    LibraryStripLayoutRecord l;
    l.CellSize = rd.f64();
    l.CellPixels = rd.i32();
    l.VisibleCells = rd.i32();
    l.Reserved16 = rd.i32();
    l.MainCellPitch = rd.i32();
    l.CaptionHeight = rd.f64();
    l.IconBottom = rd.f64();
    l.CaptionBaseline = rd.f64();
    l.MainIconScale = rd.f64();
    l.Reserved56 = rd.i32();
    layout = l;
    return true;
}

bool ReadSymbolInfo(const vd::Block &block, SymbolInfo &info)
{
    // The entity's url holds the info as comma-separated fields. Fields 14 and 15 are not read.
    // Only the three names are trimmed, and SizeCaption and the value labels keep their spaces.
    const vd::Entity *e = FindInfoEntity(block, QStringLiteral("INFO#1"));
    if (!e)
        return false;
    const QString &url = e->url();
    auto number = [&url](int n) { return GETVALUEFROMSTRINGBYPOSITION(url, n, Comma); };
    auto whole = [&number](int n) { return RoundToLong32(number(n)); };
    auto text = [&url](int n) { return GetDelimitedField(url, n, Comma); };
    info.Version = ToSingle(number(1));
    info.MainCategory = whole(2);
    info.SubCategory = whole(3);
    info.ItemType = whole(4);
    info.Mode = whole(5);
    info.SortOrder = whole(6);
    info.BlockName = TrimBlanks(text(7));
    info.TypeName = TrimBlanks(text(8));
    info.SymbolName = TrimBlanks(text(9));
    info.IconScale = ToSingle(number(10));
    info.IconRotation = whole(11);
    info.InfoField12 = whole(12);
    info.Dynamic = whole(13);
    info.ViewFlag = whole(16);
    info.SizeCaption = text(17);
    info.Value1Label = text(18);
    info.MinValue1 = number(19);
    info.MaxValue1 = number(20);
    info.Value2Label = text(21);
    info.MinValue2 = number(22);
    info.MaxValue2 = number(23);
    info.Text = FixedWidthText(text(24), SymbolTextWidth);
    // Block info carries no label values, so both are set to 1.
    info.LabelValue5 = 1;
    info.LabelValue6 = 1;
    // The size list comes from the entity's tool tip, not from its url.
    info.SizeList = e->toolTip();
    return true;
}

// Only fields 4 to 8 of the INFO#2 tool tip are read. The other layout fields keep the caller's
// values, and false leaves `layout` untouched.
bool ReadSymbolStripInfo(const vd::Block &block, LibraryStripLayoutRecord &layout)
{
    const vd::Entity *e = FindInfoEntity(block, QStringLiteral("INFO#2"));
    if (!e)
        return false;
    const QString &tip = e->toolTip();
    layout.MainCellPitch = RoundToLong32(GETVALUEFROMSTRINGBYPOSITION(tip, 4, Comma));
    layout.MainIconScale = GETVALUEFROMSTRINGBYPOSITION(tip, 5, Comma);
    layout.CaptionHeight = GETVALUEFROMSTRINGBYPOSITION(tip, 6, Comma);
    layout.IconBottom = GETVALUEFROMSTRINGBYPOSITION(tip, 7, Comma);
    layout.CaptionBaseline = GETVALUEFROMSTRINGBYPOSITION(tip, 8, Comma);
    return true;
}

LibraryStripLayoutRecord MainLibraryLayoutFromText(const QString &url)
{
    // Cell size 10, 40 pixels and 6 visible cells are fixed. Only fields 4 to 8 come from the
    // text.
    LibraryStripLayoutRecord l;
    l.CellSize = 10.0;
    l.CellPixels = 40;
    l.VisibleCells = 6;
    l.MainCellPitch = RoundToLong32(GETVALUEFROMSTRINGBYPOSITION(url, 4, Comma));
    l.MainIconScale = GETVALUEFROMSTRINGBYPOSITION(url, 5, Comma);
    l.CaptionHeight = GETVALUEFROMSTRINGBYPOSITION(url, 6, Comma);
    l.IconBottom = GETVALUEFROMSTRINGBYPOSITION(url, 7, Comma);
    l.CaptionBaseline = GETVALUEFROMSTRINGBYPOSITION(url, 8, Comma);
    return l;
}

LibraryStripLayoutRecord ReadMainLibraryLayout(const vd::Document &mainStrip)
{
    // An empty strip reads as empty text.
    const QString url = mainStrip.count() > 0 ? mainStrip.entityAt(0)->url() : QString();
    return MainLibraryLayoutFromText(url);
}

// Writes 8 fields: cell size, visible cells and cell pixels, then fields 4 to 8 in the order
// MainLibraryLayoutFromText reads them. The shortest form that reads back to the same double is
// used.
QString MainLibraryLayoutText(const LibraryStripLayoutRecord &l)
{
    auto num = [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); };
    const QStringList fields{num(l.CellSize),
                             QString::number(l.VisibleCells),
                             QString::number(l.CellPixels),
                             QString::number(l.MainCellPitch),
                             num(l.MainIconScale),
                             num(l.CaptionHeight),
                             num(l.IconBottom),
                             num(l.CaptionBaseline)};
    return fields        .join(Comma);
}

LibraryStripLayoutRecord PickLargerStripLayout(const LibraryStripLayoutRecord &accumulated,
                                               const LibraryStripLayoutRecord &candidate)
{
    // A tie goes to the candidate: pitches 50 and 50 keep the candidate. The fixed cell values and
    // Reserved56 are then reset on the one chosen.
    LibraryStripLayoutRecord l = candidate.MainCellPitch >= accumulated.MainCellPitch ? candidate : accumulated;
    l.CellSize = 10.0;
    l.CellPixels = 40;
    l.VisibleCells = 6;
    l.Reserved56 = 0;
    return l;
}
