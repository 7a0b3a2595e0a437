/*
 * Opens a PDF with qpdf using the given password and copies its encryption state into a
 * QpdfEncryption, so tests can check how a file was protected. It records the revision, version,
 * stream cipher, owner /O string and four permission flags, and whether the password matched the
 * owner password.
 */
#include "output/model/qpdf_encryption.h"

#include <qpdf/QPDF.hh>

QpdfEncryption ReadQpdfEncryption(const std::string &path, const std::string &password)
{
    QPDF q;
    // Keeps qpdf's warnings about damaged files from being printed during tests; a file that
    // cannot be opened still throws from processFile.
    q.setSuppressWarnings(true);
    q.processFile(path.c_str(), password.c_str());
    QpdfEncryption e;
    int permissions = 0;
    // isEncrypted fills all three method outputs and the permissions value, but only the stream
    // method is reported below.
    QPDF::encryption_method_e stream{}, string{}, file{};
    e.encrypted = q.isEncrypted(e.revision, permissions, e.version, stream, string, file);
    e.ownerPasswordMatched = q.ownerPasswordMatched();
    // An /Encrypt dictionary exists in the trailer only for encrypted files, so /O is read only in
    // that case and stays empty otherwise.
    if (e.encrypted)
        e.ownerEntry = q.getTrailer().getKey("/Encrypt").getKey("/O").getStringValue();
    // Any value beyond the four listed becomes "unknown", so the string never stays empty after
    // this switch.
    switch (stream) {
    case QPDF::e_none: e.streamMethod = "none"; break;
    case QPDF::e_rc4: e.streamMethod = "rc4"; break;
    case QPDF::e_aes: e.streamMethod = "aes"; break;
    case QPDF::e_aesv3: e.streamMethod = "aesv3"; break;
    default: e.streamMethod = "unknown"; break;
    }
    e.printHighRes = q.allowPrintHighRes();
    e.extractAll = q.allowExtractAll();
    e.modifyAnnotation = q.allowModifyAnnotation();
    e.modifyOther = q.allowModifyOther();
    return e;
}
