// Sliding and pocket doors put into walls in the running program as the user puts them: walls
// drawn with the wall tool, the door picked from its library pop-up and put down with the
// mouse. Each door lands across the wall's thickness and opens the wall where it stands, on
// the plan and on the screen; Edit > Undo takes door and cut back in one step, Edit > Redo
// makes both again, and the project saved and opened again still has them.
#include "app/startup/startup.h"
#include "document/model/main_drawing.h"
#include "editing/model/undo_history.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd.h"
#include "platform/view/drawing_view.h"
#include "platform/view/view_state.h"
#include "plan/model/object_wall_snap.h"
#include "plan/model/walls.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/window/command_bars.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/plan_drawing.h"
#include "support/screenshot.h"
#include "support/started_program.h"
#include "support/view_mouse.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

constexpr double Pi = 3.14159265358979;

class DoorsInWallsTest : public StartedProgramTest
{
protected:
    void PrepareHome() override { LinkInstalledSymbols(); }
};

// One door put into one wall: which door, the direction the wall was drawn in, and where the
// mouse puts it down.
struct Case
{
    const char *door;
    double degrees;    // the wall drawn from its start towards this direction
    double across;     // the mouse across the wall, in real inches from its middle (+ the high side)
    vd::Pt middle;     // the wall's middle
    QString name() const
    {
        std::ostringstream s;
        s << door << ", wall drawn at " << degrees << " degrees, mouse " << across << "\" across";
        return QString::fromStdString(s.str());
    }
};

constexpr double WallInches = 192; // a 16' wall

std::vector<vd::EntityPtr> WallsNear(const vd::Box &box)
{
    std::vector<vd::EntityPtr> out;
    for (const vd::EntityPtr &e : MainDrawing().entities())
        if (IsStoredWall(*e) && e->bbox().intersects(box))
            out.push_back(e);
    return out;
}

std::vector<vd::EntityPtr> DoorsNear(const vd::Box &box)
{
    std::vector<vd::EntityPtr> out;
    for (const vd::EntityPtr &e : MainDrawing().entities())
        if (e->kind() == vd::EntityKind::Insert && IsDoorKey(e->label()) && e->bbox().intersects(box))
            out.push_back(e);
    return out;
}

// Where a case's wall and door are, and how it stood before the door.
struct Placed
{
    Case c;
    vd::Affine2D level;    // the wall's own frame: it runs along x
    vd::Affine2D back;     // from that frame to the plan
    vd::Box faces;         // the wall as drawn, in that frame
    vd::EntityPtr whole;   // a copy of the wall as drawn
    vd::Box around;        // the case's part of the plan
};

double Inch() { return GetScaleRatioValue(); }

// The door of the case lies across the wall's thickness, inside its length, and the wall is
// open where it stands: one section on each side of it, flush with its ends, no wall across it.
void ExpectDoorInOpenWall(const Placed &p)
{
    const std::vector<vd::EntityPtr> doors = DoorsNear(p.around);
    ASSERT_EQ(doors.size(), 1u) << "one door";
    const vd::Box body = doors[0]->boxUnder(p.level);
    const double hair = 1e-6;
    EXPECT_NEAR((body.ymin + body.ymax) / 2, (p.faces.ymin + p.faces.ymax) / 2, hair) << "centred in the wall";
    EXPECT_GE(body.ymin, p.faces.ymin - hair) << "within the wall's thickness";
    EXPECT_LE(body.ymax, p.faces.ymax + hair) << "within the wall's thickness";
    EXPECT_GT(body.xmin, p.faces.xmin);
    EXPECT_LT(body.xmax, p.faces.xmax);

    std::vector<vd::EntityPtr> walls = WallsNear(p.around);
    ASSERT_EQ(walls.size(), 2u) << "the wall split by the door";
    std::vector<vd::Box> sections;
    for (const vd::EntityPtr &w : walls)
        sections.push_back(w->boxUnder(p.level));
    if (sections[0].xmin > sections[1].xmin)
        std::swap(sections[0], sections[1]);
    EXPECT_NEAR(sections[0].xmin, p.faces.xmin, hair);
    EXPECT_NEAR(sections[0].xmax, body.xmin, hair) << "the wall ends at the door";
    EXPECT_NEAR(sections[1].xmin, body.xmax, hair) << "the wall starts again after the door";
    EXPECT_NEAR(sections[1].xmax, p.faces.xmax, hair);
    for (const vd::Box &s : sections) {
        EXPECT_NEAR(s.ymin, p.faces.ymin, hair);
        EXPECT_NEAR(s.ymax, p.faces.ymax, hair);
    }
}

// The wall as drawn and no door.
void ExpectWallWhole(const Placed &p)
{
    EXPECT_TRUE(DoorsNear(p.around).empty()) << "the door is gone";
    const std::vector<vd::EntityPtr> walls = WallsNear(p.around);
    ASSERT_EQ(walls.size(), 1u) << "the wall whole again";
    EXPECT_TRUE(walls[0]->sameContent(*p.whole, false)) << "the wall as drawn";
}

// The case's part of the plan as the view draws it: inside the door, between its lines, the
// paper shows, where beside the door the wall's fill does. The picture is kept for looking at.
void ExpectOpeningOnScreen(const Placed &p, const QString &picture)
{
    const std::vector<vd::EntityPtr> doors = DoorsNear(p.around);
    ASSERT_EQ(doors.size(), 1u);
    const double f = Inch();
    const vd::Box body = doors[0]->boxUnder(p.level);
    const vd::Box region = p.around;
    const double perInch = 8; // pixels
    const QSize size(int(std::ceil(region.width() / f * perInch)), int(std::ceil(region.height() / f * perInch)));
    const QImage image = MainDrawingView()->control().renderRegion({region.xmin, region.ymin}, {region.xmax, region.ymax}, size);
    ASSERT_FALSE(image.isNull());
    if (!ScreenshotFolder().isEmpty()) {
        QDir().mkpath(ScreenshotFolder());
        image.save(QDir(ScreenshotFolder()).filePath(picture));
    }
    const vd::ViewMapping onPicture = vd::ViewMapping::fit(region, size.width(), size.height());
    auto colourAt = [&](double x, double y) {
        const QPointF px = onPicture.map(p.back.map(vd::Pt{x, y}));
        return image.pixel(int(px.x()), int(px.y()));
    };
    const double middle = (p.faces.ymin + p.faces.ymax) / 2;
    const QRgb paper = colourAt((body.xmin + body.xmax) / 2, p.faces.ymax + 8 * f);
    const QRgb wall = colourAt(p.faces.xmin + 12 * f, middle);
    ASSERT_NE(wall, paper) << "the wall is drawn filled";
    EXPECT_EQ(colourAt(p.faces.xmax - 12 * f, middle), wall) << "the wall beyond the door";
    // An eighth of the way along the door, an inch in from either face: no line of either door
    // passes there.
    for (const double y : {p.faces.ymin + f, p.faces.ymax - f})
        EXPECT_EQ(colourAt(body.xmin + body.width() / 8, y), paper) << "the wall is open inside the door";
}

} // namespace

// Both kinds of door in walls drawn in all four directions (horizontal and vertical, each way),
// put down over the wall and off either face.
TEST_F(DoorsInWallsTest, SlidingAndPocketDoorsSitInTheWallAndOpenIt)
{
    const double f = Inch();
    const char *const doors[] = {"Sliding Door 72", "Pocket Door 32"};
    const double directions[] = {0, 180, 90, 270};
    const double mice[] = {1.5, -9}; // over the wall towards its high face; 6" off its low face
    std::vector<Case> cases;
    for (const char *door : doors)
        for (const double degrees : directions)
            for (const double across : mice) {
                const int i = int(cases.size());
                cases.push_back({door, degrees, across, {3 + (i % 4) * 300 * f, 3 + (i / 4) * 300 * f}});
            }

    // The walls filled (Options > All Walls Are Filled), so that an opening shows on the screen.
    if (WallFillType == 0)
        MainForm->MainMenuExecute(MenuId::AllWallsFilled);
    ASSERT_NE(WallFillType, 0);

    std::vector<Placed> placed;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name().toStdString());
        CentreViewOn(c.middle);
        const double angle = c.degrees * Pi / 180;
        const std::vector<vd::EntityPtr> drawn =
            DrawWallWithTool(vd::polar(c.middle, angle + Pi, WallInches / 2 * f), vd::polar(c.middle, angle, WallInches / 2 * f));
        ASSERT_EQ(drawn.size(), 1u);
        Placed p{c, vd::Affine2D::rotation(-angle), vd::Affine2D::rotation(angle), {}, drawn[0]->clone(),
                 drawn[0]->bbox().inflated(24 * f)};
        p.faces = drawn[0]->boxUnder(p.level);
        const double wallMiddle = (p.faces.ymin + p.faces.ymax) / 2;
        const vd::Affine2D &back = p.back;
        // Brought from the mouse's side to the wall's middle; the door's box starts at the mouse,
        // so it stays well inside the wall's length whichever way that runs.
        const double along = (p.faces.xmin + p.faces.xmax) / 2;
        const double side = c.across > 0 ? 1 : -1;
        ASSERT_TRUE(PickStarterSymbol(QString::fromLatin1(c.door)));
        for (const double off : {48.0, 24.0, 12.0})
            SendViewMouse(QEvent::MouseMove, back.map(vd::Pt{along, wallMiddle + side * (p.faces.height() / 2 + off * f)}));
        const vd::Pt mouse = back.map(vd::Pt{along, wallMiddle + c.across * f});
        SendViewMouse(QEvent::MouseMove, mouse);
        SendViewMouse(QEvent::MouseButtonPress, mouse, Qt::LeftButton);
        SendViewMouse(QEvent::MouseButtonRelease, mouse, Qt::LeftButton);
        ClearSymbolCursor();
        ExpectDoorInOpenWall(p);
        ExpectOpeningOnScreen(p, QStringLiteral("door-in-wall-%1.png").arg(placed.size()));
        const QString name = QString::fromLatin1(c.door).section(QLatin1Char(' '), 0, 1);
        EXPECT_TRUE(MainForm->commandbarMainMenu()->Caption(MenuId::Undo).startsWith(QStringLiteral("Undo Add ") + name))
            << MainForm->commandbarMainMenu()->Caption(MenuId::Undo).toStdString();

        // Edit > Undo: the door and its cut go back together, one step.
        const long steps = UndoPosition;
        MainForm->MainMenuExecute(MenuId::Undo);
        EXPECT_EQ(UndoPosition, steps - 1);
        ExpectWallWhole(p);
        // Edit > Redo: both again.
        MainForm->MainMenuExecute(MenuId::Redo);
        ExpectDoorInOpenWall(p);
        placed.push_back(p);
    }

    // Saved and opened again.
    ASSERT_TRUE(SaveProjectFile(ProjectsFolder(), QStringLiteral("Doors.vdf")));
    OpenProjectFile(ProjectsFolder(), QStringLiteral("Doors.vdf"));
    ASSERT_EQ(CurrentProjectFileName, QStringLiteral("Doors.vdf"));
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(placed[i].c.name().toStdString() + ", opened again");
        ExpectDoorInOpenWall(placed[i]);
        ExpectOpeningOnScreen(placed[i], QStringLiteral("door-in-wall-%1-opened.png").arg(i));
    }
}
