/*
 * Builds and runs the project tree. The floor plan node is first, with five sub-category children;
 * sub-categories 4 and 5 also get one child per circuit. Top-level nodes for main categories 2 to
 * 6 follow. Every node keeps a tag string in its data, and NodeTagOf parses it back into main
 * category, sub-category, index and type. A node click moves CurrentCategory, the layers, rulers,
 * properties window and library strip to that node. Check boxes toggle only through this file's
 * own mouse and key handling, which turns each toggle into a display-flag undo step. The tree's
 * Tag string is shared state: "-1" marks a change the program makes itself, so check handling
 * refuses and node clicks keep the drawing selection. InstallProjectTree creates the widget once
 * and puts these functions into the program's service tables.
 */
#include "plan/ui/project_tree.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/ruler_build.h"
#include "canvas/model/ruler_display.h"
#include "canvas/model/ruler_settings.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_services.h"
#include "canvas/model/tool_zoom.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/project_services.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "editing/model/undo_history.h"
#include "plan/model/circuit_store.h"
#include "plan/model/display_flags.h"
#include "platform/gui/held_disabled.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/log.h"
#include "shell/window/colors.h"
#include "shell/window/command_services.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_services.h"
#include "shell/window/main_setup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <functional>

namespace {
// Each node's tag string lives in column 0 under this role; NodeTag reads it back.
constexpr int TagRole = Qt::UserRole;

// A QPointer is used, so ProjectTree returns null before SetProjectTree runs and again once the
// widget is destroyed.
QPointer<ProjectTreeView> &TreeSlot()
{
    static QPointer<ProjectTreeView> tree;
    return tree;
}

// Paints the nodes as the default delegate does and tells where it puts a node's check box.
class TreeNodeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The option is taken by value so initStyleOption can fill it for this index. The result is a
    // null rect when the node has no check indicator, and it uses the same style as painting so
    // hit-testing matches what is drawn.
    QRect CheckRect(QStyleOptionViewItem option, const QModelIndex &index) const
    {
        initStyleOption(&option, index);
        if (!(option.features & QStyleOptionViewItem::HasCheckIndicator))
            return QRect();
        const QWidget *widget = option.widget;
        const QStyle *style = widget ? widget->style() : QApplication::style();
        return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget);
    }
};

// Sets the tree's Tag for the time of a change the program makes itself, and back after.
class TreeTagScope
{
public:
    // The old Tag comes back on destruction, so early returns restore it too, and nested scopes
    // unwind in reverse. Without a tree the scope does nothing.
    explicit TreeTagScope(const QString &tag) : m_tree(ProjectTree())
    {
        if (m_tree) {
            m_old = m_tree->Tag;
            m_tree->Tag = tag;
        }
    }
    ~TreeTagScope()
    {
        if (m_tree)
            m_tree->Tag = m_old;
    }

private:
    QPointer<ProjectTreeView> m_tree;
    QString m_old;
};

// A partially checked state reads as 0, the same as unchecked.
long NodeChecked(const QTreeWidgetItem *node) { return node && node->checkState(0) == Qt::Checked ? 1 : 0; }
// A node has a box only once a check state has been stored on it; MakeNode stores one only for
// check-box nodes.
bool HasCheckBox(const QTreeWidgetItem *node) { return node && node->data(0, Qt::CheckStateRole).isValid(); }
void SetNodeChecked(QTreeWidgetItem *node, long state) { node->setCheckState(0, state != 0 ? Qt::Checked : Qt::Unchecked); }

// A category's own node has Index 0; its circuit children are numbered from 1.
bool IsCircuitNode(const NodeTagInfo &t) { return IsCircuitCategory(t.MainCategory, t.SubCategory) && t.Index > 0; }

bool SelectionEmpty()
{
    // The set named "0" is the drawing selection this file works with; a missing set counts as
    // empty.
    const vd::SelectionSet *set = MainDrawing().sets().find(QStringLiteral("0"));
    return !set || set->count() == 0;
}

QFont NodeFont(bool bold)
{
    QFont font = ProjectTree() ? ProjectTree()->font() : QApplication::font();
    // Nodes use a fixed 10-point size whatever the tree's font size is.
    font.setPointSize(10);
    font.setBold(bold);
    return font;
}

QTreeWidgetItem *MakeNode(QTreeWidgetItem *parent, const QString &caption, const QString &tag, bool bold, bool checkBox)
{
    // A null parent makes a top-level node of the current tree.
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(ProjectTree());
    node->setText(0, caption);
    node->setData(0, TagRole, tag);
    node->setFont(0, NodeFont(bold));
    // Check boxes change only through the tree's own handling of a click or a key.
    node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Check-box nodes start checked. SetTreeCheckboxesFromFlags later sets them from the stored
    // flags.
    if (checkBox)
        SetNodeChecked(node, 1);
    return node;
}

// Every node from the first top-level one down, parents before their children.
void WalkTree(QTreeWidgetItem *node, const std::function<bool(QTreeWidgetItem *)> &visit, bool &stop)
{
    // This is a pre-order walk. Once visit returns true, the shared stop flag ends every level of
    // the recursion, and the starting node itself is never visited.
    for (int i = 0; i < node->childCount() && !stop; ++i) {
        QTreeWidgetItem *child = node->child(i);
        if (visit(child)) {
            stop = true;
            return;
        }
        WalkTree(child, visit, stop);
    }
}

// A null below searches the whole tree. Otherwise only below's descendants are tested, never below
// itself. The result is null when there is no tree or no match.
QTreeWidgetItem *FirstNode(QTreeWidgetItem *below, const std::function<bool(QTreeWidgetItem *)> &test)
{
    ProjectTreeView *tree = ProjectTree();
    if (!tree)
        return nullptr;
    QTreeWidgetItem *found = nullptr;
    bool stop = false;
    WalkTree(below ? below : tree->invisibleRootItem(), [&](QTreeWidgetItem *n) {
        if (test(n))
            found = n;
        return found != nullptr;
    }, stop);
    return found;
}

// The tree's colours from the colour table (loaded after the tree is made, before any
// project is built into it).
void ApplyTreeColors(ProjectTreeView *tree)
{
    // When both entries are 0, the table is taken as not yet loaded.
    if (ColorTable[21] == 0 && ColorTable[22] == 0)
        return; // not loaded: the desktop's colours stay
    QPalette palette = tree->palette();
    palette.setColor(QPalette::Base, ToQColor(TranslateColor(ColorTable[21])));
    palette.setColor(QPalette::Text, ToQColor(TranslateColor(ColorTable[22])));
    palette.setColor(QPalette::Highlight, ToQColor(TranslateColor(ColorTable[23])));
    palette.setColor(QPalette::HighlightedText, ToQColor(TranslateColor(ColorTable[24])));
    tree->setPalette(palette);
}

void AddCircuitNodes(QTreeWidgetItem *parent, long subCategory)
{
    // Without the sub-category's circuit record, no circuit nodes are added and only the log shows
    // why.
    if (!GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(subCategory))) {
        LogLine(QStringLiteral("   - No circuit record: ") + GetCircuitPropertiesID(subCategory));
        return;
    }
    // Circuits are numbered 1, 2, ... in the order GetCircuitNames returns them, and that number
    // becomes the tag's Index.
    long i = 0;
    for (const QString &name : GetCircuitNames(subCategory))
        MakeNode(parent, name.trimmed(), MakeNodeTag(1, subCategory, 0, ++i, NodeTypeCircuit), false, true);
}

// The properties window for a category node: the selection's when objects stay selected.
void SetupPropertiesForNode(long mainCategory, long subCategory, long index)
{
    if (!SelectionEmpty())
        CanvasServices.SetupPropertiesForSelection();
    else
        CanvasServices.SetupPropertiesForCategory(mainCategory, subCategory, index);
}

void ArrangeLibraryStripForNode(QTreeWidgetItem *node, const NodeTagInfo &t)
{
    const bool circuitCategory = IsCircuitCategory(t.MainCategory, t.SubCategory);
    // In a circuit category the category's own node (Index 0) uses library sub-category 0, while
    // its circuits use their sub-category. For example, main 1, sub 4: the sub-category node asks
    // for (1, 0), and a circuit node with Index 2 asks for (1, 4).
    const long librarySub = circuitCategory && t.Index == 0 ? 0 : t.SubCategory;
    const QString library = LibraryStripServices.LibraryName(t.MainCategory, librarySub, 0);
    // With no library for the node, only the item selection is cleared and the strip stays as it
    // is.
    if (library.isEmpty()) {
        LibraryStripServices.ClearLibraryItemSelection();
        return;
    }
    // The library is reloaded only when its name differs from the one already loaded.
    if (library != LibraryStripServices.LoadedLibraryName())
        LibraryStripServices.LoadMainLibraryForCategory(t.MainCategory, librarySub);
    const bool circuit = IsCircuitNode(t);
    const QString caption = node->text(0).trimmed();
    LibraryOrganizer organizer = NodeOrganizer(t.MainCategory, t.SubCategory, circuit ? t.Index : 0, caption);
    if (t.SubCategory > 0) {
        const auto usable = [](long flags) {
            // A flag set counts as usable only when the visible bit is 1 and the locked bit is 0.
            return EXAMINEBIT(flags, int(DisplayVisibleBit)) == 1 && EXAMINEBIT(flags, int(DisplayLockedBit)) == 0;
        };
        const long subFlags = GetSubCategoryFlags(t.MainCategory, t.SubCategory);
        // A circuit is blocked by its sub-category's flags as well as its own. When blocked, the
        // strip is arranged by an empty organizer.
        const bool blocked = !usable(subFlags) || (circuit && !usable(GetCircuitFlags(t.SubCategory, caption)));
        if (blocked)
            organizer = LibraryOrganizer();
    }
    // The strip is rearranged only when the organizer differs from the current one.
    if (!(organizer == LibraryStripServices.CurrentOrganizer()))
        LibraryStripServices.ArrangeMainLibraryByOrganizer(organizer);
}

// A sub-category's (name "") or a circuit's display flags as the undo history keeps them.
ProjectDatum DisplayFlagsData(long mainCategory, long subCategory, long circuit, const QString &name)
{
    // The datum's part text is "main,sub," followed by the trimmed circuit name. For example,
    // circuit "Kitchen" in (1, 4) gives "1,4,Kitchen", and the sub-category alone gives "1,4,".
    // The keeper in InstallProjectTree parses this back at its commas.
    return {QStringLiteral("Display Flags"),
            QStringLiteral("%1,%2,").arg(mainCategory).arg(subCategory) + (circuit > 0 ? name.trimmed() : QString())};
}

// A display flag set by the user: an undo step, as the flags are kept with the project.
void SetDisplayFlagAsStep(long mainCategory, long subCategory, long circuit, const QString &name, long bit, long on)
{
    // The datum names the flags this undo step covers; the keeper registered in InstallProjectTree
    // reads and writes them.
    ProjectDataUndoStep(QStringLiteral("Display Options"), {DisplayFlagsData(mainCategory, subCategory, circuit, name)},
                        [&] { SetDisplayFlag(mainCategory, subCategory, circuit, name, bit, on); });
}

// The check handling of a node; false when it had nothing to do.
bool HandleCheckChange(QTreeWidgetItem *node)
{
    ProjectTreeView *tree = ProjectTree();
    QTreeWidgetItem *selected = SelectedTreeNode();
    // The handler refuses a program-made change (Tag "-1"), a missing selected node, and a
    // selected node outside the floor plan. A false return makes TreeView1_NodeCheckClick flip the
    // box back.
    if (!tree || !node || tree->Tag == QStringLiteral("-1") || !selected || NodeTagOf(selected).MainCategory != 1)
        return false;
    const NodeTagInfo t = NodeTagOf(node);
    // Only floor plan sub-categories 1 to 5 and their circuits carry display flags.
    if (t.MainCategory != 1 || t.SubCategory < 1 || t.SubCategory > 5)
        return false;
    // While the checks are reset and the properties refreshed, Tag "-1" makes any nested check or
    // node-click handling treat the change as the program's own.
    TreeTagScope busy(QStringLiteral("-1"));
    // Refused before the selection goes, the box shows the flag the project keeps.
    if (RefusedByAccessLevel()) {
        SetTreeFloorPlanCheckboxes();
        return true;
    }
    // Whether a selection was cleared decides which refresh runs at the end.
    const bool cleared = !SelectionEmpty();
    if (cleared)
        CanvasServices.ClearSelection(0);
    ExitDrawingTool(true);
    // The node's state is already flipped by the click, so it is the new visibility. t.Index is 0
    // for the sub-category and the circuit number for a circuit.
    SetDisplayFlagAsStep(t.MainCategory, t.SubCategory, t.Index, node->text(0), DisplayVisibleBit, NodeChecked(node));
    SetTreeFloorPlanCheckboxes();
    if (cleared)
        RefreshPropertiesForSelectedNode();
    else
        CommandServices.RefreshPropertiesWindow();
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------
// The control

ProjectTreeView::ProjectTreeView(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("TreeView1"));
    setColumnCount(1);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRootIsDecorated(true);
    // Captions cannot be edited in place; renames go through SetCircuitTreeNodeText.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_delegate = new TreeNodeDelegate(this);
    setItemDelegate(m_delegate);
    // A null current, as after clear or a quiet deselect, runs no node click.
    connect(this, &QTreeWidget::currentItemChanged, this, [](QTreeWidgetItem *current, QTreeWidgetItem *) {
        if (current)
            TreeView1_NodeClick(current);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *node) { TreeView1_Collapse(node); });
}

QRect ProjectTreeView::CheckBoxRect(QTreeWidgetItem *node) const
{
    if (!HasCheckBox(node))
        return QRect();
    const QModelIndex index = indexFromItem(node);
    QStyleOptionViewItem option;
    // The option is built as the view builds it for painting, so the delegate finds the box where
    // it is drawn.
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return static_cast<TreeNodeDelegate *>(m_delegate)->CheckRect(option, index);
}

QTreeWidgetItem *ProjectTreeView::CheckBoxAt(const QPoint &pos) const
{
    QTreeWidgetItem *node = itemAt(pos);
    return node && CheckBoxRect(node).contains(pos) ? node : nullptr;
}

void ProjectTreeView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // A press on a box never reaches QTreeWidget, so the selection and current node stay put,
        // and the matching release is swallowed as well.
        if (QTreeWidgetItem *node = CheckBoxAt(pos)) {
            m_swallowRelease = true;
            event->accept();
            TreeView1_NodeCheckClick(node);
            return;
        }
    }
    QTreeWidgetItem *before = currentItem();
    QTreeWidget::mousePressEvent(event);
    // A click on the node already selected is a node click too (the change of the
    // selected node runs it otherwise).
    QTreeWidgetItem *hit = itemAt(pos);
    // Re-clicking the current node emits no currentItemChanged, so the node click is run here.
    // Only clicks inside the node's own rectangle count.
    if (event->button() == Qt::LeftButton && hit && hit == before && currentItem() == before
        && visualItemRect(hit).contains(pos))
        TreeView1_NodeClick(hit);
}

void ProjectTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    // This release belongs to a press already handled on a check box.
    if (m_swallowRelease) {
        m_swallowRelease = false;
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void ProjectTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // A double click comes after a press that already toggled the box, so this toggles it
        // again: each click of the pair counts once.
        if (QTreeWidgetItem *node = CheckBoxAt(event->position().toPoint())) {
            m_swallowRelease = true;
            event->accept();
            TreeView1_NodeCheckClick(node);
            return;
        }
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void ProjectTreeView::keyPressEvent(QKeyEvent *event)
{
    // Space toggles the current node's box; nodes without one, and every other key, go to
    // QTreeWidget.
    if (event->key() == Qt::Key_Space && HasCheckBox(currentItem())) {
        event->accept();
        TreeView1_NodeCheckClick(currentItem());
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

ProjectTreeView *ProjectTree() { return TreeSlot().data(); }
void SetProjectTree(ProjectTreeView *tree) { TreeSlot() = tree; }

// ---------------------------------------------------------------------------------------
// Nodes

QString NodeTag(const QTreeWidgetItem *node) { return node ? node->data(0, TagRole).toString() : QString(); }
NodeTagInfo NodeTagOf(const QTreeWidgetItem *node) { return ParseNodeTag(NodeTag(node)); }

QTreeWidgetItem *SelectedTreeNode()
{
    ProjectTreeView *tree = ProjectTree();
    return tree ? tree->currentItem() : nullptr;
}

void SelectTreeNode(QTreeWidgetItem *node, bool keepDrawingSelection)
{
    ProjectTreeView *tree = ProjectTree();
    // Selecting the node that is already current runs no node click.
    if (!tree || !node || node == tree->currentItem())
        return;
    // With keepDrawingSelection set, Tag "-1" makes the node click keep the drawing selection and
    // the drawing tool. Otherwise the empty Tag makes it clear both, as a user click does.
    TreeTagScope scope(keepDrawingSelection ? QStringLiteral("-1") : QString());
    tree->setCurrentItem(node);
}

QTreeWidgetItem *FindTreeNode(long mode, QTreeWidgetItem *start, const QString &text)
{
    ProjectTreeView *tree = ProjectTree();
    // Empty text finds nothing.
    if (!tree || text.isEmpty())
        return nullptr;
    QTreeWidgetItem *first = tree->topLevelItem(0);
    // The first top-level node matches on its exact caption, ignoring case, before any search
    // below.
    if (first && first->text(0).compare(text, Qt::CaseInsensitive) == 0)
        return first;
    // Mode 1 searches only below start; any other mode searches the whole tree. Nodes with blank
    // captions are skipped.
    QTreeWidgetItem *below = mode == 1 ? start : nullptr;
    const auto named = [](QTreeWidgetItem *n) { return !n->text(0).trimmed().isEmpty(); };
    // An exact caption first, so that "Kitchen" never finds "Kitchen 2" before it.
    if (QTreeWidgetItem *exact = FirstNode(below, [&](QTreeWidgetItem *n) {
            return named(n) && n->text(0).compare(text, Qt::CaseInsensitive) == 0;
        }))
        return exact;
    // The prefix search takes the first match in pre-order. For example, "Kit" finds whichever of
    // "Kitchen" and "Kitchen 2" comes first.
    return FirstNode(below, [&](QTreeWidgetItem *n) { return named(n) && n->text(0).startsWith(text, Qt::CaseInsensitive); });
}

QTreeWidgetItem *FindSubCategoryTreeNode(long subCategory)
{
    // The search is by tag, not caption, so a circuit named like a sub-category is never found
    // instead of it.
    return FirstNode(nullptr, [&](QTreeWidgetItem *n) {
        const NodeTagInfo t = NodeTagOf(n);
        return t.MainCategory == 1 && t.SubCategory == subCategory && t.Index == 0 && t.Type == NodeTypeSubCategory;
    });
}

QTreeWidgetItem *FindCircuitTreeNode(long subCategory, const QString &name)
{
    QTreeWidgetItem *parent = FindSubCategoryTreeNode(subCategory);
    if (!parent)
        return nullptr;
    const QString wanted = name.trimmed();
    // Only the sub-category's direct children are searched, with trimmed captions compared
    // ignoring case.
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem *child = parent->child(i);
        if (IsCircuitNode(NodeTagOf(child)) && child->text(0).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}

QTreeWidgetItem *GetCategoryTreeNode(const NodeInfo &info)
{
    if (info.MainCategory <= 0)
        return nullptr;
    QTreeWidgetItem *root = FindTreeNode(0, nullptr, GETDESCRIPTIONFORCATEGORYTYPE(info.MainCategory, 0));
    if (!root)
        return nullptr;
    const QString subText = GETDESCRIPTIONFORCATEGORYTYPE(info.MainCategory, info.SubCategory);
    // When the sub-category is 0 or below, or has no caption, or no node has that caption, the
    // main category's node is returned.
    if (info.SubCategory <= 0 || subText.isEmpty() || !FindTreeNode(0, nullptr, subText))
        return root;
    // The floor plan's sub-category nodes are known by their tags (a circuit may be named
    // like a sub-category).
    QTreeWidgetItem *sub = info.MainCategory == 1 ? FindSubCategoryTreeNode(info.SubCategory) : nullptr;
    if (!sub)
        sub = FindTreeNode(1, root, subText);
    if (!sub)
        return nullptr;
    // With a blank name the sub-category node is the answer. With a name not found under it, the
    // lookup falls back to the sub-category rather than null.
    if (info.Name.trimmed().isEmpty())
        return sub;
    QTreeWidgetItem *circuit = FindTreeNode(1, sub, info.Name);
    return circuit ? circuit : sub;
}

bool IsNodeChildOfCategory(long subCategory, const QString &text)
{
    // Only the first node with this caption is tested, and its parent's caption must equal the
    // floor plan caption for subCategory exactly.
    QTreeWidgetItem *node = FindTreeNode(1, nullptr, text);
    return node && node->parent() && node->parent()->text(0) == CategoryNodeCaption(0, subCategory, 1);
}

// ---------------------------------------------------------------------------------------
// Building and clearing

void BuildTreeFromVDDocumentProcedure()
{
    LogLine(QString());
    LogLine(QStringLiteral("Build Tree From VD Document Procedure"));
    ProjectTreeView *tree = ProjectTree();
    if (!tree) {
        LogLine(QStringLiteral("   - Exiting procedure"));
        LogLine(QStringLiteral("Exit build tree from VD document"));
        return;
    }
    // Signals are blocked so that creating nodes fires no currentItemChanged and no node click
    // while the tree is built.
    const QSignalBlocker quiet(tree);
    vd::ModifiedGuard keepModified(MainDrawing());
    ApplyTreeColors(tree);
    try {
        LogLine(QStringLiteral("  - Creating font"));
        LogLine(QStringLiteral("  - Adding floor plan node"));
        // The floor plan node's tag is (1, 0, 0, 0, 0), and the node has no check box.
        QTreeWidgetItem *floorPlan = MakeNode(nullptr, CategoryNodeCaption(0, 0, 1), MakeNodeTag(1, 0, 0, 0, 0), true, false);
        // Entry 0 is unused, so the table is indexed directly by s from 1 to 5.
        static const char *const subLines[] = {"", "  - Adding walls node", "  - Adding appliances node", "  - Adding plumbing node",
                                               "  - Adding power node", "  - Adding structured node"};
        for (long s = 1; s <= 5; ++s) {
            LogLine(QString::fromLatin1(subLines[s]));
            QTreeWidgetItem *node =
                MakeNode(floorPlan, CategoryNodeCaption(0, s, 1), MakeNodeTag(1, s, 0, 0, NodeTypeSubCategory), false, true);
            // The node was just made checked, so every sub-category layer is switched on at build.
            SetLayerStateProcedure(1, s, NodeChecked(node));
            if (s == 4) {
                LogLine(QStringLiteral("  - Adding power circuit notes"));
                AddCircuitNodes(node, 4);
            } else if (s == 5) {
                LogLine(QStringLiteral("  - Adding structured circuit nodes"));
                AddCircuitNodes(node, 5);
            }
        }
        static const char *const rootLines[] = {"", "", "  - Adding document node", "  - Adding invoice node",
                                                "  - Adding estimate node", "  - Adding inventory node", "  - Adding label node"};
        // Main categories 2 to 6 become bold top-level nodes without check boxes, and their table
        // is indexed directly by m.
        for (long m = 2; m <= 6; ++m) {
            LogLine(QString::fromLatin1(rootLines[m]));
            MakeNode(nullptr, CategoryNodeCaption(0, 0, m), MakeNodeTag(m, 0, 0, 0, 0), true, false);
        }
    } catch (const vd::DrawError &e) {
        LogLine(QStringLiteral("   - Error Handler:"));
        LogLine(QStringLiteral("   - Value: ") + QString::number(e.number()));
        LogLine(QStringLiteral("   - Description: ") + e.description());
    }
    LogLine(QStringLiteral("   - Exiting procedure"));
    LogLine(QStringLiteral("Exit build tree from VD document"));
}

void ClearTreeView()
{
    ProjectTreeView *tree = ProjectTree();
    if (!tree)
        return;
    // Clearing under the blocker fires no node click for the vanished current node.
    const QSignalBlocker quiet(tree);
    tree->clear();
}

void OpenFloorPlanNode()
{
    ProjectTreeView *tree = ProjectTree();
    QTreeWidgetItem *floorPlan = tree ? tree->topLevelItem(0) : nullptr;
    if (!floorPlan)
        return;
    {
        // Expanding and selecting happen quietly, so no node click runs and CurrentCategory stays
        // as it is; only the library strip is set up below.
        const QSignalBlocker quiet(tree);
        floorPlan->setExpanded(true);
        tree->setCurrentItem(floorPlan);
    }
    // The strip shows what a click on the node gives it, from the first screen on.
    ArrangeLibraryStripForNode(floorPlan, NodeTagOf(floorPlan));
}

void SetTreeCheckboxesFromFlags()
{
    if (!ProjectTree())
        return;
    // Tag "-1" makes any check handling triggered by these settings refuse.
    TreeTagScope busy(QStringLiteral("-1"));
    const QColor text = ToQColor(GetSysColor(SysColor::ButtonText));
    const QColor grey = ToQColor(GetSysColor(SysColor::GrayText));
    for (long s = 1; s <= 5; ++s) {
        QTreeWidgetItem *node = FindSubCategoryTreeNode(s);
        if (!node)
            continue;
        const long visible = EXAMINEBIT(GetSubCategoryFlags(1, s), int(DisplayVisibleBit));
        SetNodeChecked(node, visible);
        if (!IsCircuitCategory(1, s))
            continue;
        for (int i = 0; i < node->childCount(); ++i) {
            QTreeWidgetItem *circuit = node->child(i);
            if (!IsCircuitNode(NodeTagOf(circuit)))
                continue;
            // A circuit's box follows its own visible bit. Its caption is greyed when the parent
            // sub-category is hidden, even if the circuit itself is visible.
            SetNodeChecked(circuit, EXAMINEBIT(GetCircuitFlags(s, circuit->text(0)), int(DisplayVisibleBit)));
            circuit->setForeground(0, visible ? text : grey);
        }
    }
}

bool AddCircuitTreeNode(long subCategory, const QString &caption, const QString &tag)
{
    QTreeWidgetItem *parent = FindSubCategoryTreeNode(subCategory);
    if (!parent)
        return false;
    // The new circuit node goes last under its sub-category, checked, and the parent is expanded
    // so it shows.
    MakeNode(parent, caption, tag, false, true);
    parent->setExpanded(true);
    return true;
}

bool RemoveCircuitTreeNode(long subCategory, const QString &name)
{
    ProjectTreeView *tree = ProjectTree();
    QTreeWidgetItem *node = FindCircuitTreeNode(subCategory, name);
    if (!tree || !node)
        return false;
    QTreeWidgetItem *parent = node->parent();
    QTreeWidgetItem *next = nullptr;
    const bool selected = node == tree->currentItem();
    if (selected) {
        const int at = parent->indexOfChild(node);
        // The successor is the next sibling, else the previous one, else the parent. For example,
        // removing the last of three circuits selects the second; removing the only one selects
        // the sub-category.
        next = at + 1 < parent->childCount() ? parent->child(at + 1) : at > 0 ? parent->child(at - 1) : parent;
    }
    {
        // No node is selected in between: the one chosen next gets a node click of its own.
        const QSignalBlocker quiet(tree);
        if (selected)
            tree->setCurrentItem(nullptr);
        delete node;
    }
    // Signals are back on by now, so the successor gets a full node click, with an empty Tag that
    // clears the drawing selection.
    if (next)
        SelectTreeNode(next, false);
    return true;
}

bool SetCircuitTreeNodeText(long subCategory, const QString &name, const QString &caption)
{
    QTreeWidgetItem *node = FindCircuitTreeNode(subCategory, name);
    if (!node)
        return false;
    // Only the caption changes; the tag, including the circuit number, stays as it was.
    node->setText(0, caption);
    return true;
}

// ---------------------------------------------------------------------------------------
// Following the drawing selection

long GetSelectionNodeInfo(std::vector<NodeInfo> &infos, const QString &setName)
{
    // infos[0] stays an empty placeholder, and entries start at 1. The return value is how many
    // entries were added, with 0 when nothing was selected.
    infos.assign(1, NodeInfo());
    const vd::SelectionSet *set = MainDrawing().sets().find(setName);
    if (!set || set->count() == 0)
        return 0;
    // While a ruler is selected, every entity is read as the current category, so at most one
    // entry is added.
    const bool ruler = GetSelectedRulerIndex() != -1;
    long appended = 0;
    // Each label read once: most repeat.
    QSet<QString> read;
    for (const vd::EntityPtr &e : set->items()) {
        NodeInfo info;
        if (!ruler) {
            if (read.contains(e->label()))
                continue;
            read.insert(e->label());
            const QStringList f = e->label().split(QLatin1Char(','));
            // One label with too few comma fields makes the whole result empty, because the
            // selection cannot then name its place.
            if (f.size() < CircuitNameLabelField) {
                infos.assign(1, NodeInfo());
                return 0;
            }
            // Fields 1 to 3 give main category, sub-category and item as leading numbers, and
            // field CircuitNameLabelField gives the circuit name.
            info.MainCategory = long(LeadingNumber(f[0]));
            info.SubCategory = long(LeadingNumber(f[1]));
            info.Item = long(LeadingNumber(f[2]));
            info.Name = f[CircuitNameLabelField - 1];
        } else {
            info.MainCategory = CurrentCategory.MainCategory;
            info.SubCategory = CurrentCategory.SubCategory;
            info.Item = CurrentCategory.ItemType;
            info.Name = GetCategoryLayerName(info.MainCategory, info.SubCategory);
        }
        bool known = false;
        // Duplicates by IsSameNodeInfo are added once; the search starts at 1 to skip the
        // placeholder.
        for (size_t i = 1; i < infos.size() && !known; ++i)
            known = IsSameNodeInfo(infos[i], info);
        if (!known) {
            infos.push_back(info);
            ++appended;
        }
    }
    return appended;
}

void SelectTreeNodeForSelection(const QString &setName)
{
    if (!ProjectTree())
        return;
    std::vector<NodeInfo> infos;
    if (GetSelectionNodeInfo(infos, setName) == 0) {
        // Nothing selected, or nothing that names its place (a text without a label): the
        // circuit gives way to its sub-category, and what is selected stays selected.
        QTreeWidgetItem *selected = SelectedTreeNode();
        if (selected && IsCircuitNode(NodeTagOf(selected)) && selected->parent()) {
            const vd::SelectionSet *set = MainDrawing().sets().find(setName);
            // When objects are still selected, the parent is chosen with the drawing selection
            // kept.
            SelectTreeNode(selected->parent(), set && set->count() > 0);
        }
        return;
    }
    // GetCommonNodeInfo folds all entries into one place, and the tree then selects the nearest
    // node for it, keeping the drawing selection.
    QTreeWidgetItem *node = GetCategoryTreeNode(GetCommonNodeInfo(infos));
    if (!node) {
        ProjectServices.ShowMessage(QStringLiteral("Error. Couldn't find proper node."), 48, QStringLiteral("Node Error"));
        return;
    }
    SelectTreeNode(node, true);
}

// ---------------------------------------------------------------------------------------
// Event handlers

void TreeView1_NodeClick(QTreeWidgetItem *node)
{
    ProjectTreeView *tree = ProjectTree();
    if (!tree || !node)
        return;
    // The tree stays disabled until Release, so clicks that arrive during the update are not
    // handled.
    HeldDisabled busy(tree);
    LibraryStripServices.CloseLibraryPopups();
    // An empty Tag means a user click or a program change that asks for it: the drawing selection
    // is cleared and any drawing tool is left. Tag "-1" keeps both.
    if (tree->Tag.isEmpty()) {
        CanvasServices.ClearSelection(1);
        ExitDrawingTool(false);
    }
    ToolServices.ClearSymbolCursor();

    const NodeTagInfo t = NodeTagOf(node);
    const bool categoryChanged = t.MainCategory != CurrentCategory.MainCategory;
    if (categoryChanged) {
        DisplayCategoryLayersProcedure(t.MainCategory, 0);
        LoadPageBoundaries(t.MainCategory, PageBoundaries);
        // The view is saved before CurrentCategory changes, so it is stored under the category
        // being left.
        SavePageView(CurrentCategory.MainCategory);
    }
    CurrentCategory.MainCategory = t.MainCategory;
    CurrentCategory.SubCategory = t.SubCategory;
    CurrentCategory.ItemType = t.Index;
    CurrentCategory.CircuitName = IsCircuitNode(t) ? node->text(0).trimmed() : QString();
    if (categoryChanged) {
        // Rulers are rebuilt after CurrentCategory holds the new category, and only those set to
        // size themselves.
        if (GetRulerProperty(PageRulerIndex, RulerId::AutoSize).toLongLong() != 0)
            BuildPageRuler(QString());
        if (GetRulerProperty(FloorPlanRulerIndex, RulerId::AutoSize).toLongLong() != 0)
            BuildFloorPlanRuler(QString());
        SetVisibleRuler(GetVisibleRulerSetting(), false);
        SetCurrentZoomInfo(t.MainCategory, false);
    }
    // Circuit-category nodes carry a negated index in ItemType. For example, circuit 2 becomes -2;
    // the sub-category node's 0 stays 0.
    if (IsCircuitCategory(t.MainCategory, t.SubCategory))
        CurrentCategory.ItemType = -CurrentCategory.ItemType;

    SetupPropertiesForNode(t.MainCategory, t.SubCategory, CurrentCategory.ItemType);
    ArrangeLibraryStripForNode(node, t);

    ProjectServices.DrawPageSelectPages(0, t.MainCategory);
    UpdateRulerGridLayers(0);
    RedrawMainDrawing();
    // The tree is re-enabled before focus returns to the drawing.
    busy.Release();
    RestoreDrawingFocus();
}

void TreeView1_NodeCheckClick(QTreeWidgetItem *node)
{
    if (!HasCheckBox(node))
        return;
    // The box flips first, so HandleCheckChange reads the new state from it.
    SetNodeChecked(node, NodeChecked(node) == 0 ? 1 : 0);
    // A click the handling refuses must not leave the box showing what is not so.
    if (!HandleCheckChange(node))
        SetNodeChecked(node, NodeChecked(node) == 0 ? 1 : 0);
}

// Here the box already shows the new state, so nothing is flipped, and nothing is flipped back on
// refusal.
void TreeView1_CheckChanged(QTreeWidgetItem *node) { HandleCheckChange(node); }

void TreeView1_Collapse(QTreeWidgetItem *node)
{
    QTreeWidgetItem *selected = SelectedTreeNode();
    if (!node || !selected || node == selected)
        return;
    const NodeTagInfo n = NodeTagOf(node), s = NodeTagOf(selected);
    // A collapse that hides the selected node moves the selection up to the collapsed node. That
    // happens for the same main category when the collapsed node is the main node (sub 0) or the
    // same sub-category. For example, collapsing (1, 4) while circuit (1, 4, 2) is selected
    // selects (1, 4).
    if (n.MainCategory == s.MainCategory && (n.SubCategory == 0 || n.SubCategory == s.SubCategory))
        SelectTreeNode(node, false);
}

void LayerControlCheckChanged(int index, long value)
{
    // index is the display-flag bit to set, from 0 to 2, and value is its new state.
    if (index < 0 || index > 2)
        return;
    QTreeWidgetItem *node = SelectedTreeNode();
    const NodeTagInfo t = node && !NodeTag(node).isEmpty() ? NodeTagOf(node) : NodeTagInfo{};
    const bool flags = node && !NodeTag(node).isEmpty() && t.MainCategory == 1 && t.SubCategory >= 1 && t.SubCategory <= 5;
    // Refused before the selection goes, the boxes show the flags the project keeps.
    if (flags && RefusedByAccessLevel()) {
        SetTreeFloorPlanCheckboxes();
        RefreshPropertiesForSelectedNode();
        return;
    }
    // Even when the node carries no flags, the drawing selection is cleared and the tool left
    // before returning.
    if (!SelectionEmpty())
        CanvasServices.ClearSelection(0);
    ExitDrawingTool(false);
    if (!flags)
        return;
    SetDisplayFlagAsStep(t.MainCategory, t.SubCategory, t.Index, node->text(0), index, value);
    SetTreeFloorPlanCheckboxes();
    RefreshPropertiesForSelectedNode();
}

void RefreshPropertiesForSelectedNode()
{
    QTreeWidgetItem *node = SelectedTreeNode();
    if (!node)
        return;
    const NodeTagInfo t = NodeTagOf(node);
    // The index is negated for circuit categories, as in TreeView1_NodeClick.
    CanvasServices.SetupPropertiesForCategory(t.MainCategory, t.SubCategory,
                                              IsCircuitCategory(t.MainCategory, t.SubCategory) ? -t.Index : t.Index);
}

// ---------------------------------------------------------------------------------------
// Install

void InstallProjectTree()
{
    InitCategoryNodeTable();
    // The widget is made once and only when the main form exists; the service hooks below are
    // installed either way.
    if (MainForm && !ProjectTree()) {
        auto *tree = new ProjectTreeView;
        tree->setFrameShape(QFrame::NoFrame);
        MainForm->SetTreeView(tree);
        SetProjectTree(tree);
    }

    ProjectServices.BuildTreeFromVDDocumentProcedure = BuildTreeFromVDDocumentProcedure;
    ProjectServices.ClearTreeView = ClearTreeView;
    ProjectServices.OpenFloorPlanNode = OpenFloorPlanNode;
    ProjectServices.SetTreeCheckboxes = SetTreeCheckboxesFromFlags;

    // Flags put back bit by bit, each applied as the user's click applies it.
    SetProjectDataKeeper(DisplayFlagsData(0, 0, 0, QString()).Kind,
                         {[](const QString &part) {
                              // The part text is "main,sub,name", as DisplayFlagsData writes it;
                              // section 2 onward is the name, and it is empty for a sub-category.
                              const long main = part.section(QLatin1Char(','), 0, 0).toLong();
                              const long sub = part.section(QLatin1Char(','), 1, 1).toLong();
                              const QString name = part.section(QLatin1Char(','), 2);
                              if (name.isEmpty())
                                  return QString::number(GetSubCategoryFlags(main, sub));
                              // A circuit that no longer exists gives an empty state, which the
                              // writer below skips.
                              return CircuitExists(sub, name) ? QString::number(GetCircuitFlags(sub, name)) : QString();
                          },
                          [](const QString &part, const QString &state) {
                              const long main = part.section(QLatin1Char(','), 0, 0).toLong();
                              const long sub = part.section(QLatin1Char(','), 1, 1).toLong();
                              const QString name = part.section(QLatin1Char(','), 2);
                              if (state.isEmpty() || (!name.isEmpty() && !CircuitExists(sub, name)))
                                  return;
                              // Circuits are numbered from 1, as their tree nodes are, so the
                              // 0-based index gets 1 added.
                              const long circuit = name.isEmpty() ? 0 : GetCircuitIndex(sub, name) + 1;
                              const long now = name.isEmpty() ? GetSubCategoryFlags(main, sub) : GetCircuitFlags(sub, name);
                              const long wanted = state.toLong();
                              // Only bits 0 to 2 that differ are set, each through SetDisplayFlag
                              // as a click would. For example, now 5 and wanted 1 changes bit 2
                              // alone.
                              for (long bit = 0; bit <= 2; ++bit)
                                  if (EXAMINEBIT(now, int(bit)) != EXAMINEBIT(wanted, int(bit)))
                                      SetDisplayFlag(main, sub, circuit, name, bit, EXAMINEBIT(wanted, int(bit)));
                              SetTreeFloorPlanCheckboxes();
                          }});
    CircuitServices.AddCircuitTreeNode = AddCircuitTreeNode;
    CircuitServices.RemoveCircuitTreeNode = RemoveCircuitTreeNode;
    CircuitServices.SetCircuitTreeNodeText = SetCircuitTreeNodeText;
    CircuitServices.SelectedTreeNodeTag = [] { return NodeTag(SelectedTreeNode()); };
    CircuitServices.AddCircuitUndoStep = [](const QString &description, long action, long subCategory, const QString &name) {
        long stepId = 0;
        // AddUndoStepForObject fills in stepId; it stays 0 when no step was made.
        AddUndoStepForObject(description, action, nullptr, stepId);
        const vd::EntityPtr record = GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(subCategory));
        // The undo item captures the circuit's entry on its sub-category's circuit record, found
        // by trimmed name.
        const vd::XProp *entry = record ? record->xprops().find(name.trimmed()) : nullptr;
        UndoItem item;
        // (no step without the undo history: nothing to attach the entry to)
        if (stepId != 0 && entry && CaptureUndoItem(entry, stepId, item, UndoKindCircuitEntry, subCategory, name).ok())
            AddUndoItem(item);
    };
    UndoHistoryServices.AddCircuit = [](long subCategory, const QString &name) { AddCircuit(subCategory, name, QString(), false); };
    UndoHistoryServices.RemoveCircuitTreeNode = [](long subCategory, const QString &name) {
        CircuitServices.RemoveCircuitTreeNode(subCategory, name);
    };
    UndoHistoryServices.SetCircuitTreeNodeText = [](long subCategory, const QString &name, const QString &text) {
        CircuitServices.SetCircuitTreeNodeText(subCategory, name, text);
    };
    LibraryStripServices.RedrawMainDrawing = [] {
        RedrawMainDrawing();
        CrossHairMarker.Drawn = false;
    };

    CanvasServices.SelectTreeNodeForSelection = [] { SelectTreeNodeForSelection(QStringLiteral("0")); };
    ToolServices.RefreshPropertiesForSelectedNode = RefreshPropertiesForSelectedNode;
    // The hook installed before this one is kept and used whenever the tree has no selected node.
    // The index is negated for circuit categories, as in TreeView1_NodeClick.
    ToolServices.SelectedTreeNode = [fallback = ToolServices.SelectedTreeNode] {
        QTreeWidgetItem *node = SelectedTreeNode();
        if (!node)
            return fallback ? fallback() : ToolTreeNode();
        const NodeTagInfo t = NodeTagOf(node);
        ToolTreeNode result;
        result.MainCategory = t.MainCategory;
        result.SubCategory = t.SubCategory;
        result.ItemType = IsCircuitCategory(t.MainCategory, t.SubCategory) ? -t.Index : t.Index;
        result.Text = node->text(0).trimmed();
        return result;
    };
    MainServices.SelectedTreeCategory = [] {
        if (QTreeWidgetItem *node = SelectedTreeNode()) {
            const NodeTagInfo t = NodeTagOf(node);
            return std::make_pair(t.MainCategory, t.SubCategory);
        }
        // With no selected node, main category 1 is used while CurrentCategory has none above 0.
        return std::make_pair(CurrentCategory.MainCategory > 0 ? CurrentCategory.MainCategory : 1L, CurrentCategory.SubCategory);
    };
    MainServices.TreeNodeCaption = [](long category, long subCategory) { return CategoryNodeCaption(0, subCategory, category); };
    CommandServices.SelectFirstTreeNode = [] {
        if (ProjectTree())
            SelectTreeNode(ProjectTree()->topLevelItem(0), false);
    };
    CommandServices.ShowSelectedNodeLibraries = [] {
        if (QTreeWidgetItem *node = SelectedTreeNode())
            ArrangeLibraryStripForNode(node, NodeTagOf(node));
    };
}
