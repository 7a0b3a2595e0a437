/*
 * Builds and drives two properties pane sections: page info (paper, printer and page grid counts,
 * with buttons to change the paper and the page count) and scale ratio (the ratio, with buttons to
 * change it and to start the calculator). Each section is built on first request and its controls
 * are kept in a file-level struct, which stays current only while its QPointer holder is non-null.
 * The Setup functions write the labels and pass showing, hiding and placing to RunSectionProtocol
 * through a Fill callback, which also enables controls from the project's permissions. The click
 * handlers check the access level, run a dialog and restore drawing focus.
 */
#include "properties/ui/section_page.h"

#include "canvas/model/measure_tools.h"
#include "canvas/model/scale_ratio.h"
#include "canvas/model/tool_services.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "document/model/project_info.h"
#include "document/model/project_services.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "document/ui/frm_scale_ratio_selection.h"
#include "document/ui/frm_set_page_count.h"
#include "document/ui/page_select.h"
#include "platform/qvl/measure.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/section_widgets.h"
#include "properties/ui/paper_change.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_position.h"
#include "shell/core/log.h"
#include "shell/window/main_services.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <cmath>

// Replaceable entry for the paper change; ChangePaperTypeClick always calls through it, so
// assigning another function changes what the button does.
std::function<void(long)> ChangeCategoryPaper = [](long category) { ChangeCategoryPaperProcedure(category); };

namespace {
// The holders go null when their section widget is destroyed, and the next request then builds a
// new section and overwrites the matching struct.
QPointer<PropertiesSection> PageHolder, RatioHolder;
PageInfoControls PageCtl;
ScaleRatioControls RatioCtl;

QString Rounded2Text(double v) { return QString::number(std::round(v * 100.0) / 100.0, 'g', 15); }

// nullptr when there is no properties pane; both section builders then return nullptr.
QWidget *Stack()
{
    PropertiesPane *pane = PropertiesWindow();
    return pane ? pane->Stack() : nullptr;
}

// Fixed 18 pixels high; bold is set on a copy of the label's own font.
QLabel *Label(QWidget *parent, const QString &name, const QString &text, int x, int y, int w, bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, 18);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QPushButton *Button(QWidget *parent, const QString &name, const QString &text, int x, int y, int w)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(x, y, w, 24);
    return b;
}


// Falls back to 1 when the reported category is outside 1 to PageCategoryCount, so the callers'
// PageInfos lookups stay in range.
long ShownCategory()
{
    long category = 1;
    GetCurrentPropertiesSetupType(category);
    return category >= 1 && category <= PageCategoryCount ? category : 1;
}
} // namespace

// Sizes come in inches; with metric they are converted first. For example, 8.5 by 11 without
// metric gives "8.5 x 11 inches".
QString PaperSizeText(double width, double height, bool metric)
{
    if (metric)
        return Rounded2Text(INCHESTOMILLIMETERS(width)) + QStringLiteral(" x ") + Rounded2Text(INCHESTOMILLIMETERS(height))
               + QStringLiteral(" mm");
    return Rounded2Text(width) + QStringLiteral(" x ") + Rounded2Text(height) + QStringLiteral(" inches");
}

// Returns the stored controls while the section exists; otherwise builds a section 200 pixels high
// in the stack.
PageInfoControls *PropertiesPageInfoSection()
{
    if (PageHolder)
        return &PageCtl;
    QWidget *stack = Stack();
    if (!stack)
        return nullptr;
    PageInfoControls c;
    c.Section = new PropertiesSection(QStringLiteral("picPropertiesGeneral_9"), stack);
    c.Section->resize(stack->width(), 200);
    auto name = [](int i) { return QStringLiteral("lblPropertiesMainPageInfo_%1").arg(i); };
    // Caption, value pairs, one a line.
    const int rows[5][2] = {{0, 1}, {4, 5}, {13, 12}, {6, 7}, {11, 10}};
    // Each row pairs a caption index with a value index into Info. Row 2, for example, puts the
    // caption in Info[13] and the orientation value in Info[12]. Lines fall at y 6, 25, 44, 63 and
    // 82.
    const char *captions[5] = {"Paper Name:", "Paper Size:", "Paper Orientation:", "Printer Name:", "Printer Paper Bin:"};
    for (int r = 0; r < 5; ++r) {
        c.Info[rows[r][0]] = Label(c.Section, name(rows[r][0]), QString::fromLatin1(captions[r]), 8, 6 + 19 * r, 112);
        c.Info[rows[r][1]] = Label(c.Section, name(rows[r][1]), QString(), 122, 6 + 19 * r, 200, true);
    }
    c.ChangePaper = Button(c.Section, QStringLiteral("ctcmdPropertiesMainPageInfo"), QStringLiteral("Change The Paper Type..."),
                           8, 104, 180);
    // The count line sits at y 138, below the paper button, which ends at 128.
    c.Info[9] = Label(c.Section, name(9), QStringLiteral("Page Count:"), 8, 138, 90);
    c.Info[3] = Label(c.Section, name(3), QStringLiteral("Rows:"), 100, 138, 40);
    c.PageCount[0] = Label(c.Section, QStringLiteral("lblPageCount_0"), QString(), 142, 138, 30, true);
    c.Info[2] = Label(c.Section, name(2), QStringLiteral("Columns:"), 176, 138, 60);
    c.PageCount[1] = Label(c.Section, QStringLiteral("lblPageCount_1"), QString(), 238, 138, 30, true);
    c.SetPageCount = Button(c.Section, QStringLiteral("ctcmdSetPageCount"), QStringLiteral("Add / Remove Pages..."), 8, 162, 180);
    // The button is the connection's context, so the connection ends when the button is deleted.
    QObject::connect(c.ChangePaper, &QPushButton::clicked, c.ChangePaper, [] { ChangePaperTypeClick(); });
    QObject::connect(c.SetPageCount, &QPushButton::clicked, c.SetPageCount, [] { SetPageCountClick(); });
    // The struct is copied before the holder is set, so the holder is non-null only once the
    // struct is filled.
    PageCtl = c;
    PageHolder = c.Section;
    return &PageCtl;
}

ScaleRatioControls *PropertiesScaleRatioSection()
{
    if (RatioHolder)
        return &RatioCtl;
    QWidget *stack = Stack();
    if (!stack)
        return nullptr;
    ScaleRatioControls c;
    c.Section = new PropertiesSection(QStringLiteral("picPropertiesGeneral_21"), stack);
    c.Section->resize(stack->width(), 172);
    auto name = [](int i) { return QStringLiteral("lblPropertiesScaleRatioCaption_%1").arg(i); };
    Label(c.Section, name(0), QStringLiteral("Scale Ratio:"), 8, 8, 80);
    c.Ratio = Label(c.Section, QStringLiteral("lblScaleRatio"), QString(), 90, 8, 120, true);
    c.Change = Button(c.Section, QStringLiteral("ctcmdPropertiesScaleRatio"), QStringLiteral("Change The Ratio..."), 8, 30, 160);
    Label(c.Section, name(1), QStringLiteral("Scale Ratio Calculator Tool:"), 8, 64, 250, true);
    QLabel *note = Label(c.Section, name(4),
                         QStringLiteral("(This tool will help you determine the scale ratio used on background images)"), 8,
                         84, 270);
    note->setWordWrap(true);
    note->resize(270, 32);
    auto *calc = new QWidget(c.Section);
    calc->setObjectName(QStringLiteral("picPropertiesScaleRatioCalculator_1"));
    calc->setGeometry(0, 118, 300, 20);
    Label(calc, name(3), QStringLiteral("Calculated Scale Ratio:"), 8, 0, 140);
    c.Calculated = Label(calc, QStringLiteral("lblPropertiesScaleRatioCalculatorText_1"), QString(), 150, 0, 120, true);
    c.Calculator = Button(c.Section, QStringLiteral("ctcmdPropertiesScaleRatioCalculator"),
                          QStringLiteral("Start The Calculator Tool"), 8, 142, 180);
    QObject::connect(c.Change, &QPushButton::clicked, c.Change, [] { PropertiesScaleRatioClick(); });
    QObject::connect(c.Calculator, &QPushButton::clicked, c.Calculator, [] { PropertiesScaleRatioCalculatorClick(); });
    RatioCtl = c;
    RatioHolder = c.Section;
    return &RatioCtl;
}

long SetupPropertiesPageInfo(long mode, const QString &printerName, const QString &printerPort,
                             const QString &paperName, long orientation, const QString &binName, float paperWidth,
                             float paperHeight, long columns, long rows, bool visible, OptInt Left, OptInt Top)
{
    // The port is accepted for a uniform call shape but not shown.
    Q_UNUSED(printerPort);
    PageInfoControls *c = PropertiesPageInfoSection();
    if (!c)
        return 0;
    // Blank or whitespace-only printer names show "<None>" for both the printer and the bin.
    const auto fill = [&] {
        c->Info[1]->setText(paperName);
        c->Info[5]->setText(PaperSizeText(paperWidth, paperHeight, ProjectInfo.MeasurementScale == 1));
        c->Info[12]->setText(orientation == 2 ? QStringLiteral("Landscape") : QStringLiteral("Portrait"));
        const bool printer = !printerName.trimmed().isEmpty();
        c->Info[7]->setText(printer ? printerName : QStringLiteral("<None>"));
        c->Info[10]->setText(printer ? binName : QStringLiteral("<None>"));
        c->PageCount[0]->setText(QString::number(rows));
        c->PageCount[1]->setText(QString::number(columns));
    };
    // SectionSet only rewrites the labels and does not show or place the section; SectionSetOther
    // does nothing.
    if (mode == SectionSet) {
        fill();
        return 0;
    }
    if (mode == SectionSetOther)
        return 0;
    SectionCall call{mode, visible, Left, Top};
    // The Fill callback ignores its argument. It fits the width, rewrites the labels, then enables
    // the page count controls by the editing permission and the paper button by the printing
    // permission.
    call.Fill = [c, fill](long) {
        FitWidth(*c->Section);
        fill();
        const bool editPages = ProjectEditingAllowed();
        for (QWidget *w : {static_cast<QWidget *>(c->Info[3]), static_cast<QWidget *>(c->Info[2]),
                           static_cast<QWidget *>(c->PageCount[0]), static_cast<QWidget *>(c->PageCount[1]),
                           static_cast<QWidget *>(c->SetPageCount)})
            w->setEnabled(editPages);
        const bool paper = ProjectPrintingAllowed();
        c->ChangePaper->setEnabled(paper);
        // The background image controls of the same page share the print lock.
        if (QWidget *stack = c->Section->parentWidget())
            for (const char *n : {"lblPropertiesMainPageInfo_8", "ctcmdPropertiesEditBackgroundImage", "ctchkBackgroundImageVisible"})
                if (QWidget *w = stack->findChild<QWidget *>(QString::fromLatin1(n)))
                    w->setEnabled(paper);
    };
    // The result is whatever the shared section protocol returns for the mode.
    return RunSectionProtocol(*c->Section, call);
}

long SetupPropertiesPageInfoForCategory(long mode, long category, bool visible, OptInt Left, OptInt Top)
{
    // An out-of-range category returns 0 and leaves the section as it is.
    if (category < 1 || category > PageCategoryCount)
        return 0;
    const PageInfo &p = PageInfos[size_t(category)];
    return SetupPropertiesPageInfo(mode, p.PrinterName, p.PrinterPort, p.PaperName, p.Orientation, p.PaperBinName,
                                   p.PaperWidth, p.PaperHeight, p.Columns, p.Rows, visible, Left, Top);
}

// Unlike the page info section, SectionSet here also shows the section.
long SetupPropertiesScaleRatio(long mode, bool visible, OptInt Left, OptInt Top)
{
    ScaleRatioControls *c = PropertiesScaleRatioSection();
    if (!c)
        return 0;
    const auto fill = [c] {
        // A ratio of {1, 48} reads "1:48".
        c->Ratio->setText(QString::number(ProjectInfo.ScaleRatio[0]) + QLatin1Char(':') + QString::number(ProjectInfo.ScaleRatio[1]));
    };
    if (mode == SectionSet) {
        fill();
        c->Section->show();
        return 0;
    }
    if (mode == SectionSetOther)
        return 0;
    SectionCall call{mode, visible, Left, Top};
    call.Fill = [c, fill](long) {
        FitWidth(*c->Section);
        fill();
    };
    return RunSectionProtocol(*c->Section, call);
}

// Drawing focus is restored even when the access level refuses the change.
void ChangePaperTypeClick()
{
    if (!RefusedByAccessLevel())
        ChangeCategoryPaper(ShownCategory());
    ObjectSectionServices.RestoreDrawingFocus();
}

// On a refused access level, returns without restoring drawing focus.
void SetPageCountClick()
{
    if (RefusedByAccessLevel())
        return;
    const long category = ShownCategory();
    const PageInfo &info = PageInfos[size_t(category)];
    frmSetPageCount dialog(PropertiesWindow());
    dialog.Setup(info.Rows, info.Columns);
    dialog.exec();
    if (!dialog.PRV_Cancel) {
        long row = 0, column = 0;
        // The highlighted page is clamped to the new page count. For example, page 6 highlighted
        // under a new 2 by 2 grid moves to page 4.
        long page = GetHighlightedPage(1, row, column);
        const long count = dialog.PRV_RowNumber * dialog.PRV_ColNumber;
        if (count < page)
            page = count;
        // Stays -1 when the undo group is refused, so the refresh below is skipped. The braces
        // close the undo group before the refresh.
        long result = -1;
        {
            // The grid with the background images it moves and deletes: one step.
            const UndoGroup step(QStringLiteral("Page Count"));
            if (!step.Refused())
                ProjectDataUndoStep(QStringLiteral("Page Count"), {PageSetupData(category)},
                                    [&] { result = SetPageGrid(dialog.PRV_RowNumber, dialog.PRV_ColNumber, category); });
        }
        // Only a zero result from SetPageGrid moves the page outline to the clamped page and
        // refreshes the selector width, the properties window and the zoom. The zoom runs only
        // when that hook is installed.
        if (result == 0) {
            SetPageOutlinePosition(1, GetPageTileHandle(1, page));
            SetPropertiesPageSelectionWidth();
            RefreshPropertiesWindow();
            if (MainServices.ZoomExtentsKeepingTool)
                MainServices.ZoomExtentsKeepingTool();
        }
    }
    ObjectSectionServices.RestoreDrawingFocus();
}

void PropertiesScaleRatioClick()
{
    if (RefusedByAccessLevel())
        return;
    frmScaleRatioSelection dialog(PropertiesWindow());
    dialog.exec();
    // A zero or negative ratio from the dialog counts as cancelled; otherwise the project takes
    // the ratio and the label is rewritten through SectionSet.
    if (dialog.PRV_RetScaleRatio > 0) {
        SetProjectScaleRatio(dialog.PRV_RetScaleRatio);
        SetupPropertiesScaleRatio(SectionSet);
    }
    ObjectSectionServices.RestoreDrawingFocus();
}

// Drawing focus is restored even when the access level refuses.
void PropertiesScaleRatioCalculatorClick()
{
    if (!RefusedByAccessLevel())
        ScaleRatioCalculatorButtonClick();
    ObjectSectionServices.RestoreDrawingFocus();
}

// The Page Info hider hides only a section that already exists. The Scale Ratio hider goes through
// SetupPropertiesScaleRatio, which builds the section first if it is missing.
void RegisterPageSections()
{
    InstallPageSetupUndo();
    RegisterPropertiesSection(QStringLiteral("Page Info"), [] {
        if (PageHolder)
            PageHolder->hide();
    });
    RegisterPropertiesSection(QStringLiteral("Scale Ratio"), [] { SetupPropertiesScaleRatio(SectionHide); });
    // A grid change shows its counts in the section (made on first use, like every section);
    // another category's grid (a report sent to its pages) leaves the page shown alone.
    ProjectServices.ShowPageCount = [](long rows, long columns) {
        // When the shown category is outside the valid range, the counts are written without the
        // grid comparison.
        long category = 0;
        GetCurrentPropertiesSetupType(category);
        if (category >= 1 && category <= PageCategoryCount
            && (PageInfos[size_t(category)].Rows != rows || PageInfos[size_t(category)].Columns != columns))
            return;
        // Builds the page info section if it is missing, then writes rows and columns into the two
        // count labels.
        if (PageInfoControls *c = PropertiesPageInfoSection()) {
            c->PageCount[0]->setText(QString::number(rows));
            c->PageCount[1]->setText(QString::number(columns));
        }
    };
}
