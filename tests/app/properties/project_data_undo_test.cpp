// The project's own data beside its objects, changed where a user changes it: an item's cost in
// the item editor, the project inventory, the page setup, the measurement settings, the owner's
// card, the retail percentage, the wall fill, the display flags and a report sent into the
// pages. Each change is an undo step and marks the project modified, so Edit > Undo gives back
// what was there and the exit asks before it is lost. A project set to "Display, No Editing"
// refuses them all with one message and keeps what it holds.
#include "app/startup/startup.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "document/model/project_info.h"
#include "document/model/version_info.h"
#include "document/ui/frm_set_page_count.h"
#include "document/ui/frm_version_info.h"
#include "editing/model/undo_history.h"
#include "inventory/project/project_inventory.h"
#include "inventory/retail_cost_percent.h"
#include "inventory/retail_pricing.h"
#include "inventory_ui/frm_item_record_editor.h"
#include "inventory_ui/frm_project_inventory.h"
#include "libraries/ui/graphic_object_panels.h"
#include "plan/model/display_flags.h"
#include "plan/ui/project_tree.h"
#include "platform/vd/vd.h"
#include "properties/ui/section_inventory.h"
#include "properties/ui/section_page.h"
#include "reports/model/report_rows.h"
#include "reports/ui/frm_reports.h"
#include "shell/core/delimited.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/number_input.h"
#include "shell/dialogs/numeric_edit.h"
#include "shell/window/canvas_view.h"
#include "shell/window/frm_main.h"
#include "support/access_levels.h"
#include "support/item_editor.h"
#include "support/modal_handler.h"
#include "support/plan_drawing.h"
#include "support/process_until.h"
#include "support/project_items.h"
#include "support/started_program.h"
#include "support/user_input.h"
#include "support/view_mouse.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Keys typed into a box, one by one, over what it held.
void TypeInto(QWidget *box, const QString &keys) { TypeIntoBox(box, keys); }

const QString WorkingSet = QStringLiteral("0");

class ProjectDataTest : public DeskProgramTest
{
protected:
    void PrepareHome() override
    {
        DeskProgramTest::PrepareHome();
        SeedStarterInventory();
        SeedStarterSmartBlocks();
    }
    // A wall and a duplex outlet beside it, saved as a project: what follows is the only change.
    void SetUp() override
    {
        DeskProgramTest::SetUp();
        if (!started || HasFatalFailure())
            return;
        const double f = GetScaleRatioValue();
        walls = DrawWallWithTool({3, 3}, {3 + 120 * f, 3});
        ASSERT_EQ(walls.size(), 1u);
        outlet = PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {3 + 60 * f, 3 + 9 * f});
        ASSERT_TRUE(outlet);
        ASSERT_EQ(SaveAs(QStringLiteral("kitchen")), QStringList());
        ASSERT_FALSE(MainDrawing().modified());
    }

    // File > Save As with the name typed into the file picker.
    static QStringList SaveAs(const QString &name)
    {
        AnswerEachWindowOnce user([&](QWidget *window) {
            auto *typed = window->findChild<QLineEdit *>(QStringLiteral("txtFileName"));
            if (!typed) {
                CloseModal(window);
                return;
            }
            TypeInto(typed, name);
            Key(typed, Qt::Key_Return);
        });
        MainForm->MainMenuExecute(MenuId::SaveProjectAs);
        return user.Messages;
    }

    // A click on the empty drawing, then on the outlet: the pane shows its inventory.
    void PickOutlet()
    {
        const double f = GetScaleRatioValue();
        DragOnView({3 + 100 * f, 3 + 60 * f}, {});
        const vd::Box b = outlet->bbox();
        DragOnView({(b.xmin + b.xmax) / 2, (b.ymin + b.ymax) / 2}, {});
        ASSERT_EQ(CountSelectionObjects(MainDrawing(), WorkingSet), 1);
        ASSERT_TRUE(GiveMainWindowTheKeyboard());
    }
    // A click on the empty drawing: the pane shows the Floor Plans page.
    static void PickNothing()
    {
        const double f = GetScaleRatioValue();
        DragOnView({3 + 100 * f, 3 + 60 * f}, {});
        ASSERT_EQ(CountSelectionObjects(MainDrawing(), WorkingSet), 0);
    }

    // The project item the outlet's main inventory links to.
    long MainItem() const { return GetDelimitedField(outlet->label(), 15, QStringLiteral(",")).toLong(); }
    static QString MyCost(long n)
    {
        float cost = 0, retail = 0;
        GetDbItemCosts(SymbolDBInfo[n], cost, retail);
        return QString::number(cost);
    }
    // The report's unit cost of the item named, as the reports window gathers it.
    static QString ReportedCost(const QString &name)
    {
        ReportRows rows;
        GatherReportInventoryRows(rows);
        for (qsizetype i = 1; i < rows.size(); ++i)
            if (rows[i].Name.trimmed() == name)
                return rows[i].UnitMyCost.toPlainText();
        return QStringLiteral("(no row)");
    }

    static void Undo()
    {
        ASSERT_TRUE(GiveMainWindowTheKeyboard());
        ASSERT_TRUE(KeyToFocus(Qt::Key_Z, Qt::ControlModifier));
    }
    static void Redo() { MainForm->MainMenuExecute(MenuId::Redo); }

    std::vector<vd::EntityPtr> walls;
    vd::EntityPtr outlet;
};

// A tree node by its caption.
QTreeWidgetItem *TreeNode(const QString &caption)
{
    const QList<QTreeWidgetItem *> found = ProjectTree()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// A click on a node's check box, where the tree draws it.
void ClickCheckBox(QTreeWidgetItem *node)
{
    ProjectTreeView *tree = ProjectTree();
    tree->scrollToItem(node);
    ClickWidget(tree->viewport(), tree->CheckBoxRect(node).center());
}

// The reports window opened from its menu and a Send To run from its File menu; its messages
// are answered and it is closed.
QStringList SendReportTo(long command)
{
    bool sent = false;
    AnswerEachWindowOnce user([&](QWidget *window) {
        auto *reports = qobject_cast<frmReports *>(window);
        if (reports && !sent) {
            sent = true;
            reports->RunMenuCommand(command);
        }
        CloseModal(window);
    });
    MainForm->MainMenuExecute(MenuId::ProjectReport);
    EXPECT_TRUE(sent);
    return user.Messages;
}

// The project inventory window with its first row clicked and a toolbar button pressed;
// the messages shown, each answered by `question` (by default with its first button).
QStringList InProjectInventory(int position, const std::function<void(QWidget *)> &dialog = PressButton(QStringLiteral("OK")),
                               const std::function<void(QWidget *)> &question = {})
{
    AnswerEachWindowOnce user([&](QWidget *window) {
        if (auto *project = qobject_cast<frmProjectInventory *>(window)) {
            QTreeWidget *list = project->ctlistItems;
            if (list->topLevelItemCount() > 0) {
                // On the first column: a row of many columns is wider than the list.
                const QRect row = list->visualItemRect(list->topLevelItem(0));
                ClickWidget(list->viewport(), QPoint(row.left() + 10, row.center().y()));
            }
            ClickWidget(project->cttbToolbar->widgetForAction(project->ToolbarButton[size_t(position)]));
            CloseModal(project);
            return;
        }
        dialog(window);
    });
    user.AnswerMessage = question;
    MainForm->MainMenuExecute(181);
    EXPECT_EQ(user.Titles.value(0), QStringLiteral("Project Inventory"));
    return user.Messages;
}

// An item of the project item list, as the tests of the window give it.
void ListOneProjectItem()
{
    ListProjectItem(QStringLiteral("Permit"), QStringLiteral("3"));
}

long EntitiesOnLayer(const QString &layer) { return long(MainDrawing().entitiesOnLayer(layer).size()); }

// The pages of a category ticked for printing and for export, as bits.
QString Ticks(long category)
{
    return QStringLiteral("ticks %1/%2").arg(PageInfos[size_t(category)].PageSelectionBits).arg(PageInfos[size_t(category)].ExportSelectionBits);
}

// The texts standing on a layer, in drawing order.
QString TextsOnLayer(const QString &layer)
{
    QStringList texts;
    for (const vd::EntityPtr &e : MainDrawing().entitiesOnLayer(layer))
        if (const auto text = vd::entityCast<vd::TextEnt>(e))
            texts << text->textString();
    return texts.join(QLatin1Char('|'));
}

} // namespace

// The cost of an item of the project, changed in the item editor the pane's Edit opens: the
// report takes it at once, Edit > Undo gives the old cost back (the report too) and Redo the
// new one, and the exit asks to save it.
TEST_F(ProjectDataTest, AnItemsCostChangedInTheItemEditorIsAStepAndAChange)
{
    PickOutlet();
    const long n = MainItem();
    ASSERT_GE(n, 1);
    const QString name = SymbolDBInfo[n].ItemName.trimmed();
    const QString before = MyCost(n);
    ASSERT_NE(before, QStringLiteral("12.34"));
    const QString reported = ReportedCost(name);
    ASSERT_NE(reported, QStringLiteral("(no row)"));

    InventorySection *section = PropertiesInventorySection();
    ASSERT_TRUE(section);
    auto *edit = section->findChild<QPushButton *>(QStringLiteral("ctcmdPropertiesdbInfoEdit"));
    ASSERT_TRUE(edit && edit->isVisibleTo(section));
    bool typed = false;
    AnswerEachWindowOnce user([&](QWidget *window) {
        auto *editor = qobject_cast<frmDatabaseRecord *>(window);
        NumericEdit *cost = editor ? NumberBoxBeside(*editor, QStringLiteral("My Cost:")) : nullptr;
        if (!cost) {
            CloseModal(window);
            return;
        }
        TypeInto(cost, QStringLiteral("12.34"));
        typed = true;
        ClickWidget(editor->Command1[0]); // Save
    });
    ClickWidget(edit);
    ASSERT_TRUE(typed) << user.Titles.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(MyCost(n), QStringLiteral("12.34"));
    EXPECT_EQ(ReportedCost(name), QStringLiteral("12.34"));
    EXPECT_TRUE(MainDrawing().modified());
    EXPECT_TRUE(UndoCommandCaption().startsWith(QStringLiteral("Undo Edit Inventory Item"))) << UndoCommandCaption().toStdString();

    Undo();
    EXPECT_EQ(MyCost(n), before);
    EXPECT_EQ(ReportedCost(name), reported);
    Redo();
    EXPECT_EQ(MyCost(n), QStringLiteral("12.34"));

    // File > Exit (Ctrl+Q) asks; Cancel keeps the program and the new cost.
    ModalHandler asked(PressButton(QStringLiteral("Cancel")));
    MainForm->MainMenuExecute(MenuId::Exit);
    // The exit runs from a timer: the question, or the window gone without one.
    EXPECT_TRUE(ProcessUntil([&asked] { return !asked.Titles.isEmpty() || !MainForm->isVisible(); }));
    EXPECT_EQ(asked.Titles, QStringList{QStringLiteral("Save Changes")});
    EXPECT_TRUE(MainForm->isVisible());
}

// Every other edit of the project's data, each from where the user makes it: a step of its own
// that Edit > Undo takes back and Redo makes again, and a change the exit would ask about.
TEST_F(ProjectDataTest, EveryEditOfTheProjectsDataIsAStepAndAChange)
{
    const QString estimates = GetCategoryLayerName(4, 0);
    const QString paper = GetCategoryPaperLayerName(1);
    const struct
    {
        const char *what;
        std::function<void()> prepare; // what the row needs, before the project is saved
        std::function<void()> edit;
        std::function<QString()> state;
    } rows[] = {
        {"the measurement scale", {}, [] { MainForm->MainMenuExecute(193); }, // Metric
         [] { return QString::number(ProjectInfo.MeasurementScale); }},
        {"all walls filled", {}, [] { MainForm->MainMenuExecute(MenuId::AllWallsFilled); },
         [this] { return QStringLiteral("%1 %2").arg(WallFillType).arg(walls[0]->fillMode()); }},
        {"the retail percentage", {},
         [] {
             AnswerEachWindowOnce user([](QWidget *window) {
                 auto *dialog = qobject_cast<frmNumberInput *>(window);
                 ASSERT_TRUE(dialog);
                 TypeInto(dialog->ctNEdit1(), QStringLiteral("25"));
                 Key(dialog->ctNEdit1(), Qt::Key_Return);
             });
             MainForm->MainMenuExecute(183);
         },
         [] { return RetailCostPercent.toPlainText(); }},
        {"the owner's card", {},
         [] {
             AnswerEachWindowOnce user([](QWidget *window) {
                 auto *dialog = qobject_cast<frmVersionInfo *>(window);
                 ASSERT_TRUE(dialog);
                 TypeInto(dialog->txtOwnerName(), QStringLiteral("Ada Wright"));
                 dialog->OkButton()->click();
             });
             MainForm->MainMenuExecute(180);
         },
         [] { return VersionInfo.OwnerName; }},
        {"the floor plans' page count", [] { PickNothing(); },
         [] {
             PageInfoControls *page = PropertiesPageInfoSection();
             ASSERT_TRUE(page && page->SetPageCount->isVisible());
             AnswerEachWindowOnce user([](QWidget *window) {
                 auto *dialog = qobject_cast<frmSetPageCount *>(window);
                 ASSERT_TRUE(dialog);
                 Key(dialog->ctComboPageCount(), Qt::Key_Down); // from 1 to 2 pages
                 ClickWidget(dialog->Command1(0));
             });
             ClickWidget(page->SetPageCount);
         },
         [paper] {
             return QStringLiteral("%1x%2, %3 rectangles, ").arg(PageInfos[1].Rows).arg(PageInfos[1].Columns).arg(EntitiesOnLayer(paper))
                    + Ticks(1);
         }},
        {"the symbols' pen size", [] { PickNothing(); },
         [] {
             auto *slider = MainForm->findChild<QSlider *>(QStringLiteral("ctslideSymbolsPointSize"));
             ASSERT_TRUE(slider && slider->isVisible());
             ClickWidget(slider, QPoint(slider->width() - 4, slider->height() / 2)); // on the groove, right of the handle
         },
         [] { return QString::number(SymbolsPointSize); }},
        {"a project item's quantity", ListOneProjectItem,
         [] {
             InProjectInventory(6, [](QWidget *window) {
                 auto *dialog = qobject_cast<frmNumberInput *>(window);
                 ASSERT_TRUE(dialog);
                 TypeInto(dialog->ctNEdit1(), QStringLiteral("7"));
                 Key(dialog->ctNEdit1(), Qt::Key_Return);
             });
         },
         [] { return VersionInfo.InventoryQuantityString; }},
        {"a project item deleted", ListOneProjectItem, [] { InProjectInventory(10); },
         [] { return VersionInfo.InventoryIndexString + QLatin1Char('/') + VersionInfo.InventoryQuantityString; }},
        {"the walls hidden", {}, [] { ClickCheckBox(TreeNode(QStringLiteral("Walls"))); },
         [] { return QString::number(GetSubCategoryFlags(1, 1)); }},
        {"a report sent to the estimates", {}, [] { SendReportTo(101); },
         [estimates] {
             return QStringLiteral("%1 pages, %2 objects, ").arg(PageInfos[4].Rows).arg(EntitiesOnLayer(estimates)) + Ticks(4);
         }},
        // The estimates sent above, and a second outlet since: the report sent again replaces
        // them, and the undo gives them back.
        {"a report sent over the estimates",
         [this] {
             const double f = GetScaleRatioValue();
             ASSERT_TRUE(PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {3 + 30 * f, 3 + 9 * f}));
         },
         [] { SendReportTo(101); }, [estimates] { return TextsOnLayer(estimates); }},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        if (r.prepare)
            r.prepare();
        MainForm->MainMenuExecute(MenuId::SaveProject);
        ASSERT_FALSE(MainDrawing().modified());
        ASSERT_EQ(UndoPosition, 0) << "a save ends the history";
        const QString before = r.state();
        r.edit();
        const QString after = r.state();
        EXPECT_NE(after, before) << "the edit took";
        EXPECT_TRUE(MainDrawing().modified());
        EXPECT_EQ(UndoPosition, 1) << UndoCommandCaption().toStdString();
        Undo();
        EXPECT_EQ(r.state(), before);
        Redo();
        EXPECT_EQ(r.state(), after);
    }
}

// The project inventory window, worked as the user works it, marks the project modified only
// when its data changes: an item's edit cancelled or saved as it was, No to its questions and a
// quantity left as it was record no step and leave the project unmarked; a real edit of the
// item is one step and marks it.
TEST_F(ProjectDataTest, TheProjectInventoryWindowMarksTheProjectOnlyOnAChange)
{
    PickOutlet();
    const long n = MainItem();
    ASSERT_GE(n, 1);
    VersionInfo.InventoryIndexString = QString::number(n);
    VersionInfo.InventoryQuantityString = QStringLiteral("2");
    // The item editor the window's Edit opens: `work` done there.
    const auto inEditor = [](const std::function<void(frmDatabaseRecord &)> &work) {
        return [work](QWidget *window) {
            auto *editor = qobject_cast<frmDatabaseRecord *>(window);
            ASSERT_TRUE(editor) << window->windowTitle().toStdString();
            work(*editor);
        };
    };
    // The quantity dialog given `typed`.
    const auto quantity = [](const QString &typed) {
        return [typed](QWidget *window) {
            auto *dialog = qobject_cast<frmNumberInput *>(window);
            ASSERT_TRUE(dialog) << window->windowTitle().toStdString();
            TypeInto(dialog->ctNEdit1(), typed);
            Key(dialog->ctNEdit1(), Qt::Key_Return);
        };
    };
    const struct
    {
        const char *what;
        int button;
        std::function<void(QWidget *)> answer;
        bool changes;
    } rows[] = {
        {"an item's edit cancelled", 8, inEditor([](frmDatabaseRecord &editor) {
             TypeInto(NumberBoxBeside(editor, QStringLiteral("My Cost:")), QStringLiteral("12.34"));
             ClickWidget(editor.Command1[1]);
         }),
         false},
        {"an item saved as it was", 8, inEditor([](frmDatabaseRecord &editor) { ClickWidget(editor.Command1[0]); }), false},
        {"No to deleting the item", 10, CloseModal, false},
        {"No to deleting it for a quantity of zero", 6, quantity(QStringLiteral("0")), false},
        {"the quantity it has", 6, quantity(QStringLiteral("2")), false},
        {"No to updating it from the database", 12, CloseModal, false},
        {"an item's cost changed", 8, inEditor([](frmDatabaseRecord &editor) {
             TypeInto(NumberBoxBeside(editor, QStringLiteral("My Cost:")), QStringLiteral("12.34"));
             ClickWidget(editor.Command1[0]);
         }),
         true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        MainForm->MainMenuExecute(MenuId::SaveProject);
        ASSERT_FALSE(MainDrawing().modified());
        ASSERT_EQ(UndoPosition, 0) << "a save ends the history";
        const QString cost = MyCost(n), list = VersionInfo.InventoryIndexString + '/' + VersionInfo.InventoryQuantityString;
        // Every question is answered No.
        const QStringList met = InProjectInventory(row.button, row.answer, PressButton(QStringLiteral("No")));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(VersionInfo.InventoryIndexString + '/' + VersionInfo.InventoryQuantityString, list) << met.join('|').toStdString();
        EXPECT_EQ(MyCost(n) != cost, row.changes);
        EXPECT_EQ(MainDrawing().modified(), row.changes);
        EXPECT_EQ(UndoPosition, row.changes ? 1 : 0) << UndoCommandCaption().toStdString();
    }
    EXPECT_EQ(MyCost(n), QStringLiteral("12.34"));
    EXPECT_TRUE(UndoCommandCaption().startsWith(QStringLiteral("Undo Edit Project Item"))) << UndoCommandCaption().toStdString();
}

// A project set to "Display, No Editing" and opened again refuses every command that would
// change it, whichever window it comes from, with one message; nothing changes.
TEST_F(ProjectDataTest, DisplayNoEditingRefusesEveryChangeWithOneMessage)
{
    ListOneProjectItem();
    ChooseEditingLevel(1);
    ASSERT_FALSE(HasFatalFailure());
    MainForm->MainMenuExecute(MenuId::SaveProject);
    {
        AnswerEachWindowOnce user;
        OpenProjectFile(CurrentProjectFolder, CurrentProjectFileName);
        ASSERT_EQ(user.Messages, QStringList());
    }
    ASSERT_EQ(VersionInfo.EditLockLevel, 1) << "the level is kept with the project";
    ASSERT_FALSE(MainDrawing().modified());

    const QString refused = QStringLiteral("Editing Not Allowed: This project cannot be changed: its access level is "
                                           "'Display, No Editing'.");
    const QString invoices = GetCategoryLayerName(3, 0);
    const auto project = [invoices] {
        return QStringLiteral("%1 invoice pages, %2 objects; scale %3; %4%; quantities %5; walls %6; undo %7; %8 in all")
            .arg(PageInfos[3].Rows)
            .arg(EntitiesOnLayer(invoices))
            .arg(ProjectInfo.MeasurementScale)
            .arg(RetailCostPercent.toPlainText(), VersionInfo.InventoryQuantityString)
            .arg(GetSubCategoryFlags(1, 1))
            .arg(UndoPosition)
            .arg(MainDrawing().count());
    };
    const struct
    {
        const char *what;
        std::function<QStringList()> command; // the messages it showed
    } rows[] = {
        {"Send To Invoices", [] { return SendReportTo(102); }},
        {"Metric", [] {
             AnswerEachWindowOnce user;
             MainForm->MainMenuExecute(193);
             return user.Messages;
         }},
        {"the retail percentage", [] {
             AnswerEachWindowOnce user;
             MainForm->MainMenuExecute(183);
             return user.Messages;
         }},
        {"a project item's quantity", [] { return InProjectInventory(6); }},
        {"the paper of the floor plans", [] {
             AnswerEachWindowOnce user;
             PageInfoControls *page = PropertiesPageInfoSection();
             EXPECT_TRUE(page && page->ChangePaper->isVisible() && page->ChangePaper->isEnabled());
             if (page)
                 ClickWidget(page->ChangePaper);
             return user.Messages;
         }},
        {"the walls hidden", [] {
             AnswerEachWindowOnce user;
             ClickCheckBox(TreeNode(QStringLiteral("Walls")));
             return user.Messages;
         }},
        {"a smart block dragged from its pane onto the drawing", [] {
             AnswerEachWindowOnce user;
             ShowSecondWindowTab(SmartBlocksTab);
             LibraryPanel *panel = SmartBlocksPanel();
             EXPECT_TRUE(panel && panel->ItemCount() > 0);
             if (!panel || panel->ItemCount() == 0)
                 return user.Messages;
             QMimeData data;
             data.setData(LibraryItemMimeType(), (QString::number(SmartBlocksTab) + QLatin1Char('\n') + panel->ItemTag(1)).toUtf8());
             QWidget *drawing = MainForm->VDPro1()->Widget();
             const QPointF at(drawing->width() / 2.0, drawing->height() / 2.0);
             for (QEvent::Type type : {QEvent::DragEnter, QEvent::Drop}) {
                 QDropEvent e(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier, type);
                 QApplication::sendEvent(drawing, &e);
             }
             ShowSecondWindowTab(0);
             return user.Messages;
         }},
    };
    const QString before = project();
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        const QStringList messages = r.command();
        EXPECT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(messages.value(0).startsWith(refused)) << messages.value(0).toStdString();
        EXPECT_EQ(project(), before);
        EXPECT_FALSE(MainDrawing().modified());
    }
    EXPECT_TRUE(TreeNode(QStringLiteral("Walls"))->checkState(0) == Qt::Checked) << "the box shows what the project keeps";
    // Undo with nothing to undo changes nothing and has nothing to refuse (with steps to undo it
    // is refused: access_level_paths_test.cpp).
    {
        AnswerEachWindowOnce user;
        MainForm->MainMenuExecute(MenuId::Undo);
        EXPECT_EQ(user.Messages, QStringList());
    }
    EXPECT_EQ(project(), before);
    EXPECT_FALSE(MainDrawing().modified());
}
