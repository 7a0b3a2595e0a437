// Every door a file from elsewhere comes in by, worked as the user works it in the started
// program: Insert A Snippet (the file picked in the program's file browser), a smart block and
// a graphic object dropped from their panels, a template picked for a new project and the
// reports' header block. Each file holds one hostile value; the door tells it once, in one
// message naming the file and the objects, and the activity log lists it; what comes into
// the project is sound, is one undo step, and the project saved afterwards opens with no
// "Damaged Project" message. A project of a newer format is refused by the open and by
// `vdftool validate` alike, a version of 1e300 among them.
#include "app/export/program_export.h"

#include "document/model/project_damage.h"
#include "document/model/project_files.h"
#include "document/model/project_info.h"
#include "document/model/property_records.h"
#include "document/model/version_info.h"
#include "platform/qvl/qvl_text.h"
#include "document/model/editing_services.h"
#include "editing/model/clipboard.h"
#include "editing/model/snippet_files.h"
#include "editing/model/undo_history.h"
#include "editing/ui/snippet_commands.h"
#include "inventory_ui/frm_database_manager.h"
#include "libraries/model/graphic_object_files.h"
#include "libraries/model/library_names.h"
#include "libraries/model/smart_block_files.h"
#include "libraries/ui/graphic_object_commands.h"
#include "libraries/ui/graphic_object_panels.h"
#include "shell/window/menu_table.h"
#include "shell/core/app_paths.h"
#include "shell/core/delimited.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "support/drawing_bytes.h"
#include "support/furnished_project.h"
#include "support/modal_handler.h"
#include "support/plan_drawing.h"
#include "support/reports_window.h"
#include "support/screenshot.h"
#include "support/tool_run.h"

#include <QDirIterator>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr long BrowseForTemplate = 108;

QString Documents(TempHome &home, const char *folder)
{
    return home.file(QStringLiteral("share/Tellmar Software/Quorvel 4.0/Documents/") + QLatin1String(folder));
}

// A drawing of the user's own for a smart block or a graphic object: a 3" x 1" rectangle
// and a line.
vd::EntityPtr AddRectAndLine(vd::Document &doc, const QString &label = QString())
{
    auto r = std::make_shared<vd::RectEnt>();
    r->setWidth(3);
    r->setHeight(1);
    r->setLabel(label);
    doc.add(r);
    auto line = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &doc));
    line->setStartPoint({0, 0});
    line->setEndPoint({3, 1});
    line->setLabel(label);
    doc.add(line);
    return line;
}

class FileDoors : public ExportFromTheProgram
{
protected:
    // The panels list their folders once per run: their hostile files are there before the start.
    void PrepareHome() override
    {
        LinkInstalledSymbols();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString blocks = Documents(home, "Smart Blocks") + QStringLiteral("/Mine");
        ASSERT_TRUE(QDir().mkpath(blocks));
        // Saved as the editor saves one, then its line made to end far beyond any plan.
        const QString broken = blocks + QStringLiteral("/Broken Header.vdf");
        vd::Document block;
        const vd::EntityPtr line = AddRectAndLine(block);
        ASSERT_TRUE(SaveSmartBlockFile(block, broken, QStringLiteral("Broken")).ok());
        brokenLine = line->handle();
        vd::Document saved;
        ASSERT_TRUE(saved.open(broken));
        vd::entityCast<vd::LineEnt>(saved.findByHandle(brokenLine))->setEndPoint({1e39, 1});
        ASSERT_TRUE(vd::saveDrawing(saved, broken).ok());

        const QString graphics = Documents(home, "Graphic Objects") + QStringLiteral("/Mine");
        ASSERT_TRUE(QDir().mkpath(graphics));
        vd::Document graphic;
        AddGraphicObjectRecord(graphic, 1e-300); // a ratio of 1:1e300
        AddRectAndLine(graphic, QStringLiteral("0,0,0,0,0,0,0,0,0,0,0,1")); // drawn at floor-plan scale
        ASSERT_TRUE(vd::saveDrawing(graphic, graphics + QStringLiteral("/Far Ratio.vdf")).ok());
    }

    QString ActivityLog() const
    {
        QFile f(programFiles() + QStringLiteral("/QVL4 Activity Log File.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // A panel's item dropped on the middle of the drawing, as the drag from the panel drops it.
    static void DropPanelItem(int tab, const QString &name)
    {
        ShowSecondWindowTab(tab);
        LibraryPanel *panel = tab == SmartBlocksTab ? SmartBlocksPanel() : GraphicObjectsPanel();
        ASSERT_TRUE(panel);
        QString tag;
        for (long n = 1; n <= panel->ItemCount(); ++n)
            if (QFileInfo(panel->ItemTag(n)).fileName() == name)
                tag = panel->ItemTag(n);
        ASSERT_FALSE(tag.isEmpty()) << name.toStdString() << " is not in the panel";
        QWidget *drawing = MainForm->VDPro1()->Widget();
        QMimeData data;
        data.setData(LibraryItemMimeType(), (QString::number(tab) + QLatin1Char('\n') + tag).toUtf8());
        const QPointF at(drawing->width() / 2.0, drawing->height() / 2.0);
        for (QEvent::Type type : {QEvent::DragEnter, QEvent::Drop}) {
            QDropEvent e(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier, type);
            QApplication::sendEvent(drawing, &e);
        }
    }

    // The objects of the project's categories, by handle.
    static QStringList CategoryObjects()
    {
        QStringList handles;
        for (const vd::EntityPtr &e : MainDrawing().entities())
            if (e->layerName().compare(PropertiesLayerName(), Qt::CaseInsensitive) != 0)
                handles << e->handle();
        return handles;
    }

    QString brokenLine; // the line of the broken smart block that ends far beyond any plan
};

// Each object of the project within the drawing's bounds: what came in can be saved and opened.
void ExpectSound(const QStringList &handles)
{
    for (const QString &h : handles) {
        const vd::EntityPtr e = MainDrawing().findByHandle(h);
        ASSERT_TRUE(e) << h.toStdString();
        const vd::Box b = e->bbox();
        if (b.isEmpty())
            continue;
        EXPECT_TRUE(vd::isSaneNumber(b.xmin) && vd::isSaneNumber(b.xmax) && vd::isSaneNumber(b.ymin) && vd::isSaneNumber(b.ymax))
            << e->typeName().toStdString() << " " << h.toStdString() << " reaches " << b.xmax;
        if (ISOBJECTAWALL(e->label()) != 0) {
            bool ok = false;
            const double length = NumberFromText(GetDelimitedField(e->label(), 12, QStringLiteral(",")), &ok);
            EXPECT_TRUE(ok && std::isfinite(length) && std::fabs(length) < vd::kMaxCoordinate) << e->label().toStdString();
        }
    }
}

} // namespace

TEST_F(FileDoors, EachDoorTellsItsHostileValueOnceAndBringsInOnlyWhatIsSound)
{
    // Two 12' walls saved as a snippet by the user.
    const double f = GetScaleRatioValue();
    const PageRect page = PageBoundaries[1];
    const vd::Pt o{page.MinX + 1, page.MinY + 1};
    const std::vector<vd::EntityPtr> first = DrawWallWithTool(o, {o.x + 144 * f, o.y});
    const std::vector<vd::EntityPtr> second = DrawWallWithTool({o.x, o.y + 60 * f}, {o.x + 144 * f, o.y + 60 * f});
    ASSERT_TRUE(first.size() == 1 && second.size() == 1);
    const double wallWidth = first[0]->bbox().width();
    const QString firstWall = first[0]->handle(), secondWall = second[0]->handle();
    const QString folder = ProjectsFolder();
    SnippetWindows.BrowseForFile = [folder](const SnippetBrowseRequest &, QString &path, QString &name) {
        path = folder;
        name = QStringLiteral("walls.vdf");
        return true;
    };
    MainForm->MainMenuExecute(MenuId::SelectAll);
    MainForm->MainMenuExecute(MenuId::SaveAsSnippet);
    const QString snippet = folder + QStringLiteral("/walls.vdf");
    ASSERT_TRUE(QFileInfo::exists(snippet));
    ClearSelection(2);
    ASSERT_TRUE(SaveProjectFile(folder, QStringLiteral("House.vdf")));
    const QString ratio = QStringLiteral("%1:%2").arg(ProjectInfo.ScaleRatio[0]).arg(ProjectInfo.ScaleRatio[1]);

    // The snippet with one hostile value; its walls found by their handles in it.
    const auto hostileSnippet = [&](const QString &name, const std::function<QStringList(vd::Document &, const QString &)> &damage) {
        vd::Document doc;
        EXPECT_TRUE(doc.open(snippet));
        QString wall;
        for (const vd::EntityPtr &e : doc.entities())
            if (ISOBJECTAWALL(e->label()) != 0 && wall.isEmpty())
                wall = e->handle();
        const QStringList told = damage(doc, wall);
        EXPECT_TRUE(vd::saveDrawing(doc, folder + QLatin1Char('/') + name).ok());
        return told;
    };
    const auto insertSnippet = [folder](const QString &name) {
        SnippetWindows.BrowseForFile = [folder, name](const SnippetBrowseRequest &, QString &path, QString &file) {
            path = folder;
            file = name;
            return true;
        };
        MainForm->MainMenuExecute(MenuId::InsertSnippet);
    };

    const struct Door
    {
        const char *what;
        QString title, logWord, file;
        std::function<QStringList()> prepare; // writes the hostile file; the lines the door tells
        std::function<void()> enter;          // the user going in by the door
        bool intoProject;                     // one undo step of what came in
        std::function<void(const QStringList &added)> after;
    } doors[] = {
        {"a snippet whose wall's length is no number", "Damaged Snippet", "Damaged snippet", "nan wall.vdf",
         [&] {
             return hostileSnippet(QStringLiteral("nan wall.vdf"), [](vd::Document &doc, const QString &wall) {
                 const vd::EntityPtr w = doc.findByHandle(wall);
                 QString label = w->label();
                 SetDataStringField(label, 12, QStringLiteral("nan"), QStringLiteral(","));
                 w->setLabel(label);
                 return QStringList{QStringLiteral("Wall on Floor Plans, Walls (handle %1): repaired: its length in the label "
                                                   "is not a number: now as drawn, 144 inches long")
                                        .arg(wall)};
             });
         },
         [&] { insertSnippet(QStringLiteral("nan wall.vdf")); }, true,
         [](const QStringList &added) {
             int walls = 0;
             for (const QString &h : added) {
                 const vd::EntityPtr e = MainDrawing().findByHandle(h);
                 if (ISOBJECTAWALL(e->label()) == 0)
                     continue;
                 ++walls;
                 EXPECT_NEAR(GETVALUEFROMSTRINGBYPOSITION(e->label(), 12, QStringLiteral(",")), 144, 1e-6);
             }
             EXPECT_EQ(walls, 2);
         }},
        {"a snippet at a scale ratio of 1:1e300", "Damaged Snippet", "Damaged snippet", "far ratio.vdf",
         [&] {
             return hostileSnippet(QStringLiteral("far ratio.vdf"), [&](vd::Document &doc, const QString &) {
                 GetMainPropertyObjectProcedure(doc, ClipboardRecordName())
                     ->xprops()
                     .setValue(ClipboardScaleRatioKey(), QVariantList{1.0, 1e300, 0.0});
                 return QStringList{QStringLiteral("Snippet scale ratio: repaired: it is 1:1e+300, not a ratio from 1:1 to "
                                                   "1:9999: now the project's %1, its objects not rescaled")
                                        .arg(ratio)};
             });
         },
         [&] { insertSnippet(QStringLiteral("far ratio.vdf")); }, true,
         [&](const QStringList &added) {
             // The walls keep the size they were drawn at: 12'.
             int walls = 0;
             for (const QString &h : added) {
                 const auto e = vd::entityCast<vd::PolylineEnt>(MainDrawing().findByHandle(h));
                 if (!e || ISOBJECTAWALL(e->label()) == 0)
                     continue;
                 ++walls;
                 EXPECT_NEAR(e->bbox().width(), wallWidth, 1e-6);
             }
             EXPECT_EQ(walls, 2);
         }},
        {"a snippet with a wall's corner far beyond any plan", "Damaged Snippet", "Damaged snippet", "far corner.vdf",
         [&] {
             return hostileSnippet(QStringLiteral("far corner.vdf"), [](vd::Document &doc, const QString &wall) {
                 auto w = vd::entityCast<vd::PolylineEnt>(doc.findByHandle(wall));
                 vd::Vertex v = w->vertexAt(1);
                 v.x = 1e39;
                 w->setVertexAt(1, v);
                 return QStringList{QStringLiteral("Wall on Floor Plans, Walls (handle %1): dropped: corner 2 is 1e+39, far "
                                                   "beyond any plan")
                                        .arg(wall)};
             });
         },
         [&] { insertSnippet(QStringLiteral("far corner.vdf")); }, true,
         [](const QStringList &added) {
             int walls = 0;
             for (const QString &h : added)
                 walls += ISOBJECTAWALL(MainDrawing().findByHandle(h)->label()) != 0 ? 1 : 0;
             EXPECT_EQ(walls, 1); // the other one dropped
         }},
        {"a smart block whose line ends far beyond any plan", "Damaged Smart Block", "Damaged smart block", "Broken Header.vdf",
         [&] { return QStringList{QStringLiteral("Line on layer \"0\" (handle %1): dropped:").arg(brokenLine)}; },
         [] { DropPanelItem(SmartBlocksTab, QStringLiteral("Broken Header")); }, true,
         [](const QStringList &added) {
             ASSERT_EQ(added.size(), 1);
             const auto insert = vd::entityCast<vd::InsertEnt>(MainDrawing().findByHandle(added[0]));
             ASSERT_TRUE(insert && insert->blockRef());
             EXPECT_EQ(insert->blockRef()->count(), 1); // the rectangle; the line dropped
         }},
        {"a graphic object drawn at 1:1e300", "Damaged Graphic Object", "Damaged graphic object", "Far Ratio.vdf",
         [] {
             return QStringList{QStringLiteral("Graphic object scale ratio: repaired: it is 1:1e+300, not a ratio from 1:1 "
                                               "to 1:9999: now 1:96")};
         },
         [] { DropPanelItem(GraphicObjectsTab, QStringLiteral("Far Ratio")); }, true,
         [](const QStringList &added) {
             ASSERT_EQ(added.size(), 1);
             const auto insert = vd::entityCast<vd::InsertEnt>(MainDrawing().findByHandle(added[0]));
             ASSERT_TRUE(insert);
             EXPECT_NEAR(insert->xScale(), ProjectInfo.ScaleRatioValue * 96, 1e-9);
         }},
        {"a template with a wall's corner far beyond any plan", "Damaged Template", "Damaged template", "Far Corner.vdf",
         [&] {
             vd::Document doc;
             EXPECT_TRUE(doc.open(folder + QStringLiteral("/House.vdf")));
             auto w = vd::entityCast<vd::PolylineEnt>(doc.findByHandle(secondWall));
             vd::Vertex v = w->vertexAt(1);
             v.x = 1e39;
             w->setVertexAt(1, v);
             EXPECT_TRUE(vd::saveDrawing(doc, folder + QStringLiteral("/Far Corner.vdf")).ok());
             return QStringList{QStringLiteral("Wall on Floor Plans, Walls (handle %1): dropped: corner 2 is 1e+39, far "
                                               "beyond any plan")
                                    .arg(secondWall)};
         },
         [folder] {
             ProjectServices.ChooseProjectFile = [folder](bool isTemplate, QString &f, QString &n) {
                 EXPECT_TRUE(isTemplate);
                 f = folder;
                 n = QStringLiteral("Far Corner.vdf");
                 return true;
             };
             MainForm->MainMenuExecute(BrowseForTemplate);
         },
         false,
         [&](const QStringList &) {
             EXPECT_TRUE(MainDrawing().modified());
             EXPECT_TRUE(MainDrawing().findByHandle(firstWall));
             EXPECT_FALSE(MainDrawing().findByHandle(secondWall));
         }},
        {"a report's header block whose line ends far beyond any plan", "Damaged Header Block", "Damaged header block",
         "Broken Header.vdf",
         [&] { return QStringList{QStringLiteral("Line on layer \"0\" (handle %1): dropped:").arg(brokenLine)}; },
         [&] {
             SmartBlockFileServices.ChooseFile = [&](const QString &, QString &f, QString &n) {
                 f = Documents(home, "Smart Blocks") + QStringLiteral("/Mine");
                 n = QStringLiteral("Broken Header.vdf");
                 return true;
             };
             InReportsWindow([](frmReports &reports) { reports.ctcmdSelectHeader()->click(); });
         },
         false, {}},
    };

    int n = 0;
    for (const Door &door : doors) {
        SCOPED_TRACE(door.what);
        ++n;
        const QStringList told = door.prepare();
        ASSERT_FALSE(HasFailure());
        {
            ModalHandler leave(PressButton(QStringLiteral("No")));
            OpenProjectFile(folder, QStringLiteral("House.vdf"));
        }
        ASSERT_FALSE(MainDrawing().modified());
        const QStringList before = CategoryObjects();
        const long steps = UndoPosition;

        ModalHandler answers([&](QWidget *modal) {
            if (modal->windowTitle() == door.title)
                SaveScreenshot(modal, QStringLiteral("file_door_%1_message.png").arg(n));
            CloseModal(modal);
        });
        answers.Leave << QStringLiteral("frmReports"); // worked by the reports' own handler
        door.enter();
        QStringList shown;
        for (const QString &m : answers.Messages)
            if (m.startsWith(door.title + QStringLiteral(": ")))
                shown << m;
        ASSERT_EQ(shown.size(), 1) << answers.Messages.join(QLatin1Char('|')).toStdString() << ActivityLog().right(3000).toStdString();
        EXPECT_TRUE(shown[0].startsWith(QStringLiteral("%1: \"%2\" is damaged").arg(door.title, door.file))) << shown[0].toStdString();
        const QString log = ActivityLog();
        EXPECT_TRUE(log.contains(QStringLiteral("%1: %2 (%3 found)").arg(door.logWord, door.file).arg(told.size())))
            << door.logWord.toStdString() << "\n" << shown[0].toStdString();
        for (const QString &line : told) {
            EXPECT_TRUE(shown[0].contains(QStringLiteral("\n- ") + line)) << line.toStdString() << "\n" << shown[0].toStdString();
            EXPECT_TRUE(log.contains(QStringLiteral("    - ") + line)) << line.toStdString();
        }

        QStringList added;
        for (const QString &h : CategoryObjects())
            if (!before.contains(h))
                added << h;
        ExpectSound(CategoryObjects());
        if (door.after)
            door.after(added);
        if (door.intoProject) {
            ASSERT_FALSE(added.isEmpty());
            EXPECT_EQ(UndoPosition, steps + 1);
            // One Ctrl+Z takes it all back, and one Ctrl+Y brings it again.
            MainForm->MainMenuExecute(MenuId::Undo);
            EXPECT_EQ(CategoryObjects(), before);
            MainForm->MainMenuExecute(MenuId::Redo);
            EXPECT_EQ(CategoryObjects().size(), before.size() + added.size());
        }

        // What came in is sound: the project saved now opens with no message.
        const QString saved = QStringLiteral("after %1.vdf").arg(n);
        ASSERT_TRUE(SaveProjectFile(folder, saved));
        ModalHandler reopen(PressButton(QStringLiteral("No")));
        OpenProjectFile(folder, saved);
        EXPECT_EQ(reopen.Titles, QStringList()) << reopen.Messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(CurrentProjectFileName, saved);
        EXPECT_FALSE(MainDrawing().modified());
    }
}

// A project whose file version is above the program's is refused by the open as "Newer File
// Format", and `vdftool validate` and `fromjson` fail on it saying the same, whatever else
// the file holds.
TEST_F(FileDoors, ANewerFileFormatIsRefusedByTheOpenAndByVdftoolAlike)
{
    const QString folder = ProjectsFolder();
    ASSERT_TRUE(SaveProjectFile(folder, QStringLiteral("House.vdf")));
    for (const double version : {1.3, 1e300}) {
        SCOPED_TRACE(version);
        vd::Document doc;
        ASSERT_TRUE(doc.open(folder + QStringLiteral("/House.vdf")));
        GetMainPropertyObjectProcedure(doc, QStringLiteral("VERSIONINFOPROPERTIES"))
            ->xprops()
            .setValue(QStringLiteral("FILEVERSION"), version);
        // Damage the open never gets to tell.
        GetMainPropertyObjectProcedure(doc, QStringLiteral("VERSIONINFOPROPERTIES"))
            ->xprops()
            .setValue(QStringLiteral("RETAILCOSTPERCENT"), 1e300);
        const QString name = QStringLiteral("newer %1.vdf").arg(version), path = folder + QLatin1Char('/') + name;
        ASSERT_TRUE(vd::saveDrawing(doc, path).ok());

        ModalHandler answers(PressButton(QStringLiteral("No")));
        OpenProjectFile(folder, name);
        ASSERT_EQ(answers.Titles, QStringList{QStringLiteral("Newer File Format")});
        const QString text = answers.Messages[0].mid(QStringLiteral("Newer File Format: ").size());

        const ToolRun validate = Vdftool({QStringLiteral("validate"), path});
        EXPECT_EQ(validate.code, 1);
        EXPECT_EQ(validate.err.trimmed(), path + QStringLiteral(": Newer File Format: ") + text);
        const QString json = path + QStringLiteral(".json"), back = path + QStringLiteral(".back.vdf");
        EXPECT_EQ(Vdftool({QStringLiteral("tojson"), path, json}).code, 0);
        const ToolRun compiled = Vdftool({QStringLiteral("fromjson"), json, back});
        EXPECT_EQ(compiled.code, 1);
        EXPECT_EQ(compiled.err.trimmed(), json + QStringLiteral(": Newer File Format: ") + text);
        EXPECT_FALSE(QFileInfo::exists(back));
    }
}

// A symbol library's cache holding a symbol part far beyond any plan: the first Duplex Outlet
// placed from it tells it ("Damaged Symbol Library", naming the cache and the part dropped),
// the next one placed says nothing new, and the project saved afterwards opens with no message.
TEST_F(FileDoors, ASymbolLibrarysDamageIsToldOnceAtItsFirstSymbol)
{
    const QString symbol = QStringLiteral("Duplex Outlet");
    QString cache, part;
    for (const QFileInfo &f : QDir(LibrariesPath).entryInfoList({QStringLiteral("*_cache.vdf")}, QDir::Files)) {
        vd::Document doc;
        ASSERT_TRUE(doc.open(f.filePath()));
        vd::Block *block = doc.blocks().find(symbol);
        if (!block || block->count() < 2)
            continue;
        const vd::EntityPtr e = block->at(0);
        e->transform(vd::Affine2D::translation(1e39, 0));
        part = e->handle();
        ASSERT_TRUE(vd::saveDrawing(doc, f.filePath()).ok());
        cache = f.fileName();
        break;
    }
    ASSERT_FALSE(cache.isEmpty()) << "no library holds the " << symbol.toStdString();

    const double f = GetScaleRatioValue();
    const vd::Pt o{PageBoundaries[1].MinX + 2, PageBoundaries[1].MinY + 2};
    {
        ModalHandler answers;
        ASSERT_TRUE(PlaceStarterSymbol(symbol, o));
        ASSERT_EQ(answers.Messages.size(), 1) << answers.Messages.join(QLatin1Char('|')).toStdString();
        const QString &shown = answers.Messages[0];
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Damaged Symbol Library: \"%1\" is damaged").arg(cache))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral(" in block \"%1\" (handle %2): dropped:").arg(symbol, part))) << shown.toStdString();
        EXPECT_TRUE(ActivityLog().contains(QStringLiteral("Damaged symbol library: %1 (1 found)").arg(cache)));
    }
    {
        ModalHandler answers;
        ASSERT_TRUE(PlaceStarterSymbol(symbol, {o.x + 60 * f, o.y}));
        EXPECT_EQ(answers.Titles, QStringList());
    }
    ExpectSound(CategoryObjects());

    const QString folder = ProjectsFolder();
    ASSERT_TRUE(SaveProjectFile(folder, QStringLiteral("Outlets.vdf")));
    ModalHandler reopen(PressButton(QStringLiteral("No")));
    OpenProjectFile(folder, QStringLiteral("Outlets.vdf"));
    EXPECT_EQ(reopen.Titles, QStringList()) << reopen.Messages.join(QLatin1Char('|')).toStdString();
}

// What the program installs comes in by its doors with nothing to tell: a judge that finds
// fault with a field the program writes would greet every user with a damage message. The
// first start (the shipped wall snap defaults, the installed libraries copied); each template
// picked for a new project; each smart block by Insert A Smart Block and as the reports'
// header block; each graphic object by Insert A Graphic Object; each entry of each library
// picked from its pop-up and put down; each inventory file listed in the inventory manager.
// What came in saves and opens again quietly, and `vdftool validate` passes it.
class InstalledFiles : public StartedProgramTest
{
protected:
    void PrepareHome() override
    {
        LinkInstalledSymbols();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(QFile::link(buildData + QStringLiteral("/Tellmar Software/Quorvel 4.0/Libraries"),
                                home.file("share/Tellmar Software/Quorvel 4.0/Libraries")));
        SeedStarterSmartBlocks();
        SeedStarterInventory();
        // What the start tells is held until the main window stands, then shown over it.
        atStart = std::make_unique<ModalHandler>();
    }
    QString Installed(const QString &folder) const
    {
        return buildData + QStringLiteral("/Tellmar Software/Quorvel 4.0/") + folder;
    }
    static QStringList Files(const QString &folder)
    {
        QStringList files;
        QDirIterator it(folder, {QStringLiteral("*.vdf")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    }
    std::unique_ptr<ModalHandler> atStart;
};

TEST_F(InstalledFiles, EachComesInByItsDoorWithNothingToTell)
{
    ASSERT_TRUE(atStart);
    QApplication::processEvents();
    EXPECT_EQ(atStart->Messages, QStringList()) << "at the start";
    atStart.reset();
    // Every message box on the way is a fault; the windows that ask (the custom size of a
    // symbol) are closed.
    QStringList told;
    ModalHandler user([&told](QWidget *modal) {
        if (modal->windowTitle() == QLatin1String("Save Changes"))
            return PressButton(QStringLiteral("No"))(modal);
        if (qobject_cast<frmMsgBox *>(modal))
            told << modal->windowTitle();
        CloseModal(modal);
    });
    user.Leave << QStringLiteral("frmReports") << QStringLiteral("frmDatabaseManager");
    const auto quiet = [&user](const QString &door) {
        QStringList shown;
        for (const QString &m : user.Messages)
            if (!m.startsWith(QLatin1String("Save Changes: ")))
                shown << m;
        user.Messages.clear();
        EXPECT_EQ(shown, QStringList()) << door.toStdString();
    };
    int doors = 0;

    QStringList templates = Files(Installed(QStringLiteral("Documents/New Project Templates")));
    templates << Installed(QStringLiteral("_Blank_Project.vdf"));
    for (const QString &path : templates) {
        ProjectServices.ChooseProjectFile = [path](bool, QString &f, QString &n) {
            f = QFileInfo(path).absolutePath();
            n = QFileInfo(path).fileName();
            return true;
        };
        MainForm->MainMenuExecute(BrowseForTemplate);
        quiet(path);
        ++doors;
    }

    const QString blocks = Installed(QStringLiteral("Documents/Smart Blocks"));
    for (const QString &path : Files(blocks)) {
        SmartBlockFileServices.ChooseFile = [path](const QString &, QString &f, QString &n) {
            f = QFileInfo(path).absolutePath();
            n = QFileInfo(path).fileName();
            return true;
        };
        const long before = MainDrawing().count();
        MainForm->MainMenuExecute(144); // Insert A Smart Block...
        EXPECT_EQ(MainDrawing().count(), before + 1) << path.toStdString();
        ClearSelection(2);
        InReportsWindow([](frmReports &reports) { reports.ctcmdSelectHeader()->click(); });
        quiet(path);
        doors += 2;
    }

    for (const QString &path : Files(Installed(QStringLiteral("Documents/Graphic Objects")))) {
        GraphicObjectWindows.BrowseForFile = [path](const SnippetBrowseRequest &, QString &f, QString &n) {
            f = QFileInfo(path).absolutePath();
            n = QFileInfo(path).fileName();
            return true;
        };
        const long before = MainDrawing().count();
        MainForm->MainMenuExecute(141); // Insert A Graphic Object...
        EXPECT_EQ(MainDrawing().count(), before + 1) << path.toStdString();
        ClearSelection(2);
        quiet(path);
        ++doors;
    }

    // Each entry of each library, as its pop-up starts it: a symbol is put down with a click,
    // a drawing tool left at once.
    const PageRect page = PageBoundaries[1];
    int entries = 0, placed = 0;
    for (const QFileInfo &f : QDir(LibrariesPath).entryInfoList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name)) {
        long main = 0, sub = 0, kind = 0;
        if (GETCATEGORIESFROMLIBRARYNAME(f.fileName(), main, sub, kind) != 0)
            continue;
        SymbolInfo info;
        for (long n = 1; ReadLibrarySymbolRecord(f.filePath(), n, info).ok(); ++n, ++entries) {
            if (PickLibraryEntry(f.filePath(), n, main, sub, kind, info.LastSizeIndex)) {
                const vd::Pt at{page.MinX + 2 + (placed % 10) * 0.6, page.MinY + 2 + (placed / 10 % 10) * 0.6};
                const long before = MainDrawing().count();
                SendViewMouse(QEvent::MouseMove, at);
                SendViewMouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
                SendViewMouse(QEvent::MouseButtonRelease, at, Qt::LeftButton);
                placed += MainDrawing().count() > before ? 1 : 0;
            }
            ExitDrawingTool(false);
            quiet(QStringLiteral("%1, entry %2 (%3)").arg(f.fileName()).arg(n).arg(info.SymbolName.trimmed()));
        }
    }
    EXPECT_GT(entries, 50);
    EXPECT_GT(placed, 30);
    doors += entries;

    // Each inventory file, listed in the inventory manager.
    QStringList keys;
    for (const QFileInfo &f : QDir(DatabasePath).entryInfoList({QStringLiteral("*.zqi")}, QDir::Files, QDir::Name))
        keys << f.completeBaseName();
    ASSERT_GT(keys.size(), 20);
    bool listed = false;
    QTimer manager;
    QObject::connect(&manager, &QTimer::timeout, [&] {
        auto *window = qobject_cast<frmDatabaseManager *>(QApplication::activeModalWidget());
        if (!window || listed)
            return;
        listed = true;
        QTimer::singleShot(0, window, [window, &keys] {
            for (const QString &key : keys)
                EXPECT_EQ(window->SelectCategoryNode(key, -1), 0) << key.toStdString();
            window->close();
        });
    });
    manager.start(0);
    MainForm->MainMenuExecute(242); // Inventory Manager...
    EXPECT_TRUE(listed);
    quiet(QStringLiteral("the inventory manager"));
    doors += int(keys.size());

    // All of it in one project: saved, it opens with nothing to tell and validates.
    const QString folder = ProjectsFolder();
    ASSERT_TRUE(SaveProjectFile(folder, QStringLiteral("Installed.vdf")));
    OpenProjectFile(folder, QStringLiteral("Installed.vdf"));
    quiet(QStringLiteral("the project saved"));
    const ToolRun validate = Vdftool({QStringLiteral("validate"), folder + QStringLiteral("/Installed.vdf")});
    EXPECT_EQ(validate.code, 0) << validate.err.toStdString();
    EXPECT_EQ(told, QStringList());
    EXPECT_GT(doors, 100);
    // Also what a window of its own (the reports') answered: every door logs what it tells.
    QFile log(ActivityLogFilePath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    for (const QString &line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n')))
        EXPECT_FALSE(line.contains(QLatin1String("Damaged ")) || line.contains(QLatin1String("- Refused: "))) << line.toStdString();
}

// What the program writes at a door comes back in by it with nothing to tell, and `vdftool
// validate` passes it: a snippet and a graphic object saved from the plan, a template saved
// from the project, a smart block as the program writes one. One step past each end of each
// field the door reads, written into the file's bytes, is told by the door, or refuses the file,
// and `vdftool validate` says the same of it.
TEST_F(FileDoors, WhatTheProgramWritesAtADoorComesBackQuietAndAStepPastEachEndIsTold)
{
    const QString folder = ProjectsFolder();
    const double f = GetScaleRatioValue();
    const vd::Pt o{PageBoundaries[1].MinX + 2, PageBoundaries[1].MinY + 2};
    const auto browseTo = [folder](const QString &name) {
        return [folder, name](const SnippetBrowseRequest &, QString &path, QString &file) {
            path = folder;
            file = name;
            return true;
        };
    };
    auto saving = std::make_unique<ModalHandler>();
    // A rectangle drawn on the plan made a graphic object; with a wall and an outlet, a snippet.
    ASSERT_TRUE(DrawRectangleWithTool(o, {o.x + 30 * f, o.y + 20 * f}));
    MainForm->MainMenuExecute(MenuId::SelectAll);
    GraphicObjectWindows.BrowseForFile = browseTo(QStringLiteral("Mine Object.vdf"));
    MainForm->MainMenuExecute(143); // Save As Graphic Object...
    ClearSelection(2);
    ASSERT_EQ(DrawWallWithTool({o.x, o.y + 40 * f}, {o.x + 144 * f, o.y + 40 * f}).size(), 1u);
    ASSERT_TRUE(PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {o.x + 60 * f, o.y + 60 * f}));
    MainForm->MainMenuExecute(MenuId::SelectAll);
    SnippetWindows.BrowseForFile = browseTo(QStringLiteral("Mine.vdf"));
    MainForm->MainMenuExecute(MenuId::SaveAsSnippet);
    ClearSelection(2);
    SaveServices.ChooseSaveFile = [folder](bool, QString &f, QString &n) {
        f = folder;
        n = QStringLiteral("Mine Template.vdf");
        return true;
    };
    MainForm->MainMenuExecute(112); // Save As New Project Template...
    const QString header = folder + QStringLiteral("/Header.vdf");
    ASSERT_TRUE(QFile::copy(buildData + QStringLiteral("/Tellmar Software/Quorvel 4.0/Documents/Smart Blocks/Headers/Estimate Header.vdf"),
                            header));
    for (const char *name : {"Mine.vdf", "Mine Object.vdf", "Mine Template.vdf"})
        ASSERT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(name)))
            << name << saving->Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(saving->Titles, QStringList());
    saving.reset();

    enum Kind { Snippet, Graphic, Template, Block };
    const auto enter = [&](Kind kind, const QString &name) {
        switch (kind) {
        case Snippet:
            SnippetWindows.BrowseForFile = browseTo(name);
            MainForm->MainMenuExecute(MenuId::InsertSnippet);
            break;
        case Graphic:
            GraphicObjectWindows.BrowseForFile = browseTo(name);
            MainForm->MainMenuExecute(141); // Insert A Graphic Object...
            break;
        case Template:
            ProjectServices.ChooseProjectFile = [folder, name](bool, QString &f, QString &n) {
                f = folder;
                n = name;
                return true;
            };
            MainForm->MainMenuExecute(BrowseForTemplate);
            break;
        case Block:
            SmartBlockFileServices.ChooseFile = [folder, name](const QString &, QString &f, QString &n) {
                f = folder;
                n = name;
                return true;
            };
            MainForm->MainMenuExecute(144); // Insert A Smart Block...
            break;
        }
        ClearSelection(2);
    };
    const auto validate = [&](const QString &name) {
        return Vdftool({QStringLiteral("validate"), folder + QLatin1Char('/') + name});
    };

    // Back in with nothing to tell.
    const struct
    {
        Kind kind;
        const char *file;
    } written[] = {{Snippet, "Mine.vdf"}, {Graphic, "Mine Object.vdf"}, {Template, "Mine Template.vdf"}, {Block, "Header.vdf"}};
    for (const auto &w : written) {
        SCOPED_TRACE(w.file);
        ModalHandler answers(PressButton(QStringLiteral("No")));
        enter(w.kind, QLatin1String(w.file));
        QStringList shown = answers.Messages;
        shown.removeIf([](const QString &m) { return m.startsWith(QLatin1String("Save Changes: ")); });
        EXPECT_EQ(shown, QStringList());
        const ToolRun v = validate(QLatin1String(w.file));
        EXPECT_EQ(v.code, 0) << v.err.toStdString();
    }

    // One step past each end. A value is a record's key: its CBOR and type code.
    const struct Step
    {
        Kind kind;
        const char *source, *record, *key;
        int code;
        QCborValue value;
        const char *title; // the door's message
        const char *line;  // its line for the value, up to what the repair makes of it ("" for a refusal)
    } steps[] = {
        {Snippet, "Mine.vdf", "MAINPROPERTIES", "SCALERATIO", vd::XCode::Point, QCborArray{1.0, 0.0, 0.0}, "Damaged Snippet",
         "Snippet scale ratio: repaired: it is 1:0, not a ratio from 1:1 to 1:9999"},
        {Snippet, "Mine.vdf", "MAINPROPERTIES", "SCALERATIO", vd::XCode::Point, QCborArray{1.0, 10000.0, 0.0}, "Damaged Snippet",
         "Snippet scale ratio: repaired: it is 1:10000, not a ratio from 1:1 to 1:9999"},
        // A lone number where the pair goes: the repair writes the pair.
        {Snippet, "Mine.vdf", "MAINPROPERTIES", "SCALERATIO", vd::XCode::Double, 48.0, "Damaged Snippet",
         "Snippet scale ratio: repaired: it is \"48\", not a ratio from 1:1 to 1:9999"},
        {Snippet, "Mine.vdf", "MAINPROPERTIES", "FILEVERSION", vd::XCode::Double, 2.0, "Newer Snippet File", ""},
        {Graphic, "Mine Object.vdf", "MAINPROPERTIES", "SCALERATIODECIMAL", vd::XCode::Double, 1e-4, "Damaged Graphic Object",
         "Graphic object scale ratio: repaired: it is 1:10000, not a ratio from 1:1 to 1:9999"},
        {Graphic, "Mine Object.vdf", "MAINPROPERTIES", "SCALERATIODECIMAL", vd::XCode::Double,
         std::numeric_limits<double>::infinity(), "Damaged Graphic Object",
         "Graphic object scale ratio: repaired: it is infinite, not a ratio from 1:1 to 1:9999"},
        {Graphic, "Mine Object.vdf", "MAINPROPERTIES", "FILEVERSION", vd::XCode::Double, 2.0, "Newer Graphic Object File", ""},
        {Block, "Header.vdf", "BUILDINGBLOCKFILEPROPERTIES", "TYPE", vd::XCode::Int32, 10100, "Damaged Smart Block",
         "Smart block properties: repaired: its kind is 10100, not 10101: now 10101"},
        {Block, "Header.vdf", "BUILDINGBLOCKFILEPROPERTIES", "TYPE", vd::XCode::Int32, 10102, "Damaged Smart Block",
         "Smart block properties: repaired: its kind is 10102, not 10101: now 10101"},
        // The kind of a wire.
        {Block, "Header.vdf", "BUILDINGBLOCKFILEPROPERTIES", "TYPE", vd::XCode::Int32, 254, "Damaged Smart Block",
         "Smart block properties: repaired: its kind is 254, not 10101: now 10101"},
        {Block, "Header.vdf", "BUILDINGBLOCKFILEPROPERTIES", "STYLE", vd::XCode::Int32, 0, "Damaged Smart Block",
         "Smart block properties: repaired: its style is 0, not 1: now 1"},
        {Block, "Header.vdf", "BUILDINGBLOCKFILEPROPERTIES", "STYLE", vd::XCode::Int32, 2, "Damaged Smart Block",
         "Smart block properties: repaired: its style is 2, not 1: now 1"},
        {Block, "Header.vdf", "BUILDINGBLOCKFILEPROPERTIES", "DESCRIPTION", vd::XCode::Text, QString(256, QLatin1Char('d')),
         "Damaged Smart Block",
         "Smart block properties: repaired: its description is 256 characters long, more than its 255: cut to its first 255 characters"},
        {Block, "Header.vdf", "BUILDINGBLOCKFILEPROPERTIES", "TEXT", vd::XCode::Text, QString(256, QLatin1Char('t')),
         "Damaged Smart Block",
         "Smart block properties: repaired: its text is 256 characters long, more than its 255: cut to its first 255 characters"},
        {Block, "Header.vdf", "BUILDINGBLOCKFILEPROPERTIES", "FILEVERSION", vd::XCode::Double, 0.99, "Error Loading File", ""},
        {Block, "Header.vdf", "BUILDINGBLOCKFILEPROPERTIES", "FILEVERSION", vd::XCode::Double, 2.0, "Error Loading File", ""},
    };
    int n = 0;
    for (const Step &s : steps) {
        const QString name = QStringLiteral("step %1.vdf").arg(++n);
        SCOPED_TRACE(QStringLiteral("%1 %2 = %3").arg(QLatin1String(s.key)).arg(n).arg(s.value.toVariant().toString().left(20)).toStdString());
        DrawingBytes bytes = DrawingBytes::fromFile(folder + QLatin1Char('/') + QLatin1String(s.source));
        ASSERT_TRUE(bytes.changeRecord(QLatin1String(s.record), [&s](QCborMap &m) {
            EXPECT_TRUE(DrawingBytes::SetXProp(m, QLatin1String(s.key), s.code, s.value));
        }));
        ASSERT_TRUE(bytes.save(folder + QLatin1Char('/') + name));
        const long before = MainDrawing().count();
        ModalHandler answers;
        enter(s.kind, name);
        ASSERT_EQ(answers.Titles, QStringList{QLatin1String(s.title)}) << answers.Messages.join(QLatin1Char('|')).toStdString();
        const ToolRun v = validate(name);
        EXPECT_EQ(v.code, 1);
        if (!*s.line) {
            EXPECT_EQ(MainDrawing().count(), before) << "a refused file brings nothing in";
            continue;
        }
        EXPECT_TRUE(answers.Messages[0].contains(QStringLiteral("\n- ") + QLatin1String(s.line))) << answers.Messages[0].toStdString();
        EXPECT_TRUE(v.err.contains(QStringLiteral(": damaged: ") + QLatin1String(s.line))) << v.err.toStdString();
        if (s.kind == Block) {
            // The block brings in what the judge made of its record.
            const vd::EntityPtr insert = MainDrawing().entityAt(MainDrawing().count() - 1);
            EXPECT_EQ(GetDelimitedField(insert->label(), 3, QStringLiteral(",")), QStringLiteral("10101"));
            EXPECT_EQ(GetDelimitedField(insert->label(), 4, QStringLiteral(",")), QStringLiteral("1"));
            EXPECT_LE(GetDelimitedField(insert->label(), 13, QStringLiteral(",")).size(), 255);
        }
    }
    // All that came in saves and opens again with nothing to tell.
    ASSERT_TRUE(SaveProjectFile(folder, QStringLiteral("All In.vdf")));
    ModalHandler reopen(PressButton(QStringLiteral("No")));
    OpenProjectFile(folder, QStringLiteral("All In.vdf"));
    EXPECT_EQ(reopen.Titles, QStringList()) << reopen.Messages.join(QLatin1Char('|')).toStdString();
}

// A symbol library's record that the library could not have made (its data file changed
// elsewhere) is refused when its symbol is picked, or when the symbol is made from it, with
// one message naming the library's file and what is wrong: nothing is placed and nothing is
// written to the record. Put back, the symbol places with nothing to tell.
TEST_F(FileDoors, ASymbolLibraryRecordTheProjectCouldNotHaveIsRefusedAtThePlacement)
{
    const QString symbol = QStringLiteral("Duplex Outlet");
    QString dat;
    long index = 0;
    SymbolInfo sound;
    ASSERT_TRUE(FindLibraryEntry(symbol, dat, index, sound));
    const QString library = QFileInfo(dat).completeBaseName();
    long main = 0, sub = 0, kind = 0;
    ASSERT_EQ(GETCATEGORIESFROMLIBRARYNAME(library, main, sub, kind), 0);
    // Picked in the library's pop-up, which knows the library by its name; put down with a click.
    const PageRect page = PageBoundaries[1];
    const auto pickAndPlace = [&] {
        PickLibraryEntry(dat, index, main, sub, kind);
        const vd::Pt at{page.MinX + 3, page.MinY + 3};
        SendViewMouse(QEvent::MouseMove, at);
        SendViewMouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        SendViewMouse(QEvent::MouseButtonRelease, at, Qt::LeftButton);
        ClearSymbolCursor();
    };
    const QString lead = QStringLiteral("Damaged Symbol Library: \"%1.dat\" is damaged: its symbol \"%2\" cannot be placed as the "
                                        "library keeps it: ")
                             .arg(library, symbol);
    const QString own = QStringLiteral("not the library's own %1, %2 and %3").arg(main).arg(sub).arg(kind);
    const struct
    {
        const char *what;
        std::function<void(SymbolInfo &)> damage;
        QString told;
    } cases[] = {
        {"category 9", [](SymbolInfo &r) { r.MainCategory = 9; },
         QStringLiteral("its category, sub-category and kind are 9, %1 and %2, %3").arg(sub).arg(kind).arg(own)},
        {"category -1", [](SymbolInfo &r) { r.MainCategory = -1; },
         QStringLiteral("its category, sub-category and kind are -1, %1 and %2, %3").arg(sub).arg(kind).arg(own)},
        {"another sub-category", [](SymbolInfo &r) { r.SubCategory = 5; },
         QStringLiteral("its category, sub-category and kind are %1, 5 and %2, %3").arg(main).arg(kind).arg(own)},
        {"a wire's kind", [](SymbolInfo &r) { r.ItemType = FinishedWireItemType; },
         QStringLiteral("its category, sub-category and kind are %1, %2 and 254, %3").arg(main).arg(sub).arg(own)},
        // Told when the symbol is made from the record.
        {"a version that is no number", [](SymbolInfo &r) { r.Version = std::numeric_limits<float>::quiet_NaN(); },
         QStringLiteral("its library version is not a number")},
        {"a name holding a comma", [](SymbolInfo &r) { r.SymbolName = QStringLiteral("Duplex, Outlet"); },
         QStringLiteral("its name \"Duplex, Outlet\" holds a comma, which parts the fields of a label")},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SymbolInfo damaged = sound;
        c.damage(damaged);
        ASSERT_EQ(PutLibrarySymbolRecord(dat, index, damaged), 0);
        QFile file(dat);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        const long before = MainDrawing().count();
        ModalHandler answers([&n](QWidget *modal) {
            if (n++ == 0)
                SaveScreenshot(modal, QStringLiteral("file_door_symbol_record_message.png"));
            CloseModal(modal);
        });
        pickAndPlace();
        ASSERT_EQ(answers.Messages.size(), 1) << answers.Messages.join(QLatin1Char('|')).toStdString();
        const QString name = c.what == std::string("a name holding a comma") ? QStringLiteral("Duplex, Outlet") : symbol;
        EXPECT_TRUE(answers.Messages[0].startsWith(QString(lead).replace(QStringLiteral("\"") + symbol + QStringLiteral("\" cannot"),
                                                                         QStringLiteral("\"") + name + QStringLiteral("\" cannot"))
                                                   + c.told))
            << answers.Messages[0].toStdString();
        EXPECT_EQ(MainDrawing().count(), before) << "nothing is placed";
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes) << "nothing is written to the record";
    }
    ASSERT_EQ(PutLibrarySymbolRecord(dat, index, sound), 0);
    const long before = MainDrawing().count();
    ModalHandler answers;
    pickAndPlace();
    EXPECT_EQ(answers.Titles, QStringList());
    EXPECT_EQ(MainDrawing().count(), before + 1);
}

// The reports' header block is told once in a run, under its own name: when it is picked, and
// not again when the Reports window opens or when the report is sent to the Estimates with
// it, where the program makes a smart block file of its own of the header.
TEST_F(FileDoors, AReportHeaderBlockIsToldOnceUnderItsOwnName)
{
    SmartBlockFileServices.ChooseFile = [this](const QString &, QString &f, QString &n) {
        f = Documents(home, "Smart Blocks") + QStringLiteral("/Mine");
        n = QStringLiteral("Broken Header.vdf");
        return true;
    };
    QStringList shown;
    {
        ModalHandler answers;
        answers.Leave << QStringLiteral("frmReports");
        InReportsWindow([](frmReports &reports) { reports.ctcmdSelectHeader()->click(); });
        shown << answers.Messages;
        answers.Messages.clear();
        InReportsWindow([](frmReports &) {});
        shown << answers.Messages;
    }
    shown << SendProjectReportTo(101);
    QStringList told;
    for (const QString &m : shown)
        if (m.startsWith(QLatin1String("Damaged ")))
            told << m.section(QStringLiteral(" is damaged"), 0, 0);
    EXPECT_EQ(told, QStringList{QStringLiteral("Damaged Header Block: \"Broken Header.vdf\"")});
    EXPECT_EQ(ActivityLog().count(QStringLiteral("Damaged header block: ")), 1);
    EXPECT_FALSE(MainDrawing().entitiesOnLayer(GetCategoryLayerName(4, 0)).empty()) << "the report was sent";

    const QString folder = ProjectsFolder();
    ASSERT_TRUE(SaveProjectFile(folder, QStringLiteral("Sent.vdf")));
    ModalHandler reopen(PressButton(QStringLiteral("No")));
    OpenProjectFile(folder, QStringLiteral("Sent.vdf"));
    EXPECT_EQ(reopen.Titles, QStringList()) << reopen.Messages.join(QLatin1Char('|')).toStdString();
}

// A furnished plan whose text box or symbol drawing was damaged elsewhere: each fault is told
// by the name of what holds it, mended where it comes in, and the project saved after it opens
// with nothing to tell.
class FurnishedDoors : public DeskProgramTest
{
protected:
    void PrepareHome() override
    {
        DeskProgramTest::PrepareHome();
        SeedStarterInventory();
        SeedStarterSmartBlocks();
    }
};

TEST_F(FurnishedDoors, ATextBoxOrBlockTextDamagedElsewhereIsToldByNameAndMendedAsItComesIn)
{
    FurnishedProject made;
    const QString data = buildData + QStringLiteral("/Tellmar Software/Quorvel 4.0/Documents");
    FurnishProject(made, data + QStringLiteral("/Smart Blocks/Headers"), QStringLiteral("Estimate Header.vdf"),
                   data + QStringLiteral("/Graphic Objects/Drawing Marks"), QStringLiteral("North Arrow.vdf"));
    ASSERT_FALSE(HasFatalFailure());
    const QString folder = ProjectsFolder();
    ASSERT_TRUE(SaveProjectFile(folder, QStringLiteral("Furnished.vdf")));
    MainForm->MainMenuExecute(MenuId::SelectAll);
    SnippetWindows.BrowseForFile = [folder](const SnippetBrowseRequest &, QString &f, QString &n) {
        f = folder;
        n = QStringLiteral("Plan.vdf");
        return true;
    };
    MainForm->MainMenuExecute(MenuId::SaveAsSnippet);
    ClearSelection(2);
    // The snippet's text box text: its parts keep the project's handles as the box's id.
    QString snippetText;
    {
        vd::Document snippet;
        ASSERT_TRUE(snippet.open(folder + QStringLiteral("/Plan.vdf")));
        for (const vd::EntityPtr &e : snippet.entities())
            if (TextBoxRoleOf(*e) == TextBoxPrimary && TextBoxUrlField(*e, TextBoxIdField) == made.textBox)
                snippetText = e->handle();
        ASSERT_FALSE(snippetText.isEmpty());
    }
    constexpr qint64 InsertionPointKey = 23, TextStringKey = 34;
    const struct
    {
        const char *what;
        const char *source;
        std::function<bool(DrawingBytes &)> damage;
        QString title, told;
        std::function<void()> after;
    } cases[] = {
        {"a text box text without its place", "Furnished.vdf",
         [&](DrawingBytes &b) {
             return b.changeObject(made.textBox.toULongLong(nullptr, 16), [](QCborMap &m) { m.remove(InsertionPointKey); });
         },
         QStringLiteral("Damaged Project"),
         QStringLiteral("Text Box on Floor Plans (handle %1): repaired: it lies at 0, 0, outside its text box: now laid out in "
                        "its box again")
             .arg(made.textBox),
         [&] {
             // It takes new text as the user types it into the pane.
             EXPECT_TRUE(ChangeTextBoxText(MainDrawing().findByHandle(made.textBox), QStringLiteral("Moved")));
             ClearSelection(2);
         }},
        {"a snippet's text box text without its label", "Plan.vdf",
         [&](DrawingBytes &b) {
             return b.changeObject(snippetText.toULongLong(nullptr, 16),
                                   [](QCborMap &m) { m[qint64(DrawingBytes::LabelKey)] = QString(); });
         },
         QStringLiteral("Damaged Snippet"),
         QStringLiteral("Text Box on Floor Plans (handle %1): repaired: its label is blank: now its text box's").arg(snippetText),
         {}},
        {"a symbol drawing's text far too long", "Furnished.vdf",
         [](DrawingBytes &b) {
             return b.changeBlockObject(QStringLiteral("Single Pole Switch"), 2,
                                        [](QCborMap &m) { m[TextStringKey] = QString(65536, QLatin1Char('x')); });
         },
         QStringLiteral("Damaged Project"), QStringLiteral("Text in block \"Single Pole Switch\" (handle "),
         [&] { EXPECT_TRUE(MainDrawing().findByHandle(made.switchBox)) << "the switch keeps its place"; }},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("damaged %1.vdf").arg(++n);
        DrawingBytes bytes = DrawingBytes::fromFile(folder + QLatin1Char('/') + QLatin1String(c.source));
        ASSERT_TRUE(c.damage(bytes));
        ASSERT_TRUE(bytes.save(folder + QLatin1Char('/') + name));
        QStringList shown;
        {
            ModalHandler answers(PressButton(QStringLiteral("No")));
            if (QLatin1String(c.source) == QLatin1String("Plan.vdf")) {
                OpenProjectFile(folder, QStringLiteral("Furnished.vdf"));
                SnippetWindows.BrowseForFile = [folder, name](const SnippetBrowseRequest &, QString &f, QString &file) {
                    f = folder;
                    file = name;
                    return true;
                };
                MainForm->MainMenuExecute(MenuId::InsertSnippet);
                ClearSelection(2);
            } else {
                OpenProjectFile(folder, name);
            }
            shown = answers.Messages;
        }
        ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(shown[0].startsWith(c.title + QStringLiteral(": "))) << shown[0].toStdString();
        const QStringList lines = shown[0].split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^- ")));
        EXPECT_EQ(lines.size(), 1) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(QStringLiteral("\n- ") + c.told)) << shown[0].toStdString();
        if (c.after)
            c.after();
        const QString saved = QStringLiteral("saved ") + name;
        ASSERT_TRUE(SaveProjectFile(folder, saved));
        ModalHandler reopen(PressButton(QStringLiteral("No")));
        OpenProjectFile(folder, saved);
        EXPECT_EQ(reopen.Titles, QStringList()) << reopen.Messages.join(QLatin1Char('|')).toStdString();
    }
}
