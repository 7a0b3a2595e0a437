#include "shell/window/progress_bar.h"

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
} // namespace

BlockProgressBar::BlockProgressBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SonicProBar1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BlockProgressBar::SetValue(int value)
{
    m_value = std::clamp(value, 0, 100);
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
    const int filled = inner.width() * m_value / 100;
    for (int x = 0; x < filled; x += BlockWidth + BlockGap)
        p.fillRect(QRect(inner.left() + x, inner.top(), std::min(BlockWidth, filled - x), inner.height()), Block);
    if (!m_caption.isEmpty()) {
        p.setPen(CaptionShadow);
        p.drawText(rect().translated(1, 1), Qt::AlignCenter, m_caption);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, m_caption);
    }
}

void ShowProgressBar(const QString &caption, long, long, long, long, double step)
{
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
}

void AdvanceProgressBar(bool refresh)
{
    ProgressTotal = std::min(ProgressTotal + ProgressStep, 100.0);
    if (!MainForm)
        return;
    BlockProgressBar *bar = MainForm->SonicProBar1();
    const int value = int(std::lround(ProgressTotal));
    // A repaint paints every pending part of the window (the drawing too): only when the
    // bar shows something new, so a long run costs at most a hundred of them.
    if (value == bar->Value())
        return;
    bar->SetValue(value);
    if (refresh)
        bar->repaint();
}

float StepProgressBar(float value, float step, const QString &caption, bool)
{
    const float next = value + step;
    if (!MainForm)
        return next;
    BlockProgressBar *bar = MainForm->SonicProBar1();
    bar->SetValue(int(std::lround(next)));
    if (!caption.isEmpty())
        bar->SetCaption(caption);
    bar->repaint();
    return next;
}

void HideProgressBar()
{
    if (!MainForm)
        return;
    MainForm->picProgressBar()->hide();
    MainForm->repaint();
}
