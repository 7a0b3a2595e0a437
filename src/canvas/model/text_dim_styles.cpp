/*
 * Shares text and dimension styles between the drawing tools and a document by equality. The Find
 * functions scan a document's table for the first style equal to a given one.
 * CreateAllDrawingToolStyles reuses that style's name, or adds the style under a new name made
 * from the tick count. The tool styles passed in are renamed in place, so later tool objects name
 * styles that exist in the document. The file also re-formats every dimension's text and
 * intersects two dimension lines.
 */
#include "canvas/model/text_dim_styles.h"

#include "platform/vd/vd_entity.h"
#include "platform/vd/vd_geom.h"
#include "shell/core/numbers.h"

#include <QElapsedTimer>

#include <cmath>

namespace {
// Milliseconds since the system started.
qint64 TickCount()
{
    QElapsedTimer t;
    t.start();
    return t.msecsSinceReference();
}

// ' arial ' and 'ARIAL' give the same key, so names match whatever their spacing or case.
QString Key(const QString &s) { return s.trimmed().toUpper(); }
} // namespace

bool TextStylesMatch(const vd::TextStyle &a, const vd::TextStyle &b)
{
    return Key(a.fontName()) == Key(b.fontName()) && a.flags() == b.flags();
}

bool DimStylesMatch(const vd::DimStyle &a, const vd::DimStyle &b)
{
    return Key(a.textStyleName()) == Key(b.textStyleName()) && a.textHeight() == b.textHeight()
           && a.arrowSize() == b.arrowSize() && a.flag() == b.flag() && a.colorIndex() == b.colorIndex()
           && a.dimLineColor() == b.dimLineColor() && a.extLineColor() == b.extLineColor()
           && a.textColor() == b.textColor();
}

QString FindMatchingTextStyleName(const vd::Document &drawing, const vd::TextStyle *style)
{
    if (!style)
        return QString();
    const auto &table = drawing.textStyles();
    // The first equal style in table order wins; an empty result means the document has no equal
    // style.
    for (int i = 0; i < table.count(); ++i)
        if (TextStylesMatch(*table.at(i), *style))
            return table.at(i)->name();
    return QString();
}

QString FindMatchingDimensionStyle(const vd::Document &drawing, const vd::DimStyle *style)
{
    if (!style)
        return QString();
    const auto &table = drawing.dimStyles();
    for (int i = 0; i < table.count(); ++i)
        if (DimStylesMatch(*table.at(i), *style))
            return table.at(i)->name();
    return QString();
}

QString GetUniqueTextStyleName(const vd::Document &drawing)
{
    // Tries the tick count and counts up until no text style has that name: if 5000 is taken, 5001
    // is tried next. Two calls in the same millisecond start from the same number, so only the
    // contains test keeps the names apart.
    for (qint64 tick = TickCount();; ++tick) {
        const QString name = QString::number(tick);
        if (!drawing.textStyles().contains(name))
            return name;
    }
}

QString MakeUniqueDimStyleName(const vd::Document &drawing)
{
    for (qint64 tick = TickCount();; ++tick) {
        const QString name = QStringLiteral("DimStyle_") + QString::number(tick);
        if (!drawing.dimStyles().contains(name))
            return name;
    }
}

vd::TextStyle *AddTextStyleToDrawing(vd::Document &drawing, const vd::TextStyle &style)
{
    vd::TextStyle copy(style);
    // Example: flags 4 become 1028; flags of 1024 or more stay as they are.
    if (copy.flags() < 1024)
        copy.setFlags(copy.flags() + 1024);
    copy.setHeight(0);
    return drawing.textStyles().add(copy);
}

vd::DimStyle *AddDimensionStyleToDocument(vd::Document &drawing, const vd::DimStyle &style)
{
    return drawing.dimStyles().add(style);
}

void CreateAllDrawingToolStyles(vd::Document &drawing, vd::TextStyle &textStyle, vd::TextStyle &dimensionTextStyle,
                                vd::DimStyle &dimensionStyle)
{
    // Both text styles are settled before the dimension style, because DimStylesMatch compares
    // text style names. The dimension style must carry its text style's name in the document
    // before an equal dimension style can be found.
    for (vd::TextStyle *style : {&textStyle, &dimensionTextStyle}) {
        QString name = FindMatchingTextStyleName(drawing, style);
        if (name.isEmpty()) {
            name = GetUniqueTextStyleName(drawing);
            // The name is set before adding, so the copy that goes into the document carries it.
            style->setName(name);
            AddTextStyleToDrawing(drawing, *style);
        }
        style->setName(name);
    }
    dimensionStyle.setTextStyleName(dimensionTextStyle.name());
    QString name = FindMatchingDimensionStyle(drawing, &dimensionStyle);
    if (name.isEmpty()) {
        name = MakeUniqueDimStyleName(drawing);
        dimensionStyle.setName(name);
        AddDimensionStyleToDocument(drawing, dimensionStyle);
    }
    dimensionStyle.setName(name);
}

void RefreshAllDimensionTexts(vd::Document &drawing)
{
    // A scratch selection set collects each dimension entity; it is cleared in case it already
    // held some, and removed afterwards.
    vd::SelectionSet *set = drawing.sets().open(QStringLiteral("temp"));
    set->clear();
    set->selectByFilter({{QStringLiteral("VDDIMENSION")}, {}});
    for (const vd::EntityPtr &e : set->items()) {
        if (const auto dim = vd::entityCast<vd::DimensionEnt>(e)) {
            dim->setDimText(FormatInchesAsText(dim->dimLength(), true));
            dim->update();
        }
    }
    drawing.sets().remove(QStringLiteral("temp"));
}

std::optional<vd::Pt> GetDimensionLineIntersection(vd::Pt p1, double a1, vd::Pt p2, double a2)
{
    const double d1x = std::cos(a1), d1y = std::sin(a1), d2x = std::cos(a2), d2y = std::sin(a2);
    // The cross product of the two directions, 0 for parallel lines. Example: p1 (0,0) at 0 and p2
    // (3,5) at pi/2 give denom 1 and t = 3, so the point is (3,0).
    const double denom = d1x * d2y - d1y * d2x;
    if (std::abs(denom) < 1e-12)
        return std::nullopt;
    const double t = ((p2.x - p1.x) * d2y - (p2.y - p1.y) * d2x) / denom;
    return vd::Pt{p1.x + t * d1x, p1.y + t * d1y};
}
