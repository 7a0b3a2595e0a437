// The started program, driven where the user drives it: every command of the menu bar, the
// toolbar and the drawing context menu runs once through the dispatcher on a small project
// with two selected lines, its dialogs answered. No command may end on a hook left at its
// default, and start-up must have replaced every such default.
#include "app/startup/startup.h"
#include "canvas/model/canvas_input_state.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "platform/vd/vd.h"
#include "shell/core/log.h"
#include "shell/core/settings.h"
#include "shell/core/unwired_hooks.h"
#include "shell/window/command_bars.h"
#include "shell/window/dispatcher.h"
#include "shell/window/frm_main.h"
#include "shell/window/frm_popup_menu.h"
#include "shell/window/main_services.h"
#include "shell/window/main_toolbar.h"
#include "shell/window/menu_table.h"
#include "support/process_until.h"
#include "support/startup_home.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>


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
// (the reports window, the inventory manager) are closed after it.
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

private:
    void Poll()
    {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (modal == m_last) {
            // It did not take the answer: take it away.
            modal->hide();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            return;
        }
        m_last = modal;
        titles << modal->windowTitle();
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

QStringList ReadLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"));
}

const QString LineLabel = QStringLiteral("1,0,-1,0,1,1,1,0,0,0,0,0,Line,Lines,0,,,1,");

// What the small project cannot offer: the recent-file lists are empty, the plan has one
// page, and no graphic object is selected.
const QStringList NotOffered = {QStringLiteral("104"), QStringLiteral("105"), QStringLiteral("106"), QStringLiteral("107"),
                                QStringLiteral("119"), QStringLiteral("120"), QStringLiteral("121"), QStringLiteral("122"),
                                QStringLiteral("142"), QStringLiteral("154"), QStringLiteral("155"), QStringLiteral("156"),
                                QStringLiteral("157"), QStringLiteral("158"), QStringLiteral("159"), QStringLiteral("160"),
                                QStringLiteral("161"), QStringLiteral("context 142")};

class WholeMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareStartupHome(home);
        env = QuietStartupEnvironment();
        for (const char *scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &urls, "open");
        ASSERT_EQ(Main(env), StartupResult::Running);
        ASSERT_NE(MainForm, nullptr);
        // The update check asks a port where nothing listens: refused at once.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        WriteIniSetting(QStringLiteral("Settings"), QStringLiteral("Update Server"),
                        QStringLiteral("http://127.0.0.1:%1").arg(port));
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                startupWindows.insert(w);
    }
    void TearDown() override
    {
        for (const char *scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        delete MainForm;
        MainForm = nullptr;
        ForgetStartupHome();
        ResetLogTable();
    }

    QString activityLog() const
    {
        return home.file(QStringLiteral("Documents/Tellmar Software/Quorvel 4.0/Program Files/QVL4 Activity Log File.log"));
    }

    // Two lines of the floor plan at different x, both selected through Select All.
    void PrepareSelection()
    {
        vd::Document &drawing = MainDrawing();
        long lines = 0;
        for (const vd::EntityPtr &e : drawing.entities())
            if (e->kind() == vd::EntityKind::Line && e->label() == LineLabel)
                ++lines;
        for (; lines < 2; ++lines) {
            auto line = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &drawing));
            line->setStartPoint({24.0 + 36.0 * double(lines), 24.0});
            line->setEndPoint({96.0 + 36.0 * double(lines), 72.0});
            line->setLabel(LineLabel);
            line->setLayerName(GetCategoryLayerName(1, 0));
            drawing.add(line);
        }
        Run(MenuId::SelectAll);
    }

    // Opens the item's menus as the user does (their states are worked out then), then
    // runs it when it can be chosen. Returns whether it ran.
    bool Run(long id)
    {
        CommandBars *m = MainForm->commandbarMainMenu();
        QList<long> chain;
        for (const MenuItemDef *d = FindMenuItemDef(id); d && d->parent != 0; d = FindMenuItemDef(d->parent))
            chain.prepend(d->parent);
        for (long menu : chain)
            Q_EMIT m->PopupInit(m->FindControl(menu));
        for (long item : chain + QList<long>{id})
            if (!m->IsVisible(item) || !m->IsEnabled(item))
                return false;
        MainForm->MainMenuExecute(id);
        CloseLeftWindows();
        return true;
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
        ASSERT_TRUE(Run(MenuId::Exit));
        ASSERT_TRUE(ProcessUntil([] { return MainForm->Unloaded(); }));
    }

    // The end of a shard: Exit, then the whole session is checked.
    void ExitAndCheck(const QStringList &notRun)
    {
        Exit();
        ExpectEveryHookWired();
        for (const QString &id : notRun)
            EXPECT_TRUE(NotOffered.contains(id)) << "not run: " << id.toStdString();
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

    TempHome home;
    StartupEnvironment env;
    UrlCatcher urls;
    DialogAnswerer answers;
    QSet<QWidget *> startupWindows;
};

// The menu bar's commands in menu order, Exit aside, between two ids.
QList<long> MenuCommands(long firstTop, long lastTop)
{
    QList<long> ids;
    for (const MenuItemDef &d : MainMenuTable()) {
        if (d.kind != MenuKind::Command && d.kind != MenuKind::DropDownList)
            continue;
        long top = d.parent;
        while (const MenuItemDef *p = FindMenuItemDef(top)) {
            if (p->parent == 0)
                break;
            top = p->parent;
        }
        if (top >= firstTop && top <= lastTop && d.id != MenuId::Exit)
            ids << d.id;
    }
    return ids;
}

} // namespace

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
    std::vector<std::shared_ptr<vd::LineEnt>> lines;
    for (const vd::EntityPtr &e : MainDrawing().entities())
        if (e->label() == LineLabel)
            lines.push_back(vd::entityCast<vd::LineEnt>(e));
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_TRUE(Run(133));
    EXPECT_DOUBLE_EQ(lines[0]->startPoint().x, 24.0);
    EXPECT_DOUBLE_EQ(lines[1]->startPoint().x, 24.0);
    EXPECT_DOUBLE_EQ(lines[1]->endPoint().x, 96.0);
    EXPECT_DOUBLE_EQ(lines[1]->startPoint().y, 24.0); // straight along x
    CommandBars *m = MainForm->commandbarMainMenu();
    Q_EMIT m->PopupInit(m->FindControl(MenuId::Edit));
    // The history names the category after the step.
    EXPECT_TRUE(m->Caption(MenuId::Undo).startsWith(QStringLiteral("Undo Group Align Left"))) << m->Caption(MenuId::Undo).toStdString();

    // Already aligned: nothing to record.
    const long position = MainServices.UndoPosition();
    ASSERT_TRUE(Run(133));
    EXPECT_EQ(MainServices.UndoPosition(), position);

    ASSERT_TRUE(Run(MenuId::Undo));
    QList<double> starts;
    for (const vd::EntityPtr &e : MainDrawing().entities())
        if (e->label() == LineLabel)
            starts << vd::entityCast<vd::LineEnt>(e)->startPoint().x;
    EXPECT_EQ(starts, (QList<double>{24.0, 60.0}));
    Exit();
    ExpectEveryHookWired();
}

// Each shard runs its menus' commands, then exits; the session's log has no unwired line.
TEST_F(WholeMenuTest, FileAndEditMenus)
{
    QStringList notRun;
    for (long id : MenuCommands(MenuId::File, MenuId::Edit)) {
        PrepareSelection();
        if (id == MenuId::Undo || id == MenuId::Redo)
            continue; // below, once there is a step to undo
        if (!Run(id))
            notRun << QString::number(id);
    }
    PrepareSelection();
    Run(136); // a step to undo and redo
    EXPECT_TRUE(Run(MenuId::Undo));
    EXPECT_TRUE(Run(MenuId::Redo));
    ExitAndCheck(notRun);
}

TEST_F(WholeMenuTest, OtherMenus)
{
    QStringList notRun;
    for (long id : MenuCommands(MenuId::Zoom, MenuId::Help)) {
        PrepareSelection();
        // Auto Space is offered while Auto Rotate is on.
        if (id == MenuId::AutoSpace && !MainForm->commandbarMainMenu()->IsChecked(MenuId::AutoRotate))
            Run(MenuId::AutoRotate);
        if (!Run(id))
            notRun << QString::number(id);
    }
    ExitAndCheck(notRun);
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
    if (!MainForm->commandbarMainMenu()->IsChecked(MenuId::ShowFloorPlanRuler))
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
    ExitAndCheck(notRun);
}

#include "whole_menu_test.moc"
