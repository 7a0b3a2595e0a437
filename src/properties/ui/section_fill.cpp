/*
 * Builds and runs the four fill sections of the properties pane (filled or transparent, fill type,
 * hatch angle and hatch scale) and applies their edits either to the active drawing tool or to
 * selection set "0" of the main drawing. All widgets live in the file-wide W, which Build creates
 * on the pane's stack and reuses until that stack changes. Most entries call Build first or return
 * when the widget they need is missing, so calls made before the pane exists do nothing. Selection
 * edits are recorded as an undo step under one label before and after the change, while tool edits
 * only redraw the rubber band. The slider's "Tag" property marks moves made by code so its change
 * handler skips them, and typed angle and scale values are also written to the settings.
 */
#include "properties/ui/section_fill.h"
#include "properties/ui/section_widgets.h"

#include "canvas/model/style_tables.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_record.h"
#include "canvas/ui/style_picker.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/stored_fields.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "editing/model/corner_geometry.h"
#include "platform/gui/held_disabled.h"
#include "platform/gui/key_run.h"
#include "platform/messages.h"
#include "platform/vd/vd_document.h"
#include "properties/model/selection_getters.h"
#include "properties/model/selection_info.h"
#include "properties/model/style_apply.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_pen.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/settings.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/value_box.h"
#include "shell/window/main_setup.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include <cmath>

// What the fill's angle and scale boxes do with a typed value (SetValueBoxRule).
static std::optional<QString> TakeTypedFillAngle();
static std::optional<QString> TakeTypedFillScale();

namespace {
// Settings section and keys read and written by FillAngleSetting, FillScaleSetting and their
// setters below.
const QString OptionsSection = QStringLiteral("Drawing Tool Options");
const QString AngleKey = QStringLiteral("Set Fill Hatch Angle");
const QString ScaleKey = QStringLiteral("Set Fill Hatch Scale Percent");

// All widgets and state of the fill sections, held in the single W; Build replaces it whole when
// it rebuilds.
struct FillWidgets
{
    // Guarded pointer that turns null when the pane's stack is destroyed, so Build's comparison
    // with pane->Stack() then fails and the sections are built anew.
    QPointer<QWidget> Stack;
    FillSectionControls C;
    // +1 or -1, the sign given to each step of the angle buttons; Build carries it over a rebuild
    // and button 8 flips it.
    int Direction = 1;
    // Index of the angle button last entered or pressed, written by AngleButtonFilter; the reset
    // button sets it to 0.
    int ButtonUnderPointer = 0;
};
FillWidgets W;

// Up to 10 significant digits, so 22.5 gives "22.5" and 1.0/3 gives "0.3333333333".
QString NumberText(double v) { return QString::number(v, 'g', 10); }

// Text that is not a number gives 0, so when the slider's Tag is read only a nonzero number counts
// as a move made by code.
double NumberOf(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}


// Buttons are 23 pixels high; x, y and w place them inside their section.
QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &text, int x, int y, int w)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(x, y, w, 23);
    return b;
}

// The typed-value boxes: Enter runs the set button, which gives the keys to the drawing, or
// back to the box after a refused value; Escape (after which the box's rule has put back the
// value in force) gives the angle's keys to the drawing.
class ValueBoxFilter : public QObject
{
public:
    // Parented to the box, so the filter is destroyed with it.
    ValueBoxFilter(QLineEdit *box, std::function<void()> set, bool escapeReturnsFocus)
        : QObject(box), m_box(box), m_set(std::move(set)), m_escapeFocus(escapeReturnsFocus)
    {
        box->installEventFilter(this);
        MakeValueBox(box);
    }

protected:
    // Enter and Escape are consumed so the box never handles them itself; all other events pass
    // through unchanged.
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_set();
                return true;
            }
            if (key == Qt::Key_Escape) {
                if (m_escapeFocus)
                    RestoreDrawingFocus();
                return true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    QLineEdit *m_box;
    std::function<void()> m_set;
    bool m_escapeFocus;
};

// Reports the button under the pointer; a press acts on it and repeats while held.
class AngleButtonFilter : public QObject
{
public:
    AngleButtonFilter(QToolButton *b, int index) : QObject(b), m_index(index) { b->installEventFilter(this); }

protected:
    // Enter only records the index. A left press or double-click records it, acts when the button
    // is enabled and is consumed, so the QToolButton never handles the press or emits clicked
    // itself. Taking the double-click as well lets a quick second click step again instead of
    // being lost.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *b = static_cast<QToolButton *>(watched);
        if (event->type() == QEvent::Enter)
            W.ButtonUnderPointer = m_index;
        if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            W.ButtonUnderPointer = m_index;
            if (b->isEnabled())
                cttbFillAngle_Press(m_index, true);
            return true;
        }
        return false;
    }

private:
    int m_index;
};

// Indexed by button number; the loops start at button 1, so entry 0 is never shown, and button 8
// has its own tip.
const char *const StepTips[] = {"", "Rotate By 1°", "Rotate To The Next 15° Position", "Rotate To The Next 22.5° Position",
                                "Rotate To The Next 45° Position", "Rotate To The Next 90° Position",
                                "Rotate To The Next 180° Position"};
// Step sizes in degrees as shown on buttons 1..6; they match the Steps table in
// cttbFillAngle_Press.
const char *const StepTexts[] = {"", "1", "15", "22.5", "45", "90", "180"};

// Prefixes each step text with the current direction, e.g. with Direction -1 button 3 reads
// "-22.5".
void ShowDirection()
{
    for (int b = 1; b <= 6; ++b)
        if (QToolButton *t = W.C.cttbFillAngle[b])
            t->setText((W.Direction > 0 ? QStringLiteral("+") : QStringLiteral("-")) + QString::fromLatin1(StepTexts[b]));
}

// Creates the sections once per pane stack. It does nothing if W already holds a Filled section on
// the current stack. When the stack differs, it resets all of W except Direction. Without a pane,
// W is cleared, so later calls find null widgets.
void Build()
{
    PropertiesPane *pane = PropertiesWindow();
    if (!pane) {
        W = FillWidgets();
        return;
    }
    if (W.Stack == pane->Stack() && W.C.Filled)
        return;
    const int direction = W.Direction;
    W = FillWidgets();
    W.Direction = direction;
    QWidget *stack = pane->Stack();
    W.Stack = stack;
    FillSectionControls &c = W.C;
    const int width = 260;

    c.Filled = new PropertiesSection(QStringLiteral("picPropertiesGeneral_7"), stack);
    c.Filled->resize(width, 28);
    c.ctoptFilled[0] = new QRadioButton(QStringLiteral("Transparent"), c.Filled);
    c.ctoptFilled[1] = new QRadioButton(QStringLiteral("Filled"), c.Filled);
    // Each click applies the choice and then hands the keys back to the drawing.
    for (int n = 0; n < 2; ++n) {
        c.ctoptFilled[n]->setObjectName(QStringLiteral("ctoptFilled_%1").arg(n));
        c.ctoptFilled[n]->setGeometry(9 + n * 110, 5, 105, 19);
        QObject::connect(c.ctoptFilled[n], &QRadioButton::clicked, c.ctoptFilled[n], [n] {
            ctoptFilled_Click(n);
            RestoreDrawingFocus();
        });
    }

    c.FillType = new PropertiesSection(QStringLiteral("picPropertiesGeneral_20"), stack);
    c.FillType->resize(width, 54);
    MakeLabel(c.FillType, QStringLiteral("lblPropertiesFillTypeCaption"), QStringLiteral("Fill Type:"), 9, 6, 70);
    c.lblPropertiesFillTypeName = MakeLabel(c.FillType, QStringLiteral("lblPropertiesFillTypeName"), QString(), 80, 6, 175);
    c.ctcmdPropertiesFillType = MakeButton(c.FillType, QStringLiteral("ctcmdPropertiesFillType"), QStringLiteral("Change Fill Type..."), 80, 26, 130);
    QObject::connect(c.ctcmdPropertiesFillType, &QPushButton::clicked, c.ctcmdPropertiesFillType, [] {
        ctcmdPropertiesFillType_Click();
        RestoreDrawingFocus();
    });

    c.FillAngle = new PropertiesSection(QStringLiteral("picPropertiesFillAngle"), stack);
    c.FillAngle->resize(width, 86);
    MakeLabel(c.FillAngle, QStringLiteral("lblFillAngleCaption_0"), QStringLiteral("Fill Angle:"), 9, 6, 70);
    c.ctlblHatchAngle = MakeLabel(c.FillAngle, QStringLiteral("ctlblHatchAngle"), QString(), 80, 6, 70);
    // Buttons 1..6 sit 35 pixels apart from x 9. Slot 7 gets no button, and 8, the direction
    // switch, goes after slot 6 plus 8 more pixels, at x 227. None takes focus, so the keys stay
    // with the drawing.
    for (int b = 1; b <= 8; ++b) {
        if (b == 7)
            continue;
        auto *t = new QToolButton(c.FillAngle);
        t->setObjectName(QStringLiteral("cttbFillAngle_%1").arg(b));
        t->setFocusPolicy(Qt::NoFocus);
        t->setAutoRaise(true);
        t->setGeometry(9 + (b == 8 ? 6 : b - 1) * 35 + (b == 8 ? 8 : 0), 26, 34, 22);
        t->setToolTip(b == 8 ? QStringLiteral("Change The Rotation Direction For The Controls") : QString::fromUtf8(StepTips[b]));
        if (b == 8)
            t->setIcon(t->style()->standardIcon(QStyle::SP_BrowserReload));
        new AngleButtonFilter(t, b);
        c.cttbFillAngle[b] = t;
    }
    // Gives the newly made step buttons their signed texts; until now they have none.
    ShowDirection();
    c.ctcmdPropertiesSetHatchAngleToZero = MakeButton(c.FillAngle, QStringLiteral("ctcmdPropertiesSetHatchAngleToZero"), QStringLiteral("Reset To Zero"), 9, 56, 90);
    c.ctnFillAngle = new QLineEdit(c.FillAngle);
    c.ctnFillAngle->setObjectName(QStringLiteral("ctnFillAngle"));
    c.ctnFillAngle->setGeometry(106, 56, 50, 23);
    MakeLabel(c.FillAngle, QStringLiteral("lblFillAngleCaption_1"), QStringLiteral("°"), 158, 59, 8);
    c.ctcmdPropertiesSetHatchAngle = MakeButton(c.FillAngle, QStringLiteral("ctcmdPropertiesSetHatchAngle"), QStringLiteral("Set Angle"), 170, 56, 80);
    // The box starts with the stored typed angle, not the angle of the selection or the tool.
    c.ctnFillAngle->setText(NumberText(FillAngleSetting()));
    QObject::connect(c.ctcmdPropertiesSetHatchAngle, &QPushButton::clicked, c.ctcmdPropertiesSetHatchAngle, [] { ctcmdPropertiesSetHatchAngle_Click(); });
    QObject::connect(c.ctcmdPropertiesSetHatchAngleToZero, &QPushButton::clicked, c.ctcmdPropertiesSetHatchAngleToZero, [] {
        ctcmdPropertiesSetHatchAngleToZero_Click();
        RestoreDrawingFocus();
    });
    // Enter sets the angle and Escape hands the keys to the drawing; the rule runs
    // TakeTypedFillAngle, whose returned text refuses the typed value.
    new ValueBoxFilter(c.ctnFillAngle, [] { ctcmdPropertiesSetHatchAngle_Click(); }, true);
    SetValueBoxRule(c.ctnFillAngle, {QStringLiteral("Valid Angles"), [] { return TakeTypedFillAngle(); }, {},
                                     {c.ctcmdPropertiesSetHatchAngle}});

    c.FillScale = new PropertiesSection(QStringLiteral("picPropertiesGeneral_6"), stack);
    c.FillScale->resize(width, 82);
    MakeLabel(c.FillScale, QStringLiteral("lblFillScaleCaption_0"), QStringLiteral("Fill Scale:"), 9, 6, 70);
    c.ctlblHatchScale = MakeLabel(c.FillScale, QStringLiteral("ctlblHatchScale"), QString(), 80, 6, 70);
    c.ctslideHatchScale = new QSlider(Qt::Horizontal, c.FillScale);
    c.ctslideHatchScale->setObjectName(QStringLiteral("ctslideHatchScale"));
    // The slider's place is what a drawn object's label keeps (its row of the stored fields).
    const StoredField &hatchScale = StoredLabelField(18, false, -3);
    // The slider's bounds also limit typed percentages, since TakeTypedFillScale checks against
    // the slider's minimum and maximum.
    c.ctslideHatchScale->setRange(int(hatchScale.least), int(hatchScale.most));
    c.ctslideHatchScale->setGeometry(9, 26, 240, 20);
    c.ctslideHatchScale->setFocusPolicy(Qt::NoFocus);
    // Every value change, by the user or by code, reaches ctslideHatchScale_Change; code that
    // moves the slider sets the Tag property first so the handler skips it.
    QObject::connect(c.ctslideHatchScale, &QSlider::valueChanged, c.ctslideHatchScale, [] { ctslideHatchScale_Change(); });
    c.ctnFillScale = new QLineEdit(c.FillScale);
    c.ctnFillScale->setObjectName(QStringLiteral("ctnFillScale"));
    c.ctnFillScale->setGeometry(9, 52, 50, 23);
    MakeLabel(c.FillScale, QStringLiteral("lblFillScaleCaption_1"), QStringLiteral("%"), 61, 55, 12);
    c.ctcmdPropertiesSetHatchScale = MakeButton(c.FillScale, QStringLiteral("ctcmdPropertiesSetHatchScale"), QStringLiteral("Set To This Scale"), 80, 52, 120);
    c.ctnFillScale->setText(NumberText(FillScaleSetting()));
    QObject::connect(c.ctcmdPropertiesSetHatchScale, &QPushButton::clicked, c.ctcmdPropertiesSetHatchScale, [] { ctcmdPropertiesSetHatchScale_Click(); });
    // Unlike the angle box, Escape here leaves the keys in the box.
    new ValueBoxFilter(c.ctnFillScale, [] { ctcmdPropertiesSetHatchScale_Click(); }, false);
    SetValueBoxRule(c.ctnFillScale, {QStringLiteral("Percentage Values"), [] { return TakeTypedFillScale(); }, {},
                                     {c.ctcmdPropertiesSetHatchScale}});
}

SectionCall Call(long mode, bool visible, std::optional<int> left, std::optional<int> top)
{
    return SectionCall{mode, visible, left, top};
}

// The label rule of the hatch handlers: a fixed text for one object, the group text else.
QString CountSelectionObjectsLabel(const QString &one, const QString &group)
{
    // Exactly one object in set "0" gives the single text; none or several give the group text.
    return CountSelectionObjects(MainDrawing(), QStringLiteral("0")) == 1 ? one : group;
}
} // namespace

// Builds on demand and returns a copy of the pointers, all null when there is no pane.
FillSectionControls FillSections()
{
    Build();
    return W.C;
}

int FillAngleDirection() { return W.Direction; }

double FillAngleSetting()
{
    // Read with default 0 and bounds 0 and 359.99, matching what SetFillAngleSetting stores.
    return ReadSettingNumber(OptionsSection, AngleKey, 0, 0, 359.99, PastEnd::Lowest, PastEnd::Default);
}

double FillScaleSetting()
{
    return ReadSettingNumber(OptionsSection, ScaleKey, 25, 1, 100);
}

void SetFillAngleSetting(double degrees)
{
    // An out-of-range angle is stored as 0, e.g. 400 or -5 both write 0, while 359.99 itself is
    // kept.
    WriteIniSetting(OptionsSection, AngleKey, SettingText(degrees < 0 || degrees > 359.99 ? 0.0 : degrees));
}

void SetFillScaleSetting(double percent)
{
    // An out-of-range percent is stored as the default 25, e.g. 0.5 or 150 both write 25.
    WriteIniSetting(OptionsSection, ScaleKey, SettingText(percent < 1 || percent > 100 ? 25.0 : percent));
}

// ---- setters

long SetupPropertiesFilled(long mode, long fillMode, bool visible, std::optional<int> Left, std::optional<int> Top)
{
    Build();
    FillSectionControls &c = W.C;
    if (!c.Filled)
        return 0;
    // In the set mode only the options and the fill group's visibility change, and 0 is returned;
    // every other mode goes through the section protocol. Example: fillMode 3 checks Filled and
    // shows the group, fillMode 0 checks Transparent and hides it.
    if (mode == SectionSet) {
        const HeldDisabled quiet(c.Filled);
        // Auto-exclusive radio buttons cannot be unchecked directly, so exclusivity is lifted
        // around each uncheck to leave neither option selected.
        if (fillMode < 0) {
            for (QRadioButton *o : c.ctoptFilled) {
                o->setAutoExclusive(false);
                o->setChecked(false);
                o->setAutoExclusive(true);
            }
            ShowFillSections(0);
        } else {
            c.ctoptFilled[fillMode > 0 ? 1 : 0]->setChecked(true);
            // Reads the option back: -1 shows the fill group, 0 hides it.
            ShowFillSections(c.ctoptFilled[1]->isChecked() ? -1 : 0);
        }
        return 0;
    }
    return RunSectionProtocol(*c.Filled, Call(mode, visible, Left, Top));
}

long SetupPropertiesFillType(long mode, bool visible, std::optional<int> Left, std::optional<int> Top)
{
    Build();
    return W.C.FillType ? RunSectionProtocol(*W.C.FillType, Call(mode, visible, Left, Top)) : 0;
}

long SetupPropertiesFillAngle(long mode, long angle, bool visible, std::optional<int> Left, std::optional<int> Top)
{
    Build();
    if (!W.C.FillAngle)
        return 0;
    SectionCall call = Call(mode, visible, Left, Top);
    // The protocol may overwrite Tag, so it is saved here and put back after the call.
    const QString tag = W.C.FillAngle->Tag; // this section keeps no tag of its own
    // Only placing modes touch the read-out; a negative angle blanks it, and e.g. 30 shows "30°".
    if (IsPlacingMode(mode)) {
        if (angle < 0)
            W.C.ctlblHatchAngle->clear();
        else
            SetHatchAngleLabel(double(angle));
    }
    const long bottom = RunSectionProtocol(*W.C.FillAngle, call);
    W.C.FillAngle->Tag = tag;
    return bottom;
}

long SetupPropertiesFillScale(long mode, long percent, bool visible, std::optional<int> Left, std::optional<int> Top)
{
    Build();
    if (!W.C.FillScale)
        return 0;
    if (IsPlacingMode(mode)) {
        // Below 1 blanks the read-out; otherwise the slider moves to the position without applying
        // it to the tool or the selection.
        if (percent < 1)
            W.C.ctlblHatchScale->clear();
        else
            SetHatchScaleSlider(percent);
    }
    return RunSectionProtocol(*W.C.FillScale, Call(mode, visible, Left, Top));
}

// ---- group switches and read-outs

void ShowFillSections(long show)
{
    // Any nonzero value, e.g. -1 or 1, shows the group and 0 hides it.
    const long mode = show != 0 ? SectionShow : SectionHide;
    SetupPropertiesColorPalette(1, mode, QString(), 0, true);
    SetupPropertiesFillType(mode, true);
    SetupPropertiesColorPalette(2, mode, QString(), 0, true);
    SetupPropertiesFillAngle(mode, 0, true);
    SetupPropertiesFillScale(mode, 0, true);
}

void ShowHatchSections(const QString &name)
{
    // A name that is not a hatch pattern hides palette row 2 and the angle and scale sections,
    // while Fill Type keeps its state.
    const long mode = IsHatchPatternName(name) ? SectionShow : SectionHide;
    SetupPropertiesColorPalette(2, mode, QString(), 0, true);
    SetupPropertiesFillAngle(mode, 0, true);
    SetupPropertiesFillScale(mode, 0, true);
}

void SetFillTypeNameLabel(const QString &name)
{
    Build();
    if (W.C.lblPropertiesFillTypeName)
        W.C.lblPropertiesFillTypeName->setText(name);
}

void ShowFillTypeName(long index)
{
    QString name;
    // 0, values below -2 and indices past the table's end leave the label blank.
    if (index == 1) {
        name = QStringLiteral("Solid");
    } else if (index >= 2) {
        if (index < HatchPatternTable.size())
            name = HatchPatternTable[int(index)].DisplayName;
    } else if (index == -1) {
        // The tool keeps the pattern name, which is shown as it is rather than as the table's
        // display name.
        name = ActiveDrawingTool.FillHatchName;
    } else if (index == -2) {
        const QString b = CurrentSelectionInfo.HatchBlock;
        // Either marker value leaves the label blank instead of showing the marker.
        if (b != QLatin1String("_MIXED_BLOCKS_") && b != QLatin1String("_NOT_SUPPORTED_"))
            name = b;
    }
    SetFillTypeNameLabel(name);
}

void SetHatchAngleLabel(double angle)
{
    Build();
    if (!W.C.ctlblHatchAngle)
        return;
    // -999 marks no angle; e.g. 22.5 shows "22.5°".
    W.C.ctlblHatchAngle->setText(angle == -999 ? QString() : NumberText(angle) + QStringLiteral("°"));
}

void SetHatchScaleSlider(long percent)
{
    Build();
    QSlider *s = W.C.ctslideHatchScale;
    if (!s)
        return;
    // With Tag "1" set, ctslideHatchScale_Change returns at once for this setValue, so only the
    // slider and its label move. The Tag is cleared afterwards so user drags apply again.
    s->setProperty("Tag", QStringLiteral("1"));
    s->setValue(int(percent));
    // The label shows the requested percent even if the slider kept its value inside its range.
    W.C.ctlblHatchScale->setText(QString::number(percent) + QStringLiteral("%"));
    s->setProperty("Tag", QString());
}

// ---- handlers

void ctoptFilled_Click(int n)
{
    FillSectionControls &c = W.C;
    if (!c.Filled || !c.Filled->isEnabled())
        return;
    // With a drawing tool active only the tool's fill mode changes; no undo step is made and the
    // drawing is untouched.
    if (DrawingToolActive()) {
        ActiveDrawingTool.FillMode = n == 1 ? 1 : 0;
        ShowFillSections(n == 1 ? -1 : 0);
        ShowPenStylePreview(-1);
        RedrawToolRubberBand();
        return;
    }
    SelectionInfo &s = CurrentSelectionInfo;
    if (!s.HasObjects)
        return;
    const QString label = SelectionChangeLabel(QStringLiteral(" Fill Change"), QStringLiteral("Group Fill Change"), QStringLiteral("0"));
    // Nothing changes when the undo step cannot be opened; the closing step at the end carries the
    // same label.
    if (!OpenUndoStepForSelectionSet(label, 0, QStringLiteral("0")))
        return;
    vd::SelectionSet *set = MainDrawing().sets().find(QStringLiteral("0"));
    const bool single = set && set->count() == 1;
    if (n == 1) {
        s.FillMode = 1;
        SetSelectionFillMode(12, QStringLiteral("0"));
        if (single)
            set->items().front()->setHighLight(0);
        RedrawMainDrawing();
        // The analysis refreshes CurrentSelectionInfo before the name and the hatch sections are
        // read from it, since ShowFillTypeName(-2) and ShowHatchSections both use its HatchBlock.
        AnalyzeSelectionSet(QStringLiteral("0"));
        ShowPenStylePreview(-2);
        ShowFillTypeName(-2);
        ShowFillSections(-1);
        ShowHatchSections(CurrentSelectionInfo.HatchBlock);
    } else {
        s.FillMode = 0;
        SetSelectionFillMode(0, QStringLiteral("0"));
        if (single)
            set->items().front()->setHighLight(1);
        RedrawMainDrawing();
        ShowFillSections(0);
        ShowPenStylePreview(-2);
    }
    AddUndoStepForSelectionSet(label, 0, QStringLiteral("0"));
}

void ctcmdPropertiesFillType_Click()
{
    WriteLog(StandardLog(), QStringLiteral("Change Fill Type"));
    const bool tool = DrawingToolActive();
    // A change of the selection is refused before the styles window opens.
    if (!tool && CurrentSelectionInfo.HasObjects && RefusedByAccessLevel()) {
        WriteLog(StandardLog(), QStringLiteral("Exit change fill type"));
        return;
    }
    long current = 0;
    // The tool's index is raised to at least 1, so the picker never opens below 1, the entry
    // ShowFillTypeName names "Solid".
    if (tool)
        current = std::max(FindHatchPatternIndex(ActiveDrawingTool.FillHatchName), 1);
    else
        current = FindHatchPatternIndex(GetSelectionHatchBlock(QStringLiteral("0")));
    const long r = StyleSectionServices.PickStyle(frmDrawingToolOptions::FillStyles, current);
    // A pick is used only when it is a table index above 0; 0, negative results or indices past
    // the table leave everything unchanged.
    if (r > 0 && r < HatchPatternTable.size()) {
        const QString name = HatchPatternTable[int(r)].PatternName;
        if (tool) {
            DrawingToolInfo &t = ActiveDrawingTool;
            t.FillHatchName = name;
            // The scale is worked out anew from the kept slider percent for the new pattern, so
            // the slider position stays the same.
            t.FillHatchScale = GetHatchScaleFromSlider(t.FillHatchScalePercent, name);
            ShowFillTypeName(r);
            ShowHatchSections(name);
        } else if (CurrentSelectionInfo.HasObjects) {
            SelectionInfo &s = CurrentSelectionInfo;
            const QString label = CountSelectionObjectsLabel(QStringLiteral("Hatch Style Change"), QStringLiteral("Group Hatch Style Change"));
            // The selection's state is recorded under the label before the change and again after
            // it.
            AddUndoStepForSelectionSet(label, 0, QStringLiteral("0"));
            s.HatchBlock = name;
            s.HatchScale = GetHatchScaleFromSlider(s.HatchScaleIndex, name);
            ApplyHatchToSelection(name, QStringLiteral("0"));
            ShowFillTypeName(r);
            RedrawMainDrawing();
            AddUndoStepForSelectionSet(label, 0, QStringLiteral("0"));
            ShowHatchSections(name);
        }
    }
    WriteLog(StandardLog(), QStringLiteral("Exit change fill type"));
}

// Returns a message to refuse the typed text, or none once it is taken. Example: "360" is refused
// with the valid range, while "45" is stored, applied to the tool or the selection and shown as
// "45°".
std::optional<QString> TakeTypedFillAngle()
{
    QLineEdit *box = W.C.ctnFillAngle;
    if (!box)
        return std::nullopt;
    QString problem;
    const std::optional<double> typed = TypedNumber(box->text(), QStringLiteral("angle"), &problem);
    if (!typed || *typed < 0 || *typed > 359.99)
        return RefusalMessage(problem, QStringLiteral("Valid angles are 0 to 359.99."));
    const double v = *typed;
    // The setting is written before the undo step is opened, so it keeps the value even when the
    // selection change is then refused.
    SetFillAngleSetting(v);
    if (DrawingToolActive()) {
        ActiveDrawingTool.FillHatchAngle = v;
        RedrawToolRubberBand();
    } else if (CurrentSelectionInfo.HasObjects) {
        const QString label = CountSelectionObjectsLabel(QStringLiteral("Hatch Angle Change"), QStringLiteral("Group Hatch Angle Change"));
        if (!OpenUndoStepForSelectionSet(label, 0, QStringLiteral("0")))
            return std::nullopt;
        CurrentSelectionInfo.HatchAngle = v;
        SetSelectionHatchAngle(v, false, QStringLiteral("0"));
        RedrawMainDrawing();
        AddUndoStepForSelectionSet(label, 0, QStringLiteral("0"));
    }
    SetHatchAngleLabel(v);
    return std::nullopt;
}

void ctcmdPropertiesSetHatchAngle_Click()
{
    Build();
    // The keys go back to the drawing only when TakeValueBox reports the value as taken.
    if (W.C.ctnFillAngle && TakeValueBox(W.C.ctnFillAngle))
        RestoreDrawingFocus();
}

void ctcmdPropertiesSetHatchAngleToZero_Click()
{
    // Button 0 has step 0, so the single pass sets the angle to 0; with repeat false, holding the
    // button does not repeat it.
    W.ButtonUnderPointer = 0;
    cttbFillAngle_Press(0, false);
}

void cttbFillAngle_Press(int b, bool repeat)
{
    Build();
    // Button 8 only flips the direction for later presses and relabels the step buttons.
    if (b == 8) {
        W.Direction = -W.Direction;
        ShowDirection();
        return;
    }
    static const double Steps[] = {0, 1, 15, 22.5, 45, 90, 180};
    // Buttons outside 1..6, such as 0 from the reset, get step 0, which sets the angle to 0.
    const double s = b >= 1 && b <= 6 ? Steps[b] : 0;
    // Step and direction are captured by value, so flipping the direction during a run does not
    // change that run.
    const int d = W.Direction;
    // The turns of the selection's hatch while the button is held are one undo step; refused,
    // no run begins.
    const QString label = CountSelectionObjectsLabel(QStringLiteral("Hatch Angle Change"), QStringLiteral("Group Hatch Angle Change"));
    const bool selection = !DrawingToolActive() && CountSelectionObjects(MainDrawing(), QStringLiteral("0")) > 0;
    // Only one run goes at a time: a press during a run is ignored, and so is one whose undo step
    // cannot be opened.
    if (KeyRunGoing() || (selection && !OpenUndoStepForSelectionSet(label, 0, QStringLiteral("0"))))
        return;
    // While the button is held the angle steps on: a run of the left mouse button.
    KeyRun run;
    run.Key = 0;
    run.Repeat = repeat;
    run.FirstDelay = 0.35;
    // The 1° and 15° buttons repeat faster than the larger steps, and the first repeat waits
    // longer than the rest.
    run.RepeatDelay = b == 1 || b == 2 ? 0.05 : 0.25;
    run.Pass = [s, d] {
        const bool tool = DrawingToolActive();
        // Each pass reads the current angle anew, from the tool or from the first object of set
        // "0", whose angle is kept in radians; an emptied set ends the run.
        double a = 0;
        if (tool) {
            a = ActiveDrawingTool.FillHatchAngle;
        } else {
            vd::SelectionSet *set = MainDrawing().sets().find(QStringLiteral("0"));
            if (!set || set->count() == 0) {
                EndKeyRun();
                return;
            }
            a = (RadiansToDegrees(set->items().front()->hatchAngle()));
        }
        // Each pass turns from the current angle by s times d, e.g. button 4 with direction -1
        // turns by -45.
        const double next = s == 0 ? 0 : ROTATETONEXTDEGREEVALUE(a, s * d);
        if (tool) {
            ActiveDrawingTool.FillHatchAngle = next;
            SetHatchAngleLabel(next);
            RedrawToolRubberBand();
        } else {
            SetSelectionHatchAngle(next, false, QStringLiteral("0"));
            // The read-out shows the angle read back from the selection rather than next.
            SetHatchAngleLabel(double(GetSelectionHatchAngle(QStringLiteral("0"))));
            RedrawMainDrawing();
        }
    };
    // The undo step opened above is closed once, when the run finishes, so holding a button yields
    // a single step.
    if (selection)
        run.Finish = [label] { AddUndoStepForSelectionSet(label, 0, QStringLiteral("0")); };
    StartKeyRun(std::move(run));
}

void ctslideHatchScale_Change()
{
    QSlider *slider = W.C.ctslideHatchScale;
    // A nonzero Tag marks a move made by code, and those moves return here.
    if (!slider || NumberOf(slider->property("Tag").toString()) != 0)
        return;
    LetMessagesRunWithoutInput();
    const long p = slider->value();
    if (DrawingToolActive()) {
        DrawingToolInfo &t = ActiveDrawingTool;
        t.FillHatchScale = GetHatchScaleFromSlider(p, t.FillHatchName);
        t.FillHatchScalePercent = p;
        RedrawToolRubberBand();
    } else if (CurrentSelectionInfo.HasObjects) {
        SelectionInfo &s = CurrentSelectionInfo;
        const QString label = CountSelectionObjectsLabel(QStringLiteral("Hatch Scale Change"), QStringLiteral("Group Hatch Scale Change"));
        // With a selection, each slider change is its own undo step, opened and closed here.
        if (!OpenUndoStepForSelectionSet(label, 0, QStringLiteral("0")))
            return;
        s.HatchScale = GetHatchScaleFromSlider(p, s.HatchBlock);
        s.HatchScaleIndex = p;
        SetSelectionHatchScale(p, QStringLiteral("0"));
        RedrawMainDrawing();
        AddUndoStepForSelectionSet(label, 0, QStringLiteral("0"));
    }
    // Puts the slider at p under the Tag guard and updates the percent read-out.
    SetHatchScaleSlider(p);
}

// Same result rule as TakeTypedFillAngle, with the slider's range as the valid one. E.g. with a
// range of 1..100, "150" is refused with "Valid percentage values are from 1 to 100".
std::optional<QString> TakeTypedFillScale()
{
    QLineEdit *box = W.C.ctnFillScale;
    QSlider *slider = W.C.ctslideHatchScale;
    if (!box || !slider)
        return std::nullopt;
    QString problem;
    const std::optional<double> typed = TypedNumber(box->text(), QStringLiteral("percentage"), &problem);
    if (!typed || *typed < slider->minimum() || *typed > slider->maximum())
        return RefusalMessage(problem, QStringLiteral("Valid percentage values are from %1 to %2")
                                           .arg(slider->minimum())
                                           .arg(slider->maximum()));
    const double v = *typed;
    SetFillScaleSetting(v);
    {
        // Moved without its own change handling: the handling runs once below.
        slider->setProperty("Tag", QStringLiteral("1"));
        // Rounds to the nearest whole position, e.g. 33.6 gives 34.
        slider->setValue(int(std::lround(v)));
        slider->setProperty("Tag", QString());
    }
    // Runs even when the slider did not move, since setValue then signals nothing, so typing the
    // current position still applies it to the tool or the selection.
    ctslideHatchScale_Change();
    return std::nullopt;
}

void ctcmdPropertiesSetHatchScale_Click()
{
    Build();
    if (W.C.ctnFillScale && TakeValueBox(W.C.ctnFillScale))
        RestoreDrawingFocus();
}

// Registers each section under its name with a call that hides it; the Filled section's call
// passes fill mode 0.
void RegisterFillSections()
{
    RegisterPropertiesSection(QStringLiteral("Filled"), [] { SetupPropertiesFilled(SectionHide, 0, false); });
    RegisterPropertiesSection(QStringLiteral("Fill Type"), [] { SetupPropertiesFillType(SectionHide, false); });
    RegisterPropertiesSection(QStringLiteral("Fill Angle"), [] { SetupPropertiesFillAngle(SectionHide, 0, false); });
    RegisterPropertiesSection(QStringLiteral("Fill Scale"), [] { SetupPropertiesFillScale(SectionHide, 0, false); });
}
