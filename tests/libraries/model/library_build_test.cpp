/*
 * Tests the symbol library build. Each test writes symbol drawings into a temporary Symbols tree,
 * runs either the build for one category folder or the whole build, and reads back what was
 * written: the .dat data file, the _lib.vdf icon drawing and the _cache.vdf cache drawing. The
 * fixture points the global program, libraries and symbols paths at a temporary home for each
 * test, restores them afterwards, and turns the build's message hook into a list. Further tests
 * cover the main library strip, the block helpers, the log path, replacing a rebuilt library
 * folder through a ".staged" folder beside it, and copying shipped libraries only while they still
 * match the drawings.
 */
#include "libraries/model/library_build.h"

#include "libraries/model/dynamic_symbols.h"
#include "libraries/model/installed_libraries.h"
#include "libraries/model/library_files.h"
#include "libraries/model/library_names.h"
#include "libraries/model/symbol_sizes.h"
#include "platform/vd/vd.h"
#include "shell/core/app_paths.h"
#include "support/file_size_limit.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>

namespace {

// A symbol source drawing as the tests need it.
struct Symbol
{
    // Main, Sub, Item and Sort go into the symbol's INFO#1 record. The builds here select main 1,
    // sub 4, file each symbol under a library named from its item, and order records by Sort.
    int Main = 1, Sub = 4, Item = 7, Sort = 10;
    QString BlockName = QStringLiteral("Outlet");
    QString TypeName = QStringLiteral("Outlets");
    int Dynamic = 0;
    double Width = 2, Height = 1;  // of the rectangle on layer "0"; 0 draws nothing there
    // SizeList and StripInfo are stored as they stand, as the tooltips of INFO#1 and INFO#2. A
    // build from these defaults reads back a cell pitch of 10 and an icon bottom of 2.
    QString SizeList = QStringLiteral("1,0,0,0,0,Standard,2,1,\",\",-1,0,0,0,Standard,50,25,mm,mm,-1,0,0");
    QString StripInfo = QStringLiteral("2,0,0,10,0.8,1.2,2,0.5");
};

// Builds a property entity on layer PROPERTIES. WriteSymbol stores a symbol's records in the
// label, URL and tooltip of two such entities.
vd::EntityPtr Info(const QString &label, const QString &url, const QString &tip)
{
    vd::EntityPtr e = vd::createEntity(vd::EntityKind::Rect);
    e->setLayerName(QStringLiteral("PROPERTIES"));
    e->setLabel(label);
    e->setUrl(url);
    e->setToolTip(tip);
    return e;
}

bool WriteSymbol(const QString &path, const Symbol &s)
{
    vd::Document doc;
    // The rectangle is drawn only when a side is positive. With both sides 0 the symbol has
    // nothing drawn, and the build rejects it with a size error.
    if (s.Width > 0 || s.Height > 0) {
        auto r = std::static_pointer_cast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &doc));
        // Its lower-left corner is at 5,5, which the cache test finds again as xmin 5.
        r->setInsertionPoint({5, 5});
        r->setWidth(s.Width);
        r->setHeight(s.Height);
        doc.add(r);
    }
    // The placeholders take Main, Sub, Item, Sort, the block name, the type name, the block name
    // again before " Name", and Dynamic. The defaults give "Outlet Name", and the main library
    // test reads "Sym5 Name" back from a label.
    const QString url = QStringLiteral("1,%1,%2,%3,1,%4,%5,%6,%7 Name,1,0,0,%8,,,0,Size,Width,0,0,Height,0,0,")
                            .arg(s.Main)
                            .arg(s.Sub)
                            .arg(s.Item)
                            .arg(s.Sort)
                            .arg(s.BlockName, s.TypeName, s.BlockName)
                            .arg(s.Dynamic);
    doc.add(Info(QStringLiteral("INFO#1"), url, s.SizeList));
    doc.add(Info(QStringLiteral("INFO#2"), QString(), s.StripInfo));
    return doc.saveAs(path);
}

QStringList ReadLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Lines are split on CRLF only. A file that cannot be opened gives an empty list, so a
    // contains() check on it simply fails.
    return QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"));
}

class LibraryBuild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These three paths are globals shared with the code under test. Their values are kept
        // here and put back in TearDown, so one test's temporary folders never reach the next.
        saved = {ProgramFilesPath, LibrariesPath, SymbolsPath};
        // Libraries lives under Program Files and Symbols lies directly in the temporary home. The
        // folder used for main 1, sub 4 is Floor Plans/Power.
        ProgramFilesPath = home.file(QStringLiteral("Program Files"));
        LibrariesPath = AppendPath(ProgramFilesPath, QStringLiteral("Libraries"));
        SymbolsPath = home.file(QStringLiteral("Symbols"));
        QDir().mkpath(ProgramFilesPath);
        // Only the Power folder is created up front. LibrariesPath is left for the build or the
        // test to create.
        QDir().mkpath(folder());
        ResetLibraryBuildServices();
        // Prompts become "title: prompt" entries answered with 1, so tests can check that no
        // message appeared, or exactly one.
        LibraryBuildServices.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages.append(title + QStringLiteral(": ") + prompt);
            return 1L;
        };
    }
    void TearDown() override
    {
        ProgramFilesPath = saved[0];
        LibrariesPath = saved[1];
        SymbolsPath = saved[2];
        ResetLibraryBuildServices();
    }
    static QString AppendPath(const QString &a, const QString &b) { return a + QLatin1Char('/') + b; }
    QString folder() const { return AppendPath(SymbolsPath, QStringLiteral("Floor Plans/Power")); }
    QString source(const QString &name) const { return AppendPath(folder(), name + QStringLiteral(".vdf")); }
    QString libraryFile(const QString &name) const { return AppendPath(LibrariesPath, name); }

    // Builds only the Power folder with main 1 and sub 4; symbols with another sub value in that
    // folder are skipped, as the Sub 5 symbol in the first test shows. Each rejected symbol adds a
    // line to errors while the returned result stays ok.
    ErrorInfo buildPower(QStringList &errors)
    {
        vd::Document control;
        double progress = 0;
        return BuildCategoryLibraries(control, folder(), 1, 4, 1, 10.0, QStringLiteral("vdf"), LibrariesPath, 1, progress,
                                      errors);
    }
    // Collects the block name of every record from 1 to the header's count, in file order. An
    // unreadable header gives an empty list, and an unreadable record is skipped.
    QStringList recordNames(const QString &dat) const
    {
        QStringList names;
        LibraryDataHeader h;
        if (!ReadLibraryDataHeader(dat, h).ok())
            return names;
        for (int n = 1; n <= h.RecordCount; ++n) {
            SymbolInfo info;
            if (ReadLibrarySymbolRecord(dat, n, info).ok())
                names.append(info.BlockName);
        }
        return names;
    }

    TempHome home;
    QStringList saved;
    QStringList messages;
};

} // namespace

TEST_F(LibraryBuild, CategoryWritesIconCacheAndDataInSortOrder)
{
    // Equal sort orders keep the order in which the folder lists the files.
    Symbol a;
    a.BlockName = QStringLiteral("Bravo");
    a.Sort = 20;
    Symbol b;
    b.BlockName = QStringLiteral("Alpha");
    b.Sort = 20;
    Symbol c;
    c.BlockName = QStringLiteral("Charlie");
    c.Sort = 5;
    Symbol other; // another sub-category in the same folder is left out
    other.Sub = 5;
    other.BlockName = QStringLiteral("Stranger");
    ASSERT_TRUE(WriteSymbol(source(QStringLiteral("a")), a));
    ASSERT_TRUE(WriteSymbol(source(QStringLiteral("b")), b));
    ASSERT_TRUE(WriteSymbol(source(QStringLiteral("c")), c));
    ASSERT_TRUE(WriteSymbol(source(QStringLiteral("d")), other));

    QStringList errors;
    ASSERT_TRUE(buildPower(errors).ok());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

    // Library names are built from main, sub and item. All three kept symbols share item 7, so
    // they land in one library.
    const QString name = GETLIBRARYNAMEFROMCATEGORIES(1, 4, 7);
    const QString dat = libraryFile(name + QStringLiteral(".dat"));
    EXPECT_EQ(recordNames(dat), (QStringList{QStringLiteral("Charlie"), QStringLiteral("Bravo"), QStringLiteral("Alpha")}));

    LibraryDataHeader h;
    ASSERT_TRUE(ReadLibraryDataHeader(dat, h).ok());
    // The header must hold the exact byte sizes of the icon and cache drawings written beside it.
    EXPECT_EQ(h.IconFileSize, QFileInfo(libraryFile(name + QStringLiteral("_lib.vdf"))).size());
    EXPECT_EQ(h.CacheFileSize, QFileInfo(libraryFile(name + QStringLiteral("_cache.vdf"))).size());
    LibraryStripLayoutRecord layout;
    ASSERT_EQ(ReadLibraryLayoutTrailer(dat, layout), 0);
    // The cell pitch and the icon bottom come through from the default strip info string.
    EXPECT_EQ(layout.MainCellPitch, 10);
    EXPECT_DOUBLE_EQ(layout.IconBottom, 2);

    // The cache holds every symbol at full size, its lower-left corner where it was drawn.
    vd::Document cache;
    ASSERT_TRUE(cache.open(libraryFile(name + QStringLiteral("_cache.vdf"))));
    for (const QString &block : {QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")}) {
        const vd::Block *bl = cache.blocks().find(block);
        ASSERT_NE(bl, nullptr) << block.toStdString();
        EXPECT_DOUBLE_EQ(bl->bbox().width(), 2);
        EXPECT_DOUBLE_EQ(bl->bbox().xmin, 5);
    }
    EXPECT_EQ(cache.blocks().find(QStringLiteral("Stranger")), nullptr);

    // The icon file: a background as high as three cells and one icon per cell.
    vd::Document icons;
    ASSERT_TRUE(icons.open(libraryFile(name + QStringLiteral("_lib.vdf"))));
    ASSERT_EQ(icons.count(), 4);
    auto bg = vd::entityCast<vd::RectEnt>(icons.entityAt(0));
    ASSERT_TRUE(bg);
    // Three symbols at a pitch of 10 give a background 30 high. The first insert after it is
    // Charlie, the first symbol in sort order.
    EXPECT_DOUBLE_EQ(bg->height(), 30);
    EXPECT_EQ(vd::entityCast<vd::InsertEnt>(icons.entityAt(1))->blockName(), QStringLiteral("Charlie"));
    EXPECT_EQ(icons.blocks().namedCount(), 3);
    EXPECT_EQ(icons.blocks().at(2)->name(), QStringLiteral("Charlie"));
    // The Sub 5 symbol produces no library of its own, because the build was limited to sub 4.
    EXPECT_FALSE(QFileInfo::exists(libraryFile(GETLIBRARYNAMEFROMCATEGORIES(1, 5, 7) + QStringLiteral(".dat"))));
}

TEST_F(LibraryBuild, IconOfATallSymbolFillsTheCellHeightCentredAcross)
{
    Symbol tall;
    tall.Width = 1;
    tall.Height = 4;
    ASSERT_TRUE(WriteSymbol(source(QStringLiteral("tall")), tall));
    QStringList errors;
    ASSERT_TRUE(buildPower(errors).ok());
    vd::Document icons;
    ASSERT_TRUE(icons.open(libraryFile(GETLIBRARYNAMEFROMCATEGORIES(1, 4, 7) + QStringLiteral("_lib.vdf"))));
    ASSERT_EQ(icons.count(), 2);
    // The 1 by 4 symbol is scaled to a height of 9, a factor of 2.25, which makes it 2.25 wide.
    // Centred across a 10-wide cell, that puts xmin at 3.875, and the icon starts 0.5 up.
    const vd::Box box = icons.entityAt(1)->bbox();
    EXPECT_NEAR(box.height(), 9, 1e-9);
    EXPECT_NEAR(box.width(), 2.25, 1e-9);
    EXPECT_NEAR(box.xmin, (10 - 2.25) / 2, 1e-9);
    EXPECT_NEAR(box.ymin, 0.5, 1e-9);
}

TEST_F(LibraryBuild, RejectedSymbolsAreListedAndTakeNoCell)
{
    struct Case
    {
        QString blockName;
        double width;
        QString error; // "" when the symbol is built
    };
    // Fifty characters are accepted and fifty-one are not, which puts the name length limit at 50.
    const QString fifty(50, QLatin1Char('N'));
    const QList<Case> cases{
        {fifty, 2, QString()},
        {fifty + QLatin1Char('X'), 2, QStringLiteral("-->>Symbol name length too long <ERROR>: ")},
        {QStringLiteral("Bad/Name"), 2, QStringLiteral("-->>Symbol naming convention <ERROR>: ")},
        {QStringLiteral("Empty"), 0, QStringLiteral("-->>Symbol size <ERROR>: ")},
    };
    int k = 0;
    for (const Case &c : cases) {
        Symbol s;
        s.BlockName = c.blockName;
        s.Width = c.width;
        s.Height = c.width;
        s.Sort = ++k; // the rejected ones come before the good one's follower
        ASSERT_TRUE(WriteSymbol(source(QStringLiteral("s%1").arg(k)), s));
    }
    // A second drawing with a name already taken is reported under the naming error, with its file
    // name appended in brackets.
    Symbol twin; // a second drawing of a name already taken
    twin.BlockName = fifty;
    twin.Sort = 50;
    ASSERT_TRUE(WriteSymbol(source(QStringLiteral("twin")), twin));
    Symbol last;
    last.BlockName = QStringLiteral("Last");
    last.Sort = 99;
    ASSERT_TRUE(WriteSymbol(source(QStringLiteral("z")), last));

    QStringList errors;
    ASSERT_TRUE(buildPower(errors).ok());
    for (const Case &c : cases) {
        // For the accepted name c.error is empty, so this checks that the list does not hold the
        // bare name.
        if (c.error.isEmpty())
            EXPECT_FALSE(errors.contains(c.error + c.blockName));
        else
            EXPECT_TRUE(errors.contains(c.error + c.blockName)) << c.error.toStdString();
    }
    EXPECT_TRUE(errors.contains(QStringLiteral("-->>Symbol naming convention <ERROR>: ") + fifty
                                + QStringLiteral(" (twin.vdf)")));
    // The symbol after the empty one takes its cell and its record number.
    const QString dat = libraryFile(GETLIBRARYNAMEFROMCATEGORIES(1, 4, 7) + QStringLiteral(".dat"));
    // Only the 50-character symbol and Last get records. The three rejects and the twin take no
    // record number.
    EXPECT_EQ(recordNames(dat), (QStringList{fifty, QStringLiteral("Last")}));
    // Errors are also written to the build log, one per line.
    EXPECT_TRUE(ReadLines(LibraryBuildLogPath()).contains(QStringLiteral("-->>Symbol size <ERROR>: Empty")));
}

TEST_F(LibraryBuild, DynamicSymbolWithAnEmptySizeListIsReportedAndLeftOut)
{
    Symbol dyn;
    dyn.BlockName = QStringLiteral("Dyn");
    dyn.Dynamic = 1;
    dyn.SizeList = QString();
    ASSERT_TRUE(WriteSymbol(source(QStringLiteral("dyn")), dyn));
    Symbol plain;
    plain.BlockName = QStringLiteral("Plain");
    plain.Sort = 20;
    ASSERT_TRUE(WriteSymbol(source(QStringLiteral("plain")), plain));

    QStringList errors;
    ASSERT_TRUE(buildPower(errors).ok());
    // The empty size list is the only error, so Plain builds normally beside the rejected symbol.
    EXPECT_EQ(errors, QStringList{QStringLiteral("-->>Dimension size string is empty <ERROR>: Dyn")});
    const QString name = GETLIBRARYNAMEFROMCATEGORIES(1, 4, 7);
    EXPECT_EQ(recordNames(libraryFile(name + QStringLiteral(".dat"))), QStringList{QStringLiteral("Plain")});
    vd::Document cache;
    ASSERT_TRUE(cache.open(libraryFile(name + QStringLiteral("_cache.vdf"))));
    // The rejected dynamic symbol is missing from the cache as well as from the data file.
    EXPECT_EQ(cache.blocks().find(QStringLiteral("Dyn")), nullptr);
}

TEST_F(LibraryBuild, DynamicSymbolIsSizedToItsDefaultEntry)
{
    Symbol dyn;
    dyn.BlockName = QStringLiteral("Dyn");
    dyn.Dynamic = 1;
    ASSERT_TRUE(WriteSymbol(source(QStringLiteral("dyn")), dyn));
    QStringList errors;
    ASSERT_TRUE(buildPower(errors).ok());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(recordNames(libraryFile(GETLIBRARYNAMEFROMCATEGORIES(1, 4, 7) + QStringLiteral(".dat"))),
              QStringList{QStringLiteral("Dyn")});
}

TEST_F(LibraryBuild, FolderWithoutItsOwnSymbolsWritesNothing)
{
    Symbol other;
    other.Sub = 2;
    ASSERT_TRUE(WriteSymbol(source(QStringLiteral("other")), other));
    QStringList errors;
    // Nothing in the folder matches sub 4, so the build succeeds and writes no file. entryList is
    // also empty if the folder was never created.
    EXPECT_TRUE(buildPower(errors).ok());
    EXPECT_TRUE(QDir(LibrariesPath).entryList(QDir::Files).isEmpty());

    vd::Document control;
    double progress = 0;
    // A folder that does not exist is not an error either.
    EXPECT_TRUE(BuildCategoryLibraries(control, AppendPath(SymbolsPath, QStringLiteral("missing")), 1, 4, 1, 10,
                                       QStringLiteral("vdf"), LibrariesPath, 1, progress, errors)
                    .ok());
}

TEST_F(LibraryBuild, RebuildResults)
{
    // Nothing installed.
    ErrorInfo r = BuildSymbolLibraries();
    // Only the empty Power folder exists, so the full build finds nothing and returns -1 with this
    // text.
    EXPECT_EQ(r.Number, -1);
    EXPECT_EQ(r.Description, QStringLiteral("No symbols were found."));

    // Old library files go; good symbols give 0.
    QDir().mkpath(LibrariesPath);
    // A stale library file that no symbol produces must be gone after a successful rebuild.
    QFile old(libraryFile(QStringLiteral("QVL_01_04_009.dat")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    ASSERT_TRUE(WriteSymbol(source(QStringLiteral("good")), Symbol()));
    bool disabledDuringBuild = false;
    bool enabled = true;
    // These hooks watch the main window. LetMessagesRun notes whether it ever ran while the window
    // was disabled, and the window must be enabled again at the end.
    LibraryBuildServices.IsMainWindowEnabled = [&] { return enabled; };
    LibraryBuildServices.SetMainWindowEnabled = [&](bool on) { enabled = on; };
    LibraryBuildServices.LetMessagesRun = [&] { disabledDuringBuild = disabledDuringBuild || !enabled; };
    r = BuildSymbolLibraries();
    EXPECT_EQ(r.Number, 0) << r.Description.toStdString();
    EXPECT_TRUE(disabledDuringBuild);
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(old.exists());
    EXPECT_TRUE(QFileInfo::exists(libraryFile(GETLIBRARYNAMEFROMCATEGORIES(1, 4, 7) + QStringLiteral(".dat"))));
    const QStringList log = ReadLines(LibraryBuildLogPath());
    // The log closes the sub-library with its error count.
    EXPECT_TRUE(log.contains(QStringLiteral("--Sub Library Total Errors: 0")));

    // A rejected symbol: the rest is built and the result is -2.
    Symbol bad;
    bad.BlockName = QStringLiteral("Bad:Name");
    ASSERT_TRUE(WriteSymbol(source(QStringLiteral("bad")), bad));
    r = BuildSymbolLibraries();
    // A rejected symbol makes the whole result -2 with no description, and the library is still
    // written.
    EXPECT_EQ(r.Number, -2);
    EXPECT_TRUE(r.Description.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(libraryFile(GETLIBRARYNAMEFROMCATEGORIES(1, 4, 7) + QStringLiteral(".dat"))));
    EXPECT_TRUE(ReadLines(LibraryBuildLogPath()).contains(QStringLiteral("-->>Symbol naming convention <ERROR>: Bad:Name")));
}

TEST_F(LibraryBuild, MainLibraryHasOneCellPerSubLibrary)
{
    // Items 3 and 5 make two sub-libraries under main 1, sub 4.
    for (int item : {3, 5}) {
        Symbol s;
        s.Item = item;
        s.BlockName = QStringLiteral("Sym%1").arg(item);
        s.TypeName = QStringLiteral("Type%1").arg(item);
        ASSERT_TRUE(WriteSymbol(source(s.BlockName), s));
    }
    ASSERT_EQ(BuildSymbolLibraries().Number, 0);
    // An unreadable sub-library is reported and the others still make the strip.
    QFile broken(libraryFile(GETLIBRARYNAMEFROMCATEGORIES(1, 4, 9) + QStringLiteral("_lib.vdf")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a drawing");
    broken.close();

    vd::Document strip;
    // The strip build still succeeds, and the broken file shows exactly one "Error Reading
    // Library" message.
    EXPECT_TRUE(BuildMainLibrary(strip, LibrariesPath, QStringLiteral("1,4,1,0"), QStringLiteral("_lib.vdf"), 1).ok());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Error Reading Library: ")));

    vd::Document loaded;
    // The strip is saved under the library name for item 0 of main 1, sub 4.
    ASSERT_TRUE(loaded.open(libraryFile(GETLIBRARYNAMEFROMCATEGORIES(1, 4, 0) + QStringLiteral("_lib.vdf"))));
    ASSERT_EQ(loaded.count(), 5); // background, then icon and caption per cell
    const LibraryStripLayoutRecord layout = ReadMainLibraryLayout(loaded);
    EXPECT_EQ(layout.MainCellPitch, 10);
    EXPECT_DOUBLE_EQ(layout.IconBottom, 2);
    QStringList labels, captions;
    for (int i = 1; i < loaded.count(); i += 2) {
        labels.append(loaded.entityAt(i)->label());
        auto text = vd::entityCast<vd::TextEnt>(loaded.entityAt(i + 1));
        ASSERT_TRUE(text);
        captions.append(text->textString());
        const vd::Box box = loaded.entityAt(i)->bbox();
        // Each cell's icon is scaled so that its larger side is 9 * 0.8 = 7.2, and it sits no
        // lower than the icon bottom of 2.
        EXPECT_NEAR(std::max(box.width(), box.height()), 9 * 0.8, 1e-9);
        EXPECT_GE(box.ymin, 2 - 1e-9);
    }
    // Laid out from the last sub-library collected to the first.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("1,4,5,0,Sym5 Name"), QStringLiteral("1,4,3,0,Sym3 Name")}));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Type5"), QStringLiteral("Type3")}));
}

TEST(LibraryBlockOperations, LayersViewsAndOrigin)
{
    vd::Document doc;
    vd::Block *block = doc.blocks().add(QStringLiteral("B"));
    // Each line runs from x,1 to x+2,3, so the lines start at x 10, 20 and 30, and their extents
    // tell them apart.
    auto add = [&](const QString &layer, double x) {
        auto line = std::static_pointer_cast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &doc));
        line->setLayerName(layer);
        line->setStartPoint({x, 1});
        line->setEndPoint({x + 2, 3});
        block->add(line);
    };
    add(QStringLiteral("0"), 10);
    add(QStringLiteral("2VIEW"), 20);
    add(QStringLiteral("other"), 30);

    // An empty list deletes nothing; names compare trimmed and without regard to case.
    RemoveBlockItemsNotOnLayers(*block, QString());
    EXPECT_EQ(block->count(), 3);
    // Keeps the lines on 0 and 2VIEW and deletes the one on "other".
    RemoveBlockItemsNotOnLayers(*block, QStringLiteral(" 0 , 2view"));
    EXPECT_EQ(block->count(), 2);

    // View 0 changes nothing. After view 2, the extents taken on layer 0 start at 20, where the
    // 2VIEW line lies, and the line from x 10 is no longer included.
    ApplySymbolView(*block, 0);
    EXPECT_EQ(block->count(), 2);
    ApplySymbolView(*block, 2);
    const vd::Box view = GetBlockLayerExtents(*block, nullptr, QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(view.xmin, 20);
    EXPECT_EQ(block->count(), 2);

    // The view spans 20 to 22 across and 1 to 3 up, so half its width and half its height are 1
    // each. After the move, the layer 0 extents start at 0, 0.
    MoveBlockEntitiesToOrigin(*block, view, view.width() / 2, view.height() / 2);
    const vd::Box moved = GetBlockLayerExtents(*block, nullptr, QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(moved.xmin, 0);
    EXPECT_DOUBLE_EQ(moved.ymin, 0);

    doc.layers().add(QStringLiteral("A"));
    doc.layers().add(QStringLiteral("Keep"));
    // With 0 and keep listed, every other layer is frozen and the return value is their count.
    // Keep matches despite the different case and stays thawed.
    EXPECT_EQ(FreezeLayersNotInList(doc, QStringLiteral("0,keep")), doc.layers().count() - 2);
    EXPECT_FALSE(doc.layers().find(QStringLiteral("Keep"))->frozen());

    // GetInsertBlock returns a separate block with the same name and entity count.
    // GetUniqueBlockName returns a name the drawing does not hold yet.
    std::unique_ptr<vd::Block> copy = GetInsertBlock(*block);
    EXPECT_EQ(copy->name(), QStringLiteral("B"));
    EXPECT_EQ(copy->count(), block->count());
    EXPECT_FALSE(doc.blocks().contains(GetUniqueBlockName(doc)));
}

// Every symbol drawing the program installs builds without a complaint, and every
// sub-category of the floor plan that has a strip gets at least one sub-library.
TEST_F(LibraryBuild, InstalledSymbolsBuildCleanly)
{
    // The symbol sources are JSON. Each one is converted to a drawing and saved as .vdf under
    // SymbolsPath at the same relative path, which gives the build its category folders.
    const QString sources = QStringLiteral(QUORVEL_SOURCE_DIR "/data/symbols");
    QDirIterator it(sources, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QJsonDocument json = QJsonDocument::fromJson(f.readAll());
        vd::Document doc;
        const vd::FileResult r = vd::drawingFromJson(doc, json.object());
        ASSERT_TRUE(r.ok()) << path.toStdString();
        QString target = AppendPath(SymbolsPath, QDir(sources).relativeFilePath(path));
        target.replace(QStringLiteral(".json"), QStringLiteral(".vdf"));
        QDir().mkpath(QFileInfo(target).absolutePath());
        ASSERT_TRUE(doc.saveAs(target));
        ++count;
    }
    // With no sources, every later check would pass without testing anything, so at least one
    // source is required.
    ASSERT_GT(count, 0);
    const ErrorInfo r = BuildSymbolLibraries();
    EXPECT_EQ(r.Number, 0) << ReadLines(LibraryBuildLogPath()).join(QLatin1Char('\n')).toStdString();
    // The floor plan's strips show their sub-category's cells and the drawing tools.
    QStringList pairs;
    // The strip keys are "1,sub,1,0" for floor-plan subs 1 to 5 and "main,0" for mains 1 to 6.
    // Each strip must hold more than its background.
    for (int sub = 1; sub <= 5; ++sub)
        pairs.append(QStringLiteral("1,%1,1,0").arg(sub));
    for (int main = 1; main <= 6; ++main)
        pairs.append(QStringLiteral("%1,0").arg(main));
    for (const QString &pair : pairs) {
        vd::Document strip;
        EXPECT_TRUE(BuildMainLibrary(strip, LibrariesPath, pair, QStringLiteral("_lib.vdf"), 1).ok());
        EXPECT_GT(strip.count(), 1) << pair.toStdString();
        // Organizers name a strip's cells by item type, so no two cells may share one.
        QSet<QString> itemTypes;
        for (int i = 1; i < strip.count(); i += 2) {
            // Cells sit at odd indexes after the background, each followed by its caption. The
            // item type is the third label field.
            const QString itemType = strip.entityAt(i)->label().section(QLatin1Char(','), 2, 2);
            EXPECT_FALSE(itemTypes.contains(itemType)) << pair.toStdString() << " " << itemType.toStdString();
            itemTypes.insert(itemType);
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();

    // Placement sizes a dynamic symbol from its cached block: the rules must come along and
    // follow the default size (the frame's X extent is the second value, its Y the first).
    int dynamicCount = 0;
    int recordCount = 0;
    // Each .dat in the libraries folder is opened together with the _cache.vdf that shares its
    // base name.
    for (const QString &dat : QDir(LibrariesPath).entryList({QStringLiteral("*.dat")}, QDir::Files)) {
        const QString path = AppendPath(LibrariesPath, dat);
        LibraryDataHeader h;
        ASSERT_TRUE(ReadLibraryDataHeader(path, h).ok());
        recordCount += h.RecordCount;
        vd::Document cache;
        ASSERT_TRUE(cache.open(AppendPath(LibrariesPath, QFileInfo(dat).completeBaseName() + QStringLiteral("_cache.vdf"))));
        for (int n = 1; n <= h.RecordCount; ++n) {
            SymbolInfo info;
            ASSERT_TRUE(ReadLibrarySymbolRecord(path, n, info).ok());
            if (info.Dynamic != 1)
                continue;
            ++dynamicCount;
            QString active;
            SymbolSizeEntry size;
            // Entry 0 of the parsed list gives the default index, and that entry is then read for
            // the sizes.
            ASSERT_EQ(ParseSymbolSizeList(info.SizeList, active, 0), 0);
            ASSERT_EQ(GetSymbolSizeEntry(0, active, size), 0);
            ASSERT_EQ(GetSymbolSizeEntry(long(size.DefaultIndex), active, size), 0);
            const vd::Block *block = cache.blocks().find(info.BlockName);
            ASSERT_NE(block, nullptr) << info.BlockName.toStdString();
            vd::Document scratch;
            const std::unique_ptr<vd::Block> sized = BuildCursorSymbolBlock(scratch, *block, size.Value1, size.Value2);
            const vd::Box box = sized->bbox();
            EXPECT_NEAR(box.width(), size.Value2, 1e-9) << info.BlockName.toStdString();
            EXPECT_NEAR(box.height(), size.Value1, 1e-9) << info.BlockName.toStdString();
        }
    }
    EXPECT_GT(dynamicCount, 0);
    // A size list check skips a symbol without a message: every drawing must still be there.
    EXPECT_EQ(recordCount, count);
}

// Without the program's folder the build keeps no log, rather than one at the file-system root.
TEST_F(LibraryBuild, NoProgramFolderMeansNoLog)
{
    // An empty program path gives an empty log path. Once the path is set, the log lies under it.
    ProgramFilesPath.clear();
    EXPECT_TRUE(LibraryBuildLogPath().isEmpty());
    ProgramFilesPath = home.file(QStringLiteral("Program Files"));
    EXPECT_TRUE(LibraryBuildLogPath().startsWith(ProgramFilesPath));
}

// A rebuild is made beside the libraries and put in their place whole: one that cannot
// write keeps the old libraries, one that succeeds replaces them; the folder's other files
// stay and nothing is left beside it (a crashed build's leftovers go too).
TEST_F(LibraryBuild, RebuildReplacesTheLibrariesWholeOrNotAtAll)
{
    ASSERT_TRUE(WriteSymbol(source(QStringLiteral("good")), Symbol()));
    ASSERT_EQ(BuildSymbolLibraries().Number, 0);
    const QString dat = libraryFile(GETLIBRARYNAMEFROMCATEGORIES(1, 4, 7) + QStringLiteral(".dat"));
    QFile datFile(dat);
    ASSERT_TRUE(datFile.open(QIODevice::ReadOnly));
    const QByteArray before = datFile.readAll();
    datFile.close();
    QFile notes(libraryFile(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("kept");
    notes.close();
    // A leftover staging folder with a file in it sits beside Libraries. The next build must
    // remove it, whether it fails or succeeds.
    ASSERT_TRUE(QDir().mkpath(LibrariesPath + QStringLiteral(".staged")));
    QFile leftover(LibrariesPath + QStringLiteral(".staged/QVL_01_04_001.dat"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    Symbol wider;
    wider.BlockName = QStringLiteral("Wide");
    wider.Width = 6;
    ASSERT_TRUE(WriteSymbol(source(QStringLiteral("wide")), wider));
    {
        // A 256-byte file size limit makes the rebuild fail while writing. The braces end the
        // limit object's life before the folder is checked.
        const FileSizeLimit limit(256);
        ASSERT_TRUE(limit.ok());
        EXPECT_NE(BuildSymbolLibraries().Number, 0);
    }
    ASSERT_TRUE(datFile.open(QIODevice::ReadOnly));
    // The failed rebuild left the old data file unchanged, byte for byte, and the user's notes.txt
    // stays.
    EXPECT_EQ(datFile.readAll(), before);
    datFile.close();
    EXPECT_TRUE(notes.exists());
    EXPECT_FALSE(QFileInfo::exists(LibrariesPath + QStringLiteral(".staged")));

    ASSERT_EQ(BuildSymbolLibraries().Number, 0);
    EXPECT_TRUE(recordNames(dat).contains(QStringLiteral("Wide")));
    EXPECT_TRUE(notes.exists());
    // Only Libraries is left as a folder in Program Files, so no staging folder remains after a
    // success either.
    const QStringList beside = QDir(ProgramFilesPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(beside, QStringList{QStringLiteral("Libraries")});
}

// A first build that cannot write every category puts none in place: a half set would pass
// for whole and stay. The failure keeps its cause; with room the whole set goes there with
// the stamp that marks it whole.
TEST_F(LibraryBuild, AFirstBuildThatCannotWriteEveryCategoryPutsNoneInPlace)
{
    // Power holds one small symbol. Structured holds one panel symbol with 1500 extra lines, so
    // its library files are far larger.
    ASSERT_TRUE(WriteSymbol(source(QStringLiteral("small")), Symbol()));
    Symbol large;
    large.Sub = 5;
    large.BlockName = QStringLiteral("Panel");
    const QString structured = AppendPath(SymbolsPath, QStringLiteral("Floor Plans/Structured/panel.vdf"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(structured).absolutePath()));
    ASSERT_TRUE(WriteSymbol(structured, large));
    {
        vd::Document doc;
        ASSERT_TRUE(doc.open(structured));
        for (int i = 0; i < 1500; ++i) {
            auto line = std::static_pointer_cast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &doc));
            line->setStartPoint({0, i * 0.002});
            line->setEndPoint({2, i * 0.002});
            line->setLayerName(QStringLiteral("0"));
            doc.add(line);
        }
        ASSERT_TRUE(doc.saveAs(structured));
    }
    // The largest file of each category, from a build with room.
    ASSERT_EQ(BuildSymbolLibraries().Number, 0);
    // Finds the largest file of each category. Files named for 1, 4, 7 count toward power and all
    // others toward panel.
    qint64 power = 0, panel = 0;
    for (const QFileInfo &f : QDir(LibrariesPath).entryInfoList({QStringLiteral("*.dat"), QStringLiteral("*.vdf")}, QDir::Files)) {
        qint64 &largest = f.fileName().startsWith(GETLIBRARYNAMEFROMCATEGORIES(1, 4, 7)) ? power : panel;
        largest = std::max(largest, f.size());
    }
    ASSERT_LT(power, panel);
    // The folder is emptied so that the next build is a first build.
    ASSERT_TRUE(QDir(LibrariesPath).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(LibrariesPath));

    ErrorInfo failed;
    {
        // A limit halfway between the two largest files lets the power files be written but not
        // the panel's, so the build fails partway through.
        const FileSizeLimit limit(rlim_t((power + panel) / 2));
        ASSERT_TRUE(limit.ok());
        failed = BuildSymbolLibraries();
    }
    EXPECT_NE(failed.Number, 0);
    // The result is not -2, because this is a write failure and not a rejected symbol. The
    // description gives the size reason.
    EXPECT_NE(failed.Number, -2);
    EXPECT_TRUE(failed.Description.contains(QStringLiteral("larger than the system allows"))) << failed.Description.toStdString();
    // No file from the category that did fit is left in place, and the folder is not marked as a
    // whole set.
    EXPECT_TRUE(QDir(LibrariesPath).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(HoldsWholeLibrarySet(LibrariesPath));
    EXPECT_FALSE(QFileInfo::exists(LibrariesPath + QStringLiteral(".staged")));

    ASSERT_EQ(BuildSymbolLibraries().Number, 0);
    // With room, the whole set goes in, and both categories get their data files.
    EXPECT_TRUE(HoldsWholeLibrarySet(LibrariesPath));
    for (long sub : {4L, 5L})
        EXPECT_TRUE(QFileInfo::exists(libraryFile(GETLIBRARYNAMEFROMCATEGORIES(1, sub, 7) + QStringLiteral(".dat")))) << sub;
}

// The libraries the installation ships go into place whole, and only while the symbol
// drawings and the measurement system are those they were built from; a failed copy leaves
// the folder as it was, and the user's other files there stay.
TEST_F(LibraryBuild, InstalledLibrariesAreCopiedWholeOnlyWhileTheyFit)
{
    ASSERT_TRUE(WriteSymbol(source(QStringLiteral("good")), Symbol()));
    const QString installed = home.file(QStringLiteral("share/Libraries"));
    // Ships a library set built from the current drawings. One symbol gives a data file, an icon
    // file and a cache file.
    ASSERT_EQ(WriteInstalledLibraries(SymbolsPath, installed, 0).Number, 0);
    const QStringList shipped = QDir(installed).entryList({QStringLiteral("*.dat"), QStringLiteral("*.vdf")}, QDir::Files);
    ASSERT_EQ(shipped.size(), 3);
    ASSERT_TRUE(QDir().mkpath(LibrariesPath));
    QFile notes(libraryFile(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("kept");
    notes.close();
    // Checks that a refused copy left only the user's notes.txt and no staging folder.
    const auto untouched = [&] {
        EXPECT_EQ(QDir(LibrariesPath).entryList(QDir::Files), QStringList{QStringLiteral("notes.txt")});
        EXPECT_FALSE(QFileInfo::exists(LibrariesPath + QStringLiteral(".staged")));
    };

    QString why;
    {
        // Under a 64-byte limit the copy fails, reports the size reason, and leaves the folder as
        // it was.
        const FileSizeLimit limit(64);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(CopyInstalledLibraries(installed, LibrariesPath, SymbolsPath, 0, why));
    }
    EXPECT_TRUE(why.contains(QStringLiteral("larger than the system allows"))) << why.toStdString();
    untouched();

    // A missing installed folder is refused, and so is a last argument other than the one the set
    // was built with; each refusal gives its own reason.
    EXPECT_FALSE(CopyInstalledLibraries(home.file(QStringLiteral("nowhere")), LibrariesPath, SymbolsPath, 0, why));
    EXPECT_EQ(why, QStringLiteral("no libraries are installed"));
    EXPECT_FALSE(CopyInstalledLibraries(installed, LibrariesPath, SymbolsPath, 1, why));
    EXPECT_EQ(why, QStringLiteral("the installed libraries were built from other symbol drawings"));
    Symbol wider;
    wider.BlockName = QStringLiteral("Wide");
    wider.Width = 6;
    ASSERT_TRUE(WriteSymbol(source(QStringLiteral("wide")), wider));
    // A drawing added after the set was built also blocks the copy.
    EXPECT_FALSE(CopyInstalledLibraries(installed, LibrariesPath, SymbolsPath, 0, why));
    untouched();

    ASSERT_TRUE(QFile::remove(source(QStringLiteral("wide"))));
    // A drawing of the same size changed in place is found by its content.
    QFile good(source(QStringLiteral("good")));
    ASSERT_TRUE(good.open(QIODevice::ReadWrite));
    const QByteArray original = good.readAll();
    QByteArray changed = original;
    // One bit in the middle is flipped and the size is kept, so only the content differs.
    changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 1);
    ASSERT_TRUE(good.seek(0) && good.write(changed) == changed.size());
    good.close();
    EXPECT_FALSE(CopyInstalledLibraries(installed, LibrariesPath, SymbolsPath, 0, why));
    untouched();
    // The same content with another time (an installation that does not keep the times) fits.
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write(original);
    good.close();
    ASSERT_TRUE(good.open(QIODevice::ReadWrite));
    // The original bytes with a modification time three days back are accepted, so the match goes
    // by content, not by time.
    ASSERT_TRUE(good.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    good.close();
    ASSERT_TRUE(CopyInstalledLibraries(installed, LibrariesPath, SymbolsPath, 0, why)) << why.toStdString();
    // The stamp comes along: it marks the set whole.
    EXPECT_EQ(QDir(LibrariesPath).entryList(QDir::Files),
              QStringList({QStringLiteral("Built From.txt"), QStringLiteral("notes.txt")}) + shipped);
    // Each shipped file must arrive byte for byte.
    for (const QString &name : shipped) {
        QFile a(AppendPath(installed, name)), b(libraryFile(name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll()) << name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(LibrariesPath + QStringLiteral(".staged")));
}
