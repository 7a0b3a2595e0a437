/*
 * Reads, writes, lists and edits inventory group files kept in InventoryGroupsPath: a 28-byte
 * header holding the additional-item count N, then 920-byte item records. OpenInventoryGroupFile
 * confines names to that folder. ReadInventoryGroupFile and WriteInventoryGroupFile move whole
 * images through DatabaseFile, and the writer reads the old image first so that bytes past the new
 * end survive. GetInventoryGroupNames reads a group only when a filter needs its items, and
 * DeleteDBItemRecordInArray edits a group held in memory.
 */
#include "inventory/group_files.h"

#include "inventory/text_forms.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/delimited.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/options.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <exception>

namespace {

// The 20-byte signature, the Single 1.0 at offset 20, then N as a little-endian 32-bit integer at
// offset 24, which is where ReadInventoryGroupFile reads it.
QByteArray GroupHeader(long additional)
{
    QByteArray header = InventoryGroupSignature();
    char number[4];
    qToLittleEndian<float>(1.0f, number);
    header.append(number, 4);
    qToLittleEndian<qint32>(qint32(additional), number);
    header.append(number, 4);
    return header;
}

// A blank path is a failure whatever DoesFolderExist says.
bool MakeGroupsFolder()
{
    if (!DoesFolderExist(InventoryGroupsPath))
        CreateFolderIfMissing(InventoryGroupsPath);
    return !InventoryGroupsPath.trimmed().isEmpty() && DoesFolderExist(InventoryGroupsPath);
}

} // namespace

QByteArray InventoryGroupSignature() { return QByteArrayLiteral("QVL Inventory Group "); }

DatabaseFile OpenInventoryGroupFile(const QString &name, FileAccess access, FileShare share, FileCreation creation,
                                    ErrorInfo &error)
{
    error = ErrorInfo::success();
    try {
        if (!MakeGroupsFolder()) {
            error = ErrorInfo::failure(-1, QStringLiteral("Unable to create the inventory groups folder."));
            return {};
        }
        // Group names come from the user and from stored lists: only a plain name in the
        // groups folder is opened.
        if (!IsPlainInventoryFileName(name, QStringLiteral("dbg"))) {
            // A refused name reports 53, file not found, so callers treat it as a missing group.
            error = ErrorInfo::failure(PlatformError::FileNotFound, GetSystemErrorText(PlatformError::FileNotFound));
            return {};
        }
        return DatabaseFile::open(AppendToPath(InventoryGroupsPath, name.trimmed()), access, share, creation, error);
    } catch (const std::exception &e) {
        error = ErrorInfo::failure(-3, QStringLiteral("Unexpected failure: ") + QString::fromLocal8Bit(e.what()));
        return {};
    }
}

long ReadInventoryGroupFile(const QString &path, ProjectItemArray &items, long wanted)
{
    try {
        ErrorInfo e;
        DatabaseFile file = DatabaseFile::open(path, FileAccess::Read, FileShare::None, FileCreation::OpenExisting, e);
        if (!e.ok() || !file)
            return -1;
        QByteArray image;
        if (!file.readAll(image).ok())
            return -1;
        file.close();
        // Example: a 2788-byte file with N = 2 and wanted 0 asks for 3 items and finds (2788 - 28)
        // / 920 = 3, so items 1 to 3 are filled and 0 is returned; with N damaged to 50 it still
        // makes 3 items and returns -1.
        if (image.size() < 20 || image.left(20) != InventoryGroupSignature())
            return -1;
        if (image.size() < GroupFileHeaderSize)
            return -1;
        const qint32 additional = qFromLittleEndian<qint32>(image.constData() + 24);
        if (wanted == 0)
            wanted = long(additional) + 1;
        if (wanted < 0)
            return -1;
        // Only what the file holds is made, so a damaged count cannot ask for a huge array.
        const long available = long((image.size() - GroupFileHeaderSize) / ProjectInventoryItemSize);
        const long made = std::min(wanted, available);
        // Element 0 stays blank so that items keep their stored numbers from 1.
        items = ProjectItemArray(qsizetype(made) + 1, BlankProjectItem());
        for (long i = 1; i <= made; ++i) {
            const qsizetype at = GroupFileHeaderSize + qsizetype(i - 1) * ProjectInventoryItemSize;
            ProjectInventoryItemFromBytes(QByteArrayView(image).sliced(at, ProjectInventoryItemSize), items[qsizetype(i)]);
        }
        return made < wanted ? -1 : 0;
    } catch (const std::exception &) {
        return -1;
    }
}

long WriteInventoryGroupFile(const QString &path, const ProjectItemArray &items)
{
    try {
        if (!MakeGroupsFolder())
            return -2;
        ErrorInfo e;
        DatabaseFile file = DatabaseFile::open(path, FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways, e);
        if (!e.ok() || !file)
            return -1;
        QByteArray image;
        if (!file.readAll(image).ok())
            return -1;
        // upper is at least 1, so an empty array writes one blank main item with N = 0.
        const long upper = std::max(1L, ItemArrayUpperBound(items));
        QByteArray content = GroupHeader(upper - 1);
        for (long i = 1; i <= upper; ++i)
            content += ProjectInventoryItemToBytes(i < items.size() ? items[qsizetype(i)] : BlankProjectItem());
        // The file keeps its length when the group shrinks: bytes past the new end stay.
        if (image.size() > content.size())
            content += image.mid(content.size());
        return file.replaceContents(content).ok() ? 0 : -1;
    } catch (const std::exception &) {
        return -1;
    }
}

bool IsValidGroupFileLength(qint64 length)
{
    // Example: 948 and 1868 pass; 1000 fails, because 972 is not a multiple of 920.
    return length >= MinGroupFileSize && (length - GroupFileHeaderSize) % ProjectInventoryItemSize == 0;
}

QString ItemCategoryKey(const ProjectInventoryItem &item)
{
    QString name = item.ItemFileName.trimmed();
    // The name is cut after the later of the last '/' and '\'; with neither, -1 + 1 keeps the
    // whole name. A name without a dot keeps all of it as the key.
    name = name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return TrimBlanks(dot >= 0 ? name.left(dot) : name);
}

QStringList GetInventoryGroupNames(const QString &filter, bool includeWithoutMain, long maxAdditional)
{
    const QString wantedKey = filter.trimmed();
    QStringList names{QString()};
    for (const QString &path : ListInventoryFiles(InventoryGroupsPath, {QStringLiteral("*.dbg")})) {
        try {
            const QFileInfo info(path);
            if (!info.exists() || !IsValidGroupFileLength(info.size()))
                continue;
            // A group is read only when a filter needs its items; otherwise the length check alone
            // admits it, and includeWithoutMain has no effect.
            if (!wantedKey.isEmpty() || maxAdditional >= 1) {
                ProjectItemArray items;
                if (ReadInventoryGroupFile(path, items, 0) != 0)
                    continue;
                if (!wantedKey.isEmpty()) {
                    const QString key = ItemCategoryKey(items[1]);
                    const bool listed = key.isEmpty() ? includeWithoutMain : StartsWithText(wantedKey, key) == 1;
                    if (!listed)
                        continue;
                }
                // Item 1 is the main item, so the upper bound minus 1 is the additional count:
                // maxAdditional 3 drops a group with 4 additional items.
                if (maxAdditional > 0 && ItemArrayUpperBound(items) - 1 > maxAdditional)
                    continue;
            }
            const QString name = info.fileName();
            names << name.left(name.size() - 4);
        } catch (const std::exception &) {
            continue;
        }
    }
    return names;
}

long DeleteDBItemRecordInArray(ProjectItemArray &items, const QVector<long> &positions)
{
    LogLine(QString());
    LogLine(QStringLiteral("Delete DB Item Record In Array"));
    long found = 0;
    ProjectItemArray kept;
    kept.reserve(items.size());
    if (!items.isEmpty())
        kept.append(items[0]);
    for (long p = 1; p <= ItemArrayUpperBound(items); ++p) {
        // Each position is tested against the whole list, so a repeated position counts once and a
        // position out of range never counts.
        const bool listed = ISVALUEINLONGARRAY(p, positions, int(positions.size()) - 1, 0) >= 0;
        if (!listed) {
            kept.append(items[qsizetype(p)]);
            continue;
        }
        ++found;
        // Position 1 is replaced by a cleared copy with RecordId 0 rather than removed, so the
        // additional items stay at 2 upward. Example: items 1 to 5 with positions {1, 3} become
        // blank, 2, 4, 5, and 2 is returned.
        if (p == 1) {
            ProjectInventoryItem blank = items[1];
            ClearProjectItem(blank);
            blank.RecordId = 0;
            kept.append(blank);
        }
    }
    items = kept;
    LogLine(QStringLiteral("Exit Delete DB item record in array"));
    return found;
}
