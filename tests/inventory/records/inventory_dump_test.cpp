/*
 * Runs the inventory dump program on item files built from DbItemRecordToBytes in a temporary
 * folder and checks its printed rows, notes and exit codes. RunDump starts the program and
 * collects its exit code and both output streams, and Light builds a class-25 record with a name,
 * type text, volts and my cost.
 */
#include "inventory/item_records.h"
#include "support/process_until.h"
#include "support/run_ends.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct DumpResult
{
    int exitCode;
    QString out, err;
};

DumpResult RunDump(const QStringList &args)
{
    QProcess p;
    EndWithThisProcess(p);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL=C fixes the locale so printed numbers and messages do not depend on the machine's
    // settings.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(INVENTORY_DUMP_PATH), args);
    // The wait is bounded by WaitLimitMs, after which whatever the process produced is read.
    p.waitForFinished(WaitLimitMs);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

DbItemRecord Light(const QString &name, float myCost)
{
    DbItemRecord r;
    ClearDbItemRecord(r);
    r.ItemClass = 25;
    r.RecordVersion = 1;
    r.RecordId = 7;
    r.ItemName.set(name);
    r.Text25_1.set(QStringLiteral("Recessed"));
    // Single1 and Single4 hold volts and my cost for class 25; Single5, the stored retail, stays
    // cleared at 0.
    r.Single1 = 120;
    r.Single4 = myCost;
    return r;
}

} // namespace

TEST(InventoryDump, PrintsRowsAndDescriptionsOfAnItemFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Lights.zqi"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(DbItemRecordToBytes(Light(QStringLiteral("Can 6in"), 10)));
    f.write(DbItemRecordToBytes(Light(QStringLiteral("Can 4in"), 8)));
    // A my cost and watts beyond their boxes, which the manager shows as not entered.
    DbItemRecord beyond = Light(QStringLiteral("Flood"), 100000);
    // Single3 is the watts that the expected row shows as 0.
    beyond.Single3 = 100000;
    f.write(DbItemRecordToBytes(beyond));
    f.close();

    const DumpResult r = RunDump({QStringLiteral("--percent"), QStringLiteral("15"), path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("class: 25  records: 3"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("= Lights - Can 6in, Type: Recessed, Volts: 120, Watts: 0")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("= Lights - Can 4in")));
    // With the stored retail at 0 the retail is my cost plus the given percent: 10 × 1.15 = 11.5
    // for Can 6in.
    EXPECT_TRUE(r.out.contains(QStringLiteral("Retail Cost  | $11.500"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("= Lights - Flood, Type: Recessed, Volts: 120, Watts: 0\n"
                                              "    set aside: My Cost is 100000 in the file, shown as not entered (0)\n"
                                              "    set aside: Watts is 100000 in the file, shown as not entered (0)\n")))
        << r.out.toStdString();
    EXPECT_EQ(r.out.count(QStringLiteral("set aside")), 2);
}

TEST(InventoryDump, ReportsAPartialRecordAndAMissingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Labor.zqi"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(DbItemRecordToBytes(Light(QStringLiteral("Whole"), 1)));
    // 100 trailing bytes, fewer than one record, follow the whole record; exit code 3 still lists
    // the whole record and names the leftover size on standard error.
    f.write(QByteArray(100, ' '));
    f.close();

    DumpResult r = RunDump({path});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.out.contains(QStringLiteral("records: 1")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("100 bytes"))) << r.err.toStdString();

    r = RunDump({dir.filePath(QStringLiteral("missing.zqi"))});
    // A file that cannot be opened gives exit code 1.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("cannot open")));
}
