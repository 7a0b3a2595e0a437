/*
 * Runs a modal dialog for editing one floor-plan page's background image. Setup builds the drawing
 * with CreateDocumentPage and fills the controls. Panel buttons, mouse drags and typed angles then
 * change the image entity, which Image() looks up afresh each time, and each change first pushes a
 * clone onto a 25-step undo list. Ok renders the clipped bitmap through SaveClippedImage into
 * PRV_Ret fields that the caller reads after exec. Picker and message hooks sit in
 * BackgroundEditorServices so they can be replaced.
 */
#include "background/ui/frm_background_image_editor.h"

#include "background/model/background_images.h"
#include "background/model/editor_page.h"
#include "background/ui/frm_pdf_page_select.h"
#include "canvas/model/tool_services.h"
#include "document/browser/image_picker.h"
#include "document/model/category_layers.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "editing/model/corner_geometry.h"
#include "editing/ui/nudge_rotate.h"
#include "platform/gui/key_state.h"
#include "platform/messages.h"
#include "platform/view/drawing_view.h"
#include "platform/view/palette_routines.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/core/settings.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/value_box.h"
#include "shell/window/colors.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Global hook table read by every editor instance; ResetBackgroundEditorServices puts the defaults
// back.
BackgroundEditorHooks BackgroundEditorServices;

BackgroundEditorHooks::BackgroundEditorHooks()
{
    // The filter is both input and output; it takes the chosen filter only when a file was picked.
    PickImageFile = [](const QString &current, const QString &folder, QString &filter) {
        QString chosen;
        const QString path = ::PickImageFile(current, folder, true, filter, chosen);
        if (!path.isEmpty())
            filter = chosen;
        return path;
    };
    ShowPdfPicker = [](frmPDFPageSelect &picker) { picker.exec(); };
    ShowMessage = [](const QString &prompt, long flags, const QString &title) {
        return ShowMessageBox(prompt, flags, title);
    };
}

void ResetBackgroundEditorServices() { BackgroundEditorServices = BackgroundEditorHooks(); }

namespace {
const QString kSection = QStringLiteral("Background Image Editor");
// Name of the editor-drawing selection set that nudging and rotating fill with the image alone and
// clear afterwards.
const QString kSetZero = QStringLiteral("0");
const std::array<const char *, 6> kLayerCaptions = {"Drawing Area",      "Walls/Windows/Doors", "Electrical Appliances",
                                                    "Plumbing Fixtures", "Power",               "Structured"};
const QString kRotateTip = QStringLiteral("   (Ctrl + R + Left Mouse Button To Use Your Mouse)");
constexpr int kPanelWidth = 322;

// Table entries hold red in the low byte, then green, then blue, so 0x0000FF gives red 255. Zero
// or negative entries use the fallback.
QColor TableColour(int entry, QColor fallback)
{
    const long c = ColorTable[size_t(entry)];
    return c > 0 ? QColor(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255)) : fallback;
}

// Sets the wait cursor for the lifetime of the object and restores it on scope exit, including
// early returns.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

QToolButton *ToolButton(QWidget *parent, const QString &text, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(false);
    b->setMinimumSize(30, 26);
    return b;
}

QFrame *Separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel *Heading(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A length as the editor shows it: paper inches in the project's format, "-" for negatives.
// The nudge and size steps are one screen pixel, far below a sixteenth at most zooms, so the
// labels use at least 1/128 inch (or three decimals) to show every step.
QString LengthText(double inches)
{
    ProjectMeasurementInfo fine = ProjectMeasurement;
    // Raising only the minimums keeps any finer accuracy the project already has.
    fine.DisplayFormatAccuracy[0] = std::max(fine.DisplayFormatAccuracy[0], 128L);
    fine.DisplayFormatAccuracy[1] = std::max(fine.DisplayFormatAccuracy[1], 3L);
    const QString text = FormatInchesAsText(std::abs(inches), false, fine);
    return inches < 0 ? QStringLiteral("-") + text : text;
}

// Degrees in atan2's range, rounded to hundredths: from (0,0) to (1,1) gives 45, and straight left
// gives 180.
double AngleOf(vd::Pt from, vd::Pt to)
{
    const double a = std::atan2(to.y - from.y, to.x - from.x) * 180.0 / M_PI;
    return std::round(a * 100.0) / 100.0;
}
} // namespace

// Only the widgets are built here; Setup must run before exec to fill the drawing and pick the
// page.
frmBackgroundImageEditor::frmBackgroundImageEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBackgroundImageEditor"));
    setWindowTitle(QStringLiteral("Background Image Editor"));
    setSizeGripEnabled(true);
    setMinimumSize(600, 560);
    BuildWindow();
}

// Settings are written only after Setup ran, so a dialog that was never set up leaves the stored
// ones alone.
frmBackgroundImageEditor::~frmBackgroundImageEditor()
{
    if (m_setupDone)
        SaveAppConfigInfo();
}

vd::Document &frmBackgroundImageEditor::Drawing() const { return m_view->doc(); }

// The image is looked up by row and column on every call, so after undo, browse or remove the
// current entity is found. It is null when the page has no image.
std::shared_ptr<vd::ImageEnt> frmBackgroundImageEditor::Image() const
{
    return vd::entityCast<vd::ImageEnt>(GetBackGroundImageObject(Drawing(), m_row, m_column));
}

// ---------------------------------------------------------------------------------------
// Building the window

void frmBackgroundImageEditor::MakeRepeating(QToolButton *button, std::function<void()> action,
                                             std::function<int()> firstMs, std::function<int()> repeatMs)
{
    // A press runs the action once and starts a single-shot timer with firstMs. Each timeout runs
    // the action again, while the button is still down and enabled, and re-arms with repeatMs (at
    // least 1 ms). Release stops the timer. The delays are read at each press and tick, so they
    // follow the current zoom.
    auto *timer = new QTimer(button);
    timer->setSingleShot(true);
    connect(button, &QToolButton::pressed, this, [=] {
        if (!button->isEnabled())
            return;
        action();
        timer->start(firstMs());
    });
    connect(timer, &QTimer::timeout, this, [=] {
        if (!button->isDown() || !button->isEnabled())
            return;
        action();
        timer->start(std::max(1, repeatMs()));
    });
    connect(button, &QToolButton::released, timer, &QTimer::stop);
}

void frmBackgroundImageEditor::BuildWindow()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, TableColour(0, QColor(240, 240, 240)));
    setPalette(pal);
    setAutoFillBackground(true);

    // Zoom row on top, then the drawing beside the fixed-width panel, then Ok and Cancel. The
    // progress label is outside every layout and is placed by ShowProgressLabel.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 2, 0, 8);
    outer->setSpacing(3);

    // Zoom toolbar, centred over the drawing.
    auto *zoomRow = new QHBoxLayout;
    zoomRow->addStretch();
    // "Zoom Previous" is a word, not a curved arrow: that reads as undo.
    const char *const zoomText[] = {"+", "\xe2\x88\x92", "\xe2\xa4\xa2", "Prev"};
    const char *const zoomTips[] = {"Zoom In", "Zoom Out", "Zoom Extents", "Zoom Previous"};
    for (int i = 0; i < 4; ++i) {
        QToolButton *b = ToolButton(this, QString::fromUtf8(zoomText[i]), QString::fromLatin1(zoomTips[i]));
        b->setObjectName(QStringLiteral("cttbZoom%1").arg(i + 1));
        m_zoom[size_t(i)] = b;
        zoomRow->addWidget(b);
        const int mode = i + 1;
        if (mode <= 2) {
            // The press remembers the view; the repeats that follow do not.
            connect(b, &QToolButton::pressed, this, [this] { m_zoomButton = 0; });
            MakeRepeating(
                b,
                [this, mode] {
                    ZoomView(mode, m_zoomButton == 0, false);
                    m_zoomButton = 1;
                },
                [] { return 550; }, [] { return 50; });
            connect(b, &QToolButton::released, this, [this] { m_view->setFocus(); });
        } else {
            connect(b, &QToolButton::clicked, this, [this, mode] {
                ZoomView(mode, true, false);
                m_view->setFocus();
            });
        }
    }
    // "Prev" stays disabled until a zoom has remembered a view.
    m_zoom[3]->setEnabled(false);
    zoomRow->addSpacing(16);
    m_undoButton = ToolButton(this, QStringLiteral("Undo"), QStringLiteral("Undo The Last Change To The Image (Ctrl+Z)"));
    m_undoButton->setObjectName(QStringLiteral("cmdUndo"));
    m_undoButton->setEnabled(false);
    connect(m_undoButton, &QToolButton::clicked, this, &frmBackgroundImageEditor::UndoClick);
    zoomRow->addWidget(m_undoButton);
    auto *undoKey = new QShortcut(QKeySequence::Undo, this);
    connect(undoKey, &QShortcut::activated, this, &frmBackgroundImageEditor::UndoClick);
    zoomRow->addStretch();
    // Spacing as wide as the side panel centres the zoom buttons over the drawing, not over the
    // whole window.
    zoomRow->addSpacing(kPanelWidth);
    outer->addLayout(zoomRow);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    m_view = new vd::DrawingView(this);
    m_view->setObjectName(QStringLiteral("VDPro1"));
    m_view->setCursorMode(1);
    connect(m_view, &vd::DrawingView::mouseDown, this, &frmBackgroundImageEditor::DrawingMouseDown);
    connect(m_view, &vd::DrawingView::mouseMove, this, &frmBackgroundImageEditor::DrawingMouseMove);
    connect(m_view, &vd::DrawingView::mouseUp, this, &frmBackgroundImageEditor::DrawingMouseUp);
    connect(m_view, &vd::DrawingView::wheel, this, &frmBackgroundImageEditor::DrawingWheel);
    middle->addWidget(m_view, 1);

    m_panelScroll = new QScrollArea(this);
    m_panelScroll->setObjectName(QStringLiteral("picProperties0"));
    m_panelScroll->setFixedWidth(kPanelWidth);
    m_panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_panelScroll->setWidgetResizable(true);
    m_panelScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_panelScroll->setFrameShape(QFrame::NoFrame);
    m_panelScroll->setWidget(BuildPanel());
    // Opaque and in front: nothing of the drawing may show through the panel.
    m_panelScroll->setAutoFillBackground(true);
    m_panelScroll->viewport()->setAutoFillBackground(true);
    middle->addWidget(m_panelScroll);
    m_panelScroll->raise();
    outer->addLayout(middle, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const char *const captions[] = {"Ok", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(captions[i]), this);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        b->setMinimumWidth(90);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        m_buttons[size_t(i)] = b;
        buttons->addWidget(b);
        if (i == 0)
            buttons->addSpacing(12);
    }
    buttons->addStretch();
    outer->addSpacing(6);
    outer->addLayout(buttons);
    // Enter or "Set Degrees" in the angle box go through TakeTypedAngle, and its refusal text is
    // shown through the message hook.
    SetValueBoxRule(m_angleEdit, {QStringLiteral("Valid Angles"), [this] { return TakeTypedAngle(); },
                                  [](const QString &message, const QString &title) {
                                      BackgroundEditorServices.ShowMessage(message, MsgInformation, title);
                                  },
                                  {m_setDegrees, m_buttons[1]}});

    // Hidden until a long load or save shows it over the middle of the dialog.
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("picProgressLabel"));
    m_progress->setAlignment(Qt::AlignCenter);
    m_progress->setAutoFillBackground(true);
    QPalette prog = m_progress->palette();
    prog.setColor(QPalette::Window, QColor(220, 240, 255));
    m_progress->setPalette(prog);
    m_progress->setFrameShape(QFrame::Box);
    m_progress->hide();
}

// Builds the side panel: image file, position, size, rotation, saved DPI and display areas.
QWidget *frmBackgroundImageEditor::BuildPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("picProperties1"));
    // Narrow enough to leave room for the scroll bar inside the 322-pixel panel.
    panel->setMaximumWidth(kPanelWidth - 20);
    panel->setAutoFillBackground(true);
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(8, 6, 8, 6);
    v->setSpacing(4);

    // Image file.
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("File:"), panel));
    m_fileName = new QLabel(panel);
    m_fileName->setObjectName(QStringLiteral("lblFileName1"));
    m_fileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fileRow->addWidget(m_fileName, 1);
    v->addWidget(Heading(QStringLiteral("Image"), panel));
    v->addLayout(fileRow);
    auto *fileButtons = new QHBoxLayout;
    m_browse = new QPushButton(QStringLiteral("Browse For Image..."), panel);
    m_clear = new QPushButton(QStringLiteral("Remove Image"), panel);
    connect(m_browse, &QPushButton::clicked, this, &frmBackgroundImageEditor::BrowseClick);
    connect(m_clear, &QPushButton::clicked, this, &frmBackgroundImageEditor::ClearClick);
    fileButtons->addWidget(m_browse);
    fileButtons->addWidget(m_clear);
    v->addLayout(fileButtons);
    v->addWidget(Separator(panel));

    // Position.
    v->addWidget(Heading(QStringLiteral("Position"), panel));
    auto *pos = new QGridLayout;
    pos->addWidget(new QLabel(QStringLiteral("Left: "), panel), 0, 0);
    pos->addWidget(new QLabel(QStringLiteral("Top: "), panel), 1, 0);
    m_left = new QLabel(panel);
    m_top = new QLabel(panel);
    pos->addWidget(m_left, 0, 1);
    pos->addWidget(m_top, 1, 1);
    pos->setColumnStretch(1, 1);
    v->addLayout(pos);
    m_positionBar = new QWidget(panel);
    auto *pb = new QHBoxLayout(m_positionBar);
    pb->setContentsMargins(0, 0, 0, 0);
    const char *const arrows[] = {"\xe2\x86\x90", "\xe2\x86\x92", "\xe2\x86\x91", "\xe2\x86\x93"};
    const char *const moveTips[] = {"Move Left", "Move Right", "Move Up", "Move Down"};
    for (int i = 0; i < 4; ++i) {
        QToolButton *b = ToolButton(m_positionBar, QString::fromUtf8(arrows[i]), QString::fromLatin1(moveTips[i]));
        m_positionButtons[size_t(i)] = b;
        const int direction = i + 1;
        // The undo push is connected before the repeat handler, so a held button pushes one undo
        // step per press and its repeats share it. Each repeat nudges by one screen pixel. The
        // interval is the pixel size times 1000 ms, capped at 350: a pixel size of 0.01 repeats
        // every 10 ms.
        connect(b, &QToolButton::pressed, this, [this, b] {
            if (b->isEnabled() && Image())
                PushUndo();
        });
        MakeRepeating(
            b, [this, direction] { NudgeImage(direction, PixelSize()); }, [] { return 500; },
            [this] { return int(std::lround(std::min(PixelSize(), 0.35) * 1000)); });
        pb->addWidget(b);
    }
    pb->addStretch();
    v->addWidget(m_positionBar);
    m_alignBar = new QWidget(panel);
    auto *ab = new QHBoxLayout(m_alignBar);
    ab->setContentsMargins(0, 0, 0, 0);
    const char *const alignText[] = {"\xe2\x94\x94", "\xe2\x94\x8c", "\xe2\x94\x90", "\xe2\x94\x98", "\xe2\x97\xbb"};
    const char *const alignTips[] = {"Align To Lower Left Page Corner", "Align To Upper Left Page Corner",
                                     "Align To Upper Right Page Corner", "Align To Lower Right Page Corner",
                                     "Align To Page Center"};
    for (int i = 0; i < 5; ++i) {
        QToolButton *b = ToolButton(m_alignBar, QString::fromUtf8(alignText[i]), QString::fromLatin1(alignTips[i]));
        // Each press is one undo step followed by one alignment; alignment buttons do not repeat.
        connect(b, &QToolButton::pressed, this, [this, i] {
            if (Image())
                PushUndo();
            AlignImage(i + 1);
        });
        connect(b, &QToolButton::released, this, [this] { m_view->setFocus(); });
        ab->addWidget(b);
    }
    ab->addStretch();
    v->addWidget(m_alignBar);
    v->addWidget(Separator(panel));

    // Size.
    v->addWidget(Heading(QStringLiteral("Size"), panel));
    auto *size = new QGridLayout;
    size->addWidget(new QLabel(QStringLiteral("Width:"), panel), 0, 0);
    size->addWidget(new QLabel(QStringLiteral("Height:"), panel), 1, 0);
    m_width = new QLabel(panel);
    m_height = new QLabel(panel);
    size->addWidget(m_width, 0, 1);
    size->addWidget(m_height, 1, 1);
    size->setColumnStretch(1, 1);
    v->addLayout(size);
    m_sizeBar = new QWidget(panel);
    auto *sb = new QHBoxLayout(m_sizeBar);
    sb->setContentsMargins(0, 0, 0, 0);
    const struct
    {
        int button;
        const char *text, *tip;
    } sizeButtons[] = {{1, "\xe2\x87\xb2", "Increase The Image's Height/Width Proportionally"},
                       {2, "\xe2\x87\xb1", "Decrease The Image's Height/Width Proportionally"},
                       {4, "\xe2\x86\x94", "Set The Image Width To The Page Work Area Width"},
                       {5, "\xe2\x86\x95", "Set The Image Height To The Page Work Area Height"}};
    for (const auto &s : sizeButtons) {
        QToolButton *b = ToolButton(m_sizeBar, QString::fromUtf8(s.text), QString::fromLatin1(s.tip));
        const int button = s.button;
        // Buttons 1 and 2 go to slots 0 and 1, and 4 and 5 to slots 2 and 3, as SizeToolButton
        // reads them back. There is no button 3 on the panel.
        m_sizeButtons[size_t(button <= 2 ? button - 1 : button - 2)] = b;
        connect(b, &QToolButton::pressed, this, [this, b] {
            if (b->isEnabled() && Image())
                PushUndo();
        });
        // Grow and shrink repeat while held; the two fit-to-work-area buttons act once per press.
        if (button <= 2)
            MakeRepeating(
                b, [this, button] { SizeButton(button); }, [] { return 500; },
                [this] { return int(std::lround(std::min(PixelSize(), 0.35) * 1000)); });
        else
            connect(b, &QToolButton::pressed, this, [this, button] { SizeButton(button); });
        connect(b, &QToolButton::released, this, [this] { m_view->setFocus(); });
        sb->addWidget(b);
        if (button == 2)
            sb->addSpacing(8);
    }
    sb->addStretch();
    v->addWidget(m_sizeBar);
    auto *custom = new QVBoxLayout;
    m_setWidth = new QPushButton(QStringLiteral("Set Custom Width..."), panel);
    m_setHeight = new QPushButton(QStringLiteral("Set Custom Height..."), panel);
    connect(m_setWidth, &QPushButton::clicked, this, [this] { SetCustomSize(true); });
    connect(m_setHeight, &QPushButton::clicked, this, [this] { SetCustomSize(false); });
    custom->addWidget(m_setWidth);
    custom->addWidget(m_setHeight);
    v->addLayout(custom);
    v->addWidget(Separator(panel));

    // Rotation.
    m_angle = new QLabel(QStringLiteral("Angle:"), panel);
    m_angle->setObjectName(QStringLiteral("lblAngle"));
    QFont bold = m_angle->font();
    bold.setBold(true);
    m_angle->setFont(bold);
    v->addWidget(m_angle);
    m_rotateBar = new QWidget(panel);
    auto *rb = new QHBoxLayout(m_rotateBar);
    rb->setContentsMargins(0, 0, 0, 0);
    rb->setSpacing(1);
    const char *const steps[] = {"1\xc2\xb0", "15\xc2\xb0", "22.5\xc2\xb0", "45\xc2\xb0", "90\xc2\xb0", "180\xc2\xb0"};
    const char *const stepTips[] = {"Rotate By 1\xc2\xb0",
                                    "Rotate To The Next 15\xc2\xb0 Position",
                                    "Rotate To The Next 22.5\xc2\xb0 Position",
                                    "Rotate To The Next 45\xc2\xb0 Position",
                                    "Rotate To The Next 90\xc2\xb0 Position",
                                    "Rotate To The Next 180\xc2\xb0 Position"};
    // Steps in degrees. The repeat interval is 600 * step / 180 ms, so 1° repeats every 3 ms, 15°
    // every 50 ms and 180° every 600 ms.
    static const double stepValues[] = {1, 15, 22.5, 45, 90, 180};
    for (int i = 0; i < 6; ++i) {
        QToolButton *b = ToolButton(m_rotateBar, QString::fromUtf8(steps[i]), QString::fromUtf8(stepTips[i]) + kRotateTip);
        b->setMinimumWidth(36);
        const double step = stepValues[i];
        connect(b, &QToolButton::pressed, this, [this, b] {
            if (b->isEnabled() && Image())
                PushUndo();
        });
        MakeRepeating(
            b, [this, i] { RotateButton(i + 1); }, [] { return 350; },
            [step] { return int(std::lround(600.0 * step / 180.0)); });
        connect(b, &QToolButton::released, this, [this] { m_view->setFocus(); });
        m_rotateButtons[size_t(i)] = b;
        rb->addWidget(b);
    }
    rb->addSpacing(4);
    QToolButton *direction = ToolButton(m_rotateBar, QString::fromUtf8("\xe2\x87\x84"),
                                        QStringLiteral("Change The Rotation Direction For The Controls"));
    // Flips the direction all six step buttons turn; it does not change the image.
    connect(direction, &QToolButton::clicked, this, [this] { RotateButton(8); });
    rb->addWidget(direction);
    rb->addStretch();
    v->addWidget(m_rotateBar);
    auto *degrees = new QHBoxLayout;
    m_setDegrees = new QPushButton(QStringLiteral("Set Degrees"), panel);
    m_angleEdit = new QLineEdit(QStringLiteral("0"), panel);
    m_angleEdit->setObjectName(QStringLiteral("cteditBackgroundImageRotate"));
    m_angleEdit->setMaximumWidth(90);
    MakeValueBox(m_angleEdit);
    connect(m_setDegrees, &QPushButton::clicked, this, &frmBackgroundImageEditor::SetDegreesClick);
    connect(m_angleEdit, &QLineEdit::returnPressed, this, &frmBackgroundImageEditor::SetDegreesClick);
    degrees->addWidget(m_setDegrees);
    degrees->addWidget(m_angleEdit);
    degrees->addStretch();
    v->addLayout(degrees);
    v->addWidget(Separator(panel));

    // DPI of the saved image.
    v->addWidget(Heading(QStringLiteral("Saved Image DPI Setting:"), panel));
    auto *dpiRow = new QHBoxLayout;
    const long dpis[] = {96, 150, 200, 250, 300};
    for (int i = 0; i < 5; ++i) {
        auto *o = new QRadioButton(QString::number(dpis[i]), panel);
        o->setObjectName(QStringLiteral("ctoptBackgroundImageDPI%1").arg(i));
        // The DPI is taken from the button's caption, so the caption must start with the number.
        connect(o, &QRadioButton::clicked, this, [this, o] { PRV_RetSourceImageDPI = long(LeadingValue(o->text())); });
        m_dpi[size_t(i)] = o;
        dpiRow->addWidget(o);
    }
    dpiRow->addStretch();
    v->addLayout(dpiRow);
    v->addWidget(Separator(panel));

    // Display areas.
    v->addWidget(Heading(QStringLiteral("Display Areas:"), panel));
    auto *areas = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        auto *c = new QCheckBox(QString::fromLatin1(kLayerCaptions[size_t(i)]), panel);
        c->setObjectName(QStringLiteral("ctchkBackgroundImageLayers%1").arg(i));
        // A checkbox freezes or thaws its category layer and redraws at once.
        connect(c, &QCheckBox::clicked, this, [this, i](bool on) {
            SetLayerShown(i, on);
            Redraw();
        });
        m_layers[size_t(i)] = c;
        areas->addWidget(c, i, 0);
    }
    v->addLayout(areas);
    v->addStretch();

    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, TableColour(0, QColor(240, 240, 240)));
    panel->setPalette(pal);
    const QColor captions = TableColour(12, QColor(0, 0, 200));
    for (QPushButton *b : {m_setDegrees, m_setWidth, m_setHeight, m_browse, m_clear})
        SetButtonTextColour(b, captions);
    return panel;
}

// ---------------------------------------------------------------------------------------
// Set-up, settings, layout

void frmBackgroundImageEditor::Setup(long pageNumber)
{
    // Order matters here. The page and row/column must be set before CreateDocumentPage and
    // Image(), and the DPI must be settled before SetDPIControl. The undo list is cleared after
    // the image is highlighted, so the opening state is the first one restored.
    LogLine(QStringLiteral("  - frmBackgroundImageEditor Setup Enter"));
    LogLine(QStringLiteral("      - SetVDdrawColorPalette"));
    SetVDdrawColorPalette(*m_view);
    LogLine(QStringLiteral("      - SetVDrawBackColor"));
    SetDrawingBackColor(*m_view, ColorTable[0] > 0 ? ColorTable[0] : 0xF0F0F0);
    LogLine(QStringLiteral("      - Set Back Colors"));
    LogLine(QStringLiteral("      - Set Mousepointer"));
    LogLine(QStringLiteral("      - Set IgnoreLockLayers"));
    LogLine(QStringLiteral("      - GetAppConfigInfo"));
    PlaceWindow(*this, ReadWindowPlaceOnScreen(kSection, 0.75, 0.75));
    // Set only once the window is placed, so the destructor saves settings only for a dialog that
    // got this far.
    m_setupDone = true;
    LogLine(QStringLiteral("      - SetWindowState"));
    LogLine(QStringLiteral("      - Set page/col/row"));
    m_page = pageNumber;
    FloorPlanPageColumnRow(pageNumber, m_column, m_row);
    LogLine(QStringLiteral("      - Page Number/Col/Row: %1/%2/%3").arg(m_page).arg(m_column).arg(m_row));

    LogLine(QStringLiteral("      - CreateDocumentPage"));
    EditorSourceInfo source;
    const QString error = CreateDocumentPage(Drawing(), pageNumber, source);
    PRV_RetSourceImagePath = source.SourcePath;
    PRV_RetSourceImagePDFPageNumber = source.PdfPage;
    PRV_RetSourceImageDPI = source.Dpi;
    // A build error is shown, but setup carries on with whatever the drawing holds.
    if (!error.isEmpty()) {
        LogLine(QStringLiteral("      - Error: ") + error);
        BackgroundEditorServices.ShowMessage(error, MsgInformation, QStringLiteral("  Background Image Error"));
    }
    // Dpi 0 means no stored image supplied one. The saved setting is used instead, defaulting to
    // 150 and kept within 96..300 and the five listed values.
    if (PRV_RetSourceImageDPI == 0)
        PRV_RetSourceImageDPI = long(ReadSetting(kSection, QStringLiteral("DPI"), 150, {96, 300, true, PastEnd::Default, PastEnd::Default, {96, 150, 200, 250, 300}}));
    LogLine(QStringLiteral("      - DPI setting: %1").arg(PRV_RetSourceImageDPI));
    LogLine(QStringLiteral("      - MoveAllCategoryPagesToBack"));
    MoveAllCategoryPagesToBack(Drawing());
    LogLine(QStringLiteral("      - SetViewCheckboxes"));
    SetViewCheckboxes();
    LogLine(QStringLiteral("      - SetDPIControl"));
    SetDPIControl(PRV_RetSourceImageDPI);
    LogLine(QStringLiteral("      - GetBackgroundImageObject"));
    std::shared_ptr<vd::ImageEnt> image = Image();
    LogLine(QStringLiteral("      - SetAngleLabel"));
    SetAngleLabel(image);
    LogLine(QStringLiteral("      - SetPositionLabel"));
    SetPositionLabel(image);
    LogLine(QStringLiteral("      - SetSizeLabel"));
    SetSizeLabel(image);
    // Remembers whether the page opened with an image. SetOKButton keeps Ok enabled after a remove
    // so the removal can be confirmed.
    m_imageIncluded = image != nullptr;
    LogLine(QStringLiteral("      - ImageIncluded = ") + (m_imageIncluded ? QStringLiteral("True") : QStringLiteral("False")));
    if (image) {
        image->setShowGrips(true);
        image->setHighLight(1);
    }
    LogLine(QStringLiteral("      - Set Image Control Colors"));
    m_angleEdit->setText(QStringLiteral("0"));
    LogLine(QStringLiteral("      - Move Objects"));
    m_undo.clear();
    UpdateUndoButton();
    LogLine(QStringLiteral("      - SetControls"));
    SetControls();
    LogLine(QStringLiteral("      - SetOKButton"));
    SetOKButton();
    LogLine(QStringLiteral("      - RestoreMousePointer"));
    m_view->control().zoom(QStringLiteral("e"));
    LogLine(QStringLiteral("  - frmBackgroundImageEditor Setup Exit Procedure"));
}

void frmBackgroundImageEditor::SaveAppConfigInfo()
{
    WriteWindowPlace(kSection, ShownPlace(*this));
    WriteIniSetting(kSection, QStringLiteral("DPI"), QString::number(PRV_RetSourceImageDPI));
    for (int i = 0; i < 6; ++i) {
        // A disabled box, whose layer is missing, is saved as shown, so a page without that layer
        // does not switch it off for the next page.
        const bool shown = !m_layers[size_t(i)]->isEnabled() || m_layers[size_t(i)]->isChecked();
        WriteIniSetting(kSection, GetCategoryLayerName(1, i) + QStringLiteral(" Checkbox"),
                        shown ? QStringLiteral("True") : QStringLiteral("False"));
    }
}

void frmBackgroundImageEditor::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Zooms to extents and takes focus only on the first show.
    if (!m_activated) {
        m_activated = true;
        m_view->control().zoom(QStringLiteral("e"));
        Redraw();
        m_view->setFocus();
    }
}

void frmBackgroundImageEditor::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // The current size goes back in twips (pixels × 15), because ShowProgressLabel divides by 15.
    if (m_progress->isVisible())
        ShowProgressLabel(true, m_progress->text(), m_progress->width() * 15, m_progress->height() * 15);
}

void frmBackgroundImageEditor::reject()
{
    // The close box and Escape cancel.
    PRV_Cancel = true;
    // Sets PRV_Cancel before closing, so ApplyBackgroundImageEditorResult leaves the project
    // unchanged.
    QDialog::reject();
}

void frmBackgroundImageEditor::ShowProgressLabel(bool show, const QString &text, int width, int height)
{
    if (!show) {
        m_progress->hide();
        return;
    }
    // Sizes in twips as the callers give them.
    m_progress->resize((width > 0 ? width : 4005) / 15, (height > 0 ? height : 585) / 15);
    m_progress->move((this->width() - m_progress->width()) / 2, (this->height() - m_progress->height()) / 2 - 450 / 15);
    m_progress->setText(text);
    m_progress->show();
    m_progress->raise();
    m_progress->repaint();
}

// ---------------------------------------------------------------------------------------
// Labels and control states

void frmBackgroundImageEditor::SetAngleLabel(const vd::EntityPtr &image)
{
    auto img = vd::entityCast<vd::ImageEnt>(image);
    if (!img) {
        m_angle->setText(QStringLiteral("Angle:"));
        return;
    }
    // Non-negative angles get a leading space so their digits line up with those of negative
    // angles, which start with a minus sign.
    const double degrees = RadiansToDegrees(img->rotation());
    const QString number = QString::number(degrees, 'g', 10);
    m_angle->setText(QStringLiteral("Angle: ") + (degrees < 0 ? number : QStringLiteral(" ") + number) +
                     QChar(0x00B0));
}

// Top is measured down from the page's MaxY to the image's top edge, insertion y plus height.
// Example: MaxY 8.5, insertion y 1 and height 6 give 1.5. An invalid page uses MinX 0 and the
// paper height as MaxY.
void frmBackgroundImageEditor::SetPositionLabel(const vd::EntityPtr &image)
{
    auto img = vd::entityCast<vd::ImageEnt>(image);
    if (!img) {
        m_left->clear();
        m_top->clear();
        return;
    }
    // Measured from the page's own paper corner, so every page of the grid reads alike.
    const std::vector<PageRect> rects = FloorPlanPageRects();
    PageRect page;
    if (m_page >= 1 && size_t(m_page) < rects.size())
        page = rects[size_t(m_page)];
    else {
        double w = 0, h = 0;
        FloorPlanPaperSize(w, h);
        page.MaxY = h;
    }
    m_left->setText(LengthText(img->insertionPoint().x - page.MinX));
    m_top->setText(LengthText(page.MaxY - (img->insertionPoint().y + img->height())));
}

void frmBackgroundImageEditor::SetSizeLabel(const vd::EntityPtr &image)
{
    auto img = vd::entityCast<vd::ImageEnt>(image);
    if (!img) {
        m_width->clear();
        m_height->clear();
        return;
    }
    m_width->setText(LengthText(img->width()));
    m_height->setText(LengthText(img->height()));
}

void frmBackgroundImageEditor::SetControls()
{
    std::shared_ptr<vd::ImageEnt> image = Image();
    if (!image)
        m_fileName->setText(QStringLiteral("<No Image Loaded>"));
    else
        m_fileName->setText(cFileIO().GetFileName(BackgroundImageSourcePath(*image)));
    // Every image tool is disabled without an image; Browse, the DPI choice and the display areas
    // stay usable.
    const bool on = image != nullptr;
    for (QWidget *w : std::initializer_list<QWidget *>{m_clear, m_setWidth, m_setHeight, m_setDegrees, m_positionBar,
                                                       m_rotateBar, m_sizeBar, m_alignBar, m_angleEdit})
        w->setEnabled(on);
    SetSizeLabel(image);
    SetPositionLabel(image);
    SetAngleLabel(image);
}

// Ok is enabled while an image exists, or when the page opened with one, so removing it can be
// confirmed.
void frmBackgroundImageEditor::SetOKButton() { m_buttons[0]->setEnabled(m_imageIncluded || Image() != nullptr); }

void frmBackgroundImageEditor::SetDPIControl(long dpi)
{
    const int index = DpiOptionIndex(dpi);
    for (int i = 0; i < 5; ++i) {
        // Auto-exclusive is switched off while setting, so every button can be unchecked when the
        // DPI matches none of them.
        m_dpi[size_t(i)]->setAutoExclusive(false);
        m_dpi[size_t(i)]->setChecked(i == index);
        m_dpi[size_t(i)]->setAutoExclusive(true);
    }
}

void frmBackgroundImageEditor::SetLayerShown(int index, bool shown)
{
    if (vd::Layer *layer = Drawing().layers().find(GetCategoryLayerName(1, index)))
        layer->setFrozen(!shown);
}

void frmBackgroundImageEditor::SetViewCheckboxes()
{
    for (int i = 0; i < 6; ++i) {
        QCheckBox *box = m_layers[size_t(i)];
        // A category layer missing from the editor disables and unchecks its box. Present layers
        // take their stored state, which defaults to "True", and are frozen or thawed to match.
        const bool present = Drawing().layers().find(GetCategoryLayerName(1, i)) != nullptr;
        box->setEnabled(present);
        if (!present) {
            box->setChecked(false);
            continue;
        }
        const bool shown = ReadIniSetting(kSection, GetCategoryLayerName(1, i) + QStringLiteral(" Checkbox"),
                                          QStringLiteral("True"))
                               .compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
        box->setChecked(shown);
        SetLayerShown(i, shown);
    }
    Redraw();
}

// ---------------------------------------------------------------------------------------
// View

double frmBackgroundImageEditor::PixelSize() const { return m_view->control().pixelSize(); }

void frmBackgroundImageEditor::Redraw()
{
    m_view->control().redraw();
    m_view->update();
}

// Modes: 1 zoom in, 2 zoom out, 3 extents, 4 previous. Zoom in stops at a pixel size of 0.0002 and
// zoom out at 0.5. The two factors are 1.15 and its reciprocal, so an in followed by an out
// returns to the same scale.
void frmBackgroundImageEditor::ZoomView(int mode, bool remember, bool repeat)
{
    (void)repeat; // the zoom buttons repeat through their own timers
    vd::ViewState &view = m_view->view();
    auto current = [&] { return std::array<double, 3>{view.viewSize(), view.center().x, view.center().y}; };
    switch (mode) {
    case 1:
    case 2: {
        const double px = PixelSize();
        if ((mode == 1 && px <= 0.0002) || (mode == 2 && px >= 0.5))
            return;
        if (remember) {
            m_editorView = current();
            m_zoom[3]->setEnabled(true);
        }
        m_view->control().zoom(QStringLiteral("s"), mode == 1 ? 1.15 : 0.8695652173913044);
        break;
    }
    case 3: {
        const std::array<double, 3> before = current();
        m_view->control().zoom(QStringLiteral("e"));
        // Extents remembers the old view only when the view size actually changed.
        if (view.viewSize() != before[0]) {
            m_editorView = before;
            m_zoom[3]->setEnabled(true);
        }
        break;
    }
    case 4: {
        // A remembered size of zero or less counts as nothing remembered. Otherwise the current
        // view and the remembered one swap, so repeated "Prev" presses go back and forth between
        // two views.
        if (m_editorView[0] <= 0)
            return;
        const std::array<double, 3> now = current();
        view.setViewSize(m_editorView[0]);
        view.setCenter({m_editorView[1], m_editorView[2]});
        m_editorView = now;
        m_zoom[3]->setEnabled(true);
        break;
    }
    default:
        return;
    }
    Redraw();
}

void frmBackgroundImageEditor::DrawingWheel(vd::ViewWheelEvent *e)
{
    // A negative wheel delta zooms in and a positive one zooms out, without remembering the view.
    e->cancel = true;
    if (e->delta < 0)
        ZoomView(1, false, false);
    else if (e->delta > 0)
        ZoomView(2, false, false);
}

// ---------------------------------------------------------------------------------------
// Browse, Clear, Ok, Cancel

void frmBackgroundImageEditor::BrowseClick()
{
    // Browse is disabled while the pickers run. For a PDF, a single-page file uses page 1 and a
    // longer one asks for the page. The chosen page is rendered at the current DPI into a temp
    // .bmp, which is loaded with the PDF path as its source and deleted at the end. Only an actual
    // load pushes an undo step.
    m_browse->setEnabled(false);
    m_browse->repaint();
    QString error;
    QString tempFile;
    std::shared_ptr<vd::ImageEnt> current = Image();
    const QString currentFile = current ? BackgroundImageSourcePath(*current) : QString();
    QString filter = ImageBrowseFileExt;
    const QString path = BackgroundEditorServices.PickImageFile(currentFile, BackgroundImagePath, filter);
    bool load = !path.isEmpty();
    QString picture = path;
    if (load) {
        ImageBrowseFileExt = filter;
        BackgroundImagePath = QFileInfo(path).absolutePath();
        PRV_RetSourceImagePath = path;
        if (path.right(4).toUpper() == QLatin1String(".PDF")) {
            frmPDFPageSelect picker(this);
            if (picker.Setup(path, false) != 0) {
                load = false;
                BackgroundEditorServices.ShowMessage(QStringLiteral("There was a problem loading this PDF file."),
                                                     MsgExclamation, QStringLiteral("Error Loading File"));
            } else if (picker.PRV_RetPDFTotalPages < 2) {
                PRV_RetSourceImagePDFPageNumber = 1;
            } else {
                ShowProgressLabel(false);
                BackgroundEditorServices.ShowPdfPicker(picker);
                PRV_RetSourceImagePDFPageNumber = picker.PRV_RetPageNumber;
                // A non-zero picker button counts as a cancel, and the picture is not loaded.
                if (picker.PRV_RetButton != 0)
                    load = false;
            }
            if (load) {
                ShowProgressLabel(true, QStringLiteral("Loading Image..."));
                LetMessagesRunWithoutInput();
                WaitCursor wait;
                const QString name = GetUniqueFileName(TempPath, QStringLiteral(".bmp"));
                tempFile = name.isEmpty() ? QString() : AppendToPath(TempPath, name);
                if (tempFile.isEmpty() ||
                    RenderPDFPageToImageFile(path, PRV_RetSourceImagePDFPageNumber, PRV_RetSourceImageDPI, tempFile) != 0) {
                    error = QStringLiteral("There was a problem saving the image from the PDF file. The PDF file was "
                                           "not loaded as the background image.") +
                            NewLine2 + QStringLiteral("You may need to reduce the DPI setting to a lower value.");
                    load = false;
                }
                picture = tempFile;
            }
        }
    }
    if (load) {
        WaitCursor wait;
        PushUndo();
        error = LoadEditorImage(Drawing(), m_page, picture, path);
        Redraw();
    }
    ShowProgressLabel(false);
    if (!error.isEmpty())
        BackgroundEditorServices.ShowMessage(error, MsgInformation, QStringLiteral("Image File Error"));
    if (!tempFile.isEmpty())
        DeleteFileProcedure(tempFile);
    SetControls();
    SetOKButton();
    m_browse->setEnabled(true);
    m_view->setFocus();
}

void frmBackgroundImageEditor::ClearClick()
{
    if (vd::EntityPtr image = Image()) {
        PushUndo();
        // The erase is one undo step; undoing it brings back the erased picture's clone.
        Drawing().erase(image);
        Redraw();
    }
    SetControls();
    SetOKButton();
    m_view->setFocus();
}

void frmBackgroundImageEditor::Command1_Click(int index)
{
    // Index 1 is Cancel.
    if (index == 1) {
        PRV_Cancel = true;
        QDialog::reject();
        return;
    }
    // Without an image, Ok accepts with an empty clipped path, which the caller reads as "remove
    // the page's image". With one, the view is disabled during the save so drawing input is
    // blocked while events run between tries.
    if (std::shared_ptr<vd::ImageEnt> image = Image()) {
        PRV_RetSourceImageRotation = image->rotation();
        PRV_RetSourceImageWidth = image->width();
        PRV_RetSourceImageX = image->insertionPoint().x;
        PRV_RetSourceImageY = image->insertionPoint().y;
        WaitCursor wait;
        ShowProgressLabel(true, QStringLiteral("Saving The Image..."));
        m_view->setEnabled(false);
        const ClippedImageResult r = SaveClippedImage(Drawing(), m_page, PRV_RetSourceImageDPI, TempPath, {},
                                                      LetMessagesRunWithoutInput);
        m_view->setEnabled(true);
        PRV_RetError = r.Error;
        PRV_RetClippedImagePath = r.Path;
        PRV_RetClippedImageX = r.X;
        PRV_RetClippedImageY = r.Y;
        PRV_RetClippedImageWidth = r.Width;
        ShowProgressLabel(false);
    }
    accept();
}

// ---------------------------------------------------------------------------------------
// Undo

namespace {
// Once the list exceeds this, the oldest step is dropped.
constexpr size_t kUndoSteps = 25;
}

void frmBackgroundImageEditor::PushUndo()
{
    const std::shared_ptr<vd::ImageEnt> image = Image();
    // When there is no image, a null snapshot is pushed, and undoing it takes the page back to
    // having no image.
    PushUndo(image ? image->clone() : vd::EntityPtr());
}

void frmBackgroundImageEditor::PushUndo(vd::EntityPtr snapshot)
{
    m_undo.push_back(std::move(snapshot));
    if (m_undo.size() > kUndoSteps)
        m_undo.erase(m_undo.begin());
    UpdateUndoButton();
}

void frmBackgroundImageEditor::UpdateUndoButton()
{
    if (m_undoButton)
        m_undoButton->setEnabled(!m_undo.empty());
}

void frmBackgroundImageEditor::UndoClick()
{
    // Undo is ignored in the middle of a drag, so a drag's own snapshot cannot get out of step
    // with the list.
    if (m_undo.empty() || m_drag != Drag::None)
        return;
    vd::EntityPtr snapshot = m_undo.back();
    m_undo.pop_back();
    // The current image is erased first; a null snapshot leaves the page with no image.
    if (vd::EntityPtr current = Image())
        Drawing().erase(current);
    if (snapshot) {
        // The picture stays in the editor's image table (loads and removals never purge it).
        Drawing().add(snapshot);
        snapshot->setHighLight(1);
        snapshot->setShowGrips(true);
        snapshot->update();
        MoveAllCategoryPagesToBack(Drawing());
    }
    Redraw();
    SetControls();
    SetOKButton();
    UpdateUndoButton();
}

QToolButton *frmBackgroundImageEditor::SizeToolButton(int i) const
{
    return m_sizeButtons[size_t(i <= 2 ? i - 1 : i - 2)];
}

// ---------------------------------------------------------------------------------------
// Placement tools

void frmBackgroundImageEditor::NudgeImage(int direction, double step)
{
    // Directions: 1 left, 2 right, 3 up, 4 down. The move goes through the selection set "0",
    // which holds only the image and is cleared afterwards.
    std::shared_ptr<vd::ImageEnt> image = Image();
    if (!image || !m_positionBar->isEnabled())
        return;
    vd::SelectionSet *set = Drawing().sets().open(kSetZero);
    set->clear();
    set->add(image);
    const double dx = direction == 1 ? -step : (direction == 2 ? step : 0.0);
    const double dy = direction == 3 ? step : (direction == 4 ? -step : 0.0);
    TranslateSelectionSet(Drawing(), dx, dy, kSetZero);
    SetPositionLabel(image);
    set->clear();
    Redraw();
}

void frmBackgroundImageEditor::AlignImage(int button)
{
    std::shared_ptr<vd::ImageEnt> image = Image();
    const std::vector<PageRect> rects = FloorPlanPageRects();
    // Corners use the left margin on both sides and the bottom and top margins vertically; the
    // centre uses the whole page rectangle. Bounding-box edges are matched, so a rotated image
    // aligns by its box. Example, button 1: MinX 0, LeftMargin 0.5 and box xmin 2 give mx = -1.5.
    if (!image || !m_alignBar->isEnabled() || m_page < 1 || size_t(m_page) >= rects.size())
        return;
    const PageRect p = rects[size_t(m_page)];
    const vd::Box b = image->bbox();
    const PageInfo &info = PageInfos[1];
    double mx = 0, my = 0;
    switch (button) {
    case 1: mx = p.MinX + info.LeftMargin - b.xmin; my = p.MinY + info.BottomMargin - b.ymin; break;
    case 2: mx = p.MinX + info.LeftMargin - b.xmin; my = p.MaxY - info.TopMargin - b.ymax; break;
    case 3: mx = p.MaxX - info.LeftMargin - b.xmax; my = p.MaxY - info.TopMargin - b.ymax; break;
    case 4: mx = p.MaxX - info.LeftMargin - b.xmax; my = p.MinY + info.BottomMargin - b.ymin; break;
    case 5:
        mx = (p.MinX + p.MaxX) / 2 - (b.xmin + b.xmax) / 2;
        my = (p.MinY + p.MaxY) / 2 - (b.ymin + b.ymax) / 2;
        break;
    default: return;
    }
    if (mx != 0 || my != 0) {
        const vd::Pt at = image->insertionPoint();
        image->setInsertionPoint({at.x + mx, at.y + my});
        image->update();
        Redraw();
    }
    SetPositionLabel(image);
}

void frmBackgroundImageEditor::StepImageSize(int mode, double step)
{
    std::shared_ptr<vd::ImageEnt> image = Image();
    if (!image)
        return;
    // Mode 1 changes width, mode 2 height, and mode 3 both, keeping h / w. Example: 10 x 5 with
    // step 0.01 becomes 10.01 x 5.005. In mode 3 both w + step and h + step must stay above 1,
    // which stops shrinking before either side reaches 1.
    const double w = image->width(), h = image->height();
    const double ratio = w != 0 ? h / w : 1;
    if (mode == 1 && w + step > 0)
        image->setWidth(w + step);
    else if (mode == 2 && h + step > 0)
        image->setHeight(h + step);
    else if (mode == 3 && w + step > 1 && h + step > 1) {
        image->setWidth(w + step);
        image->setHeight(h + step * ratio);
    }
    image->update();
    SetSizeLabel(image);
    SetPositionLabel(image);
    Redraw();
}

void frmBackgroundImageEditor::SizeButton(int button)
{
    std::shared_ptr<vd::ImageEnt> image = Image();
    if (!image || !m_sizeBar->isEnabled())
        return;
    // Grow and shrink step by one screen pixel in width, with the height kept in proportion.
    if (button == 1 || button == 2) {
        StepImageSize(3, button == 1 ? PixelSize() : -PixelSize());
        return;
    }
    double w = 0, h = 0;
    FloorPlanPaperSize(w, h);
    // Button 4 fits the bounding-box width to paper width minus twice the margin; button 5 does
    // the same for the height. The image is scaled by that factor with its aspect kept. Example:
    // paper 8.5 wide, margin 0.5, box and image both 15 wide give width 7.5.
    double l = PageInfos[1].LeftMargin, t = PageInfos[1].TopMargin;
    if (PageInfos[1].Orientation == 2)
        std::swap(l, t);
    const vd::Box b = image->bbox();
    const double oldW = image->width(), oldH = image->height();
    if (button == 4 && b.xmax > b.xmin && oldW != 0) {
        const double newW = oldW * (w - 2 * l) / (b.xmax - b.xmin);
        image->setWidth(newW);
        image->setHeight(oldH / oldW * newW);
    } else if (button == 5 && b.ymax > b.ymin && oldH != 0) {
        const double newH = oldH * (h - 2 * t) / (b.ymax - b.ymin);
        image->setHeight(newH);
        image->setWidth(oldW / oldH * newH);
    } else {
        return;
    }
    image->update();
    SetSizeLabel(image);
    SetPositionLabel(image);
    Redraw();
}

void frmBackgroundImageEditor::SetCustomSize(bool width)
{
    std::shared_ptr<vd::ImageEnt> image = Image();
    if (!image)
        return;
    CustomSizeRequest request;
    request.SetupType = width ? 22 : 23;
    request.Value1 = width ? image->width() : image->height();
    request.Minimum1 = 1;
    request.Maximum1 = 99;
    request.Caption = QStringLiteral(" Custom Size");
    const CustomSizeResult result = ToolServices.AskCustomSize(request);
    // A cancel, or a value not above 0, changes nothing and pushes no undo step.
    if (result.Canceled || !(result.ReturnValue0 > 0))
        return;
    PushUndo();
    const double w = image->width(), h = image->height();
    // The other side keeps the aspect: 10 x 5 with a new width of 4 becomes 4 x 2.
    if (width && w != 0) {
        image->setWidth(result.ReturnValue0);
        image->setHeight(h * result.ReturnValue0 / w);
    } else if (!width && h != 0) {
        image->setHeight(result.ReturnValue0);
        image->setWidth(w * result.ReturnValue0 / h);
    }
    image->update();
    Redraw();
    SetSizeLabel(image);
}

void frmBackgroundImageEditor::SetRotateButtonImages(bool clockwise)
{
    // Either direction mark is removed first, then the new one is put in front, so toggling never
    // stacks marks.
    m_clockwise = clockwise;
    for (QToolButton *b : m_rotateButtons) {
        QString text = b->text();
        text.remove(QChar(0x21BB)).remove(QChar(0x21BA));
        b->setText((clockwise ? QString(QChar(0x21BB)) : QString(QChar(0x21BA))) + text);
    }
}

void frmBackgroundImageEditor::RotateButton(int button)
{
    static const double steps[] = {1, 15, 22.5, 45, 90, 180};
    if (button == 8) {
        SetRotateButtonImages(!m_clockwise);
        return;
    }
    std::shared_ptr<vd::ImageEnt> image = Image();
    if (button < 1 || button > 6 || !image || !m_rotateBar->isEnabled())
        return;
    // Clockwise is negative degrees. Buttons 1 to 6 turn to the next multiple of their step from
    // the current angle, and 8 only flips the direction.
    const double degrees = m_clockwise ? -steps[button - 1] : steps[button - 1];
    RotateImageProcedure(image, degrees, -1);
    SetAngleLabel(image);
    SetPositionLabel(image);
}

void frmBackgroundImageEditor::RotateImageProcedure(const vd::EntityPtr &image, double degrees, long rotationType)
{
    auto img = vd::entityCast<vd::ImageEnt>(image);
    if (!img)
        return;
    vd::SelectionSet *set = Drawing().sets().open(kSetZero);
    set->clear();
    set->add(img);
    // Type -1 computes the next step position from the current angle; any other type uses the
    // given degrees directly as the target angle.
    const double target =
        rotationType == -1 ? ROTATETONEXTDEGREEVALUE(RadiansToDegrees(img->rotation()), degrees) : degrees;
    // The turn is read from the entity's rotation; its label is the page image's and stays.
    RotateItems(Drawing(), target, false, RotateAboutSetCentre, 0, kSetZero, false, true);
    Redraw();
    set->clear();
}

std::optional<QString> frmBackgroundImageEditor::TakeTypedAngle()
{
    std::shared_ptr<vd::ImageEnt> image = Image();
    if (!image)
        return std::nullopt;
    QString problem;
    const std::optional<double> typed = TypedNumber(m_angleEdit->text(), QStringLiteral("angle"), &problem);
    // A value that does not parse, or lies outside ±359.99, returns the refusal text. An undo step
    // is pushed only for an accepted angle.
    if (!typed || *typed < -359.99 || *typed > 359.99)
        return RefusalMessage(problem, QStringLiteral("Valid angles are -359.99 to 359.99."));
    PushUndo();
    RotateImageProcedure(image, *typed, 0);
    SetAngleLabel(image);
    SetPositionLabel(image);
    return std::nullopt;
}

void frmBackgroundImageEditor::SetDegreesClick()
{
    if (Image() && TakeValueBox(m_angleEdit))
        m_view->setFocus();
}

// ---------------------------------------------------------------------------------------
// The mouse on the drawing

void frmBackgroundImageEditor::DrawingMouseDown(const vd::ViewMouseEvent &e)
{
    // Only button 1 starts a drag, and only when the press is on a grip (while grips show) or
    // within the pick distance of the image. Shift bit 2 with R held (Ctrl + R in the tooltip)
    // rotates about the box centre. A press off any grip moves, and shift bit 1 makes the move
    // choose one axis. A grip resizes from a clone taken at the press.
    m_drag = Drag::None;
    std::shared_ptr<vd::ImageEnt> image = Image();
    if (!image || e.button != 1)
        return;
    const vd::Pt p{e.rawX, e.rawY};
    const int grip = image->showGrips() ? m_view->control().gripAt(*image, p) : -1;
    const double tol = PixelSize() * vd::DrawingControl::kPickPixels;
    if (grip < 0 && !image->hitTest(p, tol))
        return;
    m_dragStart = m_dragPrevious = p;
    m_dragSnapshot = image->clone();
    if ((e.shift & 2) && GETKEYSTATE('R')) {
        m_drag = Drag::Rotate;
        const vd::Box b = image->bbox();
        m_rotateCentre = {(b.xmin + b.xmax) / 2, (b.ymin + b.ymax) / 2};
        m_rotateAngle = AngleOf(m_rotateCentre, p);
    } else if (grip < 0) {
        m_drag = Drag::Move;
        m_moveConstraint = (e.shift & 1) ? -1 : 0;
    } else {
        m_drag = Drag::Resize;
        m_dragGrip = grip;
        m_resizeOriginal = image->clone();
    }
}

void frmBackgroundImageEditor::DrawingMouseMove(const vd::ViewMouseEvent &e)
{
    // A move event without button bit 1 ends the drag, for example after a release the view did
    // not report.
    if (m_drag == Drag::None)
        return;
    std::shared_ptr<vd::ImageEnt> image = Image();
    if (!image || !(e.button & 1)) {
        m_drag = Drag::None;
        return;
    }
    vd::Pt p{e.rawX, e.rawY};
    switch (m_drag) {
    case Drag::Move: {
        // The axis is chosen on the first movement: more vertical travel locks x (2), otherwise y
        // is locked (1). Example: dx 3, dy 5 gives 2.
        if (m_moveConstraint == -1 && (p.x != m_dragStart.x || p.y != m_dragStart.y))
            m_moveConstraint = std::abs(p.x - m_dragStart.x) < std::abs(p.y - m_dragStart.y) ? 2 : 1;
        if (m_moveConstraint == 2)
            p.x = m_dragPrevious.x;
        else if (m_moveConstraint == 1)
            p.y = m_dragPrevious.y;
        if (p.x == m_dragPrevious.x && p.y == m_dragPrevious.y)
            return;
        image->move(m_dragPrevious, p);
        m_dragPrevious = p;
        SetPositionLabel(image);
        break;
    }
    case Drag::Rotate: {
        const double a = AngleOf(m_rotateCentre, p);
        if (a == m_rotateAngle)
            return;
        // The step is wrapped into (-180, 180] so crossing atan2's ±180 seam turns only a little.
        // Example: from 179 to -179 gives -358, which wraps to +2.
        double d = a - m_rotateAngle;
        while (d > 180)
            d -= 360;
        while (d <= -180)
            d += 360;
        image->rotate(m_rotateCentre, d * M_PI / 180.0);
        m_rotateAngle = a;
        SetAngleLabel(image);
        SetPositionLabel(image);
        break;
    }
    case Drag::Resize: {
        // From the shape at the press: the grabbed grip follows the cursor, the rest keeps.
        auto original = vd::entityCast<vd::ImageEnt>(m_resizeOriginal);
        auto work = vd::entityCast<vd::ImageEnt>(original->clone());
        // The shape is rebuilt from the press-time clone and the total offset, so small errors do
        // not build up over many move events.
        work->moveGrip(m_dragGrip, p.x - m_dragStart.x, p.y - m_dragStart.y);
        image->setInsertionPoint(work->insertionPoint());
        image->setWidth(work->width());
        image->setHeight(work->height());
        image->setRotation(work->rotation());
        SetSizeLabel(image);
        SetPositionLabel(image);
        break;
    }
    default: break;
    }
    image->update();
    Redraw();
}

void frmBackgroundImageEditor::DrawingMouseUp(const vd::ViewMouseEvent &)
{
    // A drag that changed the image is one undo step; a click that moved nothing is none.
    if (m_drag != Drag::None && m_dragSnapshot)
        if (std::shared_ptr<vd::ImageEnt> image = Image()) {
            auto before = vd::entityCast<vd::ImageEnt>(m_dragSnapshot);
            if (before->insertionPoint().x != image->insertionPoint().x ||
                before->insertionPoint().y != image->insertionPoint().y || before->width() != image->width() ||
                before->height() != image->height() || before->rotation() != image->rotation())
                PushUndo(m_dragSnapshot);
        }
    m_dragSnapshot.reset();
    // After a resize the image is shown highlighted with its grips again.
    if (m_drag == Drag::Resize)
        if (std::shared_ptr<vd::ImageEnt> image = Image()) {
            image->setHighLight(1);
            image->setShowGrips(true);
            image->update();
        }
    m_drag = Drag::None;
    m_resizeOriginal.reset();
    Redraw();
}
