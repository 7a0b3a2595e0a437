// The circuit ID text options: set up from the style, changed, and given back unless
// cancelled.
#include "plan/ui/frm_circuit_id_properties.h"

#include "shell/core/options.h"
#include "shell/window/command_services.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <QTimer>

TEST(CircuitIdDialog, SetupShowsTheStyleAndChangesComeBack)
{
    frmCircuitIDProperties d;
    // Leading spaces around the face name are trimmed. Size 150 lies above 100, so no row of the
    // size list can match. 5 and 6 are the text and border colours, as the colour clicks below
    // show.
    d.Setup(" Arial ", 150, 1, 0, 1, 0, 5, 6, 7, 3);
    EXPECT_EQ(d.PRV_FontName, "Arial");
    EXPECT_EQ(d.ctcomboFontSizes()->currentIndex(), -1) << "a size outside 2 to 100 shows none";
    // Setup turns the given background type into 0 or 1, and here it gives 1. The flags in this
    // call check font options 0 and 2, and option 0 sets PRV_FontBold.
    EXPECT_TRUE(d.ctoptOpaque(1)->isChecked()) << "any type but 0 is transparent";
    EXPECT_EQ(d.PRV_BackgroundType, 1);
    EXPECT_TRUE(d.ctchkFontOptions(0)->isChecked());
    EXPECT_TRUE(d.ctchkFontOptions(2)->isChecked());
    EXPECT_EQ(d.PRV_FontBold, 1);

    d.Setup("Arial", 14, 0, 0, 0, 0, 5, 6, 7, 0);
    EXPECT_EQ(d.ctcomboFontSizes()->currentText(), "14");
    // A face the system lacks shows its name, as it is kept, once however often it is shown.
    for (int i = 0; i < 2; ++i)
        d.Setup("Quorvel Absent Face", 14, 0, 0, 0, 0, 5, 6, 7, 0);
    EXPECT_EQ(d.ctcomboFontNames()->currentText(), "Quorvel Absent Face");
    // Counts the rows that equal the missing face. Two Setups must add it only once, and must not
    // add it again on each showing.
    int rows = 0;
    for (int i = 0; i < d.ctcomboFontNames()->count(); ++i)
        rows += d.ctcomboFontNames()->itemText(i) == "Quorvel Absent Face";
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(d.ctoptOpaque(0)->isChecked());

    // PickColor is handed the current colour, so no real colour dialog opens. Button 1 is the
    // border colour: 6 + 10 = 16.
    d.PickColor = [](long current) { return current + 10; };
    d.ctcmdTextColor(1)->click();
    EXPECT_EQ(d.PRV_BorderColor, 16);
    // A result of -1 means nothing was picked, and the colour stays as it was.
    d.PickColor = [](long) { return -1L; };
    d.ctcmdTextColor(0)->click();
    EXPECT_EQ(d.PRV_TextColor, 5) << "no pick keeps the colour";
    // Check boxes and option buttons update the PRV_ fields at once, not only on OK.
    d.ctchkFontOptions(1)->setChecked(true);
    EXPECT_EQ(d.PRV_FontItalic, 1);
    d.ctoptOpaque(1)->setChecked(true);
    EXPECT_EQ(d.PRV_BackgroundType, 1);
}

TEST(CircuitIdDialog, CommandKeepsTheStyleWhenCancelled)
{
    // After this, CommandServices.EditCircuitIdTextStyle opens this dialog modally and blocks
    // until it closes.
    InstallCircuitIdTextDialog();
    CircuitIdTextStyleInfo style;
    style.FontSize = 10;
    // Cancel: Esc on the modal dialog.
    QTimer::singleShot(0, [] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->reject();
    });
    // A rejected dialog returns false and leaves the passed style untouched.
    EXPECT_FALSE(CommandServices.EditCircuitIdTextStyle(style));
    EXPECT_EQ(style.FontSize, 10);
    // OK after choosing 12 points.
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<frmCircuitIDProperties *>(QApplication::activeModalWidget());
        if (!d)
            return;
        // setCurrentIndex does not emit activated, because Qt emits that signal only for user
        // choices. So the test emits it by hand as a user pick would.
        const int row = d->ctcomboFontSizes()->findText("12");
        d->ctcomboFontSizes()->setCurrentIndex(row);
        Q_EMIT d->ctcomboFontSizes()->activated(row);
        // The button named Command1_0 is OK, so clicking it accepts the dialog.
        d->findChild<QPushButton *>("Command1_0")->click();
    });
    EXPECT_TRUE(CommandServices.EditCircuitIdTextStyle(style));
    EXPECT_EQ(style.FontSize, 12);
    // Puts back the default command services so later tests do not open this dialog.
    CommandServices = ShellCommandServices();
}
