/*
 * Checks the helpers behind the Help menu's pages and links. Web addresses become http or https
 * URLs, and every other scheme or malformed input gives an invalid QUrl. Mail links carry one
 * trimmed address with an optional encoded subject, and file extensions are accepted only when
 * plain. The shortcut reference page must have one key row for each main-menu entry that has a
 * key. Each test runs a table of inputs against expected outputs.
 */
#include "shell/window/help_pages.h"

#include "shell/window/menu_table.h"

#include <gtest/gtest.h>

TEST(HelpPages, WebAddressesAreOnlyHttpOrHttps)
{
    struct Case
    {
        const char *address;
        const char *url; // "" = refused
    };
    for (const Case &c : {Case{"www.example.com", "http://www.example.com"},
                          Case{"  https://example.com/a?b=1  ", "https://example.com/a?b=1"},
                          Case{"HTTP://Example.com", "http://example.com"},
                          Case{"example.com/page.html", "http://example.com/page.html"},
                          Case{"file:///etc/passwd", ""},
                          Case{"javascript:alert(1)", ""},
                          Case{"ftp://example.com", ""},
                          Case{"smb://server/share", ""},
                          Case{"", ""},
                          Case{"   ", ""},
                          Case{"http://", ""},
                          Case{"http://exa\nmple.com", ""}}) {
        const QUrl url = WebAddressUrl(QString::fromLatin1(c.address));
        if (!*c.url) {
            EXPECT_FALSE(url.isValid()) << c.address << " gave " << url.toString().toStdString();
            continue;
        }
        ASSERT_TRUE(url.isValid()) << c.address;
        EXPECT_TRUE(url.scheme() == "http" || url.scheme() == "https");
        EXPECT_EQ(url.toString(), QString::fromLatin1(c.url)) << c.address;
    }
}

TEST(HelpPages, MailLinksNameOneAddress)
{
    // Surrounding spaces are trimmed. In the subject the space is percent-encoded while the slash
    // stays as it is.
    EXPECT_EQ(MailAddressUrl(" owner@example.com ").toString(QUrl::FullyEncoded), "mailto:owner@example.com");
    EXPECT_EQ(MailAddressUrl("support@example.com", "General/Installation Support").toString(QUrl::FullyEncoded),
              "mailto:support@example.com?subject=General/Installation%20Support");
    // Empty input, or an address carrying "?", "&", a line break or a tab, gives an invalid URL.
    for (const char *bad : {"", "  ", "a@b.com?cc=x@y.com", "a@b.com&bcc=x@y.com", "a@b.com\r\nBcc: x@y.com", "a\t@b.com"})
        EXPECT_FALSE(MailAddressUrl(QString::fromLatin1(bad)).isValid()) << bad;
}

TEST(HelpPages, PlainExtensionsOnly)
{
    struct Case
    {
        const char *name;
        const char *extension;
    };
    // Only the text after the last dot of the final path element counts, with its case kept. No
    // extension, a trailing dot, a "$" or ";", or nine letters all give an empty result.
    for (const Case &c : {Case{"/home/ann/123.png", "png"}, Case{"logo.JPEG", "JPEG"}, Case{"a.b.tif", "tif"},
                          Case{"noext", ""}, Case{"x.p$g", ""}, Case{"x.png;rm", ""}, Case{"x.abcdefghi", ""},
                          Case{"x.", ""}, Case{"dir.png/file", ""}}) {
        EXPECT_EQ(PlainExtension(QString::fromLatin1(c.name)), QString::fromLatin1(c.extension)) << c.name;
    }
}

TEST(HelpPages, ShortcutPageListsEveryKeyBinding)
{
    const QString html = ShortcutReferenceHtml();
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    int rows = 0;
    for (const MenuItemDef &def : MainMenuTable()) {
        // Entries with an empty key have no row to look for.
        if (!*def.key)
            continue;
        ++rows;
        EXPECT_TRUE(html.contains(QStringLiteral("<td class=\"key\">%1</td>").arg(QString::fromLatin1(def.key))))
            << def.key;
    }
    // Equal counts mean no key cell exists beyond one per keyed menu entry.
    EXPECT_EQ(html.count(QStringLiteral("<td class=\"key\">")), rows);
    // Rows name their entry by its menu path, joined with an escaped ">". Accelerator "&" marks
    // are dropped rather than escaped.
    EXPECT_TRUE(html.contains("File &gt; New Project &gt; Default New Project"));
    EXPECT_TRUE(html.contains("Zoom &gt; Zoom To Page &gt; Page 9"));
    EXPECT_TRUE(html.contains("Help &gt; Display Shortcut Key Reference..."));
    EXPECT_FALSE(html.contains("&amp;File"));
}
