// A press on a device picks the device, in the running program: on a plan drawn as an
// electrician draws it (an outlet with a wire run to it, a switch with a wire drawn across it,
// the wires drawn last and so on top), a press and drag on the device's body moves the device,
// wherever a wire ends at it or passes through it, and a press on a wire's line away from the
// devices moves the wire. Close up and from afar.
#include "app/startup/startup.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "plan/model/circuit_store.h"
#include "plan/ui/project_tree.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd.h"
#include "shell/core/numbers.h"
#include "shell/window/canvas_view.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/plan_drawing.h"
#include "support/started_program.h"
#include "support/user_input.h"
#include "support/view_mouse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

class DevicePickTest : public DeskProgramTest
{
protected:
    // The wire drawn last: the one object of the plan that is a wire and was not there before.
    static vd::EntityPtr DrawWire(vd::Pt a, vd::Pt b)
    {
        const long before = MainDrawing().count();
        DrawWireWithTool(a, b);
        vd::EntityPtr wire;
        for (long n = before; n < MainDrawing().count(); ++n)
            if (ISOBJECTAWIRE(MainDrawing().entityAt(n)->label()) != 0)
                wire = MainDrawing().entityAt(n);
        return wire;
    }
    // The wire's two ends.
    static std::pair<vd::Pt, vd::Pt> Ends(const vd::EntityPtr &wire)
    {
        if (const auto line = vd::entityCast<vd::LineEnt>(wire))
            return {line->startPoint(), line->endPoint()};
        const auto pl = vd::entityCast<vd::PolylineEnt>(wire);
        return {pl->vertices().front().pt(), pl->vertices().back().pt()};
    }
};

bool SameBox(const vd::Box &a, const vd::Box &b)
{
    return std::fabs(a.xmin - b.xmin) < 1e-9 && std::fabs(a.ymin - b.ymin) < 1e-9 && std::fabs(a.xmax - b.xmax) < 1e-9
           && std::fabs(a.ymax - b.ymax) < 1e-9;
}

} // namespace

TEST_F(DevicePickTest, APressOnADevicesBodyMovesTheDeviceAndOneOnAWireAwayFromItMovesTheWire)
{
    const QString circuit = QStringLiteral("Circuit 1");
    if (GetCircuitIndex(4, circuit) < 0)
        AddCircuit(4, circuit, QString(), false);
    ClickTreeItem(ProjectTree(), FindCircuitTreeNode(4, circuit));
    const double f = GetScaleRatioValue();
    const vd::Pt o{3 + 60 * f, 3 + 60 * f};
    const vd::EntityPtr outlet = PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), o);
    const vd::EntityPtr aSwitch = PlaceStarterSymbol(QStringLiteral("Single Pole Switch"), o + vd::Pt{120 * f, 0});
    ASSERT_TRUE(outlet && aSwitch);
    const vd::Box switchBox = aSwitch->bbox();
    // A run from the left ending at the outlet, and a wire drawn across the switch's middle.
    const vd::EntityPtr toOutlet = DrawWire(o - vd::Pt{50 * f, 0}, outlet->bbox().center());
    const double across = switchBox.center().y;
    const vd::EntityPtr throughSwitch = DrawWire({switchBox.xmin - 50 * f, across}, {switchBox.xmax + 50 * f, across});
    ASSERT_TRUE(toOutlet && throughSwitch);
    const QString handles[] = {outlet->handle(), aSwitch->handle(), toOutlet->handle(), throughSwitch->handle()};
    const char *names[] = {"the outlet", "the switch", "the run to the outlet", "the wire across the switch"};

    // A point on the run inside the outlet's box, near where it ends.
    const auto [runStart, runEnd] = Ends(toOutlet);
    const double inset = std::min(outlet->bbox().xmax - outlet->bbox().xmin, outlet->bbox().ymax - outlet->bbox().ymin) / 4;
    const vd::Pt onRunInOutlet = runEnd + (runStart - runEnd) * (inset / vd::distance(runStart, runEnd));
    const vd::Pt onRunAway = (runStart + runEnd) * 0.5;
    const vd::Pt onWireInSwitch{switchBox.center().x, across};
    const vd::Pt onWireAway{switchBox.xmin - 30 * f, across};

    const struct
    {
        const char *press;
        vd::Pt at;
        // The object the drag moves (its index in `handles`).
        int moves;
    } rows[] = {
        {"on the outlet's body where the run ends", onRunInOutlet, 0},
        {"on the switch's body where the wire passes", onWireInSwitch, 1},
        {"on the run away from the outlet", onRunAway, 2},
        {"on the wire away from the switch", onWireAway, 3},
    };
    const struct
    {
        const char *name;
        double across; // the width of the plan the view shows
    } zooms[] = {{"close up", 260 * f}, {"from afar", 900 * f}};
    for (const auto &zoom : zooms) {
        const vd::Pt middle = o + vd::Pt{60 * f, 0};
        MainForm->VDPro1()->ZoomWindow(QPointF(middle.x - zoom.across / 2, middle.y - zoom.across / 4),
                                       QPointF(middle.x + zoom.across / 2, middle.y + zoom.across / 4));
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(zoom.name) + ", " + row.press);
            MainDrawingView()->setFocus(Qt::OtherFocusReason);
            ASSERT_TRUE(KeyToFocus(Qt::Key_Escape));
            ASSERT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 0);
            vd::Box before[4];
            for (int i = 0; i < 4; ++i)
                before[i] = MainDrawing().findByHandle(handles[i])->bbox();
            const vd::Pt from = OnPixel(row.at);
            // The case is the one that matters: the topmost object under the press.
            const vd::EntityPtr top = MainDrawingView()->control().entityAtPoint(from);
            ASSERT_TRUE(top && ISOBJECTAWIRE(top->label()) != 0) << "no wire on top where the press goes";
            for (int device = 0; device < 2; ++device)
                ASSERT_EQ(MainDrawing().findByHandle(handles[device])->hitTest(from, 0), device == row.moves)
                    << "the press is not where the case says, with regard to the box of " << names[device];

            const vd::Pt to = OnPixel(from + vd::Pt{40, 25} * MainDrawingView()->view().pixelSize());
            const vd::EntityPtr moving = MainDrawing().findByHandle(handles[row.moves]);
            DragOnView(from, {from + (to - from) * 0.5, to}, [&] { return !SameBox(moving->bbox(), before[row.moves]); });
            for (int i = 0; i < 4; ++i) {
                const vd::Box now = MainDrawing().findByHandle(handles[i])->bbox();
                if (i == row.moves) {
                    EXPECT_NEAR(now.xmin - before[i].xmin, to.x - from.x, 1e-9) << names[i] << " did not follow the pointer";
                    EXPECT_NEAR(now.ymin - before[i].ymin, to.y - from.y, 1e-9) << names[i] << " did not follow the pointer";
                } else {
                    EXPECT_TRUE(SameBox(now, before[i])) << names[i] << " moved too";
                }
            }
            MainForm->MainMenuExecute(MenuId::Undo);
            EXPECT_TRUE(SameBox(MainDrawing().findByHandle(handles[row.moves])->bbox(), before[row.moves]))
                << "the undo did not put it back";
        }
    }
}
