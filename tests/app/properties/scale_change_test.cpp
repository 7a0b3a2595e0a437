// A new scale ratio or unit system in the running program leaves nothing behind at the old
// one: undo and redo across the change, a symbol's percentage taken against its size at the
// new ratio, the wall's read-outs in the properties window, and what the tools and the Scale
// box make opens with nothing to tell at any ratio.
#include "app/startup/startup.h"
#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_record.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/project_info.h"
#include "document/ui/frm_scale_ratio_selection.h"
#include "editing/model/undo_history.h"
#include "libraries/ui/symbol_placement_commands.h"
#include "plan/ui/project_tree.h"
#include "platform/vd/vd.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_page.h"
#include "properties/ui/section_position.h"
#include "properties/ui/section_sizes.h"
#include "shell/core/delimited.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/modal_handler.h"
#include "support/plan_drawing.h"
#include "support/process_until.h"
#include "support/started_program.h"
#include "support/user_input.h"
#include "support/view_mouse.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ScaleChangeTest : public DeskProgramTest
{
};

// Select all in the box and type the number, key by key.
void TypeInto(QLineEdit *box, const QString &number)
{
    ClickWidget(box);
    Key(box, Qt::Key_A, Qt::ControlModifier);
    Key(box, Qt::Key_Delete);
    for (const QChar ch : number)
        Key(box, Qt::Key_0 + ch.digitValue(), Qt::NoModifier, QString(ch));
}

// The object under the point picked with the mouse (a press and release there).
void Pick(vd::Pt at)
{
    DragOnView(at, {});
    ASSERT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 1);
}

vd::Pt Middle(const vd::EntityPtr &e)
{
    const vd::Box b = e->bbox();
    return {(b.xmin + b.xmax) / 2, (b.ymin + b.ymax) / 2};
}

// The longer side of a wall: its length in drawing units, whichever way it stands.
double WallLength(const vd::EntityPtr &wall)
{
    const auto pl = vd::entityCast<vd::PolylineEnt>(wall);
    double longest = 0;
    for (size_t i = 0; i + 1 < pl->vertices().size(); ++i)
        longest = std::max(longest, vd::distance(pl->vertices()[i].pt(), pl->vertices()[i + 1].pt()));
    return longest;
}

double WallDegrees(const vd::EntityPtr &wall)
{
    const auto pl = vd::entityCast<vd::PolylineEnt>(wall);
    const vd::Pt a = pl->vertices()[0].pt(), b = pl->vertices()[1].pt();
    return std::remainder(RadiansToDegrees(vd::direction(a, b)), 180.0);
}

// Floor Plans clicked in the project tree, Change The Ratio... of its properties, the ratio
// chosen among the dialog's options and OK.
void ChangeRatioTo(long n)
{
    QTreeWidget *tree = ProjectTree();
    ASSERT_TRUE(tree);
    QTreeWidgetItem *plans = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == QStringLiteral("Floor Plans"))
            plans = tree->topLevelItem(i);
    ASSERT_TRUE(plans);
    ClickWidget(tree->viewport(), tree->visualItemRect(plans).center());
    ScaleRatioControls *ratio = PropertiesScaleRatioSection();
    ASSERT_TRUE(ratio && ratio->Change->isVisible()) << "the floor plan's properties show the scale ratio";
    bool chosen = false;
    ModalHandler dialog([n, &chosen](QWidget *modal) {
        auto *d = qobject_cast<frmScaleRatioSelection *>(modal);
        if (!d)
            return CloseModal(modal);
        for (int i = 0; i < 12; ++i)
            if (frmScaleRatioSelection::OptionRatio(false, i) == n) {
                d->ctOptionBox(i)->click();
                chosen = true;
            }
        d->Command1(0)->click();
    });
    ClickWidget(ratio->Change);
    // The desktop gives the window back the keyboard when the dialog goes.
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    ASSERT_TRUE(chosen);
    ASSERT_EQ(dialog.Titles, QStringList{QStringLiteral("Scale Ratio")});
    ASSERT_EQ(ProjectInfo.ScaleRatio[1], n);
}

} // namespace

TEST_F(ScaleChangeTest, UndoAndRedoAcrossANewRatioGiveBackThePlanAtTheRatioShown)
{
    // Two level walls of 10 feet, one above the other; the lower one turned to 45 degrees.
    ASSERT_EQ(ProjectInfo.ScaleRatio[1], 48);
    const double f = GetScaleRatioValue();
    const vd::EntityPtr lower = DrawWallWithTool({3, 3}, {3 + 120 * f, 3}).at(0);
    const vd::EntityPtr upper = DrawWallWithTool({3, 3 + 60 * f}, {3 + 120 * f, 3 + 60 * f}).at(0);
    const double length = WallLength(upper);
    ASSERT_NEAR(WallLength(lower), length, 1e-9);
    Pick(Middle(lower));
    RotationControls *rotation = PropertiesRotationSection();
    ASSERT_TRUE(rotation && rotation->Edit->isVisible());
    TypeInto(rotation->Edit, QStringLiteral("45"));
    Key(rotation->Edit, Qt::Key_Return);
    ASSERT_NEAR(WallDegrees(lower), 45, 1e-6);

    ChangeRatioTo(96);
    EXPECT_NEAR(WallLength(upper), length / 2, 1e-9);
    EXPECT_NEAR(WallLength(lower), length / 2, 1e-9);
    EXPECT_TRUE(UndoCommandCaption().startsWith(QStringLiteral("Undo Change Scale Ratio"))) << UndoCommandCaption().toStdString();

    // Each undo gives back one step, and the walls always stand at the ratio shown: the
    // turned wall as long as the other one.
    const struct
    {
        const char *what;
        bool undo;
        long ratio;
        double degrees;
    } steps[] = {
        {"the new ratio undone", true, 48, 45},
        {"the turn undone", true, 48, 0},
        {"the turn redone", false, 48, 45},
        {"the new ratio redone", false, 96, 45},
        {"the new ratio undone again", true, 48, 45},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        if (s.undo)
            ASSERT_TRUE(KeyToFocus(Qt::Key_Z, Qt::ControlModifier));
        else
            MainForm->MainMenuExecute(MenuId::Redo);
        EXPECT_EQ(ProjectInfo.ScaleRatio[1], s.ratio);
        EXPECT_DOUBLE_EQ(GetScaleRatioValue(), 1.0 / double(s.ratio));
        EXPECT_NEAR(WallLength(upper), length * 48 / double(s.ratio), 1e-9);
        EXPECT_NEAR(WallLength(lower), length * 48 / double(s.ratio), 1e-9);
        EXPECT_NEAR(WallDegrees(lower), s.degrees, 1e-6);
    }
}

TEST_F(ScaleChangeTest, APercentageIsTakenAgainstTheSymbolsSizeAtTheNewRatio)
{
    // Three duplex outlets along a wall, at 100 % each.
    const double f = GetScaleRatioValue();
    DrawWallWithTool({3, 3}, {3 + 240 * f, 3});
    std::vector<vd::EntityPtr> outlets;
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(PickStarterSymbol(QStringLiteral("Duplex Outlet")));
        const long before = MainDrawing().count();
        ClickView({3 + 60 * i * f, 3 + 9 * f});
        ClearSymbolCursor();
        ASSERT_EQ(MainDrawing().count(), before + 1);
        outlets.push_back(MainDrawing().entityAt(before));
    }
    const auto size = [](const vd::EntityPtr &e) { return vd::entityCast<vd::InsertEnt>(e)->xScale(); };
    const double at48 = size(outlets[0]);

    ChangeRatioTo(96);
    ASSERT_NEAR(size(outlets[2]), at48 / 2, 1e-12);

    // The middle one set to a percentage: 100 % is the size of its neighbours, which read
    // 100 % too; 120 % a fifth larger than they are.
    Pick(Middle(outlets[1]));
    ScaleControls *scale = PropertiesScaleSection();
    ASSERT_TRUE(scale && scale->SetScale->isVisible());
    EXPECT_EQ(scale->Edit->text(), QStringLiteral("100"));
    for (const int percent : {100, 120, 100}) {
        SCOPED_TRACE(percent);
        ModalHandler none;
        TypeInto(scale->Edit, QString::number(percent));
        ClickWidget(scale->SetScale);
        EXPECT_EQ(none.Titles, QStringList());
        EXPECT_NEAR(size(outlets[1]), size(outlets[0]) * percent / 100, 1e-12);
    }
    Pick(Middle(outlets[2]));
    EXPECT_EQ(PropertiesScaleSection()->Edit->text(), QStringLiteral("100"));
}

TEST_F(ScaleChangeTest, TheWallsSizeAndLengthShowAfterATurnANewRatioAndUnitSwitches)
{
    const double f = GetScaleRatioValue();
    const vd::EntityPtr wall = DrawWallWithTool({3, 3}, {3 + 120 * f, 3}).at(0);
    const auto field = [&wall](int n) { return GetDelimitedField(wall->label(), n, QStringLiteral(",")).toDouble(); };
    ASSERT_NEAR(field(12), 120, 1e-9);
    const double thickness = field(11);
    ASSERT_GT(thickness, 0);
    const auto readouts = [&] {
        LabelRowControls *size = PropertiesLabelRow(0), *length = PropertiesLabelRow(1);
        ASSERT_TRUE(size && length);
        EXPECT_EQ(size->Caption->text(), QStringLiteral("Size:"));
        EXPECT_EQ(size->Value->text(), FormatInchesAsText(thickness, false));
        EXPECT_EQ(length->Caption->text(), QStringLiteral("Length:"));
        EXPECT_EQ(length->Value->text(), FormatInchesAsText(120, false));
        EXPECT_FALSE(length->Value->text().isEmpty());
    };
    Pick(Middle(wall));
    {
        SCOPED_TRACE("picked");
        readouts();
    }
    {
        SCOPED_TRACE("turned to 45 degrees");
        RotationControls *rotation = PropertiesRotationSection();
        TypeInto(rotation->Edit, QStringLiteral("45"));
        Key(rotation->Edit, Qt::Key_Return);
        readouts();
    }
    {
        SCOPED_TRACE("picked again at 1:96");
        ChangeRatioTo(96);
        Pick(Middle(wall));
        readouts();
    }
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(QStringLiteral("switch %1").arg(i).toStdString());
        const bool metric = i % 2 == 1;
        MainForm->MainMenuExecute(metric ? 193 : 192);
        ASSERT_EQ(ProjectInfo.MeasurementScale, metric ? 1 : 0);
        readouts();
    }
}

// What the tools and the Scale box make at their least and most comes back with nothing to
// tell at any ratio: the smallest wall the wall tool draws (its end just off its start's grip
// square, 4 pixels and a little long, as thin as its box takes), a wire of each wire tool, outlets at 1 % and at 1000 %, saved, opened and
// passed by `vdftool validate` at 1:48, and again after the ratio became 1:768 and then 1:1.
TEST_F(ScaleChangeTest, WhatTheToolsAndTheScaleBoxMakeOpensQuietlyAtAnyRatio)
{
    const double f = GetScaleRatioValue();
    WallToolSize = 0.125;
    const double pixel = MainToolCanvas().PixelSize();
    ASSERT_EQ(DrawWallWithTool({3, 3}, {3 + 4.01 * pixel, 3}).size(), 1u);
    QTreeWidgetItem *circuit = FindCircuitTreeNode(4, QStringLiteral("Circuit 1"));
    ASSERT_TRUE(circuit);
    ProjectTree()->setCurrentItem(circuit);
    for (const long tool : {ToolStraightWire, ToolCurvedWire, ToolSweepingWire}) {
        SCOPED_TRACE(tool);
        const double y = 4 + double(tool - ToolCurvedWire) * 24 * f;
        const long before = DrawRunWithTool(tool, 4, {3, y}, {3 + 60 * f, y + 12 * f});
        ASSERT_EQ(MainDrawing().count(), before + 1);
        ASSERT_EQ(MainDrawing().entityAt(before)->kind(), vd::EntityKind::Polyline);
    }
    std::vector<vd::EntityPtr> outlets;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(PickStarterSymbol(QStringLiteral("Duplex Outlet")));
        const long before = MainDrawing().count();
        ClickView({5 + 90 * i * f, 7});
        ClearSymbolCursor();
        ASSERT_EQ(MainDrawing().count(), before + 1);
        outlets.push_back(MainDrawing().entityAt(before));
    }
    const QString large = outlets[1]->handle();
    const auto scaleTo = [](const vd::EntityPtr &outlet, int percent) {
        Pick(Middle(outlet));
        ScaleControls *scale = PropertiesScaleSection();
        ASSERT_TRUE(scale && scale->SetScale->isVisible());
        ModalHandler none;
        TypeInto(scale->Edit, QString::number(percent));
        ClickWidget(scale->SetScale);
        EXPECT_EQ(none.Titles, QStringList());
        EXPECT_NEAR(vd::entityCast<vd::InsertEnt>(outlet)->xScale(), GetScaleRatioValue() * percent / 100, 1e-15);
    };
    scaleTo(outlets[0], 1);
    scaleTo(outlets[1], 1000);
    SaveAndOpenQuietly(QStringLiteral("made at 1-48.vdf"), QStringLiteral(VDFTOOL));

    // At 1:768 the plan shrinks towards the page's corner, where the large outlet is set to
    // 1000 % again; at 1:1 it grows off the page.
    for (const long n : {768L, 1L}) {
        SCOPED_TRACE(n);
        ChangeRatioTo(n);
        if (n == 768)
            scaleTo(MainDrawing().findByHandle(large), 1000);
        SaveAndOpenQuietly(QStringLiteral("made at 1-%1.vdf").arg(n), QStringLiteral(VDFTOOL));
    }
}
