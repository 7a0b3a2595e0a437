/*
 * Tests the project inventory form and the list helpers behind it. The project's list lives in two
 * semicolon-separated strings in VersionInfo, InventoryIndexString and InventoryQuantityString,
 * kept in step: the n-th index is a number into the project item array and the n-th quantity is
 * its count. The fixture points the Items service at SymbolDBInfo, seeded with a blank entry at 0
 * so real items start at 1, and replaces pickers, dialogs and the item editor through
 * ProjectInventoryServices and InventoryManagerServices. Toolbar actions are driven by button
 * number through cttbToolbar_ButtonClick, and Marked reads and clears the drawing's modified flag
 * to show whether an action changed the project.
 */
#include "inventory_ui/frm_project_inventory.h"
#include "inventory_ui/project_item_list.h"

#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "document/model/version_info.h"
#include "inventory/group_files.h"
#include "inventory/project/project_inventory.h"
#include "inventory_fixture.h"
#include "shell/dialogs/message_box.h"

#include <QAction>
#include <QFile>
#include <QTreeWidget>

namespace {

// Class names for the test items; ProjectItem tags them with LIGHTS_RECESSED.zqi, the same file
// WriteItems fills in the refresh and write-back tests.
const QStringList kCondensers{QStringLiteral("LIGHTS"), QStringLiteral("RECESSED")};

class ProjectInventoryTest : public InventoryFixture
{
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        ResetProjectInventoryServices();
        // The project's own inventory, whose states the undo history keeps: an edit that
        // changes them marks the project modified, one that does not leaves it unmarked.
        ResetProjectServices();
        InstallProjectInventory();
        // Index 0 is a blank placeholder, so the first appended item is number 1 in the index
        // strings.
        items = ProjectItemArray{BlankProjectItem()};
        ProjectInventoryServices.Items = [this]() -> ProjectItemArray & { return items; };
        // Cleared so Marked reports only what the test itself does.
        MainDrawing().setModified(false);
        // Counts property-window refreshes; the write-back test expects exactly one.
        ProjectInventoryServices.RefreshPropertiesWindow = [this] { ++refreshed; };
        VersionInfo.InventoryIndexString.clear();
        VersionInfo.InventoryQuantityString.clear();
        VersionInfo.EditLockLevel = 2; // a project open for editing
    }
    void TearDown() override
    {
        // The form is destroyed before the services and arrays it uses are reset.
        project.reset();
        ResetProjectInventoryServices();
        ResetProjectServices();
        // items refers to SymbolDBInfo, so this resets the shared array for the next test.
        items = ProjectItemArray{BlankProjectItem()};
        VersionInfo.InventoryIndexString.clear();
        VersionInfo.InventoryQuantityString.clear();
        InventoryFixture::TearDown();
    }
    static ProjectInventoryItem ProjectItem(const QString &name, float myCost, long recordId = 0,
                                            const QString &manufacturer = QString())
    {
        DbItemRecord record = Item(kCondensers, name, myCost);
        // RecordId is what refresh and write-back match against records in the database file.
        record.RecordId = qint32(recordId);
        if (!manufacturer.isEmpty())
            SetInventoryItemField(record, record.ItemClass, InventoryFieldId::Manufacturer, manufacturer);
        return DbRecordToProjectItem(record, QStringLiteral("LIGHTS_RECESSED.zqi"));
    }
    frmProjectInventory &Open()
    {
        project = std::make_unique<frmProjectInventory>();
        project->Setup();
        return *project;
    }
    QTreeWidget &List() { return *project->ctlistItems; }
    QString Cell(int row, int column) { return List().topLevelItem(row)->text(column); }
    void SelectRows(std::initializer_list<int> rows)
    {
        // The new selection replaces any earlier one rather than adding to it.
        List().clearSelection();
        for (int r : rows)
            List().topLevelItem(r)->setSelected(true);
    }
    // Sets the list as the project would hold it; the n-th quantity belongs to the n-th index.
    void List(const QString &indexes, const QString &quantities)
    {
        VersionInfo.InventoryIndexString = indexes;
        VersionInfo.InventoryQuantityString = quantities;
    }

    // Whether the project was marked modified since the last look.
    static bool Marked()
    {
        const bool marked = MainDrawing().modified();
        MainDrawing().setModified(false);
        return marked;
    }

    // A reference to the global SymbolDBInfo, so assignments through it change the array the form
    // reads.
    ProjectItemArray &items = SymbolDBInfo;
    int refreshed = 0;
    std::unique_ptr<frmProjectInventory> project;
};

TEST_F(ProjectInventoryTest, AddingToTheListRaisesTheQuantityOfAListedItem)
{
    QString indexes, quantities;
    const ProjectInventoryItem a = ProjectItem(QStringLiteral("A"), 10);
    const ProjectInventoryItem b = ProjectItem(QStringLiteral("B"), 5);
    // The result is the item's number in items: a is appended as 1, b as 2, and the second a is
    // found at 1, raising its quantity from 1 to 2 instead of adding a row.
    EXPECT_EQ(AddItemToProjectList(items, indexes, quantities, a, 1), 1);
    EXPECT_EQ(AddItemToProjectList(items, indexes, quantities, b, 3), 2);
    EXPECT_EQ(AddItemToProjectList(items, indexes, quantities, a, 1), 1);
    EXPECT_EQ(indexes, QStringLiteral("1;2"));
    EXPECT_EQ(quantities, QStringLiteral("2;3"));
    EXPECT_EQ(ItemArrayUpperBound(items), 2);

    // An equal entry that only drawing objects use gets a row of its own.
    items.append(ProjectItem(QStringLiteral("C"), 1));
    // The existing C at number 3 is reused, so the array still ends at 3 and the new row points to
    // it with quantity 4.
    EXPECT_EQ(AddItemToProjectList(items, indexes, quantities, ProjectItem(QStringLiteral("C"), 1), 4), 3);
    EXPECT_EQ(indexes, QStringLiteral("1;2;3"));
    EXPECT_EQ(quantities, QStringLiteral("2;3;4"));
    EXPECT_EQ(ItemArrayUpperBound(items), 3);

    // Removal is by item number and drops the index and its quantity together; a second removal of
    // 2 finds nothing and returns false.
    EXPECT_TRUE(RemoveFromProjectList(indexes, quantities, 2));
    EXPECT_FALSE(RemoveFromProjectList(indexes, quantities, 2));
    EXPECT_EQ(indexes, QStringLiteral("1;3"));
    EXPECT_EQ(quantities, QStringLiteral("2;4"));
}

TEST_F(ProjectInventoryTest, RowColumnsShowTheItem)
{
    ProjectInventoryItem item = ProjectItem(QStringLiteral(" Unit "), 12.5f, 0, QStringLiteral("various"));
    const QStringList columns = ProjectInventoryRowColumns(item, 3);
    // Quantity goes in column 0, the trimmed name in 1 and the cost as money in 5. Column 2 stays
    // empty although a manufacturer was set, and column 7 does not repeat name or cost as text.
    ASSERT_EQ(columns.size(), 8);
    EXPECT_EQ(columns[0], QStringLiteral("3"));
    EXPECT_EQ(columns[1], QStringLiteral("Unit"));
    EXPECT_EQ(columns[2], QString());
    EXPECT_EQ(columns[5], QStringLiteral("$12.50"));
    EXPECT_FALSE(columns[7].contains(QStringLiteral("Name =")));
    EXPECT_FALSE(columns[7].contains(QStringLiteral("Cost =")));

    const struct
    {
        const char16_t *value;
        const char *text;
    } money[] = {{u"0", "$0.00"}, {u"1234.5", "$1,234.50"}, {u"0.125", "$0.125"}, {u"1000000", "$1,000,000.00"}};
    for (const auto &m : money)
        EXPECT_EQ(FormatProjectMoney(Decimal::FromText(m.value).value()), QString::fromLatin1(m.text)) << m.text;
}

TEST_F(ProjectInventoryTest, AnEmptyListShowsNoRowsNoLegendAndOnlyTheAddButtons)
{
    Open();
    EXPECT_EQ(project->windowTitle(), QStringLiteral("Project Inventory"));
    EXPECT_EQ(List().topLevelItemCount(), 0);
    // isVisibleTo is used because the form itself is never shown.
    EXPECT_FALSE(project->picLegend->isVisibleTo(project.get()));
    // Only buttons 1, 3 and 4 work with no rows; 6, 8, 10, 12 and 14 stay off.
    for (int p : {1, 3, 4})
        EXPECT_TRUE(project->IsButtonEnabled(p)) << p;
    for (int p : {6, 8, 10, 12, 14})
        EXPECT_FALSE(project->IsButtonEnabled(p)) << p;
}

TEST_F(ProjectInventoryTest, RowsFollowTheListStringsWithTheirColoursAndTheLegend)
{
    items << ProjectItem(QStringLiteral("Priced"), 10) << ProjectItem(QStringLiteral("Free"), 0);
    // Rows follow the index string, not the array: row 0 is item 2, Free, with quantity 4.
    List(QStringLiteral("2;1"), QStringLiteral("4;7"));
    Open();
    ASSERT_EQ(List().topLevelItemCount(), 2);
    EXPECT_EQ(Cell(0, 1), QStringLiteral("Free"));
    EXPECT_EQ(Cell(0, 0), QStringLiteral("4"));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("Priced"));
    // The item costing 0 gets the red tint and the priced one the green, and the legend shows once
    // rows exist.
    EXPECT_EQ(List().topLevelItem(0)->background(1).color(), QColor(255, 235, 235));
    EXPECT_EQ(List().topLevelItem(1)->background(1).color(), QColor(240, 255, 240));
    EXPECT_TRUE(project->picLegend->isVisibleTo(project.get()));

    // Button 6 is on with two rows selected; button 8 is off with two and on with one.
    SelectRows({0, 1});
    EXPECT_TRUE(project->IsButtonEnabled(6));
    EXPECT_FALSE(project->IsButtonEnabled(8));
    SelectRows({1});
    EXPECT_TRUE(project->IsButtonEnabled(8));
}

TEST_F(ProjectInventoryTest, ADamagedIndexShowsABlankRowThatCanBeDeleted)
{
    items << ProjectItem(QStringLiteral("A"), 1);
    // 9 is past the last array entry, 1; the row is still listed, blank, rather than dropped.
    List(QStringLiteral("1;9"), QStringLiteral("1;1"));
    Open();
    ASSERT_EQ(List().topLevelItemCount(), 2);
    EXPECT_EQ(Cell(1, 1), QString());
    SelectRows({1});
    // Deleting the blank row leaves only index 1.
    project->cttbToolbar_ButtonClick(10);
    EXPECT_EQ(VersionInfo.InventoryIndexString, QStringLiteral("1"));
}

TEST_F(ProjectInventoryTest, AddingAnItemFromTheManagerRaisesTheQuantityOfAListedItem)
{
    items << ProjectItem(QStringLiteral("A"), 1);
    List(QStringLiteral("1"), QStringLiteral("2"));
    Open();
    int asked = 0;
    bool chosen = true;
    // Stands in for the item picker: it sets CurrentInventoryItem to an item equal to A and
    // returns whether one was chosen.
    ProjectInventoryServices.SelectInventoryItem = [&] {
        ++asked;
        CurrentInventoryItem = ProjectItem(QStringLiteral("A"), 1);
        return chosen;
    };
    project->cttbToolbar_ButtonClick(3);
    // A is already listed, so its quantity rises from 2 to 3 instead of a second row appearing.
    EXPECT_EQ(VersionInfo.InventoryQuantityString, QStringLiteral("3"));
    EXPECT_EQ(Cell(0, 0), QStringLiteral("3"));
    EXPECT_TRUE(Marked());

    chosen = false;
    // Cancelling still calls the picker but leaves the strings and the modified flag alone.
    project->cttbToolbar_ButtonClick(3);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(VersionInfo.InventoryQuantityString, QStringLiteral("3"));
    EXPECT_FALSE(Marked());
}

TEST_F(ProjectInventoryTest, AddingAGroupAddsItsAdditionalItemsWithTheirQuantities)
{
    items << ProjectItem(QStringLiteral("B"), 1);
    List(QStringLiteral("1"), QStringLiteral("2"));
    // Entries 0 and 1 are blank and add nothing; Long9 carries each item's quantity in the group.
    ProjectItemArray group{BlankProjectItem(), BlankProjectItem(), ProjectItem(QStringLiteral("B"), 1),
                           ProjectItem(QStringLiteral("C"), 2)};
    group[2].Long9 = 5;
    group[3].Long9 = 1;
    QDir().mkpath(InventoryGroupsPath);
    const QString path = AppendToPath(InventoryGroupsPath, QStringLiteral("Kit.dbg"));
    ASSERT_EQ(WriteInventoryGroupFile(path, group), 0);
    ProjectInventoryServices.ChooseGroup = [&] { return path; };
    Open();
    project->cttbToolbar_ButtonClick(4);
    EXPECT_EQ(VersionInfo.InventoryIndexString, QStringLiteral("1;2"));
    // B is already item 1, so its quantity becomes 2 + 5 = 7; C is new, appended as item 2 with
    // quantity 1.
    EXPECT_EQ(VersionInfo.InventoryQuantityString, QStringLiteral("7;1"));
    EXPECT_EQ(List().topLevelItemCount(), 2);
    EXPECT_TRUE(Marked());
    EXPECT_TRUE(messages.isEmpty());

    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a group");
    damaged.close();
    // Adding the now unreadable group reports it by name without extension and changes nothing.
    project->cttbToolbar_ButtonClick(4);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Inventory Group: An error occurred while trying to open the inventory "
                                          "group 'Kit'."));
    EXPECT_EQ(VersionInfo.InventoryQuantityString, QStringLiteral("7;1"));
    EXPECT_FALSE(Marked());
}

TEST_F(ProjectInventoryTest, TheQuantityDialogOffersTheSharedQuantityOnly)
{
    items << ProjectItem(QStringLiteral("A"), 1) << ProjectItem(QStringLiteral("B"), 1)
          << ProjectItem(QStringLiteral("C"), 1);
    List(QStringLiteral("1;2;3"), QStringLiteral("2;2;5"));
    Open();
    QVariant offered;
    // Records the quantity offered and answers 9.
    ProjectInventoryServices.AskQuantity = [&](const QVariant &initial, double &value) {
        offered = initial;
        value = 9;
        return true;
    };
    SelectRows({0, 1, 2});
    project->cttbToolbar_ButtonClick(6);
    // Quantities 2, 2 and 5 differ, so an empty value is offered.
    EXPECT_EQ(offered.toString(), QString());
    EXPECT_EQ(VersionInfo.InventoryQuantityString, QStringLiteral("9;9;9"));
    EXPECT_TRUE(Marked());

    List(QStringLiteral("1;2;3"), QStringLiteral("2;2;5"));
    // The strings are reset and the rows rebuilt from them, so the rows again show 2, 2, 5.
    project->BuildProjectInventoryList();
    SelectRows({0, 1});
    project->cttbToolbar_ButtonClick(6);
    // Rows 0 and 1 share 2, which is offered; row 2 keeps 5.
    EXPECT_EQ(offered.toDouble(), 2.0);
    EXPECT_EQ(VersionInfo.InventoryQuantityString, QStringLiteral("9;9;5"));
    EXPECT_TRUE(Marked());
    // The quantity the rows have already changes nothing.
    SelectRows({0, 1});
    project->cttbToolbar_ButtonClick(6);
    EXPECT_EQ(offered.toDouble(), 9.0);
    EXPECT_EQ(VersionInfo.InventoryQuantityString, QStringLiteral("9;9;5"));
    EXPECT_FALSE(Marked());
}

TEST_F(ProjectInventoryTest, AZeroQuantityNeverStoresZeroButAsksToDelete)
{
    items << ProjectItem(QStringLiteral("A"), 1) << ProjectItem(QStringLiteral("B"), 1);
    List(QStringLiteral("1;2"), QStringLiteral("2;3"));
    Open();
    ProjectInventoryServices.AskQuantity = [](const QVariant &, double &value) {
        value = 0;
        return true;
    };
    SelectRows({0});
    // answer sets what the next question returns; No leaves row 0 and its quantity as they were.
    answer = MsgResultNo;
    project->cttbToolbar_ButtonClick(6);
    EXPECT_EQ(VersionInfo.InventoryQuantityString, QStringLiteral("2;3"));
    EXPECT_FALSE(Marked());
    // With Yes, the zero becomes a delete of row 0 (item A), not a stored quantity of 0.
    answer = MsgResultYes;
    project->cttbToolbar_ButtonClick(6);
    // Only the row goes: B keeps its number until the project is saved.
    EXPECT_EQ(VersionInfo.InventoryIndexString, QStringLiteral("2"));
    EXPECT_EQ(VersionInfo.InventoryQuantityString, QStringLiteral("3"));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("B"));
    ASSERT_EQ(messages.size(), 2); // the zero question twice, never the plain delete question
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Delete Items: Entering a value of zero")));
}

TEST_F(ProjectInventoryTest, DeletingTheLastRowKeepsTheCurrentRowOnTheNewLast)
{
    items << ProjectItem(QStringLiteral("A"), 1) << ProjectItem(QStringLiteral("B"), 1)
          << ProjectItem(QStringLiteral("C"), 1);
    List(QStringLiteral("1;2;3"), QStringLiteral("1;1;1"));
    Open();
    // The current row is the last one and is among those deleted.
    project->SetCurrentRow(2);
    SelectRows({1, 2});
    project->cttbToolbar_ButtonClick(10);
    EXPECT_EQ(messages.value(0), QStringLiteral("Delete Items: Delete the selected items?"));
    EXPECT_EQ(VersionInfo.InventoryIndexString, QStringLiteral("1"));
    EXPECT_EQ(VersionInfo.InventoryQuantityString, QStringLiteral("1"));
    // The rows go; the entries stay in the project inventory, numbered as the undo history
    // holds them, until the project is saved.
    ASSERT_EQ(ItemArrayUpperBound(items), 3);
    EXPECT_EQ(items[2].ItemName.trimmed(), QStringLiteral("B"));
    // Only row 0 remains, so the current row moves there.
    EXPECT_EQ(project->CurrentRow(), 0);
    EXPECT_TRUE(Marked());
}

TEST_F(ProjectInventoryTest, RefreshingFromTheDatabaseReplacesFoundItemsAndReportsMissingOnes)
{
    // The database file holds one record, number 7, named Fresh.
    DbItemRecord fresh = Item(kCondensers, QStringLiteral("Fresh"), 20);
    fresh.RecordId = 7;
    WriteItems(QStringLiteral("LIGHTS_RECESSED.zqi"), {fresh});
    // Stale matches record 7; Gone points to record 99, which the file lacks.
    items << ProjectItem(QStringLiteral("Stale"), 10, 7) << ProjectItem(QStringLiteral("Gone"), 10, 99);
    List(QStringLiteral("1;2"), QStringLiteral("1;1"));
    Open();

    SelectRows({0});
    // Button 12 asks first, then replaces Stale with the stored record in both the array and the
    // row.
    project->cttbToolbar_ButtonClick(12);
    EXPECT_EQ(items[1].ItemName.trimmed(), QStringLiteral("Fresh"));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("Fresh"));
    EXPECT_EQ(messages.size(), 1); // the question only

    SelectRows({1});
    // Record 99 is not found, so the item is left unchanged and the miss is reported.
    project->cttbToolbar_ButtonClick(12);
    EXPECT_EQ(items[2].ItemName.trimmed(), QStringLiteral("Gone"));
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Database Item Not Found: ")));
}

TEST_F(ProjectInventoryTest, WritingBackUpdatesTheDatabaseRecordAndRefreshesTheProperties)
{
    DbItemRecord old = Item(kCondensers, QStringLiteral("Old"), 20);
    old.RecordId = 7;
    // The database holds Old as record 7, and the project item Edited carries the same record
    // number.
    WriteItems(QStringLiteral("LIGHTS_RECESSED.zqi"), {old});
    items << ProjectItem(QStringLiteral("Edited"), 30, 7);
    List(QStringLiteral("1"), QStringLiteral("1"));
    Open();
    SelectRows({0});
    // Button 14 writes the project item over the matching record, leaving one record in the file,
    // now named Edited, and refreshes the properties window once without marking the project
    // modified.
    project->cttbToolbar_ButtonClick(14);
    const QList<DbItemRecord> stored = ReadItems(QStringLiteral("LIGHTS_RECESSED.zqi"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].ItemName.trimmed(), QStringLiteral("Edited"));
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(Marked());
    EXPECT_EQ(messages.size(), 1);

    // An item whose stored file name leaves the database folder is never opened.
    items[1].ItemFileName.set(QStringLiteral("../LIGHTS_RECESSED.zqi"));
    project->cttbToolbar_ButtonClick(14);
    EXPECT_EQ(messages.last(), QStringLiteral("Update Error: An error occurred while accessing the database. One "
                                              "or more items may not have been updated"));
}

TEST_F(ProjectInventoryTest, ADoubleClickEditsTheItemUnlessShiftOrCtrlIsHeld)
{
    items << ProjectItem(QStringLiteral("A"), 1);
    List(QStringLiteral("1"), QStringLiteral("1"));
    Open();
    int edits = 0;
    // Stands in for the item editor: it checks the arguments the form passes for item 1 and
    // renames CurrentInventoryItem.
    InventoryManagerServices.EditItemRecord = [&](long cls, const QString &base, const QString &caption, long setup,
                                                  long index) {
        ++edits;
        EXPECT_EQ(cls, items[1].ItemClass);
        EXPECT_EQ(base, QStringLiteral("LIGHTS"));
        EXPECT_EQ(caption, QStringLiteral("Edit Inventory Item"));
        EXPECT_EQ(setup, 0);
        EXPECT_EQ(index, 0);
        CurrentInventoryItem.ItemName.set(QStringLiteral("Renamed"));
        return false;
    };
    SelectRows({0});
    // With Shift or Ctrl held the double-click starts nothing, so Timer1 stays off.
    for (Qt::KeyboardModifiers held : {Qt::KeyboardModifiers(Qt::ShiftModifier),
                                       Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        project->ListDoubleClicked(held);
        EXPECT_FALSE(project->Timer1.isActive());
    }
    project->ListDoubleClicked(Qt::NoModifier);
    // A plain double-click only starts Timer1; the edit runs when Timer1_Timer fires, called
    // directly here, which also stops the timer.
    EXPECT_TRUE(project->Timer1.isActive());
    project->Timer1_Timer();
    EXPECT_FALSE(project->Timer1.isActive());
    EXPECT_EQ(edits, 1);
    // The rename reaches the array and the row and marks the project, even though the editor
    // callback returned false.
    EXPECT_EQ(items[1].ItemName.trimmed(), QStringLiteral("Renamed"));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("Renamed"));
    EXPECT_TRUE(Marked());
}

TEST_F(ProjectInventoryTest, PlacementIsSavedInItsOwnSection)
{
    Open();
    project->setGeometry(100, 80, 600, 500); // where the user put it
    project->close();
    // The stored width is 15 times the 600 pixels given, 9000, under the Project Inventory
    // section.
    EXPECT_EQ(ReadIniSetting(QStringLiteral("Project Inventory"), QStringLiteral("Form Width"), QString()),
              QStringLiteral("9000"));
    EXPECT_EQ(ReadIniSetting(QStringLiteral("Project Inventory"), QStringLiteral("Form Maximized"), QString()),
              QStringLiteral("0"));
}

} // namespace
