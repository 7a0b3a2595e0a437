#pragma once
#include <QString>

// What the tools tell the user: the prompt box near the cursor (what the next click does)
// and the read-outs of the properties window (angle and sizes of the object being drawn).

// The prompt of a tool: the first text while waiting for the first point, the second
// once it is set (ToolState 1 or 2).
QString DrawingToolPromptText(long tool, long mode, bool pointSet);

// Prompt phase: 0 none; 1 the start prompt may show; 2 the end prompt may show; 3 the end
// prompt has been shown.
extern long ToolTipPhase;
// The phase step of showing a tool's prompt for its state.
void AdvanceToolTipPhase(long tool, long toolState);
// Whether the prompt timer is armed on a mouse move: always in tips mode 2, in mode 1
// until the end prompt has been shown.
bool PromptTimerArmed();
// The timer showed the box: phase 2 becomes 3.
void NotePromptShown();

// The read-outs as texts: the angle read-out and the size read-outs 0 to 2, and the
// properties window's path label (the dimension's text).
struct DrawingToolReadoutTexts
{
    QString Angle;
    QString Size[3];
    QString Path;
    // A number no earlier setting of a size read-out had, for each one's last setting: a
    // value row shows every setting, also one giving the text it had before a layout
    // emptied the row.
    unsigned long SizeSettings[3] = {0, 0, 0};
};
extern DrawingToolReadoutTexts DrawingToolReadouts;

// -999 empties the angle read-out; any other value shows it rounded to 2 decimals with "°".
void ShowAngleReadout(double degrees);
// Read-out `index` (0 to 2). Conversion 1 divides the values by the project's decimal scale
// ratio, 2 multiplies, 0 leaves them, any other gives 0. The second value (kind 1 a length,
// 2 an angle) comes first, then "  /  " and the value; a value not above 0 empties it.
void SetPropertyReadout(int index, double value, bool asInches, long conversion, long secondKind = 0,
                        double secondValue = 0);
// The text the properties window's path label shows.
void SetToolPathLabel(const QString &text);
// Clears the read-outs a tool fills.
void ResetToolSizeReadouts(long tool);

// A number rounded to 2 decimals without trailing zeros ("22.5", "45").
QString RoundedNumberText(double value);
