#include "shell/core/settings.h"

#include "platform/decimal.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/options.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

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
IniFile TheSettings;
int BatchDepth = 0;
// Set when the file on disk could not be read nor moved aside: writing would lose it.
QString UnwrittenWhy;
// For the user, once: the file that could not be read and where it is kept.
QString SettingsNotice;
bool BatchDirty = false;

bool IsNumericText(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

// Whole-number conversion as the settings are read: rounding halves to the even number.
// Only for values that fit a 32-bit whole number (see FitsTarget).
long RoundToLong(double v) { return long(std::nearbyint(v)); }
} // namespace

IniFile &SettingsFile() { return TheSettings; }

void LoadSettingsFile(const QString &path)
{
    UnwrittenWhy.clear();
    SettingsNotice.clear();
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
    if (QFile::rename(path, kept)) {
        LogLine(QStringLiteral("    - It is kept as \"%1\"; the settings start from their defaults").arg(kept));
        SettingsNotice = notRead
                         + QStringLiteral("\r\n\r\nIt is kept as \"%1\". The program starts with its default "
                                          "settings, without your recent projects, which are listed in the kept file.")
                               .arg(kept);
        return;
    }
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

QString TakeSettingsFileNotice()
{
    return std::exchange(SettingsNotice, QString());
}

ErrorInfo FlushSettingsFile()
{
    if (TheSettings.path().isEmpty())
        return ErrorInfo::failure(PlatformError::PathNotFound, QStringLiteral("No settings file"));
    if (!UnwrittenWhy.isEmpty())
        return ErrorInfo::failure(PlatformError::PermissionDenied, UnwrittenWhy);
    return TheSettings.save();
}

SettingsWriteBatch::SettingsWriteBatch() { ++BatchDepth; }
SettingsWriteBatch::~SettingsWriteBatch()
{
    if (--BatchDepth == 0 && BatchDirty) {
        BatchDirty = false;
        FlushSettingsFile();
    }
}

QVariant GetIniValue(const QString &file, const QString &section, const QString &key, const QVariant &defaultValue,
                     long &type, const QVariant &minimum, const QVariant &maximum)
{
    const bool settingsFile = file.trimmed().isEmpty()
                              || (!TheSettings.path().isEmpty() && file.trimmed() == TheSettings.path());
    IniFile other;
    if (!settingsFile)
        other.load(file.trimmed());
    const IniFile &ini = settingsFile ? TheSettings : other;

    QVariant value;
    const QString text = ini.value(section, key).left(1199);
    if (!text.isEmpty()) {
        value = text;
        if (type == IniNumber || (type == IniDetect && IsNumericText(text)))
            value = LeadingNumber(text);
    } else {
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
        if (!std::isfinite(v)) {
            // NaN slips through every comparison below: the default stands in for it.
            const double fallback = defaultValue.toDouble();
            v = std::isfinite(fallback) ? fallback : 0.0;
            LogRefusedSetting(key, text, QStringLiteral("is not a finite number"), SettingText(v));
        }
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

QString ReadIniSetting(const QString &section, const QString &key, const QString &defaultValue)
{
    long type = IniText;
    return GetIniValue(QString(), section, key, defaultValue, type).toString();
}

void LogRefusedSetting(const QString &key, const QString &stored, const QString &why, const QString &used)
{
    LogLine(QStringLiteral("    - Setting \"%1\": \"%2\" %3; %4 is used").arg(key, stored.left(60), why, used));
}

double ReadSettingNumber(const QString &section, const QString &key, double def, double lo, double hi)
{
    const QString stored = TheSettings.value(section, key).trimmed();
    if (stored.isEmpty())
        return def;
    bool ok = false;
    const double v = stored.toDouble(&ok);
    if (ok && std::isfinite(v) && v >= lo && v <= hi)
        return v;
    LogRefusedSetting(key, stored, QStringLiteral("is not a number from %1 to %2").arg(SettingText(lo), SettingText(hi)),
                      SettingText(def));
    return def;
}

long ReadSettingWhole(const QString &section, const QString &key, long def, long lo, long hi)
{
    return std::lround(ReadSettingNumber(section, key, double(def), double(lo), double(hi)));
}

void WriteIniSetting(const QString &section, const QString &key, const QString &value)
{
    TheSettings.setValue(section, key, value);
    if (BatchDepth > 0)
        BatchDirty = true;
    else
        FlushSettingsFile();
}

QString SettingText(long value) { return QString::number(value); }
QString SettingText(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }
QString SettingText(float value) { return ShortestSingleText(value); }
QString SettingText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// ---- the table of keys -------------------------------------------------------------------

namespace {
enum class Kind { Text, Flag, Number, Whole, Decimal };

using Target = std::variant<QString *, bool *, long *, double *, float *>;

struct Key
{
    QString section;
    QString key;
    Kind kind;
    std::function<QString()> defaultText;
    Target target;
    std::function<void()> limit; // applied right after reading
    bool written = true;
    bool read = true;
    bool logsItself = false; // its limit logs what it does not take
};

std::function<QString()> Fixed(const QString &text)
{
    return [text] { return text; };
}

// Whole numbers are 32-bit in the file; decimals must be finite and fit their type.
template <typename T> bool FitsTarget(double v)
{
    if (!std::isfinite(v))
        return false;
    if constexpr (std::is_same_v<T, long>)
        return std::fabs(v) <= 2147483647.0;
    else if constexpr (std::is_same_v<T, float>)
        return std::fabs(v) <= double(std::numeric_limits<float>::max());
    else
        return true;
}

template <typename T> void Store(T *target, double v)
{
    if constexpr (std::is_same_v<T, long>)
        *target = RoundToLong(v);
    else
        *target = T(v);
}

double NumberOfText(Kind kind, const QString &text, bool &ok)
{
    if (kind == Kind::Number) {
        ok = true;
        return LeadingNumber(text);
    }
    return text.trimmed().toDouble(&ok);
}

QString KeyText(const Key &k);

void ReadKey(const Key &k)
{
    const QString stored = TheSettings.value(k.section, k.key);
    const QString text = stored.isEmpty() ? k.defaultText() : stored;
    std::visit(
        [&](auto *target) {
            using T = std::remove_pointer_t<decltype(target)>;
            if constexpr (std::is_same_v<T, QString>) {
                *target = text;
            } else if constexpr (std::is_same_v<T, bool>) {
                *target = text == QLatin1String("True");
            } else {
                bool ok = false;
                const double v = NumberOfText(k.kind, text, ok);
                if (ok && FitsTarget<T>(v)) {
                    Store(target, v);
                } else if (ok) {
                    // Infinite, NaN or too large for the type: the key's default.
                    const double d = NumberOfText(k.kind, k.defaultText(), ok);
                    Store(target, ok && FitsTarget<T>(d) ? d : 0.0);
                    if (!k.logsItself)
                        LogRefusedSetting(k.key, stored, QStringLiteral("is not a finite number the setting can hold"),
                                          KeyText(k));
                } else if (!stored.isEmpty() && !k.logsItself) {
                    // Not a number: the target keeps its value.
                    LogRefusedSetting(k.key, stored, QStringLiteral("is not a number"), KeyText(k));
                }
            }
        },
        k.target);
    if (k.limit)
        k.limit();
}

QString KeyText(const Key &k)
{
    return std::visit(
        [](auto *target) -> QString {
            using T = std::remove_pointer_t<decltype(target)>;
            if constexpr (std::is_same_v<T, QString>)
                return *target;
            else if constexpr (std::is_same_v<T, bool>)
                return SettingText(*target);
            else if constexpr (std::is_same_v<T, long>)
                return SettingText(*target);
            else
                return SettingText(*target);
        },
        k.target);
}

template <typename T> std::function<void()> ClampTo(T *v, T lo, T hi)
{
    return [=] { *v = std::clamp(*v, lo, hi); };
}
template <typename T> std::function<void()> OutsideGives(T *v, T lo, T hi, T reset)
{
    return [=] {
        if (*v < lo || *v > hi)
            *v = reset;
    };
}

// "Undo Memory Limit MB" as the file holds it: anything not taken as it is, is logged with
// the value used instead (a missing key is the default, and not logged).
void LimitUndoMemory(const QString &section, const QString &key)
{
    if (!TheSettings.contains(section, key))
        return;
    const QString stored = TheSettings.value(section, key);
    bool ok = false;
    const double v = stored.trimmed().toDouble(&ok);
    QString why;
    if (!ok || !std::isfinite(v) || v != std::floor(v) || v < 1) {
        UndoMemoryLimitMB = DefaultUndoMemoryLimitMB;
        why = QStringLiteral("is not a whole number of MB from 1 to %1").arg(MaxUndoMemoryLimitMB);
    } else if (v > double(MaxUndoMemoryLimitMB)) {
        UndoMemoryLimitMB = MaxUndoMemoryLimitMB;
        why = QStringLiteral("is above the highest limit");
    } else {
        UndoMemoryLimitMB = RoundToLong(v);
        return;
    }
    LogLine(QStringLiteral("    - Setting \"%1\": \"%2\" %3; %4 MB is used")
                .arg(key, stored, why)
                .arg(UndoMemoryLimitMB));
}

double ScreenTwipsWidth() { return double(RealScreenSize.Width) * TwipsPerPixel; }
double ScreenTwipsHeight() { return double(RealScreenSize.Height) * TwipsPerPixel; }

// MRU keys, [Settings], [Default Settings], [Drawing Tool Options] and [Circuit Id Text],
// in reading order.
std::vector<Key> MainKeys()
{
    std::vector<Key> keys;
    const auto addMru = [&](const QString &section, MRUEntry *list, int count) {
        for (int n = 1; n <= count; ++n) {
            const QString num = QString::number(n);
            keys.push_back({section, QStringLiteral("Description ") + num, Kind::Text, Fixed(""), &list[n - 1].Description, {}});
            keys.push_back({section, QStringLiteral("File Name ") + num, Kind::Text, Fixed(""), &list[n - 1].FileName, {}});
            keys.push_back({section, QStringLiteral("File Path ") + num, Kind::Text, Fixed(""), &list[n - 1].FilePath, {}});
        }
    };
    addMru(QStringLiteral("MRUs"), ProjectMRUList.data(), ProjectMRUCount);
    addMru(QStringLiteral("New Project Template MRUs"), TemplateMRUList.data(), TemplateMRUCount);

    const QString S = QStringLiteral("Settings");
    const auto docs = [](const QString &sub) { return [sub] { return AppendToPath(DocumentsProgramFolder, sub); }; };
    keys.push_back({S, "Edit Menu Select Specific Type", Kind::Text, Fixed(""), &LastSelectByTypeText,
                    [] { LastSelectByTypeText = LastSelectByTypeText.trimmed(); }});
    keys.push_back({S, "Project Path", Kind::Text, docs("Project Samples"), &CurrentProjectFolder, {}});
    keys.push_back({S, "Image Path", Kind::Text, [] { return DocumentsProgramFolder; }, &ImagePath, {}});
    keys.push_back({S, "Logo Path", Kind::Text, [] { return DocumentsProgramFolder; }, &LogoPath, {}});
    keys.push_back({S, "Smart Block Path", Kind::Text, docs("Smart Blocks"), &SmartBlockPath, {}});
    keys.push_back({S, "Background Image Path", Kind::Text, [] { return DocumentsProgramFolder; }, &BackgroundImagePath, {}});
    keys.push_back({S, "Export Path", Kind::Text, docs("Exported"), &ExportFolderPath, {}});
    keys.push_back({S, "CSV Path", Kind::Text, docs("Exported"), &CSVPath, {}});
    keys.push_back({S, "Smart Block File Name", Kind::Text, Fixed(""), &SmartBlockFileName, {}});
    keys.push_back({S, "Snippet Path", Kind::Text, docs("Snippets"), &SnippetPath, {}});
    keys.push_back({S, "Graphic Object Path", Kind::Text, docs("Graphic Objects"), &GraphicObjectPath, {}});
    keys.push_back({S, "Inventory Path", Kind::Text, [] { return AppendToPath(DocumentsMakerFolder, "Quorvel Inventory"); },
                    &InventoryPath, [] {
                        DatabasePath = AppendToPath(InventoryPath, "Database");
                        InventoryGroupsPath = AppendToPath(InventoryPath, "Inventory Groups");
                        DatabaseTempPath = AppendToPath(DatabasePath, "Temp");
                    }});
    keys.push_back({S, "Inventory Import Path", Kind::Text,
                    [] { return AppendToPath(DocumentsMakerFolder, "Quorvel 3.0/Program Files/Database"); },
                    &InventoryImportPath, {}});
    keys.push_back({S, "Image Browse File Ext", Kind::Text, Fixed("All Picture Files"), &ImageBrowseFileExt, {}});
    keys.push_back({S, "BB Image Browse File Ext", Kind::Text, Fixed("All Picture Files"), &BBImageBrowseFileExt, {}});
    keys.push_back({S, "Rebuild Libraries Flag", Kind::Number, Fixed("0"), &RebuildLibrariesFlag, [] {
                        if (RebuildLibrariesFlag != 0)
                            RebuildLibrariesFlag = 1;
                    }, false});
    keys.push_back({S, "Inventory Detailed View", Kind::Number, Fixed("0"), &InventoryDetailedView,
                    OutsideGives(&InventoryDetailedView, 0L, 1L, 0L)});
    keys.push_back({S, "Vertical Divider 0", Kind::Number, Fixed("215"), &VerticalDivider0,
                    [] { VerticalDivider0 = std::max(VerticalDivider0, 0L); }});
    keys.push_back({S, "Horizontal Divider 0", Kind::Number, Fixed("250"), &HorizontalDivider0,
                    [] { HorizontalDivider0 = std::max(HorizontalDivider0, 200L); }});
    keys.push_back({S, "Form Height", Kind::Whole, Fixed("8490"), &WindowPlacement.Height, [] {
                        long &h = WindowPlacement.Height;
                        if (h > ScreenTwipsHeight())
                            h = long(ScreenTwipsHeight()) - 600;
                        h = std::max(h, 546 * TwipsPerPixel);
                    }});
    keys.push_back({S, "Form Width", Kind::Whole, Fixed("10815"), &WindowPlacement.Width, [] {
                        long &w = WindowPlacement.Width;
                        if (w > ScreenTwipsWidth())
                            w = long(ScreenTwipsWidth()) - 600;
                        w = std::max(w, 514 * TwipsPerPixel);
                    }});
    keys.push_back({S, "Form Left", Kind::Decimal, Fixed("1500"), &WindowPlacement.Left, [] {
                        double &l = WindowPlacement.Left;
                        l = std::min(l, ScreenTwipsWidth() - 1500);
                        l = std::max(l, 1500.0 - WindowPlacement.Width);
                    }});
    keys.push_back({S, "Form Top", Kind::Decimal, Fixed("1500"), &WindowPlacement.Top, [] {
                        double &t = WindowPlacement.Top;
                        t = std::min(t, ScreenTwipsHeight() - 3000);
                        t = std::max(t, 1500.0 - WindowPlacement.Height);
                    }});
    keys.push_back({S, "Window State", Kind::Whole, Fixed("2"), &WindowPlacement.WindowState,
                    OutsideGives(&WindowPlacement.WindowState, 0L, 2L, 2L)});
    keys.push_back({S, "Vertical Divider 1", Kind::Number, [] { return QString::number(MaxScreenSize.Width - 320); },
                    &VerticalDivider1, [] {
                        VerticalDivider1 = std::min(VerticalDivider1, MaxScreenSize.Width - 320);
                        VerticalDivider1 = std::max(VerticalDivider1, VerticalDivider0 + 50);
                    }});
    keys.push_back({S, "Auto Rotate Objects To Wall", Kind::Flag, Fixed("True"), &AutoRotateObjectsToWall, {}});
    Key space{S, "Auto Space Objects From Wall", Kind::Flag, Fixed("True"), &AutoSpaceObjectsFromWall, [] {}};
    keys.push_back(space);
    keys.push_back({S, "Auto Snap Wall To Wall", Kind::Flag, Fixed("True"), &AutoSnapWallToWall, {}});
    Key fill{S, "Wall Fill Type", Kind::Whole, Fixed("0"), &WallFillType, {}};
    fill.read = false;
    keys.push_back(fill);
    keys.push_back({S, "Load Last Project", Kind::Flag, Fixed("True"), &LoadLastProjectOnStart, {}});
    keys.push_back({S, "Check For Updates On Start Up", Kind::Flag, Fixed("True"), &CheckForUpdatesOnStart, {}});
    keys.push_back({S, "Create All Logs", Kind::Whole, Fixed("0"), &CreateAllLogs, [] {
                        if (CreateAllLogs != 0)
                            CreateAllLogs = 1;
                    }});
    keys.push_back({S, "Keyboard R Rotate Value", Kind::Number, Fixed("45"), &RKeyRotateStep,
                    OutsideGives(&RKeyRotateStep, 0.0f, 180.0f, 45.0f)});
    keys.push_back({S, "Show Drawing Tool Tips", Kind::Number, Fixed("1"), &DrawingToolTipsMode,
                    ClampTo(&DrawingToolTipsMode, 0L, 2L)});
    keys.push_back({S, "Properties Positioning Distance Type", Kind::Number, Fixed("0"), &PositionStepMode,
                    OutsideGives(&PositionStepMode, 0L, 1L, 0L)});
    keys.push_back({S, "Properties Positioning Distance Scale Reference", Kind::Number, Fixed("0"),
                    &CustomPositionDistanceReference, OutsideGives(&CustomPositionDistanceReference, 0L, 1L, 0L)});
    keys.push_back({S, "Properties Positioning Distance", Kind::Number, Fixed("1"), &CustomPositionDistance, [] {
                        if (CustomPositionDistance <= 0 || CustomPositionDistance > 1200)
                            CustomPositionDistance = 1;
                    }});
    keys.push_back({S, "Properties Angle Direction", Kind::Number, Fixed("1"), &PropertiesAngleDirection,
                    ClampTo(&PropertiesAngleDirection, -1L, 1L)});
    keys.push_back({S, "Scale Ratio Calculator Distance", Kind::Decimal, Fixed("120"), &ScaleRatioCalculatorDistance,
                    ClampTo(&ScaleRatioCalculatorDistance, 1.0, 12000.0), false});
    keys.push_back({S, "Undo Memory Limit MB", Kind::Whole, [] { return SettingText(DefaultUndoMemoryLimitMB); },
                    &UndoMemoryLimitMB, [S] { LimitUndoMemory(S, QStringLiteral("Undo Memory Limit MB")); }, true, true,
                    true});

    const QString D = QStringLiteral("Default Settings");
    keys.push_back({D, "Wall Size", Kind::Decimal, Fixed("6"), &ObjectDefaultSettings[1].WallSize,
                    ClampTo(&ObjectDefaultSettings[1].WallSize, 0.125, 24.0)});
    keys.push_back({D, "Wall Length", Kind::Decimal, Fixed("120"), &ObjectDefaultSettings[1].WallLength,
                    ClampTo(&ObjectDefaultSettings[1].WallLength, 6.0, 1200.0)});
    keys.push_back({D, "Wall Color", Kind::Whole, Fixed("1"), &ObjectDefaultSettings[1].Color,
                    OutsideGives(&ObjectDefaultSettings[1].Color, 1L, 255L, 1L)});
    // Angles are taken modulo a turn where they are used; a value beyond a turn is damage.
    keys.push_back({D, "Wall Angle", Kind::Decimal, Fixed("0"), &ObjectDefaultSettings[1].Angle,
                    OutsideGives(&ObjectDefaultSettings[1].Angle, -360.0, 360.0, 0.0)});
    const char *const subNames[] = {"", "", "Appliance", "Plumbing", "Power", "Structured"};
    for (int sub = 2; sub <= 5; ++sub) {
        const QString name = QString::fromLatin1(subNames[sub]);
        long *color = &ObjectDefaultSettings[sub].Color;
        keys.push_back({D, name + " Color", Kind::Whole, Fixed("1"), color, OutsideGives(color, 1L, 255L, 1L)});
        double *angle = &ObjectDefaultSettings[sub].Angle;
        keys.push_back({D, name + " Angle", Kind::Decimal, Fixed("0"), angle, OutsideGives(angle, -360.0, 360.0, 0.0)});
        if (sub >= 4) {
            double *scale = &ObjectDefaultSettings[sub].ScalePercent;
            keys.push_back({D, name + " Scale Percent", Kind::Decimal, Fixed("100"), scale, [scale] {
                                if (*scale <= 0)
                                    *scale = 1;
                                if (*scale > 1000)
                                    *scale = 1000;
                            }});
        }
    }
    keys.push_back({D, "Drawing Tool Line Wall Alignment", Kind::Decimal, Fixed("0"), &WallFlipped,
                    OutsideGives(&WallFlipped, 0.0, 1.0, 0.0)});
    keys.push_back({D, "Drawing Tool Line Wall Size", Kind::Decimal, Fixed("6"), &WallToolSize,
                    ClampTo(&WallToolSize, 0.125, 24.0)});

    const QString T = QStringLiteral("Drawing Tool Options");
    DrawingToolSettings &t = DrawingToolDefaults;
    keys.push_back({T, "Wire Bulge", Kind::Decimal, Fixed("0.25"), &t.WireBulge, ClampTo(&t.WireBulge, 0.0, 1.0), false});
    keys.push_back({T, "Arc Bulge", Kind::Decimal, Fixed("0.25"), &t.ArcBulge, ClampTo(&t.ArcBulge, 0.0, 1.0)});
    keys.push_back({T, "Pen Color", Kind::Whole, Fixed("1"), &t.PenColor, ClampTo(&t.PenColor, 1L, 255L)});
    keys.push_back({T, "Pen Style", Kind::Whole, Fixed("1"), &t.PenStyle, ClampTo(&t.PenStyle, 1L, 25L)});
    keys.push_back({T, "Pen Width", Kind::Decimal, [] { return SettingText(0.5 * 0.013888889); }, &t.PenWidth,
                    ClampTo(&t.PenWidth, 0.1 * 0.013888889, 72 * 0.013888889)});
    keys.push_back({T, "Fill Back Color", Kind::Whole, Fixed("9"), &t.FillBackColor, ClampTo(&t.FillBackColor, 1L, 255L)});
    keys.push_back({T, "Fill Hatch Name", Kind::Text, Fixed("Solid"), &t.HatchName, [] {
                        if (DrawingToolDefaults.HatchName.trimmed().isEmpty())
                            DrawingToolDefaults.HatchName = QStringLiteral("Solid");
                    }});
    keys.push_back({T, "Fill Hatch Angle", Kind::Decimal, Fixed("0"), &t.HatchAngle,
                    OutsideGives(&t.HatchAngle, 0.0, 359.99, 0.0)});
    keys.push_back({T, "Set Fill Hatch Angle", Kind::Number, Fixed("0"), &t.SetFillHatchAngle,
                    OutsideGives(&t.SetFillHatchAngle, 0.0, 359.99, 0.0)});
    keys.push_back({T, "Fill Hatch Scale Percent", Kind::Whole, Fixed("25"), &t.HatchScalePercent,
                    OutsideGives(&t.HatchScalePercent, 1L, 100L, 25L)});
    keys.push_back({T, "Set Fill Hatch Scale Percent", Kind::Whole, Fixed("25"), &t.SetFillHatchScalePercent,
                    OutsideGives(&t.SetFillHatchScalePercent, 1L, 100L, 25L)});
    keys.push_back({T, "Fill Color", Kind::Whole, Fixed("1"), &t.FillColor, ClampTo(&t.FillColor, 1L, 255L)});
    keys.push_back({T, "Fill Mode", Kind::Whole, Fixed("0"), &t.FillMode, ClampTo(&t.FillMode, 0L, 1L)});
    keys.push_back({T, "Text Back Color", Kind::Whole, Fixed("255"), &t.TextBackColor, ClampTo(&t.TextBackColor, 1L, 255L)});
    keys.push_back({T, "Scale Reference", Kind::Whole, Fixed("1"), &t.ScaleReference, ClampTo(&t.ScaleReference, 0L, 1L)});
    keys.push_back({T, "Include Wall Dimension", Kind::Whole, Fixed("1"), &t.IncludeWallDimension,
                    ClampTo(&t.IncludeWallDimension, 0L, 2L)});
    // Text style keys are handled apart (bits and points), see ReadToolTextStyle.
    keys.push_back({T, "Text Horizontal Align", Kind::Whole, Fixed("0"), &t.TextHorizontalAlign, [] {
                        long &align = DrawingToolDefaults.TextHorizontalAlign;
                        if (align != 0 && align != 2 && align != 6)
                            align = 0;
                    }});
    keys.push_back({T, "Text Vertical Align", Kind::Whole, Fixed("0"), &t.TextVerticalAlign,
                    OutsideGives(&t.TextVerticalAlign, 0L, 2L, 0L)});
    keys.push_back({T, "Rotation Value", Kind::Decimal, Fixed("0"), &t.RotationValue,
                    OutsideGives(&t.RotationValue, 0.0, 6.28318530717958, 0.0)});

    const QString C = QStringLiteral("Circuit Id Text");
    CircuitIdTextStyleInfo &c = CircuitIdTextStyle;
    keys.push_back({C, "Border Color", Kind::Whole, Fixed("1"), &c.BorderColor, ClampTo(&c.BorderColor, 1L, 255L)});
    keys.push_back({C, "Text Color", Kind::Whole, Fixed("1"), &c.TextColor, ClampTo(&c.TextColor, 1L, 255L)});
    keys.push_back({C, "Background Color", Kind::Whole, Fixed("255"), &c.BackgroundColor, ClampTo(&c.BackgroundColor, 1L, 255L)});
    keys.push_back({C, "Background Type", Kind::Whole, Fixed("1"), &c.BackgroundType, OutsideGives(&c.BackgroundType, 0L, 1L, 0L)});
    keys.push_back({C, "Text TextStyle Font Name", Kind::Text, Fixed("Arial"), &c.FontName, [] {
                        if (CircuitIdTextStyle.FontName.trimmed().isEmpty())
                            CircuitIdTextStyle.FontName = QStringLiteral("Arial");
                    }});
    keys.push_back({C, "Text TextStyle Font Size", Kind::Whole, Fixed("8"), &c.FontSize, ClampTo(&c.FontSize, 2L, 100L)});
    keys.push_back({C, "Text TextStyle Bold", Kind::Whole, Fixed("0"), &c.Bold, OutsideGives(&c.Bold, 0L, 1L, 0L)});
    keys.push_back({C, "Text TextStyle Italic", Kind::Whole, Fixed("0"), &c.Italic, OutsideGives(&c.Italic, 0L, 1L, 0L)});
    keys.push_back({C, "Text TextStyle Underline", Kind::Whole, Fixed("0"), &c.Underline, OutsideGives(&c.Underline, 0L, 1L, 0L)});
    keys.push_back({C, "Text TextStyle Strikeout", Kind::Whole, Fixed("0"), &c.Strikeout, OutsideGives(&c.Strikeout, 0L, 1L, 0L)});
    keys.push_back({C, "Add Text Box", Kind::Number, Fixed("1"), &AddCircuitIdTextBoxOption, [] {
                        if (AddCircuitIdTextBoxOption != 0)
                            AddCircuitIdTextBoxOption = 1;
                    }});
    return keys;
}

const char *const StyleBitKeys[] = {"Bold", "Italic", "Underline", "Strikeout"};

void ReadToolTextStyle(const QString &prefix, ToolTextStyleSettings &style, long defaultPoints)
{
    const QString T = QStringLiteral("Drawing Tool Options");
    long flags = 0;
    for (int i = 0; i < 4; ++i) {
        long bit = 0;
        Key k{T, prefix + " TextStyle " + StyleBitKeys[i], Kind::Whole, Fixed("0"), &bit, ClampTo(&bit, 0L, 1L)};
        ReadKey(k);
        if (bit == 1)
            SETBIT(flags, i + 1);
    }
    style.Flags = flags;
    Key font{T, prefix + " TextStyle Font Name", Kind::Text, Fixed("Arial"), &style.FontName, {}};
    ReadKey(font);
    long points = defaultPoints;
    Key size{T, prefix + " TextStyle Font Size", Kind::Whole, Fixed(QString::number(defaultPoints)), &points,
             ClampTo(&points, 2L, 100L)};
    ReadKey(size);
    style.Height = points * 0.013888888888888888;
}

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
    return GETDESCRIPTIONFORCATEGORYTYPE(category, 0) + QStringLiteral(" Printer Settings");
}

void ReadPrinterSection(int category)
{
    CategoryPrinterInfo &p = CategoryPrinterSettings[category];
    p = CategoryPrinterInfo{};
    const QString S = PrinterSection(category);
    ReadKey({S, "Name", Kind::Text, Fixed(""), &p.PrinterName, {}});
    if (p.PrinterName.trimmed().isEmpty())
        return;
    ReadKey({S, "Paper Width", Kind::Decimal, Fixed("0"), &p.PaperWidth, {}});
    ReadKey({S, "Paper Height", Kind::Decimal, Fixed("0"), &p.PaperHeight, {}});
    ReadKey({S, "Orientation", Kind::Whole, Fixed("0"), &p.Orientation, {}});
    ReadKey({S, "Paper Index", Kind::Whole, Fixed("0"), &p.PaperIndex, {}});
    ReadKey({S, "Paper Name", Kind::Text, Fixed("0"), &p.PaperName, {}});
    ReadKey({S, "Bin Index", Kind::Whole, Fixed("0"), &p.BinIndex, {}});
    ReadKey({S, "Bin Name", Kind::Text, Fixed("0"), &p.BinName, {}});
    // A page of more than 100 feet or an orientation other than portrait (1) or landscape (2)
    // is damage, not a printer's paper.
    const auto paperSize = [](float v) { return v >= 1 && v <= 1200; };
    if (!(paperSize(p.PaperWidth) && paperSize(p.PaperHeight) && p.PaperIndex != 0 && p.BinIndex != 0
          && (p.Orientation == 1 || p.Orientation == 2))) {
        p.PrinterName.clear();
        return;
    }
    ReadKey({S, "Margin Left", Kind::Decimal, Fixed("0"), &p.MarginLeft, {}});
    ReadKey({S, "Margin Right", Kind::Decimal, Fixed("0"), &p.MarginRight, {}});
    ReadKey({S, "Margin Top", Kind::Decimal, Fixed("0"), &p.MarginTop, {}});
    ReadKey({S, "Margin Bottom", Kind::Decimal, Fixed("0"), &p.MarginBottom, {}});
    ReadKey({S, "Margin Minimum X", Kind::Decimal, Fixed("0"), &p.MarginMinimumX, {}});
    ReadKey({S, "Margin Minimum Y", Kind::Decimal, Fixed("0"), &p.MarginMinimumY, {}});
    const float thirdW = p.PaperWidth / 3, thirdH = p.PaperHeight / 3;
    p.MarginMinimumX = std::clamp(p.MarginMinimumX, 0.0f, thirdW);
    // The minimum Y is limited by a third of the width, as stored files expect.
    p.MarginMinimumY = std::clamp(p.MarginMinimumY, 0.0f, thirdW);
    for (float *m : {&p.MarginLeft, &p.MarginRight})
        *m = std::max(std::min(*m, thirdW), p.MarginMinimumX);
    for (float *m : {&p.MarginTop, &p.MarginBottom})
        *m = std::max(std::min(*m, thirdH), p.MarginMinimumY);
}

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

void GetRegistryInfo()
{
    for (const Key &k : MainKeys()) {
        if (!k.read)
            continue;
        if (k.key == QLatin1String("Auto Space Objects From Wall") && !AutoRotateObjectsToWall) {
            AutoSpaceObjectsFromWall = false;
            continue;
        }
        ReadKey(k);
        if (k.section == QLatin1String("New Project Template MRUs") && k.key == QLatin1String("File Path 1")
            && TemplateMRUList[0].Description.trimmed().isEmpty()) {
            TemplateMRUList[0] = {QStringLiteral("Default New Project.vdf"), TemplatesPath,
                                  QStringLiteral("Default New Project.vdf")};
        }
    }
    ReadToolTextStyle(QStringLiteral("Text"), DrawingToolDefaults.TextStyle, 8);
    ReadToolTextStyle(QStringLiteral("Dimension"), DrawingToolDefaults.DimensionTextStyle, 6);
    DrawingToolDefaults.DimensionTextHeight = DrawingToolDefaults.DimensionTextStyle.Height;

    Key cursor{QStringLiteral("Settings"), "Cursor Size", Kind::Whole, Fixed("1"), &CursorSize,
               OutsideGives(&CursorSize, 0L, 1L, 1L)};
    ReadKey(cursor);

    for (int category = 1; category <= 6; ++category)
        ReadPrinterSection(category);

    const QString O = QStringLiteral("Owner Info");
    for (const OwnerKey &k : OwnerKeys) {
        QString v = TheSettings.value(O, k.key).trimmed();
        if (v.size() > k.limit)
            v = v.left(k.limit).trimmed();
        OwnerInfoDefaults.*(k.field) = v;
    }
    Key flags{O, "Flag Bits", Kind::Number, Fixed("0"), &OwnerInfoDefaults.FlagBits, {}};
    ReadKey(flags);
}

ErrorInfo SaveRegistryInfo()
{
    {
        SettingsWriteBatch batch;
        bool toolStylesWritten = false;
        for (const Key &k : MainKeys()) {
            if (k.section == QLatin1String("Circuit Id Text") && !toolStylesWritten) {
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
        BatchDirty = false;
    }
    const ErrorInfo e = FlushSettingsFile();
    if (!e.ok())
        LogLine(QStringLiteral("    - Settings file could not be written: ") + e.Description);
    return e;
}
