/*
 * Builds three properties-pane sections and the handlers behind them: the library organizer choice
 * for a tree node, the smart block description with its edit button, and the background image of
 * the highlighted page. Each section is created on demand in the current pane's stack and is
 * shown, hidden and placed through RunSectionProtocol, with a Fill callback that sets its
 * contents. The organizer and visibility handlers write their change into the project as an undo
 * step. Tree, page, image and drawing access goes through the replaceable LibrarySectionServices
 * hooks, and InstallLibrarySections registers the sections and wires the outside services that
 * refill or refresh them.
 */
#include "properties/ui/section_library.h"
#include "properties/ui/section_widgets.h"

#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "document/ui/page_select.h"
#include "libraries/ui/library_organizer_lists.h"
#include "libraries/ui/smart_block_editor.h"
#include "plan/model/circuits.h"
#include "plan/model/display_flags.h"
#include "plan/ui/project_tree.h"
#include "platform/messages.h"
#include "platform/view/drawing_view.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_circuit.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/unwired_hooks.h"
#include "shell/window/command_services.h"
#include "shell/window/main_setup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>

// The hooks every function here calls for tree, library, page and drawing access;
// ResetLibrarySectionServices puts back the defaults built by the constructor below.
LibrarySectionHooks LibrarySectionServices;

namespace {
// Guarded pointers turn null when their section is deleted, which lets SectionInPane build a
// replacement.
QPointer<LibraryOrganizerSection> OrganizerSection;
QPointer<SmartBlockInfoSection> SmartBlockSection;
QPointer<BackgroundImageSection> ImageSection;

// The smart block section is 82 pixels tall with its edit button and 55 without; the smart block
// Fill picks one.
constexpr int SmartBlockHeightWithButton = 82;
constexpr int SmartBlockHeight = 55;
// The organizer section's height: the heading plus one combo at y 30.
constexpr int OrganizerHeight = 62;
// The page selector's place in the background image section (as the selector's refit
// puts it).
constexpr int SelectorTop = 29;
// The image box sits 17 pixels in, keeps 4 pixels free on the right and is at least 150 wide; the
// section ends right under it, so its height is the box top plus 80.
constexpr int ImageBoxLeft = 17;
constexpr int ImageBoxHeight = 80;


template <typename Section>
Section *SectionInPane(QPointer<Section> &kept)
{
    // Without a properties pane there is nowhere to build a section, so every accessor returns
    // null.
    PropertiesPane *pane = PropertiesWindow();
    if (!pane)
        return nullptr;
    // A kept section that was deleted, or that sits in another stack, is replaced by a new one in
    // the current stack. Callers therefore always get the section of the pane now shown.
    if (!kept || kept->parentWidget() != pane->Stack())
        kept = new Section(pane->Stack());
    return kept;
}

// The organizer combos' font, whatever the last selection did to it.
void ResetComboFont(QComboBox *combo)
{
    // Fixed 10-point face with every style turned off; applied at construction and again after
    // each user choice.
    QFont f(QStringLiteral("Microsoft Sans Serif"));
    f.setPointSize(10);
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    combo->setFont(f);
}

// Row and column are zeroed first, so callers read 0, 0 if the hook leaves them alone. The result
// is the page number, and below 1 means no page is highlighted.
long HighlightedPage(long &row, long &column)
{
    row = 0;
    column = 0;
    return LibrarySectionServices.HighlightedPage(row, column);
}

// Null when no page is highlighted or when the hook finds no image on that page.
vd::EntityPtr HighlightedPageImage()
{
    long row = 0, column = 0;
    if (HighlightedPage(row, column) < 1)
        return nullptr;
    return LibrarySectionServices.PageBackgroundImage(row, column);
}

void PlacePageSelector(BackgroundImageSection &s)
{
    // The selector is moved to (20, 29) only when it is taken from another parent, so a section
    // that already holds it keeps its current position.
    vd::DrawingView *selector = vdPageSelect(1);
    if (selector && selector->parentWidget() != &s) {
        selector->setParent(&s);
        selector->move(20, SelectorTop);
    }
}

void RefreshBackgroundImage(BackgroundImageSection &s)
{
    const vd::EntityPtr image = HighlightedPageImage();
    // A non-empty VisibleTag makes ctchkBackgroundImageVisible_Click return early. Without it, the
    // setChecked calls below would fire toggled and write an undo step for a change the user never
    // made.
    s.VisibleTag = QStringLiteral("1");
    if (!image) {
        s.lblPropertiesMainPageInfo16->setText(QStringLiteral("<No Image Loaded>"));
        s.ctchkBackgroundImageVisible->setVisible(false);
        s.ctchkBackgroundImageVisible->setChecked(false);
        s.ctcmdPropertiesEditBackgroundImage->setText(QStringLiteral("Add Background Image..."));
        s.lblPropertiesMainPageInfo16->adjustSize();
    } else {
        const QString source = LibrarySectionServices.ImageSourcePath(*image);
        // The label shows only the file name of the text before the first comma of the source
        // path.
        s.lblPropertiesMainPageInfo16->setText(cFileIO().GetFileName(source.section(QLatin1Char(','), 0, 0)));
        s.ctchkBackgroundImageVisible->setVisible(true);
        // A highLight of 0 means shown; the visibility handler writes 2 to hide the image.
        s.ctchkBackgroundImageVisible->setChecked(image->highLight() == 0);
        s.ctcmdPropertiesEditBackgroundImage->setText(QStringLiteral("Edit Background Image..."));
        s.lblPropertiesMainPageInfo16->adjustSize();
    }
    // The button keeps at least 180 pixels, or more if the new caption needs it.
    s.ctcmdPropertiesEditBackgroundImage->resize(std::max(180, s.ctcmdPropertiesEditBackgroundImage->sizeHint().width()),
                                                 s.ctcmdPropertiesEditBackgroundImage->height());
    long row = 0, column = 0;
    const long page = HighlightedPage(row, column);
    // The page outline and selection width follow the highlighted page; with no page highlighted,
    // that page number is below 1.
    SetPageOutlinePosition(1, GetPageTileHandle(1, page));
    SetPropertiesPageSelectionWidth();
    // Cleared only after every check change, so user toggles from here on are stored again.
    s.VisibleTag.clear();
    s.ctcmdPropertiesEditBackgroundImage->update();
}

void PlaceBackgroundImage(BackgroundImageSection &s)
{
    PlacePageSelector(s);
    vd::DrawingView *selector = vdPageSelect(1);
    // The layout depends on the page grid. With fewer than 2 columns or rows, the selector is 46
    // tall and the box top stays at 90. Otherwise the box top is 120 for 2 rows, 160 for 3 and 190
    // for more, and the selector ends 8 pixels above the box. For example, 3 rows with the
    // selector at y 29 gives 160 - 8 - 29 = 123 pixels, and a section height of 240.
    const PageInfo &plan = PageInfos[1];
    int boxTop = 90;
    if (plan.Columns < 2 || plan.Rows < 2) {
        if (selector)
            selector->resize(selector->width(), 46);
    } else {
        boxTop = plan.Rows == 2 ? 120 : plan.Rows == 3 ? 160 : 190;
        if (selector)
            selector->resize(selector->width(), std::max(boxTop - 8 - selector->y(), 1));
    }
    // Box width follows the section as in resizeEvent: the width minus 21, at least 150.
    s.picBackgroundImageSelect->setGeometry(ImageBoxLeft, boxTop, std::max(s.width() - ImageBoxLeft - 4, 150), ImageBoxHeight);
    s.resize(s.width(), boxTop + ImageBoxHeight);
    if (selector)
        selector->setVisible(ProjectPrintingAllowed());
}
} // namespace

// ---------------------------------------------------------------------------------------

LibrarySectionHooks::LibrarySectionHooks()
{
    SelectedNodeTag = [] { return NodeTag(SelectedTreeNode()); };
    SelectedNodeText = [] {
        const QTreeWidgetItem *node = SelectedTreeNode();
        return node ? node->text(0).trimmed() : QString();
    };
    NodeVisible = [](long mainCategory, long subCategory, long circuit, const QString &text) {
        TreeNodeInfo node{mainCategory, subCategory, circuit, text};
        bool mismatch = false;
        // Only a visible state of exactly 1 counts as visible; the mismatch flag is not read.
        return GetTreeNodeVisibleState(node, mismatch) == 1;
    };
    ArrangeMainLibraryByOrganizer = [](const QString &code) { LibraryStripServices.ArrangeMainLibraryByOrganizer({code, 0}); };
    EditSelectedSmartBlock = [] { ::EditSelectedSmartBlock(); };
    HighlightedPage = [](long &row, long &column) { return GetHighlightedPage(1, row, column); };
    // The default reports through UnwiredHook and returns a null image, so the image section shows
    // "<No Image Loaded>" until a real hook is set.
    PageBackgroundImage = UnwiredDefault([](long row, long column) {
        UnwiredHook(QStringLiteral("GetBackGroundImageObject (%1, %2)").arg(row).arg(column));
        return vd::EntityPtr();
    });
    // The entity's URL up to its first comma, trimmed.
    ImageSourcePath = [](const vd::Entity &image) { return image.url().section(QLatin1Char(','), 0, 0).trimmed(); };
    EditBackgroundImage = [](long page) { CommandServices.SetBackgroundImageProcedure(page); };
    // Each true call pushes an override cursor and each false call pops one, so calls must come in
    // pairs. The visibility handler makes both calls whether or not there is an image.
    SetWaitCursor = [](bool wait) {
        if (wait)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    RedrawMainDrawing = [] { ::RedrawMainDrawing(); };
    RestoreDrawingFocus = [] { ::RestoreDrawingFocus(); };
}

void ResetLibrarySectionServices() { LibrarySectionServices = LibrarySectionHooks(); }

// Six combos are made at slots 1 to 6, all hidden until a Fill shows one. Only the user's
// activation calls the click handler with the slot number; the font is reset afterwards.
LibraryOrganizerSection::LibraryOrganizerSection(QWidget *stack)
    : PropertiesSection(QStringLiteral("picPropertiesGeneral_16"), stack)
{
    lblPropertiesLibraryOrganizer =
        MakeLabel(this, QStringLiteral("lblPropertiesLibraryOrganizer"), QStringLiteral("Library Organizer:"), 8, 8, true);
    for (int k = 1; k <= 6; ++k) {
        auto *combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("ctComboLibraryOrganizer_%1").arg(k));
        combo->setFocusPolicy(Qt::StrongFocus);
        ResetComboFont(combo);
        combo->setGeometry(20, 30, 200, 24);
        combo->hide();
        ctComboLibraryOrganizer[size_t(k)] = combo;
        connect(combo, &QComboBox::activated, this, [k, combo](int) {
            ctComboLibraryOrganizer_Click(k);
            ResetComboFont(combo);
        });
    }
    resize(width(), OrganizerHeight);
    KeepSectionAtStackWidth(*this);
}

// Starts at the height with the button; the Fill shrinks it when the button is hidden.
SmartBlockInfoSection::SmartBlockInfoSection(QWidget *stack) : PropertiesSection(QStringLiteral("picPropertiesGeneral_18"), stack)
{
    lblPropertiesBuildingBlockText[0] =
        MakeLabel(this, QStringLiteral("lblPropertiesBuildingBlockText_0"), QStringLiteral("Smart Block:"), 8, 8, true);
    lblPropertiesBuildingBlockText[1] = MakeLabel(this, QStringLiteral("lblPropertiesBuildingBlockText_1"), QString(), 20, 30);
    ctcmdPropertiesBuildingBlockInfo = new QPushButton(QStringLiteral("Edit Smart Block..."), this);
    ctcmdPropertiesBuildingBlockInfo->setObjectName(QStringLiteral("ctcmdPropertiesBuildingBlockInfo"));
    ctcmdPropertiesBuildingBlockInfo->setGeometry(20, 52, 160, 24);
    connect(ctcmdPropertiesBuildingBlockInfo, &QPushButton::clicked, this, [] { ctcmdPropertiesBuildingBlockInfo_Click(); });
    resize(width(), SmartBlockHeightWithButton);
    KeepSectionAtStackWidth(*this);
}

// The file label and name sit in the image box at x 3 and x 36. The Visible check stays hidden
// until RefreshBackgroundImage finds an image, and the section starts 170 pixels tall.
BackgroundImageSection::BackgroundImageSection(QWidget *stack)
    : PropertiesSection(QStringLiteral("picPropertiesGeneral_25"), stack)
{
    lblPropertiesMainPageInfo8 = MakeLabel(this, QStringLiteral("lblPropertiesMainPageInfo_8"),
                                           QStringLiteral("Page Background Image Selection:"), 8, 8, true);
    picBackgroundImageSelect = new QWidget(this);
    picBackgroundImageSelect->setObjectName(QStringLiteral("picBackgroundImageSelect"));
    picBackgroundImageSelect->setGeometry(ImageBoxLeft, 90, 200, ImageBoxHeight);
    lblPropertiesMainPageInfo17 =
        MakeLabel(picBackgroundImageSelect, QStringLiteral("lblPropertiesMainPageInfo_17"), QStringLiteral("File:"), 3, 4);
    lblPropertiesMainPageInfo16 = MakeLabel(picBackgroundImageSelect, QStringLiteral("lblPropertiesMainPageInfo_16"),
                                            QStringLiteral("<No Image Loaded>"), 36, 4);
    ctchkBackgroundImageVisible = new QCheckBox(QStringLiteral("Visible"), picBackgroundImageSelect);
    ctchkBackgroundImageVisible->setObjectName(QStringLiteral("ctchkBackgroundImageVisible"));
    ctchkBackgroundImageVisible->setGeometry(3, 26, 120, 20);
    ctchkBackgroundImageVisible->hide();
    connect(ctchkBackgroundImageVisible, &QCheckBox::toggled, this, [] { ctchkBackgroundImageVisible_Click(); });
    ctcmdPropertiesEditBackgroundImage = new QPushButton(QStringLiteral("Add Background Image..."), picBackgroundImageSelect);
    ctcmdPropertiesEditBackgroundImage->setObjectName(QStringLiteral("ctcmdPropertiesEditBackgroundImage"));
    ctcmdPropertiesEditBackgroundImage->setGeometry(3, 50, 180, 24);
    connect(ctcmdPropertiesEditBackgroundImage, &QPushButton::clicked, this, [] { ctcmdPropertiesEditBackgroundImage_Click(); });
    resize(width(), 90 + ImageBoxHeight);
    KeepSectionAtStackWidth(*this);
}

// Keeps the image box tracking the section's width by the same rule PlaceBackgroundImage uses.
void BackgroundImageSection::resizeEvent(QResizeEvent *event)
{
    PropertiesSection::resizeEvent(event);
    picBackgroundImageSelect->resize(std::max(width() - ImageBoxLeft - 4, 150), picBackgroundImageSelect->height());
}

// Each returns null when there is no properties pane.
LibraryOrganizerSection *PropertiesLibraryOrganizer() { return SectionInPane(OrganizerSection); }
SmartBlockInfoSection *PropertiesSmartBlockInfo() { return SectionInPane(SmartBlockSection); }
BackgroundImageSection *PropertiesBackgroundImage() { return SectionInPane(ImageSection); }

// ---------------------------------------------------------------------------------------

long SetupPropertiesLibraryOrganizer(long mode, long subCategory, const QString &codeString, bool visible,
                                     std::optional<int> left, std::optional<int> top)
{
    LibraryOrganizerSection *s = PropertiesLibraryOrganizer();
    if (!s)
        return 0;
    // Hide and show go straight to the protocol; any other mode becomes a call whose tag text is
    // the mode number.
    if (mode == SectionHide || mode == SectionShow)
        return RunSectionProtocol(*s, {mode});
    SectionCall call{1, visible, left, top};
    call.TagText = QString::number(mode);
    // Only the combo of subCategory (1 to 5) is shown, and the others are hidden, so a subCategory
    // outside that range hides all five. The code is stored first so later refills select it
    // again. The combo spans the section width minus 40, at least 120.
    call.Fill = [s, subCategory, &codeString](long) {
        for (int k = 1; k <= 5; ++k) {
            QComboBox *combo = s->ctComboLibraryOrganizer[size_t(k)];
            if (k != subCategory) {
                combo->hide();
                continue;
            }
            s->StoredCode[size_t(k)] = codeString;
            // Selecting from the program raises no activation: the stored choice stays.
            combo->setCurrentIndex(-1);
            combo->setCurrentIndex(int(FindOrganizerListRow(combo, codeString, true)));
            combo->setEnabled(true);
            combo->setGeometry(20, 30, std::max(s->width() - 40, 120), combo->height());
            combo->show();
            combo->raise();
        }
    };
    return RunSectionProtocol(*s, call);
}

long SetupPropertiesSmartBlockInfo(long mode, const QString &description, bool buttonVisible, bool visible,
                                   std::optional<int> left, std::optional<int> top)
{
    SmartBlockInfoSection *s = PropertiesSmartBlockInfo();
    if (!s)
        return 0;
    if (mode == SectionHide || mode == SectionShow)
        return RunSectionProtocol(*s, {mode});
    SectionCall call{1, visible, left, top};
    call.TagText = QString::number(mode);
    // The description label stretches to 6 pixels from the section's right edge, at least 20 wide,
    // and the height follows whether the edit button is shown.
    call.Fill = [s, &description, buttonVisible](long) {
        QLabel *text = s->lblPropertiesBuildingBlockText[1];
        text->setText(description);
        text->setFixedWidth(std::max(s->width() - text->x() - 6, 20));
        s->resize(s->width(), buttonVisible ? SmartBlockHeightWithButton : SmartBlockHeight);
        s->ctcmdPropertiesBuildingBlockInfo->setVisible(buttonVisible);
    };
    return RunSectionProtocol(*s, call);
}

long SetupBackgroundImagePanel(long mode, bool visible, std::optional<int> left, std::optional<int> top)
{
    BackgroundImageSection *s = PropertiesBackgroundImage();
    if (!s)
        return 0;
    if (mode == SectionHide || mode == SectionShow)
        return RunSectionProtocol(*s, {mode});
    // SectionSet only refreshes the contents of the section as it stands and returns 0; it neither
    // places nor shows it.
    if (mode == SectionSet) {
        RefreshBackgroundImage(*s);
        return 0;
    }
    SectionCall call{1, visible, left, top};
    call.TagText = QString::number(mode);
    call.Fill = [s](long) { PlaceBackgroundImage(*s); };
    return RunSectionProtocol(*s, call);
}

// ---------------------------------------------------------------------------------------

void FillLibraryOrganizerCombo(long subCategory)
{
    LibraryOrganizerSection *s = PropertiesLibraryOrganizer();
    // Only slots 1 to 5 are refilled; any other sub-category is ignored.
    if (!s || subCategory < 1 || subCategory > 5)
        return;
    QComboBox *combo = s->ctComboLibraryOrganizer[size_t(subCategory)];
    // Refilling keeps the row that was chosen, by its code; a shown box (also one that was
    // blank for want of organizers) shows the organizer stored on its node, as set up.
    const bool shown = combo->isVisibleTo(s);
    const bool hadRow = shown || combo->currentIndex() >= 0;
    // The code to restore is taken, in order, from: the stored code for a shown box; the current
    // row's code for a hidden box with a row; otherwise nothing, and the box stays blank.
    const QString code = shown                       ? s->StoredCode[size_t(subCategory)]
                         : combo->currentIndex() >= 0 ? combo->currentData(OrganizerCodeStringRole).toString()
                                                      : QString();
    const ErrorInfo e = FillLibraryOrganizerList(1, subCategory, combo);
    // A failed fill is only logged; the selection is still set from whatever the list now holds.
    if (e.Number != 0)
        LogLine(QStringLiteral("  - Library organizer list %1: %2").arg(subCategory).arg(e.Description));
    combo->setCurrentIndex(hadRow ? int(FindOrganizerListRow(combo, code, true)) : -1);
}

void FillLibraryOrganizerCombos()
{
    // Refills slots 1 to 5; slot 6 is never refilled here.
    for (long k = 1; k <= 5; ++k)
        FillLibraryOrganizerCombo(k);
}

void ctComboLibraryOrganizer_Click(int index)
{
    LibraryOrganizerSection *s = PropertiesLibraryOrganizer();
    if (!s || index < 1 || index > 6)
        return;
    QComboBox *combo = s->ctComboLibraryOrganizer[size_t(index)];
    // Ignored while the combo is disabled or the section reports Guarded.
    if (!combo->isEnabled() || s->Guarded())
        return;
    const QString text = LibrarySectionServices.SelectedNodeText().trimmed();
    const NodeTagInfo node = ParseNodeTag(LibrarySectionServices.SelectedNodeTag());
    // With no row selected, the code stored is empty.
    const QString code = combo->currentIndex() >= 0 ? combo->currentData(OrganizerCodeStringRole).toString() : QString();
    LogLine(QStringLiteral("Library organizer change: ") + text);

    vd::Document &drawing = MainDrawing();
    // Slots 4 and 5 belong to circuits and write to the circuit's record under the node text; the
    // other slots write part 2 under the key "1" of the sub-category record.
    const bool ofCircuit = index == 4 || index == 5;
    // Only an existing circuit takes the choice: a sub-category node must not add a circuit
    // entry named after itself.
    if (ofCircuit && !CircuitExists(node.SubCategory, text)) {
        LogLine(QStringLiteral("    - No circuit '") + text + QStringLiteral("': organizer not stored"));
        return;
    }
    const vd::EntityPtr record =
        ofCircuit ? GetMainPropertyObjectProcedure(drawing, GetCircuitPropertiesID(node.SubCategory))
                  : GetMainPropertyObjectProcedure(drawing, GetSubCategoryPropertiesName(node.MainCategory, node.SubCategory));
    if (!record) {
        LogLine(QStringLiteral("    - No record: organizer not stored"));
        return;
    }
    // The choice is kept with the project: one undo step of its record, through the gate
    // that keeps a protected project as it is (a refusal shows the stored choice again).
    const QString step = QStringLiteral("Library Organizer");
    long stepId = 0;
    // If the undo step cannot be opened, nothing is written and the stored code is left unchanged.
    if (!OpenUndoStepForObject(step, UndoActionChange, record, stepId))
        return;
    if (ofCircuit)
        SetObjectXProperty(record, text, code, false, CircuitOrganizerCodePart, CircuitRecordDelimiter());
    else
        SetObjectXProperty(record, QStringLiteral("1"), code, false, 2, RecordPartDelimiter());
    AddUndoStepForObject(step, UndoActionChange, record, stepId);
    // Updated only after the record write, so a refill of a shown box selects the choice the
    // project now holds.
    s->StoredCode[size_t(index)] = code;
    // The main library is rearranged by the new code only when the node is visible in the tree.
    if (LibrarySectionServices.NodeVisible(node.MainCategory, node.SubCategory, node.Index, text))
        LibrarySectionServices.ArrangeMainLibraryByOrganizer(code);
}

void ctcmdPropertiesBuildingBlockInfo_Click()
{
    LibrarySectionServices.EditSelectedSmartBlock();
    // However the editor closed, the arrows move the selection again.
    LibrarySectionServices.RestoreDrawingFocus();
}

void ctcmdPropertiesEditBackgroundImage_Click()
{
    BackgroundImageSection *s = PropertiesBackgroundImage();
    long row = 0, column = 0;
    const long page = HighlightedPage(row, column);
    // Without a highlighted page there is no image to edit, so the click does nothing.
    if (!s || page < 1)
        return;
    // Disabled while the editor runs; queued messages are let through before it opens.
    s->ctcmdPropertiesEditBackgroundImage->setEnabled(false);
    LetMessagesRunWithoutInput();
    LibrarySectionServices.EditBackgroundImage(page);
    // The editor may have rebuilt the pane.
    if (BackgroundImageSection *now = PropertiesBackgroundImage())
        now->ctcmdPropertiesEditBackgroundImage->setEnabled(true);
    LibrarySectionServices.RestoreDrawingFocus();
}

void ctchkBackgroundImageVisible_Click()
{
    BackgroundImageSection *s = PropertiesBackgroundImage();
    // Returns while RefreshBackgroundImage is setting the check.
    if (!s || !s->VisibleTag.isEmpty())
        return;
    const vd::EntityPtr image = HighlightedPageImage();
    LibrarySectionServices.SetWaitCursor(true);
    if (image) {
        long row = 0, column = 0;
        const long page = HighlightedPage(row, column);
        // Kept with the project: an undo step.
        ProjectDataUndoStep(QStringLiteral("Show Background Image"), {BackgroundImageShownData(page)}, [&] {
            image->setHighLight(s->ctchkBackgroundImageVisible->isChecked() ? 0 : 2);
            image->update();
        });
        // The main drawing is redrawn only when an image was changed.
        LibrarySectionServices.RedrawMainDrawing();
    }
    LibrarySectionServices.SetWaitCursor(false);
}

// ---------------------------------------------------------------------------------------

void InstallLibrarySections()
{
    // Each registered call hides its section for the hide-all list.
    RegisterPropertiesSection(QStringLiteral("Library Organizer"),
                              [] { SetupPropertiesLibraryOrganizer(SectionHide, 0, QString(), false); });
    RegisterPropertiesSection(QStringLiteral("Smart Block Info"),
                              [] { SetupPropertiesSmartBlockInfo(SectionHide, QString(), false, false); });
    RegisterPropertiesSection(QStringLiteral("Background Image"), [] { SetupBackgroundImagePanel(SectionHide, false); });

    // Project and command services refill the organizer combos through here.
    ProjectServices.FillLibraryOrganizerLists = [] { FillLibraryOrganizerCombos(); };
    CommandServices.FillLibraryOrganizerList = [](long subCategory) { FillLibraryOrganizerCombo(subCategory); };
    // The page selector refreshes the image section in place with SectionSet, without placing it
    // again.
    PageSelectServices.RefreshBackgroundImagePanel = [] { SetupBackgroundImagePanel(SectionSet, true); };
}
