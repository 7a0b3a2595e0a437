#pragma once
#include <QString>

#include <functional>
#include <optional>

class PropertiesSection;
class QLabel;
class QPushButton;

using OptInt = std::optional<int>;

// The Page Info section (paper, printer and page grid of a category's main page) and the
// Scale Ratio section (the project's ratio and the scale-ratio calculator button).

// Mode -2 writes the values; placing modes also set the enabled state from the project's
// lock levels. Width and height are inches.
long SetupPropertiesPageInfo(long mode, const QString &printerName, const QString &printerPort,
                             const QString &paperName, long orientation, const QString &binName, float paperWidth,
                             float paperHeight, long columns, long rows, bool visible = true, OptInt Left = {},
                             OptInt Top = {});
// The page info of a category as the builders pass it.
long SetupPropertiesPageInfoForCategory(long mode, long category, bool visible = true, OptInt Left = {}, OptInt Top = {});
long SetupPropertiesScaleRatio(long mode, bool visible = true, OptInt Left = {}, OptInt Top = {});
// "w x h inches" or, metric, "w x h mm" (2 decimals).
QString PaperSizeText(double width, double height, bool metric);

// ---- handlers
void ChangePaperTypeClick();
void SetPageCountClick();
void PropertiesScaleRatioClick();
void PropertiesScaleRatioCalculatorClick();

// The paper change of a category (paper selection dialog, pages, rulers, selectors and
// background images): ChangeCategoryPaperProcedure; tests replace it.
extern std::function<void(long category)> ChangeCategoryPaper;

struct PageInfoControls
{
    PropertiesSection *Section = nullptr;
    QLabel *Info[14] = {};            // lblPropertiesMainPageInfo(0..13)
    QLabel *PageCount[2] = {};        // lblPageCount: rows, columns
    QPushButton *ChangePaper = nullptr;
    QPushButton *SetPageCount = nullptr;
};
struct ScaleRatioControls
{
    PropertiesSection *Section = nullptr;
    QLabel *Ratio = nullptr;          // lblScaleRatio
    QLabel *Calculated = nullptr;     // lblPropertiesScaleRatioCalculatorText(1)
    QPushButton *Change = nullptr;    // ctcmdPropertiesScaleRatio
    QPushButton *Calculator = nullptr;
};
PageInfoControls *PropertiesPageInfoSection();
ScaleRatioControls *PropertiesScaleRatioSection();

void RegisterPageSections();
