#pragma once
#include <QString>
#include <array>

// Values kept in the settings file between runs, fed by GetRegistryInfo and written
// back by SaveRegistryInfo.

struct MRUEntry
{
    QString Description;
    QString FilePath;
    QString FileName;
};
constexpr int ProjectMRUCount = 4;
constexpr int TemplateMRUCount = 5;
extern std::array<MRUEntry, ProjectMRUCount> ProjectMRUList;
extern std::array<MRUEntry, TemplateMRUCount> TemplateMRUList;

struct WindowPlacementInfo
{
    double Left = 1500;
    double Top = 1500;
    long Width = 10815;
    long Height = 8490;
    std::array<long, 4> Spacings{3, 4, 50, 2};
    long WindowState = 2;
};
extern WindowPlacementInfo WindowPlacement;

// Divider positions in pixels: vertical 0 (left pane), horizontal 0, vertical 1 (right pane).
extern long VerticalDivider0;
extern long HorizontalDivider0;
extern long VerticalDivider1;

// A symbol's size as a percent of its library size: from the least to the most the scale
// slider and the settings take.
constexpr double LeastScalePercent = 1;
constexpr double MostScalePercent = 1000;
// A hatch's scale as a percent, from the least to the most its slider takes, and what the
// drawing tools start with.
constexpr long LeastHatchScalePercent = 1;
constexpr long MostHatchScalePercent = 100;
constexpr long FreshHatchScalePercent = 25;

struct ObjectDefault
{
    long Color = 1;
    double Angle = 0;
    double ScalePercent = 100;
    double WallSize = 6;
    double WallLength = 120;
};
// Index by floor-plan sub-category 1..5 (0 unused).
extern std::array<ObjectDefault, 6> ObjectDefaultSettings;

struct ToolTextStyleSettings
{
    long Flags = 0; // bits 1 bold, 2 italic, 3 underline, 4 strike-out
    QString FontName = QStringLiteral("Arial");
    double Height = 8.0 / 72.0; // inches
};

// Drawing tool styles kept between runs; the drawing tool record takes them at start-up.
struct DrawingToolSettings
{
    double WireBulge = 0.25;
    double ArcBulge = 0.25;
    long PenColor = 1;
    long PenStyle = 1;
    double PenWidth = 0.5 * 0.013888889;
    long FillBackColor = 9;
    QString HatchName = QStringLiteral("Solid");
    double HatchAngle = 0;      // degrees
    double SetFillHatchAngle = 0; // the properties window's angle box
    long HatchScalePercent = FreshHatchScalePercent;
    long SetFillHatchScalePercent = FreshHatchScalePercent;
    long FillColor = 1;
    long FillMode = 0;
    long TextBackColor = 255;
    long ScaleReference = 1;
    long IncludeWallDimension = 1;
    ToolTextStyleSettings TextStyle;
    long TextHorizontalAlign = 0;
    long TextVerticalAlign = 0;
    ToolTextStyleSettings DimensionTextStyle{0, QStringLiteral("Arial"), 6.0 / 72.0};
    double DimensionTextHeight = 6.0 / 72.0;
    double RotationValue = 0;
};
extern DrawingToolSettings DrawingToolDefaults;

struct CircuitIdTextStyleInfo
{
    long BorderColor = 1;
    long TextColor = 1;
    long BackgroundColor = 255;
    long BackgroundType = 1;
    QString FontName = QStringLiteral("Arial");
    long FontSize = 8;
    long Bold = 0, Italic = 0, Underline = 0, Strikeout = 0;
};
extern CircuitIdTextStyleInfo CircuitIdTextStyle;
extern long AddCircuitIdTextBoxOption;

// Printer settings of one page category (the page setup fields the settings file keeps).
struct CategoryPrinterInfo
{
    QString PrinterName;
    float PaperWidth = 0, PaperHeight = 0;
    long Orientation = 0;
    long PaperIndex = 0;
    QString PaperName = QStringLiteral("0");
    long BinIndex = 0;
    QString BinName = QStringLiteral("0");
    float MarginLeft = 0, MarginRight = 0, MarginTop = 0, MarginBottom = 0;
    float MarginMinimumX = 0, MarginMinimumY = 0;
};
// Index by page category 1..6 (0 unused).
extern std::array<CategoryPrinterInfo, 7> CategoryPrinterSettings;

struct OwnerInfoRecord
{
    QString Name, Company, Address1, Address2, Address3, Address4, Email, Web, Phone, DesignerName, DesignDate;
    long FlagBits = 0;
};
extern OwnerInfoRecord OwnerInfoDefaults;

// [Settings]
extern QString LastSelectByTypeText;
extern QString CurrentProjectFolder;
extern QString CurrentProjectFileName;
extern QString ImagePath, LogoPath, SmartBlockPath, BackgroundImagePath, ExportFolderPath, CSVPath;
extern QString SmartBlockFileName, SnippetPath, GraphicObjectPath;
extern QString InventoryPath, DatabasePath, InventoryGroupsPath, DatabaseTempPath, InventoryImportPath;
extern QString ImageBrowseFileExt, BBImageBrowseFileExt;
extern long RebuildLibrariesFlag;
extern long InventoryDetailedView;
extern bool AutoRotateObjectsToWall, AutoSpaceObjectsFromWall, AutoSnapWallToWall;
extern long WallFillType;
extern bool LoadLastProjectOnStart, CheckForUpdatesOnStart;
extern long CreateAllLogs;
extern float RKeyRotateStep;
extern long DrawingToolTipsMode;
extern long PositionStepMode;
extern long CustomPositionDistanceReference;
extern double CustomPositionDistance;
extern long PropertiesAngleDirection;
extern double ScaleRatioCalculatorDistance;
extern long CursorSize;
// The undo history's memory budget in megabytes: past it the oldest steps are dropped.
// 25 steps of the largest plans take a few hundred MB, so 16 GB is ample; a setting above it
// is cut to it, and one that is no whole number of 1 or more gets the default.
constexpr long DefaultUndoMemoryLimitMB = 1024;
constexpr long MaxUndoMemoryLimitMB = 16384;
extern long UndoMemoryLimitMB;

// [Default Settings]
extern double WallFlipped;
extern double WallToolSize;

// Puts every value above back to its start value (tests, a fresh start).
void ResetOptionsToDefaults();
