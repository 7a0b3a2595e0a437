/*
 * Checks the update button at toolbar position 35. SetUpdateButtons stores the trimmed address in
 * the toolbar's Tag, starts a blink and retitles menu item 264. A press while blinking stops the
 * blink, and the click then opens the address through the hook without asking.
 */
#include "shell/window/update_buttons.h"
#include "window_test_util.h"

#include <QAction>

namespace {
// Addresses handed to the open hook, cleared before each test.
QStringList Opened;
} // namespace

class UpdateButtonsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        InstallUpdateButtonHandlers();
        SetOpenAddressHook([](const QString &a) { Opened << a; });
        Opened.clear();
    }
};

TEST_F(UpdateButtonsTest, BlinksTwentyEightTimesThenStaysOnTheUpdateImage)
{
    SetUpdateButtons(-1, " https://example.com/get ");
    EXPECT_EQ(MainForm->ctToolBar1()->Tag, "https://example.com/get");
    EXPECT_TRUE(UpdateBlinkRunning());
    EXPECT_EQ(MainForm->commandbarMainMenu()->Caption(264),
              "Go To The Download Page To Get The Latest Update...");
    int images36 = 0;
    // At most 40 ticks, so a blink that never stops still ends the loop. Of the ticks, 14 show
    // image 36, and the button then stays on 37.
    for (int i = 0; i < 40 && UpdateBlinkRunning(); ++i) {
        UpdateBlinkTick();
        images36 += UpdateButtonImage() == 36;
    }
    EXPECT_FALSE(UpdateBlinkRunning());
    EXPECT_EQ(UpdateButtonImage(), 37);
    EXPECT_EQ(images36, 14);

    SetUpdateButtons(0, "");
    EXPECT_TRUE(MainForm->ctToolBar1()->Tag.isEmpty());
    EXPECT_EQ(UpdateButtonImage(), 35);
    EXPECT_EQ(MainForm->ctToolBar1()->ToolTip(35), "Click to check for program updates");
}

TEST_F(UpdateButtonsTest, PressWhileBlinkingOpensThePageWithoutAsking)
{
    SetUpdateButtons(1, "https://example.com/get");
    MainForm->ctToolBar1_ButtonDown(35);
    EXPECT_FALSE(UpdateBlinkRunning());
    MainForm->ctToolBar1_ButtonClick(35);
    EXPECT_EQ(Opened, QStringList{"https://example.com/get"});
    MainForm->ctToolBar1_ButtonClick(35);
    EXPECT_EQ(Opened.size(), 2);
}
