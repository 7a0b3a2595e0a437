// Every file the program writes, written when the disk has no room: the old file stays whole
// and the caller is told. A file size limit stands in for the full disk (root cannot pass it).
#include "document/model/main_drawing.h"
#include "document/model/project_save.h"
#include "editing/model/snippet_files.h"
#include "inventory/group_files.h"
#include "libraries/model/graphic_object_files.h"
#include "libraries/model/library_files.h"
#include "libraries/model/library_organizer_file.h"
#include "libraries/model/smart_block_files.h"
#include "output/model/emf_writer.h"
#include "output/model/export_picture.h"
#include "output/model/pdf_library.h"
#include "plan/model/wall_snap_table.h"
#include "platform/vd/vd.h"
#include "platform/view/drawing_control.h"
#include "reports/model/report_csv.h"
#include "shell/core/app_paths.h"
#include "shell/core/options.h"
#include "shell/core/settings.h"
#include "support/file_size_limit.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

// A drawing with enough in it that no file of it fits under the limit.
void FillDrawing(vd::Document &doc)
{
    // Forty labelled lines make every file written from this drawing larger than the limit set
    // below, which is the 3-byte old file plus 8, so 11 bytes.
    for (int i = 0; i < 40; ++i) {
        auto line = vd::createEntity(vd::EntityKind::Line, &doc);
        vd::entityCast<vd::LineEnt>(line)->setStartPoint({double(i), 0});
        vd::entityCast<vd::LineEnt>(line)->setEndPoint({double(i), 10});
        line->setLabel(QStringLiteral("line %1").arg(i));
        doc.add(line);
    }
}

// Returns an empty array when the file cannot be opened, so a file that has gone missing never
// compares equal to the 3-byte old content.
QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(FullDiskTest, EveryWriterKeepsTheOldFileAndReportsTheFailure)
{
    // The global paths are pointed into the temporary home, so writers that build their own paths
    // from them write there as well.
    TempHome home;
    vd::installViewServices();
    ProgramFilesPath = home.path();
    TempPath = home.file("Temp");
    InventoryGroupsPath = home.path();
    vd::Document &main = MainDrawing();
    main.clear();
    FillDrawing(main);
    // The "Saved" selection set holds every entity, and the snippet and graphic object writers are
    // given that set's name.
    vd::SelectionSet *set = main.sets().open(QStringLiteral("Saved"));
    main.forEach([&](const vd::EntityPtr &e) { set->add(e); });

    // The rows are one default row followed by 20 named rows with quantities 1 to 20.
    ReportRows rows{ReportRow{}};
    for (int i = 0; i < 20; ++i) {
        ReportRow r;
        r.Name = QStringLiteral("Duplex outlet %1").arg(i);
        r.Quantity = i + 1;
        rows.append(r);
    }
    ProjectItemArray group(3);
    LibraryOrganizerRecord organizer;
    organizer.MainCategory = 1;
    organizer.Name = QStringLiteral("Kitchen");
    organizer.EndMarker = LibraryOrganizerEndMarker;
    ObjectWallSnapRecord snap;

    struct Case
    {
        const char *name;
        QString file;
        std::function<bool(const QString &path)> write; // true when it reports success
    };
    // One lambda serves all six picture formats; the format must come from the file's extension,
    // since the arguments are otherwise the same.
    const auto picture = [&](const QString &path) { return SaveExportPicture(main, path, 300, 90); };
    const Case cases[] = {
        {"project", "Plan.vdf", [&](const QString &p) { return WriteProjectFile(p, ProjectFileBytes(main)).ok(); }},
        {"drawing", "Drawing.vdf", [&](const QString &p) { return vd::saveDrawing(main, p).ok(); }},
        {"settings", "Library.dat",
         [&](const QString &p) {
             // The settings are first loaded from the case's file, so that the save that follows
             // goes back to that file.
             LoadSettingsFile(p);
             return SaveRegistryInfo().ok();
         }},
        {"PDF export", "Page.pdf",
         [&](const QString &p) {
             QtPdfLibrary pdf;
             pdf.DrawLine(0, 0, 100, 100);
             // Success here is a return of 1, while the inventory group writer reports success
             // with 0 and the others through ok().
             return pdf.SaveToFile(p) == 1;
         }},
        {"EMF export", "Page.emf",
         [&](const QString &p) {
             EmfLibrary emf;
             emf.SetPageDimensions(612, 792);
             for (int i = 0; i < 20; ++i)
                 emf.DrawLine(0, i, 100, 100);
             return emf.SaveToFile(p) == 1;
         }},
        {"PNG export", "Page.png", picture},
        {"JPG export", "Page.jpg", picture},
        {"BMP export", "Page.bmp", picture},
        {"TIF export", "Page.tif", picture},
        {"GIF export", "Page.gif", picture},
        {"TGA export", "Page.tga", picture},
        {"CSV", "Report.csv", [&](const QString &p) { return WriteReportCsvFile(p, rows, ReportSettings{}).ok(); }},
        {"snippet", "Snippet.vdf",
         [&](const QString &p) {
             return WriteSnippetFile(QFileInfo(p).path(), QFileInfo(p).fileName(), QStringLiteral("Saved")).ok();
         }},
        {"graphic object", "Object.vdf",
         [&](const QString &p) {
             return WriteGraphicObjectFile(QFileInfo(p).path(), QFileInfo(p).fileName(), QStringLiteral("Saved")).ok();
         }},
        {"smart block", "Block.vdf",
         [&](const QString &p) {
             vd::Document block;
             FillDrawing(block);
             return SaveSmartBlockFile(block, p, QStringLiteral("Header")).ok();
         }},
        {"library organizer", "Organizer.dat",
         [&](const QString &p) {
             // The organizer path is global state that outlives the case, so it is cleared again
             // after the loop.
             SetLibraryOrganizerFilePath(p);
             return PutLibraryOrganizerRecord(3, organizer).ok();
         }},
        {"object wall snap", "owsi.dat", [&](const QString &) { return PutSnapInfoRecord(9, snap).ok(); }},
        {"inventory group", "Group.dbg", [&](const QString &p) { return WriteInventoryGroupFile(p, group) == 0; }},
        {"library build", "Power.dat",
         [&](const QString &p) {
             return WriteLibraryDataFile(p, QVector<SymbolInfo>(4), 0, 0, LibraryStripLayoutRecord{}).ok();
         }},
    };
    const QByteArray old = "[o]"; // a settings file too: one that could not be read would be moved aside
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case first writes the same 3-byte file at its path, so each writer has an existing
        // file to replace.
        const QString path = home.file(c.file);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        // The flag is true only when the write inside the limit returned failure.
        bool reported = true;
        {
            // With the 3-byte old file the limit is 11 bytes, and it lasts only until this block
            // closes, so the second write below runs without it.
            FileSizeLimit limit(rlim_t(old.size() + 8)); // room for the old file, not for a new one
            ASSERT_TRUE(limit.ok());
            reported = !c.write(path);
        }
        EXPECT_TRUE(reported);
        // The old bytes must still be there, unchanged, after the failed write.
        EXPECT_EQ(ReadFile(path), old);
        // Without the limit each writer does write: the failure above was the disk's.
        QFile::remove(path);
        EXPECT_TRUE(c.write(path));
        // Output larger than the 11-byte limit shows that the new file could not have fit, so the
        // failure under the limit was the limit's.
        EXPECT_GT(QFileInfo(path).size(), old.size() + 8);
    }
    // The settings file and organizer paths set by the cases are cleared, and the shared main
    // drawing is emptied.
    LoadSettingsFile(QString());
    SetLibraryOrganizerFilePath(QString());
    main.clear();
}
