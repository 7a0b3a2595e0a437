/*
 * Tests opening whole projects: the contents of the compiled templates, LoadFileProcedure with its
 * recent lists, file dialog and messages, version handling, repairs made on open, the project
 * inventory and wall fill. The ProjectTest fixture supplies helpers such as Open, Variant, Path
 * and Record together with the messages, recent and flagsShown lists it collects;
 * WithVersionRecord builds test files by opening the default template, changing it in memory,
 * saving a copy and clearing the project again. A refused open must leave the project that was
 * open untouched, and a repaired project is left modified in memory while its file on disk keeps
 * its bytes.
 */
#include "document/model/project_files.h"

#include "document/model/editing_services.h"
#include "document/model/project_inventory.h"
#include "inventory/retail_cost_percent.h"
#include "project_fixture.h"
#include "shell/core/app_paths.h"
#include "shell/core/numbers.h"

#include <QFile>
#include "shell/core/options.h"

#include <gtest/gtest.h>

namespace {
// Separator of the fields in the text values of subcategory and circuit records, as the splits
// below use it.
const QChar D(255);

// Layer names in the document's own layer order, so the comparison also checks that order.
QStringList LayerNames(const vd::Document &doc)
{
    QStringList names;
    for (const auto &l : doc.layers())
        names << l->name();
    return names;
}

// Every condition must hold; it is used after a failed default load to show that no project was
// left behind.
bool NoProject()
{
    return MainDrawing().count() == 0 && !MainView().IsShown() && PageBoundaries.size() == 1
           && PageInfos[1].Columns == 0 && VersionInfo.EditLockLevel == 2;
}

class ProjectFilesTest : public ProjectTest
{
protected:
    // The default template opened, changed in memory, written with a version record of the
    // given file version and saved under a name of the temp folder.
    QString WithVersionRecord(const QString &name, float fileVersion,
                              const std::function<void(vd::Document &)> &change = {})
    {
        // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(Open(StagedDefaultTemplate()).ok());
        VersionInfo.FileVersion = fileVersion;
        // Puts the version record with the chosen file version into the open drawing, so the saved
        // copy carries it.
        WriteVersionInfoProperties(VersionInfo, ProjectZoom);
        if (change)
            change(MainDrawing());
        EXPECT_TRUE(MainDrawing().saveAs(Path(name)));
        // Closing here means every test opens its file from no project at all.
        ClearProject();
        return Path(name);
    }
};
} // namespace

TEST_F(ProjectFilesTest, CompiledTemplatesHoldTheStandardSet)
{
    for (const QString &path : {StagedDefaultTemplate(), StagedBlankTemplate()}) {
        SCOPED_TRACE(path.toStdString());
        vd::Document doc;
        ASSERT_TRUE(doc.open(path));
        EXPECT_EQ(LayerNames(doc),
                  QStringList({"0", "PROPERTIES", "FLOORPLAN_PAPER", "FLOORPLAN_BACKGROUNDIMAGE", "FLOORPLAN", "WALLS",
                               "APPLIANCES", "PLUMBING", "POWER", "STRUCTURED", "INVOICE_PAPER", "INVOICE", "ESTIMATE_PAPER",
                               "ESTIMATE", "DOCUMENT_PAPER", "DOCUMENT", "INVENTORY_PAPER", "INVENTORY", "LABEL_PAPER",
                               "LABEL", "GENERAL", "RULERGRID_0", "RULERGRID_1"}));
        // Every layer of a template is frozen and shares one colour; only layer 0, the paper
        // layers, the ruler grid layers and the background image layer are locked.
        for (const auto &l : doc.layers()) {
            EXPECT_TRUE(l->frozen()) << l->name().toStdString();
            EXPECT_EQ(l->color(), vd::Color::index(249));
            const bool locked = l->name() == "0" || l->name().endsWith("_PAPER") || l->name().startsWith("RULERGRID")
                                || l->name() == "FLOORPLAN_BACKGROUNDIMAGE";
            EXPECT_EQ(l->locked(), locked) << l->name().toStdString();
        }

        const vd::EntityPtr inventory = Record(doc, "SYMBOLDBINFOPROPERTIES");
        ASSERT_TRUE(inventory);
        // The inventory record is present but holds no keys.
        EXPECT_EQ(inventory->xprops().count(), 0);
        EXPECT_FALSE(Record(doc, "VERSIONINFOPROPERTIES")); // the defaults of a new project apply

        const vd::EntityPtr info = Record(doc, "PROJECTINFOPROPERTIES");
        ASSERT_TRUE(info);
        EXPECT_EQ(info->xprops().count(), 9);
        // The nine keys must all be present; their values are not checked here.
        for (const char *key : {"MEASUREMENTSCALE", "DISPLAYFORMAT", "DISPLAYFORMATFRACTION", "DISPLAYFORMATACCURACY",
                                "SYMBOLLISTNOFORMAT", "SYMBOLLISTSMALLFORMAT", "SYMBOLLISTLARGEFORMAT",
                                "SYMBOLLISTFORMATFRACTION", "SCALERATIO"})
            EXPECT_TRUE(info->xprops().find(key)) << key;

        // Each of the six categories has a 34-key page record with a 1 x 1 grid and exactly the
        // two rectangles of its single page.
        for (long c = 1; c <= 6; ++c) {
            const vd::EntityPtr page = Record(doc, GetPageCategoryPropertiesName(c));
            ASSERT_TRUE(page) << c;
            EXPECT_EQ(page->xprops().count(), 34);
            EXPECT_EQ(page->xprops().find("PAGECOLUMNS")->toInt(), 1);
            EXPECT_EQ(page->xprops().find("PAGEROWS")->toInt(), 1);
            QStringList labels;
            for (const vd::EntityPtr &e : doc.entitiesOnLayer(GetCategoryPaperLayerName(c)))
                labels << e->label();
            EXPECT_EQ(labels, QStringList({"PAPER_1_1_1", "PAPERWORKRECT_1_1_1"})) << c;
        }
        for (long s = 1; s <= 5; ++s) {
            const vd::EntityPtr sub = Record(doc, GetSubCategoryPropertiesName(1, s));
            ASSERT_TRUE(sub) << s;
            // Only the first field of key "1", before the first separator, is compared: 5 for
            // subcategories 4 and 5, 1 for the others.
            EXPECT_EQ(sub->xprops().find("1")->toText().split(D).value(0), s >= 4 ? "5" : "1");
        }
        for (long s : {4L, 5L}) {
            const vd::EntityPtr circuits = Record(doc, GetCircuitPropertiesID(s));
            ASSERT_TRUE(circuits);
            ASSERT_EQ(circuits->xprops().count(), 1);
            // Subcategories 4 and 5 each have a circuit record with one entry of six separated
            // fields.
            EXPECT_EQ(circuits->xprops().at(0).toText().split(D).size(), 6);
        }
    }

    // Both templates hold the same new project.
    vd::Document a, b;
    ASSERT_TRUE(a.open(StagedDefaultTemplate()));
    ASSERT_TRUE(b.open(StagedBlankTemplate()));
    // Comparing the JSON dumps checks the two drawings as a whole.
    EXPECT_EQ(vd::drawingToJson(a), vd::drawingToJson(b));
}

TEST_F(ProjectFilesTest, TemplateReopensEqual)
{
    vd::Document original;
    ASSERT_TRUE(original.open(StagedDefaultTemplate()));
    // A save and reopen must reproduce the template exactly.
    ASSERT_TRUE(original.saveAs(Path("copy.vdf")));
    vd::Document copy;
    ASSERT_TRUE(copy.open(Path("copy.vdf")));
    EXPECT_EQ(vd::drawingToJson(original), vd::drawingToJson(copy));
}

TEST_F(ProjectFilesTest, OpeningTheDefaultTemplate)
{
    // folder and name are passed by reference and may be rewritten by LoadFileProcedure.
    QString folder = QFileInfo(StagedDefaultTemplate()).absolutePath(), name = "Default New Project.vdf";
    const QString folderBefore = folder;
    const ErrorInfo r = LoadFileProcedure(true, folder, name, true, false);
    ASSERT_TRUE(r.ok()) << r.Description.toStdString();
    EXPECT_EQ(name, "");              // a new, unnamed project
    EXPECT_EQ(folder, folderBefore);  // the folder is left alone
    EXPECT_TRUE(recent.isEmpty());    // the default template is not a recent template
    EXPECT_TRUE(messages.isEmpty());

    // Opening a template does not count as a change, so the new project starts unmodified.
    EXPECT_FALSE(MainDrawing().modified());
    EXPECT_TRUE(MainView().IsShown());
    EXPECT_EQ(CurrentCategory.MainCategory, 1);
    EXPECT_EQ(VersionInfo.EditLockLevel, 2);
    EXPECT_EQ(VersionInfo.PrintLockLevel, 1);
    EXPECT_EQ(VersionInfo.ExportLockLevel, -1);
    EXPECT_EQ(PageInfos[1].Orientation, 2);
    EXPECT_EQ(PageInfos[3].PaperName, "Letter");
    // One landscape Letter page for Floor Plans: entry 1 runs from the origin to 11 by 8.5.
    ASSERT_EQ(PageBoundaries.size(), 2u);
    EXPECT_EQ(PageBoundaries[1], (PageRect{0, 0, 11, 8.5}));
    EXPECT_EQ(ProjectInfo.ScaleRatio[1], 48);
    EXPECT_EQ(ProjectMeasurement.ScaleRatio[1], 48);
    EXPECT_EQ(ProjectMeasurement.DisplayFormat[0], 7);
    // Floor Plans shown: its layers thawed, the other categories frozen.
    EXPECT_FALSE(MainDrawing().layers().find("FLOORPLAN_PAPER")->frozen());
    EXPECT_FALSE(MainDrawing().layers().find("POWER")->frozen());
    EXPECT_TRUE(MainDrawing().layers().find("INVOICE")->frozen());
    // The template stores a view for category 1, which is taken over on open.
    EXPECT_NE(ProjectZoom[1].ViewSize, NoStoredView);
}

TEST_F(ProjectFilesTest, OtherTemplatesAndProjectsGoOnTheirRecentLists)
{
    // A template other than the default goes on the recent list with a T prefix; opened as a
    // project, the same file is added with a P prefix.
    const QString tpl = Variant("Kitchen.vdf", [](vd::Document &) {});
    ASSERT_TRUE(Open(tpl).ok());
    EXPECT_EQ(recent, QStringList({"T " + Path("Kitchen.vdf")}));

    QString folder = "/elsewhere", name = "Kitchen.vdf";
    folder = QFileInfo(tpl).absolutePath();
    ASSERT_TRUE(LoadFileProcedure(false, folder, name, true, false).ok());
    EXPECT_EQ(name, "Kitchen.vdf");
    EXPECT_EQ(recent.last(), "P " + Path("Kitchen.vdf"));
}

TEST_F(ProjectFilesTest, OpenEdgeCases)
{
    // 1.3 counts as newer than the program and is refused, while 1.0 and 1.01 are older formats
    // that still open.
    const QString newer = WithVersionRecord("newer.vdf", 1.3f);
    const QString v10 = WithVersionRecord("v10.vdf", 1.0f);
    const QString v101 = WithVersionRecord("v101.vdf", 1.01f);
    // Without OWNERNOTE the version record is incomplete, which surfaces as a run-time error.
    const QString noNote = WithVersionRecord("nonote.vdf", 1.2f, [](vd::Document &doc) {
        Record(doc, "VERSIONINFOPROPERTIES")->xprops().remove("OWNERNOTE");
    });
    const QString noInventory = Variant("noinventory.vdf", [](vd::Document &doc) { doc.erase(Record(doc, "SYMBOLDBINFOPROPERTIES")); });
    // A file that begins like a drawing but cannot be read as one.
    const QString damaged = Path("damaged.vdf");
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("QVDF\r\n\x1a\n this is not a drawing");
    }

    struct Case
    {
        QString path;
        long number;       // 0 success; otherwise the error number (any positive for a run-time error)
        QString messageStart; // "" for no message
        QString description;  // start of the description
    };
    const QString loadError = "Error Loading File: The following error occurred while trying to load the file ";
    // Negative numbers are the program's own refusals; 1 stands for any positive run-time error
    // number and is only checked to be above 0.
    const std::vector<Case> cases{
        {newer, -1, "Newer File Format: The file being loaded was created with a newer version of the program", "The file being loaded"},
        {v10, 0, "", ""},
        {v101, 0, "", ""},
        {noNote, 1, loadError + "nonote.vdf:", "The version record of the file has no key \"OWNERNOTE\"."},
        {noInventory, 1, loadError + "noinventory.vdf:", "The file has no project inventory record (SYMBOLDBINFOPROPERTIES)"},
        {damaged, -3, loadError + "damaged.vdf:", "Error loading the project file. The file"},
        {Path("missing.vdf"), -2, loadError + "missing.vdf:", "File not found."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        messages.clear();
        // Snapshot of the open project, compared byte for byte after a refused open.
        const QByteArray before = vd::writeDrawing(MainDrawing());
        // The third argument shows errors; the checks after the loop contrast it with false.
        const ErrorInfo r = Open(c.path, false, true);
        if (c.number > 0)
            EXPECT_GT(r.Number, 0);
        else
            EXPECT_EQ(r.Number, c.number);
        if (c.description.isEmpty())
            EXPECT_TRUE(r.Description.isEmpty());
        else
            EXPECT_TRUE(r.Description.startsWith(c.description)) << r.Description.toStdString();
        if (c.messageStart.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty());
        } else {
            ASSERT_EQ(messages.size(), 1); // exactly one message, also for the newer format
            EXPECT_TRUE(messages[0].startsWith(c.messageStart)) << messages[0].toStdString();
            // The shown message carries the returned description in full.
            EXPECT_TRUE(messages[0].contains(r.Description));
        }
        if (r.Number != 0) {
            // Refused before the open project was closed: that project stays as it was.
            EXPECT_TRUE(LoadFileKeptProject());
            EXPECT_TRUE(vd::writeDrawing(MainDrawing()) == before);
        }
    }

    // Without the show-errors flag only the newer-format message is shown.
    messages.clear();
    // With the show-errors flag false a load error adds no message, yet the newer-format refusal
    // still shows its one.
    EXPECT_NE(Open(noInventory, true, false).Number, 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(Open(newer, true, false).Number, -1);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(ProjectFilesTest, VersionOneZeroShowsTheWiresOfEveryCircuit)
{
    // Adds a "Second" entry to both circuit records, saved with 1 as its third field and 2 as its
    // first.
    const auto addCircuits = [](vd::Document &doc) {
        for (long s : {4L, 5L})
            Record(doc, GetCircuitPropertiesID(s))->xprops().add(vd::XProp::text("Second", QString("2") + D + "1" + D + "1" + D + "0" + D + "0" + D));
    };
    struct Case
    {
        float version;
        const char *flags; // part 3 of "Second" after opening
    };
    // Only a file of version 1.0 has the third field changed, from 1 to 5; 1.01 and 1.2 keep 1,
    // and the first field stays 2 in every case.
    for (const Case &c : {Case{1.0f, "5"}, Case{1.01f, "1"}, Case{1.2f, "1"}}) {
        // The version goes into the file name, so each case saves its own file.
        const QString path = WithVersionRecord(QString("circuits%1.vdf").arg(c.version), c.version, addCircuits);
        ASSERT_TRUE(Open(path, false).ok());
        for (long s : {4L, 5L})
            EXPECT_EQ(GetXpropFromPropertyObjectProcedure(Record(GetCircuitPropertiesID(s)), "Second", 3).toString(), c.flags)
                << c.version;
        EXPECT_EQ(GetXpropFromPropertyObjectProcedure(Record("CIRCUITPROPERTIES_4"), "Second", 1).toString(), "2");
    }
}

TEST_F(ProjectFilesTest, MissingVersionRecordTakesTheDefaults)
{
    // A project open before the template must not pass on its header or its values.
    const QString project = WithVersionRecord("locked.vdf", 1.2f, [](vd::Document &doc) {
        // The saved project differs from the defaults in edit lock level, retail cost percent and
        // owner name.
        const vd::EntityPtr rec = Record(doc, "VERSIONINFOPROPERTIES");
        rec->xprops().setValue("EDITLOCKLEVEL", 1);
        rec->xprops().setValue("RETAILCOSTPERCENT", 30.0);
        rec->xprops().setValue("OWNERNAME", QString("Owner"));
    });
    ASSERT_TRUE(Open(project, false).ok());
    EXPECT_EQ(VersionInfo.EditLockLevel, 1);
    EXPECT_EQ(RetailCostPercent, 30);
    EXPECT_FALSE(MainView().IsShown()); // display level 1 does not show the drawing

    // The default template has no version record, so every value must return to the defaults
    // instead of staying from locked.vdf.
    ASSERT_TRUE(Open(StagedDefaultTemplate()).ok());
    EXPECT_EQ(VersionInfo.EditLockLevel, 2);
    EXPECT_EQ(VersionInfo.PrintLockLevel, 1);
    EXPECT_EQ(VersionInfo.ExportLockLevel, -1);
    EXPECT_EQ(VersionInfo.OwnerName, "");
    EXPECT_FLOAT_EQ(VersionInfo.FileVersion, 1.2f);
    EXPECT_EQ(RetailCostPercent, 0);
    EXPECT_FLOAT_EQ(SymbolsPointSize, 0.2f);
}

TEST_F(ProjectFilesTest, RepairsOnOpen)
{
    const QString path = Variant("repair.vdf", [](vd::Document &doc) {
        // A scale ratio of 0:48 is outside the accepted 1:1 to 1:9999.
        Record(doc, "PROJECTINFOPROPERTIES")->xprops().setValue("SCALERATIO", QVariantList{0.0, 48.0, 0.0});
        doc.erase(Record(doc, "INVOICEPROPERTIES"));
        Record(doc, "LABELPROPERTIES")->xprops().setValue("PAGEROWS", 0);
        Record(doc, "DOCUMENTPROPERTIES")->xprops().setValue("PAGECOLUMNS", 0);
        Record(doc, "DOCUMENTPROPERTIES")->xprops().setValue("PAPERNAME", QString("A4"));
        Record(doc, "DOCUMENTPROPERTIES")->xprops().setValue("PAPERWIDTH", 8.27);
        // A paper width far too large to be a real paper.
        Record(doc, "ESTIMATEPROPERTIES")->xprops().setValue("PAPERWIDTH", 1e39);
        Record(doc, "ESTIMATEPROPERTIES")->xprops().setValue("PAPERNAME", QString("Huge"));
    });
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are kept to show afterwards that the repairs are not written to disk.
    const QByteArray bytes = file.readAll();
    file.close();
    ASSERT_TRUE(Open(path, false).ok()); // as a project: a template is told as one
    // The bad ratio becomes 1:1 in the project info, the measurement settings and the record
    // alike.
    EXPECT_EQ(ProjectInfo.ScaleRatio[0], 1);
    EXPECT_EQ(ProjectInfo.ScaleRatio[1], 1);
    EXPECT_EQ(ProjectInfo.ScaleRatioValue, 1);
    EXPECT_EQ(ProjectMeasurement.ScaleRatio[1], 1);
    EXPECT_EQ(Record("PROJECTINFOPROPERTIES")->xprops().find("SCALERATIO")->toPoint()[1], 1);

    // The missing record is made again with the created defaults and its single page is laid out.
    const vd::EntityPtr invoice = Record("INVOICEPROPERTIES");
    ASSERT_TRUE(invoice);
    EXPECT_EQ(invoice->xprops().count(), 34);
    PageInfo created = CreatedPageInfo();
    created.PageSelectionBits = created.ExportSelectionBits = 0b10; // its page gained, ticked for both
    EXPECT_EQ(PageInfos[3], created);
    EXPECT_EQ(invoice->xprops().find("PAPERNAME")->toText(), "Generic Letter");
    EXPECT_EQ(MainDrawing().entitiesOnLayer("INVOICE_PAPER").size(), 2u);

    // A zero row or column count is raised to 1, while the rest of the record, such as the A4
    // paper, is kept.
    EXPECT_EQ(PageInfos[6].Rows, 1);
    EXPECT_EQ(PageInfos[2].Columns, 1);
    EXPECT_EQ(PageInfos[2].PaperName, "A4"); // a page record keeps its paper
    EXPECT_EQ(Record("DOCUMENTPROPERTIES")->xprops().find("PAGECOLUMNS")->toInt(), 1);
    // The absurd width resets that category's paper to Generic Letter, 8.5 wide.
    EXPECT_EQ(PageInfos[4].PaperWidth, 8.5f);
    EXPECT_EQ(Record("ESTIMATEPROPERTIES")->xprops().find("PAPERNAME")->toText(), "Generic Letter");

    // Every repair is told at once, and the project is left for the user to save.
    ASSERT_EQ(messages.size(), 1);
    const QString &shown = messages[0];
    // Each repaired record gets its own line naming the category, what was wrong and the value now
    // used.
    for (const char *line : {"\n- Scale ratio: repaired: it is 0:48, not a ratio from 1:1 to 1:9999: now 1:1",
                             "\n- Page setup of Documents: repaired: it had no pages: now 1 column x 1 row (1 page)",
                             "\n- Page setup of Invoices: made again: it was missing; now 1 page of Generic Letter",
                             "\n- Page setup of Estimates: repaired: its paper is 1e+39 inches, no paper: now Generic Letter",
                             "\n- Page setup of Labels: repaired: it had no pages: now 1 column x 1 row (1 page)"})
        EXPECT_TRUE(shown.contains(line)) << line << "\n" << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("Damaged Project: \"repair.vdf\" is damaged")) << shown.toStdString();
    // The repairs leave the drawing modified while the file still holds its original bytes.
    EXPECT_TRUE(MainDrawing().modified());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}

TEST_F(ProjectFilesTest, ProjectInventoryKeysAreKeptWhileOpen)
{
    const QString path = Variant("inventory.vdf", [](vd::Document &doc) {
        const vd::EntityPtr rec = Record(doc, "SYMBOLDBINFOPROPERTIES");
        for (int i = 1; i <= 6; ++i)
            rec->xprops().add(vd::XProp::text(QString("ITEM1_%1").arg(i), QString::number(i)));
    });
    ASSERT_TRUE(Open(path).ok());
    // Opening takes the inventory keys out of the record into memory, leaving the record empty;
    // SaveSymbolDBInfoArray puts all six back.
    EXPECT_EQ(Record("SYMBOLDBINFOPROPERTIES")->xprops().count(), 0);
    // The six ITEM1_ keys make up a single inventory entry.
    EXPECT_EQ(SymbolDBInfoCount(), 1);
    SaveSymbolDBInfoArray();
    EXPECT_EQ(Record("SYMBOLDBINFOPROPERTIES")->xprops().count(), 6);
    ClearProject();
    // Closing the project also empties the inventory held in memory.
    EXPECT_EQ(SymbolDBInfoCount(), 0);
}

TEST_F(ProjectFilesTest, DialogChoiceAndCancel)
{
    ASSERT_TRUE(Open(StagedDefaultTemplate()).ok());
    const int entities = MainDrawing().count();
    QStringList offered;
    // Records each offer and cancels by returning false.
    ProjectServices.ChooseProjectFile = [&](bool isTemplate, QString &folder, QString &name) {
        offered << QString("%1 %2").arg(isTemplate ? "template" : "project", name);
        return false;
    };
    QString folder = "/somewhere", name = "House";
    // Cancelling still returns success, with LoadFileWasCancelled set; the dialog is offered the
    // name with .vdf added, while name itself is left as it was.
    EXPECT_TRUE(LoadFileProcedure(false, folder, name, true, true).ok());
    EXPECT_TRUE(LoadFileWasCancelled());
    EXPECT_EQ(offered, QStringList({"project House.vdf"}));
    EXPECT_EQ(MainDrawing().count(), entities); // the open project stays
    EXPECT_EQ(name, "House");

    ProjectServices.ChooseProjectFile = [&](bool, QString &f, QString &n) {
        f = QFileInfo(StagedDefaultTemplate()).absolutePath();
        n = "Default New Project.vdf";
        return true;
    };
    folder.clear();
    // With folder and name empty the chooser is consulted, and its choice is written back into
    // both.
    name.clear();
    EXPECT_TRUE(LoadFileProcedure(false, folder, name, true, false).ok());
    EXPECT_FALSE(LoadFileWasCancelled());
    EXPECT_EQ(name, "Default New Project.vdf");
    EXPECT_EQ(folder, QFileInfo(StagedDefaultTemplate()).absolutePath());
}

TEST_F(ProjectFilesTest, DefaultNewProject)
{
    // LoadDefaultNewProject looks for Default New Project.vdf in TemplatesPath.
    TemplatesPath = QFileInfo(StagedDefaultTemplate()).absolutePath();
    // Set below the template's version to show that loading brings it back to 1.2.
    VersionInfo.FileVersion = 1.0f;
    EXPECT_TRUE(LoadDefaultNewProject().ok());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_GT(MainDrawing().count(), 0);
    EXPECT_FLOAT_EQ(VersionInfo.FileVersion, 1.2f);

    // A folder that does not exist, so the load fails with -2.
    TemplatesPath = home.file("no templates here");
    EXPECT_EQ(LoadDefaultNewProject().Number, -2);
    ASSERT_EQ(messages.size(), 1);
    // The message names the error, the searched folder and file, and whether each exists.
    const QString expected = "Default New Project Error: The following error was encountered while loading the default new "
                             "project:\r\n\r\nError code: -2\r\nError Description: File not found.\r\n\r\nThe path being "
                             "searched is:\r\n"
                             + TemplatesPath + "\r\nThe path exists = False\r\n\r\nThe file name is: Default New "
                                               "Project.vdf\r\nThe file exists = False";
    EXPECT_EQ(messages[0], expected);
    EXPECT_EQ(flagsShown[0], 48);
    // After the failed load no project remains open.
    EXPECT_TRUE(NoProject());
}

TEST_F(ProjectFilesTest, WallsOpenFilledAsTheWallFillTypeSays)
{
    // The user's setting is kept so it can be restored after the loop.
    const long userFill = WallFillType;
    // Each fill type is tried in turn: the file is saved with one and reopened while the global
    // holds the other.
    for (const long type : {1L, 0L}) {
        // A project saved with the fill type, holding a wall drawn the other way.
        ASSERT_TRUE(Open(StagedDefaultTemplate()).ok());
        WallFillType = type;
        WriteVersionInfoProperties(VersionInfo, ProjectZoom);
        auto wall = vd::createEntity(vd::EntityKind::Polyline, &MainDrawing());
        vd::entityCast<vd::PolylineEnt>(wall)->setVertices({{1, 1, 0}, {4, 1, 0}, {4, 1.25, 0}, {1, 1.25, 0}, {1, 1, 0}});
        wall->setLabel("1,1,1,1,1,0,1,0,0,0,6,144,Stud Wall,Walls,0,KEY,Walls,0,");
        wall->setLayerName("WALLS");
        // Fill mode opposite to the type, so opening has a wall to correct.
        wall->setFillMode(type == 0 ? 1 : 0);
        MainDrawing().add(wall);
        ASSERT_TRUE(MainDrawing().saveAs(Path("walls.vdf")));
        // The global is flipped so only the setting stored in the file can bring it back.
        WallFillType = 1 - type;

        ASSERT_TRUE(Open(Path("walls.vdf"), false).ok());
        // The file's fill type is taken over and each wall gets that fill mode, without the
        // drawing being marked modified.
        EXPECT_EQ(WallFillType, type);
        int walls = 0;
        MainDrawing().forEach([&](const vd::EntityPtr &e) {
            if (e->label().startsWith("1,1,1,1,1")) {
                ++walls;
                EXPECT_EQ(e->fillMode(), type);
            }
        });
        EXPECT_EQ(walls, 1);
        EXPECT_FALSE(MainDrawing().modified());
    }
    WallFillType = userFill;
}
