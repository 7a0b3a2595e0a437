// The strip and its pop-ups in a window: loading and arranging a category's main library,
// scrolling, hovering a cell, the sub-library pop-up with its cells and scroll buttons, the
// sizes pop-up, placement requests and the leave polls.
#include "libraries/ui/library_popups.h"
#include "libraries/ui/library_strip.h"
#include "libraries/ui/library_strip_model.h"

#include "document/model/version_info.h"
#include "libraries/model/installed_libraries.h"
#include "libraries/model/library_build.h"
#include "platform/view/view.h"
#include "shell/core/app_paths.h"
#include "shell/window/window_test_util.h"
#include "strip_fixtures.h"
#include "support/screenshot.h"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Placement
{
    QString path;
    long symbol = 0, size = 0;
};

// Each test gets LibrariesPath pointed at a temporary folder holding category 1,4's main library
// (items 10, 20, 30), their sub-libraries and the stamp file. The strip hooks are swapped for
// recorders (messages, builds, placements) and a window-under-mouse that tests steer through
// `under`. The host window is 1000 by 700, with a 70-pixel pane along its bottom carrying the
// strip, and the pop-ups are placed on the host.
class StripWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The paths and the version record are globals, so their values are kept here and put back
        // in TearDown for the next test.
        savedPath = LibrariesPath;
        savedVersion = VersionInfo;
        LibrariesPath = dir.path();
        // Level 2 lets the strip load and hover; the lock test drops it to 1 and then loads and
        // hovers are ignored.
        VersionInfo.EditLockLevel = 2;
        ResetLibraryStripHooks();
        // `under` is null unless a test sets it, so by default the leave polls find no window
        // under the mouse.
        LibraryStripHooks.WindowUnderMouse = [this] { return under; };
        // Each message is kept as "title: prompt", and the hook reports 1 to its caller.
        LibraryStripHooks.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages << title + QStringLiteral(": ") + prompt;
            return 1L;
        };
        LibraryStripHooks.StartSymbolPlacement = [this](const QString &path, long symbol, long size, const QString &) {
            placements.push_back({path, symbol, size});
        };
        // Each build is recorded as "pairs|suffix|colour". When buildWrites is set, the build
        // writes a one-item library (item 10) for category 2,0, whatever pairs it was given.
        LibraryStripHooks.BuildMainLibrary = [this](vd::Document &, const QString &folder, const QString &pairs,
                                                    const QString &suffix, long colour) {
            builds << QStringLiteral("%1|%2|%3").arg(pairs, suffix).arg(colour);
            if (buildWrites)
                stripfix::MakeMainLibrary(folder, 2, 0, {10});
        };
        // The sub-libraries give item 10 thirteen symbols (more than a pop-up shows), item 20 two,
        // and item 30 one with the extra flag. The error test expects item 30's library to be
        // reported as not matching its data file.
        ASSERT_TRUE(stripfix::MakeMainLibrary(dir.path(), 1, 4, {10, 20, 30}));
        ASSERT_TRUE(stripfix::MakeSubLibrary(dir.path(), 1, 4, 10, 13));
        ASSERT_TRUE(stripfix::MakeSubLibrary(dir.path(), 1, 4, 20, 2));
        ASSERT_TRUE(stripfix::MakeSubLibrary(dir.path(), 1, 4, 30, 1, true));
        // A whole set, as a build or a copy marks it.
        QFile stamp(StampPath());
        // Opening for writing creates the empty stamp file. The missing-library test renames it
        // away to show that no build happens without it.
        ASSERT_TRUE(stamp.open(QIODevice::WriteOnly));

        host.resize(1000, 700);
        pane = new QWidget(&host);
        // The pane's top at y 630 is the edge pop-ups stand on, as in the expected panel top of
        // 630 - 88.
        pane->setGeometry(0, 630, 1000, 70);
        strip = new LibraryStrip(pane);
        popups = new LibraryPopups(&host);
        host.show();
    }
    void TearDown() override
    {
        // The hook is pointed away from this fixture's `under` before the widgets below are
        // deleted.
        LibraryStripHooks.WindowUnderMouse = [] { return static_cast<QWidget *>(nullptr); };
        host.hide();
        // The strip is a child of the pane, so deleting the pane removes it. The host is a member
        // and goes when the fixture does.
        delete popups;
        delete pane;
        // The cells, symbol list, loaded state and layout are shared globals, so they are cleared
        // for the next test.
        MainLibraryCells.clear();
        ResetSymbolInfoList();
        LoadedLibraryState = LoadedLibraryStateRecord();
        MainLibraryLayout = LibraryStripLayoutRecord();
        ResetLibraryStripHooks();
        LibrariesPath = savedPath;
        VersionInfo = savedVersion;
    }

    // Builds an organizer code with one character per item number. Codes({20, 10}) orders the
    // strip as item 20 and then item 10, leaving item 30 out.
    static QString Codes(std::initializer_list<int> codes)
    {
        QString s;
        for (int c : codes)
            s += QChar(c);
        return s;
    }
    QString StampPath() const { return dir.path() + QLatin1Char('/') + InstalledLibrariesStampName(); }
    // The first test expects 12/70 here, so this is drawing units per pixel: one 12-unit cell
    // fills the 70-pixel pane height.
    double StripPixel() const { return strip->VDMainLibrary()->control().pixelSize(); }
    // The data file of the sub-library that belongs to a category 1,4 item.
    QString DataPath(long item) const { return LibraryDataFilePath(dir.path(), GETLIBRARYNAMEFROMCATEGORIES(1, 4, item)); }
    // Hovers strip position `position` (1-based) and lets the hover delay elapse.
    void OpenPopupAt(long position)
    {
        // Cells are 12 units apart, so x is 5 units into the given cell; position 2 gives 17. A y
        // of 6 is half the cell height. Timer 1 is the hover delay that opens the pop-up.
        strip->VDMainLibrary_MouseMove((position - 1) * 12.0 + 5, 6);
        strip->timerMainLib_Timer(1);
    }
    // Entity 0 is the frame that marks the hovered cell or symbol. Tests read its highLight value:
    // 0 while it marks a cell, 2 when nothing is marked.
    vd::EntityPtr StripFrame() { return strip->VDMainLibrary()->doc().entityAt(0); }
    vd::EntityPtr PopupFrame() { return popups->VDSubLibrary()->doc().entityAt(0); }

    QTemporaryDir dir;
    QString savedPath;
    VersionInfoRecord savedVersion;
    QWidget host;
    QWidget *pane = nullptr;
    LibraryStrip *strip = nullptr;
    LibraryPopups *popups = nullptr;
    // Whatever this holds is what the WindowUnderMouse hook reports to the leave polls.
    QWidget *under = nullptr;
    QStringList messages, builds;
    std::vector<Placement> placements;
    // Decides whether the build hook leaves a library behind for the load to find.
    bool buildWrites = false;
};

TEST_F(StripWindowsTest, LoadingShowsTheLibraryAndArrangingLaysOutItsCells)
{
    LoadMainLibraryForCategory(1, 4);
    EXPECT_EQ(LoadedLibraryState.MainLibraryName, GETLIBRARYNAMEFROMCATEGORIES(1, 4, 0));
    EXPECT_EQ(LoadedLibraryState.LibMain, 1);
    EXPECT_EQ(LoadedLibraryState.LibSub, 4);
    ASSERT_EQ(MainLibraryCells.size(), 3u);
    // The pitch of 12 drawing units is the spacing the hover positions in every test are based on.
    EXPECT_EQ(MainLibraryLayout.MainCellPitch, 12);
    EXPECT_FALSE(strip->isHidden());
    EXPECT_FALSE(strip->picMainLibScroll()->isHidden());
    EXPECT_TRUE(builds.isEmpty());
    // The view shows 12 units in the pane's 70 pixels, x 0 at the left edge.
    EXPECT_NEAR(StripPixel(), 12.0 / 70, 1e-9);
    EXPECT_NEAR(strip->VDMainLibrary()->control().toPixel({0, 0}).x(), 0, 0.5);

    // Only two cells are shown, so the picture is 2 × 70 = 140 pixels wide. That fits the
    // 1000-pixel pane, so both scroll buttons stay hidden.
    ArrangeMainLibraryByOrganizer(Codes({20, 10}), 0);
    EXPECT_EQ(LoadedLibraryState.ShownCells, 2);
    EXPECT_EQ(LoadedLibraryState.OrganizerCode, Codes({20, 10}));
    EXPECT_EQ(strip->picMainLibScroll()->geometry(), QRect(0, 0, 140, 70));
    EXPECT_TRUE(strip->cmdMainLibScroll(0)->isHidden());
    EXPECT_TRUE(strip->cmdMainLibScroll(1)->isHidden());
    // The cells keep their load order (10, 20, 30), so index 1 is item 20, which comes first in
    // the code. Index 2 is item 30, which the code leaves out.
    EXPECT_EQ(MainLibraryCells[1].Position, 1);
    EXPECT_EQ(MainLibraryCells[2].Icon->highLight(), 2);

    // Clearing hides the strip and empties the cells, the view and the loaded name together.
    ClearLibraryItemSelection();
    EXPECT_TRUE(strip->isHidden());
    EXPECT_TRUE(MainLibraryCells.empty());
    EXPECT_EQ(strip->VDMainLibrary()->doc().count(), 0);
    EXPECT_TRUE(LoadedLibraryState.MainLibraryName.isEmpty());
}

TEST_F(StripWindowsTest, MissingMainLibraryIsBuiltOnceAndLockedProjectsShowNothing)
{
    // Without a whole set of libraries (a start could not put them in place, and said why)
    // there is nothing to build it from.
    ASSERT_TRUE(QFile::rename(StampPath(), StampPath() + ".away"));
    // Category 1,2 has no library, and with the stamp moved away no build is even tried.
    LoadMainLibraryForCategory(1, 2);
    EXPECT_TRUE(builds.isEmpty());
    EXPECT_TRUE(LoadedLibraryState.MainLibraryName.isEmpty());
    ASSERT_TRUE(QFile::rename(StampPath() + ".away", StampPath()));

    LoadMainLibraryForCategory(1, 2);
    // The build gets the category pairs, the "_lib.vdf" suffix and colour 1. With buildWrites
    // still false nothing is written, so nothing is loaded afterwards.
    EXPECT_EQ(builds, QStringList{"1,2,1,0|_lib.vdf|1"});
    EXPECT_TRUE(LoadedLibraryState.MainLibraryName.isEmpty());
    EXPECT_TRUE(MainLibraryCells.empty());

    buildWrites = true;
    // This time the hook writes category 2,0's library, so the load after the build succeeds with
    // its single cell.
    LoadMainLibraryForCategory(2, 0);
    EXPECT_EQ(builds.last(), "2,0|_lib.vdf|1");
    EXPECT_EQ(LoadedLibraryState.MainLibraryName, GETLIBRARYNAMEFROMCATEGORIES(2, 0, 0));
    EXPECT_EQ(MainLibraryCells.size(), 1u);

    // Below level 2 the load of 1,4 is ignored (the 2,0 name stays) and hovering marks no cell.
    VersionInfo.EditLockLevel = 1;
    LoadMainLibraryForCategory(1, 4);
    EXPECT_EQ(LoadedLibraryState.MainLibraryName, GETLIBRARYNAMEFROMCATEGORIES(2, 0, 0));
    ArrangeMainLibraryByOrganizer(Codes({10}), 0);
    strip->VDMainLibrary_MouseMove(5, 6);
    EXPECT_EQ(LoadedLibraryState.HoverCell, 0);
}

TEST_F(StripWindowsTest, ScrollButtonsMoveOneCellAndStopAtTheEnds)
{
    // Three cells need 3 × 70 = 210 pixels, more than the 200-pixel pane, so both 25-pixel scroll
    // buttons show and the picture starts at x 25.
    pane->resize(200, 70);
    LoadMainLibraryForCategory(1, 4);
    ArrangeMainLibraryByOrganizer(Codes({10, 20, 30}), 0);
    QWidget *picture = strip->picMainLibScroll();
    ASSERT_EQ(picture->width(), 210);
    EXPECT_FALSE(strip->cmdMainLibScroll(0)->isHidden());
    EXPECT_EQ(strip->cmdMainLibScroll(1)->geometry(), QRect(175, 0, 25, 70));
    EXPECT_EQ(picture->x(), 25); // just right of the left button

    // One cell is 70 pixels; the right edge stops at the right button after 60.
    strip->cmdMainLibScroll_MouseDown(1);
    EXPECT_EQ(picture->x(), -35);
    EXPECT_EQ(LoadedLibraryState.StripOffset, -35);
    // Pressing starts repeating with a 300 ms first delay. Each repeat shortens it to 150 ms, and
    // here a repeat at the end moves nothing.
    EXPECT_TRUE(strip->timerMainLib(2)->isActive());
    EXPECT_EQ(strip->timerMainLib(2)->interval(), 300);
    EXPECT_EQ(strip->ScrollRepeatTag(), 1);
    strip->timerMainLib_Timer(2);
    EXPECT_EQ(strip->timerMainLib(2)->interval(), 150);
    EXPECT_EQ(picture->x(), -35);
    // Release stops the repeat, clears the tag and leaves the interval at 350.
    strip->cmdMainLibScroll_MouseUp(1);
    EXPECT_FALSE(strip->timerMainLib(2)->isActive());
    EXPECT_EQ(strip->timerMainLib(2)->interval(), 350);
    EXPECT_EQ(strip->ScrollRepeatTag(), 0);

    strip->cmdMainLibScroll_MouseDown(0);
    EXPECT_EQ(picture->x(), 25);
    strip->cmdMainLibScroll_MouseUp(0);
    // At the left end a press neither moves the picture nor starts the repeat timer.
    strip->cmdMainLibScroll_MouseDown(0);
    EXPECT_EQ(picture->x(), 25);
    EXPECT_FALSE(strip->timerMainLib(2)->isActive());

    // A stored offset comes back as it was.
    ArrangeMainLibraryByOrganizer(Codes({10, 20, 30}), -35);
    EXPECT_EQ(picture->x(), -35);
}

TEST_F(StripWindowsTest, RestingOnACellOpensItsPopupCentredOverIt)
{
    LoadMainLibraryForCategory(1, 4);
    ArrangeMainLibraryByOrganizer(Codes({10, 20, 30}), 0);
    // x 17 falls in the second cell (12 to 24 units). The frame moves to that cell's left edge at
    // x 12 and is marked with highLight 0.
    strip->VDMainLibrary_MouseMove(17, 6);
    EXPECT_EQ(LoadedLibraryState.HoverCell, 2);
    EXPECT_EQ(LoadedLibraryState.HoverPosition, 2);
    EXPECT_EQ(LoadedLibraryState.HoverItemType, 20);
    EXPECT_EQ(LoadedLibraryState.HoverSymbolName, "Symbol 20");
    EXPECT_EQ(StripFrame()->highLight(), 0);
    EXPECT_NEAR(std::static_pointer_cast<vd::RectEnt>(StripFrame())->insertionPoint().x, 12, 1e-9);
    // Timer 0 is the 2200 ms leave poll; timer 1 is the hover delay.
    EXPECT_TRUE(strip->timerMainLib(0)->isActive());
    EXPECT_EQ(strip->timerMainLib(0)->interval(), 2200);
    EXPECT_TRUE(strip->timerMainLib(1)->isActive());

    strip->timerMainLib_Timer(1);
    EXPECT_FALSE(strip->timerMainLib(1)->isActive());
    QFrame *panel = popups->picLibrary(1);
    ASSERT_FALSE(panel->isHidden());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(LoadedLibraryState.LibItemType, 20);
    EXPECT_EQ(LoadedLibraryState.SymbolCount, 2);
    // Two cells of 40 pixels standing on the strip, centred over cell 2 (pixels 70 to 140).
    EXPECT_EQ(panel->geometry(), QRect(86, 630 - 88, 46, 88));
    // The shadow is the panel's rectangle moved 2 pixels right and down.
    EXPECT_EQ(popups->picShadow(0)->geometry(), QRect(88, 630 - 86, 46, 88));
    EXPECT_TRUE(popups->cmdSubLibScroll(0)->isHidden());
    EXPECT_EQ(popups->VDSubLibrary()->geometry(), QRect(3, 3, 40, 80));

    // An empty part of the strip closes it at once.
    strip->VDMainLibrary_MouseMove(40, 6);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(LoadedLibraryState.HoverCell, 0);
    EXPECT_EQ(StripFrame()->highLight(), 2);
}

TEST_F(StripWindowsTest, LongSubLibraryShowsTwelveCellsAndScrolls)
{
    LoadMainLibraryForCategory(1, 4);
    ArrangeMainLibraryByOrganizer(Codes({10, 20, 30}), 0);
    // Item 10 has 13 symbols but the column shows 12, so the panel also holds both sub-library
    // scroll buttons.
    OpenPopupAt(1);
    QFrame *panel = popups->picLibrary(1);
    ASSERT_FALSE(panel->isHidden());
    EXPECT_EQ(panel->height(), 12 * 40 + 8 + 2 * SubLibraryScrollButtonHeight);
    EXPECT_FALSE(popups->cmdSubLibScroll(0)->isHidden());
    EXPECT_FALSE(popups->cmdSubLibScroll(1)->isHidden());
    EXPECT_EQ(popups->cmdSubLibScroll(1)->geometry().bottom(), panel->height() - 3);

    // In the column, symbol cells are 10 units high counting up from y 0: y 5 is symbol 1, y 15
    // symbol 2 and y 125 symbol 13.
    popups->VDSubLibrary_MouseMove(5, 5);
    EXPECT_EQ(LoadedLibraryState.HoveredSymbol, 1);
    EXPECT_EQ(LoadedLibraryState.HighlightedSymbol, 1);
    EXPECT_EQ(PopupFrame()->highLight(), 0);
    EXPECT_TRUE(popups->timerSubLib(0)->isActive());
    EXPECT_TRUE(popups->timerSubLib(1)->isActive());

    // Hovering a symbol outside the 12 in view marks nothing and stops the sizes delay (timer 1).
    popups->VDSubLibrary_MouseMove(5, 125); // cell 13 is out of view
    EXPECT_EQ(LoadedLibraryState.HoveredSymbol, 0);
    EXPECT_EQ(PopupFrame()->highLight(), 2);
    EXPECT_FALSE(popups->timerSubLib(1)->isActive());

    // After one click on button 0, symbol 13 comes into view and symbol 1 no longer answers at y
    // 5.
    popups->cmdSubLibScroll_Click(0);
    popups->VDSubLibrary_MouseMove(5, 125.5);
    EXPECT_EQ(LoadedLibraryState.HoveredSymbol, 13);
    popups->VDSubLibrary_MouseMove(5, 5);
    EXPECT_EQ(LoadedLibraryState.HoveredSymbol, 0);
    // Two clicks the other way bring symbol 1 back into view.
    popups->cmdSubLibScroll_Click(1);
    popups->cmdSubLibScroll_Click(1);
    popups->VDSubLibrary_MouseMove(5, 5.5);
    EXPECT_EQ(LoadedLibraryState.HoveredSymbol, 1);
}

TEST_F(StripWindowsTest, SizesPopupListsCaptionedSizesAndRowsPlaceTheirOwnEntry)
{
    LoadMainLibraryForCategory(1, 4);
    ArrangeMainLibraryByOrganizer(Codes({10, 20, 30}), 0);
    OpenPopupAt(2);
    // y 15 is the second symbol cell of item 20's pop-up. Timer 1 firing opens the sizes pop-up
    // for it.
    popups->VDSubLibrary_MouseMove(5, 15);
    ASSERT_EQ(LoadedLibraryState.HoveredSymbol, 2);
    popups->timerSubLib_Timer(1);
    QFrame *sizes = popups->picLibrary(2);
    ASSERT_FALSE(sizes->isHidden());
    EXPECT_EQ(popups->SizesPanelTag, "1");
    EXPECT_EQ(popups->lblSubLibrarySizes()->text(), "Symbol 2");
    QListWidget *list = popups->listSubLibrarySizes();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "Small");
    EXPECT_EQ(list->item(1)->text(), "Large");
    // The size used last is shown in bold.
    EXPECT_TRUE(list->item(1)->font().bold()); // the last used size
    EXPECT_FALSE(list->item(0)->font().bold());
    // Right of the pop-up, level with the hovered cell (the upper of two).
    QFrame *panel = popups->picLibrary(1);
    EXPECT_EQ(sizes->x(), panel->x() + panel->width());
    EXPECT_NEAR(sizes->y(), panel->y() + popups->VDSubLibrary()->y() + 1, 1);
    EXPECT_EQ(popups->picShadow(1)->geometry(), sizes->geometry().translated(2, 2));

    // Hovering row 1 selects it and starts the sizes pop-up's own timer.
    popups->listSubLibrarySizes_MouseMove(1);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(popups->timerSubLibSizes()->isActive());
    popups->listSubLibrarySizes_Click();
    ASSERT_EQ(placements.size(), 1u);
    EXPECT_EQ(placements[0].path, DataPath(20));
    EXPECT_EQ(placements[0].symbol, 2);
    // The hook receives the size entry held by row 1, which is 2. Then both pop-ups close and the
    // strip is left enabled.
    EXPECT_EQ(placements[0].size, 2); // the entry of the row, not the row number
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(sizes->isHidden());
    EXPECT_TRUE(strip->isEnabled());
}

TEST_F(StripWindowsTest, PressingASymbolPlacesItAtItsLastSize)
{
    LoadMainLibraryForCategory(1, 4);
    ArrangeMainLibraryByOrganizer(Codes({10, 20, 30}), 0);
    OpenPopupAt(2);
    // Nothing is hovered yet, so the press places nothing.
    popups->VDSubLibrary_MouseDown(); // between the cells
    EXPECT_TRUE(placements.empty());
    popups->VDSubLibrary_MouseMove(5, 5);
    // A press on a symbol places it with its last used size (2) and stops both pop-up timers.
    popups->VDSubLibrary_MouseDown();
    ASSERT_EQ(placements.size(), 1u);
    EXPECT_EQ(placements[0].path, DataPath(20));
    EXPECT_EQ(placements[0].symbol, 1);
    EXPECT_EQ(placements[0].size, 2);
    EXPECT_FALSE(popups->timerSubLib(0)->isActive());
    EXPECT_FALSE(popups->timerSubLib(1)->isActive());
}

TEST_F(StripWindowsTest, SizesPopupStaysInsideTheWindow)
{
    // Item 20's pop-up is opened directly at 940, 695, near the right and bottom of the 1000 by
    // 700 host.
    ASSERT_EQ(ShowSubLibraryPopup(dir.path(), GETLIBRARYNAMEFROMCATEGORIES(1, 4, 20), 940, 695, 12, 40), 0);
    popups->VDSubLibrary_MouseMove(5, 15);
    popups->timerSubLib_Timer(1);
    QFrame *panel = popups->picLibrary(1), *sizes = popups->picLibrary(2);
    EXPECT_EQ(sizes->x(), panel->x() - sizes->width()); // no room on the right
    // The sizes pop-up is moved to the left of the panel and kept at least 5 pixels above the
    // host's bottom.
    EXPECT_LE(sizes->y() + sizes->height(), 700 - 5);
}

TEST_F(StripWindowsTest, LeavePollsCloseWhatTheMouseHasLeft)
{
    LoadMainLibraryForCategory(1, 4);
    ArrangeMainLibraryByOrganizer(Codes({10, 20, 30}), 0);
    OpenPopupAt(2);
    popups->VDSubLibrary_MouseMove(5, 5);
    popups->timerSubLib_Timer(1);
    ASSERT_FALSE(popups->picLibrary(2)->isHidden());

    // Still over the sizes list: both polls look again later.
    under = popups->listSubLibrarySizes()->viewport();
    strip->timerMainLib_Timer(0);
    EXPECT_TRUE(strip->timerMainLib(0)->isActive());
    popups->timerSubLib_Timer(0);
    EXPECT_TRUE(popups->timerSubLib(0)->isActive());
    EXPECT_FALSE(popups->picLibrary(2)->isHidden());

    // Back on the strip: the pop-up's own poll closes the sizes and forgets the symbol.
    under = strip->VDMainLibrary();
    popups->timerSubLib_Timer(0);
    EXPECT_TRUE(popups->picLibrary(2)->isHidden());
    EXPECT_FALSE(popups->picLibrary(1)->isHidden());
    EXPECT_EQ(LoadedLibraryState.HighlightedSymbol, 0);
    EXPECT_EQ(PopupFrame()->highLight(), 2);
    strip->timerMainLib_Timer(0);
    EXPECT_FALSE(popups->picLibrary(1)->isHidden());

    // The strip's panel and scroll buttons do not count: everything closes.
    under = strip;
    strip->timerMainLib_Timer(0);
    EXPECT_TRUE(popups->picLibrary(1)->isHidden());
    EXPECT_EQ(LoadedLibraryState.HoverCell, 0);
}

TEST_F(StripWindowsTest, TheMouseOnTheWindowsReachesTheHandlers)
{
    LoadMainLibraryForCategory(1, 4);
    ArrangeMainLibraryByOrganizer(Codes({10, 20, 30}), 0);
    // Sends a real mouse event through Qt. Moves carry no button, while presses carry the left
    // button both as the trigger and as held.
    const auto send = [](QWidget *w, QEvent::Type type, QPointF at) {
        const Qt::MouseButtons held = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    // Strip cells are 70 pixels wide: the middle of the second.
    send(strip->VDMainLibrary(), QEvent::MouseMove, {105, 35});
    EXPECT_EQ(LoadedLibraryState.HoverCell, 2);
    strip->timerMainLib_Timer(1);
    ASSERT_FALSE(popups->picLibrary(1)->isHidden());
    // Cell 1 stands at the bottom of the column, next to the strip.
    vd::DrawingView *column = popups->VDSubLibrary();
    // In pixels the column counts from the top with 40-pixel cells, so 20 and 60 pixels above its
    // bottom are the middles of symbols 1 and 2.
    send(column, QEvent::MouseMove, {20, double(column->height()) - 20});
    EXPECT_EQ(LoadedLibraryState.HoveredSymbol, 1);
    send(column, QEvent::MouseMove, {20, double(column->height()) - 60});
    EXPECT_EQ(LoadedLibraryState.HoveredSymbol, 2);
    send(column, QEvent::MouseButtonPress, {20, double(column->height()) - 60});
    ASSERT_EQ(placements.size(), 1u);
    EXPECT_EQ(placements[0].symbol, 2);
}

TEST_F(StripWindowsTest, ALibraryThatDoesNotMatchItsDataFileIsReported)
{
    LoadMainLibraryForCategory(1, 4);
    ArrangeMainLibraryByOrganizer(Codes({10, 20, 30}), 0);
    // Item 30 is the sub-library made with the extra flag. Opening it gives one error message,
    // leaves the pop-up hidden and loads no symbols.
    OpenPopupAt(3);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Library Error: An error occurred while trying to load the library. You may need to re-build "
                           "your libraries.");
    EXPECT_TRUE(popups->picLibrary(1)->isHidden());
    EXPECT_EQ(LoadedLibraryState.SymbolCount, 0);
}

} // namespace

// ---------------------------------------------------------------------------------------
// A picture of the main window with the strip and both pop-ups open, for looking at: runs
// only when QUORVEL_SCREENSHOT_DIR names a folder. With QUORVEL_SYMBOLS_DIR naming the
// installed "Symbols" folder the libraries are built from it; else the test's own files.

namespace {

// Takes the main window from MainWindowTest and puts back the paths, version record and strip
// globals that the screenshot test changes.
class StripScreenshotTest : public MainWindowTest
{
protected:
    void TearDown() override
    {
        // The test's hook holds a pointer to the pop-ups, so it is replaced before the base
        // teardown.
        LibraryStripHooks.WindowUnderMouse = [] { return static_cast<QWidget *>(nullptr); };
        MainWindowTest::TearDown();
        MainLibraryCells.clear();
        ResetSymbolInfoList();
        LoadedLibraryState = LoadedLibraryStateRecord();
        MainLibraryLayout = LibraryStripLayoutRecord();
        ResetLibraryStripHooks();
        ProgramFilesPath = saved[0];
        LibrariesPath = saved[1];
        SymbolsPath = saved[2];
        VersionInfo = savedVersion;
    }
    // These members are set when the fixture is built, before the test body changes the paths, so
    // they hold the values to put back.
    QString saved[3] = {ProgramFilesPath, LibrariesPath, SymbolsPath};
    VersionInfoRecord savedVersion = VersionInfo;
};

TEST_F(StripScreenshotTest, MainWindowWithStripAndPopups)
{
    const QString out = qEnvironmentVariable("QUORVEL_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << kNoScreenshotFolder;
    QDir().mkpath(out);
    ProgramFilesPath = home.file(QStringLiteral("Program Files"));
    LibrariesPath = home.file(QStringLiteral("Program Files/Libraries"));
    QDir().mkpath(LibrariesPath);
    const QString symbols = qEnvironmentVariable("QUORVEL_SYMBOLS_DIR");
    if (!symbols.isEmpty()) {
        SymbolsPath = symbols;
        // Builds the libraries from the given symbols folder; the returned record's Number has to
        // be 0 for the test to go on.
        ASSERT_EQ(BuildSymbolLibraries().Number, 0);
    } else {
        ASSERT_TRUE(stripfix::MakeMainLibrary(LibrariesPath, 1, 4, {10, 20, 30}));
        // Without a symbols folder, item 30 gets five symbols so its pop-up has several to show.
        ASSERT_TRUE(stripfix::MakeSubLibrary(LibrariesPath, 1, 4, 30, 5));
    }
    VersionInfo.EditLockLevel = 2;
    SetMainFormForUsage(true);
    InstallLibraryStrip();
    ASSERT_TRUE(ShowActive());

    LoadMainLibraryForCategory(1, 4);
    ASSERT_FALSE(MainLibraryCells.empty());
    QString code;
    // The code takes every loaded cell in load order, so all of them are shown.
    for (const MainLibraryCell &c : MainLibraryCells)
        code += QChar(char16_t(c.Code));
    ArrangeMainLibraryByOrganizer(code, 0);
    LibraryStrip *strip = MainLibraryStrip();
    LibraryPopups *popups = LibraryPopupWindows();
    ASSERT_TRUE(strip && popups);
    // The polls find the mouse on the sizes list, so nothing closes while the picture is taken.
    LibraryStripHooks.WindowUnderMouse = [popups] { return popups->listSubLibrarySizes()->viewport(); };
    const double P = MainLibraryLayout.MainCellPitch;
    // The last cell: in the built libraries one of the sub-category's own, with several symbols.
    strip->VDMainLibrary_MouseMove((LoadedLibraryState.ShownCells - 0.5) * P, P / 2);
    strip->timerMainLib_Timer(1);
    ASSERT_FALSE(popups->picLibrary(1)->isHidden());
    // y 15 hovers symbol 2 when there is more than one symbol, and y 5 hovers symbol 1 otherwise.
    popups->VDSubLibrary_MouseMove(5, LoadedLibraryState.SymbolCount > 1 ? 15 : 5);
    popups->timerSubLib_Timer(1);
    popups->listSubLibrarySizes_MouseMove(0);
    // The predicate never becomes true, so events are processed until the limit, letting the
    // windows paint before the grab.
    ProcessUntil([] { return false; }, 300);
    EXPECT_TRUE(MainForm->grab().save(out + QStringLiteral("/library-strip.png")));

    // A narrower pane: the cells no longer fit and the scroll buttons show.
    CloseLibraryPopups();
    // At 500 pixels wide the pane is too narrow for the cells, so the scroll buttons appear.
    MainForm->picLibrary()->resize(500, MainForm->picLibrary()->height());
    ProcessUntil([] { return false; }, 200);
    // Press and release make one scroll step to the right before the second picture.
    strip->cmdMainLibScroll_MouseDown(1);
    strip->cmdMainLibScroll_MouseUp(1);
    ProcessUntil([] { return false; }, 100);
    EXPECT_TRUE(MainForm->grab().save(out + QStringLiteral("/library-strip-scrolled.png")));
}

} // namespace
