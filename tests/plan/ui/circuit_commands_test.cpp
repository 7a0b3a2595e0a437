// The circuit buttons of the properties window: adding, renaming, duplicating and deleting
// circuits with their objects, tree nodes and undo, highlighting a circuit's objects and
// changing its ID.
#include "plan/ui/circuit_commands.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/style_tables.h"
#include "canvas/model/tool_record.h"
#include "canvas/model/tool_services.h"
#include "document/model/editing_services.h"
#include "editing/model/undo_history.h"
#include "libraries/ui/plan_hooks.h"
#include "libraries/model/text_boxes.h"
#include "plan/ui/project_tree.h"
#include "plan_records_fixture.h"
#include "shell/core/delimited.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/command_services.h"
#include "shell/window/main_services.h"
#include "shell/window/main_setup.h"

#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <deque>
#include <optional>

namespace {
// Sets up three circuits in sub-category 4 and one in 5, a live project tree built from the
// document, and the undo history. The dialog services are replaced by scripted answers that record
// every prompt, so each test can drive the circuit buttons and then check both what was asked and
// what changed.
class CircuitCommandsTest : public PlanRecordsTest
{
protected:
    void SetUp() override
    {
        PlanRecordsTest::SetUp();
        ResetToolServices();
        ResetCanvasServices();
        ResetCommandServices();
        ResetCircuitCommandServices();
        InstallLibraryHooksForPlan();
        MainServices = MainWindowServices();
        // The limits are global; they are saved here, zeroed and restored in TearDown. Only
        // sub-categories 4 and 5 get a maximum of 99.
        savedLimits = CircuitLimits;
        CircuitLimits.fill(0);
        CircuitLimits[4] = 99;
        CircuitLimits[5] = 99;
        // Kitchen gets the code K, which the rename test expects to outlive the rename.
        PutCircuit(4, "Kitchen", 5, "K", 1);
        PutCircuit(4, "Den", 5);
        PutCircuit(4, "Bath", 5);
        PutCircuit(5, "Data", 5);

        tree = new ProjectTreeView;
        tree->resize(260, 420);
        SetProjectTree(tree);
        ClearUndoTables();
        InstallUndoHistory();
        InstallProjectTree(); // after the undo history: its tree entries are the tree's
        // No-op services, so building the tree and properties needs no live windows.
        CanvasServices.SetupPropertiesForCategory = [](long, long, long) {};
        CanvasServices.SetupPropertiesForSelection = [] {};
        LibraryStripServices.RedrawMainDrawing = [] {};
        BuildTreeFromVDDocumentProcedure();
        OpenFloorPlanNode();

        // Logs "title: prompt" and answers from the answers queue, falling back to OK once it is
        // empty.
        CircuitCommandServices.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages << title + ": " + prompt;
            if (answers.empty())
                return MsgResultOk;
            const long a = answers.front();
            answers.pop_front();
            return a;
        };
        // Logs "caption [starting text] maxLength". An empty queue or a nullopt entry acts as
        // Cancel; otherwise the entry replaces the text.
        CircuitCommandServices.AskText = [this](const QString &caption, const QString &, QString &text, long maxLength,
                                                bool, const QString &) {
            asked << QStringLiteral("%1 [%2] %3").arg(caption, text).arg(maxLength);
            if (entries.empty())
                return false;
            const std::optional<QString> e = entries.front();
            entries.pop_front();
            if (!e)
                return false;
            text = *e;
            return true;
        };
        // A nullopt entry is popped and cancels. Otherwise the entry becomes the name and the code
        // is always AB, which the add test checks.
        CircuitCommandServices.AskNewCircuit = [this](long main, long sub, QString &name, QString &code) {
            asked << QStringLiteral("New Circuit %1,%2").arg(main).arg(sub);
            if (entries.empty() || !entries.front()) {
                if (!entries.empty())
                    entries.pop_front();
                return false;
            }
            name = *entries.front();
            entries.pop_front();
            code = QStringLiteral("AB");
            return true;
        };
        // These keep only the last value shown, for the tests to compare.
        CircuitCommandServices.ShowCircuitTotal = [this](long n) { shownTotal = n; };
        CircuitCommandServices.ShowCircuitId = [this](const QString &id) { shownId = id; };
        CircuitCommandServices.ShowCircuitName = [this](const QString &name) { shownName = name; };
        // Records "main,sub,circuit", so tests can check how often and for which circuit the
        // properties were set up.
        CircuitCommandServices.SetupPropertiesForSelection = [this](long m, long s, long c) {
            propertiesFor << QStringLiteral("%1,%2,%3").arg(m).arg(s).arg(c);
        };
    }
    void TearDown() override
    {
        ClearUndoTables();
        ResetUndoHistoryServices();
        ResetCircuitCommandServices();
        SetProjectTree(nullptr);
        delete tree;
        CircuitLimits = savedLimits;
        ResetToolServices();
        ResetCanvasServices();
        ResetCommandServices();
        MainServices = MainWindowServices();
        PlanRecordsTest::TearDown();
    }

    QTreeWidgetItem *Node(const QString &caption) const
    {
        // Returns the first node with exactly this caption anywhere in the tree, or null.
        const QList<QTreeWidgetItem *> found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void Select(const QString &caption)
    {
        QTreeWidgetItem *node = Node(caption);
        // ASSERT_TRUE inside a void helper returns only from the helper; the failure is still
        // recorded against the test.
        ASSERT_TRUE(node) << caption.toStdString();
        SelectTreeNode(node, false);
    }
    static QStringList Children(QTreeWidgetItem *node)
    {
        QStringList list;
        for (int i = 0; i < node->childCount(); ++i)
            list << node->child(i)->text(0);
        return list;
    }
    // The circuit name is label field 16, counting from zero.
    static QString CircuitOf(const vd::EntityPtr &e) { return e->label().section(QLatin1Char(','), 16, 16); }
    static QString CircuitValue(long sub, const QString &name)
    {
        return GetXpropFromPropertyObjectProcedure(Record(GetCircuitPropertiesID(sub)), name).toString();
    }
    static vd::SelectionSet &Selection() { return WorkingSelection(); }
    static long LiveCount(const QString &layer)
    {
        // Counts only entities on the layer in the main drawing.
        return long(MainDrawing().entitiesOnLayer(layer).size());
    }
    // A text box on the Power layer in a circuit.
    static vd::EntityPtr AddTextBox(const QString &circuit, const QString &text, bool transparent = false)
    {
        // The pen and tool tables are initialised before a tool record is filled from them.
        InitPenStyleTable();
        InitilizeDrawingToolValues();
        DrawingToolInfo tool;
        tool.TextStyle = vd::TextStyle(QString(), "Arial", 0.2, 1024);
        tool.TextOpaque = transparent ? 0 : 1;
        auto boundary = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &MainDrawing()));
        boundary->setLayerName(QStringLiteral("POWER"));
        boundary->setInsertionPoint({0, 0});
        boundary->setWidth(3);
        boundary->setHeight(1);
        // The boundary carries the circuit label, so the text box counts as one of that circuit's
        // objects.
        boundary->setLabel(Label(4, -7, 0, circuit));
        vd::EntityPtr primary = boundary;
        QString t = text;
        CreateTextBoxParts(MainDrawing(), primary, tool, t);
        // Links primary, boundary and background under the circuit name, then UpdateTextBox lays
        // out the parts.
        LinkTextBoxParts(primary, boundary, GetTextBoxBackground(MainDrawing(), primary), circuit, false);
        UpdateTextBox(MainDrawing(), primary, false);
        return primary;
    }

    ProjectTreeView *tree = nullptr;
    std::array<long, 6> savedLimits{};
    // Each entry feeds one AskText or AskNewCircuit call; nullopt stands for Cancel.
    std::deque<std::optional<QString>> entries;
    std::deque<long> answers;
    QStringList messages, asked, propertiesFor;
    long shownTotal = -1;
    QString shownId, shownName;
};
} // namespace

TEST_F(CircuitCommandsTest, AddAndDuplicateStopAtTheLimitWithTheirOwnSentence)
{
    struct Case
    {
        long circuits;
        bool duplicate;
        const char *refusal; // "" when the dialog opens
    } cases[] = {
        {99, false, "You cannot create a new circuit without deleting"},
        {99, true, "You cannot duplicate this circuit without deleting"},
        {98, false, ""},
        {98, true, ""},
    };
    for (const Case &c : cases) {
        // Traces circuits * 10 + duplicate, so 991 is the duplicate case at 99 circuits.
        SCOPED_TRACE(c.circuits * 10 + c.duplicate);
        ClearTreeView();
        // Erasing and re-adding the Power record drops the fixture circuits, so only C1..Cn exist.
        MainDrawing().erase(Record(GetCircuitPropertiesID(4)));
        AddRecord(GetCircuitPropertiesID(4));
        for (long i = 1; i <= c.circuits; ++i)
            PutCircuit(4, QStringLiteral("C%1").arg(i));
        BuildTreeFromVDDocumentProcedure();
        // Duplicate works on a selected circuit, while add works from the Power category node.
        Select(c.duplicate ? "C1" : "Power");
        messages.clear();
        asked.clear();
        // Cancelling keeps the 98 cases from creating a circuit, so the total stays unchanged in
        // every case.
        entries = {std::nullopt}; // the dialog is cancelled
        if (c.duplicate)
            ctcmdPropertiesCircuitInfo_Click(2);
        else
            ctcmdPropertiesAddCircuit_Click();
        if (*c.refusal) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].startsWith("Total Circuits: The maximum number of circuits that you can have in "
                                               "this category is 99."));
            EXPECT_TRUE(messages[0].contains(QString::fromLatin1(c.refusal)));
            EXPECT_TRUE(asked.isEmpty());
        } else {
            EXPECT_TRUE(messages.isEmpty());
            ASSERT_EQ(asked.size(), 1);
        }
        EXPECT_EQ(GetTotalCircuits(4), c.circuits);
    }
}

TEST_F(CircuitCommandsTest, AddAsksAgainForAnExistingNameAndCreatesTheCircuit)
{
    Select("Power");
    // "kitchen " clashes with Kitchen after trimming and ignoring case, so it is refused; "  Hall
    // " is then stored trimmed.
    entries = {QStringLiteral("kitchen "), QStringLiteral("  Hall ")};
    ctcmdPropertiesAddCircuit_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Circuit Name: The circuit name that you have entered already exists. Please enter a "
                           "different name.");
    EXPECT_EQ(asked, (QStringList{"New Circuit 1,4", "New Circuit 1,4"}));
    // Appended after the three fixture circuits, at index 3.
    EXPECT_EQ(GetCircuitIndex(4, "Hall"), 3) << "the trimmed name";
    // Part 4 holds the code returned by AskNewCircuit.
    EXPECT_EQ(GetDelimitedField(CircuitValue(4, "Hall"), 4, RecordPartDelimiter()), "AB") << "the organizer's codes";
    EXPECT_EQ(Children(Node("Power")), (QStringList{"Kitchen", "Den", "Bath", "Hall"}));
    EXPECT_EQ(shownTotal, 4);
}

TEST_F(CircuitCommandsTest, RenameRelabelsTheCircuitAndUndoesAsOneStep)
{
    const vd::EntityPtr wire = AddObject("POWER", Label(4, 1, 1, "Kitchen"));
    // The symbol names the circuit in upper case, yet the rename still relabels it; Den's symbol
    // must stay unchanged.
    const vd::EntityPtr symbol = AddObject("POWER", Label(4, 3, 2, "KITCHEN"), vd::EntityKind::Insert);
    const vd::EntityPtr other = AddObject("POWER", Label(4, 3, 2, "Den"), vd::EntityKind::Insert);
    Select("Kitchen");
    // The same name in another case, then an empty entry, count as no free name.
    entries = {QStringLiteral("KITCHEN"), QStringLiteral(" Den"), QStringLiteral(" Galley ")};
    ctcmdPropertiesCircuitInfo_Click(0);
    EXPECT_EQ(messages.size(), 2);
    ASSERT_EQ(asked.size(), 3);
    // The first prompt starts from the current name; later prompts start from the trimmed entry
    // that was refused. The maximum length is 50.
    EXPECT_EQ(asked[0], "Change The Circuit Name [Kitchen] 50");
    EXPECT_EQ(asked[1], "Change The Circuit Name [KITCHEN] 50") << "asked again with the trimmed entry";
    EXPECT_EQ(asked[2], "Change The Circuit Name [Den] 50");

    EXPECT_EQ(CircuitOf(wire), "Galley");
    EXPECT_EQ(CircuitOf(symbol), "Galley");
    EXPECT_EQ(CircuitOf(other), "Den");
    EXPECT_EQ(GetCircuitIndex(4, "Kitchen"), -1);
    // The record keeps Kitchen's place and its code K under the new name.
    EXPECT_EQ(GetCircuitIndex(4, "Galley"), 0) << "the entry keeps its place";
    EXPECT_EQ(GetDelimitedField(CircuitValue(4, "Galley"), 4, RecordPartDelimiter()), "K");
    EXPECT_EQ(Children(Node("Power")), (QStringList{"Galley", "Den", "Bath"}));
    EXPECT_EQ(shownName, "Galley");
    EXPECT_EQ(Selection().count(), 0);
    // The whole rename is one undo step.
    ASSERT_EQ(UndoPosition, 1);

    // Undo restores the record entry, the tree node and every relabelled object.
    UndoRedo(UndoPosition, 0);
    EXPECT_EQ(GetCircuitIndex(4, "Kitchen"), 0);
    EXPECT_EQ(GetCircuitIndex(4, "Galley"), -1);
    EXPECT_EQ(Children(Node("Power")), (QStringList{"Kitchen", "Den", "Bath"}));
    for (const vd::EntityPtr &e : MainDrawing().entitiesOnLayer("POWER"))
        EXPECT_NE(CircuitOf(e).toUpper(), "GALLEY");

    UndoRedo(UndoPosition + 1, 1);
    EXPECT_EQ(GetCircuitIndex(4, "Galley"), 0);
    EXPECT_EQ(Children(Node("Power")), (QStringList{"Galley", "Den", "Bath"}));
}

TEST_F(CircuitCommandsTest, DuplicateCopiesObjectsRecordAndNode)
{
    // Six record parts, which the duplicate must copy unchanged.
    SetObjectXProperty(Record(GetCircuitPropertiesID(4)), "Kitchen",
                       Parts({"3", "7", "1", "K", "2", "K-1"}));
    AddObject("POWER", Label(4, 254, 1, "Kitchen"));
    AddObject("POWER", Label(4, 3, 2, "Kitchen"), vd::EntityKind::Insert);
    // A Den object, which must not be copied.
    AddObject("POWER", Label(4, 3, 2, "Den"), vd::EntityKind::Insert);
    AddTextBox("Kitchen", "Range outlet");
    const long before = LiveCount("POWER");
    Select("Kitchen");
    // "den" clashes with Den, so the name is asked for again before Kitchen 2 is accepted.
    entries = {QStringLiteral("den"), QStringLiteral("Kitchen 2")};
    ctcmdPropertiesCircuitInfo_Click(2);
    EXPECT_EQ(messages.size(), 1) << "an existing name is asked again";
    // The duplicate prompt starts empty rather than from the source name.
    EXPECT_EQ(asked.first(), "Duplicate Circuit [] 50");

    EXPECT_EQ(CircuitValue(4, "Kitchen 2"), CircuitValue(4, "Kitchen")) << "counts, flags, organizer, strip and ID";
    EXPECT_EQ(Children(Node("Power")), (QStringList{"Kitchen", "Den", "Bath", "Kitchen 2"}));
    EXPECT_EQ(SelectedTreeNode(), Node("Kitchen 2"));
    EXPECT_EQ(NodeTagOf(Node("Kitchen 2")).Index, 5);
    EXPECT_EQ(Node("Kitchen 2")->checkState(0), Node("Kitchen")->checkState(0));

    // Two plain objects and the text box (primary, boundary, background and its lines).
    long copies = 0, boxes = 0;
    for (const vd::EntityPtr &e : MainDrawing().entitiesOnLayer("POWER")) {
        if (CircuitOf(e) != "Kitchen 2")
            continue;
        ++copies;
        if (TextBoxRoleOf(*e) == TextBoxPrimary) {
            ++boxes;
            EXPECT_EQ(TextBoxUrlField(*e, TextBoxTextField), "Range outlet");
            EXPECT_TRUE(GetTextBoxBoundary(MainDrawing(), e));
            EXPECT_TRUE(GetTextBoxBackground(MainDrawing(), e));
        }
    }
    EXPECT_EQ(boxes, 1);
    // The count grows by exactly the new Kitchen 2 entities, so every original stays in place.
    EXPECT_EQ(LiveCount("POWER"), before + copies);
    // At least two plain copies plus the text box's primary, boundary and background.
    EXPECT_GE(copies, 5);
    EXPECT_EQ(propertiesFor, (QStringList{"1,4,4"}));
    // The duplicate leaves nothing selected.
    EXPECT_EQ(Selection().count(), 0);

    // Undo takes the copies and the record entry away again.
    ASSERT_EQ(UndoPosition, 1);
    UndoRedo(UndoPosition, 0);
    EXPECT_EQ(GetCircuitIndex(4, "Kitchen 2"), -1);
    // After undo, no object labelled Kitchen 2 is left to select.
    EXPECT_EQ(SelectCircuitObjects(4, "Kitchen 2", CircuitSelectAllItems, QString()), 0);
}

TEST_F(CircuitCommandsTest, DeleteErasesTheCircuitAndSelectsTheNextNode)
{
    struct Case
    {
        long sub;
        const char *circuit;
        const char *next;
    } cases[] = {
        {4, "Den", "Bath"},           // a middle circuit: the one after it
        {4, "Bath", "Kitchen"},       // the last of several: the one before it
        {5, "Data", "Structured"},    // the only one: the sub-category
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.circuit);
        // Sub-category 4 objects live on POWER and sub-category 5 objects on STRUCTURED.
        const QString layer = c.sub == 4 ? QStringLiteral("POWER") : QStringLiteral("STRUCTURED");
        AddObject(layer, Label(c.sub, 254, 1, c.circuit));
        AddObject(layer, Label(c.sub, 3, 2, c.circuit), vd::EntityKind::Insert);
        const vd::EntityPtr keep = AddObject(layer, Label(c.sub, 3, 2, "Other"), vd::EntityKind::Insert);
        const long count = LiveCount(layer);
        Select(c.circuit);
        // No is answered first, so the prompt is checked without deleting anything.
        answers = {MsgResultNo};
        ctcmdPropertiesCircuitInfo_Click(3);
        EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Delete Circuit: Do you want to delete the entire circuit '")
                                               + c.circuit + "'"));
        EXPECT_EQ(LiveCount(layer), count) << "No keeps it";

        answers = {MsgResultYes};
        ctcmdPropertiesCircuitInfo_Click(3);
        // Only the circuit's two objects go; the Other object stays in the document.
        EXPECT_EQ(LiveCount(layer), count - 2);
        EXPECT_TRUE(keep->isInDocument());
        EXPECT_EQ(GetCircuitIndex(c.sub, c.circuit), -1);
        EXPECT_EQ(Node(c.circuit), nullptr);
        ASSERT_TRUE(SelectedTreeNode());
        EXPECT_EQ(SelectedTreeNode()->text(0), c.next);
    }
    // One undo step brings the last one back with its objects.
    UndoRedo(UndoPosition, 0);
    EXPECT_EQ(GetCircuitIndex(5, "Data"), 0);
    // The Data circuit's two objects come back with its record entry.
    EXPECT_EQ(SelectCircuitObjects(5, "Data", CircuitSelectAllItems, QString()), 2);
    EXPECT_TRUE(Node("Data"));
}

TEST_F(CircuitCommandsTest, HighlightingPicksTheCircuitsObjectsOfEachKind)
{
    AddObject("POWER", Label(4, 254, 1, "Kitchen"));                                  // a wire
    const vd::EntityPtr symbol = AddObject("POWER", Label(4, 3, 2, "kitchen"), vd::EntityKind::Insert);
    AddObject("POWER", Label(4, 10101, 0, "Kitchen"), vd::EntityKind::Insert);        // a smart block
    AddObject("POWER", Label(4, 10201, 0, "Kitchen"), vd::EntityKind::Insert);        // a graphic object
    AddObject("POWER", Label(4, 3, 2, "Den"), vd::EntityKind::Insert);
    // A label too short to hold a circuit field, which no selection may pick up.
    AddObject("POWER", "1,4,3", vd::EntityKind::Insert);                                // a short label
    const vd::EntityPtr abBox = AddTextBox("Kitchen", "Cab outlet");
    AddTextBox("Kitchen", "Range");
    AddTextBox("Den", "Lab");

    // The name is matched trimmed and without regard to case, so " KITCHEN " finds the lower-case
    // symbol. The wire, smart block, graphic and Den symbol are not counted.
    EXPECT_EQ(SelectCircuitObjects(4, " KITCHEN ", CircuitSelectSymbols, QString()), 1);
    EXPECT_TRUE(Selection().contains(symbol.get()));

    // Text boxes (each counts once, all its parts join the set); the filter in any letter case.
    EXPECT_EQ(SelectCircuitObjects(4, "Kitchen", CircuitSelectTextBoxes, " ab "), 1);
    EXPECT_TRUE(Selection().contains(abBox.get()));
    // Every part of the matched box is selected, and each resolves to the same primary.
    EXPECT_GE(Selection().count(), 3);
    for (const vd::EntityPtr &e : Selection().items())
        EXPECT_EQ(ResolveTextBoxPrimary(MainDrawing(), e), abBox);
    EXPECT_EQ(SelectCircuitObjects(4, "Kitchen", CircuitSelectTextBoxes, QString()), 2);

    // Everything of the circuit: the four plain objects and both text boxes.
    EXPECT_EQ(SelectCircuitObjects(4, "Kitchen", CircuitSelectAllItems, QString()), 6);
    // Sub-category 9 has no layer here, so nothing is found.
    EXPECT_EQ(SelectCircuitObjects(9, "Kitchen", CircuitSelectAllItems, QString()), 0) << "no such layer";
}

TEST_F(CircuitCommandsTest, HighlightButtonsReportWhatTheyDidNotFind)
{
    AddTextBox("Kitchen", "Range");
    Select("Kitchen");
    struct Case
    {
        int button;
        const char *filter;
        const char *message; // "" when found
    } cases[] = {
        {1, "", ""},
        {4, "", "No Circuit Symbols Found: This circuit does not contain any symbols that can be highlighted."},
        {5, " xy ", "No Text Boxes Found: This circuit does not have any text boxes which contain the specified "
                    "filtering text 'xy'."},
        {5, "ang", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        messages.clear();
        propertiesFor.clear();
        // Button 1 highlights all items, 4 the symbols and 5 the text boxes under the filter. A
        // hit sets up the properties for 1,4,1 and leaves a selection; a miss shows one message
        // and clears the selection.
        ctcmdPropertiesCircuitInfo_Click(c.button, QString::fromLatin1(c.filter));
        if (*c.message) {
            EXPECT_EQ(messages, QStringList{QString::fromLatin1(c.message)});
            EXPECT_TRUE(propertiesFor.isEmpty());
            EXPECT_EQ(Selection().count(), 0);
        } else {
            EXPECT_TRUE(messages.isEmpty());
            EXPECT_EQ(propertiesFor, QStringList{"1,4,1"});
            EXPECT_GT(Selection().count(), 0);
        }
    }
    Select("Den");
    messages.clear();
    ctcmdPropertiesCircuitInfo_Click(1);
    // Den has no objects at all in this test.
    EXPECT_EQ(messages, QStringList{"No Circuit Items: This circuit does not contain any items that can be highlighted."});
    // A blank filter counts as no filter, so the message has no filter wording.
    ctcmdPropertiesCircuitInfo_Click(5, "  ");
    EXPECT_EQ(messages.last(), "No Text Boxes Found: This circuit does not contain any text boxes that can be highlighted.");
}

TEST_F(CircuitCommandsTest, ChangeIdStoresTheEntryAsTyped)
{
    // The ID part is stored with surrounding spaces, to show that the prompt trims it and the
    // store does not.
    SetObjectXProperty(Record(GetCircuitPropertiesID(4)), "Den", Parts({"2", "3", "5", "K", "0", " A-1 "}));
    Select("Den");
    struct Case
    {
        std::optional<QString> entry;
        const char *stored;
        const char *shown;
    } cases[] = {
        {std::nullopt, " A-1 ", ""},            // cancelled: nothing changes
        {QStringLiteral(" B-2"), " B-2", "B-2"},
        {QStringLiteral("   "), "   ", "<No ID Specified>"},
    };
    for (const Case &c : cases) {
        shownId.clear();
        asked.clear();
        entries = {c.entry};
        ctcmdPropertiesCircuitInfo_Click(6);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].startsWith("Change The Circuit ID [")) << asked[0].toStdString();
        // The ID entry is limited to 10 characters.
        EXPECT_TRUE(asked[0].endsWith("] 10"));
        // Entries are stored exactly as typed; only the shown ID is trimmed, and a blank ID is
        // shown as a placeholder.
        EXPECT_EQ(GetDelimitedField(CircuitValue(4, "Den"), CircuitIdTextPart, RecordPartDelimiter()),
                  QString::fromLatin1(c.stored));
        EXPECT_EQ(shownId, QString::fromLatin1(c.shown));
        // Changing the ID leaves the record's other parts alone.
        EXPECT_EQ(GetDelimitedField(CircuitValue(4, "Den"), 2, RecordPartDelimiter()), "3") << "the other parts stay";
    }
    // asked holds only the last case's prompt, made after the second case stored " B-2".
    EXPECT_EQ(asked[0], "Change The Circuit ID [B-2] 10") << "the stored ID, trimmed, to start from";
}
