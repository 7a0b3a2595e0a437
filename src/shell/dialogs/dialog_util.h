#pragma once
#include <QFont>
#include <QRect>
#include <QString>

#include "shell/core/window_place.h"

#include <functional>

class QDialog;
class QWidget;

// Small helpers shared by the shell's own dialogs.

// Dialog layouts are given in twips; 15 twips make one pixel at 96 dpi.
constexpr int DialogTwipsPerPixel = 15;
constexpr int TwipsToPixels(long twips) { return static_cast<int>(twips / DialogTwipsPerPixel); }

// A fixed dialog's frame as the layouts count it: outer size = client size + this.
constexpr int DialogFrameWidth = 7;
constexpr int DialogFrameHeight = 31;

// The dialogs' font: "Microsoft Sans Serif" where installed, else the metric-compatible
// sans serif, else the desktop's own.
QFont DialogFont(double pointSize, bool bold = false, bool italic = false);

// Message texts join lines with CR LF; widgets want plain LF.
QString ToDisplayText(const QString &text);

// Fixed dialog without minimise and maximise boxes; the window frame adds the close box.
void MakeFixedDialog(QWidget *dialog, int clientWidth, int clientHeight);

// What a window may take of the screen that holds it (or the primary screen): its available
// area, no larger than the screen the program lays its windows out for (MaxScreenSize, the
// switches "ScreenWidth" and "ScreenHeight").
QRect ScreenRoom(const QWidget *window);

// Centres a top-level window in the room of the screen that holds it (ScreenRoom);
// framed windows are centred with their frame as the layouts count it.
void CentreOnScreen(QWidget *window, bool framed = true);

// Puts a top-level window wholly on the screen that holds its middle (else the primary
// screen), as a placement kept in the settings may put it off: cut to the screen's available
// area (not below its least size) and moved in, room kept for its title bar when `framed`.
void KeepOnScreen(QWidget *window, bool framed = true);

// Every window that keeps its place shows it so: at the place read (ReadWindowPlace), not
// below the window's least size, brought wholly onto the screen (KeepOnScreen), maximized
// when kept so. Call before the window is shown.
void PlaceWindow(QWidget &window, const WindowPlace &place);
// The screen, in pixels, a kept place is read against (its default size and centre).
QSize PlacementScreenSize();
// The place kept in `section` (ReadWindowPlace) on that screen, its default size the
// fractions of it given.
WindowPlace ReadWindowPlaceOnScreen(const QString &section, double widthFraction, double heightFraction,
                                    bool maximizedByDefault = false);
// Where the window is shown, to be written back (WriteWindowPlace): its place on the screen,
// or while maximized the place it goes back to, never the place read before it was shown.
WindowPlace ShownPlace(const QWidget &window);

// Runs `save` each time the dialog closes, whichever way: a button's accept or reject,
// Escape, the title bar's close box, close() or the window's own Exit. Escape and the
// buttons reach done() without a close event, so a save kept in closeEvent is lost on them;
// every way ends in done(), which reports finished(). The dialog is hidden by then.
void SaveWhenClosed(QDialog *dialog, std::function<void()> save);
