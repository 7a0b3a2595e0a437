/*
 * Keeps a chain of message holds, the latest first, through TheHold, each hold's m_outer naming
 * the one made before it; Current reads its head. Show takes its hold out of the chain before
 * running what waited, so messages told meanwhile are not held by it again.
 */
#include "shell/dialogs/held_messages.h"

#include <QPointer>
#include <QWidget>

namespace {
HeldMessages *TheHold = nullptr;
QPointer<QWidget> TheOwner;
}

HeldMessages::HeldMessages() : m_outer(TheHold) { TheHold = this; }

HeldMessages::~HeldMessages() { End(); }

void HeldMessages::End()
{
    if (!m_holding)
        return;
    m_holding = false;
    // Holds may end in any order: this one leaves the chain wherever it stands.
    for (HeldMessages **link = &TheHold; *link; link = &(*link)->m_outer) {
        if (*link == this) {
            *link = m_outer;
            break;
        }
    }
}

HeldMessages *HeldMessages::Current() { return TheHold; }

QWidget *HeldMessages::ShownOver() { return TheOwner; }

void HeldMessages::Hold(std::function<void()> show) { m_waiting.push_back(std::move(show)); }

void HeldMessages::Show(QWidget *over)
{
    End();
    std::vector<std::function<void()>> waiting;
    waiting.swap(m_waiting);
    // The previous owner is put back after, so Show calls inside Show each keep their own owner.
    const QPointer<QWidget> outer = TheOwner;
    TheOwner = over;
    for (const auto &show : waiting)
        show();
    TheOwner = outer;
}
