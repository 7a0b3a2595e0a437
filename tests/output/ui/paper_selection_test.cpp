/*
 * Tests the paper selection and print setup dialogs against a fake printer system. The checks
 * cover how Setup chooses between the generic and printer paper sources, how typed sizes and
 * margins are checked, raised, clamped and matched to the paper table, how orientation swaps
 * margins, and what lands in the PRV_ result fields on OK, Cancel and close. Setup writes typed
 * custom sizes into the global paper table, so the fixture rebuilds the table before and after
 * each test and removes the fake printer system afterwards.
 */
#include "output/ui/frm_paper_selection.h"
#include "support/screenshot.h"
#include "output/ui/printer_setup.h"

#include "output/model/fake_printers.h"
#include "platform/qvl/paper.h"
#include "support/process_until.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class PaperSelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table is rebuilt first, so sizes a previous test wrote into the custom entry are
        // gone before the fake printers and services are installed.
        InitializePaperInfoTable();
        SetPrinterSystem(std::make_shared<FakePrinters>());
        ResetPrinterServices();
    }
    void TearDown() override
    {
        SetPrinterSystem(nullptr);
        // The table is rebuilt again so this test's custom entry does not reach the next suite.
        InitializePaperInfoTable();
    }
    // The paper name is read from the table at the same index, so name and index always agree. The
    // default is table entry 0 at 8.5 by 11 with half-unit margins.
    void OpenGeneric(frmPaperSelection &d, long scale = 0, long index = 0, double w = 8.5, double h = 11)
    {
        d.Setup(scale, "", "", GETPAPERINFONAME(index), index, 0, "", w, h, 1, {0.5f, 0.5f, 0.5f, 0.5f}, 0, 0, 2);
    }
    // Types a value into a box and leaves it, as the user would.
    // The text typed into the box as the user types it, then the box left with Tab.
    void Enter(frmPaperSelection &d, QLineEdit *box, const QString &text)
    {
        // The dialog is shown so the focus events below are handled as they are on screen.
        d.show();
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(box, &in);
        // Selecting everything first makes the typed text replace the box's current value instead
        // of adding to it.
        box->selectAll();
        for (const QChar ch : text) {
            // Key code 0 carries only the text, so the character is inserted the same way for
            // digits, points and letters.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &press);
        }
        // Leaving the box is what triggers checking and applying the value.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    }
    TempHome home;
};

} // namespace

TEST_F(PaperSelectionTest, CustomPaperOpensOnGenericAndFillsTheCustomEntry)
{
    frmPaperSelection d;
    // The four margins are given as {1, 1, 0.75, 0.75}. Box 0 shows the first value formatted to
    // two decimals, while the table's left margin takes 0.75.
    d.Setup(0, "", "", "Custom", CustomPaperIndex, 0, "", 10, 20, 1, {1.f, 1.f, 0.75f, 0.75f}, 0, 0, 2);
    EXPECT_TRUE(d.ctoptPaperSource(0)->isChecked());
    EXPECT_EQ(d.ctCombo2()->currentText(), "Custom");
    EXPECT_EQ(d.txtPaperSize(0)->text(), "10");
    EXPECT_EQ(d.txtPaperSize(1)->text(), "20");
    // Setup has written the 10 by 20 custom size into the custom table entry.
    EXPECT_DOUBLE_EQ(GETPAPERINFOWIDTH(CustomPaperIndex, 1), 10);
    EXPECT_DOUBLE_EQ(GETPAPERINFOHEIGHT(CustomPaperIndex, 1), 20);
    EXPECT_DOUBLE_EQ(GETPAPERINFOLEFTMARGIN(CustomPaperIndex), 0.75);
    EXPECT_EQ(d.txtMargin(0)->text(), "1.00");
    // The printer side shows the default printer.
    EXPECT_EQ(d.lblPrinterInfo(0)->text(), "Office Laser");
    // The printer side shows the default fake printer and its page size, even though the paper is
    // generic.
    EXPECT_EQ(d.lblPrinterInfo(7)->text(), "8.5 x 11 Inches");
}

TEST_F(PaperSelectionTest, PrinterPaperOpensOnPrinterAndGenericShowsTheFirstTableEntry)
{
    frmPaperSelection d;
    d.Setup(0, "Office Laser", "usb://laser", "A4", 9, 7, "Automatically Select", 8.27, 11.69, 1,
            {0.25f, 0.25f, 0.25f, 0.25f}, 0.25, 0.25, 2);
    EXPECT_TRUE(d.ctoptPaperSource(1)->isChecked());
    // On the printer source, picFrame(1) is hidden; switching to generic shows it.
    EXPECT_FALSE(d.picFrame(1)->isVisibleTo(&d));
    d.ctoptPaperSource(0)->setChecked(true);
    EXPECT_EQ(d.CurrentSource(), 0);
    EXPECT_TRUE(d.picFrame(1)->isVisibleTo(&d));
    // Generic opens on table entry 0, with a 0.50 margin in box 2 rather than the 0.25 margins
    // passed to Setup.
    EXPECT_EQ(d.ctCombo2()->currentText(), GETPAPERINFONAME(0));
    EXPECT_EQ(d.txtMargin(2)->text(), "0.50");
    d.Command1(0)->click();
    EXPECT_FALSE(d.PRV_Canceled);
    // With the generic source chosen, OK returns no printer name and paper index 0.
    EXPECT_EQ(d.PRV_ReturnPrinterName, "");
    EXPECT_EQ(d.PRV_ReturnPaperIndex, 0);
    EXPECT_FLOAT_EQ(d.PRV_ReturnLeftMargin, 0.5f);
}

TEST_F(PaperSelectionTest, TypedSizesAreRaisedAndMatchedToTheTable)
{
    // One typed width per case, at scale 0 (inches) or 1 (millimetres). Each case gives the width
    // shown after leaving the box and the paper name the sizes match.
    struct Case
    {
        long scale;
        const char *width, *height;
        const char *shownWidth;
        const char *paper;
    };
    // The least is 50 mm in either unit: 1.97 inches.
    for (const Case &c : {Case{0, "1", "11", "1.97", "Custom"}, Case{1, "30", "300", "50", "Custom"},
                          Case{0, "8.5", "11", "8.5", "Letter"}, Case{0, "9", "12", "9", "Custom"}}) {
        frmPaperSelection d;
        OpenGeneric(d, c.scale);
        d.show();
        // The height is set without focus events first, so the table match on leaving the width
        // box sees both values.
        d.txtPaperSize(1)->setText(c.height);
        Enter(d, d.txtPaperSize(0), c.width);
        EXPECT_EQ(d.txtPaperSize(0)->text(), c.shownWidth) << c.width;
        EXPECT_EQ(d.ctCombo2()->currentText(), c.paper) << c.width;
    }
}

TEST_F(PaperSelectionTest, MarginsAreClampedAndLandscapeSwapsThem)
{
    frmPaperSelection d;
    d.Setup(0, "", "", "Letter", 0, 0, "", 8.5, 11, 1, {1.f, 1.f, 0.5f, 0.5f}, 0, 0, 2);
    // 5 is clamped to 2.83, one third of the 8.5 width (checked at the end).
    Enter(d, d.txtMargin(2), "5");
    EXPECT_EQ(d.txtMargin(2)->text(), "2.83");
    // Landscape moves box 2's 2.83 into box 0 and puts box 0's former 1.00 into box 2; switching
    // back restores both.
    d.ctOptOrientation(2)->setChecked(true);
    EXPECT_EQ(d.txtMargin(0)->text(), "2.83");
    EXPECT_EQ(d.txtMargin(2)->text(), "1.00");
    d.ctOptOrientation(1)->setChecked(true);
    EXPECT_EQ(d.txtMargin(2)->text(), "2.83");
    d.Command1(0)->click();
    // Both returned side margins come out near 8.5 / 3 = 2.83, and orientation 1 is portrait.
    EXPECT_NEAR(d.PRV_ReturnLeftMargin, 8.5 / 3, 0.01);
    EXPECT_NEAR(d.PRV_ReturnRightMargin, 8.5 / 3, 0.01);
    EXPECT_EQ(d.PRV_ReturnOrientation, 1);
}

// The size and margin boxes take every key: a key refused in the middle would leave another
// size to be taken. Leaving a box with what it cannot hold says why and shows the value in
// force again; nothing changes.
TEST_F(PaperSelectionTest, ABoxLeftWithWhatItCannotHoldSaysWhyAndKeepsTheValueInForce)
{
    QStringList messages;
    // Messages are recorded as "title: prompt", and every message box answers 1.
    PrinterServices.ShowMessage = [&messages](const QString &prompt, long, const QString &title) {
        messages << title + QStringLiteral(": ") + prompt;
        return 1L;
    };
    const QString mm = QStringLiteral("Type a whole number of millimeters from 0 to 9999.");
    // 393.66 inches is the 9999 mm limit divided by 25.4.
    const QString inches = QStringLiteral("Type a number of inches from 0 to 393.66 with at most 2 decimal places.");
    const struct
    {
        long scale;
        bool margin;
        const char *keys;
        QString message;
    } cases[] = {
        {1, false, "12345", QStringLiteral("Paper Size: ") + mm},
        {1, false, "215.9", QStringLiteral("Paper Size: \"215.9\" is not a whole number. ") + mm},
        {0, false, "8.555", QStringLiteral("Paper Size: \"8.555\" has more than 2 decimal places. ") + inches},
        {0, false, "400", QStringLiteral("Paper Size: ") + inches},
        {0, true, "1a5", QStringLiteral("Margins: \"1a5\" is not a number. ") + inches},
        {0, true, "-1", QStringLiteral("Margins: ") + inches},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        messages.clear();
        frmPaperSelection d;
        OpenGeneric(d, c.scale);
        d.show();
        QLineEdit *box = c.margin ? d.txtMargin(2) : d.txtPaperSize(0);
        // The value and paper shown before typing are expected back unchanged after the message.
        const QString inForce = box->text();
        const QString paper = d.ctCombo2()->currentText();
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(box, &in);
        for (const QChar ch : QString::fromLatin1(c.keys)) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &press);
        }
        // Every character reaches the box, including letters and the minus sign; checking waits
        // until focus leaves.
        EXPECT_EQ(box->text(), QString::fromLatin1(c.keys)) << "every key goes in";
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
        // The message may arrive after the focus-out returns, so events are processed until one
        // has been recorded.
        EXPECT_TRUE(ProcessUntil([&messages] { return !messages.isEmpty(); }));
        EXPECT_EQ(messages, QStringList{c.message});
        EXPECT_EQ(box->text(), inForce);
        EXPECT_EQ(d.ctCombo2()->currentText(), paper);
    }
}

TEST_F(PaperSelectionTest, CancelAndCloseBoxReportCancelled)
{
    // Way 0 uses the Cancel button and way 1 the close box; both must set PRV_Canceled.
    for (int way = 0; way < 2; ++way) {
        frmPaperSelection d;
        OpenGeneric(d);
        d.show();
        if (way == 0)
            d.Command1(1)->click();
        else
            d.close();
        EXPECT_TRUE(d.PRV_Canceled) << way;
    }
}

// The DISABLED_ prefix makes gtest skip this test unless disabled tests are requested.
TEST_F(PaperSelectionTest, DISABLED_Screenshot)
{
    frmPaperSelection d;
    d.Setup(1, "", "", "A4", 16, 0, "", 8.27, 11.69, 2, {0.5f, 0.5f, 0.5f, 0.5f}, 0, 0, 2);
    d.show();
    SaveScreenshot(&d, "print_paper_selection.png");
}

TEST_F(PaperSelectionTest, PrintSetupDialogReturnsTheChosenPrinterPaperAndOrientation)
{
    PrintSetupChoice start;
    // The name is given in lower case, yet the list selects the matching installed printer, so the
    // lookup ignores case.
    start.PrinterName = "office laser";
    start.PaperCode = 9;
    start.BinCode = 7;
    start.Orientation = 2;
    frmPrintSetup setup;
    setup.Setup(start);
    EXPECT_EQ(setup.PrinterList()->currentText(), "Office Laser");
    EXPECT_EQ(setup.PaperList()->currentText(), "A4");
    EXPECT_TRUE(setup.Landscape()->isChecked());
    setup.show();
    SaveScreenshot(&setup, "print_setup.png");
    // Changing the printer refills the paper list from that printer, and D becomes the current
    // paper.
    setup.PrinterList()->setCurrentIndex(1);
    EXPECT_EQ(setup.PaperList()->currentText(), "D");
    setup.Portrait()->setChecked(true);
    // OK is found through the dialog's button box; it returns the plotter, paper code 24 and
    // portrait.
    setup.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(setup.PRV_Canceled);
    EXPECT_EQ(setup.PRV_Choice.PrinterName, "Plotter");
    EXPECT_EQ(setup.PRV_Choice.PaperCode, 24);
    EXPECT_EQ(setup.PRV_Choice.Orientation, 1);
}

TEST_F(PaperSelectionTest, BrowsePrintersSaysWhenNoneIsInstalled)
{
    auto none = std::make_shared<FakePrinters>();
    // The fake system is installed after its printer list is emptied, so the dialog sees no
    // printers at all.
    none->printers.clear();
    SetPrinterSystem(none);
    QStringList messages;
    PrinterServices.ShowMessage = [&messages](const QString &prompt, long, const QString &title) {
        messages << title + ": " + prompt;
        return 1L;
    };
    frmPaperSelection d;
    OpenGeneric(d);
    d.show();
    // Browse stays enabled with no printers, so clicking it explains why there is nothing to pick.
    ASSERT_TRUE(d.ctcmdBrowsePrinters()->isEnabled());
    d.ctcmdBrowsePrinters()->click();
    EXPECT_EQ(messages, QStringList{"No Printers Find: You do not have any printers installed on this computer."});
}
