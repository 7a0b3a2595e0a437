/*
 * Maps a style's font name to a family, builds one font entry per (name, bold/italic) and one
 * glyph layout per (name, style flags, string), and measures strings, all in em units (reference
 * pixel size divided out). `font()` is the hub: `layout()`, `rawFont()` and `measure()` all go
 * through it and share its last-used shortcut. `measure()` first tries `quickAdvance`, which adds
 * up cached per-character advances, and only builds a full layout when that cannot answer. Without
 * a QGuiApplication every font entry falls back to fixed proportions and per-character advance
 * estimates.
 */
#include "platform/view/text_engine.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <cmath>
#include <limits>

namespace vd {

// Matching ignores case and surrounding spaces; an empty name gets the sans family, and any
// unknown name comes back trimmed but with its case kept.
QString resolveFontFamily(const QString &fontName)
{
    const QString f = fontName.trimmed();
    const QString key = f.toLower();
    if (key.isEmpty() || key == QLatin1String("arial") || key == QLatin1String("microsoft sans serif")
        || key == QLatin1String("ms sans serif") || key == QLatin1String("helvetica"))
        return QStringLiteral("Liberation Sans");
    if (key == QLatin1String("arial narrow"))
        return QStringLiteral("Liberation Sans Narrow");
    if (key == QLatin1String("times new roman") || key == QLatin1String("times"))
        return QStringLiteral("Liberation Serif");
    if (key == QLatin1String("courier new") || key == QLatin1String("courier"))
        return QStringLiteral("Liberation Mono");
    return f;
}

// Built once, lazily: each glyph's path is moved to its run position, and winding fill keeps
// overlapping glyph contours filled.
const QPainterPath &TextLayout::outline() const
{
    if (!m_outlineMade) {
        m_outlineMade = true;
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> pos = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < pos.size(); ++i)
            m_outline.addPath(raw.pathForGlyph(glyphs[i]).translated(pos[i]));
        m_outline.setFillRule(Qt::WindingFill);
    }
    return m_outline;
}

TextEngine &TextEngine::instance()
{
    static TextEngine engine;
    return engine;
}

void TextEngine::clear()
{
    m_fonts.clear();
    m_layouts.clear();
    m_lastFontName.clear();
    m_lastStyle = -1;
    m_lastFont = nullptr;
}

TextEngine::FontEntry &TextEngine::font(const QString &fontName, int flags)
{
    // Only the bold and italic bits pick a font, so underline or strike-out texts share an entry;
    // flags 2|8 give style 2.
    const int style = flags & (2 | 4);
    // The shortcut compares the untrimmed name, so " Arial" after "Arial" misses it but still
    // finds the same hash entry below.
    if (m_lastFont && style == m_lastStyle && fontName == m_lastFontName)
        return *m_lastFont;
    const QString key = fontName.trimmed().toLower() + QLatin1Char('|') + QString::number(style);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        auto fe = std::make_shared<FontEntry>();
        // Only a GUI application has a font system; otherwise `raw` stays invalid and the fixed
        // proportions below are used.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QFont f(resolveFontFamily(fontName));
            f.setPixelSize(int(kRefPixelSize));
            f.setBold(style & 2);
            f.setItalic(style & 4);
            f.setHintingPreference(QFont::PreferNoHinting);
            f.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::NoSubpixelAntialias));
            fe->raw = QRawFont::fromFont(f);
            const QFontMetricsF fm(f);
            fe->underlinePos = fm.underlinePos() / kRefPixelSize;
            fe->strikeOutPos = fm.strikeOutPos() / kRefPixelSize;
            fe->lineWidth = fm.lineWidth() / kRefPixelSize;
        }
        if (fe->raw.isValid()) {
            fe->ascent = fe->raw.ascent() / kRefPixelSize;
            fe->descent = fe->raw.descent() / kRefPixelSize;
        } else {
            // No font system (a core application): the model's own proportions.
            fe->ascent = 0.905;
            fe->descent = 0.212;
            fe->underlinePos = 0.1;
            fe->strikeOutPos = 0.26;
            fe->lineWidth = 0.07;
        }
        it = m_fonts.insert(key, fe);
    }
    m_lastFontName = fontName;
    m_lastStyle = style;
    // Entries live behind shared_ptr, so this pointer survives rehashing of `m_fonts`; `clear()`
    // resets it along with the map.
    m_lastFont = it->get();
    return *m_lastFont;
}

QRawFont TextEngine::rawFont(const QString &fontName, int flags) { return font(fontName, flags).raw; }

std::shared_ptr<const TextLayout> TextEngine::layout(const QString &fontName, int flags, const QString &text)
{
    // Unlike font keys, layout keys keep the underline and strike-out bits, because the layout
    // records them.
    const QString key = fontName.trimmed().toLower() + QLatin1Char('|') + QString::number(flags & (2 | 4 | 8 | 16))
        + QLatin1Char('|') + text;
    auto it = m_layouts.find(key);
    if (it != m_layouts.end())
        return *it;
    // A plain size cap: plans have tens of thousands of distinct labels at most.
    if (m_layouts.size() > 200000)
        m_layouts.clear();

    const FontEntry &fe = font(fontName, flags);
    auto lay = std::make_shared<TextLayout>();
    lay->ascent = fe.ascent;
    lay->descent = fe.descent;
    lay->underline = flags & 8;
    lay->strikeOut = flags & 16;
    lay->underlinePos = fe.underlinePos;
    lay->strikeOutPos = fe.strikeOutPos;
    lay->lineWidth = fe.lineWidth;

    // Control characters (separators, line ends) take no room and draw nothing.
    QString shown;
    shown.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            shown.append(c);

    if (fe.raw.isValid()) {
        const QList<quint32> glyphs = fe.raw.glyphIndexesForString(shown);
        const QList<QPointF> adv = fe.raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
        QList<QPointF> pos;
        pos.reserve(glyphs.size());
        // Glyphs are placed by summing design advances, with no kerning: advances 140 and 120 give
        // positions 0 and 140 and an advance of 260/256 em.
        double x = 0;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            pos.append(QPointF(x, 0));
            x += i < adv.size() ? adv[i].x() : 0;
        }
        lay->advance = x / kRefPixelSize;
        lay->run.setRawFont(fe.raw);
        lay->run.setGlyphIndexes(glyphs);
        lay->run.setPositions(pos);
    } else {
        // Without real fonts each shown character counts 0.55 em, or 0.6 em when bold: a bold
        // "abc" is 1.8 em.
        lay->advance = ((flags & 2) ? 0.6 : 0.55) * shown.size();
    }
    m_layouts.insert(key, lay);
    return lay;
}

bool TextEngine::quickAdvance(FontEntry &fe, int flags, const QString &text, double &advance)
{
    if (!fe.raw.isValid()) {
        qsizetype shown = 0;
        for (QChar c : text)
            if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
                ++shown;
        advance = ((flags & 2) ? 0.6 : 0.55) * shown;
        return true;
    }
    // A character below the surrogates is one glyph, whose advance does not depend on its
    // neighbours (design metrics, no kerning): added up in order, as a layout adds them.
    double x = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f)
            continue;
        // Surrogates and everything above them fall outside the 0xD8 pages, so such texts are left
        // to a full layout.
        if (u >= 0xD800)
            return false;
        // Pages of 256 advances are allocated on first use and start as NaN, meaning not yet
        // looked up.
        auto &page = fe.advances[u >> 8];
        if (!page) {
            page = std::make_unique<std::array<double, 256>>();
            page->fill(std::numeric_limits<double>::quiet_NaN());
        }
        double &a = (*page)[u & 0xff];
        if (std::isnan(a)) {
            const QList<quint32> glyphs = fe.raw.glyphIndexesForString(QString(c));
            const QList<QPointF> adv = glyphs.size() == 1 ? fe.raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics)
                                                          : QList<QPointF>();
            // A character that maps to no single glyph is marked with -infinity, so later texts
            // containing it fail fast without asking the font again.
            a = adv.size() == 1 ? adv[0].x() : -std::numeric_limits<double>::infinity();
        }
        if (std::isinf(a))
            return false;
        x += a;
    }
    advance = x / kRefPixelSize;
    return true;
}

TextExtent TextEngine::measure(const QString &fontName, int flags, const QString &text)
{
    // Measuring needs no glyph run: a box is often all that is asked for (the extents of a
    // large plan), and the renderer lays a text out when it draws it.
    FontEntry &fe = font(fontName, flags);
    double advance = 0;
    // The quick sum matches what `layout()` would give, because both add design advances of the
    // same shown characters in order.
    if (quickAdvance(fe, flags, text, advance))
        return {advance, fe.ascent, fe.descent};
    const auto lay = layout(fontName, flags, text);
    return {lay->advance, lay->ascent, lay->descent};
}

TextExtent QtTextMetrics::measure(const QString &fontName, int flags, const QString &text) const
{
    // Delegates to the shared engine, so measuring and rendering use one font and layout cache.
    return TextEngine::instance().measure(fontName, flags, text);
}

} // namespace vd
