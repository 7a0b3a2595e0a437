/*
 * Base of the modal text and number input dialogs: it lays out a prompt label and the OK and
 * Cancel pair, and closes a short delay after a button is chosen. OK asks the subclass through
 * ValueAccepted and then StoreValue, while Cancel sets PRV_Canceled. Either button sets m_closing
 * and starts the timer, whose tick calls done(); m_unloading then stops closeEvent from deciding
 * again.
 */
#include "shell/dialogs/input_dialog.h"

#include "shell/dialogs/dialog_util.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {
constexpr double WindowFontPoints = 9.75;
constexpr int PromptLeft = 22;     // 330 twips
constexpr int PromptTop = 24;      // 360 twips
constexpr int SideMargins = 40;    // 600 twips
constexpr int ButtonBottom = 24;   // 360 twips below the buttons
constexpr int CloseDelayMs = 100;
} // namespace

InputDialogBase::InputDialogBase(int buttonGap, QWidget *parent) : QDialog(parent), m_buttonGap(buttonGap)
{
    setFont(DialogFont(WindowFontPoints));
    setModal(true);

    m_label = new QLabel(this);
    m_label->move(PromptLeft, PromptTop);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    // OK stays disabled until a subclass calls ApplyOkRule.
    m_ok->setEnabled(false);
    m_ok->setAutoDefault(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setAutoDefault(false);
    m_ok->resize(ButtonWidth, ButtonHeight);
    m_cancel->resize(ButtonWidth, ButtonHeight);
    connect(m_ok, &QPushButton::clicked, this, &InputDialogBase::OkClicked);
    connect(m_cancel, &QPushButton::clicked, this, &InputDialogBase::CancelClicked);

    m_timer = new QTimer(this);
    m_timer->setInterval(CloseDelayMs);
    connect(m_timer, &QTimer::timeout, this, &InputDialogBase::TimerTick);
}

void InputDialogBase::SetCloseDelay(int ms) { m_timer->setInterval(ms < 0 ? 0 : ms); }

void InputDialogBase::SetCancelVisible(bool visible)
{
    m_cancel->setVisible(visible);
    LayoutButtons();
}

void InputDialogBase::SetPrompt(const QString &caption, long textAlign)
{
    // textAlign 1 is right, 2 is centred, and 0 or any other value is left.
    Qt::Alignment align = Qt::AlignLeft;
    if (textAlign == 1)
        align = Qt::AlignRight;
    else if (textAlign == 2)
        align = Qt::AlignHCenter;
    m_label->setAlignment(align | Qt::AlignVCenter);
    m_label->setText(caption);
    // A blank caption hides the label.
    m_label->setVisible(!caption.trimmed().isEmpty());
    LayoutButtons();
}

void InputDialogBase::ApplyOkRule(const QString &text)
{
    m_ok->setEnabled(!m_mustEnter || !text.trimmed().isEmpty());
}

void InputDialogBase::AcceptByEnter()
{
    if (m_ok->isEnabled())
        m_ok->click();
}

void InputDialogBase::LayoutButtons()
{
    const int w = width();
    const int h = height();
    m_label->resize(std::max(w - SideMargins, 0), m_label->sizeHint().height());
    // Example: a height of 150 puts the buttons' top at 150-27-24 = 99.
    const int top = h - ButtonHeight - ButtonBottom;
    // isHidden rather than isVisible: before the dialog is shown, isVisible is false even for a
    // Cancel that will show.
    if (!m_cancel->isHidden()) {
        const int pair = 2 * ButtonWidth + m_buttonGap;
        // Example: width 300, gap 10: the pair takes 206, OK sits at 47 and Cancel at 47+98+10 =
        // 155.
        const int left = (w - pair) / 2;
        m_ok->move(left, top);
        m_cancel->move(left + ButtonWidth + m_buttonGap, top);
    } else {
        m_ok->move((w - ButtonWidth) / 2, top);
    }
}

void InputDialogBase::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    LayoutButtons();
}

void InputDialogBase::OkClicked()
{
    // m_closing refuses a second click while the delay runs.
    if (m_closing || !ValueAccepted())
        return;
    m_closing = true;
    StoreValue();
    m_timer->start();
}

void InputDialogBase::CancelClicked()
{
    if (m_closing)
        return;
    m_closing = true;
    PRV_Canceled = true;
    m_timer->start();
}

void InputDialogBase::TimerTick()
{
    m_timer->stop();
    m_unloading = true;
    // Cancel gives Rejected; OK gives Accepted once its value is stored.
    done(PRV_Canceled ? QDialog::Rejected : QDialog::Accepted);
}

void InputDialogBase::reject()
{
    // With Cancel hidden or disabled, Escape does nothing.
    if (!m_cancel->isHidden() && m_cancel->isEnabled())
        m_cancel->click();
}

void InputDialogBase::closeEvent(QCloseEvent *event)
{
    // The close box cancels, unless a button already decided.
    if (!m_unloading) {
        // The timer is stopped so a pending tick does not call done() a second time.
        m_timer->stop();
        if (!m_closing)
            PRV_Canceled = true;
        m_closing = true;
        m_unloading = true;
        // When a button already chose, the result follows that button, not the close box.
        done(PRV_Canceled ? QDialog::Rejected : QDialog::Accepted);
    }
    event->accept();
}
