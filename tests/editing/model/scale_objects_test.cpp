/*
 * Checks how drawing objects are rescaled when the scale ratio changes. It covers which labelled
 * entities count as scalable and how ScaleCopiedObjects moves and resizes them about the origin by
 * the new factor over the old one, either within a named selection set or across category layers.
 * It also covers how the RescaleDrawingObjects hook installed by InstallEditingModelServices
 * applies this to the main drawing, including a fresh text box layout. Helpers build labelled
 * polylines, rectangles and inserts, and tests that install the hook reset the tool services and
 * clear the main drawing before they end.
 */
#include "editing/model/scale_objects.h"

#include "canvas/model/style_tables.h"
#include "canvas/model/tool_prompts.h"
#include "canvas/model/tool_record.h"
#include "canvas/model/tool_services.h"
#include "libraries/model/text_boxes.h"
#include "platform/vd/vd.h"
#include "document/model/main_drawing.h"
#include "editing/model/selectable_layers.h"
#include "plan/model/curved_wire.h"
#include "platform/vd/vd_document.h"

#include <gtest/gtest.h>

namespace {
// Labels stay as whole comma-separated strings; this wall label is shared by the selection test
// and the main-drawing hook test, which both expect the same halved corner (10,20) to (5,10).
const QString WallLabel = QStringLiteral("1,1,1,1,1,0,1,0,0,0,4.5,48,Stud Wall,Walls,0,KEY,Walls,0,");
const QString CurvedWireLabel = QStringLiteral("1,4,254,1,1,0,0,0,0,0,0,1,Wire,Wires,0,,Kitchen");

// Builds an open or closed polyline from plain points, giving every vertex a zero bulge so only
// straight segments exist before any smoothing.
std::shared_ptr<vd::PolylineEnt> Polyline(const QString &layer, const QString &label, std::vector<vd::Pt> pts)
{
    auto p = std::make_shared<vd::PolylineEnt>();
    std::vector<vd::Vertex> v;
    for (const vd::Pt &pt : pts)
        v.push_back({pt.x, pt.y, 0});
    p->setVertices(std::move(v));
    p->setLayerName(layer);
    p->setLabel(label);
    return p;
}

// The rectangle is described by its insertion corner plus width and height, so scaling about the
// origin must change all three: (8,8) with 4 by 2 becomes (4,4) with 2 by 1 at half scale.
std::shared_ptr<vd::RectEnt> Rect(const QString &layer, const QString &label, vd::Pt ins, double w, double h)
{
    auto r = std::make_shared<vd::RectEnt>();
    r->setInsertionPoint(ins);
    r->setWidth(w);
    r->setHeight(h);
    r->setLayerName(layer);
    r->setLabel(label);
    return r;
}

// Only the insertion point is set here, so the scale factors read after rescaling come from the
// code under test.
std::shared_ptr<vd::InsertEnt> Insert(const QString &layer, const QString &label, vd::Pt ins)
{
    auto i = std::make_shared<vd::InsertEnt>();
    i->setInsertionPoint(ins);
    i->setLayerName(layer);
    i->setLabel(label);
    return i;
}

class ScaleObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override { doc.clear(); }
    vd::Document doc;
};
} // namespace

// Each case pairs a label with the entity kind it sits on, because the same leading category can
// be scalable on a rectangle or an insert depending on a different field; a label-category insert
// stays 0 even with field 15 set to 1, and an empty label is never scalable.
TEST(IsScalableObject, FollowsCategoryKindAndScaleReference)
{
    struct Case
    {
        const char *what;
        bool insert;
        QString label;
        long scalable;
    };
    for (const Case &c : {
             Case{"wall", false, WallLabel, 1},
             Case{"floor-plan rectangle, reference 1", false, "1,0,-3,0,0,0,0,0,0,100,0,1", 1},
             Case{"floor-plan rectangle, reference 0", false, "1,0,-3,0,0,0,0,0,0,100,0,0", 0},
             Case{"floor-plan rectangle, no reference", false, "1,0,-3", 0},
             Case{"symbol", true, "1,4,12,1,0,0,0,0,0,100,0,0,0,0,0", 1},
             Case{"floor-plan smart block, field 15 1", true, "1,0,10101,0,0,0,0,0,0,0,0,0,a,b,1", 1},
             Case{"floor-plan smart block, field 15 0", true, "1,0,10101,0,0,0,0,0,0,0,0,1,a,b,0", 0},
             Case{"floor-plan graphic object, field 15 1", true, "1,0,10201,0,0,0,0,0,0,0,0,0,a,b,1", 1},
             Case{"document rectangle, reference 1", false, "2,0,-3,0,0,0,0,0,0,0,0,1", 1},
             Case{"document rectangle, reference 0", false, "2,0,-3,0,0,0,0,0,0,0,0,0", 0},
             Case{"invoice smart block, field 15 1", true, "3,0,10101,0,0,0,0,0,0,0,0,0,a,b,1", 1},
             Case{"label graphic object, field 15 1", true, "6,0,10201,0,0,0,0,0,0,0,0,0,a,b,1", 0},
             Case{"label other insert", true, "6,0,5,0,0,0,0,0,0,0,0,1,a,b,1", 0},
             Case{"ruler", false, "7,0,1,0,0,0,0,0,0,0,0,1", 0},
             Case{"no label", false, "", 0},
         }) {
        // The entity is otherwise empty, so the result can rest only on its kind and label.
        vd::EntityPtr e = c.insert ? vd::EntityPtr(std::make_shared<vd::InsertEnt>()) : vd::EntityPtr(std::make_shared<vd::RectEnt>());
        e->setLabel(c.label);
        EXPECT_EQ(IsScalableObject(*e), c.scalable) << c.what;
    }
}

// With the old factor 1/48 and the new 1/96 the ratio is 0.5, so every scalable selected point is
// halved about the origin.
TEST_F(ScaleObjectsTest, RescalingASelectionHalvesScalableObjectsAboutTheOrigin)
{
    auto wall = Polyline("WALLS", WallLabel, {{10, 20}, {58, 20}, {58, 24.5}, {10, 24.5}, {10, 20}});
    auto symbol = Insert("POWER", "1,4,12,1,0,0,0,0,0,100,0,0,0,0,0", {30, 40});
    auto fixedRect = Rect("FLOORPLAN", "1,0,-3,0,0,0,0,0,0,100,0,0", {8, 8}, 4, 2);
    auto scaledRect = Rect("FLOORPLAN", "1,0,-3,0,0,0,0,0,0,100,0,1", {8, 8}, 4, 2);
    // Identical to scaledRect but left out of set "0", to show that a named set limits the rescale
    // to its members.
    auto outside = Rect("FLOORPLAN", "1,0,-3,0,0,0,0,0,0,100,0,1", {8, 8}, 4, 2);
    for (const vd::EntityPtr &e : std::vector<vd::EntityPtr>{wall, symbol, fixedRect, scaledRect, outside})
        doc.add(e);
    vd::SelectionSet *set = doc.sets().open("0");
    for (const vd::EntityPtr &e : std::vector<vd::EntityPtr>{wall, symbol, fixedRect, scaledRect})
        set->add(e);

    // The set name "0" confines the work to the set opened above.
    ScaleCopiedObjects(doc, "0", 1.0 / 48, 1.0 / 96, false);

    // The wall's 4.5 thickness becomes 2.25, shown by the y values going from 20 and 24.5 to 10
    // and 12.25.
    const std::vector<vd::Pt> wallPts{{5, 10}, {29, 10}, {29, 12.25}, {5, 12.25}, {5, 10}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(wall->vertexAt(i).x, wallPts[i].x);
        EXPECT_DOUBLE_EQ(wall->vertexAt(i).y, wallPts[i].y);
    }
    EXPECT_EQ(symbol->insertionPoint(), (vd::Pt{15, 20}));
    EXPECT_DOUBLE_EQ(symbol->xScale(), 0.5);
    EXPECT_DOUBLE_EQ(symbol->yScale(), 0.5);
    EXPECT_EQ(fixedRect->insertionPoint(), (vd::Pt{8, 8}));
    EXPECT_EQ(fixedRect->width(), 4);
    EXPECT_EQ(fixedRect->height(), 2);
    EXPECT_EQ(scaledRect->insertionPoint(), (vd::Pt{4, 4}));
    EXPECT_DOUBLE_EQ(scaledRect->width(), 2);
    EXPECT_DOUBLE_EQ(scaledRect->height(), 1);
    EXPECT_EQ(outside->width(), 4); // not in the set
    EXPECT_EQ(set->count(), 4);
}

// The smoothed wire's corner arcs keep their size while the straight runs between them are halved,
// so (8,0) becomes a 0.5 arc from (3.5,0) to (4,0.5).
TEST_F(ScaleObjectsTest, CurvedWireCornersKeepTheirSize)
{
    // Smoothing before adding turns the two corners into arc segments, which gives the six
    // vertices checked later.
    auto wire = Polyline("POWER", CurvedWireLabel, {{0, 0}, {8, 0}, {8, 8}, {16, 8}});
    SmoothCurvedWire(wire, 0.5);
    doc.add(wire);
    // This label differs from the curved wire's in its fourth field, and this wire gets no
    // smoothing, so it must be scaled like any other polyline.
    auto straightWire = Polyline("POWER", "1,4,254,2,1,0,0,0,0,0,0,1,Wire,Wires,0,,Kitchen", {{0, 0}, {8, 0}, {8, 8}});
    doc.add(straightWire);

    ScaleCopiedObjects(doc, QString(), 1.0 / 48, 1.0 / 96, false);

    ASSERT_EQ(wire->vertexCount(), 6);
    EXPECT_EQ(wire->url(), "0.5,0,0,0.5");
    const std::vector<vd::Vertex> expected{{0, 0, 0}, {3.5, 0, 0.5}, {4, 0.5, 0}, {4, 3.5, -0.5}, {4.5, 4, 0}, {8, 4, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(wire->vertexAt(i).x, expected[i].x, 1e-12) << i;
        EXPECT_NEAR(wire->vertexAt(i).y, expected[i].y, 1e-12) << i;
        EXPECT_NEAR(wire->vertexAt(i).bulge, expected[i].bulge, 1e-12) << i;
    }
    // Other wires are only scaled.
    ASSERT_EQ(straightWire->vertexCount(), 3);
    EXPECT_EQ(straightWire->vertexAt(1).pt(), (vd::Pt{4, 0}));
}

// With no set name, layers are chosen by category; from 1/96 to 1/48 the ratio is 2, so (2,2) with
// width 4 becomes (4,4) with width 8 on FLOORPLAN and LABEL, while PROPERTIES and FLOORPLAN_PAPER
// keep width 4.
TEST_F(ScaleObjectsTest, WithoutASetEveryCategoryLayerIsRescaled)
{
    auto plan = Rect("FLOORPLAN", "1,0,-3,0,0,0,0,0,0,100,0,1", {2, 2}, 4, 4);
    auto page = Rect("LABEL", "6,0,-3,0,0,0,0,0,0,100,0,1", {2, 2}, 4, 4);
    auto record = Rect("PROPERTIES", "1,0,-3,0,0,0,0,0,0,100,0,1", {2, 2}, 4, 4);
    auto paper = Rect("FLOORPLAN_PAPER", "1,0,-3,0,0,0,0,0,0,100,0,1", {2, 2}, 4, 4);
    for (const vd::EntityPtr &e : std::vector<vd::EntityPtr>{plan, page, record, paper})
        doc.add(e);

    ScaleCopiedObjects(doc, QString(), 1.0 / 96, 1.0 / 48, false);

    EXPECT_EQ(plan->insertionPoint(), (vd::Pt{4, 4}));
    EXPECT_EQ(plan->width(), 8);
    EXPECT_EQ(page->width(), 8);
    EXPECT_EQ(record->width(), 4);
    EXPECT_EQ(paper->width(), 4);
    EXPECT_EQ(doc.sets().count(), 0); // no scratch set left behind
}

// Equal factors, a zero factor on either side, and a set name that does not exist must each leave
// the rectangle and the document's modified flag alone.
TEST_F(ScaleObjectsTest, NothingChangesWithoutAFactor)
{
    auto rect = Rect("FLOORPLAN", "1,0,-3,0,0,0,0,0,0,100,0,1", {2, 2}, 4, 4);
    doc.add(rect);
    doc.sets().open("0")->add(rect);
    // Clearing the flag first lets the final check show that none of the four calls marked the
    // document.
    doc.setModified(false);
    struct Case
    {
        QString set;
        double from, to;
    };
    for (const Case &c : {Case{"", 0.5, 0.5}, Case{"", 0, 0.5}, Case{"", 0.5, 0}, Case{"missing", 1, 2}}) {
        ScaleCopiedObjects(doc, c.set, c.from, c.to, false);
        EXPECT_EQ(rect->width(), 4) << c.from << " to " << c.to;
    }
    EXPECT_FALSE(doc.modified());
}

TEST_F(ScaleObjectsTest, RescaleHookActsOnTheMainDrawing)
{
    vd::Document &main = MainDrawing();
    main.clear();
    auto wall = Polyline("WALLS", WallLabel, {{10, 20}, {58, 20}, {58, 24.5}, {10, 24.5}, {10, 20}});
    main.add(wall);
    // The hook is reached only through the global tool services, so they are reset at the end to
    // keep later tests from seeing it.
    InstallEditingModelServices();
    ToolServices.RescaleDrawingObjects(1.0 / 48, 1.0 / 96);
    EXPECT_EQ(wall->vertexAt(0).pt(), (vd::Pt{5, 10}));
    ResetToolServices();
    main.clear();
}

// Sub-category -1 lists every layer of the main category, and main category 0 lists all eleven; a
// sub-category picks a single layer.
TEST(GetSelectableLayerNames, ListsTheLayersOfACategory)
{
    struct Case
    {
        long main, sub;
        QStringList layers;
    };
    for (const Case &c : {
             Case{0, -1, {"FLOORPLAN", "WALLS", "APPLIANCES", "PLUMBING", "POWER", "STRUCTURED", "DOCUMENT", "ESTIMATE",
                          "INVOICE", "LABEL", "INVENTORY"}},
             Case{1, -1, {"FLOORPLAN", "WALLS", "APPLIANCES", "PLUMBING", "POWER", "STRUCTURED"}},
             Case{1, 0, {"FLOORPLAN"}},
             Case{1, 4, {"POWER"}},
             Case{2, 0, {"DOCUMENT"}},
             Case{3, -1, {"INVOICE"}},
             Case{5, 0, {"INVENTORY"}},
         }) {
        EXPECT_EQ(GetSelectableLayerNames(c.main, c.sub), c.layers) << c.main << "," << c.sub;
    }
}

namespace {
// Each string's first extent value is just its character count and the other two are fixed, with
// the font arguments ignored, so line wrapping depends only on the text.
class CharMetrics : public vd::TextMetrics
{
public:
    vd::TextExtent measure(const QString &, int, const QString &text) const override
    {
        return {double(text.size()), 0.6, 0.2};
    }
};

// Collects the primary's own position only if it is a text entity, then one position per handle in
// the lines field; handles that are empty, not found or not text are skipped.
std::vector<vd::Pt> LinePositions(vd::Document &d, const vd::EntityPtr &primary)
{
    std::vector<vd::Pt> out;
    if (const auto t = vd::entityCast<vd::TextEnt>(primary))
        out.push_back(t->insertionPoint());
    for (const QString &h : TextBoxUrlField(*primary, TextBoxLinesField).split(',', Qt::SkipEmptyParts))
        if (const auto t = vd::entityCast<vd::TextEnt>(d.findByHandle(h)))
            out.push_back(t->insertionPoint());
    return out;
}
} // namespace

// A new scale ratio lays every text box out again (here one whose text changed since its
// last layout): its lines stand where a fresh layout of the rescaled box puts them.
TEST_F(ScaleObjectsTest, ANewScaleRatioLaysTextBoxesOutAgain)
{
    vd::setTextMetrics(std::make_shared<CharMetrics>());
    InitPenStyleTable();
    InitilizeDrawingToolValues();
    DrawingToolInfo tool;
    tool.TextStyle = vd::TextStyle(QString(), QStringLiteral("Arial"), 0.08, 1024);
    vd::Document &main = MainDrawing();
    main.clear();
    auto rect = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &main));
    rect->setInsertionPoint({1, 1});
    rect->setWidth(0.9);
    rect->setHeight(1);
    rect->setLayerName(QStringLiteral("FLOORPLAN"));
    // The box is 0.9 wide with 0.08-high text, which is narrow enough that the sentence must wrap
    // onto more than one line.
    rect->setLabel(QStringLiteral("1,0,-7,0,1,1,1,0,0,0,0,1,,,0,,,1,"));
    vd::EntityPtr primary = rect;
    QString text = QStringLiteral("the quick brown fox jumps over the lazy dog");
    CreateTextBoxParts(main, primary, tool, text, 0);
    UpdateTextBox(main, primary, false);
    ASSERT_FALSE(TextBoxUrlField(*primary, TextBoxLinesField).isEmpty()) << "the text wraps";
    const size_t before = LinePositions(main, primary).size();
    const QString longer = text + QStringLiteral(" and the quick brown fox jumps again");
    // Changing the text and prepared text fields without calling UpdateTextBox leaves the box
    // stale, so only the rescale can add the extra lines.
    SetTextBoxUrlField(primary, TextBoxTextField, longer);
    SetTextBoxUrlField(primary, TextBoxPreparedTextField, MarkTextWordBreaks(longer));

    InstallEditingModelServices();
    // A factor of 2 here means the line positions must come from a new layout of the enlarged box,
    // not from doubling the old positions.
    ToolServices.RescaleDrawingObjects(1.0 / 96, 1.0 / 48);
    const std::vector<vd::Pt> rescaled = LinePositions(main, primary);
    EXPECT_GT(rescaled.size(), before);

    // A second, direct layout of the already rescaled box gives the reference positions that the
    // hook's result must match within 1e-9.
    UpdateTextBox(main, primary, false);
    const std::vector<vd::Pt> fresh = LinePositions(main, primary);
    ASSERT_EQ(rescaled.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_NEAR(rescaled[i].x, fresh[i].x, 1e-9) << i;
        EXPECT_NEAR(rescaled[i].y, fresh[i].y, 1e-9) << i;
    }
    ResetToolServices();
    main.clear();
}
