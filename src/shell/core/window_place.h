#pragma once
#include <QRect>
#include <QSize>
#include <QString>

// A window's place kept in its own settings section: "Form Width", "Form Height", "Form Left"
// and "Form Top" in twips, "Form Maximized" 1 or 0. Each window that keeps its place reads it
// here, is shown there through PlaceWindow (shell/dialogs/dialog_util.h), which brings it onto
// the screen, and writes back where it was shown (ShownPlace).
struct WindowPlace
{
    QRect Pixels;
    bool Maximized = false;
};

// The place kept in `section`, each number through the settings' reader: a size missing or
// no number is `defaultSize`, a corner missing or no number centres the window on a screen of
// `screen` (both in pixels); a number past a 32-bit twips value is taken at the nearest end. A
// place off the screen is taken as it is: PlaceWindow moves it on.
WindowPlace ReadWindowPlace(const QString &section, QSize screen, QSize defaultSize, bool maximizedByDefault = false);
void WriteWindowPlace(const QString &section, const WindowPlace &place);
