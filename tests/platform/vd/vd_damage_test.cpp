// Damaged numbers in a drawing file: every read drops an object whose place or size is no
// number or far beyond any plan, gives any other such number its default, and says which.
#include "platform/vd/vd.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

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

// What sound numbers make together is judged too: an object reaching beyond the drawing's
// bounds. A symbol keeps its size where one scale tells it, a text gets the default height,
// any other object is dropped.
TEST(DrawingDamage, AnObjectReachingBeyondTheDrawingIsRepairedOrDropped)
{
    const auto symbol = [](Document &d, double x, double y) {
        Block *b = d.blocks().add(QStringLiteral("OUTLET"));
        auto c = std::static_pointer_cast<CircleEnt>(createEntity(EntityKind::Circle, &d));
        c->setRadius(6); // a symbol 12 inches across and 18 high, as the duplex outlet
        b->add(c);
        auto l = std::static_pointer_cast<LineEnt>(createEntity(EntityKind::Line, &d));
        l->setStartPoint({-2, -9});
        l->setEndPoint({-2, 9});
        b->add(l);
        auto in = Add<InsertEnt>(d, EntityKind::Insert);
        in->setBlockName(QStringLiteral("OUTLET"));
        in->setInsertionPoint({100, 100});
        in->setXScale(x);
        in->setYScale(y);
    };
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
