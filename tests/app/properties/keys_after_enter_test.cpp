// Where the keys go after a value box of the properties window in the running program: a
// value taken (Enter or its set button) gives them to the drawing, where the arrows move the
// selection and R turns it; a value refused gives them back to the box, its value in force
// selected, so the digits typed next replace it. The percent and angle boxes show the values
// in force after an undo, a redo and a new selection. The keys of Undo and Redo act on the
// typing in a box while it has the focus, on the drawing's steps otherwise; Escape drops the
// typing, in a number box or a text object's Text box, and leaves the drawing alone.
#include "app/startup/startup.h"
#include "canvas/model/style_tables.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_record.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/browser/frm_load.h"
#include "document/model/main_drawing.h"
#include "editing/ui/nudge_rotate.h"
#include "canvas/ui/style_picker.h"
#include "libraries/ui/smart_block_editor.h"
#include "libraries/ui/symbol_placement_commands.h"
#include "plan/model/circuit_store.h"
#include "plan/ui/project_tree.h"
#include "platform/gui/key_run.h"
#include "platform/vd/vd.h"
#include "editing/model/undo_history.h"
#include "properties/ui/section_dimension.h"
#include "properties/ui/section_fill.h"
#include "properties/ui/section_library.h"
#include "properties/ui/section_pen.h"
#include "properties/ui/section_position.h"
#include "properties/ui/section_sizes.h"
#include "shell/core/delimited.h"
#include "shell/core/numbers.h"
#include "shell/window/command_bars.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/furnished_project.h"
#include "support/modal_handler.h"
#include "support/plan_drawing.h"
#include "support/process_until.h"
#include "support/started_program.h"
#include "support/strip_choice.h"
#include "support/user_input.h"
#include "support/view_mouse.h"
#include "support/window_mouse.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

class KeysAfterEnterTest : public DeskProgramTest
{
};

vd::EntityPtr Selected()
{
    const vd::SelectionSet *set = MainDrawing().sets().find(QStringLiteral("0"));
    return set && set->count() == 1 ? set->at(0) : nullptr;
}

vd::Pt Middle(const vd::EntityPtr &e)
{
    const vd::Box b = e->bbox();
    return {(b.xmin + b.xmax) / 2, (b.ymin + b.ymax) / 2};
}

// The angle an object keeps in its label, in degrees.
double StoredDegrees(const vd::EntityPtr &e)
{
    return RadiansToDegrees(GetDelimitedField(e->label(), 9, QStringLiteral(",")).toDouble());
}

double InsertScale(const vd::EntityPtr &e) { return vd::entityCast<vd::InsertEnt>(e)->xScale(); }

// Digits as the keyboard gives them: to whatever has the focus.
void Type(const QString &digits)
{
    for (const QChar ch : digits)
        ASSERT_TRUE(KeyToFocus(Qt::Key_0 + ch.digitValue(), Qt::NoModifier, QString(ch))) << "no widget has the keyboard";
}

// Clicked into (which selects the value) and typed over.
void TypeInto(QLineEdit *box, const QString &digits)
{
    ClickWidget(box);
    ASSERT_TRUE(box->hasFocus());
    Type(digits);
    ASSERT_EQ(box->text(), digits);
}

// An arrow tapped on whatever has the focus; false when the move it starts does not end.
bool TapArrow(Qt::Key key)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    // No time stamp: the key state takes it as it comes and keeps no time for later tests.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent e(type, key, Qt::NoModifier);
        QApplication::sendEvent(focus, &e);
    }
    return ProcessUntil([] { return !KeyboardMoveObjectsPending(); });
}

// R pressed on whatever has the focus and let go once the turn it starts runs.
void TapR()
{
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    bool released = false;
    QTimer::singleShot(0, focus, [focus, &released] {
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"));
        QApplication::sendEvent(focus, &up);
        released = true;
    });
    QKeyEvent down(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"));
    QApplication::sendEvent(focus, &down);
    ASSERT_TRUE(ProcessUntil([&released] { return released; }));
    QApplication::processEvents();
}

// A straight wire of the power plan from a to b, as its tool draws it into the circuit
// clicked in the project tree.
vd::EntityPtr DrawWireInCircuit(vd::Pt a, vd::Pt b)
{
    const QString circuit = QStringLiteral("Circuit 1");
    if (GetCircuitIndex(4, circuit) < 0)
        AddCircuit(4, circuit, QString(), false);
    QTreeWidgetItem *node = FindCircuitTreeNode(4, circuit);
    if (!node)
        return nullptr;
    ProjectTree()->setCurrentItem(node);
    const long before = DrawRunWithTool(ToolStraightWire, 4, a, b);
    return MainDrawing().count() > before ? MainDrawing().entityAt(before) : nullptr;
}

// A duplex outlet put from its library pop-up at the point.
vd::EntityPtr PlaceOutlet(vd::Pt at)
{
    if (!PickStarterSymbol(QStringLiteral("Duplex Outlet")))
        return nullptr;
    const long before = MainDrawing().count();
    ClickView(at);
    ClearSymbolCursor();
    return MainDrawing().count() == before + 1 ? MainDrawing().entityAt(before) : nullptr;
}

// The object at the point picked with a click, the drawing scrolled to it first.
void PickOnView(vd::Pt at)
{
    CentreViewOn(at);
    DragOnView(at, {});
}

// The objects the pane's boxes are tried on: a wall alone, a wall with a duplex outlet put
// against it, and a hatched rectangle, left picked.
struct BoxObjects
{
    vd::EntityPtr wall, outlet;
    vd::Pt rectangleEdge; // where the rectangle is picked
};
BoxObjects DrawBoxObjects()
{
    const double f = GetScaleRatioValue();
    BoxObjects o;
    o.wall = DrawWallWithTool({3 + 400 * f, 3}, {3 + 520 * f, 3}).at(0);
    DrawWallWithTool({3, 3}, {3 + 120 * f, 3});
    o.outlet = PlaceOutlet({3 + 60 * f, 3 + 9 * f});
    o.rectangleEdge = HatchedRectangle({3 + 200 * f, 3 + 20 * f}, {3 + 260 * f, 3 + 80 * f});
    return o;
}

// A left click as the window system gives it, in the middle of a widget: its window sees the
// press before the widget does.
void ClickInWindow(QWidget *w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    SendWindowMouse(w, at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    SendWindowMouse(w, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

// A top menu entry chosen with the mouse.
void ChooseFromMenu(long menu, long entry)
{
    QMenuBar *bar = MainForm->MenuBar();
    QAction *top = MainForm->commandbarMainMenu()->FindControl(menu)->Action;
    ClickWidget(bar, bar->actionGeometry(top).center());
    ASSERT_TRUE(ProcessUntil([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }));
    auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QAction *item = MainForm->commandbarMainMenu()->FindControl(entry)->Action;
    ASSERT_TRUE(item->isEnabled());
    ClickWidget(popup, popup->actionGeometry(item).center());
    ProcessUntil([] { return QApplication::activePopupWidget() == nullptr; });
    // The offscreen platform leaves the closed menu active; give the window back.
    GiveMainWindowTheKeyboard();
}

} // namespace

TEST_F(KeysAfterEnterTest, TakenValuesGiveTheKeysToTheDrawingRefusedOnesBackToTheBox)
{
    // Far enough apart that none reaches another once turned.
    const double f = GetScaleRatioValue();
    const vd::EntityPtr wall = DrawWallWithTool({3 + 400 * f, 3}, {3 + 520 * f, 3}).at(0);
    const vd::EntityPtr wire = DrawWireInCircuit({3 + 400 * f, 3 + 150 * f}, {3 + 520 * f, 3 + 150 * f});
    ASSERT_TRUE(wire);
    DrawWallWithTool({3, 3}, {3 + 120 * f, 3});
    const vd::EntityPtr outlet = PlaceOutlet({3 + 60 * f, 3 + 9 * f});
    ASSERT_TRUE(outlet);
    const double outletSize = InsertScale(outlet);
    const vd::Pt corner{3 + 200 * f, 3 + 20 * f}, across{3 + 260 * f, 3 + 80 * f};
    const vd::Pt rectangleEdge = HatchedRectangle(corner, across);
    ASSERT_TRUE(Selected());

    const QString noMessage;
    const struct
    {
        const char *what;
        std::function<void()> pick;
        std::function<QLineEdit *()> box;
        std::function<QPushButton *()> button;
        const char *refused, *taken;
        QString message;
        std::function<bool()> applied; // the taken value is in force
        bool turns;                    // R turns the object
    } cases[] = {
        {"a wall's angle", [&] { PickOnView(Middle(wall)); }, [] { return PropertiesRotationSection()->Edit; },
         [] { return PropertiesRotationSection()->SetRotation; }, "999", "45",
         QStringLiteral("Valid Angles: Valid angles are -359.99 to 359.99."),
         [] { return std::abs(StoredDegrees(Selected()) - 45) < 1e-6; }, true},
        {"a wire's angle", [&] { PickOnView(Middle(wire)); }, [] { return PropertiesRotationSection()->Edit; },
         [] { return PropertiesRotationSection()->SetRotation; }, "999", "30",
         QStringLiteral("Valid Angles: Valid angles are -359.99 to 359.99."),
         [] { return std::abs(StoredDegrees(Selected()) - 30) < 1e-6; }, true},
        {"an outlet's percentage", [&] { PickOnView(Middle(outlet)); }, [] { return PropertiesScaleSection()->Edit; },
         [] { return PropertiesScaleSection()->SetScale; }, "0", "150",
         QStringLiteral("Percentage Values: Valid percentage values are from 1 to 1000"),
         [outletSize] { return std::abs(InsertScale(Selected()) - outletSize * 1.5) < 1e-9; }, false},
        {"a hatch's angle", [&] { PickOnView(rectangleEdge); }, [] { return FillSections().ctnFillAngle; },
         [] { return FillSections().ctcmdPropertiesSetHatchAngle; }, "400", "30",
         QStringLiteral("Valid Angles: Valid angles are 0 to 359.99."),
         [] { return std::abs(RadiansToDegrees(Selected()->hatchAngle()) - 30) < 1e-6; }, false},
    };
    for (const auto &c : cases) {
        for (const bool enter : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (enter ? ", Enter" : ", the button"));
            // Picked afresh: the box shows the value in force.
            c.pick();
            ASSERT_TRUE(Selected());
            QLineEdit *box = c.box();
            ASSERT_TRUE(box->isVisible());
            const QString inForce = box->text();
            const auto confirm = [&] {
                if (enter)
                    ASSERT_TRUE(KeyToFocus(Qt::Key_Return));
                else
                    ClickWidget(c.button());
            };

            // Refused: the box has the keys back, its value in force selected, and the digits
            // typed next replace it.
            {
                ModalHandler boxes;
                TypeInto(box, QString::fromLatin1(c.refused));
                confirm();
                EXPECT_EQ(boxes.Messages, QStringList{c.message});
            }
            // The desktop gives the window back the keyboard as the message goes.
            ASSERT_TRUE(GiveMainWindowTheKeyboard());
            ASSERT_EQ(QApplication::focusWidget(), box);
            EXPECT_EQ(box->text(), inForce);
            EXPECT_EQ(box->selectedText(), inForce);
            Type(QString::fromLatin1(c.taken));
            EXPECT_EQ(box->text(), QString::fromLatin1(c.taken));

            // Taken: the drawing has the keys.
            {
                ModalHandler boxes;
                confirm();
                EXPECT_EQ(boxes.Messages, QStringList());
            }
            EXPECT_TRUE(c.applied());
            ASSERT_EQ(QApplication::focusWidget(), MainDrawingView());
            const vd::Pt before = Middle(Selected());
            ASSERT_TRUE(TapArrow(Qt::Key_Right));
            EXPECT_GT(Middle(Selected()).x, before.x + 1e-9) << "the arrow moved it";
            if (c.turns) {
                const double angle = StoredDegrees(Selected());
                TapR();
                EXPECT_GT(std::abs(std::remainder(StoredDegrees(Selected()) - angle, 360.0)), 1) << "R turned it";
                EXPECT_EQ(box->text() + QStringLiteral("°"), PropertiesRotationSection()->Readout->text())
                    << "the box follows the turn";
            }
            EXPECT_EQ(QApplication::focusWidget(), MainDrawingView());
        }
    }
}

// The point size box takes no pen wider than the widest a drawing keeps (72 points), which an
// open of the project would tell as damage; the widest it takes.
TEST_F(KeysAfterEnterTest, APointSizeWiderThanTheWidestPenIsRefused)
{
    const double f = GetScaleRatioValue();
    const vd::EntityPtr rectangle = DrawRectangleWithTool({3, 3}, {3 + 60 * f, 3 + 40 * f});
    ASSERT_TRUE(rectangle);
    PickOnView({3, 3 + 20 * f});
    ASSERT_EQ(Selected(), rectangle);
    const double before = rectangle->penWidth();
    QLineEdit *box = PenSections().ctcomboLineSize->lineEdit();
    ASSERT_TRUE(box->isVisible());
    {
        ModalHandler boxes;
        TypeInto(box, QStringLiteral("73"));
        ASSERT_TRUE(KeyToFocus(Qt::Key_Return));
        EXPECT_EQ(boxes.Messages, QStringList{"Point Size: Type a point size from 0 to 72, such as 2 or .25."});
    }
    EXPECT_EQ(Selected()->penWidth(), before);
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    TypeInto(box, QStringLiteral("72"));
    {
        ModalHandler boxes;
        ASSERT_TRUE(KeyToFocus(Qt::Key_Return));
        EXPECT_EQ(boxes.Messages, QStringList());
    }
    EXPECT_NEAR(Selected()->penWidth(), vd::kMaxPenWidth, 1e-7);
}

// A press on a button of the fill angle turns the hatch as one undo step, which Undo takes back.
TEST_F(KeysAfterEnterTest, AFillAngleButtonTurnsTheHatchAsOneUndoStep)
{
    const double f = GetScaleRatioValue();
    HatchedRectangle({3 + 200 * f, 3 + 20 * f}, {3 + 260 * f, 3 + 80 * f});
    const vd::EntityPtr rectangle = Selected();
    ASSERT_TRUE(rectangle);
    const double angle = rectangle->hatchAngle();
    const long steps = UndoPosition;
    ClickWidget(FillSections().cttbFillAngle[4]); // 45 degrees
    ASSERT_TRUE(ProcessUntil([] { return !KeyRunGoing(); }));
    EXPECT_NE(rectangle->hatchAngle(), angle);
    EXPECT_EQ(UndoPosition, steps + 1);
    MainForm->MainMenuExecute(MenuId::Undo);
    EXPECT_DOUBLE_EQ(rectangle->hatchAngle(), angle);
}

// A box and its set button are one: a value typed and tabbed onto the button is still being
// typed, and leaving the button (Tab on, a click elsewhere) takes it or refuses it, so the
// object and the box agree. Tabbing back from the button to the box goes on with the typing.
TEST_F(KeysAfterEnterTest, AValueTabbedOntoItsSetButtonIsTakenOrRefusedWhenTheButtonIsLeft)
{
    const BoxObjects objects = DrawBoxObjects();
    const vd::EntityPtr wall = objects.wall, outlet = objects.outlet;
    const vd::Pt rectangleEdge = objects.rectangleEdge;
    ASSERT_TRUE(outlet);
    const double outletSize = InsertScale(outlet);
    const double hatchScale = Selected()->hatchScale();

    const struct
    {
        const char *what;
        std::function<void()> pick;
        std::function<QLineEdit *()> box;
        std::function<QPushButton *()> button;
        bool before; // the button comes before the box: Shift+Tab goes to it
        const char *refused, *taken;
        QString message;
        std::function<bool(bool taken)> objectShows; // the value taken, else the one before
    } cases[] = {
        {"an outlet's percentage", [&] { PickOnView(Middle(outlet)); }, [] { return PropertiesScaleSection()->Edit; },
         [] { return PropertiesScaleSection()->SetScale; }, false, "0", "200",
         QStringLiteral("Percentage Values: Valid percentage values are from 1 to 1000"),
         [outletSize](bool taken) { return Selected() && std::abs(InsertScale(Selected()) - outletSize * (taken ? 2 : 1)) < 1e-9; }},
        {"a wall's angle", [&] { PickOnView(Middle(wall)); }, [] { return PropertiesRotationSection()->Edit; },
         [] { return PropertiesRotationSection()->SetRotation; }, true, "999", "45",
         QStringLiteral("Valid Angles: Valid angles are -359.99 to 359.99."),
         [](bool taken) { return Selected() && std::abs(StoredDegrees(Selected()) - (taken ? 45 : 0)) < 1e-6; }},
        {"a hatch's angle", [&] { PickOnView(rectangleEdge); }, [] { return FillSections().ctnFillAngle; },
         [] { return FillSections().ctcmdPropertiesSetHatchAngle; }, false, "400", "30",
         QStringLiteral("Valid Angles: Valid angles are 0 to 359.99."),
         [](bool taken) { return Selected() && std::abs(RadiansToDegrees(Selected()->hatchAngle()) - (taken ? 30 : 0)) < 1e-6; }},
        {"a hatch's scale", [&] { PickOnView(rectangleEdge); }, [] { return FillSections().ctnFillScale; },
         [] { return FillSections().ctcmdPropertiesSetHatchScale; }, false, "101", "50",
         QStringLiteral("Percentage Values: Valid percentage values are from 1 to 100"),
         [hatchScale](bool taken) {
             if (!Selected())
                 return false;
             const double wanted = taken ? GetHatchScaleFromSlider(50, Selected()->hatchBlock()) : hatchScale;
             return std::abs(Selected()->hatchScale() - wanted) < 1e-9;
         }},
    };
    // Tab, or Shift+Tab where the button comes before the box.
    const auto tab = [](bool back) {
        return back ? KeyToFocus(Qt::Key_Backtab, Qt::ShiftModifier) : KeyToFocus(Qt::Key_Tab);
    };
    enum class Way { On, BackAndOn, ClickOnTheStatusBar };
    const std::pair<Way, const char *> ways[] = {
        {Way::On, "on"}, {Way::BackAndOn, "back to the box, then on"}, {Way::ClickOnTheStatusBar, "click"}};
    for (const auto &c : cases) {
        for (const auto &[way, name] : ways) {
            for (const bool taken : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + ", " + name + (taken ? ", taken" : ", refused"));
                const long steps = UndoPosition;
                c.pick();
                ASSERT_TRUE(Selected());
                QLineEdit *box = c.box();
                ASSERT_TRUE(box->isVisible());
                const QString inForce = box->text();
                const QString typed = QString::fromLatin1(taken ? c.taken : c.refused);
                ModalHandler boxes;
                TypeInto(box, typed);
                ASSERT_TRUE(tab(c.before));
                ASSERT_EQ(QApplication::focusWidget(), c.button()) << "the box's own button has the keys";
                switch (way) {
                case Way::On: ASSERT_TRUE(tab(c.before)); break;
                case Way::BackAndOn:
                    ASSERT_TRUE(tab(!c.before));
                    ASSERT_EQ(QApplication::focusWidget(), box);
                    EXPECT_EQ(box->text().toStdString(), typed.toStdString()) << "still being typed";
                    ASSERT_TRUE(tab(c.before));
                    ASSERT_TRUE(tab(c.before));
                    break;
                case Way::ClickOnTheStatusBar: ClickInWindow(MainForm->PicStatus(0)); break;
                }
                if (!taken) {
                    EXPECT_TRUE(ProcessUntil([&] { return !boxes.Messages.isEmpty(); }));
                }
                EXPECT_EQ(boxes.Messages.join(QLatin1Char('|')).toStdString(), taken ? std::string() : c.message.toStdString());
                EXPECT_TRUE(c.objectShows(taken));
                EXPECT_EQ(box->text().toStdString(), (taken ? typed : inForce).toStdString())
                    << "the box shows what the object has";
                ASSERT_TRUE(GiveMainWindowTheKeyboard());
                if (taken) {
                    // Back as it was for the next row.
                    MainForm->MainMenuExecute(MenuId::Undo);
                    ASSERT_TRUE(c.objectShows(false));
                } else {
                    EXPECT_EQ(UndoPosition, steps) << "nothing is done";
                }
            }
        }
    }
}

TEST_F(KeysAfterEnterTest, TheBulgeTakenWithTheArcToolLeavesTheKeysWithTheDrawing)
{
    ASSERT_TRUE(ChooseFromStrip(QStringLiteral("Shapes"), QStringLiteral("Arc")));
    ASSERT_EQ(ActiveDrawingTool.ToolType, ToolArc);
    ArcBulgeControls *bulge = PropertiesArcBulgeSection();
    ASSERT_TRUE(bulge && bulge->Edit->isVisible());
    {
        ModalHandler boxes;
        TypeInto(bulge->Edit, QStringLiteral("150"));
        ASSERT_TRUE(KeyToFocus(Qt::Key_Return));
        EXPECT_EQ(boxes.Messages, QStringList{QStringLiteral("Bulge Setting: Valid bulge entries are 0 to 100 percent.")});
    }
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    EXPECT_EQ(QApplication::focusWidget(), bulge->Edit);
    Type(QStringLiteral("50"));
    ASSERT_TRUE(KeyToFocus(Qt::Key_Return));
    EXPECT_DOUBLE_EQ(ActiveDrawingTool.ArcBulge, 0.5);
    EXPECT_EQ(QApplication::focusWidget(), MainDrawingView());
    ExitDrawingTool(false);
}

// Redo has the keys of desktop programs, shown beside it in the Edit menu (Ctrl+O stays Open
// Project). While a box of the properties window has the focus, the keys of Undo and Redo take
// back and make again the typing in the box, as in any desktop program, and leave the drawing's
// steps alone; on the drawing they redo the step the menu offers.
TEST_F(KeysAfterEnterTest, CtrlYAndCtrlShiftZRedoTheDrawingOrTheTypingInTheBoxWithTheFocus)
{
    const auto menu = [](long id) { return MainForm->commandbarMainMenu()->FindControl(id)->Action->text(); };
    const auto offered = [&](long id) { return menu(id).section(QLatin1Char('\t'), 0, 0); };
    EXPECT_EQ(menu(MenuId::Redo), QStringLiteral("Redo\tCtrl+Y; Ctrl+Shift+Z"));
    const double f = GetScaleRatioValue();
    DrawWallWithTool({3, 3}, {3 + 120 * f, 3});
    const vd::EntityPtr placed = PlaceOutlet({3 + 60 * f, 3 + 9 * f});
    ASSERT_TRUE(placed);
    const vd::Pt at = Middle(placed);
    // An undone deletion puts back a copy: the outlet is found where it stands.
    const auto outletThere = [at] {
        for (const vd::EntityPtr &e : MainDrawing().entities())
            if (e->kind() == vd::EntityKind::Insert && !e->isErased() && std::abs(Middle(e).x - at.x) < 1e-6
                && std::abs(Middle(e).y - at.y) < 1e-6)
                return true;
        return false;
    };
    DragOnView(at, {});
    ASSERT_TRUE(Selected());
    ASSERT_TRUE(KeyToFocus(Qt::Key_Delete));
    ASSERT_FALSE(outletThere());
    const QString deleted = QStringLiteral("Duplex Outlet Delete (Floor Plans)");

    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } redoKeys[] = {
        {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier},
        {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
    };
    // On the drawing each key redoes what the menu offers.
    for (const auto &k : redoKeys) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(KeyToFocus(Qt::Key_Z, Qt::ControlModifier));
        ASSERT_TRUE(outletThere());
        EXPECT_TRUE(offered(MenuId::Redo).startsWith(QStringLiteral("Redo ") + deleted)) << offered(MenuId::Redo).toStdString();
        EXPECT_EQ(menu(MenuId::Redo).section(QLatin1Char('\t'), 1), QStringLiteral("Ctrl+Y; Ctrl+Shift+Z")) << "the keys beside what it redoes";
        ASSERT_TRUE(KeyToFocus(k.key, k.modifiers));
        EXPECT_FALSE(outletThere());
        EXPECT_TRUE(offered(MenuId::Undo).startsWith(QStringLiteral("Undo ") + deleted)) << offered(MenuId::Undo).toStdString();
    }

    // The outlet back and picked, a new size typed into its scale box and not yet taken.
    ASSERT_TRUE(KeyToFocus(Qt::Key_Z, Qt::ControlModifier));
    ASSERT_TRUE(outletThere());
    DragOnView(at, {});
    ASSERT_TRUE(Selected());
    QLineEdit *box = PropertiesScaleSection()->Edit;
    ASSERT_TRUE(box->isVisible());
    const QString before = box->text();
    TypeInto(box, QStringLiteral("150"));
    const long steps = UndoPosition;
    for (const auto &k : redoKeys) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(KeyToFocus(Qt::Key_Z, Qt::ControlModifier));
        EXPECT_EQ(box->text(), before);
        ASSERT_TRUE(KeyToFocus(k.key, k.modifiers));
        EXPECT_EQ(box->text(), QStringLiteral("150"));
        EXPECT_EQ(QApplication::focusWidget(), box);
        // The drawing keeps its steps as they were.
        EXPECT_TRUE(outletThere());
        EXPECT_EQ(UndoPosition, steps);
        EXPECT_TRUE(offered(MenuId::Redo).startsWith(QStringLiteral("Redo ") + deleted)) << offered(MenuId::Redo).toStdString();
    }

    // Escape drops the typing; a second leaves the box and the selection; the keys are the
    // drawing's again.
    ASSERT_TRUE(KeyToFocus(Qt::Key_Escape));
    EXPECT_EQ(box->text(), before);
    ASSERT_TRUE(KeyToFocus(Qt::Key_Escape));
    ASSERT_NE(QApplication::focusWidget(), box);
    ASSERT_TRUE(KeyToFocus(Qt::Key_Y, Qt::ControlModifier));
    EXPECT_FALSE(outletThere());
}

TEST_F(KeysAfterEnterTest, ThePercentAndAngleBoxesShowTheValuesInForce)
{
    const double f = GetScaleRatioValue();
    DrawWallWithTool({3, 3}, {3 + 240 * f, 3});
    const vd::EntityPtr placedFirst = PlaceOutlet({3 + 60 * f, 3 + 9 * f});
    const vd::EntityPtr placedSecond = PlaceOutlet({3 + 180 * f, 3 + 9 * f});
    ASSERT_TRUE(placedFirst && placedSecond);
    // An undo puts back copies: the outlets are found by their handles.
    const auto first = [h = placedFirst->handle()] { return MainDrawing().findByHandle(h); };
    const auto second = [h = placedSecond->handle()] { return MainDrawing().findByHandle(h); };
    const auto pick = [](const vd::EntityPtr &e) {
        DragOnView(Middle(e), {});
        ASSERT_TRUE(Selected());
        ASSERT_EQ(Selected()->handle(), e->handle());
    };
    const double size = InsertScale(placedFirst);
    ScaleControls *scale = PropertiesScaleSection();
    RotationControls *rotation = PropertiesRotationSection();
    // The angle box holds the angle its read-out shows.
    const auto showsItsAngle = [rotation] {
        EXPECT_FALSE(rotation->Edit->text().isEmpty());
        EXPECT_EQ(rotation->Edit->text() + QStringLiteral("°"), rotation->Readout->text());
    };

    pick(first());
    EXPECT_EQ(scale->Edit->text(), QStringLiteral("100"));
    showsItsAngle();
    TypeInto(scale->Edit, QStringLiteral("150"));
    ASSERT_TRUE(KeyToFocus(Qt::Key_Return));
    ASSERT_NEAR(InsertScale(first()), size * 1.5, 1e-9);
    EXPECT_EQ(scale->Readout->text(), QStringLiteral("150%"));

    // Ctrl+Z: the outlet is back at 100 %, and so are the box and its read-out.
    ASSERT_TRUE(KeyToFocus(Qt::Key_Z, Qt::ControlModifier));
    ASSERT_NEAR(InsertScale(first()), size, 1e-9);
    EXPECT_EQ(scale->Readout->text(), QStringLiteral("100%"));
    EXPECT_EQ(scale->Edit->text(), QStringLiteral("100"));
    // Redo from the Edit menu: 150 again.
    ChooseFromMenu(MenuId::Edit, MenuId::Redo);
    ASSERT_NEAR(InsertScale(first()), size * 1.5, 1e-9);
    EXPECT_EQ(scale->Readout->text(), QStringLiteral("150%"));
    EXPECT_EQ(scale->Edit->text(), QStringLiteral("150"));

    // A percentage typed for the first outlet and left by picking the second: leaving the box
    // takes it for the first; the second shows its own values, and "Set To This Scale" applies
    // nothing typed for the first.
    pick(first());
    TypeInto(scale->Edit, QStringLiteral("250"));
    {
        // As the user clicks: the window sees the press before the drawing picks.
        vd::DrawingView *view = MainDrawingView();
        const QPoint at = view->mapTo(view->window(), view->control().toPixel(Middle(second())).toPoint());
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, view->window()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view->window()->windowHandle(), &e);
        }
        ASSERT_TRUE(ProcessUntil([&] { return Selected() && Selected()->handle() == placedSecond->handle(); }));
    }
    EXPECT_NEAR(InsertScale(first()), size * 2.5, 1e-9);
    EXPECT_EQ(scale->Edit->text(), QStringLiteral("100"));
    EXPECT_EQ(scale->Readout->text(), QStringLiteral("100%"));
    showsItsAngle();
    {
        ModalHandler boxes;
        ClickWidget(scale->SetScale);
        EXPECT_EQ(boxes.Messages, QStringList());
    }
    EXPECT_NEAR(InsertScale(second()), size, 1e-9);
    EXPECT_NEAR(InsertScale(first()), size * 2.5, 1e-9);

    // Back on the first: its 250 % and its angle.
    pick(first());
    EXPECT_EQ(scale->Edit->text(), QStringLiteral("250"));
    showsItsAngle();
}

TEST_F(KeysAfterEnterTest, TheCircuitPanelHandsTheKeysToTheDrawingOnceItHighlights)
{
    const double f = GetScaleRatioValue();
    const vd::EntityPtr wire = DrawWireInCircuit({3, 3}, {3 + 120 * f, 3});
    ASSERT_TRUE(wire);
    const QString circuit = GetDelimitedField(wire->label(), 17, QStringLiteral(","));
    ASSERT_FALSE(circuit.isEmpty());
    // The user clicks the wire's circuit in the project tree.
    QTreeWidgetItem *node = FindCircuitTreeNode(4, circuit);
    ASSERT_NE(node, nullptr);
    ProjectTree()->setCurrentItem(node);
    auto *filter = MainForm->findChild<QLineEdit *>(QStringLiteral("txtPropertiesCircuitInfoFilterText"));
    ASSERT_TRUE(filter && filter->isVisible());

    // A filter no text box holds: the message, then the filter again, to be typed over.
    {
        ModalHandler boxes;
        TypeInto(filter, QStringLiteral("99"));
        ASSERT_TRUE(KeyToFocus(Qt::Key_Return));
        EXPECT_EQ(boxes.Titles, QStringList{QStringLiteral("No Text Boxes Found")});
    }
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    ASSERT_EQ(QApplication::focusWidget(), filter);
    EXPECT_EQ(filter->selectedText(), QStringLiteral("99"));

    // "Highlight The Entire Circuit": the wire is selected and the arrows move it.
    auto *highlight = MainForm->findChild<QPushButton *>(QStringLiteral("ctcmdPropertiesCircuitInfo_1"));
    ASSERT_TRUE(highlight && highlight->isVisible());
    ClickWidget(highlight);
    ASSERT_TRUE(Selected());
    EXPECT_EQ(Selected()->handle(), wire->handle());
    ASSERT_EQ(QApplication::focusWidget(), MainDrawingView());
    const vd::Pt before = Middle(Selected());
    ASSERT_TRUE(TapArrow(Qt::Key_Right));
    EXPECT_GT(Middle(Selected()).x, before.x + 1e-9);
}

// The pen style picker from the pane, worked with the keys of its buttons: Enter takes the style
// picked (OK is the window's default), Escape leaves the line as it was, and so does Enter on the
// Cancel the keys reached.
TEST_F(KeysAfterEnterTest, ThePenStylePickerTakesTheKeysOfItsButtons)
{
    const double f = GetScaleRatioValue();
    const vd::EntityPtr rectangle = DrawRectangleWithTool({3, 3}, {3 + 60 * f, 3 + 40 * f});
    ASSERT_TRUE(rectangle);
    const struct
    {
        const char *keys;
        long sample;
        const char *button; // the button Tab brings the keyboard to first; none for ""
        Qt::Key key;
        bool taken;
    } cases[] = {
        {"Enter", 3, "", Qt::Key_Return, true},
        {"Escape", 5, "", Qt::Key_Escape, false},
        {"Tab to Cancel, Enter", 5, "Cancel", Qt::Key_Return, false},
        {"Tab to OK, Enter", 5, "OK", Qt::Key_Return, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        PickOnView({3, 3 + 20 * f});
        ASSERT_EQ(Selected(), rectangle);
        const long before = rectangle->penStyle();
        bool left = false; // the keys closed the picker
        {
            ModalHandler user([&](QWidget *modal) {
                auto *picker = qobject_cast<frmDrawingToolOptions *>(modal);
                if (!picker)
                    return CloseModal(modal);
                QApplication::setActiveWindow(picker);
                auto *display = picker->findChild<vd::DrawingView *>(QStringLiteral("vdproMainDisplay"));
                ASSERT_TRUE(display);
                const vd::EntityPtr sample = display->doc().entityAt(int(c.sample - 1));
                ClickWidget(display, display->control().toPixel(sample->bbox().center()).toPoint());
                ASSERT_EQ(picker->PRV_ReturnIndex, c.sample);
                if (*c.button) {
                    QPushButton *button = picker->Command1(QLatin1String(c.button) == QLatin1String("OK") ? 0 : 1);
                    for (int tab = 0; tab < 10 && QApplication::focusWidget() != button; ++tab)
                        KeyToFocus(Qt::Key_Tab);
                    ASSERT_EQ(QApplication::focusWidget(), button);
                }
                ASSERT_TRUE(KeyToFocus(c.key));
                left = !picker->isVisible();
            });
            ClickWidget(PenSections().ctcmdPropertiesPenStyle);
        }
        EXPECT_TRUE(left) << "the keys did not close the picker";
        EXPECT_EQ(rectangle->penStyle(), c.taken ? PenStyleTable[int(c.sample)].StyleId : before);
        ASSERT_TRUE(GiveMainWindowTheKeyboard());
    }
}

namespace {

// The desk with the starter smart blocks at hand.
class PaneWindowKeysTest : public DeskProgramTest
{
protected:
    void PrepareHome() override
    {
        DeskProgramTest::PrepareHome();
        SeedStarterSmartBlocks();
    }
};

} // namespace

// The smart block editor opened from the pane's "Edit Smart Block..." and left with OK or Cancel
// gives the keys back to the drawing: the arrows move the selection. Its OK is one undo step,
// which gives the smart block its own block back.
TEST_F(PaneWindowKeysTest, TheSmartBlockEditorLeftGivesTheKeysToTheDrawing)
{
    QTreeWidgetItem *invoices = nullptr;
    for (int i = 0; i < ProjectTree()->topLevelItemCount(); ++i)
        if (ProjectTree()->topLevelItem(i)->text(0) == QStringLiteral("Invoices"))
            invoices = ProjectTree()->topLevelItem(i);
    ASSERT_TRUE(invoices);
    SelectTreeNode(invoices, false);
    {
        bool browsed = false;
        ModalHandler user([&browsed, this](QWidget *modal) {
            auto *browser = qobject_cast<frmLoad *>(modal);
            if (!browser)
                return CloseModal(modal);
            browsed = true;
            browser->SelectFolder(home.file("Documents/Tellmar Software/Quorvel 4.0/Smart Blocks/Headers"));
            ASSERT_FALSE(browser->FindListedFile(QStringLiteral("Invoice Header")).isEmpty());
            browser->Command1_Click(0);
        });
        MainForm->MainMenuExecute(144); // Insert A Smart Block...
        ASSERT_TRUE(browsed);
    }
    const vd::EntityPtr block = MainDrawing().entityAt(MainDrawing().count() - 1);
    ASSERT_EQ(block->kind(), vd::EntityKind::Insert);
    const QString original = vd::entityCast<vd::InsertEnt>(block)->blockName();

    for (const int button : {0, 1}) {
        SCOPED_TRACE(button == 0 ? "OK" : "Cancel");
        PickOnView(Middle(block));
        ASSERT_TRUE(Selected());
        ASSERT_TRUE(PropertiesSmartBlockInfo() && PropertiesSmartBlockInfo()->isVisible());
        const long steps = UndoPosition;
        bool edited = false;
        {
            ModalHandler user([&edited, button](QWidget *modal) {
                auto *editor = qobject_cast<frmBuildingBlockItemEditor *>(modal);
                if (!editor)
                    return CloseModal(modal);
                edited = true;
                ClickWidget(editor->Command1(button));
            });
            ClickWidget(PropertiesSmartBlockInfo()->ctcmdPropertiesBuildingBlockInfo); // "Edit Smart Block..."
        }
        ASSERT_TRUE(edited);
        EXPECT_EQ(UndoPosition, steps + (button == 0 ? 1 : 0)) << "undo steps of the editor";
        ASSERT_TRUE(GiveMainWindowTheKeyboard());
        ASSERT_TRUE(Selected());
        const vd::Pt before = Middle(Selected());
        ASSERT_TRUE(TapArrow(Qt::Key_Right));
        EXPECT_GT(Middle(Selected()).x, before.x + 1e-9) << "the arrow did not move the smart block";
    }
    // The two moves and the edit taken back.
    for (int n = 0; n < 3; ++n)
        MainForm->MainMenuExecute(MenuId::Undo);
    EXPECT_EQ(vd::entityCast<vd::InsertEnt>(block)->blockName(), original);
}

// Escape in a box of the pane drops what was typed and puts back the value in force, and the
// drawing's Escape does not act: the selection and the pane stay, nothing is recorded; the
// keys stay with the box, but the hatch's angle box gives them to the drawing. A second
// Escape, with nothing typed, is the drawing's: it lets the selection go.
TEST_F(KeysAfterEnterTest, EscapeInAPaneBoxDropsTheTypingAndNothingElse)
{
    const BoxObjects objects = DrawBoxObjects();
    const vd::EntityPtr wall = objects.wall, outlet = objects.outlet;
    const vd::Pt rectangleEdge = objects.rectangleEdge;
    ASSERT_TRUE(outlet);
    ASSERT_TRUE(Selected()) << "the rectangle";

    const struct
    {
        const char *what;
        std::function<void()> pick;
        std::function<QLineEdit *()> box;
        const char *typed;
        bool keysToTheDrawing;
    } cases[] = {
        {"a hatch's scale", [&] { PickOnView(rectangleEdge); }, [] { return FillSections().ctnFillScale; }, "50", false},
        {"a hatch's angle", [&] { PickOnView(rectangleEdge); }, [] { return FillSections().ctnFillAngle; }, "30", true},
        {"a rectangle's point size", [&] { PickOnView(rectangleEdge); },
         [] { return PenSections().ctcomboLineSize->lineEdit(); }, "3", false},
        {"a wall's angle", [&] { PickOnView(Middle(wall)); }, [] { return PropertiesRotationSection()->Edit; }, "45", false},
        {"an outlet's percentage", [&] { PickOnView(Middle(outlet)); }, [] { return PropertiesScaleSection()->Edit; },
         "150", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.pick();
        const vd::EntityPtr picked = Selected();
        ASSERT_TRUE(picked);
        QLineEdit *box = c.box();
        ASSERT_TRUE(box->isVisible());
        const QString inForce = box->text();
        const QString was = picked->label();
        const double pen = picked->penWidth(), hatchAngle = picked->hatchAngle(), hatchScale = picked->hatchScale();
        const vd::Box place = picked->bbox();
        const long steps = UndoPosition;
        ModalHandler boxes;
        TypeInto(box, QString::fromLatin1(c.typed));

        ASSERT_TRUE(KeyToFocus(Qt::Key_Escape));
        EXPECT_EQ(box->text().toStdString(), inForce.toStdString()) << "the value in force is back";
        // A combo box's line has the keys through its box.
        EXPECT_EQ(QApplication::focusWidget(),
                  c.keysToTheDrawing ? MainDrawingView() : box->focusProxy() ? box->focusProxy() : box);
        EXPECT_EQ(Selected(), picked) << "the selection stays";
        EXPECT_TRUE(box->isVisible()) << "the pane stays";
        EXPECT_EQ(picked->label(), was);
        EXPECT_EQ(picked->penWidth(), pen);
        EXPECT_EQ(picked->hatchAngle(), hatchAngle);
        EXPECT_EQ(picked->hatchScale(), hatchScale);
        EXPECT_TRUE(picked->bbox() == place);
        EXPECT_EQ(UndoPosition, steps);
        EXPECT_EQ(boxes.Messages, QStringList());

        ASSERT_TRUE(KeyToFocus(Qt::Key_Escape));
        EXPECT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 0) << "the second Escape lets the selection go";
        EXPECT_EQ(UndoPosition, steps);
    }
}

// Escape in the Text box of a text object, of one line (a dimension's) or of several (a text
// box's), drops what was typed as in the number boxes: the text the object has is back, nothing
// waits to be applied, the box keeps the keys, the selection and the pane stay and the objects
// are as they were. A second Escape, with nothing typed, lets the selection go; so does an
// Escape after the text was applied, which keeps it.
TEST_F(KeysAfterEnterTest, EscapeInAPaneTextBoxDropsTheTypingAndNothingElse)
{
    const double f = GetScaleRatioValue();
    const vd::Pt textCorner{3, 3 + 40 * f};
    DrawRunWithTool(ToolTextBox, 0, textCorner, {3 + 60 * f, 3 + 60 * f});
    DrawRunWithTool(ToolDimension, 0, {3, 3}, {3 + 80 * f, 3});
    const vd::EntityPtr dimension = MainDrawing().entityAt(MainDrawing().count() - 1);
    ASSERT_EQ(dimension->kind(), vd::EntityKind::Dimension);
    DimensionTextControls *section = PropertiesDimensionTextSection();
    ASSERT_TRUE(section);
    // The keys as the keyboard gives them; "\n" is the Return key.
    const auto type = [](const QString &text) {
        for (const QChar c : text)
            ASSERT_TRUE(c == QLatin1Char('\n') ? KeyToFocus(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"))
                                               : KeyToFocus(int(c.toUpper().unicode()), Qt::NoModifier, QString(c)));
    };
    const auto plan = [] {
        std::vector<vd::EntityPtr> copies;
        for (const vd::EntityPtr &e : MainDrawing().entities())
            copies.push_back(e->clone());
        return copies;
    };
    const auto unchanged = [](const std::vector<vd::EntityPtr> &was) {
        if (MainDrawing().count() != long(was.size()))
            return false;
        for (size_t i = 0; i < was.size(); ++i)
            if (!MainDrawing().entityAt(long(i))->sameContent(*was[i], false))
                return false;
        return true;
    };
    const auto selected = [] { return CountSelectionObjects(MainDrawing(), QStringLiteral("0")); };

    const struct
    {
        const char *what;
        vd::Pt pick;
        QWidget *box; // where the keys go
        std::function<QString()> text;
        const char *typed;
    } cases[] = {
        {"a text box's lines", {textCorner.x + 30 * f, textCorner.y}, section->TextBox,
         [section] { return section->TextBox->toPlainText(); }, "Two\nlines"},
        // Picked on its text.
        {"a dimension's text", dimension->gripPoints().at(2), section->DimensionBox,
         [section] { return section->DimensionBox->text(); }, "Hall"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PickOnView(c.pick);
        ASSERT_EQ(selected(), 1);
        ASSERT_TRUE(c.box->isVisible());
        const QString inForce = c.text();
        const std::vector<vd::EntityPtr> was = plan();
        const long steps = UndoPosition;
        ClickWidget(c.box);
        ASSERT_TRUE(c.box->hasFocus());
        type(QString::fromLatin1(c.typed));
        ASSERT_TRUE(c.text().contains(QString::fromLatin1(c.typed))) << c.text().toStdString();
        ASSERT_TRUE(section->Apply->isVisible()) << "the typing waits to be applied";

        ASSERT_TRUE(KeyToFocus(Qt::Key_Escape));
        EXPECT_EQ(c.text().toStdString(), inForce.toStdString()) << "the text in force is back";
        EXPECT_FALSE(section->Apply->isVisible()) << "nothing waits to be applied";
        EXPECT_EQ(QApplication::focusWidget(), c.box) << "the box keeps the keys";
        EXPECT_EQ(selected(), 1) << "the selection stays";
        EXPECT_TRUE(c.box->isVisible()) << "the pane stays";
        EXPECT_TRUE(unchanged(was));
        EXPECT_EQ(UndoPosition, steps);

        ASSERT_TRUE(KeyToFocus(Qt::Key_Escape));
        EXPECT_EQ(selected(), 0) << "the second Escape lets the selection go";
        EXPECT_EQ(UndoPosition, steps);

        // Applied, the typing is the text in force: Escape in the box lets the selection go.
        PickOnView(c.pick);
        ASSERT_EQ(selected(), 1);
        ClickWidget(c.box);
        type(QString::fromLatin1(c.typed));
        const QString applied = c.text();
        ClickWidget(section->Apply);
        ASSERT_EQ(UndoPosition, steps + 1) << "the text was not applied";
        ClickWidget(c.box);
        ASSERT_TRUE(KeyToFocus(Qt::Key_Escape));
        EXPECT_EQ(selected(), 0);
        EXPECT_EQ(UndoPosition, steps + 1);
        PickOnView(c.pick);
        EXPECT_EQ(c.text().toStdString(), applied.toStdString()) << "the object keeps the text applied";
        ASSERT_TRUE(KeyToFocus(Qt::Key_Escape));
    }
}
