/*
 * Lists one folder's files as a four-column table model. SetFolder and SetMask call Refresh only
 * when their value changes. Refresh reads the folder again inside a model reset, filling each
 * Entry with name, size, type text and modification time, and sorts the rows with a
 * case-insensitive numeric collator. data formats the columns when asked. IconFor makes icons
 * lazily, caching type icons per suffix and thumbnails per file name. setData renames the file on
 * disk and then refreshes.
 */
#include "document/browser/file_list_model.h"

#include "shell/core/fileio.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QMimeDatabase>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {
QString TypeText(const QFileInfo &fi)
{
    static QMimeDatabase mimes;
    // The database is built once, and matching uses the extension only, so no file contents are
    // read.
    const QMimeType type = mimes.mimeTypeForFile(fi, QMimeDatabase::MatchExtension);
    if (type.isValid() && !type.isDefault() && !type.comment().isEmpty())
        return type.comment();
    const QString suffix = fi.suffix().toUpper();
    // The MIME comment is used unless the type is the default or has no comment. Otherwise
    // "notes.abc" gives "ABC File", and a name without a suffix gives "File".
    return suffix.isEmpty() ? QStringLiteral("File") : suffix + QStringLiteral(" File");
}

// Rounds up to whole kilobytes: 0 bytes gives "0 KB", 1 and 1024 give "1 KB", 1025 gives "2 KB".
// The number uses the locale's digit grouping.
QString SizeText(qint64 bytes) { return QLocale().toString((bytes + 1023) / 1024) + QStringLiteral(" KB"); }

bool IsPictureSuffix(const QString &suffix)
{
    // The supported formats are read once; the suffix is compared in lower case.
    static const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    return !suffix.isEmpty() && formats.contains(suffix.toLower().toLatin1());
}

// A picture drawn into a square of the thumbnail size, centred, keeping its proportions.
QIcon Thumbnail(const QString &path, int size)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // When the header gives a size, the reader decodes straight to the fitted size, for example
    // 400×200 to 96×48 at size 96. The scaling below then applies only when the read image is
    // still too large.
    if (full.isValid() && !full.isEmpty())
        reader.setScaledSize(full.scaled(size, size, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return QIcon();
    QPixmap square(size, size);
    square.fill(Qt::transparent);
    QPainter p(&square);
    const QImage fitted = image.size().width() > size || image.size().height() > size
        ? image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        : image;
    // Centring places a 96×48 image at (0, 24); the grey frame is drawn one pixel inside the
    // square's edge.
    p.drawImage((size - fitted.width()) / 2, (size - fitted.height()) / 2, fitted);
    p.setPen(QColor(160, 160, 160));
    p.drawRect(square.rect().adjusted(0, 0, -1, -1));
    return QIcon(square);
}
} // namespace

FileListModel::FileListModel(QObject *parent) : QAbstractTableModel(parent) {}

QStringList FileListModel::NameFilters(const QString &mask)
{
    QStringList out;
    // Blank parts are skipped: "*.jpg; ;*.jpeg" gives "*.jpg" and "*.jpeg". A mask with no parts
    // left gives "*".
    for (const QString &part : mask.split(QLatin1Char(';'))) {
        const QString m = part.trimmed();
        if (m.isEmpty())
            continue;
        out << (m == QStringLiteral("*.*") ? QStringLiteral("*") : m);
    }
    if (out.isEmpty())
        out << QStringLiteral("*");
    return out;
}

void FileListModel::SetMask(const QString &mask)
{
    if (mask == m_mask)
        return;
    m_mask = mask;
    Refresh();
}

void FileListModel::SetFolder(const QString &folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    Refresh();
}

void FileListModel::Refresh()
{
    Q_EMIT FillStarted();
    beginResetModel();
    m_entries.clear();
    // Thumbnails are dropped because a name may now stand for another file. Type icons depend only
    // on the suffix and are kept.
    m_thumbs.clear();
    // An empty folder path gives an empty list rather than a listing of the current directory.
    if (!m_folder.isEmpty()) {
        const QDir dir(m_folder);
        const QFileInfoList infos =
            dir.entryInfoList(NameFilters(m_mask), QDir::Files | QDir::NoDotAndDotDot | QDir::Readable, QDir::NoSort);
        m_entries.reserve(size_t(infos.size()));
        for (const QFileInfo &fi : infos)
            m_entries.push_back({fi.fileName(), fi.size(), TypeText(fi), fi.lastModified()});
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(true);
        // Numeric mode puts "img2" before "img10". The sort is stable, so names the collator finds
        // equal keep their directory order.
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [&](const Entry &a, const Entry &b) { return collator.compare(a.name, b.name) < 0; });
    }
    endResetModel();
    Q_EMIT FillFinished();
}

QString FileListModel::FileName(int row) const
{
    // A row out of range gives an empty name, which FullPath turns into an empty path.
    return row >= 0 && size_t(row) < m_entries.size() ? m_entries[size_t(row)].name : QString();
}

QString FileListModel::FullPath(int row) const
{
    const QString name = FileName(row);
    return name.isEmpty() ? QString() : AppendToPath(m_folder, name);
}

void FileListModel::SetIconKind(int kind)
{
    if (kind == m_iconKind)
        return;
    m_iconKind = kind;
    if (!m_entries.empty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_entries.size()) - 1, 0), {Qt::DecorationRole});
}

int FileListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_entries.size()); }

int FileListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 4; }

QIcon FileListModel::IconFor(int row) const
{
    // The row is not checked here; data checks it before calling.
    const Entry &e = m_entries[size_t(row)];
    const QFileInfo fi(AppendToPath(m_folder, e.name));
    // Thumbnails appear only for kind 2 and picture suffixes. A failed read is cached as a null
    // icon, so that file is not read again and falls through to its type icon. Kinds 0 and 1 share
    // the same type icon.
    if (m_iconKind == 2 && IsPictureSuffix(fi.suffix())) {
        auto it = m_thumbs.find(e.name);
        if (it == m_thumbs.end())
            it = m_thumbs.insert(e.name, Thumbnail(fi.filePath(), ThumbnailSize));
        if (!it->isNull())
            return *it;
    }
    const QString key = fi.suffix().toLower();
    auto it = m_typeIcons.find(key);
    if (it == m_typeIcons.end()) {
        QIcon icon = m_icons.icon(fi);
        // A provider icon without sizes is treated as missing and replaced by the style's generic
        // file icon.
        if (icon.isNull() || icon.availableSizes().isEmpty())
            icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
        it = m_typeIcons.insert(key, icon);
    }
    return *it;
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_entries.size())
        return QVariant();
    const Entry &e = m_entries[size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case 0: return e.name;
        case 1: return SizeText(e.size);
        case 2: return e.type;
        case 3: return QLocale().toString(e.modified, QLocale::ShortFormat);
        default: return QVariant();
        }
    }
    if (role == Qt::DecorationRole && index.column() == 0)
        return IconFor(index.row());
    if (role == Qt::TextAlignmentRole && index.column() == 1)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole && index.column() == 0)
        return AppendToPath(m_folder, e.name);
    return QVariant();
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    static const char *const titles[] = {"Name", "Size", "Type", "Date Modified"};
    return section >= 0 && section < 4 ? QString::fromLatin1(titles[section]) : QVariant();
}

Qt::ItemFlags FileListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable && index.isValid() && index.column() == 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool FileListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_editable || role != Qt::EditRole || !index.isValid() || index.column() != 0)
        return false;
    const QString newName = value.toString().trimmed();
    const QString oldName = FileName(index.row());
    // Refuses names that would leave the folder or name the folder itself, and returns false
    // without renaming when the name is unchanged.
    if (newName.isEmpty() || newName == oldName || newName.contains(QLatin1Char('/')) || newName == QStringLiteral(".")
        || newName == QStringLiteral(".."))
        return false;
    const QString target = AppendToPath(m_folder, newName);
    // An existing target is refused, so no file is overwritten. The Refresh after a rename sorts
    // the row into its new place.
    if (QFileInfo::exists(target) || !RenameFileSafe(AppendToPath(m_folder, oldName), target).ok())
        return false;
    Refresh();
    return true;
}
