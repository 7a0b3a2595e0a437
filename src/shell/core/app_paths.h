#pragma once
#include <QString>

// Data folders and files fixed at start-up.
extern QString ProgramFolder;
extern long InstallMode;
extern QString AppDataFolder;
extern QString AppDataProgramFolder;
extern QString DocumentsFolder;
extern QString DocumentsMakerFolder;
extern QString DocumentsProgramFolder;
extern QString ProgramFilesPath;
extern QString TempPath;
extern QString LibrariesPath;
extern QString SymbolsPath;
extern QString TemplatesPath;
extern QString SymbolDefaultInventoryFile;
extern QString SymbolDynamicSizeFilePath;
extern QString SettingsFilePath;
extern QString ActivityLogFilePath;

// Message texts join their sentences with these.
extern QString NewLine;  // CR LF
extern QString NewLine2; // two of them: the paragraph break of every message
extern QString NewLine3;

// Screen size in pixels used for layout limits (switches or the real screen).
struct ScreenSize
{
    long Width = 0;
    long Height = 0;
};
extern ScreenSize MaxScreenSize;
// The real screen in pixels, as measured at start-up.
extern ScreenSize RealScreenSize;

// Twips as the settings file keeps window sizes: 15 per pixel at 96 dpi.
constexpr long TwipsPerPixel = 15;
