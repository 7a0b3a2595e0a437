#pragma once
#include <QByteArray>
#include <QString>

#include <array>
#include <memory>

// "Symbol Dynamic Size.dat": the last typed or measured size of each kind of symbol, as
// 64-byte records numbered from 1 without a header. A record is its key (marker 1.0,
// sub-category, item type, mode, 8 zero bytes) and a 40-byte value block (the two values in
// inches and 24 bytes written back as read). A partial last record is never read; an
// appended record starts at the last whole-record boundary.
//
// The open file is held in memory; every write replaces the file atomically, so a failed
// write leaves the file as it was and the record routine reports it.

constexpr int SymbolSizeRecordSize = 64;
constexpr int SymbolSizeKeySize = 24;
constexpr int SymbolSizeValueSize = 40;
// A larger file is refused as damaged (it would hold some 260,000 kinds of symbols).
constexpr qint64 SymbolSizeFileMaxBytes = 16LL * 1024 * 1024;

struct SymbolSizeValueBlock
{
    double Value1 = 0; // inches
    double Value2 = 0; // inches
    std::array<char, 24> Extra{};

    bool operator==(const SymbolSizeValueBlock &) const = default;
};

class SymbolSizeFile
{
public:
    // Opened for reading and writing, unshared, created when missing; nullptr when the file
    // cannot be read or made, or is larger than SymbolSizeFileMaxBytes (why: errorText).
    static std::unique_ptr<SymbolSizeFile> open(const QString &path, QString *errorText = nullptr);

    const QString &path() const { return m_path; }
    const QByteArray &bytes() const { return m_bytes; }
    qint64 wholeRecords() const { return m_bytes.size() / SymbolSizeRecordSize; }
    // Replaces the file by `bytes` atomically; the copy in memory follows only on success.
    bool replace(const QByteArray &bytes, QString *errorText = nullptr);

private:
    SymbolSizeFile() = default;
    QString m_path;
    QByteArray m_bytes;
};

// Opens the file at SymbolDynamicSizeFilePath; nullptr when it cannot be opened.
std::unique_ptr<SymbolSizeFile> OpenSymbolSizeFile();

// The three record routines take an open file, or nullptr to open (and close) the file at
// SymbolDynamicSizeFilePath themselves.

// The number of the first record with that sub-category and item type and, when the mode is
// not 0, that mode; 0 when none; -1 when the file is shorter than one record or cannot be
// opened.
long FindSymbolSizeRecord(SymbolSizeFile *file, long subCategory, long itemType, long mode);
// The value block of record n: 0 read; -1 when n is below 1 or above the whole records, or
// the file cannot be opened.
long ReadSymbolSizeRecord(SymbolSizeFile *file, long n, SymbolSizeValueBlock &values);
// Writes the key and the value block as record n; n below 1 appends (n becomes the number of
// whole records plus 1). Returns n, or -1 when the file cannot be opened or written, or n
// lies beyond the record after the last.
long WriteSymbolSizeRecord(SymbolSizeFile *file, long &n, long subCategory, long itemType, long mode,
                           const SymbolSizeValueBlock &values);

// The stored size of a kind of symbol (both 0 without a record or a readable file), and
// storing one: the record of that kind is rewritten (its other bytes kept), or one is
// appended. A file that cannot be opened stores nothing.
struct StoredSymbolSize
{
    bool Found = false;
    double Value1 = 0;
    double Value2 = 0;
};
StoredSymbolSize RecallSymbolSize(long subCategory, long itemType, long mode);
bool RememberSymbolSize(long subCategory, long itemType, long mode, double value1, double value2);
