/*
 * Drives the custom-size dialog through its Setup call and checks what each setup type shows:
 * caption, labels, instructions, limit lines, scale options, sample diagram and layout. The tests
 * then type measurements, press OK, Enter, Esc or close, and read back the returned values, which
 * are inches divided by the project scale ratio when the floor-plan reference is chosen. Limits
 * are checked on OK and on leaving a box, and a refusal is answered through a ModalScript that
 * clicks the message box's first button. The fixture resets the global project measurement, the
 * icon drawing hook and the tool services before and after each test, because the dialog reads
 * them. One test installs the dialog behind ToolServices.AskCustomSize.
 */
#include "libraries/ui/frm_custom_symbol_size.h"

#include "canvas/model/tool_services.h"
#include "platform/vd/vd_document.h"
#include "platform/view/drawing_view.h"
#include "shell/core/numbers.h"
#include "shell/dialogs/dialog_test_util.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/colors.h"
#include "support/process_until.h"
#include "support/screenshot.h"

#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Marks a value or limit that is not given. Args defaults every value and limit to it, so only
// what a test sets takes effect.
constexpr double None = frmCustomSymbolSize::NoValue;

class CustomSizeTest : public ::testing::Test
{
protected:
    // The dialog reads these globals during Setup, so each test starts from a default project with
    // no scale ratio and no icon drawing.
    void SetUp() override
    {
        ProjectMeasurement = ProjectMeasurementInfo{};
        SubLibraryIconDrawing = nullptr;
        ResetToolServices();
    }
    void TearDown() override
    {
        ProjectMeasurement = ProjectMeasurementInfo{};
        SubLibraryIconDrawing = nullptr;
        ResetToolServices();
    }

    struct Args
    {
        // Type 3 is the default, so a test that only needs a single-value dialog can leave the
        // type out.
        long type = 3;
        long scaleReference = 0;
        double value1 = None, value2 = None;
        double min1 = None, max1 = None, min2 = None, max2 = None;
        QString label1{}, label2{};
        long symbolIndex = 0;
        QString caption = QStringLiteral(" Custom Size");
    };
    static void Setup(frmCustomSymbolSize &dlg, const Args &a)
    {
        // The three 1s and the 0 in these positions are the same for every test; only the fields
        // of Args vary.
        dlg.Setup(a.type, 1, 1, 1, a.scaleReference, a.value1, a.value2, 0, a.min1, a.max1, a.min2, a.max2, a.label1,
                  a.label2, a.symbolIndex, a.caption);
    }

    // Clicks OK and answers the message box it raises; the message, "" when none came.
    static QString ClickOk(frmCustomSymbolSize &dlg)
    {
        QString message;
        // The script is created before the click because the message box is modal and blocks
        // inside the click; the callback answers it and records its text.
        ModalScript script{[&](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                message = box->text();
                box->buttons().first()->click();
            }
        }};
        dlg.Command1(0)->click();
        return message;
    }

    // Types a value and accepts; the dialog must close.
    static void Accept(frmCustomSymbolSize &dlg, const QString &text1, const QString &text2 = QString())
    {
        // The dialog is shown first so that isVisible can prove OK closed it. A null text2 leaves
        // box 2 untouched, while an empty string would clear it.
        dlg.show();
        dlg.Text1(0)->setText(text1);
        if (!text2.isNull())
            dlg.Text1(1)->setText(text2);
        EXPECT_EQ(ClickOk(dlg), QString());
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_FALSE(dlg.PRV_Canceled);
    }

    static void LeaveBox(QLineEdit *box)
    {
        // Sending the focus-out event straight to the box runs its leave handling without moving
        // focus anywhere.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    }
};

TEST_F(CustomSizeTest, EachSetupTypeHasItsCaptionLabelButtonsLimitsAndWidth)
{
    struct Row
    {
        long type;
        const char *caption;
        const char *label;
        const char *ok;
        // Only the types marked limited keep min1 2 and max1 50. The others report None whatever
        // is passed.
        bool limited; // minimum 1 and maximum 1 apply
        long widthTwips;
        const char *instructionsStart;
        const char *instructionsEnd;
    };
    const char *sizeEnd = "Examples: 3 Inches,  3\", 3.25 Inches, 150 mm, 150 millimeters, etc..";
    const char *aspectEnd = "Examples: 3 Inches,  3\", 3.25 Inches, 150 mm, 150 millimeters, etc.";
    const Row rows[] = {
        {2, "Wall Size", "Wall Size:", "OK", true, 6750, "Enter the dimensions for the new wall size.", sizeEnd},
        {3, "Wall Length", "Wall Length:", "OK", true, 6940, "Enter the dimensions for the new wall length.", sizeEnd},
        {5, "Rectangle Width", "Rectangle Width:", "OK", false, 7120, "Enter the dimensions for the new rectangle width.", sizeEnd},
        {6, "Rectangle Height", "Rectangle Height:", "OK", false, 7120, "Enter the dimensions for the new rectangle height.", sizeEnd},
        {7, "Box Size", "Box Size:", "OK", false, 6600, "Enter the dimensions for the new box size.", sizeEnd},
        {8, "Line Length", "Line Length:", "OK", false, 6690, "Enter the dimensions for the new line length.", sizeEnd},
        {9, "Circle Diameter", "Circle Diameter:", "OK", false, 7120, "Enter the dimensions for the new circle diameter.", sizeEnd},
        {12, "Dimension Length", "Dimension Length:", "OK", false, 7350, "Enter the new length of the dimension. The length", sizeEnd},
        {13, "Extension Line Lengths", "Line Length:", "OK", false, 6870, "Enter the new length of the extension lines.", sizeEnd},
        {14, "Extension Line #1 Length", "Line Length:", "OK", false, 6870, "Enter the new length of the extension lines.", sizeEnd},
        {15, "Extension Line #2 Length", "Line Length:", "OK", false, 6870, "Enter the new length of the extension lines.", sizeEnd},
        {16, "Graphic Object Width", "New Width:", "OK", true, 7120, "Enter the dimensions for the new graphic object width. The height will", aspectEnd},
        {17, "Graphic Object Height", "New Height:", "OK", false, 7120, "Enter the dimensions for the new graphic object height. The width will", aspectEnd},
        {18, "Ruler Width", "New Width:", "OK", false, 7120, "Enter the dimensions for the new ruler width.", aspectEnd},
        {19, "Ruler Height", "New Height:", "OK", false, 7120, "Enter the dimensions for the new ruler height.", aspectEnd},
        {20, "Scale Ratio Calculator - Reference Distance", "Distance:", "Start", true, 6940, "Enter the dimensions for the reference distance.", sizeEnd},
        {21, "Custom Distance", "Distance:", "OK", true, 6940, "Enter the dimensions for the custom distance. The distance", sizeEnd},
        {22, "Image Width", "New Width:", "OK", true, 7120, "Enter the dimensions for the new width. The height will", aspectEnd},
        {23, "Image Height", "New Height:", "OK", true, 7120, "Enter the dimensions for the new height. The width will", aspectEnd},
    };
    // For every type except the symbol one, the label and caption passed in are replaced by the
    // type's own, which is why "Ignored" is passed each time. A value of 27 is shown as 2 Feet 3
    // Inches.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.type);
        frmCustomSymbolSize dlg;
        Setup(dlg, {.type = r.type, .value1 = 27, .min1 = 2, .max1 = 50, .min2 = 3, .max2 = 40,
                    .label1 = "Ignored", .caption = "Ignored"});
        EXPECT_EQ(dlg.windowTitle(), r.caption);
        EXPECT_EQ(dlg.Label1(0)->text(), r.label);
        EXPECT_TRUE(dlg.lblInstructions()->text().startsWith(r.instructionsStart));
        EXPECT_TRUE(dlg.lblInstructions()->text().endsWith(r.instructionsEnd));
        EXPECT_EQ(dlg.Command1(0)->text(), r.ok);
        EXPECT_EQ(dlg.Command1(1)->text(), "Cancel");
        EXPECT_EQ(dlg.Minimum(0), r.limited ? 2 : None);
        EXPECT_EQ(dlg.Maximum(0), r.limited ? 50 : None);
        EXPECT_EQ(dlg.Minimum(1), None); // only symbols have a second value
        // The width is the type's twips width converted to pixels, less the frame width.
        EXPECT_EQ(dlg.width(), TwipsToPixels(r.widthTwips) - DialogFrameWidth);
        EXPECT_EQ(dlg.Text1(0)->text(), "2 Feet 3 Inches");
        EXPECT_TRUE(dlg.Text1(1)->isHidden());
        // The scale reference options are visible only for type 21.
        EXPECT_EQ(!dlg.ctoptScaleReference(0)->isHidden(), r.type == 21);
        EXPECT_EQ(dlg.PRV_ReturnValue0, 27);
        EXPECT_EQ(dlg.PRV_ReturnValue1, None);
        // The buttons sit under the panel, centred as a pair.
        const QRect ok = dlg.Command1(0)->geometry();
        const QRect cancel = dlg.Command1(1)->geometry();
        EXPECT_GT(ok.top(), dlg.Picture1()->geometry().bottom());
        // The buttons are 25 pixels apart, and the left and right margins differ by at most one
        // pixel.
        EXPECT_EQ(cancel.left() - ok.right() - 1, 25);
        EXPECT_LE(std::abs(ok.left() - (dlg.width() - cancel.right() - 1)), 1);
        EXPECT_LE(dlg.Text1(0)->geometry().right(), dlg.Picture1()->width());
    }
}

TEST_F(CustomSizeTest, SymbolTypeShowsBothValuesWithTheirLimitLines)
{
    frmCustomSymbolSize dlg;
    // Setup type 0 is a symbol's: it becomes 1.
    Setup(dlg, {.type = 0, .value1 = 30, .value2 = 80, .min1 = 12, .max1 = 48, .min2 = 0, .max2 = 96,
                .label1 = "Width", .label2 = "Height", .caption = "Custom Door Size"});
    // A setup type of 0 is stored as 1, and both value boxes, both labels and the four limit lines
    // are shown.
    EXPECT_EQ(dlg.SetupType(), 1);
    EXPECT_EQ(dlg.windowTitle(), "Custom Door Size");
    EXPECT_EQ(dlg.Label1(0)->text(), "Width:");
    EXPECT_EQ(dlg.Label1(1)->text(), "Height:");
    // The limits are given in inches and formatted as measurements: 12 becomes 1 Foot, 48 becomes
    // 4 Feet, 0 stays 0 and 96 becomes 8 Feet.
    EXPECT_EQ(dlg.Label1(3)->text(), "Minimum Width = 1 Foot");
    EXPECT_EQ(dlg.Label1(4)->text(), "Maximum Width = 4 Feet");
    EXPECT_EQ(dlg.Label1(5)->text(), "Minimum Height = 0");
    EXPECT_EQ(dlg.Label1(6)->text(), "Maximum Height = 8 Feet");
    // 30 inches shows as 2 Feet 6 Inches and 80 as 6 Feet 8 Inches, while the return values start
    // as the values given.
    EXPECT_EQ(dlg.Text1(0)->text(), "2 Feet 6 Inches");
    EXPECT_EQ(dlg.Text1(1)->text(), "6 Feet 8 Inches");
    EXPECT_EQ(dlg.PRV_ReturnValue0, 30);
    EXPECT_EQ(dlg.PRV_ReturnValue1, 80);
    EXPECT_TRUE(dlg.lblInstructions()->text().endsWith("2' 3\", 27.25 Inches, 450 mm, 450 millimeters, etc.."));
    EXPECT_EQ(dlg.Picture1()->height(), 206);
    EXPECT_TRUE(dlg.picSampleDiagram()->isHidden());
    // The two boxes line up, value 2 under value 1; the form ends 1290 twips after them.
    EXPECT_EQ(dlg.Text1(0)->x(), dlg.Text1(1)->x());
    EXPECT_GT(dlg.Text1(1)->y(), dlg.Text1(0)->y() + dlg.Text1(0)->height());
    EXPECT_EQ(dlg.Picture1()->x() + dlg.Text1(0)->geometry().right() + 1 + 86, dlg.width() + DialogFrameWidth);

    // Missing values leave their boxes empty; limits not given have no line.
    frmCustomSymbolSize empty;
    Setup(empty, {.type = 1, .label1 = "Width", .label2 = "Height"});
    EXPECT_EQ(empty.Text1(0)->text(), "");
    EXPECT_EQ(empty.Text1(1)->text(), "");
    EXPECT_TRUE(empty.Label1(3)->isHidden());
    EXPECT_TRUE(empty.Label1(6)->isHidden());
}

TEST_F(CustomSizeTest, LimitRulesOfTheImageAndGraphicObjectTypes)
{
    // A ratio of 1 : 48 means one drawing inch stands for 48 real inches.
    ProjectMeasurement.ScaleRatio[0] = 1;
    ProjectMeasurement.ScaleRatio[1] = 48;
    struct Row
    {
        long type;
        long scaleReference;
        double min, max;
        double expectMin, expectMax;
    };
    // For types 16, 22 and 23 a limit of 0 or less becomes None. On a floor-plan reference, type
    // 16 multiplies its limits by 48 (0.5 becomes 24, 2 becomes 96), while 22 leaves them as
    // given. Type 3 keeps even 0 limits.
    const Row rows[] = {
        {16, 0, 0, 0, None, None},   // 0 or below: no limit
        {16, 0, -1, 2, None, 2},
        {16, 1, 0.5, 2, 24, 96},     // floor-plan limits become real inches
        {22, 1, 1, 99, 1, 99},       // image limits are never scaled
        {22, 0, 0, 99, None, 99},
        {23, 0, 1, -5, 1, None},
        {3, 0, 0, 0, 0, 0},          // other types take the limits as given
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.type << " " << r.scaleReference << " " << r.min << " " << r.max);
        frmCustomSymbolSize dlg;
        Setup(dlg, {.type = r.type, .scaleReference = r.scaleReference, .min1 = r.min, .max1 = r.max});
        EXPECT_DOUBLE_EQ(dlg.Minimum(0), r.expectMin);
        EXPECT_DOUBLE_EQ(dlg.Maximum(0), r.expectMax);
    }
}

TEST_F(CustomSizeTest, TypedMeasurementsAndTheScaleFactorBothWays)
{
    ProjectMeasurement.ScaleRatio[0] = 1;
    ProjectMeasurement.ScaleRatio[1] = 48;
    struct Row
    {
        long type;
        long scaleReference;
        double initial;     // drawing inches as the caller passes them
        const char *shown;  // text of the box after Setup
        const char *typed;
        double expected;
    };
    // Floor-plan reference shows value * 48 and returns typed / 48. For example, 0.5 shows as 24
    // inches, "2 Feet", and a typed 2' 3" returns 27 / 48.
    const Row rows[] = {
        {5, 0, 27, "2 Feet 3 Inches", "2 Feet 3 Inches", 27},
        {5, 1, 27.0 / 48, "2 Feet 3 Inches", "2 Feet 3 Inches", 27.0 / 48},
        {8, 1, 0.5, "2 Feet", "2' 3\"", 27.0 / 48},
        // Types that do not show scaled values still return them scaled.
        {7, 1, 27, "2 Feet 3 Inches", "27", 27.0 / 48},
        {3, 0, 120, "10 Feet", "450 mm", double(float(450 / 25.4))},
        {12, 0, None, "", "1 m, 500 mm", double(float(1500 / 25.4))},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.type << " " << r.typed);
        frmCustomSymbolSize dlg;
        Setup(dlg, {.type = r.type, .scaleReference = r.scaleReference, .value1 = r.initial});
        EXPECT_EQ(dlg.Text1(0)->text(), r.shown);
        Accept(dlg, r.typed);
        EXPECT_DOUBLE_EQ(dlg.PRV_ReturnValue0, r.expected);
        EXPECT_EQ(dlg.PRV_ReturnValue1, 0); // single-value types
    }

    // A symbol: value 1 is shown scaled, value 2 as given; both come back scaled.
    frmCustomSymbolSize symbol;
    // Only value 1 is multiplied by 48 on show (0.5 becomes 24); value 2's 24 is shown as is. On
    // OK both are divided by 48: 48 gives 1 and 96 gives 2.
    Setup(symbol, {.type = 1, .scaleReference = 1, .value1 = 0.5, .value2 = 24, .label1 = "Width", .label2 = "Depth"});
    EXPECT_EQ(symbol.Text1(0)->text(), "2 Feet");
    EXPECT_EQ(symbol.Text1(1)->text(), "2 Feet");
    Accept(symbol, "48", "96");
    EXPECT_DOUBLE_EQ(symbol.PRV_ReturnValue0, 1);
    EXPECT_DOUBLE_EQ(symbol.PRV_ReturnValue1, 2);
}

TEST_F(CustomSizeTest, ProjectWithoutScaleRatioCountsAsFullSize)
{
    // With the ratio's second term at 0, no scaling is applied either way: 27 shows as 27 inches
    // and 3' returns 36.
    ProjectMeasurement.ScaleRatio[1] = 0;
    frmCustomSymbolSize dlg;
    Setup(dlg, {.type = 5, .scaleReference = 1, .value1 = 27});
    EXPECT_EQ(dlg.Text1(0)->text(), "2 Feet 3 Inches");
    Accept(dlg, "3'");
    EXPECT_EQ(dlg.PRV_ReturnValue0, 36);
}

TEST_F(CustomSizeTest, ValuesOutsideTheLimitsOrNoMeasurementAreRefused)
{
    frmCustomSymbolSize dlg;
    Setup(dlg, {.type = 3, .value1 = 120, .min1 = 6, .max1 = 1200});
    dlg.show();
    struct Step
    {
        const char *typed;
        const char *message;
    };
    // The limits are 6 and 1200 inches. "5" is read as 5 inches, below 6. "101'" is 1212, above
    // 1200. The messages give the limits as measurements, 1200 showing as 100 Feet.
    const Step steps[] = {
        {"5", "The minimum value allowed is 6 Inches."},
        {"101'", "The maximum value allowed is 100 Feet."},
        {"five feet", "\"five feet\" is not a measurement.\n\nType a length such as 2' 3\", 27.25 Inches or 450 mm."},
        {"", "The minimum value allowed is 6 Inches."}, // an empty box reads as 0
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.typed);
        dlg.Text1(0)->setText(s.typed);
        EXPECT_EQ(ClickOk(dlg), s.message);
        EXPECT_TRUE(dlg.isVisible());
        // After each refusal the dialog stays open and focus goes back to the box in error.
        EXPECT_EQ(dlg.focusWidget(), dlg.Text1(0));
    }
    // 100' is exactly the maximum of 1200 and is accepted.
    dlg.Text1(0)->setText("100'");
    EXPECT_EQ(ClickOk(dlg), "");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.PRV_Canceled);
    EXPECT_EQ(dlg.PRV_ReturnValue0, 1200);
}

TEST_F(CustomSizeTest, SymbolLimitsApplyToBothValues)
{
    frmCustomSymbolSize dlg;
    // A maximum of 0 accepts no positive value.
    Setup(dlg, {.type = 1, .value1 = 30, .value2 = 0, .min1 = 12, .max1 = 48, .min2 = 0, .max2 = 0,
                .label1 = "Width", .label2 = "Height"});
    dlg.show();
    // Value 2 is checked against min2 and max2, and a refusal puts focus on box 2.
    dlg.Text1(1)->setText("1");
    EXPECT_EQ(ClickOk(dlg), "The maximum value allowed is 0.");
    EXPECT_EQ(dlg.focusWidget(), dlg.Text1(1));
    // 0 equals the maximum of 0 and is accepted, and value 1 comes back unchanged as 30.
    dlg.Text1(1)->setText("0");
    EXPECT_EQ(ClickOk(dlg), "");
    EXPECT_EQ(dlg.PRV_ReturnValue0, 30);
    EXPECT_EQ(dlg.PRV_ReturnValue1, 0);
}

TEST_F(CustomSizeTest, CancelEscAndCloseBoxCancel)
{
    {
        frmCustomSymbolSize dlg;
        Setup(dlg, {.type = 3, .value1 = 120});
        dlg.show();
        // Cancel leaves the return value at its initial 120, because only OK stores a typed value.
        dlg.Command1(1)->click();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_TRUE(dlg.PRV_Canceled);
        EXPECT_EQ(dlg.PRV_ReturnValue0, 120); // the initial value until OK
    }
    {
        frmCustomSymbolSize dlg;
        Setup(dlg, {.type = 3, .value1 = 120});
        dlg.show();
        SendKey(dlg.Text1(0), Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_TRUE(dlg.PRV_Canceled);
    }
    {
        frmCustomSymbolSize dlg;
        Setup(dlg, {.type = 3, .value1 = 120});
        dlg.show();
        // Closing from the window frame counts as cancel and sets the rejected result.
        dlg.close();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_TRUE(dlg.PRV_Canceled);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
}

TEST_F(CustomSizeTest, EnterMovesToValueTwoThenPressesOk)
{
    frmCustomSymbolSize dlg;
    Setup(dlg, {.type = 1, .value1 = 30, .value2 = 80, .label1 = "Width", .label2 = "Height"});
    dlg.show();
    dlg.Text1(0)->setText("3'");
    // In a two-value dialog, Return in box 1 only moves focus to box 2. Enter in box 2 presses OK
    // and returns 3' as 36, with box 2's value kept at 80.
    SendKey(dlg.Text1(0), Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.focusWidget(), dlg.Text1(1));
    SendKey(dlg.Text1(1), Qt::Key_Enter);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.PRV_Canceled);
    EXPECT_EQ(dlg.PRV_ReturnValue0, 36);
    EXPECT_EQ(dlg.PRV_ReturnValue1, 80);

    frmCustomSymbolSize single;
    Setup(single, {.type = 9, .value1 = 6});
    single.show();
    // With one box, Return presses OK at once, and the unchanged value 6 is returned.
    SendKey(single.Text1(0), Qt::Key_Return);
    EXPECT_FALSE(single.isVisible());
    EXPECT_EQ(single.PRV_ReturnValue0, 6);
}

// A length typed into a box shows as a measurement once the box is left; what is no
// measurement is refused with the box's message and the value in force comes back.
TEST_F(CustomSizeTest, LeavingABoxShowsItsValueAsAMeasurementOrRefusesIt)
{
    // One dialog serves every row, so a row's box starts with whatever the row before left in it.
    frmCustomSymbolSize dlg;
    Setup(dlg, {.type = 1, .scaleReference = 1, .label1 = "Width", .label2 = "Height"});
    ProjectMeasurement.ScaleRatio[1] = 48; // leaving a box never applies the scale
    struct Row
    {
        int box;
        const char *typed;
        const char *shown;
        const char *message; // "" when taken
    };
    const Row rows[] = {
        {0, "3'", "3 Feet", ""},
        {1, "27in", "2 Feet 3 Inches", ""},
        {0, "-5", "-5 Inches", ""},
        {0, "0", "0", ""},
        {1, "not a size", "2 Feet 3 Inches",
         "\"not a size\" is not a measurement.\r\n\r\nType a length such as 2' 3\", 27.25 Inches or 450 mm."},
        {1, "", "", ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.typed);
        QLineEdit *box = dlg.Text1(r.box);
        // The focus-in is sent first so the box's own entering handling runs before the text is
        // replaced.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(box, &in);
        box->selectAll();
        // For the empty row, Delete clears the selected text, since no characters follow.
        if (!*r.typed)
            SendKey(box, Qt::Key_Delete);
        for (const QChar ch : QString::fromLatin1(r.typed)) {
            // Each character is sent as a key press so that it replaces the selected text as
            // typing would.
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &key);
        }
        QString message;
        ModalScript script{[&](QWidget *modal) {
            if (auto *m = qobject_cast<QMessageBox *>(modal)) {
                message = m->text();
                m->buttons().first()->click();
            }
        }};
        LeaveBox(box);
        if (*r.message) {
            // The wait is needed because the test lets the message box appear after LeaveBox
            // returns.
            EXPECT_TRUE(ProcessUntil([&script] { return script.Done(); }));
        }
        EXPECT_EQ(ToDisplayText(message), ToDisplayText(QString::fromLatin1(r.message)));
        // The refused row leaves box 1 showing 2 Feet 3 Inches, the value that "27in" set two rows
        // before.
        EXPECT_EQ(box->text(), r.shown);
    }
}

TEST_F(CustomSizeTest, CustomDistanceReturnsTheChosenScaleReference)
{
    frmCustomSymbolSize dlg;
    // Value 2 = 1 selects the Floor Plan Scale option, and PRV_ReturnValue1 returns the index of
    // whichever option is checked.
    Setup(dlg, {.type = 21, .value1 = 1, .value2 = 1, .min1 = 0.125, .max1 = 1200});
    EXPECT_FALSE(dlg.ctoptScaleReference(0)->isChecked());
    EXPECT_TRUE(dlg.ctoptScaleReference(1)->isChecked());
    EXPECT_EQ(dlg.ctoptScaleReference(0)->text(), "Page Scale");
    EXPECT_EQ(dlg.ctoptScaleReference(1)->text(), "Floor Plan Scale");
    EXPECT_EQ(dlg.Picture1()->height(), 90);
    // The options sit beside the box, inside the panel.
    EXPECT_GE(dlg.ctoptScaleReference(0)->x(), dlg.Text1(0)->geometry().right() + 20);
    EXPECT_LE(dlg.ctoptScaleReference(1)->geometry().right(), dlg.Picture1()->width());
    // 2 1/2" is read as 2.5 inches. The return is not scaled, because ProjectMeasurement holds its
    // defaults here.
    Accept(dlg, "2 1/2\"");
    EXPECT_EQ(dlg.PRV_ReturnValue0, 2.5);
    EXPECT_EQ(dlg.PRV_ReturnValue1, 1);

    frmCustomSymbolSize page;
    Setup(page, {.type = 21, .value1 = 1, .value2 = 1, .min1 = 0.125, .max1 = 1200});
    page.show();
    // Clicking an option updates the chosen index at once, before OK is pressed.
    page.ctoptScaleReference(0)->click();
    EXPECT_EQ(page.PRV_ReturnOptionBoxIndex, 0);
    Accept(page, "6");
    EXPECT_EQ(page.PRV_ReturnValue1, 0);
}

TEST_F(CustomSizeTest, RulerTypesReturnTheTypedText)
{
    frmCustomSymbolSize dlg;
    Setup(dlg, {.type = 18, .value1 = 24});
    // Type 18 returns the typed text with the blanks around it trimmed, next to its value: 3' 6" =
    // 36 + 6 = 42.
    Accept(dlg, "  3' 6\"  ");
    EXPECT_EQ(dlg.PRV_ReturnText, "3' 6\"");
    EXPECT_EQ(dlg.PRV_ReturnValue0, 42);

    frmCustomSymbolSize other;
    Setup(other, {.type = 17, .value1 = 24});
    // Other types leave the return text empty.
    Accept(other, "3'");
    EXPECT_EQ(other.PRV_ReturnText, "");
}

TEST_F(CustomSizeTest, TypeWithoutARowShowsOnlyTheButtons)
{
    frmCustomSymbolSize dlg;
    // Type 4 has no row of its own: the panel and the instructions are hidden and only the two
    // buttons show.
    Setup(dlg, {.type = 4, .value1 = 12});
    EXPECT_TRUE(dlg.Picture1()->isHidden());
    EXPECT_TRUE(dlg.lblInstructions()->isHidden());
    EXPECT_FALSE(dlg.Command1(0)->isHidden());
    EXPECT_FALSE(dlg.Command1(1)->isHidden());
}

TEST_F(CustomSizeTest, RemoveItemsInBlockByLayerKeepsTheListedLayers)
{
    vd::Document doc;
    vd::Block *block = doc.blocks().add("ICON");
    for (const char *layer : {"1", "0", "text", "TEXT", "Other"}) {
        auto line = vd::createEntity(vd::EntityKind::Line, &doc);
        line->setLayerName(layer);
        block->add(line);
    }
    // An empty list removes nothing.
    RemoveItemsInBlockByLayer(*block, "");
    EXPECT_EQ(block->count(), 5);
    // The list entries are trimmed and matched regardless of case, so "Text" keeps both "text" and
    // "TEXT". Entities on layers not listed are removed, and the order of those kept is preserved.
    RemoveItemsInBlockByLayer(*block, " 1 , Text");
    ASSERT_EQ(block->count(), 3);
    EXPECT_EQ(block->at(0)->layerName(), "1");
    EXPECT_EQ(block->at(1)->layerName(), "text");
    EXPECT_EQ(block->at(2)->layerName(), "TEXT");
}

// The sub-library pop-up's icon drawing: after the two built-in blocks, one icon per symbol.
std::unique_ptr<vd::Document> MakeIconDrawing()
{
    auto doc = std::make_unique<vd::Document>();
    auto addIcon = [&](const char *name, std::initializer_list<const char *> layers) {
        vd::Block *b = doc->blocks().add(name);
        double y = 0;
        for (const char *layer : layers) {
            auto line = std::static_pointer_cast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, doc.get()));
            line->setStartPoint({0, y});
            line->setEndPoint({10, y + 5});
            line->setLayerName(layer);
            b->add(line);
            y += 2;
        }
    };
    addIcon("OUTLET", {"1", "0", "1"});
    addIcon("SWITCH", {"0", "TEXT"});
    return doc;
}

TEST_F(CustomSizeTest, SampleShowsTheSymbolsLayerOnePartsBesideTheBoxes)
{
    const std::unique_ptr<vd::Document> icons = MakeIconDrawing();
    // The dialog takes the icon drawing through this hook; the lambda returns the drawing owned by
    // this test.
    SubLibraryIconDrawing = [&] { return icons.get(); };
    const Args symbol{.type = 1, .value1 = 30, .value2 = 80, .label1 = "Width", .label2 = "Height"};

    frmCustomSymbolSize withSample;
    Args a = symbol;
    a.symbolIndex = 1;
    Setup(withSample, a);
    ASSERT_FALSE(withSample.picSampleDiagram()->isHidden());
    EXPECT_EQ(withSample.lblSample()->text(), "------ Sample ------");
    ASSERT_NE(withSample.VDPro1(), nullptr);
    vd::Document &sample = withSample.VDPro1()->doc();
    // The sample copies the icon block and drops the lines not on layer "1", so the copy holds 2
    // of OUTLET's 3 lines.
    ASSERT_EQ(sample.count(), 1);
    const vd::Block *copy = sample.blocks().find("OUTLET");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->count(), 2);
    EXPECT_EQ(icons->blocks().find("OUTLET")->count(), 3); // the pop-up's icon is untouched
    // The sample sits 10 pixels right of box 2 at y 40, and the form ends 80 pixels after it.
    EXPECT_EQ(withSample.picSampleDiagram()->x(), withSample.Text1(1)->geometry().right() + 1 + 10);
    EXPECT_EQ(withSample.picSampleDiagram()->y(), 40);
    EXPECT_EQ(withSample.Picture1()->x() + withSample.picSampleDiagram()->geometry().right() + 1 + 80,
              withSample.width() + DialogFrameWidth);

    struct NoSample
    {
        long index;
        bool hasDrawing;
    };
    // Index 2: nothing on layer "1"; 3: no such icon; 0: no symbol; or no icon drawing at all.
    for (NoSample n : {NoSample{2, true}, NoSample{3, true}, NoSample{0, true}, NoSample{1, false}}) {
        SCOPED_TRACE(n.index);
        // The last case replaces the hook with one that returns no drawing. The cases share `a`,
        // so only the symbol index changes between them.
        if (!n.hasDrawing)
            SubLibraryIconDrawing = [] { return nullptr; };
        frmCustomSymbolSize dlg;
        a.symbolIndex = n.index;
        Setup(dlg, a);
        EXPECT_TRUE(dlg.picSampleDiagram()->isHidden());
        // Each case without a sample must give a form narrower than the one with the sample.
        EXPECT_LT(dlg.width(), withSample.width());
    }
}

TEST_F(CustomSizeTest, InstallCustomSizeDialogAnswersTheDrawingTools)
{
    // After installation, AskCustomSize opens this dialog modally and copies its results into a
    // CustomSizeResult.
    InstallCustomSizeDialog();
    CustomSizeRequest request;
    request.SetupType = 18;
    request.ScaleReference = 0;
    request.Value1 = 24;
    request.Minimum1 = 2;
    request.Maximum1 = 99;
    request.Caption = " Custom Size";
    {
        ModalScript script{[](QWidget *modal) {
            auto *dlg = qobject_cast<frmCustomSymbolSize *>(modal);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->windowTitle(), "Ruler Width");
            EXPECT_EQ(dlg->Text1(0)->text(), "2 Feet");
            dlg->Text1(0)->setText("4'");
            dlg->Command1(0)->click();
        }};
        // The script sets 4', which comes back as 48 inches, with the typed text as the return
        // text because type 18 returns it.
        const CustomSizeResult result = ToolServices.AskCustomSize(request);
        EXPECT_TRUE(script.Done());
        EXPECT_FALSE(result.Canceled);
        EXPECT_EQ(result.ReturnValue0, 48);
        EXPECT_EQ(result.ReturnValue1, 0);
        EXPECT_EQ(result.ReturnText, "4'");
    }
    {
        request.SetupType = 21;
        request.Value2 = 1;
        // Esc cancels, so value 0 keeps the requested 24.
        ModalScript script{[](QWidget *modal) { SendKey(modal, Qt::Key_Escape); }};
        const CustomSizeResult result = ToolServices.AskCustomSize(request);
        EXPECT_TRUE(result.Canceled);
        EXPECT_EQ(result.ReturnValue0, 24);
    }
    {
        // Pressing OK without typing returns the request's values unchanged, including Value2 as
        // value 1.
        ModalScript script{[](QWidget *modal) { static_cast<frmCustomSymbolSize *>(modal)->Command1(0)->click(); }};
        const CustomSizeResult result = ToolServices.AskCustomSize(request);
        EXPECT_FALSE(result.Canceled);
        EXPECT_EQ(result.ReturnValue0, 24);
        EXPECT_EQ(result.ReturnValue1, 1);
    }
}

// Pictures of the dialog for looking at: only when QUORVEL_SCREENSHOT_DIR names a folder.
TEST_F(CustomSizeTest, DISABLED_Screenshots)
{
    // The DISABLED_ prefix keeps the test out of normal runs, and it is skipped unless the
    // variable names a folder.
    const QString out = qEnvironmentVariable("QUORVEL_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << kNoScreenshotFolder;
    QDir().mkpath(out);
    LoadColors(); // the panel colour, as at start-up
    UseOwnMessageBox = false;
    const std::unique_ptr<vd::Document> icons = MakeIconDrawing();
    SubLibraryIconDrawing = [&] { return icons.get(); };
    auto shoot = [&](frmCustomSymbolSize &dlg, const QString &file) {
        dlg.show();
        // The predicate is never true, so this only lets events run until the limit passes and the
        // dialog is painted before the grab.
        ProcessUntil([] { return false; }, 200);
        EXPECT_TRUE(dlg.grab().save(out + QLatin1Char('/') + file));
        dlg.hide();
    };
    {
        frmCustomSymbolSize dlg;
        Setup(dlg, {.type = 1, .value1 = 30, .value2 = 80, .min1 = 12, .max1 = 48, .min2 = 60, .max2 = 96,
                    .label1 = "Width", .label2 = "Height", .caption = "Custom Door Size"});
        shoot(dlg, "customsize-1.png");
    }
    {
        frmCustomSymbolSize dlg;
        Setup(dlg, {.type = 1, .value1 = 30, .value2 = 80, .min1 = 12, .max1 = 48, .min2 = 60, .max2 = 96,
                    .label1 = "Width", .label2 = "Height", .symbolIndex = 1, .caption = "Custom Outlet Size"});
        shoot(dlg, "customsize-1-sample.png");
    }
    for (long type : {3L, 20L, 21L}) {
        frmCustomSymbolSize dlg;
        Setup(dlg, {.type = type, .value1 = 150, .value2 = 1, .min1 = 6, .max1 = 1200});
        shoot(dlg, QStringLiteral("customsize-%1.png").arg(type));
    }
}

} // namespace
