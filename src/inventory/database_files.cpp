/*
 * Reads and writes the inventory database's fixed-size record files: item records, text records of
 * a given width (categories, selection lists) and quick-link records. Record n, counted from 1,
 * lies at byte (n - 1) * size, and the count is the file size divided by the record size, so a
 * partial record at the end is never counted. Single reads go straight to their offset; every
 * change reads the whole file image, edits it in memory and replaces the file's contents. Public
 * routines run inside Guarded, which turns a std::exception into error -3, and the deletes also
 * log to the detail log.
 */
#include "inventory/database_files.h"

#include "platform/cp1252.h"
#include "inventory/text_forms.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/options.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <exception>

namespace {

ErrorInfo OutOfRange() { return ErrorInfo::failure(-1, DatabaseIndexOutOfRangeText()); }
ErrorInfo InvalidRecord() { return ErrorInfo::failure(-1, InvalidRecordNumberText()); }
// A write failure with number -1 and no description.
ErrorInfo FailedWrite() { return ErrorInfo::failure(-1, QString()); }

// Number -3 marks a thrown exception, apart from the -1 of range and write errors.
ErrorInfo Unexpected(const std::exception &e)
{
    return ErrorInfo::failure(-3, QStringLiteral("Unexpected failure: ") + QString::fromLocal8Bit(e.what()));
}

// Runs a routine body, turning anything thrown into its error record.
template <typename Body>
ErrorInfo Guarded(Body body)
{
    // Only std::exception is caught; anything else thrown passes on to the caller.
    try {
        return body();
    } catch (const std::exception &e) {
        return Unexpected(e);
    }
}

// A size check that fails, or a record size of zero or less, gives a count of 0; e.g. 1000 bytes
// of 300-byte records give 3.
long RecordCount(const DatabaseFile &file, int size, ErrorInfo &error)
{
    qint64 bytes = 0;
    error = file.sizeChecked(bytes);
    return error.ok() && size > 0 ? long(bytes / size) : 0;
}

ErrorInfo ReadRecordBytes(const DatabaseFile &file, int size, long n, QByteArray &bytes)
{
    ErrorInfo e;
    const long count = RecordCount(file, size, e);
    if (!e.ok())
        return e;
    // Numbers start at 1; 0, negative numbers and numbers past the count are refused before any
    // read.
    if (n < 1 || n > count)
        return OutOfRange();
    // Record n starts (n - 1) * size bytes in, e.g. record 3 of 300-byte records at byte 600.
    return file.readAt(qint64(n - 1) * size, size, bytes);
}

// The whole file and its count of full records.
ErrorInfo ReadImage(const DatabaseFile &file, int size, QByteArray &image, long &count)
{
    const ErrorInfo e = file.readAll(image);
    // The whole image is returned, trailing partial bytes included; only the count leaves them
    // out.
    count = e.ok() && size > 0 ? long(image.size() / size) : 0;
    return e;
}

// Writes one record at n (0 or below: count + 1). A partial record at the end stays after
// the last full record, as every rewrite keeps it.
ErrorInfo WriteRecordBytes(DatabaseFile &file, int size, long &n, const QByteArray &record, bool plainWriteError)
{
    QByteArray image;
    long count = 0;
    ErrorInfo e = ReadImage(file, size, image, count);
    if (!e.ok())
        return e;
    // Through the reference the caller learns the number the new record got.
    if (n <= 0)
        n = count + 1;
    // Writing may only replace a record or add the next one; n = count + 2 would leave a gap and
    // is refused.
    if (n > count + 1)
        return OutOfRange();
    const qint64 at = qint64(n - 1) * size;
    // Worked case: two 300-byte records and 50 stray bytes give count 2, so record 3 goes in at
    // byte 600, before the 50 bytes.
    if (n == count + 1)
        image.insert(at, record);
    else
        image.replace(at, size, record);
    e = file.replaceContents(image);
    // With plainWriteError the file's own error gives way to FailedWrite, which has no
    // description.
    if (!e.ok() && plainWriteError)
        return FailedWrite();
    return e;
}

ErrorInfo AppendRecordBytes(DatabaseFile &file, int size, const QByteArray &records)
{
    // Nothing to append is success without touching the file.
    if (records.isEmpty())
        return {};
    QByteArray image;
    long count = 0;
    const ErrorInfo e = ReadImage(file, size, image, count);
    if (!e.ok())
        return e;
    // Inserted after the last full record, ahead of any partial bytes at the end.
    image.insert(qint64(count) * size, records);
    return file.replaceContents(image);
}

ErrorInfo InsertRecordBytes(DatabaseFile &file, int size, long &p, const QByteArray &record)
{
    QByteArray image;
    long count = 0;
    const ErrorInfo e = ReadImage(file, size, image, count);
    if (!e.ok())
        return e;
    // p is a 0-based slot, clamped into 0 to count and handed back, e.g. -4 gives 0 and 10 with 3
    // records gives 3.
    p = std::clamp(p, 0L, count);
    image.insert(qint64(p) * size, record);
    return file.replaceContents(image);
}

ErrorInfo DeleteRecord(DatabaseFile &file, int size, long n, const QString &headline, const QString &exitLine)
{
    LogDetail(QString());
    LogDetail(headline);
    try {
        QByteArray image;
        long count = 0;
        ErrorInfo e = ReadImage(file, size, image, count);
        if (!e.ok()) {
            LogDetail(exitLine);
            return e;
        }
        // A record size of zero or less, or a number outside 1 to count, is refused as an invalid
        // record number.
        if (size <= 0 || n < 1 || n > count)
            return InvalidRecord();
        // Every later record moves down by one number.
        image.remove(qint64(n - 1) * size, size);
        e = file.replaceContents(image);
        LogDetail(exitLine);
        return e;
    } catch (const std::exception &ex) {
        const ErrorInfo e = Unexpected(ex);
        LogDetail(QStringLiteral("  - Error:"));
        LogDetail(QStringLiteral("    - Number: ") + QString::number(e.Number));
        LogDetail(QStringLiteral("    - Desc: ") + e.Description);
        return e;
    }
}

// A text record: the trimmed text in the code page, padded with blanks to the width.
QByteArray TextRecordBytes(const QString &text, int width)
{
    // Trimmed text encoded as Windows-1252, cut at the width or padded with blanks, e.g. "Pipe" at
    // width 6 becomes "Pipe" plus two blanks.
    QByteArray bytes = EncodeCp1252(TrimBlanks(text));
    if (bytes.size() > width)
        bytes.truncate(width);
    if (bytes.size() < width)
        bytes.append(QByteArray(width - bytes.size(), ' '));
    return bytes;
}

// Trimming takes away the padding added when the record was written.
QString TextOfRecord(QByteArrayView bytes) { return TrimBlanks(DecodeCp1252(bytes)); }

ErrorInfo WriteTextRecord(DatabaseFile &file, long n, int width, const QString &text, bool refuseLong,
                          bool plainWriteError)
{
    // A width of zero or less succeeds doing nothing when long text is refused, and fails as a
    // write error otherwise.
    if (refuseLong && width <= 0)
        return {};
    if (width <= 0)
        return FailedWrite();
    // The length is measured in encoded bytes; with refuseLong an over-wide text is an error
    // instead of being cut.
    if (refuseLong && EncodeCp1252(TrimBlanks(text)).size() > width)
        return ErrorInfo::failure(-1, QStringLiteral("The text is longer than the record."));
    // n is passed by value here, so an appended record's number is not handed back to the caller.
    return WriteRecordBytes(file, width, n, TextRecordBytes(text, width), plainWriteError);
}

QString UpperText(const QString &text) { return text.toUpper(); }

// The record id's byte offset inside an item record, looked up once.
const int RecordIdOffset = GetRecordFieldInfo(RecordField::RecordId).offset;

qint32 RecordIdAt(const QByteArray &image, long n)
{
    // Reads the little-endian 32-bit id of record n; callers keep n between 1 and the count.
    return qFromLittleEndian<qint32>(image.constData() + qint64(n - 1) * DbItemRecordSize + RecordIdOffset);
}

} // namespace

QString DatabaseIndexOutOfRangeText() { return QStringLiteral("Database index number out of range."); }
QString InvalidRecordNumberText() { return QStringLiteral("Invalid record number."); }

// ---- opening ----

namespace {
DatabaseFile OpenInDatabase(const QString &path, FileAccess access, FileShare share, FileCreation creation,
                            ErrorInfo &error)
{
    error = ErrorInfo::success();
    try {
        // The database folder is made when missing before any file is opened in it.
        if (!DoesFolderExist(DatabasePath)) {
            // The inventory folder first, so a new inventory path works at once.
            const QString parent = QFileInfo(QDir::cleanPath(DatabasePath)).absolutePath();
            if (!parent.isEmpty() && !DoesFolderExist(parent))
                CreateFolderIfMissing(parent);
            error = CreateFolderIfMissing(DatabasePath);
            // Success is judged by the folder existing afterwards, whatever CreateFolderIfMissing
            // reported.
            if (!DoesFolderExist(DatabasePath)) {
                error = ErrorInfo::failure(-1, QStringLiteral("Unable to create the database folder."));
                return {};
            }
        }
        // DatabaseFile::open sets the error for the open itself.
        return DatabaseFile::open(path, access, share, creation, error);
    } catch (const std::exception &e) {
        error = Unexpected(e);
        return {};
    }
}
} // namespace

DatabaseFile OpenDatabaseFile(const QString &path, FileAccess access, FileShare share, FileCreation creation,
                              ErrorInfo &error)
{
    return OpenInDatabase(path, access, share, creation, error);
}

DatabaseFile OpenDatabaseFile2(const QString &path, FileAccess access, FileShare share, FileCreation creation,
                               ErrorInfo &error)
{
    return OpenInDatabase(path, access, share, creation, error);
}

DatabaseFile OpenDatabaseFile3(const QString &path, FileAccess access, FileShare share, FileCreation creation,
                               ErrorInfo &error)
{
    return OpenInDatabase(path, access, share, creation, error);
}

DatabaseFile OpenDatabaseFile4(const QString &path, FileAccess access, FileShare share, FileCreation creation,
                               ErrorInfo &error)
{
    // Of the four entry points only this one trims blanks from the path.
    return OpenInDatabase(path.trimmed(), access, share, creation, error);
}

QString GetDatabaseFilePath(const QString &folder, const QString &fileName, const QString &extension)
{
    // A name that IsPlainInventoryFileName rejects gives an empty path.
    if (!IsPlainInventoryFileName(fileName, extension))
        return QString();
    // The trimmed name is joined to the folder and matched to an existing file's letter case.
    return ResolvePathNoCase(AppendToPath(folder, TrimBlanks(fileName)));
}

// ---- item files ----

long GetDbItemRecordCount(const DatabaseFile &file)
{
    ErrorInfo e;
    // Any error is dropped; an unreadable file counts 0 records.
    return RecordCount(file, DbItemRecordSize, e);
}

ErrorInfo ReadDbItemRecord(const DatabaseFile &file, long n, DbItemRecord &record)
{
    return Guarded([&] {
        QByteArray bytes;
        const ErrorInfo e = ReadRecordBytes(file, DbItemRecordSize, n, bytes);
        // The record is filled only after a successful read.
        if (e.ok())
            DbItemRecordFromBytes(bytes, record);
        return e;
    });
}

long FindDbItemRecordById(const DatabaseFile &file, long recordId)
{
    QByteArray image;
    long count = 0;
    // 0 means unreadable or not found; the first record with the id wins.
    if (!ReadImage(file, DbItemRecordSize, image, count).ok())
        return 0;
    for (long n = 1; n <= count; ++n) {
        if (RecordIdAt(image, n) == recordId)
            return n;
    }
    return 0;
}

ErrorInfo GetAllDbItemRecordIds(const DatabaseFile &file, QVector<long> &ids)
{
    return Guarded([&] {
        QByteArray image;
        long count = 0;
        const ErrorInfo e = ReadImage(file, DbItemRecordSize, image, count);
        if (!e.ok())
            return e;
        // Ids are appended to what the list already holds.
        for (long n = 1; n <= count; ++n)
            ids.append(RecordIdAt(image, n));
        return ErrorInfo::success();
    });
}

ErrorInfo ReadAllDbItemRecords(const DatabaseFile &file, QList<DbItemRecord> &records)
{
    return Guarded([&] {
        QByteArray image;
        long count = 0;
        const ErrorInfo e = ReadImage(file, DbItemRecordSize, image, count);
        if (!e.ok())
            return e;
        // Decoded in place: a record is over half a kilobyte, and a copy of each was a
        // sixth of a re-import.
        QList<DbItemRecord> out(count);
        for (long n = 1; n <= count; ++n) {
            DbItemRecord &r = out[n - 1];
            // Each record is cleared before its bytes are decoded into it.
            ClearDbItemRecord(r);
            DbItemRecordFromBytes(QByteArrayView(image).sliced(qint64(n - 1) * DbItemRecordSize, DbItemRecordSize), r);
        }
        // The caller's list is replaced only after every record is decoded.
        records = std::move(out);
        return ErrorInfo::success();
    });
}

ErrorInfo WriteDbItemRecord(DatabaseFile &file, long &n, const DbItemRecord &record)
{
    return Guarded([&] { return WriteRecordBytes(file, DbItemRecordSize, n, DbItemRecordToBytes(record), true); });
}

ErrorInfo WriteProjectItemOverDbItemRecord(DatabaseFile &file, long n, const DbItemRecord &item)
{
    DbItemRecord stored;
    // Any nonzero error number from the read, an out-of-range n included, stops before writing.
    if (ErrorInfo e = ReadDbItemRecord(file, n, stored); e.Number != 0)
        return e;
    DbItemRecord record = item;
    // Set-aside numbers of the stored record whose field the new item lacks are carried over; for
    // a field both have, the item's own is kept.
    for (const SetAsideNumber &number : stored.NumbersSetAside)
        if (!FindSetAside(record, number.field))
            record.NumbersSetAside.append(number);
    return WriteDbItemRecord(file, n, record);
}

ErrorInfo AppendDbItemRecords(DatabaseFile &file, const QList<DbItemRecord> &records)
{
    return Guarded([&] {
        QByteArray bytes;
        for (const DbItemRecord &r : records)
            bytes += DbItemRecordToBytes(r);
        return AppendRecordBytes(file, DbItemRecordSize, bytes);
    });
}

ErrorInfo InsertDbItemRecord(DatabaseFile &file, long &p, const DbItemRecord &record)
{
    return Guarded([&] { return InsertRecordBytes(file, DbItemRecordSize, p, DbItemRecordToBytes(record)); });
}

ErrorInfo DeleteDBItemRecordInFile(DatabaseFile &file, long n)
{
    return DeleteRecord(file, DbItemRecordSize, n, QStringLiteral("Delete DB Item Record In File"),
                        QStringLiteral("Exit Delete DB item record in file"));
}

// ---- text record files ----

ErrorInfo ReadAllTextRecords(const DatabaseFile &file, int width, QStringList &records)
{
    // A blank first entry keeps record n at index n; with a width of zero or less only that entry
    // is returned.
    records = QStringList{QString()};
    if (width <= 0)
        return {};
    return Guarded([&] {
        QByteArray image;
        long count = 0;
        const ErrorInfo e = ReadImage(file, width, image, count);
        if (!e.ok())
            return e;
        for (long n = 1; n <= count; ++n)
            records.append(TextOfRecord(QByteArrayView(image).sliced(qint64(n - 1) * width, width)));
        return ErrorInfo::success();
    });
}

long FindCategoryRecord(const DatabaseFile &file, const QString &name, ErrorInfo &error)
{
    error = ErrorInfo::success();
    QStringList records;
    error = ReadAllTextRecords(file, CategoryRecordSize, records);
    if (!error.ok())
        return 0;
    // Names are compared in upper case; 0 means not found or unreadable, with the error telling
    // which.
    const QString wanted = UpperText(name);
    for (qsizetype n = 1; n < records.size(); ++n) {
        if (UpperText(records[n]) == wanted)
            return long(n);
    }
    return 0;
}

ErrorInfo WriteFixedTextRecord(DatabaseFile &file, long n, int width, const QString &text)
{
    // Over-wide text is refused here, and a failed write keeps the file's own error.
    return Guarded([&] { return WriteTextRecord(file, n, width, text, true, false); });
}

ErrorInfo AppendFixedTextRecords(DatabaseFile &file, int width, const QStringList &texts)
{
    // A width of zero or less or an empty list appends nothing and succeeds.
    if (width <= 0 || texts.isEmpty())
        return {};
    return Guarded([&] {
        QByteArray bytes;
        for (const QString &t : texts)
            bytes += TextRecordBytes(t, width);
        return AppendRecordBytes(file, width, bytes);
    });
}

ErrorInfo ReadCategoryRecord(const DatabaseFile &file, long n, QString &name)
{
    return Guarded([&] {
        QByteArray bytes;
        const ErrorInfo e = ReadRecordBytes(file, CategoryRecordSize, n, bytes);
        if (e.ok())
            name = TextOfRecord(bytes);
        return e;
    });
}

ErrorInfo DeleteDBCategoryRecord(DatabaseFile &file, long n)
{
    return DeleteRecord(file, CategoryRecordSize, n, QStringLiteral("Delete DB Category Record"),
                        QStringLiteral("Exit delete DB category record"));
}

ErrorInfo ReadSelectionListRecord(const DatabaseFile &file, int width, long n, QString &text)
{
    // A width of zero or less is reported as out of range.
    if (width <= 0)
        return OutOfRange();
    return Guarded([&] {
        QByteArray bytes;
        const ErrorInfo e = ReadRecordBytes(file, width, n, bytes);
        if (e.ok())
            text = TextOfRecord(bytes);
        return e;
    });
}

ErrorInfo FindSelectionListRecord(const DatabaseFile &file, int width, const QString &text, bool matchCase,
                                  long &recordNumber)
{
    QStringList records;
    // A read failure is reported as the description-less write error.
    if (!ReadAllTextRecords(file, width, records).ok())
        return FailedWrite();
    const QString wanted = matchCase ? TrimBlanks(text) : UpperText(TrimBlanks(text));
    for (qsizetype n = 1; n < records.size(); ++n) {
        // With matchCase the trimmed text must equal the record exactly, otherwise both are
        // upper-cased; without a match recordNumber is left unchanged and success is still
        // returned.
        if ((matchCase ? records[n] : UpperText(records[n])) == wanted) {
            recordNumber = long(n);
            return {};
        }
    }
    return {};
}

ErrorInfo WriteSelectionListRecord(DatabaseFile &file, int width, long n, const QString &text)
{
    // Over-wide text is cut to the width here, and a failed write is reported without a
    // description.
    return Guarded([&] { return WriteTextRecord(file, n, width, text, false, true); });
}

ErrorInfo DeleteDBSelectionListRecord(DatabaseFile &file, int width, long n)
{
    return DeleteRecord(file, width, n, QStringLiteral("Delete DB Selection List Record"),
                        QStringLiteral("Exit DB Selection List Record"));
}

// ---- quick links ----

QByteArray QuickLinkRecordToBytes(const QuickLinkRecord &record)
{
    // Layout: 150 bytes of link text, 150 of target, then the record number as a little-endian
    // 32-bit integer at byte 300; any bytes after it stay zero.
    QByteArray bytes(QuickLinkRecordSize, '\0');
    std::memcpy(bytes.data(), record.LinkText.bytes().data(), 150);
    std::memcpy(bytes.data() + 150, record.LinkTarget.bytes().data(), 150);
    qToLittleEndian<qint32>(record.LinkRecordNumber, bytes.data() + 300);
    return bytes;
}

bool QuickLinkRecordFromBytes(QByteArrayView bytes, QuickLinkRecord &record)
{
    // Input shorter than a record leaves the record untouched and answers false.
    if (bytes.size() < QuickLinkRecordSize)
        return false;
    std::memcpy(record.LinkText.bytes().data(), bytes.data(), 150);
    std::memcpy(record.LinkTarget.bytes().data(), bytes.data() + 150, 150);
    record.LinkRecordNumber = qFromLittleEndian<qint32>(bytes.data() + 300);
    return true;
}

long GetQuickLinkRecordCount(const DatabaseFile &file)
{
    ErrorInfo e;
    return RecordCount(file, QuickLinkRecordSize, e);
}

ErrorInfo CreateQuickLinkFile(const QString &path)
{
    // A blank path means QuickLink.dat in the database folder.
    const QString target = path.trimmed().isEmpty() ? AppendToPath(DatabasePath, QStringLiteral("QuickLink.dat"))
                                                    : path.trimmed();
    ErrorInfo e;
    // The file is opened for reading and writing, unshared, and made when missing.
    DatabaseFile file = OpenDatabaseFile(target, FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways, e);
    if (!file)
        return e;
    // An existing file is emptied; one already empty succeeds without a write.
    return file.size() == 0 ? ErrorInfo::success() : file.replaceContents(QByteArray());
}

ErrorInfo ReadQuickLinkRecord(const DatabaseFile &file, long n, QuickLinkRecord &record)
{
    return Guarded([&] {
        QByteArray bytes;
        const ErrorInfo e = ReadRecordBytes(file, QuickLinkRecordSize, n, bytes);
        if (e.ok())
            QuickLinkRecordFromBytes(bytes, record);
        return e;
    });
}

ErrorInfo ReadAllQuickLinkRecords(const DatabaseFile &file, QList<QuickLinkRecord> &records)
{
    return Guarded([&] {
        QByteArray image;
        long count = 0;
        const ErrorInfo e = ReadImage(file, QuickLinkRecordSize, image, count);
        if (!e.ok())
            return e;
        QList<QuickLinkRecord> out;
        out.reserve(count);
        for (long n = 1; n <= count; ++n) {
            QuickLinkRecord r;
            // The slice runs to the end of the image; decoding reads only its first
            // QuickLinkRecordSize bytes.
            QuickLinkRecordFromBytes(QByteArrayView(image).sliced(qint64(n - 1) * QuickLinkRecordSize), r);
            out.append(r);
        }
        records = std::move(out);
        return ErrorInfo::success();
    });
}

long FindQuickLinkRecord(const DatabaseFile &file, long start, const QString &target, long recordNumber,
                         ErrorInfo &error)
{
    QList<QuickLinkRecord> records;
    const ErrorInfo read = ReadAllQuickLinkRecords(file, records);
    if (!read.ok()) {
        // A read failure keeps its description but takes number -1.
        error = ErrorInfo::failure(-1, read.Description);
        return 0;
    }
    const QString wanted = UpperText(TrimBlanks(target));
    // Search starts at record start (1 when below 1); the target is compared trimmed and in upper
    // case, and a recordNumber of zero or less matches any number, e.g. start 3 skips records 1
    // and 2.
    for (long n = std::max(start, 1L); n <= long(records.size()); ++n) {
        const QuickLinkRecord &r = records[n - 1];
        if (UpperText(r.LinkTarget.trimmed()) != wanted)
            continue;
        if (recordNumber > 0 && r.LinkRecordNumber != recordNumber)
            continue;
        return n;
    }
    return 0;
}

ErrorInfo WriteQuickLinkRecord(DatabaseFile &file, long &n, const QuickLinkRecord &record)
{
    return Guarded([&] { return WriteRecordBytes(file, QuickLinkRecordSize, n, QuickLinkRecordToBytes(record), true); });
}

ErrorInfo AppendQuickLinkRecords(DatabaseFile &file, const QList<QuickLinkRecord> &records)
{
    return Guarded([&] {
        QByteArray bytes;
        for (const QuickLinkRecord &r : records)
            bytes += QuickLinkRecordToBytes(r);
        return AppendRecordBytes(file, QuickLinkRecordSize, bytes);
    });
}

ErrorInfo WriteAllQuickLinkRecords(DatabaseFile &file, const QList<QuickLinkRecord> &records)
{
    return Guarded([&] {
        QByteArray image;
        for (const QuickLinkRecord &r : records)
            image += QuickLinkRecordToBytes(r);
        // The file becomes exactly these records; any write failure is -2 with no description.
        return file.replaceContents(image).ok() ? ErrorInfo::success() : ErrorInfo::failure(-2, QString());
    });
}

ErrorInfo InsertQuickLinkRecord(DatabaseFile &file, long &p, const QuickLinkRecord &record)
{
    return Guarded([&] { return InsertRecordBytes(file, QuickLinkRecordSize, p, QuickLinkRecordToBytes(record)); });
}

ErrorInfo SwapQuickLinkRecords(DatabaseFile &file, long a, long b)
{
    return Guarded([&] {
        QByteArray image;
        long count = 0;
        // An unreadable file is -2, like a failed rewrite.
        if (!ReadImage(file, QuickLinkRecordSize, image, count).ok())
            return ErrorInfo::failure(-2, QString());
        if (a < 1 || a > count || b < 1 || b > count)
            return OutOfRange();
        const qint64 at = qint64(a - 1) * QuickLinkRecordSize;
        const qint64 bt = qint64(b - 1) * QuickLinkRecordSize;
        // Both records are copied before either is overwritten, so swapping a record with itself
        // leaves it as it was.
        const QByteArray recordA = image.mid(at, QuickLinkRecordSize);
        const QByteArray recordB = image.mid(bt, QuickLinkRecordSize);
        image.replace(bt, QuickLinkRecordSize, recordA);
        image.replace(at, QuickLinkRecordSize, recordB);
        if (!file.replaceContents(image).ok())
            return ErrorInfo::failure(-2, QString());
        return ErrorInfo::success();
    });
}

ErrorInfo DeleteDBQuickLinkRecord(DatabaseFile &file, long n)
{
    return DeleteRecord(file, QuickLinkRecordSize, n, QStringLiteral("Delete DB Quick Link Record"),
                        QStringLiteral("Exit Delete DB Quick Link Record"));
}

bool CompareQuickLinkRecords(const QuickLinkRecord &a, const QuickLinkRecord &b)
{
    // Link text must match exactly after trimming, the target regardless of case, the record
    // number exactly.
    return a.LinkText.trimmed() == b.LinkText.trimmed()
           && a.LinkTarget.trimmed().compare(b.LinkTarget.trimmed(), Qt::CaseInsensitive) == 0
           && a.LinkRecordNumber == b.LinkRecordNumber;
}

long FindQuickLinkInArray(const QuickLinkRecord &record, const QList<QuickLinkRecord> &records)
{
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (CompareQuickLinkRecords(record, records[i]))
            return long(i);
    }
    // Indices here start at 0, unlike record numbers, so -1 means not found.
    return -1;
}
