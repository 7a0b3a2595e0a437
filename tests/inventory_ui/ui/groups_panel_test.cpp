/*
 * Drives the groups panel of frmDatabaseManager through RunGroupCommand, AddSelectedItemToGroup
 * and real drag and drop, then reads the group's .dbg file back to see what was stored. SetUp
 * replaces the editor services' AskText and AskQuantity with lambdas that log each question in
 * asked and answer from the typed and quantities queues, answering as a cancel once a queue runs
 * dry; messages and answer come from InventoryFixture. The database holds one LIGHTS subcategory,
 * Recessed, with three items, and OpenWithGroup selects that node and makes the group "Kitchen"
 * before a test acts on it.
 */
#include "inventory_fixture.h"

#include "inventory/group_files.h"
#include "inventory_ui/groups_panel.h"
#include "inventory_ui/inventory_editors.h"
#include "shell/dialogs/message_box.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QListWidget>

class GroupsPanelTest : public InventoryFixture
{
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        // Services are reset before the commands are installed and again in TearDown, so lambdas
        // capturing this do not outlive the fixture.
        ResetInventoryEditorServices();
        InstallInventoryEditorCommands();
        // Each question is logged as its caption with the initial text in brackets; an empty typed
        // queue returns false, as a cancelled box would.
        InventoryEditorServices.AskText = [this](const QString &caption, long, const QString &, const QString &initial,
                                                 long, const QString &, bool, QString &text) {
            asked << caption + QStringLiteral(" [") + initial + QStringLiteral("]");
            if (typed.isEmpty())
                return false;
            text = typed.takeFirst();
            return true;
        };
        InventoryEditorServices.AskQuantity = [this](const QString &, const QString &, long initial, long &value) {
            asked << QStringLiteral("quantity [%1]").arg(initial);
            if (quantities.isEmpty())
                return false;
            value = quantities.takeFirst();
            return true;
        };
        WriteCategories(QStringLiteral("LIGHTS.zqc"), {QStringLiteral("Recessed")});
        const QStringList recessed{QStringLiteral("LIGHTS"), QStringLiteral("RECESSED")};
        QList<DbItemRecord> items{Item(recessed, QStringLiteral("Can A"), 1), Item(recessed, QStringLiteral("Can B"), 2),
                                  Item(recessed, QStringLiteral("Can C"), 3)};
        for (int i = 0; i < items.size(); ++i)
            items[i].RecordId = 100 + i; // a main item counts by its record id
        WriteItems(QStringLiteral("LIGHTS_RECESSED.zqi"), items);
    }
    void TearDown() override
    {
        ResetInventoryEditorServices();
        InventoryFixture::TearDown();
    }
    frmDatabaseManager &OpenWithGroup()
    {
        frmDatabaseManager &w = Open();
        // The node key joins category and subcategory as the item file name LIGHTS_RECESSED.zqi
        // does; 0 means it was found.
        EXPECT_EQ(w.SelectCategoryNode(QStringLiteral("LIGHTS_RECESSED"), -1), 0);
        typed << QStringLiteral("Kitchen");
        // Toolbar 0, button 1 makes a new group, named from the typed queue.
        RunGroupCommand(w, 0, 1);
        return w;
    }
    void Drop(frmDatabaseManager &w, int row, bool asMain)
    {
        w.SelectItemRow(row);
        // With asMain true the selected item becomes the group's main item; otherwise it joins the
        // additional items.
        InventoryManagerServices.AddSelectedItemToGroup(w, asMain);
    }
    ProjectItemArray Group(const QString &name)
    {
        ProjectItemArray items;
        ReadInventoryGroupFile(AppendToPath(InventoryGroupsPath, name + QStringLiteral(".dbg")), items);
        return items;
    }
    QStringList Names(const ProjectItemArray &items)
    {
        QStringList out;
        // Element 0 is skipped and element 1 is the main item, so only the additional items are
        // listed, each with its Long9 quantity, e.g. "Can Ax2".
        for (long i = 2; i <= ItemArrayUpperBound(items); ++i)
            out << items[i].ItemName.trimmed() + QStringLiteral("x%1").arg(items[i].Long9);
        return out;
    }

    QStringList asked;
    QStringList typed;
    QList<long> quantities;
};

TEST_F(GroupsPanelTest, NewGroupIsEmptyAndNamesMustBeFree)
{
    frmDatabaseManager &w = OpenWithGroup();
    ASSERT_EQ(w.ctlistGroups[0]->count(), 1);
    EXPECT_EQ(w.ctlistGroups[0]->currentItem()->text(), QStringLiteral("Kitchen"));
    EXPECT_EQ(w.lblMainInventoryText->text(), QStringLiteral("< Main Inventory Not Selected >"));
    EXPECT_EQ(w.lblTotalAdditionalItems->text(), QStringLiteral("Total Items: 0"));
    // A new group file is only MinGroupFileSize long, holding no items.
    EXPECT_EQ(QFileInfo(AppendToPath(InventoryGroupsPath, QStringLiteral("Kitchen.dbg"))).size(), MinGroupFileSize);
    EXPECT_FALSE(w.cttbGroups[1]->IsEnabled(1));

    // The first name differs from "Kitchen" only in case and is refused with a message; the
    // command then asks again and takes "Bath".
    typed << QStringLiteral("kitchen") << QStringLiteral("Bath");
    RunGroupCommand(w, 0, 3); // duplicate
    EXPECT_EQ(messages.value(0),
              QStringLiteral("Inventory Group Name: The inventory group 'kitchen' already exists. Please select another name."));
    EXPECT_EQ(w.ctlistGroups[0]->count(), 2);
    EXPECT_EQ(w.ctlistGroups[0]->currentItem()->text(), QStringLiteral("Bath"));

    answer = MsgResultYes;
    // With answer Yes each delete removes the current group; after two none is left, the delete
    // button is off and the main item label is cleared.
    RunGroupCommand(w, 0, 4);
    RunGroupCommand(w, 0, 4);
    EXPECT_EQ(w.ctlistGroups[0]->count(), 0);
    EXPECT_FALSE(w.cttbGroups[0]->IsEnabled(2));
    EXPECT_TRUE(w.lblMainInventoryText->text().isEmpty());
}

// A group renamed to its own name in other letters keeps its one file under the new spelling;
// its name as it stands is taken.
TEST_F(GroupsPanelTest, ARenameMayChangeTheCaseOfTheLettersAlone)
{
    frmDatabaseManager &w = OpenWithGroup();
    typed << QStringLiteral("Kitchen") << QStringLiteral("KITCHEN");
    // Toolbar 0, button 2 renames: the unchanged "Kitchen" is refused, then "KITCHEN" is taken and
    // the file is renamed rather than copied.
    RunGroupCommand(w, 0, 2);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Inventory Group Name: The inventory group 'Kitchen' already exists. "
                                                   "Please select another name.")});
    EXPECT_EQ(QDir(InventoryGroupsPath).entryList({QStringLiteral("*.dbg")}, QDir::Files), QStringList{"KITCHEN.dbg"});
    ASSERT_EQ(w.ctlistGroups[0]->count(), 1);
    EXPECT_EQ(w.ctlistGroups[0]->currentItem()->text(), QStringLiteral("KITCHEN"));
}

// A group just made (or deleted) sets the add buttons of the selected item at once.
TEST_F(GroupsPanelTest, TheAddButtonsFollowAGroupMadeOrDeleted)
{
    frmDatabaseManager &w = Open();
    ASSERT_EQ(w.SelectCategoryNode(QStringLiteral("LIGHTS_RECESSED"), -1), 0);
    w.SelectItemRow(1);
    // Buttons 5 and 6 of the item toolbar stay off while there is no group to add to.
    EXPECT_FALSE(w.cttbItem->IsEnabled(5));
    typed << QStringLiteral("Kitchen");
    RunGroupCommand(w, 0, 1);
    EXPECT_TRUE(w.cttbItem->IsEnabled(5));
    EXPECT_TRUE(w.cttbItem->IsEnabled(6));
    answer = MsgResultYes;
    RunGroupCommand(w, 0, 4);
    EXPECT_FALSE(w.cttbItem->IsEnabled(5));
    EXPECT_FALSE(w.cttbItem->IsEnabled(6));
}

TEST_F(GroupsPanelTest, DroppedItemsJoinOnceAndRaiseTheirQuantity)
{
    frmDatabaseManager &w = OpenWithGroup();
    Drop(w, 0, false);
    Drop(w, 1, false);
    // Dropping Can A again raises its quantity to 2 instead of adding a second row.
    Drop(w, 0, false);
    EXPECT_EQ(Names(Group(QStringLiteral("Kitchen"))), (QStringList{"Can Ax2", "Can Bx1"}));
    EXPECT_EQ(w.ctlistGroups[1]->currentRow(), 0);
    EXPECT_EQ(w.lblTotalAdditionalItems->text(), QStringLiteral("Total Items: 2"));

    // The main item: set without a question, changed only after Yes.
    Drop(w, 2, true);
    // Setting a main item where none was set asks nothing.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(Group(QStringLiteral("Kitchen"))[1].ItemName.trimmed(), QStringLiteral("Can C"));
    EXPECT_TRUE(w.cttbGroups[1]->IsEnabled(2));
    answer = MsgResultNo;
    // With No, the second main item is refused after one question, and Can C stays.
    Drop(w, 1, true);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(Group(QStringLiteral("Kitchen"))[1].ItemName.trimmed(), QStringLiteral("Can C"));
    answer = MsgResultYes;
    // Toolbar 1, button 2 clears the main item after Yes, leaving record id 0, which is how the
    // group shows that no main item is chosen.
    RunGroupCommand(w, 1, 2);
    EXPECT_EQ(Group(QStringLiteral("Kitchen"))[1].RecordId, 0);
    EXPECT_EQ(w.lblMainInventoryText->text(), QStringLiteral("< Main Inventory Not Selected >"));
}

TEST_F(GroupsPanelTest, QuantityAndDeleteActOnTheSelectedRows)
{
    frmDatabaseManager &w = OpenWithGroup();
    Drop(w, 0, false);
    Drop(w, 1, false);
    Drop(w, 2, false);
    QListWidget *list = w.ctlistGroups[1];
    list->setCurrentRow(0);
    // Row 0 is current and row 2 is also selected, so the quantity and delete commands act on
    // both.
    list->item(2)->setSelected(true);
    // The current row's own quantity changes nothing.
    quantities << 1;
    // Toolbar 2, button 2 asks one quantity for all the selected rows.
    RunGroupCommand(w, 2, 2);
    EXPECT_EQ(Names(Group(QStringLiteral("Kitchen"))), (QStringList{"Can Ax1", "Can Bx1", "Can Cx1"}));
    quantities << 5;
    // Five is written to both selected rows, A and C, while B keeps 1.
    RunGroupCommand(w, 2, 2);
    EXPECT_EQ(Names(Group(QStringLiteral("Kitchen"))), (QStringList{"Can Ax5", "Can Bx1", "Can Cx5"}));

    list->clearSelection();
    list->setCurrentRow(1);
    list->item(2)->setSelected(true);
    answer = MsgResultYes;
    // Toolbar 2, button 3 deletes rows B and C after Yes; the current row falls back to the one
    // row left.
    RunGroupCommand(w, 2, 3);
    EXPECT_EQ(Names(Group(QStringLiteral("Kitchen"))), (QStringList{"Can Ax5"}));
    EXPECT_EQ(list->currentRow(), 0);

    // A quantity of zero asks to delete.
    list->setCurrentRow(0);
    quantities << 0;
    // Answer is still Yes, so the zero ends in deleting Can A and the group has no additional
    // items left.
    RunGroupCommand(w, 2, 2);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Delete Items: Entering a value of zero")));
    EXPECT_TRUE(Names(Group(QStringLiteral("Kitchen"))).isEmpty());
}

TEST_F(GroupsPanelTest, ARowDraggedOntoThePanelJoinsTheGroup)
{
    frmDatabaseManager &w = OpenWithGroup();
    // dropOn selects the source row, then sends a drag-enter that must be accepted and a drop,
    // both carrying the row number under InventoryItemDragFormat.
    auto dropOn = [&](QWidget *target, int row) {
        w.SelectItemRow(row);
        QMimeData data;
        data.setData(InventoryItemDragFormat(), QByteArray::number(row));
        const QPoint at(2, 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    };
    // Row 1 (Can B) dropped twice on the list becomes one row with quantity 2, and row 0 dropped
    // on picMainInventory becomes the main item.
    dropOn(w.ctlistGroups[1]->viewport(), 1);
    dropOn(w.ctlistGroups[1]->viewport(), 1);
    dropOn(w.picMainInventory, 0);
    const ProjectItemArray items = Group(QStringLiteral("Kitchen"));
    EXPECT_EQ(Names(items), QStringList{"Can Bx2"});
    EXPECT_EQ(items[1].ItemName.trimmed(), QStringLiteral("Can A"));

    // Something else dragged over the panel is refused.
    QMimeData text;
    text.setText(QStringLiteral("Can C"));
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.picMainInventory, &enter);
    // Plain text does not carry the inventory item format, so the drag-enter is not accepted.
    EXPECT_FALSE(enter.isAccepted());
}
