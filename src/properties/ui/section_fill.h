#pragma once
#include <QString>

#include <optional>

class PropertiesSection;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;

// The fill sections of the properties pane: Filled (picPropertiesGeneral 7), Fill Type
// (20), Fill Angle (picPropertiesFillAngle) and Fill Scale (6); with palette rows 1 and 2
// they form the fill group.

// Mode -2 sets the options from a fill mode (below 0 none, 0 Transparent, above 0 Filled)
// and shows or hides the fill group with it.
long SetupPropertiesFilled(long mode, long fillMode, bool visible, std::optional<int> Left = {},
                           std::optional<int> Top = {});
long SetupPropertiesFillType(long mode, bool visible, std::optional<int> Left = {}, std::optional<int> Top = {});
// Whole degrees; below 0 blanks the read-out.
long SetupPropertiesFillAngle(long mode, long angle, bool visible, std::optional<int> Left = {},
                              std::optional<int> Top = {});
// Slider position 1..100; below 1 blanks the read-out.
long SetupPropertiesFillScale(long mode, long percent, bool visible, std::optional<int> Left = {},
                              std::optional<int> Top = {});

// -1 shows, 0 hides palette row 1, Fill Type, palette row 2, Fill Angle and Fill Scale.
void ShowFillSections(long show);
// Shows palette row 2, Fill Angle and Fill Scale for a hatch pattern, hides them otherwise.
void ShowHatchSections(const QString &name);
// 1 "Solid", 2.. a pattern's display name, -1 the tool's pattern, -2 the selection's.
void ShowFillTypeName(long index);
void SetFillTypeNameLabel(const QString &name);
// -999 blanks the read-out.
void SetHatchAngleLabel(double angle);
// Moves the slider without applying the position.
void SetHatchScaleSlider(long percent);

// The handlers (also run by tests).
void ctoptFilled_Click(int n);
void ctcmdPropertiesFillType_Click();
void ctcmdPropertiesSetHatchAngle_Click();
void ctcmdPropertiesSetHatchAngleToZero_Click();
// One press of a step button of the angle toolbar (1..6, 8 the direction); `repeat` keeps
// turning while the left button is held.
void cttbFillAngle_Press(int button, bool repeat);
void ctslideHatchScale_Change();
void ctcmdPropertiesSetHatchScale_Click();

void RegisterFillSections();

// The typed angle and percentage kept in "Library.dat" ("Drawing Tool Options").
double FillAngleSetting();
double FillScaleSetting();
void SetFillAngleSetting(double degrees);  // below 0 or above 359.99 becomes 0
void SetFillScaleSetting(double percent);  // outside 1..100 becomes 25

struct FillSectionControls
{
    PropertiesSection *Filled = nullptr;
    QRadioButton *ctoptFilled[2] = {};
    PropertiesSection *FillType = nullptr;
    QLabel *lblPropertiesFillTypeName = nullptr;
    QPushButton *ctcmdPropertiesFillType = nullptr;
    PropertiesSection *FillAngle = nullptr;
    QLabel *ctlblHatchAngle = nullptr;
    QToolButton *cttbFillAngle[9] = {}; // 1..6 steps, 8 direction
    QLineEdit *ctnFillAngle = nullptr;
    QPushButton *ctcmdPropertiesSetHatchAngle = nullptr;
    QPushButton *ctcmdPropertiesSetHatchAngleToZero = nullptr;
    PropertiesSection *FillScale = nullptr;
    QLabel *ctlblHatchScale = nullptr;
    QSlider *ctslideHatchScale = nullptr;
    QLineEdit *ctnFillScale = nullptr;
    QPushButton *ctcmdPropertiesSetHatchScale = nullptr;
};
FillSectionControls FillSections();
// Whether the angle buttons turn forward (+1) or back (-1).
int FillAngleDirection();
