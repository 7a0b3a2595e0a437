/*
 * Drives the main toolbar through the test window. It checks the style, tooltip, icon and
 * auto-repeat of the 35 positions in the table, and which buttons need a project. It also checks
 * which menu commands the buttons run, along with zoom, previous view, zoom to selection, cursor
 * size and the update button. Most tests call the click handler directly through Click. A few
 * click the QToolButton itself so the press goes through the widget. SetMainFormForUsage switches
 * between the no-project and project states, and it must come before clicks whose commands need a
 * project.
 */
#include "window_test_util.h"

#include "shell/core/ini_file.h"
#include "shell/window/canvas_placeholder.h"
#include "shell/window/canvas_view.h"

#include <QToolButton>

namespace {
// Fixture adding shortcuts to the toolbar and canvas of the window that MainWindowTest's SetUp
// builds with no project open.
class ToolbarTest : public MainWindowTest
{
protected:
    MainToolbar *Bar() const { return MainForm->ctToolBar1(); }
    MainCanvas *Canvas() const { return MainForm->VDPro1(); }
    // Calls the click handler with a 1-based position, as the toolbar would on a click, without
    // going through a QToolButton.
    void Click(int button) { MainForm->ctToolBar1_ButtonClick(button); }
};

using Style = MainToolbar::Style;
} // namespace

TEST_F(ToolbarTest, ThirtyFivePositions)
{
    struct Position
    {
        int pos;
        Style style;
        const char *tip;
    };
    // Each row is position, expected style and expected tooltip. The separators at 12, 16, 24 and
    // 29 each sit between two placeholders, which carry no icon.
    const Position positions[] = {
        {1, Style::Button, "New Project (Ctl + N For Default New Project)"},
        {2, Style::Button, "Open Project (Ctl + O)"},
        {3, Style::Button, "Save Project (Ctl + S)"},
        {4, Style::Placeholder, "Zoom Previous"},
        {5, Style::Separator, ""},
        {6, Style::Placeholder, "Add/Change Symbol"},
        {7, Style::Button, "Cut (Ctl + X)"},
        {8, Style::Button, "Copy (Ctl + C)"},
        {9, Style::Button, "Paste (Ctl + V)"},
        {10, Style::Button, "Delete"},
        {11, Style::Placeholder, ""},
        {12, Style::Separator, ""},
        {13, Style::Placeholder, ""},
        {14, Style::Button, "Print (Ctl + P)"},
        {15, Style::Placeholder, ""},
        {16, Style::Separator, ""},
        {17, Style::Placeholder, ""},
        {18, Style::Button, "Zoom In (F8)"},
        {19, Style::Button, "Zoom Out (F9)"},
        {20, Style::Button, "Zoom Extents (F10)"},
        {21, Style::Button, "Zoom Selection (F11)"},
        {22, Style::Button, "Zoom Previous (F12)"},
        {23, Style::Placeholder, ""},
        {24, Style::Separator, ""},
        {25, Style::Placeholder, ""},
        {26, Style::Check, "Large Drawing Cursor"},
        {27, Style::Check, "Small Drawing Cursor"},
        {28, Style::Placeholder, ""},
        {29, Style::Separator, ""},
        {30, Style::Placeholder, ""},
        {31, Style::Check, "Display The Page Scale Ruler"},
        {32, Style::Check, "Display The Floor Plan Scale Ruler"},
        {33, Style::Button, "Display The Ruler Properties"},
        {34, Style::Separator, ""},
        {35, Style::Button, "Check For Updates"},
    };
    for (const Position &p : positions) {
        SCOPED_TRACE(p.pos);
        EXPECT_EQ(Bar()->ButtonStyle(p.pos), p.style);
        EXPECT_EQ(Bar()->ToolTip(p.pos), QString::fromLatin1(p.tip));
        QToolButton *b = Bar()->Button(p.pos);
        // Separator is the only style without a button widget, so Button returns null exactly for
        // those positions.
        EXPECT_EQ(b == nullptr, p.style == Style::Separator);
        if (b) {
            EXPECT_EQ(b->icon().isNull(), p.style == Style::Placeholder);
            EXPECT_EQ(b->autoRepeat(), p.pos == 18 || p.pos == 19); // only zoom in and out repeat
        }
    }
    // Positions run from 1 to 35, so 0 and 36 give no button.
    EXPECT_EQ(Bar()->Button(0), nullptr);
    EXPECT_EQ(Bar()->Button(36), nullptr);
}

TEST_F(ToolbarTest, ProjectDependentButtons)
{
    // Positions disabled while no project is open. Every other position that has a button must be
    // enabled in both states.
    const std::set<int> projectOnly = {3, 7, 8, 9, 10, 14, 18, 19, 20, 21, 22, 26, 27, 31, 32, 33};
    for (bool project : {false, true}) {
        SetMainFormForUsage(project);
        for (int pos = 1; pos <= MainToolbar::Count; ++pos) {
            // Separators have no button and so no enabled state to check.
            if (!Bar()->Button(pos))
                continue;
            EXPECT_EQ(Bar()->IsEnabled(pos), project || !projectOnly.count(pos)) << pos;
        }
    }
    // Buttons the table does not name keep their state.
    Bar()->SetEnabled(35, false);
    SetMainFormForUsage(true);
    EXPECT_FALSE(Bar()->IsEnabled(35));
}

TEST_F(ToolbarTest, CommandButtonsObeyTheMenuItems)
{
    RecordCommands();
    const std::pair<int, long> buttons[] = {{1, 108}, {2, 109}, {3, 110}, {7, 128}, {8, 129},
                                            {9, 130}, {10, 131}, {14, 118}, {31, 240}, {32, 241}};
    // Without a project Save, Print and the rulers' Tools menu items stay silent.
    for (const auto &[button, id] : buttons)
        Click(button);
    // With no project, 110 (button 3) and 118 (button 14) do not reach their handlers, while the
    // other eight do, in click order.
    EXPECT_EQ(ran, (std::vector<long>{108, 109, 128, 129, 130, 131, 240, 241}));
    ran.clear();
    SetMainFormForUsage(true);
    for (const auto &[button, id] : buttons) {
        Click(button);
        // Each click appends its command id, so the last entry must be the id paired with that
        // button.
        EXPECT_EQ(ran.back(), id);
    }
    // A click does not flip a check button; the command decides.
    Bar()->Button(31)->click();
    EXPECT_FALSE(Bar()->IsChecked(31));
    EXPECT_FALSE(Bar()->Button(31)->isChecked());
    // Placeholders do nothing.
    ran.clear();
    Bar()->Button(4)->click();
    EXPECT_TRUE(ran.empty());
}

TEST_F(ToolbarTest, ZoomInAndOutWithinTheirLimits)
{
    SetMainFormForUsage(true);
    bool modified = true;
    frmMain::DocumentModified = [&] { return modified; };
    std::vector<bool> restored;
    MainServices.SetDocumentModified = [&](bool m) { restored.push_back(m); };
    // Starts with Zoom Previous disabled so the check below shows that zooming in enables it.
    Bar()->SetEnabled(22, false);

    const QPointF centre = Canvas()->ViewCenter();
    const double size = Canvas()->ViewSize();
    Click(18);
    // One zoom-in step divides the view size by 1.15: a size of 10 becomes about 8.696, and one
    // zoom-out step multiplies it back.
    EXPECT_NEAR(Canvas()->ViewSize(), size / 1.15, 1e-12);
    // The view from before the zoom is kept for Zoom Previous.
    EXPECT_EQ(MainForm->PreviousView.Size, size);
    EXPECT_EQ(MainForm->PreviousView.Center, centre);
    EXPECT_TRUE(Bar()->IsEnabled(22));
    // The modified flag read before each zoom is what gets put back afterwards, so the first zoom
    // restores true and the second false.
    modified = false;
    Click(19);
    EXPECT_NEAR(Canvas()->ViewSize(), size, 1e-12);
    EXPECT_EQ(restored, (std::vector<bool>{true, false})); // the modified state is put back as it was

    // Zooming in stops at 0.0002 units per pixel, zooming out at 0.5.
    for (int i = 0; i < 200; ++i)
        Click(18);
    // Zooming in stops at the first step that brings the pixel size to 0.0002 or below, so it ends
    // in (0.0002/1.15, 0.0002], and one more click leaves the size unchanged.
    EXPECT_LE(Canvas()->PixelSize(), 0.0002);
    EXPECT_GT(Canvas()->PixelSize(), 0.0002 / 1.15);
    const double smallest = Canvas()->ViewSize();
    Click(18);
    EXPECT_EQ(Canvas()->ViewSize(), smallest);
    for (int i = 0; i < 200; ++i)
        Click(19);
    // Zooming out likewise stops at the first step reaching 0.5, leaving the pixel size in [0.5,
    // 0.575).
    EXPECT_GE(Canvas()->PixelSize(), 0.5);
    EXPECT_LT(Canvas()->PixelSize(), 0.5 * 1.15);
}

TEST_F(ToolbarTest, PreviousViewSwapsBack)
{
    SetMainFormForUsage(true);
    Click(22); // no view kept yet: nothing
    const double first = Canvas()->ViewSize();
    Click(18);
    const double second = Canvas()->ViewSize();
    // Zoom Previous swaps the current view with the kept one, so pressing it twice returns to the
    // zoomed view.
    Click(22);
    EXPECT_EQ(Canvas()->ViewSize(), first);
    Click(22);
    EXPECT_EQ(Canvas()->ViewSize(), second);
}

TEST_F(ToolbarTest, ZoomToTheSelection)
{
    SetMainFormForUsage(true);
    const double size = Canvas()->ViewSize();
    Click(21); // empty selection: nothing
    EXPECT_EQ(Canvas()->ViewSize(), size);

    const QRectF box(2, 3, 2, 1);
    MainServices.SelectionBounds = [&] { return std::optional<QRectF>(box); };
    Click(21);
    // The box from (2, 3) to (4, 4) becomes the view, centred on (3, 3.5) and sized as
    // ViewSizeForWindow gives for its corners.
    EXPECT_EQ(Canvas()->ViewCenter(), box.center());
    EXPECT_NEAR(Canvas()->ViewSize(), Canvas()->ViewSizeForWindow(box.topLeft(), box.bottomRight()), 1e-12);
    EXPECT_EQ(MainForm->PreviousView.Size, size);

    // A tiny object is never shown larger than about 512 pixels per inch.
    const QRectF tiny(1, 1, 0.001, 0.001);
    MainServices.SelectionBounds = [&] { return std::optional<QRectF>(tiny); };
    Click(21);
    // A 0.001-unit box would need a far smaller pixel size, so the zoom is capped. The pixel size
    // stays at or above 0.00195 and below 0.00195/0.8695, roughly one 1.15 step above.
    EXPECT_GE(Canvas()->PixelSize(), 0.00195);
    EXPECT_LT(Canvas()->PixelSize(), 0.00195 / 0.8695);
}

TEST_F(ToolbarTest, CursorSizeButtons)
{
    SetMainFormForUsage(true);
    // Cursor size is read from the placeholder canvas, so the test stops if the canvas is of
    // another kind.
    auto *placeholder = dynamic_cast<CanvasPlaceholder *>(Canvas());
    ASSERT_NE(placeholder, nullptr);
    struct Case
    {
        int button;
        int pixels;
        const char *setting;
    };
    // Small (27) sets a 20-pixel cursor and setting "0", and Large (26) sets a 20000-pixel cursor
    // and setting "1". The two buttons exclude each other, and the choice is written both to
    // Library.dat and to the global CursorSize.
    for (const Case &c : {Case{27, 20, "0"}, Case{26, 20000, "1"}}) {
        Click(c.button);
        EXPECT_TRUE(Bar()->IsChecked(c.button));
        EXPECT_FALSE(Bar()->IsChecked(c.button == 26 ? 27 : 26));
        EXPECT_EQ(placeholder->CursorSize(), c.pixels);
        EXPECT_EQ(IniFile(home.file("Library.dat")).value("Settings", "Cursor Size"), c.setting);
        EXPECT_EQ(CursorSize, c.button == 26 ? 1 : 0);
    }
}

TEST_F(ToolbarTest, ButtonDownAndTheUpdateButton)
{
    int downs = 0, clicks = 0;
    MainServices.UpdateButtonDown = [&] { ++downs; };
    MainServices.UpdateButtonClick = [&] { ++clicks; };
    // ButtonDown alone records the pressed position, and for position 19 it does not reach the
    // update hook.
    MainForm->ctToolBar1_ButtonDown(19);
    EXPECT_EQ(MainForm->LastToolbarButton, 19);
    // A real widget click runs both the down and the click handlers, so position 35 is recorded
    // and each update hook fires once.
    Bar()->Button(35)->click();
    EXPECT_EQ(MainForm->LastToolbarButton, 35);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 1);
    // Check For Program Updates (264) runs the same button.
    SetMainFormForUsage(true);
    MainForm->MainMenuExecute(264);
    EXPECT_EQ(clicks, 2);
}
