#pragma once

// Undo and redo in the main window: the Edit menu's Undo (124) and Redo (125) with their
// captions, the progress bar of a long replay, the undo state the Edit menu enables from,
// and the history behind every recorded undo step.
void InstallUndoCommands();
