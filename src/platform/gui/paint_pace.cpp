/*
 * Spacing runs on the given clock, else the object's own timer; the first TakeDue is always due,
 * and each paint restarts the spacing.
 */
#include "platform/gui/paint_pace.h"

#include <utility>

PaintPace::PaintPace(std::function<qint64()> clock) : m_clock(std::move(clock)) { m_timer.start(); }

qint64 PaintPace::Now() const { return m_clock ? m_clock() : m_timer.elapsed(); }

bool PaintPace::TakeDue()
{
    const qint64 now = Now();
    if (m_painted && now - m_last < SpacingMs)
        return false;
    Painted();
    return true;
}

void PaintPace::Painted()
{
    m_last = Now();
    m_painted = true;
}
