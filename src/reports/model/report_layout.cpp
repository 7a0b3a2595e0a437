/*
 * Prices report rows, formats amounts and quantities, and lays the report out as pages in a
 * preview document. BuildReportPages runs a ReportBuilder, which reads the paper size, clears the
 * preview and prepares two text styles. It then sizes the columns from caption and sample widths
 * and prices the rows once; the figure columns are widened from those prices before the column
 * positions are fixed. Next it fills pages row by row and places the totals block and page
 * numbers. Each page is a rectangle plus entities on its own "Page_<n>" layer. Any overflow past
 * the page limit throws TooManyPages, which clears every page. The run ends with a purge and with
 * the page layers frozen.
 */
#include "reports/model/report_layout.h"

#include "inventory/retail_pricing.h"
#include "platform/vd/vd.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

// ---- prices and texts

Decimal ReportUnitPrice(const ReportRow &row, long costType, long costAccuracy)
{
    // Cost type 1 uses the row's own cost; any other value asks GetRetailPrice. The price is
    // rounded to 3 decimals at accuracy 1 and to 2 otherwise.
    const Decimal price = costType == 1 ? row.UnitMyCost : GetRetailPrice(row.UnitMyCost, row.UnitRetailCost);
    return price.rounded(costAccuracy == 1 ? 3 : 2);
}

Decimal ReportLineTotal(const ReportRow &row, long costType, long costAccuracy)
{
    // The quantity multiplies the already rounded unit price, so the line total matches the unit
    // price the report shows.
    return Decimal(row.Quantity) * ReportUnitPrice(row, costType, costAccuracy);
}

namespace {

QString GroupThousands(const QString &digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes before each digit whose remaining count, itself included, is a multiple of
        // 3. For "1234567" (n = 7), commas fall before index 1 (6 left) and index 4 (3 left),
        // giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

} // namespace

QString FormatReportMoney(const Decimal &value, int decimals)
{
    if (value.overflowed())
        return QStringLiteral("(too large)");
    const Decimal rounded = value.rounded(decimals);
    // The sign is removed before formatting so that the minus can go in front of the dollar sign:
    // -1234.5 at 2 decimals gives "1234.50", then "-$1,234.50".
    const QString fixed = (rounded.isNegative() ? -rounded : rounded).toFixedText(decimals);
    // A fixed text with no dot (0 decimals) is all whole part, with an empty fraction.
    const int dot = int(fixed.indexOf(QLatin1Char('.')));
    const QString whole = dot < 0 ? fixed : fixed.left(dot);
    const QString frac = dot < 0 ? QString() : fixed.mid(dot);
    return (rounded.isNegative() ? QStringLiteral("-$") : QStringLiteral("$")) + GroupThousands(whole) + frac;
}

QString FormatReportQuantity(long quantity)
{
    // A zero quantity gives an empty cell, not "0".
    if (quantity == 0)
        return QString();
    const QString digits = QString::number(std::labs(quantity));
    return (quantity < 0 ? QStringLiteral("-") : QString()) + GroupThousands(digits);
}

QString PlainNumberText(float value) { return ShortestSingleText(value); }

ReportTotals ComputeReportTotals(const ReportRows &rows, const ReportSettings &s)
{
    Decimal sub;
    // Row 0 is never priced; every loop over the rows in this file starts at 1.
    for (long i = 1; i < rows.size(); ++i)
        sub += ReportLineTotal(rows[i], s.CostType, s.CostAccuracy);
    // The customer reads three lines: the tax is reckoned on the sub total as printed, and the
    // total is the two printed amounts added, at any cost accuracy.
    ReportTotals t;
    t.SubTotal = sub.rounded(2);
    if (s.HasTax())
        t.Tax = (t.SubTotal * s.TaxValue).shiftedRight(2).rounded(2);
    t.Total = t.SubTotal + t.Tax;
    return t;
}

// ---- measuring

namespace {

std::shared_ptr<vd::TextEnt> MakeText(vd::Document &doc, const QString &style, double height, const QString &text,
                                      int horJustify = 0)
{
    // A free text of the preview: it reads the preview's styles without being added.
    auto t = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &doc));
    // The text is made in the document but never added to it; callers either measure it or add it
    // themselves.
    t->setStyleName(style);
    t->setHeight(height);
    t->setTextString(text);
    t->setHorJustify(horJustify);
    t->setVerJustify(8);
    return t;
}

// Width and height of a text's box in the style (measured in the preview's tables).
vd::Box TextBox(vd::Document &doc, const QString &style, double height, const QString &text)
{
    return MakeText(doc, style, height, text)->bbox();
}

double TextWidth(vd::Document &doc, const QString &style, double height, const QString &text)
{
    // An empty text measures 0 without creating an entity.
    return text.isEmpty() ? 0.0 : TextBox(doc, style, height, text).width();
}

void PrepareStyle(vd::Document &doc, const QString &name, const ReportFont &font)
{
    vd::TextStyle *st = doc.textStyles().find(name);
    if (!st)
        st = doc.textStyles().add(vd::TextStyle(name));
    st->setFontName(font.Name);
    // Font sizes are in points and heights in inches, so 12 pt gives 1/6 in.
    st->setHeight(double(font.Size) / 72.0);
    st->setFlags((font.Bold ? 2 : 0) + (font.Italic ? 4 : 0));
}

} // namespace

QString FitTextToColumnWidth(vd::Document &preview, const QString &textStyle, double height, double width,
                             const QString &text)
{
    // A text that is empty or only whitespace gives an empty cell.
    if (text.trimmed().isEmpty())
        return QString();
    QString s = text;
    if (TextWidth(preview, textStyle, height, s) <= width)
        return s;
    // The text loses one character at a time with "..." appended, and the first version that fits
    // is returned. When even one character plus "..." is too wide, the result is empty; "..."
    // alone is never tried.
    QString base = text;
    while (!base.isEmpty()) {
        base.chop(1);
        if (base.isEmpty())
            break;
        s = base + QStringLiteral("...");
        if (TextWidth(preview, textStyle, height, s) <= width)
            return s;
    }
    return QString();
}

void ClearReportPageBlocks(vd::Document &preview, std::array<vd::EntityPtr, 10> *headerInserts)
{
    // The header slots are emptied before the entities they point to are erased.
    if (headerInserts)
        headerInserts->fill(nullptr);
    preview.beginBulk();
    for (const vd::EntityPtr &e : preview.entities())
        preview.erase(e);
    preview.endBulk();
}

vd::EntityPtr CreatePage(vd::Document &preview, int page, double paperWidth, double paperHeight)
{
    auto r = std::make_shared<vd::RectEnt>();
    // Each page spans y from -paperHeight up to 0, so all layout y values run negative from the
    // top edge downward.
    r->setInsertionPoint({0, -paperHeight});
    r->setWidth(paperWidth);
    r->setHeight(paperHeight);
    r->setLayerName(QStringLiteral("Page_%1").arg(page));
    r->setLabel(QStringLiteral("PAGE_%1").arg(page));
    r->setFillMode(1);
    r->setFillColor(vd::Color::index(255));
    r->setPenColor(vd::Color::index(254));
    r->setPenStyle(0);
    preview.add(r);
    return r;
}

void ShowReportPageLayers(vd::Document &preview, long page)
{
    vd::LayerTable &layers = preview.layers();
    for (int i = 0; i < layers.count(); ++i) {
        vd::Layer *l = layers.at(i);
        // Every layer but "0" is frozen, and then only the requested page's layer is thawed; an
        // unknown page leaves all page layers frozen.
        if (l->name() != QLatin1String("0"))
            l->setFrozen(true);
    }
    if (vd::Layer *l = layers.find(QStringLiteral("Page_%1").arg(page)))
        l->setFrozen(false);
}

// ---- layout

namespace {

constexpr double P = 0.0625;       // cell inset
// Pen width of the rules and boxes, in inches.
constexpr double RuleWidth = 0.013888889;
const QString HeaderStyle = QStringLiteral("temp_headertextstyle");
const QString ItemsStyle = QStringLiteral("temp_textstyle");

struct TooManyPages
{
};

// A row's figures as its line shows them.
struct RowFigures
{
    bool listed = false; // the row has a line: every row of an itemized report, a summary's labor
    QString quantity, unit, total;
};

class ReportBuilder
{
public:
    ReportBuilder(vd::Document &doc, const ReportRows &rows, const ReportSettings &s, const QString &header,
                  std::array<vd::EntityPtr, 10> *inserts)
        : m_doc(doc), m_rows(rows), m_s(s), m_header(header), m_inserts(inserts)
    {
    }

    ReportLayoutResult run();

private:
    // Report type 1 is itemized; every other type is a summary.
    bool itemized() const { return m_s.ReportType == 1; }
    bool takesPart(int k) const
    {
        // A summary shows only the description and total columns. An itemized report shows each
        // column the settings enable, except slot 5, whose caption and sample are empty.
        if (!itemized())
            return k == 3 || k == 7;
        return k != 5 && m_s.Columns[size_t(k)];
    }
    QString layerName() const { return QStringLiteral("Page_%1").arg(m_page); }

    std::shared_ptr<vd::TextEnt> addText(const QString &style, double height, const QString &text, vd::Pt at,
                                         int horJustify, long color);
    std::shared_ptr<vd::LineEnt> addLine(vd::Pt a, vd::Pt b);
    void newPage();
    void placeHeaderBlock();
    void priceRows();
    void fitFigureColumns();
    QString fitCaptionedAmount(double width, const QString &caption, const QString &amount);
    std::pair<double, double> blockSize(const vd::InsertEnt &ins) const;

    vd::Document &m_doc;
    const ReportRows &m_rows;
    const ReportSettings &m_s;
    QString m_header;
    std::array<vd::EntityPtr, 10> *m_inserts;

    // PW and PH are the paper size. L and T are the side and top margins, and W and H the room
    // between them. b is the border inset (0 without a border); hH and hB are the header and item
    // line heights. r is the strip kept for page numbers, and yB the bottom edge of the table.
    double PW = 0, PH = 0, L = 0, T = 0, W = 0, H = 0;
    double b = 0, hH = 0, hB = 0, r = 0, yB = 0;
    double headerHeight = 0, itemsHeight = 0;
    // w holds the column widths. x holds each column's text left edge, with x[8] as the table's
    // right edge, and c holds the column centres.
    std::array<double, 9> w{}, x{}, c{};
    int m_page = 0;
    // y is the running line position moving down the page; yh is the caption line of the current
    // page.
    double y = 0, yh = 0;
    bool m_headerShown = true;
    bool m_headerRefused = false;
    std::vector<std::shared_ptr<vd::TextEnt>> m_pageNumbers;
    // The rule before the total column is kept so that a summary's totals boxes can move it.
    std::shared_ptr<vd::LineEnt> m_slot7Divider;
    std::vector<RowFigures> m_figures; // by row, as m_rows
    Decimal m_material;                // the rows that are no labor
};

std::shared_ptr<vd::TextEnt> ReportBuilder::addText(const QString &style, double height, const QString &text, vd::Pt at,
                                                    int horJustify, long color)
{
    auto t = MakeText(m_doc, style, height, text, horJustify);
    t->setInsertionPoint(at);
    t->setLayerName(layerName());
    // Index 0 is the drawing's background entry; the settings' default 0 means black text.
    t->setPenColor(vd::Color::index(color > 0 && color < 256 ? int(color) : 7));
    m_doc.add(t);
    return t;
}

std::shared_ptr<vd::LineEnt> ReportBuilder::addLine(vd::Pt a, vd::Pt bEnd)
{
    auto l = std::make_shared<vd::LineEnt>();
    l->setStartPoint(a);
    l->setEndPoint(bEnd);
    l->setLayerName(layerName());
    l->setPenColor(vd::Color::index(1));
    l->setPenStyle(0);
    l->setPenWidth(RuleWidth);
    m_doc.add(l);
    return l;
}

std::pair<double, double> ReportBuilder::blockSize(const vd::InsertEnt &ins) const
{
    const vd::Box bx = ins.bbox();
    return {bx.width(), bx.height()};
}

void ReportBuilder::placeHeaderBlock()
{
    // The page layer is thawed while the insert is added and measured, then restored to its
    // earlier state.
    vd::Layer *layer = m_doc.layers().find(layerName());
    const bool wasFrozen = layer && layer->frozen();
    if (layer)
        layer->setFrozen(false);
    auto ins = std::make_shared<vd::InsertEnt>();
    ins->setBlockName(m_header);
    ins->setLayerName(layerName());
    ins->setLabel(QStringLiteral("PAGE_%1_HEADER").arg(m_page));
    ins->setHighLight(2);
    m_doc.add(ins);
    // Only pages 1 to 9 are recorded. Slot 0 is used only while the block is kept through the
    // purge.
    if (m_inserts && m_page < 10)
        (*m_inserts)[size_t(m_page)] = ins;
    auto [bw, bh] = blockSize(*ins);
    // A block wider than the room is scaled down to fit: a 10 in block on 7.5 in of room gets
    // 0.75. A narrower block keeps scale 1.
    const double s = bw > W && bw > 0 ? W / bw : 1.0;
    // When the scaled block would take more than three quarters of the first page's room, no page
    // shows the header. The insert stays unscaled and unmoved, and the refusal is reported.
    if (m_page == 1 && bh * s > 0.75 * H) {
        m_headerShown = false;
        m_headerRefused = true;
    }
    if (m_headerShown && bw > 0) {
        ins->setHighLight(0);
        ins->setXScale(s);
        ins->setYScale(s);
        const vd::Box bx = ins->bbox();
        // The block is centred across the paper with its top at y. The next line starts half an
        // inch below it.
        const vd::Pt target{(PW - bx.width()) / 2.0, y - bx.height()};
        ins->move({bx.xmin, bx.ymin}, target);
        y = y - bx.height() - 0.5;
    }
    if (layer)
        layer->setFrozen(wasFrozen);
}

// The columns sized for their samples can be narrower than the figures of the report (a
// unit price of $12,345.67 beside its sample "$999,999.00" fitted to 1/4 in less, a total of
// millions, a sum of quantities): no figure is cut. A figure column too narrow for its widest
// figure takes the room it needs from the description, then from the type, model and
// manufacturer, which are cut instead, then from a figure column wider than its own figures.
// Only a font too large for the paper leaves a figure column short, and its figures cut.
void ReportBuilder::fitFigureColumns()
{
    // Distinct figure texts of the quantity, unit price and total columns, collected from listed
    // rows only.
    std::array<QSet<QString>, 8> figures;
    for (const RowFigures &f : m_figures) {
        if (f.listed) {
            figures[0].insert(f.quantity);
            figures[6].insert(f.unit);
            figures[7].insert(f.total);
        }
    }
    if (!itemized())
        figures[7].insert(FormatReportMoney(m_material));

    // A figure's cell leaves this much of its column beside the text; a hair more, so that
    // the width taken off again is no less than the figure.
    constexpr double Hair = 1e-6;
    // The insets match the room each figure cell leaves in its column: quantity and total lose the
    // border inset plus P, and the unit price loses 0.25.
    const std::array<double, 8> inset{b + P, 0, 0, 0, 0, 0, 0.25, P + b};
    std::array<double, 8> need{};
    for (int k : {0, 6, 7}) {
        if (!takesPart(k))
            continue;
        double widest = 0;
        for (const QString &f : figures[size_t(k)])
            widest = std::max(widest, TextWidth(m_doc, ItemsStyle, itemsHeight, f));
        need[size_t(k)] = widest + inset[size_t(k)] + Hair;
        // A column is widened only when its widest figure does not fit in its current room.
        if (widest > w[size_t(k)] - inset[size_t(k)])
            w[size_t(k)] = need[size_t(k)];
    }
    // rest is the room left for the description; a negative value is the overflow the other
    // columns must give back.
    double rest = W;
    for (int k = 0; k < 8; ++k)
        if (k != 3)
            rest -= w[size_t(k)];
    // Column k gives up at most the overflow and at most its width above the floor.
    const auto giveBack = [&](int k, double floor) {
        const double given = std::min(std::max(0.0, -rest), std::max(0.0, w[size_t(k)] - floor));
        w[size_t(k)] -= given;
        rest += given;
    };
    // The text columns give first, down to nothing. The figure columns then give down to their
    // figures' need, and last down to nothing. With rest at -0.4 and the type column at 0.3, the
    // type gives 0.3 and the model gives the remaining 0.1.
    for (int k : {4, 2, 1})
        giveBack(k, 0);
    for (int k : {0, 6, 7})
        giveBack(k, need[size_t(k)]);
    for (int k : {6, 0, 7})
        giveBack(k, 0);
    // The description takes whatever is left, never a negative width. It is 0 when the column is
    // not shown.
    w[3] = takesPart(3) ? std::max(0.0, rest) : 0.0;
}

// Each row's figures and the material, reckoned once for the columns and the pages.
void ReportBuilder::priceRows()
{
    const int decimals = m_s.CostAccuracy == 1 ? 3 : 2;
    // m_figures has one entry per row, and row 0 stays unlisted.
    m_figures.assign(size_t(m_rows.size()), RowFigures{});
    m_material = Decimal();
    for (long j = 1; j < m_rows.size(); ++j) {
        const ReportRow &row = m_rows[j];
        const Decimal unit = ReportUnitPrice(row, m_s.CostType, m_s.CostAccuracy);
        const Decimal total = Decimal(row.Quantity) * unit;
        // A row is labor when its name contains "LABOR" in any letter case. A summary lists only
        // labor rows, and every non-labor total adds to the material.
        const bool labor = row.Name.toUpper().contains(QLatin1String("LABOR"));
        if (itemized() || labor)
            m_figures[size_t(j)] = {true, FormatReportQuantity(row.Quantity), FormatReportMoney(unit, decimals),
                                    FormatReportMoney(total, decimals)};
        if (!labor)
            m_material += total;
    }
}

// A totals line fitted to its width: the caption is shortened, the amount stays whole.
QString ReportBuilder::fitCaptionedAmount(double width, const QString &caption, const QString &amount)
{
    // When caption and amount fit, both are kept. Otherwise the trimmed caption is shortened one
    // character at a time with "... " before the amount; the last try is the amount alone, and
    // only then is the amount itself cut.
    if (TextWidth(m_doc, ItemsStyle, itemsHeight, caption + amount) <= width)
        return caption + amount;
    QString base = caption.trimmed();
    while (!base.isEmpty()) {
        base.chop(1);
        const QString s = base.isEmpty() ? amount : base + QStringLiteral("... ") + amount;
        if (TextWidth(m_doc, ItemsStyle, itemsHeight, s) <= width)
            return s;
    }
    return FitTextToColumnWidth(m_doc, ItemsStyle, itemsHeight, width, amount);
}

void ReportBuilder::newPage()
{
    // Going past the page limit throws, so no partial report is kept.
    if (m_page + 1 > MaxReportPages)
        throw TooManyPages{};
    ++m_page;
    // The page's layer must exist before the page rectangle and any text are placed on it.
    m_doc.layers().add(layerName());
    CreatePage(m_doc, m_page, PW, PH);
    y = -T;
    if (m_s.IncludePageNumbers)
        m_pageNumbers.push_back(addText(HeaderStyle, headerHeight, QString(), {PW - L - b, -PH + T}, 2, m_s.HeaderTextColor));
    // The header goes on every page, or only the first when HeaderFirstPage is set, and never
    // after a refusal.
    if (!m_header.isEmpty() && m_doc.blocks().find(m_header) && m_headerShown && (m_page == 1 || !m_s.HeaderFirstPage))
        placeHeaderBlock();

    static const char *const captions[8] = {"Qty", "Manufacturer", "Model", "Description", "Type", "", "Unit Price",
                                            "Total Price"};
    y = y - hH;
    yh = y;
    for (int k = 0; k < 8; ++k)
        if (takesPart(k))
            addText(HeaderStyle, headerHeight,
                    FitTextToColumnWidth(m_doc, HeaderStyle, headerHeight, w[size_t(k)], QString::fromLatin1(captions[k])),
                    {c[size_t(k)], yh}, 6, m_s.HeaderTextColor);
    // A rule under the captions crosses the full table width.
    addLine({L, yh}, {PW - L, yh});
    if (m_s.ShowBorder) {
        addLine({L, yh}, {L, yB});
        // Inner dividers appear only in an itemized report. The rule before the total column is
        // drawn for both report types and kept for the totals.
        for (int k : {1, 2, 3, 4, 6})
            if (itemized() && takesPart(k))
                addLine({x[size_t(k)] - P, yh}, {x[size_t(k)] - P, yB});
        if (takesPart(7))
            m_slot7Divider = addLine({x[7] - P, yh}, {x[7] - P, yB});
        addLine({PW - L, yh}, {PW - L, yB});
        addLine({L, yB}, {PW - L, yB});
    }
}

ReportLayoutResult ReportBuilder::run()
{
    ReportLayoutResult result;
    PW = GetReportPaperDimension(m_s.Paper, 1);
    PH = GetReportPaperDimension(m_s.Paper, 2);
    L = GetReportPaperDimension(m_s.Paper, 3);
    T = GetReportPaperDimension(m_s.Paper, 5);
    // W and H take a margin off each side, so the table is centred on the paper.
    W = PW - 2 * L;
    H = PH - 2 * T;

    // The old pages are cleared before the bulk update that builds the new ones.
    ClearReportPageBlocks(m_doc, m_inserts);
    m_doc.beginBulk();
    PrepareStyle(m_doc, HeaderStyle, m_s.HeaderFont);
    PrepareStyle(m_doc, ItemsStyle, m_s.ItemsFont);
    headerHeight = double(m_s.HeaderFont.Size) / 72.0;
    itemsHeight = double(m_s.ItemsFont.Size) / 72.0;
    // The height of the box of "^_" in each style serves as that style's line height.
    hH = TextBox(m_doc, HeaderStyle, headerHeight, QStringLiteral("^_")).height();
    hB = TextBox(m_doc, ItemsStyle, itemsHeight, QStringLiteral("^_")).height();
    b = m_s.ShowBorder ? P : 0;
    // A page-number strip of one header line plus 1/8 in is kept above the bottom margin.
    r = m_s.IncludePageNumbers ? hH + 0.125 : 0;
    yB = -PH + T + r;

    // Columns.
    int n = 0;
    for (int k = 0; k < 8; ++k)
        n += takesPart(k) ? 1 : 0;
    struct Measure
    {
        const char *header;
        const char *sample;
    };
    // A column's width comes from the wider of its caption and its sample figure. The description
    // and slot 5 have no sample and are sized later.
    static const Measure measures[8] = {{"Qty", " 99,999 "},
                                        {" Manufacturer ", "manufacturers name"},
                                        {" Model Number ", "model number 123"},
                                        {"Description", nullptr},
                                        {" Type ", "type description"},
                                        {"", nullptr},
                                        {" Unit Price ", "$999,999.00"},
                                        {" Total Price ", "$999,999.00"}};
    w.fill(0);
    for (int k : {0, 1, 2, 4, 6, 7}) {
        if (!takesPart(k) || n == 0)
            continue;
        // The unit price column pads by 1/8 in; the others pad by the cell inset plus the border
        // inset.
        const double pad = k == 6 ? 0.125 : P + b;
        double wk = std::max(TextWidth(m_doc, HeaderStyle, headerHeight, QString::fromLatin1(measures[k].header)),
                             TextWidth(m_doc, ItemsStyle, itemsHeight, QString::fromLatin1(measures[k].sample))) +
                    pad;
        // Each column is capped at an equal share of the room before the figure fitting.
        w[size_t(k)] = std::min(wk, W / n);
    }
    priceRows();
    fitFigureColumns();
    // Each x is the left margin plus the widths of the earlier columns plus the inset. With L =
    // 0.5, w[0] = 0.6 and w[1] = 1.2, x[1] = 1.1625 and x[2] = 2.3625. A hidden column has width
    // 0, so it shares its x with the next column.
    x[0] = L + b;
    double acc = L;
    for (int k = 1; k <= 7; ++k) {
        acc += w[size_t(k - 1)];
        x[size_t(k)] = acc + P;
    }
    x[8] = PW - L;
    c[0] = L + w[0] / 2;
    for (int k = 1; k <= 7; ++k)
        c[size_t(k)] = x[size_t(k)] - P + w[size_t(k)] / 2;

    try {
        newPage();
        // A 1/32 in gap separates the caption rule from the first line.
        y = y - 1.0 / 32;
        for (long j = 1; j < m_rows.size(); ++j) {
            const RowFigures &f = m_figures[size_t(j)];
            if (!f.listed)
                continue;
            const ReportRow &row = m_rows[j];
            // A line fits when its bottom stays 1/16 in above yB. When a new page has no room
            // either, no number of pages would help, so the layout throws.
            if (!(yB + 1.0 / 16 < y - hB)) {
                newPage();
                y = y - 1.0 / 32;
                // A page whose header leaves no room for one line would print it over the foot.
                if (!(yB + 1.0 / 16 < y - hB))
                    throw TooManyPages{};
            }
            y = y - hB - 1.0 / 32;
            auto cell = [&](int k, const QString &text, double fit, vd::Pt at, int just, long color) {
                if (takesPart(k))
                    addText(ItemsStyle, itemsHeight, FitTextToColumnWidth(m_doc, ItemsStyle, itemsHeight, fit, text), at,
                            just, color);
            };
            cell(0, f.quantity, w[0] - b - P, {c[0], y}, 6, m_s.TextColor);
            cell(1, row.Manufacturer, w[1] - 0.25, {x[1], y}, 0, m_s.TextColor);
            cell(2, row.Model, w[2] - 0.25, {x[2], y}, 0, m_s.TextColor);
            cell(3, row.Name, w[3] - 0.25, {x[3], y}, 0, m_s.TextColor);
            cell(4, row.Type, w[4] - 0.25, {x[4], y}, 0, m_s.TextColor);
            // The unit price is right-justified 1/8 in before the total column; the total is
            // right-justified at the table's edge less the border inset.
            cell(6, f.unit, w[6] - 0.25, {x[7] - 0.125, y}, 2, m_s.TotalsColor);
            cell(7, f.total, w[7] - P - b, {x[8] - b, y}, 2, m_s.TotalsColor);
        }

        // Totals, from the top line down: m is 2 Sub Total, 1 tax, 0 Total.
        const bool hasTax = m_s.HasTax();
        const ReportTotals totals = ComputeReportTotals(m_rows, m_s);
        struct Line
        {
            int m;
            QString caption, amount, text;
        };
        std::vector<Line> lines;
        if (hasTax) {
            lines.push_back({2, QStringLiteral("Sub Total: "), FormatReportMoney(totals.SubTotal), QString()});
            lines.push_back({1, m_s.TaxLocation + QStringLiteral(" Tax @ ") + m_s.TaxValue.toPlainText() +
                                    QStringLiteral("%: "),
                             FormatReportMoney(totals.Tax), QString()});
        }
        lines.push_back({0, QStringLiteral("Total: "), FormatReportMoney(totals.Total), QString()});

        // The totals block (a summary's Material line and the totals lines) is whole on one page
        // below the last line: its boxes stand at the foot of the page, and when the last line
        // reaches down to them the whole block goes on a new page. No line is ever under a box.
        const double blockTop = yB + double(lines.size()) * (hB + 0.125);
        // A summary puts its Material line one line below the last row, so its foot is that much
        // lower.
        double foot = itemized() ? y : y - hB - 1.0 / 32; // the foot of the lowest line above the boxes
        if (blockTop > foot - 1.0 / 16) {
            newPage();
            // On a fresh page, the foot measures from the caption line.
            foot = itemized() ? yh : yh - hB - 1.0 / 32;
            // A page whose header leaves no room for the block: no number of pages holds it.
            if (blockTop > foot - 1.0 / 16)
                throw TooManyPages{};
        }
        if (!itemized()) {
            addText(ItemsStyle, itemsHeight,
                    FitTextToColumnWidth(m_doc, ItemsStyle, itemsHeight, w[3] - 0.25, QStringLiteral("Material")),
                    {x[3], foot}, 0, m_s.TextColor);
            addText(ItemsStyle, itemsHeight,
                    FitTextToColumnWidth(m_doc, ItemsStyle, itemsHeight, w[7] - P - b, FormatReportMoney(m_material)),
                    {x[8] - b, foot}, 2, m_s.TotalsColor);
        }

        double widest = 0;
        for (Line &l : lines) {
            l.text = fitCaptionedAmount(W - b - P, l.caption, l.amount);
            widest = std::max(widest, TextWidth(m_doc, ItemsStyle, itemsHeight, l.text));
        }
        // q is the width of the totals boxes. An itemized report widens q to the nearest column
        // edge to the left, so the boxes line up with a divider.
        double q = widest + b + P;
        if (itemized()) {
            for (int k = 7; k >= 0; --k)
                if (x[size_t(k)] < x[8] - q) {
                    q = x[8] - x[size_t(k)] + P;
                    break;
                }
        } else {
            // A summary widens the boxes to fill the total column when they are narrower. When
            // they are wider, the kept rule moves to their left edge.
            const double divider = x[7] - P;
            if (x[8] - q > divider)
                q = x[8] - x[7];
            else if (m_s.ShowBorder && x[8] - q < divider && m_slot7Divider) {
                const vd::Pt a = m_slot7Divider->startPoint(), e = m_slot7Divider->endPoint();
                m_slot7Divider->setStartPoint({x[8] - q, a.y});
                m_slot7Divider->setEndPoint({x[8] - q, e.y});
            }
        }
        for (const Line &l : lines) {
            // The line index m places Total on the bottom row of boxes and Sub Total on the top.
            const double boxY = yB + l.m * (hB + 0.125);
            if (m_s.ShowBorder) {
                auto box = std::make_shared<vd::RectEnt>();
                box->setInsertionPoint({x[8] - q, boxY});
                box->setWidth(q);
                box->setHeight(hB + 0.125);
                box->setFillMode(1);
                box->setFillColor(vd::Color::index(255));
                box->setPenColor(vd::Color::index(1));
                box->setPenStyle(0);
                box->setPenWidth(RuleWidth);
                box->setLayerName(layerName());
                m_doc.add(box);
            }
            // Each total's text sits 1/16 in above its box bottom, right-justified at the table
            // edge less the border inset.
            addText(ItemsStyle, itemsHeight, l.text, {x[8] - b, yB + 1.0 / 16 + l.m * (hB + 0.125)}, 2, m_s.TotalsColor);
        }
        if (m_s.ShowBorder)
            addLine({x[8] - q, yh}, {x[8] - q, yB});
        for (size_t k = 0; k < m_pageNumbers.size(); ++k)
            m_pageNumbers[k]->setTextString(QStringLiteral("Page %1 of %2").arg(k + 1).arg(m_page));
        result.PageCount = m_page;
    } catch (const TooManyPages &) {
        // On overflow every page is cleared, and the result reports one page with the TooManyPages
        // flag.
        ClearReportPageBlocks(m_doc, m_inserts);
        result.PageCount = 1;
        result.TooManyPages = true;
    }
    result.HeaderRefused = m_headerRefused;

    // Keep the header's block through the purge although no page may show it.
    if (!m_header.isEmpty() && m_doc.blocks().find(m_header)) {
        auto keep = std::make_shared<vd::InsertEnt>();
        keep->setBlockName(m_header);
        keep->setLayerName(QStringLiteral("0"));
        m_doc.add(keep);
        if (m_inserts)
            (*m_inserts)[0] = keep;
        m_doc.purge(QStringLiteral("ALL"));
        m_doc.erase(keep);
        if (m_inserts)
            (*m_inserts)[0] = nullptr;
    } else {
        m_doc.purge(QStringLiteral("ALL"));
    }
    vd::LayerTable &layers = m_doc.layers();
    // Every layer from index 1 is frozen, so no page is visible until one is thawed again.
    for (int i = 1; i < layers.count(); ++i)
        layers.at(i)->setFrozen(true);
    m_doc.endBulk();
    return result;
}

} // namespace

ReportLayoutResult BuildReportPages(vd::Document &preview, const ReportRows &rows, const ReportSettings &settings,
                                    const QString &headerBlock, std::array<vd::EntityPtr, 10> *headerInserts)
{
    ReportBuilder builder(preview, rows, settings, headerBlock, headerInserts);
    return builder.run();
}
