#include "platform/qvl/qvl_text.h"

#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// The fast reader must give exactly what Qt's reader gives, bit for bit, ok flag included.
void ExpectSameAsQt(const QString &text)
{
    bool qtOk = false, ok = false;
    const double qt = text.toDouble(&qtOk);
    const double ours = NumberFromText(text, &ok);
    EXPECT_EQ(ok, qtOk) << qPrintable(text);
    // NaN never equals itself, so a NaN result is only checked to be NaN; every other result, -0
    // against 0 included, must match in all 64 bits.
    if (std::isnan(qt))
        EXPECT_TRUE(std::isnan(ours)) << qPrintable(text);
    else
        EXPECT_EQ(std::bit_cast<std::uint64_t>(ours), std::bit_cast<std::uint64_t>(qt)) << qPrintable(text);
}

TEST(NumberFromText, ReadsEveryTextAsQtDoes)
{
    // Signs doubled or alone, blanks at either end, digits missing around the point or exponent,
    // overflow to infinity and underflow to zero, the words inf and nan, hex, a comma decimal, a
    // non-ASCII digit, a no-break space and a 70-digit mantissa.
    const char *const cases[] = {
        "0", "-0", "1", "+1", "  2.5 ", "\t-3\n", ".5", "1.", "-.5", "1e3", "1E-3", "1.5e+300", "4.9e-324",
        "0.30000000000000004", "123456789012345678901234567890", "1e400", "-1e400", "1e-400", "inf", "-inf",
        "nan", "+-1", "++1", "-+1", "--1", "+", "-", "", "  ", ".", "e5", "1e", "1e+", "1.2.3", "1-2", "0x10",
        "1,5", "1 5", "12abc", "٣", "1\u00a0", "00012.50", "+.5e-2",
        "1111111111111111111111111111111111111111111111111111111111111111111111.5"};
    for (const char *c : cases)
        ExpectSameAsQt(QString::fromUtf8(c));
}

TEST(NumberFromText, RoundTripsWrittenNumbers)
{
    // A fixed seed makes every run try the same values, so a failure can be repeated.
    QRandomGenerator random(20261213);
    for (int i = 0; i < 20000; ++i) {
        // Any 64 random bits taken as a double reach every exponent, subnormals included;
        // infinities and NaNs are skipped.
        const double v = std::bit_cast<double>(random.generate64());
        if (!std::isfinite(v))
            continue;
        // 17 digits give back the exact double, 6 give a rounded one, and 'f' with 4 decimals
        // gives fixed-point text within plus or minus 1e6 (0.75 gives (0.75 - 0.5) * 2e6 =
        // 500000.0000).
        ExpectSameAsQt(QString::number(v, 'g', 17));
        ExpectSameAsQt(QString::number(v, 'g', 6));
        ExpectSameAsQt(QString::number((random.generateDouble() - 0.5) * 2e6, 'f', 4));
    }
}

// The text box role in the first field of a data string, blanks trimmed, any case.
TEST(TextBoxRole, ReadFromTheDataStringsFirstField)
{
    // DEL ends the first field, so only the text before it is the role.
    const QString del(QChar(127));
    const struct
    {
        QString url;
        int role;
    } rows[] = {
        {QStringLiteral("TEXTBOX PRIMARY"), 1},
        {QStringLiteral("  textbox secondary ") + del + QStringLiteral("B12"), 2},
        {QStringLiteral("TEXTBOX BOUNDRY") + del, 3},
        {QStringLiteral("\tTextBox Background") + del + del + QStringLiteral("x"), 4},
        {QStringLiteral("TEXTBOX PRIMARYX"), 0},
        {QStringLiteral("TEXTBOX  PRIMARY"), 0},
        {del + QStringLiteral("TEXTBOX PRIMARY"), 0},
        {QString(), 0},
        {QStringLiteral("0.35355339059327379,0.35355339059327379,-0.5,0"), 0},
        {QStringLiteral("                                        TEXTBOX PRIMARY                "), 1},
        {QString::fromUtf8("textbox pr\u0131mary"), 1}, // dotless i upper-cases to I
    };
    for (const auto &r : rows)
        EXPECT_EQ(ISOBJECTPARTOFTEXTBOX(r.url), r.role) << qPrintable(r.url);
}

// A wire's kind from its label: Floor Plans (1), Power (4) or Structured (5), finished (254)
// or still being drawn (-12 to -14 by kind), kind 1 to 3 in field 4.
TEST(WireKind, ReadFromTheLabel)
{
    // "1,4,-13,1" gives 0 as -13 goes with kind 2 alone, and "1.0,4.0,254,1.9" gives 1: fields are
    // read as numbers and the kind cut to its whole part.
    const struct
    {
        const char *label;
        long kind;
    } rows[] = {
        {"1,4,254,1", 1}, {"1,5,254,3,x,y", 3}, {" 1 , 4 , 254 , 2 ", 2}, {"1,4,-12,1", 1}, {"1,4,-13,2", 2},
        {"1,4,-13,1", 0}, {"1,4,-14,3", 3},     {"1,3,254,1", 0},         {"2,4,254,1", 0}, {"1,4,254,4", 0},
        {"1,4,254", 0},   {"1,4,254,", 0},      {"", 0},                  {"1.0,4.0,254,1.9", 1}, {"1,4,254,abc", 0},
    };
    for (const auto &r : rows)
        EXPECT_EQ(ISOBJECTAWIRE(QString::fromLatin1(r.label)), r.kind) << r.label;
}

} // namespace
