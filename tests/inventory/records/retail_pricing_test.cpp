/*
 * Checks the retail pricing rules for inventory records. For each item class, it checks which pair
 * of single fields holds the item's own cost and its stored retail. It also checks how a retail
 * price comes from the cost and the global markup percentage, which status index a cost pair gets,
 * and how both amounts are shown as locale-aware money text. Each pricing test sets
 * RetailCostPercent and the default locale through PricingScope, which puts both back when it
 * leaves scope, so no test leaks its settings into the next. ApplyRetailCost is checked to write
 * the derived price into the class's stored-retail field, which then stays fixed.
 */
#include "inventory/retail_pricing.h"
#include "test_helpers.h"

#include <gtest/gtest.h>

#include <set>

TEST(RetailPricing, EveryClassHasOneCostPairOfNeighbouringSingles)
{
    // Classes 1 to 64 all have a pair, and the retail field is always the single right after the
    // cost field. Class 12, for example, uses Single2 for cost and Single3 for retail.
    for (int c = 1; c <= 64; ++c) {
        const CostPair p = GetClassCostPair(c);
        ASSERT_TRUE(p.isValid()) << c;
        EXPECT_EQ(int(p.storedRetail), int(p.myCost) + 1) << c;
    }
    // 0 and 65 lie just outside the range, so both give an invalid pair.
    EXPECT_FALSE(GetClassCostPair(0).isValid());
    EXPECT_FALSE(GetClassCostPair(65).isValid());

    struct Case
    {
        int itemClass;
        RecordField myCost;
    };
    // Classes spread over the whole range fix the cost field for each one; the retail field then
    // follows from the +1 rule above.
    const Case cases[] = {
        {3, RecordField::Single1},  {64, RecordField::Single1}, {12, RecordField::Single2},
        {14, RecordField::Single3}, {59, RecordField::Single3}, {1, RecordField::Single4},
        {62, RecordField::Single4}, {55, RecordField::Single5}, {63, RecordField::Single5},
        {39, RecordField::Single6},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetClassCostPair(c.itemClass).myCost, c.myCost) << c.itemClass;
}

TEST(RetailPricing, GetDbItemCostsFollowsTheClass)
{
    DbItemRecord r;
    r.Single2 = 5;
    r.Single3 = 7;
    r.ItemClass = 12;
    // Sentinel values show whether the call wrote the outputs at all.
    float my = -1, retail = -1;
    EXPECT_TRUE(GetDbItemCosts(r, my, retail));
    EXPECT_EQ(my, 5.0f);
    EXPECT_EQ(retail, 7.0f);
    // Class 0 has no cost pair, so the call returns false and leaves both outputs as they were.
    r.ItemClass = 0;
    my = -1, retail = -2;
    EXPECT_FALSE(GetDbItemCosts(r, my, retail));
    EXPECT_EQ(my, -1.0f);
    EXPECT_EQ(retail, -2.0f);
}

TEST(RetailPricing, RetailPriceStatusAndCostText)
{
    struct Case
    {
        float myCost, storedRetail;
        int percent;
        float retail;
        int status;
        const char *text;
    };
    // Columns are cost, stored retail, percent, expected retail, status and text. A stored retail
    // of 0 means none, so the markup applies; any non-zero stored retail, even -1, is used as is.
    // The markup is rounded to three decimals before it is added. For example, 0.3333 at 10% gives
    // a markup of 0.03333, rounded to 0.033, for a retail of 0.3663. Status is 1 for a zero or
    // negative cost, 3 for a stored retail, and 2 otherwise.
    const Case cases[] = {
        {10, 0, 0, 10, 2, "$10.000\n$10.000"},
        {10, 0, 15, 11.5f, 2, "$10.000\n$11.500"},
        {0.3333f, 0, 10, 0.3663f, 2, "$0.333\n$0.366"},
        {10, 12, 0, 12, 3, "$10.000\n$12.000"},
        {10, 12, 50, 12, 3, "$10.000\n$12.000"},
        {0, 12, 0, 12, 1, "$0.000\n$12.000"},
        {-2, 0, 10, -2.2f, 1, "-$2.000\n-$2.200"},
        {10, -1, 0, -1, 3, "$10.000\n-$1.000"},
        {1500.25f, 0, 0, 1500.25f, 2, "$1,500.250\n$1,500.250"},
        {0.5f, 0, 0, 0.5f, 2, "$0.500\n$0.500"},
        {1234567.0f, 0, 0, 1234567.0f, 2, "$1,234,567.000\n$1,234,567.000"},
        // The markup 0.0125 is a half: it goes up, as every amount of money does.
        {0.125f, 0, 10, 0.138f, 2, "$0.125\n$0.138"},
        {0.135f, 0, 10, 0.149f, 2, "$0.135\n$0.149"},
        // Display rounding of a price that reads as a half goes away from zero.
        {1.0005f, 0, 0, 1.0005f, 2, "$1.001\n$1.001"},
    };
    for (const Case &c : cases) {
        // The scope is built inside the loop, so each case's percent holds for that iteration
        // only.
        PricingScope scope(c.percent);
        // The comparison uses exact float equality, so the rounded result must land on the same
        // float as the literal.
        EXPECT_EQ(GetRetailCost(c.myCost, c.storedRetail), c.retail) << c.myCost << " " << c.percent;
        EXPECT_EQ(GetPriceStatusIndex(c.myCost, c.storedRetail), c.status) << c.myCost;
        EXPECT_EQ(FormatCostAndRetail(c.myCost, c.storedRetail), QString::fromLatin1(c.text)) << c.myCost;
    }
}

TEST(RetailPricing, CostTextUsesTheLocaleSeparators)
{
    // The German locale swaps the separators (dot for thousands, comma for decimals) while the
    // dollar sign stays.
    PricingScope scope(0, QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatCostAndRetail(1500.25f, 0), QStringLiteral("$1.500,250\n$1.500,250"));
}

TEST(RetailPricing, ApplyRetailCostWritesTheStoredRetailOfTheClass)
{
    PricingScope scope(20);
    ProjectInventoryItem item;
    item.ItemClass = 39;
    item.Single6 = 100;
    // Class 39 pairs Single6 with Single7, so 100 at 20% writes 120 into Single7 and leaves the
    // cost alone.
    ApplyRetailCost(item);
    EXPECT_EQ(item.Single6, 100.0f);
    EXPECT_EQ(item.Single7, 120.0f);
    // Once applied, a new percentage no longer changes the price.
    RetailCostPercent = 50;
    // The stored 120 is non-zero, so it wins over the 150 that 50% would give.
    EXPECT_EQ(GetRetailCost(item.Single6, item.Single7), 120.0f);

    DbItemRecord speaker; // class 12: Single1 is its watts, Single2/Single3 the pair
    speaker.ItemClass = 12;
    speaker.Single1 = 40;
    speaker.Single2 = 10;
    // RetailCostPercent is still 50 from above, so the cost of 10 becomes 15 in Single3; Single1
    // is outside the pair and is not touched.
    ApplyRetailCost(speaker);
    EXPECT_EQ(speaker.Single3, 15.0f);
    EXPECT_EQ(speaker.Single1, 40.0f);

    DbItemRecord none;
    none.ItemClass = 0;
    none.Single4 = 10;
    // With no pair for class 0, nothing is written and Single5 keeps its default.
    ApplyRetailCost(none);
    EXPECT_EQ(none.Single5, 0.0f);
}

// A percentage that no binary fraction holds (6.35) marks up as the decimal it is: a markup
// that is exactly a half at the fourth decimal goes up.
TEST(RetailPricing, TheMarkupIsExact)
{
    // The percent is parsed from text, so it is the exact decimal 6.35; the dereference relies on
    // the parse succeeding.
    PricingScope scope(*Decimal::FromText(u"6.35"));
    const struct
    {
        const char16_t *myCost;
        const char *retail;
    } cases[] = {
        {u"1", "1.064"},      // markup 0.0635
        {u"3", "3.191"},      // 0.1905
        {u"10.05", "10.688"}, // 0.638175
        {u"450", "478.575"},  // 28.575, exact at 3 decimals
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetRetailPrice(*Decimal::FromText(c.myCost), Decimal()).toPlainText(), c.retail) << c.retail;
    // A non-zero stored retail is returned unchanged, even when the marked-up cost would differ.
    EXPECT_EQ(GetRetailPrice(*Decimal::FromText(u"450"), *Decimal::FromText(u"500")), 500) << "a stored retail stays";
}
