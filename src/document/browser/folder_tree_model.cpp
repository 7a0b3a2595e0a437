/*
 * Keeps a folder tree that is read lazily, on a QStandardItemModel. The top rows are places given
 * to SetPlaces. Each node stores its absolute, cleaned path in PathRole and whether its children
 * have been read in FilledRole. Views drive the reading through hasChildren, canFetchMore and
 * fetchMore, and fetchMore runs Fill once per node. index(path) starts at the deepest place
 * holding the path and walks down through ChildFor, filling and adding nodes as needed. mkdir and
 * setData make and rename folders on disk unless the model is read-only, then update the nodes.
 */
#include "document/browser/folder_tree_model.h"

#include "shell/core/app_paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QStandardPaths>

namespace {
// Paths are compared as plain strings, so every stored path goes through this: "/x/a/./b/../c"
// becomes "/x/a/c", with no trailing slash.
QString Clean(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

bool Holds(const QString &folder, const QString &path)
{
    if (folder == QStringLiteral("/"))
        return path.startsWith(QLatin1Char('/'));
    // The slash after the prefix keeps "/data/a" from holding "/data/ab". The root needs its own
    // case because "/" plus "/" would be "//".
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

const QFileIconProvider &Icons()
{
    static const QFileIconProvider provider;
    return provider;
}
} // namespace

FolderTreeModel::FolderTreeModel(QObject *parent) : QStandardItemModel(parent) { setColumnCount(1); }

QList<QPair<QString, QString>> FolderTreeModel::DefaultPlaces()
{
    QString documents = DocumentsFolder;
    if (documents.trimmed().isEmpty())
        documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QList<QPair<QString, QString>> places{{QStringLiteral("Home"), QDir::homePath()},
                                          {QStringLiteral("Documents"), documents}};
    if (!DocumentsProgramFolder.trimmed().isEmpty())
        places.append({QFileInfo(Clean(DocumentsProgramFolder)).fileName(), DocumentsProgramFolder});
    places.append({QStringLiteral("File System"), QStringLiteral("/")});
    return places;
}

QStandardItem *FolderTreeModel::MakeNode(const QString &caption, const QString &path) const
{
    auto *item = new QStandardItem(caption);
    item->setData(path, PathRole);
    item->setData(false, FilledRole);
    item->setToolTip(path);
    item->setIcon(Icons().icon(QFileIconProvider::Folder));
    return item;
}

void FolderTreeModel::SetPlaces(const QList<QPair<QString, QString>> &places)
{
    clear();
    setColumnCount(1);
    QStringList seen;
    for (const auto &[caption, folder] : places) {
        // Entries that are not folders are skipped, and so are duplicates by cleaned path, so the
        // first caption wins: when Documents is the home folder, only "Home" is listed.
        if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir())
            continue;
        const QString path = Clean(folder);
        if (seen.contains(path))
            continue;
        seen << path;
        QStandardItem *item = MakeNode(caption, path);
        if (path == QStringLiteral("/"))
            item->setIcon(Icons().icon(QFileIconProvider::Drive));
        appendRow(item);
    }
}

QString FolderTreeModel::filePath(const QModelIndex &index) const
{
    return index.isValid() ? index.data(PathRole).toString() : QString();
}

bool FolderTreeModel::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return rowCount() > 0;
    if (parent.data(FilledRole).toBool())
        return QStandardItemModel::hasChildren(parent);
    // An unread folder offers to open when it holds a folder; the answer is kept.
    const QVariant known = parent.data(HasFoldersRole);
    if (known.isValid())
        return known.toBool();
    QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot;
    if (m_showHidden)
        filters |= QDir::Hidden;
    // hasNext stops at the first folder found instead of listing them all.
    const bool any = QDirIterator(parent.data(PathRole).toString(), filters).hasNext();
    auto *self = const_cast<FolderTreeModel *>(this);
    const QSignalBlocker quiet(self); // the view is asking now: no change to report
    // The probe result is cached through a const_cast, so each unread node is probed on disk only
    // once.
    self->itemFromIndex(parent)->setData(any, HasFoldersRole);
    return any;
}

bool FolderTreeModel::canFetchMore(const QModelIndex &parent) const
{
    // Every unread node can fetch, including one already probed as empty.
    return parent.isValid() && !parent.data(FilledRole).toBool();
}

void FolderTreeModel::fetchMore(const QModelIndex &parent)
{
    if (QStandardItem *item = itemFromIndex(parent))
        Fill(item);
}

void FolderTreeModel::Fill(QStandardItem *item)
{
    if (item->data(FilledRole).toBool())
        return;
    // The flag is set before reading, so a repeated call cannot add the rows twice, even when the
    // folder turns out empty.
    item->setData(true, FilledRole);
    QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot;
    if (m_showHidden)
        filters |= QDir::Hidden;
    const QString path = item->data(PathRole).toString();
    // Sorted by name ignoring case, the same order ChildFor keeps when it inserts a node.
    const QFileInfoList folders = QDir(path).entryInfoList(filters, QDir::Name | QDir::IgnoreCase);
    QList<QStandardItem *> rows;
    rows.reserve(folders.size());
    for (const QFileInfo &fi : folders)
        rows << MakeNode(fi.fileName(), Clean(fi.absoluteFilePath()));
    if (!rows.isEmpty())
        item->appendRows(rows);
    else
        Q_EMIT dataChanged(item->index(), item->index()); // the expand mark goes
}

QStandardItem *FolderTreeModel::ChildFor(QStandardItem *item, const QString &name)
{
    Fill(item);
    for (int r = 0; r < item->rowCount(); ++r) {
        QStandardItem *child = item->child(r);
        // Matching uses the last component of the stored path, not the caption.
        if (QFileInfo(child->data(PathRole).toString()).fileName() == name)
            return child;
    }
    // A hidden folder, or one made since the parent was read.
    const QString path = Clean(item->data(PathRole).toString() + QLatin1Char('/') + name);
    // A name that is not a folder on disk gives null, which makes index() and mkdir return an
    // invalid index.
    if (!QFileInfo(path).isDir())
        return nullptr;
    QStandardItem *child = MakeNode(name, path);
    int row = 0;
    // The insert keeps the case-insensitive order of the captions: "beta" among "Alpha" and
    // "Gamma" goes to row 1.
    while (row < item->rowCount() && item->child(row)->text().compare(name, Qt::CaseInsensitive) < 0)
        ++row;
    item->insertRow(row, child);
    return child;
}

QModelIndex FolderTreeModel::index(const QString &path)
{
    // A blank path or one that is not a folder gives an invalid index.
    if (path.trimmed().isEmpty() || !QFileInfo(path).isDir())
        return {};
    const QString wanted = Clean(path);
    QStandardItem *best = nullptr;
    qsizetype bestLength = -1;
    for (int r = 0; r < rowCount(); ++r) {
        QStandardItem *top = item(r);
        const QString folder = top->data(PathRole).toString();
        // The longest place that holds the path wins: with places "/" and "/srv/x", the path
        // "/srv/x/docs" starts from "/srv/x".
        if (Holds(folder, wanted) && folder.size() > bestLength) {
            best = top;
            bestLength = folder.size();
        }
    }
    if (!best)
        return {};
    const QString base = best->data(PathRole).toString();
    // The remaining components are walked one by one: base "/srv/x" and "/srv/x/docs/a" give
    // "docs" then "a". Base "/" leaves "srv/x/docs/a".
    const QStringList parts = wanted.mid(base.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStandardItem *node = best;
    for (const QString &part : parts) {
        node = ChildFor(node, part);
        if (!node)
            return {};
    }
    return node->index();
}

QModelIndex FolderTreeModel::mkdir(const QModelIndex &parent, const QString &name)
{
    QStandardItem *item = itemFromIndex(parent);
    if (!item || m_readOnly || name.contains(QLatin1Char('/')))
        return {};
    if (!QDir(item->data(PathRole).toString()).mkdir(name))
        return {};
    // ChildFor finds the new folder on disk even when the parent was already filled, and inserts
    // it in order.
    QStandardItem *child = ChildFor(item, name);
    return child ? child->index() : QModelIndex();
}

void FolderTreeModel::setShowHidden(bool show)
{
    // Only later reads use this flag; filled nodes and cached HasFoldersRole answers keep what
    // they read before.
    m_showHidden = show;
}

Qt::ItemFlags FolderTreeModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QStandardItemModel::flags(index) & ~Qt::ItemIsEditable;
    // Folders may be renamed where the caller allows it; the top entries are places, not names.
    if (!m_readOnly && index.isValid() && index.parent().isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool FolderTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole)
        return QStandardItemModel::setData(index, value, role);
    QStandardItem *item = itemFromIndex(index);
    const QString name = value.toString().trimmed();
    if (!item || m_readOnly || !index.parent().isValid() || name.isEmpty() || name.contains(QLatin1Char('/')))
        return false;
    const QString oldPath = item->data(PathRole).toString();
    const QString newPath = QFileInfo(oldPath).absolutePath() + QLatin1Char('/') + name;
    // An unchanged name counts as success without touching the disk.
    if (newPath == oldPath)
        return true;
    // An existing target is refused, so no folder is overwritten.
    if (QFileInfo::exists(newPath) || !QDir().rename(oldPath, newPath))
        return false;
    // The renamed folder's subtree is read again under its new path.
    item->removeRows(0, item->rowCount());
    // Cleared so the next expand reads the folder under its new path; HasFoldersRole is kept
    // because the folder's contents did not change.
    item->setData(false, FilledRole);
    item->setData(Clean(newPath), PathRole);
    item->setToolTip(Clean(newPath));
    item->setText(name);
    return true;
}
