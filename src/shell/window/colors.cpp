/*
 * Converts the program's colour values, whose system values have bit 31 set, to and from QColor.
 * System values are looked up in the application's palette through GetSysColor. LoadColors refills
 * ColorTable, holding some entries as RGB values resolved at that moment and others as system
 * values that are resolved only when they are used.
 */
#include "shell/window/colors.h"

#include "shell/dialogs/message_box.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

std::array<long, ColorTableSize> ColorTable{};

QColor ToQColor(long colour)
{
    const long rgb = TranslateColor(colour);
    // Red sits in the low byte: RGBValue(100, 130, 255) = 16745060 comes back as QColor(100, 130,
    // 255).
    return QColor(int(rgb & 255), int((rgb >> 8) & 255), int((rgb >> 16) & 255));
}

long FromQColor(const QColor &color) { return RGBValue(color.red(), color.green(), color.blue()); }

long GetSysColor(int index)
{
    const QPalette pal = QApplication::palette();
    QColor c;
    // Any index not listed here, including those between the listed ones, gets the palette's
    // Window colour.
    switch (index) {
    case 5: c = pal.color(QPalette::Base); break;                          // window
    case 7: c = pal.color(QPalette::WindowText); break;                    // menu text
    case 8: c = pal.color(QPalette::Text); break;                          // window text
    case 13: c = pal.color(QPalette::Highlight); break;
    case 14: c = pal.color(QPalette::HighlightedText); break;
    case 15: c = pal.color(QPalette::Button); break;                       // button face
    case 16: c = pal.color(QPalette::Dark); break;                         // button shadow
    case 17: c = pal.color(QPalette::Disabled, QPalette::Text); break;     // grey text
    case 18: c = pal.color(QPalette::ButtonText); break;
    case 20: c = pal.color(QPalette::Light); break;                        // button highlight
    case 21: c = pal.color(QPalette::Shadow); break;
    case 22: c = pal.color(QPalette::Midlight); break;
    case 23: c = pal.color(QPalette::ToolTipText); break;
    case 24: c = pal.color(QPalette::ToolTipBase); break;
    default: c = pal.color(QPalette::Window); break;
    }
    return FromQColor(c);
}

long TranslateColor(long colour)
{
    if (colour < 0)
        return GetSysColor(int(colour & 0x7FFFFFFF));
    return colour;
}

void SetButtonTextColour(QWidget *button, const QColor &colour)
{
    QPalette pal = button->palette();
    pal.setColor(QPalette::Active, QPalette::ButtonText, colour);
    pal.setColor(QPalette::Inactive, QPalette::ButtonText, colour);
    // Disabled text takes the application palette's greyed colour, not whatever the button's own
    // palette holds.
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText));
    button->setPalette(pal);
}

void LoadColors()
{
    // Entries not set below stay 0, which as an RGB value is black.
    ColorTable.fill(0);
    const long buttonFace = TranslateColor(SystemColor(SysColor::ButtonFace));
    for (int i : {0, 1, 4, 5, 15, 25})
        ColorTable[size_t(i)] = buttonFace;
    // Unlike entries 0, 1, 4, 5, 14, 15 and 25, this keeps the system value, so a later
    // TranslateColor follows the palette as it is at that time.
    ColorTable[2] = SystemColor(SysColor::ButtonFace);
    ColorTable[3] = SystemColor(SysColor::ButtonText);
    ColorTable[7] = SystemColor(SysColor::GrayText);
    ColorTable[9] = RGBValue(100, 100, 100);
    ColorTable[10] = RGBValue(100, 130, 255);
    for (int i : {11, 16, 21, 31, 32})
        ColorTable[size_t(i)] = RGBValue(255, 255, 255);
    ColorTable[12] = RGBValue(0, 0, 200);
    ColorTable[13] = RGBValue(255, 210, 210);
    ColorTable[14] = TranslateColor(SystemColor(SysColor::ButtonFace));
    for (int i : {19, 23, 35})
        ColorTable[size_t(i)] = SystemColor(SysColor::Highlight);
    for (int i : {20, 24, 36})
        ColorTable[size_t(i)] = SystemColor(SysColor::HighlightText);
    ColorTable[26] = RGBValue(255, 255, 200);
    ColorTable[33] = RGBValue(250, 250, 250);
    ColorTable[40] = SystemColor(SysColor::ButtonFace);
    ColorTable[41] = SystemColor(SysColor::ButtonText);
    UseOwnMessageBox = true;
}

// At 72 points per inch, 36 points is half an inch.
double PointsToInches(double points) { return points / 72.0; }
