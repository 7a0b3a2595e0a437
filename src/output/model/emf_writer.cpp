/*
 * Builds a one-page Windows enhanced metafile in memory from the PDF writer's page operations. The
 * setters only store line, fill, text and image state in State. Each draw call then writes pen,
 * brush, font, colour or alignment records only when that state differs from what was last
 * written, and then the shape record, all appended to State::records. Points go through Dev, which
 * scales by ten and flips y against the page height. Bytes puts a header in front, whose size and
 * record count depend on everything already added, and appends the end record, so the page size
 * must be set before anything is drawn.
 */
#include "output/model/emf_writer.h"
#include "platform/bounded_drawing.h"
#include "platform/save_file.h"

#include <QColor>
#include <QFontMetricsF>
#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/view/text_engine.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
// Example: 72 points (one inch) become 720 logical units.
constexpr double Units = 10; // logical units to the point

// Record types.
constexpr quint32 EmrHeader = 1, EmrPolygon = 3, EmrPolyline = 4, EmrPolyPolyline = 7, EmrEof = 14, EmrSetBkMode = 18,
                  EmrSetTextAlign = 22, EmrSetTextColor = 24, EmrSelectObject = 37, EmrCreateBrushIndirect = 39,
                  EmrDeleteObject = 40, EmrEllipse = 42, EmrSetPolyFillMode = 19, EmrExtCreateFontIndirectW = 82,
                  EmrExtTextOutW = 84, EmrExtCreatePen = 95, EmrStretchDiBits = 81, EmrSaveDc = 33,
                  EmrRestoreDc = 34, EmrSetWorldTransform = 35;
// Selected to clear the pen or brush without creating an object, and before a slot object is
// deleted.
constexpr quint32 NullBrush = 0x80000005u, NullPen = 0x80000008u;
// Object-table slots: each kind keeps at most one live object, which is deleted and recreated in
// the same slot when it changes.
constexpr quint32 PenSlot = 1, BrushSlot = 2, FontSlot = 3;

// Packs red into the low byte, then green and blue. Alpha is dropped, so the result never exceeds
// 0x00FFFFFF.
quint32 ColorRef(const QColor &c) { return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16); }

QColor Fractions(double r, double g, double b) { return PageColourFromFractions(r, g, b); }

// One record: its type, then the fields; the size is filled in when it ends.
class Record
{
public:
    // Writes the type and a zero size placeholder at byte offset 4, which Finish patches.
    explicit Record(quint32 type) { U32(type).U32(0); }
    Record &U32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_bytes.append(b, 4);
        return *this;
    }
    Record &I32(qint32 v) { return U32(quint32(v)); }
    // Stores the float's bit pattern unchanged, little-endian, for the scale and transform fields.
    Record &F32(float v)
    {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    Record &U16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_bytes.append(b, 2);
        return *this;
    }
    Record &U8(quint8 v)
    {
        m_bytes.append(char(v));
        return *this;
    }
    // Writes left, top, right, bottom. QRect's right and bottom are inclusive, so a rect built
    // from two corners writes those corners back.
    Record &Rect(const QRect &r) { return I32(r.left()).I32(r.top()).I32(r.right()).I32(r.bottom()); }
    // Bytes so far, before padding; DrawRotatedText uses it to pad up to its dx offset.
    int Size() const { return int(m_bytes.size()); }
    // Pads to a multiple of four, then writes the padded length over the placeholder. Example: 8
    // header bytes plus 6 string bytes become 16, and 16 goes at offset 4.
    QByteArray Finish()
    {
        while (m_bytes.size() % 4)
            m_bytes.append(char(0));
        qToLittleEndian(quint32(m_bytes.size()), m_bytes.data() + 4);
        return m_bytes;
    }

private:
    QByteArray m_bytes;
};

} // namespace

// Holds the page size, the finished records and their count, the drawing state the setters change,
// and a cache of what the device holds now.
struct EmfLibrary::State
{
    // 612 by 792 points until SetPageDimensions changes it.
    double width = 612, height = 792;
    QByteArray records;
    // Counts records added after the header; Bytes adds two more for the header and the end
    // record.
    quint32 count = 0;

    double lineWidth = 1;
    QVector<double> dash;
    QColor lineColor = Qt::black, fillColor = Qt::black, textColor = Qt::black;
    long textAlign = 0;
    double textSize = 12;
    long font = 0;
    // Fonts and images are looked up by 1-based ids, so id n is at index n - 1.
    std::vector<QFont> fonts;
    std::vector<QImage> images;
    long image = 0;

    // What the device holds now, so unchanged objects are not written again.
    QString penKey, brushKey, fontKey;
    bool penNull = false, brushNull = false;
    // No packed colour can equal this, so the first text always writes its colour. alignSet's -1
    // does the same for alignment unless -1 itself is set.
    quint32 textColorSet = 0xFFFFFFFFu;
    long alignSet = -1;

    // Pads and sizes the record before appending it. Every record must go through here so that
    // count matches the header.
    void Add(Record r)
    {
        records += r.Finish();
        ++count;
    }
    QPoint Dev(double x, double y) const
    {
        // Logical units are 32-bit: a point far off the page (or none) is put at the edge of
        // what they hold, a thousand miles of paper away, rather than wrapped round.
        constexpr double Far = 1 << 30;
        // Example: on a 792-point page, (10, 792) becomes (100, 0) and (10, 0) becomes (100,
        // 7920).
        return {int(std::lround(ClampToRange(x * Units, -Far, Far))), int(std::lround(ClampToRange((height - y) * Units, -Far, Far)))};
    }
    void Select(quint32 object) { Add(std::move(Record(EmrSelectObject).U32(object))); }

    // none selects the null pen once. Otherwise a pen is rebuilt only when width, colour or dash
    // differ from the last one, or when the null pen is current.
    void Pen(bool none)
    {
        if (none) {
            if (!penNull)
                Select(NullPen);
            penNull = true;
            return;
        }
        // A zero or negative width still draws: 0.1 point, which rounds up to the one-unit minimum
        // below.
        const double w = lineWidth > 0 ? lineWidth : 0.1;
        QString key = QString::number(w) + QLatin1Char('/') + QString::number(ColorRef(lineColor));
        for (double v : dash)
            key += QLatin1Char(' ') + QString::number(v);
        if (!penNull && key == penKey)
            return;
        // The null pen is selected first so the slot being deleted is not the current pen.
        Select(NullPen);
        if (!penKey.isEmpty())
            Add(std::move(Record(EmrDeleteObject).U32(PenSlot)));
        QVector<double> entries = dash;
        // An odd dash list is evened by repeating its last entry; for example, 3 becomes 3 3.
        if (entries.size() % 2)
            entries << entries.last();
        // Geometric pen, flat ends, mitred joins; a dash pattern as a user style.
        const quint32 style = 0x00010000u | 0x200u | 0x2000u | (entries.isEmpty() ? 0u : 7u);
        Record r(EmrExtCreatePen);
        r.U32(PenSlot).U32(0).U32(0).U32(0).U32(0);
        // Width and each dash length are in logical units, at least one: 0.04 point would round to
        // 0 and becomes 1.
        r.U32(style).U32(quint32(std::max(1L, std::lround(w * Units)))).U32(0).U32(ColorRef(lineColor)).U32(0);
        r.U32(quint32(entries.size()));
        for (double v : entries)
            r.U32(quint32(std::max(1L, std::lround(v * Units))));
        Add(std::move(r));
        Select(PenSlot);
        penKey = key;
        penNull = false;
    }
    // Same caching as Pen, keyed on the fill colour alone.
    void Brush(bool none)
    {
        if (none) {
            if (!brushNull)
                Select(NullBrush);
            brushNull = true;
            return;
        }
        const QString key = QString::number(ColorRef(fillColor));
        if (!brushNull && key == brushKey)
            return;
        Select(NullBrush);
        if (!brushKey.isEmpty())
            Add(std::move(Record(EmrDeleteObject).U32(BrushSlot)));
        Add(std::move(Record(EmrCreateBrushIndirect).U32(BrushSlot).U32(0).U32(ColorRef(fillColor)).U32(0)));
        Select(BrushSlot);
        brushKey = key;
        brushNull = false;
    }
    // Pen and brush for a draw option: 2 both, 1 fill only, 0 outline only.
    void Option(long option)
    {
        // Option 1 drops the pen, option 0 drops the brush, and any other value keeps both.
        Pen(option == 1);
        Brush(option == 0);
    }
    // Gives the device-unit box that polygon records carry. The caller must pass at least one
    // point, since front() is read first.
    static QRect Bounds(const std::vector<QPoint> &pts)
    {
        int x0 = pts.front().x(), x1 = x0, y0 = pts.front().y(), y1 = y0;
        for (const QPoint &p : pts) {
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
        }
        return QRect(QPoint(x0, y0), QPoint(x1, y1));
    }
    void Poly(quint32 type, const std::vector<QPoint> &pts)
    {
        // A single point makes no line, so nothing is written.
        if (pts.size() < 2)
            return;
        Record r(type);
        r.Rect(Bounds(pts)).U32(quint32(pts.size()));
        for (const QPoint &p : pts)
            r.I32(p.x()).I32(p.y());
        Add(std::move(r));
    }
    std::vector<QPoint> Chain(const QPolygonF &points) const
    {
        std::vector<QPoint> out;
        out.reserve(size_t(points.size()));
        for (const QPointF &p : points)
            out.push_back(Dev(p.x(), p.y()));
        return out;
    }
};

// These two records make count 2 before any drawing, which is what SetPageDimensions checks for.
EmfLibrary::EmfLibrary() : d(std::make_unique<State>())
{
    // Texts draw over what lies below them; even-odd fills as in the PDF.
    d->Add(std::move(Record(EmrSetBkMode).U32(1)));
    d->Add(std::move(Record(EmrSetPolyFillMode).U32(1)));
}

EmfLibrary::~EmfLibrary() = default;

void EmfLibrary::SetPageDimensions(double width, double height)
{
    // Applies only before anything is drawn. Points already converted by Dev used the old height
    // and would not move.
    if (width > 0 && height > 0 && d->count <= 2) {
        d->width = width;
        d->height = height;
    }
}

// Returns the new font's 1-based id, or 0 when the name gives no font. The second argument is
// ignored.
long EmfLibrary::AddTrueTypeFont(const QString &name, long)
{
    const std::optional<QFont> font = PageFontFromName(name);
    if (!font)
        return 0;
    d->fonts.push_back(*font);
    return long(d->fonts.size());
}

void EmfLibrary::SetLineWidth(double width) { d->lineWidth = width; }

void EmfLibrary::SetLineDash(const QString &pattern) { d->dash = ParsePageDashPattern(pattern); }

void EmfLibrary::NoDash() { d->dash.clear(); }
void EmfLibrary::SetLineColor(double r, double g, double b) { d->lineColor = Fractions(r, g, b); }
void EmfLibrary::SetFillColor(double r, double g, double b) { d->fillColor = Fractions(r, g, b); }
void EmfLibrary::SetTextColor(double r, double g, double b) { d->textColor = Fractions(r, g, b); }

void EmfLibrary::DrawRotatedBox(double left, double bottom, double width, double height, double angle, long option)
{
    // Turns the corners counter-clockwise by angle degrees about (left, bottom). Example: angle 90
    // sends corner (width, 0) to (left, bottom + width).
    const double c = std::cos(angle * Pi / 180), s = std::sin(angle * Pi / 180);
    QPolygonF box;
    for (const auto &[u, v] : {std::pair{0.0, 0.0}, std::pair{width, 0.0}, std::pair{width, height}, std::pair{0.0, height}})
        box << QPointF(left + u * c - v * s, bottom + u * s + v * c);
    DrawPolygon(box, true, option);
}

void EmfLibrary::DrawCircle(double x, double y, double radius, long option)
{
    d->Option(option);
    const QPoint a = d->Dev(x - radius, y + radius), b = d->Dev(x + radius, y - radius);
    d->Add(std::move(Record(EmrEllipse).Rect(QRect(a, b))));
}

void EmfLibrary::DrawArc(double x, double y, double radius, double start, double end)
{
    // Clockwise-from-top angles to counter-clockwise ones from +x.
    const double a0 = (90.0 - start) * Pi / 180;
    // Example: start 90 and end 0 give a0 = 0 (the +x axis) and a 90-degree sweep
    // counter-clockwise up to the top. Equal start and end give 0, then 360: a full circle.
    double sweep = std::fmod((start - end), 360.0);
    if (sweep <= 0)
        sweep += 360.0;
    sweep *= Pi / 180;
    // Uses steps of at most 5 degrees, kept from 2 to 144: 360 degrees gives 72 steps, and 3
    // degrees gives 2.
    const int n = std::clamp(int(std::ceil(sweep / (Pi / 36))), 2, 144);
    QPolygonF pts;
    for (int i = 0; i <= n; ++i) {
        const double t = a0 + sweep * i / n;
        pts << QPointF(x + radius * std::cos(t), y + radius * std::sin(t));
    }
    // Drawn open, so it takes the current pen and no fill.
    DrawPolygon(pts, false, 0);
}

void EmfLibrary::DrawLine(double x1, double y1, double x2, double y2)
{
    DrawPolygon(QPolygonF({QPointF(x1, y1), QPointF(x2, y2)}), false, 0);
}

void EmfLibrary::DrawPolygon(const QPolygonF &points, bool closed, long option)
{
    if (points.size() < 2)
        return;
    // Open chains use only the pen and leave the brush as it is; closed ones follow the draw
    // option.
    if (!closed) {
        d->Pen(false);
        d->Poly(EmrPolyline, d->Chain(points));
        return;
    }
    d->Option(option);
    d->Poly(EmrPolygon, d->Chain(points));
}

void EmfLibrary::DrawPath(const QPainterPath &path, bool closed, long option)
{
    // Curves go over as the short chords the metafile's polylines take.
    for (const QPolygonF &part : path.toSubpathPolygons())
        DrawPolygon(part, closed, option);
}

void EmfLibrary::DrawLines(const QVector<QLineF> &lines)
{
    if (lines.isEmpty())
        return;
    d->Pen(false);
    std::vector<QPoint> pts;
    pts.reserve(size_t(lines.size()) * 2);
    for (const QLineF &l : lines) {
        pts.push_back(d->Dev(l.x1(), l.y1()));
        pts.push_back(d->Dev(l.x2(), l.y2()));
    }
    Record r(EmrPolyPolyline);
    // All segments go into one record: the number of chains, the total point count, a count of two
    // for each chain, then every point.
    r.Rect(State::Bounds(pts)).U32(quint32(lines.size())).U32(quint32(pts.size()));
    for (qsizetype i = 0; i < lines.size(); ++i)
        r.U32(2);
    for (const QPoint &p : pts)
        r.I32(p.x()).I32(p.y());
    d->Add(std::move(r));
}

void EmfLibrary::SetTextAlign(long align) { d->textAlign = align; }
void EmfLibrary::SelectFont(long fontId) { d->font = fontId; }
void EmfLibrary::SetTextSize(double points) { d->textSize = points; }

void EmfLibrary::DrawRotatedText(double x, double y, double angle, const QString &text)
{
    // Skips empty text and a zero, negative or NaN size.
    if (text.isEmpty() || !(d->textSize > 0))
        return;
    // Font ids are 1-based; 0 or an unknown id falls back on Arial.
    QFont font = d->font >= 1 && size_t(d->font) <= d->fonts.size() ? d->fonts[size_t(d->font - 1)]
                                                                    : QFont(QStringLiteral("Arial"));
    const int height = std::max(1, int(std::lround(d->textSize * Units)));
    // In tenths of a degree, wrapped below a full turn: 45.5 degrees gives 455, and 360 gives 0.
    const int escapement = int(std::lround(angle * 10)) % 3600;
    const QString family = font.family();
    const QString key = family + QLatin1Char('/') + QString::number(height) + QLatin1Char('/')
                        + QString::number(escapement) + QLatin1Char('/') + QString::number(font.bold())
                        + QString::number(font.italic());
    // The font record is rewritten only when family, size, turn, weight or slant change.
    if (key != d->fontKey) {
        if (!d->fontKey.isEmpty())
            d->Add(std::move(Record(EmrDeleteObject).U32(FontSlot)));
        Record r(EmrExtCreateFontIndirectW);
        r.U32(FontSlot);
        // The height negative: the em, as the page's text size is.
        r.I32(-height).I32(0).I32(escapement).I32(escapement).I32(font.bold() ? 700 : 400);
        r.U8(font.italic() ? 1 : 0).U8(0).U8(0).U8(1).U8(0).U8(0).U8(0).U8(0);
        // The face name fills 32 UTF-16 units. At most 31 characters are copied, so the last unit
        // is always zero.
        for (int i = 0; i < 32; ++i)
            r.U16(i < family.size() && i < 31 ? family.at(i).unicode() : 0);
        d->Add(std::move(r));
        d->Select(FontSlot);
        d->fontKey = key;
    }
    const quint32 color = ColorRef(d->textColor);
    if (color != d->textColorSet) {
        d->Add(std::move(Record(EmrSetTextColor).U32(color)));
        d->textColorSet = color;
    }
    if (d->textAlign != d->alignSet) {
        // On the baseline; left, centred or right about the point.
        d->Add(std::move(Record(EmrSetTextAlign).U32(24u | (d->textAlign == 1 ? 6u : d->textAlign == 2 ? 2u : 0u))));
        d->alignSet = d->textAlign;
    }
    // Advances from the font the screen measures with, in logical units.
    QFont metricsFont(vd::resolveFontFamily(family));
    metricsFont.setBold(font.bold());
    metricsFont.setItalic(font.italic());
    metricsFont.setPixelSize(height);
    const QFontMetricsF metrics(metricsFont);
    std::vector<qint32> dx;
    double total = 0;
    // Each character's advance is rounded on its own for the dx array, while total keeps the
    // unrounded sum for the box.
    for (const QChar c : text) {
        const double w = metrics.horizontalAdvance(c);
        dx.push_back(qint32(std::lround(w)));
        total += w;
    }
    const QPoint p = d->Dev(x, y);
    // Moves the box's left edge back by half or all of the width for centred (1) or right (2)
    // text.
    const int left = d->textAlign == 1 ? p.x() - int(total / 2) : d->textAlign == 2 ? p.x() - int(total) : p.x();
    // The box reaches one em above the baseline and a third of an em below it.
    const QRect bounds(left, p.y() - height, int(total) + 1, height + height / 3);
    Record r(EmrExtTextOutW);
    r.Rect(bounds).U32(1).F32(0).F32(0);
    // The fixed part before the string is 8 header bytes, 16 bounds and 12 for mode and scales,
    // then 40 for reference point, count, offset, options, rectangle and dx offset: 76 in all.
    const quint32 offString = 76;
    const quint32 stringBytes = quint32(text.size()) * 2;
    // The dx array starts on a four-byte boundary: 3 characters take 6 bytes, padded to 8, so
    // offDx is 84.
    const quint32 offDx = offString + ((stringBytes + 3) / 4) * 4;
    r.I32(p.x()).I32(p.y()).U32(quint32(text.size())).U32(offString).U32(0).I32(0).I32(0).I32(-1).I32(-1).U32(offDx);
    for (const QChar c : text)
        r.U16(c.unicode());
    while (quint32(r.Size()) < offDx)
        r.U8(0);
    for (qint32 v : dx)
        r.I32(v);
    d->Add(std::move(r));
}

long EmfLibrary::AddImageFromFile(const QString &path)
{
    // Returns 0 when the file is not a readable image, otherwise the picture's 1-based id.
    QImage img(path);
    if (img.isNull())
        return 0;
    // Very large pictures are carried at a size any reader takes.
    if (img.width() > 4096 || img.height() > 4096)
        img = img.scaled(4096, 4096, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // RGB32 lets DrawRotatedImage read every pixel as a QRgb.
    d->images.push_back(img.convertToFormat(QImage::Format_RGB32));
    return long(d->images.size());
}

void EmfLibrary::SelectImage(long imageId) { d->image = imageId; }

void EmfLibrary::DrawRotatedImage(double left, double bottom, double width, double height, double angle)
{
    // Needs a valid selected id and a positive box; NaN sizes also fail.
    if (d->image < 1 || size_t(d->image) > d->images.size() || !(width > 0) || !(height > 0))
        return;
    const QImage &img = d->images[size_t(d->image - 1)];
    // Because y flips, the box's top-left device corner comes from bottom + height.
    const QPoint topLeft = d->Dev(left, bottom + height), bottomRight = d->Dev(left + width, bottom);
    // A turned picture: drawn square to the axes under a world transform that turns it about its
    // lower-left corner, as the page turns it (counter-clockwise, y up).
    const bool turned = std::fabs(angle) > 1e-9;
    if (turned) {
        const QPoint pivot = d->Dev(left, bottom);
        // Negated because device y runs downward, so a counter-clockwise turn on the page is
        // clockwise there.
        const double a = -angle * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
        const double px = pivot.x(), py = pivot.y();
        // The state is saved here and restored after the picture, so the transform does not reach
        // later records.
        d->Add(Record(EmrSaveDc));
        // A rotation plus a shift chosen so the pivot maps onto itself: c*px - s*py + dx = px
        // gives dx = px - c*px + s*py, and likewise for dy.
        d->Add(std::move(Record(EmrSetWorldTransform)
                             .F32(float(c))
                             .F32(float(s))
                             .F32(float(-s))
                             .F32(float(c))
                             .F32(float(px - c * px + s * py))
                             .F32(float(py - s * px - c * py))));
    }
    const int w = img.width(), h = img.height();
    // Each 24-bit row is padded to four bytes: width 5 takes 15 bytes and a stride of 16.
    const int stride = (w * 3 + 3) / 4 * 4;
    Record r(EmrStretchDiBits);
    r.Rect(QRect(topLeft, bottomRight)).I32(topLeft.x()).I32(topLeft.y()).I32(0).I32(0).I32(w).I32(h);
    // The fields before the bitmap header fill 80 bytes: 8 header, 16 bounds, six placement
    // fields, six offset and mode fields, and the two destination sizes. The 40-byte header
    // follows, then the pixels.
    const quint32 offBmi = 80, cbBmi = 40, offBits = offBmi + cbBmi, cbBits = quint32(stride * h);
    r.U32(offBmi).U32(cbBmi).U32(offBits).U32(cbBits).U32(0).U32(0x00CC0020u);
    // Destination size is in device units while the source is the picture's own pixels, so the
    // reader stretches it to the box.
    r.I32(bottomRight.x() - topLeft.x()).I32(bottomRight.y() - topLeft.y());
    // The bitmap header, then 24-bit rows from the bottom up.
    r.U32(40).I32(w).I32(h).U16(1).U16(24).U32(0).U32(cbBits).I32(0).I32(0).U32(0).U32(0);
    // A positive height means bottom-up rows, hence the loop from the last scanline. Bytes go
    // blue, green, red.
    for (int y = h - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x)
            r.U8(quint8(qBlue(line[x]))).U8(quint8(qGreen(line[x]))).U8(quint8(qRed(line[x])));
        for (int pad = w * 3; pad < stride; ++pad)
            r.U8(0);
    }
    d->Add(std::move(r));
    if (turned)
        d->Add(std::move(Record(EmrRestoreDc).I32(-1)));
}
// Document information has no place in this output and is dropped.
void EmfLibrary::SetInformation(long, const QString &) {}

QByteArray EmfLibrary::Bytes() const
{
    // Page size in logical units and in whole millimetres: 612 points gives 6120 units and 216 mm.
    const qint32 w = qint32(std::lround(d->width * Units)), h = qint32(std::lround(d->height * Units));
    const qint32 mmW = qint32(std::lround(d->width * 25.4 / 72)), mmH = qint32(std::lround(d->height * 25.4 / 72));
    Record eof(EmrEof);
    // Its last field repeats the record's own 20-byte size.
    eof.U32(0).U32(16).U32(20);
    const QByteArray end = eof.Finish();

    Record head(EmrHeader);
    // Bounds are in logical units and inclusive, hence the minus one.
    head.I32(0).I32(0).I32(w - 1).I32(h - 1);
    // The frame in hundredths of a millimetre.
    head.I32(0).I32(0).I32(qint32(std::lround(d->width * 2540 / 72))).I32(qint32(std::lround(d->height * 2540 / 72)));
    const quint32 headerSize = 108;
    head.U32(0x464D4520u).U32(0x00010000u);
    // Total bytes and record count, both including the header and the end record.
    head.U32(quint32(headerSize + d->records.size() + end.size())).U32(d->count + 2);
    head.U16(4).U16(0).U32(0).U32(0).U32(0);
    head.I32(w).I32(h).I32(mmW).I32(mmH);
    head.U32(0).U32(0).U32(0);
    // The same size in micrometres, taken from the rounded millimetres: 216 mm gives 216000.
    head.I32(mmW * 1000).I32(mmH * 1000);
    return head.Finish() + d->records + end;
}

// Returns 1 on success and 0 on failure, with the reason left in SaveError.
long EmfLibrary::SaveToFile(const QString &path)
{
    const QByteArray bytes = Bytes();
    QSaveFile file(path);
    SaveError.clear();
    if (!OpenSaveFile(file, &SaveError))
        return 0;
    return WriteSaveFile(file, bytes, &SaveError) ? 1 : 0;
}
