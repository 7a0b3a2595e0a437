#pragma once

// Printing's part of the main window: the print command opens the print dialog, the
// printer access reaches the desktop's printers, its message box and print setup dialog.
void InstallPrintCommands();

// The print dialog for a setup type (0: all categories), shown modally.
void ShowPrintDialog(long setupType);
