#include "output/model/pdf_protection.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <QRandomGenerator>

#include <exception>
#include <string>
#include <utility>

#include "output/model/export_names.h"

PdfProtection PdfProtectionFromSettings(const PdfExportSettings &s, const QString &userPassword,
                                        const QString &masterPassword)
{
    PdfProtection p;
    p.UserPassword = userPassword;
    p.MasterPassword = masterPassword;
    p.EncryptionLevel = s.EncryptionLevel;
    p.Copy = s.PermissionCopy == 1;
    p.Assembly = s.PermissionAssembly == 1;
    p.ContentCopying = s.PermissionContentCopying == 1;
    p.Editing = s.PermissionEditing == 1;
    p.FormFields = s.PermissionFormFields == 1;
    p.Notes = s.PermissionNotes == 1;
    p.Print = s.PermissionPrint == 1;
    return p;
}

namespace {

// 128-bit levels take passwords in the PDF's own single-byte encoding, 256-bit AES in UTF-8.
bool EncodePassword(const QString &password, bool pdfDoc, std::string &out)
{
    const std::string utf8 = password.toStdString();
    if (!pdfDoc) {
        out = utf8;
        return true;
    }
    return QUtil::utf8_to_pdf_doc(utf8, out, '?');
}

// The owner password of a file that has none of its own: random, held only here, so no
// reader can lift the permissions (an empty owner password opens an AES-256 file, and the
// 128-bit levels would make the user password the owner's).
std::string UnguessableOwnerPassword()
{
    std::string out;
    QRandomGenerator *random = QRandomGenerator::system();
    for (int i = 0; i < 32; ++i)
        out += "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"[random->bounded(62)];
    return out;
}

} // namespace

QString PasswordTooLongText(const PdfProtection &p)
{
    const long level = p.EncryptionLevel < 1 || p.EncryptionLevel > 4 ? 1 : p.EncryptionLevel;
    const bool pdfDoc = level <= 2;
    const std::pair<QString, QString> passwords[] = {{QStringLiteral("Master Password"), p.MasterPassword},
                                                     {QStringLiteral("User Password"), p.UserPassword}};
    for (const auto &[name, password] : passwords) {
        std::string encoded;
        // A password 128-bit encryption cannot store at all has a message of its own.
        if (!EncodePassword(password, pdfDoc, encoded))
            continue;
        const size_t limit = pdfDoc ? MaxPasswordBytes128 : MaxPasswordBytes256;
        if (encoded.size() <= limit)
            continue;
        if (pdfDoc)
            return QStringLiteral("The %1 has %2 characters, and 128-bit encryption takes at most %3. Type a shorter "
                                  "password, or choose a 256-bit AES encryption level.")
                .arg(name)
                .arg(encoded.size())
                .arg(limit);
        return QStringLiteral("The %1 takes %2 bytes, and 256-bit AES encryption takes at most %3 (a letter beyond "
                              "ASCII takes two or more). Type a shorter password.")
            .arg(name)
            .arg(encoded.size())
            .arg(limit);
    }
    return QString();
}

QByteArray ProtectPdf(const QByteArray &pdf, const PdfProtection &p, QString &error)
{
    const long level = p.EncryptionLevel < 1 || p.EncryptionLevel > 4 ? 1 : p.EncryptionLevel;
    const bool pdfDoc = level <= 2;
    std::string user, owner;
    if (!EncodePassword(p.UserPassword, pdfDoc, user) || !EncodePassword(p.MasterPassword, pdfDoc, owner)) {
        error = QStringLiteral("The PDF file was not written: a password holds characters that 128-bit encryption "
                               "cannot store. Choose a 256-bit AES encryption level or use other characters.");
        return {};
    }
    // Encryption would cut a longer password short, and the file would not open with it.
    if (const QString tooLong = PasswordTooLongText(p); !tooLong.isEmpty()) {
        error = QStringLiteral("The PDF file was not written: ") + tooLong;
        return {};
    }
    if (owner.empty())
        owner = UnguessableOwnerPassword();
    try {
        QPDF in;
        in.setSuppressWarnings(true);
        in.processMemoryFile("exported page", pdf.constData(), size_t(pdf.size()));
        QPDFWriter w(in);
        w.setOutputMemory();
        const qpdf_r3_print_e print = p.Print ? qpdf_r3p_full : qpdf_r3p_none;
        // Reader permissions: Content Copying is the copying for accessibility, Notes the
        // annotations, Editing every other change.
        switch (level) {
        case 1:
            w.setR3EncryptionParametersInsecure(user.c_str(), owner.c_str(), p.ContentCopying, p.Copy, p.Assembly,
                                                p.Notes, p.FormFields, p.Editing, print);
            break;
        case 2:
            w.setR4EncryptionParametersInsecure(user.c_str(), owner.c_str(), p.ContentCopying, p.Copy, p.Assembly,
                                                p.Notes, p.FormFields, p.Editing, print, true, true);
            break;
        default:
            // Both 256-bit levels write the current AES-256 form: the older Acrobat 9 form
            // is deprecated for its weak password check.
            w.setR6EncryptionParameters(user.c_str(), owner.c_str(), p.ContentCopying, p.Copy, p.Assembly, p.Notes,
                                        p.FormFields, p.Editing, print, true);
            break;
        }
        w.write();
        const std::shared_ptr<Buffer> out = w.getBufferSharedPointer();
        if (!out || out->getSize() == 0) {
            error = QStringLiteral("The PDF file was not written: its encryption produced no data.");
            return {};
        }
        return QByteArray(reinterpret_cast<const char *>(out->getBuffer()), qsizetype(out->getSize()));
    } catch (const std::exception &e) {
        error = QStringLiteral("The PDF file was not written: it could not be encrypted (")
                + QString::fromLocal8Bit(e.what()) + QStringLiteral(").");
        return {};
    }
}
