/*
 * Packs the snapshots of one history entry into a compact form and reads them back as UndoItem
 * values. An entity becomes a tagged byte record: kind code, flags for the properties that differ
 * from their defaults, then a layout fixed per kind, with texts, property lists and pictures
 * stored once in side tables and named by index. Any other kind of item is kept whole in m_others;
 * its byte record holds only the index and its picture references. Two process-wide tables count
 * how many packs keep each text and picture buffer, so the history's memory counts a buffer only
 * once nothing outside the packs holds it. sameAs compares two packs record by record, and append
 * and replace clear the cached size that memoryBytes computes again.
 */
#include "editing/model/undo_pack.h"

#include "editing/model/undo_history.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

// Flags of an entity's snapshot: which properties differ from their default.
enum : quint32 {
    // the ones a plan's objects carry, in the first byte
    HasStyles = 1u << 0, // pen style, line weight or fill mode
    HasRotation = 1u << 1,
    HasScales = 1u << 2, // an insert's scales other than 1 and 1
    HasPenWidth = 1u << 3,
    HasXProps = 1u << 4,
    HasHighLight = 1u << 5,
    HasTipOrHatch = 1u << 6,
    HasHatchScale = 1u << 7, // other than 1
    HasHatchAngle = 1u << 8,
    OwnTypeName = 1u << 9, // a type name its kind does not give
    HasPoints = 1u << 10,  // an unknown kind's rows as they are
};

// The first byte of every record: EntityTag is followed by the kind code, the flags and the
// fields, OtherTag by an index into m_others.
constexpr unsigned char EntityTag = 1;
constexpr unsigned char OtherTag = 2;
// Values are compared by their bits, not with ==, so -0.0 (bits 0x8000000000000000) counts as
// differing from 0 and is written, and reads back exactly.
constexpr quint64 OneBits = std::bit_cast<quint64>(1.0);

bool IsBits(double d, quint64 bits) { return std::bit_cast<quint64>(d) == bits; }

class Writer
{
public:
    explicit Writer(std::vector<unsigned char> &bytes) : b(bytes) {}
    void byte(unsigned char v) { b.push_back(v); }
    // Seven bits per byte, lowest first, with the high bit set on every byte but the last. For
    // example, 300 is written as 0xAC, 0x02.
    void var(quint64 v)
    {
        while (v >= 0x80) {
            b.push_back(static_cast<unsigned char>(v | 0x80));
            v >>= 7;
        }
        b.push_back(static_cast<unsigned char>(v));
    }
    // Zigzag form, so that small negative numbers also take one byte: 0 gives 0, -1 gives 1, 1
    // gives 2 and -2 gives 3.
    void integer(qint64 v) { var((quint64(v) << 1) ^ quint64(v >> 63)); }
    // The eight bytes are copied as they are, in host byte order, so the reader gets the same bits
    // back.
    void real(double d)
    {
        unsigned char c[8];
        std::memcpy(c, &d, 8);
        b.insert(b.end(), c, c + 8);
    }
    // Only x and y are written. The third column is written separately where a kind needs it
    // (polyline bulges, rows of an unknown kind); for every other kind it reads back as 0.
    void point(const std::array<double, 3> &row)
    {
        real(row[0]);
        real(row[1]);
    }
    // The colour kind goes in the low two bits, so it must fit in them; the reader masks with 3.
    void color(const vd::Color &c) { var((quint64(c.value) << 2) | quint64(c.kind)); }

private:
    std::vector<unsigned char> &b;
};

class Reader
{
public:
    explicit Reader(const unsigned char *at) : p(at) {}
    // The reader has no end marker or length; it relies on reading the fields in the same order
    // and with the same flags that the writer used.
    unsigned char byte() { return *p++; }
    const unsigned char *skip(size_t n)
    {
        const unsigned char *at = p;
        p += n;
        return at;
    }
    quint64 var()
    {
        quint64 v = 0;
        // This undoes var(): 0xAC, 0x02 gives 0x2C | (2 << 7) = 300.
        for (int shift = 0;; shift += 7) {
            const unsigned char c = *p++;
            v |= quint64(c & 0x7F) << shift;
            if (!(c & 0x80))
                return v;
        }
    }
    qint64 integer()
    {
        const quint64 v = var();
        // This undoes the zigzag form: 3 gives 1 ^ -1 = -2.
        return qint64(v >> 1) ^ -qint64(v & 1);
    }
    double real()
    {
        double d;
        std::memcpy(&d, p, 8);
        p += 8;
        return d;
    }
    std::array<double, 3> point()
    {
        const double x = real();
        return {x, real(), 0};
    }
    vd::Color color()
    {
        const quint64 v = var();
        vd::Color c;
        c.kind = vd::Color::Kind(v & 3);
        c.value = quint32(v >> 2);
        return c;
    }

private:
    const unsigned char *p;
};

// A missing row reads as zeros, so a snapshot without points is packed at 0, 0.
std::array<double, 3> RowAt(const UndoItem &item, size_t i) { return i < item.Points.size() ? item.Points[i] : std::array<double, 3>{}; }

// The entity kind a snapshot's type name gives, 0 for none. Captures carry the engine's own
// names, found without reading the name as the engine's reader does.
int KindCode(const QString &typeName)
{
    static const vd::EntityKind kinds[] = {vd::EntityKind::Polyline, vd::EntityKind::Insert, vd::EntityKind::Line,
                                           vd::EntityKind::Text,     vd::EntityKind::Dimension, vd::EntityKind::Circle,
                                           vd::EntityKind::Rect,     vd::EntityKind::Arc,    vd::EntityKind::Ellipse,
                                           vd::EntityKind::Image};
    // The ten names are built once, on the first call. They are the kinds with a fixed layout in
    // pack; any other name goes to the engine's lookup, and a name the lookup rejects gives 0.
    static const std::array<QString, 10> names = [] {
        std::array<QString, 10> out;
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = vd::typeNameOf(kinds[i]);
        return out;
    }();
    for (size_t i = 0; i < names.size(); ++i) {
        if (typeName == names[i])
            return int(kinds[i]);
    }
    vd::EntityKind k;
    return vd::kindFromTypeName(typeName, &k) ? int(k) : 0;
}

// An estimate of a text's heap use: two bytes per UTF-16 unit plus 32 of overhead, so "Wall"
// counts as 40 bytes and an empty text as none.
size_t TextBytes(const QString &s) { return s.isEmpty() ? 0 : size_t(s.size()) * 2 + 32; }

// The text buffers the packs keep, each with the number of packs keeping it (a pack keeps a
// text once). A buffer is the history's own heap only while those are all that hold it.
struct KeptText
{
    quint32 packs = 0;
    size_t bytes = 0;
};
// Keyed by the address of the shared buffer, so copies of one QString that share a buffer count as
// one text.
QHash<const QArrayData *, KeptText> &KeptTexts()
{
    // Never destroyed: the history's packs outlive it at exit.
    static auto *kept = new QHash<const QArrayData *, KeptText>();
    return *kept;
}
// A text's buffer; none for the empty and the static ones, which take no heap.
const QArrayData *BufferOf(const QString &s) { return const_cast<QString &>(s).data_ptr().d_ptr(); }

// The pictures' buffers the packs keep, each with the number of pictures of the packs that hold
// it: the history's own heap once those are all that hold it (the image table let it go).
QHash<const QArrayData *, KeptText> &KeptPictures()
{
    static auto *kept = new QHash<const QArrayData *, KeptText>();
    return *kept;
}
const QArrayData *BufferOf(const QByteArray &b) { return const_cast<QByteArray &>(b).data_ptr().d_ptr(); }

// One more pack keeps the buffer (none for a text or picture without one), or one less.
void KeepBuffer(QHash<const QArrayData *, KeptText> &kept, const QArrayData *d, size_t bytes)
{
    if (d) {
        KeptText &k = kept[d];
        ++k.packs;
        k.bytes = bytes;
    }
}
// The entry goes when its last pack forgets it; a buffer that was never kept, null included, finds
// no entry and changes nothing.
void ForgetBuffer(QHash<const QArrayData *, KeptText> &kept, const QArrayData *d)
{
    const auto it = kept.find(d);
    if (it != kept.end() && --it->packs == 0)
        kept.erase(it);
}
// A picture is counted by the capacity of its data plus 32 bytes.
void KeepPictureBytes(const QByteArray &b) { KeepBuffer(KeptPictures(), BufferOf(b), size_t(b.capacity()) + 32); }

size_t XPropsBytes(const vd::XPropList &l)
{
    // The list, one slot per property, each property's name, and the value of any text property.
    size_t n = sizeof(vd::XPropList) + l.items().size() * sizeof(vd::XProp);
    for (const vd::XProp &p : l.items())
        n += TextBytes(p.name()) + (p.code() == vd::XCode::Text ? TextBytes(p.toText()) : 0);
    return n;
}

} // namespace

UndoItemPack::UndoItemPack(const UndoItemPack &o)
    : m_heads(o.m_heads), m_bytes(o.m_bytes), m_texts(o.m_texts), m_xprops(o.m_xprops), m_pictures(o.m_pictures),
      m_others(o.m_others), m_memory(o.m_memory)
{
    // The copy's containers share the original's buffers, so each buffer is counted once more
    // here; otherwise the copy's destructor would take away a count that was never added.
    for (const QString &s : m_texts.texts())
        keepText(s);
    for (const UndoPicture &p : m_pictures)
        KeepPictureBytes(p.Data);
}

UndoItemPack::~UndoItemPack()
{
    // These calls balance the keepText and KeepPictureBytes calls made when the pack took its
    // texts and pictures.
    for (const QString &s : m_texts.texts())
        ForgetBuffer(KeptTexts(), BufferOf(s));
    for (const UndoPicture &p : m_pictures)
        ForgetBuffer(KeptPictures(), BufferOf(p.Data));
}

void UndoItemPack::keepText(const QString &s) { KeepBuffer(KeptTexts(), BufferOf(s), size_t(s.capacity()) * 2 + 32); }

namespace {
size_t HistoryOnlyBytes(const QHash<const QArrayData *, KeptText> &kept)
{
    size_t n = 0;
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        // A buffer counts only when its reference count equals the number of packs keeping it. For
        // example, a layer name kept by 3 packs and still used by the drawing has a count of 4 and
        // is left out; once the drawing lets it go, the count is 3 and it is added.
        if (it.key()->ref_.loadRelaxed() == int(it->packs))
            n += it->bytes;
    }
    return n;
}
} // namespace

size_t UndoItemPack::keptTextBytes() { return HistoryOnlyBytes(KeptTexts()); }

size_t UndoItemPack::keptPictureBytes() { return HistoryOnlyBytes(KeptPictures()); }

// The picture's number is one higher than its position, so 0 can stand for no picture. The first
// picture of a pack is 1.
quint32 UndoItemPack::picture(const UndoPicture &p)
{
    // An entry names a picture once (a step's image recorded twice shares it).
    for (size_t i = 0; i < m_pictures.size(); ++i) {
        if (m_pictures[i] == p)
            return quint32(i + 1);
    }
    m_pictures.push_back(p);
    KeepPictureBytes(p.Data);
    return quint32(m_pictures.size());
}

void UndoItemPack::reserve(size_t n)
{
    // Both reservations add to what the pack already holds.
    m_heads.reserve(m_heads.size() + n);
    m_bytes.reserve(m_bytes.size() + 96 * n); // a plan's objects take about that
}

// Only a text that is new to this pack is counted, which keeps the one-count-per-pack rule that
// HistoryOnlyBytes relies on.
quint32 UndoItemPack::text(const QString &s)
{
    // Each text is kept once (the entities of a kind share one label).
    bool added = false;
    const quint32 ref = m_texts.number(s, &added);
    if (added)
        keepText(s);
    return ref;
}

void UndoItemPack::append(const UndoItem &item)
{
    Head head;
    pack(item, head);
    m_heads.push_back(head);
    // Clearing the cached size makes memoryBytes compute it again.
    m_memory = 0;
}

void UndoItemPack::replace(size_t i, const UndoItem &item)
{
    // The old bytes stay unused: a stored data string changes only after a text box came back.
    m_texts.forgetIndex();
    // pack writes the new record at the end of the bytes and points head i at it. The old record's
    // bytes stay in m_bytes and still count in memoryBytes.
    pack(item, m_heads[i]);
    m_texts.forgetIndex();
    m_memory = 0;
}

void UndoItemPack::pack(const UndoItem &item, Head &head)
{
    // The head keeps the current handle outside the bytes, so a re-created entity's new handle
    // does not stop sameAs from comparing the record bytes.
    head.handle = item.Handle.Value;
    head.offset = quint32(m_bytes.size());
    Writer w(m_bytes);
    // An item that is not an entity is kept whole and shared. Its copy drops its pictures so that
    // they are kept only once, in m_pictures; read attaches them again by number.
    if (item.Kind != UndoKindEntity) {
        w.byte(OtherTag);
        w.var(m_others.size());
        // Its pictures are kept with the entities' ones.
        w.var(item.Pictures.size());
        for (const UndoPicture &p : item.Pictures)
            w.var(picture(p));
        if (item.Pictures.empty()) {
            m_others.push_back(std::make_shared<const UndoItem>(item));
        } else {
            auto kept = std::make_shared<UndoItem>(item);
            kept->Pictures.clear();
            m_others.push_back(std::move(kept));
        }
        head.size = quint32(m_bytes.size() - head.offset);
        return;
    }
    // A flag is set only when a value differs from the default that read gives back (hatch scale
    // 1, insert scales 1, zero otherwise), so the defaults here and in read must stay the same.
    const int code = KindCode(item.TypeName);
    const auto kind = vd::EntityKind(code);
    quint32 flags = 0;
    // A name that the lookup accepts but that differs from the kind's own name is stored as it is,
    // so the exact name comes back.
    if (code == 0 || item.TypeName != vd::typeNameOf(kind))
        flags |= OwnTypeName;
    if (!IsBits(item.PenWidth, 0))
        flags |= HasPenWidth;
    if (!IsBits(item.HatchScale, OneBits))
        flags |= HasHatchScale;
    if (!IsBits(item.HatchAngle, 0))
        flags |= HasHatchAngle;
    if (!item.XProps.isEmpty())
        flags |= HasXProps;
    if (!IsBits(item.Rotation, 0))
        flags |= HasRotation;
    if (!IsBits(item.Scale, OneBits) || !IsBits(item.YScale, OneBits))
        flags |= HasScales;
    if (item.HighLight != 0)
        flags |= HasHighLight;
    if (item.PenStyle != 0 || item.LineWeight != 0 || item.FillMode != 0)
        flags |= HasStyles;
    if (!item.ToolTip.isEmpty() || !item.HatchBlock.isEmpty())
        flags |= HasTipOrHatch;
    if (code == 0)
        flags |= HasPoints;

    // The fields common to every kind, in the order that read takes them.
    w.byte(EntityTag);
    w.byte(static_cast<unsigned char>(code));
    w.var(flags);
    w.var(item.CapturedHandle.Value);
    if (flags & OwnTypeName)
        w.var(text(item.TypeName));
    w.var(text(item.LayerName));
    w.var(text(item.Label));
    w.var(text(item.URL));
    w.color(item.PenColorValue);
    w.color(item.FillColorValue);
    w.color(item.FillBkColorValue);
    if (flags & HasStyles) {
        w.integer(item.PenStyle);
        w.integer(item.LineWeight);
        w.integer(item.FillMode);
    }
    if (flags & HasTipOrHatch) {
        w.var(text(item.ToolTip));
        w.var(text(item.HatchBlock));
    }
    if (flags & HasPenWidth)
        w.real(item.PenWidth);
    if (flags & HasHatchScale)
        w.real(item.HatchScale);
    if (flags & HasHatchAngle)
        w.real(item.HatchAngle);
    if (flags & HasHighLight)
        w.integer(item.HighLight);
    // Property lists are stored whole in m_xprops; the record keeps only their index.
    if (flags & HasXProps) {
        w.var(m_xprops.size());
        m_xprops.push_back(item.XProps);
    }
    // Rotation is written at its place in the kind's layout, and only when it is flagged;
    // otherwise read sets it to 0.
    const auto rotation = [&] {
        if (flags & HasRotation)
            w.real(item.Rotation);
    };
    switch (code) {
    case int(vd::EntityKind::Rect):
    case int(vd::EntityKind::Image):
        w.point(RowAt(item, 0));
        w.real(item.Width);
        w.real(item.Height);
        rotation();
        if (kind == vd::EntityKind::Image) {
            w.var(text(item.ImageFileName));
            w.integer(item.Display);
            // 0 stands for an image without a picture.
            w.var(item.Pictures.empty() ? 0 : picture(item.Pictures.front()));
        }
        break;
    case int(vd::EntityKind::Line):
        w.point(RowAt(item, 0));
        w.point(RowAt(item, 1));
        break;
    case int(vd::EntityKind::Circle):
        w.point(RowAt(item, 0));
        w.real(item.Radius);
        break;
    case int(vd::EntityKind::Arc):
        w.point(RowAt(item, 0));
        w.real(item.Radius);
        w.real(item.StartAngle);
        w.real(item.EndAngle);
        break;
    case int(vd::EntityKind::Ellipse):
        w.point(RowAt(item, 0));
        w.real(item.MajorLength);
        w.real(item.MinorLength);
        w.real(item.MajorAngle);
        w.real(item.StartAngle);
        w.real(item.EndAngle);
        break;
    case int(vd::EntityKind::Polyline): {
        // The corners, then one bit per corner for a bulge, then the bulges (walls have none).
        const size_t n = item.Points.size();
        w.var(n);
        const size_t mask = m_bytes.size();
        m_bytes.resize(mask + (n + 7) / 8, 0);
        for (size_t i = 0; i < n; ++i) {
            if (!IsBits(item.Points[i][2], 0))
                m_bytes[mask + i / 8] |= static_cast<unsigned char>(1u << (i % 8));
        }
        for (const auto &row : item.Points)
            w.point(row);
        for (const auto &row : item.Points) {
            if (!IsBits(row[2], 0))
                w.real(row[2]);
        }
        break;
    }
    case int(vd::EntityKind::Text):
        w.point(RowAt(item, 0));
        w.real(item.Height);
        rotation();
        w.var(text(item.Text));
        w.var(text(item.StyleName));
        w.integer(item.HorJustify);
        w.integer(item.VerJustify);
        w.integer(item.TextFlag);
        break;
    case int(vd::EntityKind::Dimension):
        w.point(RowAt(item, 0));
        w.point(RowAt(item, 1));
        w.point(RowAt(item, 2));
        w.real(item.Width);
        rotation();
        w.integer(item.DimType);
        w.var(text(item.Text));
        w.var(text(item.StyleName));
        break;
    case int(vd::EntityKind::Insert):
        w.point(RowAt(item, 0));
        rotation();
        if (flags & HasScales) {
            w.real(item.Scale);
            w.real(item.YScale);
        }
        w.var(text(item.BlockName));
        break;
    default:
        // A kind without a fixed layout keeps all of its rows, the third column included.
        w.var(item.Points.size());
        for (const auto &row : item.Points) {
            w.point(row);
            w.real(row[2]);
        }
        break;
    }
    head.size = quint32(m_bytes.size() - head.offset);
}

long UndoItemPack::kind(size_t i) const
{
    // Only the tag is read, plus the m_others index for an item that is not an entity.
    const unsigned char *at = m_bytes.data() + m_heads[i].offset;
    if (*at == EntityTag)
        return UndoKindEntity;
    Reader r(at + 1);
    return m_others[r.var()]->Kind;
}

void UndoItemPack::read(size_t i, long stepId, UndoItem &item) const
{
    const Head &head = m_heads[i];
    Reader r(m_bytes.data() + head.offset);
    // The stored item is copied whole. Its pictures are attached again in the order written, and
    // the step id and handle come from the caller and the head, not from the stored copy.
    if (r.byte() != EntityTag) {
        item = *m_others[r.var()];
        for (quint64 n = r.var(); n > 0; --n)
            item.Pictures.push_back(m_pictures[r.var() - 1]);
        item.StepId = stepId;
        item.Handle = UndoHandle(head.handle);
        return;
    }
    // Text reference 0 reads as an empty text.
    const auto textAt = [this](quint64 ref) { return ref == 0 ? QString() : m_texts.text(quint32(ref)); };
    const int code = r.byte();
    const auto kind = vd::EntityKind(code);
    const quint32 flags = quint32(r.var());
    item.Pictures.clear();
    item.Kind = UndoKindEntity;
    item.StepId = stepId;
    item.Handle = UndoHandle(head.handle);
    item.CapturedHandle = UndoHandle(r.var());
    item.TypeName = (flags & OwnTypeName) ? textAt(r.var()) : vd::typeNameOf(kind);
    item.LayerName = textAt(r.var());
    item.Label = textAt(r.var());
    item.URL = textAt(r.var());
    item.PenColorValue = r.color();
    item.FillColorValue = r.color();
    item.FillBkColorValue = r.color();
    // The palette indices are not stored; they are worked out again from the colours.
    item.PenColor = item.PenColorValue.colorIndex();
    item.FillColor = item.FillColorValue.colorIndex();
    item.FillBkColor = item.FillBkColorValue.colorIndex();
    item.PenStyle = item.LineWeight = item.FillMode = 0;
    if (flags & HasStyles) {
        item.PenStyle = long(r.integer());
        item.LineWeight = long(r.integer());
        item.FillMode = long(r.integer());
    }
    item.ToolTip.clear();
    item.HatchBlock.clear();
    if (flags & HasTipOrHatch) {
        item.ToolTip = textAt(r.var());
        item.HatchBlock = textAt(r.var());
    }
    item.PenWidth = (flags & HasPenWidth) ? r.real() : 0.0;
    item.HatchScale = (flags & HasHatchScale) ? r.real() : 1.0;
    item.HatchAngle = (flags & HasHatchAngle) ? r.real() : 0.0;
    item.HighLight = (flags & HasHighLight) ? long(r.integer()) : 0;
    // An item that is read into again loses the property list of the previous snapshot.
    if (flags & HasXProps)
        item.XProps = m_xprops[r.var()];
    else if (!item.XProps.isEmpty())
        item.XProps = vd::XPropList();
    const auto rotation = [&] { item.Rotation = (flags & HasRotation) ? r.real() : 0.0; };
    item.Points.clear();
    switch (code) {
    case int(vd::EntityKind::Rect):
    case int(vd::EntityKind::Image):
        item.Points.push_back(r.point());
        item.Width = r.real();
        item.Height = r.real();
        rotation();
        if (kind == vd::EntityKind::Image) {
            item.ImageFileName = textAt(r.var());
            item.Display = long(r.integer());
            if (const quint64 p = r.var())
                item.Pictures.push_back(m_pictures[p - 1]);
        }
        break;
    case int(vd::EntityKind::Line):
        item.Points.push_back(r.point());
        item.Points.push_back(r.point());
        break;
    case int(vd::EntityKind::Circle):
        item.Points.push_back(r.point());
        item.Radius = r.real();
        break;
    case int(vd::EntityKind::Arc):
        item.Points.push_back(r.point());
        item.Radius = r.real();
        item.StartAngle = r.real();
        item.EndAngle = r.real();
        break;
    case int(vd::EntityKind::Ellipse):
        item.Points.push_back(r.point());
        item.MajorLength = r.real();
        item.MinorLength = r.real();
        item.MajorAngle = r.real();
        item.StartAngle = r.real();
        item.EndAngle = r.real();
        break;
    case int(vd::EntityKind::Polyline): {
        const size_t n = size_t(r.var());
        // The mask is read in place, and the bulges follow in corner order, one for each bit set.
        const unsigned char *mask = r.skip((n + 7) / 8);
        item.Points.resize(n);
        for (auto &row : item.Points)
            row = r.point();
        for (size_t k = 0; k < n; ++k) {
            if (mask[k / 8] & (1u << (k % 8)))
                item.Points[k][2] = r.real();
        }
        break;
    }
    case int(vd::EntityKind::Text):
        item.Points.push_back(r.point());
        item.Height = r.real();
        rotation();
        item.Text = textAt(r.var());
        item.StyleName = textAt(r.var());
        item.HorJustify = long(r.integer());
        item.VerJustify = long(r.integer());
        item.TextFlag = long(r.integer());
        break;
    case int(vd::EntityKind::Dimension):
        item.Points.push_back(r.point());
        item.Points.push_back(r.point());
        item.Points.push_back(r.point());
        item.Width = r.real();
        rotation();
        item.DimType = long(r.integer());
        item.Text = textAt(r.var());
        item.StyleName = textAt(r.var());
        break;
    case int(vd::EntityKind::Insert):
        item.Points.push_back(r.point());
        rotation();
        // Scales that were not written read back as 1, matching the HasScales test in pack.
        item.Scale = item.YScale = 1.0;
        if (flags & HasScales) {
            item.Scale = r.real();
            item.YScale = r.real();
        }
        item.BlockName = textAt(r.var());
        break;
    default: {
        const size_t n = size_t(r.var());
        item.Points.resize(n);
        for (auto &row : item.Points) {
            row = r.point();
            row[2] = r.real();
        }
        break;
    }
    }
    // The point count is not stored; it is the number of rows rebuilt.
    item.PointCount = long(item.Points.size());
}

void UndoItemPack::finish()
{
    m_heads.shrink_to_fit();
    // Copied into less room only when that saves much: fresh memory costs a nudge time too.
    if (m_bytes.capacity() - m_bytes.size() > m_bytes.size() / 8)
        m_bytes.shrink_to_fit();
    m_texts.finish();
    m_xprops.shrink_to_fit();
    m_pictures.shrink_to_fit();
    m_memory = 0;
}

size_t UndoItemPack::memoryBytes() const
{
    // 0 means no size has been computed yet. append, replace and finish clear it.
    if (m_memory != 0)
        return m_memory;
    // Text and picture data are left out here; keptTextBytes and keptPictureBytes count them once
    // across all packs. Only the QString and UndoPicture slots are counted.
    size_t n = sizeof(UndoItemPack) + m_heads.capacity() * sizeof(Head) + m_bytes.capacity()
               + m_texts.texts().capacity() * sizeof(QString) + m_xprops.capacity() * sizeof(vd::XPropList)
               + m_others.capacity() * sizeof(m_others[0]) + m_texts.indexBytes();
    for (const vd::XPropList &l : m_xprops)
        n += XPropsBytes(l);
    n += m_pictures.capacity() * sizeof(UndoPicture);
    for (const UndoPicture &p : m_pictures)
        n += TextBytes(p.Name) + TextBytes(p.FileName);
    for (const auto &o : m_others)
        n += sizeof(UndoItem) + TextBytes(o->Text) + TextBytes(o->StyleName) + TextBytes(o->Property.toText());
    m_memory = n;
    return n;
}

bool UndoItemPack::sameAs(const UndoItemPack &o) const
{
    // Packs holding items that are not entities are never alike. The table sizes and the pictures
    // are compared first, as the cheapest checks.
    if (m_heads.size() != o.m_heads.size() || m_texts.count() != o.m_texts.count() || m_xprops.size() != o.m_xprops.size()
        || m_pictures != o.m_pictures || !m_others.empty() || !o.m_others.empty())
        return false;
    // The items first: a step that moved its objects differs at the first one.
    for (size_t i = 0; i < m_heads.size(); ++i) {
        const Head &a = m_heads[i], &b = o.m_heads[i];
        if (a.handle != b.handle)
            return false;
        if (a.size != b.size || std::memcmp(m_bytes.data() + a.offset, o.m_bytes.data() + b.offset, a.size) != 0)
            return false;
    }
    // Items alike byte for byte name texts and properties by their place in the tables.
    if (m_texts.texts() != o.m_texts.texts())
        return false;
    for (size_t i = 0; i < m_xprops.size(); ++i) {
        if (!(m_xprops[i] == o.m_xprops[i]))
            return false;
    }
    return true;
}
