#pragma once
#include "shell/dialogs/input_dialog.h"

#include <QString>
#include <QVariant>

#include <functional>

class NumericEdit;

// Asks for a whole or decimal number. Call Setup, exec(), then read PRV_Canceled and,
// when it is false, PRV_ReturnValue.
class frmNumberInput : public InputDialogBase
{
    Q_OBJECT
public:
    explicit frmNumberInput(QWidget *parent = nullptr);

    // Sizes in twips (form_width 0 = 4800). number_format: 1 whole numbers, 2 decimals;
    // any other shows no number edit and OK stays disabled. max_len: digits before the
    // decimal point; text_width 0 = window width - 600. An ini_value that is a string (or
    // none) is shown as text, any other as the value.
    void Setup(const QString &form_caption, long form_width, long form_height, const QString &label_caption,
               const QVariant &ini_value, long number_format, bool mustenter_number, long max_len,
               long decimal_places, long text_width, bool cancel_visible, long label_textalign);

    double PRV_ReturnValue = 0; // the number, set when OK is chosen

    // Asked when OK is chosen, when set: false refuses the number (the caller has told the
    // user why) and the box shows the value in force again.
    std::function<bool(double value)> AcceptValue;

    NumericEdit *ctNEdit1() const { return m_edit; }

    static constexpr long NumberFormatWhole = 1;
    static constexpr long NumberFormatDecimal = 2;

protected:
    bool ValueAccepted() override;
    void StoreValue() override;
    void showEvent(QShowEvent *event) override;

private:
    NumericEdit *m_edit;
    QString m_inForce; // the text the window opened with
};
