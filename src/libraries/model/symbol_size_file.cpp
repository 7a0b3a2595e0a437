/*
 * Keeps the file of per-kind symbol sizes in memory and reads and writes its 64-byte records by
 * number. open loads the whole file once. The record routines work on those bytes through FileUse,
 * which either borrows a caller's open file or opens one for the length of the call. Find locates
 * a record by its key, Read copies its value block, and Write builds a whole record in a copy of
 * the bytes and hands it to replace. Recall and Remember chain these on a file they open
 * themselves, so Remember's write sees the same bytes its search did.
 */
#include "libraries/model/symbol_size_file.h"

#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>

namespace {

// memcpy moves the 8 bits unchanged into the double rather than converting the integer's value.
double ReadDouble(const char *p)
{
    const quint64 u = qFromLittleEndian<quint64>(p);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

// The counterpart of ReadDouble: the float's bits stored as 4 little-endian bytes at p, as
// PutDouble does with 8.
void PutSingle(char *p, float v)
{
    quint32 u;
    std::memcpy(&u, &v, 4);
    qToLittleEndian(u, p);
}

void PutDouble(char *p, double v)
{
    quint64 u;
    std::memcpy(&u, &v, 8);
    qToLittleEndian(u, p);
}

// The given file, or one this call opens and closes itself.
class FileUse
{
public:
    // With a null pointer the file is opened here and owned by m_own, so it is closed when this
    // object leaves the caller's scope; m_file is then null when opening failed.
    explicit FileUse(SymbolSizeFile *given)
    {
        if (given) {
            m_file = given;
        } else {
            m_own = OpenSymbolSizeFile();
            m_file = m_own.get();
        }
    }
    SymbolSizeFile *get() const { return m_file; }

private:
    std::unique_ptr<SymbolSizeFile> m_own;
    SymbolSizeFile *m_file = nullptr;
};

// Key fields are 32-bit, so a value outside that range is stored as the nearest limit instead of
// wrapping.
qint32 ToLong32(long v)
{
    if (v > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (v < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(v);
}

} // namespace

std::unique_ptr<SymbolSizeFile> SymbolSizeFile::open(const QString &path, QString *errorText)
{
    auto fail = [errorText](const QString &text) {
        if (errorText)
            *errorText = text;
        return std::unique_ptr<SymbolSizeFile>();
    };
    if (path.trimmed().isEmpty())
        return fail(QStringLiteral("No symbol size file is set."));
    const QFileInfo fi(path);
    if (fi.isDir())
        return fail(QStringLiteral("\"%1\" is a folder.").arg(path));
    // Checked before opening, so an oversized file is refused without being read.
    if (fi.exists() && fi.size() > SymbolSizeFileMaxBytes)
        return fail(QStringLiteral("\"%1\" is damaged: %2 bytes is far more than it can hold.").arg(path, QString::number(fi.size())));
    QFile file(path);
    // Read and write access, created when missing.
    if (!file.open(QIODevice::ReadWrite))
        return fail(QStringLiteral("\"%1\" could not be opened: %2").arg(path, file.errorString()));
    // Reading one byte past the limit catches a file that grew since the check; fewer bytes than
    // the file's size also fails.
    QByteArray bytes = file.read(SymbolSizeFileMaxBytes + 1);
    if (bytes.size() != file.size() || bytes.size() > SymbolSizeFileMaxBytes)
        return fail(QStringLiteral("\"%1\" could not be read whole.").arg(path));
    std::unique_ptr<SymbolSizeFile> f(new SymbolSizeFile);
    f->m_path = path;
    f->m_bytes = bytes;
    return f;
}

bool SymbolSizeFile::replace(const QByteArray &bytes, QString *errorText)
{
    // The disk is written first; m_bytes changes only on success, so after a failure memory still
    // matches the file.
    const ErrorInfo e = WriteFileAtomic(m_path, bytes);
    if (!e.ok()) {
        if (errorText)
            *errorText = e.Description;
        return false;
    }
    m_bytes = bytes;
    return true;
}

std::unique_ptr<SymbolSizeFile> OpenSymbolSizeFile()
{
    QString why;
    std::unique_ptr<SymbolSizeFile> f = SymbolSizeFile::open(SymbolDynamicSizeFilePath, &why);
    if (!f)
        LogLine(QStringLiteral("  - Symbol size file not opened: ") + why);
    return f;
}

long FindSymbolSizeRecord(SymbolSizeFile *file, long subCategory, long itemType, long mode)
{
    FileUse use(file);
    SymbolSizeFile *f = use.get();
    // -1 (no file or no whole record) and 0 (no match) are both treated as not found by Recall and
    // Remember.
    if (!f || f->wholeRecords() < 1)
        return -1;
    const char *data = f->bytes().constData();
    // Record n starts at (n - 1) * 64, with sub-category at +4, item type at +8 and mode at +12;
    // the marker at +0 is not compared. Example: record 3 starts at 128, its keys at 132, 136 and
    // 140.
    for (qint64 n = 1; n <= f->wholeRecords(); ++n) {
        const char *key = data + (n - 1) * SymbolSizeRecordSize;
        if (qFromLittleEndian<qint32>(key + 4) == subCategory && qFromLittleEndian<qint32>(key + 8) == itemType
            && (mode == 0 || qFromLittleEndian<qint32>(key + 12) == mode))
            return long(n);
    }
    return 0;
}

long ReadSymbolSizeRecord(SymbolSizeFile *file, long n, SymbolSizeValueBlock &values)
{
    FileUse use(file);
    SymbolSizeFile *f = use.get();
    if (!f || n < 1 || n > f->wholeRecords())
        return -1;
    // The value block follows the 24-byte key: record 2's block starts at 64 + 24 = 88.
    const char *block = f->bytes().constData() + (qint64(n) - 1) * SymbolSizeRecordSize + SymbolSizeKeySize;
    values.Value1 = ReadDouble(block);
    values.Value2 = ReadDouble(block + 8);
    std::memcpy(values.Extra.data(), block + 16, values.Extra.size());
    return 0;
}

long WriteSymbolSizeRecord(SymbolSizeFile *file, long &n, long subCategory, long itemType, long mode,
                           const SymbolSizeValueBlock &values)
{
    FileUse use(file);
    SymbolSizeFile *f = use.get();
    if (!f)
        return -1;
    const qint64 whole = f->wholeRecords();
    const qint64 target = n < 1 ? whole + 1 : qint64(n);
    // Records beyond the one after the last would leave a gap of keyless records.
    if (target > whole + 1)
        return -1;
    QByteArray bytes = f->bytes();
    const qint64 offset = (target - 1) * SymbolSizeRecordSize;
    // wholeRecords rounds down, so a partial tail starts at offset. Example: 200 bytes hold 3
    // records; record 4 goes at 192 and the file becomes 256 bytes.
    if (target == whole + 1)
        bytes.resize(qsizetype(offset + SymbolSizeRecordSize)); // over a partial last record
    char *r = bytes.data() + offset;
    // Zeroing first clears the bytes resize added and the key's bytes 16 to 23; then come the
    // marker, keys, values at 24 and 32, and Extra at 40 to 63.
    std::memset(r, 0, SymbolSizeRecordSize);
    PutSingle(r, 1.0f);
    qToLittleEndian(ToLong32(subCategory), r + 4);
    qToLittleEndian(ToLong32(itemType), r + 8);
    qToLittleEndian(ToLong32(mode), r + 12);
    PutDouble(r + 24, values.Value1);
    PutDouble(r + 32, values.Value2);
    std::memcpy(r + 40, values.Extra.data(), values.Extra.size());
    QString why;
    if (!f->replace(bytes, &why)) {
        LogLine(QStringLiteral("  - Symbol size file not written: ") + why);
        return -1;
    }
    // n is set only after a successful write, so a failed append leaves the caller's n as given.
    n = long(target);
    return n;
}

StoredSymbolSize RecallSymbolSize(long subCategory, long itemType, long mode)
{
    StoredSymbolSize out;
    std::unique_ptr<SymbolSizeFile> f = OpenSymbolSizeFile();
    if (!f)
        return out;
    const long n = FindSymbolSizeRecord(f.get(), subCategory, itemType, mode);
    SymbolSizeValueBlock values;
    if (n > 0 && ReadSymbolSizeRecord(f.get(), n, values) == 0) {
        out.Found = true;
        out.Value1 = values.Value1;
        out.Value2 = values.Value2;
    }
    return out;
}

bool RememberSymbolSize(long subCategory, long itemType, long mode, double value1, double value2)
{
    std::unique_ptr<SymbolSizeFile> f = OpenSymbolSizeFile();
    if (!f)
        return false;
    // Reading an existing record first keeps its 24 Extra bytes; with n 0 or -1 the block stays
    // zero and the write appends, as record 1 when the file is shorter than one record.
    long n = FindSymbolSizeRecord(f.get(), subCategory, itemType, mode);
    SymbolSizeValueBlock values;
    if (n > 0)
        ReadSymbolSizeRecord(f.get(), n, values);
    values.Value1 = value1;
    values.Value2 = value2;
    return WriteSymbolSizeRecord(f.get(), n, subCategory, itemType, mode, values) > 0;
}
