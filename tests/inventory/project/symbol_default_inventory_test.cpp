/*
 * Exercises a file of fixed-size symbol default entries, each 952 bytes and keyed by sub-category,
 * item type and mode, with a kind (0 for the main entry, 1 for additional ones) and a quantity.
 * Writes append or overwrite by 1-based entry number, reads and searches walk that numbering, and
 * deletion closes gaps and cuts the file. The record calls take an open DatabaseFile or nullptr;
 * with nullptr they open the file themselves and fail with -1 while another unshared holder keeps
 * it. ApplySymbolDefaultInventory then copies the matching entries into a symbol's label fields
 * and the project's SymbolDBInfo list.
 */
#include "inventory/project/apply_symbol_defaults.h"
#include "inventory/project/inventory_fixture.h"
#include "inventory/symbol_default_inventory.h"

#include <QFileInfo>

namespace {

class SymbolDefaults : public InventoryTest
{
protected:
    // Appends an entry for the key (4, 3, 2) unless another key is given.
    static long Add(long kind, const QString &name, long quantity = 1, long sub = 4, long type = 3, long mode = 2)
    {
        // An entry number of 0 asks for an append, and the writer stores the new entry's number
        // back into n.
        long n = 0;
        return WriteSymbolDefaultInventoryRecord(nullptr, n, sub, type, mode, kind, quantity, Item(name));
    }

    // Entry names in file order.
    static QString EntryNames()
    {
        QStringList names;
        // Entries are numbered from 1, so the loop runs through count inclusive.
        const long count = GetSymbolDefaultEntryCount(nullptr);
        for (long n = 1; n <= count; ++n) {
            SymbolDefaultInventoryHeader h;
            ProjectInventoryItem item;
            EXPECT_EQ(ReadSymbolDefaultInventoryRecord(nullptr, n, h, item), 0);
            // Trimmed so the joined list compares against plain names.
            names << item.ItemName.trimmed();
        }
        return names.join(QLatin1Char(','));
    }

    // Each entry takes 952 bytes, so the sizes checked below are entry counts times 952.
    static qint64 FileSize() { return QFileInfo(SymbolDefaultInventoryFile).size(); }
};

TEST_F(SymbolDefaults, WriteAppendsAndReadsBack)
{
    long n = 0;
    EXPECT_EQ(WriteSymbolDefaultInventoryRecord(nullptr, n, 4, 3, 2, 0, 1, Item("main")), 1);
    EXPECT_EQ(n, 1);
    ASSERT_EQ(FileSize(), 952);
    QFile f(SymbolDefaultInventoryFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    EXPECT_EQ(bytes.mid(24, 8), QByteArray(8, '\0'));

    SymbolDefaultInventoryHeader h;
    ProjectInventoryItem item;
    ASSERT_EQ(ReadSymbolDefaultInventoryRecord(nullptr, 1, h, item), 0);
    EXPECT_EQ(h.EntryVersion, 1.0f);
    EXPECT_EQ(h.SymbolSubCategory, 4);
    EXPECT_EQ(h.SymbolItemType, 3);
    EXPECT_EQ(h.SymbolMode, 2);
    EXPECT_EQ(h.EntryKind, 0);
    EXPECT_EQ(h.EntryQuantity, 1);
    EXPECT_TRUE(IsSameInventoryItem(item, Item("main")));
    // Entry numbers outside 1..count, here 0 and 2 with a single entry, read as -1.
    EXPECT_EQ(ReadSymbolDefaultInventoryRecord(nullptr, 0, h, item), -1);
    EXPECT_EQ(ReadSymbolDefaultInventoryRecord(nullptr, 2, h, item), -1);

    // Over an entry in place; past the end is refused.
    n = 1;
    // n = 1 overwrites the first entry instead of appending, so one entry remains.
    EXPECT_EQ(WriteSymbolDefaultInventoryRecord(nullptr, n, 4, 3, 2, 0, 1, Item("other")), 1);
    EXPECT_EQ(EntryNames(), "other");
    n = 5;
    // Entry 5 lies beyond the one entry held, so the write returns -1 and the file keeps its 952
    // bytes.
    EXPECT_EQ(WriteSymbolDefaultInventoryRecord(nullptr, n, 4, 3, 2, 0, 1, Item("gap")), -1);
    EXPECT_EQ(FileSize(), 952);
}

TEST_F(SymbolDefaults, FindListAndCount)
{
    // Missing file: made empty, and the search says "nothing".
    EXPECT_EQ(FindSymbolDefaultInventoryRecord(nullptr, 4, 3, 2, 0, 1), -1);
    EXPECT_TRUE(QFileInfo::exists(SymbolDefaultInventoryFile));

    Add(1, "x", 1, 5, 3, 2); // another symbol
    Add(0, "main");
    Add(1, "a", 2);
    Add(1, "b", 3);
    Add(1, "c", 1);
    // The last argument is the entry number the search starts from: 0 is refused with -1, start 1
    // finds main at 2 and a at 3, start 4 finds b at 4, and start 9, past the five entries, gives
    // 0 for no match.
    EXPECT_EQ(FindSymbolDefaultInventoryRecord(nullptr, 4, 3, 2, 0, 0), -1);
    EXPECT_EQ(FindSymbolDefaultInventoryRecord(nullptr, 4, 3, 2, 0, 1), 2);
    EXPECT_EQ(FindSymbolDefaultInventoryRecord(nullptr, 4, 3, 2, 1, 1), 3);
    EXPECT_EQ(FindSymbolDefaultInventoryRecord(nullptr, 4, 3, 2, 1, 4), 4);
    EXPECT_EQ(FindSymbolDefaultInventoryRecord(nullptr, 4, 3, 2, 1, 9), 0);
    // The item is compared too: c is found at 5, while x exists only under sub-category 5 and
    // gives 0.
    EXPECT_EQ(FindSymbolDefaultInventoryItem(nullptr, 4, 3, 2, 1, 1, Item("c")), 5);
    EXPECT_EQ(FindSymbolDefaultInventoryItem(nullptr, 4, 3, 2, 1, 1, Item("x")), 0);

    QString entries, quantities;
    // Entry numbers and quantities of the kind-1 entries for the key come back as parallel
    // semicolon lists in file order; entries 1 (sub-category 5) and 2 (kind 0) are left out.
    EXPECT_EQ(GetSymbolDefaultAdditionalLists(nullptr, 4, 3, 2, entries, quantities), 0);
    EXPECT_EQ(entries, "3;4;5");
    EXPECT_EQ(quantities, "2;3;1");
    // A key with no entries still returns 0, with empty lists.
    EXPECT_EQ(GetSymbolDefaultAdditionalLists(nullptr, 9, 9, 9, entries, quantities), 0);
    EXPECT_EQ(entries, "");

    // Main and 3 additional entries, one of them already in the array: 0 + 3.
    ProjectItemArray items{BlankProjectItem(), Item("b")};
    EXPECT_EQ(CountSymbolDefaultAdditionalItems(nullptr, 4, 3, 2, items), 3);
    items << Item("new1") << Item("new2");
    // Appending two items the file does not hold raises the count by exactly two.
    EXPECT_EQ(CountSymbolDefaultAdditionalItems(nullptr, 4, 3, 2, items), 5);
}

TEST_F(SymbolDefaults, DeletingClosesUpAndCutsTheFile)
{
    Add(0, "m");
    Add(1, "a1");
    Add(1, "a2");
    Add(0, "other", 1, 5);
    Add(1, "a3");
    Add(1, "other2", 1, 5);
    // With the match flag false every kind-1 entry of key (4, 3, 2) goes whatever its item: a1, a2
    // and a3 are removed, later entries move up and the file shrinks to three entries.
    ASSERT_EQ(DeleteSymbolDefaultDBItemRecord(nullptr, 4, 3, 2, 1, false, Item("")), 0);
    EXPECT_EQ(EntryNames(), "m,other,other2");
    EXPECT_EQ(FileSize(), 3 * 952);

    // An item the file does not hold: nothing changes.
    ASSERT_EQ(DeleteSymbolDefaultDBItemRecord(nullptr, 4, 3, 2, 0, true, Item("zzz")), 0);
    EXPECT_EQ(FileSize(), 3 * 952);
    // With the match flag only the equal item goes.
    Add(1, "b1");
    Add(1, "b2");
    // b1 and b2 share key and kind, so only the item comparison keeps b2.
    ASSERT_EQ(DeleteSymbolDefaultDBItemRecord(nullptr, 4, 3, 2, 1, true, Item("b1")), 0);
    EXPECT_EQ(EntryNames(), "m,other,other2,b2");

    QFile::resize(SymbolDefaultInventoryFile, 0);
    // An empty file has nothing to delete and reports -1.
    EXPECT_EQ(DeleteSymbolDefaultDBItemRecord(nullptr, 4, 3, 2, 1, false, Item("")), -1);
}

TEST_F(SymbolDefaults, OneOpenFileForSeveralCalls)
{
    // Opened without sharing; the handle is passed to each call so they reuse it instead of
    // opening the file themselves.
    DatabaseFile file = OpenSymbolDefaultDBFile(FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways);
    ASSERT_TRUE(file.isOpen());
    long n = 0;
    EXPECT_EQ(WriteSymbolDefaultInventoryRecord(&file, n, 4, 3, 2, 0, 1, Item("m")), 1);
    EXPECT_EQ(FindSymbolDefaultInventoryRecord(&file, 4, 3, 2, 0, 1), 1);
    // Not shared: a second open is refused while the first holds the file.
    DatabaseFile second = OpenSymbolDefaultDBFile(FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways);
    EXPECT_FALSE(second.isOpen());
    // Given nullptr, the call opens the file on its own, which the held handle blocks, so it fails
    // with -1 until the handle is closed.
    EXPECT_EQ(FindSymbolDefaultInventoryRecord(nullptr, 4, 3, 2, 0, 1), -1);
    file.close();
    EXPECT_EQ(FindSymbolDefaultInventoryRecord(nullptr, 4, 3, 2, 0, 1), 1);
}

TEST_F(SymbolDefaults, ApplyingGivesTheSymbolItsItems)
{
    // Empty or missing file: the label is left alone and the file is made.
    vd::EntityPtr first = AddObject(SymbolLabel("", "Power", "9", "1"));
    const QString before = first->label();
    EXPECT_EQ(ApplySymbolDefaultInventory(*first), 0);
    EXPECT_EQ(first->label(), before);
    EXPECT_TRUE(QFileInfo::exists(SymbolDefaultInventoryFile));

    Add(0, "main");
    Add(1, "extra", 1, 5); // another symbol
    Add(1, "box", 2);
    Add(1, "cover", 1);
    // Entries are now main at 1, extra at 2 under sub-category 5, box at 3 and cover at 4.
    EXPECT_EQ(ApplySymbolDefaultInventory(*first), 0);
    EXPECT_EQ(Field(first, 15), "1");
    // 2;3 matches the positions of box and cover in SymbolDBInfo counting from 1, not their entry
    // numbers 3 and 4, and field 20 carries their quantities 2 and 1.
    EXPECT_EQ(Field(first, 19), "2;3");
    EXPECT_EQ(Field(first, 20), "2;1");
    EXPECT_EQ(Names(SymbolDBInfo), "main,box,cover");

    // A second placement finds the items already in the project.
    vd::EntityPtr second = AddObject(SymbolLabel(""));
    EXPECT_EQ(ApplySymbolDefaultInventory(*second), 0);
    EXPECT_EQ(Field(second, 15), "1");
    EXPECT_EQ(Field(second, 19), "2;3");
    // The count stays at three, so items already in SymbolDBInfo are not added again.
    EXPECT_EQ(SymbolDBInfoCount(), 3);

    // Only a main entry: fields 19 and 20 keep what they held.
    vd::EntityPtr other = AddObject(SymbolLabel("", "Power", "7", "4").replace("1,4,3,2", "1,6,3,2"));
    long n = 0;
    // Key (6, 3, 2) gets only a kind-0 entry.
    WriteSymbolDefaultInventoryRecord(nullptr, n, 6, 3, 2, 0, 1, Item("solo"));
    EXPECT_EQ(ApplySymbolDefaultInventory(*other), 0);
    EXPECT_EQ(Field(other, 15), "4");
    EXPECT_EQ(Field(other, 19), "7");
    EXPECT_EQ(Field(other, 20), "4");

    // No file to open.
    SymbolDefaultInventoryFile = home.file("no folder/Default Inventory Database.dat");
    // The folder does not exist, so the file can be neither opened nor made, and applying returns
    // -1.
    EXPECT_EQ(ApplySymbolDefaultInventory(*other), -1);
}

TEST_F(SymbolDefaults, ShortLabelIsPadded)
{
    Add(0, "main");
    vd::EntityPtr e = AddObject("1,4,3,2");
    EXPECT_EQ(ApplySymbolDefaultInventory(*e), 0);
    // The label has only four fields; empty ones are added so the main value 1 lands in field 15.
    EXPECT_EQ(e->label(), "1,4,3,2,,,,,,,,,,,1");
}

} // namespace
