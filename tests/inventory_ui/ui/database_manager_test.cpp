/*
 * Exercises the database manager window against a small price book written by MakeDatabase. It
 * checks how the tree is built from the main categories and the sub-category files, and how
 * selecting a node fills the item list with price-status colours. It then covers duplicate,
 * delete, new, edit, quick-link, selection-mode, import and search commands and what they do to
 * the item and link files. Quick links and search links name an item file and a one-based record
 * number. So every insert or removal is checked to shift or drop later references in that same
 * file only. The record editor, folder chooser and message answers come from service hooks and the
 * fixture's answer and messages, so no user input is needed. The last two tests check the layout
 * at the window's first size.
 */
#include "inventory_fixture.h"
#include "support/caption_fit.h"
#include "support/process_until.h"
#include "support/queued_input.h"

#include "canvas/model/canvas_input_state.h"
#include "inventory/item_texts.h"
#include "inventory/retail_pricing.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Category paths passed to Item, also used to derive the item class of each list.
const QStringList kLights{QStringLiteral("LIGHTS")};
const QStringList kRecessed{QStringLiteral("LIGHTS"), QStringLiteral("RECESSED")};

// Adds a builder for the test database and readers for row names, raw file bytes and link record
// numbers to the inventory fixture.
class DatabaseManagerTest : public InventoryFixture
{
protected:
    // Lights holds Recessed; Recessed holds Trims (its file read without a parent file
    // naming Recessed); five recessed items, quick links into two files.
    void MakeDatabase()
    {
        WriteCategories(QStringLiteral("Lights_Recessed.zqc"), {QStringLiteral("Trims")});
        // Nowhere is no main category, so its Lost entry must never reach the tree.
        WriteCategories(QStringLiteral("Nowhere.zqc"), {QStringLiteral("Lost")});
        QList<DbItemRecord> items;
        for (int i = 1; i <= 5; ++i)
            items << Item(kRecessed, QStringLiteral("Can %1").arg(i), float(i));
        // With these two overrides, rows 0, 1 and 2 carry the three price statuses 1, 3 and 2.
        items[0] = Item(kRecessed, QStringLiteral("Can 1"), 0);          // my cost missing
        items[1] = Item(kRecessed, QStringLiteral("Can 2"), 2.0f, 9.5f); // retail by hand
        WriteItems(QStringLiteral("LIGHTS_RECESSED.zqi"), items);
        WriteItems(QStringLiteral("LIGHTS.zqi"), {Item(kLights, QStringLiteral("Fixture"), 4)});
        // Two links reach record 2 of the recessed file, and one reaches record 4 through a
        // lower-case target. One points at record 2 of a different file, and the divider has no
        // target and -1.
        WriteLinks({Link(QStringLiteral("to 2"), QStringLiteral("LIGHTS_RECESSED.zqi"), 2),
                    Link(QStringLiteral("to 4"), QStringLiteral("lights_recessed.zqi"), 4),
                    Link(QStringLiteral("other 2"), QStringLiteral("LIGHTS.zqi"), 2),
                    Link(QStringLiteral("divider"), QString(), -1),
                    Link(QStringLiteral("to 2 again"), QStringLiteral("LIGHTS_RECESSED.zqi"), 2)});
    }
    QStringList RowNames(frmDatabaseManager &w)
    {
        QStringList names;
        for (int r = 0; r < w.ItemRowCount(); ++r)
            names << w.ctList1->topLevelItem(r)->text(0) + QLatin1Char('@') + QString::number(w.ItemRowRecordNumber(r));
        return names;
    }
    static QByteArray ReadAll(const QString &path)
    {
        QFile f(path);
        // An unreadable file gives an empty array, which compares unequal to real content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static std::vector<long> LinkNumbers(const QList<QuickLinkRecord> &links)
    {
        std::vector<long> numbers;
        for (const QuickLinkRecord &l : links)
            numbers.push_back(l.LinkRecordNumber);
        return numbers;
    }
};

TEST_F(DatabaseManagerTest, TreeHoldsTheMainCategoriesInOrderAndTheSubCategoryFiles)
{
    MakeDatabase();
    // Names that would become keys naming files outside the database are not shown.
    WriteCategories(QStringLiteral("Alarms.zqc"), {QStringLiteral("../../../x"), QStringLiteral("Two_Parts"), QStringLiteral("Sirens")});
    frmDatabaseManager &w = Open();
    // The top level is the fixed list of main categories, 58 of them, in its own order rather than
    // alphabetical. Junction Boxes comes before Junction Box Hardware, though a space sorts before
    // an e.
    ASSERT_EQ(w.Treedb->topLevelItemCount(), 58);
    QTreeWidgetItem *alarms = w.FindCategoryNode(nullptr, QStringLiteral("Alarms"));
    ASSERT_TRUE(alarms);
    // Of the three Alarms names, the path that climbs out of the folder and the one holding the
    // key separator are dropped. Only Sirens remains.
    ASSERT_EQ(alarms->childCount(), 1);
    EXPECT_EQ(alarms->child(0)->text(0), QStringLiteral("Sirens"));
    EXPECT_EQ(w.Treedb->topLevelItem(26)->text(0), QStringLiteral("Junction Boxes"));
    EXPECT_EQ(w.Treedb->topLevelItem(27)->text(0), QStringLiteral("Junction Box Hardware"));
    EXPECT_EQ(w.Treedb->topLevelItem(57)->text(0), QStringLiteral("Motor Starters"));
    // The child's file placed its names at the right depth; a file of no main category added nothing.
    QTreeWidgetItem *lights = w.FindCategoryNode(nullptr, QStringLiteral("lights"));
    ASSERT_TRUE(lights);
    QTreeWidgetItem *recessed = w.FindChildNode(lights, QStringLiteral("Recessed"));
    ASSERT_TRUE(recessed);
    ASSERT_TRUE(w.FindChildNode(recessed, QStringLiteral("Trims")));
    // Keys match ignoring case; a leaf that does not exist returns -1.
    EXPECT_EQ(w.SelectCategoryNode(QStringLiteral("Lights_Recessed_Trims"), 0), 0);
    EXPECT_EQ(w.SelectCategoryNode(QStringLiteral("Lights_Missing"), 0), -1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // The open manager sets SuspendMainKeyHook, and closing it clears the flag.
    EXPECT_TRUE(SuspendMainKeyHook);
    w.cmdClose_Click();
    EXPECT_FALSE(SuspendMainKeyHook);
}

TEST_F(DatabaseManagerTest, NodeClickFillsTheListWithPriceColoursAndCreatesNoFile)
{
    MakeDatabase();
    frmDatabaseManager &w = Open();
    // A key with the .zqi extension still selects the node, and the stored key is upper case with
    // no extension.
    ASSERT_EQ(w.SelectCategoryNode(QStringLiteral("Lights_Recessed.zqi"), -1), 0);
    EXPECT_EQ(w.CurrentCategoryKey, QStringLiteral("LIGHTS_RECESSED"));
    EXPECT_EQ(w.CurrentItemClass, GetItemClassFromCategoryPath(kRecessed));
    ASSERT_EQ(w.ItemRowCount(), 5) << messages.join('\n').toStdString();
    // Each status has its own background: pink for 1, yellow for 3, green for 2.
    EXPECT_EQ(w.ItemRowPriceStatus(0), 1);
    EXPECT_EQ(w.ItemRowPriceStatus(1), 3);
    EXPECT_EQ(w.ItemRowPriceStatus(2), 2);
    EXPECT_EQ(w.ctList1->topLevelItem(0)->background(0).color(), QColor(255, 235, 235));
    EXPECT_EQ(w.ctList1->topLevelItem(1)->background(0).color(), QColor(250, 255, 200));
    EXPECT_EQ(w.ctList1->topLevelItem(2)->background(0).color(), QColor(225, 255, 225));
    EXPECT_EQ(w.ctList1->columnCount(), GetItemListColumns(w.CurrentItemClass).size());

    // No row: only New Item; the menu follows the buttons.
    EXPECT_TRUE(w.cttbItem->IsEnabled(1));
    // Buttons 2 to 7 need a selected row.
    for (int b = 2; b <= 7; ++b)
        EXPECT_FALSE(w.cttbItem->IsEnabled(b)) << b;
    EXPECT_FALSE(w.IsMenuEnabled(47));
    w.SelectItemRow(0);
    EXPECT_TRUE(w.cttbItem->IsEnabled(7));
    EXPECT_TRUE(w.IsMenuEnabled(47));
    EXPECT_FALSE(w.cttbItem->IsEnabled(5)); // no group chosen

    ASSERT_EQ(w.SelectCategoryNode(QStringLiteral("Lights_Recessed_Trims"), -1), 0);
    // Trims has no item file; selecting it lists nothing and must not create one.
    EXPECT_EQ(w.ItemRowCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(AppendToPath(DatabasePath, QStringLiteral("LIGHTS_RECESSED_TRIMS.zqi"))));
}

TEST_F(DatabaseManagerTest, DuplicateMovesLaterRowsQuickLinksAndSearchLinksOfTheSameFileOnly)
{
    MakeDatabase();
    frmDatabaseManager &w = Open();
    w.SelectCategoryNode(QStringLiteral("LIGHTS_RECESSED"), -1);
    w.SearchLinks = {{QStringLiteral("LIGHTS_RECESSED.zqi"), 4}, {QStringLiteral("LIGHTS.zqi"), 4},
                     {QStringLiteral("LIGHTS_RECESSED.zqi"), 2}};
    // Row 1 is record 2; button 3 writes its copy as record 3, right after it.
    w.SelectItemRow(1);
    w.cttbItem_ButtonClick(3);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    const QList<DbItemRecord> items = ReadItems(QStringLiteral("LIGHTS_RECESSED.zqi"));
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[2].ItemName.trimmed(), QStringLiteral("Can 2"));
    // The copy gets its own RecordId, not the original's.
    EXPECT_NE(items[2].RecordId, items[1].RecordId);
    EXPECT_EQ(RowNames(w), QStringList({"Can 1@1", "Can 2@2", "Can 2@3", "Can 3@4", "Can 4@5", "Can 5@6"}));
    EXPECT_EQ(w.SelectedItemRow(), 2);
    // Only references into the recessed file after record 2 move. The lower-case to-4 link becomes
    // 5, while links to record 2 stay on the original. The LIGHTS.zqi link and the divider are
    // untouched.
    EXPECT_EQ(LinkNumbers(ReadLinks()), (std::vector<long>{2, 5, 2, -1, 2}));
    // Search links follow the same rule: 4 in the recessed file becomes 5, and 4 in LIGHTS.zqi
    // stays.
    EXPECT_EQ(w.SearchLinks[0].RecordNumber, 5);
    EXPECT_EQ(w.SearchLinks[1].RecordNumber, 4);
    EXPECT_EQ(w.SearchLinks[2].RecordNumber, 2);
}

TEST_F(DatabaseManagerTest, DeleteRemovesLinksToTheItemAndLowersLaterOnes)
{
    MakeDatabase();
    frmDatabaseManager &w = Open();
    w.SelectCategoryNode(QStringLiteral("LIGHTS_RECESSED"), -1);
    // In normal mode all five links are listed, divider included.
    ASSERT_EQ(w.ctListQuickLinks->count(), 5);
    w.SearchLinks = {{QStringLiteral("LIGHTS_RECESSED.zqi"), 2}, {QStringLiteral("LIGHTS_RECESSED.zqi"), 4},
                     {QStringLiteral("LIGHTS.zqi"), 2}};
    // Search-list rows parallel SearchLinks, so dropping a link must also drop its row.
    w.ctListSearch->addItems({"a", "b", "c"});

    answer = 7; // No: nothing changes
    w.SelectItemRow(1);
    w.cttbItem_ButtonClick(7);
    EXPECT_EQ(ReadItems(QStringLiteral("LIGHTS_RECESSED.zqi")).size(), 5);

    // With answer 6 the delete of record 2 goes ahead.
    answer = 6;
    w.cttbItem_ButtonClick(7);
    EXPECT_EQ(ReadItems(QStringLiteral("LIGHTS_RECESSED.zqi")).size(), 4);
    // The rows after the deleted one are renumbered 2 to 4.
    EXPECT_EQ(RowNames(w), QStringList({"Can 1@1", "Can 3@2", "Can 4@3", "Can 5@4"}));
    EXPECT_EQ(w.SelectedItemRow(), 1);
    const QList<QuickLinkRecord> links = ReadLinks();
    // All links to record 2 of the recessed file are removed, and to 4 drops to 3. The LIGHTS.zqi
    // link keeps 2, and the divider keeps -1.
    EXPECT_EQ(LinkNumbers(links), (std::vector<long>{3, 2, -1}));
    EXPECT_EQ(links[1].LinkTarget.trimmed(), QStringLiteral("LIGHTS.zqi"));
    ASSERT_EQ(w.ctListQuickLinks->count(), 3);
    EXPECT_EQ(w.ctListQuickLinks->item(0)->text(), QStringLiteral("to 4"));
    // The search link to record 2 goes along with its list row; 4 becomes 3, and the LIGHTS.zqi
    // one stays at 2.
    ASSERT_EQ(w.SearchLinks.size(), 2);
    EXPECT_EQ(w.SearchLinks[0].RecordNumber, 3);
    EXPECT_EQ(w.SearchLinks[1].RecordNumber, 2);
    EXPECT_EQ(w.ctListSearch->count(), 2);

    // The last row deleted: the new last row is selected; the only row: nothing.
    w.SelectItemRow(3);
    w.cttbItem_ButtonClick(7);
    EXPECT_EQ(w.SelectedItemRow(), 2);
    w.SelectCategoryNode(QStringLiteral("LIGHTS"), -1);
    w.SelectItemRow(0);
    w.cttbItem_ButtonClick(7);
    // Deleting the only row of LIGHTS empties the list, clears the selection and disables the
    // button.
    EXPECT_EQ(w.ItemRowCount(), 0);
    EXPECT_EQ(w.SelectedItemRow(), -1);
    EXPECT_FALSE(w.cttbItem->IsEnabled(7));
}

TEST_F(DatabaseManagerTest, NewAndEditGoThroughTheRecordEditor)
{
    MakeDatabase();
    int calls = 0;
    // Takes the record editor's place: it names CurrentInventoryItem after the caption it was
    // opened with, then sets class and version. It returns false, and the manager still writes the
    // record.
    InventoryManagerServices.EditItemRecord = [&](long, const QString &main, const QString &caption, long, long) {
        ++calls;
        EXPECT_EQ(main, QStringLiteral("LIGHTS"));
        const int cls = GetItemClassFromCategoryPath(kRecessed);
        SetInventoryItemField(CurrentInventoryItem, cls, InventoryFieldId::Name,
                              caption == QStringLiteral("New Inventory Item") ? QStringLiteral("Fresh")
                                                                               : QStringLiteral("Edited"));
        CurrentInventoryItem.ItemClass = cls;
        CurrentInventoryItem.RecordVersion = 1;
        return false;
    };
    frmDatabaseManager &w = Open();
    w.SelectCategoryNode(QStringLiteral("LIGHTS_RECESSED"), -1);
    // Command 41 opens the editor with the New Inventory Item caption. The record is appended as
    // the sixth, gets a fresh positive RecordId, and its row is selected.
    w.commandbarMainMenu_Execute(41);
    QList<DbItemRecord> items = ReadItems(QStringLiteral("LIGHTS_RECESSED.zqi"));
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[5].ItemName.trimmed(), QStringLiteral("Fresh"));
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(items[5].RecordId, items[i].RecordId);
    EXPECT_GT(items[5].RecordId, 0);
    EXPECT_EQ(w.SelectedItemRow(), 5);

    w.SelectItemRow(0);
    // Command 42 edits the selected record in place, and the list row shows the new name.
    w.commandbarMainMenu_Execute(42);
    items = ReadItems(QStringLiteral("LIGHTS_RECESSED.zqi"));
    EXPECT_EQ(items[0].ItemName.trimmed(), QStringLiteral("Edited"));
    EXPECT_EQ(w.ctList1->topLevelItem(0)->text(0), QStringLiteral("Edited"));
    EXPECT_EQ(calls, 2);
}

TEST_F(DatabaseManagerTest, CreateQuickLinkInsertsAfterTheCurrentLink)
{
    MakeDatabase();
    frmDatabaseManager &w = Open();
    w.SelectCategoryNode(QStringLiteral("LIGHTS_RECESSED"), -1);
    // The current link is row 0, so the new one goes in at index 1; selected row 2 is record 3.
    w.ctListQuickLinks->setCurrentRow(0);
    w.SelectItemRow(2);
    w.cttbItem_ButtonClick(4);
    const QList<QuickLinkRecord> links = ReadLinks();
    ASSERT_EQ(links.size(), 6);
    EXPECT_EQ(links[1].LinkTarget.trimmed(), QStringLiteral("LIGHTS_RECESSED.zqi"));
    EXPECT_EQ(links[1].LinkRecordNumber, 3);
    EXPECT_TRUE(links[1].LinkText.trimmed().startsWith(QStringLiteral("Lights - ")));
    EXPECT_EQ(w.ctListQuickLinks->currentRow(), 1);
    EXPECT_EQ(w.ctListQuickLinks->item(1)->text(), links[1].LinkText.trimmed());
    // Creating the link also leaves or puts the window in the non-search view.
    EXPECT_EQ(w.SearchVisible, 0);
}

TEST_F(DatabaseManagerTest, SelectionModeHandsTheItemBackAndLimitsTheTree)
{
    MakeDatabase();
    // At 10%, Can 3's cost of 3 gives a derived retail of 3.3 later on.
    RetailCostPercent = 10;
    // Opened with 1 and a key, the window is the selection window limited to that branch.
    frmDatabaseManager &w = Open(1, QStringLiteral("LIGHTS_RECESSED"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Inventory Selection"));
    EXPECT_FALSE(w.IsMenuVisible(1));
    EXPECT_FALSE(w.IsMenuVisible(4));
    EXPECT_TRUE(w.IsMenuVisible(5));
    EXPECT_TRUE(w.IsMenuVisible(51));
    EXPECT_FALSE(w.IsMenuVisible(52));
    // Only the category's links, no dividers.
    EXPECT_EQ(w.ctListQuickLinks->count(), 3);

    QTreeWidgetItem *lights = w.FindCategoryNode(nullptr, QStringLiteral("Lights"));
    // Only nodes inside the restricted branch are enabled; the parent Lights and the other main
    // categories are not.
    EXPECT_FALSE(w.IsNodeEnabled(lights));
    EXPECT_FALSE(w.IsNodeEnabled(w.FindCategoryNode(nullptr, QStringLiteral("Alarms"))));
    EXPECT_TRUE(w.IsNodeEnabled(w.FindChildNode(lights, QStringLiteral("Recessed"))));
    EXPECT_EQ(w.CurrentCategoryKey, QStringLiteral("LIGHTS_RECESSED"));
    // A click outside the branch does nothing.
    w.Treedb_NodeClick(lights);
    EXPECT_EQ(w.CurrentCategoryKey, QStringLiteral("LIGHTS_RECESSED"));

    // With no row the Select button is disabled, and a direct click neither closes nor cancels.
    EXPECT_FALSE(w.cmdSelect->isEnabled());
    w.cmdSelect_Click(); // no row: stays open, nothing chosen
    EXPECT_FALSE(w.PRV_Canceled);
    EXPECT_EQ(w.result(), 0);

    ClearProjectItem(CurrentInventoryItem);
    w.SelectItemRow(2);
    EXPECT_TRUE(w.cmdSelect->isEnabled());
    // The selected row is copied into CurrentInventoryItem with its file name. With no stored
    // retail, the price is derived at the current 10%.
    w.cmdSelect_Click();
    EXPECT_FALSE(w.PRV_Canceled);
    EXPECT_EQ(CurrentInventoryItem.ItemName.trimmed(), QStringLiteral("Can 3"));
    EXPECT_EQ(CurrentInventoryItem.ItemFileName.trimmed(), QStringLiteral("LIGHTS_RECESSED.zqi"));
    float myCost = 0, retail = 0;
    GetDbItemCosts(CurrentInventoryItem, myCost, retail);
    EXPECT_FLOAT_EQ(retail, 3.3f);
    // The groups panel's width was not written by the selection window.
    EXPECT_EQ(ReadIniSetting(QStringLiteral("Database Manager"), QStringLiteral("Vertical Divider 2"), QStringLiteral("none")),
              QStringLiteral("none"));
    // The last category is saved in node-text case, not as the upper-case key.
    EXPECT_EQ(ReadIniSetting(QStringLiteral("Database Manager"), QStringLiteral("Last Category Selected"), QString()),
              QStringLiteral("Lights_Recessed"));
}

TEST_F(DatabaseManagerTest, RestrictionToAMissingCategoryLeavesEverythingDisabled)
{
    MakeDatabase();
    // No Track branch exists, so nothing is selected, listed or enabled.
    frmDatabaseManager &w = Open(1, QStringLiteral("LIGHTS_TRACK"));
    EXPECT_EQ(w.SelectedNode(), nullptr);
    EXPECT_EQ(w.ItemRowCount(), 0);
    EXPECT_FALSE(w.IsNodeEnabled(w.FindChildNode(w.FindCategoryNode(nullptr, QStringLiteral("Lights")),
                                                 QStringLiteral("Recessed"))));
}

TEST_F(DatabaseManagerTest, MenuCommandsFollowTheirButtonsAndExitCancels)
{
    MakeDatabase();
    frmDatabaseManager &w = Open();
    w.SelectCategoryNode(QStringLiteral("LIGHTS_RECESSED"), -1);
    // Delete with no row selected is refused, whatever reaches it.
    w.commandbarMainMenu_Execute(47);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(ReadItems(QStringLiteral("LIGHTS_RECESSED.zqi")).size(), 5);
    w.commandbarMainMenu_Execute(9999);
    // Main category: no rename or delete.
    w.SelectCategoryNode(QStringLiteral("LIGHTS"), -1);
    // A main category still allows a new sub category, but both menu commands stay off until a sub
    // category is chosen.
    EXPECT_TRUE(w.cttbCategories->IsEnabled(1));
    EXPECT_FALSE(w.IsMenuEnabled(32));
    EXPECT_FALSE(w.IsMenuEnabled(33));
    w.SelectCategoryNode(QStringLiteral("LIGHTS_RECESSED"), -1);
    EXPECT_TRUE(w.IsMenuEnabled(33));

    // Command 15 closes as cancelled and still saves the last category.
    w.commandbarMainMenu_Execute(15);
    EXPECT_TRUE(w.PRV_Canceled);
    EXPECT_EQ(ReadIniSetting(QStringLiteral("Database Manager"), QStringLiteral("Last Category Selected"), QString()),
              QStringLiteral("Lights_Recessed"));
}

TEST_F(DatabaseManagerTest, ImportOfAnEmptyFolderReportsNothingProcessed)
{
    MakeDatabase();
    // An empty folder under the test home serves as the import package.
    const QString package = home.file(QStringLiteral("package"));
    QDir().mkpath(package);
    InventoryManagerServices.ChooseFolder = [&](const QString &, const QString &, QString &folder) {
        folder = package;
        return true;
    };
    frmDatabaseManager &w = Open();
    // Import reports zero files and records, and remembers the chosen folder as
    // InventoryImportPath.
    w.commandbarMainMenu_Execute(13);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Import Results: 0 files were processed with 0 records added."));
    EXPECT_EQ(InventoryImportPath, package);

    // A cancelled folder choice changes nothing.
    InventoryManagerServices.ChooseFolder = [](const QString &, const QString &, QString &) { return false; };
    const QString before = InventoryPath;
    // Command 11 with a cancelled chooser leaves InventoryPath as it was.
    w.commandbarMainMenu_Execute(11);
    EXPECT_EQ(InventoryPath, before);
}

// File > Import > Inventory... of a text file renamed as an item file: refused and named,
// the file kept, the price book as it was.
TEST_F(DatabaseManagerTest, ImportRefusesATextFileNamedAsAnItemFile)
{
    MakeDatabase();
    const QString package = home.file(QStringLiteral("package"));
    QDir().mkpath(package);
    const QString bad = AppendToPath(package, QStringLiteral("LIGHTS.zqi"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 21 copies of a 58-byte line, cut to 1200 bytes. 1200 is not a multiple of 560 (2 × 560 =
    // 1120), so the file cannot hold whole records.
    file.write(QByteArray("This is a price list, not an inventory file. Widget 1.50\r\n").repeated(21).left(1200));
    file.close();
    InventoryManagerServices.ChooseFolder = [&](const QString &, const QString &, QString &folder) {
        folder = package;
        return true;
    };
    // The database's own LIGHTS.zqi is saved first, so the check can show the import left it
    // untouched.
    const QByteArray before = ReadAll(AppendToPath(DatabasePath, QStringLiteral("LIGHTS.zqi")));
    frmDatabaseManager &w = Open();
    w.commandbarMainMenu_Execute(13);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Import Results: 1 file was processed with 0 records added.")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("LIGHTS.zqi is not an inventory item file: its 1200 bytes are not "
                                                    "a whole number of 560-byte records.")))
        << messages[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(bad));
    EXPECT_EQ(ReadAll(AppendToPath(DatabasePath, QStringLiteral("LIGHTS.zqi"))), before);
}

TEST_F(DatabaseManagerTest, SearchFindsItemsAndGoesToThem)
{
    MakeDatabase();
    frmDatabaseManager &w = Open();
    // Option 1 switches to search: SearchVisible becomes 1 and the visible menu changes.
    w.ctOption1[1]->setChecked(true);
    EXPECT_EQ(w.SearchVisible, 1);
    EXPECT_FALSE(w.IsMenuVisible(5));
    EXPECT_TRUE(w.IsMenuVisible(6));
    EXPECT_FALSE(w.cttbSearch->IsEnabled(4)); // blank text
    // Matching ignores case, so can 4 finds Can 4, record 4.
    w.txtSearch->setText(QStringLiteral("can 4"));
    ASSERT_TRUE(w.cttbSearch->IsEnabled(4));
    w.cttbSearch_ButtonClick(4);
    EXPECT_EQ(w.lblSearchResults->text(), QStringLiteral("1 Record found"));
    ASSERT_EQ(w.SearchLinks.size(), 1);
    EXPECT_EQ(w.SearchLinks[0].RecordNumber, 4);
    EXPECT_EQ(w.ctListSearch->item(0)->toolTip(), w.ctListSearch->item(0)->text()) << "a cut row reads whole on hover";
    w.ctListSearch->setCurrentRow(0);
    // Button 1 goes to the current result: its category is selected and row 3, record 4, is
    // chosen.
    w.cttbSearch_ButtonClick(1);
    EXPECT_EQ(w.CurrentCategoryKey, QStringLiteral("LIGHTS_RECESSED"));
    EXPECT_EQ(w.SelectedItemRow(), 3);

    w.txtSearch->setText(QStringLiteral("zzz"));
    w.cttbSearch_ButtonClick(4);
    EXPECT_EQ(w.lblSearchResults->text(), QStringLiteral("0 Records found"));
    // An empty result also sets the count label and shows a message.
    EXPECT_EQ(messages.last(), QStringLiteral("Search Results: No matching records were found."));
}

// While a search runs, only Stop Search takes input: it ends the scan with what was found so
// far, and a key typed into the search box meanwhile goes nowhere.
TEST_F(DatabaseManagerTest, WhileASearchRunsOnlyStopSearchTakesInput)
{
    MakeDatabase();
    frmDatabaseManager &w = Open();
    w.ctOption1[1]->setChecked(true);
    w.show();
    // The wait for exposure ensures the queued key and click are delivered to a shown window.
    ASSERT_TRUE(ProcessUntil([&] { return w.windowHandle()->isExposed(); }));
    w.txtSearch->setText(QStringLiteral("can"));
    w.txtSearch->setFocus();
    w.txtSearch->deselect();
    // The key and the click come while the first record is read.
    QTimer::singleShot(0, &w, [&] {
        QueueKey(&w, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QueueClick(w.cttbSearch->widgetForAction(w.cttbSearch->Button(4)));
    });
    w.cttbSearch_ButtonClick(4);
    // Fewer than five links shows the scan ended early; the unchanged text shows the key was
    // swallowed; the button is back to Start Search.
    EXPECT_LT(w.SearchLinks.size(), 5) << "the search was not stopped";
    EXPECT_EQ(w.txtSearch->text(), QStringLiteral("can"));
    EXPECT_EQ(w.cttbSearch->Button(4)->text(), QStringLiteral("Start Search"));
}

TEST_F(DatabaseManagerTest, GoingToALinkWhoseFileHasGoneReportsIt)
{
    MakeDatabase();
    frmDatabaseManager &w = Open();
    // The link names a file that does not exist, so going to it must report the link rather than
    // open anything.
    w.SearchLinks = {{QStringLiteral("LIGHTS_GONE.zqi"), 1}};
    w.ctListSearch->addItem(QStringLiteral("gone"));
    w.ctListSearch->setCurrentRow(0);
    w.cttbSearch_ButtonClick(1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("is not valid any more")));
}

} // namespace

// At its first size every caption of the manager can be read whole: the groups title is
// not under the quick-links title bar, and the price legend is not cut by its panel.
TEST_F(DatabaseManagerTest, EveryCaptionFitsAtTheFirstSize)
{
    frmDatabaseManager &w = Open();
    w.show();
    // Any caption CutCaptions reports as shorter than its text fails the test, and the list names
    // them.
    const QStringList cut = CutCaptions(&w);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
}

// At the first size the search text can be read: a box of some width, whole within its
// column, and the result list under it.
TEST_F(DatabaseManagerTest, TheSearchBoxHasRoomAtTheFirstSize)
{
    frmDatabaseManager &w = Open();
    w.show();
    w.ctOption1[1]->setChecked(true);
    // The box's rectangle in column coordinates must be at least 120 wide, lie wholly inside the
    // column, and sit above the result list.
    QWidget *column = w.picframe[3];
    const QRect box(w.txtSearch->mapTo(column, QPoint(0, 0)), w.txtSearch->size());
    EXPECT_GE(box.width(), 120);
    EXPECT_TRUE(column->rect().contains(box)) << box.x() << "," << box.y() << " " << box.width() << " in "
                                              << column->width();
    EXPECT_GE(w.ctListSearch->y(), box.bottom());
}
