#include "properties/model/selection_getters.h"

#include "canvas/model/style_tables.h"
#include "canvas/model/text_dim_styles.h"
#include "document/model/main_drawing.h"
#include "document/model/object_kind.h"
#include "document/model/project_inventory.h"
#include "platform/qvl/geometry.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_document.h"
#include "shell/core/delimited.h"
#include "shell/core/numbers.h"

#include <cfenv>
#include <cmath>
#include <functional>
#include <numbers>

namespace {
const QString Comma = QStringLiteral(",");

enum class Step { Use, Skip, Stop };

using Classify = std::function<Step(const vd::Entity &)>;

vd::SelectionSet *FindSet(const QString &name) { return MainDrawing().sets().find(name); }

QString LabelField(const vd::Entity &e, int n) { return GetDelimitedField(e.label(), n, Comma); }

double Number(const QString &text)
{
    bool ok = false;
    const double v = NumberFromText(text, &ok);
    return ok ? v : 0;
}

double LabelNumber(const vd::Entity &e, int n) { return Number(LabelField(e, n)); }
long ItemTypeOf(const vd::Entity &e) { return RoundHalfEven(LabelNumber(e, 3)); }
int Role(const vd::Entity &e) { return ISOBJECTPARTOFTEXTBOX(e.url()); }
bool Is(const vd::Entity &e, vd::EntityKind k) { return e.kind() == k; }

template <class T> const T &As(const vd::Entity &e)
{
    const T *p = dynamic_cast<const T *>(&e);
    if (!p)
        throw vd::DrawError(vd::DrawError::ObjectMissing, QStringLiteral("Object does not support this property"));
    return *p;
}

bool ExactlyEqual(double a, double b) { return a == b; }
bool EqualAt3(double a, double b) { return RoundHalfEven(a, 3) == RoundHalfEven(b, 3); }

// The common-value walk: -2 at a stopping object, the first value taken while the value is
// still -2, -1 once an object differs (then only stopping objects matter).
double CommonValue(const QString &setName, const Classify &classify, const std::function<double(const vd::Entity &)> &valueOf,
                   const std::function<bool(double, double)> &equal = ExactlyEqual,
                   const std::function<double(double)> &firstValue = nullptr)
{
    vd::SelectionSet *set = FindSet(setName);
    if (!set || set->count() == 0)
        return -2;
    double value = -2;
    try {
        for (const vd::EntityPtr &e : set->items()) {
            const Step step = classify(*e);
            if (step == Step::Stop)
                return -2;
            if (step == Step::Skip)
                continue;
            if (value == -2) {
                value = valueOf(*e);
                if (firstValue)
                    value = firstValue(value);
            } else if (value != -1 && !equal(valueOf(*e), value)) {
                value = -1;
            }
        }
    } catch (const std::exception &) {
        return -2;
    }
    return value;
}

// The state-and-text walk: the first relevant object sets the text (state 1), a differing
// later one empties it (state -1), a stopping object ends the walk with state -2.
long CommonText(QString &text, const QString &setName, const Classify &classify,
                const std::function<QString(const vd::Entity &)> &textOf, Qt::CaseSensitivity cs = Qt::CaseSensitive,
                const std::function<QString(const QString &)> &firstText = nullptr)
{
    text.clear();
    long state = -2;
    vd::SelectionSet *set = FindSet(setName);
    if (!set)
        return state;
    try {
        for (const vd::EntityPtr &e : set->items()) {
            const Step step = classify(*e);
            if (step == Step::Stop)
                return -2;
            if (step == Step::Skip || state == -1)
                continue;
            const QString t = textOf(*e);
            if (state == -2) {
                text = firstText ? firstText(t) : t;
                state = 1;
            } else if (t.compare(text, cs) != 0) {
                text.clear();
                state = -1;
            }
        }
    } catch (const std::exception &) {
        return -2;
    }
    return state;
}

Classify StopAt(std::initializer_list<vd::EntityKind> kinds)
{
    const std::vector<vd::EntityKind> list(kinds);
    return [list](const vd::Entity &e) {
        for (vd::EntityKind k : list)
            if (e.kind() == k)
                return Step::Stop;
        return Step::Use;
    };
}

const auto InsertImageDimText = {vd::EntityKind::Insert, vd::EntityKind::Image, vd::EntityKind::Dimension, vd::EntityKind::Text};

bool IsArc(const vd::Entity &e) { return Is(e, vd::EntityKind::Polyline) && ItemTypeOf(e) == -6; }
} // namespace

long RoundHalfEven(double value)
{
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    std::fesetround(previous);
    return long(r);
}

double RoundHalfEven(double value, int decimals)
{
    const double f = std::pow(10.0, decimals);
    const double scaled = value * f;
    // The decimal text of the value decides the half (1.2345 is a half, not 1.23449999).
    const double fixed = QString::number(scaled, 'g', 15).toDouble();
    return double(RoundHalfEven(fixed)) / f;
}

long ConvertInchesToPoints(double inches) { return RoundHalfEven(inches / (1.0 / 72.0)); }

long GetSelectionPenColor(const QString &setName)
{
    return long(CommonValue(
        setName,
        [](const vd::Entity &e) {
            if (Is(e, vd::EntityKind::Image))
                return Step::Stop;
            const int role = Role(e);
            return role >= 1 && role <= 3 ? Step::Skip : Step::Use;
        },
        [](const vd::Entity &e) { return double(e.penColor().colorIndex()); }));
}

long GetSelectionPenStyle(const QString &setName)
{
    const double v = CommonValue(setName, StopAt(InsertImageDimText), [](const vd::Entity &e) { return double(e.penStyle()); });
    if (v >= 0)
        return FindPenStyleIndex(long(v));
    return long(v);
}

double GetSelectionPenWidth(const QString &setName)
{
    return CommonValue(setName, StopAt(InsertImageDimText), [](const vd::Entity &e) { return e.penWidth(); });
}

double GetSelectionFillMode(const QString &setName)
{
    return CommonValue(
        setName,
        [](const vd::Entity &e) {
            const vd::EntityKind k = e.kind();
            if (k != vd::EntityKind::Rect && k != vd::EntityKind::Circle && k != vd::EntityKind::Ellipse
                && k != vd::EntityKind::Polyline)
                return Step::Stop;
            return IsArc(e) ? Step::Stop : Step::Use;
        },
        [](const vd::Entity &e) { return double(e.fillMode()); });
}

double GetSelectionFillColor(const QString &setName)
{
    return CommonValue(
        setName,
        [](const vd::Entity &e) {
            if (Is(e, vd::EntityKind::Insert) || Is(e, vd::EntityKind::Image))
                return Step::Stop;
            const int role = Role(e);
            return role >= 2 && role <= 4 ? Step::Skip : Step::Use;
        },
        [](const vd::Entity &e) {
            // The text colour of a text box is its primary part's pen.
            return double(Role(e) == 1 ? e.penColor().colorIndex() : e.fillColor().colorIndex());
        });
}

double GetSelectionFillBackColor(const QString &setName)
{
    return CommonValue(
        setName,
        [](const vd::Entity &e) {
            if (Is(e, vd::EntityKind::Insert) || Is(e, vd::EntityKind::Image))
                return Step::Stop;
            const int role = Role(e);
            return role >= 1 && role <= 3 ? Step::Skip : Step::Use;
        },
        [](const vd::Entity &e) {
            return double(Role(e) == 4 ? e.fillColor().colorIndex() : e.fillBkColor().colorIndex());
        });
}

QString GetSelectionHatchBlock(const QString &setName)
{
    const QString NotSupported = QStringLiteral("_NOT_SUPPORTED_");
    vd::SelectionSet *set = FindSet(setName);
    if (!set || set->count() == 0)
        return NotSupported;
    QString value = QStringLiteral("_NOT_SET_");
    for (const vd::EntityPtr &e : set->items()) {
        if (Is(*e, vd::EntityKind::Insert) || Is(*e, vd::EntityKind::Image) || Is(*e, vd::EntityKind::Text))
            return NotSupported;
        const QString name = e->hatchBlock().trimmed().toUpper();
        if (value == QLatin1String("_NOT_SET_"))
            value = name;
        else if (value != QLatin1String("_MIXED_BLOCKS_") && name != value)
            value = QStringLiteral("_MIXED_BLOCKS_");
    }
    return value;
}

long GetSelectionHatchScaleIndex(const QString &setName)
{
    return long(CommonValue(setName, StopAt({vd::EntityKind::Insert, vd::EntityKind::Text}),
                            [](const vd::Entity &e) { return double(RoundHalfEven(LabelNumber(e, 18))); }));
}

long GetSelectionHatchAngle(const QString &setName)
{
    double v = CommonValue(setName, StopAt({vd::EntityKind::Insert, vd::EntityKind::Text}),
                           [](const vd::Entity &e) { return e.hatchAngle(); });
    if (v > -1)
        v = RadiansToDegrees(v);
    return RoundHalfEven(v);
}

double GetSelectionPolylineBulge(const QString &setName)
{
    return CommonValue(
        setName, [](const vd::Entity &e) { return IsArc(e) ? Step::Use : Step::Stop; },
        [](const vd::Entity &e) { return As<vd::PolylineEnt>(e).vertexAt(0).bulge; });
}

double GetSelectionWireBulge(const QString &setName)
{
    return CommonValue(
        setName,
        [](const vd::Entity &e) {
            const bool sweeping = Is(e, vd::EntityKind::Polyline) && ItemTypeOf(e) == 254
                                  && RoundHalfEven(LabelNumber(e, 4)) == 3;
            return sweeping ? Step::Use : Step::Stop;
        },
        [](const vd::Entity &e) { return As<vd::PolylineEnt>(e).vertexAt(0).bulge; });
}

long GetSelectionTextBoxText(QString &text, const QString &setName)
{
    return CommonText(
        text, setName,
        [](const vd::Entity &e) {
            const int role = Role(e);
            if (role == 0)
                return Step::Stop;
            return role == 1 ? Step::Use : Step::Skip;
        },
        [](const vd::Entity &e) { return GetDelimitedField(e.url(), 4, DataStringDelimiter()); });
}

long GetSelectionTextBoxOpaque(const QString &setName)
{
    return long(CommonValue(
        setName,
        [](const vd::Entity &e) {
            const int role = Role(e);
            if (role == 0)
                return Step::Stop;
            return role == 4 ? Step::Use : Step::Skip;
        },
        [](const vd::Entity &e) { return e.highLight() == 2 ? 1.0 : 0.0; }));
}

namespace {
// Merges one object's font into the common record: the first sets every field, later ones
// mark what differs.
void MergeStyle(TextStyleInfo &common, const TextStyleInfo &one, bool first)
{
    if (first) {
        common = one;
        return;
    }
    if (!common.FontName.isEmpty() && common.FontName != one.FontName)
        common.FontName.clear();
    auto merge = [](long &c, long v) {
        if (c != -1 && c != v)
            c = -1;
    };
    merge(common.PointSize, one.PointSize);
    merge(common.Bold, one.Bold);
    merge(common.Italic, one.Italic);
    merge(common.Underline, one.Underline);
    merge(common.Strikeout, one.Strikeout);
    merge(common.TextFlag1, one.TextFlag1);
    merge(common.TextFlag2, one.TextFlag2);
    merge(common.HorizontalAlignment, one.HorizontalAlignment);
    merge(common.VerticalAlignment, one.VerticalAlignment);
}

void FontBits(TextStyleInfo &s, long flags)
{
    s.Bold = EXAMINEBIT(flags, 1);
    s.Italic = EXAMINEBIT(flags, 2);
    s.Underline = EXAMINEBIT(flags, 3);
    s.Strikeout = EXAMINEBIT(flags, 4);
}

const vd::TextStyle &StyleOf(const vd::Document *doc, const QString &name)
{
    const vd::TextStyle *style = doc ? doc->textStyles().find(name) : nullptr;
    if (!style)
        throw vd::DrawError(vd::DrawError::ObjectMissing, QStringLiteral("Text style missing"));
    return *style;
}
} // namespace

void GetSelectionTextStyle(TextStyleInfo &style, const QString &setName)
{
    style = TextStyleInfo();
    vd::SelectionSet *set = FindSet(setName);
    if (!set)
        return;
    TextStyleInfo common;
    bool first = true;
    try {
        for (const vd::EntityPtr &e : set->items()) {
            const int role = Role(*e);
            if (role == 0)
                return;
            if (role != 1)
                continue;
            const auto &text = As<vd::TextEnt>(*e);
            const vd::TextStyle &ts = StyleOf(text.document(), text.styleName());
            TextStyleInfo one;
            one.FontName = ts.fontName();
            one.PointSize = ConvertInchesToPoints(text.height());
            FontBits(one, ts.flags());
            one.TextFlag1 = EXAMINEBIT(long(text.flag()), 1);
            one.TextFlag2 = EXAMINEBIT(long(text.flag()), 2);
            one.HorizontalAlignment = text.horJustify();
            one.VerticalAlignment = RoundHalfEven(Number(GetDelimitedField(text.url(), 3, DataStringDelimiter())));
            MergeStyle(common, one, first);
            first = false;
        }
    } catch (const std::exception &) {
        return;
    }
    style = common;
}

void GetSelectionDimensionTextStyle(TextStyleInfo &style, const QString &setName)
{
    style = TextStyleInfo();
    vd::SelectionSet *set = FindSet(setName);
    if (!set)
        return;
    TextStyleInfo common;
    bool first = true;
    try {
        for (const vd::EntityPtr &e : set->items()) {
            if (!Is(*e, vd::EntityKind::Dimension))
                return;
            const auto &dim = As<vd::DimensionEnt>(*e);
            const vd::DimStyle *ds = dim.document() ? dim.document()->dimStyles().find(dim.styleName()) : nullptr;
            if (!ds)
                return;
            const vd::TextStyle &ts = StyleOf(dim.document(), ds->textStyleName());
            TextStyleInfo one;
            one.FontName = ts.fontName();
            one.PointSize = ConvertInchesToPoints(ds->textHeight());
            FontBits(one, ts.flags());
            MergeStyle(common, one, first);
            first = false;
        }
    } catch (const std::exception &) {
        return;
    }
    style = common;
}

long GetSelectionDimensionText(QString &text, const QString &setName)
{
    return CommonText(
        text, setName, [](const vd::Entity &e) { return Is(e, vd::EntityKind::Dimension) ? Step::Use : Step::Stop; },
        [](const vd::Entity &e) { return GetDelimitedField(e.url(), 2, DataStringDelimiter()); });
}

double GetSelectionDimensionAutoText(const QString &setName)
{
    return CommonValue(
        setName, [](const vd::Entity &e) { return Is(e, vd::EntityKind::Dimension) ? Step::Use : Step::Stop; },
        [](const vd::Entity &e) { return Number(GetDelimitedField(e.url(), 1, DataStringDelimiter())); });
}

namespace {
// Length of an extension line: from the definition point to the dimension line through
// LinePosition at angle r, along r + 90 degrees.
double ExtensionLength(vd::Pt defPoint, vd::Pt linePosition, double r)
{
    const double across = ROTATERADIANSVALUE(r, std::numbers::pi / 2);
    const std::optional<vd::Pt> foot = GetDimensionLineIntersection(defPoint, across, linePosition, r);
    if (!foot)
        throw vd::DrawError(vd::DrawError::InvalidCall, QStringLiteral("No intersection"));
    return vd::distance(defPoint, *foot);
}

Classify DimensionsOnly()
{
    return [](const vd::Entity &e) { return Is(e, vd::EntityKind::Dimension) ? Step::Use : Step::Stop; };
}
} // namespace

double GetSelectionDimExtLine1(const QString &setName)
{
    return CommonValue(
        setName, DimensionsOnly(),
        [](const vd::Entity &e) {
            const auto &d = As<vd::DimensionEnt>(e);
            return ExtensionLength(d.defPoint1(), d.linePosition(), LabelNumber(e, 9));
        },
        EqualAt3, [](double first) { return RoundHalfEven(first, 3); });
}

double GetSelectionDimExtLine2(const QString &setName)
{
    return CommonValue(
        setName, DimensionsOnly(),
        [](const vd::Entity &e) {
            const auto &d = As<vd::DimensionEnt>(e);
            return ExtensionLength(d.defPoint2(), d.linePosition(), d.rotation());
        },
        EqualAt3);
}

double GetSelectionRotation(const QString &setName)
{
    vd::SelectionSet *set = FindSet(setName);
    if (!set || set->count() == 0)
        return -2;
    double value = -2;
    for (const vd::EntityPtr &e : set->items()) {
        const double r = LabelNumber(*e, 9);
        if (value == -2)
            value = r;
        else if (value != -999 && r != value)
            value = -999;
    }
    if (value > -1)
        value = RadiansToDegrees(value);
    return value;
}

double GetSelectionScale(const QString &setName)
{
    return CommonValue(
        setName,
        [](const vd::Entity &e) {
            if (!Is(e, vd::EntityKind::Insert))
                return Step::Stop;
            const long t = ItemTypeOf(e);
            if (t == 10101 || t == 10201)
                return Step::Use;
            const long main = RoundHalfEven(LabelNumber(e, 1)), sub = RoundHalfEven(LabelNumber(e, 2));
            return main == 1 && (sub == 4 || sub == 5) && t > 0 ? Step::Use : Step::Stop;
        },
        [](const vd::Entity &e) {
            const long t = ItemTypeOf(e);
            if (t == 10101 || t == 10201)
                return As<vd::InsertEnt>(e).xScale();
            return LabelNumber(e, 10) / 100.0;
        });
}

double GetSelectionScaleReference(const QString &setName)
{
    return CommonValue(
        setName,
        [](const vd::Entity &e) {
            const int role = Role(e);
            return role >= 2 && role <= 4 ? Step::Skip : Step::Use;
        },
        [](const vd::Entity &e) {
            const long t = ItemTypeOf(e);
            return t == 10101 || t == 10201 ? LabelNumber(e, 15) : double(MeasuringScaleReference(e.label()));
        });
}

long GetSelectionLabelField16(QString &text, const QString &setName)
{
    return CommonText(
        text, setName, [](const vd::Entity &e) { return LabelField(e, 16).trimmed().isEmpty() ? Step::Stop : Step::Use; },
        [](const vd::Entity &e) { return LabelField(e, 16); }, Qt::CaseInsensitive);
}

long GetSelectionMainInventoryIndex(const QString &setName)
{
    vd::SelectionSet *set = FindSet(setName);
    if (!set || set->count() == 0)
        return 0;
    long value = -2;
    bool first = true;
    for (const vd::EntityPtr &e : set->items()) {
        const QStringList fields = e->label().split(Comma);
        if (fields.size() < 16)
            continue;
        if (fields[15].trimmed().isEmpty())
            return -2;
        const long index = RoundHalfEven(Number(fields[14]));
        if (first) {
            value = index > SymbolDBInfoCount() ? 0 : index;
            first = false;
        } else if (value != -1 && index != value) {
            value = -1;
        }
    }
    return value;
}

long GetSelectionSmartBlockDescription(QString &text, const QString &setName)
{
    return CommonText(
        text, setName, [](const vd::Entity &e) { return ItemTypeOf(e) == 10101 ? Step::Use : Step::Stop; },
        [](const vd::Entity &e) { return LabelField(e, 13); }, Qt::CaseSensitive,
        [](const QString &first) {
            return first.trimmed().isEmpty() ? QStringLiteral("<No Description Available>") : first;
        });
}

ImageNameValue GetCommonImageFileName(const QString &setName)
{
    vd::SelectionSet *set = FindSet(setName);
    if (!set || set->count() == 0)
        return ImageNameValue::Of(-2);
    // Images name their source in the tool tip; a blank one reads as "<No File Name>".
    auto nameOf = [](const vd::Entity &e) {
        const QString t = e.toolTip().trimmed();
        return t.isEmpty() ? QStringLiteral("<No File Name>") : t;
    };
    QString stored;
    bool differ = false;
    for (const vd::EntityPtr &e : set->items()) {
        if (!Is(*e, vd::EntityKind::Image))
            return ImageNameValue::Of(-2);
        if (stored.isEmpty())
            stored = nameOf(*e);
        else if (nameOf(*e).toUpper() != stored.toUpper())
            differ = true;
    }
    return differ ? ImageNameValue::Of(-1) : ImageNameValue::Of(stored);
}

namespace {
// The size kind of an object and its width and height (-2 for none); kind 0 when its item
// type has no size.
struct SizeOf
{
    long WidthKind = 0;
    long HeightKind = 0;
    double Width = -2;
    double Height = -2;
};

SizeOf MeasureObject(const vd::Entity &e)
{
    SizeOf s;
    const long main = RoundHalfEven(LabelNumber(e, 1)), sub = RoundHalfEven(LabelNumber(e, 2));
    const long t = ItemTypeOf(e);
    if (main == 1 && sub == 1 && t == 1)
        return {1, 1, LabelNumber(e, 11), LabelNumber(e, 12)};
    switch (t) {
    case -3:
        return {2, 2, std::abs(As<vd::RectEnt>(e).width()), std::abs(As<vd::RectEnt>(e).height())};
    case -11:
        return {3, 3, std::abs(As<vd::RectEnt>(e).width()), std::abs(As<vd::RectEnt>(e).height())};
    case -1: {
        const auto &l = As<vd::LineEnt>(e);
        return {4, 0, vd::distance(l.startPoint(), l.endPoint()), -2};
    }
    case -4:
        return {5, 0, 2 * As<vd::CircleEnt>(e).radius(), -2};
    case -10:
        return {6, 0, As<vd::DimensionEnt>(e).dimLength(), -2};
    case -7:
        return {7, 4, std::abs(As<vd::RectEnt>(e).width()), std::abs(As<vd::RectEnt>(e).height())};
    case 10201: {
        const vd::EntityPtr copy = As<vd::InsertEnt>(e).clone();
        auto *level = dynamic_cast<vd::InsertEnt *>(copy.get());
        level->setRotation(0);
        const vd::Box box = level->bbox();
        return {8, 5, box.width(), box.height()};
    }
    case -2: {
        const vd::Box box = As<vd::PolylineEnt>(e).bbox();
        return {9, 9, box.width(), box.height()};
    }
    default:
        return s;
    }
}

double CommonSize(long kind, const QString &setName, bool width)
{
    vd::SelectionSet *set = FindSet(setName);
    if (!set || set->count() == 0)
        return -2;
    double value = -2;
    bool first = true;
    try {
        for (const vd::EntityPtr &e : set->items()) {
            const int role = Role(*e);
            if (role == 1 || role == 2 || role == 4)
                continue;
            const SizeOf s = MeasureObject(*e);
            const long k = width ? s.WidthKind : s.HeightKind;
            if (k == 0)
                return -2;
            if (kind == 0)
                kind = k;
            if (k != kind)
                return -2;
            const double v = width ? s.Width : s.Height;
            if (first) {
                value = v;
                first = false;
            } else if (value != -1 && !EqualAt3(v, value)) {
                value = -1;
            }
        }
    } catch (const std::exception &) {
        return -2;
    }
    return value;
}
} // namespace

double GetSelectionWidth(long kind, const QString &setName) { return CommonSize(kind, setName, true); }
double GetSelectionHeight(long kind, const QString &setName) { return CommonSize(kind, setName, false); }
