#include "plan/model/curved_wire.h"

#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_entity.h"
#include "shell/core/delimited.h"

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <vector>

namespace {
// Shortest text that reads back as the same double, so corners come back exactly.
QString DoubleText(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// Item type 254, a finished wire. Most wires are finished already: their label stays as it is.
void MarkFinished(vd::PolylineEnt &wire)
{
    const QString &stored = wire.label();
    if (DelimitedFieldView(stored, 3, u",") != QStringView(u"254") || QStringView(stored).trimmed().size() != stored.size()) {
        QString label = stored;
        SetDataStringField(label, 3, QStringLiteral("254"), QStringLiteral(","));
        wire.setLabel(label);
    }
}
} // namespace

void SmoothCurvedWire(const std::shared_ptr<vd::PolylineEnt> &wire, double maximumCut)
{
    if (!wire)
        return;
    // Rounded, the wire is shown as it stands.
    wire->setShownCornerCut(0);
    // Let go with the corners it was opened to, it is what it was before, bit for bit: a
    // rounding made anew could differ in the last digits (one made by another program).
    if (const auto &opened = wire->openedForm(); opened && opened->Corners == wire->vertices() && opened->Url == wire->url()) {
        wire->setVertices(opened->Rounded);
        wire->setOpenedForm(std::nullopt);
        MarkFinished(*wire);
        wire->update();
        return;
    }
    wire->setOpenedForm(std::nullopt);
    const std::vector<vd::Vertex> &p = wire->vertices();
    const size_t n = p.size();
    QString data;
    if (n > 2) {
        std::vector<vd::Vertex> q = vd::roundCorners(p, maximumCut);
        QStringList offsets;
        for (size_t i = 1; i + 1 < n; ++i)
            offsets << DoubleText(p[i].x - q[2 * i - 1].x) << DoubleText(p[i].y - q[2 * i - 1].y);
        data = offsets.join(QLatin1Char(','));
        wire->setVertices(std::move(q));
    }
    MarkFinished(*wire);
    wire->setUrl(data);
    wire->update();
}

void RestoreCurvedWireVertices(const std::shared_ptr<vd::PolylineEnt> &wire)
{
    if (!wire)
        return;
    const QString url = wire->url();
    // An open wire (one offset pair per corner) is left as it is, without copying anything.
    const int k = url.isEmpty() ? 0 : int(url.count(QLatin1Char(','))) + 1;
    const int count = int(wire->vertices().size());
    if (k == 2 * count - 4) {
        wire->setShownCornerCut(CurvedWireMaximumCut);
        return;
    }
    std::vector<vd::Vertex> v = wire->vertices();

    // Offsets for vertices 1, 3, 5, ... up to count - 3.
    const int corners = count >= 4 ? (count - 2) / 2 : 0;
    if (k < 2 * corners)
        return;
    std::vector<double> values(size_t(2 * corners));
    qsizetype from = 0;
    for (int m = 0; m < 2 * corners; ++m) {
        const qsizetype comma = url.indexOf(QLatin1Char(','), from);
        const QStringView part = QStringView(url).sliced(from, (comma < 0 ? url.size() : comma) - from);
        from = comma + 1;
        bool ok = false;
        values[size_t(m)] = NumberFromText(part, &ok);
        if (!ok || !std::isfinite(values[size_t(m)]))
            return; // a damaged data string: keep the wire as it stands
    }
    for (int j = 1, m = 0; j <= count - 3; j += 2, m += 2) {
        v[size_t(j)].x += values[size_t(m)];
        v[size_t(j)].y += values[size_t(m + 1)];
        v[size_t(j)].bulge = 0;
    }
    for (int j = count - 2; j > 1; j -= 2)
        v.erase(v.begin() + j);
    // Kept to be let go as it was; a wire without rounded corners (one still being drawn) is
    // rounded anew.
    if (corners > 0)
        wire->setOpenedForm(vd::PolylineEnt::OpenedForm{wire->vertices(), v, url});
    wire->setVertices(std::move(v));
    wire->setShownCornerCut(CurvedWireMaximumCut);
    wire->update();
}
