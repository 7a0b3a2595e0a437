#pragma once
#include <QString>
#include <QStringList>

// Names, page selection and stored choices of the export: the file name of an exported
// page, the characters a name may not hold, the paper values of a category as the export
// lays its pages out, and the settings sections "PDF Export Settings" and "Export Settings".

// "<base>_<word><page>", such as "Kitchen_Floorplan1" (no extension).
QString GETEXPORTFILENAME(const QString &baseName, long category, long page);
// Characters refused in file and folder names.
QString GETFOLDERNAMEINVALIDCHARACTERS();

// The export's image formats by bit of the export lock level (bit 0 BMP ... bit 6 TIF).
QStringList ExportImageFormats();
// The formats the lock level allows, in bit order; -1 allows all.
QStringList AllowedImageFormats(long exportBits);

// A category's paper as the export lays it out: selector 1 width, 2 height (swapped for
// orientation 2), 3 left margin, 5 top margin (stored top and left exchanged for orientation
// 2); other selectors 0. Orientation -1 takes the category's own. Inches.
double GetCategoryPaperValue(long category, long selector, long orientation);

// The base name shown for a project file name: cut before its first ".", trimmed.
QString ExportBaseNameFromFileName(const QString &fileName);
// File name of a page: GETEXPORTFILENAME + "." + format text.
QString ExportPageFileName(const QString &baseName, long category, long page, const QString &format);
// Pages selected for export over the six categories (bits 1 to 9 of each).
long TotalExportPagesSelected();
// "1 Page Selected" / "<n> Pages Selected".
QString CategoryPagesSelectedText(long count);

// Files of the selected pages that already exist in the folder (names without folder);
// -1 when the folder cannot be listed.
long ListExistingExportFiles(const QString &folder, const QString &baseName, const QString &format,
                             QStringList &existing);
// The overwrite question for the files found (the short form above 25 files).
QString OverwriteQuestion(const QStringList &existing);

// "PDF Export Settings". Passwords are never stored: they exist only while the dialog is
// open and go to the run that encrypts the files with them.
struct PdfExportSettings
{
    QString Author, Title, Subject, Keywords, Creator, Producer;
    QString MasterPasswordHint, UserPasswordHint;
    long EmbedFonts = 0;
    long PermissionCopy = 0, PermissionAssembly = 0, PermissionContentCopying = 0, PermissionEditing = 0,
         PermissionFormFields = 0, PermissionNotes = 0, PermissionPrint = 0;
    long EncryptionLevel = 1;
};
QString DefaultPdfCreator();
QString DefaultPdfProducer();
PdfExportSettings ReadPdfExportSettings();
// Writes every key (texts trimmed) and removes any password an older version stored.
void WritePdfExportSettings(const PdfExportSettings &s);

// "Export Settings".
struct ExportChoices
{
    QString ImageFormat;
    long ImageHeight = 2000;
    long ImageQuality = 75;
    long CreateZipFile = 0;
    long OpenFolder = 0;
    long DeleteExportFiles = 0;
};
ExportChoices ReadExportChoices();
// Image setup writes the image keys too; both write the zip and folder keys.
void WriteExportChoices(const ExportChoices &c, bool imageSetup);
// The stored highlighted page, the page checked against the category's page count.
void ReadExportHighlight(long &category, long &page);
void WriteExportHighlight(long category, long page);
