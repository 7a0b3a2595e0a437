#include "properties/ui/paper_change.h"

#include "canvas/model/ruler_build.h"
#include "canvas/model/ruler_display.h"
#include "canvas/model/ruler_settings.h"
#include "canvas/model/tool_zoom.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "document/model/project_info.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/category_layers.h"
#include "document/model/undo_steps.h"
#include "document/ui/page_select.h"
#include "properties/model/pane_protocol.h"
#include "properties/ui/section_page.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_position.h"
#include "shell/core/log.h"
#include "shell/dialogs/message_box.h"

#include <algorithm>
#include <vector>

PaperChangeHooks PaperChangeServices;

PaperChangeHooks::PaperChangeHooks()
{
    ChoosePaper = [](long, const PageInfo &, PaperChoice &) {
        LogLine(QStringLiteral("    - no paper dialog: the paper stays"));
        return false;
    };
    PageBackgroundImage = [](long, long) { return vd::EntityPtr(); };
}

void ResetPaperChangeServices() { PaperChangeServices = PaperChangeHooks(); }

namespace {
// The floor-plan background images wider or taller than the usable part of the new paper.
std::vector<vd::EntityPtr> OversizedBackgroundImages(float usableWidth, float usableHeight)
{
    std::vector<vd::EntityPtr> found;
    const PageInfo &plan = PageInfos[1];
    for (long row = 1; row <= plan.Rows; ++row) {
        for (long column = 1; column <= plan.Columns; ++column) {
            const vd::EntityPtr e = PaperChangeServices.PageBackgroundImage(row, column);
            const auto *image = dynamic_cast<const vd::RectEnt *>(e.get());
            if (image && (float(image->width()) > usableWidth || float(image->height()) > usableHeight))
                found.push_back(e);
        }
    }
    return found;
}
} // namespace

namespace {
// The category's pages laid out again from its page setup: the paper rectangles, the rulers
// that size themselves by the paper, the page selectors, the page counts and paper in the
// properties window, and (Floor Plans, when `oldBoundaries` are given: the pages of the
// category shown before the change) the background images moved with their pages.
void LayOutCategoryPages(long category, const std::vector<PageRect> *oldBoundaries)
{
    const PageInfo &info = PageInfos[size_t(category)];
    const bool shown = category == CurrentCategory.MainCategory;
    if (GetRulerProperty(0, RulerId::AutoSize).toLongLong() != 0)
        BuildPageRuler(QString());
    if (GetRulerProperty(1, RulerId::AutoSize).toLongLong() != 0)
        BuildFloorPlanRuler(QString());
    SetVisibleRuler(GetVisibleRulerSetting(), false);

    ValidatePageSelectionBits();
    DeleteCategoryPages(category);
    CreatePaperRectangles(category);
    if (shown)
        LoadPageBoundaries(category, PageBoundaries);
    MoveAllCategoryPagesToBack(MainDrawing());
    WritePageInfoProperties(GetPageCategoryPropertiesName(category), info);

    long paneCategory = 0;
    GetCurrentPropertiesSetupType(paneCategory);
    if (paneCategory == category)
        SetupPropertiesPageInfoForCategory(SectionSet, category);
    ProjectServices.ShowPageCount(info.Rows, info.Columns);
    long row = 0, column = 0;
    const long page = GetHighlightedPage(1, row, column);
    DrawPageSelectPages(vdPageSelect(0), CurrentCategory.MainCategory, true, false);
    DrawPageSelectPages(vdPageSelect(1), 1, true, true);
    SetPageOutlinePosition(1, GetPageTileHandle(1, std::min<long>(page, long(info.Columns) * info.Rows)));
    SetPropertiesPageSelectionWidth();

    if (oldBoundaries && category == 1 && shown)
        ProjectServices.AlignBackgroundImagesWithPages(*oldBoundaries);
    if (shown && category == RulerCategory()) {
        // The new paper is shown whole, and that is the category's view from now on.
        MainView().ZoomExtents();
        SavePageView(category);
    }
    ObjectSectionServices.RedrawMainDrawing();
}
} // namespace

void RestorePageSetup(long category, const PageInfo &info)
{
    if (category < 1 || category > PageCategoryCount)
        return;
    LogLine(QStringLiteral("Restore Page Setup: category ") + QString::number(category));
    PageInfos[size_t(category)] = info;
    // The images stay: the step that changed the setup holds them and puts each back itself.
    LayOutCategoryPages(category, nullptr);
}

void InstallPageSetupUndo()
{
    // The state keeps the ticks of every page for printing and export. Put back, a page the
    // category gains comes with the ticks it had then (ticked as when it was first made, or as
    // the user left it before it went); a page it has all along keeps its ticks as they are, as
    // the print and export windows set them, which no undo takes back.
    SetProjectDataKeeper(PageSetupData(0).Kind, {[](const QString &part) {
                                                     const long c = part.toLong();
                                                     if (c < 1 || c > PageCategoryCount)
                                                         return QString();
                                                     return PageInfoState(PageInfos[size_t(c)]);
                                                 },
                                                 [](const QString &part, const QString &state) {
                                                     const long c = part.toLong();
                                                     PageInfo info;
                                                     if (c < 1 || c > PageCategoryCount || !PageInfoFromState(state, info))
                                                         return;
                                                     KeepTicksOfPagesKept(PageInfos[size_t(c)], info);
                                                     RestorePageSetup(c, info);
                                                 }});
}

void ChangeCategoryPaperProcedure(long category)
{
    if (category < 1 || category > PageCategoryCount)
        return;
    LogLine(QString());
    LogLine(QStringLiteral("Change Category Paper Procedure: category ") + QString::number(category));
    PageInfo &info = PageInfos[size_t(category)];

    PaperChoice chosen;
    if (!PaperChangeServices.ChoosePaper(ProjectInfo.MeasurementScale, info, chosen)) {
        LogLine(QStringLiteral("    - cancelled"));
        return;
    }

    // The usable area in the chosen orientation. The dialog's own sizes are used rather than
    // the paper table's entry: a printer's paper index is not an index into that table.
    const bool landscape = chosen.Orientation == 2;
    const float across = landscape ? chosen.Height : chosen.Width;
    const float down = landscape ? chosen.Width : chosen.Height;
    const float usableWidth = across - chosen.LeftMargin - chosen.RightMargin;
    const float usableHeight = down - chosen.TopMargin - chosen.BottomMargin;

    // The paper, and the background images it has no room for, are one step.
    const UndoGroup step(QStringLiteral("Change Paper"));
    if (step.Refused())
        return;
    if (category == 1) {
        const std::vector<vd::EntityPtr> oversized = OversizedBackgroundImages(usableWidth, usableHeight);
        if (!oversized.empty()) {
            const long answer = ObjectSectionServices.Message(
                QStringLiteral("One or more of the background images are larger then the paper you have selected. The "
                               "oversized background images will need to be deleted if you continue.\n\nDo you wish to "
                               "continue to use the selected paper?"),
                MsgYesNo | MsgQuestion, QStringLiteral("Delete Background Images"));
            if (answer != MsgResultYes) {
                LogLine(QStringLiteral("    - oversized background images kept: the paper stays"));
                return;
            }
            // One pair of entries for them all: the step keeps each whole, picture and all.
            AddUndoStepForObjects(QStringLiteral("Change Paper"), UndoActionDeletion, oversized);
            for (const vd::EntityPtr &image : oversized)
                if (image->isInDocument())
                    MainDrawing().erase(image);
            AddUndoStepForObjects(QStringLiteral("Change Paper"), UndoActionDeletion, oversized);
            LogLine(QStringLiteral("    - oversized background images deleted: ") + QString::number(oversized.size()));
        }
    }

    const std::vector<PageRect> oldBoundaries = CopyPageRectArray(PageBoundaries);
    ProjectDataUndoStep(QStringLiteral("Change Paper"), {PageSetupData(category)}, [&] {
        info.PrinterName = chosen.PrinterName.trimmed();
        info.PrinterPort = chosen.PrinterPort.trimmed();
        info.PaperIndex = qint32(chosen.PaperIndex);
        info.PaperWidth = chosen.Width;
        info.PaperHeight = chosen.Height;
        info.Orientation = qint32(chosen.Orientation);
        info.PaperBinIndex = qint32(chosen.BinIndex);
        info.PaperBinName = chosen.BinName.trimmed();
        info.LeftMargin = chosen.LeftMargin;
        info.RightMargin = chosen.RightMargin;
        info.TopMargin = chosen.TopMargin;
        info.BottomMargin = chosen.BottomMargin;
        info.PaperName = chosen.PaperName;
        info.MinMarginX = chosen.MinMarginX;
        info.MinMarginY = chosen.MinMarginY;
        LogLine(QStringLiteral("    - paper: ") + info.PaperName + QStringLiteral(", orientation ")
                + QString::number(info.Orientation));
        LayOutCategoryPages(category, &oldBoundaries);
    });
    LogLine(QStringLiteral("Exit Change Category Paper Procedure"));
}
