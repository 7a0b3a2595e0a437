#pragma once
#include <QString>

#include <functional>

#include "platform/vd/vd_entity.h"

namespace vd {
class Document;
}
class frmBuildingBlockTextInput;

// Smart block entry boxes edited through the text input dialog, and the loader's window
// services (message box, hourglass, the main window's "Insert A Smart Block").

// What editing an entry box needs of the smart block editor. Every entry has a default that
// is right without an editor: no hooks to switch, nothing to redraw.
struct SmartBlockEditServicesT
{
    // The keyboard hooks of the editor and of the main window off (false) and on (true).
    std::function<void(bool on)> SetKeyboardHooks;
    // The program's message box (flags and result codes of ShowMessageBox).
    std::function<long(const QString &prompt, long flags, const QString &title)> ShowMessage;
    // Shows the prepared dialog modally (tests answer it instead).
    std::function<void(frmBuildingBlockTextInput &dialog)> RunTextDialog;
    // The editor's drawing drawn again.
    std::function<void()> Redraw;

    SmartBlockEditServicesT();
};
extern SmartBlockEditServicesT SmartBlockEditServices;
void ResetSmartBlockEditServices();

// Edits the text of a smart block box (any part of it) in the dialog: a typed box takes the
// text and justification, then every calculated box is recalculated; a calculated box is
// locked and says so. -1 when the box's text or justification changed, else 0.
long EditSmartBlockTextBox(vd::Document &drawing, const vd::EntityPtr &box);

// The message box and hourglass of the smart block loader, and the main window's
// "Insert A Smart Block" (CommandServices.LoadSmartBlockFile). The file browser is put in
// place by InstallSmartBlockFiles (smart_block_install.h).
void InstallSmartBlockServices();
