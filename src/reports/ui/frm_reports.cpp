/*
 * A modal report window: a toolbar and paged drawing preview on the left, and General, Costs and
 * Page Layout tabs on the right. Setup reads the stored settings and optional header block, fills
 * the controls under m_busy, and lays the report out. After that each control change goes through
 * Changed, which stores into m_settings and calls RefreshReport to rebuild the preview pages. The
 * preview's centre and size are saved after each zoom and restored whenever a page is shown.
 * Outside work goes through the ReportWindowServices hooks, and settings are written on close.
 */
#include "reports/ui/frm_reports.h"
#include "shell/dialogs/value_box.h"
#include "shell/window/list_lookups.h"

#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "document/model/project_info.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "libraries/model/smart_block_files.h"
#include "output/ui/frm_paper_selection.h"
#include "platform/gui/held_disabled.h"
#include "platform/view/drawing_view.h"
#include "platform/view/palette_routines.h"
#include "reports/model/report_csv.h"
#include "reports/model/report_send.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/unwired_hooks.h"
#include "shell/core/options.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/helpers_gui.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

// Every call reads its hook at call time, so a hook assigned later takes effect from the next
// call.
ReportWindowServicesT ReportWindowServices;

ReportWindowServicesT::ReportWindowServicesT()
{
    ShowMessage = [](const QString &prompt, long flags, const QString &title) {
        return ShowMessageBox(prompt, flags, title);
    };
    // Until wired, the chooser reports no choice, so SaveReportAsCSVFile writes nothing.
    ChooseCsvFile = UnwiredDefault([](const QString &, QString &, QString &) {
        UnwiredHook(QStringLiteral("file browser for the CSV file"));
        return false;
    });
    // Returns -1 until wired, which ChooseColor treats as no choice.
    PickPaletteColor = UnwiredDefault([](long) {
        UnwiredHook(QStringLiteral("colour palette"));
        return -1L;
    });
    // Returns false until wired, so EditReportHeader leaves the header as it is.
    EditHeaderBlock = UnwiredDefault([](vd::Document &, const QString &, const QString &, QString &, QString &) {
        UnwiredHook(QStringLiteral("smart block editor"));
        return false;
    });
    SendReportToCategory = [](long category, vd::Document &preview, long pageCount, const QString &headerBlock,
                              const QString &headerDescription, const ReportSettings &settings) {
        // One undo step: the category's objects deleted, its page setup, the report's objects.
        // What the category held is recorded once the user let it go (the objects are kept).
        // Refused before the question whether the pages may be replaced.
        const QString description = QStringLiteral("Send To ") + SendToCategoryName(category);
        // Opened before anything is captured; when it is refused nothing is sent.
        const UndoGroup step(description);
        if (step.Refused())
            return;
        vd::Document &main = MainDrawing();
        const QString layer = GetCategoryLayerName(category, 0);
        // Taken before the send, which replaces these objects, so the deletion step can list them.
        const std::vector<vd::EntityPtr> held = main.entitiesOnLayer(layer);
        // The category's page setup before the send, paired below with its state after it.
        const ProjectDataState setup = CaptureProjectData(PageSetupData(category));
        // Messages go through the hook at call time; on false the function returns and none of the
        // steps below is added.
        if (!::SendReportToCategory(category, preview, pageCount, headerBlock, headerDescription, settings,
                                    [](const QString &prompt, long flags, const QString &title) {
                                        return ReportWindowServices.ShowMessage(prompt, flags, title);
                                    }))
            return;
        // The deletion step is added only when the category held objects.
        if (!held.empty()) {
            for (int i = 0; i < 2; ++i)
                AddUndoStepForObjects(description, UndoActionDeletion, held);
        }
        RecordProjectDataChange(description, {setup}, {CaptureProjectData(PageSetupData(category))});
        // Read again after the send, so the creation step lists the report's objects now on the
        // layer.
        const std::vector<vd::EntityPtr> sent = main.entitiesOnLayer(layer);
        for (int i = 0; i < 2; ++i)
            AddUndoStepForObjects(description, UndoActionCreation, sent);
    };
}

namespace {

// Marks that no view is saved yet; RestoreReportPreviewView then zooms to extents instead.
constexpr double NoSavedView = -999999;

QLabel *Caption(const QString &text, QWidget *parent, bool bold = false)
{
    auto *l = new QLabel(text, parent);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QFrame *Separator(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

void SelectCombo(QComboBox *combo, const QString &text, const QString &fallback = QString())
{
    // Blank text finds nothing and the fallback is tried; if neither is listed the combo is left
    // with no selection, index -1.
    int i = text.trimmed().isEmpty() ? -1 : FindComboItem(combo, text);
    if (i < 0 && !fallback.isEmpty())
        i = FindComboItem(combo, fallback);
    combo->setCurrentIndex(i);
}

QString ShortNumber(float v) { return PlainNumberText(v); }

} // namespace

frmReports::frmReports(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReports"));
    setWindowTitle(QStringLiteral("Reports"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(800, 625);
    setFont(DialogFont(8.25));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *menuHost = new QMenuBar(this);
    outer->setMenuBar(menuHost);
    BuildReportsMenu(menuHost);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    outer->addWidget(m_splitter);

    // Left: toolbar strip and preview.
    auto *left = new QWidget(m_splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    auto *strip = new QWidget(left);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(4, 1, 4, 1);
    m_toolbar = new QToolBar(strip);
    BuildToolbar();
    stripLayout->addStretch(1);
    stripLayout->addWidget(m_toolbar);
    m_lblPageNumber = new QLabel(strip);
    m_lblPageNumber->setMinimumWidth(90);
    stripLayout->addWidget(m_lblPageNumber);
    stripLayout->addStretch(1);
    leftLayout->addWidget(strip);

    auto *previewBox = new QWidget(left);
    auto *grid = new QGridLayout(previewBox);
    grid->setContentsMargins(0, 0, 0, 0);
    m_preview = new vd::DrawingView(previewBox);
    m_preview->setCursorMode(1);
    m_preview->installEventFilter(this);
    grid->addWidget(m_preview, 0, 0);
    // The page-limit message sits in the same grid cell as the preview and covers it when shown.
    m_errorMsg = new QLabel(previewBox);
    m_errorMsg->setObjectName(QStringLiteral("lblPreviewErrorMsg"));
    m_errorMsg->setWordWrap(true);
    m_errorMsg->setFont(DialogFont(12));
    m_errorMsg->setContentsMargins(20, 0, 20, 0);
    m_errorMsg->setAutoFillBackground(true);
    m_errorMsg->setText(QStringLiteral(
        "The report being generated exceeds the nine page limit.\n\nYou may need to do one or more of the following to "
        "reduce the number of pages that are required for this report:\n\n- Use a larger paper size.\n- Reduce the "
        "margins on the paper.\n- Use a smaller page header, or remove the page header entirely, if one is being "
        "used.\n- Reduce the font sizes."));
    m_errorMsg->hide();
    grid->addWidget(m_errorMsg, 0, 0);
    leftLayout->addWidget(previewBox, 1);

    connect(m_preview, &vd::DrawingView::wheel, this, [this](vd::ViewWheelEvent *e) {
        // The view's own wheel zoom is cancelled; a negative delta zooms in and a positive one
        // zooms out, in the same steps as the toolbar, so the saved view follows.
        e->cancel = true;
        if (e->delta < 0)
            ZoomStep(2);
        else if (e->delta > 0)
            ZoomStep(1);
    });
    connect(&m_preview->control(), &vd::DrawingControl::viewChanged, this, [this] {
        // Only a view change made while the window is active and the preview shown is saved;
        // layouts and restores clear m_activated so their changes do not overwrite the saved view.
        if (m_activated && m_preview->isVisible())
            SaveReportPreviewView();
    });

    // Right: settings tabs.
    auto *right = new QWidget(m_splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    m_tabs = new QTabBar(right);
    m_tabs->setFont(DialogFont(10));
    m_tabs->addTab(QStringLiteral("General"));
    m_tabs->setTabToolTip(0, QStringLiteral("Display The General Information"));
    m_tabs->addTab(QStringLiteral("Costs"));
    m_tabs->setTabToolTip(1, QStringLiteral("Display The Costs"));
    m_tabs->addTab(QStringLiteral("Page Layout"));
    m_tabs->setTabToolTip(2, QStringLiteral("Display The Page Layout"));
    rightLayout->addWidget(m_tabs);
    m_stack = new QStackedWidget(right);
    m_stack->addWidget(BuildGeneralPanel());
    m_stack->addWidget(BuildCostsPanel());
    m_stack->addWidget(BuildLayoutPanel());
    rightLayout->addWidget(m_stack, 1);
    // Tab and page indices match by their order of adding.
    connect(m_tabs, &QTabBar::currentChanged, m_stack, &QStackedWidget::setCurrentIndex);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    // The settings side is at least as wide as the tab bar and at most 600 pixels; the preview
    // takes any extra width.
    right->setMinimumWidth(std::max(100, m_tabs->sizeHint().width() + 4));
    right->setMaximumWidth(600);

    SetVDdrawColorPalette(*m_preview);
    // Palette entry 254 is the preview's ground; the same colour fills the area behind the preview
    // and the page-limit message.
    const quint32 ground = m_preview->doc().palette().rgb(254);
    SetDrawingBackColor(*m_preview, long(ground));
    QPalette pal = previewBox->palette();
    // The palette value keeps red in its low byte and blue in its third byte.
    pal.setColor(QPalette::Window, QColor(int(ground & 255), int((ground >> 8) & 255), int((ground >> 16) & 255)));
    previewBox->setPalette(pal);
    previewBox->setAutoFillBackground(true);
    m_errorMsg->setPalette(pal);

    // On close the settings are written and the header insert pointers dropped.
    SaveWhenClosed(this, [this] {
        SaveReportSettings();
        m_headerInserts.fill(nullptr);
    });
}

frmReports::~frmReports() = default;

// ---- menu and toolbar

void frmReports::BuildReportsMenu(QWidget *host)
{
    auto *bar = static_cast<QMenuBar *>(host);
    bar->setFont(DialogFont(10));
    // Each item is recorded with its command id, so MenuItem can find it and RunMenuCommand
    // receives the id.
    auto add = [this](QMenu *menu, long id, const QString &caption, const QKeySequence &key = {}) {
        QAction *a = menu->addAction(caption);
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, id] { RunMenuCommand(id); });
        m_menuItems.append({id, a});
        return a;
    };
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    m_sendTo = file->addMenu(QStringLiteral("Send To"));
    // Id 100 is the Send To submenu itself, recorded so UpdateMenuStates can disable it.
    m_menuItems.append({100, m_sendTo->menuAction()});
    add(m_sendTo, 101, QStringLiteral("Estimates"));
    add(m_sendTo, 102, QStringLiteral("Invoices"));
    add(m_sendTo, 103, QStringLiteral("Inventory Items"));
    add(file, 105, QStringLiteral("Save As Comma Separated Values (CSV) File..."));
    file->addSeparator();
    add(file, 110, QStringLiteral("E&xit"));
    QMenu *zoom = bar->addMenu(QStringLiteral("&Zoom"));
    add(zoom, 120, QStringLiteral("Zoom In"), QKeySequence(Qt::Key_F8));
    add(zoom, 121, QStringLiteral("Zoom Out"), QKeySequence(Qt::Key_F9));
    add(zoom, 122, QStringLiteral("Zoom Extents"), QKeySequence(Qt::Key_F10));
    QMenu *page = bar->addMenu(QStringLiteral("&Page"));
    add(page, 130, QStringLiteral("Goto First Page"));
    add(page, 132, QStringLiteral("Previous Page"));
    add(page, 131, QStringLiteral("Next Page"));
    add(page, 133, QStringLiteral("Goto Last Page"));
    // States are refreshed each time one of the menus opens, not as the window changes.
    for (QMenu *m : {file, zoom, page})
        connect(m, &QMenu::aboutToShow, this, &frmReports::UpdateMenuStates);
}

QAction *frmReports::MenuItem(long id) const
{
    // Linear search over the recorded items; an unknown id gives null.
    for (const auto &p : m_menuItems)
        if (p.first == id)
            return p.second;
    return nullptr;
}

void frmReports::UpdateMenuStates()
{
    if (QAction *a = MenuItem(100))
        a->setEnabled(m_preview->doc().count() > 0);
    const long zoomIds[3] = {120, 121, 122};
    // Menu ids 120, 121, 122 (in, out, extents) follow toolbar buttons 2, 1, 3, so a zoom disabled
    // over the page limit is disabled in the menu too.
    const int zoomButtons[3] = {2, 1, 3};
    for (int i = 0; i < 3; ++i)
        MenuItem(zoomIds[i])->setEnabled(m_tools[size_t(zoomButtons[i])]->isEnabled());
    // First and Previous need a page before the current one, Next and Last a page after it.
    MenuItem(130)->setEnabled(m_currentPage > 1);
    MenuItem(132)->setEnabled(m_currentPage > 1);
    MenuItem(131)->setEnabled(m_currentPage < m_pageCount);
    MenuItem(133)->setEnabled(m_currentPage < m_pageCount);
}

void frmReports::BuildToolbar()
{
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    struct Button
    {
        const char *text;
        const char *tip;
    };
    // Indexed by button number: slot 0 is unused and slot 4 is the separator, so buttons 1 to 3
    // zoom and 5 to 8 page.
    const Button buttons[9] = {{"", ""},
                               {"-", "Zoom Out (F9)"},
                               {"+", "Zoom In (F8)"},
                               {"[ ]", "Fit To Display"},
                               {"", ""},
                               {"|<", "Goto First Page"},
                               {"<", "Previous Page"},
                               {">", "Next Page"},
                               {">|", "Goto Last Page"}};
    for (int i = 1; i <= 8; ++i) {
        if (i == 4) {
            // The separator action fills slot 4, so every slot from 1 to 8 is set;
            // ToolbarButtonClick refuses 4.
            m_tools[4] = m_toolbar->addSeparator();
            continue;
        }
        QAction *a = m_toolbar->addAction(QString::fromLatin1(buttons[i].text));
        a->setToolTip(QString::fromLatin1(buttons[i].tip));
        // A held button keeps zooming or paging.
        a->setAutoRepeat(true);
        connect(a, &QAction::triggered, this, [this, i] { ToolbarButtonClick(i); });
        m_tools[size_t(i)] = a;
    }
}

void frmReports::RunMenuCommand(long id)
{
    switch (id) {
    // Category 4 is Estimates, 3 Invoices and 5 Inventory.
    case 101: ReportWindowServices.SendReportToCategory(4, m_preview->doc(), m_pageCount, m_headerBlock, m_headerDescription, m_settings); break;
    case 102: ReportWindowServices.SendReportToCategory(3, m_preview->doc(), m_pageCount, m_headerBlock, m_headerDescription, m_settings); break;
    case 103: ReportWindowServices.SendReportToCategory(5, m_preview->doc(), m_pageCount, m_headerBlock, m_headerDescription, m_settings); break;
    case 105: SaveReportAsCSVFile(); break;
    case 110: close(); break;
    case 120: ToolbarButtonClick(2); break;
    case 121: ToolbarButtonClick(1); break;
    case 122: ToolbarButtonClick(3); break;
    case 130: ToolbarButtonClick(5); break;
    case 132: ToolbarButtonClick(6); break;
    case 131: ToolbarButtonClick(7); break;
    case 133: ToolbarButtonClick(8); break;
    default: break;
    }
}

void frmReports::ZoomStep(int button)
{
    // A disabled zoom, as over the page limit, does nothing, also when reached from the wheel or
    // the menu.
    if (!m_tools[size_t(button)]->isEnabled())
        return;
    vd::DrawingControl &ctl = m_preview->control();
    // Zoom out stops once pixelSize reaches 0.5 and zoom in once it falls to 0.001; the factors
    // are reciprocals (1/1.15 and 1.15), so one step out undoes one step in.
    if (button == 1 && ctl.pixelSize() < 0.5)
        ctl.zoom(QStringLiteral("s"), 0.8695652173913044);
    else if (button == 2 && ctl.pixelSize() > 0.001)
        ctl.zoom(QStringLiteral("s"), 1.15);
    else if (button == 3)
        ctl.zoom(QStringLiteral("e"));
    // Saved so that showing another page restores this zoom.
    SaveReportPreviewView();
    ctl.redraw();
}

void frmReports::ToolbarButtonClick(int button)
{
    // Button 4 is the separator; out-of-range or disabled buttons do nothing.
    if (button < 1 || button > 8 || button == 4 || !m_tools[size_t(button)]->isEnabled())
        return;
    if (button <= 3) {
        ZoomStep(button);
        return;
    }
    long page = m_currentPage;
    if (button == 5)
        page = 1;
    else if (button == 6)
        page = m_currentPage - 1;
    else if (button == 7)
        page = m_currentPage + 1;
    else if (button == 8)
        page = m_pageCount;
    // Clamped, so Previous on page 1 or Next on the last page lands on the same page and nothing
    // is redrawn.
    page = std::clamp(page, 1L, m_pageCount);
    if (page == m_currentPage)
        return;
    // The buttons and label follow the new page before its layers are shown.
    m_currentPage = page;
    UpdateReportPageButtons();
    SetReportPageNumberLabel();
    ShowReportPage(m_currentPage);
}

void frmReports::EnableReportZoomButtons(bool enabled)
{
    for (int i = 1; i <= 3; ++i)
        m_tools[size_t(i)]->setEnabled(enabled);
}

void frmReports::UpdateReportPageButtons()
{
    m_tools[5]->setEnabled(m_currentPage > 1);
    m_tools[6]->setEnabled(m_currentPage > 1);
    m_tools[7]->setEnabled(m_currentPage < m_pageCount);
    m_tools[8]->setEnabled(m_currentPage < m_pageCount);
}

void frmReports::SetReportPageNumberLabel()
{
    m_lblPageNumber->setText(QStringLiteral("Page %1 of %2").arg(m_currentPage).arg(m_pageCount));
}

// ---- preview view

void frmReports::SaveReportPreviewView()
{
    // Keeps centre and size only; RestoreReportPreviewView applies them back.
    const vd::ViewState &v = m_preview->control().view();
    m_savedCx = v.center().x;
    m_savedCy = v.center().y;
    m_savedSize = v.viewSize();
}

void frmReports::ResetReportPreviewView()
{
    m_savedCx = m_savedCy = 0;
    m_savedSize = NoSavedView;
}

void frmReports::RestoreReportPreviewView(bool redraw)
{
    vd::DrawingControl &ctl = m_preview->control();
    if (m_savedSize != NoSavedView) {
        const bool was = m_activated;
        m_activated = false; // setting the view is no user change
        ctl.view().setCenter({m_savedCx, m_savedCy});
        ctl.view().setViewSize(m_savedSize);
        m_activated = was;
    } else {
        // With no saved view, zoom to the extents of the shown page and keep that as the saved
        // view.
        ctl.zoom(QStringLiteral("S"), 2000);
        ctl.zoom(QStringLiteral("e"));
        SaveReportPreviewView();
    }
    if (redraw)
        ctl.redraw();
}

void frmReports::ShowReportPage(long page)
{
    // Shows only the layers of the given page, then puts back the saved view, so each page appears
    // at the same zoom.
    ShowReportPageLayers(m_preview->doc(), page);
    RestoreReportPreviewView(true);
}

void frmReports::ShowReportPageLimitMessage(long mode)
{
    // Mode 1 shows the page-limit message and 0 hides it; other values leave it as it is.
    if (mode == 1)
        m_errorMsg->show();
    else if (mode == 0)
        m_errorMsg->hide();
}

// ---- layout

void frmReports::RefreshReport()
{
    // A message of the layout takes the focus from a settings box, whose focus-out lays
    // the report out: that second layout would only repeat this one.
    if (m_refreshing)
        return;
    // Reset to false on every return from here, so a later layout can run.
    const QScopedValueRollback<bool> refreshing(m_refreshing, true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Read before hiding: when the message was up and the new layout fits, the view saved at the
    // page-limit zoom is replaced below.
    const bool panelShowing = m_errorMsg->isVisible();
    ShowReportPageLimitMessage(0);
    EnableReportZoomButtons(true);
    const bool wasActivated = m_activated;
    // The layout moves the view; with m_activated false those moves are not saved as the user's
    // view.
    m_activated = false;
    // Rebuilds the pages into the preview document from the rows, settings and header block, and
    // receives the header insert list.
    const ReportLayoutResult r = BuildReportPages(m_preview->doc(), m_rows, m_settings, m_headerBlock, &m_headerInserts);
    m_activated = wasActivated;
    QApplication::restoreOverrideCursor();
    if (r.HeaderRefused)
        ReportWindowServices.ShowMessage(QStringLiteral("The selected page block is too large for the current page size. Select a "
                                      "larger page size or select a smaller page block.\r\n\r\nThe page block will not "
                                      "be displayed on the report."),
                       MsgOkOnly | MsgInformation, QStringLiteral("Page Block Too Large"));
    // Over nine pages: zoom to extents, disable the zoom buttons and cover the preview with the
    // message.
    if (r.TooManyPages) {
        m_preview->control().zoom(QStringLiteral("e"));
        SaveReportPreviewView();
        ShowReportPageLimitMessage(1);
        EnableReportZoomButtons(false);
        ReportWindowServices.ShowMessage(QStringLiteral("The report being generated exceeds the maximum nine pages allowed.\r\n\r\nYou may "
                                      "need to select a larger page size or reduce the font size used, or select a "
                                      "smaller page header if one is being used."),
                       MsgOkOnly | MsgInformation, QStringLiteral("Too many pages"));
    }
    m_pageCount = r.PageCount;
    // Keeps the current page when it still exists, else the last one: on page 5 with a new count
    // of 3, page 3.
    m_currentPage = std::clamp(m_currentPage, 1L, m_pageCount);
    UpdateReportPageButtons();
    SetReportPageNumberLabel();
    ShowReportPage(m_currentPage);
    if (panelShowing && !r.TooManyPages) {
        m_preview->control().zoom(QStringLiteral("e"));
        SaveReportPreviewView();
    }
}

// ---- setup and closing

void frmReports::Setup()
{
    ReportRows rows;
    // Collects the rows, then sets up as with given rows.
    GatherReportInventoryRows(rows);
    Setup(rows);
}

void frmReports::Setup(const ReportRows &rows)
{
    WriteLog(StandardLog(), QStringLiteral("frmReports Setup"));
    ResetReportPreviewView();
    LoadReportSettings();
    // m_busy keeps the combo signals from storing settings while the lists are filled.
    m_busy = true;
    LoadFontNames(m_headerFontName);
    LoadFontNames(m_fontName);
    LoadFontSizes(m_headerFontSize);
    LoadFontSizes(m_fontSize);
    m_busy = false;
    m_currentPage = 1;
    ShowReportPageLimitMessage(0);
    ShowSettingsInControls();
    // A header is loaded only when both a paper and a header path are stored.
    if (!m_settings.Paper.PaperName.trimmed().isEmpty() && !m_settings.HeaderBlockPath.trimmed().isEmpty())
        LoadReportHeader();
    m_rows = rows;
    // An empty report still gets one blank row, so the layout never runs with no rows.
    if (m_rows.isEmpty())
        m_rows.append(ReportRow{});
    RefreshReport();
    // Hidden until showEvent, which zooms to extents once the window has its size.
    m_preview->hide();
}

void frmReports::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only on the first show; m_activated is set afterwards, which also lets viewChanged save user
    // zooms from then on.
    if (!m_activated) {
        m_preview->show();
        m_preview->control().zoom(QStringLiteral("e"));
        SaveReportPreviewView();
        m_preview->control().redraw();
        m_activated = true;
    }
}

void frmReports::LoadReportSettings()
{
    // Without a primary screen a 1280 by 1024 screen is assumed, the defaults of
    // ReadReportSettings.
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1280, 1024);
    m_settings = ReadReportSettings(screen.width(), screen.height(), &m_placement);
    PlaceWindow(*this, m_placement.Place);
    // The settings side is the window width less the stored divider, kept between 300 and 600: a
    // 1000-pixel window with divider 800 gives 200, raised to 300, and the preview gets the rest
    // but at least 200.
    const int right = std::clamp(m_placement.Place.Pixels.width() - int(m_placement.Divider), 300, 600);
    m_splitter->setSizes({std::max(200, width() - right), right});
}

void frmReports::SaveReportSettings()
{
    m_placement.Place = ShownPlace(*this);
    // The divider is stored as the preview side's width.
    m_placement.Divider = m_splitter->sizes().value(0);
    WriteReportSettings(m_settings, m_placement);
}

bool frmReports::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // A double-click on a colour swatch opens the palette, as its button does.
        if (watched == m_headerColor)
            ChooseColor(m_settings.HeaderTextColor, m_headerColor);
        else if (watched == m_textColor)
            ChooseColor(m_settings.TextColor, m_textColor);
        else if (watched == m_totalsColor)
            ChooseColor(m_settings.TotalsColor, m_totalsColor);
    }
    if (watched == m_taxLocation || watched == m_taxValue) {
        if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            // Enter on the location moves to the tax box; on the tax box it takes the typed text
            // and, when accepted, moves the focus to the Costs panel. The key is consumed either
            // way, so the dialog never receives it.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                if (watched == m_taxLocation)
                    m_taxValue->setFocus();
                else if (TakeValueBox(m_taxValue->findChild<QLineEdit *>()))
                    m_stack->widget(1)->setFocus();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && isVisible()) {
            // The tax is laid out when its box takes it.
            if (watched == m_taxLocation)
                RefreshReport();
        } else if (event->type() == QEvent::FocusIn) {
            // Entering either box selects its text, so typing replaces it.
            if (watched == m_taxLocation)
                m_taxLocation->selectAll();
            else
                m_taxValue->selectAll();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- settings panels

namespace {
// The tax percentage box takes every key: one refused in the middle of a number would leave
// another number to be taken ("100" would be 10). Its text is taken when the user leaves the box
// or presses Enter, or refused when it is no number of the range (SetValueBoxRule).
class TaxPercentBox : public QDoubleSpinBox
{
public:
    using QDoubleSpinBox::QDoubleSpinBox;

protected:
    QValidator::State validate(QString &text, int &pos) const override
    {
        const QValidator::State state = QDoubleSpinBox::validate(text, pos);
        // Invalid becomes Intermediate, so no key is refused while typing; the range is checked
        // only when the text is taken.
        return state == QValidator::Invalid ? QValidator::Intermediate : state;
    }
};
} // namespace

std::optional<QString> frmReports::TakeTypedTax()
{
    QLineEdit *box = m_taxValue->findChild<QLineEdit *>();
    QString problem;
    // Parsed to the box's three decimals; a failure fills problem.
    const std::optional<double> typed =
        TypedNumber(box->text(), QStringLiteral("tax percentage"), &problem, m_taxValue->decimals());
    // A text that is no number or lies outside -99.999 to 99.999 gives the message, and the box
    // keeps its old value.
    if (!typed || *typed < m_taxValue->minimum() || *typed > m_taxValue->maximum())
        return RefusalMessage(problem, RefusedKeyHint(box));
    // Setting the value fires valueChanged, which stores the tax and lays the report out.
    m_taxValue->setValue(*typed);
    // No message means the text was taken.
    return std::nullopt;
}

void frmReports::Changed(const std::function<void()> &store, bool relayout)
{
    // Ignored while the controls are filled from the settings, so filling them neither stores nor
    // lays out.
    if (m_busy)
        return;
    store();
    // Most controls lay out at once; the tax location passes false and lays out on focus-out.
    if (relayout)
        RefreshReport();
}

QWidget *frmReports::BuildGeneralPanel()
{
    auto *panel = new QWidget;
    auto *v = new QVBoxLayout(panel);
    v->addWidget(Caption(QStringLiteral("Report Type"), panel, true));
    auto *types = new QButtonGroup(panel);
    const char *typeCaptions[2] = {"Simple", "Itemized"};
    for (int i = 0; i < 2; ++i) {
        m_reportType[size_t(i)] = new QRadioButton(QString::fromLatin1(typeCaptions[i]), panel);
        types->addButton(m_reportType[size_t(i)], i);
        v->addWidget(m_reportType[size_t(i)]);
        connect(m_reportType[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            // Only the button turned on stores, so one change of type stores once.
            if (!on)
                return;
            Changed([this, i] {
                m_settings.ReportType = i;
                // Column choices apply only to the itemized report, type 1.
                EnableReportColumnOptions(i == 1);
            });
        });
    }
    v->addWidget(Separator(panel));
    m_pageNumbers = new QCheckBox(QStringLiteral("Include Page Numbers"), panel);
    m_showBorder = new QCheckBox(QStringLiteral("Show Border"), panel);
    v->addWidget(m_pageNumbers);
    v->addWidget(m_showBorder);
    connect(m_pageNumbers, &QCheckBox::toggled, this, [this](bool on) { Changed([this, on] { m_settings.IncludePageNumbers = on; }); });
    connect(m_showBorder, &QCheckBox::toggled, this, [this](bool on) { Changed([this, on] { m_settings.ShowBorder = on; }); });
    v->addWidget(Separator(panel));
    v->addWidget(Caption(QStringLiteral("Page Header"), panel, true));
    m_lblHeaderName = new QLabel(panel);
    m_lblHeaderName->setMinimumWidth(60);
    v->addWidget(m_lblHeaderName);
    m_selectHeader = new QPushButton(QStringLiteral("Select Page Header..."), panel);
    m_editHeader = new QPushButton(QStringLiteral("Edit Page Header..."), panel);
    m_removeHeader = new QPushButton(QStringLiteral("Remove Page Header..."), panel);
    for (QPushButton *b : {m_selectHeader, m_editHeader, m_removeHeader})
        v->addWidget(b);
    connect(m_selectHeader, &QPushButton::clicked, this, &frmReports::SelectReportHeader);
    connect(m_editHeader, &QPushButton::clicked, this, &frmReports::EditReportHeader);
    connect(m_removeHeader, &QPushButton::clicked, this, &frmReports::RemoveReportHeader);
    m_headerFirstPage = new QCheckBox(QStringLiteral("Put Header On First Page Only"), panel);
    v->addWidget(m_headerFirstPage);
    connect(m_headerFirstPage, &QCheckBox::toggled, this, [this](bool on) { Changed([this, on] { m_settings.HeaderFirstPage = on; }); });
    v->addWidget(Separator(panel));
    v->addWidget(Caption(QStringLiteral("Paper Type"), panel, true));
    m_lblPaperInfo = new QLabel(panel);
    m_lblPaperInfo->setWordWrap(true);
    v->addWidget(m_lblPaperInfo);
    auto *paper = new QPushButton(QStringLiteral("Change The Paper Type..."), panel);
    v->addWidget(paper);
    connect(paper, &QPushButton::clicked, this, &frmReports::SelectReportPaper);
    v->addStretch(1);
    return panel;
}

QWidget *frmReports::BuildCostsPanel()
{
    auto *panel = new QWidget;
    // Can hold the focus, which Enter in the tax box moves here.
    panel->setFocusPolicy(Qt::StrongFocus);
    auto *v = new QVBoxLayout(panel);
    v->addWidget(Caption(QStringLiteral("Unit Cost"), panel, true));
    auto *types = new QButtonGroup(panel);
    // Slots 1 and 2 hold the buttons, matching the stored cost types; slot 0 is unused.
    m_costType[1] = new QRadioButton(QStringLiteral("Unit Cost Is Based On \"My Cost\""), panel);
    m_costType[2] = new QRadioButton(QStringLiteral("Unit Cost Is Based On \"Retail Cost\""), panel);
    for (int i : {1, 2}) {
        types->addButton(m_costType[size_t(i)], i);
        v->addWidget(m_costType[size_t(i)]);
        connect(m_costType[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Changed([this, i] { m_settings.CostType = i; });
        });
    }
    v->addWidget(Separator(panel));
    v->addWidget(Caption(QStringLiteral("Cost Accuracy"), panel, true));
    auto *acc = new QButtonGroup(panel);
    const char *accCaptions[2] = {"1/100's", "1/1000's"};
    for (int i = 0; i < 2; ++i) {
        m_accuracy[size_t(i)] = new QRadioButton(QString::fromLatin1(accCaptions[i]), panel);
        acc->addButton(m_accuracy[size_t(i)], i);
        v->addWidget(m_accuracy[size_t(i)]);
        connect(m_accuracy[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Changed([this, i] { m_settings.CostAccuracy = i; });
        });
    }
    v->addWidget(Separator(panel));
    v->addWidget(Caption(QStringLiteral("State Tax"), panel, true));
    v->addWidget(Caption(QStringLiteral("State/Location:"), panel));
    m_taxLocation = new QLineEdit(panel);
    // Matches the 20 characters ReadReportSettings keeps.
    m_taxLocation->setMaxLength(20);
    m_taxLocation->installEventFilter(this);
    v->addWidget(m_taxLocation);
    connect(m_taxLocation, &QLineEdit::textChanged, this,
            [this](const QString &t) { Changed([this, t] { m_settings.TaxLocation = t.trimmed(); }, false); });
    v->addWidget(Caption(QStringLiteral("Tax %"), panel));
    m_taxValue = new TaxPercentBox(panel);
    m_taxValue->setLocale(QLocale::c()); // the point, as every number box of the program has
    // The same range the Rate reader accepts, so every value the box takes reads back.
    m_taxValue->setRange(-99.999, 99.999);
    m_taxValue->setDecimals(3);
    // The typed text is the tax only once the box takes it.
    m_taxValue->setKeyboardTracking(false);
    m_taxValue->installEventFilter(this);
    // The rule calls TakeTypedTax when the text is to be taken; a returned message refuses it.
    SetValueBoxRule(m_taxValue->findChild<QLineEdit *>(),
                    {QStringLiteral("Tax Percentage"), [this] { return TakeTypedTax(); }, {}, {}, true});
    v->addWidget(m_taxValue);
    connect(m_taxValue, &QDoubleSpinBox::valueChanged, this,
            [this](double d) {
                // The box keeps three decimals, so the shortest form of its value is the
                // number as typed. It changes when the box takes a typed value or a step.
                Changed([this, d] { m_settings.TaxValue = Decimal::FromDouble(d).rounded(3); });
            });
    m_includeTax = new QCheckBox(QStringLiteral("Include State Tax In Reports"), panel);
    v->addWidget(m_includeTax);
    connect(m_includeTax, &QCheckBox::toggled, this, [this](bool on) { Changed([this, on] { m_settings.IncludeTax = on; }); });
    v->addStretch(1);
    return panel;
}

QWidget *frmReports::BuildLayoutPanel()
{
    auto *panel = new QWidget;
    auto *v = new QVBoxLayout(panel);
    m_columnsTitle = Caption(QStringLiteral("Columns"), panel, true);
    v->addWidget(m_columnsTitle);
    auto *cols = new QGridLayout;
    // Slot 5 has no box; its pointer stays null and the loops over m_columns skip it.
    const char *colCaptions[8] = {"Quantity", "Manufacturers Name", "Model Number", "Description", "Type", nullptr,
                                  "Unit Price", "Total Price"};
    int cell = 0;
    for (int k = 0; k < 8; ++k) {
        if (!colCaptions[k])
            continue;
        m_columns[size_t(k)] = new QCheckBox(QString::fromLatin1(colCaptions[k]), panel);
        // Two boxes per row in slot order without the gap: Quantity and Manufacturers in row 0,
        // Model Number and Description in row 1.
        cols->addWidget(m_columns[size_t(k)], cell / 2, cell % 2);
        ++cell;
        connect(m_columns[size_t(k)], &QCheckBox::toggled, this,
                [this, k](bool on) { Changed([this, k, on] { m_settings.Columns[size_t(k)] = on; }); });
    }
    v->addLayout(cols);

    auto fontBlock = [&](const QString &title, QComboBox *&name, QComboBox *&size, QCheckBox *&bold, QCheckBox *&italic,
                         ReportFont ReportSettings::*font) {
        v->addWidget(Separator(panel));
        v->addWidget(Caption(title, panel, true));
        auto *g = new QGridLayout;
        g->addWidget(Caption(QStringLiteral("Name:"), panel), 0, 0);
        name = new QComboBox(panel);
        g->addWidget(name, 0, 1, 1, 3);
        g->addWidget(Caption(QStringLiteral("Size:"), panel), 1, 0);
        size = new QComboBox(panel);
        g->addWidget(size, 1, 1);
        bold = new QCheckBox(QStringLiteral("Bold"), panel);
        italic = new QCheckBox(QStringLiteral("Italic"), panel);
        g->addWidget(bold, 1, 2);
        g->addWidget(italic, 1, 3);
        v->addLayout(g);
        QComboBox *n = name, *s = size;
        // Index -1 comes when the list is cleared and is not stored.
        connect(n, &QComboBox::currentIndexChanged, this, [this, n, font](int i) {
            if (i >= 0)
                Changed([this, n, font] { (m_settings.*font).Name = n->currentText(); });
        });
        connect(s, &QComboBox::currentIndexChanged, this, [this, s, font](int i) {
            if (i >= 0)
                Changed([this, s, font] { (m_settings.*font).Size = s->currentText().toLong(); });
        });
        connect(bold, &QCheckBox::toggled, this, [this, font](bool on) { Changed([this, on, font] { (m_settings.*font).Bold = on; }); });
        connect(italic, &QCheckBox::toggled, this, [this, font](bool on) { Changed([this, on, font] { (m_settings.*font).Italic = on; }); });
    };
    auto colorRow = [&](const QString &caption, QFrame *&swatch, long ReportSettings::*setting) {
        auto *h = new QHBoxLayout;
        swatch = new QFrame(panel);
        swatch->setFixedSize(24, 20);
        swatch->setFrameShape(QFrame::Box);
        swatch->setAutoFillBackground(true);
        swatch->installEventFilter(this);
        auto *b = new QPushButton(caption, panel);
        h->addWidget(swatch);
        h->addWidget(b, 1);
        v->addLayout(h);
        QFrame *sw = swatch;
        // The button and a double-click on the swatch both call ChooseColor on the same setting.
        connect(b, &QPushButton::clicked, this, [this, sw, setting] { ChooseColor(m_settings.*setting, sw); });
    };
    fontBlock(QStringLiteral("Column Headers /  Page Number Font"), m_headerFontName, m_headerFontSize, m_headerBold,
              m_headerItalic, &ReportSettings::HeaderFont);
    colorRow(QStringLiteral("Change Text Color..."), m_headerColor, &ReportSettings::HeaderTextColor);
    fontBlock(QStringLiteral("Inventory Items Font"), m_fontName, m_fontSize, m_bold, m_italic, &ReportSettings::ItemsFont);
    colorRow(QStringLiteral("Change Text Color..."), m_textColor, &ReportSettings::TextColor);

    colorRow(QStringLiteral("Change Totals Color..."), m_totalsColor, &ReportSettings::TotalsColor);
    v->addStretch(1);
    return panel;
}

void frmReports::EnableReportColumnOptions(bool enabled)
{
    m_columnsTitle->setEnabled(enabled);
    // The null slot 5 is skipped.
    for (QCheckBox *c : m_columns)
        if (c)
            c->setEnabled(enabled);
}

void frmReports::ShowSwatch(QFrame *swatch, long index)
{
    // The setting serves as a palette index; 0 or anything outside 1 to 255 shows entry 7.
    const quint32 c = m_preview->doc().palette().rgb(index > 0 && index < 256 ? int(index) : 7);
    QPalette pal = swatch->palette();
    pal.setColor(QPalette::Window, QColor(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255)));
    swatch->setPalette(pal);
}

void frmReports::ChooseColor(long &setting, QFrame *swatch)
{
    const long chosen = ReportWindowServices.PickPaletteColor(setting);
    // A result of 0 or below, the unwired -1 included, leaves the colour as it was and does no
    // layout.
    if (chosen <= 0)
        return;
    setting = chosen;
    ShowSwatch(swatch, chosen);
    RefreshReport();
}

void frmReports::ShowSettingsInControls()
{
    // Held for the whole fill, so the setChecked and setCurrentIndex calls below store nothing and
    // lay out nothing.
    m_busy = true;
    const ReportSettings &s = m_settings;
    UpdateReportHeaderButtons();
    ShowReportPaperInfo();
    ShowReportHeaderName();
    m_headerFontName->setCurrentIndex(FontNameComboItem(m_headerFontName, s.HeaderFont.Name));
    // An unlisted size selects 8 in the box, while the setting keeps its own value until a size is
    // chosen.
    SelectCombo(m_headerFontSize, QString::number(s.HeaderFont.Size), QStringLiteral("8"));
    m_fontName->setCurrentIndex(FontNameComboItem(m_fontName, s.ItemsFont.Name));
    SelectCombo(m_fontSize, QString::number(s.ItemsFont.Size), QStringLiteral("8"));
    m_headerBold->setChecked(s.HeaderFont.Bold);
    m_headerItalic->setChecked(s.HeaderFont.Italic);
    m_bold->setChecked(s.ItemsFont.Bold);
    m_italic->setChecked(s.ItemsFont.Italic);
    ShowSwatch(m_headerColor, s.HeaderTextColor);
    ShowSwatch(m_textColor, s.TextColor);
    ShowSwatch(m_totalsColor, s.TotalsColor);
    m_pageNumbers->setChecked(s.IncludePageNumbers);
    m_showBorder->setChecked(s.ShowBorder);
    m_headerFirstPage->setChecked(s.HeaderFirstPage);
    // A report type other than 1 shows Simple, a cost type other than 1 shows Retail Cost, and an
    // accuracy other than 1 shows hundredths.
    m_reportType[s.ReportType == 1 ? 1 : 0]->setChecked(true);
    m_costType[s.CostType == 1 ? 1 : 2]->setChecked(true);
    m_accuracy[s.CostAccuracy == 1 ? 1 : 0]->setChecked(true);
    for (int k = 0; k < 8; ++k)
        if (m_columns[size_t(k)])
            m_columns[size_t(k)]->setChecked(s.Columns[size_t(k)]);
    EnableReportColumnOptions(s.ReportType == 1);
    m_taxLocation->setText(s.TaxLocation);
    m_taxValue->setValue(s.TaxValue.toDouble());
    m_includeTax->setChecked(s.IncludeTax);
    m_busy = false;
}

// ---- header block and paper

void frmReports::UpdateReportHeaderButtons()
{
    // Edit, Remove and first-page-only need a stored header path.
    const bool set = !m_settings.HeaderBlockPath.trimmed().isEmpty();
    m_selectHeader->setText(set ? QStringLiteral("Change Page Header...") : QStringLiteral("Select Page Header..."));
    m_editHeader->setEnabled(set);
    m_removeHeader->setEnabled(set);
    m_headerFirstPage->setEnabled(set);
}

void frmReports::ShowReportHeaderName()
{
    if (m_settings.HeaderBlockPath.trimmed().isEmpty()) {
        m_lblHeaderName->setText(QStringLiteral("(Not Selected)"));
        return;
    }
    // Shows the file name without its extension in brackets, shortened to the label width.
    QString text = QStringLiteral("(") + QFileInfo(m_settings.HeaderBlockPath).completeBaseName().trimmed();
    const QFontMetrics fm(m_lblHeaderName->font());
    const int room = m_lblHeaderName->width() - fm.horizontalAdvance(QStringLiteral("...)"));
    bool dropped = false;
    // Cuts one character at a time until text and "...)" fit the label, keeping at least the
    // opening bracket; "...)" replaces ")" only when something was cut.
    while (text.size() > 1 && fm.horizontalAdvance(text) > room) {
        text.chop(1);
        dropped = true;
    }
    m_lblHeaderName->setText(text + (dropped ? QStringLiteral("...)") : QStringLiteral(")")));
}

void frmReports::ShowReportPaperInfo()
{
    const ReportPaperInfo &p = m_settings.Paper;
    if (p.PaperName.trimmed().isEmpty()) {
        m_lblPaperInfo->setText(QStringLiteral("(Not Selected)"));
        return;
    }
    // Name, width, height and orientation; any orientation other than 2 reads Portrait.
    m_lblPaperInfo->setText(QStringLiteral("(%1, %2 x %3, %4)")
                                .arg(p.PaperName.trimmed(), ShortNumber(p.Width), ShortNumber(p.Height),
                                     p.Orientation == 2 ? QStringLiteral("Landscape") : QStringLiteral("Portrait")));
}

namespace {

// The block the loader made: the last block of the preview, and the description from field
// 13 of its insert's label; the insert is erased.
void TakeLoadedHeader(vd::Document &preview, QString &block, QString &description)
{
    const int n = preview.count();
    if (n > 0) {
        const vd::EntityPtr last = preview.entityAt(n - 1);
        // Zero-based section 12 is the thirteenth comma field; a label with fewer fields gives an
        // empty description.
        description = last->label().section(QLatin1Char(','), 12, 12);
        // Only an insert gives a block name; otherwise block keeps what it held.
        if (auto ins = vd::entityCast<vd::InsertEnt>(last))
            block = ins->blockName();
        // Erased in both cases, so the loaded entity never stays in the preview.
        preview.erase(last);
    }
}

} // namespace

void frmReports::LoadReportHeader()
{
    vd::Document scratch;
    // The stored path is split into folder and file name for the loader.
    QString folder = QFileInfo(m_settings.HeaderBlockPath).absolutePath();
    QString name = QFileInfo(m_settings.HeaderBlockPath).fileName();
    QString full;
    const ErrorInfo r = LoadSmartBlockFile(m_preview->doc(), scratch, QString(), folder, name, QStringLiteral("0"), 0, 0,
                                           QString(), true, false, full, true, FileDoor::HeaderBlock);
    // A failed load leaves the header block and description as they were.
    if (!r.ok())
        return;
    TakeLoadedHeader(m_preview->doc(), m_headerBlock, m_headerDescription);
}

void frmReports::SelectReportHeader()
{
    vd::Document scratch;
    QString folder = SmartBlockPath, name, full;
    vd::Document &preview = m_preview->doc();
    // Kept so that its definition can be removed if another block is chosen.
    const QString oldBlock = m_headerBlock;
    const ErrorInfo r = LoadSmartBlockFile(preview, scratch, QStringLiteral("Insert A Smart Block Header"), folder, name,
                                           QStringLiteral("0"), 0, 0, QString(), true, true, full, true, FileDoor::HeaderBlock);
    // The folder the user browsed is kept even when nothing was chosen.
    if (!folder.isEmpty())
        SmartBlockPath = folder;
    if (r.ok()) {
        QString block, description;
        TakeLoadedHeader(preview, block, description);
        m_headerBlock = block;
        m_headerDescription = description;
        m_settings.HeaderBlockPath = full.trimmed();
        // A different block replaces the old one: its inserts are cleared before the old
        // definition is removed; the same name in any case keeps both.
        if (!oldBlock.isEmpty() && oldBlock.compare(block, Qt::CaseInsensitive) != 0) {
            ClearReportPageBlocks(preview, &m_headerInserts);
            preview.blocks().remove(oldBlock);
        }
        RefreshReport();
    }
    // Zooms to extents whether or not a header was chosen.
    m_preview->control().zoom(QStringLiteral("e"));
    SaveReportPreviewView();
    m_preview->show();
    UpdateReportHeaderButtons();
    ShowReportHeaderName();
}

void frmReports::EditReportHeader()
{
    // Nothing to edit without a loaded block.
    if (m_headerBlock.isEmpty())
        return;
    QString newBlock, newPath;
    vd::Document &preview = m_preview->doc();
    if (!ReportWindowServices.EditHeaderBlock(preview, m_headerBlock, m_headerDescription, newBlock, newPath))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The inserts go first, since they refer to the block that may be removed next.
    ClearReportPageBlocks(preview, &m_headerInserts);
    if (newBlock.compare(m_headerBlock, Qt::CaseInsensitive) != 0)
        preview.blocks().remove(m_headerBlock);
    m_headerBlock = newBlock;
    // A blank new path keeps the stored one.
    if (!newPath.trimmed().isEmpty())
        m_settings.HeaderBlockPath = newPath.trimmed();
    QApplication::restoreOverrideCursor();
    ShowReportHeaderName();
    RefreshReport();
}

void frmReports::RemoveReportHeader()
{
    m_headerBlock.clear();
    m_headerDescription.clear();
    m_settings.HeaderBlockPath.clear();
    UpdateReportHeaderButtons();
    ShowReportHeaderName();
    // The inserts are cleared before the layout, which then runs with no header.
    ClearReportPageBlocks(m_preview->doc(), &m_headerInserts);
    RefreshReport();
    m_preview->control().zoom(QStringLiteral("e"));
    SaveReportPreviewView();
}

void frmReports::SelectReportPaper()
{
    ReportPaperInfo &p = m_settings.Paper;
    frmPaperSelection dialog(this);
    // The margins go in the order top, bottom, left, right.
    dialog.Setup(ProjectInfo.MeasurementScale, p.PrinterName, p.Port, p.PaperName, p.PaperIndex, p.BinIndex, p.BinName,
                 p.Width, p.Height, p.Orientation, {p.MarginTop, p.MarginBottom, p.MarginLeft, p.MarginRight},
                 p.MinMarginX, p.MinMarginY, 2);
    dialog.exec();
    // Cancelling keeps the paper as it was and does no layout.
    if (dialog.PRV_Canceled)
        return;
    p.PrinterName = dialog.PRV_ReturnPrinterName.trimmed();
    p.Port = dialog.PRV_ReturnPrinterPort.trimmed();
    p.PaperIndex = dialog.PRV_ReturnPaperIndex;
    p.Width = dialog.PRV_ReturnPaperWidth;
    p.Height = dialog.PRV_ReturnPaperHeight;
    p.Orientation = dialog.PRV_ReturnOrientation;
    p.BinIndex = dialog.PRV_ReturnPaperBinIndex;
    p.BinName = dialog.PRV_ReturnPaperBinName.trimmed();
    p.MarginLeft = dialog.PRV_ReturnLeftMargin;
    p.MarginRight = dialog.PRV_ReturnRightMargin;
    p.MarginTop = dialog.PRV_ReturnTopMargin;
    p.MarginBottom = dialog.PRV_ReturnBottomMargin;
    p.PaperName = dialog.PRV_ReturnPaperName;
    p.MinMarginX = dialog.PRV_ReturnMinMarginX;
    p.MinMarginY = dialog.PRV_ReturnMinMarginY;
    ShowReportPaperInfo();
    RefreshReport();
    m_preview->control().zoom(QStringLiteral("e"));
    SaveReportPreviewView();
}

// ---- CSV

void frmReports::SaveReportAsCSVFile()
{
    // The settings panels stay disabled while the chooser is open and the file is written, until
    // Release.
    HeldDisabled panels{m_stack->widget(0), m_stack->widget(1), m_stack->widget(2)};
    QString folder = CSVPath, name;
    const bool chosen = ReportWindowServices.ChooseCsvFile(QStringLiteral("Save Comma Separated Values File"), folder, name);
    ErrorInfo r;
    // Nothing is written unless a file was chosen with both a folder and a name; r then stays as
    // constructed.
    if (chosen && !name.trimmed().isEmpty() && !folder.trimmed().isEmpty()) {
        CSVPath = folder;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Writes the rows with the current settings, not the preview pages.
        r = WriteReportCsvFile(AppendToPath(folder, name), m_rows, m_settings);
        QApplication::restoreOverrideCursor();
    }
    panels.Release();
    // A failed write is reported with its description.
    if (!r.ok())
        ReportWindowServices.ShowMessage(r.Description, MsgOkOnly | MsgInformation, QStringLiteral("Save CSV File Error"));
}

void ShowReportsWindow()
{
    WriteLog(StandardLog(), QStringLiteral("Show Reports Window"));
    // Parented to the active window and run modally; the settings are saved when it closes.
    frmReports window(QApplication::activeWindow());
    window.Setup();
    window.exec();
}
