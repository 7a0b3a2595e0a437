/*
 * A modal export dialog: the user ticks pages in six category strips and picks a folder, a base
 * name and either a format (image) or PDF settings and passwords (PDF), with optional ZIP packing.
 * ExportClicked then hands everything to an ExportRun that writes the files. The page selection
 * lives in PageInfos[c].ExportSelectionBits, with bit p for page p, and the checks, counts and
 * Export button are refreshed from it. Clicking a page label highlights it and makes the run build
 * that page into the preview, which can be panned and zoomed. Setup must run before the first
 * show, which builds the strips. While the run works or is busy, the dialog refuses to close.
 */
#include "output/ui/frm_export_page_selection.h"
#include "shell/window/list_lookups.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "output/model/export_names.h"
#include "platform/gui/held_disabled.h"
#include "platform/gui/input_router.h"
#include "platform/messages.h"
#include "platform/view/drawing_view.h"
#include "platform/view/palette_routines.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/text_input.h"
#include "shell/window/colors.h"

namespace {

// Client size in pixels: a width given in twips is divided by the dialog's twips per pixel, and
// the frame width is taken off.
constexpr int ClientWidth = 13905 / DialogTwipsPerPixel - DialogFrameWidth;
constexpr int ClientHeight = 640;
// Labels are 23 by 35 pixels and placed 25 apart, so page p sits at x = 8 + 25·(p−1): page 1 at 8,
// page 3 at 58.
constexpr int PageLabelWidth = 23, PageLabelHeight = 35, PageStep = 25;
// Indexed by category 1 to 6. Entry 0 is unused, so the category number indexes directly.
const char *const StripCaptions[] = {"", "Floor Plan Pages", "Document Pages", "Invoice Pages",
                                     "Estimate Pages", "Inventory Pages", "Label Pages"};
const QString BaseNameWarningText = QStringLiteral("<-- Enter a base file name (without an extension).");
const QString FormatWarningText = QStringLiteral("<-- Select a format.");
const QString MismatchText = QStringLiteral("<-- Passwords don't match");
const QColor MatchColour(50, 155, 50);
const QColor MismatchColour(255, 50, 50);
const QColor HighlightColour(190, 235, 255);

// A disabled widget keeps the desktop's disabled text colour, so it looks disabled.
void SetTextColour(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        p.setColor(QPalette::Active, role, c);
        p.setColor(QPalette::Inactive, role, c);
    }
    w->setPalette(p);
}

void SetBackground(QLabel *label, const QColor &c)
{
    // Each call replaces the label's whole style sheet, so the highlight moves by calling this
    // again with white or the highlight colour.
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: black; border: 1px solid #808080; }").arg(c.name()));
}

// A line edit limited to maxLength characters. It has no parent until a layout takes it.
QLineEdit *Box(int maxLength)
{
    auto *e = new QLineEdit;
    e->setMaxLength(maxLength);
    return e;
}

} // namespace

frmExportPageSelection::frmExportPageSelection(const InputOwnerKey &key, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Export"));
    setFont(DialogFont(8.25));
    // The dialog's messages, and the run's through SetupRunServices, go through this member.
    ShowMessage = [this](const QString &prompt, long flags, const QString &title) {
        Q_UNUSED(this)
        return ShowMessageBox(prompt, flags, title);
    };
    // On cancel this returns false and leaves name untouched; otherwise it fills name with the
    // entered text and returns true.
    AskNewFolderName = [this](QString &name) {
        frmTextInput input(this);
        input.Setup(QStringLiteral("New Folder"), 0, QStringLiteral("Folder Name:"), QString(), 0, 1, true,
                    GETFOLDERNAMEINVALIDCHARACTERS(), 200, 0, 0, true, 0);
        input.exec();
        if (input.PRV_Canceled)
            return false;
        name = input.PRV_ReturnValue;
        return true;
    };

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);

    auto *options = new QHBoxLayout;
    auto *optionGroup = new QButtonGroup(this);
    const char *const captions[] = {"Select Pages", "PDF Settings", "File Location", "ZIP File Settings"};
    // The button id is the option number. ShowPanel maps it to a stack page, because option 1
    // means different panels for PDF and image.
    for (int i = 0; i < 4; ++i) {
        m_option[i] = new QRadioButton(QLatin1String(captions[i]));
        optionGroup->addButton(m_option[i], i);
        options->addWidget(m_option[i]);
        connect(m_option[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                ShowPanel(i);
        });
    }
    options->addStretch(1);
    root->addLayout(options);

    // The preview must stand before the run, which draws into its document.
    m_preview = new vd::DrawingView;
    m_run = std::make_unique<ExportRun>(m_preview->doc());
    // Must follow the run's creation, since it fills m_run->Services.
    SetupRunServices();

    m_stack = new QStackedWidget;
    // Five panels serve four options. Page 1 is the image location panel with the format list,
    // page 2 is the PDF settings, page 3 is the PDF location panel without a format, and page 4 is
    // ZIP.
    m_panel[0] = BuildPagesPanel();
    m_panel[1] = BuildLocationPanel(0, true);
    m_panel[2] = BuildPdfPanel();
    m_panel[3] = BuildLocationPanel(1, false);
    m_panel[4] = BuildZipPanel();
    for (QWidget *panel : m_panel)
        m_stack->addWidget(panel);
    root->addWidget(m_stack, 1);

    m_progress = new QProgressBar;
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(true);
    m_progress->hide();
    root->addWidget(m_progress);
    // Progress repaints are paced: a value that arrives too soon is held in m_progressHeld, and
    // this single-shot timer paints it later.
    m_progressDue.setSingleShot(true);
    connect(&m_progressDue, &QTimer::timeout, this, [this] {
        m_progressPace.Painted();
        m_progress->setValue(m_progressHeld);
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Both buttons start disabled. SetupControls enables Cancel on first show, and
    // UpdateExportButtonState decides Export.
    m_command[0] = new QPushButton(QStringLiteral("Export Selected Pages"));
    m_command[1] = new QPushButton(QStringLiteral("Cancel"));
    for (QPushButton *b : m_command) {
        b->setMinimumWidth(150);
        b->setEnabled(false);
        // With autoDefault off, neither button becomes the default when focused, so Enter in a
        // text box does not press it.
        b->setAutoDefault(false);
    }
    buttons->addWidget(m_command[0]);
    buttons->addSpacing(20);
    buttons->addWidget(m_command[1]);
    buttons->addStretch(1);
    root->addSpacing(6);
    root->addLayout(buttons);
    root->addSpacing(12);
    connect(m_command[0], &QPushButton::clicked, this, &frmExportPageSelection::ExportClicked);
    connect(m_command[1], &QPushButton::clicked, this, &frmExportPageSelection::CancelClicked);

    MakeFixedDialog(this, ClientWidth, ClientHeight);
    // Checking option 0 shows the pages panel through its toggled handler.
    m_option[0]->setChecked(true);
    // Its keys and presses, where they enter the program: its page strips, its password and
    // file name boxes, and Escape while the export runs.
    AddInputHandler(InputSlot::Dialog, key, this, [this](RoutedInput &input) {
        // Routed input goes through the same eventFilter the page labels use; a true result takes
        // it.
        return input.Target && eventFilter(input.Target, input.Event) ? InputVerdict::Take : InputVerdict::Pass;
    });
}

frmExportPageSelection::~frmExportPageSelection() = default;

void frmExportPageSelection::SetupRunServices()
{
    ExportRunServices &s = m_run->Services;
    // Forwards through the member, so a replaced ShowMessage also reaches the run.
    s.ShowMessage = [this](const QString &prompt, long flags, const QString &title) { return ShowMessage(prompt, flags, title); };
    // Fits the whole drawing into the preview, shows it, and returns the resulting view size to
    // the run.
    s.ZoomExtents = [this] {
        m_preview->control().zoom(QStringLiteral("e"));
        m_preview->setVisible(true);
        m_preview->control().redraw();
        return m_preview->view().viewSize();
    };
    // While the run writes, Escape alone takes input; otherwise input waits for the page.
    s.ProcessEvents = [this] {
        // m_runInput exists only during ExportClicked's run. At other times, such as a preview
        // build, messages run with input held back.
        if (m_runInput)
            m_runInput->LetCancelIn();
        else
            LetMessagesRunWithoutInput();
    };
    // eventFilter sets m_esc on every key press, so this is true only while the last key was
    // Escape. ExportClicked clears it before a run.
    s.Cancelled = [this] { return m_esc; };
    // Acts only after a Cancel was deferred while the run was busy. The close is then posted to
    // the next event loop pass, once nothing runs.
    s.Idle = [this] {
        // The step that built the page returns first.
        if (m_closeWhenIdle && !m_running)
            QTimer::singleShot(0, this, &frmExportPageSelection::CancelClicked);
    };
    // Stops any pending paint and starts from 0, so a held value from an earlier run cannot be
    // painted over the new caption.
    s.StartProgress = [this](const QString &caption) {
        m_progress->setFormat(caption + QStringLiteral("  %p%"));
        m_progressDue.stop();
        m_progress->setValue(0);
        m_progress->show();
        m_progress->raise();
    };
    s.SetProgress = [this](double position) {
        // Clamps to 0–100 and rounds: 42.6 becomes 43, −3 becomes 0 and 120 becomes 100. An
        // unchanged value asks for no repaint.
        const int value = int(std::lround(std::clamp(position, 0.0, 100.0)));
        if (value == m_progress->value())
            return;
        // 100 is shown at once so the bar ends full. Other values paint now only when the pace
        // allows; otherwise the newest value is held, and a timer started once paints it after
        // PaintPace::SpacingMs.
        if (value == 100 || m_progressPace.TakeDue()) {
            m_progressDue.stop();
            m_progress->setValue(value);
            return;
        }
        m_progressHeld = value;
        if (!m_progressDue.isActive())
            m_progressDue.start(int(PaintPace::SpacingMs));
    };
    // A failed open only informs the user, since the files are already written.
    s.OpenFolder = [](const QString &folder) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
            ShowMessageBox(QStringLiteral("No file manager was found to open the folder \"") + folder
                               + QStringLiteral("\".\r\n\r\nThe exported files are there."),
                           MsgExclamation, QStringLiteral("Exporting"));
    };
}

// Builds six strip boxes, one per category 1–6, each with a page frame, a count and a Select All
// button. The page labels and checks are made later in SetupControls, once page counts are known.
// The preview stands to the right with pan, zoom and the open-folder option.
QWidget *frmExportPageSelection::BuildPagesPanel()
{
    auto *panel = new QWidget;
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 4, 0, 0);

    auto *stripsColumn = new QVBoxLayout;
    const QColor blue = ToQColor(RGBValue(0, 0, 200));
    for (long c = 1; c <= 6; ++c) {
        Strip &s = m_strips[size_t(c)];
        auto *box = new QGroupBox(QLatin1String(StripCaptions[c]));
        auto *line = new QHBoxLayout(box);
        line->setContentsMargins(6, 2, 6, 4);
        s.frame = new QWidget;
        // Sized for 9 pages here; SetupControls resets the width to the category's real page
        // count.
        s.frame->setFixedSize(9 * PageStep + 14, PageLabelHeight + 12);
        s.frame->setAutoFillBackground(true);
        line->addWidget(s.frame);
        s.count = new QLabel;
        s.count->setMinimumWidth(110);
        line->addWidget(s.count);
        line->addStretch(1);
        s.selectAll = new QPushButton(QStringLiteral("Select All"));
        s.selectAll->setFixedWidth(80);
        s.selectAll->setAutoDefault(false);
        SetTextColour(s.selectAll, blue);
        line->addWidget(s.selectAll);
        // The button both selects and clears: SelectAllExportCategoryPages reads its caption to
        // decide.
        connect(s.selectAll, &QPushButton::clicked, this, [this, c] { SelectAllExportCategoryPages(c); });
        stripsColumn->addWidget(box);
    }
    m_total = new QLabel(QStringLiteral("Selected Pages: 0"));
    stripsColumn->addWidget(m_total);
    stripsColumn->addStretch(1);
    row->addLayout(stripsColumn, 0);

    auto *previewColumn = new QVBoxLayout;
    auto *frame = new QWidget;
    frame->setAutoFillBackground(true);
    QPalette white = frame->palette();
    white.setColor(QPalette::Window, Qt::white);
    frame->setPalette(white);
    frame->setStyleSheet(QStringLiteral("border: 1px solid #a0a0a0;"));
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(4, 4, 4, 4);
    m_preview->setStyleSheet(QString());
    m_preview->setCursorMode(1);
    m_preview->setMinimumSize(300, 300);
    frameLayout->addWidget(m_preview);
    SetDrawingBackColor(*m_preview, RGBValue(255, 255, 255));
    previewColumn->addWidget(frame, 1);
    connect(m_preview, &vd::DrawingView::mouseDown, this, [this](const vd::ViewMouseEvent &e) {
        m_panning = true;
        m_panPixel = e.pixel;
    });
    // Dragging moves the view centre by the pixel delta times the drawing size of one pixel, with
    // y taking the opposite sign. For example, with pixelSize 0.5, a drag 10 pixels right moves
    // the centre 5 units left. Moves without a press, or after mouseUp, do nothing.
    connect(m_preview, &vd::DrawingView::mouseMove, this, [this](const vd::ViewMouseEvent &e) {
        if (!m_panning || e.button == 0)
            return;
        vd::ViewState &view = m_preview->view();
        const double px = view.pixelSize();
        const vd::Pt c = view.center();
        view.setCenter({c.x - (e.pixel.x() - m_panPixel.x()) * px, c.y + (e.pixel.y() - m_panPixel.y()) * px});
        m_panPixel = e.pixel;
        m_preview->control().redraw();
    });
    connect(m_preview, &vd::DrawingView::mouseUp, this, [this](const vd::ViewMouseEvent &) { m_panning = false; });

    auto *zoomRow = new QHBoxLayout;
    const char *const zoomCaptions[] = {"Zoom In", "Zoom Out", "Fit To Display"};
    for (int i = 0; i < 3; ++i) {
        m_zoom[i] = new QToolButton;
        m_zoom[i]->setText(QLatin1String(zoomCaptions[i]));
        m_zoom[i]->setToolTip(QLatin1String(zoomCaptions[i]));
        // Zoom In and Zoom Out repeat while held; Fit To Display fires once.
        m_zoom[i]->setAutoRepeat(i < 2);
        zoomRow->addWidget(m_zoom[i]);
        // Zoom numbers its buttons 1 to 3.
        connect(m_zoom[i], &QToolButton::clicked, this, [this, i] { Zoom(i + 1); });
    }
    zoomRow->addStretch(1);
    previewColumn->addLayout(zoomRow);
    m_openFolder = new QCheckBox(QStringLiteral("Open The Folder That Contains The Exported Files When Finished Exporting"));
    previewColumn->addWidget(m_openFolder);
    row->addLayout(previewColumn, 1);
    return panel;
}

// Builds one location panel into m_location[index]: a folder tree, a base name box and, when
// withFormat is set, the format list. Both panels share one file system model, which is made on
// the first call and lists only folders and drives.
QWidget *frmExportPageSelection::BuildLocationPanel(int index, bool withFormat)
{
    Location &l = m_location[size_t(index)];
    auto *panel = new QWidget;
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 8, 8, 8);

    if (!m_fsModel) {
        m_fsModel = new QFileSystemModel(this);
        m_fsModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
        m_fsModel->setRootPath(QDir::rootPath());
    }
    grid->addWidget(new QLabel(QStringLiteral("Export Folder:")), 0, 0, Qt::AlignTop);
    l.folders = new QTreeView;
    l.folders->setModel(m_fsModel);
    // Only the name column stays visible.
    for (int c = 1; c < m_fsModel->columnCount(); ++c)
        l.folders->hideColumn(c);
    l.folders->header()->hide();
    l.folders->setMinimumHeight(330);
    grid->addWidget(l.folders, 0, 1, 1, 2);
    l.newFolder = new QPushButton(QStringLiteral("Create New Folder..."));
    l.newFolder->setAutoDefault(false);
    SetTextColour(l.newFolder, ToQColor(RGBValue(0, 0, 200)));
    connect(l.newFolder, &QPushButton::clicked, this, [this, index] { CreateNewFolder(index); });
    grid->addWidget(l.newFolder, 1, 1, Qt::AlignLeft);

    grid->addWidget(new QLabel(QStringLiteral("Base File Name:")), 2, 0);
    l.baseName = new QLineEdit;
    l.baseName->setToolTip(QStringLiteral("Export file names are a combination of the base name, document type and page "
                                          "number. Example: Kitchen_Floorplan1"));
    grid->addWidget(l.baseName, 2, 1);
    l.warning = new QLabel(BaseNameWarningText);
    SetTextColour(l.warning, Qt::red);
    l.warning->hide();
    grid->addWidget(l.warning, 2, 2);
    connect(l.baseName, &QLineEdit::textChanged, this, [this, index] { BaseNameChanged(index); });

    if (withFormat) {
        grid->addWidget(new QLabel(QStringLiteral("File Format:")), 3, 0);
        m_formatList = new QComboBox;
        m_formatList->setMinimumWidth(100);
        grid->addWidget(m_formatList, 3, 1, Qt::AlignLeft);
        m_formatWarning = new QLabel(FormatWarningText);
        SetTextColour(m_formatWarning, Qt::red);
        m_formatWarning->hide();
        grid->addWidget(m_formatWarning, 3, 2);
        // A cleared list reports −1, which leaves m_format as it was. The button state is
        // refreshed either way.
        connect(m_formatList, &QComboBox::currentIndexChanged, this, [this](int i) {
            if (i >= 0)
                m_format = m_formatList->itemText(i);
            UpdateExportButtonState();
        });
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    return panel;
}

// Builds the PDF settings: six document information fields, two password pairs with hints, seven
// permission boxes, font embedding and the encryption level list.
QWidget *frmExportPageSelection::BuildPdfPanel()
{
    auto *panel = new QWidget;
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 8, 8, 8);

    auto *infoBox = new QGroupBox(QStringLiteral("Document Information"));
    auto *info = new QFormLayout(infoBox);
    const char *const infoCaptions[] = {"Author:", "Title:", "Subject:", "Keywords:", "Creator:", "Producer:"};
    for (int i = 0; i < 6; ++i) {
        // Each information field holds at most 100 characters.
        m_info[size_t(i)] = Box(i < 4 ? 100 : 100);
        info->addRow(QLatin1String(infoCaptions[i]), m_info[size_t(i)]);
    }
    grid->addWidget(infoBox, 0, 0);

    auto *passBox = new QGroupBox(QStringLiteral("Passwords"));
    auto *pass = new QGridLayout(passBox);
    // Builds a password box, its re-entry box and a hint in three rows starting at row, with the
    // mismatch label beside the re-entry box. Master uses rows 0–2, User rows 3–5, and the note
    // row 6.
    auto pair = [&](int row, const QString &caption, QLineEdit **boxes, QLineEdit *&hint, QLabel *&mismatch) {
        for (int i = 0; i < 2; ++i) {
            // No length of the box's own: the encryption level sets it, and a longer password
            // is refused at export with the limit named rather than cut short unseen.
            boxes[i] = Box(32767);
            boxes[i]->setEchoMode(QLineEdit::Password);
            pass->addWidget(new QLabel(i == 0 ? caption : QStringLiteral("Re-enter:")), row + i, 0);
            pass->addWidget(boxes[i], row + i, 1);
        }
        mismatch = new QLabel(MismatchText);
        SetTextColour(mismatch, MismatchColour);
        mismatch->hide();
        pass->addWidget(mismatch, row + 1, 2);
        // Hints are limited to 50 characters.
        hint = Box(50);
        pass->addWidget(new QLabel(QStringLiteral("Hint:")), row + 2, 0);
        pass->addWidget(hint, row + 2, 1, 1, 2);
    };
    pair(0, QStringLiteral("Master Password:"), m_master, m_masterHint, m_masterMismatch);
    pair(3, QStringLiteral("User Password:"), m_user, m_userHint, m_userMismatch);
    auto *note = new QLabel(QStringLiteral("The permissions and the encryption apply when a password is set. "
                                           "A Master Password lets you lift the permissions; without one, nobody can."));
    note->setWordWrap(true);
    pass->addWidget(note, 6, 0, 1, 3);
    grid->addWidget(passBox, 0, 1);
    for (int i = 0; i < 2; ++i) {
        // A change in either box of a pair rechecks that pair and the Export button.
        connect(m_master[i], &QLineEdit::textChanged, this, [this] {
            CheckPasswordMatch(m_master, m_masterMismatch);
            UpdateExportButtonState();
        });
        connect(m_user[i], &QLineEdit::textChanged, this, [this] {
            CheckPasswordMatch(m_user, m_userMismatch);
            UpdateExportButtonState();
        });
    }

    auto *permBox = new QGroupBox(QStringLiteral("Permissions"));
    auto *perm = new QVBoxLayout(permBox);
    const char *const permCaptions[] = {"Copy", "Assembly", "Content Copying", "Editing", "Form Fields", "Notes", "Print"};
    for (int i = 0; i < 7; ++i) {
        m_permission[size_t(i)] = new QCheckBox(QLatin1String(permCaptions[i]));
        perm->addWidget(m_permission[size_t(i)]);
    }
    grid->addWidget(permBox, 1, 0);

    auto *other = new QGroupBox(QStringLiteral("Options"));
    auto *otherLayout = new QVBoxLayout(other);
    m_embed = new QCheckBox(QStringLiteral("Embed Fonts"));
    otherLayout->addWidget(m_embed);
    otherLayout->addWidget(new QLabel(QStringLiteral("Encryption Level:")));
    m_encryption = new QComboBox;
    // The list position plus one is the stored encryption level, so position 0 is level 1.
    m_encryption->addItems({QStringLiteral("128-Bit RC4 Encryption  (requires Acrobat 5 or later)"),
                            QStringLiteral("128-Bit AES Encryption  (requires Acrobat 7 or later)"),
                            QStringLiteral("256-Bit AES Encryption  (requires Acrobat 9 or later)"),
                            QStringLiteral("256-Bit AES Encryption  (requires Acrobat X or later)")});
    otherLayout->addWidget(m_encryption);
    otherLayout->addStretch(1);
    grid->addWidget(other, 1, 1);
    grid->setRowStretch(2, 1);
    return panel;
}

// Builds the ZIP choice. Deleting the exported files is enabled only while Create is checked.
QWidget *frmExportPageSelection::BuildZipPanel()
{
    auto *panel = new QWidget;
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(16, 16, 16, 16);
    m_zip[0] = new QRadioButton(QStringLiteral("Do Not Create A ZIP File"));
    m_zip[1] = new QRadioButton(QStringLiteral("Create A ZIP File From The Exported Documents"));
    m_deleteFiles = new QCheckBox(QStringLiteral("Delete The Individual Exported Documents After They Have Been Added To The ZIP File"));
    auto *group = new QButtonGroup(panel);
    group->addButton(m_zip[0], 0);
    group->addButton(m_zip[1], 1);
    col->addWidget(m_zip[0]);
    col->addWidget(m_zip[1]);
    auto *indent = new QHBoxLayout;
    indent->addSpacing(24);
    indent->addWidget(m_deleteFiles);
    indent->addStretch(1);
    col->addLayout(indent);
    col->addStretch(1);
    m_zip[0]->setChecked(true);
    m_deleteFiles->setEnabled(false);
    connect(m_zip[1], &QRadioButton::toggled, this, [this](bool on) { m_deleteFiles->setEnabled(on); });
    return panel;
}

// Maps an option to a stack page. Option 0 goes to pages (0). Option 1 goes to the PDF settings
// (2) for setup type 1, otherwise to the image location panel (1). Option 2 goes to the PDF
// location panel (3), and option 3 to ZIP (4).
void frmExportPageSelection::ShowPanel(int option)
{
    int panel = 0;
    if (option == 1)
        panel = m_setupType == 1 ? 2 : 1;
    else if (option == 2)
        panel = 3;
    else if (option == 3)
        panel = 4;
    m_stack->setCurrentIndex(panel);
}

// Loads stored choices into the controls for setup type 1 (PDF) or any other type (image). m_loc
// picks the live location panel: 1 for PDF, 0 for image. Every base name, folder and warning check
// reads that panel.
void frmExportPageSelection::Setup(long setupType, const QString &baseFileName, long imageFormatBits)
{
    WriteLog(StandardLog(), QStringLiteral("frmExportPageSelection.Setup"));
    WriteLog(DetailLog(), QStringLiteral("    - Setup type: %1, Base name: %2, Formats: %3")
                              .arg(setupType).arg(baseFileName).arg(imageFormatBits));
    m_setupType = setupType;
    m_loc = setupType == 1 ? 1 : 0;
    m_choices = ReadExportChoices();
    if (setupType == 1) {
        setWindowTitle(QStringLiteral("  Export To PDF"));
        m_option[1]->setText(QStringLiteral("PDF Settings"));
        // The separate File Location option appears only for PDF, since the image location panel
        // sits under option 1.
        m_option[2]->show();
        const PdfExportSettings s = ReadPdfExportSettings();
        const QString info[6] = {s.Author, s.Title, s.Subject, s.Keywords, s.Creator, s.Producer};
        for (int i = 0; i < 6; ++i)
            m_info[size_t(i)]->setText(info[i]);
        m_masterHint->setText(s.MasterPasswordHint);
        m_userHint->setText(s.UserPasswordHint);
        // Stored flags count as on only when they equal 1.
        m_embed->setChecked(s.EmbedFonts == 1);
        const long perms[7] = {s.PermissionCopy, s.PermissionAssembly, s.PermissionContentCopying, s.PermissionEditing,
                               s.PermissionFormFields, s.PermissionNotes, s.PermissionPrint};
        for (int i = 0; i < 7; ++i)
            m_permission[size_t(i)]->setChecked(perms[i] == 1);
        // Stored levels start at 1; level 1 selects the first list entry.
        m_encryption->setCurrentIndex(int(s.EncryptionLevel - 1));
        m_format = QStringLiteral("PDF");
        // Hints are loaded but the password boxes stay empty, so these calls colour the empty
        // pairs as matching.
        CheckPasswordMatch(m_master, m_masterMismatch);
        CheckPasswordMatch(m_user, m_userMismatch);
    } else {
        setWindowTitle(QStringLiteral("  Export To Image"));
        m_option[1]->setText(QStringLiteral("File Location"));
        m_option[2]->hide();
        // Signals are blocked so filling the list does not overwrite m_format through the change
        // handler before the stored format is applied.
        const QSignalBlocker block(m_formatList);
        m_formatList->clear();
        m_formatList->addItems(AllowedImageFormats(imageFormatBits));
        // The stored format wins when the list has it; otherwise the first allowed format is used.
        // For example, stored "C" with the list ["A","B"] gives index 0 and "A". An empty list
        // leaves index −1 and m_format as stored.
        m_format = m_choices.ImageFormat;
        int index = FindComboItem(m_formatList, m_format);
        if (index < 0 && m_formatList->count() > 0)
            index = 0;
        if (index >= 0)
            m_format = m_formatList->itemText(index);
        m_formatList->setCurrentIndex(index);
    }
    m_zip[m_choices.CreateZipFile == 1 ? 1 : 0]->setChecked(true);
    m_deleteFiles->setEnabled(m_choices.CreateZipFile == 1);
    m_openFolder->setChecked(m_choices.OpenFolder == 1);
    m_deleteFiles->setChecked(m_choices.DeleteExportFiles == 1);
    m_location[size_t(m_loc)].baseName->setText(ExportBaseNameFromFileName(baseFileName));
    // Falls back to the home folder when the remembered export folder no longer exists.
    if (DoesFolderExist(ExportFolderPath))
        SetFolderInUse(ExportFolderPath);
    else
        SetFolderInUse(QDir::homePath());
    SetVDdrawColorPalette(*m_preview);
    SetDrawingBackColor(*m_preview, RGBValue(255, 255, 255));
    // The run gets the type and format now, since a preview can be built before any export.
    m_run->SetupType = m_setupType;
    m_run->FormatText = m_format;
    UpdateExportButtonState();
}

// Returns an empty string when nothing is selected in the live panel's tree.
QString frmExportPageSelection::FolderInUse() const
{
    const QTreeView *tree = m_location[size_t(m_loc)].folders;
    const QModelIndex index = tree->currentIndex();
    return index.isValid() ? m_fsModel->filePath(index) : QString();
}

// A path the model cannot index leaves the selection unchanged.
void frmExportPageSelection::SetFolderInUse(const QString &path)
{
    QTreeView *tree = m_location[size_t(m_loc)].folders;
    const QModelIndex index = m_fsModel->index(path);
    if (!index.isValid())
        return;
    tree->setCurrentIndex(index);
    tree->scrollTo(index);
    tree->expand(index);
}

void frmExportPageSelection::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_activated)
        FirstActivation();
}

// Runs once, on the first show, after Setup has set the page data. It builds the strips and
// highlights the remembered page, which also builds the first preview. A remembered page outside
// the strips leaves nothing highlighted.
void frmExportPageSelection::FirstActivation()
{
    if (m_activated)
        return;
    m_activated = true;
    SetupControls();
    long category = 1, page = 1;
    ReadExportHighlight(category, page);
    HighlightExportPage(category, page);
}

void frmExportPageSelection::SetupControls()
{
    // The page count is columns × rows, clamped to 0..MaxCategoryPages. For example, 3 columns × 2
    // rows gives 6 pages and a frame 6·25 + 14 = 164 pixels wide.
    for (long c = 1; c <= 6; ++c) {
        Strip &s = m_strips[size_t(c)];
        const PageInfo &info = PageInfos[size_t(c)];
        s.pages = std::clamp<long>(long(info.Columns) * long(info.Rows), 0, MaxCategoryPages);
        s.frame->setFixedWidth(int(s.pages) * PageStep + 14);
        for (long p = 1; p <= s.pages; ++p) {
            // Labels and checks are made once and kept; later calls reuse them.
            if (!s.labels[size_t(p)]) {
                auto *label = new QLabel(QString::number(p), s.frame);
                label->setGeometry(8 + PageStep * int(p - 1), 6, PageLabelWidth, PageLabelHeight);
                label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
                // The dialog filters the label's presses, and the two properties tell eventFilter
                // which page to highlight.
                label->installEventFilter(this);
                label->setProperty("exportCategory", qlonglong(c));
                label->setProperty("exportPage", qlonglong(p));
                SetBackground(label, Qt::white);
                auto *check = new QCheckBox(s.frame);
                // The check sits inside the label, 5 pixels in and 17 down, under the page number.
                check->setGeometry(label->x() + 5, label->y() + 17, 16, 16);
                connect(check, &QCheckBox::clicked, this, [this, c, p](bool on) { PageCheckClicked(c, p, on); });
                s.labels[size_t(p)] = label;
                s.checks[size_t(p)] = check;
            }
            s.labels[size_t(p)]->show();
            s.checks[size_t(p)]->show();
            const QSignalBlocker block(s.checks[size_t(p)]);
            // Page p is bit p of ExportSelectionBits, and bit 0 is unused. For example, bits
            // 0b1010 tick pages 1 and 3.
            s.checks[size_t(p)]->setChecked((quint32(info.ExportSelectionBits) >> p) & 1u);
        }
        UpdateCategoryLabels(c);
    }
    m_command[1]->setEnabled(true);
    UpdateExportButtonState();
}

void frmExportPageSelection::UpdateCategoryLabels(long category)
{
    Strip &s = m_strips[size_t(category)];
    long selected = 0;
    // Counts only bits 1..pages, so bits beyond the strip are ignored.
    const quint32 bits = quint32(PageInfos[size_t(category)].ExportSelectionBits);
    for (long p = 1; p <= s.pages; ++p)
        selected += (bits >> p) & 1u;
    s.count->setText(CategoryPagesSelectedText(selected));
    // Shows Clear All only when every page is selected. An empty strip keeps Select All and is
    // disabled.
    s.selectAll->setText(selected == s.pages && s.pages > 0 ? QStringLiteral("Clear All") : QStringLiteral("Select All"));
    s.selectAll->setEnabled(s.pages > 0);
    SetTotalPagesSelectedLabel();
}

void frmExportPageSelection::SetTotalPagesSelectedLabel()
{
    m_total->setText(QStringLiteral("Selected Pages: ") + QString::number(TotalExportPagesSelected()));
}

void frmExportPageSelection::PageCheckClicked(long category, long page, bool on)
{
    // Sets or clears bit page in the stored selection; for example, turning page 3 on in 0 gives
    // 8. The drawing is marked modified after every change.
    qint32 &bits = PageInfos[size_t(category)].ExportSelectionBits;
    if (on)
        bits |= qint32(1u << page);
    else
        bits &= ~qint32(1u << page);
    UpdateCategoryLabels(category);
    UpdateExportButtonState();
    MainDrawing().setModified(true);
}

void frmExportPageSelection::SelectAllExportCategoryPages(long category)
{
    Strip &s = m_strips[size_t(category)];
    // The caption decides: Select All ticks every page, anything else clears them. setChecked does
    // not emit clicked, so PageCheckClicked is called directly for each page.
    const bool select = s.selectAll->text() == QLatin1String("Select All");
    for (long p = 1; p <= s.pages; ++p) {
        s.checks[size_t(p)]->setChecked(select);
        PageCheckClicked(category, p, select);
    }
}

// Returns early for the page already highlighted, or for one outside categories 1..6 or beyond its
// strip. Otherwise it stores the choice and moves the highlight colour from the old label to the
// new one. It then has the run build that page into the preview with the current folder, base name
// and format. The error text is not shown.
void frmExportPageSelection::HighlightExportPage(long category, long page)
{
    if (category == m_hlCategory && page == m_hlPage)
        return;
    if (category < 1 || category > 6 || page < 1 || page > m_strips[size_t(category)].pages)
        return;
    WriteExportHighlight(category, page);
    if (m_hlCategory >= 1 && m_hlPage >= 1 && m_strips[size_t(m_hlCategory)].labels[size_t(m_hlPage)])
        SetBackground(m_strips[size_t(m_hlCategory)].labels[size_t(m_hlPage)], Qt::white);
    SetBackground(m_strips[size_t(category)].labels[size_t(page)], HighlightColour);
    m_hlCategory = category;
    m_hlPage = page;
    m_run->SetupType = m_setupType;
    m_run->FormatText = m_format;
    QString error;
    const QString base = m_location[size_t(m_loc)].baseName->text().trimmed();
    m_run->CreateExportPage(0, category, page, FolderInUse(), ExportPageFileName(base, category, page, m_format), error);
    ++m_previewBuilds;
    m_preview->control().redraw();
    m_preview->update();
}

// Export needs at least one selected page and a non-blank base name. PDF also needs both password
// pairs equal after trimming, and image needs a chosen format. It stays off during a run. The base
// name warning shows only on the live panel.
void frmExportPageSelection::UpdateExportButtonState()
{
    const QString base = m_location[size_t(m_loc)].baseName->text().trimmed();
    bool ok = TotalExportPagesSelected() > 0 && !base.isEmpty();
    if (m_setupType == 1)
        ok = ok && m_master[0]->text().trimmed() == m_master[1]->text().trimmed()
             && m_user[0]->text().trimmed() == m_user[1]->text().trimmed();
    else
        ok = ok && m_formatList->currentIndex() >= 0;
    m_command[0]->setEnabled(ok && !m_running);
    for (int i = 0; i < 2; ++i)
        m_location[size_t(i)].warning->setVisible(i == m_loc && base.isEmpty());
    if (m_formatWarning)
        m_formatWarning->setVisible(m_setupType != 1 && m_formatList->currentIndex() < 0);
}

// Compares the pair after removing trailing white space and upper-casing both, so "Abc " and "ABC"
// count as equal here. It only colours the boxes and shows or hides the mismatch label.
void frmExportPageSelection::CheckPasswordMatch(QLineEdit *const pair[2], QLabel *mismatch)
{
    auto rtrim = [](QString s) {
        while (!s.isEmpty() && s.back().isSpace())
            s.chop(1);
        return s.toUpper();
    };
    const bool same = rtrim(pair[0]->text()) == rtrim(pair[1]->text());
    for (int i = 0; i < 2; ++i)
        SetTextColour(pair[i], same ? MatchColour : MismatchColour);
    mismatch->setVisible(!same);
}

// m_baseGuard stops the setText below from re-entering through textChanged. The user is told once,
// and every invalid character is removed from the whole text.
void frmExportPageSelection::BaseNameChanged(int index)
{
    if (m_baseGuard)
        return;
    m_baseGuard = true;
    QLineEdit *box = m_location[size_t(index)].baseName;
    const QString invalid = GETFOLDERNAMEINVALIDCHARACTERS();
    QString clean = box->text();
    clean.removeIf([&invalid](QChar c) { return invalid.contains(c); });
    if (clean != box->text()) {
        ShowMessage(QStringLiteral("One or more invalid file name characters will be removed.\r\n\r\nFile names cannot "
                                   "contain the characters ")
                        + invalid,
                    MsgInformation, QStringLiteral("Invalid Characters"));
        box->setText(clean);
    }
    m_baseGuard = false;
    UpdateExportButtonState();
}

// Button 1 divides the view size by 1.2 but not below 1 (10 becomes 8.33). Button 2 multiplies it
// by 1.2, up to the run's largest view size. Button 3 fits the drawing. A size already at its
// limit is left as it is.
void frmExportPageSelection::Zoom(int button)
{
    vd::ViewState &view = m_preview->view();
    const double size = view.viewSize();
    if (button == 1 && size > 1)
        view.setViewSize(std::max(1.0, size / 1.2));
    else if (button == 2 && size < m_run->LargestViewSize())
        view.setViewSize(std::min(m_run->LargestViewSize(), size * 1.2));
    else if (button == 3)
        m_preview->control().zoom(QStringLiteral("e"));
    m_preview->control().redraw();
    m_preview->update();
}

// Creates the asked-for folder under the tree's selected folder, or under the home folder when
// none is selected. A leading period is refused. An existing folder is only reported, and a
// creation error is shown. Afterwards the tree selects the folder if the model already lists it.
void frmExportPageSelection::CreateNewFolder(int index)
{
    QString name;
    if (!AskNewFolderName(name))
        return;
    QTreeView *tree = m_location[size_t(index)].folders;
    const QString parent = tree->currentIndex().isValid() ? m_fsModel->filePath(tree->currentIndex()) : QDir::homePath();
    if (name.startsWith(QLatin1Char('.'))) {
        ShowMessage(QStringLiteral("Folder names cannot begin with a period."), MsgInformation, QStringLiteral("Folder Name"));
        return;
    }
    const QString path = AppendToPath(parent, name);
    if (DoesFolderExist(path)) {
        ShowMessage(QStringLiteral("The folder '") + name + QStringLiteral("' already exists."), MsgInformation,
                    QStringLiteral("Folder Already Exists"));
    } else {
        const ErrorInfo e = CreateFolderIfMissing(path);
        if (!e.ok())
            ShowMessage(QStringLiteral("The following error occurred while trying to create the new folder: \r\n\r\n")
                            + e.Description,
                        MsgExclamation, QStringLiteral("Folder Creation Error"));
    }
    // Refresh: the model watches the folder; show the new one when it is there.
    const QModelIndex created = m_fsModel->index(path);
    if (created.isValid())
        tree->setCurrentIndex(created);
}

// Takes the trimmed texts of the PDF panel. Checkboxes become 1 or 0, and the list position
// becomes level position+1. Passwords are not part of it.
PdfExportSettings frmExportPageSelection::CurrentPdfSettings() const
{
    PdfExportSettings s;
    s.Author = m_info[0]->text().trimmed();
    s.Title = m_info[1]->text().trimmed();
    s.Subject = m_info[2]->text().trimmed();
    s.Keywords = m_info[3]->text().trimmed();
    s.Creator = m_info[4]->text().trimmed();
    s.Producer = m_info[5]->text().trimmed();
    s.MasterPasswordHint = m_masterHint->text().trimmed();
    s.UserPasswordHint = m_userHint->text().trimmed();
    s.EmbedFonts = m_embed->isChecked() ? 1 : 0;
    long *perms[7] = {&s.PermissionCopy, &s.PermissionAssembly, &s.PermissionContentCopying, &s.PermissionEditing,
                      &s.PermissionFormFields, &s.PermissionNotes, &s.PermissionPrint};
    for (int i = 0; i < 7; ++i)
        *perms[i] = m_permission[size_t(i)]->isChecked() ? 1 : 0;
    s.EncryptionLevel = m_encryption->currentIndex() + 1;
    return s;
}

// Asks before overwriting, saves the PDF settings and checks password length. It then copies every
// option into the run and runs it synchronously with only Escape let in. Afterwards the dialog
// closes as Accepted, also after an Escape.
void frmExportPageSelection::ExportClicked()
{
    // Ignored during a run, or while the button's conditions are not met.
    if (m_running || !m_command[0]->isEnabled())
        return;
    const QString base = m_location[size_t(m_loc)].baseName->text();
    const QString folder = FolderInUse();
    QStringList existing;
    // If the export would write over any existing file, the user must confirm; No leaves the
    // dialog open.
    if (ListExistingExportFiles(folder, base, m_format, existing) > 0) {
        if (ShowMessage(OverwriteQuestion(existing), MsgYesNo | MsgQuestion, QStringLiteral("Overwrite Files")) != MsgResultYes)
            return;
    }
    if (m_setupType == 1) {
        const PdfExportSettings settings = CurrentPdfSettings();
        // The settings are saved even when the password check below stops the export.
        WritePdfExportSettings(settings);
        // The passwords go to the run only, never to the settings file or the log.
        const PdfProtection protection = PdfProtectionFromSettings(settings, m_user[0]->text().trimmed(),
                                                                   m_master[0]->text().trimmed());
        // A password that is too long stops the export with the limit explained, and the dialog
        // stays open.
        if (const QString tooLong = PasswordTooLongText(protection); !tooLong.isEmpty()) {
            ShowMessage(tooLong, MsgExclamation, QStringLiteral("Password Too Long"));
            return;
        }
        m_run->Protection = protection;
    }
    // The folder is remembered for the next Setup.
    ExportFolderPath = folder;
    m_run->SetupType = m_setupType;
    m_run->FormatText = m_format;
    m_run->ImageHeight = m_choices.ImageHeight;
    m_run->ImageQuality = m_choices.ImageQuality;
    m_run->CreateZip = m_zip[1]->isChecked();
    // Deleting is passed on only when a zip is made.
    m_run->DeleteAfterZip = m_zip[1]->isChecked() && m_deleteFiles->isChecked();
    m_run->OpenFolderWhenDone = m_openFolder->isChecked();
    m_esc = false;
    m_running = true;
    // The panels and buttons are disabled for the run and not re-enabled, since the dialog closes
    // right after.
    m_stack->setEnabled(false);
    for (QPushButton *b : m_command)
        b->setEnabled(false);
    // Lets only Escape reach the dialog while ExportSelectedPages runs; it is released before the
    // dialog closes.
    m_runInput = std::make_unique<CancelOnlyInput>(this, Qt::Key_Escape);
    m_run->ExportSelectedPages(base);
    m_runInput.reset();
    m_progress->hide();
    m_running = false;
    done(QDialog::Accepted);
}

// While an export or preview is in progress, the close is deferred, and Idle closes the dialog
// once the run is idle.
void frmExportPageSelection::CancelClicked()
{
    if (m_running || m_run->Busy()) {
        // A preview being built is finished first.
        m_closeWhenIdle = true;
        return;
    }
    done(QDialog::Rejected);
}

void frmExportPageSelection::reject()
{
    // Escape during a run only asks the run to stop.
    if (m_running || m_run->Busy())
        return;
    CancelClicked();
}

// The window's close button is ignored while anything runs.
void frmExportPageSelection::closeEvent(QCloseEvent *event)
{
    if (m_running || m_run->Busy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Both Accepted and Rejected pass here, so the settings are written on every close.
void frmExportPageSelection::done(int result)
{
    m_panning = false;
    WriteSettings();
    QDialog::done(result);
}

// m_settingsWritten keeps a second done from writing again. The image format is stored for both
// setups, and the last argument tells WriteExportChoices whether this was an image export.
void frmExportPageSelection::WriteSettings()
{
    if (m_settingsWritten)
        return;
    m_settingsWritten = true;
    if (m_setupType == 1)
        WritePdfExportSettings(CurrentPdfSettings());
    ExportChoices c = m_choices;
    c.ImageFormat = m_format;
    c.CreateZipFile = m_zip[1]->isChecked() ? 1 : 0;
    c.OpenFolder = m_openFolder->isChecked() ? 1 : 0;
    c.DeleteExportFiles = m_deleteFiles->isChecked() ? 1 : 0;
    WriteExportChoices(c, m_setupType != 1);
}

// Serves both as the page labels' event filter and as the routed-input check. A press on a page
// label highlights that page when nothing runs and is always taken; other presses pass.
bool frmExportPageSelection::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto *label = qobject_cast<QLabel *>(watched); label && label->property("exportCategory").isValid()) {
            if (!m_running && !m_run->Busy())
                HighlightExportPage(long(label->property("exportCategory").toLongLong()),
                                    long(label->property("exportPage").toLongLong()));
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        // Text boxes take their whole text when they get the focus.
        if (auto *edit = qobject_cast<QLineEdit *>(watched); edit && isAncestorOf(edit))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Only keys aimed at this dialog or its children are handled.
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Every key press resets m_esc, so Cancelled sees Escape only until the next key. During a
    // run, Escape is recorded and then taken here.
    m_esc = key->key() == Qt::Key_Escape;
    if (m_esc && m_running)
        return true;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    QLineEdit *const pairs[2][2] = {{m_master[0], m_master[1]}, {m_user[0], m_user[1]}};
    QLineEdit *const hints[2] = {m_masterHint, m_userHint};
    for (int p = 0; p < 2; ++p) {
        for (int i = 0; i < 2; ++i) {
            if (watched != pairs[p][i])
                continue;
            // Spaces cannot be typed into password boxes. Enter moves from the first box to its
            // re-entry box, and from there to the hint.
            if (key->key() == Qt::Key_Space)
                return true;
            if (enter) {
                (i == 0 ? pairs[p][1] : hints[p])->setFocus();
                return true;
            }
        }
    }
    // In either base name box, a key whose first character is invalid in a file name is swallowed.
    // Pasted text is still cleaned by BaseNameChanged.
    for (const Location &l : m_location) {
        if (watched == l.baseName && !key->text().isEmpty()
            && GETFOLDERNAMEINVALIDCHARACTERS().contains(key->text().at(0)))
            return true;
    }
    return false;
}
