#include "document/model/project_check.h"

#include "document/model/category_layers.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "document/model/project_damage.h"
#include "document/model/project_info.h"
#include "document/model/property_records.h"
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
#include "shell/core/options.h"

#include <QVariantList>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

static_assert(MostViewSize == vd::kMaxCoordinate);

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

void CheckProjectNumbers(const vd::EntityPtr &rec)
{
    const QString retailKey = QStringLiteral("RETAILCOSTPERCENT");
    const Stored retail = StoredNumber(rec, retailKey);
    if (retail.present && !retail.within(0, RetailCostPercentMost)) {
        StoreValue(rec, retailKey, 0.0, vd::XCode::Double);
        Note(QStringLiteral("Retail cost percentage"),
             {QStringLiteral("it %1, not a percentage from 0 to %2: now 0").arg(retail.fault(), NumberText(RetailCostPercentMost))});
    }
    const QString penKey = QStringLiteral("SYMBOLSPOINTSIZE");
    const Stored pen = StoredNumber(rec, penKey);
    if (pen.present && !pen.within(0, vd::kMaxPenWidth)) {
        const double now = vd::drawnPenWidth(pen.number ? pen.value : 0.0);
        StoreValue(rec, penKey, now, vd::XCode::Double);
        Note(QStringLiteral("Symbols pen size"),
             {QStringLiteral("it %1 inches, not a pen's width: now %2 inches").arg(pen.fault(), NumberText(now))});
    }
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

void CheckProjectItemList(const vd::EntityPtr &rec)
{
    const vd::XProp *index = rec->xprops().find(QStringLiteral("INVENTORYINDEXSTRING"));
    const QString key = QStringLiteral("INVENTORYQUANTITYSTRING");
    const vd::XProp *quantity = rec->xprops().find(key);
    if (!index || index->toText().trimmed().isEmpty() || !quantity || quantity->toText().trimmed().isEmpty())
        return;
    QString list = quantity->toText().trimmed();
    const QStringList lines = CheckQuantities(list);
    if (lines.isEmpty())
        return;
    StoreValue(rec, key, list, vd::XCode::Text);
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
    const auto side = [](const Stored &s) { return s.within(0, MostPaperInches) && s.value > 0; };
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
    if (!GetDbItemCosts(record, myCost, storedRetail) || !std::isfinite(myCost))
        return std::nullopt;
    return myCost;
}

// Item n's numbers ("<n>_1", "<n>_5"). A cost that is no number is never priced as 0 unseen:
// my cost is taken from the item's inventory file when the item is there, else it is 0 and
// the message says so; a retail cost entered by hand becomes 0, so that the retail price is
// reckoned from my cost; any other number becomes 0.
void CheckInventoryItem(const vd::EntityPtr &rec, long n, const QString &separator, bool six)
{
    const QString prefix = QString::number(n) + QLatin1Char('_');
    const vd::XProp *numbers = rec->xprops().find(prefix + QLatin1Char('1'));
    if (!numbers)
        return;
    QStringList values = numbers->toText().split(separator);
    const std::vector<RecordField> &fields = StoredItemFields(1);
    if (values.size() < qsizetype(fields.size()))
        return; // a short entry is loaded blank (the inventory's rule)
    const auto at = [&fields](RecordField f) { return qsizetype(std::find(fields.begin(), fields.end(), f) - fields.begin()); };
    const QString itemClassText = values[at(RecordField::ItemClass)];
    const long itemClass = SoundItemNumber(itemClassText, RecordFieldKind::Long) ? long(std::nearbyint(LeadingValue(itemClassText))) : 0;
    const CostPair costs = GetClassCostPair(int(itemClass));

    QStringList lines;
    bool changed = false;
    for (size_t i = 0; i < fields.size(); ++i) {
        const RecordFieldInfo &info = GetRecordFieldInfo(fields[i]);
        QString &value = values[qsizetype(i)];
        if (SoundItemNumber(value, info.kind))
            continue;
        const QString was = value.trimmed();
        changed = true;
        if (fields[i] == costs.myCost) {
            const long id = SoundItemNumber(values[at(RecordField::RecordId)], RecordFieldKind::Long)
                                ? long(std::nearbyint(LeadingValue(values[at(RecordField::RecordId)])))
                                : 0;
            const vd::XProp *file = rec->xprops().find(prefix + QLatin1Char('4'));
            const QString itemFile = file ? file->toText().trimmed() : QString();
            const std::optional<float> cost = DatabaseCost(itemFile, id, itemClass);
            value = SingleText(cost.value_or(0.0f));
            lines << (cost ? QStringLiteral("my cost is \"%1\", not a number: now %2, its cost in \"%3\"")
                                 .arg(was, Money(*cost), itemFile)
                           : QStringLiteral("my cost is \"%1\", not a number: now $0, as the item is not in the inventory "
                                            "database; give it its cost in the Project Inventory")
                                 .arg(was));
        } else if (fields[i] == costs.storedRetail) {
            value = QStringLiteral("0");
            lines << QStringLiteral("retail cost is \"%1\", not a number: now reckoned from my cost").arg(was);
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
    if (lines.isEmpty())
        return;
    const vd::XProp *texts = rec->xprops().find(prefix + QLatin1Char('2'));
    const QStringList names = texts ? texts->toText().split(separator) : QStringList();
    const QString itemName = names.size() > 1 && !names[1].trimmed().isEmpty() ? names[1].trimmed()
                             : !names.isEmpty()                                  ? names[0].trimmed()
                                                                                 : QString();
    Note(QStringLiteral("Project inventory item %1 \"%2\"").arg(n).arg(itemName), lines);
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
        if (ok && std::isfinite(made) && std::fabs(made) <= vd::kMaxCoordinate)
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

void CheckLinkQuantities(vd::Entity &e)
{
    const QString &label = e.label();
    const std::optional<QStringView> items = DelimitedFieldView(label, AdditionalInventoryField, Comma);
    if (!items || items->trimmed().isEmpty())
        return;
    // The quantities are the next field: read on from the items, not from the label's start.
    static_assert(AdditionalQuantityField == AdditionalInventoryField + 1);
    const qsizetype from = items->data() - label.constData() + items->size();
    if (from >= label.size())
        return;
    const QStringView rest = QStringView(label).mid(from + 1);
    const qsizetype end = rest.indexOf(QLatin1Char(','));
    QString list = (end < 0 ? rest : rest.left(end)).trimmed().toString();
    if (list.isEmpty())
        return;
    const QStringList lines = CheckQuantities(list);
    if (lines.isEmpty())
        return;
    QString now = label;
    SetDataStringField(now, AdditionalQuantityField, list, Comma);
    e.setLabel(now);
    NoteProjectDamage(DamagedObjectText(e.shared_from_this()), QStringLiteral("repaired: ") + lines.join(QStringLiteral("; ")));
}

bool IsProject(const vd::Document &doc)
{
    return GetMainPropertyObjectProcedure(doc, QStringLiteral("SYMBOLDBINFOPROPERTIES")) != nullptr;
}
} // namespace

void CheckProjectRecords(vd::Document &doc)
{
    const bool project = IsProject(doc);
    if (const vd::EntityPtr version = GetMainPropertyObjectProcedure(doc, QStringLiteral("VERSIONINFOPROPERTIES"))) {
        CheckViews(version);
        CheckProjectNumbers(version);
        CheckProjectItemList(version);
    }
    CheckScaleRatio(doc, project);
    for (long c = 1; c <= PageCategoryCount; ++c)
        CheckPageSetup(doc, c, project);
    CheckProjectInventory(doc);
}

void CheckProjectObjectLabels(vd::Document &doc)
{
    const double factor = StoredScaleFactor(doc);
    const QString walls = GetCategoryLayerName(1, 1);
    const int count = doc.count();
    for (int i = 0; i < count; ++i) {
        const vd::EntityPtr e = doc.entityAt(i);
        if (e->kind() != vd::EntityKind::Insert && e->kind() != vd::EntityKind::Polyline)
            continue;
        if (e->kind() == vd::EntityKind::Polyline && e->layerName().compare(walls, Qt::CaseInsensitive) == 0
            && ISOBJECTAWALL(e->label()) != 0)
            CheckWallLabel(static_cast<vd::PolylineEnt &>(*e), factor);
        CheckLinkQuantities(*e);
    }
}
