/*
 * Tests the drawing context menu built by frmPopupMenu against a scripted situation. Apply stores
 * a Situation in now and points each queried MainServices and CommandServices hook at it, so a
 * form built afterwards reads those values. Build takes a kind and a second number, which the
 * ruler test treats as the clicked page. The tests read items by id through Item, IsItemVisible
 * and IsItemEnabled, and run them with ExecuteItem, whose commands the recorder appends to ran. A
 * form must be built after the Apply it is meant to see, which is why each case builds a fresh
 * one.
 */
#include "shell/window/frm_popup_menu.h"

#include "shell/window/command_services.h"
#include "window_test_util.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTimer>

namespace {
// The situation the menu is built for.
struct Situation
{
    // Sub-category 4 is the one TreeNodeCaption names "Power", so the default layer item reads
    // "Select All On Current 'Power' Layer".
    long category = 1, subCategory = 4;
    long onLayer = 3;     // entities on the current sub-category's layer
    long inCategory = 0;  // entities on all selectable layers of the category
    long level = 2;
    long objects = 0;     // objects of selection "0"
    // -1 means no ruler is selected; the ruler case sets 0.
    long ruler = -1;      // selected ruler
    long clipboard = 0;
    long pages = 1;
    bool plainOnly = false;
    long graphicObjects = 0;
    bool rulerShown = false;
};

class PopupMenuTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Clearing the command services before SetUp installs its own hooks keeps hooks from an
        // earlier test from answering here; TearDown clears them again for the next test.
        ResetCommandServices();
        SetMainFormForUsage(true);
        RecordCommands();
        // Every test starts from the default Situation, so the fixture's hooks are always
        // installed, even in tests that never call Apply themselves.
        Apply(Situation());
    }
    void TearDown() override
    {
        ResetCommandServices();
        MainWindowTest::TearDown();
    }

    void Apply(const Situation &s)
    {
        now = s;
        // The hooks capture this and read now when they are called, so they answer with whatever
        // the last Apply stored.
        MainServices.SelectedTreeCategory = [this] { return std::make_pair(now.category, now.subCategory); };
        MainServices.TreeNodeCaption = [](long, long sub) { return sub == 4 ? QString("Power") : QString("Walls"); };
        MainServices.SelectableLayers = [](long) { return QStringList{"A", "B"}; };
        // The hook tells the current-layer query from the category query by list size: one layer
        // returns onLayer, and the two selectable layers "A" and "B" return inCategory.
        MainServices.CountEntitiesByFilter = [this](const QStringList &layers, const QStringList &) {
            return layers.size() == 1 ? now.onLayer : now.inCategory;
        };
        // Keys are paired with the texts by position, so the second entry "Circles" goes with
        // "-4", as the type-list test expects.
        MainServices.SelectSpecificTypeList = [](QStringList &texts, QString &keys) {
            texts = QStringList{"Lines", "Circles"};
            keys = "-1;-4";
        };
        CommandServices.EditingLevel = [this] { return now.level; };
        CommandServices.SelectionObjectCount = [this] { return now.objects; };
        CommandServices.SelectedRulerIndex = [this] { return now.ruler; };
        CommandServices.ClipboardEntityCount = [this] { return now.clipboard; };
        CommandServices.CurrentCategoryPageCount = [this] { return now.pages; };
        CommandServices.SelectionHasOnlyPlainObjects = [this] { return now.plainOnly; };
        CommandServices.CountSelectedGraphicObjects = [this] { return now.graphicObjects; };
        // Only ruler 0 can be reported as shown, and only when rulerShown is set.
        CommandServices.IsRulerShown = [this](long r) { return now.rulerShown && r == 0; };
    }

    Situation now;
};
} // namespace

TEST_F(PopupMenuTest, ItemsFollowTheSituation)
{
    frmPopupMenu form;
    // Kind 10 with page 0; the last case shows that even a shown ruler adds no ruler items at page
    // 0.
    form.Build(10, 0);
    ASSERT_NE(form.ContextMenu(), nullptr);
    EXPECT_EQ(form.ContextMenu()->title(), "Context Menu");
    // Items in order, the separators where the table puts them.
    QList<long> order;
    for (QAction *a : form.ContextMenu()->actions()) {
        if (a->isSeparator())
            order << 0;
        else
            order << a->data().toLongLong();
    }
    // Separators are recorded as 0, so this checks both the item order and where the separators
    // fall.
    EXPECT_EQ(order, QList<long>({0, 126, 127, 137, 0, 128, 129, 130, 0, 131, 0, 132, 0, 138, 140, 0, 141, 143, 142, 0, 144}));
    EXPECT_EQ(form.Item(126)->text(), "Select All On Current 'Power' Layer");
    EXPECT_TRUE(form.IsItemVisible(126));
    EXPECT_TRUE(form.IsItemEnabled(127));
    EXPECT_TRUE(form.IsItemVisible(137));
    EXPECT_EQ(form.TypeList()->count(), 2);
    // Items 145 and 146 are not built at all, rather than hidden, because the default situation
    // shows no ruler.
    EXPECT_EQ(form.Item(145), nullptr);
    EXPECT_EQ(form.Item(146), nullptr);
    // With no selected objects and an empty clipboard, the selection items, paste (130) and
    // alignment (132) are all disabled.
    for (long id : {128L, 129L, 131L, 140L, 130L, 132L})
        EXPECT_FALSE(form.IsItemEnabled(id)) << id;
    EXPECT_TRUE(form.IsItemEnabled(138));
    EXPECT_TRUE(form.IsItemEnabled(141));
    EXPECT_TRUE(form.IsItemEnabled(144));
    EXPECT_FALSE(form.IsItemVisible(143));
    EXPECT_FALSE(form.IsItemVisible(142));

    struct Case
    {
        const char *name;
        std::function<void(Situation &)> change;
        std::function<void(const frmPopupMenu &)> check;
    };
    const std::vector<Case> cases = {
        {"a Documents page hides the layer item and the type list",
         [](Situation &s) { s.category = 2, s.subCategory = 0, s.onLayer = 0, s.inCategory = 2; },
         [](const frmPopupMenu &f) {
             EXPECT_FALSE(f.IsItemVisible(126));
             EXPECT_FALSE(f.IsItemVisible(137));
             EXPECT_TRUE(f.IsItemEnabled(127));
         }},
        {"an empty category", [](Situation &s) { s.onLayer = 0, s.inCategory = 0; },
         [](const frmPopupMenu &f) {
             EXPECT_FALSE(f.IsItemVisible(126));
             EXPECT_FALSE(f.IsItemEnabled(127));
             EXPECT_FALSE(f.IsItemVisible(137));
         }},
        {"a selection at full editing", [](Situation &s) { s.objects = 2, s.plainOnly = true; },
         [](const frmPopupMenu &f) {
             for (long id : {128L, 129L, 131L, 140L, 132L})
                 EXPECT_TRUE(f.IsItemEnabled(id)) << id;
             EXPECT_TRUE(f.IsItemVisible(143));
             EXPECT_FALSE(f.IsItemVisible(142));
         }},
        {"a selection below full editing", [](Situation &s) { s.objects = 2, s.level = 1; },
         [](const frmPopupMenu &f) {
             for (long id : {128L, 129L, 131L, 140L})
                 EXPECT_FALSE(f.IsItemEnabled(id)) << id;
             // The editing level is 1 here, below the default 2. The other four items turn off,
             // but alignment stays on.
             EXPECT_TRUE(f.IsItemEnabled(132)); // alignment does not test the level
         }},
        {"a selected ruler", [](Situation &s) { s.objects = 2, s.ruler = 0; },
         [](const frmPopupMenu &f) {
             EXPECT_FALSE(f.IsItemEnabled(128));
             EXPECT_FALSE(f.IsItemEnabled(132));
         }},
        {"one text box (several parts counted once)", [](Situation &s) { s.objects = 1; },
         [](const frmPopupMenu &f) {
             // objects = 1 enables 128 but keeps alignment (132) off, so alignment seems to need
             // two or more counted objects.
             EXPECT_TRUE(f.IsItemEnabled(128));
             EXPECT_FALSE(f.IsItemEnabled(132));
         }},
        {"the clipboard holds something", [](Situation &s) { s.clipboard = 3; },
         [](const frmPopupMenu &f) { EXPECT_TRUE(f.IsItemEnabled(130)); }},
        {"no pages", [](Situation &s) { s.pages = 0; }, [](const frmPopupMenu &f) { EXPECT_FALSE(f.IsItemEnabled(138)); }},
        {"one graphic object", [](Situation &s) { s.objects = 1, s.graphicObjects = 1; },
         [](const frmPopupMenu &f) {
             EXPECT_TRUE(f.IsItemVisible(142));
             EXPECT_FALSE(f.IsItemVisible(143));
         }},
        {"a ruler shown but the click outside every page", [](Situation &s) { s.rulerShown = true; },
         [](const frmPopupMenu &f) { EXPECT_EQ(f.Item(145), nullptr); }},
    };
    // Each case starts from a fresh default Situation, so changes never carry over from one case
    // to the next.
    for (const Case &c : cases) {
        Situation s;
        c.change(s);
        Apply(s);
        frmPopupMenu f;
        f.Build(10, 0);
        // The trace names the failing case in gtest output, since all cases share the same check
        // lines.
        SCOPED_TRACE(c.name);
        c.check(f);
    }

    // Any other kind builds no items.
    frmPopupMenu other;
    // Only kind 10 fills the menu; kind 11 yields a titled menu with no actions.
    other.Build(11, 1);
    EXPECT_TRUE(other.ContextMenu()->actions().isEmpty());
}

TEST_F(PopupMenuTest, ItemsRunTheMainMenusCommands)
{
    Situation s;
    s.objects = 2;
    s.clipboard = 1;
    Apply(s);
    frmPopupMenu form;
    // The clipboard is set so that paste (130) is enabled; ran records only what actually
    // executes.
    form.Build(10, 1);
    for (long id : {126L, 127L, 128L, 129L, 130L, 131L, 133L, 136L, 138L, 140L, 141L, 142L, 143L, 144L})
        form.ExecuteItem(id);
    EXPECT_EQ(ran, std::vector<long>({126, 127, 128, 129, 130, 131, 133, 136, 138, 140, 141, 142, 143, 144}));

    // Paste shows as soon as the clipboard has something but still obeys the main menu's item.
    ran.clear();
    // The popup item's enabled state follows the clipboard alone, but running it defers to the
    // main menu's Paste, so nothing is recorded.
    Menu()->SetEnabled(MenuId::Paste, false);
    EXPECT_TRUE(form.IsItemEnabled(130));
    form.ExecuteItem(130);
    EXPECT_TRUE(ran.empty());
}

TEST_F(PopupMenuTest, TypeListSelectsThatTypeAndIsRemembered)
{
    QString selected;
    MainServices.SelectAllProcedure = [&](bool currentLayer, const QString &key) {
        EXPECT_FALSE(currentLayer);
        selected = key;
    };
    LastSelectByTypeText.clear();
    frmPopupMenu form;
    form.Build(10, 0);
    // Index 0 selects nothing. Index 2 reaches "Circles", the second text, so the list must hold
    // one leading entry ahead of the types.
    form.ExecuteItem(137, 0);
    EXPECT_TRUE(selected.isEmpty());
    form.ExecuteItem(137, 2);
    EXPECT_EQ(selected, "-4");
    // LastSelectByTypeText keeps the chosen text for the next time the list is shown; clearing it
    // at the start makes this check independent of earlier tests.
    EXPECT_EQ(LastSelectByTypeText, "Circles");
}

TEST_F(PopupMenuTest, RulerItemsAlignTheShownRulerToTheClickedPage)
{
    Situation s;
    s.rulerShown = true;
    Apply(s);
    // A 2-column grid: page 3 is row 2, column 1.
    CommandServices.PageRowColumn = [](long page) { return std::make_pair((page - 1) / 2 + 1, (page - 1) % 2 + 1); };
    QStringList aligned;
    CommandServices.AlignRulerToPage = [&](long r, long row, long column, long mode) {
        aligned << QString("%1 %2 %3 %4").arg(r).arg(row).arg(column).arg(mode);
    };
    frmPopupMenu form;
    form.Build(10, 3);
    ASSERT_NE(form.Item(145), nullptr);
    EXPECT_EQ(form.Item(145)->text(), "Align Ruler To The Page's Edge");
    EXPECT_EQ(form.Item(146)->text(), "Align Ruler To The Page's Margin");
    form.ExecuteItem(146);
    form.ExecuteItem(145);
    // Ruler 0, row 1 and column 0 are each one less than the (2, 1) the hook returned. The last
    // number is 1 for the margin item (146) and 0 for the edge item (145).
    EXPECT_EQ(aligned, QStringList({"0 1 0 1", "0 1 0 0"}));

    // No ruler shown: no items.
    s.rulerShown = false;
    Apply(s);
    frmPopupMenu none;
    none.Build(10, 3);
    EXPECT_EQ(none.Item(145), nullptr);
}

TEST_F(PopupMenuTest, ShowingRunsTheChosenItemAfterTheMenuCloses)
{
    ASSERT_TRUE(ShowActive());
    bool menuClosedFirst = false;
    ResetCommandHandlers(); // this test's own handler for 127 in place of the recorder
    SetCommandHandler(127, [&](long id) {
        ran.push_back(id);
        menuClosedFirst = QApplication::activePopupWidget() == nullptr;
    });
    // The zero timer fires inside the menu's own event loop once it is shown. It waits for the
    // popup to become active, triggers item 127 and then closes the menu.
    QTimer::singleShot(0, [] {
        ProcessUntil([] { return QApplication::activePopupWidget() != nullptr; });
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : menu->actions()) {
                if (a->data().toLongLong() == 127)
                    a->trigger();
            }
            menu->close();
        }
    });
    // ShowDrawingContextMenu blocks until the menu closes, so the handler's check of
    // activePopupWidget shows whether the command ran before or after the close.
    ShowDrawingContextMenu(10, 0, MainForm->mapToGlobal(QPoint(400, 300)));
    EXPECT_EQ(ran, std::vector<long>({127}));
    EXPECT_TRUE(menuClosedFirst);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}
