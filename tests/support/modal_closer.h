#pragma once
#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>

// Closes every modal window that opens while it lives and keeps their titles: for tests in
// which any message box or dialog on the way is a fault.
class ModalCloser
{
public:
    ModalCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                Titles << modal->windowTitle();
                modal->close();
            }
        });
        m_timer.start(0);
    }

    QStringList Titles;

private:
    QTimer m_timer;
};
