// Row look-ups in the combo boxes and lists of the dialogs.
#include "shell/window/list_lookups.h"

#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

// Matching trims both the search text and the item, ignores letter case and needs the whole text.
// "Courier" finds nothing, empty text never matches, and in the tree only the first column is
// searched, so "other" is not found.
TEST(ListLookups, TextMatchesTrimmedInAnyLetterCase)
{
    QComboBox combo;
    combo.addItems({"Arial", " Courier New  ", "Times"});
    QListWidget list;
    list.addItems({"Arial", " Courier New  ", "Times"});
    QTreeWidget tree;
    for (const char *t : {"Arial", " Courier New  ", "Times"})
        tree.addTopLevelItem(new QTreeWidgetItem(QStringList{t, "other"}));
    const struct
    {
        const char *text;
        int row;
    } cases[] = {{"courier new", 1}, {"  ARIAL ", 0}, {"Courier", -1}, {"", -1}, {"other", -1}};
    for (const auto &c : cases) {
        EXPECT_EQ(FindComboItem(&combo, c.text), c.row) << c.text;
        EXPECT_EQ(FindListItem(&list, c.text), c.row) << c.text;
        EXPECT_EQ(FindListItem(&tree, c.text), c.row) << c.text;
    }
}

TEST(ListLookups, RowsByTheirDataAndSelectedRows)
{
    QListWidget list;
    QTreeWidget tree;
    tree.setColumnCount(2);
    tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Key 3 occurs twice, and each look-up gives its first row, 1.
    const long keys[] = {7, 3, 12, 3};
    for (long k : keys) {
        auto *item = new QListWidgetItem(QStringLiteral("row"));
        item->setData(Qt::UserRole + 2, qlonglong(k));
        list.addItem(item);
        auto *line = new QTreeWidgetItem(QStringList{"row", "x"});
        line->setData(0, Qt::UserRole, QString::number(k)); // read as a number
        tree.addTopLevelItem(line);
    }
    EXPECT_EQ(FindListRowByCargo(&list, 3, Qt::UserRole + 2), 1);
    EXPECT_EQ(FindListRowByCargo(&list, 12, Qt::UserRole + 2), 2);
    // Without the role argument the look-up reads another role and finds nothing.
    EXPECT_EQ(FindListRowByCargo(&list, 3), -1); // another role
    EXPECT_EQ(FindListRowByCargo(&tree, 12), 2);
    EXPECT_EQ(FindListRowByCargo(&tree, 99), -1);

    EXPECT_EQ(CountSelectedListRows(&tree), 0);
    tree.topLevelItem(0)->setSelected(true);
    tree.topLevelItem(3)->setSelected(true);
    list.item(2)->setSelected(true);
    // A row counts once, however many columns it has.
    EXPECT_EQ(CountSelectedListRows(&tree), 2);
    EXPECT_EQ(CountSelectedListRows(&list), 1);
}

TEST(ListLookups, SortedInsertGoesBeforeAnEqualItem)
{
    QComboBox combo;
    combo.addItems({"alpha", "Beta", "gamma"});
    // The comparison ignores case, and a new item goes before its equal, so "beta" lands at 1,
    // ahead of "Beta". The return value is the index the item was inserted at.
    EXPECT_EQ(InsertSortedComboItem(&combo, "beta"), 1);
    EXPECT_EQ(InsertSortedComboItem(&combo, "zeta"), 4);
    // The result is that it goes after "zeta", behind letters of either case.
    EXPECT_EQ(InsertSortedComboItem(&combo, "_under"), 5); // "_" sorts after the capitals
    EXPECT_EQ(InsertSortedComboItem(&combo, "Aaron"), 0);
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    EXPECT_EQ(items, (QStringList{"Aaron", "alpha", "beta", "Beta", "gamma", "zeta", "_under"}));
}
