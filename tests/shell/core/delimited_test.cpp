/*
 * Checks the delimited-text helpers through what they return and how they change their argument:
 * reading, setting, counting and removing numbered fields, a set of small character and key
 * filters, key reuse in KeyedList, and reading the data fields kept in a text entity's link.
 * Fields are numbered from 1 throughout. The data-string cases use the delimiter
 * DataStringDelimiter returns rather than a literal.
 */
#include "shell/core/delimited.h"
#include "platform/vd/vd_entity.h"

#include <gtest/gtest.h>

TEST(Delimited, GetField)
{
    // An empty text, or a field number past the last field, gives an empty string rather than an
    // error.
    EXPECT_EQ(GetDelimitedField("", 1, ","), "");
    EXPECT_EQ(GetDelimitedField("a,b", 3, ","), "");
    EXPECT_EQ(GetDelimitedField("a,,c", 2, ","), "");
    EXPECT_EQ(GetDelimitedField("a,,c", 3, ","), "c");
    // A delimiter of several characters is matched whole, so the single colon stays inside field
    // 2.
    EXPECT_EQ(GetDelimitedField("a::b:c", 2, "::"), "b:c");
    EXPECT_EQ(GetDelimitedField("aXb", 2, "x"), ""); // case matters
}

TEST(Delimited, SetFieldAndDataString)
{
    QString empty;
    // The plain setter does not grow an empty text: it returns -1 and leaves the text empty.
    EXPECT_EQ(SetDelimitedField(empty, 1, "x", ","), -1);
    EXPECT_TRUE(empty.isEmpty());
    QString ab = "a,b";
    EXPECT_EQ(SetDelimitedField(ab, 2, "x", ","), 3);
    EXPECT_EQ(ab, "a,x");
    QString single = "a";
    EXPECT_EQ(SetDelimitedField(single, 1, "", ","), 0);

    const QString d = DataStringDelimiter();
    // SetDataStringField trims the blank from " a" and pads with empty fields up to the one it
    // sets, so field 3 of "a" gives "a", then two delimiters, then "x".
    QString data = " a";
    SetDataStringField(data, 3, "x", d);
    EXPECT_EQ(data, "a" + d + d + "x");
    QString two = "p" + d + "q";
    // Setting field 5 of a two-field text adds two empty fields, so the count becomes 5 and the
    // existing fields stay where they were.
    SetDataStringField(two, 5, "v", d);
    EXPECT_EQ(GetDelimitedField(two, 5, d), "v");
    EXPECT_EQ(GetDelimitedField(two, 2, d), "q");
    EXPECT_EQ(CountDelimitedFields(two, d), 5);
    QString blank;
    SetDataStringField(blank, 3, "5", d);
    EXPECT_EQ(blank, d + d + "5");
    // The one field of an empty text is the text itself.
    for (QString none : {QString(), QStringLiteral(" ")}) {
        // With "," as delimiter, an empty or all-blank text counts as one field, so setting field
        // 1 returns 1.
        EXPECT_EQ(SetDataStringField(none, 1, "1", ","), 1);
        SetDataStringField(none, 2, "0", ",");
        EXPECT_EQ(none, "1,0");
    }
}

TEST(Delimited, RemoveItem)
{
    struct Case
    {
        QString text;
        int n;
        QString after;
        bool result;
    };
    // The leading comma is gone after every call, even when the item number is past the end and
    // the call returns false.
    const Case cases[] = {
        {"a,b,c", 2, "a,c", true},
        {",a,b", 3, "a", true},
        {"a,b", 5, "a,b", false},
        {",a,,b", 9, "a,,b", false},
    };
    for (const Case &c : cases) {
        QString t = c.text;
        EXPECT_EQ(RemoveDelimitedItem(t, c.n, ","), c.result) << c.text.toStdString();
        EXPECT_EQ(t, c.after) << c.text.toStdString();
    }
}

TEST(Delimited, SmallRoutines)
{
    // Matching ignores case and the blanks around the second text; a longer first text or an empty
    // one gives 0.
    EXPECT_EQ(StartsWithText("ab", "  ABC "), 1);
    EXPECT_EQ(StartsWithText("abc", "ab"), 0);
    EXPECT_EQ(StartsWithText("", "ab"), 0);
    // Mode 1 removes the listed characters, and with an empty list it still drops the NUL; mode 2
    // keeps only the listed ones.
    EXPECT_EQ(FilterCharacters("$1,234.50", 1, "$,"), "1234.50");
    EXPECT_EQ(FilterCharacters("a1b2c3", 2, "0123456789"), "123");
    EXPECT_EQ(FilterCharacters(QString("a") + QChar(0) + "b", 1, ""), "ab");
    EXPECT_EQ(CountCommaGroups("1,2,3,4,", 2), 2);
    // The result is the 1-based position of the first digit, or 0 when there is none.
    EXPECT_EQ(FindFirstNumericChar("ab3"), 3);
    EXPECT_EQ(FindFirstNumericChar("abc"), 0);
    EXPECT_EQ(FilterKeyAscii('5', false, true, "", ""), '5');
    EXPECT_EQ(FilterKeyAscii('a', false, true, ".", ""), 0);
    EXPECT_EQ(FilterKeyAscii('.', false, true, ".", ""), '.');
    EXPECT_EQ(FilterKeyAscii('-', true, true, "", "-"), 0);
    EXPECT_EQ(MakeDbKeyName(3, 12), "db_3_12");
    // Slot 0 of the array is not searched, so 0 means not found; false compares without case and
    // true with case.
    EXPECT_EQ(FindStringInArray("B", {"", "a", "b"}, false), 2);
    EXPECT_EQ(FindStringInArray("B", {"", "a", "b"}, true), 0);
}

TEST(KeyedListTest, KeysAreReused)
{
    KeyedList list;
    // Keys start at 1, and upperBound is 0 with one item. A removed key is reused by the next add,
    // whose value goes at the end.
    EXPECT_EQ(KeyedListAdd(list, "one"), 1);
    EXPECT_EQ(list.upperBound(), 0);
    EXPECT_EQ(KeyedListAdd(list, "two"), 2);
    EXPECT_EQ(KeyedListRemove(list, KeyedListFindKey(list, 1)), 0);
    EXPECT_EQ(KeyedListAdd(list, "again"), 1);
    EXPECT_EQ(list.Values, (QStringList{"two", "again"}));
    KeyedList single;
    KeyedListAdd(single, "x");
    EXPECT_EQ(KeyedListRemove(single, 0), 0);
    EXPECT_EQ(single.Keys[0], 0);
    EXPECT_EQ(KeyedListRemove(single, 5), 0);
}

TEST(Delimited, ObjectDataFieldReadsTheLinkOfATextBoxPart)
{
    auto text = vd::createEntity(vd::EntityKind::Text);
    const QString d = DataStringDelimiter();
    text->setUrl("Hello" + d + "2A" + d + "0" + d + d + d + "3F,40" + d + "1B");
    // The fields are Hello, 2A, 0, two empty ones, "3F,40" and 1B: false reads field 2 and true
    // reads field 7. A one-field link gives empty for true.
    EXPECT_EQ(GetObjectDataField(*text, false), "2A");
    EXPECT_EQ(GetObjectDataField(*text, true), "1B");
    text->setUrl("only");
    EXPECT_EQ(GetObjectDataField(*text, true), "");
}
