#pragma once
// The 256-entry colour palette of a drawing. Entry 0 is the background; 7 is black and
// 255 white; 10..249 form the picker grid (24 hue columns of 10 tones: index b + 10k with
// b in 10..19, hue 15 degrees x k); 250..253 are greys. Values are Windows-order RGB
// (0x00BBGGRR). Not stored in files: the program sets its entries after every open.
#include <QString>
#include <QtGlobal>

#include <array>

namespace vd {

struct Color;

class Palette
{
public:
    Palette() { reset(); }
    void reset();
    quint32 rgb(int index) const;            // 0 for an index outside 0..255
    void setRgb(int index, quint32 colorref);
    void setRgb(int index, int r, int g, int b);
    // The background (entry 0) as "(r,g,b)" text, read and written.
    QString backgroundText() const;
    bool setBackgroundText(const QString &text);
    // The RGB value a colour resolves to (BYLAYER / BYBLOCK resolve to `fallback`).
    quint32 resolve(const Color &c, quint32 fallback) const;
    static quint32 makeRgb(int r, int g, int b) { return quint32((r & 255) | ((g & 255) << 8) | ((b & 255) << 16)); }

private:
    std::array<quint32, 256> m_rgb{};
};

} // namespace vd
