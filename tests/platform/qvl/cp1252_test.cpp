#include "platform/cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, EveryByteSurvivesDecodeAndEncode)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = DecodeCp1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(EncodeCp1252(text), all);
}

TEST(Cp1252, HighRangeMapsToItsCharacters)
{
    struct Case
    {
        uchar byte;
        char16_t character;
    };
    const Case cases[] = {
        {0x80, 0x20AC}, // euro sign
        {0x85, 0x2026}, // ellipsis
        {0x8A, 0x0160}, // S caron
        {0x92, 0x2019}, // right single quote
        {0x96, 0x2013}, // en dash
        {0x99, 0x2122}, // trade mark
        {0x9F, 0x0178}, // Y diaeresis
        {0x81, 0x0081}, // unassigned: kept as its control character
        {0xA0, 0x00A0},
        {0xE9, 0x00E9},
        {0xFF, 0x00FF},
        {0x41, u'A'},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Cp1252ToChar(c.byte).unicode(), c.character) << int(c.byte);
        EXPECT_EQ(CharToCp1252(c.character), c.byte) << int(c.byte);
    }
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach)
{
    // Greek alpha, a CJK character and an emoji (a surrogate pair) between letters.
    const QString text = QStringLiteral("a") + QChar(0x03B1) + QChar(0x4E2D) + QString::fromUcs4(U"\U0001F600")
                         + QStringLiteral("z");
    EXPECT_EQ(EncodeCp1252(text), QByteArray("a???z"));
}

TEST(Cp1252, UpperCaseStaysInsideTheCodePage)
{
    EXPECT_EQ(Cp1252UpperCase('a'), uchar('A'));
    EXPECT_EQ(Cp1252UpperCase(0xE9), 0xC9); // e acute
    EXPECT_EQ(Cp1252UpperCase(0x9A), 0x8A); // s caron
    EXPECT_EQ(Cp1252UpperCase(0xFF), 0x9F); // y diaeresis
    EXPECT_EQ(Cp1252UpperCase(0xDF), 0xDF); // sharp s has no one-letter capital
    EXPECT_EQ(Cp1252UpperCase(0xB5), 0xB5); // micro sign: its capital is not in the page
    EXPECT_EQ(Cp1252UpperCase('1'), uchar('1'));
}

// A text file in UTF-8 with lines in the code page: each line reads by itself, a valid UTF-8
// line exactly, any other in the code page; line ends are kept.
TEST(Cp1252, LinesThatAreNotUtf8ReadInTheCodePage)
{
    struct Case
    {
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"Caf\xC3\xA9 \xE2\x82\xAC\r\nplain\n", QStringLiteral("Café €\r\nplain\n")},
        {"Caf\xC3\xA9\r\nM\xFC" "ller \x80 \x96\r\n\xE2\x82\xAC", QStringLiteral("Café\r\nMüller € –\r\n€")},
        {"a\n\xC3", QStringLiteral("a\nÃ")},                                   // a cut-off sequence at the end
        {"\xE2\x82\xAC\n\xE2\x82\n", QStringLiteral("€\nâ‚\n")},              // one cut off in its line
        {"\x93quoted\x94\r\n\xC3\xA9", QStringLiteral("“quoted”\r\né")},
        {"", QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DecodeUtf8OrCp1252Lines(c.bytes), c.text) << c.bytes.toHex().constData();
}
