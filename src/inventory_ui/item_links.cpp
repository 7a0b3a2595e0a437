/*
 * Keeps item-file links in step when records move. Search results in memory and the quick-link
 * records of an open file are found, shifted or deleted by file name and record number. Names are
 * compared through SameFile, trimmed and in any letter case. Also holds the search matcher, the
 * check that a link can be followed, and the message separator. All list positions and record
 * numbers here count from 1.
 */
#include "inventory_ui/item_links.h"

#include "inventory/file_access.h"
#include "inventory/text_forms.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool SameFile(const QString &a, const QString &b)
{
    return TrimBlanks(a).compare(TrimBlanks(b), Qt::CaseInsensitive) == 0;
}

} // namespace

long FindSearchLink(const QList<SearchLink> &links, long start, const QString &fileName, long recordNumber)
{
    // A start below 1 is raised to 1, and links[i - 1] turns the 1-based position into the list's
    // index. Example: start 0 with a match in list element 2 returns 3.
    for (long i = std::max(start, 1L); i <= links.size(); ++i) {
        const SearchLink &link = links[i - 1];
        // A recordNumber of 0 or less accepts any record of the file.
        if (SameFile(link.ItemFileName, fileName) && (recordNumber <= 0 || link.RecordNumber == recordNumber))
            return i;
    }
    return 0;
}

ErrorInfo DeleteSearchLink(QList<SearchLink> &links, long index)
{
    if (index < 1 || index > links.size())
        return ErrorInfo::failure(-1, InvalidRecordNumberText());
    links.removeAt(index - 1);
    return ErrorInfo();
}

void ShiftSearchLinks(QList<SearchLink> &links, const QString &fileName, long above, long delta)
{
    for (SearchLink &link : links) {
        // Only numbers strictly above `above` move. With above 4 and delta 1, records 5 and 7
        // become 6 and 8, and record 4 stays.
        if (link.RecordNumber > above && SameFile(link.ItemFileName, fileName))
            link.RecordNumber += delta;
    }
}

ErrorInfo ShiftQuickLinks(DatabaseFile &file, const QString &fileName, long above, long delta)
{
    const long count = GetQuickLinkRecordCount(file);
    for (long n = 1; n <= count; ++n) {
        QuickLinkRecord link;
        ErrorInfo error = ReadQuickLinkRecord(file, n, link);
        if (error.Number != 0)
            return error;
        // Dividers and links to other files are skipped. A record is written back only when its
        // number changed.
        if (link.LinkRecordNumber <= above || !SameFile(link.LinkTarget.trimmed(), fileName))
            continue;
        link.LinkRecordNumber += qint32(delta);
        long at = n;
        error = WriteQuickLinkRecord(file, at, link);
        if (error.Number != 0)
            return error;
    }
    return ErrorInfo();
}

ErrorInfo DeleteQuickLinksTo(DatabaseFile &file, const QString &fileName, long n,
                             const std::function<void(long linkNumber)> &removed)
{
    if (n < 1)
        return ErrorInfo();
    // Each pass searches again from link 1, because a deletion moves the later links down and a
    // remembered position would be stale. The loop ends when no link to record n is left, or at
    // the first error.
    for (;;) {
        ErrorInfo error;
        const long found = FindQuickLinkRecord(file, 1, TrimBlanks(fileName), n, error);
        if (error.Number != 0)
            return error;
        if (found == 0)
            return ErrorInfo();
        error = DeleteDBQuickLinkRecord(file, found);
        if (error.Number != 0)
            return error;
        // removed receives the number the link had, and is called only after the delete has
        // succeeded.
        if (removed)
            removed(found);
    }
}

bool IsSearchMatch(const QString &searchText, const DbItemRecord &record)
{
    const QString text = TrimBlanks(searchText);
    // An empty or blank search text matches nothing.
    if (text.isEmpty())
        return false;
    const TextView fields[] = {
        record.Description.view(), record.ItemName.view(), record.Text30_1.view(), record.Text30_2.view(),
        record.Text25_1.view(),    record.Text25_2.view(), record.Text25_3.view(), record.Text20_1.view(),
        record.Text20_2.view(),    record.Text20_3.view(), record.Text20_4.view(), record.Text20_5.view(),
        record.Text15_1.view(),    record.Text15_2.view(), record.Text15_3.view(), record.Text15_4.view(),
        record.Text15_5.view(),    record.Text10_1.view(), record.Text10_2.view(),
    };
    for (const TextView &field : fields) {
        // Each of the nineteen text fields is trimmed, and a field containing the text in any
        // letter case is a match.
        if (field.trimmed().contains(text, Qt::CaseInsensitive))
            return true;
    }

    // Numeric fallback: commas are dropped, and what is left must be only digits with at most one
    // dot. Example: "1,250.5" becomes "1250.5" and can match a Single of 1250.5, while "-3" fails
    // on its sign.
    QString number = text;
    number.remove(QLatin1Char(','));
    if (number.isEmpty() || number.count(QLatin1Char('.')) > 1)
        return false;
    for (const QChar c : number) {
        if (!c.isDigit() && c != QLatin1Char('.'))
            return false;
    }
    bool ok = false;
    const float value = number.toFloat(&ok);
    // A value that does not parse, or that is zero, never matches numerically.
    if (!ok || value == 0.0f)
        return false;
    const qint32 longs[] = {record.Long1, record.Long2, record.Long3, record.Long4, record.Long5};
    for (qint32 l : longs) {
        // Longs are converted to float before the exact comparison, so large values compare only
        // at float precision.
        if (float(l) == value)
            return true;
    }
    const float singles[] = {record.Single1, record.Single2, record.Single3, record.Single4,
                             record.Single5, record.Single6, record.Single7};
    for (float s : singles) {
        if (s == value)
            return true;
    }
    return false;
}

bool IsValidItemLink(const QString &folder, const QString &fileName, long recordNumber)
{
    const QString name = TrimBlanks(fileName);
    // The length rule ensures that at least one character comes before ".zqi". The cheap checks
    // run before the plain-name test and the disk lookup.
    if (recordNumber < 1 || name.size() <= 4 || !name.endsWith(QStringLiteral(".zqi"), Qt::CaseInsensitive))
        return false;
    if (!IsPlainInventoryFileName(name, QStringLiteral("zqi")))
        return false;
    // The joined path passes through ResolvePathNoCase before the test, and only a regular file
    // counts, not a folder.
    return QFileInfo(ResolvePathNoCase(QDir(folder).filePath(name))).isFile();
}

QString MessageBreak()
{
    return QStringLiteral("\r\n\r\n");
}
