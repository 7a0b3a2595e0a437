#pragma once
#include <QImage>
#include <QSize>
#include <QString>

// The project's owner card and logo: the Owner Information command, the export of the
// stored logo to a file, and the project splash shown when a project opens.

// Largest logo kept in a project, in pixels.
constexpr int LogoMaxWidth = 250;
constexpr int LogoMaxHeight = 150;

// Writes the project's logo to a new file in the Temp folder: 0 with the path, 254 when
// the picture could not be written, -1 on any other error (no logo among them). The
// caller deletes the file. The file's extension is the stored name's when it is plain,
// else the picture's format.
long ExportVersionInfoImage(QString &path);

// A picture scaled down (proportions kept) to fit within a box; smaller ones stay as they are.
QImage FitImage(const QImage &image, const QSize &box);

// Loads a picture, fits it within the logo size and saves it as a new file in the Temp
// folder: "" with the path saved, or the error's text.
QString SaveFittedLogo(const QString &source, QString &savedPath);

// Command 180: the owner face of frmVersionInfo on VersionInfo's card; accepted values
// go into VersionInfo and OwnerInfoDefaults, a new logo into the project (one that cannot
// be loaded keeps the old logo and says why), a removed one out of it.
void EditProjectOwnerInformation();
// Puts the card and the logo behind the undo history's owner information data.
void InstallOwnerInformationUndo();

// The project splash with VersionInfo's card (opening a project with the splash flag set).
void ShowProjectSplash();
