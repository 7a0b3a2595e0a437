// Which project is which, as the user meets it: a snippet saved from a project and inserted
// into one whose receptacle costs more is priced as that project prices it, and told so only
// where it came from another project. After File > Save As into another file the copy is
// another project (the snippet saved before is still the run's own, and told once the copy is
// opened again), while the first file stays the project it was; a project made from a template
// (File > Browse For New Project Template) is another project than the one the template was
// saved from.
#include "document/model/editing_services.h"
#include "document/model/page_grid.h"
#include "editing/ui/snippet_commands.h"
#include "inventory/item_records.h"
#include "inventory/project/project_inventory.h"
#include "inventory/retail_pricing.h"
#include "shell/core/app_paths.h"
#include "support/plan_drawing.h"
#include "support/started_program.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr long BrowseForTemplate = 108;

class ProjectIdentityTest : public StartedProgramTest
{
protected:
    // Placed symbols take their priced default items.
    void PrepareHome() override
    {
        LinkInstalledSymbols();
        SeedStarterInventory();
    }

    QString folder() { return ProjectsFolder(); }

    // A new project with a priced outlet, saved as `name`, the outlet saved as the snippet
    // "Outlet.vdf"; then its receptacle priced anew, so the snippet carries other costs.
    void MakeProjectAndSnippet(const QString &name)
    {
        {
            ModalHandler leave(PressButton(QStringLiteral("No")));
            MainForm->MainMenuExecute(MenuId::DefaultNewProject);
        }
        LoadPageBoundaries(1, PageBoundaries);
        ASSERT_TRUE(PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {PageBoundaries[1].MinX + 2, PageBoundaries[1].MinY + 2}));
        ASSERT_TRUE(SaveProjectFile(folder(), name));
        const QString f = folder();
        SnippetWindows.BrowseForFile = [f](const SnippetBrowseRequest &, QString &path, QString &file) {
            path = f;
            file = QStringLiteral("Outlet.vdf");
            return true;
        };
        MainForm->MainMenuExecute(MenuId::SelectAll);
        MainForm->MainMenuExecute(MenuId::SaveAsSnippet);
        ClearSelection(2);
        ASSERT_TRUE(QFileInfo::exists(f + QStringLiteral("/Outlet.vdf")));
        RaiseReceptacleCost();
    }

    // The project's receptacle $1.25 dearer, as typed in the item editor.
    static void RaiseReceptacleCost()
    {
        int raised = 0;
        for (long n = 1; n <= ItemArrayUpperBound(SymbolDBInfo); ++n) {
            ProjectInventoryItem &item = SymbolDBInfo[n];
            if (item.ItemName.trimmed() != QLatin1String("Duplex Receptacle 15A"))
                continue;
            const CostPair costs = GetClassCostPair(item.ItemClass);
            ASSERT_TRUE(costs.isValid());
            float &myCost = *RecordSingle(item, costs.myCost);
            myCost = float((std::round(double(myCost) * 100) + 125) / 100);
            ++raised;
        }
        ASSERT_EQ(raised, 1);
    }

    // Insert A Snippet of "Outlet.vdf"; the titles of what it told.
    static std::string InsertOutlet()
    {
        ModalHandler answers;
        MainForm->MainMenuExecute(MenuId::InsertSnippet);
        ClearSelection(2);
        return answers.Titles.join(QLatin1Char('|')).toStdString();
    }

    void Open(const QString &name)
    {
        ModalHandler leave(PressButton(QStringLiteral("No")));
        OpenProjectFile(folder(), name);
        ASSERT_EQ(CurrentProjectFileName, name);
    }
};

constexpr const char *FromAnotherProject = "Priced As In This Project";

} // namespace

TEST_F(ProjectIdentityTest, SaveAsIntoAnotherFileMakesAnotherProject)
{
    MakeProjectAndSnippet(QStringLiteral("First.vdf"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(SaveProjectFile(folder(), QStringLiteral("Copy.vdf")));
    // For the rest of the run the snippet is still the project's own.
    EXPECT_EQ(InsertOutlet(), "");

    // Opened again, the copy is another project than the one the snippet came from.
    Open(QStringLiteral("Copy.vdf"));
    EXPECT_EQ(InsertOutlet(), FromAnotherProject);

    // The first file is still the snippet's project, however its receptacle is priced.
    Open(QStringLiteral("First.vdf"));
    RaiseReceptacleCost();
    EXPECT_EQ(InsertOutlet(), "");
}

TEST_F(ProjectIdentityTest, AProjectFromATemplateIsAnotherProject)
{
    MakeProjectAndSnippet(QStringLiteral("First.vdf"));
    if (HasFatalFailure())
        return;
    // File > Save As Template, then a new project from it.
    SaveServices.ChooseSaveFile = [](bool isTemplate, QString &f, QString &n) {
        f = TemplatesPath;
        n = QStringLiteral("Office.vdf");
        return isTemplate;
    };
    MainForm->MainMenuExecute(MenuId::SaveAsTemplate);
    ASSERT_TRUE(QFileInfo::exists(TemplatesPath + QStringLiteral("/Office.vdf")));
    ProjectServices.ChooseProjectFile = [](bool isTemplate, QString &f, QString &n) {
        f = TemplatesPath;
        n = QStringLiteral("Office.vdf");
        return isTemplate;
    };
    {
        ModalHandler leave(PressButton(QStringLiteral("No")));
        MainForm->MainMenuExecute(BrowseForTemplate);
    }
    ASSERT_EQ(CurrentProjectFileName, QString()) << "a new project, not the template";
    ASSERT_GE(MainDrawing().count(), 1);
    EXPECT_EQ(InsertOutlet(), FromAnotherProject);
}
