/*
 * Wires the project's menu commands and service hooks into the shell. InstallProjectMenuCommands
 * first fills the ProjectServices and CommandServices hooks, then registers handlers for the owner
 * information, access level, password, measurement and smart block commands. MeasurementCommand
 * writes ProjectInfo inside an undo step, then calls ShowMeasurementSettings to refresh the
 * options menu, properties window, dimension texts, rulers and view. Undo and redo reach the same
 * refresh through the data keeper registered for "Measurement Settings", which saves and restores
 * the four settings as one semicolon-joined string.
 */
#include "document/ui/project_menu_commands.h"

#include "canvas/model/text_dim_styles.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "document/model/project_info.h"
#include "document/model/project_services.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "document/ui/access_levels.h"
#include "document/ui/owner_information.h"
#include "platform/messages.h"
#include "shell/core/delimited.h"
#include "shell/window/command_services.h"
#include "shell/window/dispatcher.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_services.h"
#include "shell/window/menu_table.h"
#include "platform/qvl/measure.h"

#include <QCoreApplication>

namespace {
void InstallServices()
{
    ProjectServices.ApplyAccessLevels = ApplyProjectAccessLevels;
    ProjectServices.ShowProjectSplash = ShowProjectSplash;

    // One hook per neighbour service: these follow the project document's own.
    CommandServices.UpdateToolbarButtonsForSelectionSet = [] { ProjectServices.UpdateToolbarButtonsForSelectionSet(); };
    CommandServices.ClearLibraryItemSelection = [] { ProjectServices.ClearLibraryItemSelection(); };
    CommandServices.ExportingBits = [] { return VersionInfo.ExportLockLevel; };
    CommandServices.EditingLevel = [] { return ProjectEditingLevel(); };
    CommandServices.RefusedByAccessLevel = [] { return RefusedByAccessLevel(); };
    CommandServices.CurrentCategory = [] { return std::make_pair(CurrentCategory.MainCategory, CurrentCategory.SubCategory); };
    // Boundaries mark page edges, so there is one page fewer than boundaries: 4 boundaries give 3
    // pages, and an empty list gives 0 rather than -1.
    CommandServices.CurrentCategoryPageCount = [] { return PageBoundaries.empty() ? 0L : long(PageBoundaries.size()) - 1; };
    CommandServices.PageRowColumn = [](long page) { return std::make_pair(GetPageRow(page), GetPageColumn(page)); };
    CommandServices.ReloadPageBoundaries = [] { LoadPageBoundaries(CurrentCategory.MainCategory, PageBoundaries); };
    CommandServices.SelectionObjectCount = [] { return CountSelectionObjects(MainDrawing(), QStringLiteral("0")); };
}
} // namespace

namespace {
// Names the record that the undo step and the data keeper share; its Kind is the key the keeper is
// registered under at install.
ProjectDatum MeasurementData() { return {QStringLiteral("Measurement Settings"), QString()}; }

QString MeasurementState()
{
    const ProjectInfoRecord &p = ProjectInfo;
    // The order is scale, US format, fraction, then metric format, for example "1;3;0;2". The
    // keeper's restore reads the same four positions back.
    return QStringLiteral("%1;%2;%3;%4").arg(p.MeasurementScale).arg(p.DisplayFormat[0]).arg(p.DisplayFormatFraction).arg(p.DisplayFormat[1]);
}

// The windows, texts and rulers after a change of the settings: `scale` when the measurement
// scale changed, `usFormat` when a US display format did.
void ShowMeasurementSettings(bool scale, bool usFormat)
{
    // The project's measurement is synchronised first, so the menu, properties and texts below
    // read the new values.
    SyncProjectMeasurement();
    if (MainForm)
        MainForm->SetOptionsMenu();
    CommandServices.ResetSelectionStamp();
    ProjectServices.SetupPropertiesWindow(-1, 0, 0);
    // An active drawing tool keeps its own properties shown. Otherwise the tree's selected
    // category decides which properties appear.
    if (MainServices.DrawingToolActive()) {
        CommandServices.RefreshDrawingToolProperties();
    } else {
        auto [category, subCategory] = MainServices.SelectedTreeCategory();
        // With a ruler selected the scale commands show the general properties, the US
        // formats those of the category's page.
        if ((scale || usFormat) && CommandServices.SelectedRulerIndex() >= 0) {
            category = 0;
            if (scale)
                subCategory = 0;
        }
        ProjectServices.SetupPropertiesWindow(0, category, subCategory);
    }
    RefreshAllDimensionTexts(MainDrawing());
    // Only a scale change rebuilds the rulers. Format changes need only the dimension texts redone
    // above.
    if (scale)
        CommandServices.RebuildRulers();
    MainView().Redraw();
}
} // namespace

void MeasurementCommand(long id)
{
    ProjectInfoRecord &p = ProjectInfo;
    // Ids 192 and 193 set the scale, and 209 and 210 set the fraction flag. The US and metric
    // ranges follow their MenuId bases. Any other id in the 192 to 216 handler range returns
    // without changing anything.
    const bool scale = id == 192 || id == 193;
    const bool usFormat = id >= MenuId::UsDisplayFormat && id <= MenuId::UsDisplayFormat + MostUsMenuDisplayFormat;
    const bool metricFormat = id >= MenuId::MetricDisplayFormat && id <= MenuId::MetricDisplayFormat + MostMetricMenuDisplayFormat;
    if (!scale && !usFormat && id != 209 && id != 210 && !metricFormat)
        return;
    // The settings are written with the project; a change is an undo step.
    ProjectDataUndoStep(QStringLiteral("Measurement"), {MeasurementData()}, [&] {
        // For example, id 193 stores scale 1 and id 210 stores fraction 1. A US id stores its
        // offset from MenuId::UsDisplayFormat as format 0, and a metric id stores its offset from
        // MenuId::MetricDisplayFormat as format 1.
        if (scale)
            p.MeasurementScale = id - 192;
        else if (usFormat)
            p.DisplayFormat[0] = id - MenuId::UsDisplayFormat;
        else if (id == 209 || id == 210)
            p.DisplayFormatFraction = id - 209;
        else
            p.DisplayFormat[1] = id - MenuId::MetricDisplayFormat;
    });
    // Runs after the undo step has written the values, so the refresh sees the new settings.
    ShowMeasurementSettings(scale, usFormat);
}

void InsertSmartBlockCommand()
{
    LetMessagesRunWithoutInput();
    CommandServices.ClearSelection();
    CommandServices.ExitDrawingTool(0);
    const auto [category, subCategory] = MainServices.SelectedTreeCategory();
    // The main window stays disabled while the file loads. The Enable guard's destructor enables
    // it again on every return path, the early one included.
    ProjectServices.EnableMainWindow(false);
    struct Enable
    {
        ~Enable() { ProjectServices.EnableMainWindow(true); }
    } enableAtEnd;

    const ErrorInfo result = CommandServices.LoadSmartBlockFile(category, subCategory, GetCategoryLayerName(category, subCategory),
                                                                MainServices.TreeNodeCaption(category, subCategory));
    vd::Document &doc = MainDrawing();
    if (!result.ok() || doc.count() == 0) {
        // The selection was cleared before the file was asked for: its sections go too.
        CommandServices.ShowSelectionProperties(category, subCategory, 0);
        return;
    }
    // The loaded block is taken to be the drawing's last entity. For example, a 10 by 4 box with
    // the cursor at (100, 50) gets insertion point (95, 48).
    vd::EntityPtr insert = doc.entityAt(doc.count() - 1);
    if (auto block = vd::entityCast<vd::InsertEnt>(insert)) {
        // Centred on the last cursor position over the drawing.
        const vd::Box box = insert->bbox();
        const auto [cx, cy] = CommandServices.CursorPoint();
        if (!box.isEmpty())
            block->setInsertionPoint({cx - box.width() / 2, cy - box.height() / 2});
    }
    // The undo step, selection and properties come after the move, so they record the final
    // position.
    CommandServices.AddUndoStepForLastEntity(QStringLiteral("Insert Smart Block"));
    AddObjectToSelectionSet(doc, insert, QStringLiteral("0"));
    CommandServices.ShowSelectionProperties(category, subCategory, 10101);
    UpdateToolbarButtonsForSelectionSet();
    MainView().Redraw();
}

void InstallProjectMenuCommands()
{
    InstallServices();
    SetCommandHandler(180, [](long) { EditProjectOwnerInformation(); });
    InstallOwnerInformationUndo();
    SetCommandHandlers(184, 186, AccessLevelCommand);
    SetCommandHandlers(187, 190, PasswordCommand);
    SetCommandHandlers(192, 216, MeasurementCommand);
    SetProjectDataKeeper(MeasurementData().Kind, {[](const QString &) { return MeasurementState(); },
                                                  [](const QString &, const QString &state) {
                                                      const QStringList v = state.split(QLatin1Char(';'));
                                                      // A state string without exactly four fields is
                                                      // ignored, and nothing changes.
                                                      if (v.size() != 4)
                                                          return;
                                                      ProjectInfoRecord &p = ProjectInfo;
                                                      // The scale is compared before it is overwritten, so
                                                      // rulers are rebuilt only when the restored scale
                                                      // differs. The format refresh is always requested.
                                                      const bool scale = p.MeasurementScale != v[0].toLong();
                                                      p.MeasurementScale = v[0].toLong();
                                                      p.DisplayFormat[0] = v[1].toLong();
                                                      p.DisplayFormatFraction = v[2].toLong();
                                                      p.DisplayFormat[1] = v[3].toLong();
                                                      ShowMeasurementSettings(scale, true);
                                                  }});
    SetCommandHandler(144, [](long) { InsertSmartBlockCommand(); });
}
