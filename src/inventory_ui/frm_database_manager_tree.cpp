/*
 * Builds and keeps the category tree: a fixed list of main categories, then sub-categories read
 * from *.zqc files, at most three levels below a main node. A click builds a key from the node's
 * path in upper case joined by underscores, and the item and category file names are that key plus
 * .zqi or .zqc. When CategoryRestriction is set, every node starts disabled through
 * NodeDisabledRole, and RestrictTreeToCategory opens one path and enables its branch. A click on
 * the current enabled node sets the current category fields and loads its items, and
 * WhenNodeClickDone lets other code wait for that load to end.
 */
#include "inventory_ui/frm_database_manager.h"

#include "inventory/database_files.h"
#include "inventory/file_access.h"
#include "inventory/item_classes.h"
#include "inventory/text_forms.h"
#include "inventory_ui/inventory_manager_services.h"
#include "shell/core/fileio.h"
#include "shell/core/options.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/colors.h"

#include <QFileInfo>
#include <QTreeWidget>

namespace {

// The main categories in the tree's fixed order (close to alphabetical, not quite).
const char *const kMainCategoryOrder[] = {
    "Air Conditioning Units", "Alarms", "Audio", "Battery Backups (UPS)", "Cable", "Cameras", "Central Vacuums",
    "Circuit Breakers", "Conduit", "Conduit Fittings", "Control Systems", "Detectors", "Dish Washers", "Doors",
    "Dryers", "Fans", "Furnaces", "Garbage Disposals", "Generators", "Grounding", "Hardware", "Heat Pumps",
    "Heaters", "Hot Tubs", "Hot Water Heaters", "Intercoms", "Junction Boxes", "Junction Box Hardware", "Labor",
    "Lights", "Load Centers", "Load Center Hardware", "Miscellaneous", "Meters", "Motors", "Network",
    "Outlet Boxes", "Permits", "Pumps", "Ranges", "Receptacles", "Refrigerators", "Security", "Sensors",
    "Service Entrance", "Surge Protectors", "Switches", "Telephone", "Thermostats", "Tools", "Transformers",
    "Trash Compactors", "Video", "Wall Plates", "Washers", "Wire", "Relays", "Motor Starters",
};

// A disabled node stays open and visible but cannot be clicked or selected. Qt's own
// disabled state would also disable every node below it, which a restricted tree must not.
constexpr int NodeDisabledRole = Qt::UserRole + 7;

// Disabling removes the selectable flag, sets NodeDisabledRole (which IsNodeEnabled reads) and
// greys the text. Enabling clears the foreground role so the view's default colour returns. Child
// nodes are left unchanged.
void SetNodeEnabled(QTreeWidgetItem *node, bool enabled)
{
    Qt::ItemFlags flags = node->flags();
    if (enabled)
        flags |= Qt::ItemIsSelectable;
    else
        flags &= ~Qt::ItemIsSelectable;
    node->setFlags(flags);
    node->setData(0, NodeDisabledRole, !enabled);
    if (enabled)
        node->setData(0, Qt::ForegroundRole, QVariant());
    else
        node->setForeground(0, QBrush(QColor(128, 128, 128)));
}

// Only the bold flag changes; the rest of the node's font is kept.
void SetNodeBold(QTreeWidgetItem *node, bool bold)
{
    QFont font = node->font(0);
    font.setBold(bold);
    node->setFont(0, font);
}

} // namespace

// The two long parameters are not used.
QTreeWidgetItem *frmDatabaseManager::AddMainNode(const QString &node_name, long, long, bool font_bold)
{
    auto *node = new QTreeWidgetItem(Treedb, QStringList{node_name});
    QFont font = DialogFont(10, font_bold);
    node->setFont(0, font);
    node->setForeground(0, QBrush(Qt::black));
    return node;
}

QTreeWidgetItem *frmDatabaseManager::AddChildNode(QTreeWidgetItem *branch_node, const QString &node_name, long, long,
                                                  bool font_bold)
{
    // With no parent, no node is made and null is returned.
    if (!branch_node)
        return nullptr;
    auto *node = new QTreeWidgetItem(branch_node, QStringList{node_name});
    node->setFont(0, DialogFont(10, font_bold));
    return node;
}

void frmDatabaseManager::AddMainCategoryNodes()
{
    // Signals are blocked while clearing so that removing the items emits no tree signals; the
    // previous blocked state is restored afterwards.
    const bool blocked = Treedb->blockSignals(true);
    Treedb->clear();
    Treedb->blockSignals(blocked);
    for (const char *name : kMainCategoryOrder) {
        QTreeWidgetItem *node = AddMainNode(QString::fromLatin1(name), 0, 0, true);
        // In a restricted tree, each main node starts disabled.
        if (!CategoryRestriction.trimmed().isEmpty())
            SetNodeEnabled(node, false);
    }
}

// For each .zqc file, the name gives the path (Lights_Indoor.zqc gives Lights, then Indoor), and
// the file's text records from index 1 on give further children of that node. Matching is
// case-insensitive, so a name already in the tree is not added twice.
void frmDatabaseManager::LoadSubCategories()
{
    const bool restricted = !CategoryRestriction.trimmed().isEmpty();
    auto addChild = [&](QTreeWidgetItem *parent, const QString &name) {
        QTreeWidgetItem *node = AddChildNode(parent, name, 0, 0, false);
        node->setFont(0, Treedb->font());
        if (restricted)
            SetNodeEnabled(node, false);
        return node;
    };
    for (const QString &path : ListInventoryFiles(DatabasePath, {QStringLiteral("*.zqc")})) {
        const QString fileName = QFileInfo(path).fileName();
        const QString base = fileName.left(fileName.size() - 4).trimmed();
        const QStringList parts = base.split(QLatin1Char('_'));
        // A file of more than three parts is never written by the program; it adds nothing.
        if (parts.size() > 3)
            continue;
        // Files whose first part is not a main category are skipped.
        QTreeWidgetItem *owner = FindCategoryNode(nullptr, parts[0]);
        if (!owner)
            continue;
        for (int i = 1; i < parts.size(); ++i) {
            QTreeWidgetItem *child = FindChildNode(owner, parts[i]);
            // Missing nodes along the path are created, so a file adds its own node even if no
            // other file lists it.
            owner = child ? child : addChild(owner, parts[i]);
        }
        ErrorInfo error;
        DatabaseFile file = OpenDatabaseFile2(path, FileAccess::Read, FileShare::Read, FileCreation::OpenExisting, error);
        QStringList names;
        if (file)
            error = ReadAllTextRecords(file, CategoryRecordSize, names);
        file.close();
        // On a read error the message is shown and the file's node is disabled, but the remaining
        // files still load.
        if (error.Number != 0) {
            ShowMessage(QStringLiteral("The following error occurred while trying to open the data file '") + fileName
                            + QStringLiteral("': ") + MessageBreak() + error.Description,
                        MsgExclamation, QStringLiteral("File Error"));
            SetNodeEnabled(owner, false);
            continue;
        }
        for (int i = 1; i < names.size(); ++i) {
            if (!IsPlainCategoryName(names[i])) // its key would name files outside the database
                continue;
            // Main nodes are level 0, so names are added only under levels 0 to 2, keeping the
            // tree at most four levels deep.
            if (!FindChildNode(owner, names[i]) && NodeLevel(owner) < 3)
                addChild(owner, names[i].trimmed());
        }
    }
}

// For the key Lights_Indoor, Lights is made bold, expanded and left disabled, while Indoor, the
// last part, stays enabled; its whole branch is then enabled and selected. If a part is not found,
// the nodes opened so far stay as they are and nothing is selected.
void frmDatabaseManager::RestrictTreeToCategory(const QString &key)
{
    const QStringList parts = key.split(QLatin1Char('_'));
    QTreeWidgetItem *node = FindCategoryNode(nullptr, parts[0]);
    if (!node)
        return;
    const bool blocked = Treedb->blockSignals(true);
    auto open = [&](QTreeWidgetItem *n, bool last) {
        SetNodeEnabled(n, true);
        SetNodeBold(n, true);
        n->setExpanded(true);
        if (!last)
            SetNodeEnabled(n, false);
    };
    open(node, parts.size() == 1);
    for (int i = 1; i < parts.size() && node; ++i) {
        node = FindChildNode(node, parts[i]);
        if (node)
            open(node, i == parts.size() - 1);
    }
    Treedb->blockSignals(blocked);
    if (!node)
        return;
    EnableNodeBranch(node);
    Treedb->setCurrentItem(node);
    node->setSelected(true);
}

// Recurses over every descendant, giving each node the bold font, the colours from ColorTable
// entries 22 and 21, and the enabled state.
void frmDatabaseManager::EnableNodeBranch(QTreeWidgetItem *node)
{
    SetNodeBold(node, true);
    node->setForeground(0, ToQColor(TranslateColor(ColorTable[22])));
    node->setBackground(0, ToQColor(TranslateColor(ColorTable[21])));
    SetNodeEnabled(node, true);
    for (int i = 0; i < node->childCount(); ++i)
        EnableNodeBranch(node->child(i));
}

// Anything from the first dot on is dropped, so a file name such as LIGHTS_INDOOR.zqi also works.
// Returns 0 when every part is found and -1 otherwise, but the deepest node found is still
// expanded along with its ancestors. With selectFlag -1, an enabled node is also made current and
// scrolled into view.
long frmDatabaseManager::SelectCategoryNode(const QString &key, long selectFlag)
{
    QString text = key;
    const int dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        text = text.left(dot);
    const QStringList parts = text.split(QLatin1Char('_'));
    QTreeWidgetItem *deepest = nullptr;
    bool all = true;
    for (const QString &part : parts) {
        QTreeWidgetItem *next = FindCategoryNode(deepest, part);
        if (!next) {
            all = false;
            break;
        }
        deepest = next;
    }
    if (deepest) {
        deepest->setExpanded(true);
        for (QTreeWidgetItem *p = deepest->parent(); p; p = p->parent())
            p->setExpanded(true);
        if (selectFlag == -1 && IsNodeEnabled(deepest)) {
            // Setting the current item to itself changes nothing in Qt, so the click handler is
            // called directly to reload the items.
            if (Treedb->currentItem() == deepest)
                Treedb_NodeClick(deepest);
            else
                Treedb->setCurrentItem(deepest);
            deepest->setSelected(true);
            Treedb->scrollToItem(deepest);
        }
    }
    return all ? 0 : -1;
}

// Compares captions case-insensitively without trimming; a null parent searches the top level.
QTreeWidgetItem *frmDatabaseManager::FindCategoryNode(QTreeWidgetItem *parent, const QString &caption) const
{
    const int count = parent ? parent->childCount() : Treedb->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *node = parent ? parent->child(i) : Treedb->topLevelItem(i);
        if (node->text(0).compare(caption, Qt::CaseInsensitive) == 0)
            return node;
    }
    return nullptr;
}

// Like FindCategoryNode, but both captions are trimmed first, so stray spaces in a file record
// still match.
QTreeWidgetItem *frmDatabaseManager::FindChildNode(QTreeWidgetItem *parent, const QString &caption) const
{
    const QString wanted = caption.trimmed();
    const int count = parent ? parent->childCount() : Treedb->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *node = parent ? parent->child(i) : Treedb->topLevelItem(i);
        if (node->text(0).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return node;
    }
    return nullptr;
}

// Fills path from the root down. caseMode 1 upper-cases each caption, 2 lower-cases it, and any
// other value keeps it as is, so Lights > Indoor with mode 1 gives LIGHTS and INDOOR. A null node
// leaves path untouched.
void frmDatabaseManager::GetTreeNodePath(QTreeWidgetItem *node, QStringList &path, int caseMode)
{
    if (!node)
        return;
    QStringList parts;
    for (QTreeWidgetItem *n = node; n; n = n->parent()) {
        QString caption = n->text(0);
        if (caseMode == 1)
            caption = caption.toUpper();
        else if (caseMode == 2)
            caption = caption.toLower();
        parts.prepend(caption);
    }
    path = parts;
}

// Top-level nodes are level 0 and their children level 1; a null node gives -1.
int frmDatabaseManager::NodeLevel(QTreeWidgetItem *node)
{
    int level = -1;
    for (QTreeWidgetItem *n = node; n; n = n->parent())
        ++level;
    return level;
}

bool frmDatabaseManager::IsNodeEnabled(QTreeWidgetItem *node)
{
    return node && !node->data(0, NodeDisabledRole).toBool();
}

// An empty key means the current category; for example, LIGHTS_INDOOR gives LIGHTS_INDOOR.zqi.
QString frmDatabaseManager::GetItemFileName(const QString &key) const
{
    return (key.isEmpty() ? CurrentCategoryKey : key) + QStringLiteral(".zqi");
}

QString frmDatabaseManager::GetCategoryFileName(const QString &key) const
{
    return (key.isEmpty() ? CurrentCategoryKey : key) + QStringLiteral(".zqc");
}

QString frmDatabaseManager::JoinCategoryPath(const QStringList &path)
{
    return path.join(QLatin1Char('_'));
}

// The current item counts only while it is still selected.
QTreeWidgetItem *frmDatabaseManager::SelectedNode() const
{
    QTreeWidgetItem *node = Treedb->currentItem();
    return node && node->isSelected() ? node : nullptr;
}

// Acts only when the node is already the current item. NodeClickBusy stays set for the whole load,
// and NodeClickDone is emitted afterwards. A disabled node returns early and emits nothing.
void frmDatabaseManager::Treedb_NodeClick(QTreeWidgetItem *node)
{
    if (!IsNodeEnabled(node))
        return;
    NodeClickBusy = true;
    if (Treedb->currentItem() == node) {
        QStringList path;
        GetTreeNodePath(node, path, 1);
        CurrentCategoryPath = path;
        CurrentItemClass = GetItemClassFromCategoryPath(CurrentCategoryPath);
        SetupItemListColumns(CurrentItemClass);
        CurrentCategoryKey = JoinCategoryPath(CurrentCategoryPath);
        const QString itemFile = GetItemFileName();
        const QString resolved = ResolvePathNoCase(AppendToPath(DatabasePath, itemFile));
        // A category without an item file is not an error; no items are loaded for it.
        if (QFileInfo(resolved).isFile()) {
            const ErrorInfo error = LoadCategoryItems(resolved, CurrentItemClass);
            if (error.Number != 0)
                ShowMessage(QStringLiteral("The following error occurred while trying to accessing the data file '")
                                + itemFile + QStringLiteral("': ") + MessageBreak() + error.Description,
                            MsgExclamation, QStringLiteral("File Error"));
        }
        SetItemToolbarState(-1);
        SetCategoryToolbarState();
    }
    NodeClickBusy = false;
    Q_EMIT NodeClickDone();
}

void frmDatabaseManager::WhenNodeClickDone(std::function<void()> then)
{
    // Runs at once when no click is loading. Otherwise it runs once on the next NodeClickDone,
    // after which the connection is dropped.
    if (!NodeClickBusy)
        then();
    else
        connect(this, &frmDatabaseManager::NodeClickDone, this, std::move(then), Qt::SingleShotConnection);
}

void frmDatabaseManager::SetCategoryToolbarState()
{
    QTreeWidgetItem *node = SelectedNode();
    const int level = node ? NodeLevel(node) : -1;
    // New Sub Category needs an enabled node below level 3. Rename and delete need a level above
    // 0, so main categories cannot be renamed or deleted here.
    SetToolButtonEnabled(cttbCategories, 1, node && level < 3 && IsNodeEnabled(node));
    SetToolButtonEnabled(cttbCategories, 2, node && level > 0);
    SetToolButtonEnabled(cttbCategories, 3, node && level > 0);
}

void frmDatabaseManager::cttbCategories_ButtonClick(int button)
{
    if (!cttbCategories->IsEnabled(button))
        return;
    // The button is held off while the command runs. Both strips are then recomputed from the new
    // selection, which turns the button back on where it applies.
    SetToolButtonEnabled(cttbCategories, button, false);
    InventoryManagerServices.RunCategoryCommand(*this, button);
    SetCategoryToolbarState();
    SetItemToolbarState();
}
