// The organizer combos: sorted by name, each row with its record and code string, and the
// row of a code string with the "All" fall-back.
#include "libraries/model/library_organizer_file.h"
#include "libraries/ui/library_organizer_lists.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QTemporaryDir>

TEST(OrganizerLists, SortedRowsFindTheirCodes)
{
    QTemporaryDir dir;
    SetLibraryOrganizerFilePath(dir.filePath("Library Organizer.dat"));
    // Adds a record under main category 1 with the given characters as its code string; 0 as the
    // record number appends. Sub-category 4 is the default.
    const auto put = [](const char *name, const char *codes, long sub = 4) {
        LibraryOrganizerRecord r;
        r.MainCategory = 1;
        r.SubCategory = qint32(sub);
        r.Name = name;
        r.SetCodeString(codes);
        r.EndMarker = LibraryOrganizerEndMarker;
        ASSERT_TRUE(PutLibraryOrganizerRecord(0, r).ok());
    };
    put("Kitchen", "KC");
    put("Bath", "BA");
    put("All", "ABC");
    put("Garage", "GG", 5);

    QComboBox combo;
    // Only the three sub-category 4 records are listed, sorted by name although they were added
    // Kitchen, Bath, All.
    ASSERT_TRUE(FillLibraryOrganizerList(1, 4, &combo).ok());
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0).trimmed(), "All");
    EXPECT_EQ(combo.itemText(1).trimmed(), "Bath");
    EXPECT_EQ(combo.itemText(2).trimmed(), "Kitchen");
    // Kitchen was put first, so its row carries record number 1.
    EXPECT_EQ(combo.itemData(2, OrganizerRecordRole).toLongLong(), 1);
    EXPECT_EQ(FindOrganizerListRow(&combo, "KC", false), 2);
    EXPECT_EQ(FindOrganizerListRow(&combo, "ZZ", false), -1);
    // With the fall-back on, an unknown code string gives row 0, the "All" row here, instead of
    // -1.
    EXPECT_EQ(FindOrganizerListRow(&combo, "ZZ", true), 0);

    QListWidget list;
    ASSERT_TRUE(FillLibraryOrganizerList(1, 5, &list).ok());
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->text(), "Garage");
    // The organizer file path is global, so it is cleared before the temporary directory goes
    // away.
    SetLibraryOrganizerFilePath(QString());
}
