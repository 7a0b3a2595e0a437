#include "plan/model/curved_wire.h"

#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_entity.h"
#include "shell/core/delimited.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr double Pi = 3.14159265358979;

// The turn from angle `from` to angle `to`, reduced into [0, 2 pi).
double GetOffsetFromAngles(double from, double to)
{
    double d = std::fmod(to - from, 2.0 * Pi);
    if (d < 0)
        d += 2.0 * Pi;
    return d;
}

// Shortest text that reads back as the same double, so corners come back exactly.
QString DoubleText(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

double RoundTo(double v, int decimals)
{
    const double f = std::pow(10.0, decimals);
    return std::round(v * f) / f;
}

// The point at distance d from p towards q, along the segment itself so that corners on
// axis-parallel segments keep exact coordinates.
vd::Pt TowardsPoint(vd::Pt p, vd::Pt q, double d)
{
    const double length = vd::distance(p, q);
    return length > 0 ? p + (q - p) * (d / length) : p;
}

// Signed bulge of the arc that replaces the corner at p between prev and next.
double CornerBulge(vd::Pt prev, vd::Pt p, vd::Pt next)
{
    const double a1 = vd::direction(p, prev);
    const double a2 = vd::direction(p, next);
    const double delta = a1 - a2;
    double theta = std::fabs(GetOffsetFromAngles(a2, a1));
    if (theta > Pi)
        theta = Pi - (theta - Pi);
    const double magnitude = RoundTo(theta, 5) == 0 ? 0.0 : (Pi - theta) / Pi;
    const bool positive = (delta >= 0 && delta < Pi) || delta <= -Pi;
    return positive ? magnitude : -magnitude;
}
} // namespace

void SmoothCurvedWire(const std::shared_ptr<vd::PolylineEnt> &wire, double maximumCut)
{
    if (!wire)
        return;
    const std::vector<vd::Vertex> p = wire->vertices();
    const int n = int(p.size());
    QString data;
    if (n > 2) {
        std::vector<vd::Vertex> q(size_t(2 * n - 2));
        q.front() = {p.front().x, p.front().y, 0};
        q.back() = {p.back().x, p.back().y, 0};
        QStringList offsets;
        for (int i = 1; i <= n - 2; ++i) {
            const vd::Pt prev = p[size_t(i - 1)].pt(), corner = p[size_t(i)].pt(), next = p[size_t(i + 1)].pt();
            const double u = std::min(maximumCut, vd::distance(prev, corner) / 2.0);
            const double v = std::min(maximumCut, vd::distance(corner, next) / 2.0);
            const double d = std::min(u, v);
            const vd::Pt a = TowardsPoint(corner, prev, d);
            const vd::Pt b = TowardsPoint(corner, next, d);
            offsets << DoubleText(corner.x - a.x) << DoubleText(corner.y - a.y);
            q[size_t(2 * i - 1)] = {a.x, a.y, CornerBulge(prev, corner, next)};
            q[size_t(2 * i)] = {b.x, b.y, 0};
        }
        data = offsets.join(QLatin1Char(','));
        wire->setVertices(std::move(q));
    }
    // Most wires are finished already: their label stays as it is.
    const QString &stored = wire->label();
    if (DelimitedFieldView(stored, 3, u",") != QStringView(u"254") || QStringView(stored).trimmed().size() != stored.size()) {
        QString label = stored;
        SetDataStringField(label, 3, QStringLiteral("254"), QStringLiteral(","));
        wire->setLabel(label);
    }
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
    if (k == 2 * count - 4)
        return;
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
    wire->setVertices(std::move(v));
    wire->update();
}
