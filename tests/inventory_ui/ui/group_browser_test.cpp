// The inventory group browser: which groups it lists for its caller, what it shows of the
// chosen group and what it hands back.
#include "inventory_fixture.h"

#include "inventory/group_files.h"
#include "inventory_ui/frm_group_browser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>

// Each test starts from three group files written here: "Lights" with Can as its main item and one
// Trim, "Labor Only" with a blank main item, a blank row and the Trim, and "Big" with Can and 41
// Trims.
class GroupBrowserTest : public InventoryFixture
{
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        // InventoryFixture::SetUp makes only the database folder, so the groups folder is created
        // here before any file is written into it.
        QDir().mkpath(InventoryGroupsPath);
        const QStringList recessed{QStringLiteral("LIGHTS"), QStringLiteral("RECESSED")};
        ProjectInventoryItem can = DbRecordToProjectItem(Item(recessed, QStringLiteral("Can"), 10), "LIGHTS_RECESSED.zqi");
        // A record id of 7 is what makes Can count as a chosen main item; the blank main item of
        // "Labor Only" keeps id 0.
        can.RecordId = 7;
        ProjectInventoryItem trim = DbRecordToProjectItem(Item(recessed, QStringLiteral("Trim"), 5), "LIGHTS_RECESSED.zqi");
        // Long9 is the quantity, which the chosen group shows as "2" in its Qty column.
        trim.Long9 = 2;
        ProjectInventoryItem none = BlankProjectItem();
        // Element 0 of a group array stays blank, element 1 is the main item and the rest are the
        // additional items.
        Write(QStringLiteral("Lights"), {BlankProjectItem(), can, trim});
        Write(QStringLiteral("Labor Only"), {BlankProjectItem(), none, trim});
        ProjectItemArray big{BlankProjectItem(), can};
        // The 41 Trims put "Big" past the count of 40 that most tests give to Setup, so it is left
        // out there.
        for (int i = 0; i < 41; ++i)
            big.append(trim);
        Write(QStringLiteral("Big"), big);
    }
    void Write(const QString &name, const ProjectItemArray &items)
    {
        ASSERT_EQ(WriteInventoryGroupFile(AppendToPath(InventoryGroupsPath, name + QStringLiteral(".dbg")), items), 0);
    }
    // The rows are sorted so the checks do not depend on the order in which the browser fills its
    // list.
    static QStringList Rows(const QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        out.sort();
        return out;
    }
};

TEST_F(GroupBrowserTest, ListsTheGroupsThatSuitTheCaller)
{
    frmInventoryGroupBrowser b;
    // The test expects the category to match regardless of case ("lights" against the LIGHTS
    // items), "Big" to be left out at 40, and the group with no main item to be listed while the
    // second argument is true.
    b.Setup(QStringLiteral("lights"), true, 40);
    EXPECT_EQ(Rows(b.Groups()), (QStringList{"Labor Only", "Lights"}));
    EXPECT_FALSE(b.SelectButton()->isEnabled());
    // With this category only the group without a main item is expected.
    b.Setup(QStringLiteral("DONOTSHOWMAININVENTORY"), true, 0);
    EXPECT_EQ(Rows(b.Groups()), QStringList{"Labor Only"});
    // With false, "Labor Only" is expected to be left out, and a count of 0 lets "Big" in.
    b.Setup(QStringLiteral("LIGHTS"), false, 0);
    EXPECT_EQ(Rows(b.Groups()), (QStringList{"Big", "Lights"}));
}

// Shown with the focus in the group list, nothing is chosen until the user picks a row.
TEST_F(GroupBrowserTest, ItOpensWithNoGroupChosen)
{
    frmInventoryGroupBrowser b;
    b.Setup(QStringLiteral("LIGHTS"), true, 40);
    b.show();
    b.activateWindow();
    b.Groups()->setFocus(Qt::TabFocusReason);
    // The focus-in event is sent by hand so the list's focus handling runs even where the window
    // system gives no focus; it must not choose a row.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(b.Groups(), &in);
    QCoreApplication::processEvents();
    EXPECT_FALSE(b.SelectButton()->isEnabled());
    EXPECT_EQ(b.MainItemText()->text(), QStringLiteral("< Main Inventory Not Selected >"));
    EXPECT_TRUE(b.PRV_RetValue.isEmpty());
    // Select with no row chosen must leave the return value empty.
    b.cmdSelect_Click();
    EXPECT_TRUE(b.PRV_RetValue.isEmpty());
}

TEST_F(GroupBrowserTest, ChoosingShowsTheGroupAndCloseReturnsNothing)
{
    frmInventoryGroupBrowser b;
    b.Setup(QStringLiteral("LIGHTS"), true, 40);
    const auto rows = b.Groups()->findItems(QStringLiteral("Lights"), Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1);
    // Making the row current is enough to choose it; no click is sent.
    b.Groups()->setCurrentItem(rows.front());
    EXPECT_TRUE(b.SelectButton()->isEnabled());
    EXPECT_TRUE(b.MainItemText()->text().contains(QStringLiteral("Can")));
    // Quantity and description each in its column.
    ASSERT_EQ(b.Items()->topLevelItemCount(), 1);
    EXPECT_EQ(b.Items()->headerItem()->text(0), QStringLiteral("Qty"));
    EXPECT_EQ(b.Items()->topLevelItem(0)->text(0), QStringLiteral("2"));
    EXPECT_TRUE(b.Items()->topLevelItem(0)->text(1).contains(QStringLiteral("Trim")));
    b.cmdSelect_Click();
    // The value handed back is the full path of the group file, not the group's name.
    EXPECT_EQ(b.PRV_RetValue, AppendToPath(InventoryGroupsPath, QStringLiteral("Lights.dbg")));

    frmInventoryGroupBrowser c;
    c.Setup(QStringLiteral("LIGHTS"), true, 40);
    c.Groups()->setCurrentRow(0);
    // Close discards the choice even though a row is current.
    c.findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
    EXPECT_TRUE(c.PRV_RetValue.isEmpty());
}

TEST_F(GroupBrowserTest, TheDividerKeepsRoomBelowAndComesBackWhereItWasLeft)
{
    {
        frmInventoryGroupBrowser b;
        b.Setup(QStringLiteral("LIGHTS"), true, 40);
        b.resize(500, 600);
        b.show();
        auto *split = b.findChild<QSplitter *>(QStringLiteral("WindowDividerGroups"));
        ASSERT_NE(split, nullptr);
        // Dragged far down, the divider still leaves 200 pixels under it.
        split->setSizes({5000, 1});
        // The test expects setSizes to be clamped, so asking for 5000 and 1 still leaves the lower
        // pane at least 200 pixels.
        EXPECT_GE(split->sizes().value(1), 200);
        split->setSizes({150, split->height() - 150});
        EXPECT_EQ(b.DividerTop(), 150);
        // Closing stores the divider in the settings file of the temporary home, which the new
        // browser below reads back.
        b.findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
    }
    frmInventoryGroupBrowser again;
    again.Setup(QStringLiteral("LIGHTS"), true, 40);
    EXPECT_EQ(again.DividerTop(), 150);
}
