#include "reports/model/report_layout.h"
#include "reports/model/report_csv.h"

#include "platform/vd/vd.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class ReportLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s.Paper.PaperName = QStringLiteral("Letter");
        s.Paper.Width = 8.5f;
        s.Paper.Height = 11;
        s.Paper.MarginLeft = s.Paper.MarginRight = s.Paper.MarginTop = s.Paper.MarginBottom = 0.5f;
        s.CostType = 1;
        rows = ReportRows{ReportRow{}};
    }
    void AddRow(const QString &name, float cost, int quantity, const QString &manufacturer = QString())
    {
        ReportRow r;
        r.Name = name;
        r.Manufacturer = manufacturer;
        r.UnitMyCost = Decimal::FromSingle(cost); // as a record's Single is read
        r.Quantity = quantity;
        rows.append(r);
    }
    QStringList Texts(int page)
    {
        QStringList out;
        for (const vd::EntityPtr &e : preview.entitiesOnLayer(QStringLiteral("Page_%1").arg(page)))
            if (auto t = vd::entityCast<vd::TextEnt>(e))
                out << t->textString();
        return out;
    }
    // Where the vertical lines of page 1 stand (the column dividers), left to right.
    std::vector<double> VerticalLines()
    {
        std::vector<double> out;
        for (const vd::EntityPtr &e : preview.entitiesOnLayer(QStringLiteral("Page_1")))
            if (auto l = vd::entityCast<vd::LineEnt>(e); l && l->startPoint().x == l->endPoint().x)
                out.push_back(l->startPoint().x);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
    ReportLayoutResult Build(const QString &header = QString())
    {
        return BuildReportPages(preview, rows, s, header, &inserts);
    }
    // A block of the given size in the preview.
    QString MakeBlock(double w, double h)
    {
        vd::Block *b = preview.blocks().add(QStringLiteral("HEADER"));
        auto r = std::make_shared<vd::RectEnt>();
        r->setWidth(w);
        r->setHeight(h);
        b->add(r);
        return b->name();
    }

    vd::Document preview;
    ReportSettings s;
    ReportRows rows;
    std::array<vd::EntityPtr, 10> inserts;
};

} // namespace

TEST_F(ReportLayout, EmptyReports)
{
    ReportLayoutResult r = Build();
    EXPECT_EQ(r.PageCount, 1);
    EXPECT_FALSE(r.TooManyPages);
    const QStringList simple = Texts(1);
    EXPECT_TRUE(simple.contains("Description"));
    EXPECT_TRUE(simple.contains("Total Price"));
    EXPECT_TRUE(simple.contains("Material"));
    EXPECT_TRUE(simple.contains("Total: $0.00"));
    EXPECT_TRUE(simple.contains("Page 1 of 1"));
    // The paper rectangle.
    bool paper = false;
    for (const vd::EntityPtr &e : preview.entitiesOnLayer("Page_1"))
        paper = paper || e->label() == "PAGE_1";
    EXPECT_TRUE(paper);
    // Only layer "0" is left thawed.
    EXPECT_TRUE(preview.layers().find("Page_1")->frozen());
    EXPECT_FALSE(preview.layers().find("0")->frozen());

    s.ReportType = 1;
    Build();
    const QStringList itemized = Texts(1);
    EXPECT_TRUE(itemized.contains("Qty"));
    EXPECT_TRUE(itemized.contains("Unit Price"));
    EXPECT_FALSE(itemized.contains("Material"));
}

TEST_F(ReportLayout, SimpleReportShowsLaborAndMaterial)
{
    AddRow("Outlet", 2, 10);
    AddRow("Labor - rough in", 45, 4);
    AddRow("Switch", 3, 5);
    AddRow("Final LaBoR", 10, 1);
    s.IncludeTax = true;
    s.TaxValue = 5;
    s.TaxLocation = QStringLiteral("OH");
    Build();
    const QStringList t = Texts(1);
    EXPECT_TRUE(t.contains("Labor - rough in"));
    EXPECT_TRUE(t.contains("Final LaBoR"));
    EXPECT_FALSE(t.contains("Outlet"));
    EXPECT_TRUE(t.contains("$35.00")); // material: 20 + 15
    EXPECT_TRUE(t.contains("Sub Total: $225.00"));
    EXPECT_TRUE(t.contains("OH Tax @ 5%: $11.25"));
    EXPECT_TRUE(t.contains("Total: $236.25"));
}

// The customer adds up what is printed: the tax is reckoned on the sub total as printed and
// the total is the printed sub total plus the printed tax, at 1/100's and at 1/1000's. Half a
// cent goes up (away from zero), in the unit price, the sub total and the tax alike; on the
// pages and in the CSV the same. Worked by hand: 6.35 % of $450.00 is 28.575, so $28.58.
TEST_F(ReportLayout, ThePrintedTotalsAddUpAndHalfACentGoesUp)
{
    const struct
    {
        const char16_t *rate;
        long accuracy; // 0 1/100's, 1 1/1000's
        float unitCost;
        int quantity;
        const char *unit, *subTotal, *tax, *total;
    } cases[] = {
        {u"6.35", 0, 450, 1, "$450.00", "$450.00", "$28.58", "$478.58"},      // 28.575
        {u"6.35", 0, 10, 45, "$10.00", "$450.00", "$28.58", "$478.58"},       // the same from quantity x cost
        {u"6.35", 0, 50, 1, "$50.00", "$50.00", "$3.18", "$53.18"},           // 3.175
        {u"6.35", 0, 10, 1, "$10.00", "$10.00", "$0.64", "$10.64"},           // 0.635
        {u"6.35", 0, 30, 1, "$30.00", "$30.00", "$1.91", "$31.91"},           // 1.905: up, not to the even 1.90
        {u"6.35", 0, 1290, 1, "$1,290.00", "$1,290.00", "$81.92", "$1,371.92"}, // 81.915; in doubles 81.91
        {u"6.35", 0, 100.005f, 1, "$100.01", "$100.01", "$6.35", "$106.36"},  // unit 100.005 up; 6.350635
        {u"7.25", 0, 450, 1, "$450.00", "$450.00", "$32.63", "$482.63"},      // 32.625
        {u"7.25", 0, 10, 1, "$10.00", "$10.00", "$0.73", "$10.73"},           // 0.725
        {u"8.875", 0, 12, 1, "$12.00", "$12.00", "$1.07", "$13.07"},          // 1.065
        {u"8.875", 0, 4, 1, "$4.00", "$4.00", "$0.36", "$4.36"},              // 0.355
        {u"8.25", 0, 450, 1, "$450.00", "$450.00", "$37.13", "$487.13"},      // 37.125
        {u"8.25", 0, 350, 1, "$350.00", "$350.00", "$28.88", "$378.88"},      // 28.875
        {u"7.5", 0, 0.1f, 1, "$0.10", "$0.10", "$0.01", "$0.11"},             // 0.0075
        {u"7.5", 0, 0.2f, 1, "$0.20", "$0.20", "$0.02", "$0.22"},             // 0.015
        {u"7.5", 0, 0.6f, 1, "$0.60", "$0.60", "$0.05", "$0.65"},             // 0.045
        // At 1/1000's the sub total is printed to the cent and the tax is taken from that.
        {u"6.35", 1, 112.005f, 1, "$112.005", "$112.01", "$7.11", "$119.12"}, // 112.01 x 6.35 % = 7.112635
        {u"6.35", 1, 37.335f, 3, "$37.335", "$112.01", "$7.11", "$119.12"},   // 3 x 37.335 = 112.005
        {u"7.25", 1, 449.995f, 1, "$449.995", "$450.00", "$32.63", "$482.63"}, // on 449.995 it would be 32.62
        {u"8.875", 1, 11.995f, 1, "$11.995", "$12.00", "$1.07", "$13.07"},    // on 11.995 it would be 1.06
        {u"6.35", 1, 2.0125f, 1, "$2.013", "$2.01", "$0.13", "$2.14"},        // unit 2.0125 up; 0.127635
    };
    s.ReportType = 1;
    s.IncludeTax = true;
    s.TaxLocation = QStringLiteral("OH");
    for (const auto &c : cases) {
        const QString rate = QString::fromUtf16(c.rate);
        SCOPED_TRACE((rate + QStringLiteral(" % of ") + QString::fromLatin1(c.unit) + QStringLiteral(" x ")
                      + QString::number(c.quantity) + (c.accuracy ? QStringLiteral(" at 1/1000's") : QString()))
                         .toStdString());
        s.TaxValue = *Decimal::FromText(rate);
        s.CostAccuracy = c.accuracy;
        rows = ReportRows{ReportRow{}};
        AddRow(QStringLiteral("Service"), c.unitCost, c.quantity);

        Build();
        const QStringList page = Texts(1);
        const QString shown = page.join(QLatin1Char('|'));
        EXPECT_TRUE(page.contains(QString::fromLatin1(c.unit))) << shown.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Sub Total: ") + c.subTotal)) << shown.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("OH Tax @ ") + rate + QStringLiteral("%: ") + c.tax)) << shown.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Total: ") + c.total)) << shown.toStdString();

        const QString csv = ReportCsvText(rows, s);
        EXPECT_TRUE(csv.contains(QStringLiteral("\"Sub Total: \",\"") + c.subTotal + QStringLiteral("\"\r\n"))) << csv.toStdString();
        EXPECT_TRUE(csv.contains(QStringLiteral("\"OH Tax @ ") + rate + QStringLiteral("%:\",\"") + c.tax + QStringLiteral("\"\r\n")))
            << csv.toStdString();
        EXPECT_TRUE(csv.contains(QStringLiteral("\"Total Cost:\",\"") + c.total + QStringLiteral("\"\r\n"))) << csv.toStdString();
    }
}

TEST_F(ReportLayout, ItemizedCellsAndAccuracy)
{
    s.ReportType = 1;
    s.CostAccuracy = 1;
    s.Columns[1] = true;
    AddRow("Outlet", 1.2345f, 0, QStringLiteral("A manufacturer with a very long name indeed"));
    Build();
    const QStringList t = Texts(1);
    EXPECT_TRUE(t.contains("$1.235")) << t.join('|').toStdString(); // 1.2345, half up
    EXPECT_TRUE(t.contains("$0.000"));
    EXPECT_TRUE(t.contains("Total: $0.00"));
    bool shortened = false;
    for (const QString &x : t)
        shortened = shortened || (x.startsWith("A manu") && x.endsWith("..."));
    EXPECT_TRUE(shortened);
    // A quantity of 0 shows no quantity cell text.
    EXPECT_FALSE(t.contains("0"));
}

TEST_F(ReportLayout, PagesPageNumbersAndTheNinePageLimit)
{
    s.ReportType = 1;
    for (int i = 0; i < 80; ++i)
        AddRow(QStringLiteral("Item %1").arg(i), 1, 1);
    ReportLayoutResult r = Build();
    ASSERT_GT(r.PageCount, 1);
    EXPECT_TRUE(Texts(1).contains(QStringLiteral("Page 1 of %1").arg(r.PageCount)));
    EXPECT_TRUE(Texts(int(r.PageCount)).contains("Total: $80.00"));

    for (int i = 0; i < 200; ++i)
        AddRow(QStringLiteral("More %1").arg(i), 1, 1);
    s.ItemsFont.Size = 40;
    r = Build();
    EXPECT_TRUE(r.TooManyPages);
    EXPECT_EQ(r.PageCount, 1);
    EXPECT_EQ(preview.count(), 0);
}

TEST_F(ReportLayout, HeaderBlock)
{
    const QString block = MakeBlock(4, 2);
    s.HeaderFirstPage = false;
    s.ReportType = 1;
    for (int i = 0; i < 60; ++i)
        AddRow(QStringLiteral("Item %1").arg(i), 1, 1);
    ReportLayoutResult r = Build(block);
    ASSERT_GE(r.PageCount, 2);
    ASSERT_TRUE(inserts[1] && inserts[2]);
    EXPECT_EQ(inserts[2]->label(), "PAGE_2_HEADER");
    const vd::Box b = inserts[1]->bbox();
    EXPECT_NEAR(b.xmin, (8.5 - 4) / 2, 1e-9);
    EXPECT_NEAR(b.ymax, -0.5, 1e-9);

    // Too high for the page: refused, hidden, and its block survives the purge.
    preview.blocks().remove(block);
    MakeBlock(20, 20.5); // scaled to 7.5 wide, above 0.75 x 10 high
    r = Build(block);
    EXPECT_TRUE(r.HeaderRefused);
    ASSERT_TRUE(inserts[1]);
    EXPECT_EQ(inserts[1]->highLight(), 2);
    EXPECT_FALSE(inserts[2]);
    EXPECT_NE(preview.blocks().find(block), nullptr);
}

// A header on every page that leaves room for a few lines but not for the totals block, or not
// for one line: the block or the line would cover the column headers or the page's foot on any
// page, so the report says it needs too many pages (the message names a smaller header and
// font) rather than print a figure on another.
TEST_F(ReportLayout, WhatFitsOnNoPageIsTooManyPages)
{
    const QString block = MakeBlock(6, 7.5); // 0.75 of the usable height: shown
    s.HeaderFirstPage = false;
    s.ReportType = 1;
    s.TaxValue = 5;
    for (int i = 0; i < 4; ++i)
        AddRow(QStringLiteral("Item %1").arg(i), 1, 1);
    const struct
    {
        const char *what;
        long itemsFont, headerFont;
        bool tax, tooMany;
    } cases[] = {
        {"three totals lines", 28, 8, true, true},
        {"the Total line alone", 28, 8, false, false},
        {"one line", 72, 72, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        s.ItemsFont.Size = c.itemsFont;
        s.HeaderFont.Size = c.headerFont;
        s.IncludeTax = c.tax;
        const ReportLayoutResult r = Build(block);
        EXPECT_FALSE(r.HeaderRefused);
        EXPECT_EQ(r.TooManyPages, c.tooMany);
        if (c.tooMany) {
            EXPECT_EQ(preview.count(), 0);
        } else {
            EXPECT_TRUE(Texts(int(r.PageCount)).contains("Total: $4.00"));
        }
    }
}

TEST_F(ReportLayout, FitAndPageLayers)
{
    preview.textStyles().add(vd::TextStyle("S", "Arial", 0.125));
    EXPECT_EQ(FitTextToColumnWidth(preview, "S", 0.125, 10, "  "), "");
    EXPECT_EQ(FitTextToColumnWidth(preview, "S", 0.125, 10, "short"), "short");
    EXPECT_EQ(FitTextToColumnWidth(preview, "S", 0.125, 0.0001, "long text"), "");

    s.ReportType = 1;
    for (int i = 0; i < 80; ++i)
        AddRow(QStringLiteral("Item %1").arg(i), 1, 1);
    Build();
    ShowReportPageLayers(preview, 2);
    EXPECT_FALSE(preview.layers().find("Page_2")->frozen());
    EXPECT_TRUE(preview.layers().find("Page_1")->frozen());
}

// No figure is cut. The columns sized for their samples keep their widths while the figures
// fit; a figure column too narrow for its widest figure takes the room from the description
// (then the other text columns), which is cut instead, and nothing leaves the paper. The boxes
// give at most a cost of 99,999.99 raised 300 % (399,999.96) and 99,999 of an item per box; a
// row adds the quantities of many objects.
TEST_F(ReportLayout, EveryFigureIsWholeAndTheDescriptionGivesWay)
{
    const QString longName = QStringLiteral("Service entrance upgrade with a meter base, a main breaker and grounding");
    const std::array<bool, ReportColumnSlots> itemColumns{true, false, false, true, false, false, true, true},
        everyColumn{true, true, true, true, true, false, true, true};
    struct Row
    {
        const char16_t *name, *cost;
        int quantity;
    };
    const struct
    {
        const char *what;
        long type, accuracy;
        std::array<bool, ReportColumnSlots> columns;
        long font;
        std::vector<Row> rows;
        std::vector<const char *> figures, lineEnds; // whole cells; the ends of totals lines
        bool kept;                                   // the columns stand where an empty report has them
    } cases[] = {
        {"figures that fit", 1, 0, itemColumns, 8, {{u"Outlet", u"12.5", 2}}, {"$12.50", "$25.00"}, {"Total: $25.00"}, true},
        {"unit prices wider than the sample allows", 1, 0, itemColumns, 8,
         {{u"Panel", u"12345.67", 4}, {u"Service", u"999999", 1}},
         {"$12,345.67", "$49,382.68", "$999,999.00"}, {"Total: $1,049,381.68"}, false},
        {"thousandths", 1, 1, itemColumns, 8, {{u"Panel", u"1249", 1}}, {"$1,249.000"}, {"Total: $1,249.00"}, false},
        {"the largest the boxes give, every column on", 1, 1, everyColumn, 8, {{u"Panel", u"399999.96", 99999}},
         {"99,999", "$399,999.960", "$39,999,596,000.040"}, {"Total: $39,999,596,000.04"}, false},
        {"a quantity of many objects", 1, 0, itemColumns, 8, {{u"Cable", u"1", 2000000}}, {"2,000,000", "$2,000,000.00"}, {}, false},
        {"a simple report", 0, 0, itemColumns, 8, {{u"Labor - service", u"399999.96", 99999}, {u"Panel", u"399999.96", 99999}},
         {"$39,999,596,000.04"}, {"Total: $79,999,192,000.08"}, false},
        {"a large font", 1, 0, itemColumns, 24, {{u"Service", u"999999", 1}}, {"$999,999.00"},
         {" $999,999.00", " $63,499.94", " $1,063,498.94"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        s.ReportType = c.type;
        s.CostAccuracy = c.accuracy;
        s.Columns = c.columns;
        s.ItemsFont.Size = c.font;
        s.IncludeTax = c.font > 8;
        s.TaxLocation = QStringLiteral("Pennsylvania");
        s.TaxValue = *Decimal::FromText(u"6.35");
        rows = ReportRows{ReportRow{}};
        Build();
        const std::vector<double> emptyDividers = VerticalLines();
        for (const Row &r : c.rows) {
            AddRow(QString::fromUtf16(r.name) + QLatin1Char(' ') + longName, 0, r.quantity);
            rows.last().UnitMyCost = *Decimal::FromText(r.cost);
        }
        ASSERT_EQ(Build().PageCount, 1);
        const QStringList page = Texts(1);
        const std::string shown = page.join(QLatin1Char('|')).toStdString();
        for (const char *f : c.figures)
            EXPECT_TRUE(page.contains(QLatin1String(f))) << f << " in " << shown;
        for (const char *end : c.lineEnds)
            EXPECT_TRUE(std::any_of(page.begin(), page.end(), [end](const QString &t) { return t.endsWith(QLatin1String(end)); }))
                << end << " in " << shown;
        // The description gives way: cut, never wider than the paper.
        EXPECT_FALSE(page.contains(QStringLiteral("Panel ") + longName)) << shown;
        for (const vd::EntityPtr &e : preview.entitiesOnLayer(QStringLiteral("Page_1")))
            if (auto t = vd::entityCast<vd::TextEnt>(e); t && !t->textString().isEmpty()) {
                EXPECT_GE(t->bbox().xmin, 0.5 - 1e-9) << t->textString().toStdString();
                EXPECT_LE(t->bbox().xmax, 8.0 + 1e-9) << t->textString().toStdString();
            }
        if (c.kept) {
            EXPECT_EQ(VerticalLines(), emptyDividers);
        }
    }
}
