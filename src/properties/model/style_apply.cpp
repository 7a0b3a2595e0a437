/*
 * Applies property changes to the objects of a named set in the main drawing and supplies the
 * conversions the property panels use. Most setters go through ForEachInSet, which runs a change
 * on each object and returns how many it reached. Some of them change differently according to the
 * object's text-box role from ISOBJECTPARTOFTEXTBOX. Font and alignment changes instead walk the
 * primary texts of text boxes with ForEachTextBox, or the dimensions. A changed style is resolved
 * to an existing equal style in the drawing or added under a new unique name, so objects always
 * point at a named style.
 */
#include "properties/model/style_apply.h"

#include "properties/model/selection_info.h"

#include "canvas/model/style_tables.h"
#include "canvas/model/text_dim_styles.h"
#include "libraries/model/text_boxes.h"
#include "canvas/model/tool_record.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/object_kind.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_document.h"
#include "shell/core/delimited.h"
#include "shell/core/numbers.h"

#include <cmath>

namespace {
vd::SelectionSet *FindSet(const QString &setName) { return MainDrawing().sets().find(setName); }

int Role(const vd::Entity &e) { return ISOBJECTPARTOFTEXTBOX(e.url()); }

// Runs `change` over every object of the set; a failure of the drawing ends the walk.
template <typename F>
long ForEachInSet(const QString &setName, F change)
{
    // A missing or empty set changes nothing and returns 0.
    vd::SelectionSet *set = FindSet(setName);
    if (!set || set->count() == 0)
        return 0;
    long n = 0;
    // An exception from the drawing stops the walk; the count of objects already changed is still
    // returned.
    try {
        const std::vector<vd::EntityPtr> items = set->items();
        for (const vd::EntityPtr &e : items) {
            // Null entries are skipped and not counted.
            if (!e)
                continue;
            change(*e);
            ++n;
        }
    } catch (...) {
    }
    return n;
}

long LabelSliderPosition(const vd::Entity &e)
{
    bool ok = false;
    // The slider position is kept in comma-separated label field 18; text that is not a number
    // reads as 0, and fractions round to the nearest whole.
    const double v = GetDelimitedField(e.label(), 18, QStringLiteral(",")).trimmed().toDouble(&ok);
    return ok ? long(std::lround(v)) : 0;
}
} // namespace

long SetSelectionPenStyle(long styleIndex, const QString &setName)
{
    const int lineType = PenStyleLineType(styleIndex);
    return ForEachInSet(setName, [&](vd::Entity &e) { e.setPenStyle(lineType); });
}

long SetSelectionPenWidth(double penWidth, const QString &setName)
{
    return ForEachInSet(setName, [&](vd::Entity &e) { e.setPenWidth(penWidth); });
}

long SetSelectionPenColor(long colour, const QString &setName)
{
    const vd::Color c = vd::Color::index(int(colour));
    return ForEachInSet(setName, [&](vd::Entity &e) {
        switch (Role(e)) {
        case 0:
            e.setPenColor(c);
            // A wall's fill is kept in the same colour as its pen.
            if (ISOBJECTAWALL(e.label()) != 0)
                e.setFillColor(c);
            break;
        // Role 4 takes the pen colour; other text-box parts are left unchanged.
        case 4: e.setPenColor(c); break;
        default: break;
        }
    });
}

long SetSelectionFillColor(long colour, const QString &setName)
{
    const vd::Color c = vd::Color::index(int(colour));
    return ForEachInSet(setName, [&](vd::Entity &e) {
        switch (Role(e)) {
        case 0: e.setFillColor(c); break;
        case 1:
        // For roles 1 and 2 the fill colour is stored as the pen colour.
        case 2: e.setPenColor(c); break;
        default: break;
        }
    });
}

long SetSelectionFillBkColor(long colour, const QString &setName)
{
    const vd::Color c = vd::Color::index(int(colour));
    return ForEachInSet(setName, [&](vd::Entity &e) {
        switch (Role(e)) {
        case 0: e.setFillBkColor(c); break;
        // For role 4 the background colour is stored as the fill colour.
        case 4: e.setFillColor(c); break;
        default: break;
        }
    });
}

long SetSelectionFillMode(long fillMode, const QString &setName)
{
    return ForEachInSet(setName, [&](vd::Entity &e) { e.setFillMode(int(fillMode)); });
}

long ApplyHatchToSelection(const QString &name, const QString &setName)
{
    return ForEachInSet(setName, [&](vd::Entity &e) {
        // Each object keeps its own slider position, now measured against the new hatch name; the
        // scale is set before the block name.
        e.setHatchScale(GetHatchScaleFromSlider(LabelSliderPosition(e), name));
        e.setHatchBlock(name);
    });
}

long SetSelectionHatchScale(long position, const QString &setName)
{
    return ForEachInSet(setName, [&](vd::Entity &e) {
        QString label = e.label();
        // The slider position is recorded on every object, so a solid or empty fill remembers it
        // for a later hatch.
        SetDelimitedField(label, 18, QString::number(position), QStringLiteral(","));
        e.setLabel(label);
        const QString block = e.hatchBlock().trimmed();
        if (!block.isEmpty() && block.toUpper() != QLatin1String("SOLID"))
            e.setHatchScale(GetHatchScaleFromSlider(position, e.hatchBlock()));
    });
}

double HatchAngleRadians(double degrees, bool keepSign)
{
    // Whole turns go before the eight-decimal rounding, else 360 degrees would round to just
    // above 2 pi and stay as a tiny angle instead of 0.
    double d = std::fmod(degrees, 360.0);
    if (d < 0 && !keepSign)
        d += 360.0;
    return NormalizeRadians(DegreesToRadians(d), keepSign);
}

long SetSelectionHatchAngle(double angle, bool relative, const QString &setName)
{
    const double a = HatchAngleRadians(angle, relative);
    return ForEachInSet(setName, [&](vd::Entity &e) {
        // A relative change adds to each object's own angle and brings the sum back into the
        // non-negative range.
        e.setHatchAngle(relative ? NormalizeRadians(e.hatchAngle() + a, false) : a);
    });
}

long SetSelectionTextBoxOpaque(long value, const QString &setName)
{
    ForEachInSet(setName, [&](vd::Entity &e) {
        if (Role(e) != 4)
            return;
        QString url = e.url();
        // The opaque flag is field 4 of the URL, whose fields are separated by character 127; only
        // role 4 objects carry it.
        SetDelimitedField(url, 4, QString::number(value), QString(QChar(127)));
        e.setUrl(url);
        e.setHighLight(value != 0 ? 2 : 0);
    });
    // Always 0, whatever the number of objects changed.
    return 0;
}

QString PenWidthPointText(double penWidth)
{
    // Zero or negative widths give empty text.
    if (penWidth <= 0)
        return QString();
    // Inches times 72, rounded to three decimals: 0.01 gives "0.72", and 'g' drops trailing zeros.
    const double points = std::round(penWidth * 72.0 * 1000.0) / 1000.0;
    return QString::number(points, 'g', 12);
}

double PointTextPenWidth(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // The inverse of PenWidthPointText's factor 72: "72" gives about 1.0; text that is not a
    // number gives 0.
    return ok ? v * 0.013888889 : 0.0;
}

bool IsHatchPatternName(const QString &name)
{
    const QString n = name.trimmed().toUpper();
    bool ok = false;
    // "-1", the value for differing blocks, still counts as a pattern name.
    if (n.toDouble(&ok) == -1 && ok)
        return true;
    return !n.isEmpty() && n != QLatin1String("SOLID") && n != QLatin1String("_NOT_SUPPORTED_");
}

QString SelectionChangeLabel(const QString &oneObjectSuffix, const QString &groupText, const QString &setName)
{
    // The count treats a text box as one object, while the set itself may hold its several parts.
    if (CountSelectionObjects(MainDrawing(), setName) == 1) {
        vd::SelectionSet *set = FindSet(setName);
        if (set && set->count() > 0)
            return GetObjectKindName(set->items().front()) + oneObjectSuffix;
    }
    return groupText;
}

long SingleToolTypeOfBits(long toolTypeBits)
{
    // Exactly one tool-type bit must be set; bit 4 alone gives 4, but bit 0 alone cannot be told
    // from no single type.
    if (GETTOTALBITSSET(toolTypeBits) != 1)
        return 0;
    const int bit = GETFIRSTBITSET(toolTypeBits, 0, 20);
    return bit < 0 ? 0 : bit;
}

// ---- text styles

QString ResolveTextStyle(const vd::TextStyle &copy)
{
    vd::Document &doc = MainDrawing();
    // An existing style with equal settings is reused, so repeated changes do not multiply styles.
    QString name = FindMatchingTextStyleName(doc, &copy);
    if (!name.isEmpty())
        return name;
    vd::TextStyle added(copy);
    added.setName(GetUniqueTextStyleName(doc));
    const vd::TextStyle *style = AddTextStyleToDrawing(doc, added);
    // Empty when the drawing refuses the new style.
    return style ? style->name() : QString();
}

QString ResolveDimensionStyle(const vd::DimStyle &copy)
{
    vd::Document &doc = MainDrawing();
    QString name = FindMatchingDimensionStyle(doc, &copy);
    if (!name.isEmpty())
        return name;
    vd::DimStyle added(copy);
    added.setName(MakeUniqueDimStyleName(doc));
    const vd::DimStyle *style = AddDimensionStyleToDocument(doc, added);
    return style ? style->name() : QString();
}

namespace {
vd::TextStyle StyleCopy(const QString &name)
{
    const vd::TextStyle *s = MainDrawing().textStyles().find(name);
    // Falls back to a fresh style carrying the asked-for name when the drawing has none by that
    // name.
    return s ? vd::TextStyle(*s) : vd::TextStyle(name);
}

void ChangeStyle(vd::TextStyle &style, const FontChangeValue &change)
{
    switch (change.Kind) {
    case FontChange::Name: style.setFontName(change.FontName); break;
    case FontChange::Height: style.setHeight(change.Height); break;
    case FontChange::Option: {
        long flags = style.flags();
        // Option changes set or clear a single bit of the style's flags.
        if (change.On)
            SETBIT(flags, change.Bit);
        else
            CLEARBIT(flags, change.Bit);
        if (flags == 0 && change.Bit == 4)
            flags = 1024;
        style.setFlags(int(flags));
        break;
    }
    }
}

// The primary texts of the set's text boxes (lines removed first), each changed, laid out
// again and its parts put back. A change of the text's size or style fits a label's frame to
// the text in it, so none of it is cut.
template <typename F>
long ForEachTextBox(vd::SelectionSet &set, F change, bool fitLabels = false)
{
    vd::Document &doc = MainDrawing();
    // Lines go first, so only the primary texts and the other parts are walked.
    RemoveTextBoxLinesFromSelection(set);
    long n = 0;
    const std::vector<vd::EntityPtr> items = set.items();
    for (const vd::EntityPtr &e : items) {
        if (!e || ISOBJECTPARTOFTEXTBOX(e->url()) != 1)
            continue;
        auto text = vd::entityCast<vd::TextEnt>(e);
        if (!text)
            continue;
        // With fitLabels the change is handed to ChangeTextBoxStyle, which also fits a label's
        // frame to the text, instead of being run directly.
        if (fitLabels)
            ChangeTextBoxStyle(doc, e, change);
        else
            change(*text);
        UpdateTextBox(doc, e, true);
        // After the layout, the text box's handles, found through URL field 6, are added back to
        // the set.
        AddHandlesToSelection(doc, TextBoxUrlField(*e, 6), set);
        ++n;
    }
    return n;
}
} // namespace

long SetSelectionFont(const FontChangeValue &change, const QString &setName)
{
    vd::SelectionSet *set = FindSet(setName);
    if (!set || set->count() == 0)
        return 0;
    // The first object decides the path for the whole set: text boxes, dimensions, or neither
    // (returns 0).
    const vd::EntityPtr first = set->items().front();
    try {
        if (first && ISOBJECTPARTOFTEXTBOX(first->url()) != 0) {
            return ForEachTextBox(*set, [&](vd::TextEnt &text) {
                // A height change goes straight onto the text; the other changes go through a copy
                // of its style.
                if (change.Kind == FontChange::Height) {
                    text.setHeight(change.Height);
                    return;
                }
                vd::TextStyle copy = StyleCopy(text.styleName());
                ChangeStyle(copy, change);
                text.setStyleName(ResolveTextStyle(copy));
            }, true);
        }
        if (first && first->kind() == vd::EntityKind::Dimension) {
            long n = 0;
            const std::vector<vd::EntityPtr> items = set->items();
            for (const vd::EntityPtr &e : items) {
                auto dim = vd::entityCast<vd::DimensionEnt>(e);
                if (!dim)
                    continue;
                const vd::DimStyle *style = MainDrawing().dimStyles().find(dim->styleName());
                // A dimension without a known style starts from a default style.
                vd::DimStyle copy = style ? vd::DimStyle(*style) : vd::DimStyle();
                if (change.Kind == FontChange::Height) {
                    copy.setTextHeight(change.Height);
                } else {
                    vd::TextStyle text = StyleCopy(copy.textStyleName());
                    ChangeStyle(text, change);
                    copy.setTextStyleName(ResolveTextStyle(text));
                }
                // The changed copy is resolved to an equal existing dimension style or added as a
                // new one.
                dim->setStyleName(ResolveDimensionStyle(copy));
                ++n;
            }
            return n;
        }
    } catch (...) {
    }
    return 0;
}

long SetSelectionTextAlignment(bool horizontal, long value, const QString &setName)
{
    vd::SelectionSet *set = FindSet(setName);
    if (!set || set->count() == 0)
        return 0;
    try {
        return ForEachTextBox(*set, [&](vd::TextEnt &text) {
            if (horizontal) {
                // Horizontal alignment is set on the text; vertical alignment is kept in URL field
                // 3.
                text.setHorJustify(int(value));
            } else {
                QString url = text.url();
                SetDelimitedField(url, 3, QString::number(value), QString(QChar(127)));
                text.setUrl(url);
            }
        });
    } catch (...) {
    }
    return 0;
}
