// The typed angle and scale of the properties window in the running program: an outlet put
// against a wall and picked with the mouse keeps its angle and size when the box is emptied
// or holds no number, however the box was emptied and the button reached; a number typed
// there still turns and sizes it. A group turned by the degrees typed shows the angle it
// stands at.
#include "app/startup/startup.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_record.h"
#include "canvas/model/wall_wire_tools.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "libraries/model/library_files.h"
#include "libraries/model/symbol_placement.h"
#include "libraries/ui/library_strip.h"
#include "libraries/ui/library_strip_model.h"
#include "libraries/ui/symbol_placement_commands.h"
#include "platform/vd/vd.h"
#include "properties/ui/section_position.h"
#include "shell/core/app_paths.h"
#include "shell/core/delimited.h"
#include "shell/core/numbers.h"
#include "shell/window/frm_main.h"
#include "support/modal_handler.h"
#include "support/plan_drawing.h"
#include "support/process_until.h"
#include "support/started_program.h"
#include "support/user_input.h"
#include "support/view_mouse.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class TypedAngleTest : public StartedProgramTest
{
protected:
    void PrepareHome() override { LinkInstalledSymbols(); }
};

double Degrees(const vd::EntityPtr &insert)
{
    return RadiansToDegrees(vd::entityCast<vd::InsertEnt>(insert)->rotation());
}

} // namespace

TEST_F(TypedAngleTest, AnEmptiedOrUnreadableBoxTurnsAndSizesNothing)
{
    // A level wall drawn with the wall tool, a duplex outlet put down just above it from the
    // library: it stands turned to the room, not at 0 degrees.
    const double f = GetScaleRatioValue();
    const vd::Pt a{3, 3}, b{3 + 120 * f, 3};
    DrawWallWithTool(a, b);
    ASSERT_TRUE(PickStarterSymbol(QStringLiteral("Duplex Outlet")));
    const long before = MainDrawing().count();
    ClickView({3 + 60 * f, 3 + 9 * f});
    ClearSymbolCursor();
    ASSERT_EQ(MainDrawing().count(), before + 1);
    const vd::EntityPtr outlet = MainDrawing().entityAt(before);
    const vd::Box box = outlet->bbox();
    const double placed = Degrees(outlet);
    ASSERT_GT(std::fabs(std::remainder(placed, 360.0)), 1) << "turned to the wall";

    // Picked with the mouse: the properties window shows its angle and scale boxes.
    DragOnView({(box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2}, {});
    ASSERT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 1);
    RotationControls *rotation = PropertiesRotationSection();
    ScaleControls *scale = PropertiesScaleSection();
    ASSERT_TRUE(rotation && scale);
    ASSERT_TRUE(rotation->Edit->isVisible() && rotation->SetRotation->isVisible());
    ASSERT_TRUE(scale->Edit->isVisible() && scale->SetScale->isVisible());
    const double size = vd::entityCast<vd::InsertEnt>(outlet)->xScale();
    const auto type = [](QLineEdit *box, const QString &text) {
        for (const QChar ch : text)
            Key(box, Qt::Key_0 + ch.digitValue(), Qt::NoModifier, QString(ch));
    };

    // The window has the keyboard, so a click gives a box the focus and a button takes it.
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    ClickWidget(rotation->Edit);
    ASSERT_TRUE(rotation->Edit->hasFocus());

    const auto selectAllDelete = [](QLineEdit *box) {
        ClickWidget(box);
        Key(box, Qt::Key_A, Qt::ControlModifier);
        Key(box, Qt::Key_Delete);
    };
    const auto backspaces = [](QLineEdit *box) {
        ClickWidget(box);
        box->end(false);
        for (int i = box->text().size(); i > 0; --i)
            Key(box, Qt::Key_Backspace);
    };
    const auto minus = [](QLineEdit *box) {
        ClickWidget(box);
        Key(box, Qt::Key_A, Qt::ControlModifier);
        Key(box, Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-"));
    };
    // A number typed sizes it: to half again as large.
    {
        ModalHandler boxes;
        selectAllDelete(scale->Edit);
        type(scale->Edit, QStringLiteral("150"));
        ClickWidget(scale->SetScale);
        EXPECT_NEAR(vd::entityCast<vd::InsertEnt>(outlet)->xScale(), size * 1.5, 1e-9);
        EXPECT_EQ(boxes.Messages, QStringList());
    }
    const double larger = vd::entityCast<vd::InsertEnt>(outlet)->xScale();

    const struct
    {
        const char *what;
        std::function<void(QLineEdit *)> empty;
        bool enter; // Enter in the box, else the button clicked
        const char *problem;
    } cases[] = {
        {"selected and deleted, the button clicked", selectAllDelete, false, "No %1 is typed."},
        {"selected and deleted, Enter", selectAllDelete, true, "No %1 is typed."},
        {"backspaced, the button clicked", backspaces, false, "No %1 is typed."},
        {"a minus sign, the button clicked", minus, false, "\"-\" is not a number."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            ModalHandler boxes;
            c.empty(rotation->Edit);
            ASSERT_TRUE(c.problem[0] == '"' || rotation->Edit->text().isEmpty());
            if (c.enter)
                Key(rotation->Edit, Qt::Key_Return);
            else
                ClickWidget(rotation->SetRotation);
            EXPECT_NEAR(Degrees(outlet), placed, 1e-9) << "the outlet keeps its angle";
            EXPECT_EQ(boxes.Messages, QStringList{QStringLiteral("Valid Angles: ")
                                                  + QString::fromLatin1(c.problem).replace(QLatin1String("%1"), QLatin1String("angle"))
                                                  + QStringLiteral(" Valid angles are -359.99 to 359.99.")});
        }
        {
            ModalHandler boxes;
            c.empty(scale->Edit);
            // Every key goes in, a minus sign too: Enter or the button refuses it with the message.
            if (c.problem[0] == '"') {
                EXPECT_EQ(scale->Edit->text(), QStringLiteral("-"));
            }
            if (c.enter)
                Key(scale->Edit, Qt::Key_Return);
            else
                ClickWidget(scale->SetScale);
            EXPECT_DOUBLE_EQ(vd::entityCast<vd::InsertEnt>(outlet)->xScale(), larger) << "the outlet keeps its size";
            EXPECT_EQ(boxes.Messages,
                      QStringList{QStringLiteral("Percentage Values: ")
                                  + QString::fromLatin1(c.problem).replace(QLatin1String("%1"), QLatin1String("percentage"))
                                      + QStringLiteral(" Valid percentage values are from 1 to 1000")});
        }
    }

    // A number typed turns it.
    ModalHandler boxes;
    selectAllDelete(rotation->Edit);
    type(rotation->Edit, QStringLiteral("45"));
    ClickWidget(rotation->SetRotation);
    EXPECT_NEAR(Degrees(outlet), 45, 1e-6);
    EXPECT_EQ(boxes.Messages, QStringList());
}

// "Rotate Degrees" on a group turns it by the angle typed, and the "Rotate Group" read-out
// shows the group's angle as it then stands: two outlets put against one wall turned alike,
// picked together with a window, and turned again and again.
TEST_F(TypedAngleTest, RotateDegreesOnAGroupShowsTheAngleTheGroupStandsAt)
{
    const double f = GetScaleRatioValue();
    DrawWallWithTool({3, 3}, {3 + 120 * f, 3});
    std::vector<vd::EntityPtr> outlets;
    for (const double x : {30.0, 90.0}) {
        ASSERT_TRUE(PickStarterSymbol(QStringLiteral("Duplex Outlet")));
        const long before = MainDrawing().count();
        ClickView({3 + x * f, 3 + 9 * f});
        ClearSymbolCursor();
        ASSERT_EQ(MainDrawing().count(), before + 1);
        outlets.push_back(MainDrawing().entityAt(before));
    }
    // The angle an outlet stands at, 0 to 360 degrees, as its label keeps it.
    const auto standing = [](const vd::EntityPtr &outlet) {
        const double degrees = RadiansToDegrees(GetDelimitedField(outlet->label(), 9, QStringLiteral(",")).toDouble());
        return std::fmod(degrees + 360.0, 360.0);
    };
    ASSERT_NEAR(standing(outlets[0]), standing(outlets[1]), 1e-9) << "both turned to the wall";
    ASSERT_GT(std::fabs(std::remainder(standing(outlets[0]), 360.0)), 1) << "turned to the wall, not at 0 degrees";

    // The first outlet picked with a click, the second added with Ctrl and a click.
    DragOnView(outlets[0]->bbox().center(), {});
    const QPoint second = ViewPixel(outlets[1]->bbox().center());
    SendWindowMouse(MainDrawingView(), second, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    SendWindowMouse(MainDrawingView(), second, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    SendWindowMouse(MainDrawingView(), second, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    ASSERT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 2);
    RotationControls *rotation = PropertiesRotationSection();
    ASSERT_TRUE(rotation && rotation->Edit->isVisible());
    ASSERT_EQ(rotation->Caption->text(), QStringLiteral("Rotate Group:"));
    ASSERT_EQ(rotation->SetRotation->text(), QStringLiteral("Rotate Degrees"));
    ASSERT_TRUE(GiveMainWindowTheKeyboard());

    ModalHandler boxes;
    const char *turns[] = {"30", "30", "-45", "100", "250"};
    for (const char *turn : turns) {
        SCOPED_TRACE(turn);
        const double was = standing(outlets[0]);
        ClickWidget(rotation->Edit);
        Key(rotation->Edit, Qt::Key_A, Qt::ControlModifier);
        for (const QChar ch : QString::fromLatin1(turn))
            Key(rotation->Edit, ch == QLatin1Char('-') ? int(Qt::Key_Minus) : Qt::Key_0 + ch.digitValue(), Qt::NoModifier,
                QString(ch));
        ClickWidget(rotation->SetRotation);
        const double now = standing(outlets[0]);
        EXPECT_NEAR(std::remainder(now - was - QString::fromLatin1(turn).toDouble(), 360.0), 0, 1e-6) << "turned by the angle";
        EXPECT_NEAR(standing(outlets[1]), now, 1e-6);
        const QString shown = rotation->Readout->text();
        ASSERT_TRUE(shown.endsWith(QChar(0x00B0))) << shown.toStdString();
        EXPECT_NEAR(std::remainder(shown.chopped(1).toDouble() - now, 360.0), 0, 0.005)
            << "the read-out shows " << shown.toStdString() << " where the outlets stand at " << now;
    }
    EXPECT_EQ(boxes.Messages, QStringList());
}
