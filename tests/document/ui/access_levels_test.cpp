/*
 * Tests the project passwords and access levels through the main form's menu. Running a password
 * command opens frmPassword, whose boxes are filled by a scripted handler. Storing or entering a
 * password changes the command's caption among Set, Change and Enter and enables or disables the
 * matching level command. Passwords are kept hashed in memory and in saved files, and clear
 * passwords read from a file are hashed at load. SetAccessLevelEffectedControls maps edit, print
 * and export levels onto the view, menus and toolbar, and the level dialogs store the chosen
 * level.
 */
#include "document/ui/access_levels.h"

#include "document/ui/frm_password.h"
#include "document/ui/frm_version_info.h"
#include "platform/vd/vd.h"
#include "project_ui_test_util.h"
#include "shell/core/log.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
class AccessLevelsTest : public ProjectUiTest
{
protected:
    // Runs a password command, answering its dialog with the texts of its boxes (none:
    // the command must show no dialog).
    void RunPassword(long id, const QStringList &boxes, bool cancel = false)
    {
        // Tracks whether the handler ran, so a command that should open no dialog can be told
        // apart from one that did.
        bool shown = false;
        ModalScript script({[&](QWidget *w) {
            auto *dlg = qobject_cast<frmPassword *>(w);
            ASSERT_NE(dlg, nullptr);
            shown = true;
            // Boxes are filled in order from index 0: one for entering, two for new and confirm,
            // three for old, new and confirm.
            for (int i = 0; i < boxes.size(); ++i)
                dlg->Text1(i)->setText(boxes[i]);
            // The check is called before clicking, so the dialog can update its state from the
            // texts just set.
            dlg->CheckOldPassword();
            if (cancel)
                dlg->CancelButton()->click();
            else
                dlg->OkButton()->click();
        }});
        MainForm->MainMenuExecute(id);
        // A dialog is expected exactly when there are boxes to fill or a cancel to click.
        EXPECT_EQ(shown, !boxes.isEmpty() || cancel) << id;
    }
    QString Caption(long id) const { return Menu()->Caption(id); }
};

// Everything of a saved file as text: the file's bytes and the document read back.
QString SavedFileText(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    vd::Document doc;
    const vd::FileResult r = vd::readDrawing(doc, bytes);
    EXPECT_TRUE(r.ok()) << r.detail.toStdString();
    // The raw bytes and the JSON of the decoded document are joined, so one search covers both the
    // stored form and every decoded property.
    return QString::fromLatin1(bytes) + QString::fromUtf8(QJsonDocument(vd::drawingToJson(doc)).toJson());
}
} // namespace

TEST_F(AccessLevelsTest, PasswordCaptionsCycleAndSlotsLock)
{
    // A fresh project: every slot open, every caption "Set".
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(Caption(186 + k), PasswordCommandCaption(k, 0));
    EXPECT_EQ(Caption(187), "Set Owner Information Password...");
    EXPECT_EQ(Caption(188), "Set Display/Edit Password...");
    for (long id : {180L, 184L, 185L, 186L})
        EXPECT_TRUE(Menu()->IsEnabled(id)) << id;

    // Setting the exporting password stores it as password 4 and unlocks it.
    RunPassword(190, {"export", "EXPORT"});
    // The slot holds a hash, not the text typed, and the setter counts as having unlocked it.
    EXPECT_TRUE(IsHashedProjectPassword(VersionInfo.Passwords[4]));
    EXPECT_TRUE(PasswordUnlocked[4]);
    EXPECT_EQ(Caption(190), "Change Exporting Password...");
    EXPECT_TRUE(Menu()->IsEnabled(186));
    EXPECT_TRUE(MainDrawing().modified());

    // A mismatch in the New Password face keeps OK off: nothing is stored.
    RunPassword(188, {"ONE", "TWO"}, true);
    EXPECT_TRUE(VersionInfo.Passwords[2].isEmpty());
    EXPECT_EQ(Caption(188), "Set Display/Edit Password...");
    RunPassword(188, {"EDIT", "EDIT"});
    EXPECT_EQ(Caption(188), "Change Display/Edit Password...");

    // Saved and opened again: the slots are locked.
    const QString path = SaveAs("Locked.vdf");
    MainForm->MainMenuExecute(101);
    QString folder = home.path(), name = "Locked.vdf";
    // The reload finds stored passwords, so their slots come back locked: the captions read
    // "Enter" and the level commands tied to slots 2 and 4 are disabled.
    ASSERT_TRUE(LoadFileProcedure(false, folder, name, true, false).ok());
    EXPECT_EQ(Caption(188), "Enter Display/Edit Password...");
    EXPECT_EQ(Caption(190), "Enter Exporting Password...");
    // Slot 1 never had a password, so its caption stays "Set".
    EXPECT_EQ(Caption(187), "Set Owner Information Password...");
    EXPECT_FALSE(Menu()->IsEnabled(184));
    EXPECT_FALSE(Menu()->IsEnabled(186));
    EXPECT_TRUE(Menu()->IsEnabled(180));
    // 185 stays enabled because slot 3, which gates it, has no password.
    EXPECT_TRUE(Menu()->IsEnabled(185));

    // A wrong password gives its message and leaves the slot locked.
    RunPassword(188, {"WRONG"});
    // A failed entry shows one message, with title and prompt joined by the fixture's recorder.
    EXPECT_EQ(messages, QStringList({"Incorrect Password: Sorry, the password you entered is not correct."}));
    EXPECT_FALSE(Menu()->IsEnabled(184));
    EXPECT_EQ(Caption(188), "Enter Display/Edit Password...");

    // The right one unlocks it.
    messages.clear();
    // The lowercase entry unlocks a password set in uppercase, so the comparison ignores case.
    RunPassword(188, {"edit"});
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(Menu()->IsEnabled(184));
    EXPECT_EQ(Caption(188), "Change Display/Edit Password...");

    // Changing needs the old password; the slot stays unlocked.
    RunPassword(188, {"EDIT", "EDIT2", "EDIT2"});
    EXPECT_TRUE(ProjectPasswordMatches(VersionInfo.Passwords[2], "EDIT2"));
    EXPECT_TRUE(PasswordUnlocked[2]);

    // A caption of no known word opens nothing.
    Menu()->SetCaption(189, "Printing Password...");
    // The caption has none of the words Set, Change or Enter, so no dialog opens; the caption is
    // then rebuilt from the slot's state.
    RunPassword(189, {});
    EXPECT_EQ(Caption(189), "Set Printing Password...");
}

TEST_F(AccessLevelsTest, SavedFilesNeverHoldTheClearPasswordNorDoLogs)
{
    // Verbose logging into a file of the test.
    const long oldLevel = ActivityLogNumber;
    ActivityLogNumber = 1;
    // Verbose logging goes to a file in the temp home so the log can be searched for password text
    // after the save.
    WriteLog(1, "Test log", home.file("activity.log"), true);
    RunPassword(187, {"TOPSECRET9", "TOPSECRET9"});
    RunPassword(189, {"PRINTPASS", "PRINTPASS"});
    const QString text = SavedFileText(SaveAs("Hashed.vdf"));
    EXPECT_FALSE(text.contains("TOPSECRET9", Qt::CaseInsensitive));
    EXPECT_FALSE(text.contains("PRINTPASS", Qt::CaseInsensitive));
    // The saved file holds the hash, marked by its "pbkdf2-sha256$" prefix.
    EXPECT_TRUE(text.contains("pbkdf2-sha256$"));
    QFile log(home.file("activity.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray all = log.readAll();
    // More than five lines show the save was logged at all, so the absence checks below have
    // something to search.
    EXPECT_GT(all.count('\n'), 5); // the save was logged
    EXPECT_FALSE(all.contains("TOPSECRET9"));
    // The log holds neither the clear password nor its hash.
    EXPECT_FALSE(all.contains("pbkdf2"));
    ResetLogTable();
    ActivityLogNumber = oldLevel;
}

TEST_F(AccessLevelsTest, AnOldClearPasswordOpensTheLockAndIsHashedAtTheNextSave)
{
    // A project of the old kind: the passwords in the clear in its version record.
    VersionInfo.Passwords[2] = "OLDEDIT";
    VersionInfo.Passwords[3] = " oldprint ";
    WriteVersionInfoProperties(VersionInfo, ProjectZoom);
    const QString oldFile = home.file("Old.vdf");
    // The file is saved with vd::saveDrawing directly, and the check confirms the clear password
    // is really in it before the reload.
    ASSERT_TRUE(vd::saveDrawing(MainDrawing(), oldFile).ok());
    ASSERT_TRUE(SavedFileText(oldFile).contains("OLDEDIT"));

    MainForm->MainMenuExecute(101);
    QString folder = home.path(), name = "Old.vdf";
    ASSERT_TRUE(LoadFileProcedure(false, folder, name, true, false).ok());
    EXPECT_EQ(Caption(188), "Enter Display/Edit Password...");
    EXPECT_FALSE(Menu()->IsEnabled(184));
    // Hashed in memory at once, so the next save stores the hash.
    EXPECT_TRUE(IsHashedProjectPassword(VersionInfo.Passwords[2]));
    EXPECT_TRUE(IsHashedProjectPassword(VersionInfo.Passwords[3]));

    // A password stored with spaces and in another case is still matched, as the later " oldprint
    // " and "OLDPRINT" pair also shows.
    RunPassword(188, {"oldedit"});
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_TRUE(Menu()->IsEnabled(184));

    const QString text = SavedFileText(SaveAs("Old.vdf"));
    EXPECT_FALSE(text.contains("OLDEDIT", Qt::CaseInsensitive));
    EXPECT_FALSE(text.contains("OLDPRINT", Qt::CaseInsensitive));

    // And the hash still opens the lock after the next open.
    MainForm->MainMenuExecute(101);
    folder = home.path(), name = "Old.vdf";
    ASSERT_TRUE(LoadFileProcedure(false, folder, name, true, false).ok());
    EXPECT_FALSE(Menu()->IsEnabled(185));
    // After the save and reload, the stored hash of the padded password still unlocks slot 3 and
    // enables 185.
    RunPassword(189, {"OLDPRINT"});
    EXPECT_TRUE(Menu()->IsEnabled(185));
}

TEST_F(AccessLevelsTest, LevelsEnableAndDisableWhatTheirTablesSay)
{
    struct Case
    {
        long edit, print, exporting;
        bool shown, editMenu, print118, export113, pdf114, image117;
    };
    // Edit level 0 hides the view, 1 shows it without editing, and 2 or more enables editing.
    // Print level 0 disables printing. Export -1 allows every format, 0 disables exporting, and
    // other values enable only formats whose bit is set.
    const std::vector<Case> cases = {
        {0, 1, -1, false, false, true, true, true, true},
        {1, 1, -1, true, false, true, true, true, true},
        {2, 0, -1, true, true, false, true, true, true},
        {7, 1, 1 << 3, true, true, true, true, false, true}, // only JPG
        {2, 1, 1 << 9, true, true, true, true, false, false}, // only PDF; 114 below
        {2, 1, 0, true, true, true, false, false, false},
    };
    QStringList sections;
    // Both hooks are replaced with recorders so the test can see the sections' state and count the
    // drawing-tool exits.
    CommandServices.ShowPropertiesSections = [&](bool shown) { sections << (shown ? "shown" : "hidden"); };
    int exits = 0;
    CommandServices.ExitDrawingTool = [&](long) { ++exits; };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        VersionInfoRecord v = VersionInfo;
        v.EditLockLevel = c.edit;
        v.PrintLockLevel = c.print;
        v.ExportLockLevel = c.exporting;
        // Both export items are enabled again before each case, so a disabled one must come from
        // that case's levels.
        Menu()->SetEnabled(MenuId::ExportPdf, true);
        Menu()->SetEnabled(117, true);
        SetAccessLevelEffectedControls(v);
        SCOPED_TRACE(i);
        EXPECT_EQ(MainView().IsShown(), c.shown);
        EXPECT_EQ(sections.last(), c.shown ? "shown" : "hidden");
        EXPECT_EQ(Menu()->IsEnabled(MenuId::Edit), c.editMenu);
        EXPECT_EQ(Menu()->IsEnabled(144), c.editMenu);
        EXPECT_EQ(Menu()->IsEnabled(MenuId::Print), c.print118);
        EXPECT_EQ(MainForm->ctToolBar1()->IsEnabled(14), c.print118);
        EXPECT_EQ(Menu()->IsEnabled(MenuId::Export), c.export113);
        // The individual export items are checked only when the Export menu itself is enabled.
        if (c.export113) {
            EXPECT_EQ(Menu()->IsEnabled(117), c.image117);
            // PDF is enabled when every format is allowed or bit 9 is set.
            EXPECT_EQ(Menu()->IsEnabled(MenuId::ExportPdf), c.exporting == -1 || (c.exporting & (1 << 9)) != 0);
        }
    }
    // Every call exits the drawing tool once, whatever the levels are.
    EXPECT_EQ(exits, int(cases.size()));
}

TEST_F(AccessLevelsTest, AccessLevelDialogsStoreTheChosenLevel)
{
    struct Case
    {
        long id;
        std::function<void(frmVersionInfo *)> choose;
        std::function<long()> level;
        long expected;
    };
    const std::vector<Case> cases = {
        {184, [](frmVersionInfo *d) { d->ctoptEditLevel(1)->click(); }, [] { return VersionInfo.EditLockLevel; }, 1},
        {185, [](frmVersionInfo *d) { d->ctoptPrintingLevel(0)->click(); }, [] { return VersionInfo.PrintLockLevel; }, 0},
        {186,
         [](frmVersionInfo *d) {
             // Export level option 1 with the boxes for formats 4 and 9 ticked stores those two
             // bits as the level.
             d->ctoptExportLevel(1)->click();
             d->ctchkExportFormat(4)->click();
             d->ctchkExportFormat(9)->click();
         },
         [] { return VersionInfo.ExportLockLevel; }, (1 << 4) | (1 << 9)},
    };
    for (const Case &c : cases) {
        ModalScript script({[&](QWidget *w) {
            auto *d = qobject_cast<frmVersionInfo *>(w);
            ASSERT_NE(d, nullptr);
            c.choose(d);
            d->OkButton()->click();
        }});
        MainForm->MainMenuExecute(c.id);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(c.level(), c.expected) << c.id;
    }
    // Levels 1, 0 and bits 4 and 9 are in force after the dialogs: no editing or printing, while
    // 117 and PDF stay enabled.
    EXPECT_FALSE(Menu()->IsEnabled(MenuId::Edit)); // display, no editing
    EXPECT_FALSE(Menu()->IsEnabled(MenuId::Print));
    EXPECT_TRUE(Menu()->IsEnabled(117)); // PNG
    EXPECT_TRUE(Menu()->IsEnabled(MenuId::ExportPdf));

    // The close box cancels.
    ModalScript closed({[](QWidget *w) {
        qobject_cast<frmVersionInfo *>(w)->ctoptEditLevel(0)->click();
        // Closing the window instead of clicking OK discards the choice of option 0, so the edit
        // level stays at 1.
        w->close();
    }});
    MainForm->MainMenuExecute(184);
    EXPECT_EQ(VersionInfo.EditLockLevel, 1);
}
