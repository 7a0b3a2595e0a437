/*
 * Handles the project's owner card and logo: the Owner Information command, export of the stored
 * logo to a temp file, shrinking a new logo to the allowed size, undo keepers for the card and the
 * logo, and the project splash. EditProjectOwnerInformation runs the owner face of frmVersionInfo.
 * Inside one ProjectDataUndoStep it writes the trimmed fields into VersionInfo and replaces or
 * removes the logo through SaveFittedLogo and SetVersionInfoImage. Afterwards it copies the card
 * into OwnerInfoDefaults. The keepers installed by InstallOwnerInformationUndo turn the card and
 * the logo's name into state strings so that this step can be undone.
 */
#include "document/ui/owner_information.h"
#include "platform/save_file.h"

#include "document/model/main_drawing.h"
#include "document/model/project_info.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "document/ui/frm_project_splash.h"
#include "document/ui/frm_version_info.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/command_services.h"
#include "shell/window/frm_main.h"
#include "shell/window/help_pages.h"
#include "shell/window/main_services.h"

#include <QImageReader>
#include <QStringList>
#include <QImageWriter>
#include <QSaveFile>

#include <vector>

long ExportVersionInfoImage(QString &path)
{
    path.clear();
    QString name;
    // A nonzero result and a blank name both mean the project has no logo.
    if (GetVersionInfoImageFile(name) != 0 || name.trimmed().isEmpty())
        return -1;
    const vd::ImageDef *image = MainDrawing().images().find(name);
    if (!image)
        return -1;
    // Only a plain extension is taken from the stored name.
    QString extension = PlainExtension(name);
    // If PlainExtension gives nothing, the image's own format is used, and "png" when that is
    // empty too.
    if (extension.isEmpty())
        extension = image->format().isEmpty() ? QStringLiteral("png") : image->format();
    const QString file = GetUniqueFileName(TempPath, QLatin1Char('.') + extension);
    // An empty unique name counts as a failure and returns -1 with path left empty.
    if (file.isEmpty())
        return -1;
    const QString full = AppendToPath(TempPath, file);
    // 254 sets a failed write apart from the -1 cases, and path stays empty.
    if (!image->saveToFile(full))
        return 254;
    path = full;
    return 0;
}

QImage FitImage(const QImage &image, const QSize &box)
{
    // Null images and images that already fit in both directions come back unchanged, so a logo is
    // never enlarged. A 500x150 picture fitted to a 250x150 box becomes 250x75.
    if (image.isNull() || (image.width() <= box.width() && image.height() <= box.height()))
        return image;
    return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QString SaveFittedLogo(const QString &source, QString &savedPath)
{
    savedPath.clear();
    QImageReader reader(source);
    // With auto transform on, the orientation stored in the file's metadata is applied before the
    // picture is fitted.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return reader.errorString();
    const QImage fitted = FitImage(image, QSize(LogoMaxWidth, LogoMaxHeight));
    // The source's format when it is one we can write, else PNG.
    QString extension = PlainExtension(source).toLower();
    // The extension is lowercased and kept only if QImageWriter can write that format. "logo.JPG"
    // stays "jpg" when that format is supported. An extension with no writer falls back to png.
    if (extension.isEmpty() || !QImageWriter::supportedImageFormats().contains(extension.toLatin1()))
        extension = QStringLiteral("png");
    const QString file = GetUniqueFileName(TempPath, QLatin1Char('.') + extension);
    if (file.isEmpty())
        return QStringLiteral("The folder '") + TempPath + QStringLiteral("' does not exist.");
    const QString full = AppendToPath(TempPath, file);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial file at full.
    QSaveFile out(full);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    QImageWriter writer(&out, extension.toLatin1());
    if (!writer.write(fitted)) {
        const QString error = writer.errorString();
        // Cancelling the write discards it, so the later commit never creates the file.
        out.cancelWriting();
        return error;
    }
    QString why;
    if (!CommitSaveFile(out, &why))
        return why;
    // savedPath is set only when every step succeeds, so any error return leaves it empty.
    savedPath = full;
    return QString();
}

namespace {
void ShowImageError(const QString &path, const QString &description)
{
    CommandServices.ShowMessage(QStringLiteral("The following error occurred while trying to store the image file '")
                                    + path + QStringLiteral("':") + NewLine2 + description,
                                MsgExclamation, QStringLiteral("Image Error"));
}
} // namespace

namespace {
// The data kinds under which the undo history keeps the card and the logo.
ProjectDatum OwnerCardData() { return {QStringLiteral("Owner Information"), QString()}; }
ProjectDatum OwnerLogoData() { return {QStringLiteral("Owner Logo"), QString()}; }

// The card's fields in the order the state keeps them.
std::vector<QString *> CardFields(VersionInfoRecord &v)
{
    // The state string in InstallOwnerInformationUndo is read back by position, so this order must
    // stay the same for saving and restoring.
    return {&v.OwnerName,    &v.OwnerCompany, &v.OwnerAddress1, &v.OwnerAddress2, &v.OwnerAddress3, &v.OwnerAddress4,
            &v.OwnerPhone,   &v.OwnerEmail,   &v.OwnerWeb,      &v.CreateName,    &v.CreateDate};
}
} // namespace

void InstallOwnerInformationUndo()
{
    // The card and the logo are behind the owner-information password, not the editing level.
    SetProjectDataKeeper(OwnerCardData().Kind, {[](const QString &) {
                                                    // The state is the eleven card fields followed by
                                                    // FlagBits, joined with NUL characters, so commas or
                                                    // line breaks in a field do no harm.
                                                    QStringList state;
                                                    for (QString *field : CardFields(VersionInfo))
                                                        state << *field;
                                                    state << QString::number(VersionInfo.FlagBits);
                                                    return state.join(QChar(0));
                                                },
                                                [](const QString &, const QString &state) {
                                                    const QStringList values = state.split(QChar(0));
                                                    const std::vector<QString *> fields = CardFields(VersionInfo);
                                                    // A state that does not split into exactly twelve
                                                    // values is ignored, and VersionInfo is left as it
                                                    // was.
                                                    if (values.size() != qsizetype(fields.size()) + 1)
                                                        return;
                                                    for (size_t i = 0; i < fields.size(); ++i)
                                                        *fields[i] = values[qsizetype(i)];
                                                    VersionInfo.FlagBits = values.back().toLong();
                                                },
                                                true});
    SetProjectDataKeeper(OwnerLogoData().Kind, {[](const QString &) {
                                                    QString name;
                                                    // The result is ignored. With no logo the name stays
                                                    // empty, and the picture list below then names no
                                                    // picture.
                                                    GetVersionInfoImageFile(name);
                                                    return name;
                                                },
                                                [](const QString &, const QString &state) { RestoreVersionInfoImage(state); },
                                                true});
    // The state is the logo's name in the image table: the step keeps its picture, so a logo
    // undone after a purge comes back whole.
    SetProjectDataPictures(OwnerLogoData().Kind, [](const QString &state) {
        return state.isEmpty() ? QStringList() : QStringList{state};
    });
}

void EditProjectOwnerInformation()
{
    VersionInfoRecord &v = VersionInfo;
    frmVersionInfo dialog(MainForm);
    dialog.Setup(1, 0, v.OwnerName, v.OwnerCompany, v.OwnerAddress1, v.OwnerAddress2, v.OwnerAddress3, v.OwnerAddress4,
                 v.OwnerPhone, v.OwnerEmail, v.OwnerWeb, v.CreateName, v.CreateDate, v.FlagBits);
    dialog.exec();
    // Cancelling writes nothing, adds no undo step and leaves OwnerInfoDefaults unchanged.
    if (dialog.PRV_Canceled)
        return;
    // The card and the logo are written with the project: one undo step.
    ProjectDataUndoStep(QStringLiteral("Owner Information"), {OwnerCardData(), OwnerLogoData()}, [&] {
        // Every field is stored trimmed of surrounding spaces.
        v.OwnerName = dialog.PRV_Name.trimmed();
        v.OwnerCompany = dialog.PRV_Company.trimmed();
        v.OwnerAddress1 = dialog.PRV_Address1.trimmed();
        v.OwnerAddress2 = dialog.PRV_Address2.trimmed();
        v.OwnerAddress3 = dialog.PRV_Address3.trimmed();
        v.OwnerAddress4 = dialog.PRV_Address4.trimmed();
        v.OwnerPhone = dialog.PRV_Phone.trimmed();
        v.OwnerEmail = dialog.PRV_EMail.trimmed();
        v.OwnerWeb = dialog.PRV_URL.trimmed();
        v.CreateName = dialog.PRV_DesignerName.trimmed();
        v.CreateDate = dialog.PRV_DesignDate.trimmed();
        v.FlagBits = dialog.PRV_FlagBits;

        const QString newLogo = dialog.PRV_NewLogoFilePath.trimmed();
        // A new logo wins over the delete flag when both are set.
        if (!newLogo.isEmpty()) {
            QString saved;
            const QString error = SaveFittedLogo(newLogo, saved);
            if (!error.isEmpty()) {
                // The project keeps the logo it has.
                ShowImageError(newLogo, error);
                // This return leaves only the lambda. The card fields written above stay, and
                // OwnerInfoDefaults is still updated after the step.
                return;
            }
            const ErrorInfo result = SetVersionInfoImage(saved);
            if (!result.ok())
                ShowImageError(newLogo, result.Description);
            // The fitted temp copy is deleted after the attempt, whether it succeeded or not.
            DeleteFileProcedure(saved);
        } else if (dialog.PRV_DeleteLogoImage) {
            const ErrorInfo result = SetVersionInfoImage(QString());
            if (!result.ok())
                ShowImageError(QString(), result.Description);
        }
    });

    // The defaults take the card just written, already trimmed, even when the logo could not be
    // stored.
    OwnerInfoDefaults.Name = v.OwnerName;
    OwnerInfoDefaults.Company = v.OwnerCompany;
    OwnerInfoDefaults.Address1 = v.OwnerAddress1;
    OwnerInfoDefaults.Address2 = v.OwnerAddress2;
    OwnerInfoDefaults.Address3 = v.OwnerAddress3;
    OwnerInfoDefaults.Address4 = v.OwnerAddress4;
    OwnerInfoDefaults.Phone = v.OwnerPhone;
    OwnerInfoDefaults.Email = v.OwnerEmail;
    OwnerInfoDefaults.Web = v.OwnerWeb;
    OwnerInfoDefaults.DesignerName = v.CreateName;
    OwnerInfoDefaults.DesignDate = v.CreateDate;
    OwnerInfoDefaults.FlagBits = v.FlagBits;
}

void ShowProjectSplash()
{
    const VersionInfoRecord &v = VersionInfo;
    frmProjectSplash splash(MainForm);
    // The splash is given the owner's name, company, addresses and contact fields, but not the
    // designer's name, the design date or the flags.
    splash.Setup(v.OwnerName, v.OwnerCompany, v.OwnerAddress1, v.OwnerAddress2, v.OwnerAddress3, v.OwnerAddress4,
                 v.OwnerPhone, v.OwnerEmail, v.OwnerWeb);
    splash.exec();
}
