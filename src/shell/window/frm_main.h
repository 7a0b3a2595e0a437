#pragma once
#include <QMainWindow>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <array>
#include <functional>

class BlockProgressBar;
class CanvasPlaceholder;
class CommandBars;
class MainCanvas;
class MainToolbar;
class QFrame;
class QLabel;
class QMenuBar;
class QTabBar;
struct MenuItem;

// The main window: menu bar, toolbar, status boxes, the left column (quick page display
// over the project tree), the drawing, the right column (window tab bar over the
// properties window or a library panel) and the library strip, with two vertical dividers
// and one horizontal divider. Start-up marks it with Tag "1" (its resize layout does
// nothing while the mark is set) and keeps it disabled until the end of start-up.
//
// All layout positions are pixels of the client area, whose top 25 rows hold the menu bar.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    QString Tag;
    QTimer timerUtility;

    // Runs one deferred action by its number after interval ms: 99 unloads the window,
    // 5 opens the smart block editor.
    void StartUtilityTimer(long action, long interval);
    // Set when the window has unloaded (settings written, drawing objects released).
    bool Unloaded() const { return m_unloaded; }

    // Whether the main drawing has unsaved changes; the project subsystem supplies it.
    static std::function<bool()> DocumentModified;
    // Saves the current project; the project subsystem supplies it. Returns the error number.
    static std::function<long()> SaveCurrentProject;

    // ---- Menus, tab bar and commands
    // Clears the menu bar and builds the whole tree with its key bindings.
    void BuildMenu();
    // Builds the window tab bar: "Properties", "Graphic Objects", "Smart Blocks".
    void BuildSecondaryWindowToolbar();
    // Check marks of the Options menu from the measurement settings and option flags.
    void SetOptionsMenu();
    // Runs a command by id exactly as its menu item would, with the enabled test.
    void MainMenuExecute(long id);
    CommandBars *commandbarMainMenu() const { return m_menu; }
    QMenuBar *MenuBar() const { return m_menuBar; }
    QTabBar *SecondWindowTabToolBar() const { return m_tabs; }

    // ---- Main toolbar
    MainToolbar *ctToolBar1() const { return m_toolbar; }
    // The button actions; also called directly with 18 to 22 and 35 by the dispatcher.
    void ctToolBar1_ButtonClick(int button);
    void ctToolBar1_ButtonDown(int button);
    int LastToolbarButton = 0;
    // The view before the last toolbar zoom (view size 0 or less: none).
    struct View
    {
        QPointF Center;
        double Size = 0;
    };
    View PreviousView;

    // ---- Panes
    QWidget *ClientArea() const { return m_client; }
    int ClientWidth() const;
    int ClientHeight() const;
    QFrame *PicStatus(int index) const { return m_status[size_t(index)]; }
    QLabel *lblStatus(int index) const { return m_statusLabel[size_t(index)]; }
    QWidget *picProgressBar() const { return m_progressPanel; }
    BlockProgressBar *SonicProBar1() const { return m_progress; }
    QWidget *WindowDividerVertical(int index) const { return m_vDivider[size_t(index)]; }
    QWidget *WindowDividerHorizontal() const { return m_hDivider; }
    QWidget *picPageSelect() const { return m_pageSelect; }
    QWidget *picPageSelectLabel() const { return m_pageSelectLabel; }
    QLabel *lblPageSelect() const { return m_pageSelectCaption; }
    QWidget *picTreeView() const { return m_treePane; }
    QWidget *picVdPro() const { return m_drawingPane; }
    QWidget *picTabBarContainer() const { return m_tabContainer; }
    QWidget *picProperties() const { return m_properties; }
    QWidget *picGraphicObjectsLibrary() const { return m_graphicObjects; }
    QWidget *picSmartBlocksLibrary() const { return m_smartBlocks; }
    QWidget *picLibrary() const { return m_library; }
    // The tree control of the project tree panel, once its owner has made it.
    void SetTreeView(QWidget *tree);
    QWidget *TreeView1() const { return m_tree; }

    // The main drawing. A canvas set here replaces the placeholder; its Widget() is put into
    // the drawing pane, and the canvas object must live as long as the window (make it, or
    // its adapter, a child of the window).
    MainCanvas *VDPro1() const { return m_canvas; }
    void SetMainCanvas(MainCanvas *canvas);

    // Frame controls hand the keyboard focus back to the drawing when they get it.
    void AddFocusReturn(QWidget *control);
    bool ReturnsFocus(const QWidget *control) const { return m_focusReturn.contains(control); }

    // ---- Layout
    static constexpr int MenuBarHeight = 25;
    static constexpr int StatusTop = 64;
    static constexpr int StatusHeight = 26;
    static constexpr int DividerSize = 7;
    static constexpr int TabBarHeight = 27;
    static constexpr int PageSelectTitleHeight = 20;
    static constexpr int MinimumWidth = 514;
    static constexpr int MinimumHeight = 546;
    // Top of the columns: the status row's top + 25.
    static constexpr int ColumnsTop = StatusTop + 25;
    int LibraryStripHeight() const;
    // Lowest place of the horizontal divider for the current client height.
    int HLimit() const;

    // The start-up layout, then the column layout from the current divider positions.
    void ResizeFormObjects();
    void ResizeAfterVerticalDividerMove();
    // The steps of a size change of the window (nothing while minimised or marked).
    void Form_Resize();
    // Limits of a divider drag: the left edge of vertical divider 0 or 1, the mouse's
    // vertical position for the horizontal one.
    std::pair<int, int> VerticalDividerDragLimits(int index) const;
    std::pair<int, int> HorizontalDividerDragLimits() const;
    // A drag that starts with the mouse at grab (client pixels); the release moves the divider.
    void WindowDividerVertical_MouseDown(int index, const QPoint &grab);
    void WindowDividerHorizontal_MouseDown(const QPoint &grab);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void UtilityTimerTick();
    bool QueryUnload();
    void Unload();
    void CommandExecuted(MenuItem *item);
    void MenuPopupInit(MenuItem *item);
    void WindowTabChanged(int index);
    void KeepPlacement();
    void ApplySizeLimits();
    void PlaceInnerPanes();
    void FocusChanged(QWidget *old, QWidget *now);
    // Zoom buttons.
    void ZoomInOut(bool zoomIn);
    void ZoomToSelection();
    void ZoomPreviousView();
    void SetCursorSizeButton(int button);

    bool m_unloaded = false;
    QWidget *m_client = nullptr;
    QMenuBar *m_menuBar = nullptr;
    CommandBars *m_menu = nullptr;
    MainToolbar *m_toolbar = nullptr;
    std::array<QFrame *, 4> m_status{};
    std::array<QLabel *, 4> m_statusLabel{};
    QWidget *m_progressPanel = nullptr;
    BlockProgressBar *m_progress = nullptr;
    std::array<QWidget *, 2> m_vDivider{};
    QWidget *m_hDivider = nullptr;
    QWidget *m_pageSelect = nullptr;
    QWidget *m_pageSelectLabel = nullptr;
    QLabel *m_pageSelectCaption = nullptr;
    QWidget *m_treePane = nullptr;
    QPointer<QWidget> m_tree;
    QWidget *m_drawingPane = nullptr;
    QWidget *m_tabContainer = nullptr;
    QTabBar *m_tabs = nullptr;
    QWidget *m_properties = nullptr;
    QWidget *m_graphicObjects = nullptr;
    QWidget *m_smartBlocks = nullptr;
    QWidget *m_library = nullptr;
    MainCanvas *m_canvas = nullptr;
    CanvasPlaceholder *m_placeholder = nullptr;
    QSet<const QWidget *> m_focusReturn;
    std::array<bool, 3> m_tabListed{};
    QPoint m_lastPos;
    bool m_hasLastPos = false;
};

extern frmMain *MainForm;
