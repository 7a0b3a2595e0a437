/*
 * Checks, writes and inserts graphic object files, which are drawings whose record entity carries
 * type, version and scale-ratio properties. JudgeGraphicObjectFile runs the checks in order and,
 * once they pass, repairs the ratio and judges the drawing. InsertGraphicObjectFile opens a file,
 * judges it, brings in its blocks and text styles, strips the record, gathers the remaining
 * objects into a new block centred on them, and inserts that block scaled from the file's ratio to
 * the project's. Pictures are embedded through the replaceable GraphicObjectServices hook, which
 * ResetGraphicObjectServices restores.
 */
#include "libraries/model/graphic_object_files.h"

#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "document/model/project_damage.h"
#include "document/model/project_info.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/undo_steps.h"
#include "libraries/model/library_build.h"
#include "libraries/model/object_files.h"
#include "libraries/model/smart_block_files.h"
#include "libraries/model/text_boxes.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_copy.h"
#include "platform/vd/vd_file.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"

#include <QFileInfo>

#include <cmath>
#include <exception>
#include <memory>
#include <vector>

namespace {
const QString Comma = QStringLiteral(",");
const QString DrawingLayer = QStringLiteral("0");
const QString UndoCaption = QStringLiteral("Insert Graphic Object");
// Passed to ProjectServices.ShowMessage as the style of the newer-file notice.
constexpr long MsgOkInformation = 64;

const QString NotAGraphicObject =
    QStringLiteral("The file is not a graphic object file or there is a problem with the file. ");
const QString CannotBeLoaded = QStringLiteral(" The file cannot be loaded.");

// Numbers in labels as the default text conversion writes them.
QString NumberText(double v) { return QString::number(v, 'g', 15); }

void DefaultEmbedImagePicture(vd::Document &target, vd::ImageEnt &image, const vd::Document &source)
{
    // A picture the target already has under the image's file name is kept; otherwise the source's
    // picture is copied, and nothing happens when the source lacks it too.
    if (target.images().find(image.imageFileName()))
        return;
    if (const vd::ImageDef *picture = source.images().find(image.imageFileName()))
        vd::copyImageTo(target, *picture);
}

// The new block's content: copies of the file's objects, text-box frames hidden as the file
// had them on screen, pictures embedded. The scale reference is label field 12 of the first.
std::vector<vd::EntityPtr> CopyGraphicObjectParts(vd::Document &main, vd::Document &file, double &scaleReference)
{
    std::vector<vd::EntityPtr> parts;
    for (const vd::EntityPtr &e : file.entities()) {
        // parts is empty only before the first copy, so the scale reference comes from the file's
        // first object alone.
        if (parts.empty())
            scaleReference = GETVALUEFROMSTRINGBYPOSITION(e->label(), 12, Comma);
        // Set on the file's object before copying so that the copy carries the hidden state.
        if (TextBoxPartHiddenAtRest(*e))
            e->setHighLight(2);
        e->update();
        vd::EntityPtr copy = vd::copyEntityTo(main, *e);
        if (const auto image = vd::entityCast<vd::ImageEnt>(copy))
            GraphicObjectServices.EmbedImagePicture(main, *image, file);
        copy->update();
        parts.push_back(copy);
    }
    return parts;
}
// The ratio a graphic object was drawn at is one the Scale Ratio window gives (1:1 to
// 1:MostScaleRatio), or 0 from a project without one. Another is damage: taken as the ratio
// that keeps its size where there is one (1:-48 is 1:48), else as the default ratio.
void JudgeGraphicObjectRatio(const vd::EntityPtr &record)
{
    // A record without the ratio property is left as it is, and a sound reading needs no repair.
    const vd::XProp *p = record->xprops().find(GraphicObjectRatioKey());
    if (!p)
        return;
    const ScaleRatioReading read = ReadScaleRatio(*p);
    if (read.sound)
        return;
    // The ratio is stored as a reciprocal, so a reading of 1:48 is written as 1/48. With no usable
    // reading, the default ratio's denominator is rounded to a whole number.
    const long now = read.ratio.value_or(std::lround(1 / DefaultGraphicObjectRatio));
    record->xprops().setValue(GraphicObjectRatioKey(), 1.0 / double(now));
    NoteProjectDamage(QStringLiteral("Graphic object scale ratio"),
                      QStringLiteral("repaired: it is %1, not a ratio from 1:1 to 1:%2: now 1:%3").arg(read.was).arg(MostScaleRatio).arg(now));
}
} // namespace

// The checks run in order (record, type, version, then newer format), and the first failure
// returns. The ratio is repaired, noting project damage, and the drawing judged only when all
// checks pass.
ErrorInfo JudgeGraphicObjectFile(vd::Document &file)
{
    const vd::EntityPtr record = GraphicObjectRecord(file);
    if (!record)
        return ErrorInfo::failure(GraphicObjectNoMainProperties,
                                  NotAGraphicObject
                                      + QStringLiteral("There was an error reading the graphic object file main properties.")
                                      + CannotBeLoaded);
    const vd::XPropList &props = record->xprops();
    if (!props.find(GraphicObjectTypeKey()))
        return ErrorInfo::failure(GraphicObjectNoType,
                                  NotAGraphicObject
                                      + QStringLiteral("There was an error reading the graphic object file type properties.")
                                      + CannotBeLoaded);
    if (!props.find(GraphicObjectVersionKey()))
        return ErrorInfo::failure(GraphicObjectNoVersion,
                                  NotAGraphicObject
                                      + QStringLiteral("There was an error reading the graphic object file version properties.")
                                      + CannotBeLoaded);
    if (IsNewerFileFormat(file, GraphicObjectRecordName()))
        return ErrorInfo::failure(GraphicObjectNewer,
                                  QStringLiteral("The graphic object file was created with a newer version of the program and "
                                                 "cannot be loaded. You will need to upgrade to a newer version of the program "
                                                 "before you can load this graphic object file."));
    JudgeGraphicObjectRatio(record);
    JudgeInsertedDrawing(file, {GraphicObjectRecordName()});
    return ErrorInfo::success();
}

QString NewerGraphicObjectTitle() { return QStringLiteral("Newer Graphic Object File"); }

// Process-wide hooks read by CopyGraphicObjectParts; the constructor installs the default
// embedding, and ResetGraphicObjectServices restores it.
GraphicObjectModelServices GraphicObjectServices;

GraphicObjectModelServices::GraphicObjectModelServices() { EmbedImagePicture = DefaultEmbedImagePicture; }

void ResetGraphicObjectServices() { GraphicObjectServices = GraphicObjectModelServices(); }

vd::EntityPtr GraphicObjectRecord(const vd::Document &file)
{
    return GetMainPropertyObjectProcedure(file, GraphicObjectRecordName());
}

bool IsGraphicObjectDrawing(const vd::Document &file)
{
    const vd::EntityPtr record = GraphicObjectRecord(file);
    return record && record->xprops().find(GraphicObjectTypeKey());
}

double EffectiveGraphicObjectRatio(const vd::Document &file)
{
    const vd::EntityPtr record = GraphicObjectRecord(file);
    const vd::XProp *ratio = record ? record->xprops().find(GraphicObjectRatioKey()) : nullptr;
    const double r = ratio ? ratio->toDouble() : 0;
    // Only ratios in (0, 1] count: 0.02 (1:50) is kept, while 0, a missing property or 2 give the
    // default.
    return r > 0 && r <= 1 ? r : DefaultGraphicObjectRatio;
}

void AddGraphicObjectRecord(vd::Document &file, double projectRatio)
{
    // The type is always 1 and the ratio is the project's, which EffectiveGraphicObjectRatio reads
    // back on insertion.
    AddObjectFileRecord(file, GraphicObjectRecordName(),
                        {vd::XProp::real(GraphicObjectVersionKey(), GraphicObjectFileVersion),
                         vd::XProp::real(GraphicObjectTypeKey(), 1),
                         vd::XProp::real(GraphicObjectRatioKey(), projectRatio)});
}

ErrorInfo WriteGraphicObjectFile(const QString &folder, const QString &fileName, const QString &setName)
{
    LogLine(QStringLiteral("Write Graphic Object File"));
    // The named set is written to folder/fileName with the vdf extension. Each copied object is
    // moved to layer "0", and the record is added.
    return WriteSetAsObjectFile(
        MainDrawing(), setName, AppendToPath(folder, WithVdfExtension(fileName)),
        [](vd::Document &file) { AddGraphicObjectRecord(file, ProjectInfo.ScaleRatioValue); },
        [](vd::Entity &copy) { copy.setLayerName(DrawingLayer); });
}

QString GraphicObjectInsertLabel(const GraphicObjectTarget &target, double width, double height, double scaleReference,
                                 double fileRatio)
{
    // Nineteen comma-joined fields: width at position 11, height at 12, the scale reference at 15,
    // the file ratio at 16 and the node text at 17. The last field is empty, which leaves a
    // trailing comma.
    const QStringList fields{QString::number(target.MainCategory),
                             QString::number(target.SubCategory),
                             QString::number(GraphicObjectInsertItemType),
                             QStringLiteral("1"),
                             QStringLiteral("1"),
                             QStringLiteral("1"),
                             QStringLiteral("1"),
                             QStringLiteral("0"),
                             QStringLiteral("0"),
                             QStringLiteral("100"),
                             NumberText(width),
                             NumberText(height),
                             QString(),
                             QString(),
                             NumberText(scaleReference),
                             NumberText(fileRatio),
                             target.NodeText,
                             QStringLiteral("1"),
                             QString()};
    return fields.join(Comma);
}

GraphicObjectInsertResult InsertGraphicObjectFile(const QString &fullPath, const GraphicObjectTarget &target, double x,
                                                  double y)
{
    LogLine(QStringLiteral("Insert Graphic Object File"));
    LogLine(QStringLiteral("    - File: ") + fullPath);
    GraphicObjectInsertResult result;
    // Records the error, logs it and returns a copy of result, which has no insert.
    const auto fail = [&](long number, const QString &text) {
        result.Error = ErrorInfo::failure(number, text);
        LogLine(QStringLiteral("    - Error: %1 %2").arg(number).arg(text));
        return result;
    };
    vd::Document &main = MainDrawing();
    try {
        vd::Document file;
        // A file from elsewhere: read as stored, refused or judged before anything comes in.
        if (!QFileInfo(fullPath).isFile() || !vd::openDrawing(file, fullPath, vd::ReadDamage::Keep).ok())
            return fail(GraphicObjectCannotOpen, QStringLiteral("The graphic object file could not be loaded"));
        // Cleared first so that the damage TellFileDamage later reports is what judging, scaling
        // and landing this file noted.
        ClearProjectDamage();
        const ErrorInfo judged = JudgeGraphicObjectFile(file);
        // A newer file only shows a notice, and the result has neither an error nor an insert.
        if (judged.Number == GraphicObjectNewer) {
            ProjectServices.ShowMessage(judged.Description, MsgOkInformation, NewerGraphicObjectTitle());
            LogLine(QStringLiteral("    - newer version: not inserted"));
            return result;
        }
        if (!judged.ok())
            return fail(judged.Number, judged.Description);
        const double fileRatio = EffectiveGraphicObjectRatio(file);

        // Every check passed: from here on the project takes the file's blocks and styles.
        const int firstNewBlock = main.blocks().count();
        // Built-in blocks are skipped, and a name the project already has keeps the project's
        // definition.
        for (int i = vd::BlockTable::kBuiltInCount; i < file.blocks().count(); ++i) {
            const QString name = file.blocks().at(i)->name();
            if (!main.blocks().find(name))
                vd::copyBlockTo(main, file, name, true);
        }
        // Texts of a style the project has under another name take that name; a style the
        // project lacks comes in (under a new name when its name stands for another look).
        MergeSmartBlockTextStyles(file, main);

        // The record's parts and the properties layer are removed so that they never reach the new
        // block.
        for (const vd::EntityPtr &e : file.entities()) {
            if (IsObjectFileRecordPart(*e, GraphicObjectRecordName()))
                file.erase(e);
        }
        file.layers().remove(PropertiesLayerName());

        double scaleReference = 0;
        const std::vector<vd::EntityPtr> parts = CopyGraphicObjectParts(main, file, scaleReference);
        // Named only now, after the copies brought their own blocks along.
        auto built = std::make_unique<vd::Block>(GetUniqueBlockName(main));
        for (const vd::EntityPtr &p : parts)
            built->add(p);
        // The base point is the content's centre, so the insertion point (x, y) becomes the
        // object's centre. An empty or unbounded box leaves the base point as the block starts
        // with it.
        const vd::Box content = built->bbox();
        if (!content.isEmpty() && content.isFinite())
            built->setBasePoint({(content.xmin + content.xmax) / 2, (content.ymin + content.ymax) / 2});
        vd::Block *block = main.blocks().add(std::move(built));

        // This position value puts the object at the centre of the category's paper, halving its
        // two dimensions.
        if (x == GraphicObjectCentreOfPaper) {
            x = GetPaperDimension(target.MainCategory, false, 1, 0) / 2.0;
            y = GetPaperDimension(target.MainCategory, false, 2, 0) / 2.0;
        }
        auto insert = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &main));
        insert->setBlockName(block->name());
        insert->setInsertionPoint({x, y});
        insert->setXScale(1);
        insert->setYScale(1);
        insert->setRotation(0);
        main.add(insert);
        insert->update();
        // Measured at scale 1, so the label keeps the unscaled size.
        const vd::Box box = insert->bbox();
        insert->setLabel(GraphicObjectInsertLabel(target, box.isEmpty() ? 0 : box.width(),
                                                  box.isEmpty() ? 0 : box.height(), scaleReference, fileRatio));
        insert->setLayerName(GetCategoryLayerName(target.MainCategory, target.SubCategory));

        // Only objects with a scale reference are scaled, by the project ratio over the file
        // ratio: 1/50 over 1/100 gives 2.
        double s = scaleReference != 0 ? ProjectInfo.ScaleRatioValue / fileRatio : 1.0;
        // Scaled to the project's ratio it must stay within the drawing's bounds.
        if (s > 1 && !content.isEmpty() && (content.width() * s > vd::kMaxCoordinate || content.height() * s > vd::kMaxCoordinate)) {
            NoteProjectDamage(QStringLiteral("Graphic object scale ratio"),
                              QStringLiteral("repaired: scaled by %1 to the project's ratio it would reach beyond the "
                                             "drawing: now not scaled")
                                  .arg(QString::number(s, 'g', 6)));
            s = 1;
        }
        insert->setXScale(s);
        insert->setYScale(s);
        insert->update();
        // At the project's pages and ratio, as its next open will judge it.
        std::vector<vd::EntityPtr> landed{insert};
        // Landing may drop the insert. In that case its block is removed and the result is
        // returned with neither an insert nor an error.
        JudgeLandedObjects(main, landed, firstNewBlock);
        if (landed.empty()) {
            LogLine(QStringLiteral("    - dropped: it reaches beyond the project's drawing"));
            main.blocks().remove(block->name());
            TellFileDamage(FileDoor::GraphicObject, QFileInfo(fullPath).fileName());
            return result;
        }

        AddUndoStepForObject(UndoCaption, UndoActionCreation, insert);
        AddUndoStepForObject(UndoCaption, UndoActionCreation, insert);
        result.Insert = insert;
        LogLine(QStringLiteral("    - Block: %1, scale %2").arg(block->name()).arg(s));
        TellFileDamage(FileDoor::GraphicObject, QFileInfo(fullPath).fileName());
    } catch (const vd::DrawError &ex) {
        // A draw error without a number reports −1, as other exceptions do.
        return fail(ex.number() ? ex.number() : -1, ex.description());
    } catch (const std::exception &ex) {
        return fail(-1, QString::fromLocal8Bit(ex.what()));
    }
    return result;
}
