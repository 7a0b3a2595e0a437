#pragma once
#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;
class QWidget;

// The program's message box. Flags follow the standard message box: bits 0 to 3 choose
// the button set, bits 4 to 6 the icon; other bits are ignored.

// Button sets (flags & 15).
constexpr long MsgOkOnly = 0;
constexpr long MsgOkCancel = 1;
constexpr long MsgAbortRetryIgnore = 2;
constexpr long MsgYesNoCancel = 3;
constexpr long MsgYesNo = 4;
constexpr long MsgRetryCancel = 5;

// Icons (flags & 112); any other value shows none.
constexpr long MsgCritical = 16;
constexpr long MsgQuestion = 32;
constexpr long MsgExclamation = 48;
constexpr long MsgInformation = 64;

// Return codes of the buttons.
constexpr long MsgResultOk = 1;
constexpr long MsgResultCancel = 2;
constexpr long MsgResultAbort = 3;
constexpr long MsgResultRetry = 4;
constexpr long MsgResultIgnore = 5;
constexpr long MsgResultYes = 6;
constexpr long MsgResultNo = 7;

// False until the colour table is loaded at start-up; until then ShowMessageBox uses the
// desktop's standard message box.
extern bool UseOwnMessageBox;
// True while a frmMsgBox exists; handlers that must not run under a message box test it.
extern bool MessageBoxShowing;

// The window a dialog opened now belongs to: the top modal window, else the active window.
// Not the active window first: a dialog just closed hands activation to its parent, which
// may lie under the modal window that runs the command.
QWidget *DialogOwner();

// Shows a message and returns the code of the button that closed it (1 to 7). An empty
// title becomes "Quorvel". A non-blank checkCaption adds a check box that starts at
// checkValue; with the program's own box *checkResult receives its final value (0 when
// no check box was shown); the standard box leaves *checkResult untouched.
long ShowMessageBox(const QString &prompt, long flags = MsgOkOnly, const QString &title = QString(),
                    const QString &checkCaption = QString(), long checkValue = 0, long *checkResult = nullptr);

// The message window; ShowMessageBox is its only intended user. It fits the screen it shows
// on (ScreenRoom): a message taller than the room there scrolls.
class frmMsgBox : public QDialog
{
    Q_OBJECT
public:
    explicit frmMsgBox(QWidget *parent = nullptr);
    ~frmMsgBox() override;

    void Setup(const QString &msg_text, long buttons, const QString &msg_title, const QString &chk_text,
               long chk_value);

    long PRV_ButtonClicked = 0; // code of the button that closed the box
    long PRV_CheckValue = 0;    // the check box's value (0 or 1)
    bool PRV_Canceled = false;  // closed by the close box

    // The parts of the box, for layout checks.
    QList<QPushButton *> Command1() const { return m_buttons; }
    QPushButton *EscapeButton() const;
    QCheckBox *ctCheck1() const { return m_check; }
    QWidget *Picture1() const { return m_panel; }
    QLabel *Image1() const { return m_image; }
    QTextEdit *Text1() const { return m_text; }
    int MessageLineCount() const { return m_lineCount; }

    // Size of the buttons of the box, in pixels.
    static constexpr int ButtonWidth = 89;
    static constexpr int ButtonHeight = 23;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

public Q_SLOTS:
    void reject() override; // Escape

private:
    void ButtonClicked(QPushButton *button);
    void ClearButtons();
    QPushButton *AddButton(const QString &caption, long code);

    QWidget *m_panel = nullptr;
    QLabel *m_image = nullptr;
    QTextEdit *m_text = nullptr;
    QCheckBox *m_check = nullptr;
    QList<QPushButton *> m_buttons;
    int m_escapeIndex = -1;
    int m_closeButtonIndex = -1; // CloseButtonIndex: the button whose code the close box returns
    int m_lineCount = 0;
    bool m_closing = false;
};
