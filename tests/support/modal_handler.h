#pragma once
// Answers the modal windows the started program opens: each is handed once to a function,
// which answers it; its title (and, for a message box, its text) is kept. Only the tests of
// the whole program include this: it needs the message box.
#include "shell/dialogs/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTextEdit>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

inline void CloseModal(QWidget *modal)
{
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

// Presses the visible button captioned `caption` ("&" ignored); a window without one is
// closed.
inline std::function<void(QWidget *)> PressButton(const QString &caption)
{
    return [caption](QWidget *modal) {
        for (QAbstractButton *b : modal->findChildren<QAbstractButton *>()) {
            if (b->isVisible() && QString(b->text()).remove(QLatin1Char('&')) == caption) {
                b->click();
                return;
            }
        }
        CloseModal(modal);
    };
}

class ModalHandler
{
public:
    explicit ModalHandler(std::function<void(QWidget *)> answer = CloseModal) : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || Leave.contains(modal->objectName()))
                return;
            if (modal == m_last) {
                // It did not take the answer: take it away.
                CloseModal(modal);
                return;
            }
            m_last = modal;
            Titles << modal->windowTitle();
            if (auto *box = qobject_cast<frmMsgBox *>(modal))
                Messages << modal->windowTitle() + QStringLiteral(": ") + box->Text1()->toPlainText().trimmed();
            m_answer(modal);
        });
        m_timer.start(0);
    }
    // Every window's title, and "title: text" of each message box, in the order shown.
    QStringList Titles, Messages;
    // The object names of windows left to the test (a wait the test ends itself).
    QStringList Leave;

private:
    std::function<void(QWidget *)> m_answer;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

// The user at the modal windows a command opens: each is answered once, from its own event
// loop (so the windows an answer opens are answered in turn); a message box is read and its
// first button pressed. Unless told otherwise the user takes what a window offers with its OK
// (a number dialog has no Cancel), or closes it.
class AnswerEachWindowOnce
{
public:
    explicit AnswerEachWindowOnce(std::function<void(QWidget *)> answer = PressButton(QStringLiteral("OK")))
        : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || m_seen.contains(modal))
                return;
            m_seen << modal;
            Titles << modal->windowTitle();
            if (auto *box = qobject_cast<frmMsgBox *>(modal)) {
                Messages << box->windowTitle() + QStringLiteral(": ") + box->Text1()->toPlainText().trimmed();
                QTimer::singleShot(0, box, [this, box] {
                    if (AnswerMessage)
                        AnswerMessage(box);
                    else
                        box->Command1().first()->click();
                });
                return;
            }
            QPointer<QWidget> window = modal;
            QTimer::singleShot(0, modal, [this, window] {
                if (window)
                    m_answer(window);
            });
        });
        m_timer.start(0);
    }
    QStringList Titles, Messages;
    // How a message box is answered, when not with its first button.
    std::function<void(QWidget *)> AnswerMessage;

private:
    std::function<void(QWidget *)> m_answer;
    QTimer m_timer;
    QList<QPointer<QWidget>> m_seen;
};

// The user at the windows a command opens, step by step: a message box is read and answered
// with its first button; any other window gets the next step, once, run from the event loop (so
// the windows a step opens are answered in turn). A window its step left open, or one that comes
// when no step is left, is closed.
class UserAtWindows
{
public:
    using Step = std::function<void(QWidget *)>;
    explicit UserAtWindows(std::vector<Step> steps) : m_steps(steps.begin(), steps.end())
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start(0);
    }
    QStringList Messages;
    bool AllStepsRun() const { return m_steps.empty(); }

private:
    void Look()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto *box = qobject_cast<frmMsgBox *>(modal)) {
            if (m_answered == box)
                return;
            m_answered = box;
            Messages << box->windowTitle() + QStringLiteral(": ") + box->Text1()->toPlainText().trimmed();
            QPointer<frmMsgBox> answered = box;
            QTimer::singleShot(0, box, [answered] {
                if (answered)
                    answered->Command1().first()->click();
            });
            return;
        }
        for (const auto &[window, finished] : m_handled) {
            if (window == modal) {
                if (*finished)
                    CloseModal(modal);
                return;
            }
        }
        if (m_steps.empty()) {
            CloseModal(modal);
            return;
        }
        Step step = m_steps.front();
        m_steps.pop_front();
        auto finished = std::make_shared<bool>(false);
        m_handled.push_back({modal, finished});
        QPointer<QWidget> window = modal;
        QTimer::singleShot(0, modal, [step, window, finished] {
            if (window)
                step(window);
            *finished = true;
        });
    }

    std::deque<Step> m_steps;
    std::vector<std::pair<QPointer<QWidget>, std::shared_ptr<bool>>> m_handled;
    QPointer<QWidget> m_answered;
    QTimer m_timer;
};

// The modal window the user works in, once it takes the keys, as the desktop makes the window
// that opens the active one; nullptr until then.
inline QWidget *ModalTakingKeys()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return nullptr;
    if (QApplication::activeWindow() != modal) {
        modal->activateWindow();
        return nullptr;
    }
    return modal;
}
