/*
 * Builds and holds the 256 palette entries as 0x00BBGGRR values. reset fills the fixed colours,
 * the grey ramp and the hue grid, and each grid entry is computed by fromHsl. The getters and
 * setters guard the 0..255 index range. Entry 0, the background, can also be read and written as
 * "(r,g,b)" text, and resolve turns a Color into an RGB value through this table.
 */
#include "platform/vd/vd_palette.h"

#include "platform/vd/vd_core.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vd {

namespace {

quint32 fromHsl(double hueDeg, double sat, double light)
{
    const double c = (1 - std::fabs(2 * light - 1)) * sat;
    const double hp = std::fmod(hueDeg, 360.0) / 60.0;
    const double x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (hp < 1) { r = c; g = x; }
    else if (hp < 2) { r = x; g = c; }
    else if (hp < 3) { g = c; b = x; }
    else if (hp < 4) { g = x; b = c; }
    else if (hp < 5) { r = x; b = c; }
    else { r = c; b = x; }
    const double m = light - c / 2;
    auto to8 = [m](double v) { return std::clamp(int(std::lround((v + m) * 255)), 0, 255); };
    return Palette::makeRgb(to8(r), to8(g), to8(b));
}

} // namespace

void Palette::reset()
{
    m_rgb.fill(0);
    m_rgb[0] = makeRgb(255, 255, 255);
    m_rgb[1] = makeRgb(255, 0, 0);
    m_rgb[2] = makeRgb(255, 255, 0);
    m_rgb[3] = makeRgb(0, 255, 0);
    m_rgb[4] = makeRgb(0, 255, 255);
    m_rgb[5] = makeRgb(0, 0, 255);
    m_rgb[6] = makeRgb(255, 0, 255);
    m_rgb[7] = makeRgb(0, 0, 0);
    m_rgb[8] = makeRgb(128, 128, 128);
    m_rgb[9] = makeRgb(192, 192, 192);
    // Picker grid: tone 0 is the pure hue (the middle row), even tones lighten toward the
    // top row, odd tones darken toward the bottom row.
    for (int k = 0; k < 24; ++k) {
        for (int t = 0; t < 10; ++t) {
            const int m = t / 2;
            // Lightness per tone: t 0, 2, 4, 6, 8 give 0.5, 0.6, 0.7, 0.8, 0.9, and t 1, 3, 5, 7,
            // 9 give 0.42, 0.34, 0.26, 0.18, 0.10. Column k 23 with tone 9 lands on entry 249, the
            // last before the greys.
            const double light = (t % 2 == 0) ? 0.5 + 0.1 * m : 0.5 - 0.08 * (m + 1);
            m_rgb[size_t(10 + 10 * k + t)] = fromHsl(15.0 * k, 1.0, light);
        }
    }
    m_rgb[250] = makeRgb(51, 51, 51);
    m_rgb[251] = makeRgb(102, 102, 102);
    m_rgb[252] = makeRgb(153, 153, 153);
    m_rgb[253] = makeRgb(204, 204, 204);
    m_rgb[254] = makeRgb(230, 230, 230);
    m_rgb[255] = makeRgb(255, 255, 255);
}

quint32 Palette::rgb(int index) const
{
    if (index < 0 || index > 255)
        return 0;
    return m_rgb[size_t(index)];
}

void Palette::setRgb(int index, quint32 colorref)
{
    if (index >= 0 && index <= 255)
        m_rgb[size_t(index)] = colorref & 0xFFFFFFu;
}

void Palette::setRgb(int index, int r, int g, int b) { setRgb(index, makeRgb(r, g, b)); }

QString Palette::backgroundText() const
{
    const quint32 c = m_rgb[0];
    return QStringLiteral("(%1,%2,%3)").arg(c & 255).arg((c >> 8) & 255).arg((c >> 16) & 255);
}

bool Palette::setBackgroundText(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*\\(?\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*\\)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    // The pattern accepts digits only, so no value is negative; each value is checked against 255
    // before entry 0 changes.
    const int r = m.captured(1).toInt(), g = m.captured(2).toInt(), b = m.captured(3).toInt();
    if (r > 255 || g > 255 || b > 255)
        return false;
    m_rgb[0] = makeRgb(r, g, b);
    return true;
}

quint32 Palette::resolve(const Color &c, quint32 fallback) const
{
    switch (c.kind) {
    case Color::Kind::Index:
        // Index colours go through rgb, so an index outside 0..255 resolves to 0; RGB colours are
        // masked to 24 bits.
        return rgb(int(c.value));
    case Color::Kind::Rgb:
        return c.value & 0xFFFFFFu;
    default:
        return fallback;
    }
}

} // namespace vd
