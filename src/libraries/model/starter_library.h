#pragma once
#include <QString>
#include <QStringList>

// The starter graphic objects and smart blocks the program installs, written from their
// readable sources with the program's own file writers.
//
// Sources: <source>/Graphic Objects/<folder>/<name>.json and
// <source>/Smart Blocks/<folder>/<name>.json. Each is an object with "Items", a list of
// drawing items in paper inches (y up):
//   {"Line": [x1, y1, x2, y2]}                 {"Rect": [x, y, w, h]}
//   {"Circle": [cx, cy, r]}                    {"Polyline": [[x, y], ...], "Closed": true}
//   {"Text": "N", "At": [x, y], "Height": 0.2, "Align": "left" | "center" | "right"}
//   {"TextBox": [x, y, w, h], "Text": "", "Height": 0.12, "Align": ..., "VAlign": "top" | "middle" | "bottom", "Frame": false,
//    "Id": 1, "Tab": 1, "Entry": 2, "Calc": 1, "Sources": "1,2", "Decimals": 2, "Currency": true}
//   {"Symbol": "Floor Plans/Power/Duplex Outlet", "At": [x, y], "Size": 0.3}
// and optional "Color" (palette index, 1 black by default), "Fill" (palette index, solid) and "Width" (pen width,
// inches) on any item. A symbol is the symbol source drawing of that name, its drawing layer
// only, fitted into a square of Size centred on At. A graphic object may give "ScaleRatio"
// [a, b] (default 1 : 48); a smart block gives "Description".
//
// Output: <output>/Graphic Objects/<folder>/<name>.vdf and <output>/Smart Blocks/... .
// False with the problems listed (file and item) when any source is wrong; nothing is
// half-written for a source that fails.
bool BuildStarterLibrary(const QString &sourceFolder, const QString &symbolsFolder, const QString &outputFolder,
                         QStringList &problems);
