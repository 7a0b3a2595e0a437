// Texts without a label, which the open keeps as they are, pasted and put in with Insert A
// Snippet: they land on the category picked, still without a label, and nothing is said; the
// project saved then opens with nothing to tell and passes `vdftool validate`.
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "editing/model/clipboard.h"
#include "editing/ui/snippet_commands.h"
#include "plan/ui/project_tree.h"
#include "platform/vd/vd.h"
#include "support/screenshot.h"
#include "support/started_program.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

namespace {

class UnlabelledTextsTest : public DeskProgramTest
{
protected:
    // The texts of the plan: a line each, its text, layer and label.
    static QStringList TextLines()
    {
        QStringList texts;
        MainDrawing().forEach([&](const vd::EntityPtr &e) {
            if (const auto text = vd::entityCast<vd::TextEnt>(e))
                texts << QStringLiteral("%1 on %2: \"%3\"").arg(text->textString(), text->layerName(), text->label());
        });
        texts.sort();
        return texts;
    }
    static std::string Texts() { return TextLines().join(QLatin1Char('\n')).toStdString(); }
};

} // namespace

TEST_F(UnlabelledTextsTest, PastedAndInsertedTheyLandQuietlyAndTheProjectStaysSound)
{
    {
        ModalHandler leave(PressButton(QStringLiteral("No")));
        MainForm->MainMenuExecute(MenuId::DefaultNewProject);
    }
    // Two notes as a file from elsewhere holds them: texts without a label, on the Floor Plans
    // and the Power layers.
    const QString floorPlans = GetCategoryLayerName(1, 0), power = GetCategoryLayerName(1, 4);
    LoadPageBoundaries(1, PageBoundaries);
    vd::Pt o{PageBoundaries[1].MinX + 2, PageBoundaries[1].MinY + 2};
    for (const auto &[words, layer] : {std::pair{QStringLiteral("North"), floorPlans}, std::pair{QStringLiteral("Panel"), power}}) {
        auto note = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &MainDrawing()));
        note->setTextString(words);
        note->setInsertionPoint(o);
        o.y += 1;
        note->setHeight(0.25);
        note->setLayerName(layer);
        MainDrawing().add(note);
    }
    const QString folder = ProjectsFolder();
    SaveAndOpenQuietly(QStringLiteral("Elsewhere.vdf"), QStringLiteral(VDFTOOL));
    ASSERT_FALSE(HasFailure()) << "the open and validate keep such texts as they are";
    const QStringList notes = TextLines();
    ASSERT_EQ(notes.size(), 2) << Texts();

    // Copied, and kept as a snippet.
    MainForm->MainMenuExecute(MenuId::SelectAll);
    ASSERT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 2);
    SnippetWindows.BrowseForFile = [folder](const SnippetBrowseRequest &, QString &f, QString &n) {
        f = folder;
        n = QStringLiteral("Notes.vdf");
        return true;
    };
    {
        ModalHandler user;
        MainForm->MainMenuExecute(MenuId::Copy);
        MainForm->MainMenuExecute(MenuId::SaveAsSnippet);
        ASSERT_EQ(user.Messages.join(QLatin1Char('\n')).toStdString(), "");
    }
    ASSERT_EQ(ClipboardObjectCount(), 2);
    const ToolRun snippet = RunTool(QStringLiteral(VDFTOOL), {QStringLiteral("validate"), folder + QStringLiteral("/Notes.vdf")});
    EXPECT_EQ(snippet.code, 0) << snippet.out.toStdString() << snippet.err.toStdString();

    // Pasted into Floor Plans, then put into Power's Circuit 1.
    const struct
    {
        const char *what;
        QTreeWidgetItem *node;
        long command;
    } moves[] = {
        {"Paste", FindTreeNode(0, nullptr, QStringLiteral("Floor Plans")), MenuId::Paste},
        {"Insert A Snippet", FindCircuitTreeNode(4, QStringLiteral("Circuit 1")), MenuId::InsertSnippet},
    };
    QStringList landed = notes;
    for (const auto &move : moves) {
        SCOPED_TRACE(move.what);
        ASSERT_TRUE(move.node);
        ProjectTree()->setCurrentItem(move.node);
        const QString layer = move.command == MenuId::Paste ? floorPlans : power;
        {
            ModalHandler user;
            MainForm->MainMenuExecute(move.command);
            EXPECT_EQ((user.Titles + user.Messages).join(QLatin1Char('\n')).toStdString(), "");
        }
        landed << QStringLiteral("North on %1: \"\"").arg(layer) << QStringLiteral("Panel on %1: \"\"").arg(layer);
        landed.sort();
        EXPECT_EQ(Texts(), landed.join(QLatin1Char('\n')).toStdString());
        EXPECT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 2) << "the copies are selected";
        SaveScreenshot(MainForm, QStringLiteral("Unlabelled texts, %1.png").arg(QString::fromLatin1(move.what)));
    }

    SaveAndOpenQuietly(QStringLiteral("Noted.vdf"), QStringLiteral(VDFTOOL));
    EXPECT_EQ(Texts(), landed.join(QLatin1Char('\n')).toStdString());
}
