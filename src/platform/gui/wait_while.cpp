#include "platform/gui/wait_while.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

int waitWhile(const std::function<bool()> &condition, const std::function<void()> &eachPass, int pollMs)
{
    // The timer only wakes the sleeping event wait; its tick does nothing itself.
    QTimer wake;
    wake.setInterval(pollMs > 0 ? pollMs : 10);
    wake.start();
    int passes = 0;
    while (condition && condition()) {
        if (eachPass)
            eachPass();
        ++passes;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return passes;
}
