/*
 * Keeps the program's options in global variables and moves them to and from one INI-style
 * settings file held in memory as TheSettings. LoadSettingsFile fills TheSettings, and if the file
 * can't be read it moves it aside or, failing that, blocks every save. GetRegistryInfo then walks
 * a table of keys built once (MainKeys), the printer sections and the owner texts, checking each
 * stored number against its range through ReadSetting. SaveRegistryInfo writes the same table back
 * inside a SettingsWriteBatch so the file is saved once. WriteIniSetting saves after every change
 * unless a batch is open, and leaves a refused stored text in the file while the value written is
 * the one used in its place.
 */
#include "shell/core/settings.h"

#include "platform/decimal.h"
#include "platform/path_case.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_ranges.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/inventory_folders.h"
#include "shell/core/log.h"
#include "shell/core/options.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <variant>
#include <vector>

// ---- option globals --------------------------------------------------------------------

std::array<MRUEntry, ProjectMRUCount> ProjectMRUList;
std::array<MRUEntry, TemplateMRUCount> TemplateMRUList;
WindowPlacementInfo WindowPlacement;
// These startup values match both ResetOptionsToDefaults and the key defaults in BuildMainKeys;
// changing one without the others makes a reset differ from a fresh start.
long VerticalDivider0 = 215;
long HorizontalDivider0 = 250;
long VerticalDivider1 = 0;
std::array<ObjectDefault, 6> ObjectDefaultSettings;
DrawingToolSettings DrawingToolDefaults;
CircuitIdTextStyleInfo CircuitIdTextStyle;
long AddCircuitIdTextBoxOption = 1;
std::array<CategoryPrinterInfo, 7> CategoryPrinterSettings;
OwnerInfoRecord OwnerInfoDefaults;

QString LastSelectByTypeText;
QString CurrentProjectFolder;
QString CurrentProjectFileName;
QString ImagePath, LogoPath, SmartBlockPath, BackgroundImagePath, ExportFolderPath, CSVPath;
QString SmartBlockFileName, SnippetPath, GraphicObjectPath;
QString InventoryPath, DatabasePath, InventoryGroupsPath, DatabaseTempPath, InventoryImportPath;
QString ImageBrowseFileExt, BBImageBrowseFileExt;
long RebuildLibrariesFlag = 0;
long InventoryDetailedView = 0;
bool AutoRotateObjectsToWall = true, AutoSpaceObjectsFromWall = true, AutoSnapWallToWall = true;
long WallFillType = 0;
bool LoadLastProjectOnStart = true, CheckForUpdatesOnStart = true;
long CreateAllLogs = 0;
float RKeyRotateStep = 45;
long DrawingToolTipsMode = 1;
long PositionStepMode = 0;
long CustomPositionDistanceReference = 0;
double CustomPositionDistance = 1;
long PropertiesAngleDirection = 1;
double ScaleRatioCalculatorDistance = 120;
long CursorSize = 1;
long UndoMemoryLimitMB = DefaultUndoMemoryLimitMB;
double WallFlipped = 0;
double WallToolSize = 6;

// Puts back the values the globals are defined with. Path texts other than CurrentProjectFileName
// are left as they are; they get their values only when GetRegistryInfo reads their keys.
void ResetOptionsToDefaults()
{
    ProjectMRUList = {};
    TemplateMRUList = {};
    WindowPlacement = {};
    VerticalDivider0 = 215;
    HorizontalDivider0 = 250;
    VerticalDivider1 = 0;
    ObjectDefaultSettings = {};
    DrawingToolDefaults = {};
    CircuitIdTextStyle = {};
    AddCircuitIdTextBoxOption = 1;
    CategoryPrinterSettings = {};
    OwnerInfoDefaults = {};
    LastSelectByTypeText.clear();
    CurrentProjectFileName.clear();
    RebuildLibrariesFlag = 0;
    InventoryDetailedView = 0;
    AutoRotateObjectsToWall = AutoSpaceObjectsFromWall = AutoSnapWallToWall = true;
    WallFillType = 0;
    LoadLastProjectOnStart = CheckForUpdatesOnStart = true;
    CreateAllLogs = 0;
    RKeyRotateStep = 45;
    DrawingToolTipsMode = 1;
    PositionStepMode = 0;
    CustomPositionDistanceReference = 0;
    CustomPositionDistance = 1;
    PropertiesAngleDirection = 1;
    ScaleRatioCalculatorDistance = 120;
    CursorSize = 1;
    UndoMemoryLimitMB = DefaultUndoMemoryLimitMB;
    WallFlipped = 0;
    WallToolSize = 6;
}

// ---- the file and the three routines --------------------------------------------------

namespace {
// The single in-memory copy of the settings file. Every read and write here goes through it, and
// FlushSettingsFile saves it whole.
IniFile TheSettings;
// Count of live SettingsWriteBatch objects. Nested batches only deepen it, and WriteIniSetting
// saves at once only while it is zero.
int BatchDepth = 0;
// Set when the file on disk could not be read nor moved aside: writing would lose it.
QString UnwrittenWhy;
// For the user, once: the file that could not be read and where it is kept.
QString SettingsNotice;
// Set by WriteIniSetting while a batch is open; the outermost batch's destructor saves only when
// it is set.
bool BatchDirty = false;
// The keys whose stored text was not taken as it is this session: the text as the file holds
// it and the values used instead (two readers of a key may use two). The file keeps that text
// while the value written is one used.
struct RefusedText
{
    QString Stored;
    QStringList Used;
};
// Keyed by RefusedId, so a section or key spelled with other case or surrounding spaces shares one
// entry.
QHash<QString, RefusedText> Refused;

// The whole trimmed text must parse: " 12 " passes, "12abc" and "" do not.
bool IsNumericText(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

// Lets other code read and write the same object the routines here use.
IniFile &SettingsFile() { return TheSettings; }

// Clears the session's refusals, save block and notice first, so a second load carries nothing
// over from the first. The unreadable file is renamed in its own folder to its complete base name,
// the words "could not be read", the current date and time, and its old suffix.
void LoadSettingsFile(const QString &path)
{
    Refused.clear();
    UnwrittenWhy.clear();
    SettingsNotice.clear();
    // On success nothing else happens: the notice stays empty and saves are allowed.
    const ErrorInfo e = TheSettings.load(path);
    if (e.ok())
        return;
    LogLine(QStringLiteral("    - Settings file \"%1\" could not be read: %2").arg(path, e.Description));
    const QString notRead = QStringLiteral("The settings file \"%1\" could not be read: %2.").arg(path, e.Description);
    // What the user set is in that file: it is kept beside the new one, never written over.
    const QFileInfo info(path);
    const QString kept = AppendToPath(info.absolutePath(),
                                      QStringLiteral("%1 (could not be read %2).%3")
                                          .arg(info.completeBaseName(),
                                               QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")),
                                               info.suffix()));
    // After a rename UnwrittenWhy stays empty, so later saves go ahead with default settings while
    // the user's file survives under the kept name.
    if (QFile::rename(path, kept)) {
        LogLine(QStringLiteral("    - It is kept as \"%1\"; the settings start from their defaults").arg(kept));
        SettingsNotice = notRead
                         + QStringLiteral("\r\n\r\nIt is kept as \"%1\". The program starts with its default "
                                          "settings, without your recent projects, which are listed in the kept file.")
                               .arg(kept);
        return;
    }
    // The rename failed: UnwrittenWhy now makes every FlushSettingsFile fail until the next
    // LoadSettingsFile clears it, so the unread file is never overwritten.
    LogLine(QStringLiteral("    - It could not be kept as \"%1\", so it is left as it is and the settings are not "
                           "saved this time")
                .arg(kept));
    UnwrittenWhy = QStringLiteral("The file could not be read at start-up (%1) nor kept under another name, so it is "
                                  "left as it is.")
                       .arg(e.Description);
    SettingsNotice = notRead
                     + QStringLiteral("\r\n\r\nIt could not be kept as \"%1\", so it is left as it is. The program "
                                      "starts with its default settings and does not save them this time.")
                           .arg(kept);
}

// Returns the notice and empties it, so the caller shows it at most once; the text is empty when
// the load succeeded.
QString TakeSettingsFileNotice()
{
    return std::exchange(SettingsNotice, QString());
}

// Checks run in order: no path gives PathNotFound, a blocked file gives PermissionDenied with the
// reason set at load time, and otherwise the save's own result comes back.
ErrorInfo FlushSettingsFile()
{
    if (TheSettings.path().isEmpty())
        return ErrorInfo::failure(PlatformError::PathNotFound, QStringLiteral("No settings file"));
    if (!UnwrittenWhy.isEmpty())
        return ErrorInfo::failure(PlatformError::PermissionDenied, UnwrittenWhy);
    return TheSettings.save();
}

SettingsWriteBatch::SettingsWriteBatch() { ++BatchDepth; }
// Only the outermost batch saves, and only when a write happened inside it; the save's result is
// not passed on from here.
SettingsWriteBatch::~SettingsWriteBatch()
{
    if (--BatchDepth == 0 && BatchDirty) {
        BatchDirty = false;
        FlushSettingsFile();
    }
}

// Reads a key from the settings file or from another file, and converts it by type, which is an
// in-out argument. With IniDetect, the stored text "12.5" becomes the number 12.5 and type becomes
// IniNumber, while "abc" stays text and type becomes IniText. For numbers, minimum and maximum
// clamp the value; for text, maximum is a length limit. The string "NOTSET" in either means no
// bound.
QVariant GetIniValue(const QString &file, const QString &section, const QString &key, const QVariant &defaultValue,
                     long &type, const QVariant &minimum, const QVariant &maximum)
{
    // An empty name, or the settings file's own path, uses the in-memory copy instead of reading
    // the disk again.
    const bool settingsFile = file.trimmed().isEmpty()
                              || (!TheSettings.path().isEmpty() && file.trimmed() == TheSettings.path());
    IniFile other;
    if (!settingsFile)
        other.load(file.trimmed());
    const IniFile &ini = settingsFile ? TheSettings : other;

    QVariant value;
    // Only the first 1199 characters of the stored text are used.
    const QString text = ini.value(section, key).left(1199);
    if (!text.isEmpty()) {
        value = text;
        if (type == IniNumber || (type == IniDetect && IsNumericText(text)))
            value = LeadingNumber(text);
    } else {
        // A missing or empty key gives the default in its own type; the IniDetect step below can
        // still turn a numeric default into a number.
        value = defaultValue;
    }
    if (type == IniDetect) {
        const bool numeric = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int
                             || value.typeId() == QMetaType::LongLong
                             || (value.typeId() == QMetaType::QString && IsNumericText(value.toString()));
        type = numeric ? IniNumber : IniText;
        if (numeric)
            value = value.toDouble();
    }
    const auto isSet = [](const QVariant &v) { return !(v.typeId() == QMetaType::QString && v.toString() == QLatin1String("NOTSET")); };
    if (type == IniNumber) {
        double v = value.toDouble();
        // This path logs through LogRefusedSetting directly rather than Refuse, so it logs on
        // every call. When the default is not finite either, 0 is used.
        if (!std::isfinite(v)) {
            // NaN slips through every comparison below: the default stands in for it.
            const double fallback = defaultValue.toDouble();
            v = std::isfinite(fallback) ? fallback : 0.0;
            LogRefusedSetting(key, text, QStringLiteral("is not a finite number"), SettingText(v));
        }
        // With minimum 1 and maximum 10, a value of 15 becomes 10 and -3 becomes 1.
        if (isSet(minimum) && v < minimum.toDouble())
            v = minimum.toDouble();
        if (isSet(maximum) && v > maximum.toDouble())
            v = maximum.toDouble();
        value = v;
    } else if (type == IniText && isSet(maximum)) {
        const int max = int(maximum.toDouble());
        const QString s = value.toString();
        if (max >= 0 && s.size() > max)
            value = s.left(max);
    }
    return value;
}

// Gives the stored text, or the default when the text is empty; apart from the 1199-character cut
// there is no check.
QString ReadIniSetting(const QString &section, const QString &key, const QString &defaultValue)
{
    long type = IniText;
    return GetIniValue(QString(), section, key, defaultValue, type).toString();
}

// The stored text is cut to 60 characters in the log, so a damaged long value doesn't flood it.
void LogRefusedSetting(const QString &key, const QString &stored, const QString &why, const QString &used)
{
    LogLine(QStringLiteral("    - Setting \"%1\": \"%2\" %3; value used: %4").arg(key, stored.left(60), why, used));
}

namespace {

// Lower-cased and trimmed, with a newline between section and key so the two parts can't run
// together.
QString RefusedId(const QString &section, const QString &key)
{
    return section.trimmed().toLower() + QLatin1Char('\n') + key.trimmed().toLower();
}

// The same value: the same text, or numbers equal as a Single keeps them (the value used may
// come back through a Single or another spelling: "45" and "45.0").
bool SameValue(const QString &a, const QString &b)
{
    if (a.trimmed() == b.trimmed())
        return true;
    bool okA = false, okB = false;
    const double x = a.trimmed().toDouble(&okA), y = b.trimmed().toDouble(&okB);
    return okA && okB && std::isfinite(x) && std::isfinite(y)
           && std::fabs(x - y) <= 1e-6 * std::max({1.0, std::fabs(x), std::fabs(y)});
}

// Logs the value used once a session for each text, and keeps the text out of the writes.
void Refuse(const QString &section, const QString &key, const QString &stored, const QString &why, const QString &used)
{
    RefusedText &entry = Refused[RefusedId(section, key)];
    if (entry.Stored != stored || entry.Used.isEmpty())
        entry = {stored, {}};
    if (entry.Used.contains(used))
        return;
    LogRefusedSetting(key, stored, why, used);
    entry.Used << used;
}

// Produces "one of -1, 1" for a list of values, or "a whole number from 0 to 2" for a whole range.
QString RangeText(const SettingRange &range)
{
    if (!range.Only.empty()) {
        QStringList values;
        for (long v : range.Only)
            values << SettingText(v);
        return QStringLiteral("one of ") + values.join(QStringLiteral(", "));
    }
    return QStringLiteral("%1 from %2 to %3")
        .arg(range.Whole ? QStringLiteral("a whole number") : QStringLiteral("a number"), SettingText(range.Lo),
             SettingText(range.Hi));
}

// Within a range's ends as their shortest text gives them back (0.1 / 72 read from its text).
bool Within(double v, double lo, double hi)
{
    const auto slack = [](double end) { return 1e-12 * std::max(1.0, std::fabs(end)); };
    return v >= lo - slack(lo) && v <= hi + slack(hi);
}
} // namespace

SettingReading ReadSettingText(const QString &text, double def, const SettingRange &range)
{
    if (text.trimmed().isEmpty())
        return {def, QString()};
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || (range.Whole && v != std::floor(v)))
        return {def, QStringLiteral("is not ") + RangeText(range)};
    // A value inside the slack counts as neither below nor above, even when it is slightly past an
    // end.
    const bool below = !Within(v, range.Lo, range.Hi) && v < range.Lo;
    const bool above = !Within(v, range.Lo, range.Hi) && v > range.Hi;
    if (below || above) {
        // The rule for the end that was passed picks the end itself or the default.
        const PastEnd rule = below ? range.Below : range.Above;
        const double used = rule == PastEnd::Lowest ? range.Lo : rule == PastEnd::Highest ? range.Hi : def;
        // Taken as the end it passed, it is said so; otherwise what the key can hold.
        if (below && rule == PastEnd::Lowest)
            return {used, QStringLiteral("is below the lowest")};
        if (above && rule == PastEnd::Highest)
            return {used, QStringLiteral("is above the highest")};
        return {used, QStringLiteral("is not ") + RangeText(range)};
    }
    // The list is checked after the range. For Text Horizontal Align (0..6, list 0, 2, 6), "4"
    // passes the range but gives the default 0 with "is not one of 0, 2, 6".
    if (!range.Only.empty() && std::find(range.Only.begin(), range.Only.end(), long(v)) == range.Only.end())
        return {def, QStringLiteral("is not ") + RangeText(range)};
    // The clamp removes the slack, so a value a hair past an end is returned as exactly that end.
    return {std::clamp(v, range.Lo, range.Hi), QString()};
}

// Records a refusal together with the text of the value used, so that when this value is written
// back later, WriteIniSetting keeps the stored text.
double ReadSetting(const QString &section, const QString &key, double def, const SettingRange &range)
{
    const QString stored = TheSettings.value(section, key);
    const SettingReading r = ReadSettingText(stored, def, range);
    if (!r.Why.isEmpty())
        Refuse(section, key, stored, r.Why, SettingText(r.Used));
    return r.Used;
}

double ReadSettingNumber(const QString &section, const QString &key, double def, double lo, double hi, PastEnd below,
                         PastEnd above)
{
    return ReadSetting(section, key, def, {lo, hi, false, below, above});
}

long ReadSettingWhole(const QString &section, const QString &key, long def, long lo, long hi, PastEnd below,
                      PastEnd above)
{
    // Whole ranges never let a fraction through, so the cast doesn't truncate a value that was
    // accepted. Ends as large as 2147483647 are held exactly in a double.
    return long(ReadSetting(section, key, double(def), {double(lo), double(hi), true, below, above}));
}

// Records a refusal without logging it. Any earlier entry is replaced with the current stored text
// and this one used value.
void NoteRefusedSetting(const QString &section, const QString &key, const QString &used)
{
    Refused.insert(RefusedId(section, key), {TheSettings.value(section, key), {used}});
}

// For example, Pen Color is stored as "abc" and refused, and 1 is used in its place. Writing "1"
// then matches a used value while the file still holds "abc", so the write is skipped. Writing 5,
// or finding that the stored text has changed, erases the entry and writes normally.
void WriteIniSetting(const QString &section, const QString &key, const QString &value)
{
    // A refused text stays in the file until the setting is changed in the program.
    if (const auto it = Refused.find(RefusedId(section, key)); it != Refused.end()) {
        const bool used = std::any_of(it->Used.cbegin(), it->Used.cend(),
                                      [&](const QString &u) { return SameValue(value, u); });
        if (used && TheSettings.value(section, key) == it->Stored)
            return;
        Refused.erase(it);
    }
    TheSettings.setValue(section, key, value);
    // Inside a batch the change is only marked; outside one, each single write saves the whole
    // file.
    if (BatchDepth > 0)
        BatchDirty = true;
    else
        FlushSettingsFile();
}

QString SettingText(long value) { return QString::number(value); }
// The shortest text that reads back as the same double: 0.1 is written as "0.1".
QString SettingText(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }
QString SettingText(float value) { return ShortestSingleText(value); }
// ReadKey takes only the exact text "True" as true, so these spellings round-trip.
QString SettingText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// ---- the table of keys -------------------------------------------------------------------

namespace {
using Target = std::variant<QString *, bool *, long *, double *, float *>;

// One key the settings file keeps: a text, a flag ("True" or "False"), or a number read through
// ReadSetting with its default and range (a whole number for a long).
struct Key
{
    QString section;
    QString key;
    // Points at the global or field this key fills when read and takes its value from when
    // written; the pointer's type decides how the text is parsed.
    Target target;
    std::function<QString()> defaultText;  // texts and flags
    std::function<double()> defaultNumber; // numbers
    SettingRange range;
    std::function<void()> after; // what follows from the value read (paths, style bits)
    // When false, the key is read but SaveRegistryInfo skips it; that value is written elsewhere.
    bool written = true;
    // When false, GetRegistryInfo skips the key and NumericSettingKeys leaves it out, but it is
    // still written if written is set.
    bool read = true;
};

// A number is a long, double or float target; texts and flags are the other two.
bool IsNumber(const Key &k)
{
    return !std::holds_alternative<QString *>(k.target) && !std::holds_alternative<bool *>(k.target);
}

std::function<QString()> Fixed(const QString &text)
{
    return [text] { return text; };
}

Key TextKey(const QString &section, const QString &key, QString *target, std::function<QString()> def,
            std::function<void()> after = {})
{
    return {section, key, target, std::move(def), {}, {}, std::move(after)};
}

// The default is kept as "True" or "False" text, like a stored flag.
Key FlagKey(const QString &section, const QString &key, bool *target, bool def)
{
    return {section, key, target, Fixed(SettingText(def)), {}, {}, {}};
}

template <typename T>
Key NumberKey(const QString &section, const QString &key, T *target, std::function<double()> def, SettingRange range)
{
    // Whole is taken from the target's type and overrides any Whole passed in: long targets accept
    // only whole numbers, while double and float accept fractions.
    range.Whole = std::is_same_v<T, long>;
    return {section, key, target, {}, std::move(def), std::move(range), {}};
}
// A number from lo to hi; past an end it gives the default, or what below and above say.
template <typename T>
Key NumberKey(const QString &section, const QString &key, T *target, double def, double lo, double hi,
              PastEnd below = PastEnd::Default, PastEnd above = PastEnd::Default)
{
    return NumberKey(section, key, target, [def] { return def; }, SettingRange{lo, hi, false, below, above});
}
constexpr PastEnd Low = PastEnd::Lowest, High = PastEnd::Highest, Dflt = PastEnd::Default;

Key Unwritten(Key k)
{
    k.written = false;
    return k;
}

// Texts and flags take a non-empty stored text as it is, with no range; a flag stored as "yes" or
// "true" reads as false. Numbers go through ReadSetting with the default reckoned now, not when
// the table was built. The after step runs every time, whatever was read.
void ReadKey(const Key &k)
{
    std::visit(
        [&](auto *target) {
            using T = std::remove_pointer_t<decltype(target)>;
            if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, bool>) {
                const QString stored = TheSettings.value(k.section, k.key);
                const QString text = stored.isEmpty() ? k.defaultText() : stored;
                if constexpr (std::is_same_v<T, QString>)
                    *target = text;
                else
                    *target = text == QLatin1String("True");
            } else {
                *target = T(ReadSetting(k.section, k.key, k.defaultNumber(), k.range));
            }
        },
        k.target);
    if (k.after)
        k.after();
}

// Texts are written as they stand; the other types use the SettingText overload for their type, so
// float fields are written as the shortest single-precision text.
QString KeyText(const Key &k)
{
    return std::visit(
        [](auto *target) -> QString {
            if constexpr (std::is_same_v<std::remove_pointer_t<decltype(target)>, QString>)
                return *target;
            else
                return SettingText(*target);
        },
        k.target);
}

// The tool text styles as the file keeps them: a key for each style bit and the size in
// points; the style takes them when its size has been read.
const char *const StyleBitKeys[] = {"Bold", "Italic", "Underline", "Strikeout"};
// Holds the four style bits and the size as read, until the size key's after step builds the style
// from them.
struct StyleKeysRead
{
    std::array<long, 4> Bits{};
    long Points = 0;
};
// Entry 0 is the Text style and entry 1 the Dimension style.
std::array<StyleKeysRead, 2> StylesRead;

// The four bit keys are pushed before the size key, and ReadKey reads in table order, so when the
// size's after step runs all five values have been read. The lambda captures read and style by
// reference; BuildMainKeys passes globals, which outlive the table.
void AddToolTextStyleKeys(std::vector<Key> &keys, const QString &prefix, StyleKeysRead &read,
                          ToolTextStyleSettings &style, long defaultPoints, double *height)
{
    const QString T = QStringLiteral("Drawing Tool Options");
    // Written from the style itself, which the tools change (WriteToolTextStyle).
    for (int i = 0; i < 4; ++i)
        keys.push_back(
            Unwritten(NumberKey(T, prefix + " TextStyle " + StyleBitKeys[i], &read.Bits[size_t(i)], 0, 0, 1, Low, High)));
    keys.push_back(Unwritten(TextKey(T, prefix + " TextStyle Font Name", &style.FontName, Fixed("Arial"))));
    Key size = Unwritten(NumberKey(T, prefix + " TextStyle Font Size", &read.Points, double(defaultPoints),
                                   vd::kLeastTextPoints, vd::kMostTextPoints, Low, High));
    size.after = [&read, &style, height] {
        style.Flags = 0;
        for (int i = 0; i < 4; ++i)
            if (read.Bits[size_t(i)] == 1)
                SETBIT(style.Flags, i + 1);
        // Size times 1/72: 8 points gives a height of 0.1111.
        style.Height = read.Points * 0.013888888888888888;
        // Only the Dimension style passes a height to fill; the Text style passes null.
        if (height)
            *height = style.Height;
    };
    keys.push_back(size);
}

// The MRU keys, [Settings], [Default Settings], [Drawing Tool Options], [Circuit Id Text]
// and the owner's flag bits, in reading order.
std::vector<Key> BuildMainKeys()
{
    std::vector<Key> keys;
    // Three text keys per entry, numbered from 1 in the file and stored at index n - 1.
    const auto addMru = [&](const QString &section, MRUEntry *list, int count) {
        for (int n = 1; n <= count; ++n) {
            const QString num = QString::number(n);
            keys.push_back(TextKey(section, QStringLiteral("Description ") + num, &list[n - 1].Description, Fixed("")));
            keys.push_back(TextKey(section, QStringLiteral("File Name ") + num, &list[n - 1].FileName, Fixed("")));
            keys.push_back(TextKey(section, QStringLiteral("File Path ") + num, &list[n - 1].FilePath, Fixed("")));
        }
    };
    addMru(QStringLiteral("MRUs"), ProjectMRUList.data(), ProjectMRUCount);
    addMru(QStringLiteral("New Project Template MRUs"), TemplateMRUList.data(), TemplateMRUCount);

    const QString S = QStringLiteral("Settings");
    // Defaults are lambdas, so they use DocumentsProgramFolder as it is when GetRegistryInfo runs,
    // not when the table was built.
    const auto docs = [](const QString &sub) { return [sub] { return AppendToPath(DocumentsProgramFolder, sub); }; };
    const auto programDocs = [] { return DocumentsProgramFolder; };
    keys.push_back(TextKey(S, "Edit Menu Select Specific Type", &LastSelectByTypeText, Fixed(""),
                           [] { LastSelectByTypeText = LastSelectByTypeText.trimmed(); }));
    keys.push_back(TextKey(S, "Project Path", &CurrentProjectFolder, docs("Project Samples")));
    keys.push_back(TextKey(S, "Image Path", &ImagePath, programDocs));
    keys.push_back(TextKey(S, "Logo Path", &LogoPath, programDocs));
    keys.push_back(TextKey(S, "Smart Block Path", &SmartBlockPath, docs("Smart Blocks")));
    keys.push_back(TextKey(S, "Background Image Path", &BackgroundImagePath, programDocs));
    keys.push_back(TextKey(S, "Export Path", &ExportFolderPath, docs("Exported")));
    keys.push_back(TextKey(S, "CSV Path", &CSVPath, docs("Exported")));
    keys.push_back(TextKey(S, "Smart Block File Name", &SmartBlockFileName, Fixed("")));
    keys.push_back(TextKey(S, "Snippet Path", &SnippetPath, docs("Snippets")));
    keys.push_back(TextKey(S, "Graphic Object Path", &GraphicObjectPath, docs("Graphic Objects")));
    // The after step sets the Database, Inventory Groups and Temp paths from the folder that was
    // read.
    keys.push_back(TextKey(S, "Inventory Path", &InventoryPath,
                           [] { return AppendToPath(DocumentsMakerFolder, "Quorvel Inventory"); },
                           [] { SetInventoryPath(InventoryPath); }));
    keys.push_back(TextKey(S, "Inventory Import Path", &InventoryImportPath,
                           [] { return AppendToPath(DocumentsMakerFolder, "Quorvel 3.0/Program Files/Database"); }));
    keys.push_back(TextKey(S, "Image Browse File Ext", &ImageBrowseFileExt, Fixed("All Picture Files")));
    keys.push_back(TextKey(S, "BB Image Browse File Ext", &BBImageBrowseFileExt, Fixed("All Picture Files")));
    keys.push_back(Unwritten(NumberKey(S, "Rebuild Libraries Flag", &RebuildLibrariesFlag, 0, 0, 1)));
    keys.push_back(NumberKey(S, "Inventory Detailed View", &InventoryDetailedView, 0, 0, 1));
    // Dividers and the main window's place are fitted to the window and the screen where they
    // are shown (ResizeFormObjects, PlaceWindow), and written where they were shown: past the
    // ends here they are taken at the nearest, which the fitting then brings where it shows.
    keys.push_back(NumberKey(S, "Vertical Divider 0", &VerticalDivider0, 215, 0, 32767, Low, High));
    keys.push_back(NumberKey(S, "Horizontal Divider 0", &HorizontalDivider0, 250, 200, 32767, Low, High));
    keys.push_back(NumberKey(S, "Form Height", &WindowPlacement.Height, 8490, 0, 2147483647, Low, High));
    keys.push_back(NumberKey(S, "Form Width", &WindowPlacement.Width, 10815, 0, 2147483647, Low, High));
    keys.push_back(NumberKey(S, "Form Left", &WindowPlacement.Left, 1500, -2147483647, 2147483647, Low, High));
    keys.push_back(NumberKey(S, "Form Top", &WindowPlacement.Top, 1500, -2147483647, 2147483647, Low, High));
    keys.push_back(NumberKey(S, "Window State", &WindowPlacement.WindowState, 2, 0, 2));
    // The default follows the screen when read: a width of 1920 gives 1600, and any width under
    // 320 gives 0.
    keys.push_back(NumberKey(S, "Vertical Divider 1", &VerticalDivider1,
                             [] { return double(std::max(MaxScreenSize.Width - 320, 0L)); },
                             {0, 32767, false, Low, High}));
    keys.push_back(FlagKey(S, "Auto Rotate Objects To Wall", &AutoRotateObjectsToWall, true));
    keys.push_back(FlagKey(S, "Auto Space Objects From Wall", &AutoSpaceObjectsFromWall, true));
    keys.push_back(FlagKey(S, "Auto Snap Wall To Wall", &AutoSnapWallToWall, true));
    // Never read, yet still written: the file gets WallFillType as the program holds it, 0 at
    // start and after a reset.
    Key fill = NumberKey(S, "Wall Fill Type", &WallFillType, 0, 0, 0);
    fill.read = false;
    keys.push_back(fill);
    keys.push_back(FlagKey(S, "Load Last Project", &LoadLastProjectOnStart, true));
    keys.push_back(FlagKey(S, "Check For Updates On Start Up", &CheckForUpdatesOnStart, true));
    // Any number but 0 is on.
    keys.push_back(NumberKey(S, "Create All Logs", &CreateAllLogs, 0, 0, 1, High, High));
    keys.push_back(NumberKey(S, "Keyboard R Rotate Value", &RKeyRotateStep, 45, 0, 180));
    keys.push_back(NumberKey(S, "Show Drawing Tool Tips", &DrawingToolTipsMode, 1, 0, 2, Low, High));
    keys.push_back(NumberKey(S, "Properties Positioning Distance Type", &PositionStepMode, 0, 0, 1));
    keys.push_back(NumberKey(S, "Properties Positioning Distance Scale Reference", &CustomPositionDistanceReference, 0, 0, 1));
    keys.push_back(NumberKey(S, "Properties Positioning Distance", &CustomPositionDistance, 1, 0.001, 1200));
    // A direction is one way or the other: 0 is none.
    keys.push_back(NumberKey(S, "Properties Angle Direction", &PropertiesAngleDirection, [] { return 1.0; },
                             {-1, 1, true, Low, High, {-1, 1}}));
    keys.push_back(
        Unwritten(NumberKey(S, "Scale Ratio Calculator Distance", &ScaleRatioCalculatorDistance, 120, 1, 12000, Low, High)));
    // A limit asked above the highest gets the highest.
    keys.push_back(NumberKey(S, "Undo Memory Limit MB", &UndoMemoryLimitMB, [] { return double(DefaultUndoMemoryLimitMB); },
                             {1, double(MaxUndoMemoryLimitMB), true, Dflt, High}));
    // Written where the toolbar changes it.
    keys.push_back(Unwritten(NumberKey(S, "Cursor Size", &CursorSize, 1, 0, 1)));

    const QString D = QStringLiteral("Default Settings");
    // Index 1 of ObjectDefaultSettings holds the wall defaults; indices 2 to 5 are filled by the
    // loop below.
    ObjectDefault &wall = ObjectDefaultSettings[1];
    keys.push_back(NumberKey(D, "Wall Size", &wall.WallSize, 6, 0.125, 24));
    keys.push_back(NumberKey(D, "Wall Length", &wall.WallLength, 120, 6, 1200));
    keys.push_back(NumberKey(D, "Wall Color", &wall.Color, 1, 1, 255));
    keys.push_back(NumberKey(D, "Wall Angle", &wall.Angle, 0, -360, 360));
    // The first two entries are empty only so that a name's index matches its
    // ObjectDefaultSettings slot.
    const char *const subNames[] = {"", "", "Appliance", "Plumbing", "Power", "Structured"};
    for (int sub = 2; sub <= 5; ++sub) {
        const QString name = QString::fromLatin1(subNames[sub]);
        ObjectDefault &o = ObjectDefaultSettings[size_t(sub)];
        keys.push_back(NumberKey(D, name + " Color", &o.Color, 1, 1, 255));
        keys.push_back(NumberKey(D, name + " Angle", &o.Angle, 0, -360, 360));
        // Only Power and Structured, indices 4 and 5, get a scale key.
        if (sub >= 4)
            // 0 or less is the least the scale box takes, 1 %.
            keys.push_back(NumberKey(D, name + " Scale Percent", &o.ScalePercent, 100, LeastScalePercent, MostScalePercent, Low, High));
    }
    keys.push_back(NumberKey(D, "Drawing Tool Line Wall Alignment", &WallFlipped, 0, 0, 1));
    keys.push_back(NumberKey(D, "Drawing Tool Line Wall Size", &WallToolSize, 6, 0.125, 24, Low, High));

    const QString T = QStringLiteral("Drawing Tool Options");
    DrawingToolSettings &t = DrawingToolDefaults;
    keys.push_back(Unwritten(NumberKey(T, "Wire Bulge", &t.WireBulge, 0.25, 0, 1, Low, High)));
    keys.push_back(NumberKey(T, "Arc Bulge", &t.ArcBulge, 0.25, 0, 1, Low, High));
    keys.push_back(NumberKey(T, "Pen Color", &t.PenColor, 1, 1, 255, Low, High));
    keys.push_back(NumberKey(T, "Pen Style", &t.PenStyle, 1, 1, 25, Low, High));
    // The stored value is the product with 0.013888889: the default 0.5 is kept as about 0.00694.
    keys.push_back(
        NumberKey(T, "Pen Width", &t.PenWidth, 0.5 * 0.013888889, 0.1 * 0.013888889, 72 * 0.013888889, Low, High));
    keys.push_back(NumberKey(T, "Fill Back Color", &t.FillBackColor, 9, 1, 255, Low, High));
    // An empty stored text already gives "Solid"; the after step also covers text that is only
    // spaces.
    keys.push_back(TextKey(T, "Fill Hatch Name", &t.HatchName, Fixed("Solid"), [] {
        if (DrawingToolDefaults.HatchName.trimmed().isEmpty())
            DrawingToolDefaults.HatchName = QStringLiteral("Solid");
    }));
    // Below 0 gives 0; 360 or more gives the default 0.
    keys.push_back(NumberKey(T, "Fill Hatch Angle", &t.HatchAngle, 0, 0, 359.99, Low, Dflt));
    keys.push_back(NumberKey(T, "Set Fill Hatch Angle", &t.SetFillHatchAngle, 0, 0, 359.99, Low, Dflt));
    keys.push_back(NumberKey(T, "Fill Hatch Scale Percent", &t.HatchScalePercent, FreshHatchScalePercent, LeastHatchScalePercent,
                             MostHatchScalePercent));
    keys.push_back(NumberKey(T, "Set Fill Hatch Scale Percent", &t.SetFillHatchScalePercent, FreshHatchScalePercent, LeastHatchScalePercent,
                             MostHatchScalePercent));
    keys.push_back(NumberKey(T, "Fill Color", &t.FillColor, 1, 1, 255, Low, High));
    keys.push_back(NumberKey(T, "Fill Mode", &t.FillMode, 0, 0, 1, Low, High));
    keys.push_back(NumberKey(T, "Text Back Color", &t.TextBackColor, 255, 1, 255, Low, High));
    keys.push_back(NumberKey(T, "Scale Reference", &t.ScaleReference, 1, 0, 1, Low, High));
    keys.push_back(NumberKey(T, "Include Wall Dimension", &t.IncludeWallDimension, 1, 0, 2, Low, High));
    keys.push_back(NumberKey(T, "Text Horizontal Align", &t.TextHorizontalAlign, [] { return 0.0; },
                             {0, 6, true, Dflt, Dflt, {0, 2, 6}}));
    keys.push_back(NumberKey(T, "Text Vertical Align", &t.TextVerticalAlign, 0, 0, 2));
    // From 0 to 6.28318530717958, that is, 2π.
    keys.push_back(NumberKey(T, "Rotation Value", &t.RotationValue, 0, 0, 6.28318530717958));
    AddToolTextStyleKeys(keys, QStringLiteral("Text"), StylesRead[0], t.TextStyle, 8, nullptr);
    AddToolTextStyleKeys(keys, QStringLiteral("Dimension"), StylesRead[1], t.DimensionTextStyle, 6, &t.DimensionTextHeight);

    const QString C = QStringLiteral("Circuit Id Text");
    CircuitIdTextStyleInfo &c = CircuitIdTextStyle;
    keys.push_back(NumberKey(C, "Border Color", &c.BorderColor, 1, 1, 255, Low, High));
    keys.push_back(NumberKey(C, "Text Color", &c.TextColor, 1, 1, 255, Low, High));
    keys.push_back(NumberKey(C, "Background Color", &c.BackgroundColor, 255, 1, 255, Low, High));
    // Anything but transparent (1) is opaque (0).
    keys.push_back(NumberKey(C, "Background Type", &c.BackgroundType, 1, 0, 1, Low, Low));
    // Replaces a font name made only of spaces, which would otherwise be taken as it is.
    keys.push_back(TextKey(C, "Text TextStyle Font Name", &c.FontName, Fixed("Arial"), [] {
        if (CircuitIdTextStyle.FontName.trimmed().isEmpty())
            CircuitIdTextStyle.FontName = QStringLiteral("Arial");
    }));
    keys.push_back(NumberKey(C, "Text TextStyle Font Size", &c.FontSize, 8, 2, 100, Low, High));
    keys.push_back(NumberKey(C, "Text TextStyle Bold", &c.Bold, 0, 0, 1));
    keys.push_back(NumberKey(C, "Text TextStyle Italic", &c.Italic, 0, 0, 1));
    keys.push_back(NumberKey(C, "Text TextStyle Underline", &c.Underline, 0, 0, 1));
    keys.push_back(NumberKey(C, "Text TextStyle Strikeout", &c.Strikeout, 0, 0, 1));
    // Any number but 0 is on.
    keys.push_back(NumberKey(C, "Add Text Box", &AddCircuitIdTextBoxOption, 1, 0, 1, High, High));
    // Written after the owner's texts.
    keys.push_back(Unwritten(NumberKey(QStringLiteral("Owner Info"), "Flag Bits", &OwnerInfoDefaults.FlagBits, 0,
                                       -2147483647, 2147483647)));
    return keys;
}

// Built once: the keys hold where their values live and how to reckon their defaults, not
// the values.
const std::vector<Key> &MainKeys()
{
    // A function-local static, built on the first call and shared by every later reading and
    // writing.
    static const std::vector<Key> keys = BuildMainKeys();
    return keys;
}

// The reverse of the size key's after step: each bit is written as "1" or "0", and the size is the
// height times 72 rounded to the nearest whole number, so a height of 0.1111 is written as 8.
void WriteToolTextStyle(const QString &prefix, const ToolTextStyleSettings &style, double height)
{
    const QString T = QStringLiteral("Drawing Tool Options");
    for (int i = 0; i < 4; ++i)
        WriteIniSetting(T, prefix + " TextStyle " + StyleBitKeys[i], EXAMINEBIT(style.Flags, i + 1) ? "1" : "0");
    WriteIniSetting(T, prefix + " TextStyle Font Name", style.FontName.trimmed());
    WriteIniSetting(T, prefix + " TextStyle Font Size", SettingText(long(std::nearbyint(height / 0.013888888888888888))));
}

QString PrinterSection(int category)
{
    // The section is named from the category's description text followed by " Printer Settings".
    return GETDESCRIPTIONFORCATEGORYTYPE(category, 0) + QStringLiteral(" Printer Settings");
}

// Starts from an empty record. A missing name leaves every other field at its default, and a
// record that fails the checks has its name cleared while keeping the fields it read, so an empty
// name is what marks a record as unset.
void ReadPrinterSection(int category)
{
    CategoryPrinterInfo &p = CategoryPrinterSettings[category];
    p = CategoryPrinterInfo{};
    const QString S = PrinterSection(category);
    ReadKey(TextKey(S, "Name", &p.PrinterName, Fixed("")));
    if (p.PrinterName.trimmed().isEmpty())
        return;
    ReadKey(NumberKey(S, "Paper Width", &p.PaperWidth, 0, 0, 1200));
    ReadKey(NumberKey(S, "Paper Height", &p.PaperHeight, 0, 0, 1200));
    ReadKey(NumberKey(S, "Orientation", &p.Orientation, 0, 0, 2));
    ReadKey(NumberKey(S, "Paper Index", &p.PaperIndex, 0, -2147483647, 2147483647));
    ReadKey(TextKey(S, "Paper Name", &p.PaperName, Fixed("0")));
    ReadKey(NumberKey(S, "Bin Index", &p.BinIndex, 0, -2147483647, 2147483647));
    ReadKey(TextKey(S, "Bin Name", &p.BinName, Fixed("0")));
    // A page of more than 100 feet or an orientation other than portrait (1) or landscape (2)
    // is damage, not a printer's paper.
    const auto paperSize = [](float v) { return v >= 1 && v <= 1200; };
    // For example, a width of 8.5, a height of 11, orientation 1 and non-zero paper and bin
    // indexes pass; a paper index of 0 fails.
    if (!(paperSize(p.PaperWidth) && paperSize(p.PaperHeight) && p.PaperIndex != 0 && p.BinIndex != 0
          && (p.Orientation == 1 || p.Orientation == 2))) {
        p.PrinterName.clear();
        return;
    }
    // Margins are fitted to the paper below, as the page setup fits them.
    for (const auto &[key, margin] : {std::pair{"Margin Left", &p.MarginLeft}, std::pair{"Margin Right", &p.MarginRight},
                                      std::pair{"Margin Top", &p.MarginTop}, std::pair{"Margin Bottom", &p.MarginBottom},
                                      std::pair{"Margin Minimum X", &p.MarginMinimumX},
                                      std::pair{"Margin Minimum Y", &p.MarginMinimumY}})
        ReadKey(NumberKey(S, QString::fromLatin1(key), margin, 0, 0, 1200));
    // With a width of 8.5 the limit is 2.8333: a stored left margin of 4 becomes 2.8333, and a
    // minimum X of 3 is clamped to the same limit.
    const float thirdW = p.PaperWidth / 3, thirdH = p.PaperHeight / 3;
    p.MarginMinimumX = std::clamp(p.MarginMinimumX, 0.0f, thirdW);
    // The minimum Y is limited by a third of the width, as stored files expect.
    p.MarginMinimumY = std::clamp(p.MarginMinimumY, 0.0f, thirdW);
    // The max is taken last, so a margin is never below its minimum, even when that minimum is
    // larger than a third of the height.
    for (float *m : {&p.MarginLeft, &p.MarginRight})
        *m = std::max(std::min(*m, thirdW), p.MarginMinimumX);
    for (float *m : {&p.MarginTop, &p.MarginBottom})
        *m = std::max(std::min(*m, thirdH), p.MarginMinimumY);
}

// Every category is written, including those with an empty name. The numbers come from floats, so
// they are written as the shortest single-precision text.
void WritePrinterSection(int category)
{
    const CategoryPrinterInfo &p = CategoryPrinterSettings[category];
    const QString S = PrinterSection(category);
    WriteIniSetting(S, "Name", p.PrinterName);
    WriteIniSetting(S, "Orientation", SettingText(p.Orientation));
    WriteIniSetting(S, "Paper Index", SettingText(p.PaperIndex));
    WriteIniSetting(S, "Paper Name", p.PaperName);
    WriteIniSetting(S, "Bin Index", SettingText(p.BinIndex));
    WriteIniSetting(S, "Bin Name", p.BinName);
    const std::pair<const char *, float> numbers[] = {
        {"Paper Width", p.PaperWidth},     {"Paper Height", p.PaperHeight},          {"Margin Left", p.MarginLeft},
        {"Margin Right", p.MarginRight},   {"Margin Top", p.MarginTop},              {"Margin Bottom", p.MarginBottom},
        {"Margin Minimum X", p.MarginMinimumX}, {"Margin Minimum Y", p.MarginMinimumY}};
    for (const auto &[key, value] : numbers)
        WriteIniSetting(S, key, SettingText(value));
}

// A field of the owner record, reached through a pointer to member, with the most characters it
// keeps.
struct OwnerKey
{
    const char *key;
    QString OwnerInfoRecord::*field;
    int limit;
};
const OwnerKey OwnerKeys[] = {
    {"Name", &OwnerInfoRecord::Name, 70},           {"Company", &OwnerInfoRecord::Company, 70},
    {"Address1", &OwnerInfoRecord::Address1, 70},   {"Address2", &OwnerInfoRecord::Address2, 70},
    {"Address3", &OwnerInfoRecord::Address3, 70},   {"Address4", &OwnerInfoRecord::Address4, 70},
    {"Email", &OwnerInfoRecord::Email, 255},        {"Web", &OwnerInfoRecord::Web, 255},
    {"Phone", &OwnerInfoRecord::Phone, 30},         {"Designer Name", &OwnerInfoRecord::DesignerName, 70},
    {"Design Date", &OwnerInfoRecord::DesignDate, 25},
};
} // namespace

// DatabaseTempPath is built from the resolved DatabasePath, so it must be set after it.
void SetInventoryPath(const QString &folder)
{
    InventoryPath = folder;
    DatabasePath = ResolvePathNoCase(AppendToPath(InventoryPath, QStringLiteral("Database")));
    InventoryGroupsPath = ResolvePathNoCase(AppendToPath(InventoryPath, QStringLiteral("Inventory Groups")));
    DatabaseTempPath = ResolvePathNoCase(AppendToPath(DatabasePath, QStringLiteral("Temp")));
}

// Reads from TheSettings as LoadSettingsFile left it, one key at a time in table order, then the
// printer sections and the owner texts.
void GetRegistryInfo()
{
    for (const Key &k : MainKeys()) {
        if (!k.read)
            continue;
        // Auto Rotate comes earlier in the table, so its value is already read: when it is off,
        // spacing is forced off and its stored text is not read at all.
        if (k.key == QLatin1String("Auto Space Objects From Wall") && !AutoRotateObjectsToWall) {
            AutoSpaceObjectsFromWall = false;
            continue;
        }
        ReadKey(k);
        // File Path 1 is the last key of the first template entry, so by this point its
        // description has been read; an empty one is replaced by the default template.
        if (k.section == QLatin1String("New Project Template MRUs") && k.key == QLatin1String("File Path 1")
            && TemplateMRUList[0].Description.trimmed().isEmpty()) {
            TemplateMRUList[0] = {QStringLiteral("Default New Project.vdf"), TemplatesPath,
                                  QStringLiteral("Default New Project.vdf")};
        }
    }

    // Categories 1 to 6 only; slot 0 of CategoryPrinterSettings is not read here.
    for (int category = 1; category <= 6; ++category)
        ReadPrinterSection(category);

    const QString O = QStringLiteral("Owner Info");
    // Owner texts skip ReadSetting and are never refused: each is trimmed, cut to its limit and
    // trimmed again, so a 40-character phone keeps its first 30.
    for (const OwnerKey &k : OwnerKeys) {
        QString v = TheSettings.value(O, k.key).trimmed();
        if (v.size() > k.limit)
            v = v.left(k.limit).trimmed();
        OwnerInfoDefaults.*(k.field) = v;
    }
}

// Each default is reckoned now, so Vertical Divider 1's default follows the current screen size.
std::vector<SettingKey> NumericSettingKeys()
{
    std::vector<SettingKey> out;
    for (const Key &k : MainKeys())
        if (k.read && IsNumber(k))
            out.push_back({k.section, k.key, k.defaultNumber(), k.range});
    return out;
}

// Gives the value the program now holds, as the file would get it, not the stored text. Names
// match ignoring case and surrounding spaces; a key outside the table, such as a printer or owner
// key, gives an empty text.
QString SettingInForce(const QString &section, const QString &key)
{
    // Names as the file matches them, without a copy for each key.
    const auto same = [](const QString &a, const QString &b) {
        return QStringView(a).trimmed().compare(QStringView(b).trimmed(), Qt::CaseInsensitive) == 0;
    };
    for (const Key &k : MainKeys())
        if (same(k.key, key) && same(k.section, section))
            return KeyText(k);
    return QString();
}

ErrorInfo SaveRegistryInfo()
{
    {
        // Every write below only marks the batch, so the file is saved once instead of once per
        // key.
        SettingsWriteBatch batch;
        bool toolStylesWritten = false;
        for (const Key &k : MainKeys()) {
            // The two tool text styles are written just before the first Circuit Id Text key,
            // because their keys in the table are unwritten.
            if (k.section == QLatin1String("Circuit Id Text") && !toolStylesWritten) {
                // The styles as the tools left them.
                WriteToolTextStyle(QStringLiteral("Text"), DrawingToolDefaults.TextStyle, DrawingToolDefaults.TextStyle.Height);
                WriteToolTextStyle(QStringLiteral("Dimension"), DrawingToolDefaults.DimensionTextStyle,
                                   DrawingToolDefaults.DimensionTextHeight);
                toolStylesWritten = true;
            }
            if (k.written)
                WriteIniSetting(k.section, k.key, KeyText(k));
        }
        for (int category = 1; category <= 6; ++category)
            WritePrinterSection(category);
        const QString O = QStringLiteral("Owner Info");
        for (const OwnerKey &k : OwnerKeys)
            WriteIniSetting(O, k.key, OwnerInfoDefaults.*(k.field));
        WriteIniSetting(O, "Flag Bits", SettingText(OwnerInfoDefaults.FlagBits));
        // Cleared so the batch's destructor doesn't save; the save below does it once and passes
        // its error back and to the log.
        BatchDirty = false;
    }
    const ErrorInfo e = FlushSettingsFile();
    if (!e.ok())
        LogLine(QStringLiteral("    - Settings file could not be written: ") + e.Description);
    return e;
}
