/*
 * Builds the page ruler (index 0) and the floor-plan ruler (index 1) from comma-delimited settings
 * strings, with With replacing fields by index, and checks what they hold. SplitRuler takes a
 * built ruler apart into tics, grid lines, labels, axes and its band, so each test can check
 * counts, tic lengths, label texts, positions and sizes. Spacing tests work from the project scale
 * and GetMinimumTicSpacing. Others follow the inserts held in RulerInserts and RulerGridInserts
 * through the drawing: their draw order, selection sets, settings fields and the blocks removed on
 * deletion.
 */
#include "ruler_test_support.h"

#include "platform/qvl/measure.h"
#include "shell/core/delimited.h"
#include "shell/core/numbers.h"

#include <cmath>

namespace {
// A tic's length is taken as its start coordinate across the axis, negated: -x for vertical tics
// and -y for horizontal ones. So tics are taken to start outside the zero edge.
std::vector<double> Lengths(const std::vector<std::shared_ptr<vd::LineEnt>> &tics, bool vertical)
{
    std::vector<double> out;
    for (const auto &t : tics)
        out.push_back(vertical ? -t->startPoint().x : -t->startPoint().y);
    return out;
}

// Gives the last tic's coordinate along the axis, or -1 when there are no tics.
double LastPosition(const std::vector<std::shared_ptr<vd::LineEnt>> &tics, bool vertical)
{
    return tics.empty() ? -1 : (vertical ? tics.back()->startPoint().y : tics.back()->startPoint().x);
}
} // namespace

TEST_F(RulerTest, PageRulerOnLetterPaper)
{
    BuildPageRuler(DefaultRulerString(0));
    const RulerParts p = SplitRuler(0);
    // 0 to 11 inches up, 0 to 8.5 along, in sixteenths: one tic mark and one grid line each.
    EXPECT_EQ(p.verticalTics.size(), 177u);
    EXPECT_EQ(p.horizontalTics.size(), 137u);
    EXPECT_EQ(p.verticalGrid.size(), 177u);
    EXPECT_EQ(p.horizontalGrid.size(), 137u);
    EXPECT_DOUBLE_EQ(LastPosition(p.verticalTics, true), 11.0);

    QStringList up;
    for (int i = 0; i <= 11; ++i) {
        up << QString::number(i) + QLatin1Char('"');
        if (i < 11)
            up << QStringLiteral("1/2");
    }
    EXPECT_EQ(p.VerticalLabels(), up);
    QStringList along;
    // 8.5 inches end on a half, so "8\"" is followed by a final "1/2".
    for (int i = 0; i <= 8; ++i)
        along << QString::number(i) + QLatin1Char('"') << QStringLiteral("1/2");
    EXPECT_EQ(p.HorizontalLabels(), along);

    // Whole, sixteenth, eighth, sixteenth, quarter ... half.
    const std::vector<double> first = Lengths(p.verticalTics, true);
    // Index 4 is 4/16, a quarter, so 0.15; index 8 is the half at 0.2; index 16 is the next whole
    // inch at 0.25. Eighths (2, 6) are as short as sixteenths.
    const std::vector<double> expected{0.25, 0.1, 0.1, 0.1, 0.15, 0.1, 0.1, 0.1, 0.2, 0.1, 0.1, 0.1, 0.15, 0.1, 0.1, 0.1, 0.25};
    EXPECT_EQ(std::vector<double>(first.begin(), first.begin() + 17), expected);

    // Label placement: right edge 0.04 beyond the whole-inch tic; centred under it below.
    for (const auto &l : p.labels) {
        const vd::Box b = l->bbox();
        if (l->textString() == QStringLiteral("3\"") && l->insertionPoint().y > -0.2) {
            // The whole-inch tic is 0.25 long, so its label's right edge sits at -(0.25 + 0.04) =
            // -0.29.
            EXPECT_NEAR(b.xmax, -0.29, 1e-9);
            EXPECT_NEAR(l->insertionPoint().y, 3 - 0.06, 1e-9);
            EXPECT_DOUBLE_EQ(l->height(), 0.09);
        }
        if (l->textString() == QStringLiteral("3\"") && l->insertionPoint().y < 0) {
            EXPECT_NEAR((b.xmin + b.xmax) / 2, 3.0, 1e-9);
            EXPECT_NEAR(b.ymax, -0.29, 1e-9);
        }
        if (l->textString() == QStringLiteral("1/2")) {
            EXPECT_DOUBLE_EQ(l->height(), 0.06);
            EXPECT_EQ(l->styleName(), QStringLiteral("STANDARD"));
        }
    }
    // Grid lines run across the ruler, inside its edges.
    EXPECT_EQ(p.verticalGrid.front()->endPoint(), (vd::Pt{8.5 - 0.01, 0}));
    EXPECT_EQ(p.horizontalGrid.back()->startPoint(), (vd::Pt{8.5, 0.01}));
    EXPECT_EQ(p.horizontalGrid.back()->endPoint(), (vd::Pt{8.5, 11 - 0.01}));
    EXPECT_EQ(p.horizontalGrid.back()->layerName(), QStringLiteral("RULERGRID_0"));
}

TEST_F(RulerTest, PageRulerUsTicsFollowShowTicMarks)
{
    // Field 19 set to "0" turns tic marks off: no tics or labels, while all 177 grid lines and
    // both axes stay. The band's highlight is 2.
    BuildPageRuler(With(DefaultRulerString(0), {{19, QStringLiteral("0")}}));
    const RulerParts p = SplitRuler(0);
    EXPECT_TRUE(p.verticalTics.empty());
    EXPECT_TRUE(p.labels.empty());
    EXPECT_EQ(p.verticalGrid.size(), 177u);
    EXPECT_EQ(p.axes.size(), 2u);
    EXPECT_EQ(p.band->highLight(), 2);
}

TEST_F(RulerTest, MetricPageRuler)
{
    SetScale(1, 1);
    // "1 Millimeter": a label every tenth tic, 0.2 midway; the unit label in the corner.
    BuildPageRuler(DefaultRulerString(0));
    RulerParts p = SplitRuler(0);
    // 279.4 mm of paper hold whole millimetres 0 to 279, i.e. 280 tics.
    EXPECT_EQ(p.verticalTics.size(), 280u); // 0 to 279 mm of 279.4
    QStringList up;
    for (int i = 0; i <= 27; ++i)
        up << QString::number(i);
    EXPECT_EQ(p.VerticalLabels(), up);
    EXPECT_TRUE(p.LabelTexts().contains(QStringLiteral("CM")));
    const std::vector<double> lengths = Lengths(p.verticalTics, true);
    EXPECT_EQ(std::vector<double>(lengths.begin(), lengths.begin() + 11),
              (std::vector<double>{0.25, 0.1, 0.1, 0.1, 0.1, 0.2, 0.1, 0.1, 0.1, 0.1, 0.25}));
    // One 0.25 tic per centimetre, 0 to 27, i.e. 28 of them.
    EXPECT_EQ(std::count(lengths.begin(), lengths.end(), 0.25), 28);

    // Show tic marks off: metric tics and labels stay, the band hides.
    BuildPageRuler(With(DefaultRulerString(0), {{19, QStringLiteral("0")}, {4, QStringLiteral("1")}}));
    p = SplitRuler(0);
    EXPECT_EQ(p.verticalTics.size(), 280u);
    EXPECT_EQ(p.VerticalLabels(), up);
    EXPECT_EQ(p.band->highLight(), 2);

    // 5 millimetres: every second tic labelled, the others 0.2.
    BuildPageRuler(With(DefaultRulerString(0), {{11, QStringLiteral("5 Millimeters")}}));
    p = SplitRuler(0);
    const std::vector<double> five = Lengths(p.verticalTics, true);
    EXPECT_EQ(std::vector<double>(five.begin(), five.begin() + 5), (std::vector<double>{0.25, 0.2, 0.25, 0.2, 0.25}));
    EXPECT_EQ(p.VerticalLabels(), up);
}

TEST_F(RulerTest, ScalesEndAtTheLastTicNotBeyondTheSize)
{
    // Auto size off: 10 inches by 10.3 inches with a 1/4 inch increment.
    BuildPageRuler(With(DefaultRulerString(0), {{3, QStringLiteral("0")},
                                                {6, QStringLiteral("10 Inches")},
                                                {8, QStringLiteral("10.3 Inches")},
                                                {10, QStringLiteral("1/4 Inch")}}));
    const RulerParts p = SplitRuler(0);
    // With 1/4-inch steps, 10.25 is the last tic within 10.3; 10.5 would pass it. The other side
    // ends exactly at 10.
    EXPECT_DOUBLE_EQ(LastPosition(p.verticalTics, true), 10.25);
    EXPECT_DOUBLE_EQ(LastPosition(p.horizontalTics, false), 10.0);
    EXPECT_NEAR(p.axes[0]->endPoint().y, 10.3, 1e-6); // sizes are read as 32-bit floats
}

TEST_F(RulerTest, BandAndInserts)
{
    // Field 4 shows the band, 12 is its fill colour, 16 and 17 the insertion point and 18 the
    // rotation.
    BuildPageRuler(With(DefaultRulerString(0), {{4, QStringLiteral("1")}, {12, QStringLiteral("9")},
                                                {16, QStringLiteral("1.5")}, {17, QStringLiteral("-2")},
                                                {18, QStringLiteral("0.5")}}));
    const RulerParts p = SplitRuler(0);
    ASSERT_TRUE(p.band);
    EXPECT_EQ(p.band->highLight(), 0);
    EXPECT_EQ(p.band->fillMode(), 1);
    EXPECT_EQ(p.band->fillColor(), vd::Color::index(9));
    EXPECT_EQ(p.band->penColor(), vd::Color::index(0));
    std::vector<vd::Pt> corners;
    for (const vd::Vertex &v : p.band->vertices())
        corners.push_back(v.pt());
    // The band runs 0.2 past the paper (11.2 and 8.7) and is 0.5 wide outside the zero edges.
    EXPECT_EQ(corners, (std::vector<vd::Pt>{{0, 0}, {0, 11.2}, {-0.5, 11.2}, {-0.5, -0.5}, {8.7, -0.5}, {8.7, 0}, {0, 0}}));

    const auto ruler = vd::entityCast<vd::InsertEnt>(RulerInserts[0]);
    const auto grid = vd::entityCast<vd::InsertEnt>(RulerGridInserts[0]);
    ASSERT_TRUE(ruler && grid);
    EXPECT_EQ(ruler->blockName(), QStringLiteral("RULER_0"));
    EXPECT_EQ(grid->blockName(), QStringLiteral("RULERGRID_0"));
    EXPECT_EQ(ruler->layerName(), QStringLiteral("GENERAL"));
    EXPECT_EQ(grid->layerName(), QStringLiteral("RULERGRID_0"));
    EXPECT_EQ(ruler->label(), QStringLiteral("7,1,0,,,1,1,0,0.5,0,1,0,,,0,0,0,0,"));
    EXPECT_EQ(grid->label(), ruler->label());
    EXPECT_EQ(ruler->insertionPoint(), (vd::Pt{1.5, -2}));
    EXPECT_EQ(grid->insertionPoint(), (vd::Pt{1.5, -2}));
    EXPECT_DOUBLE_EQ(ruler->rotation(), 0.5);
    EXPECT_EQ(ruler->highLight(), 2);
    EXPECT_TRUE(grid->url().isEmpty());
    EXPECT_TRUE(IsToolsCategoryObject(ruler->label()));
    // The grid layer is frozen and the drawing is left unmodified.
    EXPECT_TRUE(MainDrawing().layers().find(QStringLiteral("RULERGRID_0"))->frozen());
    EXPECT_FALSE(MainDrawing().modified());
}

TEST_F(RulerTest, AutoSizeTakesTheCategoryPaper)
{
    // Main category 2 in landscape turns letter paper: 8.5 up and 11 along.
    PageInfos[2].Orientation = 2; // Documents in landscape
    CurrentCategory.MainCategory = 2;
    BuildPageRuler(DefaultRulerString(0));
    RulerParts p = SplitRuler(0);
    EXPECT_DOUBLE_EQ(LastPosition(p.verticalTics, true), 8.5);
    EXPECT_DOUBLE_EQ(LastPosition(p.horizontalTics, false), 11.0);
    // Auto size off: the settings' size.
    BuildPageRuler(With(DefaultRulerString(0), {{3, QStringLiteral("0")}}));
    p = SplitRuler(0);
    // With auto size off, the height comes from the settings string instead, here 12.
    EXPECT_DOUBLE_EQ(LastPosition(p.verticalTics, true), 12.0);
}

TEST_F(RulerTest, FloorPlanRulerQuarterInchScale)
{
    SetScale(0, 48);
    BuildFloorPlanRuler(DefaultRulerString(1));
    const RulerParts p = SplitRuler(1);
    // s = 1/48 inch: 11 inches hold 528 steps, 8.5 inches 408.
    EXPECT_EQ(p.verticalTics.size(), 529u);
    EXPECT_EQ(p.horizontalTics.size(), 409u);
    EXPECT_EQ(p.horizontalGrid.size(), 409u);
    EXPECT_NEAR(p.verticalTics[1]->startPoint().y, 1.0 / 48, 1e-12);
    QStringList up{QStringLiteral("0 Ft")}, along{QStringLiteral("0 FT")};
    for (int ft = 1; ft <= 44; ++ft)
        up << QString::number(ft) + QLatin1Char('\'');
    for (int ft = 1; ft <= 34; ++ft)
        along << QString::number(ft) + QLatin1Char('\'');
    EXPECT_EQ(p.VerticalLabels(), up);
    EXPECT_EQ(p.HorizontalLabels(), along);
    // Labels every twelfth tic (a foot): 0.2 long up, rows 0.2 and 0.4 along.
    const std::vector<double> v = Lengths(p.verticalTics, true);
    const std::vector<double> h = Lengths(p.horizontalTics, false);
    for (size_t i = 0; i < v.size(); ++i)
        EXPECT_DOUBLE_EQ(v[i], i % 12 == 0 ? 0.2 : 0.1) << i;
    for (size_t i = 0; i < h.size(); ++i)
        EXPECT_DOUBLE_EQ(h[i], i % 24 == 0 ? 0.2 : (i % 12 == 0 ? 0.4 : 0.1)) << i;
    for (const auto &l : p.labels) {
        const vd::Box b = l->bbox();
        if (l->insertionPoint().y > -0.2) {
            EXPECT_DOUBLE_EQ(l->height(), 0.06);
            EXPECT_NEAR(b.xmax, -0.22, 1e-9);
        } else {
            EXPECT_DOUBLE_EQ(l->height(), 0.055);
            const double p0 = (b.xmin + b.xmax) / 2;
            // p0 × 48 / 12 is the label's foot number. Even feet go in row 1 with the top at
            // -0.25, odd feet in row 2 at -0.45.
            const long row = std::lround(p0 * 48 / 12) % 2 == 0 ? 1 : 2;
            EXPECT_NEAR(b.ymax, -0.05 - 0.2 * double(row), 1e-9) << l->textString().toStdString();
        }
    }
    // The band is a whole inch wide.
    EXPECT_EQ(p.band->vertices()[2].pt(), (vd::Pt{-1, 11.2}));
}

TEST_F(RulerTest, FloorPlanIncrementBelowTheMinimumIsRaised)
{
    SetScale(0, 48);
    // 1/8 of a real inch at 1:48 is below the smallest spacing, so the ruler uses 0.25 / 48.
    BuildFloorPlanRuler(With(DefaultRulerString(1), {{10, QStringLiteral("1/8 Inch")}}));
    // The user's increment stays in the settings; the ruler is built with the smallest.
    const auto stored = [] { return GetDelimitedField(RulerInserts[1]->url(), 10, QStringLiteral(",")); };
    EXPECT_EQ(stored(), QStringLiteral("1/8 Inch"));
    const RulerParts p = SplitRuler(1);
    EXPECT_NEAR(p.verticalTics[1]->startPoint().y, 0.25 / 48, 1e-12);
    // k = 0.25 / (0.25 / 48) = 48 tics per label: every real foot.
    EXPECT_EQ(p.VerticalLabels().mid(0, 3), (QStringList{QStringLiteral("0 Ft"), QStringLiteral("1'"), QStringLiteral("2'")}));

    // A foot at 1:48, then 1:9999 (a foot is far below a paper 1/384 inch there), and back:
    // the ruler follows the ratio both ways.
    BuildFloorPlanRuler(With(DefaultRulerString(1), {{10, QStringLiteral("1'")}}));
    SetScale(0, 9999);
    BuildFloorPlanRuler(QString());
    EXPECT_NEAR(SplitRuler(1).verticalTics[1]->startPoint().y, 1.0 / 384, 1e-6);
    SetScale(0, 48);
    BuildFloorPlanRuler(QString());
    EXPECT_EQ(stored(), QStringLiteral("1'"));
    EXPECT_NEAR(SplitRuler(1).verticalTics[1]->startPoint().y, 12.0 / 48, 1e-12);
}

TEST_F(RulerTest, MetricFloorPlanRuler)
{
    SetScale(1, 50);
    BuildFloorPlanRuler(DefaultRulerString(1));
    const RulerParts p = SplitRuler(1);
    // 25 mm real is 0.5 mm on paper; k = round(0.25 in / 0.5 mm) = 13.
    const double s = MILLIMETERSTOINCHES(25) * (1 + 1e-6) / 50;
    EXPECT_NEAR(p.verticalTics[1]->startPoint().y, s, 1e-9);
    // With 13 tics per label, 13 × 25 mm = 325 mm, hence 0.325 m steps.
    EXPECT_EQ(p.VerticalLabels().mid(0, 3), (QStringList{QStringLiteral("0 m"), QStringLiteral("0.325 m"), QStringLiteral("0.65 m")}));
    EXPECT_EQ(p.HorizontalLabels().front(), QStringLiteral("0 m"));
    for (const auto &l : p.labels)
        EXPECT_DOUBLE_EQ(l->height(), l->insertionPoint().y > -0.2 ? 0.07 : 0.06);
    // Metric tics ignore show tic marks.
    BuildFloorPlanRuler(With(DefaultRulerString(1), {{19, QStringLiteral("0")}}));
    EXPECT_EQ(SplitRuler(1).VerticalLabels().size(), p.VerticalLabels().size());
}

TEST_F(RulerTest, MinimumTicSpacing)
{
    struct Case
    {
        bool metric;
        double factor;
        double expected;
    };
    const double mm25 = MILLIMETERSTOINCHES(25);
    // The cases match the larger of a real quarter inch (or 25 mm) and a paper minimum divided by
    // the scale factor, rounded to seven places. At 1/48, 1/384 paper inch is 0.125 real, so 0.25
    // wins; at 1/200 it is 0.0026042 / 0.005 ≈ 0.5208. The metric paper minimum is 0.0098425 inch;
    // 0.0098425 / 0.002 = 4.92125.
    const Case cases[] = {
        {false, 1.0, 0.25},                                   // a real quarter inch
        {false, 1.0 / 48, 0.25},                              // 0.125 on the raw rule
        {false, 1.0 / 200, std::round(0.0026042 / 0.005 * 1e7) / 1e7}, // 1/384 inch on paper
        {true, 1.0, mm25},
        {true, 1.0 / 500, std::round(0.0098425 / 0.002 * 1e7) / 1e7},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(GetMinimumTicSpacing(c.metric, c.factor), c.expected, 1e-9) << c.metric << " " << c.factor;
    EXPECT_NEAR(GetMinimumTicSpacing(true, 1.0 / 500), 4.92125, 1e-9);
}

TEST_F(RulerTest, RebuildKeepsDrawOrderAndSelection)
{
    vd::Document &doc = MainDrawing();
    auto add = [&] {
        auto e = vd::createEntity(vd::EntityKind::Line, &doc);
        doc.add(e);
        return e;
    };
    const vd::EntityPtr below = add();
    BuildBoth();
    const vd::EntityPtr above = add();
    doc.setModified(false);
    // below, RULER_0, RULERGRID_0, RULER_1, RULERGRID_1, above
    EXPECT_EQ(doc.indexOf(RulerInserts[0].get()), 1);
    // FindEntityBelowRuler gives the entity just before the insert in draw order.
    EXPECT_EQ(FindEntityBelowRuler(RulerInserts[0]), below);
    EXPECT_EQ(FindEntityBelowRuler(RulerInserts[1]), RulerGridInserts[0]);

    vd::SelectionSet *set = doc.sets().open(QStringLiteral("0"));
    set->add(RulerInserts[1]);
    set->add(RulerGridInserts[1]);
    const vd::EntityPtr oldRuler = RulerInserts[1];
    // Rebuilding makes new insert objects but puts them back in the old slots (3 and 4) and in the
    // old selection entries, in order.
    RebuildRuler(1, QString());
    EXPECT_NE(RulerInserts[1], oldRuler);
    EXPECT_EQ(doc.indexOf(RulerInserts[1].get()), 3);
    EXPECT_EQ(doc.indexOf(RulerGridInserts[1].get()), 4);
    EXPECT_EQ(doc.indexOf(above.get()), 5);
    EXPECT_EQ(doc.count(), 6);
    ASSERT_EQ(set->count(), 2);
    EXPECT_EQ(set->at(0), RulerInserts[1]);
    EXPECT_EQ(set->at(1), RulerGridInserts[1]);
    EXPECT_EQ(GetSelectedRulerIndex(), 1);

    RebuildRuler(0, QString());
    EXPECT_EQ(doc.indexOf(RulerInserts[0].get()), 1);
    EXPECT_EQ(doc.indexOf(RulerGridInserts[0].get()), 2);
    EXPECT_EQ(set->count(), 2); // the floor-plan ruler stays selected
    // RULER_0, RULERGRID_0, RULER_1 and RULERGRID_1: rebuilding leaves no extra blocks behind.
    EXPECT_EQ(doc.blocks().namedCount(), 4);
    EXPECT_FALSE(doc.modified());

    // The first entry has nothing below it.
    EXPECT_EQ(FindEntityBelowRuler(below), nullptr);
    MoveEntityInDrawOrder(below, above, true);
    EXPECT_EQ(doc.indexOf(above.get()), 1);
}

TEST_F(RulerTest, RebuildFromOwnSettingsKeepsTheMovedPosition)
{
    BuildPageRuler(DefaultRulerString(0));
    auto insert = vd::entityCast<vd::InsertEnt>(RulerInserts[0]);
    // The insert is moved and turned directly; a rebuild from its own settings must keep both and
    // write the new x into field 16 of its settings.
    insert->setInsertionPoint({4, 5});
    insert->setRotation(0.25);
    RebuildRuler(0, QString());
    insert = vd::entityCast<vd::InsertEnt>(RulerInserts[0]);
    EXPECT_EQ(insert->insertionPoint(), (vd::Pt{4, 5}));
    EXPECT_DOUBLE_EQ(insert->rotation(), 0.25);
    EXPECT_EQ(vd::entityCast<vd::InsertEnt>(RulerGridInserts[0])->insertionPoint(), (vd::Pt{4, 5}));
    EXPECT_EQ(GetDelimitedField(insert->url(), 16, QStringLiteral(",")), QStringLiteral("4"));
}

TEST_F(RulerTest, DeleteRulerBlocks)
{
    BuildBoth();
    // Only ruler 0's inserts and blocks go; ruler 1's two inserts are all the drawing still holds.
    DeleteRulerBlocks(0);
    EXPECT_FALSE(RulerExists(0));
    EXPECT_FALSE(RulerInserts[0]);
    EXPECT_FALSE(MainDrawing().blocks().find(QStringLiteral("RULER_0")));
    EXPECT_FALSE(MainDrawing().blocks().find(QStringLiteral("RULERGRID_0")));
    EXPECT_TRUE(RulerExists(1));
    EXPECT_EQ(MainDrawing().count(), 2);
}
