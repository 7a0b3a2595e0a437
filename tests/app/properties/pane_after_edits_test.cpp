// The properties pane after an edit it makes: what it shows is the selection as it now is, as
// a fresh pick of the same objects shows it, also after the edit is undone and made again.
#include "canvas/model/tool_record.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "libraries/model/text_boxes.h"
#include "plan/model/circuit_store.h"
#include "plan/ui/circuit_commands.h"
#include "plan/ui/project_tree.h"
#include "platform/vd/vd.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_dimension.h"
#include "properties/ui/section_font.h"
#include "properties/ui/section_position.h"
#include "properties/ui/section_sizes.h"
#include "shell/core/options.h"
#include "shell/window/frm_main.h"
#include "support/circuit_pick.h"
#include "support/plan_drawing.h"
#include "support/started_program.h"
#include "support/user_input.h"
#include "support/view_mouse.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Edit
{
    const char *What;
    std::function<void()> Make;
};

class PaneAfterEditsTest : public DeskProgramTest
{
protected:
    // The value rows as the pane shows them.
    static std::string Rows()
    {
        std::string shown;
        for (int row = 0; row < 3; ++row) {
            const LabelRowControls *c = PropertiesLabelRow(row);
            if (c && c->Section->isVisible())
                shown += (c->Caption->text() + QLatin1Char(' ') + c->Value->text() + QStringLiteral("; ")).toStdString();
        }
        return shown;
    }
    static void Type(QWidget *box, const QString &text)
    {
        ClickWidget(box);
        Key(box, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : text)
            Key(box, 0, Qt::NoModifier, QString(c));
    }

    // Each edit changes the rows: they show at once what a new pick of the objects shows, and
    // so after Undo and after Redo. `pick` picks the objects from nothing picked; `size` is
    // what the edit changes.
    static void ExpectRowsFollow(const std::function<void()> &pick, const std::function<double()> &size,
                                 const std::vector<Edit> &edits)
    {
        const auto freshPick = [&pick] {
            DragOnView({9, 1.5}, {});
            EXPECT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 0);
            pick();
            EXPECT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 1);
            return Rows();
        };
        for (const Edit &e : edits) {
            SCOPED_TRACE(e.What);
            const std::string before = freshPick();
            const double was = size();
            e.Make();
            ASSERT_GT(std::fabs(size() - was), 0.01) << "the edit changes the size";
            const std::string shown = Rows();
            EXPECT_NE(shown, before);
            EXPECT_EQ(shown, freshPick()) << "after the edit";

            ASSERT_TRUE(GiveMainWindowTheKeyboard());
            ASSERT_TRUE(KeyToFocus(Qt::Key_Z, Qt::ControlModifier));
            ASSERT_NEAR(size(), was, 1e-9);
            EXPECT_EQ(Rows(), before);
            EXPECT_EQ(Rows(), freshPick()) << "after Undo";

            MainForm->MainMenuExecute(MenuId::Redo);
            EXPECT_EQ(Rows(), shown);
            EXPECT_EQ(Rows(), freshPick()) << "after Redo";
        }
    }
};

// A circuit's ID label is refitted to a new text or size set in the pane: the Width and Height
// rows show its new frame.
TEST_F(PaneAfterEditsTest, TheSizeRowsShowALabelRefittedToANewTextOrSize)
{
    ASSERT_NO_FATAL_FAILURE(PickCircuitWithId(QStringLiteral("Circuit 1"), QStringLiteral("7")));
    ASSERT_TRUE(PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {4, 4}));
    QString handle;
    for (const vd::EntityPtr &e : MainDrawing().entities())
        if (TextBoxRoleOf(*e) == TextBoxPrimary)
            handle = e->handle();
    ASSERT_FALSE(handle.isEmpty());
    // Found again by its handle: an undo puts back entities of its own.
    const auto frame = [&handle] {
        return vd::entityCast<vd::RectEnt>(GetTextBoxBoundary(MainDrawing(), MainDrawing().findByHandle(handle)));
    };
    const FontSectionControls font = FontSections();
    DimensionTextControls *text = PropertiesDimensionTextSection();
    ExpectRowsFollow([&] { DragOnView(frame()->bbox().center(), {}); }, [&] { return std::fabs(frame()->width()); },
                     {{"a longer text",
                       [&] {
                           Type(text->TextBox->viewport(), QStringLiteral("13,15 AB"));
                           ASSERT_TRUE(text->Apply->isVisible());
                           ClickWidget(text->Apply);
                       }},
                      {"14 points", [&] {
                           QComboBox *sizes = font.ctcomboPropertiesFontSizes;
                           sizes->setCurrentIndex(sizes->findText(QStringLiteral("14")));
                       }}});
}

// A polyline turned or bulged in the pane: the row of its extent shows the new one.
TEST_F(PaneAfterEditsTest, TheExtentRowShowsAPolylineTurnedOrBulged)
{
    auto line = std::make_shared<vd::PolylineEnt>();
    line->setLayerName(QStringLiteral("FLOORPLAN"));
    line->setLabel(BuildDrawingToolLabel(ActiveDrawingTool, ToolPolyline, 0, 1, 0, QString(), QString()));
    line->setVertices({vd::Vertex{2, 2}, vd::Vertex{6, 2}, vd::Vertex{6, 3}});
    MainDrawing().add(line);
    const QString handle = line->handle();
    const auto extent = [&handle] {
        const vd::Box box = MainDrawing().findByHandle(handle)->bbox();
        return box.width() + 10 * box.height();
    };
    RotationControls *rotation = PropertiesRotationSection();
    ArcBulgeControls *bulge = PropertiesArcBulgeSection();
    ExpectRowsFollow([] { MainForm->MainMenuExecute(127); }, extent,
                     {{"an angle typed",
                       [&] {
                           Type(rotation->Edit, QStringLiteral("45"));
                           ClickWidget(rotation->SetRotation);
                       }},
                      {"a turn button", [&] { ClickWidget(rotation->Buttons[4]); }},
                      {"a bulge typed", [&] {
                           Type(bulge->Edit, QStringLiteral("50"));
                           ClickWidget(bulge->Set);
                       }}});
}

} // namespace
