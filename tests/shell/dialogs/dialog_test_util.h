#pragma once
#include "platform/gui/held_disabled.h"
#include "support/process_until.h"
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <functional>


inline void SendKey(QWidget *target, int key, const QString &text = QString(),
                    Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

// Types text into a widget one character at a time, as the keyboard would.
inline void TypeText(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        int key = c.toUpper().unicode();
        if (c == QLatin1Char('.'))
            key = Qt::Key_Period;
        SendKey(target, key, QString(c));
    }
}

// Plays a script against the modal windows that a blocking call opens: each step runs
// once on the next new modal window. Create it before the blocking call.
class ModalScript
{
public:
    using Step = std::function<void(QWidget *modal)>;

    explicit ModalScript(std::initializer_list<Step> steps) : m_steps(steps)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }
    bool Done() const { return m_steps.empty(); }

private:
    void Poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last || !modal->isVisible() || m_steps.empty())
            return;
        m_last = modal;
        Step step = m_steps.front();
        m_steps.pop_front();
        step(modal);
        if (m_steps.empty())
            m_timer.stop();
    }

    std::deque<Step> m_steps;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};

// A click that opens another modal window must come after the step has returned (the
// script's timer does not fire again while its own step runs).
inline void ClickLater(QPushButton *button)
{
    QTimer::singleShot(0, button, [button] { button->click(); });
}

// Runs fn once the window takes input again: a handler that held its input off (and lets
// events through while it works) has returned. A window that does not within the wait limit
// fails the case and is closed, so that the call that opened it returns.
inline void WhenEnabled(QWidget *w, const std::function<void()> &fn, QDeadlineTimer deadline = QDeadlineTimer(WaitLimitMs))
{
    if (w->isEnabled() && !IsWindowInputHeld(w)) {
        fn();
    } else if (deadline.hasExpired()) {
        ADD_FAILURE() << "the window \"" << w->windowTitle().toStdString() << "\" did not take input again within "
                      << WaitLimitMs << " ms";
        if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->reject();
        else
            w->close();
    } else {
        QTimer::singleShot(0, w, [w, fn, deadline] { WhenEnabled(w, fn, deadline); });
    }
}
