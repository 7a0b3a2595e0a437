#pragma once
#include <QString>
#include <QVector>

// The program's vocabulary of line types and hatch patterns: the rows the style picker
// shows and the drawing tool and the properties window store. The geometry behind the
// ids and names is in platform/qvl/patterns.h.

struct PenStyleEntry
{
    long StyleId = 0;  // line type id set as an entity's pen style
    QString Name;
};

struct HatchPatternEntry
{
    QString PatternName;  // hatch pattern name set on an entity
    QString DisplayName;
    long SampleSlider = 0;  // slider position (1 to 100) of the picker's sample
    double MinScale = 0.0;  // hatch scale at slider position 1
    double MaxScale = 0.0;  // hatch scale at slider position 100
};

constexpr int PenStyleRowCount = 25;       // rows 1 to 25; element 0 is unused
constexpr int HatchPatternLastRow = 54;    // rows 0 to 54

// Filled with their rows when the program starts (and by the Init routines below).
extern QVector<PenStyleEntry> PenStyleTable;
extern QVector<HatchPatternEntry> HatchPatternTable;

void InitPenStyleTable();
void InitHatchPatternTable();

// The first row 1..25 with that line type id; 0 when none.
int FindPenStyleIndex(long id);
// The first row 0..54 whose pattern name (trimmed, letter case ignored) equals name; the
// empty name finds row 0; -1 when none.
int FindHatchPatternIndex(const QString &name);
// MinScale + (MaxScale - MinScale) / 99 x (position - 1) of the named pattern; 0 when the
// pattern is not in the table.
double GetHatchScaleFromSlider(long position, const QString &name);
