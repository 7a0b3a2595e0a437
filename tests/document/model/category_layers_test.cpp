/*
 * Tests the category layer helpers on the staged default template. These cover the layer name for
 * each category and sub-category, and which layers DisplayCategoryLayersProcedure freezes, thaws
 * or leaves alone. They also cover how sub-category display flags and per-circuit records decide
 * visibility, the errors raised for missing layers, and stored zoom views. The fixture opens the
 * staged default template before each test. Frozen and Locked read a layer's state from the main
 * drawing.
 */
#include "document/model/category_layers.h"

#include "project_fixture.h"

#include <gtest/gtest.h>

namespace {
// The result of find is dereferenced unchecked, so the named layer must exist.
bool Frozen(const char *layer) { return MainDrawing().layers().find(layer)->frozen(); }
bool Locked(const char *layer) { return MainDrawing().layers().find(layer)->locked(); }

class CategoryLayersTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        ASSERT_TRUE(Open(StagedDefaultTemplate()).ok());
    }
};
} // namespace

TEST(CategoryLayerNames, Table)
{
    struct Case
    {
        long category, sub;
        const char *layer;
    };
    // Outside category 1 the sub number makes no difference, for example (2,5) gives DOCUMENT and
    // (6,9) gives LABEL. Category 1 with sub 6, and categories 0 and 7, give "".
    for (const Case &c : {Case{1, 0, "FLOORPLAN"}, Case{1, 1, "WALLS"}, Case{1, 2, "APPLIANCES"}, Case{1, 3, "PLUMBING"},
                          Case{1, 4, "POWER"}, Case{1, 5, "STRUCTURED"}, Case{1, 6, ""}, Case{2, 5, "DOCUMENT"},
                          Case{3, 0, "INVOICE"}, Case{4, 1, "ESTIMATE"}, Case{5, 0, "INVENTORY"}, Case{6, 9, "LABEL"},
                          Case{7, 0, ""}, Case{0, 0, ""}})
        EXPECT_EQ(GetCategoryLayerName(c.category, c.sub), QString(c.layer)) << c.category << "," << c.sub;
    EXPECT_EQ(GetCategoryPaperLayerName(1), "FLOORPLAN_PAPER");
    EXPECT_EQ(GetCategoryPaperLayerName(8), "");
    EXPECT_TRUE(IsCategoryLayer(1, "POWER"));
    // The check is case-sensitive, and the paper layer does not count as a category layer.
    EXPECT_FALSE(IsCategoryLayer(1, "power"));
    EXPECT_FALSE(IsCategoryLayer(1, "FLOORPLAN_PAPER"));
    EXPECT_TRUE(IsCategoryLayer(3, "INVOICE"));
    EXPECT_FALSE(IsCategoryLayer(3, "DOCUMENT"));
}

TEST_F(CategoryLayersTest, ShowingInvoicesKeepsTheModifiedFlag)
{
    // Both flag values are tried, so the test proves the flag is restored either way rather than
    // merely left false.
    for (bool modified : {false, true}) {
        MainDrawing().setModified(modified);
        ASSERT_TRUE(DisplayCategoryLayersProcedure(3).ok());
        EXPECT_EQ(MainDrawing().modified(), modified);
        // Showing category 3 freezes the layers of every other category, paper layers included.
        for (const char *frozen : {"FLOORPLAN_PAPER", "FLOORPLAN_BACKGROUNDIMAGE", "FLOORPLAN", "WALLS", "APPLIANCES",
                                   "PLUMBING", "POWER", "STRUCTURED", "DOCUMENT_PAPER", "DOCUMENT", "ESTIMATE_PAPER",
                                   "ESTIMATE", "INVENTORY_PAPER", "INVENTORY", "LABEL_PAPER", "LABEL"})
            EXPECT_TRUE(Frozen(frozen)) << frozen;
        for (const char *thawed : {"0", "INVOICE_PAPER", "INVOICE", "GENERAL"})
            EXPECT_FALSE(Frozen(thawed)) << thawed;
        // Never touched: records and ruler grids; locks stay.
        EXPECT_TRUE(Frozen("PROPERTIES"));
        EXPECT_TRUE(Frozen("RULERGRID_0"));
        EXPECT_TRUE(Locked("INVOICE_PAPER"));
    }
}

TEST_F(CategoryLayersTest, FloorPlansFollowTheSubCategoryFlags)
{
    // By the flag values used here, bit 0 means visible and bit 1 means locked.
    SetSubCategoryDisplayFlags(1, 1); // Walls visible
    SetSubCategoryDisplayFlags(2, 0); // Appliances hidden
    SetSubCategoryDisplayFlags(3, 2); // Plumbing hidden, locked
    SetSubCategoryDisplayFlags(4, 3); // Power visible, locked
    // With its record emptied, STRUCTURED has no stored flags and ends up frozen.
    Record(GetSubCategoryPropertiesName(1, 5))->xprops().clear(); // Structured: no value
    // Category 4 is shown first, so category 1's layers start from another category's state.
    ASSERT_TRUE(DisplayCategoryLayersProcedure(4).ok());
    ASSERT_TRUE(DisplayCategoryLayersProcedure(1).ok());
    EXPECT_FALSE(Frozen("WALLS"));
    EXPECT_FALSE(Locked("WALLS"));
    EXPECT_FALSE(Frozen("POWER"));
    EXPECT_TRUE(Locked("POWER"));
    EXPECT_TRUE(Frozen("APPLIANCES"));
    EXPECT_TRUE(Frozen("PLUMBING"));
    EXPECT_TRUE(Locked("PLUMBING"));
    EXPECT_TRUE(Frozen("STRUCTURED"));
    for (const char *thawed : {"FLOORPLAN_PAPER", "FLOORPLAN_BACKGROUNDIMAGE", "FLOORPLAN", "GENERAL", "0"})
        EXPECT_FALSE(Frozen(thawed)) << thawed;
    // ESTIMATE belongs to category 4 and is frozen again once category 1 is shown.
    EXPECT_TRUE(Frozen("ESTIMATE"));
}

TEST_F(CategoryLayersTest, MissingLayers)
{
    MainDrawing().layers().remove("LABEL_PAPER");
    // With LABEL_PAPER gone, showing each other category returns -1 with the layer name in the
    // description.
    for (long c : {1L, 2L, 3L, 4L, 5L}) {
        const ErrorInfo e = DisplayCategoryLayersProcedure(c);
        EXPECT_EQ(e.Number, -1) << c;
        EXPECT_EQ(e.Description, "Layer 'LABEL_PAPER' not found.") << c;
    }
    // Shown itself, the missing paper layer is a hard error.
    EXPECT_GT(DisplayCategoryLayersProcedure(6).Number, 0);

    // A missing floor plan sub-layer gives a positive error both when showing category 2 and when
    // setting its state directly.
    MainDrawing().layers().remove("WALLS");
    EXPECT_GT(DisplayCategoryLayersProcedure(2).Number, 0);
    EXPECT_GT(SetLayerStateProcedure(1, 1, 1).Number, 0);
}

TEST_F(CategoryLayersTest, CircuitStatesAndMismatch)
{
    const vd::EntityPtr circuits = Record("CIRCUITPROPERTIES_4");
    ASSERT_TRUE(circuits);
    // The circuit record's fields are separated by QChar(255).
    SetObjectXProperty(circuits, "Circuit 1", QString("0") + QChar(255) + "0" + QChar(255) + "5", false);
    SetSubCategoryDisplayFlags(4, 0); // Power hidden

    CategoryRecord circuit{1, 4, 0, "Circuit 1"};
    bool mismatch = false;
    EXPECT_EQ(GetCategoryVisibleState(circuit, mismatch), 0);
    EXPECT_TRUE(mismatch);
    EXPECT_EQ(GetCategoryShowWiresState(circuit), 1);
    // Sub-category 0 gives 2, and a circuit name with no record gives -1.
    EXPECT_EQ(GetCategoryVisibleState(CategoryRecord{1, 0, 0, ""}, mismatch), 2);
    EXPECT_EQ(GetCategoryVisibleState(CategoryRecord{1, 4, 0, "No Such Circuit"}, mismatch), -1);

    // Making it visible fixes the sub-category that hid it.
    EXPECT_TRUE(SetCategoryDisplayState(circuit, 0b011));
    EXPECT_EQ(GetSubCategoryDisplayFlags(4) & 1, 1);
    EXPECT_FALSE(Frozen("POWER"));
    mismatch = false;
    EXPECT_EQ(GetCategoryVisibleState(circuit, mismatch), 1);
    EXPECT_FALSE(mismatch);
    EXPECT_FALSE(SetCategoryDisplayState(circuit, 0b011)); // nothing left to change

    // A hidden circuit in a visible sub-category: the circuit's flags change.
    SetObjectXProperty(circuits, "Circuit 1", QString("0"), false, 3); // hidden, no wires
    EXPECT_TRUE(SetCategoryDisplayState(circuit, 0b111));
    EXPECT_EQ(GetXpropFromPropertyObjectProcedure(circuits, "Circuit 1", 3).toString(), "5");
}

TEST_F(CategoryLayersTest, StoredViewOrExtentsOnce)
{
    // A default ProjectZoomInfo starts as NoStoredView. Storing the current view fills it without
    // marking the drawing modified.
    ProjectZoom[2] = ProjectZoomInfo();
    MainDrawing().setModified(false);
    SetCurrentZoomInfo(2, false);
    EXPECT_NE(ProjectZoom[2].ViewSize, NoStoredView);
    EXPECT_FALSE(MainDrawing().modified());

    // The fields are the centre (1,2) and size 30. Passing true applies them to the main view.
    ProjectZoom[3] = {1, 2, 30};
    SetCurrentZoomInfo(3, true);
    EXPECT_EQ(MainView().ViewCenter(), QPointF(1, 2));
    EXPECT_EQ(MainView().ViewSize(), 30);
}
