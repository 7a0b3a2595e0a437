/*
 * Writes a drawing's background colour and its fixed palette entries; the overloads for a control
 * or a view reach the same document through it.
 */
#include "platform/view/palette_routines.h"

#include "platform/qvl/qvl_text.h"
#include "platform/view/drawing_view.h"

#include <QGuiApplication>
#include <QPalette>

void SetDrawingBackColor(vd::DrawingControl &control, long colour)
{
    // Only the low 24 bits count, red in the lowest byte: 0x0080FF gives the text "(255,128,0)".
    const long c = colour & 0xFFFFFF;
    const QString text = QStringLiteral("(")
        + CREATEDELIMITEDSTRING(QStringLiteral(","), {QString::number(c & 255), QString::number((c >> 8) & 255),
                                                       QString::number((c >> 16) & 255)})
        + QStringLiteral(")");
    control.doc().palette().setBackgroundText(text);
}

void SetDrawingBackColor(vd::DrawingView &control, long colour) { SetDrawingBackColor(control.control(), colour); }

void SetVDdrawColorPalette(vd::Document &drawing, long buttonFace)
{
    static const struct { int entry, r, g, b; } fixed[] = {
        {1, 0, 0, 0},       {2, 39, 39, 39},    {3, 75, 75, 75},    {4, 111, 111, 111},
        {5, 147, 147, 147}, {6, 183, 183, 183}, {8, 219, 219, 214}, {9, 255, 255, 255},
    };
    vd::Palette &pal = drawing.palette();
    for (const auto &f : fixed)
        pal.setRgb(f.entry, f.r, f.g, f.b);
    if (buttonFace < 0) {
        // Without a GUI application there is no desktop palette, so a light grey stands in.
        const QColor bf = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
            ? QGuiApplication::palette().color(QPalette::Button)
            : QColor(240, 240, 240);
        pal.setRgb(254, bf.red(), bf.green(), bf.blue());
    } else {
        // A non-negative value is passed packed, its low 24 bits only.
        pal.setRgb(254, quint32(buttonFace & 0xFFFFFF));
    }
}

void SetVDdrawColorPalette(vd::DrawingControl &control, long buttonFace) { SetVDdrawColorPalette(control.doc(), buttonFace); }

void SetVDdrawColorPalette(vd::DrawingView &control, long buttonFace) { SetVDdrawColorPalette(control.control(), buttonFace); }
