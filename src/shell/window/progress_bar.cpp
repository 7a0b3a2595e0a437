/*
 * Draws the main window's block progress bar and drives it through free functions that act on the
 * bar MainForm owns. ShowProgressBar resets the running percentage, stores the step and shows the
 * bar with its frame. AdvanceProgressBar adds that fixed step, StepProgressBar sets a value that
 * its caller tracks, and HideProgressBar hides the frame. The forced repaints of both advance
 * paths go through one shared pace, so work that holds the event loop still shows its progress
 * without painting on every step.
 */
#include "shell/window/progress_bar.h"

#include "platform/gui/paint_pace.h"
#include "shell/window/frm_main.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

double ProgressTotal = 0;
double ProgressStep = 0;

namespace {
const QColor Ground(33, 62, 148);
const QColor Block(74, 139, 233);
const QColor CaptionShadow(40, 102, 157);
constexpr int BlockWidth = 7;
constexpr int BlockGap = 2;

// The main window's bar is advanced by work that holds the event loop (an undo, a delete):
// its forced paints are paced, the last state always shown.
PaintPace &BarPace()
{
    // One pace serves every call, so the Painted call in ShowProgressBar affects when the advance
    // paths' next forced paint is due.
    static PaintPace pace;
    return pace;
}

void PaintAdvance(BlockProgressBar *bar, bool last)
{
    // A step paints only when the pace says one is due; the final step paints regardless, so the
    // full bar is never left unshown.
    if (last || BarPace().TakeDue()) {
        bar->repaint();
        if (last)
            BarPace().Painted();
    }
}
} // namespace

BlockProgressBar::BlockProgressBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SonicProBar1"));
    // paintEvent fills the whole rect with Ground first, so Qt need not clear the background
    // before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BlockProgressBar::SetValue(int value)
{
    // Values outside 0 to 100 are clamped, and an unchanged value schedules no paint.
    value = std::clamp(value, 0, 100);
    if (value == m_value)
        return;
    m_value = value;
    update();
}

void BlockProgressBar::SetCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void BlockProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Ground);
    const QRect inner = rect().adjusted(2, 2, -2, -2);
    // For example, an inner width of 192 at 50% gives 96 filled pixels: 7-pixel blocks start every
    // 9 pixels, and the block at x = 90 is cut to min(7, 6) = 6.
    const int filled = inner.width() * m_value / 100;
    for (int x = 0; x < filled; x += BlockWidth + BlockGap)
        p.fillRect(QRect(inner.left() + x, inner.top(), std::min(BlockWidth, filled - x), inner.height()), Block);
    if (!m_caption.isEmpty()) {
        p.setPen(CaptionShadow);
        // The shadow is drawn one pixel right and down first, then the white caption goes over it.
        p.drawText(rect().translated(1, 1), Qt::AlignCenter, m_caption);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, m_caption);
    }
}

void ShowProgressBar(const QString &caption, long, long, long, long, double step)
{
    // The total is reset even without a main window, so the next advance starts from 0.
    ProgressTotal = 0;
    ProgressStep = step;
    if (!MainForm)
        return;
    BlockProgressBar *bar = MainForm->SonicProBar1();
    bar->SetCaption(caption);
    bar->SetValue(0);
    bar->raise();
    bar->show();
    MainForm->picProgressBar()->raise();
    MainForm->picProgressBar()->show();
    MainForm->picProgressBar()->repaint();
    // Tells the shared pace that a paint was just forced.
    BarPace().Painted();
}

void AdvanceProgressBar(bool refresh)
{
    // Capped at 100; for example, a step of 30 gives 30, 60, 90 and then 100.
    ProgressTotal = std::min(ProgressTotal + ProgressStep, 100.0);
    if (!MainForm)
        return;
    BlockProgressBar *bar = MainForm->SonicProBar1();
    const int value = int(std::lround(ProgressTotal));
    // Rounding to whole percents means a step too small to change the shown value skips both
    // SetValue and the paint.
    if (value == bar->Value())
        return;
    bar->SetValue(value);
    // With refresh false, SetValue's update() only schedules an ordinary paint.
    if (refresh)
        PaintAdvance(bar, value == 100);
}

float StepProgressBar(float value, float step, const QString &caption, bool)
{
    // The caller keeps the running value and passes it back in; the next value is returned even
    // when there is no window.
    const float next = value + step;
    if (!MainForm)
        return next;
    BlockProgressBar *bar = MainForm->SonicProBar1();
    const int before = bar->Value();
    const QString captionBefore = bar->Caption();
    bar->SetValue(int(std::lround(next)));
    if (!caption.isEmpty())
        bar->SetCaption(caption);
    // A forced paint is considered only when the value or the caption actually changed.
    if (bar->Value() != before || bar->Caption() != captionBefore)
        PaintAdvance(bar, bar->Value() == 100);
    return next;
}

void HideProgressBar()
{
    if (!MainForm)
        return;
    // What the bar covered is painted with the window's next paint, not forced now.
    MainForm->picProgressBar()->hide();
}
