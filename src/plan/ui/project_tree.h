#pragma once
#include <QString>
#include <QTreeWidget>

#include <vector>

#include "plan/model/circuits.h"

class QStyledItemDelegate;

// The project tree (TreeView1 in the main window's tree pane): the page categories, under
// Floor Plans its sub-categories, and under Power and Structured their circuits. Each node
// carries its caption and its tag (NodeTagInfo); sub-category and circuit nodes have a
// check box for their visible flag. A click on a node makes its category current; a click
// on a check box shows or hides that sub-category or circuit.
class ProjectTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ProjectTreeView(QWidget *parent = nullptr);

    // "-1" while the program selects a node or sets check boxes: check events are ignored
    // then, and a node click keeps the drawing selection.
    QString Tag;

    // The rectangle of a node's check box (viewport pixels); empty when it has none.
    QRect CheckBoxRect(QTreeWidgetItem *node) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTreeWidgetItem *CheckBoxAt(const QPoint &pos) const;
    QStyledItemDelegate *m_delegate = nullptr;
    bool m_swallowRelease = false;
};

// The tree the routines below work on; nullptr before one is set (InstallProjectTree makes
// the main window's).
ProjectTreeView *ProjectTree();
void SetProjectTree(ProjectTreeView *tree);

// ---- nodes
QString NodeTag(const QTreeWidgetItem *node);
NodeTagInfo NodeTagOf(const QTreeWidgetItem *node);
// The selected node; nullptr when none.
QTreeWidgetItem *SelectedTreeNode();
// Selects a node as the user would, running the node click; with keepDrawingSelection the
// click leaves the drawing selection as it is. Nothing when it is already selected.
void SelectTreeNode(QTreeWidgetItem *node, bool keepDrawingSelection);
// The node whose caption is the text (any case; the first top-level node is tried first),
// else the first node whose caption begins with it, searching the whole tree (mode 0) or
// below the start node (mode 1; the whole tree without one). Nodes with a blank caption,
// and anything for an empty text, are never found.
QTreeWidgetItem *FindTreeNode(long mode, QTreeWidgetItem *start, const QString &text);
// The node of a category, sub-category and circuit (by captions); nullptr without a root.
QTreeWidgetItem *GetCategoryTreeNode(const NodeInfo &info);
// The node found for the text has a parent captioned exactly as the sub-category's node.
bool IsNodeChildOfCategory(long subCategory, const QString &text);
// The circuit node of a sub-category (4 or 5) by name (any case, trimmed); nullptr when none.
QTreeWidgetItem *FindCircuitTreeNode(long subCategory, const QString &name);
// The node of a floor-plan sub-category by its tag; nullptr when none.
QTreeWidgetItem *FindSubCategoryTreeNode(long subCategory);

// ---- building and clearing
void BuildTreeFromVDDocumentProcedure();
void ClearTreeView();
// Expands and selects the Floor Plans node without a node click (opening a project does
// what the click would) and lays the library strip out for it as the click does.
void OpenFloorPlanNode();
// The check boxes of the sub-category and circuit nodes from the stored visible flags; a
// circuit's caption is greyed while its sub-category is hidden.
void SetTreeCheckboxesFromFlags();
// Circuit nodes (what AddCircuit, the circuit commands and undo change).
bool AddCircuitTreeNode(long subCategory, const QString &caption, const QString &tag);
bool RemoveCircuitTreeNode(long subCategory, const QString &name);
bool SetCircuitTreeNodeText(long subCategory, const QString &name, const QString &caption);

// ---- the tree follows the drawing selection
// Where the objects of a named set belong: infos is reset to one empty record, then each
// distinct place is appended; returns the number appended (0 for a missing or empty set,
// or when an object's label has fewer than 17 fields).
long GetSelectionNodeInfo(std::vector<NodeInfo> &infos, const QString &setName);
// Selects the node that holds the set's objects (keeping the drawing selection).
void SelectTreeNodeForSelection(const QString &setName);

// ---- event handlers
void TreeView1_NodeClick(QTreeWidgetItem *node);
// A click on a node's check box: toggles it and runs the check handling.
void TreeView1_NodeCheckClick(QTreeWidgetItem *node);
void TreeView1_CheckChanged(QTreeWidgetItem *node);
// The user collapsed a node.
void TreeView1_Collapse(QTreeWidgetItem *node);
// The layer-control check boxes of the properties window changed (0 "Visible", 1 "Locked",
// 2 "Show Wires"); the properties window calls it unless it is setting them itself.
void LayerControlCheckChanged(int index, long value);
// The properties window for the selected node (its index negated in Power and Structured).
void RefreshPropertiesForSelectedNode();

// Makes the main window's project tree and puts the tree's routines behind the hooks of
// the project, the canvas, the drawing tools, the menus and the circuit routines.
void InstallProjectTree();
