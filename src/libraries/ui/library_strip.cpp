/*
 * Shows the library strip in its pane: a row of library cells in a display-only drawing, carried
 * by a picture widget that can be wider than the strip and that two arrow buttons slide sideways,
 * plus the free routines that load, build, arrange and highlight that drawing. A mouse move onto a
 * new cell colours it and moves the hover frame (the drawing's first entity) onto it. It then
 * starts two timers: the hover delay opens the sub-library pop-up above the cell, and the leave
 * poll closes everything once the mouse is outside the library windows. Hover and load state sit
 * in the shared globals LoadedLibraryState and MainLibraryCells. Until a LibraryStrip exists,
 * MainLibraryStrip() is null and the routines that need the strip do nothing, except
 * OpenMainLibrary, which returns an error.
 */
#include "libraries/ui/library_strip.h"

#include "canvas/model/measure_tools.h"
#include "document/model/project_services.h"
#include "libraries/model/installed_libraries.h"
#include "libraries/model/library_build.h"
#include "libraries/model/library_files.h"
#include "libraries/model/library_names.h"
#include "libraries/ui/frm_custom_symbol_size.h"
#include "libraries/ui/library_popups.h"
#include "libraries/ui/library_strip_model.h"
#include "plan/model/display_flags.h"
#include "platform/gui/input_router.h"
#include "platform/qvl/qvl_text.h"
#include "platform/view/view.h"
#include "shell/core/app_paths.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/unwired_hooks.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/colors.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_setup.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace {
// The strip in use; as a QPointer it reads null once that widget is destroyed, and the destructor
// clears it as well.
QPointer<LibraryStrip> TheStrip;

// The engine's solid fill, which the hover frame uses whatever fill code it is given.
constexpr int SolidFill = 1;

// Clamps out-of-range entries before making the engine colour: 300 gives 255 and -1 gives 0.
vd::Color PaletteColour(long entry) { return vd::Color::index(int(std::clamp<long>(entry, 0, 255))); }

// Default for the WindowUnderMouse hook, which the leave poll asks.
QWidget *DefaultWindowUnderMouse() { return WidgetUnderPointer(); }

// Rounds a measure to whole pixels; an infinite or NaN value, as from a pixel size of zero, gives
// 0.
long PixelRound(double v) { return std::isfinite(v) ? std::lround(v) : 0; }
} // namespace

LibraryStripHookTable LibraryStripHooks;

// Default hooks, which any caller may replace; ResetLibraryStripHooks restores this set.
LibraryStripHookTable::LibraryStripHookTable()
{
    // The default placement only reports the call and closes the pop-ups, so a pick still ends the
    // hover.
    StartSymbolPlacement = UnwiredDefault([](const QString &path, long symbolIndex, long sizeIndex, const QString &caption) {
        UnwiredHook(QStringLiteral("StartSymbolPlacement (%1, %2, %3, \"%4\")")
                    .arg(path)
                    .arg(symbolIndex)
                    .arg(sizeIndex)
                    .arg(caption));
        CloseLibraryPopups();
    });
    // The leading :: reaches the free builder rather than the hook member of the same name.
    BuildMainLibrary = [](vd::Document &strip, const QString &folder, const QString &pairs, const QString &suffix,
                          long colour) { ::BuildMainLibrary(strip, folder, pairs, suffix, colour); };
    WindowUnderMouse = DefaultWindowUnderMouse;
    ShowMessage = [](const QString &prompt, long flags, const QString &title) { return ShowMessageBox(prompt, flags, title); };
}

void ResetLibraryStripHooks() { LibraryStripHooks = LibraryStripHookTable(); }

LibraryStrip *MainLibraryStrip() { return TheStrip; }

// ---------------------------------------------------------------------------------------
// The strip panel

LibraryStrip::LibraryStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LibraryStrip"));
    // It covers the pane it sits in, so it paints its own ground.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // The view always fills the picture (PlacePictureView runs on the picture's resize), and the
    // buttons move the picture itself.
    m_picture = new QWidget(this);
    m_picture->setObjectName(QStringLiteral("picMainLibScroll"));
    m_picture->installEventFilter(this);
    m_view = new vd::DrawingView(m_picture);
    SetupLibraryDisplayView(*m_view, QStringLiteral("VDMainLibrary"));
    // A press on the strip does nothing.
    connect(m_view, &vd::DrawingView::mouseMove, this,
            [this](const vd::ViewMouseEvent &e) { VDMainLibrary_MouseMove(e.rawX, e.rawY); });

    // Button 0 scrolls left and 1 right; both stay hidden until ArrangeMainLibraryByOrganizer
    // finds the cells wider than the strip. A press scrolls and starts the repeat, and a release
    // stops it.
    for (int i = 0; i < 2; ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("cmdMainLibScroll_%1").arg(i));
        b->setArrowType(i == 0 ? Qt::LeftArrow : Qt::RightArrow);
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        connect(b, &QToolButton::pressed, this, [this, i] { cmdMainLibScroll_MouseDown(i); });
        connect(b, &QToolButton::released, this, [this, i] { cmdMainLibScroll_MouseUp(i); });
        m_scroll[i] = b;
    }
    // Timer 0 is the leave poll, 1 the hover delay and 2 the scroll repeat; this order must match
    // the cases of timerMainLib_Timer.
    const int intervals[3] = {LibraryPopupCloseDelay, LibraryHoverOpenDelay, LibraryScrollRest};
    for (int i = 0; i < 3; ++i) {
        m_timer[i] = new QTimer(this);
        m_timer[i]->setObjectName(QStringLiteral("timerMainLib_%1").arg(i));
        m_timer[i]->setInterval(intervals[i]);
        connect(m_timer[i], &QTimer::timeout, this, [this, i] { timerMainLib_Timer(i); });
    }
    m_picture->hide();
    // Watching the parent's resizes keeps the strip covering the whole pane.
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    // The newest strip becomes the one the free routines act on.
    TheStrip = this;
}

LibraryStrip::~LibraryStrip()
{
    if (TheStrip == this)
        TheStrip = nullptr;
}

// Keeps two geometries in step: the view fills the picture, and the strip fills its parent. The
// event is always passed on.
bool LibraryStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_picture)
            PlacePictureView();
        else if (watched == parentWidget())
            setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void LibraryStrip::PlacePictureView() { m_view->setGeometry(0, 0, m_picture->width(), m_picture->height()); }

void LibraryStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width changes which cells fit and where the scroll buttons stand.
    if (event->size() != event->oldSize() && !LoadedLibraryState.MainLibraryName.isEmpty())
        ArrangeMainLibraryByOrganizer(LoadedLibraryState.OrganizerCode, LoadedLibraryState.StripOffset);
}

// Stopping first restarts the full close delay, so each new hover pushes the close back.
void LibraryStrip::ArmLeavePoll()
{
    m_timer[0]->stop();
    m_timer[0]->setInterval(LibraryPopupCloseDelay);
    m_timer[0]->start();
}

// A repeated point is ignored, so moves that do not move never rearm the timers. Only a new cell
// changes anything: it closes the previous cell's pop-ups, records the hover in LoadedLibraryState
// and restarts both timers.
void LibraryStrip::VDMainLibrary_MouseMove(double x, double y)
{
    if (!LibraryStripEditingAllowed())
        return;
    if (m_havePoint && x == m_lastX && y == m_lastY)
        return;
    m_havePoint = true;
    m_lastX = x;
    m_lastY = y;

    LoadedLibraryStateRecord &s = LoadedLibraryState;
    const long position = GetMainLibraryPositionAt(x);
    // Position 0 is off every cell, so the hover and the pop-ups go at once, without waiting for
    // the leave poll.
    if (position == 0) {
        m_timer[1]->stop();
        ClearMainLibraryHover(1);
        CloseSubLibraryPopup();
        CloseSizesPopup();
        return;
    }
    // Nothing to do on the cell already hovered or when no cells are shown.
    if (position == s.HoverPosition || s.ShownCells == 0)
        return;
    const long cell = FindMainLibraryCellAtPosition(position);
    // A cell with no icon, or whose icon already has a nonzero highlight, is not hovered.
    if (cell == 0 || !MainLibraryCells[size_t(cell - 1)].Icon || MainLibraryCells[size_t(cell - 1)].Icon->highLight() != 0)
        return;
    if (s.HoverCell != 0) {
        m_timer[1]->stop();
        ClearMainLibraryHover(1);
        CloseSubLibraryPopup();
        CloseSizesPopup();
    }
    s.HoverCell = cell;
    // Both fields take the position; the hover-delay tick places the pop-up by HoverPositionOpen.
    s.HoverPositionOpen = s.HoverPosition = position;
    const MainLibraryCellLabel label = ReadMainLibraryCellLabel(cell);
    s.HoverItemType = label.ItemType;
    s.HoverLastIndex = label.LastIndex;
    s.HoverSymbolName = label.SymbolName;
    // Frame and cell take colour 1 and the fill colour 254; fill mode 4 is nonzero, so
    // ColourLibraryHoverFrame makes the fill solid.
    HighlightMainLibraryCell(position, cell, 1, 1, 254, 4);
    m_view->control().redraw();
    ArmLeavePoll();
    // Restarting the hover delay opens the pop-up only after the mouse has rested on this cell for
    // LibraryHoverOpenDelay.
    m_timer[1]->stop();
    m_timer[1]->start();
}

// The step is one cell pitch in pixels: a pitch of 30 units at 0.5 units per pixel gives 60.
// MainLibraryScrollStep returns the actual move, which may be 0.
void LibraryStrip::cmdMainLibScroll_MouseDown(int index)
{
    const double px = m_view->control().pixelSize();
    const long step = PixelRound(MainLibraryLayout.MainCellPitch / px);
    const long moved = MainLibraryScrollStep(index, m_picture->x(), m_picture->width(), width(), m_scroll[0]->width(), step);
    if (moved != 0) {
        m_picture->move(m_picture->x() + int(moved), m_picture->y());
        // Only the first move starts the repeat, at LibraryScrollFirstRepeat; m_repeatTag keeps
        // the direction (-1 left, 1 right) for the repeats.
        if (!m_timer[2]->isActive()) {
            m_timer[2]->setInterval(LibraryScrollFirstRepeat);
            m_repeatTag = index == 0 ? -1 : 1;
            m_timer[2]->start();
        }
        m_view->control().redraw();
    }
    // StripOffset mirrors the picture's left edge whether or not it moved.
    LoadedLibraryState.StripOffset = m_picture->x();
    // The project keeps where the strip stands (an unmoved strip changes nothing).
    if (moved != 0)
        StoreMainLibraryStripOffset(LoadedLibraryState.StripOffset);
}

// The tag is zeroed so that a tick still queued stops the timer instead of scrolling.
void LibraryStrip::cmdMainLibScroll_MouseUp(int)
{
    m_timer[2]->setInterval(LibraryScrollRest);
    m_repeatTag = 0;
    m_timer[2]->stop();
}

void LibraryStrip::timerMainLib_Timer(int index)
{
    // Handles the three timers by index, as set up in the constructor.
    LoadedLibraryStateRecord &s = LoadedLibraryState;
    switch (index) {
    // The leave poll rearms while the mouse is over any library window; otherwise it clears the
    // hover, closes both pop-ups and redraws the strip.
    case 0: {
        m_timer[0]->stop();
        // With no hook set, the window asked about is nullptr.
        if (IsLibraryWindow(LibraryStripHooks.WindowUnderMouse ? LibraryStripHooks.WindowUnderMouse() : nullptr)) {
            ArmLeavePoll();
            return;
        }
        m_timer[1]->stop();
        ClearMainLibraryHover(1);
        CloseSubLibraryPopup();
        CloseSizesPopup();
        m_view->control().redraw();
        return;
    }
    // The hover delay opens the pop-up for the cell still hovered; if the hover was cleared
    // meanwhile (HoverCell 0), nothing opens.
    case 1: {
        m_timer[1]->stop();
        if (s.HoverCell == 0)
            return;
        const MainLibraryCellLabel label = ReadMainLibraryCellLabel(s.HoverCell);
        const double P = MainLibraryLayout.MainCellPitch;
        const long cellPixels = MainLibraryLayout.CellPixels;
        const double px = m_view->control().pixelSize();
        // The pop-up, a cell wide, stands centred over the hovered cell.
        const long e = PixelRound(P - cellPixels * px);
        // With P 30 units, 48 cell pixels and 0.5 units per pixel, e = round(30 − 24) = 6, and at
        // position 3 f = round((2·30 + 3) / 0.5) = 126 pixels from the picture's left edge.
        const long f = PixelRound(((s.HoverPositionOpen - 1) * P + e / 2.0) / px);
        QWidget *host = LibraryPopupWindows() ? LibraryPopupWindows()->Host() : nullptr;
        // The pop-ups live in the host, so the strip's origin is mapped into host coordinates; if
        // the host does not hold the strip, its position in its parent is used.
        const QPoint panel = host && host->isAncestorOf(this) ? mapTo(host, QPoint(0, 0)) : pos();
        // Adds the picture's x, so the scrolled position counts, and one pixel more.
        const long left = f + m_picture->x() + panel.x() + 1;
        const long top = panel.y();
        s.LibMain = label.MainCategory;
        s.LibSub = label.SubCategory;
        s.LibItemType = label.ItemType;
        // The strip's top becomes the pop-up's bottom edge, so the pop-up stands on the strip, at
        // most 12 cells high.
        OpenSubLibraryPopup(label.MainCategory, label.SubCategory, label.ItemType, left, top, 12, cellPixels);
        return;
    }
    // Scroll repeat: a zero tag means the button was released. Otherwise the interval becomes
    // LibraryScrollRepeat and the press repeats in the remembered direction.
    default:
        if (m_repeatTag == 0) {
            m_timer[2]->stop();
            return;
        }
        m_timer[2]->setInterval(LibraryScrollRepeat);
        cmdMainLibScroll_MouseDown(m_repeatTag < 0 ? 0 : 1);
        return;
    }
}

// ---------------------------------------------------------------------------------------
// Routines

void SetVDBackgroundFromPalette(vd::DrawingView &control, long entry)
{
    // The entry is clamped to 0–255; the text lists the colour's bytes with the low byte first, so
    // c = 0x336699 gives 153, 102 and 51 in that order.
    vd::Palette &pal = control.doc().palette();
    const quint32 c = pal.rgb(int(std::clamp<long>(entry, 0, 255)));
    const QString text = QStringLiteral("(")
        + CREATEDELIMITEDSTRING(QStringLiteral(","), {QString::number(c & 255), QString::number((c >> 8) & 255),
                                                       QString::number((c >> 16) & 255)})
        + QStringLiteral(")");
    pal.setBackgroundText(text);
}

void SetMainLibraryPalette()
{
    LibraryStrip *strip = MainLibraryStrip();
    if (!strip)
        return;
    // ColorTable entries 13, 42 and 43 go to palette entries 254, 253 and 252.
    SetLibraryViewPalette(*strip->VDMainLibrary(), 13, 42, 43);
}

void SetLibraryViewPalette(vd::DrawingView &view, int entry254, int entry253, int entry252)
{
    // The drawing palette is set first so that the three overrides win; each colour is masked to
    // 24 bits.
    SetVDdrawColorPalette(view);
    vd::Palette &pal = view.doc().palette();
    pal.setRgb(254, quint32(TranslateColor(ColorTable[entry254]) & 0xFFFFFF));
    pal.setRgb(253, quint32(TranslateColor(ColorTable[entry253]) & 0xFFFFFF));
    pal.setRgb(252, quint32(TranslateColor(ColorTable[entry252]) & 0xFFFFFF));
}

// Loads the strip's drawing from the library's icon file and reads its layout from it. Returns
// success, -1 with the file's error text, or a DrawError's number and description; a DrawError
// also resets the loaded-library state to none.
ErrorInfo OpenMainLibrary(const QString &librariesFolder, long mainCategory, long subCategory, long backgroundEntry)
{
    LibraryStrip *strip = MainLibraryStrip();
    if (!strip)
        return ErrorInfo{-1, QStringLiteral("The library strip is not there.")};
    LoadedLibraryStateRecord &s = LoadedLibraryState;
    vd::DrawingView &view = *strip->VDMainLibrary();
    vd::Document &doc = view.doc();
    try {
        const QString name = GETLIBRARYNAMEFROMCATEGORIES(mainCategory, subCategory, 0);
        // An empty name (unknown category pair) or an unopened file resets only the symbol info
        // list; the loaded-library state stays as it was.
        if (name.isEmpty() || !doc.open(LibraryIconFilePath(librariesFolder, name))) {
            ResetSymbolInfoList();
            return ErrorInfo{-1, GetVDFileErrorText(doc.lastFileError())};
        }
        s.LibMain = mainCategory;
        s.LibSub = subCategory;
        s.MainLibraryName = name;
        s.OrganizerCode.clear();
        // The layout read from the file is copied to LibraryStripLayout.
        MainLibraryLayout = ReadMainLibraryLayout(doc);
        LibraryStripLayout.CellSize = MainLibraryLayout.CellSize;
        LibraryStripLayout.PixelsPerCell = MainLibraryLayout.CellPixels;
        LibraryStripLayout.VisibleCells = MainLibraryLayout.VisibleCells;

        SetMainLibraryPalette();
        SetVDBackgroundFromPalette(view, backgroundEntry);
        doc.setActiveLayer(QStringLiteral("0"));
        doc.settings().penColor = vd::Color::index(1);

        // The picture is first given the strip's size so that the zoom runs against a view of that
        // size. The pixel size read after the zoom then makes the picture as wide as the drawing's
        // extents plus two pixels.
        QWidget *picture = strip->picMainLibScroll();
        picture->setGeometry(0, 0, strip->width(), strip->height());
        view.setGeometry(0, 0, picture->width(), picture->height());
        vd::DrawingControl &ctl = view.control();
        ctl.zoom(QStringLiteral("w"), vd::Pt{0, 0}, vd::Pt{15, 12});
        const double px = ctl.pixelSize();
        const vd::Box extents = doc.extents();
        picture->setGeometry(0, 0, int(2 + PixelRound(extents.width() / px)), picture->height());
        view.setGeometry(0, 0, picture->width(), picture->height());
        // Centring on half the view's width keeps drawing x 0 at the left edge, where
        // HighlightMainLibraryCell puts slot 1.
        view.view().setCenter({view.view().viewWidth() / 2, view.view().center().y});

        // The frame spans one cell pitch less a pixel and the full view height, and it starts
        // hidden (highlight 2).
        if (const auto frame = LibraryHoverFrame(doc)) {
            frame->setWidth(MainLibraryLayout.MainCellPitch - px);
            frame->setHeight(ctl.view().viewSize());
            frame->setPenWidth(0); // one pixel
            frame->setHighLight(2);
        }
        LoadMainLibraryCells(doc);
    } catch (const vd::DrawError &e) {
        s.LibMain = 0;
        s.LibSub = 0;
        s.MainLibraryName.clear();
        s.ShownCells = 0;
        ResetSymbolInfoList();
        return ErrorInfo{e.number(), e.description()};
    }
    // The build path turns the wait cursor on; a successful open turns it off.
    if (ProjectServices.SetWaitCursor)
        ProjectServices.SetWaitCursor(false);
    return ErrorInfo::success();
}

void LoadMainLibraryForCategory(long mainCategory, long subCategory)
{
    LibraryStrip *strip = MainLibraryStrip();
    if (!strip || !LibraryStripEditingAllowed())
        return;
    // Clearing first closes the pop-ups and empties the drawing, so a failed open leaves an empty
    // strip.
    ClearLibraryItemSelection();
    const ErrorInfo e = OpenMainLibrary(LibrariesPath, mainCategory, subCategory, 255);
    if (!e.ok() && !HoldsWholeLibrarySet(LibrariesPath)) {
        // It is made from the libraries, which are not in place (the start told why): a build
        // could only fail again for the same cause, or make an empty strip.
        LogLine(QStringLiteral("    - Main library not opened, and no whole set of libraries to build it from: ")
                + e.Description);
    } else if (!e.ok()) {
        LogLine(QStringLiteral("    - Main library not opened, building it: ") + e.Description);
        if (ProjectServices.SetWaitCursor)
            ProjectServices.SetWaitCursor(true);
        // A floor-plan sub-category shows its own sub-libraries followed by the drawing tools.
        const QString pairs = mainCategory == 1 && subCategory > 0
            ? QStringLiteral("1,%1,1,0").arg(subCategory)
            : QStringLiteral("%1,%2").arg(mainCategory).arg(subCategory);
        // Main 1 with sub 3 builds from "1,3,1,0", and main 2 with sub 5 from "2,5"; the builder
        // gets the strip's document, and the file is then opened again.
        if (LibraryStripHooks.BuildMainLibrary)
            LibraryStripHooks.BuildMainLibrary(strip->VDMainLibrary()->doc(), LibrariesPath, pairs,
                                               QStringLiteral("_lib.vdf"), 1);
        const ErrorInfo again = OpenMainLibrary(LibrariesPath, mainCategory, subCategory, 255);
        if (!again.ok())
            LogLine(QStringLiteral("    - Main library not opened after building it: ") + again.Description);
        if (ProjectServices.SetWaitCursor)
            ProjectServices.SetWaitCursor(false);
    }
    // Shown whatever the outcome of the open and the build.
    strip->VDMainLibrary()->show();
    strip->picMainLibScroll()->show();
    strip->show();
    strip->raise();
}

void ClearLibraryItemSelection()
{
    LibraryStrip *strip = MainLibraryStrip();
    if (!strip)
        return;
    // Pop-ups of a library that goes would offer entries of a closed file.
    CloseLibraryPopups();
    // The drawing, the cells and the state are reset together, so no routine sees cells of a file
    // that has gone.
    strip->VDMainLibrary()->doc().clear();
    strip->picMainLibScroll()->hide();
    strip->cmdMainLibScroll(0)->hide();
    strip->cmdMainLibScroll(1)->hide();
    MainLibraryCells.clear();
    ResetLoadedLibraryState();
    // An empty strip leaves its pane to whatever else the pane holds.
    strip->hide();
    strip->update();
}

// Orders the cells by the organizer code and makes the picture exactly as wide as the shown cells:
// 10 cells at a pitch of 30 and 0.5 units per pixel make 600 pixels.
void ArrangeMainLibraryByOrganizer(const QString &codeString, long leftOffset)
{
    LibraryStrip *strip = MainLibraryStrip();
    if (!strip)
        return;
    LoadedLibraryStateRecord &s = LoadedLibraryState;
    s.StripOffset = leftOffset;
    ArrangeMainLibraryCells(codeString);

    vd::DrawingView &view = *strip->VDMainLibrary();
    QWidget *picture = strip->picMainLibScroll();
    // The view stays hidden while it is resized and moved; it is shown and redrawn at the end.
    view.hide();
    bool buttons = false;
    if (s.ShownCells > 0) {
        vd::DrawingControl &ctl = view.control();
        const double P = MainLibraryLayout.MainCellPitch;
        const double px = ctl.pixelSize();
        const int width = int(PixelRound(s.ShownCells * P / px));
        picture->setGeometry(0, 0, width, strip->height());
        view.setGeometry(0, 0, width, strip->height());
        view.view().setCenter({s.ShownCells * P / 2, view.view().center().y});
        // Buttons appear only when the cells are wider than the strip, and then
        // ClampMainLibraryOffset bounds the offset. Otherwise the picture stays at x 0 and both
        // buttons hide.
        if (width > strip->width()) {
            const int w = MainLibraryScrollButtonWidth;
            strip->cmdMainLibScroll(0)->setGeometry(0, 0, w, strip->height());
            strip->cmdMainLibScroll(1)->setGeometry(strip->width() - w, 0, w, strip->height());
            buttons = true;
            picture->move(int(ClampMainLibraryOffset(leftOffset, width, strip->width(), w)), 0);
        }
    }
    for (int i = 0; i < 2; ++i) {
        strip->cmdMainLibScroll(i)->setVisible(buttons);
        // Raised so the buttons stay above the picture.
        if (buttons)
            strip->cmdMainLibScroll(i)->raise();
    }
    view.show();
    view.control().redraw();
}

// Position is the cell's slot on the strip and cell its index in MainLibraryCells. The frame goes
// to the slot: slot 3 at a pitch of 30 puts its corner at x 60, one pixel above the bottom. A cell
// outside 1..count changes nothing; with no frame, only the cell is coloured.
void HighlightMainLibraryCell(long position, long cell, long frameColour, long cellColour, long fillColour, long fillMode)
{
    LibraryStrip *strip = MainLibraryStrip();
    if (!strip || cell < 1 || cell > long(MainLibraryCells.size()))
        return;
    const MainLibraryCell &c = MainLibraryCells[size_t(cell - 1)];
    for (const vd::EntityPtr &e : {c.Icon, c.Caption})
        if (e)
            e->setPenColor(PaletteColour(cellColour));
    vd::Document &doc = strip->VDMainLibrary()->doc();
    const auto frame = LibraryHoverFrame(doc);
    if (!frame)
        return;
    ColourLibraryHoverFrame(*frame, frameColour, fillColour, fillMode);
    const double px = strip->VDMainLibrary()->control().pixelSize();
    frame->setInsertionPoint({double(position - 1) * MainLibraryLayout.MainCellPitch, px});
    // Highlight 0 shows the frame.
    frame->setHighLight(0);
}

// Undoes HighlightMainLibraryCell: hides the frame, gives the hovered cell's icon and caption the
// colour, and clears every hover field.
void ClearMainLibraryHover(long colour)
{
    LibraryStrip *strip = MainLibraryStrip();
    if (!strip)
        return;
    LoadedLibraryStateRecord &s = LoadedLibraryState;
    vd::Document &doc = strip->VDMainLibrary()->doc();
    // A drawing with no entity beyond the frame has no cells; then nothing changes, hover fields
    // included.
    if (doc.count() <= 1)
        return;
    if (const auto frame = LibraryHoverFrame(doc))
        frame->setHighLight(2);
    if (s.HoverCell > 0 && s.HoverCell <= long(MainLibraryCells.size())) {
        const MainLibraryCell &c = MainLibraryCells[size_t(s.HoverCell - 1)];
        for (const vd::EntityPtr &e : {c.Icon, c.Caption}) {
            if (!e)
                continue;
            e->setPenColor(PaletteColour(colour));
            // A cell an arrangement has hidden since stays hidden.
            if (c.Position != 0)
                e->setHighLight(0);
        }
    }
    // No cell hovered (the mouse gone from the strip and its pop-ups, or a pick made): a move
    // back on the strip, even at the pixel it left from, rests on a cell anew.
    strip->ForgetLastPoint();
    s.HoverCell = 0;
    s.HoverPosition = 0;
    s.HoverPositionOpen = 0;
    s.HoverItemType = 0;
    s.HoverLastIndex = 0;
    s.HoverSymbolName.clear();
}

void CloseLibraryPopups()
{
    LibraryStrip *strip = MainLibraryStrip();
    if (!strip)
        return;
    // Both timers stop first, so a pending tick cannot reopen what is being closed.
    strip->timerMainLib(0)->stop();
    strip->timerMainLib(1)->stop();
    ClearMainLibraryHover(1);
    CloseSubLibraryPopup();
    CloseSizesPopup();
    strip->VDMainLibrary()->control().redraw();
}

// ---------------------------------------------------------------------------------------

void SetupLibraryDisplayView(vd::DrawingView &view, const QString &objectName)
{
    // The view only shows: wheel zoom is cancelled and pans are zeroed, so a library drawing moves
    // only by its widgets' own scrolling.
    view.setObjectName(objectName);
    view.setDisplayOnly(true);
    view.setCursorMode(1);
    view.setFocusPolicy(Qt::NoFocus);
    view.setAcceptDrops(false);
    QObject::connect(&view, &vd::DrawingView::wheel, &view, [](vd::ViewWheelEvent *e) { e->cancel = true; });
    QObject::connect(&view, &vd::DrawingView::pan, &view, [](vd::ViewPanEvent *e) {
        e->dx = 0;
        e->dy = 0;
    });
}

// The hover frame is the first entity; an empty document, or one whose first entity is not a
// rectangle, gives nullptr.
std::shared_ptr<vd::RectEnt> LibraryHoverFrame(vd::Document &doc)
{
    if (doc.count() < 1)
        return nullptr;
    const vd::EntityPtr e = doc.entityAt(0);
    return e->kind() == vd::EntityKind::Rect ? std::static_pointer_cast<vd::RectEnt>(e) : nullptr;
}

// A fill colour of -1 means no fill; any nonzero fillMode becomes SolidFill, so
// HighlightMainLibraryCell's 4 fills solid.
void ColourLibraryHoverFrame(vd::RectEnt &frame, long frameColour, long fillColour, long fillMode)
{
    frame.setPenColor(PaletteColour(frameColour));
    if (fillColour == -1) {
        frame.setFillMode(0);
    } else {
        frame.setFillMode(fillMode != 0 ? SolidFill : 0);
        frame.setFillColor(PaletteColour(fillColour));
    }
}

void InstallLibraryStrip()
{
    // Runs once: with no main form, or with a strip already there, it returns. The strip goes
    // hidden into the library pane and the pop-ups into the client area, so they can stand over
    // the other panes; then the service tables are wired to these routines.
    if (!MainForm || MainLibraryStrip())
        return;
    auto *strip = new LibraryStrip(MainForm->picLibrary());
    strip->hide();
    new LibraryPopups(MainForm->ClientArea());

    LibraryStripServices.LoadedLibraryName = [] { return LoadedLibraryState.MainLibraryName; };
    LibraryStripServices.LoadMainLibraryForCategory = [](long main, long sub) { LoadMainLibraryForCategory(main, sub); };
    LibraryStripServices.ClearLibraryItemSelection = [] { ClearLibraryItemSelection(); };
    LibraryStripServices.CurrentOrganizer = [] {
        return LibraryOrganizer{LoadedLibraryState.OrganizerCode, LoadedLibraryState.StripOffset};
    };
    LibraryStripServices.ArrangeMainLibraryByOrganizer = [](const LibraryOrganizer &organizer) {
        ArrangeMainLibraryByOrganizer(organizer.Code, organizer.Strip);
    };
    LibraryStripServices.CloseLibraryPopups = [] { CloseLibraryPopups(); };
    ProjectServices.ClearLibraryItemSelection = [] { ClearLibraryItemSelection(); };
    ProjectServices.ClearSymbolInfoList = [] { ResetSymbolInfoList(); };
    MeasuringServices.CloseLibraryPopups = [] { CloseLibraryPopups(); };
    // The pop-up's drawing serves as the icon source only while it holds symbols.
    SubLibraryIconDrawing = []() -> const vd::Document * {
        LibraryPopups *popups = LibraryPopupWindows();
        return popups && LoadedLibraryState.SymbolCount > 0 ? &popups->VDSubLibrary()->doc() : nullptr;
    };
}
