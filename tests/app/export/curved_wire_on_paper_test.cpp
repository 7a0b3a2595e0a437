// A curved wire on paper: drawn with the curved wire tool in the started program, it prints
// with its rounded corners also while it is selected (the selection holds it open on screen
// with its sharp corners for editing), and the selection stays as it was.
#include "app/export/program_export.h"

#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_record.h"
#include "document/model/editing_services.h"
#include "plan/model/circuit_store.h"
#include "plan/ui/project_tree.h"
#include "support/view_mouse.h"

#include <algorithm>

namespace {

std::vector<vd::Vertex> Vertices(const vd::EntityPtr &e) { return vd::entityCast<vd::PolylineEnt>(e)->vertices(); }

using CurvedWireOnPaper = ExportFromTheProgram;

} // namespace

TEST_F(CurvedWireOnPaper, ASelectedCurvedWireIsExportedWithItsRoundedCorners)
{
    const QString circuit = QStringLiteral("Circuit 1");
    if (GetCircuitIndex(4, circuit) < 0)
        AddCircuit(4, circuit, QString(), false);
    ProjectTree()->setCurrentItem(FindCircuitTreeNode(4, circuit));

    std::vector<PageRect> pages;
    LoadPageBoundaries(1, pages);
    ASSERT_GT(pages.size(), 1u);
    const vd::Pt o{pages[1].MinX, pages[1].MinY};
    // A step of wide corners, drawn click by click.
    const std::vector<vd::Pt> drawn = {o + vd::Pt{2, 2}, o + vd::Pt{5, 2}, o + vd::Pt{5, 5}, o + vd::Pt{8, 5}};
    const long before = MainDrawing().count();
    StartDrawingTool(ToolCurvedWire, ModeFree);
    for (const vd::Pt &p : drawn)
        ClickView(p);
    ClickView(drawn.back(), Qt::RightButton);
    ExitDrawingTool(false);
    ASSERT_EQ(MainDrawing().count(), before + 1);
    const vd::EntityPtr wire = MainDrawing().entityAt(before);
    const std::vector<vd::Vertex> rounded = Vertices(wire);
    ASSERT_EQ(rounded.size(), 2 * drawn.size() - 2) << "drawn with rounded corners";

    const QImage atRest = ExportFloorPlanPage(QStringLiteral("AtRest"), false);
    ASSERT_FALSE(atRest.isNull());

    // Taken with a window from an empty spot: open on screen with its sharp corners.
    DragOnView(o + vd::Pt{1, 1}, {o + vd::Pt{4, 3}, o + vd::Pt{9, 6}});
    ASSERT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 1);
    const std::vector<vd::Vertex> sharp = Vertices(wire);
    ASSERT_EQ(sharp.size(), drawn.size());

    const QImage selected = ExportFloorPlanPage(QStringLiteral("Selected"), false);
    ASSERT_FALSE(selected.isNull());
    for (const QString &m : messages)
        EXPECT_TRUE(m.startsWith(QStringLiteral("Exporting: The selected pages were successfully exported.")))
            << m.toStdString();

    // Where the sharp corner stood the paper is blank; the wire runs by on its curve.
    for (const size_t corner : {size_t(1), size_t(2)}) {
        SCOPED_TRACE(corner);
        const vd::Pt c = sharp[corner].pt(), before = sharp[corner - 1].pt();
        EXPECT_LT(Darkest(atRest, OnPaper(before + (c - before) * 0.5, atRest)), 128)
            << "the wire on paper";
        EXPECT_GT(Darkest(atRest, OnPaper(c, atRest)), 200) << "a rounded corner at rest";
        EXPECT_GT(Darkest(selected, OnPaper(c, selected)), 200) << "a rounded corner while selected";
    }
    EXPECT_TRUE(selected == atRest) << "the selected wire prints as the wire at rest";

    // The export left the selection and the wire open for editing as they were.
    EXPECT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 1);
    EXPECT_EQ(Vertices(wire).size(), drawn.size());
    EXPECT_TRUE(MainDrawing().sets().find(QStringLiteral("0"))->contains(wire.get()));
    ClearSelection(2);
    const std::vector<vd::Vertex> again = Vertices(wire);
    ASSERT_EQ(again.size(), rounded.size());
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_NEAR(again[i].x, rounded[i].x, 1e-9) << i;
        EXPECT_NEAR(again[i].y, rounded[i].y, 1e-9) << i;
    }
}
