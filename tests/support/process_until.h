#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

// How long a test waits for what the program does by itself: far above what a busy machine
// (several test programs per core) takes, so only a fault reaches it. A fifth of CTest's time
// for a program (TIMEOUT in cmake/Quorvel.cmake): a wait that runs out fails and says what it
// waited for before CTest kills the program, even when a few of its cases wait in vain.
constexpr int WaitLimitMs = 120000;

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
