/*
 * Checks the prompt texts that the drawing tools show, the phases of the tips modes, and the size
 * and angle readouts that the tools fill. The prompt test looks up each tool number twice, once
 * while waiting for the first point and once after it is set. The phase test steps the shared
 * ToolTipPhase with AdvanceToolTipPhase and NotePromptShown, while DrawingToolTipsMode decides
 * whether PromptTimerArmed holds. The readout tests format values into DrawingToolReadouts under
 * fixed ProjectMeasurement settings. The fixture saves those settings and restores them, and the
 * phase test puts its globals back by hand.
 */
#include "canvas/model/tool_prompts.h"

#include "canvas/model/tool_record.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"

#include <gtest/gtest.h>

TEST(ToolPrompts, TextsByToolAndState)
{
    // One row per tool: the tool number, the mode passed along with it, and the expected text
    // before and after the first point is set.
    struct Case
    {
        long tool, mode;
        const char *waiting;
        const char *pointSet;
    };
    // The mode can change the text: tool 4 asks for a center point in mode 1 and a starting point
    // in mode 2. Tools 8, 17 and 18 expect an empty text, and tools 20 and 21 show the same text
    // in both states.
    const Case cases[] = {
        {1, 2, "Select the starting point for the new line (right click to exit)", "Select ending point (right click to restart line)"},
        {2, 1, "Select the starting point for the new polyline (right click to exit)", "Select ending point (right click to end)"},
        {3, 0, "Select the starting point for the new rectangle (right click to exit)", "Select rectangle size (right click to restart)"},
        {4, 1, "Select center point for the new circle (right click to exit)", "Select circle diameter (right click to restart)"},
        {4, 2, "Select the starting point for the new circle (right click to exit)", "Select circle diameter (right click to restart)"},
        {5, 0, "Select the starting point for the new ellipse (right click to exit)", "Select ellipse size (right click to restart)"},
        {6, 0, "Select the starting point for the new arc (right click to exit)", "Select ending point (right click to restart)"},
        {7, 0, "Select the starting point for the new text box (right click to exit)", "Select text box size (right click to restart)"},
        {8, 0, "", ""},
        {9, 0, "Select the starting point for the new image (right click to exit)", "Select image box size (right click to restart)"},
        {10, 7, "Select the starting point for the new dimension (right click to exit)", "Select ending point (right click to restart)"},
        {11, 0, "Select the starting point for the new box (right click to exit)", "Select box size (right click to restart)"},
        {12, 6, "Select starting point for the new wire (right click to exit)", "Select ending point (right click to start over)"},
        {13, 6, "Select starting point for the new wire (right click to exit)", "Select ending point (right click to start over)"},
        {14, 0, "Select starting point for the new wire (right click to exit)", "Select ending point (right click to start over)"},
        {15, 6, "Select the starting point for the new wall (right click to exit)",
         "Select ending point (F5 to flip wall, F6 to enter wall size, right click to restart)"},
        {16, 0, "Select the starting point for the calculation (right click to exit)", "Select ending point (right click to restart)"},
        {17, 6, "", ""},
        {18, 0, "", ""},
        {19, 6, "Select starting point for the measurement (right click to exit)",
         "Select ending point for the measurement (right click to start over)"},
        {20, 0, "Left click to place the symbol in the diagram (right click or ESC to exit)",
         "Left click to place the symbol in the diagram (right click or ESC to exit)"},
        {21, 0, "Hold the 'Z' key down to zoom to the outlined area", "Hold the 'Z' key down to zoom to the outlined area"},
    };
    for (const Case &c : cases) {
        // The third argument picks the state, false for waiting and true for a set start point.
        // Streaming c.tool labels any failure with the row's tool number.
        EXPECT_EQ(DrawingToolPromptText(c.tool, c.mode, false), QString::fromUtf8(c.waiting)) << c.tool;
        EXPECT_EQ(DrawingToolPromptText(c.tool, c.mode, true), QString::fromUtf8(c.pointSet)) << c.tool;
    }
}

TEST(ToolPrompts, PhasesOfTheTipsModes)
{
    // Mode 1: the start and end prompts each until the end prompt was shown once.
    DrawingToolTipsMode = 1;
    ToolTipPhase = 0;
    // From phase 0 in mode 1, a waiting line tool moves to phase 1 and arms the prompt timer.
    AdvanceToolTipPhase(ToolLine, ToolWaiting);
    EXPECT_EQ(ToolTipPhase, 1);
    EXPECT_TRUE(PromptTimerArmed());
    NotePromptShown(); // the start prompt showing does not end the phase
    EXPECT_EQ(ToolTipPhase, 1);
    // Setting the start point moves the phase on to 2, the end prompt, and the timer stays armed
    // for it.
    AdvanceToolTipPhase(ToolLine, ToolStartSet);
    EXPECT_EQ(ToolTipPhase, 2);
    EXPECT_TRUE(PromptTimerArmed());
    // Showing the end prompt is what ends the tips: the phase becomes 3 and the timer is no longer
    // armed.
    NotePromptShown();
    EXPECT_EQ(ToolTipPhase, 3);
    EXPECT_FALSE(PromptTimerArmed());
    // The next lines of the same tool show nothing.
    AdvanceToolTipPhase(ToolLine, ToolWaiting);
    AdvanceToolTipPhase(ToolLine, ToolStartSet);
    EXPECT_EQ(ToolTipPhase, 3);
    EXPECT_FALSE(PromptTimerArmed());

    // Symbol placement and the zoom window start at the end prompt.
    ToolTipPhase = 0;
    // From phase 0, one waiting step jumps straight to phase 2, skipping phase 1.
    AdvanceToolTipPhase(ToolSymbolPlacement, ToolWaiting);
    EXPECT_EQ(ToolTipPhase, 2);

    // Mode 2 arms the timer at phase 2, the phase left by the symbol step above.
    DrawingToolTipsMode = 2;
    EXPECT_TRUE(PromptTimerArmed());
    // Mode 0 leaves the timer unarmed even at phase 1, which arms it in mode 1.
    DrawingToolTipsMode = 0;
    ToolTipPhase = 1;
    EXPECT_FALSE(PromptTimerArmed());
    // Both globals are put back to mode 1 and phase 0, so no later test starts from this test's
    // state.
    DrawingToolTipsMode = 1;
    ToolTipPhase = 0;
}

// Each readout test runs on a fresh ProjectMeasurementInfo with the display fields set below, so
// 2.5 reads as 2 1/2" and 1 reads as 1".
class ReadoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = ProjectMeasurement;
        ProjectMeasurement = ProjectMeasurementInfo();
        ProjectMeasurement.DisplayFormat[0] = 12; // 126"
        ProjectMeasurement.DisplayFormatFraction = 0;
        ProjectMeasurement.DisplayFormatAccuracy[0] = 16;
    }
    // Restores the copy taken in SetUp, so tests outside this fixture see the measurement settings
    // they started with.
    void TearDown() override { ProjectMeasurement = saved; }
    ProjectMeasurementInfo saved;
};

TEST_F(ReadoutTest, SizesWithConversionAndSecondValue)
{
    // A 1:48 scale: conversion 1 multiplies by 48 (2.5 becomes 120") and conversion 2 divides by
    // it (120 becomes 2 1/2").
    ProjectMeasurement.ScaleRatio[0] = 1;
    ProjectMeasurement.ScaleRatio[1] = 48;
    struct Case
    {
        double value;
        long conversion, secondKind;
        double second;
        const char *text;
    };
    // A second value of kind 1 is scaled and shown first: 0.5 × 48 = 24" before 1 × 48 = 48". Kind
    // 2 shows an angle rounded to two places (45.126 becomes 45.13°). A zero or negative value, or
    // conversion 7, leaves the readout empty.
    for (const Case &c : {Case{2.5, 0, 0, 0, "2 1/2\""}, Case{2.5, 1, 0, 0, "120\""}, Case{120, 2, 0, 0, "2 1/2\""},
                          Case{1, 1, 1, 0.5, "24\"  /  48\""}, Case{3, 0, 2, 45.126, "45.13°  /  3\""},
                          Case{0, 0, 1, 5, ""}, Case{-1, 0, 0, 0, ""}, Case{4, 7, 0, 0, ""}}) {
        // The first argument picks the Size slot that is written, and the third asks for
        // measurement formatting.
        SetPropertyReadout(1, c.value, true, c.conversion, c.secondKind, c.second);
        EXPECT_EQ(DrawingToolReadouts.Size[1], QString::fromUtf8(c.text)) << c.value << " conversion " << c.conversion;
    }
    // With the third argument false the value is written as a plain number, with no unit or
    // fraction.
    SetPropertyReadout(0, 2.5, false, 0);
    EXPECT_EQ(DrawingToolReadouts.Size[0], "2.5");
}

TEST_F(ReadoutTest, AngleReadoutRoundsAndEmpties)
{
    // The angle is rounded to two decimals and loses trailing zeros, so 22.5 keeps one place and 0
    // shows as 0°. The value -999 empties the readout instead of showing an angle.
    ShowAngleReadout(33.6901);
    EXPECT_EQ(DrawingToolReadouts.Angle, QString::fromUtf8("33.69°"));
    ShowAngleReadout(0);
    EXPECT_EQ(DrawingToolReadouts.Angle, QString::fromUtf8("0°"));
    ShowAngleReadout(22.5);
    EXPECT_EQ(DrawingToolReadouts.Angle, QString::fromUtf8("22.5°"));
    ShowAngleReadout(-999);
    EXPECT_EQ(DrawingToolReadouts.Angle, "");
}

TEST_F(ReadoutTest, ToolSizeReadoutsAreClearedByTool)
{
    // Fills the angle with 10° and all three Size slots with 1" before each reset, so each tool's
    // reset shows which slots it clears.
    auto fill = [] {
        ShowAngleReadout(10);
        for (int i = 0; i < 3; ++i)
            SetPropertyReadout(i, 1, true, 0);
    };
    fill();
    // The line tool sets the angle back to 0° and clears Size[0], but keeps Size[1].
    ResetToolSizeReadouts(ToolLine);
    EXPECT_EQ(DrawingToolReadouts.Angle, QString::fromUtf8("0°"));
    EXPECT_EQ(DrawingToolReadouts.Size[0], "");
    EXPECT_EQ(DrawingToolReadouts.Size[1], "1\"");
    fill();
    // The rectangle tool clears both sizes but keeps the angle from the fill.
    ResetToolSizeReadouts(ToolRectangle);
    EXPECT_EQ(DrawingToolReadouts.Size[0], "");
    EXPECT_EQ(DrawingToolReadouts.Size[1], "");
    EXPECT_EQ(DrawingToolReadouts.Angle, QString::fromUtf8("10°"));
    fill();
    // The ellipse tool keeps Size[0].
    ResetToolSizeReadouts(ToolEllipse);
    EXPECT_EQ(DrawingToolReadouts.Size[0], "1\"");
}
