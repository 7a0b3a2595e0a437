/*
 * Implements the project password dialog, with one, two or three masked boxes depending on the
 * setup type. The constructor builds all three rows; Setup picks the face and must run before
 * exec. Each edit passes through eventFilter, which drops disallowed keys and routes Enter.
 * BoxChanged then cleans the text and re-evaluates the OK button. For a change, the old password
 * is compared with the stored form 250 ms after the last key, through a single-shot timer.
 * OkClicked computes the results the caller reads (PRV_PasswordCorrect, PRV_NewPassword), and
 * m_done makes sure they are set once.
 */
#include "document/ui/frm_password.h"

#include "document/model/version_info.h"
#include "document/ui/project_passwords.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/command_services.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {
// Widths and heights in twips are converted to pixels, and the window frame is subtracted to get
// the client size.
constexpr long WidthTwips = 4365;
constexpr int ButtonGap = 300 / DialogTwipsPerPixel;
constexpr int OldPasswordCheckDelayMs = 250;
constexpr int BoxLeft = 15;
constexpr int LabelTop = 10;
constexpr int BoxTop = 28;
// Label i sits at 10 + 55i and box i at 28 + 55i pixels, so the three boxes start at 28, 83 and
// 138.
constexpr int RowStep = 55;
constexpr int BoxHeight = 22;

int ClientHeight(long heightTwips) { return TwipsToPixels(heightTwips) - DialogFrameHeight; }
} // namespace

frmPassword::frmPassword(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Password"));
    setFont(DialogFont(8.25));
    const int width = TwipsToPixels(WidthTwips) - DialogFrameWidth;
    for (int i = 0; i < 3; ++i) {
        m_labels[size_t(i)] = new QLabel(this);
        m_labels[size_t(i)]->setGeometry(BoxLeft, LabelTop + i * RowStep, width - 2 * BoxLeft, 16);
        QLineEdit *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        box->setEchoMode(QLineEdit::Password);
        box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
        // The box accepts no more characters than a project password may hold.
        box->setMaxLength(ProjectPasswordLength);
        box->setGeometry(BoxLeft, BoxTop + i * RowStep, width - 2 * BoxLeft, BoxHeight);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this, i] { BoxChanged(i); });
        m_boxes[size_t(i)] = box;
    }
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_ok->resize(ButtonWidth, ButtonHeight);
    m_cancel->resize(ButtonWidth, ButtonHeight);
    // No button becomes the default, so Return in a box reaches eventFilter and EnterPressed
    // instead of pressing a button directly.
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &frmPassword::OkClicked);
    connect(m_cancel, &QPushButton::clicked, this, &frmPassword::reject);
    m_oldCheck = new QTimer(this);
    m_oldCheck->setSingleShot(true);
    m_oldCheck->setInterval(OldPasswordCheckDelayMs);
    connect(m_oldCheck, &QTimer::timeout, this, &frmPassword::CheckOldPassword);
    MakeFixedDialog(this, width, ClientHeight(2370));
    PlaceButtons();
}

void frmPassword::Setup(long setupType, const QString &passwordToMatch)
{
    m_type = setupType;
    m_match = passwordToMatch.trimmed();
    struct Face
    {
        long height;
        const char *caption;
        const char *labels[3];
        int boxes;
    };
    static const Face faces[] = {
        {2370, "Enter Password", {"Enter Password:", "", ""}, 1},
        {3255, "New Password", {"New Password:", "Verify New Password:", ""}, 2},
        {4050, "Change Password", {"Old Password:", "New Password:", "Verify New Password:"}, 3},
    };
    // A setup type outside 1 to 3 is shown with the Enter face.
    const Face &f = faces[setupType >= 1 && setupType <= 3 ? setupType - 1 : 0];
    MakeFixedDialog(this, width(), ClientHeight(f.height));
    setWindowTitle(QString::fromLatin1(f.caption));
    const QString validTip = QStringLiteral("Valid characters: ") + ProjectPasswordCharacters();
    for (int i = 0; i < 3; ++i) {
        const bool shown = i < f.boxes;
        m_labels[size_t(i)]->setText(QString::fromLatin1(f.labels[i]));
        m_labels[size_t(i)]->setVisible(shown);
        m_boxes[size_t(i)]->setVisible(shown);
        m_boxes[size_t(i)]->setToolTip(shown ? validTip : QString());
    }
    // In a change, the first box holds the old password, which is matched against the stored form
    // rather than checked against the valid characters.
    if (setupType == 3)
        m_boxes[0]->setToolTip(QStringLiteral("Enter Old Password"));
    PlaceButtons();
    CentreOnScreen(this);
    UpdateOkButton();
}

bool frmPassword::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    int index = -1;
    for (int i = 0; i < 3; ++i) {
        if (watched == m_boxes[size_t(i)])
            index = i;
    }
    if (index < 0)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        EnterPressed(index);
        return true;
    }
    // Backspace and keys with no text pass to the box. Control combinations also pass, so pasted
    // text reaches BoxChanged and is cleaned there.
    if (key->key() == Qt::Key_Backspace)
        return false;
    // Printable keys outside the allowed set are dropped; editing keys pass.
    const QString text = key->text();
    // A key is dropped when normalising its text changes the text's length, that is, when the
    // character would be removed from the password.
    if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier)
        && NormalizeProjectPassword(text).size() != text.size())
        return true;
    return false;
}

void frmPassword::EnterPressed(int index)
{
    // Enter moves focus down through the rows and submits only from the last visible row.
    if ((m_type == 2 || m_type == 3) && index == 0) {
        m_boxes[1]->setFocus();
        return;
    }
    if (m_type == 3 && index == 1) {
        m_boxes[2]->setFocus();
        return;
    }
    // The old password is checked at once here, so Enter does not wait for the timer before OK can
    // be enabled.
    if (m_type == 3)
        CheckOldPassword();
    if (m_ok->isEnabled())
        m_ok->click();
}

void frmPassword::BoxChanged(int index)
{
    QLineEdit *box = m_boxes[size_t(index)];
    const QString text = box->text();
    const QString clean = NormalizeProjectPassword(text);
    // The cleaned text is written back with signals blocked, so setText does not re-enter this
    // handler through textChanged.
    if (clean != text) {
        // The caret stays after the characters that were before it.
        const int caret = NormalizeProjectPassword(text.left(box->cursorPosition())).size();
        box->blockSignals(true);
        box->setText(clean);
        box->setCursorPosition(caret);
        box->blockSignals(false);
    }
    // Any edit of the old box invalidates the last match. start() restarts the running timer, so
    // the check runs 250 ms after the last key; an empty box is never checked.
    if (m_type == 3 && index == 0) {
        m_oldMatches = false;
        m_oldChecked.clear();
        if (!clean.isEmpty())
            m_oldCheck->start();
    }
    UpdateOkButton();
}

void frmPassword::CheckOldPassword()
{
    m_oldCheck->stop();
    const QString old = m_boxes[0]->text().trimmed();
    // The match is recomputed only when the text has changed since the last check. An empty box is
    // always recomputed.
    if (old != m_oldChecked || old.isEmpty()) {
        m_oldChecked = old;
        m_oldMatches = ProjectPasswordMatches(m_match, old);
    }
    UpdateOkButton();
}

void frmPassword::UpdateOkButton()
{
    const QString a = m_boxes[0]->text().trimmed().toUpper();
    const QString b = m_boxes[1]->text().trimmed().toUpper();
    const QString c = m_boxes[2]->text().trimmed().toUpper();
    bool enabled = false;
    switch (m_type) {
    case 1: enabled = !a.isEmpty(); break;
    case 2: enabled = !a.isEmpty() && a == b; break;
    // OK is enabled only when the match result belongs to the text now in the old box, so a result
    // for earlier text cannot enable it. The new and verify boxes are compared ignoring case and
    // surrounding blanks.
    case 3: enabled = m_oldMatches && m_oldChecked == m_boxes[0]->text().trimmed() && !b.isEmpty() && b == c; break;
    default: break;
    }
    m_ok->setEnabled(enabled);
}

void frmPassword::OkClicked()
{
    // Prevents the results from being computed twice when Enter and a click both reach OK.
    if (m_done)
        return;
    if (m_type == 1) {
        // Here the typed text is passed to ProjectPasswordMatches as typed, without trimming.
        PRV_PasswordCorrect = ProjectPasswordMatches(m_match, m_boxes[0]->text());
        if (!PRV_PasswordCorrect)
            CommandServices.ShowMessage(QStringLiteral("Sorry, the password you entered is not correct."),
                                        MsgInformation, QStringLiteral("Incorrect Password"));
    } else if (m_type == 2) {
        // Only the stored form of the first new box is returned. The verify box has already
        // matched it in UpdateOkButton.
        PRV_NewPassword = HashProjectPassword(m_boxes[0]->text());
    } else if (m_type == 3) {
        PRV_NewPassword = HashProjectPassword(m_boxes[1]->text());
    }
    m_done = true;
    accept();
}

void frmPassword::reject()
{
    PRV_Canceled = true;
    m_done = true;
    QDialog::reject();
}

void frmPassword::closeEvent(QCloseEvent *event)
{
    // Closing the window counts as Cancel unless OK has already finished.
    if (!m_done)
        PRV_Canceled = true;
    m_done = true;
    QDialog::closeEvent(event);
}

void frmPassword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_boxes[0]->setFocus(Qt::OtherFocusReason);
}

void frmPassword::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    PlaceButtons();
}

void frmPassword::PlaceButtons()
{
    // The OK and Cancel pair is centred horizontally. The top is the height minus lround(34.5),
    // which is 35 pixels.
    const int left = int(std::lround((width() - (2 * ButtonWidth + ButtonGap)) / 2.0));
    const int top = height() - int(std::lround(1.5 * ButtonHeight));
    m_ok->move(left, top);
    m_cancel->move(left + ButtonWidth + ButtonGap, top);
}
