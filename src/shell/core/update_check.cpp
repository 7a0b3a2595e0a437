#include "shell/core/update_check.h"

#include "shell/core/log.h"
#include "shell/core/product_info.h"
#include "shell/core/settings.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <tuple>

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

QString CheckForUpdates(int timeoutMs)
{
    QUrl url(UpdateServerAddress());
    if (url.scheme().isEmpty())
        url = QUrl(QStringLiteral("https://") + UpdateServerAddress());
    url.setPath(UpdateVersionFilePath());
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return QString();

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setMaximumRedirectsAllowed(3);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs + 1000, &loop, &QEventLoop::quit);
    // A version file is a couple of short lines: anything large is not one.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > 64 * 1024)
            reply->abort();
    });
    loop.exec();
    QString result;
    if (reply->isFinished() && reply->error() == QNetworkReply::NoError)
        result = ParseVersionFile(reply->readAll(), ProgramVersionMajor, ProgramVersionMinor, ProgramVersionRevision);
    else
        LogLine(QStringLiteral("    - Update check: ") + (reply->isFinished() ? reply->errorString() : QStringLiteral("timed out")));
    reply->abort();
    reply->deleteLater();
    return result;
}
