#pragma once
#include <QString>

#include <vector>

// The menu bar of the main window as data: every item with its command id, the menu that
// holds it, caption, kind, shortcut, separator line above it, radio group and the states
// it starts with. BuildMenu makes the menu bar from this table and nothing else.

enum class MenuKind { TopMenu, Submenu, Command, DropDownList };

struct MenuItemDef
{
    long id;
    long parent;        // 0 for a top menu
    const char *caption;
    MenuKind kind;
    const char *key;    // portable key text ("Ctrl+Shift+B", "F8"), keys of one command joined
                        // by "; " ("Ctrl+Y; Ctrl+Shift+Z"), "" for none
    bool separator;     // a line drawn above the item
    int radioGroup;     // 1..5: items of which exactly one is checked; 0 none
    bool toggle;        // a check mark that its command flips
    bool hidden;        // created invisible
};

// Every item of the menu bar, each menu's items in menu order, parents before children.
const std::vector<MenuItemDef> &MainMenuTable();
// The row of an id, or nullptr.
const MenuItemDef *FindMenuItemDef(long id);
// The commands that change the project and that the dispatcher refuses before their handler
// runs where the access level keeps the project from changes: the Edit menu's edits (greyed at
// that level, their keys still say why), the project's retail percentage (a window first), the
// measurement settings and the wall fill (their check marks go back). Every other change is
// refused at the gate of its undo step (undo_steps.h), Undo and Redo at theirs (UndoRedo); the
// owner's card, the access levels and the passwords stay open to their own passwords.
bool CommandChangesProject(long id);

// Ids used by code.
namespace MenuId {
constexpr long File = 1, Edit = 2, Zoom = 3, Reports = 4, Libraries = 5, Project = 6, Options = 7, Tools = 8,
               Help = 9, BackgroundImage = 290;
constexpr long NewProject = 100, DefaultNewProject = 101, BlankProject = 102, OpenProject = 109, SaveProject = 110,
               SaveProjectAs = 111, SaveAsTemplate = 112, Export = 113, ExportPdf = 114, Print = 118, Exit = 123;
constexpr long Undo = 124, Redo = 125, SelectAllOnLayer = 126, SelectAll = 127, Cut = 128, Copy = 129, Paste = 130,
               Delete = 131, ObjectAlignment = 132, SelectByType = 137, InsertSnippet = 138, SaveAsSnippet = 140,
               ExplodeGraphicObject = 142, SaveAsGraphicObject = 143;
constexpr long ZoomIn = 147, ZoomOut = 148, ZoomExtents = 149, ZoomSelection = 150, ZoomPrevious = 151,
               ZoomToPage = 152;
constexpr long ProjectReport = 164, Access = 182;
// The display formats' items: format n of the US list is UsDisplayFormat + n, of the metric list
// MetricDisplayFormat + n (MostUsMenuDisplayFormat, MostMetricMenuDisplayFormat).
constexpr long UsDisplayFormat = 196, PartialInchesAsFraction = 209, MetricDisplayFormat = 212;
constexpr long AutoRotate = 217, AutoSpace = 218, AutoSnapWalls = 219, LoadLastProject = 221, AllWallsFilled = 222,
               AddCircuitIdText = 225, CheckUpdatesOnStart = 235;
constexpr long ShowPageRuler = 240, ShowFloorPlanRuler = 241, InventoryManager = 242;
constexpr long CheckForUpdates = 264, CreateAllLogFiles = 277;
} // namespace MenuId
