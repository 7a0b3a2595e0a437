// Curved wires moved with the mouse in the running program: drawn with the curved wire tool,
// taken with a window, dragged, let go and saved, they are in the file as they were drawn,
// only moved.
#include "app/startup/startup.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_record.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/project_files.h"
#include "document/model/project_save.h"
#include "platform/vd/vd.h"
#include "plan/model/circuit_store.h"
#include "plan/ui/project_tree.h"
#include "shell/window/frm_main.h"
#include "support/started_program.h"
#include "support/view_mouse.h"

#include <QDir>

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <functional>

#include <map>

namespace {

class CurvedWireDragTest : public StartedProgramTest
{
};

void Escape()
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(MainDrawingView(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(MainDrawingView(), &release);
}

std::vector<vd::Vertex> Vertices(const vd::EntityPtr &e) { return vd::entityCast<vd::PolylineEnt>(e)->vertices(); }

} // namespace

TEST_F(CurvedWireDragTest, ACurvedWireDraggedWithTheMouseKeepsItsCurveInTheSavedFile)
{
    const QString circuit = QStringLiteral("Circuit 1");
    if (GetCircuitIndex(4, circuit) < 0)
        AddCircuit(4, circuit, QString(), false);
    ProjectTree()->setCurrentItem(FindCircuitTreeNode(4, circuit));

    // Two wires of five corners each, drawn click by click with the curved wire tool.
    const std::vector<std::vector<vd::Pt>> drawn = {
        {{2, 2}, {3, 2}, {3, 3}, {4, 3}, {4, 4}, {5, 4}},
        {{2, 5}, {3, 5.5}, {4, 5}, {5, 5.5}, {6, 5}, {6, 6}},
    };
    std::vector<vd::EntityPtr> wires;
    for (const auto &points : drawn) {
        const long before = MainDrawing().count();
        StartDrawingTool(ToolCurvedWire, ModeFree);
        for (const vd::Pt &p : points)
            ClickView(p);
        ClickView(points.back(), Qt::RightButton);
        ExitDrawingTool(false);
        ASSERT_EQ(MainDrawing().count(), before + 1);
        wires.push_back(MainDrawing().entityAt(before));
        ASSERT_EQ(Vertices(wires.back()).size(), 2 * points.size() - 2) << "drawn with rounded corners";
    }
    // The plan holds many more objects than the wires; the window takes them all.
    for (int i = 0; i < 300; ++i) {
        auto line = std::make_shared<vd::LineEnt>();
        line->setStartPoint({2 + 0.01 * i, 6.2});
        line->setEndPoint({2 + 0.01 * i, 6.3});
        line->setLabel(QStringLiteral("1,0,-1,0,1,1,1,0,0,0,0,0,Line,Lines,0,,,1,"));
        line->setLayerName(GetCategoryLayerName(1, 0));
        MainDrawing().add(line);
    }
    {
        QString folder = home.file(QStringLiteral("Projects")), file = QStringLiteral("Plan.vdf");
        QDir().mkpath(folder);
        ASSERT_EQ(SaveFileProcedure(false, folder, file, false, false).Number, 0);
        ASSERT_TRUE(LoadFileProcedure(false, folder, file, false, false).ok());
        for (vd::EntityPtr &w : wires)
            w = MainDrawing().findByHandle(w->handle());
    }
    std::map<QString, std::vector<vd::Vertex>> original;
    for (const vd::EntityPtr &w : wires)
        original[w->handle()] = Vertices(w);

    // Each round: a window around everything from an empty spot, a drag from a straight piece
    // of the first wire, the selection let go (or not), the project saved and read back.
    const vd::Pt offset{1, -0.5};
    const struct
    {
        const char *letGo;
        std::function<void()> run;
    } rounds[] = {
        {"a click on an empty spot", [] { DragOnView({7.5, 1}, {}); }},
        {"Escape", [] { Escape(); }},
        // Saved while still selected: the wires are open for editing with their sharp corners.
        {"not at all", [] {}},
    };
    vd::Pt moved{0, 0};
    for (const auto &round : rounds) {
        SCOPED_TRACE(round.letGo);
        DragOnView({1.5, 1.5}, {{4, 4}, {8.5, 6.5}});
        ASSERT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 302);
        // The pointer goes from pixel to pixel: the move is the offset to the nearest pixel.
        const vd::Pt grab = OnPixel(vd::Pt{2.25, 2} + moved);
        const vd::Pt step = OnPixel(grab + offset) - grab;
        const vd::Pt first = Vertices(wires[0]).front().pt();
        DragOnView(grab, {grab + vd::Pt{0.3, -0.1}, grab + vd::Pt{0.7, -0.3}, grab + step},
                   [&] { return vd::distance(Vertices(wires[0]).front().pt(), first + step) < 1e-9; });
        moved = moved + step;
        round.run();
        const bool letGo = CountSelectionObjects(MainDrawing(), QStringLiteral("0")) == 0;

        QString folder = home.file(QStringLiteral("Projects")), file = QStringLiteral("Dragged.vdf");
        ASSERT_EQ(SaveFileProcedure(false, folder, file, false, false).Number, 0);
        vd::Document saved;
        ASSERT_TRUE(saved.open(folder + QStringLiteral("/Dragged.vdf")));
        for (const auto &[handle, before] : original) {
            const vd::EntityPtr wire = saved.findByHandle(handle);
            ASSERT_TRUE(wire) << handle.toStdString();
            const std::vector<vd::Vertex> after = Vertices(wire);
            ASSERT_EQ(after.size(), before.size()) << handle.toStdString() << ": its rounded corners";
            for (size_t i = 0; i < before.size(); ++i) {
                EXPECT_NEAR(after[i].x, before[i].x + moved.x, 1e-9) << handle.toStdString() << " vertex " << i;
                EXPECT_NEAR(after[i].y, before[i].y + moved.y, 1e-9) << handle.toStdString() << " vertex " << i;
                EXPECT_NEAR(after[i].bulge, before[i].bulge, 1e-9) << handle.toStdString() << " vertex " << i;
            }
        }
        if (!letGo) {
            // Saving left the selection as it was, the wires still open for editing.
            EXPECT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 302);
            EXPECT_EQ(Vertices(wires[0]).size(), drawn[0].size());
            Escape();
        }
    }
}
