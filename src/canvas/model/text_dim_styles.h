#pragma once
#include <QString>
#include <optional>

#include "platform/vd/vd_document.h"

// Text and dimension styles are shared by equality: before a style goes into a document an
// equal one is looked for and its name reused; new names come from the tick count.

// Text styles are equal when their trimmed upper-case font names and their flags are.
bool TextStylesMatch(const vd::TextStyle &a, const vd::TextStyle &b);
// Dimension styles are equal when text style name (trimmed, any case), text height, arrow
// size, flag, colour index and the three colours are.
bool DimStylesMatch(const vd::DimStyle &a, const vd::DimStyle &b);

QString FindMatchingTextStyleName(const vd::Document &drawing, const vd::TextStyle *style);
QString FindMatchingDimensionStyle(const vd::Document &drawing, const vd::DimStyle *style);
QString GetUniqueTextStyleName(const vd::Document &drawing);
QString MakeUniqueDimStyleName(const vd::Document &drawing);

// Adds a copy of a tool text style: flags raised by 1024 when below it, height 0 so each
// text carries its own height.
vd::TextStyle *AddTextStyleToDrawing(vd::Document &drawing, const vd::TextStyle &style);
vd::DimStyle *AddDimensionStyleToDocument(vd::Document &drawing, const vd::DimStyle &style);

// Puts the three tool styles into the document, reusing equal styles; each tool style then
// bears the name it has in the document.
void CreateAllDrawingToolStyles(vd::Document &drawing, vd::TextStyle &textStyle, vd::TextStyle &dimensionTextStyle,
                                vd::DimStyle &dimensionStyle);

// Re-formats the text of every dimension in the project's display format.
void RefreshAllDimensionTexts(vd::Document &drawing);

// Where the line through p1 at angle a1 meets the line through p2 at angle a2 (radians);
// none for parallel lines.
std::optional<vd::Pt> GetDimensionLineIntersection(vd::Pt p1, double a1, vd::Pt p2, double a2);
