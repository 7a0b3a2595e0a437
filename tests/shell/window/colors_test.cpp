/*
 * Checks how colours are packed and translated between RGB values, system colour codes and QColor.
 * It also checks the colour table filled by LoadColors, the main window's pane colours and
 * caption, the three window tabs, the status progress bar and the global defaults. Each test runs
 * in the MainWindowTest fixture and reaches the shared main window through MainForm.
 */
#include "window_test_util.h"

#include "shell/dialogs/message_box.h"
#include "shell/window/progress_bar.h"

#include <QLabel>
#include <QTabBar>

namespace {
// An empty subclass, so these tests get their own suite name on the shared fixture.
class ColorsTest : public MainWindowTest
{
};

// The pane's background, as held in its palette's Window role.
QColor PaneColor(const QWidget *w) { return w->palette().color(QPalette::Window); }
} // namespace

TEST_F(ColorsTest, TranslateColor)
{
    const QColor face = QApplication::palette().color(QPalette::Button);
    // A system colour code is negative, and TranslateColor maps it to the application palette's
    // colour in packed form.
    EXPECT_EQ(TranslateColor(SystemColor(SysColor::ButtonFace)), RGBValue(face.red(), face.green(), face.blue()));
    EXPECT_LT(SystemColor(SysColor::ButtonFace), 0);
    EXPECT_EQ(TranslateColor(255), 255);
    // Packing is red + green*256 + blue*65536, so (1,2,3) gives 1 + 512 + 196608 = 197121; an
    // ordinary packed value such as 255 passes unchanged.
    EXPECT_EQ(TranslateColor(RGBValue(1, 2, 3)), 1 + 2 * 256 + 3 * 65536);
    EXPECT_EQ(ToQColor(RGBValue(10, 20, 30)), QColor(10, 20, 30));
}

TEST_F(ColorsTest, ColourTable)
{
    // The flag is cleared first, so the check after LoadColors shows that LoadColors sets it.
    UseOwnMessageBox = false;
    LoadColors();
    EXPECT_TRUE(UseOwnMessageBox);
    // The entries listed next hold the face colour already translated to RGB, while the fixed
    // entries below keep untranslated system codes such as SystemColor(15).
    const long face = TranslateColor(SystemColor(15));
    for (int i : {0, 1, 4, 5, 14, 15, 25})
        EXPECT_EQ(ColorTable[size_t(i)], face) << i;
    const std::pair<int, long> fixed[] = {
        {2, SystemColor(15)},  {3, SystemColor(18)},  {7, SystemColor(17)},  {9, RGBValue(100, 100, 100)},
        {10, RGBValue(100, 130, 255)}, {11, RGBValue(255, 255, 255)}, {12, RGBValue(0, 0, 200)},
        {13, RGBValue(255, 210, 210)}, {16, 0xFFFFFF}, {19, SystemColor(13)}, {20, SystemColor(14)},
        {21, 0xFFFFFF}, {23, SystemColor(13)}, {24, SystemColor(14)}, {26, RGBValue(255, 255, 200)},
        {31, 0xFFFFFF}, {32, 0xFFFFFF}, {33, RGBValue(250, 250, 250)}, {35, SystemColor(13)},
        {36, SystemColor(14)}, {40, SystemColor(15)}, {41, SystemColor(18)}};
    for (const auto &[index, value] : fixed)
        EXPECT_EQ(ColorTable[size_t(index)], value) << index;
    // Every other entry up to 49 is left 0.
    for (int i : {6, 8, 17, 18, 22, 27, 28, 29, 30, 34, 37, 38, 39, 42, 43, 44, 45, 46, 47, 48, 49})
        EXPECT_EQ(ColorTable[size_t(i)], 0) << i;
    InitializeDrawingToolCursor();
    EXPECT_EQ(CrossHairMarker.Color, 0); // entry 49 is black
}

TEST_F(ColorsTest, MainWindowColours)
{
    // Entry 1 holds the translated face colour, which the dividers are expected to use.
    const QColor face = ToQColor(ColorTable[1]);
    EXPECT_EQ(PaneColor(MainForm->WindowDividerVertical(0)), face);
    EXPECT_EQ(PaneColor(MainForm->WindowDividerHorizontal()), face);
    EXPECT_EQ(PaneColor(MainForm->picVdPro()), ToQColor(ColorTable[5]));
    EXPECT_EQ(PaneColor(MainForm->picLibrary()), QColor(Qt::white));
    EXPECT_EQ(PaneColor(MainForm->picGraphicObjectsLibrary()), QColor(Qt::white));
    EXPECT_EQ(PaneColor(MainForm->picProperties()), ToQColor(ColorTable[0]));
    // The page-select label pane takes the palette's Highlight colour, not an entry of the table.
    EXPECT_EQ(PaneColor(MainForm->picPageSelectLabel()), QApplication::palette().color(QPalette::Highlight));
    EXPECT_EQ(MainForm->lblPageSelect()->text(), "Quick Page Display");
    EXPECT_EQ(MainForm->picLibrary()->height(), 70);
}

TEST_F(ColorsTest, Caption)
{
    struct Case
    {
        const char *name, *caption;
    };
    // The file name is trimmed, and an empty or blank name is shown as "[ New File ]".
    for (const Case &c : {Case{"", "Quorvel 4.0 [ New File ]"}, Case{"   ", "Quorvel 4.0 [ New File ]"},
                          Case{" House.vdf ", "Quorvel 4.0 [ House.vdf ]"}}) {
        SetMainCaption(QString::fromLatin1(c.name));
        EXPECT_EQ(MainForm->windowTitle(), QString::fromLatin1(c.caption));
    }
    // With 72 points to the inch, 36 points gives 0.5.
    EXPECT_EQ(PointsToInches(36), 0.5);
}

TEST_F(ColorsTest, WindowTabs)
{
    QTabBar *tabs = MainForm->SecondWindowTabToolBar();
    ASSERT_EQ(tabs->count(), 3);
    const char *const captions[] = {"Properties", "Graphic Objects", "Smart Blocks"};
    const char *const tips[] = {"Display Properties", "Display The Graphic Objects", "Display The Smart Blocks"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabs->tabText(i), QString::fromLatin1(captions[i]));
        EXPECT_EQ(tabs->tabToolTip(i), QString::fromLatin1(tips[i]));
    }
    EXPECT_EQ(GetSelectedWindowTab(), "Properties");

    std::vector<int> listed;
    // The handler is replaced to record each tab index that asks its panel to list its folder.
    MainServices.ListLibraryPanel = [&](int tab) { listed.push_back(tab); };
    // Tab names are matched ignoring case and surrounding spaces.
    SelectWindowTab("  graphic OBJECTS ");
    EXPECT_EQ(GetSelectedWindowTab(), "Graphic Objects");
    EXPECT_TRUE(MainForm->picGraphicObjectsLibrary()->isVisibleTo(MainForm));
    EXPECT_FALSE(MainForm->picProperties()->isVisibleTo(MainForm));
    SelectWindowTab("smart blocks");
    SelectWindowTab("no such tab"); // nothing happens
    EXPECT_EQ(GetSelectedWindowTab(), "Smart Blocks");
    SelectWindowTab(" properties ");
    SelectWindowTab("Graphic Objects");
    EXPECT_EQ(listed, (std::vector<int>{1, 2})); // each panel lists its folder the first time only
    SelectWindowTab("Properties");
    EXPECT_TRUE(MainForm->picProperties()->isVisibleTo(MainForm));
}

TEST_F(ColorsTest, ProgressBar)
{
    ShowProgressBar(QStringLiteral("Building Symbol Libraries..."), ColorTable[11], ColorTable[10], ColorTable[9], 1,
                    2.5);
    EXPECT_TRUE(MainForm->picProgressBar()->isVisibleTo(MainForm));
    EXPECT_EQ(MainForm->picProgressBar()->geometry(), MainForm->PicStatus(0)->geometry());
    // Showing the bar starts ProgressTotal at 0.
    EXPECT_EQ(ProgressTotal, 0);
    for (int i = 0; i < 50; ++i)
        AdvanceProgressBar(false);
    // Fifty advances reach 100 here, so each advance adds 2.
    EXPECT_EQ(ProgressTotal, 100);
    EXPECT_EQ(MainForm->SonicProBar1()->Value(), 100);
    EXPECT_EQ(MainForm->SonicProBar1()->Caption(), "Building Symbol Libraries...");

    // StepProgressBar returns 10 + 5.5 = 15.5, and the bar shows that sum rounded to 16.
    EXPECT_FLOAT_EQ(StepProgressBar(10.0f, 5.5f, "Step", false), 15.5f);
    EXPECT_EQ(MainForm->SonicProBar1()->Value(), 16);
    EXPECT_EQ(MainForm->SonicProBar1()->Caption(), "Step");
    StepProgressBar(20.0f, 1.0f, "", false);
    // An empty caption keeps the caption that was there before.
    EXPECT_EQ(MainForm->SonicProBar1()->Caption(), "Step");
    HideProgressBar();
    EXPECT_FALSE(MainForm->picProgressBar()->isVisibleTo(MainForm));
    EXPECT_EQ(ProgressTotal, 100); // kept until the next ShowProgressBar
}

TEST_F(ColorsTest, GlobalValues)
{
    InitializeGlobalValues();
    ASSERT_EQ(DefaultLibraryCodeString.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(DefaultLibraryCodeString[i].unicode(), 249 - i);
    EXPECT_EQ(UndoLimit, 25);
    EXPECT_EQ(CircuitLimits[4], 99);
    EXPECT_EQ(CircuitLimits[5], 99);
    // Every object default has colour 1.
    for (const ObjectDefault &d : ObjectDefaultSettings)
        EXPECT_EQ(d.Color, 1);
    EXPECT_EQ(DrawingToolLibraryFolder(4, 1), "Floor Plans/Power");
    EXPECT_EQ(DrawingToolLibraryFolder(0, 11), "Smart Block Designer/Drawing Tools");
    // A combination with no folder gives an empty string.
    EXPECT_EQ(DrawingToolLibraryFolder(1, 2), "");
    InitializeSymbolLibraryInfo();
    EXPECT_EQ(LibraryStripLayout.CellSize, 10.0);
    EXPECT_EQ(LibraryStripLayout.PixelsPerCell, 40);
    EXPECT_EQ(LibraryStripLayout.VisibleCells, 10);
}
