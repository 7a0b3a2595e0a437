#pragma once
#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

#include "platform/gui/input_router.h"

class QLabel;
class QScrollBar;
class QToolButton;

// One section of the properties pane: a borderless picture in the section stack, hidden
// until a builder places it. Each section Part makes its own (a subclass or a plain
// PropertiesSection with child controls) and writes one setter, SetupProperties<Name>,
// that runs the protocol through RunSectionProtocol.
class PropertiesSection : public QFrame
{
    Q_OBJECT
public:
    // `name` is the picture's name ("picPropertiesGeneral_5", "picPropertiesFillAngle").
    PropertiesSection(const QString &name, QWidget *stack);

    // The mode of the last placement (or what the section derives from it), as decimal text.
    QString Tag;
    // Non-empty ("-1", "1" for sliders) while a setter fills the controls: every change
    // handler of the section returns at once while it is set.
    QString Guard;
    bool Guarded() const { return !Guard.isEmpty(); }
    // The section's bottom in the stack (top + height).
    long Bottom() const { return long(y() + height()); }
};

// Marks a section (or a control's tag) while a setter fills it; cleared when it leaves.
class SectionGuard
{
public:
    explicit SectionGuard(QString &mark, const QString &value = QStringLiteral("-1")) : m_mark(mark) { m_mark = value; }
    ~SectionGuard() { m_mark.clear(); }
    SectionGuard(const SectionGuard &) = delete;
    SectionGuard &operator=(const SectionGuard &) = delete;

private:
    QString &m_mark;
};

// What a section setter asks of the protocol for one call.
struct SectionCall
{
    long Mode = 0;
    bool Visible = true;
    std::optional<int> Left{}; // no position: the section stays where it is
    std::optional<int> Top{};
    // Fills the controls from the values (placing modes and -2/-3), under the guard.
    std::function<void(long mode)> Fill{};
    // Text written to the tag for a placing mode; the mode itself when empty.
    QString TagText{};
    // Whether the section's controls go to the end of the tab order when placed.
    bool JoinTabOrder = true;
};

// The protocol every section setter follows:
//   0 hides (result 0); -1 shows (0); -2 and -3 fill in place without moving or showing (0);
//   any other mode places: tag, position (when Left is given and differs), visibility,
//   fill under the guard, tab order, and returns the bottom.
long RunSectionProtocol(PropertiesSection &section, const SectionCall &call);
// A build starts a new tab order: the sections it places follow one another in it.
void ResetSectionTabOrder();

// The right-hand pane of the main window: a toolbar holder with the go-to-main button, the
// title bar, a vertical scroll bar in its frame, and the section stack (picPropertiesGeneral
// 22) in which every section lives. It fills its parent (the main window's picProperties).
class PropertiesPane : public QWidget
{
    Q_OBJECT
public:
    // Made as an InputOwner<PropertiesPane>: its wheel comes through the input router.
    PropertiesPane(const InputOwnerKey &key, QWidget *parent);

    QWidget *picPropertiesToolBar() const { return m_toolbarHolder; }
    QToolButton *GoToMainButton() const { return m_goToMain; }
    QWidget *picPropertiesTitle() const { return m_titleBar; }
    QLabel *lblPropertiesTitle() const { return m_title; }
    QWidget *picvscrollProperties() const { return m_scrollFrame; }
    QScrollBar *vscrollProperties() const { return m_scroll; }
    // The section stack: the parent of every section.
    QWidget *Stack() const { return m_stack; }

    // The title and its back colour (-1: ColorTable entry 14), given to the title bar and
    // the toolbar.
    void SetPropertiesTitle(const QString &text, long backColour);
    bool IsPropertiesScrollBarNeeded() const;
    void UpdatePropertiesScrollBar();
    void PositionPropertiesScrollFrame();
    void PositionPropertiesSections();
    // The stack slides under the toolbar by the scroll bar's value.
    void vscrollProperties_Change();
    void SetStackHeight(int height);
    // Scrolls the stack the least that shows the whole of a widget in it (its top when it is
    // taller than the pane).
    void ScrollIntoView(const QWidget *w);

    // Called after the stack's size changed (the layout Parts refit their wide controls).
    std::function<void()> StackResized;
    // The go-to-main button was clicked.
    std::function<void()> GoToMainClicked;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Over the pane the wheel moves its scroll bar.
    void wheelEvent(QWheelEvent *event) override;

private:
    void LayoutPane();
    void FitTitle();

    QWidget *m_toolbarHolder = nullptr;
    QToolButton *m_goToMain = nullptr;
    QWidget *m_titleBar = nullptr;
    QLabel *m_title = nullptr;
    QString m_fullTitle;
    QWidget *m_scrollFrame = nullptr;
    QScrollBar *m_scroll = nullptr;
    QWidget *m_stack = nullptr;
};
