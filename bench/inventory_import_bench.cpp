// Importing an inventory package into a database that already holds it: every item of the
// package is compared with the database's file, so this shows whether the merge stays
// linear in the file's size.
#include "bench_help.h"
#include "inventory/database_files.h"
#include "inventory/inventory_import.h"
#include "inventory/item_classes.h"
#include "inventory/item_records.h"
#include "inventory/retail_pricing.h"
#include "shell/core/options.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
// Builds an item file of `count` records of item class 36, named "Receptacle 0" onward, with
// RecordId running from 1 to `count`. ItemFile(n + 1) therefore gives the same first n records
// plus one more.
QByteArray ItemFile(int count)
{
    QByteArray bytes;
    // Reserves 560 bytes per item ahead, so 10,000 items reserve 5,600,000 bytes before the first
    // record is appended.
    bytes.reserve(qsizetype(count) * 560);
    // Looked up once for the class, not once per item; the cost is only set when the class has a
    // valid pair.
    const CostPair pair = GetClassCostPair(36);
    for (int i = 0; i < count; ++i) {
        DbItemRecord r;
        ClearDbItemRecord(r);
        r.ItemClass = 36;
        r.RecordVersion = 1.0f;
        r.ItemName.set(QStringLiteral("Receptacle %1").arg(i));
        r.RecordId = i + 1;
        if (pair.isValid())
            *RecordSingle(r, pair.myCost) = 1.5f;
        bytes += DbItemRecordToBytes(r);
    }
    return bytes;
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file opened and every byte went out; a short write counts as a failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

int main(int argc, char **argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: inventory_import_bench [items...]\n"
                          "Imports a package whose item file the database already holds (default 10000, 47000 and\n"
                          "94000 items) and prints the time of the merge.\n"))
        return 0;
    bench::EndWithTheRun();
    QCoreApplication app(argc, argv);
    bench::Name() = "inventory_import_bench";
    InitInventoryCategoryNames();
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {10000, 47000, 94000};
    std::printf("| items | records added | re-import ms |\n|---|---|---|\n");
    for (int n : sizes) {
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("Database"));
        const QString package = dir.filePath(QStringLiteral("Package"));
        QDir().mkpath(database);
        // Points the global database folder at this size's temporary folder before the import
        // runs.
        DatabasePath = database;
        QDir().mkpath(package);
        // The same bytes go to both folders, so the package holds nothing the database lacks and
        // the merge must add no item.
        const QByteArray file = ItemFile(n);
        if (!Write(database + QStringLiteral("/RECEPTACLES.zqi"), file)
            || !Write(package + QStringLiteral("/RECEPTACLES.zqi"), file)) {
            bench::Check(false, QStringLiteral("the files were not written in %1").arg(dir.path()));
            return bench::ExitCode();
        }
        long processed = 0, added = 0;
        QElapsedTimer t;
        t.start();
        // Progress callbacks that do nothing, so no reporting adds to the timed merge.
        const ImportProgress quiet{[](const QString &) {}, [](int) {}, [] {}};
        InventoryImportReport report;
        const long result = ImportInventoryDatabase(package, database, quiet, processed, added, false, &report);
        // Only this first import is timed; the checks and the second import fall outside `ms`.
        const qint64 ms = t.elapsed();
        // The one file merged, every item found in the database's file, none added and the file
        // left as it was.
        const QString held = database + QStringLiteral("/RECEPTACLES.zqi");
        // Reads the database's file again on each call; when it cannot be opened, the empty array
        // never equals the written file, so the check fails.
        const auto bytesHeld = [&held] {
            QFile f(held);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        if (!bench::Check(result == 0 && report.MergedFiles.size() == 1 && report.FailedFiles.empty() && added == 0
                              && bytesHeld() == file,
                          QStringLiteral("the import of %1 items again ended with %2: %3 files merged, %4 failed, %5 "
                                         "items added, the database's file %6")
                              .arg(n)
                              .arg(result)
                              .arg(report.MergedFiles.size())
                              .arg(report.FailedFiles.size())
                              .arg(added)
                              .arg(bytesHeld() == file ? "as it was" : "changed")))
            return bench::ExitCode();
        // The items were looked up, not passed by: a package with one item more adds that one.
        const QByteArray more = ItemFile(n + 1);
        long addedMore = 0;
        InventoryImportReport reportMore;
        // The second import is not timed and reuses `processed` from the first. With one record
        // more than the database holds, it must add exactly that one and grow the database's file
        // to the package's size.
        const bool wrote = Write(package + QStringLiteral("/RECEPTACLES.zqi"), more);
        const long resultMore = ImportInventoryDatabase(package, database, quiet, processed, addedMore, false, &reportMore);
        if (!bench::Check(wrote && resultMore == 0 && addedMore == 1 && bytesHeld().size() == more.size(),
                          QStringLiteral("a package of %1 items, one new, added %2 (ended with %3), the database's file "
                                         "of %4 bytes (the package's %5)")
                              .arg(n + 1)
                              .arg(addedMore)
                              .arg(resultMore)
                              .arg(bytesHeld().size())
                              .arg(more.size())))
            return bench::ExitCode();
        // Reached only when both checks passed, so `added` printed here is 0.
        std::printf("| %d | %ld | %lld |\n", n, added, ms);
    }
    return bench::ExitCode();
}
