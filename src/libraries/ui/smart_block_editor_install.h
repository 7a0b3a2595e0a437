/*
 * Connects the smart block editor to the program's file browsers. InstallSmartBlockEditor first
 * installs the editor's own services, then fills three hooks with lambdas: a graphic object
 * chooser, a picture picker and a save-file chooser. Both choosers open the tree-and-files browser
 * modally on the folder and name they are given. Unless the browser reports cancel, they write
 * back the chosen path and name and return true. The picture picker works through the picture
 * filter list, so a type description kept in the settings is turned into the pattern the picker
 * opens on and back again.
 */
#pragma once
#include "document/browser/frm_load.h"
#include "document/browser/image_picker.h"
#include "libraries/model/smart_block_places.h"
#include "libraries/ui/smart_block_editor.h"
#include "shell/core/fileio.h"
#include "shell/window/frm_main.h"

#include <QApplication>

#include <memory>

// Kept in the header: the file browser's library stands beside this one, and only the
// program's start-up links both.
inline void InstallSmartBlockEditor()
{
    // Installed first so the canvas double click and the places' windows reach the editor; the
    // browser hooks follow.
    InstallSmartBlockEditorServices();
    SmartBlockPlaceServices.ChooseGraphicObjectFile = [](QString &folder, QString &fileName) {
        // The browser is parented to the active window when there is one, else to the main window.
        QWidget *owner = QApplication::activeWindow() ? QApplication::activeWindow() : MainForm;
        auto browser = std::make_unique<frmLoad>(owner);
        browser->CustomSettings(QStringLiteral("Insert A Graphic Object"), frmLoad::DialogOpen,
                                frmLoad::ModeTreeAndFiles, frmLoad::FlagMustExist,
                                QStringLiteral("Graphic Object Files [*.vdf]|*.vdf"), QStringLiteral("*.vdf"), 0,
                                QStringLiteral("Ok"), QStringLiteral("Cancel"), false, false);
        browser->Setup(owner, 31, folder, fileName, 0, false);
        // A nonzero PRV_Cancel returns false with folder and fileName left as they came in.
        if (browser->PRV_Cancel)
            return false;
        folder = browser->PRV_RetPath;
        fileName = browser->PRV_RetName;
        return true;
    };
    SmartBlockPlaceServices.PickPictureFile = [](const QString &startFolder, QString &typeDescription) {
        const QString filter = GetPictureFileFilter(false);
        // The remembered description is looked up in the filter to find its index and then its
        // pattern, so the picker starts on the last type used.
        const QString remembered = GetFilterPattern(GetFilterIndex(typeDescription, filter), filter);
        QString chosenFilter;
        const QString chosen = PickImageFile(QString(), startFolder, false, remembered, chosenFilter);
        // The setting keeps the type's description, which the next showing looks up.
        if (const int n = GetFilterIndexForPattern(chosenFilter, filter); n > 0 && !chosenFilter.isEmpty())
            typeDescription = GetFilterDescription(n, filter);
        return chosen;
    };
    SmartBlockEditorHooks.ChooseSaveFile = [](QString &folder, QString &fileName) {
        QWidget *owner = QApplication::activeWindow() ? QApplication::activeWindow() : MainForm;
        auto browser = std::make_unique<frmLoad>(owner);
        browser->CustomSettings(QStringLiteral("Save Modified Smart Block File"), frmLoad::DialogSave,
                                frmLoad::ModeTreeAndFiles, 6, QStringLiteral("Smart Block Files (*.vdf)|*.vdf"),
                                QStringLiteral("*.vdf"), 0, QStringLiteral("Ok"), QStringLiteral("Cancel"), false,
                                false);
        // Unlike the graphic object chooser, Setup is handed MainForm rather than owner, while the
        // browser's parent is still the active window.
        browser->Setup(MainForm, 31, folder, fileName, 0, false);
        if (browser->PRV_Cancel)
            return false;
        folder = browser->PRV_RetPath;
        fileName = browser->PRV_RetName;
        return true;
    };
}
