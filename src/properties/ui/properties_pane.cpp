/*
 * Builds and lays out the properties pane: a toolbar holder with one button, a title bar with a
 * label, a vertical scroll bar in its own frame, and a stack widget that holds the sections and
 * slides up under the toolbar by the scroll bar's value. Sections are placed through
 * RunSectionProtocol, which tags, moves, shows and fills a section under its guard, then chains
 * its focusable controls onto a file-wide tab-order tail that ResetSectionTabOrder clears. The
 * pane's event filter watches its parent, title bar, scroll frame and stack, and refits the
 * matching child on each resize. The same filter, also reached through the input router, sends the
 * wheel to the pane unless the combo or spin box under it has focus.
 */
#include "properties/ui/properties_pane.h"

#include "platform/gui/input_router.h"
#include "properties/model/pane_protocol.h"
#include "shell/window/colors.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

namespace {
// The title bar starts 3 pixels before the holder's right edge and shares its height, and the
// scroll frame starts just below the holder.
constexpr int ToolbarHolderWidth = 36;
constexpr int ToolbarHolderHeight = 27;
// 75 and 255 twips at 15 twips a pixel.
constexpr int TitleLabelTop = 5;
constexpr int TitleLabelHeight = 17;
// The scroll frame sits 2 pixels in from the pane's right edge.
constexpr int ScrollFrameWidth = 20;

// The combo or spin box a widget is (or is part of, such as an editable combo's line edit),
// up to the stack; null for anything else.
QWidget *WheelValueControl(QWidget *w, const QWidget *stack)
{
    // Stopping at the stack keeps controls outside it from matching, and stopping at any window
    // means a widget inside a separate top-level window is never matched to a box beyond that
    // window.
    for (; w && w != stack; w = w->parentWidget()) {
        if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
            return w;
        if (w->isWindow())
            return nullptr;
    }
    // Reached when the walk runs out of parents or arrives at the stack itself.
    return nullptr;
}

// The last control given its place in the tab order by a placed section.
QPointer<QWidget> TabTail;

// The section's tab-focusable descendants are chained in findChildren order after the current
// tail, so sections placed one after another in a build form one chain. With tail A and controls B
// and C, the order becomes A, B, C, and C becomes the new tail.
void JoinTabOrder(PropertiesSection &section)
{
    const auto children = section.findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (!(w->focusPolicy() & Qt::TabFocus))
            continue;
        // No link is made when the tail was deleted (the QPointer reads null), is this same
        // widget, or lies in another window, because Qt links tab order only within one window.
        if (TabTail && TabTail != w && TabTail->window() == w->window())
            QWidget::setTabOrder(TabTail, w);
        // The tail moves on even when no link was made, so the next control chains from this one.
        TabTail = w;
    }
}

QColor TitleColour(long colour)
{
    if (colour == -1)
        colour = ColorTable[14];
    // Any value other than -1 goes to TranslateColor unchanged before it is turned into a QColor.
    return ToQColor(TranslateColor(colour));
}
} // namespace

// After this, the first focusable control of the next placed section starts a fresh chain instead
// of following a control from the previous build.
void ResetSectionTabOrder() { TabTail = nullptr; }

PropertiesSection::PropertiesSection(const QString &name, QWidget *stack) : QFrame(stack)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    // An opaque background keeps whatever lies under a section in the stack from showing through.
    setAutoFillBackground(true);
    hide();
}

long RunSectionProtocol(PropertiesSection &section, const SectionCall &call)
{
    switch (call.Mode) {
    case SectionHide:
        section.hide();
        return 0;
    case SectionShow:
        section.show();
        return 0;
    case SectionSet:
    case SectionSetOther:
        if (call.Fill) {
            // The guard sets Guard to "-1" for the duration of the fill and clears it when it
            // leaves scope, so change handlers fired by the fill see Guarded() and return.
            SectionGuard guard(section.Guard);
            call.Fill(call.Mode);
        }
        return 0;
    default:
        break;
    }
    // With mode 5 and no TagText, the tag becomes "5".
    section.Tag = call.TagText.isEmpty() ? QString::number(call.Mode) : call.TagText;
    // A missing Top keeps the current y. A section at (0, 40) given Left 10 and no Top moves to
    // (10, 40); given Left 0 and no Top, it is not moved.
    if (call.Left && (*call.Left != section.x() || call.Top.value_or(section.y()) != section.y()))
        section.move(*call.Left, call.Top.value_or(section.y()));
    section.setVisible(call.Visible);
    if (call.Fill) {
        SectionGuard guard(section.Guard);
        call.Fill(call.Mode);
    }
    if (call.JoinTabOrder)
        JoinTabOrder(section);
    // This is y plus height after any move.
    return section.Bottom();
}

PropertiesPane::PropertiesPane(const InputOwnerKey &key, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertiesPane"));

    // The stack is created first, so the holder, title bar and scroll frame made after it sit
    // above it as it slides up.
    m_stack = new QWidget(this);
    m_stack->setObjectName(QStringLiteral("picPropertiesGeneral_22"));
    m_stack->setFocusPolicy(Qt::NoFocus);
    // The filter sees the stack's resizes, which widen the sections, and its wheel events.
    m_stack->installEventFilter(this);

    m_toolbarHolder = new QWidget(this);
    m_toolbarHolder->setObjectName(QStringLiteral("picPropertiesToolBar"));
    m_toolbarHolder->setAutoFillBackground(true);
    // The -2 offsets put the holder's top and left 2 pixels outside the pane.
    m_toolbarHolder->setGeometry(-2, -2, ToolbarHolderWidth, ToolbarHolderHeight);
    m_goToMain = new QToolButton(m_toolbarHolder);
    m_goToMain->setObjectName(QStringLiteral("ctToolBarProperties_1"));
    m_goToMain->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    m_goToMain->setAutoRaise(true);
    m_goToMain->setFocusPolicy(Qt::NoFocus);
    m_goToMain->setGeometry(4, 4, 28, 21);
    // The button stays disabled until a non-empty tooltip is given to it.
    m_goToMain->setEnabled(false);
    connect(m_goToMain, &QToolButton::clicked, this, [this] {
        // When no callback is set, a click does nothing.
        if (GoToMainClicked)
            GoToMainClicked();
    });

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("picPropertiesTitle"));
    m_titleBar->setAutoFillBackground(true);
    // The width starts at zero; LayoutPane sets it from PropertiesTitleWidth.
    m_titleBar->setGeometry(ToolbarHolderWidth - 3, -2, 0, ToolbarHolderHeight);
    m_title = new QLabel(m_titleBar);
    m_title->setObjectName(QStringLiteral("lblPropertiesTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    // The label is translucent so the title bar's palette colour shows behind the text.
    m_title->setAttribute(Qt::WA_TranslucentBackground);
    QFont f = m_title->font();
    f.setBold(true);
    m_title->setFont(f);
    // Each resize of the bar re-sizes the label and re-fits the title in the filter.
    m_titleBar->installEventFilter(this);

    m_scrollFrame = new QWidget(this);
    m_scrollFrame->setObjectName(QStringLiteral("picvscrollProperties"));
    // The frame stays hidden until UpdatePropertiesScrollBar finds the stack taller than the room
    // below the toolbar.
    m_scrollFrame->hide();
    m_scrollFrame->installEventFilter(this);
    m_scroll = new QScrollBar(Qt::Vertical, m_scrollFrame);
    m_scroll->setObjectName(QStringLiteral("vscrollProperties"));
    m_scroll->setSingleStep(10);
    m_scroll->setPageStep(25);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // Every change of value, whether by wheel, drag or ScrollIntoView, moves the stack.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this] { vscrollProperties_Change(); });

    SetPropertiesTitle(QStringLiteral("Properties"), -1);
    if (parent) {
        // Watching the parent's resizes keeps the pane the same size as its parent.
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    // The wheel scrolls the pane; a combo or spin box under the cursor takes it only once it
    // has the focus (seen here before the box itself, for every box a section makes).
    AddInputHandler(InputSlot::Pane, key, this, [this](RoutedInput &input) {
        const QEvent::Type type = input.Event->type();
        // Only Wheel and Polish events that have a target go to the filter; every other event
        // passes to the target.
        const bool taken = (type == QEvent::Wheel || type == QEvent::Polish) && input.Target
                           && eventFilter(input.Target, input.Event);
        return taken ? InputVerdict::Take : InputVerdict::Pass;
    });
    // This sizes the title bar and stack for the starting geometry.
    LayoutPane();
}

void PropertiesPane::wheelEvent(QWheelEvent *event)
{
    if (!m_scrollFrame->isVisibleTo(this)) {
        // Without a shown scroll bar, the event is ignored so it propagates to the parent.
        event->ignore();
        return;
    }
    // The scroll bar's own wheel handling changes its value, and with it the stack's position.
    QCoreApplication::sendEvent(m_scroll, event);
}

void PropertiesPane::SetPropertiesTitle(const QString &text, long backColour)
{
    // The full text is kept so FitTitle can elide it again whenever the bar's width changes.
    m_fullTitle = text;
    FitTitle();
    const QColor c = TitleColour(backColour);
    // The title bar and toolbar holder always get the same colour.
    for (QWidget *w : {m_titleBar, m_toolbarHolder}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, c);
        w->setPalette(p);
    }
}

void PropertiesPane::FitTitle()
{
    // A centred title wider than the bar would lose both ends, and with them the state in
    // brackets at its end: the name before it gives way instead.
    const QFontMetrics fm(m_title->font());
    const int room = m_title->width() - 4;
    QString shown = m_fullTitle;
    if (room > 0 && fm.horizontalAdvance(shown) > room) {
        // A state part counts only when the title ends with ')'; it runs from the last " (" to the
        // end.
        const qsizetype open = m_fullTitle.endsWith(QLatin1Char(')')) ? m_fullTitle.lastIndexOf(QStringLiteral(" (")) : -1;
        const QString state = open > 0 ? m_fullTitle.mid(open) : QString();
        const int left = room - fm.horizontalAdvance(state);
        // For "Rectangle (locked)" in a narrow bar, " (locked)" stays whole and "Rectangle" is
        // elided into the width left, provided that width exceeds four dots. Otherwise the whole
        // title is elided at the right.
        shown = left > fm.horizontalAdvance(QStringLiteral("...."))
                    ? fm.elidedText(m_fullTitle.left(open > 0 ? open : m_fullTitle.size()), Qt::ElideRight, left) + state
                    : fm.elidedText(m_fullTitle, Qt::ElideRight, room);
    }
    m_title->setText(shown);
    // The tooltip carries the full title only when the shown text was shortened.
    m_title->setToolTip(shown == m_fullTitle ? QString() : m_fullTitle);
}

bool PropertiesPane::IsPropertiesScrollBarNeeded() const
{
    // The room is the pane's height less the holder's height of 27.
    return m_stack->height() > height() - m_toolbarHolder->height();
}

void PropertiesPane::UpdatePropertiesScrollBar()
{
    if (IsPropertiesScrollBarNeeded()) {
        const int room = height() - m_toolbarHolder->height();
        // The maximum is the overflow: a 600-pixel stack in a 400-pixel pane gives room 373 and
        // maximum 227. Results above 32767 are capped there.
        m_scroll->setMaximum(std::clamp(m_stack->height() - room, 0, 32767));
        PositionPropertiesScrollFrame();
        m_scrollFrame->show();
        // Raising the frame puts it above the stack, which would otherwise cover it.
        m_scrollFrame->raise();
    } else {
        m_scrollFrame->hide();
        // Returning to 0 emits valueChanged when the value was non-zero, and that moves the stack
        // back under the toolbar.
        m_scroll->setValue(0);
    }
}

void PropertiesPane::PositionPropertiesScrollFrame()
{
    // The holder's y of -2 plus 27, less 1, gives 24, so the frame overlaps the holder's bottom
    // row by one pixel.
    const int top = m_toolbarHolder->y() + m_toolbarHolder->height() - 1;
    m_scrollFrame->setGeometry(width() - ScrollFrameWidth - 2, top, ScrollFrameWidth,
                               std::max(height() - m_toolbarHolder->y() - m_toolbarHolder->height(), 0));
}

void PropertiesPane::PositionPropertiesSections()
{
    // The stack's top is the holder height less the scroll value when the bar is shown; a value of
    // 40 gives y = 27 - 40 = -13.
    m_stack->move(0, m_toolbarHolder->height() - (m_scrollFrame->isVisibleTo(this) ? m_scroll->value() : 0));
}

// Unlike PositionPropertiesSections, this applies the value even while the frame is hidden.
void PropertiesPane::vscrollProperties_Change() { m_stack->move(0, m_toolbarHolder->height() - m_scroll->value()); }

// Negative heights become 0.
void PropertiesPane::SetStackHeight(int height) { m_stack->resize(m_stack->width(), std::max(height, 0)); }

void PropertiesPane::ScrollIntoView(const QWidget *w)
{
    // Nothing happens for a null widget, a widget outside the stack, or when no scroll bar is
    // shown.
    if (!w || !m_stack->isAncestorOf(w) || !m_scrollFrame->isVisibleTo(this))
        return;
    const int top = w->mapTo(m_stack, QPoint(0, 0)).y(), bottom = top + w->height();
    const int room = height() - m_toolbarHolder->height();
    int value = m_scroll->value();
    // With room 373 and value 0, a widget spanning 400 to 450 sets value 77. For a widget taller
    // than the room, the top check that follows wins, so its top shows.
    if (bottom > value + room)
        value = bottom - room;
    if (top < value)
        value = top;
    // setValue clamps the value to the bar's range, and any change moves the stack through
    // valueChanged.
    m_scroll->setValue(value);
}

void PropertiesPane::LayoutPane()
{
    m_titleBar->setGeometry(m_titleBar->x(), m_titleBar->y(), PropertiesTitleWidth(width(), m_toolbarHolder->width()),
                            m_titleBar->height());
    // The stack keeps its top and takes the pane's inner width (less the scroll bar when shown).
    m_stack->resize(width(), m_stack->height());
    PositionPropertiesScrollFrame();
    // Raising in this order puts the holder, then the title bar, and then a shown scroll frame
    // above the stack.
    m_toolbarHolder->raise();
    m_titleBar->raise();
    if (m_scrollFrame->isVisibleTo(this))
        m_scrollFrame->raise();
}

void PropertiesPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutPane();
    // A new height changes the room below the toolbar, so the need for the bar and its maximum are
    // worked out again after the layout.
    UpdatePropertiesScrollBar();
}

bool PropertiesPane::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // On Polish, a box in the stack that takes focus by wheel is changed to StrongFocus. A wheel
    // over an unfocused box is taken by the pane, while a focused box keeps its wheel.
    if ((type == QEvent::Wheel || type == QEvent::Polish) && watched->isWidgetType()) {
        QWidget *box = WheelValueControl(static_cast<QWidget *>(watched), m_stack);
        if (box && m_stack->isAncestorOf(box)) {
            if (type == QEvent::Polish) {
                // Not focused by the wheel itself.
                if ((box->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
                    box->setFocusPolicy(Qt::StrongFocus);
            } else if (!box->hasFocus()) {
                // The pane scrolls, or ignores the event when no bar is shown, but returning true
                // means the box never receives the event.
                wheelEvent(static_cast<QWheelEvent *>(event));
                return true;
            }
        }
        // Wheel and Polish events outside any box in the stack pass on untouched.
        return false;
    }
    if (event->type() == QEvent::Resize) {
        if (watched == parentWidget()) {
            // The pane follows its parent's new size.
            setGeometry(parentWidget()->rect());
        } else if (watched == m_titleBar) {
            m_title->setGeometry(0, TitleLabelTop, m_titleBar->width(), TitleLabelHeight);
            FitTitle();
        } else if (watched == m_scrollFrame) {
            // The bar overhangs its frame by one pixel at the top and at the bottom.
            m_scroll->setGeometry(0, -1, m_scrollFrame->width(), m_scrollFrame->height() + 2);
        } else if (watched == m_stack) {
            // Sections are strips across the stack: they follow its width.
            for (PropertiesSection *s : m_stack->findChildren<PropertiesSection *>(QString(), Qt::FindDirectChildrenOnly))
                if (s->width() != m_stack->width())
                    s->resize(m_stack->width(), s->height());
            // The callback runs after the sections have taken the stack's width.
            if (StackResized)
                StackResized();
        }
    }
    return QWidget::eventFilter(watched, event);
}
