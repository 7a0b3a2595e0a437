// Every door a file from elsewhere comes in by, worked as the user works it in the started
// program: Insert A Snippet (the file picked in the program's file browser), a smart block and
// a graphic object dropped from their panels, a template picked for a new project and the
// reports' header block. Each file holds one hostile value; the door tells it once, in one
// message naming the file and the objects, and the activity log lists it; what comes into
// the project is sound, is one undo step, and the project saved afterwards opens with no
// "Damaged Project" message. A project of a newer format is refused by the open and by
// `vdftool validate` alike, a version of 1e300 among them.
#include "app/export/program_export.h"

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
#include "libraries/model/graphic_object_files.h"
#include "libraries/model/smart_block_files.h"
#include "libraries/ui/graphic_object_panels.h"
#include "shell/core/app_paths.h"
#include "shell/core/delimited.h"
#include "shell/core/numbers.h"
#include "support/modal_handler.h"
#include "support/plan_drawing.h"
#include "support/reports_window.h"
#include "support/screenshot.h"
#include "support/tool_run.h"

#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr long InsertASnippet = 138, SaveAsSnippet = 140, BrowseForTemplate = 108;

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
    MainForm->MainMenuExecute(SaveAsSnippet);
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
        MainForm->MainMenuExecute(InsertASnippet);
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

        const ToolRun validate = RunTool(QStringLiteral(VDFTOOL), {QStringLiteral("validate"), path});
        EXPECT_EQ(validate.code, 1);
        EXPECT_EQ(validate.err.trimmed(), path + QStringLiteral(": Newer File Format: ") + text);
        const QString json = path + QStringLiteral(".json"), back = path + QStringLiteral(".back.vdf");
        EXPECT_EQ(RunTool(QStringLiteral(VDFTOOL), {QStringLiteral("tojson"), path, json}).code, 0);
        const ToolRun compiled = RunTool(QStringLiteral(VDFTOOL), {QStringLiteral("fromjson"), json, back});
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
