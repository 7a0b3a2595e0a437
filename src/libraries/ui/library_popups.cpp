/*
 * Runs the sub-library pop-up beside the library strip: a framed drawing view of one library's
 * symbol icons in a column of square cells, with up and down buttons when not every row fits, and
 * a second panel listing the hovered symbol's sizes. One LibraryPopups object on the host window
 * owns the widgets and timers; the free routines reach it through LibraryPopupWindows and do
 * nothing without it. ShowSubLibraryPopup loads and lays out the panel; mouse moves frame the cell
 * under the pointer and start the hover delay, whose timeout fills and places the sizes panel. A
 * press on a cell or a click on a size row starts placing the symbol, and timer 0 clears the hover
 * once the pointer has left every pop-up window.
 */
#include "libraries/ui/library_popups.h"

#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_services.h"
#include "libraries/model/library_files.h"
#include "libraries/model/library_names.h"
#include "libraries/ui/library_strip.h"
#include "libraries/ui/library_strip_model.h"
#include "platform/gui/held_disabled.h"
#include "platform/view/view.h"
#include "shell/core/app_paths.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/colors.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {
// QPointer turns null by itself when the object is destroyed, so the routines below see nullptr
// rather than a dangling pointer.
QPointer<LibraryPopups> ThePopups;

constexpr int PanelBorder = 2; // the pop-up's raised border
constexpr int SizesBorder = 1;
constexpr int SolidFill = 1;   // the engine's solid fill

// Entries outside the palette are clamped, so 300 gives entry 255 and -1 gives entry 0.
vd::Color PaletteColour(long entry) { return vd::Color::index(int(std::clamp<long>(entry, 0, 255))); }

// Falls back to 10 drawing units when the strip layout has no positive cell size, so cell
// positions never collapse to zero.
double CellSize() { return MainLibraryLayout.CellSize > 0 ? MainLibraryLayout.CellSize : 10.0; }

// Follows the sub-library name last loaded into LoadedLibraryState.
QString SubLibraryDataPath() { return LibraryDataFilePath(LibrariesPath, LoadedLibraryState.SubLibraryName); }

QColor TableColour(int index) { return ToQColor(TranslateColor(ColorTable[size_t(index)])); }

// A window or one of its ancestors is among the given windows.
bool IsAmong(QWidget *window, std::initializer_list<const QWidget *> windows)
{
    // Walks from the window up through its parents, so a child of any listed window counts; null
    // entries in the list are skipped.
    for (QWidget *w = window; w; w = w->parentWidget())
        for (const QWidget *candidate : windows)
            if (candidate && w == candidate)
                return true;
    return false;
}

// The symbol cursor goes and the drawing tool is left before a placement starts.
void LeaveToolsForPlacement()
{
    // The hook may be unset, so it is called only when present.
    if (ToolServices.ClearSymbolCursor)
        ToolServices.ClearSymbolCursor();
    ResetDrawingToolState(true);
    ExitDrawingTool(false);
}

// Null when the strip has set no hook; the leave polls then treat the pointer as outside every
// pop-up and close.
QWidget *WindowUnderMouse() { return LibraryStripHooks.WindowUnderMouse ? LibraryStripHooks.WindowUnderMouse() : nullptr; }
} // namespace

// Null before the pop-ups are built and after they are destroyed; every routine below checks it.
LibraryPopups *LibraryPopupWindows() { return ThePopups; }

LibraryPopups::LibraryPopups(QWidget *host) : QObject(host), m_host(host)
{
    // Two black rectangles: shadow 0 sits behind the icon panel and shadow 1 behind the sizes
    // panel, each placed 2 pixels right and down of its panel when shown.
    for (int i = 0; i < 2; ++i) {
        m_shadow[i] = new QWidget(host);
        m_shadow[i]->setObjectName(QStringLiteral("picShadow_%1").arg(i));
        m_shadow[i]->setAutoFillBackground(true);
        QPalette pal = m_shadow[i]->palette();
        pal.setColor(QPalette::Window, Qt::black);
        m_shadow[i]->setPalette(pal);
        m_shadow[i]->hide();
    }

    m_panel = new QFrame(host);
    m_panel->setObjectName(QStringLiteral("picLibrary_1"));
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_panel->setLineWidth(PanelBorder);
    m_panel->setAutoFillBackground(true);
    QPalette white = m_panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_panel->setPalette(white);
    m_panel->hide();

    m_view = new vd::DrawingView(m_panel);
    SetupLibraryDisplayView(*m_view, QStringLiteral("VDSubLibrary"));
    connect(m_view, &vd::DrawingView::mouseMove, this,
            [this](const vd::ViewMouseEvent &e) { VDSubLibrary_MouseMove(e.rawX, e.rawY); });
    connect(m_view, &vd::DrawingView::mouseDown, this, [this](const vd::ViewMouseEvent &) { VDSubLibrary_MouseDown(); });
    for (int i = 0; i < 2; ++i) {
        auto *b = new QToolButton(m_panel);
        b->setObjectName(QStringLiteral("cmdSubLibScroll_%1").arg(i));
        b->setArrowType(i == 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        connect(b, &QToolButton::clicked, this, [this, i] { cmdSubLibScroll_Click(i); });
        m_scroll[i] = b;
    }
    // Timer 0 is the leave poll and timer 1 the hover delay before the sizes panel opens; the
    // array order is the index timerSubLib_Timer receives.
    const int intervals[2] = {SubLibraryPopupCloseDelay, SubLibraryHoverOpenDelay};
    for (int i = 0; i < 2; ++i) {
        m_timer[i] = new QTimer(this);
        m_timer[i]->setObjectName(QStringLiteral("timerSubLib_%1").arg(i));
        m_timer[i]->setInterval(intervals[i]);
        connect(m_timer[i], &QTimer::timeout, this, [this, i] { timerSubLib_Timer(i); });
    }

    m_sizes = new QFrame(host);
    m_sizes->setObjectName(QStringLiteral("picLibrary_2"));
    m_sizes->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_sizes->setLineWidth(SizesBorder);
    m_sizes->setAutoFillBackground(true);
    m_sizes->setPalette(white);
    m_sizes->hide();
    m_title = new QWidget(m_sizes);
    m_title->setObjectName(QStringLiteral("picSubLibrarySizesLabel"));
    m_title->setAutoFillBackground(true);
    QPalette face = m_title->palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    m_title->setPalette(face);
    m_titleLabel = new QLabel(m_title);
    m_titleLabel->setObjectName(QStringLiteral("lblSubLibrarySizes"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    // The title bar is the host font's line height plus 6 pixels tall; its width is set by
    // SizesPanel_Resize.
    m_title->resize(10, int(QFontMetricsF(host ? host->font() : QFont()).height()) + 6);
    m_list = new QListWidget(m_sizes);
    m_list->setObjectName(QStringLiteral("listSubLibrarySizes"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setFocusPolicy(Qt::NoFocus);
    // No scroll bars, since the sizes panel is sized to fit its rows.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tracking on the viewport delivers moves with no button held, which the event filter turns
    // into row hover.
    m_list->setMouseTracking(true);
    m_list->viewport()->setMouseTracking(true);
    m_list->viewport()->installEventFilter(this);
    // Filtered for their resize events, which lay the title and list out again.
    m_sizes->installEventFilter(this);
    m_title->installEventFilter(this);
    m_sizesTimer = new QTimer(this);
    m_sizesTimer->setObjectName(QStringLiteral("timerSubLibSizes_0"));
    m_sizesTimer->setInterval(SizesListLeavePoll);
    connect(m_sizesTimer, &QTimer::timeout, this, [this] { timerSubLibSizes_Timer(); });

    // The last object built is the one the routines use.
    ThePopups = this;
}

LibraryPopups::~LibraryPopups()
{
    // Cleared only while it still refers to this object, so a newer pop-up set stays reachable.
    if (ThePopups == this)
        ThePopups = nullptr;
}

// Every index other than 2 gives the icon panel.
QFrame *LibraryPopups::picLibrary(int index) const { return index == 2 ? m_sizes : m_panel; }

bool LibraryPopups::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const auto *me = static_cast<QMouseEvent *>(event);
            // indexAt gives row -1 below the last row, which clears the current row.
            listSubLibrarySizes_MouseMove(m_list->indexAt(me->position().toPoint()).row());
        } else if (event->type() == QEvent::MouseButtonRelease
                   && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            listSubLibrarySizes_Click();
            // Returning true keeps the release from reaching the list itself after it has closed
            // the pop-ups.
            return true;
        }
    } else if (event->type() == QEvent::Resize) {
        if (watched == m_sizes)
            SizesPanel_Resize();
        else if (watched == m_title)
            m_titleLabel->setGeometry(0, 1, m_title->width(), std::max(m_title->height() - 1, 0));
    }
    // Every other event passes on unchanged.
    return QObject::eventFilter(watched, event);
}

void LibraryPopups::SizesPanel_Resize()
{
    const QRect inner = m_sizes->contentsRect();
    // The title reaches one pixel past the contents rectangle on each side so it covers the box's
    // one-pixel border.
    m_title->setGeometry(inner.x() - 1, inner.y() - 1, inner.width() + 2, m_title->height());
    m_titleLabel->setGeometry(0, 1, m_title->width(), std::max(m_title->height() - 1, 0));
    // The list is placed only while it is shown ("1"), under the title and overlapping its last
    // pixel row; the height leaves 3 pixels for the borders and never goes below zero.
    if (SizesListTag == QStringLiteral("1"))
        m_list->setGeometry(inner.x(), inner.y() + m_title->height() - 1, inner.width(),
                            std::max(m_sizes->height() - m_title->height() - 3, 0));
}

void LibraryPopups::ArmPopupLeavePoll()
{
    // Stopping first resets the countdown, so each call puts the close check a full delay later.
    m_timer[0]->stop();
    m_timer[0]->setInterval(SubLibraryPopupCloseDelay);
    m_timer[0]->start();
}

void LibraryPopups::VDSubLibrary_MouseMove(double x, double y)
{
    // A repeated event at the same point is ignored, so it cannot restart the hover delay.
    if (m_havePoint && x == m_lastX && y == m_lastY)
        return;
    m_havePoint = true;
    m_lastX = x;
    m_lastY = y;

    LoadedLibraryStateRecord &s = LoadedLibraryState;
    vd::DrawingControl &ctl = m_view->control();
    // The 1-based cell under the pointer, taken from the view's centre and size, the symbol count,
    // the visible rows and the cell size; 0 when there is none.
    s.HoveredSymbol = GetSubLibraryCellAt(ctl.view().center().y, ctl.view().viewSize(), y, s.SymbolCount, s.VisibleRows,
                                          CellSize());
    if (s.HoveredSymbol == 0) {
        // Off every cell the frame and the sizes go at once.
        if (!m_sizes->isHidden() || s.HighlightedSymbol != 0) {
            ClearSubLibraryHover(ctl, s.HighlightedSymbol, 1);
            CloseSizesPopup();
            ctl.redraw();
        }
        m_timer[1]->stop();
    } else if (s.HoveredSymbol != s.HighlightedSymbol) {
        if (s.HighlightedSymbol != 0)
            ClearSubLibraryHover(ctl, s.HighlightedSymbol, 1);
        HighlightSubLibraryCell(ctl, s.HoveredSymbol, CellSize(), 252, 253, 254, 4);
        m_timer[1]->stop();
        CloseSizesPopup();
        m_sizes->hide();
        m_shadow[1]->hide();
        ArmPopupLeavePoll();
        m_timer[1]->start();
        ctl.redraw();
    }
    // Recorded on every move, the copy kept in step with the hovered cell.
    s.HighlightedSymbol = s.HoverSymbolCopy = s.HoveredSymbol;
    // The strip's leave poll is re-armed too while the pointer is in the pop-up.
    if (LibraryStrip *strip = MainLibraryStrip())
        strip->ArmLeavePoll();
}

void LibraryPopups::VDSubLibrary_MouseDown()
{
    // Both timers stop so the pop-up neither closes nor opens the sizes while the placement
    // starts.
    m_timer[0]->stop();
    m_timer[1]->stop();
    const long symbol = LoadedLibraryState.HoveredSymbol;
    // A press between the cells picks nothing.
    if (symbol < 1)
        return;
    const QString path = SubLibraryDataPath();
    // The list entry for the 1-based symbol, e.g. symbol 3 reads index 2, or a blank record past
    // its end; the file's record is then read into it, and its last used size starts the
    // placement.
    SymbolInfo info = symbol <= SymbolInfoList.size() ? SymbolInfoList.at(symbol - 1) : SymbolInfo{};
    ReadLibrarySymbolRecord(path, symbol, info);
    LeaveToolsForPlacement();
    if (LibraryStripHooks.StartSymbolPlacement)
        LibraryStripHooks.StartSymbolPlacement(path, symbol, info.LastSizeIndex, QString());
}

void LibraryPopups::cmdSubLibScroll_Click(int index)
{
    LoadedLibraryStateRecord &s = LoadedLibraryState;
    vd::DrawingControl &ctl = m_view->control();
    const vd::Pt c = ctl.view().center();
    // The new centre after one step up or down; equal to the old one when already at that end, and
    // then nothing changes.
    const double y = ScrollSubLibraryCenter(index, c.y, ctl.view().viewSize(), s.SymbolCount, s.VisibleRows, CellSize());
    if (y == c.y)
        return;
    ctl.view().setCenter({c.x, y});
    // The cells move under the pointer, so the old frame and the sizes panel no longer match and
    // are cleared.
    ClearSubLibraryHover(ctl, s.HighlightedSymbol, 1);
    CloseSizesPopup();
    ctl.redraw();
}

void LibraryPopups::timerSubLib_Timer(int index)
{
    LoadedLibraryStateRecord &s = LoadedLibraryState;
    if (index == 0) {
        m_timer[0]->stop();
        // Still over a pop-up window: check again a full delay later.
        if (IsSubLibraryPopupWindow(WindowUnderMouse())) {
            ArmPopupLeavePoll();
            return;
        }
        m_timer[1]->stop();
        // The pointer has left: the frame, the sizes panel and both symbol numbers are cleared;
        // the icon panel itself stays open.
        ClearSubLibraryHover(m_view->control(), s.HighlightedSymbol, 1);
        CloseSizesPopup();
        s.HighlightedSymbol = 0;
        s.HoveredSymbol = 0;
        m_view->control().redraw();
        return;
    }
    // The hover delay fires once; it is restarted by the next move onto a new cell.
    m_timer[1]->stop();
    const long symbol = s.HoveredSymbol;
    if (symbol < 1)
        return;
    SymbolInfo info = symbol <= SymbolInfoList.size() ? SymbolInfoList.at(symbol - 1) : SymbolInfo{};
    ReadLibrarySymbolRecord(SubLibraryDataPath(), symbol, info);
    QString active;
    // The size list is parsed into active; the symbol's Dynamic flag then picks which builder
    // fills the rows.
    ParseSymbolSizeList(info.SizeList, active, -1);
    if (info.Dynamic != 0)
        FillDynamicSizesList(active, info.SymbolName.trimmed(), 0, 0);
    else
        FillStaticSizesList(active, info.SymbolName.trimmed(), info.LastSizeIndex, 0, 0);
    // Placed after filling, because the placement reads the sizes panel's width and height set by
    // the fill.
    PositionSizesPopup();
    // "1" marks the sizes panel as open, which CloseSizesPopup checks before hiding it.
    SizesPanelTag = QStringLiteral("1");
    m_shadow[1]->show();
    m_shadow[1]->raise();
    m_sizes->show();
    m_sizes->raise();
    SizesPanel_Resize();
    if (LibraryStrip *strip = MainLibraryStrip())
        strip->ArmLeavePoll();
}

void LibraryPopups::timerSubLibSizes_Timer()
{
    // Once the pointer has left the list the row highlight goes and polling stops until the next
    // move over the list.
    if (!IsAmong(WindowUnderMouse(), {m_list})) {
        m_list->setCurrentRow(-1);
        m_sizesTimer->stop();
    }
}

void LibraryPopups::listSubLibrarySizes_MouseMove(int row)
{
    if (m_list->currentRow() != row)
        m_list->setCurrentRow(row);
    if (!m_sizesTimer->isActive())
        m_sizesTimer->start();
    if (LibraryStrip *strip = MainLibraryStrip())
        strip->ArmLeavePoll();
    ArmPopupLeavePoll();
}

void LibraryPopups::listSubLibrarySizes_Click()
{
    const int row = m_list->currentRow();
    // A click below the rows picks no size.
    if (row < 0 || row >= SizeRows.size())
        return;
    // Rows leave out entries without a caption: the row's own entry is the size.
    const long sizeIndex = SizeRows.at(row).EntryIndex;
    // Read before the pop-ups close, from the state the hover left.
    const long symbol = LoadedLibraryState.HoveredSymbol;
    const QString path = SubLibraryDataPath();
    // The strip is held by quiet until this function returns, across the close and the placement
    // start.
    const HeldDisabled quiet(MainLibraryStrip());
    CloseLibraryPopups();
    LeaveToolsForPlacement();
    if (LibraryStripHooks.StartSymbolPlacement)
        LibraryStripHooks.StartSymbolPlacement(path, symbol, sizeIndex, QString());
}

// ---------------------------------------------------------------------------------------
// Routines

bool IsSubLibraryPopupWindow(QWidget *window)
{
    LibraryPopups *p = LibraryPopupWindows();
    if (!p || !window)
        return false;
    // Every widget of both pop-ups, shadows and scroll buttons included; the main strip is not
    // among them.
    return IsAmong(window, {p->picLibrary(1), p->picShadow(0), p->picShadow(1), p->VDSubLibrary(), p->cmdSubLibScroll(0),
                            p->cmdSubLibScroll(1), p->picLibrary(2), p->picSubLibrarySizesLabel(),
                            p->listSubLibrarySizes()});
}

bool IsLibraryWindow(QWidget *window)
{
    if (!window)
        return false;
    // The strip's main view counts as well, then the pop-ups.
    if (LibraryStrip *strip = MainLibraryStrip())
        if (IsAmong(window, {strip->VDMainLibrary()}))
            return true;
    return IsSubLibraryPopupWindow(window);
}

void SetSubLibraryPalette()
{
    LibraryPopups *p = LibraryPopupWindows();
    if (!p)
        return;
    SetLibraryViewPalette(*p->VDSubLibrary(), 15, 44, 45);
}

void ResetSubLibraryPopup()
{
    LibraryPopups *p = LibraryPopupWindows();
    if (!p)
        return;
    // Hides the panel and empties its drawing; the shadows and the sizes panel are left as they
    // are.
    p->picLibrary(1)->hide();
    p->VDSubLibrary()->doc().clear();
}

void CloseSubLibraryPopup()
{
    LibraryPopups *p = LibraryPopupWindows();
    // Nothing to do when the panel is already hidden.
    if (!p || p->picLibrary(1)->isHidden())
        return;
    // Both timers stop so neither fires on a closed panel; the sizes panel is closed separately.
    p->timerSubLib(0)->stop();
    p->timerSubLib(1)->stop();
    p->picLibrary(1)->hide();
    p->picShadow(0)->hide();
}

void CloseSizesPopup()
{
    LibraryPopups *p = LibraryPopupWindows();
    // Any tag but "1" (closed, or never opened) makes this a no-op, so repeated calls are
    // harmless.
    if (!p || p->SizesPanelTag.toDouble() != 1)
        return;
    p->timerSubLibSizes()->stop();
    p->SizesPanelTag = QStringLiteral("0");
    p->picLibrary(2)->hide();
    p->picShadow(1)->hide();
}

void HighlightSubLibraryCell(vd::DrawingControl &control, long cell, double cellSize, long frameColour, long iconColour,
                             long fillColour, long fillMode)
{
    vd::Document &doc = control.doc();
    // The document's entity index matches the 1-based cell number, so 0 and anything past the last
    // entity are refused.
    if (cell < 1 || cell >= doc.count())
        return;
    doc.entityAt(int(cell))->setPenColor(PaletteColour(iconColour));
    const auto frame = LibraryHoverFrame(doc);
    if (!frame)
        return;
    const double px = control.pixelSize();
    // One pixel smaller than the cell so neighbouring frames do not overlap; moved to y = (cell -
    // 1) * cellSize, e.g. cell 3 with size 10 at y 20.
    frame->setWidth(cellSize - px);
    frame->setHeight(cellSize - px);
    ColourLibraryHoverFrame(*frame, frameColour, fillColour, fillMode);
    frame->setInsertionPoint({frame->insertionPoint().x, (cell - 1) * cellSize});
    frame->setHighLight(0);
}

void ClearSubLibraryHover(vd::DrawingControl &control, long &highlighted, long colour)
{
    vd::Document &doc = control.doc();
    // With fewer than two entities there are no icons to clear.
    if (doc.count() <= 1)
        return;
    if (const auto frame = LibraryHoverFrame(doc))
        frame->setHighLight(2);
    if (highlighted > 0 && highlighted < doc.count()) {
        const vd::EntityPtr icon = doc.entityAt(int(highlighted));
        icon->setPenColor(PaletteColour(colour));
        icon->setHighLight(0);
        // Reset through the reference, so the caller's record shows no highlight.
        highlighted = 0;
    }
}

// Returns 0 when shown, LoadSubLibraryData's nonzero code, -2 when the icon drawing does not open,
// or -1 with no pop-ups or on a drawing error; the shadow and view are hidden first so a failure
// leaves them hidden.
long ShowSubLibraryPopup(const QString &librariesFolder, const QString &libraryName, long left, long bottom, long rows,
                         long cellPixels)
{
    LibraryPopups *p = LibraryPopupWindows();
    if (!p)
        return -1;
    LoadedLibraryStateRecord &s = LoadedLibraryState;
    QFrame *panel = p->picLibrary(1);
    vd::DrawingView &view = *p->VDSubLibrary();
    p->picShadow(0)->hide();
    view.hide();
    const long loaded = LoadSubLibraryData(librariesFolder, libraryName);
    if (loaded != 0)
        return loaded;
    s.HighlightedSymbol = 0;
    vd::Document &doc = view.doc();
    try {
        if (!doc.open(LibraryIconFilePath(librariesFolder, libraryName))) {
            ResetSymbolInfoList();
            return -2;
        }
        SetSubLibraryPalette();
        SetVDBackgroundFromPalette(view, 255);
        doc.setActiveLayer(QStringLiteral("0"));
        doc.settings().penColor = vd::Color::index(1);

        const long n = s.SymbolCount;
        // Cell pixels are kept within 1 to 1000.
        const int cell = int(std::clamp<long>(cellPixels, 1, 1000));
        const int b = PanelBorder;
        s.VisibleRows = rows;
        const bool scrolls = rows < n;
        const int buttonHeight = SubLibraryScrollButtonHeight;
        // Example: 40-pixel cells, 12 symbols and 5 rows give 208 pixels high and 46 wide, plus
        // two button heights since 5 rows cannot hold 12 symbols.
        int height = int(cell * std::min<long>(rows, n) + 8);
        const int width = cell + 6;
        int viewTop = b + 1;
        if (scrolls) {
            height += 2 * buttonHeight;
            viewTop = b + buttonHeight;
        }
        // The view is the full column tall, n cells, and the panel clips it; scrolling moves the
        // drawing's centre, not the widget.
        view.setGeometry(b + 1, viewTop, cell, int(cell * n));
        for (int i = 0; i < 2; ++i) {
            QToolButton *button = p->cmdSubLibScroll(i);
            button->setGeometry(b, i == 0 ? b : height - buttonHeight - b, width - 2 * b, buttonHeight);
            button->setVisible(scrolls);
            if (scrolls)
                button->raise();
        }
        // The panel grows upward from bottom; its shadow sits 2 pixels right and down.
        const int top = int(bottom - height);
        panel->setGeometry(int(left), top, width, height);
        p->picShadow(0)->setGeometry(int(left) + 2, top + 2, width, height);

        // Exactly the cells, so that every cell is cellPixels square on screen.
        const double size = CellSize();
        vd::DrawingControl &ctl = view.control();
        // The window spans exactly the column of cells, size wide and size * n high.
        ctl.zoom(QStringLiteral("w"), vd::Pt{0, 0}, vd::Pt{size, size * n});
        if (scrolls) {
            const vd::Pt c = ctl.view().center();
            // Shifted by the hidden rows: 7 cells for 12 symbols and 5 rows.
            ctl.view().setCenter({c.x, c.y - double(n - rows) * size});
        }
        if (const auto frame = LibraryHoverFrame(doc)) {
            frame->setInsertionPoint({0, 0});
            frame->setWidth(size);
            frame->setHeight(size);
            frame->setPenColor(PaletteColour(254));
            frame->setFillColor(PaletteColour(254));
            frame->setPenWidth(0); // one pixel
            frame->setFillMode(SolidFill);
            frame->setHighLight(2);
        }
    } catch (const vd::DrawError &) {
        ResetSymbolInfoList();
        return -1;
    }
    p->picShadow(0)->show();
    p->picShadow(0)->raise();
    view.show();
    panel->show();
    panel->raise();
    view.control().redraw();
    return 0;
}

void OpenSubLibraryPopup(long mainCategory, long subCategory, long itemType, long left, long bottom, long rows,
                         long cellPixels)
{
    ResetSubLibraryPopup();
    // Any nonzero result, whatever its code, gives the same message; the panel is enabled only on
    // success.
    const long r = ShowSubLibraryPopup(LibrariesPath, GETLIBRARYNAMEFROMCATEGORIES(mainCategory, subCategory, itemType),
                                       left, bottom, rows, cellPixels);
    if (r != 0) {
        if (LibraryStripHooks.ShowMessage)
            LibraryStripHooks.ShowMessage(
                QStringLiteral("An error occurred while trying to load the library. You may need to re-build your libraries."),
                MsgExclamation, QStringLiteral("Library Error"));
        return;
    }
    if (LibraryPopups *p = LibraryPopupWindows())
        p->picLibrary(1)->setEnabled(true);
}

void PositionSizesPopup()
{
    LibraryPopups *p = LibraryPopupWindows();
    if (!p)
        return;
    const LoadedLibraryStateRecord &s = LoadedLibraryState;
    QFrame *panel = p->picLibrary(1);
    QFrame *sizes = p->picLibrary(2);
    QWidget *host = p->Host();
    const int hostWidth = host ? host->width() : 0, hostHeight = host ? host->height() : 0;
    int x = panel->x() + panel->width();
    // To the right of the icon panel, unless that would come within 5 pixels of the host's right
    // edge; then to its left.
    if (x + sizes->width() > hostWidth - 5)
        x = panel->x() - sizes->width();
    vd::DrawingView &view = *p->VDSubLibrary();
    vd::DrawingControl &ctl = view.control();
    double upper = 0;
    if (const auto frame = LibraryHoverFrame(view.doc()))
        upper = frame->insertionPoint().y + frame->height();
    // Corrected by half the gap between the view's size and the column of cells.
    upper -= (ctl.view().viewSize() - CellSize() * s.SymbolCount) / 2;
    const double pixelY = ctl.toPixel({0, upper}).y();
    int y = int(std::lround(1 + pixelY)) + panel->y() + view.y();
    // Pulled up so its bottom stays 5 pixels inside the host.
    if (y + sizes->height() > hostHeight - 5)
        y = hostHeight - 5 - sizes->height();
    sizes->move(x, y);
    p->picShadow(1)->setGeometry(x + 2, y + 2, sizes->width(), sizes->height());
}

namespace {
// Builds the rows and sizes the panel; returns the row count. The width starts as the symbol name
// in the host font plus 4 and grows to the builder's width; with an empty list the list hides and
// the panel is only the title plus 4 pixels.
long FillSizesList(bool dynamic, const QString &activeList, const QString &symbolName, long lastIndex, double maxWidth)
{
    LibraryPopups *p = LibraryPopupWindows();
    if (!p)
        return 0;
    QListWidget *list = p->listSubLibrarySizes();
    const QFont mainFont = p->Host() ? p->Host()->font() : QFont();
    double width = QFontMetricsF(mainFont).horizontalAdvance(symbolName) + 4;
    list->clear();
    p->SizeRows.clear();
    const QFont listFont = dynamic ? mainFont : QFont(QStringLiteral("Microsoft Sans Serif"), 10);
    const QFontMetricsF metrics(listFont);
    // Example: a 15.2-pixel line gives rows of 18 pixels.
    const int rowHeight = int(std::ceil(metrics.height())) + 2;
    long rows = 0;
    if (activeList.isEmpty()) {
        list->hide();
        p->SizesListTag = QStringLiteral("0");
    } else {
        QPalette pal = list->palette();
        pal.setColor(QPalette::Base, TableColour(16));
        pal.setColor(QPalette::Text, TableColour(17));
        pal.setColor(QPalette::Highlight, TableColour(19));
        pal.setColor(QPalette::HighlightedText, TableColour(20));
        list->setPalette(pal);
        list->setFont(listFont);
        list->show();
        p->SizesListTag = QStringLiteral("1");
        const TextWidthFunction measure = [&metrics](const QString &text) { return metrics.horizontalAdvance(text); };
        const SizeListRows made = dynamic
            ? DynamicSizeListRows(activeList, width, maxWidth, measure,
                                  [&measure](const SymbolSizeEntry &entry, double captionWidth) {
                                      return FormatSymbolSizeText(entry, captionWidth, 2, measure);
                                  })
            : StaticSizeListRows(activeList, width, maxWidth, measure);
        for (const SizeListRow &row : made.Rows) {
            auto *item = new QListWidgetItem(row.Text);
            item->setSizeHint(QSize(1, rowHeight));
            // Only a static list bolds its last used size, in table colour 18.
            if (!dynamic && row.EntryIndex == lastIndex) {
                QFont bold = listFont;
                bold.setBold(true);
                item->setFont(bold);
                item->setForeground(TableColour(18));
            }
            list->addItem(item);
        }
        // Kept in step with the list's rows, so a click's row number finds its size entry.
        p->SizeRows = made.Rows;
        rows = long(made.Rows.size());
        width = made.Width;
    }
    QFrame *panel = p->picLibrary(2);
    const int titleHeight = p->picSubLibrarySizesLabel()->height();
    // Example: 3 rows of 18 pixels under a 22-pixel title give 54 + 7 + 22 = 83 pixels.
    const int height = rows > 0 || p->SizesListTag == QStringLiteral("1") ? int(rows * rowHeight + 7 + titleHeight)
                                                                          : titleHeight + 4;
    panel->resize(int(std::ceil(width)) + 12, height);
    p->lblSubLibrarySizes()->setText(symbolName);
    p->SizesPanel_Resize();
    return rows;
}
} // namespace

long FillDynamicSizesList(const QString &activeList, const QString &symbolName, long, double maxWidth)
{
    // The unnamed long is not used; -1 matches no entry, so no row is bolded.
    return FillSizesList(true, activeList, symbolName, -1, maxWidth);
}

long FillStaticSizesList(const QString &activeList, const QString &symbolName, long lastIndex, long, double maxWidth)
{
    // The unnamed long is not used; lastIndex picks the bold row.
    return FillSizesList(false, activeList, symbolName, lastIndex, maxWidth);
}
