#pragma once
#include "shell/dialogs/bounded_text_edit.h"

#include <QDialog>
#include <QString>

#include <array>

class NumericEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The smart block editor's text entry: one or more lines of text, left, centre or right
// justification, OK and an optional Cancel. Call Setup, exec(), then read the PRV_ results.
class frmBuildingBlockTextInput : public QDialog
{
    Q_OBJECT
public:
    explicit frmBuildingBlockTextInput(QWidget *parent = nullptr);

    // Widths in twips (form_width 0 = 4800; text_width 0 = window width - 600). text_format
    // is kept and has no effect. mustenter_text not 0: OK needs a text that is not blank.
    // label_textalign: 0 left, 1 right, 2 centred. text_align: 0 left, 2 right, 6 centre.
    void Setup(const QString &form_caption, long form_width, const QString &label_caption, const QString &ini_value,
               long text_format, long text_lines, long mustenter_text, const QString &invalid_chars, long max_len,
               long text_width, bool cancel_visible, long label_textalign, long text_align);
    // After Setup: the entry is a one-line value box for a number from low to high with at
    // most decimalPlaces decimals, as every number box of the program is (the whole value on
    // a double-click). It takes every key; the caller refuses a text that is no such number.
    void TakeNumbers(double low, double high, int decimalPlaces);

    long PRV_Canceled = 0;       // -1 Cancel or the close box
    QString PRV_ReturnValue;     // the text (lines joined by CR LF), set by OK
    long PRV_ReturnJustify = 0;  // 0 left, 2 right, 6 centre; unchanged when none is chosen

    QLabel *Label1() const { return m_label; }
    QPlainTextEdit *Text1() const { return m_text; }
    // The value box of TakeNumbers, shown in place of Text1.
    QLineEdit *NumberBox() const;
    QWidget *picJustify() const { return m_justify; }
    // 0 "Left Justify", 1 "Right Justify", 2 "Center".
    QRadioButton *ctoptJustify(int index) const { return m_options[size_t(index)]; }
    QPushButton *Command1(int index) const { return index == 0 ? m_ok : m_cancel; }

    static constexpr int ButtonWidth = 98;
    static constexpr int ButtonHeight = 27;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

public Q_SLOTS:
    void reject() override; // Escape: Cancel while it is shown

private:
    void TextChanged();
    QString EnteredText() const;
    QWidget *Entry() const;
    void JustifyClicked(int index);
    void ApplyAlignment(Qt::Alignment align);
    void OkClicked();
    void CancelClicked();
    void LayoutButtons();

    QLabel *m_label;
    BoundedTextEdit *m_text;
    NumericEdit *m_number;
    bool m_numbers = false;
    QWidget *m_justify;
    std::array<QRadioButton *, 3> m_options{};
    QPushButton *m_ok;
    QPushButton *m_cancel;

    long m_textFormat = 0;
    long m_textLines = 1;
    long m_mustEnter = 0;
    QString m_invalidChars;
    long m_maxLen = 0;
    bool m_cancelVisible = false;
    bool m_filtering = false;
    bool m_done = false;
};
