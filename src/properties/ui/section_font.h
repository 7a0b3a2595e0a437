#pragma once
#include <QString>

#include <optional>

#include "properties/model/selection_info.h"

class PropertiesSection;
class QCheckBox;
class QComboBox;
class QRadioButton;
class QWidget;

// The Font (picPropertiesGeneral 12) and Text Opaque (15) sections of the properties pane.

// Placing mode 1 shows the text form (with the alignments, 242 pixels high), 2 the
// dimension-text form (134 pixels, no alignments).
long SetupPropertiesFont(long mode, const TextStyleInfo &style, bool visible, std::optional<int> Left = {},
                         std::optional<int> Top = {});
// Mode -2 shows the value: below 0 no option, 0 "Opaque", above 0 "Transparent".
long SetupPropertiesTextOpaque(long mode, long value, bool visible, std::optional<int> Left = {},
                               std::optional<int> Top = {});

// The handlers (also run by tests).
void ctcomboPropertiesFontNames_Change();
void ctcomboPropertiesFontSizes_Change();
void ctchkPropertiesFontOptions_Click(int k);
void ctoptPropertiesHJustify_Click(int k);
void ctoptPropertiesVJustify_Click(int k);
void ctoptOpaque_Click(int k);

void RegisterFontSections();

struct FontSectionControls
{
    PropertiesSection *Font = nullptr;
    QComboBox *ctcomboPropertiesFontNames = nullptr;
    QComboBox *ctcomboPropertiesFontSizes = nullptr;
    QCheckBox *ctchkPropertiesFontOptions[4] = {};
    QWidget *picPropertiesHJustify = nullptr;
    QWidget *picPropertiesVJustify = nullptr;
    QRadioButton *ctoptPropertiesHJustify[3] = {};
    QRadioButton *ctoptPropertiesVJustify[3] = {};
    PropertiesSection *TextOpaque = nullptr;
    QRadioButton *ctoptOpaque[2] = {};
};
FontSectionControls FontSections();
