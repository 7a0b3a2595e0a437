/*
 * Builds and drives four sections of the properties pane: the Scale Reference option pair, the Arc
 * Bulge readout and entry box, three size label rows with their change and quick-value buttons,
 * and a single Command Button. Each section is made on first use by its Properties…Section getter,
 * which keeps a QPointer to the section widget so a destroyed section is rebuilt on the next call.
 * The Setup… functions follow the section protocol of hide, show, set and place modes and return
 * the section's bottom when placing. The click handlers apply a choice either to the active
 * drawing tool or, when no tool is active, to selection set "0" between an opened and an added
 * undo step.
 */
#include "properties/ui/section_sizes.h"

#include "canvas/model/tool_prompts.h"
#include "canvas/model/tool_record.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/object_kind.h"
#include "document/model/undo_steps.h"
#include "editing/model/custom_size.h"
#include "properties/model/object_edits.h"
#include "properties/model/selection_info.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/section_widgets.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_position.h"
#include "shell/core/delimited.h"
#include "shell/core/numbers.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/value_box.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>

#include <array>
#include <cmath>

// Forwards to CustomeSizeProcedure by default; the row handlers call only this variable, so
// replacing it redirects every change and quick-value button.
std::function<void(long, long, std::optional<double>)> LabelSizeEditor = [](long command, long sub, std::optional<double> v) {
    CustomeSizeProcedure(command, sub, v);
};

namespace {
// Name of the selection set that every selection edit, count and undo step in this file works on.
const QString WorkingSet = QStringLiteral("0");
// Converts twips at 15 per pixel, truncating: Px(300) is 20 and Px(435) is 29.
constexpr int Px(long twips) { return int(twips / 15); }

// Rounds to two decimals, and 'g' with 15 digits drops trailing zeros, so 33.3333 gives "33.33"
// and 50.0 gives "50".
QString Rounded2Text(double v) { return QString::number(std::round(v * 100.0) / 100.0, 'g', 15); }

// The kind name of the set's object (a text box counting once) for undo labels.
QString SetKindName()
{
    // Uses the last object in the set; an empty or missing set gives an empty name, leaving labels
    // such as " Bulge Change".
    const vd::SelectionSet *set = MainDrawing().sets().find(WorkingSet);
    return set && set->count() > 0 ? GetObjectKindName(set->at(set->count() - 1)) : QString();
}
bool OneObject() { return CountSelectionObjects(MainDrawing(), WorkingSet) == 1; }



// The QPointers become null when a section widget is destroyed, which sends the getters back to
// rebuilding it; the control structs below only hold raw pointers and are overwritten on each
// rebuild.
QPointer<PropertiesSection> RefHolder, BulgeHolder, CommandHolder;
std::array<QPointer<PropertiesSection>, 3> RowHolders;
ScaleReferenceControls RefCtl;
ArcBulgeControls BulgeCtl;
std::array<LabelRowControls, 3> RowCtl;
CommandButtonControls CommandCtl;

// Returns null when there is no properties pane, and every getter then returns null without
// building anything.
QWidget *Stack()
{
    PropertiesPane *pane = PropertiesWindow();
    return pane ? pane->Stack() : nullptr;
}

} // namespace

ScaleReferenceControls *PropertiesScaleReferenceSection()
{
    if (!RefHolder) {
        QWidget *stack = Stack();
        if (!stack)
            return nullptr;
        ScaleReferenceControls c;
        c.Section = new PropertiesSection(QStringLiteral("picPropertiesGeneral_19"), stack);
        c.Section->resize(stack->width(), 30);
        // The group makes the two options exclusive and is also what SetupPropertiesScaleReference
        // reaches through Options[0]->group().
        auto *group = new QButtonGroup(c.Section);
        const char *captions[2] = {"Page Scale", "Floor Plan Scale"};
        for (int i = 0; i < 2; ++i) {
            c.Options[i] = new QRadioButton(QString::fromLatin1(captions[i]), c.Section);
            c.Options[i]->setObjectName(QStringLiteral("ctoptScaleReference_%1").arg(i));
            c.Options[i]->setGeometry(8 + 110 * i, 5, 130, 20);
            group->addButton(c.Options[i], i);
            // Each option passes its own index, 0 for page scale and 1 for floor-plan scale, to
            // ScaleReferenceClick.
            QObject::connect(c.Options[i], &QRadioButton::clicked, c.Options[i], [i] { ScaleReferenceClick(i); });
        }
        RefCtl = c;
        RefHolder = c.Section;
    }
    return &RefCtl;
}

// What the bulge box does with a typed value (SetValueBoxRule).
static std::optional<QString> TakeTypedBulge();

ArcBulgeControls *PropertiesArcBulgeSection()
{
    if (!BulgeHolder) {
        QWidget *stack = Stack();
        if (!stack)
            return nullptr;
        ArcBulgeControls c;
        c.Section = new PropertiesSection(QStringLiteral("picPropertiesGeneral_2"), stack);
        c.Section->resize(stack->width(), 62);
        Caption(c.Section, QStringLiteral("lblBulgeCaption_0"), QStringLiteral("Bulge:"), 8, 6);
        c.Readout = Caption(c.Section, QStringLiteral("lblBulge"), QString(), 60, 6, 140);
        QFont bold = c.Readout->font();
        bold.setBold(true);
        c.Readout->setFont(bold);
        c.Edit = new QLineEdit(c.Section);
        c.Edit->setObjectName(QStringLiteral("txtBulge"));
        // No length limit: a fourth digit refused would leave another number to be taken; Enter
        // refuses what is out of the range.
        c.Edit->setGeometry(8, 30, 44, 24);
        // The edit is left without a length limit (see above); MakeValueBox and the rule below
        // decide what a typed value does.
        MakeValueBox(c.Edit);
        Caption(c.Section, QStringLiteral("lblBulgeCaption_1"), QStringLiteral("%"), 55, 34, 12);
        c.Set = new QPushButton(QStringLiteral("Set Percentage"), c.Section);
        c.Set->setObjectName(QStringLiteral("ctcmdPropertiesSetArcBulge"));
        c.Set->setGeometry(72, 30, 120, 24);
        QObject::connect(c.Set, &QPushButton::clicked, c.Set, [] { SetArcBulgeClick(); });
        QObject::connect(c.Edit, &QLineEdit::returnPressed, c.Edit, [] { SetArcBulgeClick(); });
        // The rule names the box, calls TakeTypedBulge to take the value, shows its refusal text
        // through the message service, and lists the Set button with the box.
        SetValueBoxRule(c.Edit, {QStringLiteral("Bulge Setting"), [] { return TakeTypedBulge(); },
                                 [](const QString &message, const QString &title) {
                                     ObjectSectionServices.Message(message, MsgInformation, title);
                                 },
                                 {c.Set}});
        BulgeCtl = c;
        BulgeHolder = c.Section;
    }
    return &BulgeCtl;
}

LabelRowControls *PropertiesLabelRow(int row)
{
    if (row < 0 || row > 2)
        return nullptr;
    // Each of the three rows is built separately, so row 2 can exist while row 0 has not yet been
    // made.
    if (!RowHolders[size_t(row)]) {
        QWidget *stack = Stack();
        if (!stack)
            return nullptr;
        LabelRowControls c;
        c.Section = new PropertiesSection(QStringLiteral("picPropertiesLabel_%1").arg(row), stack);
        c.Section->resize(stack->width(), 37);
        c.Caption = Caption(c.Section, QStringLiteral("lblPropertiesLabelCaption_%1").arg(row), QStringLiteral("Length:"), 8, 9);
        c.Value = Caption(c.Section, QStringLiteral("lblPropertiesLabelText_%1").arg(row), QString(), Px(300), Px(435), 200);
        QFont bold = c.Value->font();
        bold.setBold(true);
        c.Value->setFont(bold);
        c.Button = new QPushButton(QStringLiteral("Change Length..."), c.Section);
        c.Button->setObjectName(QStringLiteral("ctcmdPropertiesLabelButton_%1").arg(row));
        // 225/15 and 690/15 put the hidden change button at (15, 46), the same top as TemplateTop
        // in SetupPropertiesLabel.
        c.Button->move(225 / 15, 690 / 15);
        c.Button->hide();
        QObject::connect(c.Button, &QPushButton::clicked, c.Button, [row] { LabelButtonClick(row); });
        RowCtl[size_t(row)] = c;
        RowHolders[size_t(row)] = c.Section;
        // Registered under the same row number that SetupPropertiesLabel later passes to
        // SetPropertiesPathLabel with the row's value text.
        RegisterPropertiesLabelText(row, c.Value);
    }
    return &RowCtl[size_t(row)];
}

CommandButtonControls *PropertiesCommandButtonSection()
{
    if (!CommandHolder) {
        QWidget *stack = Stack();
        if (!stack)
            return nullptr;
        CommandButtonControls c;
        c.Section = new PropertiesSection(QStringLiteral("picPropertiesGeneral_17"), stack);
        c.Section->resize(stack->width(), 34);
        c.Button = new QPushButton(QStringLiteral("Change..."), c.Section);
        c.Button->setObjectName(QStringLiteral("cmdPropertiesCommandButton"));
        c.Button->setGeometry(8, 5, 140, 24);
        CommandCtl = c;
        CommandHolder = c.Section;
    }
    return &CommandCtl;
}

// ---------------------------------------------------------------------------------------
// Scale reference

long SetupPropertiesScaleReference(long mode, long value, bool visible, OptInt Left, OptInt Top)
{
    ScaleReferenceControls *c = PropertiesScaleReferenceSection();
    if (!c)
        return 0;
    // SectionSet and SectionSetOther return 0; only the protocol modes give a bottom.
    long result = 0;
    // While both options carry Tag "-1", ScaleReferenceClick returns at once, so checking them
    // here never runs the click handling; the tags are cleared again below.
    if (mode == SectionSet) {
        for (QRadioButton *o : c->Options)
            o->setProperty("Tag", QStringLiteral("-1"));
        // Neither option selected for differing objects.
        auto *group = c->Options[0]->group();
        // Exclusivity is switched off so that a negative value can leave both options unchecked;
        // value 0 checks page scale and any value above 0 checks floor-plan scale.
        group->setExclusive(false);
        c->Options[0]->setChecked(value == 0);
        c->Options[1]->setChecked(value > 0);
        group->setExclusive(true);
    } else if (mode != SectionSetOther) {
        SectionCall call{mode, visible, Left, Top};
        call.Fill = [c](long) { FitWidth(*c->Section); };
        result = RunSectionProtocol(*c->Section, call);
    }
    for (QRadioButton *o : c->Options)
        o->setProperty("Tag", QString());
    return result;
}

void ScaleReferenceClick(int index)
{
    ScaleReferenceControls *c = PropertiesScaleReferenceSection();
    // Indexes outside 0..1 and clicks while the Tag guard is set are ignored; when the section
    // cannot be built, only the index is checked.
    if (index < 0 || index > 1 || (c && c->Options[index]->property("Tag").toString() == QLatin1String("-1")))
        return;
    DrawingToolInfo &t = ActiveDrawingTool;
    if (t.ToolType != ToolNone) {
        t.ScaleReference = index;
        if (t.ToolEntity) {
            QString label = t.ToolEntity->label();
            // Field 12 of the tool entity's comma-separated label holds the scale reference, so
            // the preview keeps it once it is rebuilt.
            SetDelimitedField(label, 12, QString::number(index), QStringLiteral(","));
            t.ToolEntity->setLabel(label);
            t.ToolEntity->update();
        }
    } else if (CurrentSelectionInfo.HasObjects) {
        SelectionInfo &info = CurrentSelectionInfo;
        const auto label = [] {
            return OneObject() ? SetKindName() + QStringLiteral(" Scale Type Change") : QStringLiteral("Group Scale Type Change");
        };
        // If the undo step cannot be opened, nothing is changed and drawing focus is not restored.
        if (!OpenUndoStepForSelectionSet(label(), UndoActionChange, WorkingSet))
            return;
        info.ScaleReference = index;
        SetSelectionScaleReference(MainDrawing(), index, WorkingSet);
        // The step is added after the change so that it records the new scale reference.
        AddUndoStepForSelectionSet(label(), UndoActionChange, WorkingSet);
        if (info.Width > 0)
            SetPropertyReadout(0, info.Width, true, index == 1 ? 1 : 0);
        if (info.Height > 0)
            SetPropertyReadout(1, info.Height, true, index == 1 ? 1 : 0);
        ObjectSectionServices.RedrawMainDrawing();
    }
    ObjectSectionServices.RestoreDrawingFocus();
}

// ---------------------------------------------------------------------------------------
// Arc bulge

void SetArcBulgeLabel(double bulge)
{
    ArcBulgeControls *c = PropertiesArcBulgeSection();
    if (!c)
        return;
    // A bulge of 0.5 shows "50 Percent"; any negative value blanks the readout.
    c->Readout->setText(bulge < 0 ? QString() : Rounded2Text(bulge * 100.0) + QStringLiteral(" Percent"));
    c->Readout->repaint();
}

long SetupPropertiesArcBulge(long mode, double bulge, bool visible, OptInt Left, OptInt Top)
{
    ArcBulgeControls *c = PropertiesArcBulgeSection();
    if (!c)
        return 0;
    switch (mode) {
    // Hide, show and both set modes return 0 without touching the readout or the position.
    case SectionHide: c->Section->hide(); return 0;
    case SectionShow: c->Section->show(); return 0;
    case SectionSet:
    case SectionSetOther: return 0;
    default: break;
    }
    SetArcBulgeLabel(bulge);
    // Placing modes store mode minus 1 as the section's tag, so mode 1 stores "0".
    c->Section->Tag = QString::number(mode - 1);
    // Moved whenever a left is given.
    if (Left)
        c->Section->move(*Left, Top.value_or(c->Section->y()));
    FitWidth(*c->Section);
    c->Section->setVisible(visible);
    return c->Section->Bottom();
}

std::optional<QString> TakeTypedBulge()
{
    ArcBulgeControls *c = PropertiesArcBulgeSection();
    if (!c)
        return std::nullopt;
    // A refused entry returns a message, which the value-box rule shows; every other path returns
    // nullopt, including an undo step that could not be opened.
    const QString text = c->Edit->text().trimmed();
    QString problem;
    const std::optional<double> typed = TypedNumber(text, QStringLiteral("percentage"), &problem);
    if (!typed || !ValidBulgeEntry(text))
        return RefusalMessage(problem, QStringLiteral("Valid bulge entries are 0 to 100 percent."));
    // The entry is a percentage and is stored as a fraction, so 40 typed becomes 0.4.
    const double bulge = *typed / 100.0;
    DrawingToolInfo &t = ActiveDrawingTool;
    if (t.ToolType != ToolNone) {
        // Only the arc and sweeping-wire tools keep a bulge; with any other tool active the value
        // is dropped, though the readout below still changes.
        if (t.ToolType == ToolArc)
            t.ArcBulge = bulge;
        else if (t.ToolType == ToolSweepingWire)
            t.WireBulge = bulge;
    } else {
        const auto label = [] {
            return OneObject() ? SetKindName() + QStringLiteral(" Bulge Change")
                               : QStringLiteral("Group ") + SetKindName() + QStringLiteral(" Bulge Change");
        };
        if (!OpenUndoStepForSelectionSet(label(), UndoActionChange, WorkingSet))
            return std::nullopt;
        SetSelectionArcBulge(MainDrawing(), bulge, WorkingSet);
        // Sizes are shown again and the drawing redrawn before the undo step is added, so the step
        // records the changed geometry.
        ShowSelectionSizesAgain();
        ObjectSectionServices.RedrawMainDrawing();
        AddUndoStepForSelectionSet(label(), UndoActionChange, WorkingSet);
    }
    SetArcBulgeLabel(bulge);
    return std::nullopt;
}

void SetArcBulgeClick()
{
    ArcBulgeControls *c = PropertiesArcBulgeSection();
    // Focus goes back to the drawing only when TakeValueBox reports the entry taken.
    if (c && TakeValueBox(c->Edit))
        ObjectSectionServices.RestoreDrawingFocus();
}

// ---------------------------------------------------------------------------------------
// Size label rows

long SetupPropertiesLabel(int row, long mode, const QString &caption, const QString &valueText,
                          const QString &buttonCaption, long commandId, long buttonLeft, long buttonWidth, bool visible,
                          OptInt Left, OptInt Top, long quickCount, long quickWidth, const QString &quickTagPrefix,
                          const QString &quickCaptions, const QString &quickValues)
{
    LabelRowControls *c = PropertiesLabelRow(row);
    if (!c)
        return 0;
    switch (mode) {
    case SectionHide: c->Section->hide(); return 0;
    case SectionShow: c->Section->show(); return 0;
    // SectionSet and SectionSetOther only enable or disable the change button; RulerSectionHooks
    // calls them the -2 and -3 modes.
    case SectionSet: c->Button->setEnabled(true); return 0;
    case SectionSetOther: c->Button->setEnabled(false); return 0;
    default: break;
    }
    FitWidth(*c->Section);
    if (buttonLeft > 0)
        c->Button->move(Px(buttonLeft), c->Button->y());
    if (c->Caption->text() != caption) {
        c->Caption->setText(caption);
        c->Caption->adjustSize();
    }
    // Quick-value buttons are deleted and rebuilt on every placing call, so a call without quick
    // buttons removes any left from an earlier one.
    for (QPushButton *b : c->Quick)
        delete b;
    c->Quick.clear();
    // Both values are in pixels: the first button line starts at y 46 and each quick-button line
    // is 24 high.
    constexpr int TemplateTop = 690 / 15, TemplateHeight = 360 / 15;
    if (!buttonCaption.isEmpty()) {
        c->Button->show();
        c->Button->setProperty("Tag", QString::number(commandId));
        c->Value->move(Px(300), Px(435));
        if (c->Button->text() != buttonCaption)
            c->Button->setText(buttonCaption);
        const int left = buttonLeft > 0 ? Px(buttonLeft) : c->Button->x();
        // A width of 0 means 930 twips (62 px); the button is never narrower than its own size
        // hint.
        const int width = Px(buttonWidth == 0 ? 930 : buttonWidth);
        if (quickCount < 1) {
            c->Button->setGeometry(left, TemplateTop, std::max(width, c->Button->sizeHint().width()), 345 / 15);
            c->Section->resize(c->Section->width(), 76);
        } else {
            const QStringList captions = quickCaptions.split(QLatin1Char(','));
            const QStringList values = quickValues.split(QLatin1Char(','));
            // A row of quick buttons wider than the pane goes on over as many lines as it needs.
            const int right = c->Section->width() - 4;
            int x = left, y = TemplateTop;
            for (long k = 1; k <= quickCount; ++k) {
                // The x > left test keeps at least one button on every line, even when a single
                // button is wider than the pane.
                if (x > left && x + Px(quickWidth) > right) {
                    x = left;
                    y += TemplateHeight;
                }
                // Missing captions or values give empty strings, since QStringList::value returns
                // a default past the end.
                auto *b = new QPushButton(captions.value(int(k - 1)), c->Section);
                b->setObjectName(QStringLiteral("ctcmdPropertiesLabelButtonExtra%1_%2").arg(row).arg(k));
                const QString tag = quickTagPrefix + QLatin1Char(',') + values.value(int(k - 1));
                b->setProperty("Tag", tag);
                b->setGeometry(x, y, Px(quickWidth), TemplateHeight);
                x += Px(quickWidth);
                QObject::connect(b, &QPushButton::clicked, b, [row, tag] { LabelQuickButtonClick(row, tag); });
                b->show();
                c->Quick.push_back(b);
            }
            c->Button->setGeometry(left, y + TemplateHeight, std::max(width, c->Button->sizeHint().width()), 345 / 15);
            // The section grows with each wrapped line: 100 px for one line of quick buttons and
            // 124 for two, with the change button placed below the last line.
            c->Section->resize(c->Section->width(), 100 + (y - TemplateTop));
        }
        c->Button->setEnabled(true);
    } else {
        c->Button->hide();
        c->Section->resize(c->Section->width(), 37);
        // Without a change button the value sits on the caption's line, 6 px to the right of the
        // caption text, in a 37 px row.
        c->Value->move(c->Caption->x() + c->Caption->width() + 90 / 15, 135 / 15);
    }
    // The value label fills the rest of the row less a 4 px margin, and is never narrower than 20
    // px.
    c->Value->resize(std::max(c->Section->width() - c->Value->x() - 4, 20), 18);
    SetPropertiesPathLabel(row, valueText);
    c->Section->Tag = QString::number(mode);
    // Left and Top both -99999 keep the row where it is; otherwise it moves only when the given
    // position differs, with a missing Top keeping the current y.
    const bool keep = Left && Top && *Left == -99999 && *Top == -99999;
    if (Left && !keep && (*Left != c->Section->x() || Top.value_or(c->Section->y()) != c->Section->y()))
        c->Section->move(*Left, Top.value_or(c->Section->y()));
    c->Section->setVisible(visible);
    return c->Section->Bottom();
}

void LabelButtonClick(int row)
{
    LabelRowControls *c = PropertiesLabelRow(row);
    if (!c)
        return;
    // The change button's tag holds the command id set up in SetupPropertiesLabel; no value goes
    // with it.
    LabelSizeEditor(c->Button->property("Tag").toString().toLong(), row, std::nullopt);
    ObjectSectionServices.RestoreDrawingFocus();
}

void LabelQuickButtonClick(int row, const QString &tag)
{
    // The tag is built in SetupPropertiesLabel as the prefix, a comma and the value, so field 1 is
    // the command and field 2 the value handed to the size editor.
    const long command = GetDelimitedField(tag, 1, QStringLiteral(",")).toLong();
    const double value = GetDelimitedField(tag, 2, QStringLiteral(",")).toDouble();
    LabelSizeEditor(command, row, value);
    ObjectSectionServices.RestoreDrawingFocus();
}

// ---------------------------------------------------------------------------------------
// Command button

long SetupPropertiesCommandButton(long mode, const QString &caption, long commandId, bool visible, OptInt Left, OptInt Top)
{
    CommandButtonControls *c = PropertiesCommandButtonSection();
    if (!c)
        return 0;
    if (mode == SectionHide) {
        c->Section->hide();
        return 0;
    }
    // Only mode 1 places this section; show, set and other modes return 0 without doing anything.
    if (mode != 1)
        return 0;
    SectionCall call{mode, visible, Left, Top};
    // The protocol stores tag "1", and Fill sets the caption and the command id on the button.
    call.TagText = QStringLiteral("1");
    call.Fill = [c, caption, commandId](long) {
        FitWidth(*c->Section);
        c->Button->setText(caption);
        c->Button->setProperty("Tag", QString::number(commandId));
    };
    return RunSectionProtocol(*c->Section, call);
}

void RegisterSizeSections()
{
    // Each entry registers a callback that hides its section, so the pane's hide-all list can
    // clear them; one entry is made for each of the three label rows.
    RegisterPropertiesSection(QStringLiteral("Arc Bulge"), [] { SetupPropertiesArcBulge(SectionHide, 0); });
    for (int row = 0; row < 3; ++row)
        RegisterPropertiesSection(QStringLiteral("Label %1").arg(row), [row] { SetupPropertiesLabel(row, SectionHide); });
    RegisterPropertiesSection(QStringLiteral("Scale Reference"), [] { SetupPropertiesScaleReference(SectionHide, 0); });
    RegisterPropertiesSection(QStringLiteral("Command Button"), [] { SetupPropertiesCommandButton(SectionHide, QString(), 0); });
}
