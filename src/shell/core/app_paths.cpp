/*
 * Defines the start-up path and screen globals declared in the header; each is empty or zero until
 * start-up fills it.
 */
#include "shell/core/app_paths.h"

QString ProgramFolder;
long InstallMode = 1;
QString AppDataFolder;
QString AppDataProgramFolder;
QString DocumentsFolder;
QString DocumentsMakerFolder;
QString DocumentsProgramFolder;
QString ProgramFilesPath;
QString TempPath;
QString LibrariesPath;
QString SymbolsPath;
QString TemplatesPath;
QString SymbolDefaultInventoryFile;
QString SymbolDynamicSizeFilePath;
QString SettingsFilePath;
QString ActivityLogFilePath;

// Line breaks are CR LF whatever the platform.
QString NewLine = QStringLiteral("\r\n");
QString NewLine2 = QStringLiteral("\r\n\r\n");
QString NewLine3 = QStringLiteral("\r\n\r\n\r\n");

ScreenSize MaxScreenSize;
ScreenSize RealScreenSize;
