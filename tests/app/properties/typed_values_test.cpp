// Numbers typed into the value boxes of the running program, as a user's hands give them: a
// click into a box (at its left edge or on its digits) selects the value, so the keys typed
// replace it; a key a box refuses gives a sign; a refused value gives way to the value in
// force; and a bare number is a length in the project's own measurement system.
#include "app/startup/startup.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "editing/model/undo_history.h"
#include "inventory/retail_cost_percent.h"
#include "inventory_ui/frm_database_manager.h"
#include "inventory_ui/frm_item_record_editor.h"
#include "libraries/model/text_boxes.h"
#include "platform/vd/vd.h"
#include "platform/vd/vd_geom.h"
#include "properties/ui/section_dimension.h"
#include "properties/ui/section_position.h"
#include "properties/ui/section_sizes.h"
#include "reports/model/report_settings.h"
#include "reports/ui/frm_reports.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/number_input.h"
#include "shell/dialogs/numeric_edit.h"
#include "shell/window/frm_main.h"
#include "support/item_editor.h"
#include "support/modal_handler.h"
#include "support/plan_drawing.h"
#include "support/process_until.h"
#include "support/value_box_input.h"
#include "support/started_program.h"
#include "support/strip_choice.h"
#include "support/user_input.h"
#include "support/view_mouse.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>

namespace {

class TypedValuesTest : public StartedProgramTest
{
};

// Where the mouse goes into a box: at its left edge, or on the digits it shows.
enum class At { LeftEdge, Digits };

// A click on a window brings it to the front, as the desktop does for the user.
void Activate(QWidget *window)
{
    if (QApplication::activeWindow() == window)
        return;
    window->activateWindow();
    EXPECT_TRUE(ProcessUntil([window] { return QApplication::activeWindow() == window; }));
}

void ClickBox(QLineEdit *box, At at)
{
    Activate(box->window());
    int x = 3;
    if (at == At::Digits) {
        const int text = box->fontMetrics().horizontalAdvance(box->text());
        x = (box->alignment() & Qt::AlignRight) ? box->width() - 5 - text / 2 : 5 + text / 2;
    }
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(x, box->height() / 2));
}

// Keys go to whatever has the keyboard.
QWidget *Keyboard()
{
    QWidget *w = QApplication::focusWidget();
    if (!w)
        ADD_FAILURE() << "nothing has the keyboard";
    return w;
}
void Type(const QString &keys)
{
    if (QWidget *w = Keyboard())
        QTest::keyClicks(w, keys);
}
void Press(Qt::Key key)
{
    if (QWidget *w = Keyboard())
        QTest::keyClick(w, key);
}

// The direction of a wall's long faces, in degrees from 0 to 180.
double WallDegrees(const vd::EntityPtr &wall)
{
    const auto poly = vd::entityCast<vd::PolylineEnt>(wall);
    const std::vector<vd::Vertex> &v = poly->vertices();
    double longest = 0, degrees = 0;
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        const double length = std::hypot(v[i + 1].x - v[i].x, v[i + 1].y - v[i].y);
        if (length > longest) {
            longest = length;
            degrees = std::fmod(vd::direction(v[i].pt(), v[i + 1].pt()) * 180 / M_PI + 360, 180);
        }
    }
    return degrees;
}

// The lengths of a wall's faces, shortest first: its thickness, then its length.
std::vector<double> WallFaces(const vd::EntityPtr &wall)
{
    const auto poly = vd::entityCast<vd::PolylineEnt>(wall);
    const std::vector<vd::Vertex> &v = poly->vertices();
    std::vector<double> faces;
    for (size_t i = 0; i + 1 < v.size(); ++i)
        faces.push_back(std::hypot(v[i + 1].x - v[i].x, v[i + 1].y - v[i].y));
    std::sort(faces.begin(), faces.end());
    return faces;
}
double WallThickness(const vd::EntityPtr &wall) { return WallFaces(wall).front(); }

// A wall drawn with the wall tool and picked with the mouse: the properties window shows it.
vd::EntityPtr DrawAndPickWall(double y = 3)
{
    const double f = GetScaleRatioValue();
    const std::vector<vd::EntityPtr> walls = DrawWallWithTool({3, y}, {3 + 120 * f, y});
    if (walls.size() != 1)
        return nullptr;
    const vd::Box box = walls[0]->bbox();
    const vd::Pt middle{(box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2};
    CentreViewOn(middle);
    DragOnView(middle, {});
    if (!GiveMainWindowTheKeyboard())
        return nullptr;
    return walls[0];
}

// The Wall Size button of the properties window for the picked wall.
QPushButton *WallSizeButton()
{
    LabelRowControls *row = PropertiesLabelRow(0);
    return row && row->Button && row->Button->isVisible() ? row->Button : nullptr;
}

// The item editor's text box on the row of a caption.
QLineEdit *TextBoxBeside(const frmDatabaseRecord &editor, const QString &caption)
{
    for (size_t i = 1; i < editor.Label1.size(); ++i) {
        if (editor.Label1[i]->text() != caption)
            continue;
        for (size_t n = 1; n < editor.Text1.size(); ++n)
            if (std::abs(editor.Text1[n]->geometry().center().y() - editor.Label1[i]->geometry().center().y()) < 12)
                return editor.Text1[n];
    }
    return nullptr;
}

// The mouse as the desktop gives it: to the window, which hands each press to the widget under
// the pointer and makes a second press soon after the first a double-click.
QPoint InWindow(QWidget *w, QPoint at) { return w->mapTo(w->window(), at); }
void ClickAt(QWidget *w, QPoint at)
{
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, InWindow(w, at));
}
void DoubleClickAt(QWidget *w, QPoint at)
{
    QTest::mouseDClick(w->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, InWindow(w, at));
}
// Three clicks, each stamped just after the one before, however late the program reads them:
// the second makes a double-click, the third follows it within a double-click's time.
void TripleClickAt(QWidget *w, QPoint at)
{
    for (int click = 0; click < 3; ++click) {
        SendWindowMouse(w, at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, click > 0);
        SendWindowMouse(w, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, true);
    }
}


QRect HintPlace(const QWidget *window)
{
    const auto *hint = window->findChild<QLabel *>(QStringLiteral("RefusedKeyHint"));
    return hint ? hint->geometry() : QRect();
}

// The reports window's tax percentage, on its Costs tab clicked open.
QDoubleSpinBox *TaxBoxOnTheCostsTab(QWidget *window)
{
    auto *tabs = window->findChild<QTabBar *>();
    EXPECT_TRUE(tabs);
    if (!tabs)
        return nullptr;
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    auto *spin = window->findChild<QDoubleSpinBox *>();
    EXPECT_TRUE(spin && spin->isVisible());
    return spin && spin->isVisible() ? spin : nullptr;
}

// The reports window made active and its tax box, on the Costs tab, given `inForce` as the tax
// in force and clicked into; nullptr when the box is not there.
QDoubleSpinBox *ClickTaxBox(QWidget *window, double inForce)
{
    Activate(window);
    QDoubleSpinBox *spin = TaxBoxOnTheCostsTab(window);
    if (!spin)
        return nullptr;
    spin->setValue(inForce);
    auto *box = spin->findChild<QLineEdit *>();
    ClickAt(box, box->rect().center());
    return spin;
}

// The item editor of a new item of `category`, from the inventory manager; the step sees the
// messages shown so far. Returns every message shown.
QStringList InItemEditorOf(const QString &category,
                           const std::function<void(frmDatabaseRecord &, const QStringList &messages)> &step)
{
    UserAtWindows user({[&](QWidget *window) {
                            auto *manager = qobject_cast<frmDatabaseManager *>(window);
                            ASSERT_TRUE(manager);
                            ASSERT_EQ(manager->SelectCategoryNode(category, -1), 0);
                            manager->cttbItem_ButtonClick(1); // New
                            CloseModal(manager);
                        },
                        [&](QWidget *window) {
                            auto *editor = qobject_cast<frmDatabaseRecord *>(window);
                            ASSERT_TRUE(editor);
                            Activate(editor);
                            step(*editor, user.Messages);
                            CloseModal(editor);
                        }});
    MainForm->MainMenuExecute(MenuId::InventoryManager);
    EXPECT_TRUE(user.AllStepsRun());
    return user.Messages;
}

// The item editor of a new switch.
void InItemEditor(const std::function<void(frmDatabaseRecord &)> &step)
{
    InItemEditorOf(QStringLiteral("SWITCHES"), [&](frmDatabaseRecord &editor, const QStringList &) { step(editor); });
}

} // namespace

// Each box, clicked at its left edge or on its digits, takes the typed number in place of
// the value it showed.
TEST_F(TypedValuesTest, AClickSelectsTheValueSoTypingReplacesIt)
{
    const vd::EntityPtr wall = DrawAndPickWall();
    ASSERT_TRUE(wall);
    const double f = GetScaleRatioValue();

    for (const At at : {At::LeftEdge, At::Digits}) {
        SCOPED_TRACE(at == At::LeftEdge ? "clicked at the left edge" : "clicked on the digits");
        QString shown;
        Activate(MainForm);

        // The wall's angle in the properties window, then Enter.
        {
            RotationControls *rotation = PropertiesRotationSection();
            ASSERT_TRUE(rotation && rotation->Edit->isVisible());
            const QString degrees = at == At::LeftEdge ? QStringLiteral("30") : QStringLiteral("45");
            ClickBox(rotation->Edit, at);
            ASSERT_EQ(QApplication::focusWidget(), rotation->Edit);
            Type(degrees);
            EXPECT_EQ(rotation->Edit->text(), degrees);
            Press(Qt::Key_Return);
            EXPECT_NEAR(WallDegrees(wall), degrees.toDouble(), 1e-6) << "the wall turns to the angle typed";
        }

        // The Wall Size window from the properties window, then OK.
        {
            UserAtWindows user({[&](QWidget *window) {
                auto *box = window->findChild<QLineEdit *>();
                ASSERT_TRUE(box);
                shown = box->text();
                ClickBox(box, at);
                Type(QStringLiteral("4"));
                EXPECT_EQ(box->text(), QStringLiteral("4"));
                Press(Qt::Key_Return);
            }});
            QPushButton *button = WallSizeButton();
            ASSERT_TRUE(button);
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_TRUE(user.AllStepsRun());
            EXPECT_EQ(user.Messages, QStringList());
            EXPECT_FALSE(shown.isEmpty());
            EXPECT_NEAR(WallThickness(wall), 4 * f, 1e-6);
        }

        // Options > the retail cost percentage (a window that opens with its value selected).
        {
            UserAtWindows user({[&](QWidget *window) {
                auto *box = window->findChild<NumericEdit *>();
                ASSERT_TRUE(box);
                shown = box->text();
                ClickBox(box, at);
                Type(QStringLiteral("25"));
                EXPECT_EQ(box->text(), QStringLiteral("25"));
                Press(Qt::Key_Return);
            }});
            MainForm->MainMenuExecute(183);
            EXPECT_TRUE(user.AllStepsRun());
            EXPECT_EQ(user.Messages, QStringList());
            EXPECT_EQ(RetailCostPercent, 25) << "it showed " << shown.toStdString();
        }

        // The reports window's tax percentage on its Costs tab.
        {
            double tax = -1;
            UserAtWindows user({[&](QWidget *window) {
                QDoubleSpinBox *spin = TaxBoxOnTheCostsTab(window);
                ASSERT_TRUE(spin);
                auto *box = spin->findChild<QLineEdit *>();
                shown = box->text();
                ClickBox(box, at);
                Type(QStringLiteral("5.5"));
                EXPECT_EQ(box->text(), QStringLiteral("5.5"));
                Press(Qt::Key_Tab);
                tax = spin->value();
                CloseModal(window);
            }});
            MainForm->MainMenuExecute(MenuId::ProjectReport);
            EXPECT_TRUE(user.AllStepsRun());
            EXPECT_DOUBLE_EQ(tax, 5.5) << "it showed " << shown.toStdString();
        }

        // The inventory manager's item editor, "My Cost".
        {
            QString typed;
            InItemEditor([&](frmDatabaseRecord &editor) {
                NumericEdit *cost = NumberBoxBeside(editor, QStringLiteral("My Cost:"));
                ASSERT_TRUE(cost);
                shown = cost->text();
                ClickBox(cost, at);
                Type(QStringLiteral("5.99"));
                typed = cost->text();
            });
            EXPECT_EQ(typed, QStringLiteral("5.99")) << "it showed " << shown.toStdString();
        }
    }
}

// A key a box refuses says so beside the box; a value it refuses gives way to the value in
// force, selected for the next try, and changes nothing.
TEST_F(TypedValuesTest, RefusedKeysAndValuesAreShownAndTheValueInForceStays)
{
    const vd::EntityPtr wall = DrawAndPickWall();
    ASSERT_TRUE(wall);
    const double thickness = WallThickness(wall);

    // The retail percentage takes 0 to 300 with 2 decimals: the third decimal goes in, and OK
    // by Enter refuses the number with a message naming what it takes, keeping the value in force.
    {
        QString typed, after;
        const Decimal before = RetailCostPercent;
        UserAtWindows user({[&](QWidget *window) {
            auto *box = window->findChild<NumericEdit *>();
            ASSERT_TRUE(box);
            const QString inForce = box->text();
            ClickBox(box, At::Digits);
            Type(QStringLiteral("12.345"));
            typed = box->text();
            Press(Qt::Key_Return);
            ASSERT_TRUE(ProcessUntil([&] { return !user.Messages.isEmpty(); }));
            Activate(window);
            after = box->text() == inForce ? QStringLiteral("in force") : box->text();
            Press(Qt::Key_Escape);
        }});
        MainForm->MainMenuExecute(183);
        EXPECT_EQ(typed, QStringLiteral("12.345"));
        EXPECT_EQ(user.Messages, QStringList{QStringLiteral("Set 'Retail Cost' Calculation Percentage: \"12.345\" has more "
                                                            "than 2 decimal places. Type a number from 0 to 300 with at "
                                                            "most 2 decimal places.")});
        EXPECT_EQ(after, QStringLiteral("in force"));
        EXPECT_TRUE(RetailCostPercent == before) << "nothing is taken";
    }

    // The Wall Size window refuses a wall thicker than 2 feet.
    {
        QString shown, after;
        bool selected = false;
        UserAtWindows user({[&](QWidget *window) {
            auto *box = window->findChild<QLineEdit *>();
            ASSERT_TRUE(box);
            shown = box->text();
            ClickBox(box, At::LeftEdge);
            Type(QStringLiteral("30"));
            Press(Qt::Key_Return);
            Activate(window);
            after = box->text();
            selected = box->selectedText() == box->text() && QApplication::focusWidget() == box;
            Press(Qt::Key_Escape);
        }});
        QTest::mouseClick(WallSizeButton(), Qt::LeftButton);
        EXPECT_EQ(user.Messages, QStringList{QStringLiteral("Incorrect size: The maximum value allowed is 2'.")});
        EXPECT_EQ(after, shown) << "the box shows the size in force, not 2' 6\"";
        EXPECT_TRUE(selected);
        EXPECT_DOUBLE_EQ(WallThickness(wall), thickness);
    }

    // The angle box keeps a fourth digit, and Enter refuses 1000 degrees (not 100) and a third
    // decimal (not its two first) with the message naming the angles it takes.
    for (const auto &[keys, message] :
         {std::pair{"1000", "Valid Angles: Valid angles are -359.99 to 359.99."},
          std::pair{"12.345", "Valid Angles: \"12.345\" has more than 2 decimal places. Valid angles are -359.99 to 359.99."}}) {
        SCOPED_TRACE(keys);
        RotationControls *rotation = PropertiesRotationSection();
        ASSERT_TRUE(rotation && rotation->Edit->isVisible());
        const double degrees = WallDegrees(wall);
        UserAtWindows user({});
        ClickBox(rotation->Edit, At::Digits);
        const QString inForce = rotation->Edit->text();
        Type(QString::fromLatin1(keys));
        EXPECT_EQ(rotation->Edit->text(), QString::fromLatin1(keys));
        EXPECT_EQ(HintShown(rotation->Edit->window()), QString());
        Press(Qt::Key_Return);
        EXPECT_EQ(user.Messages, QStringList{QString::fromLatin1(message)});
        EXPECT_EQ(rotation->Edit->text(), inForce);
        EXPECT_NEAR(WallDegrees(wall), degrees, 1e-9);
    }
}

// A number typed without a unit is a length in the project's measurement system: inches in
// feet and inches, millimetres in a metric project.
TEST_F(TypedValuesTest, ABareNumberIsALengthInTheProjectsMeasurementSystem)
{
    const struct
    {
        long system; // Options menu: 192 US standard, 193 metric
        const char *size;
        double sizeInches;
        const char *length;
        double lengthInches;
    } rows[] = {
        {192, "4", 4, "144", 144},
        {193, "100", 100 / 25.4, "3600", 3600 / 25.4},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.system == 193 ? "metric" : "feet and inches");
        MainForm->MainMenuExecute(r.system);
        const double f = GetScaleRatioValue();

        // The Wall Size window.
        const vd::EntityPtr wall = DrawAndPickWall(r.system == 193 ? 20 : 3);
        ASSERT_TRUE(wall);
        {
            UserAtWindows user({[&](QWidget *window) {
                Activate(window);
                Type(QString::fromLatin1(r.size));
                Press(Qt::Key_Return);
            }});
            QTest::mouseClick(WallSizeButton(), Qt::LeftButton);
            EXPECT_EQ(user.Messages, QStringList());
            EXPECT_NEAR(WallThickness(wall), r.sizeInches * f, 1e-4);
        }

        // The wall tool's typed length (F6 once the wall has its start).
        {
            const long before = MainDrawing().count();
            StartDrawingTool(ToolWall, ModeFree);
            DrawingToolInitialize(ActiveDrawingTool.ToolMode, 3, r.system == 193 ? 60 : 40, 1, 1, GetCategoryLayerName(1, 1));
            Activate(MainForm);
            MainDrawingView()->setFocus(Qt::MouseFocusReason);
            UserAtWindows user({[&](QWidget *window) {
                Activate(window);
                Type(QString::fromLatin1(r.length));
                Press(Qt::Key_Return);
            }});
            ASSERT_EQ(QApplication::focusWidget(), MainDrawingView());
            ASSERT_EQ(ActiveDrawingTool.ToolState, ToolStartSet);
            // Each press the desktop delivers has a time of its own.
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent f6(type, Qt::Key_F6, Qt::NoModifier);
                f6.setTimestamp(quint64(QDateTime::currentMSecsSinceEpoch()) + (type == QEvent::KeyRelease ? 1 : 0));
                QApplication::sendEvent(MainDrawingView(), &f6);
            }
            EXPECT_TRUE(user.AllStepsRun());
            EndDrawingToolObject();
            ExitDrawingTool(false);
            EXPECT_EQ(user.Messages, QStringList());
            vd::EntityPtr drawn;
            for (long n = before; n < MainDrawing().count(); ++n)
                if (MainDrawing().entityAt(n)->typeName() == QStringLiteral("VDPOLYLINE"))
                    drawn = MainDrawing().entityAt(n);
            ASSERT_TRUE(drawn);
            EXPECT_NEAR(WallFaces(drawn).back(), r.lengthInches * f, 1e-4);
        }
    }
}

// A double-click in a value selects the whole value, wherever it lands (on the digits before
// the point or after it, into a box with the focus or without), as does a triple-click; so the
// number typed next takes the value's place. In a text box a double-click still takes a word.
TEST_F(TypedValuesTest, ADoubleOrTripleClickSelectsTheWholeValue)
{
    InItemEditor([](frmDatabaseRecord &editor) {
        NumericEdit *cost = NumberBoxBeside(editor, QStringLiteral("My Cost:"));
        QLineEdit *name = TextBoxBeside(editor, QStringLiteral("Item Name:"));
        ASSERT_TRUE(cost && name);
        const struct
        {
            const char *aim;
            int character; // of "42.7500"
            bool triple;
            bool focused; // the box has the focus before the clicks
        } rows[] = {
            {"42, into the box", 0, false, false},  {"42, in the box", 1, false, true},
            {"7500, into the box", 4, false, false}, {"7500, in the box", 5, false, true},
            {"42, three clicks", 0, true, true},     {"7500, three clicks", 5, true, false},
        };
        for (const auto &r : rows) {
            SCOPED_TRACE(r.aim);
            // The cost typed, and the focus then left where the row wants it.
            ClickAt(name, name->rect().center());
            ClickAt(cost, cost->rect().center());
            Type(QStringLiteral("42.7500"));
            ASSERT_EQ(cost->text(), QStringLiteral("42.7500"));
            if (!r.focused)
                ClickAt(name, name->rect().center());
            const QPoint at = CharacterPoint(cost, r.character);
            if (r.triple)
                TripleClickAt(cost, at);
            else
                DoubleClickAt(cost, at);
            ASSERT_EQ(QApplication::focusWidget(), cost);
            EXPECT_EQ(cost->selectedText(), QStringLiteral("42.7500"));
            Type(QStringLiteral("43.10"));
            EXPECT_EQ(cost->text(), QStringLiteral("43.10"));
        }

        ClickAt(name, name->rect().center());
        Type(QStringLiteral("Single Pole"));
        DoubleClickAt(name, CharacterPoint(name, 8));
        EXPECT_EQ(name->selectedText(), QStringLiteral("Pole"));
    });

    // The reports window's tax percentage, a spin box.
    double tax = -1;
    QString typed;
    UserAtWindows user({[&](QWidget *window) {
        Activate(window);
        QDoubleSpinBox *spin = TaxBoxOnTheCostsTab(window);
        ASSERT_TRUE(spin);
        auto *box = spin->findChild<QLineEdit *>();
        ClickAt(box, box->rect().center());
        Type(QStringLiteral("6.5"));
        Press(Qt::Key_Tab);
        ASSERT_EQ(box->text(), QStringLiteral("6.500"));
        DoubleClickAt(box, CharacterPoint(box, 3));
        Type(QStringLiteral("6.712"));
        typed = box->text();
        Press(Qt::Key_Tab);
        tax = spin->value();
        CloseModal(window);
    }});
    MainForm->MainMenuExecute(MenuId::ProjectReport);
    EXPECT_TRUE(user.AllStepsRun());
    EXPECT_EQ(typed, QStringLiteral("6.712"));
    EXPECT_DOUBLE_EQ(tax, 6.712);
}

// A refused key's hint stands under its box, says what the box takes, and lets the clicks
// through to what lies under it; it goes at the next accepted key, click or change of focus,
// and comes again with the next refused key, in any box.
TEST_F(TypedValuesTest, ARefusedKeysHintLetsClicksThroughAndComesAgain)
{
    InItemEditor([](frmDatabaseRecord &editor) {
        QLineEdit *name = TextBoxBeside(editor, QStringLiteral("Item Name:"));
        ASSERT_TRUE(name);
        const QString hint = QStringLiteral("This box holds at most 40 characters.");
        const QString tooLong = QString(41, QLatin1Char('w'));

        ClickAt(name, name->rect().center());
        Type(tooLong);
        EXPECT_EQ(name->text(), tooLong.left(40));
        EXPECT_EQ(HintShown(&editor), hint);

        // A click where the hint covers another box reaches that box.
        const QRect place = HintPlace(&editor);
        QWidget *under = nullptr;
        for (auto *box : editor.findChildren<QLineEdit *>())
            if (box != name && box->isVisible() && !under && !(QRect(box->mapTo(&editor, QPoint(0, 0)), box->size()) & place).isEmpty())
                under = box;
        ASSERT_TRUE(under) << "the hint stands over the box below";
        const QRect covered = place & QRect(under->mapTo(&editor, QPoint(0, 0)), under->size());
        ClickAt(under, under->mapFrom(&editor, covered.center()));
        EXPECT_TRUE(QApplication::focusWidget() == under || under->isAncestorOf(QApplication::focusWidget())
                    || QApplication::focusWidget() == under->parentWidget());
        EXPECT_EQ(HintShown(&editor), QString());

        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            ClickAt(name, name->rect().center());
            EXPECT_EQ(HintShown(&editor), QString()) << "a click takes it away";
            Type(tooLong);
            EXPECT_EQ(HintShown(&editor), hint);
            Press(Qt::Key_Backspace);
            EXPECT_EQ(HintShown(&editor), QString()) << "an accepted key takes it away";
            Type(QStringLiteral("ww"));
            EXPECT_EQ(HintShown(&editor), hint);
            ClickAt(under, under->rect().center());
            EXPECT_EQ(HintShown(&editor), QString());
        }
    });
}

// The item editor's number boxes keep every key; leaving one refuses a number it cannot hold,
// naming the row and what it takes, and the click that left it does not act; Save refuses one
// too and keeps the window open: nothing is saved as another number.
TEST_F(TypedValuesTest, TheItemEditorSavesTheNumbersAsTypedOrSaysWhy)
{
    bool open = false;
    QString volts, amps, leftTo;
    const QStringList messages =
        InItemEditorOf(QStringLiteral("SWITCHES"), [&](frmDatabaseRecord &editor, const QStringList &shown) {
            NumericEdit *v = NumberBoxBeside(editor, QStringLiteral("Volts:"));
            NumericEdit *a = NumberBoxBeside(editor, QStringLiteral("Amps:"));
            ASSERT_TRUE(v && a);
            ClickAt(v, v->rect().center());
            Type(QStringLiteral("1234"));
            volts = v->text();
            ClickAt(a, a->rect().center());
            ProcessUntil([&] { return shown.size() == 1 && QApplication::activeModalWidget() == &editor; });
            leftTo = QApplication::focusWidget() == v ? QStringLiteral("Volts") : QStringLiteral("elsewhere");
            ClickAt(a, a->rect().center());
            Type(QStringLiteral("1e3"));
            amps = a->text();
            ClickAt(editor.Command1[0], editor.Command1[0]->rect().center()); // Save
            ProcessUntil([&] { return shown.size() == 2 && QApplication::activeModalWidget() == &editor; });
            open = editor.isVisible();
        });
    EXPECT_EQ(volts, QStringLiteral("1234"));
    EXPECT_EQ(leftTo, QStringLiteral("Volts")) << "the click that left the box did not act";
    EXPECT_EQ(amps, QStringLiteral("1e3"));
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Valid Numbers: Volts: \"1234\" is not a number it takes. Type a "
                                                    "number from -999.99 to 999.99 with at most 2 decimal places."),
                                     QStringLiteral("Valid Numbers: Amps: \"1e3\" is not a number. Type a number from "
                                                    "-999.9999 to 999.9999 with at most 4 decimal places.")}));
    EXPECT_TRUE(open) << "nothing is saved";
}

// The item editor's rows holding a value as text (a measurement here) keep it as typed or
// refuse it when left, however they are left: the typing gives way to the value in force, the
// click that left the row does not act, and Save saves nothing refused.
TEST_F(TypedValuesTest, TheItemEditorsMeasurementRowKeepsTheTypedTextOrRefusesIt)
{
    QStringList shown;
    bool open = false;
    const QStringList messages =
        InItemEditorOf(QStringLiteral("JUNCTION BOXES"), [&](frmDatabaseRecord &editor, const QStringList &told) {
            QLineEdit *height = TextBoxBeside(editor, QStringLiteral("Height:"));
            QLineEdit *name = TextBoxBeside(editor, QStringLiteral("Item Name:"));
            ASSERT_TRUE(height && name);
            const auto typeInto = [](QLineEdit *box, const QString &text) {
                ClickAt(box, box->rect().center());
                Type(text);
            };
            const auto toldSoFar = [&](qsizetype n) {
                EXPECT_TRUE(ProcessUntil([&] { return told.size() == n && QApplication::activeModalWidget() == &editor; }));
            };
            typeInto(height, QStringLiteral("tall"));
            ClickAt(name, name->rect().center());
            toldSoFar(1);
            shown << height->text() << (QApplication::focusWidget() == height ? "Height" : "elsewhere");
            typeInto(height, QStringLiteral("2' 3\""));
            Press(Qt::Key_Tab);
            shown << height->text();
            typeInto(height, QStringLiteral("0"));
            ClickAt(editor.Command1[0], editor.Command1[0]->rect().center()); // Save
            toldSoFar(2);
            shown << height->text();
            open = editor.isVisible();
        });
    EXPECT_EQ(shown, (QStringList{QString(), QStringLiteral("Height"), QStringLiteral("2' 3\""), QStringLiteral("2' 3\"")}));
    ASSERT_EQ(messages.size(), 2);
    for (const QString &message : messages)
        EXPECT_TRUE(message.startsWith(
            QStringLiteral("Measurement Error: The value you entered is not in a valid measurement format.")))
            << message.toStdString();
    EXPECT_TRUE(open) << "nothing is saved";
}

// The reports window's tax percentage keeps every key: a number it cannot hold is refused when
// the box is left, with a message naming what it takes, and the tax in force stays (not the
// digits typed before the refused one).
TEST_F(TypedValuesTest, TheTaxPercentageIsTakenAsTypedOrRefused)
{
    const struct
    {
        const char *keys;
        const char *message; // "" when taken
        double tax;
    } rows[] = {
        {"100", "Tax Percentage: Type a number from -99.999 to 99.999 with at most 3 decimal places.", 6.5},
        {"5.1234", "Tax Percentage: \"5.1234\" has more than 3 decimal places. Type a number from -99.999 to 99.999 "
                   "with at most 3 decimal places.", 6.5},
        {"7.125", "", 7.125},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.keys);
        QString typed;
        double tax = -1, settings = -1;
        QStringList *messages = nullptr;
        UserAtWindows user({[&](QWidget *window) {
            auto *reports = qobject_cast<frmReports *>(window);
            ASSERT_TRUE(reports);
            QDoubleSpinBox *spin = ClickTaxBox(window, 6.5);
            ASSERT_TRUE(spin);
            auto *box = spin->findChild<QLineEdit *>();
            Type(QString::fromLatin1(r.keys));
            typed = box->text();
            Press(Qt::Key_Tab);
            if (*r.message) {
                EXPECT_TRUE(ProcessUntil([&] { return !messages->isEmpty(); }));
            }
            tax = spin->value();
            settings = reports->Settings().TaxValue.toDouble();
            CloseModal(window);
        }});
        messages = &user.Messages;
        MainForm->MainMenuExecute(MenuId::ProjectReport);
        EXPECT_TRUE(user.AllStepsRun());
        EXPECT_EQ(typed, QString::fromLatin1(r.keys)) << "every key goes in";
        EXPECT_EQ(user.Messages, *r.message ? QStringList{QString::fromLatin1(r.message)} : QStringList());
        EXPECT_DOUBLE_EQ(tax, r.tax);
        EXPECT_FLOAT_EQ(float(settings), float(r.tax));
    }
}

namespace {

// The seven texts every table of leaving a number box types: "" is a box emptied with Delete.
struct LeftInput
{
    const char *keys;
    const char *problem; // the first sentence of the refusal ("" for a number out of range); none when taken
};
const LeftInput LeftInputs[] = {
    {"100", ""},
    {"8.8755", nullptr}, // names the box's decimals (LeftProblem)
    {"1.2.3", "\"1.2.3\" is not a number."},
    {"12,5", "\"12,5\" is not a number."},
    {"3.0", nullptr},
    {"", nullptr}, // names the box's number (LeftProblem)
    {"-", "\"-\" is not a number."},
};

// The first sentence of the refusal of an input of the tables, for a box of `decimals` whose
// blank message names `noun`.
QString LeftProblem(const LeftInput &in, int decimals, const QString &noun)
{
    const QString keys = QString::fromLatin1(in.keys);
    if (keys == QLatin1String("8.8755"))
        return QStringLiteral("\"8.8755\" has more than %1 decimal places.").arg(decimals);
    if (keys.isEmpty())
        return QStringLiteral("No %1 is typed.").arg(noun);
    return QString::fromLatin1(in.problem);
}

// A click through a window's menu bar on its title, as the user opens a menu.
void ClickMenuTitle(QWidget *window, const QString &title)
{
    auto *bar = window->findChild<QMenuBar *>();
    ASSERT_TRUE(bar);
    for (QAction *a : bar->actions())
        if (a->text().remove(QLatin1Char('&')) == title) {
            ClickAt(bar, bar->actionGeometry(a).center());
            return;
        }
    ADD_FAILURE() << "no menu " << title.toStdString();
}

// A click on an item of the open menu (the top one); a sub-menu's item opens it.
void ClickMenuItem(const QString &item)
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu) << "no menu is open for " << item.toStdString();
    for (QAction *a : menu->actions())
        if (a->text().remove(QLatin1Char('&')) == item) {
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
            if (QMenu *sub = a->menu()) {
                EXPECT_TRUE(ProcessUntil([sub] { return sub->isVisible(); })) << item.toStdString();
            }
            return;
        }
    ADD_FAILURE() << "no item " << item.toStdString();
}

void CloseMenus()
{
    for (int i = 0; i < 4 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
}

} // namespace

// However the reports window's tax percentage is left, it takes the number typed or refuses it
// with the box's message and takes nothing else: the tax in force stays, the click, the menu or
// the close does not act, and nothing is laid out or sent from the half-typed value.
TEST_F(TypedValuesTest, LeavingTheTaxBoxAnyWayTakesTheNumberTypedOrRefusesIt)
{
    enum class Way { Enter, Tab, ClickIntoABox, FileMenu, SendToInvoices, Close };
    const std::pair<Way, const char *> ways[] = {{Way::Enter, "Enter"},         {Way::Tab, "Tab"},
                                                 {Way::ClickIntoABox, "click"}, {Way::FileMenu, "File menu"},
                                                 {Way::SendToInvoices, "Send To"}, {Way::Close, "close"}};
    std::vector<double> sent;
    const auto send = ReportWindowServices.SendReportToCategory;
    ReportWindowServices.SendReportToCategory = [&sent](long, vd::Document &, long, const QString &, const QString &,
                                                        const ReportSettings &s) { sent.push_back(s.TaxValue.toDouble()); };
    const QString takes = QStringLiteral("Type a number from -99.999 to 99.999 with at most 3 decimal places.");
    for (const auto &[way, name] : ways) {
        for (const LeftInput &in : LeftInputs) {
            const QString keys = QString::fromLatin1(in.keys);
            SCOPED_TRACE(std::string(name) + " after \"" + in.keys + "\"");
            const bool taken = keys == QLatin1String("3.0");
            const QString problem = LeftProblem(in, 3, QStringLiteral("tax percentage"));
            const QString refusal = QStringLiteral("Tax Percentage: ") + (problem.isEmpty() ? takes : problem + QLatin1Char(' ') + takes);
            sent.clear();
            double tax = -1;
            QString shown;
            bool open = false, menu = false;
            QStringList *messages = nullptr;
            UserAtWindows user({[&](QWidget *window) {
                auto *reports = qobject_cast<frmReports *>(window);
                ASSERT_TRUE(reports);
                QDoubleSpinBox *spin = ClickTaxBox(window, 6.5);
                ASSERT_TRUE(spin);
                auto *box = spin->findChild<QLineEdit *>();
                if (keys.isEmpty())
                    Press(Qt::Key_Delete);
                else
                    Type(keys);
                ASSERT_EQ(box->text(), keys);
                switch (way) {
                case Way::Enter: Press(Qt::Key_Return); break;
                case Way::Tab: Press(Qt::Key_Tab); break;
                case Way::ClickIntoABox: ClickAt(reports->txtTaxLocation(), reports->txtTaxLocation()->rect().center()); break;
                case Way::FileMenu: ClickMenuTitle(window, QStringLiteral("File")); break;
                case Way::SendToInvoices:
                    ClickMenuTitle(window, QStringLiteral("File"));
                    if (taken) {
                        ClickMenuItem(QStringLiteral("Send To"));
                        ClickMenuItem(QStringLiteral("Invoices"));
                    }
                    break;
                case Way::Close: window->close(); break;
                }
                if (taken) {
                    EXPECT_TRUE(ProcessUntil([&] { return reports->Settings().TaxValue.toDouble() == 3 || !sent.empty(); }));
                } else {
                    EXPECT_TRUE(ProcessUntil([&] { return !messages->isEmpty(); }));
                }
                menu = QApplication::activePopupWidget() != nullptr;
                CloseMenus();
                tax = reports->Settings().TaxValue.toDouble();
                shown = box->text();
                open = window->isVisible();
                if (open)
                    CloseModal(window);
            }});
            messages = &user.Messages;
            MainForm->MainMenuExecute(MenuId::ProjectReport);
            EXPECT_TRUE(user.AllStepsRun());
            EXPECT_EQ(user.Messages, taken ? QStringList() : QStringList{refusal});
            EXPECT_DOUBLE_EQ(tax, taken ? 3 : 6.5);
            if (!taken) {
                EXPECT_EQ(shown, QStringLiteral("6.500")) << "the tax in force comes back";
            }
            EXPECT_EQ(menu, taken && way == Way::FileMenu) << "a refused click does not open the menu";
            EXPECT_EQ(open, !(taken && way == Way::Close)) << "a refused close leaves the window";
            EXPECT_EQ(sent, taken && way == Way::SendToInvoices ? std::vector<double>{3} : std::vector<double>{});
        }
    }
    ReportWindowServices.SendReportToCategory = send;
}


namespace {
// The texts of the reports window's first page, as the user reads them.
QStringList PageOneTexts(frmReports &reports)
{
    QStringList texts;
    for (const vd::EntityPtr &e : reports.VDPro1()->doc().entitiesOnLayer(QStringLiteral("Page_1")))
        if (auto t = vd::entityCast<vd::TextEnt>(e))
            texts << t->textString();
    return texts;
}
} // namespace

// Escape drops what was typed in a value box and puts back the value in force, also where it
// closes the window: the reports window closes keeping the tax in force, whether the tax typed
// would be taken or refused, and lays out no report from it; in the properties window the
// angle typed for a wall turns nothing.
TEST_F(TypedValuesTest, EscapeDropsWhatWasTypedAndPutsBackTheValueInForce)
{
    for (const char *keys : {"5", "100"}) {
        SCOPED_TRACE(std::string("tax ") + keys);
        QStringList before, after;
        QString shown;
        bool open = true;
        UserAtWindows user({[&](QWidget *window) {
            auto *reports = qobject_cast<frmReports *>(window);
            ASSERT_TRUE(reports);
            Activate(window);
            QDoubleSpinBox *spin = TaxBoxOnTheCostsTab(window);
            ASSERT_TRUE(spin);
            if (!reports->ctchkIncludeTax()->isChecked())
                reports->ctchkIncludeTax()->click();
            spin->setValue(6.5); // the tax in force
            before = PageOneTexts(*reports);
            auto *box = spin->findChild<QLineEdit *>();
            ClickAt(box, box->rect().center());
            Type(QString::fromLatin1(keys));
            Press(Qt::Key_Escape);
            open = window->isVisible();
            shown = box->text();
            after = PageOneTexts(*reports);
        }});
        MainForm->MainMenuExecute(MenuId::ProjectReport);
        EXPECT_TRUE(user.AllStepsRun());
        EXPECT_EQ(user.Messages.join(QLatin1Char('|')).toStdString(), "");
        EXPECT_FALSE(open) << "Escape closes the window";
        EXPECT_EQ(shown.toStdString(), "6.500");
        EXPECT_EQ(after.join(QLatin1Char('|')).toStdString(), before.join(QLatin1Char('|')).toStdString())
            << "no report is laid out from the typing";
        EXPECT_EQ(ReadReportSettings().TaxValue.toPlainText().toStdString(), "6.5") << "the settings keep the tax in force";
    }

    const vd::EntityPtr wall = DrawAndPickWall();
    ASSERT_TRUE(wall);
    const vd::Box b = wall->bbox();
    const vd::Pt centre{(b.xmin + b.xmax) / 2, (b.ymin + b.ymax) / 2};
    for (const char *keys : {"30", "999"}) {
        SCOPED_TRACE(std::string("angle ") + keys);
        DragOnView(centre, {});
        ASSERT_TRUE(GiveMainWindowTheKeyboard());
        RotationControls *rotation = PropertiesRotationSection();
        ASSERT_TRUE(rotation && rotation->Edit->isVisible());
        const long steps = UndoPosition;
        UserAtWindows user({});
        ClickBox(rotation->Edit, At::Digits);
        const QString inForce = rotation->Edit->text();
        Type(QString::fromLatin1(keys));
        Press(Qt::Key_Escape);
        EXPECT_EQ(rotation->Edit->text().toStdString(), inForce.toStdString());
        QApplication::processEvents();
        EXPECT_EQ(user.Messages.join(QLatin1Char('|')).toStdString(), "");
        EXPECT_NEAR(WallDegrees(wall), 0, 1e-6);
        EXPECT_EQ(UndoPosition, steps);
        DragOnView(centre, {});
        EXPECT_EQ(rotation->Edit->text().toStdString(), inForce.toStdString());
    }
}

// A tax stepped with the box's Up key (as its arrows and the wheel step it) is the tax in force
// at once: what is typed after it, dropped with Escape or refused with Tab, gives way to the
// stepped tax, never to the one the box showed when the user came to it.
TEST_F(TypedValuesTest, ATaxSteppedInItsBoxIsTheValueInForce)
{
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "typing dropped with Escape" : "a refused value left with Tab");
        QString stepped, shown;
        double tax = -1;
        QStringList *messages = nullptr;
        UserAtWindows user({[&](QWidget *window) {
            auto *reports = qobject_cast<frmReports *>(window);
            ASSERT_TRUE(reports);
            QDoubleSpinBox *spin = ClickTaxBox(window, 6.5);
            ASSERT_TRUE(spin);
            auto *box = spin->findChild<QLineEdit *>();
            Press(Qt::Key_Up);
            Press(Qt::Key_Up);
            stepped = box->text();
            Type(QString::fromLatin1(escape ? "5" : "x"));
            Press(escape ? Qt::Key_Escape : Qt::Key_Tab);
            if (!escape) {
                EXPECT_TRUE(ProcessUntil([&] { return !messages->isEmpty(); }));
            }
            shown = box->text();
            tax = reports->Settings().TaxValue.toDouble();
            if (window->isVisible())
                CloseModal(window);
        }});
        messages = &user.Messages;
        MainForm->MainMenuExecute(MenuId::ProjectReport);
        EXPECT_TRUE(user.AllStepsRun());
        EXPECT_EQ(user.Messages.size(), escape ? 0 : 1);
        EXPECT_EQ(stepped.toStdString(), "8.500");
        EXPECT_EQ(shown.toStdString(), "8.500") << "the stepped tax comes back";
        EXPECT_DOUBLE_EQ(tax, 8.5);
        EXPECT_EQ(ReadReportSettings().TaxValue.toPlainText().toStdString(), "8.5") << "the settings keep the stepped tax";
    }
}

// However the wall's angle box in the properties window is left, it takes the angle typed or
// refuses it, and the click or the menu that left it does not act on a refused angle.
TEST_F(TypedValuesTest, LeavingTheAngleBoxAnyWayTakesTheNumberTypedOrRefusesIt)
{
    const vd::EntityPtr wall = DrawAndPickWall();
    ASSERT_TRUE(wall);
    const vd::Box b = wall->bbox();
    const vd::Pt centre{(b.xmin + b.xmax) / 2, (b.ymin + b.ymax) / 2};
    const vd::Pt empty{centre.x, centre.y + (b.xmax - b.xmin)};
    enum class Way { Enter, Tab, ClickOnTheDrawing, FileMenu };
    const std::pair<Way, const char *> ways[] = {
        {Way::Enter, "Enter"}, {Way::Tab, "Tab"}, {Way::ClickOnTheDrawing, "click"}, {Way::FileMenu, "File menu"}};
    for (const auto &[way, name] : ways) {
        for (const LeftInput &in : LeftInputs) {
            const QString keys = QString::fromLatin1(in.keys);
            SCOPED_TRACE(std::string(name) + " after \"" + in.keys + "\"");
            const bool taken = keys == QLatin1String("3.0") || keys == QLatin1String("100");
            DragOnView(centre, {});
            ASSERT_TRUE(GiveMainWindowTheKeyboard());
            RotationControls *rotation = PropertiesRotationSection();
            ASSERT_TRUE(rotation && rotation->Edit->isVisible());
            ASSERT_NEAR(WallDegrees(wall), 0, 1e-6);
            UserAtWindows user({});
            ClickBox(rotation->Edit, At::Digits);
            ASSERT_EQ(QApplication::focusWidget(), rotation->Edit);
            const QString inForce = rotation->Edit->text();
            if (keys.isEmpty())
                Press(Qt::Key_Delete);
            else
                Type(keys);
            ASSERT_EQ(rotation->Edit->text(), keys);
            switch (way) {
            case Way::Enter: Press(Qt::Key_Return); break;
            case Way::Tab: Press(Qt::Key_Tab); break;
            case Way::ClickOnTheDrawing: {
                // A press on the drawing picks in a loop of its own until the button comes up.
                vd::DrawingView *view = MainDrawingView();
                const QPoint at = InWindow(view, view->control().toPixel(empty).toPoint());
                QTimer::singleShot(0, view, [view, at] {
                    QTest::mouseRelease(view->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
                });
                QTest::mousePress(view->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
                break;
            }
            case Way::FileMenu: ClickMenuTitle(MainForm, QStringLiteral("File")); break;
            }
            if (taken) {
                EXPECT_TRUE(ProcessUntil([&] { return std::abs(WallDegrees(wall) - keys.toDouble()) < 1e-6; }));
            } else {
                EXPECT_TRUE(ProcessUntil([&] { return !user.Messages.isEmpty(); }));
            }
            const bool menu = QApplication::activePopupWidget() != nullptr;
            CloseMenus();
            const QString problem = LeftProblem(in, 2, QStringLiteral("angle"));
            EXPECT_EQ(user.Messages, taken ? QStringList()
                                           : QStringList{QStringLiteral("Valid Angles: ") + (problem.isEmpty() ? QString() : problem + QLatin1Char(' '))
                                                         + QStringLiteral("Valid angles are -359.99 to 359.99.")});
            EXPECT_EQ(menu, taken && way == Way::FileMenu) << "a refused click does not open the menu";
            if (taken) {
                EXPECT_NEAR(WallDegrees(wall), keys.toDouble(), 1e-6);
                // Back to 0 for the next row.
                DragOnView(centre, {});
                ClickBox(rotation->Edit, At::Digits);
                Type(QStringLiteral("0"));
                Press(Qt::Key_Return);
            } else {
                EXPECT_NEAR(WallDegrees(wall), 0, 1e-6);
                EXPECT_EQ(rotation->Edit->text(), inForce);
                EXPECT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 1) << "the click did not act";
            }
        }
    }
}

// However a number dialog's box is left, it takes the number typed or refuses it; closing the
// window is cancelling it and takes nothing: the retail percentage.
TEST_F(TypedValuesTest, LeavingTheRetailPercentageAnyWayTakesTheNumberTypedOrRefusesIt)
{
    enum class Way { Enter, Tab, ClickOnOk, Close };
    const std::pair<Way, const char *> ways[] = {
        {Way::Enter, "Enter"}, {Way::Tab, "Tab"}, {Way::ClickOnOk, "click on OK"}, {Way::Close, "close"}};
    const QString title = QStringLiteral("Set 'Retail Cost' Calculation Percentage: ");
    const QString takes = QStringLiteral("Type a number from 0 to 300 with at most 2 decimal places.");
    for (const auto &[way, name] : ways) {
        for (const LeftInput &in : LeftInputs) {
            const QString keys = QString::fromLatin1(in.keys);
            SCOPED_TRACE(std::string(name) + " after \"" + in.keys + "\"");
            const bool number = keys == QLatin1String("3.0") || keys == QLatin1String("100");
            RetailCostPercent = Decimal::FromDouble(25);
            QString shown;
            QStringList *messages = nullptr;
            UserAtWindows user({[&](QWidget *window) {
                auto *dialog = qobject_cast<frmNumberInput *>(window);
                ASSERT_TRUE(dialog);
                Activate(window);
                NumericEdit *box = dialog->ctNEdit1();
                ClickAt(box, box->rect().center());
                if (keys.isEmpty())
                    Press(Qt::Key_Delete);
                else
                    Type(keys);
                ASSERT_EQ(box->text(), keys);
                switch (way) {
                case Way::Enter: Press(Qt::Key_Return); break;
                case Way::Tab: Press(Qt::Key_Tab); break;
                case Way::ClickOnOk: ClickAt(dialog->OkButton(), dialog->OkButton()->rect().center()); break;
                case Way::Close: window->close(); break;
                }
                if (!number && way != Way::Close && !(way == Way::Tab && keys.isEmpty())) {
                    EXPECT_TRUE(ProcessUntil([&] { return !messages->isEmpty(); }));
                }
                shown = box->text();
                // Tab took the number into the box: OK stores it.
                if (window->isVisible() && way == Way::Tab && number)
                    ClickAt(dialog->OkButton(), dialog->OkButton()->rect().center());
                if (window->isVisible())
                    CloseModal(window);
            }});
            messages = &user.Messages;
            MainForm->MainMenuExecute(183);
            EXPECT_TRUE(user.AllStepsRun());
            const QString problem = LeftProblem(in, 2, QStringLiteral("number"));
            // A blank box keeps OK off, so Tab goes on to Cancel, which is no leaving.
            const bool refused = !number && way != Way::Close && !(way == Way::Tab && keys.isEmpty());
            EXPECT_EQ(user.Messages, refused ? QStringList{title + (problem.isEmpty() ? takes : problem + QLatin1Char(' ') + takes)}
                                             : QStringList());
            EXPECT_EQ(shown, refused ? QStringLiteral("25.00") : keys);
            EXPECT_EQ(RetailCostPercent, number && way != Way::Close ? Decimal::FromDouble(keys.toDouble()) : Decimal::FromDouble(25));
        }
    }
}

// Open Project's File Name box offers the last project's name; a click into it keeps the name
// selected, so a path typed there takes its place.
TEST_F(TypedValuesTest, AFullPathTypedIntoOpenProjectsFileNameTakesTheNamesPlace)
{
    const QString folder = ProjectsFolder();
    const QString elsewhere = home.file(QStringLiteral("Elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const auto typeName = [](const QString &path) {
        return [path](QWidget *window) {
            Activate(window);
            auto *box = window->findChild<QLineEdit *>(QStringLiteral("txtFileName"));
            ASSERT_TRUE(box);
            ClickAt(box, box->rect().center());
            Type(path);
            EXPECT_EQ(box->text(), path);
            Press(Qt::Key_Return);
        };
    };
    {
        UserAtWindows user({typeName(folder + QStringLiteral("/big.vdf"))});
        MainForm->MainMenuExecute(MenuId::SaveProjectAs);
        EXPECT_TRUE(user.AllStepsRun());
        EXPECT_EQ(user.Messages, QStringList());
    }
    ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/big.vdf"), elsewhere + QStringLiteral("/garage.vdf")));

    QString offered;
    UserAtWindows user({[&](QWidget *window) {
        if (auto *box = window->findChild<QLineEdit *>(QStringLiteral("txtFileName")))
            offered = box->text();
        typeName(elsewhere + QStringLiteral("/garage.vdf"))(window);
    }});
    MainForm->MainMenuExecute(MenuId::OpenProject);
    EXPECT_TRUE(user.AllStepsRun());
    EXPECT_EQ(user.Messages, QStringList());
    EXPECT_EQ(offered, QStringLiteral("big.vdf"));
    EXPECT_EQ(CurrentProjectFolder, elsewhere);
    EXPECT_EQ(CurrentProjectFileName, QStringLiteral("garage.vdf"));
}

// The program at the desk, with the installed symbols and drawing tools on the strip.
class TypedTextTest : public DeskProgramTest
{
};

// The Text box of a text box holds 500 characters: typed as a user types, at its end or
// anywhere else, a key past them is refused with the box's hint and every key before stays
// where it was typed; a paste brings in what fits. Applied, the object keeps what the box shows.
TEST_F(TypedTextTest, TheTextBoxRefusesTheKeysPastItsLengthWhereverTheyAreTyped)
{
    const double f = GetScaleRatioValue();
    ASSERT_TRUE(ChooseFromStrip(QStringLiteral("Text"), QStringLiteral("Text Box")));
    ClickView({3, 3 + 40 * f});
    ClickView({3 + 60 * f, 3 + 20 * f});
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    ASSERT_TRUE(KeyToFocus(Qt::Key_Escape));
    ASSERT_TRUE(KeyToFocus(Qt::Key_Escape));
    vd::EntityPtr box;
    for (const vd::EntityPtr &e : MainDrawing().entities())
        if (TextBoxRoleOf(*e) == TextBoxPrimary)
            box = e;
    ASSERT_TRUE(box);
    DragOnView(box->bbox().center(), {});
    DimensionTextControls *text = PropertiesDimensionTextSection();
    ASSERT_TRUE(text && text->TextBox->isVisible());
    QPlainTextEdit *edit = text->TextBox;
    QTest::mouseClick(edit->viewport(), Qt::LeftButton);
    ASSERT_TRUE(ProcessUntil([&] { return QApplication::focusWidget() == edit; }));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);

    const QString hint = QStringLiteral("This box holds at most 500 characters.");
    const QString body = QString(495, QLatin1Char('x'));
    Type(body + QStringLiteral("ABCDE"));
    EXPECT_EQ(HintShown(edit->window()).toStdString(), "");
    Type(QStringLiteral("VWXYZ"));
    EXPECT_EQ(edit->toPlainText().toStdString(), (body + QStringLiteral("ABCDE")).toStdString()) << "the keys past the length are refused";
    EXPECT_EQ(edit->textCursor().position(), 500) << "the cursor stays where the typing is";
    EXPECT_EQ(HintShown(edit->window()).toStdString(), hint.toStdString());

    // At the start, with a line break too.
    QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
    Type(QStringLiteral("Q"));
    Press(Qt::Key_Return);
    EXPECT_EQ(edit->toPlainText().toStdString(), (body + QStringLiteral("ABCDE")).toStdString());
    EXPECT_EQ(edit->textCursor().position(), 0);

    // A key typed over a selection takes its place; a paste over three characters brings three.
    QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
    Type(QStringLiteral("1"));
    EXPECT_EQ(HintShown(edit->window()).toStdString(), "") << "an accepted key takes the hint away";
    QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
    QGuiApplication::clipboard()->setText(QStringLiteral("23456"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    const QString shown = QStringLiteral("1234") + body.mid(4) + QStringLiteral("ABCDE");
    EXPECT_EQ(edit->toPlainText().toStdString(), shown.toStdString());
    EXPECT_EQ(edit->textCursor().position(), 4);
    EXPECT_EQ(HintShown(edit->window()).toStdString(), hint.toStdString());

    ASSERT_TRUE(text->Apply->isVisible());
    QTest::mouseClick(text->Apply, Qt::LeftButton);
    EXPECT_EQ(TextBoxUrlField(*box, TextBoxTextField).toStdString(), shown.toStdString());
}

