/*
 * Holds the main window. It builds the client area's panes (menu bar, toolbar, status boxes,
 * progress panel, dividers, tree, drawing, a tab-switched right column and the library strip) and
 * places them by hand from the shared divider positions. ResizeFormObjects makes the start-up
 * layout. Form_Resize, run by the client area's resize, clamps the dividers to the new size and
 * calls ResizeAfterVerticalDividerMove, which a finished divider drag also calls. Resize events of
 * watched panes run PlaceInnerPanes to fit the widgets inside them. Closing goes through
 * QueryUnload and then Unload, and the window's placement is recorded on every visible move,
 * resize and state change.
 */
#include "shell/window/frm_main.h"

#include "platform/gui/input_router.h"
#include "shell/core/app_paths.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "shell/core/settings.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/core/unwired_hooks.h"
#include "shell/window/canvas_placeholder.h"
#include "shell/window/command_bars.h"
#include "shell/window/divider_tracker.h"
#include "shell/window/main_services.h"
#include "shell/window/main_setup.h"
#include "shell/window/main_toolbar.h"
#include "shell/window/progress_bar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

// Cleared by the destructor when it still points at the window being destroyed.
frmMain *MainForm = nullptr;
// Defaults: the document counts as unmodified and a save counts as successful (0). QueryUnload
// treats a nonzero save result as a failure.
std::function<bool()> frmMain::DocumentModified = [] { return false; };
std::function<long()> frmMain::SaveCurrentProject = [] { return 0L; };

namespace {
// Widths of the first three status boxes; the fourth takes the rest of the screen width.
constexpr int StatusWidths[3] = {390, 100, 360};

// The main window takes the keyboard once it is shown, and a modal window that closes hands it
// back to the window under it. Not every desktop gives it (none without a window manager; one
// may keep it from a window shown while the splash had it), and then no window has the
// keyboard: the keys still go to the window under the pointer, but its shortcuts, Ctrl+Z among
// them, reach nothing. The desktop's word that the modal window became active can also come
// after it closed (a busy machine, a window closed at once) and give the keyboard to a window
// no longer shown.
class ModalCloseActivation : public QObject
{
public:
    // Watches three things: changes of the application's focus window, Hide events routed through
    // the Shell input slot, and the main window's own Show. The input handler always answers Pass,
    // so other handlers still get the event.
    ModalCloseActivation(const InputOwnerKey &key, QWidget *main) : QObject(main), m_main(main)
    {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &ModalCloseActivation::FocusWindowChanged);
        AddInputHandler(InputSlot::Shell, key, this, [this](RoutedInput &input) {
            if (input.Event->type() == QEvent::Hide && input.Target)
                Hidden(input.Target);
            return InputVerdict::Pass;
        });
        main->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Shown, once the desktop has had its say.
        if (watched == m_main && event->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this] { ActivateBelow(nullptr); });
        return false;
    }

private:
    void Hidden(QWidget *closed)
    {
        // Only a top-level modal window that is hiding needs the keyboard handed on.
        if (!closed->isWindow() || !closed->isModal())
            return;
        // Once the desktop has had its say about the window that closed.
        QPointer<QWidget> below = closed->parentWidget() ? closed->parentWidget()->window() : nullptr;
        // When the closing window is not the focus window yet, its activation notice may still
        // arrive. The flag makes the next focus-window change act even if no window is named.
        if (QGuiApplication::focusWindow() != closed->windowHandle()) {
            m_lateWord = true;
            m_lateBelow = below;
        }
        QTimer::singleShot(0, this, [this, below] { ActivateBelow(below); });
    }

    void FocusWindowChanged(QWindow *window)
    {
        // A window that is not shown never keeps the keyboard; no window at all only when
        // that is the closed modal window's late word (it was deleted meanwhile).
        const bool late = std::exchange(m_lateWord, false);
        // Returns when the new focus window is shown. When no window is named, it returns unless a
        // late notice was expected. The flag is cleared on every change either way.
        if (window ? window->isVisible() : !late)
            return;
        QPointer<QWidget> below = m_lateBelow;
        QTimer::singleShot(0, this, [this, below] { ActivateBelow(below); });
    }

    // Runs deferred through a zero-delay single shot, so the desktop's own activation has been
    // processed first.
    void ActivateBelow(QWidget *below)
    {
        const QWidget *active = QApplication::activeWindow();
        if (active && active->isVisible())
            return;
        // The order of choice is an open modal window, then the visible window under the closed
        // one, then the main window.
        QWidget *next = QApplication::activeModalWidget();
        if (!next)
            next = below && below->isVisible() ? below : m_main.data();
        if (next && next->isVisible())
            next->activateWindow();
    }

    QPointer<QWidget> m_main;
    bool m_lateWord = false;
    QPointer<QWidget> m_lateBelow;
};
const QColor DividerDesignColor(255, 192, 128); // light orange until the colours are set

// The client area: the frame's panes are placed on it by hand, so its resize runs the
// window's layout steps.
class MainClientArea : public QWidget
{
public:
    // Form_Resize runs only after the base resize has updated the area's size.
    MainClientArea(frmMain *owner) : QWidget(owner), m_owner(owner) { setObjectName(QStringLiteral("ClientArea")); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        m_owner->Form_Resize();
    }

private:
    frmMain *m_owner;
};

// A divider: a plain bar with the sizing cursor; a left press starts a drag.
class DividerBar : public QWidget
{
public:
    DividerBar(QWidget *parent, bool vertical, std::function<void(const QPoint &)> onPress)
        : QWidget(parent), m_onPress(std::move(onPress))
    {
        setCursor(vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        setFocusPolicy(Qt::NoFocus);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, DividerDesignColor);
        setPalette(pal);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && m_onPress)
            m_onPress(mapToParent(event->position().toPoint()));
    }

private:
    std::function<void(const QPoint &)> m_onPress;
};

QWidget *MakePane(QWidget *parent, const char *name)
{
    auto *pane = new QWidget(parent);
    pane->setObjectName(QString::fromLatin1(name));
    pane->setAutoFillBackground(true);
    return pane;
}

// The upper bound is applied first, so when low exceeds high the result is low: Clamp(5, 10, 8)
// gives max(10, 5) = 10.
int Clamp(long value, long low, long high) { return int(std::max(low, std::min(value, high))); }
} // namespace

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quorvel 4.0 [ New File ]"));
    // Single-shot timer: each start runs one action, read from the timer's Tag property when it
    // fires.
    timerUtility.setSingleShot(true);
    connect(&timerUtility, &QTimer::timeout, this, &frmMain::UtilityTimerTick);

    m_client = new MainClientArea(this);
    setCentralWidget(m_client);
    m_menuBar = new QMenuBar(m_client);
    m_menuBar->setObjectName(QStringLiteral("commandbarMainMenu"));
    m_menu = new CommandBars(this);
    connect(m_menu, &CommandBars::Executed, this, &frmMain::CommandExecuted);
    connect(m_menu, &CommandBars::PopupInit, this, &frmMain::MenuPopupInit);

    m_toolbar = new MainToolbar(m_client);
    connect(m_toolbar, &MainToolbar::ButtonDown, this, &frmMain::ctToolBar1_ButtonDown);
    connect(m_toolbar, &MainToolbar::ButtonClick, this, &frmMain::ctToolBar1_ButtonClick);

    for (int i = 0; i < 4; ++i) {
        auto *box = new QFrame(m_client);
        box->setObjectName(QStringLiteral("PicStatus_%1").arg(i));
        box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        auto *label = new QLabel(box);
        label->setObjectName(QStringLiteral("lblStatus_%1").arg(i));
        label->setFont(DialogFont(8.25));
        // The boxes are watched so their resizes re-place the labels inside them.
        box->installEventFilter(this);
        m_status[size_t(i)] = box;
        m_statusLabel[size_t(i)] = label;
    }
    m_statusLabel[2]->setText(QStringLiteral("Snap: Disabled"));
    m_progressPanel = MakePane(m_client, "picProgressBar");
    m_progress = new BlockProgressBar(m_progressPanel);
    m_progressPanel->installEventFilter(this);
    m_progressPanel->hide();

    m_vDivider[0] = new DividerBar(m_client, true, [this](const QPoint &p) { WindowDividerVertical_MouseDown(0, p); });
    m_vDivider[0]->setObjectName(QStringLiteral("WindowDividerVertical_0"));
    m_vDivider[1] = new DividerBar(m_client, true, [this](const QPoint &p) { WindowDividerVertical_MouseDown(1, p); });
    m_vDivider[1]->setObjectName(QStringLiteral("WindowDividerVertical_1"));
    m_hDivider = new DividerBar(m_client, false, [this](const QPoint &p) { WindowDividerHorizontal_MouseDown(p); });
    m_hDivider->setObjectName(QStringLiteral("WindowDividerHorizontal_0"));

    m_pageSelect = MakePane(m_client, "picPageSelect");
    m_pageSelectLabel = MakePane(m_pageSelect, "picPageSelectLabel");
    m_pageSelectLabel->setFixedHeight(PageSelectTitleHeight);
    m_pageSelectCaption = new QLabel(QStringLiteral("Quick Page Display"), m_pageSelectLabel);
    m_pageSelectCaption->setObjectName(QStringLiteral("lblPageSelect"));
    m_pageSelectCaption->setFont(DialogFont(8.25, true));
    {
        auto *strip = new QVBoxLayout(m_pageSelectLabel);
        strip->setContentsMargins(4, 0, 4, 0);
        strip->addWidget(m_pageSelectCaption);
        auto *column = new QVBoxLayout(m_pageSelect);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(m_pageSelectLabel);
        column->addStretch(1);
    }

    m_treePane = MakePane(m_client, "picTreeView");
    m_treePane->installEventFilter(this);
    m_drawingPane = MakePane(m_client, "picVdPro");
    m_drawingPane->installEventFilter(this);
    m_tabContainer = MakePane(m_client, "picTabBarContainer");
    m_tabs = new QTabBar(m_tabContainer);
    m_tabs->setObjectName(QStringLiteral("SecondWindowTabToolBar"));
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    connect(m_tabs, &QTabBar::currentChanged, this, &frmMain::WindowTabChanged);
    {
        auto *row = new QVBoxLayout(m_tabContainer);
        row->setContentsMargins(2, 2, 0, 0);
        row->addWidget(m_tabs);
        row->addStretch(1);
    }
    m_properties = MakePane(m_client, "picProperties");
    m_graphicObjects = MakePane(m_client, "picGraphicObjectsLibrary_0");
    m_smartBlocks = MakePane(m_client, "picSmartBlocksLibrary_0");
    m_graphicObjects->hide();
    m_smartBlocks->hide();
    m_library = MakePane(m_client, "picLibrary_0");
    // The strip starts 70 pixels high. LibraryStripHeight reads this widget's height, and every
    // layout step uses that value.
    m_library->resize(m_library->width(), 70);

    // The placeholder stands in as the canvas until SetMainCanvas receives a different one.
    m_placeholder = new CanvasPlaceholder(m_drawingPane);
    m_canvas = m_placeholder;

    // Focus landing on any of these controls is handed back to the drawing by FocusChanged.
    for (QWidget *w : {m_treePane, m_library, m_properties, m_drawingPane, m_vDivider[0], m_vDivider[1],
                       static_cast<QWidget *>(m_toolbar)})
        AddFocusReturn(w);
    for (QFrame *box : m_status)
        AddFocusReturn(box);
    connect(qApp, &QApplication::focusChanged, this, &frmMain::FocusChanged);
    new InputOwner<ModalCloseActivation>(this);

    // The size limits are set before the first resize, so the 1024 by 768 start size is clamped to
    // them.
    ApplySizeLimits();
    resize(1024, 768);
}

frmMain::~frmMain()
{
    // Deleting the panes moves the focus; this window no longer follows it.
    disconnect(qApp, nullptr, this, nullptr);
    // MainForm is cleared only when it refers to this window.
    if (MainForm == this)
        MainForm = nullptr;
}

// ---- Start-up timer and shut-down

void frmMain::StartUtilityTimer(long action, long interval)
{
    // Stopping first discards any action still pending; only the newest action runs.
    timerUtility.stop();
    timerUtility.setInterval(int(interval));
    timerUtility.setProperty("Tag", QString::number(action));
    timerUtility.start();
}

void frmMain::UtilityTimerTick()
{
    // Action 5 edits the selected smart block and 99 closes the window. Any other value does
    // nothing.
    const long action = timerUtility.property("Tag").toString().toLong();
    timerUtility.stop();
    switch (action) {
    case 5:
        MainServices.EditSelectedSmartBlock();
        break;
    case 99:
        close();
        break;
    default:
        break;
    }
}

bool frmMain::QueryUnload()
{
    // Yes saves, and a nonzero save result keeps the window open. No closes without saving. Any
    // other answer, such as Cancel, keeps the window open.
    if (DocumentModified && DocumentModified()) {
        const long answer = ShowMessageBox(
            QStringLiteral("The current drawing has been modified. Would you like to save the changes before exiting?"),
            MsgYesNoCancel | MsgQuestion, QStringLiteral("Save Changes"));
        if (answer == MsgResultYes) {
            if (SaveCurrentProject && SaveCurrentProject() != 0)
                return false;
        } else if (answer != MsgResultNo) {
            return false;
        }
    }
    // The drawing object is finished only once the close has been agreed.
    MainServices.FinishDrawingObject();
    return true;
}

void frmMain::Unload()
{
    // The place saved is where the window is shown, not the place read at the start.
    KeepPlacement();
    // Told once: the later writes of the exit fail for the same cause and are only logged.
    const ErrorInfo saved = SaveRegistryInfo();
    if (!saved.ok())
        ShowMessageBox(QStringLiteral("The settings of this session could not be saved to the file \"")
                           + SettingsFile().path() + QStringLiteral("\":\r\n\r\n") + saved.Description
                           + QStringLiteral("\r\n\r\nThe program will start next time with the settings it had before."),
                       MsgOkOnly | MsgExclamation, QStringLiteral("Settings Not Saved"));
    MainServices.StoreRulerSettings();
    MainServices.ReleaseDrawingState();
    // Marks the window as unloaded, so a later closeEvent accepts at once without asking or saving
    // again.
    m_unloaded = true;
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
    if (!QueryUnload()) {
        event->ignore();
        return;
    }
    Unload();
    event->accept();
}

// ---- Menus and tabs

void frmMain::BuildMenu()
{
    m_menu->Build(m_menuBar, this);
    m_menu->SetChecked(MenuId::CreateAllLogFiles, CreateAllLogs != 0);
    // The width is at least 1 pixel, so the bar gets a real geometry even before the window is
    // laid out.
    m_menuBar->setGeometry(0, 0, std::max(ClientWidth(), 1), MenuBarHeight);
}

void frmMain::BuildSecondaryWindowToolbar()
{
    // With signals blocked, the removals and the final setCurrentIndex(0) do not run
    // WindowTabChanged, so pane visibility is left unchanged here.
    const QSignalBlocker block(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    m_tabs->setFont(DialogFont(10));
    const char *const captions[] = {"Properties", "Graphic Objects", "Smart Blocks"};
    const char *const tips[] = {"Display Properties", "Display The Graphic Objects", "Display The Smart Blocks"};
    for (int i = 0; i < 3; ++i) {
        m_tabs->addTab(QString::fromLatin1(captions[i]));
        m_tabs->setTabToolTip(i, QString::fromLatin1(tips[i]));
    }
    m_tabs->setCurrentIndex(0);
}

// ShowLibraryPanelTab: the right column shows the pane of the tab.
void frmMain::WindowTabChanged(int index)
{
    QWidget *panes[3] = {m_properties, m_graphicObjects, m_smartBlocks};
    for (int i = 0; i < 3; ++i)
        panes[i]->setVisible(i == index);
    // Tabs 1 and 2 fill their library panel on first display only; m_tabListed remembers which
    // ones are done. The properties tab never asks for one.
    if ((index == 1 || index == 2) && !m_tabListed[size_t(index)]) {
        m_tabListed[size_t(index)] = true;
        if (MainServices.ListLibraryPanel)
            MainServices.ListLibraryPanel(index);
    }
}

// ---- Panes

// The client area fills the window; the window's own size is right even while it is
// hidden and its layout has not run yet.
int frmMain::ClientWidth() const { return width(); }
int frmMain::ClientHeight() const { return height(); }
int frmMain::LibraryStripHeight() const { return m_library->height(); }

int frmMain::HLimit() const
{
    // The highest allowed horizontal divider position is the column's usable height divided by
    // 1.25 and rounded. For example, 768 - 70 - 48 = 650 gives 520, if the status bar and toolbar
    // heights total 48.
    return int(std::lround(double(ClientHeight() - LibraryStripHeight() - StatusHeight - MainToolbar::Height) / 1.25));
}

void frmMain::SetTreeView(QWidget *tree)
{
    m_tree = tree;
    // A null tree clears m_tree, and nothing is reparented or placed.
    if (!tree)
        return;
    tree->setParent(m_treePane);
    PlaceInnerPanes();
    tree->show();
}

void frmMain::SetMainCanvas(MainCanvas *canvas)
{
    if (!canvas || canvas == m_canvas)
        return;
    // A real canvas deletes the placeholder once. The pointer is then nulled, so later canvases
    // skip this step.
    if (m_placeholder && canvas != static_cast<MainCanvas *>(m_placeholder)) {
        delete m_placeholder;
        m_placeholder = nullptr;
    }
    m_canvas = canvas;
    canvas->Widget()->setParent(m_drawingPane);
    PlaceInnerPanes();
    canvas->Widget()->show();
}

void frmMain::AddFocusReturn(QWidget *control)
{
    if (control)
        m_focusReturn.insert(control);
}

void frmMain::FocusChanged(QWidget *, QWidget *now)
{
    // Only focus moving onto a listed control of this window sends it back to the drawing.
    if (now && m_focusReturn.contains(now) && now->window() == this)
        RestoreDrawingFocus();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // A resize of any watched widget (pane, status box or progress panel) re-places every inner
    // widget.
    if (event->type() == QEvent::Resize)
        PlaceInnerPanes();
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::PlaceInnerPanes()
{
    // The canvas is sized only while it sits in the drawing pane.
    if (m_canvas && m_canvas->Widget()->parentWidget() == m_drawingPane)
        m_canvas->Widget()->setGeometry(0, 0, m_drawingPane->width(), m_drawingPane->height());
    if (m_tree)
        m_tree->setGeometry(3, 3, m_treePane->width() - 3, m_treePane->height() - 3);
    for (int i = 0; i < 4; ++i)
        m_statusLabel[size_t(i)]->setGeometry(14, 4, m_status[size_t(i)]->width() - 18,
                                              m_status[size_t(i)]->height() - 2);
    m_progress->setGeometry(2, 2, m_progressPanel->width() - 6, m_progressPanel->height() - 6);
}

// ---- Layout

void frmMain::ResizeFormObjects()
{
    ApplySizeLimits();
    const int W = ClientWidth(), H = ClientHeight();
    // The screen width when it is known, otherwise the client width. The status boxes and the
    // right column's clamp both use it.
    const long SW = MaxScreenSize.Width > 0 ? MaxScreenSize.Width : W;
    const int strip = LibraryStripHeight();
    m_menuBar->setGeometry(0, 0, W, MenuBarHeight);
    m_toolbar->setGeometry(0, MenuBarHeight, W, MainToolbar::Height);
    // Boxes start at -1 and overlap by one pixel. Lefts are -1, 388, 487 and 846, so with SW 1024
    // the fourth is 1024 + 1 - 846 = 179 wide.
    int left = -1;
    for (int i = 0; i < 4; ++i) {
        const int width = i < 3 ? StatusWidths[i] : int(SW + 1 - left);
        m_status[size_t(i)]->setGeometry(left, StatusTop, std::max(width, 1), StatusHeight);
        left += width - 1;
    }
    // The progress panel covers the first status box exactly.
    m_progressPanel->setGeometry(m_status[0]->geometry());
    if (HorizontalDivider0 > HLimit())
        HorizontalDivider0 = HLimit();
    const int Y0 = ColumnsTop;
    // The std::max keeps the upper bound at or above the minimum, so the minimum wins when the
    // limits cross.
    VerticalDivider0 = Clamp(VerticalDivider0, LeftPanelMinWidth, std::max(LeftPanelMinWidth, LeftPanelMaxWidth));
    // R is the right column's width measured from SW. When R falls outside the right column's
    // limits, the second divider moves so the width becomes exactly the violated limit.
    const long R = SW - (VerticalDivider1 + DividerSize) - 4;
    if (R < RightPanelMinWidth)
        VerticalDivider1 = SW - DividerSize - 4 - RightPanelMinWidth;
    else if (R > RightPanelMaxWidth)
        VerticalDivider1 = SW - DividerSize - 4 - RightPanelMaxWidth;
    // The column height is never negative on a window too short for the strip.
    const int columnHeight = std::max(H - strip - Y0, 0);
    const int X0 = int(VerticalDivider0), X1 = int(VerticalDivider1);
    m_vDivider[0]->setGeometry(X0, Y0, DividerSize, columnHeight);
    m_vDivider[1]->setGeometry(X1, Y0, DividerSize, columnHeight);
    m_drawingPane->setGeometry(X0 + DividerSize, Y0, std::max(X1 - X0 - DividerSize, 0), columnHeight);
    m_pageSelect->show();
    const int rightLeft = X1 + DividerSize;
    // The right column runs one pixel past the client's right edge. Its panes start one pixel up,
    // overlapping the tab bar by a pixel.
    m_tabContainer->setGeometry(rightLeft, Y0, W + 1 - rightLeft, TabBarHeight);
    for (QWidget *pane : {m_properties, m_graphicObjects, m_smartBlocks})
        pane->setGeometry(rightLeft, Y0 + TabBarHeight - 1, W + 1 - rightLeft,
                          std::max(Y0 + columnHeight - (Y0 + TabBarHeight - 1), 0));
    m_library->setGeometry(0, H - strip - 1, W, strip);
    for (QWidget *w : {m_treePane, m_library, m_drawingPane, static_cast<QWidget *>(m_toolbar), m_vDivider[0],
                       m_vDivider[1], m_hDivider})
        w->show();
    PlaceInnerPanes();
}

void frmMain::ResizeAfterVerticalDividerMove()
{
    const int W = ClientWidth(), H = ClientHeight();
    const int strip = LibraryStripHeight();
    const int Y0 = ColumnsTop;
    const int X0 = int(VerticalDivider0), X1 = int(VerticalDivider1), Y2 = int(HorizontalDivider0);
    MainServices.ColumnLayoutStarting();
    // The horizontal divider spans the left column only, at HorizontalDivider0.
    m_hDivider->setGeometry(0, Y2, X0, DividerSize);
    // The right column moves with its properties pane hidden, so it is drawn once.
    const bool propertiesShown = m_properties->isVisibleTo(m_client);
    m_properties->hide();
    const int rightLeft = X1 + DividerSize;
    // The bottom is taken from the first vertical divider's current geometry, so only x positions
    // change here. Form_Resize sets the heights afterwards.
    const int columnBottom = m_vDivider[0]->geometry().bottom() + 1;
    m_tabContainer->setGeometry(rightLeft, Y0, W + 1 - rightLeft, TabBarHeight);
    for (QWidget *pane : {m_properties, m_graphicObjects, m_smartBlocks})
        pane->setGeometry(rightLeft, Y0 + TabBarHeight - 1, W + 1 - rightLeft,
                          std::max(columnBottom - (Y0 + TabBarHeight - 1), 0));
    m_properties->setVisible(propertiesShown);
    // The page-select pane fills the space above the horizontal divider, and the tree pane fills
    // the space below it.
    m_pageSelect->setGeometry(0, Y0, X0, std::max(Y2 - Y0, 0));
    m_treePane->setGeometry(0, Y2 + DividerSize, X0, std::max(H - strip - (Y2 + DividerSize), 0));
    // The vertical dividers keep their top and height; only their left edges move.
    for (int i = 0; i < 2; ++i) {
        QRect g = m_vDivider[size_t(i)]->geometry();
        g.moveLeft(i == 0 ? X0 : X1);
        m_vDivider[size_t(i)]->setGeometry(g);
    }
    m_drawingPane->setGeometry(X0 + DividerSize, Y0, std::max(X1 - X0 - DividerSize, 0), m_drawingPane->height());
    PlaceInnerPanes();
    if (m_canvas)
        m_canvas->Redraw();
    MainServices.ColumnLayoutDone();
}

void frmMain::Form_Resize()
{
    const int W = ClientWidth(), H = ClientHeight();
    m_menuBar->setGeometry(0, 0, W, MenuBarHeight);
    // While minimized, or while Tag holds text, only the menu bar follows the size.
    if (isMinimized() || !Tag.isEmpty())
        return;
    // The toolbar spans the window, as it does after the start-up layout.
    m_toolbar->setGeometry(0, MenuBarHeight, W, MainToolbar::Height);
    const int strip = LibraryStripHeight();
    m_library->resize(std::max(W - 3, 0), strip);
    MainServices.LibraryStripResized();
    if (HorizontalDivider0 > HLimit())
        HorizontalDivider0 = HLimit();
    const long spacing = WindowPlacement.Spacings[0] + WindowPlacement.Spacings[3];
    // A right column narrower than its minimum pulls the second divider left, and the first
    // divider is then kept at least 250 pixels left of it. A column wider than its maximum, plus
    // the placement spacing, pushes the second divider right.
    if (VerticalDivider1 > W - RightPanelMinWidth - DividerSize) {
        VerticalDivider1 = W - RightPanelMinWidth - DividerSize;
        if (VerticalDivider1 < VerticalDivider0 + 250)
            VerticalDivider0 = VerticalDivider1 - 250;
    } else if (VerticalDivider1 < W - RightPanelMaxWidth - DividerSize - spacing) {
        VerticalDivider1 = W - RightPanelMaxWidth - DividerSize - spacing;
    }
    ResizeAfterVerticalDividerMove();
    const int Y0 = ColumnsTop;
    // T is the library strip's top edge. D, the column height, stops 3 pixels above it.
    const int T = H - strip - 1;
    const int D = std::max(T - 3 - Y0, 0);
    for (QWidget *w : {m_vDivider[0], m_vDivider[1], m_drawingPane})
        w->resize(w->width(), D);
    // The tree pane loses the page-select pane's height plus 3 pixels.
    m_treePane->resize(m_treePane->width(), std::max(D - m_pageSelect->height() - 3, 0));
    for (QWidget *pane : {m_properties, m_graphicObjects, m_smartBlocks})
        pane->resize(pane->width(), std::max(D - TabBarHeight + 1, 0));
    m_library->move(0, T);
    PlaceInnerPanes();
    MainServices.PropertiesPaneResized();
}

std::pair<int, int> frmMain::VerticalDividerDragLimits(int index) const
{
    const long W = ClientWidth();
    const long spacing = WindowPlacement.Spacings[0] + WindowPlacement.Spacings[3];
    if (index == 0)
        return {int(LeftPanelMinWidth), int(std::min(LeftPanelMaxWidth, VerticalDivider1 - 250))};
    return {int(std::max(W - RightPanelMaxWidth - DividerSize - spacing, VerticalDivider0 + 250)),
            int(W - RightPanelMinWidth - spacing)};
}

std::pair<int, int> frmMain::HorizontalDividerDragLimits() const
{
    // The lowest position leaves room for the toolbar, the status bar, the page-select title and
    // 100 more pixels.
    return {MainToolbar::Height + StatusHeight + PageSelectTitleHeight + 100, HLimit()};
}

void frmMain::WindowDividerVertical_MouseDown(int index, const QPoint &grab)
{
    const auto [low, high] = VerticalDividerDragLimits(index);
    QWidget *divider = m_vDivider[size_t(index)];
    const QRect g = divider->geometry();
    // The drag can outlive the window; the QPointer then reads null and the release does nothing.
    const QPointer<frmMain> self(this);
    TrackVerticalDivider(divider, m_client, grab, g.x(), g.y(), g.width(), g.height(), low, high, [self, index](long moved) {
        // A drag that ended where it began changes nothing and runs no layout.
        if (!self || moved == 0)
            return;
        (index == 0 ? VerticalDivider0 : VerticalDivider1) += moved;
        self->ResizeAfterVerticalDividerMove();
    });
}

void frmMain::WindowDividerHorizontal_MouseDown(const QPoint &grab)
{
    const auto [low, high] = HorizontalDividerDragLimits();
    const QRect g = m_hDivider->geometry();
    const QPointer<frmMain> self(this);
    TrackHorizontalDivider(m_hDivider, m_client, grab, g.x(), g.y(), g.width(), g.height(), low, high, [self](long moved) {
        if (!self || moved == 0)
            return;
        // A horizontal move also reuses the full column layout, which places the page-select and
        // tree panes around the new divider position.
        HorizontalDivider0 += moved;
        self->ResizeAfterVerticalDividerMove();
    });
}

// ---- Window size and placement

void frmMain::ApplySizeLimits()
{
    setMinimumSize(MinimumWidth, MinimumHeight);
    // Without a known screen size, the window has no maximum.
    int maxWidth = QWIDGETSIZE_MAX, maxHeight = QWIDGETSIZE_MAX;
    if (MaxScreenSize.Width > 0) {
        long w = MaxScreenSize.Width;
        // The width is capped at the real screen width plus 8 when that is known.
        if (RealScreenSize.Width > 0)
            w = std::min(w, RealScreenSize.Width + 8);
        // Neither maximum is allowed below its minimum, so the two limits never cross.
        maxWidth = int(std::max<long>(w, MinimumWidth));
    }
    if (MaxScreenSize.Height > 0)
        maxHeight = int(std::max<long>(MaxScreenSize.Height, MinimumHeight));
    setMaximumSize(maxWidth, maxHeight);
}

void frmMain::KeepPlacement()
{
    // A minimized window keeps the placement it had before.
    if (isMinimized())
        return;
    const WindowPlace shown = ShownPlace(*this);
    // Pixel geometry is stored in twips via TwipsPerPixel. The state is 2 when maximized and 0
    // otherwise.
    WindowPlacement.Left = double(shown.Pixels.x()) * TwipsPerPixel;
    WindowPlacement.Top = double(shown.Pixels.y()) * TwipsPerPixel;
    WindowPlacement.Width = long(shown.Pixels.width()) * TwipsPerPixel;
    WindowPlacement.Height = long(shown.Pixels.height()) * TwipsPerPixel;
    WindowPlacement.WindowState = shown.Maximized ? 2 : 0;
}

void frmMain::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (!isVisible())
        return;
    // A window moved up from below the screen's bottom uncovers drawing to repaint.
    if (m_hasLastPos && pos().y() < m_lastPos.y()) {
        const QScreen *s = screen();
        if (s && frameGeometry().bottom() > s->geometry().bottom())
            RedrawMainDrawing();
    }
    // The first move only records the position, because there is nothing to compare it with yet.
    m_lastPos = pos();
    m_hasLastPos = true;
    KeepPlacement();
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Sizes set while the window is hidden during start-up do not overwrite the saved placement.
    if (isVisible())
        KeepPlacement();
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isVisible())
        KeepPlacement();
    // Disabled around a step, the window lost its focus (no disabled widget keeps it):
    // enabled again, the keys go back to the drawing.
    if (event->type() == QEvent::EnabledChange && isEnabled() && isActiveWindow() && !QApplication::focusWidget())
        RestoreDrawingFocus();
}
