// The working selection: what may be selected together, the look of a selection, window
// selection with layers and type filters, counting and the draw order of a selection.
#include "selection_fixture.h"

#include "plan/model/curved_wire.h"

using namespace sel;

namespace {
struct Ruler
{
    // Band and Grid are the two inserts of one ruler, kept together so a test can check that they
    // are selected as a pair.
    std::shared_ptr<vd::InsertEnt> Band, Grid;
};

// Both inserts are recorded at index n in RulerInserts and RulerGridInserts, and the tests rely on
// that pairing: adding the band brings the grid along.
Ruler MakeRuler(long n)
{
    Ruler r;
    r.Band = Insert({0, 0}, QStringLiteral("RULER_%1").arg(n), QStringLiteral("GENERAL"), QStringLiteral("7,0,1"));
    r.Grid = Insert({0, 0}, QStringLiteral("RULERGRID_%1").arg(n), QStringLiteral("RULERGRID_%1").arg(n),
                    QStringLiteral("7,0,1"));
    RulerInserts[size_t(n)] = r.Band;
    RulerGridInserts[size_t(n)] = r.Grid;
    return r;
}

// Returns an empty list for a null set, so a deleted set compares like an empty one.
std::vector<const vd::Entity *> Items(const vd::SelectionSet *set)
{
    std::vector<const vd::Entity *> items;
    if (set)
        for (const vd::EntityPtr &e : set->items())
            items.push_back(e.get());
    return items;
}
} // namespace

TEST_F(SelectionTest, ARulerIsOnlySelectedAlone)
{
    const vd::EntityPtr a = Line({0, 0}, {10, 0});
    const vd::EntityPtr b = Line({0, 5}, {10, 5});
    const Ruler ruler = MakeRuler(1);

    EXPECT_EQ(Add(a), 1);
    // A count of 1 means the ruler was turned away, because another object was already selected.
    EXPECT_EQ(Add(ruler.Band), 1) << "a ruler joins no other selection";
    EXPECT_EQ(Items(Working()), (std::vector<const vd::Entity *>{a.get()}));

    ClearSelection(0);
    // Alone, the ruler band pulls its grid in, giving 2.
    EXPECT_EQ(Add(ruler.Band), 2);
    EXPECT_EQ(Items(Working()), (std::vector<const vd::Entity *>{ruler.Band.get(), ruler.Grid.get()}))
        << "the ruler leads, its grid follows";
    EXPECT_TRUE(Working()->groupHighlight());
    EXPECT_FALSE(Working()->showGrips());
    EXPECT_EQ(Add(b), 2) << "nothing joins a selected ruler";
    // Adding the grid that is already selected changes nothing, so the count stays 2.
    EXPECT_EQ(Add(ruler.Grid), 2);
    EXPECT_EQ(Working()->count(), 2);

    // Ctrl+click on the selected ruler takes its grid along.
    EXPECT_EQ(Remove(ruler.Band), 0);
    // Taking the band out takes the grid too, and the empty set is deleted.
    EXPECT_EQ(Working(), nullptr);
}

TEST_F(SelectionTest, AnyPartOfATextBoxSelectsTheWholeBox)
{
    const TextBox box = MakeTextBox({0, 0}, false);
    // Each part, whether secondary line, background, boundary or primary, must bring in all five
    // parts on its own.
    for (const vd::EntityPtr &part : box.Parts()) {
        ClearSelection(0);
        Add(part);
        ASSERT_TRUE(Working());
        // The first 18 characters of the URL name the part type, so a failure shows which part was
        // picked.
        EXPECT_EQ(Working()->count(), 5) << part->url().left(18).toStdString();
        for (const vd::EntityPtr &p : box.Parts())
            EXPECT_TRUE(Working()->contains(p.get()));
        EXPECT_EQ(Count(), 1);
        // A box alone keeps the boundary at highlight 1 with grips, and the opaque background and
        // the primary text at 0.
        EXPECT_EQ(box.Boundary->highLight(), 1);
        EXPECT_TRUE(box.Boundary->showGrips()) << "the only object: its boundary shows the grips";
        EXPECT_EQ(box.Background->highLight(), 0);
        EXPECT_EQ(box.Primary->highLight(), 0);
    }

    // A second object: the box counts once, the selection looks like a group.
    const vd::EntityPtr line = Line({50, 0}, {60, 0});
    Add(line);
    EXPECT_EQ(Count(), 2);
    EXPECT_TRUE(Working()->groupHighlight());

    // Ctrl+click on one of its lines takes the whole box out and puts it back to rest.
    EXPECT_EQ(Remove(box.Lines[1]), 1);
    EXPECT_EQ(Items(Working()), (std::vector<const vd::Entity *>{line.get()}));
    EXPECT_EQ(box.Boundary->highLight(), 2);
    EXPECT_EQ(box.Background->highLight(), 0);
    EXPECT_TRUE(Working()->showGrips()) << "the line left alone shows its grips";
    EXPECT_FALSE(Working()->groupHighlight());
}

// The transparent background stays at highlight 2 both while selected and after clearing; only the
// boundary changes.
TEST_F(SelectionTest, ATransparentBoxStaysTransparentWhenSelected)
{
    const TextBox box = MakeTextBox({0, 0}, true);
    Add(box.Primary);
    EXPECT_EQ(box.Background->highLight(), 2);
    EXPECT_EQ(box.Boundary->highLight(), 1);
    EXPECT_TRUE(box.Boundary->showGrips());
    ClearSelection(0);
    EXPECT_EQ(box.Background->highLight(), 2);
    EXPECT_EQ(box.Boundary->highLight(), 2);
    EXPECT_FALSE(box.Boundary->showGrips());
}

// Each case is selected alone. Symbols show no grips, and a hatched rectangle shows grips but is
// not highlighted.
TEST_F(SelectionTest, ASingleObjectsLookFollowsItsKind)
{
    struct Case
    {
        const char *what;
        std::function<vd::EntityPtr()> make;
        bool grips;
        int highLight;
    };
    const Case cases[] = {
        {"drawing-tool line", [] { return Line({0, 0}, {5, 5}); }, true, 1},
        {"wall", [] { return Polyline({{0, 0}, {10, 0}, {10, 1}, {0, 1}, {0, 0}}, QStringLiteral("WALLS"), WallLabel); }, true, 1},
        {"finished wire", [] { return Polyline({{0, 0}, {10, 0}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Kitchen"))); }, true, 1},
        {"symbol", [] { return Insert({0, 0}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), OutletLabel); }, false, 1},
        {"hatched rectangle",
         [] {
             auto r = Rect({0, 0}, 4, 4);
             r->setFillMode(12);
             r->setHatchBlock(QStringLiteral("ANSI31"));
             return r;
         },
         true, 0},
        {"solid rectangle",
         [] {
             auto r = Rect({0, 0}, 4, 4);
             r->setFillMode(1);
             return r;
         },
         true, 1},
    };
    for (const Case &c : cases) {
        ClearSelection(0);
        const vd::EntityPtr e = c.make();
        EXPECT_EQ(Add(e), 1) << c.what;
        EXPECT_EQ(Working()->showGrips(), c.grips) << c.what;
        EXPECT_EQ(e->highLight(), c.highLight) << c.what;
        EXPECT_FALSE(Working()->groupHighlight()) << c.what;
    }
    // Any second object turns off grips and switches the set to group highlighting.
    Add(Line({20, 0}, {25, 0}));
    EXPECT_FALSE(Working()->showGrips()) << "several objects show no grips";
    EXPECT_TRUE(Working()->groupHighlight());
}

TEST_F(SelectionTest, RemovingTheLastObjectDeletesTheSet)
{
    const vd::EntityPtr a = Line({0, 0}, {10, 0});
    const vd::EntityPtr symbol = Insert({0, 0}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), OutletLabel);
    Add(a);
    Add(symbol);
    // Removing the symbol leaves one line, which takes its grips and highlight 1 back.
    EXPECT_EQ(Remove(symbol), 1);
    EXPECT_EQ(symbol->highLight(), 0);
    EXPECT_TRUE(Working()->showGrips()) << "the remaining line gets its grips back";
    EXPECT_EQ(a->highLight(), 1);

    // Removing the last object deletes the set itself, unlike clearing it.
    EXPECT_EQ(Remove(a), 0);
    EXPECT_EQ(Working(), nullptr);
    EXPECT_EQ(a->highLight(), 0);
    EXPECT_EQ(Remove(a), 0) << "no set: nothing to remove";
    // With no set present, the next Add creates set "0" again.
    EXPECT_EQ(Add(a), 1) << "the next pick makes the set again";
    EXPECT_NE(Working(), nullptr);
}

TEST_F(SelectionTest, ACurvedWireIsOpenedForEditingWhileSelected)
{
    const auto wire = Polyline({{0, 0}, {10, 0}, {10, 10}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Kitchen"), 1));
    // Rounding the three-point wire gives four vertices, which the assertion makes sure of before
    // selecting.
    SmoothCurvedWire(wire, CurvedWireMaximumCut);
    ASSERT_EQ(wire->vertexCount(), 4);
    Doc().setModified(false);
    Add(wire);
    EXPECT_EQ(wire->vertexCount(), 3) << "its sharp corners for the grips";
    Remove(wire);
    EXPECT_EQ(wire->vertexCount(), 4);
    // Opening the wire on select and rounding it again on remove leaves the document's modified
    // flag unset.
    EXPECT_FALSE(Doc().modified()) << "selecting is no change of the project";
    Add(wire);
    ClearSelection(0);
    EXPECT_EQ(wire->vertexCount(), 4) << "clearing rounds it again";
    ClearSelection(0);
    // A second clear finds no selected wire, so the already rounded wire keeps its four vertices.
    EXPECT_EQ(wire->vertexCount(), 4) << "a wire that is not selected is left alone";
}

TEST_F(SelectionTest, ClearingPutsEveryObjectBackToRest)
{
    QStringList resets;
    ProjectServices.ResetSelectionInfo = [&](bool clear) { resets << (clear ? "clear" : "reset"); };
    const vd::EntityPtr line = Line({0, 0}, {10, 0});
    const TextBox box = MakeTextBox({20, 0}, false);
    const vd::EntityPtr hidden = Line({0, 5}, {10, 5});
    Add(line);
    Add(box.Boundary);
    EXPECT_EQ(box.Background->highLight(), 1) << "an opaque box among others shows its background highlighted";
    hidden->setHighLight(2);
    // Added straight to the set, bypassing Add, so the object keeps its hidden highlight 2.
    Working()->add(hidden);

    // Clearing returns 7: the line, the five text-box parts and the hidden line. The set stays
    // present but empty, and the selection info is reset once, with false.
    EXPECT_EQ(ClearSelection(0), 7);
    EXPECT_EQ(Working()->count(), 0);
    EXPECT_FALSE(Working()->groupHighlight());
    EXPECT_EQ(line->highLight(), 0);
    EXPECT_EQ(box.Boundary->highLight(), 2);
    EXPECT_EQ(box.Background->highLight(), 0);
    EXPECT_EQ(hidden->highLight(), 2) << "an object hidden meanwhile stays hidden";
    EXPECT_EQ(resets, QStringList{"reset"});
    // Clearing a set that does not exist returns 0.
    EXPECT_EQ(RemoveAllObjectsFromSelectionSet(QStringLiteral("none"), false), 0);
}

TEST_F(SelectionTest, WindowSelectionLeavesBackgroundImagesAndPapersAlone)
{
    auto image = std::make_shared<vd::ImageEnt>();
    image->setInsertionPoint({0, 0});
    image->setWidth(50);
    image->setHeight(50);
    AddTo(image, QStringLiteral("FLOORPLAN_BACKGROUNDIMAGE"), QStringLiteral("1,0,-9"));
    Rect({-1, -1}, 60, 60, QStringLiteral("FLOORPLAN_PAPER"), QStringLiteral("PAPER_1_1_1"));
    const vd::EntityPtr line = Line({5, 5}, {10, 10});

    // The window covers the image, the paper and the line, but only the line is taken and the
    // image stays unhighlighted.
    vd::SelectionSet *set = SelectObjectsInWindow(Doc(), {QString()}, QStringLiteral("C"), -5, -5, 70, 70, QString(),
                                                  QStringLiteral("0"));
    EXPECT_EQ(Items(set), (std::vector<const vd::Entity *>{line.get()}));
    EXPECT_EQ(image->highLight(), 0);
}

// Each filter is checked in a crossing window that covers all six objects. Group 254 kind 0 takes
// both power wires but not the category 5 wire, kind 2 takes only the straight wire, and group 249
// with kind 0 takes the power-layer line and rectangle.
TEST_F(SelectionTest, WindowSelectionByTypeKeepsTheKindAsked)
{
    const auto powerWire = Polyline({{0, 0}, {10, 0}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Kitchen")));
    const auto curved = Polyline({{0, 2}, {10, 2}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Kitchen"), 1));
    const auto structuredWire =
        Polyline({{0, 4}, {10, 4}}, QStringLiteral("STRUCTURED"), QStringLiteral("1,5,254,2,1,0,0,0,0,0,0,1,Wire,Wires,0,,Data"));
    const auto symbol = Insert({5, 6}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), OutletLabel);
    const auto powerLine = Line({0, 8}, {10, 8}, QStringLiteral("POWER"), QStringLiteral("1,4,-1,0,0,0,0,0,0,100,0,0,Line"));
    const auto rect = Rect({0, 9}, 3, 1, QStringLiteral("POWER"), QStringLiteral("1,4,-3,0,0,0,0,0,0,100,0,0,Rectangle"));
    struct Case
    {
        const char *filter;
        std::vector<const vd::Entity *> kept;
    };
    const Case cases[] = {
        {"1,4,254,0", {powerWire.get(), curved.get()}},
        {"1,4,254,2,Straight Wire", {powerWire.get()}},
        {"1,4,3,0,All", {symbol.get()}},
        {"1,4,249,1,Line", {powerLine.get()}},
        {"1,4,249,0,All", {powerLine.get(), rect.get()}},
        {"1,5,254,0", {structuredWire.get()}},
    };
    for (const Case &c : cases) {
        vd::SelectionSet *set = SelectObjectsInWindow(Doc(), {QString()}, QStringLiteral("C"), -1, -1, 20, 20,
                                                      QString::fromLatin1(c.filter), QStringLiteral("0"));
        EXPECT_EQ(Items(set), c.kept) << c.filter;
        ClearSelection(0);
    }
}

// The empty name and the empty list both take only the FLOORPLAN line. A locked layer is taken
// when it is named, a frozen one never is, and the GENERAL line is never taken.
TEST_F(SelectionTest, WindowSelectionTakesThawedLayersAsListed)
{
    const vd::EntityPtr plan = Line({0, 0}, {10, 0}, QStringLiteral("FLOORPLAN"));
    const vd::EntityPtr power = Line({0, 1}, {10, 1}, QStringLiteral("POWER"), QStringLiteral("1,4,-1"));
    const vd::EntityPtr walls = Line({0, 2}, {10, 2}, QStringLiteral("WALLS"), QStringLiteral("1,1,-1"));
    const vd::EntityPtr general = Line({0, 3}, {10, 3}, QStringLiteral("GENERAL"), QStringLiteral("7,0,1"));
    Doc().layers().find(QStringLiteral("POWER"))->setLocked(true);
    Doc().layers().find(QStringLiteral("WALLS"))->setFrozen(true);
    Doc().setModified(false);
    struct Case
    {
        QStringList layers;
        std::vector<const vd::Entity *> taken;
    };
    const Case cases[] = {
        {{QString()}, {plan.get()}},
        {{}, {plan.get()}},
        {{QStringLiteral("POWER")}, {power.get()}},
        {{QStringLiteral("FLOORPLAN"), QStringLiteral("WALLS"), QStringLiteral("POWER")}, {plan.get(), power.get()}},
    };
    for (const Case &c : cases) {
        vd::SelectionSet *set =
            SelectObjectsInWindow(Doc(), c.layers, QStringLiteral("C"), -1, -1, 20, 20, QString(), QStringLiteral("0"));
        EXPECT_EQ(Items(set), c.taken) << c.layers.join(',').toStdString();
        ClearSelection(0);
    }
    EXPECT_TRUE(Doc().layers().find(QStringLiteral("POWER"))->locked()) << "the layers keep their state";
    // The lock and freeze used for the window are undone without marking the document modified.
    EXPECT_FALSE(Doc().modified());
    EXPECT_FALSE(general->highLight());
}

TEST_F(SelectionTest, WindowSelectionLookAndTheCopyButton)
{
    const vd::EntityPtr crossing = Line({-5, 5}, {5, 5});
    const vd::EntityPtr inside = Line({2, 2}, {4, 2});
    const vd::EntityPtr hidden = Line({2, 3}, {4, 3});
    hidden->setHighLight(2);

    // Inside only: one object, the look of a single selection.
    vd::SelectionSet *set = SelectObjectsInWindow(Doc(), {QString()}, QStringLiteral("W"), 0, 0, 10, 10, QString(),
                                                  QStringLiteral("0"));
    EXPECT_EQ(Items(set), (std::vector<const vd::Entity *>{inside.get()}));
    EXPECT_TRUE(set->showGrips());
    EXPECT_EQ(inside->highLight(), 1);
    EXPECT_TRUE(copyButton);
    ClearSelection(0);

    // Mode "C" also takes the line crossing the edge. Two objects show no grips, and the hidden
    // line stays untouched.
    set = SelectObjectsInWindow(Doc(), {QString()}, QStringLiteral("C"), 0, 0, 10, 10, QString(), QStringLiteral("0"));
    EXPECT_EQ(Items(set), (std::vector<const vd::Entity *>{crossing.get(), inside.get()}));
    EXPECT_FALSE(set->showGrips());
    EXPECT_EQ(crossing->highLight(), 1);
    EXPECT_EQ(hidden->highLight(), 2) << "hidden objects are not taken";
    ClearSelection(0);

    copyButton = false;
    // An empty window yields an empty set and leaves the copy button disabled.
    set = SelectObjectsInWindow(Doc(), {QString()}, QStringLiteral("C"), 100, 100, 110, 110, QString(), QStringLiteral("0"));
    EXPECT_EQ(set->count(), 0);
    EXPECT_FALSE(copyButton);
}

TEST_F(SelectionTest, AWindowOverATextBoxTakesItOnce)
{
    const TextBox box = MakeTextBox({0, 0}, false, 1);
    vd::SelectionSet *set =
        SelectObjectsInWindow(Doc(), {QString()}, QStringLiteral("C"), -1, -1, 30, 30, QString(), QStringLiteral("0"));
    // One secondary line makes four parts, and Count still reports one object.
    EXPECT_EQ(set->count(), 4);
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(box.Boundary->showGrips()) << "the box alone in the window";
    ClearSelection(0);

    const vd::EntityPtr line = Line({0, 20}, {5, 20});
    set = SelectObjectsInWindow(Doc(), {QString()}, QStringLiteral("C"), -1, -1, 30, 30, QString(), QStringLiteral("0"));
    // The added line brings the set to five entities and two objects, so the boundary loses its
    // grips.
    EXPECT_EQ(set->count(), 5);
    EXPECT_EQ(Count(), 2);
    EXPECT_FALSE(box.Boundary->showGrips());
    EXPECT_EQ(line->highLight(), 1);
}

TEST_F(SelectionTest, SendingToTheBackKeepsTheSelectionsOwnOrder)
{
    const vd::EntityPtr paper = Rect({-1, -1}, 60, 60, QStringLiteral("FLOORPLAN_PAPER"), QStringLiteral("PAPER_1_1_1"));
    const vd::EntityPtr a = Line({0, 0}, {1, 0});
    const vd::EntityPtr other = Line({0, 1}, {1, 1});
    const vd::EntityPtr b = Line({0, 2}, {1, 2});
    const vd::EntityPtr c = Line({0, 3}, {1, 3});
    // Picked in the order c, a, b, yet sent to the back in document order a, b, c, just after the
    // paper, which stays first.
    for (const vd::EntityPtr &e : {c, a, b})
        Add(e);
    ChangeSelectionSetOrder(Doc(), true, QString());
    auto order = [] {
        std::vector<const vd::Entity *> all;
        Doc().forEach([&](const vd::EntityPtr &e) { all.push_back(e.get()); });
        return all;
    };
    EXPECT_EQ(order(), (std::vector<const vd::Entity *>{paper.get(), a.get(), b.get(), c.get(), other.get()}));

    ClearSelection(0);
    Add(a);
    Add(b);
    // With false, the selected lines move to the end of the document in their own order.
    ChangeSelectionSetOrder(Doc(), false, QString());
    EXPECT_EQ(order(), (std::vector<const vd::Entity *>{paper.get(), c.get(), other.get(), a.get(), b.get()}));

    // By handles; an empty selection with no handles changes nothing.
    ChangeSelectionSetOrder(Doc(), false, c->handle());
    EXPECT_EQ(order().back(), c.get());
    ClearSelection(0);
    const auto before = order();
    // An empty selection with no handles leaves the order as it was.
    ChangeSelectionSetOrder(Doc(), true, QString());
    EXPECT_EQ(order(), before);
}

TEST_F(SelectionTest, FindsAndCountsItsObjects)
{
    const vd::EntityPtr a = Line({0, 0}, {1, 0});
    const vd::EntityPtr b = Line({0, 1}, {1, 1});
    // With no set present, finding returns -1 and counting returns 0.
    EXPECT_EQ(FindObjectInSelectionSet(a->handle(), QStringLiteral("0")), -1);
    EXPECT_EQ(Count(), 0);
    Add(a);
    Add(b);
    MakeTextBox({5, 5}, false);
    // The document's last entity is the box's last secondary line, which brings in the whole box.
    Add(Doc().entityAt(Doc().count() - 1));
    // Returns the index within the set, and matches a lower-case handle as well.
    EXPECT_EQ(FindObjectInSelectionSet(b->handle().toLower(), QStringLiteral("0")), 1);
    EXPECT_EQ(FindObjectInSelectionSet(QStringLiteral("FFFF"), QStringLiteral("0")), -1);
    // Two lines plus the box count as 3 objects.
    EXPECT_EQ(Count(), 3);
}

TEST_F(SelectionTest, HitTestFindsTheGripsOfAnObject)
{
    const vd::EntityPtr line = Line({0, 0}, {10, 0});
    // Returns the grip index: 0 at the start, 1 just past the end within 0.005, and -1 at the
    // midpoint where there is no grip.
    EXPECT_EQ(HitTestObject(Doc(), line, 0, 0), 0);
    EXPECT_EQ(HitTestObject(Doc(), line, 10.005, 0), 1);
    EXPECT_EQ(HitTestObject(Doc(), line, 5, 0), -1);
    auto dim = std::make_shared<vd::DimensionEnt>();
    dim->setDefPoint1({0, 10});
    dim->setDefPoint2({10, 10});
    dim->setLinePosition({5, 12});
    AddTo(dim, QStringLiteral("FLOORPLAN"), QStringLiteral("1,0,-10"));
    const vd::Pt text = dim->gripPoints()[2];
    // The dimension's third grip, its text grip, is reported as no hit, while its first definition
    // point is grip 0.
    EXPECT_EQ(HitTestObject(Doc(), dim, text.x, text.y), -1) << "a dimension's text grip";
    EXPECT_EQ(HitTestObject(Doc(), dim, 0, 10), 0);
    Doc().erase(line);
    // An erased entity gives no hit even at its old grip.
    EXPECT_EQ(HitTestObject(Doc(), line, 0, 0), -1);
}

TEST(IsPlainDrawingObject, TellsDrawingObjectsFromTheRest)
{
    struct Case
    {
        vd::EntityKind kind;
        const char *label;
        bool plain;
    };
    // The basic kinds count as plain whatever their label. Polylines depend on the label: the
    // drawing-tool labels "1,0,-2" and "1,0,-6" are plain, while wall and wire labels are not. An
    // insert with a symbol label is not plain either.
    const Case cases[] = {
        {vd::EntityKind::Line, "", true},         {vd::EntityKind::Circle, "", true},
        {vd::EntityKind::Ellipse, "", true},      {vd::EntityKind::Rect, "", true},
        {vd::EntityKind::Text, "", true},         {vd::EntityKind::Dimension, "", true},
        {vd::EntityKind::Image, "", true},        {vd::EntityKind::Arc, "", true},
        {vd::EntityKind::Polyline, "1,0,-2", true}, {vd::EntityKind::Polyline, "1,0,-6", true},
        {vd::EntityKind::Polyline, "1,1,1,1", false}, {vd::EntityKind::Polyline, "1,4,254,1", false},
        {vd::EntityKind::Insert, "1,0,10201", false},
    };
    for (const Case &c : cases) {
        const vd::EntityPtr e = vd::createEntity(c.kind);
        e->setLabel(QString::fromLatin1(c.label));
        EXPECT_EQ(IsPlainDrawingObject(*e), c.plain) << e->typeName().toStdString() << " " << c.label;
    }
}

TEST_F(SelectionTest, OnlyPlainObjectsMakeAGraphicObject)
{
    // An empty or missing selection does not count as only plain objects.
    EXPECT_FALSE(SelectionHasOnlyPlainObjects(QStringLiteral("0")));
    Add(Line({0, 0}, {1, 0}));
    Add(Rect({2, 2}, 1, 1));
    EXPECT_TRUE(SelectionHasOnlyPlainObjects(QStringLiteral("0")));
    // One symbol among plain objects makes the answer false.
    Add(Insert({5, 5}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), OutletLabel));
    EXPECT_FALSE(SelectionHasOnlyPlainObjects(QStringLiteral("0")));
    ClearSelection(0);
    EXPECT_FALSE(SelectionHasOnlyPlainObjects(QStringLiteral("0"))) << "an empty selection";
}
