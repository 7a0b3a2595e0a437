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
#include "inventory/item_classes.h"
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

namespace {

namespace K = StoredKey;
const QString Comma = QStringLiteral(",");

QString NumberText(double v) { return QString::number(v, 'g', 6); }

// Why a number is not what it should be, as the message says it (a number that is one lies
// outside its range, which the line names).
QString Fault(double v) { return std::isfinite(v) ? QStringLiteral("is ") + NumberText(v) : vd::numberFault(v); }

// What a key held, as the message says it: "is 3", "is infinite", "is \"abc\", not a number".
QString Was(const FieldValue &v)
{
    if (!std::isnan(v.read) || (v.present && v.stored.trimmed().compare(QLatin1String("nan"), Qt::CaseInsensitive) == 0))
        return Fault(v.read);
    return v.present ? QStringLiteral("is \"%1\", not a number").arg(v.stored) : QStringLiteral("is missing");
}
QString Shown(const FieldValue &v) { return std::isnan(v.read) ? QStringLiteral("\"%1\"").arg(v.stored) : NumberText(v.read); }

// A whole 32-bit number.
bool IsWhole32(double v)
{
    return v >= double(std::numeric_limits<qint32>::min()) && v <= double(std::numeric_limits<qint32>::max()) && v == std::floor(v);
}

void Note(const QString &object, const QStringList &lines)
{
    if (!lines.isEmpty())
        NoteProjectDamage(object, QStringLiteral("repaired: ") + lines.join(QStringLiteral("; ")));
}

QString CategoryName(long category) { return GETDESCRIPTIONFORCATEGORYTYPE(category, 0); }

float StoredFileVersion(const vd::Document &doc);

// ---- the version record: views, the project's items

// A stored view that shows the drawing, or none (a height of 0 or below): the open then shows
// the category's pages whole, as it does for a view that shows none of them (UsableView).
void CheckViews(const vd::EntityPtr &rec)
{
    const StoredField &sizeRow = StoredRow(K::VersionRecord, K::ViewSize);
    const StoredField &xRow = StoredRow(K::VersionRecord, K::ViewCentreX), &yRow = StoredRow(K::VersionRecord, K::ViewCentreY);
    for (long c = 1; c <= PageCategoryCount; ++c) {
        const QString sizeKey = StoredKeyOf(K::ViewSize, c);
        const FieldValue size = ReadStoredField(rec->xprops().find(sizeKey), sizeRow);
        // No height (0 or below, NoStoredView among them) is no view, as earlier versions kept it.
        if (!size.present || (size.sound && size.read <= 0))
            continue;
        const FieldValue x = ReadStoredField(rec->xprops().find(StoredKeyOf(K::ViewCentreX, c)), xRow);
        const FieldValue y = ReadStoredField(rec->xprops().find(StoredKeyOf(K::ViewCentreY, c)), yRow);
        QString why;
        if (!size.sound)
            why = QStringLiteral("its height ") + Was(size)
                  + (std::isfinite(size.read) ? QStringLiteral(" inches, which shows no drawing") : QString());
        else if (!x.sound || !y.sound)
            why = QStringLiteral("its centre ") + Was(!x.sound ? x : y)
                  + (std::isfinite((!x.sound ? x : y).read) ? QStringLiteral(", far beyond any plan") : QString());
        else
            continue;
        WriteStoredField(rec, sizeRow, sizeKey, NoStoredView);
        WriteStoredField(rec, xRow, StoredKeyOf(K::ViewCentreX, c), 0.0);
        WriteStoredField(rec, yRow, StoredKeyOf(K::ViewCentreY, c), 0.0);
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

// The object a record's key is told under: a circuit by its name, a floor plan layer by its
// caption, any other by its record.
QString ObjectWords(const vd::EntityPtr &rec, const StoredRecord &kind, const QString &key)
{
    const QString name = rec->label().trimmed();
    const long sub = name.section(QLatin1Char('_'), -1).toLong();
    if (qstrcmp(kind.name, K::CircuitRecord) == 0)
        return QStringLiteral("Circuit \"%1\" of %2").arg(key, GETDESCRIPTIONFORCATEGORYTYPE(1, sub));
    if (qstrcmp(kind.name, K::SubCategoryRecord) == 0)
        return QStringLiteral("Floor plan layer %1").arg(GETDESCRIPTIONFORCATEGORYTYPE(1, sub));
    return QString::fromLatin1(kind.words);
}

// Every field of a record that its own row judges (those judged with others of their record
// are left to the checks below): each one outside what the program writes there is given what
// a new project gets (a mask keeps its known bits, a text its first characters, a text of parts
// each part). A key no version of the program keeps is left as it is: the readers look their
// keys up and leave the rest, so it changes nothing the program shows or prices.
void CheckRecordFields(const vd::EntityPtr &rec, const StoredRecord &kind)
{
    std::vector<std::pair<QString, QStringList>> found; // by the object told
    const auto note = [&found](const QString &object, const QString &line) {
        for (auto &[o, lines] : found)
            if (o == object) {
                lines << line;
                return;
            }
        found.push_back({object, {line}});
    };
    vd::XPropList &props = rec->xprops();
    for (int i = 0; i < props.count(); ++i) {
        const vd::XProp p = props.items()[size_t(i)];
        const StoredField *f = StoredFieldOf(kind, p.name());
        if (!f || f->kind == FieldKind::Own || f->together)
            continue;
        QString key = p.name();
        if (f->nameMost > 0 && key.size() > f->nameMost) {
            // A name the windows never give: cut as the objects' labels that name it are.
            const QString cut = key.left(f->nameMost);
            note(ObjectWords(rec, kind, cut), QStringLiteral("its name is %1 characters long, more than %2: cut to its first %2")
                                                  .arg(key.size())
                                                  .arg(f->nameMost));
            props.replaceAt(i, vd::XProp::fromVariant(cut, p.toText(), p.code()));
            key = cut;
        }
        const FieldValue v = ReadStoredField(&p, *f, rec);
        if (v.sound)
            continue;
        const QString object = ObjectWords(rec, kind, key);
        if (f->kind == FieldKind::Parts)
            note(object, v.fault);
        else
            note(object, QStringLiteral("its %1 %2: %3").arg(QLatin1String(f->words), v.fault, RepairText(*f, v)));
        if (f->kind == FieldKind::Text || f->kind == FieldKind::Parts)
            WriteStoredField(rec, *f, key, v.text);
        else if (f->kind == FieldKind::Pair)
            WriteStoredField(rec, *f, key, QVariantList{v.number, v.second, 0.0});
        else
            WriteStoredField(rec, *f, key, v.number);
    }
    for (const auto &[object, lines] : found)
        Note(object, lines);
}

// Each element of a quantity list: a whole number its row takes (1 to MostItemQuantity), read
// by its leading number as the prices read it, else 1. The lines name the elements repaired;
// the list is given back with them.
QStringList CheckQuantities(QString &list)
{
    const StoredField &row = StoredRow(K::VersionRecord, K::InventoryQuantityString).parts.front();
    QStringList lines;
    QStringList elements = list.split(InventoryListDelimiter());
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const QString element = elements[i].trimmed();
        const std::optional<double> v = LeadingNumber(element);
        if (v && *v >= row.least && *v <= row.most && *v == std::floor(*v))
            continue;
        lines << QStringLiteral("the quantity of its item %1 is \"%2\", not a whole number from %3 to %4: now %5")
                     .arg(i + 1)
                     .arg(element, StoredNumberText(row.least), StoredNumberText(row.most), StoredNumberText(row.fresh));
        elements[i] = StoredNumberText(row.fresh);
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
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, QString::fromLatin1(K::InventoryRecord));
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
    const QString indexKey = QString::fromLatin1(K::InventoryIndexString), quantityKey = QString::fromLatin1(K::InventoryQuantityString);
    const vd::XProp *index = rec->xprops().find(indexKey);
    const vd::XProp *quantity = rec->xprops().find(quantityKey);
    if (!index || index->toText().trimmed().isEmpty()) {
        // Quantities with no items: the items they counted are gone, and which they were
        // cannot be known.
        const QString left = quantity ? quantity->toText().trimmed() : QString();
        if (left.isEmpty())
            return;
        WriteStoredField(rec, K::VersionRecord, K::InventoryQuantityString, QString());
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
        WriteStoredField(rec, K::VersionRecord, K::InventoryIndexString, indexes);
        WriteStoredField(rec, K::VersionRecord, K::InventoryQuantityString, quantities);
    }
    Note(QStringLiteral("Items of the project itself"), lines);
}

// ---- the project information record: the scale ratio

void CheckScaleRatio(const vd::Document &doc, bool project)
{
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, QString::fromLatin1(K::ProjectRecord));
    const vd::XProp *p = rec ? rec->xprops().find(QString::fromLatin1(K::ScaleRatio)) : nullptr;
    const QString object = QStringLiteral("Scale ratio");
    if (!p) {
        // Taken as 1:1 by the open (RepairProjectScaleRatio): every length would divide by 0.
        if (project)
            Note(object, {QStringLiteral("the project keeps none: now 1:1")});
        return;
    }
    const ScaleRatioReading read = ReadScaleRatio(*p);
    if (read.sound)
        return;
    const long now = read.ratio.value_or(1);
    WriteStoredField(rec, K::ProjectRecord, K::ScaleRatio, QVariantList{1.0, double(now), 0.0});
    Note(object, {QStringLiteral("it is %1, not a ratio from 1:1 to 1:%2: now 1:%3").arg(read.was).arg(MostScaleRatio).arg(now)});
}

// ---- the page setups

// Every page setup is judged by the rows of the Floor Plans record.
constexpr const char *PageRecordName = "FLOORPLANPROPERTIES";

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
QString CheckMask(const FieldValue &stored, qint32 &mask, long pages, bool gridSound, const QString &what)
{
    long own = 0;
    for (int j = 1; j <= pages && j <= MaxCategoryPages; ++j)
        SETBIT(own, j);
    if (!stored.present)
        return QString();
    if (!IsWhole32(stored.read)) {
        mask = qint32(own);
        return QStringLiteral("its ticks for %1 are %2, no choice of its pages: now every page is ticked").arg(what, Shown(stored));
    }
    const long value = long(qint32(stored.read));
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
    // Each key through its row; the program writes every one of them.
    const auto read = [&rec](const char *key) { return ReadStoredField(rec, StoredRow(PageRecordName, key)); };
    const auto sound = [](const FieldValue &v) { return v.present && v.sound; };

    // The grid: 1 to 9 pages. Its paper rectangles tell the grid it had, when they make one.
    const FieldValue columns = read(K::PageColumns), rows = read(K::PageRows);
    const bool gridSound = sound(columns) && sound(rows) && columns.read * rows.read <= MaxCategoryPages;
    if (!gridSound) {
        const bool hadPages = columns.read >= 1 && rows.read >= 1;
        const bool none = !hadPages && std::isfinite(columns.read) && std::isfinite(rows.read);
        const QString was = QStringLiteral("its page grid is %1 columns x %2 rows, not 1 to %3 pages")
                                .arg(Shown(columns), Shown(rows))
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

    const FieldValue orientation = read(K::PaperOrientation);
    if (!sound(orientation)) {
        info.Orientation = created.Orientation;
        relayout = true;
        lines << QStringLiteral("its orientation %1, neither portrait (1) nor landscape (2): now portrait").arg(Was(orientation));
    }

    // The paper: a size the paper window gives, or one a printer's paper can have.
    const FieldValue width = read(K::PaperWidth), height = read(K::PaperHeight);
    if (!sound(width) || !sound(height)) {
        const FieldValue &bad = sound(width) ? height : width;
        lines << QStringLiteral("its paper %1 inches, no paper: now %2").arg(Was(bad), created.PaperName);
        info.PaperWidth = created.PaperWidth;
        info.PaperHeight = created.PaperHeight;
        info.PaperIndex = created.PaperIndex;
        info.PaperName = created.PaperName;
        // Generic Letter is no printer's paper.
        info.PrinterName.clear();
        info.PrinterPort.clear();
        info.PaperBinName.clear();
        info.PaperBinIndex = 0;
        relayout = true;
    }
    const struct
    {
        const char *key;
        float PageInfo::*field;
    } margins[] = {
        {K::LeftMargin, &PageInfo::LeftMargin}, {K::RightMargin, &PageInfo::RightMargin},
        {K::TopMargin, &PageInfo::TopMargin},   {K::BottomMargin, &PageInfo::BottomMargin},
        {K::MinMarginX, &PageInfo::MinMarginX}, {K::MinMarginY, &PageInfo::MinMarginY},
    };
    for (const auto &m : margins) {
        const FieldValue v = read(m.key);
        if (!v.present || v.sound)
            continue;
        info.*m.field = created.*m.field;
        relayout = true;
        const bool beyond = std::isfinite(v.read) && v.read > 0;
        lines << QStringLiteral("its %1 %2 inches, %3: now %4")
                     .arg(QLatin1String(StoredRow(PageRecordName, m.key).words), Was(v),
                          beyond ? QStringLiteral("more than a paper has") : QStringLiteral("no margin"),
                          NumberText(double(created.*m.field)));
    }

    // The ticks for printing and export: the category's own pages.
    const long pages = PagesOf(info);
    for (const QString &l : {CheckMask(read(K::PageSelectionBits), info.PageSelectionBits, pages, gridSound, QStringLiteral("printing")),
                             CheckMask(read(K::ExportSelectionBits), info.ExportSelectionBits, pages, gridSound, QStringLiteral("export"))})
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

// The file version as stored, for the form of the inventory (the version's check has judged
// it: one that is no number is 0).
float StoredFileVersion(const vd::Document &doc)
{
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, QString::fromLatin1(K::VersionRecord));
    if (!rec)
        return CurrentFileVersion;
    const FieldValue v = ReadStoredField(rec, K::VersionRecord, K::FileVersion);
    return std::isfinite(v.read) ? float(v.read) : 0.0f;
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

// The item in its inventory file, found by its record id as the project inventory's "Update
// Selected Items" finds it; none when the file or the item is not there.
std::optional<DbItemRecord> DatabaseItem(const QString &itemFile, long recordId)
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
    if (n < 1 || !ReadDbItemRecord(file, n, record).ok())
        return std::nullopt;
    return record;
}

// My cost of the item in its inventory file; none when it is not there as an item of its class.
std::optional<float> DatabaseCost(const QString &itemFile, long recordId, long itemClass)
{
    const std::optional<DbItemRecord> record = DatabaseItem(itemFile, recordId);
    if (!record || record->ItemClass != itemClass)
        return std::nullopt;
    float myCost = 0, storedRetail = 0;
    if (!GetDbItemCosts(*record, myCost, storedRetail) || !IsSoundItemCost(myCost))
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
    long itemClass = SoundItemNumber(itemClassText, RecordFieldKind::Long) ? long(std::nearbyint(LeadingValue(itemClassText))) : 0;
    const long recordId = SoundItemNumber(values[at(RecordField::RecordId)], RecordFieldKind::Long)
                              ? long(std::nearbyint(LeadingValue(values[at(RecordField::RecordId)])))
                              : 0;
    const vd::XProp *file = rec->xprops().find(prefix + QLatin1Char('4'));
    const QString itemFile = file ? file->toText().trimmed() : QString();

    QStringList lines;
    bool changed = false;
    if (itemClass < 0 || itemClass > ItemClassCount) {
        // An item of a class the inventory does not have is priced from the wrong costs: its
        // class in its inventory file, when it is there; else the item is read as an empty one
        // (StoredItemFault tells it).
        const std::optional<DbItemRecord> found = DatabaseItem(itemFile, recordId);
        if (found && found->ItemClass >= 1 && found->ItemClass <= ItemClassCount) {
            lines << QStringLiteral("its item class is %1, not one of the inventory's %2: now %3, its class in \"%4\"")
                         .arg(itemClassText.trimmed())
                         .arg(ItemClassCount)
                         .arg(found->ItemClass)
                         .arg(itemFile);
            itemClass = found->ItemClass;
            values[at(RecordField::ItemClass)] = QString::number(itemClass);
            changed = true;
        }
    }
    const CostPair costs = GetClassCostPair(int(itemClass));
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
            const std::optional<float> found = DatabaseCost(itemFile, recordId, itemClass);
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
        rec->xprops().replaceAt(rec->xprops().indexOf(prefix + QLatin1Char('1')),
                                vd::XProp::text(prefix + QLatin1Char('1'), values.join(separator)));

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
        rec->xprops().replaceAt(rec->xprops().indexOf(prefix + QLatin1Char('5')),
                                vd::XProp::text(prefix + QLatin1Char('5'), projectValues.join(separator)));
    return lines;
}

// Item n of the project inventory (or of the items a snippet carries, `what` naming which):
// its numbers, then whether the program can read it as an item at all; one it cannot becomes
// an empty item, and what was linked to it is then priced without it, so the open says so.
void CheckInventoryItem(const vd::EntityPtr &rec, long n, const QString &separator, bool six,
                        const QString &what = QStringLiteral("Project inventory item"))
{
    const QString prefix = QString::number(n) + QLatin1Char('_');
    const vd::XProp *texts = rec->xprops().find(prefix + QLatin1Char('2'));
    const QStringList names = texts ? texts->toText().split(separator) : QStringList();
    const QString itemName = names.size() > 1 && !names[1].trimmed().isEmpty() ? names[1].trimmed()
                             : !names.isEmpty()                                  ? names[0].trimmed()
                                                                                 : QString();
    QStringList lines = CheckItemNumbers(rec, n, separator, six);
    const QString fault = StoredItemFault(rec->xprops(), n, separator, six);
    if (!fault.isEmpty()) {
        // Made the empty item the loader keeps in its place, so that the file says what it is.
        WriteEmptyStoredItem(rec->xprops(), n, separator, six);
        lines << QStringLiteral("it cannot be read as an item (%1): it is now an empty item, and the symbols and the "
                                "project linked to it count it at no cost; link them to an item again in the Project "
                                "Inventory")
                     .arg(fault);
    }
    Note(QStringLiteral("%1 %2 \"%3\"").arg(what).arg(n).arg(itemName), lines);
}

void CheckProjectInventory(const vd::Document &doc)
{
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, QString::fromLatin1(K::InventoryRecord));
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
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, QString::fromLatin1(K::InventoryRecord));
    const vd::XProp *first = rec ? rec->xprops().find(QStringLiteral("1_1")) : nullptr;
    if (!first)
        return CurrentFileVersion;
    if (rec->xprops().find(QStringLiteral("1_4")))
        return SixKeyInventoryFileVersion;
    return first->toText().contains(QChar(1)) ? ShowWiresFileVersion : 1.0f;
}

// A version no build wrote (below the oldest, infinite, or no number) is taken from the form
// the project inventory is kept in; a newer one (any finite number above the current) is left
// to the open, which refuses the file (IsNewerFileFormat).
void CheckFileVersion(const vd::Document &doc, const vd::EntityPtr &rec)
{
    const FieldValue v = ReadStoredField(rec, K::VersionRecord, K::FileVersion);
    if (!v.present)
        return; // the version record's reader refuses the file
    if (v.sound || (std::isfinite(v.read) && float(v.read) > CurrentFileVersion))
        return;
    const float now = VersionOfInventoryForm(doc);
    WriteStoredField(rec, K::VersionRecord, K::FileVersion, QString::number(now, 'g', 7).toDouble());
    Note(QStringLiteral("Project settings"),
         {QStringLiteral("its file version %1, which no version of the program wrote: now %2, the version its project "
                         "inventory is kept for")
              .arg(Was(v), QString::number(now, 'g', 7))});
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

// What a label's own text says of it, judged once for all the objects that share it (the
// objects of one kind share one label).
struct LabelVerdict
{
    bool unknown = false;  // too few fields to tell what the object is: it goes
    bool turn = false;     // its turn is none: taken from the object as drawn
    bool wall = false;     // a wall's angle, thickness or length is none (CheckWallLabel)
    int kindLine = -1;     // the line of `lines` that repaired its kind (field 3), if any
    bool place = false;    // its category or sub-category is none: taken from its layer
    QString label;         // with the repairs its text alone allows
    QStringList lines;     // what was done, or why it goes
};

QString FieldWords(const StoredField &f) { return QStringLiteral("its %1 in the label").arg(QLatin1String(f.words)); }

// The kind (label field 3) the text box tool gives each part of a text box.
constexpr long TextBoxKind = -7;

LabelVerdict JudgeLabel(const QString &label, bool isWall, bool placed, long itemCount, double factor)
{
    LabelVerdict v;
    v.label = label;
    const int fields = CountDelimitedFields(label, Comma);
    if (fields < 3) {
        v.unknown = true;
        v.lines << QStringLiteral("its label holds %1 of the %2 fields a label has, too few to tell what it is")
                       .arg(fields)
                       .arg(LabelFieldsLeast);
        return v;
    }
    const double type = GETVALUEFROMSTRINGBYPOSITION(label, 3, Comma);
    const long itemType = std::fabs(type) <= std::numeric_limits<qint32>::max() ? long(type) : 0;
    for (const StoredField &f : StoredLabelFields()) {
        if (!LabelFieldApplies(f, placed, itemType))
            continue;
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
        if (f.field <= 4 && value.present && value.stored.isEmpty() && (f.field <= 2 || placed)) {
            // The program writes each of these for every object it labels (a drawn object's
            // kind may be blank, as an exploded symbol's pieces have it): a blank one lost it.
            if (f.field <= 2) {
                v.place = true;
                continue;
            }
            if (f.field == 3)
                v.kindLine = int(v.lines.size());
            v.lines << QStringLiteral("%1 is blank: now %2").arg(FieldWords(f), StoredNumberText(f.fresh));
            SetDataStringField(v.label, f.field, StoredNumberText(f.fresh), Comma);
            continue;
        }
        if (f.kind == FieldKind::Own || value.sound)
            continue;
        if (f.field == 1 || f.field == 2) {
            // Its place in the project tree: its layer is the category's own.
            v.place = true;
            continue;
        }
        if (f.field == 3)
            v.kindLine = int(v.lines.size());
        v.lines << QStringLiteral("%1 %2: %3")
                       .arg(FieldWords(f), value.fault,
                            f.kind == FieldKind::Text ? QStringLiteral("cut to its first %1 characters").arg(StoredNumberText(f.most))
                                                      : QStringLiteral("now ") + StoredNumberText(f.fresh));
        SetDataStringField(v.label, f.field, f.kind == FieldKind::Text ? value.text : StoredNumberText(f.fresh), Comma);
    }
    // A wire as its tool leaves it (curved, straight, sweeping) or as it is once finished.
    const bool wire = (itemType <= -12 && itemType >= -14) || itemType == FinishedWireItemType;
    if ((placed || wire) && fields < LabelFieldsLeast) {
        // Every symbol, smart block, graphic object and wire is made with its whole label: one
        // cut short lost its item and circuit. Any other drawn object's missing fields read as
        // blank, as the program may leave them (an exploded symbol's pieces).
        v.lines << QStringLiteral("its label holds %1 of the %2 fields a label has: the rest are blank, so it is linked to no "
                                  "item and belongs to no circuit")
                       .arg(fields)
                       .arg(LabelFieldsLeast);
        QString padded = v.label;
        SetDataStringField(padded, LabelFieldsLeast, DelimitedFieldView(padded, LabelFieldsLeast, Comma).value_or(QStringView()).toString(), Comma);
        if (DelimitedFieldView(padded, 4, Comma).value_or(QStringView()).trimmed().isEmpty())
            SetDataStringField(padded, 4, QStringLiteral("0"), Comma);
        v.label = padded;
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

bool IsProject(const vd::Document &doc)
{
    return GetMainPropertyObjectProcedure(doc, QString::fromLatin1(K::InventoryRecord)) != nullptr;
}
} // namespace

void CheckProjectRecords(vd::Document &doc)
{
    const bool project = IsProject(doc);
    const vd::EntityPtr version = GetMainPropertyObjectProcedure(doc, QString::fromLatin1(K::VersionRecord));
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
    QHash<QString, std::pair<long, long>> labelled;
    for (long c = 1; c <= PageCategoryCount; ++c)
        for (long s = 0; s <= (c == 1 ? 5 : 0); ++s)
            labelled.insert(vd::nameKey(GetCategoryLayerName(c, s)), {c, s});
    const QString walls = vd::nameKey(GetCategoryLayerName(1, 1));
    TextNumbers layers, labels;
    std::vector<char> onLabelled{0}; // by the layer's number: 1 labelled, 2 walls
    // By the label's number, a verdict for each way of reading it: drawn, placed, a wall.
    std::vector<std::array<int, 3>> verdictOf{{-1, -1, -1}};
    std::vector<LabelVerdict> verdicts;
    std::vector<vd::EntityPtr> lost;
    QString lastBlock;
    bool lastBlockFound = false;
    const int count = doc.count();
    for (int i = 0; i < count; ++i) {
        const vd::EntityPtr e = doc.entityAt(i);
        bool added = false;
        const quint32 layer = layers.number(e->layerName(), &added);
        if (added) {
            const QString key = vd::nameKey(e->layerName());
            onLabelled.push_back(key == walls ? 2 : labelled.contains(key) ? 1 : 0);
        }
        const char on = onLabelled[layer];
        if (on && e->label().isEmpty() && e->kind() == vd::EntityKind::Text && !e->url().isEmpty()
            && ISOBJECTPARTOFTEXTBOX(e->url()) == 1) {
            // A text box's text that lost its label takes its box's: its outline keeps the same.
            const vd::EntityPtr outline = doc.findByHandle(GetDelimitedField(e->url(), 2, QString(QChar(127))).trimmed());
            if (outline && !outline->label().isEmpty()) {
                e->setLabel(outline->label());
                NoteProjectDamage(DamagedObjectText(e), QStringLiteral("repaired: its label is blank: now its text box's"));
            }
        }
        if (!on || e->label().isEmpty())
            continue; // the program labels nothing else; an empty label is a leftover (RemoveOrphanDrawingObjects)
        const bool wall = on == 2 && e->kind() == vd::EntityKind::Polyline && ISOBJECTAWALL(e->label()) != 0;
        const quint32 n = labels.number(e->label(), &added);
        if (added)
            verdictOf.push_back({-1, -1, -1});
        const bool placed = e->kind() == vd::EntityKind::Insert;
        if (placed) {
            // A symbol whose drawing is not in the file draws nothing and is priced by no one.
            const QString &block = static_cast<const vd::InsertEnt &>(*e).blockName();
            if (block.constData() != lastBlock.constData() || block.size() != lastBlock.size()) {
                lastBlock = block; // held, so no other name comes to be kept where it is
                lastBlockFound = doc.blocks().find(block) != nullptr;
            }
            if (!lastBlockFound) {
                NoteProjectDamage(DamagedObjectText(e), QStringLiteral("dropped: its symbol's drawing \"%1\" is not in the file")
                                                            .arg(block.size() > 40 ? block.left(40) + QStringLiteral("...") : block));
                lost.push_back(e);
                continue;
            }
        }
        int &at = verdictOf[n][wall ? 2 : placed ? 1 : 0];
        if (at < 0) {
            at = int(verdicts.size());
            verdicts.push_back(JudgeLabel(e->label(), wall, placed, itemCount, factor));
        }
        const LabelVerdict &v = verdicts[size_t(at)];
        // A text box's part whose kind is damaged or blank (a drawn object may have it blank) is
        // still told by its box what it is.
        const bool boxPart = !placed && !e->url().isEmpty() && ISOBJECTPARTOFTEXTBOX(e->url()) != 0;
        const bool boxKindBlank = boxPart && DelimitedFieldView(e->label(), 3, Comma).value_or(QStringView()).trimmed().isEmpty();
        if (v.lines.isEmpty() && !v.turn && !v.wall && !v.place && !boxKindBlank)
            continue;
        if (v.unknown) {
            NoteProjectDamage(DamagedObjectText(e), QStringLiteral("dropped: ") + v.lines.join(QStringLiteral("; ")));
            lost.push_back(e);
            continue;
        }
        QStringList lines = v.lines;
        if (v.label != e->label())
            e->setLabel(v.label);
        if (boxKindBlank || (boxPart && v.kindLine >= 0)) {
            QString now = e->label();
            SetDataStringField(now, 3, QString::number(TextBoxKind), Comma);
            e->setLabel(now);
            const QString told = QStringLiteral(": now %1, a text box's, as its box tells").arg(TextBoxKind);
            if (boxKindBlank)
                lines << QStringLiteral("its kind in the label is blank") + told;
            else
                lines[v.kindLine] = lines[v.kindLine].section(QStringLiteral(": now "), 0, 0) + told;
        }
        if (v.turn) {
            QString now = e->label();
            const double turn = DrawnTurn(*e);
            lines << QStringLiteral("its turn in the label is \"%1\", not a turn: now %2, as drawn")
                         .arg(DelimitedFieldView(now, 9, Comma).value_or(QStringView()).toString(), StoredNumberText(turn));
            SetDataStringField(now, 9, QString::number(turn, 'g', 17), Comma);
            e->setLabel(now);
        }
        if (v.place) {
            QString now = e->label();
            const auto [c, s] = labelled.value(vd::nameKey(e->layerName()));
            lines << QStringLiteral("its category and sub-category in the label are \"%1\" and \"%2\", not a place in the "
                                    "project: now %3 and %4, its layer's")
                         .arg(DelimitedFieldView(now, 1, Comma).value_or(QStringView()).toString(),
                              DelimitedFieldView(now, 2, Comma).value_or(QStringView()).toString())
                         .arg(c)
                         .arg(s);
            SetDataStringField(now, 1, QString::number(c), Comma);
            SetDataStringField(now, 2, QString::number(s), Comma);
            e->setLabel(now);
        }
        if (!lines.isEmpty())
            NoteProjectDamage(DamagedObjectText(e), QStringLiteral("repaired: ") + lines.join(QStringLiteral("; ")));
        if (v.wall)
            CheckWallLabel(static_cast<vd::PolylineEnt &>(*e), factor);
    }
    for (const vd::EntityPtr &e : lost)
        doc.erase(e);
}
