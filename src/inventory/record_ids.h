#pragma once
#include <QSet>
#include <QString>
#include <QVector>

// Record ids of the item records (RecordId, above 0 when present).

// The ids a pass has met: every id of the files visited so far and every id it gave.
// Element 0 of ids() is the 0 the list starts with.
class RecordIdList
{
public:
    RecordIdList();
    void append(long id);
    void append(const QVector<long> &ids);
    bool contains(long id) const { return m_set.contains(id); }
    // A new id above 0 that is not in the list; it is added to it.
    long takeNewId();
    const QVector<long> &ids() const { return m_ids; }

private:
    QVector<long> m_ids;
    QSet<long> m_set;
};

// The result of the record-id pass.
struct RecordIdPassResult
{
    long Result = 0;          // 0 ran to the end, 1 unexpected failure
    long FilesVisited = 0;    // item files found
    long FilesSkipped = 0;    // could not be opened or read: their records were not looked at
    long IdsGiven = 0;        // records that were given an id and written
    long FailedWrites = 0;    // records given an id whose file could not be written
    bool Succeeded() const { return Result == 0 && FilesSkipped == 0 && FailedWrites == 0; }
};

// Gives an id to every record of the item files of the folder whose RecordId is 0 or below,
// or repeats the id of an earlier record of its file, so ids are unique within each file and
// against the files before it. Each file is changed in one atomic rewrite; a file with
// nothing to give is not written.
RecordIdPassResult AssignInventoryRecordNumbers(const QString &folder);

// The closing message of the pass: "All inventory record numbers have been processed." or
// what went wrong. Title of the message box: RecordIdPassTitle().
QString RecordIdPassMessage(const RecordIdPassResult &result);
QString RecordIdPassTitle(); // "Record Numbers"
