#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

// What the text and number input dialogs share: the prompt, OK and Cancel, the OK rule
// and the short delay between a button and the window closing.
class InputDialogBase : public QDialog
{
    Q_OBJECT
public:
    bool PRV_Canceled = false; // Cancel or the close box

    QLabel *Label1() const { return m_label; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }
    QTimer *Timer1() const { return m_timer; }

    // Delay between OK or Cancel and the window closing (100 ms by default).
    void SetCloseDelay(int ms);

    // Button size in pixels.
    static constexpr int ButtonWidth = 98;
    static constexpr int ButtonHeight = 27;

protected:
    // buttonGap: pixels between OK and Cancel.
    InputDialogBase(int buttonGap, QWidget *parent);

    // OK has been chosen: false refuses the value (the dialog stays open), true lets it be
    // stored.
    virtual bool ValueAccepted() { return true; }
    // OK has been chosen: store the value.
    virtual void StoreValue() = 0;

    void SetCancelVisible(bool visible);
    void SetPrompt(const QString &caption, long textAlign);
    // OK is enabled unless an entry is required and the text is blank.
    void ApplyOkRule(const QString &text);
    void SetMustEnter(bool mustEnter) { m_mustEnter = mustEnter; }
    // Enter in the input: accepts as OK does while OK is enabled.
    void AcceptByEnter();
    void LayoutButtons();
    bool Closing() const { return m_closing; }

    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

public Q_SLOTS:
    void reject() override; // Escape: Cancel while it is shown

private:
    void OkClicked();
    void CancelClicked();
    void TimerTick();

    QLabel *m_label;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QTimer *m_timer;
    int m_buttonGap;
    bool m_mustEnter = false;
    bool m_closing = false;  // a button was chosen; the timer closes the window
    bool m_unloading = false;
};
