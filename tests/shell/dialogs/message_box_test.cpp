/*
 * Tests frmMsgBox and ShowMessageBox: the codes each button set returns, Escape and close-box
 * results, the default button and focus, the check box, icons, panel sizing, the empty-title
 * default, the showing flag, unknown sets, line breaks, held messages and the system box. Some
 * cases build frmMsgBox directly and click its buttons. Others call ShowMessageBox, which blocks,
 * with a ModalScript made first that acts on the box once it opens. The fixture switches
 * UseOwnMessageBox on around each TEST_F, and the system box test turns it off and restores it
 * itself.
 */
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/held_messages.h"

#include "dialog_test_util.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Own message box on for each test, restored after.
class MessageBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved in SetUp and restored in TearDown, so a test that changes the flag does not leak
        // into later tests.
        m_saved = UseOwnMessageBox;
        UseOwnMessageBox = true;
    }
    void TearDown() override { UseOwnMessageBox = m_saved; }

private:
    bool m_saved = false;
};

// One button set: its flags, the captions in Command1 order, each button's code in that same
// order, and the codes Escape and the close box give.
struct SetCase
{
    long flags;
    QStringList captions;
    QList<long> codes;
    long escape;
    long closeBox;
};

const QList<SetCase> &SetCases()
{
    // Shared by three tests. The codes are Ok 1, Cancel 2, Abort 3, Retry 4, Ignore 5, Yes 6 and
    // No 7. Escape picks Cancel where the set has one, otherwise Ignore or No, while the close box
    // on Abort, Retry, Ignore gives Abort.
    static const QList<SetCase> cases = {
        {MsgOkOnly, {"Ok"}, {1}, 1, 1},
        {MsgOkCancel, {"&Ok", "&Cancel"}, {1, 2}, 2, 2},
        {MsgAbortRetryIgnore, {"&Abort", "&Retry", "&Ignore"}, {3, 4, 5}, 5, 3},
        {MsgYesNoCancel, {"&Yes", "&No", "&Cancel"}, {6, 7, 2}, 2, 2},
        {MsgYesNo | MsgQuestion, {"&Yes", "&No"}, {6, 7}, 7, 7},
        {MsgRetryCancel, {"&Retry", "&Cancel"}, {4, 2}, 2, 2},
    };
    return cases;
}

QStringList Captions(const frmMsgBox &box)
{
    QStringList out;
    // Captions are read in Command1 order, the order the codes in SetCase follow.
    for (QPushButton *b : box.Command1())
        out << b->text();
    return out;
}

TEST_F(MessageBoxTest, ButtonSetsReturnTheirCodes)
{
    for (const SetCase &c : SetCases()) {
        SCOPED_TRACE(c.flags);
        // This box is never shown. It only provides the captions.
        frmMsgBox layout;
        layout.Setup("Message ", c.flags, "Title", QString(), 0);
        EXPECT_EQ(Captions(layout), c.captions);

        for (int i = 0; i < c.codes.size(); ++i) {
            // A fresh box for each button, since a click closes the box it is on.
            frmMsgBox box;
            box.Setup("Message ", c.flags, "Title", QString(), 0);
            box.show();
            box.Command1().at(i)->click();
            EXPECT_EQ(box.PRV_ButtonClicked, c.codes.at(i));
            EXPECT_FALSE(box.PRV_Canceled);
            EXPECT_FALSE(box.isVisible());
        }

        frmMsgBox esc;
        esc.Setup("Message ", c.flags, "Title", QString(), 0);
        esc.show();
        // Escape returns the set's escape code without marking a cancel, while the close box at
        // 630 sets PRV_Canceled.
        SendKey(&esc, Qt::Key_Escape);
        EXPECT_EQ(esc.PRV_ButtonClicked, c.escape) << "Escape";
        EXPECT_FALSE(esc.PRV_Canceled);
        EXPECT_FALSE(esc.isVisible());

        frmMsgBox closed;
        closed.Setup("Message ", c.flags, "Title", QString(), 0);
        closed.show();
        closed.close();
        EXPECT_EQ(closed.PRV_ButtonClicked, c.closeBox) << "close box";
        EXPECT_TRUE(closed.PRV_Canceled);
        EXPECT_FALSE(closed.isVisible());
    }
}

TEST_F(MessageBoxTest, ShowMessageBoxReturnsCodeOfEachWayOfClosing)
{
    for (const SetCase &c : SetCases()) {
        SCOPED_TRACE(c.flags);
        for (int i = 0; i < c.codes.size(); ++i) {
            // A new script for each call, because a script acts on one new modal window per step
            // and then stops.
            ModalScript script{[i](QWidget *m) { static_cast<frmMsgBox *>(m)->Command1().at(i)->click(); }};
            EXPECT_EQ(ShowMessageBox("Prompt", c.flags, "T"), c.codes.at(i));
        }
        {
            ModalScript script{[](QWidget *m) { SendKey(m, Qt::Key_Escape); }};
            EXPECT_EQ(ShowMessageBox("Prompt", c.flags, "T"), c.escape);
        }
        {
            ModalScript script{[](QWidget *m) { m->close(); }};
            EXPECT_EQ(ShowMessageBox("Prompt", c.flags, "T"), c.closeBox);
        }
    }
}

TEST_F(MessageBoxTest, FirstButtonIsTheDefaultAndTakesTheFocus)
{
    for (const SetCase &c : SetCases()) {
        SCOPED_TRACE(c.flags);
        ModalScript script{[&](QWidget *m) {
            auto *box = static_cast<frmMsgBox *>(m);
            EXPECT_TRUE(box->Command1().first()->isDefault());
            EXPECT_EQ(box->focusWidget(), box->Command1().first());
            // Return on the box goes to the default first button, so the first code comes back.
            SendKey(box, Qt::Key_Return);
        }};
        EXPECT_EQ(ShowMessageBox("Prompt", c.flags, "T"), c.codes.first());
        // Done shows the step really ran, so the checks inside it were made.
        EXPECT_TRUE(script.Done());
    }
}

TEST_F(MessageBoxTest, EnterChoosesTheFocusedButton)
{
    ModalScript script{[](QWidget *m) {
        auto *box = static_cast<frmMsgBox *>(m);
        box->Command1().at(1)->setFocus();
        // The focused second button of Yes, No, Cancel wins over the default, so Enter returns No.
        SendKey(box->Command1().at(1), Qt::Key_Return);
    }};
    EXPECT_EQ(ShowMessageBox("Save?", MsgYesNoCancel), MsgResultNo);
}

TEST_F(MessageBoxTest, CheckBoxValueGoesBackToTheCaller)
{
    struct Case
    {
        QString caption;
        long given;
        bool toggle;
        long expected;
    };
    // The check box shows only when its caption is not blank after trimming. The result is its
    // final state, given as the start and flipped by toggle. A blank caption writes 0 even when 1
    // is given.
    const Case cases[] = {
        {"Display This Message On Start Up", 1, false, 1},
        {"Display This Message On Start Up", 0, false, 0},
        {"Display This Message On Start Up", 1, true, 0},
        {"Display This Message On Start Up", 0, true, 1},
        {"   ", 1, false, 0}, // blank caption: no check box, result written as 0
        {"", 1, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption.toStdString() + " " + std::to_string(c.given));
        bool shown = false;
        ModalScript script{[&](QWidget *m) {
            auto *box = static_cast<frmMsgBox *>(m);
            shown = box->ctCheck1()->isVisible();
            if (c.toggle)
                box->ctCheck1()->click();
            box->Command1().first()->click();
        }};
        // Starts at 99, so a result that is never written would fail the check.
        long result = 99;
        EXPECT_EQ(ShowMessageBox("Tip of the day", MsgOkOnly, "Tip", c.caption, c.given, &result), MsgResultOk);
        EXPECT_EQ(shown, !c.caption.trimmed().isEmpty());
        EXPECT_EQ(result, c.expected);
    }
}

TEST_F(MessageBoxTest, CheckBoxSitsAboveTheButtonsAndMakesTheBoxTaller)
{
    frmMsgBox plain;
    plain.Setup("Short ", MsgOkOnly, "T", QString(), 0);
    frmMsgBox checked;
    checked.Setup("Short ", MsgOkOnly, "T", "Do not show again", 1);
    // The check box adds 20 px to the height, sits at x 20, and ends 12 px above the first button.
    // PRV_CheckValue takes the given 1.
    EXPECT_EQ(checked.height() - plain.height(), 20);
    QCheckBox *check = checked.ctCheck1();
    EXPECT_EQ(check->x(), 20);
    EXPECT_EQ(check->geometry().bottom() + 1 + 12, checked.Command1().first()->y());
    EXPECT_EQ(checked.PRV_CheckValue, 1);
}

TEST_F(MessageBoxTest, IconsByFlags)
{
    struct Case
    {
        long flags;
        bool icon;
    };
    // Only the four named icon flags show an image. 0 and the other values listed show none.
    const Case cases[] = {{0, false},  {MsgCritical, true},    {MsgQuestion, true}, {MsgExclamation, true},
                          {MsgInformation, true}, {80, false}, {96, false},         {112, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        frmMsgBox box;
        box.Setup("Message ", c.flags, "T", QString(), 0);
        EXPECT_EQ(!box.Image1()->isHidden(), c.icon);
        // The text starts 25 px right of the icon's width, or at 10 without an icon.
        EXPECT_EQ(box.Text1()->x(), c.icon ? box.Image1()->width() + 25 : 10);
        if (c.icon) {
            EXPECT_EQ(box.Image1()->pos(), QPoint(12, 11));
            EXPECT_FALSE(box.Image1()->pixmap().isNull());
        }
    }
}

TEST_F(MessageBoxTest, ShortMessageIsCentredOnANarrowPanelLongOneWrapsOnAWideOne)
{
    frmMsgBox shortBox;
    shortBox.Setup("Done. ", MsgOkOnly, "T", QString(), 0);
    // A one-line message gets a 250 px panel with centred text, the 75 px minimum height and a
    // window 30 px wider than the panel.
    EXPECT_EQ(shortBox.Picture1()->width(), 250);
    EXPECT_EQ(shortBox.MessageLineCount(), 1);
    EXPECT_EQ(shortBox.Text1()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(shortBox.Picture1()->height(), 75); // at least 75
    EXPECT_EQ(shortBox.width(), 250 + 30);

    const QString longText = QString("The current drawing has been modified. Would you like to save the changes "
                                     "before exiting? ")
                                 .repeated(3);
    frmMsgBox longBox;
    longBox.Setup(longText, MsgYesNoCancel | MsgQuestion, "Save Changes", QString(), 0);
    // A long message wraps on a 400 px panel. The text box is a whole number of lines high, and
    // the panel is 15 plus that plus 20, but never under 75.
    EXPECT_EQ(longBox.Picture1()->width(), 400);
    EXPECT_GT(longBox.MessageLineCount(), 1);
    const int lineHeight = longBox.Text1()->height() / longBox.MessageLineCount();
    EXPECT_EQ(longBox.Text1()->height(), longBox.MessageLineCount() * lineHeight);
    // The text box is centred vertically in the panel and the whole document fits it.
    EXPECT_LE(longBox.Text1()->document()->size().height(), longBox.Text1()->height() + 0.5);
    EXPECT_EQ(longBox.Picture1()->height(), std::max(15 + longBox.Text1()->height() + 20, 75));
}

TEST_F(MessageBoxTest, ThreeButtonRowWidensTheNarrowLimit)
{
    frmMsgBox box;
    box.Setup("Hi ", MsgAbortRetryIgnore, "T", QString(), 0);
    // A three-button row needs 279 px, so the panel widens past 250 and the row is centred. Each
    // button starts 95 px after the last, 89 plus 6, and the row sits 33 px above the bottom.
    EXPECT_EQ(box.Picture1()->width(), 279);
    const QList<QPushButton *> buttons = box.Command1();
    EXPECT_GE(buttons.first()->x(), 0);
    EXPECT_LE(buttons.last()->geometry().right(), box.width());
    EXPECT_EQ(buttons.first()->x(), (box.width() - 279) / 2);
    EXPECT_EQ(buttons.at(1)->x(), buttons.at(0)->x() + 89 + 6);
    EXPECT_EQ(buttons.first()->y(), box.height() - 33);
}

TEST_F(MessageBoxTest, EmptyTitleBecomesQuorvel)
{
    QString seen;
    ModalScript script{[&](QWidget *m) {
        seen = m->windowTitle();
        m->close();
    }};
    // No title is given, so the box shows the fixed default title checked next.
    ShowMessageBox("Hello");
    EXPECT_EQ(seen, "Quorvel");
}

TEST_F(MessageBoxTest, MessageBoxShowingWhileTheBoxExists)
{
    bool during = false;
    ModalScript script{[&](QWidget *m) {
        // Read while the box is open. The check after the call shows the flag is cleared once it
        // returns.
        during = MessageBoxShowing;
        m->close();
    }};
    ShowMessageBox("Hello");
    EXPECT_TRUE(during);
    EXPECT_FALSE(MessageBoxShowing);
}

TEST_F(MessageBoxTest, UnknownButtonSetSaysSoThenReturnsZero)
{
    QString firstText;
    int outerButtons = -1;
    // Button set 7 first opens a box reading "not found". Once that is answered, the outer box
    // shows a single button, and the call returns 0.
    ModalScript script{[&](QWidget *m) {
                           firstText = static_cast<frmMsgBox *>(m)->Text1()->toPlainText();
                           static_cast<frmMsgBox *>(m)->Command1().first()->click();
                       },
                       [&](QWidget *m) {
                           outerButtons = static_cast<int>(static_cast<frmMsgBox *>(m)->Command1().size());
                           static_cast<frmMsgBox *>(m)->Command1().first()->click();
                       }};
    EXPECT_EQ(ShowMessageBox("Message", 7), 0);
    EXPECT_EQ(firstText.trimmed(), "not found");
    EXPECT_EQ(outerButtons, 1);

    // Closing both boxes of set 15 through their close boxes also gives 0.
    ModalScript closing{[](QWidget *m) { m->close(); }, [](QWidget *m) { m->close(); }};
    EXPECT_EQ(ShowMessageBox("Message", 15), 0);
}

TEST_F(MessageBoxTest, LineBreaksOfMessagesShowAsLines)
{
    frmMsgBox box;
    // "\r\n" pairs become single line breaks, so the text has three lines, counting the empty one.
    box.Setup("First line.\r\n\r\nSecond line. ", MsgOkOnly, "T", QString(), 0);
    EXPECT_EQ(box.Text1()->toPlainText(), "First line.\n\nSecond line. ");
    EXPECT_EQ(box.MessageLineCount(), 3);
}

// While messages are held, one that only tells waits and is answered Ok at once; one that asks
// (a question, a check box) is shown now. Show shows those that waited, in the order told. Holds
// may end in any order and leave none behind. What waited is owned by the window it is shown
// over, though another window is the active one.
TEST_F(MessageBoxTest, AHeldMessageWaitsAQuestionDoesNot)
{
    // over is the window held messages are shown over, while active is made the active window to
    // show ownership does not follow activation.
    QWidget over, active;
    over.show();
    active.show();
    active.activateWindow();
    QStringList shown;
    QList<QWidget *> owners;
    const auto read = [&](QWidget *m) {
        auto *box = static_cast<frmMsgBox *>(m);
        shown << box->windowTitle();
        owners << box->parentWidget();
        box->Command1().first()->click();
    };
    {
        // While held exists, a tell-only message returns Ok at once without showing. A question
        // and a message with a check box show at once, and the held "Two" writes 0 to its check
        // result.
        HeldMessages held;
        ModalScript asked{read, read};
        EXPECT_EQ(ShowMessageBox("First", MsgOkOnly | MsgExclamation, "One"), MsgResultOk);
        EXPECT_EQ(ShowMessageBox("Shall it?", MsgYesNo | MsgQuestion, "Question"), MsgResultYes);
        long check = 99;
        EXPECT_EQ(ShowMessageBox("Tip", MsgOkOnly, "Tip", "Display This Message On Start Up", 1, &check), MsgResultOk);
        EXPECT_EQ(check, 1);
        check = 99;
        EXPECT_EQ(ShowMessageBox("Second", MsgOkOnly, "Two", QString(), 0, &check), MsgResultOk);
        EXPECT_EQ(check, 0);
        EXPECT_EQ(shown, (QStringList{"Question", "Tip"}));
        // A second script answers the two messages that waited when Show runs.
        ModalScript told{read, read};
        held.Show(&over);
        EXPECT_EQ(shown, (QStringList{"Question", "Tip", "One", "Two"}));
        // Both waited messages are owned by over.
        EXPECT_EQ(owners.mid(2), (QList<QWidget *>{&over, &over}));
        // After Show, no hold is current, though held is still in scope.
        EXPECT_EQ(HeldMessages::Current(), nullptr);
    }
    auto outer = std::make_unique<HeldMessages>();
    auto inner = std::make_unique<HeldMessages>();
    // The newest hold is current. Destroying the outer one first leaves the inner current, and
    // destroying the inner leaves none.
    EXPECT_EQ(HeldMessages::Current(), inner.get());
    outer.reset();
    EXPECT_EQ(HeldMessages::Current(), inner.get());
    inner.reset();
    EXPECT_EQ(HeldMessages::Current(), nullptr);
}

TEST(SystemMessageBoxTest, UsedBeforeColoursAndLeavesCheckResultAlone)
{
    const bool saved = UseOwnMessageBox;
    // With the flag off, ShowMessageBox uses QMessageBox, so the script casts to it and presses
    // its standard buttons.
    UseOwnMessageBox = false;
    struct Case
    {
        long flags;
        QMessageBox::StandardButton button;
        long code;
    };
    const Case cases[] = {{MsgOkOnly, QMessageBox::Ok, 1},         {MsgOkCancel, QMessageBox::Cancel, 2},
                          {MsgAbortRetryIgnore, QMessageBox::Retry, 4}, {MsgYesNoCancel, QMessageBox::Yes, 6},
                          {MsgYesNo, QMessageBox::No, 7},          {MsgRetryCancel, QMessageBox::Retry, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        QString title;
        ModalScript script{[&](QWidget *m) {
            auto *box = qobject_cast<QMessageBox *>(m);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            box->button(c.button)->click();
        }};
        long result = 42;
        // The codes match the own box's. The check result keeps 42, since the system box has no
        // check box, and the empty title becomes the same default.
        EXPECT_EQ(ShowMessageBox("Early failure", c.flags | MsgExclamation, QString(), "Check", 1, &result), c.code);
        EXPECT_EQ(result, 42);
        EXPECT_EQ(title, "Quorvel");
    }
    {
        ModalScript script{[](QWidget *m) { SendKey(m, Qt::Key_Escape); }};
        // Escape on Yes, No gives No.
        EXPECT_EQ(ShowMessageBox("Early failure", MsgYesNo), MsgResultNo);
    }
    UseOwnMessageBox = saved;
}

} // namespace
