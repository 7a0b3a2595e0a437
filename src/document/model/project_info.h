#pragma once
#include <QString>

#include "platform/error_info.h"

#include <optional>

namespace vd {
class Document;
class XProp;
}

// The project information record "PROJECTINFOPROPERTIES": the measurement settings of the
// project. It comes from the template; the program never creates it or its keys. Pairs
// are stored as points (a, b, 0).
struct ProjectInfoRecord
{
    long MeasurementScale = 0; // 0 US standard, 1 metric
    long DisplayFormat[2] = {0, 0};
    long DisplayFormatFraction = 0;
    long DisplayFormatAccuracy[2] = {128, 3};
    long SymbolListNoFormat[2] = {13, 5};
    long SymbolListSmallFormat[2] = {12, 4};
    long SymbolListLargeFormat[2] = {6, 0};
    long SymbolListFormatFraction = 0;
    long ScaleRatio[2] = {1, 1};
    double ScaleRatioValue = 1; // a / b; 0 when a or b is 0
};
extern ProjectInfoRecord ProjectInfo;

// Fills the record from the main drawing (every field 0 first; missing keys stay 0).
void ReadProjectInfoProperties(ProjectInfoRecord &record);
// Stores it; missing keys are skipped, a missing record writes nothing.
void WriteProjectInfoProperties(const ProjectInfoRecord &record);

// The scale ratios a project can have: 1 : N, N a whole number from 1 to MostScaleRatio, what
// the scale ratio dialog and the scale ratio calculator give.
constexpr long MostScaleRatio = 9999;
bool IsSoundScaleRatio(double a, double b);
// A stored scale ratio judged as the Scale Ratio window gives one: a point a, b (1:N), or the
// decimal a / b a graphic object keeps (0: drawn in a project without one). `sound` when it is
// one; else `ratio` is the N of the ratio that gives lengths the size the stored one gave, when
// there is one (1:-48 gives 48), and `was` says what was stored. The open of a project and the
// doors of snippets and graphic objects repair a ratio by it, each with its own fallback.
struct ScaleRatioReading
{
    bool sound = false;
    std::optional<long> ratio;
    QString was; // "1:-48", "\"abc\"", "infinite"
};
ScaleRatioReading ReadScaleRatio(const vd::XProp &stored);
// The scale ratio a drawing's record holds, as a number (1/48 for 1:48): 1 for none, or for
// one that is no ratio a project can have, as the open takes it; `held` says whether it
// holds one.
double StoredScaleFactor(const vd::Document &doc, bool *held = nullptr);
// A ratio with a 0 part would divide by zero wherever lengths are scaled: it becomes 1:1 (in
// the record of the drawing too, when it has the key). True when it was repaired. The open
// judges the stored ratio first (project_check.h): here only a project without one is left.
bool RepairProjectScaleRatio(ProjectInfoRecord &record);
// Copies the measurement settings to the shell's formatters (ProjectMeasurement).
void SyncProjectMeasurement();

// Sets, replaces (a path) or removes ("") the owner logo "VERSIONINFOIMAGE".
ErrorInfo SetVersionInfoImage(const QString &imagePath);
// The logo put back as an undo gives it: "" removes it, else the logo shows the picture of
// that name in the drawing's image table (which keeps a picture replaced in this session).
void RestoreVersionInfoImage(const QString &imageName);
// The logo's image file name, "" when there is none; 0, or -1 after an error.
long GetVersionInfoImageFile(QString &path);
