// Keys on the plan as a keyboard gives them: the program runs on an X server of its own, and the
// keys go through the server (XTest), so each event carries the server's time stamp and a held
// key repeats as the server repeats it, its pairs marked by Qt or not as they are read. The
// server plays each script on its own clock whatever the program does meanwhile; the cases
// judge what the keys did (runs, undo steps, distance moved, objects deleted), never a time.
#include "canvas/model/tool_canvas.h"
#include "document/browser/frm_load.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/object_kind.h"
#include "editing/model/undo_history.h"
#include "editing/ui/nudge_rotate.h"
#include "libraries/model/smart_block_calc.h"
#include "libraries/model/text_boxes.h"
#include "libraries/ui/frm_smart_block_text.h"
#include "libraries/ui/smart_block_editor.h"
#include "libraries/ui/symbol_placement_commands.h"
#include "platform/gui/key_state.h"
#include "plan/ui/project_tree.h"
#include "platform/vd/vd.h"
#include "platform/view/drawing_view.h"
#include "properties/ui/section_library.h"
#include "properties/ui/section_position.h"
#include "shell/dialogs/number_input.h"
#include "shell/dialogs/numeric_edit.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/window/command_bars.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/plan_drawing.h"
#include "support/process_until.h"
#include "support/started_program.h"
#include "support/modal_handler.h"
#include "support/view_mouse.h"
#include "support/x_server.h"

#include <QAction>
#include <QFrame>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

const QString WorkingSet = QStringLiteral("0");
const QString MoveRun = QStringLiteral("Move Selection Set Procedure");
const QString RotateRun = QStringLiteral("Rotate Selection Set Procedure");

// Sees the keys of a script come, before any handler: counts the releases of Shift (the last
// key of a script is one: every key before it has come too), and tells a watcher of each key.
class KeysSeen : public QObject
{
public:
    int ShiftReleases = 0;
    std::function<void(const QKeyEvent &)> Watch;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A key goes to its window, then to the widget: count it once.
        if (!watched->isWindowType() || (event->type() != QEvent::KeyRelease && event->type() != QEvent::KeyPress))
            return false;
        const auto &k = *static_cast<QKeyEvent *>(event);
        if (event->type() == QEvent::KeyRelease && k.key() == Qt::Key_Shift)
            ++ShiftReleases;
        if (Watch)
            Watch(k);
        return false;
    }
};

// The plan with a duplex outlet above a wall, picked; the drawing has the keyboard.
class KeyboardTest : public DeskProgramTest
{
protected:
    void SetUp() override
    {
        if (!TestXServerTrouble().isEmpty())
            GTEST_SKIP() << "no X server for the keys: " << TestXServerTrouble().toStdString();
        DeskProgramTest::SetUp();
        if (!started)
            return;
        qApp->installEventFilter(&keys);
        const double f = GetScaleRatioValue();
        DrawWallWithTool({3, 3}, {3 + 120 * f, 3});
        outlet = PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {3 + 60 * f, 3 + 9 * f});
        ASSERT_TRUE(outlet);
        Pick();
        // Keys repeat after the longest delay a desktop offers: a machine busy enough to hold up
        // the server itself past a short one has it repeat a tap's key, as a stuck key would.
        ASSERT_TRUE(SetXKeyRepeat(true, 2000));
    }

    // The outlet picked with the mouse, and the keyboard on the drawing.
    void Pick()
    {
        const vd::Box box = Outlet()->bbox();
        DragOnView({(box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2}, {});
        ASSERT_EQ(CountSelectionObjects(MainDrawing(), WorkingSet), 1);
        MainDrawingView()->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(ProcessUntil([] { return QApplication::focusWidget() == MainDrawingView(); }));
    }

    // The outlet on the plan (an undo may put back a copy); none once deleted.
    static vd::EntityPtr Outlet()
    {
        for (const vd::EntityPtr &e : MainDrawing().entities())
            if (e->kind() == vd::EntityKind::Insert && !e->isErased() && GetObjectKindName(e) == QStringLiteral("Duplex Outlet"))
                return e;
        return nullptr;
    }

    // The script played by the server, then a Shift tap that shows when all of it has come;
    // returns once the program has done all the keys asked of it.
    void Play(std::vector<XKeyStep> steps)
    {
        steps.push_back({"Shift_L", true, 100});
        steps.push_back({"Shift_L", false, 0});
        const int shifts = keys.ShiftReleases
                           + int(std::count_if(steps.begin(), steps.end(), [](const XKeyStep &k) {
                                 return !k.Down && QByteArray(k.Key).startsWith("Shift");
                             }));
        ASSERT_TRUE(SendXKeys(steps)) << "a key of the script has no code";
        ASSERT_TRUE(ProcessUntil([this, shifts] { return keys.ShiftReleases >= shifts; })) << "the keys did not all come";
        ASSERT_TRUE(ProcessUntil([] { return !KeyboardMoveObjectsPending(); })) << "the keys' runs did not end";
    }

    int Runs(const QString &run) const
    {
        QFile f(home.file("Documents/Tellmar Software/Quorvel 4.0/Program Files/QVL4 Activity Log File.log"));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        return int(QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n")).count(run));
    }

    // What the keys did since Mark(): whole screen pixels moved, degrees turned, runs, undo steps.
    void Mark()
    {
        before = Outlet()->bbox();
        angle = RotationOf(Outlet());
        steps = UndoPosition;
        moveRuns = Runs(MoveRun);
        rotateRuns = Runs(RotateRun);
    }
    static double RotationOf(const vd::EntityPtr &e)
    {
        return RadiansToDegrees(vd::entityCast<vd::InsertEnt>(e)->rotation());
    }
    long MovedX() const { return std::lround((Outlet()->bbox().xmin - before.xmin) / MainToolCanvas().PixelSize()); }
    long MovedY() const { return std::lround((Outlet()->bbox().ymin - before.ymin) / MainToolCanvas().PixelSize()); }
    double Turned() const { return std::fmod(RotationOf(Outlet()) - angle + 720.0, 360.0); }

    KeysSeen keys;
    vd::EntityPtr outlet;
    vd::Box before;
    double angle = 0;
    long steps = 0;
    int moveRuns = 0, rotateRuns = 0;
};

// A tap as a finger gives it: down, and up again 40 ms later.
std::vector<XKeyStep> Tap(const char *key, int afterMs = 0) { return {{key, true, afterMs}, {key, false, 40}}; }
std::vector<XKeyStep> operator+(std::vector<XKeyStep> a, const std::vector<XKeyStep> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST_F(KeyboardTest, EachTapOfAnArrowIsOneRunOfOnePixel)
{
    const struct
    {
        const char *name;
        std::vector<XKeyStep> keys;
        int runs;
        long x, y;
    } rows[] = {
        {"one tap", Tap("Right"), 1, 1, 0},
        {"two taps 110 ms apart", Tap("Right") + Tap("Right", 110), 2, 2, 0},
        {"five taps 100 ms apart",
         Tap("Right") + Tap("Right", 100) + Tap("Right", 100) + Tap("Right", 100) + Tap("Right", 100), 5, 5, 0},
        {"Right, then Up 60 ms later", Tap("Right") + Tap("Up", 60), 2, 1, 1},
        {"Up while Right is down",
         std::vector<XKeyStep>{{"Right", true}, {"Up", true, 60}, {"Right", false, 20}, {"Up", false, 20}}, 2, 1, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Mark();
        Play(row.keys);
        EXPECT_EQ(Runs(MoveRun) - moveRuns, row.runs) << "runs of the nudge";
        EXPECT_EQ(UndoPosition - steps, row.runs) << "undo steps";
        EXPECT_EQ(MovedX(), row.x) << "pixels to the right";
        EXPECT_EQ(MovedY(), row.y) << "pixels up";
    }
}

TEST_F(KeyboardTest, AKeyPressedRightAfterATapIsHandled)
{
    // Ctrl+Z 60 ms after the tap takes the nudge back.
    Mark();
    Play(Tap("Right") + std::vector<XKeyStep>{{"Control_L", true, 60}, {"z", true}, {"z", false}, {"Control_L", false}});
    EXPECT_EQ(Runs(MoveRun) - moveRuns, 1);
    EXPECT_EQ(UndoPosition, steps) << "the nudge was not undone";
    EXPECT_EQ(MovedX(), 0);

    // Delete 60 ms after the tap deletes the outlet it moved.
    Pick();
    Mark();
    Play(Tap("Left") + Tap("Delete", 60));
    EXPECT_EQ(Runs(MoveRun) - moveRuns, 1);
    EXPECT_FALSE(Outlet()) << "the outlet was not deleted";
    EXPECT_EQ(UndoPosition - steps, 2) << "the nudge and the deletion";
}

TEST_F(KeyboardTest, EachTapOfRTurnsByOneStep)
{
    ASSERT_EQ(RKeyRotateStep, 45);
    Mark();
    Play(Tap("r"));
    EXPECT_EQ(Runs(RotateRun) - rotateRuns, 1);
    EXPECT_NEAR(Turned(), 45, 1e-6);

    Mark();
    Play(Tap("r") + Tap("r", 100));
    EXPECT_EQ(Runs(RotateRun) - rotateRuns, 2);
    EXPECT_EQ(UndoPosition - steps, 2) << "undo steps";
    EXPECT_NEAR(Turned(), 90, 1e-6);

    // A tap of R, then one of an arrow: both are done.
    Mark();
    Play(Tap("r") + Tap("Right", 60));
    EXPECT_NEAR(Turned(), 45, 1e-6);
    EXPECT_EQ(Runs(MoveRun) - moveRuns, 1);
    EXPECT_EQ(UndoPosition - steps, 2) << "undo steps";
}

// The repeats of a held key, marked or not, keep its one run going.
TEST_F(KeyboardTest, AHeldKeyIsOneRunAndOneUndoStep)
{
    ASSERT_TRUE(SetXKeyRepeat(true, 250, 30));

    Mark();
    Play({{"Right", true}, {"Right", false, 1500}});
    EXPECT_EQ(Runs(MoveRun) - moveRuns, 1) << "runs of the nudge";
    EXPECT_EQ(UndoPosition - steps, 1) << "undo steps";
    EXPECT_GT(MovedX(), 2) << "it did not move on while held";
    const QString offered = MainForm->commandbarMainMenu()->FindControl(MenuId::Undo)->Action->text();
    EXPECT_TRUE(offered.startsWith(QStringLiteral("Undo Duplex Outlet Move"))) << offered.toStdString();

    // R turns by 45 degrees at once, after 0.35 s and then every 0.15 s: a second held
    // no longer than that turns it by 90 to 270 degrees.
    Mark();
    Play({{"r", true}, {"r", false, 1000}});
    EXPECT_EQ(Runs(RotateRun) - rotateRuns, 1) << "runs of the turn";
    EXPECT_EQ(UndoPosition - steps, 1) << "undo steps";
    EXPECT_GT(Turned(), 45 + 1e-6) << "it did not turn on while held";
    MainForm->MainMenuExecute(MenuId::Undo);
    EXPECT_NEAR(std::fmod(RotationOf(Outlet()) - angle + 720.0, 360.0), 0, 1e-6) << "one undo takes the hold back";
}

// A menu opened and closed again, with Escape or a click elsewhere, leaves the keys where they
// went before.
TEST_F(KeyboardTest, ArrowsNudgeAfterAMenuIsClosed)
{
    QMenuBar *bar = MainForm->MenuBar();
    const QWidget *view = MainDrawingView();
    const QWidget *status = MainForm->PicStatus(0);
    const struct
    {
        long menu;
        bool escape;
    } rows[] = {{MenuId::File, true}, {MenuId::Edit, true}, {MenuId::Zoom, true}, {MenuId::Edit, false}};
    for (const auto &row : rows) {
        QAction *title = MainForm->commandbarMainMenu()->FindControl(row.menu)->Action;
        SCOPED_TRACE(title->text().toStdString() + (row.escape ? ", Escape" : ", a click on the status bar"));
        ASSERT_TRUE(ClickXPointer(bar->mapToGlobal(bar->actionGeometry(title).center())));
        ASSERT_TRUE(ProcessUntil([] { return QApplication::activePopupWidget() != nullptr; })) << "the menu did not open";
        if (row.escape)
            ASSERT_TRUE(SendXKeys(Tap("Escape")));
        else
            ASSERT_TRUE(ClickXPointer(status->mapToGlobal(status->rect().center())));
        ASSERT_TRUE(ProcessUntil([] { return QApplication::activePopupWidget() == nullptr; })) << "the menu stayed";
        ASSERT_TRUE(MoveXPointer(view->mapToGlobal(view->rect().center())));

        Mark();
        Play(Tap("Right") + Tap("Right", 100));
        EXPECT_EQ(MovedX(), 2) << "pixels to the right";
        EXPECT_EQ(QApplication::focusWidget(), view);
    }
}

// Shift touched while an arrow is held leaves the run going: the outlet moves on after it.
TEST_F(KeyboardTest, ShiftInTheMiddleOfAHoldLeavesTheRunGoing)
{
    ASSERT_TRUE(SetXKeyRepeat(true, 250, 30));
    double atShift = 0;
    keys.Watch = [&atShift](const QKeyEvent &k) {
        if (k.type() == QEvent::KeyPress && k.key() == Qt::Key_Shift && atShift == 0)
            atShift = Outlet()->bbox().xmin;
    };
    Mark();
    Play({{"Right", true}, {"Shift_R", true, 600}, {"Shift_R", false, 100}, {"Right", false, 800}});
    keys.Watch = {};
    ASSERT_NE(atShift, 0);
    EXPECT_EQ(Runs(MoveRun) - moveRuns, 1) << "runs of the nudge";
    EXPECT_EQ(UndoPosition - steps, 1) << "undo steps";
    EXPECT_GE(std::lround((Outlet()->bbox().xmin - atShift) / MainToolCanvas().PixelSize()), 2)
        << "it did not move on after Shift";
}

// On a plan big enough for a pass to take a while: each tap is one run of one pass however the
// taps fall on the passes, and keys typed during a pass go where the window system sends them
// when they come, a question's window too.
TEST_F(KeyboardTest, KeysTypedDuringALongPassAreHandledWhereTheyGo)
{
    // Outlets enough that a pass of the whole plan takes a while.
    vd::Document &doc = MainDrawing();
    const vd::EntityPtr model = Outlet();
    for (int i = 0; i < 20000; ++i) {
        const auto copy = vd::entityCast<vd::InsertEnt>(model->cloneFor(&doc));
        copy->setInsertionPoint({double(i % 200) * 30.0, 200.0 + double(i / 200) * 30.0});
        doc.add(copy);
    }
    MainForm->MainMenuExecute(MenuId::SelectAll);
    const long all = CountSelectionObjects(doc, WorkingSet);
    ASSERT_GT(all, 20000);

    // A tap that comes while the one before is still on its pass.
    Mark();
    Play(Tap("Right") + Tap("Right", 50) + Tap("Right", 50));
    EXPECT_EQ(Runs(MoveRun) - moveRuns, 3) << "runs of the nudge";
    EXPECT_EQ(UndoPosition - steps, 3) << "undo steps";
    EXPECT_EQ(MovedX(), 3) << "pixels to the right";

    // Right, then Ctrl+O and Delete: Open asks about the changes, Delete goes to the question,
    // which the user cancels once the Delete has come. Nothing is deleted.
    bool deleteCame = false;
    keys.Watch = [&deleteCame](const QKeyEvent &k) {
        if (k.type() == QEvent::KeyRelease && k.key() == Qt::Key_Delete)
            deleteCame = true;
    };
    QStringList asked;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && deleteCame) {
            asked << modal->windowTitle();
            modal->close();
        }
    });
    answer.start(10);
    Mark();
    Play(Tap("Right") + std::vector<XKeyStep>{{"Control_L", true, 20}, {"o", true}, {"o", false, 20}, {"Control_L", false}}
         + Tap("Delete", 60));
    answer.stop();
    keys.Watch = {};
    EXPECT_EQ(asked, QStringList{"Save Changes"});
    EXPECT_EQ(CountSelectionObjects(doc, WorkingSet), all) << "the selection was deleted";
    EXPECT_TRUE(Outlet()) << "the outlet was deleted";
    EXPECT_EQ(Runs(MoveRun) - moveRuns, 1);
    EXPECT_EQ(MovedX(), 1);
}

// A value box of the properties pane the user is typing into keeps its typing, its cursor and
// its selection through a menu opened and closed again: the keys after it go on where they
// were, and no fresh start selects the box's text for them to replace.
TEST_F(KeyboardTest, TypingInABoxGoesOnAfterAMenuIsClosed)
{
    QMenuBar *bar = MainForm->MenuBar();
    QAction *edit = MainForm->commandbarMainMenu()->FindControl(MenuId::Edit)->Action;
    QLineEdit *box = PropertiesRotationSection()->Edit;
    ASSERT_TRUE(box && box->isVisible()) << "the outlet's angle box";
    const QWidget *elsewhere = PropertiesRotationSection()->Degree;
    const std::vector<XKeyStep> altE = {{"Alt_L", true}, {"e", true, 40}, {"e", false, 40}, {"Alt_L", false, 40}};
    const std::vector<XKeyStep> shiftLeft = {{"Shift_L", true}, {"Left", true, 40}, {"Left", false, 40}, {"Shift_L", false, 40}};
    enum Open { Click, AltE };
    enum Close { Escape, ClickElsewhere };
    const struct
    {
        const char *name;
        std::vector<XKeyStep> before;
        Open open;
        Close close;
        std::vector<XKeyStep> after;
        const char *holds;
    } rows[] = {
        {"opened by a click, closed with Escape", Tap("1"), Click, Escape, Tap("2"), "12"},
        {"opened with Alt+E, closed with Escape", Tap("1"), AltE, Escape, Tap("2"), "12"},
        {"opened by a click, closed by a click elsewhere", Tap("1"), Click, ClickElsewhere, Tap("2"), "12"},
        {"the cursor moved back", Tap("1") + Tap("2") + Tap("Left"), Click, Escape, Tap("3"), "132"},
        {"a digit selected", Tap("1") + Tap("2") + shiftLeft, AltE, Escape, Tap("3"), "13"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A click into the box selects its value; the first key replaces it.
        MainDrawingView()->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(ClickXPointer(box->mapToGlobal(box->rect().center())));
        ASSERT_TRUE(ProcessUntil([box] { return box->hasFocus(); })) << "the click gave the box no focus";
        Play(row.before);

        if (row.open == Click)
            ASSERT_TRUE(ClickXPointer(bar->mapToGlobal(bar->actionGeometry(edit).center())));
        else
            ASSERT_TRUE(SendXKeys(altE));
        ASSERT_TRUE(ProcessUntil([] { return QApplication::activePopupWidget() != nullptr; })) << "the menu did not open";
        if (row.close == Escape)
            ASSERT_TRUE(SendXKeys(Tap("Escape")));
        else
            ASSERT_TRUE(ClickXPointer(elsewhere->mapToGlobal(elsewhere->rect().center())));
        ASSERT_TRUE(ProcessUntil([] { return QApplication::activePopupWidget() == nullptr; })) << "the menu stayed";

        Play(row.after);
        EXPECT_EQ(box->text(), QString::fromLatin1(row.holds));
        EXPECT_EQ(QApplication::focusWidget(), box);
    }
}

namespace {

// The keys of the desk with the starter smart blocks at hand.
class DialogKeysTest : public KeyboardTest
{
protected:
    void PrepareHome() override
    {
        KeyboardTest::PrepareHome();
        SeedStarterSmartBlocks();
    }
};

// A double-click on a smart block's box in its editor, as the user opens its text.
void DoubleClickBox(frmBuildingBlockItemEditor *editor, long id)
{
    const vd::EntityPtr box = editor->EditorDrawing().findByHandle(FindSmartBlockTextBoxHandle(editor->EditorDrawing(), id));
    ASSERT_TRUE(box) << "no box " << id;
    vd::DrawingView *view = editor->vdPro1();
    const QPointF p = view->control().toPixel(GetTextBoxBoundary(editor->EditorDrawing(), box)->bbox().center());
    QTimer::singleShot(0, view, [view, p] {
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                               QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, p, view->mapToGlobal(p), Qt::LeftButton,
                          t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view, &e);
        }
    });
}

std::vector<XKeyStep> Chord(std::vector<const char *> held, const char *key)
{
    std::vector<XKeyStep> steps;
    for (const char *h : held)
        steps.push_back({h, true});
    steps = steps + Tap(key, 20);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        steps.push_back({*it, false, 20});
    return steps;
}

} // namespace

// In a window of its own as on the main window, Ctrl+Z takes back what was typed into a box and
// each key of Redo ("Ctrl+Y", "Ctrl+Shift+Z") makes it again: in a smart block's text, opened
// with a double-click in its editor, and in the box of a number asked for from the menu.
TEST_F(DialogKeysTest, UndoAndRedoKeysActOnTheTypingInEveryWindow)
{
    const struct
    {
        const char *name;
        std::vector<XKeyStep> keys;
    } redoKeys[] = {
        {"Ctrl+Y", Chord({"Control_L"}, "y")},
        {"Ctrl+Shift+Z", Chord({"Control_L", "Shift_L"}, "z")},
    };
    // What the box showed before the typing and with it, then for each key of Redo what
    // Ctrl+Z and the key left.
    struct Seen
    {
        QString before, typed;
        std::vector<std::pair<QString, QString>> undoneRedone;
    };
    const auto typeUndoRedo = [&](const std::vector<XKeyStep> &typing, const std::function<QString()> &shown, Seen &seen) {
        seen.before = shown();
        Play(typing);
        seen.typed = shown();
        for (const auto &k : redoKeys) {
            Play(Chord({"Control_L"}, "z"));
            const QString undone = shown();
            Play(k.keys);
            seen.undoneRedone.emplace_back(undone, shown());
        }
    };
    const auto expectUndoneAndRedone = [&](const Seen &seen, const QString &typed) {
        EXPECT_EQ(seen.typed, typed) << "the box had " << seen.before.toStdString();
        ASSERT_EQ(seen.undoneRedone.size(), std::size(redoKeys));
        for (size_t i = 0; i < seen.undoneRedone.size(); ++i) {
            SCOPED_TRACE(redoKeys[i].name);
            EXPECT_EQ(seen.undoneRedone[i].first, seen.before) << "Ctrl+Z";
            EXPECT_EQ(seen.undoneRedone[i].second, typed) << "the key of Redo";
        }
    };

    // The customer's name in the starter invoice header.
    QTreeWidget *tree = ProjectTree();
    ASSERT_TRUE(tree);
    QTreeWidgetItem *invoices = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == QStringLiteral("Invoices"))
            invoices = tree->topLevelItem(i);
    ASSERT_TRUE(invoices);
    SelectTreeNode(invoices, false);
    Seen text;
    bool typed = false, waiting = false, closing = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget *modal = ModalTakingKeys();
        if (!modal)
            return;
        if (auto *browser = qobject_cast<frmLoad *>(modal)) {
            const QString name = QStringLiteral("Invoice Header");
            browser->SelectFolder(home.file("Documents/Tellmar Software/Quorvel 4.0/Smart Blocks/Headers"));
            ProcessUntil([&] { return !browser->FindListedFile(name).isEmpty(); });
            browser->Command1_Click(0);
        } else if (auto *dialog = qobject_cast<frmBuildingBlockTextInput *>(modal)) {
            if (!typed) {
                typed = true;
                QPlainTextEdit *box = dialog->Text1();
                EXPECT_TRUE(ProcessUntil([box] { return QApplication::focusWidget() == box; }));
                typeUndoRedo(Tap("j") + Tap("o"), [box] { return box->toPlainText(); }, text);
            }
            dialog->Command1(0)->click();
            waiting = false;
        } else if (auto *editor = qobject_cast<frmBuildingBlockItemEditor *>(modal)) {
            if (waiting || closing)
                return;
            if (typed) {
                closing = true;
                QTimer::singleShot(0, editor, [editor] { editor->Command1(0)->click(); });
                return;
            }
            waiting = true;
            DoubleClickBox(editor, 13);
        } else if (auto *button = modal->findChild<QPushButton *>(); button && button->isVisible()) {
            ADD_FAILURE() << "a window on the way: " << modal->windowTitle().toStdString();
            modal->close();
        }
    });
    user.start(0);
    MainForm->MainMenuExecute(144); // Insert A Smart Block...
    const vd::EntityPtr block = MainDrawing().entityAt(MainDrawing().count() - 1);
    ASSERT_EQ(block->kind(), vd::EntityKind::Insert);
    DragOnView(block->bbox().center(), {}); // a click picks it
    ASSERT_TRUE(ProcessUntil([] { return PropertiesSmartBlockInfo() && PropertiesSmartBlockInfo()->isVisible(); }));
    PropertiesSmartBlockInfo()->ctcmdPropertiesBuildingBlockInfo->click(); // "Edit Smart Block..."
    user.stop();
    {
        SCOPED_TRACE("the smart block's Edit Text");
        ASSERT_TRUE(typed) << "the text never opened";
        // The box's text is selected as it opens, and the keys replace it.
        expectUndoneAndRedone(text, QStringLiteral("jo"));
    }

    // The percentage of the retail cost, its value selected as the box gets the focus.
    Seen number;
    typed = false;
    QTimer asked;
    QObject::connect(&asked, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<frmNumberInput *>(ModalTakingKeys());
        if (!dialog || typed)
            return;
        typed = true;
        QLineEdit *box = dialog->ctNEdit1();
        EXPECT_TRUE(ProcessUntil([box] { return QApplication::focusWidget() == box; }));
        typeUndoRedo(Tap("4") + Tap("5"), [box] { return box->text(); }, number);
        dialog->reject();
    });
    asked.start(0);
    // Chosen from the Project menu with the mouse.
    QMenuBar *bar = MainForm->MenuBar();
    CommandBars *menus = MainForm->commandbarMainMenu();
    ASSERT_TRUE(ClickXPointer(bar->mapToGlobal(bar->actionGeometry(menus->FindControl(6)->Action).center())));
    ASSERT_TRUE(ProcessUntil([] { return QApplication::activePopupWidget() != nullptr; })) << "the menu did not open";
    auto *project = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(project);
    ASSERT_TRUE(ClickXPointer(project->mapToGlobal(project->actionGeometry(menus->FindControl(183)->Action).center())));
    ASSERT_TRUE(ProcessUntil([&] { return typed && !QApplication::activeModalWidget(); })) << "the number's window";
    asked.stop();
    {
        SCOPED_TRACE("a number asked for");
        ASSERT_TRUE(typed) << "the number's window never opened";
        expectUndoneAndRedone(number, QStringLiteral("45"));
    }
}
