// A project made in the started program (a room of walls, outlets, a wire, more walls), then
// damaged: through the drawing before the save (a corner at 1e39, a pen 1.2e39 inches wide)
// and in the saved bytes (a corner that is no number, one that is infinite). File > Open says
// which objects were dropped or repaired, the activity log lists them, the project is marked
// modified and the file stays as it was until the user saves; the rest of the plan is whole,
// and neither the view nor the exported page is painted black by the wide pen.
// The same project with one hostile record or size at a time (a page grid of 3000 x 3000, a
// view of 1e300, a scale ratio of 1:-48, a cost that is no number, a symbol scaled 1e4 on the
// 1:48 plan, dimension arrows of 1000 inches, a pattern a billionth of its size, a page's paper
// of a side 0, a wall of one corner, a wire whose corners are one point, an outlet scaled -1,
// ...): each is
// told in the one message and repaired to what fits, the open takes no time, the view (and for
// the symbol the exported page) shows the plan without blackness and
// the report's total is the project's; `vdftool validate` fails on exactly what the open
// tells, and `vdftool fromjson` says what it repaired. Objects the program leaves behind
// without their owner are removed quietly: they are no damage.
#include "app/export/program_export.h"

#include "document/model/project_damage.h"
#include "document/model/project_files.h"
#include "document/model/project_info.h"
#include "document/model/property_records.h"
#include "document/model/version_info.h"
#include "editing/model/undo_history.h"
#include "inventory/retail_pricing.h"
#include "plan/ui/project_tree.h"
#include "inventory/stored_item_form.h"
#include "shell/core/delimited.h"
#include "shell/core/numbers.h"
#include "shell/window/command_bars.h"
#include "shell/window/main_setup.h"
#include "support/drawing_bytes.h"
#include "support/modal_handler.h"
#include "support/plan_drawing.h"
#include "support/reports_window.h"
#include "support/screenshot.h"
#include "support/test_part.h"
#include "support/tool_run.h"
#include "support/view_darkness.h"
#include "support/view_mouse.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace {

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The objects a tool's lines name ("<file>: damaged: <object>: <what was done>").
QStringList ToldObjects(const QString &toolErr)
{
    QStringList objects;
    for (const QString &line : toolErr.split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(QLatin1String(": damaged: "));
        if (at >= 0)
            objects << line.mid(at + 11).section(QStringLiteral(": "), 0, 0);
    }
    return objects;
}

// The lines of a tool's output about one of the files it was given ("<file>: ...").
QStringList LinesOfFile(const QString &output, const QString &file)
{
    QStringList lines;
    for (const QString &line : output.split(QLatin1Char('\n')))
        if (line.startsWith(file + QStringLiteral(": ")))
            lines << line;
    return lines;
}

// The x of one corner of a polyline set to `x`.
bool DamageCorner(const QString &path, const vd::EntityPtr &polyline, int corner, double x)
{
    return DamageObject(path, polyline->handleValue(), [&](QCborMap &object) {
        QCborArray corners = object.value(22).toArray(); // x, y and bulge of each corner
        corners[corner * 3] = x;
        object[22] = corners;
    });
}

// A number of a record set to `value` (one the writer would refuse to write).
bool DamageRecordNumber(const QString &path, const vd::EntityPtr &record, const QString &key, double value)
{
    return DamageObject(path, record->handleValue(), [&](QCborMap &object) {
        QCborArray props = object.value(17).toArray(); // name, code and value of each
        for (qsizetype i = 0; i < props.size(); ++i) {
            QCborArray p = props.at(i).toArray();
            if (p.at(0).toString() == key) {
                p[2] = value;
                props[i] = p;
            }
        }
        object[17] = props;
    });
}

class DamagedProject : public ExportFromTheProgram
{
protected:
    // Placed symbols take their priced default items.
    void PrepareHome() override
    {
        LinkInstalledSymbols();
        SeedStarterInventory();
    }

    // A 12' x 10' room with two outlets joined by a wire on floor-plan page 1; the outlets.
    static std::vector<vd::EntityPtr> DrawRoomWithOutlets(vd::Pt o)
    {
        const double f = GetScaleRatioValue();
        for (const auto &walls : DrawRoomWithTool(o, 144, 120))
            EXPECT_EQ(walls.size(), 1u);
        // On Circuit 1, picked in the project tree, as the wire tool needs a circuit.
        if (QTreeWidgetItem *circuit = FindCircuitTreeNode(4, QStringLiteral("Circuit 1")))
            ProjectTree()->setCurrentItem(circuit);
        const vd::EntityPtr a = PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {o.x + 30 * f, o.y + 118 * f});
        const vd::EntityPtr b = PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {o.x + 110 * f, o.y + 118 * f});
        if (!a || !b)
            return {};
        DrawWireWithTool(a->bbox().center(), b->bbox().center());
        return {a, b};
    }

    QString ActivityLog() const
    {
        return QString::fromUtf8(FileBytes(programFiles() + QStringLiteral("/QVL4 Activity Log File.log")));
    }

    // The view as the user sees it shows the plan: the room's middle on the paper, a wall drawn.
    static void ExpectViewShowsThePlan(vd::Pt roomMiddle, vd::Pt onWall)
    {
        RedrawMainDrawing();
        const QImage screen = MainDrawingView()->surface().screenImage();
        ASSERT_FALSE(screen.isNull());
        const QRect window = screen.rect();
        ASSERT_TRUE(window.contains(ViewPixel(roomMiddle)) && window.contains(ViewPixel(onWall)))
            << "the plan is out of the view";
        EXPECT_LT(DarkShare(screen), 0.2);
        EXPECT_GT(qGray(screen.pixel(ViewPixel(roomMiddle))), 150);
        EXPECT_LT(Darkest(screen, MainDrawingView()->control().toPixel(onWall)), 150);
    }

    // One wall drawn with the wall tool.
    static vd::EntityPtr Wall(vd::Pt a, vd::Pt b)
    {
        const std::vector<vd::EntityPtr> walls = DrawWallWithTool(a, b);
        return walls.size() == 1 ? walls[0] : nullptr;
    }

    // The view as the user sees it, and the floor plan's first page exported and read back:
    // the wide pen paints neither black, the room's middle shows the ground and the wide wall
    // is drawn.
    void ExpectDrawnWithoutBlackness(const std::string &when, vd::Pt roomMiddle, vd::Pt onWideWall)
    {
        SCOPED_TRACE(when);
        RedrawMainDrawing();
        const QImage screen = MainDrawingView()->surface().screenImage();
        ASSERT_FALSE(screen.isNull());
        EXPECT_LT(DarkShare(screen), 0.2);
        EXPECT_GT(qGray(screen.pixel(ViewPixel(roomMiddle))), 150);
        EXPECT_LT(Darkest(screen, MainDrawingView()->control().toPixel(onWideWall)), 150);

        const QImage paper = ExportFloorPlanPage(QString::fromStdString(when), true);
        ASSERT_FALSE(paper.isNull()) << messages.join(QLatin1Char('|')).toStdString();
        EXPECT_LT(DarkShare(paper), 0.2);
        EXPECT_GT(qGray(paper.pixel(OnPaper(roomMiddle, paper).toPoint())), 150);
        EXPECT_LT(Darkest(paper, OnPaper(onWideWall, paper)), 150);
        messages.clear();
    }
};

} // namespace

TEST_F(DamagedProject, OpensWithItsDamageToldAndTheFileAsItWas)
{
    // A 12' x 10' room with two outlets and a wire, and four more walls above it.
    const double f = GetScaleRatioValue();
    const PageRect page = PageBoundaries[1];
    const vd::Pt o{page.MinX + 1, page.MinY + 1};
    for (const auto &walls : DrawRoomWithTool(o, 144, 120))
        ASSERT_EQ(walls.size(), 1u);
    const vd::EntityPtr a = PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {o.x + 30 * f, o.y + 118 * f});
    const vd::EntityPtr b = PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {o.x + 110 * f, o.y + 118 * f});
    ASSERT_TRUE(a && b);
    DrawWireWithTool(a->bbox().center(), b->bbox().center());
    std::vector<vd::EntityPtr> extra;
    for (int i = 0; i < 4; ++i) {
        const double y = o.y + (170 + 40 * i) * f;
        extra.push_back(Wall({o.x, y}, {o.x + 96 * f, y}));
        ASSERT_TRUE(extra.back());
    }
    const QString unread = extra[0]->handle(), infinite = extra[1]->handle(), farOff = extra[2]->handle(),
                  wide = extra[3]->handle();
    const vd::Pt roomMiddle{o.x + 72 * f, o.y + 60 * f};
    const vd::Pt onWideWall = extra[3]->bbox().center();
    const QString folder = ProjectsFolder();

    // A clean project opens with no message and unmarked; it is what the user made.
    ASSERT_TRUE(SaveProjectFile(folder, QStringLiteral("House.vdf")));
    std::map<QString, vd::EntityPtr> made;
    {
        ModalHandler answers;
        OpenProjectFile(folder, QStringLiteral("House.vdf"));
        EXPECT_EQ(answers.Titles, QStringList());
        EXPECT_FALSE(MainDrawing().modified());
        for (const vd::EntityPtr &e : MainDrawing().entities())
            if (IsCategoryLayer(1, e->layerName()))
                made[e->handle()] = e->clone();
        ASSERT_GE(made.size(), 11u); // the walls, the outlets and the wire
    }

    // Damage through the drawing before the save: a pen 1.2e39 inches wide, drawn no wider
    // than the widest pen, and a corner far beyond any plan.
    MainDrawing().findByHandle(wide)->setPenWidth(1.2e39);
    auto far = vd::entityCast<vd::PolylineEnt>(MainDrawing().findByHandle(farOff));
    ASSERT_TRUE(far);
    vd::Vertex v = far->vertexAt(1);
    v.x = 1e39;
    far->setVertexAt(1, v);
    ExpectDrawnWithoutBlackness("drawn", roomMiddle, onWideWall);
    ASSERT_TRUE(SaveProjectFile(folder, QStringLiteral("Damaged.vdf")));
    // And in the bytes: corners that are no number and infinite.
    const QString path = folder + QStringLiteral("/Damaged.vdf");
    ASSERT_TRUE(DamageCorner(path, MainDrawing().findByHandle(unread), 1, std::numeric_limits<double>::quiet_NaN()));
    ASSERT_TRUE(DamageCorner(path, MainDrawing().findByHandle(infinite), 1, -std::numeric_limits<double>::infinity()));
    const QByteArray onDisk = FileBytes(path);

    {
        ModalHandler answers;
        OpenProjectFile(folder, QStringLiteral("Damaged.vdf"));
        ASSERT_EQ(answers.Messages.size(), 1) << answers.Titles.join(QLatin1Char('|')).toStdString();
        const QString shown = answers.Messages[0];
        const QString wall = QStringLiteral("Wall on Floor Plans, Walls (handle %1): ");
        const QStringList told = {
            wall.arg(unread) + QStringLiteral("dropped: corner 2 is not a number"),
            wall.arg(infinite) + QStringLiteral("dropped: corner 2 is infinite"),
            wall.arg(farOff) + QStringLiteral("dropped: corner 2 is 1e+39, far beyond any plan"),
            wall.arg(wide) + QStringLiteral("repaired: pen width is 1.2e+39 inches, wider than the widest pen: now 72 points"),
        };
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Damaged Project: \"Damaged.vdf\" is damaged"))) << shown.toStdString();
        const QString log = QString::fromUtf8(FileBytes(programFiles() + QStringLiteral("/QVL4 Activity Log File.log")));
        EXPECT_TRUE(log.contains(QStringLiteral("Damaged project: Damaged.vdf (4 found)")));
        for (const QString &line : told) {
            EXPECT_TRUE(shown.contains(QStringLiteral("\n- ") + line)) << line.toStdString() << "\n" << shown.toStdString();
            EXPECT_TRUE(log.contains(QStringLiteral("    - ") + line)) << line.toStdString();
        }
        EXPECT_TRUE(MainDrawing().modified());
        EXPECT_EQ(FileBytes(path), onDisk);

        // The repairs are no step of the user's: Ctrl+Z right after the open has nothing to take
        // back, and the project stays marked.
        EXPECT_EQ(UndoPosition, 0);
        const int count = MainDrawing().count();
        MainForm->MainMenuExecute(MenuId::Undo);
        EXPECT_EQ(MainDrawing().count(), count);
        EXPECT_TRUE(MainDrawing().modified());
        EXPECT_EQ(answers.Messages.size(), 1);
    }

    // The rest of the plan is as the user made it; the wide wall keeps its place with the
    // widest pen.
    for (const auto &[handle, before] : made) {
        SCOPED_TRACE(handle.toStdString());
        const vd::EntityPtr e = MainDrawing().findByHandle(handle);
        if (handle == unread || handle == infinite || handle == farOff) {
            EXPECT_FALSE(e);
        } else if (handle == wide) {
            ASSERT_TRUE(e);
            EXPECT_EQ(e->penWidth(), vd::kMaxPenWidth);
            EXPECT_EQ(e->bbox().center(), onWideWall);
        } else {
            ASSERT_TRUE(e);
            EXPECT_TRUE(e->sameContent(*before, false)) << e->typeName().toStdString() << " " << e->label().toStdString();
        }
    }
    ExpectDrawnWithoutBlackness("opened", roomMiddle, onWideWall);

    // Leaving the project asks; "No" leaves the file as it was.
    ModalHandler leave(PressButton(QStringLiteral("No")));
    MainForm->MainMenuExecute(MenuId::DefaultNewProject);
    EXPECT_EQ(leave.Titles, QStringList({"Save Changes"}));
    EXPECT_EQ(FileBytes(path), onDisk);
}

TEST_F(DamagedProject, EachHostileRecordIsToldRepairedAndOpensAtOnce)
{
    const double f = GetScaleRatioValue();
    const PageRect page = PageBoundaries[1];
    const vd::Pt o{page.MinX + 1, page.MinY + 1};
    const std::vector<vd::EntityPtr> outlets = DrawRoomWithOutlets(o);
    ASSERT_EQ(outlets.size(), 2u);
    const vd::Pt roomMiddle{o.x + 72 * f, o.y + 60 * f};
    vd::EntityPtr wall;
    for (const vd::EntityPtr &e : MainDrawing().entitiesOnLayer(QStringLiteral("WALLS")))
        if (e->bbox().ymax < o.y + 10 * f) // the bottom wall
            wall = e;
    ASSERT_TRUE(wall);
    const auto outline = vd::entityCast<vd::PolylineEnt>(wall);
    ASSERT_TRUE(outline && outline->vertexCount() >= 2);
    const vd::Pt onWall = (outline->vertexAt(0).pt() + outline->vertexAt(1).pt()) / 2; // on its outline
    const QString outlet = outlets[0]->handle(), wallHandle = wall->handle();
    QString wireHandle, wireName;
    for (const vd::EntityPtr &e : MainDrawing().entitiesOnLayer(QStringLiteral("POWER")))
        if (e->kind() == vd::EntityKind::Polyline) {
            wireHandle = e->handle();
            wireName = DamagedObjectText(e).section(QStringLiteral(" on "), 0, 0);
        }
    ASSERT_FALSE(wireHandle.isEmpty()) << "the wire between the outlets";
    const long mainItem = GETVALUEFROMSTRINGBYPOSITION(outlets[0]->label(), MainInventoryField, QStringLiteral(","));
    ASSERT_GT(mainItem, 0) << "the outlet has no priced item";

    const QString folder = ProjectsFolder(), house = folder + QStringLiteral("/House.vdf");
    ASSERT_TRUE(SaveProjectFile(folder, QStringLiteral("House.vdf")));
    const QString total = ReportTotal();
    ASSERT_TRUE(total.startsWith(QLatin1String("Total: $")) && total != QLatin1String("Total: $0.00")) << total.toStdString();
    const ToolRun clean = Vdftool({QStringLiteral("validate"), house});
    EXPECT_EQ(clean.code, 0) << clean.err.toStdString();

    const QChar sep(1);
    const auto record = [](vd::Document &d, const char *name) {
        return GetMainPropertyObjectProcedure(d, QString::fromLatin1(name));
    };
    // Every dimension style's arrows (the walls' dimensions are drawn with them) `size` inches long.
    const auto arrows = [](double size) {
        return [size](vd::Document &d) {
            QStringList told;
            for (const auto &style : d.dimStyles()) {
                style->setArrowSize(size);
                told << QStringLiteral("Dimension style \"%1\": repaired: arrow size is %2 inches, not from 0 to 1.38889: "
                                       "now 0.125")
                            .arg(style->name(), QString::number(size, 'g', 6));
            }
            return told;
        };
    };
    // The first outlet `x` times wider than it is, with a note of its own when `note`: the
    // extended property does not spare it.
    const auto scaledAcross = [&](double x, bool note) {
        return [&, x, note](vd::Document &d) {
            auto symbol = vd::entityCast<vd::InsertEnt>(d.findByHandle(outlet));
            const double y = symbol->yScale();
            symbol->setXScale(x);
            if (note)
                symbol->xprops().add(vd::XProp::real(QStringLiteral("NOTE"), 1));
            return QStringList{QStringLiteral("Duplex Outlet on Floor Plans, Power (handle %1): repaired: horizontal scale is "
                                              "%3, the symbol reaches beyond the drawing: now %2 (as the vertical scale)")
                                   .arg(outlet, QString::number(y, 'g', 6), QString::number(x, 'g', 6))};
        };
    };
    const QString floorPlan = QStringLiteral("Page setup of Floor Plans: repaired: ");
    const auto label = [](vd::Document &d, const QString &handle, int field, const QString &value) {
        const vd::EntityPtr e = d.findByHandle(handle);
        QString text = e->label();
        SetDataStringField(text, field, value, QStringLiteral(","));
        e->setLabel(text);
    };
    // A dimension the wall tool drew beside a wall.
    const auto dimension = [] {
        for (const vd::EntityPtr &e : MainDrawing().entitiesOnLayer(QStringLiteral("WALLS")))
            if (auto d = vd::entityCast<vd::DimensionEnt>(e))
                return d;
        return std::shared_ptr<vd::DimensionEnt>();
    }();
    ASSERT_TRUE(dimension);
    struct Case
    {
        const char *name;
        // Damages the saved project; the lines the open tells of it.
        std::function<QStringList(vd::Document &)> damage;
        std::function<void()> after;
        // The damage takes a priced item from the report (told, not priced unseen).
        bool pricedAsBefore = true;
        // Damage no writer makes, put into the saved bytes.
        std::function<void(vd::Document &, const QString &path)> inBytes = {};
        // Objects whose damage the JSON twin holds as it is; a field in a form no value of its
        // kind has is told by tojson and taken as the open takes it.
        int unreadInJson = 0;
    };
    // A Floor Plans paper `width` inches wide (no paper): told, and the page keeps a paper and
    // exports.
    const auto paperWidth = [&](const char *name, double width) {
        return Case{name,
                    [&, width](vd::Document &d) {
                        record(d, "FLOORPLANPROPERTIES")->xprops().setValue(QStringLiteral("PAPERWIDTH"), width);
                        return QStringList{floorPlan + QStringLiteral("its paper is %1 inches, no paper: now Generic Letter")
                                                           .arg(QString::number(width, 'g', 6))};
                    },
                    [&] {
                        EXPECT_EQ(PageInfos[1].PaperWidth, 8.5f);
                        EXPECT_FALSE(ExportFloorPlanPage(QStringLiteral("paper"), false).isNull())
                            << messages.join(QLatin1Char('|')).toStdString();
                        messages.clear();
                    }};
    };
    // The room's top wall as saved.
    const auto topWall = [&](vd::Document &d) {
        std::shared_ptr<vd::PolylineEnt> top;
        for (const vd::EntityPtr &e : d.entitiesOnLayer(QStringLiteral("WALLS")))
            if (auto w = vd::entityCast<vd::PolylineEnt>(e); w && w->vertexCount() == 5 && w->bbox().ymin > o.y + 100 * f)
                top = w;
        return top;
    };
    // Floor plan page 1's paper (its filled rectangle) or its margins as saved.
    const auto pageOne = [](vd::Document &d, bool paper) {
        for (const vd::EntityPtr &e : d.entitiesOnLayer(QStringLiteral("FLOORPLAN_PAPER")))
            if (e->label() == (paper ? QStringLiteral("PAPER_1_1_1") : QStringLiteral("PAPERWORKRECT_1_1_1")))
                return vd::entityCast<vd::RectEnt>(e);
        return std::shared_ptr<vd::RectEnt>();
    };
    const QString laidOut = QStringLiteral(": now the pages of Floor Plans are laid out again from their page setup (Letter, "
                                           "landscape)");
    // Page 1 as the page setup lays it (Letter, landscape), its paper white in the view beside
    // the plan.
    const auto paperShown = [&] {
        ASSERT_EQ(PageBoundaries.size(), 2u);
        EXPECT_EQ(PageBoundaries[1], (PageRect{0, 0, 11, 8.5}));
        RedrawMainDrawing();
        const QImage screen = MainDrawingView()->surface().screenImage();
        ASSERT_TRUE(screen.rect().contains(ViewPixel({0.25, 8.25})));
        EXPECT_GE(qGray(screen.pixel(ViewPixel({0.25, 8.25}))), 250) << "the paper's corner";
    };
    // The first outlet drawn at scales `x` and `y`: told, and drawn at `now` (one of them that
    // a Scale box gives, else its 100 % at the project's ratio) again, unmirrored.
    const auto outletScaled = [&](double x, double y, const QString &why, const QString &now) {
        return Case{"an outlet's scale that is no Scale box's",
                    [&, x, y, why, now](vd::Document &d) {
                        auto symbol = vd::entityCast<vd::InsertEnt>(d.findByHandle(outlet));
                        symbol->setXScale(x);
                        symbol->setYScale(y);
                        const QString was = x == y ? QString::number(x, 'g', 6)
                                                   : QStringLiteral("%1 across and %2 down").arg(QString::number(x, 'g', 6), QString::number(y, 'g', 6));
                        return QStringList{QStringLiteral("Duplex Outlet on Floor Plans, Power (handle %1): repaired: its scale is "
                                                          "%2, %3: now %4, %5")
                                               .arg(outlet, was, why, QString::number(f, 'g', 6), now)};
                    },
                    [&] {
                        auto symbol = vd::entityCast<vd::InsertEnt>(MainDrawing().findByHandle(outlet));
                        ASSERT_TRUE(symbol);
                        EXPECT_DOUBLE_EQ(symbol->xScale(), f);
                        EXPECT_DOUBLE_EQ(symbol->yScale(), f);
                        EXPECT_NEAR(GETVALUEFROMSTRINGBYPOSITION(symbol->label(), 18, QStringLiteral(",")), f, 1e-15);
                    }};
    };
    const QString atItsPercent = QStringLiteral("its scale percent's 100 % at the project's scale ratio");
    const QString notOfTheRatio = QStringLiteral("not 1 % to 1000 % of its scale at the project's 1:48 (%1)").arg(QString::number(f, 'g', 6));
    const Case cases[] = {
        {"an export level that is no number",
         [&](vd::Document &) {
             return QStringList{QStringLiteral("Project settings: repaired: its export level is not a number: now -1")};
         },
         [] { EXPECT_EQ(VersionInfo.ExportLockLevel, -1); },
         true,
         [&](vd::Document &d, const QString &path) {
             ASSERT_TRUE(DamageRecordNumber(path, record(d, "VERSIONINFOPROPERTIES"), QStringLiteral("EXPORTLOCKLEVEL"),
                                            std::numeric_limits<double>::quiet_NaN()));
         }},
        {"a file version of 0",
         [&](vd::Document &d) {
             record(d, "VERSIONINFOPROPERTIES")->xprops().setValue(QStringLiteral("FILEVERSION"), 0.0);
             return QStringList{QStringLiteral("Project settings: repaired: its file version is 0, which no version of the "
                                               "program wrote: now 1.1, the version its project inventory is kept for")};
         },
         {}},
        {"a display format of 99",
         [&](vd::Document &d) {
             record(d, "PROJECTINFOPROPERTIES")->xprops().setValue(QStringLiteral("DISPLAYFORMAT"), QVariantList{99.0, 4.0, 0.0});
             return QStringList{QStringLiteral("Measurement settings: repaired: its display format is 99, 4, not whole "
                                               "numbers from 0 to 12 and from 0 to 4: now 7, 4")};
         },
         [] { EXPECT_EQ(ProjectInfo.DisplayFormat[0], 7); }},
        {"an export level restricted to BMP with a bit no format has",
         [&](vd::Document &d) {
             record(d, "VERSIONINFOPROPERTIES")->xprops().setValue(QStringLiteral("EXPORTLOCKLEVEL"), 129.0);
             return QStringList{QStringLiteral("Project settings: repaired: its export level is 129, which sets bit 7 that no "
                                               "setting has: now 1")};
         },
         [] {
             // The owner's restriction stays: BMP only.
             EXPECT_EQ(VersionInfo.ExportLockLevel, 1);
             EXPECT_TRUE(MainForm->commandbarMainMenu()->IsEnabled(117));
             EXPECT_FALSE(MainForm->commandbarMainMenu()->IsEnabled(MenuId::ExportPdf));
         }},
        {"a file version that is infinite",
         [&](vd::Document &) {
             return QStringList{QStringLiteral("Project settings: repaired: its file version is infinite, which no version of "
                                               "the program wrote: now 1.1, the version its project inventory is kept for")};
         },
         {},
         true,
         [&](vd::Document &d, const QString &path) {
             ASSERT_TRUE(DamageRecordNumber(path, record(d, "VERSIONINFOPROPERTIES"), QStringLiteral("FILEVERSION"),
                                            std::numeric_limits<double>::infinity()));
         }},
        {"an item of a class the inventory does not have",
         [&](vd::Document &d) {
             const vd::EntityPtr items = record(d, "SYMBOLDBINFOPROPERTIES");
             const QString key = QStringLiteral("%1_1").arg(mainItem);
             QStringList numbers = items->xprops().find(key)->toText().split(sep);
             const std::vector<RecordField> &fields = StoredItemFields(1);
             const auto at = std::find(fields.begin(), fields.end(), RecordField::ItemClass) - fields.begin();
             const QString itemClass = numbers[at];
             numbers[at] = QStringLiteral("-1");
             items->xprops().setValue(key, numbers.join(sep));
             const QStringList texts = items->xprops().find(QStringLiteral("%1_2").arg(mainItem))->toText().split(sep);
             const QString file = items->xprops().find(QStringLiteral("%1_4").arg(mainItem))->toText().trimmed();
             return QStringList{QStringLiteral("Project inventory item %1 \"%2\": repaired: its item class is -1, not one of "
                                               "the inventory's 64: now %3, its class in \"%4\", so it is priced from that "
                                               "class's costs")
                                    .arg(mainItem)
                                    .arg(texts[1].trimmed(), itemClass, file)};
         },
         {}},
        {"a circuit ID of 40 characters",
         [&](vd::Document &d) {
             const vd::EntityPtr circuits = record(d, "CIRCUITPROPERTIES_4");
             const QString name = circuits->xprops().items().front().name();
             QStringList parts = circuits->xprops().find(name)->toText().split(QChar(255));
             parts[5] = QString(40, QLatin1Char('7'));
             circuits->xprops().setValue(name, parts.join(QChar(255)));
             return QStringList{QStringLiteral("Circuit \"%1\" of Power: repaired: its circuit ID is 40 characters long, "
                                               "more than its 10: cut to its first 10 characters")
                                    .arg(name)};
         },
         {}},
        {"a dimension's turn that is infinite",
         [&](vd::Document &d) {
             label(d, dimension->handle(), 9, QStringLiteral("inf"));
             return QStringList{QStringLiteral("Dimension on Floor Plans, Walls (handle %1): repaired: its turn in the label "
                                               "is \"inf\", not a turn: now %2, as drawn")
                                    .arg(dimension->handle(), QString::number(dimension->rotation(), 'g', 6))};
         },
         {}},
        {"an outlet's link to an item the project does not have",
         [&](vd::Document &d) {
             label(d, outlet, MainInventoryField, QStringLiteral("999"));
             return QStringList{QStringLiteral("Duplex Outlet on Floor Plans, Power (handle %1): repaired: its main item is "
                                               "\"999\", an item the project inventory does not have: the link is removed")
                                    .arg(outlet)};
         },
         {},
         false},
        {"an outlet's label cut to 1,4",
         [&](vd::Document &d) {
             d.findByHandle(outlet)->setLabel(QStringLiteral("1,4"));
             return QStringList{QStringLiteral("Symbol on Floor Plans, Power (handle %1): repaired: its label \"1,4\" holds 2 of the "
                                               "19 fields a label has, too few to tell what it is: now the label of kind 1, as the "
                                               "other symbols of its drawing have it, of Floor Plans, Power, linked to no item, so "
                                               "it is priced as nothing")
                                    .arg(outlet)};
         },
         // Kept as drawn, an outlet again.
         [&] { EXPECT_EQ(GETVALUEFROMSTRINGBYPOSITION(MainDrawing().findByHandle(outlet)->label(), 3, QStringLiteral(",")), 1); },
         false},
        {"an outlet whose kind is -1, a drawn line's",
         [&](vd::Document &d) {
             label(d, outlet, 3, QStringLiteral("-1"));
             return QStringList{QStringLiteral("Duplex Outlet on Floor Plans, Power (handle %1): repaired: its kind in the label is "
                                               "\"-1\", not one the program gives it: now 1, as the other symbols of its drawing have it")
                                    .arg(outlet)};
         },
         {}},
        {"a wire whose kind is 0",
         [&](vd::Document &d) {
             label(d, wireHandle, 3, QStringLiteral("0"));
             return QStringList{QStringLiteral("%1 on Floor Plans, Power (handle %2): repaired: its kind in the label is \"0\", "
                                               "not one the program gives it: now 254, a wire's, as its wire kind and layer tell")
                                    .arg(wireName, wireHandle)};
         },
         {}},
        {"a wire with no corners",
         [&](vd::Document &d) {
             vd::entityCast<vd::PolylineEnt>(d.findByHandle(wireHandle))->setVertices({});
             return QStringList{QStringLiteral("%1 on Floor Plans, Power (handle %2): dropped: it has 0 corners, where a wire has two "
                                               "or more: it drew nothing, and it and its items are no longer priced in the reports")
                                    .arg(wireName, wireHandle)};
         },
         [&] { EXPECT_FALSE(MainDrawing().findByHandle(wireHandle)); },
         false},
        {"a wire of two corners in one point",
         [&](vd::Document &d) {
             const auto w = vd::entityCast<vd::PolylineEnt>(d.findByHandle(wireHandle));
             const vd::Vertex end = w->vertexAt(0);
             w->setVertices({end, end});
             return QStringList{QStringLiteral("%1 on Floor Plans, Power (handle %2): dropped: its 2 corners are one point, "
                                               "where a wire has a length: it drew nothing, and it and its items are no longer "
                                               "priced in the reports")
                                    .arg(wireName, wireHandle)};
         },
         [&] { EXPECT_FALSE(MainDrawing().findByHandle(wireHandle)); },
         false},
        {"a wall of one corner",
         [&](vd::Document &d) {
             const auto top = topWall(d);
             if (!top)
                 return QStringList{QStringLiteral("(no top wall)")};
             top->setVertices({top->vertexAt(0)});
             return QStringList{QStringLiteral("Wall on Floor Plans, Walls (handle %1): dropped: it has 1 corner, where a wall "
                                               "has five: it drew nothing, which changes no price")
                                    .arg(top->handle())};
         },
         [&] {
             int walls = 0;
             for (const vd::EntityPtr &e : MainDrawing().entitiesOnLayer(QStringLiteral("WALLS")))
                 walls += e->kind() == vd::EntityKind::Polyline ? 1 : 0;
             EXPECT_EQ(walls, 3);
         }},
        {"an outlet's label cut by two fields, its linked items gone",
         [&](vd::Document &d) {
             const vd::EntityPtr e = d.findByHandle(outlet);
             e->setLabel(e->label().section(QLatin1Char(','), 0, 17));
             return QStringList{QStringLiteral("Duplex Outlet on Floor Plans, Power (handle %1): repaired: its label holds 18 fields, "
                                               "where a symbol's has 19 or 20: the rest are blank, so items linked to it besides its "
                                               "main one are no longer priced")
                                    .arg(outlet)};
         },
         {},
         false},
        {"an outlet on a layer the project does not have",
         [&](vd::Document &d) {
             d.findByHandle(outlet)->setLayerName(QStringLiteral("NO SUCH LAYER"));
             return QStringList{QStringLiteral("Duplex Outlet on Floor Plans, Power (handle %1): repaired: it is on layer \"NO SUCH "
                                               "LAYER\", which is no category's of the project: now on Floor Plans, Power, as its "
                                               "label says")
                                    .arg(outlet)};
         },
         [&] { EXPECT_EQ(MainDrawing().findByHandle(outlet)->layerName(), QStringLiteral("POWER")); }},
        {"an outlet's pen colour kept as a text, and an unused extra number of the project kept as a whole number "
         "holding a text",
         [&](vd::Document &) {
             return QStringList{QStringLiteral("Duplex Outlet on Floor Plans, Power (handle %1): repaired: its pen color is "
                                               "\"twelve\", not a colour: now its default")
                                    .arg(outlet),
                                QStringLiteral("Project settings: repaired: its extra number 1 is \"twelve\", not a number: now 0")};
         },
         {},
         true,
         [&](vd::Document &d, const QString &path) {
             ASSERT_TRUE(DamageObject(path, d.findByHandle(outlet)->handleValue(),
                                      [](QCborMap &object) { object[6] = QStringLiteral("twelve"); })); // its pen colour
             ASSERT_TRUE(DamageObject(path, record(d, "VERSIONINFOPROPERTIES")->handleValue(), [](QCborMap &object) {
                 EXPECT_TRUE(DrawingBytes::SetXProp(object, QStringLiteral("EXTRALONG1"), vd::XCode::Int32, QStringLiteral("twelve")));
             }));
         },
         1},
        {"a page grid of 3000 x 3000",
         [&](vd::Document &d) {
             record(d, "FLOORPLANPROPERTIES")->xprops().setValue(QStringLiteral("PAGECOLUMNS"), 3000);
             record(d, "FLOORPLANPROPERTIES")->xprops().setValue(QStringLiteral("PAGEROWS"), 3000);
             return QStringList{floorPlan + QStringLiteral("its page grid is 3000 columns x 3000 rows, not 1 to 9 pages: "
                                                           "now 1 column x 1 row (1 page)")};
         },
         [] { EXPECT_EQ(PageInfos[1].Columns * PageInfos[1].Rows, 1); }},
        {"a page grid of 40 x 1",
         [&](vd::Document &d) {
             record(d, "ESTIMATEPROPERTIES")->xprops().setValue(QStringLiteral("PAGECOLUMNS"), 40);
             return QStringList{QStringLiteral("Page setup of Estimates: repaired: its page grid is 40 columns x 1 rows, "
                                               "not 1 to 9 pages: now 1 column x 1 row (1 page)")};
         },
         [] { EXPECT_EQ(PageInfos[4].Columns * PageInfos[4].Rows, 1); }},
        {"a zoom of 1e300",
         [&](vd::Document &d) {
             record(d, "VERSIONINFOPROPERTIES")->xprops().setValue(QStringLiteral("PROJECTZOOM_VIEWSIZE_1"), 1e300);
             return QStringList{QStringLiteral("View of Floor Plans: repaired: its height is 1e+300 inches, which shows no "
                                               "drawing: now its pages are shown whole")};
         },
         {}},
        {"a zoom of 5e-324",
         [&](vd::Document &d) {
             record(d, "VERSIONINFOPROPERTIES")->xprops().setValue(QStringLiteral("PROJECTZOOM_VIEWSIZE_1"), 5e-324);
             return QStringList{QStringLiteral("View of Floor Plans: repaired: its height is 4.94066e-324 inches, which "
                                               "shows no drawing: now its pages are shown whole")};
         },
         {}},
        {"a scale ratio of 1:-48",
         [&](vd::Document &d) {
             record(d, "PROJECTINFOPROPERTIES")->xprops().setValue(QStringLiteral("SCALERATIO"), QVariantList{1.0, -48.0, 0.0});
             return QStringList{QStringLiteral("Scale ratio: repaired: it is 1:-48, not a ratio from 1:1 to 1:9999: now 1:48")};
         },
         [] { EXPECT_EQ(ProjectInfo.ScaleRatio[1], 48); }},
        {"a print selection of 1e12",
         [&](vd::Document &d) {
             record(d, "FLOORPLANPROPERTIES")->xprops().setValue(QStringLiteral("PAGESELECTIONBITS"), 1e12);
             return QStringList{floorPlan + QStringLiteral("its ticks for printing are 1e+12, no choice of its pages: now "
                                                           "every page is ticked")};
         },
         [] { EXPECT_EQ(PageInfos[1].PageSelectionBits, 0b10); }},
        {"a paper and a margin of 1e300",
         [&](vd::Document &d) {
             record(d, "FLOORPLANPROPERTIES")->xprops().setValue(QStringLiteral("PAPERWIDTH"), 1e300);
             record(d, "FLOORPLANPROPERTIES")->xprops().setValue(QStringLiteral("LEFTMARGIN"), 1e300);
             return QStringList{floorPlan + QStringLiteral("its paper is 1e+300 inches, no paper: now Generic Letter; its "
                                                           "left margin is 1e+300 inches, more than a paper has: now 0.5")};
         },
         [] {
             EXPECT_EQ(PageInfos[1].PaperWidth, 8.5f);
             EXPECT_EQ(PageInfos[1].LeftMargin, 0.5f);
         }},
        paperWidth("a paper 0 inches wide", 0),
        paperWidth("a paper -1 inches wide", -1),
        paperWidth("a paper 5e-324 inches wide", 5e-324),
        {"page 1's paper 0 inches wide",
         [&](vd::Document &d) {
             const auto paper = pageOne(d, true);
             paper->setWidth(0);
             return QStringList{QStringLiteral("Rectangle on Floor Plans pages (handle %1): repaired: it is the paper of page 1, "
                                               "0 by 8.5 inches, where the page setup makes it 11 by 8.5")
                                    .arg(paper->handle())
                                + laidOut};
         },
         paperShown},
        {"page 1's paper gone, its margins left",
         [&](vd::Document &d) {
             d.erase(pageOne(d, true));
             return QStringList{floorPlan + QStringLiteral("the paper of page 1 is missing") + laidOut};
         },
         paperShown},
        {"a retail percentage of 1e300",
         [&](vd::Document &d) {
             record(d, "VERSIONINFOPROPERTIES")->xprops().setValue(QStringLiteral("RETAILCOSTPERCENT"), 1e300);
             return QStringList{QStringLiteral(
                 "Project settings: repaired: its retail cost percentage is 1e+300, not from 0 to 300: now 0")};
         },
         {}},
        {"a symbol scaled 1e9", scaledAcross(1e9, false),
         [&] {
             auto symbol = vd::entityCast<vd::InsertEnt>(MainDrawing().findByHandle(outlet));
             ASSERT_TRUE(symbol);
             EXPECT_EQ(symbol->xScale(), symbol->yScale()); // its size kept
         }},
        {"a dimension style's arrows of 1e3 inches", arrows(1e3), {}},
        {"a dimension style's arrows of 1e9 inches", arrows(1e9), {}},
        {"a symbol scaled 1e4",
         [&](vd::Document &d) {
             auto symbol = vd::entityCast<vd::InsertEnt>(d.findByHandle(outlet));
             symbol->setXScale(1e4);
             symbol->setYScale(1e4);
             const QString now = QString::number(f, 'g', 6);
             return QStringList{QStringLiteral("Duplex Outlet on Floor Plans, Power (handle %1): repaired: horizontal scale "
                                               "is 10000, the symbol reaches beyond the drawing: now %2; vertical scale is "
                                               "10000, the symbol reaches beyond the drawing: now %2")
                                    .arg(outlet, now)};
         },
         [&] {
             // The symbol at 100 %, as it was placed; neither the view nor the exported page is dark.
             auto symbol = vd::entityCast<vd::InsertEnt>(MainDrawing().findByHandle(outlet));
             ASSERT_TRUE(symbol);
             EXPECT_DOUBLE_EQ(symbol->xScale(), f);
             EXPECT_DOUBLE_EQ(symbol->yScale(), f);
             ExpectDrawnWithoutBlackness("a symbol scaled 1e4", roomMiddle, onWall);
         }},
        {"a symbol scaled 1e7 across", scaledAcross(1e7, false), {}},
        outletScaled(-1, -1, QStringLiteral("mirrored, which no command does to a symbol and ") + notOfTheRatio, atItsPercent),
        outletScaled(-f, f, QStringLiteral("mirrored, which no command does to a symbol"), QStringLiteral("its size kept")),
        outletScaled(f, 2 * f, QStringLiteral("not the same across and down"), QStringLiteral("its size across")),
        outletScaled(1e-7, 1e-7, notOfTheRatio, atItsPercent), // below 1 % of any ratio's
        {"an outlet's scale at 100 % of 1 at 1:48, from which its Scale box would size it 48 times too large",
         [&](vd::Document &d) {
             label(d, outlet, 18, QStringLiteral("1"));
             return QStringList{QStringLiteral("Duplex Outlet on Floor Plans, Power (handle %1): repaired: its scale at 100 % in "
                                               "the label is 1, not its scale at the project's 1:48 (%2), which its Scale box "
                                               "sizes it from: now %2")
                                    .arg(outlet, QString::number(f, 'g', 6))};
         },
         [&] {
             EXPECT_NEAR(GETVALUEFROMSTRINGBYPOSITION(MainDrawing().findByHandle(outlet)->label(), 18, QStringLiteral(",")), f,
                         1e-15);
         }},
        {"a symbol scaled 1e9 carrying an extended property", scaledAcross(1e9, true),
         [&] {
             const vd::EntityPtr symbol = MainDrawing().findByHandle(outlet);
             ASSERT_TRUE(symbol);
             EXPECT_TRUE(symbol->xprops().find(QStringLiteral("NOTE")));
         }},
        {"a text style 1e6 inches high",
         [&](vd::Document &d) {
             d.textStyles().find(QStringLiteral("STANDARD"))->setHeight(1e6);
             return QStringList{QStringLiteral("Text style \"STANDARD\": repaired: height is 1e+06 inches, not 0 or from "
                                               "0.0277778 to 1.38889: now 0")};
         },
         {}},
        {"a wall's pattern a billionth of its size",
         [&](vd::Document &d) {
             const vd::EntityPtr w = d.findByHandle(wallHandle);
             w->setFillMode(12);
             w->setHatchBlock(QStringLiteral("ANSI31"));
             w->setHatchScale(1e-9);
             return QStringList{QStringLiteral("Wall on Floor Plans, Walls (handle %1): repaired: hatch scale is 1e-09, its "
                                               "lines would lie 3e-09 inches apart: now 1")
                                    .arg(wallHandle)};
         },
         {}},
        {"a cost that is no number",
         [&](vd::Document &d) {
             const vd::EntityPtr items = record(d, "SYMBOLDBINFOPROPERTIES");
             const QString key = QStringLiteral("%1_1").arg(mainItem);
             QStringList numbers = items->xprops().find(key)->toText().split(sep);
             const std::vector<RecordField> &fields = StoredItemFields(1);
             const CostPair pair = GetClassCostPair(numbers[0].toInt());
             const auto at = [&](RecordField field) { return std::find(fields.begin(), fields.end(), field) - fields.begin(); };
             const QString cost = numbers[at(pair.myCost)];
             numbers[at(pair.myCost)] = numbers[at(pair.storedRetail)] = QStringLiteral("nan");
             items->xprops().setValue(key, numbers.join(sep));
             const QStringList texts = items->xprops().find(QStringLiteral("%1_2").arg(mainItem))->toText().split(sep);
             const QString file = items->xprops().find(QStringLiteral("%1_4").arg(mainItem))->toText().trimmed();
             return QStringList{QStringLiteral("Project inventory item %1 \"%2\": repaired: my cost is \"nan\", not a number: "
                                               "now $%3, its cost in \"%4\"; retail cost is \"nan\", not a number: now "
                                               "reckoned from my cost")
                                    .arg(mainItem)
                                    .arg(texts[1].trimmed(), cost, file)};
         },
         {}},
        {"a cost of 1e11",
         [&](vd::Document &d) {
             const vd::EntityPtr items = record(d, "SYMBOLDBINFOPROPERTIES");
             const QString key = QStringLiteral("%1_1").arg(mainItem);
             QStringList numbers = items->xprops().find(key)->toText().split(sep);
             const std::vector<RecordField> &fields = StoredItemFields(1);
             const CostPair pair = GetClassCostPair(numbers[0].toInt());
             const auto at = [&](RecordField field) { return std::find(fields.begin(), fields.end(), field) - fields.begin(); };
             const QString cost = numbers[at(pair.myCost)];
             numbers[at(pair.myCost)] = QStringLiteral("1e11");
             items->xprops().setValue(key, numbers.join(sep));
             const QStringList texts = items->xprops().find(QStringLiteral("%1_2").arg(mainItem))->toText().split(sep);
             const QString file = items->xprops().find(QStringLiteral("%1_4").arg(mainItem))->toText().trimmed();
             return QStringList{QStringLiteral("Project inventory item %1 \"%2\": repaired: my cost is \"1e11\", more than the "
                                               "5 digits before the point the item editor takes: now $%3, its cost in \"%4\"")
                                    .arg(mainItem)
                                    .arg(texts[1].trimmed(), cost, file)};
         },
         {}},
        {"a wall of length 0, as a click on its chain's last point made it",
         [&](vd::Document &d) {
             // The room's top wall, its far end brought onto its near one.
             const auto top = topWall(d);
             if (!top)
                 return QStringList{QStringLiteral("(no top wall)")};
             std::vector<vd::Vertex> v = top->vertices();
             v[1] = v[0];
             v[2] = v[3];
             top->setVertices(v);
             label(d, top->handle(), 12, QStringLiteral("0"));
             return QStringList{QStringLiteral("Wall on Floor Plans, Walls (handle %1): dropped: it is a wall of length 0")
                                    .arg(top->handle())};
         },
         {}},
        {"a wall's length in its label that is no number",
         [&](vd::Document &d) {
             const vd::EntityPtr w = d.findByHandle(wallHandle);
             QString label = w->label();
             SetDataStringField(label, 12, QStringLiteral("nan"), QStringLiteral(","));
             w->setLabel(label);
             return QStringList{QStringLiteral("Wall on Floor Plans, Walls (handle %1): repaired: its length in the label "
                                               "is not a number: now as drawn, 144 inches long")
                                    .arg(wallHandle)};
         },
         [&] {
             EXPECT_NEAR(GETVALUEFROMSTRINGBYPOSITION(MainDrawing().findByHandle(wallHandle)->label(), 12, QStringLiteral(",")),
                         144, 1e-9);
         }},
    };
    // Each hostile file, what the program saved of it, its JSON twin compiled back, and what
    // the open told of it.
    struct Validated
    {
        const char *name;
        QString hostile, saved, back, shown;
    };
    std::vector<Validated> validated;
    // CTest runs the cases in parts (support/test_part.h), each beside the others; a case keeps
    // its number in every part.
    const TestPart part = TestPartFromEnvironment();
    ASSERT_TRUE(part.valid) << "QUORVEL_TEST_PART is not k/n";
    int n = 0;
    for (const Case &c : cases) {
        if (!RowInPart(part, std::size_t(n++)))
            continue;
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("case%1.vdf").arg(n), path = folder + QLatin1Char('/') + name;
        vd::Document doc;
        ASSERT_TRUE(doc.open(house));
        const QStringList told = c.damage(doc);
        ASSERT_TRUE(vd::saveDrawing(doc, path).ok());
        if (c.inBytes)
            c.inBytes(doc, path);
        const QByteArray onDisk = FileBytes(path);
        KeepScreenshotFile(path, QStringLiteral("damaged_project_%1.vdf").arg(n));

        QString shown;
        {
            // The project before it is not kept; the message is pictured when pictures are taken.
            ModalHandler answers([&n](QWidget *modal) {
                if (modal->windowTitle() == QLatin1String("Damaged Project"))
                    SaveScreenshot(modal, QStringLiteral("damaged_project_%1_message.png").arg(n));
                PressButton(QStringLiteral("No"))(modal);
            });
            QElapsedTimer opening;
            opening.start();
            OpenProjectFile(folder, name);
            EXPECT_LT(opening.elapsed(), 20000) << "the open took " << opening.elapsed() << " ms";
            for (const QString &m : answers.Messages)
                if (m.startsWith(QLatin1String("Damaged Project: ")))
                    shown = m;
            ASSERT_FALSE(shown.isEmpty()) << answers.Titles.join(QLatin1Char('|')).toStdString();
        }
        for (const QString &line : told)
            EXPECT_TRUE(shown.contains(QStringLiteral("\n- ") + line)) << line.toStdString() << "\n" << shown.toStdString();
        EXPECT_EQ(ToldObjectsOfMessage(shown).size(), told.size()) << shown.toStdString();
        EXPECT_TRUE(ActivityLog().contains(QStringLiteral("Damaged project: %1 (%2 found)").arg(name).arg(told.size())));
        EXPECT_TRUE(MainDrawing().modified());
        EXPECT_EQ(FileBytes(path), onDisk);
        ExpectViewShowsThePlan(roomMiddle, onWall);
        SaveScreenshot(MainForm, QStringLiteral("damaged_project_%1_opened.png").arg(n));
        if (c.pricedAsBefore)
            EXPECT_EQ(ReportTotal(), total);
        else
            EXPECT_NE(ReportTotal(), total);
        if (c.after)
            c.after();
        // What the program saves of the repaired project comes back quietly.
        const QString saved = QStringLiteral("saved%1.vdf").arg(n);
        {
            // Only a file of an older version is asked about.
            ModalHandler unasked(PressButton(QStringLiteral("Yes")));
            const bool written = SaveProjectFile(folder, saved);
            ASSERT_TRUE(unasked.Titles.isEmpty() || unasked.Titles == QStringList{QStringLiteral("Overwrite Older Project")})
                << unasked.Messages.join(QLatin1Char('|')).toStdString();
            ASSERT_TRUE(written);
        }

        // One check for every reader: vdftool validate fails on what the open told (below), and
        // the JSON twin compiles with the same repairs, said, into a file that is sound.
        const QString json = path + QStringLiteral(".json"), back = path + QStringLiteral(".back.vdf");
        const ToolRun twin = Vdftool({QStringLiteral("tojson"), path, json});
        EXPECT_EQ(twin.code, c.unreadInJson ? 1 : 0) << twin.err.toStdString();
        EXPECT_EQ(ToldObjects(twin.err).size(), c.unreadInJson) << twin.err.toStdString();
        const ToolRun compiled = Vdftool({QStringLiteral("fromjson"), json, back});
        EXPECT_EQ(compiled.code, 1);
        QStringList byTwin = ToldObjects(twin.err) + ToldObjects(compiled.err), byOpen = ToldObjectsOfMessage(shown);
        byTwin.sort();
        byOpen.sort();
        EXPECT_EQ(byTwin, byOpen) << compiled.err.toStdString();
        EXPECT_TRUE(compiled.err.contains(back + QStringLiteral(": written with the repairs above")));
        validated.push_back({c.name, path, folder + QLatin1Char('/') + saved, back, shown});
    }

    // vdftool validate reads many files at one start, each line naming its file: the hostile
    // files each fail on exactly what the open told, and what the program and fromjson wrote
    // of them is sound.
    QStringList hostile{QStringLiteral("validate")}, written{QStringLiteral("validate")};
    for (const Validated &v : validated) {
        hostile << v.hostile;
        written << v.saved << v.back;
    }
    const ToolRun told = Vdftool(hostile), sound = Vdftool(written);
    EXPECT_EQ(told.code, 1);
    EXPECT_EQ(sound.code, 0) << sound.err.toStdString();
    for (const Validated &v : validated) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(LinesOfFile(told.out, v.hostile), QStringList()) << "called sound";
        EXPECT_EQ(ToldObjects(LinesOfFile(told.err, v.hostile).join(QLatin1Char('\n'))), ToldObjectsOfMessage(v.shown))
            << told.err.toStdString();
        for (const QString &file : {v.saved, v.back})
            EXPECT_EQ(LinesOfFile(sound.out, file).size(), 1) << file.toStdString() << " is not called sound";
    }
}

// Objects the program leaves behind without their owner (a line that belongs to no category)
// are removed and logged at the open: no message, no mark, and vdftool calls the file sound.
TEST_F(DamagedProject, LeftoversGoQuietly)
{
    const std::vector<vd::EntityPtr> outlets = DrawRoomWithOutlets({PageBoundaries[1].MinX + 1, PageBoundaries[1].MinY + 1});
    ASSERT_EQ(outlets.size(), 2u);
    const QString folder = ProjectsFolder(), path = folder + QStringLiteral("/Leftovers.vdf");
    ASSERT_TRUE(SaveProjectFile(folder, QStringLiteral("House.vdf")));
    vd::Document doc;
    ASSERT_TRUE(doc.open(folder + QStringLiteral("/House.vdf")));
    auto stray = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &doc));
    stray->setLayerName(QStringLiteral("POWER"));
    stray->setEndPoint({1, 1});
    doc.add(stray);
    ASSERT_TRUE(vd::saveDrawing(doc, path).ok());

    ModalHandler answers;
    OpenProjectFile(folder, QStringLiteral("Leftovers.vdf"));
    EXPECT_EQ(answers.Titles, QStringList());
    EXPECT_FALSE(MainDrawing().modified());
    EXPECT_FALSE(MainDrawing().findByHandle(stray->handle()));
    EXPECT_TRUE(ActivityLog().contains(QStringLiteral("  - Line on Floor Plans, Power (handle %1): it belongs to no category "
                                                       "(its label is empty)")
                                           .arg(stray->handle())));
    EXPECT_EQ(Vdftool({QStringLiteral("validate"), path}).code, 0);
}

// What the program reads as the earlier versions did is no damage: a key or a record kind no
// version writes is kept as it is, a text kept as a number is that text, an access level outside
// the codes acts as the most open one (editing "Display, Editing", printing "Allow Printing"),
// and a head whose handle seed leaves no room for new objects takes its seed from its objects.
// The file opens with no message and unmarked, vdftool calls it sound, and a save after an edit
// keeps them.
TEST_F(DamagedProject, WhatTheProgramReadsAsItIsIsKeptAndNotTold)
{
    const std::vector<vd::EntityPtr> outlets = DrawRoomWithOutlets({PageBoundaries[1].MinX + 1, PageBoundaries[1].MinY + 1});
    ASSERT_EQ(outlets.size(), 2u);
    const QString folder = ProjectsFolder(), name = QStringLiteral("Kept.vdf"), path = folder + QLatin1Char('/') + name;
    ASSERT_TRUE(SaveProjectFile(folder, QStringLiteral("House.vdf")));
    const QString total = ReportTotal();
    vd::Document doc;
    ASSERT_TRUE(doc.open(folder + QStringLiteral("/House.vdf")));
    const vd::EntityPtr version = GetMainPropertyObjectProcedure(doc, QStringLiteral("VERSIONINFOPROPERTIES"));
    ASSERT_TRUE(version);
    version->xprops().add(vd::XProp::real(QStringLiteral("LATERSETTING"), 42));
    version->xprops().setValue(QStringLiteral("EDITLOCKLEVEL"), 99);
    version->xprops().setValue(QStringLiteral("PRINTLOCKLEVEL"), 7);
    version->xprops().replaceAt(version->xprops().indexOf(QStringLiteral("OWNERNAME")),
                                vd::XProp::real(QStringLiteral("OWNERNAME"), 1234));
    auto later = vd::createEntity(vd::EntityKind::Rect, &doc);
    later->setLayerName(QStringLiteral("PROPERTIES"));
    later->setLabel(QStringLiteral("LATERPROPERTIES"));
    later->xprops().add(vd::XProp::text(QStringLiteral("NOTE"), QStringLiteral("kept")));
    doc.add(later);
    ASSERT_TRUE(vd::saveDrawing(doc, path).ok());
    {
        DrawingBytes bytes = DrawingBytes::fromFile(path);
        ASSERT_TRUE(bytes.valid());
        ASSERT_TRUE(bytes.changeHead([](QCborMap &head) { head[1] = qint64(1) << 62; })); // its handle seed
        ASSERT_TRUE(bytes.save(path));
    }
    EXPECT_EQ(Vdftool({QStringLiteral("validate"), path}).code, 0);

    {
        ModalHandler answers;
        OpenProjectFile(folder, name);
        EXPECT_EQ(answers.Titles, QStringList());
    }
    EXPECT_FALSE(MainDrawing().modified());
    EXPECT_EQ(ReportTotal(), total);
    EXPECT_TRUE(ProjectEditingAllowed());
    EXPECT_TRUE(ProjectPrintingAllowed());
    EXPECT_TRUE(MainForm->commandbarMainMenu()->IsEnabled(MenuId::Edit));
    EXPECT_TRUE(MainForm->commandbarMainMenu()->IsEnabled(MenuId::Print));
    EXPECT_EQ(VersionInfo.OwnerName.toStdString(), "1234");

    // An edit and a save: the stored levels, the later key and record stay as they were.
    const vd::EntityPtr wall = Wall({PageBoundaries[1].MinX + 2, PageBoundaries[1].MinY + 5}, {PageBoundaries[1].MinX + 4, PageBoundaries[1].MinY + 5});
    ASSERT_TRUE(wall);
    ASSERT_TRUE(SaveProjectFile(folder, name));
    vd::Document saved;
    ASSERT_TRUE(saved.open(path));
    const vd::EntityPtr record = GetMainPropertyObjectProcedure(saved, QStringLiteral("VERSIONINFOPROPERTIES"));
    ASSERT_TRUE(record && record->xprops().find(QStringLiteral("LATERSETTING")));
    EXPECT_EQ(record->xprops().find(QStringLiteral("LATERSETTING"))->toDouble(), 42);
    EXPECT_EQ(record->xprops().find(QStringLiteral("EDITLOCKLEVEL"))->toDouble(), 99);
    EXPECT_EQ(record->xprops().find(QStringLiteral("PRINTLOCKLEVEL"))->toDouble(), 7);
    EXPECT_EQ(record->xprops().find(QStringLiteral("OWNERNAME"))->toText().toStdString(), "1234");
    const vd::EntityPtr kept = GetMainPropertyObjectProcedure(saved, QStringLiteral("LATERPROPERTIES"));
    ASSERT_TRUE(kept && kept->xprops().find(QStringLiteral("NOTE")));
    EXPECT_EQ(Vdftool({QStringLiteral("validate"), path}).code, 0);
    ModalHandler again;
    OpenProjectFile(folder, name);
    EXPECT_EQ(again.Titles, QStringList());
}
