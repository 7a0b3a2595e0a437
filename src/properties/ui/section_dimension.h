#pragma once
#include <QString>

#include <optional>

class PropertiesSection;
class QPlainTextEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

using OptInt = std::optional<int>;

// The Dimension Text Input section: the text of the selected text boxes (multi-line box)
// or the own text and display choice of the selected dimensions (single-line box). An edit
// is applied only by "Apply Text Changes", inside one undo step pair; the display choice
// applies at once without one.

// Mode 1 text boxes (116 high), any other placing mode dimensions (88 high); a display
// mode of -1 leaves neither option selected.
long SetupPropertiesDimensionTextInput(long mode, bool visible = true, OptInt Left = {}, OptInt Top = {},
                                       long displayMode = -1);
// Fills box 0 (text boxes) or 1 (dimensions) without showing the apply button.
void SetDimensionTextInput(int box, const QString &text);
// Shows or hides the wall tool's dimension colour row, the Font section and the dimension
// under construction.
void SetDimensionToolHighlight(bool show);

// ---- handlers
void DimensionTextChanged(int box);
void DimensionApplyChangesClick();
void DimensionDisplayClick(int index);
// The wall tool's dimension choice (options of the Include Wall Dimension section).
void WallDimensionOptionClick(int index, bool enabled = true);

struct DimensionTextControls
{
    PropertiesSection *Section = nullptr;
    QPlainTextEdit *TextBox = nullptr;   // txtPropertiesDimensionTextInput(0)
    QLineEdit *DimensionBox = nullptr;   // txtPropertiesDimensionTextInput(1)
    QRadioButton *Display[2] = {};       // ctoptPropertiesDimensionDisplay
    QPushButton *Apply = nullptr;        // ctcmdPropertiesDimensionApplyChanges
};
DimensionTextControls *PropertiesDimensionTextSection();

void RegisterDimensionSections();
