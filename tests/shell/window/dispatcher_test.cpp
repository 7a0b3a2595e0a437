#include "window_test_util.h"

#include "shell/window/canvas_view.h"
#include "shell/window/main_toolbar.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>

#include <stdexcept>

namespace {
class DispatcherTest : public MainWindowTest
{
protected:
    // A control of a panel that keeps the focus it is given (not a frame control).
    QLineEdit *PanelEdit()
    {
        if (!edit) {
            edit = new QLineEdit(MainForm->picProperties());
            edit->show();
        }
        return edit;
    }
    QWidget *Canvas() const { return MainForm->VDPro1()->Widget(); }

    // Opens the menu that holds the item and clicks the item, as the user does.
    void ClickInMenu(long id)
    {
        const MenuItem *item = Menu()->FindControl(id);
        QMenu *menu = Menu()->FindControl(item->Parent)->Popup;
        menu->popup(QPoint(10, 10));
        ASSERT_TRUE(ProcessUntil([&] { return menu->isVisible(); }));
        const QPoint at = menu->actionGeometry(item->Action).center();
        const QPoint global = menu->mapToGlobal(at);
        for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, at, at, global, button, held, Qt::NoModifier);
            QApplication::sendEvent(menu, &event);
        }
        menu->close();
        // The offscreen platform leaves the closed menu active; give the window back.
        MainForm->activateWindow();
        ASSERT_TRUE(ProcessUntil([] { return QApplication::activeWindow() == MainForm; }));
    }
    QLineEdit *edit = nullptr;
};
} // namespace

TEST_F(DispatcherTest, EveryShortcutRunsItsCommandOnce)
{
    SetMainFormForUsage(true);
    RecordCommands();
    ASSERT_TRUE(ShowActive());
    const auto bindings = Menu()->KeyBindings();
    ASSERT_EQ(bindings.size(), 44);
    for (const auto &[key, id] : bindings) {
        ran.clear();
        PressKey(Canvas(), key);
        EXPECT_EQ(ran, std::vector<long>{id}) << key.toStdString();
    }
    // Ctrl+O is Open Project; Redo has the two keys of desktop programs.
    for (const auto &[key, id] : {std::pair{"Ctrl+O", 109L}, {"Ctrl+Y", 125L}, {"Ctrl+Shift+Z", 125L}}) {
        ran.clear();
        PressKey(Canvas(), QString::fromLatin1(key));
        EXPECT_EQ(ran, std::vector<long>{id}) << key;
    }
    // The keys work wherever the focus is in the window.
    ran.clear();
    PanelEdit()->setFocus();
    PressKey(PanelEdit(), "F8");
    EXPECT_EQ(ran, std::vector<long>{147});
}

// In a box one types into, the keys of Undo and Redo act on the typing, also those the
// desktop's key scheme leaves to the window (X11's has no Ctrl+Y for a box): their binding
// then redoes the typing and runs no command.
TEST_F(DispatcherTest, TheKeysOfUndoAndRedoActOnTheTypingInTheBoxWithTheFocus)
{
    SetMainFormForUsage(true);
    RecordCommands();
    ASSERT_TRUE(ShowActive());
    QLineEdit *box = PanelEdit();
    box->setFocus();
    ASSERT_TRUE(ProcessUntil([box] { return box->hasFocus(); }));
    box->insert(QStringLiteral("150"));
    ran.clear();
    for (const long id : {MenuId::Undo, MenuId::Redo}) {
        SCOPED_TRACE(id);
        Q_EMIT Menu()->Binding(id)->activated();
        EXPECT_EQ(box->text(), id == MenuId::Undo ? QString() : QStringLiteral("150"));
    }
    EXPECT_TRUE(ran.empty());
    // A box that takes no typing leaves the keys to the menu.
    box->setReadOnly(true);
    Q_EMIT Menu()->Binding(MenuId::Redo)->activated();
    EXPECT_EQ(ran, std::vector<long>{MenuId::Redo});
}

TEST_F(DispatcherTest, AModalWindowClosedBeforeItBecameActiveLeavesTheKeysWithTheWindow)
{
    SetMainFormForUsage(true);
    RecordCommands();
    ASSERT_TRUE(ShowActive());
    // A modal window shown and closed at once, as a quick step's is (or any, on a busy
    // machine): the desktop's word that it became active comes after it closed, and after
    // it was deleted too.
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "hidden");
        auto *modal = new QDialog(MainForm);
        modal->setModal(true);
        modal->show();
        modal->hide();
        if (deleted)
            delete modal;
        // The closing's own turn, then the desktop's word.
        QApplication::processEvents();
        QApplication::processEvents();
        ASSERT_TRUE(ProcessUntil([] {
            return QApplication::activeWindow() == MainForm && QGuiApplication::focusWindow() == MainForm->windowHandle();
        })) << "the keyboard is with "
            << (!QGuiApplication::focusWindow()                ? "no window"
                : !QGuiApplication::focusWindow()->isVisible() ? "a window no longer shown"
                                                               : QGuiApplication::focusWindow()->title().toStdString());
        ran.clear();
        PressKey(Canvas(), "F8");
        EXPECT_EQ(ran, std::vector<long>{147});
        if (!deleted)
            delete modal;
    }
}

TEST_F(DispatcherTest, ADisabledItemIsSilentEveryWay)
{
    RecordCommands();
    ASSERT_TRUE(ShowActive());
    // No project: Save (110) and Print (118) are disabled.
    for (const auto &[id, key] : {std::pair<long, QString>{110, "Ctrl+S"}, {118, "Ctrl+P"}}) {
        ClickInMenu(id);
        Menu()->FindControl(id)->Action->trigger();
        PressKey(Canvas(), key);
        MainForm->MainMenuExecute(id);
    }
    // An item disabled on its own, inside an enabled menu.
    SetMainFormForUsage(true);
    Menu()->SetEnabled(129, false);
    ClickInMenu(129);
    PressKey(Canvas(), "Ctrl+C");
    MainForm->MainMenuExecute(129);
    EXPECT_TRUE(ran.empty());
    // Enabled again, each way runs it once.
    Menu()->SetEnabled(129, true);
    ClickInMenu(129);
    EXPECT_EQ(ran, std::vector<long>{129});
    PressKey(Canvas(), "Ctrl+C");
    MainForm->MainMenuExecute(129);
    EXPECT_EQ(ran, (std::vector<long>{129, 129, 129}));
}

TEST_F(DispatcherTest, NothingRunsWhileTheWindowIsDisabled)
{
    SetMainFormForUsage(true);
    RecordCommands();
    ASSERT_TRUE(ShowActive());
    MainForm->setEnabled(false);
    MainForm->MainMenuExecute(123);
    PressKey(MainForm, "Ctrl+Q");
    EXPECT_TRUE(ran.empty());
    MainForm->setEnabled(true);
    MainForm->MainMenuExecute(123);
    EXPECT_EQ(ran, std::vector<long>{123});
}

TEST_F(DispatcherTest, IdsWithoutACommandRunNothing)
{
    SetMainFormForUsage(true);
    RecordCommands();
    for (long id : {0L, 139L, 145L, 146L, 400L, 999L, 2L, 132L})
        MainForm->MainMenuExecute(id);
    EXPECT_TRUE(ran.empty());
}

TEST_F(DispatcherTest, GuardedCommandsNeedTheirMenus)
{
    RecordCommands();
    SetMainFormForUsage(true);
    struct Case
    {
        long id, menu;
    };
    for (const Case &c : {Case{110, 1}, Case{114, 113}, Case{133, 132}, Case{136, 2}, Case{138, 2}, Case{144, 2},
                          Case{147, 3}, Case{155, 3}, Case{164, 4}, Case{242, 8}}) {
        ran.clear();
        Menu()->SetEnabled(c.menu, false);
        MainForm->MainMenuExecute(c.id);
        EXPECT_TRUE(ran.empty()) << c.id;
        Menu()->SetEnabled(c.menu, true);
        MainForm->MainMenuExecute(c.id);
        EXPECT_EQ(ran, std::vector<long>{c.id});
    }
    // Unguarded commands run whatever other menus say.
    ran.clear();
    Menu()->SetEnabled(2, false);
    MainForm->MainMenuExecute(143);
    MainForm->MainMenuExecute(129);
    EXPECT_EQ(ran, (std::vector<long>{143, 129}));
}

TEST_F(DispatcherTest, FocusGoesBackToTheDrawingAfterACommand)
{
    SetMainFormForUsage(true);
    RecordCommands();
    ASSERT_TRUE(ShowActive());
    PanelEdit()->setFocus();
    ASSERT_TRUE(PanelEdit()->hasFocus());
    MainForm->MainMenuExecute(129);
    EXPECT_TRUE(Canvas()->hasFocus());

    // A guard that stops 164 or 242 leaves the focus where it is; other guards give it back.
    Menu()->SetEnabled(4, false);
    Menu()->SetEnabled(3, false);
    PanelEdit()->setFocus();
    MainForm->MainMenuExecute(164);
    EXPECT_TRUE(PanelEdit()->hasFocus());
    MainForm->MainMenuExecute(147);
    EXPECT_TRUE(Canvas()->hasFocus());
}

TEST_F(DispatcherTest, AFailingCommandIsLoggedAndSkipped)
{
    SetMainFormForUsage(true);
    ASSERT_TRUE(ShowActive());
    SetCommandHandler(129, [](long) { throw std::runtime_error("copy broke"); });
    PanelEdit()->setFocus();
    MainForm->MainMenuExecute(129);
    EXPECT_TRUE(Canvas()->hasFocus());
    bool ran128 = false;
    SetCommandHandler(128, [&](long) { ran128 = true; });
    MainForm->MainMenuExecute(128);
    EXPECT_TRUE(ran128);
}

// A second installation for a command is refused: the first handler keeps running, and the
// refusal is kept for the start-up check. A command of the dispatcher's own (Exit) takes one
// installation.
TEST_F(DispatcherTest, ACommandGetsOneHandler)
{
    SetMainFormForUsage(true);
    QStringList ran;
    SetCommandHandler(129, [&](long) { ran << "first"; });
    SetCommandHandler(129, [&](long) { ran << "second"; });
    SetCommandHandler(MenuId::Exit, [&](long) { ran << "exit"; });
    SetCommandHandler(MenuId::Exit, [&](long) { ran << "exit again"; });
    MainForm->MainMenuExecute(129);
    MainForm->MainMenuExecute(MenuId::Exit);
    EXPECT_EQ(ran, (QStringList{"first", "exit"}));
    EXPECT_EQ(CommandsInstalledTwice(), (QList<long>{129, MenuId::Exit}));
    ResetCommandHandlers();
    EXPECT_TRUE(CommandsInstalledTwice().isEmpty());
}

TEST_F(DispatcherTest, ExitArmsTheUtilityTimer)
{
    SetMainFormForUsage(false); // Exit needs no project
    MainForm->MainMenuExecute(123);
    EXPECT_TRUE(MainForm->timerUtility.isActive());
    EXPECT_EQ(MainForm->timerUtility.interval(), 100);
    EXPECT_EQ(MainForm->timerUtility.property("Tag").toString(), "99");
    MainForm->timerUtility.stop();
}

TEST_F(DispatcherTest, SelectAllByObjectTypeRemembersTheType)
{
    SetMainFormForUsage(true);
    std::vector<std::pair<bool, QString>> selected;
    MainServices.SelectAllProcedure = [&](bool layerOnly, const QString &key) { selected.push_back({layerOnly, key}); };
    MainServices.CountEntitiesByFilter = [](const QStringList &, const QStringList &) { return 3L; };
    // The types the drawing holds, as the Edit menu (and Ctrl+E) list them.
    QStringList types{"Lines", "Outlets", "Text Boxes"};
    QString typeKeys = "1;20;7";
    MainServices.SelectSpecificTypeList = [&](QStringList &texts, QString &keys) {
        texts = types;
        keys = typeKeys;
    };
    Menu()->SetListItems(137, types, typeKeys);
    LastSelectByTypeText.clear();

    // Ctrl+E with nothing chosen yet selects nothing.
    MainForm->MainMenuExecute(137);
    EXPECT_TRUE(selected.empty());

    // Choosing an entry in the list runs the item with that entry's key.
    Q_EMIT Menu()->FindControl(137)->List->activated(1);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], std::make_pair(false, QString("20")));
    EXPECT_EQ(LastSelectByTypeText, "Outlets");
    EXPECT_EQ(Menu()->ListIndex(137), 0);

    // Ctrl+E again repeats the last type, found by its text in the list of the drawing's
    // types as they are now.
    types = {"Outlets", "Lines"};
    typeKeys = "20;1";
    MainForm->MainMenuExecute(137);
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[1].second, "20");

    // When the drawing no longer holds that type, nothing is selected.
    types = {"Lines"};
    typeKeys = "1";
    MainForm->MainMenuExecute(137);
    EXPECT_EQ(selected.size(), 2u);

    MainForm->MainMenuExecute(126);
    MainForm->MainMenuExecute(127);
    ASSERT_EQ(selected.size(), 4u);
    EXPECT_EQ(selected[2], std::make_pair(true, QString()));
    EXPECT_EQ(selected[3], std::make_pair(false, QString()));
}

TEST_F(DispatcherTest, ZoomToPageUsesThePagesOfTheCategory)
{
    SetMainFormForUsage(true);
    MainServices.PageRectangle = [](long page) -> std::optional<QRectF> {
        if (page > 4)
            return std::nullopt;
        return QRectF(QPointF(10.0 * page, 0), QPointF(10.0 * page + 8.5, 11));
    };
    bool modifiedSet = true;
    MainServices.SetDocumentModified = [&](bool m) { modifiedSet = m; };
    MainCanvas *canvas = MainForm->VDPro1();
    MainForm->MainMenuExecute(155); // page 3
    EXPECT_NEAR(canvas->ViewCenter().x(), 34.25, 1e-9);
    EXPECT_NEAR(canvas->ViewCenter().y(), 5.5, 1e-9);
    EXPECT_FALSE(modifiedSet);
    const QPointF before = canvas->ViewCenter();
    MainForm->MainMenuExecute(157); // page 5 of 4: nothing changes
    EXPECT_EQ(canvas->ViewCenter(), before);
}

TEST_F(DispatcherTest, ZoomCommandsRunTheToolbarZooms)
{
    SetMainFormForUsage(true);
    MainCanvas *canvas = MainForm->VDPro1();
    const double size = canvas->ViewSize();
    MainForm->MainMenuExecute(147);
    EXPECT_NEAR(canvas->ViewSize(), size / 1.15, 1e-9);
    MainForm->MainMenuExecute(151);
    EXPECT_NEAR(canvas->ViewSize(), size, 1e-9);
    MainForm->MainMenuExecute(148);
    EXPECT_NEAR(canvas->ViewSize(), size * 1.15, 1e-9);
}
