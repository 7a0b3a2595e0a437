#include "document/model/project_check.h"

#include "document/model/category_layers.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "document/model/project_damage.h"
#include "document/model/project_info.h"
#include "document/model/project_services.h"
#include "document/model/project_inventory.h"
#include "document/model/property_records.h"
#include "document/model/stored_fields.h"
#include "document/model/version_info.h"
#include "inventory/database_files.h"
#include "inventory/item_classes.h"
#include "inventory/item_editor_rows.h"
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
        lines << QStringLiteral("%1 of its %2 linked items have no quantity: now 1 each, so each is priced once").arg(linked - given.size()).arg(linked);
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

bool IsOnePoint(vd::Pt a, vd::Pt b)
{
    const double near = 1e-9 * std::max({1.0, std::fabs(a.x), std::fabs(a.y)});
    return !(std::hypot(b.x - a.x, b.y - a.y) > near);
}

QString WallOfNothing(const vd::PolylineEnt &wall)
{
    const int n = wall.vertexCount();
    if (n < 2)
        return QStringLiteral("it has %1, where a wall has five: it drew nothing, which changes no price")
            .arg(n == 0 ? QStringLiteral("no corners") : QStringLiteral("1 corner"));
    return IsOnePoint(wall.vertexAt(0).pt(), wall.vertexAt(1).pt()) ? QStringLiteral("it is a wall of length 0") : QString();
}

QString WireOfNothing(const vd::PolylineEnt &wire)
{
    const int n = wire.vertexCount();
    if (n < 2)
        return QStringLiteral("it has %1 corner%2, where a wire has two or more").arg(n).arg(n == 1 ? "" : "s");
    for (int i = 1; i < n; ++i)
        if (!IsOnePoint(wire.vertexAt(0).pt(), wire.vertexAt(i).pt()))
            return QString();
    return QStringLiteral("its %1 corners are one point, where a wire has a length").arg(n);
}

long CarriedItemCount(const vd::Document &doc)
{
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, LinkedItemsRecordName());
    if (!rec)
        return 0;
    // Six keys an item, beside the project they came from.
    const long source = rec->xprops().find(CarriedItemsSourceKey()) ? 1 : 0;
    return (long(rec->xprops().count()) - source) / 6;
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
constexpr const char *PageRecordName = K::PageRecord;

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

// Whether two lengths of a page's rectangles agree, to well within what a paper size or margin
// (a Single) holds.
bool SamePaperLength(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); }

QString PaperSizeText(double width, double height) { return NumberText(width) + QStringLiteral(" by ") + NumberText(height); }

// What a rectangle of the page setup's layout is, as a message names it: "the paper of page 2".
QString PaperPartWords(const vd::Entity &made)
{
    return (made.fillMode() == 1 ? QStringLiteral("the paper of page ") : QStringLiteral("the margins of page "))
           + made.label().section(QLatin1Char('_'), -1);
}

// Why a rectangle of the paper layer that is labelled as `made` (made by the same layout,
// CreatePaperRectangles) is not what the page setup lays there; "" when it is.
QString PaperRectangleFault(const vd::Entity &e, const vd::RectEnt &made)
{
    const QString what = PaperPartWords(made);
    const bool paper = made.fillMode() == 1;
    const auto &r = static_cast<const vd::RectEnt &>(e);
    if (!SamePaperLength(r.width(), made.width()) || !SamePaperLength(r.height(), made.height()))
        return QStringLiteral("it is %1, %2 inches, where the page setup makes it %3")
            .arg(what, PaperSizeText(r.width(), r.height()), PaperSizeText(made.width(), made.height()));
    const vd::Pt at = r.insertionPoint(), should = made.insertionPoint();
    if (!SamePaperLength(at.x, should.x) || !SamePaperLength(at.y, should.y) || r.rotation() != 0)
        return QStringLiteral("it is %1, placed at %2, %3 turned %4, where the page setup lays it at %5, %6 unturned")
            .arg(what, NumberText(at.x), NumberText(at.y), NumberText(r.rotation()), NumberText(should.x), NumberText(should.y));
    if (r.fillMode() != made.fillMode() || (paper && r.fillColor() != made.fillColor()))
        return QStringLiteral("it is %1, not filled as %2").arg(what, paper ? QStringLiteral("white paper") : QStringLiteral("margins are"));
    return QString();
}

// The category's paper layer holds the paper and the margins of each page its judged page
// setup lays out, each of a size: the view, the page selectors, printing and export take the
// pages from them. Else the pages are laid out again, the first fault told; true then.
bool CheckPagePaper(vd::Document &doc, long category, const PageInfo &info, const QString &setupWords)
{
    vd::Document made;
    CreatePaperRectangles(made, category, info);
    QHash<QString, std::shared_ptr<vd::RectEnt>> laid;
    for (int i = 0; i < made.count(); ++i) {
        auto r = vd::entityCast<vd::RectEnt>(made.entityAt(i));
        laid.insert(r->label().toUpper(), r);
    }
    // Only what no page setup lays is judged: a paper or margins of no size, or one missing.
    QSet<QString> seen;
    QString object, why;
    for (const vd::EntityPtr &e : doc.entitiesOnLayer(GetCategoryPaperLayerName(category))) {
        const QString label = e->label().toUpper();
        const auto should = laid.value(label);
        if (!should || e->kind() != vd::EntityKind::Rect)
            continue;
        seen.insert(label);
        const auto &r = static_cast<const vd::RectEnt &>(*e);
        if (!(r.width() > 0 && r.height() > 0) || !std::isfinite(r.width()) || !std::isfinite(r.height())) {
            object = DamagedObjectText(e);
            why = PaperRectangleFault(*e, *should);
            break;
        }
    }
    for (int i = 0; i < made.count() && why.isEmpty(); ++i)
        if (!seen.contains(made.entityAt(i)->label().toUpper())) {
            object = setupWords;
            why = PaperPartWords(*made.entityAt(i)) + QStringLiteral(" is missing");
        }
    if (why.isEmpty())
        return false;
    DeleteCategoryPages(doc, category);
    CreatePaperRectangles(doc, category, info);
    Note(object, {why + QStringLiteral(": now the pages of %1 are laid out again from their page setup (%2, %3)")
                            .arg(CategoryName(category), info.PaperName.isEmpty() ? QStringLiteral("its paper") : info.PaperName,
                                 info.Orientation == 2 ? QStringLiteral("landscape") : QStringLiteral("portrait"))});
    return true;
}

// True when the category's pages were laid out again.
bool CheckPageSetup(vd::Document &doc, long category, bool project)
{
    const QString name = GetPageCategoryPropertiesName(category);
    const QString object = QStringLiteral("Page setup of ") + CategoryName(category);
    vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, name);
    if (!rec) {
        if (!project)
            return false;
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
        return true;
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

    if (!lines.isEmpty())
        WritePageInfoRecord(rec, info);
    if (relayout) {
        DeleteCategoryPages(doc, category);
        CreatePaperRectangles(doc, category, info);
    }
    Note(object, lines);
    return relayout || CheckPagePaper(doc, category, info, object);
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

// Whether a stored value is a number its field can hold: nothing (0), or a number in a form
// the program writes (IsStoredItemNumberForm) within the field's range.
bool SoundItemNumber(const QString &value, RecordFieldKind kind)
{
    const QString t = value.trimmed();
    if (t.isEmpty())
        return true;
    if (!IsStoredItemNumberForm(t, kind))
        return false;
    const std::optional<double> v = LeadingNumber(t);
    if (!v || !std::isfinite(*v))
        return false;
    if (kind == RecordFieldKind::Long) {
        const double r = std::nearbyint(*v);
        return r >= double(std::numeric_limits<qint32>::min()) && r <= double(std::numeric_limits<qint32>::max());
    }
    return std::fabs(*v) <= double(FLT_MAX);
}

// Why a stored value is no number its field holds: none at all, or one in a form the program
// never writes ("0,89", read as 0).
QString NotANumberWords(const QString &value)
{
    const std::optional<double> lead = LeadingNumber(value.trimmed());
    return lead && std::isfinite(*lead) ? QStringLiteral("not a number as the program writes one")
               : QStringLiteral("not a number");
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

// The costs an item's stored numbers give when it is read as an item of `itemClass`, as a
// message names them: "my cost $0.89, retail cost $1.25" (a retail cost of 0 is reckoned).
QString ClassCostsWords(const QStringList &values, long itemClass)
{
    const std::vector<RecordField> &fields = StoredItemFields(1);
    const CostPair pair = GetClassCostPair(int(itemClass));
    const auto cost = [&](RecordField f) {
        const qsizetype at = qsizetype(std::find(fields.begin(), fields.end(), f) - fields.begin());
        return at < values.size() ? float(LeadingValue(values[at])) : 0.0f;
    };
    const float retail = cost(pair.storedRetail);
    return QStringLiteral("my cost %1, retail cost %2")
        .arg(Money(cost(pair.myCost)), retail == 0 ? QStringLiteral("reckoned from it") : Money(retail));
}

// The class of the items of an item file: the class of the item's own record there when the
// class its name spells is not the item's (a category renamed since keeps its items' class);
// that class when the file or the record is not here; the item's own when its name spells none.
long ClassOfItemFile(const QString &itemFile, long recordId, long itemClass)
{
    const long named = ItemFileClass(itemFile);
    if (named == 0 || named == itemClass)
        return itemClass;
    const std::optional<DbItemRecord> found = DatabaseItem(itemFile, recordId);
    return found && found->ItemClass >= 1 && found->ItemClass <= ItemClassCount ? long(found->ItemClass) : named;
}

// The item editor's row of a class that writes a field; none when no row of it does.
std::optional<RecordRowSpec> EditorRowOf(long itemClass, RecordField field)
{
    for (const RecordRow &row : GetRecordEditorRows(int(itemClass)))
        if (row.field == field)
            return row.spec;
    return std::nullopt;
}

// What a field is called in a message: its row's caption in the item editor, else its name.
QString ItemFieldName(const std::optional<RecordRowSpec> &row, RecordField field)
{
    return row ? RowName(*row) : QString::fromLatin1(GetRecordFieldInfo(field).name);
}

// Item n's texts ("<n>_2", "<n>_3"): one longer than its box in the item editor takes (the
// description's, or its row's of the item's class) is cut to what the box takes, as the
// project reads it.
QStringList CheckItemTexts(const vd::EntityPtr &rec, long n, const QString &separator, long itemClass)
{
    QStringList lines;
    for (int k = 2; k <= 3; ++k) {
        const QString key = QString::number(n) + QLatin1Char('_') + QString::number(k);
        const vd::XProp *texts = rec->xprops().find(key);
        const std::vector<RecordField> &fields = StoredItemFields(k);
        QStringList values = texts ? texts->toText().split(separator) : QStringList();
        if (values.size() < qsizetype(fields.size()))
            continue; // a short entry is loaded blank (the inventory's rule)
        bool changed = false;
        for (size_t i = 0; i < fields.size(); ++i) {
            const std::optional<RecordRowSpec> row = EditorRowOf(itemClass, fields[i]);
            const int longest = row ? RowLength(*row) : fields[i] == RecordField::Description ? ItemDescriptionLength : -1;
            const QString text = TrimBlanks(values[qsizetype(i)]);
            if (longest < 0 || text.size() <= longest)
                continue;
            lines << QStringLiteral("%1 has %2 characters, more than the %3 its box takes: cut to its first %3")
                         .arg(ItemFieldName(row, fields[i]))
                         .arg(text.size())
                         .arg(longest);
            values[qsizetype(i)] = text.left(longest);
            changed = true;
        }
        if (changed)
            rec->xprops().replaceAt(rec->xprops().indexOf(key), vd::XProp::text(key, values.join(separator)));
    }
    return lines;
}

// Item n's numbers ("<n>_1", "<n>_5") and texts. A cost that is no number is never priced as
// 0 unseen: my cost is taken from the item's inventory file when the item is there, else it
// is 0 and the message says so; a retail cost entered by hand becomes 0, so that the retail
// price is reckoned from my cost; any other number, or one beyond its box in the item editor,
// becomes 0. The lines say what was done.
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
    // An item of another class than its item file holds is priced from the wrong fields (a
    // class is where its costs are kept): it takes the file's class, and the message says what
    // that does to its costs. An item of a class the inventory does not have takes its class in
    // its inventory file, when it is there; else it is read as an empty one (StoredItemFault).
    const bool inRange = itemClass >= 1 && itemClass <= ItemClassCount;
    const std::optional<DbItemRecord> found = inRange || itemClass == 0 ? std::nullopt : DatabaseItem(itemFile, recordId);
    const long held = inRange ? ClassOfItemFile(itemFile, recordId, itemClass)
                      : found && found->ItemClass >= 1 && found->ItemClass <= ItemClassCount ? long(found->ItemClass)
                                                                                              : itemClass;
    if (held != itemClass) {
        // One arg() call each: a stored text holding "%2" stays as it is.
        const QString was = inRange ? QStringLiteral("its item class is %1, not %2, the class of the items of \"%3\"")
                                          .arg(itemClassText.trimmed(), QString::number(held), itemFile)
                                    : QStringLiteral("its item class is %1, not one of the inventory's %2")
                                          .arg(itemClassText.trimmed(), QString::number(ItemClassCount));
        lines << QStringLiteral("%1: now %2%3, so it is priced from that class's costs: %4%5")
                     .arg(was, QString::number(held),
                          inRange ? QString() : QStringLiteral(", its class in \"%1\"").arg(itemFile), ClassCostsWords(values, held),
                          inRange ? QStringLiteral(" (as class %1 it was %2)").arg(QString::number(itemClass), ClassCostsWords(values, itemClass))
                                  : QString());
        itemClass = held;
        values[at(RecordField::ItemClass)] = QString::number(itemClass);
        changed = true;
    }
    const CostPair costs = GetClassCostPair(int(itemClass));
    for (size_t i = 0; i < fields.size(); ++i) {
        const RecordFieldInfo &info = GetRecordFieldInfo(fields[i]);
        QString &value = values[qsizetype(i)];
        const bool cost = fields[i] == costs.myCost || fields[i] == costs.storedRetail;
        const bool number = SoundItemNumber(value, info.kind);
        // A cost is one the item editor (or the retail rule) writes, as the program writes it
        // (ItemCostTextFault); my cost is never none, a retail cost none is 0, reckoned.
        const bool written = fields[i] != costs.myCost || !value.trimmed().isEmpty();
        const QString costFault = cost && number && !value.trimmed().isEmpty()
                                      ? ItemCostTextFault(value, fields[i] == costs.storedRetail)
                                      : QString();
        const std::optional<RecordRowSpec> row = EditorRowOf(itemClass, fields[i]);
        const bool inBox = !number || cost || !row || row->control != RecordRowControl::Number
                           || RowTakesNumber(*row, StoredItemNumber(value, info.kind));
        if (number && written && inBox && costFault.isEmpty())
            continue;
        const QString was = value.trimmed();
        changed = true;
        if (!inBox) {
            value = QStringLiteral("0");
            lines << RowNumberBeyondWords(*row, was) + QStringLiteral(": now 0");
            continue;
        }
        const QString why = QStringLiteral("is \"%1\", %2")
                                .arg(was, !number    ? NotANumberWords(was)
                                          : !written ? QStringLiteral("not a cost")
                                                     : costFault);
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
            lines << QStringLiteral("%1 is \"%2\", %3: now 0").arg(QLatin1String(info.name), was, NotANumberWords(was));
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
        lines << QStringLiteral("%1 is \"%2\", %3: now 0")
                     .arg(isLong ? QStringLiteral("ProjectLong%1").arg(i + 1)
                                 : QStringLiteral("ProjectSingle%1").arg(i + 1 - StoredProjectLongs),
                          projectValues[i].trimmed(), NotANumberWords(projectValues[i]));
        projectValues[i] = QStringLiteral("0");
        projectChanged = true;
    }
    if (projectChanged)
        rec->xprops().replaceAt(rec->xprops().indexOf(prefix + QLatin1Char('5')),
                                vd::XProp::text(prefix + QLatin1Char('5'), projectValues.join(separator)));
    return lines + CheckItemTexts(rec, n, separator, itemClass);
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
    const long count = CarriedItemCount(doc);
    for (long n = 1; n <= count; ++n)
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

// The scales a symbol is drawn at: its Scale box's percent (1 % to 1000 %) of its scale at
// 100 %, the same across and down and never mirrored (no command mirrors a symbol). On Floor
// Plans the scale at 100 % is the project's scale ratio, which a change of the ratio rescales
// the symbols to; elsewhere a symbol keeps the ratio it was placed at, any the project can
// have. Room is left for a scale at 100 % kept to two decimals, as earlier versions kept it.
struct SymbolScaleRange
{
    double least, most;
};
SymbolScaleRange SymbolScales(long category, double factor, double leastPercent = LeastScalePercent,
                              double mostPercent = MostScalePercent)
{
    constexpr double room = 2;
    const double least = category == 1 ? factor : 1.0 / MostScaleRatio, most = category == 1 ? factor : 1.0;
    return {least * leastPercent / 100 / room, most * mostPercent / 100 * room};
}

// Sound is a scale any scale ratio's Scale box makes, in any category: a Floor Plans symbol of
// another ratio's size (a plan written before its ratio rescaled the symbols) is drawn as kept.
bool SymbolScaleSound(const vd::InsertEnt &symbol, long, double factor)
{
    const double x = symbol.xScale(), y = symbol.yScale();
    const SymbolScaleRange r = SymbolScales(0, factor);
    return x >= r.least && x <= r.most && std::fabs(x - y) <= 1e-9 * x;
}

// A symbol whose scales are not what the program draws it at keeps the size of one of them that
// is (unmirrored), else gets its scale percent's size at the project's scale ratio, and on
// Floor Plans that ratio as its scale at 100 % in its label, `label`; the line says so.
QString RepairSymbolScale(vd::InsertEnt &symbol, QString &label, long category, double factor)
{
    const double x = symbol.xScale(), y = symbol.yScale();
    const SymbolScaleRange r = SymbolScales(category, factor);
    const auto fits = [&r](double s) { return std::fabs(s) >= r.least && std::fabs(s) <= r.most; };
    bool ok = false;
    double percent = NumberFromText(DelimitedFieldView(label, 10, Comma).value_or(QStringView()).trimmed(), &ok);
    if (!ok || !(percent >= LeastScalePercent && percent <= MostScalePercent))
        percent = 100;
    const double now = fits(x) ? std::fabs(x) : fits(y) ? std::fabs(y) : factor * percent / 100;
    const QString how = fits(x) || fits(y) ? (std::fabs(x) == std::fabs(y) ? QStringLiteral("its size kept")
                                              : fits(x)                     ? QStringLiteral("its size across")
                                                                            : QStringLiteral("its size down"))
                                           : QStringLiteral("its scale percent's %1 % at the project's scale ratio").arg(NumberText(percent));
    symbol.setXScale(now);
    symbol.setYScale(now);
    symbol.update();
    if (category == 1 && !(fits(x) || fits(y)))
        SetDataStringField(label, 18, QString::number(factor, 'g', 15), Comma);
    const QString was = x == y ? NumberText(x) : NumberText(x) + QStringLiteral(" across and ") + NumberText(y) + QStringLiteral(" down");
    QStringList why;
    if (x < 0 || y < 0)
        why << QStringLiteral("mirrored, which no command does to a symbol");
    if (std::fabs(std::fabs(x) - std::fabs(y)) > 1e-9 * std::fabs(y))
        why << QStringLiteral("not the same across and down");
    if (!fits(x) || !fits(y))
        why << (category == 1 ? QStringLiteral("not 1 % to 1000 % of its scale at the project's 1:%1 (%2)").arg(NumberText(1 / factor), NumberText(factor))
                              : QStringLiteral("not 1 % to 1000 % of any scale ratio's (1:1 to 1:%1)").arg(MostScaleRatio));
    return QStringLiteral("its scale is %1, %2: now %3, %4").arg(was, why.join(QStringLiteral(" and ")), NumberText(now), how);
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
    int modeLine = -1;                // the line of its wire or symbol kind's repair, if any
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

// `ratioHeld`: the drawing keeps the scale ratio `factor` is of (a snippet may keep none).
LabelVerdict JudgeLabel(const QString &label, bool isWall, bool placed, long itemCount, double factor, bool ratioHeld)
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
    // A symbol's scale at 100 % on Floor Plans is the scale ratio's, which its Scale box sizes it from.
    if (placed && v.kind->items && v.category == 1 && ratioHeld) {
        bool ok = false;
        const double base = NumberFromText(DelimitedFieldView(v.label, 18, Comma).value_or(QStringView()).trimmed(), &ok);
        const SymbolScaleRange r = SymbolScales(1, factor, 100, 100);
        if (ok && base > 0 && !(base >= r.least && base <= r.most)) {
            v.lines << QStringLiteral("its scale at 100 % in the label is %1, not its scale at the project's 1:%2 (%3), which its "
                                      "Scale box sizes it from: now %3")
                           .arg(NumberText(base), NumberText(1 / factor), NumberText(factor));
            SetDataStringField(v.label, 18, QString::number(factor, 'g', 15), Comma);
        }
    }
    // Its wire or symbol kind: a wire's drawn with its tool is the tool's own.
    const bool wireDrawn = v.itemType <= -12 && v.itemType >= -14;
    const long mode = wireDrawn ? -v.itemType - 11 : v.mode;
    const std::optional<long> modeRead = WholeField(DelimitedFieldView(label, 4, Comma).value_or(QStringView()));
    // A symbol's or smart block's own is any whole number (its drawing tells which, CheckObjectKind).
    const bool anyMode = v.kind->least4 == std::numeric_limits<qint32>::min() + 1;
    if (!modeRead || (!anyMode && (*modeRead != mode || mode < v.kind->least4 || mode > v.kind->most4))) {
        // A finished wire's kind unknown: a straight one's, as it is drawn with its corners.
        const long now = wireDrawn ? mode : anyMode ? 0 : v.kind->least4 == 1 && v.kind->most4 == 3 ? 2 : v.kind->least4;
        v.modeLine = int(v.lines.size());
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
        // Said with what it does to the prices: only an object linked to items has any.
        if (shorter && v.kind->items)
            what += now <= MainInventoryField
                        ? QStringLiteral(", so it is linked to no item and belongs to no circuit: it is priced as nothing")
                    : now < CircuitField
                        ? QStringLiteral(", so it belongs to no circuit and items linked to it besides its main one are no longer priced")
                        : QStringLiteral(", so items linked to it besides its main one are no longer priced");
        else
            what += QStringLiteral(", which changes no price");
        v.lines << QStringLiteral("its label holds %1 fields, where %2's has %3: %4")
                       .arg(now)
                       .arg(QLatin1String(v.kind->words), LabelLengthText(*v.kind), what);
        v.label = FittedLabel(v.label, now, v.kind->fieldsLeast, v.kind->fieldsMost);
    }
    return v;
}

// The parts of a text box know each other by the box's id: the text's own field, and the
// second field of every other part. A project's ids are its handles; a file from elsewhere (a
// snippet) keeps the ids while giving the parts handles of its own.
const QChar TextBoxFieldMark(127);
constexpr int TextBoxOwnIdField = 8;
QString TextBoxIdOf(const vd::Entity &text)
{
    const QString id = GetDelimitedField(text.url(), TextBoxOwnIdField, TextBoxFieldMark).trimmed();
    return id.isEmpty() ? text.handle() : id;
}

// The text boxes' outlines (boundaries) by their box's id, the first of each, gathered in one
// pass the first time one is asked for: a check may ask for many.
class TextBoxOutlines
{
public:
    explicit TextBoxOutlines(const vd::Document &doc) : m_doc(doc) {}
    // The outline of the box of a text box's text; none when the box has none.
    vd::EntityPtr of(const vd::Entity &text)
    {
        // The text names its outline by handle: in a project that is the outline.
        const vd::EntityPtr named = m_doc.findByHandle(GetDelimitedField(text.url(), 2, TextBoxFieldMark).trimmed());
        if (named && !named->url().isEmpty() && ISOBJECTPARTOFTEXTBOX(named->url()) == 3)
            return named;
        if (!m_read) {
            m_read = true;
            for (const vd::EntityPtr &e : m_doc.entities())
                if (!e->url().isEmpty() && ISOBJECTPARTOFTEXTBOX(e->url()) == 3)
                    if (const QString id = GetDelimitedField(e->url(), 2, TextBoxFieldMark).trimmed(); !m_byId.contains(id))
                        m_byId.insert(id, e);
        }
        return m_byId.value(TextBoxIdOf(text));
    }

private:
    const vd::Document &m_doc;
    bool m_read = false;
    QHash<QString, vd::EntityPtr> m_byId;
};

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
        if (LibrarySymbolKind) {
            // Each drawing looked up once in the libraries: a lookup reads their files.
            const QString key = QStringLiteral("%1,%2,").arg(category).arg(subCategory) + insert.blockName();
            auto it = m_library.constFind(key);
            if (it == m_library.constEnd())
                it = m_library.insert(key, LibrarySymbolKind(category, subCategory, insert.blockName()));
            if (const std::optional<std::pair<long, long>> &kind = *it)
                return {LabelKindOf(true, kind->first, category), kind->first, kind->second,
                        QStringLiteral("as its symbol's library holds it")};
        }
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
    QHash<QString, std::optional<std::pair<long, long>>> m_library; // by place and drawing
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
    return GetMainPropertyObjectProcedure(doc, QString::fromLatin1(K::InventoryRecord)) != nullptr;
}

// Whether a drawing keeps its labelled objects on the categories' layers: a project and a
// snippet do; a graphic object's file keeps them on layer "0", a smart block's as its editor
// drew them.
bool KeepsCategoryLayers(const vd::Document &doc)
{
    if (IsProject(doc))
        return true;
    const vd::EntityPtr file = GetMainPropertyObjectProcedure(doc, QString::fromLatin1(K::ObjectFileRecord));
    return file && file->xprops().find(QStringLiteral("SNIPPETFILETYPE"));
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
    bool relaid = false;
    for (long c = 1; c <= PageCategoryCount; ++c)
        relaid = CheckPageSetup(doc, c, project) || relaid;
    // Pages laid out again lie behind the plan, where the program keeps them.
    if (relaid)
        MoveAllCategoryPagesToBack(doc);
    CheckProjectInventory(doc);
    CheckCarriedItems(doc);
    if (version)
        CheckProjectItemList(version, ProjectItemCount(doc));
}

void CheckProjectObjectLabels(vd::Document &doc, std::optional<long> projectItems)
{
    bool ratioHeld = false;
    const double factor = StoredScaleFactor(doc, &ratioHeld);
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
    // By the label's number, whether it is a wall's (-1: not read yet).
    std::vector<signed char> wallLabel{0};
    std::vector<vd::EntityPtr> lost;
    // By the block name's number, its block (nullptr: not looked for yet, or not in the file):
    // each looked for once, not for every symbol.
    TextNumbers blockNames;
    std::vector<const vd::Block *> blockOf{nullptr};
    std::vector<char> blockLooked{0};
    PlacedKinds placedKinds(doc);
    TextBoxOutlines outlines(doc);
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
            if (const vd::EntityPtr outline = outlines.of(*e); outline && !outline->label().isEmpty()) {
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
            const quint32 b = blockNames.number(name, &added);
            if (added) {
                blockOf.push_back(nullptr);
                blockLooked.push_back(0);
            }
            if (!blockLooked[b]) {
                blockOf[b] = doc.blocks().find(name);
                blockLooked[b] = 1;
            }
            block = blockOf[b];
            if (!block) {
                NoteProjectDamage(DamagedObjectText(e), QStringLiteral("dropped: its symbol's drawing \"%1\" is not in the file")
                                                            .arg(name.size() > 40 ? name.left(40) + QStringLiteral("...") : name));
                lost.push_back(e);
                continue;
            }
        }
        const quint32 n = labels.number(text, &added);
        if (added) {
            verdictOf.push_back({-1, -1, -1});
            wallLabel.push_back(-1);
        }
        if (on == 2 && e->kind() == vd::EntityKind::Polyline && wallLabel[n] < 0)
            wallLabel[n] = ISOBJECTAWALL(text) != 0;
        const bool wall = on == 2 && e->kind() == vd::EntityKind::Polyline && wallLabel[n] > 0;
        if (wall) {
            if (const QString nothing = WallOfNothing(static_cast<const vd::PolylineEnt &>(*e)); !nothing.isEmpty()) {
                NoteProjectDamage(DamagedObjectText(e), QStringLiteral("dropped: ") + nothing);
                lost.push_back(e);
                continue;
            }
        }
        int &at = verdictOf[n][wall ? 2 : placed ? 1 : 0];
        if (at < 0) {
            at = int(verdicts.size());
            verdicts.push_back(JudgeLabel(text, wall, placed, itemCount, factor, ratioHeld));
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
        const QString nothing = wire && e->kind() == vd::EntityKind::Polyline ? WireOfNothing(static_cast<const vd::PolylineEnt &>(*e)) : QString();
        if (!nothing.isEmpty()) {
            NoteProjectDamage(DamagedObjectText(e), QStringLiteral("dropped: ") + nothing
                                                        + QStringLiteral(": it drew nothing, and it and its items are no longer "
                                                                         "priced in the reports"));
            lost.push_back(e);
            continue;
        }
        // A symbol's scale is its Scale box's percent of the scale ratio (any, where none is kept).
        const long symbolCategory = ratioHeld ? (on ? layerPlace.category : v.category) : 0;
        const bool scaleFault = placed && kind.kind && kind.kind->items
                                && !SymbolScaleSound(static_cast<const vd::InsertEnt &>(*e), symbolCategory, factor);
        if (v.lines.isEmpty() && !v.turn && !v.wall && !v.place && on && !kindChanged && !misplaced && !scaleFault)
            continue;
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
        if (kindChanged || v.modeLine >= 0) {
            // What the object is decides whether its links are priced: said with the repair.
            const bool linked = !DelimitedFieldView(now, MainInventoryField, Comma).value_or(QStringView()).trimmed().isEmpty()
                                || !DelimitedFieldView(now, AdditionalInventoryField, Comma).value_or(QStringView()).trimmed().isEmpty();
            const QString money = !linked                          ? QStringLiteral(", which changes no price")
                                  : kind.kind && kind.kind->items ? QStringLiteral(", so it is priced by its items")
                                                                  : QStringLiteral(", so it is priced as nothing");
            lines[kindChanged ? lines.size() - 1 : v.modeLine] += money;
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
        if (scaleFault)
            lines << RepairSymbolScale(static_cast<vd::InsertEnt &>(*e), now, symbolCategory, factor);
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

void CheckTextBoxPlaces(vd::Document &doc)
{
    // Each outline by its box's id, in one pass: a plan holds many text boxes.
    QHash<QString, vd::EntityPtr> outlines;
    QHash<QString, int> claims; // texts by the id they claim
    std::vector<std::shared_ptr<vd::TextEnt>> texts;
    for (const vd::EntityPtr &e : doc.entities()) {
        if (e->url().isEmpty())
            continue;
        const int role = ISOBJECTPARTOFTEXTBOX(e->url());
        if (role == 3) {
            outlines.insert(GetDelimitedField(e->url(), 2, TextBoxFieldMark).trimmed(), e);
        } else if (role == 1 && e->kind() == vd::EntityKind::Text) {
            texts.push_back(std::static_pointer_cast<vd::TextEnt>(e));
            ++claims[TextBoxIdOf(*e)];
        }
    }
    for (const std::shared_ptr<vd::TextEnt> &text : texts) {
        // A text that shares its id with another (a copy whose box lost a part) has no box of
        // its own to be told against.
        const QString id = TextBoxIdOf(*text);
        const vd::EntityPtr outline = claims.value(id) == 1 ? outlines.value(id) : nullptr;
        if (!outline)
            continue;
        // The layout puts the text's first line at the top of its box, a line below the top
        // when the box is lower than a line; a turned box turns it within its outline's extent.
        const vd::Box box = outline->bbox();
        const double margin = 2 * std::fabs(text->height());
        const vd::Pt at = text->insertionPoint();
        if (box.isEmpty() || (at.x >= box.xmin - margin && at.x <= box.xmax + margin && at.y >= box.ymin - margin
                              && at.y <= box.ymax + margin))
            continue;
        text->setInsertionPoint({box.xmin, box.ymax - std::fabs(text->height())});
        text->update();
        ProjectServices.LayOutTextBox(doc, text);
        NoteProjectDamage(DamagedObjectText(text), QStringLiteral("repaired: it lies at %1, %2, outside its text box: now "
                                                                   "laid out in its box again")
                                                        .arg(NumberText(at.x), NumberText(at.y)));
    }
}
