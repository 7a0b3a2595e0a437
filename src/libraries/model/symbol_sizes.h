#pragma once
#include <QString>
#include <QVector>

#include <functional>

// The size list of a library entry: a header of four fields (the number N of US entries,
// -, the default size index, -) and size entries of nine fields each, first the N US
// entries, then the metric ones. The active list is the default index followed by the
// entries of one measurement system.

struct SymbolSizeEntry
{
    double DefaultIndex = 0;   // the default size index of the list
    QString Caption;           // text of the entry in the sizes list; may be empty
    double Value1 = 0;         // inches; below 0 the size is asked for (see Kind)
    double Value2 = 0;         // inches
    QString Suffix1;           // shown right after the first value
    QString Suffix2;           // shown right after the second value; empty hides the second value
    double Option = 0;         // a drawing tool's mode; for a symbol, non-zero shows the values exchanged
    double DisplayFormat = 0;  // which of the project's symbol-list number formats shows the values
    double FormatThreshold = 0; // threshold of display format 2
    double Kind = 0;           // with Value1 below 0: 0 or 1 ask with the dialog, 2 measure on the plan

    bool operator==(const SymbolSizeEntry &) const = default;
};

constexpr int SizeEntryFieldCount = 9;
constexpr int SizeListHeaderFieldCount = 4;

// Codes of the size list routines.
namespace SizeListError {
constexpr long Empty = -1;
constexpr long BadFieldCount = -2;
constexpr long IndexOutOfRange = -3;
constexpr long Other = -4;
} // namespace SizeListError

// The active list of one measurement system (0 US standard, any other metric, -1 the
// project's): 0 built; -1 the size list is empty or blank (the active list becomes empty);
// -2 the field count is not 4 + 9k, or N is not a whole number from 0 to k (the active list
// is left as it was).
long ParseSymbolSizeList(const QString &sizeList, QString &activeList, long measurementSystem);

// Entry `index` (from 0) of an active list: 0; -1 empty list; -2 the field count is not
// 1 + 9m; -3 no such entry; -4 a negative index. DefaultIndex is filled before the index is
// tested. Numbers are the leading number of their field (an empty field 0).
long GetSymbolSizeEntry(long index, const QString &activeList, SymbolSizeEntry &entry);
// The index of the first entry whose caption equals the caption (both trimmed, any case);
// -1 none, -2 empty list, -3 the field count is not 1 + 9m.
long FindSizeInSizeList(const QString &caption, const QString &activeList);
// Every entry of an active list, in order, up to the first that cannot be read.
QVector<SymbolSizeEntry> ReadSymbolSizeEntries(const QString &activeList);

// Widths of texts, measured by the caller in the font of its list.
using TextWidthFunction = std::function<double(const QString &)>;

// Adds blanks while the width of the text followed by one blank is below the width:
// alignment 0 in front (right-aligned), 1 alternately behind and in front starting behind
// (centred), any other behind (left-aligned).
QString PadTextToWidth(const QString &text, double width, long alignment, const TextWidthFunction &measure);
// The entry's caption, padded so when a width above 0 is given; "" for an empty caption.
QString GetSizeEntryCaption(const SymbolSizeEntry &entry, double width, long alignment, const TextWidthFunction &measure);
// The largest width of the non-empty captions of the entries whose Value1 is not -1; -1 for
// an empty list, -4 when an entry cannot be read.
double GetSizeCaptionsMaxWidth(const QString &activeList, long fieldsPerEntry, const TextWidthFunction &measure);

// The rows of the sizes list beside a hovered symbol and the width the list needs.
struct SizeListRow
{
    long EntryIndex = 0; // the size entry the row shows
    QString Text;
};
struct SizeListRows
{
    QVector<SizeListRow> Rows;
    double Width = 0;
};
// A static entry: the non-empty captions. Width: the larger of startWidth and each caption
// followed by a blank and the character 139 of the code page, cut to maxWidth when that is
// above 0. The row of the last used size is the one whose EntryIndex is that index.
SizeListRows StaticSizeListRows(const QString &activeList, double startWidth, double maxWidth, const TextWidthFunction &measure);
// A dynamic entry: an entry with Value1 not -1 shows formatSize(entry, caption width) (the
// caption padded to the widest caption, then its values); an entry with Value1 -1 shows its
// caption centred in the width so far. Empty rows are left out.
using SizeTextFunction = std::function<QString(const SymbolSizeEntry &entry, double captionWidth)>;
SizeListRows DynamicSizeListRows(const QString &activeList, double startWidth, double maxWidth, const TextWidthFunction &measure,
                                 const SizeTextFunction &formatSize);
