// A plan made in the started program as an electrician makes it (walls cut by a door and a
// window, outlets, a wire), exported and read back with poppler: on paper it looks as it does
// on screen, line by line and colour by colour, through File > Export and vdftool topdf.
#include "app/export/program_export.h"

#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_record.h"
#include "canvas/model/wall_wire_tools.h"
#include "canvas/ui/canvas_input.h"
#include "document/model/category_layers.h"
#include "document/model/project_save.h"
#include "libraries/model/library_files.h"
#include "libraries/model/smart_block_files.h"
#include "libraries/model/symbol_placement.h"
#include "libraries/model/text_boxes.h"
#include "libraries/ui/library_strip.h"
#include "libraries/ui/library_strip_model.h"
#include "libraries/ui/symbol_placement_commands.h"
#include "platform/view/drawing_view.h"
#include "plan/model/circuit_store.h"
#include "plan/ui/project_tree.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/dialogs/text_input.h"
#include "shell/window/main_setup.h"
#include "support/modal_handler.h"
#include "support/plan_drawing.h"
#include "support/process_until.h"
#include "support/tool_run.h"
#include "support/view_mouse.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QLineF>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>

#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class PlanOnPaper : public ExportFromTheProgram
{
protected:
    void PrepareHome() override { LinkInstalledSymbols(); }

    // A move carries no button; a press or release the one given.
    static void Mouse(QEvent::Type type, vd::Pt at, Qt::MouseButton pressed = Qt::LeftButton)
    {
        SendViewMouse(type, at, type == QEvent::MouseMove ? Qt::NoButton : pressed);
    }

    // A wall drawn with the wall tool from a to b.
    static void Wall(vd::Pt a, vd::Pt b) { DrawWallWithTool(a, b); }

    // A starter symbol picked from its library pop-up and put down with a click.
    static vd::EntityPtr Place(const QString &block, vd::Pt at) { return PlaceStarterSymbol(block, at); }

    static void Wire(vd::Pt a, vd::Pt b) { DrawWireWithTool(a, b); }

    static std::vector<vd::EntityPtr> Walls()
    {
        std::vector<vd::EntityPtr> walls;
        for (const vd::EntityPtr &e : MainDrawing().entities())
            if (e->kind() == vd::EntityKind::Polyline && ISOBJECTAWALL(e->label()) != 0)
                walls.push_back(e);
        return walls;
    }
};

// Points along a wall edge or a door or window line or arc, away from its ends.
struct Stroke
{
    std::string what;
    std::vector<vd::Pt> points;
};

std::vector<Stroke> WallEdgesAndBlockLines(const std::vector<vd::EntityPtr> &walls,
                                           const std::vector<vd::EntityPtr> &inserts)
{
    const double along[] = {0.25, 0.5, 0.75};
    auto line = [&](const std::string &what, vd::Pt a, vd::Pt b) {
        Stroke s{what, {}};
        for (double t : along)
            s.points.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        return s;
    };
    std::vector<Stroke> out;
    for (const vd::EntityPtr &w : walls) {
        const auto poly = vd::entityCast<vd::PolylineEnt>(w);
        for (int i = 0; i + 1 < poly->vertexCount(); ++i)
            out.push_back(line("wall " + w->handle().toStdString() + " edge " + std::to_string(i),
                               poly->vertexAt(i).pt(), poly->vertexAt(i + 1).pt()));
    }
    for (const vd::EntityPtr &e : inserts) {
        const auto insert = vd::entityCast<vd::InsertEnt>(e);
        const vd::Block *block = insert->blockRef();
        if (!block)
            continue;
        const vd::Affine2D m = insert->matrix();
        const std::string name = insert->blockName().toStdString();
        int n = 0;
        for (const vd::EntityPtr &part : block->entities()) {
            const std::string what = name + " part " + std::to_string(n++);
            if (const auto l = vd::entityCast<vd::LineEnt>(part)) {
                out.push_back(line(what, m.map(l->startPoint()), m.map(l->endPoint())));
            } else if (const auto arc = vd::entityCast<vd::ArcEnt>(part)) {
                const vd::ArcGeom g = arc->geom();
                Stroke s{what + " (arc)", {}};
                for (double t : along)
                    s.points.push_back(m.map(vd::polar(g.center, g.start + g.sweep * t, g.radius)));
                out.push_back(s);
            }
        }
    }
    return out;
}

} // namespace

TEST_F(PlanOnPaper, WallsDoorsAndWindowsPrintAsDarkAsOnScreen)
{
    // A 12' x 10' room at the page's scale, a door in the bottom wall and a window in the
    // right one, three outlets by the walls and a wire between two of them.
    const double f = GetScaleRatioValue();
    const PageRect page = PageBoundaries[1];
    const vd::Pt o{page.MinX + 2, page.MinY + 2};
    DrawRoomWithTool(o, 144, 120);
    ASSERT_EQ(Walls().size(), 4u);
    const vd::EntityPtr door = Place(QStringLiteral("Door 32"), {o.x + 50 * f, o.y});
    ASSERT_TRUE(door);
    const vd::EntityPtr window = Place(QStringLiteral("Window 36"), {o.x + 144 * f, o.y + 50 * f});
    ASSERT_TRUE(window);
    // Each cut its wall in two.
    ASSERT_EQ(Walls().size(), 6u);
    const vd::EntityPtr a = Place(QStringLiteral("Duplex Outlet"), {o.x + 20 * f, o.y + 118 * f});
    const vd::EntityPtr b = Place(QStringLiteral("Duplex Outlet"), {o.x + 100 * f, o.y + 118 * f});
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(Place(QStringLiteral("Duplex Outlet"), {o.x + 2 * f, o.y + 60 * f}));
    Wire(a->bbox().center(), b->bbox().center());

    const QImage paper = ExportFloorPlanPage(QStringLiteral("Room"), true);
    ASSERT_FALSE(paper.isNull()) << messages.join(QLatin1Char('|')).toStdString();
    RedrawMainDrawing();
    const QImage screen = MainDrawingView()->surface().screenImage();

    // Along each wall edge and door or window line, away from its ends: inked on screen and
    // as dark on paper.
    const std::vector<Stroke> strokes = WallEdgesAndBlockLines(Walls(), {door, window});
    ASSERT_GT(strokes.size(), 6u * 4);
    for (const Stroke &s : strokes) {
        for (const vd::Pt &p : s.points) {
            const int onScreen = Darkest(screen, MainDrawingView()->control().toPixel(p));
            const int onPaper = Darkest(paper, OnPaper(p, paper));
            EXPECT_LT(onScreen, 100) << s.what << " on screen";
            EXPECT_LT(onPaper, 100) << s.what << " on paper (" << onPaper << ")";
        }
    }
}

TEST_F(PlanOnPaper, PaletteColoursPrintAsTheScreenShowsThem)
{
    // Nine thick lines in palette colours 1 to 9 across floor-plan page 1.
    const PageRect page = PageBoundaries[1];
    std::vector<vd::Pt> middles;
    for (int colour = 1; colour <= 9; ++colour) {
        auto line = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &MainDrawing()));
        line->setLayerName(GetCategoryLayerName(1, 1));
        const double y = page.MaxY - 1 - 0.5 * colour;
        line->setStartPoint({page.MinX + 1.5, y});
        line->setEndPoint({page.MinX + 4.5, y});
        line->setPenColor(vd::Color::index(colour));
        line->setPenWidth(0.15);
        MainDrawing().add(line);
        middles.push_back({page.MinX + 3, y});
    }
    RedrawMainDrawing();
    const QImage screen = MainDrawingView()->surface().screenImage();
    const QImage exported = ExportFloorPlanPage(QStringLiteral("Colours"), true);
    ASSERT_FALSE(exported.isNull()) << messages.join(QLatin1Char('|')).toStdString();

    // The same project saved and written by vdftool topdf.
    QString folder = home.file(QStringLiteral("Projects")), name = QStringLiteral("Colours.vdf");
    QDir().mkpath(folder);
    ASSERT_EQ(SaveFileProcedure(false, folder, name, false, false).Number, 0);
    const QString toolPdf = home.file(QStringLiteral("tool.pdf"));
    const ToolRun tool = Vdftool({QStringLiteral("topdf"), folder + QLatin1Char('/') + name, QStringLiteral("Floor Plans"),
                                  QStringLiteral("1"), toolPdf});
    ASSERT_EQ(tool.code, 0) << tool.err.toStdString();
    const QImage written = RenderOnlyPage(toolPdf, true);
    ASSERT_FALSE(written.isNull());

    for (int colour = 1; colour <= 9; ++colour) {
        const vd::Pt p = middles[size_t(colour - 1)];
        const QColor shown(screen.pixel(MainDrawingView()->control().toPixel(p).toPoint()));
        for (const auto &[path, img] : {std::pair{"File > Export", &exported}, std::pair{"vdftool topdf", &written}}) {
            const QColor printed(img->pixel(OnPaper(p, *img).toPoint()));
            EXPECT_LE(std::abs(printed.red() - shown.red()) + std::abs(printed.green() - shown.green())
                          + std::abs(printed.blue() - shown.blue()),
                      6)
                << "colour " << colour << " through " << path << ": screen " << shown.name().toStdString()
                << ", paper " << printed.name().toStdString();
        }
    }
}

TEST_F(PlanOnPaper, StarterHeadersPrintNoTypingHint)
{
    // Each header put on page 1 of its category, as "Insert A Smart Block..." puts it.
    const struct
    {
        long category;
        const char *header, *title;
    } headers[] = {{4, "Estimate Header", "ESTIMATE"}, {3, "Invoice Header", "INVOICE"}};
    for (const auto &h : headers) {
        std::vector<PageRect> pages;
        LoadPageBoundaries(h.category, pages);
        ASSERT_GT(pages.size(), 1u);
        vd::Document scratch;
        QString folder = buildData + QStringLiteral("/Tellmar Software/Quorvel 4.0/Documents/Smart Blocks/Headers"),
                file = QString::fromLatin1(h.header) + QStringLiteral(".vdf"), full;
        ASSERT_TRUE(LoadSmartBlockFile(MainDrawing(), scratch, QString(), folder, file,
                                       GetCategoryLayerName(h.category, 0), h.category, 0, QString(), true, false, full,
                                       false)
                        .ok())
            << h.header;
        const auto insert = vd::entityCast<vd::InsertEnt>(MainDrawing().entityAt(MainDrawing().count() - 1));
        ASSERT_TRUE(insert);
        insert->setInsertionPoint({pages[1].MinX + 0.5, pages[1].MaxY - 4});
        insert->update();
    }
    ExportAsPdf([&](frmExportPageSelection &dlg) {
        for (const auto &h : headers)
            if (!dlg.PageCheck(h.category, 1)->isChecked())
                dlg.PageCheck(h.category, 1)->click();
        dlg.SetFolderInUse(out());
        dlg.txtBaseFileName(1)->setText(QStringLiteral("Job"));
    });
    for (const auto &h : headers) {
        const QString pdf = out() + QStringLiteral("/Job_") + GETDESCRIPTIONFORCATEGORYTYPE(h.category, 0).chopped(1)
                            + QStringLiteral("1.PDF");
        const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
        ASSERT_TRUE(doc) << pdf.toStdString() << ": " << messages.join(QLatin1Char('|')).toStdString();
        const QString text = doc->page(0)->text(QRectF());
        EXPECT_TRUE(text.contains(QLatin1String(h.title))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("Type your business"))) << text.toStdString();
    }
}

TEST_F(PlanOnPaper, WallDimensionsReadFromTheBottomOrTheRightWhicheverWayTheWallWasDrawn)
{
    // Walls drawn with the wall tool each way: level, upright, and leaning a few degrees off
    // upright, each of its own length so that its dimension is known by its text.
    const double f = GetScaleRatioValue();
    const PageRect page = PageBoundaries[1];
    const vd::Pt o{page.MinX + 2, page.MinY + 2};
    const struct
    {
        vd::Pt from;
        double degrees; // the way it was drawn
        double feet;
        double reads; // the direction the text reads in on the sheet
    } walls[] = {
        {{o.x, o.y + 150 * f}, 0, 10, 0},
        {{o.x + 120 * f, o.y + 200 * f}, 180, 6, 0},
        {{o.x + 160 * f, o.y}, 90, 8, 90},
        {{o.x + 200 * f, o.y + 100 * f}, 270, 4, 90},
        {{o.x + 240 * f, o.y}, 93, 9, 93},
        {{o.x + 290 * f, o.y + 90 * f}, 273, 7, 93},
        {{o.x + 330 * f, o.y}, 87, 5, 87},
        {{o.x + 360 * f, o.y + 40 * f}, 267, 3, 87},
    };
    std::vector<vd::EntityPtr> dimensions;
    for (const auto &w : walls) {
        const long before = MainDrawing().count();
        Wall(w.from, vd::polar(w.from, DegreesToRadians(w.degrees), w.feet * 12 * f));
        vd::EntityPtr dim;
        for (long n = before; n < MainDrawing().count(); ++n)
            if (MainDrawing().entityAt(n)->kind() == vd::EntityKind::Dimension)
                dim = MainDrawing().entityAt(n);
        ASSERT_TRUE(dim) << w.degrees;
        dimensions.push_back(dim);
    }

    ExportFloorPlanPage(QStringLiteral("Dimensions"), false);
    const std::unique_ptr<Poppler::Document> doc
        = Poppler::Document::load(out() + QStringLiteral("/Dimensions_Floorplan1.PDF"));
    ASSERT_TRUE(doc) << messages.join(QLatin1Char('|')).toStdString();
    const std::unique_ptr<Poppler::Page> paper(doc->page(0));
    const QSizeF points = paper->pageSizeF();
    const auto textList = paper->textList();
    for (size_t i = 0; i < std::size(walls); ++i) {
        const auto &w = walls[i];
        SCOPED_TRACE(w.degrees);
        // The characters of the pieces poppler read around the dimension's text, in order.
        const vd::Pt at = vd::entityCast<vd::DimensionEnt>(dimensions[i])->parts().textPoint;
        const QPointF centre((at.x - page.MinX) / (page.MaxX - page.MinX) * points.width(),
                             (page.MaxY - at.y) / (page.MaxY - page.MinY) * points.height());
        QString text;
        std::vector<QPointF> chars;
        for (const std::unique_ptr<Poppler::TextBox> &box : textList) {
            if (QLineF(box->boundingBox().center(), centre).length() > 20)
                continue;
            text += box->text();
            for (int c = 0; c < box->text().size(); ++c)
                chars.push_back(box->charBoundingBox(c).center());
        }
        const QString expected = FormatInchesAsText(w.feet * 12, false).remove(QLatin1Char(' '));
        ASSERT_EQ(text.toStdString(), expected.toStdString());
        ASSERT_GE(chars.size(), 2u);
        // From its first character to its last, with the sheet's y upward.
        const QPointF along = chars.back() - chars.front();
        EXPECT_NEAR(RadiansToDegrees(std::atan2(-along.y(), along.x())), w.reads, 3) << text.toStdString();
    }
}

// The front wall of a garage, drawn as its walls go round clockwise, has its dimension
// outside. The double door on the cursor over the wall shows the side it will land on: over
// the wall's outer half it rides outside, over the dimension; over the inner half inside.
// Put down there it swings into the garage, and the dimension's "24'" on paper stays as it was.
TEST_F(PlanOnPaper, ADoorPutDownFromTheGarageLeavesTheWallsDimensionReadable)
{
    const double f = GetScaleRatioValue();
    const PageRect page = PageBoundaries[1];
    const vd::Pt right{page.MinX + 2 + 288 * f, page.MinY + 3};
    const long before = MainDrawing().count();
    Wall(right, {right.x - 288 * f, right.y});
    vd::EntityPtr wall;
    std::shared_ptr<vd::DimensionEnt> dim;
    for (long n = before; n < MainDrawing().count(); ++n) {
        const vd::EntityPtr e = MainDrawing().entityAt(n);
        if (e->kind() == vd::EntityKind::Dimension)
            dim = vd::entityCast<vd::DimensionEnt>(e);
        else if (e->kind() == vd::EntityKind::Polyline)
            wall = e;
    }
    ASSERT_TRUE(wall && dim);
    const vd::Box faces = wall->bbox();
    ASSERT_LT(dim->bbox().ymax, faces.ymin) << "the dimension lies outside, below the wall";

    // Where "24'" is on paper, before the door.
    const QImage bare = ExportFloorPlanPage(QStringLiteral("Bare"), false);
    ASSERT_FALSE(bare.isNull()) << messages.join(QLatin1Char('|')).toStdString();
    QRectF text;
    {
        const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(out() + QStringLiteral("/Bare_Floorplan1.PDF"));
        ASSERT_TRUE(doc);
        const std::unique_ptr<Poppler::Page> paper(doc->page(0));
        for (const std::unique_ptr<Poppler::TextBox> &box : paper->textList())
            if (box->text() == QStringLiteral("24'"))
                text = box->boundingBox();
    }
    ASSERT_FALSE(text.isEmpty());
    const double toPixels = PaperDpi / 72;
    const QRect shown = QRectF(text.topLeft() * toPixels, text.bottomRight() * toPixels).toAlignedRect().adjusted(-2, -2, 2, 2);
    ASSERT_TRUE(bare.rect().contains(shown));
    auto darkPixels = [&](const QImage &img) {
        int dark = 0;
        for (int y = shown.top(); y <= shown.bottom(); ++y)
            for (int x = shown.left(); x <= shown.right(); ++x)
                dark += qGray(img.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    ASSERT_GT(darkPixels(bare), 0);

    // The door over the wall's middle, the mouse a quarter of the wall's thickness off its
    // middle line: outside, then inside.
    const double middle = (faces.ymin + faces.ymax) / 2, quarter = faces.height() / 4;
    const double x = (faces.xmin + faces.xmax) / 2 - 30 * f;
    ASSERT_TRUE(PickStarterSymbol(QStringLiteral("Double Door 60")));
    const auto cursor = vd::entityCast<vd::InsertEnt>(SymbolPlacementState.CursorInsert);
    ASSERT_TRUE(cursor);
    Mouse(QEvent::MouseMove, {x, middle - quarter});
    EXPECT_LE(cursor->bbox().ymax, faces.ymin + 1e-9) << "outside";
    EXPECT_TRUE(cursor->bbox().intersects(dim->bbox())) << "over the dimension";
    Mouse(QEvent::MouseMove, {x, middle + quarter});
    const vd::Box riding = cursor->bbox();
    EXPECT_GE(riding.ymin, faces.ymax - 1e-9) << "inside";
    const long count = MainDrawing().count();
    Mouse(QEvent::MouseButtonPress, {x, middle + quarter});
    Mouse(QEvent::MouseButtonRelease, {x, middle + quarter});
    ClearSymbolCursor();
    vd::EntityPtr door;
    for (long n = count; n < MainDrawing().count(); ++n)
        if (MainDrawing().entityAt(n)->kind() == vd::EntityKind::Insert)
            door = MainDrawing().entityAt(n);
    ASSERT_TRUE(door);
    EXPECT_NEAR(door->bbox().ymin, riding.ymin, 1e-6);
    EXPECT_NEAR(door->bbox().xmin, riding.xmin, 1e-6);
    EXPECT_NEAR(door->bbox().ymax, riding.ymax, 1e-6);

    const QImage withDoor = ExportFloorPlanPage(QStringLiteral("Door"), false);
    ASSERT_FALSE(withDoor.isNull()) << messages.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(withDoor.size(), bare.size());
    EXPECT_EQ(withDoor.copy(shown), bare.copy(shown)) << "the door covers the dimension's text";
}

// A circuit's ID changed in its pane to a longer one: the label beside its outlet takes the
// whole ID, commas, blanks and letters beyond Latin-1 too, read back from the exported page;
// Ctrl+Z gives back the old ID in its old frame, Ctrl+Y the new one in its new frame.
TEST_F(PlanOnPaper, ACircuitIdChangedToALongerOneShowsWholeOnItsLabel)
{
    const QString circuit = QStringLiteral("Circuit 1");
    ASSERT_GE(GetCircuitIndex(4, circuit), 0);
    AddCircuitIdTextBoxOption = 1;
    // The circuit's node clicked, "Change The Circuit ID..." pressed, the ID typed, then OK.
    const auto changeId = [&circuit](const QString &id) {
        QTreeWidgetItem *node = FindCircuitTreeNode(4, circuit);
        ASSERT_TRUE(node);
        node->parent()->setExpanded(true);
        ProjectTreeView *tree = ProjectTree();
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center() + QPoint(20, 0));
        auto *button = MainForm->findChild<QPushButton *>(QStringLiteral("ctcmdPropertiesCircuitInfo_6"));
        ASSERT_TRUE(button && button->isVisibleTo(MainForm));
        ModalHandler user([&id](QWidget *modal) {
            auto *dialog = qobject_cast<frmTextInput *>(modal);
            ASSERT_TRUE(dialog);
            dialog->Text1()->selectAll();
            Type(dialog->Text1(), id);
            QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(user.Titles, QStringList{QStringLiteral("Change The Circuit ID")});
    };
    changeId(QStringLiteral("1"));
    const PageRect page = PageBoundaries[1];
    ASSERT_TRUE(PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {page.MinX + 4, page.MinY + 3}));
    vd::EntityPtr label;
    for (const vd::EntityPtr &e : MainDrawing().entities())
        if (TextBoxRoleOf(*e) == TextBoxPrimary && TextBoxUrlField(*e, TextBoxTextField) == QLatin1String("1"))
            label = e;
    ASSERT_TRUE(label) << "the ID's label beside the outlet";
    // The label's frame: its boundary and background, corner and size.
    const auto frame = [&label] {
        std::vector<double> f;
        for (int field : {TextBoxBoundaryField, TextBoxBackgroundField}) {
            const auto rect = vd::entityCast<vd::RectEnt>(MainDrawing().findByHandle(TextBoxUrlField(*label, field)));
            if (rect)
                f.insert(f.end(), {rect->insertionPoint().x, rect->insertionPoint().y, rect->width(), rect->height()});
        }
        return f;
    };
    // The text of the exported floor plan page.
    int exports = 0;
    const auto onPaper = [&] {
        const QString base = QStringLiteral("Ids%1").arg(++exports);
        ExportFloorPlanPage(base, false);
        const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(out() + QLatin1Char('/') + base + QStringLiteral("_Floorplan1.PDF"));
        return doc ? doc->page(0)->text(QRectF()) : QStringLiteral("(no page: ") + messages.join(QLatin1Char('|')) + QLatin1Char(')');
    };
    const QString ids[] = {QStringLiteral("13,15"), QStringLiteral("10,12 AB"), QStringLiteral("K\u00fcche \u03a9 2")};
    QString previous = QStringLiteral("1");
    for (const QString &id : ids) {
        SCOPED_TRACE(id.toStdString());
        const std::vector<double> before = frame();
        ASSERT_EQ(before.size(), 8u);
        changeId(id);
        ASSERT_EQ(TextBoxUrlField(*label, TextBoxTextField), id);
        EXPECT_TRUE(onPaper().contains(id)) << "the whole ID on paper";
        const std::vector<double> fitted = frame();

        ASSERT_TRUE(GiveMainWindowTheKeyboard());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(TextBoxUrlField(*label, TextBoxTextField), previous);
        EXPECT_EQ(frame(), before) << "the old frame with the old ID";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(TextBoxUrlField(*label, TextBoxTextField), id);
        EXPECT_EQ(frame(), fitted);
        previous = id;
    }
}
