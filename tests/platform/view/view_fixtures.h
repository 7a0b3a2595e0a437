#pragma once
// Small documents and probes for the view tests. The standard control: 200 x 200 pixels
// showing drawing units 0..100 both ways, 2 pixels per unit.
#include "platform/view/view.h"

#include <QImage>

namespace viewtest {

using namespace vd;

template <class T> std::shared_ptr<T> make(Document &doc, EntityKind k) { return std::static_pointer_cast<T>(createEntity(k, &doc)); }

inline void standardView(DrawingControl &ctl)
{
    ctl.setViewportSize({200, 200});
    ctl.view().setCenter({50, 50});
    ctl.view().setViewSize(100);
}

// The pixel of a drawing point in the standard view.
inline QPoint px(double x, double y) { return {int(100 + (x - 50) * 2), int(100 - (y - 50) * 2)}; }

inline QRgb at(const QImage &img, double x, double y) { return img.pixel(px(x, y)) & 0xFFFFFF; }
inline QRgb rgb(int r, int g, int b) { return qRgb(r, g, b) & 0xFFFFFF; }

inline std::shared_ptr<LineEnt> addLine(Document &doc, Pt a, Pt b, Color c = Color::index(7))
{
    auto l = make<LineEnt>(doc, EntityKind::Line);
    l->setStartPoint(a);
    l->setEndPoint(b);
    l->setPenColor(c);
    doc.add(l);
    return l;
}

inline std::shared_ptr<RectEnt> addRect(Document &doc, Pt ins, double w, double h, Color pen = Color::index(7))
{
    auto r = make<RectEnt>(doc, EntityKind::Rect);
    r->setInsertionPoint(ins);
    r->setWidth(w);
    r->setHeight(h);
    r->setPenColor(pen);
    doc.add(r);
    return r;
}

inline std::shared_ptr<RectEnt> addFilledRect(Document &doc, Pt ins, double w, double h, Color fill)
{
    auto r = addRect(doc, ins, w, h);
    r->setFillMode(1);
    r->setFillColor(fill);
    return r;
}

inline std::shared_ptr<TextEnt> addText(Document &doc, Pt ins, const QString &s, double height, Color c = Color::index(7))
{
    auto t = make<TextEnt>(doc, EntityKind::Text);
    t->setInsertionPoint(ins);
    t->setTextString(s);
    t->setHeight(height);
    t->setPenColor(c);
    doc.add(t);
    return t;
}

// A 2 x 2 PNG: red, green / blue, white.
QByteArray tinyPng();
// Count of pixels of a colour inside a rectangle of the picture.
int countColor(const QImage &img, const QRect &r, QRgb c);
// Count of pixels that differ from a colour.
int countNot(const QImage &img, const QRect &r, QRgb c);

} // namespace viewtest
