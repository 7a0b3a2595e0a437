#include "shell/core/window_place.h"

#include "shell/core/app_paths.h"
#include "shell/core/settings.h"

#include <algorithm>

WindowPlace ReadWindowPlace(const QString &section, QSize screen, QSize defaultSize, bool maximizedByDefault)
{
    // Any 32-bit number of twips is taken: in pixels it is a place the screen's edge can
    // take in without overflow. One past it is taken at the nearest end, which PlaceWindow
    // brings onto the screen as it brings any place.
    constexpr long Most = 2147483647L;
    const auto read = [&](const char *key, long defaultPixels, long lo) {
        return int(ReadSettingWhole(section, QString::fromLatin1(key), defaultPixels * TwipsPerPixel, lo, Most,
                                    PastEnd::Lowest, PastEnd::Highest)
                   / TwipsPerPixel);
    };
    WindowPlace p;
    p.Maximized = ReadSettingWhole(section, QStringLiteral("Form Maximized"), maximizedByDefault ? 1 : 0, 0, 1) != 0;
    const int width = std::max(read("Form Width", defaultSize.width(), 1), 1);
    const int height = std::max(read("Form Height", defaultSize.height(), 1), 1);
    const int left = read("Form Left", (screen.width() - width) / 2, -Most);
    const int top = read("Form Top", (screen.height() - height) / 2, -Most);
    p.Pixels = QRect(left, top, width, height);
    return p;
}

void WriteWindowPlace(const QString &section, const WindowPlace &place)
{
    SettingsWriteBatch batch;
    const auto twips = [](int pixels) { return SettingText(long(pixels) * TwipsPerPixel); };
    WriteIniSetting(section, QStringLiteral("Form Width"), twips(place.Pixels.width()));
    WriteIniSetting(section, QStringLiteral("Form Height"), twips(place.Pixels.height()));
    WriteIniSetting(section, QStringLiteral("Form Left"), twips(place.Pixels.left()));
    WriteIniSetting(section, QStringLiteral("Form Top"), twips(place.Pixels.top()));
    WriteIniSetting(section, QStringLiteral("Form Maximized"), SettingText(long(place.Maximized ? 1 : 0)));
}
