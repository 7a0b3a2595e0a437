#pragma once
// Enter on a push button with the keyboard presses it, in every window of the program, as Space
// does. The dialogs keep their buttons from becoming the default while one has the focus (so that
// Enter in a box does what the box's rule says, not what a default button does); without this
// Enter on a focused OK or Cancel would do nothing.

// At start-up, once: puts the key in its slot of the input router, after the drawing's keys and a
// dialog's own, so that a box, a list, a tree and the drawing keep their Enter.
void InstallButtonEnterKey();
