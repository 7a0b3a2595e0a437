#pragma once
// Text for the drawing engine: the font a style names, real font metrics for the model, and
// the glyphs the renderer draws, cached per (font, flags, string).
#include "platform/vd/vd_core.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainterPath>
#include <QRawFont>
#include <QString>

#include <array>
#include <memory>

namespace vd {

// The family a style's font name is drawn with. The Windows families the drawings name
// map to their metric-compatible Liberation fonts, so text boxes measure the same.
QString resolveFontFamily(const QString &fontName);

// One string in one font, laid out at the reference pixel size: baseline at y = 0, the
// first glyph at x = 0, y growing downwards (as fonts have it).
struct TextLayout
{
    QGlyphRun run;
    double advance = 0;  // em units (1 em = the reference pixel size)
    double ascent = 0;   // em units
    double descent = 0;  // em units, positive
    bool underline = false;
    bool strikeOut = false;
    double underlinePos = 0;  // em units below the baseline
    double strikeOutPos = 0;  // em units above the baseline
    double lineWidth = 0;     // em units
    // Glyph outlines (reference pixel units), made on first use.
    const QPainterPath &outline() const;

private:
    mutable QPainterPath m_outline;
    mutable bool m_outlineMade = false;
};

class TextEngine
{
public:
    static constexpr double kRefPixelSize = 256.0;
    static TextEngine &instance();

    // Style flags: 2 bold, 4 italic, 8 underline, 16 strike-out.
    std::shared_ptr<const TextLayout> layout(const QString &fontName, int flags, const QString &text);
    TextExtent measure(const QString &fontName, int flags, const QString &text);
    QRawFont rawFont(const QString &fontName, int flags);
    void clear();

private:
    TextEngine() = default;
    struct FontEntry
    {
        QRawFont raw;
        double ascent = 0, descent = 0, underlinePos = 0, strikeOutPos = 0, lineWidth = 0;
        // Advances of single characters below the surrogates (reference pixels), filled as
        // they are met: NaN not yet known, -infinity not one glyph.
        std::array<std::unique_ptr<std::array<double, 256>>, 0xD8> advances;
    };
    FontEntry &font(const QString &fontName, int flags);
    // The advance a layout of the text would have, added up from its characters' advances;
    // false when only a layout can tell.
    bool quickAdvance(FontEntry &fe, int flags, const QString &text, double &advance);
    QHash<QString, std::shared_ptr<FontEntry>> m_fonts;
    QHash<QString, std::shared_ptr<const TextLayout>> m_layouts;
    // The font asked for last: texts of one style come one after another.
    QString m_lastFontName;
    int m_lastStyle = -1;
    FontEntry *m_lastFont = nullptr;
};

// Measures through the real fonts (needs a QGuiApplication).
class QtTextMetrics : public TextMetrics
{
public:
    TextExtent measure(const QString &fontName, int flags, const QString &text) const override;
};

} // namespace vd
