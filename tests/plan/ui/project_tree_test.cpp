// The project tree: built from the project's records, its node clicks and check boxes, and
// how it follows the drawing selection.
#include "plan/ui/project_tree.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/tool_services.h"
#include "editing/model/undo_history.h"
#include "plan_records_fixture.h"
#include "shell/window/command_services.h"
#include "shell/window/main_services.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {
// On top of PlanRecordsTest's records, this fixture adds four circuits and a shown project tree,
// and replaces the canvas, project and library-strip services with lambdas that log their calls
// into the list fields below.
class ProjectTreeTest : public PlanRecordsTest
{
protected:
    void SetUp() override
    {
        PlanRecordsTest::SetUp();
        ResetToolServices();
        ResetCanvasServices();
        ResetCommandServices();
        MainServices = MainWindowServices();
        // Circuits are stored in this order, and the tags follow it: Kitchen is entry 1, Kitchen 2
        // is entry 2 (tag "1,4,0,2,1") and Den is entry 3 (tag "1,4,0,3,1"). Kitchen carries
        // organizer code K with strip 1; Kitchen 2 carries L with strip 0.
        PutCircuit(4, "Kitchen", 5, "K", 1);
        PutCircuit(4, "Kitchen 2", 5, "L", 0);
        PutCircuit(4, "Den", 5);
        PutCircuit(5, "Data", 5);

        // The view is sized and shown so that visualItemRect, CheckBoxRect and grab return real
        // geometry for the mouse clicks and the pixel comparison.
        tree = new ProjectTreeView;
        tree->resize(260, 420);
        tree->show();
        // The view is registered before InstallProjectTree, which wires the services to the
        // registered tree.
        SetProjectTree(tree);
        InstallProjectTree();
        // Logs each properties setup as "main,sub,item". For example, a click on Den logs
        // "1,4,-3".
        CanvasServices.SetupPropertiesForCategory = [this](long m, long s, long i) {
            properties << QStringLiteral("%1,%2,%3").arg(m).arg(s).arg(i);
        };
        CanvasServices.SetupPropertiesForSelection = [this] { properties << QStringLiteral("selection"); };
        // Stored as selector*10+category in one number, so each call is a single list entry.
        ProjectServices.DrawPageSelectPages = [this](long selector, long category) { pageSelectors << selector * 10 + category; };
        // Logs "title (flags): prompt" and answers 1, so no message box ever blocks a test.
        ProjectServices.ShowMessage = [this](const QString &prompt, long flags, const QString &title) {
            messages << QStringLiteral("%1 (%2): %3").arg(title).arg(flags).arg(prompt);
            return 1L;
        };
        // Library names are made from the category numbers. Loading always stores the item-0 name
        // as the loaded library, so a later lookup can compare against it, and each load is logged
        // in loads.
        LibraryStripServices.LibraryName = [](long m, long s, long t) { return QStringLiteral("LIB_%1_%2_%3").arg(m).arg(s).arg(t); };
        LibraryStripServices.LoadedLibraryName = [this] { return loaded; };
        LibraryStripServices.LoadMainLibraryForCategory = [this](long m, long s) {
            loaded = QStringLiteral("LIB_%1_%2_0").arg(m).arg(s);
            loads << loaded;
        };
        LibraryStripServices.CurrentOrganizer = [this] { return strip; };
        // Keeps the organizer last laid out and counts the layouts. A test can then see that
        // laying out the same organizer again is skipped.
        LibraryStripServices.ArrangeMainLibraryByOrganizer = [this](const LibraryOrganizer &o) {
            strip = o;
            ++arranges;
        };
        LibraryStripServices.RedrawMainDrawing = [] {};
        // Expanding Power and Structured makes their circuit rows visible, since a collapsed child
        // has no visual rect to click.
        BuildTreeFromVDDocumentProcedure();
        OpenFloorPlanNode();
        Node("Power")->setExpanded(true);
        Node("Structured")->setExpanded(true);
        // Resets the current category after the tree has been opened, so each test starts from
        // Floor Plans with no circuit.
        CurrentCategory = CategoryRecord{1, 0, 0, QString()};
    }
    void TearDown() override
    {
        // The tree is unregistered before it is deleted, so the registered pointer never refers to
        // a deleted view.
        SetProjectTree(nullptr);
        delete tree;
        ResetToolServices();
        ResetCanvasServices();
        ResetCommandServices();
        MainServices = MainWindowServices();
        PlanRecordsTest::TearDown();
    }

    QTreeWidgetItem *Node(const QString &caption) const
    {
        // Returns the first exact caption match in tree order, or nullptr. The captions in these
        // tests are unique.
        const QList<QTreeWidgetItem *> found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Press events carry the button in the buttons state, and release events carry none, as
        // real mouse input does. The event goes to the viewport, which is where the tree view
        // handles mouse input.
        QMouseEvent e(type, QPointF(at), tree->viewport()->mapToGlobal(QPointF(at)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &e);
    }
    void Click(QPoint at)
    {
        Mouse(QEvent::MouseButtonPress, at);
        Mouse(QEvent::MouseButtonRelease, at);
    }
    // Aims 20 pixels right of the row's centre, while ClickCheckBox aims at the box itself. The
    // two clicks reach different handling: selecting the node, or toggling it without selecting.
    void ClickCaption(const QString &caption) { Click(tree->visualItemRect(Node(caption)).center() + QPoint(20, 0)); }
    void ClickCheckBox(const QString &caption) { Click(tree->CheckBoxRect(Node(caption)).center()); }
    // Selection set "0" is the set that SelectTreeNodeForSelection("0") reads below.
    static vd::SelectionSet &Selection() { return *MainDrawing().sets().open(QStringLiteral("0")); }
    static bool Checked(QTreeWidgetItem *n) { return n->checkState(0) == Qt::Checked; }

    ProjectTreeView *tree = nullptr;
    QStringList properties, messages, loads;
    QList<long> pageSelectors;
    QString loaded;
    LibraryOrganizer strip;
    int arranges = 0;
};
} // namespace

TEST_F(ProjectTreeTest, BuiltFromTheRecords)
{
    // Each root's tag has its main category first and zeros after. Sub-category nodes end in 2, as
    // in "1,3,0,0,2", and only they and circuits have check boxes.
    ASSERT_EQ(tree->topLevelItemCount(), 6);
    const char *roots[] = {"Floor Plans", "Documents", "Invoices", "Estimates", "Inventory", "Labels"};
    for (int m = 0; m < 6; ++m) {
        QTreeWidgetItem *root = tree->topLevelItem(m);
        EXPECT_EQ(root->text(0), roots[m]);
        EXPECT_EQ(NodeTag(root), MakeNodeTag(m + 1, 0, 0, 0, 0));
        EXPECT_TRUE(root->font(0).bold());
        EXPECT_EQ(root->font(0).pointSize(), 10);
        EXPECT_FALSE(root->data(0, Qt::CheckStateRole).isValid()) << "roots have no check box";
    }
    QTreeWidgetItem *floorPlan = tree->topLevelItem(0);
    ASSERT_EQ(floorPlan->childCount(), 5);
    const char *subs[] = {"Walls", "Appliances", "Plumbing", "Power", "Structured"};
    for (int s = 0; s < 5; ++s) {
        QTreeWidgetItem *sub = floorPlan->child(s);
        EXPECT_EQ(sub->text(0), subs[s]);
        EXPECT_EQ(NodeTag(sub), MakeNodeTag(1, s + 1, 0, 0, 2));
        EXPECT_FALSE(sub->font(0).bold());
        EXPECT_TRUE(sub->data(0, Qt::CheckStateRole).isValid());
    }
    QTreeWidgetItem *power = floorPlan->child(3);
    ASSERT_EQ(power->childCount(), 3);
    EXPECT_EQ(power->child(0)->text(0), "Kitchen");
    EXPECT_EQ(NodeTag(power->child(2)), "1,4,0,3,1");
    EXPECT_EQ(power->child(2)->text(0), "Den");
    // Structured holds only Data, whose tag is "1,5,0,1,1".
    ASSERT_EQ(floorPlan->child(4)->childCount(), 1);
    EXPECT_EQ(NodeTag(floorPlan->child(4)->child(0)), "1,5,0,1,1");
    // Opening the project expands and selects Floor Plans without running its click.
    EXPECT_TRUE(floorPlan->isExpanded());
    // The project is opened without running the node's click handling, so no properties setup has
    // been logged.
    EXPECT_EQ(SelectedTreeNode(), floorPlan);
    EXPECT_TRUE(properties.isEmpty());
}

TEST_F(ProjectTreeTest, AMissingCircuitRecordLeavesTheRestOfTheTree)
{
    // Without the record of sub-category 4's circuits, the rebuild still makes all six roots and
    // simply leaves Power empty.
    MainDrawing().erase(Record(GetCircuitPropertiesID(4)));
    ClearTreeView();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    BuildTreeFromVDDocumentProcedure();
    EXPECT_EQ(tree->topLevelItemCount(), 6);
    EXPECT_EQ(Node("Power")->childCount(), 0);
    EXPECT_EQ(Node("Structured")->childCount(), 1);
}

// An opened project shows the Floor Plans node selected and the strip that its click gives.
TEST_F(ProjectTreeTest, TheOpenedFloorPlansNodeHasTheStripOfItsClick)
{
    EXPECT_EQ(SelectedTreeNode(), Node("Floor Plans"));
    // The click on the opened Floor Plans node loaded LIB_1_0_0 and laid out the drawing-tool
    // organizer with strip 0.
    EXPECT_EQ(loads, QStringList{"LIB_1_0_0"});
    EXPECT_EQ(strip, (LibraryOrganizer{DrawingToolOrganizerCode(), 0}));
}

TEST_F(ProjectTreeTest, ClickingACircuitMakesItCurrent)
{
    // Kitchen 2 is circuit entry 2, so its item type is -2 and properties logs "1,4,-2". LIB_1_4_0
    // differs from the loaded LIB_1_0_0, so it is loaded, and the strip takes the circuit's own L
    // and 0.
    ClickCaption("Kitchen 2");
    EXPECT_EQ(SelectedTreeNode(), Node("Kitchen 2"));
    EXPECT_EQ(CurrentCategory.MainCategory, 1);
    EXPECT_EQ(CurrentCategory.SubCategory, 4);
    EXPECT_EQ(CurrentCategory.ItemType, -2);
    EXPECT_EQ(CurrentCategory.CircuitName, "Kitchen 2");
    EXPECT_EQ(properties.last(), "1,4,-2");
    EXPECT_EQ(loads, (QStringList{"LIB_1_0_0", "LIB_1_4_0"}));
    EXPECT_EQ(strip, (LibraryOrganizer{"L", 0}));
    EXPECT_EQ(pageSelectors.last(), 1);
    EXPECT_TRUE(tree->isEnabled());

    // What the drawing tools and menus read of the tree.
    const ToolTreeNode node = ToolServices.SelectedTreeNode();
    EXPECT_EQ(node.MainCategory, 1);
    EXPECT_EQ(node.SubCategory, 4);
    EXPECT_EQ(node.ItemType, -2);
    EXPECT_EQ(node.Text, "Kitchen 2");
    // The menus, tools and circuit services all read the same selected node; Power's caption is
    // found from (1, 4).
    EXPECT_EQ(MainServices.SelectedTreeCategory(), std::make_pair(1L, 4L));
    EXPECT_EQ(MainServices.TreeNodeCaption(1, 4), "Power");
    EXPECT_EQ(CircuitServices.SelectedTreeNodeTag(), "1,4,0,2,1");

    // The Power node itself: index 0, the drawing-tool libraries.
    ClickCaption("Power");
    // The sub-category node itself has item type 0 and no circuit name, so the drawing-tool
    // library and organizer come back.
    EXPECT_EQ(CurrentCategory.ItemType, 0);
    EXPECT_EQ(CurrentCategory.CircuitName, "");
    EXPECT_EQ(properties.last(), "1,4,0");
    EXPECT_EQ(loads.last(), "LIB_1_0_0");
    EXPECT_EQ(strip, (LibraryOrganizer{DrawingToolOrganizerCode(), 0}));
}

TEST_F(ProjectTreeTest, LockedOrHiddenPlacesGetAnEmptyStrip)
{
    // Sub-category flags 7 lock Power. Both the node and its circuits then get an empty strip.
    PutSubCategory(4, 7); // Power locked
    ClickCaption("Kitchen");
    EXPECT_EQ(strip, LibraryOrganizer());
    ClickCaption("Power");
    EXPECT_EQ(strip, LibraryOrganizer());
    // Flags 5 unlock Power again, and this time only Den is locked, through its own circuit flags.
    PutSubCategory(4, 5);
    PutCircuit(4, "Den", 7); // the circuit locked
    ClickCaption("Den");
    EXPECT_EQ(strip, LibraryOrganizer());
    ClickCaption("Kitchen");
    EXPECT_EQ(strip, (LibraryOrganizer{"K", 1}));
    // A sub-category with its own organizer code, "W" with strip 2, shows that organizer when it
    // is clicked.
    PutSubCategory(1, 1, "W", 2);
    ClickCaption("Walls");
    EXPECT_EQ(strip, (LibraryOrganizer{"W", 2}));
    // The same organizer again lays nothing out.
    const int before = arranges;
    ClickCaption("Walls");
    EXPECT_EQ(arranges, before);
    // A category without a library clears the strip's selection.
    bool cleared = false;
    // An empty library name means the category has no library. Instead of a load, the strip's item
    // selection is cleared.
    LibraryStripServices.LibraryName = [](long, long, long) { return QString(); };
    LibraryStripServices.ClearLibraryItemSelection = [&] { cleared = true; };
    ClickCaption("Documents");
    EXPECT_TRUE(cleared);
}

TEST_F(ProjectTreeTest, AClickClearsTheDrawingSelectionUnlessTheProgramSelects)
{
    const vd::EntityPtr wire = AddObject("POWER", Label(4, 254, 2, "Den"));
    Selection().add(wire);
    // A selection made by the program (true) keeps the drawing selection and sets up properties
    // for it. Tag is back to empty afterwards.
    SelectTreeNode(Node("Den"), true);
    EXPECT_EQ(Selection().count(), 1);
    EXPECT_EQ(properties.last(), "selection");
    EXPECT_EQ(tree->Tag, "");
    // The selected node clicked again is a click too.
    ClickCaption("Den");
    EXPECT_EQ(Selection().count(), 0);
    EXPECT_EQ(properties.last(), "1,4,-3");
}

TEST_F(ProjectTreeTest, ChangingTheCategory)
{
    // Invoices is main category 3, so the page selector logs 0*10+3 = 3 and LIB_3_0_0 is loaded.
    ClickCaption("Invoices");
    EXPECT_EQ(CurrentCategory.MainCategory, 3);
    EXPECT_EQ(CurrentCategory.SubCategory, 0);
    EXPECT_EQ(pageSelectors.last(), 3);
    EXPECT_EQ(MainServices.SelectedTreeCategory(), std::make_pair(3L, 0L));
    EXPECT_EQ(loads.last(), "LIB_3_0_0");
}

TEST_F(ProjectTreeTest, CheckBoxesShowAndHide)
{
    // The box sits where the tree draws it.
    QTreeWidgetItem *walls = Node("Walls");
    // Compares screenshots taken with the box checked and unchecked. Each changed pixel must fall
    // inside the box grown by one pixel. Device pixels are divided by the pixel ratio, so at ratio
    // 2 the pixel (40, 20) is tested as (20, 10).
    const QRect box = tree->CheckBoxRect(walls);
    ASSERT_FALSE(box.isEmpty());
    const QImage on = tree->viewport()->grab().toImage();
    walls->setCheckState(0, Qt::Unchecked);
    const QImage off = tree->viewport()->grab().toImage();
    // The box is set checked again before the clicks below, so the state matches the stored flags.
    walls->setCheckState(0, Qt::Checked);
    const qreal dpr = on.devicePixelRatio();
    int inside = 0, outside = 0;
    for (int y = 0; y < on.height(); ++y)
        for (int x = 0; x < on.width(); ++x)
            if (on.pixel(x, y) != off.pixel(x, y))
                ++(box.adjusted(-1, -1, 1, 1).contains(QPoint(int(x / dpr), int(y / dpr))) ? inside : outside);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);

    QTreeWidgetItem *selected = SelectedTreeNode();
    // Unchecking Walls clears its flags from 1 to 0 and freezes the WALLS layer. Checking it again
    // restores both.
    ClickCheckBox("Walls");
    EXPECT_FALSE(Checked(walls));
    EXPECT_EQ(GetSubCategoryFlags(1, 1), 0);
    EXPECT_TRUE(MainDrawing().layers().find("WALLS")->frozen());
    EXPECT_EQ(SelectedTreeNode(), selected) << "a check box click selects nothing";
    EXPECT_EQ(tree->Tag, "");
    ClickCheckBox("Walls");
    EXPECT_TRUE(Checked(walls));
    EXPECT_EQ(GetSubCategoryFlags(1, 1), 1);
    EXPECT_FALSE(MainDrawing().layers().find("WALLS")->frozen());
}

TEST_F(ProjectTreeTest, UncheckingACircuitHidesItsObjects)
{
    // Both symbols share the POWER layer and differ only in their circuit field (field 17).
    const vd::EntityPtr symbol = AddObject("POWER", Label(4, 12, 1, "Kitchen"), vd::EntityKind::Insert);
    const vd::EntityPtr other = AddObject("POWER", Label(4, 12, 1, "Kitchen 2"), vd::EntityKind::Insert);
    Selection().add(other);
    ClickCheckBox("Kitchen");
    EXPECT_FALSE(Checked(Node("Kitchen")));
    // Unchecking removes the value 1 from Kitchen's flags, 5 → 4. Only Kitchen's object is
    // highlighted with 2.
    EXPECT_EQ(GetCircuitFlags(4, "Kitchen"), 4);
    EXPECT_EQ(symbol->highLight(), 2);
    EXPECT_EQ(other->highLight(), 0);
    EXPECT_EQ(Selection().count(), 0) << "the drawing selection is cleared";
    // Space on the selected node does the same.
    SelectTreeNode(Node("Kitchen"), false);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(tree, &space);
    EXPECT_TRUE(Checked(Node("Kitchen")));
    EXPECT_EQ(symbol->highLight(), 0);
}

TEST_F(ProjectTreeTest, CheckBoxesAreRefusedOutsideTheFloorPlan)
{
    // With Labels current, a box click outside the floor plan is reverted and Plumbing's flags
    // stay 1.
    ClickCaption("Labels");
    ClickCheckBox("Plumbing");
    EXPECT_TRUE(Checked(Node("Plumbing"))) << "the box goes back";
    EXPECT_EQ(GetSubCategoryFlags(1, 3), 1);
    // While the program sets boxes itself, check events do nothing.
    ClickCaption("Floor Plans");
    // A Tag of "-1" marks the program setting boxes itself, and the check handler then leaves the
    // flags alone.
    tree->Tag = QStringLiteral("-1");
    TreeView1_CheckChanged(Node("Plumbing"));
    EXPECT_EQ(GetSubCategoryFlags(1, 3), 1);
    tree->Tag.clear();
}

TEST_F(ProjectTreeTest, BoxesFollowTheStoredFlags)
{
    // Flags 0 and 4 show unchecked and 5 shows checked. Data keeps its own checked box even though
    // Structured is hidden, but its text colour differs from Kitchen's.
    PutSubCategory(2, 0);
    PutSubCategory(5, 4);
    PutCircuit(4, "Den", 4);
    SetTreeCheckboxesFromFlags();
    EXPECT_TRUE(Checked(Node("Walls")));
    EXPECT_FALSE(Checked(Node("Appliances")));
    EXPECT_TRUE(Checked(Node("Power")));
    EXPECT_TRUE(Checked(Node("Kitchen")));
    EXPECT_FALSE(Checked(Node("Den")));
    EXPECT_FALSE(Checked(Node("Structured")));
    EXPECT_TRUE(Checked(Node("Data"))) << "its own flag, though its sub-category is hidden";
    EXPECT_NE(Node("Data")->foreground(0).color(), Node("Kitchen")->foreground(0).color()) << "greyed";
    EXPECT_EQ(tree->Tag, "");
}

TEST_F(ProjectTreeTest, TheTreeFollowsTheDrawingSelection)
{
    const vd::EntityPtr kitchen = AddObject("POWER", Label(4, 254, 2, "Kitchen"));
    const vd::EntityPtr kitchen2 = AddObject("POWER", Label(4, 12, 1, "Kitchen 2"), vd::EntityKind::Insert);
    const vd::EntityPtr wall = AddObject("WALLS", QStringLiteral("1,1,1,1,0,0,0,0,0,0,0,0,Stud Wall,Walls,0,,Walls,0"));
    struct Case
    {
        std::vector<vd::EntityPtr> objects;
        const char *node;
    };
    // The cases: one circuit's object selects that circuit. Two circuits of one sub-category
    // select the sub-category. Objects of different sub-categories select the root. A wall selects
    // Walls.
    for (const Case &c : {Case{{kitchen}, "Kitchen"}, Case{{kitchen2}, "Kitchen 2"}, Case{{kitchen, kitchen2}, "Power"},
                          Case{{kitchen, wall}, "Floor Plans"}, Case{{wall}, "Walls"}}) {
        Selection().clear();
        for (const vd::EntityPtr &e : c.objects)
            Selection().add(e);
        SelectTreeNodeForSelection(QStringLiteral("0"));
        EXPECT_EQ(SelectedTreeNode(), Node(c.node)) << c.node;
        // Following the selection changes only the tree; the drawing selection keeps its objects.
        EXPECT_EQ(Selection().count(), int(c.objects.size())) << "the drawing selection stays";
    }
    // Nothing selected while a circuit is: its sub-category.
    SelectTreeNode(Node("Den"), false);
    Selection().clear();
    // An empty selection while a circuit node is current moves the tree to that circuit's
    // sub-category.
    CanvasServices.SelectTreeNodeForSelection();
    EXPECT_EQ(SelectedTreeNode(), Node("Power"));
    // An object without the circuit field, or without a label, counts as nothing; it stays
    // selected.
    CanvasServices.ClearSelection = [](long) { Selection().clear(); };
    for (const QString &label : {QStringLiteral("1,5,254"), QString()}) {
        SelectTreeNode(Node("Data"), false);
        Selection().clear();
        Selection().add(AddObject("STRUCTURED", label));
        SelectTreeNodeForSelection(QStringLiteral("0"));
        EXPECT_EQ(SelectedTreeNode(), Node("Structured")) << label.toStdString();
        EXPECT_EQ(Selection().count(), 1) << "the drawing selection stays: " << label.toStdString();
    }
    EXPECT_TRUE(messages.isEmpty());
    // A place the tree does not have.
    Selection().clear();
    // Main category 9 has no node. One message with flags 48 is shown and the previous node stays
    // selected.
    Selection().add(AddObject("POWER", QStringLiteral("9,0,1,1,0,0,0,0,0,0,0,0,A,B,0,,C")));
    SelectTreeNodeForSelection(QStringLiteral("0"));
    EXPECT_EQ(messages, QStringList{"Node Error (48): Error. Couldn't find proper node."});
    EXPECT_EQ(SelectedTreeNode(), Node("Structured"));
}

TEST_F(ProjectTreeTest, NodesFoundByCaption)
{
    // Captions match without regard to case and by their start. The first hit in tree order wins,
    // so "kitchen" finds Kitchen, "D" under Power finds Den, and "Floor Plan" finds Floor Plans.
    // Mode 1 searches only under the given node.
    EXPECT_EQ(FindTreeNode(0, nullptr, "floor plans"), tree->topLevelItem(0));
    EXPECT_EQ(FindTreeNode(0, nullptr, "Floor Plan"), tree->topLevelItem(0));
    EXPECT_EQ(FindTreeNode(0, nullptr, "kitchen"), Node("Kitchen"));
    EXPECT_EQ(FindTreeNode(0, nullptr, "Kitchen 2"), Node("Kitchen 2"));
    EXPECT_EQ(FindTreeNode(1, Node("Structured"), "Kitchen"), nullptr);
    EXPECT_EQ(FindTreeNode(1, Node("Power"), "D"), Node("Den"));
    EXPECT_EQ(FindTreeNode(0, nullptr, "Nothing"), nullptr);
    // True only for a circuit node under that sub-category. The sub-category node itself does not
    // count.
    EXPECT_TRUE(IsNodeChildOfCategory(4, "Den"));
    EXPECT_FALSE(IsNodeChildOfCategory(5, "Den"));
    EXPECT_FALSE(IsNodeChildOfCategory(4, "Power"));
    EXPECT_EQ(GetCategoryTreeNode(NodeInfo{1, 5, 0, 0, "Data"}), Node("Data"));
    // An unknown circuit falls back to its sub-category node. A main category of 0 finds nothing.
    EXPECT_EQ(GetCategoryTreeNode(NodeInfo{1, 5, 0, 0, "Gone"}), Node("Structured"));
    EXPECT_EQ(GetCategoryTreeNode(NodeInfo{4, 0, 0, 0, ""}), Node("Estimates"));
    EXPECT_EQ(GetCategoryTreeNode(NodeInfo{0, 4, 0, 0, ""}), nullptr);
}

TEST_F(ProjectTreeTest, CircuitNodesAddedRenamedAndRemoved)
{
    // The new circuit goes under Structured as a checked node and expands its parent. Its record
    // entry index is 1, while its tag shows 3.
    AddCircuit(5, "Phone", "", false);
    QTreeWidgetItem *phone = Node("Phone");
    ASSERT_TRUE(phone);
    EXPECT_EQ(phone->parent(), Node("Structured"));
    EXPECT_EQ(NodeTag(phone), "1,5,0,3,1");
    EXPECT_TRUE(Checked(phone));
    EXPECT_TRUE(Node("Structured")->isExpanded());
    EXPECT_EQ(GetCircuitIndex(5, "Phone"), 1);

    // Renaming finds the old caption without regard to case. In the wrong sub-category nothing is
    // found and the call returns false.
    EXPECT_TRUE(CircuitServices.SetCircuitTreeNodeText(5, "phone", "Phones"));
    EXPECT_EQ(phone->text(0), "Phones");
    EXPECT_FALSE(CircuitServices.SetCircuitTreeNodeText(4, "Phones", "X"));

    // Removing the selected circuit selects its next sibling, else the previous, else the parent.
    SelectTreeNode(Node("Kitchen 2"), false);
    // Kitchen 2 has a next sibling, Den, which gets selected, and its click handling runs. Den is
    // then last, so the previous node, Kitchen, gets selected. Kitchen alone leaves only the
    // parent.
    EXPECT_TRUE(CircuitServices.RemoveCircuitTreeNode(4, "Kitchen 2"));
    EXPECT_EQ(SelectedTreeNode(), Node("Den"));
    EXPECT_EQ(properties.last(), "1,4,-3") << "the new node's click ran";
    EXPECT_TRUE(CircuitServices.RemoveCircuitTreeNode(4, "Den"));
    EXPECT_EQ(SelectedTreeNode(), Node("Kitchen"));
    EXPECT_TRUE(CircuitServices.RemoveCircuitTreeNode(4, "KITCHEN"));
    EXPECT_EQ(SelectedTreeNode(), Node("Power"));
    // A sub-category node is not a circuit, so removing it is refused and the node stays.
    EXPECT_FALSE(CircuitServices.RemoveCircuitTreeNode(4, "Power")) << "only circuit nodes";
    EXPECT_TRUE(Node("Power"));
}

TEST_F(ProjectTreeTest, CollapsingAboveTheSelectedNodeSelectsIt)
{
    SelectTreeNode(Node("Den"), false);
    // Collapsing a node selects it only when the selected node lies beneath it. Den is under
    // Power, so collapsing Structured changes nothing.
    Node("Structured")->setExpanded(false); // no child selected there: nothing
    EXPECT_EQ(SelectedTreeNode(), Node("Den"));
    Node("Power")->setExpanded(false);
    EXPECT_EQ(SelectedTreeNode(), Node("Power"));
    SelectTreeNode(Node("Documents"), false);
    tree->topLevelItem(0)->setExpanded(false);
    EXPECT_EQ(SelectedTreeNode(), Node("Documents"));
}

TEST_F(ProjectTreeTest, LayerControlBoxesOfThePropertiesWindow)
{
    SelectTreeNode(Node("Power"), false);
    // Box 1 locks Power: flags 5 → 7, the POWER layer becomes locked, and the strip is emptied.
    LayerControlCheckChanged(1, 1);
    EXPECT_EQ(GetSubCategoryFlags(1, 4), 7);
    EXPECT_TRUE(MainDrawing().layers().find("POWER")->locked());
    EXPECT_EQ(strip, LibraryOrganizer());

    const vd::EntityPtr wire = AddObject("POWER", Label(4, 254, 2, "Den"));
    SelectTreeNode(Node("Den"), false);
    // Box 2 removes the value 4 from Den's flags, 5 → 1, and highlights Den's wire with 2. Box 0
    // clears the node's check box.
    LayerControlCheckChanged(2, 0);
    EXPECT_EQ(GetCircuitFlags(4, "Den"), 1);
    EXPECT_EQ(wire->highLight(), 2);
    LayerControlCheckChanged(0, 0);
    EXPECT_FALSE(Checked(Node("Den")));

    // A root has no flags.
    SelectTreeNode(tree->topLevelItem(0), false);
    // A root has no flags record, so its box changes neither a flag nor the FLOORPLAN layer.
    LayerControlCheckChanged(0, 0);
    EXPECT_FALSE(MainDrawing().layers().find("FLOORPLAN")->frozen());
}

TEST_F(ProjectTreeTest, TheFirstNodeForTheLibraryRebuild)
{
    SelectTreeNode(Node("Data"), false);
    // Selects Floor Plans and runs its click handling, which logs "1,0,0".
    CommandServices.SelectFirstTreeNode();
    EXPECT_EQ(SelectedTreeNode(), tree->topLevelItem(0));
    EXPECT_EQ(properties.last(), "1,0,0");
}

TEST_F(ProjectTreeTest, AnAddedCircuitIsUndoneAndRedone)
{
    // Undo state is not reset by the fixture's TearDown, so this test sets it up here and clears
    // it again at its end.
    ClearUndoTables();
    InstallUndoHistory();
    InstallProjectTree(); // after the undo history: its tree entries are the tree's
    SelectTreeNode(Node("Data"), false);
    // True records the addition as two circuit-entry undo items and leaves the position at 1.
    AddCircuit(5, "Phone", "", true);
    ASSERT_TRUE(Node("Phone"));
    ASSERT_EQ(UndoPosition, 1);
    ASSERT_EQ(UndoItemsUpperBound(), 2);
    EXPECT_EQ(UndoItems[1].Kind, UndoKindCircuitEntry);
    EXPECT_EQ(UndoItems[2].Kind, UndoKindCircuitEntry);

    // Undoing at the current position removes both the record entry and the node. Redoing at the
    // next position brings the entry back at index 1 and puts the node back under Structured.
    UndoRedo(UndoPosition, 0);
    EXPECT_EQ(GetCircuitIndex(5, "Phone"), -1);
    EXPECT_EQ(Node("Phone"), nullptr);
    UndoRedo(UndoPosition + 1, 1);
    EXPECT_EQ(GetCircuitIndex(5, "Phone"), 1);
    ASSERT_TRUE(Node("Phone"));
    EXPECT_EQ(Node("Phone")->parent(), Node("Structured"));

    ClearUndoTables();
    ResetUndoHistoryServices();
    ResetUndoStepRecorder();
}
