#pragma once
// A developer tool run as a developer runs it: its exit code (-1 when it did not end within
// the wait limit or crashed) and what it wrote.
#include "support/process_until.h"
#include "support/run_ends.h"

#include <QProcess>
#include <QString>
#include <QStringList>

struct ToolRun
{
    int code = -1;
    QString out, err;
};

inline ToolRun RunTool(const QString &program, const QStringList &args, const QString &folder = QString())
{
    QProcess p;
    EndWithThisProcess(p);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, args);
    ToolRun r;
    if (!p.waitForFinished(WaitLimitMs))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

#ifdef VDFTOOL
// The build's vdftool (its test programs name it in VDFTOOL) run with the arguments.
inline ToolRun Vdftool(const QStringList &args) { return RunTool(QStringLiteral(VDFTOOL), args); }
#endif
