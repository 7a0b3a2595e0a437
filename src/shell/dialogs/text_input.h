#pragma once
#include "shell/dialogs/input_dialog.h"

#include <QString>
#include <QVariant>

class QLineEdit;

// Asks for one line of text. Call Setup, exec(), then read PRV_Canceled and, when it is
// false, PRV_ReturnValue.
class frmTextInput : public InputDialogBase
{
    Q_OBJECT
public:
    explicit frmTextInput(QWidget *parent = nullptr);

    // Widths in twips (form_width 0 = 4800; text_width 0 = window width - 600).
    // text_format and decimal_places are accepted and have no effect. Enter accepts only
    // when text_lines is 1. label_textalign: 0 left, 1 right, 2 centred.
    void Setup(const QString &form_caption, long form_width, const QString &label_caption,
               const QVariant &ini_value, long text_format, long text_lines, bool mustenter_text,
               const QString &invalid_chars, long max_len, long decimal_places, long text_width,
               bool cancel_visible, long label_textalign);

    QString PRV_ReturnValue; // the text as typed, set when OK is chosen

    QLineEdit *Text1() const { return m_text; }

protected:
    void StoreValue() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void TextEdited(const QString &text);

    QLineEdit *m_text;
    long m_textLines = 1;
    QString m_invalidChars;
};
