/*
 * Holds the basic helpers of the drawing model: texts for the program's own file-error codes, and
 * colour conversions among a palette index, RGB, BYLAYER/BYBLOCK, text and one integer storage
 * code. It also maps entity kinds to and from type names and measures text with a fixed fallback.
 * A process-wide slot holds the text measurer. setTextMetrics swaps it and increments an atomic
 * generation counter, so cached text boxes can tell they are stale by comparing
 * textMetricsGeneration(). ModifiedGuard restores a document's modified flag when its scope ends.
 */
#include "platform/vd/vd_core.h"

#include "platform/vd/vd_document.h"

#include <QRegularExpression>

#include <atomic>

namespace vd {

QString FileError::ownCodeText(int code)
{
    // Only codes 27..29 have a text here; any other code gives an empty string.
    switch (code) {
    case Checksum:
        return QStringLiteral("The file is damaged (a checksum does not match).");
    case BadContent:
        return QStringLiteral("The file is damaged (its content is not valid).");
    case NewerVersion:
        return QStringLiteral("The file was written by a newer version of the program.");
    default:
        return {};
    }
}

Color Color::index(int i)
{
    if (i == 256)
        return byLayer();
    // Out-of-range values fall back to 7; index(300) and index(-1) both give index 7.
    if (i < 0 || i > 255)
        i = 7;
    return {Kind::Index, quint32(i)};
}

Color Color::fromText(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    if (ok)
        *ok = true;
    if (t.compare(QLatin1String("BYLAYER"), Qt::CaseInsensitive) == 0)
        return byLayer();
    if (t.compare(QLatin1String("BYBLOCK"), Qt::CaseInsensitive) == 0)
        return byBlock();
    // Spaces may appear inside the parentheses, and only digits are accepted, so negatives fail.
    // "rgb( 10 , 20 , 30 )" gives value 10 | 20<<8 | 30<<16 = 0x1E140A.
    static const QRegularExpression re(QStringLiteral("^RGB\\s*\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*\\)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(t);
    if (m.hasMatch()) {
        const int r = m.captured(1).toInt(), g = m.captured(2).toInt(), b = m.captured(3).toInt();
        // A component over 255 fails: "RGB(256,0,0)" ends at the fallback below.
        if (r <= 255 && g <= 255 && b <= 255)
            return rgb(r, g, b);
    } else {
        bool num = false;
        const int i = t.toInt(&num);
        // A plain integer from 0 to 256 is accepted, and 256 becomes BYLAYER through index().
        if (num && i >= 0 && i <= 256)
            return index(i);
    }
    // Unparseable text gives BYLAYER with ok set to false.
    if (ok)
        *ok = false;
    return byLayer();
}

QString Color::toText() const
{
    switch (kind) {
    case Kind::ByLayer:
        return QStringLiteral("BYLAYER");
    case Kind::ByBlock:
        return QStringLiteral("BYBLOCK");
    case Kind::Rgb:
        // Red is the low byte, so value 0x1E140A prints as "RGB(10,20,30)".
        return QStringLiteral("RGB(%1,%2,%3)").arg(value & 255).arg((value >> 8) & 255).arg((value >> 16) & 255);
    case Kind::Index:
        break;
    }
    return QString::number(value);
}

qint64 Color::toCode() const
{
    switch (kind) {
    case Kind::ByLayer:
        return 256;
    case Kind::ByBlock:
        return 257;
    case Kind::Rgb:
        // Bit 24 marks RGB, so these codes never collide with 0..257: rgb(10,20,30) stores as
        // 0x11E140A.
        return 0x1000000LL | (value & 0xFFFFFFu);
    case Kind::Index:
        break;
    }
    return value;
}

bool Color::fromCode(qint64 code, Color *out)
{
    // Negative codes and codes from 258 to 0xFFFFFF are rejected, and *out is left untouched when
    // false is returned.
    if (code >= 0 && code <= 255)
        *out = {Kind::Index, quint32(code)};
    else if (code == 256)
        *out = byLayer();
    else if (code == 257)
        *out = byBlock();
    else if (code >= 0x1000000LL && code <= 0x1FFFFFFLL)
        *out = fromRgbValue(quint32(code & 0xFFFFFF));
    else
        return false;
    return true;
}

QString typeNameOf(EntityKind kind)
{
    switch (kind) {
    case EntityKind::Polyline: return QStringLiteral("VDPOLYLINE");
    case EntityKind::Line: return QStringLiteral("VDLINE");
    case EntityKind::Arc: return QStringLiteral("VDARC");
    case EntityKind::Circle: return QStringLiteral("VDCIRCLE");
    case EntityKind::Text: return QStringLiteral("VDTEXT");
    case EntityKind::Ellipse: return QStringLiteral("VDELLIPSE");
    case EntityKind::Image: return QStringLiteral("VDIMAGE");
    case EntityKind::Rect: return QStringLiteral("VDRECT");
    case EntityKind::Dimension: return QStringLiteral("VDDIMENSION");
    case EntityKind::Insert: return QStringLiteral("VDINSERT");
    }
    // Reached only for a value outside the enum's listed kinds.
    return {};
}

bool kindFromTypeName(const QString &typeName, EntityKind *out)
{
    // VDBOX reads as Rect, but typeNameOf writes Rect as VDRECT, so VDBOX does not round-trip.
    static const struct { const char *name; EntityKind kind; } table[] = {
        {"VDPOLYLINE", EntityKind::Polyline}, {"VDLINE", EntityKind::Line}, {"VDARC", EntityKind::Arc},
        {"VDCIRCLE", EntityKind::Circle}, {"VDTEXT", EntityKind::Text}, {"VDELLIPSE", EntityKind::Ellipse},
        {"VDIMAGE", EntityKind::Image}, {"VDRECT", EntityKind::Rect}, {"VDBOX", EntityKind::Rect},
        {"VDDIMENSION", EntityKind::Dimension}, {"VDINSERT", EntityKind::Insert},
    };
    const QString t = typeName.trimmed();
    for (const auto &row : table) {
        if (t.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0) {
            // out may be null when the caller only tests whether the name is known.
            if (out)
                *out = row.kind;
            return true;
        }
    }
    return false;
}

// Arial-like proportions: ascent 0.905 em, descent 0.212 em, average advance 0.55 em.
TextExtent FixedTextMetrics::measure(const QString &fontName, int flags, const QString &text) const
{
    Q_UNUSED(fontName)
    const double advance = (flags & 2) ? 0.6 : 0.55;
    return {advance * text.size(), 0.905, 0.212};
}

namespace {
std::shared_ptr<TextMetrics> &metricsSlot()
{
    // A function-local static is created on first use, independent of the order in which globals
    // are initialised.
    static std::shared_ptr<TextMetrics> slot = std::make_shared<FixedTextMetrics>();
    return slot;
}
std::atomic<quint64> g_metricsGen{0};
} // namespace

const TextMetrics &textMetrics() { return *metricsSlot(); }

void setTextMetrics(std::shared_ptr<TextMetrics> metrics)
{
    // A null argument restores the fixed measurer, so textMetrics() always has an object to
    // dereference.
    metricsSlot() = metrics ? std::move(metrics) : std::make_shared<FixedTextMetrics>();
    // The generation increases on every call, even when the same measurer is set again.
    ++g_metricsGen;
}

quint64 textMetricsGeneration() { return g_metricsGen.load(); }

// The flag is captured at construction and written back by the destructor, so changes made within
// the scope do not alter it.
ModifiedGuard::ModifiedGuard(Document &doc) : m_doc(doc), m_was(doc.modified()) {}
ModifiedGuard::~ModifiedGuard() { m_doc.setModified(m_was); }

} // namespace vd
