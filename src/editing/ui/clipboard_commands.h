#pragma once

// Cut (128), Copy (129) and Paste (130) of the Edit menu, the toolbar and the drawing's
// context menu, through the program's own clipboard drawing: Copy puts the working
// selection there, Cut copies and then deletes it (only when the copy was made), Paste
// merges the clipboard into the category and tree node shown. The Paste command and button
// are enabled while the clipboard holds something to paste.
void InstallClipboardCommands();
