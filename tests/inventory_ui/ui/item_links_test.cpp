/*
 * Checks the item search helpers without a window: IsSearchMatch against one record for a table of
 * search texts, and the SearchLink list helpers, whose positions are counted from 1.
 */
#include "inventory_ui/item_links.h"

#include <gtest/gtest.h>

namespace {

struct MatchCase
{
    const char *search;
    bool expected;
};

TEST(SearchMatchTest, TextAndNumberRules)
{
    DbItemRecord record;
    ClearDbItemRecord(record);
    record.ItemName.set(QStringLiteral("Deluxe ABC Trim"));
    record.Text2_1.set(QStringLiteral("QQ"));
    record.Long3 = 1500;
    record.Single2 = 12.3f;
    record.Single9 = 77.0f;

    // Text is trimmed and matched ignoring case; commas are dropped from numbers, so "1,2.3" reads
    // as 12.3 and matches Single2, while "1.2.3" is not a number.
    const MatchCase cases[] = {
        {"abc", true},     {"  ABC  ", true}, {"qq", false},  // the 2-character field is not searched
        {"1,500", true},   {"1500", true},    {"1,2.3", true}, {"12.3", true},
        {"1.2.3", false},  {"12a", false},    {"0", false},   {"77", false}, // Single 9 is not compared
        {"", false},       {"   ", false},
    };
    for (const MatchCase &c : cases)
        EXPECT_EQ(IsSearchMatch(QString::fromLatin1(c.search), record), c.expected) << c.search;
}

TEST(SearchLinksTest, FindDeleteAndShiftWithinOneFile)
{
    QList<SearchLink> links = {{"A.zqi", 1}, {"B.zqi", 3}, {"a.ZQI ", 3}, {"A.zqi", 5}};
    // The file name is compared trimmed and ignoring case, so position 3, "a.ZQI " with record 3,
    // is found; 0 means none was found.
    EXPECT_EQ(FindSearchLink(links, 0, " a.zqi", 3), 3);
    EXPECT_EQ(FindSearchLink(links, 2, "A.zqi", 0), 3);
    EXPECT_EQ(FindSearchLink(links, 1, "C.zqi", 0), 0);
    // Links of A.zqi past record 2 move down by one, 3 to 2 and 5 to 4, while record 1 and the
    // B.zqi link stay.
    ShiftSearchLinks(links, "A.zqi", 2, -1);
    EXPECT_EQ(links[0].RecordNumber, 1);
    EXPECT_EQ(links[1].RecordNumber, 3);
    EXPECT_EQ(links[2].RecordNumber, 2);
    EXPECT_EQ(links[3].RecordNumber, 4);
    // Position 5 is past the four links, so -1 is returned and nothing is removed.
    EXPECT_EQ(DeleteSearchLink(links, 5).Number, -1);
    EXPECT_EQ(DeleteSearchLink(links, 1).Number, 0);
    EXPECT_EQ(links.size(), 3);
}

} // namespace
