/*
 * Drives the category toolbar of the database manager: adding, renaming and deleting a sub
 * category. Each result is checked against the category (.zqc) and item (.zqi) files on disk, the
 * quick-link records, and the tree and list widgets. SetUp installs the editor commands and
 * replaces the text prompt with a lambda. The lambda records each caption with its initial text
 * and hands back queued answers from typed; once they run out it returns false, as a cancel would.
 * It then writes a three-level branch plus links, one of which names its target in lower case.
 * Files, Names and LinkTargets read the results back for the checks.
 */
#include "inventory_fixture.h"

#include "inventory_ui/category_commands.h"
#include "inventory_ui/inventory_editors.h"
#include "shell/dialogs/dialog_test_util.h"
#include "shell/dialogs/input_dialog.h"
#include "shell/dialogs/message_box.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QListWidget>
#include <QTreeWidget>

// A branch Lights > Recessed > Trims > Round with items and quick links, and a sibling Track.
class CategoryCommandsTest : public InventoryFixture
{
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        // Services are reset before the commands are installed, so hooks replaced by an earlier
        // test do not carry over; TearDown resets them again.
        ResetInventoryEditorServices();
        InstallInventoryEditorCommands();
        // Every prompt must also ask for at most 30 characters, require an answer, and list the
        // underscore as invalid. The underscore joins the parts of category keys and file names.
        InventoryEditorServices.AskText = [this](const QString &caption, long, const QString &, const QString &initial,
                                                 long maxLength, const QString &invalid, bool required, QString &text) {
            asked << caption + QStringLiteral(" [") + initial + QStringLiteral("]");
            EXPECT_EQ(maxLength, 30);
            EXPECT_TRUE(required);
            EXPECT_TRUE(invalid.contains(u'_'));
            // An empty queue acts as a cancel, which ends the command's retry loop.
            if (typed.isEmpty())
                return false;
            text = typed.takeFirst();
            return true;
        };
        WriteCategories(QStringLiteral("LIGHTS.zqc"), {QStringLiteral("Recessed"), QStringLiteral("Track")});
        WriteCategories(QStringLiteral("LIGHTS_RECESSED.zqc"), {QStringLiteral("Trims")});
        WriteCategories(QStringLiteral("LIGHTS_RECESSED_TRIMS.zqc"), {QStringLiteral("Round")});
        const QStringList recessed{QStringLiteral("LIGHTS"), QStringLiteral("RECESSED")};
        WriteItems(QStringLiteral("LIGHTS_RECESSED.zqi"), {Item(recessed, QStringLiteral("Can"), 1)});
        WriteItems(QStringLiteral("LIGHTS_RECESSED_TRIMS_ROUND.zqi"), {Item(recessed, QStringLiteral("Ring"), 1)});
        WriteItems(QStringLiteral("LIGHTS_TRACK.zqi"), {Item(recessed, QStringLiteral("Rail"), 1)});
        // The ring link's lower-case target checks that renames and deletes match link targets
        // whatever their case.
        WriteLinks({Link(QStringLiteral("can"), QStringLiteral("LIGHTS_RECESSED.zqi"), 1),
                    Link(QStringLiteral("rail"), QStringLiteral("LIGHTS_TRACK.zqi"), 1),
                    Link(QStringLiteral("ring"), QStringLiteral("lights_recessed_trims_round.zqi"), 1)});
    }
    void TearDown() override
    {
        ResetInventoryEditorServices();
        InventoryFixture::TearDown();
    }
    QStringList Files() const
    {
        // Only files with a .zq? extension count, sorted by name ignoring case, so the checks do
        // not depend on directory order.
        return QDir(DatabasePath).entryList({QStringLiteral("*.zq?")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    }
    QStringList Names(const QString &file)
    {
        ErrorInfo error;
        DatabaseFile f = OpenDatabaseFile(AppendToPath(DatabasePath, file), FileAccess::Read, FileShare::Read,
                                          FileCreation::OpenExisting, error);
        QStringList names;
        if (f)
            ReadAllTextRecords(f, CategoryRecordSize, names);
        // The first text record is dropped, so only the names after it are compared.
        return names.mid(1);
    }
    QStringList LinkTargets()
    {
        QStringList out;
        for (const QuickLinkRecord &link : ReadLinks())
            out << link.LinkTarget.trimmed();
        return out;
    }
    frmDatabaseManager &OpenAt(const QString &key)
    {
        frmDatabaseManager &w = Open();
        // 0 means the key was found and selected; the database tests see -1 for a missing key.
        EXPECT_EQ(w.SelectCategoryNode(key, -1), 0);
        return w;
    }

    QStringList asked;
    QStringList typed;
};

TEST_F(CategoryCommandsTest, NewSubCategoryRefusesANameInUse)
{
    frmDatabaseManager &w = OpenAt(QStringLiteral("LIGHTS"));
    // The first answer differs from Track only in case and spaces. It is trimmed, refused with a
    // message, and offered again as the initial text of a second prompt; Pendants is then
    // accepted.
    typed << QStringLiteral(" track ") << QStringLiteral("Pendants");
    w.cttbCategories_ButtonClick(1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("New Category Name: The category name 'track' is already being used."));
    EXPECT_EQ(asked, (QStringList{"New Sub Category []", "New Sub Category [track]"}));
    // The new name is appended after the existing ones. The new node is selected, and its key is
    // the upper-cased path.
    EXPECT_EQ(Names(QStringLiteral("LIGHTS.zqc")), (QStringList{"Recessed", "Track", "Pendants"}));
    ASSERT_TRUE(w.SelectedNode());
    EXPECT_EQ(w.SelectedNode()->text(0), QStringLiteral("Pendants"));
    EXPECT_EQ(w.CurrentCategoryKey, QStringLiteral("LIGHTS_PENDANTS"));
}

// The name is asked over the manager, whichever window the desktop made active last (a
// closed dialog hands activation to its parent, the main window under the manager); a
// dialog put under another window would block the manager unseen.
TEST_F(CategoryCommandsTest, TheNameIsAskedOverTheManager)
{
    frmDatabaseManager &w = OpenAt(QStringLiteral("LIGHTS"));
    // Reinstalling without a new AskText drops the lambda from SetUp, so the real input dialog is
    // shown.
    ResetInventoryEditorServices();
    InstallInventoryEditorCommands();
    // With the manager application modal and another window made active, the dialog's parent
    // cannot simply be the active window.
    w.setWindowModality(Qt::ApplicationModal);
    w.show();
    QWidget under;
    under.show();
    QApplication::setActiveWindow(&under);
    QWidget *owner = nullptr;
    QString caption;
    // ModalScript runs this step on the dialog once it is modal: it notes the title and parent,
    // then cancels.
    ModalScript script({[&](QWidget *dialog) {
        caption = dialog->windowTitle();
        owner = dialog->parentWidget();
        static_cast<InputDialogBase *>(dialog)->CancelButton()->click();
    }});
    w.cttbCategories_ButtonClick(1);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(caption, QStringLiteral("New Sub Category"));
    EXPECT_EQ(owner, &w);
    EXPECT_TRUE(w.cttbCategories->IsEnabled(1)) << "the button comes back";
}

// A node clicked with the mouse (made current, then selected) offers the category buttons.
TEST_F(CategoryCommandsTest, AClickedNodeOffersTheCategoryButtons)
{
    frmDatabaseManager &w = OpenAt(QStringLiteral("LIGHTS"));
    w.show();
    QTreeWidgetItem *track = w.FindChildNode(w.FindCategoryNode(nullptr, QStringLiteral("Lights")), QStringLiteral("Track"));
    ASSERT_TRUE(track);
    // The item is scrolled into view and a real press and release are sent to the viewport at its
    // centre. The tree then goes through its own current-then-selected path rather than a
    // programmatic selection.
    w.Treedb->scrollToItem(track);
    const QPoint at = w.Treedb->visualItemRect(track).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, w.Treedb->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w.Treedb->viewport(), &click);
    }
    ASSERT_EQ(w.SelectedNode(), track);
    // Buttons 1 to 3 are all enabled for a sub category such as Track.
    for (int b = 1; b <= 3; ++b)
        EXPECT_TRUE(w.cttbCategories->IsEnabled(b)) << b;
}

TEST_F(CategoryCommandsTest, DeleteRemovesTheWholeBranchAndItsLinks)
{
    frmDatabaseManager &w = OpenAt(QStringLiteral("LIGHTS_RECESSED"));
    // A No to the confirmation leaves all six files written by SetUp.
    answer = MsgResultNo;
    w.cttbCategories_ButtonClick(3);
    EXPECT_EQ(Files().size(), 6);
    answer = MsgResultYes;
    w.cttbCategories_ButtonClick(3);
    // Yes removes Recessed and everything under it: its category file, the Trims category file and
    // both item files. LIGHTS.zqc loses the name, and only the Track items remain.
    EXPECT_EQ(Files(), (QStringList{"LIGHTS.zqc", "LIGHTS_TRACK.zqi"}));
    EXPECT_EQ(Names(QStringLiteral("LIGHTS.zqc")), (QStringList{"Track"}));
    // Links into the removed files go, including the lower-case ring target. The quick-link list
    // is reloaded with the one left, whose record number 1 is kept under Qt::UserRole.
    EXPECT_EQ(LinkTargets(), (QStringList{"LIGHTS_TRACK.zqi"}));
    ASSERT_EQ(w.ctListQuickLinks->count(), 1);
    EXPECT_EQ(w.ctListQuickLinks->item(0)->text(), QStringLiteral("rail"));
    EXPECT_EQ(w.ctListQuickLinks->item(0)->data(Qt::UserRole).toLongLong(), 1);
    QTreeWidgetItem *lights = w.FindCategoryNode(nullptr, QStringLiteral("Lights"));
    ASSERT_TRUE(lights);
    EXPECT_FALSE(w.FindChildNode(lights, QStringLiteral("Recessed")));
}

TEST_F(CategoryCommandsTest, RenameMovesTheBranchFilesAndLinks)
{
    frmDatabaseManager &w = OpenAt(QStringLiteral("LIGHTS_RECESSED"));
    // Track is already used under Lights, so the first answer is refused and the second,
    // Downlights, renames.
    typed << QStringLiteral("Track") << QStringLiteral("Downlights");
    w.cttbCategories_ButtonClick(2);
    EXPECT_EQ(messages.value(0), QStringLiteral("New Category Name: The category name 'Track' is already being used."));
    EXPECT_EQ(asked.value(0), QStringLiteral("Edit Sub Category Name [Recessed]"));
    // Each file in the branch has RECESSED replaced by the name as typed, while the other parts
    // keep their case; LIGHTS_TRACK.zqi is untouched.
    EXPECT_EQ(Files(), (QStringList{"LIGHTS.zqc", "LIGHTS_Downlights.zqc", "LIGHTS_Downlights.zqi",
                                    "LIGHTS_Downlights_TRIMS.zqc", "LIGHTS_Downlights_TRIMS_ROUND.zqi",
                                    "LIGHTS_TRACK.zqi"}));
    // The name is replaced in place, so Downlights keeps Recessed's first position.
    EXPECT_EQ(Names(QStringLiteral("LIGHTS.zqc")), (QStringList{"Downlights", "Track"}));
    // Link targets keep their order and are rewritten to the renamed files. The lower-case ring
    // target now reads with the renamed file's case.
    EXPECT_EQ(LinkTargets(), (QStringList{"LIGHTS_Downlights.zqi", "LIGHTS_TRACK.zqi",
                                          "LIGHTS_Downlights_TRIMS_ROUND.zqi"}));
    EXPECT_EQ(w.SelectedNode()->text(0), QStringLiteral("Downlights"));
    // CurrentCategoryKey is upper case even though the files keep the typed case.
    EXPECT_EQ(w.CurrentCategoryKey, QStringLiteral("LIGHTS_DOWNLIGHTS"));
    EXPECT_EQ(w.ItemRowCount(), 1);
    // No file is left behind in DatabaseTempPath.
    EXPECT_TRUE(QDir(DatabaseTempPath).entryList(QDir::Files).isEmpty());
}
