#pragma once
#include <QRect>
#include <QString>

class QWidget;

// Window placement kept in a settings section ("Form Width", "Form Height", "Form Left",
// "Form Top" in twips, "Form Maximized" 1 or 0): read with defaults (fractions of the
// screen, centred) and clamped to at least 200 pixels, at most the screen, and at least
// 1800 twips of the window left on the screen.
struct FormPlacement
{
    QRect Twips;
    bool Maximized = false;
};
FormPlacement ReadFormPlacement(const QString &section, double widthFraction, double heightFraction);
void SaveFormPlacement(const QString &section, const FormPlacement &placement);
// Applies a placement to a window (pixels from twips).
void ApplyFormPlacement(QWidget &window, const FormPlacement &placement);
// The window's geometry in twips, for a window that is not maximized.
QRect WindowTwips(const QWidget &window);
// The screen size in pixels the placement is measured against.
QSize PlacementScreenSize();
