#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

// How long a test waits for what the program does by itself: far above what a busy machine
// (several test programs per core) takes, so only a fault reaches it.
constexpr int WaitLimitMs = 300000;

// Runs the event loop until pred() holds (or the limit passes); never sleeps.
inline bool ProcessUntil(const std::function<bool()> &pred, int limitMs = WaitLimitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
