#include "document/model/project_check.h"

#include "document/model/category_layers.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "document/model/project_damage.h"
#include "document/model/project_info.h"
#include "document/model/project_inventory.h"
#include "document/model/property_records.h"
#include "document/model/stored_fields.h"
#include "document/model/version_info.h"
#include "inventory/database_files.h"
#include "inventory/retail_cost_percent.h"
#include "inventory/retail_pricing.h"
#include "inventory/stored_item_form.h"
#include "inventory/text_forms.h"
#include "platform/decimal.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_damage.h"
#include "platform/vd/vd_document.h"
#include "shell/core/delimited.h"
#include "platform/text_numbers.h"
#include "shell/core/options.h"

#include <QHash>
#include <QSet>
#include <QVariantList>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <limits>

static_assert(MostViewSize == vd::kMaxCoordinate);

std::function<std::optional<std::pair<long, long>>(long, long, const QString &)> LibrarySymbolKind;

namespace {

const QString Comma = QStringLiteral(",");

QString NumberText(double v) { return QString::number(v, 'g', 6); }

// Why a number is not what it should be, as the message says it (a number that is one lies
// outside its range, which the line names).
QString Fault(double v) { return std::isfinite(v) ? QStringLiteral("is ") + NumberText(v) : vd::numberFault(v); }

// A number as a record stores it: missing, a value that is no number, or a number.
struct Stored
{
    bool present = false;
    bool number = false;
    double value = 0;
    QString text; // what is stored where no number is

    QString fault() const { return number ? Fault(value) : QStringLiteral("is \"%1\", not a number").arg(text); }
    QString shown() const { return number ? NumberText(value) : QStringLiteral("\"%1\"").arg(text); }
    bool within(double least, double most) const { return number && value >= least && value <= most; }
    bool whole(double least, double most) const { return within(least, most) && value == std::floor(value); }
};

Stored StoredNumber(const vd::EntityPtr &record, const QString &key)
{
    Stored s;
    const vd::XProp *p = record ? record->xprops().find(key) : nullptr;
    if (!p)
        return s;
    s.present = true;
    if (p->code() == vd::XCode::Text) {
        s.text = p->toText().trimmed();
        s.value = s.text.toDouble(&s.number);
    } else if (p->code() == vd::XCode::Point) {
        s.text = p->toText();
    } else {
        s.number = true;
        s.value = p->toDouble();
    }
    return s;
}

// Stores a repaired value under a key, with the code the key is made with.
void StoreValue(const vd::EntityPtr &record, const QString &key, const QVariant &value, int code)
{
    vd::XPropList &props = record->xprops();
    const vd::XProp fresh = vd::XProp::fromVariant(key, value, code);
    const int i = props.indexOf(key);
    if (i < 0)
        props.add(fresh);
    else
        props.replaceAt(i, fresh);
}

void Note(const QString &object, const QStringList &lines)
{
    if (!lines.isEmpty())
        NoteProjectDamage(object, QStringLiteral("repaired: ") + lines.join(QStringLiteral("; ")));
}

QString CategoryName(long category) { return GETDESCRIPTIONFORCATEGORYTYPE(category, 0); }

float StoredFileVersion(const vd::Document &doc);

// ---- the version record: views, retail percentage, symbols' pen size, the project's items

// A stored view that shows the drawing, or none (a size of 0 or below): the open then shows
// the category's pages whole, as it does for a view that shows none of them (UsableView).
void CheckViews(const vd::EntityPtr &rec)
{
    for (long c = 1; c <= PageCategoryCount; ++c) {
        const QString sizeKey = QStringLiteral("PROJECTZOOM_VIEWSIZE_%1").arg(c);
        const QString xKey = QStringLiteral("PROJECTZOOM_ORIGINX_%1").arg(c);
        const QString yKey = QStringLiteral("PROJECTZOOM_ORIGINY_%1").arg(c);
        const Stored size = StoredNumber(rec, sizeKey);
        // No size (0 or below, NoStoredView among them) is no view, as earlier versions kept it.
        if (!size.present || (size.number && size.value <= 0 && std::isfinite(size.value)))
            continue;
        const Stored x = StoredNumber(rec, xKey), y = StoredNumber(rec, yKey);
        const auto offPlan = [](const Stored &s) { return s.present && !s.within(-vd::kMaxCoordinate, vd::kMaxCoordinate); };
        const auto finite = [](const Stored &s) { return s.number && std::isfinite(s.value); };
        QString why;
        if (!size.within(LeastViewSize, MostViewSize))
            why = QStringLiteral("its height ") + size.fault() + (finite(size) ? QStringLiteral(" inches, which shows no drawing") : QString());
        else if (offPlan(x) || offPlan(y))
            why = QStringLiteral("its centre ") + (offPlan(x) ? x : y).fault()
                  + (finite(offPlan(x) ? x : y) ? QStringLiteral(", far beyond any plan") : QString());
        else
            continue;
        StoreValue(rec, sizeKey, NoStoredView, vd::XCode::Double);
        StoreValue(rec, xKey, 0.0, vd::XCode::Double);
        StoreValue(rec, yKey, 0.0, vd::XCode::Double);
        Note(QStringLiteral("View of ") + CategoryName(c), {why + QStringLiteral(": now its pages are shown whole")});
    }
}

// A repaired value as the message shows it.
QString RepairText(const StoredField &f, const FieldValue &v)
{
    switch (f.kind) {
    case FieldKind::Text:
        return v.text.isEmpty() ? QStringLiteral("now none") : QStringLiteral("cut to its first %1 characters").arg(StoredNumberText(f.most));
    case FieldKind::Pair: return QStringLiteral("now %1, %2").arg(StoredNumberText(v.number), StoredNumberText(v.second));
    default: return QStringLiteral("now ") + StoredNumberText(v.number);
    }
}

// Every field of a record that its own row judges (those its record judges as a whole are
// left to the checks below): each one outside what the program writes there is given what
// a new project gets. A key no version of the program keeps in the record is removed.
void CheckRecordFields(const vd::EntityPtr &rec, const StoredRecord &kind)
{
    QStringList lines;
    vd::XPropList &props = rec->xprops();
    for (int i = 0; i < props.count(); ++i) {
        const vd::XProp &p = props.items()[size_t(i)];
        const StoredField *f = StoredFieldOf(kind, p.name());
        if (!f) {
            lines << QStringLiteral("it holds \"%1\", which no version of the program keeps there: removed").arg(p.name());
            props.removeAt(i--);
            continue;
        }
        if (f->kind == FieldKind::Own)
            continue;
        const FieldValue v = ReadStoredField(&p, *f);
        if (v.sound)
            continue;
        lines << QStringLiteral("its %1 %2: %3").arg(QLatin1String(f->words), v.fault, RepairText(*f, v));
        const QString key = p.name();
        if (f->kind == FieldKind::Text)
            StoreValue(rec, key, v.text, vd::XCode::Text);
        else if (f->kind == FieldKind::Pair)
            StoreValue(rec, key, QVariantList{v.number, v.second, 0.0}, vd::XCode::Point);
        else
            StoreValue(rec, key, v.number, f->code);
    }
    Note(QString::fromLatin1(kind.words), lines);
}

// Each element of a quantity list: a whole number from 1 to MostItemQuantity, else 1. The
// lines name the elements repaired; the list is given back with them.
QStringList CheckQuantities(QString &list)
{
    QStringList lines;
    QStringList elements = list.split(InventoryListDelimiter());
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const QString element = elements[i].trimmed();
        const std::optional<double> v = LeadingNumber(element);
        if (v && *v >= 1 && *v <= MostItemQuantity && *v == std::floor(*v))
            continue;
        lines << QStringLiteral("the quantity of its item %1 is \"%2\", not a whole number from 1 to %3: now 1")
                     .arg(i + 1)
                     .arg(element)
                     .arg(MostItemQuantity);
        elements[i] = QStringLiteral("1");
    }
    if (!lines.isEmpty())
        list = elements.join(InventoryListDelimiter());
    return lines;
}

// A list of links into the project inventory (";" indexes) and the list of their
// quantities: a link to an item the project inventory does not have goes with its quantity;
// a quantity that is none is 1. The lines name what was done; the lists are given back.
QStringList CheckLinks(QString &indexes, QString &quantities, long itemCount)
{
    QStringList lines;
    const QString sep = InventoryListDelimiter();
    QStringList links = indexes.trimmed().isEmpty() ? QStringList() : indexes.split(sep);
    QStringList counts = quantities.split(sep);
    bool changed = false;
    // The place of each link as stored, whatever was removed before it.
    qsizetype place = 0;
    for (qsizetype i = 0; i < links.size(); ++i) {
        ++place;
        const QString link = links[i].trimmed();
        const std::optional<double> v = LeadingNumber(link);
        if (v && *v >= 1 && *v <= itemCount && *v == std::floor(*v))
            continue;
        lines << QStringLiteral("its item %1 is \"%2\", an item the project inventory does not have: the link is removed")
                     .arg(place)
                     .arg(link);
        links.removeAt(i);
        if (i < counts.size())
            counts.removeAt(i);
        --i;
        changed = true;
    }
    if (changed) {
        indexes = links.join(sep);
        quantities = counts.join(sep);
    }
    if (indexes.trimmed().isEmpty())
        return lines;
    // Every link is written with its quantity: one missing reads as none, and its item drops
    // out of the prices.
    const qsizetype linked = indexes.split(sep).size();
    QStringList given = quantities.trimmed().isEmpty() ? QStringList() : quantities.split(sep);
    if (given.size() < linked) {
        lines << QStringLiteral("%1 of its %2 linked items have no quantity: now 1 each").arg(linked - given.size()).arg(linked);
        while (given.size() < linked)
            given << QStringLiteral("1");
        quantities = given.join(sep);
    }
    lines << CheckQuantities(quantities);
    return lines;
}

// The number of items the project inventory keeps (its record's keys, three or six an item).
long ProjectItemCount(const vd::Document &doc)
{
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, QStringLiteral("SYMBOLDBINFOPROPERTIES"));
    if (!rec)
        return 0;
    return long(rec->xprops().count()) / (StoredFileVersion(doc) >= SixKeyInventoryFileVersion ? 6 : 3);
}

} // namespace

long CarriedItemCount(const vd::Document &doc)
{
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, LinkedItemsRecordName());
    return rec ? long(rec->xprops().count()) / 6 : 0;
}

namespace {

void CheckProjectItemList(const vd::EntityPtr &rec, long itemCount)
{
    const QString indexKey = QStringLiteral("INVENTORYINDEXSTRING"), quantityKey = QStringLiteral("INVENTORYQUANTITYSTRING");
    const vd::XProp *index = rec->xprops().find(indexKey);
    const vd::XProp *quantity = rec->xprops().find(quantityKey);
    if (!index || index->toText().trimmed().isEmpty()) {
        // Quantities with no items: the items they counted are gone, and which they were
        // cannot be known.
        const QString left = quantity ? quantity->toText().trimmed() : QString();
        if (left.isEmpty())
            return;
        StoreValue(rec, quantityKey, QString(), vd::XCode::Text);
        Note(QStringLiteral("Items of the project itself"),
             {QStringLiteral("it lists no items but their quantities \"%1\": the quantities are removed, and the "
                             "project's own items are no longer counted; add them again in the Project Inventory")
                  .arg(left.left(40))});
        return;
    }
    QString indexes = index->toText().trimmed(), quantities = quantity ? quantity->toText().trimmed() : QString();
    const QString before = indexes + QLatin1Char('\n') + quantities;
    const QStringList lines = CheckLinks(indexes, quantities, itemCount);
    if (lines.isEmpty())
        return;
    if (indexes + QLatin1Char('\n') + quantities != before) {
        StoreValue(rec, indexKey, indexes, vd::XCode::Text);
        StoreValue(rec, quantityKey, quantities, vd::XCode::Text);
    }
    Note(QStringLiteral("Items of the project itself"), lines);
}

// ---- the project information record: the scale ratio

void CheckScaleRatio(const vd::Document &doc, bool project)
{
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, QStringLiteral("PROJECTINFOPROPERTIES"));
    const QString key = QStringLiteral("SCALERATIO");
    const vd::XProp *p = rec ? rec->xprops().find(key) : nullptr;
    const QString object = QStringLiteral("Scale ratio");
    if (!p) {
        // Taken as 1:1 by the open (RepairProjectScaleRatio): every length would divide by 0.
        if (project)
            Note(object, {QStringLiteral("the project keeps none: now 1:1")});
        return;
    }
    const vd::Pt3 v = p->code() == vd::XCode::Point ? p->toPoint() : vd::Pt3{0, 0, 0};
    if (p->code() == vd::XCode::Point && IsSoundScaleRatio(v[0], v[1]))
        return;
    // The size the stored ratio gives lengths is kept where it can be: 1:-48 is 1:48.
    const double n = v[0] != 0 && std::isfinite(v[0]) && std::isfinite(v[1]) ? std::nearbyint(std::fabs(v[1] / v[0])) : 0;
    const double now = IsSoundScaleRatio(1, n) ? n : 1;
    const QString was = p->code() == vd::XCode::Point ? NumberText(v[0]) + QLatin1Char(':') + NumberText(v[1])
                                                       : QStringLiteral("\"%1\"").arg(p->toText());
    StoreValue(rec, key, QVariantList{1.0, now, 0.0}, vd::XCode::Point);
    Note(object, {QStringLiteral("it is %1, not a ratio from 1:1 to 1:%2: now 1:%3").arg(was).arg(MostScaleRatio).arg(now)});
}

// ---- the page setups

long PagesOf(const PageInfo &p) { return long(p.Columns) * long(p.Rows); }

QString GridText(long columns, long rows)
{
    return QStringLiteral("%1 column%2 x %3 row%4")
        .arg(columns)
        .arg(columns == 1 ? QString() : QStringLiteral("s"))
        .arg(rows)
        .arg(rows == 1 ? QString() : QStringLiteral("s"));
}

// The grid the category's paper rectangles are laid out in ("PAPER_<row>_<column>_<page>"),
// when they make a whole grid a category can have; else 0 x 0.
void GridOfPaper(const vd::Document &doc, long category, qint32 &columns, qint32 &rows)
{
    columns = rows = 0;
    long count = 0, maxRow = 0, maxColumn = 0;
    for (const vd::EntityPtr &e : doc.entitiesOnLayer(GetCategoryPaperLayerName(category))) {
        const QStringList parts = e->label().split(QLatin1Char('_'));
        if (parts.size() != 4 || parts[0].toUpper() != QLatin1String("PAPER"))
            continue;
        bool rowOk = false, columnOk = false;
        const long r = parts[1].toLong(&rowOk), c = parts[2].toLong(&columnOk);
        if (!rowOk || !columnOk || r < 1 || c < 1 || r > MaxCategoryPages || c > MaxCategoryPages || ++count > MaxCategoryPages)
            return;
        maxRow = std::max(maxRow, r);
        maxColumn = std::max(maxColumn, c);
    }
    if (count >= 1 && count == maxRow * maxColumn) {
        columns = qint32(maxColumn);
        rows = qint32(maxRow);
    }
}

// A selection mask: a whole 32-bit number whose ticks are the category's own pages.
// `gridSound`: a mask of pages the category lost to a repaired grid is cut silently.
QString CheckMask(const Stored &stored, qint32 &mask, long pages, bool gridSound, const QString &what)
{
    long own = 0;
    for (int j = 1; j <= pages && j <= MaxCategoryPages; ++j)
        SETBIT(own, j);
    if (!stored.present)
        return QString();
    if (!stored.whole(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())) {
        mask = qint32(own);
        return QStringLiteral("its ticks for %1 are %2, no choice of its pages: now every page is ticked")
            .arg(what, stored.shown());
    }
    const long value = long(qint32(stored.value));
    mask = qint32(value & own);
    if (!gridSound || (value & ~own) == 0)
        return QString();
    return QStringLiteral("its ticks for %1 name pages it does not have: now only its own pages keep theirs").arg(what);
}

void CheckPageSetup(vd::Document &doc, long category, bool project)
{
    const QString name = GetPageCategoryPropertiesName(category);
    const QString object = QStringLiteral("Page setup of ") + CategoryName(category);
    vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, name);
    if (!rec) {
        if (!project)
            return;
        rec = vd::createEntity(vd::EntityKind::Rect, &doc);
        rec->setLayerName(PropertiesLayerName());
        rec->setLabel(name);
        AddPageInfoPropertyKeys(rec);
        doc.add(rec);
        PageInfo info = CreatedPageInfo();
        SelectGainedPages(info, 0); // its page goes out
        WritePageInfoRecord(rec, info);
        DeleteCategoryPages(doc, category);
        CreatePaperRectangles(doc, category, info);
        NoteProjectDamage(object, QStringLiteral("made again: it was missing; now 1 page of Generic Letter"));
        return;
    }
    PageInfo info;
    ReadPageInfoRecord(rec, info);
    const PageInfo created = CreatedPageInfo();
    QStringList lines;
    bool relayout = false;

    // The grid: 1 to 9 pages. Its paper rectangles tell the grid it had, when they make one.
    const Stored columns = StoredNumber(rec, QStringLiteral("PAGECOLUMNS")), rows = StoredNumber(rec, QStringLiteral("PAGEROWS"));
    const bool gridSound = columns.whole(1, MaxCategoryPages) && rows.whole(1, MaxCategoryPages)
                           && columns.value * rows.value <= MaxCategoryPages;
    if (!gridSound) {
        const bool hadPages = columns.number && rows.number && columns.value >= 1 && rows.value >= 1;
        const bool none = columns.number && rows.number && !hadPages && std::isfinite(columns.value) && std::isfinite(rows.value);
        const QString was = QStringLiteral("its page grid is %1 columns x %2 rows, not 1 to %3 pages")
                                .arg(columns.shown(), rows.shown())
                                .arg(MaxCategoryPages);
        GridOfPaper(doc, category, info.Columns, info.Rows);
        relayout = info.Columns == 0;
        if (relayout) {
            info.Columns = created.Columns;
            info.Rows = created.Rows;
        }
        const long pages = PagesOf(info);
        lines << (none ? QStringLiteral("it had no pages") : was)
                     + QStringLiteral(": now %1 (%2 page%3)")
                           .arg(GridText(info.Columns, info.Rows))
                           .arg(pages)
                           .arg(pages == 1 ? QString() : QStringLiteral("s"));
        // A category that had no page: the ones it gets go out.
        if (!hadPages)
            SelectGainedPages(info, 0);
    }

    const Stored orientation = StoredNumber(rec, QStringLiteral("PAPERORIENTATION"));
    if (!orientation.whole(1, 2)) {
        info.Orientation = created.Orientation;
        relayout = true;
        lines << QStringLiteral("its orientation %1, neither portrait (1) nor landscape (2): now portrait").arg(orientation.fault());
    }

    // The paper and the margins: sizes a page can have.
    const Stored width = StoredNumber(rec, QStringLiteral("PAPERWIDTH")), height = StoredNumber(rec, QStringLiteral("PAPERHEIGHT"));
    // The least as the dialog stores it, kept as a single: room for its rounding either way.
    const auto side = [](const Stored &s) { return s.within(LeastPaperInches - 1e-4, MostPaperInches); };
    if (!side(width) || !side(height)) {
        lines << QStringLiteral("its paper %1 inches, no paper: now %2")
                     .arg((side(width) ? height : width).fault(), created.PaperName);
        info.PaperWidth = created.PaperWidth;
        info.PaperHeight = created.PaperHeight;
        info.PaperIndex = created.PaperIndex;
        info.PaperName = created.PaperName;
        relayout = true;
    }
    const struct
    {
        const char *key;
        const char *words;
        float PageInfo::*field;
    } margins[] = {
        {"LEFTMARGIN", "left margin", &PageInfo::LeftMargin},
        {"RIGHTMARGIN", "right margin", &PageInfo::RightMargin},
        {"TOPMARGIN", "top margin", &PageInfo::TopMargin},
        {"BOTTOMMARGIN", "bottom margin", &PageInfo::BottomMargin},
        {"MINMARGINX", "least margin across", &PageInfo::MinMarginX},
        {"MINMARGINY", "least margin down", &PageInfo::MinMarginY},
    };
    for (const auto &m : margins) {
        const Stored s = StoredNumber(rec, QString::fromLatin1(m.key));
        if (!s.present || s.within(0, MostPaperInches))
            continue;
        info.*m.field = created.*m.field;
        relayout = true;
        lines << QStringLiteral("its %1 %2 inches, more than a paper has: now %3")
                     .arg(QLatin1String(m.words), s.fault(), NumberText(double(created.*m.field)));
    }

    // The ticks for printing and export: the category's own pages.
    const long pages = PagesOf(info);
    for (const QString &l :
         {CheckMask(StoredNumber(rec, QStringLiteral("PAGESELECTIONBITS")), info.PageSelectionBits, pages, gridSound,
                    QStringLiteral("printing")),
          CheckMask(StoredNumber(rec, QStringLiteral("EXPORTSELECTIONBITS")), info.ExportSelectionBits, pages, gridSound,
                    QStringLiteral("export"))})
        if (!l.isEmpty())
            lines << l;

    if (lines.isEmpty())
        return;
    WritePageInfoRecord(rec, info);
    if (relayout) {
        DeleteCategoryPages(doc, category);
        CreatePaperRectangles(doc, category, info);
    }
    Note(object, lines);
}

// ---- the project inventory

// The file version as stored, for the form of the inventory (a version that is no number is
// the drawing's own check's: it becomes 0).
float StoredFileVersion(const vd::Document &doc)
{
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, QStringLiteral("VERSIONINFOPROPERTIES"));
    if (!rec)
        return CurrentFileVersion;
    const Stored v = StoredNumber(rec, QStringLiteral("FILEVERSION"));
    return v.number && std::isfinite(v.value) ? float(v.value) : 0.0f;
}

// Whether a stored value is a number its field can hold: nothing (0), or a leading number
// within the field's range.
bool SoundItemNumber(const QString &value, RecordFieldKind kind)
{
    const QString t = value.trimmed();
    if (t.isEmpty())
        return true;
    const std::optional<double> v = LeadingNumber(t);
    if (!v || !std::isfinite(*v))
        return false;
    if (kind == RecordFieldKind::Long) {
        const double r = std::nearbyint(*v);
        return r >= double(std::numeric_limits<qint32>::min()) && r <= double(std::numeric_limits<qint32>::max());
    }
    return std::fabs(*v) <= double(FLT_MAX);
}

QString SingleText(float v) { return v == 0 ? QStringLiteral("0") : ShortestSingleText(v); }
QString Money(float v) { return QStringLiteral("$") + Decimal::FromSingle(v).toPlainText(); }

// My cost of the item in its inventory file, found by its record id as the project
// inventory's "Update Selected Items" finds it; none when the file or the item is not there.
std::optional<float> DatabaseCost(const QString &itemFile, long recordId, long itemClass)
{
    const QString path = GetDatabaseFilePath(DatabasePath, itemFile, QStringLiteral("zqi"));
    if (path.isEmpty() || DatabasePath.isEmpty() || recordId <= 0)
        return std::nullopt;
    ErrorInfo error;
    const DatabaseFile file = OpenDatabaseFile4(path, FileAccess::Read, FileShare::Read, FileCreation::OpenExisting, error);
    if (!file)
        return std::nullopt;
    const long n = FindDbItemRecordById(file, recordId);
    DbItemRecord record;
    if (n < 1 || !ReadDbItemRecord(file, n, record).ok() || record.ItemClass != itemClass)
        return std::nullopt;
    float myCost = 0, storedRetail = 0;
    if (!GetDbItemCosts(record, myCost, storedRetail) || !IsSoundItemCost(myCost))
        return std::nullopt;
    return myCost;
}

// Item n's numbers ("<n>_1", "<n>_5"). A cost that is no number is never priced as 0 unseen:
// my cost is taken from the item's inventory file when the item is there, else it is 0 and
// the message says so; a retail cost entered by hand becomes 0, so that the retail price is
// reckoned from my cost; any other number becomes 0. The lines say what was done.
QStringList CheckItemNumbers(const vd::EntityPtr &rec, long n, const QString &separator, bool six)
{
    const QString prefix = QString::number(n) + QLatin1Char('_');
    const vd::XProp *numbers = rec->xprops().find(prefix + QLatin1Char('1'));
    if (!numbers)
        return {};
    QStringList values = numbers->toText().split(separator);
    const std::vector<RecordField> &fields = StoredItemFields(1);
    if (values.size() < qsizetype(fields.size()))
        return {}; // a short entry is loaded blank (the inventory's rule)
    const auto at = [&fields](RecordField f) { return qsizetype(std::find(fields.begin(), fields.end(), f) - fields.begin()); };
    const QString itemClassText = values[at(RecordField::ItemClass)];
    const long itemClass = SoundItemNumber(itemClassText, RecordFieldKind::Long) ? long(std::nearbyint(LeadingValue(itemClassText))) : 0;
    const CostPair costs = GetClassCostPair(int(itemClass));

    QStringList lines;
    bool changed = false;
    for (size_t i = 0; i < fields.size(); ++i) {
        const RecordFieldInfo &info = GetRecordFieldInfo(fields[i]);
        QString &value = values[qsizetype(i)];
        const bool cost = fields[i] == costs.myCost || fields[i] == costs.storedRetail;
        const bool number = SoundItemNumber(value, info.kind);
        // My cost is one the item editor writes: a number, 0 written as 0 (none, or a number
        // too small for a cost, is not one), with at most its digits before the point.
        const double read = number ? LeadingValue(value) : 0;
        const bool written = fields[i] != costs.myCost || (!value.trimmed().isEmpty() && (read == 0 || float(read) != 0));
        if (number && written && (!cost || IsSoundItemCost(float(read))))
            continue;
        const QString was = value.trimmed();
        const QString why = !number    ? QStringLiteral("is \"%1\", not a number").arg(was)
                            : !written ? QStringLiteral("is \"%1\", not a cost").arg(was)
                                       : QStringLiteral("is \"%1\", more than the %2 digits before the point the item editor takes")
                                             .arg(was)
                                             .arg(CostWholeDigits);
        changed = true;
        if (fields[i] == costs.myCost) {
            const long id = SoundItemNumber(values[at(RecordField::RecordId)], RecordFieldKind::Long)
                                ? long(std::nearbyint(LeadingValue(values[at(RecordField::RecordId)])))
                                : 0;
            const vd::XProp *file = rec->xprops().find(prefix + QLatin1Char('4'));
            const QString itemFile = file ? file->toText().trimmed() : QString();
            const std::optional<float> found = DatabaseCost(itemFile, id, itemClass);
            value = SingleText(found.value_or(0.0f));
            lines << (found ? QStringLiteral("my cost %1: now %2, its cost in \"%3\"").arg(why, Money(*found), itemFile)
                            : QStringLiteral("my cost %1: now $0, as the item is not in the inventory database; give it its "
                                             "cost in the Project Inventory")
                                  .arg(why));
        } else if (fields[i] == costs.storedRetail) {
            value = QStringLiteral("0");
            lines << QStringLiteral("retail cost %1: now reckoned from my cost").arg(why);
        } else {
            value = QStringLiteral("0");
            lines << QStringLiteral("%1 is \"%2\", not a number: now 0").arg(QLatin1String(info.name), was);
        }
    }
    if (changed)
        StoreValue(rec, prefix + QLatin1Char('1'), values.join(separator), vd::XCode::Text);

    const vd::XProp *project = six ? rec->xprops().find(prefix + QLatin1Char('5')) : nullptr;
    QStringList projectValues = project ? project->toText().split(separator) : QStringList();
    bool projectChanged = false;
    for (qsizetype i = 0; i < projectValues.size() && i < StoredProjectLongs + StoredProjectSingles; ++i) {
        const bool isLong = i < StoredProjectLongs;
        if (SoundItemNumber(projectValues[i], isLong ? RecordFieldKind::Long : RecordFieldKind::Single))
            continue;
        lines << QStringLiteral("%1 is \"%2\", not a number: now 0")
                     .arg(isLong ? QStringLiteral("ProjectLong%1").arg(i + 1)
                                 : QStringLiteral("ProjectSingle%1").arg(i + 1 - StoredProjectLongs),
                          projectValues[i].trimmed());
        projectValues[i] = QStringLiteral("0");
        projectChanged = true;
    }
    if (projectChanged)
        StoreValue(rec, prefix + QLatin1Char('5'), projectValues.join(separator), vd::XCode::Text);
    return lines;
}

// Item n of the project inventory (or of the items a snippet carries, `what` naming which):
// its numbers, then whether the program can read it as an item at all; one it cannot becomes
// an empty item, and what was linked to it is then priced without it, so the open says so.
void CheckInventoryItem(const vd::EntityPtr &rec, long n, const QString &separator, bool six,
                        const QString &what = QStringLiteral("Project inventory item"))
{
    const QString prefix = QString::number(n) + QLatin1Char('_');
    QStringList lines = CheckItemNumbers(rec, n, separator, six);
    const QString fault = StoredItemFault(rec->xprops(), n, separator, six);
    if (!fault.isEmpty())
        lines << QStringLiteral("it cannot be read as an item (%1): it is now an empty item, and the symbols and the "
                                "project linked to it count it at no cost; link them to an item again in the Project "
                                "Inventory")
                     .arg(fault);
    if (lines.isEmpty())
        return;
    const vd::XProp *texts = rec->xprops().find(prefix + QLatin1Char('2'));
    const QStringList names = texts ? texts->toText().split(separator) : QStringList();
    const QString itemName = names.size() > 1 && !names[1].trimmed().isEmpty() ? names[1].trimmed()
                             : !names.isEmpty()                                  ? names[0].trimmed()
                                                                                 : QString();
    Note(QStringLiteral("%1 %2 \"%3\"").arg(what).arg(n).arg(itemName), lines);
}

void CheckProjectInventory(const vd::Document &doc)
{
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, QStringLiteral("SYMBOLDBINFOPROPERTIES"));
    if (!rec)
        return;
    const float version = StoredFileVersion(doc);
    const bool six = version >= SixKeyInventoryFileVersion;
    const QString separator = version > 1.0f ? QString(QChar(1)) : Comma;
    const long count = long(rec->xprops().count()) / (six ? 6 : 3);
    for (long n = 1; n <= count; ++n)
        CheckInventoryItem(rec, n, separator, six);
}

// The items a snippet or the clipboard carries for its objects: kept as the project inventory
// keeps its items now, whatever the file's version.
void CheckCarriedItems(const vd::Document &doc)
{
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, LinkedItemsRecordName());
    if (!rec)
        return;
    for (long n = 1; n <= CarriedItemCount(doc); ++n)
        CheckInventoryItem(rec, n, QString(QChar(1)), true, QStringLiteral("Linked items, item"));
}

// ---- the file version: one a version of the program wrote

// The version whose form the project inventory is kept in: six keys an item from 1.1,
// values joined by Chr(1) from 1.01, by commas before; a project without items takes the
// current version.
float VersionOfInventoryForm(const vd::Document &doc)
{
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, QStringLiteral("SYMBOLDBINFOPROPERTIES"));
    const vd::XProp *first = rec ? rec->xprops().find(QStringLiteral("1_1")) : nullptr;
    if (!first)
        return CurrentFileVersion;
    if (rec->xprops().find(QStringLiteral("1_4")))
        return SixKeyInventoryFileVersion;
    return first->toText().contains(QChar(1)) ? ShowWiresFileVersion : 1.0f;
}

// A version no build wrote (below 1.0, or no number) is taken from the form the project
// inventory is kept in; a newer one is left to the open, which refuses the file.
void CheckFileVersion(const vd::Document &doc, const vd::EntityPtr &rec)
{
    const QString key = QStringLiteral("FILEVERSION");
    const Stored v = StoredNumber(rec, key);
    if (!v.present)
        return; // the version record's reader refuses the file
    if (v.number && float(v.value) >= 1.0f)
        return; // one a version wrote, or a newer one, which the open refuses
    const float now = VersionOfInventoryForm(doc);
    StoreValue(rec, key, QString::number(now, 'g', 7).toDouble(), vd::XCode::Double);
    Note(QStringLiteral("Project settings"),
         {QStringLiteral("its file version %1, which no version of the program wrote: now %2, the version its project "
                         "inventory is kept for")
              .arg(v.fault(), QString::number(now, 'g', 7))});
}

// ---- the floor plan's sub-categories and the circuits

// The display parts of a sub-category or a circuit from `at`: flags (bits 0 visible, 1
// locked, 2 show wires), the library organizer's code, the strip's place.
QStringList CheckDisplayParts(QStringList &parts, int at)
{
    QStringList lines;
    if (parts.size() > at) {
        const std::optional<double> v = LeadingNumber(parts[at].trimmed());
        if (!v || *v < 0 || *v > 7 || *v != std::floor(*v)) {
            lines << QStringLiteral("its display flags are \"%1\", not a choice of visible, locked and wires shown: now "
                                    "visible with its wires shown")
                         .arg(parts[at]);
            parts[at] = QStringLiteral("5");
        }
    }
    if (parts.size() > at + 1 && parts[at + 1].size() > OrganizerCodeLength) {
        lines << QStringLiteral("its library arrangement is %1 characters long, more than %2: now the libraries' own order")
                     .arg(parts[at + 1].size())
                     .arg(OrganizerCodeLength);
        parts[at + 1].clear();
    }
    if (parts.size() > at + 2) {
        const std::optional<double> v = LeadingNumber(parts[at + 2].trimmed());
        if (!parts[at + 2].trimmed().isEmpty() && (!v || *v < 0 || *v > OrganizerCodeLength || *v != std::floor(*v))) {
            lines << QStringLiteral("its library strip place is \"%1\", not a place of the strip: now the first").arg(parts[at + 2]);
            parts[at + 2] = QStringLiteral("0");
        }
    }
    return lines;
}

// A sub-category's display value: flags (visible, locked, show wires), then its library
// organizer's code and the strip's place, joined by Chr(255).
void CheckSubCategoryRecord(const vd::Document &doc, long subCategory)
{
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, GetSubCategoryPropertiesName(1, subCategory));
    if (!rec)
        return;
    QStringList lines;
    for (int i = 0; i < rec->xprops().count(); ++i) {
        const vd::XProp &p = rec->xprops().items()[size_t(i)];
        QStringList parts = p.toText().split(RecordPartDelimiter());
        const QStringList faults = CheckDisplayParts(parts, 0);
        if (faults.isEmpty())
            continue;
        lines << faults;
        StoreValue(rec, p.name(), parts.join(RecordPartDelimiter()), vd::XCode::Text);
    }
    Note(QStringLiteral("Floor plan layer %1").arg(GETDESCRIPTIONFORCATEGORYTYPE(1, subCategory)), lines);
}

// A circuit's value: its wire and symbol counts, then the display parts.
void CheckCircuitRecord(const vd::Document &doc, long subCategory)
{
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, GetCircuitPropertiesID(subCategory));
    if (!rec)
        return;
    for (int i = 0; i < rec->xprops().count(); ++i) {
        const vd::XProp &p = rec->xprops().items()[size_t(i)];
        const QString name = p.name();
        QStringList lines;
        QStringList parts = p.toText().split(RecordPartDelimiter());
        for (int k = 0; k < 2 && k < parts.size(); ++k) {
            const std::optional<double> v = LeadingNumber(parts[k].trimmed());
            if (v && *v >= 0 && *v <= std::numeric_limits<qint32>::max() && *v == std::floor(*v))
                continue;
            lines << QStringLiteral("its %1 count is \"%2\", not a count: now 0").arg(k == 0 ? QStringLiteral("wire") : QStringLiteral("symbol"), parts[k]);
            parts[k] = QStringLiteral("0");
        }
        lines << CheckDisplayParts(parts, 2);
        if (parts.size() > 5 && parts[5].size() > CircuitIdLength) {
            lines << QStringLiteral("its circuit ID \"%1\" is longer than %2 characters: cut to its first %2")
                         .arg(parts[5].left(20) + QStringLiteral("..."))
                         .arg(CircuitIdLength);
            parts[5].truncate(CircuitIdLength);
        }
        if (lines.isEmpty())
            continue;
        StoreValue(rec, name, parts.join(RecordPartDelimiter()), vd::XCode::Text);
        Note(QStringLiteral("Circuit \"%1\" of %2").arg(name, GETDESCRIPTIONFORCATEGORYTYPE(1, subCategory)), lines);
    }
}

// ---- the objects' labels

// A wall's label keeps its angle (field 9, radians) and its thickness and length (fields 11
// and 12, real inches): export draws the wall from them, grips reshape it by them. Numbers
// that are none, or that make a wall beyond the drawing's bounds, are taken from the wall as
// drawn.
void CheckWallLabel(vd::PolylineEnt &wall, double factor)
{
    const QString label = wall.label();
    const struct
    {
        int field;
        const char *words;
        bool size;
    } numbers[] = {{9, "angle", false}, {11, "thickness", true}, {12, "length", true}};
    QStringList faults;
    for (const auto &f : numbers) {
        const std::optional<QStringView> text = DelimitedFieldView(label, f.field, Comma);
        bool ok = false;
        const double v = text ? NumberFromText(*text, &ok) : 0.0;
        const double made = f.size ? v * factor : v;
        if (ok && std::isfinite(made) && std::fabs(made) <= (f.size ? vd::kMaxCoordinate : MostLabelTurn))
            continue;
        faults << QStringLiteral("its %1 in the label %2").arg(QLatin1String(f.words), ok ? Fault(v) : QStringLiteral("is \"%1\", not a number").arg(text ? text->toString() : QString()));
    }
    if (faults.isEmpty() || wall.vertexCount() < 4 || factor == 0)
        return;
    const vd::Pt a = wall.vertexAt(0).pt(), b = wall.vertexAt(1).pt(), d = wall.vertexAt(3).pt();
    const double angle = std::atan2(b.y - a.y, b.x - a.x);
    const double length = std::hypot(b.x - a.x, b.y - a.y) / factor, thickness = std::hypot(d.x - a.x, d.y - a.y) / factor;
    QString now = label;
    SetDataStringField(now, 9, QString::number(angle, 'g', 15), Comma);
    SetDataStringField(now, 11, QString::number(thickness, 'g', 15), Comma);
    SetDataStringField(now, 12, QString::number(length, 'g', 15), Comma);
    wall.setLabel(now);
    NoteProjectDamage(DamagedObjectText(wall.shared_from_this()),
                      QStringLiteral("repaired: ") + faults.join(QStringLiteral("; "))
                          + QStringLiteral(": now as drawn, %1 inches long and %2 inches thick")
                                .arg(NumberText(length), NumberText(thickness)));
}

// A wall whose two ends are one point, as far as the drawing's numbers tell them apart: the
// wall tool makes none, and it would print as a wall of length 0.
bool WallOfNoLength(const vd::PolylineEnt &wall)
{
    if (wall.vertexCount() < 2)
        return false;
    const vd::Pt a = wall.vertexAt(0).pt(), b = wall.vertexAt(1).pt();
    const double near = 1e-9 * std::max({1.0, std::fabs(a.x), std::fabs(a.y)});
    return !(std::hypot(b.x - a.x, b.y - a.y) > near);
}

// What a label's own text says of it, judged once for all the objects that share it (the
// objects of one kind share one label).
struct LabelVerdict
{
    bool tooFew = false;   // fewer than three fields: nothing in it tells what the object is
    bool turn = false;     // its turn is none: taken from the object as drawn
    bool wall = false;     // a wall's angle, thickness or length is none (CheckWallLabel)
    bool place = false;    // its category or sub-category is none: taken from its layer
    // Its kind (field 3) and wire or symbol kind (field 4) as read, and the place it names,
    // for what each object is judged by with them (its drawing, its layer).
    long category = 0, subCategory = 0, itemType = 0, mode = 0;
    bool kindBlank = false;           // field 3 is blank
    const LabelKind *kind = nullptr;  // none: not a kind the program gives such an object
    QString kindText;                 // field 3 as stored, for a message
    QString label;                    // with the repairs its text alone allows
    QStringList lines;                // what was done
};

QString FieldWords(const StoredField &f) { return QStringLiteral("its %1 in the label").arg(QLatin1String(f.words)); }

// The label's field of the circuit an object belongs to.
constexpr int CircuitField = 17;

// A whole number read from a label's field; none for a blank field or any other text.
std::optional<long> WholeField(QStringView text)
{
    bool ok = false;
    const double v = NumberFromText(text.trimmed(), &ok);
    if (!ok || v != std::floor(v) || std::fabs(v) > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return long(v);
}

QString LabelLengthText(const LabelKind &kind)
{
    return kind.fieldsLeast == kind.fieldsMost ? QString::number(kind.fieldsLeast)
                                               : QStringLiteral("%1 or %2").arg(kind.fieldsLeast).arg(kind.fieldsMost);
}

// A label made as long as its kind's: blank fields added, or those past its last removed.
QString FittedLabel(const QString &label, int fields, int least, int most)
{
    if (fields < least) {
        QString padded = label;
        SetDataStringField(padded, least, DelimitedFieldView(padded, least, Comma).value_or(QStringView()).toString(), Comma);
        return padded;
    }
    if (fields > most)
        return label.section(Comma, 0, most - 1);
    return label;
}

LabelVerdict JudgeLabel(const QString &label, bool isWall, bool placed, long itemCount, double factor)
{
    LabelVerdict v;
    v.label = label;
    const int fields = CountDelimitedFields(label, Comma);
    if (fields < 3) {
        v.tooFew = true;
        return v;
    }
    const QStringView kindText = DelimitedFieldView(label, 3, Comma).value_or(QStringView()).trimmed();
    v.kindText = kindText.toString();
    v.kindBlank = kindText.isEmpty();
    v.category = WholeField(DelimitedFieldView(label, 1, Comma).value_or(QStringView())).value_or(0);
    v.subCategory = WholeField(DelimitedFieldView(label, 2, Comma).value_or(QStringView())).value_or(0);
    const std::optional<long> itemType = WholeField(kindText);
    v.itemType = itemType.value_or(0);
    v.mode = WholeField(DelimitedFieldView(label, 4, Comma).value_or(QStringView())).value_or(0);
    v.kind = itemType ? LabelKindOf(placed, *itemType, v.category) : nullptr;
    for (const StoredField &f : StoredLabelFields()) {
        if (!LabelFieldApplies(f, placed, v.itemType) || f.field == 3 || f.field == 4)
            continue; // the kind and the wire or symbol kind: judged with the object
        const FieldValue value = ReadLabelField(DelimitedFieldView(label, f.field, Comma), f);
        if (f.field == 9 || (isWall && (f.field == 11 || f.field == 12))) {
            // A wall's numbers are sound when they make a wall within the drawing's bounds.
            const bool size = f.field != 9;
            const double made = size ? value.number * factor : value.number;
            const bool sound = value.sound && value.fault.isEmpty() && std::isfinite(made)
                               && (size ? std::fabs(made) <= vd::kMaxCoordinate : std::fabs(made) <= MostLabelTurn);
            if (sound)
                continue;
            if (isWall)
                v.wall = true;
            else
                v.turn = true;
            continue;
        }
        if (f.field == 18 && !placed && v.kind && v.kind->least == 1 && v.kind->most == 1)
            continue; // a wall keeps 0 there: its fill is the walls' own
        if (f.field == MainInventoryField && f.kind == FieldKind::Own) {
            // Read as the links are read: by its leading number; none is no link.
            // A blank field is no item; a text that reads as no number is no item either, and
            // whatever it linked is lost: that is told.
            const std::optional<double> lead = LeadingNumber(value.stored);
            const double link = lead.value_or(0);
            if (value.stored.isEmpty() || (lead && (link == 0 || (link >= 1 && link <= itemCount && link == std::floor(link)))))
                continue;
            v.lines << (lead ? QStringLiteral("its main item is \"%1\", an item the project inventory does not have: the link is removed")
                             : QStringLiteral("its main item is \"%1\", not an item: the link is removed"))
                           .arg(value.stored);
            SetDataStringField(v.label, f.field, QString(), Comma);
            continue;
        }
        if (f.field == AdditionalInventoryField && f.kind == FieldKind::Own) {
            QString indexes = value.text.isNull() ? value.stored : value.text;
            QString quantities = DelimitedFieldView(label, AdditionalQuantityField, Comma).value_or(QStringView()).toString();
            const QString before = indexes + QLatin1Char('\n') + quantities;
            const QStringList lines = CheckLinks(indexes, quantities, itemCount);
            if (lines.isEmpty())
                continue;
            v.lines << lines;
            if (indexes + QLatin1Char('\n') + quantities != before) {
                SetDataStringField(v.label, AdditionalInventoryField, indexes, Comma);
                SetDataStringField(v.label, AdditionalQuantityField, quantities, Comma);
            }
            continue;
        }
        if (f.field <= 2 && value.present && value.stored.isEmpty()) {
            // The program writes each for every object it labels: a blank one lost it.
            v.place = true;
            continue;
        }
        if (f.kind == FieldKind::Own || value.sound)
            continue;
        if (f.field == 1 || f.field == 2) {
            // Its place in the project tree: its layer is the category's own.
            v.place = true;
            continue;
        }
        v.lines << QStringLiteral("%1 %2: %3")
                       .arg(FieldWords(f), value.fault,
                            f.kind == FieldKind::Text ? QStringLiteral("cut to its first %1 characters").arg(StoredNumberText(f.most))
                                                      : QStringLiteral("now ") + StoredNumberText(f.fresh));
        SetDataStringField(v.label, f.field, f.kind == FieldKind::Text ? value.text : StoredNumberText(f.fresh), Comma);
    }
    if (!v.kind)
        return v; // the object tells what it is (CheckObjectKind)
    // Its wire or symbol kind: a wire's drawn with its tool is the tool's own.
    const bool wireDrawn = v.itemType <= -12 && v.itemType >= -14;
    const long mode = wireDrawn ? -v.itemType - 11 : v.mode;
    const std::optional<long> modeRead = WholeField(DelimitedFieldView(label, 4, Comma).value_or(QStringView()));
    // A symbol's or smart block's own is any whole number (its drawing tells which, CheckObjectKind).
    const bool anyMode = v.kind->least4 == std::numeric_limits<qint32>::min() + 1;
    if (!modeRead || (!anyMode && (*modeRead != mode || mode < v.kind->least4 || mode > v.kind->most4))) {
        // A finished wire's kind unknown: a straight one's, as it is drawn with its corners.
        const long now = wireDrawn ? mode : anyMode ? 0 : v.kind->least4 == 1 && v.kind->most4 == 3 ? 2 : v.kind->least4;
        v.lines << QStringLiteral("its wire or symbol kind in the label is \"%1\", not one %2 has: now %3")
                       .arg(DelimitedFieldView(label, 4, Comma).value_or(QStringView()).toString(), QLatin1String(v.kind->words))
                       .arg(now);
        SetDataStringField(v.label, 4, QString::number(now), Comma);
        v.mode = now;
    }
    // Its length: every object of a kind is made with its whole label.
    const int now = CountDelimitedFields(v.label, Comma);
    if (now < v.kind->fieldsLeast || now > v.kind->fieldsMost) {
        const bool shorter = now < v.kind->fieldsLeast;
        QString what = shorter ? QStringLiteral("the rest are blank") : QStringLiteral("those past its last are removed");
        if (shorter && v.kind->items)
            what += now <= MainInventoryField     ? QStringLiteral(", so it is linked to no item and belongs to no circuit")
                    : now < CircuitField ? QStringLiteral(", so it belongs to no circuit and items linked to it besides its main one are no longer counted")
                                                  : QStringLiteral(", so items linked to it besides its main one are no longer counted");
        v.lines << QStringLiteral("its label holds %1 fields, where %2's has %3: %4")
                       .arg(now)
                       .arg(QLatin1String(v.kind->words), LabelLengthText(*v.kind), what);
        v.label = FittedLabel(v.label, now, v.kind->fieldsLeast, v.kind->fieldsMost);
    }
    return v;
}

// The turn an object is drawn at, for a label whose turn is none.
double DrawnTurn(const vd::Entity &e)
{
    switch (e.kind()) {
    case vd::EntityKind::Insert: return static_cast<const vd::InsertEnt &>(e).rotation();
    case vd::EntityKind::Text: return static_cast<const vd::TextEnt &>(e).rotation();
    case vd::EntityKind::Rect:
    case vd::EntityKind::Image: return static_cast<const vd::RectEnt &>(e).rotation();
    case vd::EntityKind::Dimension: return static_cast<const vd::DimensionEnt &>(e).rotation();
    default: return 0;
    }
}

// A place in the project tree: a page category and its sub-category.
struct Place
{
    long category = 0, subCategory = 0;
};

QString CategoryPlaceWords(const Place &p)
{
    const QString category = GETDESCRIPTIONFORCATEGORYTYPE(p.category, 0);
    return p.subCategory == 0 ? category : category + QStringLiteral(", ") + GETDESCRIPTIONFORCATEGORYTYPE(p.category, p.subCategory);
}

// What an object is taken to be, and what tells so ("" when its label's kind is its own).
struct ObjectKind
{
    const LabelKind *kind = nullptr;
    long itemType = 0, mode = 0;
    QString why;
};

// What a placed object whose label lost its kind is: a symbol has the kind its like objects
// (the other symbols of its drawing) have, or the one its library holds its drawing with; a
// drawing placed whole is a graphic object when its label keeps a scale reference (field
// 15), else a smart block. Looked up only for such an object: the like objects are read once.
class PlacedKinds
{
public:
    explicit PlacedKinds(const vd::Document &doc) : m_doc(doc) {}

    ObjectKind of(const vd::InsertEnt &insert, const QString &label, long category, long subCategory)
    {
        if (!m_read)
            readLikeObjects();
        const vd::Block *block = m_doc.blocks().find(insert.blockName());
        if (const auto it = m_like.constFind(block); it != m_like.constEnd() && it->has_value())
            return {LabelKindOf(true, (*it)->first, category), (*it)->first, (*it)->second,
                    QStringLiteral("as the other symbols of its drawing have it")};
        if (LibrarySymbolKind)
            if (const auto kind = LibrarySymbolKind(category, subCategory, insert.blockName()))
                return {LabelKindOf(true, kind->first, category), kind->first, kind->second,
                        QStringLiteral("as its symbol's library holds it")};
        const bool graphic = WholeField(DelimitedFieldView(label, 15, Comma).value_or(QStringView())).has_value()
                             || CountDelimitedFields(label, Comma) < 3;
        const long type = graphic ? GraphicObjectItemType : SmartBlockItemType;
        return {LabelKindOf(true, type, category), type, 1,
                graphic ? QStringLiteral("a graphic object's: nothing in the file tells which symbol it is, so it is drawn "
                                         "as it was and priced as nothing")
                        : QStringLiteral("a smart block's, as its label tells")};
    }

private:
    void readLikeObjects()
    {
        m_read = true;
        for (int i = 0; i < m_doc.count(); ++i) {
            const vd::EntityPtr e = m_doc.entityAt(i);
            if (e->kind() != vd::EntityKind::Insert)
                continue;
            const std::optional<long> kind = WholeField(DelimitedFieldView(e->label(), 3, Comma).value_or(QStringView()));
            if (!kind || *kind < LeastSymbolItemType || *kind > MostSymbolItemType)
                continue;
            const long mode = WholeField(DelimitedFieldView(e->label(), 4, Comma).value_or(QStringView())).value_or(0);
            const vd::Block *block = m_doc.blocks().find(static_cast<const vd::InsertEnt &>(*e).blockName());
            const auto it = m_like.find(block);
            if (it == m_like.end())
                m_like.insert(block, std::pair<long, long>{*kind, mode});
            else if (it->has_value() && **it != std::pair<long, long>{*kind, mode})
                *it = std::nullopt; // they differ: none tells
        }
    }

    const vd::Document &m_doc;
    bool m_read = false;
    QHash<const vd::Block *, std::optional<std::pair<long, long>>> m_like;
};

// An object on a category's layer whose label holds too few fields to tell what it is: it
// gets the label of what it shows there (a drawn object's its shape's, a symbol's its
// drawing's), linked to no item.
void LabelObjectAnew(vd::Entity &e, const Place &place, bool boxPart, PlacedKinds &placedKinds, int fields)
{
    long itemType = DrawingToolItemType(e.kind(), boxPart), mode = 0;
    QString what = QStringLiteral("a drawn object's label");
    if (e.kind() == vd::EntityKind::Insert) {
        const ObjectKind kind = placedKinds.of(static_cast<const vd::InsertEnt &>(e), e.label(), place.category, place.subCategory);
        itemType = kind.itemType;
        mode = kind.mode;
        what = QStringLiteral("the label of kind %1, %2,").arg(itemType).arg(kind.why);
    }
    QString label;
    SetDataStringField(label, LabelFieldsLeast, QString(), Comma);
    SetDataStringField(label, 1, QString::number(place.category), Comma);
    SetDataStringField(label, 2, QString::number(place.subCategory), Comma);
    SetDataStringField(label, 3, QString::number(itemType), Comma);
    SetDataStringField(label, 4, QString::number(mode), Comma);
    SetDataStringField(label, 9, QString::number(DrawnTurn(e), 'g', 17), Comma);
    if (e.kind() == vd::EntityKind::Insert)
        SetDataStringField(label, 10, QStringLiteral("100"), Comma);
    NoteProjectDamage(DamagedObjectText(e.shared_from_this()),
                      QStringLiteral("repaired: its label \"%1\" holds %2 of the %3 fields a label has, too few to tell what it is: "
                                     "now %4 of %5, linked to no item, so it is priced as nothing")
                          .arg(e.label().left(40))
                          .arg(fields)
                          .arg(LabelFieldsLeast)
                          .arg(what, CategoryPlaceWords(place)));
    e.setLabel(label);
}

bool IsProject(const vd::Document &doc)
{
    return GetMainPropertyObjectProcedure(doc, QStringLiteral("SYMBOLDBINFOPROPERTIES")) != nullptr;
}

// Whether a drawing keeps its labelled objects on the categories' layers: a project and a
// snippet do; a graphic object's file keeps them on layer "0", a smart block's as its editor
// drew them.
bool KeepsCategoryLayers(const vd::Document &doc)
{
    if (IsProject(doc))
        return true;
    const vd::EntityPtr file = GetMainPropertyObjectProcedure(doc, QStringLiteral("MAINPROPERTIES"));
    return file && file->xprops().find(QStringLiteral("SNIPPETFILETYPE"));
}
} // namespace

void CheckProjectRecords(vd::Document &doc)
{
    const bool project = IsProject(doc);
    const vd::EntityPtr version = GetMainPropertyObjectProcedure(doc, QStringLiteral("VERSIONINFOPROPERTIES"));
    // First: the version says how the project inventory is kept.
    if (version)
        CheckFileVersion(doc, version);
    // Every field a record's own row judges, in every record a version of the program keeps.
    for (const vd::EntityPtr &rec : doc.entitiesOnLayer(PropertiesLayerName()))
        if (const StoredRecord *kind = StoredRecordOf(rec->label()))
            CheckRecordFields(rec, *kind);
    if (version)
        CheckViews(version);
    CheckScaleRatio(doc, project);
    for (long c = 1; c <= PageCategoryCount; ++c)
        CheckPageSetup(doc, c, project);
    for (long s = 1; s <= 5; ++s)
        CheckSubCategoryRecord(doc, s);
    for (long s : {4L, 5L})
        CheckCircuitRecord(doc, s);
    CheckProjectInventory(doc);
    CheckCarriedItems(doc);
    if (version)
        CheckProjectItemList(version, ProjectItemCount(doc));
}

void CheckProjectObjectLabels(vd::Document &doc, std::optional<long> projectItems)
{
    const double factor = StoredScaleFactor(doc);
    const long itemCount = projectItems.value_or(ProjectItemCount(doc));
    // The layers the program labels its objects on: the categories' own.
    QHash<QString, Place> labelled;
    for (long c = 1; c <= PageCategoryCount; ++c)
        for (long s = 0; s <= (c == 1 ? 5 : 0); ++s)
            labelled.insert(vd::nameKey(GetCategoryLayerName(c, s)), {c, s});
    const QString walls = vd::nameKey(GetCategoryLayerName(1, 1));
    const QString records = vd::nameKey(PropertiesLayerName());
    TextNumbers layers, labels;
    // By the layer's number: whether it is a category's (1, 2 the walls', 3 the records') and whose.
    std::vector<std::pair<char, Place>> layerOf{{0, {}}};
    // By the label's number, a verdict for each way of reading it: drawn, placed, a wall.
    std::vector<std::array<int, 3>> verdictOf{{-1, -1, -1}};
    std::vector<LabelVerdict> verdicts;
    std::vector<vd::EntityPtr> lost;
    QString lastBlock;
    const vd::Block *lastBlockFound = nullptr;
    PlacedKinds placedKinds(doc);
    const bool project = KeepsCategoryLayers(doc);
    const int count = doc.count();
    for (int i = 0; i < count; ++i) {
        const vd::EntityPtr e = doc.entityAt(i);
        bool added = false;
        const quint32 layer = layers.number(e->layerName(), &added);
        if (added) {
            const QString key = vd::nameKey(e->layerName());
            const auto it = labelled.constFind(key);
            layerOf.push_back({key == records ? 3 : key == walls ? 2 : it != labelled.constEnd() ? 1 : 0,
                               it != labelled.constEnd() ? *it : Place{}});
        }
        const auto [on, layerPlace] = layerOf[layer];
        if (on == 3)
            continue; // the records: judged as records
        const QString &text = e->label();
        if (on && text.isEmpty() && e->kind() == vd::EntityKind::Text && !e->url().isEmpty()
            && ISOBJECTPARTOFTEXTBOX(e->url()) == 1) {
            // A text box's text that lost its label takes its box's: its outline keeps the same.
            const vd::EntityPtr outline = doc.findByHandle(GetDelimitedField(e->url(), 2, QString(QChar(127))).trimmed());
            if (outline && !outline->label().isEmpty()) {
                e->setLabel(outline->label());
                NoteProjectDamage(DamagedObjectText(e), QStringLiteral("repaired: its label is blank: now its text box's"));
            }
        }
        if (text.isEmpty())
            continue; // an empty label is a leftover (RemoveOrphanDrawingObjects)
        // Off the categories' layers a project's objects are only its rulers (of the Tools
        // category), pictures and pages; a label that names a page category is an object's
        // that left its layer. (A graphic object's file keeps its objects on layer "0".)
        if (!on && !(project && text.size() >= 2 && text[0] >= QLatin1Char('1') && text[0] <= QLatin1Char('6') && text[1] == QLatin1Char(',')))
            continue;
        const bool placed = e->kind() == vd::EntityKind::Insert;
        const vd::Block *block = nullptr;
        if (placed) {
            // A symbol whose drawing is not in the file draws nothing and is priced by no one.
            const QString &name = static_cast<const vd::InsertEnt &>(*e).blockName();
            if (name.constData() != lastBlock.constData() || name.size() != lastBlock.size()) {
                lastBlock = name; // held, so no other name comes to be kept where it is
                lastBlockFound = doc.blocks().find(name);
            }
            block = lastBlockFound;
            if (!block) {
                NoteProjectDamage(DamagedObjectText(e), QStringLiteral("dropped: its symbol's drawing \"%1\" is not in the file")
                                                            .arg(name.size() > 40 ? name.left(40) + QStringLiteral("...") : name));
                lost.push_back(e);
                continue;
            }
        }
        const bool wall = on == 2 && e->kind() == vd::EntityKind::Polyline && ISOBJECTAWALL(text) != 0;
        const quint32 n = labels.number(text, &added);
        if (added)
            verdictOf.push_back({-1, -1, -1});
        if (wall && WallOfNoLength(static_cast<const vd::PolylineEnt &>(*e))) {
            NoteProjectDamage(DamagedObjectText(e), QStringLiteral("dropped: it is a wall of length 0"));
            lost.push_back(e);
            continue;
        }
        int &at = verdictOf[n][wall ? 2 : placed ? 1 : 0];
        if (at < 0) {
            at = int(verdicts.size());
            verdicts.push_back(JudgeLabel(text, wall, placed, itemCount, factor));
        }
        const LabelVerdict &v = verdicts[size_t(at)];
        const bool boxPart = !placed && !e->url().isEmpty() && ISOBJECTPARTOFTEXTBOX(e->url()) != 0;
        if (v.tooFew) {
            // Nothing in it tells what it is; kept, as drawn. On a category's layer the
            // program labels everything: it gets the label of what it shows, linked to no item.
            if (on)
                LabelObjectAnew(*e, layerPlace, boxPart, placedKinds, CountDelimitedFields(text, Comma));
            continue;
        }
        // What it is, from its kind or, where its kind is none or not its own, from the object.
        ObjectKind kind{v.kind, v.itemType, v.mode, QString()};
        if (placed) {
            if (!v.kind)
                kind = placedKinds.of(static_cast<const vd::InsertEnt &>(*e), text, on ? layerPlace.category : v.category,
                                      on ? layerPlace.subCategory : v.subCategory);
        } else {
            const bool wireShaped = e->kind() == vd::EntityKind::Polyline && v.mode >= 1 && v.mode <= 3 && layerPlace.category == 1
                                    && (layerPlace.subCategory == 4 || layerPlace.subCategory == 5);
            const bool shapeless = v.kind && ((v.kind->items || (v.kind->least == 1 && v.kind->most == 1)) && e->kind() != vd::EntityKind::Polyline);
            if ((!v.kind && (!v.kindBlank || boxPart || wireShaped)) || shapeless) {
                if (boxPart)
                    kind = {nullptr, DrawingToolItemType(e->kind(), true), 0, QStringLiteral("a text box's, as its box tells")};
                else if (wireShaped && !shapeless)
                    kind = {nullptr, FinishedWireItemType, v.mode, QStringLiteral("a wire's, as its wire kind and layer tell")};
                else
                    kind = {nullptr, DrawingToolItemType(e->kind(), false), 0, QStringLiteral("a drawn object's, as its shape tells")};
                kind.kind = LabelKindOf(false, kind.itemType, v.category);
            }
        }
        const bool kindChanged = !kind.why.isEmpty();
        const bool wire = !placed && kind.kind && kind.kind->items;
        const bool isWallKind = !placed && kind.kind && kind.kind->least == 1 && kind.kind->most == 1;
        // The place a wire and a wall have.
        const auto placeFits = [&](long c, long s) {
            return wire ? c == 1 && (s == 4 || s == 5) : isWallKind ? c == 1 && s == 1 : true;
        };
        const bool misplaced = (wire || isWallKind) && !v.place && !placeFits(v.category, v.subCategory) && placeFits(layerPlace.category, layerPlace.subCategory);
        const bool cornerless = wire && e->kind() == vd::EntityKind::Polyline && static_cast<const vd::PolylineEnt &>(*e).vertexCount() < 2;
        if (v.lines.isEmpty() && !v.turn && !v.wall && !v.place && on && !kindChanged && !misplaced && !cornerless)
            continue;
        if (cornerless) {
            NoteProjectDamage(DamagedObjectText(e), QStringLiteral("dropped: it has %1 corner%2, where a wire has two or more: it drew "
                                                                   "nothing, and it and its items are no longer counted in the reports")
                                                        .arg(static_cast<const vd::PolylineEnt &>(*e).vertexCount())
                                                        .arg(static_cast<const vd::PolylineEnt &>(*e).vertexCount() == 1 ? "" : "s"));
            lost.push_back(e);
            continue;
        }
        QStringList lines = v.lines;
        QString now = v.label;
        if (kindChanged) {
            lines << (v.kindBlank ? QStringLiteral("its kind in the label is blank: now %1, %2").arg(kind.itemType).arg(kind.why)
                                  : QStringLiteral("its kind in the label is \"%1\", not %2: now %3, %4")
                                        .arg(v.kindText, v.kind ? QStringLiteral("its own") : QStringLiteral("one the program gives it"))
                                        .arg(kind.itemType)
                                        .arg(kind.why));
            SetDataStringField(now, 3, QString::number(kind.itemType), Comma);
            SetDataStringField(now, 4, QString::number(kind.mode), Comma);
            if (kind.kind)
                now = FittedLabel(now, CountDelimitedFields(now, Comma), kind.kind->fieldsLeast, kind.kind->fieldsMost);
        }
        if (!on) {
            // Back on its category's layer, which its label names (or its symbol's drawing).
            const Place to{v.category, v.subCategory};
            const QString target = GetCategoryLayerName(to.category, to.subCategory);
            if (!target.isEmpty()) {
                lines << QStringLiteral("it is on layer \"%1\", which is no category's of the project: now on %2, as its label says")
                             .arg(e->layerName().left(40), CategoryPlaceWords(to));
                e->setLayerName(target);
                SetDataStringField(now, 1, QString::number(to.category), Comma);
                SetDataStringField(now, 2, QString::number(to.subCategory), Comma);
            }
        } else if (v.place || misplaced) {
            lines << QStringLiteral("its category and sub-category in the label are \"%1\" and \"%2\", not %3: now %4 and %5, its layer's")
                         .arg(DelimitedFieldView(text, 1, Comma).value_or(QStringView()).toString(),
                              DelimitedFieldView(text, 2, Comma).value_or(QStringView()).toString(),
                              misplaced ? QStringLiteral("%1's place").arg(QLatin1String(kind.kind->words)) : QStringLiteral("a place in the project"))
                         .arg(layerPlace.category)
                         .arg(layerPlace.subCategory);
            SetDataStringField(now, 1, QString::number(layerPlace.category), Comma);
            SetDataStringField(now, 2, QString::number(layerPlace.subCategory), Comma);
        }
        if (v.turn) {
            const double turn = DrawnTurn(*e);
            lines << QStringLiteral("its turn in the label is \"%1\", not a turn: now %2, as drawn")
                         .arg(DelimitedFieldView(now, 9, Comma).value_or(QStringView()).toString(), StoredNumberText(turn));
            SetDataStringField(now, 9, QString::number(turn, 'g', 17), Comma);
        }
        if (now != text)
            e->setLabel(now);
        if (!lines.isEmpty())
            NoteProjectDamage(DamagedObjectText(e), QStringLiteral("repaired: ") + lines.join(QStringLiteral("; ")));
        if (v.wall)
            CheckWallLabel(static_cast<vd::PolylineEnt &>(*e), factor);
    }
    for (const vd::EntityPtr &e : lost)
        doc.erase(e);
}
