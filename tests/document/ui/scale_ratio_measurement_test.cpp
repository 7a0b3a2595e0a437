/*
 * Checks the scale ratio dialog and the measurement menu commands against the shared project
 * record. Each dialog is built after ProjectInfo.MeasurementScale and ProjectInfo.ScaleRatio[1]
 * are set, so it reads the ratio on construction and picks its option from them. PRV_RetScaleRatio
 * holds the dialog's answer and stays 0 unless OK accepts a value. The menu commands are run
 * through MainForm->MainMenuExecute. The hooks they call are replaced with recorders, so each test
 * checks both the order of the calls and the fields each command stores.
 */
#include "document/ui/frm_scale_ratio_selection.h"

#include "project_ui_test_util.h"
#include "shell/core/numbers.h"
#include "shell/dialogs/numeric_edit.h"

#include <QPushButton>
#include <QRadioButton>

namespace {
// Needs nothing beyond ProjectUiTest, which opens the default new project and records messages.
class ScaleRatioTest : public ProjectUiTest
{
};
} // namespace

TEST_F(ScaleRatioTest, OpensOnTheProjectsRatio)
{
    struct Case
    {
        long scale, ratio;
        int option;
        const char *caption; // of the option selected
        const char *number;  // "" = the number field is not used
    };
    // A ratio that has a preset in the scale's list selects that option; any other ratio selects
    // option 12 ("Custom") and fills the number field. For example, 48 is option 4 under scale 0
    // but goes to Custom under scale 1. Scale 2 with ratio 1 lands on a caption with an
    // inch-to-foot equivalent, as scale 0's captions have.
    for (const Case &c : {Case{1, 250, 9, "1:250", ""}, Case{0, 30, 12, "Custom  1:", "30"},
                          Case{0, 48, 4, "1:48  (1/4'' = 1')", ""}, Case{1, 48, 12, "Custom  1:", "48"},
                          Case{2, 1, 0, "1:1   (12'' = 1')", ""}}) {
        ProjectInfo.MeasurementScale = c.scale;
        ProjectInfo.ScaleRatio[1] = c.ratio;
        frmScaleRatioSelection d;
        EXPECT_EQ(d.windowTitle(), "Scale Ratio");
        EXPECT_TRUE(d.ctOptionBox(c.option)->isChecked()) << c.ratio;
        EXPECT_EQ(d.ctOptionBox(c.option)->text(), c.caption);
        EXPECT_EQ(d.ctNEdit1()->isEnabled(), c.option == 12);
        if (*c.number) {
            EXPECT_EQ(d.ctNEdit1()->text(), c.number);
        }
    }
    // The same option index gives a different ratio depending on the flag.
    EXPECT_EQ(frmScaleRatioSelection::OptionRatio(false, 11), 768);
    EXPECT_EQ(frmScaleRatioSelection::OptionRatio(true, 11), 1000);
}

TEST_F(ScaleRatioTest, OkCancelAndTheTypedRange)
{
    ProjectInfo.MeasurementScale = 0;
    // Ratio 30 has no preset under scale 0, so the second dialog below opens on Custom with its
    // number field enabled and ready for typing.
    ProjectInfo.ScaleRatio[1] = 30;
    {
        frmScaleRatioSelection d;
        d.ctOptionBox(4)->click();
        EXPECT_FALSE(d.ctNEdit1()->isEnabled());
        // OK takes the ratio of the chosen preset, 48 here, and accepts the dialog.
        d.Command1(0)->click();
        EXPECT_EQ(d.PRV_RetScaleRatio, 48);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    {
        frmScaleRatioSelection d;
        d.show();
        // Every key goes in, so OK takes the ratio typed or refuses it: 123456 is not 1234.
        const QString range = QStringLiteral("Please enter a value between 1 and 9999.");
        // Each refused entry keeps the dialog open, leaves the answer at 0 and shows exactly one
        // "Invalid Value" message.
        const struct
        {
            const char *typed;
            QString message;
        } refused[] = {
            {"", QStringLiteral("No scale ratio is typed. ") + range},
            {"0", range},
            {"123456", range},
            {"12.5", QStringLiteral("\"12.5\" is not a whole number. ") + range},
            {"1e3", QStringLiteral("\"1e3\" is not a number. ") + range},
        };
        for (const auto &r : refused) {
            SCOPED_TRACE(r.typed);
            messages.clear();
            d.ctNEdit1()->clear();
            TypeText(d.ctNEdit1(), r.typed);
            EXPECT_EQ(d.ctNEdit1()->text(), QString::fromLatin1(r.typed));
            d.Command1(0)->click();
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.PRV_RetScaleRatio, 0);
            EXPECT_EQ(messages, QStringList{QStringLiteral("Invalid Value: ") + r.message});
        }
        // 9999 is the top of the range, so it is accepted and the dialog closes.
        d.ctNEdit1()->setText("9999");
        d.Command1(0)->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.PRV_RetScaleRatio, 9999);
    }
    {
        frmScaleRatioSelection d;
        d.ctOptionBox(4)->click();
        // Cancel and closing the window both leave the answer at 0, even after a preset was
        // clicked.
        d.Command1(1)->click();
        EXPECT_EQ(d.PRV_RetScaleRatio, 0);
        frmScaleRatioSelection closed;
        closed.show();
        closed.close();
        EXPECT_EQ(closed.PRV_RetScaleRatio, 0);
    }
}

TEST_F(ScaleRatioTest, MeasurementCommandsChangeTheProjectAndRefresh)
{
    QStringList steps;
    // Each lambda appends to steps, so a case's list shows which hooks ran and in what order.
    // These lambdas capture locals, and the fixture's TearDown resets them.
    ProjectServices.SetupPropertiesWindow = [&](long type, long c, long s) { steps << QString("setup %1 %2 %3").arg(type).arg(c).arg(s); };
    CommandServices.ResetSelectionStamp = [&] { steps << "stamp"; };
    CommandServices.RebuildRulers = [&] { steps << "rulers"; };
    CommandServices.RefreshDrawingToolProperties = [&] { steps << "tool"; };
    long ruler = -1;
    CommandServices.SelectedRulerIndex = [&] { return ruler; };
    MainServices.SelectedTreeCategory = [] { return std::make_pair(1L, 4L); };

    struct Case
    {
        long id;
        long ruler;
        QStringList steps;
        std::function<bool()> stored;
    };
    // The cases run in order and build on each other's state. Each case resets modified first, so
    // the check that follows proves the command itself marked the drawing changed. Only 193 and
    // 192 rebuild the rulers.
    const std::vector<Case> cases = {
        {193, -1, {"stamp", "setup -1 0 0", "setup 0 1 4", "rulers"}, [] { return ProjectInfo.MeasurementScale == 1 && ProjectMeasurement.MeasurementScale == 1; }},
        {192, 0, {"stamp", "setup -1 0 0", "setup 0 0 0", "rulers"}, [] { return ProjectInfo.MeasurementScale == 0; }},
        {210, 1, {"stamp", "setup -1 0 0", "setup 0 1 4"}, [] { return ProjectInfo.DisplayFormatFraction == 1; }},
        {199, 1, {"stamp", "setup -1 0 0", "setup 0 0 4"}, [] { return ProjectInfo.DisplayFormat[0] == 3 && ProjectMeasurement.DisplayFormat[0] == 3; }},
        {214, -1, {"stamp", "setup -1 0 0", "setup 0 1 4"}, [] { return ProjectInfo.DisplayFormat[1] == 2; }},
    };
    for (const Case &c : cases) {
        steps.clear();
        ruler = c.ruler;
        MainDrawing().setModified(false);
        MainForm->MainMenuExecute(c.id);
        EXPECT_EQ(steps, c.steps) << c.id;
        EXPECT_TRUE(c.stored()) << c.id;
        EXPECT_TRUE(MainDrawing().modified()) << c.id;
    }
    // The options menu follows at once: a decimal-feet format disables the partial-inch items.
    EXPECT_TRUE(Menu()->IsChecked(199));
    EXPECT_FALSE(Menu()->IsEnabled(209));
    EXPECT_TRUE(Menu()->IsChecked(210));
    EXPECT_TRUE(Menu()->IsChecked(214));

    // With a drawing tool in progress its own properties are shown.
    MainServices.DrawingToolActive = [] { return true; };
    steps.clear();
    MainForm->MainMenuExecute(205);
    EXPECT_EQ(steps, QStringList({"stamp", "setup -1 0 0", "tool"}));
}
