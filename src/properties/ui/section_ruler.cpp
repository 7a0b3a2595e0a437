/*
 * Builds and drives three property-pane sections: the ruler options, the layer control check boxes
 * and the wall dimension label options. Each section is created in the pane's stack the first time
 * its accessor asks for it, and is created again if it has gone. The Setup functions fill controls
 * while the control's Tag is "-1", and every change handler checks that guard, so only user
 * changes reach the ruler. Handlers find the selected ruler, write one ruler property, rebuild or
 * reshow the ruler, then give focus back to the drawing and redraw it, all through the replaceable
 * RulerSectionServices hooks.
 */
#include "properties/ui/section_ruler.h"
#include "properties/ui/section_widgets.h"

#include "canvas/model/ruler_build.h"
#include "canvas/model/ruler_display.h"
#include "canvas/model/ruler_settings.h"
#include "canvas/model/tool_record.h"
#include "document/model/page_info.h"
#include "libraries/ui/symbol_placement_commands.h"
#include "plan/ui/project_tree.h"
#include "platform/gui/held_disabled.h"
#include "platform/qvl/measure.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_circuit.h"
#include "properties/ui/section_position.h"
#include "properties/ui/section_sizes.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/settings.h"
#include "shell/core/unwired_hooks.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/value_box.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_setup.h"
#include "shell/window/main_toolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

// Its constructor fills in the default hooks; ResetRulerSectionServices restores them by assigning
// a freshly built instance.
RulerSectionHooks RulerSectionServices;

namespace {
// QPointer becomes null when its widget is deleted, which makes SectionInPane build a new section
// on the next call.
QPointer<RulerOptionsSection> RulerSection;
QPointer<LayerControlSection> LayerSection;
QPointer<IncludeWallDimensionSection> DimensionSection;

// Fixed heights applied at the end of each section's constructor; the width always follows the
// stack.
constexpr int RulerSectionHeight = 292;
constexpr int LayerControlHeight = 30;
constexpr int WallDimensionHeight = 78;
// 255, 1320 and 2820 twips.
constexpr int LayerBoxLeft0 = 17;
// Near is the slot just right of "Visible"; Far is the slot after it, used only when both Locked
// and Show Wires are shown.
constexpr int LayerBoxNear = 88;
constexpr int LayerBoxFar = 188;

// "-1" while the program sets a control; its change handling does nothing then.
const char *const GuardProperty = "Tag";
// Only the exact text "-1" counts as guarded, so "0" and an empty string both let the handlers
// run.
bool IsGuarded(const QObject *control) { return control->property(GuardProperty).toString() == QLatin1String("-1"); }
void SetGuard(QObject *control, const QString &tag) { control->setProperty(GuardProperty, tag); }


// Every check box gets the same 190 by 20 size and starts unguarded with "0".
QCheckBox *MakeCheck(QWidget *parent, const QString &name, const QString &text, int x, int y)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(name);
    c->setGeometry(x, y, 190, 20);
    SetGuard(c, QStringLiteral("0"));
    return c;
}

template <typename Section>
Section *SectionInPane(QPointer<Section> &kept)
{
    // Without a pane there is nothing to build into, and every caller treats nullptr as "do
    // nothing".
    PropertiesPane *pane = PropertiesWindow();
    if (!pane)
        return nullptr;
    // A section that was deleted, or whose parent is no longer the pane's current stack, is
    // replaced by a new one.
    if (!kept || kept->parentWidget() != pane->Stack())
        kept = new Section(pane->Stack());
    return kept;
}

// A flag below 0 hides its box; otherwise the box takes it under its guard.
void SetFlagBox(QCheckBox *box, long flag)
{
    // For example, flag -1 hides the box, 0 clears it, and 1 or 2 checks it; the guard keeps
    // toggled from running the handler while the box is being set.
    if (flag < 0) {
        box->hide();
        return;
    }
    SetGuard(box, QStringLiteral("-1"));
    box->setChecked(flag != 0);
    box->show();
    SetGuard(box, QStringLiteral("0"));
}

// Returns -1 when no ruler is selected; every handler below stops on -1.
long SelectedRuler() { return RulerSectionServices.SelectedRulerIndex(); }

void ShowRuler(long r) { SetVisibleRuler(r, false); }

long PageCategory() { return RulerCategory(); }
// For example, ruler category 3 reads and writes its page alignment under the settings section
// "Page Ruler 3".
QString PageRulerSection() { return QStringLiteral("Page Ruler ") + QString::number(PageCategory()); }

// Lists page numbers 1..count and selects the 1-based stored one; for example, with count 2 a
// stored 2 selects index 1, and a stored 3 falls back to index 0.
void FillPageCombo(QComboBox *combo, long count, const QString &key)
{
    SetGuard(combo, QStringLiteral("-1"));
    combo->clear();
    for (long i = 1; i <= count; ++i)
        combo->addItem(QString::number(i));
    // A page the project does not have (any more) gives its first.
    const long stored = ReadSettingWhole(PageRulerSection(), key, 1, 1, 32767);
    combo->setCurrentIndex(stored > combo->count() ? 0 : int(stored - 1));
    // The guard is cleared to an empty string, which IsGuarded also treats as open.
    SetGuard(combo, QString());
}

// Mode 1 (page ruler) offers the fixed increments in the combo. Any other mode shows the free text
// box with its Set button, which stays disabled until the user types.
void SetUpTicIncrement(RulerOptionsSection &s, long mode, const QString &ticIncrementText)
{
    const bool metric = RulerMetricProject();
    if (mode == 1) {
        QComboBox *combo = s.ctcomboPropertiesPageRulerTicIncrement;
        // The combo is disabled while it is refilled, and its change handler also needs it
        // enabled, so the refill cannot write a property.
        combo->setEnabled(false);
        SetGuard(combo, QStringLiteral("-1"));
        combo->clear();
        const QStringList entries = PageRulerTicIncrements(metric);
        combo->addItems(entries);
        combo->setCurrentIndex(PageRulerTicIncrementIndex(entries, ticIncrementText));
        SetGuard(combo, QString());
        combo->show();
        combo->setEnabled(true);
        s.txtPropertiesFloorPlanRulerTicIncrement->hide();
        s.ctcmdPropertiesFloorPlanTicIncrementSet->hide();
    } else {
        s.ctcomboPropertiesPageRulerTicIncrement->hide();
        QLineEdit *text = s.txtPropertiesFloorPlanRulerTicIncrement;
        SetGuard(text, QStringLiteral("-1"));
        text->show();
        float v = float(TypedLengthToInches(ticIncrementText));
        // Metric increments sit a hair above their value so the format does not round down.
        if (metric)
            v += v * 0.000001f;
        // The text is set under the guard so textChanged does not enable the Set button for a
        // value already in force.
        text->setText(FormatInchesAsText(v, false));
        SetGuard(text, QString());
        s.ctcmdPropertiesFloorPlanTicIncrementSet->show();
        s.ctcmdPropertiesFloorPlanTicIncrementSet->setEnabled(false);
    }
}

// Order: clear the symbol cursor state, put focus back on the drawing, then redraw.
void FinishRulerChange()
{
    ResetSymbolCursorState();
    RulerSectionServices.RestoreDrawingFocus();
    RulerSectionServices.RedrawMainDrawing();
}
} // namespace

// ---------------------------------------------------------------------------------------

static std::optional<QString> TakeTypedTicIncrement();

// Default wiring to the program's own functions.
RulerSectionHooks::RulerSectionHooks()
{
    SelectedRulerIndex = [] { return GetSelectedRulerIndex(); };
    ResetSymbolCursorState = [] { ::ResetSymbolCursorState(); };
    RestoreDrawingFocus = [] { ::RestoreDrawingFocus(); };
    RedrawMainDrawing = [] { ::RedrawMainDrawing(); };
    ShowMessage = [](const QString &prompt, long flags, const QString &title) { return ShowMessageBox(prompt, flags, title); };
    // Checks or clears toolbar button 33 only when the main form and its toolbar exist.
    SetRulerButtonPressed = [](bool pressed) {
        if (MainForm && MainForm->ctToolBar1())
            MainForm->ctToolBar1()->SetChecked(33, pressed);
    };
    // Called with false when a ruler is locked, which sets the Rotation and Position sections with
    // 0 instead of 1.
    EnableRotationAndPosition = [](bool enabled) {
        SetupPropertiesRotation(SectionSet, enabled ? 1 : 0);
        SetupPropertiesPosition(SectionSet, enabled ? 1 : 0, 0);
    };
    // Label rows 0 and 1 get SectionSet while size changes are allowed, and SectionSetOther
    // otherwise.
    EnableSizeChangeButtons = [](bool enabled) {
        for (int row : {0, 1})
            SetupPropertiesLabel(row, enabled ? SectionSet : SectionSetOther);
    };
    LayerControlChanged = [](int index, long value) { LayerControlCheckChanged(index, value); };
    // Stores the chosen option on the active drawing tool and highlights the dimension tool for
    // any option other than 0.
    WallDimensionOptionClicked = [](int index) {
        ActiveDrawingTool.IncludeWallDimension = index;
        RulerSectionServices.SetDimensionToolHighlight(index != 0);
    };
    // The default lambda only passes UnwiredHook a message naming the call and its flag.
    SetDimensionToolHighlight = UnwiredDefault([](bool show) { UnwiredHook(QStringLiteral("SetDimensionToolHighlight (%1)").arg(show)); });
}

void ResetRulerSectionServices() { RulerSectionServices = RulerSectionHooks(); }

// All five check boxes share one handler, which tells them apart by pointer. The tic combo and the
// tic text box share one rectangle, and SetUpTicIncrement shows only one of them.
RulerOptionsSection::RulerOptionsSection(QWidget *stack) : PropertiesSection(QStringLiteral("picPropertiesGeneral_24"), stack)
{
    ctchkRulerDisplayGrid = MakeCheck(this, QStringLiteral("ctchkRulerDisplayGrid"), QStringLiteral("Display Grid"), 20, 8);
    ctchkRulerShowTicMarks = MakeCheck(this, QStringLiteral("ctchkRulerShowTicMarks"), QStringLiteral("Display Tic Marks"), 20, 30);
    ctchkRulerSolidBackground =
        MakeCheck(this, QStringLiteral("ctchkRulerSolidBackground"), QStringLiteral("Solid Background"), 38, 52);
    ctchkRulerAutoSize = MakeCheck(this, QStringLiteral("ctchkRulerAutoSize"), QStringLiteral("Auto Size To Page"), 20, 74);
    ctchkRulerLocked = MakeCheck(this, QStringLiteral("ctchkRulerLocked"), QStringLiteral("Lock In Place"), 20, 96);
    for (QCheckBox *box : {ctchkRulerDisplayGrid, ctchkRulerShowTicMarks, ctchkRulerSolidBackground, ctchkRulerAutoSize,
                           ctchkRulerLocked})
        connect(box, &QCheckBox::toggled, this, [box] { RulerOptionCheckChanged(box); });

    lblPropertiesRuler[3] = MakeLabel(this, QStringLiteral("lblPropertiesRuler_3"), QStringLiteral("Tic Increment:"), 20, 128);
    ctcomboPropertiesPageRulerTicIncrement = new QComboBox(this);
    ctcomboPropertiesPageRulerTicIncrement->setObjectName(QStringLiteral("ctcomboPropertiesPageRulerTicIncrement"));
    ctcomboPropertiesPageRulerTicIncrement->setGeometry(110, 124, 110, 24);
    connect(ctcomboPropertiesPageRulerTicIncrement, &QComboBox::currentIndexChanged, this,
            [] { ctcomboPropertiesPageRulerTicIncrement_Change(); });
    txtPropertiesFloorPlanRulerTicIncrement = new QLineEdit(this);
    txtPropertiesFloorPlanRulerTicIncrement->setObjectName(QStringLiteral("txtPropertiesFloorPlanRulerTicIncrement"));
    txtPropertiesFloorPlanRulerTicIncrement->setGeometry(110, 124, 110, 24);
    txtPropertiesFloorPlanRulerTicIncrement->installEventFilter(this);
    MakeValueBox(txtPropertiesFloorPlanRulerTicIncrement);
    // Only user edits enable Set; guarded refills leave it as it was.
    connect(txtPropertiesFloorPlanRulerTicIncrement, &QLineEdit::textChanged, this, [this] {
        if (!IsGuarded(txtPropertiesFloorPlanRulerTicIncrement))
            ctcmdPropertiesFloorPlanTicIncrementSet->setEnabled(true);
    });
    ctcmdPropertiesFloorPlanTicIncrementSet = new QPushButton(QStringLiteral("Set Increment"), this);
    ctcmdPropertiesFloorPlanTicIncrementSet->setObjectName(QStringLiteral("ctcmdPropertiesFloorPlanTicIncrementSet"));
    ctcmdPropertiesFloorPlanTicIncrementSet->setGeometry(110, 152, 110, 24);
    connect(ctcmdPropertiesFloorPlanTicIncrementSet, &QPushButton::clicked, this,
            [] { ctcmdPropertiesFloorPlanTicIncrementSet_Click(); });
    // The rule's taker returns a refusal message, or nothing once it has applied the value;
    // messages are shown as information boxes through ShowMessage.
    SetValueBoxRule(txtPropertiesFloorPlanRulerTicIncrement,
                    {QStringLiteral("Value Too Small"), [] { return TakeTypedTicIncrement(); },
                     [](const QString &message, const QString &title) {
                         RulerSectionServices.ShowMessage(message, MsgInformation, title);
                     },
                     {ctcmdPropertiesFloorPlanTicIncrementSet}});

    lblPropertiesRuler[2] = MakeLabel(this, QStringLiteral("lblPropertiesRuler_2"), QStringLiteral("Page Alignment:"), 8, 186, true);
    lblPropertiesRuler[1] = MakeLabel(this, QStringLiteral("lblPropertiesRuler_1"), QStringLiteral("Row:"), 20, 212);
    lblPropertiesRuler[0] = MakeLabel(this, QStringLiteral("lblPropertiesRuler_0"), QStringLiteral("Column:"), 118, 212);
    // Combo 0 is the row and combo 1 the column; the index passed to the handler picks the
    // settings key.
    for (int n = 0; n < 2; ++n) {
        auto *combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("ctcomboPropertiesRulerPage_%1").arg(n));
        combo->setGeometry(n == 0 ? 56 : 170, 208, 50, 24);
        connect(combo, &QComboBox::currentIndexChanged, this, [n] { ctcomboPropertiesRulerPage_Change(n); });
        ctcomboPropertiesRulerPage[size_t(n)] = combo;
    }
    static const char *const alignCaptions[2] = {"Align With Page Edge", "Align With Margin Edge"};
    // Index 0 aligns to the page edge and 1 to the margin edge; AlignRulerToPage receives it
    // unchanged.
    for (int n = 0; n < 2; ++n) {
        auto *b = new QPushButton(QString::fromLatin1(alignCaptions[n]), this);
        b->setObjectName(QStringLiteral("ctcmdPropertiesRulerAlign_%1").arg(n));
        b->setGeometry(20, 238 + n * 27, 180, 24);
        connect(b, &QPushButton::clicked, this, [n] { ctcmdPropertiesRulerAlign_Click(n); });
        ctcmdPropertiesRulerAlign[size_t(n)] = b;
    }
    resize(width(), RulerSectionHeight);
    KeepSectionAtStackWidth(*this);
}

// Enter is consumed only while Set is enabled, and is otherwise passed on to the base filter.
// Escape in the box is always consumed.
bool RulerOptionsSection::eventFilter(QObject *watched, QEvent *event)
{
    QLineEdit *text = txtPropertiesFloorPlanRulerTicIncrement;
    if (watched == text) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ctcmdPropertiesFloorPlanTicIncrementSet->isEnabled()) {
                // The set gives the keys to the drawing, or back to the box after a refusal.
                ctcmdPropertiesFloorPlanTicIncrementSet_Click();
                return true;
            }
            if (key == Qt::Key_Escape) {
                // The box's rule has put back the increment in force: nothing is left to set.
                ctcmdPropertiesFloorPlanTicIncrementSet->setEnabled(false);
                return true;
            }
        }
    }
    return PropertiesSection::eventFilter(watched, event);
}

// Locked and Show Wires start in the same Near slot; SetupPropertiesLayerControl moves them
// according to which boxes are shown.
LayerControlSection::LayerControlSection(QWidget *stack) : PropertiesSection(QStringLiteral("picPropertiesGeneral_14"), stack)
{
    static const char *const captions[3] = {"Visible", "Locked", "Show Wires"};
    for (int i = 0; i < 3; ++i) {
        QCheckBox *box = MakeCheck(this, QStringLiteral("ctchkLayerControl_%1").arg(i), QString::fromLatin1(captions[i]),
                                   i == 0 ? LayerBoxLeft0 : LayerBoxNear, 5);
        box->resize(95, 20);
        connect(box, &QCheckBox::toggled, this, [i] { ctchkLayerControl_Click(i); });
        ctchkLayerControl[size_t(i)] = box;
    }
    resize(width(), LayerControlHeight);
    KeepSectionAtStackWidth(*this);
}

// Options are stacked 23 pixels apart, and their index 0..2 is the value stored in
// IncludeWallDimension.
IncludeWallDimensionSection::IncludeWallDimensionSection(QWidget *stack)
    : PropertiesSection(QStringLiteral("picPropertiesGeneral_23"), stack)
{
    static const char *const captions[3] = {"No Dimension Label", "Include Dimension Label With Wall",
                                            "Only Show Dimension Label While Drawing"};
    for (int i = 0; i < 3; ++i) {
        auto *option = new QRadioButton(QString::fromLatin1(captions[i]), this);
        option->setObjectName(QStringLiteral("ctoptDimension_%1").arg(i));
        option->move(17, 6 + i * 23);
        option->adjustSize();
        connect(option, &QRadioButton::clicked, this, [i] { ctoptDimension_Click(i); });
        ctoptDimension[size_t(i)] = option;
    }
    resize(width(), WallDimensionHeight);
    KeepSectionAtStackWidth(*this);
}

// Each accessor builds its section on first use and returns nullptr when there is no pane.
RulerOptionsSection *PropertiesRulerOptions() { return SectionInPane(RulerSection); }
LayerControlSection *PropertiesLayerControl() { return SectionInPane(LayerSection); }
IncludeWallDimensionSection *PropertiesIncludeWallDimension() { return SectionInPane(DimensionSection); }

// ---------------------------------------------------------------------------------------

QStringList PageRulerTicIncrements(bool metric)
{
    // Metric projects get three entries; all others get five inch fractions.
    if (metric)
        return {QStringLiteral("1 mm"), QStringLiteral("5 mm"), QStringLiteral("1 cm")};
    return {QStringLiteral("1/16 Inch"), QStringLiteral("1/8 Inch"), QStringLiteral("1/4 Inch"), QStringLiteral("1/2 Inch"),
            QStringLiteral("1 Inch")};
}

// Matching is by inch value, not by text, and a bare number gets " Inches" appended so it reads as
// inches. For example, a value equal to that of "1/4 Inch" gives index 2; a value with no match
// gives 0, the first entry.
int PageRulerTicIncrementIndex(const QStringList &entries, const QString &inchesText)
{
    const float t = float(CONVERTTEXTSTRINGVALUETOINCHES(inchesText + QStringLiteral(" Inches")));
    for (int i = 0; i < entries.size(); ++i)
        if (float(CONVERTTEXTSTRINGVALUETOINCHES(entries[i])) == t)
            return i;
    return 0;
}

// Handles SectionHide and modes 1 (page ruler) and 2 (floor plan). Any other mode changes nothing
// and returns 0, although the toolbar button is still updated.
long SetupPropertiesRulerOptions(long mode, long displayGrid, long solidBackground, long ticMarks, long locked,
                                 long autoSize, const QString &ticIncrementText, bool visible, std::optional<int> left,
                                 std::optional<int> top)
{
    RulerOptionsSection *s = PropertiesRulerOptions();
    long result = 0;
    if (s && mode == SectionHide) {
        RunSectionProtocol(*s, {SectionHide});
    } else if (s && (mode == 1 || mode == 2)) {
        SetFlagBox(s->ctchkRulerDisplayGrid, displayGrid);
        SetFlagBox(s->ctchkRulerSolidBackground, solidBackground);
        SetFlagBox(s->ctchkRulerShowTicMarks, ticMarks);
        SetFlagBox(s->ctchkRulerLocked, locked);
        SetFlagBox(s->ctchkRulerAutoSize, autoSize);
        // Solid Background can only be changed while tic marks are shown, the same rule the tic
        // mark handler applies.
        s->ctchkRulerSolidBackground->setEnabled(ticMarks == 1);
        SetUpTicIncrement(*s, mode, ticIncrementText);

        SectionCall call{mode, visible, left, top};
        result = RunSectionProtocol(*s, call);

        // The category is clamped into 1..PageCategoryCount before indexing PageInfos, so an
        // out-of-range category reads the nearest valid entry.
        const PageInfo &info = PageInfos[size_t(std::clamp<long>(PageCategory(), 1, PageCategoryCount))];
        FillPageCombo(s->ctcomboPropertiesRulerPage[0], info.Rows, QStringLiteral("Page Align Row"));
        FillPageCombo(s->ctcomboPropertiesRulerPage[1], info.Columns, QStringLiteral("Page Align Column"));
    }
    // The toolbar button mirrors whether the section is shown in the pane, including after a hide;
    // without a section it is released.
    RulerSectionServices.SetRulerButtonPressed(s && s->isVisibleTo(s->parentWidget()));
    return result;
}

// Only SectionHide and mode 1 act; any other mode returns 0 without touching the boxes.
long SetupPropertiesLayerControl(long mode, long visibleFlag, long lockedFlag, long showWiresFlag, bool visible,
                                 std::optional<int> left, std::optional<int> top)
{
    LayerControlSection *s = PropertiesLayerControl();
    if (!s)
        return 0;
    if (mode == SectionHide)
        return RunSectionProtocol(*s, {SectionHide});
    if (mode != 1)
        return 0;
    auto &boxes = s->ctchkLayerControl;
    SetFlagBox(boxes[0], visibleFlag);
    SetFlagBox(boxes[1], lockedFlag);
    SetFlagBox(boxes[2], showWiresFlag);
    // The second box shown stands right of "Visible"; a third would stand further right.
    if (lockedFlag >= 0)
        boxes[1]->move(showWiresFlag < 0 ? LayerBoxNear : LayerBoxFar, boxes[1]->y());
    // For example, with Locked hidden (-1) and Show Wires shown, Show Wires moves to Near (88);
    // with both shown, Locked takes 88 and Show Wires takes 188.
    if (showWiresFlag >= 0)
        boxes[2]->move(lockedFlag < 0 ? LayerBoxNear : LayerBoxFar, boxes[2]->y());
    return RunSectionProtocol(*s, {mode, visible, left, top});
}

long SetupPropertiesIncludeWallDimension(long mode, long dimensionMode, bool visible, std::optional<int> left,
                                         std::optional<int> top)
{
    IncludeWallDimensionSection *s = PropertiesIncludeWallDimension();
    if (!s)
        return 0;
    // Hide and Show pass only the mode; the option values are left as they are.
    if (mode == SectionHide || mode == SectionShow)
        return RunSectionProtocol(*s, {mode});
    if (mode == SectionSet) {
        // ctoptDimension_Click ignores options that are not enabled, and the options are held by
        // HeldDisabled for this scope. A dimensionMode outside 0..2 checks nothing and turns the
        // highlight off.
        const HeldDisabled quiet{s->ctoptDimension[0], s->ctoptDimension[1], s->ctoptDimension[2]};
        if (dimensionMode >= 0 && dimensionMode <= 2)
            s->ctoptDimension[size_t(dimensionMode)]->setChecked(true);
        RulerSectionServices.SetDimensionToolHighlight(dimensionMode == 1 || dimensionMode == 2);
        return 0;
    }
    return RunSectionProtocol(*s, {mode, visible, left, top});
}

// ---------------------------------------------------------------------------------------

void RulerOptionCheckChanged(QCheckBox *box)
{
    // Guarded toggles come from SetFlagBox and are ignored.
    RulerOptionsSection *s = PropertiesRulerOptions();
    if (!s || !box || IsGuarded(box))
        return;
    const long r = SelectedRuler();
    if (r == -1)
        return;
    const long value = box->isChecked() ? 1 : 0;
    if (box == s->ctchkRulerDisplayGrid) {
        SetRulerProperty(r, RulerId::DisplayGrid, qlonglong(value));
        ShowRuler(r);
        FinishRulerChange();
    } else if (box == s->ctchkRulerSolidBackground) {
        SetRulerProperty(r, RulerId::SolidBackground, qlonglong(value));
        RebuildRuler(r, QString());
        ShowRuler(r);
        FinishRulerChange();
    } else if (box == s->ctchkRulerShowTicMarks) {
        // Turning tic marks off also disables Solid Background, mirroring the setup rule.
        s->ctchkRulerSolidBackground->setEnabled(value != 0);
        SetRulerProperty(r, RulerId::ShowTicMarks, qlonglong(value));
        RebuildRuler(r, QString());
        ShowRuler(r);
        FinishRulerChange();
    } else if (box == s->ctchkRulerLocked) {
        // Locking only writes the flag and switches the Rotation and Position sections; nothing is
        // rebuilt or redrawn.
        SetRulerProperty(r, RulerId::Locked, qlonglong(value));
        RulerSectionServices.EnableRotationAndPosition(value == 0);
        RulerSectionServices.RestoreDrawingFocus();
    } else if (box == s->ctchkRulerAutoSize) {
        SetRulerProperty(r, RulerId::AutoSize, qlonglong(value));
        RebuildRuler(r, QString());
        ShowRuler(r);
        // Size-change buttons are offered only while Auto Size is off.
        RulerSectionServices.EnableSizeChangeButtons(value == 0);
        FinishRulerChange();
    }
}

void ctcomboPropertiesPageRulerTicIncrement_Change()
{
    RulerOptionsSection *s = PropertiesRulerOptions();
    if (!s || IsGuarded(s->ctcomboPropertiesPageRulerTicIncrement) || !s->ctcomboPropertiesPageRulerTicIncrement->isEnabled())
        return;
    const long r = SelectedRuler();
    if (r == -1)
        return;
    // The page ruler's increment is stored under index 0 whichever ruler is selected; r is used
    // only to reshow.
    SetRulerProperty(0, RulerId::TicIncrementText, s->ctcomboPropertiesPageRulerTicIncrement->currentText());
    BuildPageRuler(QString());
    ShowRuler(r);
    RulerSectionServices.RedrawMainDrawing();
}

// Takes the typed floor-plan tic increment, or refuses one below the smallest the ruler draws.
static std::optional<QString> TakeTypedTicIncrement()
{
    // Returns no message when there is no section or no selected ruler, so nothing is refused
    // then.
    RulerOptionsSection *s = PropertiesRulerOptions();
    const long r = SelectedRuler();
    if (!s || r == -1)
        return std::nullopt;
    QLineEdit *text = s->txtPropertiesFloorPlanRulerTicIncrement;
    const QString measurement = SEPARATEMEASUREMENTSINTEXTSTRING(text->text());
    const float v = float(TypedLengthToInches(measurement));
    const bool metric = RulerMetricProject();
    const float m = float(GetMinimumTicSpacing(metric, RulerScaleFactor()));
    // Refused in every project: the box takes what was typed or nothing.
    if (m > v)
        return QStringLiteral("The smallest value allowed is ") + FormatInchesAsText(metric ? m + m * 0.001 : m, false);
    // Once accepted, the floor-plan increment is stored under index 1, the box is rewritten
    // without surrounding spaces under the guard, the floor-plan ruler is rebuilt, and Set is
    // disabled again.
    SetRulerProperty(1, RulerId::TicIncrementText, measurement);
    SetGuard(text, QStringLiteral("-1"));
    text->setText(measurement.trimmed());
    SetGuard(text, QString());
    text->update();
    BuildFloorPlanRuler(QString());
    ShowRuler(r);
    RulerSectionServices.RedrawMainDrawing();
    s->ctcmdPropertiesFloorPlanTicIncrementSet->setEnabled(false);
    return std::nullopt;
}

void ctcmdPropertiesFloorPlanTicIncrementSet_Click()
{
    RulerOptionsSection *s = PropertiesRulerOptions();
    if (!s || IsGuarded(s->ctcmdPropertiesFloorPlanTicIncrementSet) || SelectedRuler() == -1)
        return;
    // Focus returns to the drawing only when TakeValueBox returns true.
    if (TakeValueBox(s->txtPropertiesFloorPlanRulerTicIncrement))
        RulerSectionServices.RestoreDrawingFocus();
}

void ctcomboPropertiesRulerPage_Change(int index)
{
    RulerOptionsSection *s = PropertiesRulerOptions();
    if (!s || index < 0 || index > 1 || IsGuarded(s->ctcomboPropertiesRulerPage[size_t(index)]))
        return;
    // Writes the page number's text; FillPageCombo reads it back as a 1-based number.
    WriteIniSetting(PageRulerSection(), index == 0 ? QStringLiteral("Page Align Row") : QStringLiteral("Page Align Column"),
                    s->ctcomboPropertiesRulerPage[size_t(index)]->currentText());
    RulerSectionServices.RestoreDrawingFocus();
}

// An empty combo reports -1, which is clamped to 0; for example, a row combo showing "2" passes
// row 1.
void ctcmdPropertiesRulerAlign_Click(int index)
{
    RulerOptionsSection *s = PropertiesRulerOptions();
    if (!s || index < 0 || index > 1)
        return;
    const long r = SelectedRuler();
    if (r == -1)
        return;
    const long row = std::max(s->ctcomboPropertiesRulerPage[0]->currentIndex(), 0);
    const long column = std::max(s->ctcomboPropertiesRulerPage[1]->currentIndex(), 0);
    AlignRulerToPage(r, row, column, index);
    RulerSectionServices.RestoreDrawingFocus();
}

void ctchkLayerControl_Click(int index)
{
    LayerControlSection *s = PropertiesLayerControl();
    if (!s || index < 0 || index > 2 || IsGuarded(s->ctchkLayerControl[size_t(index)]))
        return;
    // The box state is passed as 1 or 0.
    RulerSectionServices.LayerControlChanged(index, s->ctchkLayerControl[size_t(index)]->isChecked() ? 1 : 0);
}

void ctoptDimension_Click(int index)
{
    IncludeWallDimensionSection *s = PropertiesIncludeWallDimension();
    if (!s || index < 0 || index > 2 || !s->ctoptDimension[size_t(index)]->isEnabled())
        return;
    RulerSectionServices.WallDimensionOptionClicked(index);
    RulerSectionServices.RestoreDrawingFocus();
}

// Each registered callback hides its section, passing zeros and false for the values it ignores.
void InstallRulerSections()
{
    RegisterPropertiesSection(QStringLiteral("Layer Control"), [] { SetupPropertiesLayerControl(SectionHide, 0, 0, 0, false); });
    RegisterPropertiesSection(QStringLiteral("Include Wall Dimension"),
                              [] { SetupPropertiesIncludeWallDimension(SectionHide, 0, false); });
    RegisterPropertiesSection(QStringLiteral("Ruler Options"),
                              [] { SetupPropertiesRulerOptions(SectionHide, 0, 0, 0, 0, 0, QString(), false); });
}
