/*
 * Builds the main toolbar as a fixed row of positions numbered from 1, each built from the
 * Positions table as a plain button, a check button, a sunken separator or a narrow placeholder.
 * Icons are painted once on a 24 by 24 grid by Draw and its shape helpers; positions without a
 * drawing get an empty icon. The owner works with the toolbar only by position number: presses and
 * clicks come back as ButtonDown and ButtonClick with that number, and numbers outside 1 to Count
 * find nothing. Check buttons keep their state in the slot, so a click alone never changes it;
 * only SetChecked does.
 */
#include "shell/window/main_toolbar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

#include <cmath>

namespace {
// One table row: the style a position is built with and its tooltip, empty for separators and most
// placeholders.
struct Position
{
    MainToolbar::Style style;
    const char *tip;
};

// Single-letter aliases keep the table rows short.
constexpr MainToolbar::Style B = MainToolbar::Style::Button;
constexpr MainToolbar::Style C = MainToolbar::Style::Check;
constexpr MainToolbar::Style S = MainToolbar::Style::Separator;
constexpr MainToolbar::Style P = MainToolbar::Style::Placeholder;

// Positions 1 to 35 (index 0 unused).
const Position Positions[MainToolbar::Count + 1] = {
    {P, ""},
    {B, "New Project (Ctl + N For Default New Project)"},
    {B, "Open Project (Ctl + O)"},
    {B, "Save Project (Ctl + S)"},
    {P, "Zoom Previous"},
    {S, ""},
    {P, "Add/Change Symbol"},
    {B, "Cut (Ctl + X)"},
    {B, "Copy (Ctl + C)"},
    {B, "Paste (Ctl + V)"},
    {B, "Delete"},
    {P, ""},
    {S, ""},
    {P, ""},
    {B, "Print (Ctl + P)"},
    {P, ""},
    {S, ""},
    {P, ""},
    {B, "Zoom In (F8)"},
    {B, "Zoom Out (F9)"},
    {B, "Zoom Extents (F10)"},
    {B, "Zoom Selection (F11)"},
    {B, "Zoom Previous (F12)"},
    {P, ""},
    {S, ""},
    {P, ""},
    {C, "Large Drawing Cursor"},
    {C, "Small Drawing Cursor"},
    {P, ""},
    {S, ""},
    {P, ""},
    {C, "Display The Page Scale Ruler"},
    {C, "Display The Floor Plan Scale Ruler"},
    {B, "Display The Ruler Properties"},
    {S, ""},
    {B, "Check For Updates"},
};

// IconSize is the painting grid; buttons are 30 by 32 pixels and placeholders only 4 pixels wide,
// so they show as thin gaps.
constexpr int IconSize = 24;
constexpr int ButtonWidth = 30;
constexpr int ButtonHeight = 32;
constexpr int PlaceholderWidth = 4;

// Small drawing helpers for the images, all on a 24 x 24 grid.
void Page(QPainter &p, const QRectF &r, const QColor &fill = Qt::white)
{
    // The top-right corner is cut 5 units along each edge, and the fold is drawn as two short
    // lines.
    const double fold = 5;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(QColor(80, 80, 80), 1));
    p.setBrush(fill);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void TextLines(QPainter &p, const QRectF &r, int count)
{
    p.setPen(QPen(QColor(120, 140, 180), 1));
    for (int i = 0; i < count; ++i) {
        // Lines start 4 units below the top, 3 apart, inset 3 on each side; three lines in a box
        // whose top is 4.5 land at 8.5, 11.5 and 14.5.
        const double y = r.top() + 4 + i * 3;
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
    }
}

void Magnifier(QPainter &p, const QPointF &c, double radius)
{
    p.setPen(QPen(QColor(90, 60, 30), 3.2, Qt::SolidLine, Qt::RoundCap));
    // The handle starts 0.72 radius along each axis from the centre, about 6.6 units out for a
    // radius of 6.5, and is drawn before the lens so the lens covers its inner end.
    const QPointF h1 = c + QPointF(radius * 0.72, radius * 0.72);
    p.drawLine(h1, h1 + QPointF(6, 6));
    p.setPen(QPen(QColor(50, 50, 60), 1.6));
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(c, radius, radius);
}

void Ruler(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(120, 90, 20), 1));
    p.setBrush(QColor(250, 220, 110));
    p.drawRect(r);
    p.setPen(QPen(QColor(90, 60, 10), 1));
    // Ticks every 3 units, alternating short (2.5) and long (4.5); a 21-wide ruler gets six, at 3
    // to 18, because i * 3 must stay below the width.
    for (int i = 1; i * 3 < r.width(); ++i) {
        const double x = r.left() + i * 3;
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.top() + (i % 2 ? 2.5 : 4.5)));
    }
}

QPixmap Draw(int position)
{
    QPixmap pm(IconSize, IconSize);
    // Transparent fill, so only the drawn shapes show on the button face.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // Coordinates ending in .5 centre 1-pixel pens on whole pixels, keeping thin lines sharp under
    // antialiasing.
    p.setRenderHint(QPainter::Antialiasing);
    switch (position) {
    case 1: { // new project
        Page(p, QRectF(4.5, 2.5, 14, 19));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 200, 0));
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            // Ten vertices step pi/5 from the top (-pi/2), alternating outer radius 5.5 and inner
            // 2.4, giving a five-pointed star centred at (17.5, 6.5); the first vertex starts the
            // path.
            const double a = i * M_PI / 5 - M_PI / 2;
            const double r = i % 2 ? 2.4 : 5.5;
            const QPointF pt(17.5 + r * std::cos(a), 6.5 + r * std::sin(a));
            i ? star.lineTo(pt) : star.moveTo(pt);
        }
        star.closeSubpath();
        p.drawPath(star);
        break;
    }
    case 2: { // open project
        p.setPen(QPen(QColor(140, 100, 20), 1));
        p.setBrush(QColor(230, 180, 60));
        p.drawRect(QRectF(2.5, 6.5, 17, 13));
        p.drawRect(QRectF(2.5, 4.5, 7, 3));
        p.setBrush(QColor(255, 215, 100));
        // The lighter flap is drawn last so it covers the lower part of the folder.
        QPolygonF flap{QPointF(5.5, 10.5), QPointF(22.5, 10.5), QPointF(19.5, 19.5), QPointF(2.5, 19.5)};
        p.drawPolygon(flap);
        break;
    }
    case 3: { // save project
        p.setPen(QPen(QColor(20, 40, 90), 1));
        p.setBrush(QColor(50, 90, 180));
        p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 3.5, 11, 7));
        p.setBrush(QColor(180, 190, 210));
        p.drawRect(QRectF(7.5, 14.5, 9, 6));
        p.setBrush(QColor(50, 90, 180));
        p.drawRect(QRectF(13.5, 15.5, 2, 4));
        break;
    }
    case 7: { // cut
        p.setPen(QPen(QColor(110, 110, 120), 1.6));
        p.drawLine(QPointF(8, 2.5), QPointF(15.5, 15));
        p.drawLine(QPointF(16, 2.5), QPointF(8.5, 15));
        p.setPen(QPen(QColor(200, 40, 40), 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(7, 18), 3.3, 3.3);
        p.drawEllipse(QPointF(17, 18), 3.3, 3.3);
        break;
    }
    case 8: { // copy
        Page(p, QRectF(3.5, 2.5, 11, 14));
        TextLines(p, QRectF(3.5, 4.5, 11, 12), 3);
        Page(p, QRectF(9.5, 7.5, 11, 14));
        TextLines(p, QRectF(9.5, 9.5, 11, 12), 3);
        break;
    }
    case 9: { // paste
        p.setPen(QPen(QColor(100, 60, 20), 1));
        p.setBrush(QColor(190, 130, 60));
        p.drawRoundedRect(QRectF(3.5, 4.5, 14, 17), 1.5, 1.5);
        p.setBrush(QColor(160, 160, 170));
        p.drawRect(QRectF(7.5, 2.5, 6, 4));
        Page(p, QRectF(10.5, 9.5, 10, 12));
        TextLines(p, QRectF(10.5, 11.5, 10, 10), 3);
        break;
    }
    case 10: { // delete
        p.setPen(QPen(QColor(210, 30, 30), 3.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    }
    case 14: { // print
        Page(p, QRectF(6.5, 2.5, 11, 8));
        p.setPen(QPen(QColor(60, 60, 70), 1));
        p.setBrush(QColor(170, 170, 180));
        p.drawRoundedRect(QRectF(2.5, 9.5, 19, 9), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 15.5, 11, 6));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 200, 60));
        p.drawEllipse(QPointF(18.5, 12.5), 1.2, 1.2);
        break;
    }
    case 18:
    case 19:
    case 20:
    case 21:
    case 22: {
        // Zoom In, Out, Extents, Selection and Previous share one magnifier and differ only in the
        // mark: 18 plus, 19 minus, 20 a square, 21 a dashed frame drawn behind the lens, 22 a
        // curved arrow.
        const QPointF c(9.5, 9.5);
        if (position == 21) {
            p.setPen(QPen(QColor(40, 40, 40), 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(1.5, 1.5, 16, 16));
        }
        Magnifier(p, c, 6.5);
        p.setPen(QPen(QColor(20, 60, 160), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Both 18 and 19 get the horizontal stroke; 18 adds the vertical one to make a plus.
        if (position == 18 || position == 19)
            p.drawLine(c - QPointF(3.5, 0), c + QPointF(3.5, 0));
        if (position == 18)
            p.drawLine(c - QPointF(0, 3.5), c + QPointF(0, 3.5));
        if (position == 20) {
            p.setPen(QPen(QColor(20, 60, 160), 1.4));
            p.drawRect(QRectF(c.x() - 3.5, c.y() - 3.5, 7, 7));
        }
        if (position == 22) {
            p.setPen(QPen(QColor(20, 130, 40), 1.8, Qt::SolidLine, Qt::RoundCap));
            // Qt arc angles are in sixteenths of a degree, so this is a 270-degree arc starting at
            // three o'clock; the two short lines form an arrow head at that start.
            p.drawArc(QRectF(c.x() - 3.5, c.y() - 3.5, 7, 7), 0, 270 * 16);
            p.drawLine(c + QPointF(3.5, 0), c + QPointF(5.5, -2));
            p.drawLine(c + QPointF(3.5, 0), c + QPointF(1.5, -2));
        }
        break;
    }
    case 26: { // large cursor
        p.setPen(QPen(QColor(30, 30, 30), 1.2));
        // The large cursor's lines span almost the whole 24-unit icon, the small one's 10 units;
        // both share the 5-unit centre box.
        p.drawLine(QPointF(12, 1), QPointF(12, 23));
        p.drawLine(QPointF(1, 12), QPointF(23, 12));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(9.5, 9.5, 5, 5));
        break;
    }
    case 27: { // small cursor
        p.setPen(QPen(QColor(30, 30, 30), 1.2));
        p.drawLine(QPointF(12, 7), QPointF(12, 17));
        p.drawLine(QPointF(7, 12), QPointF(17, 12));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(9.5, 9.5, 5, 5));
        break;
    }
    case 31: { // page ruler
        Page(p, QRectF(6.5, 8.5, 13, 14));
        Ruler(p, QRectF(1.5, 2.5, 21, 6));
        break;
    }
    case 32: { // floor plan ruler
        p.setPen(QPen(QColor(60, 60, 60), 1.4));
        p.setBrush(QColor(235, 235, 235));
        QPolygonF house{QPointF(4.5, 15), QPointF(12, 9.5), QPointF(19.5, 15), QPointF(19.5, 22.5), QPointF(4.5, 22.5)};
        p.drawPolygon(house);
        Ruler(p, QRectF(1.5, 1.5, 21, 6));
        break;
    }
    case 33: { // ruler properties
        Ruler(p, QRectF(1.5, 2.5, 21, 6));
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 10.5, 14, 12));
        p.setPen(QPen(QColor(40, 90, 200), 1.6));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(9, 14 + i * 3), QPointF(18, 14 + i * 3));
        break;
    }
    case 35: { // check for updates
        p.setPen(QPen(QColor(20, 70, 140), 1.2));
        p.setBrush(QColor(120, 180, 240));
        p.drawEllipse(QPointF(10.5, 10.5), 8, 8);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(10.5, 10.5), 3.5, 8);
        p.drawLine(QPointF(2.5, 10.5), QPointF(18.5, 10.5));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 160, 60));
        QPolygonF arrow{QPointF(15, 13), QPointF(21, 13), QPointF(21, 17), QPointF(23.5, 17),
                        QPointF(18, 23),  QPointF(12.5, 17), QPointF(15, 17)};
        p.drawPolygon(arrow);
        break;
    }
    default:
        // Positions with no drawing, separators and placeholders among them, give a null pixmap,
        // which DefaultImage turns into an empty icon.
        return QPixmap();
    }
    return pm;
}
} // namespace

QIcon MainToolbar::DefaultImage(int position)
{
    const QPixmap pm = Draw(position);
    return pm.isNull() ? QIcon() : QIcon(pm);
}

MainToolbar::MainToolbar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ctToolBar1"));
    setFocusPolicy(Qt::NoFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 3, 2, 3);
    layout->setSpacing(1);
    // Each position fills the slot of its own number, so slot 0 is never used.
    for (int pos = 1; pos <= Count; ++pos) {
        Slot &slot = m_slots[size_t(pos)];
        slot.style = Positions[pos].style;
        if (slot.style == Style::Separator) {
            auto *line = new QFrame(this);
            line->setFrameShape(QFrame::VLine);
            line->setFrameShadow(QFrame::Sunken);
            // Separators are plain sunken frames 8 pixels wide; only the slot's widget entry is
            // set for them.
            line->setFixedWidth(8);
            slot.widget = line;
            layout->addWidget(line);
            continue;
        }
        auto *button = new QToolButton(this);
        // Names run ctToolBar1_ followed by the position number, one per non-separator position.
        button->setObjectName(QStringLiteral("ctToolBar1_%1").arg(pos));
        // Buttons never take keyboard focus, so clicking one leaves focus where it was, for
        // example on the canvas.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(true);
        button->setToolTip(QString::fromUtf8(Positions[pos].tip));
        button->setIconSize(QSize(IconSize, IconSize));
        // Placeholders are still buttons, only 4 pixels wide and without an icon, so SetImage and
        // SetEnabled reach them as well.
        if (slot.style == Style::Placeholder) {
            button->setFixedSize(PlaceholderWidth, ButtonHeight);
        } else {
            button->setFixedSize(ButtonWidth, ButtonHeight);
            button->setIcon(DefaultImage(pos));
        }
        if (slot.style == Style::Check)
            button->setCheckable(true);
        // Zoom In and Zoom Out (18, 19) repeat while held: after 400 ms and then every 100 ms the
        // button's pressed and clicked signals fire again, so ButtonDown and ButtonClick repeat
        // too.
        if (Repeats(pos)) {
            button->setAutoRepeat(true);
            button->setAutoRepeatDelay(400);
            button->setAutoRepeatInterval(100);
        }
        // ButtonDown is sent for every button, placeholders included, while ButtonClick below
        // skips placeholders.
        connect(button, &QToolButton::pressed, this, [this, pos] { Q_EMIT ButtonDown(pos); });
        connect(button, &QToolButton::clicked, this, [this, pos] {
            const Slot &s = m_slots[size_t(pos)];
            // Qt has already toggled a check button when clicked arrives; this puts it back to the
            // stored state. Example: stored unchecked, a click shows checked for a moment, is
            // reset, and the click is reported; only SetChecked(pos, true) leaves it checked.
            if (s.style == Style::Check)
                s.button->setChecked(s.checked);
            if (s.style != Style::Placeholder)
                Q_EMIT ButtonClick(pos);
        });
        slot.button = button;
        slot.widget = button;
        layout->addWidget(button);
    }
    // The stretch keeps the buttons packed at the left when the toolbar is wider than they are.
    layout->addStretch(1);
}

const MainToolbar::Slot *MainToolbar::At(int position) const
{
    // Position 0 and anything above Count give null, which each accessor below treats as no
    // button.
    return position >= 1 && position <= Count ? &m_slots[size_t(position)] : nullptr;
}

MainToolbar::Style MainToolbar::ButtonStyle(int position) const
{
    const Slot *s = At(position);
    // Out-of-range positions report Placeholder, the style that sends no click.
    return s ? s->style : Style::Placeholder;
}

QToolButton *MainToolbar::Button(int position) const
{
    const Slot *s = At(position);
    return s ? s->button : nullptr;
}

QString MainToolbar::ToolTip(int position) const
{
    const QToolButton *b = Button(position);
    return b ? b->toolTip() : QString();
}

void MainToolbar::SetToolTip(int position, const QString &text)
{
    if (QToolButton *b = Button(position))
        b->setToolTip(text);
}

bool MainToolbar::IsEnabled(int position) const
{
    const QToolButton *b = Button(position);
    // isEnabledTo(this) looks only at the button and the widgets between it and the toolbar, so a
    // button still reads as enabled while the whole toolbar is disabled.
    return b && b->isEnabledTo(this);
}

void MainToolbar::SetEnabled(int position, bool enabled)
{
    if (QToolButton *b = Button(position))
        b->setEnabled(enabled);
}

bool MainToolbar::IsChecked(int position) const
{
    const Slot *s = At(position);
    // Reads the stored flag, which is the state every click is reset to.
    return s && s->checked;
}

void MainToolbar::SetChecked(int position, bool checked)
{
    const Slot *s = At(position);
    // Only check buttons keep a state; calls for other styles are ignored.
    if (!s || s->style != Style::Check)
        return;
    m_slots[size_t(position)].checked = checked;
    s->button->setChecked(checked);
}

void MainToolbar::SetImage(int position, const QIcon &icon)
{
    if (QToolButton *b = Button(position))
        b->setIcon(icon);
}

bool MainToolbar::Repeats(int position) const { return position == 18 || position == 19; }
