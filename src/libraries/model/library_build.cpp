/*
 * Builds the symbol libraries from the symbol drawings, and the main library strip from those
 * libraries. BuildSymbolLibraries walks every category folder under SymbolsPath and counts its
 * drawings for the progress bar. It then calls BuildCategoryLibraries for each folder into a
 * staging folder, which it stamps with SymbolDrawingsStamp and commits over LibrariesPath only
 * when every category succeeded. BuildCategoryLibraries keeps each accepted drawing as a block in
 * a holding drawing, sorts them by SortOrder, and writes an icon strip, a cache of full-size
 * blocks and a data file for each item type. BuildMainLibrary reads those sub-libraries back and
 * lays one icon per sub-library along a strip; all user-interface work goes through the
 * replaceable hooks in LibraryBuildServices.
 */
#include "libraries/model/library_build.h"

#include "document/model/project_damage.h"
#include "libraries/model/dynamic_symbols.h"
#include "libraries/model/installed_libraries.h"
#include "libraries/model/library_files.h"
#include "libraries/model/library_names.h"
#include "libraries/model/symbol_sizes.h"
#include "platform/qvl/qvl_text.h"
#include "platform/staged_folder.h"
#include "platform/vd/vd.h"
#include "platform/vd/vd_copy.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/core/settings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <cmath>
#include <numbers>
#include <optional>

// The hooks the build calls for progress, messages, the main window and the measurement system;
// the constructor below gives defaults that do nothing but log messages, so the build also runs
// without a window.
LibraryBuildServicesT LibraryBuildServices;

namespace {

// Run-time errors without a number of their own ("internal error").
constexpr long InternalErrorNumber = 51;

// Codes of the program's message box.
constexpr long MsgInformationIcon = 64;

// The build log's own slot of WriteLog, so the activity log keeps its file.
constexpr long LibraryBuildLogNumber = 2;

// Appends a line to the build log; StartBuildLog passes true instead to begin the file again.
void BuildLog(const QString &line) { WriteLog(LibraryBuildLogNumber, line, LibraryBuildLogPath(), false, 0); }

// Starts the build log afresh.
void StartBuildLog(const QString &line) { WriteLog(LibraryBuildLogNumber, line, LibraryBuildLogPath(), true, 0); }

// Splits a comma list of layer names, trims and upper-cases each and drops blanks, so " 0, 1 ,,"
// gives ["0", "1"]; callers compare it against upper-cased layer names, which makes the match
// case-insensitive.
QStringList LayerList(const QString &list)
{
    QStringList out;
    for (const QString &name : list.split(QLatin1Char(','))) {
        const QString n = name.trimmed().toUpper();
        if (!n.isEmpty())
            out.append(n);
    }
    return out;
}

// Turns a failed save of the document into an error; a document that recorded no error code (0)
// still gets PermissionDenied, so a failed save never reads as success.
ErrorInfo FileError(const vd::Document &doc, const QString &prefix = QString())
{
    const long code = doc.lastFileError() != 0 ? doc.lastFileError() : PlatformError::PermissionDenied;
    // The drawing engine's detail names the file and the cause (a full disk).
    const QString text = GetVDFileErrorText(code);
    QString detail = doc.lastFileErrorDetail();
    if (detail.isEmpty())
        return ErrorInfo::failure(code, prefix + text);
    // The detail is known to be non-empty here. When it already contains the engine's text it is
    // used alone, else the text comes first, so the cause is never named twice.
    detail[0] = detail[0].toUpper();
    return ErrorInfo::failure(code, prefix + (detail.contains(text) ? detail : text + QLatin1Char(' ') + detail));
}

// Clamps the size to the 32-bit range the data file takes, so a file of 3 GB is recorded as
// 2147483647; a missing file gives 0.
qint32 FileSizeOf(const QString &path)
{
    const qint64 size = QFileInfo(path).size();
    return qint32(std::min<qint64>(size, std::numeric_limits<qint32>::max()));
}

// A free copy of the block under another name.
std::unique_ptr<vd::Block> CopyBlockAs(const vd::Block &block, const QString &name)
{
    // Each entity is cloned with the source block's document and the base point is kept, so the
    // copy draws the same; it belongs to no block table until it is added.
    auto copy = std::make_unique<vd::Block>(name);
    copy->setBasePoint(block.basePoint());
    for (const vd::EntityPtr &e : block.entities())
        copy->add(e->cloneFor(block.document()));
    return copy;
}

// Adds a free block under its name, or under a new unique name when the name is taken.
vd::Block *AddBlockUnique(vd::Document &doc, std::unique_ptr<vd::Block> block)
{
    // A taken name gets a copy under GetUniqueBlockName's name; callers must read the returned
    // block's name rather than assume their own.
    if (doc.blocks().contains(block->name()))
        block = CopyBlockAs(*block, GetUniqueBlockName(doc));
    return doc.blocks().add(std::move(block));
}

// A rectangle with its lower-left corner at the origin on layer "0"; it is returned so the caller
// can stretch it once the number of cells is known.
std::shared_ptr<vd::RectEnt> AddBackground(vd::Document &doc, double width, double height, int color)
{
    auto rect = std::static_pointer_cast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &doc));
    rect->setLayerName(QStringLiteral("0"));
    rect->setPenColor(vd::Color::index(color));
    rect->setInsertionPoint({0, 0});
    rect->setWidth(width);
    rect->setHeight(height);
    doc.add(rect);
    return rect;
}

// Moves an insert so the lower-left corner of its layer "0" content lands on the point.
void MoveInsertBoxTo(vd::InsertEnt &insert, const vd::Box &box, vd::Pt target)
{
    // An empty box means nothing lies on layer "0"; the insert is left where it was placed.
    if (box.isEmpty())
        return;
    insert.move({box.xmin, box.ymin}, target);
}

// Used marks an entry already handled in the current pass; it is cleared before the second pass so
// each entry goes through each pass once.
struct SymbolBuildEntry
{
    SymbolInfo Info;
    QString HeldBlock; // its copy in the holding drawing
    bool Used = false;
};

// Empties the document and gives it the layers "PROPERTIES" and "1", with "0" active, as every
// pass and every source file expects.
void ResetDocument(vd::Document &doc)
{
    doc.clear();
    doc.layers().add(QStringLiteral("PROPERTIES"));
    doc.layers().add(QStringLiteral("1"));
    doc.setActiveLayer(QStringLiteral("0"));
}

// Copies an entry's block into the document as its work block.
vd::Block *AddWorkBlock(vd::Document &doc, const vd::Document &hold, const SymbolBuildEntry &entry)
{
    // The work copy is named BlockName + "_temp"; a leftover of that name is removed first so the
    // copy cannot clash with it.
    const QString workName = entry.Info.BlockName + QStringLiteral("_temp");
    doc.blocks().remove(workName);
    vd::Block *copied = vd::copyBlockTo(doc, hold, entry.HeldBlock, true);
    if (!copied)
        return nullptr;
    // When the rename fails, the block stays under its held name ("#heldN"); callers take the
    // returned block's name, so they still remove the right one.
    if (!doc.blocks().rename(entry.HeldBlock, workName))
        return copied;
    return doc.blocks().find(workName);
}

// Only entities on layer "0", in any letter case, are cloned; every other layer of the work block
// is left out of the target.
void FillBlockFromLayerZero(vd::Block &target, const vd::Block &work)
{
    for (const vd::EntityPtr &e : work.entities()) {
        if (e->layerName().compare(QStringLiteral("0"), Qt::CaseInsensitive) == 0)
            target.add(e->cloneFor(work.document()));
    }
}

// Codes -1, -2 and -3 of the size list parser get their own text; any other code gets the general
// one.
QString DynamicSizeMessage(long code)
{
    switch (code) {
    case -1: return QStringLiteral("-->>Dimension size string is empty <ERROR>: ");
    case -2: return QStringLiteral("-->>Dimension size string has invalid group size <ERROR>: ");
    case -3: return QStringLiteral("-->>Dimension size string index is too large <ERROR>: ");
    default: return QStringLiteral("-->>Dimension size string index <ERROR>: ");
    }
}

// Each rejection goes both to the log and to errorList; a non-empty list turns a successful build
// into result -2 at the end of BuildSymbolLibraries.
void Reject(QStringList &errorList, const QString &line)
{
    BuildLog(line);
    errorList.append(line);
}

} // namespace

// The defaults suit a build without a window: progress and pointer calls do nothing and the window
// always counts as enabled.
LibraryBuildServicesT::LibraryBuildServicesT()
{
    ShowProgressBar = [](const QString &, double) {};
    AdvanceProgressBar = [] {};
    HideProgressBar = [] {};
    LetMessagesRun = [] {};
    IsMainWindowEnabled = [] { return true; };
    SetMainWindowEnabled = [](bool) {};
    SetBusyPointer = [](bool) {};
    // The default message box only logs the prompt and answers 1.
    ShowMessage = [](const QString &prompt, long, const QString &title) {
        LogLine(QStringLiteral("    - Message (") + title + QStringLiteral("): ") + prompt);
        return 1L;
    };
    // With no hook set, the measurement system counts as 0.
    MeasurementSystem = [] { return 0L; };
}

// Replaces every hook with the defaults above.
void ResetLibraryBuildServices() { LibraryBuildServices = LibraryBuildServicesT(); }

// Without a program folder the path is empty and no log file is named.
QString LibraryBuildLogPath()
{
    // Without the program's folder there is no log: a blank folder would put it at the root.
    if (ProgramFilesPath.trimmed().isEmpty())
        return QString();
    return AppendToPath(ProgramFilesPath, QStringLiteral("Library Build Log.txt"));
}

// Keeps the global flag and the "Rebuild Libraries Flag" setting in the settings file equal.
void SetRebuildLibrariesFlag(long n)
{
    RebuildLibrariesFlag = n;
    WriteIniSetting(QStringLiteral("Settings"), QStringLiteral("Rebuild Libraries Flag"), QString::number(n));
}

// ---- block operations

std::unique_ptr<vd::Block> GetInsertBlock(const vd::Block &block) { return CopyBlockAs(block, block.name()); }

// Names are the current milliseconds as a decimal number, counted up one by one until the block
// table lacks the name, so if "5000" is taken "5001" is tried next.
QString GetUniqueBlockName(const vd::Document &control)
{
    qint64 tick = QDateTime::currentMSecsSinceEpoch();
    QString name = QString::number(tick);
    while (control.blocks().contains(name))
        name = QString::number(++tick);
    return name;
}

// An empty list keeps every entity. The walk runs from the last entity back, so removing one never
// skips the next.
void RemoveBlockItemsNotOnLayers(vd::Block &block, const QString &layerList)
{
    const QStringList keep = LayerList(layerList);
    if (keep.isEmpty())
        return;
    for (int i = block.count() - 1; i >= 0; --i) {
        const vd::EntityPtr e = block.at(i);
        if (!keep.contains(e->layerName().toUpper()))
            block.remove(e);
    }
}

// Freezes every layer whose name is not in the list and never thaws those that are; an empty list
// freezes every layer. Returns how many layers it froze.
long FreezeLayersNotInList(vd::Document &control, const QString &layerList)
{
    const QStringList keep = LayerList(layerList);
    long frozen = 0;
    for (int i = 0; i < control.layers().count(); ++i) {
        vd::Layer *layer = control.layers().at(i);
        if (!keep.contains(layer->name().toUpper())) {
            layer->setFrozen(true);
            ++frozen;
        }
    }
    return frozen;
}

// A layer the document lacks is added, and takes the locked and frozen state of the entity's own
// layer when that layer is a different one.
void AddMissingBlockLayers(vd::Document &control, const vd::Block &block)
{
    for (const vd::EntityPtr &e : block.entities()) {
        if (control.layers().contains(e->layerName()))
            continue;
        vd::Layer *source = e->layer();
        vd::Layer *layer = control.layers().add(e->layerName());
        if (source && source != layer) {
            layer->setLocked(source->locked());
            layer->setFrozen(source->frozen());
        }
    }
}

// Joins the boxes of the block's entities on the named layer, in any letter case, under the
// insert's transform, or untransformed without an insert; entities with empty boxes add nothing,
// and an empty result means there is nothing on the layer.
vd::Box GetBlockLayerExtents(const vd::Block &block, const vd::InsertEnt *insert, const QString &layer)
{
    const vd::Affine2D m = insert ? insert->matrix() : vd::Affine2D();
    vd::Box box;
    for (const vd::EntityPtr &e : block.entities()) {
        if (e->layerName().compare(layer, Qt::CaseInsensitive) != 0)
            continue;
        const vd::Box b = e->boxUnder(m);
        if (!b.isEmpty())
            box.add(b);
    }
    return box;
}

// Shifts the listed kinds of entity so the centre of the extents lands on (halfWidth, halfHeight);
// other kinds stay put. Called with half the extents' own size, it brings the lower-left corner to
// the origin: x from 10 to 30 has centre 20, halfWidth 10 gives dx -10, and xmin becomes 0.
void MoveBlockEntitiesToOrigin(vd::Block &block, const vd::Box &extents, double halfWidth, double halfHeight)
{
    if (extents.isEmpty())
        return;
    const double dx = halfWidth - (extents.xmin + (extents.xmax - extents.xmin) / 2);
    const double dy = halfHeight - (extents.ymin + (extents.ymax - extents.ymin) / 2);
    for (const vd::EntityPtr &e : block.entities()) {
        switch (e->kind()) {
        case vd::EntityKind::Rect:
        case vd::EntityKind::Polyline:
        case vd::EntityKind::Line:
        case vd::EntityKind::Circle:
        case vd::EntityKind::Ellipse:
        case vd::EntityKind::Arc:
        case vd::EntityKind::Text:
            e->move({0, 0}, {dx, dy});
            e->update();
            break;
        default:
            break;
        }
    }
}

// For n = 2, the entities on layer "2VIEW" are copied onto layer "0" with colour index 256. The
// copies are made before the old layer "0" entities are removed, so the view's own entities stay
// on their layer.
void ApplySymbolView(vd::Block &block, long n)
{
    if (n <= 0)
        return;
    const QString view = QString::number(n) + QStringLiteral("VIEW");
    std::vector<vd::EntityPtr> copies;
    for (const vd::EntityPtr &e : block.entities()) {
        if (e->layerName().compare(view, Qt::CaseInsensitive) == 0) {
            vd::EntityPtr c = e->cloneFor(block.document());
            c->setPenColor(vd::Color::index(256));
            c->setLayerName(QStringLiteral("0"));
            copies.push_back(c);
        }
    }
    for (int i = block.count() - 1; i >= 0; --i) {
        const vd::EntityPtr e = block.at(i);
        if (e->layerName() == QLatin1String("0"))
            block.remove(e);
    }
    for (const vd::EntityPtr &c : copies)
        block.add(c);
}

// A clean read tells nothing. Otherwise the noted damage is cleared and replaced by this file's,
// then told once for its path.
void TellLibraryFileDamage(const QString &path, const vd::Document &read)
{
    if (read.readDamage().empty())
        return;
    ClearProjectDamage();
    NoteDrawingDamage(read.readDamage());
    TellFileDamageOnce(FileDoor::SymbolLibrary, path);
}

// ---- category build

ErrorInfo BuildCategoryLibraries(vd::Document &control, const QString &folder, long mainCategory, long subCategory,
                                 double iconFactor, double cellSize, const QString &extension,
                                 const QString &librariesFolder, double progressStep, double &progressValue,
                                 QStringList &errorList)
{
    // A missing category folder builds nothing and counts as success.
    Q_UNUSED(extension)
    if (!DoesFolderExist(folder))
        return ErrorInfo::success();
    // Besides success, a result numbered 75 lets the build go on.
    const ErrorInfo made = CreateFolderIfMissing(librariesFolder);
    if (!made.ok() && made.Number != 75)
        return ErrorInfo::failure(made.Number, QStringLiteral("The folder \"%1\" could not be made: %2.")
                                                   .arg(librariesFolder, made.Description));

    // The entries' blocks are kept in a drawing of their own, so both passes work without
    // reading the source files again and nested blocks and styles come along.
    vd::Document hold;
    // BuildCursorSymbolBlock sizes the dynamic symbols in this drawing of its own, away from
    // control.
    vd::Document sizing; // for sizing dynamic symbols
    // Called once per entry in each pass, which is why BuildSymbolLibraries sizes its step for two
    // advances per symbol; a step of 0 or less advances nothing.
    auto advance = [&] {
        if (progressStep > 0) {
            progressValue += progressStep;
            LibraryBuildServices.AdvanceProgressBar();
        }
    };

    // Any engine or standard exception ends the category: it is rejected, control is cleared and
    // the error returned.
    try {
        // Collect.
        std::vector<SymbolBuildEntry> entries;
        // Numbers the holding names "#held1", "#held2", and so on, in reading order.
        int held = 0;
        // What reading the symbol drawings repaired is told once for the whole folder.
        ClearProjectDamage();
        // Each drawing is opened into a freshly reset control as the block "source". Only drawings
        // of this main and sub category, with a sub category of 0 or more, are kept, in this order
        // of checks: invalid characters, a name longer than SymbolNameWidth, a name already taken
        // in any letter case, and an empty name.
        for (const QString &path : SymbolSourceFiles(folder)) {
            ResetDocument(control);
            const vd::Block *block = control.openAsBlock(path, QStringLiteral("source"));
            NoteDrawingDamage(control.readDamage(), QFileInfo(path).fileName());
            if (block) {
                SymbolInfo info;
                ReadSymbolInfo(*block, info);
                if (info.MainCategory == mainCategory && info.SubCategory == subCategory && subCategory >= 0) {
                    if (STRINGCONTAINSCHARACTERS(info.BlockName, GETSYMBOLNAMEINVALIDCHARACTERS())) {
                        Reject(errorList, QStringLiteral("-->>Symbol naming convention <ERROR>: ") + info.BlockName);
                    } else if (info.BlockName.size() > SymbolNameWidth) {
                        Reject(errorList, QStringLiteral("-->>Symbol name length too long <ERROR>: ") + info.BlockName);
                    } else if (std::any_of(entries.begin(), entries.end(), [&info](const SymbolBuildEntry &e) {
                                   return e.Info.BlockName.compare(info.BlockName, Qt::CaseInsensitive) == 0;
                               })) {
                        // The cache holds one block per name: a second one would replace the first.
                        Reject(errorList, QStringLiteral("-->>Symbol naming convention <ERROR>: ") + info.BlockName
                                              + QStringLiteral(" (") + QFileInfo(path).fileName() + QStringLiteral(")"));
                    } else if (info.BlockName.isEmpty()) {
                        Reject(errorList, QStringLiteral("-->>Symbol naming convention <ERROR>: ") + QFileInfo(path).fileName());
                    } else {
                        SymbolBuildEntry entry;
                        entry.Info = info;
                        entry.HeldBlock = QStringLiteral("#held%1").arg(++held);
                        // The block goes into hold, then takes its holding name, so the next
                        // file's "source" does not clash with it.
                        vd::copyBlockTo(hold, control, QStringLiteral("source"), true);
                        hold.blocks().rename(QStringLiteral("source"), entry.HeldBlock);
                        entries.push_back(entry);
                    }
                }
            }
            LibraryBuildServices.LetMessagesRun();
        }
        // Tells the damage of the whole folder once, under the folder's name.
        TellFileDamage(FileDoor::SymbolLibrary, QDir(folder).dirName());
        // A folder without symbols of this category writes no files and succeeds.
        if (entries.empty()) {
            control.clear();
            return ErrorInfo::success();
        }

        // Sort by SortOrder; neighbour swaps keep the file order of equal values.
        for (bool swapped = true; swapped;) {
            swapped = false;
            for (size_t i = 0; i + 1 < entries.size(); ++i) {
                if (entries[i].Info.SortOrder > entries[i + 1].Info.SortOrder) {
                    std::swap(entries[i], entries[i + 1]);
                    swapped = true;
                }
            }
            LibraryBuildServices.LetMessagesRun();
        }

        // Item type 0 starts out as done, so symbols of that type are never built; elsewhere in
        // this file type 0 names the category's main library.
        QList<qint32> itemTypes{0};
        // Begins with a pitch of 0, so the pitch comes from PickLargerStripLayout and the symbols'
        // strip info read in the second pass. The layout lives across item types, so each data
        // file gets the layout grown by every type written before it.
        LibraryStripLayoutRecord layout = PickLargerStripLayout(LibraryStripLayoutRecord(), LibraryStripLayoutRecord());
        layout.MainCellPitch = 0;
        // Once a dynamic symbol's size list has parsed, every later symbol of the category, static
        // or dynamic, has its list checked too; activeList keeps the last list parsed.
        bool sizeListParsed = false;
        QString activeList;

        // Each round takes the first entry, in sort order, whose item type is not done yet, and
        // builds that type's three files; the loop ends when every type is done.
        for (;;) {
            qint32 type = -1;
            for (const SymbolBuildEntry &e : entries) {
                if (!itemTypes.contains(e.Info.ItemType)) {
                    type = e.Info.ItemType;
                    break;
                }
            }
            if (type < 0)
                break;
            itemTypes.append(type);
            const QString name = GETLIBRARYNAMEFROMCATEGORIES(mainCategory, subCategory, type);
            // A type without a library name rejects every symbol of that type, and no files are
            // written for it.
            if (name.isEmpty()) {
                for (SymbolBuildEntry &e : entries) {
                    if (e.Info.ItemType == type)
                        Reject(errorList, QStringLiteral("-->>Symbol <ERROR>: ") + e.Info.BlockName
                                              + QStringLiteral(", item type ") + QString::number(type));
                }
                continue;
            }

            // First pass: the icons.
            ResetDocument(control);
            // The background starts one cell high; its height is set to j cells once the icons are
            // counted.
            std::shared_ptr<vd::RectEnt> background = AddBackground(control, cellSize, cellSize, 255);
            BuildLog(QStringLiteral("--Library file name: ") + name);
            QVector<SymbolInfo> records;
            // j counts the placed icons; y is the bottom of the next cell, so cells stack upwards
            // from 0, one cellSize each.
            long j = 0;
            double y = 0;
            for (SymbolBuildEntry &entry : entries) {
                SymbolInfo &info = entry.Info;
                if (entry.Used || info.MainCategory != mainCategory || info.SubCategory != subCategory || info.ItemType != type)
                    continue;
                advance();
                entry.Used = true;
                vd::Block *work = AddWorkBlock(control, hold, entry);
                if (!work)
                    continue;
                const QString workName = work->name();
                // The work block's layers are added, then all but "0" frozen, so the icon file
                // shows only layer "0".
                AddMissingBlockLayers(control, *work);
                control.setActiveLayer(QStringLiteral("0"));
                FreezeLayersNotInList(control, QStringLiteral("0"));
                BuildLog(QStringLiteral("--Starting symbol: ") + info.BlockName);

                if (sizeListParsed) {
                    QString checked;
                    const long code = ParseSymbolSizeList(info.SizeList, checked, LibraryBuildServices.MeasurementSystem());
                    if (code == SizeListError::BadFieldCount) {
                        Reject(errorList, DynamicSizeMessage(code) + info.BlockName);
                        // Zeroed categories make the second pass skip the symbol, so a rejected
                        // size list leaves it out of the cache too.
                        info.MainCategory = 0;
                        info.SubCategory = 0;
                    }
                    if (code != 0) {
                        control.blocks().remove(workName);
                        continue;
                    }
                }

                vd::Block *icon = nullptr;
                // A dynamic symbol keeps only layers "0" and "1". Entry 0 of its parsed list gives
                // DefaultIndex, the entry at that index gives the two sizes, and their absolute
                // values size the icon built by BuildCursorSymbolBlock.
                if (info.Dynamic == 1) {
                    BuildLog(QStringLiteral("--Symbol is dynamic: ") + info.BlockName);
                    RemoveBlockItemsNotOnLayers(*work, QStringLiteral("0,1"));
                    long code = ParseSymbolSizeList(info.SizeList, activeList, LibraryBuildServices.MeasurementSystem());
                    SymbolSizeEntry size;
                    if (code == 0) {
                        sizeListParsed = true;
                        code = GetSymbolSizeEntry(0, activeList, size);
                        if (code == 0)
                            code = GetSymbolSizeEntry(long(size.DefaultIndex), activeList, size);
                    }
                    // A failed parse or lookup rejects the symbol and zeroes its categories, so
                    // the second pass skips it as well.
                    if (code != 0) {
                        Reject(errorList, DynamicSizeMessage(code) + info.BlockName);
                        control.blocks().remove(workName);
                        info.MainCategory = 0;
                        info.SubCategory = 0;
                        continue;
                    }
                    std::unique_ptr<vd::Block> sized =
                        BuildCursorSymbolBlock(sizing, *work, std::abs(size.Value1), std::abs(size.Value2));
                    control.blocks().remove(info.BlockName);
                    icon = control.blocks().add(CopyBlockAs(*sized, info.BlockName));
                } else {
                    // A static symbol is rebuilt from layer "0" of its work block, after the view
                    // given by MinValue1 when ViewFlag is above 0, and shifted so its lower-left
                    // corner sits at the origin.
                    BuildLog(QStringLiteral("--Symbol is static: ") + info.BlockName);
                    control.blocks().remove(info.BlockName);
                    icon = control.blocks().add(info.BlockName);
                    icon->setBasePoint({0, 0});
                    if (info.ViewFlag > 0)
                        ApplySymbolView(*work, RoundToLong32(info.MinValue1));
                    FillBlockFromLayerZero(*icon, *work);
                    const vd::Box box = icon->bbox();
                    MoveBlockEntitiesToOrigin(*icon, box, box.width() / 2, box.height() / 2);
                }

                // An icon needs entities and layer "0" extents of positive width and height. The
                // scale fits the larger side into cellSize - 1, times IconScale and iconFactor: a
                // cell of 33 and a larger side of 64 give 0.5 at scale 1.
                const vd::Box extents = GetBlockLayerExtents(*icon, nullptr, QStringLiteral("0"));
                if (icon->count() > 0 && extents.width() > 0 && extents.height() > 0) {
                    ++j;
                    records.append(info);
                    const double larger = extents.width() > extents.height() ? extents.width() : extents.height();
                    const double s = (cellSize - 1) / larger * double(info.IconScale) * iconFactor;
                    auto insert = std::static_pointer_cast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &control));
                    insert->setLayerName(QStringLiteral("0"));
                    insert->setPenColor(vd::Color::index(1));
                    insert->setBlockName(icon->name());
                    insert->setInsertionPoint({0, y});
                    insert->setXScale(s);
                    insert->setYScale(s);
                    // The icon rotation is in degrees; the insert takes radians.
                    insert->setRotation(double(info.IconRotation) * std::numbers::pi / 180.0);
                    control.add(insert);
                    // Centres the placed icon in its cell: a cell of 33 and a placed width of 21
                    // put its left edge at 6.
                    const vd::Box placed = GetBlockLayerExtents(*icon, insert.get(), QStringLiteral("0"));
                    MoveInsertBoxTo(*insert, placed,
                                    {(cellSize - placed.width()) / 2, y + (cellSize - placed.height()) / 2});
                    y += cellSize;
                    BuildLog(QStringLiteral("--Symbol added: ") + icon->name());
                } else {
                    // An icon with no size is rejected and its block removed; it takes no cell,
                    // and its record is not written.
                    Reject(errorList, QStringLiteral("-->>Symbol size <ERROR>: ") + info.BlockName);
                    control.blocks().remove(icon->name());
                }
                control.blocks().remove(workName);
                LibraryBuildServices.LetMessagesRun();
            }
            // A type with no placed icon writes no icon, cache or data file.
            if (j == 0)
                continue;

            // Freezes again the layers that later work blocks added since the last freeze.
            FreezeLayersNotInList(control, QStringLiteral("0"));
            background->setHeight(double(j) * cellSize);
            const QString iconPath = LibraryIconFilePath(librariesFolder, name);
            // A failed save ends the category with the file error; files written for earlier types
            // stay, and BuildSymbolLibraries removes them.
            if (!control.saveAs(iconPath)) {
                const ErrorInfo err = FileError(control);
                BuildLog(QStringLiteral("Library file creation <ERROR>: ") + name + QStringLiteral(", ") + err.Description);
                control.clear();
                return err;
            }
            BuildLog(QStringLiteral("--Library file created: ") + name + QStringLiteral("_lib.vdf"));
            // The icon file's size is written into the data file.
            const qint32 iconSize = FileSizeOf(iconPath);

            // Second pass: the cache of full-size blocks.
            for (SymbolBuildEntry &entry : entries)
                entry.Used = false;
            // The second pass fills the cache: each symbol as a block of its own name, with its
            // layer "0" content as drawn, not moved and not scaled.
            ResetDocument(control);
            for (SymbolBuildEntry &entry : entries) {
                const SymbolInfo &info = entry.Info;
                if (entry.Used || info.MainCategory != mainCategory || info.SubCategory != subCategory || info.ItemType != type)
                    continue;
                advance();
                entry.Used = true;
                vd::Block *work = AddWorkBlock(control, hold, entry);
                if (!work)
                    continue;
                const QString workName = work->name();
                LibraryStripLayoutRecord candidate;
                candidate.MainCellPitch = 0;
                // Only symbols that carry strip info can grow the shared layout.
                if (ReadSymbolStripInfo(*work, candidate))
                    layout = PickLargerStripLayout(layout, candidate);
                // Dynamic symbols are cached without a view; static ones get the same view as
                // their icon.
                if (info.Dynamic != 1 && info.ViewFlag > 0)
                    ApplySymbolView(*work, RoundToLong32(info.MinValue1));
                control.blocks().remove(info.BlockName);
                vd::Block *cached = control.blocks().add(info.BlockName);
                cached->setBasePoint({0, 0});
                FillBlockFromLayerZero(*cached, *work);
                control.blocks().remove(workName);
                LibraryBuildServices.LetMessagesRun();
            }
            const QString cachePath = LibraryCacheFilePath(librariesFolder, name);
            if (!control.saveAs(cachePath)) {
                const ErrorInfo err = FileError(control, QStringLiteral("Cache Error: "));
                BuildLog(QStringLiteral("Cache file creation <ERROR>: ") + name + QStringLiteral(", ") + err.Description);
                control.clear();
                return err;
            }
            BuildLog(QStringLiteral("--Cache file created: ") + name + QStringLiteral("_cache.vdf"));
            const qint32 cacheSize = FileSizeOf(cachePath);

            // The records are in icon order, so the n-th record describes the n-th cell of the
            // icon file.
            const ErrorInfo written =
                WriteLibraryDataFile(LibraryDataFilePath(librariesFolder, name), records, iconSize, cacheSize, layout);
            // A failed data file is listed among the errors as well as returned.
            if (!written.ok()) {
                const QString text = QStringLiteral("Data File Error: ") + written.Description;
                BuildLog(QStringLiteral("-->>Data file <ERROR>: ") + text);
                errorList.append(written.Description);
                control.clear();
                return ErrorInfo::failure(written.Number, text);
            }
            BuildLog(QStringLiteral("--Data file created: ") + name + QStringLiteral(".dat"));
            BuildLog(QStringLiteral("--Total symbols added: ") + QString::number(j));
        }
    } catch (const vd::DrawError &ex) {
        Reject(errorList, QStringLiteral("-->>Symbol <ERROR>: ") + ex.description());
        control.clear();
        return ErrorInfo::failure(ex.number(), ex.description());
    } catch (const std::exception &ex) {
        const QString text = QString::fromLocal8Bit(ex.what());
        Reject(errorList, QStringLiteral("-->>Symbol <ERROR>: ") + text);
        control.clear();
        return ErrorInfo::failure(InternalErrorNumber, text);
    }
    // Every path out of the build leaves control empty.
    control.clear();
    return ErrorInfo::success();
}

// ---- the whole rebuild

bool KeptOverLibraryRebuild(const QString &name)
{
    // Names in subfolders, and names that end in neither ".dat" nor ".vdf", are kept when a staged
    // set is committed; only the top-level libraries are replaced.
    return name.contains(QLatin1Char('/')) || (!name.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive)
                                                && !name.endsWith(QStringLiteral(".vdf"), Qt::CaseInsensitive));
}

// Disables the main window and shows progress for the whole build, and restores the window's
// earlier state at the end whatever the result.
ErrorInfo BuildSymbolLibraries()
{
    LogLine(QString());
    LogLine(QStringLiteral("Build Symbol Libraries Procedure"));
    LogLine(QStringLiteral("  - Log: ") + LibraryBuildLogPath());
    LibraryBuildServicesT &ui = LibraryBuildServices;
    const bool wasEnabled = ui.IsMainWindowEnabled();
    ui.SetMainWindowEnabled(false);
    double progress = 0;
    ui.ShowProgressBar(QStringLiteral("Reading Symbol Information..."), 0);
    ui.SetBusyPointer(true);
    ui.LetMessagesRun();

    QStringList errorList;
    ErrorInfo result = ErrorInfo::success();
    StartBuildLog(QStringLiteral("----- Sub Library Build Start -----"));
    BuildLog(QStringLiteral("Libraries path: ") + LibrariesPath);

    vd::Document scratch;
    // The libraries are built beside the folder and put in its place in one step: a crash or
    // a failed write leaves the old libraries (or, on a first start, none), never half.
    std::optional<StagedFolder> staged;
    // A blank folder would make the patterns below relative to the working folder.
    if (LibrariesPath.trimmed().isEmpty() || SymbolsPath.trimmed().isEmpty()) {
        // A blank symbols or libraries path fails before any staging, so nothing is built.
        result = ErrorInfo::failure(PlatformError::PathNotFound, QStringLiteral("Unable to delete existing library file."));
    } else {
        // Stages beside LibrariesPath; a staging folder that cannot be opened fails the build.
        staged.emplace(LibrariesPath);
        if (!staged->isOpen())
            result = ErrorInfo::failure(PlatformError::PathFileAccessError, staged->error());
    }
    // Empty when nothing was staged; every category is built into this folder.
    const QString into = staged ? staged->path() : QString();
    bool categoryFailed = false;

    // Counts the symbol drawings of every category folder, main categories from 1 and sub
    // categories from 0, to size the progress step.
    if (result.ok()) {
        long m = 0;
        for (int main = 1; main <= SymbolCategoryMainCount; ++main) {
            for (int sub = 0; sub < SymbolCategorySubCount; ++sub) {
                const QString folder = SymbolCategoryFolders(main, sub);
                if (!folder.isEmpty())
                    m += CountCategorySymbolFiles(scratch, AppendToPath(SymbolsPath, folder), main, sub);
            }
        }
        if (m == 0) {
            result = ErrorInfo::failure(-1, QStringLiteral("No symbols were found."));
        } else {
            // Two advances per symbol fill the bar: 50 symbols give a step of 1.
            const double step = 100.0 / (2.0 * double(m));
            ui.ShowProgressBar(QStringLiteral("Building Symbol Libraries..."), step);
            for (int main = 1; main <= SymbolCategoryMainCount; ++main) {
                for (int sub = 0; sub < SymbolCategorySubCount; ++sub) {
                    const QString folder = SymbolCategoryFolders(main, sub);
                    if (folder.isEmpty())
                        continue;
                    BuildLog(QStringLiteral("Building: ") + folder);
                    const ErrorInfo built = BuildCategoryLibraries(
                        scratch, AppendToPath(SymbolsPath, folder), main, sub, 1, LibraryStripLayoutRecord().CellSize,
                        QStringLiteral("vdf"), into, step, progress, errorList);
                    // Deletes the failed category's files, those whose names start with its type 0
                    // library name, and goes on with the rest; the last failure is the one
                    // returned, and nothing is committed.
                    if (!built.ok()) {
                        // A half-built category would show wrong symbols: none is better.
                        result = built;
                        categoryFailed = true;
                        const QString mainName = GETLIBRARYNAMEFROMCATEGORIES(main, sub, 0);
                        DeleteFileProcedure(AppendToPath(into, mainName + QStringLiteral("*.dat")));
                        DeleteFileProcedure(AppendToPath(into, mainName + QStringLiteral("*.vdf")));
                    }
                }
            }
        }
    }
    // Only a whole set goes into place, marked by the stamp of the drawings it was built from:
    // after a failed category (a full disk) the old libraries stay, or, on a first start, none,
    // and the next start builds them again. The folder's other files stay.
    if (staged && staged->isOpen() && result.ok() && !categoryFailed) {
        // Stamps only a set that built whole. An empty stamp means a drawing could not be read,
        // and the set is not put in place.
        QFileDevice::FileError fileError = QFileDevice::NoError;
        QString why;
        const QByteArray stamp = SymbolDrawingsStamp(SymbolsPath, ui.MeasurementSystem());
        if (stamp.isEmpty())
            result = ErrorInfo::failure(PlatformError::PathFileAccessError, QStringLiteral("A symbol drawing could not be read."));
        else if (!WriteStagedFile(AppendToPath(into, InstalledLibrariesStampName()), stamp, fileError, why))
            result = ErrorInfo::failure(PlatformError::PathFileAccessError, why);
        // Logs why the set could not be marked whole.
        if (!result.ok())
            BuildLog(QStringLiteral("-->>The libraries could not be marked whole <ERROR>: ") + result.Description);
    }
    // Swaps the staged set into LibrariesPath, keeping the files KeptOverLibraryRebuild names.
    if (staged && staged->isOpen() && result.ok() && !categoryFailed) {
        if (!staged->commit(KeptOverLibraryRebuild)) {
            result = ErrorInfo::failure(PlatformError::PathFileAccessError, staged->error());
            BuildLog(QStringLiteral("-->>The libraries could not be put in place <ERROR>: ") + staged->error());
        }
    }

    // Closes the log with every rejection again, under the error summary.
    BuildLog(QStringLiteral("----- Sub Library Build End -----"));
    BuildLog(QString());
    BuildLog(QStringLiteral("----- Sub Library Error Summary -----"));
    BuildLog(QStringLiteral("--Sub Library Total Errors: ") + QString::number(errorList.size()));
    for (const QString &line : errorList)
        BuildLog(line);
    BuildLog(QStringLiteral("----- Sub Library Error Summary End -----"));

    // Advances the bar one last time before hiding it.
    ui.AdvanceProgressBar();
    ui.HideProgressBar();
    ui.SetMainWindowEnabled(wasEnabled);
    ui.SetBusyPointer(false);

    // The user knows the files by their place, not the staging folder's.
    if (!into.isEmpty())
        result.Description.replace(into, QDir::cleanPath(QFileInfo(LibrariesPath).absoluteFilePath()));
    // Rejected symbols are reported as such only when the libraries went into place: a failure
    // that kept them out keeps its own cause.
    if (!errorList.isEmpty() && result.ok())
        result = ErrorInfo::failure(-2, QString());
    // The result goes to the activity log as its number and description.
    LogLine(QStringLiteral("  - Result: ") + QString::number(result.Number) + QStringLiteral(" ") + result.Description);
    return result;
}

// ---- main library

ErrorInfo BuildMainLibrary(vd::Document &mainStrip, const QString &librariesFolder, const QString &categoryPairs,
                           const QString &suffix, long iconColor)
{
    LogLine(QString());
    LogLine(QStringLiteral("Build Main Library Procedure"));
    LogLine(QStringLiteral("  - Categories: ") + categoryPairs);
    // Index is the sub-library's last used symbol; Main, Sub and ItemType name the sub-library it
    // came from.
    struct SubLibraryEntry
    {
        long Index, Main, Sub, ItemType;
    };
    std::vector<SubLibraryEntry> collected;
    // Kept in step with collected: the n-th name is the block taken from the n-th collected
    // sub-library.
    QStringList cellNames; // the block of each collected sub-library in the strip's drawing
    QString lastError;
    bool written = false;
    QString mainName;

    vd::Document scratch;
    try {
        // Starts the strip afresh, with a frozen "Properties" layer and pen colour index 1.
        mainStrip.clear();
        vd::Layer *props = mainStrip.layers().add(QStringLiteral("Properties"));
        props->setFrozen(true);
        mainStrip.setActiveLayer(QStringLiteral("0"));
        mainStrip.settings().penColor = vd::Color::index(1);
        LibraryStripLayoutRecord layout;
        layout.MainCellPitch = 0;
        layout = PickLargerStripLayout(LibraryStripLayoutRecord(), layout);

        // Reads the list two numbers at a time, so "3,1,4,2" gives (3,1) and (4,2); an odd last
        // number is dropped and a non-number reads as 0.
        const QStringList numbers = categoryPairs.split(QLatin1Char(','));
        QList<std::pair<long, long>> pairs;
        for (int i = 0; i + 1 < numbers.size(); i += 2)
            pairs.append({numbers.at(i).trimmed().toLong(), numbers.at(i + 1).trimmed().toLong()});
        if (pairs.isEmpty())
            throw vd::DrawError(vd::DrawError::InvalidCall, QStringLiteral("No categories were given."));
        // The strip is named by the first pair's type 0 library name.
        mainName = GETLIBRARYNAMEFROMCATEGORIES(pairs.first().first, pairs.first().second, 0);
        if (mainName.isEmpty())
            throw vd::DrawError(vd::DrawError::InvalidCall, QStringLiteral("The categories are not valid."));

        // Sub-library files are taken in name order, ignoring letter case.
        const QStringList files = QDir(librariesFolder)
                                      .entryList({QStringLiteral("*") + suffix}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const auto &[main, sub] : pairs) {
            BuildLog(QString());
            BuildLog(QStringLiteral("----- Main Library Build Start (") + GETDESCRIPTIONFORCATEGORYTYPE(main, sub)
                     + QStringLiteral(") -----"));
            for (const QString &file : files) {
                long m = 0, s = 0, item = 0;
                // Skips files whose names are not valid library names or do not parse to this
                // pair, and those of item type 0 or below.
                if (!ISVALIDLIBRARYNAME(file) || GETCATEGORIESFROMLIBRARYNAME(file, m, s, item) != 0 || m != main
                    || s != sub || item <= 0)
                    continue;
                scratch.clear();
                BuildLog(QStringLiteral("--Loading sub library file: ") + file);
                const QString path = AppendToPath(librariesFolder, file);
                // An unreadable sub-library is told in a message, with the busy pointer off while
                // it shows, and skipped.
                if (!scratch.open(path)) {
                    BuildLog(QStringLiteral("-->>Load <ERROR>"));
                    LibraryBuildServices.SetBusyPointer(false);
                    LibraryBuildServices.ShowMessage(
                        QStringLiteral("The following error occured while trying to open the sub-library: ") + file
                            + QStringLiteral(".") + NewLine2 + GetVDFileErrorText(scratch.lastFileError()) + NewLine2
                            + QStringLiteral("If the error message does not indicate that it is possibly in use and "
                                             "locked by another user, then you may need to rebuild the libraries to "
                                             "correct the problem."),
                        MsgInformationIcon, QStringLiteral("Error Reading Library"));
                    LibraryBuildServices.SetBusyPointer(true);
                    continue;
                }
                BuildLog(QStringLiteral("--File loaded successfully"));
                TellLibraryFileDamage(path, scratch);
                // The number at position 1 of the first entity's url is the last used symbol; an
                // empty drawing gives 0.
                long r = 0;
                if (scratch.count() > 0)
                    r = RoundToLong32(GETVALUEFROMSTRINGBYPOSITION(scratch.entityAt(0)->url(), 1, QStringLiteral(",")));
                BuildLog(QStringLiteral("--Extracting last used symbol"));
                // The symbol is the block r + 2 of the block table; an index outside it skips the
                // sub-library.
                if (r < 0 || r + 2 >= scratch.blocks().count()) {
                    BuildLog(QStringLiteral("-->>Last symbol <ERROR>"));
                    continue;
                }
                // Keeps only layer "0"; the icon must have entities and a box reaching above 0 in
                // both x and y.
                std::unique_ptr<vd::Block> block = GetInsertBlock(*scratch.blocks().at(int(r + 2)));
                RemoveBlockItemsNotOnLayers(*block, QStringLiteral("0"));
                const vd::Box box = block->bbox();
                if (block->count() > 0 && !box.isEmpty() && box.xmax > 0 && box.ymax > 0) {
                    // A trailer that reads with result 0 can grow the layout.
                    LibraryStripLayoutRecord trailer;
                    if (ReadLibraryLayoutTrailer(LibraryDataFilePath(librariesFolder, GETLIBRARYNAMEFROMCATEGORIES(m, s, item)),
                                                 trailer)
                        == 0)
                        layout = PickLargerStripLayout(layout, trailer);
                    // Pushed before the block is added, so collected and cellNames stay in step.
                    collected.push_back({r, m, s, item});
                    // Nested blocks and styles the icon needs come from the sub-library.
                    for (const vd::EntityPtr &e : block->entities()) {
                        if (auto ins = vd::entityCast<vd::InsertEnt>(e))
                            vd::copyBlockTo(mainStrip, scratch, ins->blockName(), true);
                    }
                    // Two sub-libraries whose last symbols share a name get blocks under different
                    // names.
                    cellNames.append(AddBlockUnique(mainStrip, std::move(block))->name());
                    BuildLog(QStringLiteral("--Last used symbol loaded successfully"));
                } else {
                    BuildLog(QStringLiteral("-->>Last used symbol is invalid <ERROR>"));
                }
            }
        }

        // Lay out the strip: cells from the last block collected to the first.
        const double p = layout.MainCellPitch;
        mainStrip.settings().textHeight = layout.CaptionHeight;
        mainStrip.settings().horJustify = 6;
        mainStrip.settings().textStyle = QStringLiteral("STANDARD");
        std::vector<vd::Block *> cells;
        for (const QString &name : cellNames)
            cells.push_back(mainStrip.blocks().find(name));
        // The background starts with every cell; its width is set again to the cells actually
        // placed.
        std::shared_ptr<vd::RectEnt> background =
            AddBackground(mainStrip, double(cells.size()) * p, p + layout.IconBottom, 255);
        long added = long(cells.size());
        double x = 0;
        // A cell that fails is erased with its block and not counted, and x is not advanced, so
        // the next cell takes its place.
        for (int c = int(cells.size()) - 1; c >= 0; --c) {
            vd::Block *b = cells[size_t(c)];
            const SubLibraryEntry &entry = collected[size_t(c)];
            std::shared_ptr<vd::InsertEnt> insert;
            try {
                const vd::Box box = b->bbox();
                const double larger = box.width() > box.height() ? box.width() : box.height();
                // Also catches NaN, which compares false with 0.
                if (!(larger > 0) || !(p > 0))
                    throw vd::DrawError(vd::DrawError::Overflow, QStringLiteral("Division by zero"));
                // Fits the larger side into p - 1, times MainIconScale: a pitch of 40 and a larger
                // side of 13 give 3.
                const double s = (p - 1) / larger * layout.MainIconScale;
                insert = std::static_pointer_cast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &mainStrip));
                insert->setLayerName(QStringLiteral("0"));
                insert->setPenColor(vd::Color::index(int(iconColor)));
                insert->setBlockName(b->name());
                insert->setInsertionPoint({x, layout.IconBottom});
                insert->setXScale(s);
                insert->setYScale(s);
                mainStrip.add(insert);
                // Centres the placed icon in its cell, above IconBottom.
                const vd::Box placed = insert->bbox();
                MoveInsertBoxTo(*insert, placed,
                                {x + (p - placed.width()) / 2, layout.IconBottom + (p - placed.height()) / 2});
                SymbolInfo record;
                // Reads record Index + 1 of the sub-library's data file for the label and the
                // caption.
                const ErrorInfo read = ReadLibrarySymbolRecord(
                    LibraryDataFilePath(librariesFolder, GETLIBRARYNAMEFROMCATEGORIES(entry.Main, entry.Sub, entry.ItemType)),
                    entry.Index + 1, record);
                if (!read.ok())
                    throw vd::DrawError(read.Number, read.Description);
                // Labels the icon as main, sub, item type, index and trimmed symbol name,
                // comma-separated: "3,1,2,5,…".
                insert->setLabel(QStringLiteral("%1,%2,%3,%4,%5")
                                     .arg(entry.Main)
                                     .arg(entry.Sub)
                                     .arg(entry.ItemType)
                                     .arg(entry.Index)
                                     .arg(TrimBlanks(record.SymbolName)));
                // The type name is centred under its cell at CaptionBaseline.
                auto caption = std::static_pointer_cast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &mainStrip));
                caption->setLayerName(QStringLiteral("0"));
                caption->setPenColor(vd::Color::index(int(iconColor)));
                caption->setTextString(TrimBlanks(record.TypeName));
                caption->setHeight(layout.CaptionHeight);
                caption->setHorJustify(6);
                caption->setInsertionPoint({x + p / 2, layout.CaptionBaseline});
                mainStrip.add(caption);
                x += p;
            } catch (const std::exception &ex) {
                if (insert)
                    mainStrip.erase(insert);
                mainStrip.blocks().remove(b->name());
                --added;
                const auto *draw = dynamic_cast<const vd::DrawError *>(&ex);
                BuildLog(QStringLiteral("-->>Symbol <ERROR>: ")
                         + (draw ? draw->description() : QString::fromLocal8Bit(ex.what())));
            }
        }
        // The background's url carries the layout the strip was laid out with.
        background->setWidth(double(added) * p);
        background->setUrl(MainLibraryLayoutText(layout));

        const QString target = LibraryIconFilePath(librariesFolder, mainName);
        // A strip file that cannot be deleted is not written, and the delete's error is reported.
        const ErrorInfo deleted = DeleteFileProcedure(target);
        if (!deleted.ok()) {
            lastError = deleted.Description;
        } else {
            BuildLog(QString());
            BuildLog(QStringLiteral("--Total symbols added: ") + QString::number(added));
            BuildLog(QStringLiteral("--Creating main library file: ") + mainName + QStringLiteral("_lib.vdf"));
            if (mainStrip.saveAs(target)) {
                BuildLog(QStringLiteral("--File created successfully"));
                written = true;
            } else {
                BuildLog(QStringLiteral("-->>File creation <ERROR>"));
                lastError = GetVDFileErrorText(mainStrip.lastFileError());
            }
        }
    } catch (const vd::DrawError &ex) {
        lastError = ex.description();
    } catch (const std::exception &ex) {
        lastError = QString::fromLocal8Bit(ex.what());
    }
    // Success is only a written strip file; every other outcome is shown in a message and returned
    // with InternalErrorNumber.
    scratch.clear();
    if (written) {
        LogLine(QStringLiteral("  - Written: ") + mainName + QStringLiteral("_lib.vdf"));
        return ErrorInfo::success();
    }
    LogLine(QStringLiteral("  - Error: ") + lastError);
    // Turns the busy pointer off while the message shows and back on after it.
    LibraryBuildServices.SetBusyPointer(false);
    LibraryBuildServices.ShowMessage(QStringLiteral("The following error occurred while creating the main library:")
                                         + NewLine2 + lastError,
                                     MsgInformationIcon, QStringLiteral("Main Library Creation Error"));
    LibraryBuildServices.SetBusyPointer(true);
    return ErrorInfo::failure(InternalErrorNumber, lastError);
}
