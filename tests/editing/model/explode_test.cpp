/*
 * Tests for exploding graphic-object inserts into loose pieces. The fixture builds a block from a
 * rectangle plus a text box, places an insert of it on FLOORPLAN with the graphic-object label,
 * selects it, and then calls ExplodeGraphicObject or ExplodeSelectedInserts. The tests check
 * several results: how many pieces come back, that the insert is erased, and that the text box's
 * cross-links carry the new handles. They also check that the pieces take the layer and category
 * of the selected tree node, become the selection, and are not undone back into the insert. The
 * SelectedTreeNode hook reads the fixture's `node`, so a test picks the destination category by
 * changing `node` before it explodes.
 */
#include "editing/model/explode.h"

#include "editing/model/undo_history.h"
#include "libraries/model/text_boxes.h"

#include "selection_fixture.h"

namespace {
using namespace sel;

// Every insert placed by PlaceGraphicObject carries this label. OnlyGraphicObjectsAreExploded
// contrasts it with an outlet label that is not exploded.
const QString GraphicObjectLabel = QStringLiteral("1,0,10201,0,0,0,0,0,0,100,0,0,Graphic Object,Graphic Objects,0,,Floor Plans");

class ExplodeTest : public SelectionTest
{
protected:
    // Creates the layers that pieces can be moved to. The default node (1, 4, "Kitchen") matches
    // the first case of PiecesJoinTheCategoryOfTheSelectedNode, whose pieces land on POWER.
    void SetUp() override
    {
        SelectionTest::SetUp();
        for (const char *l : {"FLOORPLAN", "WALLS", "APPLIANCES", "PLUMBING", "POWER", "STRUCTURED", "DOCUMENT"})
            Doc().layers().add(QString::fromLatin1(l));
        node.MainCategory = 1;
        node.SubCategory = 4;
        node.Text = QStringLiteral("Kitchen");
        // The lambda captures `this` and returns `node` by value at call time, so a test that
        // edits `node` affects the next explode without installing the hook again.
        ToolServices.SelectedTreeNode = [this] { return node; };
    }

    // A graphic object block made of a rectangle and a text box with `lines` secondary lines,
    // all on layer "FLOORPLAN"; the parts keep the handles of the drawing they came from.
    void MakeGraphicObjectBlock(const QString &name, int lines)
    {
        auto block = std::make_unique<vd::Block>(name);
        const vd::EntityPtr rect = Rect({0, 0}, 5, 5);
        const TextBox box = MakeTextBox({10, 0}, false, lines);
        // The block holds the rectangle plus every text-box part. With `lines` = 2 that is the
        // rectangle, primary, two secondary lines, boundary and background, so 6 pieces; with 1 it
        // is 5, and with 0 it is 4.
        std::vector<vd::EntityPtr> parts{rect};
        for (const vd::EntityPtr &p : box.Parts())
            parts.push_back(p);
        // Each part is erased from the drawing and only a clone goes into the block. Afterwards
        // the drawing holds no loose copies, and the only entities the explode adds are the ones
        // it makes from the block.
        for (const vd::EntityPtr &p : parts) {
            Doc().erase(p);
            block->add(p->clone());
        }
        Doc().blocks().add(std::move(block));
    }

    // Returns the insert without selecting it. Tests call Add to select it, or put it into a named
    // set for ExplodeSelectedInserts.
    std::shared_ptr<vd::InsertEnt> PlaceGraphicObject(const QString &block, vd::Pt at)
    {
        auto insert = std::make_shared<vd::InsertEnt>();
        insert->setBlockName(block);
        insert->setInsertionPoint(at);
        AddTo(insert, QStringLiteral("FLOORPLAN"), GraphicObjectLabel);
        return insert;
    }

    // An empty vector stands for the case where no working selection set exists.
    std::vector<vd::EntityPtr> Selected() { return Working() ? Working()->items() : std::vector<vd::EntityPtr>{}; }

    ToolTreeNode node;
};

TEST_F(ExplodeTest, TextBoxOfTheBlockIsLinkedByItsNewHandles)
{
    MakeGraphicObjectBlock(QStringLiteral("GO"), 2);
    const auto insert = PlaceGraphicObject(QStringLiteral("GO"), {100, 50});
    Add(insert);

    // Six pieces: the rectangle and five text-box parts. The insert itself must be gone from the
    // document afterwards.
    EXPECT_EQ(ExplodeGraphicObject(), 6);
    EXPECT_LT(Doc().indexOf(insert.get()), 0);

    vd::EntityPtr primary, boundary, background;
    std::vector<vd::EntityPtr> lines;
    for (const vd::EntityPtr &e : Doc().entities()) {
        switch (TextBoxRoleOf(*e)) {
        case TextBoxPrimary: primary = e; break;
        case TextBoxSecondary: lines.push_back(e); break;
        case TextBoxBoundary: boundary = e; break;
        case TextBoxBackground: background = e; break;
        default: break;
        }
    }
    ASSERT_TRUE(primary && boundary && background);
    ASSERT_EQ(lines.size(), 2u);
    // The primary's lines field lists the secondary lines' handles, comma-joined in the order they
    // appear in the document. Its ID field holds its own new handle, so none of the block's old
    // handles survive.
    EXPECT_EQ(TextBoxUrlField(*primary, TextBoxLinesField), lines[0]->handle() + "," + lines[1]->handle());
    EXPECT_EQ(TextBoxUrlField(*primary, TextBoxBoundaryField), boundary->handle());
    EXPECT_EQ(TextBoxUrlField(*primary, TextBoxBackgroundField), background->handle());
    EXPECT_EQ(TextBoxUrlField(*primary, TextBoxIdField), primary->handle());
    // Every part points back to the primary through field 2, and the background also names the
    // boundary in field 3.
    for (const vd::EntityPtr &l : lines)
        EXPECT_EQ(TextBoxUrlField(*l, 2), primary->handle());
    EXPECT_EQ(TextBoxUrlField(*boundary, 2), primary->handle());
    EXPECT_EQ(TextBoxUrlField(*background, 2), primary->handle());
    EXPECT_EQ(TextBoxUrlField(*background, 3), boundary->handle());

    // Placed where the insert put them.
    EXPECT_NEAR(background->bbox().xmin, 110, 1e-9);
    // The text box was built at (10, 0) inside the block and the insert sits at (100, 50), so the
    // background's lower-left corner moves to (110, 50).
    EXPECT_NEAR(background->bbox().ymin, 50, 1e-9);
}

// Each case pairs a tree node (main, sub, text) with the layer its pieces must land on.
TEST_F(ExplodeTest, PiecesJoinTheCategoryOfTheSelectedNode)
{
    struct Case
    {
        long main, sub;
        const char *text, *layer;
    };
    const Case cases[] = {
        {1, 4, "Kitchen", "POWER"},
        {1, 2, "Appliances", "APPLIANCES"},
        {2, 0, "Documents", "DOCUMENT"},
    };
    // One block serves every case. Each pass places and selects a fresh insert after clearing the
    // selection, so only that insert is exploded.
    MakeGraphicObjectBlock(QStringLiteral("GO"), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layer);
        node.MainCategory = c.main;
        node.SubCategory = c.sub;
        // The node text is padded with spaces, yet field 17 must equal the bare text, so the
        // explode stores it trimmed.
        node.Text = QStringLiteral("  %1 ").arg(QLatin1String(c.text));
        ClearSelection(0);
        const auto insert = PlaceGraphicObject(QStringLiteral("GO"), {0, 0});
        Add(insert);
        const int before = Doc().count();
        ASSERT_EQ(ExplodeGraphicObject(), 5);
        // Five pieces come back but the count grows by only 4, because the insert is erased (+5 −
        // 1). The pieces are therefore the last five entities.
        ASSERT_EQ(Doc().count(), before + 4);
        for (int i = Doc().count() - 5; i < Doc().count(); ++i) {
            const vd::EntityPtr e = Doc().entityAt(i);
            EXPECT_EQ(e->layerName(), QLatin1String(c.layer));
            EXPECT_EQ(GetDelimitedField(e->label(), 1, QStringLiteral(",")).toLong(), c.main);
            EXPECT_EQ(GetDelimitedField(e->label(), 2, QStringLiteral(",")).toLong(), c.sub);
            EXPECT_EQ(GetDelimitedField(e->label(), 17, QStringLiteral(",")), QLatin1String(c.text));
        }
    }
}

TEST_F(ExplodeTest, PiecesBecomeTheSelectionAndScratchSetIsGone)
{
    MakeGraphicObjectBlock(QStringLiteral("GO"), 2);
    const auto insert = PlaceGraphicObject(QStringLiteral("GO"), {0, 0});
    Add(insert);
    ASSERT_EQ(ExplodeGraphicObject(), 6);

    const std::vector<vd::EntityPtr> selected = Selected();
    EXPECT_EQ(selected.size(), 6u);
    for (const vd::EntityPtr &e : selected)
        EXPECT_GE(Doc().indexOf(e.get()), 0) << "the erased insert stayed selected";
    // The rectangle and the text box count as two objects.
    EXPECT_EQ(Count(), 2);
    // The scratch set the explode works in must not be left in the document.
    EXPECT_EQ(Doc().sets().find(QStringLiteral("temp_set")), nullptr);
}

// Three refusals, each returning 0 and leaving the insert in place: an outlet symbol, a
// graphic-object insert whose block does not exist, and an empty selection.
TEST_F(ExplodeTest, OnlyGraphicObjectsAreExploded)
{
    MakeGraphicObjectBlock(QStringLiteral("GO"), 0);
    const auto symbol = Insert({0, 0}, QStringLiteral("GO"), QStringLiteral("POWER"), OutletLabel);
    Add(symbol);
    EXPECT_EQ(ExplodeGraphicObject(), 0);
    EXPECT_GE(Doc().indexOf(symbol.get()), 0);

    ClearSelection(0);
    const auto missingBlock = PlaceGraphicObject(QStringLiteral("NOT THERE"), {0, 0});
    Add(missingBlock);
    EXPECT_EQ(ExplodeGraphicObject(), 0);
    EXPECT_GE(Doc().indexOf(missingBlock.get()), 0);

    ClearSelection(0);
    EXPECT_EQ(ExplodeGraphicObject(), 0);
}

// The set holds insert, line, insert in that order. Only the first insert is exploded (4 pieces)
// and the second stays, because the loop ends at the line. A set name that does not exist yields
// an empty vector.
TEST_F(ExplodeTest, LoopStopsAtAnObjectThatIsNoInsert)
{
    MakeGraphicObjectBlock(QStringLiteral("GO"), 0);
    const auto first = PlaceGraphicObject(QStringLiteral("GO"), {0, 0});
    const vd::EntityPtr line = Line({0, 0}, {1, 1});
    const auto second = PlaceGraphicObject(QStringLiteral("GO"), {20, 0});
    vd::SelectionSet *set = Doc().sets().open(QStringLiteral("x"));
    for (const vd::EntityPtr &e : {vd::EntityPtr(first), line, vd::EntityPtr(second)})
        set->add(e);

    EXPECT_EQ(ExplodeSelectedInserts(QStringLiteral("x")).size(), 4u);
    EXPECT_LT(Doc().indexOf(first.get()), 0);
    EXPECT_GE(Doc().indexOf(second.get()), 0);
    EXPECT_TRUE(ExplodeSelectedInserts(QStringLiteral("missing")).empty());
}

// The undo history is a global service, so it is installed and cleared here and reset at the end
// for the other tests.
TEST_F(ExplodeTest, UndoAfterExplodeDoesNotBringTheInsertBack)
{
    ResetUndoHistoryServices();
    InstallUndoHistory();
    ClearUndoTables();
    UndoHistoryServices.SelectedCategory = [] { return std::make_pair(1L, 0L); };
    MakeGraphicObjectBlock(QStringLiteral("GO"), 0);
    const auto insert = PlaceGraphicObject(QStringLiteral("GO"), {0, 0});
    // Two creation steps are recorded for the insert before it is exploded. Stepping undo to
    // position 0 must still leave no insert in the drawing and the entity count unchanged.
    AddUndoStepForObject(QStringLiteral("Graphic Object"), UndoActionCreation, insert);
    AddUndoStepForObject(QStringLiteral("Graphic Object"), UndoActionCreation, insert);
    Add(insert);
    ASSERT_EQ(ExplodeGraphicObject(), 4);
    const int afterExplode = Doc().count();

    UndoRedo(UndoPosition, 0);
    EXPECT_LT(Doc().indexOf(insert.get()), 0);
    for (const vd::EntityPtr &e : Doc().entities())
        EXPECT_NE(e->kind(), vd::EntityKind::Insert);
    EXPECT_EQ(Doc().count(), afterExplode);
    ClearUndoTables();
    ResetUndoHistoryServices();
}
} // namespace
