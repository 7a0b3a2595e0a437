/*
 * Keeps the single properties pane and the file-wide state around it: the pane tag, title,
 * go-to-main tip, registered sections, layout builders, path labels and size-row fills. It also
 * wires that state into the canvas, project, command, nudge-rotate, page-select and main service
 * hooks. SetupPropertiesWindow is the build path: it may skip through SkipPropertiesBuild, writes
 * the new tag, hides every section when the setup type changes, resets the tab order, runs the
 * builder for the code's range, and then sizes the stack and scroll bar. Title and tip are stored
 * here, so a pane made later picks them up. InstallPropertiesWindow makes the pane only once
 * MainForm exists, and it chains the page-select and main hooks onto whatever they held before.
 */
#include "properties/ui/properties_window.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/tool_services.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "document/ui/page_select.h"
#include "editing/ui/nudge_rotate.h"
#include "libraries/model/symbol_placement.h"
#include "plan/model/circuits.h"
#include "plan/ui/project_tree.h"
#include "platform/qvl/qvl_text.h"
#include "platform/view/drawing_view.h"
#include "properties/model/selection_getters.h"
#include "properties/model/setup_type.h"
#include "properties/ui/layouts_drawing.h"
#include "properties/ui/properties_pane.h"
#include "shell/core/log.h"
#include "shell/window/command_services.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_services.h"
#include "shell/window/main_setup.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <map>
#include <vector>

// The hooks start from the defaults set in the constructor below, and
// ResetPropertiesWindowServices restores those defaults.
PropertiesWindowHooks PropertiesWindowServices;

namespace {
// The QPointer reads null once the pane is deleted, so users here test it before use.
QPointer<PropertiesPane> Pane;
// The tag holds the setup type and selection-set id, which PaneTagSetupType and
// PaneTagSelectionSetId read back.
QString PaneTag;
// The title is stored so MakePropertiesPane can apply it to a pane created later.
QString Title = QStringLiteral("Properties");
// An empty tip leaves the go-to-main button disabled.
QString GoToMainTip;

struct RegisteredSection
{
    // The name is matched against HideOrder and written to the detail log; Hide may be empty.
    QString LogName;
    std::function<void()> Hide;
};
std::vector<RegisteredSection> Sections;
// A missing or empty entry falls back to the built-in builder in BuilderFor.
std::map<PropertiesLayoutRange, PropertiesLayoutBuilder> Builders;
// Each row maps to a QPointer, so a deleted label reads as null instead of dangling.
std::map<int, QPointer<QLabel>> LabelTexts;
// The fills are cleared at each build, set by section setters through SetSizeRowFill, and run
// again by ShowSelectionSizesAgain.
std::map<int, std::function<void(const SelectionInfo &)>> SizeRowFills;

// The order in which a change of setup type hides the sections.
const char *const HideOrder[] = {
    "Page Info", "Scale Ratio", "Background Image", "Pen Size", "Arc Bulge", "Rotation", "Scale", "Position",
    "Color Palette 0", "Color Palette 1", "Color Palette 2", "Color Palette 3", "db Info", "Line Style", "Line Width",
    "Filled", "Fill Type", "Fill Angle", "Fill Scale", "Font", "Dimension Text Input", "Text Opaque", "Label 0",
    "Label 1", "Label 2", "Smart Block Info", "Scale Reference", "Library Organizer", "Circuit General",
    "Circuit Info", "Layer Control", "Command Button", "Include Wall Dimension", "Ruler Options"};

void Standard(const QString &text) { WriteLog(StandardLog(), text); }
void Detail(const QString &text) { WriteLog(DetailLog(), text); }

// The floor-plan page selector lives in the section that shows it (Page Info of the floor
// plans, Background Image); otherwise it waits in a hidden holder, where redrawing it (which
// shows it) keeps it out of sight.
void ParkPageSelector()
{
    vd::DrawingView *selector = vdPageSelect(1);
    // Without a pane or a selector, nothing is parked.
    if (!Pane || !selector)
        return;
    // The holder is looked up among the stack's direct children; it is made once and reused.
    auto *holder = Pane->Stack()->findChild<QWidget *>(QStringLiteral("picPageSelectHolder"), Qt::FindDirectChildrenOnly);
    if (!holder) {
        holder = new QWidget(Pane->Stack());
        holder->setObjectName(QStringLiteral("picPageSelectHolder"));
        holder->hide();
    }
    // The selector is reparented only when it is somewhere else.
    if (selector->parentWidget() != holder)
        selector->setParent(holder);
}

void HideAllSections()
{
    Detail(QStringLiteral("Resetting Controls"));
    // The done flags mark each registered entry as hidden, so no entry is hidden twice. Two
    // entries registered under the same name are both hidden at that name's turn.
    std::vector<bool> done(Sections.size(), false);
    for (const char *name : HideOrder) {
        const QString n = QString::fromLatin1(name);
        for (size_t i = 0; i < Sections.size(); ++i) {
            if (!done[i] && Sections[i].LogName == n) {
                Detail(QStringLiteral("    - ") + n);
                done[i] = true;
                if (Sections[i].Hide)
                    Sections[i].Hide();
            }
        }
    }
    // Sections outside the fixed list hide after it, in their order of registration.
    for (size_t i = 0; i < Sections.size(); ++i) {
        if (done[i])
            continue;
        Detail(QStringLiteral("    - ") + Sections[i].LogName);
        if (Sections[i].Hide)
            Sections[i].Hide();
    }
    // Parking after all the hides puts the selector back in the holder whichever section held it.
    ParkPageSelector();
    Detail(QStringLiteral("Resetting Controls complete"));
}

// ---- the floor-plan title used until the floor-plan layouts are installed

long FloorPlanSubCategoryOfCode(long code)
{
    // Each code range maps to a sub-category; 1020 gives 1 and 1210 gives 4, and any code outside
    // the ranges gives 0.
    if (code >= 1017 && code <= 1034)
        return 1;
    if (code >= 1035 && code <= 1045)
        return 2;
    if (code >= 1046 && code <= 1054)
        return 3;
    if (code >= 1200 && code <= 1226)
        return 4;
    if (code >= 1340 && code <= 1362)
        return 5;
    return 0;
}

void DefaultFloorPlans(long code, SelectionInfo &, SectionStacker &)
{
    // Only the title is set here, with category 1 and the sub-category from the code; no sections
    // are placed.
    SetPropertiesTitle(GETDESCRIPTIONFORCATEGORYTYPE(1, FloorPlanSubCategoryOfCode(code)), -1);
}

PropertiesLayoutBuilder BuilderFor(PropertiesLayoutRange range)
{
    const auto it = Builders.find(range);
    // A registered, non-empty builder wins over the built-in one.
    if (it != Builders.end() && it->second)
        return it->second;
    switch (range) {
    case PropertiesLayoutRange::DrawingObjects: return BuildDrawingObjectLayout;
    case PropertiesLayoutRange::FloorPlans: return DefaultFloorPlans;
    case PropertiesLayoutRange::PagesAndRulers: return BuildPageAndRulerLayout;
    }
    // Any other range value yields an empty builder.
    return nullptr;
}

// Without a hook, the item type is 0.
long NewItemType() { return PropertiesWindowServices.NewItemType ? PropertiesWindowServices.NewItemType() : 0; }

void ShowCodeFor(long category, long subCategory, long circuitMarker)
{
    // The build is not forced, so SkipPropertiesBuild may still skip it.
    SetupPropertiesWindow(GetPropertiesSetupType(category, subCategory, circuitMarker, NewItemType(), CurrentSelectionInfo),
                          CurrentSelectionInfo, false);
}

long SelectedCount() { return CountSelectionObjects(MainDrawing(), QStringLiteral("0")); }

// Whether a widget takes typed text (where Delete edits text rather than the drawing).
bool IsTypingField(const QWidget *w)
{
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w))
        return true;
    const auto *combo = qobject_cast<const QComboBox *>(w);
    // Among combos, only editable ones count as typing fields.
    return combo && combo->isEditable();
}
} // namespace

// ---------------------------------------------------------------------------------------

PropertiesWindowHooks::PropertiesWindowHooks()
{
    // A non-zero item type is returned only while a symbol is being placed.
    NewItemType = [] { return SymbolPlacementState.Placing ? SymbolPlacementState.ItemType : 0L; };
    SelectedNodeTag = [] { return NodeTag(SelectedTreeNode()); };
    SelectedNodeHasCaptionedParent = [] {
        const QTreeWidgetItem *node = SelectedTreeNode();
        // A parent with an empty caption does not count as captioned.
        return node && node->parent() && !node->parent()->text(0).isEmpty();
    };
    SelectParentNode = [] {
        QTreeWidgetItem *node = SelectedTreeNode();
        if (node && node->parent())
            SelectTreeNode(node->parent(), false);
    };
}

void ResetPropertiesWindowServices() { PropertiesWindowServices = PropertiesWindowHooks(); }

PropertiesPane *PropertiesWindow() { return Pane; }

PropertiesPane *MakePropertiesPane(QWidget *parent)
{
    // Any earlier pane is deleted first, so at most one pane exists at a time.
    ReleasePropertiesPane();
    Pane = new InputOwner<PropertiesPane>(parent);
    Pane->GoToMainClicked = GoToMainPropertiesClick;
    // After the stack resizes, setup type 1001 refits the page selection width, and 127 or 128
    // elide path row 0 again from its stored text.
    Pane->StackResized = [] {
        const long code = GetCurrentPropertiesSetupType();
        if (code == 1001)
            SetPropertiesPageSelectionWidth();
        else if (code == 127 || code == 128)
            SetPropertiesPathLabel(0, QStringLiteral("UPDATE"));
    };
    Pane->SetPropertiesTitle(Title, -1);
    Pane->GoToMainButton()->setToolTip(GoToMainTip);
    // The stored title and tip are applied because they may have been set before this pane
    // existed.
    Pane->GoToMainButton()->setEnabled(!GoToMainTip.isEmpty());
    Pane->show();
    return Pane;
}

void ReleasePropertiesPane()
{
    delete Pane.data();
    // Setting null is explicit, although the QPointer already reads null after the delete.
    Pane = nullptr;
}

QString PropertiesPaneTag() { return PaneTag; }
void SetPropertiesPaneTag(const QString &tag) { PaneTag = tag; }
double GetPropertiesSelectionSetID() { return PaneTagSelectionSetId(PaneTag); }

long GetCurrentPropertiesSetupType(long &category)
{
    const long code = PaneTagSetupType(PaneTag);
    // The category is overwritten only when CategoryOfPageSetupType gives a non-zero value;
    // otherwise the caller's value stays.
    if (const long c = CategoryOfPageSetupType(code); c != 0)
        category = c;
    return code;
}

long GetCurrentPropertiesSetupType()
{
    long unused = 0;
    return GetCurrentPropertiesSetupType(unused);
}

void RegisterPropertiesSection(const QString &logName, std::function<void()> hide)
{
    // Duplicate names are kept, and registration order decides the hide order of names not in
    // HideOrder.
    Sections.push_back({logName, std::move(hide)});
}

void ClearPropertiesSections() { Sections.clear(); }

void SetPropertiesLayoutBuilder(PropertiesLayoutRange range, PropertiesLayoutBuilder builder)
{
    Builders[range] = std::move(builder);
}

void ResetPropertiesLayoutBuilders() { Builders.clear(); }

void RegisterPropertiesLabelText(int row, QLabel *label)
{
    // Passing a null label unregisters the row.
    if (label)
        LabelTexts[row] = label;
    else
        LabelTexts.erase(row);
}

// A new fill replaces any earlier one for the same row.
void SetSizeRowFill(int row, std::function<void(const SelectionInfo &info)> fill) { SizeRowFills[row] = std::move(fill); }

void ShowSelectionSizesAgain()
{
    SelectionInfo &info = CurrentSelectionInfo;
    // Nothing runs when no fills are set or nothing is selected.
    if (SizeRowFills.empty() || !info.HasObjects)
        return;
    // Width and height are recomputed into CurrentSelectionInfo before each fill reads them.
    info.Width = GetSelectionWidth(0, QStringLiteral("0"));
    info.Height = GetSelectionHeight(0, QStringLiteral("0"));
    for (const auto &[row, fill] : SizeRowFills)
        fill(info);
}

void SetPropertiesTitle(const QString &text, long backColour)
{
    // The title is stored even with no pane, for the next pane made.
    Title = text;
    if (Pane)
        Pane->SetPropertiesTitle(text, backColour);
}

QString PropertiesTitle() { return Title; }

void SetupPropertiesWindow(long setupType, SelectionInfo &info, bool force)
{
    Standard(QString());
    Standard(QStringLiteral("Setup Properties Window: ") + QString::number(setupType));
    const double previousId = GetPropertiesSelectionSetID();
    Standard(QStringLiteral("Pre-SelectionSetID: ") + QString::number(previousId, 'g', 15));
    // On a skip, the tag and sections are left as they were.
    if (SkipPropertiesBuild(PaneTag, info.SelectionSetId, force))
        return;
    const long previousCode = PaneTagSetupType(PaneTag);
    Standard(QStringLiteral("Pre-Setup Type: ") + QString::number(previousCode));
    // The new tag is written before the builder runs, so GetCurrentPropertiesSetupType already
    // reports the new type during the build.
    PaneTag = MakePropertiesPaneTag(setupType, info.SelectionSetId);
    SizeRowFills.clear();
    // For the same type, the sections stay as they are and the builder places them again.
    if (setupType != previousCode)
        HideAllSections();
    ResetSectionTabOrder();

    SectionStacker stack;
    Detail(QStringLiteral("SetPropertiesWindowMainPropertiesButtonTip"));
    SetGoToMainPropertiesCaption();
    Detail(QStringLiteral("SetPropertiesTitle"));
    // Codes 0 and -1 set only the empty title. Others go by range: 1500 goes to the floor-plan
    // builder, 2500 to pages and rulers, and any other code below 1000, negatives included, goes
    // to drawing objects.
    if (setupType == 0 || setupType == -1) {
        Detail(QStringLiteral("Properties <Empty>"));
        SetPropertiesTitle(QStringLiteral("Properties"), -1);
    } else if (setupType < 1000) {
        Detail(QStringLiteral("--- Drawing Tool start ---"));
        BuilderFor(PropertiesLayoutRange::DrawingObjects)(setupType, info, stack);
    } else if (setupType < 2000) {
        BuilderFor(PropertiesLayoutRange::FloorPlans)(setupType, info, stack);
    } else {
        BuilderFor(PropertiesLayoutRange::PagesAndRulers)(setupType, info, stack);
    }

    if (Pane) {
        // Height first, then position, then the scroll bar, because the bar's need and maximum
        // depend on the stack's new height.
        Pane->SetStackHeight(int(stack.StackHeight()));
        Pane->PositionPropertiesSections();
        Pane->UpdatePropertiesScrollBar();
        // This applies the bar's value to the stack once the bar is shown.
        if (Pane->picvscrollProperties()->isVisibleTo(Pane))
            Pane->vscrollProperties_Change();
    }
    Standard(QStringLiteral("Exit setup propertie window for object"));
}

void RefreshPropertiesWindow()
{
    const long code = GetCurrentPropertiesSetupType();
    // While a drawing tool is active the tag holds the tool's key: its panels are the tool's.
    if (MainServices.DrawingToolActive() && code >= 1 && code < 100) {
        CanvasServices.SetupDrawingToolProperties(code);
        return;
    }
    // The rebuild is forced, so it runs even when the tag already matches.
    SetupPropertiesWindow(code, CurrentSelectionInfo, true);
}

void ShowPropertiesForSelectedNode()
{
    const NodeTagInfo t = ParseNodeTag(PropertiesWindowServices.SelectedNodeTag());
    // Circuit categories pass the node index negated.
    const long fourth = IsCircuitCategory(t.MainCategory, t.SubCategory) ? -t.Index : t.Index;
    ShowCodeFor(t.MainCategory, t.SubCategory, fourth);
}

void SetGoToMainPropertiesCaption()
{
    const NodeTagInfo t = ParseNodeTag(PropertiesWindowServices.SelectedNodeTag());
    GoToMainTipInput in;
    in.MainCategory = t.MainCategory;
    in.SubCategory = t.SubCategory;
    in.Fourth = t.Index;
    in.CircuitCategory = IsCircuitCategory(t.MainCategory, t.SubCategory);
    in.SelectedCount = CurrentSelectionInfo.SelectionSet ? SelectedCount() : 0;
    in.HasCaptionedParent = PropertiesWindowServices.SelectedNodeHasCaptionedParent();
    bool keep = false;
    const QString tip = GoToMainPropertiesTip(in, keep);
    // When keep is set, the previous tip stays.
    if (!keep)
        GoToMainTip = tip;
    if (Pane) {
        Pane->GoToMainButton()->setToolTip(GoToMainTip);
        Pane->GoToMainButton()->setEnabled(!GoToMainTip.isEmpty());
    }
}

QString GoToMainPropertiesCaption() { return GoToMainTip; }

void GoToMainPropertiesClick()
{
    // With objects selected, a click clears the selection and re-analyses it; with none selected,
    // it moves the tree to the parent node. Either way the pane then shows the selected node.
    if (SelectedCount() != 0) {
        CanvasServices.ClearSelection(2);
        AnalyzeSelectionSet(QStringLiteral("0"));
    } else {
        PropertiesWindowServices.SelectParentNode();
    }
    ShowPropertiesForSelectedNode();
}

QString CompactPathToWidth(const QString &text, const QLabel &label, int width)
{
    // The text is elided in the middle, and negative widths count as 0.
    return QFontMetrics(label.font()).elidedText(text, Qt::ElideMiddle, std::max(width, 0));
}

void SetPropertiesPathLabel(int row, const QString &text)
{
    const auto it = LabelTexts.find(row);
    QLabel *label = it == LabelTexts.end() ? nullptr : it->second.data();
    if (!label)
        return;
    // "UPDATE", in any case, re-elides the full text stored in the label's Tag property to the
    // current width.
    const QString full = text.toUpper() == QLatin1String("UPDATE") ? label->property("Tag").toString() : text;
    // The stack's width is used when there is a pane, then the label's parent's width, then 0.
    const int stackWidth = Pane ? Pane->Stack()->width() : label->parentWidget() ? label->parentWidget()->width() : 0;
    // A 300-pixel stack with the label at x 40 gives 250 pixels of room.
    const int room = stackWidth - label->x() - 10;
    label->setText(CompactPathToWidth(full, *label, room));
    // The full text is kept so later resizes can elide it again.
    label->setProperty("Tag", full);
}

// ---------------------------------------------------------------------------------------

void InstallPropertiesWindow()
{
    // The pane is made only when MainForm exists and no pane does, but the hooks below are set on
    // every call.
    if (MainForm && !Pane) {
        PropertiesPane *pane = MakePropertiesPane(MainForm->picProperties());
        for (QWidget *w : {static_cast<QWidget *>(pane), pane->picPropertiesToolBar(), pane->picPropertiesTitle(),
                           pane->Stack(), static_cast<QWidget *>(pane->vscrollProperties())})
            MainForm->AddFocusReturn(w);
    }
    ParkPageSelector();

    ProjectServices.ResetSelectionInfo = [](bool clear) { ResetSelectionInfo(clear); };
    ToolServices.ResetSelectionInfo = [](bool clear) { ResetSelectionInfo(clear); };
    ProjectServices.SetupPropertiesWindow = [](long setupType, long category, long subCategory) {
        // Setup type -1 or any positive type builds directly; 0 and other negatives go by
        // category.
        if (setupType == -1 || setupType > 0)
            SetupPropertiesWindow(setupType, CurrentSelectionInfo, false);
        else
            ShowCodeFor(category, subCategory, 0);
    };
    ProjectServices.CurrentPropertiesCategory = [] {
        long category = CurrentCategory.MainCategory;
        // The category starts as the current main category and changes only when the pane's setup
        // type maps to one.
        GetCurrentPropertiesSetupType(category);
        return category;
    };
    ProjectServices.RelayoutPropertiesWindow = [] {
        if (Pane) {
            Pane->PositionPropertiesSections();
            Pane->UpdatePropertiesScrollBar();
        }
    };

    CommandServices.RefreshPropertiesWindow = RefreshPropertiesWindow;
    // Filled anew once the refused handler has returned: the control that asked may be one
    // of the pane's own.
    ProjectServices.ChangeRefused = [] {
        // With Pane as the timer's context, Qt drops the call if the pane is destroyed before the
        // timer fires.
        QTimer::singleShot(0, Pane.data(), [] {
            AnalyzeSelectionSet(QStringLiteral("0"));
            RefreshPropertiesWindow();
        });
    };
    CommandServices.ShowSelectionProperties = [](long category, long subCategory, long itemType) {
        AnalyzeSelectionSet(QStringLiteral("0"));
        // Nothing selected (a cancelled insert): the pane shows the tree's node again.
        if (SelectedCount() == 0)
            ShowPropertiesForSelectedNode();
        else
            ShowCodeFor(category, subCategory, itemType);
    };
    CommandServices.ResetSelectionStamp = [] { CurrentSelectionInfo.SelectionSetId = 0; };
    CommandServices.ShowPropertiesSections = [](bool shown) {
        if (Pane)
            Pane->Stack()->setVisible(shown);
    };

    CanvasServices.AnalyzeSelectionSet = [] { AnalyzeSelectionSet(QStringLiteral("0")); };
    CanvasServices.SetupPropertiesForCategory = [](long category, long subCategory, long marker) {
        ShowCodeFor(category, subCategory, marker);
    };
    // An emptied selection shows the tree node's window, as a click on the node would.
    CanvasServices.SetupPropertiesForSelection = [] {
        // With objects selected, every argument is 0.
        if (SelectedCount() > 0)
            ShowCodeFor(0, 0, 0);
        else
            ShowPropertiesForSelectedNode();
    };
    CanvasServices.RotationSectionVisible = [] {
        const PropertiesPane *pane = Pane;
        // The section is searched for anywhere under the stack, and its visibility is judged
        // relative to the stack.
        const QWidget *rotation = pane ? pane->Stack()->findChild<QWidget *>(QStringLiteral("picPropertiesGeneral_5")) : nullptr;
        return rotation && rotation->isVisibleTo(pane->Stack());
    };
    CanvasServices.FocusInPropertiesField = [] {
        const QWidget *focus = QApplication::focusWidget();
        return Pane && focus && Pane->isAncestorOf(focus) && IsTypingField(focus);
    };

    NudgeRotateServices.SelectionRotation = [] { return CurrentSelectionInfo.Rotation; };
    NudgeRotateServices.SetSelectionRotation = [](double degrees) { CurrentSelectionInfo.Rotation = degrees; };
    NudgeRotateServices.SelectionSizesChanged = [] { ShowSelectionSizesAgain(); };

    // The previous hook is captured and used only when there is no pane.
    const std::function<int()> sectionWidth = PageSelectServices.PropertiesSectionWidth;
    PageSelectServices.PropertiesSectionWidth = [sectionWidth] {
        return Pane ? Pane->Stack()->width() : sectionWidth ? sectionWidth() : 0;
    };
    // The pane refreshes its scroll bar first, and then the earlier hook runs.
    const std::function<void()> resized = MainServices.PropertiesPaneResized;
    MainServices.PropertiesPaneResized = [resized] {
        if (Pane)
            Pane->UpdatePropertiesScrollBar();
        if (resized)
            resized();
    };
}
