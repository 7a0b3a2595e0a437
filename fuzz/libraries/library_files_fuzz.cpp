// Feeds arbitrary bytes to the readers of the libraries' and editing's own files. The first
// byte chooses: a symbol library data file, the library organizer file, the dynamic size
// file, or a drawing read as a graphic object, a smart block and a snippet (their records).
// The readers must neither crash nor read outside the data.

#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "editing/model/snippet_files.h"
#include "libraries/model/graphic_object_files.h"
#include "libraries/model/library_files.h"
#include "libraries/model/library_organizer_file.h"
#include "libraries/model/smart_block_files.h"
#include "libraries/model/symbol_records.h"
#include "libraries/model/symbol_size_file.h"
#include "platform/vd/vd.h"
#include "shell/core/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>

namespace {
// Holds the temporary folder every input is written into, under the system's temp path with a
// unique name; QTemporaryDir removes the folder when the Workspace is destroyed, which for the
// static one in Work() is at program exit.
struct Workspace
{
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/quorvel-fuzz-XXXXXX")};
    QString file(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

// Makes the application and the workspace once, as function statics on the first call. It sets
// ShowMessage again on every call so that any message a reader raises is answered with 1 at once
// instead of being shown and waiting for a user.
Workspace &Work()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Workspace w;
    ProjectServices.ShowMessage = [](const QString &, long, const QString &) { return 1L; };
    return w;
}

bool Put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Workspace &w = Work();
    // An empty input has no mode byte to choose a reader with.
    if (size < 1)
        return 0;
    // The bytes after the mode byte become the file, so a one-byte input writes an empty file.
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    // Only the mode byte's value modulo 4 counts: 0x05 picks case 1, and 3, 7 or 0xFF all pick the
    // drawing case.
    switch (data[0] % 4) {
    case 0: {
        const QString path = w.file("Fuzz.dat");
        if (!Put(path, bytes))
            return 0;
        LibraryDataHeader header;
        // Records are read only when the header read reports Number 0.
        if (ReadLibraryDataHeader(path, header).Number == 0) {
            // The record count is clamped to 0..64 and the loop runs from record 0 to one past the
            // last. A count of 1000 gives reads of 0 to 65, a negative count gives reads of 0 and
            // 1, so the readers also meet indices at and beyond the edges.
            const long last = std::clamp<long>(header.RecordCount, 0, 64);
            for (long n = 0; n <= last + 1; ++n) {
                SymbolInfo info;
                ReadLibrarySymbolRecord(path, n, info);
            }
        }
        LibraryStripLayoutRecord layout;
        // The layout trailer is read whether or not the header read.
        ReadLibraryLayoutTrailer(path, layout);
        break;
    }
    case 1: {
        const QString path = w.file("Library Organizer.dat");
        if (!Put(path, bytes))
            return 0;
        // The organizer readers below work on this path, so it is set before any of them.
        SetLibraryOrganizerFilePath(path);
        ErrorInfo error;
        for (long sub = 0; sub <= 6; ++sub)
            ReadLibraryOrganizers(1, sub, error);
        FindLibraryOrganizerRecord(1, 4, QStringLiteral("All"), error);
        LibraryOrganizerRecord record;
        GetLibraryOrganizerRecord(1, record);
        break;
    }
    case 2: {
        // The path is set before the open, which is given no path of its own.
        SymbolDynamicSizeFilePath = w.file("sizes.dat");
        if (!Put(SymbolDynamicSizeFilePath, bytes))
            return 0;
        const auto file = OpenSymbolSizeFile();
        if (!file)
            return 0;
        // Same bounds as the library records: at most 64 whole records, plus reads of record 0 and
        // of one past the last.
        for (long n = 0; n <= std::min<qint64>(file->wholeRecords(), 64) + 1; ++n) {
            SymbolSizeValueBlock values;
            ReadSymbolSizeRecord(file.get(), n, values);
        }
        FindSymbolSizeRecord(file.get(), 4, 1, 0);
        FindSymbolSizeRecord(file.get(), 4, 1, 2);
        break;
    }
    default: {
        const QString path = w.file("object.vdf");
        if (!Put(path, bytes))
            return 0;
        vd::Document drawing;
        if (!drawing.open(path))
            return 0;
        GraphicObjectRecord(drawing);
        IsGraphicObjectDrawing(drawing);
        EffectiveGraphicObjectRatio(drawing);
        float version = 0;
        long type = 0, style = 0;
        QString description, text;
        ReadBuildingBlockFileProperties(drawing, version, type, style, description, text);
        // The main drawing is cleared before the snippet goes in and again after, so each input
        // starts from an empty drawing and leaves none for the next one.
        MainDrawing().clear();
        CurrentCategory.MainCategory = 1;
        CurrentCategory.SubCategory = 4;
        InsertSnippetFile(path);
        MainDrawing().clear();
        break;
    }
    }
    return 0;
}
