/*
 * Checks ExportRun, which draws the selected pages of the main drawing into PDF or image files in
 * ExportFolderPath, can protect, zip and delete them, can open the folder, and reports through
 * Services.ShowMessage. The fixture builds on OutputDrawingTest, points the export and temp
 * folders at a temporary home, and records each message, its flags and each folder opened.
 * Record() swaps in a PdfRecorder that logs calls, so page sizes and coordinates can be compared
 * as text. Other tests read the real files with poppler, qpdf and libzip to see them as outside
 * readers do.
 */
#include "output/model/export_run.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <poppler-qt6.h>
#include <zip.h>

#include <tuple>

#include "output/model/export_names.h"
#include "output/model/export_picture.h"
#include "output/model/output_fixture.h"
#include "output/model/page_isolation.h"
#include "output/model/pdf_recorder.h"
#include "output/model/pdf_writer.h"
#include "output/model/qpdf_encryption.h"
#include "platform/view/drawing_control.h"
#include "shell/core/app_paths.h"
#include "shell/core/settings.h"
#include "support/file_size_limit.h"
#include "support/temp_home.h"

namespace {

class ExportRunTest : public OutputDrawingTest
{
protected:
    // The base SetUp runs first so the drawing and page frames exist before the folders are
    // redirected. TearDown restores the folders before the base TearDown.
    void SetUp() override
    {
        OutputDrawingTest::SetUp();
        vd::installViewServices();
        LoadSettingsFile(home.file("Library.dat"));
        oldExport = ExportFolderPath;
        oldTemp = TempPath;
        ExportFolderPath = home.file("out");
        TempPath = home.file("Temp");
        QDir().mkpath(ExportFolderPath);
        // Every prompt is logged as "title: prompt" with its flags and answered 1, so no dialog
        // waits for a user.
        run.Services.ShowMessage = [this](const QString &prompt, long flags, const QString &title) {
            messages << title + QStringLiteral(": ") + prompt;
            flagsShown << flags;
            return 1L;
        };
        run.Services.OpenFolder = [this](const QString &folder) { opened << folder; };
    }
    void TearDown() override
    {
        ExportFolderPath = oldExport;
        TempPath = oldTemp;
        OutputDrawingTest::TearDown();
    }
    // Bit p stands for page p, e.g. pages {1, 2} give 0b110. The call replaces the category's
    // previous selection instead of adding to it.
    void Select(long category, std::initializer_list<int> pages)
    {
        qint32 bits = 0;
        for (int p : pages)
            bits |= 1 << p;
        PageInfos[size_t(category)].ExportSelectionBits = bits;
    }
    // The log is shared, so it outlives each recorder the run creates and destroys.
    void Record() { run.Services.CreatePdfLibrary = [this] { return std::make_unique<PdfRecorder>(log); }; }
    // Folders are listed too, so a folder left where a file should go shows up in the comparisons.
    QStringList Files() const { return QDir(ExportFolderPath).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

    TempHome home;
    vd::Document drawing;
    // `drawing` is declared before `run`, so the document exists when run is built on it.
    ExportRun run{drawing};
    QStringList messages, opened;
    QList<long> flagsShown;
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    QString oldExport, oldTemp;
};

const QString Success = QStringLiteral("Exporting: The selected pages were successfully exported.");

// The POWER line is on page 2, which is not selected, so only one line reaches the log.
TEST_F(ExportRunTest, APdfPageIsInPointsFromThePapersCornerWithoutTheFrame)
{
    Line(QStringLiteral("FLOORPLAN"), {1, 1}, {2, 1});
    Line(QStringLiteral("POWER"), {9, 1}, {10, 1}); // page 2
    Select(1, {1});
    Record();
    MainDrawing().setModified(false);
    const auto layersBefore = Layers();

    EXPECT_EQ(run.ExportSelectedPages(QStringLiteral("K")), 0);
    // Letter paper becomes 612 × 792 points (8.5 × 11 in at 72 per inch). The line from (1, 1) to
    // (2, 1) in inches lands at 72 72 144 72.
    EXPECT_EQ(Only(*log, {"Page", "Line", "Box", "Save"}),
              QStringList({"Page 612 792", "Line 72 72 144 72", "Save " + home.file("out/K_Floorplan1.PDF")}));
    EXPECT_EQ(messages, QStringList({Success}));
    EXPECT_EQ(run.ExportedFiles(), QStringList({"K_Floorplan1.PDF"}));
    // The export isolates the page and must then leave the drawing as it was: the same layers, no
    // modified flag and no leftover isolation selection set.
    EXPECT_EQ(Layers(), layersBefore);
    EXPECT_FALSE(MainDrawing().modified());
    EXPECT_FALSE(MainDrawing().sets().find(IsolationSelectionSetName()));
    EXPECT_FALSE(run.Busy());
}

TEST_F(ExportRunTest, ALandscapePageWithUnequalMarginsStillStartsAtTheCorner)
{
    PageInfo &info = PageInfos[2];
    info.Orientation = 2;
    info.LeftMargin = 0.25f;
    info.TopMargin = 1;
    CreatePaperRectangles(2);
    Line(QStringLiteral("DOCUMENT"), {1, 2}, {2, 2});
    Select(2, {1});
    Record();
    EXPECT_EQ(run.ExportSelectedPages(QStringLiteral("K")), 0);
    // Landscape swaps the page to 792 × 612. The line at y 2 still maps to 144 points, so the 0.25
    // in and 1 in margins move nothing.
    EXPECT_EQ(Only(*log, {"Page", "Line"}), QStringList({"Page 792 612", "Line 72 144 144 144"}));
}

TEST_F(ExportRunTest, EmptyPagesWriteNoFileAndTheMessageNamesThem)
{
    struct Case
    {
        bool floorOne, documentOne;
        long result;
        QStringList files;
        QString message;
    };
    const QString nothing = QStringLiteral("Exporting: Nothing was found to export.");
    const QString floorTwo = QStringLiteral("Page 2 of Floor Plans was empty and was not exported.");
    const QString documentOne = QStringLiteral("Page 1 of Documents was empty and was not exported.");
    const std::vector<Case> cases{
        {false, false, ExportResultEmpty, {}, nothing},
        {true, true, 0, {"K_Document1.PDF", "K_Floorplan1.PDF"}, Success + "\r\n\r\n" + floorTwo},
        {true, false, 0, {"K_Floorplan1.PDF"}, Success + "\r\n\r\n" + floorTwo + "\r\n" + documentOne},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        QDir(ExportFolderPath).removeRecursively();
        QDir().mkpath(ExportFolderPath);
        // Each case starts from an empty drawing and a fresh export folder. SetUp is run again to
        // rebuild the frames and services.
        MainDrawing().clear();
        SetUp();
        if (c.floorOne)
            Line(QStringLiteral("FLOORPLAN"), {1, 1}, {2, 2});
        if (c.documentOne)
            Line(QStringLiteral("DOCUMENT"), {1, 1}, {2, 2});
        Select(1, {1, 2});
        Select(2, {1});
        messages.clear();
        // Case one has nothing anywhere and gives ExportResultEmpty. The others succeed, and the
        // success line is followed by a blank line and then one CRLF-separated line per empty
        // page.
        EXPECT_EQ(run.ExportSelectedPages(QStringLiteral("K")), c.result);
        EXPECT_EQ(Files(), c.files);
        EXPECT_EQ(messages, QStringList({c.message}));
    }
}

// The protected file as readers no one here wrote see it: qpdf for the encryption, poppler
// for opening and the permissions a reader without the master password gets.
TEST_F(ExportRunTest, AProtectedPdfHasItsLevelPasswordsAndPermissions)
{
    Rect(QStringLiteral("FLOORPLAN"), {1, 1}, 3, 2, 3);
    Select(1, {1});
    struct Case
    {
        long level;
        int revision, version;
        const char *method;
        bool print, copy, notes, editing;
    };
    const std::vector<Case> cases{
        {1, 3, 2, "none", false, true, false, true}, // RC4 has no crypt filters to name
        {2, 4, 4, "aes", true, false, true, false},
        {3, 6, 5, "aesv3", false, false, true, true},
        {4, 6, 5, "aesv3", true, true, false, false},
    };
    const QString path = home.file("out/K_Floorplan1.PDF");
    Poppler::setDebugErrorFunction([](const QString &, const QVariant &) {}, QVariant()); // a refused password is no news
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        PdfProtection p;
        p.UserPassword = QStringLiteral("opensesame");
        p.MasterPassword = QStringLiteral("Ma5ter");
        p.EncryptionLevel = c.level;
        p.Print = c.print;
        p.Copy = c.copy;
        p.Notes = c.notes;
        p.Editing = c.editing;
        run.Protection = p;
        messages.clear();
        ASSERT_EQ(run.ExportSelectedPages(QStringLiteral("K")), 0) << messages.join(' ').toStdString();

        const QpdfEncryption q = ReadQpdfEncryption(QFile::encodeName(path).toStdString(), "Ma5ter");
        ASSERT_TRUE(q.encrypted);
        EXPECT_TRUE(q.ownerPasswordMatched);
        EXPECT_EQ(q.revision, c.revision);
        EXPECT_EQ(q.version, c.version);
        EXPECT_EQ(q.streamMethod, c.method);
        EXPECT_EQ(q.printHighRes, c.print);
        EXPECT_EQ(q.extractAll, c.copy);
        EXPECT_EQ(q.modifyAnnotation, c.notes);
        EXPECT_EQ(q.modifyOther, c.editing);

        // Poppler stays locked with no password and with a wrong one, and opens only with the user
        // password. That opened copy then shows the print and copy permissions the case set.
        EXPECT_TRUE(Poppler::Document::load(path)->isLocked());
        EXPECT_TRUE(Poppler::Document::load(path, QByteArray(), "wrong")->isLocked());
        const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path, QByteArray(), "opensesame");
        ASSERT_FALSE(doc->isLocked());
        EXPECT_EQ(doc->okToPrint(), c.print);
        EXPECT_EQ(doc->okToCopy(), c.copy);
        // The page is there: the rectangle is drawn.
        const QImage img = doc->page(0)->renderToImage(36, 36).convertToFormat(QImage::Format_RGB32);
        bool drawn = false;
        for (int y = 0; y < img.height() && !drawn; ++y)
            for (int x = 0; x < img.width() && !drawn; ++x)
                drawn = QColor(img.pixel(x, y)) != QColor(Qt::white);
        EXPECT_TRUE(drawn);
    }
    // Without a password the file stays open to everyone, whatever is ticked.
    run.Protection = PdfProtection();
    ASSERT_EQ(run.ExportSelectedPages(QStringLiteral("K")), 0);
    EXPECT_FALSE(Poppler::Document::load(path)->isEncrypted());
}

// Each choice of passwords the user can make, at every level, against readers with and
// without them: a user password alone keeps everyone out who lacks it (no empty owner
// password lets a reader in), a master password alone lets anyone read under the
// permissions, and only the master password lifts them.
TEST_F(ExportRunTest, EachPasswordChoiceHoldsAgainstAReaderWithoutIt)
{
    Rect(QStringLiteral("FLOORPLAN"), {1, 1}, 3, 2, 3);
    Select(1, {1});
    const QString path = home.file("out/K_Floorplan1.PDF");
    Poppler::setDebugErrorFunction([](const QString &, const QVariant &) {}, QVariant());
    struct Choice
    {
        const char *what, *user, *master;
    };
    const Choice choices[] = {{"user password alone", "opensesame", ""},
                              {"master password alone", "", "Ma5ter"},
                              {"both passwords", "opensesame", "Ma5ter"}};
    // Four levels × three choices gives twelve exports of the same page, each overwriting
    // K_Floorplan1.PDF.
    for (long level = 1; level <= 4; ++level) {
        for (const Choice &c : choices) {
            SCOPED_TRACE(std::string(c.what) + ", level " + std::to_string(level));
            const QByteArray user(c.user), master(c.master);
            PdfProtection p;
            p.UserPassword = QString::fromLatin1(user);
            p.MasterPassword = QString::fromLatin1(master);
            p.EncryptionLevel = level;
            p.Copy = true; // copying allowed, printing not
            run.Protection = p;
            messages.clear();
            ASSERT_EQ(run.ExportSelectedPages(QStringLiteral("K")), 0) << messages.join(' ').toStdString();

            // A reader without any password: refused when there is a user password, else
            // let in under the permissions.
            const std::unique_ptr<Poppler::Document> plain = Poppler::Document::load(path);
            ASSERT_TRUE(plain);
            EXPECT_EQ(plain->isLocked(), !user.isEmpty());
            if (!plain->isLocked()) {
                EXPECT_TRUE(plain->isEncrypted());
                EXPECT_FALSE(plain->okToPrint());
                EXPECT_TRUE(plain->okToCopy());
            }
            // Nor does an empty password open it as its owner.
            {
                bool opened = true;
                QpdfEncryption e;
                // ReadQpdfEncryption is taken to throw when the password opens nothing. With a
                // user password it must throw; without one the file opens with the empty password,
                // but not as its owner.
                try {
                    e = ReadQpdfEncryption(QFile::encodeName(path).toStdString(), "");
                } catch (const std::exception &) {
                    opened = false;
                }
                EXPECT_EQ(opened, user.isEmpty());
                if (opened) {
                    EXPECT_FALSE(e.ownerPasswordMatched);
                }
            }
            // The user password reads under the permissions; it is not the owner's.
            if (!user.isEmpty()) {
                const std::unique_ptr<Poppler::Document> reader = Poppler::Document::load(path, QByteArray(), user);
                ASSERT_FALSE(reader->isLocked());
                EXPECT_FALSE(reader->okToPrint());
                EXPECT_TRUE(reader->okToCopy());
                EXPECT_FALSE(ReadQpdfEncryption(QFile::encodeName(path).toStdString(), user.toStdString()).ownerPasswordMatched);
            }
            // The master password opens it with every permission.
            if (!master.isEmpty()) {
                const std::unique_ptr<Poppler::Document> owner = Poppler::Document::load(path, master, QByteArray());
                ASSERT_FALSE(owner->isLocked());
                EXPECT_TRUE(owner->okToPrint());
                EXPECT_TRUE(ReadQpdfEncryption(QFile::encodeName(path).toStdString(), master.toStdString()).ownerPasswordMatched);
            }
        }
    }

    // The owner password made for a file without a master password is new each time: two
    // exports of the same page keep different owner entries (at 128 bits the entry follows
    // from the passwords alone; AES-256 salts it anyway).
    auto ownerEntry = [&] {
        run.Protection = PdfProtection();
        run.Protection.UserPassword = QStringLiteral("opensesame");
        run.Protection.EncryptionLevel = 2;
        EXPECT_EQ(run.ExportSelectedPages(QStringLiteral("K")), 0);
        return ReadQpdfEncryption(QFile::encodeName(path).toStdString(), "opensesame").ownerEntry;
    };
    const std::string first = ownerEntry();
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, ownerEntry());
}

TEST_F(ExportRunTest, AProtectedPdfThatFailsLeavesNoPlainFileAndSaysWhy)
{
    Line(QStringLiteral("FLOORPLAN"), {1, 1}, {2, 2});
    Select(1, {1});
    // A user password outside Latin-1 at level 1 is refused with a message naming 128-bit
    // encryption, and no unprotected file is left in its place.
    run.Protection.UserPassword = QString::fromUtf8("\u5bc6\u7801");
    run.Protection.EncryptionLevel = 1;
    EXPECT_EQ(run.ExportSelectedPages(QStringLiteral("K")), ExportResultPdfError);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("128-bit encryption cannot store"))) << messages[0].toStdString();
    EXPECT_EQ(Files(), QStringList());

    // A disk that takes no more: the old file stays whole and no plain page appears.
    run.Protection.EncryptionLevel = 4;
    QFile old(home.file("out/K_Floorplan1.PDF"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    messages.clear();
    {
        // The limit lasts only for this scope, so the old file is reopened and read back with no
        // limit in force.
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.ok());
        EXPECT_EQ(run.ExportSelectedPages(QStringLiteral("K")), ExportResultPdfError);
    }
    EXPECT_EQ(Files(), QStringList({"K_Floorplan1.PDF"}));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
}

// Mean darkness over `area` after clipping it to the image: 0 for white, 1 for black. A
// half-black, half-white area gives 0.5. An area wholly outside the image gives 0.
double Darkness(const QImage &img, const QRectF &area)
{
    const QRect r = area.toAlignedRect().intersected(img.rect());
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += 1.0 - qGray(img.pixel(x, y)) / 255.0;
    return r.isEmpty() ? 0 : sum / double(r.width() * r.height());
}

// A text box's hidden background (as Send To makes them, framed but hidden): the screen shows
// no frame round the text, and the PDF (read by poppler) and the GIF show none either.
TEST_F(ExportRunTest, WhatTheScreenHidesStaysOffThePaper)
{
    std::vector<PageRect> pages;
    LoadPageBoundaries(2, pages);
    ASSERT_GE(pages.size(), 2u);
    const PageRect pg = pages[1];
    const QString layer = QStringLiteral("DOCUMENT");
    // Marks in two corners fix the picture's extents to the paper less 0.05 in.
    Line(layer, {pg.MinX + 0.05, pg.MinY + 0.05}, {pg.MinX + 0.06, pg.MinY + 0.05}, 250);
    Line(layer, {pg.MaxX - 0.06, pg.MaxY - 0.05}, {pg.MaxX - 0.05, pg.MaxY - 0.05}, 250);
    Rect(layer, {pg.MinX + 2, pg.MinY + 5}, 2, 1, 250); // the text, filled dark
    // The frame spans x 1–5 and y 4–7 in drawing inches. From the paper's top, its top edge is 11
    // − 7 = 4 in, and the filled text box spans 5 to 6 in from the top.
    vd::EntityPtr background = Rect(layer, {pg.MinX + 1, pg.MinY + 4}, 4, 3);
    background->setPenColor(vd::Color::rgb(0, 0, 0));
    background->setUrl(QStringLiteral("TEXTBOX BACKGROUND"));
    background->setHighLight(2);
    Select(2, {1});

    // Bands along the hidden frame's top and left edges, and the text, in inches from the
    // paper's top-left corner.
    const QRectF top(1.2, 11 - 7 - 0.04, 3.6, 0.08), left(1 - 0.04, 11 - 6.8, 0.08, 2.6), text(2.2, 11 - 5.8, 1.6, 0.6);
    // Turns inches from the paper's top-left corner into pixels at `s` per inch, measured from
    // `origin`. For example, x 1.2 at 72 per inch gives pixel 86.4.
    auto scaled = [](const QRectF &r, double s, QPointF origin) {
        return QRectF((r.x() - origin.x()) * s, (r.y() - origin.y()) * s, r.width() * s, r.height() * s);
    };
    vd::RenderOptions opt;
    opt.selectionLook = false;
    opt.grips = false;
    // 612 × 792 pixels over the page gives the screen the same 72 per inch as the PDF render
    // below, so the same scaled rects apply.
    const QImage screen = vd::renderDocumentRegion(MainDrawing(), vd::Box{pg.MinX, pg.MinY, pg.MaxX, pg.MaxY},
                                                   QSize(612, 792), qRgb(255, 255, 255), opt)
                              .convertToFormat(QImage::Format_RGB32);
    const QPointF corner(0, 0);
    ASSERT_GT(Darkness(screen, scaled(text, 72, corner)), 0.3);
    ASSERT_LT(Darkness(screen, scaled(top, 72, corner)), 0.02);

    ASSERT_EQ(run.ExportSelectedPages(QStringLiteral("K")), 0);
    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(home.file("out/K_Document1.PDF"));
    ASSERT_TRUE(doc);
    const QImage pdf = doc->page(0)->renderToImage(72, 72).convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(Darkness(pdf, scaled(text, 72, corner)), 0.3);
    for (const QRectF &band : {top, left})
        EXPECT_LT(Darkness(pdf, scaled(band, 72, corner)), 0.02) << "PDF band at " << band.x() << ", " << band.y();

    run.SetupType = 4;
    run.FormatText = QStringLiteral("GIF");
    run.ImageHeight = 545; // 50 pixels to the inch over the marks' 10.9 in
    ASSERT_EQ(run.ExportSelectedPages(QStringLiteral("K")), 0);
    const QImage gif = QImage(home.file("out/K_Document1.GIF")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(gif.height(), 545);
    // The GIF's extents stop at the corner marks 0.05 in inside the paper, so its origin is 0.05
    // in from each edge.
    const QPointF marks(0.05, 0.05);
    EXPECT_GT(Darkness(gif, scaled(text, 50, marks)), 0.3);
    for (const QRectF &band : {top, left})
        EXPECT_LT(Darkness(gif, scaled(band, 50, marks)), 0.02) << "GIF band at " << band.x() << ", " << band.y();
}

TEST_F(ExportRunTest, FailedPagesAreNamedWithTheirFilesAndReasons)
{
    Line(QStringLiteral("FLOORPLAN"), {1, 1}, {2, 2});
    Line(QStringLiteral("FLOORPLAN"), {10, 1}, {11, 2});
    Line(QStringLiteral("DOCUMENT"), {1, 1}, {2, 2});
    Select(1, {1, 2});
    Select(2, {1});
    // A folder stands where each file should go.
    QDir().mkpath(home.file("out/K_Floorplan2.PDF"));
    QDir().mkpath(home.file("out/K_Document1.PDF"));
    EXPECT_EQ(run.ExportSelectedPages(QStringLiteral("K")), ExportResultMultiple);
    ASSERT_EQ(messages.size(), 1);
    for (const auto &[category, page, file] : {std::tuple{1L, 2L, "K_Floorplan2.PDF"}, std::tuple{2L, 1L, "K_Document1.PDF"}}) {
        const QString path = home.file(QStringLiteral("out/") + QLatin1String(file));
        // Each failed page is listed with its page name, its full path and the writer's own
        // reason.
        const QString line = ExportPageName(category, page) + QStringLiteral(", file \"") + path + QStringLiteral("\": ")
                             + PdfSaveFailedMessage(path, QStringLiteral("Filename refers to a directory"));
        EXPECT_TRUE(messages[0].contains(line)) << messages[0].toStdString();
    }
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Export Error: Multiple errors")));
    EXPECT_TRUE(QFile::exists(home.file("out/K_Floorplan1.PDF")));
}

TEST_F(ExportRunTest, AWrittenPdfFileIsAPdf)
{
    Rect(QStringLiteral("FLOORPLAN"), {1, 1}, 2, 1, 3);
    Select(1, {1});
    ASSERT_EQ(run.ExportSelectedPages(QStringLiteral("K")), 0);
    QFile f(home.file("out/K_Floorplan1.PDF"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF-"));
    // The temp folder must be empty afterwards, so no intermediate file is left behind.
    EXPECT_TRUE(QDir(TempPath).entryList(QDir::Files).isEmpty());
}

TEST_F(ExportRunTest, ImagesUseTheStoredHeightAndTheBackgroundComesBack)
{
    Line(QStringLiteral("FLOORPLAN"), {1, 1}, {3, 2});
    Select(1, {1});
    run.SetupType = 4;
    run.ImageHeight = 120;
    drawing.palette().setBackgroundText(QStringLiteral("(10,20,30)"));
    for (const char *format : {"PNG", "JPG"}) {
        run.FormatText = QLatin1String(format);
        ASSERT_EQ(run.ExportSelectedPages(QStringLiteral("K")), 0) << format;
        const QImage img(home.file(QStringLiteral("out/K_Floorplan1.") + QLatin1String(format)));
        ASSERT_FALSE(img.isNull()) << format;
        EXPECT_EQ(img.height(), 120);
        // Drawn on white, not on the preview's background.
        EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(Qt::white)) << format;
    }
    EXPECT_EQ(drawing.palette().backgroundText(), QStringLiteral("(10,20,30)"));
}

TEST_F(ExportRunTest, APdfFileThatCannotBeWrittenShowsTheWritersText)
{
    Line(QStringLiteral("FLOORPLAN"), {1, 1}, {2, 2});
    Select(1, {1});
    run.CreateZip = true;
    // With the PDF failing, the run neither builds the zip nor reports success, even though
    // CreateZip is set.
    QDir().mkpath(home.file("out/K_Floorplan1.PDF")); // a folder where the file should go
    EXPECT_EQ(run.ExportSelectedPages(QStringLiteral("K")), ExportResultPdfError);
    EXPECT_EQ(messages, QStringList({"Export Error: "
                                     + PdfSaveFailedMessage(home.file("out/K_Floorplan1.PDF"),
                                                            QStringLiteral("Filename refers to a directory"))
                                     + "\r\n\r\n" + ExportPageName(1, 1) + ", file \"" + home.file("out/K_Floorplan1.PDF") + "\""}));
    EXPECT_EQ(flagsShown, QList<long>({64}));
    EXPECT_FALSE(QFile::exists(home.file("out/K.zip")));
}

// Over existing files on a disk with no room: the old files stay whole and the message names
// the cause, never success and never a file held open elsewhere.
TEST_F(ExportRunTest, ExportsWithoutRoomKeepTheOldFilesAndSaySo)
{
    Line(QStringLiteral("FLOORPLAN"), {1, 1}, {2, 2});
    Select(1, {1});
    struct Case
    {
        long setupType;
        const char *format, *file, *cause;
    };
    for (const Case &c : {Case{1, "PDF", "out/K_Floorplan1.PDF", "An error occurred while trying to save the PDF file"},
                          Case{4, "EMF", "out/K_Floorplan1.EMF", "The metafile could not be written"}}) {
        SCOPED_TRACE(c.format);
        run.SetupType = c.setupType;
        run.FormatText = QLatin1String(c.format);
        {
            QFile old(home.file(c.file));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old page");
        }
        messages.clear();
        {
            // 64 bytes is smaller than either file, so both writes fail. The file is opened for
            // writing before the limit begins.
            FileSizeLimit limit(64);
            ASSERT_TRUE(limit.ok());
            EXPECT_NE(run.ExportSelectedPages(QStringLiteral("K")), 0);
        }
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QLatin1String(c.cause))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QStringLiteral("The file is larger than the system allows."))) << messages[0].toStdString();
        EXPECT_FALSE(messages[0].contains(QStringLiteral("open in another program"))) << messages[0].toStdString();
        QFile old(home.file(c.file));
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old page"));
    }
}

// Lists the entry names in archive order. A file libzip cannot open gives an empty list.
QStringList ZipEntries(const QString &path)
{
    QStringList names;
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!za)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
    zip_close(za);
    return names;
}

TEST_F(ExportRunTest, ZippingGathersTheFilesWithoutFolders)
{
    Line(QStringLiteral("FLOORPLAN"), {1, 1}, {2, 2});
    Line(QStringLiteral("DOCUMENT"), {1, 1}, {2, 2});
    Select(1, {1});
    Select(2, {1});
    run.CreateZip = true;
    run.DeleteAfterZip = true;
    run.OpenFolderWhenDone = true;
    EXPECT_EQ(run.ExportSelectedPages(QStringLiteral("K")), 0);
    EXPECT_EQ(Files(), QStringList({"K.zip"}));
    // Entries carry bare file names with no folder part. DeleteAfterZip leaves only K.zip in the
    // folder.
    EXPECT_EQ(ZipEntries(home.file("out/K.zip")), QStringList({"K_Floorplan1.PDF", "K_Document1.PDF"}));
    EXPECT_EQ(messages, QStringList({Success}));
    EXPECT_EQ(opened, QStringList({ExportFolderPath}));
}

TEST_F(ExportRunTest, AFailedZipKeepsEveryFile)
{
    Line(QStringLiteral("FLOORPLAN"), {1, 1}, {2, 2});
    Select(1, {1});
    run.CreateZip = true;
    run.DeleteAfterZip = true;
    run.OpenFolderWhenDone = true;
    // A folder named K.zip makes the zip fail. The export itself still returns 0 and keeps the
    // PDF, adds a second message, and skips opening the folder.
    QDir().mkpath(home.file("out/K.zip"));
    EXPECT_EQ(run.ExportSelectedPages(QStringLiteral("K")), 0);
    EXPECT_TRUE(QFile::exists(home.file("out/K_Floorplan1.PDF")));
    EXPECT_EQ(messages, QStringList({Success, QStringLiteral("Exporting: There was a problem creating the ZIP file.")}));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ExportRunTest, EscapeEndsTheRun)
{
    Line(QStringLiteral("FLOORPLAN"), {1, 1}, {2, 2});
    Line(QStringLiteral("DOCUMENT"), {1, 1}, {2, 2});
    Select(1, {1});
    Select(2, {1});
    int asked = 0;
    // Answers true at its first question, so the run stops before writing anything. The count
    // shows it was asked exactly once.
    run.Services.Cancelled = [&asked] { return ++asked > 0; };
    EXPECT_EQ(run.ExportSelectedPages(QStringLiteral("K")), ExportResultCancelled);
    EXPECT_EQ(messages, QStringList({"Exporting: The export was cancelled."}));
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_EQ(asked, 1);
}

TEST_F(ExportRunTest, ThePreviewHoldsThePageInItsPaperFrame)
{
    Rect(QStringLiteral("FLOORPLAN"), {1, 1}, 2, 1);
    run.Services.ZoomExtents = [] { return 42.0; };
    QString error;
    // Builds the preview of category 1 page 1 in the drawing without writing a file. The value
    // returned by ZoomExtents is kept as LargestViewSize.
    EXPECT_EQ(run.CreateExportPage(0, 1, 1, ExportFolderPath, QStringLiteral("x.PDF"), error), 0);
    EXPECT_DOUBLE_EQ(run.LargestViewSize(), 42.0);
    ASSERT_GE(drawing.count(), 3);
    // Paper first, work area second, then the page (in drawing inches: the writer maps it).
    auto paper = vd::entityCast<vd::RectEnt>(drawing.entityAt(0));
    auto work = vd::entityCast<vd::RectEnt>(drawing.entityAt(1));
    ASSERT_TRUE(paper && work);
    EXPECT_EQ(paper->layerName(), QStringLiteral("PAPER"));
    EXPECT_EQ(paper->fillMode(), 1);
    EXPECT_EQ(work->fillMode(), 0);
    EXPECT_EQ(work->penColor(), vd::Color::index(254));
    // The paper rect starts 0.5 in left of the work area and is 8.5 in wide. The work area starts
    // at x 0 and is outlined with colour index 254.
    EXPECT_DOUBLE_EQ(paper->insertionPoint().x, -0.5);
    EXPECT_DOUBLE_EQ(paper->width(), 8.5);
    EXPECT_DOUBLE_EQ(work->insertionPoint().x, 0);
    EXPECT_TRUE(Files().isEmpty());

    // An empty page: only the frame, result -1.
    EXPECT_EQ(run.CreateExportPage(0, 1, 2, ExportFolderPath, QStringLiteral("x.PDF"), error), ExportResultEmpty);
    EXPECT_EQ(drawing.count(), 2);
    EXPECT_FALSE(drawing.layers().find(QStringLiteral("PAPER"))->frozen());
}

TEST_F(ExportRunTest, DeleteEntitiesOnLayerComparesWithoutCase)
{
    for (const char *layer : {"Paper", "PAPER", "other", "paper"}) {
        auto l = vd::createEntity(vd::EntityKind::Line, &drawing);
        l->setLayerName(QLatin1String(layer));
        drawing.add(l);
    }
    // The name is trimmed and compared without case, so three of the four lines go and "other"
    // stays.
    EXPECT_EQ(DeleteEntitiesOnLayer(drawing, QStringLiteral(" paper ")), 3);
    EXPECT_EQ(drawing.count(), 1);
}

} // namespace

namespace {

// Reads a little-endian 16-bit value at `at`, e.g. bytes 0x32 0x00 give 50. `at + 1` must lie
// inside `b`.
quint16 Le16(const QByteArray &b, int at) { return quint16(uchar(b[at]) | (uchar(b[at + 1]) << 8)); }

TEST_F(ExportRunTest, EveryImageFormatIsWrittenOrReportedAsAnError)
{
    Line(QStringLiteral("FLOORPLAN"), {1, 1}, {3, 2});
    Select(1, {1});
    run.SetupType = 4;
    run.ImageHeight = 50;
    for (const char *format : {"BMP", "JPG", "PNG"}) {
        run.FormatText = QLatin1String(format);
        ASSERT_EQ(run.ExportSelectedPages(QStringLiteral("K")), 0) << format;
        // Each of these formats must read back at the requested 50-pixel height.
        EXPECT_EQ(QImage(home.file(QStringLiteral("out/K_Floorplan1.") + QLatin1String(format))).height(), 50) << format;
    }
    for (const char *format : {"TGA", "TIF"}) {
        run.FormatText = QLatin1String(format);
        ASSERT_EQ(run.ExportSelectedPages(QStringLiteral("K")), 0) << format;
        QFile f(home.file(QStringLiteral("out/K_Floorplan1.") + QLatin1String(format)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        // The second letter tells TGA ('G') from TIF ('I').
        if (format[1] == 'G') {
            // TGA header: byte 2 is the image type, width sits at offset 12 and height at 14. The
            // file is the 18-byte header plus 3 bytes per pixel.
            EXPECT_EQ(b.at(2), 2);
            EXPECT_EQ(Le16(b, 14), 50);
            EXPECT_EQ(b.size(), 18 + Le16(b, 12) * 50 * 3);
        } else {
            EXPECT_TRUE(b.startsWith("II*"));
            // Header, directory, bits per sample, then the pixels.
            const QImage back = QImage(home.file(QStringLiteral("out/K_Floorplan1.PNG")));
            // The 126-byte directory is a 2-byte count, 10 entries of 12 bytes and a 4-byte next
            // offset. The TIF has no width of its own to read, so the PNG written above at the
            // same height supplies it.
            EXPECT_EQ(b.size(), 8 + 126 + 6 + back.width() * 50 * 3);
        }
    }
    messages.clear();
    run.FormatText = QStringLiteral("EMF");
    // EMF may not be written on every platform. The test accepts either success or this exact
    // error and message.
    const long result = run.ExportSelectedPages(QStringLiteral("K"));
    if (result != 0) {
        EXPECT_EQ(result, ExportResultImageError);
        EXPECT_EQ(messages, QStringList({"Export Error: Errors occurred while creating the export image file."}));
    }
}

TEST(ExportPicture, TiffAndTargaHoldThePixels)
{
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(qRgb(10, 20, 30));
    img.setPixel(0, 0, qRgb(255, 0, 0));
    // A 3 × 2 image gives an 18-byte header plus 6 pixels × 3 bytes = 36 bytes.
    const QByteArray tga = EncodeTga(img);
    ASSERT_EQ(tga.size(), 18 + 3 * 2 * 3);
    // Bottom-up: the red pixel starts the second row, stored blue-green-red.
    EXPECT_EQ(tga.mid(18 + 9, 3), QByteArray("\x00\x00\xff", 3));
    const QByteArray tif = EncodeTiff(img);
    // 8-byte header, 126-byte directory, 6 bytes of bits per sample, then 18 bytes of top-down RGB
    // pixels. The first of these is the red one.
    ASSERT_EQ(tif.size(), 8 + 126 + 6 + 18);
    EXPECT_EQ(tif.mid(8 + 126 + 6, 3), QByteArray("\xff\x00\x00", 3));
    // The directory count at offset 8 is 10 entries, which is what makes the directory 126 bytes.
    EXPECT_EQ(Le16(tif, 8), 10);
}

} // namespace
