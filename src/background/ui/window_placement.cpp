/*
 * Keeps a window's position and size in a settings section as twips, and converts between twips
 * and pixels with TwipsPerPixel. ReadFormPlacement reads the five values, falls back to a centred
 * box sized as fractions of the screen, and clamps the result against PlacementScreenSize.
 * ApplyFormPlacement puts that placement on a widget in pixels. WindowTwips and SaveFormPlacement
 * go the other way, from a live window back to the settings.
 */
#include "background/ui/window_placement.h"

#include "shell/core/app_paths.h"
#include "shell/core/settings.h"
#include "shell/dialogs/dialog_util.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QSize PlacementScreenSize()
{
    // A configured MaxScreenSize with both sides positive takes priority over the primary screen's
    // available area. 1280 x 1024 is used only when no screen is reported.
    if (MaxScreenSize.Width > 0 && MaxScreenSize.Height > 0)
        return QSize(int(MaxScreenSize.Width), int(MaxScreenSize.Height));
    if (const QScreen *s = QGuiApplication::primaryScreen())
        return s->availableGeometry().size();
    return QSize(1280, 1024);
}

FormPlacement ReadFormPlacement(const QString &section, double widthFraction, double heightFraction)
{
    const QSize screen = PlacementScreenSize();
    const long sw = long(screen.width()) * TwipsPerPixel, sh = long(screen.height()) * TwipsPerPixel;
    FormPlacement p;
    // A missing value, or one that is no whole number the file holds (logged), is the default.
    p.Maximized = ReadSettingWhole(section, QStringLiteral("Form Maximized"), 0) != 0;
    long width = ReadSettingWhole(section, QStringLiteral("Form Width"), long(widthFraction * double(sw)));
    // Width is capped at the screen first and then floored at 200 pixels, so the floor wins on a
    // tiny screen. Height is clamped in the opposite order, so there the screen size wins.
    width = std::max(std::min(width, sw), 200 * TwipsPerPixel);
    long height = ReadSettingWhole(section, QStringLiteral("Form Height"), long(heightFraction * double(sh)));
    height = std::min(std::max(height, 200 * TwipsPerPixel), sh);
    long left = ReadSettingWhole(section, QStringLiteral("Form Left"), (sw - width) / 2);
    // Left stays between 1800 - width and sw - 1800, which keeps at least 1800 twips of the window
    // on screen at either edge. For example, width 6000 on a 28800-twip screen allows left from
    // -4200 to 27000. Top is clamped the same way.
    left = std::max(std::min(left, sw - 1800), 1800 - width);
    long top = ReadSettingWhole(section, QStringLiteral("Form Top"), (sh - height) / 2);
    top = std::max(std::min(top, sh - 1800), 1800 - height);
    p.Twips = QRect(int(left), int(top), int(width), int(height));
    return p;
}

void SaveFormPlacement(const QString &section, const FormPlacement &p)
{
    WriteIniSetting(section, QStringLiteral("Form Width"), QString::number(p.Twips.width()));
    WriteIniSetting(section, QStringLiteral("Form Height"), QString::number(p.Twips.height()));
    WriteIniSetting(section, QStringLiteral("Form Left"), QString::number(p.Twips.left()));
    WriteIniSetting(section, QStringLiteral("Form Top"), QString::number(p.Twips.top()));
    WriteIniSetting(section, QStringLiteral("Form Maximized"), p.Maximized ? QStringLiteral("1") : QStringLiteral("0"));
}

void ApplyFormPlacement(QWidget &window, const FormPlacement &p)
{
    // Integer division truncates each twip value to whole pixels. The resize never goes below the
    // widget's minimum size, whatever was stored.
    const QRect px(p.Twips.left() / int(TwipsPerPixel), p.Twips.top() / int(TwipsPerPixel),
                   p.Twips.width() / int(TwipsPerPixel), p.Twips.height() / int(TwipsPerPixel));
    window.resize(std::max(px.width(), window.minimumWidth()), std::max(px.height(), window.minimumHeight()));
    window.move(px.topLeft());
    KeepOnScreen(&window);
}

QRect WindowTwips(const QWidget &window)
{
    // geometry() leaves out the window frame, so the saved values describe the client area.
    const QRect g = window.geometry();
    return QRect(g.left() * int(TwipsPerPixel), g.top() * int(TwipsPerPixel), g.width() * int(TwipsPerPixel),
                 g.height() * int(TwipsPerPixel));
}
