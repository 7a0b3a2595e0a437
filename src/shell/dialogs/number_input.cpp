/*
 * Asks for a whole or decimal number in a fixed-size dialog built on InputDialogBase, around one
 * NumericEdit. The constructor builds the edit hidden and routes its Enter key; Setup then sizes
 * and places the window, picks the number mode and shows the edit, so Setup must run before
 * exec(). On OK or Enter, ValueAccepted checks the typed text and the optional AcceptValue
 * callback, and StoreValue copies the number into PRV_ReturnValue. m_inForce holds the text Setup
 * left in the box, so that a refused value can be put back.
 */
#include "shell/dialogs/number_input.h"

#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/numeric_edit.h"
#include "shell/dialogs/value_box.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {
constexpr long DefaultWidthTwips = 4800;
constexpr long DefaultHeightTwips = 2625;
constexpr long NoPromptShiftTwips = 315;
constexpr long EditTopTwips = 810;
constexpr int EditHeight = 20; // 300 twips
} // namespace

frmNumberInput::frmNumberInput(QWidget *parent) : InputDialogBase(TwipsToPixels(180), parent)
{
    // Hidden until Setup picks a format; with any format other than whole or decimal it stays
    // hidden, and showEvent then gives it no focus.
    m_edit = new NumericEdit(this);
    m_edit->hide();
    connect(m_edit, &QLineEdit::textChanged, this, &frmNumberInput::ApplyOkRule);
    // Return and Enter are always dropped by the edit, so they never reach the dialog's own
    // default-button handling. The dialog is accepted only when it is not already closing and
    // either OK is enabled or TakeTypedValueBox lets the text through.
    connect(m_edit, &NumericEdit::keyPressing, this, [this](QKeyEvent *event, bool *swallow) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            *swallow = true;
            // OK takes the box itself; while it is off (a blank box) only typing is refused.
            if (!Closing() && (OkButton()->isEnabled() || TakeTypedValueBox(m_edit)))
                AcceptByEnter();
        }
    });
    MakeFixedDialog(this, TwipsToPixels(DefaultWidthTwips) - DialogFrameWidth,
                    TwipsToPixels(DefaultHeightTwips) - DialogFrameHeight);
}

void frmNumberInput::Setup(const QString &form_caption, long form_width, long form_height,
                           const QString &label_caption, const QVariant &ini_value, long number_format,
                           bool mustenter_number, long max_len, long decimal_places, long text_width,
                           bool cancel_visible, long label_textalign)
{
    SetMustEnter(mustenter_number);
    PRV_Canceled = false;
    if (form_width <= 0)
        form_width = DefaultWidthTwips;
    if (form_height <= 0)
        form_height = DefaultHeightTwips;

    // A prompt made only of blanks counts as no prompt.
    const bool hasPrompt = !label_caption.trimmed().isEmpty();
    long editTop = EditTopTwips;
    // Without a prompt the edit moves up and the window loses the same height; with height 0 that
    // gives 2625 - 315 = 2310 twips.
    if (!hasPrompt) {
        editTop -= NoPromptShiftTwips;
        form_height -= NoPromptShiftTwips;
    }
    const int clientWidth = TwipsToPixels(form_width) - DialogFrameWidth;
    const int clientHeight = TwipsToPixels(form_height) - DialogFrameHeight;
    // No width given: as wide as the text dialog's box, rather than an edit nobody can see.
    const int editWidth = TwipsToPixels(text_width > 0 ? text_width : form_width - 600);

    setWindowTitle(form_caption);
    // The number as typed, or nothing: the box took every key, so what it shows may be no
    // number it takes ("123456" in a box of 5 digits, "1.5" in a box of whole numbers).
    SetValueBoxRule(m_edit, {form_caption,
                             [this]() -> std::optional<QString> {
                                 QString problem;
                                 if (TypedBoxNumber(m_edit, QString(), &problem))
                                     return std::nullopt;
                                 return RefusalMessage(problem, RefusedKeyHint(m_edit));
                             },
                             {},
                             {CancelButton()}});
    MakeFixedDialog(this, clientWidth, clientHeight);
    SetCancelVisible(cancel_visible);
    // Centred across the client area; the top depends on whether there is a prompt.
    m_edit->setGeometry((clientWidth - editWidth) / 2, TwipsToPixels(editTop), editWidth, EditHeight);
    SetPrompt(label_caption, label_textalign);

    if (number_format == NumberFormatWhole) {
        m_edit->setNumberMode(NumberMode::Whole);
        m_edit->setWholeDigits(static_cast<int>(max_len));
        m_edit->show();
        if (!ini_value.isValid() || ini_value.typeId() == QMetaType::QString)
            m_edit->setNumberText(ini_value.toString());
        else
            m_edit->setValue(ini_value.toDouble());
        // Called directly because setting the same text again emits no textChanged, and the OK
        // state must still match the box.
        ApplyOkRule(m_edit->text());
    } else if (number_format == NumberFormatDecimal) {
        m_edit->setNumberMode(NumberMode::Decimal);
        m_edit->setWholeDigits(static_cast<int>(max_len));
        m_edit->setDecimalPlaces(static_cast<int>(decimal_places));
        m_edit->show();
        // Decimal mode always takes the initial value as text, whatever its type.
        m_edit->setNumberText(ini_value.toString());
        ApplyOkRule(m_edit->text());
    }
    // Read after formatting, so it is the text the box actually shows, for example "12.50" rather
    // than "12.5".
    m_inForce = m_edit->text();
    CentreOnScreen(this);
}

bool frmNumberInput::ValueAccepted()
{
    // Text that is no number the box takes is refused here, before the caller's check.
    if (!TakeValueBox(m_edit))
        return false;
    // With no AcceptValue set, every number that passes the box is accepted.
    if (!AcceptValue || AcceptValue(m_edit->value()))
        return true;
    // Nothing is stored before OK: the value the window opened with is still in force.
    SetValueInForce(m_edit, m_inForce);
    RestoreValueInForce(m_edit);
    return false;
}

// value() counts blank or unreadable text as 0.
void frmNumberInput::StoreValue() { PRV_ReturnValue = m_edit->value(); }

void frmNumberInput::showEvent(QShowEvent *event)
{
    InputDialogBase::showEvent(event);
    // The edit stays hidden when Setup got an unknown format, and then it takes no focus.
    if (!m_edit->isHidden()) {
        m_edit->setFocus();
        // Selecting all lets the first key typed replace the initial value.
        m_edit->selectAll();
    }
}
