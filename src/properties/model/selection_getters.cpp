/*
 * Works out what the properties pane shows for each property of a selection set's objects: a
 * common value, a marker that they differ, or a marker that the property does not apply. Each
 * property is a walk with a Take method, fed one ObjectRead per object in set order, that returns
 * false once its answer is fixed. The GetSelection functions each run one walk through Walked.
 * ReadSelectionSummary feeds all walks from one or two passes over the working and named sets,
 * then copies the answers into SelectionInfo. ObjectRead caches field offsets and numbers, so many
 * walks share one parse per object.
 */
#include "properties/model/selection_getters.h"

#include "canvas/model/style_tables.h"
#include "canvas/model/text_dim_styles.h"
#include "document/model/main_drawing.h"
#include "document/model/object_kind.h"
#include "document/model/project_inventory.h"
#include "inventory/project/object_inventory_links.h"
#include "platform/qvl/geometry.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_document.h"
#include "shell/core/delimited.h"
#include "shell/core/numbers.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {
// Use takes the object's value, Skip passes it over, and Stop ends the walk with the answer for a
// property that does not apply.
enum class Step { Use, Skip, Stop };

// Looks in the main drawing's sets. A missing name gives null, and the walks then take no object
// and keep their starting answers.
vd::SelectionSet *FindSet(const QString &name) { return MainDrawing().sets().find(name); }

// Text that is not a number reads as 0.
double Number(QStringView text)
{
    bool ok = false;
    const double v = NumberFromText(text, &ok);
    return ok ? v : 0;
}

// One object as the getters read it: its label cut into fields once, a field's number and the
// text-box role read once when first asked. The summary reads every object of a selection
// this way in one walk.
class ObjectRead
{
public:
    // Keeps references to the entity and its label, so an ObjectRead is used only while its entity
    // lives. Cutting and number reading wait until a getter first asks.
    explicit ObjectRead(const vd::Entity &e) : E(e), m_label(e.label()) {}
    const vd::Entity &E;

    // Field n (from 1) of the label; empty when it has none.
    QStringView Field(int n) const
    {
        // Fields 1 to Kept slice the label at cached offsets; later fields, whose offsets are not
        // kept, go through DelimitedFieldView. Example: "a,,7" gives starts 0, 2, 3, so field 2 is
        // empty and field 3 is "7".
        Cut();
        if (n < 1 || n > m_count)
            return {};
        if (n > Kept)
            return DelimitedFieldView(m_label, n, u",").value_or(QStringView());
        // A field ends one before the next field's start, which drops the comma; the last field
        // runs to the end of the label.
        const qsizetype end = n < m_count ? m_starts[size_t(n)] - 1 : m_label.size();
        return QStringView(m_label).sliced(m_starts[size_t(n - 1)], end - m_starts[size_t(n - 1)]);
    }
    // The fields as QString::split counts them (an empty label is one empty field).
    qsizetype FieldCount() const
    {
        // An empty label leaves m_count at 0, reported as 1 to match QString::split.
        Cut();
        return std::max<qsizetype>(m_count, 1);
    }
    // The number field n holds; 0 when none.
    double Number(int n) const
    {
        // Fields past Kept are parsed on every call; the first Kept fields are parsed once and
        // remembered.
        if (n < 1 || n > Kept)
            return ::Number(Field(n));
        Read(n);
        return m_numbers[size_t(n)];
    }
    // That number rounded, halves to the even neighbour.
    long Whole(int n) const
    {
        if (n < 1 || n > Kept)
            return RoundHalfEven(Number(n));
        Read(n);
        return m_wholes[size_t(n)];
    }
    long ItemType() const { return Whole(3); }
    int Role() const
    {
        if (m_role < 0)
            m_role = ISOBJECTPARTOFTEXTBOX(E.url());
        return m_role;
    }
    bool Is(vd::EntityKind k) const { return E.kind() == k; }

private:
    static constexpr int Kept = 24;
    // Most fields hold a few digits: read as the number reader and the rounding would read them.
    void Read(int n) const
    {
        // One bit per field marks it as read. Fields 1 to 24 fit in the 32-bit mask.
        if (m_numbersRead & (1u << n))
            return;
        const QStringView f = Field(n);
        long whole = 0;
        const qsizetype from = f.startsWith(QLatin1Char('-')) ? 1 : 0;
        // At most nine digits after an optional minus stay below 10^9, within a 32-bit long.
        // Anything else, such as "3.5", "1e3" or " 7", goes to the general reader and
        // RoundHalfEven.
        bool plain = f.size() > from && f.size() - from <= 9;
        for (qsizetype i = from; plain && i < f.size(); ++i) {
            plain = f[i] >= QLatin1Char('0') && f[i] <= QLatin1Char('9');
            whole = whole * 10 + (f[i].unicode() - u'0');
        }
        if (plain && !(from == 1 && whole == 0)) { // "-0" is the number -0
            whole = from == 1 ? -whole : whole;
            m_numbers[size_t(n)] = double(whole);
            m_wholes[size_t(n)] = whole;
        } else {
            m_numbers[size_t(n)] = ::Number(f);
            m_wholes[size_t(n)] = RoundHalfEven(m_numbers[size_t(n)]);
        }
        m_numbersRead |= 1u << n;
    }
    // Runs once, as m_count leaves -1. Every comma is counted, so m_count is the full field count,
    // but starts are stored only up to index Kept, enough to end field Kept.
    void Cut() const
    {
        if (m_count >= 0)
            return;
        m_count = 0;
        if (m_label.isEmpty())
            return;
        const QChar *p = m_label.constData();
        m_starts[0] = 0;
        m_count = 1;
        for (qsizetype i = 0; i < m_label.size(); ++i) {
            if (p[i] != QLatin1Char(','))
                continue;
            if (m_count <= Kept)
                m_starts[size_t(m_count)] = i + 1;
            ++m_count;
        }
    }
    const QString &m_label;
    mutable qsizetype m_count = -1;
    mutable std::array<qsizetype, Kept + 1> m_starts{};
    mutable std::array<double, Kept + 1> m_numbers{};
    mutable std::array<long, Kept + 1> m_wholes{};
    mutable quint32 m_numbersRead = 0;
    mutable int m_role = -1;
};

// A wrong kind throws DrawError. Each walk that uses As catches it and ends as if the object had
// stopped it.
template <class T> const T &As(const ObjectRead &o)
{
    const T *p = dynamic_cast<const T *>(&o.E);
    if (!p)
        throw vd::DrawError(vd::DrawError::ObjectMissing, QStringLiteral("Object does not support this property"));
    return *p;
}

bool ExactlyEqual(double a, double b) { return a == b; }
// Compares at three decimals: 1.0004 and 1.0001 are equal, 1.0004 and 1.0006 are not.
bool EqualAt3(double a, double b) { return RoundHalfEven(a, 3) == RoundHalfEven(b, 3); }

// Every getter is a walk: it takes the set's objects in order and answers false once it has
// its answer. Alone it walks the set; the summary walks the set once for all of them.
template <class Walk> Walk Walked(const QString &setName, Walk walk)
{
    // A missing set returns the walk untouched, so its starting answer stands, -2 for the
    // common-value walks.
    if (vd::SelectionSet *set = FindSet(setName))
        for (const vd::EntityPtr &e : set->items())
            if (!walk.Take(ObjectRead(*e)))
                break;
    return walk;
}

// One object of a common walk: a stopping object, or one whose property cannot be read, ends
// the walk with `answer` set to `stopped`; a skipped one passes; any other goes to `use`.
template <class Classify, class Answer, class Use>
bool TakeClassified(Classify &classify, const ObjectRead &o, Answer &answer, Answer stopped, Use use)
{
    // Any std::exception from classifying or from use, such as As's DrawError, counts as a
    // stopping object.
    try {
        const Step step = classify(o);
        if (step == Step::Stop) {
            answer = stopped;
            return false;
        }
        if (step != Step::Skip)
            use();
    } catch (const std::exception &) {
        answer = stopped;
        return false;
    }
    return true;
}

// The common-value walk: -2 at a stopping object, the first value taken while the value is
// still -2, -1 once an object differs (then only stopping objects matter).
template <class Classify, class ValueOf> struct CommonValue
{
    Classify classify;
    ValueOf valueOf;
    // equal decides whether a later value differs. firstValue, when set, reshapes only the first
    // value; DimExtLine1Walk rounds it to three decimals.
    bool (*equal)(double, double) = ExactlyEqual;
    double (*firstValue)(double) = nullptr;
    double value = -2;

    bool Take(const ObjectRead &o)
    {
        // Example: values 3, 3, 5 leave 3, 3, then -1. A stopping object after that still turns -1
        // into -2.
        return TakeClassified(classify, o, value, -2.0, [&] {
            if (value == -2) {
                value = valueOf(o);
                if (firstValue)
                    value = firstValue(value);
            } else if (value != -1 && !equal(valueOf(o), value)) {
                value = -1;
            }
        });
    }
};
template <class Classify, class ValueOf>
CommonValue<Classify, ValueOf> CommonValueOf(Classify classify, ValueOf valueOf, bool (*equal)(double, double) = ExactlyEqual,
                                             double (*firstValue)(double) = nullptr)
{
    return {classify, valueOf, equal, firstValue};
}

// Lets text walks use getters that return either a QString or a QStringView; a view is copied into
// an owned string before it is stored.
QString Owned(const QString &text) { return text; }
QString Owned(QStringView text) { return text.toString(); }

// The state-and-text walk: the first relevant object sets the text (state 1), a differing
// later one empties it (state -1), a stopping object ends the walk with state -2.
template <class Classify, class TextOf> struct CommonText
{
    Classify classify;
    TextOf textOf;
    Qt::CaseSensitivity cs = Qt::CaseSensitive;
    QString (*firstText)(const QString &) = nullptr;
    QString text;
    long state = -2;

    bool Take(const ObjectRead &o)
    {
        // After texts differ (state -1), objects are only classified, so a later stopping object
        // can still end the walk with -2.
        return TakeClassified(classify, o, state, -2L, [&] {
            if (state == -1)
                return;
            const auto t = textOf(o);
            if (state == -2) {
                text = firstText ? firstText(Owned(t)) : Owned(t);
                state = 1;
            } else if (QStringView(t).compare(text, cs) != 0) {
                text.clear();
                state = -1;
            }
        });
    }
    long Answer(QString &out) const
    {
        out = text;
        return state;
    }
};
template <class Classify, class TextOf>
CommonText<Classify, TextOf> CommonTextOf(Classify classify, TextOf textOf, Qt::CaseSensitivity cs = Qt::CaseSensitive,
                                          QString (*firstText)(const QString &) = nullptr)
{
    return {classify, textOf, cs, firstText, QString(), -2};
}

// The kinds are copied into the lambda because the initializer list's array lives only for this
// call.
auto StopAt(std::initializer_list<vd::EntityKind> kinds)
{
    std::vector<vd::EntityKind> list(kinds);
    return [list](const ObjectRead &o) {
        for (vd::EntityKind k : list)
            if (o.Is(k))
                return Step::Stop;
        return Step::Use;
    };
}

// Inserts, images, dimensions and texts stop the pen style and pen width walks.
const auto InsertImageDimText = {vd::EntityKind::Insert, vd::EntityKind::Image, vd::EntityKind::Dimension, vd::EntityKind::Text};

// An arc here is a polyline whose label field 3 holds -6.
bool IsArc(const ObjectRead &o) { return o.Is(vd::EntityKind::Polyline) && o.ItemType() == -6; }
double FirstVertexBulge(const ObjectRead &o) { return As<vd::PolylineEnt>(o).vertexAt(0).bulge; }

// Images stop the walk, and objects with text-box roles 1 to 3 are skipped, so only role 0 and 4
// objects give a pen colour.
auto PenColorWalk()
{
    return CommonValueOf(
        [](const ObjectRead &o) {
            if (o.Is(vd::EntityKind::Image))
                return Step::Stop;
            const int role = o.Role();
            return role >= 1 && role <= 3 ? Step::Skip : Step::Use;
        },
        [](const ObjectRead &o) { return double(o.E.penColor().colorIndex()); });
}

auto PenStyleWalk()
{
    return CommonValueOf(StopAt(InsertImageDimText), [](const ObjectRead &o) { return double(o.E.penStyle()); });
}

// A common pen style as the pane lists it: its index among the styles, or -1 / -2 as walked.
long PenStyleAnswer(double v) { return v >= 0 ? FindPenStyleIndex(long(v)) : long(v); }

auto PenWidthWalk() { return CommonValueOf(StopAt(InsertImageDimText), [](const ObjectRead &o) { return o.E.penWidth(); }); }

// Only rectangles, circles, ellipses and non-arc polylines take part; any other object stops the
// walk.
auto FillModeWalk()
{
    return CommonValueOf(
        [](const ObjectRead &o) {
            const vd::EntityKind k = o.E.kind();
            if (k != vd::EntityKind::Rect && k != vd::EntityKind::Circle && k != vd::EntityKind::Ellipse
                && k != vd::EntityKind::Polyline)
                return Step::Stop;
            return IsArc(o) ? Step::Stop : Step::Use;
        },
        [](const ObjectRead &o) { return double(o.E.fillMode()); });
}

// Inserts and images stop the walk and roles 2 to 4 are skipped. Role 1 parts give their pen
// colour, other objects their fill colour.
auto FillColorWalk()
{
    return CommonValueOf(
        [](const ObjectRead &o) {
            if (o.Is(vd::EntityKind::Insert) || o.Is(vd::EntityKind::Image))
                return Step::Stop;
            const int role = o.Role();
            return role >= 2 && role <= 4 ? Step::Skip : Step::Use;
        },
        [](const ObjectRead &o) {
            // The text colour of a text box is its primary part's pen.
            return double(o.Role() == 1 ? o.E.penColor().colorIndex() : o.E.fillColor().colorIndex());
        });
}

// Inserts and images stop the walk and roles 1 to 3 are skipped. Role 4 parts give their fill
// colour, other objects their fill back colour.
auto FillBackColorWalk()
{
    return CommonValueOf(
        [](const ObjectRead &o) {
            if (o.Is(vd::EntityKind::Insert) || o.Is(vd::EntityKind::Image))
                return Step::Stop;
            const int role = o.Role();
            return role >= 1 && role <= 3 ? Step::Skip : Step::Use;
        },
        [](const ObjectRead &o) {
            return double(o.Role() == 4 ? o.E.fillColor().colorIndex() : o.E.fillBkColor().colorIndex());
        });
}

// Names are trimmed and upper-cased before comparing, so " grid" and "GRID" agree. An empty set,
// or any insert, image or text, answers _NOT_SUPPORTED_.
struct HatchBlockWalk
{
    QString value = QStringLiteral("_NOT_SET_");
    bool seen = false, supported = true;
    bool Take(const ObjectRead &o)
    {
        seen = true;
        if (o.Is(vd::EntityKind::Insert) || o.Is(vd::EntityKind::Image) || o.Is(vd::EntityKind::Text)) {
            supported = false;
            return false;
        }
        const QString name = o.E.hatchBlock().trimmed().toUpper();
        if (value == QLatin1String("_NOT_SET_"))
            value = name;
        else if (value != QLatin1String("_MIXED_BLOCKS_") && name != value)
            value = QStringLiteral("_MIXED_BLOCKS_");
        return true;
    }
    QString Answer() const { return seen && supported ? value : QStringLiteral("_NOT_SUPPORTED_"); }
};

auto HatchScaleIndexWalk()
{
    return CommonValueOf(StopAt({vd::EntityKind::Insert, vd::EntityKind::Text}),
                         [](const ObjectRead &o) { return double(o.Whole(18)); });
}

auto HatchAngleWalk()
{
    return CommonValueOf(StopAt({vd::EntityKind::Insert, vd::EntityKind::Text}),
                         [](const ObjectRead &o) { return o.E.hatchAngle(); });
}

// -2 and -1 stay as they are. An angle in radians becomes whole degrees, for example 0.7854 gives
// 45.
long HatchAngleAnswer(double v)
{
    if (v > -1)
        v = RadiansToDegrees(v);
    return RoundHalfEven(v);
}

auto PolylineBulgeWalk()
{
    return CommonValueOf([](const ObjectRead &o) { return IsArc(o) ? Step::Use : Step::Stop; }, FirstVertexBulge);
}

// Only polylines of item type 254 with 3 in label field 4 take part; anything else stops the walk.
auto WireBulgeWalk()
{
    return CommonValueOf(
        [](const ObjectRead &o) {
            const bool sweeping = o.Is(vd::EntityKind::Polyline) && o.ItemType() == 254 && o.Whole(4) == 3;
            return sweeping ? Step::Use : Step::Stop;
        },
        FirstVertexBulge);
}

// Role 0 stops the walk. Only role 1 parts give a text, read from data field 4 of the URL; other
// roles pass.
auto TextBoxTextWalk()
{
    return CommonTextOf(
        [](const ObjectRead &o) {
            const int role = o.Role();
            if (role == 0)
                return Step::Stop;
            return role == 1 ? Step::Use : Step::Skip;
        },
        [](const ObjectRead &o) { return GetDelimitedField(o.E.url(), 4, DataStringDelimiter()); });
}

// Role 0 stops the walk. Only role 4 parts count, giving 1 when highLight() is 2 and 0 otherwise.
auto TextBoxOpaqueWalk()
{
    return CommonValueOf(
        [](const ObjectRead &o) {
            const int role = o.Role();
            if (role == 0)
                return Step::Stop;
            return role == 4 ? Step::Use : Step::Skip;
        },
        [](const ObjectRead &o) { return o.E.highLight() == 2 ? 1.0 : 0.0; });
}

// Merges one object's font into the common record: the first sets every field, later ones
// mark what differs.
void MergeStyle(TextStyleInfo &common, const TextStyleInfo &one, bool first)
{
    if (first) {
        common = one;
        return;
    }
    // A font name that differed stays empty, and a numeric field stays -1: sizes 10, 12, 10 end as
    // -1.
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

// Bits 1 to 4 of the style flags, as EXAMINEBIT reads them, give bold, italic, underline and
// strikeout.
void FontBits(TextStyleInfo &s, long flags)
{
    s.Bold = EXAMINEBIT(flags, 1);
    s.Italic = EXAMINEBIT(flags, 2);
    s.Underline = EXAMINEBIT(flags, 3);
    s.Strikeout = EXAMINEBIT(flags, 4);
}

// Throws when the document or the named style is missing, and the style walks turn that into their
// default record.
const vd::TextStyle &StyleOf(const vd::Document *doc, const QString &name)
{
    const vd::TextStyle *style = doc ? doc->textStyles().find(name) : nullptr;
    if (!style)
        throw vd::DrawError(vd::DrawError::ObjectMissing, QStringLiteral("Text style missing"));
    return *style;
}

// The common font of the objects a style is read from; the default record when an object
// ends the walk (or its style cannot be read).
struct StyleWalk
{
    TextStyleInfo common;
    bool first = true, ended = false;
    void Merge(const TextStyleInfo &one)
    {
        MergeStyle(common, one, first);
        first = false;
    }
    // Marks the walk ended and returns false, so Going stops feeding it and Answer gives the
    // default record.
    bool End()
    {
        ended = true;
        return false;
    }
    TextStyleInfo Answer() const { return ended ? TextStyleInfo() : common; }
};

struct TextStyleWalk : StyleWalk
{
    // Role 0 ends the walk, and roles other than 1 pass. Point size comes from the text height in
    // inches, and vertical alignment from data field 3.
    bool Take(const ObjectRead &o)
    {
        try {
            const int role = o.Role();
            if (role == 0)
                return End();
            if (role != 1)
                return true;
            const auto &text = As<vd::TextEnt>(o);
            const vd::TextStyle &ts = StyleOf(text.document(), text.styleName());
            TextStyleInfo one;
            one.FontName = ts.fontName();
            one.PointSize = ConvertInchesToPoints(text.height());
            FontBits(one, ts.flags());
            one.TextFlag1 = EXAMINEBIT(long(text.flag()), 1);
            one.TextFlag2 = EXAMINEBIT(long(text.flag()), 2);
            one.HorizontalAlignment = text.horJustify();
            one.VerticalAlignment = RoundHalfEven(Number(GetDelimitedField(text.url(), 3, DataStringDelimiter())));
            Merge(one);
        } catch (const std::exception &) {
            return End();
        }
        return true;
    }
};

struct DimensionTextStyleWalk : StyleWalk
{
    // A non-dimension, a missing dimension style or a missing text style ends the walk. The point
    // size comes from the dimension style's text height.
    bool Take(const ObjectRead &o)
    {
        try {
            if (!o.Is(vd::EntityKind::Dimension))
                return End();
            const auto &dim = As<vd::DimensionEnt>(o);
            const vd::DimStyle *ds = dim.document() ? dim.document()->dimStyles().find(dim.styleName()) : nullptr;
            if (!ds)
                return End();
            const vd::TextStyle &ts = StyleOf(dim.document(), ds->textStyleName());
            TextStyleInfo one;
            one.FontName = ts.fontName();
            one.PointSize = ConvertInchesToPoints(ds->textHeight());
            FontBits(one, ts.flags());
            Merge(one);
        } catch (const std::exception &) {
            return End();
        }
        return true;
    }
};

// Dimensions take part; any other object stops the walk.
Step DimensionsOnly(const ObjectRead &o) { return o.Is(vd::EntityKind::Dimension) ? Step::Use : Step::Stop; }

auto DimensionTextWalk()
{
    return CommonTextOf(DimensionsOnly,
                        [](const ObjectRead &o) { return GetDelimitedField(o.E.url(), 2, DataStringDelimiter()); });
}

// Data field 1 holds the mode SetSelectionDimensionDisplay writes. A missing field reads as 0.
auto DimensionAutoTextWalk()
{
    return CommonValueOf(DimensionsOnly,
                         [](const ObjectRead &o) { return Number(GetDelimitedField(o.E.url(), 1, DataStringDelimiter())); });
}

// Length of an extension line: from the definition point to the dimension line through
// LinePosition at angle r, along r + 90 degrees.
double ExtensionLength(vd::Pt defPoint, vd::Pt linePosition, double r)
{
    const double across = ROTATERADIANSVALUE(r, std::numbers::pi / 2);
    const std::optional<vd::Pt> foot = GetDimensionLineIntersection(defPoint, across, linePosition, r);
    // No intersection throws InvalidCall, which ends the walk with -2.
    if (!foot)
        throw vd::DrawError(vd::DrawError::InvalidCall, QStringLiteral("No intersection"));
    return vd::distance(defPoint, *foot);
}

// Only the first value is rounded; later ones are compared with it through EqualAt3.
double RoundAt3(double first) { return RoundHalfEven(first, 3); }

auto DimExtLine1Walk()
{
    return CommonValueOf(
        DimensionsOnly,
        [](const ObjectRead &o) {
            const auto &d = As<vd::DimensionEnt>(o);
            // The first extension line uses the angle in label field 9; the second, below, uses
            // the dimension's own rotation.
            return ExtensionLength(d.defPoint1(), d.linePosition(), o.Number(9));
        },
        EqualAt3, RoundAt3);
}

auto DimExtLine2Walk()
{
    return CommonValueOf(
        DimensionsOnly,
        [](const ObjectRead &o) {
            const auto &d = As<vd::DimensionEnt>(o);
            return ExtensionLength(d.defPoint2(), d.linePosition(), d.rotation());
        },
        EqualAt3);
}

// Every object takes part with label field 9 in radians. A differing one sets -999, and Answer
// converts only values above -1 to degrees, so -2 for an empty set and -999 pass through.
struct RotationWalk
{
    double value = -2;
    bool Take(const ObjectRead &o)
    {
        const double r = o.Number(9);
        if (value == -2)
            value = r;
        else if (value != -999 && r != value)
            value = -999;
        return true;
    }
    double Answer() const { return value > -1 ? RadiansToDegrees(value) : value; }
};

// Only inserts take part. Types 10101 and 10201 give their X scale. Category 1 with sub-category 4
// or 5 and a positive item type gives field 10 as a fraction, 150 giving 1.5; anything else stops
// the walk.
auto ScaleWalk()
{
    return CommonValueOf(
        [](const ObjectRead &o) {
            if (!o.Is(vd::EntityKind::Insert))
                return Step::Stop;
            const long t = o.ItemType();
            if (t == 10101 || t == 10201)
                return Step::Use;
            const long main = o.Whole(1), sub = o.Whole(2);
            return main == 1 && (sub == 4 || sub == 5) && t > 0 ? Step::Use : Step::Stop;
        },
        [](const ObjectRead &o) {
            const long t = o.ItemType();
            if (t == 10101 || t == 10201)
                return As<vd::InsertEnt>(o).xScale();
            return o.Number(10) / 100.0;
        });
}

// Roles 2 to 4 are skipped. Types 10101 and 10201 read field 15, and others the value
// MeasuringScaleReference finds in the label, the same fields SetSelectionScaleReference writes.
auto ScaleReferenceWalk()
{
    return CommonValueOf(
        [](const ObjectRead &o) {
            const int role = o.Role();
            return role >= 2 && role <= 4 ? Step::Skip : Step::Use;
        },
        [](const ObjectRead &o) {
            const long t = o.ItemType();
            return t == 10101 || t == 10201 ? o.Number(15) : double(MeasuringScaleReference(o.E.label()));
        });
}

// A blank field 16 stops the walk with state -2; texts are compared ignoring case.
auto LabelField16Walk()
{
    return CommonTextOf([](const ObjectRead &o) { return o.Field(16).trimmed().isEmpty() ? Step::Stop : Step::Use; },
                        [](const ObjectRead &o) { return o.Field(16); }, Qt::CaseInsensitive);
}

// Objects with fewer than 16 fields are passed over, and a blank field 16 ends the walk with -2. A
// first index above SymbolDBInfoCount() is stored as 0, and a later index unequal to the stored
// value gives -1. An empty set answers 0.
struct MainInventoryIndexWalk
{
    long value = -2;
    bool seen = false, first = true;
    bool Take(const ObjectRead &o)
    {
        seen = true;
        if (o.FieldCount() < 16)
            return true;
        if (o.Field(16).trimmed().isEmpty()) {
            value = -2;
            return false;
        }
        const long index = o.Whole(15);
        if (first) {
            value = index > SymbolDBInfoCount() ? 0 : index;
            first = false;
        } else if (value != -1 && index != value) {
            value = -1;
        }
        return true;
    }
    long Answer() const { return seen ? value : 0; }
};

// CommonAdditionalInventory merges each object's category and two inventory fields;
// ReadSelectionSummary reads the result through Finish.
struct AdditionalInventoryWalk
{
    CommonAdditionalInventory merged;
    bool Take(const ObjectRead &o)
    {
        return merged.Take(o.Field(InventoryCategoryField), o.Field(AdditionalInventoryField), o.Field(AdditionalQuantityField));
    }
};

// Applied to the first description only, so a later blank one differs from "<No Description
// Available>" and makes the state -1.
QString NoDescription(const QString &first)
{
    return first.trimmed().isEmpty() ? QStringLiteral("<No Description Available>") : first;
}

// Only item type 10101 takes part, and field 13 is compared case-sensitively.
auto SmartBlockDescriptionWalk()
{
    return CommonTextOf([](const ObjectRead &o) { return o.ItemType() == 10101 ? Step::Use : Step::Stop; },
                        [](const ObjectRead &o) { return o.Field(13); }, Qt::CaseSensitive, NoDescription);
}

// Names compare ignoring case. An empty set or any non-image answers -2, and names that differ
// answer -1.
struct ImageFileNameWalk
{
    QString stored;
    bool seen = false, images = true, differ = false;
    bool Take(const ObjectRead &o)
    {
        seen = true;
        if (!o.Is(vd::EntityKind::Image)) {
            images = false;
            return false;
        }
        // Images name their source in the tool tip; a blank one reads as "<No File Name>".
        const QString t = o.E.toolTip().trimmed();
        const QString name = t.isEmpty() ? QStringLiteral("<No File Name>") : t;
        if (stored.isEmpty())
            stored = name;
        else if (name.toUpper() != stored.toUpper())
            differ = true;
        return true;
    }
    ImageNameValue Answer() const
    {
        if (!seen || !images)
            return ImageNameValue::Of(-2);
        return differ ? ImageNameValue::Of(-1) : ImageNameValue::Of(stored);
    }
};

// The size kind of an object and its width and height (-2 for none); kind 0 when its item
// type has no size.
struct SizeOf
{
    long WidthKind = 0;
    long HeightKind = 0;
    double Width = -2;
    double Height = -2;
};

// Picks a width kind, a height kind and the sizes. Category 1, sub-category 1 and item type 1 read
// fields 11 and 12; other item types pick the entity class. A kind of 0 means that dimension does
// not apply, and As throws for a class that does not match.
SizeOf MeasureObject(const ObjectRead &o)
{
    SizeOf s;
    const long main = o.Whole(1), sub = o.Whole(2);
    const long t = o.ItemType();
    if (main == 1 && sub == 1 && t == 1)
        return {1, 1, o.Number(11), o.Number(12)};
    switch (t) {
    case -3:
        return {2, 2, std::abs(As<vd::RectEnt>(o).width()), std::abs(As<vd::RectEnt>(o).height())};
    case -11:
        return {3, 3, std::abs(As<vd::RectEnt>(o).width()), std::abs(As<vd::RectEnt>(o).height())};
    case -1: {
        const auto &l = As<vd::LineEnt>(o);
        return {4, 0, vd::distance(l.startPoint(), l.endPoint()), -2};
    }
    case -4:
        return {5, 0, 2 * As<vd::CircleEnt>(o).radius(), -2};
    case -10:
        return {6, 0, As<vd::DimensionEnt>(o).dimLength(), -2};
    case -7:
        return {7, 4, std::abs(As<vd::RectEnt>(o).width()), std::abs(As<vd::RectEnt>(o).height())};
    // A clone is levelled to rotation 0, so the box measures the unrotated insert without touching
    // the selected one.
    case 10201: {
        const vd::EntityPtr copy = As<vd::InsertEnt>(o).clone();
        auto *level = dynamic_cast<vd::InsertEnt *>(copy.get());
        level->setRotation(0);
        const vd::Box box = level->bbox();
        return {8, 5, box.width(), box.height()};
    }
    case -2: {
        const vd::Box box = As<vd::PolylineEnt>(o).bbox();
        return {9, 9, box.width(), box.height()};
    }
    default:
        return s;
    }
}

// The common width and height (of one kind of object each; kind 0: the first object's), each
// object measured once for both.
struct SizeWalk
{
    struct Common
    {
        long kind = 0;
        double value = -2;
        bool first = true, ended = false;
        // A kind of 0, or one different from the kind already fixed, ends this side with -2. A
        // constructor kind fixes it from the start; 0 lets the first object choose.
        void Take(long k, double v)
        {
            if (k == 0 || (kind != 0 && k != kind)) {
                value = -2;
                ended = true;
                return;
            }
            kind = k;
            if (first) {
                value = v;
                first = false;
            } else if (value != -1 && !EqualAt3(v, value)) {
                value = -1;
            }
        }
    } width, height;
    SizeWalk(long widthKind = 0, long heightKind = 0)
    {
        width.kind = widthKind;
        height.kind = heightKind;
    }
    bool Take(const ObjectRead &o)
    {
        const int role = o.Role();
        // Text-box roles 1, 2 and 4 are passed over, so only role 0 and 3 objects are measured.
        if (role == 1 || role == 2 || role == 4)
            return true;
        try {
            const SizeOf s = MeasureObject(o);
            if (!width.ended)
                width.Take(s.WidthKind, s.Width);
            if (!height.ended)
                height.Take(s.HeightKind, s.Height);
        } catch (const std::exception &) {
            // A failed measurement ends both width and height with -2.
            width = height = Common{0, -2, false, true};
        }
        // The walk goes on while either width or height is still open.
        return !(width.ended && height.ended);
    }
};

// Bits of label field `field` (values 0 to 31) over the objects.
struct FieldBitsWalk
{
    int field;
    long bits = 0;
    // Example: field values 2, 2 and 5 set bits 2 and 5. Negative values and values of 32 or more
    // set nothing.
    bool Take(const ObjectRead &o)
    {
        const long v = o.Whole(field);
        // Values outside a 32-bit set have no bit to record.
        if (v >= 0 && v < 32)
            SETBIT(bits, int(v));
        return true;
    }
};

// An item type as the summary lists it: wires under construction (-12 to -14) as wires (254).
long SummaryItemType(long raw) { return raw >= -14 && raw <= -12 ? 254 : raw; }

// Tool-type and tool-mode bits of plain drawing objects and the item types of the others.
struct ItemTypesWalk
{
    long &toolTypeBits;
    long &toolModeBits;
    ItemList &itemTypes;
    // Negative types other than -12 to -14 are plain objects: they set bit -type of toolTypeBits
    // and the field 5 bit of toolModeBits. Others join itemTypes once each, with -12 to -14 as
    // 254. The outputs belong to the caller and are added to, not cleared.
    bool Take(const ObjectRead &o)
    {
        const long raw = o.ItemType();
        if (raw < 0 && (raw < -14 || raw > -12)) {
            if (-raw < 32)
                SETBIT(toolTypeBits, int(-raw));
            const long mode = o.Whole(5);
            if (mode >= 0 && mode < 32)
                SETBIT(toolModeBits, int(mode));
            return true;
        }
        const long t = SummaryItemType(raw);
        if (!HasItem(itemTypes, t))
            AppendItem(itemTypes, t);
        return true;
    }
};

// The distinct label field 4 values of each item type, in order of first appearance.
struct ItemKindsWalk
{
    std::vector<std::pair<long, ItemList>> kinds;
    bool Take(const ObjectRead &o)
    {
        const long t = SummaryItemType(o.ItemType());
        auto it = std::find_if(kinds.begin(), kinds.end(), [t](const auto &k) { return k.first == t; });
        if (it == kinds.end())
            it = kinds.insert(kinds.end(), {t, ItemList()});
        const long kind = o.Whole(4);
        if (!HasItem(it->second, kind))
            AppendItem(it->second, kind);
        return true;
    }
    // Copies the kinds recorded for itemType into list, reading `of` from index 1 and skipping
    // kinds already there.
    void AddTo(ItemList &list, long itemType) const
    {
        for (const auto &[t, of] : kinds)
            if (t == itemType)
                for (int i = 1; i < of.size(); ++i)
                    if (!HasItem(list, of[i]))
                        AppendItem(list, of[i]);
    }
};

// A walk that has its answer takes no further objects.
template <class Walk> struct Going
{
    Walk walk;
    bool going = true;
    void Take(const ObjectRead &o)
    {
        if (going)
            going = walk.Take(o);
    }
};
template <class Walk> Going<Walk> Start(Walk walk) { return {std::move(walk), true}; }
// Feeds the object to each walk in argument order; each Going ignores it once its walk has
// finished.
template <class... Walks> void TakeAll(const ObjectRead &o, Walks &...walks) { (walks.Take(o), ...); }
} // namespace

// nearbyint under round-to-nearest sends halves to the even neighbour: 2.5 gives 2, 3.5 gives 4,
// -2.5 gives -2. The caller's rounding mode is restored afterwards.
long RoundHalfEven(double value)
{
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    std::fesetround(previous);
    return long(r);
}

// Example: 2.0045 to 3 decimals scales to 2004.5 through its 15-digit text, rounds to the even
// 2004 and returns 2.004.
double RoundHalfEven(double value, int decimals)
{
    const double f = std::pow(10.0, decimals);
    const double scaled = value * f;
    // The decimal text of the value decides the half (1.2345 is a half, not 1.23449999).
    const double fixed = QString::number(scaled, 'g', 15).toDouble();
    return double(RoundHalfEven(fixed)) / f;
}

// 72 points to the inch: 0.125 inch gives 9 points.
long ConvertInchesToPoints(double inches) { return RoundHalfEven(inches / (1.0 / 72.0)); }

// Each getter runs one walk over the set. Some reshape the answer for the pane, such as a pen
// style index or hatch angle degrees.
long GetSelectionPenColor(const QString &setName) { return long(Walked(setName, PenColorWalk()).value); }

long GetSelectionPenStyle(const QString &setName) { return PenStyleAnswer(Walked(setName, PenStyleWalk()).value); }

double GetSelectionPenWidth(const QString &setName) { return Walked(setName, PenWidthWalk()).value; }
double GetSelectionFillMode(const QString &setName) { return Walked(setName, FillModeWalk()).value; }
double GetSelectionFillColor(const QString &setName) { return Walked(setName, FillColorWalk()).value; }
double GetSelectionFillBackColor(const QString &setName) { return Walked(setName, FillBackColorWalk()).value; }
QString GetSelectionHatchBlock(const QString &setName) { return Walked(setName, HatchBlockWalk()).Answer(); }
long GetSelectionHatchScaleIndex(const QString &setName) { return long(Walked(setName, HatchScaleIndexWalk()).value); }
long GetSelectionHatchAngle(const QString &setName) { return HatchAngleAnswer(Walked(setName, HatchAngleWalk()).value); }
double GetSelectionPolylineBulge(const QString &setName) { return Walked(setName, PolylineBulgeWalk()).value; }
double GetSelectionWireBulge(const QString &setName) { return Walked(setName, WireBulgeWalk()).value; }
long GetSelectionTextBoxText(QString &text, const QString &setName) { return Walked(setName, TextBoxTextWalk()).Answer(text); }
long GetSelectionTextBoxOpaque(const QString &setName) { return long(Walked(setName, TextBoxOpaqueWalk()).value); }
void GetSelectionTextStyle(TextStyleInfo &style, const QString &setName) { style = Walked(setName, TextStyleWalk()).Answer(); }

void GetSelectionDimensionTextStyle(TextStyleInfo &style, const QString &setName)
{
    style = Walked(setName, DimensionTextStyleWalk()).Answer();
}

long GetSelectionDimensionText(QString &text, const QString &setName)
{
    return Walked(setName, DimensionTextWalk()).Answer(text);
}

double GetSelectionDimensionAutoText(const QString &setName) { return Walked(setName, DimensionAutoTextWalk()).value; }
double GetSelectionDimExtLine1(const QString &setName) { return Walked(setName, DimExtLine1Walk()).value; }
double GetSelectionDimExtLine2(const QString &setName) { return Walked(setName, DimExtLine2Walk()).value; }
double GetSelectionRotation(const QString &setName) { return Walked(setName, RotationWalk()).Answer(); }
double GetSelectionScale(const QString &setName) { return Walked(setName, ScaleWalk()).value; }
double GetSelectionScaleReference(const QString &setName) { return Walked(setName, ScaleReferenceWalk()).value; }

long GetSelectionLabelField16(QString &text, const QString &setName)
{
    return Walked(setName, LabelField16Walk()).Answer(text);
}

long GetSelectionMainInventoryIndex(const QString &setName) { return Walked(setName, MainInventoryIndexWalk()).Answer(); }

long GetSelectionSmartBlockDescription(QString &text, const QString &setName)
{
    return Walked(setName, SmartBlockDescriptionWalk()).Answer(text);
}

ImageNameValue GetCommonImageFileName(const QString &setName) { return Walked(setName, ImageFileNameWalk()).Answer(); }
// The height side is given kind 0 and runs freely; only the width answer is returned, and the
// reverse holds for the height getter.
double GetSelectionWidth(long kind, const QString &setName) { return Walked(setName, SizeWalk(kind, 0)).width.value; }
double GetSelectionHeight(long kind, const QString &setName) { return Walked(setName, SizeWalk(0, kind)).height.value; }

long GetSelectionMainCategoryBits(const QString &setName) { return Walked(setName, FieldBitsWalk{1}).bits; }
long GetSelectionSubCategoryBits(const QString &setName) { return Walked(setName, FieldBitsWalk{2}).bits; }
long GetSelectionRotateTypeBits(const QString &setName) { return Walked(setName, FieldBitsWalk{6}).bits; }

// The three outputs are added to, not cleared, because the walk holds references to them.
void GetSelectionItemTypes(long &toolTypeBits, long &toolModeBits, ItemList &itemTypes, const QString &setName)
{
    Walked(setName, ItemTypesWalk{toolTypeBits, toolModeBits, itemTypes});
}

void GetSelectionItemKinds(long itemType, ItemList &kinds, const QString &setName)
{
    Walked(setName, ItemKindsWalk()).AddTo(kinds, itemType);
}

// Starts one Going per property, with the working-set walks and named-set walks in two groups. It
// feeds the objects, then reads every answer. When both names find the same set, or neither is
// found, one pass feeds each object to both groups.
void ReadSelectionSummary(SelectionInfo &s, const QString &setName, const QString &workingSetName)
{
    // What is read of the working selection.
    auto arcBulge = Start(PolylineBulgeWalk());
    auto wireBulge = Start(WireBulgeWalk());
    auto fillColor = Start(FillColorWalk());
    auto fillBackColor = Start(FillBackColorWalk());
    auto fillMode = Start(FillModeWalk());
    auto hatchAngle = Start(HatchAngleWalk());
    auto hatchBlock = Start(HatchBlockWalk());
    auto hatchScaleIndex = Start(HatchScaleIndexWalk());
    auto penColor = Start(PenColorWalk());
    auto penStyle = Start(PenStyleWalk());
    auto penWidth = Start(PenWidthWalk());
    auto textBoxText = Start(TextBoxTextWalk());
    auto textBoxOpaque = Start(TextBoxOpaqueWalk());
    auto textStyle = Start(TextStyleWalk());
    auto itemKinds = Start(ItemKindsWalk());
    auto smartBlock = Start(SmartBlockDescriptionWalk());
    auto extensionLine1 = Start(DimExtLine1Walk());
    auto extensionLine2 = Start(DimExtLine2Walk());
    auto dimensionAutoText = Start(DimensionAutoTextWalk());
    auto dimensionText = Start(DimensionTextWalk());
    auto dimensionStyle = Start(DimensionTextStyleWalk());
    // What is read of the named set.
    auto mainBits = Start(FieldBitsWalk{1});
    auto subBits = Start(FieldBitsWalk{2});
    auto rotateTypeBits = Start(FieldBitsWalk{6});
    auto itemTypes = Start(ItemTypesWalk{s.ToolTypeBits, s.ToolModeBits, s.ItemTypes});
    auto scaleReference = Start(ScaleReferenceWalk());
    auto rotation = Start(RotationWalk());
    auto scale = Start(ScaleWalk());
    auto inventoryKey = Start(LabelField16Walk());
    auto mainInventory = Start(MainInventoryIndexWalk());
    auto additional = Start(AdditionalInventoryWalk());
    auto size = Start(SizeWalk());
    auto image = Start(ImageFileNameWalk());

    const auto takeWorking = [&](const ObjectRead &o) {
        TakeAll(o, arcBulge, wireBulge, fillColor, fillBackColor, fillMode, hatchAngle, hatchBlock, hatchScaleIndex, penColor,
                penStyle, penWidth, textBoxText, textBoxOpaque, textStyle, itemKinds, smartBlock, extensionLine1, extensionLine2,
                dimensionAutoText, dimensionText, dimensionStyle);
    };
    const auto takeNamed = [&](const ObjectRead &o) {
        TakeAll(o, mainBits, subBits, rotateTypeBits, itemTypes);
        // The scale reference is wanted only of plain objects alone or of one kind of block.
        const int types = ItemCount(s.ItemTypes);
        const long first = ItemAt(s.ItemTypes, 1);
        // Runs after each named object updates the item types. Once the types mix, or a plain
        // object joins a block type, the scale reference walk stops for good, and a single 10101
        // or 10201 type keeps it going.
        if (types > 1 || (types == 1 && (s.ToolTypeBits != 0 || (first != 10101 && first != 10201))))
            scaleReference.going = false;
        TakeAll(o, scaleReference, rotation, scale, inventoryKey, mainInventory, additional, size, image);
    };
    vd::SelectionSet *named = FindSet(setName), *working = FindSet(workingSetName);
    if (named == working) {
        if (named)
            for (const vd::EntityPtr &e : named->items()) {
                const ObjectRead o(*e);
                takeWorking(o);
                takeNamed(o);
            }
    } else {
        if (working)
            for (const vd::EntityPtr &e : working->items())
                takeWorking(ObjectRead(*e));
        if (named)
            for (const vd::EntityPtr &e : named->items())
                takeNamed(ObjectRead(*e));
    }

    s.ArcBulge = arcBulge.walk.value;
    s.WireBulge = wireBulge.walk.value;
    s.FillColor = RoundHalfEven(fillColor.walk.value);
    s.FillBackColor = RoundHalfEven(fillBackColor.walk.value);
    s.FillMode = RoundHalfEven(fillMode.walk.value);
    s.HatchAngle = HatchAngleAnswer(hatchAngle.walk.value);
    s.HatchBlock = hatchBlock.walk.Answer();
    s.HatchScaleIndex = long(hatchScaleIndex.walk.value);
    s.PenColor = long(penColor.walk.value);
    s.PenStyle = PenStyleAnswer(penStyle.walk.value);
    s.PenWidth = penWidth.walk.value;
    s.TextBoxTextState = textBoxText.walk.Answer(s.TextBoxText);
    s.TextBoxOpaque = long(textBoxOpaque.walk.value);

    s.MainCategoryBits = mainBits.walk.bits;
    s.SubCategoryBits = subBits.walk.bits;
    // More than one sub-category bit means the objects span sub-categories.
    if (GETTOTALBITSSET(s.SubCategoryBits) > 1)
        s.MixedSubCategories = true;

    const int types = ItemCount(s.ItemTypes);
    if (s.ToolTypeBits > 0 && types > 0)
        s.MixedObjectsAndItems = true;
    // Kinds are listed only for one item type with no sub-category or object mix.
    if (!s.MixedSubCategories && !s.MixedObjectsAndItems && types == 1)
        itemKinds.walk.AddTo(s.ItemKinds, ItemAt(s.ItemTypes, 1));

    const bool plainOnly = s.ToolTypeBits > 0 && types == 0;
    const bool blocksOnly = s.ToolTypeBits == 0 && types == 1
                            && (ItemAt(s.ItemTypes, 1) == 10101 || ItemAt(s.ItemTypes, 1) == 10201);
    // Otherwise ScaleReference keeps whatever the caller had in s.
    if (plainOnly || blocksOnly)
        s.ScaleReference = RoundHalfEven(scaleReference.walk.value);

    s.RotateTypeBits = rotateTypeBits.walk.bits;
    s.Rotation = rotation.walk.Answer();
    s.Scale = scale.walk.value;

    // The text-box style is taken only when the boxes share a text, and the dimension branch below
    // can replace it.
    if (s.TextBoxTextState == 1)
        s.TextStyle = textStyle.walk.Answer();
    if (s.ToolTypeBits + types > 0)
        s.HasObjects = true;
    if (types == 1 && ItemAt(s.ItemTypes, 1) == 10101)
        smartBlock.walk.Answer(s.SmartBlockDescription);

    // Dimension answers are read only when the plain objects set bit 10 alone (1024) and no item
    // types are present. ExtensionLine2 also needs mode bits of exactly 128, bit 7 alone.
    if (s.ToolTypeBits == 1024 && types == 0) {
        s.ExtensionLine1 = extensionLine1.walk.value;
        if (s.ToolModeBits == 128)
            s.ExtensionLine2 = extensionLine2.walk.value;
        s.DimensionTextMode = RoundHalfEven(dimensionAutoText.walk.value);
        s.DimensionTextState = dimensionText.walk.Answer(s.DimensionText);
        if (s.DimensionTextState == 1)
            s.TextStyle = dimensionStyle.walk.Answer();
    } else {
        // -2 marks the dimension text as not applying to this selection.
        s.DimensionTextState = -2;
    }

    inventoryKey.walk.Answer(s.InventoryKey);
    s.MainInventoryIndex = mainInventory.walk.Answer();
    additional.walk.merged.Finish(s.AdditionalInventory1, s.AdditionalInventory2, s.AdditionalInventory3);
    s.Width = size.walk.width.value;
    s.Height = size.walk.height.value;
    s.ImageFileName = image.walk.Answer();
}
