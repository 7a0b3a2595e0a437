// The undo history of arrow-key nudges in the running program: every kind of object a plan
// holds comes back exactly through several nudges undone and redone, its memory figure is the
// heap it takes, and with the memory limit of the settings file the oldest steps go first, the
// last is kept and the activity log says so.
#include "app/startup/startup.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_record.h"
#include "canvas/ui/canvas_input.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/undo_steps.h"
#include "editing/model/undo_history.h"
#include "editing/ui/nudge_rotate.h"
#include "libraries/model/symbol_placement.h"
#include "plan/model/object_wall_snap.h"
#include "libraries/ui/symbol_placement_commands.h"
#include "platform/view/drawing_view.h"
#include "platform/vd/vd.h"
#include "shell/core/ini_file.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/window/command_bars.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_setup.h"
#include "shell/window/menu_table.h"
#include "support/plan_drawing.h"
#include "support/process_until.h"
#include "support/started_program.h"
#include "support/view_mouse.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>

#include <malloc.h>

#include <gtest/gtest.h>

namespace {

class UndoMemoryTest : public StartedProgramTest
{
protected:
    void PrepareHome() override
    {
        LinkInstalledSymbols();
        if (limitMB.isEmpty())
            return;
        QDir().mkpath(programFiles());
        IniFile ini(programFiles() + QStringLiteral("/Library.dat"));
        ini.setValue(QStringLiteral("Settings"), QStringLiteral("Undo Memory Limit MB"), limitMB);
        ASSERT_TRUE(ini.save().ok());
    }
    QString programFiles() const { return home.file(QStringLiteral("Documents/Tellmar Software/Quorvel 4.0/Program Files")); }

    // The right arrow tapped on the drawing, as the user taps it, the whole plan selected.
    void NudgeWholePlan()
    {
        MainForm->MainMenuExecute(MenuId::SelectAll);
        auto *view = MainCanvasInput()->View();
        ASSERT_TRUE(GiveMainWindowTheKeyboard());
        view->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(ProcessUntil([view] { return QApplication::focusWidget() == view; }));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        press.setTimestamp(stamp += 1000);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
        release.setTimestamp(stamp += 80);
        QApplication::sendEvent(QApplication::focusWidget(), &release);
        ASSERT_TRUE(ProcessUntil([] { return !KeyboardMoveObjectsPending(); }));
        QApplication::processEvents();
        // A click beside the plan: compared without the selection's look.
        ClearSelection(2);
    }

    QString limitMB; // the setting written before the start, none when empty
    quint64 stamp = 1000;
};

std::vector<vd::EntityPtr> Copies(const std::vector<vd::EntityPtr> &plan)
{
    std::vector<vd::EntityPtr> out;
    for (const vd::EntityPtr &e : plan)
        out.push_back(e->clone());
    return out;
}

// The objects that are not in the document or differ from the copies, by type.
QStringList Differing(const std::vector<vd::EntityPtr> &plan, const std::vector<vd::EntityPtr> &want)
{
    QStringList out;
    for (size_t i = 0; i < plan.size(); ++i) {
        if (!plan[i]->isInDocument() || !plan[i]->sameContent(*want[i], false))
            out << plan[i]->typeName() + QLatin1Char(' ') + plan[i]->label();
    }
    return out;
}

} // namespace

TEST_F(UndoMemoryTest, EveryKindOfAPlanComesBackExactlyThroughNudgesUndoneAndRedone)
{
    // A room with a door cut into its bottom wall, outlets (one carrying extended data of
    // every type) and a wire between them, a note, a dimension and a hatched floor.
    const double f = GetScaleRatioValue();
    const PageRect page = PageBoundaries[1];
    const vd::Pt o{page.MinX + 2, page.MinY + 2};
    DrawRoomWithTool(o, 144, 120);
    const long beforeDoor = MainDrawing().count();
    const vd::EntityPtr door = PlaceStarterSymbol(QStringLiteral("Door 32"), {o.x + 50 * f, o.y});
    ASSERT_TRUE(door);
    ASSERT_TRUE(IsDoorKey(door->label()));
    ASSERT_GT(MainDrawing().count(), beforeDoor + 1) << "the door did not cut its wall";
    const vd::EntityPtr a = PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {o.x + 20 * f, o.y + 118 * f});
    const vd::EntityPtr b = PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {o.x + 100 * f, o.y + 118 * f});
    ASSERT_TRUE(a && b);
    a->xprops().add(vd::XProp::text(QStringLiteral("INVENTORY"), QStringLiteral("Receptacle%1 15A").arg(QChar(255))));
    a->xprops().add(vd::XProp::point(QStringLiteral("ANCHOR"), {1.0 / 3, -0.0, 7}));
    a->xprops().add(vd::XProp::real(QStringLiteral("HEIGHT"), 0.1 + 0.2));
    a->xprops().add(vd::XProp::int16(QStringLiteral("COUNT"), -7));
    a->xprops().add(vd::XProp::int32(QStringLiteral("CODE"), 2000000001));
    DrawWireWithTool(a->bbox().center(), b->bbox().center());

    vd::Document &doc = MainDrawing();
    auto note = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &doc));
    note->setTextString(QStringLiteral("Kitchen"));
    note->setInsertionPoint({o.x + 60 * f, o.y + 60 * f});
    note->setHeight(6 * f);
    note->setRotation(-0.0);
    note->setLayerName(GetCategoryLayerName(1, 5));
    doc.add(note);
    auto dim = vd::entityCast<vd::DimensionEnt>(vd::createEntity(vd::EntityKind::Dimension, &doc));
    dim->setDimType(1);
    dim->setDefPoint1(o);
    dim->setDefPoint2({o.x + 144 * f, o.y});
    dim->setLinePosition({o.x, o.y - 12 * f});
    dim->setDimText(QStringLiteral("12' - 0\""));
    dim->setLayerName(GetCategoryLayerName(1, 5));
    doc.add(dim);
    auto floor = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &doc));
    floor->setVertices({{o.x + 10 * f, o.y + 10 * f, 0}, {o.x + 40 * f, o.y + 10 * f, 0}, {o.x + 40 * f, o.y + 40 * f, 0.4},
                        {o.x + 10 * f, o.y + 10 * f, 0}});
    floor->setFillMode(12);
    floor->setHatchBlock(QStringLiteral("ANSI31"));
    floor->setHatchScale(0.25);
    floor->setHatchAngle(0.7853981633974483);
    floor->setFillBkColor(vd::Color::rgb(200, 180, 10));
    floor->setToolTip(QStringLiteral("Tiled floor"));
    floor->setLayerName(GetCategoryLayerName(1, 5));
    doc.add(floor);

    // The objects Select All takes, which a nudge moves.
    MainForm->MainMenuExecute(MenuId::SelectAll);
    const std::vector<vd::EntityPtr> plan = doc.sets().find(QStringLiteral("0"))->items();
    ClearSelection(2);
    QStringList kinds;
    for (const vd::EntityPtr &e : plan)
        kinds << e->typeName();
    for (const vd::EntityPtr &e : std::vector<vd::EntityPtr>{door, a, b, note, dim, floor})
        ASSERT_NE(std::find(plan.begin(), plan.end(), e), plan.end()) << e->typeName().toStdString() << kinds.join(' ').toStdString();
    std::vector<std::vector<vd::EntityPtr>> states{Copies(plan)};
    const long drawn = UndoStepsUpperBound(); // the steps of drawing the plan
    for (int n = 1; n <= 3; ++n) {
        NudgeWholePlan();
        states.push_back(Copies(plan));
        ASSERT_EQ(Differing(plan, states[0]).size(), qsizetype(plan.size())) << "nudge " << n << " moved not all";
    }
    ASSERT_EQ(UndoStepsUpperBound(), drawn + 6);
    // The plan after one nudge is the plan before the next: kept once.
    const size_t after1 = size_t(drawn + 2);
    EXPECT_EQ(GetUndoStepItemCount(long(after1)), long(plan.size()));
    EXPECT_EQ(UndoSteps[after1].Items, UndoSteps[after1 + 1].Items);
    EXPECT_EQ(UndoSteps[after1 + 2].Items, UndoSteps[after1 + 3].Items);

    for (int n = 3; n >= 1; --n) {
        MainForm->MainMenuExecute(MenuId::Undo);
        EXPECT_EQ(Differing(plan, states[size_t(n - 1)]), QStringList()) << "undo of nudge " << n;
    }
    for (int n = 1; n <= 3; ++n) {
        MainForm->MainMenuExecute(MenuId::Redo);
        EXPECT_EQ(Differing(plan, states[size_t(n)]), QStringList()) << "redo of nudge " << n;
    }
    EXPECT_EQ(a->xprops(), states[3][size_t(std::find(plan.begin(), plan.end(), a) - plan.begin())]->xprops());
}

// The history's memory figure against the heap it frees when cleared, for 20,000 symbols that
// each carry a label of their own. While the symbols are in the drawing their labels are the
// drawing's heap; once deleted, the history alone holds them, once however many steps name them.
TEST_F(UndoMemoryTest, TheMemoryFigureIsTheHeapTheHistoryTakes)
{
    const double f = GetScaleRatioValue();
    const PageRect page = PageBoundaries[1];
    const vd::EntityPtr outlet = PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {page.MinX + 10 * f, page.MinY + 10 * f});
    ASSERT_TRUE(outlet);
    vd::Document &doc = MainDrawing();
    vd::EntityPtr symbol;
    for (int i = 0; i < 20000; ++i) {
        symbol = outlet->clone();
        symbol->setLabel(outlet->label() + QStringLiteral(",Outlet %1 of the east wing").arg(i));
        vd::entityCast<vd::InsertEnt>(symbol)->setInsertionPoint({page.MinX + (i % 200) * f, page.MinY + (i / 200) * f});
        doc.add(symbol);
    }
    const auto heap = [] { return mallinfo2().uordblks; };
    const struct
    {
        const char *what;
        bool deleted;
    } rows[] = {{"three nudges", false}, {"three nudges, then the symbols deleted", true}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        ClearUndoHistory();
        const size_t empty = UndoHistoryMemoryBytes();
        for (int n = 0; n < 3; ++n)
            NudgeWholePlan();
        if (r.deleted) {
            MainForm->MainMenuExecute(MenuId::SelectAll);
            MainForm->MainMenuExecute(MenuId::Delete);
            ASSERT_FALSE(symbol->isInDocument());
        }
        ASSERT_GE(UndoStepsUpperBound(), 6);
        const double figure = double(UndoHistoryMemoryBytes() - empty);
        const size_t held = heap();
        ClearUndoHistory();
        const double freed = double(held - heap());
        EXPECT_GT(figure, 0.95 * freed) << figure << " counted, " << freed << " freed";
        EXPECT_LT(figure, 1.05 * freed) << figure << " counted, " << freed << " freed";
    }
}

class UndoMemoryLimitTest : public UndoMemoryTest
{
protected:
    void PrepareHome() override
    {
        limitMB = QStringLiteral("1");
        UndoMemoryTest::PrepareHome();
    }
};

TEST_F(UndoMemoryLimitTest, PastTheLimitOfTheSettingsFileTheOldestNudgesGoAndTheLogSaysSo)
{
    ASSERT_EQ(UndoMemoryLimitMB, 1);
    // 4,000 wall outlines: a few hundred kilobytes a snapshot, so 1 MB holds a few nudges.
    vd::Document &doc = MainDrawing();
    const QString walls = GetCategoryLayerName(1, 1);
    for (int i = 0; i < 4000; ++i) {
        auto wall = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &doc));
        const double x = 10.0 * (i % 80) + i / 9.0, y = 10.0 * (i / 80);
        wall->setVertices({{x, y, 0}, {x + 8, y, 0}, {x + 8, y + 0.5, 0}, {x, y + 0.5, 0}, {x, y, 0}});
        wall->setLabel(QStringLiteral("1,1,1,0,1,,,,0,100,6,144,Stud Wall,Walls"));
        wall->setLayerName(walls);
        wall->setFillMode(1);
        doc.add(wall);
    }
    const std::vector<vd::EntityPtr> plan = doc.entities();
    std::vector<std::vector<vd::EntityPtr>> states{Copies(plan)};
    const int nudges = 6;
    for (int n = 1; n <= nudges; ++n) {
        NudgeWholePlan();
        states.push_back(Copies(plan));
        EXPECT_LE(UndoHistoryMemoryBytes(), UndoHistoryMemoryBudget()) << "nudge " << n;
    }
    const long kept = UndoStepsUpperBound() / 2;
    ASSERT_GE(kept, 1);
    ASSERT_LT(kept, nudges) << "nothing was dropped";
    EXPECT_EQ(MainForm->commandbarMainMenu()->Caption(MenuId::Undo), "Undo Group Move (Floor Plans)");

    // Undo all the way goes back to where the oldest kept nudge began, and no further.
    for (long n = nudges; n > nudges - kept; --n) {
        MainForm->MainMenuExecute(MenuId::Undo);
        ASSERT_EQ(Differing(plan, states[size_t(n - 1)]), QStringList()) << "undo of nudge " << n;
    }
    EXPECT_EQ(MainForm->commandbarMainMenu()->Caption(MenuId::Undo), "Undo");
    MainForm->MainMenuExecute(MenuId::Undo);
    EXPECT_EQ(Differing(plan, states[size_t(nudges - kept)]), QStringList());

    QFile log(programFiles() + QStringLiteral("/QVL4 Activity Log File.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("    - Undo history over its memory limit of 1 MB: the 1 oldest step(s) dropped")))
        << text.right(3000).toStdString();
}

class UndoMemoryLimitTooHighTest : public UndoMemoryTest
{
protected:
    void PrepareHome() override
    {
        limitMB = QStringLiteral("1048576");
        UndoMemoryTest::PrepareHome();
    }
};

// A limit far above any machine's memory is cut to the highest one, and the log of the start says so.
TEST_F(UndoMemoryLimitTooHighTest, IsCutToTheHighestLimitAndTheLogSaysSo)
{
    EXPECT_EQ(UndoMemoryLimitMB, MaxUndoMemoryLimitMB);
    QFile log(programFiles() + QStringLiteral("/QVL4 Activity Log File.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("    - Setting \"Undo Memory Limit MB\": \"1048576\" is above the highest; "
                                             "value used: 16384")))
        << text.left(3000).toStdString();
}
