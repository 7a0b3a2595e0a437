/*
 * Keeps the library organizer file as a run of fixed 250-byte little-endian records, numbered from
 * 1. It offers numbered get, put, find, delete and list operations on those records. Each of these
 * reads the whole file into memory with ReadAll, works on the bytes by record number, and writes
 * the whole file back through WriteAll, so no record is edited in place. The path comes from
 * LibraryOrganizerFilePath, and SetLibraryOrganizerFilePath redirects every later call. Encode and
 * Decode define the byte layout and must stay in step with each other and with the record size.
 */
#include "libraries/model/library_organizer_file.h"
#include "platform/save_file.h"

#include "libraries/model/library_names.h"

#include <QDir>
#include <QSet>

#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// A function-local static, so the override exists before any caller needs it; while it is empty,
// the default path is used.
QString &PathOverride()
{
    static QString path;
    return path;
}

// The whole file, or an error; a missing file is an empty one.
bool ReadAll(QByteArray &bytes, ErrorInfo &error)
{
    QFile f(LibraryOrganizerFilePath());
    if (!f.exists()) {
        bytes.clear();
        return true;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        error = ErrorInfo{75, QStringLiteral("Path/File access error: ") + f.errorString()};
        return false;
    }
    bytes = f.readAll();
    return true;
}

// Written whole through a temporary, so a failure leaves the old file as it was.
ErrorInfo WriteAll(const QByteArray &bytes)
{
    QSaveFile f(LibraryOrganizerFilePath());
    if (!f.open(QIODevice::WriteOnly))
        return ErrorInfo{75, QStringLiteral("Path/File access error: ") + f.errorString()};
    QString why;
    if (!WriteSaveFile(f, bytes, &why))
        return ErrorInfo{61, why};
    return ErrorInfo{};
}

// Only whole records are counted: a 520-byte file counts 2, and its last 20 bytes are ignored.
long CountOf(const QByteArray &bytes) { return long(bytes.size() / LibraryOrganizerRecordSize); }

// n is 1-based, so record 3 starts at byte 500. Past the end, mid returns fewer bytes or none, and
// Decode pads them with zeros.
QByteArray RecordBytes(const QByteArray &file, long n)
{
    return file.mid((n - 1) * LibraryOrganizerRecordSize, LibraryOrganizerRecordSize);
}

} // namespace

// Each positive code becomes the character with that value, so codes 3, 241, 0 give a
// two-character string.
QString LibraryOrganizerRecord::CodeString() const
{
    QString s;
    for (qint16 code : LibraryCodes) {
        if (code <= 0)
            break;
        s.append(QChar(ushort(code)));
    }
    return s;
}

void LibraryOrganizerRecord::SetCodeString(const QString &codes)
{
    // Cleared first so that a shorter string leaves zeros, which end CodeString. Characters beyond
    // the hundredth are dropped.
    LibraryCodes.fill(0);
    for (int i = 0; i < codes.size() && i < LibraryOrganizerCodeCount; ++i)
        LibraryCodes[size_t(i)] = qint16(codes[i].unicode());
}

QByteArray EncodeLibraryOrganizerRecord(const LibraryOrganizerRecord &r)
{
    // Field order and widths give 4 + 4 + 30 + 8 + 100 x 2 + 4 = 250 bytes, the record size.
    // Decode reads the fields in the same order.
    QByteArray out;
    QDataStream ds(&out, QIODevice::WriteOnly);
    ds.setByteOrder(QDataStream::LittleEndian);
    ds << r.MainCategory << r.SubCategory;
    // Characters outside Latin-1 do not survive. NULs become blanks so that the name pads to
    // exactly 30 bytes.
    QByteArray name = r.Name.left(LibraryOrganizerNameLength).toLatin1();
    name.replace('\0', ' ');
    name = name.leftJustified(LibraryOrganizerNameLength, ' ');
    ds.writeRawData(name.constData(), LibraryOrganizerNameLength);
    ds.setFloatingPointPrecision(QDataStream::DoublePrecision);
    ds << r.Reserved;
    for (qint16 code : r.LibraryCodes)
        ds << code;
    // Without single precision the float would take 8 bytes, the stream's default, and the record
    // would grow to 254 bytes.
    ds.setFloatingPointPrecision(QDataStream::SinglePrecision);
    ds << r.EndMarker;
    return out;
}

LibraryOrganizerRecord DecodeLibraryOrganizerRecord(const QByteArray &bytes)
{
    LibraryOrganizerRecord r;
    // Cut or zero-padded to exactly one record, so a short slice decodes with zero fields and an
    // EndMarker of 0, which isValid rejects.
    QByteArray b = bytes.left(LibraryOrganizerRecordSize);
    b = b.leftJustified(LibraryOrganizerRecordSize, '\0');
    QDataStream ds(b);
    ds.setByteOrder(QDataStream::LittleEndian);
    ds >> r.MainCategory >> r.SubCategory;
    QByteArray name(LibraryOrganizerNameLength, '\0');
    ds.readRawData(name.data(), LibraryOrganizerNameLength);
    // The name keeps its blank padding; comparisons trim it.
    r.Name = QString::fromLatin1(name);
    ds.setFloatingPointPrecision(QDataStream::DoublePrecision);
    ds >> r.Reserved;
    for (qint16 &code : r.LibraryCodes)
        ds >> code;
    ds.setFloatingPointPrecision(QDataStream::SinglePrecision);
    ds >> r.EndMarker;
    return r;
}

QString LibraryOrganizerFilePath()
{
    if (!PathOverride().isEmpty())
        return PathOverride();
    return AppendToPath(ProgramFilesPath, QStringLiteral("Library Organizer.dat"));
}

void SetLibraryOrganizerFilePath(const QString &path) { PathOverride() = path; }

long LibraryOrganizerRecordCount()
{
    const QFileInfo info(LibraryOrganizerFilePath());
    // Counts whole records from the file size without reading the file; a missing file has 0.
    return info.exists() ? long(info.size() / LibraryOrganizerRecordSize) : 0;
}

ErrorInfo GetLibraryOrganizerRecord(long n, LibraryOrganizerRecord &record)
{
    QByteArray file;
    ErrorInfo error;
    if (!ReadAll(file, error))
        return error;
    // Numbers outside 1..count, including 0 and negatives, are refused before anything is decoded.
    if (n <= 0 || n > CountOf(file))
        return ErrorInfo{-1, QStringLiteral("Bad Library Organizer Record Number.")};
    record = DecodeLibraryOrganizerRecord(RecordBytes(file, n));
    // A record without the end marker, such as filler written by Put, is reported as invalid.
    if (!record.isValid())
        return ErrorInfo{-2, QStringLiteral("The record information is not valid.")};
    return ErrorInfo{};
}

ErrorInfo PutLibraryOrganizerRecord(long n, const LibraryOrganizerRecord &record)
{
    QByteArray file;
    ErrorInfo error;
    if (!ReadAll(file, error))
        return error;
    // A partial record at the end (a damaged file) is dropped rather than shifting every
    // record after it.
    file.truncate(CountOf(file) * LibraryOrganizerRecordSize);
    // next is the number an append gets: with 3 records, an n of 0 writes record 4.
    const long next = CountOf(file) + 1;
    if (n <= 0)
        n = next;
    // Filler records have blank names and no end marker, so Get reports them invalid and
    // ReadLibraryOrganizers skips them. Putting record 6 into a 3-record file writes records 4 and
    // 5 as filler.
    LibraryOrganizerRecord filler;
    filler.Name = QString(LibraryOrganizerNameLength, QLatin1Char(' '));
    const QByteArray fillerBytes = EncodeLibraryOrganizerRecord(filler);
    while (CountOf(file) < n - 1)
        file.append(fillerBytes);
    LibraryOrganizerRecord stored = record;
    stored.Name.replace(QChar(0), QLatin1Char(' '));
    const QByteArray bytes = EncodeLibraryOrganizerRecord(stored);
    // After the filler loop, n is either an existing record or exactly one past the end.
    if (n <= CountOf(file))
        file.replace((n - 1) * LibraryOrganizerRecordSize, LibraryOrganizerRecordSize, bytes);
    else
        file.append(bytes);
    return WriteAll(file);
}

long FindLibraryOrganizerRecord(long mainCategory, long subCategory, const QString &name, ErrorInfo &error)
{
    QByteArray file;
    error = ErrorInfo{};
    if (!ReadAll(file, error))
        return -1;
    // The match ignores leading and trailing blanks and case, so the stored padding does not
    // matter. The first match in file order is returned.
    const QString wanted = name.trimmed().toUpper();
    for (long n = 1; n <= CountOf(file); ++n) {
        const LibraryOrganizerRecord r = DecodeLibraryOrganizerRecord(RecordBytes(file, n));
        if (r.MainCategory == mainCategory && r.SubCategory == subCategory && r.Name.trimmed().toUpper() == wanted)
            return n;
    }
    return 0;
}

ErrorInfo DeleteLibraryOrganizerFileRecord(long n)
{
    // A blank line and then a heading mark the start of this operation in the log.
    LogLine(QString());
    LogLine(QStringLiteral("Delete Library Organizer File Record"));
    QByteArray file;
    ErrorInfo error;
    if (!ReadAll(file, error))
        return error;
    const long count = CountOf(file);
    if (n < 1 || n > count)
        return ErrorInfo{-1, QStringLiteral("Record number out of range.")};
    // The records after it move up and the file is one record shorter, in one replacement.
    file.remove((n - 1) * LibraryOrganizerRecordSize, LibraryOrganizerRecordSize);
    // After the removal the size is already (count - 1) records plus any partial tail; the
    // truncate drops that tail.
    file.truncate((count - 1) * LibraryOrganizerRecordSize);
    error = WriteAll(file);
    if (!error.ok()) {
        LogLine(QStringLiteral("  - Error:"));
        LogLine(QStringLiteral("    - Number: ") + QString::number(error.Number));
        LogLine(QStringLiteral("    - Desc: ") + error.Description);
        return error;
    }
    LogLine(QStringLiteral("Exit delete library organizer file record"));
    return ErrorInfo{};
}

// Shortens the file to length bytes. A negative length does nothing and succeeds, and a length
// above the current size is refused rather than growing the file.
ErrorInfo TruncateFile(const QString &path, qint64 length)
{
    if (length < 0)
        return ErrorInfo{};
    QFile f(path);
    // Existence is tested first, because opening a missing file for ReadWrite would create it; a
    // missing file gets its own message instead.
    if (!f.exists() || !f.open(QIODevice::ReadWrite))
        return ErrorInfo{2, f.exists() ? f.errorString() : QStringLiteral("The system cannot find the file specified.")};
    if (f.size() < length)
        return ErrorInfo{-1, QStringLiteral("Invalid file size.")};
    if (!f.resize(length))
        return ErrorInfo{5, f.errorString()};
    return ErrorInfo{};
}

QVector<LibraryOrganizerEntry> ReadLibraryOrganizers(long mainCategory, long subCategory, ErrorInfo &error)
{
    QVector<LibraryOrganizerEntry> out;
    QByteArray file;
    error = ErrorInfo{};
    if (!ReadAll(file, error))
        return out;
    for (long n = 1; n <= CountOf(file); ++n) {
        const LibraryOrganizerRecord r = DecodeLibraryOrganizerRecord(RecordBytes(file, n));
        // Record numbers are kept as they are in the file, so callers can pass them back to Get,
        // Put and Delete.
        if (!r.isValid() || r.MainCategory != mainCategory || r.SubCategory != subCategory)
            continue;
        out.append({n, r.Name, r.CodeString()});
    }
    return out;
}

long CreateDefaultLibraryOrganizers(const QString &librariesFolder)
{
    if (LibraryOrganizerRecordCount() > 0)
        return 0;
    // One listing of the folder and one write of the file: a first start waits for this.
    const QStringList files = QDir(librariesFolder).entryList({QStringLiteral("*.dat")}, QDir::Files);
    QSet<qint64> libraries; // main, sub-category and code of each library there
    // Packs the three numbers into one key, which stays distinct only while sub and code are below
    // 1000: main 1, sub 2, code 5 gives 1002005.
    const auto key = [](long main, long sub, long code) { return (qint64(main) * 1000 + sub) * 1000 + code; };
    for (const QString &file : files) {
        long main = 0, sub = 0, code = 0;
        // A name counts only when it parses with a result of 0 and the name built back from its
        // numbers plus ".dat" is exactly the file name.
        if (GETCATEGORIESFROMLIBRARYNAME(file, main, sub, code) == 0
            && file == GETLIBRARYNAMEFROMCATEGORIES(main, sub, code) + QStringLiteral(".dat"))
            libraries.insert(key(main, sub, code));
    }
    const auto present = [&](long main, long sub, long code) { return libraries.contains(key(main, sub, code)); };
    QByteArray file;
    long written = 0;
    // Sub-categories 1 to 5 of main category 1 each get at most one record. Its codes run 1..239
    // ascending, then 254, then sub-category 0's codes from 249 down to 240.
    for (long sub = 1; sub <= 5; ++sub) {
        QString codes;
        for (long code = 1; code < 240; ++code)
            if (present(1, sub, code))
                codes += QChar(char16_t(code));
        if (present(1, sub, 254))
            codes += QChar(char16_t(254));
        for (long code = 249; code >= 240; --code)
            if (present(1, 0, code))
                codes += QChar(char16_t(code));
        // A sub-category with none of these libraries gets no record.
        if (codes.isEmpty())
            continue;
        LibraryOrganizerRecord record;
        record.MainCategory = 1;
        record.SubCategory = qint32(sub);
        record.Name = QStringLiteral("All");
        // SetCodeString keeps at most 100 codes.
        record.SetCodeString(codes);
        // The end marker makes the record valid for Get and for the list.
        record.EndMarker = LibraryOrganizerEndMarker;
        file += EncodeLibraryOrganizerRecord(record);
        ++written;
    }
    // A failed write reports 0, the same as nothing written.
    return written > 0 && WriteAll(file).ok() ? written : 0;
}
