/*
 * Builds the prompt texts and read-out strings the drawing tools show, keeps them in the shared
 * DrawingToolReadouts record, and calls ToolServices.ReadoutsChanged after each read-out change.
 * ToolTipPhase counts how far the tips have gone for a tool. AdvanceToolTipPhase moves it from 0
 * to 1, or straight to 2 for symbol placement and zoom window. It moves from 1 to 2 once a point
 * is set, and NotePromptShown moves it from 2 to 3. The length and angle read-outs share
 * RoundedNumberText, which rounds to two decimals and drops trailing zeros.
 */
#include "canvas/model/tool_prompts.h"

#include "canvas/model/tool_record.h"
#include "canvas/model/tool_services.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"

#include <cmath>

long ToolTipPhase = 0;
DrawingToolReadoutTexts DrawingToolReadouts;

// pointSet picks the second text of the pair. Any tool without a case gets an empty string. Only
// the circle depends on mode: in ModeFree it asks for a centre point rather than a starting point.
QString DrawingToolPromptText(long tool, long mode, bool pointSet)
{
    struct Texts
    {
        const char *first;
        const char *second;
    };
    Texts t{"", ""};
    switch (tool) {
    case ToolLine:
        t = {"Select the starting point for the new line (right click to exit)", "Select ending point (right click to restart line)"};
        break;
    case ToolPolyline:
        t = {"Select the starting point for the new polyline (right click to exit)", "Select ending point (right click to end)"};
        break;
    case ToolRectangle:
        t = {"Select the starting point for the new rectangle (right click to exit)",
             "Select rectangle size (right click to restart)"};
        break;
    case ToolCircle:
        t = {mode == ModeFree ? "Select center point for the new circle (right click to exit)"
                              : "Select the starting point for the new circle (right click to exit)",
             "Select circle diameter (right click to restart)"};
        break;
    case ToolEllipse:
        t = {"Select the starting point for the new ellipse (right click to exit)", "Select ellipse size (right click to restart)"};
        break;
    case ToolArc:
        t = {"Select the starting point for the new arc (right click to exit)", "Select ending point (right click to restart)"};
        break;
    case ToolTextBox:
        t = {"Select the starting point for the new text box (right click to exit)",
             "Select text box size (right click to restart)"};
        break;
    case ToolImageBox:
        t = {"Select the starting point for the new image (right click to exit)",
             "Select image box size (right click to restart)"};
        break;
    case ToolDimension:
        t = {"Select the starting point for the new dimension (right click to exit)",
             "Select ending point (right click to restart)"};
        break;
    case ToolBox:
        t = {"Select the starting point for the new box (right click to exit)", "Select box size (right click to restart)"};
        break;
    case ToolCurvedWire:
    case ToolStraightWire:
    case ToolSweepingWire:
        t = {"Select starting point for the new wire (right click to exit)", "Select ending point (right click to start over)"};
        break;
    case ToolWall:
        t = {"Select the starting point for the new wall (right click to exit)",
             "Select ending point (F5 to flip wall, F6 to enter wall size, right click to restart)"};
        break;
    case ToolScaleCalculator:
        t = {"Select the starting point for the calculation (right click to exit)",
             "Select ending point (right click to restart)"};
        break;
    case ToolSymbolSizeMeasure:
        t = {"Select starting point for the measurement (right click to exit)",
             "Select ending point for the measurement (right click to start over)"};
        break;
    case ToolSymbolPlacement:
        t = {"Left click to place the symbol in the diagram (right click or ESC to exit)",
             "Left click to place the symbol in the diagram (right click or ESC to exit)"};
        break;
    case ToolZoomWindow:
        t = {"Hold the 'Z' key down to zoom to the outlined area", "Hold the 'Z' key down to zoom to the outlined area"};
        break;
    default:
        break;
    }
    return QString::fromUtf8(pointSet ? t.second : t.first);
}

void AdvanceToolTipPhase(long tool, long toolState)
{
    if (tool == 0)
        return;
    // With a start point set or segments in progress, only phase 1 moves (to 2). Phases 0, 2 and 3
    // stay as they are.
    if (toolState == ToolStartSet || toolState == ToolSegments) {
        if (ToolTipPhase == 1)
            ToolTipPhase = 2;
    } else if (ToolTipPhase == 0) {
        ToolTipPhase = (tool == ToolSymbolPlacement || tool == ToolZoomWindow) ? 2 : 1;
    }
}

// Tips mode 2 keeps the timer armed at all times, and mode 1 keeps it armed until the phase
// reaches 3. Any other mode never arms it.
bool PromptTimerArmed() { return DrawingToolTipsMode == 2 || (DrawingToolTipsMode == 1 && ToolTipPhase < 3); }

void NotePromptShown()
{
    if (ToolTipPhase == 2)
        ToolTipPhase = 3;
}

// For example, 2.5 becomes "2.50" and then "2.5", and 3 becomes "3.00", then "3.", then "3". For 0
// the loop stops at "0.", which leaves "0". Values that round to zero from below are set to plain
// 0 first.
QString RoundedNumberText(double value)
{
    double r = std::round(value * 100.0) / 100.0;
    if (r == 0)
        r = 0; // no "-0"
    QString s = QString::number(r, 'f', 2);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

void ShowAngleReadout(double degrees)
{
    // The value -999 clears the angle read-out instead of showing a number.
    DrawingToolReadouts.Angle = degrees == -999 ? QString() : RoundedNumberText(degrees) + QStringLiteral("°");
    ToolServices.ReadoutsChanged();
}

void SetPropertyReadout(int index, double value, bool asInches, long conversion, long secondKind, double secondValue)
{
    // Only the three Size slots 0 to 2 exist; any other index changes nothing.
    if (index < 0 || index > 2)
        return;
    const double ratio = GetScaleRatioValue();
    // Conversion 1 divides by the scale ratio (0 when the ratio is 0), so 24 with ratio 2 shows
    // 12. Conversion 2 multiplies and conversion 0 leaves the value as it is. Any other conversion
    // zeroes the value, which leaves the slot empty.
    switch (conversion) {
    case 0:
        break;
    case 1:
        value = ratio != 0 ? value / ratio : 0;
        if (secondKind == 1)
            secondValue = ratio != 0 ? secondValue / ratio : 0;
        break;
    case 2:
        value *= ratio;
        if (secondKind == 1)
            secondValue *= ratio;
        break;
    default:
        value = 0;
        break;
    }
    QString second;
    // Second kind 1 is a length, converted and formatted like the value. Kind 2 is an angle shown
    // in degrees without conversion. Any other kind shows no second part.
    if (secondKind == 1)
        second = asInches ? FormatInchesAsText(secondValue, false) : QString::number(float(secondValue), 'g', 7);
    else if (secondKind == 2)
        second = RoundedNumberText(secondValue) + QStringLiteral("°");
    QString text;
    // A value of 0 or below empties the slot, even when a second part was built.
    if (value > 0) {
        if (!second.isEmpty())
            text = second + QStringLiteral("  /  ");
        text += asInches ? FormatInchesAsText(value, false) : QString::number(float(value), 'g', 7);
    }
    DrawingToolReadouts.Size[index] = text;
    // Every write gets a new, increasing number in SizeSettings, even when the text does not
    // change.
    static unsigned long settings = 0;
    DrawingToolReadouts.SizeSettings[index] = ++settings;
    ToolServices.ReadoutsChanged();
}

void SetToolPathLabel(const QString &text)
{
    DrawingToolReadouts.Path = text;
    // The path label goes both to the read-out record and to the properties view.
    ToolServices.SetPropertiesPathLabel(text);
    ToolServices.ReadoutsChanged();
}

void ResetToolSizeReadouts(long tool)
{
    // Only the line, circle, box and rectangle have size read-outs to clear; the rectangle clears
    // two slots and the line also resets its angle to 0°.
    switch (tool) {
    case ToolLine:
        ShowAngleReadout(0);
        SetPropertyReadout(0, 0, true, 0);
        break;
    case ToolCircle:
    case ToolBox:
        SetPropertyReadout(0, 0, true, 0);
        break;
    case ToolRectangle:
        SetPropertyReadout(0, 0, true, 0);
        SetPropertyReadout(1, 0, true, 0);
        break;
    default:
        break;
    }
}
