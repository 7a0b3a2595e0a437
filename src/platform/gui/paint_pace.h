#pragma once
#include <QElapsedTimer>

#include <functional>

// Paces the paints of a progress display that long work advances without returning to the
// event loop. A paint forced at once (repaint()) is a round trip to the window system, dear
// on a remote display, so one is due only when the last is SpacingMs old: a long run paints a
// few times a second, whatever its number of steps. A change in between is left to update(),
// painted at the next due paint or when the event loop runs.
class PaintPace
{
public:
    static constexpr qint64 SpacingMs = 200;
    // `clock` gives milliseconds (tests give their own); none: a steady clock of its own.
    explicit PaintPace(std::function<qint64()> clock = {});
    // Whether a change now is painted at once; when it is, the paint is counted from now.
    bool TakeDue();
    // A paint made now for another reason (the display shown).
    void Painted();

private:
    qint64 Now() const;
    std::function<qint64()> m_clock;
    QElapsedTimer m_timer;
    qint64 m_last = 0;
    bool m_painted = false;
};
