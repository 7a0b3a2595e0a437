/*
 * Builds and drives the Font and Text Opaque sections of the properties pane. The controls are
 * made once per pane stack by Build and kept in the file-level W. The Setup functions push a text
 * style or opaque value into them and then run the shared section protocol. While they do so,
 * every control's "Tag" property is "-1", so the change and click handlers return early. A user
 * change then goes one of two ways: to the active drawing tool's style, or to the current
 * selection as one undo step that is opened first and closed after the change.
 */
#include "properties/ui/section_font.h"
#include "shell/window/list_lookups.h"
#include "properties/ui/section_widgets.h"

#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_record.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/undo_steps.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_ranges.h"
#include "properties/model/style_apply.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/properties_window.h"
#include "shell/window/main_setup.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>

#include <cmath>

namespace {
// Tool type numbers compared against ActiveDrawingTool.ToolType to choose which of the tool's
// styles a change goes to.
constexpr long TextBoxTool = 7;
constexpr long DimensionTool = 10;
constexpr long WallTool = 15;
// Name of the selection set that every selection query and change in this file works on.
const QString SetZero = QStringLiteral("0");

// The built controls and the pane stack they were made on. A changed or destroyed stack makes
// Build start over.
struct FontWidgets
{
    QPointer<QWidget> Stack;
    FontSectionControls C;
};
FontWidgets W;

// A tag of "-1" marks a control whose value the code is setting, so its handler must not treat the
// change as the user's.
bool Guarded(QWidget *w) { return w && w->property("Tag").toString() == QLatin1String("-1"); }
void SetTag(QWidget *w, const QString &tag)
{
    if (w)
        w->setProperty("Tag", tag);
}


// Radio buttons are all 19 pixels high; only position, width and text vary.
QRadioButton *MakeOption(QWidget *parent, const QString &name, const QString &text, int x, int y, int w)
{
    auto *o = new QRadioButton(text, parent);
    o->setObjectName(name);
    o->setGeometry(x, y, w, 19);
    return o;
}

// Builds the controls once and keeps them. A later call with the same stack and an existing Font
// section returns at once, so callers can run it before every use.
void Build()
{
    PropertiesPane *pane = PropertiesWindow();
    // Without a pane the cached controls are dropped, and every public function then finds a null
    // section.
    if (!pane) {
        W = FontWidgets();
        return;
    }
    if (W.Stack == pane->Stack() && W.C.Font)
        return;
    W = FontWidgets();
    QWidget *stack = pane->Stack();
    W.Stack = stack;
    FontSectionControls &c = W.C;

    c.Font = new PropertiesSection(QStringLiteral("picPropertiesGeneral_12"), stack);
    c.Font->resize(260, 242);
    MakeLabel(c.Font, QStringLiteral("lblPropertiesFontCaption_0"), QStringLiteral("Font:"), 9, 6, 60);
    MakeLabel(c.Font, QStringLiteral("lblPropertiesFontCaption_1"), QStringLiteral("Name"), 9, 26, 60);
    MakeLabel(c.Font, QStringLiteral("lblPropertiesFontCaption_2"), QStringLiteral("Size"), 185, 26, 60);
    c.ctcomboPropertiesFontNames = new QComboBox(c.Font);
    c.ctcomboPropertiesFontNames->setObjectName(QStringLiteral("ctcomboPropertiesFontNames"));
    c.ctcomboPropertiesFontNames->setGeometry(9, 44, 170, 23);
    c.ctcomboPropertiesFontNames->addItems(QFontDatabase::families());
    // No name is chosen yet. The handler ignores index -1, so clearing the box never changes a
    // font.
    c.ctcomboPropertiesFontNames->setCurrentIndex(-1);
    c.ctcomboPropertiesFontSizes = new QComboBox(c.Font);
    c.ctcomboPropertiesFontSizes->setObjectName(QStringLiteral("ctcomboPropertiesFontSizes"));
    c.ctcomboPropertiesFontSizes->setGeometry(185, 44, 65, 23);
    // Every point up to 12, then every other one.
    for (int s = vd::kLeastTextPoints; s <= vd::kMostFontBoxPoints; s += s < 12 ? 1 : 2)
        c.ctcomboPropertiesFontSizes->addItem(QString::number(s));
    // A blank size until a style is set. Setup leaves it blank for a PointSize of -1 or for a size
    // the list lacks.
    c.ctcomboPropertiesFontSizes->setCurrentIndex(-1);
    // The controls' own signals also fire when Setup sets them. The "-1" tag is what keeps those
    // calls from reaching the drawing.
    QObject::connect(c.ctcomboPropertiesFontNames, &QComboBox::currentIndexChanged, c.Font, [] { ctcomboPropertiesFontNames_Change(); });
    QObject::connect(c.ctcomboPropertiesFontSizes, &QComboBox::currentIndexChanged, c.Font, [] { ctcomboPropertiesFontSizes_Change(); });
    const char *const options[] = {"Bold", "Italic", "Underline", "Strike Out"};
    // Four tristate boxes in a two-by-two grid. Box k sits in column k % 2 and row k / 2, so box 3
    // (Strike Out) is at x 129, y 100.
    for (int k = 0; k < 4; ++k) {
        auto *box = new QCheckBox(QString::fromLatin1(options[k]), c.Font);
        box->setObjectName(QStringLiteral("ctchkPropertiesFontOptions_%1").arg(k));
        box->setTristate(true);
        box->setGeometry(9 + (k % 2) * 120, 76 + (k / 2) * 24, 110, 19);
        QObject::connect(box, &QCheckBox::clicked, box, [k, box] {
            // A click cycles between on and off; grey is only shown.
            if (box->checkState() == Qt::PartiallyChecked)
                box->setCheckState(Qt::Checked);
            ctchkPropertiesFontOptions_Click(k);
        });
        c.ctchkPropertiesFontOptions[k] = box;
    }
    const char *const h[] = {"Left", "Center", "Right"};
    const char *const v[] = {"Top", "Center", "Bottom"};
    // Two frames of three exclusive options, horizontal at y 128 and vertical at y 184. Setup
    // hides both frames for the dimension-text form.
    for (int box = 0; box < 2; ++box) {
        auto *frame = new QWidget(c.Font);
        frame->setObjectName(box == 0 ? QStringLiteral("picPropertiesHJustify") : QStringLiteral("picPropertiesVJustify"));
        frame->setGeometry(0, 128 + box * 56, 260, 54);
        MakeLabel(frame, QStringLiteral("lblPropertiesFontCaption_%1").arg(4 + box),
                  box == 0 ? QStringLiteral("Horizontal Alignment") : QStringLiteral("Vertical Alignment"), 9, 4, 200);
        auto *group = new QButtonGroup(frame);
        for (int k = 0; k < 3; ++k) {
            QRadioButton *o = MakeOption(frame, (box == 0 ? QStringLiteral("ctoptPropertiesHJustify_%1") : QStringLiteral("ctoptPropertiesVJustify_%1")).arg(k),
                                         QString::fromLatin1(box == 0 ? h[k] : v[k]), 9 + k * 80, 26, 78);
            group->addButton(o);
            if (box == 0) {
                c.ctoptPropertiesHJustify[k] = o;
                QObject::connect(o, &QRadioButton::clicked, o, [k] { ctoptPropertiesHJustify_Click(k); });
            } else {
                c.ctoptPropertiesVJustify[k] = o;
                QObject::connect(o, &QRadioButton::clicked, o, [k] { ctoptPropertiesVJustify_Click(k); });
            }
        }
        (box == 0 ? c.picPropertiesHJustify : c.picPropertiesVJustify) = frame;
    }

    c.TextOpaque = new PropertiesSection(QStringLiteral("picPropertiesGeneral_15"), stack);
    c.TextOpaque->resize(260, 28);
    c.ctoptOpaque[0] = MakeOption(c.TextOpaque, QStringLiteral("ctoptOpaque_0"), QStringLiteral("Opaque"), 9, 5, 100);
    c.ctoptOpaque[1] = MakeOption(c.TextOpaque, QStringLiteral("ctoptOpaque_1"), QStringLiteral("Transparent"), 119, 5, 110);
    // The two opaque options share no QButtonGroup. Their exclusivity comes from sharing a parent,
    // which is why SetupPropertiesTextOpaque switches auto-exclusivity off to clear them.
    for (int k = 0; k < 2; ++k)
        QObject::connect(c.ctoptOpaque[k], &QRadioButton::clicked, c.ctoptOpaque[k], [k] { ctoptOpaque_Click(k); });
}

// Every Font-section control that Setup changes from code, and so every one that must carry the
// guard tag while it does.
std::vector<QWidget *> GuardedControls()
{
    FontSectionControls &c = W.C;
    std::vector<QWidget *> all{c.ctcomboPropertiesFontNames, c.ctcomboPropertiesFontSizes};
    for (QWidget *w : c.ctchkPropertiesFontOptions)
        all.push_back(w);
    for (QWidget *w : c.ctoptPropertiesHJustify)
        all.push_back(w);
    for (QWidget *w : c.ctoptPropertiesVJustify)
        all.push_back(w);
    return all;
}

// Checks only what is not already checked, so no clicked or toggled work is done for an unchanged
// choice.
void Select(QRadioButton *o)
{
    if (o && !o->isChecked())
        o->setChecked(true);
}

// An exclusive QButtonGroup keeps one button checked, so each button is unchecked with the group's
// exclusivity briefly off, then put back on.
void ClearOptions(QRadioButton *const *options, int n)
{
    for (int i = 0; i < n; ++i) {
        QButtonGroup *g = options[i]->group();
        if (g)
            g->setExclusive(false);
        options[i]->setChecked(false);
        if (g)
            g->setExclusive(true);
    }
}

// The tool's text style resolved into the drawing and given to its dimension style (and the
// dimension under construction).
void ApplyToolDimensionStyle(bool newTextStyle)
{
    // With newTextStyle the tool's dimension text style is first resolved to a named style in the
    // drawing and given to the dimension style. That way the dimension style that is resolved next
    // carries the new text.
    DrawingToolInfo &t = ActiveDrawingTool;
    if (newTextStyle) {
        const QString textName = ResolveTextStyle(t.DimensionTextStyle);
        t.DimensionStyle.setTextStyleName(textName);
    }
    const QString dimName = ResolveDimensionStyle(t.DimensionStyle);
    // The wall tool keeps its dimension apart from its main entity. A non-dimension entity fails
    // the cast and is left as it is.
    const vd::EntityPtr inProgress = t.ToolType == WallTool ? t.WallDimension : t.ToolEntity;
    if (auto dim = vd::entityCast<vd::DimensionEnt>(inProgress))
        dim->setStyleName(dimName);
}

bool DimensionOrWallTool() { return ActiveDrawingTool.ToolType == DimensionTool || ActiveDrawingTool.ToolType == WallTool; }

// Whether the working set counts one object (a text box counting once).
bool CountSelectionObjectsOne() { return CountSelectionObjects(MainDrawing(), SetZero) == 1; }
} // namespace

FontSectionControls FontSections()
{
    Build();
    return W.C;
}

// Any placing mode fills the controls from style. Every mode, placing or not, then goes through
// RunSectionProtocol, which returns the section's result.
long SetupPropertiesFont(long mode, const TextStyleInfo &style, bool visible, std::optional<int> Left, std::optional<int> Top)
{
    Build();
    FontSectionControls &c = W.C;
    if (!c.Font)
        return 0;
    SectionCall call{mode, visible, Left, Top};
    if (IsPlacingMode(mode)) {
        // Every placing mode except 2 shows the full text form at 242 pixels. Mode 2 shrinks the
        // section to 134, which cuts off the alignment frames below y 128.
        const bool textMode = mode != 2;
        c.Font->resize(c.Font->width(), textMode ? 242 : 134);
        for (QWidget *w : GuardedControls())
            SetTag(w, QStringLiteral("-1"));
        const long values[4] = {style.Bold, style.Italic, style.Underline, style.Strikeout};
        for (int k = 0; k < 4; ++k) {
            // Style values 0 and 1 give off and on. Any other value, such as one for a selection
            // whose texts differ, shows the box grey.
            const Qt::CheckState s = values[k] == 0 ? Qt::Unchecked : values[k] == 1 ? Qt::Checked : Qt::PartiallyChecked;
            if (c.ctchkPropertiesFontOptions[k]->checkState() != s)
                c.ctchkPropertiesFontOptions[k]->setCheckState(s);
        }
        const int nameIndex = FontNameComboItem(c.ctcomboPropertiesFontNames, style.FontName);
        if (c.ctcomboPropertiesFontNames->currentIndex() != nameIndex)
            c.ctcomboPropertiesFontNames->setCurrentIndex(nameIndex);
        const int sizeIndex = style.PointSize == -1 ? -1 : c.ctcomboPropertiesFontSizes->findText(QString::number(style.PointSize));
        if (c.ctcomboPropertiesFontSizes->currentIndex() != sizeIndex)
            c.ctcomboPropertiesFontSizes->setCurrentIndex(sizeIndex);
        c.picPropertiesHJustify->setVisible(textMode);
        c.picPropertiesVJustify->setVisible(textMode);
        if (textMode) {
            const long h = style.HorizontalAlignment;
            // The alignment codes 0, 6 and 2 map to buttons 0, 1 and 2. Any other code leaves
            // whatever button was checked before.
            if (h == 0 || h == 6 || h == 2)
                Select(c.ctoptPropertiesHJustify[h == 0 ? 0 : h == 6 ? 1 : 2]);
            // A negative vertical value clears all three options. A value above 2 leaves them as
            // they were.
            if (style.VerticalAlignment >= 0 && style.VerticalAlignment <= 2)
                Select(c.ctoptPropertiesVJustify[style.VerticalAlignment]);
            else if (style.VerticalAlignment < 0)
                ClearOptions(c.ctoptPropertiesVJustify, 3);
        }
        // Tags are cleared only after every control is set, so the signals fired above did
        // nothing.
        for (QWidget *w : GuardedControls())
            SetTag(w, QString());
    }
    return RunSectionProtocol(*c.Font, call);
}

long SetupPropertiesTextOpaque(long mode, long value, bool visible, std::optional<int> Left, std::optional<int> Top)
{
    Build();
    FontSectionControls &c = W.C;
    if (!c.TextOpaque)
        return 0;
    long result = 0;
    // SectionSet only shows the value and returns 0. Every other mode goes through the section
    // protocol.
    if (mode == SectionSet) {
        SetTag(c.ctoptOpaque[0], QStringLiteral("-1"));
        SetTag(c.ctoptOpaque[1], QStringLiteral("-1"));
        if (value < 0) {
            for (QRadioButton *o : c.ctoptOpaque) {
                // Auto-exclusive buttons cannot all be unchecked, so a negative value (a mixed
                // selection) turns exclusivity off around each uncheck.
                o->setAutoExclusive(false);
                o->setChecked(false);
                o->setAutoExclusive(true);
            }
        } else {
            Select(c.ctoptOpaque[value > 0 ? 1 : 0]);
        }
    } else {
        SectionCall call{mode, visible, Left, Top};
        result = RunSectionProtocol(*c.TextOpaque, call);
    }
    // Cleared on both paths; in the non-Set path the tags were not set, and clearing them is
    // harmless.
    SetTag(c.ctoptOpaque[0], QString());
    SetTag(c.ctoptOpaque[1], QString());
    return result;
}

namespace {
// Runs a selection font change with the label rule of the font handlers.
void ChangeSelectionFont(const QString &one, const QString &group, const FontChangeValue &change)
{
    // The one-object or group label is picked before the change. The closing step counts the
    // objects again with the same rule.
    const QString label = CountSelectionObjectsOne() ? one : group;
    // A refused or failed opening leaves the selection untouched, and no closing step is added.
    if (!OpenUndoStepForSelectionSet(label, 0, SetZero))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const long changed = SetSelectionFont(change, SetZero);
    QApplication::restoreOverrideCursor();
    // The count of changed objects decides whether sizes are shown again and the drawing is
    // redrawn. The undo step is closed in either case.
    if (changed > 0) {
        // A label refitted to its text in the new font shows its new size.
        ShowSelectionSizesAgain();
        RedrawMainDrawing();
    }
    AddUndoStepForSelectionSet(CountSelectionObjectsOne() ? one : group, 0, SetZero);
}
} // namespace

void ctcomboPropertiesFontNames_Change()
{
    QComboBox *combo = W.C.ctcomboPropertiesFontNames;
    // An index below 0 is a cleared box, so no font is named.
    if (!combo || Guarded(combo) || combo->currentIndex() < 0)
        return;
    const QString name = combo->currentText().trimmed();
    DrawingToolInfo &t = ActiveDrawingTool;
    // A tool other than a text box, dimension or wall tool takes nothing; focus is still given
    // back to the drawing.
    if (DrawingToolActive()) {
        if (t.ToolType == TextBoxTool) {
            t.TextStyle.setFontName(name);
        } else if (DimensionOrWallTool()) {
            t.DimensionTextStyle.setFontName(name);
            // The name belongs to the text style, so the text style is resolved again before the
            // dimension style.
            ApplyToolDimensionStyle(true);
        }
    } else if (CurrentSelectionInfo.HasObjects) {
        FontChangeValue change;
        change.Kind = FontChange::Name;
        change.FontName = name;
        ChangeSelectionFont(QStringLiteral("Text Style Change"), QStringLiteral("Group Text style Change"), change);
    }
    RestoreDrawingFocus();
}

void ctcomboPropertiesFontSizes_Change()
{
    QComboBox *combo = W.C.ctcomboPropertiesFontSizes;
    if (!combo || Guarded(combo) || combo->currentIndex() < 0)
        return;
    bool ok = false;
    const long points = combo->currentText().trimmed().toLong(&ok);
    // Points become inches at 72 to the inch, so 18 gives 0.25. Text that does not parse gives a
    // height of 0.
    const double inches = (ok ? points : 0) / 72.0;
    DrawingToolInfo &t = ActiveDrawingTool;
    if (DrawingToolActive()) {
        if (t.ToolType == TextBoxTool) {
            t.TextStyle.setHeight(inches);
        } else if (DimensionOrWallTool()) {
            t.DimensionStyle.setTextHeight(inches);
            // The height goes straight into the dimension style, so its text style is not resolved
            // again.
            ApplyToolDimensionStyle(false);
        }
    } else if (CurrentSelectionInfo.HasObjects) {
        FontChangeValue change;
        change.Kind = FontChange::Height;
        change.Height = inches;
        ChangeSelectionFont(QStringLiteral("Text Size Change"), QStringLiteral("Group Text Size Change"), change);
    }
    RestoreDrawingFocus();
}

void ctchkPropertiesFontOptions_Click(int k)
{
    // An index outside 0 to 3 has no box and is ignored.
    QCheckBox *box = k >= 0 && k < 4 ? W.C.ctchkPropertiesFontOptions[k] : nullptr;
    if (!box || Guarded(box))
        return;
    // Box k drives style flag bit k + 1: Bold 1, Italic 2, Underline 3, Strike Out 4.
    const int bit = k + 1;
    // A grey box counts as on. A click turns grey into checked before this runs.
    const bool on = box->checkState() != Qt::Unchecked;
    DrawingToolInfo &t = ActiveDrawingTool;
    auto setBit = [&](vd::TextStyle &style) {
        long flags = style.flags();
        if (on)
            SETBIT(flags, bit);
        else
            CLEARBIT(flags, bit);
        style.setFlags(int(flags));
    };
    if (DrawingToolActive()) {
        if (t.ToolType == TextBoxTool) {
            setBit(t.TextStyle);
        } else if (DimensionOrWallTool()) {
            setBit(t.DimensionTextStyle);
            ApplyToolDimensionStyle(true);
        }
    } else if (CurrentSelectionInfo.HasObjects) {
        TextStyleInfo &s = CurrentSelectionInfo.TextStyle;
        // The selection's own copy of the attribute is set first, so it matches what the change
        // writes to the objects.
        long *attr[4] = {&s.Bold, &s.Italic, &s.Underline, &s.Strikeout};
        *attr[k] = on ? 1 : 0;
        FontChangeValue change;
        change.Kind = FontChange::Option;
        change.Bit = bit;
        change.On = on;
        ChangeSelectionFont(QStringLiteral("Text Font Option Change"), QStringLiteral("Group Font Option Change"), change);
    }
    RestoreDrawingFocus();
}

void ctoptPropertiesHJustify_Click(int k)
{
    QRadioButton *o = k >= 0 && k < 3 ? W.C.ctoptPropertiesHJustify[k] : nullptr;
    if (!o || Guarded(o))
        return;
    // Button k stores Codes[k], the same codes SetupPropertiesFont reads back into buttons.
    static const long Codes[3] = {0, 6, 2};
    if (DrawingToolActive()) {
        ActiveDrawingTool.TextHorizontalAlign = Codes[k];
    } else if (CurrentSelectionInfo.HasObjects) {
        const QString one = QStringLiteral("Text Horizontal Alignment Change");
        const QString group = QStringLiteral("Group Text Horizontal Alignment Change");
        if (OpenUndoStepForSelectionSet(CountSelectionObjectsOne() ? one : group, 0, SetZero)) {
            if (SetSelectionTextAlignment(true, Codes[k], SetZero) > 0)
                RedrawMainDrawing();
            AddUndoStepForSelectionSet(CountSelectionObjectsOne() ? one : group, 0, SetZero);
        }
    }
    RestoreDrawingFocus();
}

void ctoptPropertiesVJustify_Click(int k)
{
    QRadioButton *o = k >= 0 && k < 3 ? W.C.ctoptPropertiesVJustify[k] : nullptr;
    // A disabled option is also refused here, because the handler can be called directly and not
    // only by a click.
    if (!o || Guarded(o) || !o->isEnabled())
        return;
    if (DrawingToolActive()) {
        // The vertical alignment is stored as the button index itself, 0 to 2.
        ActiveDrawingTool.TextVerticalAlign = k;
    } else if (CurrentSelectionInfo.HasObjects) {
        const QString one = QStringLiteral("Text Vertical Alignment Change");
        const QString group = QStringLiteral("Group Text Vetical Alignment Change");
        if (OpenUndoStepForSelectionSet(CountSelectionObjectsOne() ? one : group, 0, SetZero)) {
            if (SetSelectionTextAlignment(false, k, SetZero) > 0)
                RedrawMainDrawing();
            AddUndoStepForSelectionSet(CountSelectionObjectsOne() ? one : group, 0, SetZero);
        }
    }
    RestoreDrawingFocus();
}

void ctoptOpaque_Click(int k)
{
    QRadioButton *o = k >= 0 && k < 2 ? W.C.ctoptOpaque[k] : nullptr;
    if (!o || Guarded(o))
        return;
    if (DrawingToolActive()) {
        // k is stored as it is: 0 for Opaque and 1 for Transparent, as SetupPropertiesTextOpaque
        // shows it.
        ActiveDrawingTool.TextOpaque = k;
    } else if (CurrentSelectionInfo.HasObjects) {
        const QString label = SelectionChangeLabel(QStringLiteral(" Opaque Change"), QStringLiteral("Group Opaque Change"), SetZero);
        if (OpenUndoStepForSelectionSet(label, 0, SetZero)) {
            CurrentSelectionInfo.TextBoxOpaque = k;
            SetSelectionTextBoxOpaque(k, SetZero);
            // The drawing is redrawn whatever SetSelectionTextBoxOpaque returns.
            RedrawMainDrawing();
            AddUndoStepForSelectionSet(label, 0, SetZero);
        }
    }
    RestoreDrawingFocus();
}

// Each section is registered under its name with a call that hides it with empty values.
void RegisterFontSections()
{
    RegisterPropertiesSection(QStringLiteral("Font"), [] { SetupPropertiesFont(SectionHide, TextStyleInfo(), false); });
    RegisterPropertiesSection(QStringLiteral("Text Opaque"), [] { SetupPropertiesTextOpaque(SectionHide, 0, false); });
}
