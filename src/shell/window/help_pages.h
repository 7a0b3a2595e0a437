#pragma once
#include <QString>
#include <QUrl>

// The help files, the maker's web pages and the mail links of the Help menu, and the
// safe forms in which addresses taken from files and settings are opened.

// Base names of the two help files ("<name>.html" in the "Help" folder of the
// application-data program folder).
inline QString HelpContentsBaseName() { return QStringLiteral("Quorvel 4.0"); }
inline QString ShortcutKeysBaseName() { return QStringLiteral("Quorvel 4.0 Short Cut Keys"); }
QString HelpFilePath(const QString &baseName);

// The maker's web site and the page of it that a path names ("/qvl.html").
QString MakerWebSite();
QUrl MakerWebPage(const QString &path);

// A web address as the desktop may open it: trimmed, "http://" put in front when it names
// no scheme; only http and https addresses with a host are taken. An invalid QUrl otherwise.
QUrl WebAddressUrl(const QString &address);
// A "mailto:" link to one address, with an optional subject. An address that is empty or
// holds control characters, "?" or "&" (which would add recipients or fields to the link)
// gives an invalid QUrl.
QUrl MailAddressUrl(const QString &address, const QString &subject = QString());

// Keeps a file name extension only when it is plain (1 to 8 letters and digits); "" otherwise.
QString PlainExtension(const QString &fileName);

// The shortcut key reference page, made from the menu table: every key binding with the
// menu path of its command.
QString ShortcutReferenceHtml();
