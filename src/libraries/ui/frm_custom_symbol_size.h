#pragma once
#include <optional>
#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vd {
class Block;
class Document;
class DrawingView;
} // namespace vd

// The measurement input dialog: one or two lengths typed in any measurement format the
// companion routines understand ("2 Feet 3 Inches", "2' 3\"", "450 mm"), returned in inches.
// Callers pick a setup type that sets the caption, instructions, fields and limits:
//
//   frmCustomSymbolSize dlg;
//   dlg.Setup(3, 1, 1, 1, 0, width, 0, 0, 6, 1200, 0, 0, "", "", 0, " Custom Size");
//   dlg.exec();
//   if (!dlg.PRV_Canceled) use(dlg.PRV_ReturnValue0);
class frmCustomSymbolSize : public QDialog
{
    Q_OBJECT
public:
    // A value or limit that is not given.
    static constexpr double NoValue = -999999;

    explicit frmCustomSymbolSize(QWidget *parent = nullptr);
    ~frmCustomSymbolSize() override;

    // setupType 0 is taken from the categories (GetSetupTypeFromCategories). scaleReference
    // non-zero: the values are floor-plan lengths, shown divided by the project's scale
    // factor (types that show scaled values) and returned multiplied by it. An initial value
    // of NoValue leaves its box empty; for type 21 initialValue2 is the option to select
    // (0 "Page Scale", 1 "Floor Plan Scale"). initialValue3 is not read. symbolIndex is the
    // entry's position in the sub-library pop-up, for the sample picture of type 1.
    void Setup(long setupType, long mainCategory, long subCategory, long itemType, long scaleReference,
               double initialValue1, double initialValue2, double initialValue3, double minimum1,
               double maximum1, double minimum2, double maximum2, const QString &value1Label,
               const QString &value2Label, long symbolIndex, const QString &caption);

    bool PRV_Canceled = false;         // Cancel, Esc or the close box
    double PRV_ReturnValue0 = NoValue; // value 1 in inches
    double PRV_ReturnValue1 = NoValue; // value 2 in inches; type 21: the option (0 or 1)
    QString PRV_ReturnText;            // types 18 and 19: the text of value 1, trimmed
    long PRV_ReturnOptionBoxIndex = 0; // the option last clicked

    long SetupType() const { return m_setupType; }
    // The limits in force (NoValue: none), index 0 for value 1, 1 for value 2.
    double Minimum(int index) const;
    double Maximum(int index) const;

    // The controls, for callers' checks and tests.
    QLabel *lblInstructions() const { return m_instructions; }
    QWidget *Picture1() const { return m_panel; }
    QLabel *Label1(int index) const; // 0, 1 names; 3 to 6 the limit lines of type 1
    QLineEdit *Text1(int index) const;
    QWidget *picSampleDiagram() const { return m_sample; }
    vd::DrawingView *VDPro1() const { return m_sampleView; }
    QLabel *lblSample() const { return m_sampleHeading; }
    QRadioButton *ctoptScaleReference(int index) const;
    QPushButton *Command1(int index) const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    void reject() override; // Esc

private:
    void OkClicked();
    void CancelClicked();
    void OptionClicked(int index);
    // What a size box does with a typed length (SetValueBoxRule).
    std::optional<QString> TakeTypedSize(int index);
    bool ShowSample(long symbolIndex);
    void LayoutSingleValue(int panelWidth);
    void LayoutTwoValues(bool withSample);
    void LayoutButtons(int panelBottom);
    void Unload(int result);

    long m_setupType = 0;
    long m_scaleReference = 0;
    double m_min[3] = {NoValue, NoValue, NoValue};
    double m_max[3] = {NoValue, NoValue, NoValue};

    QLabel *m_instructions;
    QWidget *m_panel;
    QLabel *m_labels[7] = {};
    QLineEdit *m_text[2] = {};
    QWidget *m_sample;
    QLabel *m_sampleHeading;
    vd::DrawingView *m_sampleView;
    QRadioButton *m_options[2] = {};
    QPushButton *m_buttons[2] = {};
    bool m_unloading = false;
};

// Setup type for a symbol's categories: every category uses type 1.
long GetSetupTypeFromCategories(long mainCategory, long subCategory, long itemType);

// Removes from the block every entity whose layer (upper-cased) is not one of the
// comma-separated names; nothing happens for an empty list.
void RemoveItemsInBlockByLayer(vd::Block &block, const QString &layerList);

// The sub-library pop-up's icon drawing: the drawing's own two blocks, then one icon block
// per symbol in pop-up order. The library strip sets it; while it is unset (or gives
// nullptr) the dialog shows no sample picture.
extern std::function<const vd::Document *()> SubLibraryIconDrawing;

// Points the drawing tools' measurement hook (ToolServices.AskCustomSize) at this dialog.
void InstallCustomSizeDialog();
