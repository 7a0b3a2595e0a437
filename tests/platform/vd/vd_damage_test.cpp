// Damaged numbers in a drawing file: every read drops an object whose place or size is no
// number or far beyond any plan, gives any other such number its default, and says which.
#include "platform/vd/vd.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace vd;

namespace {

// Stands for the damaged number while the drawing is made; the file then holds the damage.
constexpr double Marker = 1234567.5;

template <class T> std::shared_ptr<T> Add(Document &doc, EntityKind kind)
{
    auto e = std::static_pointer_cast<T>(createEntity(kind, &doc));
    doc.add(e);
    return e;
}

std::shared_ptr<PolylineEnt> AddWall(Document &doc, double x, double bulge = 0)
{
    auto wall = Add<PolylineEnt>(doc, EntityKind::Polyline);
    wall->setLayerName(QStringLiteral("WALLS"));
    wall->setVertices({{0, 0, bulge}, {x, 0, 0}, {144, 6, 0}, {0, 6, 0}, {0, 0, 0}});
    return wall;
}

// The drawing with the marker written as `damage` ("NaN", "-Infinity", 1e+39), read back.
void ReadDamaged(const Document &made, const QByteArray &damage, Document &back)
{
    QByteArray json = QJsonDocument(drawingToJson(made)).toJson(QJsonDocument::Compact);
    ASSERT_EQ(json.count("1234567.5"), 1) << json.toStdString();
    json.replace("1234567.5", damage);
    const FileResult r = readDrawing(back, json);
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
}

struct Variant
{
    QByteArray damage;
    QString fault;
};
const Variant Variants[] = {
    {"\"NaN\"", QStringLiteral("is not a number")},
    {"\"-Infinity\"", QStringLiteral("is infinite")},
    {"1e+39", QStringLiteral("is 1e+39, far beyond any plan")},
};

} // namespace

TEST(DrawingDamage, EachKindDropsOrRepairsWhatItCannotDraw)
{
    struct Case
    {
        const char *name;
        std::function<void(Document &)> make;
        const char *done; // %1 is the fault
        std::function<void(const Document &)> after;
    };
    const Case cases[] = {
        {"a wall's corner", [](Document &d) { AddWall(d, Marker); }, "dropped: corner 2 %1",
         [](const Document &d) { EXPECT_EQ(d.count(), 0); }},
        {"a wall's curve", [](Document &d) { AddWall(d, 144, Marker); }, "repaired: curve after corner 1 %1: now 0",
         [](const Document &d) {
             ASSERT_EQ(d.count(), 1);
             EXPECT_EQ(entityCast<PolylineEnt>(d.entityAt(0))->vertices()[0].bulge, 0);
             EXPECT_EQ(entityCast<PolylineEnt>(d.entityAt(0))->vertices()[1].x, 144);
         }},
        {"a line's end", [](Document &d) { Add<LineEnt>(d, EntityKind::Line)->setEndPoint({1, Marker}); },
         "dropped: end point %1", {}},
        {"a rectangle's width", [](Document &d) { Add<RectEnt>(d, EntityKind::Rect)->setWidth(Marker); },
         "dropped: width %1", {}},
        {"a rectangle's rotation", [](Document &d) { Add<RectEnt>(d, EntityKind::Rect)->setRotation(Marker); },
         "repaired: rotation %1: now 0", {}},
        {"a circle's radius", [](Document &d) { Add<CircleEnt>(d, EntityKind::Circle)->setRadius(Marker); },
         "dropped: radius %1", {}},
        {"an arc's end", [](Document &d) { Add<ArcEnt>(d, EntityKind::Arc)->setEndAngle(Marker); }, "dropped: end angle %1",
         {}},
        {"an ellipse's end", [](Document &d) {
             auto e = Add<EllipseEnt>(d, EntityKind::Ellipse);
             e->setMajorLength(2);
             e->setMinorLength(1);
             e->setStartAngle(0.5);
             e->setEndAngle(Marker);
         },
         "repaired: end angle %1, the whole ellipse is shown: now 0",
         [](const Document &d) { EXPECT_TRUE(entityCast<EllipseEnt>(d.entityAt(0))->isWhole()); }},
        {"a text's height", [](Document &d) { Add<TextEnt>(d, EntityKind::Text)->setHeight(Marker); },
         "repaired: text height %1: now 0.125", {}},
        {"a dimension's point", [](Document &d) { Add<DimensionEnt>(d, EntityKind::Dimension)->setDefPoint2({Marker, 0}); },
         "dropped: second point %1", {}},
        {"a symbol's place", [](Document &d) { Add<InsertEnt>(d, EntityKind::Insert)->setInsertionPoint({0, Marker}); },
         "dropped: position %1", {}},
        {"a symbol's scale", [](Document &d) {
             auto symbol = Add<InsertEnt>(d, EntityKind::Insert);
             symbol->setXScale(-0.25); // mirrored
             symbol->setYScale(Marker);
         },
         "repaired: vertical scale %1: now 0.25 (as the horizontal scale)",
         [](const Document &d) { EXPECT_EQ(entityCast<InsertEnt>(d.entityAt(0))->yScale(), 0.25); }},
        {"a hatch's scale", [](Document &d) { AddWall(d, 144)->setHatchScale(Marker); }, "repaired: hatch scale %1: now 1",
         {}},
        {"a record's place", [](Document &d) {
             auto r = Add<RectEnt>(d, EntityKind::Rect);
             r->setInsertionPoint({Marker, 1});
             r->xprops().add(XProp::real(QStringLiteral("PAPERWIDTH"), 8.5));
         },
         "repaired: corner %1: now 0",
         [](const Document &d) {
             ASSERT_EQ(d.count(), 1); // the data it keeps matters, not where it lies
             EXPECT_EQ(entityCast<RectEnt>(d.entityAt(0))->insertionPoint().x, 0);
             EXPECT_EQ(d.entityAt(0)->xprops().find(QStringLiteral("PAPERWIDTH"))->toDouble(), 8.5);
         }},
        {"a part of a block", [](Document &d) {
             Block *b = d.blocks().add(QStringLiteral("OUTLET"));
             auto c = std::static_pointer_cast<CircleEnt>(createEntity(EntityKind::Circle, &d));
             c->setCenterPoint({Marker, 0});
             b->add(c);
             auto keep = std::static_pointer_cast<CircleEnt>(createEntity(EntityKind::Circle, &d));
             keep->setRadius(1);
             b->add(keep);
         },
         "dropped: centre %1",
         [](const Document &d) {
             EXPECT_EQ(d.blocks().find(QStringLiteral("OUTLET"))->count(), 1);
             EXPECT_EQ(d.readDamage()[0].block, "OUTLET");
         }},
        {"a dimension style's arrows", [](Document &d) {
             DimStyle s(QStringLiteral("Plan"));
             s.setArrowSize(Marker);
             d.dimStyles().add(s);
         },
         "repaired: arrow size %1: now 0.125", {}},
    };
    for (const Case &c : cases) {
        for (const Variant &v : Variants) {
            SCOPED_TRACE(std::string(c.name) + " " + v.damage.toStdString());
            Document made;
            c.make(made);
            Document back;
            ReadDamaged(made, v.damage, back);
            ASSERT_EQ(back.readDamage().size(), 1u);
            EXPECT_EQ(back.readDamage()[0].doneText(), QString::fromLatin1(c.done).arg(v.fault));
            if (c.after) {
                c.after(back);
            } else if (back.readDamage()[0].dropped) {
                EXPECT_EQ(back.count(), 0);
            }
            // Nothing damaged is left: the drawing saves, and a second look finds nothing.
            EXPECT_NO_THROW(writeDrawing(back));
            EXPECT_TRUE(repairDamage(back).empty());
        }
    }
}

// A pen is clamped to the widest pen when it is read and when it is drawn; a pen that is no
// width at all is the thinnest.
TEST(DrawingDamage, APenIsNeverWiderThanTheWidestPen)
{
    const struct
    {
        QByteArray damage;
        const char *done;
        double now;
    } cases[] = {
        {"1.2e+39", "repaired: pen width is 1.2e+39 inches, wider than the widest pen: now 72 points", kMaxPenWidth},
        {"\"NaN\"", "repaired: pen width is not a number: now 0 points", 0},
        {"-2", "repaired: pen width is below 0: now 0 points", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.damage.toStdString());
        Document made;
        AddWall(made, 144)->setPenWidth(Marker);
        Document back;
        ReadDamaged(made, c.damage, back);
        ASSERT_EQ(back.count(), 1);
        EXPECT_EQ(back.entityAt(0)->penWidth(), c.now);
        ASSERT_EQ(back.readDamage().size(), 1u);
        EXPECT_EQ(back.readDamage()[0].doneText(), c.done);
    }
    EXPECT_EQ(drawnPenWidth(1.2e39), kMaxPenWidth);
    EXPECT_EQ(drawnPenWidth(std::nan("")), 0);
    EXPECT_EQ(drawnPenWidth(0.25), 0.25);

    // The binary file reads the same way, and the widest pen and the farthest corner a
    // drawing holds are no damage.
    Document made;
    AddWall(made, kMaxCoordinate)->setPenWidth(kMaxPenWidth);
    AddWall(made, 144)->setPenWidth(1.2e39);
    Document back;
    ASSERT_TRUE(readDrawing(back, writeDrawing(made)).ok());
    ASSERT_EQ(back.count(), 2);
    ASSERT_EQ(back.readDamage().size(), 1u);
    EXPECT_EQ(back.readDamage()[0].entity, back.entityAt(1));
    EXPECT_EQ(back.entityAt(1)->penWidth(), kMaxPenWidth);
}

// A record's number that is no number is set to 0 and named; the drawing's settings and
// styles get their defaults; a polyline of many broken corners is told in a few lines.
TEST(DrawingDamage, RecordsSettingsAndLongListsAreToldShortly)
{
    Document made;
    auto record = Add<RectEnt>(made, EntityKind::Rect);
    record->xprops().add(XProp::real(QStringLiteral("RETAILCOSTPERCENT"), Marker));
    record->xprops().add(XProp::real(QStringLiteral("PAGESELECTIONBITS"), 2147483646)); // large is no damage here
    Document back;
    ReadDamaged(made, "\"Infinity\"", back);
    ASSERT_EQ(back.readDamage().size(), 1u);
    EXPECT_EQ(back.readDamage()[0].doneText(), "repaired: value \"RETAILCOSTPERCENT\" is infinite: now 0");
    EXPECT_EQ(back.entityAt(0)->xprops().find(QStringLiteral("RETAILCOSTPERCENT"))->toDouble(), 0);

    Document settings;
    CurrentSettings s = settings.settings();
    s.textHeight = Marker;
    settings.setSettings(s);
    ReadDamaged(settings, "\"NaN\"", back);
    ASSERT_EQ(back.readDamage().size(), 1u);
    EXPECT_EQ(back.readDamage()[0].table, "the drawing's settings");
    EXPECT_EQ(back.readDamage()[0].doneText(), "repaired: text height is not a number: now 0.125");

    Document broken;
    auto outline = Add<PolylineEnt>(broken, EntityKind::Polyline);
    std::vector<Vertex> corners(20, Vertex{1e39, 0, 0});
    outline->setVertices(corners);
    ASSERT_TRUE(readDrawing(back, writeDrawing(broken)).ok());
    ASSERT_EQ(back.readDamage().size(), 1u);
    EXPECT_EQ(back.readDamage()[0].what,
              QStringList({"corner 1 is 1e+39, far beyond any plan", "corner 2 is 1e+39, far beyond any plan",
                           "corner 3 is 1e+39, far beyond any plan", "and 17 more"}));
}

namespace {

// An outlet symbol: a block 12 inches across (or `across`) and 18 high, as the duplex outlet,
// inserted at (100, 100).
std::shared_ptr<InsertEnt> AddOutlet(Document &d, double x, double y, double across = 12)
{
    Block *b = d.blocks().find(QStringLiteral("OUTLET"));
    if (!b) {
        b = d.blocks().add(QStringLiteral("OUTLET"));
        auto l = std::static_pointer_cast<LineEnt>(createEntity(EntityKind::Line, &d));
        l->setStartPoint({-across / 2, -9});
        l->setEndPoint({across / 2, 9});
        b->add(l);
    }
    auto in = Add<InsertEnt>(d, EntityKind::Insert);
    in->setBlockName(QStringLiteral("OUTLET"));
    in->setInsertionPoint({100, 100});
    in->setXScale(x);
    in->setYScale(y);
    return in;
}

std::shared_ptr<RectEnt> AddFilled(Document &d, double x, double y, double w, double h, const QString &pattern,
                                   double scale)
{
    auto r = Add<RectEnt>(d, EntityKind::Rect);
    r->setInsertionPoint({x, y});
    r->setWidth(w);
    r->setHeight(h);
    r->setFillMode(12);
    r->setHatchBlock(pattern);
    r->setHatchScale(scale);
    return r;
}

// The reach of a project of one letter page (8.5 x 11 inches) in each category, as
// ProjectReach gives it (document model tests): the real room of 100,000 inches at the scale
// ratio, 100 times the pages, at least 1000 inches.
DrawingReach ProjectOfOneLetterPage(long ratio)
{
    DrawingReach reach;
    reach.size = std::max({1000.0, 1100.0, 1e5 / double(ratio)});
    reach.unitScale = 1.0 / double(ratio);
    reach.recordLayer = QStringLiteral("PROPERTIES");
    return reach;
}

} // namespace

// What sound numbers make together is judged too: an object reaching beyond the drawing's
// bounds. A symbol keeps its size where one scale tells it, a text gets the default height,
// any other object is dropped.
TEST(DrawingDamage, AnObjectReachingBeyondTheDrawingIsRepairedOrDropped)
{
    const auto symbol = [](Document &d, double x, double y) { AddOutlet(d, x, y); };
    const struct
    {
        const char *name;
        std::function<void(Document &)> make;
        const char *done;
        double x, y; // a symbol's scales afterwards
    } cases[] = {
        {"a symbol scaled 1e9 across", [&](Document &d) { symbol(d, 1e9, 1.0 / 48); },
         "repaired: horizontal scale is 1e+09, the symbol reaches beyond the drawing: now 0.0208333 (as the vertical scale)",
         1.0 / 48, 1.0 / 48},
        {"a mirrored symbol scaled 1e9 down", [&](Document &d) { symbol(d, -0.5, 1e9); },
         "repaired: vertical scale is 1e+09, the symbol reaches beyond the drawing: now 0.5 (as the horizontal scale)", -0.5,
         0.5},
        {"a symbol scaled 1e9 both ways", [&](Document &d) { symbol(d, 1e9, 1e9); },
         "repaired: horizontal scale is 1e+09, the symbol reaches beyond the drawing: now 1; vertical scale is 1e+09, the "
         "symbol reaches beyond the drawing: now 1",
         1, 1},
        {"a circle", [](Document &d) {
             auto c = Add<CircleEnt>(d, EntityKind::Circle);
             c->setCenterPoint({9e9, 0});
             c->setRadius(5e9);
         },
         "dropped: it reaches beyond the drawing's bounds", 0, 0},
        {"a text", [](Document &d) {
             auto t = Add<TextEnt>(d, EntityKind::Text);
             t->setTextString(QStringLiteral("A label far too tall"));
             t->setHeight(5e9);
         },
         "repaired: text height is 5e+09, the text reaches beyond the drawing: now 0.125", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Document made;
        c.make(made);
        Document back;
        ASSERT_TRUE(readDrawing(back, writeDrawing(made)).ok());
        ASSERT_EQ(back.readDamage().size(), 1u);
        EXPECT_EQ(back.readDamage()[0].doneText(), c.done);
        if (back.readDamage()[0].dropped) {
            EXPECT_EQ(back.count(), 0);
        } else if (auto in = entityCast<InsertEnt>(back.entityAt(0))) {
            EXPECT_DOUBLE_EQ(in->xScale(), c.x);
            EXPECT_DOUBLE_EQ(in->yScale(), c.y);
        }
        EXPECT_TRUE(repairDamage(back).empty());
    }
}


// A project holds its objects to its reach, drawn as they are with what their style, block
// and pattern give them: a symbol scaled 1e4 on a one-page plan at 1:48 covers every page and
// gets the size of a symbol at 100 %; an object that keeps data (one extended property) is
// judged like the rest and kept, shrunk where nothing else brings it back; only the records'
// layer is left alone. Styles and settings hold what the program's boxes write.
TEST(DrawingDamage, AProjectHoldsItsObjectsToItsReach)
{
    const DrawingReach plan = ProjectOfOneLetterPage(48);
    const struct
    {
        const char *name;
        std::function<void(Document &)> make;
        const char *done;
        std::function<void(const Document &)> after;
    } cases[] = {
        {"a symbol scaled 1e4", [](Document &d) { AddOutlet(d, 1e4, 1e4); },
         "repaired: horizontal scale is 10000, the symbol reaches beyond the drawing: now 0.0208333; vertical scale is "
         "10000, the symbol reaches beyond the drawing: now 0.0208333",
         [](const Document &d) { EXPECT_DOUBLE_EQ(entityCast<InsertEnt>(d.entityAt(0))->xScale(), 1.0 / 48); }},
        {"a symbol scaled 1e7 across", [](Document &d) { AddOutlet(d, 1e7, 1.0 / 48); },
         "repaired: horizontal scale is 1e+07, the symbol reaches beyond the drawing: now 0.0208333 (as the vertical "
         "scale)",
         {}},
        {"a symbol scaled 1e9 with one extended property", [](Document &d) {
             AddOutlet(d, 1e9, 1.0 / 48)->xprops().add(XProp::real(QStringLiteral("SKIP"), 1));
         },
         "repaired: horizontal scale is 1e+09, the symbol reaches beyond the drawing: now 0.0208333 (as the vertical "
         "scale)",
         [](const Document &d) { EXPECT_EQ(d.entityAt(0)->xprops().find(QStringLiteral("SKIP"))->toDouble(), 1); }},
        {"a filled circle across the plan", [](Document &d) {
             auto c = Add<CircleEnt>(d, EntityKind::Circle);
             c->setRadius(1e6);
             c->setFillMode(1);
         },
         "dropped: it reaches beyond the drawing's bounds", [](const Document &d) { EXPECT_EQ(d.count(), 0); }},
        {"the circle keeping data", [](Document &d) {
             auto c = Add<CircleEnt>(d, EntityKind::Circle);
             c->setCenterPoint({50, 60});
             c->setRadius(1e6);
             c->xprops().add(XProp::real(QStringLiteral("KEEP"), 1));
         },
         "repaired: it reaches beyond the drawing's bounds (2e+06 inches across): now 1041.67 inches across, shrunk "
         "about its middle",
         [](const Document &d) {
             auto c = entityCast<CircleEnt>(d.entityAt(0));
             EXPECT_EQ(c->centerPoint(), (Pt{50, 60}));
             EXPECT_NEAR(c->radius(), 1e5 / 48 / 4, 1e-6);
         }},
        {"a pattern a billionth of its size", [](Document &d) { AddFilled(d, 0, 0, 100, 100, QStringLiteral("ANSI31"), 1e-9); },
         "repaired: hatch scale is 1e-09, its lines would lie 3e-09 inches apart: now 1",
         [](const Document &d) { EXPECT_EQ(d.entityAt(0)->hatchScale(), 1); }},
        {"a text 10,000 inches high", [](Document &d) {
             auto t = Add<TextEnt>(d, EntityKind::Text);
             t->setTextString(QStringLiteral("Kitchen"));
             t->setHeight(1e4);
         },
         "repaired: text height is 10000, the text reaches beyond the drawing: now 0.125", {}},
        {"a dimension's arrows of 1000 inches", [](Document &d) {
             DimStyle s(QStringLiteral("Plan"));
             s.setArrowSize(1e3);
             d.dimStyles().add(s);
         },
         "repaired: arrow size is 1000 inches, not from 0 to 1.38889: now 0.125",
         [](const Document &d) { EXPECT_EQ(d.dimStyles().find(QStringLiteral("Plan"))->arrowSize(), 0.125); }},
        {"a dimension's arrows of 1e9 inches", [](Document &d) {
             DimStyle s(QStringLiteral("Plan"));
             s.setArrowSize(1e9);
             s.setTextGap(-1);
             d.dimStyles().add(s);
         },
         "repaired: arrow size is 1e+09 inches, not from 0 to 1.38889: now 0.125; text gap is -1 inches, not from 0 to "
         "1.38889: now 0.0625",
         {}},
        {"a text style 500 inches high", [](Document &d) { d.textStyles().add(TextStyle(QStringLiteral("Big"), QStringLiteral("Arial"), 500)); },
         "repaired: height is 500 inches, not 0 or from 0.0277778 to 1.38889: now 0",
         [](const Document &d) { EXPECT_EQ(d.textStyles().find(QStringLiteral("Big"))->height(), 0); }},
        {"a snap grid of 1e-300 inches", [](Document &d) {
             CurrentSettings s = d.settings();
             s.gridSpacingX = 1e-300;
             s.textHeight = 50;
             d.setSettings(s);
         },
         "repaired: text height is 50 inches, not from 0.0277778 to 1.38889: now 0.125; grid spacing is 1e-300 inches, "
         "not from 1e-07 to 1e+10: now 1",
         [](const Document &d) { EXPECT_EQ(d.settings().gridSpacingX, 1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Document made;
        c.make(made);
        Document back;
        ASSERT_TRUE(readDrawing(back, writeDrawing(made), ReadDamage::Keep).ok());
        const std::vector<Damage> found = repairDamage(back, plan);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].doneText(), c.done);
        if (c.after)
            c.after(back);
        EXPECT_TRUE(repairDamage(back, plan).empty());
    }

    // A record lies where it lies, whatever its size.
    Document records;
    auto record = Add<RectEnt>(records, EntityKind::Rect);
    record->setLayerName(QStringLiteral("PROPERTIES"));
    record->setWidth(1e9);
    record->xprops().add(XProp::real(QStringLiteral("PAPERWIDTH"), 8.5));
    EXPECT_TRUE(repairDamage(records, plan).empty());
    // A drawing that is no project keeps the drawing's bounds: a symbol scaled 1e4 is sound.
    Document symbol;
    AddOutlet(symbol, 1e4, 1e4);
    EXPECT_TRUE(repairDamage(symbol).empty());
}

// A file checked and let go (vdftool validate, the doors) bounds a polyline's or a symbol's
// box cheaply and measures it only where the bound reaches beyond the reach; the open measures
// every box. Both find the same, just within and just beyond the reach, also where the bound
// lies beyond while the object does not (a flat arc, a turned round symbol).
TEST(DrawingDamage, ABoundAndAMeasureFindTheSame)
{
    const DrawingReach plan = ProjectOfOneLetterPage(48);
    const auto wire = [](double bulge) {
        return [bulge](Document &d) -> EntityPtr {
            auto p = Add<PolylineEnt>(d, EntityKind::Polyline);
            p->setVertices({{0, 0, bulge}, {1, 0, -bulge / 2}, {2, 0.3, 0}});
            return p;
        };
    };
    const auto symbol = [](double turn) {
        return [turn](Document &d) -> EntityPtr {
            Block *b = d.blocks().add(QStringLiteral("ROUND"));
            auto c = std::static_pointer_cast<CircleEnt>(createEntity(EntityKind::Circle, &d));
            c->setRadius(0.5);
            b->add(c);
            auto in = Add<InsertEnt>(d, EntityKind::Insert);
            in->setBlockName(QStringLiteral("ROUND"));
            in->setRotation(turn);
            return in;
        };
    };
    const struct
    {
        const char *name;
        std::function<EntityPtr(Document &)> make;
    } cases[] = {{"a flat arc", wire(0.1)}, {"a half circle", wire(1)}, {"an arc past a half circle", wire(3)},
                 {"a turned round symbol", symbol(0.7)}, {"an upright symbol", symbol(0)}};
    const auto told = [](const std::vector<Damage> &found) {
        QStringList lines;
        for (const Damage &d : found)
            lines << d.doneText();
        return lines.join(QLatin1Char('\n')).toStdString();
    };
    for (const auto &c : cases) {
        for (const double across : {1 - 1e-6, 1 + 1e-6}) {
            SCOPED_TRACE(std::string(c.name) + (across < 1 ? ", just within" : ", just beyond"));
            Document made;
            const EntityPtr e = c.make(made);
            const Box was = e->bbox();
            const double f = plan.size * across / std::max(was.width(), was.height());
            e->scale({0, 0}, f, f);
            ASSERT_EQ(std::max(e->bbox().width(), e->bbox().height()) > plan.size, across > 1);
            Document measured, bounded;
            ASSERT_TRUE(readDrawing(measured, writeDrawing(made), ReadDamage::Keep).ok());
            ASSERT_TRUE(readDrawing(bounded, writeDrawing(made), ReadDamage::Keep).ok());
            const std::string byMeasure = told(repairDamage(measured, plan, ExtentJudge::Measure));
            EXPECT_EQ(byMeasure.empty(), across < 1) << byMeasure;
            EXPECT_EQ(told(repairDamage(bounded, plan, ExtentJudge::Bound)), byMeasure);
        }
    }
}

// Nothing a user makes is touched, at any scale ratio: a plan drawn past the page edge, a
// picture larger than its page, a symbol at 1000 % of the largest custom size, a pattern at its
// finest over the whole plan, text at the largest size the program writes, and the finest
// snap grid.
TEST(DrawingDamage, WhatAUserMakesIsWithinTheReach)
{
    for (const long ratio : {1L, 48L, 9999L}) {
        SCOPED_TRACE(ratio);
        const double f = 1.0 / double(ratio);
        Document d;
        // A house of 200 x 150 feet, from well left of and below the page to past its edge.
        const double l = -600 * f, b = -400 * f, r = 1800 * f, t = 1400 * f;
        Add<PolylineEnt>(d, EntityKind::Polyline)->setVertices({{l, b, 0}, {r, b, 0}, {r, t, 0}, {l, t, 0}, {l, b, 0}});
        AddFilled(d, -600 * f, -400 * f, 2400 * f, 1800 * f, QStringLiteral("ANSI31"), 0.005);
        AddFilled(d, 0, 0, 8.5, 11, QStringLiteral("AR-B816"), 0.00005);
        // A picture of 20,000 x 30,000 pixels at 96 an inch, on the paper.
        auto picture = Add<ImageEnt>(d, EntityKind::Image);
        picture->setWidth(20000 / 96.0);
        picture->setHeight(30000 / 96.0);
        // A symbol of the largest custom size (1200 inches) at 1000 %.
        AddOutlet(d, 10 * f, 10 * f, 1200);
        auto text = Add<TextEnt>(d, EntityKind::Text);
        text->setTextString(QString(200, QLatin1Char('W')));
        text->setHeight(kMostTextHeight);
        DimStyle style(QStringLiteral("Largest"));
        style.setTextHeight(kMostTextHeight);
        style.setArrowSize(kMostTextHeight);
        d.dimStyles().add(style);
        auto dim = Add<DimensionEnt>(d, EntityKind::Dimension);
        dim->setStyleName(QStringLiteral("Largest"));
        dim->setDefPoint2({2400 * f, 0});
        d.textStyles().add(TextStyle(QStringLiteral("Title"), QStringLiteral("Arial"), kMostFontBoxPoints / 72.0));
        CurrentSettings s = d.settings();
        s.gridSpacingX = s.gridSpacingY = 0.1 / 25.4 / 9999;
        s.textHeight = kLeastTextHeight;
        d.setSettings(s);
        const std::vector<Damage> found = repairDamage(d, ProjectOfOneLetterPage(ratio));
        for (const Damage &damage : found)
            ADD_FAILURE() << damage.doneText().toStdString();
    }
}
