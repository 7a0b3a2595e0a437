/*
 * Stands in for a PDF library by appending one line of text per call to a shared QStringList,
 * instead of producing any file. The log is held through a shared pointer, so the test that made
 * it can still read it after the writer has dropped the recorder. Numbers go through N, so the
 * same call always logs the same text. Only then narrows a log to the commands a test cares about.
 * SaveToFile logs the path and returns the result given at construction.
 */
#pragma once
#include <QString>
#include <QStringList>

#include <QPainterPath>

#include <cmath>
#include <memory>

#include "output/model/pdf_library.h"

// A PDF library that writes down every call as a line of text, so tests see what the
// writer hands over, in order.
class PdfRecorder : public PdfLibrary
{
public:
    // A saveResult other than 1 makes every SaveToFile report that value.
    explicit PdfRecorder(std::shared_ptr<QStringList> log, long saveResult = 1) : m_log(std::move(log)), m_save(saveResult) {}

    // Ten significant digits with 'g' drop trailing zeros and tiny float error: 72.00000000001
    // logs as "72", and 0.5 as "0.5".
    static QString N(double v) { return QString::number(v, 'g', 10); }
    void Add(const QString &line) { m_log->append(line); }

    void SetPageDimensions(double w, double h) override { Add(QStringLiteral("Page %1 %2").arg(N(w), N(h))); }
    long AddTrueTypeFont(const QString &name, long embed) override
    {
        Add(QStringLiteral("AddFont %1 %2").arg(name).arg(embed));
        // Font ids start at 1 and rise by one for each font added, whatever its name or embed
        // flag.
        return ++m_fonts;
    }
    void SetLineWidth(double w) override { Add(QStringLiteral("Width ") + N(w)); }
    void SetLineDash(const QString &p) override { Add(QStringLiteral("Dash ") + p); }
    void NoDash() override { Add(QStringLiteral("NoDash")); }
    void SetLineColor(double r, double g, double b) override { Add(QStringLiteral("LineColor %1 %2 %3").arg(N(r), N(g), N(b))); }
    void SetFillColor(double r, double g, double b) override { Add(QStringLiteral("FillColor %1 %2 %3").arg(N(r), N(g), N(b))); }
    void SetTextColor(double r, double g, double b) override { Add(QStringLiteral("TextColor %1 %2 %3").arg(N(r), N(g), N(b))); }
    void DrawRotatedBox(double l, double b, double w, double h, double a, long o) override
    {
        Add(QStringLiteral("Box %1 %2 %3 %4 %5 %6").arg(N(l), N(b), N(w), N(h), N(a)).arg(o));
    }
    void DrawCircle(double x, double y, double r, long o) override { Add(QStringLiteral("Circle %1 %2 %3 %4").arg(N(x), N(y), N(r)).arg(o)); }
    void DrawArc(double x, double y, double r, double s, double e) override
    {
        Add(QStringLiteral("Arc %1 %2 %3 %4 %5").arg(N(x), N(y), N(r), N(s), N(e)));
    }
    void DrawLine(double x1, double y1, double x2, double y2) override { Add(QStringLiteral("Line %1 %2 %3 %4").arg(N(x1), N(y1), N(x2), N(y2))); }
    void DrawPolygon(const QPolygonF &p, bool closed, long o) override
    {
        QStringList pts;
        for (const QPointF &q : p)
            pts << N(q.x()) + QLatin1Char(',') + N(q.y());
        // Logs the open or closed flag, then o, then space-separated "x,y" pairs, e.g. "Polygon
        // closed 1 0,0 10,0 10,5".
        Add(QStringLiteral("Polygon %1 %2 %3").arg(closed ? "closed" : "open").arg(o).arg(pts.join(QLatin1Char(' '))));
    }
    void DrawPath(const QPainterPath &path, bool closed, long o) override
    {
        QStringList parts;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            // Curve control points are neither moves, lines nor curve starts, so they get no
            // letter and show as bare coordinates after their "C" point.
            const char *kind = e.isMoveTo() ? "M" : e.isLineTo() ? "L" : e.isCurveTo() ? "C" : "";
            // Coordinates are rounded to hundredths, so 1.234 logs as "1.23" and curve arithmetic
            // noise does not reach the log.
            parts << QLatin1String(kind) + N(std::round(e.x * 100) / 100) + QLatin1Char(',') + N(std::round(e.y * 100) / 100);
        }
        Add(QStringLiteral("Path %1 %2 %3").arg(closed ? "closed" : "open").arg(o).arg(parts.join(QLatin1Char(' '))));
    }
    // Only the number of lines is logged, not where they lie.
    void DrawLines(const QVector<QLineF> &l) override { Add(QStringLiteral("Lines %1").arg(l.size())); }
    void SetTextAlign(long a) override { Add(QStringLiteral("Align %1").arg(a)); }
    void SelectFont(long id) override { Add(QStringLiteral("Font %1").arg(id)); }
    void SetTextSize(double s) override { Add(QStringLiteral("Size ") + N(s)); }
    void DrawRotatedText(double x, double y, double a, const QString &t) override
    {
        Add(QStringLiteral("Text %1 %2 %3 %4").arg(N(x), N(y), N(a), t));
    }
    long AddImageFromFile(const QString &path) override
    {
        Add(QStringLiteral("AddImage"));
        // Remembers the path of the most recent image so a test can inspect it; the returned id is
        // 1 for every image.
        m_lastImage = path;
        return 1;
    }
    void SelectImage(long id) override { Add(QStringLiteral("SelectImage %1").arg(id)); }
    void DrawRotatedImage(double l, double b, double w, double h, double a) override
    {
        Add(QStringLiteral("Image %1 %2 %3 %4 %5").arg(N(l), N(b), N(w), N(h), N(a)));
    }
    void SetInformation(long f, const QString &t) override { Add(QStringLiteral("Info %1 %2").arg(f).arg(t)); }
    long SaveToFile(const QString &path) override
    {
        Add(QStringLiteral("Save ") + path);
        return m_save;
    }

    QString m_lastImage;

private:
    std::shared_ptr<QStringList> m_log;
    long m_save;
    long m_fonts = 0;
};

// The lines of a log that begin with one of the prefixes.
inline QStringList Only(const QStringList &log, const QStringList &prefixes)
{
    QStringList out;
    for (const QString &l : log) {
        for (const QString &p : prefixes) {
            if (l.startsWith(p + QLatin1Char(' ')) || l == p) {
                out << l;
                // Stops at the first matching prefix, so a line is copied once even if several
                // prefixes match it.
                break;
            }
        }
    }
    return out;
}
