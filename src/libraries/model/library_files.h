#pragma once
#include "libraries/model/symbol_records.h"
#include "platform/error_info.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <utility>

namespace vd {
class Document;
}

// The data file "<name>.dat" of a symbol library: a header (marker, record count, the sizes
// of the icon and cache files when they were built), the records in icon order and the strip
// layout as a 60-byte trailer. Every count and length is checked against the file before it
// is used; a damaged file gives an error with a description, never a crash. Writes replace
// the whole file atomically.

constexpr double LibraryDataMarker = 12345.54321;
constexpr int LibraryDataHeaderSize = 20;

// Codes of the routines' own failures (positive numbers are platform errors).
namespace LibraryDataError {
constexpr long WrongMarker = -1;    // not a library data file
constexpr long NoRecords = -2;      // the count is 0 or less
constexpr long CountTooSmall = -3;  // fewer records than the one asked for
constexpr long FileTooShort = -5;   // the record (or the trailer) does not end within the file
} // namespace LibraryDataError

// Byte offset of record n (1-based).
inline qint64 LibraryRecordOffset(qint64 n) { return LibraryDataHeaderSize + (n - 1) * qint64(SymbolDiskRecordSize); }

struct LibraryDataHeader
{
    double Marker = 0;
    qint32 RecordCount = 0;
    qint32 IconFileSize = 0;  // "<name>_lib.vdf" when built
    qint32 CacheFileSize = 0; // "<name>_cache.vdf" when built
    qint64 FileLength = 0;
};

// The header and the file's length. A wrong marker is WrongMarker; the count is not judged.
ErrorInfo ReadLibraryDataHeader(const QString &datPath, LibraryDataHeader &header);

// Record n (1-based) into info: WrongMarker, NoRecords, CountTooSmall when the count is below
// n, FileTooShort when the record does not end within the file; n below 1 is a bad record
// number (63); a missing file 53. info is changed only on success.
ErrorInfo ReadLibrarySymbolRecord(const QString &datPath, long n, SymbolInfo &info);

// The kind and symbol kind (item type, mode) of the symbol whose drawing is `block` (or a
// size of it) in the libraries of a category in `folder`; none when no library holds it.
std::optional<std::pair<long, long>> SymbolKindInLibraries(const QString &folder, long category, long subCategory,
                                                           const QString &block);

// Writes info as record n when the file is long enough to hold it (FileTooShort otherwise,
// nothing written); 0 on success, else the error number. The file is replaced atomically.
long PutLibrarySymbolRecord(const QString &datPath, long n, const SymbolInfo &info);
// The same with the description of a failure.
ErrorInfo PutLibrarySymbolRecordChecked(const QString &datPath, long n, const SymbolInfo &info);

// The strip layout from the last 60 bytes: WrongMarker, FileTooShort when the file cannot
// hold a header and a trailer; layout is changed only on success.
long ReadLibraryLayoutTrailer(const QString &datPath, LibraryStripLayoutRecord &layout);
ErrorInfo ReadLibraryLayoutTrailerChecked(const QString &datPath, LibraryStripLayoutRecord &layout);

// A whole data file: header, the records of the entries in order, the trailer. Written
// atomically; the old file stays whole when writing fails.
ErrorInfo WriteLibraryDataFile(const QString &datPath, const QVector<SymbolInfo> &entries, qint32 iconFileSize,
                               qint32 cacheFileSize, const LibraryStripLayoutRecord &layout);

// How many symbol source drawings ("*.vdf") of the folder describe a symbol of the main
// category and (for a sub-category of 0 or more) of the sub-category. Each file is loaded as
// a block into the scratch document, which is cleared before each file and left empty.
// 0 when the folder does not exist.
long CountCategorySymbolFiles(vd::Document &scratch, const QString &folder, long mainCategory, long subCategory);
// The symbol source drawings of a folder, by name.
QStringList SymbolSourceFiles(const QString &folder);
