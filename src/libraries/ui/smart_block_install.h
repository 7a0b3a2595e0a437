/*
 * Installs the smart block commands' services, then fills their file chooser hook with the
 * tree-and-files browser, opened over the main window for an existing .vdf file. The caller gives
 * the caption, the start folder and the file name. On Ok the chosen path and name are written back
 * and the hook returns true. On cancel it returns false and leaves both unchanged.
 */
#pragma once
#include "document/browser/frm_load.h"
#include "libraries/model/smart_block_files.h"
#include "libraries/ui/smart_block_commands.h"
#include "shell/window/frm_main.h"

#include <memory>

// Kept in the header: the file browser's library stands beside this one, and only the
// program's start-up links both.
inline void InstallSmartBlockFiles()
{
    InstallSmartBlockServices();
    SmartBlockFileServices.ChooseFile = [](const QString &caption, QString &folder, QString &fileName) {
        auto browser = std::make_unique<frmLoad>(MainForm);
        browser->CustomSettings(caption, frmLoad::DialogOpen, frmLoad::ModeTreeAndFiles, frmLoad::FlagMustExist,
                                QStringLiteral("Smart Block Files [*.vdf]|*.vdf"), QStringLiteral("*.vdf"), 0,
                                QStringLiteral("Ok"), QStringLiteral("Cancel"), false, false);
        browser->Setup(MainForm, 31, folder, fileName, 0, false);
        if (browser->PRV_Cancel)
            return false;
        folder = browser->PRV_RetPath;
        fileName = browser->PRV_RetName;
        return true;
    };
}
