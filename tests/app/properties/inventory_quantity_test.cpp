// The quantities of an outlet's additional items in the properties window of the running
// program: the box stores the quantity typed or says why not and shows what was stored, and a quantity change is an
// undo step of its own, so an undo never throws it away with an earlier step.
#include "app/startup/startup.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "editing/model/undo_history.h"
#include "libraries/ui/symbol_placement_commands.h"
#include "platform/vd/vd.h"
#include "inventory/project/project_inventory.h"
#include "inventory_ui/frm_project_inventory.h"
#include "properties/ui/section_inventory.h"
#include "properties/ui/section_position.h"
#include "shell/core/delimited.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/modal_handler.h"
#include "support/plan_drawing.h"
#include "support/process_until.h"
#include "support/started_program.h"
#include "support/user_input.h"
#include "support/view_mouse.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

class InventoryQuantityTest : public DeskProgramTest
{
protected:
    void PrepareHome() override
    {
        DeskProgramTest::PrepareHome();
        SeedStarterInventory();
    }
    // A duplex outlet placed beside a wall and picked with the mouse: the properties window
    // shows its inventory, three additional items of quantity 1.
    void SetUp() override
    {
        DeskProgramTest::SetUp();
        if (!started || HasFatalFailure())
            return;
        const double f = GetScaleRatioValue();
        DrawWallWithTool({3, 3}, {3 + 120 * f, 3});
        ASSERT_TRUE(PickStarterSymbol(QStringLiteral("Duplex Outlet")));
        const long before = MainDrawing().count();
        ClickView({3 + 60 * f, 3 + 9 * f});
        ClearSymbolCursor();
        ASSERT_EQ(MainDrawing().count(), before + 1);
        outlet = MainDrawing().entityAt(before);
        PickOutlet();
        ASSERT_EQ(Quantities(), QStringLiteral("1;1;1")) << "the outlet's default inventory";
        size = vd::entityCast<vd::InsertEnt>(outlet)->xScale();
    }

    // A click on the empty drawing, then on the outlet.
    void PickOutlet()
    {
        const double f = GetScaleRatioValue();
        DragOnView({3 + 100 * f, 3 + 60 * f}, {});
        const vd::Box b = outlet->bbox();
        DragOnView({(b.xmin + b.xmax) / 2, (b.ymin + b.ymax) / 2}, {});
        ASSERT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 1);
        ASSERT_TRUE(GiveMainWindowTheKeyboard());
    }

    // The names of the items the outlet links to: its main item, then its additional items.
    QStringList LinkedNames() const
    {
        QStringList names;
        const QString main = GetDelimitedField(outlet->label(), 15, QStringLiteral(","));
        QStringList links{main};
        links += GetDelimitedField(outlet->label(), 19, QStringLiteral(",")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString &link : links) {
            const long n = link.toLong();
            names << (n >= 1 && n < SymbolDBInfo.size() ? SymbolDBInfo[n].ItemName.trimmed() : QStringLiteral("-"));
        }
        return names;
    }

    // The quantities stored in the outlet's label.
    QString Quantities() const { return GetDelimitedField(outlet->label(), 20, QStringLiteral(",")); }
    double Percent() const { return 100 * vd::entityCast<vd::InsertEnt>(outlet)->xScale() / size; }

    // The quantity box of Additional Inventory Item #1.
    static QLineEdit *FirstQuantityBox()
    {
        InventorySection *section = PropertiesInventorySection();
        QLineEdit *box = section ? section->findChild<QLineEdit *>(QStringLiteral("ctneditPropertiesdbInfoQuantity_2")) : nullptr;
        EXPECT_TRUE(box && box->isVisibleTo(section)) << "the quantity box of the first additional item";
        return box;
    }

    // A click into the box, then the keys typed, one by one.
    static void TypeInto(QLineEdit *box, const QString &keys)
    {
        ClickWidget(box);
        for (const QChar ch : keys)
            Key(box,
                ch.isDigit()               ? Qt::Key_0 + ch.digitValue()
                : ch == QLatin1Char('.') ? Qt::Key_Period
                                           : Qt::Key_A + (ch.toUpper().unicode() - 'A'),
                Qt::NoModifier, QString(ch));
    }

    vd::EntityPtr outlet;
    double size = 0;
};

} // namespace

TEST_F(InventoryQuantityTest, TheBoxStoresTheQuantityTypedOrSaysWhyNot)
{
    QLineEdit *box = FirstQuantityBox();
    ASSERT_TRUE(box);
    ASSERT_EQ(box->text(), QStringLiteral("1"));

    // Every key goes in, so no other quantity is left to be stored: what the box cannot hold
    // is refused as the box is left, with a message, and the quantity in force comes back.
    const struct
    {
        const char *typed, *problem;
    } refused[] = {{"x", "\"x\" is not a number. "},
                   {"100000", ""},
                   {"0", ""}, // no quantity counts no item
                   {"1.5", "\"1.5\" is not a whole number. "}};
    for (const auto &r : refused) {
        SCOPED_TRACE(r.typed);
        ModalHandler boxes;
        box = FirstQuantityBox();
        ASSERT_TRUE(box);
        TypeInto(box, QString::fromLatin1(r.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(r.typed));
        Key(box, Qt::Key_Return);
        EXPECT_TRUE(ProcessUntil([&boxes] { return !boxes.Messages.isEmpty(); }));
        EXPECT_EQ(boxes.Messages, QStringList{QStringLiteral("Valid Quantities: ") + QString::fromLatin1(r.problem)
                                              + QStringLiteral("Valid quantities are 1 to 99999.")});
        EXPECT_EQ(box->text(), QStringLiteral("1"));
        EXPECT_EQ(Quantities(), QStringLiteral("1;1;1"));
    }
    EXPECT_TRUE(UndoCommandCaption().startsWith(QStringLiteral("Undo Add"))) << "no step for a quantity not changed";

    // Each value left in the box with Enter: the quantity stored and the box showing it.
    const struct
    {
        const char *typed;
        const char *stored;
    } rows[] = {
        {"3", "3;1;1"},
        {"5.0", "5;1;1"}, // the same number as 5
        {"012", "12;1;1"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.typed);
        box = FirstQuantityBox();
        ASSERT_TRUE(box);
        TypeInto(box, QString::fromLatin1(r.typed));
        Key(box, Qt::Key_Return);
        EXPECT_EQ(Quantities(), QString::fromLatin1(r.stored));
        EXPECT_EQ(box->text(), QString::fromLatin1(r.stored).section(QLatin1Char(';'), 0, 0));
    }

    // A box emptied stores nothing, says why and shows the quantity in force again.
    ModalHandler boxes;
    box = FirstQuantityBox();
    ClickWidget(box);
    Key(box, Qt::Key_Delete);
    EXPECT_EQ(box->text(), QString());
    Key(box, Qt::Key_Return);
    EXPECT_TRUE(ProcessUntil([&boxes] { return !boxes.Messages.isEmpty(); }));
    EXPECT_EQ(boxes.Messages,
              QStringList{QStringLiteral("Valid Quantities: No quantity is typed. Valid quantities are 1 to 99999.")});
    EXPECT_EQ(Quantities(), QStringLiteral("12;1;1"));
    EXPECT_EQ(box->text(), QStringLiteral("12"));
}

TEST_F(InventoryQuantityTest, UndoTakesBackTheQuantityAloneThenTheScale)
{
    ScaleControls *scale = PropertiesScaleSection();
    ASSERT_TRUE(scale && scale->Edit->isVisible());
    ClickWidget(scale->Edit);
    for (const QChar ch : QStringLiteral("150"))
        Key(scale->Edit, Qt::Key_0 + ch.digitValue(), Qt::NoModifier, QString(ch));
    Key(scale->Edit, Qt::Key_Return);
    ASSERT_NEAR(Percent(), 150, 1e-9);
    EXPECT_TRUE(UndoCommandCaption().startsWith(QStringLiteral("Undo Scale ("))) << UndoCommandCaption().toStdString();

    QLineEdit *box = FirstQuantityBox();
    ASSERT_TRUE(box);
    TypeInto(box, QStringLiteral("2"));
    Key(box, Qt::Key_Return);
    ASSERT_EQ(Quantities(), QStringLiteral("2;1;1"));
    EXPECT_TRUE(UndoCommandCaption().startsWith(QStringLiteral("Undo Inventory ("))) << UndoCommandCaption().toStdString();

    const struct
    {
        const char *what;
        bool undo;
        const char *quantities;
        double percent;
        const char *undoCaption;
    } steps[] = {
        {"the quantity undone", true, "1;1;1", 150, "Undo Scale ("},
        {"the scale undone", true, "1;1;1", 100, nullptr},
        {"the scale redone", false, "1;1;1", 150, "Undo Scale ("},
        {"the quantity redone", false, "2;1;1", 150, "Undo Inventory ("},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(GiveMainWindowTheKeyboard());
        if (s.undo)
            ASSERT_TRUE(KeyToFocus(Qt::Key_Z, Qt::ControlModifier));
        else
            MainForm->MainMenuExecute(MenuId::Redo);
        EXPECT_EQ(Quantities().toStdString(), s.quantities);
        EXPECT_NEAR(Percent(), s.percent, 1e-9);
        if (s.undoCaption) {
            EXPECT_TRUE(UndoCommandCaption().startsWith(QString::fromLatin1(s.undoCaption)))
                << UndoCommandCaption().toStdString();
        }
    }
}

TEST_F(InventoryQuantityTest, EveryInventoryEditIsAStepOfItsOwnThatUndoTakesBackWhole)
{
    const QString label = outlet->label();
    const QStringList names = LinkedNames();
    ASSERT_EQ(names.size(), 4);
    ASSERT_FALSE(names.contains(QStringLiteral("-")));
    const auto section = [] { return PropertiesInventorySection(); };
    const struct
    {
        const char *what;
        std::function<QWidget *()> button;
    } rows[] = {
        {"the main item deleted", [&] { return section()->ctcmdPropertiesdbInfo; }},
        {"an additional item deleted",
         [&] { return section()->findChild<QPushButton *>(QStringLiteral("ctcmdPropertiesdbAdditionalDelete_3")); }},
        {"every additional item deleted",
         [&] { return section()->findChild<QToolButton *>(QStringLiteral("cttbPropertiesAdditionalInventory_3")); }},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        QWidget *button = r.button();
        ASSERT_TRUE(button && button->isVisibleTo(section()));
        {
            ModalHandler yes(PressButton(QStringLiteral("Yes")));
            ClickWidget(button);
            EXPECT_EQ(yes.Titles.size(), 1);
        }
        EXPECT_NE(outlet->label(), label);
        EXPECT_TRUE(UndoCommandCaption().startsWith(QStringLiteral("Undo Inventory ("))) << UndoCommandCaption().toStdString();
        ASSERT_TRUE(GiveMainWindowTheKeyboard());
        ASSERT_TRUE(KeyToFocus(Qt::Key_Z, Qt::ControlModifier));
        EXPECT_EQ(outlet->label(), label);
        // The items linked again are the ones the outlet had, still in the project inventory.
        EXPECT_EQ(LinkedNames(), names);
        EXPECT_TRUE(UndoCommandCaption().startsWith(QStringLiteral("Undo Add"))) << UndoCommandCaption().toStdString();
        PickOutlet();
    }
}

// The project inventory's Delete takes only its rows away: the items nothing links any more
// keep their numbers until the project is saved, so the undo history, whose steps hold the
// links as numbered, stays whole and an undo links the outlet's own item again.
TEST_F(InventoryQuantityTest, TheProjectInventorysDeleteLeavesEveryStepItsItems)
{
    const QStringList names = LinkedNames();
    {
        ModalHandler yes(PressButton(QStringLiteral("Yes")));
        ClickWidget(PropertiesInventorySection()->ctcmdPropertiesdbInfo); // the main item deleted
    }
    ASSERT_TRUE(UndoCommandCaption().startsWith(QStringLiteral("Undo Inventory ("))) << UndoCommandCaption().toStdString();
    const long itemsBefore = ItemArrayUpperBound(SymbolDBInfo);
    const long steps = UndoPosition;

    {
        QStringList asked;
        ModalHandler user([&](QWidget *window) {
            if (auto *project = qobject_cast<frmProjectInventory *>(window)) {
                // A handler of its own: a timer is not run again inside its own answer.
                ModalHandler yes(PressButton(QStringLiteral("Yes")));
                project->cttbToolbar_ButtonClick(10); // Delete
                asked = yes.Titles;
            }
            CloseModal(window);
        });
        MainForm->MainMenuExecute(181); // Additional Inventory For This Project...
        EXPECT_EQ(user.Titles, QStringList{QStringLiteral("Project Inventory")});
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(asked.first(), QStringLiteral("Delete Items"));
    }
    EXPECT_EQ(ItemArrayUpperBound(SymbolDBInfo), itemsBefore) << "the unlinked main item is kept until the save";
    EXPECT_EQ(UndoPosition, steps) << "every step is kept";
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    ASSERT_TRUE(KeyToFocus(Qt::Key_Z, Qt::ControlModifier));
    EXPECT_EQ(LinkedNames(), names) << "the outlet has its own items again";
}

// File > Save As, the name or path typed into the file picker's name box and Enter pressed; a message
// box that follows is answered with its first button. Returns the messages shown.
QStringList SaveProjectAs(const QString &name)
{
    ModalHandler user([&](QWidget *window) {
        if (auto *box = qobject_cast<frmMsgBox *>(window)) {
            box->Command1().first()->click();
            return;
        }
        auto *typed = window->findChild<QLineEdit *>(QStringLiteral("txtFileName"));
        if (!typed) {
            CloseModal(window);
            return;
        }
        ClickWidget(typed);
        Key(typed, Qt::Key_A, Qt::ControlModifier);
        for (const QChar ch : name) // ASCII: the key code is the upper-case letter's
            Key(typed, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
        Key(typed, Qt::Key_Return);
    });
    MainForm->MainMenuExecute(MenuId::SaveProjectAs);
    EXPECT_EQ(user.Titles.value(0), QStringLiteral("Save Project"));
    return user.Messages;
}

// A Save As that cannot write its file leaves the project as it was: the item an inventory
// step unlinked stays in the project inventory, every link keeps its number and every step
// stays, so the undo links the item again. The save that then succeeds drops the item and
// ends the history.
TEST_F(InventoryQuantityTest, ASaveAsThatFailsKeepsEveryStepAndTheItemsAsNumbered)
{
    const QString label = outlet->label();
    const QStringList names = LinkedNames();
    {
        ModalHandler yes(PressButton(QStringLiteral("Yes")));
        ClickWidget(PropertiesInventorySection()->ctcmdPropertiesdbInfo); // the main item deleted
    }
    const QString unlinked = outlet->label();
    ASSERT_NE(unlinked, label);
    const QString caption = UndoCommandCaption();
    ASSERT_TRUE(caption.startsWith(QStringLiteral("Undo Inventory ("))) << caption.toStdString();
    const long steps = UndoPosition;
    ASSERT_GE(steps, 3) << "the wall, the outlet and the inventory step";
    const long items = ItemArrayUpperBound(SymbolDBInfo);
    const QString projectFile = CurrentProjectFolder + QLatin1Char('/') + CurrentProjectFileName;

    // A folder no user, root neither, can write a file into.
    const QStringList told = SaveProjectAs(QStringLiteral("/proc/kitchen"));
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Error Saving File: "))) << told[0].toStdString();
    EXPECT_EQ(CurrentProjectFolder + QLatin1Char('/') + CurrentProjectFileName, projectFile);
    EXPECT_EQ(UndoPosition, steps);
    EXPECT_EQ(UndoCommandCaption(), caption);
    EXPECT_EQ(ItemArrayUpperBound(SymbolDBInfo), items) << "the unlinked item is kept";
    EXPECT_EQ(outlet->label().toStdString(), unlinked.toStdString());
    EXPECT_TRUE(MainDrawing().modified());

    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    ASSERT_TRUE(KeyToFocus(Qt::Key_Z, Qt::ControlModifier));
    EXPECT_EQ(outlet->label().toStdString(), label.toStdString());
    EXPECT_EQ(LinkedNames().join('|').toStdString(), names.join('|').toStdString())
        << "the item linked again is the one the outlet had";
    MainForm->MainMenuExecute(MenuId::Redo);
    ASSERT_EQ(outlet->label(), unlinked);

    EXPECT_EQ(SaveProjectAs(QStringLiteral("kitchen")), QStringList());
    EXPECT_EQ(CurrentProjectFileName, QStringLiteral("kitchen.vdf"));
    EXPECT_TRUE(QFileInfo::exists(CurrentProjectFolder + QStringLiteral("/kitchen.vdf")));
    EXPECT_EQ(ItemArrayUpperBound(SymbolDBInfo), items - 1) << "the unlinked item is dropped";
    EXPECT_EQ(LinkedNames(), QStringList{QStringLiteral("-")} + names.mid(1));
    EXPECT_EQ(UndoPosition, 0);
}
