#pragma once
#include <QByteArray>
#include <QString>

#include <cstddef>

struct PdfExportSettings;

// Password protection of an exported PDF: the user password opens the file, the master
// password is the owner's, and the seven permissions say what a reader may do without it.
// Nothing here is ever written to the settings file or the log.
struct PdfProtection
{
    QString UserPassword, MasterPassword;
    // 1 128-bit RC4, 2 128-bit AES, 3 and 4 256-bit AES.
    long EncryptionLevel = 1;
    bool Copy = false, Assembly = false, ContentCopying = false, Editing = false, FormFields = false, Notes = false,
         Print = false;

    // Protection applies once a password is given; without one the permissions could not be
    // held against anyone.
    bool Active() const { return !UserPassword.isEmpty() || !MasterPassword.isEmpty(); }
};

// The permissions and level of the stored settings with the passwords typed in the dialog.
PdfProtection PdfProtectionFromSettings(const PdfExportSettings &settings, const QString &userPassword,
                                        const QString &masterPassword);

// The longest passwords each level keeps whole, in bytes of its encoding: 128-bit encryption
// keeps 32 (one byte a character), 256-bit AES 127 of UTF-8.
constexpr size_t MaxPasswordBytes128 = 32;
constexpr size_t MaxPasswordBytes256 = 127;

// Why a password is too long for the chosen level, naming it and the limit; "" when none is.
QString PasswordTooLongText(const PdfProtection &protection);

// The PDF encrypted in memory; empty with the reason in error when it cannot be.
QByteArray ProtectPdf(const QByteArray &pdf, const PdfProtection &protection, QString &error);
