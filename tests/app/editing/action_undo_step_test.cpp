// One thing the user does is one undo step in the running program: a door or a window put
// into a wall with the cut it makes, a symbol on a circuit with its circuit ID text, a wall
// drawn with its dimension, a snippet with the circuits it brings. One Ctrl+Z takes the whole
// action back and one Ctrl+Y makes it again, and the history's limit of 25 counts such a step
// once. What an undo gives back is what was there, bit for bit, curved wires far out included.
#include "app/startup/startup.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/property_records.h"
#include "editing/model/undo_history.h"
#include "editing/ui/snippet_commands.h"
#include "plan/model/circuit_store.h"
#include "plan/model/circuits.h"
#include "plan/ui/circuit_commands.h"
#include "plan/ui/project_tree.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/numbers.h"
#include "shell/window/command_bars.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/plan_drawing.h"
#include "support/process_until.h"
#include "support/started_program.h"
#include "support/user_input.h"
#include "support/view_mouse.h"

#include <QFileInfo>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <functional>

namespace {

class ActionUndoStepTest : public DeskProgramTest
{
};

// A key as the user presses it: the main window has the keyboard, the widget with the focus
// gets the key, the window's shortcuts first.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no widget has the keyboard";
    QTest::keyClick(focus, key, modifiers);
}

QString UndoCaption() { return MainForm->commandbarMainMenu()->Caption(MenuId::Undo); }

// An object as it is compared: a text box's part without the handles of the other parts
// that its URL names (made again, they have new ones).
vd::EntityPtr Comparable(const vd::EntityPtr &e)
{
    vd::EntityPtr copy = e->clone();
    if (const int role = ISOBJECTPARTOFTEXTBOX(e->url()))
        copy->setUrl(QString::number(role));
    return copy;
}

// The plan's objects as copies, to compare with what it holds later.
using Plan = std::vector<vd::EntityPtr>;
Plan TakePlan()
{
    Plan plan;
    for (const vd::EntityPtr &e : MainDrawing().entities())
        plan.push_back(Comparable(e));
    return plan;
}

QString Named(const vd::EntityPtr &e) { return e->typeName() + QLatin1Char(' ') + e->label(); }

// The objects the plan holds beyond `want` and those of `want` it lacks, a line each; handles
// are left out: an object undone and made again has a new one.
std::string Differences(const Plan &want)
{
    std::vector<bool> matched(want.size());
    QStringList out;
    for (const vd::EntityPtr &e : TakePlan()) {
        size_t i = 0;
        while (i < want.size() && (matched[i] || !e->sameContent(*want[i], false)))
            ++i;
        if (i < want.size())
            matched[i] = true;
        else
            out << QStringLiteral("more: ") + Named(e);
    }
    for (size_t i = 0; i < want.size(); ++i) {
        if (!matched[i])
            out << QStringLiteral("lacks: ") + Named(want[i]);
    }
    return out.join(QLatin1Char('\n')).toStdString();
}

bool HasText(const QString &text)
{
    for (const vd::EntityPtr &e : MainDrawing().entities()) {
        if (const auto t = vd::entityCast<vd::TextEnt>(e); t && t->textString() == text)
            return true;
    }
    return false;
}

constexpr long AlignLeft = 133;

// The wall tool picked from the Walls library as the user picks it.
void PickWallTool()
{
    PickStarterSymbol(QStringLiteral("Wall"));
    ASSERT_EQ(ActiveDrawingTool.ToolType, ToolWall);
}

} // namespace

TEST_F(ActionUndoStepTest, EachActionIsOneUndoStepTakenBackAndMadeAgainWhole)
{
    const double f = GetScaleRatioValue();
    const vd::Pt o{2, 2};
    // A wall of 12 ft along y = at.
    const auto wallAt = [&](double y) { DrawWallWithTool({o.x, y}, {o.x + 144 * f, y}); };
    const auto middleOf = [&](double y) { return vd::Pt{o.x + 72 * f, y}; };
    struct Row
    {
        const char *what;
        std::function<void()> prepare; // what stands before the action
        std::function<void()> act;     // the action
        QString caption;               // the Undo command after it
        std::function<bool()> made;    // the action made all it makes
    };
    const Row rows[] = {
        {"a door put into a wall",
         [&] { wallAt(o.y); },
         [&] { ASSERT_TRUE(PlaceStarterSymbol(QStringLiteral("Door 32"), middleOf(o.y))); },
         "Undo Add Door (",
         [] { return true; }},
        {"a window put into a wall",
         [&] { wallAt(o.y + 60 * f); },
         [&] { ASSERT_TRUE(PlaceStarterSymbol(QStringLiteral("Window 36"), middleOf(o.y + 60 * f))); },
         "Undo Add Window (",
         [] { return true; }},
        {"an outlet on a circuit that has an ID",
         [&] {
             const QString circuit = QStringLiteral("Kitchen");
             AddCircuit(4, circuit, QString(), false);
             SetObjectXProperty(GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(4)), circuit,
                                QStringLiteral("K7"), false, CircuitIdTextPart, CircuitRecordDelimiter());
             ASSERT_TRUE(FindCircuitTreeNode(4, circuit));
             ProjectTree()->setCurrentItem(FindCircuitTreeNode(4, circuit));
         },
         [&] { ASSERT_TRUE(PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {o.x, o.y + 120 * f})); },
         "Undo Add Duplex Outlet (",
         [] { return HasText(QStringLiteral("K7")); }},
        {"a snippet that brings the circuit of its outlet",
         [&] {
             // An outlet on the circuit "Den" saved as a snippet; the circuit deleted since.
             const QString circuit = QStringLiteral("Den");
             AddCircuit(4, circuit, QString(), false);
             ProjectTree()->setCurrentItem(FindCircuitTreeNode(4, circuit));
             ASSERT_TRUE(PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {o.x, o.y + 150 * f}));
             MainForm->MainMenuExecute(MenuId::SelectAll);
             const QString folder = ProjectsFolder();
             SnippetWindows.BrowseForFile = [folder](const SnippetBrowseRequest &, QString &path, QString &name) {
                 path = folder;
                 name = QStringLiteral("den.vdf");
                 return true;
             };
             MainForm->MainMenuExecute(MenuId::SaveAsSnippet);
             ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("/den.vdf")));
             DeleteCircuit(4, circuit);
             ASSERT_EQ(GetCircuitIndex(4, circuit), -1);
         },
         [&] { MainForm->MainMenuExecute(MenuId::InsertSnippet); },
         "Undo Paste (",
         [] { return GetCircuitIndex(4, QStringLiteral("Den")) >= 0 && FindCircuitTreeNode(4, QStringLiteral("Den")); }},
        {"a wall drawn with its dimension",
         [&] {
             PickWallTool();
             ClickView({o.x, o.y + 180 * f});
         },
         [&] { ClickView({o.x + 144 * f, o.y + 180 * f}); },
         "Undo Add Stud Wall (",
         [] { return true; }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Compared without the selection's look: a click beside the plan before each look.
        row.prepare();
        ASSERT_FALSE(HasFatalFailure());
        ClearSelection(2);
        const Plan before = TakePlan();
        const long steps = UndoPosition;
        row.act();
        ASSERT_FALSE(HasFatalFailure());
        ClearSelection(2);
        const Plan after = TakePlan();
        ASSERT_GT(after.size(), before.size() + 1) << "the action made one object only";
        ASSERT_TRUE(row.made());
        EXPECT_TRUE(UndoCaption().startsWith(row.caption)) << UndoCaption().toStdString();

        Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Differences(before), "") << "after one Ctrl+Z";
        EXPECT_EQ(UndoPosition, steps);
        Press(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(Differences(after), "") << "after Ctrl+Y";
        EXPECT_TRUE(UndoCaption().startsWith(row.caption)) << UndoCaption().toStdString();
    }
}

// Twenty-six walls, each with its dimension: the history keeps the last 25 of them whole.
TEST_F(ActionUndoStepTest, TheLimitOfTwentyFiveStepsCountsAWallWithItsDimensionOnce)
{
    const double f = GetScaleRatioValue();
    PickWallTool();
    ClickView({2, 2});
    const Plan empty = TakePlan();
    Plan first;
    for (int n = 1; n <= 26; ++n) {
        ClickView({2 + 12 * f * (n % 2), 2 + 12 * f * n});
        if (n == 1)
            first = TakePlan();
    }
    ASSERT_EQ(MainDrawing().count() - qsizetype(empty.size()), 52) << "26 walls and their dimensions";
    for (int n = 26; n >= 2; --n)
        Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Differences(first), "") << "the first wall is what is left";
    EXPECT_EQ(UndoCaption(), QStringLiteral("Undo"));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Differences(first), "") << "nothing older is kept";
}

// Objects a million feet out, curved wires among them (one as drawn here, one as another
// program rounded its corners, its bulges in the last digits its own, read from its file),
// aligned left and the alignment undone with Ctrl+Z, or dragged and the drag taken back with
// Escape: once the selection is let go every object is bit for bit what it was.
TEST_F(ActionUndoStepTest, WhatIsTakenBackIsGivenBackBitForBit)
{
    const QString circuit = QStringLiteral("Circuit 1");
    if (GetCircuitIndex(4, circuit) < 0)
        AddCircuit(4, circuit, QString(), false);
    ProjectTree()->setCurrentItem(FindCircuitTreeNode(4, circuit));
    const double f = GetScaleRatioValue();
    const vd::Pt far{12e6 * f, 12e6 * f};
    CentreViewOn(far + vd::Pt{3, 3});
    std::vector<std::shared_ptr<vd::PolylineEnt>> wires;
    for (const double up : {0.0, 2.0}) {
        const long before = MainDrawing().count();
        StartDrawingTool(ToolCurvedWire, ModeFree);
        for (const vd::Pt &p : std::vector<vd::Pt>{{2.13, 2.07}, {3.31, 2.19}, {3.77, 3.41}, {4.9, 3.3}})
            ClickView(far + p + vd::Pt{0, up});
        ClickView(far + vd::Pt{4.9, 3.3 + up}, Qt::RightButton);
        ExitDrawingTool(false);
        ASSERT_EQ(MainDrawing().count(), before + 1);
        wires.push_back(vd::entityCast<vd::PolylineEnt>(MainDrawing().entityAt(before)));
        ASSERT_TRUE(wires.back());
        ASSERT_EQ(wires.back()->vertexCount(), 6) << "drawn with rounded corners";
    }
    // The second as another program rounded it.
    std::vector<vd::Vertex> v = wires[1]->vertices();
    for (vd::Vertex &corner : v)
        corner.bulge *= 1 + 4e-12;
    wires[1]->setVertices(v);
    DrawRunWithTool(ToolLine, 0, far + vd::Pt{1.37, 4.11}, far + vd::Pt{2.93, 4.71});
    ASSERT_TRUE(PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), far + vd::Pt{5.5, 5.5}));
    ASSERT_TRUE(SaveProjectFile(ProjectsFolder(), QStringLiteral("Far out.vdf")));
    OpenProjectFile(ProjectsFolder(), QStringLiteral("Far out.vdf"));
    for (auto &wire : wires) {
        wire = vd::entityCast<vd::PolylineEnt>(MainDrawing().findByHandle(wire->handle()));
        ASSERT_TRUE(wire);
    }
    // The plan opens showing all of it, the page at the origin too: the user zooms to the wires.
    MainForm->VDPro1()->ZoomWindow(QPointF(far.x, far.y), QPointF(far.x + 8, far.y + 8));
    const Plan opened = TakePlan();
    const vd::Pt onTheLine = OnPixel(far + vd::Pt{2.15, 4.41});

    const struct
    {
        const char *what;
        std::function<void()> act;
    } rows[] = {
        {"Align Left undone with the selection held",
         [] {
             MainForm->MainMenuExecute(AlignLeft);
             Press(Qt::Key_Z, Qt::ControlModifier);
         }},
        {"Align Left undone after the selection was let go",
         [] {
             MainForm->MainMenuExecute(AlignLeft);
             Press(Qt::Key_Escape, Qt::NoModifier);
             Press(Qt::Key_Z, Qt::ControlModifier);
         }},
        {"a drag taken back with Escape",
         [&] {
             const vd::Box was = wires[0]->bbox();
             SendViewMouse(QEvent::MouseMove, onTheLine);
             SendViewMouse(QEvent::MouseButtonPress, onTheLine, Qt::LeftButton);
             SendViewMouse(QEvent::MouseMove, onTheLine + vd::Pt{0.6, 0.4}, Qt::NoButton, Qt::LeftButton);
             ASSERT_TRUE(ProcessUntil([&] { return !(wires[0]->bbox() == was); })) << "the wire did not follow the pointer";
             ASSERT_TRUE(KeyToFocus(Qt::Key_Escape));
             SendViewMouse(QEvent::MouseButtonRelease, onTheLine + vd::Pt{0.6, 0.4}, Qt::LeftButton);
             EXPECT_EQ(wires[0]->vertexCount(), 4) << "held open with its corners while selected";
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const long steps = UndoPosition;
        MainForm->MainMenuExecute(MenuId::SelectAll);
        MainDrawingView()->setFocus(Qt::OtherFocusReason);
        row.act();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(UndoPosition, steps);
        if (CountSelectionObjects(MainDrawing(), QStringLiteral("0")) > 0)
            Press(Qt::Key_Escape, Qt::NoModifier);
        ASSERT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 0);
        EXPECT_EQ(Differences(opened), "");
    }
}
