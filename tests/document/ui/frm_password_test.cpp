/*
 * Tests the password dialog in its three faces (enter, new and change): captions, heights, which
 * boxes and labels show, the character filter on typing and pasting, when OK is enabled, and what
 * OK, Enter, Escape and the close box leave in PRV_Canceled, PRV_PasswordCorrect and
 * PRV_NewPassword. Each test builds a frmPassword, calls Setup with a face number and a stored
 * password, then drives its boxes. The fixture replaces CommandServices.ShowMessage so every
 * message box is recorded in messages and flagsShown and answered OK instead of waiting. It also
 * sets ProjectPasswordIterations to 1000 and puts it back to 100000 in TearDown.
 */
#include "document/ui/frm_password.h"

#include "document/ui/project_passwords.h"
#include "shell/dialogs/dialog_test_util.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/command_services.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
class PasswordDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProjectPasswordIterations = 1000;
        // Starting from the default hooks keeps anything set by an earlier test out of this one
        // before ShowMessage is replaced.
        ResetCommandServices();
        // Each message is stored as "title: prompt", so tests can compare the exact text, and
        // MsgResultOk lets the dialog carry on at once.
        CommandServices.ShowMessage = [this](const QString &prompt, long flags, const QString &title) {
            messages << title + ": " + prompt;
            flagsShown << flags;
            return MsgResultOk;
        };
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it is removed before the fixture is destroyed.
        ResetCommandServices();
        ProjectPasswordIterations = 100000;
    }
    QStringList messages;
    QList<long> flagsShown;
};
} // namespace

TEST_F(PasswordDialogTest, ThreeFaces)
{
    // One row per face: the number passed to Setup, the expected height in twips, the caption and
    // the texts of the visible labels; boxes past labels.size() must be hidden.
    struct Face
    {
        long type;
        long heightTwips;
        const char *caption;
        QStringList labels; // shown ones
    };
    const std::vector<Face> faces = {
        {1, 2370, "Enter Password", {"Enter Password:"}},
        {2, 3255, "New Password", {"New Password:", "Verify New Password:"}},
        {3, 4050, "Change Password", {"Old Password:", "New Password:", "Verify New Password:"}},
    };
    const QString validTip = "Valid characters: " + ProjectPasswordCharacters();
    for (const Face &f : faces) {
        frmPassword dlg;
        dlg.Setup(f.type, "X");
        EXPECT_EQ(dlg.windowTitle(), f.caption);
        // height() is the client height, so the frame is taken off the converted twips; face 1
        // expects TwipsToPixels(2370) - DialogFrameHeight.
        EXPECT_EQ(dlg.height(), TwipsToPixels(f.heightTwips) - DialogFrameHeight);
        // All three boxes exist in every face and only the first labels.size() show; face 2 shows
        // boxes 0 and 1 and hides 2. Hidden or not, each keeps the 25-character limit and password
        // echo.
        for (int i = 0; i < 3; ++i) {
            const bool shown = i < f.labels.size();
            EXPECT_EQ(!dlg.Text1(i)->isHidden(), shown) << f.type << " " << i;
            EXPECT_EQ(!dlg.Label1(i)->isHidden(), shown) << f.type << " " << i;
            if (shown) {
                EXPECT_EQ(dlg.Label1(i)->text(), f.labels[i]);
            }
            EXPECT_EQ(dlg.Text1(i)->maxLength(), 25);
            EXPECT_EQ(dlg.Text1(i)->echoMode(), QLineEdit::Password);
        }
        // Only the change face gives the first box the old-password tip; in the other two faces
        // that box takes a password that must use the valid characters.
        EXPECT_EQ(dlg.Text1(0)->toolTip(), f.type == 3 ? "Enter Old Password" : validTip);
        if (f.type >= 2) {
            EXPECT_EQ(dlg.Text1(1)->toolTip(), validTip);
        }
        // The boxes start empty, so OK starts disabled in each face.
        EXPECT_FALSE(dlg.OkButton()->isEnabled());
        // OK and Cancel: a centred pair 20 pixels apart, their tops 1.5 button heights up.
        EXPECT_EQ(dlg.CancelButton()->x() - dlg.OkButton()->geometry().right() - 1, 20);
        // Equal margins left of OK and right of Cancel, within a pixel, mean the pair is centred.
        EXPECT_NEAR(dlg.OkButton()->x(), dlg.width() - dlg.CancelButton()->geometry().right() - 1, 1);
        EXPECT_NEAR(dlg.OkButton()->y(), dlg.height() - 1.5 * frmPassword::ButtonHeight, 1);
    }
}

TEST_F(PasswordDialogTest, TypingKeepsTheAllowedCharactersInUpperCase)
{
    frmPassword dlg;
    dlg.Setup(2, QString());
    QLineEdit *box = dlg.Text1(0);
    // Key presses come out upper case and the blank and tilde are dropped, so "ab c~d" becomes
    // "ABCD".
    TypeText(box, "ab c~d");
    EXPECT_EQ(box->text(), "ABCD");
    // Pasted text loses a blank and a tilde at once, the caret staying after what was before it.
    box->setText("AB CD");
    EXPECT_EQ(box->text(), "ABCD");
    box->setCursorPosition(2);
    // Of " ~z" only "Z" survives, going in between "AB" and "CD", so the caret ends at 3, just
    // after it.
    box->insert(" ~z");
    EXPECT_EQ(box->text(), "ABZCD");
    EXPECT_EQ(box->cursorPosition(), 3);
}

TEST_F(PasswordDialogTest, OkRulesOfEachFace)
{
    frmPassword enter;
    enter.Setup(1, HashProjectPassword("RIGHT"));
    // Blanks alone keep OK off; any other entry turns it on, since the match with the stored hash
    // is tested only when OK is pressed.
    enter.Text1(0)->setText("  ");
    EXPECT_FALSE(enter.OkButton()->isEnabled());
    enter.Text1(0)->setText("WRONG");
    EXPECT_TRUE(enter.OkButton()->isEnabled());

    frmPassword fresh;
    fresh.Setup(2, QString());
    fresh.Text1(0)->setText("NEW1");
    EXPECT_FALSE(fresh.OkButton()->isEnabled());
    // The lower-case "new1" is upper-cased by the box, so it agrees with "NEW1".
    fresh.Text1(1)->setText("new1");
    EXPECT_TRUE(fresh.OkButton()->isEnabled());
    fresh.Text1(1)->setText("NEW2");
    EXPECT_FALSE(fresh.OkButton()->isEnabled());

    // Change: OK stays off until the old password matches and the two new entries agree.
    frmPassword change;
    change.Setup(3, HashProjectPassword("OLD"));
    // The new boxes are filled first, so only the old-password check holds OK back; "OL" does not
    // match the hash of "OLD".
    change.Text1(1)->setText("NEXT");
    change.Text1(2)->setText("NEXT");
    change.Text1(0)->setText("OL");
    change.CheckOldPassword();
    EXPECT_FALSE(change.OkButton()->isEnabled());
    change.Text1(0)->setText("OLD");
    EXPECT_FALSE(change.OkButton()->isEnabled()); // not checked yet
    // The old password is checked later from the event loop, not on each change; ProcessUntil runs
    // events until OK turns on.
    EXPECT_TRUE(ProcessUntil([&] { return change.OkButton()->isEnabled(); }));
    // Once the old password has matched, the two new entries alone decide OK, without another
    // check.
    change.Text1(2)->setText("NEXX");
    EXPECT_FALSE(change.OkButton()->isEnabled());
    change.Text1(2)->setText("NEXT");
    EXPECT_TRUE(change.OkButton()->isEnabled());
    change.OkButton()->click();
    EXPECT_FALSE(change.PRV_Canceled);
    // OK stores the new password as a hash that matches "NEXT", not as the clear text.
    EXPECT_TRUE(IsHashedProjectPassword(change.PRV_NewPassword));
    EXPECT_TRUE(ProjectPasswordMatches(change.PRV_NewPassword, "NEXT"));

    // An old clear password of an old file is matched too.
    frmPassword legacy;
    // The stored value is clear text, not a hash; the typed "OLD" still matches " old ", so such a
    // value is matched regardless of surrounding blanks and case.
    legacy.Setup(3, " old ");
    legacy.Text1(0)->setText("OLD");
    legacy.Text1(1)->setText("A");
    legacy.Text1(2)->setText("A");
    // CheckOldPassword is called directly here, so OK is on without running the event loop.
    legacy.CheckOldPassword();
    EXPECT_TRUE(legacy.OkButton()->isEnabled());
}

TEST_F(PasswordDialogTest, EnterChecksThePassword)
{
    // The hash is made from "Right" while the box upper-cases what is typed; the match below shows
    // the check does not depend on that case difference.
    const QString stored = HashProjectPassword("Right");
    frmPassword wrong;
    wrong.Setup(1, stored);
    wrong.Text1(0)->setText("WRONG");
    wrong.OkButton()->click();
    // A wrong password still closes the dialog as Accepted and not canceled; only
    // PRV_PasswordCorrect and one information message report the failure.
    EXPECT_FALSE(wrong.PRV_PasswordCorrect);
    EXPECT_FALSE(wrong.PRV_Canceled);
    EXPECT_EQ(messages, QStringList({"Incorrect Password: Sorry, the password you entered is not correct."}));
    EXPECT_EQ(flagsShown.value(0), MsgInformation);
    EXPECT_EQ(wrong.result(), QDialog::Accepted);

    messages.clear();
    frmPassword right;
    right.Setup(1, stored);
    right.show();
    right.Text1(0)->setText("right");
    SendKey(right.Text1(0), Qt::Key_Return); // Enter presses OK
    EXPECT_TRUE(right.PRV_PasswordCorrect);
    EXPECT_TRUE(messages.isEmpty());
    // A correct password shows no message and hides the dialog.
    EXPECT_FALSE(right.isVisible());
}

TEST_F(PasswordDialogTest, EnterMovesOnAndCloseBoxCancels)
{
    frmPassword dlg;
    dlg.Setup(3, HashProjectPassword("OLD"));
    dlg.show();
    // Focus moves only between widgets of a visible window, so keys are sent after the dialog
    // appears.
    ASSERT_TRUE(ProcessUntil([&] { return dlg.isVisible(); }));
    dlg.Text1(0)->setFocus();
    dlg.Text1(0)->setText("OLD");
    // Return in a box before the last one moves focus to the next box instead of pressing OK.
    SendKey(dlg.Text1(0), Qt::Key_Return);
    EXPECT_EQ(dlg.focusWidget(), dlg.Text1(1));
    dlg.Text1(1)->setText("N");
    SendKey(dlg.Text1(1), Qt::Key_Return);
    EXPECT_EQ(dlg.focusWidget(), dlg.Text1(2));
    EXPECT_EQ(dlg.Text1(0)->text(), "OLD"); // Enter is not typed
    dlg.Text1(2)->setText("N");
    SendKey(dlg.Text1(2), Qt::Key_Return); // checks the old password at once, then OK
    EXPECT_FALSE(dlg.isVisible());
    // PRV_NewPassword holds a hash; ProjectPasswordMatches compares the clear "N" with it.
    EXPECT_TRUE(ProjectPasswordMatches(dlg.PRV_NewPassword, "N"));

    frmPassword closed;
    closed.Setup(2, QString());
    closed.show();
    closed.Text1(0)->setText("A");
    closed.Text1(1)->setText("A");
    // The close box cancels even though both new entries agree, and no new password is kept.
    closed.close();
    EXPECT_TRUE(closed.PRV_Canceled);
    EXPECT_TRUE(closed.PRV_NewPassword.isEmpty());

    frmPassword escaped;
    escaped.Setup(1, "X");
    escaped.show();
    // Escape cancels the enter face.
    SendKey(escaped.Text1(0), Qt::Key_Escape);
    EXPECT_TRUE(escaped.PRV_Canceled);
}
