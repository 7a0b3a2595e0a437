#pragma once
#include <functional>

// The one wait of the interactive loops (drags, the middle-button pan, held keys that
// repeat): while `condition` holds, `eachPass` runs and the window messages are let run.
// The loop sleeps between events and wakes at least every `pollMs` milliseconds, so key
// and button state (GETKEYSTATE, GETMOUSEBUTTON) and a clock are polled without burning
// the processor. Returns the number of passes made.
int waitWhile(const std::function<bool()> &condition, const std::function<void()> &eachPass = {}, int pollMs = 10);
