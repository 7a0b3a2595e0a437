#pragma once
#include <functional>
#include <vector>

class QWidget;

// While a HeldMessages lives, a message that only tells (its Ok button alone, no check box)
// waits, and ShowMessageBox answers it Ok at once; a message that asks is shown, as its answer
// is needed now. Start-up holds what it tells until the main window stands, so that no message
// stands alone on the screen before it. Show ends the hold and shows what waited, in the order
// told, each owned by the window given (the main window), which the desktop may not yet have
// made the active one.
class HeldMessages
{
public:
    HeldMessages();
    // Ends the hold; what still waits is not shown.
    ~HeldMessages();
    HeldMessages(const HeldMessages &) = delete;
    HeldMessages &operator=(const HeldMessages &) = delete;

    // Another window that waits its turn with the messages.
    void Hold(std::function<void()> show);
    void Show(QWidget *over);

    // The hold in force; nullptr when none.
    static HeldMessages *Current();
    // The window what waited is being shown over; nullptr when none is.
    static QWidget *ShownOver();

private:
    void End();

    HeldMessages *m_outer;
    bool m_holding = true;
    std::vector<std::function<void()>> m_waiting;
};
