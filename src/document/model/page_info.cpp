/*
 * Moves a page setup between a PageInfo and a property record's keys, does the page-grid
 * arithmetic, and keeps the print and export tick masks in step with the grid. One table of key
 * definitions drives reading, writing and creating records: each entry pairs a key with its kind
 * and accessors, and stored values pass through the stored fields' rows of the Floor Plans record.
 * A whole PageInfo is also packed into a Latin-1 string, its fields in one fixed order, so that
 * the undo history can keep it and put it back.
 */
#include "document/model/page_info.h"

#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/property_records.h"
#include "document/model/stored_fields.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/options.h"

#include <algorithm>
#include <QDataStream>
#include <QIODevice>

#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

// Every function below that indexes this checks that the category is 1 to PageCategoryCount first,
// so entry 0 is never read.
std::array<PageInfo, PageCategoryCount + 1> PageInfos;

namespace {
namespace K = StoredKey;
// Decides how Convert treats a stored value: Text is taken as it stands, Int is rounded and must
// fit in 32 bits, and Real passes through as a double.
enum class Kind { Int, Text, Real };

// One record key with its accessors, so that the read, write and create loops share one table and
// cannot disagree on which field a key fills.
struct KeyDef
{
    const char *key;
    Kind kind;
    std::function<QVariant(const PageInfo &)> get;
    std::function<void(PageInfo &, const QVariant &)> set;
};

// PI_TEXT trims in both directions and PI_REAL narrows to float when setting. PI_MASK writes the
// mask as a double but is of Int kind, so on reading it must be a whole number within 32 bits.
#define PI_INT(name, field) {name, Kind::Int, [](const PageInfo &p) { return QVariant(qint32(p.field)); }, [](PageInfo &p, const QVariant &v) { p.field = v.toInt(); }}
#define PI_TEXT(name, field) {name, Kind::Text, [](const PageInfo &p) { return QVariant(p.field.trimmed()); }, [](PageInfo &p, const QVariant &v) { p.field = v.toString().trimmed(); }}
#define PI_REAL(name, field) {name, Kind::Real, [](const PageInfo &p) { return QVariant(double(p.field)); }, [](PageInfo &p, const QVariant &v) { p.field = float(v.toDouble()); }}
#define PI_MASK(name, field) {name, Kind::Int, [](const PageInfo &p) { return QVariant(double(p.field)); }, [](PageInfo &p, const QVariant &v) { p.field = v.toInt(); }}

// The 19 keys that carry a field, in the record's order.
const std::vector<KeyDef> &FieldKeys()
{
    // Built once, on the first call. CreatePageInfoProperties writes the keys in this order.
    static const std::vector<KeyDef> keys{
        PI_INT(K::PageColumns, Columns),
        PI_INT(K::PageRows, Rows),
        PI_TEXT(K::PrinterName, PrinterName),
        PI_TEXT(K::PrinterPort, PrinterPort),
        PI_TEXT(K::PaperBinName, PaperBinName),
        PI_INT(K::PaperBinIndex, PaperBinIndex),
        PI_TEXT(K::PaperName, PaperName),
        PI_INT(K::PaperIndex, PaperIndex),
        PI_INT(K::PaperOrientation, Orientation),
        PI_REAL(K::PaperWidth, PaperWidth),
        PI_REAL(K::PaperHeight, PaperHeight),
        PI_REAL(K::LeftMargin, LeftMargin),
        PI_REAL(K::RightMargin, RightMargin),
        PI_REAL(K::TopMargin, TopMargin),
        PI_REAL(K::BottomMargin, BottomMargin),
        PI_REAL(K::MinMarginX, MinMarginX),
        PI_REAL(K::MinMarginY, MinMarginY),
        PI_MASK(K::PageSelectionBits, PageSelectionBits),
        PI_MASK(K::ExportSelectionBits, ExportSelectionBits),
    };
    return keys;
}
#undef PI_INT
#undef PI_TEXT
#undef PI_REAL
#undef PI_MASK

// Every page setup keeps the rows of the Floor Plans record.
constexpr const char *PageRecordName = StoredKey::PageRecord;
// The page setups of all six categories are read through the Floor Plans record's rows, whichever
// record holds them.
const StoredField &Row(const char *key) { return StoredRow(PageRecordName, key); }

// The five extras of each kind, which the program writes empty.
constexpr const char *ExtraFamilies[] = {K::PageExtraLong, K::PageExtraReal, K::PageExtraString};
// Each family gets keys StoredKeyOf(family, 1) to StoredKeyOf(family, 5), so there are 15 extras
// in all.
constexpr int ExtraCount = 5;

// A stored value as the field wants it, read through its row of the stored fields' table;
// false when it gives no value the field can hold (a number beyond 32 bits for a whole one).
bool Convert(const vd::XProp &p, const KeyDef &k, const vd::EntityPtr &record, QVariant &out)
{
    // For a text row the field's text is used, and the raw property text when the field gives
    // none. For a number, a non-null text means the value did not read as a number.
    const FieldValue v = ReadStoredField(&p, Row(k.key), record);
    if (k.kind == Kind::Text) {
        out = v.text.isNull() ? p.toText() : v.text;
        return true;
    }
    // The number as stored: the open's check has judged it, and a reader of a file unjudged
    // (a smart block's page) takes what it holds; no number gives none.
    const double number = v.read;
    if (!v.text.isNull() || !std::isfinite(number))
        return false;
    if (k.kind == Kind::Int) {
        // Uses the default round-to-nearest mode: 3.6 becomes 4 and 2.5 becomes 2. A value outside
        // the qint32 range is refused rather than wrapped.
        const double r = std::nearbyint(number);
        if (r < double(std::numeric_limits<qint32>::min()) || r > double(std::numeric_limits<qint32>::max()))
            return false;
        out = qint32(r);
    } else {
        out = number;
    }
    return true;
}
} // namespace

PageInfo CreatedPageInfo()
{
    // Every other field keeps its default of 0 or empty, including both masks, so no page is
    // ticked.
    PageInfo p;
    p.Columns = 1;
    p.Rows = 1;
    p.PaperName = QStringLiteral("Generic Letter");
    p.PaperIndex = 0;
    p.Orientation = 1;
    p.PaperWidth = 8.5f;
    p.PaperHeight = 11.0f;
    p.LeftMargin = p.RightMargin = p.TopMargin = p.BottomMargin = 0.5f;
    return p;
}

void ReadPageInfoProperties(const QString &recordName, PageInfo &target)
{
    // The name is trimmed and uppercased before the lookup, so " floorplanproperties" finds the
    // same record.
    ReadPageInfoRecord(GetMainPropertyObjectProcedure(MainDrawing(), recordName.trimmed().toUpper()), target);
}

void ReadPageInfoRecord(const vd::EntityPtr &record, PageInfo &target)
{
    // Reset first: a key that is missing or fails Convert leaves its field at 0 or empty, not at
    // what the target held before.
    target = PageInfo();
    if (!record)
        return;
    for (const KeyDef &k : FieldKeys()) {
        const vd::XProp *p = record->xprops().find(QString::fromLatin1(k.key));
        QVariant v;
        if (p && Convert(*p, k, record, v))
            k.set(target, v);
    }
}

void WritePageInfoProperties(const QString &recordName, const PageInfo &source)
{
    WritePageInfoRecord(GetMainPropertyObjectProcedure(MainDrawing(), recordName.trimmed().toUpper()), source);
}

void WritePageInfoRecord(const vd::EntityPtr &record, const PageInfo &source)
{
    if (!record)
        return;
    const vd::XPropList &props = record->xprops();
    for (const KeyDef &k : FieldKeys()) {
        // A record from before the export ticks gets them; no other key is added.
        if (!props.find(QString::fromLatin1(k.key)) && qstrcmp(k.key, K::ExportSelectionBits) != 0)
            continue;
        WriteStoredField(record, PageRecordName, k.key, k.get(source));
    }
    // Extras are blanked on every write, but only those the record already has.
    for (const char *family : ExtraFamilies)
        for (int n = 1; n <= ExtraCount; ++n)
            if (props.find(StoredKeyOf(family, n)))
                WriteStoredField(record, Row(family), StoredKeyOf(family, n),
                                 family == K::PageExtraString ? QVariant(QString()) : QVariant(0));
}

namespace {
// Adds the five extras of each kind, empty.
void AddExtras(const vd::EntityPtr &record)
{
    for (const char *family : ExtraFamilies)
        for (int n = 1; n <= ExtraCount; ++n)
            WriteStoredField(record, Row(family), StoredKeyOf(family, n),
                             family == K::PageExtraString ? QVariant(QString()) : QVariant(0));
}
} // namespace

vd::EntityPtr CreatePageInfoProperties(vd::Document &drawing)
{
    // 17 field keys are written (the 19 minus the two masks), then 15 extras, giving the 32 keys
    // the header counts.
    vd::EntityPtr record = vd::createEntity(vd::EntityKind::Rect, &drawing);
    record->setLayerName(PropertiesLayerName());
    record->setLabel(QStringLiteral("PAGEINFOPROPERTIES"));
    const PageInfo created = CreatedPageInfo();
    for (const KeyDef &k : FieldKeys()) {
        if (qstrcmp(k.key, K::PageSelectionBits) == 0 || qstrcmp(k.key, K::ExportSelectionBits) == 0)
            continue;
        WriteStoredField(record, PageRecordName, k.key, k.get(created));
    }
    AddExtras(record);
    // The record is updated before the drawing takes it.
    record->update();
    drawing.add(record);
    return record;
}

void AddPageInfoPropertyKeys(const vd::EntityPtr &record)
{
    if (!record)
        return;
    vd::XPropList &props = record->xprops();
    // All 19 field keys, each with its row's code, plus the 15 extras from AddExtras, make 34.
    for (const KeyDef &k : FieldKeys())
        props.add(vd::XProp(QString::fromLatin1(k.key), Row(k.key).code));
    AddExtras(record);
}

long GetPageNumber(long category, long column, long row)
{
    // With 3 columns, column 2 of row 2 is page 2 + 1 × 3 = 5. For a category out of range the
    // column count is 0, so the column alone is returned.
    const long columns = category >= 1 && category <= PageCategoryCount ? PageInfos[size_t(category)].Columns : 0;
    return column + (row - 1) * columns;
}

namespace {
long ShownColumns()
{
    // Uses the category on display, not a category passed in.
    const long c = CurrentCategory.MainCategory;
    return c >= 1 && c <= PageCategoryCount ? PageInfos[size_t(c)].Columns : 0;
}
} // namespace

long GetPageRow(long page)
{
    const long columns = ShownColumns();
    if (columns <= 0)
        return 0;
    // Page 5 with 3 columns: (5 - 1) / 3 + 1 = row 2. GetPageColumn gives 5 - 1 × 3 = column 2.
    return (page - 1) / columns + 1;
}

long GetPageColumn(long page)
{
    const long columns = ShownColumns();
    if (columns <= 0)
        return 0;
    return page - ((page - 1) / columns) * columns;
}

void GetPageColumnRow(long category, long page, long &column, long &row)
{
    column = row = 0;
    const long columns = category >= 1 && category <= PageCategoryCount ? PageInfos[size_t(category)].Columns : 0;
    if (page <= 0 || columns <= 0)
        return;
    // A remainder of 0 means the last column. With 3 columns, page 6 is column 3 of row 2 and page
    // 5 is column 2 of row 2, which matches GetPageRow and GetPageColumn.
    const long rest = page % columns;
    column = rest == 0 ? columns : rest;
    row = page / columns + (rest != 0 ? 1 : 0);
}

namespace {
float PaperExtent(float width, float height, long orientation, float acrossMargins, float downMargins,
                  bool minusMargins, long direction)
{
    // The width is taken when the direction equals the orientation. Landscape Letter (8.5 × 11)
    // across gives 11, and minus margins of 0.5 + 0.5 it gives 10. Any direction other than 1 is
    // treated as down.
    float extent = direction == orientation ? width : height;
    if (minusMargins)
        extent -= direction == 1 ? acrossMargins : downMargins;
    return extent < 0 ? 0.0f : extent;
}
} // namespace

float GetPaperDimension(long category, bool minusMargins, long direction, long source)
{
    if (category < 1 || category > PageCategoryCount)
        return 0;
    if (source != 1)
        return GetPaperExtent(PageInfos[size_t(category)], minusMargins, direction);
    const CategoryPrinterInfo &p = CategoryPrinterSettings[size_t(category)];
    return PaperExtent(p.PaperWidth, p.PaperHeight, p.Orientation, p.MarginLeft + p.MarginRight,
                       p.MarginTop + p.MarginBottom, minusMargins, direction);
}

float GetPaperExtent(const PageInfo &p, bool minusMargins, long direction)
{
    return PaperExtent(p.PaperWidth, p.PaperHeight, p.Orientation, p.LeftMargin + p.RightMargin,
                       p.TopMargin + p.BottomMargin, minusMargins, direction);
}

long IsPaperObject(const vd::EntityPtr &entity)
{
    if (!entity)
        return 0;
    // The check ignores case and also matches the PAPERWORKRECT work rectangles.
    return entity->label().toUpper().startsWith(QLatin1String("PAPER")) ? 1 : 0;
}

void ValidatePageSelectionBits()
{
    for (int c = 1; c <= PageCategoryCount; ++c) {
        PageInfo &p = PageInfos[size_t(c)];
        // A negative grid gives a negative page count, which clears all nine bits. Bits above
        // MaxCategoryPages are never touched.
        const long pages = long(p.Columns) * long(p.Rows);
        long print = p.PageSelectionBits, exportBits = p.ExportSelectionBits;
        for (int j = 1; j <= MaxCategoryPages; ++j) {
            if (j > pages) {
                CLEARBIT(print, j);
                CLEARBIT(exportBits, j);
            }
        }
        p.PageSelectionBits = qint32(print);
        p.ExportSelectionBits = qint32(exportBits);
    }
}

namespace {
// The clamp keeps two negative dimensions from making pages: -1 × -2 gives 0, not 2.
long PagesOf(const PageInfo &info) { return std::max(0L, long(info.Columns)) * std::max(0L, long(info.Rows)); }
} // namespace

void SelectGainedPages(PageInfo &info, long pagesBefore)
{
    const long pages = PagesOf(info);
    long print = info.PageSelectionBits, exportBits = info.ExportSelectionBits;
    // Going from 2 to 4 pages keeps bits 1 and 2, sets bits 3 and 4, and clears bits 5 to 9. With
    // pagesBefore at 0, every page is ticked.
    for (int j = 1; j <= MaxCategoryPages; ++j) {
        if (j > pages) {
            CLEARBIT(print, j);
            CLEARBIT(exportBits, j);
        } else if (j > pagesBefore) {
            SETBIT(print, j);
            SETBIT(exportBits, j);
        }
    }
    info.PageSelectionBits = qint32(print);
    info.ExportSelectionBits = qint32(exportBits);
}

void KeepTicksOfPagesKept(const PageInfo &now, PageInfo &restored)
{
    // Restored has 4 pages and now has 2: bits 1 and 2 are copied from now, and bits 3 and 4 stay
    // as restored had them.
    const long kept = std::min({PagesOf(now), PagesOf(restored), long(MaxCategoryPages)});
    long print = restored.PageSelectionBits, exportBits = restored.ExportSelectionBits;
    for (int j = 1; j <= kept; ++j) {
        if (EXAMINEBIT(now.PageSelectionBits, j))
            SETBIT(print, j);
        else
            CLEARBIT(print, j);
        if (EXAMINEBIT(now.ExportSelectionBits, j))
            SETBIT(exportBits, j);
        else
            CLEARBIT(exportBits, j);
    }
    restored.PageSelectionBits = qint32(print);
    restored.ExportSelectionBits = qint32(exportBits);
}

ProjectDatum PageSetupData(long category) { return {QStringLiteral("Page Setup"), QString::number(category)}; }
ProjectDatum BackgroundImageShownData(long page) { return {QStringLiteral("Background Image Shown"), QString::number(page)}; }

namespace {
// A page setup's fields in the order its state keeps them.
template <typename Info>
auto PageInfoFields(Info &i)
{
    // Returns references, so the same order serves both writing and reading. Reordering or adding
    // a field would make states kept earlier read wrongly or fail.
    return std::tie(i.Columns, i.Rows, i.PrinterName, i.PrinterPort, i.PaperBinIndex, i.PaperBinName, i.Orientation,
                    i.PaperIndex, i.PaperName, i.PaperWidth, i.PaperHeight, i.TopMargin, i.BottomMargin, i.LeftMargin,
                    i.RightMargin, i.MinMarginX, i.MinMarginY, i.PageSelectionBits, i.ExportSelectionBits);
}
} // namespace

QString PageInfoState(const PageInfo &info)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Floats go into the stream as 4 bytes. PageInfoFromState must set the same precision to read
    // them back.
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    std::apply([&out](const auto &...field) { (out << ... << field); }, PageInfoFields(info));
    // fromLatin1 maps each byte to one character from U+0000 to U+00FF, and toLatin1 in
    // PageInfoFromState gives back exactly these bytes.
    return QString::fromLatin1(bytes);
}

bool PageInfoFromState(const QString &state, PageInfo &info)
{
    const QByteArray bytes = state.toLatin1();
    QDataStream in(bytes);
    in.setFloatingPointPrecision(QDataStream::SinglePrecision);
    PageInfo read;
    // Reads into a fresh PageInfo, so a truncated or foreign state that sets an error status
    // leaves the caller's info untouched.
    std::apply([&in](auto &...field) { (in >> ... >> field); }, PageInfoFields(read));
    if (in.status() != QDataStream::Ok)
        return false;
    info = read;
    return true;
}
