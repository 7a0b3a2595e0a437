#pragma once
#include "inventory/item_records.h"

#include <QString>

#include <functional>

class frmDatabaseManager;

// The item the inventory windows hand to their callers: the manager in selection mode and
// the record editor fill it, the caller blanks it first (ClearProjectItem) and reads it after.
extern ProjectInventoryItem CurrentInventoryItem;

// What the inventory manager needs of windows that are built elsewhere, or that tests
// replace. Every entry has a default that is right without that window.
struct InventoryManagerServicesT
{
    // The program's message box (flags and codes of ShowMessageBox).
    std::function<long(const QString &prompt, long flags, const QString &title)> ShowMessage;
    // The program's file browser in folder mode: true with a non-empty folder chosen.
    std::function<bool(const QString &caption, const QString &startFolder, QString &folder)> ChooseFolder;
    // The item record editor over CurrentInventoryItem (class, main category name in upper
    // case, caption, form setup, project item index): true when it was cancelled.
    std::function<bool(long itemClass, const QString &mainCategory, const QString &caption, long formSetup,
                       long recordIndex)>
        EditItemRecord;
    // The sub-category commands 1 New, 2 Rename, 3 Delete of the category toolbar.
    std::function<void(frmDatabaseManager &window, int button)> RunCategoryCommand;
    // The groups panel takes the selected item-list row as its main item (true) or as an
    // additional item (false) of the selected group.
    std::function<void(frmDatabaseManager &window, bool asMainItem)> AddSelectedItemToGroup;
    // The quick-link commands 2 to 6 (move up, move down, divider, edit, delete).
    std::function<void(frmDatabaseManager &window, int button)> RunQuickLinkCommand;
    // The group commands: toolbar 0 to 2, button from 1.
    std::function<void(frmDatabaseManager &window, int toolbar, int button)> RunGroupCommand;
    // The groups panel: once the window's controls stand; when a group row is chosen (show
    // the group); after the group list's toolbar state is set (the two item toolbars).
    std::function<void(frmDatabaseManager &window)> GroupsPanelBuilt;
    std::function<void(frmDatabaseManager &window)> GroupChosen;
    std::function<void(frmDatabaseManager &window)> GroupToolbarStates;

    InventoryManagerServicesT();
};
extern InventoryManagerServicesT InventoryManagerServices;

// Back to the defaults (tests).
void ResetInventoryManagerServices();

// Opens the inventory manager (main menu "Inventory Manager...") in manager mode.
void ShowInventoryManagerWindow();

// Puts the inventory manager behind the main window's command.
void InstallInventoryManager();
