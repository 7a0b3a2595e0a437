#pragma once
#include <QString>

#include <functional>

// The four tools that measure instead of draw: the scale-ratio calculator (16), the length
// measurement (17), the area measurement (18) and the measurement for a custom symbol
// size (19). None of them adds anything to the document: they show their results in the
// status bar, in a dimension drawn over the screen snapshot, or hand them on (the
// calculator to the project's scale ratio, tool 19 to symbol placement).

// What a measurement for a custom symbol size needs of the library entry whose placement
// it interrupted (the copy symbol placement keeps while the tool runs). Limits of
// -999999 do not apply.
struct SavedSymbolEntry
{
    long MainCategory = 1;
    long SubCategory = 0;
    long ItemType = 0;
    long Mode = 0;
    QString Name;
    double Minimum1 = -999999, Maximum1 = -999999, Minimum2 = -999999, Maximum2 = -999999;
    QString Label1, Label2;
    // The entry's place in the sub-library pop-up (the dialog's sample picture).
    long LibraryIndex = 0;
    // A measured size is used with its two values exchanged.
    bool SwapValues = false;
};

// The last size stored for a kind of symbol (sub-category, item type, mode).
struct SymbolSizeRecord
{
    bool Found = false;
    double Value1 = 0;
    double Value2 = 0;
};

// What the measuring tools need of the properties window and the symbol libraries. The
// window entries do nothing by default; the library entries log that their hook is not installed.
struct MeasuringToolServices
{
    // ---- properties window
    // The calculator's label (lblPropertiesScaleRatioCalculatorText(1)).
    std::function<void(const QString &text)> SetCalculatorLabel;
    // The scale-ratio section shows the project's ratio again (after it changed).
    std::function<void()> ShowPropertiesScaleRatio;

    // ---- libraries
    // The library strip's pop-ups and hover frame are closed.
    std::function<void()> CloseLibraryPopups;
    // The placement record notes the tool that runs instead of a placement.
    std::function<void(long tool, long mode)> MarkPlacementForTool;
    // The entry of the saved placement state.
    std::function<SavedSymbolEntry()> SavedSymbolPlacement;
    // "Symbol Dynamic Size.dat": the record of a kind of symbol, and writing it back
    // (appended when there is none).
    std::function<SymbolSizeRecord(long subCategory, long itemType, long mode)> ReadSymbolDynamicSize;
    std::function<void(long subCategory, long itemType, long mode, double value1, double value2)> WriteSymbolDynamicSize;
    // The saved placement state comes back with the given width and height, the symbol
    // is attached to the cursor and the cursor symbol made at (x, y) in the default colour
    // of the entry's sub-category.
    std::function<void(double width, double height, double x, double y)> ResumeSymbolPlacement;

    MeasuringToolServices();
};
extern MeasuringToolServices MeasuringServices;
void ResetMeasuringToolServices();

// Puts the steps of tools 16 to 19 into the drawing tool engine and the scale-ratio status
// into the project's hooks (start-up, tests).
void RegisterMeasuringTools();

// The calculator button of the properties window: while the calculator runs it leaves the
// tool; otherwise it asks for the known distance and, when given, starts the calculator.
void ScaleRatioCalculatorButtonClick();

// Symbol placement hands over to the measurement for a custom symbol size (it has saved
// its state first): tool 19 with 15-degree snap, waiting for its first point.
void StartSymbolSizeMeasurement();

// ---- what the previews show
// The ratio n of 1:n for a known real distance drawn `drawnLength` drawing inches long;
// 0 when the length is 0 or n falls outside 1 to 9999.
long CalculatedScaleRatio(double knownDistance, double drawnLength);
// "1:" and n, or "<Out Of Range>" for 0.
QString CalculatedScaleRatioText(long n);
// Lengths of the length measurement not above it get the short format: about 2 drawing
// inches in real inches (2.5 in millimetres for metric projects); 0 without a scale ratio.
double LengthMeasurementThreshold();
// The status text of an area measurement over a rectangle of drawing inches.
QString AreaMeasurementText(double drawingWidth, double drawingHeight);
