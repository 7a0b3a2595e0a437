/*
 * Tests the selection list manager form against a list file of fixed-width Latin-1 records, each
 * entry padded with spaces to 15 bytes. The fixture writes such files, reads them back as trimmed
 * entries, and reads the shown rows and the three item buttons. Together these let each test
 * compare the file, the list and the button states after one action. Open builds a fresh form and
 * calls Setup with the name and width. Select sets the current row and calls UpdateItemButtons
 * directly, so button states read afterwards match that row; file failures are injected through
 * SetDatabaseFileFaults and show up in the fixture's messages.
 */
#include "inventory_ui/frm_list_manager.h"

#include "inventory_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

namespace {

class ListManagerTest : public InventoryFixture
{
protected:
    const QString name = QStringLiteral("HVAC_Color.zql");
    static constexpr int width = 15;

    // Path of the list file inside DatabasePath; every read and write in this fixture uses this
    // one file.
    QString Path() const { return AppendToPath(DatabasePath, name); }
    void WriteList(const QStringList &entries, const QByteArray &tail = {})
    {
        QByteArray bytes;
        // Each entry is left-justified to width bytes, e.g. "White" becomes "White" plus 10
        // spaces; a longer entry is not cut. The tail is appended raw, so a test can add a partial
        // record.
        for (const QString &e : entries)
            bytes += e.leftJustified(width, QLatin1Char(' ')).toLatin1();
        bytes += tail;
        QFile file(Path());
        // ASSERT here only returns from this helper, not from the calling test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList FileEntries() const
    {
        QFile file(Path());
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("<missing>")};
        const QByteArray bytes = file.readAll();
        QStringList entries;
        // Whole records only: with 48 bytes and width 15 it reads offsets 0, 15 and 30 and drops
        // the 3 bytes left over.
        for (qsizetype off = 0; off + width <= bytes.size(); off += width)
            entries << QString::fromLatin1(bytes.mid(off, width)).trimmed();
        return entries;
    }
    QStringList Shown() const
    {
        QStringList rows;
        for (int r = 0; r < manager->List1->count(); ++r)
            rows << manager->List1->item(r)->text();
        return rows;
    }
    std::array<bool, 3> Buttons() const
    {
        // Index 0 moves the selected entry up, 1 moves it down and 2 deletes it, as the tests
        // below exercise.
        return {manager->ctcmdItem[0]->isEnabled(), manager->ctcmdItem[1]->isEnabled(),
                manager->ctcmdItem[2]->isEnabled()};
    }
    frmDatabaseListManager &Open()
    {
        // Replaces any earlier form, so each Open starts from the file as it is now.
        manager = std::make_unique<frmDatabaseListManager>();
        manager->Setup(name, width);
        return *manager;
    }
    void Select(int row)
    {
        manager->List1->setCurrentRow(row);
        manager->UpdateItemButtons();
    }
    std::unique_ptr<frmDatabaseListManager> manager;
};

TEST_F(ListManagerTest, LoadsEntriesInFileOrderAndSkipsAShortPieceAtTheEnd)
{
    // The 3-byte tail is shorter than one record and must not appear, and the leading spaces of "
    // Almond" are not shown. Nothing is selected after loading, so all three buttons are off.
    WriteList({"White", "  Almond", "Black"}, QByteArray("Gre"));
    Open();
    EXPECT_EQ(manager->windowTitle(), QStringLiteral("List Manager"));
    EXPECT_EQ(Shown(), (QStringList{"White", "Almond", "Black"}));
    EXPECT_EQ(Buttons(), (std::array<bool, 3>{false, false, false}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ListManagerTest, AMissingFileShowsAnEmptyListWithoutAMessage)
{
    Open();
    EXPECT_EQ(manager->List1->count(), 0);
    EXPECT_TRUE(messages.isEmpty());
    // Opening must not create the file.
    EXPECT_FALSE(QFile::exists(Path()));
}

TEST_F(ListManagerTest, ItemButtonsFollowTheSelection)
{
    WriteList({"A", "B", "C"});
    Open();
    const struct
    {
        int row;
        std::array<bool, 3> enabled;
    } cases[] = {{0, {false, true, true}}, {1, {true, true, true}}, {2, {true, false, true}}};
    for (const auto &c : cases) {
        Select(c.row);
        EXPECT_EQ(Buttons(), c.enabled) << "row " << c.row;
    }
}

TEST_F(ListManagerTest, MovingAnEntryChangesFileAndListAndKeepsItSelected)
{
    WriteList({"A", "B", "C"});
    Open();
    Select(2);
    // Up on C at row 2 swaps it with B; the selection follows the entry to row 1.
    manager->ctcmdItem_Click(0);
    EXPECT_EQ(FileEntries(), (QStringList{"A", "C", "B"}));
    EXPECT_EQ(Shown(), (QStringList{"A", "C", "B"}));
    EXPECT_EQ(manager->List1->currentRow(), 1);

    manager->ctcmdItem_Click(0);
    EXPECT_EQ(FileEntries(), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(manager->List1->currentRow(), 0);
    EXPECT_FALSE(manager->ctcmdItem[0]->isEnabled());

    // The first entry cannot move up: the disabled button does nothing.
    manager->ctcmdItem_Click(0);
    EXPECT_EQ(FileEntries(), (QStringList{"C", "A", "B"}));

    // Down on C at row 0 swaps it with A, giving back A, C, B.
    manager->ctcmdItem_Click(1);
    EXPECT_EQ(FileEntries(), (QStringList{"A", "C", "B"}));
    EXPECT_EQ(Shown(), (QStringList{"A", "C", "B"}));
    EXPECT_EQ(manager->List1->currentRow(), 1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ListManagerTest, DeletingTheLastEntrySelectsTheNewLastAndTheOnlyEntryEmptiesTheList)
{
    WriteList({"A", "B", "C"});
    Open();
    Select(2);
    manager->ctcmdItem_Click(2);
    EXPECT_EQ(FileEntries(), (QStringList{"A", "B"}));
    EXPECT_EQ(Shown(), (QStringList{"A", "B"}));
    EXPECT_EQ(manager->List1->currentRow(), 1);

    Select(0);
    // Deleting row 0 of two leaves B as the only row, selected at row 0.
    manager->ctcmdItem_Click(2);
    EXPECT_EQ(Shown(), (QStringList{"B"}));
    EXPECT_EQ(manager->List1->currentRow(), 0);

    manager->ctcmdItem_Click(2);
    // The emptied file is kept: FileEntries gives an empty list rather than the missing marker.
    EXPECT_EQ(FileEntries(), QStringList());
    EXPECT_EQ(manager->List1->count(), 0);
    EXPECT_EQ(Buttons(), (std::array<bool, 3>{false, false, false}));
}

TEST_F(ListManagerTest, TheDeleteKeyDeletesTheSelectedEntry)
{
    WriteList({"A", "B"});
    Open();
    // The same event object is sent twice; the first send happens while no row is current.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(manager->List1, &press);
    EXPECT_EQ(FileEntries(), (QStringList{"A", "B"})); // nothing selected
    Select(0);
    QCoreApplication::sendEvent(manager->List1, &press);
    EXPECT_EQ(FileEntries(), (QStringList{"B"}));
}

TEST_F(ListManagerTest, AFileRemovedMeanwhileLeavesTheListAsItIs)
{
    WriteList({"A", "B"});
    Open();
    QFile::remove(Path());
    Select(1);
    // Deleting after the file is gone leaves the rows and reports nothing, and the delete button
    // stays on since row 1 is still selected.
    manager->ctcmdItem_Click(2);
    EXPECT_EQ(Shown(), (QStringList{"A", "B"}));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(manager->ctcmdItem[2]->isEnabled());
}

TEST_F(ListManagerTest, AFailedWriteIsReportedAndLosesNoEntry)
{
    WriteList({"A", "B", "C"});
    Open();
    DatabaseFileFaults faults;
    // Every write fails, whatever the path, until the faults are cleared.
    faults.failWrite = [](const QString &) { return true; };
    SetDatabaseFileFaults(faults);
    Select(1);
    // Both the move and the delete fail, and each adds one message, hence two.
    manager->ctcmdItem_Click(0);
    manager->ctcmdItem_Click(2);
    // Faults are cleared before FileEntries reads, so the check sees the real file.
    SetDatabaseFileFaults({});
    EXPECT_EQ(FileEntries(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(Shown(), (QStringList{"A", "B", "C"}));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(
        QStringLiteral("Selection List File Error: The following error occurred while accessing the selection list "
                       "file 'HVAC_Color.zql':\r\n\r\n")));
}

TEST_F(ListManagerTest, AnUnreadableFileIsReportedOnLoading)
{
    WriteList({"A", "B"});
    DatabaseFileFaults faults;
    faults.failRead = [](const QString &) { return true; };
    SetDatabaseFileFaults(faults);
    // The read fault is active only while Setup loads the list.
    Open();
    SetDatabaseFileFaults({});
    EXPECT_EQ(manager->List1->count(), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Selection List Error: ")));
}

TEST_F(ListManagerTest, ANameThatLeavesTheDatabaseFolderIsNotOpened)
{
    QFile outside(AppendToPath(InventoryPath, QStringLiteral("Outside.zql")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    // One full 15-byte record, so the file would load if it were opened.
    outside.write(QByteArray("Secret         "));
    outside.close();
    manager = std::make_unique<frmDatabaseListManager>();
    // A name with a parent-directory step must not be read, even though its target exists.
    manager->Setup(QStringLiteral("../Outside.zql"), width);
    EXPECT_EQ(manager->List1->count(), 0);
}

} // namespace
