// The first view of a project opened in the running program: the plan's extents, as its
// objects are drawn (turned and mirrored symbols with text and arcs, texts, arcs, curved
// polylines), fill the view; frozen layers and hidden objects are left out. The ruler shown is
// part of what is drawn: its labels are whole in that view and in the view of a page.
#include "app/startup/startup.h"
#include "canvas/model/ruler_settings.h"
#include "document/model/page_grid.h"
#include "document/model/main_drawing.h"
#include "document/model/project_save.h"
#include "document/model/project_services.h"
#include "document/model/version_info.h"
#include "document/ui/page_select.h"
#include "editing/model/undo_history.h"
#include "platform/vd/vd.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/modal_closer.h"
#include "support/started_program.h"
#include "support/startup_home.h"
#include "support/user_input.h"
#include "support/view_mouse.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using OpenExtentsTest = StartedProgramTest;

// The box of an arc from its end points and the quarter points its sweep passes.
void AddArc(vd::Box &box, const vd::ArcGeom &a)
{
    box.add(a.startPoint());
    box.add(a.pointAt(a.start + a.sweep));
    const double from = std::min(a.start, a.start + a.sweep), to = std::max(a.start, a.start + a.sweep);
    for (int k = -8; k <= 8; ++k) {
        const double t = k * M_PI / 2;
        if (t > from && t < to)
            box.add(a.pointAt(t));
    }
}

// What the user sees of the plan: every drawn outline and area of the objects shown,
// measured from their shapes, not from the boxes the drawing keeps.
vd::Box DrawnExtents(const vd::Document &doc)
{
    vd::Box box;
    for (const vd::EntityPtr &e : doc.entities()) {
        const vd::Layer *layer = doc.layers().find(e->layerName());
        if (e->highLight() == 2 || (layer && layer->frozen()))
            continue;
        vd::ShapeGeom g;
        e->shape(vd::Affine2D::identity(), vd::ShapeMode::Content, g, 0);
        for (const vd::ShapePrim &p : g.prims) {
            if (p.isArc) {
                AddArc(box, p.arc);
            } else {
                box.add(p.p0);
                box.add(p.p1);
            }
        }
        for (const auto &area : g.areas)
            for (const vd::Pt &pt : area)
                box.add(pt);
    }
    return box;
}

vd::EntityPtr Add(vd::Document &doc, vd::EntityPtr e, const QString &layer)
{
    e->setLayerName(layer);
    doc.add(e);
    return e;
}

} // namespace

TEST_F(OpenExtentsTest, TheFirstViewOfAnOpenedPlanShowsWhatIsDrawnAndNothingElse)
{
    ModalCloser closer; // no message on the way
    MainForm->MainMenuExecute(MenuId::DefaultNewProject);
    vd::Document &doc = MainDrawing();

    // A symbol of an arc and a text, placed turned and scaled (as large as a Scale box makes it
    // at another ratio): its corners are not where the block's box would put them.
    vd::Block *block = doc.blocks().add(QStringLiteral("ODD_SYMBOL"));
    auto arc = vd::entityCast<vd::ArcEnt>(vd::createEntity(vd::EntityKind::Arc));
    arc->setCenterPoint({0, 0});
    arc->setRadius(5);
    arc->setStartAngle(0.3);
    arc->setEndAngle(2.0);
    block->add(arc);
    auto label = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text));
    label->setTextString(QStringLiteral("Wide symbol label"));
    label->setInsertionPoint({2, -4});
    label->setHeight(3);
    block->add(label);
    const struct
    {
        vd::Pt at;
        double rotation, sx, sy;
    } inserts[] = {{{-400, 300}, 0.7, 2, 2}, {{900, -250}, 2.5, 3, 3}, {{100, 100}, 0, 1, 1}};
    for (const auto &i : inserts) {
        auto insert = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &doc));
        insert->setBlockName(QStringLiteral("ODD_SYMBOL"));
        insert->setInsertionPoint(i.at);
        insert->setRotation(i.rotation);
        insert->setXScale(i.sx);
        insert->setYScale(i.sy);
        insert->setLabel(QStringLiteral("1,4,20,1,1,,,,0,100,,,Duplex Receptacle,Duplex Receptacles,,,Circuit 1,,"));
        Add(doc, insert, QStringLiteral("POWER"));
    }
    // A turned, centred text far up; an arc and a curved polyline that bulge past their ends.
    auto text = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &doc));
    text->setTextString(QStringLiteral("North elevation, far corner of the lot"));
    text->setInsertionPoint({200, 700});
    text->setHeight(20);
    text->setRotation(0.4);
    text->setHorJustify(6);
    text->setLabel(QStringLiteral("1,0,-7,0,1,1,1,0,0,0,0,1,,,0,,Floor Plans,25,"));
    Add(doc, text, QStringLiteral("floorplan")); // the layer spelt otherwise
    auto curve = vd::entityCast<vd::ArcEnt>(vd::createEntity(vd::EntityKind::Arc, &doc));
    curve->setCenterPoint({-600, -100});
    curve->setRadius(150);
    curve->setStartAngle(2.5);
    curve->setEndAngle(4.0);
    curve->setLabel(QStringLiteral("1,0,-6,0,1,1,1,0,0,0,0,1,,,0,,Floor Plans,25,"));
    Add(doc, curve, QStringLiteral("FLOORPLAN"));
    auto wire = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &doc));
    wire->setVertices({{0, -500, 0.9}, {300, -500, 0}});
    wire->setLabel(QStringLiteral("1,4,-12,1,1,1,1,0,0,0,0,1,,,0,,,100,"));
    Add(doc, wire, QStringLiteral("POWER"));
    // Far away but not shown: on a frozen layer, and hidden.
    doc.layers().add(QStringLiteral("SHELVED"))->setFrozen(true);
    auto shelved = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &doc));
    shelved->setStartPoint({-90000, 0});
    shelved->setEndPoint({-89000, 0});
    shelved->setLabel(QStringLiteral("SHELVED")); // a label of no category
    Add(doc, shelved, QStringLiteral("SHELVED"));
    auto hidden = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &doc));
    hidden->setStartPoint({0, 90000});
    hidden->setEndPoint({0, 89000});
    hidden->setLabel(QStringLiteral("1,0,-3,0,1,1,1,0,0,0,0,1,,,0,,Floor Plans,25,"));
    Add(doc, hidden, QStringLiteral("FLOORPLAN"))->setHighLight(2);

    ProjectZoom[1].ViewSize = NoStoredView; // the project keeps no view: it opens at its extents
    QString file = QStringLiteral("Odd.vdf");
    QString folder = ProjectsFolder();
    ASSERT_EQ(SaveFileProcedure(false, folder, file, false, false).Number, 0);
    MainForm->MainMenuExecute(MenuId::DefaultNewProject);
    OpenProjectFile(folder, QStringLiteral("Odd.vdf"));
    ASSERT_EQ(MainForm->windowTitle(), "Quorvel 4.0 [ Odd.vdf ]");
    EXPECT_EQ(closer.Titles, QStringList());

    const vd::Box drawn = DrawnExtents(doc);
    ASSERT_FALSE(drawn.isEmpty());
    // The turned text and the symbols reach past the plain objects: the test plan is odd.
    EXPECT_GT(drawn.ymax, 700);
    EXPECT_LT(drawn.xmin, -600 - 150 * 0.8);
    const vd::Box kept = doc.extents();
    const double tol = 1e-9 * std::max(drawn.width(), drawn.height());
    EXPECT_NEAR(kept.xmin, drawn.xmin, tol);
    EXPECT_NEAR(kept.ymin, drawn.ymin, tol);
    EXPECT_NEAR(kept.xmax, drawn.xmax, tol);
    EXPECT_NEAR(kept.ymax, drawn.ymax, tol);
    // The view the project opened at is centred on them and shows them whole.
    const QPointF centre = MainView().ViewCenter();
    EXPECT_NEAR(centre.x(), (drawn.xmin + drawn.xmax) / 2, tol);
    EXPECT_NEAR(centre.y(), (drawn.ymin + drawn.ymax) / 2, tol);
    EXPECT_GE(MainView().ViewSize(), drawn.height());
    EXPECT_LT(MainView().ViewSize(), 2 * std::max(drawn.width(), drawn.height()));
}

namespace {

// The labels of the ruler shown that reach past the view's edge, each with its text.
QStringList RulerLabelsCutByTheView(int *whole)
{
    QStringList cut;
    *whole = 0;
    const vd::Box view = MainDrawingView()->view().visibleBox();
    for (const vd::EntityPtr &shown : RulerInserts) {
        const auto ruler = vd::entityCast<vd::InsertEnt>(shown);
        if (!ruler || ruler->highLight() == 2)
            continue;
        EXPECT_EQ(ruler->rotation(), 0.0);
        const vd::Block *block = MainDrawing().blocks().find(ruler->blockName());
        if (!block)
            continue;
        for (const vd::EntityPtr &e : block->entities()) {
            const auto label = vd::entityCast<vd::TextEnt>(e);
            if (!label)
                continue;
            const vd::Box b = label->bbox();
            const vd::Pt at = ruler->insertionPoint();
            if (view.contains(vd::Box::of({b.xmin + at.x, b.ymin + at.y}, {b.xmax + at.x, b.ymax + at.y})))
                ++*whole;
            else
                cut << label->textString();
        }
    }
    return cut;
}

// A left click on page 1's tile of the Quick Page Display.
void ClickFirstPageTile()
{
    vd::DrawingView *tiles = vdPageSelect(0);
    ASSERT_TRUE(tiles);
    for (const vd::EntityPtr &e : tiles->doc().entities()) {
        if (e->label() == QLatin1String("1,1")) {
            ClickWidget(tiles, tiles->control().toPixel(e->bbox().center()).toPoint());
            return;
        }
    }
    FAIL() << "no tile of page 1";
}

} // namespace

// A plan that fills its page, opened: the first view, the view of the page from the menu and
// from its tile, and the extents, each shows every label of the ruler whole.
TEST_F(OpenExtentsTest, TheRulersLabelsAreWholeInTheViewsOfAPage)
{
    ModalCloser closer; // no message on the way
    MainForm->MainMenuExecute(MenuId::DefaultNewProject);
    vd::Document &doc = MainDrawing();
    ASSERT_GT(PageBoundaries.size(), size_t(1));
    const PageRect page = PageBoundaries[1];
    auto plan = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &doc));
    plan->setInsertionPoint({page.MinX, page.MinY});
    plan->setWidth(page.MaxX - page.MinX);
    plan->setHeight(page.MaxY - page.MinY);
    plan->setLabel(QStringLiteral("1,0,-6,0,1,1,1,0,0,0,0,1,,,0,,Floor Plans,25,"));
    Add(doc, plan, QStringLiteral("FLOORPLAN"));
    ProjectZoom[1].ViewSize = NoStoredView; // the project keeps no view: it opens at its extents
    QString file = QStringLiteral("Filled.vdf"), folder = ProjectsFolder();
    ASSERT_EQ(SaveFileProcedure(false, folder, file, false, false).Number, 0);
    MainForm->MainMenuExecute(MenuId::DefaultNewProject);

    const struct
    {
        const char *view;
        std::function<void()> show;
    } views[] = {
        {"the first view of the opened project", [&] { OpenProjectFile(folder, QStringLiteral("Filled.vdf")); }},
        {"Zoom > Zoom To Page > Page 1", [] { MainForm->MainMenuExecute(MenuId::ZoomToPage + 1); }},
        {"the tile of page 1", [] { ClickFirstPageTile(); }},
        {"Zoom Extents", [] { MainForm->MainMenuExecute(MenuId::ZoomExtents); }},
    };
    for (const auto &v : views) {
        SCOPED_TRACE(v.view);
        MainForm->MainMenuExecute(MenuId::ZoomIn); // from another view
        v.show();
        ASSERT_EQ(MainForm->windowTitle(), "Quorvel 4.0 [ Filled.vdf ]");
        EXPECT_EQ(UndoStepCount(), 0);
        int whole = 0;
        const QStringList cut = RulerLabelsCutByTheView(&whole);
        EXPECT_GT(whole, 10) << "the ruler's labels";
        EXPECT_TRUE(cut.isEmpty()) << "cut by the view's edge: " << cut.join(QStringLiteral(", ")).toStdString();
        // The page itself is whole too.
        const vd::Box shown = MainDrawingView()->view().visibleBox();
        EXPECT_TRUE(shown.contains(vd::Box::of({page.MinX, page.MinY}, {page.MaxX, page.MaxY})));
    }

    // A hidden ruler is no part of the page's view: the page fills it.
    MainForm->MainMenuExecute(MenuId::ShowFloorPlanRuler);
    ASSERT_FALSE(IsRulerShown(0) || IsRulerShown(1));
    MainForm->MainMenuExecute(MenuId::ZoomToPage + 1);
    const vd::Box shown = MainDrawingView()->view().visibleBox();
    EXPECT_NEAR(std::min(shown.width() - (page.MaxX - page.MinX), shown.height() - (page.MaxY - page.MinY)), 0, 1e-6);
    EXPECT_EQ(closer.Titles, QStringList());
}
