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
// What a number kept in the settings file may be: from Lo to Hi, a whole number where Whole,
// one of Only where that is not empty. Above Hi it is refused, or taken as Hi where
// AboveGivesHighest (a limit asked too high gets the highest there is).
struct SettingRange
{
    double Lo = -2147483647.0;
    double Hi = 2147483647.0;
    bool Whole = false;
    bool AboveGivesHighest = false;
    std::vector<long> Only = {};
};
// The one reader of a number kept in the settings file. A key missing or blank gives `def`
// unsaid; a text that is no such number ("nan", "inf", "abc", out of range) is refused: `def`
// is used, the activity log says so once a session, and the file keeps the text as it is
// until the setting is changed in the program.
double ReadSetting(const QString &section, const QString &key, double def, const SettingRange &range);
double ReadSettingNumber(const QString &section, const QString &key, double def, double lo, double hi);
long ReadSettingWhole(const QString &section, const QString &key, long def, long lo, long hi);
// A text kept in the settings file with numbers of its own refused by its reader: `used` is
// the text in force instead, logged as the reader's own line says, and kept out of the file
// as the one reader keeps its values.
void NoteRefusedSetting(const QString &section, const QString &key, const QString &used);
// The activity log's line for a stored value refused, and the value used instead.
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
