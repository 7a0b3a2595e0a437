/*
 * Maps a pair of categories to its symbol source folder, and builds and parses library names.
 * Names are made from zero-padded category numbers after the prefix. GETCATEGORIESFROMLIBRARYNAME
 * reverses GETLIBRARYNAMEFROMCATEGORIES for names within range and also accepts the three library
 * file names.
 */
#include "libraries/model/library_names.h"

#include "shell/core/fileio.h"

#include <QRegularExpression>

namespace {

// The pattern in GETCATEGORIESFROMLIBRARYNAME writes this prefix out on its own, so a change here
// must be made there as well.
const QString NamePrefix = QStringLiteral("QVL_");

} // namespace

// Linear search of a fixed table. For example, (1, 4) gives "Floor Plans/Power", and any pair not
// in the table gives "".
QString SymbolCategoryFolders(int mainCategory, int subCategory)
{
    struct Folder
    {
        int main, sub;
        const char *name;
    };
    static const Folder folders[] = {
        {1, 0, "Floor Plans/Drawing Tools"},
        {1, 1, "Floor Plans/Walls"},
        {1, 2, "Floor Plans/Electrical Appliances"},
        {1, 3, "Floor Plans/Plumbing Fixtures"},
        {1, 4, "Floor Plans/Power"},
        {1, 5, "Floor Plans/Structured"},
        {2, 0, "Documents/Drawing Tools"},
        {3, 0, "Invoices/Drawing Tools"},
        {4, 0, "Estimates/Drawing Tools"},
        {5, 0, "Inventory/Drawing Tools"},
        {6, 0, "Labels/Drawing Tools"},
        {11, 0, "Smart Block Designer/Drawing Tools"},
    };
    for (const Folder &f : folders) {
        if (f.main == mainCategory && f.sub == subCategory)
            return QString::fromLatin1(f.name);
    }
    return QString();
}

QString GETLIBRARYNAMEFROMCATEGORIES(long mainCategory, long subCategory, long itemType)
{
    if (mainCategory < 1 || mainCategory > LibraryMaxMainCategory || subCategory < 0
        || subCategory > LibraryMaxSubCategory || itemType < 0 || itemType > LibraryMaxItemType)
        return QString();
    const QLatin1Char zero('0');
    // Main 1, sub 4 gives "QVL_01_04". Adding item type 12 gives "QVL_01_04_012".
    QString name = NamePrefix + QStringLiteral("%1_%2").arg(mainCategory, 2, 10, zero).arg(subCategory, 2, 10, zero);
    if (itemType != 0)
        name += QStringLiteral("_%1").arg(itemType, 3, 10, zero);
    return name;
}

long GETCATEGORIESFROMLIBRARYNAME(const QString &fileName, long &mainCategory, long &subCategory, long &itemType)
{
    // The name part of a path; the file suffixes of the three library files are dropped.
    static const QRegularExpression re(
        QStringLiteral("^QVL_(\\d{2})_(\\d{2})(?:_(\\d{3}))?(?:_lib\\.vdf|_cache\\.vdf|\\.dat)?$"),
        QRegularExpression::CaseInsensitiveOption);
    // Only '/' is taken as a folder separator. "dir/QVL_01_04_012.dat" yields main 1, sub 4, item
    // 12, and a bare "QVL_01_04" yields item 0.
    QString name = fileName.trimmed();
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch())
        return -1;
    const long main = m.captured(1).toLong();
    const long sub = m.captured(2).toLong();
    const long item = m.captured(3).isEmpty() ? 0 : m.captured(3).toLong();
    // Only names the scheme itself makes: "_000" is never made (item type 0 has no suffix).
    if (main < 1 || (!m.captured(3).isEmpty() && (item < 1 || item > LibraryMaxItemType)))
        return -1;
    mainCategory = main;
    subCategory = sub;
    itemType = item;
    return 0;
}

long ISVALIDLIBRARYNAME(const QString &fileName)
{
    QString name = fileName.trimmed();
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    // Only icon file names qualify: "QVL_01_04_lib.vdf" gives 1, while "QVL_01_04.dat" and a bare
    // name give 0.
    if (!name.endsWith(QStringLiteral("_lib.vdf"), Qt::CaseInsensitive))
        return 0;
    long main = 0, sub = 0, item = 0;
    return GETCATEGORIESFROMLIBRARYNAME(name, main, sub, item) == 0 ? 1 : 0;
}

QString GETSYMBOLNAMEINVALIDCHARACTERS() { return QStringLiteral("\\/:*?\"<>|,"); }

long STRINGCONTAINSCHARACTERS(const QString &text, const QString &characters)
{
    // Stops at the first character found, and an empty list of characters gives 0.
    for (const QChar c : characters) {
        if (text.contains(c))
            return 1;
    }
    return 0;
}

QString LibraryIconFilePath(const QString &folder, const QString &libraryName)
{
    return AppendToPath(folder, libraryName + QStringLiteral("_lib.vdf"));
}

QString LibraryCacheFilePath(const QString &folder, const QString &libraryName)
{
    return AppendToPath(folder, libraryName + QStringLiteral("_cache.vdf"));
}

QString LibraryDataFilePath(const QString &folder, const QString &libraryName)
{
    return AppendToPath(folder, libraryName + QStringLiteral(".dat"));
}
