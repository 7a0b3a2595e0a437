/*
 * Builds a sample document that reaches many stored parts: layers frozen, locked and colored, two
 * text styles, a dimension style, an embedded image, two nested blocks, entities of many kinds
 * with common and extended properties, extreme coordinates, an erased entity and changed current
 * settings. samplePng and separatorText give the bytes and text the image and entities carry.
 */
#include "sample_doc.h"

#include <cmath>
#include <limits>

using namespace vd;

namespace vdtest {

// Returns a fixed byte table as image data.
QByteArray samplePng()
{
    static const char bytes[] =
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x02\x00\x00"
        "\x00\xfd\xd4\x9a\x73\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xc0\xf0\x1f\x8c\x80\x18\x00\x1d\xf0"
        "\x03\xfd\xd3\xd0\x7d\x26\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
    // Minus 1 drops the NUL the literal adds; the explicit length keeps zero bytes inside the
    // table, where a C-string read would stop.
    return QByteArray(bytes, sizeof(bytes) - 1);
}

QString separatorText()
{
    QString s = QStringLiteral("A");
    // char16_t makes each escape one code point, so the NUL is appended as a character rather than
    // ending the text.
    for (char16_t c : {u'\x01', u'\x7f', u'\x81', u'\x8d', u'\xff', u'\r', u'\n', u'\0', u'\t'})
        s += QChar(c);
    s += QStringLiteral("Z \u00e9\u20ac");
    return s;
}

namespace {

// The cast is unchecked, so k must be the kind T stands for.
template <class T> std::shared_ptr<T> make(Document &doc, EntityKind k)
{
    auto e = std::static_pointer_cast<T>(createEntity(k, &doc));
    return e;
}

// Every value is derived from n so each entity differs: n = 2 gives label "1,4,2," plus the
// separator text, pen style 102, width 0.2 + 1/3 and line weight 2.
void commonProps(Entity &e, int n)
{
    e.setLabel(QStringLiteral("1,4,%1,").arg(n) + separatorText());
    e.setUrl(QString(QChar(127)) + QStringLiteral("TEXTBOX PRIMARY") + QChar(127) + QString::number(n));
    e.setToolTip(QString(5000, QChar(u'x')));
    e.setPenStyle(100 + n);
    // 1/3 has no exact binary form, so a rounded write would change the width's bits.
    e.setPenWidth(0.1 * n + 1.0 / 3.0);
    e.setLineWeight(n % 3);
}

} // namespace

void buildSampleDocument(Document &doc)
{
    doc.layers().add(QStringLiteral("PROPERTIES"))->setFrozen(true);
    Layer *walls = doc.layers().add(QStringLiteral("Walls"));
    walls->setColor(Color::index(249));
    doc.layers().add(QStringLiteral("LOCKED"))->setLocked(true);
    doc.layers().add(QStringLiteral("Rgb"))->setColor(Color::rgb(1, 2, 3));

    // The font name keeps a trailing blank, so trimming on write would show.
    doc.textStyles().add(TextStyle(QStringLiteral("1234567"), QStringLiteral("Arial "), 0, 1024 | 2 | 4));
    doc.textStyles().add(TextStyle(QStringLiteral("Labels"), QStringLiteral("Microsoft Sans Serif"), 0.25, 8 | 16));
    DimStyle ds(QStringLiteral("DimStyle_99"));
    ds.setTextStyleName(QStringLiteral("Labels"));
    ds.setTextHeight(0.09375);
    ds.setArrowSize(0.2);
    ds.setFlag(3);
    ds.setColorIndex(5);
    ds.setDimLineColor(Color::index(1));
    ds.setExtLineColor(Color::rgb(10, 20, 30));
    ds.setTextColor(Color::byLayer());
    ds.setExtOffset(0.01);
    ds.setExtOvershoot(0.02);
    ds.setTextGap(0.03);
    doc.dimStyles().add(ds);

    // The image quality, 77, differs from the settings' 75, so the two are not mixed up.
    doc.images().add(QStringLiteral("logo.png"), samplePng(), QStringLiteral("/home/user/logo.png"))->setQuality(77);

    // Nested blocks: OUTER inserts INNER.
    Block *inner = doc.blocks().add(QStringLiteral("Inner"));
    inner->setBasePoint({0.5, 0.25});
    auto c = make<CircleEnt>(doc, EntityKind::Circle);
    c->setCenterPoint({1, 1});
    c->setRadius(0.5);
    c->setPenColor(Color::byBlock());
    inner->add(c);
    auto bt = make<TextEnt>(doc, EntityKind::Text);
    bt->setTextString(QStringLiteral("in block"));
    bt->setStyleName(QStringLiteral("Labels"));
    inner->add(bt);
    Block *outer = doc.blocks().add(QStringLiteral("Outer"));
    auto ni = make<InsertEnt>(doc, EntityKind::Insert);
    ni->setBlockName(QStringLiteral("Inner"));
    ni->setInsertionPoint({2, 3});
    ni->setRotation(0.5);
    ni->xprops().add(XProp::int16(QStringLiteral("NESTED"), -7));
    outer->add(ni);
    auto ol = make<LineEnt>(doc, EntityKind::Line);
    ol->setLayerName(QStringLiteral("Walls"));
    ol->setEndPoint({4, 0});
    outer->add(ol);

    int n = 0;
    auto line = make<LineEnt>(doc, EntityKind::Line);
    line->setStartPoint({-1.5, 2.25});
    line->setEndPoint({9.87654321e9, -0.1});
    line->setPenColor(Color::index(0));
    commonProps(*line, ++n);
    doc.add(line);

    auto pl = make<PolylineEnt>(doc, EntityKind::Polyline);
    // Each vertex is x, y and bulge; one bulge comes from a sweep of pi/2 and the next is
    // negative, so segments curved both ways are stored.
    pl->setVertices({{0, 0, 0}, {10, 0, bulgeFromSweep(kPi / 2)}, {10, 10, -0.25}, {0, 10, 0}, {0, 0, 0}});
    pl->setLayerName(QStringLiteral("Walls"));
    pl->setPenColor(Color::rgb(255, 0, 128));
    pl->setFillMode(12);
    pl->setFillColor(Color::index(33));
    pl->setFillBkColor(Color::rgb(250, 250, 250));
    pl->setHatchBlock(QStringLiteral("Brick"));
    pl->setHatchScale(0.125);
    pl->setHatchAngle(kPi / 6);
    commonProps(*pl, ++n);
    doc.add(pl);

    auto rect = make<RectEnt>(doc, EntityKind::Rect);
    rect->setInsertionPoint({1, 2});
    // A negative width is kept as given.
    rect->setWidth(-3);
    rect->setHeight(4.5);
    rect->setRotation(0.3);
    rect->setLayerName(QStringLiteral("PROPERTIES"));
    rect->setLabel(QStringLiteral("VERSIONINFOPROPERTIES"));
    rect->setHighLight(2);
    rect->setPenColor(Color::byLayer());
    rect->setFillMode(1);
    rect->setFillColor(Color::byBlock());
    rect->xprops().add(XProp::text(QStringLiteral("TEXTKEY"), separatorText()));
    rect->xprops().add(XProp::real(QStringLiteral("EXPORTLOCKLEVEL"), 3.0));
    // 0.1 + 0.2 is 0.30000000000000004, which only 17 digits bring back.
    rect->xprops().add(XProp::real(QStringLiteral("FRACTION"), 0.1 + 0.2));
    // The int16 minimum and the int32 maximum test both limits of the integer kinds.
    rect->xprops().add(XProp::int16(QStringLiteral("SHORT"), -32768));
    rect->xprops().add(XProp::int32(QStringLiteral("LONG"), 2147483647));
    rect->xprops().add(XProp::point(QStringLiteral("SCALERATIO"), {1, 48, 0}));
    rect->xprops().add(XProp::real(QStringLiteral("NEGZERO"), -0.0));
    doc.add(rect);

    auto circle = make<CircleEnt>(doc, EntityKind::Circle);
    circle->setCenterPoint({5, 5});
    circle->setRadius(2.5);
    commonProps(*circle, ++n);
    doc.add(circle);

    auto arc = make<ArcEnt>(doc, EntityKind::Arc);
    arc->setCenterPoint({-5, 5});
    arc->setRadius(1);
    arc->setStartAngle(kPi / 4);
    // From pi/4 to 7pi/4 the arc sweeps 3pi/2, past a half turn.
    arc->setEndAngle(7 * kPi / 4);
    arc->setFillMode(1);
    doc.add(arc);

    auto el = make<EllipseEnt>(doc, EntityKind::Ellipse);
    el->setCenterPoint({0, -5});
    el->setMajorLength(3);
    el->setMinorLength(1);
    el->setMajorAngle(0.2);
    el->setStartAngle(0.1);
    el->setEndAngle(2.9);
    doc.add(el);

    auto text = make<TextEnt>(doc, EntityKind::Text);
    text->setInsertionPoint({3, -3});
    text->setTextString(separatorText());
    text->setHeight(0.1111);
    text->setStyleName(QStringLiteral("1234567"));
    text->setHorJustify(6);
    text->setVerJustify(8);
    text->setRotation(-0.7);
    text->setFlag(6);
    doc.add(text);

    auto dim = make<DimensionEnt>(doc, EntityKind::Dimension);
    dim->setDimType(1);
    dim->setDefPoint1({0, 0});
    dim->setDefPoint2({3, 4});
    dim->setLinePosition({-1, 1});
    dim->setRotation(0.9);
    // The text holds both a single and a double quote.
    dim->setDimText(QStringLiteral("5' 0\""));
    dim->setStyleName(QStringLiteral("DimStyle_99"));
    dim->setLineWeight(1);
    doc.add(dim);

    auto img = make<ImageEnt>(doc, EntityKind::Image);
    img->setInsertionPoint({20, 20});
    img->setWidth(2);
    img->setHeight(2);
    img->setRotation(0.1);
    img->setImageFileName(QStringLiteral("logo.png"));
    img->setDisplay(25);
    img->setToolTip(QStringLiteral("/home/user/logo.png"));
    img->setLayerName(QStringLiteral("PROPERTIES"));
    doc.add(img);

    auto ins = make<InsertEnt>(doc, EntityKind::Insert);
    // The block was added as "Outer".
    ins->setBlockName(QStringLiteral("OUTER")); // found without regard to case
    ins->setInsertionPoint({30, 30});
    ins->setXScale(2);
    ins->setYScale(-0.5);
    ins->setRotation(1.25);
    ins->setLayerName(QStringLiteral("LOCKED"));
    ins->setHighLight(1);
    doc.add(ins);

    // The extremes a drawing holds and negative zero survive too (non-finite ones are
    // refused, and a read drops what lies beyond them).
    auto odd = make<LineEnt>(doc, EntityKind::Line);
    // -0.0 and the smallest subnormal double test sign and precision at zero.
    odd->setStartPoint({-0.0, std::numeric_limits<double>::denorm_min()});
    // kMaxCoordinate with both signs.
    odd->setEndPoint({kMaxCoordinate, -kMaxCoordinate});
    odd->setLayerName(QStringLiteral("Rgb"));
    doc.add(odd);

    // An erased entity leaves a gap in the handles; the seed must carry on past it.
    auto gone = make<LineEnt>(doc, EntityKind::Line);
    // Added then erased, its handle is used while no entity remains.
    doc.add(gone);
    doc.erase(gone);

    // Starting from the document's settings keeps every field not set here.
    CurrentSettings s = doc.settings();
    s.layer = QStringLiteral("Walls");
    s.penColor = Color::index(3);
    s.penStyle = 2;
    s.penWidth = 0.02;
    s.fillMode = 12;
    s.fillColor = Color::rgb(9, 8, 7);
    s.fillBkColor = Color::index(255);
    s.textStyle = QStringLiteral("Labels");
    s.dimStyle = QStringLiteral("DimStyle_99");
    s.horJustify = 2;
    s.verJustify = 8;
    s.textHeight = 0.3;
    s.gridSnap = true;
    s.gridSpacingX = 0.0625;
    s.gridSpacingY = 0.125;
    s.gridBaseX = 1;
    s.gridBaseY = 2;
    s.gridAngle = 0.5;
    s.imageQuality = 75;
    s.imageHeight = 1200;
    doc.setSettings(s);
}

} // namespace vdtest
