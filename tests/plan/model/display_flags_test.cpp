/*
 * Tests SetDisplayFlag on sub-category and circuit records. It flips one bit of the stored flags,
 * locks or freezes the matching layer, shows or hides a circuit's objects, and asks the library
 * strip to show an organizer. The fixture records each strip arrangement, each redraw and each
 * undo step, so a test can check the organizer chosen and that no undo step is taken. Also covered
 * are the drawing tools organizer code, flags read by their leading number, and NodeOrganizer.
 */
#include "plan/model/display_flags.h"

#include "plan/ui/plan_records_fixture.h"

#include <gtest/gtest.h>

namespace {
class DisplayFlagsTest : public PlanRecordsTest
{
protected:
    void SetUp() override
    {
        PlanRecordsTest::SetUp();
        // Strip and redraw requests are only recorded, so the tests need no user interface.
        LibraryStripServices.ArrangeMainLibraryByOrganizer = [this](const LibraryOrganizer &o) { arranged.push_back(o); };
        LibraryStripServices.RedrawMainDrawing = [this] { ++redraws; };
        SetUndoStepRecorder([this](const QString &d, long, const vd::EntityPtr &, long &) { undoSteps << d; });
    }
    static vd::Layer *Layer(const char *name) { return MainDrawing().layers().find(QString::fromLatin1(name)); }
    // A sub-category's settings are the text property "1" on its record; the first field holds its
    // flags.
    static QString SubValue(long sub)
    {
        return Record(GetSubCategoryPropertiesName(1, sub))->xprops().find("1")->toText();
    }
    // A circuit's settings are the text property named after it; the third field holds its flags.
    static QString CircuitValue(long sub, const QString &name)
    {
        return Record(GetCircuitPropertiesID(sub))->xprops().find(name)->toText();
    }

    std::vector<LibraryOrganizer> arranged;
    int redraws = 0;
    QStringList undoSteps;
};

// Computed once for comparing against the drawing tools organizer.
const QString ToolsCode = DrawingToolOrganizerCode();
} // namespace

TEST(DrawingToolOrganizer, TenCharactersFrom249Down)
{
    // Code points run 249, 248 and so on down to 240.
    const QString code = DrawingToolOrganizerCode();
    ASSERT_EQ(code.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(code[i].unicode(), 249 - i);
}

TEST_F(DisplayFlagsTest, LockingPowerEmptiesTheStripAndUnlockingGivesTheDrawingTools)
{
    // Power starts at flags 5. Locking adds 2 to give 7, and unlocking gives 5 again. Locked, the
    // strip is emptied; unlocked, Power shows the drawing tools. Each change redraws once.
    SetDisplayFlag(1, 4, 0, "ignored", DisplayLockedBit, 1);
    EXPECT_EQ(SubValue(4), Parts({"7", "0", "0"}));
    EXPECT_TRUE(Layer("POWER")->locked());
    EXPECT_FALSE(Layer("POWER")->frozen());
    ASSERT_EQ(arranged.size(), 1u);
    EXPECT_EQ(arranged[0], LibraryOrganizer());

    SetDisplayFlag(1, 4, 0, "", DisplayLockedBit, 0);
    EXPECT_EQ(SubValue(4), Parts({"5", "0", "0"}));
    EXPECT_FALSE(Layer("POWER")->locked());
    ASSERT_EQ(arranged.size(), 2u);
    EXPECT_EQ(arranged[1], (LibraryOrganizer{ToolsCode, 0}));
    EXPECT_EQ(redraws, 2);
    EXPECT_TRUE(undoSteps.isEmpty());
}

TEST_F(DisplayFlagsTest, HidingASubCategoryFreezesItsLayer)
{
    PutSubCategory(2, 1, "XYZ", 3);
    // Hiding clears bit 1, taking flags 1 to 0. It freezes APPLIANCES and empties the strip. Shown
    // again, the strip uses the organizer and number kept in the second and third fields.
    SetDisplayFlag(1, 2, 0, "", DisplayVisibleBit, 0);
    EXPECT_EQ(SubValue(2), Parts({"0", "XYZ", "3"}));
    EXPECT_TRUE(Layer("APPLIANCES")->frozen());
    EXPECT_EQ(arranged.back(), LibraryOrganizer());

    SetDisplayFlag(1, 2, 0, "", DisplayVisibleBit, 1);
    EXPECT_EQ(SubValue(2), Parts({"1", "XYZ", "3"}));
    EXPECT_FALSE(Layer("APPLIANCES")->frozen());
    EXPECT_EQ(arranged.back(), (LibraryOrganizer{"XYZ", 3}));
}

TEST_F(DisplayFlagsTest, CircuitFlagsShowAndHideItsObjects)
{
    PutCircuit(4, "Kitchen", 5, "AB", 2);
    PutCircuit(4, "Den", 5);
    const vd::EntityPtr symbol = AddObject("POWER", Label(4, 12, 1, "KITCHEN"), vd::EntityKind::Insert);
    const vd::EntityPtr wire = AddObject("POWER", Label(4, 254, 2, "kitchen"));
    const vd::EntityPtr other = AddObject("POWER", Label(4, 254, 2, "Den"));

    struct Step
    {
        long bit, on;
        const char *flags;
        int symbolState, wireState;
        bool emptyStrip;
    };
    // Starting from flags 5: clearing show wires (4) gives 1, clearing visible (1) gives 0,
    // setting show wires gives 4, setting visible gives 5, and locking (2) gives 7. The symbol
    // shows only while visible, and the wire only while visible with wires shown. The strip is
    // empty while the circuit is hidden, and the Den object keeps 0 throughout.
    for (const Step &s : {Step{DisplayShowWiresBit, 0, "1", 0, 2, false}, Step{DisplayVisibleBit, 0, "0", 2, 2, true},
                          Step{DisplayShowWiresBit, 1, "4", 2, 2, true}, Step{DisplayVisibleBit, 1, "5", 0, 0, false},
                          Step{DisplayLockedBit, 1, "7", 0, 0, false}}) {
        // The padded name still finds Kitchen, and its objects match whatever their case.
        SetDisplayFlag(1, 4, 1, " Kitchen ", s.bit, s.on);
        SCOPED_TRACE(testing::Message() << "bit " << s.bit << " on " << s.on);
        // (writing one part trims the value: the blank ID text reads as empty, both mean none)
        EXPECT_EQ(CircuitValue(4, "Kitchen"), Parts({"0", "0", s.flags, "AB", "2", ""}));
        EXPECT_EQ(symbol->highLight(), s.symbolState);
        EXPECT_EQ(wire->highLight(), s.wireState);
        EXPECT_EQ(other->highLight(), 0);
        EXPECT_EQ(arranged.back(), s.emptyStrip ? LibraryOrganizer() : (LibraryOrganizer{"AB", 2}));
    }
    // Locking the circuit changes neither its layer nor the sub-category.
    EXPECT_FALSE(Layer("POWER")->locked());
    EXPECT_EQ(SubValue(4), Parts({"5", "0", "0"}));
}

TEST_F(DisplayFlagsTest, ACircuitOfALockedOrHiddenSubCategoryGetsNoStrip)
{
    PutCircuit(5, "Data", 5, "Q", 1);
    // A sub-category at 7 (locked) or 4 (hidden) leaves its circuit without a strip; at 5 the
    // circuit's own organizer is used.
    for (long subFlags : {7L, 4L}) {
        PutSubCategory(5, subFlags);
        SetDisplayFlag(1, 5, 2, "Data", DisplayShowWiresBit, 1);
        EXPECT_EQ(arranged.back(), LibraryOrganizer()) << subFlags;
    }
    PutSubCategory(5, 5);
    SetDisplayFlag(1, 5, 2, "Data", DisplayShowWiresBit, 1);
    EXPECT_EQ(arranged.back(), (LibraryOrganizer{"Q", 1}));
}

TEST_F(DisplayFlagsTest, FlagsReadByTheirLeadingNumber)
{
    PutSubCategory(3, 0);
    // Only the leading number counts: "3abc" reads as 3, setting show wires makes 7, and an empty
    // value reads as 0.
    SetObjectXProperty(Record(GetSubCategoryPropertiesName(1, 3)), "1", Parts({"3abc", "", ""}));
    EXPECT_EQ(GetSubCategoryFlags(1, 3), 3);
    SetDisplayFlag(1, 3, 0, "", DisplayShowWiresBit, 1);
    EXPECT_EQ(GetSubCategoryFlags(1, 3), 7);
    SetObjectXProperty(Record(GetSubCategoryPropertiesName(1, 3)), "1", QString());
    EXPECT_EQ(GetSubCategoryFlags(1, 3), 0);
}

TEST_F(DisplayFlagsTest, AMissingCircuitIsNotMadeUp)
{
    const vd::EntityPtr wire = AddObject("POWER", Label(4, 254, 2, "Ghost"));
    // No circuit entry is created and no object is changed.
    SetDisplayFlag(1, 4, 1, "Ghost", DisplayVisibleBit, 0);
    EXPECT_FALSE(CircuitExists(4, "Ghost"));
    EXPECT_EQ(GetTotalCircuits(4), 0);
    EXPECT_EQ(wire->highLight(), 2);
}

TEST_F(DisplayFlagsTest, NodeOrganizers)
{
    PutCircuit(4, "Kitchen", 5, "AB", 2);
    PutSubCategory(1, 1, "W", 4);
    // A circuit node uses the circuit's organizer, found after trimming the name. Power's
    // sub-category, a main category on its own and another main category all give the drawing
    // tools. Other sub-categories give the organizer stored in their record, here "0",0 for one
    // never set.
    EXPECT_EQ(NodeOrganizer(1, 4, 3, " Kitchen"), (LibraryOrganizer{"AB", 2}));
    EXPECT_EQ(NodeOrganizer(1, 4, 0, ""), (LibraryOrganizer{ToolsCode, 0}));
    EXPECT_EQ(NodeOrganizer(1, 0, 0, ""), (LibraryOrganizer{ToolsCode, 0}));
    EXPECT_EQ(NodeOrganizer(3, 0, 0, ""), (LibraryOrganizer{ToolsCode, 0}));
    EXPECT_EQ(NodeOrganizer(1, 1, 0, ""), (LibraryOrganizer{"W", 4}));
    EXPECT_EQ(NodeOrganizer(1, 2, 0, ""), (LibraryOrganizer{"0", 0}));
}
