#pragma once
#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QPushButton;
class QRadioButton;

// "Circuit ID Text Options": the style of the circuit ID text box that placing a symbol
// may add beside it. Setup, modal show, the PRV_ results, release.
class frmCircuitIDProperties : public QDialog
{
    Q_OBJECT
public:
    explicit frmCircuitIDProperties(QWidget *parent = nullptr);

    void Setup(const QString &fontName, long fontSize, long bold, long italic, long underline, long strikeout,
               long textColor, long borderColor, long backgroundColor, long backgroundType);

    QString PRV_FontName;
    long PRV_FontSize = 8;
    long PRV_FontBold = 0, PRV_FontItalic = 0, PRV_FontUnderline = 0, PRV_FontStrikeThru = 0;
    long PRV_TextColor = 1, PRV_BorderColor = 1, PRV_BackgroundColor = 255;
    long PRV_BackgroundType = 1;
    bool PRV_Canceled = false;

    QComboBox *ctcomboFontNames() const { return m_fontNames; }
    QComboBox *ctcomboFontSizes() const { return m_fontSizes; }
    QCheckBox *ctchkFontOptions(int i) const { return m_options[i]; }
    QRadioButton *ctoptOpaque(int i) const { return m_background[i]; }
    QPushButton *ctcmdTextColor(int i) const { return m_change[i]; }
    QFrame *picTextColor(int i) const { return m_swatch[i]; }

    // The palette picker a "Change..." button opens (tests replace it); returns the chosen
    // palette index, 0 or below for none.
    std::function<long(long current)> PickColor;

private:
    void ShowColor(int i);
    long &ColorSlot(int i);

    QComboBox *m_fontNames = nullptr;
    QComboBox *m_fontSizes = nullptr;
    QCheckBox *m_options[4] = {};
    QRadioButton *m_background[2] = {};
    QPushButton *m_change[3] = {};
    QFrame *m_swatch[3] = {};
};

// Command 224 opens the dialog through CommandServices.EditCircuitIdTextStyle.
void InstallCircuitIdTextDialog();
