// Graphic object files: what a save writes, and how a file is placed into the project as
// one scaled block insert in the selected node's category.
#include "libraries/model/graphic_object_files.h"

#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "document/model/project_info.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/undo_steps.h"
#include "libraries/model/text_boxes.h"
#include "platform/vd/vd.h"
#include "shell/core/delimited.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// PageRectLabel differs from RectLabel in a few fields and in its category. In the scale test, an
// object with PageRectLabel keeps scale 1 under the same ratios that scale a RectLabel object.
const QString RectLabel = QStringLiteral("1,0,-3,0,0,0,0,0,0,100,0,1,Rectangle,Rectangles,0,,Floor Plans");
const QString PageRectLabel = QStringLiteral("2,0,-3,0,0,0,0,0,0,100,0,0,Rectangle,Rectangles,0,,Documents");
// TextLabel goes on text objects, both those saved from the project and those written into files
// by hand.
const QString TextLabel = QStringLiteral("1,0,-8,0,0,0,0,0,0,100,0,1,Text,Texts,0,,Floor Plans");

// Returns the n-th comma-separated field of the entity's label. The scale test uses it to read the
// size that an insert's label keeps.
QString Field(const vd::EntityPtr &e, int n) { return GetDelimitedField(e->label(), n, QStringLiteral(",")); }

// Builds a rectangle on layer FLOORPLAN with its insertion point at the given spot. Callers that
// build a graphic object file by hand move it to layer "0" themselves, because that is where saved
// objects end up.
std::shared_ptr<vd::RectEnt> MakeRect(vd::Pt at, double w, double h, const QString &label = RectLabel)
{
    auto r = std::make_shared<vd::RectEnt>();
    r->setInsertionPoint(at);
    r->setWidth(w);
    r->setHeight(h);
    r->setLayerName(QStringLiteral("FLOORPLAN"));
    r->setLabel(label);
    return r;
}

// Every test works on the shared main drawing and on global project and page state. SetUp clears
// that state and TearDown restores page 1, the project record, the undo recorder and the service
// hooks, so no test sees another test's leftovers.
class GraphicObjectFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If the temporary folder could not be created, every saved path would be invalid, so the
        // test stops here.
        ASSERT_TRUE(dir.isValid());
        Main().clear();
        Main().sets().clearAll();
        ResetProjectServices();
        ResetGraphicObjectServices();
        // These layers exist before any insert. The centred-insert test expects its block insert
        // on FLOORPLAN.
        for (const char *layer : {"FLOORPLAN", "POWER", "DOCUMENT"})
            Main().layers().add(QString::fromLatin1(layer));
        // The default project ratio is 1:96. The scale cases compare against it, and it appears as
        // 1/96 in an insert's label.
        SetRatio(1, 96);
        // Page 1 is global and is changed here, so its old value is kept for TearDown. With 8.5 by
        // 11 paper and orientation 1, the centre-of-paper test expects 4.25, 5.5.
        savedPage = PageInfos[1];
        PageInfos[1].PaperWidth = 8.5f;
        PageInfos[1].PaperHeight = 11;
        PageInfos[1].Orientation = 1;
        // Prompts are recorded as "title: prompt" instead of being shown, and every prompt answers
        // 1. Tests check this list to see whether the user was told anything.
        ProjectServices.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages << title + QStringLiteral(": ") + prompt;
            return 1L;
        };
        // Each undo step is recorded as "description/action", so a test can compare the whole
        // sequence that one insert produces.
        SetUndoStepRecorder([this](const QString &description, long action, const vd::EntityPtr &, long &) {
            undo << QStringLiteral("%1/%2").arg(description).arg(action);
        });
    }
    void TearDown() override
    {
        PageInfos[1] = savedPage;
        ProjectInfo = ProjectInfoRecord();
        ResetUndoStepRecorder();
        ResetProjectServices();
        ResetGraphicObjectServices();
        Main().sets().clearAll();
        Main().clear();
    }

    static vd::Document &Main() { return MainDrawing(); }
    // Stores the ratio both as a pair and as a decimal. A zero in either part leaves the decimal
    // at 0 instead of dividing by zero; 1 and 48 give about 0.0208.
    static void SetRatio(long a, long b)
    {
        ProjectInfo.ScaleRatio[0] = a;
        ProjectInfo.ScaleRatio[1] = b;
        ProjectInfo.ScaleRatioValue = b != 0 && a != 0 ? double(a) / double(b) : 0;
    }
    // Adds the object to selection set "0", which is the set name every save in these tests passes
    // to WriteGraphicObjectFile.
    void Select(const vd::EntityPtr &e)
    {
        vd::EntityPtr object = e;
        AddObjectToSelectionSet(Main(), object, QStringLiteral("0"));
    }
    // Saves the objects as a graphic object file and takes them out of the project again.
    QString Save(std::initializer_list<vd::EntityPtr> objects, const QString &name = QStringLiteral("object"))
    {
        for (const vd::EntityPtr &e : objects) {
            Main().add(e);
            Select(e);
        }
        // Set "0" holds the objects in the order they were added, and that is the order the save
        // test expects them back from the file.
        const ErrorInfo r = WriteGraphicObjectFile(dir.path(), name, QStringLiteral("0"));
        EXPECT_TRUE(r.ok()) << r.Description.toStdString();
        // Clearing the set and erasing the originals puts the project back as it was. After that,
        // an insert's new block and insert are the only additions.
        Main().sets().clearAll();
        for (const vd::EntityPtr &e : objects)
            Main().erase(e);
        // The save writes name plus ".vdf" into the folder, so the same path is built here to open
        // or insert it.
        return dir.filePath(name + QStringLiteral(".vdf"));
    }
    // A file of one 4 x 2 rectangle whose record has the given properties.
    QString WriteFile(const QString &name, const std::vector<vd::XProp> &props, bool withRecord = true)
    {
        vd::Document file;
        // The record sits on the frozen properties layer and is labelled with the record name,
        // like the record a save writes. Passing withRecord false leaves both out, which gives a
        // file with no record.
        if (withRecord) {
            file.layers().add(PropertiesLayerName())->setFrozen(true);
            auto record = std::make_shared<vd::RectEnt>();
            record->setLayerName(PropertiesLayerName());
            record->setLabel(GraphicObjectRecordName());
            // Properties are added in the given order. Leaving out the version key or the type key
            // builds the damaged-file cases.
            for (const vd::XProp &p : props)
                record->xprops().add(p);
            file.add(record);
        }
        auto r = MakeRect({0, 0}, 4, 2);
        r->setLayerName(QStringLiteral("0"));
        file.add(r);
        const QString path = dir.filePath(name + QStringLiteral(".vdf"));
        EXPECT_TRUE(file.saveAs(path));
        return path;
    }
    // Inserts at 10, 20 by default into main 1, sub 0 of category "Floor Plans". Passing
    // GraphicObjectCentreOfPaper for both coordinates asks for the page centre instead.
    GraphicObjectInsertResult Insert(const QString &path, double x = 10, double y = 20, long main = 1, long sub = 0)
    {
        return InsertGraphicObjectFile(path, {main, sub, QStringLiteral("Floor Plans")}, x, y);
    }

    QTemporaryDir dir;
    // messages collects the ShowMessage prompts and undo collects the recorded steps. gtest builds
    // a new fixture for each test, so both lists start empty.
    QStringList messages, undo;
    PageInfo savedPage;
};

TEST_F(GraphicObjectFilesTest, SaveWritesTheRecordAndTheSelectedObjectsOnLayerZero)
{
    // The file must record the project ratio at the time of the save, so 1:48 here must come back
    // as 1/48 under SCALERATIODECIMAL.
    SetRatio(1, 48);
    vd::TextStyle style(QStringLiteral("Notes"), QStringLiteral("Courier New"), 0, 3);
    Main().textStyles().add(style);
    auto text = std::make_shared<vd::TextEnt>();
    text->setTextString(QStringLiteral("Panel A"));
    text->setStyleName(QStringLiteral("Notes"));
    text->setLayerName(QStringLiteral("FLOORPLAN"));
    text->setLabel(TextLabel);
    auto rect = MakeRect({1, 1}, 3, 2);
    // A URL set on a saved object must reach the file unchanged.
    rect->setUrl(QStringLiteral("kept"));
    const QString path = Save({rect, text});

    vd::Document file;
    ASSERT_TRUE(file.open(path));
    ASSERT_TRUE(file.layers().find(PropertiesLayerName()));
    EXPECT_TRUE(file.layers().find(PropertiesLayerName())->frozen());
    // The file holds at least the record and the two saved objects, and the record comes before
    // the objects.
    ASSERT_GE(file.count(), 3);
    const vd::EntityPtr record = file.entityAt(0);
    EXPECT_EQ(record->label(), QStringLiteral("MAINPROPERTIES"));
    const vd::XPropList &x = record->xprops();
    // The record's properties are checked both by name and by position, so adding or reordering
    // one breaks this list.
    const QStringList order{"FILEVERSION", "GRAPHICOBJECTTYPE", "SCALERATIODECIMAL", "INFOLONG1", "INFOLONG2",
                            "INFOLONG3",   "INFOREAL1",         "INFOREAL2",         "INFOREAL3", "INFOSTRING1",
                            "INFOSTRING2", "INFOSTRING3"};
    ASSERT_EQ(x.count(), order.size());
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ(x.at(i).name(), order[i]);
    EXPECT_DOUBLE_EQ(x.find(QStringLiteral("FILEVERSION"))->toDouble(), 1);
    EXPECT_DOUBLE_EQ(x.find(QStringLiteral("SCALERATIODECIMAL"))->toDouble(), 1.0 / 48);

    // Selection order, layer "0", labels and URLs unchanged, the text's style along.
    EXPECT_EQ(file.entityAt(1)->kind(), vd::EntityKind::Rect);
    EXPECT_EQ(file.entityAt(1)->layerName(), QStringLiteral("0"));
    EXPECT_EQ(file.entityAt(1)->label(), RectLabel);
    EXPECT_EQ(file.entityAt(1)->url(), QStringLiteral("kept"));
    EXPECT_EQ(file.entityAt(2)->kind(), vd::EntityKind::Text);
    EXPECT_EQ(file.entityAt(2)->layerName(), QStringLiteral("0"));
    // The text's style "Notes" must travel with the file, font included; otherwise the text would
    // have no matching style where it is inserted.
    const vd::TextStyle *copied = file.textStyles().find(QStringLiteral("Notes"));
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->fontName(), QStringLiteral("Courier New"));
}

TEST_F(GraphicObjectFilesTest, SaveOfAMissingOrEmptySetWritesNothing)
{
    // No set named "0" exists yet, and the save still reports success.
    EXPECT_TRUE(WriteGraphicObjectFile(dir.path(), QStringLiteral("none"), QStringLiteral("0")).ok());
    // An opened but empty set is the second case. Neither case may leave a file behind.
    Main().sets().open(QStringLiteral("0"));
    EXPECT_TRUE(WriteGraphicObjectFile(dir.path(), QStringLiteral("none"), QStringLiteral("0")).ok());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.vdf"))));
}

TEST_F(GraphicObjectFilesTest, SaveIntoAMissingFolderFailsWithTheFileError)
{
    auto rect = MakeRect({0, 0}, 1, 1);
    Main().add(rect);
    Select(rect);
    // Writing into a folder that does not exist gives Number -1 and a non-empty description.
    const ErrorInfo r = WriteGraphicObjectFile(dir.filePath(QStringLiteral("no/such/folder")), QStringLiteral("x"),
                                               QStringLiteral("0"));
    EXPECT_EQ(r.Number, -1);
    EXPECT_FALSE(r.Description.isEmpty());
}

TEST_F(GraphicObjectFilesTest, InsertPlacesOneCentredBlockInsertWithItsLabel)
{
    // The two rectangles are 4 by 2 at 0,0 and 2 by 2 at 10,10. Together they span 0 to 12 on both
    // axes, and that 12 shows up in label fields 10 and 11 below.
    const QString path = Save({MakeRect({0, 0}, 4, 2), MakeRect({10, 10}, 2, 2)});
    const int before = Main().count();
    const GraphicObjectInsertResult r = Insert(path, 50, 60);
    ASSERT_TRUE(r.Error.ok()) << r.Error.Description.toStdString();
    ASSERT_TRUE(r.Insert);
    // Exactly one entity is added, the insert, and it is appended at the end of the drawing.
    EXPECT_EQ(Main().count(), before + 1);
    EXPECT_EQ(Main().entityAt(Main().count() - 1), r.Insert);
    const auto insert = vd::entityCast<vd::InsertEnt>(r.Insert);
    ASSERT_TRUE(insert);
    EXPECT_EQ(insert->layerName(), QStringLiteral("FLOORPLAN"));
    // The block's centre lands on the point; floor-plan objects at the file's own ratio keep scale 1.
    const vd::Box box = insert->bbox();
    EXPECT_NEAR((box.xmin + box.xmax) / 2, 50, 1e-9);
    EXPECT_NEAR((box.ymin + box.ymax) / 2, 60, 1e-9);
    // The file's ratio equals the project's 1:96, so the scale stays 1.
    EXPECT_DOUBLE_EQ(insert->xScale(), 1);
    // No record or record layer comes along.
    const vd::Block *block = Main().blocks().find(insert->blockName());
    ASSERT_TRUE(block);
    // The block holds the two saved rectangles and nothing else.
    EXPECT_EQ(block->count(), 2);
    for (const vd::EntityPtr &e : block->entities())
        EXPECT_NE(e->label(), QStringLiteral("MAINPROPERTIES"));

    // The insert's label has 19 comma-separated fields, and the checks below pin each one. Field
    // 15 holds the project ratio 1/96, and field 16 holds the category that Insert passed.
    const QStringList fields = r.Insert->label().split(QLatin1Char(','));
    ASSERT_EQ(fields.size(), 19);
    EXPECT_EQ(fields.mid(0, 10), QStringList({"1", "0", "10201", "1", "1", "1", "1", "0", "0", "100"}));
    EXPECT_DOUBLE_EQ(fields[10].toDouble(), 12);
    EXPECT_DOUBLE_EQ(fields[11].toDouble(), 12);
    EXPECT_EQ(fields[12], QString());
    EXPECT_EQ(fields[13], QString());
    EXPECT_EQ(fields[14], QStringLiteral("1"));
    EXPECT_NEAR(fields[15].toDouble(), 1.0 / 96, 1e-14);
    EXPECT_EQ(fields[16], QStringLiteral("Floor Plans"));
    EXPECT_EQ(fields[17], QStringLiteral("1"));
    EXPECT_EQ(fields[18], QString());
    // A single insert records two undo steps, both with this description and action 1.
    EXPECT_EQ(undo, QStringList({"Insert Graphic Object/1", "Insert Graphic Object/1"}));
}

TEST_F(GraphicObjectFilesTest, InsertingTheSameFileTwiceMakesTwoBlocks)
{
    const QString path = Save({MakeRect({0, 0}, 4, 2)});
    // Each insert gets its own block name even when both come from the same path, and both blocks
    // stay in the drawing.
    const GraphicObjectInsertResult a = Insert(path);
    const GraphicObjectInsertResult b = Insert(path);
    ASSERT_TRUE(a.Insert && b.Insert);
    const QString first = vd::entityCast<vd::InsertEnt>(a.Insert)->blockName();
    const QString second = vd::entityCast<vd::InsertEnt>(b.Insert)->blockName();
    EXPECT_NE(first, second);
    EXPECT_TRUE(Main().blocks().find(first));
    EXPECT_TRUE(Main().blocks().find(second));
}

TEST_F(GraphicObjectFilesTest, ScaleFollowsTheRatiosForFloorPlanObjectsOnly)
{
    struct Case
    {
        const char *what;
        std::vector<vd::XProp> ratio;
        const char *label;
        long projectA, projectB;
        double scale;
    };
    const QString page = PageRectLabel;
    // The expected scale is the project ratio divided by the file's ratio. A 1:96 project over a
    // 1:48 file gives 0.5. A file ratio of 0, 2 or none counts as 1:96, so a 1:48 project gives
    // (1/48)/(1/96) = 2. The page-label case keeps scale 1 under the same ratios that give 0.5 for
    // a floor-plan object.
    const std::vector<Case> cases{
        {"1:48 file in a 1:96 project", {vd::XProp::real(GraphicObjectRatioKey(), 1.0 / 48)}, "floor", 1, 96, 0.5},
        {"page scale keeps its size", {vd::XProp::real(GraphicObjectRatioKey(), 1.0 / 48)}, "page", 1, 96, 1},
        {"ratio 0 counts as 1:96", {vd::XProp::real(GraphicObjectRatioKey(), 0)}, "floor", 1, 48, 2},
        {"ratio 2 counts as 1:96", {vd::XProp::real(GraphicObjectRatioKey(), 2)}, "floor", 1, 48, 2},
        {"no ratio counts as 1:96", {}, "floor", 1, 48, 2},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<vd::XProp> props{vd::XProp::real(GraphicObjectVersionKey(), 1),
                                     vd::XProp::real(GraphicObjectTypeKey(), 1)};
        props.insert(props.end(), c.ratio.begin(), c.ratio.end());
        vd::Document file;
        // AddGraphicObjectRecord makes the record. Its properties are then replaced, so each case
        // decides exactly which keys the file carries.
        AddGraphicObjectRecord(file, 0);
        file.entityAt(0)->xprops() = vd::XPropList();
        for (const vd::XProp &p : props)
            file.entityAt(0)->xprops().add(p);
        auto r = MakeRect({0, 0}, 4, 2, QString::fromLatin1(c.label) == QLatin1String("page") ? page : RectLabel);
        r->setLayerName(QStringLiteral("0"));
        file.add(r);
        // Each case writes its own file, so no insert reads a file left by an earlier case.
        const QString path = dir.filePath(QStringLiteral("case%1.vdf").arg(n++));
        ASSERT_TRUE(file.saveAs(path));
        SetRatio(c.projectA, c.projectB);
        const GraphicObjectInsertResult result = Insert(path);
        ASSERT_TRUE(result.Insert);
        const auto insert = vd::entityCast<vd::InsertEnt>(result.Insert);
        EXPECT_NEAR(insert->xScale(), c.scale, 1e-12);
        EXPECT_NEAR(insert->yScale(), c.scale, 1e-12);
        // The label keeps the unscaled size.
        EXPECT_DOUBLE_EQ(Field(result.Insert, 11).toDouble(), 4);
    }
}

TEST_F(GraphicObjectFilesTest, DamagedOrForeignFilesAreRefusedAndChangeNothing)
{
    const vd::XProp version = vd::XProp::real(GraphicObjectVersionKey(), 1);
    const vd::XProp type = vd::XProp::real(GraphicObjectTypeKey(), 1);
    QFile junk(dir.filePath(QStringLiteral("junk.vdf")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a drawing at all");
    junk.close();
    struct Case
    {
        const char *what;
        QString path;
        long number;
    };
    // Each case must fail with its own error number before it touches the project. The entity,
    // block and text style counts taken beforehand must stay equal, and no message or undo step
    // may appear.
    const std::vector<Case> cases{
        {"missing file", dir.filePath(QStringLiteral("absent.vdf")), GraphicObjectCannotOpen},
        {"not a drawing", junk.fileName(), GraphicObjectCannotOpen},
        {"no record", WriteFile(QStringLiteral("norecord"), {}, false), GraphicObjectNoMainProperties},
        {"no type", WriteFile(QStringLiteral("notype"), {version}), GraphicObjectNoType},
        {"no version", WriteFile(QStringLiteral("noversion"), {type}), GraphicObjectNoVersion},
    };
    // The project has a style of its own, so the style count also shows whether a refused file
    // added any style.
    Main().textStyles().add(vd::TextStyle(QStringLiteral("Mine")));
    const int entities = Main().count(), blocks = Main().blocks().count(), styles = Main().textStyles().count();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const GraphicObjectInsertResult r = Insert(c.path);
        EXPECT_EQ(r.Error.Number, c.number);
        EXPECT_FALSE(r.Error.Description.isEmpty());
        EXPECT_FALSE(r.Insert);
        EXPECT_EQ(Main().count(), entities);
        EXPECT_EQ(Main().blocks().count(), blocks);
        EXPECT_EQ(Main().textStyles().count(), styles);
    }
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(undo.isEmpty());
}

TEST_F(GraphicObjectFilesTest, ANewerFileIsRefusedWithAMessageAndNoError)
{
    // A file with version 2 is declined with a message and no error, unlike the damaged files
    // above.
    const QString path = WriteFile(QStringLiteral("newer"), {vd::XProp::real(GraphicObjectVersionKey(), 2),
                                                             vd::XProp::real(GraphicObjectTypeKey(), 1)});
    const int entities = Main().count();
    const GraphicObjectInsertResult r = Insert(path);
    EXPECT_TRUE(r.Error.ok());
    EXPECT_FALSE(r.Insert);
    EXPECT_EQ(Main().count(), entities);
    ASSERT_EQ(messages.size(), 1);
    // The message title is "Newer Graphic Object File", and it is the only message shown.
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Newer Graphic Object File: The graphic object file was created")));
}

TEST_F(GraphicObjectFilesTest, TextStylesArePointedAtTheProjectsMatchOrBroughtIn)
{
    // The project has the look of "FileNotes" under the name "Plan Notes".
    Main().textStyles().add(vd::TextStyle(QStringLiteral("Plan Notes"), QStringLiteral("Arial Narrow"), 0, 1024));
    vd::Document file;
    AddGraphicObjectRecord(file, 1.0 / 96);
    // FileNotes has the same font and settings as the project's Plan Notes, so its text is pointed
    // at Plan Notes. Titles has no match, so it is copied in with its Georgia font.
    file.textStyles().add(vd::TextStyle(QStringLiteral("FileNotes"), QStringLiteral("Arial Narrow"), 0, 1024));
    file.textStyles().add(vd::TextStyle(QStringLiteral("Titles"), QStringLiteral("Georgia"), 0, 0));
    for (const char *style : {"FileNotes", "Titles"}) {
        auto t = std::make_shared<vd::TextEnt>();
        t->setTextString(QString::fromLatin1(style));
        t->setStyleName(QString::fromLatin1(style));
        t->setLayerName(QStringLiteral("0"));
        t->setLabel(TextLabel);
        file.add(t);
    }
    const QString path = dir.filePath(QStringLiteral("styles.vdf"));
    ASSERT_TRUE(file.saveAs(path));

    const GraphicObjectInsertResult r = Insert(path);
    ASSERT_TRUE(r.Insert);
    const vd::Block *block = Main().blocks().find(vd::entityCast<vd::InsertEnt>(r.Insert)->blockName());
    ASSERT_TRUE(block);
    ASSERT_EQ(block->count(), 2);
    EXPECT_EQ(vd::entityCast<vd::TextEnt>(block->at(0))->styleName(), QStringLiteral("Plan Notes"));
    EXPECT_EQ(vd::entityCast<vd::TextEnt>(block->at(1))->styleName(), QStringLiteral("Titles"));
    ASSERT_TRUE(Main().textStyles().find(QStringLiteral("Titles")));
    EXPECT_EQ(Main().textStyles().find(QStringLiteral("Titles"))->fontName(), QStringLiteral("Georgia"));
}

TEST_F(GraphicObjectFilesTest, TextBoxFramesStayHiddenInsideTheBlock)
{
    // The URLs below join a marker and values with the project's delimiter. In the block, the test
    // expects highLight 2 on the hidden background and on the boundary, and some other value on
    // the opaque background.
    const QString d = DataStringDelimiter();
    vd::Document file;
    AddGraphicObjectRecord(file, 1.0 / 96);
    const auto part = [&](const QString &url) {
        auto r = MakeRect({0, 0}, 4, 2);
        r->setLayerName(QStringLiteral("0"));
        r->setUrl(url);
        file.add(r);
        return r;
    };
    part(QStringLiteral("TEXTBOX BACKGROUND") + d + "1" + d + "2" + d + "1" + d);  // hidden background
    part(QStringLiteral("TEXTBOX BACKGROUND") + d + "1" + d + "2" + d + "0" + d);  // opaque background
    part(QStringLiteral("TEXTBOX BOUNDRY") + d + "1" + d + "2" + d);
    const QString path = dir.filePath(QStringLiteral("box.vdf"));
    ASSERT_TRUE(file.saveAs(path));

    const GraphicObjectInsertResult r = Insert(path);
    ASSERT_TRUE(r.Insert);
    const vd::Block *block = Main().blocks().find(vd::entityCast<vd::InsertEnt>(r.Insert)->blockName());
    ASSERT_TRUE(block);
    ASSERT_EQ(block->count(), 3);
    EXPECT_EQ(block->at(0)->highLight(), 2);
    EXPECT_NE(block->at(1)->highLight(), 2);
    EXPECT_EQ(block->at(2)->highLight(), 2);
}

TEST_F(GraphicObjectFilesTest, CentreOfPaperFollowsThePageOrientation)
{
    const QString path = Save({MakeRect({0, 0}, 4, 2)});
    struct Case
    {
        long orientation;
        double x, y;
    };
    // The paper is 8.5 by 11. Orientation 1 puts the centre at 4.25, 5.5, and orientation 2 swaps
    // the sides, giving 5.5, 4.25.
    for (const Case &c : {Case{1, 4.25, 5.5}, Case{2, 5.5, 4.25}}) {
        SCOPED_TRACE(c.orientation);
        PageInfos[1].Orientation = qint32(c.orientation);
        // The paper centre is checked against the insert's insertion point.
        const GraphicObjectInsertResult r = Insert(path, GraphicObjectCentreOfPaper, GraphicObjectCentreOfPaper);
        ASSERT_TRUE(r.Insert);
        const vd::Pt at = vd::entityCast<vd::InsertEnt>(r.Insert)->insertionPoint();
        EXPECT_NEAR(at.x, c.x, 1e-6);
        EXPECT_NEAR(at.y, c.y, 1e-6);
    }
}

TEST_F(GraphicObjectFilesTest, PicturesComeAlongIntoTheProject)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString png = dir.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(picture.save(png));
    vd::Document file;
    AddGraphicObjectRecord(file, 1.0 / 96);
    ASSERT_TRUE(file.images().addFromFile(png));
    auto image = std::make_shared<vd::ImageEnt>();
    image->setLayerName(QStringLiteral("0"));
    image->setImageFileName(png);
    image->setWidth(4);
    image->setHeight(3);
    file.add(image);
    const QString path = dir.filePath(QStringLiteral("picture.vdf"));
    ASSERT_TRUE(file.saveAs(path));
    // The picture file is removed before the insert, so the project can get the 4-pixel-wide image
    // only from what the saved drawing holds.
    QFile::remove(png);

    const GraphicObjectInsertResult r = Insert(path);
    ASSERT_TRUE(r.Insert);
    ASSERT_TRUE(Main().images().find(png));
    EXPECT_EQ(Main().images().find(png)->pixelWidth(), 4);
}

} // namespace
