// A circuit's wire and symbol counts in the running program follow what the plan holds
// through the Edit menu's Select All, Delete, Undo and Redo: on the circuit's record and in
// the circuit panel of the properties window.
#include "app/startup/startup.h"
#include "document/model/main_drawing.h"
#include "document/model/property_records.h"
#include "editing/model/paste.h"
#include "plan/model/circuit_store.h"
#include "plan/ui/project_tree.h"
#include "platform/vd/vd.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/caption_fit.h"
#include "support/startup_home.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace {
const QString Circuit = QStringLiteral("Circuit 1");

class CircuitCountsTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        PrepareStartupHome(home);
        env = QuietStartupEnvironment();
        ASSERT_EQ(Main(env), StartupResult::Running);
    }
    void TearDown() override
    {
        delete MainForm;
        MainForm = nullptr;
        ForgetStartupHome();
    }

    // The drawing of the symbols: a circle.
    static QString SymbolBlock()
    {
        const QString name = QStringLiteral("TEST_RECEPTACLE");
        if (!MainDrawing().blocks().find(name)) {
            auto circle = vd::entityCast<vd::CircleEnt>(vd::createEntity(vd::EntityKind::Circle));
            circle->setRadius(4);
            MainDrawing().blocks().add(name)->add(circle);
        }
        return name;
    }

    // A symbol or wire of the circuit on the Power layer, labelled as placement labels it.
    static void AddCircuitObject(vd::EntityKind kind, long itemType, double x)
    {
        const vd::EntityPtr e = vd::createEntity(kind, &MainDrawing());
        if (auto insert = vd::entityCast<vd::InsertEnt>(e)) {
            insert->setBlockName(SymbolBlock());
            insert->setInsertionPoint({x, 10});
        }
        if (auto wire = vd::entityCast<vd::PolylineEnt>(e))
            wire->setVertices({{x, 0, 0}, {x + 20, 0, 0}});
        e->setLayerName(QStringLiteral("POWER"));
        e->setLabel(QStringLiteral("1,4,%1,1,1,,,,0,100,,,Item,Items,,,%2").arg(itemType).arg(Circuit));
        MainDrawing().add(e);
    }

    // (wires, symbols) as the circuit's record holds them.
    static std::pair<long, long> Stored()
    {
        const vd::EntityPtr record = GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(4));
        return {GetXpropFromPropertyObjectProcedure(record, Circuit, 1).toString().toLong(),
                GetXpropFromPropertyObjectProcedure(record, Circuit, 2).toString().toLong()};
    }

    // (wires, symbols) as the circuit panel shows them.
    static std::pair<QString, QString> Shown()
    {
        auto text = [](const char *name) {
            const QLabel *l = MainForm->findChild<QLabel *>(QString::fromLatin1(name));
            return l && l->isVisibleTo(MainForm) ? l->text() : QStringLiteral("(hidden)");
        };
        return {text("lblPropertiesCircuitInfo_4"), text("lblPropertiesCircuitInfo_6")};
    }

    TempHome home;
    StartupEnvironment env;
};
} // namespace

TEST_F(CircuitCountsTest, DeleteUndoAndRedoKeepTheCountsOfWhatThePlanHolds)
{
    if (GetCircuitIndex(4, Circuit) < 0)
        AddCircuit(4, Circuit, QString(), false);
    for (int i = 0; i < 10; ++i)
        AddCircuitObject(vd::EntityKind::Insert, 20, 30.0 * i);
    for (int i = 0; i < 3; ++i)
        AddCircuitObject(vd::EntityKind::Polyline, 254, 30.0 * i);
    RecountCircuit(4, Circuit);
    ASSERT_EQ(Stored(), std::make_pair(3L, 10L));
    // The user clicks the circuit in the project tree.
    QTreeWidgetItem *node = FindCircuitTreeNode(4, Circuit);
    ASSERT_NE(node, nullptr);
    ProjectTree()->setCurrentItem(node);
    EXPECT_EQ(Shown(), std::make_pair(QStringLiteral("3"), QStringLiteral("10")));
    // Read on screen whole, not cut to their first digit.
    MainForm->resize(1280, 1000);
    QApplication::processEvents();
    QWidget *panel = MainForm->findChild<QWidget *>(QStringLiteral("picPropertiesGeneral_10"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(CutCaptions(panel).join(QStringLiteral("; ")).toStdString(), "");

    const struct
    {
        long command;
        long wires, symbols;
    } steps[] = {{MenuId::Delete, 0, 0}, {MenuId::Undo, 3, 10}, {MenuId::Redo, 0, 0}, {MenuId::Undo, 3, 10}};
    for (const auto &step : steps) {
        SCOPED_TRACE(FindMenuItemDef(step.command)->caption);
        if (step.command == MenuId::Delete)
            MainForm->MainMenuExecute(MenuId::SelectAll);
        MainForm->MainMenuExecute(step.command);
        EXPECT_EQ(Stored(), std::make_pair(step.wires, step.symbols));
        ProjectTree()->setCurrentItem(FindCircuitTreeNode(4, Circuit));
        EXPECT_EQ(Shown(), std::make_pair(QString::number(step.wires), QString::number(step.symbols)));
    }
}
