/*
 * Builds help file paths and the maker's page addresses, and checks web and mail addresses before
 * they are opened. It also keeps only plain file extensions and makes the shortcut reference page
 * from the main menu table. The page walks each keyed item's parent chain to write its full menu
 * path.
 */
#include "shell/window/help_pages.h"

#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/product_info.h"
#include "shell/window/menu_table.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

QString HelpFilePath(const QString &baseName)
{
    // For example, base "X" gives AppDataProgramFolder/Help/X.html.
    return AppendToPath(AppendToPath(AppDataProgramFolder, QStringLiteral("Help")), baseName + QStringLiteral(".html"));
}

QString MakerWebSite() { return QStringLiteral("https://www.tellmarsoftware.com"); }

QUrl MakerWebPage(const QString &path) { return QUrl(MakerWebSite() + path); }

QUrl WebAddressUrl(const QString &address)
{
    QString text = address.trimmed();
    if (text.isEmpty())
        return QUrl();
    // Any control character rejects the address before it is parsed.
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return QUrl();
    }
    if (!text.contains(QLatin1String("://")))
        text.prepend(QStringLiteral("http://"));
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return QUrl();
    return url;
}

QUrl MailAddressUrl(const QString &address, const QString &subject)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return QUrl();
    for (const QChar c : text) {
        // "?" or "&" in the address part would start fields or add recipients, so either one
        // rejects it.
        if (c.category() == QChar::Other_Control || c == QLatin1Char('?') || c == QLatin1Char('&'))
            return QUrl();
    }
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // DecodedMode takes the address literally as the link's path.
    url.setPath(text, QUrl::DecodedMode);
    if (!subject.isEmpty())
        url.setQuery(QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject, "/")));
    return url.isValid() ? url : QUrl();
}

QString PlainExtension(const QString &fileName)
{
    // "file.tar.gz" keeps "gz"; a name without a suffix, or with one longer than 8 characters,
    // gives "".
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    const QString suffix = QFileInfo(fileName).suffix();
    return plain.match(suffix).hasMatch() ? suffix : QString();
}

namespace {
QString Plain(const char *caption)
{
    QString text = QString::fromUtf8(caption);
    // Removes accelerator marks: "&File" becomes "File".
    text.remove(QLatin1Char('&'));
    return text;
}

// "File > New Project > Default New Project".
QString MenuPath(const MenuItemDef &def)
{
    QStringList parts{Plain(def.caption)};
    // Climbs parent ids until reaching 0. An unknown parent ends the climb, leaving a shorter
    // path.
    for (long parent = def.parent; parent != 0;) {
        const MenuItemDef *p = FindMenuItemDef(parent);
        if (!p)
            break;
        parts.prepend(Plain(p->caption));
        parent = p->parent;
    }
    return parts.join(QStringLiteral(" > "));
}
} // namespace

QString ShortcutReferenceHtml()
{
    QString rows;
    for (const MenuItemDef &def : MainMenuTable()) {
        if (!*def.key)
            continue;
        QString command = MenuPath(def);
        // These items have empty captions, so the path ends with an empty part after " > ", and
        // this text fills it.
        if (!*def.caption && def.id >= 103 && def.id <= 107)
            command += QStringLiteral("the most recent new project template");
        // Both the key and the command are HTML-escaped, since captions may hold "<" or "&".
        rows += QStringLiteral("<tr><td class=\"key\">%1</td><td>%2</td></tr>\n")
                    .arg(QString::fromLatin1(def.key).toHtmlEscaped(), command.toHtmlEscaped());
    }
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<title>Quorvel 4.0 Short Cut Keys</title>\n"
               "<style>body{font-family:sans-serif;margin:2em;} table{border-collapse:collapse;} "
               "td,th{border:1px solid #bbb;padding:4px 10px;text-align:left;} td.key{white-space:nowrap;font-weight:bold;}"
               "</style>\n</head>\n<body>\n<h1>Short Cut Keys</h1>\n"
               "<p>These keys run the commands of the main window's menus while the main window is active. "
               "A key does nothing while its command is not available (its menu item is greyed out).</p>\n"
               "<table>\n<tr><th>Key</th><th>Command</th></tr>\n%1</table>\n</body>\n</html>\n")
        .arg(rows);
}
