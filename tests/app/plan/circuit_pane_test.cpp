// The properties pane of the Power node and of a circuit in the running program, after the
// clicks an electrician gives while working on a circuit: a device picked, an empty spot of the
// canvas, the circuit's node in the tree. The pane tells of what the tree has selected as the
// plan holds it.
#include "app/startup/startup.h"
#include "document/model/main_drawing.h"
#include "document/model/property_records.h"
#include "libraries/model/text_boxes.h"
#include "plan/model/circuit_store.h"
#include "plan/ui/project_tree.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd.h"
#include "plan/model/circuits.h"
#include "shell/core/options.h"
#include "shell/dialogs/text_input.h"
#include "shell/window/frm_main.h"
#include "support/modal_handler.h"
#include "support/plan_drawing.h"
#include "support/started_program.h"
#include "support/user_input.h"
#include "support/value_box_input.h"
#include "support/view_mouse.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CircuitPaneTest : public DeskProgramTest
{
protected:
    // A left click on a node's caption, as the user gives it.
    static void ClickNode(QTreeWidgetItem *node) { ClickTreeItem(ProjectTree(), node); }

    // What a label of the pane shows, or "(hidden)".
    static std::string Shown(const char *name)
    {
        const QLabel *l = MainForm->findChild<QLabel *>(QString::fromLatin1(name));
        return l && l->isVisibleTo(MainForm) ? l->text().toStdString() : "(hidden)";
    }
    static std::string Title()
    {
        const QLabel *l = MainForm->findChild<QLabel *>(QStringLiteral("lblPropertiesTitle"));
        if (!l)
            return "(none)";
        return (l->toolTip().isEmpty() ? l->text() : l->toolTip()).toStdString();
    }
    static bool VisibleTicked()
    {
        const QCheckBox *box = MainForm->findChild<QCheckBox *>(QStringLiteral("ctchkLayerControl_0"));
        return box && box->isVisibleTo(MainForm) && box->isChecked();
    }

    // (wires, symbols) of a Power circuit as the plan holds them.
    static std::pair<long, long> Counted(const QString &circuit)
    {
        long wires = 0, symbols = 0;
        for (const vd::EntityPtr &e : MainDrawing().entities()) {
            const QStringList f = e->label().split(QLatin1Char(','));
            if (f.size() < 17 || f[0] != QLatin1String("1") || f[1] != QLatin1String("4") || f[16].trimmed() != circuit)
                continue;
            const long item = long(NumberFromText(f[2]));
            wires += item == 254 ? 1 : 0;
            symbols += item >= 1 && item <= 244 ? 1 : 0;
        }
        return {wires, symbols};
    }

    // The pane against the tree's selected node and the plan: nothing here is hidden.
    static void ExpectPaneOfSelectedNode(const char *when)
    {
        SCOPED_TRACE(when);
        QTreeWidgetItem *node = SelectedTreeNode();
        ASSERT_TRUE(node);
        const NodeTagInfo t = NodeTagOf(node);
        ASSERT_EQ(t.MainCategory, 1);
        ASSERT_EQ(t.SubCategory, 4);
        EXPECT_TRUE(VisibleTicked());
        if (t.Index > 0) {
            const QString name = node->text(0).trimmed();
            EXPECT_EQ(Title(), "Power Circuit");
            EXPECT_EQ(Shown("lblPropertiesCircuitInfo_2"), name.toStdString());
            const auto [wires, symbols] = Counted(name);
            EXPECT_EQ(Shown("lblPropertiesCircuitInfo_4"), std::to_string(wires));
            EXPECT_EQ(Shown("lblPropertiesCircuitInfo_6"), std::to_string(symbols));
        } else {
            EXPECT_EQ(Title(), "Power - General");
            EXPECT_EQ(Shown("lblPropertiesCircuitTotal_1"), std::to_string(node->childCount()));
            EXPECT_EQ(Shown("lblPropertiesCircuitInfo_2"), "(hidden)");
        }
    }
};

} // namespace

TEST_F(CircuitPaneTest, AfterAClickOnEmptyCanvasThePaneTellsOfTheNodeTheTreeShows)
{
    const QString circuit = QStringLiteral("Circuit 1");
    if (GetCircuitIndex(4, circuit) < 0)
        AddCircuit(4, circuit, QString(), false);
    ClickNode(FindCircuitTreeNode(4, circuit));
    const vd::EntityPtr outlet = PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {4, 4});
    ASSERT_TRUE(outlet);
    DrawWireWithTool({4.5, 5}, {7, 5});
    ASSERT_EQ(Counted(circuit), std::make_pair(1L, 1L));
    ClickNode(FindCircuitTreeNode(4, circuit));
    ExpectPaneOfSelectedNode("the circuit worked on");

    // The outlet picked: the tree follows it to its circuit.
    DragOnView(outlet->bbox().center(), {});
    ASSERT_EQ(SelectedTreeNode(), FindCircuitTreeNode(4, circuit));

    // An empty spot clicked, then the circuit again, each with and without a device picked
    // before it.
    DragOnView({9, 1.5}, {});
    ExpectPaneOfSelectedNode("an empty spot clicked after the outlet");
    ClickNode(FindCircuitTreeNode(4, circuit));
    ExpectPaneOfSelectedNode("the circuit clicked in the tree");
    DragOnView({9, 1.5}, {});
    ExpectPaneOfSelectedNode("an empty spot clicked with the circuit selected");
    DragOnView(outlet->bbox().center(), {});
    ClickNode(FindCircuitTreeNode(4, circuit));
    ExpectPaneOfSelectedNode("the circuit clicked with the outlet picked");
}

// A circuit ID is kept as typed, commas and all, and changing it relabels every device of the
// circuit on the plan: the ID text boxes placed beside its outlets show the new ID.
TEST_F(CircuitPaneTest, ACircuitIdIsKeptAsTypedAndItsChangeRelabelsThePlan)
{
    const QString circuit = QStringLiteral("Circuit 1");
    if (GetCircuitIndex(4, circuit) < 0)
        AddCircuit(4, circuit, QString(), false);
    AddCircuitIdTextBoxOption = 1;
    // The ID typed into the "Change The Circuit ID" window of the circuit's pane, then OK.
    const auto changeId = [&circuit](const QString &id) {
        ClickNode(FindCircuitTreeNode(4, circuit));
        auto *button = MainForm->findChild<QPushButton *>(QStringLiteral("ctcmdPropertiesCircuitInfo_6"));
        ASSERT_TRUE(button && button->isVisibleTo(MainForm));
        QString typed;
        ModalHandler user([&typed, &id](QWidget *modal) {
            auto *dialog = qobject_cast<frmTextInput *>(modal);
            ASSERT_TRUE(dialog);
            dialog->Text1()->selectAll();
            QTest::keyClicks(dialog->Text1(), id);
            typed = dialog->Text1()->text();
            QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(typed, id) << "every key goes in";
        EXPECT_EQ(user.Titles, QStringList{QStringLiteral("Change The Circuit ID")});
    };
    // The texts of the circuit's ID boxes on the plan.
    const auto idBoxes = [&circuit] {
        QStringList texts;
        for (const vd::EntityPtr &e : MainDrawing().entities()) {
            const QStringList f = e->label().split(QLatin1Char(','));
            if (f.size() >= 17 && f[2] == QLatin1String("-7") && f[16].trimmed() == circuit && ISOBJECTPARTOFTEXTBOX(e->url()) == 1)
                texts << TextBoxUrlField(*e, TextBoxTextField);
        }
        return texts;
    };

    changeId(QStringLiteral("1,3"));
    EXPECT_EQ(Shown("lblPropertiesCircuitInfo_7"), "1,3");
    EXPECT_EQ(GetXpropFromPropertyObjectProcedure(GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(4)),
                                                  circuit, CircuitIdTextPart)
                  .toString(),
              QStringLiteral("1,3"));
    ClickNode(FindCircuitTreeNode(4, circuit));
    ASSERT_TRUE(PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {4, 4}));
    ASSERT_TRUE(PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {8, 4}));
    ASSERT_EQ(idBoxes(), QStringList({QStringLiteral("1,3"), QStringLiteral("1,3")})) << "an ID box beside each outlet";

    // The drawing as the screen shows it: a change of the labels must reach it.
    const auto screen = [] { return MainDrawingView()->grab().toImage(); };
    ClickNode(FindCircuitTreeNode(4, circuit));
    const QImage before = screen();
    changeId(QStringLiteral("5,7"));
    EXPECT_EQ(Shown("lblPropertiesCircuitInfo_7"), "5,7");
    EXPECT_EQ(idBoxes(), QStringList({QStringLiteral("5,7"), QStringLiteral("5,7")})) << "the old label does not stay";
    EXPECT_NE(screen(), before) << "the screen still shows the old labels";

    // The change is one step: Ctrl+Z puts back the old ID with its labels, Ctrl+Y both again.
    const auto storedId = [&circuit] {
        return GetXpropFromPropertyObjectProcedure(
                   GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(4)), circuit, CircuitIdTextPart)
            .toString();
    };
    const auto press = [](Qt::Key key) {
        ASSERT_TRUE(GiveMainWindowTheKeyboard());
        QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
    };
    for (const auto &[key, id] : {std::pair{Qt::Key_Z, "1,3"}, std::pair{Qt::Key_Y, "5,7"}}) {
        SCOPED_TRACE(key == Qt::Key_Z ? "Ctrl+Z" : "Ctrl+Y");
        press(key);
        EXPECT_EQ(storedId(), QLatin1String(id));
        EXPECT_EQ(idBoxes(), QStringList({QLatin1String(id), QLatin1String(id)}));
        EXPECT_EQ(Shown("lblPropertiesCircuitInfo_7"), id);
    }
}

// A circuit ID holds at most 10 characters: the "Change The Circuit ID" box stops the typing at
// the tenth, says why, and cuts a longer text pasted into it there, as it shows; OK keeps the
// ID the box showed.
TEST_F(CircuitPaneTest, ACircuitIdBoxStopsAtTenCharacters)
{
    const QString circuit = QStringLiteral("Circuit 1");
    if (GetCircuitIndex(4, circuit) < 0)
        AddCircuit(4, circuit, QString(), false);
    ClickNode(FindCircuitTreeNode(4, circuit));
    auto *button = MainForm->findChild<QPushButton *>(QStringLiteral("ctcmdPropertiesCircuitInfo_6"));
    ASSERT_TRUE(button && button->isVisibleTo(MainForm));
    QString typed, hint, pasted;
    ModalHandler user([&](QWidget *modal) {
        auto *dialog = qobject_cast<frmTextInput *>(modal);
        ASSERT_TRUE(dialog);
        QLineEdit *box = dialog->Text1();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("PANEL-A/12X"));
        typed = box->text();
        hint = HintShown(dialog);
        QApplication::clipboard()->setText(QStringLiteral("LP-2 EAST WING"));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        pasted = box->text();
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(user.Titles, QStringList{QStringLiteral("Change The Circuit ID")});
    EXPECT_EQ(typed.toStdString(), "PANEL-A/12") << "the eleventh key goes nowhere";
    EXPECT_EQ(hint.toStdString(), "This box holds at most 10 characters.");
    EXPECT_EQ(pasted.toStdString(), "LP-2 EAST ") << "the paste is cut where the box stops";
    EXPECT_EQ(Shown("lblPropertiesCircuitInfo_7"), "LP-2 EAST");
    EXPECT_EQ(GetXpropFromPropertyObjectProcedure(GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(4)),
                                                  circuit, CircuitIdTextPart)
                  .toString()
                  .toStdString(),
              "LP-2 EAST ")
        << "kept as the box showed it";
}
