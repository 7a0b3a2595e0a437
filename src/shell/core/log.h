#pragma once
#include <QString>
#include <QStringList>

class QObject;

// Activity and start-up logs. Every line of every log goes through WriteLog; the file
// is opened and closed for each line and errors are swallowed.

// Logging state: -1 standard (start-up value), 0 off, 1 verbose. Callers pass
// std::abs(ActivityLogNumber) for standard lines and ActivityLogNumber for detail lines.
extern long ActivityLogNumber;

// Start-up message buffer; element 0 stays empty.
extern QStringList StartupMessages;

constexpr int LogSlotCount = 4;

void WriteLog(long log, const QString &text, const QString &path = QString(), bool truncate = false,
              long stamp = -1);

// Sees every line handed to WriteLog, written or not (benchmarks time the steps between lines).
using LogLineObserver = void (*)(long log, const QString &text);
extern LogLineObserver LogObserver;

// Standard and detail lines of the activity log.
inline long StandardLog() { return ActivityLogNumber < 0 ? -ActivityLogNumber : ActivityLogNumber; }
inline long DetailLog() { return ActivityLogNumber; }
void LogLine(const QString &text);       // WriteLog(StandardLog(), text)
void LogDetail(const QString &text);     // WriteLog(DetailLog(), text)

void AddStartupMessage(const QString &text, long clear = 0, bool stamp = false);

// /Name=Value switches of the program's command line (value upper-cased, "" if absent).
QString GetCommandLineSwitch(const QString &name);
QString GetCommandLineSwitch(const QString &name, const QString &commandLine);
void SetCommandLineForSwitches(const QString &commandLine);

// Path of a log slot ("" when none) and reset of all slots (tests, restart).
QString LogSlotPath(long log);
void ResetLogTable();

// Leading number of a text, as the switches are read ("12abc" -> 12, "abc" -> 0).
double LeadingNumber(const QString &text);
