// Opening projects and undoing a move of the whole plan in the running program: a file that
// cannot be read leaves the open project as it was, a project that opens is the program's
// drawing through and through, and the undo of a move gives back every object exactly, as
// its redo gives back the moved plan.
#include "app/startup/startup.h"
#include "canvas/ui/canvas_input.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/project_files.h"
#include "document/model/project_save.h"
#include "document/model/project_services.h"
#include "editing/model/undo_history.h"
#include "editing/ui/nudge_rotate.h"
#include "platform/vd/vd.h"
#include "plan/model/curved_wire.h"
#include "platform/view/drawing_view.h"
#include "shell/window/command_bars.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/modal_closer.h"
#include "support/process_until.h"
#include "support/started_program.h"
#include "support/startup_home.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Tests share the started program through this fixture, and Open resolves names in the projects
// folder, so every file a test writes must go there to be opened by name.
class OpenAndUndoTest : public StartedProgramTest
{
protected:
    // File > Open of a file in the projects folder, as the user picks it.
    void Open(const QString &name) { OpenProjectFile(ProjectsFolder(), name); }
};

// What the plan holds, with its handles: equal before and after only when nothing changed.
QByteArray Contents() { return vd::writeDrawing(MainDrawing()); }

// Creates the line with the program's drawing as its owner, gives it the FLOORPLAN layer and a
// fixed label, adds it to the drawing and returns it so a test can find it or compare it later.
vd::EntityPtr AddLine(vd::Pt a, vd::Pt b)
{
    auto line = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &MainDrawing()));
    line->setStartPoint(a);
    line->setEndPoint(b);
    line->setLayerName(QStringLiteral("FLOORPLAN"));
    line->setLabel(QStringLiteral("1,0,-1,0,1,1,1,0,0,0,0,1,,,0,,Floor Plans,25,"));
    MainDrawing().add(line);
    return line;
}

} // namespace

// A good save and open come first, so every later check compares against a project that was read
// from disk.
TEST_F(OpenAndUndoTest, AFileThatCannotBeReadLeavesTheOpenProjectWholeAndUnchanged)
{
    // Starting from a new project means the saved file holds this one line plus whatever a new
    // project brings.
    MainForm->MainMenuExecute(MenuId::DefaultNewProject);
    // The line runs from x 10 to x 50 at y 10, so (30, 10), probed below, is its midpoint.
    const vd::EntityPtr line = AddLine({10, 10}, {50, 10});
    QString folder = ProjectsFolder(), file = QStringLiteral("House.vdf");
    ASSERT_EQ(SaveFileProcedure(false, folder, file, false, false).Number, 0);
    // Opening the file just saved, rather than keeping the new project, makes every check below
    // one of a drawing read back from disk.
    Open(QStringLiteral("House.vdf"));
    // The title carries the file's name; later steps use it to tell that a failed open left
    // House.vdf as the open project.
    ASSERT_EQ(MainForm->windowTitle(), "Quorvel 4.0 [ House.vdf ]");

    // Every object read belongs to the program's drawing, finds its layer there and is
    // found where it lies.
    vd::Document &doc = MainDrawing();
    for (const vd::EntityPtr &e : doc.entities()) {
        EXPECT_EQ(e->document(), &doc);
        // Pointer equality needs the very layer object in this drawing's table, not just a layer
        // of the same name; the name is printed if the check fails.
        EXPECT_EQ(e->layer(), doc.layers().find(e->layerName())) << e->layerName().toStdString();
    }
    for (const auto &block : doc.blocks())
        for (const vd::EntityPtr &e : block->entities())
            EXPECT_EQ(e->document(), &doc) << block->name().toStdString();
    // Probes within 0.1 of the midpoint; found is kept so each failed open can be checked to
    // return this same entity, not an equal one.
    const vd::EntityPtr found = doc.entityAtPoint({30, 10}, 0.1);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->kind(), vd::EntityKind::Line);
    EXPECT_FALSE(doc.modified());

    // The serialized drawing includes handles, so a renumbering or a stray object left by a failed
    // open changes it.
    const QByteArray before = Contents();
    QFile house(QDir(ProjectsFolder()).filePath(QStringLiteral("House.vdf")));
    ASSERT_TRUE(house.open(QIODevice::ReadOnly));
    // The whole saved file is read so that its first half can serve as a cut-short project.
    const QByteArray whole = house.readAll();
    house.close();
    const struct
    {
        const char *name;
        QByteArray bytes;
    } bad[] = {{"Text.vdf", "not a drawing"}, {"Cut short.vdf", whole.left(whole.size() / 2)}, {"Empty.vdf", QByteArray()}};
    for (const auto &c : bad) {
        SCOPED_TRACE(c.name);
        QFile f(QDir(ProjectsFolder()).filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        // A new closer for each case, made before the open, closes the error box the open raises
        // and records only that case's titles.
        ModalCloser closer;
        Open(QString::fromLatin1(c.name));
        // Exactly one message with that title; none, or a second one, fails the case.
        EXPECT_EQ(closer.Titles, QStringList({"Error Loading File"}));
        EXPECT_TRUE(LoadFileKeptProject());
        EXPECT_EQ(MainForm->windowTitle(), "Quorvel 4.0 [ House.vdf ]");
        // The program's drawing must be the same object, since doc and found still refer into it.
        EXPECT_EQ(&MainDrawing(), &doc);
        EXPECT_EQ(Contents(), before);
        EXPECT_FALSE(doc.modified());
        EXPECT_EQ(doc.entityAtPoint({30, 10}, 0.1), found);
    }

    // The project opens again over itself (its rulers made anew), and a new object takes a
    // handle no object had.
    const int count = doc.count();
    Open(QStringLiteral("House.vdf"));
    EXPECT_EQ(doc.count(), count);
    ASSERT_TRUE(doc.entityAtPoint({30, 10}, 0.1));
    // Every handle already in the reopened drawing must be below the new line's handle, so reading
    // must not leave the next handle at or below one in use.
    const vd::EntityPtr added = AddLine({0, 0}, {1, 1});
    for (const vd::EntityPtr &e : doc.entities()) {
        if (e != added) {
            EXPECT_LT(e->handleValue(), added->handleValue());
        }
    }
}

TEST_F(OpenAndUndoTest, TheUndoOfAMoveOfTheWholePlanGivesBackEveryObjectExactly)
{
    MainForm->MainMenuExecute(MenuId::DefaultNewProject);
    vd::Document &doc = MainDrawing();
    // Coordinates that a move there and back by subtraction would not give back bit for bit.
    const double a = 1.0 / 3, b = 1234.5678901234567, c = -0.1;
    // Objects are pushed in creation order so that originals[i] is the clone of plan[i].
    std::vector<vd::EntityPtr> plan;
    plan.push_back(AddLine({a, b}, {b, c}));

    auto wall = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &doc));
    // A closed outline 6 high whose last vertex repeats the first.
    wall->setVertices({{a, c, 0}, {b, c, 0}, {b, c + 6, 0}, {a, c + 6, 0}, {a, c, 0}});
    wall->setLabel(QStringLiteral("1,1,1,1,1,0,1,0,0,0,6,144,Stud Wall,Walls,0,,Floor Plans,0,"));
    wall->setFillMode(1);
    wall->setLayerName(QStringLiteral("WALLS"));
    doc.add(wall);
    plan.push_back(wall);

    auto wire = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &doc));
    wire->setLabel(QStringLiteral("1,4,-12,1,1,1,1,0,0,0,0,1,,,0,,,100,"));
    wire->setLayerName(QStringLiteral("POWER"));
    // Four sharp corners; the second one's y, b / 100, is 12.345678901234567.
    wire->setVertices({{a, a, 0}, {a + 40, b / 100, 0}, {a + 80, a, 0}, {a + 90, c, 0}});
    doc.add(wire);
    // The clone taken below is of the wire after this rounding, the form it must return to once it
    // is deselected after the undo.
    SmoothCurvedWire(wire, CurvedWireMaximumCut);
    plan.push_back(wire);

    // The circle is created without a document because it belongs to the block, not the plan.
    vd::Block *block = doc.blocks().add(QStringLiteral("TEST_SYMBOL"));
    auto circle = vd::entityCast<vd::CircleEnt>(vd::createEntity(vd::EntityKind::Circle));
    circle->setRadius(3);
    block->add(circle);
    auto insert = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &doc));
    insert->setBlockName(QStringLiteral("TEST_SYMBOL"));
    insert->setInsertionPoint({b, a});
    insert->setRotation(a);
    // An x scale of -0.1 mirrors the symbol and shrinks it.
    insert->setXScale(c);
    // -0.0 compares equal to 0.0, so only the signbit checks at the end show that the move and its
    // undo kept the sign.
    insert->setYScale(-0.0);
    insert->setLayerName(QStringLiteral("POWER"));
    insert->setLabel(QStringLiteral("1,4,20,1,1,,,,0,100,,,Duplex Receptacle,Duplex Receptacles,3,,Circuit 1,1,"));
    doc.add(insert);
    plan.push_back(insert);

    auto text = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &doc));
    text->setTextString(QStringLiteral("Kitchen"));
    text->setInsertionPoint({c, b});
    text->setRotation(-0.0);
    text->setHeight(a);
    text->setLayerName(QStringLiteral("FLOORPLAN"));
    doc.add(text);
    plan.push_back(text);

    // The clones are taken before any selection or move and are the reference for exact equality
    // after the undo.
    std::vector<vd::EntityPtr> originals;
    for (const vd::EntityPtr &e : plan)
        originals.push_back(e->clone());

    MainForm->MainMenuExecute(MenuId::SelectAll);
    // The last argument names the same selection set, "0", that the wire is looked up in after the
    // undo.
    MoveSelectionSetProcedure(NudgeRight, 1, 0, 0, 0, QStringLiteral("0"));
    // An undo step must exist for the Undo command below to act on.
    ASSERT_GE(UndoPosition, 1);
    for (size_t i = 0; i < plan.size(); ++i)
        ASSERT_FALSE(plan[i]->sameContent(*originals[i], false)) << plan[i]->typeName().toStdString() << " did not move";

    MainForm->MainMenuExecute(MenuId::Undo);
    {
        // Selected again, the wire is open at its sharp corners where they were.
        ASSERT_GE(FindObjectInSelectionSet(wire->handle(), QStringLiteral("0")), 0);
        // While selected, the wire is compared within 1e-9 to the corners it was built from.
        const std::vector<vd::Pt> corners{{a, a}, {a + 40, b / 100}, {a + 80, a}, {a + 90, c}};
        const auto &open = wire->vertices();
        ASSERT_EQ(open.size(), corners.size());
        for (size_t k = 0; k < open.size(); ++k) {
            EXPECT_NEAR(open[k].x, corners[k].x, 1e-9);
            EXPECT_NEAR(open[k].y, corners[k].y, 1e-9);
        }
    }
    ClearSelection(2); // curved wires rest rounded
    // Lets work queued by the deselection run before the checks.
    QApplication::processEvents();
    for (size_t i = 0; i < plan.size(); ++i) {
        SCOPED_TRACE(plan[i]->typeName().toStdString() + " " + plan[i]->label().toStdString());
        // The undo must put each object back in the document, not leave it detached.
        EXPECT_TRUE(plan[i]->isInDocument());
        // The wire is compared by vertex and bulge within 1e-9 because its rounding is computed
        // again, while every other object must match exactly.
        if (plan[i] == wire) {
            // A curved wire is rounded again from its sharp corners.
            const auto &got = wire->vertices();
            const auto &want = vd::entityCast<vd::PolylineEnt>(originals[i])->vertices();
            ASSERT_EQ(got.size(), want.size());
            for (size_t k = 0; k < got.size(); ++k) {
                EXPECT_NEAR(got[k].x, want[k].x, 1e-9);
                EXPECT_NEAR(got[k].y, want[k].y, 1e-9);
                EXPECT_NEAR(got[k].bulge, want[k].bulge, 1e-9);
            }
            EXPECT_EQ(wire->label(), originals[i]->label());
        } else {
            EXPECT_TRUE(plan[i]->sameContent(*originals[i], false));
        }
    }
    // The mirrored zero scale and the signed zero rotation keep their sign bit through the move
    // and its undo.
    EXPECT_TRUE(std::signbit(insert->yScale()));
    EXPECT_TRUE(std::signbit(text->rotation()));
}

TEST_F(OpenAndUndoTest, AnArrowKeyNudgeOfManyObjectsIsUndoneAndRedoneExactly)
{
    MainForm->MainMenuExecute(MenuId::DefaultNewProject);
    vd::Document &doc = MainDrawing();
    vd::Block *block = doc.blocks().add(QStringLiteral("TEST_SYMBOL"));
    auto circle = vd::entityCast<vd::CircleEnt>(vd::createEntity(vd::EntityKind::Circle));
    circle->setRadius(3);
    block->add(circle);
    // More objects than the history keeps in one block, of every kind a plan is made of,
    // at coordinates a move there and back would not give back bit for bit; outlines of up
    // to 24 corners.
    std::vector<vd::EntityPtr> plan;
    // i % 5 cycles through five kinds, so each kind gets 300 objects.
    for (int i = 0; i < 1500; ++i) {
        const double a = i / 3.0, b = 1234.5678901234567 + i / 7.0, c = -0.1 * i;
        switch (i % 5) {
        case 0:
            plan.push_back(AddLine({a, b}, {b, c}));
            continue;
        case 1: {
            auto wall = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &doc));
            std::vector<vd::Vertex> corners;
            // Between 2 and 24 corners, 2 + i % 23; for i = 1 that gives 3 corners with bulges
            // 0.25, 0, 0, since every third corner from the first bulges.
            for (int k = 0; k < 2 + i % 23; ++k)
                corners.push_back({a + k, c + k / 3.0, k % 3 ? 0 : 0.25});
            wall->setVertices(corners);
            wall->setLabel(QStringLiteral("1,1,1,1,1,0,1,0,0,0,6,144,Stud Wall,Walls,0,,Floor Plans,0,"));
            wall->setFillMode(1);
            wall->setLayerName(QStringLiteral("WALLS"));
            doc.add(wall);
            plan.push_back(wall);
            continue;
        }
        case 2: {
            auto insert = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &doc));
            insert->setBlockName(QStringLiteral("TEST_SYMBOL"));
            insert->setInsertionPoint({b, a});
            insert->setRotation(a);
            // c is -0.1 * i, never positive, so the x scale is at most -1; for i = 2 it is -1.2.
            insert->setXScale(c - 1);
            insert->setYScale(-0.0);
            insert->setLayerName(QStringLiteral("POWER"));
            insert->setLabel(QStringLiteral("1,4,20,1,1,,,,0,100,,,Duplex Receptacle,Duplex Receptacles,3,,Circuit 1,1,"));
            doc.add(insert);
            plan.push_back(insert);
            continue;
        }
        case 3: {
            auto text = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &doc));
            // Each text differs, for example "Room 3", so no two texts are the same.
            text->setTextString(QStringLiteral("Room %1").arg(i));
            text->setInsertionPoint({c, b});
            text->setRotation(-0.0);
            text->setHeight(a + 1);
            text->setLayerName(QStringLiteral("FLOORPLAN"));
            doc.add(text);
            plan.push_back(text);
            continue;
        }
        default: {
            auto ring = vd::entityCast<vd::CircleEnt>(vd::createEntity(vd::EntityKind::Circle, &doc));
            ring->setCenterPoint({a, c});
            // The radius grows slowly with i, from about 1.235 for the first ring.
            ring->setRadius(b / 1000);
            ring->setLayerName(QStringLiteral("FLOORPLAN"));
            doc.add(ring);
            plan.push_back(ring);
        }
        }
    }
    // Clones the plan in order; it is called before the move and after it for the two references.
    const auto copies = [&plan] {
        std::vector<vd::EntityPtr> out;
        for (const vd::EntityPtr &e : plan)
            out.push_back(e->clone());
        return out;
    };
    // Counts objects that left the document or differ from want[i], reporting one failure instead
    // of up to 1500.
    const auto expectPlan = [&plan](const std::vector<vd::EntityPtr> &want, const char *when) {
        SCOPED_TRACE(when);
        long differ = 0;
        for (size_t i = 0; i < plan.size(); ++i)
            differ += plan[i]->isInDocument() && plan[i]->sameContent(*want[i], false) ? 0 : 1;
        EXPECT_EQ(differ, 0) << "objects not as they were";
    };

    // Compared without the selection's look: the user clicks beside the plan after each step.
    const std::vector<vd::EntityPtr> before = copies();
    MainForm->MainMenuExecute(MenuId::SelectAll);

    // The right arrow tapped on the drawing, as the user taps it.
    auto *view = MainCanvasInput()->View();
    // The window is shown so that it and the view can take keyboard focus.
    MainForm->show();
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    view->setFocus(Qt::OtherFocusReason);
    // Waits until the view actually holds the focus, since the key events go to the focused
    // widget.
    ASSERT_TRUE(ProcessUntil([view] { return QApplication::focusWidget() == view; }));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    press.setTimestamp(1000);
    QApplication::sendEvent(QApplication::focusWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    // The release comes 80 ms after the press, a tap rather than a held key.
    release.setTimestamp(1080);
    QApplication::sendEvent(QApplication::focusWidget(), &release);
    // The keyed move may finish later, so the test waits until no keyboard move is pending.
    ASSERT_TRUE(ProcessUntil([] { return !KeyboardMoveObjectsPending(); }));
    QApplication::processEvents();
    // The whole nudge must be one undo step, named for a group move.
    EXPECT_EQ(MainForm->commandbarMainMenu()->Caption(MenuId::Undo), "Undo Group Move (Floor Plans)");
    ClearSelection(2);

    // The moved state is cloned as the reference for the redo.
    const std::vector<vd::EntityPtr> moved = copies();
    for (size_t i = 0; i < plan.size(); ++i)
        ASSERT_FALSE(plan[i]->sameContent(*before[i], false)) << plan[i]->typeName().toStdString() << " did not move";

    MainForm->MainMenuExecute(MenuId::Undo);
    expectPlan(before, "after the undo");
    MainForm->MainMenuExecute(MenuId::Redo);
    expectPlan(moved, "after the redo");
    // A second undo after the redo shows the history can go back again to the same state.
    MainForm->MainMenuExecute(MenuId::Undo);
    expectPlan(before, "after the second undo");
}
