#pragma once
#include <QString>

// The two Export commands of the main window (PDF and image) open the export dialog.

// Shows frmExportPageSelection modally for a setup type (1 PDF, 4 image).
void ShowExportDialog(long setupType, const QString &baseName, long exportBits);
// Puts ShowExportDialog behind CommandServices.ShowExportDialog.
void InstallExportCommands();
