/*
 * Builds and drives the dimension text section of the properties pane: a multi-line box for
 * text-box text, a one-line box with two radio buttons for a dimension's own text or its
 * measurement, and an apply button that appears once text is typed. The controls are made once in
 * the pane's stack and kept in the file-level Ctl, with Holder telling whether they still exist.
 * Applying text or choosing a display opens an undo step on the working selection set, changes the
 * drawing, closes the step and marks the boxes' texts as in force, so Escape returns to them.
 * SetDimensionToolHighlight and WallDimensionOptionClick serve the drawing tool's wall dimension
 * option.
 */
#include "properties/ui/section_dimension.h"

#include "canvas/model/tool_record.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/undo_steps.h"
#include "platform/gui/held_disabled.h"
#include "properties/model/object_edits.h"
#include "properties/model/selection_info.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_position.h"
#include "shell/core/numbers.h"
#include "shell/dialogs/bounded_text_edit.h"
#include "shell/dialogs/value_box.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Every edit here works on selection set "0".
const QString WorkingSet = QStringLiteral("0");
// Caps both boxes, through BoundedTextEdit, setMaxLength and the left() cut in
// SetDimensionTextInput.
constexpr int MaxText = 500;
// The apply button stands on the caption row, right above the box typed into.
constexpr int TextBoxTop = 30, TextBoxHeight = 80, TextSectionHeight = TextBoxTop + TextBoxHeight + 6, ApplyLeft = 60;

// While Holder is null, the controls are made anew before Ctl is handed out.
QPointer<PropertiesSection> Holder;
DimensionTextControls Ctl;

// One selected object gets the single label, more get the group label. The same text opens and
// closes an undo step, so both calls must see the same count.
QString TextLabel()
{
    return CountSelectionObjects(MainDrawing(), WorkingSet) == 1 ? QStringLiteral("Text Change")
                                                                   : QStringLiteral("Group Text Change");
}

// Shows (mode -1) or hides (mode 0) a section of the stack by its picture's name.
void ShowStackSection(const QString &name, bool show)
{
    // Does nothing without a pane or a section of that name. Only direct children of the stack are
    // searched.
    PropertiesPane *pane = PropertiesWindow();
    if (!pane)
        return;
    if (QWidget *w = pane->Stack()->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly))
        w->setVisible(show);
}

// The box taken into the focus comes into view whole, with its caption and apply button.
class ShowSectionOnFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Any focus-in on a watched box scrolls the whole section into view. The event is not
        // consumed, so the box still takes the focus.
        if (event->type() == QEvent::FocusIn && Holder)
            if (PropertiesPane *pane = PropertiesWindow())
                pane->ScrollIntoView(Holder);
        return QObject::eventFilter(watched, event);
    }
};

// The texts the boxes show are the objects' now (applied, or the section laid out afresh):
// Escape puts them back.
void TextsInForce(const DimensionTextControls &c)
{
    SetValueInForce(c.TextBox, c.TextBox->toPlainText());
    SetValueInForce(c.DimensionBox, c.DimensionBox->text());
}

// Exclusivity is off while setting, so index -1 can leave both buttons unchecked, which an
// exclusive group would not allow.
void Select(int index)
{
    auto *group = Ctl.Display[0]->group();
    group->setExclusive(false);
    Ctl.Display[0]->setChecked(index == 0);
    Ctl.Display[1]->setChecked(index == 1);
    group->setExclusive(true);
}
} // namespace

DimensionTextControls *PropertiesDimensionTextSection()
{
    // Holder alive means Ctl already points at live controls.
    if (Holder)
        return &Ctl;
    PropertiesPane *pane = PropertiesWindow();
    if (!pane)
        return nullptr;
    QWidget *stack = pane->Stack();
    // Built in a local copy, then copied into Ctl and marked by Holder only at the end.
    DimensionTextControls c;
    c.Section = new PropertiesSection(QStringLiteral("picPropertiesGeneral_13"), stack);
    // 30 + 80 + 6 gives 116 pixels.
    c.Section->resize(stack->width(), TextSectionHeight);
    auto *caption = new QLabel(QStringLiteral("Text:"), c.Section);
    caption->setObjectName(QStringLiteral("lblPropertiesTextInputCaption"));
    caption->move(8, 6);
    c.TextBox = new BoundedTextEdit(MaxText, c.Section);
    c.TextBox->setObjectName(QStringLiteral("txtPropertiesDimensionTextInput_0"));
    c.TextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Both boxes span the stack less 16 pixels, but are at least 100 wide; a stack 300 wide gives
    // 284.
    c.TextBox->setGeometry(8, TextBoxTop, std::max(stack->width() - 16, 100), TextBoxHeight);
    c.DimensionBox = new QLineEdit(c.Section);
    c.DimensionBox->setObjectName(QStringLiteral("txtPropertiesDimensionTextInput_1"));
    // Shares the space of the text box; each fill shows only one of the two.
    c.DimensionBox->setGeometry(8, 26, std::max(stack->width() - 16, 100), 24);
    auto *group = new QButtonGroup(c.Section);
    const char *captions[2] = {"Display Measurement", "Display Text"};
    for (int i = 0; i < 2; ++i) {
        c.Display[i] = new QRadioButton(QString::fromLatin1(captions[i]), c.Section);
        c.Display[i]->setObjectName(QStringLiteral("ctoptPropertiesDimensionDisplay_%1").arg(i));
        // The radio buttons stand at x 8 and 158, and each button's id equals the display index
        // passed on.
        c.Display[i]->setGeometry(8 + 150 * i, 56, 150, 20);
        group->addButton(c.Display[i], i);
        QObject::connect(c.Display[i], &QRadioButton::clicked, c.Display[i], [i] { DimensionDisplayClick(i); });
    }
    c.Apply = new QPushButton(QStringLiteral("Apply Text Changes"), c.Section);
    c.Apply->setObjectName(QStringLiteral("ctcmdPropertiesDimensionApplyChanges"));
    // Hidden until DimensionTextChanged finds typing to apply.
    c.Apply->hide();
    QObject::connect(c.Apply, &QPushButton::clicked, c.Apply, [] { DimensionApplyChangesClick(); });
    QObject::connect(c.TextBox, &QPlainTextEdit::textChanged, c.TextBox, [] { DimensionTextChanged(0); });
    QObject::connect(c.DimensionBox, &QLineEdit::textChanged, c.DimensionBox, [] { DimensionTextChanged(1); });
    auto *show = new ShowSectionOnFocus(c.Section);
    c.TextBox->installEventFilter(show);
    c.DimensionBox->installEventFilter(show);
    // Escape drops the typing, as in the pane's number boxes: nothing waits to be applied.
    for (QWidget *box : {static_cast<QWidget *>(c.TextBox), static_cast<QWidget *>(c.DimensionBox)})
        MakeTypedTextBox(box, [apply = QPointer<QPushButton>(c.Apply)] {
            if (apply)
                apply->hide();
        });
    Ctl = c;
    Holder = c.Section;
    return &Ctl;
}

long SetupPropertiesDimensionTextInput(long mode, bool visible, OptInt Left, OptInt Top, long displayMode)
{
    DimensionTextControls *c = PropertiesDimensionTextSection();
    // SectionSet and SectionSetOther return 0 with no change, though the section is made first.
    if (!c || mode == SectionSet || mode == SectionSetOther)
        return 0;
    SectionCall call{mode, visible, Left, Top};
    // Mode 1 lays out the text box at 116 pixels high; any other fill mode lays out the dimension
    // box and radio buttons at 88.
    call.Fill = [c, mode, displayMode](long) {
        c->Apply->hide();
        // Every layout starts with nothing pending, so the apply button is hidden and disabled.
        c->Apply->setEnabled(false);
        const int width = c->Section->parentWidget()->width();
        const bool texts = mode == 1;
        c->Section->resize(width, texts ? TextSectionHeight : 88);
        c->TextBox->setVisible(texts);
        c->DimensionBox->setVisible(!texts);
        c->Display[0]->setVisible(!texts);
        c->Display[1]->setVisible(!texts);
        c->TextBox->resize(std::max(width - 16, 100), TextBoxHeight);
        c->DimensionBox->resize(std::max(width - 16, 100), 24);
        // Beside the caption: the pane's scroll bar covers the section's right edge.
        c->Apply->setGeometry(ApplyLeft, 2, 140, 24);
        if (!texts)
            Select(displayMode == -1 ? -1 : displayMode == 0 ? 0 : 1);
        c->DimensionBox->setMaxLength(MaxText);
        // What the section comes up showing is in force (a text tool's text typed before).
        TextsInForce(*c);
    };
    return RunSectionProtocol(*c->Section, call);
}

void SetDimensionTextInput(int box, const QString &text)
{
    DimensionTextControls *c = PropertiesDimensionTextSection();
    if (!c)
        return;
    // Box 0 is the text box, and any other number means the dimension box.
    QWidget *w = box == 0 ? static_cast<QWidget *>(c->TextBox) : static_cast<QWidget *>(c->DimensionBox);
    QPalette p = w->palette();
    p.setColor(QPalette::Text, Qt::black);
    w->setPalette(p);
    {
        const HeldDisabled quiet(w);
        if (box == 0)
            c->TextBox->setPlainText(text.left(MaxText));
        else
            c->DimensionBox->setText(text.left(MaxText));
    }
    // As the box shows it, which Escape puts back.
    SetValueInForce(w, box == 0 ? c->TextBox->toPlainText() : c->DimensionBox->text());
    w->repaint();
}

void DimensionTextChanged(int box)
{
    DimensionTextControls *c = PropertiesDimensionTextSection();
    if (!c)
        return;
    const QWidget *w = box == 0 ? static_cast<QWidget *>(c->TextBox) : static_cast<QWidget *>(c->DimensionBox);
    // Only a change in an enabled box, with objects selected, counts as typing; otherwise the
    // apply button stays hidden.
    if (w->isEnabled() && CurrentSelectionInfo.HasObjects) {
        c->Apply->show();
        c->Apply->setEnabled(true);
        // Typed text is pending until applied: the button stays in sight.
        if (PropertiesPane *pane = PropertiesWindow())
            pane->ScrollIntoView(c->Section);
    }
}

void DimensionApplyChangesClick()
{
    DimensionTextControls *c = PropertiesDimensionTextSection();
    if (!c)
        return;
    // With nothing selected, the button just hides and the focus returns to the drawing.
    if (CurrentSelectionInfo.HasObjects) {
        // Refused, the typed text stays pending.
        if (!OpenUndoStepForSelectionSet(TextLabel(), UndoActionChange, WorkingSet))
            return;
        // An undo step that was refused has already returned, leaving the typed text pending and
        // the button shown.
        vd::Document &drawing = MainDrawing();
        // A label refitted to its new text shows its new size.
        if (SetSelectionTextBoxText(drawing, c->TextBox->toPlainText(), WorkingSet) > 0)
            ShowSelectionSizesAgain();
        // An empty dimension text becomes a single space before it is set as the dimensions' text.
        QString text = c->DimensionBox->text();
        if (text.isEmpty())
            text = QStringLiteral(" ");
        // A pending text always ends shown as the dimensions' own text.
        const bool alreadyText = c->Display[1]->isChecked();
        SetSelectionDimensionDisplay(drawing, 1, &text, GetScaleRatioValue(), WorkingSet);
        // The radio buttons change only if the text display was not already chosen.
        if (!alreadyText)
            Select(1);
        ObjectSectionServices.RedrawMainDrawing();
        // The step closes after the redraw, under the same label it opened with.
        AddUndoStepForSelectionSet(TextLabel(), UndoActionChange, WorkingSet);
        TextsInForce(*c);
    }
    c->Apply->hide();
    ObjectSectionServices.RestoreDrawingFocus();
}

void DimensionDisplayClick(int index)
{
    DimensionTextControls *c = PropertiesDimensionTextSection();
    if (!c || !CurrentSelectionInfo.HasObjects)
        return;
    // What the dimensions show is kept with them: an undo step.
    const QString label = CountSelectionObjects(MainDrawing(), WorkingSet) == 1
                              ? QStringLiteral("Dimension Display Change")
                              : QStringLiteral("Group Dimension Display Change");
    // If the undo step is refused, the radio buttons and the drawing stay as they were.
    if (!OpenUndoStepForSelectionSet(label, UndoActionChange, WorkingSet))
        return;
    Select(index);
    const QString text = c->DimensionBox->text();
    // The typed dimension text goes along only while it is pending, that is, while the apply
    // button shows; otherwise nullptr is passed.
    SetSelectionDimensionDisplay(MainDrawing(), index, c->Apply->isVisible() ? &text : nullptr, GetScaleRatioValue(),
                                 WorkingSet);
    AddUndoStepForSelectionSet(label, UndoActionChange, WorkingSet);
    TextsInForce(*c);
    ObjectSectionServices.RedrawMainDrawing();
    c->Apply->hide();
    ObjectSectionServices.RestoreDrawingFocus();
}

void SetDimensionToolHighlight(bool show)
{
    // Both sections are shown or hidden together with the highlight.
    ShowStackSection(QStringLiteral("picPropertiesColorPalette_1"), show);
    ShowStackSection(QStringLiteral("picPropertiesGeneral_12"), show);
    if (const vd::EntityPtr &dim = ActiveDrawingTool.WallDimension) {
        // A tool with no wall dimension skips this; otherwise the dimension gets 0 when shown, 2
        // when not, and is redrawn.
        dim->setHighLight(show ? 0 : 2);
        dim->update();
    }
}

void WallDimensionOptionClick(int index, bool enabled)
{
    // A disabled option, or an index outside 0 to 2, is ignored. Index 0 hides the highlight, and
    // 1 or 2 show it.
    if (!enabled || index < 0 || index > 2)
        return;
    ActiveDrawingTool.IncludeWallDimension = index;
    SetDimensionToolHighlight(index != 0);
}

void RegisterDimensionSections()
{
    // Hiding goes through the setup routine in mode SectionHide, with its default position and
    // display arguments.
    RegisterPropertiesSection(QStringLiteral("Dimension Text Input"), [] { SetupPropertiesDimensionTextInput(SectionHide); });
}
