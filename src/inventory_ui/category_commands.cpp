/*
 * Runs the database manager's three sub-category commands, which RunCategoryCommand picks by
 * button number. A new name is appended to the selected node's ".zqc" name list. A rename moves
 * every file of the branch into the temp folder and copies each back under a name whose
 * "_"-separated part at the node's level is replaced. It then repoints quick links and rewrites
 * the parent's list, undoing the file moves on any failure. A delete removes children first, then
 * the node's item files, their quick links (renumbering the list widget), its list files and its
 * record in the parent's list, and finally moves the tree selection.
 */
#include "inventory_ui/category_commands.h"

#include "inventory/database_files.h"
#include "inventory_ui/frm_database_manager.h"
#include "inventory_ui/inventory_editors.h"
#include "inventory_ui/inventory_manager_services.h"
#include "inventory_ui/item_links.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QTreeWidget>

namespace {

// Category names are fixed 30-character text records in the ".zqc" lists; the name dialogs use the
// same limit.
constexpr int CategoryNameWidth = 30;
constexpr int QuickLinkRecordRole = Qt::UserRole; // as the manager's quick links list keeps it

// The node's path from level 1, joined into the key that names the branch's files.
QString NodeKey(QTreeWidgetItem *node)
{
    QStringList path;
    frmDatabaseManager::GetTreeNodePath(node, path, 1);
    return frmDatabaseManager::JoinCategoryPath(path);
}

// A file of the database folder as it is spelled there, whatever the case of the name.
QString InDatabase(const QString &name) { return ResolvePathNoCase(AppendToPath(DatabasePath, name)); }

void FileMessage(const QString &fileName, const ErrorInfo &error)
{
    InventoryManagerServices.ShowMessage(QStringLiteral("The following error occurred while trying to accessing the data "
                                                        "file '")
                                             + fileName + QStringLiteral("': ") + MessageBreak() + error.Description,
                                         MsgExclamation, QStringLiteral("File Error"));
}

void UsedNameMessage(const QString &name)
{
    InventoryManagerServices.ShowMessage(QStringLiteral("The category name '") + name
                                             + QStringLiteral("' is already being used."),
                                         MsgInformation, QStringLiteral("New Category Name"));
}

// Whether the list of names in a ".zqc" file holds the name (trimmed, any case); error set
// when the file could not be read.
bool CategoryNameUsed(const QString &categoryFile, const QString &name, const QString &except, ErrorInfo &error)
{
    // A missing list file is created empty; when opening fails the result is false with error set,
    // so a caller has to check error as well.
    DatabaseFile file = OpenDatabaseFile2(InDatabase(categoryFile), FileAccess::ReadWrite, FileShare::None,
                                          FileCreation::OpenAlways, error);
    if (!file)
        return false;
    QStringList names;
    error = ReadAllTextRecords(file, CategoryNameWidth, names);
    if (error.Number != 0)
        return false;
    // The except name lets a node's own name match itself: renaming "Pumps" to "pumps" finds
    // "Pumps" but also equals except, so it is not counted as used.
    for (int n = 1; n < names.size(); ++n)
        if (names[n].compare(name.trimmed(), Qt::CaseInsensitive) == 0
            && names[n].compare(except.trimmed(), Qt::CaseInsensitive) != 0)
            return true;
    return false;
}

// The files of the database folder whose names match the pattern (any case).
QStringList MatchingFiles(const QString &pattern)
{
    QStringList names;
    // Only the bare file names are kept, and every later access rebuilds the full path through
    // InDatabase.
    for (const QString &path : ListInventoryFiles(DatabasePath, {pattern}))
        names << QFileInfo(path).fileName();
    return names;
}

void NewSubCategory(frmDatabaseManager &w)
{
    QTreeWidgetItem *node = w.SelectedNode();
    if (!node)
        return;
    const QString categoryFile = w.GetCategoryFileName(NodeKey(node));
    QString name;
    for (;;) {
        // name is both the default text and the answer, so after each failure the dialog reopens
        // with what was last typed; only a cancel ends the loop.
        if (!InventoryEditorServices.AskText(QStringLiteral("New Sub Category"), 0, QStringLiteral("Sub Category Name:"),
                                             name, CategoryNameWidth, GETCATEGORYNAMEINVALIDCHARACTERS(), true, name))
            return;
        name = name.trimmed();
        ErrorInfo error;
        DatabaseFile file = OpenDatabaseFile2(InDatabase(categoryFile), FileAccess::ReadWrite, FileShare::None,
                                              FileCreation::OpenAlways, error);
        if (!file) {
            FileMessage(categoryFile, error);
            continue;
        }
        const long found = FindCategoryRecord(file, name, error);
        if (error.Number != 0) {
            FileMessage(categoryFile, error);
            continue;
        }
        // A name already found in the selected node's list is refused and asked for again, so one
        // list never holds the same name twice.
        if (found > 0) {
            UsedNameMessage(name);
            continue;
        }
        error = WriteFixedTextRecord(file, 0, CategoryNameWidth, name);
        file.close();
        if (error.Number != 0) {
            FileMessage(categoryFile, error);
            continue;
        }
        // The tree changes only after the record is written, so a failed write leaves the nodes as
        // the file has them.
        QTreeWidgetItem *child = w.AddChildNode(node, name, 0, 0, false);
        node->setExpanded(true);
        w.Treedb->setCurrentItem(child);
        child->setSelected(true);
        return;
    }
}

void EditSubCategoryName(frmDatabaseManager &w)
{
    QTreeWidgetItem *node = w.SelectedNode();
    if (!node || !node->parent())
        return;
    QString name = node->text(0);
    for (;;) {
        if (!InventoryEditorServices.AskText(QStringLiteral("Edit Sub Category Name"), 0,
                                             QStringLiteral("Sub Category Name:"), name, CategoryNameWidth,
                                             GETCATEGORYNAMEINVALIDCHARACTERS(), true, name))
            return;
        name = name.trimmed();
        // The comparison is case-sensitive: identical text does nothing, but a change of case
        // alone still goes through the rename.
        if (name.compare(node->text(0), Qt::CaseSensitive) == 0)
            return;
        // A sibling's name would bring both branches under one set of files.
        ErrorInfo error;
        if (CategoryNameUsed(w.GetCategoryFileName(NodeKey(node->parent())), name, node->text(0), error)) {
            UsedNameMessage(name);
            continue;
        }
        error = RenameSubCategory(w, node, name);
        if (error.Number == 0) {
            // The item commands name their file by the current key: click the node again.
            w.Treedb_NodeClick(node);
            return;
        }
        FileMessage(w.GetCategoryFileName(), error);
    }
}

void DeleteSelectedSubCategory(frmDatabaseManager &w)
{
    QTreeWidgetItem *node = w.SelectedNode();
    if (!node || !node->parent())
        return;
    // Only an explicit Yes proceeds.
    if (InventoryManagerServices.ShowMessage(
            QStringLiteral("Are you sure that you want to delete the sub category '") + node->text(0)
                + QStringLiteral("'?") + MessageBreak()
                + QStringLiteral("If you do delete this sub category you will also be deleting all of the sub "
                                 "categories and inventory items that are associated with it."),
            MsgYesNo | MsgQuestion, QStringLiteral("Delete Sub Category"))
        != MsgResultYes)
        return;
    // DeleteSubCategory shows its own file messages; its returned code is not used here.
    DeleteSubCategory(w, node);
}

// Puts moved files back under their old names where those are free, then drops the temp copies.
void RestoreMovedFiles(const QString &temp, const QStringList &moved)
{
    for (const QString &name : moved) {
        const QString original = InDatabase(name);
        // A file present under its old name is not overwritten; the temp copy is removed in either
        // case.
        if (!DoesFileExist(original))
            CopyFileSafe(AppendToPath(temp, name), original);
        DeleteFileProcedure(AppendToPath(temp, name));
    }
}

} // namespace

ErrorInfo RenameSubCategory(frmDatabaseManager &window, QTreeWidgetItem *node, const QString &newName)
{
    LogLine(QStringLiteral("frmDatabaseManager.RenameSubCategory"));
    (void)window;
    if (!node || !node->parent())
        return ErrorInfo{-1, QStringLiteral("Invalid category.")};
    const QString temp = DatabaseTempPath;
    // The temp folder is made on demand, and a failure stops the rename before any file moves.
    if (!DoesFolderExist(temp) && CreateFolderIfMissing(temp).Number != 0)
        return ErrorInfo{-1, QStringLiteral("Unable to create the database temp folder.")};

    const QString key = NodeKey(node);
    const int level = frmDatabaseManager::NodeLevel(node);
    QStringList listed;
    // The node's own item and list files come first, then every descendant's file through
    // "key_*.*", e.g. "Motors_AC.zqi" under the key "Motors".
    for (const QString &own : {key + QStringLiteral(".zqi"), key + QStringLiteral(".zqc")})
        for (const QString &f : MatchingFiles(own))
            listed << f;
    listed << MatchingFiles(key + QStringLiteral("_*.*"));
    QStringList moved;
    ErrorInfo error;
    // Each file is copied to temp and then deleted. On failure the current file is passed to the
    // restore as well, so its temp copy goes, and the original comes back if its delete had
    // already happened.
    for (const QString &name : listed) {
        error = CopyFileSafe(InDatabase(name), AppendToPath(temp, name));
        if (error.Number == 0)
            error = DeleteFileProcedure(InDatabase(name));
        if (error.Number != 0) {
            RestoreMovedFiles(temp, moved + QStringList{name});
            return error;
        }
        moved << name;
    }

    QStringList written;
    for (const QString &name : moved) {
        // Splitting assumes a dot and three letters at the end, as in ".zqi". With the node's name
        // at index 1, renaming to "Drives" turns "Motors_AC_Small.zqi" into
        // "Motors_Drives_Small.zqi".
        const QString extension = name.right(4);
        QStringList parts = name.left(name.size() - 4).split(u'_');
        // A name with fewer parts than the level keeps its text.
        if (level < parts.size())
            parts[level] = newName.trimmed();
        const QString target = parts.join(u'_') + extension;
        error = CopyFileSafe(AppendToPath(temp, name), InDatabase(target));
        if (error.Number != 0)
            break;
        written << target;
        // Every quick link whose target is the old file name is given the new one; the search
        // resumes after each hit.
        DatabaseFile links = OpenDatabaseFile(InDatabase(QStringLiteral("QuickLink.dat")), FileAccess::ReadWrite,
                                              FileShare::None, FileCreation::OpenAlways, error);
        if (!links)
            break;
        long start = 1;
        for (;;) {
            long n = FindQuickLinkRecord(links, start, name, 0, error);
            if (error.Number != 0 || n < 1)
                break;
            QuickLinkRecord link;
            error = ReadQuickLinkRecord(links, n, link);
            if (error.Number != 0)
                break;
            link.LinkTarget.set(target);
            error = WriteQuickLinkRecord(links, n, link);
            if (error.Number != 0)
                break;
            start = n + 1;
        }
        if (error.Number != 0)
            break;
    }
    if (error.Number == 0) {
        // The parent's list record with the old name is overwritten; when the old name is not
        // found the record number passed is 0.
        const QString parentFile = NodeKey(node->parent()) + QStringLiteral(".zqc");
        DatabaseFile file = OpenDatabaseFile2(InDatabase(parentFile), FileAccess::ReadWrite, FileShare::None,
                                              FileCreation::OpenAlways, error);
        if (file) {
            const long n = FindCategoryRecord(file, node->text(0).trimmed(), error);
            if (error.Number == 0)
                error = WriteFixedTextRecord(file, n > 0 ? n : 0, CategoryNameWidth, newName.trimmed());
        }
    }
    if (error.Number != 0) {
        // Files written under new names go, so the branch stands as it was.
        for (const QString &target : written)
            if (!moved.contains(target, Qt::CaseInsensitive))
                DeleteFileProcedure(InDatabase(target));
        RestoreMovedFiles(temp, moved);
        return error;
    }
    // Only after everything succeeded are the temp copies dropped and the node's text changed.
    for (const QString &name : moved)
        DeleteFileProcedure(AppendToPath(temp, name));
    node->setText(0, newName.trimmed());
    return ErrorInfo();
}

ErrorInfo DeleteSubCategory(frmDatabaseManager &window, QTreeWidgetItem *node)
{
    LogLine(QStringLiteral("frmDatabaseManager.DeleteSubCategory"));
    if (!node || !node->parent())
        return ErrorInfo();
    // Always child(0), because each successful delete takes that child out of the tree; the first
    // error stops the whole delete.
    while (node->childCount() > 0) {
        const ErrorInfo error = DeleteSubCategory(window, node->child(0));
        if (error.Number != 0)
            return error;
    }
    const QString key = NodeKey(node);
    const QString itemFile = key + QStringLiteral(".zqi");
    // An item file that cannot be deleted is reported, and the delete stops before links or list
    // files are touched.
    for (const QString &name : MatchingFiles(itemFile)) {
        const ErrorInfo error = DeleteFileProcedure(InDatabase(name));
        if (error.Number != 0) {
            InventoryManagerServices.ShowMessage(QStringLiteral("The following error occurred while trying to delete "
                                                                "the file '")
                                                     + InDatabase(name) + QStringLiteral("':") + MessageBreak()
                                                     + error.Description,
                                                 MsgExclamation, QStringLiteral("File Error"));
            return error;
        }
    }
    {
        ErrorInfo error;
        DatabaseFile links = OpenDatabaseFile(InDatabase(QStringLiteral("QuickLink.dat")), FileAccess::ReadWrite,
                                              FileShare::None, FileCreation::OpenAlways, error);
        if (links) {
            long start = 1;
            for (;;) {
                const long n = FindQuickLinkRecord(links, start, itemFile, 0, error);
                if (error.Number != 0)
                    return error;
                if (n < 1)
                    break;
                error = DeleteDBQuickLinkRecord(links, n);
                if (error.Number != 0)
                    return error;
                QListWidget *list = window.ctListQuickLinks;
                // Walking backwards keeps takeItem from shifting rows not yet visited. Deleting
                // record 3 removes the row holding 3 and turns a row holding 5 into 4.
                for (int r = list->count() - 1; r >= 0; --r) {
                    const long number = list->item(r)->data(QuickLinkRecordRole).toLongLong();
                    if (number == n)
                        delete list->takeItem(r);
                    else if (number > n)
                        list->item(r)->setData(QuickLinkRecordRole, qlonglong(number - 1));
                }
                start = n;
            }
        }
    }
    // Errors on the ".zqc" files are shown, but the delete carries on.
    for (const QString &name : MatchingFiles(key + QStringLiteral(".zqc"))) {
        const ErrorInfo error = DeleteFileProcedure(InDatabase(name));
        if (error.Number != 0)
            InventoryManagerServices.ShowMessage(QStringLiteral("The following error occurred while trying to delete "
                                                                "the file '")
                                                     + InDatabase(name) + QStringLiteral("':") + MessageBreak()
                                                     + error.Description,
                                                 MsgExclamation, QStringLiteral("File Error"));
    }
    {
        ErrorInfo error;
        DatabaseFile parentFile = OpenDatabaseFile2(InDatabase(NodeKey(node->parent()) + QStringLiteral(".zqc")),
                                                    FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways,
                                                    error);
        if (parentFile) {
            // The node's record is removed from the parent's list only when its trimmed name is
            // found there.
            const long n = FindCategoryRecord(parentFile, node->text(0).trimmed(), error);
            if (n > 0)
                DeleteDBCategoryRecord(parentFile, n);
        }
    }
    QTreeWidgetItem *parent = node->parent();
    const int index = parent->indexOfChild(node);
    // The selection moves to the previous sibling, or to the parent for a first child. Signals are
    // blocked while it moves and the node is deleted, then set back to their former state.
    QTreeWidgetItem *previous = index > 0 ? parent->child(index - 1) : parent;
    const bool blocked = window.Treedb->blockSignals(true);
    window.Treedb->setCurrentItem(previous);
    previous->setSelected(true);
    delete parent->takeChild(index);
    window.Treedb->blockSignals(blocked);
    // The item list shown belonged to the removed branch, so it is cleared and the item toolbar is
    // reset with -1.
    window.ctList1->clear();
    window.SetItemToolbarState(-1);
    return ErrorInfo();
}

void RunCategoryCommand(frmDatabaseManager &window, int button)
{
    // Button 1 adds, 2 renames and 3 deletes; any other number does nothing.
    switch (button) {
    case 1: NewSubCategory(window); break;
    case 2: EditSubCategoryName(window); break;
    case 3: DeleteSelectedSubCategory(window); break;
    default: break;
    }
}
