/*
 * Turns the comma-separated size list of a library entry into the active list of one measurement
 * system and builds the rows of the sizes list shown beside a symbol. ParseSymbolSizeList reduces
 * the full list (4 + 9k fields) to an active list (1 + 9m fields). GetSymbolSizeEntry, and every
 * reader built on it, expects that active shape. Widths come from the caller's measuring function:
 * PadTextToWidth grows captions with blanks, and the two row builders track the widest row,
 * clamped to a maximum.
 */
#include "libraries/model/symbol_sizes.h"

#include "libraries/model/symbol_records.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"

#include <QStringList>

#include <cmath>

namespace {

const QString Comma = QStringLiteral(",");

// An empty text has no fields.
QStringList Fields(const QString &text) { return text.isEmpty() ? QStringList() : text.split(Comma); }

// Accepts the default index plus whole entries; one field alone, with no entries, also passes.
bool IsActiveFieldCount(qsizetype count) { return count >= 1 && (count - 1) % SizeEntryFieldCount == 0; }

// Stops padding that makes no progress (a measurer that gives blanks no width).
constexpr int MaxPadding = 10000;

} // namespace

long ParseSymbolSizeList(const QString &sizeList, QString &activeList, long measurementSystem)
{
    if (sizeList.trimmed().isEmpty()) {
        activeList.clear();
        return SizeListError::Empty;
    }
    const QStringList f = Fields(sizeList);
    const qsizetype count = f.size();
    if (count < SizeListHeaderFieldCount || (count - SizeListHeaderFieldCount) % SizeEntryFieldCount != 0)
        return SizeListError::BadFieldCount;
    const qsizetype entries = (count - SizeListHeaderFieldCount) / SizeEntryFieldCount;
    bool ok = false;
    const double n = f.at(0).trimmed().toDouble(&ok);
    // The US set cannot hold more entries than the list has.
    if (!ok || !std::isfinite(n) || n != std::floor(n) || n < 0 || n > double(entries))
        return SizeListError::BadFieldCount;
    // -1 takes the project's setting; 0 then selects the US set, and any other value the metric
    // set.
    const long system = measurementSystem == -1 ? ProjectMeasurement.MeasurementScale : measurementSystem;
    const qsizetype usFields = qsizetype(n) * SizeEntryFieldCount;
    // The header's field 2, the default size index, leads the active list. Example: 31 fields with
    // N = 1 give the US fields 4 to 12 (10 active fields) or the metric fields 13 to 30 (19 active
    // fields).
    QStringList active{f.at(2)};
    if (system == 0)
        active += f.mid(SizeListHeaderFieldCount, usFields);
    else
        active += f.mid(SizeListHeaderFieldCount + usFields);
    activeList = active.join(Comma);
    return 0;
}

long GetSymbolSizeEntry(long index, const QString &activeList, SymbolSizeEntry &entry)
{
    if (activeList.isEmpty())
        return SizeListError::Empty;
    const QStringList f = Fields(activeList);
    if (!IsActiveFieldCount(f.size()))
        return SizeListError::BadFieldCount;
    // Filled before the index is tested, so even a caller with a bad index gets the default index.
    entry.DefaultIndex = LeadingNumber(f.at(0));
    if (index < 0)
        return SizeListError::Other;
    // With 1 + 9m fields, first + 1 <= size holds exactly for index below m, and then all nine
    // fields exist. Example: index 1 uses fields 10 to 18, with its caption at 11.
    const qint64 first = qint64(index) * SizeEntryFieldCount + 1; // 0-based position of the entry's field 1
    if (first + 1 > f.size())
        return SizeListError::IndexOutOfRange;
    auto field = [&f, first](int k) { return f.at(qsizetype(first + k - 1)); };
    entry.Option = LeadingNumber(field(1));
    entry.Caption = field(2);
    entry.Value1 = LeadingNumber(field(3));
    entry.Value2 = LeadingNumber(field(4));
    entry.Suffix1 = field(5);
    entry.Suffix2 = field(6);
    entry.DisplayFormat = LeadingNumber(field(7));
    entry.FormatThreshold = LeadingNumber(field(8));
    entry.Kind = LeadingNumber(field(9));
    return 0;
}

long FindSizeInSizeList(const QString &caption, const QString &activeList)
{
    // -1 already means no match here, so the empty and misshapen cases return -2 and -3.
    if (activeList.isEmpty())
        return -2;
    const QStringList f = Fields(activeList);
    if (!IsActiveFieldCount(f.size()))
        return -3;
    const QString wanted = TrimBlanks(caption);
    const qsizetype entries = (f.size() - 1) / SizeEntryFieldCount;
    for (qsizetype i = 0; i < entries; ++i) {
        // The caption is an entry's second field: position i * 9 + 2, after the default index and
        // the Option field.
        if (TrimBlanks(f.at(i * SizeEntryFieldCount + 2)).compare(wanted, Qt::CaseInsensitive) == 0)
            return long(i);
    }
    return -1;
}

QVector<SymbolSizeEntry> ReadSymbolSizeEntries(const QString &activeList)
{
    QVector<SymbolSizeEntry> out;
    // Ends at the first non-zero code, normally -3 past the last entry; an empty or misshapen list
    // yields no entries.
    for (long i = 0;; ++i) {
        SymbolSizeEntry e;
        if (GetSymbolSizeEntry(i, activeList, e) != 0)
            break;
        out.append(e);
    }
    return out;
}

QString PadTextToWidth(const QString &text, double width, long alignment, const TextWidthFunction &measure)
{
    QString out = text;
    bool behind = true;
    double last = -1;
    for (int i = 0; i < MaxPadding; ++i) {
        // The text is measured with the blank about to be added, so the result stays narrower than
        // width. Example: with 10 per character, width 50, centred "AB" becomes "AB " (30) and
        // then " AB " (40); " AB  " would measure 50, so the loop stops.
        const double w = measure(out + QLatin1Char(' '));
        if (!(w < width) || w <= last)
            break;
        last = w;
        if (alignment == 0) {
            out.prepend(QLatin1Char(' '));
        } else if (alignment == 1) {
            if (behind)
                out.append(QLatin1Char(' '));
            else
                out.prepend(QLatin1Char(' '));
            behind = !behind;
        } else {
            out.append(QLatin1Char(' '));
        }
    }
    return out;
}

QString GetSizeEntryCaption(const SymbolSizeEntry &entry, double width, long alignment, const TextWidthFunction &measure)
{
    if (entry.Caption.isEmpty())
        return QString();
    return width > 0 ? PadTextToWidth(entry.Caption, width, alignment, measure) : entry.Caption;
}

double GetSizeCaptionsMaxWidth(const QString &activeList, long fieldsPerEntry, const TextWidthFunction &measure)
{
    if (activeList.isEmpty())
        return -1;
    if (fieldsPerEntry <= 0)
        return -4;
    // An active list of 1 + 9m fields with 9 per entry gives m, because the leading default index
    // drops out in the division.
    const qsizetype entries = Fields(activeList).size() / fieldsPerEntry;
    double widest = 0;
    for (qsizetype i = 0; i < entries; ++i) {
        SymbolSizeEntry e;
        if (GetSymbolSizeEntry(long(i), activeList, e) != 0)
            return -4;
        // Entries with Value1 -1 are left out because DynamicSizeListRows centres those captions
        // instead of padding them to this width.
        if (e.Value1 != -1 && !e.Caption.isEmpty())
            widest = std::max(widest, measure(e.Caption));
    }
    return widest;
}

SizeListRows StaticSizeListRows(const QString &activeList, double startWidth, double maxWidth, const TextWidthFunction &measure)
{
    SizeListRows out;
    out.Width = startWidth;
    const QVector<SymbolSizeEntry> entries = ReadSymbolSizeEntries(activeList);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString &caption = entries.at(i).Caption;
        if (caption.isEmpty())
            continue;
        // Each row keeps its entry's own index, not its row position, because entries with empty
        // captions are skipped.
        out.Rows.append({long(i), caption});
        // Leaves room for the caption, a blank and the marker character; once any row exists, the
        // clamp also cuts a startWidth above maxWidth.
        out.Width = std::max(out.Width, measure(caption + QStringLiteral(" \u2039")));
        if (maxWidth > 0)
            out.Width = std::min(out.Width, maxWidth);
    }
    return out;
}

SizeListRows DynamicSizeListRows(const QString &activeList, double startWidth, double maxWidth, const TextWidthFunction &measure,
                                 const SizeTextFunction &formatSize)
{
    SizeListRows out;
    out.Width = startWidth;
    // Computed once, so every formatted row pads to the same caption width; an error code (-1 or
    // -4) reaches formatSize unchanged.
    const double captionWidth = GetSizeCaptionsMaxWidth(activeList, SizeEntryFieldCount, measure);
    const QVector<SymbolSizeEntry> entries = ReadSymbolSizeEntries(activeList);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const SymbolSizeEntry &e = entries.at(i);
        // A -1 entry is centred in the width reached by the rows before it, so its padding depends
        // on its place in the list.
        const QString row = e.Value1 != -1 ? formatSize(e, captionWidth) : GetSizeEntryCaption(e, out.Width, 1, measure);
        if (row.isEmpty())
            continue;
        out.Rows.append({long(i), row});
        out.Width = std::max(out.Width, measure(row));
        if (maxWidth > 0)
            out.Width = std::min(out.Width, maxWidth);
    }
    return out;
}
