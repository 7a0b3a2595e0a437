#pragma once
// The keys of Undo and Redo on a box one types into, in every window of the program: while
// such a box has the focus they take back and make again its typing, whichever of the menu's
// keys ("Ctrl+Y" or "Ctrl+Shift+Z") the desktop's key scheme leaves to the window. A box the
// menu bar borrows the keys from (Alt, a menu opened and closed) gets back its cursor and
// selection as they were.

// True when the focus is on an editable box, whose typing was then taken back (`undo`) or
// made again.
bool UndoRedoTypingInFocusedBox(bool undo);

// At start-up: puts the keys in their slot of the input router, after a value box's and before
// the drawing's.
void InstallTypingBoxKeys();
