#include "shell/core/update_check.h"

#include "shell/core/log.h"
#include "shell/core/product_info.h"
#include "shell/core/settings.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <tuple>
#include <utility>

QString UpdateServerAddress()
{
    return ReadIniSetting(QStringLiteral("Settings"), QStringLiteral("Update Server"),
                          QStringLiteral("https://www.tellmarsoftware.com"))
        .trimmed();
}

QString ParseVersionFile(const QByteArray &contents, long major, long minor, long revision)
{
    const QList<QByteArray> lines = contents.split('\n');
    const QStringList fields = QString::fromLatin1(lines.value(0)).trimmed().split(QLatin1Char('_'));
    if (fields.size() != 3 || fields[0] != QString::number(major))
        return QString();
    bool ok[3] = {false, false, false};
    const long f[3] = {fields[0].toLong(&ok[0]), fields[1].trimmed().toLong(&ok[1]), fields[2].trimmed().toLong(&ok[2])};
    if (!ok[0] || !ok[1] || !ok[2])
        return QString();
    if (std::tie(f[0], f[1], f[2]) <= std::tie(major, minor, revision))
        return QString();
    const QString address = QString::fromUtf8(lines.value(1)).trimmed();
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return QString();
    return address;
}

bool IsVersionFile(const QByteArray &contents)
{
    const QStringList fields = QString::fromLatin1(contents.split('\n').value(0)).trimmed().split(QLatin1Char('_'));
    if (fields.size() != 3)
        return false;
    for (const QString &f : fields) {
        bool ok = false;
        f.trimmed().toLong(&ok);
        if (!ok)
            return false;
    }
    return true;
}

namespace {
const char *const AbortCause = "quorvelAbortCause";
// A version file is a couple of short lines: anything large is not one.
constexpr qint64 MaxAnswerBytes = 64 * 1024;
QString TooLarge() { return QStringLiteral("the answer was larger than 64 KiB, too large for a version file"); }

QUrl VersionFileUrl()
{
    QUrl url(UpdateServerAddress());
    if (url.scheme().isEmpty())
        url = QUrl(QStringLiteral("https://") + UpdateServerAddress());
    url.setPath(UpdateVersionFilePath());
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return QUrl();
    return url;
}

// Sends the request; `finished` runs once, when the reply ends or the time is up.
QNetworkReply *RequestVersionFile(QNetworkAccessManager &manager, const QUrl &url, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setMaximumRedirectsAllowed(3);
    QNetworkReply *reply = manager.get(request);
    // Each abort names its cause: both end in the same "operation canceled" error. The bytes
    // are counted as they arrive (the progress signal is held back between bursts).
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (reply->bytesAvailable() > MaxAnswerBytes && !reply->isFinished()) {
            reply->setProperty(AbortCause, TooLarge());
            reply->abort();
        }
    });
    // The transfer timeout restarts with every byte; this bounds a server that trickles.
    QTimer::singleShot(timeoutMs, reply, [reply] {
        if (!reply->isFinished()) {
            reply->setProperty(AbortCause, QStringLiteral("timed out"));
            reply->abort();
        }
    });
    return reply;
}

UpdateCheckResult Failed(const QString &cause)
{
    LogLine(QStringLiteral("    - Update check: ") + cause);
    return {QString(), cause};
}

UpdateCheckResult ReplyResult(QNetworkReply *reply)
{
    if (reply->isFinished() && reply->error() == QNetworkReply::NoError) {
        if (reply->bytesAvailable() <= MaxAnswerBytes) {
            const QByteArray contents = reply->read(MaxAnswerBytes);
            if (!IsVersionFile(contents))
                return Failed(QStringLiteral("the server's answer is not a version file"));
            return {ParseVersionFile(contents, ProgramVersionMajor, ProgramVersionMinor, ProgramVersionRevision),
                    QString()};
        }
        reply->setProperty(AbortCause, TooLarge());
    }
    const QString cause = reply->property(AbortCause).toString();
    // A transfer timeout of the request ends as an "operation canceled" error too.
    return Failed(!cause.isEmpty() ? cause
                  : reply->error() == QNetworkReply::OperationCanceledError ? QStringLiteral("timed out")
                                                                            : reply->errorString());
}

UpdateCheckResult NoServer()
{
    return Failed(QStringLiteral("the update server \"%1\" is not a web address").arg(UpdateServerAddress()));
}
} // namespace

namespace {
// The checks still waiting for their answer.
QList<QPointer<QNetworkAccessManager>> WaitingChecks;
bool EndAtExitRegistered = false;

// Ends the checks still waiting, without calling their `done`. Runs first in the
// application's destructor: a request's network thread uses the application's host lookup
// and thread pool, which go with it, so a check left to go with the application's children
// could start its thread or a lookup on what is already gone (a crash at the end of a
// start now and then).
void EndWaitingChecks()
{
    EndAtExitRegistered = false;
    for (const QPointer<QNetworkAccessManager> &manager : std::exchange(WaitingChecks, {})) {
        if (!manager)
            continue;
        for (QNetworkReply *reply : manager->findChildren<QNetworkReply *>()) {
            reply->disconnect();
            reply->abort();
        }
        delete manager.data();
    }
}
} // namespace

std::function<void()> StartUpdateCheck(const std::function<void(const UpdateCheckResult &)> &done, int timeoutMs)
{
    const QUrl url = VersionFileUrl();
    if (url.isEmpty()) {
        const UpdateCheckResult result = NoServer();
        auto called = std::make_shared<bool>(false);
        QTimer::singleShot(0, QCoreApplication::instance(), [done, result, called] {
            if (!std::exchange(*called, true))
                done(result);
        });
        return [called] { *called = true; };
    }
    // The manager lives until the reply ends, or until the application ends.
    auto *manager = new QNetworkAccessManager(QCoreApplication::instance());
    WaitingChecks.removeAll(nullptr);
    WaitingChecks.append(manager);
    if (!EndAtExitRegistered) {
        qAddPostRoutine(EndWaitingChecks);
        EndAtExitRegistered = true;
    }
    QNetworkReply *reply = RequestVersionFile(*manager, url, timeoutMs);
    auto cancelled = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::finished, manager, [manager, reply, done, cancelled] {
        reply->deleteLater();
        manager->deleteLater();
        if (*cancelled)
            return;
        done(ReplyResult(reply));
    });
    const QPointer<QNetworkReply> check(reply);
    return [check, cancelled] {
        if (!check || check->isFinished() || *cancelled)
            return;
        // Ends the request at once, and with it the connection: `done` is not called.
        *cancelled = true;
        check->abort();
        LogLine(QStringLiteral("    - Update check: canceled"));
    };
}
