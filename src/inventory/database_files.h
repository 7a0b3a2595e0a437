#pragma once
#include "inventory/file_access.h"
#include "inventory/item_records.h"
#include "platform/error_info.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// The files of the inventory database folder (DatabasePath): item files "<category key>.zqi"
// (560-byte DbItemRecord), category files "<category key>.zqc" (30-byte names), selection
// list files "<main category>_<list name>.zql" (names of the list's width) and
// "QuickLink.dat" (304-byte QuickLinkRecord). No file has a header; record n (from 1) lies
// at (n - 1) x size, and a partial record at the end is neither read nor counted.
//
// The caller opens a file with OpenDatabaseFile, passes it to as many record routines as it
// needs and closes it. Every routine returns an ErrorInfo (the search routines a record
// number) and shows no message. Reads are checked; a write past count + 1 is refused; every
// change replaces the file atomically, so a failure leaves the file as it was.

constexpr int CategoryRecordSize = 30;
constexpr int QuickLinkRecordSize = 304;

// Messages of the record routines.
QString DatabaseIndexOutOfRangeText(); // "Database index number out of range."
QString InvalidRecordNumberText();     // "Invalid record number."

// ---- opening ----

// Opens a file of the inventory. Makes DatabasePath first when it is missing (-1 "Unable to
// create the database folder." when that fails), whatever folder the path names. The file
// name is matched without regard to case. Fills error and returns a closed file on failure.
DatabaseFile OpenDatabaseFile(const QString &path, FileAccess access, FileShare share, FileCreation creation,
                              ErrorInfo &error);
DatabaseFile OpenDatabaseFile2(const QString &path, FileAccess access, FileShare share, FileCreation creation,
                               ErrorInfo &error);
DatabaseFile OpenDatabaseFile3(const QString &path, FileAccess access, FileShare share, FileCreation creation,
                               ErrorInfo &error);
// As OpenDatabaseFile with the blanks around the path removed; used for item files.
DatabaseFile OpenDatabaseFile4(const QString &path, FileAccess access, FileShare share, FileCreation creation,
                               ErrorInfo &error);

// The path in the database folder of a file name taken from stored data (a project item's
// file name, a quick link's target, a list name the record editor formed), as the file is
// spelled there whatever the case of the name (ResolvePathNoCase): "" when it is not a plain
// name with that extension, so the open that follows gives "File not found".
QString GetDatabaseFilePath(const QString &folder, const QString &fileName, const QString &extension);

// ---- item files ----

long GetDbItemRecordCount(const DatabaseFile &file);
// Record n (1 .. count); -1 "Database index number out of range." outside.
ErrorInfo ReadDbItemRecord(const DatabaseFile &file, long n, DbItemRecord &record);
// Number of the first record with that RecordId; 0 when none or when a read fails.
long FindDbItemRecordById(const DatabaseFile &file, long recordId);
// Appends the RecordId of every record, in order, after the elements already in ids.
ErrorInfo GetAllDbItemRecordIds(const DatabaseFile &file, QVector<long> &ids);
// Every record, in order (the list is replaced only on success).
ErrorInfo ReadAllDbItemRecords(const DatabaseFile &file, QList<DbItemRecord> &records);
// Writes the record at n; n of 0 or below appends and gives back count + 1. n above
// count + 1 is refused (-1 "Database index number out of range."); a failed write is -1
// with an empty description.
ErrorInfo WriteDbItemRecord(DatabaseFile &file, long &n, const DbItemRecord &record);
// Writes a project's item over record n (1 .. count) of its file. A project keeps no number
// its file's read set aside, so each the file holds stays where the item holds 0 and sets
// none aside itself; a record that cannot be read is not written over.
ErrorInfo WriteProjectItemOverDbItemRecord(DatabaseFile &file, long n, const DbItemRecord &item);
// Appends records in one change of the file.
ErrorInfo AppendDbItemRecords(DatabaseFile &file, const QList<DbItemRecord> &records);
// Inserts after record p (clamped to 0 .. count and given back): the new record is p + 1.
ErrorInfo InsertDbItemRecord(DatabaseFile &file, long &p, const DbItemRecord &record);
// Removes record n; -1 "Invalid record number." outside 1 .. count.
ErrorInfo DeleteDBItemRecordInFile(DatabaseFile &file, long n);

// ---- text record files (categories, selection lists) ----

// Elements 1 .. count are the records with blanks around them removed; element 0 is "".
ErrorInfo ReadAllTextRecords(const DatabaseFile &file, int width, QStringList &records);
// Number of the first 30-byte record whose trimmed, upper-cased text equals the name
// upper-cased (the name itself is not trimmed); 0 when none or on a failure (in error).
long FindCategoryRecord(const DatabaseFile &file, const QString &name, ErrorInfo &error);
// Writes the trimmed text, padded to the width, at n (0 or below appends). A width of 0
// or below writes nothing and succeeds; a text longer than the width is refused.
ErrorInfo WriteFixedTextRecord(DatabaseFile &file, long n, int width, const QString &text);
// Appends texts (trimmed, padded, cut to the width) in one change of the file.
ErrorInfo AppendFixedTextRecords(DatabaseFile &file, int width, const QStringList &texts);
ErrorInfo ReadCategoryRecord(const DatabaseFile &file, long n, QString &name);
ErrorInfo DeleteDBCategoryRecord(DatabaseFile &file, long n);

// Record n trimmed; on a failure text is left as it was.
ErrorInfo ReadSelectionListRecord(const DatabaseFile &file, int width, long n, QString &text);
// Stores the number of the first record equal to the text (both trimmed; in any case of
// letters unless matchCase) in recordNumber; leaves it as it was when none matches. A failed
// read is -1 with an empty description.
ErrorInfo FindSelectionListRecord(const DatabaseFile &file, int width, const QString &text, bool matchCase,
                                  long &recordNumber);
// As WriteFixedTextRecord, with a text longer than the width cut to it; a failed write is
// -1 with an empty description.
ErrorInfo WriteSelectionListRecord(DatabaseFile &file, int width, long n, const QString &text);
ErrorInfo DeleteDBSelectionListRecord(DatabaseFile &file, int width, long n);

// ---- quick links ----

struct QuickLinkRecord
{
    FixedText<150> LinkText;   // shown in the quick links list
    FixedText<150> LinkTarget; // "<category key>.zqi"
    qint32 LinkRecordNumber = 0; // record in that file; -1 a divider line
};
QByteArray QuickLinkRecordToBytes(const QuickLinkRecord &record);
bool QuickLinkRecordFromBytes(QByteArrayView bytes, QuickLinkRecord &record);

long GetQuickLinkRecordCount(const DatabaseFile &file);
// Makes the file empty, or creates it; an empty path means DatabasePath/"QuickLink.dat".
ErrorInfo CreateQuickLinkFile(const QString &path);
ErrorInfo ReadQuickLinkRecord(const DatabaseFile &file, long n, QuickLinkRecord &record);
ErrorInfo ReadAllQuickLinkRecords(const DatabaseFile &file, QList<QuickLinkRecord> &records);
// First record from max(start, 1) whose target equals the target (trimmed, any case) and,
// when recordNumber > 0, whose LinkRecordNumber equals it; 0 when none. A failed read sets
// error to -1 and gives 0.
long FindQuickLinkRecord(const DatabaseFile &file, long start, const QString &target, long recordNumber,
                         ErrorInfo &error);
ErrorInfo WriteQuickLinkRecord(DatabaseFile &file, long &n, const QuickLinkRecord &record);
ErrorInfo AppendQuickLinkRecords(DatabaseFile &file, const QList<QuickLinkRecord> &records);
ErrorInfo InsertQuickLinkRecord(DatabaseFile &file, long &p, const QuickLinkRecord &record);
// The file holds these records and no others, changed in one write; -2 when it failed.
ErrorInfo WriteAllQuickLinkRecords(DatabaseFile &file, const QList<QuickLinkRecord> &records);
// Exchanges records a and b in one change of the file; -1 out of range, -2 when it failed.
ErrorInfo SwapQuickLinkRecords(DatabaseFile &file, long a, long b);
ErrorInfo DeleteDBQuickLinkRecord(DatabaseFile &file, long n);
// Equal trimmed texts (case significant), trimmed targets naming the same file (any case) and
// equal record numbers.
bool CompareQuickLinkRecords(const QuickLinkRecord &a, const QuickLinkRecord &b);
long FindQuickLinkInArray(const QuickLinkRecord &record, const QList<QuickLinkRecord> &records);
