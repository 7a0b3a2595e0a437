#pragma once
#include <QColor>

class QWidget;

#include <array>

// The program's colour table and the colour helpers of the main window. A colour value is
// an RGB colour (red + 256 x green + 65536 x blue) or a system colour: the system
// colour's index with bit 31 set, which makes the value negative.

constexpr int ColorTableSize = 50;
extern std::array<long, ColorTableSize> ColorTable;

// System colour values (index with bit 31 set).
constexpr long SystemColor(int index) { return long(int(0x80000000u | unsigned(index))); }
namespace SysColor {
constexpr int Highlight = 13, HighlightText = 14, ButtonFace = 15, GrayText = 17, ButtonText = 18;
}

constexpr long RGBValue(int r, int g, int b) { return long(r & 255) + 256L * (g & 255) + 65536L * (b & 255); }
QColor ToQColor(long colour);
long FromQColor(const QColor &color);

// The desktop's colour of a system colour index (the Windows numbering: 13 highlight,
// 15 button face, 18 button text, ...), as an RGB value.
long GetSysColor(int index);
// A system colour value becomes its RGB value; any other value is returned unchanged.
long TranslateColor(long colour);

// Gives a button its own text colour while it is usable; disabled it keeps the greyed
// text of the desktop, so that it looks disabled.
void SetButtonTextColour(QWidget *button, const QColor &colour);

// Fills ColorTable and switches messages to the program's own message box.
void LoadColors();

double PointsToInches(double points);
