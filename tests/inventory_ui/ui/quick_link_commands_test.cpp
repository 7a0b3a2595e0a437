/*
 * Drives the quick-link list of the database manager window through its toolbar and checks both
 * the visible rows and the link file after each command. The fixture scripts text prompts: each
 * answer is queued in typed beforehand, and every caption shown is logged in asked. Each test
 * writes the file, opens the window, picks a row and calls SetQuickLinksToolbarState before
 * clicking, because the enabled buttons follow the current row. In these tests button 1 follows a
 * link, 2 and 3 move a row up and down, 4 adds a divider, 5 edits the text and 6 deletes.
 */
#include "inventory_fixture.h"

#include "inventory_ui/inventory_editors.h"
#include "shell/dialogs/message_box.h"

#include <QListWidget>

class QuickLinkCommandsTest : public InventoryFixture
{
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        ResetInventoryEditorServices();
        InstallInventoryEditorCommands();
        // The prompt handler logs "caption [initial]" to asked and checks the 150-character limit.
        // It then answers with the next entry of typed, or cancels by returning false once typed
        // is empty.
        InventoryEditorServices.AskText = [this](const QString &caption, long, const QString &, const QString &initial,
                                                 long maxLength, const QString &, bool, QString &text) {
            asked << caption + QStringLiteral(" [") + initial + QStringLiteral("]");
            EXPECT_EQ(maxLength, 150);
            if (typed.isEmpty())
                return false;
            text = typed.takeFirst();
            return true;
        };
    }
    void TearDown() override
    {
        // Resets the services again before the base teardown, mirroring SetUp, so no test sees
        // another's handler.
        ResetInventoryEditorServices();
        InventoryFixture::TearDown();
    }
    void ThreeLinks()
    {
        // The middle record has no target and record number -1, which ExpectRowsMatchFile treats
        // as a divider; the other two name records 1 and 3 of the same target.
        WriteLinks({Link(QStringLiteral("First"), QStringLiteral("LIGHTS_RECESSED.zqi"), 1),
                    Link(QStringLiteral("Group"), QString(), -1),
                    Link(QStringLiteral("Third"), QStringLiteral("LIGHTS_RECESSED.zqi"), 3)});
    }
    QStringList Rows(const frmDatabaseManager &w) const
    {
        QStringList out;
        for (int r = 0; r < w.ctListQuickLinks->count(); ++r)
            out << w.ctListQuickLinks->item(r)->text();
        return out;
    }
    QStringList FileTexts()
    {
        QStringList out;
        // Texts are trimmed, so a divider typed as blanks compares equal to an empty string.
        for (const QuickLinkRecord &link : ReadLinks())
            out << link.LinkText.trimmed();
        return out;
    }
    // Each row must still refer to the record it shows.
    void ExpectRowsMatchFile(const frmDatabaseManager &w)
    {
        // A row's UserRole holds the 1-based record number it shows, and UserRole + 1 says whether
        // it is a divider. The check must hold straight after each command, not only after a
        // reload. ASSERT_GE stops before links[n - 1] when the number is 0 or missing.
        const QList<QuickLinkRecord> links = ReadLinks();
        ASSERT_EQ(w.ctListQuickLinks->count(), links.size());
        for (int r = 0; r < links.size(); ++r) {
            const long n = w.ctListQuickLinks->item(r)->data(Qt::UserRole).toLongLong();
            ASSERT_GE(n, 1);
            EXPECT_EQ(w.ctListQuickLinks->item(r)->text(), links[n - 1].LinkText.trimmed()) << r;
            EXPECT_EQ(w.ctListQuickLinks->item(r)->data(Qt::UserRole + 1).toBool(),
                      links[n - 1].LinkRecordNumber == -1)
                << r;
        }
    }

    QStringList asked;
    QStringList typed;
};

TEST_F(QuickLinkCommandsTest, MovesSwapRecordsAndFollowTheRow)
{
    ThreeLinks();
    frmDatabaseManager &w = Open();
    // Row 0 cannot move up, so button 2 is off. Moving it down swaps the first two records in the
    // file, and the current row follows to 1.
    w.ctListQuickLinks->setCurrentRow(0);
    w.SetQuickLinksToolbarState();
    EXPECT_FALSE(w.cttbQuickLinks->IsEnabled(2));
    w.cttbQuickLinks_ButtonClick(3);
    EXPECT_EQ(FileTexts(), (QStringList{"Group", "First", "Third"}));
    EXPECT_EQ(w.ctListQuickLinks->currentRow(), 1);
    ExpectRowsMatchFile(w);
    // The moved link is current and can be followed; the divider that took its place cannot.
    EXPECT_TRUE(w.cttbQuickLinks->IsEnabled(1));
    w.ctListQuickLinks->setCurrentRow(0);
    w.SetQuickLinksToolbarState();
    EXPECT_FALSE(w.cttbQuickLinks->IsEnabled(1));
    // Third is the last row, so moving down is off. Moving it up swaps the last two records, and
    // row 1 is current again.
    w.ctListQuickLinks->setCurrentRow(2);
    w.SetQuickLinksToolbarState();
    EXPECT_FALSE(w.cttbQuickLinks->IsEnabled(3));
    w.cttbQuickLinks_ButtonClick(2);
    EXPECT_EQ(FileTexts(), (QStringList{"Group", "Third", "First"}));
    EXPECT_EQ(w.ctListQuickLinks->currentRow(), 1);
    ExpectRowsMatchFile(w);
}

TEST_F(QuickLinkCommandsTest, DividersGoAfterTheCurrentRowOrFirst)
{
    // No file yet: the first write creates it.
    frmDatabaseManager &w = Open();
    // Two spaces are queued as the divider text; FileTexts trims them to an empty string.
    typed << QStringLiteral("  ");
    // With no row, only "Add A Divider" is not available from the toolbar; run it directly.
    InventoryManagerServices.RunQuickLinkCommand(w, 4);
    EXPECT_EQ(FileTexts(), (QStringList{""}));
    EXPECT_EQ(ReadLinks()[0].LinkRecordNumber, -1);
    ExpectRowsMatchFile(w);

    // The expected file keeps the first divider ahead of the three links. After LoadQuickLinks,
    // row 1 is First, so the divider Kitchen lands right after it, before Group.
    ThreeLinks();
    w.LoadQuickLinks();
    w.ctListQuickLinks->setCurrentRow(1);
    w.SetQuickLinksToolbarState();
    typed << QStringLiteral("Kitchen");
    w.cttbQuickLinks_ButtonClick(4);
    EXPECT_EQ(FileTexts(), (QStringList{"", "First", "Kitchen", "Group", "Third"}));
    ExpectRowsMatchFile(w);
    // A new divider is asked for with an empty initial text.
    EXPECT_EQ(asked.last(), QStringLiteral("Quick Link Divider []"));

    // Cancel changes nothing.
    w.cttbQuickLinks_ButtonClick(4);
    // typed is empty now, so the prompt returns false and the file keeps its five records.
    EXPECT_EQ(FileTexts().size(), 5);
}

TEST_F(QuickLinkCommandsTest, EditRenamesOnlyTheText)
{
    ThreeLinks();
    frmDatabaseManager &w = Open();
    w.ctListQuickLinks->setCurrentRow(2);
    w.SetQuickLinksToolbarState();
    // The prompt offers the old text Third as its initial value, and the surrounding spaces of the
    // answer are trimmed before storing. Only LinkText changes; the target and record number 3
    // stay.
    typed << QStringLiteral(" Renamed ");
    w.cttbQuickLinks_ButtonClick(5);
    EXPECT_EQ(asked.last(), QStringLiteral("Edit Quick Link Text [Third]"));
    const QList<QuickLinkRecord> links = ReadLinks();
    EXPECT_EQ(links[2].LinkText.trimmed(), QStringLiteral("Renamed"));
    EXPECT_EQ(links[2].LinkTarget.trimmed(), QStringLiteral("LIGHTS_RECESSED.zqi"));
    EXPECT_EQ(links[2].LinkRecordNumber, 3);
    EXPECT_EQ(w.ctListQuickLinks->item(2)->text(), QStringLiteral("Renamed"));
}

TEST_F(QuickLinkCommandsTest, DeleteAsksAndKeepsARowCurrent)
{
    ThreeLinks();
    frmDatabaseManager &w = Open();
    w.ctListQuickLinks->setCurrentRow(2);
    w.SetQuickLinksToolbarState();
    // The fixture's message box answers No: the file keeps all three records, and exactly one
    // confirmation is shown.
    answer = MsgResultNo;
    w.cttbQuickLinks_ButtonClick(6);
    EXPECT_EQ(FileTexts().size(), 3);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Delete Quick Link Item: Are you sure")));

    // From here every deletion is confirmed. Deleting Third, the last row, leaves row 1 current,
    // the new last row; deleting row 0 then leaves Group current at row 0.
    answer = MsgResultYes;
    w.cttbQuickLinks_ButtonClick(6);
    EXPECT_EQ(FileTexts(), (QStringList{"First", "Group"}));
    EXPECT_EQ(w.ctListQuickLinks->currentRow(), 1);
    w.ctListQuickLinks->setCurrentRow(0);
    w.SetQuickLinksToolbarState();
    w.cttbQuickLinks_ButtonClick(6);
    EXPECT_EQ(FileTexts(), (QStringList{"Group"}));
    ExpectRowsMatchFile(w);
    EXPECT_EQ(w.ctListQuickLinks->currentRow(), 0);
    // Removing the only record empties the list, and with no current row all six toolbar buttons
    // are off.
    w.cttbQuickLinks_ButtonClick(6);
    EXPECT_TRUE(FileTexts().isEmpty());
    EXPECT_EQ(w.ctListQuickLinks->count(), 0);
    for (int b = 1; b <= 6; ++b)
        EXPECT_FALSE(w.cttbQuickLinks->IsEnabled(b)) << b;
}
