#pragma once
#include <QAbstractTableModel>
#include <QDateTime>
#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <vector>

// The files of one folder that match a wildcard mask, in name order (ignoring case), with
// the four columns of the details style: name, size, type, date modified. The list is
// read at once when the folder or the mask changes; icons and picture thumbnails are made
// when a view first asks for them.
class FileListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit FileListModel(QObject *parent = nullptr);

    // A mask as the file types give it: "*.vdf", "*.jpg;*.jpeg", "*.*" (every file).
    void SetMask(const QString &mask);
    QString Mask() const { return m_mask; }
    void SetFolder(const QString &folder);
    QString Folder() const { return m_folder; }
    // Reads the folder again.
    void Refresh();

    QString FileName(int row) const;
    QString FullPath(int row) const;

    // Decorations: 0 small icons, 1 large icons, 2 thumbnails (pictures shown small).
    void SetIconKind(int kind);
    static constexpr int ThumbnailSize = 96;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // Whether renaming in the views is allowed (the caller's user actions).
    void SetEditable(bool editable) { m_editable = editable; }

    // Name filters for QDir from a mask ("*.*" becomes "*").
    static QStringList NameFilters(const QString &mask);

Q_SIGNALS:
    // Before and after the list is read again.
    void FillStarted();
    void FillFinished();

private:
    struct Entry
    {
        QString name;
        qint64 size = 0;
        QString type;
        QDateTime modified;
    };
    QIcon IconFor(int row) const;

    QString m_folder;
    QString m_mask = QStringLiteral("*");
    std::vector<Entry> m_entries;
    int m_iconKind = 0;
    bool m_editable = false;
    QFileIconProvider m_icons;
    mutable QHash<QString, QIcon> m_typeIcons;
    mutable QHash<QString, QIcon> m_thumbs;
};
