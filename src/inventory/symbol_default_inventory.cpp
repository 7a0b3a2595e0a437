/*
 * Reads, writes, searches and deletes the fixed-size entries of the symbol default inventory file.
 * Each entry is a header (version, subcategory, item type, mode, kind, quantity and reserved
 * bytes) followed by a project inventory item. Entry numbers start at 1, entry n begins at
 * (n-1)*SymbolDefaultEntrySize, and a partial entry at the end is not counted. Each public routine
 * takes an optional open file; without one, FileInUse opens SymbolDefaultInventoryFile itself with
 * no sharing, creating it when absent. Most routines read the whole file into an image and scan
 * it, while writes and deletes rebuild the image and replace the file's contents; the
 * long-returning routines give -1 on failure or exception.
 */
#include "inventory/symbol_default_inventory.h"

#include "shell/core/app_paths.h"
#include "shell/core/log.h"

#include <QtEndian>

#include <cstring>
#include <exception>
#include <vector>

namespace {

// The file a routine works on: the caller's, or one it opens and closes itself.
class FileInUse
{
public:
    // A caller's file that is not open leaves m_file null, so the routine fails instead of opening
    // the default file.
    explicit FileInUse(DatabaseFile *given)
    {
        if (given) {
            m_file = given->isOpen() ? given : nullptr;
            return;
        }
        m_own = OpenSymbolDefaultDBFile(FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways);
        m_file = m_own.isOpen() ? &m_own : nullptr;
    }
    DatabaseFile *get() const { return m_file; }
    explicit operator bool() const { return m_file != nullptr; }

private:
    // m_file points either at the caller's file or at m_own, which holds the file this object
    // opened.
    DatabaseFile m_own;
    DatabaseFile *m_file = nullptr;
};

// During a delete, the header copy can be changed to mark the entry, while `bytes` keeps the entry
// exactly as stored.
struct Entry
{
    SymbolDefaultInventoryHeader header;
    QByteArray bytes; // the whole entry as stored
};

// The whole file and its count of full entries; false when it cannot be read.
bool ReadImage(DatabaseFile &file, QByteArray &image, long &count)
{
    if (!file.readAll(image).ok())
        return false;
    // Integer division drops trailing bytes, so three entries plus a few stray bytes count as 3.
    count = long(image.size() / SymbolDefaultEntrySize);
    return true;
}

// The whole file (the one given, else the default file for the call) and its count of
// entries; false when it cannot be read or holds none.
bool ReadEntries(DatabaseFile *given, QByteArray &image, long &count)
{
    // An empty file counts as failure here, so callers can scan from entry 1 without checking the
    // count.
    FileInUse file(given);
    return file && ReadImage(*file.get(), image, count) && count >= 1;
}

SymbolDefaultInventoryHeader HeaderAt(const QByteArray &image, long n)
{
    SymbolDefaultInventoryHeader header;
    // n is 1-based, and callers keep it within the counted entries, so the slice stays inside the
    // image.
    SymbolDefaultHeaderFromBytes(QByteArrayView(image).sliced(qsizetype(n - 1) * SymbolDefaultEntrySize, SymbolDefaultHeaderSize),
                                 header);
    return header;
}

ProjectInventoryItem ItemAt(const QByteArray &image, long n)
{
    ProjectInventoryItem item = BlankProjectItem();
    // The item starts right after the header inside its entry.
    ProjectInventoryItemFromBytes(
        QByteArrayView(image).sliced(qsizetype(n - 1) * SymbolDefaultEntrySize + SymbolDefaultHeaderSize, ProjectInventoryItemSize),
        item);
    return item;
}

bool HasKey(const SymbolDefaultInventoryHeader &h, long sub, long type, long mode)
{
    return h.SymbolSubCategory == sub && h.SymbolItemType == type && h.SymbolMode == mode;
}

// Gives the number of the first entry from `start` on that has the key and kind (and the same
// item, when `item` is given), or 0 when none does. It gives -1 for a start of 0 or less, an
// unreadable or empty file, or an exception. Searching again from the result plus 1 finds the next
// match.
long FindEntry(DatabaseFile *given, long sub, long type, long mode, long kind, long start, const ProjectInventoryItem *item)
{
    try {
        if (start <= 0)
            return -1;
        QByteArray image;
        long count = 0;
        if (!ReadEntries(given, image, count))
            return -1;
        for (long n = start; n <= count; ++n) {
            const SymbolDefaultInventoryHeader h = HeaderAt(image, n);
            if (!HasKey(h, sub, type, mode) || h.EntryKind != kind)
                continue;
            if (!item || IsSameInventoryItem(ItemAt(image, n), *item))
                return n;
        }
        return 0;
    } catch (const std::exception &) {
        return -1;
    }
}

void LogDeleteError(long number, const QString &description)
{
    LogLine(QStringLiteral("  - Error:"));
    LogLine(QStringLiteral("    - Number: ") + QString::number(number));
    LogLine(QStringLiteral("    - Desc: ") + description);
}

} // namespace

QByteArray SymbolDefaultHeaderToBytes(const SymbolDefaultInventoryHeader &header)
{
    QByteArray bytes(SymbolDefaultHeaderSize, '\0');
    char *p = bytes.data();
    // The layout is a little-endian float at offset 0, five qint32 values at offsets 4 to 20, then
    // the reserved bytes from offset 24.
    qToLittleEndian<float>(header.EntryVersion, p);
    qToLittleEndian<qint32>(header.SymbolSubCategory, p + 4);
    qToLittleEndian<qint32>(header.SymbolItemType, p + 8);
    qToLittleEndian<qint32>(header.SymbolMode, p + 12);
    qToLittleEndian<qint32>(header.EntryKind, p + 16);
    qToLittleEndian<qint32>(header.EntryQuantity, p + 20);
    std::memcpy(p + 24, header.Reserved.data(), header.Reserved.size());
    return bytes;
}

bool SymbolDefaultHeaderFromBytes(QByteArrayView bytes, SymbolDefaultInventoryHeader &header)
{
    // A short input leaves `header` untouched.
    if (bytes.size() < SymbolDefaultHeaderSize)
        return false;
    const char *p = bytes.data();
    header.EntryVersion = qFromLittleEndian<float>(p);
    header.SymbolSubCategory = qFromLittleEndian<qint32>(p + 4);
    header.SymbolItemType = qFromLittleEndian<qint32>(p + 8);
    header.SymbolMode = qFromLittleEndian<qint32>(p + 12);
    header.EntryKind = qFromLittleEndian<qint32>(p + 16);
    header.EntryQuantity = qFromLittleEndian<qint32>(p + 20);
    std::memcpy(header.Reserved.data(), p + 24, header.Reserved.size());
    return true;
}

DatabaseFile OpenSymbolDefaultDBFile(FileAccess access, FileShare share, FileCreation creation)
{
    try {
        // A blank file setting, a failed open and an exception all give a default-constructed
        // file, which callers test with isOpen().
        if (SymbolDefaultInventoryFile.trimmed().isEmpty())
            return {};
        ErrorInfo e;
        DatabaseFile file = DatabaseFile::open(SymbolDefaultInventoryFile, access, share, creation, e);
        if (!e.ok())
            return {};
        return file;
    } catch (const std::exception &) {
        return {};
    }
}

long GetSymbolDefaultEntryCount(DatabaseFile *given)
{
    FileInUse file(given);
    if (!file)
        return -1;
    qint64 size = 0;
    if (!file.get()->sizeChecked(size).ok())
        return -1;
    // The count comes from the file size without reading any entries, so a partial entry at the
    // end is ignored.
    return long(size / SymbolDefaultEntrySize);
}

long ReadSymbolDefaultInventoryRecord(DatabaseFile *given, long n, SymbolDefaultInventoryHeader &header,
                                      ProjectInventoryItem &item)
{
    try {
        FileInUse file(given);
        if (!file)
            return -1;
        qint64 size = 0;
        if (!file.get()->sizeChecked(size).ok())
            return -1;
        // Only entries 1 to the full-entry count can be read; n = 0 or one past the end gives -1.
        if (n < 1 || n > long(size / SymbolDefaultEntrySize))
            return -1;
        QByteArray bytes;
        // Reads only entry n's bytes, not the whole file.
        if (!file.get()->readAt(qint64(n - 1) * SymbolDefaultEntrySize, SymbolDefaultEntrySize, bytes).ok())
            return -1;
        SymbolDefaultHeaderFromBytes(bytes, header);
        // Returns 0 on success; the header conversion's result is not checked, only the item's.
        return ProjectInventoryItemFromBytes(QByteArrayView(bytes).sliced(SymbolDefaultHeaderSize), item) ? 0 : -1;
    } catch (const std::exception &) {
        return -1;
    }
}

long WriteSymbolDefaultInventoryRecord(DatabaseFile *given, long &n, long subCategory, long itemType, long mode,
                                       long kind, long quantity, const ProjectInventoryItem &item)
{
    try {
        FileInUse file(given);
        if (!file)
            return -1;
        QByteArray image;
        long count = 0;
        if (!ReadImage(*file.get(), image, count))
            return -1;
        // n of 0 or less appends and n from 1 to count overwrites that entry. With 4 entries, n =
        // 0 writes entry 5, n = 5 also appends, and n = 7 gives -1.
        long at = n <= 0 ? count + 1 : n;
        // An entry past the end would leave a hole of zero bytes that reads as entries.
        if (at > count + 1)
            return -1;
        // EntryVersion and Reserved keep whatever a default-constructed header holds; only the
        // key, kind and quantity are set.
        SymbolDefaultInventoryHeader header;
        header.SymbolSubCategory = qint32(subCategory);
        header.SymbolItemType = qint32(itemType);
        header.SymbolMode = qint32(mode);
        header.EntryKind = qint32(kind);
        header.EntryQuantity = qint32(quantity);
        const QByteArray entry = SymbolDefaultHeaderToBytes(header) + ProjectInventoryItemToBytes(item);
        const qsizetype offset = qsizetype(at - 1) * SymbolDefaultEntrySize;
        if (image.size() < offset + SymbolDefaultEntrySize)
            image.resize(offset + SymbolDefaultEntrySize); // an append, or over a partial entry at the end
        image.replace(offset, SymbolDefaultEntrySize, entry);
        // The whole image is written back, even when a single entry changed.
        if (!file.get()->replaceContents(image).ok())
            return -1;
        // On success the caller's n learns the number actually written, so an append reports its
        // new position.
        n = at;
        return at;
    } catch (const std::exception &) {
        return -1;
    }
}

long FindSymbolDefaultInventoryRecord(DatabaseFile *file, long subCategory, long itemType, long mode, long kind, long start)
{
    return FindEntry(file, subCategory, itemType, mode, kind, start, nullptr);
}

long FindSymbolDefaultInventoryItem(DatabaseFile *file, long subCategory, long itemType, long mode, long kind, long start,
                                    const ProjectInventoryItem &item)
{
    return FindEntry(file, subCategory, itemType, mode, kind, start, &item);
}

long GetSymbolDefaultAdditionalLists(DatabaseFile *given, long subCategory, long itemType, long mode, QString &entries,
                                     QString &quantities)
{
    // The lists are cleared first, so a failure leaves both empty.
    entries.clear();
    quantities.clear();
    try {
        QByteArray image;
        long count = 0;
        if (!ReadEntries(given, image, count))
            return -1;
        const QString sep = QStringLiteral(";");
        for (long n = 1; n <= count; ++n) {
            const SymbolDefaultInventoryHeader h = HeaderAt(image, n);
            // Only entries of kind 1 are collected. For example, matching entries 2 and 5 with
            // quantities 1 and 3 give "2;5" and "1;3"; finding none still returns 0.
            if (!HasKey(h, subCategory, itemType, mode) || h.EntryKind != 1)
                continue;
            entries += (entries.isEmpty() ? QString() : sep) + QString::number(n);
            quantities += (quantities.isEmpty() ? QString() : sep) + QString::number(h.EntryQuantity);
        }
        return 0;
    } catch (const std::exception &) {
        return -1;
    }
}

long CountSymbolDefaultAdditionalItems(DatabaseFile *given, long subCategory, long itemType, long mode,
                                       const ProjectItemArray &items)
{
    try {
        QByteArray image;
        long count = 0;
        if (!ReadEntries(given, image, count))
            return -1;
        // Counts from the array's upper bound minus 1, then adds each entry with the key, of any
        // kind, for which FindProjectInventoryItem from index 1 gives 0. With an upper bound of 4
        // and two such entries, the result is 5.
        long total = ItemArrayUpperBound(items) - 1;
        for (long n = 1; n <= count; ++n) {
            if (!HasKey(HeaderAt(image, n), subCategory, itemType, mode))
                continue;
            if (FindProjectInventoryItem(ItemAt(image, n), items, 1) == 0)
                ++total;
        }
        return total;
    } catch (const std::exception &) {
        return -1;
    }
}

// Removes every entry with the key and kind (and the same item when matchItem is set) by rewriting
// the file without them. Returns 0 when nothing matched, with no write. An unreadable or empty
// file, or a failed write, gives -1 and logs an error.
long DeleteSymbolDefaultDBItemRecord(DatabaseFile *given, long subCategory, long itemType, long mode, long kind,
                                     bool matchItem, const ProjectInventoryItem &item)
{
    LogLine(QString());
    LogLine(QStringLiteral("Delete Symbol Default DB Item Record"));
    long result = -1;
    try {
        FileInUse file(given);
        QByteArray image;
        long count = 0;
        if (file && ReadImage(*file.get(), image, count) && count >= 1) {
            std::vector<Entry> entries;
            entries.reserve(size_t(count));
            bool marked = false;
            for (long n = 1; n <= count; ++n) {
                Entry e{HeaderAt(image, n), image.mid(qsizetype(n - 1) * SymbolDefaultEntrySize, SymbolDefaultEntrySize)};
                if (HasKey(e.header, subCategory, itemType, mode) && e.header.EntryKind == kind
                    && (!matchItem || IsSameInventoryItem(ItemAt(image, n), item))) {
                    // A subcategory of 0 marks the entry. A stored entry whose subcategory is
                    // already 0 is treated the same way, and so it is dropped as well.
                    e.header.SymbolSubCategory = 0;
                    marked = true;
                }
                entries.push_back(std::move(e));
            }
            if (!marked) {
                result = 0;
            } else {
                // Marked entries move behind the others, which keep their order; the file
                // ends at the first marked one.
                bool moved = true;
                // Each pass moves an unmarked entry one place ahead of a marked one, until a pass
                // makes no swap. For example, marked, A, B becomes A, marked, B, then A, B,
                // marked, and the file keeps A and B.
                while (moved) {
                    moved = false;
                    for (size_t i = 0; i + 1 < entries.size(); ++i) {
                        if (entries[i].header.SymbolSubCategory == 0 && entries[i + 1].header.SymbolSubCategory >= 1) {
                            std::swap(entries[i], entries[i + 1]);
                            moved = true;
                        }
                    }
                }
                QByteArray kept;
                for (const Entry &e : entries) {
                    if (e.header.SymbolSubCategory == 0)
                        break;
                    // The stored bytes are written, so the zeroed subcategory used for marking
                    // never reaches the file.
                    kept += e.bytes;
                }
                if (file.get()->replaceContents(kept).ok())
                    result = 0;
            }
        }
        // A failure without an exception is logged with number 0 and no description.
        if (result != 0)
            LogDeleteError(0, QString());
    } catch (const std::exception &e) {
        // Exceptions are logged with number -3 and their message.
        LogDeleteError(-3, QString::fromLocal8Bit(e.what()));
        result = -1;
    }
    LogLine(QStringLiteral("Exit delete symbol default db item record"));
    return result;
}
