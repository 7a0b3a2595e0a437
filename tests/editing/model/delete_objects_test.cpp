// Delete: one undo step around the erase, text boxes as a whole, the circuits' counts.
#include "selection_fixture.h"

#include "document/model/category_layers.h"
#include "document/model/property_records.h"

using namespace sel;

namespace {
// One captured undo call: its description and action, the objects of the named set at call time,
// and whether every one of them had already left the document.
struct Recorded
{
    QString description;
    long action;
    std::vector<const vd::Entity *> objects;
    bool erased; // every captured object was already erased
};

class DeleteTest : public SelectionTest
{
protected:
    void SetUp() override
    {
        SelectionTest::SetUp();
        // Looks the set up by name at call time. The recorder returns the running number of calls.
        SetUndoSetRecorder([this](const QString &description, long action, const QString &setName) {
            Recorded r{description, action, {}, true};
            if (const vd::SelectionSet *set = Doc().sets().find(setName))
                for (const vd::EntityPtr &e : set->items()) {
                    r.objects.push_back(e.get());
                    r.erased = r.erased && !e->isInDocument();
                }
            steps.push_back(r);
            return long(steps.size());
        });
        // Each service hook appends a line to calls, so tests check the closing sequence and its
        // order.
        ProjectServices.ResetSelectionInfo = [this](bool clear) { calls << (clear ? "ResetSelectionInfo clear" : "reset"); };
        CanvasServices.SelectTreeNodeForSelection = [this] { calls << "Tree"; };
        CanvasServices.SetupPropertiesForCategory = [this](long c, long s, long t) {
            calls << QStringLiteral("Properties %1,%2,%3").arg(c).arg(s).arg(t);
        };
        DeleteServices.ShowProgressBar = [this](const QString &caption, double step) {
            calls << QStringLiteral("Progress %1 %2").arg(caption).arg(step);
        };
        DeleteServices.AdvanceProgressBar = [this] { ++advances; };
        DeleteServices.HideProgressBar = [this] { calls << "Hide progress"; };
    }

    // "rogress" matches both "Progress ..." and "Hide progress".
    QStringList ProgressCalls() const { return calls.filter(QStringLiteral("rogress")); }

    std::vector<Recorded> steps;
    QStringList calls;
    int advances = 0;
};

// Counts the circuit's wires and symbols as the circuit store does: its polylines and
// inserts on the sub-category's layer.
bool CountByType(long sub, const QString &circuit, std::vector<long> &counts)
{
    // Counts are zeroed first. Types 1 to 254 index counts directly, so the caller must size it to
    // at least 255 entries. The circuit name in field 17 is matched ignoring case.
    std::fill(counts.begin(), counts.end(), 0);
    for (const vd::EntityPtr &e : Doc().entitiesOnLayer(GetCategoryLayerName(1, sub))) {
        const long t = GetDelimitedField(e->label(), 3, QStringLiteral(",")).toLong();
        if (GetDelimitedField(e->label(), 17, QStringLiteral(",")).compare(circuit, Qt::CaseInsensitive) == 0 && t > 0
            && t < 255)
            ++counts[size_t(t)];
    }
    return true;
}
} // namespace

TEST_F(DeleteTest, DeletingOneTextBoxErasesEveryPartInOneStep)
{
    const TextBox box = MakeTextBox({0, 0}, false);
    const vd::EntityPtr keep = Line({50, 0}, {60, 0});
    // Selecting one line of the box deletes all five parts. Both undo entries list the same five
    // objects: the first before the erase, the second after.
    Add(box.Lines[0]);
    DeleteProcedure(QStringLiteral("0"));

    ASSERT_EQ(steps.size(), 2u);
    for (const Recorded &r : steps) {
        EXPECT_EQ(r.description, QStringLiteral("Text Box Delete"));
        EXPECT_EQ(r.action, -1);
        EXPECT_EQ(r.objects.size(), 5u);
    }
    EXPECT_FALSE(steps[0].erased);
    EXPECT_TRUE(steps[1].erased) << "the after entry names the erased objects";
    for (const vd::EntityPtr &part : box.Parts())
        EXPECT_FALSE(part->isInDocument());
    EXPECT_TRUE(keep->isInDocument());
    EXPECT_EQ(Doc().count(), 1);
    ASSERT_TRUE(Working());
    EXPECT_EQ(Working()->count(), 0) << "nothing stays selected";
    // Nothing remains selected, and the closing calls run in this order.
    EXPECT_EQ(calls, (QStringList{"ResetSelectionInfo clear", "Tree", "Properties 1,0,0"}));
}

TEST_F(DeleteTest, SeveralObjectsAreAGroupDelete)
{
    // A line and a wall together are a "Group Delete"; a wall alone gets "Wall Delete".
    Add(Line({0, 0}, {10, 0}));
    Add(Polyline({{0, 2}, {10, 2}, {10, 3}, {0, 3}, {0, 2}}, QStringLiteral("WALLS"), WallLabel));
    EXPECT_EQ(DeleteUndoDescription(), QStringLiteral("Group Delete"));
    DeleteProcedure(QStringLiteral("0"));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1].description, QStringLiteral("Group Delete"));
    EXPECT_EQ(Doc().count(), 0);

    steps.clear();
    Add(Polyline({{0, 2}, {10, 2}, {10, 3}, {0, 3}, {0, 2}}, QStringLiteral("WALLS"), WallLabel));
    EXPECT_EQ(DeleteUndoDescription(), QStringLiteral("Wall Delete"));
}

TEST_F(DeleteTest, AnEmptySelectionRecordsNothing)
{
    // Deleting an empty set, then a cleared one, records no step. The closing calls still run each
    // time.
    DeleteProcedure(QStringLiteral("0"));
    Add(Line({0, 0}, {1, 0}));
    ClearSelection(0);
    DeleteProcedure(QStringLiteral("0"));
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(Doc().count(), 1);
    EXPECT_EQ(calls.count(QStringLiteral("Tree")), 2) << "the closing steps run all the same";
}

TEST_F(DeleteTest, DeletedWiresLowerTheirCircuitsCounts)
{
    const vd::EntityPtr record = PropertyRecord(GetCircuitPropertiesID(4));
    const QString d = RecordPartDelimiter();
    // The Kitchen record starts as 5, 2, 5. Deleting 3 of its 5 wires gives a recount of 2 wires,
    // beside its 2 outlets. The third count and the Den circuit are left as they were.
    SetObjectXProperty(record, QStringLiteral("Kitchen"), "5" + d + "2" + d + "5" + d + d + "0" + d + " ");
    SetObjectXProperty(record, QStringLiteral("Den"), "1" + d + "0" + d + "5" + d + d + "0" + d + " ");
    DeleteServices.CountCircuitItemsByType = CountByType;
    std::vector<vd::EntityPtr> wires;
    for (int i = 0; i < 5; ++i)
        wires.push_back(Polyline({{0, double(i)}, {10, double(i)}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Kitchen"))));
    Insert({0, 20}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), OutletLabel);
    Insert({5, 20}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), OutletLabel);
    Polyline({{0, 30}, {10, 30}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Den")));
    for (int i = 0; i < 3; ++i)
        Add(wires[size_t(i)]);

    DeleteProcedure(QStringLiteral("0"));
    EXPECT_EQ(GetXpropFromPropertyObjectProcedure(record, QStringLiteral("Kitchen"), 1).toString(), QStringLiteral("2"));
    EXPECT_EQ(GetXpropFromPropertyObjectProcedure(record, QStringLiteral("Kitchen"), 2).toString(), QStringLiteral("2"));
    EXPECT_EQ(GetXpropFromPropertyObjectProcedure(record, QStringLiteral("Kitchen"), 3).toString(), QStringLiteral("5"));
    EXPECT_EQ(GetXpropFromPropertyObjectProcedure(record, QStringLiteral("Den"), 1).toString(), QStringLiteral("1"))
        << "a circuit not touched keeps its counts";
}

TEST_F(DeleteTest, CountsThatCannotBeTakenAreLeftAsTheyWere)
{
    const vd::EntityPtr record = PropertyRecord(GetCircuitPropertiesID(4));
    const QString d = RecordPartDelimiter();
    SetObjectXProperty(record, QStringLiteral("Kitchen"), "5" + d + "2" + d + "5" + d + d + "0" + d + " ");
    Add(Polyline({{0, 0}, {10, 0}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Kitchen"))));
    // Without a counting service, the Kitchen count stays 5.
    DeleteProcedure(QStringLiteral("0"));
    EXPECT_EQ(GetXpropFromPropertyObjectProcedure(record, QStringLiteral("Kitchen"), 1).toString(), QStringLiteral("5"));

    // Nor is a circuit the record no longer holds made again.
    DeleteServices.CountCircuitItemsByType = CountByType;
    // A wire on a circuit the record does not hold adds no entry for it.
    Add(Polyline({{0, 0}, {10, 0}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Gone"))));
    DeleteProcedure(QStringLiteral("0"));
    EXPECT_FALSE(record->xprops().find(QStringLiteral("Gone")));
}

TEST_F(DeleteTest, TheProgressBarShowsFrom21Objects)
{
    // 20 objects show no progress bar. 21 objects show one with a step of 100/21, about 4.762,
    // advanced once per object.
    for (int n : {20, 21}) {
        calls.clear();
        advances = 0;
        for (int i = 0; i < n; ++i)
            Add(Line({0, double(i)}, {1, double(i)}));
        DeleteProcedure(QStringLiteral("0"));
        EXPECT_EQ(Doc().count(), 0) << n;
        if (n == 20) {
            EXPECT_TRUE(ProgressCalls().isEmpty());
            EXPECT_EQ(advances, 0);
        } else {
            EXPECT_EQ(ProgressCalls(), (QStringList{QStringLiteral("Progress Deleting Items... %1").arg(100.0 / 21), "Hide progress"}));
            EXPECT_EQ(advances, 21);
        }
    }
}

TEST(SumCountRange, SumsTheEntriesInRange)
{
    // Both bounds are inclusive and clamped to the vector: (1,2) is 2+3 = 5, (2,254) is 3+4 = 7,
    // (-3,0) is 1, and (5,9) is past the end, 0.
    const std::vector<long> counts{1, 2, 3, 4};
    EXPECT_EQ(SumCountRange(counts, 1, 2), 5);
    EXPECT_EQ(SumCountRange(counts, 2, 254), 7);
    EXPECT_EQ(SumCountRange(counts, -3, 0), 1);
    EXPECT_EQ(SumCountRange(counts, 5, 9), 0);
}
