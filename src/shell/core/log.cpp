/*
 * Routes every log line through WriteLog, which first shows it to LogObserver and then appends it
 * to the file its slot remembers. A slot keeps the path and stamp setting of the last call that
 * passed them. Start-up messages collect in memory. Command-line switches are read from the
 * program's arguments unless SetCommandLineForSwitches has given a line.
 */
#include "shell/core/log.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTime>

#include <array>

long ActivityLogNumber = -1;
LogLineObserver LogObserver = nullptr;
QStringList StartupMessages{QString()};

namespace {
struct LogSlot
{
    QString path;
    bool stamp = false;
};
// Slots run from 1 to LogSlotCount and element 0 is never written, so a log number indexes the
// table directly.
std::array<LogSlot, LogSlotCount + 1> LogTable;
QString CommandLineOverride;
bool HasCommandLineOverride = false;

QString TimeText() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }
} // namespace

void WriteLog(long log, const QString &text, const QString &path, bool truncate, long stamp)
{
    if (LogObserver)
        LogObserver(log, text);
    // Log 0 (logging off) and negative numbers reach the observer but never a file. DetailLog
    // gives a negative number while logging is standard.
    if (log < 1 || log > LogSlotCount)
        return;
    LogSlot &slot = LogTable[log];
    if (path.trimmed().isEmpty() && slot.path.trimmed().isEmpty())
        return;
    if (!path.trimmed().isEmpty())
        slot.path = path;
    // A stamp of -1 keeps the slot's setting; 0 or 1 changes it for this line and later ones.
    if (stamp >= 0)
        slot.stamp = stamp != 0;

    QFile file(slot.path);
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly | (truncate ? QIODevice::Truncate : QIODevice::Append);
    if (!file.open(mode))
        return;
    QString line = text;
    if (slot.stamp)
        line += QStringLiteral(" (") + TimeText() + QStringLiteral(")");
    line += QStringLiteral("\r\n");
    file.write(line.toLocal8Bit());
    file.close();
}

void LogLine(const QString &text) { WriteLog(StandardLog(), text); }
void LogDetail(const QString &text) { WriteLog(DetailLog(), text); }

void AddStartupMessage(const QString &text, long clear, bool stamp)
{
    if (clear != 0) {
        // Clearing ignores text and restores the lone empty element 0.
        StartupMessages = QStringList{QString()};
        return;
    }
    if (StartupMessages.isEmpty())
        StartupMessages.append(QString());
    QString line = text;
    if (stamp && !text.trimmed().isEmpty())
        line += QStringLiteral(" (") + TimeText() + QStringLiteral(")");
    StartupMessages.append(line);
}

void SetCommandLineForSwitches(const QString &commandLine)
{
    CommandLineOverride = commandLine;
    // Once set, the override stays in force; nothing here unsets it.
    HasCommandLineOverride = true;
}

static QString ProgramCommandLine()
{
    if (HasCommandLineOverride)
        return CommandLineOverride;
    const QStringList args = QCoreApplication::arguments();
    return args.mid(1).join(QLatin1Char(' '));
}

QString GetCommandLineSwitch(const QString &name) { return GetCommandLineSwitch(name, ProgramCommandLine()); }

QString GetCommandLineSwitch(const QString &name, const QString &commandLine)
{
    const QString wanted = name.trimmed().toUpper();
    const QString line = commandLine.trimmed().toUpper();
    if (line.isEmpty())
        return QString();
    // The whole line is upper-cased, so names match in any case and values come back upper-cased.
    // A value holding "/" is cut there, and a piece with a second "=" is skipped. For example,
    // "size" in "/Mode=Fast /Size=2" gives "2".
    const QStringList pieces = line.split(QLatin1Char('/'));
    for (const QString &piece : pieces) {
        const QStringList parts = piece.split(QLatin1Char('='));
        if (parts.size() != 2)
            continue;
        if (parts[0].trimmed() == wanted)
            return parts[1].trimmed();
    }
    return QString();
}

QString LogSlotPath(long log)
{
    if (log < 1 || log > LogSlotCount)
        return QString();
    return LogTable[log].path;
}

void ResetLogTable()
{
    for (auto &slot : LogTable)
        slot = LogSlot{};
}

double LeadingNumber(const QString &text)
{
    // Accepts leading blanks, a sign, "5", "5.", ".5" and an exponent with digits: " -3.5e2x"
    // gives -350, and "1e" gives 1.
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return 0.0;
    return m.captured(0).trimmed().toDouble();
}
