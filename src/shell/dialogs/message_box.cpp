/*
 * Shows messages to the user. ShowMessageBox either defers a message under a HeldMessages hold or
 * shows it owned by DialogOwner: in frmMsgBox when UseOwnMessageBox is set, else in the desktop's
 * QMessageBox. Both read the button set from flags & 15 and the icon from flags & 112 through the
 * same FindButtonSet table. frmMsgBox is built with one Ok button, then Setup rebuilds the
 * buttons, wraps and measures the text, sizes the fixed window and centres it. A button, Escape or
 * the close box each end in done(), leaving the answer in PRV_ButtonClicked.
 */
#include "shell/dialogs/message_box.h"

#include "platform/messages.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/held_messages.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

// Picks frmMsgBox over the desktop's box in ShowMessageBox.
bool UseOwnMessageBox = false;
// True from a frmMsgBox's construction to its destruction.
bool MessageBoxShowing = false;

namespace {

constexpr double MessageFontPoints = 9.75;
constexpr int ButtonGap = 6;
constexpr int PanelMargin = 15;
constexpr int IconSize = 32;

struct ButtonDef
{
    // An & marks the next letter as the button's key.
    const char *caption;
    long code;
};

struct ButtonSet
{
    QList<ButtonDef> buttons;
    int escapeIndex;
    int closeIndex;
};

// Captions, return codes, the button Escape clicks and the one whose code the close box returns.
const ButtonSet *FindButtonSet(long set)
{
    // Example: set 2 gives Abort, Retry, Ignore; Escape clicks Ignore (index 2), and the close box
    // answers Abort (index 0). Set 3 gives Yes, No, Cancel, and both Escape and the close box
    // answer Cancel.
    static const ButtonSet sets[] = {
        {{{"Ok", MsgResultOk}}, 0, 0},
        {{{"&Ok", MsgResultOk}, {"&Cancel", MsgResultCancel}}, 1, 1},
        {{{"&Abort", MsgResultAbort}, {"&Retry", MsgResultRetry}, {"&Ignore", MsgResultIgnore}}, 2, 0},
        {{{"&Yes", MsgResultYes}, {"&No", MsgResultNo}, {"&Cancel", MsgResultCancel}}, 2, 2},
        {{{"&Yes", MsgResultYes}, {"&No", MsgResultNo}}, 1, 1},
        {{{"&Retry", MsgResultRetry}, {"&Cancel", MsgResultCancel}}, 1, 1},
    };
    // Only sets 0 to 5 exist; anything else gives nullptr.
    if (set < 0 || set > 5)
        return nullptr;
    return &sets[set];
}

QStyle::StandardPixmap IconOf(long iconBits)
{
    switch (iconBits) {
    case MsgCritical: return QStyle::SP_MessageBoxCritical;
    case MsgQuestion: return QStyle::SP_MessageBoxQuestion;
    case MsgExclamation: return QStyle::SP_MessageBoxWarning;
    case MsgInformation: return QStyle::SP_MessageBoxInformation;
    // SP_CustomBase stands for no icon; Setup checks for it.
    default: return QStyle::SP_CustomBase;
    }
}

// The desktop's standard box, used before the program's colours are loaded.
long ShowSystemMessageBox(const QString &prompt, long flags, const QString &title, QWidget *parent)
{
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(ToDisplayText(prompt));
    // Icon values outside the four known ones show no icon.
    switch (flags & 112) {
    case MsgCritical: box.setIcon(QMessageBox::Critical); break;
    case MsgQuestion: box.setIcon(QMessageBox::Question); break;
    case MsgExclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Std
    {
        QMessageBox::StandardButton button;
        long code;
    };
    static const Std map[] = {{QMessageBox::Ok, MsgResultOk},         {QMessageBox::Cancel, MsgResultCancel},
                              {QMessageBox::Abort, MsgResultAbort},   {QMessageBox::Retry, MsgResultRetry},
                              {QMessageBox::Ignore, MsgResultIgnore}, {QMessageBox::Yes, MsgResultYes},
                              {QMessageBox::No, MsgResultNo}};
    // An unknown set falls back to Ok alone here, where frmMsgBox::Setup first reports it.
    const ButtonSet *set = FindButtonSet(flags & 15);
    if (!set)
        set = FindButtonSet(MsgOkOnly);
    QList<QPushButton *> added;
    for (const ButtonDef &def : set->buttons) {
        for (const Std &s : map) {
            // Each button of the set is matched to a standard button by its code. The code is
            // stored on the button, so the answer is read back from it without mapping again.
            if (s.code == def.code) {
                added << box.addButton(s.button);
                added.last()->setProperty("code", static_cast<qlonglong>(s.code));
            }
        }
    }
    box.setDefaultButton(added.first());
    box.setEscapeButton(added.at(set->escapeIndex));
    box.exec();
    auto *clicked = qobject_cast<QPushButton *>(box.clickedButton());
    // When no button is reported clicked, the set's close-box index gives the answer.
    if (!clicked)
        clicked = added.at(set->closeIndex);
    return clicked->property("code").toLongLong();
}

} // namespace

QWidget *DialogOwner()
{
    // A shown modal dialog owns the new message, so the message stays above it.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    // What start-up held goes over the main window, active or not yet.
    if (QWidget *over = HeldMessages::ShownOver(); over && over->isVisible())
        return over;
    // This may be nullptr when no window of the program is active.
    return QApplication::activeWindow();
}

long ShowMessageBox(const QString &prompt, long flags, const QString &title, const QString &checkCaption,
                    long checkValue, long *checkResult)
{
    // Example: an Ok-only message with no check box under a hold is queued and answered Ok at
    // once, with the check result 0. The queued call comes back here when Show runs, after this
    // hold has left the chain.
    if (HeldMessages *held = HeldMessages::Current();
        held && (flags & 15) == MsgOkOnly && checkCaption.trimmed().isEmpty()) {
        held->Hold([prompt, flags, title] { ShowMessageBox(prompt, flags, title); });
        if (checkResult)
            *checkResult = 0;
        return MsgResultOk;
    }
    // A QPointer, so focus is not given back to a widget deleted while the box was open.
    QPointer<QWidget> focus = QApplication::focusWidget();
    // The arrow shows over the box whatever cursor was set; it is restored on every path past the
    // hold check.
    QApplication::setOverrideCursor(Qt::ArrowCursor);

    const QString caption = title.isEmpty() ? QStringLiteral("Quorvel") : title;
    QWidget *owner = DialogOwner();

    long result = 0;
    if (UseOwnMessageBox) {
        auto *box = new frmMsgBox(owner);
        box->Setup(prompt + QLatin1Char(' '), flags, caption, checkCaption, checkValue);
        box->exec();
        LetMessagesRunWithoutInput();
        result = box->PRV_ButtonClicked;
        if (checkResult)
            *checkResult = box->PRV_CheckValue;
        // The destructor clears MessageBoxShowing.
        box->hide();
        delete box;
    } else {
        result = ShowSystemMessageBox(prompt, flags, caption, owner);
    }

    if (focus)
        focus->setFocus();
    QApplication::restoreOverrideCursor();
    return result;
}

frmMsgBox::frmMsgBox(QWidget *parent) : QDialog(parent)
{
    // Cleared again in the destructor.
    MessageBoxShowing = true;
    setFont(DialogFont(MessageFontPoints));
    setModal(true);

    m_panel = new QWidget(this);
    m_panel->setAutoFillBackground(true);
    m_image = new QLabel(m_panel);
    m_image->hide();
    m_text = new QTextEdit(m_panel);
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wrapping at a fixed pixel width lets Setup set the width the text wraps at.
    m_text->setLineWrapMode(QTextEdit::FixedPixelWidth);
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text->setFocusPolicy(Qt::NoFocus);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->document()->setDocumentMargin(0);
    // Without its own fill, the text shows the panel's face colour behind it.
    m_text->viewport()->setAutoFillBackground(false);
    m_text->setAutoFillBackground(false);

    m_check = new QCheckBox(this);
    m_check->hide();
    connect(m_check, &QCheckBox::stateChanged, this,
            [this](int state) { PRV_CheckValue = state == Qt::Unchecked ? 0 : 1; });

    // Colours: the system button face behind everything, button text for the message.
    QPalette pal = palette();
    const QColor face = QApplication::palette().color(QPalette::Button);
    const QColor text = QApplication::palette().color(QPalette::ButtonText);
    pal.setColor(QPalette::Window, face);
    // Base takes the face colour too, so the text area matches the panel.
    pal.setColor(QPalette::Base, face);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Text, text);
    setPalette(pal);
    m_panel->setPalette(pal);
    m_text->setPalette(pal);

    // One Ok button and a 250x150 size stand until Setup sets them.
    AddButton(QStringLiteral("Ok"), 0);
    MakeFixedDialog(this, 250, 150);
}

frmMsgBox::~frmMsgBox() { MessageBoxShowing = false; }

QPushButton *frmMsgBox::EscapeButton() const
{
    // An index of -1, or one out of range, means Escape has no button.
    return m_escapeIndex >= 0 && m_escapeIndex < m_buttons.size() ? m_buttons.at(m_escapeIndex) : nullptr;
}

void frmMsgBox::ClearButtons()
{
    // The old buttons are deleted, not only dropped from the list.
    qDeleteAll(m_buttons);
    m_buttons.clear();
}

QPushButton *frmMsgBox::AddButton(const QString &caption, long code)
{
    auto *button = new QPushButton(caption, this);
    button->setProperty("code", static_cast<qlonglong>(code));
    button->setCursor(Qt::ArrowCursor);
    // Auto-default lets the focused button take Enter.
    button->setAutoDefault(true);
    button->resize(ButtonWidth, ButtonHeight);
    // The button itself is captured, so the click reads that button's stored code.
    connect(button, &QPushButton::clicked, this, [this, button] { ButtonClicked(button); });
    m_buttons << button;
    return button;
}

void frmMsgBox::Setup(const QString &msg_text, long buttons, const QString &msg_title, const QString &chk_text,
                      long chk_value)
{
    const long set = buttons & 15;
    const long icon = buttons & 112;
    // Each call resets the cancel flag and both indexes, so a box set up again keeps nothing from
    // before.
    PRV_Canceled = false;
    m_closeButtonIndex = -1;
    m_escapeIndex = -1;

    // Icon
    int left = 10;
    const QStyle::StandardPixmap pixmap = IconOf(icon);
    if (pixmap != QStyle::SP_CustomBase) {
        m_image->setPixmap(style()->standardIcon(pixmap, nullptr, this).pixmap(IconSize, IconSize));
        m_image->setGeometry(12, 11, IconSize, IconSize);
        m_image->show();
        // The text starts at 10 without an icon, and at 57 beside the 32-pixel icon.
        left = IconSize + 25;
    } else {
        m_image->hide();
    }

    // Check box
    const bool hasCheck = !chk_text.trimmed().isEmpty();
    if (!hasCheck) {
        m_check->setText(QString());
        m_check->hide();
    } else {
        m_check->setText(chk_text);
        m_check->setCheckState(chk_value != 0 ? Qt::Checked : Qt::Unchecked);
        m_check->show();
    }

    // Buttons
    ClearButtons();
    const ButtonSet *def = FindButtonSet(set);
    if (!def) {
        // A set this box does not know is a caller's mistake: say so, then offer one button.
        const bool showing = MessageBoxShowing;
        ShowMessageBox(QStringLiteral("not found"), MsgOkOnly);
        MessageBoxShowing = showing;
        AddButton(QStringLiteral("Ok"), 0);
    } else {
        for (const ButtonDef &b : def->buttons)
            AddButton(QString::fromLatin1(b.caption), b.code);
        m_escapeIndex = def->escapeIndex;
        m_closeButtonIndex = def->closeIndex;
    }
    const int count = static_cast<int>(m_buttons.size());
    // The text width is measured against these bounds: the row of buttons, at least 250 and at
    // most 400, unless the row itself is wider.
    const int rowWidth = count * ButtonWidth + (count - 1) * ButtonGap;
    const int narrow = std::max(rowWidth, 250);
    const int wide = std::max(rowWidth, 400);

    // Message: one line when it fits the narrow width, wrapped at the wide width.
    const QString text = ToDisplayText(msg_text);
    const QFontMetricsF fm(font());
    double oneLine = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        oneLine = std::max(oneLine, fm.horizontalAdvance(line));
    const int measured = static_cast<int>(std::ceil(oneLine)) + 1;
    int textWidth = measured;
    // Example, with a button row under 250 and the icon shown: a widest line of 120 gives
    // 120+57+12 = 189, under 250, so the text is widened to 250-57-12 = 181. A line of 500 gives
    // 569, over 400, so it wraps at 400-69 = 331.
    if (measured + left + 12 > wide)
        textWidth = wide - left - 12;
    else if (measured + left + 12 < narrow)
        textWidth = narrow - left - 12;
    m_text->setFont(font());
    m_text->setLineWrapColumnOrWidth(textWidth);
    m_text->setPlainText(text);
    QTextDocument *doc = m_text->document();
    doc->setDefaultFont(font());
    doc->setTextWidth(textWidth);
    // documentSize() forces the layout, so the line counts below are final.
    doc->documentLayout()->documentSize(); // lays the text out
    m_lineCount = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        m_lineCount += block.layout() ? block.layout()->lineCount() : 0;
    m_lineCount = std::max(m_lineCount, 1);
    // A single line is centred. selectAll lets setAlignment reach the whole text, then the
    // selection is cleared so nothing shows as selected.
    if (m_lineCount == 1) {
        QTextOption option = doc->defaultTextOption();
        option.setAlignment(Qt::AlignHCenter);
        doc->setDefaultTextOption(option);
        m_text->selectAll();
        m_text->setAlignment(Qt::AlignHCenter);
        QTextCursor cursor = m_text->textCursor();
        cursor.clearSelection();
        m_text->setTextCursor(cursor);
    }
    // The line height is the document's height shared evenly among its lines.
    const int lineHeight = static_cast<int>(std::ceil(doc->size().height() / m_lineCount));
    const int textHeight = m_lineCount * lineHeight;

    // A message taller than the screen's room scrolls in whole lines, a scroll bar beside its
    // lines as they wrap, so that the title bar and the buttons stay on the screen.
    const int belowPanel = hasCheck ? 120 : 100; // the window's outer height beyond the panel
    const QRect room = ScreenRoom(this);
    const int roomForText = room.height() - belowPanel - 35;
    const bool scrolls = !room.isEmpty() && textHeight > roomForText;
    // At least one line is always shown.
    const int shownHeight = scrolls ? std::max(lineHeight, roomForText / lineHeight * lineHeight) : textHeight;
    // The scroll bar's width is added beside the text, so the wrap width stays as measured.
    const int scrollBar = scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_text) : 0;
    m_text->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Then the keys reach it too (Tab, then the arrows and Page Down).
    m_text->setFocusPolicy(scrolls ? Qt::TabFocus : Qt::NoFocus);

    // Panel, with the message centred in its height.
    const int panelWidth = left + textWidth + scrollBar + 12;
    const int panelHeight = std::max(15 + shownHeight + 20, 75);
    m_panel->setGeometry(PanelMargin, PanelMargin, panelWidth, panelHeight);
    m_text->setGeometry(left, (panelHeight - shownHeight) / 2, textWidth + scrollBar, shownHeight);

    // Window
    setWindowTitle(msg_title.trimmed());
    // Example: a 250-wide panel gives a client width of 250+37-7 = 280, so 15 pixels are left on
    // each side. A 75-high panel without a check box gives a height of 75+100-31 = 144.
    const int clientWidth = panelWidth + 37 - DialogFrameWidth;
    const int clientHeight = panelHeight + belowPanel - DialogFrameHeight;
    MakeFixedDialog(this, clientWidth, clientHeight);

    // The row is centred, its top 33 pixels above the bottom.
    int x = (clientWidth - rowWidth) / 2;
    const int top = clientHeight - 33;
    for (QPushButton *button : m_buttons) {
        button->setGeometry(x, top, ButtonWidth, ButtonHeight);
        button->show();
        x += ButtonWidth + ButtonGap;
    }
    if (hasCheck) {
        const QSize hint = m_check->sizeHint();
        // The check box sits 12 pixels above the buttons, no wider than the client width less 30.
        m_check->setGeometry(20, top - hint.height() - 12, std::min(hint.width(), clientWidth - 30), hint.height());
    }
    m_buttons.first()->setDefault(true);
    // Centred only after the final size is set, so the centre is counted from the right size.
    CentreOnScreen(this);
}

void frmMsgBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The first button takes the focus, so Enter chooses it.
    if (!m_buttons.isEmpty())
        m_buttons.first()->setFocus();
}

void frmMsgBox::ButtonClicked(QPushButton *button)
{
    if (m_closing)
        return;
    m_closing = true;
    PRV_ButtonClicked = button->property("code").toLongLong();
    // Every button ends with Accepted; which one was chosen is told by PRV_ButtonClicked alone.
    done(QDialog::Accepted);
}

void frmMsgBox::reject()
{
    // Escape gives the set's escape button's code; with no escape button, Escape does nothing.
    if (QPushButton *escape = EscapeButton())
        escape->click();
}

void frmMsgBox::closeEvent(QCloseEvent *event)
{
    // Every close that no button made is the user's close box.
    if (!m_closing) {
        m_closing = true;
        PRV_Canceled = true;
        // The close box answers with the set's close-box button, for example Abort for Abort,
        // Retry, Ignore. With no index, PRV_ButtonClicked keeps the value it had.
        if (m_closeButtonIndex >= 0 && m_closeButtonIndex < m_buttons.size())
            PRV_ButtonClicked = m_buttons.at(m_closeButtonIndex)->property("code").toLongLong();
        done(QDialog::Rejected);
    }
    // The event is accepted either way, so the window closes.
    event->accept();
}
