#pragma once

// Lets the messages of a long step run: paints, timers, posted events and the window
// system's other events (a window closed, exposed, moved). The user's keys, clicks and wheel
// turns wait in the queue and are handled where the window system sent them once the step
// has returned to the event loop, so none of them acts in the middle of the step.
void LetMessagesRunWithoutInput();
