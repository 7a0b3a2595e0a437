/*
 * Gives the item records of a folder's .zqi files ids that are unique within each file and against
 * earlier files. RecordIdList keeps every id met and draws fresh ones through
 * GetUniqueRecordIdNotIn against its set. AssignInventoryRecordNumbers reads each file whole and
 * adds all its ids to the list before giving any. It then patches RecordId in the image and writes
 * the file back once. Its counts feed RecordIdPassMessage.
 */
#include "inventory/record_ids.h"

#include "inventory/database_files.h"
#include "platform/qvl/qvl_inventory.h"
#include "shell/core/log.h"

#include <QFileInfo>
#include <QtEndian>

#include <exception>

// The list starts with 0, so 0 is in the set from the start and counts as an id already met.
RecordIdList::RecordIdList() { append(0); }

void RecordIdList::append(long id)
{
    m_ids.append(id);
    m_set.insert(id);
}

void RecordIdList::append(const QVector<long> &ids)
{
    for (long id : ids)
        append(id);
}

long RecordIdList::takeNewId()
{
    // The id joins the list at once, so two calls in one pass never return the same id.
    const long id = GetUniqueRecordIdNotIn(m_set);
    append(id);
    return id;
}

RecordIdPassResult AssignInventoryRecordNumbers(const QString &folder)
{
    RecordIdPassResult result;
    LogLine(QString());
    LogLine(QStringLiteral("Assign Inventory Record Numbers"));
    LogLine(QStringLiteral("  - Folder: ") + folder.trimmed());
    try {
        RecordIdList runIds;
        const int idOffset = GetRecordFieldInfo(RecordField::RecordId).offset;
        const QStringList files = ListInventoryFiles(folder, {QStringLiteral("*.zqi")});
        for (const QString &path : files) {
            ++result.FilesVisited;
            const QString name = QFileInfo(path).fileName();
            ErrorInfo e;
            DatabaseFile file = OpenDatabaseFile4(path, FileAccess::ReadWrite, FileShare::Read, FileCreation::OpenAlways, e);
            QByteArray image;
            if (file)
                e = file.readAll(image);
            if (!file || !e.ok()) {
                ++result.FilesSkipped;
                LogLine(QStringLiteral("  - Skipped ") + name + QStringLiteral(": ") + e.Description);
                continue;
            }
            // Only whole records count: bytes for 2.5 records give 2, and the trailing bytes are
            // written back as they were.
            const long count = long(image.size() / DbItemRecordSize);
            QVector<long> fileIds;
            fileIds.reserve(count);
            for (long n = 0; n < count; ++n)
                fileIds.append(qFromLittleEndian<qint32>(image.constData() + qint64(n) * DbItemRecordSize + idOffset));
            // All ids of the file, repeats and zeros included, join the run list before any new id
            // is taken, so a new id never equals one already in this file.
            runIds.append(fileIds);

            QSet<long> seen;
            long given = 0;
            for (long n = 0; n < count; ++n) {
                const long id = fileIds[n];
                // The first record holding a positive id keeps it; later repeats and ids of 0 or
                // below get new ones. Ids 7, 7, 0 become 7 and then two new ids.
                if (id > 0 && !seen.contains(id)) {
                    seen.insert(id);
                    continue;
                }
                const long newId = runIds.takeNewId();
                seen.insert(newId);
                qToLittleEndian<qint32>(qint32(newId), image.data() + qint64(n) * DbItemRecordSize + idOffset);
                ++given;
            }
            if (given == 0)
                continue;
            e = file.replaceContents(image);
            if (e.ok()) {
                result.IdsGiven += given;
            } else {
                // FailedWrites counts records, not files: a failed write of a file with 3 new ids
                // adds 3.
                result.FailedWrites += given;
                LogLine(QStringLiteral("  - Not written ") + name + QStringLiteral(": ") + e.Description);
            }
        }
    } catch (const std::exception &e) {
        // An exception ends the whole pass; the counts gathered so far are kept and logged below.
        result.Result = 1;
        LogLine(QStringLiteral("  - Error:"));
        LogLine(QStringLiteral("    - Desc: ") + QString::fromLocal8Bit(e.what()));
    }
    LogLine(QStringLiteral("  - Files: ") + QString::number(result.FilesVisited) + QStringLiteral(", ids given: ")
            + QString::number(result.IdsGiven));
    return result;
}

QString RecordIdPassTitle() { return QStringLiteral("Record Numbers"); }

QString RecordIdPassMessage(const RecordIdPassResult &result)
{
    if (result.Succeeded())
        return QStringLiteral("All inventory record numbers have been processed.");
    // Each fault adds its own sentence, and the closing advice is always added once something
    // failed.
    QStringList parts;
    if (result.Result != 0)
        parts << QStringLiteral("An unexpected error stopped the numbering of the inventory records.");
    if (result.FilesSkipped > 0)
        parts << (result.FilesSkipped == 1
                      ? QStringLiteral("1 inventory file could not be opened or read.")
                      : QString::number(result.FilesSkipped) + QStringLiteral(" inventory files could not be opened or read."));
    if (result.FailedWrites > 0)
        parts << (result.FailedWrites == 1
                      ? QStringLiteral("The record number of 1 inventory record could not be written.")
                      : QStringLiteral("The record numbers of ") + QString::number(result.FailedWrites)
                            + QStringLiteral(" inventory records could not be written."));
    parts << QStringLiteral("Close the inventory files in other programs and check that they can be written, then try again.");
    return parts.join(QLatin1Char(' '));
}
