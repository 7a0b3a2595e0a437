// The inventory's files found by their names whatever the case of their letters, in the running
// program: the item editor and the List Manager work on the starter's selection lists, which
// the starter spells otherwise than the editor names them, and an import merges a package whose
// file names differ from the database's only in case into the files there. No second file is
// ever written beside one that is there.
#include "document/browser/frm_load.h"
#include "inventory/database/db_fixture.h"
#include "inventory/database_files.h"
#include "inventory/item_classes.h"
#include "inventory_ui/frm_database_manager.h"
#include "inventory_ui/frm_item_record_editor.h"
#include "inventory_ui/frm_list_manager.h"
#include "shell/core/fileio.h"
#include "shell/core/options.h"
#include "support/item_editor.h"
#include "support/screenshot.h"
#include "support/started_program.h"
#include "support/user_input.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The files of the database folder, by name.
QStringList DatabaseFiles()
{
    return QDir(DatabasePath).entryList(QDir::Files, QDir::Name);
}

QStringList ListEntries(const QString &fileName, int width)
{
    return ReadTextRecords(AppendToPath(DatabasePath, fileName), width);
}

QStringList Choices(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

void ClickToolButton(QToolBar *bar, QAction *action)
{
    QWidget *button = bar->widgetForAction(action);
    ASSERT_TRUE(button && button->isVisible());
    ClickWidget(button);
}

// In the manager: the category by the user's clicks, then, once the manager has listed its
// items (the step is left for then, not waited for in the manager's own loop), the item's row
// and `then`. A category or item not there fails, and the manager is closed.
void ClickItemThen(frmDatabaseManager &manager, const QString &main, const QString &sub, const QString &item,
                   const std::function<void()> &then)
{
    QTreeWidgetItem *category = manager.FindCategoryNode(nullptr, main);
    QTreeWidgetItem *node = category ? manager.FindChildNode(category, sub) : nullptr;
    if (!node) {
        ADD_FAILURE() << "no category " << main.toStdString() << " > " << sub.toStdString();
        manager.close();
        return;
    }
    category->setExpanded(true);
    ClickTreeItem(manager.Treedb, node);
    manager.WhenNodeClickDone([&manager, item, then] {
        for (int r = 0; r < manager.ItemRowCount(); ++r) {
            if (manager.ItemRowText(r).split(QLatin1Char('\n')).contains(item)) {
                ClickTreeRow(manager.ctList1, manager.ctList1->topLevelItem(r));
                then();
                return;
            }
        }
        ADD_FAILURE() << "no row " << item.toStdString();
        manager.close();
    });
}

class InventoryFileNamesTest : public StartedProgramTest
{
protected:
    void PrepareHome() override { SeedStarterInventory(); }
};

} // namespace

// Edit The Selected Item on the starter's "Duplex Receptacle 15A": the Manufacturer and Color
// rows offer the starter's choices and their "..." buttons are live; a manufacturer typed there
// goes into the starter's list file, and the List Manager its "..." opens shows it.
TEST_F(InventoryFileNamesTest, TheItemEditorWorksOnTheStarterListsWhateverTheirLetters)
{
    const QStringList filesBefore = DatabaseFiles();
    ASSERT_TRUE(filesBefore.contains(QStringLiteral("Receptacles_Manufacturer.zql")))
        << "the starter spells its lists otherwise than the editor: " << filesBefore.join(", ").toStdString();
    const QStringList starterMakers = ListEntries(QStringLiteral("Receptacles_Manufacturer.zql"), 30);
    const QStringList starterColors = ListEntries(QStringLiteral("Receptacles_Color.zql"), 15);
    ASSERT_FALSE(starterMakers.isEmpty());
    ASSERT_FALSE(starterColors.isEmpty());

    QStringList makers, colors, managerRows;
    bool makerButton = false, colorButton = false, managerOpened = false;
    AnswerEachWindowOnce user([&](QWidget *window) {
        if (auto *manager = qobject_cast<frmDatabaseManager *>(window)) {
            ClickItemThen(*manager, QStringLiteral("Receptacles"), QStringLiteral("Duplex"), QStringLiteral("Duplex Receptacle 15A"),
                          [manager] {
                              ClickToolButton(manager->cttbItem, manager->cttbItem->Button(2)); // Edit The Selected Item
                              manager->close();
                          });
        } else if (auto *editor = qobject_cast<frmDatabaseRecord *>(window)) {
            QComboBox *maker = ListBoxBeside(*editor, QStringLiteral("Manufacturer:"));
            QComboBox *color = ListBoxBeside(*editor, QStringLiteral("Color:"));
            if (!maker || !color) {
                ClickWidget(editor->Command1[1]);
                return;
            }
            makers = Choices(maker);
            colors = Choices(color);
            makerButton = OpenEditorButtonOf(*editor, maker)->isEnabled();
            colorButton = OpenEditorButtonOf(*editor, color)->isEnabled();
            SaveScreenshot(editor, QStringLiteral("item-editor-starter-lists.png"));
            // A new manufacturer typed, and the row left for the next one.
            TypeIntoBox(maker->lineEdit(), QStringLiteral("Qzx Wiring"));
            ClickWidget(ControlBeside(*editor, QStringLiteral("Model:"), editor->Text1));
            ClickWidget(OpenEditorButtonOf(*editor, maker));
            ClickWidget(editor->Command1[1]); // Cancel
        } else if (auto *lists = qobject_cast<frmDatabaseListManager *>(window)) {
            managerOpened = true;
            for (int r = 0; r < lists->List1->count(); ++r)
                managerRows << lists->List1->item(r)->text();
            ClickWidget(lists->Command1);
        } else {
            window->close();
        }
    });
    MainForm->MainMenuExecute(MenuId::InventoryManager);

    EXPECT_TRUE(user.Titles.contains(QStringLiteral("Edit Inventory Item"))) << user.Titles.join(", ").toStdString();
    EXPECT_EQ(makers, starterMakers);
    EXPECT_EQ(colors, starterColors);
    EXPECT_TRUE(makerButton);
    EXPECT_TRUE(colorButton);
    EXPECT_TRUE(managerOpened);
    EXPECT_EQ(managerRows, starterMakers + QStringList{QStringLiteral("Qzx Wiring")});
    EXPECT_EQ(ListEntries(QStringLiteral("Receptacles_Manufacturer.zql"), 30), managerRows);
    EXPECT_EQ(DatabaseFiles(), filesBefore) << "no second list file";
    EXPECT_EQ(user.Messages, QStringList());
}

// File > Import > Inventory... and Import Quick Links... with a package whose files name the
// database's in other letters: each goes into the file there, new entries once.
TEST_F(InventoryFileNamesTest, AnImportMergesFilesNamedInOtherLettersIntoTheFilesThere)
{
    const QStringList filesBefore = DatabaseFiles();
    const QStringList duplexKey{QStringLiteral("RECEPTACLES"), QStringLiteral("DUPLEX")};
    const int duplexClass = GetItemClassFromCategoryPath(duplexKey);
    const QString duplexFile = AppendToPath(DatabasePath, QStringLiteral("RECEPTACLES_DUPLEX.zqi"));
    const QStringList duplexBefore = Names(ReadItems(duplexFile));
    ASSERT_TRUE(duplexBefore.contains(QStringLiteral("Duplex Receptacle 15A")));
    const QString linkFile = AppendToPath(DatabasePath, QStringLiteral("QuickLink.dat"));
    const QList<QuickLinkRecord> linksBefore = ReadLinks(linkFile);
    long duplexLink = -1;
    for (const QuickLinkRecord &link : linksBefore)
        if (link.LinkTarget.trimmed() == QStringLiteral("RECEPTACLES_DUPLEX.zqi") && link.LinkRecordNumber >= 1)
            duplexLink = link.LinkRecordNumber;
    ASSERT_GT(duplexLink, 0);

    const QString package = home.file(QStringLiteral("supplier"));
    QDir().mkpath(package);
    DbItemRecord item;
    ClearDbItemRecord(item);
    item.ItemClass = duplexClass;
    item.RecordVersion = 1.0f;
    SetInventoryItemField(item, duplexClass, InventoryFieldId::Name, QStringLiteral("Qzx Duplex 20A"));
    SetInventoryItemField(item, duplexClass, InventoryFieldId::MyCost, 1.25f);
    WriteRaw(AppendToPath(package, QStringLiteral("receptacles_duplex.ZQI")), Bytes({item}));
    WriteRaw(AppendToPath(package, QStringLiteral("receptacles.zqc")), TextRecords({"duplex"}, CategoryRecordSize));
    WriteRaw(AppendToPath(package, QStringLiteral("RECEPTACLES_MANUFACTURER.ZQL")),
             TextRecords({"northgate electric", "Qzx Supply"}, 30));
    // One link the database has, named in other letters, and one to the new item.
    const QuickLinkRecord known = Link("Duplex Receptacle 15A", "receptacles_duplex.zqi", qint32(duplexLink));
    const QuickLinkRecord added = Link("Qzx Duplex 20A", "Receptacles_Duplex.zqi", qint32(duplexBefore.size() + 1));
    WriteRaw(AppendToPath(package, QStringLiteral("quicklink.DAT")), LinkBytes({known, added}));

    AnswerEachWindowOnce user([&](QWidget *window) {
        if (auto *manager = qobject_cast<frmDatabaseManager *>(window)) {
            manager->commandbarMainMenu_Execute(13); // Import Inventory...
            manager->commandbarMainMenu_Execute(14); // Import Quick Links...
            manager->close();
        } else if (auto *browser = qobject_cast<frmLoad *>(window)) {
            browser->SelectFolder(package);
            browser->Command1_Click(0);
        } else {
            window->close();
        }
    });
    MainForm->MainMenuExecute(MenuId::InventoryManager);

    EXPECT_EQ(user.Messages, (QStringList{QStringLiteral("Import Results: 3 files were processed with 1 record added."),
                                          QStringLiteral("Import Results: 1 record was added.")}));
    EXPECT_EQ(DatabaseFiles(), filesBefore) << "no second file";
    EXPECT_EQ(Names(ReadItems(duplexFile)), duplexBefore + QStringList{QStringLiteral("Qzx Duplex 20A")});
    EXPECT_EQ(ListEntries(QStringLiteral("Receptacles_Manufacturer.zql"), 30).filter(QStringLiteral("orthgate")).size(), 1);
    EXPECT_TRUE(ListEntries(QStringLiteral("Receptacles_Manufacturer.zql"), 30).contains(QStringLiteral("Qzx Supply")));
    const QList<QuickLinkRecord> linksAfter = ReadLinks(linkFile);
    EXPECT_EQ(linksAfter.size(), linksBefore.size() + 1);
    EXPECT_GE(FindQuickLinkInArray(added, linksAfter), 0);
    EXPECT_EQ(std::count_if(linksAfter.cbegin(), linksAfter.cend(),
                            [&](const QuickLinkRecord &link) { return CompareQuickLinkRecords(link, known); }),
              1);
    EXPECT_EQ(QDir(package).entryList(QDir::Files), QStringList{QStringLiteral("quicklink.DAT")})
        << "the inventory's files merged and taken away";
}
