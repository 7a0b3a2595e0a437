/*
 * Builds and drives the Position, Rotation and Scale sections of the properties pane, each made
 * lazily in the pane's stack and kept through a QPointer that goes null when its widget is
 * deleted. The SetupProperties* functions fill a section through RunSectionProtocol, and the
 * toolbar, radio, slider and value-box handlers act on the selection set named "0", on the symbol
 * riding the cursor or on the dimension being drawn. The slider handlers share
 * ScaleSliderUndoState, so a drag, a keyboard step and a typed value each become exactly one undo
 * step. Message boxes, redraws, focus and the custom-size dialog go through the replaceable
 * ObjectSectionServices hooks. InstallObjectSections registers these and the other object sections
 * and chains the tools' readout and calculator hooks onto the pane.
 */
#include "properties/ui/section_position.h"

#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_prompts.h"
#include "canvas/model/tool_record.h"
#include "document/model/main_drawing.h"
#include "document/model/stored_fields.h"
#include "document/model/undo_steps.h"
#include "editing/ui/nudge_rotate.h"
#include "libraries/model/symbol_placement.h"
#include "properties/model/object_edits.h"
#include "properties/model/selection_getters.h"
#include "properties/model/selection_info.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/section_widgets.h"
#include "properties/ui/properties_window.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/numeric_edit.h"
#include "shell/dialogs/value_box.h"
#include "shell/window/helpers_gui.h"
#include "shell/window/main_setup.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include <cmath>

// The hooks the sections call for messages, the custom-size dialog, redraws and focus; tests may
// replace any of them, and ResetObjectSectionServices puts back the defaults.
ObjectSectionHooks ObjectSectionServices;
// 0 between drags, 1 while a drag's step is open, -1 while a typed value or a step of the slider
// without a drag is taken, -2 once a drag was refused (its further moves change nothing until it
// is let go).
long ScaleSliderUndoState = 0;

// Each default hook forwards to the application function of the same purpose, so code here never
// calls those functions directly.
ObjectSectionHooks::ObjectSectionHooks()
{
    Message = [](const QString &prompt, long flags, const QString &title) { return ShowMessageBox(prompt, flags, title); };
    AskCustomSize = [](const CustomSizeRequest &r) {
        // Without a dialog installed in ToolServices this returns a default-constructed result
        // instead of calling an empty std::function.
        return ToolServices.AskCustomSize ? ToolServices.AskCustomSize(r) : CustomSizeResult();
    };
    // The :: qualifier picks the free function; an unqualified name here would find the hook
    // member of the same name.
    RedrawMainDrawing = [] { ::RedrawMainDrawing(); };
    RestoreDrawingFocus = [] { ::RestoreDrawingFocus(); };
    RefreshMouseCursor = [] { ::RefreshMouseCursor(); };
}

// Assigning a freshly constructed object replaces every hook at once, including any a test
// installed.
void ResetObjectSectionServices() { ObjectSectionServices = ObjectSectionHooks(); }

// What the angle and scale boxes do with a typed value (SetValueBoxRule).
static std::optional<QString> TakeTypedRotation();
// Declared ahead of the anonymous namespace because the value-box rules built in MakeRotation and
// MakeScale call them; they are defined with the handlers further down.
static std::optional<QString> TakeTypedScale();

namespace {

// Used as the value boxes' message callback, so a refused angle or percentage is shown as an
// information box titled by the rule.
void SectionTell(const QString &message, const QString &title) { ObjectSectionServices.Message(message, MsgInformation, title); }
// The name of the selection set that every selection action in this file reads and changes.
const QString WorkingSet = QStringLiteral("0");
// The R key options in radio-button order: index 2 stands for 22.5°. RKeyRotateClick stores the
// chosen step, and SetupPropertiesRotation matches it back to a row within 1e-6.
constexpr double RKeySteps[6] = {1, 15, 22.5, 45, 90, 180};
// The steps of rotate toolbar buttons 1 to 6, read as RotateSteps[button - 1] when their icons are
// drawn.
constexpr double RotateSteps[6] = {1, 15, 22.5, 45, 90, 180};

// Rounds to two decimals, and 'g' with 15 digits drops trailing zeros: 100 gives "100", 22.5 gives
// "22.5", 1/3 gives "0.33".
QString Rounded2Text(double v) { return QString::number(std::round(v * 100.0) / 100.0, 'g', 15); }

// Twips of the designs to pixels.
constexpr int Px(int twips) { return twips / 15; }

// Icon for a toolbar button: a short text, or an arrow for the Position toolbar.
QIcon TextIcon(const QString &text, bool reverse = false)
{
    // 26 by 18 pixels, the icon size ToolButton sets, so the icon is shown unscaled.
    QPixmap pm(26, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Steps such as 22.5 get a smaller type rather than running into their neighbours.
    QFont f = QApplication::font();
    // Tries pixel sizes 10, 9, 8 and 7 and keeps the first whose text fits in 25 pixels. When none
    // fits, the loop ends with size 7 still set.
    for (int size = 10; size >= 7; --size) {
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(text) <= pm.width() - 1)
            break;
    }
    p.setFont(f);
    p.setPen(reverse ? QColor(150, 30, 30) : QColor(20, 60, 140));
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return QIcon(pm);
}

// The triangle points right before rotation. Direction 1 turns it 180° (left), 2 keeps it (right),
// 3 turns it -90° (up, since y grows downward), and any other value turns it 90° (down). These
// match the tips "Move Left/Right/Up/Down" for buttons 1 to 4.
QIcon ArrowIcon(int direction)
{
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 30, 30));
    p.setPen(Qt::NoPen);
    p.translate(9, 9);
    p.rotate(direction == 1 ? 180 : direction == 2 ? 0 : direction == 3 ? -90 : 90);
    const QPointF tri[3] = {{6, 0}, {-4, -6}, {-4, 6}};
    p.drawPolygon(tri, 3);
    return QIcon(pm);
}

// A line edit that reports focus and Enter / Escape.
class EditWatcher : public QObject
{
public:
    // Each callback is optional; an event whose callback is empty passes on to the line edit
    // unchanged.
    std::function<void()> FocusIn, FocusOut, Enter, Escape;
    using QObject::QObject;

protected:
    // Installed on a value box, this sees its events before the box does.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn && FocusIn) {
            // A message box or a menu going away gives the focus back: no new start on the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(e)->reason();
            if (!IsFocusOnLoan(reason))
                FocusIn();
        }
        else if (e->type() == QEvent::FocusOut && FocusOut)
            FocusOut();
        else if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            // Returning true consumes the key, so the line edit and any default button never see
            // Enter.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && Enter) {
                Enter();
                return true;
            }
            // An Escape callback that is set, even a no-op one, makes the filter swallow Escape.
            if (key == Qt::Key_Escape && Escape) {
                Escape();
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }
};

// Buttons are 28 pixels wide at the given x, which is why the toolbars advance x by 28. NoFocus
// keeps a click from taking the keyboard focus away from the drawing.
QToolButton *ToolButton(QWidget *parent, const QString &name, const QString &tip, int x)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(x, 0, 28, 24);
    b->setIconSize(QSize(26, 18));
    return b;
}


// True only when the working set exists and holds at least one object.
bool HasWorkingObjects()
{
    const vd::SelectionSet *set = MainDrawing().sets().find(WorkingSet);
    return set && set->count() > 0;
}

// The third comma-separated field of the label, as a number. QString::toLong gives 0 for text that
// is not a number, and the callers only use values from 1 up to the size of ObjectDefaultSettings
// minus 1.
long LabelSubCategory(const vd::EntityPtr &e) { return GetDelimitedField(e->label(), 2, QStringLiteral(",")).toLong(); }

// ---- the sections, made on first use in the pane's stack

QPointer<PropertiesSection> PositionHolder, RotationHolder, ScaleHolder;
// Copies of the control pointers of the last built sections. They are only valid while the
// matching holder is non-null, which Ready checks first.
PositionControls PositionCtl;
RotationControls RotationCtl;
ScaleControls ScaleCtl;


// Lays out Position buttons 1 to 4 at x 0, 28, 56 and 84. Slot 5 is an 8-pixel gap, so 6 and 7 sit
// at 120 and 148. Buttons[5] is never set, so loops over Buttons skip null entries.
void MakePosition(QWidget *stack)
{
    PositionControls c;
    c.Section = new PropertiesSection(QStringLiteral("picPropertiesGeneral_1"), stack);
    c.Section->resize(stack->width(), 104);
    Caption(c.Section, QStringLiteral("lblPositionCaption_0"), QStringLiteral("Position:"), 8, 8);
    auto *bar = new QWidget(c.Section);
    bar->setObjectName(QStringLiteral("cttbPosition"));
    bar->setGeometry(70, 3, 200, 24);
    const char *tips[8] = {"", "Move Left", "Move Right", "Move Up", "Move Down", "", "Move Forward", "Move Backward"};
    int x = 0;
    for (int i = 1; i <= 7; ++i) {
        if (i == 5) {
            x += 8;
            continue;
        }
        QToolButton *b = ToolButton(bar, QStringLiteral("cttbPosition_%1").arg(i), QString::fromLatin1(tips[i]), x);
        x += 28;
        if (i <= 4)
            b->setIcon(ArrowIcon(i));
        else
            b->setIcon(TextIcon(i == 6 ? QStringLiteral("Fwd") : QStringLiteral("Back")));
        c.Buttons[i] = b;
        // Moves run on press rather than click, and release only hands the focus back to the
        // drawing.
        QObject::connect(b, &QToolButton::pressed, b, [i] { PositionToolbarPress(i); });
        QObject::connect(b, &QToolButton::released, b, [] { ObjectSectionServices.RestoreDrawingFocus(); });
    }
    // The group makes the two radios exclusive. Ids 0 and 1 are the values OffsetPositionClick
    // stores in PositionStepMode.
    auto *group = new QButtonGroup(c.Section);
    for (int i = 0; i < 2; ++i) {
        c.Offset[i] = new QRadioButton(c.Section);
        c.Offset[i]->setObjectName(QStringLiteral("ctoptOffsetPosition_%1").arg(i));
        c.Offset[i]->setGeometry(8, 32 + 20 * i, 280, 20);
        group->addButton(c.Offset[i], i);
        QObject::connect(c.Offset[i], &QRadioButton::clicked, c.Offset[i], [i] { OffsetPositionClick(i); });
    }
    c.Offset[0]->setText(QStringLiteral("Arrows Use Normal Positioning Distance"));
    c.Offset[0]->setToolTip(QStringLiteral(
        "The Arrow Buttons Will Use The Normal Positioning Distance Which Varies Depending On The Current Zoom Level"));
    // Left empty here; the Fill of SetupPropertiesPosition writes the distance and greys it when
    // custom steps are off. It also gives Offset[1] its text.
    c.CustomDistance = Caption(c.Section, QStringLiteral("ctlblCustomDistance"), QString(), 26, 78, 120);
    c.SetDistance = new QPushButton(QStringLiteral("Set Distance..."), c.Section);
    c.SetDistance->setObjectName(QStringLiteral("ctcmdPropertiesSetCustomDistance"));
    c.SetDistance->setGeometry(150, 74, 110, 24);
    QObject::connect(c.SetDistance, &QPushButton::clicked, c.SetDistance, [] { SetCustomDistanceClick(); });
    PositionCtl = c;
    PositionHolder = c.Section;
}

// Rotation buttons 1 to 6 sit at x 0 to 140 in steps of 28. Slot 7 is a 6-pixel gap, so the
// direction button 8 is at 174 and Buttons[7] stays null.
void MakeRotation(QWidget *stack)
{
    RotationControls c;
    c.Section = new PropertiesSection(QStringLiteral("picPropertiesGeneral_5"), stack);
    c.Section->resize(stack->width(), 140);
    c.Caption = Caption(c.Section, QStringLiteral("lblRotateCaption_0"), QStringLiteral("Angle:"), 8, 5, 90);
    c.Readout = Caption(c.Section, QStringLiteral("ctlblRotate"), QString(), Px(300), Px(435), 80);
    QFont bold = c.Readout->font();
    bold.setBold(true);
    c.Readout->setFont(bold);
    c.Toolbar = new QWidget(c.Section);
    c.Toolbar->setObjectName(QStringLiteral("cttbRotate"));
    c.Toolbar->setGeometry(88, 2, 220, 24);
    const char *tips[9] = {"",
                           "Rotate By 1°",
                           "Rotate To The Next 15° Position",
                           "Rotate To The Next 22.5° Position",
                           "Rotate To The Next 45° Position",
                           "Rotate To The Next 90° Position",
                           "Rotate To The Next 180° Position",
                           "",
                           "Change The Rotation Direction For The Controls"};
    int x = 0;
    for (int i = 1; i <= 8; ++i) {
        if (i == 7) {
            x += 6;
            continue;
        }
        QToolButton *b = ToolButton(c.Toolbar, QStringLiteral("cttbRotate_%1").arg(i), QString::fromUtf8(tips[i]), x);
        x += 28;
        c.Buttons[i] = b;
        QObject::connect(b, &QToolButton::pressed, b, [i] { RotateToolbarPress(i); });
        QObject::connect(b, &QToolButton::released, b, [] { ObjectSectionServices.RestoreDrawingFocus(); });
    }
    c.Buttons[8]->setIcon(TextIcon(QStringLiteral("⇄")));
    c.ResetToZero = new QPushButton(QStringLiteral("Reset To Zero"), c.Section);
    c.ResetToZero->setObjectName(QStringLiteral("ctcmdPropertiesResetAngleToZero"));
    // Px turns twips into pixels by integer division: 255 to 17, 870 to 58, and 1455 to 97, less 6
    // for a 91-pixel width.
    c.ResetToZero->setGeometry(Px(255), Px(870), Px(1455) - 6, 24);
    QObject::connect(c.ResetToZero, &QPushButton::clicked, c.ResetToZero, [] { PropertiesResetAngleToZeroClick(); });
    c.SetRotation = new QPushButton(QStringLiteral("Set New Angle"), c.Section);
    c.SetRotation->setObjectName(QStringLiteral("ctcmdPropertiesSetRotation"));
    QObject::connect(c.SetRotation, &QPushButton::clicked, c.SetRotation, [] { PropertiesSetRotationClick(); });
    c.Edit = new QLineEdit(QStringLiteral("0"), c.Section);
    c.Edit->setObjectName(QStringLiteral("ctneditRotate"));
    // The keys it takes are those of the angles Enter takes, which its hint names.
    c.Edit->setValidator(NumberRangeValidator(LeastRotationEntry, MostRotationEntry, 2, c.Edit));
    MakeValueBox(c.Edit);
    c.Degree = Caption(c.Section, QStringLiteral("lblRotateCaption_1"), QStringLiteral("°"), 0, Px(870) + 3, 10);
    // The box's rule names the valid angles and takes a value through TakeTypedRotation, with
    // refusals shown by SectionTell.
    SetValueBoxRule(c.Edit, {QStringLiteral("Valid Angles"), [] { return TakeTypedRotation(); }, SectionTell, {c.SetRotation}});
    auto *watch = new EditWatcher(c.Edit);
    // The set decides where the keys go next: the drawing, or the box after a refused angle.
    watch->Enter = [] { PropertiesSetRotationClick(); };
    // The box's rule has put back the angle in force.
    watch->Escape = [] {};
    // The filter is a child of the edit, so it is deleted together with the box.
    c.Edit->installEventFilter(watch);

    c.RKeyRow = new QWidget(c.Section);
    c.RKeyRow->setObjectName(QStringLiteral("picPropertiesRKeyRotate"));
    // A height of 50 is one line of options; SetupPropertiesRotation relays the row with
    // LayoutRKeyRow once the pane's width is known.
    c.RKeyRow->setGeometry(0, 88, 320, 50);
    Caption(c.RKeyRow, QStringLiteral("lblRotateCaption_2"), QStringLiteral("Keyboard \"R\" Offset Value:"), 8, 2);
    auto *group = new QButtonGroup(c.RKeyRow);
    const char *captions[6] = {"1°", "15°", "22.5°", "45°", "90°", "180°"};
    for (int i = 0; i < 6; ++i) {
        auto *o = new QRadioButton(QString::fromUtf8(captions[i]), c.RKeyRow);
        o->setObjectName(QStringLiteral("ctoptRKeyRotate_%1").arg(i));
        o->setToolTip(QStringLiteral("Press The 'R' Key To Rotate By %1° (Shift + R For Reverse Direction)")
                          .arg(Rounded2Text(RKeySteps[i])));
        group->addButton(o, i);
        c.RKey[i] = o;
        QObject::connect(o, &QRadioButton::clicked, o, [i] { RKeyRotateClick(i); });
    }
    RotationCtl = c;
    RotationHolder = c.Section;
    // Buttons 1 to 6 get their icons only here, in the stored direction, after RotationCtl and
    // RotationHolder are set so the call finds the section.
    SetPropertiesAngleControlImages(PropertiesAngleDirection == -1);
}

// The R key choices side by side as wide as their captions need, going on to a second line
// when the pane is narrower than all six; returns the row's height.
int LayoutRKeyRow(RotationControls &c, int width)
{
    // Every line starts at x 6, and a choice wraps only when it is not first on its line and would
    // pass width - 4. The row's height is the last line's y plus 28. One line gives 22 + 28 = 50.
    // A second line starts at y 42 and gives 70.
    int x = 6, y = 22;
    for (QRadioButton *o : c.RKey) {
        const int w = o->sizeHint().width() + 2;
        if (x > 6 && x + w > width - 4) {
            x = 6;
            y += 20;
        }
        o->setGeometry(x, y, w, 20);
        x += w;
    }
    c.RKeyRow->setGeometry(0, 88, width, y + 28);
    return c.RKeyRow->height();
}

// The scale slider works in whole percent, while the box beside it takes two decimals; its range
// comes from the stored field of a symbol's scale percent.
void MakeScale(QWidget *stack)
{
    ScaleControls c;
    c.Section = new PropertiesSection(QStringLiteral("picPropertiesGeneral_0"), stack);
    c.Section->resize(stack->width(), 88);
    Caption(c.Section, QStringLiteral("lblScaleCaption_0"), QStringLiteral("Scale:"), 8, 5);
    c.Readout = Caption(c.Section, QStringLiteral("ctlblScale"), QString(), 60, 5, 100);
    QFont bold = c.Readout->font();
    bold.setBold(true);
    c.Readout->setFont(bold);
    c.Slider = new QSlider(Qt::Horizontal, c.Section);
    c.Slider->setObjectName(QStringLiteral("ctslidePropertiesScale"));
    // A symbol's scale percent as its label keeps it (its row of the stored fields).
    const StoredField &percent = StoredLabelField(10, true, LeastSymbolItemType);
    c.Slider->setRange(int(percent.least), int(percent.most));
    // The slider spans the stack less 20 pixels but never narrower than 100; SetupPropertiesScale
    // repeats this for the section's fitted width.
    c.Slider->setGeometry(8, 26, std::max(stack->width() - 20, 100), 22);
    // valueChanged fires for user moves and for setValue alike, which is why code that sets the
    // slider holds SliderGuard first.
    QObject::connect(c.Slider, &QSlider::valueChanged, c.Slider, [](int v) { PropertiesScaleSliderChange(v); });
    QObject::connect(c.Slider, &QSlider::sliderPressed, c.Slider, [] { PropertiesScaleSliderStart(); });
    QObject::connect(c.Slider, &QSlider::sliderReleased, c.Slider, [] { PropertiesScaleSliderRelease(); });
    c.Edit = new QLineEdit(QStringLiteral("100"), c.Section);
    c.Edit->setObjectName(QStringLiteral("ctneditPropertiesScale"));
    c.Edit->setGeometry(8, 56, 60, 24);
    // Enter takes the slider's range (kept in step with it below).
    c.Edit->setValidator(NumberRangeValidator(c.Slider->minimum(), c.Slider->maximum(), 2, c.Edit));
    MakeValueBox(c.Edit);
    Caption(c.Section, QStringLiteral("lblScaleCaption_1"), QStringLiteral("%"), 71, 60, 12);
    c.SetScale = new QPushButton(QStringLiteral("Set To This Scale"), c.Section);
    c.SetScale->setObjectName(QStringLiteral("ctcmdPropertiesSetScale"));
    c.SetScale->setGeometry(88, 56, 130, 24);
    QObject::connect(c.SetScale, &QPushButton::clicked, c.SetScale, [] { PropertiesSetScaleClick(); });
    SetValueBoxRule(c.Edit, {QStringLiteral("Percentage Values"), [] { return TakeTypedScale(); }, SectionTell, {c.SetScale}});
    auto *watch = new EditWatcher(c.Edit);
    watch->Enter = [] { PropertiesSetScaleClick(); };
    c.Edit->installEventFilter(watch);
    ScaleCtl = c;
    ScaleHolder = c.Section;
}

// Makes the three sections when the pane has none (a new pane drops the old ones).
bool Ready(QPointer<PropertiesSection> &holder, void (*make)(QWidget *))
{
    // A live holder means the section still exists. Without a pane nothing is built and false
    // comes back; otherwise the answer is whether make actually set the holder.
    if (holder)
        return true;
    PropertiesPane *pane = PropertiesWindow();
    if (!pane)
        return false;
    make(pane->Stack());
    return bool(holder);
}


// Does nothing before the section exists, so the tools' readout hook can call it at any time.
void ShowRotationReadout()
{
    if (!RotationHolder)
        return;
    // Tag "0" is the single-object layout (SetupPropertiesRotation tags with mode - 1). The degree
    // sign U+00B0 is stripped so the box holds only the number.
    RotationCtl.Readout->setText(DrawingToolReadouts.Angle);
    // One object's box follows its angle as R, the toolbar or a drag turn it (a group's box
    // holds the turn to make, a tool's read-out the angle being drawn), except while the user
    // types in it.
    if (ActiveDrawingTool.ToolType == ToolNone && RotationCtl.Section->Tag == QLatin1String("0")
        && !RotationCtl.Edit->hasFocus())
        RotationCtl.Edit->setText(QString(DrawingToolReadouts.Angle).remove(QChar(0x00B0)));
}

// The rotation of the dimension under construction takes the typed (whole) degrees.
void SetToolDimensionRotation(double degrees)
{
    // The dimension is turned only when the tool's entity is one; the readout, the refresh and
    // RotationValue are updated either way.
    DrawingToolInfo &t = ActiveDrawingTool;
    const auto dim = vd::entityCast<vd::DimensionEnt>(t.ToolEntity);
    // The saved screen is put back before the entity changes, so the old preview does not remain.
    if (t.PreviewShown)
        RestoreScreenSnapshot();
    const double radians = DegreesToRadians(degrees);
    if (dim) {
        dim->setRotation(radians);
        dim->update();
        if (t.ObjectInProgress)
            UpdateDrawingToolRubberBand(t.ToolType, t.ToolMode, t.CursorX, t.CursorY, false);
    }
    // The readout shows the radians converted back to degrees, so it shows exactly the angle that
    // was stored in RotationValue.
    ShowAngleReadout(RadiansToDegrees(radians));
    ShowRotationReadout();
    MainToolCanvas().Refresh();
    t.RotationValue = radians;
}

// The symbol on the cursor to an absolute angle; its sub-category keeps the angle.
void SetCursorSymbolAngle(double degrees)
{
    // Without a symbol on the cursor nothing changes, not even the readout.
    const auto insert = vd::entityCast<vd::InsertEnt>(NudgeRotateServices.CursorSymbolInsert());
    if (!insert)
        return;
    // The symbol is drawn once before the turn and once after, the same pairing
    // PropertiesScaleSliderChange uses around its rescale.
    NudgeRotateServices.DrawCursorSymbol(insert);
    NudgeRotateServices.RotateCursorSymbol(degrees);
    NudgeRotateServices.DrawCursorSymbol(insert);
    MainToolCanvas().Refresh();
    // The readout comes from field 10 of the label (index 9) converted from radians, so it shows
    // the angle as the turn recorded it.
    ShowAngleReadout(RadiansToDegrees(GetDelimitedField(insert->label(), 9, QStringLiteral(",")).toDouble()));
    ShowRotationReadout();
    const long sub = LabelSubCategory(insert);
    // Only sub-categories 1 up to the size of ObjectDefaultSettings minus 1 have defaults; a label
    // field of 0 or out of range changes no default.
    if (sub >= 1 && sub < long(ObjectDefaultSettings.size()))
        ObjectDefaultSettings[size_t(sub)].Angle = insert->rotation();
}

// True only while symbol placement is active and a symbol is actually on the cursor.
bool CursorSymbolRiding() { return SymbolPlacementState.Placing && NudgeRotateServices.CursorSymbolInsert(); }

// The percent box's text for a scale factor: blank while the objects' scales differ.
QString ScaleBoxText(double factor) { return factor < 0 ? QString() : Rounded2Text(factor * 100.0); }
} // namespace

// Each accessor builds its section on first use and returns nullptr when no pane exists, so every
// caller checks the result.
PositionControls *PropertiesPositionSection() { return Ready(PositionHolder, MakePosition) ? &PositionCtl : nullptr; }
RotationControls *PropertiesRotationSection() { return Ready(RotationHolder, MakeRotation) ? &RotationCtl : nullptr; }
ScaleControls *PropertiesScaleSection() { return Ready(ScaleHolder, MakeScale) ? &ScaleCtl : nullptr; }

// ---------------------------------------------------------------------------------------
// Position

long SetupPropertiesPosition(long mode, long stepMode, long distanceReference, bool visible, OptInt Left, OptInt Top)
{
    // With no pane there is no section to set up, and the call reports a bottom of 0.
    PositionControls *c = PropertiesPositionSection();
    if (!c)
        return 0;
    // In SectionSet mode stepMode serves only as an on/off switch for the arrow buttons; nothing
    // is laid out.
    if (mode == SectionSet) {
        for (QToolButton *b : c->Buttons)
            if (b)
                b->setEnabled(stepMode != 0);
        return 0;
    }
    SectionCall call{mode, visible, Left, Top};
    call.Fill = [c, stepMode, distanceReference](long) {
        FitWidth(*c->Section);
        // A locked ruler shown before disabled the arrows; a section placed anew starts usable.
        for (QToolButton *b : c->Buttons)
            if (b)
                b->setEnabled(true);
        // Tag "1" marks both radios as set by code, and OffsetPositionClick returns early while it
        // is present. The tags are cleared right after the check.
        c->Offset[0]->setProperty("Tag", QStringLiteral("1"));
        c->Offset[1]->setProperty("Tag", QStringLiteral("1"));
        // stepMode 1 checks the custom-distance option; any other value checks the normal one.
        c->Offset[stepMode == 1 ? 1 : 0]->setChecked(true);
        c->Offset[0]->setProperty("Tag", QString());
        c->Offset[1]->setProperty("Tag", QString());
        if (distanceReference != 0) {
            c->Offset[1]->setText(QStringLiteral("Arrows Use Custom 'Floor Plan Scale' Distance"));
            c->Offset[1]->setToolTip(QStringLiteral("The Arrow Buttons Will Use The Specific Floor Plan Distance When Positioning"));
        } else {
            c->Offset[1]->setText(QStringLiteral("Arrows Use Custom 'Page Scale' Distance"));
            c->Offset[1]->setToolTip(QStringLiteral("The Arrow Buttons Will Use The Specific Page Distance When Positioning"));
        }
        c->CustomDistance->setText(QStringLiteral(" ") + FormatInchesAsText(CustomPositionDistance, false));
        QPalette p = c->CustomDistance->palette();
        // The distance reads black only in custom mode and takes the disabled text colour
        // otherwise, matching the enabled state of the button below.
        p.setColor(QPalette::WindowText, stepMode == 1 ? QColor(Qt::black) : QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
        c->CustomDistance->setPalette(p);
        c->SetDistance->setEnabled(stepMode == 1);
    };
    // SectionSetOther has nothing for this section and returns before the protocol runs.
    if (mode == SectionSetOther)
        return 0;
    return RunSectionProtocol(*c->Section, call);
}

void PositionToolbarPress(long button)
{
    PositionToolbarButtonDown(button);
}

void OffsetPositionClick(int index)
{
    PositionControls *c = PropertiesPositionSection();
    // Clicks outside 0..1 and clicks while the Fill is setting the radios (Tag "1") change
    // nothing.
    if (!c || index < 0 || index > 1 || c->Offset[index]->property("Tag").toString() == QLatin1String("1"))
        return;
    // The new mode becomes active at once, greys or restores the distance and enables or disables
    // Set Distance, without a full relayout.
    PositionStepMode = index;
    QPalette p = c->CustomDistance->palette();
    p.setColor(QPalette::WindowText, index == 1 ? QColor(Qt::black) : QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
    c->CustomDistance->setPalette(p);
    c->SetDistance->setEnabled(index == 1);
    // Else the arrow keys would go on choosing between the two options.
    ObjectSectionServices.RestoreDrawingFocus();
}

void SetCustomDistanceClick()
{
    CustomSizeRequest r;
    // The dialog is asked for one value between 0.125 and 1200, starting from the current distance
    // and its page or floor-plan choice.
    r.SetupType = 21;
    r.Caption = QStringLiteral("Custom Distance");
    r.Value1 = CustomPositionDistance;
    r.ScaleReference = CustomPositionDistanceReference;
    r.Minimum1 = 0.125;
    r.Maximum1 = 1200;
    const CustomSizeResult res = ObjectSectionServices.AskCustomSize(r);
    // A cancel, or a value of 0 or less, keeps the old distance, but the focus still goes back to
    // the drawing.
    if (!res.Canceled && res.ReturnValue0 > 0) {
        CustomPositionDistance = res.ReturnValue0;
        // The dialog hands the page / floor-plan choice back as its second value.
        CustomPositionDistanceReference = res.ReturnValue1 == 1 ? 1 : 0;
        // Lays out the section again in mode 1, so the caption and Offset[1]'s wording show the
        // new distance and reference.
        SetupPropertiesPosition(1, PositionStepMode, CustomPositionDistanceReference, true);
    }
    ObjectSectionServices.RestoreDrawingFocus();
}

// ---------------------------------------------------------------------------------------
// Rotation

void SetPropertiesAngleControlImages(bool reverse)
{
    // The direction is stored even before the section exists; MakeRotation reads it back when it
    // draws the icons.
    PropertiesAngleDirection = reverse ? -1 : 1;
    if (!RotationHolder)
        return;
    // Each icon is an arrow and the step, for example "↺22.5" in blue, or "↻22.5" in red when
    // reversed.
    for (int i = 1; i <= 6; ++i)
        RotationCtl.Buttons[i]->setIcon(TextIcon((reverse ? QStringLiteral("↻") : QStringLiteral("↺")) + Rounded2Text(RotateSteps[i - 1]), reverse));
}

long SetupPropertiesRotation(long mode, double angle, bool visible, OptInt Left, OptInt Top, long rowChoice)
{
    RotationControls *c = PropertiesRotationSection();
    if (!c)
        return 0;
    // In SectionSet mode angle serves as a switch: any non-zero value enables the toolbar, the box
    // and the set button.
    if (mode == SectionSet) {
        for (QWidget *w : {c->Toolbar, static_cast<QWidget *>(c->Edit), static_cast<QWidget *>(c->SetRotation)})
            w->setEnabled(angle != 0);
        return 0;
    }
    if (mode == SectionSetOther)
        return 0;
    SectionCall call{mode, visible, Left, Top};
    // Mode 1 tags the section "0" (one object) and mode 2 or more tags it from "1" up.
    // ShowRotationReadout and TakeTypedRotation read this tag to tell one object from a group.
    call.TagText = QString::number(mode - 1);
    call.Fill = [c, mode, angle, rowChoice](long) {
        FitWidth(*c->Section);
        const bool group = mode >= 2;
        c->Caption->setText(group ? QStringLiteral("Rotate Group:") : QStringLiteral("Angle:"));
        c->SetRotation->setText(group ? QStringLiteral("Rotate Degrees") : QStringLiteral("Set New Angle"));
        const int top = Px(870);
        // One object gets Reset To Zero at x 17 and the set button at x 124; a group has no reset,
        // and its wider button starts at x 17. The box follows 2 pixels after the button, and the
        // degree sign follows the box.
        if (!group) {
            c->SetRotation->setGeometry(Px(1860), top, Px(1455), 24);
            c->ResetToZero->move(Px(255), top);
            c->ResetToZero->show();
        } else {
            c->SetRotation->setGeometry(Px(255), top, Px(1560), 24);
            c->ResetToZero->hide();
        }
        c->Edit->setGeometry(c->SetRotation->geometry().right() + 1 + Px(30), top, 56, 24);
        c->Degree->move(c->Edit->geometry().right() + 1 + 1, top + 3);
        // rowChoice 1 shows the controls and enables them; -1 shows them disabled; any other value
        // hides them and Reset To Zero.
        const bool rows = rowChoice == 1 || rowChoice == -1;
        for (QWidget *w : {c->Toolbar, static_cast<QWidget *>(c->Edit), static_cast<QWidget *>(c->SetRotation)}) {
            w->setVisible(rows);
            w->setEnabled(rowChoice == 1);
        }
        c->Degree->setVisible(rows);
        c->RKeyRow->setVisible(rows);
        if (!rows)
            c->ResetToZero->hide();
        c->Readout->move(rows ? QPoint(Px(300), Px(435)) : QPoint(Px(765), 5));
        // With rows shown the height is 90 plus the R key row, for example 90 + 50 = 140 on one
        // line; without them it is 37.
        c->Section->resize(c->Section->width(), rows ? 90 + LayoutRKeyRow(*c, c->Section->width()) : 37);
        // The readout shows the angle without adding it (0 for a group).
        AddRotationOffset(false, angle == -1 ? 0 : angle, true);
        ShowRotationReadout();
        // The box starts from what is in force here, not from what was typed for other objects:
        // one object's angle, no turn for a group.
        c->Edit->setText(mode >= 2 ? QStringLiteral("0") : angle == -999 ? QString() : RoundedNumberText(angle));
        {
            // While RKeyGuard is "1", RKeyRotateClick ignores clicks, so checking the stored step
            // here cannot write it back.
            SectionGuard guard(c->RKeyGuard, QStringLiteral("1"));
            for (int i = 0; i < 6; ++i)
                if (std::abs(RKeySteps[i] - double(RKeyRotateStep)) < 1e-6)
                    c->RKey[i]->setChecked(true);
        }
    };
    return RunSectionProtocol(*c->Section, call);
}

void RotateToolbarPress(long button)
{
    WriteLog(StandardLog(), QString());
    WriteLog(StandardLog(), QStringLiteral("CTTB Rotate Mouse Down"));
    WriteLog(StandardLog(), QStringLiteral("  Button index: %1").arg(button));
    RotationControls *c = PropertiesRotationSection();
    // With no section, every press counts as enabled. With a section, the button must exist and be
    // enabled inside an enabled toolbar, so the gap slot 7 is always refused.
    const bool enabled = !c || (button >= 1 && button <= 8 && c->Buttons[button] && c->Buttons[button]->isEnabled()
                                && c->Toolbar->isEnabled());
    if (enabled) {
        const long direction = PropertiesAngleDirection < 0 ? -1 : 1;
        // Buttons 1 to 6 rotate in the current direction, and button 8 flips it: from 1 it
        // switches to the reversed icons, and from -1 back.
        if (button >= 1 && button <= 6)
            RotateToolbarButtonDown(button, direction);
        else if (button == 8)
            SetPropertiesAngleControlImages(direction == 1);
    }
    WriteLog(StandardLog(), QStringLiteral("Exit CTTB Rotate Mouse Down"));
}

std::optional<QString> TakeTypedRotation()
{
    RotationControls *c = PropertiesRotationSection();
    if (!c)
        return std::nullopt;
    // Tag 0 means a single object: only then are negative angles turned into their positive
    // equivalent.
    const long group = c->Section->Tag.toLong();
    const QString text = c->Edit->text().trimmed();
    // A blank box is no angle: it leaves everything where it stands.
    QString problem;
    const std::optional<double> typed = TypedBoxNumber(c->Edit, QStringLiteral("angle"), &problem);
    // A returned text is the refusal that the box's rule shows; std::nullopt means the value was
    // taken.
    if (!typed || !ValidRotationEntry(*typed))
        return RefusalMessage(problem, QStringLiteral("Valid angles are -359.99 to 359.99."));
    double value = *typed;
    c->Edit->setText(text);
    // For one object, -90 becomes 270 and the box shows 270, so the box matches the angle the
    // object ends up with.
    if (group == 0 && value < 0) {
        value += 360;
        c->Edit->setText(Rounded2Text(value));
    }
    const DrawingToolInfo &t = ActiveDrawingTool;
    // Outside the dimension tool, a symbol on the cursor takes precedence over the selection.
    // Within it, only the rotatable mode takes the angle, and other modes ignore it.
    if (t.ToolType != ToolDimension) {
        if (CursorSymbolRiding()) {
            // The cursor symbol and the dimension take whole degrees, rounded half to even: 22.5
            // becomes 22 and 23.5 becomes 24.
            SetCursorSymbolAngle(double(RoundHalfEven(value)));
        } else if (HasWorkingObjects()) {
            // A group's turn adds itself to the read-out as it is made.
            RotateSelectionByAngle(value, RotateToAngle, WorkingSet);
            ShowRotationReadout();
        }
    } else if (t.ToolMode == ModeRotatableDimension) {
        SetToolDimensionRotation(double(RoundHalfEven(value)));
    }
    return std::nullopt;
}

// The focus goes back to the drawing only when the box's value was taken; after a refusal it stays
// in the box for another try.
void PropertiesSetRotationClick()
{
    RotationControls *c = PropertiesRotationSection();
    if (!c || !TakeValueBox(c->Edit))
        return;
    ObjectSectionServices.RestoreDrawingFocus();
    ObjectSectionServices.RefreshMouseCursor();
}

void PropertiesResetAngleToZeroClick()
{
    // Same order of targets as TakeTypedRotation: the dimension tool, then the cursor symbol, then
    // the working set.
    if (ActiveDrawingTool.ToolType == ToolDimension) {
        SetToolDimensionRotation(0);
    } else if (CursorSymbolRiding()) {
        SetCursorSymbolAngle(0);
    } else {
        RotateSelectionSetProcedure(0, RotateToAngle, 0, true, true, 0.35, 0.04, WorkingSet);
        ShowRotationReadout();
    }
    ObjectSectionServices.RestoreDrawingFocus();
    ObjectSectionServices.RefreshMouseCursor();
}

void RKeyRotateClick(int index)
{
    RotationControls *c = PropertiesRotationSection();
    // Out-of-range indexes and clicks while the Fill sets the radios (RKeyGuard "1") change
    // nothing.
    if (index < 0 || index > 5 || (c && c->RKeyGuard == QLatin1String("1")))
        return;
    // Stored as float, which is why SetupPropertiesRotation compares it with a tolerance.
    RKeyRotateStep = float(RKeySteps[index]);
    ObjectSectionServices.RestoreDrawingFocus();
}

// ---------------------------------------------------------------------------------------
// Scale

void ShowScaleSliderValue(double scale)
{
    ScaleControls *c = PropertiesScaleSection();
    if (!c)
        return;
    // Under SliderGuard, the valueChanged that setValue emits is ignored by
    // PropertiesScaleSliderChange; a factor of 1.234 shows as 123.
    SectionGuard guard(c->SliderGuard, QStringLiteral("1"));
    c->Slider->setValue(int(std::lround(scale * 100.0)));
}

void ShowScaleCaption(double scale)
{
    if (ScaleControls *c = PropertiesScaleSection())
        c->Readout->setText(Rounded2Text(scale * 100.0) + QStringLiteral("%"));
}

void ShowScaleInProperties(double factor, bool showCaption, bool setSlider)
{
    // The box follows the scale in force (blank while the objects differ), except while the
    // user types in it.
    if (ScaleControls *c = PropertiesScaleSection(); c && showCaption && !c->Edit->hasFocus())
        c->Edit->setText(ScaleBoxText(factor));
    // Negative factors, meaning differing scales, show as 0% in the caption and on the slider,
    // while the box stays blank.
    if (factor < 0)
        factor = 0;
    if (showCaption)
        ShowScaleCaption(factor);
    if (setSlider)
        ShowScaleSliderValue(factor);
}

long SetupPropertiesScale(long mode, double scale, long sliderMaximum, bool visible, OptInt Left, OptInt Top)
{
    ScaleControls *c = PropertiesScaleSection();
    // Neither SectionSet nor SectionSetOther has anything to do for this section.
    if (!c || mode == SectionSet || mode == SectionSetOther)
        return 0;
    SectionCall call{mode, visible, Left, Top};
    call.Fill = [c, scale, sliderMaximum](long) {
        FitWidth(*c->Section);
        c->Slider->resize(std::max(c->Section->width() - 20, 100), c->Slider->height());
        {
            SectionGuard guard(c->SliderGuard, QStringLiteral("1"));
            // setMaximum can pull the value down and emit valueChanged, so it runs under
            // SliderGuard. The maximum is kept at least 1.
            c->Slider->setMaximum(int(std::max(sliderMaximum, 1L)));
        }
        // Keeps the box's accepted range equal to the slider's new one, which TakeTypedScale
        // checks again.
        if (auto *range = c->Edit->findChild<NumericValidator *>())
            range->setRange(c->Slider->minimum(), c->Slider->maximum());
        // What was typed for the objects shown before is not theirs to apply.
        c->Edit->setText(ScaleBoxText(scale));
        ShowScaleInProperties(scale, true, true);
    };
    return RunSectionProtocol(*c->Section, call);
}

void PropertiesScaleSliderChange(double value)
{
    ScaleControls *c = PropertiesScaleSection();
    // Returns while code holds SliderGuard, so only user moves and TakeTypedScale's own call apply
    // a scale.
    if (c && !c->SliderGuard.isEmpty())
        return;
    WriteLog(StandardLog(), QStringLiteral("Properties Slide Scale Change"));
    WriteLog(StandardLog(), QStringLiteral("  - Value: %1").arg(value));
    if (CursorSymbolRiding()) {
        const auto insert = vd::entityCast<vd::InsertEnt>(NudgeRotateServices.CursorSymbolInsert());
        MainToolCanvas().Refresh();
        NudgeRotateServices.DrawCursorSymbol(insert);
        // Field 11 of the label (index 10) keeps the percent. Field 19 (index 18) keeps the base
        // scale that the percent multiplies: a base of 0.5 at 150 % gives 0.75 on both axes.
        QString label = insert->label();
        SetDelimitedField(label, 10, Rounded2Text(value), QStringLiteral(","));
        double base = GetDelimitedField(label, 18, QStringLiteral(",")).toDouble();
        if (!(base > 0)) {
            // A symbol placed at its measured size keeps none: its scale then is the ratio's,
            // its size at 100 %.
            base = insert->xScale();
            SetDelimitedField(label, 18, QString::number(base, 'g', 15), QStringLiteral(","));
        }
        insert->setLabel(label);
        insert->setXScale(base * value / 100.0);
        insert->setYScale(base * value / 100.0);
        ShowScaleInProperties(value / 100.0, true, false);
        // The percent becomes the default for new symbols of this sub-category, within the same
        // bounds as the angle.
        const long sub = LabelSubCategory(insert);
        if (sub >= 1 && sub < long(ObjectDefaultSettings.size()))
            ObjectDefaultSettings[size_t(sub)].ScalePercent = value;
        // The symbol's box stays centred on the cursor.
        const vd::Box box = insert->bbox();
        if (!box.isEmpty()) {
            const vd::Pt centre{(box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2};
            insert->move(centre, {ActiveDrawingTool.CursorX, ActiveDrawingTool.CursorY});
        }
        NudgeRotateServices.DrawCursorSymbol(insert);
        MainToolCanvas().SetRasterMode(13);
    } else if (HasWorkingObjects() && ScaleSliderUndoState != -2) {
        // A step of the slider that no drag holds (its keys, a click on its groove) is a step of
        // its own, as a typed value is.
        const bool dragged = c && c->Slider->isSliderDown();
        // Undo state walk-through. A key step starts at 0 with no drag, goes to -1, opens a step,
        // applies and commits it, and returns to 0. A drag opens its step on the first change
        // (state 1), and PropertiesScaleSliderRelease commits it. A typed value enters already at
        // -1.
        if (ScaleSliderUndoState == 0 && !dragged)
            ScaleSliderUndoState = -1;
        if (ScaleSliderUndoState == 0 || ScaleSliderUndoState == -1) {
            // When the step cannot be opened, nothing is scaled. A drag then goes to -2 and
            // ignores its remaining moves until release; a single step goes back to 0.
            if (!OpenUndoStepForSelectionSet(QStringLiteral("Scale"), UndoActionChange, WorkingSet)) {
                ScaleSliderUndoState = dragged ? -2 : 0;
                WriteLog(StandardLog(), QStringLiteral("Exit properties slide scale change"));
                return;
            }
            if (ScaleSliderUndoState == 0)
                ScaleSliderUndoState = 1;
        }
        // The working set is rescaled first and analysed again, so the readouts below show the new
        // width and height.
        SetSelectionInsertScale(MainDrawing(), value, WorkingSet);
        AnalyzeSelectionSet(WorkingSet);
        ShowScaleInProperties(value / 100.0, true, false);
        const SelectionInfo &info = CurrentSelectionInfo;
        const long conversion = info.ScaleReference == 1 ? 1 : 0;
        SetPropertyReadout(0, info.Width, true, conversion);
        SetPropertyReadout(1, info.Height, true, conversion);
        ObjectSectionServices.RedrawMainDrawing();
        if (ScaleSliderUndoState == -1) {
            AddUndoStepForSelectionSet(QStringLiteral("Scale"), UndoActionChange, WorkingSet);
            ScaleSliderUndoState = 0;
        }
    }
    WriteLog(StandardLog(), QStringLiteral("Exit properties slide scale change"));
}

// Commits only a drag that opened a step (state 1). Every release returns the state to 0, ending a
// refused drag's -2.
void PropertiesScaleSliderRelease()
{
    if (ScaleSliderUndoState == 1)
        AddUndoStepForSelectionSet(QStringLiteral("Scale"), UndoActionChange, WorkingSet);
    ScaleSliderUndoState = 0;
    ObjectSectionServices.RestoreDrawingFocus();
}

// Every press starts from 0, whatever an earlier drag left behind.
void PropertiesScaleSliderStart() { ScaleSliderUndoState = 0; }

std::optional<QString> TakeTypedScale()
{
    ScaleControls *c = PropertiesScaleSection();
    if (!c)
        return std::nullopt;
    QString problem;
    const std::optional<double> typed = TypedBoxNumber(c->Edit, QStringLiteral("percentage"), &problem);
    // The range is the slider's current one, so a typed percent is refused when it is above a
    // maximum lowered by SetupPropertiesScale.
    if (!typed || *typed < c->Slider->minimum() || *typed > c->Slider->maximum())
        return RefusalMessage(problem, QStringLiteral("Valid percentage values are from %1 to %2")
                                           .arg(c->Slider->minimum())
                                           .arg(c->Slider->maximum()));
    const double value = *typed;
    // -1 makes the change below open, apply and commit its own undo step in one call.
    ScaleSliderUndoState = -1;
    {
        // The slider moves without its own change (to the nearest whole percent it has); the
        // change runs once below with the percentage as typed.
        SectionGuard guard(c->SliderGuard, QStringLiteral("1"));
        // A typed 57.6 moves the slider to 58, but the objects get 57.6.
        c->Slider->setValue(int(std::lround(value)));
    }
    PropertiesScaleSliderChange(value);
    ScaleSliderUndoState = 0;
    return std::nullopt;
}

void PropertiesSetScaleClick()
{
    ScaleControls *c = PropertiesScaleSection();
    if (c && TakeValueBox(c->Edit))
        ObjectSectionServices.RestoreDrawingFocus();
}

// ---------------------------------------------------------------------------------------

void RegisterPositionSections()
{
    RegisterPropertiesSection(QStringLiteral("Rotation"), [] { SetupPropertiesRotation(SectionHide, 0); });
    RegisterPropertiesSection(QStringLiteral("Scale"), [] { SetupPropertiesScale(SectionHide, 0, long(MostScalePercent)); });
    RegisterPropertiesSection(QStringLiteral("Position"), [] { SetupPropertiesPosition(SectionHide, 0, 0); });
}

// ---------------------------------------------------------------------------------------

#include "canvas/model/measure_tools.h"
#include "properties/ui/section_dimension.h"
#include "properties/ui/section_page.h"
#include "properties/ui/section_sizes.h"

// Must run before the sections are used. It wraps the ToolServices hooks, so running it twice
// would chain the wrappers twice.
void InstallObjectSections()
{
    RegisterPositionSections();
    RegisterSizeSections();
    RegisterDimensionSections();
    RegisterPageSections();
    // Keeps the Rotation icons in the stored direction when the section already exists.
    SetPropertiesAngleControlImages(PropertiesAngleDirection == -1);

    // The tools' live read-outs: the angle into the Rotation section, a size read-out that
    // was set into its value row (rows the builders filled keep their text until then).
    const std::function<void()> readouts = ToolServices.ReadoutsChanged;
    // The previous hook runs first, so other listeners still get the readouts.
    ToolServices.ReadoutsChanged = [readouts] {
        if (readouts)
            readouts();
        ShowRotationReadout();
        // Remembers each row's last setting for the whole run. A row is rewritten only when its
        // setting changes: 0 to 5 rewrites it, and 5 again leaves it alone. A row that starts at 0
        // is untouched until then.
        static unsigned long shown[3] = {0, 0, 0};
        for (int row = 0; row < 3; ++row) {
            if (DrawingToolReadouts.SizeSettings[row] == shown[row])
                continue;
            shown[row] = DrawingToolReadouts.SizeSettings[row];
            // Only rows that PropertiesLabelRow reports as label rows take the tool's size text.
            if (PropertiesLabelRow(row))
                SetPropertiesPathLabel(row, DrawingToolReadouts.Size[row]);
        }
    };
    const std::function<void(bool)> caption = ToolServices.SetCalculatorButtonCaption;
    // The previous caption hook runs first; the pane's ratio section then mirrors the running
    // state on its calculator button.
    ToolServices.SetCalculatorButtonCaption = [caption](bool running) {
        if (caption)
            caption(running);
        if (ScaleRatioControls *c = PropertiesScaleRatioSection())
            c->Calculator->setText(running ? QStringLiteral("Stop") : QStringLiteral("Start The Calculator Tool"));
    };
    MeasuringServices.SetCalculatorLabel = [](const QString &text) {
        if (ScaleRatioControls *c = PropertiesScaleRatioSection())
            c->Calculated->setText(text);
    };
    // A section the pane does not show (an undo of the ratio under another layout) stays
    // hidden; it shows the ratio when it is next laid out.
    MeasuringServices.ShowPropertiesScaleRatio = [] {
        // Only a visible ratio section is refreshed here.
        if (ScaleRatioControls *c = PropertiesScaleRatioSection(); c && c->Section->isVisible())
            SetupPropertiesScaleRatio(SectionSet);
    };
}
