// The undo history: pairs of snapshots, the step limit, discarding redo steps, captions,
// and the replay of changes, creations and deletions of every kind of entity, of text
// boxes, curved wires and circuit entries.
#include "editing/model/undo_history.h"

#include "canvas/model/style_tables.h"
#include "canvas/model/tool_record.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/property_records.h"
#include "document/model/undo_steps.h"
#include "libraries/model/text_boxes.h"
#include "plan/model/curved_wire.h"
#include "platform/vd/vd.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/options.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The one-character delimiter used when these tests split the URL text stored in an undo item.
const QString Del = QString(QChar(127));

// Runs the undo history against the main drawing with every service hook replaced by one that
// records into the fixture's lists.
class UndoHistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No external document is attached, so MainDrawing() is the document the history records
        // and restores.
        SetMainDrawingDocument(nullptr);
        MainDrawing().clear();
        ResetUndoHistoryServices();
        // 25 steps; the test that records a twenty-sixth step depends on this.
        UndoHistoryLimit = 25;
        // Installed before the tables are cleared, so every test starts from an empty history.
        InstallUndoHistory();
        ClearUndoTables();
        UndoHistoryServiceTable &s = UndoHistoryServices;
        // Main 1, sub 4: every expected description ends in " (Power)", the suffix taken from this
        // category.
        s.SelectedCategory = [] { return std::make_pair(1L, 4L); };
        // Calls with id 124 set the undo caption; any other id sets the redo caption.
        s.SetCommandCaption = [this](long id, const QString &caption) { (id == 124 ? undoCaption : redoCaption) = caption; };
        s.ShowProgress = [this](const QString &caption, double) { progress << caption; };
        // "title|flags|prompt" for each message; the hook answers 1.
        s.ShowMessage = [this](const QString &prompt, long flags, const QString &title) {
            messages << QString("%1|%2|%3").arg(title).arg(flags).arg(prompt);
            return 1L;
        };
        // Tree calls are logged as "add", "remove" or "text" with the sub-category and names, for
        // the circuit test.
        s.AddCircuit = [this](long sub, const QString &name) { tree << QString("add %1 %2").arg(sub).arg(name); };
        s.RemoveCircuitTreeNode = [this](long sub, const QString &name) { tree << QString("remove %1 %2").arg(sub).arg(name); };
        s.SetCircuitTreeNodeText = [this](long sub, const QString &name, const QString &text) {
            tree << QString("text %1 %2 %3").arg(sub).arg(name, text);
        };
    }
    // Restores the globals that tests change (memory limit, log observer), then empties the
    // history and document.
    void TearDown() override
    {
        // The default limit; a test that lowered it must not affect the next.
        UndoMemoryLimitMB = DefaultUndoMemoryLimitMB;
        LogObserver = nullptr;
        ClearUndoTables();
        ResetUndoStepRecorder();
        ResetUndoHistoryServices();
        MainDrawing().clear();
    }

    // The document every helper and test acts on.
    vd::Document &doc() { return MainDrawing(); }

    // A change recorded around f, as every editing command records it.
    template <class F> void Change(const QString &description, const vd::EntityPtr &e, F f)
    {
        // Both calls pass the same description and object, which pairs the two entries into one
        // step.
        AddUndoStepForObject(description, UndoActionChange, e);
        f();
        AddUndoStepForObject(description, UndoActionChange, e);
    }
    // UndoPosition counts applied steps; undoing acts on the step at that position, direction 0.
    void Undo() { UndoRedo(UndoPosition, 0); }
    // Redo acts on the next step up, direction 1.
    void Redo() { UndoRedo(UndoPosition + 1, 1); }

    // The bare words are what the hook receives when nothing can be undone or redone.
    QString undoCaption = "Undo", redoCaption = "Redo";
    QStringList progress, messages, tree;
};

// Every property the drawing engine keeps, all derived from one seed, so that two seeds
// give two objects that differ in everything.
void Apply(vd::Entity &e, int s)
{
    // Every property comes from the seed, so seeds 1 and 2 give objects that differ everywhere.
    e.setLayerName(QString("LAYER%1").arg(s));
    e.setLabel(QString("1,0,-3,0,%1").arg(s));
    e.setUrl(QString("url%1").arg(s));
    e.setToolTip(QString("tip%1").arg(s));
    // Odd seeds get an RGB colour and even seeds an index colour, so seeds 1 and 2 also differ in
    // the colour's kind.
    e.setPenColor(s % 2 ? vd::Color::rgb(s, 2 * s, 3 * s) : vd::Color::index(s));
    e.setPenStyle(s);
    e.setPenWidth(0.01 * s);
    e.setLineWeight(s);
    // Odd seeds use fill mode 1 and even seeds 12.
    e.setFillMode(s % 2 ? 1 : 12);
    e.setFillColor(vd::Color::index(s + 1));
    e.setFillBkColor(vd::Color::rgb(3 * s, s, 7));
    e.setHatchBlock(QString("ANSI3%1").arg(s));
    e.setHatchScale(0.5 * s);
    e.setHatchAngle(0.1 * s);
    vd::XPropList props;
    // The seed also sets the extended properties, so restoring them is checked too.
    props.add(vd::XProp::text("KEY", QString("v%1").arg(s)));
    props.add(vd::XProp::real("R", 1.25 * s));
    e.xprops() = props;
    const double d = s;
    switch (e.kind()) {
    case vd::EntityKind::Line:
        static_cast<vd::LineEnt &>(e).setStartPoint({d, -d});
        static_cast<vd::LineEnt &>(e).setEndPoint({3 * d, 0.7 * d});
        break;
    case vd::EntityKind::Polyline: {
        std::vector<vd::Vertex> v;
        // 2 + s vertices: seed 1 gives 3 and seed 2 gives 4, so a change also alters the vertex
        // count; odd vertices carry a bulge of 0.3.
        for (int i = 0; i < 2 + s; ++i)
            v.push_back({d + i, d * i, i % 2 ? 0.3 : 0});
        static_cast<vd::PolylineEnt &>(e).setVertices(v);
        break;
    }
    case vd::EntityKind::Image:
        static_cast<vd::ImageEnt &>(e).setImageFileName(QString("pic%1").arg(s));
        // An image takes the rectangle geometry below as well as its own fields.
        static_cast<vd::ImageEnt &>(e).setDisplay(20 + s);
        [[fallthrough]];
    case vd::EntityKind::Rect: {
        auto &r = static_cast<vd::RectEnt &>(e);
        r.setInsertionPoint({d, 2 * d});
        r.setWidth(4 + d);
        r.setHeight(-2 - d);
        r.setRotation(0.3 * d);
        break;
    }
    case vd::EntityKind::Circle:
        static_cast<vd::CircleEnt &>(e).setCenterPoint({d, d});
        static_cast<vd::CircleEnt &>(e).setRadius(d / 3);
        break;
    case vd::EntityKind::Arc: {
        auto &a = static_cast<vd::ArcEnt &>(e);
        a.setCenterPoint({d, -d});
        a.setRadius(2 * d);
        a.setStartAngle(0.1 * d);
        a.setEndAngle(0.9 * d);
        break;
    }
    case vd::EntityKind::Ellipse: {
        auto &el = static_cast<vd::EllipseEnt &>(e);
        el.setCenterPoint({d, 4});
        el.setMajorLength(3 * d);
        el.setMinorLength(d);
        el.setMajorAngle(0.2 * d);
        el.setStartAngle(0.05 * d);
        el.setEndAngle(1 + d);
        break;
    }
    case vd::EntityKind::Text: {
        auto &t = static_cast<vd::TextEnt &>(e);
        t.setInsertionPoint({d, d / 2});
        t.setTextString(QString("text %1").arg(s));
        t.setHeight(0.1 * d);
        t.setStyleName(s % 2 ? "STANDARD" : "OTHER");
        t.setHorJustify(s % 2 ? 2 : 6);
        t.setVerJustify(s % 2 ? 8 : 0);
        t.setFlag(s);
        t.setRotation(0.25 * d);
        break;
    }
    case vd::EntityKind::Dimension: {
        auto &dm = static_cast<vd::DimensionEnt &>(e);
        dm.setDimType(s % 2);
        dm.setDefPoint1({d, 0});
        dm.setDefPoint2({d + 5, 1});
        dm.setLinePosition({d, 3 * d});
        dm.setRotation(0.15 * d);
        dm.setDimText(QString("%1 in").arg(s));
        dm.setStyleName(s % 2 ? "Standard" : "Other");
        break;
    }
    case vd::EntityKind::Insert: {
        auto &in = static_cast<vd::InsertEnt &>(e);
        in.setBlockName(QString("BLOCK%1").arg(s));
        in.setInsertionPoint({d, 7});
        in.setXScale(0.5 * d);
        in.setYScale(-0.25 * d); // mirrored, unequal
        in.setRotation(0.4 * d);
        break;
    }
    }
}

// Ten kinds, each of which Apply handles.
const vd::EntityKind AllKinds[] = {vd::EntityKind::Line,    vd::EntityKind::Polyline, vd::EntityKind::Rect,
                                   vd::EntityKind::Circle,  vd::EntityKind::Arc,      vd::EntityKind::Ellipse,
                                   vd::EntityKind::Text,    vd::EntityKind::Dimension, vd::EntityKind::Image,
                                   vd::EntityKind::Insert};

} // namespace

// A change to any kind of entity undoes back to its old content in place, keeping its handle, and
// redoes to the new content.
TEST_F(UndoHistoryTest, AChangeOfEveryKindComesBackExactlyAndGoesForwardAgain)
{
    // Apply names pictures pic1 and pic2 for seeds 1 and 2, so both exist in the image table.
    doc().images().add("pic1", QByteArray("1"));
    doc().images().add("pic2", QByteArray("2"));
    for (vd::EntityKind kind : AllKinds) {
        SCOPED_TRACE(vd::typeNameOf(kind).toStdString());
        // Cleared for each kind, so Undo acts only on this kind's one step.
        ClearUndoTables();
        const vd::EntityPtr e = vd::createEntity(kind, &doc());
        Apply(*e, 1);
        doc().add(e);
        // Clones fix the state before and after, since e itself changes.
        const vd::EntityPtr before = e->clone();
        Change("Change", e, [&] { Apply(*e, 2); });
        const vd::EntityPtr after = e->clone();

        // Undo writes the old content back into e; the same object stays in the document.
        Undo();
        EXPECT_TRUE(e->sameContent(*before, false));
        // Still found under its handle: a change is restored in place.
        EXPECT_EQ(doc().findByHandle(e->handle()), e);
        Redo();
        // Redo gives back the content after the change.
        EXPECT_TRUE(e->sameContent(*after, false));
    }
}

// A picture whose name is a path on disk (a hostile project file) is moved and the move
// undone: the path is never read, so nothing of it reaches the image table or a save.
TEST_F(UndoHistoryTest, UndoingAPictureNeverReadsTheFileItNames)
{
    // The image names a real file on disk by full path; the test then checks that none of its
    // bytes reach the image table or a saved drawing.
    QTemporaryDir dir;
    const QString secret = dir.filePath("secret.png");
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The file must exist, so there are bytes to look for.
    ASSERT_TRUE(picture.save(secret));
    const vd::EntityPtr e = vd::createEntity(vd::EntityKind::Image, &doc());
    static_cast<vd::ImageEnt &>(*e).setImageFileName(secret);
    doc().add(e);
    const vd::EntityPtr other = vd::createEntity(vd::EntityKind::Line, &doc());
    doc().add(other);

    Change("Nudge", e, [&] { static_cast<vd::ImageEnt &>(*e).setInsertionPoint({1, 0}); });
    Undo();
    Redo();
    Undo();
    // No picture was loaded into the table by the undo or redo.
    EXPECT_EQ(doc().images().count(), 0);
    // The whole document written as it would be saved.
    const QByteArray saved = vd::writeDrawing(doc());
    QFile f(secret);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The saved drawing does not contain the file's bytes.
    EXPECT_FALSE(saved.contains(f.readAll()));
}

// A deleted object of any kind comes back under a new handle, with the undo items updated to that
// handle, and redo erases it again; a creation undoes to an erase and redoes to a fresh object.
TEST_F(UndoHistoryTest, DeletionsAndCreationsOfEveryKindAreUndoneAndRedoneThroughNewHandles)
{
    // pic3 is the picture Apply names for seed 3.
    doc().images().add("pic3", QByteArray("3"));
    for (vd::EntityKind kind : AllKinds) {
        SCOPED_TRACE(vd::typeNameOf(kind).toStdString());
        ClearUndoTables();
        const vd::EntityPtr e = vd::createEntity(kind, &doc());
        Apply(*e, 3);
        doc().add(e);
        const vd::EntityPtr original = e->clone();
        const QString handle = e->handle();
        // Set "del" is reused and emptied for each kind, so it holds only this object.
        auto &set = *doc().sets().open("del");
        set.clear();
        set.add(e);
        // The entry before the erase and the entry after it name the same set.
        AddUndoStepForSelectionSet("Delete", UndoActionDeletion, "del");
        doc().erase(e);
        AddUndoStepForSelectionSet("Delete", UndoActionDeletion, "del");

        Undo();
        // The restored object is appended, so it is the last entity.
        const vd::EntityPtr back = doc().entityAt(doc().count() - 1);
        // A new handle, not the captured one.
        EXPECT_NE(back->handle(), handle);
        EXPECT_TRUE(back->sameContent(*original, false));
        // Every item now carries the new handle in Handle, and the old one in CapturedHandle.
        for (long i = 1; i <= UndoItemsUpperBound(); ++i) {
            EXPECT_EQ(UndoItems[size_t(i)].Handle, back->handle());
            EXPECT_EQ(UndoItems[size_t(i)].CapturedHandle, handle);
        }
        Redo();
        // Redo erases the restored object, leaving nothing in the document.
        EXPECT_TRUE(back->isErased());
        EXPECT_EQ(doc().count(), 0);
    }

    // A creation: undo erases, redo makes it again.
    ClearUndoTables();
    const vd::EntityPtr c = vd::createEntity(vd::EntityKind::Circle, &doc());
    Apply(*c, 4);
    doc().add(c);
    // A creation pair around an object already added.
    AddUndoStepForObject("Add Circle", UndoActionCreation, c);
    AddUndoStepForObject("Add Circle", UndoActionCreation, c);
    // Undoing a creation erases the object.
    Undo();
    EXPECT_TRUE(c->isErased());
    // Redo adds an equal object; c itself stays erased.
    Redo();
    ASSERT_EQ(doc().count(), 1);
    EXPECT_TRUE(doc().entityAt(0)->sameContent(*c, false));
}

TEST_F(UndoHistoryTest, StepsPairUpWithTheCategoryInTheirDescriptionAndTheCaptionsFollow)
{
    // One change makes two entries with distinct step ids, the category in their description, and
    // captions that follow undo and redo.
    const vd::EntityPtr line = vd::createEntity(vd::EntityKind::Line, &doc());
    doc().add(line);
    Change("Line Move", line, [&] { line->move({0, 0}, {1, 1}); });
    // One step is two entries, and UndoPosition counts steps, so it reads 1.
    ASSERT_EQ(UndoStepsUpperBound(), 2);
    EXPECT_EQ(UndoPosition, 1);
    EXPECT_EQ(UndoSteps[1].Description, "Line Move (Power)");
    EXPECT_EQ(UndoSteps[2].Description, "Line Move (Power)");
    EXPECT_NE(UndoSteps[1].StepId, UndoSteps[2].StepId);
    // The first item belongs to the first entry.
    EXPECT_EQ(UndoItems[1].StepId, UndoSteps[1].StepId);
    EXPECT_EQ(undoCaption, "Undo Line Move (Power)");
    // UndoCommandCaption returns the same text as the hook last received.
    EXPECT_EQ(UndoCommandCaption(), undoCaption);

    Undo();
    EXPECT_EQ(UndoPosition, 0);
    EXPECT_EQ(undoCaption, "Undo");
    EXPECT_EQ(redoCaption, "Redo Line Move (Power)");
    Redo();
    EXPECT_EQ(UndoPosition, 1);
    EXPECT_EQ(undoCaption, "Undo Line Move (Power)");
    EXPECT_EQ(redoCaption, "Redo");

    // The set form trims; an entry without objects still counts as a step.
    AddUndoStepForSelectionSet("  Group Move", UndoActionChange, "no such set");
    // Leading spaces are trimmed; a set that does not exist records an entry with FirstItem -1 and
    // no items.
    EXPECT_EQ(UndoSteps[3].Description, "Group Move (Power)");
    EXPECT_EQ(UndoSteps[3].FirstItem, -1);
    // The pair still forms a step: one Undo takes position back to 1 and offers it for redo.
    AddUndoStepForSelectionSet("  Group Move", UndoActionChange, "no such set");
    Undo();
    EXPECT_EQ(UndoPosition, 1);
    EXPECT_EQ(undoCaption, "Undo Line Move (Power)");
    EXPECT_EQ(redoCaption, "Redo Group Move (Power)");
}

// Undo below the first step and redo past the last leave the position and the line unchanged.
TEST_F(UndoHistoryTest, UndoAtTheBottomAndRedoAtTheTopDoNothing)
{
    const vd::EntityPtr line = vd::createEntity(vd::EntityKind::Line, &doc());
    doc().add(line);
    Change("Line Move", line, [&] { line->move({0, 0}, {1, 1}); });
    // Redo of step 2 when only one exists, undo of steps 0 and -1, and redo of step 5: each is out
    // of range.
    const struct
    {
        long step, direction;
    } cases[] = {{1 + 1, 1}, {0, 0}, {-1, 0}, {5, 1}};
    for (const auto &c : cases) {
        UndoRedo(c.step, c.direction);
        EXPECT_EQ(UndoPosition, 1);
        EXPECT_EQ(static_cast<vd::LineEnt &>(*line).startPoint().x, 1);
    }
    // After a real undo at position 0, a further undo does nothing.
    Undo();
    UndoRedo(0, 0);
    EXPECT_EQ(UndoPosition, 0);
}

// With a limit of 25, the twenty-sixth step drops the first step's two entries and all of its
// items.
TEST_F(UndoHistoryTest, TheTwentySixthStepDropsTheOldestPairAndItsItems)
{
    const vd::EntityPtr a = vd::createEntity(vd::EntityKind::Line, &doc());
    const vd::EntityPtr b = vd::createEntity(vd::EntityKind::Line, &doc());
    doc().add(a);
    doc().add(b);
    auto &set = *doc().sets().open("two");
    set.add(a);
    set.add(b);
    // Step 1 moves b and captures both lines (two items an entry), the others one.
    AddUndoStepForSelectionSet("Step 1", UndoActionChange, "two");
    b->move({0, 0}, {5, 0});
    AddUndoStepForSelectionSet("Step 1", UndoActionChange, "two");
    // Steps 2 to 26 each move only a.
    for (int k = 2; k <= 26; ++k)
        Change(QString("Step %1").arg(k), a, [&] { a->move({0, 0}, {1, 0}); });

    // 25 steps of two entries; each remaining entry holds one item, so items also total 50.
    EXPECT_EQ(UndoStepsUpperBound(), 50);
    EXPECT_EQ(UndoPosition, 25);
    EXPECT_EQ(UndoItemsUpperBound(), 50);
    // The oldest entry left is step 2.
    EXPECT_EQ(UndoSteps[1].Description, "Step 2 (Power)");
    for (long i = 1; i <= UndoStepsUpperBound(); ++i) {
        const UndoStep &s = UndoSteps[size_t(i)];
        // Every entry still points at items whose step id matches its own after the removal.
        ASSERT_GT(s.FirstItem, 0);
        EXPECT_EQ(UndoItems[size_t(s.FirstItem)].StepId, s.StepId);
        EXPECT_EQ(GetUndoStepItemCount(i), 1);
    }
    // Undo all the way goes back to where step 2 began: step 1 is gone.
    while (UndoPosition > 0)
        Undo();
    // a is back where step 2 began, x 0.
    EXPECT_EQ(static_cast<vd::LineEnt &>(*a).startPoint().x, 0);
    // b's move was in step 1, which is gone, so b stays at x 5.
    EXPECT_EQ(static_cast<vd::LineEnt &>(*b).startPoint().x, 5);
}

// Large steps keep their items through trimming and redo-discarding, and each state comes back in
// turn.
TEST_F(UndoHistoryTest, StepsOfLargeSetsKeepTheirItemsThroughTrimmingAndDiscarding)
{
    // 300 outlines of 2 to 40 corners: each step's two entries hold 600 items, so the
    // history runs over many of its blocks, and the oldest step is dropped from inside one.
    auto &set = *doc().sets().open("all");
    // 300 polylines of 2 to 40 vertices, so items differ in size.
    std::vector<std::shared_ptr<vd::PolylineEnt>> lines;
    for (int i = 0; i < 300; ++i) {
        auto pl = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &doc()));
        std::vector<vd::Vertex> v;
        for (int k = 0; k < 2 + i % 39; ++k)
            v.push_back({i / 3.0 + k, k / 7.0, k % 2 ? 0.3 : 0});
        pl->setVertices(v);
        doc().add(pl);
        set.add(pl);
        lines.push_back(pl);
    }
    const auto corners = [&lines] {
        std::vector<std::vector<vd::Vertex>> out;
        for (const auto &pl : lines)
            out.push_back(pl->vertices());
        return out;
    };
    const auto step = [&](int k) {
        AddUndoStepForSelectionSet(QString("Step %1").arg(k), UndoActionChange, "all");
        set.transform(vd::Affine2D::translation(0.1 * k, -1.0 / k));
        AddUndoStepForSelectionSet(QString("Step %1").arg(k), UndoActionChange, "all");
    };
    // states[k] is the vertex state after step k; states[0] is the start.
    std::vector<std::vector<std::vector<vd::Vertex>>> states{corners()};
    // 27 steps with a limit of 25 drop steps 1 and 2.
    for (int k = 1; k <= 27; ++k) {
        step(k);
        states.push_back(corners());
    }
    ASSERT_EQ(UndoStepsUpperBound(), 50);
    // 50 entries of 300 items each.
    EXPECT_EQ(UndoItemsUpperBound(), 50 * 300);
    EXPECT_EQ(UndoSteps[1].Description, "Step 3 (Power)");
    for (long i = 1; i <= UndoStepsUpperBound(); ++i) {
        // Entry i starts at item 1 + (i - 1) * 300, so the items stay contiguous after trimming.
        EXPECT_EQ(UndoSteps[size_t(i)].FirstItem, 1 + (i - 1) * 300);
        EXPECT_EQ(UndoItems[size_t(UndoSteps[size_t(i)].FirstItem)].StepId, UndoSteps[size_t(i)].StepId);
        EXPECT_EQ(GetUndoStepItemCount(i), 300);
    }

    // Three undone, a new step discards them; undo all the way gives back each state.
    for (int n = 0; n < 3; ++n)
        Undo();
    // Three undos from step 27 leave the state after step 24.
    EXPECT_EQ(corners(), states[24]);
    // Step 28 discards steps 25 to 27: 50 - 6 + 2 = 46 entries, times 300 items.
    step(28);
    // states keeps 0 to 24 and then takes step 28's state at index 25.
    states.resize(25);
    states.push_back(corners());
    EXPECT_EQ(UndoItemsUpperBound(), 46 * 300);
    // Undos from step 28 down to step 3, 23 in all; each gives the state one step earlier, down to
    // states[2].
    for (int k = 25; k >= 3; --k) {
        Undo();
        ASSERT_EQ(corners(), states[size_t(k) - 1]) << "undo of step " << k;
    }
    // 23 redos return to the state after step 28.
    for (int k = 3; k <= 25; ++k)
        Redo();
    EXPECT_EQ(corners(), states[25]);
}

// Recording after undos discards the undone steps and their items; an entry with no items discards
// the same way without touching earlier items.
TEST_F(UndoHistoryTest, RecordingAfterTwoUndosDiscardsBothRedoStepsAndTheirItems)
{
    const vd::EntityPtr a = vd::createEntity(vd::EntityKind::Line, &doc());
    doc().add(a);
    for (int k = 1; k <= 3; ++k)
        Change(QString("Step %1").arg(k), a, [&] { a->move({0, 0}, {1, 0}); });
    // Position 1 after two undos, with step 2 offered for redo.
    Undo();
    Undo();
    EXPECT_EQ(redoCaption, "Redo Step 2 (Power)");
    Change("Step 4", a, [&] { a->move({0, 0}, {0, 1}); });
    // Step 1 and step 4, two entries each; step 4's first item is 3.
    EXPECT_EQ(UndoStepsUpperBound(), 4);
    EXPECT_EQ(UndoItemsUpperBound(), 4);
    EXPECT_EQ(UndoSteps[3].Description, "Step 4 (Power)");
    EXPECT_EQ(UndoSteps[3].FirstItem, 3);
    EXPECT_EQ(redoCaption, "Redo");
    EXPECT_EQ(UndoPosition, 2);

    // Discarding past entries without items keeps the items before them.
    Undo();
    // After undoing step 4, the empty pair discards step 4's two entries and two items and adds
    // two entries with no items.
    AddUndoStepForObject("Empty", UndoActionChange, nullptr);
    AddUndoStepForObject("Empty", UndoActionChange, nullptr);
    // Step 1's two items remain.
    EXPECT_EQ(UndoItemsUpperBound(), 2);
    EXPECT_EQ(UndoStepsUpperBound(), 4);
}

// A change whose objects come out bit for bit as they went in is no step: the history, Redo
// included, stays as it was. Any other change is one, however small. What the objects do not
// show (an entry without objects, a creation, the scale ratio recorded beside them) is a step
// all the same.
TEST_F(UndoHistoryTest, AChangeThatLeavesItsObjectsAsTheyWereIsNoStep)
{
    const auto line = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &doc()));
    line->setStartPoint({0.3, 0.7});
    line->setEndPoint({2.9, 1.1});
    doc().add(line);
    auto &set = *doc().sets().open("line");
    set.add(line);
    // Builds a recorder that brackets f with two change entries for the line.
    const auto changeOf = [&](const std::function<void()> &f) {
        return [&, f] {
            AddUndoStepForObject("Line Move", UndoActionChange, line);
            f();
            AddUndoStepForObject("Line Move", UndoActionChange, line);
        };
    };
    const struct
    {
        const char *what;
        std::function<void()> record;
        bool step;
    } rows[] = {
        {"nothing changed", changeOf([] {}), false},
        {"moved away and back", changeOf([&] {
             // The three moves sum to zero on each axis: 0.1 + 2.7 - 2.8 and 0.3 - 0.9 + 0.6.
             for (const vd::Pt d : {vd::Pt{0.1, 0.3}, vd::Pt{2.7, -0.9}, vd::Pt{-2.8, 0.6}})
                 line->move({0, 0}, d);
         }), false},
        {"moved a millionth", changeOf([&] { line->move({0, 0}, {1e-6, 0}); }), true},
        {"moved a trillionth", changeOf([&] { line->move({0, 0}, {0, 1e-12}); }), true},
        {"its label changed", changeOf([&] { line->setLabel("1,0,-1,1"); }), true},
        {"a creation", [&] {
             AddUndoStepForObject("Add Line", UndoActionCreation, line);
             AddUndoStepForObject("Add Line", UndoActionCreation, line);
         }, true},
        {"no objects", [] {
             AddUndoStepForObject("Empty", UndoActionChange, nullptr);
             AddUndoStepForObject("Empty", UndoActionChange, nullptr);
         }, true},
        {"the scale ratio beside its objects", [] {
             // The value returned by the set entry is passed with each ratio to
             // AddScaleRatioUndoItem; the line itself does not change.
             for (const long ratio : {48, 96})
                 AddScaleRatioUndoItem(AddUndoStepForSelectionSet("Change Scale Ratio", UndoActionChange, "line"), ratio);
         }, true},
    };
    // Each row starts from a fresh history with two steps, one undone, so Redo is on offer.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // Two steps, one undone: Redo offers it.
        ClearUndoTables();
        Change("Step 1", line, [&] { line->move({0, 0}, {1, 0}); });
        Change("Step 2", line, [&] { line->move({0, 0}, {1, 0}); });
        Undo();
        const long entries = UndoStepsUpperBound();
        // entries is read before recording, so a row that adds no step must leave the bound equal
        // to it.
        row.record();
        if (row.step) {
            // A step discards the redo step: step 1 and the new one, position 2.
            EXPECT_EQ(UndoStepCount(), 2);
            EXPECT_EQ(UndoPosition, 2);
            EXPECT_EQ(redoCaption, "Redo");
        } else {
            // No step: entries, position and redo caption stay as they were.
            EXPECT_EQ(UndoStepsUpperBound(), entries);
            EXPECT_EQ(UndoPosition, 1);
            EXPECT_EQ(redoCaption, "Redo Step 2 (Power)");
        }
    }
}

// Dropping an abandoned entry removes only that entry and its items; earlier steps and captions
// stay.
TEST_F(UndoHistoryTest, AnAbandonedGripDragDropsOnlyItsOwnEntryAndItems)
{
    const vd::EntityPtr a = vd::createEntity(vd::EntityKind::Line, &doc());
    doc().add(a);
    Change("Move", a, [&] { a->move({0, 0}, {1, 0}); });
    // A first entry with no second; the two drops below remove it and its one item.
    AddUndoStepForObject("Resize", UndoActionChange, a);
    DropLastUndoStep();
    DropLastUndoStepItems();
    // Back to the Move step's two entries and two items.
    EXPECT_EQ(UndoStepsUpperBound(), 2);
    EXPECT_EQ(UndoItemsUpperBound(), 2);
    EXPECT_EQ(UndoPosition, 1);
    EXPECT_EQ(undoCaption, "Undo Move (Power)");

    // A pending entry without items: the step before keeps its items.
    AddUndoStepForObject("Resize", UndoActionChange, nullptr);
    DropLastUndoStep();
    DropLastUndoStepItems();
    EXPECT_EQ(UndoItemsUpperBound(), 2);
    Undo();
    // Undo still restores a to x 0, so Move's items survived.
    EXPECT_EQ(static_cast<vd::LineEnt &>(*a).startPoint().x, 0);
}

// A polyline's vertices, bulges and count come back exactly as captured.
TEST_F(UndoHistoryTest, APolylineComesBackWithExactlyItsCapturedVertices)
{
    auto pl = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &doc()));
    pl->setVertices({{0, 0, 0}, {1, 0, 0.5}, {1, 1, 0}});
    // Rotated first, so the captured coordinates are not round numbers.
    pl->rotate({0, 0}, 0.7);
    doc().add(pl);
    const std::vector<vd::Vertex> before = pl->vertices();
    Change("Polyline Vertex Insertion", pl, [&] {
        // Inserting and appending vertices changes the count from 3 to 5.
        pl->insertVertex(1, {0.5, 0.5, 0});
        pl->appendVertex({3, 3, 0});
    });
    Undo();
    EXPECT_EQ(pl->vertices(), before);
}

// A curved wire's undo item gets its own label field 3 while the wire's label is untouched, and
// undo restores its smoothed vertices as they were, not smoothed a second time.
TEST_F(UndoHistoryTest, CurvedWiresAreCapturedAsFinishedAndRoundedOnlyOnce)
{
    auto wire = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &doc()));
    wire->setLabel("1,4,-12,1,1");
    wire->setVertices({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    doc().add(wire);
    AddUndoStepForObject("Add Wire", UndoActionChange, wire);
    // Capturing leaves the wire's label as it was.
    EXPECT_EQ(wire->label(), "1,4,-12,1,1");
    // Field 3 of the stored label reads 254.
    EXPECT_EQ(GetDelimitedField(UndoItems[1].Label, 3, ","), "254");

    // Finished and rounded (4 vertices), then moved: the undo gives back the rounded wire
    // as it was, not a wire rounded twice.
    SmoothCurvedWire(wire, CurvedWireMaximumCut);
    const std::vector<vd::Vertex> rounded = wire->vertices();
    ASSERT_EQ(rounded.size(), 4u);
    // Only the move is recorded.
    ClearUndoTables();
    Change("Wire Move", wire, [&] { wire->move({0, 0}, {2, 0}); });
    Undo();
    ASSERT_EQ(wire->vertexCount(), 4);
    // Each coordinate and bulge within 1e-12 of the smoothed values.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(wire->vertexAt(i).x, rounded[size_t(i)].x, 1e-12);
        EXPECT_NEAR(wire->vertexAt(i).y, rounded[size_t(i)].y, 1e-12);
        EXPECT_NEAR(wire->vertexAt(i).bulge, rounded[size_t(i)].bulge, 1e-12);
    }
}

// Undo drops objects that no longer exist from selection set "0"; GetSelectionHandles joins
// handles with commas and gives an empty string for an unknown set.
TEST_F(UndoHistoryTest, TheSelectionComesBackWithoutObjectsThatAreGone)
{
    const vd::EntityPtr a = vd::createEntity(vd::EntityKind::Line, &doc());
    const vd::EntityPtr b = vd::createEntity(vd::EntityKind::Circle, &doc());
    doc().add(a);
    doc().add(b);
    // Undoing b's creation erases b.
    AddUndoStepForObject("Add Circle", UndoActionCreation, b);
    AddUndoStepForObject("Add Circle", UndoActionCreation, b);
    vd::SelectionSet &sel = *doc().sets().open("0");
    sel.add(a);
    sel.add(b);
    EXPECT_EQ(GetSelectionHandles("0"), a->handle() + "," + b->handle());
    EXPECT_EQ(GetSelectionHandles("none"), "");
    Undo();
    // Only a stays selected.
    ASSERT_EQ(sel.count(), 1);
    EXPECT_EQ(sel.at(0), a);
}

// A replay of a 21-object step reports one progress caption; an item whose type name is unknown
// shows an error and adds nothing.
TEST_F(UndoHistoryTest, LongReplaysShowProgressAndUnknownTypesAreReported)
{
    auto &set = *doc().sets().open("many");
    for (int i = 0; i < 21; ++i) {
        const vd::EntityPtr e = vd::createEntity(vd::EntityKind::Line, &doc());
        doc().add(e);
        set.add(e);
    }
    AddUndoStepForSelectionSet("Group Move", UndoActionChange, "many");
    set.transform(vd::Affine2D::translation(1, 0));
    AddUndoStepForSelectionSet("Group Move", UndoActionChange, "many");
    Undo();
    // The caption is "Restoring", then the step's description, then "...".
    EXPECT_EQ(progress, QStringList{"Restoring Group Move (Power)..."});

    ClearUndoTables();
    const vd::EntityPtr e = vd::createEntity(vd::EntityKind::Line, &doc());
    doc().add(e);
    AddUndoStepForObject("Delete", UndoActionDeletion, e);
    doc().erase(e);
    AddUndoStepForObject("Delete", UndoActionDeletion, e);
    // Items are changed through a copy and replace.
    UndoItem damaged = UndoItems[1];
    damaged.TypeName = "VDSPLINE";
    UndoItems.replace(1, damaged);
    const long before = doc().count();
    Undo();
    // Title "Undo Error", flags 48 and the unknown type name in the prompt.
    EXPECT_EQ(messages, QStringList{"Undo Error|48|Undo object type not found: VDSPLINE."});
    // Nothing was restored.
    EXPECT_EQ(doc().count(), before);
    // The position still moves down, to 0.
    EXPECT_EQ(UndoPosition, 0);
}

// ClearUndo empties both tables, resets the position and sends both captions back to their bare
// words.
TEST_F(UndoHistoryTest, ClearingTheProjectEmptiesTheHistory)
{
    const vd::EntityPtr a = vd::createEntity(vd::EntityKind::Line, &doc());
    doc().add(a);
    Change("Move", a, [&] { a->move({0, 0}, {1, 0}); });
    Undo();
    ClearUndo();
    EXPECT_EQ(UndoStepsUpperBound(), 0);
    EXPECT_EQ(UndoItemsUpperBound(), 0);
    EXPECT_EQ(UndoPosition, 0);
    EXPECT_EQ(undoCaption, "Undo");
    EXPECT_EQ(redoCaption, "Redo");
}

// ---- text boxes

namespace {
// Each measurement returns the text's character count as its first value and the constants 0.6 and
// 0.2, so layouts depend only on string length.
class SquareMetrics : public vd::TextMetrics
{
public:
    vd::TextExtent measure(const QString &, int, const QString &text) const override { return {double(text.size()), 0.6, 0.2}; }
};

class UndoTextBoxTest : public UndoHistoryTest
{
protected:
    // Installs the metrics and pen styles, and sets up a tool whose text style the boxes use.
    void SetUp() override
    {
        UndoHistoryTest::SetUp();
        vd::setTextMetrics(std::make_shared<SquareMetrics>());
        InitPenStyleTable();
        tool = DrawingToolInfo();
        InitilizeDrawingToolValues();
        tool.TextStyle = vd::TextStyle(QString(), QStringLiteral("Arial"), 0.08, 1024);
        tool.TextOpaque = 0;
    }
    void TearDown() override
    {
        // Puts back the default metrics, so tests outside this fixture see the usual layout.
        vd::setTextMetrics(std::make_shared<vd::FixedTextMetrics>());
        UndoHistoryTest::TearDown();
    }
    // A box that wraps its text into three lines.
    vd::EntityPtr Box()
    {
        auto rect = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &doc()));
        rect->setInsertionPoint({1, 1});
        rect->setWidth(0.55);
        rect->setHeight(1);
        rect->setLabel("1,0,-7,0,1,1,1,0,0,0,0,0,,,0,,,1,");
        vd::EntityPtr e = rect;
        QString text = "one two three";
        // Creates the boundary, background and line parts, then lays the text out.
        CreateTextBoxParts(doc(), e, tool, text, 0);
        UpdateTextBox(doc(), e, false);
        return e;
    }
    DrawingToolInfo tool;
};
} // namespace

// A deleted text box comes back with new handles for all five objects, every link between them
// rewritten, and the undo items' stored links following the new handles.
TEST_F(UndoTextBoxTest, ADeletedTextBoxComesBackLinkedWithItsLinesAndGoesAgainOnRedo)
{
    const vd::EntityPtr primary = Box();
    const vd::EntityPtr boundary = GetTextBoxBoundary(doc(), primary);
    const vd::EntityPtr background = GetTextBoxBackground(doc(), primary);
    ASSERT_TRUE(boundary && background);
    ASSERT_FALSE(TextBoxUrlField(*primary, TextBoxLinesField).isEmpty());
    const QString text = TextBoxUrlField(*primary, TextBoxTextField);

    // The object form captures three items: background, boundary, then primary.
    AddUndoStepForObject("Text Box Delete", UndoActionDeletion, primary);
    ASSERT_EQ(UndoItemsUpperBound(), 3);
    EXPECT_EQ(UndoItems[1].Handle, background->handle());
    EXPECT_EQ(UndoItems[2].Handle, boundary->handle());
    EXPECT_EQ(UndoItems[3].Handle, primary->handle());
    // The same objects after the erase, as the set form records them.
    auto &set = *doc().sets().open("parts");
    for (const vd::EntityPtr &e : {background, boundary, primary})
        set.add(e);
    // DeleteTextBoxParts removes the two line objects and returns 2.
    EXPECT_EQ(DeleteTextBoxParts(primary), 2);
    for (const vd::EntityPtr &e : {background, boundary, primary})
        doc().erase(e);
    // The second entry comes from the set form over the same three objects.
    AddUndoStepForSelectionSet("Text Box Delete", UndoActionDeletion, "parts");
    ASSERT_EQ(doc().count(), 0);

    Undo();
    vd::EntityPtr t;
    doc().forEach([&](const vd::EntityPtr &e) {
        if (TextBoxRoleOf(*e) == TextBoxPrimary)
            t = e;
    });
    ASSERT_TRUE(t);
    const vd::EntityPtr r = GetTextBoxBoundary(doc(), t);
    const vd::EntityPtr b = GetTextBoxBackground(doc(), t);
    ASSERT_TRUE(r && b);
    // The primary has a new handle.
    EXPECT_NE(t->handle(), primary->handle());
    // Field 2 of the boundary's URL holds the new primary's handle, and field 3 of the
    // background's holds the new boundary's.
    EXPECT_EQ(TextBoxUrlField(*r, 2), t->handle());
    EXPECT_EQ(TextBoxUrlField(*b, 3), r->handle());
    EXPECT_EQ(TextBoxUrlField(*t, TextBoxIdField), t->handle());
    EXPECT_EQ(TextBoxUrlField(*t, TextBoxTextField), text);
    // The restored boundary has highlight 2.
    EXPECT_EQ(r->highLight(), 2);
    const QStringList lines = TextBoxUrlField(*t, TextBoxLinesField).split(',', Qt::SkipEmptyParts);
    // The text is laid out again into two line objects, making five objects in all.
    EXPECT_EQ(lines.size(), 2);
    EXPECT_EQ(doc().count(), 5);
    // The history's stored links follow the new handles.
    for (long i = 1; i <= UndoItemsUpperBound(); ++i) {
        const UndoItem &item = UndoItems[size_t(i)];
        if (item.Handle == t->handle()) {
            EXPECT_EQ(GetDelimitedField(item.URL, 2, Del), r->handle());
        }
        if (item.Handle == r->handle()) {
            EXPECT_EQ(GetDelimitedField(item.URL, 3, Del), b->handle());
        }
    }

    Redo();
    // Redo erases all three restored objects.
    EXPECT_TRUE(t->isErased() && r->isErased() && b->isErased());
    EXPECT_EQ(doc().count(), 0);
    Undo();
    // A second undo brings back all five objects again.
    EXPECT_EQ(doc().count(), 5);
}

// Undoing a text box change restores the boundary's size and lays the old text out again into its
// lines.
TEST_F(UndoTextBoxTest, AChangedTextBoxIsLaidOutAgainFromItsOldText)
{
    const vd::EntityPtr primary = Box();
    const vd::EntityPtr boundary = GetTextBoxBoundary(doc(), primary);
    AddUndoStepForObject("Text Box Size Change", UndoActionChange, primary);
    // Width 5 fits the text on the primary alone, so the lines field empties.
    static_cast<vd::RectEnt &>(*boundary).setWidth(5);
    UpdateTextBox(doc(), primary, false);
    ASSERT_TRUE(TextBoxUrlField(*primary, TextBoxLinesField).isEmpty());
    AddUndoStepForObject("Text Box Size Change", UndoActionChange, primary);
    Undo();
    // The boundary is back at 0.55 wide, with two lines and highlight 2.
    EXPECT_DOUBLE_EQ(static_cast<vd::RectEnt &>(*boundary).width(), 0.55);
    EXPECT_EQ(TextBoxUrlField(*primary, TextBoxLinesField).split(',', Qt::SkipEmptyParts).size(), 2);
    EXPECT_EQ(boundary->highLight(), 2);
}

// ---- circuits

TEST_F(UndoHistoryTest, CircuitEntriesAndNamesComeBackWithTheirTreeNodes)
{
    // The circuit record for sub-category 4, on the properties layer.
    const vd::EntityPtr record = vd::createEntity(vd::EntityKind::Rect, &doc());
    record->setLayerName(PropertiesLayerName());
    record->setLabel(GetCircuitPropertiesID(4));
    doc().add(record);
    const QString value = QString("3%1 7%1 5%1AB%1 0%1 K1").arg(QChar(255));
    record->xprops().add(vd::XProp::text("Kitchen", value));

    // A creation recorded as the circuit routines record it.
    AddCircuitEntryUndoStep("Add Circuit", UndoActionCreation, 4, "Kitchen");
    AddCircuitEntryUndoStep("Add Circuit", UndoActionCreation, 4, "Kitchen");
    ASSERT_EQ(UndoItemsUpperBound(), 2);
    EXPECT_EQ(UndoItems[1].Kind, UndoKindCircuitEntry);
    EXPECT_EQ(UndoItems[1].Text, value);
    // Undo removes the property and logs "remove 4 Kitchen" to the tree.
    Undo();
    EXPECT_EQ(record->xprops().find("Kitchen"), nullptr);
    EXPECT_EQ(tree, QStringList{"remove 4 Kitchen"});
    // Redo restores the same value and logs "add 4 Kitchen".
    Redo();
    ASSERT_NE(record->xprops().find("Kitchen"), nullptr);
    EXPECT_EQ(record->xprops().find("Kitchen")->toText(), value);
    EXPECT_EQ(tree.last(), "add 4 Kitchen");

    // A rename: the property, the tree node and the wire's label field 17.
    tree.clear();
    const vd::EntityPtr wire = vd::createEntity(vd::EntityKind::Polyline, &doc());
    wire->setLabel("1,4,254,2,1,0,0,0,0,0,0,1,Wire,Wires,0,,Kitchen");
    doc().add(wire);
    auto &sel = *doc().sets().open("0");
    sel.add(wire);
    // Captures the record's property under the name it has at that moment, plus a tree node item,
    // both with lookup as the other name; each item joins the entry just added, through
    // UndoSteps.back().StepId.
    auto addNameItems = [&](const QString &lookup) {
        UndoItem item;
        ASSERT_EQ(CaptureUndoItem(record->xprops().find(lookup == "Galley" ? "Kitchen" : "Galley"), UndoSteps.back().StepId,
                                  item, UndoKindCircuitName, 4, lookup)
                      .Number,
                  0);
        AddUndoItem(item);
        ASSERT_EQ(CaptureUndoItem(UndoTreeNode{lookup == "Galley" ? "Kitchen" : "Galley"}, UndoSteps.back().StepId, item, 4, lookup)
                      .Number,
                  0);
        AddUndoItem(item);
    };
    // Before the rename: the Kitchen property and node, with lookup Galley.
    AddUndoStepForSelectionSet("Circuit Name Change", UndoActionChange, "0");
    addNameItems("Galley");
    QString label = wire->label();
    // Field 17 of the wire's label changes with the record.
    SetDataStringField(label, 17, "Galley", ",");
    wire->setLabel(label);
    record->xprops().rename("Kitchen", "Galley");
    // After the rename: the Galley property and node, with lookup Kitchen.
    AddUndoStepForSelectionSet("Circuit Name Change", UndoActionChange, "0");
    addNameItems("Kitchen");

    // Undo renames the property back, restores the wire's field 17 and sets the tree node's text
    // from Galley to Kitchen.
    Undo();
    EXPECT_NE(record->xprops().find("Kitchen"), nullptr);
    EXPECT_EQ(record->xprops().find("Galley"), nullptr);
    EXPECT_EQ(GetDelimitedField(wire->label(), 17, ","), "Kitchen");
    EXPECT_EQ(tree, QStringList{"text 4 Galley Kitchen"});
    // Redo applies the rename again.
    Redo();
    EXPECT_NE(record->xprops().find("Galley"), nullptr);
    EXPECT_EQ(GetDelimitedField(wire->label(), 17, ","), "Galley");
    EXPECT_EQ(tree.last(), "text 4 Kitchen Galley");
}

// ---- the history's memory

namespace {

// Rooms as a plan holds them, ten objects each, all in the named set: four filled walls, two
// wires with bulges, two symbols sharing their label, a note and a dimension.
void AddRooms(vd::Document &doc, int rooms, const QString &setName)
{
    // Each room adds ten objects to the document and to the set named.
    vd::SelectionSet &set = *doc.sets().open(setName);
    const QString wallLabel = "1,1,1,0,1,,,,0,100,6,144,Stud Wall,Walls";
    const QString wireLabel = "1,4,254,2,1,,,,0,100,,,Wire,Wires,,,Circuit 1"; // not curved: kept as drawn
    const QString symbolLabel = "1,4,20,1,1,,,,0,100,,,Duplex Receptacle,Duplex Receptacles,3,,Circuit 1";
    for (int r = 0; r < rooms; ++r) {
        // Forty rooms to a row, 144 apart, shifted by r / 7 and -r / 3 so that no two rooms are
        // exact copies.
        const double x = 144.0 * (r % 40) + r / 7.0, y = 144.0 * (r / 40) - r / 3.0;
        for (int w = 0; w < 4; ++w) {
            auto wall = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &doc));
            // Walls alternate between 144 by 6 and 6 by 144, each a closed outline of five
            // vertices.
            const double dx = w % 2 ? 6 : 144, dy = w % 2 ? 144 : 6;
            wall->setVertices({{x, y, 0}, {x + dx, y, 0}, {x + dx, y + dy, 0}, {x, y + dy, 0}, {x, y, 0}});
            wall->setLayerName("WALLS");
            wall->setLabel(wallLabel);
            wall->setFillMode(1);
            doc.add(wall);
            set.add(wall);
        }
        for (int w = 0; w < 2; ++w) {
            auto wire = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &doc));
            wire->setVertices({{x + 20, y + w, 0.3}, {x + 60, y + 10, -0.2}, {x + 100, y, 0.25}, {x + 120, y + 5, 0}});
            wire->setLayerName("POWER");
            wire->setLabel(wireLabel);
            doc.add(wire);
            set.add(wire);
        }
        for (int k = 0; k < 2; ++k) {
            auto symbol = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &doc));
            // Block names repeat every 50 rooms.
            symbol->setBlockName(QString("SYMBOL_%1").arg(r % 50));
            symbol->setInsertionPoint({x + 15 + k * 17, y + 15});
            symbol->setRotation(0.5 * k);
            symbol->setLayerName("POWER");
            symbol->setLabel(symbolLabel);
            doc.add(symbol);
            set.add(symbol);
        }
        auto note = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &doc));
        note->setInsertionPoint({x + 20, y + 110});
        note->setTextString(QString("Room %1 note").arg(r));
        note->setHeight(4);
        note->setLayerName("FLOORPLAN");
        doc.add(note);
        set.add(note);
        auto dim = vd::entityCast<vd::DimensionEnt>(vd::createEntity(vd::EntityKind::Dimension, &doc));
        dim->setDefPoint1({x, y - 10});
        dim->setDefPoint2({x + 144, y - 10});
        dim->setLinePosition({x, y - 20});
        dim->setLayerName("WALLS");
        doc.add(dim);
        set.add(dim);
    }
}

// Log lines collected while KeepLogLine is the observer.
QStringList LoggedLines;
void KeepLogLine(long, const QString &text) { LoggedLines << text; }

} // namespace

// A snapshot keeps only what restores the object; the "after" of one nudge is the "before" of
// the next, so each nudge after the first adds one snapshot of the plan, not two.
TEST_F(UndoHistoryTest, AStepOverAWholePlanKeepsAFewDozenBytesAnObjectAndTheNextNudgeOneSnapshot)
{
    // 300 rooms: 3000 objects.
    AddRooms(doc(), 300, "plan");
    const double objects = doc().count();
    vd::SelectionSet &plan = *doc().sets().find("plan");
    std::vector<vd::EntityPtr> start;
    for (const vd::EntityPtr &e : plan.items())
        start.push_back(e->clone());
    const auto nudge = [&plan] {
        AddUndoStepForSelectionSet("Group Move", UndoActionChange, "plan");
        plan.transform(vd::Affine2D::translation(1.0 / 96, 0));
        AddUndoStepForSelectionSet("Group Move", UndoActionChange, "plan");
    };
    // The bound leaves the history of 25 whole-plan nudges of 100,000 objects well under
    // 600 MB; a full snapshot took about 700 bytes.
    constexpr double BoundPerObject = 160;
    size_t bytes = UndoHistoryMemoryBytes();
    nudge();
    // The first nudge stores both snapshots, so twice the bound is allowed.
    EXPECT_LE(double(UndoHistoryMemoryBytes() - bytes) / objects, 2 * BoundPerObject);
    for (int n = 2; n <= 5; ++n) {
        bytes = UndoHistoryMemoryBytes();
        nudge();
        const double added = double(UndoHistoryMemoryBytes() - bytes) / objects;
        // Later nudges add one snapshot, so at most the bound.
        EXPECT_LE(added, BoundPerObject) << "nudge " << n;
        // More than 10 bytes per object shows each nudge still kept its own snapshot.
        EXPECT_GT(added, 10.0) << "nudge " << n << " kept no snapshot of its own";
    }
    // Five nudges, each with two entries of 3000 items.
    EXPECT_EQ(UndoItemsUpperBound(), 10 * long(objects));
    while (UndoPosition > 0)
        Undo();
    // Undoing all five restores every object's content.
    for (size_t i = 0; i < start.size(); ++i)
        ASSERT_TRUE(plan.at(int(i))->sameContent(*start[i], false)) << plan.at(int(i))->typeName().toStdString();
}

// Over a 1 MB budget, the oldest steps are dropped with a log line, and the newest stay, in order
// and undoable; a single step over the budget alone is kept.
TEST_F(UndoHistoryTest, PastItsMemoryBudgetTheHistoryDropsTheOldestStepsFirstAndKeepsTheLast)
{
    UndoMemoryLimitMB = 1;
    LoggedLines.clear();
    LogObserver = KeepLogLine;
    AddRooms(doc(), 200, "plan");
    vd::SelectionSet &plan = *doc().sets().find("plan");
    const auto corners = [&plan] {
        std::vector<double> out;
        for (const vd::EntityPtr &e : plan.items())
            out.push_back(e->bbox().xmin);
        return out;
    };
    std::vector<std::vector<double>> states{corners()};
    for (int k = 1; k <= 8; ++k) {
        AddUndoStepForSelectionSet(QString("Step %1").arg(k), UndoActionChange, "plan");
        plan.transform(vd::Affine2D::translation(k, 0));
        AddUndoStepForSelectionSet(QString("Step %1").arg(k), UndoActionChange, "plan");
        states.push_back(corners());
        // After each step the history is within budget.
        EXPECT_LE(UndoHistoryMemoryBytes(), UndoHistoryMemoryBudget()) << "step " << k;
    }
    // The newest steps stay, in order, more than one of them.
    const long kept = UndoStepsUpperBound() / 2;
    ASSERT_GE(kept, 2);
    ASSERT_LT(kept, 8);
    // Entry 2i ends the i-th kept step, which is Step 8 - kept + i.
    for (long i = 1; i <= kept; ++i)
        EXPECT_EQ(UndoSteps[size_t(2 * i)].Description, QString("Step %1 (Power)").arg(8 - kept + i));
    EXPECT_TRUE(std::any_of(LoggedLines.begin(), LoggedLines.end(), [](const QString &line) {
        return line.startsWith("    - Undo history over its memory limit of 1 MB: the 1 oldest step(s) dropped");
    })) << LoggedLines.join('\n').toStdString();
    // Each undo gives the state before its step.
    for (long i = kept; i >= 1; --i) {
        Undo();
        ASSERT_EQ(corners(), states[size_t(8 - kept + i - 1)]);
    }
    // Nothing older is left, so this undo changes nothing.
    Undo(); // nothing older is left
    EXPECT_EQ(corners(), states[size_t(8 - kept)]);

    // One step over more than the budget alone: it is the one kept.
    AddRooms(doc(), 1000, "big");
    vd::SelectionSet &big = *doc().sets().find("big");
    const vd::EntityPtr first = big.at(0), firstBefore = first->clone();
    AddUndoStepForSelectionSet("Big Move", UndoActionChange, "big");
    big.transform(vd::Affine2D::translation(0, 5));
    AddUndoStepForSelectionSet("Big Move", UndoActionChange, "big");
    // 1000 rooms in one step exceed the budget alone, and that step is the only one kept.
    ASSERT_GT(UndoHistoryMemoryBytes(), UndoHistoryMemoryBudget());
    EXPECT_EQ(UndoStepsUpperBound(), 2);
    EXPECT_EQ(UndoSteps[1].Description, "Big Move (Power)");
    Undo();
    EXPECT_TRUE(first->sameContent(*firstBefore, false));
}

// A group is one step to the memory budget: it goes whole with the oldest steps (the
// history never begins in the middle of it), and a group past the budget alone stays whole.
TEST_F(UndoHistoryTest, PastItsMemoryBudgetAGroupGoesOrStaysWhole)
{
    UndoMemoryLimitMB = 1;
    AddRooms(doc(), 200, "plan");
    vd::SelectionSet &plan = *doc().sets().find("plan");
    const auto move = [](vd::SelectionSet &set, const QString &description, double dx) {
        AddUndoStepForSelectionSet(description, UndoActionChange, set.name());
        set.transform(vd::Affine2D::translation(dx, 0));
        AddUndoStepForSelectionSet(description, UndoActionChange, set.name());
    };
    const auto holds = [](const QString &description) {
        return std::any_of(UndoSteps.begin() + 1, UndoSteps.end(),
                           [&](const UndoStep &s) { return s.Description.startsWith(description); });
    };
    {
        // The two moves recorded inside the group's scope form one step under the group's caption.
        const UndoGroup both("Two Moves");
        move(plan, "Move A", 100);
        move(plan, "Move B", 200);
    }
    EXPECT_EQ(UndoPosition, 1);
    EXPECT_EQ(undoCaption, "Undo Two Moves (Power)");
    for (int k = 1; k <= 8; ++k) {
        move(plan, QString("Step %1").arg(k), k);
        // After each new step, either both moves are still held or neither is.
        EXPECT_EQ(holds("Move A"), holds("Move B")) << "step " << k;
    }
    // By the end the group has been dropped.
    EXPECT_FALSE(holds("Move B")) << "the group was never dropped";
    // Nothing is left to redo.
    EXPECT_EQ(UndoStepCount(), UndoPosition);

    AddRooms(doc(), 1000, "big");
    vd::SelectionSet &big = *doc().sets().find("big");
    const vd::EntityPtr first = big.at(0), firstBefore = first->clone();
    {
        // Two big moves in one group exceed the budget together.
        const UndoGroup both("Big Moves");
        move(big, "Big A", 5);
        move(big, "Big B", 7);
    }
    ASSERT_GT(UndoHistoryMemoryBytes(), UndoHistoryMemoryBudget());
    // One step of four entries stays, and one undo restores both moves.
    EXPECT_EQ(UndoStepCount(), 1);
    EXPECT_EQ(UndoStepsUpperBound(), 4);
    Undo();
    EXPECT_TRUE(first->sameContent(*firstBefore, false));
    EXPECT_EQ(UndoPosition, 0);
}

// A picture the image table drops (a purge) stays with the steps that name it: the undo gives the
// image its own picture back, under another name when a new picture took its name meanwhile; the
// history's memory counts the bytes only it holds, so the budget drops such a step whole.
TEST_F(UndoHistoryTest, APictureTheTableDroppedComesBackWithItsStepAndCountsTowardsTheBudget)
{
    // 600 KiB each: one fits in 1 MB, two do not.
    constexpr qsizetype Size = 600 * 1024; // two are over a budget of 1 MB
    const auto image = [this](const QString &name, char fill) {
        doc().images().add(name, QByteArray(Size, fill));
        const vd::EntityPtr e = vd::createEntity(vd::EntityKind::Image, &doc());
        static_cast<vd::ImageEnt &>(*e).setImageFileName(name);
        doc().add(e);
        return e;
    };
    // As the program removes a page's image: the purge before the step is whole.
    const auto remove = [this](const vd::EntityPtr &e) {
        AddUndoStepForObject("Delete", UndoActionDeletion, e);
        doc().erase(e);
        doc().purge("IMAGES");
        AddUndoStepForObject("Delete", UndoActionDeletion, e);
    };
    const auto bytesOf = [this](const vd::EntityPtr &e) {
        const vd::ImageDef *def = doc().images().find(static_cast<vd::ImageEnt &>(*e).imageFileName());
        return def ? def->data() : QByteArray();
    };
    remove(image("pic", 'a'));
    EXPECT_EQ(doc().images().count(), 0);
    // The history holds the purged bytes.
    EXPECT_GE(UndoHistoryMemoryBytes(), size_t(Size));
    // A new picture under the same name.
    const vd::EntityPtr taken = image("pic", 'b');
    Undo();
    const vd::EntityPtr back = doc().entityAt(doc().count() - 1);
    ASSERT_NE(back, taken);
    // The restored image has the old bytes and the taken one keeps its new bytes, so the old
    // picture came back under another name.
    EXPECT_TRUE(bytesOf(back) == QByteArray(Size, 'a'));
    EXPECT_TRUE(bytesOf(taken) == QByteArray(Size, 'b'));
    Redo();
    Undo();
    // Redo then undo does not add a third picture.
    EXPECT_EQ(doc().images().count(), 2) << "the picture is put back once";

    // From here the budget is 1 MB.
    UndoMemoryLimitMB = 1;
    ClearUndoTables();
    const size_t empty = UndoHistoryMemoryBytes();
    remove(taken);
    // The step holds its picture's bytes.
    EXPECT_GE(UndoHistoryMemoryBytes(), empty + Size);
    remove(doc().entityAt(doc().count() - 1));
    // Two steps would hold two pictures, over the budget, so only the newest is kept.
    EXPECT_EQ(UndoStepCount(), 1);
    EXPECT_LE(UndoHistoryMemoryBytes(), UndoHistoryMemoryBudget());
    Undo();
    // Undo restores the image with the 'a' bytes.
    EXPECT_TRUE(bytesOf(doc().entityAt(doc().count() - 1)) == QByteArray(Size, 'a'));
}
