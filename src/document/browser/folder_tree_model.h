#pragma once
#include <QStandardItemModel>
#include <QStringList>

// The browser's folder tree. Linux has no drives, so the top entries are the places a
// user keeps files (home, the documents folder, the program's documents folder) and then
// the file-system root. A folder's subfolders are read when it is first opened.
class FolderTreeModel : public QStandardItemModel
{
    Q_OBJECT
public:
    explicit FolderTreeModel(QObject *parent = nullptr);

    // Sets the top entries: pairs of caption and folder, missing or repeated folders left out.
    void SetPlaces(const QList<QPair<QString, QString>> &places);
    // The usual places: home, documents, the program's documents folder, then "/".
    static QList<QPair<QString, QString>> DefaultPlaces();

    // The node of an existing folder, under the top entry holding it most closely; the
    // folders between are read on the way. Invalid when no top entry holds it.
    QModelIndex index(const QString &path);
    using QStandardItemModel::index;
    QString filePath(const QModelIndex &index) const;

    // A new subfolder, its node returned (invalid when it could not be made).
    QModelIndex mkdir(const QModelIndex &parent, const QString &name);
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    void setShowHidden(bool show);

    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    static constexpr int PathRole = Qt::UserRole + 1;
    static constexpr int FilledRole = Qt::UserRole + 2;
    static constexpr int HasFoldersRole = Qt::UserRole + 3;

private:
    QStandardItem *MakeNode(const QString &caption, const QString &path) const;
    void Fill(QStandardItem *item);
    QStandardItem *ChildFor(QStandardItem *item, const QString &name);

    bool m_readOnly = true;
    bool m_showHidden = false;
};
