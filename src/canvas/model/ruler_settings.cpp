/*
 * Reads, checks and writes the two rulers' comma-separated settings strings. GetRulerUrlString
 * takes a string from the settings file and repairs refused numbers field by field. Once a ruler
 * exists, its RULER_n insert's URL text is the live copy: SetRulerProperty changes it, and
 * GetRulerProperty and ReadRulerSettings read it back. Every reader clamps what it reads, and
 * RulerPropertyField picks the US or metric field of an id from the project's measurement scale.
 * The first object of working selection set "0" decides which ruler counts as selected.
 */
#include "canvas/model/ruler_settings.h"

#include "document/model/main_drawing.h"
#include "document/model/project_info.h"
#include "platform/qvl/measure.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_document.h"
#include "shell/core/delimited.h"
#include "shell/core/settings.h"

#include <cmath>

// RulerExists needs both entries of a ruler set, and the RULER_n insert in the main drawing.
std::array<vd::EntityPtr, 2> RulerInserts;
std::array<vd::EntityPtr, 2> RulerGridInserts;

namespace {
const QString Comma = QStringLiteral(",");
constexpr double TwoPi = 6.28318530717958;

// Bounds of the sizes and tic increments, as measurement texts.
const QString MinWidthUS = QStringLiteral("2 Inches");
const QString MaxWidthUS = QStringLiteral("99 Inches");
const QString MinWidthMetric = QStringLiteral("5 Centimeters");
const QString MaxWidthMetric = QStringLiteral("250 Centimeters");
const QString MinTicUS = QStringLiteral("1/16 Inch");
const QString MinTicMetric = QStringLiteral(".1 Millimeter");

double Inches(const QString &text, bool metric) { return CONVERTTEXTSTRINGVALUETOINCHES(text, metric ? 1 : 0); }

// Below within rounding: a stored bound reads as itself.
bool Below(double v, double bound) { return v < bound - 1e-9 * std::max(1.0, std::fabs(bound)); }
// The tolerance grows with the bound's size, but is at least 1e-9. A bound such as "99 Inches",
// once converted, therefore reads as neither above nor below itself.
bool Above(double v, double bound) { return v > bound + 1e-9 * std::max(1.0, std::fabs(bound)); }

// VB's CLng: to the nearest integer, halves to the even one.
long RoundLong(double v)
{
    // A value that is not finite or lies beyond the 32-bit range gives 0 rather than an undefined
    // conversion.
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0)
        return 0;
    return long(std::nearbyint(v));
}

long Flag(const QString &s, int field)
{
    const long v = RoundLong(GETVALUEFROMSTRINGBYPOSITION(s, field, Comma));
    // Any number other than 0 or 1 reads as on, so both 2 and -1 give 1.
    return v == 0 || v == 1 ? v : 1;
}

long ColorIndex(const QString &s, int field)
{
    const long v = RoundLong(GETVALUEFROMSTRINGBYPOSITION(s, field, Comma));
    // Indexes outside 0 to 254 read as 0, so 255 gives 0.
    return v >= 0 && v <= 254 ? v : 0;
}

QString SizeText(const QString &s, int field, bool metric)
{
    const QString text = GetDelimitedField(s, field, Comma);
    const double v = Inches(text, metric);
    const QString &low = metric ? MinWidthMetric : MinWidthUS;
    const QString &high = metric ? MaxWidthMetric : MaxWidthUS;
    // When a size is out of bounds, the bound's own text is returned in place of the stored text.
    // For example, "1 Inch" in a US project reads as "2 Inches". A size within bounds keeps its
    // stored wording.
    if (Below(v, Inches(low, metric)))
        return low;
    if (Above(v, Inches(high, metric)))
        return high;
    return text;
}

QString TicText(const QString &s, int field, bool metric)
{
    // The text is normalised first. Only a lower bound applies to tic increments, with no upper
    // one.
    const QString text = SEPARATEMEASUREMENTSINTEXTSTRING(GetDelimitedField(s, field, Comma));
    const QString &low = metric ? MinTicMetric : MinTicUS;
    if (Below(Inches(text, metric), Inches(low, metric)))
        return low;
    return text;
}

// The ruler's place and turn (fields 16 to 18 of its string). A number that is no finite one, or
// a place farther off than any plan, would stand the ruler where no view shows it: 0 is used.
constexpr double PlaceLimit = 1e6; // inches
struct PlaceField
{
    int Field;
    double Lo, Hi;
};
// The entries are indexed by field minus 16, so ids 22 to 24 (fields 16 to 18) reach entries 0 to
// 2. A negative turn falls outside 0 to TwoPi and reads as 0.
constexpr PlaceField PlaceFields[] = {{16, -PlaceLimit, PlaceLimit}, {17, -PlaceLimit, PlaceLimit}, {18, 0, TwoPi}};

double PlaceNumber(const QString &s, const PlaceField &f)
{
    const double v = GETVALUEFROMSTRINGBYPOSITION(s, f.Field, Comma);
    // Both ends are inclusive: 1e6 is kept, while 1e7 gives 0.
    return v >= f.Lo && v <= f.Hi ? v : 0.0; // NaN fails both
}

// The numbers of a ruler's string the settings file keeps, each read as the settings' reader
// reads a number: its flags (any number but 0 is on), colour indexes (one past the palette is
// 0), place and turn.
struct NumberField
{
    int Field;
    SettingRange Range;
    const char *What;
};
const SettingRange FlagRange{0, 1, true, PastEnd::Highest, PastEnd::Highest};
const SettingRange ColorRange{0, 254, true, PastEnd::Lowest, PastEnd::Lowest};
const SettingRange PlaceRange{-PlaceLimit, PlaceLimit};
// The measurement texts in fields 6 to 11 are not listed here, so GetRulerUrlString never repairs
// them. SizeText and TicText clamp them when they are read instead.
const NumberField NumberFields[] = {
    {2, FlagRange, "lock"},    {3, FlagRange, "size to the view"}, {4, FlagRange, "solid background"},
    {5, FlagRange, "grid"},    {12, ColorRange, "colour"},         {13, ColorRange, "colour"},
    {14, ColorRange, "colour"}, {15, ColorRange, "colour"},        {16, PlaceRange, "place"},
    {17, PlaceRange, "place"}, {18, {0, TwoPi}, "turn"},           {19, FlagRange, "tic marks"}};

// A trimmed "0" or "1" selects that ruler's live URL text, which is empty when the ruler is
// missing. Any other target is used as a settings string itself; GetRulerPropertyOfString trims
// it.
QString TargetString(const QString &target, bool *isIndex, long *index)
{
    const QString t = target.trimmed();
    *isIndex = t == QStringLiteral("0") || t == QStringLiteral("1");
    *index = *isIndex ? t.toLong() : -1;
    return *isIndex ? RulerUrlText(*index) : target;
}

// Null when the set does not exist, so each caller checks the result.
vd::SelectionSet *WorkingSet() { return MainDrawing().sets().find(QStringLiteral("0")); }
} // namespace

QString RulerValidityMark() { return QStringLiteral("12345.54321"); }

// The first field is empty, and the page ruler gets finer tics ("1/16 Inch", "1 Millimeter") than
// the floor-plan ruler ("1 Inch", "25 Millimeters"). Ten empty fields (20 to 29) and the mark then
// make exactly 30 fields, so the result always passes IsValidRulerString.
QString DefaultRulerString(long n)
{
    const bool page = n == PageRulerIndex;
    QStringList f;
    f << QString() << QStringLiteral("0") << QStringLiteral("1") << QStringLiteral("0") << QStringLiteral("1")
      << QStringLiteral("12 Inches") << QStringLiteral("31 Centimeters") << QStringLiteral("12 Inches")
      << QStringLiteral("31 Centimeters") << (page ? QStringLiteral("1/16 Inch") : QStringLiteral("1 Inch"))
      << (page ? QStringLiteral("1 Millimeter") : QStringLiteral("25 Millimeters")) << QStringLiteral("8")
      << QStringLiteral("2") << QStringLiteral("2") << QStringLiteral("8") << QStringLiteral("0") << QStringLiteral("0")
      << QStringLiteral("0") << QStringLiteral("1");
    for (int i = 20; i <= 29; ++i)
        f << QString();
    f << RulerValidityMark();
    return f.join(Comma);
}

bool IsValidRulerString(const QString &rulerString)
{
    // Fields count from 1, and fields past 30 are allowed. The mark is compared as exact text.
    return CountDelimitedFields(rulerString, Comma) >= 30 && GetDelimitedField(rulerString, 30, Comma) == RulerValidityMark();
}

QString GetRulerUrlString(long n)
{
    const QString fallback = DefaultRulerString(n);
    // The default string is also what a missing key reads as.
    QString value = ReadIniSetting(QStringLiteral("Ruler_") + QString::number(n), QStringLiteral("URL String"), fallback);
    if (!IsValidRulerString(value))
        return fallback;
    // A number not taken as it is is not built: the value its reading gives stands in (the
    // default ruler's for one that is no number), and the file keeps the string as it is until
    // the ruler is changed.
    bool refused = false;
    // Each refused number is logged and replaced in the returned copy only. The value it falls
    // back on is the default string's field, read as a double.
    for (const NumberField &f : NumberFields) {
        const QString text = GetDelimitedField(value, f.Field, Comma);
        const SettingReading r =
            ReadSettingText(text, GetDelimitedField(fallback, f.Field, Comma).toDouble(), f.Range);
        if (r.Why.isEmpty())
            continue;
        const QString used = RulerNumberText(r.Used);
        LogRefusedSetting(QStringLiteral("URL String"), text,
                          r.Why + QStringLiteral(" for the ruler's ") + QLatin1String(f.What), used);
        SetDataStringField(value, f.Field, used, Comma);
        refused = true;
    }
    // The repaired string is noted once per ruler, however many fields were refused.
    if (refused)
        NoteRefusedSetting(QStringLiteral("Ruler_") + QString::number(n), QStringLiteral("URL String"), value);
    return value;
}

void SaveRulerUrlString(long n)
{
    if (!RulerExists(n))
        return;
    // The live URL text is what gets written, so positions must already be in it (see
    // StoreRulerPositions).
    WriteIniSetting(QStringLiteral("Ruler_") + QString::number(n), QStringLiteral("URL String"), RulerInserts[size_t(n)]->url());
}

bool RulerExists(long n)
{
    if (n != 0 && n != 1)
        return false;
    const vd::EntityPtr &e = RulerInserts[size_t(n)];
    // An insert that has been removed from its document, or that belongs to another document,
    // counts as missing.
    return e && RulerGridInserts[size_t(n)] && e->isInDocument() && e->document() == &MainDrawing();
}

QString RulerUrlText(long n) { return RulerExists(n) ? RulerInserts[size_t(n)]->url() : QString(); }

// The text and numeric ids of a pair share one field, chosen by the measurement system. For
// example, ids 10 and 11 give 8 in US and 9 in metric, ids 18 to 21 give 12 to 15, ids 22 to 24
// give 16 to 18, and id 26 gives 19.
long RulerPropertyField(long id, bool metric)
{
    switch (id) {
    case 2: case 3: case 4: case 5: return id;
    case 6: case 7: return metric ? 7 : 6;
    case 10: case 11: return metric ? 9 : 8;
    case 14: case 15: return metric ? 11 : 10;
    case 18: case 19: case 20: case 21: return id - 6;
    case 22: case 23: case 24: return id - 6;
    case 26: return 19;
    default: return 0;
    }
}

bool RulerMetricProject() { return ProjectInfo.MeasurementScale != 0; }

double RulerScaleFactor()
{
    const double f = ProjectInfo.ScaleRatioValue;
    // A non-finite or non-positive value, such as 0 when the ratio's first number is 0, counts as
    // 1.
    return std::isfinite(f) && f > 0 ? f : 1.0;
}

QVariant GetRulerPropertyOfString(const QString &rulerString, long id, bool metric)
{
    const QString s = rulerString.trimmed();
    const int field = int(RulerPropertyField(id, metric));
    switch (id) {
    case 2: case 3: case 4: case 5: case 26:
        return qint32(Flag(s, field));
    case 6: case 10:
        return SizeText(s, field, metric);
    case 7: case 11:
        // The numeric form passes through the same clamping as the text form, so id 7 always
        // equals the inches of id 6's result, narrowed to 32 bits.
        return float(Inches(SizeText(s, field, metric), metric));
    case 14:
        return TicText(s, field, metric);
    case 15:
        return float(Inches(TicText(s, field, metric), metric));
    case 18: case 19: case 20: case 21:
        return qint32(ColorIndex(s, field));
    case 22: case 23: case 24:
        // The field here is 16 to 18, so subtracting 16 gives an index within PlaceFields.
        return PlaceNumber(s, PlaceFields[field - 16]);
    default:
        return QVariant();
    }
}

QVariant GetRulerProperty(const QString &target, long id)
{
    bool isIndex = false;
    long index = -1;
    const QString s = TargetString(target, &isIndex, &index);
    return GetRulerPropertyOfString(s, id, RulerMetricProject());
}

QVariant GetRulerProperty(long n, long id) { return GetRulerPropertyOfString(RulerUrlText(n), id, RulerMetricProject()); }

RulerSettings ReadRulerSettings(const QString &rulerString, bool metric)
{
    const QString s = rulerString.trimmed();
    RulerSettings r;
    r.Locked = Flag(s, 2);
    r.AutoSize = Flag(s, 3);
    r.SolidBackground = Flag(s, 4);
    r.DisplayGrid = Flag(s, 5);
    r.WidthText = SizeText(s, int(RulerPropertyField(6, metric)), metric);
    r.HeightText = SizeText(s, int(RulerPropertyField(10, metric)), metric);
    r.TicText = TicText(s, int(RulerPropertyField(14, metric)), metric);
    r.Width = float(Inches(r.WidthText, metric));
    r.Height = float(Inches(r.HeightText, metric));
    r.TicIncrement = float(Inches(r.TicText, metric));
    r.BackgroundColor = ColorIndex(s, 12);
    r.LabelColor = ColorIndex(s, 13);
    r.TicColor = ColorIndex(s, 14);
    r.GridColor = ColorIndex(s, 15);
    r.OriginX = PlaceNumber(s, PlaceFields[0]);
    r.OriginY = PlaceNumber(s, PlaceFields[1]);
    r.Rotation = PlaceNumber(s, PlaceFields[2]);
    r.ShowTicMarks = Flag(s, 19);
    return r;
}

QString RulerNumberText(double value) { return SettingText(value); }

void SetRulerProperty(long n, long id, const QVariant &value)
{
    if (!RulerExists(n))
        return;
    const long field = RulerPropertyField(id, RulerMetricProject());
    if (field == 0)
        return;
    QString text;
    // Doubles and floats go through the settings number format, while integers, strings and any
    // other type use toString.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        text = RulerNumberText(value.toDouble());
        break;
    default:
        text = value.toString();
        break;
    }
    vd::Document &doc = MainDrawing();
    // The guard keeps a settings edit from marking the project modified.
    vd::ModifiedGuard keep(doc);
    QString url = RulerInserts[size_t(n)]->url();
    SetDataStringField(url, int(field), text, Comma);
    RulerInserts[size_t(n)]->setUrl(url);
    RulerInserts[size_t(n)]->update();
}

void StoreRulerPositions(long n)
{
    // n = -1 stores both rulers; any value other than -1, 0 or 1 stores nothing.
    for (long r : {0L, 1L}) {
        if ((n != -1 && n != r) || !RulerExists(r))
            continue;
        // Each ruler string is re-read and rewritten three times, once for each SetRulerProperty
        // call below.
        const auto insert = vd::entityCast<vd::InsertEnt>(RulerInserts[size_t(r)]);
        if (!insert)
            continue;
        SetRulerProperty(r, RulerId::OriginX, insert->insertionPoint().x);
        SetRulerProperty(r, RulerId::OriginY, insert->insertionPoint().y);
        SetRulerProperty(r, RulerId::Rotation, insert->rotation());
    }
}

long GetVisibleRulerSetting()
{
    return ReadSettingWhole(QStringLiteral("Ruler"), QStringLiteral("Visible"), 1, -1, 1);
}

void SaveVisibleRulerSetting(long n)
{
    // GetSelectedRulerIndex may give -1, so "none" is stored when no ruler is selected.
    if (n == -2)
        n = GetSelectedRulerIndex();
    WriteIniSetting(QStringLiteral("Ruler"), QStringLiteral("Visible"), QString::number(n));
}

bool IsRulerShown(long n) { return RulerExists(n) && RulerInserts[size_t(n)]->highLight() != 2; }

bool IsRulerSelected()
{
    const vd::SelectionSet *set = WorkingSet();
    if (!set || set->count() < 1)
        return false;
    const vd::Entity *first = set->items().front().get();
    // Only the first object is compared. Checking for null keeps an empty ruler slot from
    // matching.
    return (RulerInserts[0] && first == RulerInserts[0].get()) || (RulerInserts[1] && first == RulerInserts[1].get());
}

long GetSelectedRulerIndex()
{
    const vd::SelectionSet *set = WorkingSet();
    // Unlike IsRulerSelected, this needs both rulers to exist and at least two objects in the set.
    if (!set || !RulerExists(0) || !RulerExists(1) || set->count() < 2)
        return -1;
    const vd::Entity *first = set->items().front().get();
    if (first == RulerInserts[0].get())
        return 0;
    if (first == RulerInserts[1].get())
        return 1;
    return -1;
}

long GetRulerIndexFromBlock(const QString &blockName)
{
    // The comparison is exact and case-sensitive.
    if (blockName == QLatin1String("RULER_0") || blockName == QLatin1String("RULERGRID_0"))
        return 0;
    if (blockName == QLatin1String("RULER_1") || blockName == QLatin1String("RULERGRID_1"))
        return 1;
    return -1;
}

long GetRulerIndexFromInsert(const vd::EntityPtr &entity)
{
    const auto insert = vd::entityCast<vd::InsertEnt>(entity);
    return insert ? GetRulerIndexFromBlock(insert->blockName()) : -1;
}
