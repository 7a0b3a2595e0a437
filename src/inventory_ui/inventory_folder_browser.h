#pragma once
// The inventory manager's folder choices through the program's file browser. Header-only, so
// that the inventory windows do not link the browser themselves: the start-up code, which
// links every window, includes this and calls InstallInventoryFolderBrowser() once after
// InstallInventoryManager().
#include "document/browser/frm_load.h"
#include "inventory_ui/inventory_manager_services.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/frm_main.h"

#include <memory>

inline bool BrowseInventoryFolder(const QString &caption, const QString &startFolder, QString &folder)
{
    // Over the manager that asks, not the main window under it.
    QWidget *owner = DialogOwner() ? DialogOwner() : MainForm;
    auto browser = std::make_unique<frmLoad>(owner);
    browser->CustomSettings(caption, frmLoad::DialogOpen, frmLoad::ModeFolders, 2048, QString(), QString(), 0,
                            QStringLiteral("Ok"), QStringLiteral("Cancel"), true, false);
    QString path = startFolder;
    QString name;
    browser->Setup(owner, 0, path, name, 0, false);
    if (browser->PRV_Cancel || browser->PRV_RetPath.trimmed().isEmpty())
        return false;
    folder = browser->PRV_RetPath.trimmed();
    return true;
}

inline void InstallInventoryFolderBrowser() { InventoryManagerServices.ChooseFolder = BrowseInventoryFolder; }
