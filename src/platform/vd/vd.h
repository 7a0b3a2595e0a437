#pragma once
// Drawing engine: the document model (QtCore only). Include this one header.
//
// API summary (namespace vd)
// --------------------------
// Documents (vd_document.h)
//   Document doc;                        new, empty: layer "0", text style "STANDARD",
//                                        dim style "Standard", built-in blocks 0 and 1
//   doc.clear()                          back to that; handles carry on (never reused)
//   doc.open(path) / doc.saveAs(path)    bool; doc.lastFileError() (FileError codes),
//                                        doc.lastFileErrorDetail() (text for the log).
//                                        Failed open leaves the document empty; saving is
//                                        atomic, never changes the document, clears modified
//   doc.openAsBlock(path, name)          a file's entities as one block (its blocks, styles,
//                                        images and layers come along)
//   doc.modified() / setModified(b)      every mutation sets it; ModifiedGuard restores it
//   doc.settings()                       CurrentSettings: layer, pen, fill, text, grid snap,
//                                        raster export (stored); setActiveLayer(name)
//   doc.applyCurrentSettings(e)          puts them on an entity (createEntity(k, &doc) does)
//   doc.palette()                        Palette (not stored): rgb(i), backgroundText()
// Entities in draw order
//   doc.count(), doc.entityAt(i) (DrawError 9), doc.indexOf(e), doc.forEach(f), doc.entities()
//   doc.add(e) -> handle text (new handle every time), doc.erase(e)
//   doc.findByHandle("1A"), doc.entitiesOnLayer("PROPERTIES") (indexed, draw order)
//   doc.moveBefore(e, ref), moveAfter, sendToBack, bringToFront
//   doc.explode(e) -> appended parts (insert, dimension, polyline)
//   doc.purge("TEXTSTYLES" | "DIMSTYLES" | "BLOCKS" | "IMAGES" | "LAYERS" | "ALL")
//   doc.extents(), doc.entityAtPoint(p, tol), doc.entitiesAtPoint(p, tol), doc.queryBox(box),
//   doc.crossing(box, filter)
// Entities (vd_entity.h): createEntity(EntityKind::Rect, &doc), createEntityByTypeName("VDBOX")
//   common: typeName() "VDLINE"..., handle(), layerName(), label(), url(), toolTip(),
//   penColor() (Color: index, RGB, BYLAYER, BYBLOCK), penStyle(), penWidth(), lineWeight(),
//   fillMode(), fillColor(), fillBkColor(), hatchBlock(), hatchScale(), hatchAngle(),
//   highLight() (0, 1 selected, 2 hidden), showGrips(), xprops(); each with a setter.
//   geometry: bbox(), transform(Affine2D), move(from, to), rotate(c, rad), scale(),
//   clone(), cloneFor(doc), hitTest(p, tol), intersectsBox(box), intersectWith(other, extend),
//   explodeParts(), update(), gripPoints(), gripAt(p, tol), moveGrip(i, dx, dy). Kinds: LineEnt, PolylineEnt (Vertex x, y, bulge), RectEnt,
//   CircleEnt, ArcEnt, EllipseEnt (toPolyline(50)), TextEnt, DimensionEnt (dimLength()),
//   ImageEnt, InsertEnt (matrix()); entityCast<RectEnt>(e).
// Extended properties (vd_xprop.h): e->xprops().find("KEY"), add(XProp::real("KEY", 1.5)),
//   setValue("KEY", QVariant) keeps the code, remove, clear, rename; XCode 1000 1010 1040 1070 1071
// Tables (vd_tables.h): doc.layers(), doc.blocks(), doc.textStyles(), doc.dimStyles(),
//   doc.images(): count(), at(i), find(name) (any case; nullptr when absent), add(...), remove()
//   Layer: frozen, locked, color. Block: basePoint, add(e), entities(), bbox();
//   BlockTable::rename (inserts follow), addCopy. ImageTable::addFromFile(path),
//   findByFileName; ImageDef: data(), pixelWidth(), pixelHeight(), quality(), saveToFile().
// Selection sets (vd_document.h): doc.sets().open("0"), find, remove;
//   set->add(e), remove, clear, count(), at(i) (insertion order; erased entities stay
//   readable), selectCrossing(p1, p2, filter), selectAll(), selectByFilter({types, layers}),
//   bbox(), transform(m), groupHighlight, showGrips.
// Copies between documents (vd_copy.h): copyEntityTo, copyBlockTo, copyTextStyleTo,
//   copyDimStyleTo, copyImageTo.
// Files (vd_file.h): readDrawing/openDrawing/writeDrawing/saveDrawing -> FileResult {code,
//   detail}; drawingToJson/drawingFromJson/saveDrawingJson (the JSON twin); inspectDrawing;
//   setRasterWriter(...) lets the rendering layer serve saveAs("x.png").
// Geometry (vd_geom.h): Pt, Box, Affine2D (the factory's matrix), bulge <-> arc,
//   intersections, distance, direction, polar.
// Damage (vd_damage.h): every read ends with repairDamage(doc): objects whose place or size
//   is no number or beyond kMaxCoordinate are dropped, other such numbers (pen width beyond
//   kMaxPenWidth, bulge, rotation, scales, hatch, styles, settings) get their defaults;
//   doc.readDamage() lists what was done. drawnPenWidth(w) is the width every renderer draws.
// Errors (vd_core.h): DrawError {number(), description()} for missing objects and bad
//   indexes; FileError codes 2..29 (27..29 ours: checksum, damaged content, newer version).
// Text measurement (vd_core.h): setTextMetrics(...) installs the real font metrics; the
//   model's default is a fixed-advance measurer.
#include "platform/vd/vd_copy.h"
#include "platform/vd/vd_core.h"
#include "platform/vd/vd_damage.h"
#include "platform/vd/vd_document.h"
#include "platform/vd/vd_entity.h"
#include "platform/vd/vd_file.h"
#include "platform/vd/vd_geom.h"
#include "platform/vd/vd_palette.h"
#include "platform/vd/vd_tables.h"
#include "platform/vd/vd_xprop.h"
