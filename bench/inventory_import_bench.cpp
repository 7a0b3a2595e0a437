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
QByteArray ItemFile(int count)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(count) * 560);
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
    QCoreApplication app(argc, argv);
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
        DatabasePath = database;
        QDir().mkpath(package);
        const QByteArray file = ItemFile(n);
        if (!Write(database + QStringLiteral("/RECEPTACLES.zqi"), file)
            || !Write(package + QStringLiteral("/RECEPTACLES.zqi"), file)) {
            std::fprintf(stderr, "cannot write the files\n");
            return 1;
        }
        long processed = 0, added = 0;
        QElapsedTimer t;
        t.start();
        const ImportProgress quiet{[](const QString &) {}, [](int) {}, [] {}};
        InventoryImportReport report;
        const long result = ImportInventoryDatabase(package, database, quiet, processed, added, false, &report);
        const qint64 ms = t.elapsed();
        if (result != 0 || report.MergedFiles.size() != 1) {
            std::fprintf(stderr, "the import failed (%ld, %ld files, %d failed)\n", result, processed, int(report.FailedFiles.size()));
            return 1;
        }
        std::printf("| %d | %ld | %lld |\n", n, added, ms);
    }
    return 0;
}
