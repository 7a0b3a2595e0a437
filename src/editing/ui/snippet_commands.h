#pragma once
#include <QString>

#include <functional>

#include "platform/error_info.h"

// Save As Snippet (140) and Insert A Snippet (138) of the Edit menu: the file is chosen in
// the program's file browser, then the working selection is written to it, or the file's
// objects are merged into the category shown. The remembered snippet folder follows a
// successful save or insertion.

// What the program's file browser is asked for.
struct SnippetBrowseRequest
{
    QString Caption;
    bool Save = false;
    long Flags = 0;
    QString Filter;        // "Snippet Files (*.vdf)|*.vdf"
    QString DefaultFilter; // "*.vdf"
};

// What the commands need of the windows around them.
struct SnippetWindowServices
{
    // The program's file browser (frmLoad) over folder and name: true with the folder and
    // name chosen (both non-empty), false when cancelled. The default has no browser: it
    // logs and answers false.
    std::function<bool(const SnippetBrowseRequest &request, QString &folder, QString &fileName)> BrowseForFile;

    SnippetWindowServices();
};
extern SnippetWindowServices SnippetWindows;
// Back to the defaults (tests).
void ResetSnippetWindowServices();

// Asks for a file (when askForFile; without it there is no name to write to) and writes the
// working selection into it; with showErrors a failure is shown ("Error Saving Snippet
// File"). A successful save remembers the folder (SnippetPath). Nothing and success when
// the browser is cancelled.
ErrorInfo SaveSnippetFile(const QString &folder, bool showErrors, bool askForFile);

// Asks for a snippet file (starting in folder, offering fileName) and inserts it. After a
// successful insertion the folder and name chosen are handed back. With showErrors a
// failure is shown ("Error Loading Snippet File").
ErrorInfo LoadSnippedFileProcedure(QString &folder, QString &fileName, bool showErrors);

// Puts the commands behind the shell's hooks.
void InstallSnippetCommands();
