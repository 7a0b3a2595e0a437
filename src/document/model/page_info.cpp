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

std::array<PageInfo, PageCategoryCount + 1> PageInfos;

namespace {
enum class Kind { Int, Text, Real };

struct KeyDef
{
    const char *key;
    int code;
    Kind kind;
    std::function<QVariant(const PageInfo &)> get;
    std::function<void(PageInfo &, const QVariant &)> set;
};

#define PI_INT(name, field) {name, vd::XCode::Int32, Kind::Int, [](const PageInfo &p) { return QVariant(qint32(p.field)); }, [](PageInfo &p, const QVariant &v) { p.field = v.toInt(); }}
#define PI_TEXT(name, field) {name, vd::XCode::Text, Kind::Text, [](const PageInfo &p) { return QVariant(p.field.trimmed()); }, [](PageInfo &p, const QVariant &v) { p.field = v.toString().trimmed(); }}
#define PI_REAL(name, field) {name, vd::XCode::Double, Kind::Real, [](const PageInfo &p) { return QVariant(double(p.field)); }, [](PageInfo &p, const QVariant &v) { p.field = float(v.toDouble()); }}
#define PI_MASK(name, field) {name, vd::XCode::Double, Kind::Int, [](const PageInfo &p) { return QVariant(double(p.field)); }, [](PageInfo &p, const QVariant &v) { p.field = v.toInt(); }}

// The 19 keys that carry a field, in the record's order.
const std::vector<KeyDef> &FieldKeys()
{
    static const std::vector<KeyDef> keys{
        PI_INT("PAGECOLUMNS", Columns),
        PI_INT("PAGEROWS", Rows),
        PI_TEXT("PRINTERNAME", PrinterName),
        PI_TEXT("PRINTERPORT", PrinterPort),
        PI_TEXT("PAPERBINNAME", PaperBinName),
        PI_INT("PAPERBININDEX", PaperBinIndex),
        PI_TEXT("PAPERNAME", PaperName),
        PI_INT("PAPERINDEX", PaperIndex),
        PI_INT("PAPERORIENTATION", Orientation),
        PI_REAL("PAPERWIDTH", PaperWidth),
        PI_REAL("PAPERHEIGHT", PaperHeight),
        PI_REAL("LEFTMARGIN", LeftMargin),
        PI_REAL("RIGHTMARGIN", RightMargin),
        PI_REAL("TOPMARGIN", TopMargin),
        PI_REAL("BOTTOMMARGIN", BottomMargin),
        PI_REAL("MINMARGINX", MinMarginX),
        PI_REAL("MINMARGINY", MinMarginY),
        PI_MASK("PAGESELECTIONBITS", PageSelectionBits),
        PI_MASK("EXPORTSELECTIONBITS", ExportSelectionBits),
    };
    return keys;
}

QString ExtraKey(const char *stem, int n) { return QString::fromLatin1(stem) + QString::number(n); }

// A stored value as the field wants it, read through its row of the stored fields' table;
// false when it gives no value the field can hold (a number beyond 32 bits for a whole one).
bool Convert(const vd::XProp &p, const KeyDef &k, QVariant &out)
{
    const FieldValue v = ReadStoredField(&p, *StoredFieldOf("FLOORPLANPROPERTIES", k.key));
    if (k.kind == Kind::Text) {
        out = v.text.isNull() ? p.toText() : v.text;
        return true;
    }
    if (!v.text.isNull() || !std::isfinite(v.number))
        return false;
    if (k.kind == Kind::Int) {
        const double r = std::nearbyint(v.number);
        if (r < double(std::numeric_limits<qint32>::min()) || r > double(std::numeric_limits<qint32>::max()))
            return false;
        out = qint32(r);
    } else {
        out = v.number;
    }
    return true;
}

// Sets an existing property; one that cannot hold the value (a point where a number
// belongs) is made again with the key's own code.
void SetExisting(vd::XPropList &props, const QString &key, const QVariant &value, int code)
{
    try {
        props.setValue(key, value);
    } catch (const vd::DrawError &) {
        props.replaceAt(props.indexOf(key), vd::XProp::fromVariant(key, value, code));
    }
}
} // namespace

PageInfo CreatedPageInfo()
{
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
    ReadPageInfoRecord(GetMainPropertyObjectProcedure(MainDrawing(), recordName.trimmed().toUpper()), target);
}

void ReadPageInfoRecord(const vd::EntityPtr &record, PageInfo &target)
{
    target = PageInfo();
    if (!record)
        return;
    for (const KeyDef &k : FieldKeys()) {
        const vd::XProp *p = record->xprops().find(QString::fromLatin1(k.key));
        QVariant v;
        if (p && Convert(*p, k, v))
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
    vd::XPropList &props = record->xprops();
    for (const KeyDef &k : FieldKeys()) {
        const QString key = QString::fromLatin1(k.key);
        if (!props.find(key)) {
            if (key != QLatin1String("EXPORTSELECTIONBITS"))
                continue;
            props.add(vd::XProp(key, vd::XCode::Double));
        }
        SetExisting(props, key, k.get(source), k.code);
    }
    for (int n = 1; n <= 5; ++n) {
        for (const char *stem : {"EXTRALONG", "EXTRAREAL"}) {
            if (props.find(ExtraKey(stem, n)))
                SetExisting(props, ExtraKey(stem, n), 0, qstrcmp(stem, "EXTRALONG") == 0 ? vd::XCode::Int32 : vd::XCode::Double);
        }
        if (props.find(ExtraKey("EXTRASTRING", n)))
            SetExisting(props, ExtraKey("EXTRASTRING", n), QString(), vd::XCode::Text);
    }
}

vd::EntityPtr CreatePageInfoProperties(vd::Document &drawing)
{
    vd::EntityPtr record = vd::createEntity(vd::EntityKind::Rect, &drawing);
    record->setLayerName(PropertiesLayerName());
    record->setLabel(QStringLiteral("PAGEINFOPROPERTIES"));
    const PageInfo created = CreatedPageInfo();
    vd::XPropList &props = record->xprops();
    for (const KeyDef &k : FieldKeys()) {
        const QString key = QString::fromLatin1(k.key);
        if (key == QLatin1String("PAGESELECTIONBITS") || key == QLatin1String("EXPORTSELECTIONBITS"))
            continue;
        props.add(vd::XProp::fromVariant(key, k.get(created), k.code));
    }
    for (int n = 1; n <= 5; ++n)
        props.add(vd::XProp::int32(ExtraKey("EXTRALONG", n), 0));
    for (int n = 1; n <= 5; ++n)
        props.add(vd::XProp::real(ExtraKey("EXTRAREAL", n), 0));
    for (int n = 1; n <= 5; ++n)
        props.add(vd::XProp::text(ExtraKey("EXTRASTRING", n), QString()));
    record->update();
    drawing.add(record);
    return record;
}

void AddPageInfoPropertyKeys(const vd::EntityPtr &record)
{
    if (!record)
        return;
    vd::XPropList &props = record->xprops();
    for (const KeyDef &k : FieldKeys())
        props.add(vd::XProp(QString::fromLatin1(k.key), k.code));
    for (int n = 1; n <= 5; ++n)
        props.add(vd::XProp::int32(ExtraKey("EXTRALONG", n), 0));
    for (int n = 1; n <= 5; ++n)
        props.add(vd::XProp::real(ExtraKey("EXTRAREAL", n), 0));
    for (int n = 1; n <= 5; ++n)
        props.add(vd::XProp::text(ExtraKey("EXTRASTRING", n), QString()));
}

long GetPageNumber(long category, long column, long row)
{
    const long columns = category >= 1 && category <= PageCategoryCount ? PageInfos[size_t(category)].Columns : 0;
    return column + (row - 1) * columns;
}

namespace {
long ShownColumns()
{
    const long c = CurrentCategory.MainCategory;
    return c >= 1 && c <= PageCategoryCount ? PageInfos[size_t(c)].Columns : 0;
}
} // namespace

long GetPageRow(long page)
{
    const long columns = ShownColumns();
    if (columns <= 0)
        return 0;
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
    const long rest = page % columns;
    column = rest == 0 ? columns : rest;
    row = page / columns + (rest != 0 ? 1 : 0);
}

namespace {
float PaperExtent(float width, float height, long orientation, float acrossMargins, float downMargins,
                  bool minusMargins, long direction)
{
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
    return entity->label().toUpper().startsWith(QLatin1String("PAPER")) ? 1 : 0;
}

void ValidatePageSelectionBits()
{
    for (int c = 1; c <= PageCategoryCount; ++c) {
        PageInfo &p = PageInfos[size_t(c)];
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
long PagesOf(const PageInfo &info) { return std::max(0L, long(info.Columns)) * std::max(0L, long(info.Rows)); }
} // namespace

void SelectGainedPages(PageInfo &info, long pagesBefore)
{
    const long pages = PagesOf(info);
    long print = info.PageSelectionBits, exportBits = info.ExportSelectionBits;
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
    return std::tie(i.Columns, i.Rows, i.PrinterName, i.PrinterPort, i.PaperBinIndex, i.PaperBinName, i.Orientation,
                    i.PaperIndex, i.PaperName, i.PaperWidth, i.PaperHeight, i.TopMargin, i.BottomMargin, i.LeftMargin,
                    i.RightMargin, i.MinMarginX, i.MinMarginY, i.PageSelectionBits, i.ExportSelectionBits);
}
} // namespace

QString PageInfoState(const PageInfo &info)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    std::apply([&out](const auto &...field) { (out << ... << field); }, PageInfoFields(info));
    return QString::fromLatin1(bytes);
}

bool PageInfoFromState(const QString &state, PageInfo &info)
{
    const QByteArray bytes = state.toLatin1();
    QDataStream in(bytes);
    in.setFloatingPointPrecision(QDataStream::SinglePrecision);
    PageInfo read;
    std::apply([&in](auto &...field) { (in >> ... >> field); }, PageInfoFields(read));
    if (in.status() != QDataStream::Ok)
        return false;
    info = read;
    return true;
}
