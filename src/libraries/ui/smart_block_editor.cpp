/*
 * Copies a smart block from a calling drawing into the editor's own display-only view, explodes it
 * there, and lets the user pick a text box, symbol place or picture by clicking or by arrow and
 * tab keys, then fill or empty it. Setup must run before the dialog is shown. OK writes the edited
 * drawing to a temporary file and reads it back into the calling drawing as a new uniquely named
 * block, whose name it leaves in PRV_RetBlockName. Save as writes a smart block file instead. One
 * rectangle entity, m_frame, is moved around whichever place is picked; it is erased before every
 * write and made again afterwards. EditSelectedSmartBlock runs the editor for the main drawing's
 * selected insert, and InstallSmartBlockEditorServices points the placeholder and entry-box hooks
 * at whichever editor is open.
 */
#include "libraries/ui/smart_block_editor.h"

#include "canvas/model/canvas_input_state.h"
#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "libraries/model/library_build.h"
#include "libraries/model/smart_block_calc.h"
#include "libraries/model/smart_block_files.h"
#include "libraries/model/text_boxes.h"
#include "libraries/ui/frm_library_symbol_select.h"
#include "libraries/ui/smart_block_commands.h"
#include "platform/gui/held_disabled.h"
#include "platform/vd/vd.h"
#include "platform/view/palette_routines.h"
#include "platform/view/view.h"
#include "shell/core/app_paths.h"
#include "shell/core/delimited.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/save_failure.h"
#include "shell/core/options.h"
#include "shell/core/settings.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_services.h"
#include "shell/window/main_setup.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A QPointer, so it turns null once the editor is destroyed. The keyboard hooks installed by
// InstallSmartBlockEditorServices reach the open editor through it, and the constructor sets it.
QPointer<frmBuildingBlockItemEditor> OpenEditor;

const QString Section = QStringLiteral("Smart Block Item Editor");
// Palette indices for the highlight frame: CalculatedColour marks a text box with a nonzero calc
// kind, which is locked; PlaceColour marks every other place.
constexpr long CalculatedColour = 42;
constexpr long PlaceColour = 152;
// Zoom In scales the view by this factor and Zoom Out by its inverse.
constexpr double ZoomStep = 1.15;
// Zoom In stops once the drawing units per pixel fall to this value.
constexpr double SmallestPixel = 0.0022;
constexpr int ButtonWidth = 98;
constexpr int ButtonHeight = 27;

// Suffix that makes a copied handle reference unlike any handle of the editor's drawing.
void SuffixField(const vd::EntityPtr &e, int n)
{
    // A blank reference is left as it is, so an absent reference never turns into a lone "_".
    const QString v = TextBoxUrlField(*e, n);
    if (!v.trimmed().isEmpty())
        SetTextBoxUrlField(e, n, v + QLatin1Char('_'));
}

// Every handle reference held by a text box part gets "_" appended. A primary's own reference
// fields and each entry of its comma list are suffixed, while secondaries, boundaries and
// backgrounds have their numbered fields suffixed.
void SuffixHandleReferences(vd::Document &drawing)
{
    for (const vd::EntityPtr &e : drawing.entities()) {
        switch (TextBoxRoleOf(*e)) {
        case TextBoxPrimary: {
            SuffixField(e, TextBoxBoundaryField);
            SuffixField(e, TextBoxBackgroundField);
            SuffixField(e, TextBoxIdField);
            // SkipEmptyParts drops empty entries, so "A,,B" comes back as "A_,B_".
            QStringList lines = TextBoxUrlField(*e, TextBoxLinesField).split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (QString &h : lines)
                h += QLatin1Char('_');
            SetTextBoxUrlField(e, TextBoxLinesField, lines.join(QLatin1Char(',')));
            break;
        }
        case TextBoxSecondary:
            SuffixField(e, 2);
            break;
        case TextBoxBoundary:
        case TextBoxBackground:
            SuffixField(e, 2);
            SuffixField(e, 3);
            break;
        default:
            break;
        }
    }
}

// Boundaries are always hidden; a background is hidden only when its transparency field, trimmed,
// is exactly "1". Setup and OK both hide these parts by giving them highlight 2.
bool IsHiddenTextBoxPart(const vd::Entity &e)
{
    const int role = TextBoxRoleOf(e);
    return role == TextBoxBoundary
           || (role == TextBoxBackground && TextBoxUrlField(e, TextBoxTransparencyField).trimmed() == QLatin1String("1"));
}

// Block names are compared in upper case, so "Panel" matches "PANEL".
bool BlockInUse(const vd::Document &drawing, const QString &name)
{
    const QString upper = name.toUpper();
    const auto uses = [&](const vd::EntityPtr &e) {
        const auto ins = vd::entityCast<vd::InsertEnt>(e);
        return ins && ins->blockName().toUpper() == upper;
    };
    for (const vd::EntityPtr &e : drawing.entities())
        if (uses(e))
            return true;
    // An insert inside another block counts too: removing its block would empty it.
    for (int i = vd::BlockTable::kBuiltInCount; i < drawing.blocks().count(); ++i)
        for (const vd::EntityPtr &e : drawing.blocks().at(i)->entities())
            if (uses(e))
                return true;
    return false;
}

} // namespace

SmartBlockEditorHookTable SmartBlockEditorHooks;

SmartBlockEditorHookTable::SmartBlockEditorHookTable()
{
    // Without a chooser, Save as gets false and returns before anything is written; the editor
    // runs as a modal dialog.
    ChooseSaveFile = [](QString &, QString &) { return false; };
    RunEditor = [](frmBuildingBlockItemEditor &editor) { editor.exec(); };
}

void ResetSmartBlockEditorHooks() { SmartBlockEditorHooks = SmartBlockEditorHookTable(); }

frmBuildingBlockItemEditor::frmBuildingBlockItemEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBuildingBlockItemEditor"));
    setWindowTitle(QStringLiteral("Smart Block Editor"));
    // The settings are saved on close. The destructor saves them only when this has not already
    // happened, which it learns from m_settingsSaved.
    SaveWhenClosed(this, [this] { SaveSettings(); });
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinMaxButtonsHint);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setMinimumSize(400, 500);
    LibrariesFolder = LibrariesPath;
    TempFolder = TempPath;

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("ctToolBar1"));
    m_toolbar->setIconSize(QSize(20, 20));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QStyle *st = style();
    struct ButtonText
    {
        const char *text;
        const char *tip;
        QStyle::StandardPixmap icon;
    };
    // The position of each entry is the index ToolButton_Click switches on and the slot it takes
    // in m_buttons. A null text makes a separator, so indices 0 and 5 have no button; the order
    // must stay in step with that switch and with SetToolbarEnabling.
    const ButtonText texts[11] = {
        {nullptr, nullptr, QStyle::SP_CustomBase},
        {"Zoom Out", "Zoom out", QStyle::SP_ArrowDown},
        {"Zoom In", "Zoom in", QStyle::SP_ArrowUp},
        {"Extents", "Zoom to the whole smart block", QStyle::SP_DesktopIcon},
        {"Previous", "Previous view", QStyle::SP_ArrowBack},
        {nullptr, nullptr, QStyle::SP_CustomBase},
        {"Symbol...", "Put a library symbol into the symbol place", QStyle::SP_FileDialogContentsView},
        {"Graphic Object...", "Put a graphic object into the symbol place", QStyle::SP_DirOpenIcon},
        {"Picture...", "Load a picture into the picture place", QStyle::SP_FileIcon},
        {"Edit Text...", "Edit the text of the text box", QStyle::SP_FileDialogDetailedView},
        {"Clear", "Empty the place", QStyle::SP_DialogResetButton},
    };
    for (int i = 0; i < 11; ++i) {
        if (!texts[i].text) {
            m_toolbar->addSeparator();
            continue;
        }
        QAction *a = m_toolbar->addAction(st->standardIcon(texts[i].icon), QString::fromLatin1(texts[i].text));
        a->setToolTip(QString::fromLatin1(texts[i].tip));
        a->setObjectName(QStringLiteral("ctToolBar1_Button_%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { ToolButton_Click(i); });
        m_buttons[size_t(i)] = a;
    }
    // Previous stays off until a zoom has stored a view to go back to.
    m_buttons[4]->setEnabled(false);

    m_picture = new QWidget(this);
    m_picture->setObjectName(QStringLiteral("Picture1_0"));
    m_view = new vd::DrawingView(m_picture);
    m_view->setObjectName(QStringLiteral("vdPro1"));
    // The view is display-only. With the wheel cancelled and panning zeroed below, it changes only
    // through the toolbar.
    m_view->setDisplayOnly(true);
    m_view->setCursorMode(1);
    m_view->setFocusPolicy(Qt::StrongFocus);
    connect(m_view, &vd::DrawingView::mouseDown, this, [this](const vd::ViewMouseEvent &e) {
        // Only button 1 picks a place.
        if (e.button == 1)
            vdPro1_MouseDown(e.rawX, e.rawY);
    });
    connect(m_view, &vd::DrawingView::doubleClick, this, [this](const vd::ViewMouseEvent &) { vdPro1_DblClick(); });
    connect(m_view, &vd::DrawingView::wheel, this, [](vd::ViewWheelEvent *e) { e->cancel = true; });
    connect(m_view, &vd::DrawingView::pan, this, [](vd::ViewPanEvent *e) { e->dx = e->dy = 0; });

    const QString captions[3] = {QStringLiteral("Ok"), QStringLiteral("Cancel"), QStringLiteral("Save as...")};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(captions[i], this);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        m_commands[size_t(i)] = b;
    }
    // Save as is enabled by a change made through a double-click and disabled again by a
    // successful save.
    m_commands[2]->setEnabled(false);

    // Filtering every child as well as the dialog lets arrow and tab keys reach HandleKey
    // whichever widget has the focus.
    for (QWidget *w : std::initializer_list<QWidget *>{m_view, m_commands[0], m_commands[1], m_commands[2], m_toolbar})
        w->installEventFilter(this);
    installEventFilter(this);

    SetVDdrawColorPalette(*m_view);
    // The project's palette, when that service is set, is applied after the default one.
    if (ProjectServices.SetVDdrawColorPalette)
        ProjectServices.SetVDdrawColorPalette(m_view->doc());
    LoadSettings();
    SetToolbarEnabling();
    // The newest editor becomes the one the keyboard hooks reach.
    OpenEditor = this;
}

frmBuildingBlockItemEditor::~frmBuildingBlockItemEditor()
{
    if (!m_settingsSaved)
        SaveSettings();
}

vd::Document &frmBuildingBlockItemEditor::EditorDrawing() { return m_view->doc(); }

void frmBuildingBlockItemEditor::LoadSettings()
{
    const WindowPlace place = ReadWindowPlaceOnScreen(Section, 0.75, 0.75);
    // Maximized once shown (showEvent).
    m_maximized = place.Maximized;
    m_memory.SymbolSubCategory = ReadSettingWhole(Section, QStringLiteral("Symbol Selection SubCat"), 0, 0, 32767);
    m_memory.SymbolText = ReadIniSetting(Section, QStringLiteral("Symbol Selection SubCatDesc"), QString());
    // 0 stands for a library symbol and 1 for a graphic object, set by toolbar buttons 6 and 7. A
    // double-click on a symbol place repeats whichever was used last.
    m_lastSymbolType = ReadSettingWhole(Section, QStringLiteral("Last Symbol Type Used"), 0, 0, 1);
    PlaceWindow(*this, {place.Pixels, false});
}

void frmBuildingBlockItemEditor::SaveSettings()
{
    // This is set first, so the destructor does not save a second time.
    m_settingsSaved = true;
    WriteWindowPlace(Section, ShownPlace(*this));
    WriteIniSetting(Section, QStringLiteral("Symbol Selection SubCat"), QString::number(m_memory.SymbolSubCategory));
    WriteIniSetting(Section, QStringLiteral("Symbol Selection SubCatDesc"), m_memory.SymbolText);
    WriteIniSetting(Section, QStringLiteral("Last Symbol Type Used"), QString::number(m_lastSymbolType));
}

void frmBuildingBlockItemEditor::Setup(vd::Document &vd_pro, const QString &block_name, const QString &block_desc)
{
    LogLine(QStringLiteral("Smart Block Editor Setup"));
    // The calculations are cleared and the calling drawing is stored even when the name is blank
    // or the block is missing. The editor is then left empty, but OK still has a drawing to write
    // into.
    SmartBlockCalculations.clear();
    m_calling = &vd_pro;
    m_blockName = block_name;
    m_description = block_desc;
    if (block_name.trimmed().isEmpty())
        return;
    LogLine(QStringLiteral("    - Block: ") + block_name);
    vd::Document &editor = EditorDrawing();
    const vd::Block *source = vd_pro.blocks().find(block_name);
    if (!source)
        return;
    // Text styles from index 1 onwards are copied when the editor lacks one of that name; index 0
    // is never copied.
    for (int i = 1; i < vd_pro.textStyles().count(); ++i)
        if (!editor.textStyles().find(vd_pro.textStyles().at(i)->name()))
            vd::copyTextStyleTo(editor, *vd_pro.textStyles().at(i));
    vd::copyBlockTo(editor, vd_pro, source->name(), true);

    // Inserted at the origin with scale 1 and no rotation, then exploded, the block's entities
    // become the editor's own entities at their block coordinates.
    auto insert = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &editor));
    insert->setBlockName(source->name());
    insert->setInsertionPoint({0, 0});
    insert->setXScale(1);
    insert->setYScale(1);
    insert->setRotation(0);
    editor.add(insert);
    editor.explode(insert);

    // This has to follow the explode, because only then are the parts entities of the editor's
    // drawing.
    SuffixHandleReferences(editor);
    const std::vector<vd::EntityPtr> items = editor.entities();
    // A copy of the entity list is walked from its last entity to its first.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const vd::EntityPtr &e = *it;
        const int role = TextBoxRoleOf(*e);
        if (role == TextBoxPrimary) {
            // Links each primary to its parts again, through the references that now carry the
            // suffix.
            RelinkTextBoxParts(editor, e);
        } else if (IsHiddenTextBoxPart(*e)) {
            e->setHighLight(2);
        } else if (IsSymbolPlaceInsert(*e)) {
            const QString name = vd::entityCast<vd::InsertEnt>(e)->blockName();
            // A symbol place's block is copied from the calling drawing only when the editor lacks
            // it and the caller has it.
            if (!editor.blocks().find(name) && vd_pro.blocks().find(name))
                vd::copyBlockTo(editor, vd_pro, name, true);
        } else if (const auto image = vd::entityCast<vd::ImageEnt>(e)) {
            const QString name = image->imageFileName();
            if (!name.trimmed().isEmpty() && !editor.images().find(name))
                if (const vd::ImageDef *def = vd_pro.images().find(name))
                    vd::copyImageTo(editor, *def);
            image->update();
        }
    }
    // The calculations are built before the frame exists and recalculated after it. Purging then
    // drops unused blocks, and clearing the modified flag makes the loaded state count as
    // unchanged.
    BuildSmartBlockCalculations(editor);
    MakeHighlightFrame();
    RecalculateSmartBlock(editor);
    SetToolbarEnabling();
    editor.purge(QStringLiteral("BLOCKS"));
    editor.setModified(false);
    ZoomExtents();
}

void frmBuildingBlockItemEditor::MakeHighlightFrame()
{
    vd::Document &editor = EditorDrawing();
    // This makes a new rectangle each time, so callers erase the old m_frame first. It stays
    // hidden (highlight 2) until DrawHighlightFrame sizes it around a place.
    m_frame = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &editor));
    m_frame->setInsertionPoint({0, 0});
    m_frame->setWidth(1);
    m_frame->setHeight(1);
    m_frame->setLayerName(QStringLiteral("0"));
    m_frame->setPenColor(vd::Color::index(142));
    m_frame->setPenWidth(0);
    m_frame->setFillMode(0);
    m_frame->setHighLight(2);
    editor.add(m_frame);
}

void frmBuildingBlockItemEditor::ZoomExtents()
{
    vd::DrawingControl &ctl = m_view->control();
    ctl.zoom(QStringLiteral("e"));
    // Zoom Out refuses to go beyond this view size.
    m_extentsHeight = ctl.view().viewSize();
    ctl.redraw();
}

void frmBuildingBlockItemEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    LayoutControls();
    ZoomExtents();
    RedrawCurrentHighlight();
    m_view->setFocus();
}

void frmBuildingBlockItemEditor::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    LayoutControls();
}

void frmBuildingBlockItemEditor::LayoutControls()
{
    // For example, with a width of 500 the three buttons span 3*98+2*12=318 pixels, so left starts
    // at 91. Ok, Save as and Cancel then sit at x 91, 201 and 311. The picture fills the space
    // between the toolbar and the buttons and is never less than 10 pixels high.
    const int tbHeight = m_toolbar->sizeHint().height();
    m_toolbar->setGeometry(0, 0, width(), tbHeight);
    const int gap = 12; // 180 twips
    const int total = 3 * ButtonWidth + 2 * gap;
    const int okTop = height() - ButtonHeight - 20;
    int left = (width() - total) / 2;
    for (int i : {0, 2, 1}) {
        m_commands[size_t(i)]->setGeometry(left, okTop, ButtonWidth, ButtonHeight);
        left += ButtonWidth + gap;
    }
    const int top = tbHeight + 6;
    m_picture->setGeometry(0, top, width(), std::max(okTop - 10 - top, 10));
    m_view->setGeometry(0, 0, m_picture->width(), m_picture->height());
}

void frmBuildingBlockItemEditor::SetKeyboardHooks(bool on) { SetHooks(on); }

void frmBuildingBlockItemEditor::SetHooks(bool on)
{
    // Asking for the state already held does nothing, so a second "off" cannot overwrite the
    // remembered state of the main window's hook.
    if (on == m_hooksOn)
        return;
    m_hooksOn = on;
    if (!on) {
        // Turning the hooks off remembers whether the main hook was already suspended; turning
        // them on restores exactly that.
        m_mainHookWasSuspended = SuspendMainKeyHook;
        SuspendMainKeyHook = true;
    } else {
        SuspendMainKeyHook = m_mainHookWasSuspended;
    }
}

bool frmBuildingBlockItemEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Keys are handled only while the hooks are on and the dialog is visible. A handled key is
    // consumed, so arrows and tab never move the focus between buttons.
    if (event->type() == QEvent::KeyPress && m_hooksOn && isVisible()) {
        const auto *ke = static_cast<QKeyEvent *>(event);
        const bool shift = ke->modifiers().testFlag(Qt::ShiftModifier);
        if (HandleKey(ke->key(), shift))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool frmBuildingBlockItemEditor::HandleKey(int key, bool shift)
{
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        MoveTabStop(1);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
        MoveTabStop(-1);
        return true;
    case Qt::Key_Tab:
        MoveTabStop(shift ? -1 : 1);
        return true;
    case Qt::Key_Backtab:
        MoveTabStop(-1);
        return true;
    default:
        return false;
    }
}

void frmBuildingBlockItemEditor::ClearPlace()
{
    // This forgets the picked place and its boundary but leaves the frame where it is; callers
    // hide or redraw it.
    m_place = SmartBlockCurrentPlace{};
    m_boundary.reset();
}

// A text box takes priority, even when its boundary is null; then comes a symbol frame, then a
// picture.
vd::EntityPtr frmBuildingBlockItemEditor::CurrentBoundary() const
{
    if (m_place.TextBox)
        return m_boundary;
    if (m_place.Symbol.Frame)
        return m_place.Symbol.Frame;
    return m_place.Picture;
}

void frmBuildingBlockItemEditor::DrawHighlightFrame(const vd::EntityPtr &around, long colour, double widthPixels)
{
    if (!around || !m_frame)
        return;
    // A negative colour keeps the previous one, which is how RedrawCurrentHighlight redraws
    // without changing it.
    if (colour >= 0)
        m_highlightColour = colour;
    const vd::Box b = around->bbox();
    // When the box is empty, the frame keeps its old place and visibility.
    if (b.isEmpty())
        return;
    m_frame->setInsertionPoint({b.xmin, b.ymin});
    m_frame->setWidth(b.width());
    m_frame->setHeight(b.height());
    m_frame->setPenColor(vd::Color::index(int(m_highlightColour)));
    // The pen width is converted from pixels to drawing units at the current zoom, so the frame
    // has to be redrawn after every zoom to stay 4 pixels wide.
    m_frame->setPenWidth(m_view->control().pixelSize() * widthPixels);
    m_frame->setHighLight(0);
    m_frame->update();
}

void frmBuildingBlockItemEditor::RedrawCurrentHighlight()
{
    if (const vd::EntityPtr b = CurrentBoundary())
        DrawHighlightFrame(b, -1, 4);
    m_view->control().redraw();
}

void frmBuildingBlockItemEditor::vdPro1_MouseDown(double x, double y)
{
    vd::EntityPtr hit;
    // The frame is hidden during the pick, then given back its previous highlight.
    if (m_frame) {
        // The highlight itself is never picked.
        const int shown = m_frame->highLight();
        m_frame->setHighLight(2);
        hit = m_view->control().entityAtPoint({x, y});
        m_frame->setHighLight(shown);
    } else {
        hit = m_view->control().entityAtPoint({x, y});
    }
    PickEntity(hit);
}

void frmBuildingBlockItemEditor::PickEntity(const vd::EntityPtr &hit)
{
    vd::Document &editor = EditorDrawing();
    ClearPlace();
    bool shown = false;
    // Any part of a text box resolves to its primary. A positive tab order on the picked box moves
    // the tab position there, so the next Tab continues from it.
    if (hit && TextBoxRoleOf(*hit) != TextBoxNone) {
        const vd::EntityPtr primary = ResolveTextBoxPrimary(editor, hit);
        if (primary && TextBoxRoleOf(*primary) == TextBoxPrimary) {
            m_place.TextBox = primary;
            m_boundary = GetTextBoxBoundary(editor, primary);
            const long calc = std::lround(LeadingNumber(TextBoxUrlField(*primary, SmartBlockCalcKindField).trimmed()));
            DrawHighlightFrame(m_boundary ? m_boundary : primary, calc != 0 ? CalculatedColour : PlaceColour, 4);
            shown = true;
            const long tab = std::lround(LeadingNumber(TextBoxUrlField(*primary, SmartBlockTabOrderField).trimmed()));
            if (tab > 0)
                m_tabPosition = tab;
        }
    } else if (hit && (IsSymbolPlaceInsert(*hit) || IsSymbolPlaceFrame(*hit))) {
        m_place.Symbol = FindSymbolPlace(editor, hit);
        if (m_place.Symbol.Frame) {
            DrawHighlightFrame(m_place.Symbol.Frame, PlaceColour, 4);
            shown = true;
        }
    } else if (const auto image = vd::entityCast<vd::ImageEnt>(hit)) {
        m_place.Picture = image;
        DrawHighlightFrame(image, PlaceColour, 4);
        shown = true;
    }
    // When nothing was picked, the frame is hidden.
    if (!shown && m_frame)
        m_frame->setHighLight(2);
    SetToolbarEnabling();
    m_view->control().redraw();
}

void frmBuildingBlockItemEditor::MoveTabStop(long d)
{
    vd::Document &editor = EditorDrawing();
    // m is the highest tab order among the text entities; with none set, keys do nothing.
    const long m = GetMaxTextBoxField(editor, SmartBlockTabOrderField, QStringLiteral("VDTEXT"));
    if (m < 1)
        return;
    // With no position yet, the first Tab goes to m, then to m+1, which wraps to 1; the first
    // Backtab goes to 1, then to 0, which wraps to m.
    if (m_tabPosition == 0)
        m_tabPosition = d < 0 ? 1 : m;
    long start = m_tabPosition;
    // The selected box's own tab order wins over the stored position.
    if (m_place.TextBox) {
        const long own = std::lround(LeadingNumber(TextBoxUrlField(*m_place.TextBox, SmartBlockTabOrderField).trimmed()));
        if (own != 0)
            start = own;
    }
    if (start == 0)
        return;
    // This wraps at both ends. With m=5, moving forward from 5 goes to 1, and moving back from 1
    // goes to 5.
    long target = start + d;
    if (target == m + 1)
        target = 1;
    if (target == 0)
        target = m;
    ClearPlace();
    vd::EntityPtr found;
    for (const vd::EntityPtr &e : editor.entities()) {
        if (TextBoxRoleOf(*e) == TextBoxPrimary
            && std::lround(LeadingNumber(TextBoxUrlField(*e, SmartBlockTabOrderField).trimmed())) == target) {
            found = e;
            break;
        }
    }
    // When no box has the target order, the selection is cleared and the frame hidden, and the
    // position stays where it was.
    if (!found) {
        if (m_frame)
            m_frame->setHighLight(2);
        m_view->control().redraw();
        return;
    }
    m_tabPosition = target;
    m_place.TextBox = found;
    m_boundary = GetTextBoxBoundary(editor, found);
    const long calc = std::lround(LeadingNumber(TextBoxUrlField(*found, SmartBlockCalcKindField).trimmed()));
    DrawHighlightFrame(m_boundary ? m_boundary : found, calc != 0 ? CalculatedColour : PlaceColour, 4);
    m_view->control().redraw();
}

void frmBuildingBlockItemEditor::SetToolbarEnabling()
{
    // The symbol buttons need a valid symbol place and Picture needs a picture. Edit Text needs a
    // text box, while Clear takes any of them.
    const bool text = bool(m_place.TextBox), symbol = m_place.Symbol.valid(), picture = bool(m_place.Picture);
    m_buttons[6]->setEnabled(symbol);
    m_buttons[7]->setEnabled(symbol);
    m_buttons[8]->setEnabled(picture);
    m_buttons[9]->setEnabled(text);
    m_buttons[10]->setEnabled(text || symbol || picture);
}

void frmBuildingBlockItemEditor::ToolButton_Click(int index)
{
    vd::Document &editor = EditorDrawing();
    vd::DrawingControl &ctl = m_view->control();
    // Each zoom first stores the current centre and size, so Previous can return to them.
    const auto storeView = [&] {
        m_prevX = ctl.view().center().x;
        m_prevY = ctl.view().center().y;
        m_prevHeight = ctl.view().viewSize();
    };
    switch (index) {
    case 1:
        // Zoom Out works only while the view is smaller than the extents, and Zoom In only while
        // the pixel size is still above SmallestPixel.
        if (ctl.view().viewSize() < m_extentsHeight) {
            storeView();
            ctl.zoom(QStringLiteral("s"), 1 / ZoomStep);
            m_buttons[4]->setEnabled(true);
            RedrawCurrentHighlight();
        }
        break;
    case 2:
        if (ctl.pixelSize() > SmallestPixel) {
            storeView();
            ctl.zoom(QStringLiteral("s"), ZoomStep);
            m_buttons[4]->setEnabled(true);
            RedrawCurrentHighlight();
        }
        break;
    case 3:
        storeView();
        ZoomExtents();
        m_buttons[4]->setEnabled(true);
        RedrawCurrentHighlight();
        break;
    case 4:
        // Previous swaps the current view with the stored one, so pressing it again returns to
        // where it was.
        if (m_prevHeight > 0) {
            const double x = ctl.view().center().x, y = ctl.view().center().y, h = ctl.view().viewSize();
            ctl.view().setCenter({m_prevX, m_prevY});
            ctl.view().setViewSize(m_prevHeight);
            m_prevX = x;
            m_prevY = y;
            m_prevHeight = h;
            RedrawCurrentHighlight();
        }
        break;
    case 6:
        m_lastSymbolType = 0;
        ChooseLibrarySymbol(editor, m_place.Symbol, m_memory, LibrariesFolder);
        RedrawCurrentHighlight();
        break;
    case 7:
        m_lastSymbolType = 1;
        if (InsertGraphicObjectIntoPlaceholder(editor, m_place.Symbol, GraphicObjectPath, true).ok())
            FitSymbolIntoPlaceholder(m_place.Symbol);
        RedrawCurrentHighlight();
        break;
    case 8:
        LoadImageIntoPlaceholder(editor, m_place.Picture, ImagePath, BBImageBrowseFileExt);
        RedrawCurrentHighlight();
        break;
    case 9:
        if (m_place.TextBox)
            EditSmartBlockTextBox(editor, m_place.TextBox);
        RedrawCurrentHighlight();
        break;
    case 10:
        EmptyPlaceholder(editor, m_place);
        RedrawCurrentHighlight();
        break;
    default:
        break;
    }
}

void frmBuildingBlockItemEditor::vdPro1_DblClick()
{
    vd::Document &editor = EditorDrawing();
    bool changed = false;
    if (m_place.Symbol.valid()) {
        // A symbol place gets the same kind of symbol as last time. Any change enables Save as;
        // with nothing picked, the method returns without redrawing.
        if (m_lastSymbolType == 1) {
            if (InsertGraphicObjectIntoPlaceholder(editor, m_place.Symbol, GraphicObjectPath, true).ok()) {
                FitSymbolIntoPlaceholder(m_place.Symbol);
                changed = true;
            }
        } else {
            changed = ChooseLibrarySymbol(editor, m_place.Symbol, m_memory, LibrariesFolder) != -1;
        }
    } else if (m_place.Picture) {
        changed = LoadImageIntoPlaceholder(editor, m_place.Picture, ImagePath, BBImageBrowseFileExt) != -1;
    } else if (m_place.TextBox) {
        // EditSmartBlockTextBox returns -1 when the text or justification changed, and 0
        // otherwise.
        changed = EditSmartBlockTextBox(editor, m_place.TextBox) != 0;
    } else {
        return;
    }
    if (changed)
        m_commands[2]->setEnabled(true);
    RedrawCurrentHighlight();
}

void frmBuildingBlockItemEditor::Command1_Click(int index)
{
    // Index 2 is Save as and 1 is Cancel; only 0, which is OK, builds the block, and it needs a
    // calling drawing.
    if (index == 2) {
        SaveModifiedSmartBlock(true);
        return;
    }
    if (index == 1) {
        PRV_Cancel = -1;
        m_closing = true;
        reject();
        return;
    }
    if (!m_calling)
        return;
    LogLine(QStringLiteral("Smart Block Editor Ok"));
    vd::Document &editor = EditorDrawing();
    // The frame is erased so it does not become part of the block; the failure lambda makes it
    // again so editing can go on.
    if (m_frame) {
        editor.erase(m_frame);
        m_frame.reset();
    }
    const QString n = GetUniqueBlockName(*m_calling);
    // The file sits in TempFolder, or the system temp folder when that is empty. Any old file of
    // that name is removed first, and the file is removed again once read back.
    const QString folder = TempFolder.isEmpty() ? QDir::tempPath() : TempFolder;
    const QString path = QDir(folder).filePath(n + QStringLiteral(".vdf"));
    // The block goes through a temporary file: a failure names it, its folder and the reason.
    const auto failed = [&](const QString &what, const vd::Document &doc) {
        ShowMessageBox(what + QStringLiteral("\r\n\r\n")
                           + SaveFailureText(doc.lastFileError(), folder, doc.lastFileErrorDetail()),
                       MsgExclamation, QStringLiteral("Smart Block Editor"));
        MakeHighlightFrame();
    };
    QFile::remove(path);
    if (!editor.saveAs(path)) {
        failed(QStringLiteral("The edited smart block could not be written to a temporary file:"), editor);
        return;
    }
    vd::Block *block = m_calling->openAsBlock(path, n);
    QFile::remove(path);
    if (!block) {
        failed(QStringLiteral("The edited smart block could not be read back from its temporary file:"), *m_calling);
        return;
    }
    // Inside the new block, hidden parts are hidden just as they were in the editor.
    for (const vd::EntityPtr &e : block->entities())
        if (IsHiddenTextBoxPart(*e))
            e->setHighLight(2);
    PRV_RetBlockName = block->name();
    // Coming from EditSelectedSmartBlock, the selected insert still names the old block at this
    // point, so that block stays.
    if (!m_blockName.isEmpty() && !BlockInUse(*m_calling, m_blockName))
        m_calling->blocks().remove(m_blockName);
    LogLine(QStringLiteral("    - New block: ") + PRV_RetBlockName);
    PRV_Cancel = 0;
    m_closing = true;
    accept();
}

ErrorInfo frmBuildingBlockItemEditor::SaveModifiedSmartBlock(bool showMessages)
{
    QString folder = SmartBlockPath, name;
    bool chosen = false;
    // The hooks are off while the file chooser is open. Cancelling, or a blank name, gives failure
    // -1 with an empty description.
    SetHooks(false);
    chosen = SmartBlockEditorHooks.ChooseSaveFile(folder, name);
    SetHooks(true);
    if (!chosen || name.trimmed().isEmpty())
        return ErrorInfo::failure(-1, QString());
    // The folder is remembered even when the save then fails.
    SmartBlockPath = folder;
    HeldDisabled busy(this);
    vd::Document &editor = EditorDrawing();
    const bool hadFrame = bool(m_frame);
    if (m_frame) {
        editor.erase(m_frame);
        m_frame.reset();
    }
    // Held to what the file keeps, so the block comes in again as it was saved.
    const QString description = EditedSmartBlockDescription(m_description);
    m_description = description;
    // The extension check ignores case: "Panel" becomes "Panel.vdf", and "panel.VDF" is kept as it
    // is.
    if (!name.toUpper().endsWith(QStringLiteral(".VDF")))
        name += QStringLiteral(".vdf");
    const QString path = QDir(folder).filePath(name);
    ErrorInfo result = SaveSmartBlockFile(editor, path, description);
    if (!result.ok())
        result.Description = SaveFailureText(editor.lastFileError(), folder, editor.lastFileErrorDetail());
    // These layers are removed from the editor drawing after every save, whether it succeeded or
    // not.
    editor.layers().remove(QStringLiteral("PAPER"));
    editor.layers().remove(QStringLiteral("PROPERTIES"));
    if (hadFrame) {
        MakeHighlightFrame();
        RedrawCurrentHighlight();
    }
    // The dialog is enabled again before any message box appears.
    busy.Release();
    if (!result.ok()) {
        if (showMessages)
            ShowMessageBox(QStringLiteral("The following error occurred while trying to save the smart block file:\r\n\r\n")
                               + result.Description + QStringLiteral("\r\n"),
                           MsgExclamation, QStringLiteral("Error Saving Smart Block File"));
        return result;
    }
    // The saved path is reported, and Save as stays off until the next change.
    PRV_RetNewSavePath = path;
    m_commands[2]->setEnabled(false);
    return result;
}

void frmBuildingBlockItemEditor::closeEvent(QCloseEvent *event)
{
    // Closing by the title bar counts as Cancel; OK and Cancel set m_closing before they close.
    if (!m_closing)
        PRV_Cancel = -1;
    QDialog::closeEvent(event);
}

// ---------------------------------------------------------------------------------------

void EditSelectedSmartBlock()
{
    vd::Document &drawing = MainDrawing();
    const vd::SelectionSet *set = drawing.sets().find(QStringLiteral("0"));
    // Only the first entity of selection set "0" is used, and it has to be an insert.
    if (!set || set->count() < 1)
        return;
    const auto insert = vd::entityCast<vd::InsertEnt>(set->at(0));
    // Refused before its window opens.
    if (!insert || !insert->isInDocument() || RefusedByAccessLevel())
        return;
    LogLine(QStringLiteral("Edit Selected Smart Block"));
    // Mouse moves stay suppressed while the editor runs, and the earlier state is put back
    // afterwards.
    const bool suppressed = MouseMoveSuppressed;
    MouseMoveSuppressed = true;
    {
        // The inner scope destroys the editor, saving its settings, before mouse moves are
        // restored.
        frmBuildingBlockItemEditor editor(QApplication::activeWindow());
        editor.Setup(drawing, insert->blockName(),
                     GetDelimitedField(insert->label(), 13, QStringLiteral(",")).trimmed());
        QApplication::restoreOverrideCursor();
        SmartBlockEditorHooks.RunEditor(editor);
        if (editor.PRV_Cancel == 0) {
            // The edited block is an undo step: the old block stays in the table for its undo.
            const QString description = QStringLiteral("Edit Smart Block");
            // Steps taken before and after the rename record the insert's old and new block.
            AddUndoStepForObject(description, UndoActionChange, insert);
            insert->setBlockName(editor.PRV_RetBlockName);
            insert->update();
            AddUndoStepForObject(description, UndoActionChange, insert);
            RedrawMainDrawing();
        }
    }
    MouseMoveSuppressed = suppressed;
}

void InstallSmartBlockEditorServices()
{
    // After the double click has finished: the main window's deferred action 5.
    MainServices.EditSelectedSmartBlock = [] { EditSelectedSmartBlock(); };
    CanvasServices.OpenSmartBlockEditorLater = [] {
        if (MainForm)
            MainForm->StartUtilityTimer(5, 100);
    };
    SmartBlockPlaceServices.ShowMessage = [](const QString &prompt, long flags, const QString &title) {
        return ShowMessageBox(prompt, flags, title);
    };
    // The editor open (if any) switches its own hook and the main window's.
    const auto hooks = [](bool on) {
        if (OpenEditor)
            OpenEditor->SetKeyboardHooks(on);
    };
    SmartBlockPlaceServices.SetKeyboardHooks = hooks;
    SmartBlockEditServices.SetKeyboardHooks = hooks;
    // 96 is used when there is no primary screen.
    SmartBlockPlaceServices.PixelsPerInch = [] {
        const QScreen *screen = QGuiApplication::primaryScreen();
        return screen ? screen->logicalDotsPerInchX() : 96.0;
    };
    // The selection dialog's results are copied into a LibrarySymbolChoice, cancelled or not.
    SmartBlockPlaceServices.ChooseLibrarySymbol = [](long subCategory, const QString &text) {
        frmLibrarySymbolSelection dialog(QApplication::activeWindow());
        dialog.Setup(subCategory, text);
        dialog.exec();
        LibrarySymbolChoice choice;
        choice.Cancelled = dialog.PRV_Cancelled;
        choice.MainCategory = dialog.PRV_MainCat;
        choice.SubCategory = dialog.PRV_SubCat;
        choice.ItemType = dialog.PRV_ItemType;
        choice.LibraryIndex = dialog.PRV_LibraryIndex;
        choice.TypeName = dialog.PRV_SymbolName;
        return choice;
    };
}
