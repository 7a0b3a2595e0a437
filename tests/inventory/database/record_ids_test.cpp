/*
 * Checks the generator of unique record ids and the pass that gives inventory item records in a
 * database folder their ids. The helpers read back each record's id from an item file and require
 * every id to be positive and unrepeated. The tests then compare the pass's counters, its message
 * and the files' bytes before and after a pass.
 */
#include "db_fixture.h"

#include "inventory/record_ids.h"
#include "platform/qvl/qvl_inventory.h"
#include "platform/qvl/qvl_text.h"

#include <QFileInfo>
#include <QSet>

namespace {

using RecordIdsTest = DbFixture;

// Returns the record ids in file order, so an index in the list matches the record's position in
// the file.
QList<long> Ids(const QString &path)
{
    QList<long> ids;
    for (const DbItemRecord &r : ReadItems(path))
        ids << r.RecordId;
    return ids;
}

void ExpectUniquePositive(const QList<long> &ids, const char *what)
{
    QSet<long> seen;
    for (long id : ids) {
        EXPECT_GT(id, 0) << what;
        EXPECT_FALSE(seen.contains(id)) << what << ": id " << id << " twice";
        seen.insert(id);
    }
}

// Each new id is checked against every id so far, with index 0 holding 0; the last argument is the
// highest index to search, size minus one, and the lookup returns -1 when the value is absent.
TEST(UniqueRecordId, NeverAmongTheGivenIds)
{
    SetRecordIdSeed(7);
    QVector<long> ids{0};
    for (int i = 0; i < 2000; ++i) {
        const long id = GETUNIQUERECORDID(ids, int(ids.size()) - 1);
        ASSERT_GT(id, 0);
        ASSERT_EQ(ISVALUEINLONGARRAY(id, ids, int(ids.size()) - 1, 0), -1);
        ids.append(id);
    }
    // The same seed gives the same ids.
    SetRecordIdSeed(7);
    // Reseeding with 7 and passing the same one-element array must reproduce the first id of the
    // run, ids[1].
    EXPECT_EQ(GETUNIQUERECORDID({0}, 0), ids[1]);
    SetRecordIdSeed(0);
}

TEST_F(RecordIdsTest, GivesIdsToRecordsWithoutAndToRepeats)
{
    // File 1: all ids present: nothing to write.
    WriteRaw(db("A.zqi"), Bytes({Item("a1", 1, 5), Item("a2", 1, 6)}));
    const QByteArray untouched = ReadRaw(db("A.zqi"));
    const QDateTime stamp = QFileInfo(db("A.zqi")).lastModified();
    // File 2: ids 0, -5, a repeat of an earlier record, and one repeating file A's id.
    WriteRaw(db("B.zqi"), Bytes({Item("b1", 1, 0), Item("b2", 1, -5), Item("b3", 1, 9), Item("b4", 1, 9),
                                 Item("b5", 1, 5)}));
    // Three ids are given in B: to b1 (0), b2 (-5) and b4, the second 9; b5 keeps 5 although A
    // uses it, and A is neither rewritten nor has its modification time changed.
    const RecordIdPassResult r = AssignInventoryRecordNumbers(DatabasePath);
    EXPECT_TRUE(r.Succeeded());
    EXPECT_EQ(r.FilesVisited, 2);
    EXPECT_EQ(r.IdsGiven, 3);
    EXPECT_EQ(ReadRaw(db("A.zqi")), untouched);
    EXPECT_EQ(QFileInfo(db("A.zqi")).lastModified(), stamp);
    const QList<long> ids = Ids(db("B.zqi"));
    ExpectUniquePositive(ids, "B.zqi");
    EXPECT_EQ(ids[2], 9) << "the first of a repeated id keeps it";
    EXPECT_EQ(ids[4], 5) << "ids only need to be unique within a file";
    EXPECT_NE(ids[0], 6);
    EXPECT_EQ(Names(ReadItems(db("B.zqi"))), (QStringList{"b1", "b2", "b3", "b4", "b5"}));
    EXPECT_EQ(RecordIdPassMessage(r), QStringLiteral("All inventory record numbers have been processed."));
    EXPECT_EQ(RecordIdPassTitle(), QStringLiteral("Record Numbers"));

    // A second pass finds nothing to do.
    const QByteArray after = ReadRaw(db("B.zqi"));
    EXPECT_EQ(AssignInventoryRecordNumbers(DatabasePath).IdsGiven, 0);
    EXPECT_EQ(ReadRaw(db("B.zqi")), after);
}

TEST_F(RecordIdsTest, FailedWritesAndLockedFilesAreReported)
{
    WriteRaw(db("A.zqi"), Bytes({Item("a1", 1, 0), Item("a2", 1, 0)}));
    WriteRaw(db("B.zqi"), Bytes({Item("b1", 1, 0)}));
    WriteRaw(db("C.zqi"), Bytes({Item("c1", 1, 0)}));
    const QByteArray beforeA = ReadRaw(db("A.zqi"));
    SetDatabaseFileFaults({[](const QString &p) { return p.endsWith("/A.zqi"); }, {}});
    DatabaseFile held = OpenForUpdate(db("C.zqi")); // open in another window

    // Every write to A fails, so its two records count as failed writes and its bytes stay; C,
    // held open for update, is skipped; only B's record gets an id, and the pass reports Result 0
    // yet does not count as succeeded.
    const RecordIdPassResult r = AssignInventoryRecordNumbers(DatabasePath);
    EXPECT_EQ(r.Result, 0);
    EXPECT_EQ(r.FailedWrites, 2);
    EXPECT_EQ(r.FilesSkipped, 1);
    EXPECT_EQ(r.IdsGiven, 1);
    EXPECT_FALSE(r.Succeeded());
    EXPECT_EQ(ReadRaw(db("A.zqi")), beforeA);
    ExpectUniquePositive(Ids(db("B.zqi")), "B.zqi");
    const QString message = RecordIdPassMessage(r);
    EXPECT_NE(message, QStringLiteral("All inventory record numbers have been processed."));
    EXPECT_TRUE(message.contains(QStringLiteral("could not be written")));
    EXPECT_TRUE(message.contains(QStringLiteral("could not be opened")));
}

} // namespace
