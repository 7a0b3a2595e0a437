/*
 * Copies the laid-out report preview into category 3, 4 or 5 of the main drawing.
 * SendReportToCategory asks before deleting that category's current entities, then turns the page
 * 1 header into a smart block first, so a failure leaves the category unchanged.
 * MakeHeaderSmartBlock copies and explodes the header, saves the parts as a temporary smart block
 * file, loads it into the main drawing, keeps the block name and label, and erases the loaded
 * insert. The category's page info is reset to one column with a row per report page on the
 * report's paper, and the page rectangles are rebuilt. Each preview page's lines, rectangles,
 * texts and header are then placed on the category layer, shifted by page, and every message goes
 * through the showMessage callback.
 */
#include "reports/model/report_send.h"

#include "canvas/model/tool_record.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "libraries/model/smart_block_files.h"
#include "libraries/model/text_boxes.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd.h"
#include "platform/vd/vd_copy.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"

#include <QFile>

#include <cmath>

namespace {

// Message box values (the model does not link the dialogs).
constexpr long YesNo = 4, Question = 32, Information = 64, Yes = 6;

QString SentLabel(long category, int toolType, const QString &name)
{
    // Eighteen comma-joined fields plus a trailing comma: the category is first, the tool type
    // third and the name seventeenth, e.g. category 3, tool -1, name "Cables" gives
    // "3,0,-1,0,1,1,1,0,0,1,0,0,,,0,,Cables,1,".
    const QStringList fields{QString::number(category), QStringLiteral("0"), QString::number(toolType),
                             QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                             QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"),
                             QStringLiteral("0"), QString(), QString(), QStringLiteral("0"), QString(), name,
                             QStringLiteral("1")};
    return fields.join(QLatin1Char(',')) + QLatin1Char(',');
}

// The visible header insert of a report page, none when the page has none.
const vd::InsertEnt *PageHeader(const vd::Document &preview, long page)
{
    // The layer "PAGE_<n>" and the label "PAGE_<n>_HEADER" are both matched case-insensitively;
    // inserts with highLight 2 are passed over, and the first match is returned.
    const QString label = QStringLiteral("PAGE_%1_HEADER").arg(page);
    for (const vd::EntityPtr &e : preview.entitiesOnLayer(QStringLiteral("PAGE_%1").arg(page))) {
        if (e->kind() == vd::EntityKind::Insert && e->highLight() != 2
            && e->label().compare(label, Qt::CaseInsensitive) == 0)
            return static_cast<const vd::InsertEnt *>(e.get());
    }
    return nullptr;
}

// The header's parts made into a smart block of the main drawing through a smart block file,
// as "Insert A Smart Block" would load it: its records, its text boxes, its base point at the
// lower-left corner. On success the block's name and the label its inserts carry. The file is
// the program's own copy of the header block `headerFile`, so anything it tells is told as that
// file's, once.
bool MakeHeaderSmartBlock(vd::Document &preview, const vd::InsertEnt &header, const QString &description,
                          const QString &headerFile, const QString &layer, long category, const QString &name,
                          QString &block, QString &label, QString &error)
{
    vd::Document parts;
    // The block definition must be in the scratch document before the insert is copied, or the
    // explode below would have nothing to break apart.
    if (!vd::copyBlockTo(parts, preview, header.blockName())) {
        error = QStringLiteral("its block is missing");
        return false;
    }
    vd::EntityPtr insert = vd::copyEntityTo(parts, header);
    parts.add(insert);
    parts.explode(insert);
    parts.purge(QStringLiteral("ALL"));

    if (!DoesFolderExist(TempPath) && !CreateFolderIfMissing(TempPath).ok()) {
        error = QStringLiteral("the temporary folder could not be created: ") + TempPath;
        return false;
    }
    // The file gets a unique name in TempPath; RemoveFile deletes it on every return after this
    // point, success included.
    QString fileName = GetUniqueFileName(TempPath, QStringLiteral(".vdf"));
    const QString path = AppendToPath(TempPath, fileName);
    struct RemoveFile
    {
        QString path;
        ~RemoveFile() { QFile::remove(path); }
    } removeFile{path};
    ErrorInfo e = SaveSmartBlockFile(parts, path, description);
    if (!e.ok()) {
        error = e.Description;
        return false;
    }
    vd::Document work;
    vd::Document &main = MainDrawing();
    QString folder = TempPath, fullPath;
    // Success needs exactly one new entity in the main drawing, and that last entity is read as
    // the loaded insert.
    const int before = main.count();
    e = LoadSmartBlockFile(main, work, QString(), folder, fileName, layer, category, 0, name, true, false, fullPath,
                           false, FileDoor::HeaderBlock, headerFile);
    if (!e.ok() || main.count() != before + 1) {
        error = e.Description.isEmpty() ? QStringLiteral("the smart block could not be loaded") : e.Description;
        return false;
    }
    const vd::EntityPtr loaded = main.entityAt(main.count() - 1);
    block = static_cast<const vd::InsertEnt &>(*loaded).blockName();
    label = loaded->label();
    // Only the insert is erased; the block stays in the main drawing for the per-page inserts made
    // later.
    main.erase(loaded);
    return true;
}

} // namespace

QString SendToCategoryName(long category)
{
    // The category's description made plural, as the Send To menu names it ("Inventory"
    // would otherwise become "Inventorys").
    if (category == 5)
        return QStringLiteral("Inventory Items");
    const QString description = GETDESCRIPTIONFORCATEGORYTYPE(category, 0);
    // Adds "s" only when the description does not already end in one (either case): "Wire" becomes
    // "Wires", "Cables" stays as it is.
    return description.endsWith(QLatin1Char('s'), Qt::CaseInsensitive) ? description : description + QLatin1Char('s');
}

bool SendReportToCategory(long category, vd::Document &preview, long pageCount, const QString &headerBlock,
                          const QString &headerDescription, const ReportSettings &settings,
                          const ReportMessageFn &showMessage)
{
    WriteLog(StandardLog(), QStringLiteral("Send Report To Category"));
    // Any other category returns false without a message or a log line beyond the heading.
    if (category < 3 || category > 5)
        return false;
    const QString name = SendToCategoryName(category);
    const QString layer = GetCategoryLayerName(category, 0);
    vd::Document &main = MainDrawing();
    const std::vector<vd::EntityPtr> current = main.entitiesOnLayer(layer);
    if (!current.empty()) {
        const QString question = QStringLiteral("The category '") + name
                                 + QStringLiteral("' already contains one or more items. If you send this report to '")
                                 + name + QStringLiteral("' the current items will be deleted first.\r\n\r\n")
                                 + QStringLiteral("Do you wish to continue and delete the current items and send this "
                                                  "report to '")
                                 + name + QStringLiteral("'?");
        // Any answer but Yes leaves the category as it was.
        if (showMessage(question, YesNo | Question, QStringLiteral("Delete Current Items")) != Yes)
            return false;
    }
    // The header goes first: when it cannot be carried over, the category keeps its objects.
    QString sentBlock, sentLabel;
    // If page 1 has no header insert, no smart block is made, and the loop below places no header
    // on any page.
    if (const vd::InsertEnt *header = headerBlock.isEmpty() ? nullptr : PageHeader(preview, 1)) {
        QString error;
        if (!MakeHeaderSmartBlock(preview, *header, headerDescription, settings.HeaderBlockPath, layer, category, name,
                                  sentBlock, sentLabel, error)) {
            LogLine(QStringLiteral("    - Header not sent: ") + error);
            showMessage(QStringLiteral("The report was not sent to '") + name
                            + QStringLiteral("': its header could not be made a smart block (") + error
                            + QStringLiteral(").\r\n\r\nThe category was not changed."),
                        Information, QStringLiteral("Report Not Sent"));
            return false;
        }
    }
    main.beginBulk();
    for (const vd::EntityPtr &e : current)
        main.erase(e);
    main.endBulk();

    // The category's pages: one column, a row per report page, on the report's paper.
    const ReportPaperInfo &paper = settings.Paper;
    PageInfo &info = PageInfos[size_t(category)];
    // The old page count, columns times rows, lets SelectGainedPages tell which pages are new.
    const long pagesBefore = long(info.Columns) * long(info.Rows);
    info.Columns = 1;
    // A page count of 0 or less still gives one row of pages.
    info.Rows = qint32(std::max(1L, pageCount));
    SelectGainedPages(info, pagesBefore);
    info.PaperName = paper.PaperName;
    info.PaperIndex = qint32(paper.PaperIndex);
    info.PaperWidth = paper.Width;
    info.PaperHeight = paper.Height;
    info.Orientation = qint32(paper.Orientation);
    info.LeftMargin = paper.MarginLeft;
    info.RightMargin = paper.MarginRight;
    info.TopMargin = paper.MarginTop;
    info.BottomMargin = paper.MarginBottom;
    DeleteCategoryPages(category);
    CreatePaperRectangles(category);
    MoveAllCategoryPagesToBack(main);
    std::vector<PageRect> pages;
    LoadPageBoundaries(category, pages);
    const double height = GetReportPaperDimension(paper, 2);

    const QString boxLabel = SentLabel(category, -7, name);
    for (long n = 1; n <= pageCount; ++n) {
        // Each page sits one paper height below the one before: with a height of 11, page 1 moves
        // up 11, page 2 stays put and page 3 moves down 11.
        const double dy = (2 - n) * height;
        if (const vd::InsertEnt *header = sentBlock.isEmpty() ? nullptr : PageHeader(preview, n)) {
            // The block's base point is its lower-left corner: the insert goes there.
            const vd::Box box = header->bbox();
            auto insert = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &main));
            insert->setBlockName(sentBlock);
            // The insert goes at the lower-left corner of the preview header's box, because the
            // smart block's base point is that corner.
            insert->setInsertionPoint({box.xmin, box.ymin + dy});
            insert->setLayerName(layer);
            insert->setLabel(sentLabel);
            main.add(insert);
            insert->update();
        }
        const QString pageLayer = QStringLiteral("PAGE_%1").arg(n);
        for (const vd::EntityPtr &e : preview.entitiesOnLayer(pageLayer)) {
            const QString label = e->label();
            // The paper and the header: the header goes over as the smart block below.
            if (label.startsWith(QLatin1String("PAGE_"), Qt::CaseInsensitive))
                continue;
            switch (e->kind()) {
            case vd::EntityKind::Line:
            case vd::EntityKind::Rect: {
                vd::EntityPtr copy = vd::copyEntityTo(main, *e);
                copy->setLayerName(layer);
                // Lines get tool type -1 and rectangles -3 in their label.
                copy->setLabel(SentLabel(category, e->kind() == vd::EntityKind::Line ? -1 : -3, name));
                copy->move({0, 0}, {0, dy});
                main.add(copy);
                break;
            }
            case vd::EntityKind::Text: {
                const auto &t = static_cast<const vd::TextEnt &>(*e);
                const vd::Box box = t.bbox();
                // With an empty box the width is 0 and the height falls back to the text height.
                const double w = box.isEmpty() ? 0 : box.width();
                const double h = box.isEmpty() ? t.height() : box.height();
                // Finds the box's left edge from the horizontal justification: for x 5 and width
                // 2, justification 2 gives 3, 6 gives 4, and anything else gives 5.
                const double left = t.insertionPoint().x - (t.horJustify() == 2 ? w : t.horJustify() == 6 ? w / 2 : 0);
                auto rect = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &main));
                rect->setInsertionPoint({left, t.insertionPoint().y + dy});
                // The 0.001 keeps the box from being exactly the size of the text.
                rect->setWidth(w + 0.001);
                rect->setHeight(h + 0.001);
                rect->setLayerName(layer);
                rect->setLabel(boxLabel);
                // Starts from the active drawing tool and takes the text's style from the preview
                // when it is there, with the text's own height.
                DrawingToolInfo tool = ActiveDrawingTool;
                if (const vd::TextStyle *style = preview.textStyles().find(t.styleName())) {
                    tool.TextStyle = *style;
                    tool.TextStyle.setHeight(t.height());
                }
                const vd::Color pen = t.penColor();
                // Only an indexed pen color carries over as the fill; any other kind gives 0.
                tool.FillColor = pen.kind == vd::Color::Kind::Index ? long(pen.value) : 0;
                tool.PenColor = 1;
                tool.PenStyle = 2;
                tool.TextBackColor = 255;
                tool.TextOpaque = 1; // the background hidden
                tool.TextHorizontalAlign = t.horJustify();
                tool.TextVerticalAlign = 0;
                vd::EntityPtr entity = rect;
                QString text = t.textString();
                CreateTextBoxParts(main, entity, tool, text, 0);
                UpdateTextBox(main, entity, false);
                break;
            }
            default:
                break;
            }
        }
    }
    // Reached after every page is placed; the success message follows, and true tells the caller
    // the category changed.
    LogLine(QStringLiteral("    - Sent %1 pages to ").arg(pageCount) + name);
    showMessage(QStringLiteral("The report was successfully sent to '") + name + QStringLiteral("'."), Information,
                QStringLiteral("Report Sent"));
    return true;
}
