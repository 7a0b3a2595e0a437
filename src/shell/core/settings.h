#pragma once
#include <QString>
#include <QVariant>

#include <vector>

#include "shell/core/ini_file.h"

// The settings file "Library.dat": read whole at start-up, written whole at exit. Windows
// with settings of their own read and write their sections through the same routines.

enum IniValueType : long { IniDetect = 0, IniNumber = 1, IniText = 2 };

// Reads any INI file (blank file = the settings file) with type detection and limits;
// minimum and maximum take "NOTSET" for no limit.
QVariant GetIniValue(const QString &file, const QString &section, const QString &key, const QVariant &defaultValue,
                     long &type, const QVariant &minimum = QStringLiteral("NOTSET"),
                     const QVariant &maximum = QStringLiteral("NOTSET"));
QString ReadIniSetting(const QString &section, const QString &key, const QString &defaultValue);
// What a number past an end of its key's range gives: the key's default (the number is
// refused), or the range's lowest or highest value.
enum class PastEnd { Default, Lowest, Highest };
// What a number kept in the settings file may be: from Lo to Hi, a whole number where Whole,
// one of Only where that is not empty; a number below Lo gives what Below says, one above Hi
// what Above says.
struct SettingRange
{
    double Lo = -2147483647.0;
    double Hi = 2147483647.0;
    bool Whole = false;
    PastEnd Below = PastEnd::Default;
    PastEnd Above = PastEnd::Default;
    std::vector<long> Only = {};
};
// A text kept in the settings file as its reader takes it: the value used and, when that is
// not the text's own number, why (for the activity log). A blank text is the default, unsaid;
// a text that is no such number ("nan", "inf", "abc", junk after the number, a decimal for a
// whole number) is the default; a number past an end of the range gives what the range says.
struct SettingReading
{
    double Used;
    QString Why; // empty: taken as it is
};
SettingReading ReadSettingText(const QString &text, double def, const SettingRange &range);
// The one reader of a number kept in the settings file (ReadSettingText). A value not taken as
// it is is named in the activity log once a session, and the file keeps the text as it is
// until the setting is changed in the program.
double ReadSetting(const QString &section, const QString &key, double def, const SettingRange &range);
// A number or a whole number from lo to hi; past an end, the default, or what below and above say.
double ReadSettingNumber(const QString &section, const QString &key, double def, double lo, double hi,
                         PastEnd below = PastEnd::Default, PastEnd above = PastEnd::Default);
long ReadSettingWhole(const QString &section, const QString &key, long def, long lo, long hi,
                      PastEnd below = PastEnd::Default, PastEnd above = PastEnd::Default);
// A text kept in the settings file with numbers of its own refused by its reader: `used` is
// the text in force instead, logged as the reader's own line says, and kept out of the file
// as the one reader keeps its values.
void NoteRefusedSetting(const QString &section, const QString &key, const QString &used);
// The activity log's line for a stored value not taken as it is: why, and the value used,
// last on the line.
void LogRefusedSetting(const QString &key, const QString &stored, const QString &why, const QString &used);
// Writes a key; one refused this session keeps the user's text while `value` is the value
// used in its place.
void WriteIniSetting(const QString &section, const QString &key, const QString &value);

// The settings file in memory; loaded by LoadSettingsFile, saved after each write unless a
// batch is open (SaveRegistryInfo writes all its keys in one save).
IniFile &SettingsFile();
void LoadSettingsFile(const QString &path);
// What the user is told once, on screen, about a settings file the last load could not read:
// where it was kept and that the settings start from their defaults; "" when it was read.
// Taking it clears it.
QString TakeSettingsFileNotice();
ErrorInfo FlushSettingsFile();
class SettingsWriteBatch
{
public:
    SettingsWriteBatch();
    ~SettingsWriteBatch();
};

void GetRegistryInfo();
// Every number GetRegistryInfo reads, with its default and range, in reading order; and the
// text of the value the program holds for one of them (as SaveRegistryInfo would write it).
struct SettingKey
{
    QString Section;
    QString Key;
    double Default;
    SettingRange Range;
};
std::vector<SettingKey> NumericSettingKeys();
QString SettingInForce(const QString &section, const QString &key);
ErrorInfo SaveRegistryInfo();

// Number texts as the settings file writes them; a Single in its own shortest form (0.3, not
// the 0.30000001192092896 it is as a Double).
QString SettingText(long value);
QString SettingText(double value);
QString SettingText(float value);
QString SettingText(bool value);
