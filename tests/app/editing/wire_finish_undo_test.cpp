// Wires drawn in the running program as the user draws them: the circuit picked in the project
// tree, the wire tool chosen from the strip, a click at each corner and a right click or Esc
// that finishes the wire. Undo and redo give the wire back finished, with its default
// inventory, and the circuit's wire count and the report follow what the plan holds.
#include "app/startup/startup.h"
#include "canvas/model/tool_engine.h"
#include "document/model/main_drawing.h"
#include "document/model/project_save.h"
#include "document/model/property_records.h"
#include "inventory/project/project_inventory.h"
#include "plan/model/circuit_store.h"
#include "plan/model/curved_wire.h"
#include "plan/ui/project_tree.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd.h"
#include "reports/model/report_rows.h"
#include "shell/core/delimited.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/started_program.h"
#include "support/strip_choice.h"
#include "support/user_input.h"
#include "support/view_mouse.h"

#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString Circuit = QStringLiteral("Circuit 1");
const QString Cable = QStringLiteral("NM-B 14/2 cable, 25 ft run");

class WireFinishUndoTest : public DeskProgramTest
{
protected:
    void PrepareHome() override
    {
        DeskProgramTest::PrepareHome();
        SeedStarterInventory();
    }
};

// A key as the keyboard gives it to the main window.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    ASSERT_TRUE(KeyToFocus(key, modifiers)) << "no widget has the keyboard";
}

// The wires of the plan that are not among `old` (handles).
std::vector<vd::EntityPtr> NewWires(const QSet<quint64> &old)
{
    std::vector<vd::EntityPtr> wires;
    for (const vd::EntityPtr &e : MainDrawing().entities())
        if (ISOBJECTAWIRE(e->label()) != 0 && !old.contains(e->handleValue()))
            wires.push_back(e);
    return wires;
}

long StoredWireCount()
{
    const vd::EntityPtr record = GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(4));
    return GetXpropFromPropertyObjectProcedure(record, Circuit, 1).toString().toLong();
}

// What the report counts: the runs of cable and the cost of everything.
struct Priced
{
    long cables = 0;
    Decimal total;
    bool operator==(const Priced &) const = default;
};
Priced Report()
{
    ReportRows rows;
    GatherReportInventoryRows(rows);
    Priced p;
    for (qsizetype i = 1; i < rows.size(); ++i) {
        p.total += rows[i].UnitMyCost * Decimal(rows[i].Quantity);
        if (rows[i].Name == Cable)
            p.cables += rows[i].Quantity;
    }
    return p;
}

// What keeps `wire` from being the wire a finish leaves through `corners` ("" for nothing):
// item type 254 and its kind, its corners rounded when it is curved, the cable its main item.
std::string NotFinished(const vd::EntityPtr &wire, long kind, const std::vector<vd::Pt> &corners)
{
    const QString label = wire->label();
    QStringList faults;
    if (GetDelimitedField(label, 3, QStringLiteral(",")) != QStringLiteral("254")
        || GetDelimitedField(label, 4, QStringLiteral(",")).toLong() != kind)
        faults << QStringLiteral("label ") + label;
    auto drawn = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline));
    for (const vd::Pt &p : corners)
        drawn->appendVertex({p.x, p.y, 0});
    if (kind == 1)
        SmoothCurvedWire(drawn, CurvedWireMaximumCut);
    const auto pl = vd::entityCast<vd::PolylineEnt>(wire);
    if (!pl || pl->vertices() != drawn->vertices())
        faults << QStringLiteral("vertices: %1 of %2").arg(pl ? pl->vertexCount() : 0).arg(drawn->vertexCount());
    const long main = GetDelimitedField(label, 15, QStringLiteral(",")).toLong();
    if (main < 1 || main >= SymbolDBInfo.size() || SymbolDBInfo[main].ItemName.trimmed() != Cable)
        faults << QStringLiteral("main item %1").arg(main);
    return faults.join(QStringLiteral("; ")).toStdString();
}

} // namespace

// Three segments drawn and finished (or still being drawn), then Ctrl+Z and Ctrl+Y: at each
// point the plan holds the wire through the corners of that step, finished and priced, and the
// circuit counts it; at the end the wire is the one the finish left.
TEST_F(WireFinishUndoTest, UndoAndRedoGiveTheWireBackFinishedWithItsInventoryAndCount)
{
    const auto rightClick = [] { ClickView(ActiveDrawingTool.LastVertex.value_or(vd::Pt{}), Qt::RightButton); };
    struct Step
    {
        Qt::Key key;
        size_t corners; // of the wire the plan holds after the key, 0 for none
    };
    const std::vector<Step> back = {{Qt::Key_Z, 3}, {Qt::Key_Z, 2}, {Qt::Key_Z, 0},
                                    {Qt::Key_Y, 2}, {Qt::Key_Y, 3}, {Qt::Key_Y, 4}};
    struct Row
    {
        const char *what;
        const char *entry;
        long kind;
        std::function<void()> afterFirstSegment;
        std::function<void()> finish; // none: Ctrl+Z comes while the wire is drawn
        std::vector<Step> steps;
    };
    const QString folder = ProjectsFolder();
    const Row rows[] = {
        // First, while the plan has no other wire: the cable is the drawn wire's alone when the
        // project is saved (which empties the history).
        {"a straight wire saved while it is drawn, then finished with a right click", "Straight Wire", 2,
         [folder] { ASSERT_TRUE(SaveProjectFile(folder, QStringLiteral("wires.vdf"))); },
         rightClick,
         {{Qt::Key_Z, 3}, {Qt::Key_Z, 2}, {Qt::Key_Y, 3}, {Qt::Key_Y, 4}}},
        {"a curved wire finished with a right click", "Curved Wire", 1, nullptr, rightClick, back},
        {"a straight wire finished with Esc", "Straight Wire", 2, nullptr,
         [] {
             // The first Esc gives the drawing the keyboard when something else has it.
             for (int i = 0; i < 2 && ActiveDrawingTool.ToolState != 0; ++i)
                 Press(Qt::Key_Escape);
         },
         back},
        {"a curved wire still being drawn", "Curved Wire", 1, nullptr, nullptr, back},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QSet<quint64> old;
        for (const vd::EntityPtr &e : MainDrawing().entities())
            old.insert(e->handleValue());
        const long count = StoredWireCount();
        const Priced priced = Report();

        SelectTreeNode(FindCircuitTreeNode(4, Circuit), false);
        ASSERT_TRUE(ChooseFromStrip(QStringLiteral("Wires"), QString::fromLatin1(row.entry), QStringLiteral("Free")));
        const double y = 2 + 6 * double(&row - rows);
        const std::vector<vd::Pt> clicks = {{2, y}, {5, y}, {5, y + 3}, {8, y + 3}};
        CentreViewOn({5, y + 1.5});
        for (size_t i = 0; i < clicks.size(); ++i) {
            ClickView(clicks[i]);
            if (i == 1 && row.afterFirstSegment) {
                row.afterFirstSegment();
                ASSERT_FALSE(HasFatalFailure());
                ASSERT_EQ(ActiveDrawingTool.ToolState, ToolSegments) << "the wire is still drawn";
            }
        }
        // The corners as the tool took the clicks.
        std::vector<vd::Pt> corners;
        if (const auto drawn = vd::entityCast<vd::PolylineEnt>(ActiveDrawingTool.ToolEntity))
            for (const vd::Vertex &v : drawn->vertices())
                corners.push_back(v.pt());
        ASSERT_EQ(corners.size(), 4u);
        vd::EntityPtr finished;
        Priced finishedPriced;
        if (row.finish) {
            row.finish();
            ASSERT_EQ(ActiveDrawingTool.ToolState, 0) << "the wire is finished";
            ASSERT_EQ(NewWires(old).size(), 1u);
            finished = NewWires(old).front()->clone();
            EXPECT_EQ(NotFinished(finished, row.kind, corners), "");
            EXPECT_EQ(StoredWireCount(), count + 1);
            finishedPriced = Report();
            EXPECT_EQ(finishedPriced.cables, priced.cables + 1);
        }

        for (const Step &step : row.steps) {
            SCOPED_TRACE(QStringLiteral("Ctrl+%1 to %2 corners").arg(step.key == Qt::Key_Z ? 'Z' : 'Y').arg(step.corners).toStdString());
            Press(step.key, Qt::ControlModifier);
            const std::vector<vd::EntityPtr> wires = NewWires(old);
            const long present = step.corners > 0 ? 1 : 0;
            ASSERT_EQ(long(wires.size()), present);
            if (present) {
                EXPECT_EQ(NotFinished(wires.front(), row.kind, {corners.begin(), corners.begin() + long(step.corners)}), "");
            }
            EXPECT_EQ(StoredWireCount(), count + present);
            EXPECT_EQ(Report().cables, priced.cables + present);
        }
        if (finished) {
            EXPECT_TRUE(NewWires(old).front()->sameContent(*finished, false)) << "the wire the finish left";
            EXPECT_EQ(Report(), finishedPriced) << "priced as when it was finished";
        }
    }
}
