/*
 * Reads and writes the data file of a symbol library. The file starts with a header: a
 * little-endian double marker, then the record count and the icon and cache file sizes as
 * little-endian 32-bit integers. Fixed-size records follow, and the strip layout sits in the last
 * bytes. Every reader first goes through OpenAndReadHeader, which checks the path, opens the file
 * and checks the marker, and then bounds each read by the file's length. Writing one record copies
 * the whole file into a QSaveFile with the new bytes spliced in, while a whole-file write builds
 * the bytes in memory and hands them to WriteFileAtomic. Two helpers of the library build work on
 * top of these: one scans a category's sub-library data files for a symbol, and one counts the
 * source drawings of a folder by loading each one as a block.
 */
#include "libraries/model/library_files.h"
#include "libraries/model/library_names.h"
#include "platform/save_file.h"

#include "platform/vd/vd_document.h"
#include "platform/vd/vd_tables.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace {

// Error number WriteLibraryDataFile reports when the record count or the total file size does not
// fit a 32-bit integer.
constexpr long OutOfMemory = 7;
// Upper bound on one read in CopyRange, so copying is done in pieces: a range of 2.5 MiB takes
// three reads of 1, 1 and 0.5 MiB.
constexpr qint64 CopyChunk = 1 << 20;

ErrorInfo Fail(long number, const QString &text) { return ErrorInfo::failure(number, text); }

QString Quoted(const QString &path) { return QStringLiteral("\"") + path + QStringLiteral("\""); }

// The checks run in order: a blank or whitespace-only name, a missing path, a folder, then a
// failed open. Each gives its own error number, so callers can tell "not found" apart from "not
// allowed".
ErrorInfo OpenForReading(QFile &file)
{
    const QString path = file.fileName();
    if (path.trimmed().isEmpty())
        return Fail(PlatformError::FileNotFound, QStringLiteral("No library data file was given."));
    const QFileInfo fi(path);
    if (!fi.exists())
        return Fail(PlatformError::FileNotFound, QStringLiteral("The library data file %1 was not found.").arg(Quoted(path)));
    if (fi.isDir())
        return Fail(PlatformError::PathFileAccessError, QStringLiteral("%1 is a folder, not a library data file.").arg(Quoted(path)));
    if (!file.open(QIODevice::ReadOnly))
        return Fail(PlatformError::PermissionDenied,
                    QStringLiteral("The library data file %1 could not be opened: %2").arg(Quoted(path), file.errorString()));
    return ErrorInfo::success();
}

// Exactly `length` bytes at `offset`; anything less is an error.
ErrorInfo ReadExactly(QFile &file, qint64 offset, qint64 length, QByteArray &bytes)
{
    if (!file.seek(offset))
        return Fail(PlatformError::InputPastEnd, QStringLiteral("The library data file %1 could not be read at byte %2.")
                                                     .arg(Quoted(file.fileName()), QString::number(offset)));
    bytes = file.read(length);
    if (bytes.size() != length)
        return Fail(PlatformError::InputPastEnd, QStringLiteral("The library data file %1 ends before byte %2.")
                                                     .arg(Quoted(file.fileName()), QString::number(offset + length)));
    return ErrorInfo::success();
}

// Takes 8 bytes as a little-endian integer and copies its bits into a double, so the value on disk
// reads the same on any host byte order. p must point to at least 8 bytes.
double ReadDouble(const char *p)
{
    const quint64 u = qFromLittleEndian<quint64>(p);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

// Inverse of ReadDouble: the double's bits as 8 little-endian bytes.
QByteArray DoubleBytes(double v)
{
    quint64 u;
    std::memcpy(&u, &v, 8);
    QByteArray b(8, '\0');
    qToLittleEndian(u, b.data());
    return b;
}

QByteArray Int32Bytes(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

ErrorInfo WrongMarker(const QString &path)
{
    return Fail(LibraryDataError::WrongMarker,
                QStringLiteral("The file %1 is not a symbol library data file (its marker is wrong).").arg(Quoted(path)));
}

// The header of an open file: a file too short for the marker has a wrong marker, one too
// short for the rest reads the missing numbers as 0 (as a record read past the end did).
ErrorInfo ReadHeader(QFile &file, LibraryDataHeader &h)
{
    // Starts from a default header, so every field not read stays 0.
    h = LibraryDataHeader();
    // Taken from the file itself rather than from the count, so callers can check that a record
    // really lies inside the file before reading it.
    h.FileLength = file.size();
    if (!file.seek(0))
        return WrongMarker(file.fileName());
    QByteArray bytes = file.read(LibraryDataHeaderSize);
    if (bytes.size() < 8)
        return WrongMarker(file.fileName());
    h.Marker = ReadDouble(bytes.constData());
    // Exact comparison works because the writer stores the same constant through DoubleBytes,
    // which gives identical bits.
    if (h.Marker != LibraryDataMarker)
        return WrongMarker(file.fileName());
    // Pads the read to the full header size so the fields read below never go past the buffer. A
    // 12-byte file, for example, yields its count from bytes 8 to 11 and 0 for both sizes.
    bytes.append(QByteArray(LibraryDataHeaderSize - bytes.size(), '\0'));
    h.RecordCount = qFromLittleEndian<qint32>(bytes.constData() + 8);
    h.IconFileSize = qFromLittleEndian<qint32>(bytes.constData() + 12);
    h.CacheFileSize = qFromLittleEndian<qint32>(bytes.constData() + 16);
    return ErrorInfo::success();
}

// What every reader does first.
ErrorInfo OpenAndReadHeader(QFile &file, LibraryDataHeader &h)
{
    // An open failure is returned as it is, and the header is only read from a file that opened.
    const ErrorInfo e = OpenForReading(file);
    return e.ok() ? ReadHeader(file, h) : e;
}

// Copies the bytes [from, to) of the open file into the save file.
ErrorInfo CopyRange(QFile &in, QSaveFile &out, qint64 from, qint64 to)
{
    // An empty or reversed range (from not below to) copies nothing and succeeds.
    for (qint64 pos = from; pos < to;) {
        const qint64 take = std::min(CopyChunk, to - pos);
        QByteArray chunk;
        // ReadExactly makes a file that shrinks during the copy fail, instead of leaving a
        // shortened copy.
        const ErrorInfo e = ReadExactly(in, pos, take, chunk);
        if (!e.ok())
            return e;
        // errno is cleared before each write so WriteFailureText sees only the error of this
        // write.
        errno = 0;
        if (out.write(chunk) != chunk.size())
            return Fail(PlatformError::DiskFull, QStringLiteral("The library data file %1 could not be written: %2")
                                                     .arg(Quoted(out.fileName()), WriteFailureText(out, errno)));
        pos += take;
    }
    return ErrorInfo::success();
}

// Replaces the file atomically by a copy with `patch` at `offset` (which lies within it).
ErrorInfo ReplaceBytes(const QString &path, qint64 offset, const QByteArray &patch)
{
    // Precondition: offset + patch.size() must not exceed the file's length. The copy is old bytes
    // [0, offset), then the patch, then old bytes from offset + patch size to the end, so the
    // length stays the same.
    QFile in(path);
    ErrorInfo e = OpenForReading(in);
    if (!e.ok())
        return e;
    const qint64 length = in.size();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return Fail(PlatformError::PathFileAccessError,
                    QStringLiteral("The library data file %1 could not be written: %2").arg(Quoted(path), out.errorString()));
    e = CopyRange(in, out, 0, offset);
    errno = 0;
    if (e.ok() && out.write(patch) != patch.size())
        e = Fail(PlatformError::DiskFull,
                 QStringLiteral("The library data file %1 could not be written: %2").arg(Quoted(path), WriteFailureText(out, errno)));
    if (e.ok())
        e = CopyRange(in, out, offset + patch.size(), length);
    // The read handle is closed before the save file is committed over the same path.
    in.close();
    if (!e.ok()) {
        // Cancelling discards the temporary copy, so on any failure the original file stays whole.
        out.cancelWriting();
        return e;
    }
    QString why;
    if (!CommitSaveFile(out, &why))
        return Fail(PlatformError::DiskFull,
                    QStringLiteral("The library data file %1 could not be written: %2").arg(Quoted(path), why));
    return ErrorInfo::success();
}

} // namespace

// header is assigned only after success, so the caller's value is untouched on any error.
ErrorInfo ReadLibraryDataHeader(const QString &datPath, LibraryDataHeader &header)
{
    QFile file(datPath);
    LibraryDataHeader h;
    ErrorInfo e = OpenAndReadHeader(file, h);
    if (!e.ok())
        return e;
    header = h;
    return ErrorInfo::success();
}

std::optional<std::pair<long, long>> SymbolKindInLibraries(const QString &folder, long category, long subCategory,
                                                           const QString &block)
{
    // Name of the category's main library (item type 0). Its sub-libraries' data files all start
    // with it, so the pattern below finds exactly them, in name order. For example, category 1,
    // sub-category 4 gives "QVL_01_04_*.dat".
    const QString main = GETLIBRARYNAMEFROMCATEGORIES(category, subCategory, 0);
    if (folder.isEmpty() || main.isEmpty())
        return std::nullopt;
    // A dynamic symbol's drawing is named after its symbol's with its size: "Name(WxH)".
    const QString name = block.section(QLatin1Char('('), 0, 0).trimmed();
    const QStringList files = QDir(folder).entryList({main + QStringLiteral("_*.dat")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const QString path = QDir(folder).filePath(file);
        LibraryDataHeader header;
        // A file whose header cannot be read is skipped. A record that fails to read ends the
        // search in that file only.
        if (!ReadLibraryDataHeader(path, header).ok())
            continue;
        for (long n = 1; n <= header.RecordCount; ++n) {
            SymbolInfo info;
            // Each record read reopens the file and checks its header again.
            if (!ReadLibrarySymbolRecord(path, n, info).ok())
                break;
            const QString own = TrimBlanks(info.BlockName);
            // Case-insensitive, and a stored name also matches with its dots turned into
            // underscores. The first matching record in the first matching file wins.
            if (own.compare(name, Qt::CaseInsensitive) == 0 || QString(own).replace(QLatin1Char('.'), QLatin1Char('_')).compare(name, Qt::CaseInsensitive) == 0)
                return std::pair<long, long>{info.ItemType, info.Mode};
        }
    }
    return std::nullopt;
}

// Checks run in this order: a count of 0 or less, a count below n, n below 1, then whether the
// record ends within the file. With 3 records, for example, n = 5 is CountTooSmall and n = 0 is a
// bad record number.
ErrorInfo ReadLibrarySymbolRecord(const QString &datPath, long n, SymbolInfo &info)
{
    QFile file(datPath);
    LibraryDataHeader h;
    ErrorInfo e = OpenAndReadHeader(file, h);
    if (!e.ok())
        return e;
    if (h.RecordCount <= 0)
        return Fail(LibraryDataError::NoRecords,
                    QStringLiteral("The library data file %1 holds no symbol records (count %2).")
                        .arg(Quoted(datPath), QString::number(h.RecordCount)));
    if (h.RecordCount < n)
        return Fail(LibraryDataError::CountTooSmall,
                    QStringLiteral("The library data file %1 holds %2 symbol records, not %3.")
                        .arg(Quoted(datPath), QString::number(h.RecordCount), QString::number(n)));
    if (n < 1)
        return Fail(PlatformError::BadRecordNumber,
                    QStringLiteral("Bad record number %1 for the library data file %2.").arg(QString::number(n), Quoted(datPath)));
    if (h.FileLength < LibraryRecordOffset(n) + SymbolDiskRecordSize)
        return Fail(LibraryDataError::FileTooShort,
                    QStringLiteral("The library data file %1 is damaged: it ends inside symbol record %2.")
                        .arg(Quoted(datPath), QString::number(n)));
    QByteArray bytes;
    e = ReadExactly(file, LibraryRecordOffset(n), SymbolDiskRecordSize, bytes);
    if (!e.ok())
        return e;
    SymbolDiskRecord record;
    // A record that cannot be decoded is reported as FileTooShort.
    if (!DecodeSymbolDiskRecord(bytes, record))
        return Fail(LibraryDataError::FileTooShort,
                    QStringLiteral("Symbol record %1 of %2 could not be read.").arg(QString::number(n), Quoted(datPath)));
    info = SymbolRecordToInfo(record);
    return ErrorInfo::success();
}

// Only n and the file's length are checked, not the marker or the record count. A file long enough
// for record n is patched even when its header counts fewer records.
ErrorInfo PutLibrarySymbolRecordChecked(const QString &datPath, long n, const SymbolInfo &info)
{
    if (n < 1)
        return Fail(PlatformError::BadRecordNumber,
                    QStringLiteral("Bad record number %1 for the library data file %2.").arg(QString::number(n), Quoted(datPath)));
    const QFileInfo fi(datPath);
    if (datPath.trimmed().isEmpty() || !fi.exists())
        return Fail(PlatformError::FileNotFound, QStringLiteral("The library data file %1 was not found.").arg(Quoted(datPath)));
    if (fi.size() < LibraryRecordOffset(n) + SymbolDiskRecordSize)
        return Fail(LibraryDataError::FileTooShort,
                    QStringLiteral("The library data file %1 is too short to hold symbol record %2.")
                        .arg(Quoted(datPath), QString::number(n)));
    SymbolDiskRecord record;
    SymbolInfoToRecord(info, record);
    return ReplaceBytes(datPath, LibraryRecordOffset(n), EncodeSymbolDiskRecord(record));
}

// Keeps the error number and drops the description.
long PutLibrarySymbolRecord(const QString &datPath, long n, const SymbolInfo &info)
{
    return PutLibrarySymbolRecordChecked(datPath, n, info).Number;
}

ErrorInfo ReadLibraryLayoutTrailerChecked(const QString &datPath, LibraryStripLayoutRecord &layout)
{
    QFile file(datPath);
    LibraryDataHeader h;
    ErrorInfo e = OpenAndReadHeader(file, h);
    if (!e.ok())
        return e;
    // The file must hold at least a header and a trailer. The trailer is read from the file's end,
    // not from after the counted records.
    if (h.FileLength < LibraryDataHeaderSize + LibraryStripLayoutSize)
        return Fail(LibraryDataError::FileTooShort,
                    QStringLiteral("The library data file %1 is damaged: it is too short to hold the strip layout.")
                        .arg(Quoted(datPath)));
    QByteArray bytes;
    e = ReadExactly(file, h.FileLength - LibraryStripLayoutSize, LibraryStripLayoutSize, bytes);
    if (!e.ok())
        return e;
    LibraryStripLayoutRecord l;
    if (!DecodeLibraryStripLayout(bytes, l))
        return Fail(LibraryDataError::FileTooShort, QStringLiteral("The strip layout of %1 could not be read.").arg(Quoted(datPath)));
    layout = l;
    return ErrorInfo::success();
}

long ReadLibraryLayoutTrailer(const QString &datPath, LibraryStripLayoutRecord &layout)
{
    return ReadLibraryLayoutTrailerChecked(datPath, layout).Number;
}

ErrorInfo WriteLibraryDataFile(const QString &datPath, const QVector<SymbolInfo> &entries, qint32 iconFileSize,
                               qint32 cacheFileSize, const LibraryStripLayoutRecord &layout)
{
    // Computed in 64 bits so the size check below happens before any 32-bit overflow. The total is
    // the header, plus one record per entry, plus the trailer.
    const qint64 total = LibraryDataHeaderSize + qint64(entries.size()) * SymbolDiskRecordSize + LibraryStripLayoutSize;
    if (entries.size() > std::numeric_limits<qint32>::max() || total > std::numeric_limits<qint32>::max())
        return Fail(OutOfMemory, QStringLiteral("Too many symbols (%1) for one library data file.").arg(entries.size()));
    QByteArray bytes;
    bytes.reserve(qsizetype(total));
    // Field order and widths match the offsets ReadHeader reads: marker at 0, count at 8, icon
    // size at 12, cache size at 16.
    bytes += DoubleBytes(LibraryDataMarker);
    bytes += Int32Bytes(qint32(entries.size()));
    bytes += Int32Bytes(iconFileSize);
    bytes += Int32Bytes(cacheFileSize);
    for (const SymbolInfo &info : entries) {
        SymbolDiskRecord record;
        SymbolInfoToRecord(info, record);
        bytes += EncodeSymbolDiskRecord(record);
    }
    bytes += EncodeLibraryStripLayout(layout);
    ErrorInfo e = WriteFileAtomic(datPath, bytes);
    // Keeps the error number and puts the path in front of the description.
    if (!e.ok())
        e.Description = QStringLiteral("The library data file %1 could not be written: %2").arg(Quoted(datPath), e.Description);
    return e;
}

QStringList SymbolSourceFiles(const QString &folder)
{
    QDir dir(folder);
    // Only readable files are listed, sorted by name without regard to case, and returned as full
    // paths.
    const QStringList names =
        dir.entryList({QStringLiteral("*.vdf")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    QStringList paths;
    for (const QString &n : names)
        paths.append(dir.filePath(n));
    return paths;
}

long CountCategorySymbolFiles(vd::Document &scratch, const QString &folder, long mainCategory, long subCategory)
{
    // A sub-category below 0 counts every sub-category of the main one.
    if (!DoesFolderExist(folder))
        return 0;
    long count = 0;
    try {
        for (const QString &path : SymbolSourceFiles(folder)) {
            scratch.clear();
            const vd::Block *block = scratch.openAsBlock(path, QFileInfo(path).completeBaseName());
            // A file that does not open as a block is skipped and not counted.
            if (!block)
                continue;
            SymbolInfo info;
            ReadSymbolInfo(*block, info);
            if (info.MainCategory == mainCategory && (subCategory < 0 || info.SubCategory == subCategory))
                ++count;
        }
    } catch (const std::exception &ex) {
        LogLine(QStringLiteral("  - Error: counting the symbol files of ") + folder);
        LogLine(QStringLiteral("    - Desc: ") + QString::fromLocal8Bit(ex.what()));
        count = 0;
    }
    // Runs after a normal end and after an exception alike, so the scratch document is left empty
    // either way.
    scratch.clear();
    return count;
}
