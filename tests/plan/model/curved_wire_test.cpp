/*
 * Tests how SmoothCurvedWire rounds each interior corner of a wire polyline, and how
 * RestoreCurvedWireVertices puts the sharp corners back from offsets kept in the URL. Smoothing
 * replaces each corner with two points and gives the first point a bulge whose sign follows the
 * turn. It also appends the corner minus that first point as an x,y pair to the URL and sets the
 * label's item type field to 254. Restoring acts only when the vertex count matches the number of
 * stored pairs and every value is a number. Either way it leaves URL and label as they are.
 */
#include "plan/model/curved_wire.h"

#include "platform/vd/vd_entity.h"
#include "shell/core/delimited.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {
// Item type -12 sits in the third field, so the tests can see smoothing rewrite it.
const QString WireLabel = QStringLiteral("1,4,-12,1,1,0,0,0,0,0,0,1,Wire,Wires,0,,Kitchen");

// Builds a wire without bulges; the URL is where smoothing stores its corner offsets.
std::shared_ptr<vd::PolylineEnt> Wire(std::vector<vd::Pt> pts, const QString &url = QString())
{
    auto w = std::make_shared<vd::PolylineEnt>();
    std::vector<vd::Vertex> v;
    for (const vd::Pt &p : pts)
        v.push_back({p.x, p.y, 0});
    w->setVertices(std::move(v));
    w->setLabel(WireLabel);
    w->setUrl(url);
    return w;
}

// Splits the URL on commas into numbers; an empty URL gives an empty list.
std::vector<double> UrlValues(const vd::PolylineEnt &w)
{
    std::vector<double> out;
    if (w.url().isEmpty())
        return out;
    for (const QString &s : w.url().split(','))
        out.push_back(s.toDouble());
    return out;
}

void ExpectVertex(const vd::PolylineEnt &w, int i, double x, double y, double bulge)
{
    const vd::Vertex v = w.vertexAt(i);
    EXPECT_NEAR(v.x, x, 1e-12) << "vertex " << i;
    EXPECT_NEAR(v.y, y, 1e-12) << "vertex " << i;
    EXPECT_NEAR(v.bulge, bulge, 1e-12) << "vertex " << i;
}
} // namespace

TEST(SmoothCurvedWire, OneCornerGetsTwoPointsAndABulge)
{
    struct Case
    {
        const char *what;
        vd::Pt p0, p1, p2;
        vd::Pt a, b;
        double bulge;
    };
    for (const Case &c : {
             // The new points lie 0.5 back along the incoming segment and 0.5 on along the
             // outgoing one. For the 0.6 segments half their length, 0.3, is used instead. A
             // right-angle turn gets bulge ±0.5 and a 45 degree turn 0.25. Collinear and
             // doubled-back corners get 0.
             Case{"left turn, 4 and 4", {0, 0}, {4, 0}, {4, 4}, {3.5, 0}, {4, 0.5}, 0.5},
             Case{"right turn, 4 and 4", {0, 0}, {4, 0}, {4, -4}, {3.5, 0}, {4, -0.5}, -0.5},
             Case{"left turn heading west", {0, 0}, {-4, 0}, {-4, -4}, {-3.5, 0}, {-4, -0.5}, 0.5},
             Case{"short first segment 0.6", {0, 0}, {0.6, 0}, {0.6, 4}, {0.3, 0}, {0.6, 0.3}, 0.5},
             Case{"short second segment 0.6", {0, 0}, {4, 0}, {4, 0.6}, {3.7, 0}, {4, 0.3}, 0.5},
             Case{"collinear", {0, 0}, {4, 0}, {8, 0}, {3.5, 0}, {4.5, 0}, 0},
             Case{"doubling back", {0, 0}, {4, 0}, {0, 0}, {3.5, 0}, {3.5, 0}, 0},
             Case{"45 degree turn", {0, 0}, {4, 0}, {8, 4}, {3.5, 0}, {4 + 0.5 / std::sqrt(2.0), 0.5 / std::sqrt(2.0)}, 0.25},
         }) {
        SCOPED_TRACE(c.what);
        auto w = Wire({c.p0, c.p1, c.p2});
        SmoothCurvedWire(w, 0.5);
        ASSERT_EQ(w->vertexCount(), 4);
        ExpectVertex(*w, 0, c.p0.x, c.p0.y, 0);
        ExpectVertex(*w, 1, c.a.x, c.a.y, c.bulge);
        ExpectVertex(*w, 2, c.b.x, c.b.y, 0);
        ExpectVertex(*w, 3, c.p2.x, c.p2.y, 0);
        const std::vector<double> offsets = UrlValues(*w);
        ASSERT_EQ(offsets.size(), 2u) << w->url().toStdString();
        // The stored offset is the corner minus the first new point, for example (4,0) - (3.5,0)
        // gives 0.5,0.
        EXPECT_NEAR(offsets[0], c.p1.x - c.a.x, 1e-12);
        EXPECT_NEAR(offsets[1], c.p1.y - c.a.y, 1e-12);
        EXPECT_EQ(GetDelimitedField(w->label(), 3, ","), "254");
    }
}

TEST(SmoothCurvedWire, RightAngleWritesPlainNumbers)
{
    auto w = Wire({{0, 0}, {4, 0}, {4, 4}, {8, 4}});
    SmoothCurvedWire(w, 0.5);
    // Two corners give two pairs: (4,0) - (3.5,0) = 0.5,0 and (4,4) - (4,3.5) = 0,0.5. They are
    // written without trailing zeros, and 4 points become 6.
    EXPECT_EQ(w->url(), "0.5,0,0,0.5");
    EXPECT_EQ(w->vertexCount(), 6);
    // The second corner turns right.
    EXPECT_NEAR(w->bulge(3), -0.5, 1e-12);
}

TEST(SmoothCurvedWire, TwoVerticesOnlyMarkTheWireFinished)
{
    // A two-point wire has no corner. Stale offsets are cleared, the points stay, and only the
    // item type becomes 254.
    auto w = Wire({{1, 2}, {5, 6}}, "0.5,0");
    SmoothCurvedWire(w, 0.5);
    ASSERT_EQ(w->vertexCount(), 2);
    ExpectVertex(*w, 0, 1, 2, 0);
    ExpectVertex(*w, 1, 5, 6, 0);
    EXPECT_EQ(w->url(), "");
    EXPECT_EQ(w->label(), "1,4,254,1,1,0,0,0,0,0,0,1,Wire,Wires,0,,Kitchen");
}

TEST(RestoreCurvedWireVertices, GivesBackTheSharpCorners)
{
    const std::vector<std::vector<vd::Pt>> wires{
        {{0, 0}, {4, 0}, {4, 4}},
        {{0, 0}, {0.6, 0}, {0.6, 4}},
        {{1.25, -3}, {7.5, 2.2}, {3.1, 9.7}, {-2, 4.4}, {-2, -8}},
        {{0, 0}, {4, 0}, {8, 0}, {4, 0}},
    };
    for (const auto &pts : wires) {
        auto w = Wire(pts);
        SmoothCurvedWire(w, 0.5);
        // n points have n - 2 corners, and each adds one vertex, so n + (n - 2) = 2n - 2.
        ASSERT_EQ(w->vertexCount(), int(2 * pts.size() - 2));
        const QString url = w->url();
        const QString label = w->label();
        // Each rounded corner's first point goes back to the corner from its offset and the second
        // point is dropped.
        RestoreCurvedWireVertices(w);
        ASSERT_EQ(w->vertexCount(), int(pts.size()));
        for (size_t i = 0; i < pts.size(); ++i)
            ExpectVertex(*w, int(i), pts[i].x, pts[i].y, 0);
        EXPECT_EQ(w->url(), url);
        EXPECT_EQ(w->label(), label);

        // Sharp again: the count matches the offsets, a second restore changes nothing.
        const std::vector<vd::Vertex> sharp = w->vertices();
        RestoreCurvedWireVertices(w);
        EXPECT_EQ(w->vertices(), sharp);

        // And smoothing again gives the same rounded wire.
        SmoothCurvedWire(w, 0.5);
        EXPECT_EQ(w->url(), url);
    }
}

TEST(RestoreCurvedWireVertices, LeavesWiresItCannotRestore)
{
    struct Case
    {
        const char *what;
        std::vector<vd::Pt> pts;
        QString url;
    };
    // Each case fails one check. The straight wire has no offsets. Three vertices with one pair
    // are already sharp, since one pair needs four. Six vertices are too many for one pair. "abc"
    // is not a number. In each case the vertices and URL stay unchanged.
    for (const Case &c : {
             Case{"straight wire", {{0, 0}, {5, 0}}, ""},
             Case{"sharp wire with its offsets", {{0, 0}, {4, 0}, {4, 4}}, "0.5,0"},
             Case{"too few offsets", {{0, 0}, {3.5, 0}, {4, 0.5}, {4, 3.5}, {4.5, 4}, {8, 4}}, "0.5,0"},
             Case{"offsets that are no numbers", {{0, 0}, {3.5, 0}, {4, 0.5}, {4, 4}}, "abc,0"},
         }) {
        SCOPED_TRACE(c.what);
        auto w = Wire(c.pts, c.url);
        const std::vector<vd::Vertex> before = w->vertices();
        RestoreCurvedWireVertices(w);
        EXPECT_EQ(w->vertices(), before);
        EXPECT_EQ(w->url(), c.url);
    }
}
