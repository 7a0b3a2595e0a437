#pragma once
#include <QString>
#include <QStringList>

#include <functional>

// The command dispatcher of the main window. Every command id arrives at one handler
// (frmMain's command-executed event) that applies the dispatch rule:
//  1. nothing happens while the main window is disabled;
//  2. nothing happens when the item is disabled or no item carries the id;
//  3. some commands run only while another menu is enabled (their guard);
//  4. the command runs; a failing step is skipped and logged;
//  5. the keyboard focus goes back to the drawing (RestoreDrawingFocus).
//
// A command no subsystem took reaches a default that logs. Their
// owners put the real command in place with SetCommandHandler; the rule above stays the
// dispatcher's.

using CommandHandler = std::function<void(long id)>;
// A command gets one handler: a second installation for the same id is refused and logged.
void SetCommandHandler(long id, CommandHandler handler);
void SetCommandHandlers(long firstId, long lastId, const CommandHandler &handler);
// Puts a handler in place of a command's own and gives back the one it replaced (tests that
// must see a command fail).
CommandHandler ReplaceCommandHandler(long id, CommandHandler handler);
// Back to the handlers the dispatcher starts with (tests).
void ResetCommandHandlers();
// The menu commands no subsystem has installed a handler for, in id order.
QList<long> CommandsWithoutHandler();
// The ids whose second installation was refused since the last reset, in order.
QList<long> CommandsInstalledTwice();

// The menus that must be enabled for a command to run (empty for most commands), and
// whether the command then also skips the focus return.
QList<long> CommandGuardMenus(long id);
bool CommandSkipsFocusWhenGuarded(long id);

// Entities of the main drawing on the listed layers (and of the listed kinds, when given).
long CountEntitiesByFilter(const QStringList &layers, const QStringList &kinds = QStringList());

// The layer name of a (category, sub-category) as the project document names it.
QString DefaultCategoryLayerName(long category, long subCategory);

// What Select All would take in the tree's current category, as the Edit menu and the
// drawing's context menu show it: objects on the current layer, or else anywhere in the
// category.
struct SelectAllCounts
{
    long category = 0, subCategory = 0;
    long onLayer = 0;
    bool any = false;
};
SelectAllCounts CountSelectAllObjects();

// Undo and Redo of the main window's menu enabled by the undo position; the undo history
// calls it at each change, so a key sees what the Edit menu would offer.
void RefreshUndoCommands();
