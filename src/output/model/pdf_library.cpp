#include "output/model/pdf_library.h"
#include "platform/save_file.h"

#include "platform/view/text_engine.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTransform>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr double DegreesToRadians = 3.14159265358979323846 / 180.0;
// Device units to the point: the page is drawn in hundredths of a point, so coordinates go
// into the file as short whole numbers (a smaller page, written and compressed faster).
constexpr double Units = 100;

QColor Fractions(double r, double g, double b) { return PageColourFromFractions(r, g, b); }

// Four corners of a box with upright sides, in order round it; nothing for any other shape.
std::optional<QRectF> UprightBox(const QPolygonF &corners)
{
    if (corners.size() != 4)
        return std::nullopt;
    const QPointF a = corners[0], b = corners[1], c = corners[2], d = corners[3];
    if (a.x() == c.x() || a.y() == c.y())
        return std::nullopt; // no area
    const QPointF across(c.x(), a.y()), up(a.x(), c.y());
    if (!((b == across && d == up) || (b == up && d == across)))
        return std::nullopt;
    return QRectF(a, c).normalized();
}

} // namespace

QColor PageColourFromFractions(double r, double g, double b)
{
    return QColor::fromRgbF(float(std::clamp(r, 0.0, 1.0)), float(std::clamp(g, 0.0, 1.0)),
                            float(std::clamp(b, 0.0, 1.0)));
}

QVector<qreal> ParsePageDashPattern(const QString &pattern)
{
    QVector<qreal> dash;
    for (const QString &part : pattern.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = part.toDouble(&ok);
        if (ok && v >= 0)
            dash << v;
    }
    return dash;
}

std::optional<QFont> PageFontFromName(const QString &name)
{
    static const QRegularExpression styled(QStringLiteral("^(.*?)\\s*\\[(Bold)?(Italic)?\\]\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString family = name.trimmed();
    bool bold = false, italic = false;
    const QRegularExpressionMatch m = styled.match(family);
    if (m.hasMatch()) {
        family = m.captured(1).trimmed();
        bold = !m.captured(2).isEmpty();
        italic = !m.captured(3).isEmpty();
    }
    if (family.isEmpty())
        return std::nullopt;
    QFont font(family);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

struct QtPdfLibrary::State
{
    QBuffer buffer;
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainter> painter;
    double width = 612, height = 792;
    bool finished = false;
    // The finished file, and whether it holds the information as now set.
    QByteArray bytes;
    bool infoWritten = false;

    double lineWidth = 1;
    QVector<qreal> dash; // points; empty = solid
    QColor lineColor = Qt::black, fillColor = Qt::black, textColor = Qt::black;
    long textAlign = 0;
    double textSize = 12;
    long font = 0;
    long image = 0;
    std::vector<QFont> fonts;
    std::vector<QImage> images;
    QString info[6];
    PdfProtection protection;
    QString saveFailure;
    // Outlines drawn one after another with the same pen go out as one path: the PDF then
    // holds the pen once, not once for every line.
    QPainterPath strokes;
    QPen strokePen;

    // A text's turn stays on the painter until something else is drawn, so texts one after
    // another change it once each rather than twice (each change rewrites the whole state).
    bool turned = false;

    void Flush()
    {
        if (strokes.isEmpty())
            return;
        QPainter &p = Plain();
        p.setPen(strokePen);
        Brush(p, Qt::NoBrush);
        p.drawPath(strokes);
        strokes.clear();
    }
    // The path to add an outline to, after the pending ones when the pen is the same.
    QPainterPath &Strokes()
    {
        const QPen pen = Pen();
        if (!strokes.isEmpty() && !(pen == strokePen))
            Flush();
        strokePen = pen;
        return strokes;
    }

    QPainter &P()
    {
        if (!painter) {
            buffer.open(QIODevice::WriteOnly);
            writer = std::make_unique<QPdfWriter>(&buffer);
            writer->setResolution(int(72 * Units));
            writer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
            const bool landscape = width > height;
            const QSizeF portrait = landscape ? QSizeF(height, width) : QSizeF(width, height);
            writer->setPageSize(QPageSize(portrait, QPageSize::Point, QString(), QPageSize::ExactMatch));
            writer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
            writer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
            painter = std::make_unique<QPainter>(writer.get());
            painter->setRenderHint(QPainter::Antialiasing);
        }
        return *painter;
    }
    // The painter takes a new brush as a change even when it is the same, and writes it
    // into the page again.
    static void Brush(QPainter &p, const QBrush &brush)
    {
        const QBrush &now = p.brush();
        if (now.style() != brush.style() || (brush.style() == Qt::SolidPattern && now.color() != brush.color()))
            p.setBrush(brush);
    }
    // The painter without a text's turn.
    QPainter &Plain()
    {
        QPainter &p = P();
        if (turned) {
            p.resetTransform();
            turned = false;
        }
        return p;
    }
    // Page point (y up) to the painter's device unit (y down), rounded to a whole unit.
    QPointF Dev(double x, double y) const { return {std::round(x * Units), std::round((height - y) * Units)}; }

    QPen Pen() const
    {
        // Width 0 is the thinnest line the device draws (a hairline, as on screen).
        const double w = lineWidth > 0 ? lineWidth * Units : 0;
        QPen pen(lineColor, w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        if (!dash.isEmpty()) {
            // Qt counts dash lengths in pen widths, a hairline's as one unit.
            QVector<qreal> pattern;
            for (qreal v : dash)
                pattern << std::max(v, 0.001) * Units / (w > 0 ? w : 1);
            if (pattern.size() % 2)
                pattern << pattern.last();
            pen.setDashPattern(pattern);
        }
        return pen;
    }
    void Shape(const QPainterPath &path, long option)
    {
        if (option == 0) {
            Strokes().addPath(path);
            return;
        }
        Flush();
        QPainter &p = Plain();
        if (option == 1)
            p.setPen(Qt::NoPen);
        else
            p.setPen(Pen());
        Brush(p, option == 1 || option == 2 ? QBrush(fillColor) : QBrush(Qt::NoBrush));
        p.drawPath(path);
    }
    // Curve points to whole units as the line ends are: the file holds short numbers.
    static void Round(QPainterPath &path)
    {
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            path.setElementPositionAt(i, std::round(e.x), std::round(e.y));
        }
    }
};

QtPdfLibrary::QtPdfLibrary() : d(std::make_unique<State>()) {}

QtPdfLibrary::~QtPdfLibrary()
{
    if (d->painter && d->painter->isActive())
        d->painter->end();
}

void QtPdfLibrary::SetPageDimensions(double width, double height)
{
    // The page is fixed once drawing began.
    if (d->painter || width <= 0 || height <= 0)
        return;
    d->width = width;
    d->height = height;
}

long QtPdfLibrary::AddTrueTypeFont(const QString &name, long embed)
{
    Q_UNUSED(embed) // Qt embeds the subset of every font it writes.
    std::optional<QFont> font = PageFontFromName(name);
    if (!font)
        return 0;
    // The family the screen draws the name with, so texts measure and look the same.
    font->setFamily(vd::resolveFontFamily(font->family()));
    d->fonts.push_back(*font);
    return long(d->fonts.size());
}

void QtPdfLibrary::SetLineWidth(double width) { d->lineWidth = width; }

void QtPdfLibrary::SetLineDash(const QString &pattern) { d->dash = ParsePageDashPattern(pattern); }

void QtPdfLibrary::NoDash() { d->dash.clear(); }
void QtPdfLibrary::SetLineColor(double r, double g, double b) { d->lineColor = Fractions(r, g, b); }
void QtPdfLibrary::SetFillColor(double r, double g, double b) { d->fillColor = Fractions(r, g, b); }
void QtPdfLibrary::SetTextColor(double r, double g, double b) { d->textColor = Fractions(r, g, b); }

void QtPdfLibrary::DrawRotatedBox(double left, double bottom, double width, double height, double angle, long option)
{
    const double c = std::cos(angle * DegreesToRadians), s = std::sin(angle * DegreesToRadians);
    auto corner = [&](double u, double v) { return d->Dev(left + u * c - v * s, bottom + u * s + v * c); };
    QPainterPath path;
    path.moveTo(corner(0, 0));
    path.lineTo(corner(width, 0));
    path.lineTo(corner(width, height));
    path.lineTo(corner(0, height));
    path.closeSubpath();
    d->Shape(path, option);
}

void QtPdfLibrary::DrawCircle(double x, double y, double radius, long option)
{
    QPainterPath path;
    path.addEllipse(d->Dev(x, y), radius * Units, radius * Units);
    State::Round(path);
    d->Shape(path, option);
}

void QtPdfLibrary::DrawArc(double x, double y, double radius, double start, double end)
{
    // Clockwise-from-top angles to the usual counter-clockwise ones; Qt's arc angles run
    // counter-clockwise on a y-down device, which is counter-clockwise on the page.
    const double a0 = 90.0 - start;
    double sweep = std::fmod((90.0 - end) - a0, 360.0);
    if (sweep <= 0)
        sweep += 360.0;
    const QPointF c = d->Dev(x, y);
    const double r = radius * Units;
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    QPainterPath path;
    path.arcMoveTo(box, a0);
    path.arcTo(box, a0, sweep);
    State::Round(path);
    d->Shape(path, 0);
}

void QtPdfLibrary::DrawLine(double x1, double y1, double x2, double y2)
{
    QPainterPath &path = d->Strokes();
    path.moveTo(d->Dev(x1, y1));
    path.lineTo(d->Dev(x2, y2));
}

void QtPdfLibrary::DrawPolygon(const QPolygonF &points, bool closed, long option)
{
    if (points.size() < 2)
        return;
    QPolygonF dev;
    dev.reserve(points.size());
    for (const QPointF &p : points)
        dev << d->Dev(p.x(), p.y());
    if (option == 0) {
        QPainterPath &path = d->Strokes();
        path.moveTo(dev.first());
        for (qsizetype i = 1; i < dev.size(); ++i)
            path.lineTo(dev[i]);
        if (closed)
            path.closeSubpath();
        return;
    }
    d->Flush();
    QPainter &p = d->Plain();
    if (option == 1)
        p.setPen(Qt::NoPen);
    else
        p.setPen(d->Pen());
    State::Brush(p, d->fillColor);
    // An upright box (a wall) goes out as one rectangle operator instead of five points.
    if (const std::optional<QRectF> box = UprightBox(dev)) {
        p.drawRect(*box);
        return;
    }
    p.drawPolygon(dev, Qt::OddEvenFill);
}

void QtPdfLibrary::DrawPath(const QPainterPath &path, bool closed, long option)
{
    if (path.isEmpty())
        return;
    QPainterPath dev = QTransform(Units, 0, 0, -Units, 0, d->height * Units).map(path);
    State::Round(dev);
    if (closed)
        dev.closeSubpath();
    if (option == 0) {
        d->Strokes().addPath(dev);
        return;
    }
    dev.setFillRule(Qt::OddEvenFill);
    d->Shape(dev, option);
}

void QtPdfLibrary::DrawLines(const QVector<QLineF> &lines)
{
    QPainterPath &path = d->Strokes();
    for (const QLineF &l : lines) {
        path.moveTo(d->Dev(l.x1(), l.y1()));
        path.lineTo(d->Dev(l.x2(), l.y2()));
    }
}

void QtPdfLibrary::SetTextAlign(long align) { d->textAlign = align; }
void QtPdfLibrary::SelectFont(long fontId) { d->font = fontId; }
void QtPdfLibrary::SetTextSize(double points) { d->textSize = points; }

void QtPdfLibrary::DrawRotatedText(double x, double y, double angle, const QString &text)
{
    if (text.isEmpty() || d->textSize <= 0)
        return;
    // Outlines pending in the text's colour may follow it: in one opaque colour the order
    // does not show, and the outlines stay one path.
    if (!d->strokes.isEmpty() && d->strokePen.color() != d->textColor)
        d->Flush();
    QPainter &p = d->P();
    QFont font = d->font >= 1 && size_t(d->font) <= d->fonts.size() ? d->fonts[size_t(d->font - 1)]
                                                                    : QFont(QStringLiteral("Helvetica"));
    font.setPointSizeF(d->textSize);
    p.setFont(font);
    // A text takes only the colour of the pen: a pen of that colour stays, so the page does
    // not switch pens between an outline and its label.
    const QPen pen = p.pen();
    if (pen.style() == Qt::NoPen || pen.brush().style() != Qt::SolidPattern || pen.color() != d->textColor)
        p.setPen(d->textColor);
    // Texts fill with the pen; without a brush a turn does not write one into the page.
    State::Brush(p, Qt::NoBrush);
    const double w = d->textAlign == 1 || d->textAlign == 2 ? QFontMetricsF(font, p.device()).horizontalAdvance(text) : 0;
    const double dx = d->textAlign == 1 ? -w / 2 : (d->textAlign == 2 ? -w : 0);
    const QPointF at = d->Dev(x, y);
    if (angle == 0) {
        d->Plain().drawText(at + QPointF(dx, 0), text);
        return;
    }
    QTransform turn;
    turn.translate(at.x(), at.y());
    turn.rotate(-angle);
    p.setTransform(turn);
    d->turned = true;
    p.drawText(QPointF(dx, 0), text);
}

long QtPdfLibrary::AddImageFromFile(const QString &path)
{
    QImage img(path);
    if (img.isNull())
        return 0;
    d->images.push_back(img);
    return long(d->images.size());
}

void QtPdfLibrary::SelectImage(long imageId) { d->image = imageId; }

void QtPdfLibrary::DrawRotatedImage(double left, double bottom, double width, double height, double angle)
{
    if (d->image < 1 || size_t(d->image) > d->images.size())
        return;
    d->Flush();
    QPainter &p = d->Plain();
    p.save();
    p.translate(d->Dev(left, bottom));
    p.rotate(-angle);
    p.drawImage(QRectF(0, -height * Units, width * Units, height * Units), d->images[size_t(d->image - 1)]);
    p.restore();
}

void QtPdfLibrary::SetInformation(long field, const QString &text)
{
    if (field >= 1 && field <= 6 && d->info[field - 1] != text) {
        d->info[field - 1] = text;
        d->infoWritten = false;
    }
}

QByteArray QtPdfLibrary::Bytes()
{
    if (!d->finished) {
        d->P(); // an empty page is still a page
        d->Flush();
        d->painter->end();
        d->finished = true;
        // The page is taken over, not copied (it is megabytes on a large plan).
        d->buffer.close();
        d->bytes = AddPdfInformation(std::move(d->buffer.buffer()), d->info);
        d->infoWritten = true;
    } else if (!d->infoWritten) {
        // Information set after the page was finished: one more update on top.
        d->bytes = AddPdfInformation(std::move(d->bytes), d->info);
        d->infoWritten = true;
    }
    return d->bytes;
}

long QtPdfLibrary::SaveToFile(const QString &path)
{
    d->saveFailure.clear();
    QByteArray bytes = Bytes();
    if (bytes.isEmpty())
        return 0;
    // The plain page never reaches the disk: the file is encrypted in memory first.
    if (d->protection.Active()) {
        bytes = ProtectPdf(bytes, d->protection, d->saveFailure);
        if (bytes.isEmpty())
            return 0;
    }
    QSaveFile file(path);
    SaveError.clear();
    if (!OpenSaveFile(file, &SaveError))
        return 0;
    return WriteSaveFile(file, bytes, &SaveError) ? 1 : 0;
}

void QtPdfLibrary::SetProtection(const PdfProtection &protection)
{
    d->protection = protection;
}

QString QtPdfLibrary::SaveFailure() const
{
    return d->saveFailure;
}

QByteArray PdfTextString(const QString &text)
{
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() < 32 || c.unicode() > 126) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        QByteArray out = "(";
        for (const QChar c : text) {
            if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('\\'))
                out += '\\';
            out += char(c.unicode());
        }
        return out + ')';
    }
    QByteArray out = "<FEFF";
    for (const QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

QByteArray AddPdfInformation(QByteArray pdf, const QString info[6])
{
    static const char *const keys[] = {"Author", "Title", "Subject", "Keywords", "Creator", "Producer"};
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startAt = pdf.lastIndexOf("startxref");
    if (trailerAt < 0 || startAt < trailerAt)
        return pdf;
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, startAt - trailerAt));
    const QRegularExpressionMatch root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+)\\s+(\\d+)\\s+R")).match(trailer);
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(trailer);
    const QRegularExpressionMatch prev =
        QRegularExpression(QStringLiteral("startxref\\s+(\\d+)")).match(QString::fromLatin1(pdf.mid(startAt)));
    if (!root.hasMatch() || !size.hasMatch() || !prev.hasMatch())
        return pdf;
    const long object = size.captured(1).toLong();

    QByteArray out = std::move(pdf);
    if (!out.endsWith('\n'))
        out += '\n';
    const qsizetype objectAt = out.size();
    out += QByteArray::number(object) + " 0 obj\n<<";
    for (int i = 0; i < 6; ++i) {
        if (!info[i].isEmpty())
            out += QByteArray("\n/") + keys[i] + ' ' + PdfTextString(info[i]);
    }
    out += "\n>>\nendobj\n";
    const qsizetype xrefAt = out.size();
    out += "xref\n" + QByteArray::number(object) + " 1\n";
    out += QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<<\n/Size " + QByteArray::number(object + 1) + "\n/Root " + root.captured(1).toLatin1() + ' '
           + root.captured(2).toLatin1() + " R\n/Info " + QByteArray::number(object) + " 0 R\n/Prev "
           + prev.captured(1).toLatin1() + "\n>>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return out;
}
