#pragma once
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class PropertiesSection;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

using OptInt = std::optional<int>;

// The Scale Reference, Arc Bulge, size label rows and Command Button sections of the
// properties pane. Positions inside the rows (button left and widths) are given in twips,
// as the builders pass them, and drawn at 15 twips a pixel.

// ---- setters (section protocol)
long SetupPropertiesScaleReference(long mode, long value, bool visible = true, OptInt Left = {}, OptInt Top = {});
long SetupPropertiesArcBulge(long mode, double bulge, bool visible = true, OptInt Left = {}, OptInt Top = {});
// Below 0 blanks the readout; else "<percent> Percent".
void SetArcBulgeLabel(double bulge);
// A row: caption, value text (shortened to the stack's width, full text kept), an optional
// change button carrying the command id and optional quick-value buttons. Left and Top of
// -99999 leave the row where it is.
long SetupPropertiesLabel(int row, long mode, const QString &caption = QString(), const QString &valueText = QString(),
                          const QString &buttonCaption = QString(), long commandId = 0, long buttonLeft = 0,
                          long buttonWidth = 0, bool visible = true, OptInt Left = {}, OptInt Top = {},
                          long quickCount = 0, long quickWidth = 0, const QString &quickTagPrefix = QString(),
                          const QString &quickCaptions = QString(), const QString &quickValues = QString());
long SetupPropertiesCommandButton(long mode, const QString &caption, long commandId, bool visible = true,
                                  OptInt Left = {}, OptInt Top = {});

// ---- handlers
void ScaleReferenceClick(int index);
void SetArcBulgeClick();
void LabelButtonClick(int row);
// A quick-value button's tag "<command id>,<value>" on row `row`.
void LabelQuickButtonClick(int row, const QString &tag);

// The size editor the row buttons call (CustomeSizeProcedure); tests replace it.
extern std::function<void(long command, long subCommand, std::optional<double> value)> LabelSizeEditor;

// ---- controls (nullptr without a pane)
struct ScaleReferenceControls
{
    PropertiesSection *Section = nullptr;
    QRadioButton *Options[2] = {};
};
struct ArcBulgeControls
{
    PropertiesSection *Section = nullptr;
    QLabel *Readout = nullptr;  // lblBulge
    QLineEdit *Edit = nullptr;  // txtBulge
    QPushButton *Set = nullptr; // ctcmdPropertiesSetArcBulge
};
struct LabelRowControls
{
    PropertiesSection *Section = nullptr;
    QLabel *Caption = nullptr;
    QLabel *Value = nullptr;
    QPushButton *Button = nullptr;
    std::vector<QPushButton *> Quick; // created elements 1..n
};
struct CommandButtonControls
{
    PropertiesSection *Section = nullptr;
    QPushButton *Button = nullptr;
};
ScaleReferenceControls *PropertiesScaleReferenceSection();
ArcBulgeControls *PropertiesArcBulgeSection();
LabelRowControls *PropertiesLabelRow(int row);
CommandButtonControls *PropertiesCommandButtonSection();

void RegisterSizeSections();
