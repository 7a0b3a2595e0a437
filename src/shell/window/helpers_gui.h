#pragma once
#include <QString>

class QComboBox;
class QFontMetrics;
class QWidget;

// Window-side helpers: font lists of the font pickers, cursor and focus queries, and
// text fitted to a pixel width.

// One font family offered by the font enumeration: a font of type 4 (scalable, the
// TrueType kind) is added to the combo box, others are skipped. Always 1, so the
// enumeration runs to its end.
int EnumFontFamProc(const QString &faceName, int fontType, QComboBox *combo);
// Adds the scalable font families that write Latin text, in the system's order.
void LoadFontNames(QComboBox *combo);
// Adds the sizes "2" to "12", then "14" to "72" in steps of 2 (41 items).
void LoadFontSizes(QComboBox *combo);

// The drawing draws its cursor again where the pointer is; widgets keep their cursor shapes
// themselves. Nothing asks the window system where the pointer is.
void RefreshMouseCursor();

// Upper-cased class name (at most 255 characters) of the focused widget / of a widget;
// "" when there is none.
QString GetFocusClassName();
QString GetWindowClassName(const QWidget *window);
// Object name of the child of mainWindow that is `control`; "(not found)" when none is.
QString GetControlNameFromHwnd(const QWidget *mainWindow, const QWidget *control);

// Shortens a path in place to fit width pixels, keeping its file name and putting "..."
// in place of folders; returns the result.
QString CompactPathWithEllipsis(QString &text, int width, const QFontMetrics &metrics);
// The text followed by as many blanks as fit into width minus the text's width (whole
// blank widths, rounded down); the second form measures in the application font.
QString PadToPixelWidth(const QString &text, int width, const QFontMetrics &metrics);
QString PadToPixelWidth(const QString &text, int width);

// Makes the typed-entry check show its messages in the program's message box
// (information icon, OK button). Called once at start-up.
void InstallValidateEntryMessageBox();
