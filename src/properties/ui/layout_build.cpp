/*
 * Out-of-line shorthands of LayoutBuild, plus two free helpers for value rows. Each shorthand
 * calls a section's setup with its row, visible and -1, and with the running top from the stacker.
 * It passes the returned bottom to Placed, which advances the stacker only for a positive bottom,
 * so a section that places nothing leaves the next top where it was.
 */
#include "properties/ui/layout_build.h"

#include "canvas/model/tool_prompts.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_library.h"
#include "properties/ui/section_page.h"
#include "properties/ui/section_pen.h"
#include "properties/ui/section_position.h"
#include "properties/ui/section_sizes.h"
#include "shell/core/options.h"

void RowReadout(int row, double value, bool asInches, long conversion, long secondKind, double secondValue)
{
    // secondKind and secondValue pass through unchanged; the polyline extent row, for one, uses
    // kind 1 with the width as the second value.
    SetPropertyReadout(row, value, asInches, conversion, secondKind, secondValue);
    SetPropertiesPathLabel(row, DrawingToolReadouts.Size[row]);
}

void SizeRow(int row, const SelectionInfo &info, std::function<void(const SelectionInfo &info)> fill)
{
    // The callable has to run before it is moved into the row's store, because after the move it
    // can no longer be relied on.
    fill(info);
    SetSizeRowFill(row, std::move(fill));
}

void LayoutBuild::ScaleReference()
{
    Placed(SetupPropertiesScaleReference(1, 0, true, -1, Top()));
    // The first call places the section without a value; this second call, in SectionSet mode,
    // gives it the summary's scale reference.
    SetupPropertiesScaleReference(SectionSet, m_info.ScaleReference);
}

void LayoutBuild::RotationOne(double angle) { Placed(SetupPropertiesRotation(1, angle, true, -1, Top(), 1)); }
void LayoutBuild::RotationGroup() { Placed(SetupPropertiesRotation(2, -1, true, -1, Top(), 1)); }
void LayoutBuild::Scale() { Placed(SetupPropertiesScale(1, m_info.Scale, long(MostScalePercent), true, -1, Top())); }

void LayoutBuild::Position()
{
    Placed(SetupPropertiesPosition(1, PositionStepMode, CustomPositionDistanceReference, true, -1, Top()));
}

void LayoutBuild::Palette(int row, const QString &caption, long colour, long target, bool visible)
{
    Placed(SetupPropertiesColorPalette(row, 1, caption, colour, visible, -1, Top(), target));
}

void LayoutBuild::Row(int row, long mode, const QString &caption, const QString &value, const QString &button,
                      long commandId, long left, long width)
{
    Placed(SetupPropertiesLabel(row, mode, caption, value, button, commandId, left, width, true, -1, Top()));
}

void LayoutBuild::SmartBlockInfo(bool one)
{
    Placed(SetupPropertiesSmartBlockInfo(1, m_info.SmartBlockDescription, one, true, -1, Top()));
}

void LayoutBuild::GraphicSizeRows()
{
    Row(0, 1, QStringLiteral("Width:"), QString(), QStringLiteral("Change Width..."), 18, 225, 1530);
    Row(1, 1, QStringLiteral("Height:"), QString(), QStringLiteral("Change Height..."), 18, 225, 1605);
    RowReadout(0, m_info.Width, true, ReadoutConversion(m_info.ScaleReference));
    RowReadout(1, m_info.Height, true, ReadoutConversion(m_info.ScaleReference));
}

void LayoutBuild::PageInfo(long category) { Placed(SetupPropertiesPageInfoForCategory(1, category, true, -1, Top())); }
