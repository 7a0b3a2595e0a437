// The started program, driven where the user drives it: every command of the menu bar runs
// through the dispatcher on a small project with two selected lines (and, for the Background
// Image menu, a plan of nine pages that each carry an image), its dialogs answered. A table
// says for each command what the user must see; a command that shows nothing of it fails,
// so a handler that does nothing cannot pass. The toolbar and the drawing context menu run
// too. No command may end on a hook left at its default, and start-up must have replaced
// every such default.
#include "app/startup/startup.h"
#include "background/model/background_images.h"
#include "canvas/model/canvas_input_state.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/project_save.h"
#include "editing/model/clipboard.h"
#include "libraries/model/graphic_object_files.h"
#include "platform/vd/vd.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "shell/core/settings.h"
#include "shell/core/unwired_hooks.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/command_bars.h"
#include "shell/window/dispatcher.h"
#include "shell/window/frm_main.h"
#include "shell/window/frm_popup_menu.h"
#include "shell/window/main_services.h"
#include "shell/window/main_toolbar.h"
#include "shell/window/menu_table.h"
#include "support/process_until.h"
#include "support/screenshot.h"
#include "support/startup_home.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>


namespace {

// Takes the desktop's "open this address" requests: no browser starts in a test.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QStringList opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url.toString(); }
};

// Answers every modal window as a cautious user does: "No" where offered (do not save, do
// not replace), otherwise Cancel or the close box. Windows that a command leaves open
// (the reports window, the inventory manager) are closed after it. Keeps each window's
// title and, for a message box, its text.
const QString WaitName = QStringLiteral("UpdateCheckWait");

class DialogAnswerer
{
public:
    DialogAnswerer()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }
    QStringList titles;
    QStringList texts;

private:
    void Poll()
    {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        // A check's wait ends by itself; its Cancel would end the check.
        if (!modal || !modal->isVisible() || modal->objectName() == WaitName)
            return;
        if (modal == m_last) {
            // It did not take the answer: take it away.
            modal->hide();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            return;
        }
        m_last = modal;
        titles << modal->windowTitle().trimmed();
        auto *box = qobject_cast<frmMsgBox *>(modal);
        texts << (box && box->Text1() ? box->Text1()->toPlainText() : QString());
        for (QAbstractButton *b : modal->findChildren<QAbstractButton *>()) {
            if (b->isVisible() && b->isEnabled() && QString(b->text()).remove(QLatin1Char('&')) == QLatin1String("No")) {
                b->click();
                return;
            }
        }
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QTimer m_timer;
    QPointer<QWidget> m_last;
};

// Copies a folder's tree, keeping files already there.
void CopyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo &entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir())
            CopyTree(entry.filePath(), target);
        else if (!QFile::exists(target))
            QFile::copy(entry.filePath(), target);
    }
}

QStringList ReadLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"));
}

const QString LineLabel = QStringLiteral("1,0,-1,0,1,1,1,0,0,0,0,0,Line,Lines,0,,,1,");

// What a command must show when it runs.
enum class Shows {
    Window,        // a window titled `text` opens; answered No or Cancel, the project stays unmodified
    Editor,        // the background image editor opens for page id - 290, as a Window
    ImageShown,    // page id - 280's background image is hidden or shown, the check mark with it
    Check,         // the item's check mark flips (read when its menu opens next)
    Radio,         // the item becomes the checked one of its group
    UndoStep,      // the lines change as one undo step the Undo item names "Undo " + `text`
    Undone,        // the last step is taken back: the lines return
    Redone,        // the step taken back is made again
    Selected,      // the lines become the working selection
    Copied,        // the clipboard holds the lines; the plan keeps them
    Cut,           // the clipboard holds the lines; they leave the plan as an undo step
    Deleted,       // the lines leave the plan as an undo step
    Pasted,        // the clipboard's lines come into the plan as an undo step
    Exploded,      // the selected graphic object becomes its parts, selected (not an undo step)
    ZoomIn,        // the view shows less of the drawing
    ZoomOut,       // the view shows more of the drawing
    ZoomExtents,   // the view shows the drawing's extents
    ZoomSelection, // the view centres on the selection
    ZoomPrevious,  // the view before the last zoom comes back
    ZoomPage,      // the view shows page id - 152
    NewProject,    // a new project replaces the open one (the lines are gone, no file name)
    RecentProject, // the recent project's file opens
    Saved,         // the project is written to its file
    Address,       // the desktop is asked to open an address containing `text`
    UpdateFailure, // a message says the check could not be made, not that there is no update
    Exit,          // the main window unloads
};

struct Row
{
    long id;
    Shows shows;
    const char *text = "";
};

// Every command of the menu bar with what it must show.
const std::vector<Row> &MenuRows()
{
    static const std::vector<Row> rows = {
        // File
        {101, Shows::NewProject},
        {102, Shows::NewProject},
        {108, Shows::Window, "Open Project Template"},
        {103, Shows::NewProject},
        {104, Shows::NewProject},
        {105, Shows::NewProject},
        {106, Shows::NewProject},
        {107, Shows::NewProject},
        {109, Shows::Window, "Open Project"},
        {110, Shows::Saved},
        {111, Shows::Window, "Save Project"},
        {112, Shows::Window, "Save Project Template"},
        {114, Shows::Window, "Export To PDF"},
        {117, Shows::Window, "Export To Image"},
        {118, Shows::Window, "Print"},
        {119, Shows::RecentProject},
        {120, Shows::RecentProject},
        {121, Shows::RecentProject},
        {122, Shows::RecentProject},
        {123, Shows::Exit},
        // Edit
        {124, Shows::Undone},
        {125, Shows::Redone},
        {126, Shows::Selected},
        {127, Shows::Selected},
        {137, Shows::Selected},
        {128, Shows::Cut, "Group Delete (Floor Plans)"},
        {129, Shows::Copied},
        {130, Shows::Pasted, "Paste (Floor Plans)"},
        {131, Shows::Deleted, "Group Delete (Floor Plans)"},
        {133, Shows::UndoStep, "Group Align Left (Floor Plans)"},
        {134, Shows::UndoStep, "Group Align Right (Floor Plans)"},
        {135, Shows::UndoStep, "Group Align Top (Floor Plans)"},
        {136, Shows::UndoStep, "Group Align Bottom (Floor Plans)"},
        {138, Shows::Window, "Insert A Snippet File"},
        {140, Shows::Window, "Save Snippet File"},
        {141, Shows::Window, "Insert A Graphic Object"},
        {143, Shows::Window, "Save Graphic Object"},
        {142, Shows::Exploded},
        {144, Shows::Window, "Insert A Smart Block"},
        // Zoom
        {147, Shows::ZoomIn},
        {148, Shows::ZoomOut},
        {149, Shows::ZoomExtents},
        {150, Shows::ZoomSelection},
        {151, Shows::ZoomPrevious},
        {153, Shows::ZoomPage},
        {154, Shows::ZoomPage},
        {155, Shows::ZoomPage},
        {156, Shows::ZoomPage},
        {157, Shows::ZoomPage},
        {158, Shows::ZoomPage},
        {159, Shows::ZoomPage},
        {160, Shows::ZoomPage},
        {161, Shows::ZoomPage},
        // Reports
        {164, Shows::Window, "Reports"},
        // Libraries
        {173, Shows::Window, "Library Organizer"},
        {174, Shows::Window, "Library Organizer"},
        {175, Shows::Window, "Library Organizer"},
        {176, Shows::Window, "Library Organizer"},
        {177, Shows::Window, "Library Organizer"},
        {178, Shows::Window, "Success"},
        // Background Image
        {291, Shows::Editor, "Background Image Editor"},
        {292, Shows::Editor, "Background Image Editor"},
        {293, Shows::Editor, "Background Image Editor"},
        {294, Shows::Editor, "Background Image Editor"},
        {295, Shows::Editor, "Background Image Editor"},
        {296, Shows::Editor, "Background Image Editor"},
        {297, Shows::Editor, "Background Image Editor"},
        {298, Shows::Editor, "Background Image Editor"},
        {299, Shows::Editor, "Background Image Editor"},
        {281, Shows::ImageShown},
        {282, Shows::ImageShown},
        {283, Shows::ImageShown},
        {284, Shows::ImageShown},
        {285, Shows::ImageShown},
        {286, Shows::ImageShown},
        {287, Shows::ImageShown},
        {288, Shows::ImageShown},
        {289, Shows::ImageShown},
        // Project
        {180, Shows::Window, "Project Owner Information"},
        {184, Shows::Window, "Editing Access Level"},
        {185, Shows::Window, "Printing Access Level"},
        {186, Shows::Window, "Exporting Access Level"},
        {187, Shows::Window, "New Password"},
        {188, Shows::Window, "New Password"},
        {189, Shows::Window, "New Password"},
        {190, Shows::Window, "New Password"},
        {181, Shows::Window, "Project Inventory"},
        {183, Shows::Window, "Set 'Retail Cost' Calculation Percentage"},
        // Options
        {192, Shows::Radio},
        {193, Shows::Radio},
        {196, Shows::Radio},
        {197, Shows::Radio},
        {198, Shows::Radio},
        {199, Shows::Radio},
        {200, Shows::Radio},
        {201, Shows::Radio},
        {202, Shows::Radio},
        {203, Shows::Radio},
        {204, Shows::Radio},
        {205, Shows::Radio},
        {206, Shows::Radio},
        {207, Shows::Radio},
        {208, Shows::Radio},
        {209, Shows::Radio},
        {210, Shows::Radio},
        {212, Shows::Radio},
        {213, Shows::Radio},
        {214, Shows::Radio},
        {215, Shows::Radio},
        {216, Shows::Radio},
        {217, Shows::Check},
        {218, Shows::Check},
        {219, Shows::Check},
        {222, Shows::Check},
        {223, Shows::Window, "Object To Wall Snap/Rotation Settings"},
        {224, Shows::Window, "Circuit ID Text Options"},
        {225, Shows::Check},
        {221, Shows::Check},
        {232, Shows::Radio},
        {233, Shows::Radio},
        {234, Shows::Radio},
        {235, Shows::Check},
        // Tools
        {240, Shows::Check},
        {241, Shows::Check},
        {242, Shows::Window, "Inventory Manager"},
        // Help
        {260, Shows::Address, "/Help/Quorvel 4.0.html"},
        {279, Shows::Address, "/Help/Quorvel 4.0 Short Cut Keys.html"},
        {264, Shows::UpdateFailure},
        {266, Shows::Address, "/qvl-videos.html"},
        {267, Shows::Address, "https://www.tellmarsoftware.com"},
        {268, Shows::Address, "/qvl.html"},
        {270, Shows::Address, "mailto:"},
        {271, Shows::Address, "/support.html"},
        {272, Shows::Address, "/problem.html"},
        // The first start copied the installed libraries and built the main library of the
        // Floor Plans strip, which they do not hold: its log.
        {274, Shows::Address, "Library Build Log.txt"},
        {275, Shows::Window, "Record Numbers"},
        {277, Shows::Check},
        {276, Shows::Address, "Program Files"},
        {278, Shows::Window, "About Quorvel"},
    };
    return rows;
}

const Row *FindRow(long id)
{
    for (const Row &row : MenuRows())
        if (row.id == id)
            return &row;
    return nullptr;
}

// The top menu that holds an item.
long TopMenuOf(long id)
{
    long top = id;
    for (const MenuItemDef *d = FindMenuItemDef(id); d && d->parent != 0; d = FindMenuItemDef(d->parent))
        top = d->parent;
    return top;
}

// The commands of the menu bar under the given top menus, in menu order.
QList<long> MenuCommands(const QList<long> &tops)
{
    QList<long> ids;
    for (const MenuItemDef &d : MainMenuTable())
        if ((d.kind == MenuKind::Command || d.kind == MenuKind::DropDownList) && tops.contains(TopMenuOf(d.id)))
            ids << d.id;
    return ids;
}

class WholeMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareStartupHome(home);
        // Everything the build installs (symbols, help, the blank project), as a user has it.
        const QString installed = QStringLiteral("/share/quorvel/Tellmar Software/Quorvel 4.0");
        ASSERT_TRUE(QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/..") + installed));
        CopyTree(QCoreApplication::applicationDirPath() + QStringLiteral("/..") + installed,
                 home.file(QStringLiteral("share/Tellmar Software/Quorvel 4.0")));
        env = QuietStartupEnvironment();
        ASSERT_EQ(Main(env), StartupResult::Running);
        ASSERT_NE(MainForm, nullptr);
        PointUpdateCheckAtNothing();
        startupWindows = VisibleWindows();
    }
    void TearDown() override
    {
        delete MainForm;
        MainForm = nullptr;
        ForgetStartupHome();
        ResetLogTable();
    }

    QString activityLog() const
    {
        return home.file(QStringLiteral("Documents/Tellmar Software/Quorvel 4.0/Program Files/QVL4 Activity Log File.log"));
    }

    CommandBars *Menu() const { return MainForm->commandbarMainMenu(); }

    // The test's lines, also as pasted (which names the tree node in their labels).
    static std::vector<std::shared_ptr<vd::LineEnt>> Lines(const vd::Document &drawing)
    {
        const QString kind = LineLabel.section(QLatin1Char(','), 0, 13);
        std::vector<std::shared_ptr<vd::LineEnt>> lines;
        for (const vd::EntityPtr &e : drawing.entities())
            if (e->kind() == vd::EntityKind::Line && e->label().section(QLatin1Char(','), 0, 13) == kind)
                lines.push_back(vd::entityCast<vd::LineEnt>(e));
        return lines;
    }

    // Two lines of the floor plan at different places, both selected through Select All.
    void PrepareSelection()
    {
        vd::Document &drawing = MainDrawing();
        auto lines = Lines(drawing);
        while (lines.size() > 2) {
            drawing.erase(lines.back());
            lines.pop_back();
        }
        while (lines.size() < 2) {
            auto line = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &drawing));
            line->setLabel(LineLabel);
            line->setLayerName(GetCategoryLayerName(1, 0));
            drawing.add(line);
            lines.push_back(line);
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            lines[i]->setStartPoint({24.0 + 36.0 * double(i), 24.0 + 12.0 * double(i)});
            lines[i]->setEndPoint({96.0 + 36.0 * double(i), 72.0 + 12.0 * double(i)});
        }
        Run(MenuId::SelectAll);
    }

    // Opens the item's menus as the user does (their states are worked out then), then
    // runs it when it can be chosen (`choose` picks the entry of a drop-down list). Returns
    // whether it ran.
    bool Run(long id, const std::function<void()> &choose = {})
    {
        CommandBars *m = Menu();
        QList<long> chain;
        for (const MenuItemDef *d = FindMenuItemDef(id); d && d->parent != 0; d = FindMenuItemDef(d->parent))
            chain.prepend(d->parent);
        for (long menu : chain)
            Q_EMIT m->PopupInit(m->FindControl(menu));
        for (long item : chain + QList<long>{id})
            if (!m->IsVisible(item) || !m->IsEnabled(item))
                return false;
        if (choose)
            choose();
        MainForm->MainMenuExecute(id);
        // A command that waits behind a window of its own is through once that is gone.
        ProcessUntil([] {
            QWidget *modal = QApplication::activeModalWidget();
            return !modal || modal->objectName() != WaitName;
        });
        CloseLeftWindows();
        return true;
    }

    // The item's check mark as its menu shows it when opened.
    bool Checked(long id)
    {
        CommandBars *m = Menu();
        Q_EMIT m->PopupInit(m->FindControl(TopMenuOf(id)));
        return m->IsChecked(id);
    }

    void CloseLeftWindows()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !startupWindows.contains(w) && w != MainForm)
                w->close();
    }

    // The "(hook not installed)" lines of the whole session, and the commands that failed.
    QStringList UnwiredLines() const
    {
        static const QRegularExpression failed(QStringLiteral("^    - Command \\d+ failed"));
        QStringList found;
        for (const QString &line : ReadLines(activityLog()))
            if (line.contains(QLatin1String("(hook not installed)")) || failed.match(line).hasMatch())
                found << line.trimmed();
        return found;
    }

    // Exit as the user chooses it; the window unloads once the menu's event has returned.
    void Exit()
    {
        PrepareSelection();
        EXPECT_EQ(CheckRow(*FindRow(MenuId::Exit)), QString());
    }

    void ExpectEveryHookWired()
    {
        const QStringList standing = StandingHookDefaults();
        EXPECT_TRUE(standing.isEmpty()) << standing.join(QLatin1Char('\n')).toStdString();
        const QStringList unwired = UnwiredLines();
        EXPECT_TRUE(unwired.isEmpty()) << unwired.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(CommandsWithoutHandler().isEmpty());
        EXPECT_EQ(CommandsInstalledTwice(), QList<long>());
    }

    // Runs the rows of the menus' commands in menu order, Exit last, and checks the session.
    void RunMenus(const QList<long> &tops)
    {
        for (long id : MenuCommands(tops)) {
            if (id == MenuId::Exit)
                continue;
            const Row *row = FindRow(id);
            ASSERT_NE(row, nullptr) << "no row for command " << id;
            const QString failure = CheckRow(*row);
            EXPECT_TRUE(failure.isEmpty()) << "command " << id << " " << PlainCaption(id).toStdString() << ": "
                                           << failure.toStdString();
        }
        Exit();
        ExpectEveryHookWired();
    }

    static QString PlainCaption(long id)
    {
        const MenuItemDef *d = FindMenuItemDef(id);
        return d ? QString::fromUtf8(d->caption).remove(QLatin1Char('&')) : QString();
    }

    // ---- project states some menus need

    // Four saved projects and five templates on the recent-file lists (saved as Save Project
    // and Save As New Project Template do once a name is chosen), so every recent line of the
    // File menu is offered.
    void PrepareRecentFiles()
    {
        const QString folder = home.file(QStringLiteral("Projects"));
        QDir().mkpath(folder);
        for (int n = 5; n >= 1; --n) {
            QString templates = TemplatesPath;
            QString name = QStringLiteral("Recent Template %1.vdf").arg(n);
            ASSERT_TRUE(SaveFileProcedure(true, templates, name, false, false).ok());
        }
        for (int n = 4; n >= 1; --n) {
            CurrentProjectFolder = folder;
            CurrentProjectFileName = QStringLiteral("Recent Project %1.vdf").arg(n);
            ASSERT_TRUE(Run(MenuId::SaveProject));
        }
        CurrentProjectFileName.clear();
    }

    // The floor plan as three by three pages, each with a small picture as its background
    // image, as the editor leaves them.
    void PrepareBackgroundImages()
    {
        ASSERT_EQ(SetPageGrid(3, 3, 1), 0);
        const std::vector<PageRect> pages = FloorPlanPageRects();
        ASSERT_GE(pages.size(), 10u);
        for (long page = 1; page <= 9; ++page) {
            QImage picture(8, 6, QImage::Format_RGB32);
            picture.fill(QColor(40 * int(page % 5), 120, 200));
            const QString path = home.file(QStringLiteral("page %1.png").arg(page));
            ASSERT_TRUE(picture.save(path));
            long column = 0, row = 0;
            FloorPlanPageColumnRow(page, column, row);
            const PageRect &r = pages[size_t(page)];
            PlacePageBackgroundImage(column, row, path, r.MinX + 1, r.MinY + 1, 4, path, r.MinX + 1, r.MinY + 1, 4,
                                     0, 0, 96);
            ASSERT_TRUE(PageHasBackgroundImage(page)) << page;
            ASSERT_TRUE(PageBackgroundImageShown(page)) << page;
        }
    }

    // ---- the check of one row

    struct Seen
    {
        qsizetype titles, urls, logLines;
        long undo;
        qsizetype lines, clipboardLines, selected;
        QPointF center;
        double viewSize;
        bool modified;
        QString fileName;
    };

    Seen Look() const
    {
        vd::SelectionSet *set = MainDrawing().sets().find(QStringLiteral("0"));
        return {answers.titles.size(),
                urls.opened.size(),
                ReadLines(activityLog()).size(),
                MainServices.UndoPosition(),
                qsizetype(Lines(MainDrawing()).size()),
                qsizetype(Lines(ClipboardDrawing()).size()),
                set ? qsizetype(set->count()) : 0,
                MainView().ViewCenter(),
                MainView().ViewSize(),
                MainDrawing().modified(),
                CurrentProjectFileName};
    }

    QString UndoCaption()
    {
        Q_EMIT Menu()->PopupInit(Menu()->FindControl(MenuId::Edit));
        return Menu()->Caption(MenuId::Undo);
    }

    // What the row expects, run; "" when the user sees it, else what was seen instead.
    QString CheckRow(const Row &row)
    {
        const long id = row.id;
        const QString text = QString::fromUtf8(row.text);
        CommandBars *m = Menu();

        // The state in which the command has something to do.
        PrepareSelection();
        bool checkedBefore = false;
        std::function<void()> choose;
        vd::EntityPtr graphicObject;
        QString recentName;
        const QPointF oddCenter(-500, 700);
        const double oddSize = 40;
        std::vector<std::shared_ptr<vd::LineEnt>> lines = Lines(MainDrawing());
        std::vector<QPointF> starts;
        switch (row.shows) {
        case Shows::Check:
            // Auto Space is offered while Auto Rotate is on.
            if (id == MenuId::AutoSpace && !Checked(MenuId::AutoRotate))
                Run(MenuId::AutoRotate);
            checkedBefore = Checked(id);
            break;
        case Shows::Radio: {
            // The item must not be the checked one already.
            if (Checked(id)) {
                const MenuItemDef *d = FindMenuItemDef(id);
                for (const MenuItemDef &other : MainMenuTable())
                    if (other.radioGroup == d->radioGroup && other.id != id) {
                        Run(other.id);
                        break;
                    }
            }
            checkedBefore = Checked(id);
            break;
        }
        case Shows::ImageShown:
            checkedBefore = PageBackgroundImageShown(id - 280);
            break;
        case Shows::Undone:
            Run(136);
            break;
        case Shows::Redone:
            Run(136);
            Run(MenuId::Undo);
            break;
        case Shows::Selected:
            ClearSelection(0);
            if (id == MenuId::SelectByType)
                choose = [m, id] {
                    m->SetListIndex(id, int(m->ListTexts(id).indexOf(QStringLiteral("Drawing Tools(Line)"))) + 1);
                };
            break;
        case Shows::Copied:
        case Shows::Cut:
            ClipboardDrawing().clear();
            break;
        case Shows::Pasted:
            Run(MenuId::Copy);
            break;
        case Shows::Exploded: {
            // A graphic object made of the two lines, alone in the selection.
            const QString folder = home.file(QStringLiteral("Graphic Objects Made"));
            QDir().mkpath(folder);
            if (!WriteGraphicObjectFile(folder, QStringLiteral("two lines"), QStringLiteral("0")).ok())
                return QStringLiteral("the graphic object could not be written");
            const auto [category, subCategory] = MainServices.SelectedTreeCategory();
            GraphicObjectInsertResult inserted = InsertGraphicObjectFile(
                folder + QStringLiteral("/two lines.vdf"), {category, subCategory, QStringLiteral("Floor Plans")}, 300, 300);
            if (!inserted.Insert)
                return QStringLiteral("the graphic object could not be inserted");
            ClearSelection(0);
            graphicObject = inserted.Insert;
            AddObjectToSelectionSet(MainDrawing(), inserted.Insert, QStringLiteral("0"));
            UpdateToolbarButtonsForSelectionSet();
            break;
        }
        case Shows::ZoomIn:
        case Shows::ZoomOut:
        case Shows::ZoomExtents:
        case Shows::ZoomSelection:
        case Shows::ZoomPage:
            MainView().SetView(oddCenter, oddSize);
            break;
        case Shows::ZoomPrevious:
            MainView().SetView(oddCenter, oddSize);
            Run(MenuId::ZoomIn);
            break;
        case Shows::RecentProject:
        case Shows::NewProject: {
            if (row.shows == Shows::RecentProject) {
                const MRUEntry &entry = ProjectMRUList[size_t(id - 119)];
                recentName = entry.FileName;
            }
            break;
        }
        case Shows::Saved:
            CurrentProjectFolder = home.path();
            CurrentProjectFileName = QStringLiteral("Saved By The Menu.vdf");
            QFile::remove(home.file(CurrentProjectFileName));
            // Saved without the lines, so that opening it from the recent list shows.
            for (const auto &line : Lines(MainDrawing()))
                MainDrawing().erase(line);
            break;
        case Shows::Window:
        case Shows::Editor:
            MainServices.SetDocumentModified(false);
            break;
        default:
            break;
        }
        for (const auto &line : Lines(MainDrawing()))
            starts.push_back(QPointF(line->startPoint().x, line->startPoint().y));

        const Seen before = Look();
        if (!Run(id, choose))
            return QStringLiteral("not offered");
        const Seen after = Look();

        const QStringList titles = answers.titles.mid(before.titles);
        const QStringList texts = answers.texts.mid(before.titles);
        const QStringList addresses = urls.opened.mid(before.urls);
        const QStringList logged = ReadLines(activityLog()).mid(before.logLines);
        const auto seen = [&] {
            return QStringLiteral("windows [%1], addresses [%2], undo %3 -> %4 (\"%5\"), lines %6 -> %7, "
                                  "clipboard %8 -> %9, selected %10 -> %11, view (%12, %13) %14 -> (%15, %16) %17, "
                                  "modified %18 -> %19, file \"%20\" -> \"%21\"")
                .arg(titles.join(QStringLiteral(" | ")), addresses.join(QStringLiteral(" | ")))
                .arg(before.undo)
                .arg(after.undo)
                .arg(UndoCaption())
                .arg(before.lines)
                .arg(after.lines)
                .arg(before.clipboardLines)
                .arg(after.clipboardLines)
                .arg(before.selected)
                .arg(after.selected)
                .arg(before.center.x())
                .arg(before.center.y())
                .arg(before.viewSize)
                .arg(after.center.x())
                .arg(after.center.y())
                .arg(after.viewSize)
                .arg(before.modified)
                .arg(after.modified)
                .arg(before.fileName, after.fileName);
        };
        const auto fails = [&](const QString &what) { return what + QStringLiteral("; seen: ") + seen(); };
        const auto undoStep = [&](const QString &caption) -> QString {
            if (after.undo != before.undo + 1)
                return fails(QStringLiteral("no undo step"));
            if (UndoCaption() != QStringLiteral("Undo ") + caption)
                return fails(QStringLiteral("the Undo item does not say \"Undo %1\"").arg(caption));
            return {};
        };
        const bool sameView = std::abs(after.viewSize - oddSize) < 1e-9 && after.center == oddCenter;

        switch (row.shows) {
        case Shows::Window:
        case Shows::Editor:
            if (!titles.contains(text))
                return fails(QStringLiteral("no window \"%1\"").arg(text));
            if (after.modified)
                return fails(QStringLiteral("looking marked the project modified"));
            if (row.shows == Shows::Editor && !logged.contains(QStringLiteral("  - page: %1").arg(id - 290)))
                return fails(QStringLiteral("the editor did not open page %1").arg(id - 290));
            return {};
        case Shows::ImageShown:
            if (PageBackgroundImageShown(id - 280) == checkedBefore)
                return fails(QStringLiteral("the image's display did not change"));
            if (Checked(id) == checkedBefore)
                return fails(QStringLiteral("the check mark did not follow"));
            return {};
        case Shows::Check:
            return Checked(id) != checkedBefore ? QString() : fails(QStringLiteral("the check mark did not change"));
        case Shows::Radio: {
            if (checkedBefore || !Checked(id))
                return fails(QStringLiteral("not checked"));
            const int group = FindMenuItemDef(id)->radioGroup;
            for (const MenuItemDef &other : MainMenuTable())
                if (other.radioGroup == group && other.id != id && m->IsChecked(other.id))
                    return fails(QStringLiteral("%1 stays checked too").arg(other.id));
            return {};
        }
        case Shows::UndoStep: {
            if (const QString f = undoStep(text); !f.isEmpty())
                return f;
            for (size_t i = 0; i < lines.size(); ++i)
                if (QPointF(lines[i]->startPoint().x, lines[i]->startPoint().y) != starts[i])
                    return {};
            return fails(QStringLiteral("no line moved"));
        }
        case Shows::Undone:
        case Shows::Redone: {
            const bool undo = row.shows == Shows::Undone;
            if (after.undo != before.undo + (undo ? -1 : 1))
                return fails(QStringLiteral("the undo position did not move"));
            const auto now = Lines(MainDrawing());
            const double bottom = std::min(now[0]->startPoint().y, now[1]->startPoint().y);
            // Aligned at the bottom both lines start at the lower y; taken back they differ.
            const bool aligned = now[0]->startPoint().y == bottom && now[1]->startPoint().y == bottom;
            return aligned == undo ? fails(QStringLiteral("the lines did not follow")) : QString();
        }
        case Shows::Selected:
            return after.selected >= 2 && before.selected == 0 ? QString() : fails(QStringLiteral("not selected"));
        case Shows::Copied:
            return after.clipboardLines == 2 && after.lines == before.lines ? QString()
                                                                             : fails(QStringLiteral("not copied"));
        case Shows::Cut:
            if (after.clipboardLines != 2 || after.lines != 0)
                return fails(QStringLiteral("not cut"));
            return undoStep(text);
        case Shows::Deleted:
            if (after.lines != 0)
                return fails(QStringLiteral("not deleted"));
            return undoStep(text);
        case Shows::Pasted:
            if (after.lines != before.lines + 2)
                return fails(QStringLiteral("not pasted"));
            return undoStep(text);
        case Shows::Exploded:
            if (after.lines != before.lines + 2 || MainDrawing().indexOf(graphicObject.get()) >= 0)
                return fails(QStringLiteral("the graphic object was not exploded"));
            return after.selected == 2 ? QString() : fails(QStringLiteral("its parts are not selected"));
        case Shows::ZoomIn:
            return after.viewSize < oddSize ? QString() : fails(QStringLiteral("not zoomed in"));
        case Shows::ZoomOut:
            return after.viewSize > oddSize ? QString() : fails(QStringLiteral("not zoomed out"));
        case Shows::ZoomExtents: {
            const vd::Box box = MainDrawing().extents();
            const QPointF middle((box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2);
            return !sameView && std::abs(after.center.x() - middle.x()) < 1
                           && std::abs(after.center.y() - middle.y()) < 1
                       ? QString()
                       : fails(QStringLiteral("not at the extents' centre (%1, %2)").arg(middle.x()).arg(middle.y()));
        }
        case Shows::ZoomSelection: {
            const std::optional<QRectF> box = MainServices.SelectionBounds();
            if (!box)
                return fails(QStringLiteral("no selection"));
            return !sameView && std::abs(after.center.x() - box->center().x()) < 1
                           && std::abs(after.center.y() - box->center().y()) < 1
                       ? QString()
                       : fails(QStringLiteral("not centred on the selection"));
        }
        case Shows::ZoomPrevious:
            return std::abs(after.viewSize - oddSize) < 1e-6 && std::abs(after.center.x() - oddCenter.x()) < 1e-6
                           && std::abs(after.center.y() - oddCenter.y()) < 1e-6
                       ? QString()
                       : fails(QStringLiteral("the view before did not come back"));
        case Shows::ZoomPage: {
            const std::optional<QRectF> page = MainServices.PageRectangle(id - 152);
            if (!page)
                return fails(QStringLiteral("no page %1").arg(id - 152));
            return !sameView && page->normalized().contains(after.center) ? QString()
                                                                          : fails(QStringLiteral("not on the page"));
        }
        case Shows::NewProject:
            for (const QString &title : titles)
                if (title.contains(QLatin1String("Error")))
                    return fails(QStringLiteral("the new project failed"));
            return after.lines == 0 && after.fileName.isEmpty() ? QString() : fails(QStringLiteral("no new project"));
        case Shows::RecentProject:
            if (recentName.isEmpty())
                return fails(QStringLiteral("no recent project"));
            return after.lines == 0 && after.fileName == recentName
                       ? QString()
                       : fails(QStringLiteral("\"%1\" did not open").arg(recentName));
        case Shows::Saved:
            return QFile::exists(home.file(QStringLiteral("Saved By The Menu.vdf"))) && !after.modified
                       ? QString()
                       : fails(QStringLiteral("not saved"));
        case Shows::Address:
            for (const QString &address : addresses)
                if (address.contains(text))
                    return {};
            return fails(QStringLiteral("no address with \"%1\"").arg(text));
        case Shows::UpdateFailure:
            if (titles.isEmpty())
                return fails(QStringLiteral("no message"));
            for (const QString &message : texts)
                if (message.contains(QLatin1String("No updates are currently available")))
                    return fails(QStringLiteral("a failed check said there is no update"));
            return {};
        case Shows::Exit:
            return ProcessUntil([] { return MainForm->Unloaded(); }) ? QString()
                                                                     : fails(QStringLiteral("the window stays"));
        }
        return QStringLiteral("no check");
    }

    TempHome home;
    StartupEnvironment env;
    UrlCatcher urls;
    AddressesTo addresses{&urls};
    DialogAnswerer answers;
    QSet<QWidget *> startupWindows;
};

} // namespace

// Every command of the menu table has its row, and every row a command.
TEST(WholeMenuTable, EveryCommandHasItsRow)
{
    QList<long> missing, stale, twice;
    QSet<long> commands;
    for (const MenuItemDef &d : MainMenuTable())
        if (d.kind == MenuKind::Command || d.kind == MenuKind::DropDownList) {
            commands.insert(d.id);
            if (!FindRow(d.id))
                missing << d.id;
        }
    QSet<long> seen;
    for (const Row &row : MenuRows()) {
        if (!commands.contains(row.id))
            stale << row.id;
        if (seen.contains(row.id))
            twice << row.id;
        seen.insert(row.id);
    }
    EXPECT_EQ(missing, QList<long>());
    EXPECT_EQ(stale, QList<long>());
    EXPECT_EQ(twice, QList<long>());
}

// Start-up leaves no hook at its default and gives no command two handlers.
TEST_F(WholeMenuTest, StartupFillsEveryHook)
{
    const QStringList standing = StandingHookDefaults();
    EXPECT_TRUE(standing.isEmpty()) << standing.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(CommandsInstalledTwice(), QList<long>());
    EXPECT_EQ(CommandsWithoutHandler(), QList<long>());
}

// Edit > Object Alignment > Align Left on two lines at different x: both start at the
// leftmost x, as one undo step the Edit menu names; Undo puts them back.
TEST_F(WholeMenuTest, AlignLeftIsOneUndoStep)
{
    PrepareSelection();
    auto lines = Lines(MainDrawing());
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_TRUE(Run(133));
    EXPECT_DOUBLE_EQ(lines[0]->startPoint().x, 24.0);
    EXPECT_DOUBLE_EQ(lines[1]->startPoint().x, 24.0);
    EXPECT_DOUBLE_EQ(lines[1]->endPoint().x, 96.0);
    EXPECT_DOUBLE_EQ(lines[1]->startPoint().y, 36.0); // straight along x
    // The history names the category after the step.
    EXPECT_TRUE(UndoCaption().startsWith(QStringLiteral("Undo Group Align Left"))) << UndoCaption().toStdString();

    // Already aligned: nothing to record.
    const long position = MainServices.UndoPosition();
    ASSERT_TRUE(Run(133));
    EXPECT_EQ(MainServices.UndoPosition(), position);

    ASSERT_TRUE(Run(MenuId::Undo));
    QList<double> starts;
    for (const auto &line : Lines(MainDrawing()))
        starts << line->startPoint().x;
    EXPECT_EQ(starts, (QList<double>{24.0, 60.0}));
    Exit();
    ExpectEveryHookWired();
}

// The menus in shards that run side by side; each runs its commands' rows, then exits.
TEST_F(WholeMenuTest, FileMenu)
{
    PrepareRecentFiles();
    RunMenus({MenuId::File});
}

TEST_F(WholeMenuTest, EditMenu)
{
    RunMenus({MenuId::Edit});
}

TEST_F(WholeMenuTest, ZoomReportsLibrariesAndBackgroundImageMenus)
{
    PrepareBackgroundImages();
    RunMenus({MenuId::Zoom, MenuId::Reports, MenuId::Libraries, MenuId::BackgroundImage});
}

TEST_F(WholeMenuTest, ProjectOptionsToolsAndHelpMenus)
{
    RunMenus({MenuId::Project, MenuId::Options, MenuId::Tools, MenuId::Help});
}

// The Background Image menu of nine pages with images, for looking at (scripts/screenshots).
TEST_F(WholeMenuTest, DISABLED_BackgroundImageMenuScreenshot)
{
    PrepareBackgroundImages();
    Run(283); // page 3's image hidden
    Q_EMIT Menu()->PopupInit(Menu()->FindControl(MenuId::BackgroundImage));
    QMenu *menu = Menu()->FindControl(MenuId::BackgroundImage)->Popup;
    ASSERT_NE(menu, nullptr);
    menu->popup(MainForm->mapToGlobal(QPoint(300, 20)));
    ASSERT_TRUE(ProcessUntil([menu] { return menu->isVisible(); }));
    SaveScreenshot(menu, QStringLiteral("background-image-menu.png"));
    menu->close();
}

// Every row fails when its command's handler does nothing. (Exit aside: every session
// ends by checking that Exit unloads the window.)
TEST_F(WholeMenuTest, ADoNothingHandlerFailsEveryRow)
{
    PrepareRecentFiles();
    PrepareBackgroundImages();
    QList<long> passed, notOffered;
    for (const MenuItemDef &d : MainMenuTable()) {
        const Row *row = FindRow(d.id);
        if (!row || row->shows == Shows::Exit)
            continue;
        CommandHandler own = ReplaceCommandHandler(d.id, [](long) {});
        const QString failure = CheckRow(*row);
        if (failure.isEmpty())
            passed << d.id;
        // It must fail on what it shows, not because it could not be chosen.
        if (failure == QLatin1String("not offered"))
            notOffered << d.id;
        ReplaceCommandHandler(d.id, own);
    }
    EXPECT_EQ(passed, QList<long>());
    EXPECT_EQ(notOffered, QList<long>());
}

TEST_F(WholeMenuTest, ToolbarAndDrawingContextMenu)
{
    QStringList notRun;
    MainToolbar *bar = MainForm->ctToolBar1();
    for (int position = 1; position <= MainToolbar::Count; ++position) {
        if (bar->ButtonStyle(position) == MainToolbar::Style::Separator
            || bar->ButtonStyle(position) == MainToolbar::Style::Placeholder)
            continue;
        PrepareSelection();
        QToolButton *button = bar->Button(position);
        if (!button || !button->isVisible() || !bar->IsEnabled(position)) {
            notRun << QStringLiteral("button %1").arg(position);
            continue;
        }
        button->click();
        CloseLeftWindows();
    }
    // With a ruler shown the menu also aligns it to the page.
    if (!Menu()->IsChecked(MenuId::ShowFloorPlanRuler))
        Run(MenuId::ShowFloorPlanRuler);
    for (long id : {126L, 127L, 137L, 128L, 129L, 130L, 131L, 133L, 134L, 135L, 136L, 138L, 140L, 141L, 143L, 142L,
                    144L, 145L, 146L}) {
        PrepareSelection();
        frmPopupMenu menu(MainForm);
        menu.Build(frmPopupMenu::DrawingMenuKind, 1);
        if (!menu.IsItemVisible(id) || !menu.IsItemEnabled(id)) {
            notRun << QStringLiteral("context %1").arg(id);
            continue;
        }
        menu.ExecuteItem(id, id == 137 ? 1 : 0);
        CloseLeftWindows();
    }
    // A double click on a smart block opens its editor through the deferred action 5.
    CanvasServices.OpenSmartBlockEditorLater();
    EXPECT_EQ(MainForm->timerUtility.property("Tag").toString(), QStringLiteral("5"));
    EXPECT_TRUE(ProcessUntil([] { return !MainForm->timerUtility.isActive(); }));
    Exit();
    ExpectEveryHookWired();
    // Explode Graphic Object is offered only for a selected graphic object.
    for (const QString &item : notRun)
        EXPECT_EQ(item, QStringLiteral("context 142"));
}

#include "whole_menu_test.moc"
