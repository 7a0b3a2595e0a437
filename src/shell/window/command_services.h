#pragma once
#include <QString>
#include <QUrl>

#include <functional>
#include <utility>

#include "platform/error_info.h"
#include "shell/core/options.h"

// What the commands of the main window, its drawing context menu and the access levels
// need of the subsystems that own the work. Every entry has a default that is right for a
// program without that subsystem: it logs that its hook is not installed and does nothing (or answers
// "nothing there"). The owner replaces its entries when it starts, for example
// `CommandServices.UndoRedo = ...`; the command around the call (its guards, messages and
// the steps before and after) stays the shell's.
struct ShellCommandServices
{
    // ---- the desktop (tests replace these)
    // The program's message box (flags and result codes of ShowMessageBox).
    std::function<long(const QString &prompt, long flags, const QString &title)> ShowMessage;
    // Opens a file, a web page or a mail link with the desktop; false when nothing opened it.
    std::function<bool(const QUrl &url)> OpenUrl;

    // ---- editing operations
    std::function<void(long step, long direction)> UndoRedo;             // direction 0 undo, 1 redo
    std::function<void()> CopySelection;                                 // selection "0" into the clipboard drawing
    std::function<void()> DeleteSelection;                               // DeleteProcedure ("0")
    std::function<void(long category, long subCategory)> PasteClipboard; // into the category
    // (The project document points this and ClearLibraryItemSelection at its own
    // ProjectServices entries, so their owners fill those.)
    std::function<void()> UpdateToolbarButtonsForSelectionSet;
    std::function<void(QString &folder, QString &fileName, bool reportErrors)> LoadSnippetFile;
    std::function<void(const QString &folder, bool reportErrors, bool showDialog)> SaveSnippetFile;
    std::function<void()> ClearSelection;                                // ClearSelection (1)
    // Two undo steps capturing the last entity of the main drawing, just created.
    std::function<void(const QString &description)> AddUndoStepForLastEntity;
    // Entities of the clipboard drawing.
    std::function<long()> ClipboardEntityCount;
    // Objects of selection "0" (a text box counted once).
    std::function<long()> SelectionObjectCount;
    // Every object of selection "0" is a plain drawing object (false when it is empty).
    std::function<bool()> SelectionHasOnlyPlainObjects;

    // ---- libraries, graphic objects, smart blocks
    std::function<void()> InsertGraphicObjectCommand;
    std::function<void()> ExplodeGraphicObject;
    std::function<void(const QString &folder, bool reportErrors, bool showDialog)> SaveGraphicObjectCommand;
    // Graphic-object inserts of selection "0" when every object is one, else 0.
    std::function<long()> CountSelectedGraphicObjects;
    // Loads a smart block chosen in the file browser into the main drawing as a new insert
    // on the layer (the last entity of the drawing): 0, or -1 cancelled or not loaded.
    std::function<ErrorInfo(long category, long subCategory, const QString &layer, const QString &nodeText)>
        LoadSmartBlockFile;
    std::function<void(long mainCategory, long subCategory, bool excludeDrawingTools)> ShowLibraryManager;
    std::function<void(long subCategory)> FillLibraryOrganizerList;
    std::function<ErrorInfo()> BuildSymbolLibraries;
    std::function<void()> ClearLibraryItemSelection;

    // ---- project tree
    std::function<void()> SelectFirstTreeNode;
    // The library strip shows the libraries of the node selected in the tree, as a click on it does.
    std::function<void()> ShowSelectedNodeLibraries;

    // ---- drawing tools, rulers
    std::function<void(long mode)> ExitDrawingTool;
    // The tool's rubber band and cursor marker are drawn again after a format change, and
    // its properties shown.
    std::function<void()> RefreshDrawingToolProperties;
    // The ruler that is the selected object (0 page, 1 floor plan), -1 for none.
    std::function<long()> SelectedRulerIndex;
    std::function<bool(long ruler)> IsRulerShown;
    std::function<void(long ruler, long row, long column, long mode)> AlignRulerToPage;
    // Both rulers built again from their settings and the visible one shown (no redraw).
    std::function<void()> RebuildRulers;
    // The cursor position over the main drawing, in drawing units.
    std::function<std::pair<double, double>()> CursorPoint;

    // ---- properties window
    std::function<void()> RefreshPropertiesWindow;
    // Selection "0" analysed and the properties window set up for it (item type as the
    // third value of the setup type, 0 for none).
    std::function<void(long category, long subCategory, long itemType)> ShowSelectionProperties;
    // Forgets the selection stamp, so the next setup is not skipped as unchanged.
    std::function<void()> ResetSelectionStamp;
    // Shows or hides the section stack of the properties window.
    std::function<void(bool shown)> ShowPropertiesSections;

    // ---- walls, circuits
    std::function<void(bool filled)> SetAllWallsFilled;
    std::function<void()> ShowObjectSnapInfoSetup;
    // The circuit ID text style dialog: false when cancelled (style untouched).
    std::function<bool(CircuitIdTextStyleInfo &style)> EditCircuitIdTextStyle;

    // ---- inventory manager, printing, export, reports, background images
    std::function<void()> ShowInventoryManager;
    std::function<void()> ShowProjectInventory;
    std::function<void(long setupType)> ShowPrintDialog;
    std::function<void(long setupType, const QString &baseName, long exportBits)> ShowExportDialog;
    std::function<void()> ShowReportsWindow;
    std::function<void(long page)> SetBackgroundImageProcedure;
    // Shows a hidden background image of floor-plan page n, hides a shown one.
    std::function<void(long page)> ToggleBackgroundImageShown;

    // ---- project document (filled by the project document's window layer)
    // Main category and sub-category of the category shown.
    std::function<std::pair<long, long>()> CurrentCategory;
    // The exporting bits of the project (VersionInfo).
    std::function<long()> ExportingBits;
    // The editing level of the project (0, 1, 2; other values act as 2).
    std::function<long()> EditingLevel;
    // True, after saying why, when the project's access level keeps it from changes.
    std::function<bool()> RefusedByAccessLevel;
    // Page rectangles of the current category.
    std::function<long()> CurrentCategoryPageCount;
    // Row and column (1-based) of a page of the current category.
    std::function<std::pair<long, long>(long page)> PageRowColumn;
    // The page rectangles of the current category read again (pages may have been added).
    std::function<void()> ReloadPageBoundaries;

    ShellCommandServices();
};
extern ShellCommandServices CommandServices;

// Back to the defaults (tests).
void ResetCommandServices();
