// A file the open refuses once it has read it (a version record without a key the open reads,
// a newer format, a project that lost its project inventory record) is refused at every door
// that would replace the open project: File > Open, the recent projects, File > New from a
// template, picked or recent, and the default new project. The open project stays as it was:
// its objects, name, caption, tree, undo history and modified mark; the refusal is told once.
// `vdftool validate` refuses each in the same words.
#include "document/model/main_drawing.h"
#include "document/model/project_files.h"
#include "document/model/property_records.h"
#include "editing/model/undo_history.h"
#include "plan/ui/project_tree.h"
#include "platform/vd/vd.h"
#include "shell/core/app_paths.h"
#include "shell/window/command_bars.h"
#include "shell/window/recent_menu.h"
#include "support/modal_handler.h"
#include "support/started_program.h"
#include "support/tool_run.h"

#include <QDir>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

class RefusedOpenTest : public StartedProgramTest
{
};

// What the user sees of the open project and may take back.
struct ProjectSeen
{
    QByteArray contents;
    QString name, caption, undo;
    QStringList tree;
    long steps = 0;
    bool modified = false;

    static ProjectSeen Now()
    {
        ProjectSeen s{vd::writeDrawing(MainDrawing()), CurrentProjectFileName, MainForm->windowTitle(),
                      MainForm->commandbarMainMenu()->Caption(MenuId::Undo), {}, UndoStepCount(), MainDrawing().modified()};
        for (QTreeWidgetItemIterator it(ProjectTree()); *it; ++it)
            s.tree << (*it)->text(0);
        return s;
    }
};

void ExpectSame(const ProjectSeen &was, const ProjectSeen &is)
{
    EXPECT_TRUE(is.contents == was.contents) << "the project's objects changed";
    EXPECT_EQ(is.name.toStdString(), was.name.toStdString());
    EXPECT_EQ(is.caption.toStdString(), was.caption.toStdString());
    EXPECT_EQ(is.tree.join(QLatin1Char('|')).toStdString(), was.tree.join(QLatin1Char('|')).toStdString());
    EXPECT_EQ(is.steps, was.steps);
    EXPECT_EQ(is.undo.toStdString(), was.undo.toStdString());
    EXPECT_EQ(is.modified, was.modified);
}

} // namespace

TEST_F(RefusedOpenTest, AFileRefusedAtAnyDoorLeavesTheOpenProjectAsItWas)
{
    const QString folder = ProjectsFolder();
    MainForm->MainMenuExecute(MenuId::DefaultNewProject);
    auto line = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &MainDrawing()));
    line->setStartPoint({10, 10});
    line->setEndPoint({50, 10});
    line->setLayerName(QStringLiteral("FLOORPLAN"));
    line->setLabel(QStringLiteral("1,0,-1,0,1,1,1,0,0,0,0,1,,,0,,Floor Plans,25,"));
    MainDrawing().add(line);
    ASSERT_TRUE(SaveProjectFile(folder, QStringLiteral("House.vdf")));

    // The files refused, made from the project as another program or a damage leaves them; each
    // also as the default new project of a templates folder of its own.
    const auto variant = [&](const QString &name, const std::function<void(vd::Document &)> &change) {
        vd::Document doc;
        ASSERT_TRUE(doc.open(folder + QStringLiteral("/House.vdf")));
        change(doc);
        ASSERT_TRUE(vd::saveDrawing(doc, folder + QLatin1Char('/') + name).ok());
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/templates ") + name));
        ASSERT_TRUE(vd::saveDrawing(doc, folder + QStringLiteral("/templates ") + name + QStringLiteral("/Default New Project.vdf")).ok());
    };
    const auto version = [](vd::Document &doc) -> vd::XPropList & {
        return GetMainPropertyObjectProcedure(doc, QStringLiteral("VERSIONINFOPROPERTIES"))->xprops();
    };
    const QString noNote = QStringLiteral("No note.vdf"), newer = QStringLiteral("Newer.vdf");
    const QString noInventory = QStringLiteral("No inventory.vdf");
    variant(noNote, [&](vd::Document &doc) { ASSERT_TRUE(version(doc).remove(QStringLiteral("OWNERNOTE"))); });
    variant(newer, [&](vd::Document &doc) { version(doc).setValue(QStringLiteral("FILEVERSION"), 1.3); });
    variant(noInventory, [](vd::Document &doc) {
        const vd::EntityPtr inventory = GetMainPropertyObjectProcedure(doc, QStringLiteral("SYMBOLDBINFOPROPERTIES"));
        ASSERT_TRUE(inventory);
        doc.erase(inventory);
    });
    const struct
    {
        QString file;
        QString title, told; // the loader's message
        bool always;         // shown whatever the door shows
    } refusals[] = {
        {noNote, QStringLiteral("Error Loading File"),
         QStringLiteral("The following error occurred while trying to load the file No note.vdf:\n\n"
                        "The version record of the file has no key \"OWNERNOTE\"."),
         false},
        {newer, QStringLiteral("Newer File Format"),
         QStringLiteral("The file being loaded was created with a newer version of the program and it cannot be loaded "
                        "with this older version of the program."),
         true},
        {noInventory, QStringLiteral("Error Loading File"),
         QStringLiteral("The following error occurred while trying to load the file No inventory.vdf:\n\n"
                        "The file has no project inventory record (SYMBOLDBINFOPROPERTIES); it is not a project or "
                        "template of this program, or it is damaged."),
         false},
    };
    // vdftool validate gives each the open's verdict, in its words, and passes the project.
    for (const auto &r : refusals) {
        const QString path = folder + QLatin1Char('/') + r.file;
        const ToolRun validate = Vdftool({QStringLiteral("validate"), path});
        EXPECT_EQ(validate.code, 1) << r.file.toStdString();
        EXPECT_EQ(validate.out.toStdString(), "");
        EXPECT_EQ(validate.err.trimmed().toStdString(),
                  (path + QStringLiteral(": ") + r.title + QStringLiteral(": ") + r.told.section(QStringLiteral("\n\n"), -1)).toStdString());
    }
    EXPECT_EQ(Vdftool({QStringLiteral("validate"), folder + QStringLiteral("/House.vdf")}).code, 0);
    const struct
    {
        const char *door;
        std::function<void(const QString &file)> open;
        QString ownMessage; // the door's title, in place of the loader's message but for one always shown
    } doors[] = {
        {"File > Open", [&](const QString &file) { OpenProjectFile(folder, file); }, {}},
        {"a recent project",
         [&](const QString &file) {
             AddProjectToMRU(folder, file);
             MainForm->MainMenuExecute(119);
         },
         {}},
        {"a template picked",
         [&](const QString &file) {
             ProjectServices.ChooseProjectFile = [&](bool, QString &f, QString &n) {
                 f = folder;
                 n = file;
                 return true;
             };
             MainForm->MainMenuExecute(108);
         },
         {}},
        {"a recent template",
         [&](const QString &file) {
             AddTemplateToMRU(folder, file);
             MainForm->MainMenuExecute(103);
         },
         {}},
        {"the default new project",
         [&](const QString &file) {
             const QString templates = TemplatesPath;
             TemplatesPath = folder + QStringLiteral("/templates ") + file;
             MainForm->MainMenuExecute(MenuId::DefaultNewProject);
             TemplatesPath = templates;
         },
         QStringLiteral("Default New Project Error")},
    };

    // The project as opened, then with a change to take back (marked, so each door asks whether
    // to save it first: No).
    OpenProjectFile(folder, QStringLiteral("House.vdf"));
    for (const bool changed : {false, true}) {
        if (changed) {
            MainForm->MainMenuExecute(MenuId::SelectAll);
            MainForm->MainMenuExecute(MenuId::Delete);
            ASSERT_EQ(UndoStepCount(), 1);
            ASSERT_FALSE(MainDrawing().entityAtPoint({30, 10}, 0.1));
        }
        const ProjectSeen before = ProjectSeen::Now();
        ASSERT_EQ(before.name, QStringLiteral("House.vdf"));
        ASSERT_EQ(before.caption, QStringLiteral("Quorvel 4.0 [ House.vdf ]"));
        ASSERT_EQ(before.modified, changed);
        for (const auto &door : doors)
            for (const auto &r : refusals) {
                SCOPED_TRACE(std::string(door.door) + ", " + r.file.toStdString() + (changed ? ", changed" : ""));
                ModalHandler user(PressButton(QStringLiteral("No")));
                door.open(r.file);
                QStringList titles;
                if (changed)
                    titles << QStringLiteral("Save Changes");
                // One message: the loader's, or the door's own naming the cause.
                const bool own = !door.ownMessage.isEmpty() && !r.always;
                titles << (own ? door.ownMessage : r.title);
                EXPECT_EQ(user.Titles, titles) << user.Messages.join(QLatin1Char('|')).toStdString();
                const QString told = user.Messages.value(titles.size() - 1);
                if (own)
                    EXPECT_TRUE(told.endsWith(r.told.section(QStringLiteral("\n\n"), -1))) << told.toStdString();
                else
                    EXPECT_EQ(told, r.title + QStringLiteral(": ") + r.told);
                EXPECT_TRUE(LoadFileKeptProject());
                ExpectSame(before, ProjectSeen::Now());
            }
    }

    // The history is the project's still: Undo gives back the line.
    MainForm->MainMenuExecute(MenuId::Undo);
    EXPECT_TRUE(MainDrawing().entityAtPoint({30, 10}, 0.1));
    EXPECT_EQ(UndoPosition, 0);
}
