#include "platform/view/text_engine.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

namespace vd {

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
}

const TextEngine::FontEntry &TextEngine::font(const QString &fontName, int flags)
{
    const int style = flags & (2 | 4);
    const QString key = fontName.trimmed().toLower() + QLatin1Char('|') + QString::number(style);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end())
        return *it;
    FontEntry fe;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QFont f(resolveFontFamily(fontName));
        f.setPixelSize(int(kRefPixelSize));
        f.setBold(style & 2);
        f.setItalic(style & 4);
        f.setHintingPreference(QFont::PreferNoHinting);
        f.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::NoSubpixelAntialias));
        fe.raw = QRawFont::fromFont(f);
        const QFontMetricsF fm(f);
        fe.underlinePos = fm.underlinePos() / kRefPixelSize;
        fe.strikeOutPos = fm.strikeOutPos() / kRefPixelSize;
        fe.lineWidth = fm.lineWidth() / kRefPixelSize;
    }
    if (fe.raw.isValid()) {
        fe.ascent = fe.raw.ascent() / kRefPixelSize;
        fe.descent = fe.raw.descent() / kRefPixelSize;
    } else {
        // No font system (a core application): the model's own proportions.
        fe.ascent = 0.905;
        fe.descent = 0.212;
        fe.underlinePos = 0.1;
        fe.strikeOutPos = 0.26;
        fe.lineWidth = 0.07;
    }
    return *m_fonts.insert(key, fe);
}

QRawFont TextEngine::rawFont(const QString &fontName, int flags) { return font(fontName, flags).raw; }

std::shared_ptr<const TextLayout> TextEngine::layout(const QString &fontName, int flags, const QString &text)
{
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
        lay->advance = ((flags & 2) ? 0.6 : 0.55) * shown.size();
    }
    m_layouts.insert(key, lay);
    return lay;
}

TextExtent TextEngine::measure(const QString &fontName, int flags, const QString &text)
{
    const auto lay = layout(fontName, flags, text);
    return {lay->advance, lay->ascent, lay->descent};
}

TextExtent QtTextMetrics::measure(const QString &fontName, int flags, const QString &text) const
{
    return TextEngine::instance().measure(fontName, flags, text);
}

} // namespace vd
