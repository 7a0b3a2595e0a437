#include "platform/text_numbers.h"

#include <gtest/gtest.h>

TEST(TextNumbers, ATextKeepsItsNumberWhereverItIsKept)
{
    TextNumbers numbers;
    const QString wire = QStringLiteral("1,4,254,3,1,,,,0,100,,,Wire,Wires,,,Circuit 1");
    const QString shared = wire; // the label objects of one kind share
    const QString equal(wire.constData(), wire.size()); // the same text, kept elsewhere
    ASSERT_NE(equal.constData(), wire.constData());
    const QString wall = QStringLiteral("1,1,1,0,1,,,,0,100,6,144,Stud Wall,Walls");

    struct Step
    {
        const QString &text;
        quint32 number;
        bool added;
    };
    const Step steps[] = {
        {wire, 1, true}, {shared, 1, false}, {equal, 1, false}, {wall, 2, true}, {wire, 1, false}, {QString(), 0, false},
    };
    for (const Step &s : steps) {
        bool added = !s.added;
        EXPECT_EQ(numbers.number(s.text, &added), s.number) << s.text.toStdString();
        EXPECT_EQ(added, s.added) << s.text.toStdString();
    }
    EXPECT_EQ(numbers.count(), 2u);
    EXPECT_EQ(numbers.text(1), wire);
    EXPECT_EQ(numbers.text(2), wall);
}

TEST(TextNumbers, ATextGoneDoesNotLendItsPlaceToTheNext)
{
    // Each text is let go before the next is made, so the next may be kept where it was:
    // found by its place alone it would take the number of the text gone.
    TextNumbers numbers;
    for (int i = 0; i < 200; ++i) {
        const QString label = QStringLiteral("1,4,254,3,1,,,,0,100,,,Wire,Wires,,,Circuit %1").arg(i % 100, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(numbers.number(label), quint32(i % 100 + 1)) << i;
    }
    EXPECT_EQ(numbers.count(), 100u);
}
