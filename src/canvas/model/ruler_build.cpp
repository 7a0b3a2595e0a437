/*
 * Builds the page ruler (0) and the floor-plan ruler (1) into the main drawing, and supplies the
 * draw-order, paper-size and minimum-spacing helpers the other ruler code uses. BuildRuler erases
 * the old inserts and reads the settings string. It works out the tic step in drawing inches and
 * lets RulerBuilder fill a fresh ruler block (band, axes, tics, labels) and grid block (one grid
 * line per tic position). It then inserts both at the settings' origin and rotation and puts back
 * the old draw-order place and selection. RulerInserts and RulerGridInserts hold the current
 * inserts and are reset whenever a ruler is erased.
 */
#include "canvas/model/ruler_build.h"

#include "canvas/model/ruler_settings.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "platform/bounded_drawing.h"
#include "platform/qvl/measure.h"
#include "platform/vd/vd_document.h"
#include "shell/core/delimited.h"
#include "shell/core/numbers.h"

#include <cmath>
#include <memory>

namespace {
const QString Comma = QStringLiteral(",");
const QString GeneralLayer = QStringLiteral("GENERAL");

// The grid block and the grid layer share this name, so ruler n's grid lines sit on a layer of
// their own that can be frozen apart from everything else.
QString RulerBlockName(long n) { return QStringLiteral("RULER_") + QString::number(n); }
QString GridName(long n) { return QStringLiteral("RULERGRID_") + QString::number(n); }

// Rounds to seven decimals, for example 1/384 to 0.0026042; GetMinimumTicSpacing works with
// factors and spacings at this precision.
double Round7(double v) { return std::round(v * 1e7) / 1e7; }

// Tics of one side of a ruler: 250 cm at a tenth of a millimetre is 25,000.
constexpr long long MaxRulerTics = 100000;

// The label record of both inserts of ruler n.
QString RulerLabel(long n, double rotation)
{
    // Nineteen fields in a fixed order, of which only the ruler number and the rotation text vary,
    // so the ruler insert and the grid insert carry the same record.
    QStringList f{QStringLiteral("7"), QStringLiteral("1"), QString::number(n), QString(), QString(),
                  QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), RulerNumberText(rotation),
                  QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QString(), QString(),
                  QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QString()};
    return f.join(Comma);
}

// Fills the two blocks of one ruler. Entities are made free and put into free blocks, which
// join the drawing in one step each: the cost is one entity per tic, grid line and label.
class RulerBuilder
{
public:
    // s is one tic step in drawing inches and realStep the distance that step stands for in the
    // ruler's units; both blocks are owned here until TakeRuler and TakeGrid hand them on.
    RulerBuilder(vd::Document &doc, long n, const RulerSettings &st, bool metric, double w, double h, double s,
                 double realStep)
        : m_doc(doc), m_n(n), m_st(st), m_metric(metric), m_w(w), m_h(h), m_s(s), m_real(realStep),
          m_ruler(std::make_unique<vd::Block>(RulerBlockName(n))), m_grid(std::make_unique<vd::Block>(GridName(n))),
          m_gridLayer(GridName(n))
    {
    }

    void Build()
    {
        // b is the band's width: half an inch for the page ruler, an inch for the floor-plan
        // ruler, whose horizontal labels stand in two rows.
        const double b = m_n == 0 ? 0.5 : 1.0;
        auto band = std::make_shared<vd::PolylineEnt>();
        // An L outline closed back to (0, 0): it runs b to the left of the vertical scale and b
        // below the horizontal one, and 0.2 past the ruler's width and height.
        band->setVertices({{0, 0, 0}, {0, m_h + 0.2, 0}, {-b, m_h + 0.2, 0}, {-b, -b, 0}, {m_w + 0.2, -b, 0},
                           {m_w + 0.2, 0, 0}, {0, 0, 0}});
        Style(*band, GeneralLayer, vd::Color::index(0));
        band->setFillMode(1);
        band->setFillColor(vd::Color::index(int(m_st.BackgroundColor)));
        // Without a solid background, or with tic marks turned off, the band gets highlight 2, the
        // same value the display code gives a hidden ruler insert.
        if (m_st.SolidBackground == 0 || m_st.ShowTicMarks == 0)
            band->setHighLight(2);
        m_ruler->add(band);
        m_ruler->add(Line({0, 0}, {0, m_h}, GeneralLayer, vd::Color::index(1)));
        // Only the metric page ruler names its unit, placed left of and below the corner where the
        // two scales meet.
        if (m_n == 0 && m_metric)
            AddLabel(QStringLiteral("CM"), 0.09, [](double, double) { return vd::Pt{-0.3, -0.28}; });
        // Each axis line is added just before its own scale's tics, labels and grid lines.
        Scale(true);
        m_ruler->add(Line({0, 0}, {m_w, 0}, GeneralLayer, vd::Color::index(1)));
        Scale(false);
    }

    std::unique_ptr<vd::Block> TakeRuler() { return std::move(m_ruler); }
    std::unique_ptr<vd::Block> TakeGrid() { return std::move(m_grid); }

private:
    // Every entity the builder makes goes through here: pen style and width 0, colour a palette
    // index taken from the settings.
    static void Style(vd::Entity &e, const QString &layer, vd::Color c)
    {
        e.setLayerName(layer);
        e.setPenColor(c);
        e.setPenStyle(0);
        e.setPenWidth(0);
    }

    vd::EntityPtr Line(vd::Pt a, vd::Pt b, const QString &layer, vd::Color c)
    {
        auto e = std::make_shared<vd::LineEnt>();
        e->setStartPoint(a);
        e->setEndPoint(b);
        Style(*e, layer, c);
        return e;
    }

    // A label of the "STANDARD" style, left and bottom aligned; place gets its width and
    // height (from its box made at the origin) and gives its lower-left corner.
    template <class Place> void AddLabel(const QString &text, double height, Place place)
    {
        // The text is made at the origin first so that bbox gives its own width and height; place
        // turns them into the final corner, for example p - 0.15 to centre a label 0.3 wide on tic
        // p.
        auto t = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &m_doc));
        t->setStyleName(QStringLiteral("STANDARD"));
        t->setTextString(text);
        t->setHeight(height);
        t->setHorJustify(0);
        t->setVerJustify(8);
        t->setRotation(0);
        t->setInsertionPoint({0, 0});
        const vd::Box box = t->bbox();
        // An empty box counts as size 0, so place still gets finite numbers.
        const double w = box.isEmpty() ? 0.0 : box.width();
        const double h = box.isEmpty() ? 0.0 : box.height();
        t->setInsertionPoint(place(w, h));
        Style(*t, GeneralLayer, vd::Color::index(int(m_st.LabelColor)));
        m_ruler->add(t);
    }

    // One tic position: the label, the tic mark and the grid line.
    struct Tic
    {
        double length = 0; // 0: no tic mark
        QString label;
        double labelHeight = 0;
        int kind = 0;      // page ruler: 1 whole unit, 2 "1/2"; floor plan: the label row (horizontal)
    };

    void Scale(bool vertical)
    {
        const double end = vertical ? m_h : m_w;
        // A millionth of a step added to the end, so that a position landing on the end only up to
        // rounding is still counted.
        const double tol = m_s * 1e-6;
        const bool page = m_n == 0;
        // Tic marks and labels are made for every metric ruler, and for US rulers only when
        // ShowTicMarks is set; grid lines are added in every case.
        const bool usTics = m_metric || m_st.ShowTicMarks != 0;
        // Page ruler, metric: distance within the current centimetre.
        const double cm = CONVERTTEXTSTRINGVALUETOINCHES(QStringLiteral("1 cm"), 1);
        // A thousandth of a step is the tolerance for deciding that a position sits on a
        // centimetre or half-centimetre mark.
        const double roundCm = m_s * 1e-3;
        double r = 0;
        long wholeCentimetres = 0;
        // Floor-plan ruler: tics since the last label, the label step and row.
        const long k = long(std::nearbyint(0.25 / m_s));
        long c = 0;
        int row = 0;
        double real = 0;
        // Positions are counted in integers and capped: a paper or a ratio the settings did
        // not foresee gives a ruler of bounded tics, never one that rounding keeps in place.
        const long long tics = BoundedStepCount(0, end + tol, m_s, MaxRulerTics);
        for (long long index = 0; index < tics; ++index) {
            const double p = double(index) * m_s;
            Tic tic;
            if (page && !m_metric) {
                if (usTics) {
                    // f is the position within its inch; a remainder just under 1 counts as the
                    // next whole inch, so p = 2.9999999 is labelled 3".
                    double whole = std::floor(p);
                    double f = p - whole;
                    if (f > 1 - 1e-6) {
                        f = 0;
                        whole += 1;
                    }
                    // At a 1/16 step, 2.0 gets the long labelled tic, 2.5 the "1/2" tic, 2.25 and
                    // 2.75 the 0.15 tics, and 2.0625 a 0.1 tic.
                    if (f < 1e-6) {
                        tic = {0.25, QString::number(long(whole)) + QLatin1Char('"'), 0.09, 1};
                    } else if (std::fabs(f - 0.5) < 1e-6) {
                        tic = {0.2, QStringLiteral("1/2"), 0.06, 2};
                    } else if (std::fabs(f - 0.25) < 1e-6 || std::fabs(f - 0.75) < 1e-6) {
                        tic.length = 0.15;
                    } else {
                        tic.length = 0.1;
                    }
                }
            } else if (page) {
                // r is the distance since the last whole centimetre. With a 1 mm step, r equals
                // cm/2 at the fifth position (the 0.2 tic) and is reset after the tenth, so the
                // next position gets the next centimetre's number.
                if (r < roundCm) {
                    tic = {0.25, QString::number(wholeCentimetres++), 0.09, 1};
                } else if (std::fabs(r - cm / 2) < roundCm) {
                    tic.length = 0.2;
                } else {
                    tic.length = 0.1;
                }
                r += m_s;
                if (r >= cm - roundCm)
                    r = 0;
            } else if (usTics) {
                ++c;
                // The first position is always labelled; after that, c counts up and every k-th
                // position is labelled (k = 4: positions 0, 4, 8, ...).
                const bool labelled = index == 0 || c >= k;
                if (labelled) {
                    c = 0;
                    // Rows alternate 1, 2, 1, ...; a labelled horizontal tic is 0.2 × row long, so
                    // neighbouring labels stand at two depths.
                    row = row == 1 ? 2 : 1;
                    QString text = GETFORMATEDTEXTFROMINCHES(m_metric ? 1 : 0, 6, 0, real, m_metric ? 0 : 10);
                    // An empty formatted text is shown as a zero in the project's unit.
                    if (text.isEmpty())
                        text = m_metric ? QStringLiteral("0 m") : (vertical ? QStringLiteral("0 Ft") : QStringLiteral("0 FT"));
                    const double height = m_metric ? (vertical ? 0.07 : 0.06) : (vertical ? 0.06 : 0.055);
                    tic = {vertical ? 0.2 : 0.2 * row, text, height, row};
                } else {
                    tic.length = 0.1;
                }
            }
            // real grows at every position, labelled or not and with or without tics, so a label
            // at position index shows index × m_real.
            real += m_real;

            if (!tic.label.isEmpty())
                AddTicLabel(vertical, p, tic);
            if (tic.length > 0)
                m_ruler->add(vertical ? Line({-tic.length, p}, {0, p}, GeneralLayer, vd::Color::index(int(m_st.TicColor)))
                                      : Line({p, -tic.length}, {p, 0}, GeneralLayer, vd::Color::index(int(m_st.TicColor))));
            // Every position gets a grid line across the whole ruler, inset 0.01 from its edges,
            // even where no tic mark is drawn.
            m_grid->add(vertical ? Line({0.01, p}, {m_w - 0.01, p}, m_gridLayer, vd::Color::index(int(m_st.GridColor)))
                                 : Line({p, 0.01}, {p, m_h - 0.01}, m_gridLayer, vd::Color::index(int(m_st.GridColor))));
        }
    }

    void AddTicLabel(bool vertical, double p, const Tic &tic)
    {
        if (m_n == 0) {
            const bool whole = tic.kind == 1;
            if (vertical)
                AddLabel(tic.label, tic.labelHeight, [&](double w, double) {
                    // Page ruler: whole-unit labels end 0.29 left of the vertical scale, or are
                    // centred on the tic 0.29 below the horizontal one; "1/2" labels have their
                    // lower-left corner at a fixed offset from the tic.
                    return whole ? vd::Pt{-0.29 - w, p - 0.06} : vd::Pt{-0.34, p - 0.04};
                });
            else
                AddLabel(tic.label, tic.labelHeight, [&](double w, double h) {
                    return whole ? vd::Pt{p - w / 2, -0.29 - h} : vd::Pt{p - 0.04, -0.34};
                });
        } else if (vertical) {
            // Floor-plan vertical labels end 0.22 left of the scale, with about two thirds of
            // their height below the tic.
            AddLabel(tic.label, tic.labelHeight, [&](double w, double h) { return vd::Pt{-0.22 - w, p - 0.66 * h}; });
        } else {
            const int row = tic.kind;
            // Horizontal labels are centred on the tic and hang 0.05 below its end: a row-2 tic
            // reaches -0.4, so its label's top is at -0.45.
            AddLabel(tic.label, tic.labelHeight,
                     [&](double w, double h) { return vd::Pt{p - w / 2, -0.05 - h - 0.2 * row}; });
        }
    }

    vd::Document &m_doc;
    long m_n;
    // Held by reference: the settings must outlive the builder, as they do in BuildRuler, where
    // both are locals of the same call.
    const RulerSettings &m_st;
    bool m_metric;
    double m_w, m_h, m_s, m_real;
    std::unique_ptr<vd::Block> m_ruler, m_grid;
    QString m_gridLayer;
};

void BuildRuler(long n, QString rulerString)
{
    vd::Document &doc = MainDrawing();
    // The guard holds the document's modified flag as it was through all the erasing, block and
    // insert changes below.
    vd::ModifiedGuard keepModified(doc);
    const QString gridLayer = GridName(n);
    // The grid layer is made once, frozen and locked; it is left as it is on later builds.
    if (!doc.layers().find(gridLayer)) {
        vd::Layer *layer = doc.layers().add(gridLayer);
        layer->setFrozen(true);
        layer->setLocked(true);
    }

    vd::EntityPtr anchor;
    bool wasSelected = false;
    if (RulerExists(n)) {
        // The neighbour below is looked up while the old insert is still in the draw order.
        anchor = FindEntityBelowRuler(RulerInserts[size_t(n)]);
        // A ruler that is the first selected item is deselected before its insert is erased, and
        // ruler and grid are both reselected at the end.
        if (vd::SelectionSet *set = doc.sets().find(QStringLiteral("0"));
            set && set->count() >= 1 && set->items().front() == RulerInserts[size_t(n)]) {
            set->clear();
            set->update();
            wasSelected = true;
        }
        // With no string, the ruler is rebuilt from its own settings: the old insert's URL text,
        // read after StoreRulerPositions(-1) has run.
        if (rulerString.isEmpty()) {
            StoreRulerPositions(-1);
            rulerString = RulerInserts[size_t(n)]->url();
        }
        doc.erase(RulerInserts[size_t(n)]);
        doc.erase(RulerGridInserts[size_t(n)]);
    }
    // The entries are cleared even when no ruler existed; if a check below returns, ruler n stays
    // without inserts.
    RulerInserts[size_t(n)].reset();
    RulerGridInserts[size_t(n)].reset();
    // A ruler that did not exist and was given no string takes GetRulerUrlString(n).
    if (rulerString.isEmpty())
        rulerString = GetRulerUrlString(n);

    const bool metric = RulerMetricProject();
    RulerSettings st = ReadRulerSettings(rulerString, metric);
    double w = st.Width, h = st.Height;
    // Auto size takes the paper of the category shown, with landscape swapping width and height.
    if (st.AutoSize != 0)
        GetCategoryPaperSize(RulerCategory(), w, h);
    double d = st.TicIncrement;
    double s = d;
    // Only the floor-plan ruler scales: its increment d is a real distance, raised to the readable
    // minimum, and s = d × factor is its drawing step, for example d = 12 at factor 1/48 gives s =
    // 0.25.
    if (n != 0) {
        const double factor = RulerScaleFactor();
        const double minimum = GetMinimumTicSpacing(metric, factor);
        // Too fine for this ratio: the ruler is built with the smallest increment that reads,
        // while the settings keep the user's, so that the ruler follows the ratio back.
        if (d < minimum)
            d = minimum;
        if (metric)
            d += d * 1e-6;
        s = d * factor;
    }
    // A NaN, zero or negative step, or an infinite size, stops the build before the old blocks are
    // removed.
    if (!(s > 0) || !std::isfinite(s) || !std::isfinite(w) || !std::isfinite(h))
        return;

    // Old blocks are removed by name before new blocks of the same names are added.
    doc.blocks().remove(RulerBlockName(n));
    doc.blocks().remove(GridName(n));
    RulerBuilder builder(doc, n, st, metric, w, h, s, d);
    builder.Build();
    doc.blocks().add(builder.TakeRuler());
    doc.blocks().add(builder.TakeGrid());

    const QString label = RulerLabel(n, st.Rotation);
    // Both inserts get the same label, origin and rotation, so the grid block lines up with the
    // ruler block.
    auto makeInsert = [&](const QString &block, const QString &layer) {
        auto insert = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &doc));
        insert->setBlockName(block);
        insert->setXScale(1);
        insert->setYScale(1);
        insert->setLayerName(layer);
        insert->setLabel(label);
        insert->setInsertionPoint({st.OriginX, st.OriginY});
        insert->setRotation(st.Rotation);
        return insert;
    };
    auto ruler = makeInsert(RulerBlockName(n), GeneralLayer);
    ruler->setUrl(rulerString);
    // Only the ruler insert carries the settings string, and it starts with highlight 2; the grid
    // insert goes on the frozen grid layer.
    ruler->setHighLight(2);
    auto grid = makeInsert(GridName(n), gridLayer);
    doc.add(ruler);
    doc.add(grid);
    RulerInserts[size_t(n)] = ruler;
    RulerGridInserts[size_t(n)] = grid;

    // The old place is restored only if the neighbour found earlier is still in the drawing: ruler
    // directly after it, grid directly after the ruler.
    if (anchor && anchor->isInDocument()) {
        MoveEntityInDrawOrder(anchor, ruler, true);
        MoveEntityInDrawOrder(ruler, grid, true);
    }
    if (wasSelected) {
        vd::SelectionSet *set = doc.sets().open(QStringLiteral("0"));
        set->add(ruler);
        set->add(grid);
        set->update();
    }
}
} // namespace

void BuildPageRuler(const QString &rulerString) { BuildRuler(0, rulerString); }
void BuildFloorPlanRuler(const QString &rulerString) { BuildRuler(1, rulerString); }
void RebuildRuler(long n, const QString &rulerString) { BuildRuler(n != 0 ? 1 : 0, rulerString); }

double GetMinimumTicSpacing(bool metric, double scaleFactor)
{
    // A factor that rounds to 0 or less, or is NaN, becomes 1e-7, so the division below stays
    // finite.
    double s = Round7(scaleFactor);
    if (!(s > 0))
        s = 1e-7;
    if (metric) {
        // 0.25 mm on paper turned into a real length, but never below 25 mm real.
        const double m = Round7(Round7(MILLIMETERSTOINCHES(0.25)) / s);
        return std::max(m, CONVERTTEXTSTRINGVALUETOINCHES(QStringLiteral("25 Millimeters"), 1));
    }
    // Example: factor 1/48 gives 1/384 × 48 = 0.125, which is raised to the 0.25 floor; factor
    // 1/192 gives about 0.5.
    const double m = Round7(Round7(1.0 / 384.0) / s);
    return std::max(m, 0.25);
}

void DeleteRulerBlocks(long n)
{
    // Only ruler numbers 0 and 1 are accepted; any other value leaves the drawing as it is.
    if (n != 0 && n != 1)
        return;
    vd::Document &doc = MainDrawing();
    if (RulerExists(n)) {
        doc.erase(RulerInserts[size_t(n)]);
        doc.erase(RulerGridInserts[size_t(n)]);
    }
    RulerInserts[size_t(n)].reset();
    RulerGridInserts[size_t(n)].reset();
    doc.blocks().remove(RulerBlockName(n));
    doc.blocks().remove(GridName(n));
    doc.purge(QStringLiteral("BLOCKS"));
}

vd::EntityPtr FindEntityBelowRuler(const vd::EntityPtr &entity)
{
    if (!entity)
        return nullptr;
    const vd::Document &doc = MainDrawing();
    // Walks down the draw order from just below the entity and skips either ruler's insert, so a
    // ruler lying directly under the other is passed over; a grid insert can still be returned.
    const int i = doc.indexOf(entity.get());
    for (int j = i - 1; j >= 0; --j) {
        vd::EntityPtr e = doc.entityAt(j);
        if (e != RulerInserts[0] && e != RulerInserts[1])
            return e;
    }
    return nullptr;
}

void MoveEntityInDrawOrder(const vd::EntityPtr &reference, const vd::EntityPtr &entity, bool after)
{
    if (!reference || !entity)
        return;
    vd::Document &doc = MainDrawing();
    if (after)
        doc.moveAfter(entity, reference);
    else
        doc.moveBefore(entity, reference);
    entity->update();
}

long RulerCategory()
{
    const long c = CurrentCategory.MainCategory;
    // A main category outside 1 to PageCategoryCount falls back to 1.
    return c >= 1 && c <= PageCategoryCount ? c : 1;
}

void GetCategoryPaperSize(long category, double &width, double &height)
{
    if (category < 1 || category > PageCategoryCount)
        category = 1;
    const PageInfo &info = PageInfos[size_t(category)];
    width = info.PaperWidth;
    height = info.PaperHeight;
    // Orientation 2 swaps the sizes: 8.5 × 11 paper in landscape gives width 11 and height 8.5.
    if (info.Orientation == 2)
        std::swap(width, height);
}

void ForgetRulers()
{
    // Only the shared pointers are dropped; nothing is erased from the drawing.
    for (size_t n = 0; n < 2; ++n) {
        RulerInserts[n].reset();
        RulerGridInserts[n].reset();
    }
}
