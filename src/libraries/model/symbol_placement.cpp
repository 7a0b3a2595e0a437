/*
 * Places library symbols on the plan. LoadLibrarySymbol opens a sub-library's "_cache.vdf" file
 * and finds the named block. It reads the matching record from the ".dat" file and copies the
 * block into the drawing, or a sized block built for a dynamic symbol. In cursor mode it also
 * makes a free insert carrying the 19-field label that BuildSymbolLabel builds. AddSymbolCopy
 * turns the cursor insert held in SymbolPlacementState into a placed object inside one undo group:
 * it loads the block again, clones the cursor, cuts walls and updates the circuit record.
 * LibraryRecordFault judges a record before cursor mode adds anything.
 */
#include "libraries/model/symbol_placement.h"

#include "document/model/category_layers.h"
#include "document/model/property_records.h"
#include "document/model/stored_fields.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "libraries/model/dynamic_symbols.h"
#include "libraries/model/library_build.h"
#include "libraries/model/library_files.h"
#include "libraries/model/library_names.h"
#include "libraries/model/text_boxes.h"
#include "plan/model/object_wall_snap.h"
#include "plan/model/wall_snap_table.h"
#include "plan/model/walls.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_copy.h"
#include "platform/vd/vd_document.h"
#include "platform/vd/vd_tables.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/core/unwired_hooks.h"

#include <QDir>
#include <QSet>
#include <QStringList>

#include <cmath>

// The placement under way. AddSymbolCopy reads the library, block, categories, size and cursor
// insert from it, so these must be set before it is called.
SymbolPlacementStateRecord SymbolPlacementState;
SymbolPlacementStateRecord MeasuredSymbolPlacementState;

SymbolPlacementModelHooks SymbolPlacementModelServices;

SymbolPlacementModelHooks::SymbolPlacementModelHooks()
{
    // The default only calls UnwiredHook with the hook's name. A caller puts in the real inventory
    // step by assigning ApplySymbolDefaultInventory.
    ApplySymbolDefaultInventory = UnwiredDefault([](const vd::EntityPtr &) { UnwiredHook(QStringLiteral("ApplySymbolDefaultInventory")); });
}

// Drops any replaced hook and puts the defaults back.
void ResetSymbolPlacementModelServices() { SymbolPlacementModelServices = SymbolPlacementModelHooks(); }

namespace {

const QString Comma = QStringLiteral(",");

// Uses the 'g' format, so 90.0 writes "90". Doubles keep 15 significant digits and floats keep 7,
// so 0.1f writes "0.1" rather than its full binary value.
QString DoubleText(double v) { return QString::number(v, 'g', 15); }
QString SingleText(float v) { return QString::number(double(v), 'g', 7); }

// Field numbers are 1-based, as BuildSymbolLabel puts the main category first. The value is
// rounded to the nearest whole, so "4.6" gives 5.
long LabelLong(const QString &label, int field) { return std::lround(GETVALUEFROMSTRINGBYPOSITION(label, field, Comma)); }

// A case-insensitive scan from position `first`. Not found gives 0, so a match at position 0
// cannot be told from none. LoadLibrarySymbol therefore takes any result below 2 as no block.
long FindBlockFrom(const vd::Document &drawing, const QString &name, int first)
{
    const vd::BlockTable &blocks = drawing.blocks();
    for (int i = first; i < blocks.count(); ++i)
        if (blocks.at(i)->name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

// Blocks the block's inserts name, carried along with it from the cache.
void CopyNestedBlocks(vd::Document &drawing, const vd::Document &cache, const vd::Block &block)
{
    // Only the block's own inserts are looked at. A name the drawing already has is not copied, so
    // the drawing's block of that name is kept.
    for (const vd::EntityPtr &e : block.entities())
        if (const auto insert = vd::entityCast<vd::InsertEnt>(e); insert && !drawing.blocks().find(insert->blockName()))
            vd::copyBlockTo(drawing, cache, insert->blockName(), true);
}

} // namespace

// Starts at position 2, so the first two blocks of the table are never matched.
long FindBlockIndexByName(const vd::Document &drawing, const QString &name) { return FindBlockFrom(drawing, name, 2); }

long FindBlockIndexByNameFromFirst(const vd::Document &drawing, const QString &name)
{
    return FindBlockFrom(drawing, name, 0);
}

vd::EntityPtr CreateSymbolOutlinePolyline(const vd::EntityPtr &insert)
{
    const auto ins = vd::entityCast<vd::InsertEnt>(insert);
    // Anything but an insert gives nullptr. The outline is turned by the insert's own rotation.
    return ins ? WallOutlinePolyline(ins, ins->rotation()) : nullptr;
}

// Each block name is handled once (trimmed, compared upper-cased), so many inserts of one symbol
// set its pens only once. A qualifying insert makes the result true even when its block is missing
// from the table.
bool UpdateSymbolPointSize(vd::Document &drawing, float pointSize)
{
    QSet<QString> done;
    bool any = false;
    drawing.forEach([&](const vd::EntityPtr &e) {
        const auto insert = vd::entityCast<vd::InsertEnt>(e);
        if (!insert)
            return;
        const QString &label = insert->label();
        // Labels with fewer than 17 fields are passed over before any field is read.
        if (CountDelimitedFields(label, Comma) < 17)
            return;
        const long main = LabelLong(label, 1), sub = LabelLong(label, 2), itemType = LabelLong(label, 3);
        // Only main category 1 with sub-category 4 or 5 and an item type below 100 qualifies.
        if (main != 1 || (sub != 4 && sub != 5) || itemType >= 100)
            return;
        const QString name = insert->blockName().trimmed();
        if (done.contains(name.toUpper()))
            return;
        done.insert(name.toUpper());
        any = true;
        vd::Block *block = drawing.blocks().find(name);
        if (!block)
            return;
        // A part whose width already matches is left untouched.
        for (const vd::EntityPtr &part : block->entities())
            if (part->penWidth() != double(pointSize))
                part->setPenWidth(double(pointSize));
    });
    return any;
}

// Fields 1 to 4 are the categories, kind and mode, and 5 and 6 are the label values. Field 7 is
// always "1", then 8 is the version, 9 the rotation, 10 the scale percent and 11 and 12 the width
// and height. Then 13 the symbol name, 14 the type name, 15 "0", 16 the text, 17 the circuit and
// 18 "0". Field 19 is empty, so the label ends in a comma. Texts are trimmed, but commas in them
// are kept, which is why LibraryRecordFault refuses them.
QString BuildSymbolLabel(long mainCategory, long subCategory, long itemType, long mode, float labelValue5,
                         long labelValue6, float version, double rotation, double scalePercent, double width,
                         double height, const QString &symbolName, const QString &typeName, const QString &text,
                         const QString &circuitName)
{
    const QStringList fields = {QString::number(mainCategory),
                                QString::number(subCategory),
                                QString::number(itemType),
                                QString::number(mode),
                                SingleText(labelValue5),
                                QString::number(labelValue6),
                                QStringLiteral("1"),
                                SingleText(version),
                                DoubleText(rotation),
                                DoubleText(scalePercent),
                                DoubleText(width),
                                DoubleText(height),
                                symbolName.trimmed(),
                                typeName.trimmed(),
                                QStringLiteral("0"),
                                text.trimmed(),
                                circuitName.trimmed(),
                                QStringLiteral("0"),
                                QString()};
    return fields.join(Comma);
}

QString LibraryRecordFault(const QString &libraryName, const SymbolInfo &record, bool placed)
{
    QStringList faults;
    long main = 0, sub = 0, kind = 0;
    // When the library name gives categories (result 0) and the record's differ, that fault is
    // reported alone. Otherwise, including when the name gives none, the record's own categories
    // must have folders.
    if (GETCATEGORIESFROMLIBRARYNAME(libraryName, main, sub, kind) == 0
        && (record.MainCategory != main || record.SubCategory != sub || record.ItemType != kind))
        faults << QStringLiteral("its category, sub-category and kind are %1, %2 and %3, not the library's own %4, %5 and %6")
                      .arg(record.MainCategory)
                      .arg(record.SubCategory)
                      .arg(record.ItemType)
                      .arg(main)
                      .arg(sub)
                      .arg(kind);
    else if (SymbolCategoryFolders(record.MainCategory, record.SubCategory).isEmpty())
        faults << QStringLiteral("its category and sub-category are %1 and %2, which the program does not have")
                      .arg(record.MainCategory)
                      .arg(record.SubCategory);
    // The label checks run only for a record that becomes a placed label and whose categories
    // passed.
    if (placed && faults.isEmpty()) {
        const struct
        {
            const char *words;
            // A reference to the record's strings, so the table is valid only while the record is.
            const QString &text;
        } texts[] = {{"name", record.SymbolName}, {"kind's name", record.TypeName}, {"text", record.Text}};
        for (const auto &t : texts)
            if (t.text.contains(Comma))
                faults << QStringLiteral("its %1 \"%2\" holds a comma, which parts the fields of a label")
                              .arg(QLatin1String(t.words), t.text.trimmed());
        // What the record gives the label, judged as the open judges a placed symbol's.
        const QString label = BuildSymbolLabel(record.MainCategory, record.SubCategory, record.ItemType, record.Mode,
                                               record.LabelValue5, record.LabelValue6, record.Version, 0, 100, 0, 0,
                                               record.SymbolName, record.TypeName, record.Text, QString());
        for (const StoredField &f : StoredLabelFields()) {
            // Fields 1 to 8, 13, 14 and 16 come from the record. The rest come from the placement
            // and are skipped here.
            const bool fromRecord = (f.field >= 1 && f.field <= 8) || f.field == 13 || f.field == 14 || f.field == 16;
            if (!fromRecord || !LabelFieldApplies(f, true, record.ItemType))
                continue;
            const FieldValue v = ReadLabelField(DelimitedFieldView(label, f.field, Comma), f);
            if (!v.sound)
                faults << QStringLiteral("its %1 %2").arg(QLatin1String(f.words), v.fault);
        }
    }
    return faults.join(QStringLiteral("; "));
}

QString LibraryRecordRefusal(const QString &libraryName, const SymbolInfo &record, const QString &fault)
{
    // An empty name, after trimming spaces, is called "an entry of it" in the message.
    const QString name = TrimBlanks(record.SymbolName);
    return QStringLiteral("\"%1.dat\" is damaged: %2 cannot be placed as the library keeps it: %3.\n\n"
                          "The symbol was not placed. Rebuilding the symbol libraries (Rebuild Symbol Libraries) makes "
                          "the library again from the symbol drawings.")
        .arg(libraryName, name.isEmpty() ? QStringLiteral("an entry of it") : QStringLiteral("its symbol \"%1\"").arg(name),
             fault);
}

long LoadLibrarySymbol(vd::Document &drawing, const LoadSymbolRequest &r, QString *errorText, vd::EntityPtr *cursorInsert)
{
    // The cache is a local document, opened on each call and dropped on return. Only its copied
    // blocks reach the drawing.
    const QString cachePath = QDir(r.LibrariesFolder).filePath(r.LibraryName + QStringLiteral("_cache.vdf"));
    vd::Document cache;
    if (!cache.open(cachePath)) {
        if (errorText)
            *errorText = GetVDFileErrorText(cache.lastFileError());
        return -1;
    }
    TellLibraryFileDamage(cachePath, cache);
    const long k = FindBlockIndexByName(cache, r.BlockName);
    // Any k below 2 counts as not found, matching FindBlockIndexByName's start at position 2.
    if (k < 2) {
        // No block of that name: nothing sound to insert, so nothing is added.
        if (errorText)
            *errorText = QStringLiteral("The library holds no symbol named \"%1\".").arg(r.BlockName);
        return -1;
    }
    SymbolInfo record;
    // The block at position k reads record k - 1 of the ".dat" file, so blocks and records must
    // stay in the same order.
    ReadLibrarySymbolRecord(QDir(r.LibrariesFolder).filePath(r.LibraryName + QStringLiteral(".dat")), k - 1, record);
    // Checked before the rename or any change to the drawing, so a refused record leaves the
    // drawing as it was.
    if (r.CursorMode) {
        // The record becomes the label of every copy placed: judged before anything is added.
        if (const QString fault = LibraryRecordFault(r.LibraryName, record, true); !fault.isEmpty()) {
            if (errorText)
                *errorText = LibraryRecordRefusal(r.LibraryName, record, fault);
            return LibraryRecordRefused;
        }
    }
    vd::Block *source = cache.blocks().at(int(k));
    const QString sourceName = source->name();

    if (r.CursorMode) {
        // The rename happens only in the local cache, so the copy below arrives under the
        // temporary name. The old cursor block is first removed from the drawing so that a fresh
        // copy takes its place.
        cache.blocks().rename(sourceName, TempCursorSymbolBlockName());
        drawing.blocks().remove(TempCursorSymbolBlockName());
    }
    // The category's layer and pen style 0 with colour index 1 become the drawing's current
    // settings, and they stay so after return.
    drawing.setActiveLayer(GetCategoryLayerName(record.MainCategory, record.SubCategory));
    vd::CurrentSettings settings = drawing.settings();
    settings.penStyle = 0;
    settings.penColor = vd::Color::index(1);
    drawing.setSettings(settings);

    QString name = r.CursorMode ? TempCursorSymbolBlockName() : sourceName;
    // Outside cursor mode a dynamic symbol gets a name built from its size, so each width and
    // height keeps its own block.
    if (record.Dynamic == 1 && !r.CursorMode)
        name = BuildSizedName(sourceName, r.Width, r.Height);
    // A block already in the drawing is reused, except in cursor mode, which always makes the
    // block again.
    if (!drawing.blocks().find(name) || r.CursorMode) {
        std::unique_ptr<vd::Block> made;
        if (record.Dynamic == 1) {
            vd::Document scratch;
            // A dynamic symbol's block is built in a scratch document from the source at the
            // requested size. Any other symbol is copied from the cache as it is.
            made = BuildCursorSymbolBlock(scratch, *source, r.Width, r.Height);
        }
        CopyNestedBlocks(drawing, cache, *source);
        vd::Block *added = nullptr;
        if (made) {
            added = drawing.blocks().add(std::move(made));
        } else {
            added = vd::copyBlockTo(drawing, cache, source->name(), true);
        }
        if (added) {
            // Moving the base point to the box's lower-left corner makes an insert's point the
            // symbol's lower-left corner. An empty box keeps its base point.
            const vd::Box box = added->bbox();
            if (!box.isEmpty())
                added->setBasePoint({box.xmin, box.ymin});
        }
    }

    if (r.CursorMode) {
        // The insert is made for the drawing but not added to its list. Its own rotation stays 0,
        // and the requested rotation goes only into label field 9. ScaleRatio scales both axes.
        auto insert = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &drawing));
        insert->setBlockName(name);
        insert->setInsertionPoint({r.X, r.Y});
        insert->setXScale(r.ScaleRatio);
        insert->setYScale(r.ScaleRatio);
        insert->setRotation(0);
        insert->setLabel(BuildSymbolLabel(record.MainCategory, record.SubCategory, record.ItemType, record.Mode,
                                          record.LabelValue5, record.LabelValue6, record.Version, r.Rotation,
                                          r.ScalePercent, r.Width, r.Height, record.SymbolName, record.TypeName,
                                          record.Text, r.CircuitName));
        insert->update();
        if (cursorInsert)
            *cursorInsert = insert;
    }
    return 0;
}

vd::EntityPtr AddSymbolCopy(vd::Document &drawing, const QString &librariesFolder, const QString &circuitName,
                            double x, double y, QString *errorText)
{
    SymbolPlacementStateRecord &s = SymbolPlacementState;
    // Without a cursor insert nothing is done and nullptr is returned.
    const auto cursor = vd::entityCast<vd::InsertEnt>(s.CursorInsert);
    if (!cursor)
        return nullptr;
    LogLine(QStringLiteral("Add New Symbol Procedure:"));
    LogLine(QStringLiteral("  - treenode name: ") + circuitName);
    // Field 13 of the label, the symbol name, names the undo step.
    const QString name = GetDelimitedField(cursor->label(), 13, Comma).trimmed();
    // The symbol, its inventory, the walls a door or a window cuts and the circuit ID text
    // are one step.
    const UndoGroup step(QStringLiteral("Add ") + name);
    // A refused undo group adds nothing.
    if (step.Refused())
        return nullptr;
    // Runs before the clone, so whatever the hook writes into the cursor's label is carried by the
    // copy.
    SymbolPlacementModelServices.ApplySymbolDefaultInventory(cursor);

    vd::EntityPtr added;
    // Main category, sub-category and kind all equal to 1 make a wall outline instead of an
    // insert.
    if (s.MainCategory == 1 && s.SubCategory == 1 && s.ItemType == 1) {
        // A wall piece of the Walls library is stored as a wall, not as an insert.
        added = CreateSymbolOutlinePolyline(cursor);
        drawing.add(added);
    } else {
        LoadSymbolRequest request;
        request.LibrariesFolder = librariesFolder;
        request.LibraryName = s.LibraryName;
        request.BlockName = s.BlockName;
        request.X = x;
        request.Y = y;
        request.Width = s.Width;
        request.Height = s.Height;
        request.Rotation = cursor->rotation();
        request.CircuitName = circuitName;
        // Not in cursor mode, so this only makes sure the real block, sized for a dynamic symbol,
        // is in the drawing. The x and y given here do not place the copy.
        if (LoadLibrarySymbol(drawing, request, errorText) != 0)
            return nullptr;
        // The copy keeps the cursor's place, turn, scale, pen and label: it lands where
        // the cursor image was.
        const auto copy = vd::entityCast<vd::InsertEnt>(cursor->cloneFor(&drawing));
        // The clone still names the temporary cursor block, so it is pointed at the real block
        // name. A dynamic symbol gets its sized name, as LoadLibrarySymbol built it.
        copy->setBlockName(s.Dynamic == 1 ? BuildSizedName(s.BlockName, s.Width, s.Height) : s.BlockName);
        copy->update();
        drawing.add(copy);
        // Pen widths are set again across every qualifying block of the drawing, not just this
        // one.
        UpdateSymbolPointSize(drawing, SymbolsPointSize);
        added = copy;

        const long index = GETOBJECTWALLSNAPINDEXFROMCATEGORIES(s.MainCategory, s.SubCategory, s.ItemType, s.Mode);
        // Index 0 or one past the table means the entry has no wall snap, so no walls are looked
        // for.
        if (index > 0 && index < long(WallSnapTable.size())) {
            const ObjectWallSnapRecord &snap = WallSnapTable[size_t(index)];
            // The cursor symbol was put against the wall at the mouse on every move: the copy
            // lands as it rode. A door or a window opens the walls it stands in.
            QStringList handles;
            const long walls = FindWallNearObject(added, snap.DetectionDistance, snap.PlacementKind, handles);
            if (walls > 0 && (IsDoorKey(added->label()) || IsWindowKey(added->label()))) {
                // A selection set named "temp" is cleared before the cuts and removed after.
                vd::SelectionSet *temp = drawing.sets().open(QStringLiteral("temp"));
                temp->clear();
                // Handles from position 1 on are cut. handles[0] is not used here.
                for (int i = 1; i < handles.size(); ++i)
                    if (const vd::EntityPtr wall = drawing.findByHandle(handles[i]))
                        CutWallForObject(wall, added, temp);
                drawing.sets().remove(QStringLiteral("temp"));
            }
        }
    }

    AddUndoStepForObject(QStringLiteral("Add ") + name, 1, added);
    AddUndoStepForObject(QStringLiteral("Add ") + name, 1, added);

    // Placed with the sub-category's node current, the symbol has no circuit: counting it
    // would add a circuit entry named after the sub-category.
    if (IsPowerOrStructuredCategory(s.MainCategory, s.SubCategory)) {
        const vd::EntityPtr record = GetMainPropertyObjectProcedure(drawing, GetCircuitPropertiesID(s.SubCategory));
        if (record && record->xprops().find(circuitName.trimmed())) {
            SetObjectXProperty(record, circuitName, 1, true, 2, RecordPartDelimiter());
            if (AddCircuitIdTextBoxOption != 0) {
                // Part 6 of the circuit's entry is its ID. An empty ID adds no text box, even with
                // the option on.
                const QString id =
                    GetXpropFromPropertyObjectProcedure(record, circuitName, 6, RecordPartDelimiter()).toString().trimmed();
                if (!id.isEmpty())
                    AddCircuitIdTextBox(added->bbox(), id, s.SubCategory, circuitName);
            }
        }
    }
    return added;
}
