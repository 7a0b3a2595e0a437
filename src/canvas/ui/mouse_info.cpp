#include "canvas/ui/mouse_info.h"

#include "canvas/model/tool_prompts.h"
#include "platform/bounded_drawing.h"
#include "platform/messages.h"
#include "platform/view/drawing_view.h"

#include <QCoreApplication>
#include <QRect>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {
QPointer<QFrame> Box;
QPointer<QLabel> Label;
QPointer<QTimer> Timer;
bool Shown = false;
QPoint Place; // where the box shows, in the canvas's pixels

// The box stays shown to Qt on its canvas and is hidden by being put out of the canvas's sight:
// Qt asks the window system where the pointer is when a child widget is shown (for the enter
// and leave events of a widget appearing under the pointer), a round trip each time the
// pointer rests, which the box (that takes no mouse events) has no use for.
void PutAway()
{
    Shown = false;
    if (!Box)
        return;
    if (Box->isHidden())
        Box->show();
    Box->move(-Box->width() - 16, -Box->height() - 16);
}
} // namespace

void InstallMouseInfo(QWidget *canvas)
{
    if (!canvas)
        return;
    if (Box) {
        if (Box->parentWidget() != canvas)
            Box->setParent(canvas);
        PutAway();
        return;
    }
    Box = new QFrame(canvas);
    Box->setObjectName(QStringLiteral("picMouseInfo"));
    Box->setFrameShape(QFrame::Box);
    Box->setAutoFillBackground(true);
    QPalette pal = Box->palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0)); // &H00C0FFFF&
    pal.setColor(QPalette::WindowText, Qt::black);
    Box->setPalette(pal);
    // Clicks pass through to the drawing underneath.
    Box->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label = new QLabel(Box);
    Label->setObjectName(QStringLiteral("lblMouseInfo"));
    Label->setAttribute(Qt::WA_TranslucentBackground);
    Label->move(5, 2);
    Timer = new QTimer(Box);
    Timer->setObjectName(QStringLiteral("timerMouseInfo"));
    Timer->setInterval(500);
    QObject::connect(Timer, &QTimer::timeout, Box, [] { timerMouseInfo_Timer(); });
    PutAway();
}

QFrame *picMouseInfo() { return Box; }
QLabel *lblMouseInfo() { return Label; }
QTimer *timerMouseInfo() { return Timer; }
bool MouseInfoShown() { return Box && Shown && Box->isVisible(); }

void SetMouseInfoText(const QString &text)
{
    if (!Box)
        return;
    PutAway();
    Label->setText(text);
    Label->adjustSize();
    Label->move(5, 2);
    Box->resize(Label->width() + 12, Label->height() + 6);
}

void PositionMouseInfo(const vd::Box &keepClear)
{
    if (!Box || !Box->parentWidget())
        return;
    QWidget *canvas = Box->parentWidget();
    // The drawing's own cursor point, in its pixels.
    auto *view = qobject_cast<vd::DrawingView *>(canvas);
    const QPoint p = view ? view->control().cursorPixel().toPoint() : canvas->mapFromGlobal(QCursor::pos());
    const int w = Box->width(), h = Box->height();
    auto inside = [&](int left) { return left + w > canvas->width() ? canvas->width() - w : left; };
    int left = inside(p.x() + 15);
    int top = p.y() - 25;
    if (top - h < 0)
        top = h;
    if (view && !keepClear.isEmpty() && keepClear.isFinite()) {
        // The symbol on the cursor stays in sight: the box goes below it, else above it, else
        // to its right, whichever first fits on the canvas.
        constexpr int margin = 4;
        const QRect symbol = RectInView(QRectF(view->control().toPixel({keepClear.xmin, keepClear.ymax}),
                                               view->control().toPixel({keepClear.xmax, keepClear.ymin})),
                                        canvas->size())
                                 .adjusted(-margin, -margin, margin, margin);
        const QRect area = canvas->rect();
        const QPoint places[] = {{left, top},
                                 {left, symbol.bottom() + 1},
                                 {left, symbol.top() - h},
                                 {symbol.right() + 1, std::clamp(p.y() - h / 2, 0, std::max(0, area.height() - h))}};
        for (const QPoint &at : places) {
            const QRect r(at, QSize(w, h));
            if (area.contains(r) && !r.intersects(symbol)) {
                left = at.x();
                top = at.y();
                break;
            }
        }
    }
    Place = QPoint(left, top);
    if (Shown)
        Box->move(Place);
}

void HideMouseInfo()
{
    PutAway();
    if (Timer)
        Timer->stop();
}

void ResetMouseInfoTimer(bool arm)
{
    HideMouseInfo();
    if (arm && Timer)
        Timer->start();
}

void timerMouseInfo_Timer()
{
    if (Timer)
        Timer->stop();
    if (Box && !Label->text().isEmpty()) {
        Shown = true;
        Box->move(Place);
        Box->raise();
    }
    NotePromptShown();
    LetMessagesRunWithoutInput();
}
