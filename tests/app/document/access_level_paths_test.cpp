// The access level "Display, No Editing" where the user meets it: Undo and Redo of steps made
// before the level was set are refused once each and work again at the editing level; the
// owner's card, behind its own password, is typed and saved; a grip pressed and let go where
// it was says nothing; a point size typed says why once; and a window whose changes the level
// refuses does not open, it says why instead, before anything is typed into it.
#include "app/startup/startup.h"
#include "document/model/main_drawing.h"
#include "document/model/version_info.h"
#include "document/ui/frm_version_info.h"
#include "editing/model/undo_history.h"
#include "inventory_ui/frm_project_inventory.h"
#include "plan/model/circuit_store.h"
#include "plan/ui/project_tree.h"
#include "platform/vd/vd.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_pen.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/command_bars.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/access_levels.h"
#include "support/modal_handler.h"
#include "support/plan_drawing.h"
#include "support/process_until.h"
#include "support/started_program.h"
#include "support/user_input.h"
#include "support/view_mouse.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString Refusal = QStringLiteral("Editing Not Allowed: This project cannot be changed");

// The messages among those shown since `from` that say the level refused a change.
int RefusalsSince(const QStringList &messages, qsizetype from)
{
    int n = 0;
    for (qsizetype i = from; i < messages.size(); ++i)
        n += messages[i].startsWith(Refusal) ? 1 : 0;
    return n;
}

// The drawing's objects as the drawing engine writes them.
QJsonValue Objects() { return vd::drawingToJson(MainDrawing()).value(QStringLiteral("Entities")); }

vd::EntityPtr Selected()
{
    const vd::SelectionSet *set = MainDrawing().sets().find(QStringLiteral("0"));
    return set && set->count() == 1 ? set->at(0) : nullptr;
}

class AccessLevelPathsTest : public DeskProgramTest
{
protected:
    // The keyboard on the drawing, as after a click on it.
    static void KeysToTheDrawing()
    {
        ASSERT_TRUE(GiveMainWindowTheKeyboard());
        MainDrawingView()->setFocus(Qt::OtherFocusReason);
    }

    // The kept file opened afresh, with the keyboard on the drawing.
    void OpenAfresh(const QString &name)
    {
        OpenKeptProject(name);
        if (!HasFatalFailure())
            KeysToTheDrawing();
    }

    // A straight wire of the power plan from a to b, drawn with its tool into the circuit
    // clicked in the project tree; its handle.
    static QString DrawWire(vd::Pt a, vd::Pt b)
    {
        const QString circuit = QStringLiteral("Kitchen");
        AddCircuit(4, circuit, QString(), false);
        QTreeWidgetItem *node = FindCircuitTreeNode(4, circuit);
        if (!node)
            return QString();
        ProjectTree()->setCurrentItem(node);
        const long before = DrawRunWithTool(ToolStraightWire, 4, a, b);
        return MainDrawing().count() > before ? MainDrawing().entityAt(before)->handle() : QString();
    }

    // A wire drawn, then the project kept from changes and saved as "wire.vdf"; the wire's
    // handle.
    QString KeptWire()
    {
        const double f = GetScaleRatioValue();
        const QString handle = DrawWire({10, 10}, {10 + 100 * f, 10});
        EXPECT_FALSE(handle.isEmpty());
        ChooseEditingLevel(1);
        SaveKeptProject(QStringLiteral("wire.vdf"));
        return handle;
    }

    // The object picked with a click at the point: its grips show.
    static void Pick(vd::Pt at)
    {
        KeyToFocus(Qt::Key_Escape);
        CentreViewOn(at);
        DragOnView(at, {});
    }
};

} // namespace

// Steps made where editing is allowed, then the level chosen in Project > Access, no save
// between: the history holds them, and neither their keys nor the Edit menu's commands take
// one back or make one again; each says why once. At the editing level again they do.
TEST_F(AccessLevelPathsTest, UndoAndRedoOfStepsMadeBeforeTheLockAreRefusedOnceEach)
{
    const double f = GetScaleRatioValue();
    DrawWallWithTool({2, 2}, {2 + 144 * f, 2});
    DrawWallWithTool({2, 2}, {2, 2 + 120 * f});
    KeysToTheDrawing();
    ASSERT_TRUE(KeyToFocus(Qt::Key_Z, Qt::ControlModifier));
    ASSERT_EQ(UndoStepCount(), 2);
    ASSERT_EQ(UndoPosition, 1) << "one step to undo, one to redo";
    const QJsonValue undone = Objects();

    ChooseEditingLevel(1);
    ASSERT_FALSE(HasFatalFailure());
    KeysToTheDrawing();
    EXPECT_FALSE(MainForm->commandbarMainMenu()->IsEnabled(MenuId::Edit)) << "the Edit menu is greyed";
    const bool modified = MainDrawing().modified();
    auto user = std::make_unique<ModalHandler>();
    const struct
    {
        const char *name;
        std::function<void()> run;
    } rows[] = {
        {"Ctrl+Z", [] { KeyToFocus(Qt::Key_Z, Qt::ControlModifier); }},
        {"Ctrl+Y", [] { KeyToFocus(Qt::Key_Y, Qt::ControlModifier); }},
        {"Ctrl+Shift+Z", [] { KeyToFocus(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"Edit > Undo", [] { MainForm->MainMenuExecute(MenuId::Undo); }},
        {"Edit > Redo", [] { MainForm->MainMenuExecute(MenuId::Redo); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const qsizetype shown = user->Messages.size();
        row.run();
        EXPECT_TRUE(ProcessUntil([] { return !QApplication::activeModalWidget(); }));
        EXPECT_EQ(user->Messages.size() - shown, 1) << user->Messages.mid(shown).join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(RefusalsSince(user->Messages, shown), 1);
        EXPECT_EQ(Objects(), undone) << "nothing changed";
        EXPECT_EQ(UndoPosition, 1);
        EXPECT_EQ(UndoStepCount(), 2);
        EXPECT_EQ(MainDrawing().modified(), modified);
        KeysToTheDrawing();
    }

    user.reset();

    ChooseEditingLevel(2);
    ASSERT_FALSE(HasFatalFailure());
    KeysToTheDrawing();
    ModalHandler allowed;
    // The first wall goes and comes back (made again, under new handles).
    const long objects = MainDrawing().count();
    ASSERT_TRUE(KeyToFocus(Qt::Key_Z, Qt::ControlModifier));
    EXPECT_EQ(UndoPosition, 0);
    EXPECT_LT(MainDrawing().count(), objects);
    ASSERT_TRUE(KeyToFocus(Qt::Key_Y, Qt::ControlModifier));
    EXPECT_EQ(UndoPosition, 1);
    EXPECT_EQ(MainDrawing().count(), objects);
    EXPECT_EQ(allowed.Messages, QStringList());
}

// The owner's card is behind the owner-information password, not the editing level: at
// "Display, No Editing", in force in the file opened, the owner's name typed is taken as typed
// (trimmed), marks the project changed and is in the file saved.
TEST_F(AccessLevelPathsTest, TheOwnersCardIsTypedAndSavedAtDisplayNoEditing)
{
    ChooseEditingLevel(1);
    ASSERT_FALSE(HasFatalFailure());
    SaveKeptProject(QStringLiteral("owned.vdf"));
    OpenAfresh(QStringLiteral("owned.vdf"));
    ASSERT_EQ(VersionInfo.EditLockLevel, 1);

    QStringList messages;
    {
        AnswerEachWindowOnce user([](QWidget *window) {
            auto *card = qobject_cast<frmVersionInfo *>(window);
            ASSERT_TRUE(card);
            ClickWidget(card->txtOwnerName());
            for (const QChar c : QStringLiteral(" Ann Owner "))
                Key(card->txtOwnerName(), c == QLatin1Char(' ') ? Qt::Key_Space : 0, Qt::NoModifier, QString(c));
            ClickWidget(card->OkButton());
        });
        MainForm->MainMenuExecute(180);
        messages = user.Messages;
    }
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(VersionInfo.OwnerName, QStringLiteral("Ann Owner"));
    EXPECT_TRUE(MainDrawing().modified());
    MainForm->MainMenuExecute(MenuId::SaveProject);
    ASSERT_FALSE(MainDrawing().modified());

    OpenProjectFile(ProjectsFolder(), QStringLiteral("owned.vdf"));
    EXPECT_EQ(VersionInfo.EditLockLevel, 1);
    QString shown;
    {
        AnswerEachWindowOnce user([&shown](QWidget *window) {
            if (auto *card = qobject_cast<frmVersionInfo *>(window))
                shown = card->txtOwnerName()->text();
            CloseModal(window);
        });
        MainForm->MainMenuExecute(180);
    }
    EXPECT_EQ(shown, QStringLiteral("Ann Owner"));
}

// A grip of a picked wire on a project kept from changes: pressed and let go where it was, it
// says nothing; dragged, it says why once. Neither changes the wire or marks the project.
TEST_F(AccessLevelPathsTest, AStillGripPressUnderTheLockSaysNothing)
{
    const QString handle = KeptWire();
    ASSERT_FALSE(HasFatalFailure());
    const struct
    {
        const char *name;
        std::vector<vd::Pt> path;
        int refusals;
    } rows[] = {
        {"pressed and let go", {}, 0},
        {"dragged", {{2, 3}, {4, 6}}, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        OpenAfresh(QStringLiteral("wire.vdf"));
        const auto wire = vd::entityCast<vd::PolylineEnt>(MainDrawing().findByHandle(handle));
        ASSERT_TRUE(wire);
        const vd::Pt end = wire->vertices().back().pt();
        Pick({(wire->vertices().front().x + end.x) / 2, end.y});
        ASSERT_EQ(Selected(), wire);
        const QJsonValue before = Objects();
        std::vector<vd::Pt> path;
        for (const vd::Pt &d : row.path)
            path.push_back(end + d);
        ModalHandler user;
        DragOnView(end, path);
        EXPECT_TRUE(ProcessUntil([] { return !QApplication::activeModalWidget(); }));
        EXPECT_EQ(user.Messages.size(), row.refusals) << user.Messages.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(RefusalsSince(user.Messages, 0), row.refusals);
        EXPECT_EQ(Objects(), before);
        EXPECT_EQ(UndoStepCount(), 0);
        EXPECT_FALSE(MainDrawing().modified());
    }
}

// A point size typed for a picked wire on a project kept from changes, taken with Enter: one
// message says why, the wire keeps its pen and the box shows it again.
TEST_F(AccessLevelPathsTest, APointSizeTypedUnderTheLockSaysWhyOnce)
{
    const QString handle = KeptWire();
    ASSERT_FALSE(HasFatalFailure());
    for (const QString &typed : {QStringLiteral("2"), QStringLiteral(".3")}) {
        SCOPED_TRACE(typed.toStdString()); // a size of the box's list, and one of its own
        OpenAfresh(QStringLiteral("wire.vdf"));
        const vd::EntityPtr wire = MainDrawing().findByHandle(handle);
        ASSERT_TRUE(wire);
        const vd::Box box = wire->bbox();
        Pick({(box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2});
        ASSERT_EQ(Selected(), wire);
        QLineEdit *size = PenSections().ctcomboLineSize->lineEdit();
        ASSERT_TRUE(size->isVisible() && size->isEnabled());
        const QString shown = size->text();
        const double pen = wire->penWidth();
        ModalHandler user;
        ClickWidget(size);
        for (const QChar c : typed)
            ASSERT_TRUE(KeyToFocus(c == QLatin1Char('.') ? Qt::Key_Period : Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c)));
        ASSERT_EQ(size->text(), typed);
        ASSERT_TRUE(KeyToFocus(Qt::Key_Return));
        EXPECT_TRUE(ProcessUntil([] { return !QApplication::activeModalWidget(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(user.Messages.size(), 1) << user.Messages.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(RefusalsSince(user.Messages, 0), 1);
        EXPECT_EQ(wire->penWidth(), pen);
        EXPECT_EQ(size->text(), shown);
        EXPECT_EQ(UndoStepCount(), 0);
        EXPECT_FALSE(MainDrawing().modified());
    }
}

namespace {

// What a path opened: the windows but message boxes, by title, and the messages shown.
struct Opened
{
    QStringList windows, messages;
};

// The user at the windows a path opens: the first is handed to `inside` when given (which
// closes it), every other window is closed and every message answered.
Opened Open(const std::function<void()> &path, const std::function<void(QWidget *)> &inside = {})
{
    Opened out;
    {
        AnswerEachWindowOnce user([&out, &inside](QWidget *window) {
            out.windows << window->windowTitle();
            if (inside && out.windows.size() == 1)
                inside(window);
            else
                CloseModal(window);
        });
        path();
        EXPECT_TRUE(ProcessUntil([] { return !QApplication::activeModalWidget(); })) << "a window stays";
        out.messages = user.Messages;
    }
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != MainForm && w->isVisible() && w->isWindow() && !w->windowTitle().isEmpty() && w->isModal())
            w->close();
    return out;
}

// Project Inventory with one of its toolbar's buttons pressed.
std::function<void(QWidget *)> ProjectInventoryButton(int position)
{
    return [position](QWidget *window) {
        auto *inventory = qobject_cast<frmProjectInventory *>(window);
        ASSERT_TRUE(inventory);
        if (QWidget *button = inventory->cttbToolbar->widgetForAction(inventory->ToolbarButton[size_t(position)]))
            ClickWidget(button);
        inventory->close();
    };
}

// The project tree's nodes, top to bottom.
QList<QTreeWidgetItem *> TreeNodes()
{
    QList<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(ProjectTree()); *it; ++it)
        nodes << *it;
    return nodes;
}

// The buttons the properties pane shows for what is picked, by section and name.
QList<QPair<QString, QString>> PaneButtons()
{
    QList<QPair<QString, QString>> buttons;
    for (QWidget *section : PropertiesWindow()->Stack()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!section->isVisible())
            continue;
        for (QAbstractButton *b : section->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->isEnabled() && !b->objectName().isEmpty()
                && !buttons.contains({section->objectName(), b->objectName()}))
                buttons.push_back({section->objectName(), b->objectName()});
    }
    return buttons;
}

// The button of the pane, if it is offered.
QAbstractButton *PaneButton(const QString &section, const QString &name)
{
    QWidget *s = PropertiesWindow()->Stack()->findChild<QWidget *>(section, Qt::FindDirectChildrenOnly);
    auto *b = s ? s->findChild<QAbstractButton *>(name) : nullptr;
    return b && b->isVisible() && b->isEnabled() ? b : nullptr;
}

} // namespace

// Every window whose changes the level refuses, reached as the user reaches it: where editing
// is allowed it opens; on a project kept from changes it does not, and one message says why
// (a button the level greys says nothing). The pane's buttons are those of every node of the
// project tree that open a window where editing is allowed.
TEST_F(AccessLevelPathsTest, AWindowWhoseChangesTheLevelRefusesDoesNotOpen)
{
    SaveKeptProject(QStringLiteral("editable.vdf"));
    ChooseEditingLevel(1);
    ASSERT_FALSE(HasFatalFailure());
    SaveKeptProject(QStringLiteral("protected.vdf"));

    struct Row
    {
        QString name;
        std::function<bool()> path; // false when what it uses is not offered
        std::function<void(QWidget *)> inside;
    };
    const auto command = [](long id) { return [id] { MainForm->MainMenuExecute(id); return true; }; };
    const auto key = [](int k) { return [k] { return KeyToFocus(k, Qt::ControlModifier); }; };
    std::vector<Row> rows = {
        {QStringLiteral("the retail cost percentage"), command(183), {}},
        {QStringLiteral("Background Image > Set Page 1"), command(291), {}},
        {QStringLiteral("Insert A Snippet (Ctrl+T)"), key(Qt::Key_T), {}},
        {QStringLiteral("Insert A Graphic Object (Ctrl+G)"), key(Qt::Key_G), {}},
        {QStringLiteral("Insert A Smart Block (Ctrl+B)"), key(Qt::Key_B), {}},
        {QStringLiteral("Project Inventory: Add An Item"), command(181), ProjectInventoryButton(3)},
        {QStringLiteral("Project Inventory: Add A Group"), command(181), ProjectInventoryButton(4)},
    };
    OpenAfresh(QStringLiteral("editable.vdf"));
    const qsizetype nodes = TreeNodes().size();
    for (qsizetype n = 0; n < nodes; ++n) {
        OpenAfresh(QStringLiteral("editable.vdf"));
        QTreeWidgetItem *node = TreeNodes().value(n);
        ASSERT_TRUE(node);
        const QString caption = node->text(0);
        ClickTreeItem(ProjectTree(), node);
        QCoreApplication::processEvents();
        for (const auto &[section, button] : PaneButtons()) {
            rows.push_back({QStringLiteral("node %1 %2: %3 %4").arg(n).arg(caption, section, button),
                            [n, section, button] {
                                KeyToFocus(Qt::Key_Escape);
                                ClickTreeItem(ProjectTree(), TreeNodes().value(n));
                                QCoreApplication::processEvents();
                                QAbstractButton *b = PaneButton(section, button);
                                if (b)
                                    ClickWidget(b);
                                return b != nullptr;
                            },
                            {}});
        }
    }

    QStringList windows;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        const bool generated = row.name.startsWith(QLatin1String("node "));
        OpenAfresh(QStringLiteral("editable.vdf"));
        bool offered = false;
        const Opened allowed = Open([&] { offered = row.path(); }, row.inside);
        const qsizetype host = row.inside ? 1 : 0;
        if (allowed.windows.size() <= host) {
            EXPECT_TRUE(generated) << "opens no window where editing is allowed";
            continue;
        }
        windows << allowed.windows.mid(host, 1);

        OpenAfresh(QStringLiteral("protected.vdf"));
        const Opened kept = Open([&] { offered = row.path(); }, row.inside);
        EXPECT_EQ(kept.windows.size(), host) << kept.windows.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(kept.messages.size(), offered ? 1 : 0) << kept.messages.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(RefusalsSince(kept.messages, 0), offered ? 1 : 0);
        EXPECT_FALSE(MainDrawing().modified());
        EXPECT_EQ(UndoStepCount(), 0);
    }
    // The pane's windows are among them.
    for (const char *title : {"Scale Ratio", "Paper Selection", "Set Number Of Pages", "Add A New Circuit",
                              "Change The Circuit Name", "Duplicate Circuit", "Change The Circuit ID"})
        EXPECT_TRUE(windows.contains(QString::fromLatin1(title))) << title;
}
