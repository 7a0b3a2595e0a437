/*
 * Fills the placeholders of a smart block being edited: symbol places, picture places and text
 * boxes. A symbol place is a tagged frame rectangle followed directly by a tagged insert in the
 * drawing order, and FindSymbolPlace pairs them. Library symbols and graphic object files are each
 * read into a local scratch drawing, their block is copied into the editor and the place's insert
 * is pointed at it. FitSymbolIntoPlaceholder then scales that insert into the frame. Pictures are
 * added to the editor's image table, sized from their pixels and the screen's pixels per inch, and
 * shrunk into the frame kept in the image's url fields 1 to 4. Every dialog goes through
 * SmartBlockPlaceServices, with keyboard hooks off while it is open.
 */
#include "libraries/model/smart_block_places.h"

#include "document/model/project_damage.h"
#include "document/model/property_records.h"
#include "libraries/model/graphic_object_files.h"
#include "libraries/model/library_build.h"
#include "libraries/model/library_names.h"
#include "libraries/model/smart_block_calc.h"
#include "libraries/model/smart_block_files.h"
#include "libraries/model/text_boxes.h"
#include "platform/vd/vd.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/unwired_hooks.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// The icon flags passed to ShowMessage.
constexpr long WarningIcon = 48;
constexpr long InformationIcon = 64;
// A picture narrower or lower than 16 pixels is refused, and LoadPictureIntoPlace returns 2.
constexpr int MinimumPicturePixels = 16;

QString NumberText(double v) { return QString::number(v, 'g', 15); }

// Field n of the url. Text that is not a number, or that is infinite or NaN, reads as 0, which
// makes GetPictureFrame fall back to the image's own size.
double FieldNumber(const QString &url, int n)
{
    bool ok = false;
    const double v = GetDelimitedField(url, n, DataStringDelimiter()).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

// A run-time error of the drawing engine as an ErrorInfo.
template <class F> ErrorInfo Guarded(F &&body)
{
    // The body's own ErrorInfo is returned unchanged; only exceptions are converted.
    try {
        return body();
    } catch (const vd::DrawError &ex) {
        return ErrorInfo::failure(ex.number(), ex.description());
    } catch (const std::exception &ex) {
        return ErrorInfo::failure(vd::DrawError::InvalidCall, QString::fromLocal8Bit(ex.what()));
    }
}

// Turns the keyboard hooks off for the life of the object and back on when its scope ends, also
// when an exception is thrown.
struct HooksOff
{
    HooksOff() { SmartBlockPlaceServices.SetKeyboardHooks(false); }
    ~HooksOff() { SmartBlockPlaceServices.SetKeyboardHooks(true); }
};

// The insert shows a new block: hidden while it changes, on layer "0", shown again.
void PointInsertAt(const std::shared_ptr<vd::InsertEnt> &insert, const QString &blockName, vd::Color penColor)
{
    // The pen colour is set while the insert is hidden and applied by the final update.
    insert->setHighLight(2);
    insert->setBlockName(blockName);
    insert->setLayerName(QStringLiteral("0"));
    insert->setPenColor(penColor);
    insert->setHighLight(0);
    insert->update();
}

bool IsHiddenTextBoxPart(const vd::Entity &e)
{
    const int role = TextBoxRoleOf(e);
    // A text box boundary is always hidden; its background is hidden only when the transparency
    // field reads "1".
    return role == TextBoxBoundary
           || (role == TextBoxBackground && TextBoxUrlField(e, TextBoxTransparencyField).trimmed() == QLatin1String("1"));
}

} // namespace

// This one global object serves every place operation; ResetSmartBlockPlaceServices restores its
// defaults.
SmartBlockPlaceServicesT SmartBlockPlaceServices;

SmartBlockPlaceServicesT::SmartBlockPlaceServicesT()
{
    // The default reports an unwired hook and returns a default-constructed choice.
    ChooseLibrarySymbol = UnwiredDefault([](long, const QString &) {
        UnwiredHook(QStringLiteral("Choose a library symbol"));
        return LibrarySymbolChoice{};
    });
    // The default answers false, so InsertGraphicObjectIntoPlaceholder returns -1 with no message.
    ChooseGraphicObjectFile = UnwiredDefault([](QString &, QString &) {
        UnwiredHook(QStringLiteral("Choose a graphic object file in the file browser"));
        return false;
    });
    // The default returns an empty path, which LoadImageIntoPlaceholder takes as cancelled (-1).
    PickPictureFile = UnwiredDefault([](const QString &, QString &) {
        UnwiredHook(QStringLiteral("Choose a picture file"));
        return QString();
    });
    ShowMessage = [](const QString &prompt, long, const QString &title) {
        LogLine(QStringLiteral("    - Message (") + title + QStringLiteral("): ") + prompt);
        return 1L;
    };
    SetKeyboardHooks = [](bool) {};
    // The default is 96, so a 192 x 96 pixel picture becomes 2 x 1 units.
    PixelsPerInch = [] { return 96.0; };
}

void ResetSmartBlockPlaceServices() { SmartBlockPlaceServices = SmartBlockPlaceServicesT(); }

bool IsSymbolPlaceFrame(const vd::Entity &e)
{
    // A frame is recognised only by its url prefix, whatever its layer or label.
    return e.kind() == vd::EntityKind::Rect && e.url().startsWith(SymbolPlaceFrameTag());
}

bool IsSymbolPlaceInsert(const vd::Entity &e)
{
    return e.kind() == vd::EntityKind::Insert && e.url().startsWith(SymbolPlaceInsertTag());
}

bool IsPicturePlace(const vd::Entity &e) { return e.kind() == vd::EntityKind::Image; }

SymbolPlace FindSymbolPlace(const vd::Document &drawing, const vd::EntityPtr &part)
{
    // A part that is null or not in the drawing gives an empty place.
    SymbolPlace place;
    if (!part)
        return place;
    const int i = drawing.indexOf(part.get());
    if (i < 0)
        return place;
    if (IsSymbolPlaceInsert(*part)) {
        place.Insert = vd::entityCast<vd::InsertEnt>(part);
        // The neighbour is cast to the other kind; when it is not one, that half of the place
        // stays null and valid() decides whether the place can be used.
        if (i > 0)
            place.Frame = vd::entityCast<vd::RectEnt>(drawing.entityAt(i - 1));
    } else if (IsSymbolPlaceFrame(*part)) {
        place.Frame = vd::entityCast<vd::RectEnt>(part);
        if (i + 1 < drawing.count())
            place.Insert = vd::entityCast<vd::InsertEnt>(drawing.entityAt(i + 1));
    }
    return place;
}

long ChooseLibrarySymbol(vd::Document &editor, const SymbolPlace &place, SmartBlockPlaceMemory &memory,
                         const QString &librariesFolder)
{
    LibrarySymbolChoice choice;
    {
        HooksOff hooks;
        choice = SmartBlockPlaceServices.ChooseLibrarySymbol(memory.SymbolSubCategory, memory.SymbolText);
    }
    // A non-zero subcategory is remembered even when the dialog was cancelled, so the next dialog
    // opens there.
    if (choice.SubCategory != 0) {
        memory.SymbolSubCategory = choice.SubCategory;
        memory.SymbolText = choice.TypeName;
    }
    if (choice.Cancelled)
        return -1;
    // The result is 0 whether or not the load worked; a failed load has already shown its own
    // message.
    const ErrorInfo loaded = LoadLibrarySymbolIntoPlaceholder(editor, place, librariesFolder, choice.MainCategory,
                                                              choice.SubCategory, choice.ItemType, choice.LibraryIndex);
    if (loaded.ok())
        FitSymbolIntoPlaceholder(place);
    return 0;
}

ErrorInfo LoadLibrarySymbolIntoPlaceholder(vd::Document &editor, const SymbolPlace &place,
                                           const QString &librariesFolder, long mainCategory, long subCategory,
                                           long itemType, long libraryIndex)
{
    LogLine(QStringLiteral("Load Library Symbol Into Placeholder"));
    vd::Document scratch;
    const QString path =
        LibraryIconFilePath(librariesFolder, GETLIBRARYNAMEFROMCATEGORIES(mainCategory, subCategory, itemType));
    LogLine(QStringLiteral("    - File: ") + path + QStringLiteral(", symbol ") + QString::number(libraryIndex));
    const ErrorInfo result = Guarded([&]() -> ErrorInfo {
        if (!place.valid())
            return ErrorInfo::failure(-1, QStringLiteral("The smart block has no symbol place here"));
        if (!scratch.open(path))
            return ErrorInfo::failure(-1, QStringLiteral("The library file could not be loaded"));
        // The library file's damage is told as soon as it is opened.
        TellLibraryFileDamage(path, scratch);
        // Blocks 0 and 1 are the drawing's own; symbol n is the block after them.
        const int position = int(libraryIndex) + 1;
        // For example, libraryIndex 1 reads block 2; an index of 0, or one past the last block, is
        // refused.
        if (libraryIndex < 1 || position >= scratch.blocks().count())
            return ErrorInfo::failure(-1, QStringLiteral("The library file holds no such symbol"));
        vd::Block *source = scratch.blocks().at(position);
        const std::vector<vd::EntityPtr> items = source->entities();
        // Each text in the symbol is moved to the "Standard" style and has its string set again
        // before it is updated.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (const auto text = vd::entityCast<vd::TextEnt>(*it)) {
                text->setStyleName(QStringLiteral("Standard"));
                text->setTextString(text->textString());
                text->update();
            }
        }
        const QString name = source->name();
        // Only a block the editor lacks is copied, and only that new copy loses its items off
        // layer "0". A block already there under the same name is used as it is.
        if (!editor.blocks().find(name)) {
            vd::Block *added = vd::copyBlockTo(editor, scratch, name, true);
            if (added)
                RemoveBlockItemsNotOnLayers(*added, QStringLiteral("0"));
        }
        const vd::Color own = place.Insert->penColor();
        // A by-layer or by-block pen becomes colour index 0 because the insert is moved onto layer
        // "0"; any explicit colour is kept.
        const vd::Color pen = own.kind == vd::Color::Kind::ByLayer || own.kind == vd::Color::Kind::ByBlock
                                  ? vd::Color::index(0)
                                  : own;
        PointInsertAt(place.Insert, name, pen);
        return ErrorInfo::success();
    });
    // Errors here are always shown; there is no showMessages switch.
    scratch.clear();
    if (!result.ok()) {
        LogLine(QStringLiteral("    - Error: ") + QString::number(result.Number) + QStringLiteral(" ") + result.Description);
        SmartBlockPlaceServices.ShowMessage(
            QStringLiteral("The following error occurred while trying to load the selected symbol:\r\n\r\n")
                + result.Description + QStringLiteral(".\r\n"),
            WarningIcon, QStringLiteral("Error Loading Symbol"));
    }
    return result;
}

ErrorInfo InsertGraphicObjectIntoPlaceholder(vd::Document &editor, const SymbolPlace &place, QString &folder,
                                             bool showMessages)
{
    LogLine(QStringLiteral("Insert Graphic Object Into Placeholder"));
    QString chosenFolder = folder, fileName;
    bool chosen = false;
    {
        HooksOff hooks;
        chosen = SmartBlockPlaceServices.ChooseGraphicObjectFile(chosenFolder, fileName);
    }
    if (!chosen || fileName.trimmed().isEmpty())
        return ErrorInfo::failure(-1, QString());
    // A relative name is joined to the chosen folder; an absolute one is used as it stands.
    const QString path = QFileInfo(fileName).isAbsolute() ? fileName : QDir(chosenFolder).filePath(fileName);
    LogLine(QStringLiteral("    - File: ") + path);

    vd::Document scratch;
    const ErrorInfo result = Guarded([&]() -> ErrorInfo {
        if (!place.valid())
            return ErrorInfo::failure(-2, QStringLiteral("The smart block has no symbol place here"));
        // A file from elsewhere: read as stored, refused or judged before anything comes in.
        if (!vd::openDrawing(scratch, path, vd::ReadDamage::Keep).ok())
            return ErrorInfo::failure(-2, QStringLiteral("The graphic object file could not be loaded"));
        ClearProjectDamage();
        const ErrorInfo judged = JudgeGraphicObjectFile(scratch);
        // A newer file only shows information and returns success, leaving the editor and the
        // folder unchanged.
        if (judged.Number == GraphicObjectNewer) {
            SmartBlockPlaceServices.ShowMessage(judged.Description, InformationIcon, NewerGraphicObjectTitle());
            return ErrorInfo::success();
        }
        if (!judged.ok())
            return judged;
        // The folder is remembered only once the file has passed judgement.
        folder = chosenFolder;
        const int firstNewBlock = editor.blocks().count();
        for (int i = vd::BlockTable::kBuiltInCount; i < scratch.blocks().count(); ++i) {
            const QString name = scratch.blocks().at(i)->name();
            if (!editor.blocks().find(name))
                vd::copyBlockTo(editor, scratch, name, true);
        }
        MergeSmartBlockTextStyles(scratch, editor);
        // Only the properties layer is stripped; the paper layer and its contents go into the
        // block.
        for (const vd::EntityPtr &e : scratch.entitiesOnLayer(PropertiesLayerName()))
            scratch.erase(e);
        scratch.layers().remove(PropertiesLayerName());

        auto block = std::make_unique<vd::Block>(GetUniqueBlockName(editor));
        for (const vd::EntityPtr &e : scratch.entities()) {
            if (IsHiddenTextBoxPart(*e))
                e->setHighLight(2);
            e->update();
            // The copy brings its picture, styles and nested blocks along.
            block->add(vd::copyEntityTo(editor, *e));
        }
        const vd::Box extents = block->bbox();
        // Unlike the smart block loader, the base point always moves to the lower-left corner of
        // any content.
        if (!extents.isEmpty())
            block->setBasePoint({extents.xmin, extents.ymin});
        vd::Block *added = editor.blocks().add(std::move(block));
        // Fitted into its place; what it holds goes into the project with the smart block.
        std::vector<vd::EntityPtr> none;
        // The new content has no insert of its own here, so only the blocks added from
        // firstNewBlock on are judged.
        JudgeLandedObjects(editor, none, firstNewBlock);
        PointInsertAt(place.Insert, added->name(), vd::Color::index(0));
        TellFileDamage(FileDoor::GraphicObject, QFileInfo(path).fileName());
        return ErrorInfo::success();
    });
    scratch.clear();
    if (!result.ok()) {
        LogLine(QStringLiteral("    - Error: ") + QString::number(result.Number) + QStringLiteral(" ") + result.Description);
        if (showMessages && !result.Description.isEmpty())
            SmartBlockPlaceServices.ShowMessage(
                QStringLiteral("The following error occurred while trying to load the graphic object file '")
                    + QFileInfo(path).fileName() + QStringLiteral("':\r\n\r\n") + result.Description
                    + QStringLiteral(".\r\n"),
                WarningIcon, QStringLiteral("Error Loading File"));
    }
    return result;
}

void FitSymbolIntoPlaceholder(const SymbolPlace &place)
{
    if (!place.valid())
        return;
    const auto &frame = place.Frame;
    const auto &insert = place.Insert;
    const QString name = insert->blockName().trimmed();
    // An empty or emptied place, or a block that is gone, has nothing to measure.
    if (name.isEmpty() || name.compare(NeverFilledBlockName(), Qt::CaseInsensitive) == 0
        || name.compare(EmptiedBlockName(), Qt::CaseInsensitive) == 0 || !insert->blockRef())
        return;
    if (insert->bbox().isEmpty() || frame->bbox().isEmpty())
        return;

    // The frame and the insert are turned back by the frame's rotation about one pivot, fitted
    // there square to the axes, then turned forward again about the same pivot.
    const double r = frame->rotation();
    const auto turned = frame->clone();
    turned->rotate({0, 0}, -r);
    const vd::Box tb = turned->bbox();
    // The pivot is the centre of the bounding box of a copy turned about the origin.
    const vd::Pt pivot{(tb.xmin + tb.xmax) / 2, (tb.ymin + tb.ymax) / 2};
    frame->rotate(pivot, -r);
    insert->rotate(pivot, -r);
    // The content lies square in the frame's own position.
    insert->setRotation(0);

    const vd::Box fb = frame->bbox();
    const double W = fb.width(), H = fb.height();
    const vd::Box ib = insert->bbox();
    const double w = ib.width(), h = ib.height();
    const double p = frame->penWidth();
    // The margin is 0.025 on each side unless the frame is 0.05 wide or narrower. Across the width
    // two pen widths are taken off, down the height one.
    const double m = W <= 0.05 ? 0.0 : 0.025;
    const double sx = w > 0 ? (W - 2 * p - 2 * m) / w : HUGE_VAL;
    const double sy = h > 0 ? (H - p - 2 * m) / h : HUGE_VAL;
    // For a 2 x 1 frame with pen 0 and a 4 x 1 symbol: sx = 1.95 / 4 = 0.4875 and sy = 0.95, so s
    // = 0.4875. The symbol is placed 0.025 from the left and centred in height at ymin + 0.25625.
    // Content smaller than the frame is scaled up.
    const double s = std::min(sx, sy);
    // When both sizes are zero the scale is infinite and no scaling happens, but the rotation is
    // still restored.
    if (std::isfinite(s) && s > 0) {
        const bool acrossWidth = sx < sy;
        insert->scale({fb.xmin, fb.ymin}, s, s);
        const vd::Box nb = insert->bbox();
        double x = 0, y = 0;
        if (acrossWidth) {
            x = fb.xmin + m + p;
            y = fb.ymin + (H - nb.height()) / 2;
        } else {
            y = fb.ymin + m + p;
            x = fb.xmin + (W - nb.width()) / 2;
        }
        insert->move({nb.xmin, nb.ymin}, {x, y});
    }
    insert->rotate(pivot, r);
    frame->rotate(pivot, r);
    insert->update();
    frame->update();
}

PictureFrame GetPictureFrame(const vd::ImageEnt &image)
{
    PictureFrame f;
    const QString &url = image.url();
    // Fields 1 to 4 hold the frame's width, height, x and y as LoadImageIntoPlaceholder wrote
    // them, so a new picture fits the frame rather than the previous picture.
    f.Width = FieldNumber(url, 1);
    f.Height = FieldNumber(url, 2);
    // A width or height of 0 or less means no frame is stored yet, so the image's current size and
    // position are used.
    if (f.Width <= 0 || f.Height <= 0) {
        f.Width = image.width();
        f.Height = image.height();
        f.X = image.insertionPoint().x;
        f.Y = image.insertionPoint().y;
    } else {
        f.X = FieldNumber(url, 3);
        f.Y = FieldNumber(url, 4);
    }
    return f;
}

long LoadPictureIntoPlace(vd::Document &editor, const std::shared_ptr<vd::ImageEnt> &image, const QString &path,
                          int &pixelWidth, int &pixelHeight)
{
    // The result is 0 when the picture is loaded, 1 when there is no image or the file cannot be
    // added, and 2 when the picture is too small. The pixel sizes are reported for 2.
    pixelWidth = pixelHeight = 0;
    if (!image)
        return 1;
    vd::ImageTable &table = editor.images();
    const bool known = table.find(path) != nullptr;
    const vd::ImageDef *def = table.addFromFile(path);
    if (!def)
        return 1;
    pixelWidth = def->pixelWidth();
    pixelHeight = def->pixelHeight();
    if (pixelWidth < MinimumPicturePixels || pixelHeight < MinimumPicturePixels) {
        // An image entry is removed only when this call added it, so an entry other images already
        // use stays.
        if (!known)
            table.remove(def->name());
        return 2;
    }
    // The pixels-per-inch value is at least 1, so the size never divides by zero.
    const double ppi = std::max(1.0, SmartBlockPlaceServices.PixelsPerInch());
    image->setImageFileName(def->name());
    image->setWidth(pixelWidth / ppi);
    image->setHeight(pixelHeight / ppi);
    image->update();
    return 0;
}

long LoadImageIntoPlaceholder(vd::Document &editor, const std::shared_ptr<vd::ImageEnt> &image, QString &folder,
                              QString &typeDescription)
{
    LogLine(QStringLiteral("Load Image Into Placeholder"));
    QString path;
    {
        HooksOff hooks;
        path = SmartBlockPlaceServices.PickPictureFile(folder, typeDescription);
    }
    // A cancel returns -1; a missing image returns 0 without loading anything.
    if (path.trimmed().isEmpty())
        return -1;
    if (!image)
        return 0;
    LogLine(QStringLiteral("    - File: ") + path);
    const PictureFrame frame = GetPictureFrame(*image);
    int pw = 0, ph = 0;
    const long loaded = LoadPictureIntoPlace(editor, image, path, pw, ph);
    // Both load errors are shown and return 0, not -1.
    if (loaded == 1) {
        SmartBlockPlaceServices.ShowMessage(QStringLiteral("An error occurred while loading the selected image file."),
                                            InformationIcon, QStringLiteral("Image File Error"));
        return 0;
    }
    if (loaded == 2) {
        SmartBlockPlaceServices.ShowMessage(
            QStringLiteral("The minimum image size that can be used is 16 x 16 pixels. The image that you are trying "
                           "to load is ")
                + QString::number(pw) + QStringLiteral(" x ") + QString::number(ph) + QStringLiteral("."),
            InformationIcon, QStringLiteral("Invalid Image Size"));
        return 0;
    }
    folder = QFileInfo(path).absolutePath();

    const double W0 = frame.Width, H0 = frame.Height;
    const double w = image->width(), h = image->height();
    // The picture is only ever shrunk, never enlarged. For a 2 x 1 frame and a 3 x 1.2 picture,
    // the width overshoots more (1 > 0.2), so the width becomes 2 and the height 1.2 x 2 / 3 =
    // 0.8. The picture is then centred at frame x + 0 and frame y + 0.1.
    const bool wider = w > W0, taller = h > H0;
    // Shrunk into the frame keeping the picture's proportions.
    const auto setWidth = [&](double v) {
        image->setHeight(image->height() * v / image->width());
        image->setWidth(v);
    };
    const auto setHeight = [&](double v) {
        image->setWidth(image->width() * v / image->height());
        image->setHeight(v);
    };
    if (wider && taller) {
        if (w - W0 > h - H0) {
            setWidth(W0);
            // After fitting the larger overshoot, the other side is checked again in case it still
            // does not fit.
            if (image->height() > H0)
                setHeight(H0);
        } else {
            setHeight(H0);
            if (image->width() > W0)
                setWidth(W0);
        }
    } else if (wider) {
        setWidth(W0);
    } else if (taller) {
        setHeight(H0);
    }
    image->setInsertionPoint({frame.X + (W0 - image->width()) / 2, frame.Y + (H0 - image->height()) / 2});
    // The frame is written back into the url so the next picture fits the same frame.
    QString url = image->url();
    SetDataStringField(url, 1, NumberText(W0), DataStringDelimiter());
    SetDataStringField(url, 2, NumberText(H0), DataStringDelimiter());
    SetDataStringField(url, 3, NumberText(frame.X), DataStringDelimiter());
    SetDataStringField(url, 4, NumberText(frame.Y), DataStringDelimiter());
    image->setUrl(url);
    image->update();
    return 0;
}

void EmptyPlaceholder(vd::Document &editor, const SmartBlockCurrentPlace &place)
{
    // Only the first of text box, symbol insert and picture that is present is emptied, in that
    // order.
    if (place.TextBox) {
        SetTextBoxText(place.TextBox, QString());
        place.TextBox->update();
        UpdateTextBox(editor, place.TextBox, false);
        // Emptying a text box recalculates the whole smart block.
        RecalculateSmartBlock(editor);
    } else if (place.Symbol.Insert) {
        // The emptied name is one FitSymbolIntoPlaceholder skips, and the insert is hidden by
        // highlight 2.
        place.Symbol.Insert->setBlockName(EmptiedBlockName());
        place.Symbol.Insert->setHighLight(2);
        place.Symbol.Insert->update();
    } else if (place.Picture) {
        place.Picture->setImageFileName(QString());
        place.Picture->update();
    }
}
