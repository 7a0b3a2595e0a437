// What comes into a project by a door other than File > Open is held to the project's own
// reach (its pages and scale ratio) as the open holds it: worked as the user works each door in
// the started program (Insert A Snippet, Insert A Smart Block, Insert A Graphic Object, a new
// project from a template, the reports' header block, Paste into another project), a symbol
// scaled 1e7, a text of 100,000 characters or an object larger than the project's pages come
// in repaired and told once by the door, the view still shows the plan, the project saved
// afterwards opens with nothing to tell, and `vdftool validate` of the file tells the same
// repair. A project whose version record lacks a key the open reads is refused by the open and
// by validate alike; a file of an earlier version without the keys added since opens quietly.
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "document/model/project_damage.h"
#include "document/model/project_files.h"
#include "document/model/property_records.h"
#include "editing/model/clipboard.h"
#include "editing/model/snippet_files.h"
#include "editing/model/undo_history.h"
#include "editing/ui/snippet_commands.h"
#include "libraries/model/graphic_object_files.h"
#include "libraries/model/smart_block_files.h"
#include "libraries/ui/graphic_object_commands.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/numbers.h"
#include "support/furnished_project.h"
#include "support/plan_drawing.h"
#include "support/reports_window.h"
#include "support/screenshot.h"
#include "support/started_program.h"
#include "support/tool_run.h"
#include "support/view_darkness.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr long BrowseForTemplate = 108, InsertGraphicObject = 141, InsertSmartBlock = 144;

// What each line of a door's message or of validate's findings says was done ("repaired: ..."),
// without the object it names (whose handle is the project's or the file's).
QStringList DoneTexts(const QString &told)
{
    QStringList done;
    static const QRegularExpression repair(QStringLiteral("(repaired|dropped): .*$"));
    for (const QString &line : told.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = repair.match(line);
        if (m.hasMatch())
            done << m.captured(0);
    }
    return done;
}

// A text of `n` characters at the program's default height, on layer "0".
vd::EntityPtr AddLongText(vd::Document &doc, int n)
{
    auto text = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &doc));
    text->setInsertionPoint({0.5, 0.5});
    text->setTextString(QString(n, QLatin1Char('x')));
    doc.add(text);
    return text;
}

// A 3" x 1" rectangle, the user's own drawing in a smart block or a graphic object.
void AddFrame(vd::Document &doc)
{
    auto r = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &doc));
    r->setWidth(3);
    r->setHeight(1);
    doc.add(r);
}

// A symbol of the block `block`, copied from `from`, scaled `scale`, on layer "0".
void AddSymbol(vd::Document &doc, const vd::Document &from, const QString &block, double scale)
{
    ASSERT_TRUE(vd::copyBlockTo(doc, from, block));
    auto insert = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &doc));
    insert->setBlockName(block);
    insert->setInsertionPoint({1, 1});
    insert->setXScale(scale);
    insert->setYScale(scale);
    doc.add(insert);
}

class DoorReach : public DeskProgramTest
{
protected:
    void PrepareHome() override
    {
        DeskProgramTest::PrepareHome();
        SeedStarterInventory();
    }
    QString folder() { return ProjectsFolder(); }
    QString path(const QString &name) { return folder() + QLatin1Char('/') + name; }

    // The door's file browser, whichever asks, pointed at `name` in the projects folder.
    void Browse(const QString &name)
    {
        const QString f = folder();
        const auto browse = [f, name](const SnippetBrowseRequest &, QString &p, QString &n) {
            p = f;
            n = name;
            return true;
        };
        SnippetWindows.BrowseForFile = browse;
        GraphicObjectWindows.BrowseForFile = browse;
        SmartBlockFileServices.ChooseFile = [f, name](const QString &, QString &p, QString &n) {
            p = f;
            n = name;
            return true;
        };
        ProjectServices.ChooseProjectFile = [f, name](bool, QString &p, QString &n) {
            p = f;
            n = name;
            return true;
        };
    }
};

} // namespace

TEST_F(DoorReach, EachDoorHoldsWhatComesInToTheProjectsReachAndValidateTellsTheSame)
{
    // The house: a wall and an outlet at 1:48 on one page, saved with a snippet of both.
    const double f = GetScaleRatioValue();
    const PageRect page = PageBoundaries[1];
    const vd::Pt o{page.MinX + 1, page.MinY + 1};
    ASSERT_EQ(DrawWallWithTool(o, {o.x + 144 * f, o.y}).size(), 1u);
    const vd::EntityPtr outlet = PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {o.x + 60 * f, o.y + 30 * f});
    ASSERT_TRUE(outlet);
    const QString outletBlock = vd::entityCast<vd::InsertEnt>(outlet)->blockName();
    Browse(QStringLiteral("Room.vdf"));
    MainForm->MainMenuExecute(MenuId::SelectAll);
    MainForm->MainMenuExecute(MenuId::SaveAsSnippet);
    ClearSelection(2);
    ASSERT_TRUE(QFileInfo::exists(path(QStringLiteral("Room.vdf"))));
    ASSERT_TRUE(SaveProjectFile(folder(), QStringLiteral("House.vdf")));
    vd::Document house;
    ASSERT_TRUE(house.open(path(QStringLiteral("House.vdf"))));
    // What the house costs, and with the room inserted once more as it was saved.
    const QString houseTotal = ReportTotal();
    MainForm->MainMenuExecute(MenuId::InsertSnippet);
    ClearSelection(2);
    const QString withRoom = ReportTotal();
    ASSERT_NE(withRoom, houseTotal);
    {
        ModalHandler leave(PressButton(QStringLiteral("No")));
        MainForm->MainMenuExecute(MenuId::DefaultNewProject);
    }

    // A project of 3 x 3 pages, where a rectangle 3000" wide is at home: cut from it with a
    // small one, they go into the house by Paste.
    ASSERT_EQ(SetPageGrid(3, 3, 1), 0);
    ASSERT_TRUE(DrawRectangleWithTool({o.x, o.y}, {o.x + 3000, o.y + 10}));
    ASSERT_TRUE(DrawRectangleWithTool({o.x, o.y + 20}, {o.x + 3, o.y + 22}));
    ASSERT_TRUE(SaveProjectFile(folder(), QStringLiteral("Pages.vdf")));
    {
        ModalHandler none;
        OpenProjectFile(folder(), QStringLiteral("Pages.vdf"));
        ASSERT_EQ(none.Titles, QStringList()) << "the rectangle is at home there";
    }
    // Cut there, it stays on the clipboard across the opens.
    MainForm->MainMenuExecute(MenuId::SelectAll);
    MainForm->MainMenuExecute(MenuId::Cut);

    // Each hostile file as the door's writer leaves it, then changed.
    const auto snippetWith = [&](const QString &name, const std::function<void(vd::Document &)> &change) {
        vd::Document doc;
        ASSERT_TRUE(doc.open(path(QStringLiteral("Room.vdf"))));
        change(doc);
        ASSERT_TRUE(vd::saveDrawing(doc, path(name)).ok());
    };
    const auto scaleOutlets = [outletBlock](vd::Document &doc) {
        for (const vd::EntityPtr &e : doc.entities())
            if (const auto in = vd::entityCast<vd::InsertEnt>(e); in && in->blockName() == outletBlock) {
                in->setXScale(1e7);
                in->setYScale(1e7);
            }
    };
    snippetWith(QStringLiteral("Huge Outlet Snippet.vdf"), scaleOutlets);
    snippetWith(QStringLiteral("Long Wall Snippet.vdf"), [](vd::Document &doc) {
        for (const vd::EntityPtr &e : doc.entities())
            if (ISOBJECTAWALL(e->label()) != 0)
                e->scale(e->bbox().center(), 1e5, 1);
    });
    {
        vd::Document doc;
        ASSERT_TRUE(doc.open(path(QStringLiteral("House.vdf"))));
        scaleOutlets(doc);
        ASSERT_TRUE(vd::saveDrawing(doc, path(QStringLiteral("Huge Outlet Template.vdf"))).ok());
    }
    const auto smartBlockWith = [&](const QString &name, const std::function<void(vd::Document &)> &add) {
        vd::Document doc;
        AddFrame(doc);
        add(doc);
        ASSERT_TRUE(SaveSmartBlockFile(doc, path(name), name).ok());
    };
    const auto graphicObjectWith = [&](const QString &name, const std::function<void(vd::Document &)> &add) {
        vd::Document doc;
        AddGraphicObjectRecord(doc, f);
        AddFrame(doc);
        add(doc);
        ASSERT_TRUE(vd::saveDrawing(doc, path(name)).ok());
    };
    const auto longText = [](vd::Document &doc) { AddLongText(doc, 100000); };
    const auto hugeOutlet = [&](vd::Document &doc) { AddSymbol(doc, house, outletBlock, 1e7); };
    smartBlockWith(QStringLiteral("Long Text Block.vdf"), longText);
    smartBlockWith(QStringLiteral("Huge Outlet Block.vdf"), hugeOutlet);
    graphicObjectWith(QStringLiteral("Long Text Object.vdf"), longText);
    graphicObjectWith(QStringLiteral("Huge Outlet Object.vdf"), hugeOutlet);
    ASSERT_FALSE(HasFailure());

    const QString symbolBeyond = QStringLiteral("repaired: horizontal scale is 1e+07, the symbol reaches beyond the drawing: now ");
    const QString shrunk = QStringLiteral("repaired: horizontal scale is 1, the symbol reaches beyond the drawing: now %1")
                               .arg(QString::number(f, 'g', 6));
    const struct Door
    {
        const char *what;
        QString file;  // what the door brings in ("" for Paste)
        QString title; // of the door's one message, "" for none
        QString done;  // a repair it tells
        std::function<void()> enter;
        bool validateTells = !title.isEmpty(); // validate judges a smart block as Insert A Smart Block
        // One undo step of what came in (a template is a project of its own, a header the reports').
        bool intoProject = true;
        // The room's outlet comes in priced as it was saved, repaired or not.
        bool bringsTheRoom = false;
    } doors[] = {
        // Judged against the project's scale ratio before its reach: set to its size at 100 %.
        {"a snippet's outlet scaled 1e7", QStringLiteral("Huge Outlet Snippet.vdf"), QStringLiteral("Damaged Snippet"),
         QStringLiteral("repaired: its scale is 1e+07, not 1 % to 1000 % of its scale at the project's 1:48 (%1): now %1")
             .arg(QString::number(f, 'g', 6)), [] { MainForm->MainMenuExecute(MenuId::InsertSnippet); }, true, true, true},
        {"a snippet's wall 100,000 times its length", QStringLiteral("Long Wall Snippet.vdf"), QStringLiteral("Damaged Snippet"),
         QStringLiteral("it reaches beyond the drawing's bounds"), [] { MainForm->MainMenuExecute(MenuId::InsertSnippet); },
         true, true, true},
        {"a smart block holding a text of 100,000 characters", QStringLiteral("Long Text Block.vdf"),
         QStringLiteral("Damaged Smart Block"), shrunk, [] { MainForm->MainMenuExecute(InsertSmartBlock); }},
        {"a smart block holding an outlet scaled 1e7", QStringLiteral("Huge Outlet Block.vdf"), QStringLiteral("Damaged Smart Block"),
         symbolBeyond + QStringLiteral("1"), [] { MainForm->MainMenuExecute(InsertSmartBlock); }},
        {"a graphic object holding a text of 100,000 characters", QStringLiteral("Long Text Object.vdf"),
         QStringLiteral("Damaged Graphic Object"), shrunk, [] { MainForm->MainMenuExecute(InsertGraphicObject); }},
        {"a graphic object holding an outlet scaled 1e7", QStringLiteral("Huge Outlet Object.vdf"),
         QStringLiteral("Damaged Graphic Object"), symbolBeyond + QStringLiteral("1"),
         [] { MainForm->MainMenuExecute(InsertGraphicObject); }},
        {"a template's outlet scaled 1e7", QStringLiteral("Huge Outlet Template.vdf"), QStringLiteral("Damaged Template"),
         symbolBeyond + QString::number(f, 'g', 6), [] { MainForm->MainMenuExecute(BrowseForTemplate); }, true, false},
        // Fitted to the page's width on the report's pages, the long text is at home there.
        {"a header block holding a text of 100,000 characters", QStringLiteral("Long Text Block.vdf"), QString(), QString(),
         [] { InReportsWindow([](frmReports &reports) { reports.ctcmdSelectHeader()->click(); }); }, true, false},
        {"a header block holding an outlet scaled 1e7", QStringLiteral("Huge Outlet Block.vdf"), QStringLiteral("Damaged Header Block"),
         symbolBeyond + QStringLiteral("1"),
         [] { InReportsWindow([](frmReports &reports) { reports.ctcmdSelectHeader()->click(); }); }, true, false},
        {"a rectangle larger than the house's pages cut from another project", QString(), QStringLiteral("Paste"),
         QStringLiteral("dropped: it reaches beyond the drawing's bounds"), [&] {
             SendViewMouse(QEvent::MouseMove, {o.x + 100 * f, o.y + 60 * f});
             MainForm->MainMenuExecute(MenuId::Paste);
         }},
    };

    int n = 0;
    for (const Door &door : doors) {
        SCOPED_TRACE(door.what);
        ++n;
        {
            ModalHandler leave(PressButton(QStringLiteral("No")));
            OpenProjectFile(folder(), QStringLiteral("House.vdf"));
        }
        ASSERT_EQ(CurrentProjectFileName, QStringLiteral("House.vdf"));
        Browse(door.file);
        const int objects = MainDrawing().count();
        const long steps = UndoPosition;
        ModalHandler answers([&](QWidget *modal) {
            if (modal->windowTitle() == door.title)
                SaveScreenshot(modal, QStringLiteral("door_reach_%1_message.png").arg(n));
            PressButton(QStringLiteral("No"))(modal);
        });
        answers.Leave << QStringLiteral("frmReports");
        door.enter();
        ClearSelection(2);
        // The door's one message; the reports' own about a header too tall for the page is theirs.
        QStringList shown;
        for (const QString &m : answers.Messages)
            if (!m.startsWith(QLatin1String("Save Changes: ")) && !m.startsWith(QLatin1String("Page Block Too Large: ")))
                shown << m;
        if (door.title.isEmpty()) {
            EXPECT_EQ(shown, QStringList());
        } else {
            EXPECT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(shown.value(0).startsWith(door.title + QStringLiteral(": "))) << shown.value(0).toStdString();
            EXPECT_TRUE(shown.value(0).contains(door.done)) << shown.value(0).toStdString();
        }
        // The plan shows where it was, and no object covers the whole drawing.
        const double seen = ViewDarkShare();
        SaveScreenshot(MainForm, QStringLiteral("door_reach_%1_view.png").arg(n));
        if (!door.file.isEmpty())
            KeepScreenshotFile(path(door.file), door.file);
        EXPECT_TRUE(DrawsAPlan(seen)) << seen;
        EXPECT_LT(ViewDarkShare(true), 0.5);
        // Money as told: what was repaired is priced as it was saved.
        const QString total = door.bringsTheRoom ? withRoom : houseTotal;
        EXPECT_EQ(ReportTotal(), total);

        if (door.intoProject) {
            // What came in, repaired, is one step: one Ctrl+Z takes it back, Ctrl+Y brings it again.
            EXPECT_EQ(UndoPosition, steps + 1);
            const int landed = MainDrawing().count();
            MainForm->MainMenuExecute(MenuId::Undo);
            EXPECT_EQ(MainDrawing().count(), objects);
            MainForm->MainMenuExecute(MenuId::Redo);
            EXPECT_EQ(MainDrawing().count(), landed);
        }

        // validate tells of the door's file what the door told.
        if (!door.file.isEmpty()) {
            const ToolRun v = Vdftool({QStringLiteral("validate"), path(door.file)});
            EXPECT_EQ(v.code, door.validateTells ? 1 : 0) << v.err.toStdString();
            if (!door.title.isEmpty()) {
                const QStringList toldByDoor = DoneTexts(shown.value(0));
                const QStringList toldByValidate = DoneTexts(v.err);
                for (const QString &done : toldByDoor)
                    EXPECT_TRUE(toldByValidate.contains(done)) << done.toStdString() << "\n" << v.err.toStdString();
            }
        }

        // What came in is what the project's open takes: saved, it opens with nothing to tell.
        const QString saved = QStringLiteral("after %1.vdf").arg(n);
        ASSERT_TRUE(SaveProjectFile(folder(), saved));
        {
            ModalHandler reopen(PressButton(QStringLiteral("No")));
            OpenProjectFile(folder(), saved);
            EXPECT_EQ(reopen.Titles, QStringList()) << reopen.Messages.join(QLatin1Char('|')).toStdString();
        }
        EXPECT_FALSE(MainDrawing().modified());
        EXPECT_EQ(ReportTotal(), total);
        const ToolRun v = Vdftool({QStringLiteral("validate"), path(saved)});
        EXPECT_EQ(v.code, 0) << v.err.toStdString();
    }
}

// A version record without one of the keys the open reads (the owner's note, the last extra
// number) is none the program writes: the open refuses it with its reason, and validate
// refuses it with the same words. A file of the oldest version, without the keys later
// versions added beside them, opens with nothing to tell and validates.
TEST_F(DoorReach, AVersionRecordWithoutAKeyIsRefusedByTheOpenAndByValidateAlike)
{
    ASSERT_TRUE(SaveProjectFile(folder(), QStringLiteral("House.vdf")));
    const auto withRecord = [&](const QString &name, const std::function<void(vd::XPropList &)> &change) {
        vd::Document doc;
        EXPECT_TRUE(doc.open(path(QStringLiteral("House.vdf"))));
        change(GetMainPropertyObjectProcedure(doc, QStringLiteral("VERSIONINFOPROPERTIES"))->xprops());
        EXPECT_TRUE(vd::saveDrawing(doc, path(name)).ok());
    };
    for (const char *key : {"OWNERNOTE", "EXTRADOUBLE2", "FILEVERSION"}) {
        SCOPED_TRACE(key);
        const QString name = QStringLiteral("no %1.vdf").arg(QLatin1String(key));
        withRecord(name, [key](vd::XPropList &x) { EXPECT_TRUE(x.remove(QLatin1String(key))); });
        ModalHandler answers(PressButton(QStringLiteral("No")));
        OpenProjectFile(folder(), name);
        ASSERT_EQ(answers.Titles, QStringList{QStringLiteral("Error Loading File")}) << answers.Messages.join(QLatin1Char('|')).toStdString();
        const QString why = QStringLiteral("The version record of the file has no key \"%1\".").arg(QLatin1String(key));
        EXPECT_TRUE(answers.Messages[0].contains(why)) << answers.Messages[0].toStdString();
        const ToolRun v = Vdftool({QStringLiteral("validate"), path(name)});
        EXPECT_EQ(v.code, 1);
        EXPECT_EQ(v.err.trimmed(), path(name) + QStringLiteral(": Error Loading File: ") + why);
    }

    withRecord(QStringLiteral("Oldest.vdf"), [](vd::XPropList &x) {
        x.setValue(QStringLiteral("FILEVERSION"), 1.0);
        for (const char *later : {"INVENTORYINDEXSTRING", "INVENTORYQUANTITYSTRING", "WALLFILLTYPE", "RETAILCOSTPERCENT",
                                  "SYMBOLSPOINTSIZE"})
            x.remove(QLatin1String(later));
    });
    ModalHandler answers(PressButton(QStringLiteral("No")));
    OpenProjectFile(folder(), QStringLiteral("Oldest.vdf"));
    EXPECT_EQ(answers.Titles, QStringList()) << answers.Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(CurrentProjectFileName, QStringLiteral("Oldest.vdf"));
    const ToolRun v = Vdftool({QStringLiteral("validate"), path(QStringLiteral("Oldest.vdf"))});
    EXPECT_EQ(v.code, 0) << v.err.toStdString();
}
