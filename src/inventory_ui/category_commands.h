#pragma once
#include "platform/error_info.h"

#include <QString>

class frmDatabaseManager;
class QTreeWidgetItem;

// The category toolbar's commands on the selected node of the manager's tree: 1 new
// sub-category, 2 rename, 3 delete. A category exists only as files named after its path,
// so each command works on the files of the branch and brings the quick links along.
void RunCategoryCommand(frmDatabaseManager &window, int button);

// Moves the files of the node's branch to names with the new caption at the node's level,
// points their quick links at the new names and updates the parent's list of names. A
// failure puts the files back and leaves the caption as it was.
ErrorInfo RenameSubCategory(frmDatabaseManager &window, QTreeWidgetItem *node, const QString &newName);

// Deletes the node's branch: item and sub-category files, quick links into them and the
// node's name in its parent's list; the nodes leave the tree.
ErrorInfo DeleteSubCategory(frmDatabaseManager &window, QTreeWidgetItem *node);
