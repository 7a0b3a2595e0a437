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
