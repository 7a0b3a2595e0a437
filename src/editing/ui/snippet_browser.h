#pragma once
// The snippet commands' file choices through the program's file browser. Header-only, so
// that the editing windows do not link the browser themselves: the start-up code, which
// links every window, includes this and calls InstallSnippetFileBrowser() once after
// InstallSnippetCommands().
#include "document/browser/frm_load.h"
#include "editing/ui/snippet_commands.h"
#include "shell/window/frm_main.h"

#include <memory>

// Shows the browser for the request over folder and name; true with both chosen.
inline bool BrowseSnippetFile(const SnippetBrowseRequest &request, QString &folder, QString &fileName)
{
    auto browser = std::make_unique<frmLoad>(MainForm);
    browser->CustomSettings(request.Caption, request.Save ? frmLoad::DialogSave : frmLoad::DialogOpen,
                            frmLoad::ModeTreeAndFiles, request.Flags, request.Filter, request.DefaultFilter, 0,
                            QStringLiteral("Ok"), QStringLiteral("Cancel"), false, false);
    QString startFolder = folder;
    QString startName = fileName;
    browser->Setup(MainForm, 0, startFolder, startName, 0, false);
    if (browser->PRV_Cancel || browser->PRV_RetName.trimmed().isEmpty() || browser->PRV_RetPath.trimmed().isEmpty())
        return false;
    folder = browser->PRV_RetPath;
    fileName = browser->PRV_RetName;
    return true;
}

inline void InstallSnippetFileBrowser() { SnippetWindows.BrowseForFile = BrowseSnippetFile; }
