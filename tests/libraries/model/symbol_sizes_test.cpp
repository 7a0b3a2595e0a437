/*
 * A symbol's size list text starts with four header fields, the count N of US entries first and
 * the default index third, followed by entries of nine fields each. The first N entries are US and
 * the rest metric. ParseSymbolSizeList picks one set into an active list made of the default index
 * followed by those entries, and GetSymbolSizeEntry, ReadSymbolSizeEntries and FindSizeInSizeList
 * then read that active list. The caption and row helpers pad and measure text with a width
 * function the caller supplies; Width10 gives 10 units per character so that each width can be
 * worked out by hand. ProjectSystem sets the project's measurement scale for one scope and
 * restores it.
 */
#include "libraries/model/symbol_sizes.h"

#include "shell/core/numbers.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// One size entry of nine fields.
QString SizeEntry(const QString &caption, double v1, double v2, double option = 0, double kind = 0)
{
    return QStringLiteral("%1,%2,%3,%4,in,in,0,0,%5").arg(option).arg(caption).arg(v1).arg(v2).arg(kind);
}

QString SizeList(int usCount, const QStringList &entries, const QString &defaultIndex = QStringLiteral("0"))
{
    // The header's second and fourth fields are placeholders here; the entries follow, US first.
    QStringList f{QString::number(usCount), QStringLiteral("x"), defaultIndex, QStringLiteral("y")};
    f += entries;
    return f.join(QLatin1Char(','));
}

// Ten units per character.
double Width10(const QString &s) { return 10.0 * s.size(); }

class ProjectSystem
{
public:
    explicit ProjectSystem(long scale) : m_old(ProjectMeasurement.MeasurementScale) { ProjectMeasurement.MeasurementScale = scale; }
    ~ProjectSystem() { ProjectMeasurement.MeasurementScale = m_old; }

private:
    long m_old;
};

} // namespace

TEST(ParseSymbolSizeList, ChoosesTheSetOfTheMeasurementSystem)
{
    const QString us = SizeEntry(QStringLiteral("Small"), 2, 4);
    const QString metric = SizeEntry(QStringLiteral("Klein"), 5, 10);
    const QString list = SizeList(1, {us, metric}, QStringLiteral("0"));
    // 4 header fields plus 2 entries of 9 make 22.
    ASSERT_EQ(list.split(QLatin1Char(',')).size(), 22);

    QString active;
    // System 0 picks US, while 1 and also 7 pick metric; -1 takes the project's MeasurementScale,
    // where 1 gives metric and 0 gives US.
    EXPECT_EQ(ParseSymbolSizeList(list, active, 0), 0);
    EXPECT_EQ(active, QStringLiteral("0,") + us);
    EXPECT_EQ(ParseSymbolSizeList(list, active, 1), 0);
    EXPECT_EQ(active, QStringLiteral("0,") + metric);
    EXPECT_EQ(ParseSymbolSizeList(list, active, 7), 0);
    EXPECT_EQ(active, QStringLiteral("0,") + metric);
    {
        ProjectSystem metricProject(1);
        EXPECT_EQ(ParseSymbolSizeList(list, active, -1), 0);
        EXPECT_EQ(active, QStringLiteral("0,") + metric);
    }
    {
        ProjectSystem usProject(0);
        EXPECT_EQ(ParseSymbolSizeList(list, active, -1), 0);
        EXPECT_EQ(active, QStringLiteral("0,") + us);
    }
}

TEST(ParseSymbolSizeList, TwoUsEntriesLeaveTheThirdForMetric)
{
    const QString a = SizeEntry(QStringLiteral("A"), 1, 1), b = SizeEntry(QStringLiteral("B"), 2, 2), c = SizeEntry(QStringLiteral("C"), 3, 3);
    QString active;
    // With N = 2 of 3 entries, metric gets only C, and the default index "1" leads the active
    // list.
    ASSERT_EQ(ParseSymbolSizeList(SizeList(2, {a, b, c}, QStringLiteral("1")), active, 1), 0);
    EXPECT_EQ(active, QStringLiteral("1,") + c);
    ASSERT_EQ(ParseSymbolSizeList(SizeList(2, {a, b, c}, QStringLiteral("1")), active, 0), 0);
    EXPECT_EQ(active, QStringLiteral("1,") + a + QLatin1Char(',') + b);
    // All entries US: the metric set is empty, the active list the default index alone.
    ASSERT_EQ(ParseSymbolSizeList(SizeList(3, {a, b, c}), active, 1), 0);
    EXPECT_EQ(active, QStringLiteral("0"));
}

TEST(ParseSymbolSizeList, InvalidListsLeaveTheActiveListAlone)
{
    const QString one = SizeEntry(QStringLiteral("A"), 1, 1);
    QString full = SizeList(1, {one, one});
    struct Case
    {
        const char *what;
        QString list;
        long result;
    };
    // Any field count other than 4 + 9k, or an N that is not a whole number from 0 to the entry
    // count, gives BadFieldCount and leaves active as it was; a bare header with N = 0 parses.
    const Case cases[] = {
        {"one field short", full.left(full.lastIndexOf(QLatin1Char(','))), SizeListError::BadFieldCount},
        {"header only is fine", SizeList(0, {}), 0},
        {"three fields", QStringLiteral("0,0,0"), SizeListError::BadFieldCount},
        {"N not whole", SizeList(1, {one}).replace(0, 1, QStringLiteral("0.5")), SizeListError::BadFieldCount},
        {"N above the entries", SizeList(3, {one, one}), SizeListError::BadFieldCount},
        {"N negative", SizeList(-1, {one}), SizeListError::BadFieldCount},
        {"N not a number", QStringLiteral("x") + SizeList(1, {one}).mid(1), SizeListError::BadFieldCount},
    };
    for (const Case &c : cases) {
        QString active = QStringLiteral("kept");
        EXPECT_EQ(ParseSymbolSizeList(c.list, active, 0), c.result) << c.what;
        if (c.result != 0) {
            EXPECT_EQ(active, QStringLiteral("kept")) << c.what;
        }
    }
    QString active = QStringLiteral("kept");
    // Empty or blank text returns Empty and, unlike the other failures, clears active.
    EXPECT_EQ(ParseSymbolSizeList(QString(), active, 0), SizeListError::Empty);
    EXPECT_EQ(ParseSymbolSizeList(QStringLiteral("   "), active, 0), SizeListError::Empty);
    EXPECT_TRUE(active.isEmpty());
}

TEST(GetSymbolSizeEntry, TheNineFieldsOfAnEntry)
{
    // Worked example: after the default index 2, entry 0 is fields 2 to 10 and entry 1 is fields
    // 11 to 19. The nine fields are option, caption, value 1, value 2, suffix 1, suffix 2, display
    // format, format threshold and kind; "2.5 ft" reads as 2.5 and an empty value reads as 0.
    const QString active = QStringLiteral("2,1,First,12,24,\",in,0,0,0,"
                                          "3,Second,2.5 ft,,x,,1,36.5,2");
    SymbolSizeEntry e;
    ASSERT_EQ(GetSymbolSizeEntry(1, active, e), 0);
    EXPECT_EQ(e.DefaultIndex, 2);
    EXPECT_EQ(e.Option, 3);
    EXPECT_EQ(e.Caption, QStringLiteral("Second"));
    EXPECT_EQ(e.Value1, 2.5);
    EXPECT_EQ(e.Value2, 0);
    EXPECT_EQ(e.Suffix1, QStringLiteral("x"));
    EXPECT_TRUE(e.Suffix2.isEmpty());
    EXPECT_EQ(e.DisplayFormat, 1);
    EXPECT_EQ(e.FormatThreshold, 36.5);
    EXPECT_EQ(e.Kind, 2);
    ASSERT_EQ(GetSymbolSizeEntry(0, active, e), 0);
    EXPECT_EQ(e.Caption, QStringLiteral("First"));
    EXPECT_EQ(e.Suffix1, QStringLiteral("\""));
    EXPECT_EQ(ReadSymbolSizeEntries(active).size(), 2);
}

TEST(GetSymbolSizeEntry, Failures)
{
    const QString two = QStringLiteral("0,") + SizeEntry(QStringLiteral("A"), 1, 1) + QLatin1Char(',') + SizeEntry(QStringLiteral("B"), 2, 2);
    struct Case
    {
        const char *what;
        long index;
        QString active;
        long result;
    };
    // "4" alone has no entries, so any index is out of range; a negative index gives Other, and
    // one field too many gives BadFieldCount.
    const Case cases[] = {
        {"no entries", 0, QStringLiteral("4"), SizeListError::IndexOutOfRange},
        {"past the last", 2, two, SizeListError::IndexOutOfRange},
        {"huge index", 0x7fffffffL, two, SizeListError::IndexOutOfRange},
        {"negative index", -1, two, SizeListError::Other},
        {"empty list", 0, QString(), SizeListError::Empty},
        {"field count", 0, two + QStringLiteral(",extra"), SizeListError::BadFieldCount},
    };
    for (const Case &c : cases) {
        SymbolSizeEntry e;
        EXPECT_EQ(GetSymbolSizeEntry(c.index, c.active, e), c.result) << c.what;
    }
    SymbolSizeEntry e;
    GetSymbolSizeEntry(0, QStringLiteral("4"), e);
    EXPECT_EQ(e.DefaultIndex, 4) << "filled before the index is tested";
}

TEST(FindSizeInSizeList, CaptionsCompareTrimmedInAnyCase)
{
    const QString active = QStringLiteral("0,") + SizeEntry(QStringLiteral(" Small "), 1, 1) + QLatin1Char(',') +
        SizeEntry(QStringLiteral("Large"), 2, 2) + QLatin1Char(',') + SizeEntry(QStringLiteral("large"), 3, 3);
    // Captions compare trimmed and in any case, and the first match wins, so "  LARGE" finds 1
    // although "large" is at 2. Not found gives -1, an empty list -2 and a bad field count -3.
    EXPECT_EQ(FindSizeInSizeList(QStringLiteral("small"), active), 0);
    EXPECT_EQ(FindSizeInSizeList(QStringLiteral("  LARGE"), active), 1);
    EXPECT_EQ(FindSizeInSizeList(QStringLiteral("Medium"), active), -1);
    EXPECT_EQ(FindSizeInSizeList(QStringLiteral("Small"), QString()), -2);
    EXPECT_EQ(FindSizeInSizeList(QStringLiteral("Small"), active + QStringLiteral(",x")), -3);
}

TEST(SizeCaptions, PaddingToAWidth)
{
    struct Case
    {
        long alignment;
        const char *expected;
    };
    // Alignment 0 puts the blanks before the text, 2 after it, and 1 splits them evenly; "ab" at
    // 20 units gets four blanks, to 60, since a fifth would reach 70.
    for (const Case &c : {Case{0, "    ab"}, Case{1, "  ab  "}, Case{2, "ab    "}}) {
        // Width 65: "ab" + blanks while text + one blank is below 65 units.
        EXPECT_EQ(PadTextToWidth(QStringLiteral("ab"), 65, c.alignment, Width10), QString::fromLatin1(c.expected)) << c.alignment;
    }
    // "abc" at 30 units gets four blanks, to 70, two on each side; "abcdef" is already 60, at or
    // above 30, and stays unchanged.
    EXPECT_EQ(PadTextToWidth(QStringLiteral("abc"), 75, 1, Width10), QStringLiteral("  abc  "));
    EXPECT_EQ(PadTextToWidth(QStringLiteral("abcdef"), 30, 1, Width10), QStringLiteral("abcdef"));
    // A measurer that gives blanks no width cannot make it loop for ever.
    EXPECT_EQ(PadTextToWidth(QStringLiteral("ab"), 1000, 2, [](const QString &) { return 0.0; }), QStringLiteral("ab "));

    SymbolSizeEntry e;
    // An empty caption gives empty text and a width of 0 leaves the caption as it is. At width 45
    // with alignment 2, "ab" gets two trailing blanks, since a third would reach 50.
    EXPECT_TRUE(GetSizeEntryCaption(e, 100, 2, Width10).isEmpty());
    e.Caption = QStringLiteral("ab");
    EXPECT_EQ(GetSizeEntryCaption(e, 0, 2, Width10), QStringLiteral("ab"));
    EXPECT_EQ(GetSizeEntryCaption(e, 45, 2, Width10), QStringLiteral("ab  "));
}

TEST(SizeCaptions, WidestCaptionOfTheValueEntries)
{
    const QString active = QStringLiteral("0,") + SizeEntry(QStringLiteral("Medium"), 2, 2) + QLatin1Char(',') +
        SizeEntry(QStringLiteral("Custom Size..."), -1, 0) + QLatin1Char(',') + SizeEntry(QString(), 3, 3) + QLatin1Char(',') +
        SizeEntry(QStringLiteral("Big"), 4, 4);
    // Only entries with a value count, so "Custom Size..." with Value1 -1 (140 units) is left out,
    // and Medium at 60 beats Big at 30. An empty list gives -1 and ten extra fields give -4.
    EXPECT_EQ(GetSizeCaptionsMaxWidth(active, 9, Width10), 60);
    EXPECT_EQ(GetSizeCaptionsMaxWidth(QString(), 9, Width10), -1);
    EXPECT_EQ(GetSizeCaptionsMaxWidth(active + QStringLiteral(",1,2,3,4,5,6,7,8,9,10"), 9, Width10), -4);
}

TEST(SizeListRows, StaticListLeavesOutEmptyCaptionsAndKeepsTheEntryIndex)
{
    const QString active = QStringLiteral("0,") + SizeEntry(QStringLiteral("Short"), 1, 1) + QLatin1Char(',') +
        SizeEntry(QString(), 2, 2) + QLatin1Char(',') + SizeEntry(QStringLiteral("A much longer caption"), 3, 3);
    // Static rows skip the empty caption but keep index 2 for the third entry. The width is the
    // widest caption, 21 characters or 210, plus 20, while a given width of 120 is used as it is
    // even though it is smaller.
    const SizeListRows rows = StaticSizeListRows(active, 50, 0, Width10);
    ASSERT_EQ(rows.Rows.size(), 2);
    EXPECT_EQ(rows.Rows[0].EntryIndex, 0);
    EXPECT_EQ(rows.Rows[1].EntryIndex, 2);
    EXPECT_EQ(rows.Rows[1].Text, QStringLiteral("A much longer caption"));
    EXPECT_EQ(rows.Width, 10.0 * (21 + 2));
    EXPECT_EQ(StaticSizeListRows(active, 50, 120, Width10).Width, 120);
    EXPECT_TRUE(StaticSizeListRows(QString(), 50, 0, Width10).Rows.isEmpty());
}

TEST(SizeListRows, DynamicListFormatsValueEntriesAndCentresTheOthers)
{
    const QString active = QStringLiteral("0,") + SizeEntry(QStringLiteral("Wide"), 2, 3) + QLatin1Char(',') +
        SizeEntry(QStringLiteral("Ask"), -1, 0) + QLatin1Char(',') + SizeEntry(QString(), -1, 0);
    double seenCaptionWidth = -9;
    // The value entry "Wide" is formatted by the callback with the widest value caption, 40. The
    // "Ask" row doesn't come from the callback; it is centred in the width so far, 100 from "Wide
    // 2 x 3", with three blanks on each side making 90, since a seventh blank would reach 100. The
    // empty caption that has no value gives no row.
    const SizeListRows rows = DynamicSizeListRows(active, 80, 0, Width10, [&](const SymbolSizeEntry &e, double captionWidth) {
        seenCaptionWidth = captionWidth;
        return e.Caption + QStringLiteral(" %1 x %2").arg(e.Value1).arg(e.Value2);
    });
    ASSERT_EQ(rows.Rows.size(), 2);
    EXPECT_EQ(seenCaptionWidth, 40);
    EXPECT_EQ(rows.Rows[0].Text, QStringLiteral("Wide 2 x 3"));
    EXPECT_EQ(rows.Rows[1].EntryIndex, 1);
    EXPECT_EQ(rows.Rows[1].Text, QStringLiteral("   Ask   ")); // centred in the width so far, 100
    EXPECT_EQ(rows.Width, 100);
}
