#pragma once
#include <optional>
#include "reports/model/report_layout.h"
#include "reports/model/report_rows.h"
#include "reports/model/report_settings.h"

#include <QDialog>

#include <array>
#include <functional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QToolBar;

namespace vd {
class DrawingView;
class Document;
} // namespace vd

// What the reports window needs of windows that live in libraries it does not link (the
// file browser, the colour palette, the smart block editor) and of the main window. The
// program's start-up fills them (reports/ui/report_install.h); the defaults log and refuse.
struct ReportWindowServicesT
{
    // The program's message box (tests replace it).
    std::function<long(const QString &prompt, long flags, const QString &title)> ShowMessage;
    // Save dialog for the CSV file: folder and name in and out; false when cancelled.
    std::function<bool(const QString &caption, QString &folder, QString &name)> ChooseCsvFile;
    // The colour palette with the index selected: the chosen index above 0, else cancelled.
    std::function<long(long current)> PickPaletteColor;
    // The smart block editor on a block of the preview: false when cancelled; else the
    // block to use and the file it was saved to ("" when not saved).
    std::function<bool(vd::Document &preview, const QString &block, const QString &description, QString &newBlock,
                       QString &newSavePath)>
        EditHeaderBlock;
    // Replaces a page category's objects with the report (Send To); the window passes the
    // preview and the page count.
    std::function<void(long category, vd::Document &preview, long pageCount, const QString &headerBlock,
                       const QString &headerDescription, const ReportSettings &settings)>
        SendReportToCategory;

    ReportWindowServicesT();
};
extern ReportWindowServicesT ReportWindowServices;

// The reports window: the report rows of the plan laid out as pages in a preview, viewed
// page by page, with the settings on three panels beside it. Call Setup, exec(), release.
class frmReports : public QDialog
{
    Q_OBJECT
public:
    explicit frmReports(QWidget *parent = nullptr);
    ~frmReports() override;

    // Gathers the rows from the project (or takes the given rows) and lays the report out.
    void Setup();
    void Setup(const ReportRows &rows);

    // Commands of the menu and the toolbar, by id (100 .. 133) or toolbar button (1 .. 8).
    void RunMenuCommand(long id);
    void ToolbarButtonClick(int button);

    void RefreshReport();
    void ShowReportPage(long page);
    void UpdateReportPageButtons();
    void SetReportPageNumberLabel();
    void SaveReportPreviewView();
    void RestoreReportPreviewView(bool redraw);
    void ResetReportPreviewView();
    void ShowReportPageLimitMessage(long mode);
    void EnableReportZoomButtons(bool enabled);
    void EnableReportColumnOptions(bool enabled);

    // Header block and paper.
    void LoadReportHeader();
    void SelectReportHeader();
    void EditReportHeader();
    void RemoveReportHeader();
    void UpdateReportHeaderButtons();
    void ShowReportHeaderName();
    void ShowReportPaperInfo();
    void SelectReportPaper();
    void SaveReportAsCSVFile();

    // State and controls, for tests.
    ReportSettings &Settings() { return m_settings; }
    const ReportRows &Rows() const { return m_rows; }
    long CurrentPage() const { return m_currentPage; }
    long PageCount() const { return m_pageCount; }
    const QString &HeaderBlock() const { return m_headerBlock; }
    vd::DrawingView *VDPro1() const { return m_preview; }
    QAction *ToolButton(int i) const { return m_tools[size_t(i)]; }
    QAction *MenuItem(long id) const;
    QLabel *lblPageNumber() const { return m_lblPageNumber; }
    QLabel *lblPreviewErrorMsg() const { return m_errorMsg; }
    QLabel *lblHeaderName() const { return m_lblHeaderName; }
    QLabel *lblPaperInfo() const { return m_lblPaperInfo; }
    QTabBar *PropertiesTabToolBar() const { return m_tabs; }
    QRadioButton *ctoptReportType(int i) const { return m_reportType[size_t(i)]; }
    QCheckBox *ctchkColumns(int i) const { return m_columns[size_t(i)]; }
    QLineEdit *txtTaxLocation() const { return m_taxLocation; }
    QCheckBox *ctchkIncludeTax() const { return m_includeTax; }
    QPushButton *ctcmdSelectHeader() const { return m_selectHeader; }
    QComboBox *ctcomboHeaderFontNames() const { return m_headerFontName; }
    QComboBox *ctcomboFontNames() const { return m_fontName; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Takes the typed tax percentage into the settings and lays the report out; a text that is
    // no number of the box's range and decimals is refused with the message saying why.
    std::optional<QString> TakeTypedTax();

private:
    void BuildReportsMenu(QWidget *host);
    void BuildToolbar();
    QWidget *BuildGeneralPanel();
    QWidget *BuildCostsPanel();
    QWidget *BuildLayoutPanel();
    void ShowSettingsInControls();
    void LoadReportSettings();
    void SaveReportSettings();
    void UpdateMenuStates();
    void Changed(const std::function<void()> &store, bool relayout = true);
    void ChooseColor(long &setting, QFrame *swatch);
    void ShowSwatch(QFrame *swatch, long index);
    void ZoomStep(int button);

    ReportRows m_rows;
    ReportSettings m_settings;
    ReportWindowPlacement m_placement;
    long m_currentPage = 1;
    long m_pageCount = 1;
    double m_savedCx = 0, m_savedCy = 0, m_savedSize = -999999;
    bool m_busy = false;
    bool m_refreshing = false;
    bool m_activated = false;
    QString m_headerBlock, m_headerDescription;
    std::array<vd::EntityPtr, 10> m_headerInserts;

    vd::DrawingView *m_preview = nullptr;
    QLabel *m_errorMsg = nullptr;
    QSplitter *m_splitter = nullptr;
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_stack = nullptr;
    QToolBar *m_toolbar = nullptr;
    std::array<QAction *, 9> m_tools{};
    QLabel *m_lblPageNumber = nullptr;
    QList<QPair<long, QAction *>> m_menuItems;
    QMenu *m_sendTo = nullptr;

    std::array<QRadioButton *, 2> m_reportType{};
    QCheckBox *m_pageNumbers = nullptr, *m_showBorder = nullptr, *m_headerFirstPage = nullptr;
    QLabel *m_lblHeaderName = nullptr, *m_lblPaperInfo = nullptr;
    QPushButton *m_selectHeader = nullptr, *m_editHeader = nullptr, *m_removeHeader = nullptr;
    std::array<QRadioButton *, 3> m_costType{};
    std::array<QRadioButton *, 2> m_accuracy{};
    QLineEdit *m_taxLocation = nullptr;
    QDoubleSpinBox *m_taxValue = nullptr;
    QCheckBox *m_includeTax = nullptr;
    std::array<QCheckBox *, 8> m_columns{};
    QLabel *m_columnsTitle = nullptr;
    QComboBox *m_headerFontName = nullptr, *m_headerFontSize = nullptr, *m_fontName = nullptr, *m_fontSize = nullptr;
    QCheckBox *m_headerBold = nullptr, *m_headerItalic = nullptr, *m_bold = nullptr, *m_italic = nullptr;
    QFrame *m_headerColor = nullptr, *m_textColor = nullptr, *m_totalsColor = nullptr;
};

// Opens the reports window modally (the Reports command).
void ShowReportsWindow();
