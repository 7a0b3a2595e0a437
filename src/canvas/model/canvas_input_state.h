#pragma once
#include <QPoint>
#include <QString>

#include <functional>

#include "platform/vd/vd_entity.h"

// Shared state of the canvas input (mouse and keys on the main drawing) and what it routes
// to subsystems that live elsewhere: symbol placement, picking, grips and drags, the
// properties window, the project tree, the rulers' grid snap and the context menu. Each
// route has a default right for a program without that subsystem (a logged unwired hook, or
// "nothing there"); the owner replaces it when it starts (`CanvasServices.MoveNewSymbol = ...`).

// Canvas mouse moves are ignored while set (windows opened from a click set it).
extern bool MouseMoveSuppressed;
// Symbol placement sets it while the symbol cursor is made and the button that chose the
// library entry is still down: mouse-downs on the canvas are ignored meanwhile.
extern bool SymbolCursorStarting;
// The drawing point of the last mouse move handled.
extern vd::Pt LastCanvasMousePoint;
// Whether the space bar was down at the last key event (it suspends grid snap).
extern bool SpaceBarHeld;
// The main window's key hook ignores keys while set (dialogs over the main window).
extern bool SuspendMainKeyHook;
// The side-panel tab shown before a click on an object switched the panel to "Properties".
extern QString PreviousWindowTab;

// Forgets the last mouse point (a new view or project).
void ResetCanvasInputState();

struct CanvasInputServices
{
    // ---- symbol placement (libraries)
    std::function<bool()> SymbolOnCursor;
    std::function<bool()> PlacementInProgress;
    // The box (drawing units) of the symbol on the cursor as it rides now; empty with none.
    std::function<vd::Box()> CursorSymbolBox;
    // Places the symbol on the cursor at the point (with undo).
    std::function<void(double x, double y, const QString &nodeText)> AddNewSymbolProcedure;
    // Takes the symbol cursor off the screen (erase only), or moves it to the cursor.
    std::function<void(bool eraseOnly)> MoveNewSymbol;
    // Non-zero for a smart block insert (label field 3 "10101").
    std::function<long(const vd::EntityPtr &object)> GetSmartBlockInsertInfo;

    // ---- picking, grips and drags (editing operations)
    std::function<void(const vd::EntityPtr &object, long hitCode)> ResizeObjectWithGrips;
    std::function<void(double x, double y)> MoveSelectionSetWithMouse;
    std::function<void(const QString &setName)> RotateSelectionSetWithMouse;
    // Empties the working selection "0" (mode 1 invalidates first, 2 redraws after).
    std::function<void(long mode)> ClearSelection;
    // The objects crossing the window become the working selection "0".
    std::function<void(double x1, double y1, double x2, double y2)> SelectObjectsInWindow;
    std::function<void(const QString &setName)> DeleteProcedure;
    // Rotates by the step in degrees while the key stays down: the rotatable dimension of
    // the dimension tool, else the symbol on the cursor, else the selection.
    std::function<void(double stepDegrees, int keyCode)> RotateProcedure;
    // The nudge timer, started with an arrow key's code.
    std::function<void(int virtualKey)> StartKeyboardMoveObjects;

    // ---- properties window
    std::function<void()> AnalyzeSelectionSet;
    // The window for a category, sub-category and item type (no selection).
    std::function<void(long category, long subCategory, long itemType)> SetupPropertiesForCategory;
    // The window for the working selection.
    std::function<void()> SetupPropertiesForSelection;
    // The drawing tool's own properties (a tool was started).
    std::function<void(long tool)> SetupDrawingToolProperties;
    // Whether the rotation section is shown (the R key rotates the selection only then).
    std::function<bool()> RotationSectionVisible;
    // Whether the focus is in one of the properties window's typing fields (dimension text,
    // rotation, fill angle, bulge, line size), where Delete edits text.
    std::function<bool()> FocusInPropertiesField;
    // The side-panel tab shown, and selecting one by caption.
    std::function<QString()> GetSelectedWindowTab;
    std::function<void(const QString &caption)> SelectWindowTab;

    // ---- project tree
    std::function<void()> SelectTreeNodeForSelection;

    // ---- rulers
    // Grid snap for the cursor: the snap of the shown ruler under the point, else none.
    std::function<void(double x, double y)> UpdateGridSnap;
    // 0 the page ruler, 1 the floor-plan ruler, -1 not a ruler.
    std::function<int(const vd::EntityPtr &object)> RulerNumberOf;
    // 1 when the point lies within the ruler's rectangle.
    std::function<long(int ruler, double x, double y)> GetRulerHitZone;

    // ---- main window
    // The drawing's context menu (code 10) for the page under the click, at the click
    // (screen pixels); returns when the menu has closed.
    std::function<void(long code, long page, QPoint globalPos)> ShowDrawingContextMenu;
    // The page readout of the status bar for the page under the cursor.
    std::function<void(long page, double x, double y)> SetPageStatusLabel;
    // The smart block editor through the deferred-action timer (action 5).
    std::function<void()> OpenSmartBlockEditorLater;

    CanvasInputServices();
};
extern CanvasInputServices CanvasServices;
void ResetCanvasServices();
