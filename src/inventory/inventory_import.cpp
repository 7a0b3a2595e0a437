/*
 * Merges a package folder of selection lists (.zql), category files (.zqc) and item files (.zqi)
 * into an inventory database folder, then merges the package's QuickLink.dat into the database's
 * quick links. ImportInventoryDatabase takes lists first and categories next, then builds the
 * category keys from the merged destination and checks each item file against them. Text files
 * gain only the entries they lack, and item files gain only records not already held, each with a
 * fresh id from one RecordIdList for the run. A file that is not what its name says, or that does
 * not fit, is refused whole, left untouched and described in the report.
 * ImportNewInventoryAtStartup runs both imports for the folder stored in the settings, asks before
 * merging into a database that already has files, and deletes merged package files only after the
 * quick links have been renumbered through them.
 */
#include "inventory/inventory_import.h"

#include "platform/cp1252.h"
#include "inventory/database_files.h"
#include "inventory/item_classes.h"
#include "inventory/record_ids.h"
#include "inventory/retail_pricing.h"
#include "inventory/text_forms.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "shell/core/settings.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <exception>
#include <optional>

namespace {

const QString kQuickLinkFile = QStringLiteral("QuickLink.dat");

// Any ImportProgress hook may be empty; these wrappers then do nothing, so imports also run
// without a bar.
void Show(const ImportProgress &p, const QString &caption)
{
    if (p.show)
        p.show(caption);
}
void SetValue(const ImportProgress &p, int value)
{
    if (p.setValue)
        p.setValue(value);
}
void Hide(const ImportProgress &p)
{
    if (p.hide)
        p.hide();
}

QString FileNameOf(const QString &path) { return QFileInfo(path).fileName(); }

// The paragraph break of messages (set at start-up; tools and tests run without it).
QString Paragraph() { return NewLine2.isEmpty() ? QStringLiteral("\r\n\r\n") : NewLine2; }

// Only the file name is logged, not its folder, and the error's description follows in parentheses
// when it has one, e.g. "  - Cannot open, skipped: Lights.zqi".
void LogProblem(const QString &what, const QString &path, const ErrorInfo &e = {})
{
    QString line = QStringLiteral("  - ") + what + QStringLiteral(": ") + FileNameOf(path);
    if (!e.Description.isEmpty())
        line += QStringLiteral(" (") + e.Description + QLatin1Char(')');
    LogLine(line);
}

// A package file worth opening: a plain name of its kind and a sane size.
bool AcceptPackageFile(const QString &path, const QString &extension)
{
    // A file rejected here is only logged, not refused: finish puts it among FailedFiles, and the
    // results text counts it among the files not imported completely.
    if (!IsPlainInventoryFileName(FileNameOf(path), extension)) {
        LogProblem(QStringLiteral("Not a plain file name, skipped"), path);
        return false;
    }
    if (QFileInfo(path).size() > MaxImportFileBytes) {
        LogProblem(QStringLiteral("File too large, skipped"), path);
        return false;
    }
    return true;
}

// Used only to word a refusal; any extension other than zqi or zqc is called a selection list.
QString KindOfPackageFile(const QString &path)
{
    if (path.endsWith(QStringLiteral(".zqi"), Qt::CaseInsensitive))
        return QStringLiteral("item");
    if (path.endsWith(QStringLiteral(".zqc"), Qt::CaseInsensitive))
        return QStringLiteral("category");
    return QStringLiteral("selection list");
}

// A package file refused whole: kept, and named in the results with the cause.
bool Refuse(const QString &path, const QString &sentence, InventoryImportReport &report)
{
    // Always returns false so callers can return it as their failure. RefusedFiles and
    // RefusalCauses grow together, so one index names both a file and its cause. The file also
    // reaches FailedFiles through finish, which is why the results text subtracts the refused
    // count.
    LogLine(QStringLiteral("  - Refused and kept: ") + sentence);
    report.RefusedFiles.append(path);
    report.RefusalCauses.append(sentence);
    return false;
}

// A file that is not what its name says.
bool RefuseAsNotThatKind(const QString &path, const QString &why, InventoryImportReport &report)
{
    return Refuse(path,
                  FileNameOf(path) + QStringLiteral(" is not an inventory ") + KindOfPackageFile(path)
                      + QStringLiteral(" file: ") + why
                      + QStringLiteral(". Nothing was imported from it and it was left where it was."),
                  report);
}

// A sound file that cannot go into this database.
bool RefuseAsNotFitting(const QString &path, const QString &why, InventoryImportReport &report)
{
    return Refuse(path,
                  FileNameOf(path) + QStringLiteral(" was not imported: ") + why
                      + QStringLiteral(". It was left where it was."),
                  report);
}

QString WholeRecordsFault(qint64 bytes, int width)
{
    // Example with width 64: 128 bytes give an empty string, while 130 bytes give "its 130 bytes
    // are not a whole number of 64-byte records".
    return bytes % width == 0 ? QString()
                              : QStringLiteral("its %1 bytes are not a whole number of %2-byte records").arg(bytes).arg(width);
}

// Merges one text record file (categories, selection lists); true when it merged without
// an error.
bool MergeTextFile(const QString &sourcePath, const QString &destinationFolder, int width,
                   InventoryImportReport &report)
{
    ErrorInfo e;
    DatabaseFile source = OpenDatabaseFile(sourcePath, FileAccess::Read, FileShare::Read, FileCreation::OpenExisting, e);
    if (!source) {
        LogProblem(QStringLiteral("Cannot open, skipped"), sourcePath, e);
        return false;
    }
    // The length is checked before anything is read. size() gives 0 when the size cannot be read,
    // which passes here and leaves the read below to fail.
    if (const QString fault = WholeRecordsFault(source.size(), width); !fault.isEmpty())
        return RefuseAsNotThatKind(sourcePath, fault, report);
    QStringList entries;
    // Entries are used from index 1 throughout, so a list of size 1 or less holds nothing to
    // merge.
    e = ReadAllTextRecords(source, width, entries);
    source.close();
    if (!e.ok()) {
        LogProblem(QStringLiteral("Cannot read"), sourcePath, e);
        return false;
    }
    // One bad entry refuses the whole file before the destination is opened, so a refused file
    // never adds part of itself.
    for (qsizetype i = 1; i < entries.size(); ++i) {
        if (const QString fault = TextRecordFault(entries[i]); !fault.isEmpty())
            return RefuseAsNotThatKind(sourcePath, QStringLiteral("entry %1 ").arg(i) + fault, report);
    }
    // An empty source counts as merged, so it is recorded, and deleted when asked, like any other
    // merged file.
    if (entries.size() <= 1)
        return true;

    const QString destinationPath = ResolveFileNameNoCase(destinationFolder, FileNameOf(sourcePath));
    DatabaseFile destination =
        OpenDatabaseFile(destinationPath, FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways, e);
    if (!destination) {
        LogProblem(QStringLiteral("Cannot open"), destinationPath, e);
        return false;
    }
    QStringList held;
    e = ReadAllTextRecords(destination, width, held);
    if (!e.ok()) {
        LogProblem(QStringLiteral("Cannot read"), destinationPath, e);
        return false;
    }
    // Keys are compared in upper case, so "Exterior" in the package matches a held "EXTERIOR".
    // Each accepted entry joins heldKeys, so an entry repeated in the package is added only once.
    QSet<QString> heldKeys;
    for (qsizetype i = 1; i < held.size(); ++i)
        heldKeys.insert(held[i].toUpper());

    bool failed = false;
    QStringList toAdd;
    for (qsizetype i = 1; i < entries.size(); ++i) {
        const QString key = entries[i].toUpper();
        if (heldKeys.contains(key))
            continue;
        // This check applies only to category files, whose names become parts of keys and of file
        // names.
        if (width == CategoryRecordSize && !IsPlainCategoryName(entries[i])) {
            // It would name files outside the database folder, or break the key apart.
            LogProblem(QStringLiteral("Category name that cannot be part of a file name, not added"), sourcePath);
            continue;
        }
        // The width limits encoded bytes, not characters: width 30 refuses an entry that encodes
        // to 31 bytes. That entry counts as a failed write and keeps the source as not merged,
        // while the other entries still go in.
        if (EncodeCp1252(entries[i]).size() > width) {
            ++report.FailedWrites;
            failed = true;
            LogProblem(QStringLiteral("Entry longer than the record, not added"), sourcePath);
            continue;
        }
        heldKeys.insert(key);
        toAdd.append(entries[i]);
    }
    e = AppendFixedTextRecords(destination, width, toAdd);
    if (e.ok()) {
        report.EntriesAdded += long(toAdd.size());
    } else {
        report.FailedWrites += long(toAdd.size());
        LogProblem(QStringLiteral("Cannot write"), destinationPath, e);
        failed = true;
    }
    // Skipped duplicates and refused category names do not fail the merge; only over-long entries
    // and write failures do.
    return !failed;
}

// Whether a package item is to be added to the destination records.
bool IsItemToAdd(DbItemRecordBytes item, const DbItemImageIndex &destination, DbItemRecord &decoded)
{
    // A match found with costs means the item is already held as it is, so it is not added. With
    // no match at all it is added. When it matches only without costs, it is added only if the
    // package copy has a cost of its own (myCost above 0). decoded is filled whenever the answer
    // may be true.
    const DbItemImageIndex::Found found = destination.find(item);
    if (found.withCosts >= 0)
        return false;
    DbItemRecordFromBytesAsStored(QByteArrayView(item.data(), DbItemRecordSize), decoded);
    if (found.withoutCosts < 0)
        return true;
    float myCost = 0, storedRetail = 0;
    GetDbItemCosts(decoded, myCost, storedRetail);
    return myCost > 0;
}

// Records read a slice at a time into one buffer, so an item file of any size is gone
// through without a copy of its own.
constexpr long kRecordsPerRead = 1024;

// Hands each of the file's first count records to visit (its index from 0 and its bytes).
template <typename Visit>
ErrorInfo VisitItemRecords(const DatabaseFile &file, long count, Visit visit)
{
    // Example: a count of 2500 reads 1024, 1024 and then 452 records into one buffer of 1024
    // records. The bytes handed to visit point into that buffer and are overwritten by the next
    // read, so visit must copy anything it keeps.
    QByteArray buffer(qsizetype(std::min(count, kRecordsPerRead)) * DbItemRecordSize, Qt::Uninitialized);
    for (long first = 0; first < count; first += kRecordsPerRead) {
        const long n = std::min(kRecordsPerRead, count - first);
        // readAt fails on a short read, so a file that has shrunk ends the walk with that error,
        // after the records already visited.
        const ErrorInfo e = file.readAt(qint64(first) * DbItemRecordSize, qint64(n) * DbItemRecordSize, buffer.data());
        if (!e.ok())
            return e;
        for (long i = 0; i < n; ++i)
            visit(first + i, DbItemRecordBytes(buffer.constData() + qsizetype(i) * DbItemRecordSize));
    }
    return ErrorInfo::success();
}

// Why a package item cannot be taken: words that follow "record 2 ". notAnItem when the
// record is no item record at all, so the file is something else renamed.
struct ItemFault
{
    QString words;
    bool notAnItem = false;
};
ItemFault ClassifyItemFault(const DbItemRecord &record);

// The category keys (upper case) the manager's tree shows for a database folder, built as
// the tree builds them: every main category; for each category file of at most three
// parts under a main category, the path its name spells and the sub categories it lists.
QSet<QString> DatabaseCategoryKeys(const QString &folder)
{
    QSet<QString> keys;
    for (const QString &path : ListInventoryFiles(folder, {QStringLiteral("*.zqc")})) {
        const QString fileName = FileNameOf(path);
        // The category path comes from the file name: "Lights_Exterior.zqc" gives LIGHTS and
        // EXTERIOR. A file with more than three parts, or whose first part is not a main category,
        // adds no keys.
        const QStringList parts = fileName.left(fileName.size() - 4).trimmed().toUpper().split(QLatin1Char('_'));
        if (parts.size() > 3 || GetItemClassFromCategoryPath({parts[0]}) == 0)
            continue;
        QString owner = parts[0];
        // Each prefix after the first part becomes a key: LIGHTS_EXTERIOR_WALL adds
        // LIGHTS_EXTERIOR and LIGHTS_EXTERIOR_WALL. A main category alone is never added here;
        // IsMainCategory covers it.
        for (qsizetype i = 1; i < parts.size(); ++i) {
            owner += QLatin1Char('_') + parts[i].trimmed();
            keys.insert(owner);
        }
        ErrorInfo e;
        DatabaseFile file = OpenDatabaseFile(path, FileAccess::Read, FileShare::Read, FileCreation::OpenExisting, e);
        QStringList names;
        // An unreadable category file keeps the keys its name gave; only the sub categories it
        // lists are lost.
        if (!file || !ReadAllTextRecords(file, CategoryRecordSize, names).ok())
            continue;
        for (qsizetype i = 1; i < names.size(); ++i) {
            // Each listed name adds one level under the file's own path: a LIGHTS file that lists
            // "Exterior" adds LIGHTS_EXTERIOR. Names that could not be part of a key are left out.
            if (IsPlainCategoryName(names[i]))
                keys.insert(owner + QLatin1Char('_') + names[i].trimmed().toUpper());
        }
    }
    return keys;
}

bool IsMainCategory(const QString &name)
{
    return !name.isEmpty() && GetItemClassFromCategoryPath({name}) != 0;
}

// A category key as the tree shows it: the main category's own name, then the sub
// categories ("Lights > EXTERIOR").
QString CategoryCaption(const QString &key)
{
    // Only the first part is replaced, by the first MainCategoryNames entry equal to it in any
    // case. Sub categories keep their case, so "LIGHTS_EXTERIOR" shows as "Lights > EXTERIOR" when
    // that entry is "Lights".
    QStringList parts = key.split(QLatin1Char('_'));
    for (const QString &name : MainCategoryNames) {
        if (!name.isEmpty() && name.compare(parts[0], Qt::CaseInsensitive) == 0) {
            parts[0] = name;
            break;
        }
    }
    return parts.join(QStringLiteral(" > "));
}

bool IsPlainItemRecord(DbItemRecordBytes record);

// Whether an item file can go into the destination whole, and refuses it when not: every
// record an item this version knows, the category one the tree shows, every record of the
// category's class (an item of another class would be read through the wrong fields and
// priced wrong). Only records that may be at fault are decoded.
bool CheckPackageItems(const QString &sourcePath, const DatabaseFile &source, long count,
                       const QSet<QString> &categories, InventoryImportReport &report)
{
    const QString fileName = FileNameOf(sourcePath);
    const QString key = fileName.left(fileName.size() - 4);
    // The key and the class come from the file name as spelled in the package, and every record is
    // compared with this class.
    const int categoryClass = ItemFileClass(fileName);
    std::optional<QString> notAnItem, unknownClass;
    qint32 unknownClassNumber = 0;
    std::optional<std::pair<long, qint32>> otherClass;
    // One pass over the records: the first record of another class is remembered, and each record
    // that may be at fault is classified. Once a record that is not an item is found, decoding
    // stops, but the class scan goes on.
    const ErrorInfo e = VisitItemRecords(source, count, [&](long i, DbItemRecordBytes record) {
        if (!otherClass && record.itemClass() != categoryClass)
            otherClass.emplace(i, record.itemClass());
        if (notAnItem || IsPlainItemRecord(record))
            return;
        DbItemRecord decoded;
        DbItemRecordFromBytesAsStored(QByteArrayView(record.data(), DbItemRecordSize), decoded);
        const ItemFault fault = ClassifyItemFault(decoded);
        if (fault.words.isEmpty())
            return;
        // Indexes start at 0 and record numbers for the user start at 1: index 4 is "record 5".
        const QString why = QStringLiteral("record %1 ").arg(i + 1) + fault.words;
        if (fault.notAnItem) {
            notAnItem = why;
        } else if (!unknownClass) {
            unknownClass = why;
            unknownClassNumber = decoded.ItemClass;
        }
    });
    if (!e.ok()) {
        LogProblem(QStringLiteral("Cannot read"), sourcePath, e);
        return false;
    }
    // Each file gets one cause, taken in this order: not an item file, an unknown item class, a
    // category the tree does not show, then a record of another class.
    if (notAnItem)
        return RefuseAsNotThatKind(sourcePath, *notAnItem, report);
    if (unknownClass) {
        RefuseAsNotFitting(sourcePath, *unknownClass, report);
        LogLine(QStringLiteral("    - Item class: ") + QString::number(unknownClassNumber));
        return false;
    }
    // A main category's own key is always accepted; any other key must be one that
    // DatabaseCategoryKeys found, compared in upper case.
    if (!IsMainCategory(key) && !categories.contains(key.toUpper()))
        return RefuseAsNotFitting(sourcePath,
                                  QStringLiteral("its category ") + CategoryCaption(key)
                                      + QStringLiteral(" is neither in the inventory nor defined by the package's "
                                                       "category files"),
                                  report);
    if (otherClass)
        return RefuseAsNotFitting(sourcePath,
                                  QStringLiteral("record %1 is not an item of %2 (its item class is %3, the "
                                                 "category's is %4)")
                                      .arg(otherClass->first + 1)
                                      .arg(CategoryCaption(key))
                                      .arg(otherClass->second)
                                      .arg(categoryClass),
                                  report);
    return true;
}

bool MergeItemFile(const QString &sourcePath, const QString &destinationFolder, const QSet<QString> &categories,
                   RecordIdList &runIds, InventoryImportReport &report)
{
    ErrorInfo e;
    // The source is opened without sharing and held through both the check and the merge.
    DatabaseFile source = OpenDatabaseFile(sourcePath, FileAccess::Read, FileShare::None, FileCreation::OpenExisting, e);
    if (!source) {
        LogProblem(QStringLiteral("Cannot open, skipped"), sourcePath, e);
        return false;
    }
    if (const QString fault = WholeRecordsFault(source.size(), DbItemRecordSize); !fault.isEmpty())
        return RefuseAsNotThatKind(sourcePath, fault, report);
    const long count = GetDbItemRecordCount(source);
    if (count < 1)
        return true;
    // The check runs before the destination is opened, so a refused file leaves the database
    // untouched.
    if (!CheckPackageItems(sourcePath, source, count, categories, report))
        return false;
    const QString destinationPath = ResolveFileNameNoCase(destinationFolder, FileNameOf(sourcePath));
    DatabaseFile destination =
        OpenDatabaseFile(destinationPath, FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways, e);
    if (!destination) {
        LogProblem(QStringLiteral("Cannot open"), destinationPath, e);
        return false;
    }
    // The held records are matched in place; only items to add are decoded.
    QByteArrayView held;
    // The view is valid only until the content is replaced, so everything that uses it, the index
    // included, ends in the block below before the append.
    e = destination.view(held);
    if (!e.ok()) {
        LogProblem(QStringLiteral("Cannot read"), destinationPath, e);
        return false;
    }
    QList<DbItemRecord> toAdd;
    {
        const DbItemImageIndex heldIndex(held);
        DbItemRecord item;
        // item is one decoded record reused for every package record; toAdd.append keeps its own
        // copy.
        e = VisitItemRecords(source, count, [&](long, DbItemRecordBytes record) {
            if (IsItemToAdd(record, heldIndex, item))
                toAdd.append(item);
        });
    }
    if (!e.ok()) {
        LogProblem(QStringLiteral("Cannot read"), sourcePath, e);
        return false;
    }
    if (toAdd.isEmpty())
        return true;
    // The ids already in the destination join runIds before new ids are taken. runIds is shared by
    // every item file of the run, so it also holds the ids of earlier files.
    QVector<long> heldIds;
    e = GetAllDbItemRecordIds(destination, heldIds);
    if (!e.ok()) {
        report.FailedWrites += long(toAdd.size());
        LogProblem(QStringLiteral("Cannot read the record ids"), destinationPath, e);
        return false;
    }
    runIds.append(heldIds);
    for (DbItemRecord &item : toAdd)
        item.RecordId = qint32(runIds.takeNewId());
    // A failed append counts every chosen record as a failed write and keeps the source file.
    e = AppendDbItemRecords(destination, toAdd);
    if (!e.ok()) {
        report.FailedWrites += long(toAdd.size());
        LogProblem(QStringLiteral("Cannot write"), destinationPath, e);
        return false;
    }
    report.RecordsAdded += long(toAdd.size());
    return true;
}

const QStringList &PackagePatterns()
{
    // Built once, on first use.
    static const QStringList patterns{QStringLiteral("*.zqc"), QStringLiteral("*.zqi"), QStringLiteral("*.zql")};
    return patterns;
}

QStringList FilesOfKind(const QString &folder, const QString &extension)
{
    return ListInventoryFiles(folder, {QStringLiteral("*.") + extension});
}

// A character a record text can hold: NUL (a field never assigned), or a character of the
// code page that is not a control character (the code page's undefined bytes decode to
// U+0081 .. U+009D).
bool IsRecordTextChar(QChar c)
{
    const char16_t u = c.unicode();
    // Example: U+0041 and U+00E9 pass; U+0009, U+007F and U+0085 fail.
    return u == 0 || (u >= 0x20 && u != 0x7F && (u < 0x80 || u > 0x9F));
}

QString TextFault(const QString &text)
{
    for (const QChar c : text) {
        if (!IsRecordTextChar(c))
            return QStringLiteral("has a character that is not text (code %1)").arg(int(c.unicode()));
    }
    return QString();
}

// Item numbers are counts, ratings and money: nothing beyond a billion, and nothing so
// small that it cannot be shown or priced (a float made of text bytes is one or the other).
constexpr double MaxItemNumber = 1e9;
// Example: 0, 0.5 and 1e9 pass; 2e9 and 1e-7 fail, as do infinities and NaN.
constexpr double MinItemNumber = 1e-6;

// A class number a later version could add; beyond it the bytes were never a class.
constexpr qint32 MaxPlausibleItemClass = 0xFFFF;

// Where a field stands for the user: its caption in the record's class.
QString FieldWhere(const DbItemRecord &record, const RecordFieldInfo &f)
{
    // The first field id of the class whose placement uses this record field gives the caption; a
    // field that none of them uses is named by its layout name.
    for (int id : GetItemClassFields(record.ItemClass)) {
        if (GetInventoryFieldPlacement(record.ItemClass, id).field == f.field)
            return QStringLiteral("its ") + GetInventoryFieldCaption(id);
    }
    return QStringLiteral("a field its class does not use (") + QString::fromLatin1(f.name) + QLatin1Char(')');
}

ItemFault ClassifyItemFault(const DbItemRecord &record)
{
    // A class outside 1 to 65535 means the bytes were never an item record, so the file counts as
    // something else renamed.
    if (record.ItemClass < 1 || record.ItemClass > MaxPlausibleItemClass)
        return {QStringLiteral("has no item class (%1)").arg(record.ItemClass), true};
    // Fields are checked in layout order and the first fault is reported; text and number faults
    // also mark the record as not an item.
    for (const RecordFieldInfo &f : DbItemRecordLayout()) {
        if (f.kind == RecordFieldKind::Text) {
            if (const QString fault = TextFault(RecordText(record, f.field).value()); !fault.isEmpty())
                return {fault + QStringLiteral(" in ") + FieldWhere(record, f), true};
        } else if (f.kind == RecordFieldKind::Single) {
            const double v = *RecordSingle(record, f.field);
            const double size = std::fabs(v);
            if (!std::isfinite(v) || size > MaxItemNumber || (size != 0 && size < MinItemNumber))
                return {QStringLiteral("has a number no item holds in ") + FieldWhere(record, f) + QStringLiteral(" (")
                            + QString::number(v, 'g', 7) + QLatin1Char(')'),
                        true};
        }
    }
    // Reached only when every field is sound: a class above ItemClassCount but within 65535 is
    // refused as not fitting rather than as another kind of file.
    if (record.ItemClass > ItemClassCount)
        return {QStringLiteral("has an item class this version does not know"), false};
    return {};
}

// Text bytes that decode to characters a record text can hold.
const std::array<bool, 256> &PlainTextBytes()
{
    // Built once, on the first call: for each byte, whether its code-page character passes
    // IsRecordTextChar.
    static const std::array<bool, 256> plain = [] {
        std::array<bool, 256> p{};
        for (int b = 0; b < 256; ++b)
            p[size_t(b)] = IsRecordTextChar(Cp1252ToChar(uchar(b)));
        return p;
    }();
    return plain;
}

// True only for a record ClassifyItemFault finds no fault in, read from its bytes: the
// check of every package record without decoding it. A record that may be at fault is
// classified from its decoded form, which also words the fault.
bool IsPlainItemRecord(DbItemRecordBytes record)
{
    // Classes above ItemClassCount return false even when every field is sound, so that
    // ClassifyItemFault words them. The bounds and number tests here must match
    // ClassifyItemFault's, or a record it would refuse could pass without being decoded.
    if (record.itemClass() < 1 || record.itemClass() > ItemClassCount)
        return false;
    const std::array<bool, 256> &plainText = PlainTextBytes();
    for (const RecordFieldInfo &f : DbItemRecordLayout()) {
        const char *at = record.data() + f.offset;
        if (f.kind == RecordFieldKind::Text) {
            for (int i = 0; i < f.width; ++i) {
                if (!plainText[uchar(at[i])])
                    return false;
            }
        } else if (f.kind == RecordFieldKind::Single) {
            // The float is read from its little-endian bytes and widened to double, so the same
            // limits apply as to the decoded value.
            const double v = std::bit_cast<float>(qFromLittleEndian<quint32>(at));
            const double size = std::fabs(v);
            if (!std::isfinite(v) || size > MaxItemNumber || (size != 0 && size < MinItemNumber))
                return false;
        }
    }
    return true;
}

} // namespace

QString TextRecordFault(const QString &entry) { return TextFault(entry); }

QString DbItemRecordFault(const DbItemRecord &record) { return ClassifyItemFault(record).words; }

QString GetImportNewDatabasePath()
{
    // An empty value means no package is waiting; start-up clears it once it has dealt with the
    // folder.
    return ReadIniSetting(QStringLiteral("Settings"), QStringLiteral("Import New Database Path"), QString());
}

void SetImportNewDatabasePath(const QString &path)
{
    WriteIniSetting(QStringLiteral("Settings"), QStringLiteral("Import New Database Path"), path);
}

QString GetSelectionListNameFromFile(const QString &fileName)
{
    const QString name = fileName.trimmed();
    // Example: "Job_Door Style.zql" gives "Door Style", "Finish.zql" gives "" because it has no
    // '_', and "A_B.c.zql" gives "B": the name is what stands between the last '_' and the next
    // '.'.
    if (name.size() < 4 || name.right(4).compare(QStringLiteral(".zql"), Qt::CaseInsensitive) != 0)
        return QString();
    const QStringList parts = name.split(QLatin1Char('_'));
    if (parts.size() < 2)
        return QString();
    const QStringList pieces = parts.last().split(QLatin1Char('.'));
    if (pieces.size() >= 2 && !pieces.first().trimmed().isEmpty())
        return pieces.first().trimmed();
    return QString();
}

long ImportInventoryDatabase(const QString &sourceFolder, const QString &destinationFolder,
                             const ImportProgress &progress, long &filesProcessed, long &recordsAdded,
                             bool deleteSource, InventoryImportReport *reportOut)
{
    // The report is built here and copied to reportOut on every return, the early ones included.
    InventoryImportReport report;
    filesProcessed = 0;
    recordsAdded = 0;
    const QString source = sourceFolder.trimmed();
    const QString destination = destinationFolder.trimmed();
    bool barShown = false;
    long result = 0;
    try {
        const QStringList lists = FilesOfKind(source, QStringLiteral("zql"));
        const QStringList categories = FilesOfKind(source, QStringLiteral("zqc"));
        const QStringList itemFiles = FilesOfKind(source, QStringLiteral("zqi"));
        const long total = long(lists.size() + categories.size() + itemFiles.size());
        // With no package files, or a blank source, nothing is logged and filesProcessed stays 0.
        if (total == 0 || source.isEmpty()) {
            if (reportOut)
                *reportOut = report;
            return 0;
        }
        LogLine(QString());
        LogLine(QStringLiteral("Import Inventory Database"));
        LogLine(QStringLiteral("  - From: ") + source);
        LogLine(QStringLiteral("  - To: ") + destination);
        // Merging a folder into itself stops the run before any count is set.
        if (IsSameFolder(source, destination)) {
            LogLine(QStringLiteral("  - The package folder is the database folder: nothing imported"));
            if (reportOut)
                *reportOut = report;
            return 0;
        }
        // From here on, filesProcessed counts every listed file, merged or not, even when the
        // destination cannot be made.
        filesProcessed = total;
        report.FilesProcessed = total;
        if (!DoesFolderExist(destination))
            CreateFolderIfMissing(destination);
        if (!DoesFolderExist(destination)) {
            LogLine(QStringLiteral("  - The database folder cannot be made"));
            if (reportOut)
                *reportOut = report;
            return 0;
        }

        Show(progress, QStringLiteral("Importing Inventory..."));
        SetValue(progress, 0);
        barShown = true;
        // Example with 3 files: done goes to 33.3, 66.7 and 100, so the bar shows 33, 67 and 100.
        // The final SetValue(100) covers any rounding left over.
        float done = 0;
        const auto step = [&] {
            done += 100.0f / float(total);
            SetValue(progress, int(std::lround(done)));
        };
        // Every listed file passes through finish exactly once. With deleteSource a merged file is
        // deleted at once; start-up passes false and deletes files later.
        const auto finish = [&](const QString &path, bool merged) {
            if (merged) {
                report.MergedFiles.append(path);
                if (deleteSource)
                    DeleteFileProcedure(path);
            } else {
                report.FailedFiles.append(path);
            }
            step();
        };

        // Lists and categories are merged before item files, because the item check reads the
        // category keys from the merged destination.
        for (const QString &path : lists) {
            const int width = GetSelectionListWidth(GetSelectionListNameFromFile(FileNameOf(path)));
            // A list whose name gives no known width is skipped and counted as failed, not
            // refused.
            if (width <= 0) {
                LogProblem(QStringLiteral("Not a known selection list, skipped"), path);
                finish(path, false);
                continue;
            }
            finish(path, AcceptPackageFile(path, QStringLiteral("zql"))
                             && MergeTextFile(path, destination, width, report));
        }
        for (const QString &path : categories)
            finish(path, AcceptPackageFile(path, QStringLiteral("zqc"))
                             && MergeTextFile(path, destination, CategoryRecordSize, report));
        // Item files are checked against the tree as the merged category files make it.
        const QSet<QString> categoryKeys = DatabaseCategoryKeys(destination);
        RecordIdList runIds;
        for (const QString &path : itemFiles)
            finish(path, AcceptPackageFile(path, QStringLiteral("zqi"))
                             && MergeItemFile(path, destination, categoryKeys, runIds, report));
        SetValue(progress, 100);
    } catch (const std::exception &e) {
        LogLine(QStringLiteral("  - Error:"));
        LogLine(QStringLiteral("    - Desc: ") + QString::fromLocal8Bit(e.what()));
        result = -2;
    }
    if (barShown)
        Hide(progress);
    // recordsAdded is taken from the report even after an exception, so it counts what was
    // appended.
    recordsAdded = report.RecordsAdded;
    if (barShown) {
        LogLine(QStringLiteral("  - Records added: ") + QString::number(report.RecordsAdded)
                + QStringLiteral(", entries added: ") + QString::number(report.EntriesAdded)
                + QStringLiteral(", failed writes: ") + QString::number(report.FailedWrites));
    }
    if (reportOut)
        *reportOut = report;
    return result;
}

// ---- quick links ----

namespace {

// Item records of files, read once each; nothing when the file is missing or unreadable.
class ItemFileCache
{
public:
    explicit ItemFileCache(QString folder) : m_folder(std::move(folder)) {}

    // After the name is resolved in the folder, only a regular file that is not a link counts.
    bool exists(const QString &fileName) const
    {
        const QFileInfo info(ResolveFileNameNoCase(m_folder, fileName));
        return info.isFile() && !info.isSymLink();
    }

    const QList<DbItemRecord> *records(const QString &fileName)
    {
        // Keys are lower case, so different spellings of one name share an entry. A missing or
        // unreadable file is stored as an empty optional, so it is not tried again and nullptr is
        // returned for it.
        const QString key = fileName.toLower();
        auto it = m_cache.find(key);
        if (it == m_cache.end()) {
            std::optional<QList<DbItemRecord>> loaded;
            if (exists(fileName)) {
                ErrorInfo e;
                DatabaseFile file = OpenDatabaseFile(ResolveFileNameNoCase(m_folder, fileName), FileAccess::Read,
                                                     FileShare::Read, FileCreation::OpenExisting, e);
                QList<DbItemRecord> list;
                if (file && ReadAllDbItemRecords(file, list).ok())
                    loaded = std::move(list);
            }
            it = m_cache.insert(key, loaded);
        }
        // The pointer is into the hash's stored value, and a later insert into the same cache may
        // move it. RenumberQuickLink uses each pointer before asking the same cache again.
        return it->has_value() ? &it->value() : nullptr;
    }

private:
    QString m_folder;
    QHash<QString, std::optional<QList<DbItemRecord>>> m_cache;
};

// Points a package link at its item's record in the destination; false when the item
// cannot be found there.
bool RenumberQuickLink(QuickLinkRecord &link, ItemFileCache &package, ItemFileCache &destination)
{
    // -1 marks a divider, which is kept as it is.
    if (link.LinkRecordNumber == -1)
        return true; // a divider points nowhere
    const QString target = link.LinkTarget.trimmed();
    // The target must be a plain item file name and the record number must be 1 or more; otherwise
    // the link is dropped.
    if (!IsPlainInventoryFileName(target, QStringLiteral("zqi")) || link.LinkRecordNumber < 1)
        return false;
    const QList<DbItemRecord> *held = destination.records(target);
    if (!held)
        return false;
    // A target the package does not hold already points into the destination. It is kept only if
    // its number is within the held records, so #41 is dropped when 40 are held.
    if (!package.exists(target))
        return link.LinkRecordNumber <= held->size(); // made for this database: kept as it is
    const QList<DbItemRecord> *items = package.records(target);
    if (!items || link.LinkRecordNumber > items->size())
        return false;
    const DbItemRecord &item = items->at(link.LinkRecordNumber - 1);
    // The package record is looked up in the held records first with the third argument true, then
    // false. A match at index 6 makes the link #7.
    long at = FindDbItemInArray(item, *held, true);
    if (at < 0)
        at = FindDbItemInArray(item, *held, false);
    if (at < 0)
        return false;
    link.LinkRecordNumber = qint32(at + 1);
    return true;
}

} // namespace

void ImportQuickLinks(const QString &sourceFolder, const QString &destinationFolder, const ImportProgress &progress,
                      long &added, bool deleteSource, QuickLinkImportReport *reportOut)
{
    QuickLinkImportReport report;
    added = 0;
    const QString source = sourceFolder.trimmed();
    const QString destination = destinationFolder.trimmed();
    bool barShown = false;
    try {
        // Nothing happens for a blank source or the database's own folder; SourceRead stays false.
        if (source.isEmpty() || IsSameFolder(source, destination)) {
            if (reportOut)
                *reportOut = report;
            return;
        }
        const QString sourcePath = ResolveFileNameNoCase(source, kQuickLinkFile);
        ErrorInfo e;
        QList<QuickLinkRecord> links;
        {
            // The source is read in this block and closed before the destination is opened. A
            // missing or linked file, one above MaxImportFileBytes, or a failed read ends the
            // import with SourceRead false.
            DatabaseFile file = OpenDatabaseFile(sourcePath, FileAccess::Read, FileShare::None, FileCreation::OpenExisting, e);
            if (!file || QFileInfo(sourcePath).isSymLink() || file.size() > MaxImportFileBytes
                || !ReadAllQuickLinkRecords(file, links).ok()) {
                if (reportOut)
                    *reportOut = report;
                return;
            }
        }
        report.SourceRead = true;
        if (links.isEmpty()) {
            if (reportOut)
                *reportOut = report;
            return;
        }
        LogLine(QString());
        LogLine(QStringLiteral("Import Quick Links"));
        LogLine(QStringLiteral("  - From: ") + source);

        Show(progress, QStringLiteral("Importing Quick Links..."));
        SetValue(progress, 0);
        barShown = true;

        ItemFileCache packageItems(source), destinationItems(destination);
        const QString destinationPath = ResolveFileNameNoCase(destination, kQuickLinkFile);
        // The destination is created when missing and held open, without sharing, until the whole
        // list is written.
        DatabaseFile file =
            OpenDatabaseFile(destinationPath, FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways, e);
        QList<QuickLinkRecord> held;
        if (file)
            e = ReadAllQuickLinkRecords(file, held);
        // When the destination cannot be opened or read, every source link counts as a failed
        // write.
        if (!file || !e.ok()) {
            LogProblem(QStringLiteral("Cannot open"), destinationPath, e);
            report.FailedWrites = long(links.size());
        } else {
            // A new link i of the S read goes in as record S + i, or last while the file is
            // shorter: a package's links stay together, after as many links as it brings.
            QList<QuickLinkRecord> toAdd, merged = held;
            // Example: with 10 held links and 3 read, the new links go in at indexes 3, 4 and 5,
            // and the held links from index 3 move down; with 2 held, each new link is appended. A
            // dropped or duplicate link leaves its index unused, because the next one still goes
            // to sourceCount + i.
            const qsizetype sourceCount = links.size();
            float done = 0;
            for (qsizetype i = 0; i < links.size(); ++i) {
                QuickLinkRecord link = links[i];
                done += 100.0f / float(links.size());
                SetValue(progress, int(std::lround(done)));
                // The logged number is the package's, since RenumberQuickLink changes the link
                // only when it succeeds.
                if (!RenumberQuickLink(link, packageItems, destinationItems)) {
                    ++report.Dropped;
                    LogLine(QStringLiteral("  - Dropped, its item was not found: ") + link.LinkText.trimmed()
                            + QStringLiteral(" -> ") + link.LinkTarget.trimmed() + QStringLiteral(" #")
                            + QString::number(link.LinkRecordNumber));
                    continue;
                }
                // A link that is already held, or already taken from this package, is skipped
                // without being counted.
                if (FindQuickLinkInArray(link, held) >= 0 || FindQuickLinkInArray(link, toAdd) >= 0)
                    continue;
                toAdd.append(link);
                const qsizetype at = sourceCount + i;
                if (merged.size() <= at)
                    merged.append(link);
                else
                    merged.insert(at, link);
            }
            // The file is rewritten whole from merged only when there is something to add.
            e = toAdd.isEmpty() ? ErrorInfo::success() : WriteAllQuickLinkRecords(file, merged);
            if (e.ok()) {
                report.Added = long(toAdd.size());
            } else {
                report.FailedWrites = long(toAdd.size());
                LogProblem(QStringLiteral("Cannot write"), destinationPath, e);
            }
        }
        file.close();
        // The source is deleted only with deleteSource and a clean report.
        if (deleteSource && report.Clean())
            DeleteFileProcedure(sourcePath);
        SetValue(progress, 100);
        LogLine(QStringLiteral("  - Links added: ") + QString::number(report.Added) + QStringLiteral(", dropped: ")
                + QString::number(report.Dropped) + QStringLiteral(", failed writes: ")
                + QString::number(report.FailedWrites));
    } catch (const std::exception &e) {
        LogLine(QStringLiteral("  - Error:"));
        LogLine(QStringLiteral("    - Desc: ") + QString::fromLocal8Bit(e.what()));
        // An exception always leaves at least one failed write, so the report never reads as
        // complete after one.
        report.FailedWrites = std::max(report.FailedWrites, 1L);
    }
    if (barShown)
        Hide(progress);
    added = report.Added;
    if (reportOut)
        *reportOut = report;
}

QString ImportInventoryResultsText(const InventoryImportReport &report)
{
    QString text = report.FilesProcessed == 1
                       ? QStringLiteral("1 file was processed with ")
                       : QString::number(report.FilesProcessed) + QStringLiteral(" files were processed with ");
    text += report.RecordsAdded == 1 ? QStringLiteral("1 record added.")
                                     : QString::number(report.RecordsAdded) + QStringLiteral(" records added.");
    // Refused files are also in FailedFiles, so subtracting them leaves the files skipped or only
    // partly merged: 4 failed with 1 refused gives 3.
    const qsizetype incomplete = report.FailedFiles.size() - report.RefusedFiles.size();
    if (report.FailedWrites > 0 || incomplete > 0) {
        text += Paragraph();
        if (report.FailedWrites > 0)
            text += QString::number(report.FailedWrites)
                    + QStringLiteral(" new records or list entries could not be written. ");
        if (incomplete > 0)
            text += QString::number(incomplete) + QStringLiteral(" files were not imported completely and were kept. ");
        text += QStringLiteral("See the activity log for details.");
    }
    for (const QString &cause : report.RefusalCauses)
        text += Paragraph() + cause;
    return text;
}

QString ImportQuickLinksResultsText(const QuickLinkImportReport &report)
{
    QString text = report.Added == 1 ? QStringLiteral("1 record was added.")
                                     : QString::number(report.Added) + QStringLiteral(" records were added.");
    if (report.FailedWrites > 0 || report.Dropped > 0) {
        text += Paragraph();
        if (report.FailedWrites > 0)
            text += QString::number(report.FailedWrites) + QStringLiteral(" quick links could not be written. ");
        if (report.Dropped > 0)
            text += QString::number(report.Dropped)
                    + QStringLiteral(" quick links were left out because their items were not found. ");
        text += QStringLiteral("See the activity log for details.");
    }
    return text;
}

// ---- start-up ----

StartupImportResult ImportNewInventoryAtStartup(const ImportQuestion &ask, const ImportProgressCallback &progress)
{
    StartupImportResult result;
    // The package folder comes from the settings; when it is empty nothing waits and the default
    // result is returned.
    const QString package = GetImportNewDatabasePath().trimmed();
    if (package.isEmpty())
        return result;
    result.PackageWaiting = true;
    LogLine(QStringLiteral("Import new inventory items process"));
    const QString paragraph = Paragraph();

    // True when the database or groups folder is the package folder or lies below it. The stored
    // path is cleared so the refusal does not repeat at the next start.
    if (IsFolderInside(DatabasePath, package) || IsFolderInside(InventoryGroupsPath, package)) {
        // Merging would delete the database's own files afterwards.
        LogLine(QStringLiteral("    - Refused: the import folder is, or holds, the inventory database: ") + package);
        result.Refused = true;
        SetImportNewDatabasePath(QString());
        return result;
    }
    if (!DoesFolderExist(package)) {
        LogLine(QStringLiteral("    - The import folder does not exist: ") + package);
        SetImportNewDatabasePath(QString());
        return result;
    }

    ImportProgress bar;
    QString caption;
    // The adapters send (value, 100, caption) to the callback. show sends 0 and remembers the
    // caption for later values, and hide sends -1 with no caption. They capture locals by
    // reference and are used only within this call.
    bar.show = [&](const QString &c) {
        caption = c;
        if (progress)
            progress(0, 100, caption);
    };
    bar.setValue = [&](int v) {
        if (progress)
            progress(v, 100, caption);
    };
    bar.hide = [&] {
        if (progress)
            progress(-1, 100, QString());
    };

    const QStringList packageFiles = ListInventoryFiles(package, PackagePatterns());
    if (!packageFiles.isEmpty()) {
        bool yes = true;
        // The user is asked only when the database already holds package-kind files; into an empty
        // database the package goes without a question. With no ask function the answer is no.
        if (!ListInventoryFiles(DatabasePath, PackagePatterns()).isEmpty()) {
            result.InventoryAsked = true;
            yes = ask && ask(QStringLiteral("Import Inventory Items"),
                             QStringLiteral("New inventory items were found that are available for importing into "
                                            "your existing inventory.")
                                 + paragraph
                                 + QStringLiteral("Do you wish to import these new items into your existing inventory?"));
        }
        if (yes) {
            long files = 0, records = 0;
            // deleteSource is false here: merged files are deleted below, after the quick links
            // have been renumbered through the package's item files.
            ImportInventoryDatabase(package, DatabasePath, bar, files, records, false, &result.Inventory);
            result.InventoryImported = true;
        }
    }

    const QString packageLinks = ResolveFileNameNoCase(package, kQuickLinkFile);
    const QFileInfo linksInfo(packageLinks);
    bool linksMerged = false;
    if (linksInfo.isFile() && !linksInfo.isSymLink()) {
        // An empty quick link file holds nothing to lose, so it is deleted without being imported.
        if (linksInfo.size() == 0) {
            linksMerged = true; // nothing in it to lose
        } else {
            bool yes = true;
            // As with items, the question comes only when the database has a quick link file of
            // its own.
            if (QFileInfo(ResolveFileNameNoCase(DatabasePath, kQuickLinkFile)).isFile()) {
                result.QuickLinksAsked = true;
                yes = ask && ask(QStringLiteral("Import Inventory Quick Links"),
                                 QStringLiteral("New inventory quick link items were found that are available for "
                                                "importing into your existing inventory quick links.")
                                     + paragraph
                                     + QStringLiteral("Do you wish to import these new items into your existing "
                                                      "inventory quick links?"));
            }
            if (yes) {
                long added = 0;
                ImportQuickLinks(package, DatabasePath, bar, added, false, &result.QuickLinks);
                result.QuickLinksImported = true;
                // The package's link file is deleted only when its import was clean.
                linksMerged = result.QuickLinks.Clean();
            }
        }
    }

    // Only now, with the quick links renumbered through them, the merged files go.
    QStringList toDelete = result.Inventory.MergedFiles;
    if (linksMerged)
        toDelete.append(packageLinks);
    // Each successful delete is counted; a file that fails to delete stays and counts as kept.
    for (const QString &path : toDelete) {
        if (DeleteFileProcedure(path).ok())
            ++result.FilesDeleted;
    }
    // Example: 5 package files and a link file with 4 deletions leave 2 kept.
    result.FilesKept = long(packageFiles.size()) + (linksInfo.isFile() ? 1 : 0) - result.FilesDeleted;
    if (result.FilesKept > 0)
        LogLine(QStringLiteral("    - Package files kept: ") + QString::number(result.FilesKept));
    // The stored path is cleared whatever happened, so a package is offered only once.
    SetImportNewDatabasePath(QString());
    return result;
}
