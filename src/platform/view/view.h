#pragma once
// Drawing engine, second half: rendering, views, hit tests on screen, the preview surface
// and bitmaps (QtWidgets). Include this one header.
//
// API summary (namespace vd)
// --------------------------
// Controls (drawing_control.h)
//   DrawingControl ctl;                 a document with a view, a renderer and a surface;
//                                       hidden controls: ctl.setViewportSize({w, h})
//   ctl.doc()                           the Document (vd.h)
//   ctl.view()                          ViewState: center()/setCenter, viewSize()/setViewSize
//                                       (height in drawing units), pixelSize() (read-only),
//                                       toPixel(p) / toWorld(px), visibleBox()
//   ctl.zoom("e") / zoom("w", p1, p2) / zoom("s", 1.15) / zoom("S", 2000)
//   ctl.entityAtPoint(p) / entityAtPixel(px)   hit test, 4-pixel pick radius
//   ctl.gripAt(e, p)                    grip index under the point, -1 none
//   ctl.cursorPoint()                   mouse position in drawing units, grid-snapped
//   ctl.redraw() / refresh() / invalidate(e) / viewBitmap()
//   ctl.renderRegion(p1, p2, size) / renderExtents(size) / saveRegionImage(...)
// Surface (render_surface.h): ctl.surface()
//   setRasterMode(7 | 13) -> previous; setPen(colour, lineType, width); drawEntity(e);
//   drawLine(a, b); takeSnapshot(), restoreSnapshot(), releaseSnapshot(), hasSnapshot();
//   redraw() (wipes previews), refresh(), invalidate(box), screenImage(), baseImage()
// Widget (drawing_view.h): DrawingView (QWidget) with control(), doc(), view(), surface();
//   cursor mode (0 cross-hair, -1 none), cross-hair size, display-only; signals mouseDown,
//   mouseMove, mouseUp, doubleClick (ViewMouseEvent: button, shift, snapped x, y), wheel
//   (ViewWheelEvent*: delta, cancel), pan (ViewPanEvent*: dx, dy may be zeroed), dragOver,
//   dropped (ViewDropEvent*).
// Renderer (renderer.h): Renderer(doc).render(painter, mapping, clip, options) for screens,
//   pictures and printers; renderEntity(...); RenderOptions; PrimitiveRecorder.
// Palette routines (palette_routines.h): SetVDdrawColorPalette, SetDrawingBackColor.
// Text (text_engine.h): TextEngine (layouts and glyphs), QtTextMetrics, resolveFontFamily.
// installViewServices(): real font metrics into the model, picture writer for saveAs.
#include "platform/view/drawing_control.h"
#include "platform/view/drawing_view.h"
#include "platform/view/palette_routines.h"
#include "platform/view/render_surface.h"
#include "platform/view/renderer.h"
#include "platform/view/text_engine.h"
#include "platform/view/view_state.h"
