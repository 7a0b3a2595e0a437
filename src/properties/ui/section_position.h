#pragma once
#include <QString>

#include <functional>
#include <optional>

#include "canvas/model/tool_services.h"

class PropertiesSection;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;
class QWidget;

// The Position, Rotation and Scale sections of the properties pane: nudge arrows and the
// arrow step, the typed and stepped angle with the R-key step, and the scale slider with
// a typed percent. Handlers act on the drawing tool in progress, else the symbol on the
// cursor, else the working selection "0" (with undo steps).

using OptInt = std::optional<int>;

// What the object sections need of the windows around them; tests replace them.
struct ObjectSectionHooks
{
    // The program's message box (prompt, flags, title); returns the button code.
    std::function<long(const QString &prompt, long flags, const QString &title)> Message;
    // The measurement dialog (frmCustomSymbolSize).
    std::function<CustomSizeResult(const CustomSizeRequest &request)> AskCustomSize;
    std::function<void()> RedrawMainDrawing;
    std::function<void()> RestoreDrawingFocus;
    std::function<void()> RefreshMouseCursor;
    ObjectSectionHooks();
};
extern ObjectSectionHooks ObjectSectionServices;
void ResetObjectSectionServices();

// ---- state of the sections
// Undo bracket of the scale slider: 0 idle, 1 a drag opened its "Scale" step, -1 one change.
extern long ScaleSliderUndoState;
// Direction of the rotate toolbar's step buttons is PropertiesAngleDirection (+1 / -1).

// ---- setters (section protocol)
long SetupPropertiesPosition(long mode, long stepMode, long distanceReference, bool visible = true, OptInt Left = {},
                             OptInt Top = {});
long SetupPropertiesRotation(long mode, double angle, bool visible = true, OptInt Left = {}, OptInt Top = {},
                             long rowChoice = 1);
long SetupPropertiesScale(long mode, double scale, long sliderMaximum, bool visible = true, OptInt Left = {},
                          OptInt Top = {});
void ShowScaleInProperties(double factor, bool showCaption, bool setSlider);
// Readouts of the Scale section (factor 1.0 = 100 %).
void ShowScaleSliderValue(double scale);
void ShowScaleCaption(double scale);
void SetPropertiesAngleControlImages(bool reverse);

// ---- handlers (the controls call these; tests too)
void PositionToolbarPress(long button);
void OffsetPositionClick(int index);
void SetCustomDistanceClick();
void RotateToolbarPress(long button);
void PropertiesSetRotationClick();
void PropertiesResetAngleToZeroClick();
void RKeyRotateClick(int index);
// A scale in percent: the slider's whole ones, or one typed with its decimals.
void PropertiesScaleSliderChange(double value);
void PropertiesScaleSliderRelease();
void PropertiesScaleSliderStart();
void PropertiesSetScaleClick();

// ---- the sections' controls (nullptr without a pane)
struct PositionControls
{
    PropertiesSection *Section = nullptr;
    QToolButton *Buttons[8] = {};      // cttbPosition 1..4, 6, 7
    QRadioButton *Offset[2] = {};      // ctoptOffsetPosition
    QLabel *CustomDistance = nullptr;  // ctlblCustomDistance
    QPushButton *SetDistance = nullptr;
};
struct RotationControls
{
    PropertiesSection *Section = nullptr;
    QLabel *Caption = nullptr;         // lblRotateCaption(0)
    QLabel *Readout = nullptr;         // ctlblRotate
    QWidget *Toolbar = nullptr;        // cttbRotate
    QToolButton *Buttons[9] = {};      // 1..6 steps, 8 direction
    QPushButton *ResetToZero = nullptr;
    QPushButton *SetRotation = nullptr;
    QLineEdit *Edit = nullptr;         // ctneditRotate
    QLabel *Degree = nullptr;          // lblRotateCaption(1)
    QWidget *RKeyRow = nullptr;        // picPropertiesRKeyRotate
    QString RKeyGuard;                 // picPropertiesRKeyRotate.Tag
    QRadioButton *RKey[6] = {};
};
struct ScaleControls
{
    PropertiesSection *Section = nullptr;
    QLabel *Readout = nullptr;         // ctlblScale
    QSlider *Slider = nullptr;         // ctslidePropertiesScale
    QString SliderGuard;               // its Tag
    QLineEdit *Edit = nullptr;         // ctneditPropertiesScale
    QPushButton *SetScale = nullptr;
};
PositionControls *PropertiesPositionSection();
RotationControls *PropertiesRotationSection();
ScaleControls *PropertiesScaleSection();

// Registers the Position, Rotation and Scale sections for the hide-all list.
void RegisterPositionSections();

// Registers the Position, Rotation, Scale, Scale Reference, Arc Bulge, value rows, Command
// Button, Dimension Text Input, Page Info and Scale Ratio sections and puts them behind the
// read-outs of the drawing tools and the scale-ratio calculator.
void InstallObjectSections();
