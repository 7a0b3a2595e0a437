#pragma once
#include <QString>

#include "properties/model/selection_info.h"

// Read-only common-value getters over a named selection set of the main drawing. Each
// answers the one value that all relevant objects share, -1 when they differ, or -2 when
// the attribute does not apply (a missing or empty set, or an object for which it makes no
// sense). Text getters hand back the text and return a state: 1 same, -1 differ (text
// empty), -2 not applicable. None changes the drawing, shows anything or logs.

long GetSelectionPenColor(const QString &setName);
long GetSelectionPenStyle(const QString &setName);
double GetSelectionPenWidth(const QString &setName);
double GetSelectionFillMode(const QString &setName);
double GetSelectionFillColor(const QString &setName);
double GetSelectionFillBackColor(const QString &setName);
// Upper-cased, trimmed name; "_MIXED_BLOCKS_" or "_NOT_SUPPORTED_".
QString GetSelectionHatchBlock(const QString &setName);
long GetSelectionHatchScaleIndex(const QString &setName);
// Whole degrees.
long GetSelectionHatchAngle(const QString &setName);
// Bulge of arcs (polylines of item type -6), of finished sweeping wires.
double GetSelectionPolylineBulge(const QString &setName);
double GetSelectionWireBulge(const QString &setName);
long GetSelectionTextBoxText(QString &text, const QString &setName);
// 0 every background shown (opaque), 1 every background hidden (transparent).
long GetSelectionTextBoxOpaque(const QString &setName);
void GetSelectionTextStyle(TextStyleInfo &style, const QString &setName);
void GetSelectionDimensionTextStyle(TextStyleInfo &style, const QString &setName);
long GetSelectionDimensionText(QString &text, const QString &setName);
double GetSelectionDimensionAutoText(const QString &setName);
double GetSelectionDimExtLine1(const QString &setName);
double GetSelectionDimExtLine2(const QString &setName);
// Degrees; -999 when the objects differ.
double GetSelectionRotation(const QString &setName);
double GetSelectionScale(const QString &setName);
double GetSelectionScaleReference(const QString &setName);
long GetSelectionLabelField16(QString &text, const QString &setName);
// 0 for a missing or empty set, or an index beyond the project inventory.
long GetSelectionMainInventoryIndex(const QString &setName);
long GetSelectionSmartBlockDescription(QString &text, const QString &setName);
ImageNameValue GetCommonImageFileName(const QString &setName);
// One size of one kind of object (kind 0: the first object's kind), inches.
double GetSelectionWidth(long kind, const QString &setName);
double GetSelectionHeight(long kind, const QString &setName);

// What AnalyzeSelectionSet reads of the objects, into a record it has just reset: the values
// above (of the working selection or of the named set, as the record takes them) and those of
// selection_info.h, in one walk that reads each object's label once (two walks when the named
// set is not the working selection).
void ReadSelectionSummary(SelectionInfo &s, const QString &setName, const QString &workingSetName);

// inches / (1/72), halves to the even neighbour.
long ConvertInchesToPoints(double inches);
// Halves to the even neighbour, as the drawing control's conversions round.
long RoundHalfEven(double value);
double RoundHalfEven(double value, int decimals);
