// Grip previews on a real view: drawn in exclusive-or so that moving back to a point shows
// exactly what was shown there before, nothing left on the screen once the drag is over.
#include "../../canvas/ui/canvas_fixture.h"

#include "editing/model/undo_history.h"
#include "editing/ui/grips_mouse.h"
#include "editing/ui/mouse_drag.h"
#include "platform/gui/drag_state.h"

namespace {
class GripsViewTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        ResetMouseDragServices();
        MouseDragServices.CursorPoint = [this] { return cursor; };
    }
    // The press on the grip, the cursor through `path` (the screen taken after each move),
    // the release.
    void Drag(const vd::EntityPtr &entity, long grip)
    {
        ResizeObjectWithGrips(entity, grip);
        for (const vd::Pt &p : path) {
            cursor = p;
            DragMoved();
            screens.push_back(surface().screenImage().copy());
        }
        EndDrag();
    }
    void TearDown() override
    {
        ResetMouseDragServices();
        CanvasTest::TearDown();
    }
    vd::EntityPtr Add(vd::EntityPtr e, const QString &item)
    {
        e->setLabel(QStringLiteral("1,0,%1,0,0,0,0,0,0,100,0,0,Thing,Things,0,,,1").arg(item));
        e->setPenColor(vd::Color::index(3));
        view->doc().add(e);
        view->doc().sets().open("0")->add(e);
        return e;
    }

    vd::Pt cursor;
    std::vector<vd::Pt> path;
    std::vector<QImage> screens;
};
} // namespace

TEST_F(GripsViewTest, ThePreviewIsErasedBeforeItIsDrawnAgain)
{
    auto rect = std::make_shared<vd::RectEnt>();
    rect->setInsertionPoint({10, 10});
    rect->setWidth(10);
    rect->setHeight(8);
    auto box = std::make_shared<vd::RectEnt>();
    box->setInsertionPoint({60, 10});
    box->setWidth(10);
    box->setHeight(10);
    auto line = std::make_shared<vd::LineEnt>();
    line->setStartPoint({10, 60});
    line->setEndPoint({30, 65});
    struct Case
    {
        vd::EntityPtr entity;
        QString item;
        long grip;
        vd::Pt start, a, b;
    } cases[] = {
        {rect, "-3", 1, {20, 18}, {25, 22}, {35, 30}},
        {box, "-11", 1, {70, 20}, {75, 28}, {85, 40}},
        {line, "-1", 1, {30, 65}, {40, 70}, {50, 60}},
    };
    for (Case &c : cases) {
        view->doc().sets().open("0")->clear();
        Add(c.entity, c.item);
        screens.clear();
        cursor = c.start;
        path = {c.a, c.b, c.a};
        Drag(c.entity, c.grip);
        ASSERT_EQ(screens.size(), 3u);
        EXPECT_NE(screens[0], screens[1]) << c.item.toStdString();
        EXPECT_TRUE(screens[0] == screens[2]) << c.item.toStdString() << ": the preview at b was not erased";
        EXPECT_FALSE(MouseMoveSuppressed);
    }
}
