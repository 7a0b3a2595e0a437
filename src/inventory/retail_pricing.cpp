/*
 * Maps each item class to the two Single fields holding my cost and the stored retail cost,
 * through a table built once from kCostPairs. The cost functions find that pair by ItemClass.
 * GetRetailPrice then takes the stored retail cost, else my cost marked up by RetailCostPercent,
 * else my cost itself. The float versions pass through Decimal and back. FormatMoneyText builds
 * the dollar text by hand with the locale's separators.
 */
#include "inventory/retail_pricing.h"

#include <QLocale>

#include <array>
#include <vector>

namespace {

struct CostPairRow
{
    int myCostSingle; // my cost in SingleN, the stored retail cost in SingleN+1
    std::vector<int> classes;
};

// Each class from 1 to 64 appears in exactly one row; class 12, for one, uses SingleField(2) for
// my cost and SingleField(3) for the stored retail cost.
const CostPairRow kCostPairs[] = {
    {1, {3, 5, 8, 13, 15, 18, 19, 20, 21, 22, 23, 24, 27, 42, 47, 50, 52, 54, 57, 64}},
    {2, {12}},
    {3, {14, 16, 26, 31, 35, 36, 38, 53, 58, 59}},
    {4, {1,  2,  4,  6,  7,  9,  10, 11, 17, 25, 28, 29, 30, 32, 33,
         34, 37, 40, 41, 43, 44, 45, 46, 48, 49, 51, 56, 60, 61, 62}},
    {5, {55, 63}},
    {6, {39}},
};

const std::array<CostPair, 65> &CostPairsByClass()
{
    static const std::array<CostPair, 65> table = [] {
        std::array<CostPair, 65> t{};
        for (const CostPairRow &row : kCostPairs) {
            for (int c : row.classes)
                t[size_t(c)] = CostPair{SingleField(row.myCostSingle), SingleField(row.myCostSingle + 1)};
        }
        return t;
    }();
    return table;
}

} // namespace

CostPair GetClassCostPair(int itemClass)
{
    if (itemClass < 1 || itemClass > 64)
        return {};
    return CostPairsByClass()[size_t(itemClass)];
}

bool GetDbItemCosts(const DbItemRecord &record, float &myCost, float &storedRetail)
{
    const CostPair pair = GetClassCostPair(record.ItemClass);
    if (!pair.isValid())
        return false;
    myCost = *RecordSingle(record, pair.myCost);
    storedRetail = *RecordSingle(record, pair.storedRetail);
    return true;
}

Decimal RaisedByPercent(const Decimal &myCost, const Decimal &percent)
{
    // The markup is cost times percent moved two places right, that is divided by 100, and rounded
    // to 3 decimals: 1.234 at 12.5 gives 15.425, then 0.15425, then 0.154, so the result is 1.388.
    return myCost + (myCost * percent).shiftedRight(2).rounded(3);
}

Decimal GetRetailPrice(const Decimal &myCost, const Decimal &storedRetail)
{
    // Any nonzero stored retail cost wins, a negative one included; otherwise a percentage of 0 or
    // below leaves the price at my cost.
    if (!storedRetail.isZero())
        return storedRetail;
    if (RetailCostPercent > 0)
        return RaisedByPercent(myCost, RetailCostPercent);
    return myCost;
}

float GetRetailCost(float myCost, float storedRetail)
{
    return GetRetailPrice(Decimal::FromSingle(myCost), Decimal::FromSingle(storedRetail)).toSingle();
}

void ApplyRetailCost(DbItemRecord &item)
{
    const CostPair pair = GetClassCostPair(item.ItemClass);
    if (!pair.isValid())
        return;
    float *stored = RecordSingle(item, pair.storedRetail);
    *stored = GetRetailCost(*RecordSingle(item, pair.myCost), *stored);
}

int GetPriceStatusIndex(float myCost, float storedRetail)
{
    // My cost is checked first, so a hand-entered retail price with no cost still shows status 1.
    if (myCost <= 0)
        return 1;
    if (storedRetail != 0)
        return 3;
    return 2;
}

QString FormatMoneyText(const Decimal &value)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    const Decimal rounded = value.rounded(3, Decimal::Half::AwayFromZero);
    const QString fixed = (rounded.isNegative() ? -rounded : rounded).toFixedText(3);
    // The digits grouped and pointed as the locale writes them; no sign on a zero.
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    const QString whole = fixed.left(point), fraction = fixed.mid(point + 1);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A separator goes before each digit from which a multiple of 3 digits remain to the end:
        // "1234567" becomes "1,234,567".
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += locale.groupSeparator();
        grouped += whole[i];
    }
    // Only the separators follow the locale; the dollar sign and its place before the digits are
    // fixed.
    return (rounded.isNegative() ? QStringLiteral("-$") : QStringLiteral("$")) + grouped + locale.decimalPoint() + fraction;
}

QString FormatCostAndRetail(float myCost, float storedRetail)
{
    const Decimal cost = Decimal::FromSingle(myCost);
    return FormatMoneyText(cost) + QLatin1Char('\n') + FormatMoneyText(GetRetailPrice(cost, Decimal::FromSingle(storedRetail)));
}
