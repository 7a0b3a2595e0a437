#pragma once
#include <QString>

#include <functional>

#include "editing/ui/snippet_commands.h"
#include "libraries/model/graphic_object_files.h"
#include "platform/error_info.h"

// Save As Graphic Object (143) and Insert Graphic Object (141): the file is chosen in the
// program's file browser, then the working selection is written to it, or the file is
// placed at the centre of the category's paper. The remembered folder (GraphicObjectPath)
// follows a successful save or insertion.

// What the commands need of the windows around them. Each default suits a program without
// that part.
struct GraphicObjectWindowServices
{
    // The program's file browser over folder and name (the snippet commands' request): true
    // with both chosen. The default has no browser: it logs and answers false.
    std::function<bool(const SnippetBrowseRequest &request, QString &folder, QString &fileName)> BrowseForFile;
    // The common scale reference of the working selection (0 page, 1 floor plan; -1 when
    // the objects differ, -2 when it does not apply). The default reads the objects' labels
    // as the selection summary does.
    std::function<long()> SelectionScaleReference;
    // The project tree's selected node (categories from its tag, its text).
    std::function<GraphicObjectTarget()> SelectedNode;

    GraphicObjectWindowServices();
};
extern GraphicObjectWindowServices GraphicObjectWindows;
// Back to the defaults (tests).
void ResetGraphicObjectWindowServices();

// The common scale reference of a named set of the main drawing by the labels (text-box
// frames and extra lines left out; field 15 for smart blocks and graphic objects, else 12).
long CommonScaleReference(const QString &setName);

// Asks for a file and writes the working selection into it. -1 (and nothing written) when
// the selection mixes page and floor-plan scale; success and nothing when cancelled. With
// showErrors a failure is shown. A successful save remembers the folder.
ErrorInfo SaveGraphicObjectCommand(const QString &folder, bool showErrors, bool askForFile);

// Asks for a file (askForFile) or takes folder and name, and inserts it at (x, y), or at the
// centre of the paper for x = -9999. On success folder and name hold the file read and
// *inserted (when given) the new insert, which is none for a refused newer file. -1 when
// the browser is cancelled. With showErrors a failure is shown ("Error Loading File").
ErrorInfo LoadGraphicObjectProcedure(QString &folder, QString &fileName, bool showErrors, bool askForFile, double x,
                                     double y, vd::EntityPtr *inserted = nullptr);

// Command 141: the inserted graphic object becomes the selection.
void InsertGraphicObjectCommand();

// Puts the commands behind the shell's hooks and the pictures' embedding rule in place.
// The file browser and the panels come with InstallGraphicObjects (graphic_object_install.h).
void InstallGraphicObjectCommands();
