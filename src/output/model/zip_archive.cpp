/*
 * Builds the zip file named by ZipArchive from its list of files with libzip. The archive is
 * opened truncated, and each file is added as a file source under its bare name and set to deflate
 * at level 9. zip_close then writes it out. Any failure discards the archive and returns its own
 * negative code with libzip's error text.
 */
#include "output/model/zip_archive.h"

#include <QFileInfo>

#include <zip.h>

#include "shell/core/log.h"

namespace {

// Gives empty text when there is no archive handle to ask.
QString ZipErrorText(zip_t *za)
{
    return za ? QString::fromLocal8Bit(zip_strerror(za)) : QString();
}

} // namespace

ErrorInfo ZipArchive::Zip() const
{
    WriteLog(StandardLog(), QStringLiteral("Zip Export Files"));
    WriteLog(DetailLog(), QStringLiteral("    - Zip file: ") + m_zipPath);
    // A blank path or an empty list returns -1 before any file is touched.
    if (m_zipPath.trimmed().isEmpty() || m_files.isEmpty())
        return {-1, QStringLiteral("There is nothing to zip.")};
    int error = 0;
    const QByteArray zipPath = QFile::encodeName(m_zipPath);
    // ZIP_TRUNCATE empties an existing zip of that name. On failure za is null, so the code comes
    // back in error and is turned into text without a handle.
    zip_t *za = zip_open(zipPath.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return {-2, text};
    }
    for (const QString &file : m_files) {
        const QFileInfo info(file);
        const QByteArray source = QFile::encodeName(file);
        zip_source_t *src = zip_source_file(za, source.constData(), 0, -1);
        if (!src) {
            const QString text = ZipErrorText(za);
            zip_discard(za);
            return {-3, text};
        }
        const QByteArray name = info.fileName().toUtf8();
        const zip_int64_t index = zip_file_add(za, name.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add did not take the source on failure, so it is freed here before the
            // archive is dropped.
            zip_source_free(src);
            const QString text = ZipErrorText(za);
            zip_discard(za);
            return {-4, text};
        }
        // The index is non-negative at this point, so the cast to unsigned is exact.
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
    }
    // zip_close writes a temporary and renames it over the target.
    if (zip_close(za) != 0) {
        // The failed zip_close leaves za open, so the text is read first and then the archive is
        // discarded.
        const QString text = ZipErrorText(za);
        zip_discard(za);
        return {-5, text};
    }
    return {};
}
