// The inventory windows of the running program under the user's hands: the project inventory
// and the manager's groups refuse a negative quantity and keep the one in force, the
// manager's "New Item" opens to a mouse click on an empty sub-category as to the keyboard, an
// item's cost comes back from the project file as it was typed, the item editor's rows
// begin at its top, the manager's item columns show their whole captions, and an inventory
// file's costs no editor could have made, and numbers beyond their boxes, are set aside, told
// once and kept in the file until a number is typed into their boxes.
#include "app/startup/startup.h"
#include "document/model/project_save.h"
#include "document/model/version_info.h"
#include "inventory/database_files.h"
#include "inventory/file_access.h"
#include "inventory/item_classes.h"
#include "inventory/item_editor_rows.h"
#include "inventory/project/project_inventory.h"
#include "inventory/retail_pricing.h"
#include "inventory_ui/frm_database_manager.h"
#include "inventory_ui/frm_item_record_editor.h"
#include "inventory_ui/frm_project_inventory.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/number_input.h"
#include "shell/dialogs/numeric_edit.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/item_editor.h"
#include "support/modal_handler.h"
#include "support/screenshot.h"
#include "support/process_until.h"
#include "support/project_items.h"
#include "support/started_program.h"
#include "support/user_input.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

void ClickListRow(QListWidget *list, int row)
{
    list->scrollToItem(list->item(row));
    const QRect r = list->visualItemRect(list->item(row));
    ClickWidget(list->viewport(), QPoint(r.left() + 10, r.center().y()));
}

void ClickToolButton(QToolBar *bar, QAction *action)
{
    QWidget *button = bar->widgetForAction(action);
    ASSERT_TRUE(button && button->isVisible());
    ClickWidget(button);
}

void TypeKeys(QWidget *to, const QString &keys)
{
    for (const QChar ch : keys)
        Key(to, ch == QLatin1Char('-') ? Qt::Key_Minus : ch == QLatin1Char('.') ? Qt::Key_Period : Qt::Key_0 + ch.digitValue(),
            Qt::NoModifier, QString(ch));
}

// The user at Project Inventory: the first item clicked and Edit The Information pressed;
// `edit` answers the item editor. Any other window is closed.
std::function<void(QWidget *)> EditFirstProjectItem(const std::function<void(frmDatabaseRecord &)> &edit)
{
    return [edit](QWidget *window) {
        if (auto *project = qobject_cast<frmProjectInventory *>(window)) {
            ClickTreeRow(project->ctlistItems, project->ctlistItems->topLevelItem(0));
            ClickToolButton(project->cttbToolbar, project->ToolbarButton[8]); // Edit The Information
            project->close();
        } else if (auto *editor = qobject_cast<frmDatabaseRecord *>(window)) {
            edit(*editor);
        } else {
            window->close();
        }
    };
}

// Whether the item editor of a class has a number row besides the costs.
bool HasOtherNumberRow(int itemClass)
{
    const QList<RecordRow> rows = GetRecordEditorRows(itemClass);
    return std::any_of(rows.begin(), rows.end(), [](const RecordRow &row) {
        return row.spec.control == RecordRowControl::Number && !row.spec.cost;
    });
}

// The categories and sub-categories of the manager, top to bottom.
std::vector<QTreeWidgetItem *> ManagerNodes(frmDatabaseManager &manager)
{
    std::vector<QTreeWidgetItem *> all;
    for (QTreeWidgetItemIterator it(manager.Treedb); *it; ++it)
        all.push_back(*it);
    return all;
}

// The user clicks the category `node` (of ManagerNodes) and its items are listed.
void ListNode(frmDatabaseManager &manager, int node)
{
    ClickTreeRow(manager.Treedb, ManagerNodes(manager).at(size_t(node)));
    ProcessUntil([&manager] { return !manager.NodeClickBusy; });
}

// The user at the Inventory Manager: `work` done in it, each item editor it opens answered by
// `edit` (or closed), then the manager closed; the messages shown.
QStringList InManager(const std::function<void(frmDatabaseManager &)> &work,
                      const std::function<void(frmDatabaseRecord &)> &edit = {})
{
    AnswerEachWindowOnce user([&](QWidget *window) {
        if (auto *manager = qobject_cast<frmDatabaseManager *>(window))
            work(*manager);
        else if (auto *editor = qobject_cast<frmDatabaseRecord *>(window); editor && edit)
            edit(*editor);
        window->close();
    });
    MainForm->MainMenuExecute(MenuId::InventoryManager);
    return user.Messages;
}

// The first category of the manager whose listing `fits`: its node and its file; -1 when none.
std::pair<int, QString> FirstCategory(const std::function<bool(frmDatabaseManager &)> &fits)
{
    int node = -1;
    QString path;
    InManager([&](frmDatabaseManager &manager) {
        for (int i = 0; i < int(ManagerNodes(manager).size()) && node < 0; ++i) {
            ListNode(manager, i);
            if (fits(manager)) {
                node = i;
                path = ResolvePathNoCase(AppendToPath(DatabasePath, manager.GetItemFileName()));
            }
        }
    });
    return {node, path};
}

// The bytes of record n of an item file, as it holds them.
QByteArray StoredRecord(const QString &path, long n)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().mid((n - 1) * DbItemRecordSize, DbItemRecordSize) : QByteArray();
}

class InventoryWindowsTest : public StartedProgramTest
{
protected:
    void PrepareHome() override { SeedStarterInventory(); }
};

// The quantity box as a user meets it: -4 and Enter, then a good quantity and Enter.
struct NegativeThenGood
{
    QString inForce, afterRefusal;
    bool selected = false;

    void Into(frmNumberInput &dialog, const QString &good)
    {
        NumericEdit *box = dialog.ctNEdit1();
        inForce = box->text();
        TypeKeys(box, QStringLiteral("-4"));
        Key(box, Qt::Key_Return);
        afterRefusal = box->text();
        selected = box->selectedText() == box->text();
        TypeKeys(box, good);
        Key(box, Qt::Key_Return);
    }
    void ExpectInForceKept(const QString &quantity) const
    {
        EXPECT_EQ(inForce, quantity);
        EXPECT_EQ(afterRefusal, quantity) << "the quantity in force comes back";
        EXPECT_TRUE(selected) << "selected for the next try";
    }
};

} // namespace

TEST_F(InventoryWindowsTest, TheProjectInventoryRefusesANegativeQuantityAndKeepsTheOneInForce)
{
    ListProjectItem(QStringLiteral("Permit"), QStringLiteral("3"));

    NegativeThenGood typed;
    QString shownAtTheEnd;
    AnswerEachWindowOnce user([&](QWidget *window) {
        if (auto *project = qobject_cast<frmProjectInventory *>(window)) {
            ClickTreeRow(project->ctlistItems, project->ctlistItems->topLevelItem(0));
            ClickToolButton(project->cttbToolbar, project->ToolbarButton[6]); // Change The Quantity
            shownAtTheEnd = project->ctlistItems->topLevelItem(0)->text(0);
            project->close();
        } else if (auto *dialog = qobject_cast<frmNumberInput *>(window)) {
            typed.Into(*dialog, QStringLiteral("7"));
        } else {
            window->close();
        }
    });
    MainForm->MainMenuExecute(181);
    EXPECT_EQ(user.Titles, (QStringList{QStringLiteral("Project Inventory"), QStringLiteral("New Quantity"),
                                        QStringLiteral("Valid Quantities")}));
    EXPECT_EQ(user.Messages, QStringList{QStringLiteral("Valid Quantities: A quantity cannot be below zero. Valid "
                                                        "quantities are 1 to 99999; 0 deletes the selected items.")});
    typed.ExpectInForceKept(QStringLiteral("3"));
    EXPECT_EQ(shownAtTheEnd, QStringLiteral("7"));
    EXPECT_EQ(VersionInfo.InventoryQuantityString, QStringLiteral("7"));
}

TEST_F(InventoryWindowsTest, AGroupRefusesANegativeQuantityAndKeepsTheOneInForce)
{
    NegativeThenGood typed;
    QString shownAtTheEnd;
    AnswerEachWindowOnce user([&](QWidget *window) {
        if (auto *manager = qobject_cast<frmDatabaseManager *>(window)) {
            QListWidget *groups = manager->ctlistGroups[0];
            const QList<QListWidgetItem *> found = groups->findItems(QStringLiteral("Permits and Service Labor"), Qt::MatchExactly);
            if (!found.isEmpty()) {
                ClickListRow(groups, groups->row(found.first()));
                QListWidget *items = manager->ctlistGroups[1];
                for (int r = 0; r < items->count(); ++r)
                    if (items->item(r)->text().contains(QStringLiteral("Labor")))
                        ClickListRow(items, r);
                ClickToolButton(manager->cttbGroups[2], manager->cttbGroups[2]->Button(2)); // Change The Quantity
                for (int r = 0; r < items->count(); ++r)
                    if (items->item(r)->text().contains(QStringLiteral("Labor")))
                        shownAtTheEnd = items->item(r)->text().section(QLatin1Char('\t'), 0, 0);
            }
            manager->close();
        } else if (auto *dialog = qobject_cast<frmNumberInput *>(window)) {
            typed.Into(*dialog, QStringLiteral("6"));
        } else {
            window->close();
        }
    });
    MainForm->MainMenuExecute(MenuId::InventoryManager);
    EXPECT_EQ(user.Messages, QStringList{QStringLiteral("Valid Quantities: A quantity cannot be below zero. Valid "
                                                        "quantities are 1 to 99999; 0 deletes the selected items.")});
    typed.ExpectInForceKept(QStringLiteral("4"));
    EXPECT_EQ(shownAtTheEnd, QStringLiteral("6"));
}

TEST_F(InventoryWindowsTest, AMouseClickOnAnEmptySubCategoryOpensNewItem)
{
    // Fans gets a sub-category of its own, with no item yet.
    {
        ErrorInfo error;
        DatabaseFile file = OpenDatabaseFile(AppendToPath(DatabasePath, QStringLiteral("FANS.zqc")), FileAccess::ReadWrite,
                                             FileShare::None, FileCreation::OpenAlways, error);
        ASSERT_TRUE(file) << error.Description.toStdString();
        ASSERT_EQ(AppendFixedTextRecords(file, CategoryRecordSize, {QStringLiteral("ATTIC")}).Number, 0);
    }
    bool clickedOnIt = false, newItemOpen = false, editorOpened = false;
    AnswerEachWindowOnce user([&](QWidget *window) {
        if (auto *manager = qobject_cast<frmDatabaseManager *>(window)) {
            QTreeWidgetItem *fans = manager->FindCategoryNode(nullptr, QStringLiteral("Fans"));
            QTreeWidgetItem *attic = fans ? manager->FindChildNode(fans, QStringLiteral("Attic")) : nullptr;
            if (attic) {
                // Another category first, then the new one, both with the mouse.
                ClickTreeRow(manager->Treedb, manager->Treedb->topLevelItem(0));
                fans->setExpanded(true);
                ClickTreeRow(manager->Treedb, attic);
                clickedOnIt = manager->Treedb->currentItem() == attic && attic->isSelected();
                newItemOpen = manager->cttbItem->IsEnabled(1);
                if (newItemOpen)
                    ClickToolButton(manager->cttbItem, manager->cttbItem->Button(1));
            }
            manager->close();
        } else if (qobject_cast<frmDatabaseRecord *>(window)) {
            editorOpened = true;
            window->close();
        } else {
            window->close();
        }
    });
    MainForm->MainMenuExecute(MenuId::InventoryManager);
    EXPECT_TRUE(clickedOnIt);
    EXPECT_TRUE(newItemOpen) << "New Item is open to the click";
    EXPECT_TRUE(editorOpened);
    EXPECT_TRUE(user.Titles.contains(QStringLiteral("New Inventory Item"))) << user.Titles.join(", ").toStdString();
    EXPECT_EQ(user.Messages, QStringList());
}

// Each category the user clicks in the manager lists its items under whole captions: no
// column is narrower than its caption.
TEST_F(InventoryWindowsTest, TheManagersItemColumnsShowTheirWholeCaptions)
{
    QStringList cut;
    int categories = 0;
    AnswerEachWindowOnce user([&](QWidget *window) {
        if (auto *manager = qobject_cast<frmDatabaseManager *>(window)) {
            QTreeWidget *tree = manager->Treedb;
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                ClickTreeRow(tree, tree->topLevelItem(i));
                ProcessUntil([manager] { return !manager->NodeClickBusy; });
                ++categories;
                QHeaderView *header = manager->ctList1->header();
                const QFontMetrics metrics(header->font());
                for (int c = 0; c < header->count(); ++c) {
                    const QString caption = manager->ctList1->headerItem()->text(c);
                    if (header->sectionSize(c) < metrics.horizontalAdvance(caption))
                        cut << tree->topLevelItem(i)->text(0) + QStringLiteral(": ") + caption;
                }
            }
        }
        window->close();
    });
    MainForm->MainMenuExecute(MenuId::InventoryManager);
    EXPECT_GT(categories, 10);
    EXPECT_EQ(cut.join(QStringLiteral(", ")), QString());
}

// The item file keeps a cost in a Single, which holds 7 significant digits: the cost boxes take
// 0 to 99999.99, the most of their 5 digits and 4 places a Single gives back as typed, and
// refuse at Save, with the reason, a cost beyond it (100000, 99999.9999, whose Single is
// 100000) or one the Single would keep as another number, never saving another; the end comes
// back from the project file as typed. A retail price the program reckoned beyond the box's
// end (from $99,999.99 at 300 %) is shown and saved again without a word, though the box would
// not take it typed.
TEST_F(InventoryWindowsTest, AnItemCostComesBackAsTypedOrIsRefusedAtSave)
{
    const float reckoned = RaisedByPercent(MostItemCost(), Decimal(300)).toSingle();
    ProjectInventoryItem item;
    ClearProjectItem(item);
    item.ItemClass = 24; // name, my cost (Single1) and retail cost (Single2)
    item.RecordVersion = 1;
    item.ItemName.set(QStringLiteral("Service Call"));
    item.Single1 = 100;
    item.Single2 = reckoned;
    long index = AddProjectInventoryItem(item);
    VersionInfo.InventoryIndexString = QString::number(index);
    VersionInfo.InventoryQuantityString = QStringLiteral("1");

    // Edits the project item's costs: each of `typed` goes into Retail Cost and Save is pressed;
    // what the box showed on opening is kept.
    QString shown;
    const auto editRetailCost = [&](const QStringList &typed) {
        AnswerEachWindowOnce user(EditFirstProjectItem([&](frmDatabaseRecord &editor) {
            NumericEdit *retail = editor.ctNEdit1[2];
            shown = retail->text();
            for (const QString &cost : typed) {
                ClickWidget(retail);
                Key(retail, Qt::Key_A, Qt::ControlModifier);
                TypeKeys(retail, cost);
                ClickWidget(editor.Command1[0]); // Save
            }
            if (editor.isVisible())
                ClickWidget(editor.Command1[0]);
            if (editor.isVisible()) // still refused: the test fails on the messages, not waiting
                ClickWidget(editor.Command1[1]);
        }));
        MainForm->MainMenuExecute(181);
        return user.Messages;
    };

    // Untouched, the reckoned $399,999.97 is saved again as it is.
    EXPECT_EQ(editRetailCost({}), QStringList());
    EXPECT_EQ(shown, QStringLiteral("399999.9700"));
    EXPECT_EQ(SymbolDBInfo[index].Single2, reckoned);

    // Typed: what the box does not take, or the file cannot keep, is refused with the reason;
    // then the end the message names is taken.
    const QString beyond = QStringLiteral("Type a number from 0 to 99999.99 with at most 4 decimal places.");
    EXPECT_EQ(editRetailCost({QStringLiteral("100000"), QStringLiteral("99999.9999"), QStringLiteral("1234.5678"),
                              QStringLiteral("99999.99")}),
              (QStringList{QStringLiteral("Valid Numbers: Retail Cost: \"100000\" is not a number it takes. ") + beyond,
                           QStringLiteral("Valid Numbers: Retail Cost: \"99999.9999\" is not a number it takes. ") + beyond,
                           QStringLiteral("Valid Numbers: Retail Cost: the item file keeps a number to 7 significant "
                                          "digits, so 1234.5678 would be kept as 1234.5677. Type a number of at most 7 "
                                          "digits.")}));
    EXPECT_EQ(Decimal::FromSingle(SymbolDBInfo[index].Single2).toPlainText(), QStringLiteral("99999.99"));

    // Saved with the project and read back from its file as typed.
    const QString folder = ProjectsFolder(), name = QStringLiteral("Costs.vdf");
    ASSERT_TRUE(SaveProjectFile(folder, name));
    ClearProjectItem(SymbolDBInfo[index]);
    OpenProjectFile(folder, name);
    index = long(LeadingNumber(VersionInfo.InventoryIndexString));
    ASSERT_GT(index, 0);
    EXPECT_EQ(editRetailCost({}), QStringList());
    EXPECT_EQ(shown, QStringLiteral("99999.9900"));
    EXPECT_EQ(Decimal::FromSingle(SymbolDBInfo[index].Single2).toPlainText(), QStringLiteral("99999.99"));
}

// Edit Inventory Item, opened on a project item as the user opens it: its rows begin at the
// top of the window, Item Name first, no wider from the top than the rows are apart.
TEST_F(InventoryWindowsTest, TheItemEditorBeginsWithItemNameAtItsTop)
{
    ListProjectItem(QStringLiteral("Condenser"), QStringLiteral("1"));

    int nameTop = -1, nameLabelTop = -1, rowsApart = -1;
    AnswerEachWindowOnce user(EditFirstProjectItem([&](frmDatabaseRecord &editor) {
        if (editor.Label1.size() > 2 && editor.Label1[1]->text() == QLatin1String("Item Name:")) {
            nameTop = editor.Text1[1]->y();
            nameLabelTop = editor.Label1[1]->y();
            rowsApart = editor.Label1[2]->y() - editor.Label1[1]->y();
        }
        SaveScreenshot(&editor, QStringLiteral("item-editor.png"));
        ClickWidget(editor.Command1[1]); // Cancel
    }));
    MainForm->MainMenuExecute(181);
    EXPECT_TRUE(user.Titles.contains(QStringLiteral("Edit Inventory Item"))) << user.Titles.join(", ").toStdString();
    ASSERT_GT(rowsApart, 0) << "the Item Name row shown";
    EXPECT_GE(nameTop, 0);
    EXPECT_LE(nameLabelTop, rowsApart) << "a blank band above Item Name";
}

// An inventory file from elsewhere holding costs no item editor could have made (100000, past
// the boxes' 99999.99; one that is no number; a retail cost of more decimals than the boxes
// take, or beyond the most the retail rule reckons), and another number one step past its box's
// end: listing the category in the manager sets them aside, my cost shown as not entered, and says so once in one message naming the file
// and the items, with the whole list in the activity log; listing it again says nothing new,
// and the file stays as it was.
TEST_F(InventoryWindowsTest, HostileCostsOfAnInventoryFileAreSetAsideAndToldOnce)
{
    // The first category or sub-category of the manager with two items or more and a number row
    // besides the costs, and its file.
    const auto [node, path] = FirstCategory([](frmDatabaseManager &manager) {
        return manager.ItemRowCount() >= 2 && HasOtherNumberRow(ItemFileClass(manager.GetItemFileName()));
    });
    ASSERT_GE(node, 0);

    // Its first two items' costs made hostile in the file.
    const struct
    {
        float myCost, retail;
        QString myCostTold, retailTold;
    } hostile[] = {{100000.0f, 1e-5f, QStringLiteral("is 100000, more than the 5 digits before the point the item editor takes"),
                    QStringLiteral("is 0.00001, more than the 4 decimal places the item editor takes")},
                   {std::numeric_limits<float>::quiet_NaN(), 1e6f, QStringLiteral("is not a number"),
                    QStringLiteral("is 1000000, more than 400000, the most a retail price reckoned at 300 % reaches")}};
    QStringList told;
    bool pastPlaced = false;
    {
        ErrorInfo error;
        DatabaseFile file = OpenDatabaseFile4(path, FileAccess::ReadWrite, FileShare::None, FileCreation::OpenExisting, error);
        ASSERT_TRUE(file) << error.Description.toStdString();
        for (long n = 1; n <= 2; ++n) {
            DbItemRecord record;
            ASSERT_TRUE(ReadDbItemRecord(file, n, record).ok());
            const CostPair pair = GetClassCostPair(record.ItemClass);
            *RecordSingle(record, pair.myCost) = hostile[n - 1].myCost;
            *RecordSingle(record, pair.storedRetail) = hostile[n - 1].retail;
            const QString item = QStringLiteral("Item %1 \"%2\": set aside: ").arg(record.RecordId).arg(record.ItemName.trimmed());
            told << item + QStringLiteral("its my cost %1: now not entered (0)").arg(hostile[n - 1].myCostTold)
                 << item + QStringLiteral("its retail cost %1: now not entered (0)").arg(hostile[n - 1].retailTold);
            // And one other number one step past its box's end, as an earlier build kept an
            // Interrupting Capacity typed as 999999.99 (1000000).
            for (const RecordRow &row : GetRecordEditorRows(int(record.ItemClass))) {
                if (pastPlaced || row.spec.control != RecordRowControl::Number || row.spec.cost)
                    continue;
                const Decimal end = RowNumberEnd(row.spec);
                QString past;
                if (qint32 *whole = RecordLong(record, row.field)) {
                    *whole = qint32(end.toDouble()) + 1;
                    past = QString::number(*whole);
                } else if (float *single = RecordSingle(record, row.field)) {
                    *single = std::nextafter(end.toSingle(), std::numeric_limits<float>::infinity());
                    past = ShortestSingleText(*single);
                } else {
                    continue;
                }
                told << item + QStringLiteral("its %1 is \"%2\", beyond the %3 to %4 its box in the item editor takes: now 0")
                                   .arg(RowName(row.spec), past, RowNumberLeast(row.spec).toPlainText(), end.toPlainText());
                pastPlaced = true;
            }
            ASSERT_TRUE(WriteDbItemRecord(file, n, record).ok());
        }
        ASSERT_TRUE(pastPlaced) << "an item with a number row besides its costs";
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray onDisk = f.readAll();
    f.close();

    QList<long> statuses;
    const QStringList first = InManager([&](frmDatabaseManager &manager) {
        ListNode(manager, node);
        for (int row = 0; row < 2; ++row)
            statuses << manager.ItemRowPriceStatus(row);
    });
    const QString name = QFileInfo(path).fileName();
    ASSERT_EQ(first.size(), 1) << first.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(first[0].startsWith(QStringLiteral("Damaged Inventory File: \"%1\" is damaged").arg(name))) << first[0].toStdString();
    QFile logFile(home.file("Documents/Tellmar Software/Quorvel 4.0/Program Files/QVL4 Activity Log File.log"));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(logFile.readAll());
    EXPECT_TRUE(log.contains(QStringLiteral("Damaged inventory file: %1 (5 found)").arg(name)));
    for (const QString &line : told) {
        EXPECT_TRUE(first[0].contains(QStringLiteral("\n- ") + line)) << line.toStdString() << "\n" << first[0].toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("    - ") + line)) << line.toStdString();
    }
    EXPECT_EQ(statuses, (QList<long>{1, 1})) << "shown as my cost not entered";

    // Listed again: nothing new to say; the file is as it was.
    EXPECT_EQ(InManager([&](frmDatabaseManager &manager) { ListNode(manager, node); }), QStringList());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), onDisk);
}

// A my cost and watts of 100000 in an inventory file, and an Interrupting Capacity of 1000000
// (as an earlier build kept one typed as 999999.99), set aside by the read: the item editor the
// user opens from the manager shows each box empty, naming the number its file holds; Save with
// only the description typed, or with nothing, keeps each in the file as it was; a number typed
// into such a box takes its place, the others kept.
TEST_F(InventoryWindowsTest, ANumberSetAsideStaysInItsFileUntilItsBoxIsTypedInto)
{
    const struct
    {
        QString row; // of the category's class
        std::vector<std::pair<QString, float>> stored;
        QString typed; // into the first box stored
    } cases[] = {
        {QStringLiteral("Watts:"), {{QStringLiteral("My Cost:"), 100000.0f}, {QStringLiteral("Watts:"), 100000.0f}},
         QStringLiteral("12.5")},
        {QStringLiteral("Interrupting Capacity:"), {{QStringLiteral("Interrupting Capacity:"), 1000000.0f}},
         QStringLiteral("999999.94")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        // The first category listing an item of a class whose editor has that row.
        const std::pair<int, QString> category = FirstCategory([&c](frmDatabaseManager &manager) {
            const QList<RecordRow> rows = GetRecordEditorRows(ItemFileClass(manager.GetItemFileName()));
            return manager.ItemRowCount() >= 1
                   && std::any_of(rows.begin(), rows.end(), [&c](const RecordRow &row) { return row.spec.caption == c.row; });
        });
        const int node = category.first;
        const QString path = category.second;
        ASSERT_GE(node, 0);
        DbItemRecord record;
        ASSERT_TRUE(DbItemRecordFromBytesAsStored(StoredRecord(path, 1), record));
        const QList<RecordRow> rows = GetRecordEditorRows(int(record.ItemClass));
        const auto fieldOf = [&rows](const QString &caption) {
            for (const RecordRow &row : rows)
                if (row.spec.caption == caption)
                    return row.field;
            return RecordField::None;
        };
        QStringList setAside;
        for (const auto &[caption, value] : c.stored) {
            ASSERT_TRUE(RecordSingle(record, fieldOf(caption))) << caption.toStdString();
            *RecordSingle(record, fieldOf(caption)) = value;
            setAside << caption + QStringLiteral(" \"\" Set aside: ") + ShortestSingleText(value);
        }
        {
            ErrorInfo error;
            DatabaseFile file = OpenDatabaseFile4(path, FileAccess::ReadWrite, FileShare::None, FileCreation::OpenExisting, error);
            long n = 1;
            ASSERT_TRUE(WriteDbItemRecord(file, n, record).ok());
        }

        // The first item edited from the manager: `type` in the editor, then Save; what its
        // boxes of the numbers stored showed.
        QStringList shown;
        const auto edit = [&](const std::function<void(frmDatabaseRecord &)> &type) {
            shown.clear();
            return InManager(
                [&](frmDatabaseManager &manager) {
                    ListNode(manager, node);
                    ClickTreeRow(manager.ctList1, manager.ctList1->topLevelItem(0));
                    ClickToolButton(manager.cttbItem, manager.cttbItem->Button(2)); // Edit
                },
                [&](frmDatabaseRecord &editor) {
                    for (const auto &[caption, value] : c.stored) {
                        const NumericEdit *box = NumberBoxBeside(editor, caption);
                        ASSERT_TRUE(box);
                        shown << QStringLiteral("%1 \"%2\" %3").arg(caption, box->text(), box->placeholderText());
                        EXPECT_TRUE(box->toolTip().contains(ShortestSingleText(value))) << box->toolTip().toStdString();
                    }
                    if (&c == &cases[0])
                        SaveScreenshot(&editor, QStringLiteral("item-editor-set-aside.png"));
                    type(editor);
                    ClickWidget(editor.Command1[0]); // Save
                });
        };

        // The description typed: the numbers stored stay as they were.
        const QStringList told = edit([](frmDatabaseRecord &editor) {
            TypeIntoBox(editor.txtDescription, QStringLiteral("Kept as stored"));
        });
        ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("Damaged Inventory File: "))) << told[0].toStdString();
        EXPECT_EQ(shown, setAside);
        record.Description.set(QStringLiteral("Kept as stored"));
        EXPECT_EQ(StoredRecord(path, 1), DbItemRecordToBytes(record));

        // Nothing typed: the same again, told no more.
        EXPECT_EQ(edit([](frmDatabaseRecord &) {}), QStringList());
        EXPECT_EQ(shown, setAside);
        EXPECT_EQ(StoredRecord(path, 1), DbItemRecordToBytes(record));

        // A number typed into the first: it takes its place, the others kept.
        EXPECT_EQ(edit([&](frmDatabaseRecord &editor) { TypeIntoBox(NumberBoxBeside(editor, c.stored[0].first), c.typed); }),
                  QStringList());
        *RecordSingle(record, fieldOf(c.stored[0].first)) = Decimal::FromText(c.typed)->toSingle();
        EXPECT_EQ(StoredRecord(path, 1), DbItemRecordToBytes(record));
    }
}

// The same numbers, the item in a saved project (which keeps no number set aside, so holds 0
// for each): "Update The Database" from Project Inventory, and the item editor's update from
// it, write the project's description over the record and keep each number as its file held it.
TEST_F(InventoryWindowsTest, AProjectItemWrittenOverItsRecordKeepsTheNumbersItsFileSetAside)
{
    const std::pair<int, QString> category = FirstCategory([](frmDatabaseManager &manager) {
        const QList<RecordRow> rows = GetRecordEditorRows(ItemFileClass(manager.GetItemFileName()));
        return manager.ItemRowCount() >= 1 && std::any_of(rows.begin(), rows.end(), [](const RecordRow &row) {
                   return row.spec.caption == QStringLiteral("Watts:");
               });
    });
    const QString path = category.second;
    ASSERT_GE(category.first, 0);
    DbItemRecord record;
    ASSERT_TRUE(DbItemRecordFromBytesAsStored(StoredRecord(path, 1), record));
    for (const QString &caption : {QStringLiteral("My Cost:"), QStringLiteral("Watts:")})
        for (const RecordRow &row : GetRecordEditorRows(int(record.ItemClass)))
            if (row.spec.caption == caption)
                *RecordSingle(record, row.field) = 100000.0f;
    {
        ErrorInfo error;
        DatabaseFile file = OpenDatabaseFile4(path, FileAccess::ReadWrite, FileShare::None, FileCreation::OpenExisting, error);
        long n = 1;
        ASSERT_TRUE(WriteDbItemRecord(file, n, record).ok());
    }
    // The item as the saved project holds it: each number its file's read set aside is 0.
    DbItemRecord read;
    {
        ErrorInfo error;
        DatabaseFile file = OpenDatabaseFile4(path, FileAccess::Read, FileShare::Read, FileCreation::OpenExisting, error);
        ASSERT_TRUE(ReadDbItemRecord(file, 1, read).ok());
    }
    ASSERT_EQ(read.NumbersSetAside.size(), 2);
    ProjectInventoryItem item = DbRecordToProjectItem(read, QFileInfo(path).fileName());
    item.NumbersSetAside.clear();
    item.Description.set(QStringLiteral("Update The Database")); // as the project changed it
    const long index = AddProjectInventoryItem(item);
    VersionInfo.InventoryIndexString = QString::number(index);
    VersionInfo.InventoryQuantityString = QStringLiteral("1");

    const struct
    {
        const char *door;
        std::function<void(QWidget *)> user;
    } doors[] = {
        {"Update The Database",
         [](QWidget *window) {
             if (auto *project = qobject_cast<frmProjectInventory *>(window)) {
                 ClickTreeRow(project->ctlistItems, project->ctlistItems->topLevelItem(0));
                 ClickToolButton(project->cttbToolbar, project->ToolbarButton[14]);
             }
             window->close();
         }},
        {"Save And Update The Database", EditFirstProjectItem([](frmDatabaseRecord &editor) {
             TypeIntoBox(editor.txtDescription, QStringLiteral("Save And Update The Database"));
             ClickWidget(editor.Command1[2]);
         })},
    };
    for (const auto &door : doors) {
        SCOPED_TRACE(door.door);
        AnswerEachWindowOnce user(door.user);
        MainForm->MainMenuExecute(181);
        EXPECT_EQ(user.Messages.size(), 1) << user.Messages.join(QLatin1Char('|')).toStdString();
        record.Description.set(QString::fromLatin1(door.door));
        EXPECT_EQ(StoredRecord(path, 1), DbItemRecordToBytes(record));
    }
}
