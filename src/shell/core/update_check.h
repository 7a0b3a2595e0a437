#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

// The online update check: a small version file on the maker's web server names the newest
// version ("4_1_9" on line 1) and the download page (line 2).

// Server path of the version file.
inline QString UpdateVersionFilePath() { return QStringLiteral("/QVLD/QVL4U.dat"); }
// Server address, a setting ([Settings] "Update Server"); HTTPS unless the setting says otherwise.
QString UpdateServerAddress();

// The download page named by a version file when its version is newer than the program's
// (same major number as text; then (major, minor, revision) compared as whole numbers), and
// line 2 is an absolute http or https address; "" otherwise.
QString ParseVersionFile(const QByteArray &contents, long major, long minor, long revision);

// Whether line 1 reads as a version: three whole numbers joined by "_".
bool IsVersionFile(const QByteArray &contents);

// What a check found: the download page of a newer version ("" when there is none), or,
// when the check could not be made, why (the server's error, a timeout, an answer that is
// no version file).
struct UpdateCheckResult
{
    QString Address;
    QString Failure;
};

// Starts the check (the version file fetched in memory) and returns at once: nothing waits for
// the server. `done` is called once from the event loop with what the check found, a failure
// included (logged too); a server that does not answer ends in the failure "timed out" after
// timeoutMs. The function returned cancels the check at once, and `done` is then not called;
// nor is it when the application quits first.
std::function<void()> StartUpdateCheck(const std::function<void(const UpdateCheckResult &)> &done,
                                       int timeoutMs = 15000);
