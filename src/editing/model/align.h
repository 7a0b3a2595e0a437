#pragma once
#include <functional>

namespace vd {
class Document;
class SelectionSet;
} // namespace vd

// Lines up the objects of a selection on a common edge: each moves straight along one axis
// until its edge on that side meets the set's most extreme edge. Text boxes move as a unit
// (their boundary and background) and are laid out again. One undo step, or none when
// nothing had to move.
enum class AlignSide { Left, Right, Top, Bottom };

// Progress: called once per moved object. Returns whether anything moved.
bool AlignSelection(vd::Document &drawing, vd::SelectionSet &set, AlignSide side,
                    const std::function<void()> &progress = {});
bool AlignSelectionLeft();
bool AlignSelectionRight();
bool AlignSelectionTop();
bool AlignSelectionBottom();

// The objects of the main drawing, a text box counted once, paper and property records
// left out (sizes the progress bar).
long CountDrawingObjects();
