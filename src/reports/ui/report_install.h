/*
 * Fills the report window's service hooks with dialogs from neighbouring libraries, after
 * installing the Reports command. Each hook opens its dialog over the active window, runs it
 * modally and copies the user's choice back through reference arguments. The CSV and header hooks
 * return false when their dialog is cancelled. Start-up must call it once, before the reports
 * window asks for a CSV file, a palette colour or a header block edit.
 */
#pragma once
#include "canvas/ui/style_picker.h"
#include "document/browser/frm_load.h"
#include "libraries/ui/smart_block_editor.h"
#include "reports/ui/frm_reports.h"
#include "reports/ui/report_commands.h"
#include "shell/window/frm_main.h"

#include <QApplication>

#include <memory>

// Kept in the header: the file browser, the colour palette and the smart block editor live
// in libraries beside this one, and only the program's start-up links them all.
inline void InstallReports()
{
    InstallReportCommands();
    // Folder and name are in/out: they seed the browser and receive the chosen path only when the
    // user confirms.
    ReportWindowServices.ChooseCsvFile = [](const QString &caption, QString &folder, QString &name) {
        auto browser = std::make_unique<frmLoad>(QApplication::activeWindow());
        browser->CustomSettings(caption, frmLoad::DialogSave, frmLoad::ModeTreeAndFiles, frmLoad::FlagOverwritePrompt,
                                QStringLiteral("Comma Separated Value Files[*.csv]|*.csv|All Files|*.*"),
                                QStringLiteral("*.csv"), 0, QStringLiteral("Ok"), QStringLiteral("Cancel"), false, false);
        browser->Setup(MainForm, 0, folder, name, 0, false);
        if (browser->PRV_Cancel)
            return false;
        folder = browser->PRV_RetPath;
        name = browser->PRV_RetName;
        return true;
    };
    // The index the palette dialog holds when it closes is returned as is; this hook has no
    // cancelled result.
    ReportWindowServices.PickPaletteColor = [](long current) {
        frmDrawingToolOptions dialog(QApplication::activeWindow());
        dialog.Setup(frmDrawingToolOptions::ColorPalette, 1, 255, 254, 0, current);
        dialog.exec();
        return dialog.PRV_ReturnIndex;
    };
    ReportWindowServices.EditHeaderBlock = [](vd::Document &preview, const QString &block, const QString &description,
                                              QString &newBlock, QString &newSavePath) {
        frmBuildingBlockItemEditor editor(QApplication::activeWindow());
        editor.Setup(preview, block, description);
        editor.exec();
        if (editor.PRV_Cancel != 0)
            return false;
        newBlock = editor.PRV_RetBlockName;
        newSavePath = editor.PRV_RetNewSavePath;
        return true;
    };
}
