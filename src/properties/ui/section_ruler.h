#pragma once
#include <QString>

#include <array>
#include <functional>
#include <optional>

#include "properties/ui/properties_pane.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Three sections of the properties pane: the options of the selected ruler
// (picPropertiesGeneral 24), the display flags of a floor-plan sub-category or circuit
// (Layer Control, picPropertiesGeneral 14) and the wall tool's dimension label choice
// (Include Wall Dimension, picPropertiesGeneral 23). The ruler handlers write the ruler's
// settings string, rebuild and show it and redraw; they record no undo steps.

class RulerOptionsSection : public PropertiesSection
{
    Q_OBJECT
public:
    explicit RulerOptionsSection(QWidget *stack);
    QCheckBox *ctchkRulerDisplayGrid = nullptr;
    QCheckBox *ctchkRulerShowTicMarks = nullptr;
    QCheckBox *ctchkRulerSolidBackground = nullptr;
    QCheckBox *ctchkRulerAutoSize = nullptr;
    QCheckBox *ctchkRulerLocked = nullptr;
    // 0 "Column:", 1 "Row:", 2 "Page Alignment:", 3 "Tic Increment:".
    std::array<QLabel *, 4> lblPropertiesRuler{};
    QComboBox *ctcomboPropertiesPageRulerTicIncrement = nullptr;
    QLineEdit *txtPropertiesFloorPlanRulerTicIncrement = nullptr;
    QPushButton *ctcmdPropertiesFloorPlanTicIncrementSet = nullptr;
    // 0 the row, 1 the column of the page to align with.
    std::array<QComboBox *, 2> ctcomboPropertiesRulerPage{};
    // 0 "Align With Page Edge", 1 "Align With Margin Edge".
    std::array<QPushButton *, 2> ctcmdPropertiesRulerAlign{};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class LayerControlSection : public PropertiesSection
{
    Q_OBJECT
public:
    explicit LayerControlSection(QWidget *stack);
    // 0 "Visible", 1 "Locked", 2 "Show Wires".
    std::array<QCheckBox *, 3> ctchkLayerControl{};
};

class IncludeWallDimensionSection : public PropertiesSection
{
    Q_OBJECT
public:
    explicit IncludeWallDimensionSection(QWidget *stack);
    std::array<QRadioButton *, 3> ctoptDimension{};
};

// The sections in the pane's stack, made on first use; nullptr without a pane.
RulerOptionsSection *PropertiesRulerOptions();
LayerControlSection *PropertiesLayerControl();
IncludeWallDimensionSection *PropertiesIncludeWallDimension();

// Mode 0 hides; 1 sets the section up for the page ruler, 2 for the floor-plan ruler and
// places it (returns the bottom); other modes do nothing (0). A flag below 0 hides its
// check box. ticIncrementText: the page ruler's increment in inches as a number text, the
// floor-plan ruler's increment text. Afterwards the main toolbar's ruler button shows
// pressed exactly while the section is visible.
long SetupPropertiesRulerOptions(long mode, long displayGrid, long solidBackground, long ticMarks, long locked,
                                 long autoSize, const QString &ticIncrementText, bool visible,
                                 std::optional<int> left = std::nullopt, std::optional<int> top = std::nullopt);
// Mode 0 hides; 1 sets the three check boxes (a flag below 0 hides its box) and places the
// section; other modes do nothing (0).
long SetupPropertiesLayerControl(long mode, long visibleFlag, long lockedFlag, long showWiresFlag, bool visible,
                                 std::optional<int> left = std::nullopt, std::optional<int> top = std::nullopt);
// Mode 0 hides, -1 shows; -2 selects option dimensionMode without running its click
// handling; other modes place the section.
long SetupPropertiesIncludeWallDimension(long mode, long dimensionMode, bool visible,
                                         std::optional<int> left = std::nullopt, std::optional<int> top = std::nullopt);

// The page ruler's tic increments for the project's measurement scale.
QStringList PageRulerTicIncrements(bool metric);
// The entry of the list whose inches equal the increment (inches as number text), 0 when
// none does.
int PageRulerTicIncrementIndex(const QStringList &entries, const QString &inchesText);

// Event handlers.
void RulerOptionCheckChanged(QCheckBox *box);
void ctcomboPropertiesPageRulerTicIncrement_Change();
void ctcmdPropertiesFloorPlanTicIncrementSet_Click();
void ctcomboPropertiesRulerPage_Change(int index);
void ctcmdPropertiesRulerAlign_Click(int index);
void ctchkLayerControl_Click(int index);
void ctoptDimension_Click(int index);

// What the sections need of neighbours; each entry has a working default or a logged
// default that logs that it is not installed.
struct RulerSectionHooks
{
    // 0 page ruler, 1 floor-plan ruler selected; -1 for none.
    std::function<long()> SelectedRulerIndex;
    std::function<void()> ResetSymbolCursorState;
    std::function<void()> RestoreDrawingFocus;
    std::function<void()> RedrawMainDrawing;
    std::function<long(const QString &prompt, long flags, const QString &title)> ShowMessage;
    // Main toolbar button 33 (the ruler properties button) shown pressed.
    std::function<void(bool pressed)> SetRulerButtonPressed;
    // The Rotation and Position sections enabled (mode -2) or not.
    std::function<void(bool enabled)> EnableRotationAndPosition;
    // The "Change..." buttons of size rows 0 and 1: enabled (mode -2) or not (mode -3).
    std::function<void(bool enabled)> EnableSizeChangeButtons;
    // The layer-control check box changed by the user (the project tree's handling).
    std::function<void(int index, long value)> LayerControlChanged;
    // The wall tool's dimension choice (the dimension sections' handler) and the dimension
    // highlight it goes with.
    std::function<void(int index)> WallDimensionOptionClicked;
    std::function<void(bool show)> SetDimensionToolHighlight;
    RulerSectionHooks();
};
extern RulerSectionHooks RulerSectionServices;
void ResetRulerSectionServices();

// Registers the three sections for the hide-all list.
void InstallRulerSections();
