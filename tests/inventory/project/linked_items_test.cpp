// The items a snippet or the clipboard carries for its objects: written with the copies'
// links numbered into them, taken into a project inventory (its own item of the same inventory
// record, at the project's costs, else a new one), what differed told when they came from
// another project, and the appended items given back by the undo of the insertion that brought
// them.
#include "inventory/project/inventory_fixture.h"
#include "inventory/project/linked_items.h"
#include "inventory/retail_pricing.h"

#include "document/model/project_identity.h"
#include "document/model/project_inventory.h"

namespace {

using LinkedItems = InventoryTest;

// The item `name` of record `id` whose my cost is raised by `more`.
ProjectInventoryItem RecordItem(const QString &name, qint32 id, float more = 0, const QString &file = QStringLiteral("Power_Receptacles.zqi"))
{
    ProjectInventoryItem item = Item(name, file);
    item.RecordId = id;
    *RecordSingle(item, GetClassCostPair(item.ItemClass).myCost) += more;
    return item;
}

} // namespace

TEST_F(LinkedItems, ALabelsLinksAreNumberedAnewWithTheirQuantities)
{
    const LinkNumbers numbers{0, 7, 9, 7, 0};
    const struct
    {
        const char *what, *label, *expected;
    } cases[] = {
        {"main and linked items", "1,4,3,2,,,,,,,,,A,As,1,Power,,,2;3,1;5", "1,4,3,2,,,,,,,,,A,As,7,Power,,,9;7,1;5"},
        {"two links to one item become one, their quantities added", "1,4,3,2,,,,,,,,,A,As,2,Power,,,1;2;3,2;5;4",
         "1,4,3,2,,,,,,,,,A,As,9,Power,,,7;9,6;5"},
        {"a link to an item not carried goes with its quantity", "1,4,3,2,,,,,,,,,A,As,4,Power,,,4;2,3;1",
         "1,4,3,2,,,,,,,,,A,As,,Power,,,9,1"},
        {"no links", "1,4,3,2,,,,,,,,,A,As,,Power", "1,4,3,2,,,,,,,,,A,As,,Power"},
        {"a label cut short is not padded", "1,4,3,2", "1,4,3,2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RenumberedLinks(QString::fromLatin1(c.label), numbers).toStdString(), c.expected) << c.what;
}

TEST_F(LinkedItems, CarriedItemsTakeTheProjectsItemOfTheirRecordElseAreAddedAndUndoTakesThoseBack)
{
    // The project holds a and b; the file carries a (the same), b at another cost, b from another
    // record, c, c again at another cost, and a whose item file differs only in letter case.
    AddProjectInventoryItem(RecordItem("a", 11));
    AddProjectInventoryItem(RecordItem("b", 12));
    vd::Document file;
    AddCarriedItemsRecord(file, {BlankProjectItem(), RecordItem("a", 11), RecordItem("b", 12, 0.5f), RecordItem("b", 13),
                                 RecordItem("c", 14), RecordItem("c", 14, 0.25f), RecordItem("a", 11, 0, "POWER_receptacles.zqi")});
    const std::optional<ProjectItemArray> carried = ReadCarriedItems(file);
    ASSERT_TRUE(carried);
    ASSERT_EQ(carried->size(), 7);
    EXPECT_EQ(ProjectInventoryItemToBytes((*carried)[2]), ProjectInventoryItemToBytes(RecordItem("b", 12, 0.5f)));

    // One item a record, at the project's price; what another project carried at other costs
    // is named (c's second copy against the first, which the project now holds).
    const std::optional<CarriedItemsTaken> taken = TakeCarriedItems(file);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Numbers, (LinkNumbers{0, 1, 2, 3, 4, 4, 1}));
    EXPECT_EQ(Names(SymbolDBInfo), "a,b,b,c");
    EXPECT_FALSE(taken->FromThisProject) << "the file says no project";
    ASSERT_EQ(taken->OtherCosts.size(), 2u);
    EXPECT_EQ(taken->OtherCosts[0].second, 2);
    EXPECT_EQ(taken->OtherCosts[1].second, 4);
    const QString told = CarriedCostsMessage(*taken, QStringLiteral("The pasted objects"));
    EXPECT_TRUE(told.startsWith(QLatin1String("The pasted objects came from another project"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QLatin1String("\n- \"b\": my cost $"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QLatin1String("\n- \"c\": my cost $"))) << told.toStdString();
    EXPECT_FALSE(TakeCarriedItems(vd::Document())) << "a file without the record carries nothing";

    // Undone, the items appended come off the end; redone, they stand at their numbers again.
    const ProjectDatum appended = ProjectItemsAddedData(3, 4);
    const ProjectDataState after = CaptureProjectData(appended);
    const QByteArray lastBytes = ProjectInventoryItemToBytes(SymbolDBInfo[4]);
    RestoreProjectData({appended.Kind, appended.Part, QString(), {}});
    EXPECT_EQ(Names(SymbolDBInfo), "a,b");
    RestoreProjectData(after);
    EXPECT_EQ(Names(SymbolDBInfo), "a,b,b,c");
    EXPECT_EQ(ProjectInventoryItemToBytes(SymbolDBInfo[4]), lastBytes);
    // An item appended since (by an addition that is no step of its own) keeps them where they
    // are, so that its own links hold.
    AddProjectInventoryItem(RecordItem("d", 15));
    RestoreProjectData({appended.Kind, appended.Part, QString(), {}});
    EXPECT_EQ(Names(SymbolDBInfo), "a,b,b,c,d");
}

TEST_F(LinkedItems, ItemsFromTheProjectItselfAreTakenAtItsPricesWithoutAWord)
{
    // The project priced b anew after the copy: the copy is still this project's, also after a
    // Save As into another file; a file from a project of the same items is another's.
    TakeProjectIdentity(true);
    AddProjectInventoryItem(RecordItem("b", 12));
    vd::Document copied;
    AddCarriedItemsRecord(copied, {BlankProjectItem(), RecordItem("b", 12, 0.5f)});
    const QString before = RenewProjectIdentity();
    ASSERT_NE(ProjectIdentity(), before);
    std::optional<CarriedItemsTaken> taken = TakeCarriedItems(copied);
    ASSERT_TRUE(taken);
    EXPECT_TRUE(taken->FromThisProject);
    EXPECT_EQ(taken->Numbers, (LinkNumbers{0, 1}));
    EXPECT_EQ(taken->OtherCosts.size(), 1u);
    EXPECT_EQ(CarriedCostsMessage(*taken, QStringLiteral("The pasted objects")), QString());

    // Another project of the same name and items.
    const QString mine = ProjectIdentity();
    TakeProjectIdentity(true);
    vd::Document other;
    AddCarriedItemsRecord(other, {BlankProjectItem(), RecordItem("b", 12, 0.5f)});
    VersionInfo.ExtraString1 = mine;
    TakeProjectIdentity(false);
    EXPECT_EQ(ProjectIdentity(), mine) << "an open project keeps its identity";
    taken = TakeCarriedItems(other);
    ASSERT_TRUE(taken);
    EXPECT_FALSE(taken->FromThisProject);
    EXPECT_NE(CarriedCostsMessage(*taken, QStringLiteral("The pasted objects")), QString());
    EXPECT_EQ(Names(SymbolDBInfo), "b");
}
