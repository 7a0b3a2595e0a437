#pragma once
#include <QString>

#include <functional>

#include "properties/model/pane_protocol.h"
#include "properties/model/selection_info.h"

// One build of the properties window: the running bottom and the summary, with the shorthands
// every layout places its sections by (each section at the running bottom - 1, its bottom the
// next running bottom).
class LayoutBuild
{
public:
    LayoutBuild(SelectionInfo &info, SectionStacker &stack) : m_info(info), m_stack(stack) {}

    int Top() const { return int(m_stack.NextTop()); }
    void Placed(long bottom)
    {
        if (bottom > 0)
            m_stack.Placed(bottom);
    }
    void AddSpace(long pixels) { m_stack.AddSpace(pixels); }

    void ScaleReference();
    void RotationOne(double angle);
    void RotationOne() { RotationOne(m_info.Rotation); }
    void RotationGroup();
    void Scale();
    void Position();
    void Palette(int row, const QString &caption, long colour, long target, bool visible = true);
    // A value row with its change button (the button's left and width in twips); mode is the
    // row's placing mode (1, or the setup code where the layout gives it).
    void Row(int row, long mode, const QString &caption, const QString &value, const QString &button = QString(),
             long commandId = 0, long left = 0, long width = 0);
    void SmartBlockInfo(bool one);
    void GraphicSizeRows();
    void PageInfo(long category);
    SelectionInfo &Info() const { return m_info; }

protected:
    SelectionInfo &m_info;
    SectionStacker &m_stack;
};

// The readout conversion of a selection's scale reference: floor-plan lengths are divided by
// the project's ratio.
inline long ReadoutConversion(long scaleReference) { return scaleReference == 1 ? 1 : 0; }
// A size read-out into its value row. The row was just placed with an empty value, so the text
// goes in even when the read-out itself did not change.
void RowReadout(int row, double value, bool asInches, long conversion, long secondKind = 0, double secondValue = 0);
// A value row that shows the summary's sizes: filled now, and filled again from the summary
// when an edit of the pane changes them (ShowSelectionSizesAgain).
void SizeRow(int row, const SelectionInfo &info, std::function<void(const SelectionInfo &info)> fill);
