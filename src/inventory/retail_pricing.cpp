#include "inventory/retail_pricing.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <string>
#include <vector>

namespace {

struct CostPairRow
{
    int myCostSingle; // my cost in SingleN, the stored retail cost in SingleN+1
    std::vector<int> classes;
};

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

// Adds one unit in the last place of a string of decimal digits.
void IncrementDigits(std::string &digits)
{
    int i = int(digits.size()) - 1;
    while (i >= 0 && digits[size_t(i)] == '9') {
        digits[size_t(i)] = '0';
        --i;
    }
    if (i < 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[size_t(i)];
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

double RoundSingleDecimal(float value, int decimals, bool halfToEven)
{
    if (!(value == value) || value == 0) // NaN and zero stay as they are
        return double(value);
    char buffer[128];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return double(value);
    std::string text(buffer, result.ptr);
    const bool negative = text.front() == '-';
    if (negative)
        text.erase(0, 1);
    const size_t point = text.find('.');
    std::string whole = point == std::string::npos ? text : text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    if (int(fraction.size()) <= decimals)
        return double(value);

    const std::string rest = fraction.substr(size_t(decimals));
    std::string digits = whole + fraction.substr(0, size_t(decimals));
    bool up;
    if (rest[0] > '5') {
        up = true;
    } else if (rest[0] < '5') {
        up = false;
    } else if (rest.find_first_not_of('0', 1) != std::string::npos) {
        up = true;
    } else { // exactly a half
        up = !halfToEven || ((digits.back() - '0') % 2 == 1);
    }
    if (up)
        IncrementDigits(digits);
    const size_t wholeLength = digits.size() - size_t(decimals);
    std::string rounded = (negative ? "-" : "") + digits.substr(0, wholeLength);
    if (decimals > 0)
        rounded += "." + digits.substr(wholeLength);
    return QByteArray::fromStdString(rounded).toDouble();
}

float GetRetailCost(float myCost, float storedRetail)
{
    if (storedRetail != 0)
        return storedRetail;
    const float percent = RetailCostPercent;
    if (percent > 0) {
        const float markup = float(double(myCost) * (double(percent) / 100.0));
        const double roundedMarkup = RoundSingleDecimal(markup, 3, true);
        return float(double(myCost) + roundedMarkup);
    }
    return myCost;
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
    if (myCost <= 0)
        return 1;
    if (storedRetail != 0)
        return 3;
    return 2;
}

QString FormatMoneyText(double value)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    const bool negative = value < 0;
    const double magnitude = negative ? -value : value;
    const QString digits = locale.toString(magnitude, 'f', 3);
    // A value that rounds to zero shows no sign.
    const bool showSign = negative && digits != locale.toString(0.0, 'f', 3);
    return (showSign ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}

QString FormatCostAndRetail(float myCost, float storedRetail)
{
    const double cost = RoundSingleDecimal(myCost, 3, false);
    const double retail = RoundSingleDecimal(GetRetailCost(myCost, storedRetail), 3, false);
    return FormatMoneyText(cost) + QLatin1Char('\n') + FormatMoneyText(retail);
}
