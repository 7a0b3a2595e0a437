/*
 * Builds export file names and the overwrite question, maps image formats to selection bits,
 * answers paper queries for page categories, and reads and writes the PDF and export dialog
 * settings. Page selections come from each category's ExportSelectionBits in PageInfos, where bit
 * n stands for page n. Settings are read through range-checked helpers that either fall back on
 * the default or clamp. They are written inside a SettingsWriteBatch, with text values trimmed
 * both when read and when written.
 */
#include "output/model/export_names.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

#include "document/model/page_info.h"
#include "shell/core/fileio.h"
#include "shell/core/product_info.h"
#include "shell/core/settings.h"

namespace {

const QString PdfSection = QStringLiteral("PDF Export Settings");
const QString ExportSection = QStringLiteral("Export Settings");

// A whole number from lo to hi; anything else is the default (logged).
long ReadLong(const QString &section, const QString &key, long defaultValue, long lo, long hi)
{
    return ReadSettingWhole(section, key, defaultValue, lo, hi);
}
// A whole number from lo to hi; past an end, that end (logged); no number, the default.
long ReadClamped(const QString &section, const QString &key, long defaultValue, long lo, long hi)
{
    return ReadSettingWhole(section, key, defaultValue, lo, hi, PastEnd::Lowest, PastEnd::Highest);
}

// A stored 2 reads as 0 here but as 1 from ReadClampedFlag.
long ReadFlag(const QString &section, const QString &key) { return ReadLong(section, key, 0, 0, 1); }
long ReadClampedFlag(const QString &section, const QString &key) { return ReadClamped(section, key, 0, 0, 1); }

QString ReadText(const QString &section, const QString &key, const QString &defaultValue = QString())
{
    return ReadIniSetting(section, key, defaultValue).trimmed();
}

void WriteText(const QString &section, const QString &key, const QString &value)
{
    WriteIniSetting(section, key, value.trimmed());
}

void WriteLong(const QString &section, const QString &key, long value)
{
    WriteIniSetting(section, key, QString::number(value));
}

// Pages a category lays out, columns times rows; 0 for a category outside 1 to PageCategoryCount.
long CategoryPageCount(long category)
{
    if (category < 1 || category > PageCategoryCount)
        return 0;
    const PageInfo &p = PageInfos[size_t(category)];
    return long(p.Columns) * long(p.Rows);
}

long CountBits(long value)
{
    // Only the low 32 bits are counted.
    return long(qPopulationCount(quint32(value)));
}

} // namespace

// Example: base House, category 1, page 3 gives House_Floorplan3. Categories outside 1 to 6 use
// Page.
QString GETEXPORTFILENAME(const QString &baseName, long category, long page)
{
    static const char *const words[] = {"Page", "Floorplan", "Document", "Invoice", "Estimate", "Inventory", "Label"};
    const char *word = category >= 1 && category <= 6 ? words[category] : words[0];
    return baseName + QLatin1Char('_') + QLatin1String(word) + QString::number(page);
}

QString GETFOLDERNAMEINVALIDCHARACTERS()
{
    return QStringLiteral("\\/:*?\"<>|");
}

QStringList ExportImageFormats()
{
    // The order is part of the settings: entry i answers to bit i in AllowedImageFormats.
    return {QStringLiteral("BMP"), QStringLiteral("EMF"), QStringLiteral("GIF"), QStringLiteral("JPG"),
            QStringLiteral("PNG"), QStringLiteral("TGA"), QStringLiteral("TIF")};
}

QStringList AllowedImageFormats(long exportBits)
{
    const QStringList all = ExportImageFormats();
    QStringList out;
    // Example: bits 18 (binary 10010) allow EMF and PNG; bits from the eighth on are ignored.
    for (int bit = 0; bit < all.size(); ++bit) {
        if ((quint32(exportBits) >> bit) & 1u)
            out << all.at(bit);
    }
    return out;
}

// Selector 1 gives paper width, 2 height, 3 the left margin and 5 the top margin, each swapped in
// landscape; any other selector gives 0.
double GetCategoryPaperValue(long category, long selector, long orientation)
{
    if (category < 1 || category > PageCategoryCount)
        return 0;
    const PageInfo &p = PageInfos[size_t(category)];
    // -1 takes the page's own orientation, and only 2 counts as landscape.
    if (orientation == -1)
        orientation = p.Orientation;
    const bool landscape = orientation == 2;
    switch (selector) {
    case 1:
        return landscape ? p.PaperHeight : p.PaperWidth;
    case 2:
        return landscape ? p.PaperWidth : p.PaperHeight;
    case 3:
        return landscape ? p.TopMargin : p.LeftMargin;
    case 5:
        return landscape ? p.LeftMargin : p.TopMargin;
    default:
        return 0;
    }
}

QString ExportBaseNameFromFileName(const QString &fileName)
{
    // The file name only: a folder with a point in its name must not cut the base name.
    const QString name = QFileInfo(fileName).fileName();
    // The first point ends the base name: plan.v2.flp gives plan.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.left(dot)).trimmed();
}

QString ExportPageFileName(const QString &baseName, long category, long page, const QString &format)
{
    return GETEXPORTFILENAME(baseName, category, page) + QLatin1Char('.') + format;
}

long TotalExportPagesSelected()
{
    long total = 0;
    for (long c = 1; c <= PageCategoryCount; ++c)
        total += CountBits(PageInfos[size_t(c)].ExportSelectionBits & 0x3FE);
    return total;
}

QString CategoryPagesSelectedText(long count)
{
    return count == 1 ? QStringLiteral("1 Page Selected") : QString::number(count) + QStringLiteral(" Pages Selected");
}

long ListExistingExportFiles(const QString &folder, const QString &baseName, const QString &format,
                             QStringList &existing)
{
    existing.clear();
    // Returns -1 when the path is missing or not a folder, with existing left empty.
    if (!QFileInfo(folder).isDir())
        return -1;
    const QDir dir(folder);
    for (long c = 1; c <= PageCategoryCount; ++c) {
        const long bits = PageInfos[size_t(c)].ExportSelectionBits;
        // Bit n of the selection stands for page n; bit 0 is never looked at.
        for (long page = 1; page <= 31; ++page) {
            if (!((quint32(bits) >> page) & 1u))
                continue;
            const QString name = ExportPageFileName(baseName, c, page, format);
            if (QFileInfo::exists(dir.filePath(name)))
                existing << name;
        }
    }
    return existing.size();
}

QString OverwriteQuestion(const QStringList &existing)
{
    const QString nl = QStringLiteral("\r\n");
    // Past 25 names, one general question replaces the list.
    if (existing.size() > 25)
        return QStringLiteral("One or more of the files already exist. Do you wish to overwrite these files?      ");
    QString text = existing.size() == 1 ? QStringLiteral("The following file already exists:")
                                        : QStringLiteral("The following files already exist:");
    // Lines are joined with CR LF, with a blank line before and after the list.
    text += nl + nl;
    for (const QString &name : existing)
        text += QStringLiteral(" - ") + name + nl;
    text += nl;
    text += existing.size() == 1 ? QStringLiteral("Do you wish to overwrite this file?")
                                 : QStringLiteral("Do you wish to overwrite these files?");
    return text;
}

QString DefaultPdfCreator()
{
    // The creator default is built from the program's three version parts.
    return QStringLiteral("Quorvel v%1.%2.%3").arg(ProgramVersionMajor).arg(ProgramVersionMinor).arg(ProgramVersionRevision);
}

QString DefaultPdfProducer()
{
    return QStringLiteral("Tellmar Software, Inc");
}

PdfExportSettings ReadPdfExportSettings()
{
    PdfExportSettings s;
    const QString &S = PdfSection;
    // Document fields are cut to 100 characters and hints to 50, after trimming.
    s.Author = ReadText(S, QStringLiteral("Author")).left(100);
    s.Title = ReadText(S, QStringLiteral("Title")).left(100);
    s.Subject = ReadText(S, QStringLiteral("Subject")).left(100);
    s.Keywords = ReadText(S, QStringLiteral("Keywords")).left(100);
    // Creator and producer fall back on the program's own values.
    s.Creator = ReadText(S, QStringLiteral("Creator"), DefaultPdfCreator());
    s.Producer = ReadText(S, QStringLiteral("Producer"), DefaultPdfProducer());
    s.MasterPasswordHint = ReadText(S, QStringLiteral("Master Password Hint")).left(50);
    s.UserPasswordHint = ReadText(S, QStringLiteral("User Password Hint")).left(50);
    // Flags are clamped to 0 or 1, so a stored 5 reads as 1.
    s.EmbedFonts = ReadClampedFlag(S, QStringLiteral("Embed Fonts"));
    s.PermissionCopy = ReadClampedFlag(S, QStringLiteral("Permission Copy"));
    s.PermissionAssembly = ReadClampedFlag(S, QStringLiteral("Permission Assembly"));
    s.PermissionContentCopying = ReadClampedFlag(S, QStringLiteral("Permission Content Copying"));
    s.PermissionEditing = ReadClampedFlag(S, QStringLiteral("Permission Editing"));
    s.PermissionFormFields = ReadClampedFlag(S, QStringLiteral("Permission Form Fields"));
    s.PermissionNotes = ReadClampedFlag(S, QStringLiteral("Permission Notes"));
    s.PermissionPrint = ReadClampedFlag(S, QStringLiteral("Permission Print"));
    // Encryption level runs from 1 to 4 with a default of 1; out-of-range values are clamped.
    s.EncryptionLevel = ReadClamped(S, QStringLiteral("Encryption Level"), 1, 1, 4);
    return s;
}

void WritePdfExportSettings(const PdfExportSettings &s)
{
    // The batch object lives to the end of the function, so every write below happens while it
    // exists.
    SettingsWriteBatch batch;
    const QString &S = PdfSection;
    WriteText(S, QStringLiteral("Author"), s.Author);
    WriteText(S, QStringLiteral("Title"), s.Title);
    WriteText(S, QStringLiteral("Subject"), s.Subject);
    WriteText(S, QStringLiteral("Keywords"), s.Keywords);
    WriteText(S, QStringLiteral("Creator"), s.Creator);
    WriteText(S, QStringLiteral("Producer"), s.Producer);
    WriteText(S, QStringLiteral("Master Password Hint"), s.MasterPasswordHint);
    WriteText(S, QStringLiteral("User Password Hint"), s.UserPasswordHint);
    WriteLong(S, QStringLiteral("Embed Fonts"), s.EmbedFonts ? 1 : 0);
    WriteLong(S, QStringLiteral("Permission Copy"), s.PermissionCopy ? 1 : 0);
    WriteLong(S, QStringLiteral("Permission Assembly"), s.PermissionAssembly ? 1 : 0);
    WriteLong(S, QStringLiteral("Permission Content Copying"), s.PermissionContentCopying ? 1 : 0);
    WriteLong(S, QStringLiteral("Permission Editing"), s.PermissionEditing ? 1 : 0);
    WriteLong(S, QStringLiteral("Permission Form Fields"), s.PermissionFormFields ? 1 : 0);
    WriteLong(S, QStringLiteral("Permission Notes"), s.PermissionNotes ? 1 : 0);
    WriteLong(S, QStringLiteral("Permission Print"), s.PermissionPrint ? 1 : 0);
    // Clamped as on reading, so a stored level always reads back unchanged.
    WriteLong(S, QStringLiteral("Encryption Level"), std::clamp(s.EncryptionLevel, 1L, 4L));
    // Passwords in the clear do not belong in the settings file.
    SettingsFile().removeKey(S, QStringLiteral("Master Password"));
    SettingsFile().removeKey(S, QStringLiteral("User Password"));
}

ExportChoices ReadExportChoices()
{
    ExportChoices c;
    const QString &S = ExportSection;
    c.ImageFormat = ReadText(S, QStringLiteral("Image Format"));
    // Height runs from 25 to 4000 (default 2000) and quality from 1 to 100 (default 75); both are
    // clamped.
    c.ImageHeight = ReadClamped(S, QStringLiteral("Image Height"), 2000, 25, 4000);
    c.ImageQuality = ReadClamped(S, QStringLiteral("Image Quality"), 75, 1, 100);
    c.CreateZipFile = ReadClampedFlag(S, QStringLiteral("Create Zip File"));
    // Read with ReadFlag, so a value other than 0 or 1 gives 0, whereas Create Zip File is
    // clamped.
    c.OpenFolder = ReadFlag(S, QStringLiteral("Open Folder"));
    c.DeleteExportFiles = ReadFlag(S, QStringLiteral("Delete Export Files"));
    return c;
}

void WriteExportChoices(const ExportChoices &c, bool imageSetup)
{
    SettingsWriteBatch batch;
    const QString &S = ExportSection;
    // Format, height and quality are stored only from the image setup; other callers leave the
    // stored values as they are.
    if (imageSetup) {
        WriteText(S, QStringLiteral("Image Format"), c.ImageFormat);
        WriteLong(S, QStringLiteral("Image Height"), std::clamp(c.ImageHeight, 25L, 4000L));
        WriteLong(S, QStringLiteral("Image Quality"), std::clamp(c.ImageQuality, 1L, 100L));
    }
    WriteLong(S, QStringLiteral("Create Zip File"), c.CreateZipFile ? 1 : 0);
    WriteLong(S, QStringLiteral("Open Folder"), c.OpenFolder ? 1 : 0);
    WriteLong(S, QStringLiteral("Delete Export Files"), c.DeleteExportFiles ? 1 : 0);
}

void ReadExportHighlight(long &category, long &page)
{
    category = ReadLong(ExportSection, QStringLiteral("Page Highlight Category"), 1, 1, PageCategoryCount);
    // A page the project does not have (any more) gives its first.
    page = ReadLong(ExportSection, QStringLiteral("Page Highlight Page Number"), 1, 1, 32767);
    // Example: a category of 2 columns by 3 rows has 6 pages, so a stored page 9 becomes 1. A page
    // count of 0 also gives 1.
    if (page > CategoryPageCount(category))
        page = 1;
}

void WriteExportHighlight(long category, long page)
{
    SettingsWriteBatch batch;
    // Written as given; ReadExportHighlight checks the range when it reads them back.
    WriteLong(ExportSection, QStringLiteral("Page Highlight Category"), category);
    WriteLong(ExportSection, QStringLiteral("Page Highlight Page Number"), page);
}
