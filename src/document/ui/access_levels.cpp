/*
 * Turns the version record's access levels and passwords into main-window state. SetPasswordMenu,
 * SetAccessMenuLevel and SetAccessLevelEffectedControls each read a VersionInfoRecord and only
 * change menus, toolbars and views. AccessLevelCommand and PasswordCommand run the dialogs, write
 * the chosen level or stored password back into VersionInfo, mark the document modified and call
 * those functions again to refresh the window. Unlocked slots live in PasswordUnlocked, which
 * IsPasswordSlotOpen and the captions both consult. ApplyProjectAccessLevels runs the same
 * sequence once when a project opens.
 */
#include "document/ui/access_levels.h"

#include "document/model/main_drawing.h"
#include "document/model/project_files.h"
#include "document/model/project_services.h"
#include "document/model/version_info.h"
#include "document/ui/frm_password.h"
#include "document/ui/frm_version_info.h"
#include "document/ui/project_passwords.h"
#include "shell/core/log.h"
#include "shell/window/command_bars.h"
#include "shell/window/command_services.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_services.h"
#include "shell/window/main_toolbar.h"

namespace {
constexpr long OwnerInformation = 180, EditingOptions = 184, PrintingOptions = 185, ExportingOptions = 186;
constexpr long InsertSmartBlock = 144, ExportAsImage = 117;
constexpr int PrintButton = 14;

// Null while no main form exists; every caller checks for null and skips the menu work.
CommandBars *Menu() { return MainForm ? MainForm->commandbarMainMenu() : nullptr; }

// Example: Bit(512, 9) is true because 1L << 9 is 512.
bool Bit(long value, int bit) { return (value & (1L << bit)) != 0; }
} // namespace

QString PasswordCommandCaption(int slot, int state)
{
    // Index 0 is empty so that slot numbers 1 to 4 index the subjects directly; verbs are indexed
    // by state 0 set, 1 change, 2 enter.
    static const char *const subjects[] = {"", "Owner Information", "Display/Edit", "Printing", "Exporting"};
    static const char *const verbs[] = {"Set", "Change", "Enter"};
    if (slot < 1 || slot > 4 || state < 0 || state > 2)
        return QString();
    return QString::fromLatin1(verbs[state]) + QLatin1Char(' ') + QString::fromLatin1(subjects[slot])
        + QStringLiteral(" Password...");
}

bool IsPasswordSlotOpen(const VersionInfoRecord &version, int slot)
{
    if (slot < 1 || slot > 4)
        return false;
    // A password made only of blanks counts as no password.
    return version.Passwords[size_t(slot)].trimmed().isEmpty() || PasswordUnlocked[size_t(slot)];
}

void SetPasswordMenu(const VersionInfoRecord &version)
{
    CommandBars *m = Menu();
    if (!m)
        return;
    for (int k = 1; k <= 4; ++k) {
        // State 0 means no password stored ("Set"), 1 means one is stored and this session
        // unlocked it ("Change"), 2 means it is stored and still locked ("Enter").
        const int state = version.Passwords[size_t(k)].trimmed().isEmpty() ? 0 : PasswordUnlocked[size_t(k)] ? 1 : 2;
        // The command ids run from 187 to 190 for slots 1 to 4, which is also the offset
        // PasswordCommand subtracts.
        m->SetCaption(186 + k, PasswordCommandCaption(k, state));
    }
}

void SetAccessMenuLevel(const VersionInfoRecord &version)
{
    CommandBars *m = Menu();
    if (!m)
        return;
    // Ordered so that slot k (1 to 4) enables ids[k - 1].
    const long ids[] = {OwnerInformation, EditingOptions, PrintingOptions, ExportingOptions};
    for (int k = 1; k <= 4; ++k)
        m->SetEnabled(ids[k - 1], IsPasswordSlotOpen(version, k));
}

void SetAccessLevelEffectedControls(const VersionInfoRecord &version)
{
    CommandBars *m = Menu();
    // The levels as they act (a stored level outside the codes acts as its row says).
    const long edit = EditingLevelOf(version);
    const bool display = edit != 0;
    const bool editing = edit == 2;
    if (MainForm) {
        if (QWidget *tree = MainForm->TreeView1())
            tree->setVisible(display);
    }
    // The drawing and the tree are shown at any editing level but 0.
    MainView().SetShown(display);
    CommandServices.ShowPropertiesSections(display);
    if (m) {
        m->SetEnabled(MenuId::Edit, editing);
        m->SetEnabled(InsertSmartBlock, editing);
    }
    if (!editing) {
        CommandServices.ClearLibraryItemSelection();
        // Nothing stays selected for the sections and keys that edit a selection.
        CommandServices.ClearSelection();
    }
    // A drawing tool in progress is left whenever the levels are applied, at any level.
    CommandServices.ExitDrawingTool(0);

    const bool printing = PrintingLevelOf(version) == 1;
    if (m)
        m->SetEnabled(MenuId::Print, printing);
    if (MainForm && MainForm->ctToolBar1())
        MainForm->ctToolBar1()->SetEnabled(PrintButton, printing);

    // Without a menu, the export items are left as they are.
    if (!m)
        return;
    const long exporting = version.ExportLockLevel;
    // Export level 0 disables the whole Export menu and leaves its items untouched. Any other
    // value enables it, and its bits choose the items: bit 9 enables PDF, and any of bits 0 to 6
    // enables image export. Example: 512 enables Export and PDF but not image export.
    if (exporting == 0) {
        m->SetEnabled(MenuId::Export, false);
        return;
    }
    m->SetEnabled(MenuId::Export, true);
    m->SetEnabled(MenuId::ExportPdf, Bit(exporting, 9));
    bool image = false;
    for (int bit = 0; bit <= 6; ++bit)
        image = image || Bit(exporting, bit);
    m->SetEnabled(ExportAsImage, image);
}

void AccessLevelCommand(long id)
{
    // Example: command 185 gives type 3, printing; 186 gives type 4, which the ternaries below
    // treat as exporting.
    const long type = id - EditingOptions + 2; // 184 editing, 185 printing, 186 exporting
    VersionInfoRecord &v = VersionInfo;
    // The window shows the level as it acts; a stored level outside the codes stays until
    // another is chosen.
    const long level = type == 2 ? EditingLevelOf(v) : type == 3 ? PrintingLevelOf(v) : v.ExportLockLevel;
    frmVersionInfo dialog(MainForm);
    dialog.Setup(type, level, QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                 QString(), QString(), QString(), 0);
    dialog.exec();
    if (!dialog.PRV_Canceled) {
        long &target = type == 2 ? v.EditLockLevel : type == 3 ? v.PrintLockLevel : v.ExportLockLevel;
        const long chosen = type == 2 ? dialog.PRV_EditType : type == 3 ? dialog.PRV_PrintType : dialog.PRV_ExportType;
        // Pressing OK without changing the level does not mark the document modified.
        if (chosen != level) {
            target = chosen;
            // The levels are written with the project.
            MainServices.SetDocumentModified(true);
        }
    }
    // Applied even after Cancel, so the window always matches the stored levels when the command
    // ends.
    SetAccessLevelEffectedControls(v);
    // A level that allows editing again fills the strip the other levels emptied.
    if (type == 2 && ProjectEditingAllowed())
        CommandServices.ShowSelectedNodeLibraries();
    // The sections shown take their enabled state from the levels when they are placed.
    CommandServices.RefreshPropertiesWindow();
}

void PasswordCommand(long id)
{
    const int k = int(id - 186);
    if (k < 1 || k > 4)
        return;
    CommandBars *m = Menu();
    const QString caption = m ? m->Caption(id) : QString();
    VersionInfoRecord &v = VersionInfo;
    long setupType = 0;
    // "Enter" is tested first. The caption was written by SetPasswordMenu, so its first word
    // reflects the slot's state when the menu was last refreshed. A caption matching none of the
    // three words opens no dialog but still refreshes the menus.
    if (caption.left(5) == QLatin1String("Enter"))
        setupType = 1;
    else if (caption.left(3) == QLatin1String("Set"))
        setupType = 2;
    else if (caption.left(6) == QLatin1String("Change"))
        setupType = 3;
    if (setupType != 0) {
        frmPassword dialog(MainForm);
        // A new password has nothing to match; enter and change both match against the stored
        // form.
        dialog.Setup(setupType, setupType == 2 ? QString() : v.Passwords[size_t(k)]);
        dialog.exec();
        if (!dialog.PRV_Canceled) {
            if (setupType == 1) {
                if (dialog.PRV_PasswordCorrect)
                    PasswordUnlocked[size_t(k)] = true;
            } else if (!dialog.PRV_NewPassword.isEmpty()) {
                v.Passwords[size_t(k)] = dialog.PRV_NewPassword;
                PasswordUnlocked[size_t(k)] = true;
                // The password is written with the project.
                MainServices.SetDocumentModified(true);
            }
        }
    }
    // Refreshed after Cancel too, so the caption moves from "Enter" to "Change", or from "Set" to
    // "Change", as soon as a slot opens.
    SetPasswordMenu(v);
    SetAccessMenuLevel(v);
}

void ApplyProjectAccessLevels()
{
    // Hashing comes first so that the captions and the open slots are computed from the stored
    // forms that the next save will write.
    HashClearProjectPasswords(VersionInfo);
    SetPasswordMenu(VersionInfo);
    SetAccessMenuLevel(VersionInfo);
    SetAccessLevelEffectedControls(VersionInfo);
}
