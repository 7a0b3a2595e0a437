#pragma once
#include <QString>
#include <QVariant>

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
// A number kept in the settings file. A key missing or blank gives `def`; a text that is not a
// finite number from `lo` to `hi` (no number, "nan", "inf", 40 digits) is refused: `def` is
// used and the activity log says so, so the value is neither used nor written back.
double ReadSettingNumber(const QString &section, const QString &key, double def, double lo, double hi);
// The same for a whole number (rounded), 32-bit as the file keeps whole numbers.
long ReadSettingWhole(const QString &section, const QString &key, long def, long lo = -2147483647L,
                      long hi = 2147483647L);
// The activity log's line for a stored value refused, and the value used instead.
void LogRefusedSetting(const QString &key, const QString &stored, const QString &why, const QString &used);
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
ErrorInfo SaveRegistryInfo();

// Number texts as the settings file writes them; a Single in its own shortest form (0.3, not
// the 0.30000001192092896 it is as a Double).
QString SettingText(long value);
QString SettingText(double value);
QString SettingText(float value);
QString SettingText(bool value);
