/*
 * Keeps the project inventory in SymbolDBInfo, a 1-based array of items that drawing objects link
 * to through label fields 15 and 19, and that the project list in VersionInfo also links to. On
 * the main drawing the items live as text properties of one property record, six per item, or
 * three for older files. LoadArray reads them and then empties the record, and SaveArray writes
 * them back. Purge drops unused items, renumbers every link and returns a closure that puts all of
 * it back. InstallProjectInventory hands these entry points to ProjectServices and registers undo
 * keepers for single items, appended ranges and the project lists.
 */
#include "inventory/project/project_inventory.h"

#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/version_info.h"
#include "inventory/database_files.h"
#include "inventory/project/object_inventory_links.h"
#include "inventory/retail_pricing.h"
#include "inventory/stored_item_form.h"
#include "inventory/text_forms.h"
#include "platform/decimal.h"
#include "platform/text_numbers.h"
#include "shell/core/app_paths.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/options.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <set>
#include <utility>
#include <vector>

// Position 0 always holds a blank item, so item numbers start at 1 and ItemArrayUpperBound gives
// the last number, which is also the item count.
ProjectItemArray SymbolDBInfo{BlankProjectItem()};

namespace {

const QString RecordName = QStringLiteral("SYMBOLDBINFOPROPERTIES");

// The record may be missing; callers then treat the inventory as empty and loads give blank items.
vd::EntityPtr InventoryRecord() { return GetMainPropertyObjectProcedure(MainDrawing(), RecordName); }

// Files from SixKeyInventoryFileVersion on store six properties per item and older files three;
// GetSymbolDBInfoCount divides the property count by this.
bool HasSixProperties() { return VersionInfo.FileVersion >= SixKeyInventoryFileVersion; }
// Values inside a property are separated by Chr(1) in files above version 1.0 and by a comma in
// older ones.
QString StoredSeparator() { return VersionInfo.FileVersion > 1.0f ? QString(QChar(1)) : QStringLiteral(","); }

// ---- the stored values, in their fixed order

using RF = RecordField;
// The three groups of record fields that fill properties 1 to 3, in this fixed order, in
// SymbolDBInfoPropertyValues.
const std::vector<RF> &Values1() { return StoredItemFields(1); }
const std::vector<RF> &Values2() { return StoredItemFields(2); }
const std::vector<RF> &Values3() { return StoredItemFields(3); }
QString LongText(qint32 v) { return QString::number(v); }

// The shortest text that reads back as the same Single: seven digits would turn a cost of
// 12345.125 into 12345.12.
QString SingleText(float v)
{
    // Zero is written as plain "0" and does not go through ShortestSingleText.
    return v == 0 ? QStringLiteral("0") : ShortestSingleText(v);
}

// A stored text: blanks around it removed; Chr(1) would split the value, so it becomes a blank.
QString StoredText(const QString &text) { return TrimBlanks(text).replace(QChar(1), QLatin1Char(' ')); }

// Chooses the text form from the field's declared kind; a field of kind None gives an empty value.
QString FieldText(const ProjectInventoryItem &item, RF field)
{
    switch (GetRecordFieldInfo(field).kind) {
    case RecordFieldKind::Long:
        return LongText(*RecordLong(item, field));
    case RecordFieldKind::Single:
        return SingleText(*RecordSingle(item, field));
    case RecordFieldKind::Text:
        return StoredText(RecordText(item, field).value());
    case RecordFieldKind::None:
        break;
    }
    return QString();
}

// The values are joined with Chr(1), which StoredText has already removed from each text, so a
// split gives back exactly one value per field.
QString JoinFields(const ProjectInventoryItem &item, const std::vector<RF> &fields)
{
    QStringList values;
    for (RF f : fields)
        values << FieldText(item, f);
    return values.join(QChar(1));
}

// ---- links

void Log(long logNumber, const QString &text)
{
    // A log number of 0 or below turns logging off.
    if (logNumber > 0)
        WriteLog(logNumber, text);
}

// Every object of the main drawing that HoldsInventoryLinks, in drawing order.
std::vector<vd::EntityPtr> LinkableEntities()
{
    std::vector<vd::EntityPtr> out;
    // Whether an object links depends on its label and on its being an insert; objects of
    // one kind share their label, so each label is read once, not once per object.
    TextNumbers labels[2];
    std::vector<signed char> links[2]; // by the label's number: 1 links, 0 not, -1 not read yet
    MainDrawing().forEach([&](const vd::EntityPtr &e) {
        // Inserts and other objects keep separate caches, because the same label text can link for
        // one kind and not for the other.
        const int kind = e->kind() == vd::EntityKind::Insert ? 1 : 0;
        const quint32 n = labels[kind].number(e->label());
        // Label numbers seen for the first time grow the cache with -1, meaning not yet decided.
        if (n >= links[kind].size())
            links[kind].resize(n + 1, -1);
        signed char &holds = links[kind][n];
        if (holds < 0)
            holds = HoldsInventoryLinks(*e) ? 1 : 0;
        if (holds)
            out.push_back(e);
    });
    return out;
}

// A blank list gives no elements rather than a single empty one; elements keep any blanks of their
// own.
QStringList Elements(const QString &list)
{
    const QString trimmed = list.trimmed();
    return trimmed.isEmpty() ? QStringList() : trimmed.split(InventoryListDelimiter());
}

// Maps every element of a link list; false when nothing changed.
bool MapList(QString &list, const std::function<long(long)> &map)
{
    const QStringList elements = Elements(list);
    if (elements.isEmpty())
        return false;
    QStringList mapped;
    bool changed = false;
    for (const QString &e : elements) {
        const long v = LabelFieldValue(e);
        const long m = map(v);
        if (m != v) {
            changed = true;
            mapped << QString::number(m);
        } else {
            mapped << e;
        }
    }
    if (changed)
        list = mapped.join(InventoryListDelimiter());
    return changed;
}

using KeptLabels = std::vector<std::pair<vd::EntityPtr, QString>>;

// Gives every link a new value: field 15 and the field 19 lists of linkable entities and
// the project list. Quantity lists keep their positions and are not touched. The labels
// it changes are kept in before, when given, as they were.
void MapLinks(const std::function<long(long)> &map, KeptLabels *before = nullptr)
{
    for (const vd::EntityPtr &e : LinkableEntities()) {
        const QString label = e->label();
        const QString main = GetEntityLabelField(*e, MainInventoryField);
        const long v = LabelFieldValue(main);
        bool changed = false;
        // A blank main field is left blank, even though it reads as 0 and the map might move 0.
        if (!main.trimmed().isEmpty() && map(v) != v) {
            SetEntityLabelField(*e, MainInventoryField, QString::number(map(v)));
            changed = true;
        }
        QString list = GetEntityLabelField(*e, AdditionalInventoryField);
        if (MapList(list, map)) {
            SetEntityLabelField(*e, AdditionalInventoryField, list);
            changed = true;
        }
        // Each entity's label is kept once, as it was before either field changed.
        if (changed && before)
            before->emplace_back(e, label);
    }
    // The quantity list is not mapped, because its positions still match the mapped index list.
    MapList(VersionInfo.InventoryIndexString, map);
}

// ---- the document's entry points

void LoadArray()
{
    const long count = GetSymbolDBInfoCount();
    // Every slot from 0 to count starts blank, so each record number keeps its place even when its
    // load fails.
    SymbolDBInfo = ProjectItemArray(qsizetype(count) + 1, BlankProjectItem());
    for (long n = 1; n <= count; ++n) {
        ProjectInventoryItem item = LoadSymbolDBInfoRecord(n);
        // Invalid records become blank items with RecordId 0 rather than being dropped, so the
        // links to the items after them keep their meaning.
        if (!IsValidSymbolDBInfoRecord(item)) {
            ClearProjectItem(item);
            item.RecordId = 0;
        }
        SymbolDBInfo[qsizetype(n)] = item;
    }
    if (const vd::EntityPtr rec = InventoryRecord()) {
        // The properties are cleared once they are read, so the record holds nothing until
        // SaveArray adds each item's properties again.
        rec->xprops().clear();
        rec->update();
    }
}

void SaveArray()
{
    // Item numbers from 1 to the upper bound become the property name prefixes; invalid items are
    // cleared in the array itself as they are saved.
    for (long n = 1; n <= ItemArrayUpperBound(SymbolDBInfo); ++n)
        SaveSymbolDBInfoRecord(n, SymbolDBInfo[qsizetype(n)]);
}

// Returns an empty put-back when the array has no items or every item is used.
ProjectInventoryPutBack Purge()
{
    const long count = ItemArrayUpperBound(SymbolDBInfo);
    if (count < 1)
        return {};
    // One scan for what is used, then one renumbering: the same result as removing the
    // first unused item and shifting the links above it, again and again.
    std::vector<bool> used(size_t(count) + 1, false);
    const auto mark = [&](long v) {
        // Links of 0, below 0 or above the count mark nothing.
        if (v >= 1 && v <= count)
            used[size_t(v)] = true;
    };
    for (const QString &e : Elements(VersionInfo.InventoryIndexString))
        mark(LabelFieldValue(e));
    for (const vd::EntityPtr &e : LinkableEntities()) {
        mark(LabelFieldValue(GetEntityLabelField(*e, MainInventoryField)));
        for (const QString &x : Elements(GetEntityLabelField(*e, AdditionalInventoryField)))
            mark(LabelFieldValue(x));
    }
    // removedBelow[i] counts the unused items numbered below i. For example, with count 4 and item
    // 2 unused the table is 0,0,0,1,1,1, so a link to 3 becomes 2 and a link to 4 becomes 3.
    std::vector<long> removedBelow(size_t(count) + 2, 0); // removed items with an index below i
    // The new array starts with the blank at position 0.
    ProjectItemArray kept{SymbolDBInfo[0]};
    for (long i = 1; i <= count; ++i) {
        removedBelow[size_t(i) + 1] = removedBelow[size_t(i)] + (used[size_t(i)] ? 0 : 1);
        if (used[size_t(i)])
            kept.append(SymbolDBInfo[qsizetype(i)]);
    }
    const long removed = removedBelow[size_t(count) + 1];
    if (removed == 0)
        return {};
    // Copies taken before any change, for the put-back.
    const ProjectItemArray items = SymbolDBInfo;
    const QString projectList = VersionInfo.InventoryIndexString;
    KeptLabels labels;
    SymbolDBInfo = kept;
    // Links below 1 stay as they are. Links above the count (the invalid ones) move down by the
    // total removed, so 6 becomes 5 in the example above.
    MapLinks([&](long v) { return v < 1 ? v : v - (v <= count ? removedBelow[size_t(v)] : removed); }, &labels);
    LogLine(QStringLiteral("    - Project inventory: %1 unused item(s) dropped, the others numbered again").arg(removed));
    // Restores the array, the project list and each changed label. The quantity lists need
    // nothing, because MapLinks never changed them.
    return [items, projectList, labels = std::move(labels)] {
        SymbolDBInfo = items;
        VersionInfo.InventoryIndexString = projectList;
        for (const auto &[e, label] : labels) {
            e->setLabel(label);
            e->update();
        }
        LogLine(QStringLiteral("    - Project inventory: the dropped items and the numbers as they were put back"));
    };
}

// Removes every link above the item count, with its quantity at the same position, from the
// project list, the main fields and the additional lists. Links of 0 or below are left alone.
void RemoveInvalidIndexes(long logNumber)
{
    const long count = ItemArrayUpperBound(SymbolDBInfo);
    const QString sep = InventoryListDelimiter();
    Log(logNumber, QStringLiteral("RemoveInvalidSymboldbInfoArrayIndexs Start"));
    Log(logNumber, QStringLiteral("    - Checking project inventory"));
    // The 1-based position of the first element above the count, or 0 when there is none.
    const auto firstInvalid = [&](const QString &list) {
        const QStringList elements = Elements(list);
        for (int i = 0; i < elements.size(); ++i)
            if (LabelFieldValue(elements[i]) > count)
                return i + 1;
        return 0;
    };
    QString &projectList = VersionInfo.InventoryIndexString;
    // The list is scanned again after each removal because the positions shift. For example
    // "2;9;7" with 5 items loses 9 at position 2, then 7, which is now at position 2.
    for (int at = firstInvalid(projectList); at > 0; at = firstInvalid(projectList)) {
        const long index = LabelFieldValue(Elements(projectList)[at - 1]);
        // The list is trimmed first so that RemoveDelimitedItem counts positions the same way
        // Elements does after trimming.
        projectList = projectList.trimmed();
        RemoveDelimitedItem(projectList, at, sep);
        RemoveDelimitedItem(VersionInfo.InventoryQuantityString, at, sep);
        Log(logNumber, QStringLiteral("    - Invalid index found: ") + QString::number(index));
    }
    Log(logNumber, QStringLiteral("    - Checking symbols"));
    // Objects of one kind share their label, so a label is mended once and the result (the
    // new label and its log lines) is handed to every object that carries it.
    struct Mended
    {
        QString label;
        bool changed = false;
        QStringList lines;
    };
    TextNumbers labels;
    // Indexed by the number TextNumbers gives each distinct label, so the first push_back must
    // line up with the first number handed out.
    std::vector<Mended> mended{Mended()}; // by the label's number (an empty label has nothing to mend)
    for (const vd::EntityPtr &e : LinkableEntities()) {
        const QString before = e->label();
        bool added = false;
        const quint32 n = labels.number(before, &added);
        // Only the first entity with a given label is mended field by field; the label that
        // results is recorded for the rest.
        if (added) {
            Mended m;
            const auto note = [&](const QString &line) { m.lines << line; };
            const long main = LabelFieldValue(GetEntityLabelField(*e, MainInventoryField));
            if (main > count) {
                SetEntityLabelField(*e, MainInventoryField, QString());
                note(QStringLiteral("    - Invalid main inventory index found: ") + QString::number(main));
            }
            QString list = GetEntityLabelField(*e, AdditionalInventoryField).trimmed();
            QString quantities = GetEntityLabelField(*e, AdditionalQuantityField);
            bool changed = false;
            for (int at = firstInvalid(list); at > 0; at = firstInvalid(list)) {
                const long index = LabelFieldValue(Elements(list)[at - 1]);
                RemoveDelimitedItem(list, at, sep);
                RemoveDelimitedItem(quantities, at, sep);
                note(QStringLiteral("    - Invalid additional inentory index found: ") + QString::number(index));
                changed = true;
            }
            if (changed) {
                SetEntityLabelField(*e, AdditionalInventoryField, list);
                SetEntityLabelField(*e, AdditionalQuantityField, quantities);
            }
            m.label = e->label();
            // Recorded as changed only when the text differs, so later entities with an untouched
            // label are not rewritten.
            m.changed = m.label != before;
            mended.push_back(m);
        } else if (mended[n].changed) {
            e->setLabel(mended[n].label);
            e->update();
        }
        // The log lines are written again for every entity that carries the label.
        for (const QString &line : mended[n].lines)
            Log(logNumber, line);
    }
    Log(logNumber, QStringLiteral("RemoveInvalidSymboldbInfoArrayIndexs Exit"));
}

// Leaves only the blank item at position 0.
void ClearArray() { SymbolDBInfo = ProjectItemArray{BlankProjectItem()}; }

} // namespace

void InstallProjectInventory()
{
    ProjectServices.LoadSymbolDBInfoArray = LoadArray;
    ProjectServices.RemoveInvalidSymboldbInfoArrayIndexs = RemoveInvalidIndexes;
    ProjectServices.PurgeUnusedProjectInventory = Purge;
    ProjectServices.SaveSymbolDBInfoArray = SaveArray;
    ProjectServices.ClearSymbolDBInfo = ClearArray;
    // The count excludes the blank at position 0.
    ProjectServices.SymbolDBInfoCount = [] { return ItemArrayUpperBound(SymbolDBInfo); };

    // An item's state is its exact bytes, so an undo gives back every field as it was.
    SetProjectDataKeeper(ProjectInventoryItemData(0).Kind,
                         {[](const QString &part) {
                              // The part is the item number; a number out of range gives an empty
                              // state.
                              const long n = part.toLong();
                              return n >= 1 && n <= ItemArrayUpperBound(SymbolDBInfo)
                                         ? QString::fromLatin1(ProjectInventoryItemToBytes(SymbolDBInfo[n]))
                                         : QString();
                          },
                          [](const QString &part, const QString &state) {
                              // Restores only when the number is in range and the bytes decode
                              // into an item; otherwise nothing changes.
                              const long n = part.toLong();
                              ProjectInventoryItem item;
                              if (n >= 1 && n <= ItemArrayUpperBound(SymbolDBInfo)
                                  && ProjectInventoryItemFromBytes(state.toLatin1(), item))
                                  SymbolDBInfo[n] = item;
                          }});
    // Items an insertion appended, "first-last": their bytes one after the other. Undone, they
    // come off the end; an item appended after them since (kept, as additions that are no
    // step of their own are, until the project is saved) keeps them all in place, so no later
    // link is numbered anew. Redone, they stand at their numbers again.
    SetProjectDataKeeper(ProjectItemsAddedData(0, 0).Kind,
                         {[](const QString &part) {
                              // The part is "first-last". The last number is capped at the current
                              // upper bound and the first is raised to at least 1, so only
                              // existing items are captured.
                              const long first = part.section(QLatin1Char('-'), 0, 0).toLong();
                              const long last = std::min(part.section(QLatin1Char('-'), 1).toLong(), ItemArrayUpperBound(SymbolDBInfo));
                              QByteArray bytes;
                              for (long n = std::max(first, 1L); n <= last; ++n)
                                  bytes += ProjectInventoryItemToBytes(SymbolDBInfo[n]);
                              return QString::fromLatin1(bytes);
                          },
                          [](const QString &part, const QString &state) {
                              const long first = std::max(part.section(QLatin1Char('-'), 0, 0).toLong(), 1L);
                              const long last = part.section(QLatin1Char('-'), 1).toLong();
                              const long count = ItemArrayUpperBound(SymbolDBInfo);
                              // Restoring needs items 1 to first-1 to exist; otherwise nothing
                              // happens.
                              if (count < first - 1)
                                  return; // the items before them are gone: their numbers would not hold
                              const QByteArray bytes = state.toLatin1();
                              // An empty state removes the range, but only when nothing lies
                              // beyond it. For example, with first 5, last 7 and 7 items, the
                              // array is cut to positions 0 to 4; with 8 items it is kept.
                              if (bytes.isEmpty()) {
                                  if (count <= last)
                                      SymbolDBInfo.resize(qsizetype(first));
                                  return;
                              }
                              // Each slice of ProjectInventoryItemSize bytes is one item and a
                              // trailing partial slice is ignored. A slice that does not decode
                              // becomes a blank item. Items go back to their numbers, overwriting
                              // existing ones or appending.
                              for (long n = first; (n - first + 1) * ProjectInventoryItemSize <= bytes.size(); ++n) {
                                  ProjectInventoryItem item;
                                  if (!ProjectInventoryItemFromBytes(
                                          QByteArrayView(bytes).sliced((n - first) * ProjectInventoryItemSize, ProjectInventoryItemSize), item))
                                      item = BlankProjectItem();
                                  if (n <= ItemArrayUpperBound(SymbolDBInfo))
                                      SymbolDBInfo[n] = item;
                                  else
                                      SymbolDBInfo.append(item);
                              }
                          }});
    SetProjectDataKeeper(ProjectItemListData().Kind,
                         {[](const QString &) {
                              // The index list and the quantity list joined by a newline; on
                              // restore the state is split at the first newline.
                              return VersionInfo.InventoryIndexString + QLatin1Char('\n') + VersionInfo.InventoryQuantityString;
                          },
                          [](const QString &, const QString &state) {
                              VersionInfo.InventoryIndexString = state.section(QLatin1Char('\n'), 0, 0);
                              VersionInfo.InventoryQuantityString = state.section(QLatin1Char('\n'), 1);
                          }});
}

long GetSymbolDBInfoCount()
{
    const vd::EntityPtr rec = InventoryRecord();
    if (!rec)
        return 0;
    // Integer division drops any partial item. For example, 18 properties with six per item give 3
    // items.
    return long(rec->xprops().count()) / (HasSixProperties() ? 6 : 3);
}

ProjectInventoryItem LoadSymbolDBInfoRecord(long n)
{
    const vd::EntityPtr rec = InventoryRecord();
    if (!rec)
        return BlankProjectItem();
    // A record that cannot be read gives a blank item.
    return ReadStoredItem(rec->xprops(), n, StoredSeparator(), HasSixProperties()).value_or(BlankProjectItem());
}

// The six property values: the three field groups, the file name, the project longs and singles
// joined with Chr(1), and the project texts joined with Chr(1).
QStringList SymbolDBInfoPropertyValues(const ProjectInventoryItem &item)
{
    QStringList project;
    for (auto m : ProjectLongs)
        project << LongText(item.*m);
    for (auto m : ProjectSingles)
        project << SingleText(item.*m);
    QStringList texts;
    for (auto m : ProjectTexts)
        texts << StoredText((item.*m).value());
    return {JoinFields(item, Values1()),
            JoinFields(item, Values2()),
            JoinFields(item, Values3()),
            StoredText(item.ItemFileName.value()),
            project.join(QChar(1)),
            texts.join(QChar(1))};
}

void SaveSymbolDBInfoRecord(long n, ProjectInventoryItem &item)
{
    const vd::EntityPtr rec = InventoryRecord();
    if (!rec)
        return;
    // The caller's item is cleared in place when it is invalid, and then saved blank.
    if (!IsValidSymbolDBInfoRecord(item)) {
        ClearProjectItem(item);
        item.RecordId = 0;
    }
    const QStringList values = SymbolDBInfoPropertyValues(item);
    for (int k = 0; k < values.size(); ++k)
        rec->xprops().add(vd::XProp::text(QString::number(n) + QLatin1Char('_') + QString::number(k + 1), values[k]));
    rec->update();
}

// Puts the blank back at position 0 if the array is empty, then returns the new item's number.
long AddProjectInventoryItem(const ProjectInventoryItem &item)
{
    if (SymbolDBInfo.isEmpty())
        SymbolDBInfo.append(BlankProjectItem());
    SymbolDBInfo.append(item);
    return ItemArrayUpperBound(SymbolDBInfo);
}

long DeleteProjectInventoryItem(long n)
{
    // Position 0 is the blank "no item" and never goes.
    if (n < 1 || n > ItemArrayUpperBound(SymbolDBInfo))
        return -1;
    // Later items move down by one. Links are not renumbered here; ShiftProjectInventoryIndexes
    // with start n+1 and delta -1 moves the ones above n.
    SymbolDBInfo.removeAt(qsizetype(n));
    return ItemArrayUpperBound(SymbolDBInfo);
}

bool IsProjectInventoryItemUsed(long n)
{
    // Item numbers of 0 or below are never reported as used. The project list is checked before
    // the drawing is scanned.
    if (n <= 0)
        return false;
    for (const QString &e : Elements(VersionInfo.InventoryIndexString))
        if (LabelFieldValue(e) == n)
            return true;
    bool used = false;
    MainDrawing().forEach([&](const vd::EntityPtr &e) {
        // forEach cannot stop early, so once a link is found the remaining objects are skipped.
        if (used || !HoldsInventoryLinks(*e))
            return;
        if (LabelFieldValue(GetEntityLabelField(*e, MainInventoryField)) == n) {
            used = true;
            return;
        }
        for (const QString &x : Elements(GetEntityLabelField(*e, AdditionalInventoryField)))
            if (LabelFieldValue(x) == n)
                used = true;
    });
    return used;
}

void ShiftProjectInventoryIndexes(long start, long delta)
{
    // Every link at or above start moves by delta. For example, with start 4 and delta 1, a link
    // to 3 stays and a link to 4 becomes 5.
    MapLinks([&](long v) { return v >= start ? v + delta : v; });
}

ErrorInfo LoadDbItemAsProjectItem(const QString &fileName, long recordNumber, ProjectInventoryItem &item,
                                  DbItemRecord &record)
{
    ErrorInfo openError;
    // An empty path is reported as file not found.
    const QString path = GetDatabaseFilePath(DatabasePath, fileName, QStringLiteral("zqi"));
    DatabaseFile file;
    if (path.isEmpty())
        openError = ErrorInfo::failure(PlatformError::FileNotFound, GetSystemErrorText(PlatformError::FileNotFound));
    else
        file = OpenDatabaseFile4(path, FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways, openError);
    if (!openError.ok() || !file)
        return ErrorInfo::failure(-1, QStringLiteral("The following error occurred while trying to open the data file '") + fileName
                                          + QStringLiteral("': ") + NewLine2 + openError.Description);
    // A record number of 0 or below only checks that the file opens and leaves item and record
    // untouched.
    if (recordNumber <= 0)
        return ErrorInfo::success();
    const ErrorInfo read = ReadDbItemRecord(file, recordNumber, record);
    if (!read.ok())
        return ErrorInfo::failure(-1, QStringLiteral("The following error occurred while trying to read the data file '") + fileName
                                          + QStringLiteral("': ") + NewLine2 + read.Description);
    // The record read is converted into a project item, and the retail cost is applied to it
    // afterwards.
    item = DbRecordToProjectItem(record, fileName);
    ApplyRetailCost(item);
    return ErrorInfo::success();
}
