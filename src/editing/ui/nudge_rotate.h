#pragma once
#include <QString>

#include <functional>

#include "platform/vd/vd_entity.h"

namespace vd {
class Document;
}

// Nudging the working selection step by step and turning it, the rotatable dimension of the
// dimension tool or the symbol on the cursor by fixed angles, from the arrow keys, the R key
// and the properties window's Position and Rotate toolbars. Each operation repeats while its
// key (or the left mouse button) stays down: one pass at once, the next after the first
// delay, then one after every repeat delay (seconds). The procedures start the run and
// return; the run goes on in the event loop (platform/gui/key_run.h) and its end records the
// undo step: a run over a selection is one ("<kind> Move" / "Group Move", "<kind> Rotate" /
// "Group Rotate"). Angles are degrees here; entities and label field 9 keep radians.

// Directions of a nudge.
constexpr long NudgeLeft = 1, NudgeRight = 2, NudgeUp = 3, NudgeDown = 4;
// Modes of RotateSelectionSetProcedure: -1 one object to the next angle by the step, 0 the
// step is an absolute angle, 1 the whole set turned by the step about its centre.
constexpr long RotateSingleObject = -1, RotateToAngle = 0, RotateGroup = 1;
// A centre x of RotateItems that asks for the set's bounding-box centre.
constexpr double RotateAboutSetCentre = -999999;

// Moves the named set of the main drawing by the step in the direction while the key
// (key code above 0), or without one the left mouse button, stays down. Nothing while a message box is
// open, for a missing or empty set, or when a locked ruler is selected (it says so).
void MoveSelectionSetProcedure(long direction, double step, long keyCode, double firstDelay, double repeatDelay,
                               const QString &setName);
// Moves every object of the named set by (dx, dy) in one transformation; nothing for a
// missing or empty set.
void TranslateSelectionSet(vd::Document &drawing, double dx, double dy, const QString &setName);

// The R key and the Rotate toolbar: the rotatable dimension under construction, else the
// symbol on the cursor, else the working selection (one object to the next multiple of
// the step, several turned by the step about their centre). A negative step turns
// clockwise.
void RotateProcedure(double step, long keyCode, bool redraw, bool repeat);
// Turns the named set of the main drawing (see the modes above). Key code 0 repeats while
// the left mouse button is down; without `repeat` one pass is made.
void RotateSelectionSetProcedure(double step, long mode, long keyCode, bool redraw, bool repeat, double firstDelay,
                                 double repeatDelay, const QString &setName);
// A typed angle for the set: one object is set to it, several are turned by it.
void RotateSelectionByAngle(double angle, long mode, const QString &setName);
// Turns every object of the named set about (cx, cy) (RotateAboutSetCentre: the set's
// box centre): by the angle (relative) or to it, each from its own angle, label field 9 or
// with `useRotationProperty` the entity's rotation (the label is then left alone). Several
// objects without a selected ruler always turn relatively. Closed shapes keep their hatch
// angle. With `progress` and more than 20 objects the progress bar shows.
void RotateItems(vd::Document &drawing, double angle, bool relative, double cx, double cy, const QString &setName,
                 bool progress, bool useRotationProperty);
// The rotatable dimension of the dimension tool (or, before its first click, the rotation
// its next dimension starts with) to the next multiple of the step, repeating.
void RotateDrawingToolObject(double step, long keyCode, double firstDelay, double repeatDelay);
// The symbol riding on the cursor to the next multiple of the step, repeating; its angle
// becomes the default angle of its sub-category.
void RotateSymbolCursor(double step, long keyCode, double firstDelay, double repeatDelay);
// With `add` the selection summary's rotation (-999 read as 0) turned by the angle becomes
// the angle; with `show` the angle goes to the angle read-out. Returns 0.
long AddRotationOffset(bool add, double angle, bool show);

// ---- the controls that start them
// The nudge step of the Position toolbar: one screen pixel, or the custom distance (times
// the project's scale ratio when it is a floor-plan distance).
double PositionToolbarStep();
// A press on the Position toolbar: buttons 1 to 4 nudge left, right, up and down while the
// mouse button stays down; 6 brings the selection to the front, 7 sends it to the back.
// Connect the buttons' press (not a click, and no auto-repeat: the loop repeats).
void PositionToolbarButtonDown(long button);
// A press on the Rotate toolbar: buttons 1 to 6 turn by 1, 15, 22.5, 45, 90 or 180 degrees
// in the toolbar's direction (+1 counter-clockwise, -1 clockwise) while the button is down.
void RotateToolbarButtonDown(long button, long direction);
// An arrow key on the drawing: starts the nudge with the key code, or while a mouse button
// is down waits for the buttons' release (an event, WhenMouseButtonsUp) to start it.
void StartKeyboardMoveObjects(int virtualKey);
void timerKeyboardMoveObjects_Timer();
// Whether a nudge waits for the buttons' release or a run is going (tests).
bool KeyboardMoveObjectsPending();

// What the loops need of parts that are not here. Each entry has a default right for a
// program without that part; the owners replace them (`NudgeRotateServices.X = ...`).
struct NudgeRotateHooks
{
    // ---- symbol placement
    // The insert riding on the cursor; none by default.
    std::function<vd::EntityPtr()> CursorSymbolInsert;
    // Draws the cursor insert once in exclusive-or (a second time takes it away).
    std::function<void(const vd::EntityPtr &insert)> DrawCursorSymbol;
    // Turns the cursor insert to an absolute angle (degrees), writes label field 9 and keeps
    // it on the cursor. Draws nothing.
    std::function<void(double degrees)> RotateCursorSymbol;

    // ---- properties window: the selection summary's rotation (degrees, -999 not set)
    std::function<double()> SelectionRotation;
    std::function<void(double degrees)> SetSelectionRotation;
    // The selection was turned: sizes it shows that a turn changes (a polyline's extent).
    std::function<void()> SelectionSizesChanged;

    NudgeRotateHooks();
};
extern NudgeRotateHooks NudgeRotateServices;
// Back to the defaults (tests).
void ResetNudgeRotateServices();

// ---- shared with the mouse drag

// The working set of the main drawing while a ruler is selected (the ruler moves, not objects).
bool IsRulerSelection(const vd::Document &drawing, const QString &setName);
// "<kind> <action>" for a ruler or a single object (a text box counts once), else
// "Group <action>": the undo step's caption.
QString SelectionStepDescription(vd::Document &drawing, const QString &setName, const QString &action);
// Asks the canvas to draw an area again (the set before and after a step).
void InvalidateCanvasArea(const vd::Box &box);
// False, after saying so, when the selected ruler is locked in place.
bool SelectedRulerMayMove();

// Puts the arrow keys, the R key and the ruler's rotation read-out reset in place.
void InstallNudgeRotate();
