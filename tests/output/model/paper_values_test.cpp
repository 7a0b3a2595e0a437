#include "output/model/paper_values.h"

#include <gtest/gtest.h>

TEST(PaperValues, MarginTextIsClampedAndFormatted)
{
    struct Case
    {
        const char *text;
        double dimension, minimum;
        bool mm;
        const char *expected;
    };
    for (const Case &c : {
             Case{"5", 8.5, 0, false, "2.83"},      // a third of the width
             Case{"0.1", 8.5, 0.25, false, "0.25"}, // the minimum
             Case{"", 8.5, 0, false, "0.00"},
             Case{"abc", 11, 0.2, false, "0.20"},
             Case{"1", 11, 0.2, false, "1.00"},
             Case{"3", 8.5, 0.25, true, "6"},       // 0.25 inch = 6.35 mm
             Case{"200", 8.5, 0, true, "72"},       // 8.5 / 3 inch = 71.97 mm
             Case{"12.6", 8.5, 0, true, "13"},
         })
        EXPECT_EQ(ValidateMarginText(c.text, c.dimension, c.minimum, c.mm), QString(c.expected)) << c.text;
}

TEST(PaperValues, PageExampleFitsThePageInTheArea)
{
    const PageExampleGeometry portrait = ComputePageExample(QRect(0, 0, 359, 387), 8.5, 11, 1, 0, 0.5, 0.5, 0.5, 0.5);
    EXPECT_EQ(portrait.PageWidth, 299);
    EXPECT_EQ(portrait.PageHeight, 387);
    EXPECT_EQ(portrait.WorkWidthText, "7.5 inches");
    EXPECT_EQ(portrait.WorkHeightText, "10 inches");
    const PageExampleGeometry landscape = ComputePageExample(QRect(0, 0, 359, 387), 8.5, 11, 2, 1, 0.5, 0.5, 0.5, 0.5);
    EXPECT_EQ(landscape.PageWidth, 359);
    EXPECT_EQ(landscape.PageHeight, 277);
    EXPECT_EQ(landscape.WorkWidthText, "254 mm");
    // The margin frame sits inside the page by the scaled margins.
    EXPECT_EQ(landscape.Margin.left() - landscape.Page.left(), 16); // 359 x 0.5 / 11
    EXPECT_TRUE(landscape.Page.contains(landscape.Margin));
    // Even areas lose a pixel; a page with no size draws nothing.
    EXPECT_EQ(ComputePageExample(QRect(0, 0, 100, 100), 0, 11, 1, 0, 0, 0, 0, 0).PageWidth, 0);
}
