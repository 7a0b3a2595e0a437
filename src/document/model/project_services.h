#pragma once
#include <QString>

#include <functional>
#include <vector>

#include "document/model/page_grid.h"
#include "shell/core/unwired_hooks.h"

// What opening, clearing and the page grid need of the desktop and of the subsystems
// around the project document. The project model stays free of widgets: the window layer
// fills the desktop entries when it starts (document/ui), and each neighbouring subsystem
// replaces its entries when it lands (for example `ProjectServices.BuildTreeFromVDDocumentProcedure
// = ...`). Until then every neighbour entry logs that its hook is not installed and does nothing else.
struct ProjectDocumentServices
{
    // ---- the desktop
    // The program's message box (flags and result codes of ShowMessageBox). Headless: logs
    // the message and answers OK.
    std::function<long(const QString &prompt, long flags, const QString &title)> ShowMessage;
    // The open dialog of a project ("Open Project") or a template ("Open Project Template"):
    // folder and file name in and out; false when cancelled.
    std::function<bool(bool isTemplate, QString &folder, QString &fileName)> ChooseProjectFile;
    // The hourglass pointer (true) or the arrow (false).
    std::function<void(bool wait)> SetWaitCursor;
    std::function<void(bool enabled)> EnableMainWindow;
    std::function<void()> LetMessagesRun;
    std::function<void(const QString &fileName)> SetMainCaption;
    std::function<void(bool projectOpen)> SetMainFormForUsage;
    // The program's palette on a drawing (after every open).
    std::function<void(vd::Document &drawing)> SetVDdrawColorPalette;
    // The four status-bar labels of the main window become empty.
    std::function<void()> ClearStatusLabels;

    // ---- project tree, circuits (walls, circuits and project tree)
    std::function<void()> BuildTreeFromVDDocumentProcedure;
    std::function<void()> ClearTreeView;
    // Expands and selects the Floor Plans node.
    std::function<void()> OpenFloorPlanNode;
    // The tree's check boxes from the stored display flags (SetTreeFloorPlanCheckboxes).
    std::function<void()> SetTreeCheckboxes;
    std::function<void(const QString &layer, const QString &circuit, long visible, long showWires)> ApplyCircuitVisibility;

    // ---- libraries
    // Empties the library entry list (SymbolInfo).
    std::function<void()> ClearSymbolInfoList;
    std::function<void()> ClearLibraryItemSelection;
    // The five organizer lists of the main window for Floor Plans, sub-categories 1 to 5.
    std::function<void()> FillLibraryOrganizerLists;
    std::function<long()> RemoveOrphanDrawingObjects;
    // Lays a text box out again in its box (word wrap, alignment, turn), given its text.
    std::function<void(vd::Document &drawing, const vd::EntityPtr &primary)> LayOutTextBox;

    // ---- properties window
    std::function<void(bool clear)> ResetSelectionInfo;
    // setup type -1: empty; else the window for (category, sub-category).
    std::function<void(long setupType, long category, long subCategory)> SetupPropertiesWindow;
    // The category whose page the properties window shows (its setup type 1001 to 6001).
    std::function<long()> CurrentPropertiesCategory;
    // The page count labels of the category page (rows, columns).
    std::function<void(long rows, long columns)> ShowPageCount;
    // Sections positioned again and the scroll bar brought up to date.
    std::function<void()> RelayoutPropertiesWindow;

    // ---- editing operations
    std::function<void()> UpdateToolbarButtonsForSelectionSet;
    std::function<void()> CreateEditMenuSelectSpecificType;
    // The captions of Undo (124) and Redo (125) back to "Undo" and "Redo".
    std::function<void()> ResetUndoCaptions;

    // ---- drawing tools, rulers, scale ratio
    std::function<void()> CreateAllDrawingToolStyles;
    // Builds the two rulers from their settings strings (opening a project).
    std::function<void()> BuildRulers;
    // Keeps each ruler's position and settings string and forgets the rulers (clearing).
    std::function<void()> StoreRulers;
    // After opening: each ruler to the back, the visible-ruler setting, the ruler menu
    // checks and the snap mode.
    std::function<void()> ShowRulers;
    std::function<void()> ShowScaleRatioStatus;

    // ---- page selectors
    // The quick page display (0) and the floor-plan page selector (1) for a category.
    std::function<void(long selector, long category)> DrawPageSelectPages;

    // ---- owner information, access levels
    std::function<void()> ShowProjectSplash;
    // Password menu, access menu level and the controls the levels govern.
    std::function<void()> ApplyAccessLevels;
    // A change was refused (RefusedByAccessLevel, version_info.h): the windows show again what
    // the project holds, so a box, a check or an option the user changed goes back.
    std::function<void()> ChangeRefused;

    // ---- recent files
    std::function<void(bool isTemplate, const QString &folder, const QString &fileName)> AddToMRU;

    // ---- background images
    std::function<void()> DeletePageBackgroundImages;
    std::function<void(const std::vector<PageRect> &oldBoundaries)> AlignBackgroundImagesWithPages;

    // ---- project inventory (inventory data)
    // Until the inventory installs its list the first three keep the keys of
    // "SYMBOLDBINFOPROPERTIES" as they were stored (document/model/project_inventory.h);
    // the others are left empty for the same.
    std::function<void()> LoadSymbolDBInfoArray;
    std::function<void(long logNumber)> RemoveInvalidSymboldbInfoArrayIndexs;
    std::function<std::function<void()>()> PurgeUnusedProjectInventory; // gives what puts it back
    std::function<void()> SaveSymbolDBInfoArray;
    std::function<void()> ClearSymbolDBInfo;
    std::function<long()> SymbolDBInfoCount;

    ProjectDocumentServices();
};
extern ProjectDocumentServices ProjectServices;

// Back to the defaults (tests).
void ResetProjectServices();
