// inventory-dump: prints the records of an inventory item file ("<category key>.zqi") as
// the inventory manager shows them: each item list row under its column captions, and
// the item's one-line description; then each number the manager sets aside (read as not
// entered) as the file holds it.
//
//   inventory-dump [--class N] [--percent P] FILE.zqi
//
// The list class comes from the file's category key (its name split at "_") unless
// --class gives it; --percent sets the retail percentage used for calculated prices.

#include "inventory/item_classes.h"
#include "inventory/item_editor_rows.h"
#include "inventory/item_records.h"
#include "inventory/item_texts.h"
#include "inventory/retail_pricing.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {

void PrintUsage(QTextStream &err)
{
    err << "usage: inventory-dump [--class N] [--percent P] FILE.zqi\n";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QString path;
    // Stays -1 until --class gives a value; any negative value, including an explicit "--class
    // -1", is replaced by the class derived from the file name.
    int listClass = -1;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        bool ok = true;
        // An option given as the last argument has no value to take, so it matches none of the
        // branches that take one, starts with "--" and ends in the bad-argument exit.
        if (a == QLatin1String("--class") && i + 1 < args.size()) {
            // toInt clears ok for text that is not a whole number, such as "3a".
            listClass = args[++i].toInt(&ok);
        } else if (a == QLatin1String("--percent") && i + 1 < args.size()) {
            const std::optional<Decimal> percent = Decimal::FromText(args[++i]);
            ok = percent.has_value();
            // Set before ok is checked; on a bad value the tool exits at once, so the default
            // Decimal() is never used for a price.
            RetailCostPercent = percent.value_or(Decimal());
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            PrintUsage(out);
            return 0;
        } else if (path.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            path = a;
        } else {
            ok = false;
        }
        if (!ok) {
            err << "inventory-dump: bad argument: " << a << "\n";
            PrintUsage(err);
            // Exit codes: 2 for usage, 1 when the file cannot be opened, 3 when it ends in a
            // partial record.
            return 2;
        }
    }
    if (path.isEmpty()) {
        PrintUsage(err);
        return 2;
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "inventory-dump: cannot open " << path << ": " << file.errorString() << "\n";
        return 1;
    }
    const QByteArray data = file.readAll();

    InitInventoryCategoryNames();
    // completeBaseName drops only the last suffix, so "KITCHEN_base.zqi" gives the key
    // "KITCHEN_base", the parts "KITCHEN" and "base" and the lookup path "KITCHEN", "BASE".
    const QString key = QFileInfo(path).completeBaseName();
    const QStringList parts = key.split(QLatin1Char('_'));
    QStringList upperPath;
    for (const QString &p : parts)
        upperPath.append(p.toUpper());
    if (listClass < 0)
        listClass = GetItemClassFromCategoryPath(upperPath);

    // Integer division: a file of 2.5 records' length gives 2, and the leftover bytes are reported
    // only after those records are printed.
    const qsizetype count = data.size() / DbItemRecordSize;
    out << "File: " << QFileInfo(path).fileName() << "\n";
    out << "Category: " << parts.join(QStringLiteral(" > ")) << "  class: " << listClass
        << "  records: " << count << "\n";

    const QList<ItemListColumn> columns = GetItemListColumns(listClass);
    // The widest caption sets the padding, so every " | " lines up.
    int captionWidth = 0;
    for (const ItemListColumn &c : columns)
        captionWidth = qMax(captionWidth, int(c.caption.size()));

    for (qsizetype n = 0; n < count; ++n) {
        DbItemRecord record;
        DbItemRecordFromBytes(QByteArrayView(data.constData() + n * DbItemRecordSize, DbItemRecordSize), record);
        int status = 0;
        // The list text has one line per column, in column order; any lines beyond the known
        // columns are printed under "(extra)".
        const QStringList lines = GetItemListText(listClass, record, status).split(QLatin1Char('\n'));
        // Records are numbered from 1, in file order.
        out << "\n[" << (n + 1) << "] id " << record.RecordId << "  class " << record.ItemClass
            << "  price status " << status << "\n";
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString caption = i < columns.size() ? columns[i].caption : QStringLiteral("(extra)");
            out << "    " << caption.leftJustified(captionWidth) << " | " << lines[i] << "\n";
        }
        out << "    = " << GetItemDescription(record, parts) << "\n";
        for (const SetAsideNumber &aside : record.NumbersSetAside) {
            // The stored field name is used unless an editor row of the record's own class shows
            // that field; if several rows do, the last one wins.
            QString name = QString::fromLatin1(GetRecordFieldInfo(aside.field).name);
            for (const RecordRow &row : GetRecordEditorRows(int(record.ItemClass)))
                if (row.field == aside.field)
                    name = RowName(row.spec);
            out << "    set aside: " << name << " is " << SetAsideText(aside)
                << " in the file, shown as not entered (0)\n";
        }
    }

    const qsizetype rest = data.size() % DbItemRecordSize;
    if (rest != 0) {
        // Flushing stdout first keeps every record ahead of the error when both streams go to one
        // place.
        out.flush();
        err << "inventory-dump: " << path << " ends with " << rest
            << " bytes that are not a whole record (records are " << DbItemRecordSize << " bytes)\n";
        return 3;
    }
    return 0;
}
