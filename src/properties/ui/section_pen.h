#pragma once
#include <QString>

#include <functional>
#include <optional>

class PropertiesSection;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QWidget;
namespace vd {
class DrawingView;
}

// The pen sections of the properties pane: Line Style (picPropertiesGeneral 3), Line Width
// (4), Pen Size (26) and the four colour palette rows. Each setter follows the section
// protocol (mode 0 hides, -1 shows, any other mode places and returns the bottom).

long SetupPropertiesLineStyle(long mode, const QString &caption, bool visible, std::optional<int> Left = {},
                              std::optional<int> Top = {});
long SetupPropertiesLineWidth(long mode, double penWidth, bool visible, std::optional<int> Left = {},
                              std::optional<int> Top = {});
// Mode -2 sets the slider from the project's SymbolsPointSize and returns 0.
long SetupPropertiesPenSize(long mode, bool visible, std::optional<int> Left = {}, std::optional<int> Top = {});
// Row 0..3; target 0 the tool, 1 the selection, 2 the defaults of new objects, 3 and 4 the
// page and floor-plan rulers.
long SetupPropertiesColorPalette(int row, long mode, const QString &caption, long colour, bool visible,
                                 std::optional<int> Left = {}, std::optional<int> Top = {}, long target = 0);

// The sample line: -1 the tool's pen, -2 the selection's, 0 or more a pen style row with the
// given colour, pen width and fill mode.
void ShowPenStylePreview(long mode, long colour = 0, double penWidth = 0, long fill = 0);
// A pen width in inches as points in the point-size box (without applying it).
void SetLineSizeCombo(double penWidth);
// Paints a palette row's swatch (index 254 for 0 or less).
void PaintPaletteSwatch(int row, long colour);

// Redraws the active tool's preview at its last cursor point with the new style.
void RedrawToolRubberBand();

// The handlers (also run by tests).
void ctcmdPropertiesPenStyle_Click();
void ctcomboLineSize_Change(bool chosen = false);
void ctslideSymbolsPointSize_Change();
void ctcmdPropertiesColors_Click(int row);

// The style picker (frmDrawingToolOptions) shown modally: kind 0 fill styles, 1 colours,
// 2 pen styles, with the current row or colour; returns the choice (0 or less: none).
// Tests replace it.
struct StyleSectionHooks
{
    std::function<long(long kind, long current)> PickStyle;
    StyleSectionHooks();
};
extern StyleSectionHooks StyleSectionServices;
void ResetStyleSectionServices();

// Registers the sections for the hide-all list.
void RegisterPenSections();

// The controls, for tests and the layouts; nullptr before the section was made.
struct PenSectionControls
{
    PropertiesSection *LineStyle = nullptr;
    QLabel *LineStyleCaption[2] = {};
    vd::DrawingView *vdLineStyleSample = nullptr;
    QPushButton *ctcmdPropertiesPenStyle = nullptr;
    PropertiesSection *LineWidth = nullptr;
    QComboBox *ctcomboLineSize = nullptr;
    PropertiesSection *PenSize = nullptr;
    QSlider *ctslideSymbolsPointSize = nullptr;
    PropertiesSection *Palette[4] = {};
    QLabel *lblPropertiesColorCaption[4] = {};
    QWidget *picPropertiesColors[4] = {};
    QPushButton *ctcmdPropertiesColors[4] = {};
};
// Makes the sections in the pane's stack when missing; empty without a pane.
PenSectionControls PenSections();
// The target a palette row was placed with (its button's tag).
long PaletteTarget(int row);
// The colour the swatch of a row shows (palette index).
long PaletteSwatchColour(int row);
