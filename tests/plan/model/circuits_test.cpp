/*
 * Tests ApplyCircuitVisibility, which sets the highlight state of one circuit's objects on one
 * layer from its visible and show-wires flags. It is also reached through the project services
 * once InstallPlanModelServices has run. Each case builds a fresh set of polylines whose labels
 * carry item type, kind and circuit name, then checks which ones change.
 */
#include "plan/model/circuits.h"

#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "platform/vd/vd_document.h"

#include <gtest/gtest.h>

namespace {
class CircuitVisibilityTest : public ::testing::Test
{
protected:
    // The drawing is cleared at both ends, and TearDown also resets the project services so the
    // installed service does not reach later tests.
    void SetUp() override { MainDrawing().clear(); }
    void TearDown() override
    {
        MainDrawing().clear();
        ResetProjectServices();
    }

    // Adds a two-point polyline with the given layer, label and starting highlight, and returns it
    // for later checks.
    static vd::EntityPtr Add(const QString &layer, const QString &label, int highLight = 0)
    {
        auto e = std::make_shared<vd::PolylineEnt>();
        e->setVertices({{0, 0, 0}, {1, 1, 0}});
        e->setLayerName(layer);
        e->setLabel(label);
        e->setHighLight(highLight);
        MainDrawing().add(e);
        return e;
    }
};

// The item type is the third field, the kind the fourth and the circuit name the seventeenth.
QString Label(const QString &itemType, const QString &kind, const QString &circuit)
{
    return QStringLiteral("1,4,%1,%2,1,0,0,0,0,0,0,1,Name,Names,0,,%3").arg(itemType, kind, circuit);
}
} // namespace

TEST_F(CircuitVisibilityTest, FlagsHideOrShowTheCircuitsObjects)
{
    struct Case
    {
        long visible, showWires;
        int symbol, wire;
    };
    // Highlight 0 shows an object and 2 hides it. Visible with wires shows everything. Visible
    // without wires hides only the wires (item types 254 and -14). Not visible hides all of the
    // circuit's objects.
    for (const Case &c : {Case{1, 1, 0, 0}, Case{1, 0, 0, 2}, Case{0, 1, 2, 2}, Case{0, 0, 2, 2}}) {
        MainDrawing().clear();
        const vd::EntityPtr symbol = Add("POWER", Label("12", "1", "Kitchen"), 2);
        const vd::EntityPtr curved = Add("POWER", Label("254", "1", "kitchen "), 2);
        const vd::EntityPtr straight = Add("POWER", Label("254", "2", " KITCHEN"));
        const vd::EntityPtr drawing = Add("POWER", Label("-14", "3", "Kitchen"));
        const vd::EntityPtr otherCircuit = Add("POWER", Label("12", "1", "Den"), 2);
        const vd::EntityPtr otherLayer = Add("STRUCTURED", Label("12", "1", "Kitchen"), 2);
        const vd::EntityPtr shortLabel = Add("POWER", "1,4,12", 2);

        // Layer and circuit are compared with blanks trimmed and case ignored. That is why "
        // kitchen" reaches the "kitchen " and " KITCHEN" wires.
        ApplyCircuitVisibility(" POWER ", " kitchen", c.visible, c.showWires);

        SCOPED_TRACE(testing::Message() << "visible " << c.visible << " show wires " << c.showWires);
        EXPECT_EQ(symbol->highLight(), c.symbol);
        EXPECT_EQ(curved->highLight(), c.wire);
        EXPECT_EQ(straight->highLight(), c.wire);
        EXPECT_EQ(drawing->highLight(), c.wire); // a wire still being drawn is a wire too
        EXPECT_EQ(otherCircuit->highLight(), 2);
        EXPECT_EQ(otherLayer->highLight(), 2);
        EXPECT_EQ(shortLabel->highLight(), 2);
    }
}

TEST_F(CircuitVisibilityTest, EmptyLayerChangesNothing)
{
    const vd::EntityPtr symbol = Add("POWER", Label("12", "1", "Kitchen"), 2);
    // A layer name that trims to nothing leaves every object as it was.
    ApplyCircuitVisibility("  ", "Kitchen", 1, 1);
    EXPECT_EQ(symbol->highLight(), 2);
}

TEST_F(CircuitVisibilityTest, InstalledAsTheProjectsService)
{
    const vd::EntityPtr wire = Add("STRUCTURED", QStringLiteral("1,5,254,2,1,0,0,0,0,0,0,1,W,W,0,,Data"));
    // "DATA" matches "Data", and visible without wires hides this wire, so the highlight goes from
    // 0 to 2.
    InstallPlanModelServices();
    ProjectServices.ApplyCircuitVisibility("STRUCTURED", "DATA", 1, 0);
    EXPECT_EQ(wire->highLight(), 2);
}
