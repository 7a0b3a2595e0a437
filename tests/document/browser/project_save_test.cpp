/*
 * Tests SaveFileProcedure and its round trip through LoadFileProcedure on a project built from the
 * staged default template. SetUp swaps the undo-reset, caption and save-dialog hooks for lambdas
 * that count or record each call, then clears the inherited message and recent-file logs so only
 * the test's own save shows up. FillProject builds a drawing with used and unused styles, blocks
 * and pictures, four ruler inserts and non-default project records. The cases check that the file
 * leaves out rulers and unused items while the open drawing keeps them. They also check that a
 * failed save leaves the old file and everything in memory untouched, and how the older-version
 * question, the dialog and templates behave.
 */
#include "document/model/project_save.h"

#include "document/model/project_fixture.h"
#include "document/model/project_inventory.h"
#include "shell/core/app_paths.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>

namespace {
// Encodes a 4x4 blue picture as PNG in memory, so image-table entries hold real picture bytes.
QByteArray PngBytes()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    // An unopenable file yields an empty array, so comparing against earlier bytes also catches a
    // deleted file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Serialising the whole drawing to JSON lets the tests compare in-memory states byte for byte
// before and after a failed save.
QByteArray DrawingJson(const vd::Document &doc) { return QJsonDocument(vd::drawingToJson(doc)).toJson(); }

// Matches inserts whose block name starts with RULER in any case, which covers both RULER_n and
// RULERGRID_n.
bool IsRuler(const vd::EntityPtr &e)
{
    const auto insert = vd::entityCast<vd::InsertEnt>(e);
    return insert && insert->blockName().toUpper().startsWith(QStringLiteral("RULER"));
}

class ProjectSaveTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        ResetProjectSaveServices();
        ProjectServices.ResetUndoCaptions = [this] { ++undoClears; };
        ProjectServices.SetMainCaption = [this](const QString &name) { caption = name; };
        // Logs "project " or "template " plus folder|name as passed in. An empty chosenName acts
        // as a cancel; otherwise the dialog answers with the files folder and chosenName.
        SaveServices.ChooseSaveFile = [this](bool isTemplate, QString &folder, QString &name) {
            dialogs << (isTemplate ? QStringLiteral("template ") : QStringLiteral("project ")) + folder + QLatin1Char('|') + name;
            if (chosenName.isEmpty())
                return false;
            folder = home.file("files");
            name = chosenName;
            return true;
        };
        // Opening the template supplies the project records such as the inventory one; the logs
        // are cleared afterwards so the open itself is not counted.
        ASSERT_TRUE(Open(StagedDefaultTemplate()).ok());
        messages.clear();
        recent.clear();
        undoClears = 0;
    }
    void TearDown() override
    {
        ResetProjectSaveServices();
        // The inventory keys are global, so they are emptied to keep one test's keys out of the
        // next.
        SymbolDBInfoKeys.clear();
        ProjectTest::TearDown();
    }

    // A drawing with what a project holds: styles, blocks and pictures in use and unused,
    // both rulers, and project records with values of their own.
    void FillProject()
    {
        vd::Document &doc = MainDrawing();
        doc.textStyles().add(QStringLiteral("USED TEXT"));
        doc.textStyles().add(QStringLiteral("UNUSED TEXT"));
        doc.dimStyles().add(QStringLiteral("UNUSED DIM"));
        doc.images().add(QStringLiteral("used.png"), PngBytes());
        doc.images().add(QStringLiteral("unused.png"), PngBytes());
        vd::Block *symbol = doc.blocks().add(QStringLiteral("OUTLET"));
        symbol->add(vd::createEntity(vd::EntityKind::Circle, nullptr));
        vd::Block *unused = doc.blocks().add(QStringLiteral("UNUSED BLOCK"));
        unused->add(vd::createEntity(vd::EntityKind::Line, nullptr));

        auto line = vd::createEntity(vd::EntityKind::Line, &doc);
        line->setLayerName(QStringLiteral("FLOORPLAN"));
        line->setLabel(QStringLiteral("1,0,-1"));
        line->xprops().add(vd::XProp::text(QStringLiteral("NOTE"), QStringLiteral("kept")));
        doc.add(line);
        auto text = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &doc));
        text->setTextString(QStringLiteral("Kitchen"));
        text->setStyleName(QStringLiteral("USED TEXT"));
        doc.add(text);
        auto insert = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &doc));
        insert->setBlockName(QStringLiteral("OUTLET"));
        insert->setLayerName(QStringLiteral("POWER"));
        doc.add(insert);
        auto image = vd::entityCast<vd::ImageEnt>(vd::createEntity(vd::EntityKind::Image, &doc));
        image->setImageFileName(QStringLiteral("used.png"));
        doc.add(image);

        // Two of each ruler kind gives four ruler inserts: grid rulers sit on a layer of their own
        // name, the others on GENERAL.
        for (int n = 0; n < 2; ++n) {
            for (const QString &name : {QStringLiteral("RULER_%1").arg(n), QStringLiteral("RULERGRID_%1").arg(n)}) {
                vd::Block *b = doc.blocks().add(name);
                b->add(vd::createEntity(vd::EntityKind::Line, nullptr));
                auto ruler = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &doc));
                ruler->setBlockName(name);
                ruler->setLayerName(name.startsWith(QStringLiteral("RULERGRID")) ? name : QStringLiteral("GENERAL"));
                doc.add(ruler);
            }
        }

        // Non-default values so the reload test can tell that they came back from the file.
        VersionInfo.OwnerName = QStringLiteral("Pat Owner");
        ProjectInfo.ScaleRatio[0] = 1;
        ProjectInfo.ScaleRatio[1] = 48;
        PageInfos[1].PrinterName = QStringLiteral("Plotter");
        PageInfos[3].PageSelectionBits = 2;
        // One text and one int32 key; a save writes them into the SYMBOLDBINFOPROPERTIES record.
        SymbolDBInfoKeys = {vd::XProp::text(QStringLiteral("ITEM1_1"), QStringLiteral("first")),
                            vd::XProp::int32(QStringLiteral("ITEM1_2"), 7)};
        doc.setModified(true);
    }

    ErrorInfo Save(QString &folder, QString &name, bool isTemplate = false, bool forceDialog = false)
    {
        // folder and name are in-out: the procedure can rewrite them, e.g. "Plan" becomes
        // "Plan.vdf".
        return SaveFileProcedure(isTemplate, folder, name, true, forceDialog);
    }

    int undoClears = 0;
    QString caption;
    QString chosenName;
    QStringList dialogs;
};
} // namespace

TEST_F(ProjectSaveTest, SaveThenReopenKeepsEveryRecordAndEntity)
{
    FillProject();
    vd::Document &doc = MainDrawing();
    const auto rulers = [&] {
        int n = 0;
        doc.forEach([&](const vd::EntityPtr &e) { n += IsRuler(e) ? 1 : 0; });
        return n;
    };
    ASSERT_EQ(rulers(), 4);
    // One object selected (its transient look) and one hidden: only the hidden one is kept.
    std::vector<vd::EntityPtr> marked;
    // Takes the first two non-ruler entities that are not already highlighted. Highlight 1 is a
    // selection look that must not reach the file; highlight 2 marks a hidden object that must be
    // kept.
    doc.forEach([&](const vd::EntityPtr &e) {
        if (!IsRuler(e) && e->highLight() == 0 && marked.size() < 2)
            marked.push_back(e);
    });
    ASSERT_EQ(marked.size(), 2u);
    marked[0]->setHighLight(1);
    marked[1]->setHighLight(2);
    QString folder = home.file("files"), name = QStringLiteral("Plan");
    const ErrorInfo saved = Save(folder, name);
    ASSERT_TRUE(saved.ok()) << saved.Description.toStdString();
    const QString path = home.file("files/Plan.vdf");
    EXPECT_EQ(name, "Plan.vdf");
    EXPECT_EQ(folder, home.file("files"));
    // A project save adds a recent entry of "P " plus the full path.
    EXPECT_EQ(recent, QStringList{"P " + path});
    EXPECT_EQ(caption, "Plan.vdf");
    EXPECT_FALSE(doc.modified());
    EXPECT_EQ(undoClears, 1);
    EXPECT_TRUE(messages.isEmpty());

    // The open drawing keeps its rulers and styles; its inventory record is empty again.
    EXPECT_EQ(rulers(), 4);
    EXPECT_NE(doc.textStyles().find(QStringLiteral("UNUSED TEXT")), nullptr);
    // The keys go to the file only; the open drawing's inventory record is left empty again after
    // the save.
    EXPECT_TRUE(Record(QStringLiteral("SYMBOLDBINFOPROPERTIES"))->xprops().isEmpty());

    // The file: no rulers, nothing unused, everything else.
    vd::Document file;
    ASSERT_TRUE(file.open(path));
    for (const char *gone : {"RULER_0", "RULER_1", "RULERGRID_0", "RULERGRID_1", "UNUSED BLOCK"})
        EXPECT_EQ(file.blocks().find(QString::fromLatin1(gone)), nullptr) << gone;
    EXPECT_NE(file.blocks().find(QStringLiteral("OUTLET")), nullptr);
    EXPECT_EQ(file.textStyles().find(QStringLiteral("UNUSED TEXT")), nullptr);
    EXPECT_NE(file.textStyles().find(QStringLiteral("USED TEXT")), nullptr);
    EXPECT_EQ(file.dimStyles().find(QStringLiteral("UNUSED DIM")), nullptr);
    EXPECT_EQ(file.images().find(QStringLiteral("unused.png")), nullptr);
    EXPECT_NE(file.images().find(QStringLiteral("used.png")), nullptr);
    int kept = 0;
    doc.forEach([&](const vd::EntityPtr &e) {
        const vd::EntityPtr stored = file.findByHandle(e->handle());
        if (IsRuler(e)) {
            EXPECT_EQ(stored, nullptr);
            return;
        }
        ++kept;
        ASSERT_NE(stored, nullptr) << e->typeName().toStdString();
        EXPECT_EQ(stored->typeName(), e->typeName());
        EXPECT_EQ(stored->layerName(), e->layerName());
        EXPECT_EQ(stored->label(), e->label());
        // The inventory record is skipped here because memory now holds it empty while the file's
        // copy holds the two keys.
        if (e->layerName() != QStringLiteral("PROPERTIES") || e->label() != QStringLiteral("SYMBOLDBINFOPROPERTIES")) {
            EXPECT_TRUE(stored->xprops() == e->xprops()) << e->label().toStdString();
        }
    });
    // Equal counts mean the file holds every non-ruler entity and nothing more.
    EXPECT_EQ(file.count(), kept);
    EXPECT_EQ(file.findByHandle(marked[0]->handle())->highLight(), 0);
    EXPECT_EQ(file.findByHandle(marked[1]->handle())->highLight(), 2);
    EXPECT_EQ(marked[0]->highLight(), 1); // the open drawing keeps its selection
    const vd::EntityPtr inventory = Record(file, QStringLiteral("SYMBOLDBINFOPROPERTIES"));
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(inventory->xprops().count(), 2);

    // Reopened, the project is what was saved.
    ClearProject();
    VersionInfo.OwnerName.clear();
    QString openFolder = home.file("files"), openName = QStringLiteral("Plan.vdf");
    ASSERT_TRUE(LoadFileProcedure(false, openFolder, openName, true, false).ok());
    EXPECT_EQ(VersionInfo.OwnerName, "Pat Owner");
    // The save stamps version 1.2, which the reload reports.
    EXPECT_FLOAT_EQ(VersionInfo.FileVersion, 1.2f);
    EXPECT_EQ(ProjectInfo.ScaleRatio[1], 48);
    EXPECT_EQ(PageInfos[1].PrinterName, "Plotter");
    EXPECT_EQ(PageInfos[3].PageSelectionBits, 2);
    ASSERT_EQ(SymbolDBInfoKeys.size(), 2u);
    EXPECT_EQ(SymbolDBInfoKeys[0].toText(), "first");
    // Every entity in the file must come back under the same handle with the same type.
    file.forEach([&](const vd::EntityPtr &e) {
        const vd::EntityPtr back = MainDrawing().findByHandle(e->handle());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->typeName(), e->typeName());
    });
}

TEST_F(ProjectSaveTest, AFailedSaveLeavesTheOldFileAndTheProjectAsTheyWere)
{
    FillProject();
    QString folder = home.file("files"), name = QStringLiteral("Plan.vdf");
    ASSERT_TRUE(Save(folder, name).ok());
    const QString path = home.file("files/Plan.vdf");
    // Bytes of a good save, which every failing case below must leave untouched.
    const QByteArray before = FileBytes(path);
    ASSERT_FALSE(before.isEmpty());

    struct Case
    {
        const char *what;
        std::function<void()> arrange;
        QString folder, name;
        QString error, reason; // the message names the folder between them
    };
    const std::vector<Case> cases = {
        {"the write stops half-way",
         [] {
             // Writes half the bytes and then reports failure, so the old file would be damaged if
             // the save wrote straight over it.
             SaveServices.WriteBytes = [](QIODevice &file, const QByteArray &bytes) {
                 file.write(bytes.left(bytes.size() / 2));
                 return qint64(-1);
             };
         },
         home.file("files"), "Plan.vdf", "Cannot create file.", "Unknown error"},
        {"the folder is gone", [] {}, home.file("files/missing"), "Plan.vdf", "All or part of the path is invalid.",
         "No such file or directory."},
        {"a folder stands where the file goes", [&] { QDir().mkpath(home.file("files/Taken.vdf")); },
         home.file("files"), "Taken.vdf", "The file could not be accessed.", "\"Taken.vdf\" is a folder."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the hooks so a failing writer from an earlier case does not leak into this one;
        // arrange then installs this case's setup.
        ResetProjectSaveServices();
        c.arrange();
        // Changes since the last save.
        vd::Document &doc = MainDrawing();
        // Each case makes fresh unsaved changes to the drawing, owner, inventory and version, then
        // snapshots them to compare after the failed save.
        auto extra = vd::createEntity(vd::EntityKind::Circle, &doc);
        doc.add(extra);
        VersionInfo.OwnerName = QStringLiteral("Changed Owner");
        SymbolDBInfoKeys.push_back(vd::XProp::text(QStringLiteral("ITEM9_1"), QStringLiteral("new")));
        VersionInfo.FileVersion = 1.2f;
        doc.setModified(true);
        const QByteArray memory = DrawingJson(doc);
        const std::vector<vd::XProp> inventory = SymbolDBInfoKeys;
        messages.clear();
        recent.clear();
        undoClears = 0;
        caption.clear();

        QString f = c.folder, n = c.name;
        const ErrorInfo r = Save(f, n);
        EXPECT_EQ(r.Number, -1);
        // The description joins the error, a blank line, the folder and the reason with CRLF
        // breaks.
        const QString description = c.error + "\r\n\r\nFolder: " + c.folder + "\r\nReason: " + c.reason;
        EXPECT_EQ(r.Description, description);
        EXPECT_EQ(messages, QStringList{"Error Saving File: The following error occurred while trying to save the file: "
                                        + c.name + "\r\n\r\n" + description + "\r\n"});
        EXPECT_EQ(flagsShown.last(), 48);

        // The old file is whole and unchanged, and no temporary file is left behind.
        EXPECT_EQ(FileBytes(path), before);
        vd::Document reread;
        EXPECT_TRUE(reread.open(path));
        // Only Plan.vdf may be listed, so no temporary file is left; the Taken.vdf folder is not a
        // file and does not appear.
        EXPECT_EQ(QDir(home.file("files")).entryList(QDir::Files), QStringList{"Plan.vdf"});

        // Nothing in memory changed: drawing, inventory, caller's name, modified flag, undo.
        EXPECT_EQ(DrawingJson(doc), memory);
        EXPECT_EQ(SymbolDBInfoKeys, inventory);
        EXPECT_TRUE(doc.modified());
        EXPECT_EQ(f, c.folder);
        EXPECT_EQ(n, c.name);
        EXPECT_TRUE(recent.isEmpty());
        EXPECT_TRUE(caption.isEmpty());
        EXPECT_EQ(undoClears, 0);
    }
}

TEST_F(ProjectSaveTest, AMissingInventoryRecordIsMade)
{
    FillProject();
    vd::Document &doc = MainDrawing();
    // With the inventory record gone, the save has to create a new one on the PROPERTIES layer
    // holding both keys.
    doc.erase(Record(QStringLiteral("SYMBOLDBINFOPROPERTIES")));
    QString folder = home.file("files"), name = QStringLiteral("NoRecord.vdf");
    ASSERT_TRUE(Save(folder, name).ok());
    vd::Document file;
    ASSERT_TRUE(file.open(home.file("files/NoRecord.vdf")));
    const vd::EntityPtr rec = Record(file, QStringLiteral("SYMBOLDBINFOPROPERTIES"));
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->layerName(), "PROPERTIES");
    EXPECT_EQ(rec->xprops().count(), 2);
    // The record made for the save also stays in the open drawing.
    EXPECT_NE(Record(QStringLiteral("SYMBOLDBINFOPROPERTIES")), nullptr);

    // A failed save takes the record it made out again.
    doc.erase(Record(QStringLiteral("SYMBOLDBINFOPROPERTIES")));
    // When the write fails, the record this save created is taken out again.
    SaveServices.WriteBytes = [](QIODevice &, const QByteArray &) { return qint64(-1); };
    ASSERT_FALSE(Save(folder, name).ok());
    EXPECT_EQ(Record(QStringLiteral("SYMBOLDBINFOPROPERTIES")), nullptr);
}

TEST_F(ProjectSaveTest, OlderVersionQuestion)
{
    struct Case
    {
        long answer;
        bool saved;
    };
    // Per these cases, answer 7 must stop the save and answer 6 must let it go ahead.
    for (const Case &c : {Case{7, false}, Case{6, true}}) {
        SCOPED_TRACE(c.answer);
        VersionInfo.FileVersion = 1.0f;
        MainDrawing().setModified(true);
        messages.clear();
        recent.clear();
        ProjectServices.ShowMessage = [&](const QString &prompt, long flags, const QString &title) {
            messages << title + QStringLiteral(": ") + prompt;
            flagsShown << flags;
            return c.answer;
        };
        QString folder = home.file("files"), name = QStringLiteral("Old.vdf");
        const ErrorInfo r = Save(folder, name);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith("Overwrite Older Project: This file was originally saved using an older version"));
        EXPECT_EQ(flagsShown.last(), 4 | 32);
        EXPECT_EQ(QFile::exists(home.file("files/Old.vdf")), c.saved);
        EXPECT_EQ(MainDrawing().modified(), !c.saved);
        if (!c.saved) {
            EXPECT_EQ(r.Number, -1);
            // A declined save returns -1 with an empty description, writes no file, adds no recent
            // entry and keeps version 1.0.
            EXPECT_EQ(r.Description, "");
            EXPECT_TRUE(recent.isEmpty());
            EXPECT_FLOAT_EQ(VersionInfo.FileVersion, 1.0f);
        } else {
            EXPECT_TRUE(r.ok());
            // From the first save on the project is version 1.2: no second question.
            messages.clear();
            // After a save the project is version 1.2, so saving again asks nothing.
            EXPECT_TRUE(Save(folder, name).ok());
            EXPECT_TRUE(messages.isEmpty());
        }
    }
}

TEST_F(ProjectSaveTest, TheDialogAndTemplates)
{
    const QString files = home.file("files");
    const QString templates = home.file("templates");
    struct Case
    {
        const char *what;
        bool isTemplate;
        QString folder, name;
        bool force;
        QString chosen; // "" cancels the dialog
        QStringList dialogs, recent;
        long number;
        QString nameAfter;
    };
    // A name without an extension is saved as name.vdf without the dialog; a forced save shows the
    // dialog with the current name. A cancel returns -1 and leaves the name empty. A template save
    // lists "T " plus the path unless it is the default new project file, and its name stays
    // empty.
    const std::vector<Case> cases = {
        {"a project without a name asks for one", false, files, "", false, "First.vdf", {"project " + files + "|"},
         {"P " + files + "/First.vdf"}, 0, "First.vdf"},
        {"a named project is saved without asking", false, files, "Named", false, "", {}, {"P " + files + "/Named.vdf"}, 0,
         "Named.vdf"},
        {"save as always asks", false, files, "Named.vdf", true, "Other.vdf", {"project " + files + "|Named.vdf"},
         {"P " + files + "/Other.vdf"}, 0, "Other.vdf"},
        {"a cancelled dialog saves nothing", false, files, "", false, "", {"project " + files + "|"}, {}, -1, ""},
        {"a template is listed", true, templates, "", true, "Kitchen.vdf", {"template " + templates + "|"},
         {"T " + files + "/Kitchen.vdf"}, 0, ""},
        {"the default new project is not", true, templates, "", true, "Default New Project.vdf",
         {"template " + templates + "|"}, {}, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MainDrawing().setModified(true);
        dialogs.clear();
        recent.clear();
        chosenName = c.chosen;
        QString folder = c.folder, name = c.name;
        const ErrorInfo r = Save(folder, name, c.isTemplate, c.force);
        EXPECT_EQ(r.Number, c.number);
        EXPECT_EQ(dialogs, c.dialogs);
        EXPECT_EQ(recent, c.recent);
        EXPECT_EQ(name, c.nameAfter);
        // Only a project saved under its name stops being modified; a template save and a
        // called-off save keep the project's folder, name and state.
        const bool projectSaved = !c.isTemplate && r.ok();
        EXPECT_EQ(MainDrawing().modified(), !projectSaved);
        EXPECT_EQ(folder, projectSaved ? files : c.folder);
        EXPECT_TRUE(messages.isEmpty());
    }
}
