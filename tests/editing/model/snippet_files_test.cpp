/*
 * Writes the selected objects to a snippet file and inserts such files back into the project,
 * checked against a fixture that builds the layers, sub-category and circuit records, a library
 * organizer file and a centred view before every test. Save selects objects, writes them through
 * WriteSnippetFile, then erases them and clears the undo log, so the document shows only what
 * InsertSnippetFile later adds. InsertFile sets the current category and the node text that the
 * insertion reads through its hook. Messages and undo entries go into string lists through the
 * service hooks, so each test can compare exact text after one insertion.
 */
#include "editing/model/snippet_files.h"

#include "document/model/category_layers.h"
#include "document/model/project_info.h"
#include "document/model/property_records.h"
#include "editing/model/clipboard.h"
#include "editing/model/paste.h"
#include "libraries/model/library_organizer_file.h"
#include "libraries/model/text_boxes.h"
#include "plan/model/circuit_store.h"
#include "plan/model/display_flags.h"

#include "selection_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <iterator>

namespace {
using namespace sel;

// Label copied verbatim onto rectangles in these tests; the category test compares an inserted
// copy against a rewritten form of it, so both strings have to change together.
const QString FloorRectLabel = QStringLiteral("1,0,-3,0,1,1,1,0,0,0,0,1,Rectangle,Rectangles,0,,Floor Plans,25,");
// Label given to the image entities; only the image tests use it.
const QString ImageLabel = QStringLiteral("1,0,-9,0,1,1,1,0,0,0,0,1,Image,Images,0,,Floor Plans,25,");

// A 2 x 1 pixel bitmap; the colour of its first pixel tells two pictures apart.
QByteArray Bitmap(uchar blue)
{
    // 62 zero bytes; only the bytes written below are non-zero.
    QByteArray b(62, '\0');
    // Stores v low byte first in four bytes: put32(2, 62) puts 62, 0, 0, 0 at bytes 2 to 5.
    const auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    // The two letters that open a BMP file, so the image table receives a recognisable bitmap.
    b[0] = 'B';
    b[1] = 'M';
    // These header values are the same on every call, so two bitmaps can differ only in the pixel
    // byte written last.
    put32(2, 62);
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 1);
    b[26] = 1;
    b[28] = 24;
    // The one byte that depends on the argument: comparing data() against Bitmap(10) or
    // Bitmap(200) tells which of two same-named pictures an image resolves to.
    b[54] = char(blue);
    return b;
}

// Fixture for snippet writing and insertion; it builds on SelectionTest for the document, the
// working set and the object helpers such as Rect, Line and Polyline.
class SnippetTest : public SelectionTest
{
protected:
    // The base fixture runs first, then every global hook table is reset, so no hook installed by
    // an earlier test survives into this one.
    void SetUp() override
    {
        SelectionTest::SetUp();
        ResetPasteServices();
        ResetSnippetServices();
        ResetPlanCircuitServices();
        ResetCurrentCategory();
        // ProjectInfo is global; it starts from a default record, and tests that depend on the
        // scale ratio set it themselves.
        ProjectInfo = ProjectInfoRecord();
        // Every file in these tests goes into this temporary folder; with no folder, nothing after
        // this point can work.
        ASSERT_TRUE(dir.isValid());
        // The layers that insertion places objects on; the category tests expect WALLS and
        // DOCUMENT, and the circuit tests expect POWER.
        for (const char *l : {"FLOORPLAN", "WALLS", "APPLIANCES", "PLUMBING", "POWER", "STRUCTURED", "DOCUMENT"})
            Doc().layers().add(QString::fromLatin1(l));
        // One property record for each of sub-categories 1 to 5 of main category 1, each holding
        // the same text property.
        for (long s = 1; s <= 5; ++s) {
            const vd::EntityPtr rec = PropertyRecord(GetSubCategoryPropertiesName(1, s));
            rec->xprops().add(vd::XProp::text(QStringLiteral("1"), QStringLiteral("1") + QChar(255) + QChar(249) + QChar(255) + "0"));
        }
        // The circuit record for sub-category 4 starts with the single circuit Kitchen, so Kitchen
        // has index 0 and the first circuit a snippet adds gets index 1.
        circuits = PropertyRecord(GetCircuitPropertiesID(4));
        circuits->xprops().add(vd::XProp::text(QStringLiteral("Kitchen"), NewCircuitRecordValue(QStringLiteral("A"))));
        // Drawn() leaves out this layer, so the property records never count as drawn objects.
        Doc().layers().find(QStringLiteral("PROPERTIES"))->setFrozen(true);

        // The library organizer file lives in the temporary folder; its one record, for main 1 sub
        // 4, carries the code PQ, which the circuit test later finds in part 4 of a newly created
        // circuit.
        SetLibraryOrganizerFilePath(dir.filePath(QStringLiteral("Library Organizer.dat")));
        LibraryOrganizerRecord all;
        all.MainCategory = 1;
        all.SubCategory = 4;
        all.Name = QStringLiteral("All");
        all.SetCodeString(QStringLiteral("PQ"));
        all.EndMarker = LibraryOrganizerEndMarker;
        // The write must succeed; otherwise the circuit tests would read a missing code.
        ASSERT_TRUE(PutLibraryOrganizerRecord(0, all).ok());

        // Insertion centres objects on this view, so the category test expects a bounding box
        // centred on (500, 300).
        MainView().SetView(QPointF(500, 300), 100);
        // Returns whatever InsertFile last stored, so the category node text follows each
        // insertion call.
        SnippetServices.SelectedNodeText = [this] { return nodeText; };
        // Records each message as "title: prompt" and answers 1, so no test waits on a dialog.
        ProjectServices.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages << title + QStringLiteral(": ") + prompt;
            return 1L;
        };
        // Logs each undo step as "description action setName"; Save clears this list, so tests see
        // only the steps their insertion records.
        SetUndoSetRecorder([this](const QString &description, long action, const QString &setName) {
            undo << QStringLiteral("%1 %2 %3").arg(description).arg(action).arg(setName);
            return 1L;
        });
        // Circuit undo steps share the same list, in call order, with the circuit's sub-category
        // and name added.
        CircuitServices.AddCircuitUndoStep = [this](const QString &description, long action, long sub, const QString &name) {
            undo << QStringLiteral("%1 %2 %3 %4").arg(description).arg(action).arg(sub).arg(name);
        };
    }
    // Undoes SetUp in reverse order and clears the organizer path, so later tests do not write
    // into a deleted folder.
    void TearDown() override
    {
        SetLibraryOrganizerFilePath(QString());
        ProjectInfo = ProjectInfoRecord();
        ResetCurrentCategory();
        ResetPlanCircuitServices();
        ResetSnippetServices();
        ResetPasteServices();
        SelectionTest::TearDown();
    }

    // Writes the objects as a snippet file and erases them, so only inserted objects remain.
    QString Save(std::initializer_list<vd::EntityPtr> objects, const QString &name = QStringLiteral("snippet"))
    {
        // Selection set "0" is emptied first, so the file holds exactly the listed objects.
        ClearSelection(0);
        for (vd::EntityPtr e : objects)
            Add(e);
        // The third argument names the selection set to write; "0" is the set filled by
        // ClearSelection and Add.
        const ErrorInfo r = WriteSnippetFile(dir.path(), name, QStringLiteral("0"));
        EXPECT_TRUE(r.ok()) << r.Description.toStdString();
        // The items are copied before ClearSelection empties the working set.
        const std::vector<vd::EntityPtr> items = Working()->items();
        ClearSelection(0);
        // Erasing the saved objects leaves only the property records, so after insertion Drawn()
        // lists only the inserted copies.
        for (const vd::EntityPtr &e : items)
            Doc().erase(e);
        // Writing may log undo steps; clearing the list here leaves only the insertion's own
        // entries for the test to check.
        undo.clear();
        // ".vdf" is appended to the name given; the test that passes a name already ending in
        // ".VDF" ignores this value and checks the file under the name as given.
        return dir.filePath(name + QStringLiteral(".vdf"));
    }
    // Sets the category and node text that the insertion reads through CurrentCategory and the
    // SelectedNodeText hook, then returns the insertion's own error record.
    ErrorInfo InsertFile(const QString &path, long main, long sub, const QString &node)
    {
        CurrentCategory.MainCategory = main;
        CurrentCategory.SubCategory = sub;
        nodeText = node;
        return InsertSnippetFile(path);
    }
    std::vector<vd::EntityPtr> Drawn()
    {
        // Entities in document order, so index 0 is the first object inserted.
        std::vector<vd::EntityPtr> out;
        for (const vd::EntityPtr &e : Doc().entities())
            if (e->layerName() != QStringLiteral("PROPERTIES"))
                out.push_back(e);
        return out;
    }
    QString CircuitPart(const QString &circuit, int part)
    {
        // Reads one delimited part of a circuit's value from the sub-category 4 record, as a
        // string.
        return GetXpropFromPropertyObjectProcedure(circuits, circuit, part).toString();
    }
    // A drawing file with a record of the given properties (none: no record at all).
    QString WriteRecordFile(const QString &name, const std::vector<vd::XProp> &props, bool withRecord = true)
    {
        // A standalone drawing, not the project, so a test can build a file without any record the
        // project would otherwise add.
        vd::Document d;
        d.layers().add(PropertiesLayerName())->setFrozen(true);
        // With withRecord false the file has no properties record at all; with an empty props list
        // it has a record but no properties.
        if (withRecord) {
            auto rec = std::make_shared<vd::RectEnt>();
            rec->setLayerName(PropertiesLayerName());
            rec->setLabel(ClipboardRecordName());
            for (const vd::XProp &p : props)
                rec->xprops().add(p);
            d.add(rec);
        }
        // One 2 by 2 rectangle on FLOORPLAN, so a file that passes every check inserts exactly one
        // object.
        auto r = std::make_shared<vd::RectEnt>();
        r->setWidth(2);
        r->setHeight(2);
        r->setLayerName(QStringLiteral("FLOORPLAN"));
        r->setLabel(FloorRectLabel);
        d.add(r);
        // Saved into the temporary folder under the name given, extension included.
        const QString path = dir.filePath(name);
        EXPECT_TRUE(d.saveAs(path));
        return path;
    }

    // Deleted with the fixture, which removes every file a test wrote.
    QTemporaryDir dir;
    // The sub-category 4 circuit record made in SetUp; CircuitPart and the flag changes in the
    // tests act on it.
    vd::EntityPtr circuits;
    // Returned by the SelectedNodeText hook; InsertFile sets it before each insertion.
    QString nodeText;
    // "title: prompt" for each message in order; tests clear it between phases.
    QStringList messages;
    // Undo log lines from both the general and the circuit recorders, in call order.
    QStringList undo;
};
} // namespace

// Keys match on the exact sub-category and on the name in any case: the same name under
// sub-categories 4 and 5 gives two keys, and a longer name matches neither.
TEST(SnippetCircuitKeys, FoundBySubCategoryAndNameInAnyCase)
{
    // An empty list returns -1 for any lookup.
    std::vector<SnippetCircuitKey> keys;
    EXPECT_EQ(FindCircuitKey(keys, 4, QStringLiteral("Kitchen")), -1);
    // Append returns the index of the new key: 0, then 1.
    EXPECT_EQ(AppendCircuitKey(keys, 4, QStringLiteral("Kitchen")), 0);
    EXPECT_EQ(AppendCircuitKey(keys, 5, QStringLiteral("Kitchen")), 1);
    // "KITCHEN" under 4 finds the key appended as "Kitchen" under 4, index 0.
    EXPECT_EQ(FindCircuitKey(keys, 4, QStringLiteral("KITCHEN")), 0);
    EXPECT_EQ(FindCircuitKey(keys, 5, QStringLiteral("kitchen")), 1);
    // A name containing a stored name is no match.
    EXPECT_EQ(FindCircuitKey(keys, 4, QStringLiteral("Kitchen 2")), -1);
}

// Checks the saved file's layout: the record first, then the objects in selection order, then a
// record of linked items, with the blocks the objects use copied along.
TEST_F(SnippetTest, FileHoldsTheRecordThenTheObjectsWithTheirBlocks)
{
    // A 1:48 ratio; the record stores it as the point (1, 48, 0).
    ProjectInfo.ScaleRatio[0] = 1;
    ProjectInfo.ScaleRatio[1] = 48;
    const auto rect = Rect({0, 0}, 4, 2, QStringLiteral("FLOORPLAN"), FloorRectLabel);
    const auto outlet = sel::Insert({5, 0}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), OutletLabel);
    // The name already ends in ".VDF", and the file exists under that exact name, so no second
    // extension is added.
    Save({rect, outlet}, QStringLiteral("two.VDF"));
    ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("two.VDF"))));

    vd::Document file;
    ASSERT_TRUE(file.open(dir.filePath(QStringLiteral("two.VDF"))));
    // The record, the objects, then the items they link to (none here).
    ASSERT_EQ(file.count(), 4);
    EXPECT_EQ(file.entityAt(3)->label(), QStringLiteral("LINKEDITEMSPROPERTIES"));
    EXPECT_EQ(file.entityAt(3)->layerName(), QStringLiteral("PROPERTIES"));
    // The record sits on the PROPERTIES layer, and the file keeps that layer frozen.
    const vd::EntityPtr record = file.entityAt(0);
    EXPECT_EQ(record->label(), QStringLiteral("MAINPROPERTIES"));
    EXPECT_EQ(record->layerName(), QStringLiteral("PROPERTIES"));
    EXPECT_TRUE(file.layers().find(QStringLiteral("PROPERTIES"))->frozen());
    struct Prop
    {
        const char *name;
        int code;
        const char *value;
    };
    // The record's properties in their stored order, with each code and text; SCALERATIO has no
    // text to compare.
    const Prop expected[] = {
        {"FILEVERSION", 1040, "1"},    {"SNIPPETFILETYPE", 1040, "1"}, {"SCALERATIO", 1010, ""},
        {"INFOLONG1", 1071, "0"},      {"INFOLONG2", 1071, "0"},       {"INFOLONG3", 1071, "0"},
        {"INFOREAL1", 1040, "0"},      {"INFOREAL2", 1040, "0"},       {"INFOREAL3", 1040, "0"},
        {"INFOSTRING1", 1000, ""},     {"INFOSTRING2", 1000, ""},      {"INFOSTRING3", 1000, ""},
    };
    const vd::XPropList &x = record->xprops();
    // The count must match first, so the loop below cannot index past the table.
    ASSERT_EQ(x.count(), int(std::size(expected)));
    for (int i = 0; i < x.count(); ++i) {
        const Prop &p = expected[i];
        EXPECT_EQ(x.at(i).name(), QString::fromLatin1(p.name));
        EXPECT_EQ(x.at(i).code(), p.code) << p.name;
        // Code 1010 holds a point, which is compared as a point below instead of as text.
        if (p.code != 1010) {
            EXPECT_EQ(x.at(i).toText(), QString::fromLatin1(p.value)) << p.name;
        }
    }
    // The project's 1:48 ratio comes back as x 1 and y 48.
    EXPECT_EQ(x.find(QStringLiteral("SCALERATIO"))->toPoint(), (vd::Pt3{1, 48, 0}));

    EXPECT_EQ(file.entityAt(1)->label(), FloorRectLabel);
    EXPECT_EQ(file.entityAt(1)->layerName(), QStringLiteral("FLOORPLAN"));
    EXPECT_EQ(file.entityAt(2)->label(), OutletLabel);
    // The outlet is an insert of block OUTLET, so the file carries that block.
    EXPECT_NE(file.blocks().find(QStringLiteral("OUTLET")), nullptr);
}

// An empty selection, or a set name that does not exist, succeeds and writes nothing.
TEST_F(SnippetTest, EmptyOrMissingSelectionWritesNoFile)
{
    ClearSelection(0);
    // Both calls report success.
    EXPECT_TRUE(WriteSnippetFile(dir.path(), QStringLiteral("none"), QStringLiteral("0")).ok());
    EXPECT_TRUE(WriteSnippetFile(dir.path(), QStringLiteral("none"), QStringLiteral("no such set")).ok());
    // Neither call leaves a file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.vdf"))));
}

// A folder that does not exist gives error number -1 and a description.
TEST_F(SnippetTest, UnwritableFolderIsReported)
{
    const auto rect = Rect({0, 0}, 4, 2, QStringLiteral("FLOORPLAN"), FloorRectLabel);
    ClearSelection(0);
    Add(rect);
    // The nested folder is never created.
    const ErrorInfo r = WriteSnippetFile(dir.filePath(QStringLiteral("missing/folder")), QStringLiteral("x"), QStringLiteral("0"));
    EXPECT_EQ(r.Number, -1);
    EXPECT_FALSE(r.Description.isEmpty());
}

// Each broken file gives its own negative code and message and draws nothing; a file from a newer
// version is refused with a message but counts as no error.
TEST_F(SnippetTest, FileChecksGiveTheirCodes)
{
    // Three valid properties; leaving one out of a file makes its check fail.
    const vd::XProp version = vd::XProp::real(QStringLiteral("FILEVERSION"), 1);
    const vd::XProp type = vd::XProp::real(QStringLiteral("SNIPPETFILETYPE"), 1);
    const vd::XProp ratio = vd::XProp::point(QStringLiteral("SCALERATIO"), {1, 1, 0});
    // Bytes that are not a drawing, for the open check.
    QFile garbage(dir.filePath(QStringLiteral("garbage.vdf")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("this is not a drawing");
    garbage.close();

    struct Case
    {
        const char *what;
        QString path;
        long code;
        const char *text; // a part of the description
    };
    // The descriptions tell the two cases with code -6 apart; the "not a drawing" case names no
    // text, and an empty fragment matches any description.
    const Case cases[] = {
        {"blank path", QStringLiteral("  "), -1, "No file selected."},
        {"missing file", dir.filePath(QStringLiteral("nothing.vdf")), -2, "File not found."},
        {"not a drawing", garbage.fileName(), -3, ""},
        {"no record", WriteRecordFile(QStringLiteral("a.vdf"), {}, false), -4, "snippet file main properties"},
        {"no type", WriteRecordFile(QStringLiteral("b.vdf"), {version, ratio}), -6, "snippet file type properties"},
        {"no version", WriteRecordFile(QStringLiteral("c.vdf"), {type, ratio}), -5, "snippet file version properties"},
        {"no scale ratio", WriteRecordFile(QStringLiteral("d.vdf"), {version, type}), -6, "snippet scale-ratio properties"},
    };
    // Each case inserts into Floor Plans, so only the file itself decides the outcome.
    for (const Case &c : cases) {
        const ErrorInfo r = InsertFile(c.path, 1, 0, QStringLiteral("Floor Plans"));
        EXPECT_EQ(r.Number, c.code) << c.what;
        EXPECT_TRUE(r.Description.contains(QString::fromLatin1(c.text))) << c.what << ": " << r.Description.toStdString();
        // This check still demands a description for the case whose fragment is empty.
        EXPECT_FALSE(r.Description.isEmpty()) << c.what;
    }
    // Failed checks report through the returned error only: nothing drawn and no message shown.
    EXPECT_TRUE(Drawn().empty());
    EXPECT_TRUE(messages.isEmpty());

    // A newer file is refused with its own message and is no error.
    const QString newer = WriteRecordFile(QStringLiteral("e.vdf"), {vd::XProp::real(QStringLiteral("FILEVERSION"), 2), type, ratio});
    // ok() holds even though nothing goes in; the refusal is one message whose title is "Newer
    // Snippet File".
    EXPECT_TRUE(InsertFile(newer, 1, 0, QStringLiteral("Floor Plans")).ok());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Newer Snippet File: The snippet file was created with a newer version")));
    // The newer file adds no objects.
    EXPECT_TRUE(Drawn().empty());

    // The same file at version 1 goes in.
    const QString current = WriteRecordFile(QStringLiteral("f.vdf"), {version, type, ratio});
    // The same properties at version 1 insert the file's one rectangle.
    EXPECT_TRUE(InsertFile(current, 1, 0, QStringLiteral("Floor Plans")).ok());
    EXPECT_EQ(Drawn().size(), 1u);
}

// Objects drawn with the drawing tools go onto the layer of the category shown, with their label
// rewritten for it, and the inserted group is centred on the view.
TEST_F(SnippetTest, DrawingToolObjectsGoIntoTheCategoryShownCentredInTheView)
{
    const auto a = Rect({10, 10}, 4, 2, QStringLiteral("FLOORPLAN"), FloorRectLabel);
    const auto b = Line({12, 5}, {20, 8}, QStringLiteral("FLOORPLAN"), LineLabel);
    const QString path = Save({a, b});
    // Main 1 sub 1 with node "Walls" puts both objects on WALLS.
    ASSERT_TRUE(InsertFile(path, 1, 1, QStringLiteral("Walls")).ok());

    const std::vector<vd::EntityPtr> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0]->layerName(), QStringLiteral("WALLS"));
    EXPECT_EQ(drawn[0]->label(), QStringLiteral("1,1,-3,0,1,1,1,0,0,0,0,1,Rectangle,Rectangles,0,,Walls,25,"));
    EXPECT_EQ(drawn[1]->layerName(), QStringLiteral("WALLS"));
    ASSERT_EQ(Working()->count(), 2);
    // The working set holds exactly the inserted objects.
    const vd::Box box = Working()->bbox();
    EXPECT_DOUBLE_EQ((box.xmin + box.xmax) / 2, 500);
    EXPECT_DOUBLE_EQ((box.ymin + box.ymax) / 2, 300);
    // Width 10: the rectangle spans x 10 to 14 and the line x 12 to 20, so the group spans 10 to
    // 20, kept as it was and only shifted to the view centre.
    EXPECT_DOUBLE_EQ(box.xmax - box.xmin, 10);
    // Two recorder calls, each "Paste", action 1, set 0.
    EXPECT_EQ(undo, (QStringList{QStringLiteral("Paste 1 0"), QStringLiteral("Paste 1 0")}));
    EXPECT_TRUE(messages.isEmpty());
    // The insertion leaves no temp_copy selection set behind.
    EXPECT_EQ(Doc().sets().find(QStringLiteral("temp_copy")), nullptr);

    // The file stays: inserting it again gives a second copy.
    ASSERT_TRUE(InsertFile(path, 2, 0, QStringLiteral("Documents")).ok());
    EXPECT_EQ(Drawn().size(), 4u);
    EXPECT_EQ(Drawn()[2]->layerName(), QStringLiteral("DOCUMENT"));
}

// Sizes scale from the ratio stored in the file to the current one.
TEST_F(SnippetTest, RescalesFromTheScaleRatioItWasSavedUnder)
{
    ProjectInfo.ScaleRatio[0] = 1;
    ProjectInfo.ScaleRatio[1] = 48;
    const auto wall = Polyline({{0, 0}, {96, 0}, {96, 48}}, QStringLiteral("WALLS"), WallLabel);
    const QString path = Save({wall});
    // Saved at 1:48, inserted at 1:96; ScaleRatioValue is set alongside ScaleRatio, so both agree.
    ProjectInfo.ScaleRatio[1] = 96;
    ProjectInfo.ScaleRatioValue = 1.0 / 96;
    // The 96 by 48 wall comes in at 48 by 24, half its saved size.
    ASSERT_TRUE(InsertFile(path, 1, 1, QStringLiteral("Walls")).ok());
    ASSERT_EQ(Working()->count(), 1);
    const vd::Box box = Working()->bbox();
    // Compared within 1e-9, since the size comes out of a division.
    EXPECT_NEAR(box.xmax - box.xmin, 48, 1e-9);
    EXPECT_NEAR(box.ymax - box.ymin, 24, 1e-9);
}

// Power wires inserted under main category 2 are refused with one message, and nothing is drawn or
// logged for undo.
TEST_F(SnippetTest, PowerWiresAreRefusedOutsideTheFloorPlan)
{
    const auto wire = Polyline({{0, 0}, {5, 0}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Kitchen")));
    const QString path = Save({wire});
    // The insertion still returns ok.
    ASSERT_TRUE(InsertFile(path, 2, 0, QStringLiteral("Documents")).ok());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Paste: The item or items that you are trying to paste")));
    // The message has exactly two blank-line breaks.
    EXPECT_EQ(messages[0].count(QStringLiteral("\r\n\r\n")), 2);
    EXPECT_TRUE(Drawn().empty());
    // A refused paste records no undo step.
    EXPECT_TRUE(undo.isEmpty());
}

// Circuit objects stay on POWER with their circuit name, whatever the category shown; a circuit
// missing from the record is created with the organizer code and counts taken from the objects.
TEST_F(SnippetTest, CircuitObjectsKeepTheirCircuitWhichIsCreatedWhenMissing)
{
    const auto w1 = Polyline({{0, 0}, {5, 0}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Den")));
    const auto w2 = Polyline({{0, 1}, {5, 1}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Den")));
    const auto outlet = sel::Insert({5, 0}, QStringLiteral("OUTLET"), QStringLiteral("POWER"),
                               QStringLiteral("1,4,3,1,0,0,0,0,0,100,0,0,Duplex Outlet,Outlets,0,,Den,1,"));
    const QString path = Save({w1, w2, outlet});
    // Inserted while Walls is shown, yet the objects do not go to WALLS.
    ASSERT_TRUE(InsertFile(path, 1, 1, QStringLiteral("Walls")).ok());

    const std::vector<vd::EntityPtr> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 3u);
    for (const vd::EntityPtr &e : drawn) {
        EXPECT_EQ(e->layerName(), QStringLiteral("POWER"));
        // Field 17, split on commas, still names Den.
        EXPECT_EQ(GetDelimitedField(e->label(), 17, QStringLiteral(",")), QStringLiteral("Den"));
    }
    // Den is added after Kitchen, so its index is 1.
    ASSERT_EQ(GetCircuitIndex(4, QStringLiteral("Den")), 1);
    // Part 4 of Den's value holds PQ, the code of the organizer record for main 1 sub 4.
    EXPECT_EQ(CircuitPart(QStringLiteral("Den"), 4), QStringLiteral("PQ"));
    // Parts 1 and 2 read 2 and 1 here, matching the file's two wires and one outlet; the second
    // insertion below doubles part 1 to 4.
    EXPECT_EQ(CircuitPart(QStringLiteral("Den"), 1), QStringLiteral("2"));
    EXPECT_EQ(CircuitPart(QStringLiteral("Den"), 2), QStringLiteral("1"));
    // Two circuit steps are logged before the two paste steps.
    EXPECT_EQ(undo, (QStringList{QStringLiteral("Add Circuit 1 4 Den"), QStringLiteral("Add Circuit 1 4 Den"),
                                 QStringLiteral("Paste 1 0"), QStringLiteral("Paste 1 0")}));

    // Again: the circuit is there now, its counts follow the objects.
    undo.clear();
    // Den now exists, so no circuit step is logged.
    ASSERT_TRUE(InsertFile(path, 1, 0, QStringLiteral("Floor Plans")).ok());
    // Still two circuits, Kitchen and Den; the existing circuit is reused.
    EXPECT_EQ(GetTotalCircuits(4), 2);
    EXPECT_EQ(CircuitPart(QStringLiteral("Den"), 1), QStringLiteral("4"));
    EXPECT_EQ(undo, (QStringList{QStringLiteral("Paste 1 0"), QStringLiteral("Paste 1 0")}));
}

// The circuit limit stops only insertions that would create a circuit; a file whose circuit
// already exists still goes in.
TEST_F(SnippetTest, CircuitLimitRefusesNewCircuitsOnly)
{
    const auto wire = Polyline({{0, 0}, {5, 0}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Den")));
    const auto known = Polyline({{0, 1}, {5, 1}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Kitchen")));
    const QString newCircuit = Save({wire}, QStringLiteral("den"));
    const QString oldCircuit = Save({known}, QStringLiteral("kitchen"));
    // A limit of 1 under sub-category 4, which Kitchen already fills.
    SnippetServices.CircuitLimit = [](long) { return 1L; };

    // Den would be a second circuit: one "Total Circuits" message, nothing drawn, and Den stays
    // absent.
    ASSERT_TRUE(InsertFile(newCircuit, 1, 1, QStringLiteral("Walls")).ok());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Total Circuits: The maximum number of circuits that you can have in POWER is 1."));
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(GetCircuitIndex(4, QStringLiteral("Den")), -1);

    messages.clear();
    // Kitchen exists, so this insertion passes the same limit with no message.
    ASSERT_TRUE(InsertFile(oldCircuit, 1, 1, QStringLiteral("Walls")).ok());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(Drawn().size(), 1u);
}

// Inserting into a hidden circuit or sub-category makes it visible and says so once; the lock bit
// already set is kept.
TEST_F(SnippetTest, HiddenCircuitIsShownWithoutAskingAndStaysLocked)
{
    // Flags 6; the insertion adds 1, giving 7.
    const long hiddenLocked = 2 + 4; // locked, wires shown, not visible
    // Part 3 of Kitchen's value holds the flags.
    SetObjectXProperty(circuits, QStringLiteral("Kitchen"), QString::number(hiddenLocked), false, 3);
    const auto outlet = sel::Insert({5, 0}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), OutletLabel);
    const QString path = Save({outlet});
    ASSERT_TRUE(InsertFile(path, 1, 1, QStringLiteral("Walls")).ok());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Pasting: One or more items were being pasted to a circuit or category")));
    // The old bits stay and bit 1 is added.
    EXPECT_EQ(GetCircuitFlags(4, QStringLiteral("Kitchen")), hiddenLocked | 1);
    ASSERT_EQ(Drawn().size(), 1u);
    // The inserted outlet is not given highlight 2.
    EXPECT_NE(Drawn()[0]->highLight(), 2);

    // Its wires hidden too: an outlet first, then wires of one label, all shown, told once.
    messages.clear();
    // Flags 2: now the wires are hidden too.
    SetObjectXProperty(circuits, QStringLiteral("Kitchen"), QString::number(2), false, 3);
    const QString withWires = Save({sel::Insert({5, 0}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), OutletLabel),
                                    Polyline({{0, 0}, {5, 0}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Kitchen"))),
                                    Polyline({{0, 1}, {5, 1}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Kitchen")))},
                                   QStringLiteral("wires"));
    ASSERT_TRUE(InsertFile(withWires, 1, 1, QStringLiteral("Walls")).ok());
    EXPECT_EQ(messages.size(), 1);
    // Bits 1 and 4 are added to 2, giving 7, and one message covers the outlet and both wires.
    EXPECT_EQ(GetCircuitFlags(4, QStringLiteral("Kitchen")), 2 | 1 | 4);
    for (const vd::EntityPtr &e : Drawn())
        EXPECT_NE(e->highLight(), 2) << e->label().toStdString();

    // A hidden sub-category is turned on likewise; a visible one asks nothing.
    messages.clear();
    // Sub-category 1 display flags set to 2 and its layer state changed; the next insertion sets
    // the flags to 3 and thaws WALLS.
    SetSubCategoryDisplayFlags(1, 2);
    SetLayerStateProcedure(1, 1, 2);
    const QString rect = Save({Rect({0, 0}, 2, 2, QStringLiteral("FLOORPLAN"), FloorRectLabel)}, QStringLiteral("rect"));
    ASSERT_TRUE(InsertFile(rect, 1, 1, QStringLiteral("Walls")).ok());
    EXPECT_EQ(messages.size(), 1);
    // Bit 1 added to 2.
    EXPECT_EQ(GetSubCategoryDisplayFlags(1), 3);
    // The layer is thawed together with the flags.
    EXPECT_FALSE(Doc().layers().find(QStringLiteral("WALLS"))->frozen());
    messages.clear();
    // Now visible: the same insertion shows no message.
    ASSERT_TRUE(InsertFile(rect, 1, 1, QStringLiteral("Walls")).ok());
    EXPECT_TRUE(messages.isEmpty());
}

// An image's picture travels in the snippet file; on insertion it is kept apart from any project
// picture of the same name, and a second insertion reuses it.
TEST_F(SnippetTest, ImagesComeWithTheirPicture)
{
    // Bitmap(10) is the picture the snippet file saves.
    Doc().images().add(QStringLiteral("photo.bmp"), Bitmap(10));
    auto image = std::make_shared<vd::ImageEnt>();
    image->setWidth(3);
    image->setHeight(2);
    AddTo(image, QStringLiteral("FLOORPLAN"), ImageLabel);
    image->setImageFileName(QStringLiteral("photo.bmp"));
    // Save erases the image entity but not the picture in the table, so the next lines remove it
    // by hand.
    const QString path = Save({image});

    // The project now holds another picture under the same name: both stay as they are.
    Doc().images().remove(QStringLiteral("photo.bmp"));
    // Same name, different bytes: the project's picture must survive the insertion.
    Doc().images().add(QStringLiteral("photo.bmp"), Bitmap(200));
    // The folder's files before insertion, so the test can tell whether insertion leaves any file
    // there.
    const QStringList tempBefore = QDir(dir.path()).entryList(QDir::Files);
    ASSERT_TRUE(InsertFile(path, 1, 0, QStringLiteral("Floor Plans")).ok());
    ASSERT_EQ(Drawn().size(), 1u);
    const auto inserted = vd::entityCast<vd::ImageEnt>(Drawn()[0]);
    ASSERT_TRUE(inserted);
    // The inserted image's name resolves to the saved bytes, so it is not "photo.bmp".
    const vd::ImageDef *picture = Doc().images().find(inserted->imageFileName());
    ASSERT_NE(picture, nullptr);
    // The bytes of the picture saved in the file.
    EXPECT_EQ(picture->data(), Bitmap(10));
    EXPECT_EQ(Doc().images().find(QStringLiteral("photo.bmp"))->data(), Bitmap(200));
    // No file is added to the snippet folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), tempBefore);

    // A second insertion uses the picture already brought in.
    const int pictures = Doc().images().count();
    // The second insertion finds the picture it brought in the first time, so the table count does
    // not change.
    ASSERT_TRUE(InsertFile(path, 1, 0, QStringLiteral("Floor Plans")).ok());
    EXPECT_EQ(Doc().images().count(), pictures);
}

// A text box is saved through its primary object, and after insertion the primary and its lines
// point at one another through their new handles.
TEST_F(SnippetTest, TextBoxesArriveLinked)
{
    const TextBox box = MakeTextBox({0, 0}, false, 2);
    ClearSelection(0);
    Add(box.Primary);
    // Written by hand instead of through Save, because every part of the box has to be erased, not
    // only the working set.
    ASSERT_TRUE(WriteSnippetFile(dir.path(), QStringLiteral("box"), QStringLiteral("0")).ok());
    ClearSelection(0);
    // Erasing all parts leaves Drawn() empty before insertion.
    for (const vd::EntityPtr &e : box.Parts())
        Doc().erase(e);

    ASSERT_TRUE(InsertFile(dir.filePath(QStringLiteral("box.vdf")), 1, 0, QStringLiteral("Floor Plans")).ok());
    // Five objects come in; only the primary and the two secondary lines are checked below.
    ASSERT_EQ(Working()->count(), 5);
    vd::EntityPtr primary;
    std::vector<vd::EntityPtr> lines;
    for (const vd::EntityPtr &e : Working()->items()) {
        if (TextBoxRoleOf(*e) == TextBoxPrimary)
            primary = e;
        else if (TextBoxRoleOf(*e) == TextBoxSecondary)
            lines.push_back(e);
    }
    ASSERT_TRUE(primary);
    ASSERT_EQ(lines.size(), 2u);
    // The primary's lines field lists both line handles, comma-joined, in working-set order.
    EXPECT_EQ(TextBoxUrlField(*primary, TextBoxLinesField), lines[0]->handle() + "," + lines[1]->handle());
    // Field 2 of each line's URL holds the primary's new handle.
    for (const vd::EntityPtr &l : lines)
        EXPECT_EQ(TextBoxUrlField(*l, 2), primary->handle());
}

// An insert of a block missing from the project brings the block and the block's pictures, renamed
// away from a project picture that holds the same name.
TEST_F(SnippetTest, SmartBlocksBringTheirBlockWithItsPictures)
{
    const QString smartLabel = QStringLiteral("2,0,10101,0,0,0,0,41,0,100,0,0,Invoice Head,Invoice Heads,,,,1,");
    Doc().images().add(QStringLiteral("logo.bmp"), Bitmap(10));
    {
        // Block SB41 holds an image first, then a frame, so block->at(0) below must be the image.
        vd::Block *block = Doc().blocks().add(QStringLiteral("SB41"));
        auto logo = std::make_shared<vd::ImageEnt>();
        logo->setWidth(2);
        logo->setHeight(1);
        block->add(logo);
        logo->setImageFileName(QStringLiteral("logo.bmp"));
        auto frame = std::make_shared<vd::RectEnt>();
        frame->setWidth(6);
        frame->setHeight(3);
        block->add(frame);
    }
    auto insert = std::make_shared<vd::InsertEnt>();
    insert->setBlockName(QStringLiteral("SB41"));
    // The insert goes on DOCUMENT, which main 2 sub 0 also targets.
    AddTo(insert, QStringLiteral("DOCUMENT"), smartLabel);
    const QString path = Save({insert});

    // The project has lost the block and uses the picture's name for another picture.
    Doc().blocks().remove(QStringLiteral("SB41"));
    Doc().images().remove(QStringLiteral("logo.bmp"));
    Doc().images().add(QStringLiteral("logo.bmp"), Bitmap(200));
    // The insert lands on DOCUMENT.
    ASSERT_TRUE(InsertFile(path, 2, 0, QStringLiteral("Documents")).ok());
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_EQ(Drawn()[0]->layerName(), QStringLiteral("DOCUMENT"));
    // SB41 exists again, with both entities.
    const vd::Block *block = Doc().blocks().find(QStringLiteral("SB41"));
    ASSERT_NE(block, nullptr);
    // Image and frame, in saved order.
    ASSERT_EQ(block->count(), 2);
    const auto logo = vd::entityCast<vd::ImageEnt>(block->at(0));
    ASSERT_TRUE(logo);
    ASSERT_NE(Doc().images().find(logo->imageFileName()), nullptr);
    // The rebuilt block's image shows the saved bytes, while "logo.bmp" keeps the project's.
    EXPECT_EQ(Doc().images().find(logo->imageFileName())->data(), Bitmap(10));
    EXPECT_EQ(Doc().images().find(QStringLiteral("logo.bmp"))->data(), Bitmap(200));
}
