// Smart block files: the marker records and paper frame, reading the properties, and
// loading a file into a drawing as one new block insert.
#include "libraries/model/smart_block_files.h"

#include "document/model/property_records.h"
#include "libraries/model/smart_block_fixtures.h"
#include "shell/core/app_paths.h"
#include "shell/core/delimited.h"
#include "support/temp_home.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Each test gets a temporary home folder and three drawings: content is saved as a file, target
// receives the loaded insert, and scratch is used by loading. Messages record what ShowMessage was
// asked to show.
class SmartBlockFilesTest : public ::testing::Test
{
protected:
    TempHome home;
    vd::Document content, target, scratch;
    QStringList messages;

    void SetUp() override
    {
        // Resetting first keeps hooks left by another test out; the stub then records each message
        // as "title|prompt" and answers 1 without showing anything.
        ResetSmartBlockFileServices();
        SmartBlockFileServices.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages.append(title + QStringLiteral("|") + prompt);
            return 1L;
        };
    }
    void TearDown() override { ResetSmartBlockFileServices(); }

    // Content: a line from (2, 3) to (5, 4) and a text box, saved as a smart block file.
    QString SaveContent(const QString &name, const QString &description = QStringLiteral("Title Block"))
    {
        // The line is added only while content is empty, so repeated saves reuse it, and a test
        // that fills content first gets no line.
        if (content.count() == 0) {
            auto line = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &content));
            line->setStartPoint({2, 3});
            line->setEndPoint({5, 4});
            content.add(line);
        }
        const QString path = home.file(name);
        EXPECT_TRUE(SaveSmartBlockFile(content, path, description).ok());
        return path;
    }

    ErrorInfo Load(const QString &fileName, QString *label = nullptr, bool showMessages = true)
    {
        // Loads from the home folder with layer POWER, categories 1 and 4 and the name Kitchen. On
        // success, the label of target's last entity, the new insert, is handed back, and the name
        // and full path written back by the load are kept.
        QString folder = home.path(), name = fileName, full;
        const ErrorInfo r = LoadSmartBlockFile(target, scratch, QStringLiteral("Insert A Smart Block"), folder, name,
                                               QStringLiteral("POWER"), 1, 4, QStringLiteral("Kitchen"), true, false,
                                               full, showMessages);
        if (label && r.ok())
            *label = target.entityAt(target.count() - 1)->label();
        lastName = name;
        lastFull = full;
        return r;
    }
    QString lastName, lastFull;

    // A file whose record carries the given version.
    QString SaveWithVersion(const QString &name, double version)
    {
        vd::Document d;
        d.layers().add(PropertiesLayerName());
        AddSmartBlockFileProperties(d, QStringLiteral("x"));
        // A negative version removes the properties record entirely; otherwise its FILEVERSION
        // value is overwritten.
        if (version < 0)
            d.erase(GetMainPropertyObjectProcedure(d, SmartBlockPropertiesName()));
        else
            GetMainPropertyObjectProcedure(d, SmartBlockPropertiesName())->xprops().setValue(QStringLiteral("FILEVERSION"), version);
        const QString path = home.file(name);
        EXPECT_TRUE(d.saveAs(path));
        return name;
    }
};

TEST_F(SmartBlockFilesTest, RecordAndPaperFrame)
{
    vd::Document d;
    auto line = vd::createEntity(vd::EntityKind::Line, &d);
    d.add(line);
    // The frame goes in front and the record at the end, so the line ends up third of the four
    // entities.
    AddLetterPaperFrame(d);
    AddSmartBlockFileProperties(d, QStringLiteral("   "));
    ASSERT_EQ(d.count(), 4);
    EXPECT_EQ(d.entityAt(0)->label(), QStringLiteral("PAPER"));
    EXPECT_EQ(d.entityAt(1)->label(), QStringLiteral("PAPERWORKRECT"));
    EXPECT_EQ(d.entityAt(2), line);
    const auto paper = vd::entityCast<vd::RectEnt>(d.entityAt(0));
    EXPECT_EQ(paper->layerName(), QStringLiteral("PAPER"));
    // The paper is letter size, 8.5 by 11, and filled; the work rectangle starts 0.5 in and is 7.5
    // wide, with no fill.
    EXPECT_EQ(paper->width(), 8.5);
    EXPECT_EQ(paper->height(), 11);
    EXPECT_EQ(paper->fillMode(), 1);
    const auto work = vd::entityCast<vd::RectEnt>(d.entityAt(1));
    EXPECT_EQ(work->insertionPoint().x, 0.5);
    EXPECT_EQ(work->width(), 7.5);
    EXPECT_EQ(work->fillMode(), 0);

    const vd::EntityPtr record = d.entityAt(3);
    EXPECT_EQ(record->label(), SmartBlockPropertiesName());
    // The record gets highlight 2, the value the text box test later counts as hidden.
    EXPECT_EQ(record->highLight(), 2);
    // A description of only spaces is stored as one space.
    EXPECT_EQ(record->xprops().find(QStringLiteral("DESCRIPTION"))->toText(), QStringLiteral(" "));
    EXPECT_EQ(record->xprops().find(QStringLiteral("TYPE"))->code(), vd::XCode::Int32);
    EXPECT_EQ(record->xprops().find(QStringLiteral("FILEINFODOUBLE6"))->code(), vd::XCode::Double);

    // The outputs are preset, so the read must overwrite them; the text "old" comes back empty.
    float version = 0;
    long type = 0, style = 0;
    QString description, text = QStringLiteral("old");
    EXPECT_EQ(ReadBuildingBlockFileProperties(d, version, type, style, description, text), 0);
    EXPECT_EQ(version, 1.0f);
    EXPECT_EQ(type, SmartBlockItemType);
    EXPECT_EQ(style, 1);
    EXPECT_EQ(text, QString());
    vd::Document empty;
    // A drawing without the record gives -1.
    EXPECT_EQ(ReadBuildingBlockFileProperties(empty, version, type, style, description, text), -1);
}

TEST_F(SmartBlockFilesTest, SavingLeavesTheDrawingAsItWas)
{
    auto line = vd::createEntity(vd::EntityKind::Line, &content);
    content.add(line);
    // Saving adds the frame and the record only to the file; the drawing keeps its one entity and
    // its layers.
    const int layers = content.layers().count();
    SaveContent(QStringLiteral("a.vdf"));
    EXPECT_EQ(content.count(), 1);
    EXPECT_EQ(content.layers().count(), layers);
}

TEST_F(SmartBlockFilesTest, VersionDecidesWhetherAFileLoads)
{
    struct Case
    {
        double version; // below 0: no record at all
        long expected;
        const char *description;
    };
    // Versions 1.0 and 1.5 load, 2.0 is refused as newer with -4, and 0.9 or no record at all is
    // refused with -3. Each refusal shows one message, adds nothing to target and clears the name.
    const Case cases[] = {
        {1.5, 0, ""},
        {1.0, 0, ""},
        {2.0, -4, "The smart block file is a newer version and cannot be loaded"},
        {0.9, -3, "The file is not a smart block file"},
        {-1, -3, "The file is not a smart block file"},
    };
    for (const Case &c : cases) {
        // Each version gets its own file, such as v1.5.vdf or v-1.vdf.
        const QString name = SaveWithVersion(QStringLiteral("v%1.vdf").arg(c.version), c.version);
        messages.clear();
        const int before = target.count();
        const ErrorInfo r = Load(name);
        EXPECT_EQ(r.Number, c.expected) << c.version;
        EXPECT_EQ(r.Description, QString::fromLatin1(c.description)) << c.version;
        EXPECT_EQ(target.count(), before + (c.expected == 0 ? 1 : 0)) << c.version;
        EXPECT_EQ(messages.size(), c.expected == 0 ? 0 : 1) << c.version;
        EXPECT_EQ(lastName.isEmpty(), c.expected != 0) << c.version;
    }
}

TEST_F(SmartBlockFilesTest, InsertLabelAndBlock)
{
    // The description has surrounding spaces and a comma, which the label must not keep as they
    // are.
    SaveContent(QStringLiteral("title.vdf"), QStringLiteral("  Title, large  "));
    QString label;
    ASSERT_TRUE(Load(QStringLiteral("title.vdf"), &label).ok());
    const auto insert = vd::entityCast<vd::InsertEnt>(target.entityAt(target.count() - 1));
    ASSERT_TRUE(insert);
    EXPECT_EQ(insert->layerName(), QStringLiteral("POWER"));
    EXPECT_EQ(insert->insertionPoint().x, 0);
    EXPECT_EQ(insert->insertionPoint().y, 0);
    const vd::Block *block = insert->blockRef();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->count(), 1); // the paper frame and the records stayed out
    // The block's base point is (2, 3), where the line starts, while the insert itself sits at the
    // origin.
    EXPECT_EQ(block->basePoint().x, 2);
    EXPECT_EQ(block->basePoint().y, 3);

    // The label is comma-separated, so the trimmed description appears with its comma turned into
    // a semicolon; it comes after the categories 1 and 4, and Kitchen follows later.
    const QStringList expected{"1", "4", "10101", "1", "1", "1", "1", "1", "0", "100", "3", "1",
                               "Title; large", "", "", "", "Kitchen", "1", ""};
    EXPECT_EQ(label.split(QLatin1Char(',')), expected);
    EXPECT_EQ(lastName, QStringLiteral("title.vdf"));
    EXPECT_EQ(lastFull, home.file(QStringLiteral("title.vdf")));
    // Loading leaves the scratch drawing empty.
    EXPECT_EQ(scratch.count(), 0);
}

TEST_F(SmartBlockFilesTest, BlankDescriptionReadsBackEmpty)
{
    SaveContent(QStringLiteral("blank.vdf"), QString());
    vd::Document d;
    ASSERT_TRUE(d.open(home.file(QStringLiteral("blank.vdf"))));
    // The blank description is stored as one space, yet field 13 of the label, counting from 1 and
    // holding the description, comes back empty.
    EXPECT_EQ(GetMainPropertyObjectProcedure(d, SmartBlockPropertiesName())->xprops().find(QStringLiteral("DESCRIPTION"))->toText(),
              QStringLiteral(" "));
    QString label;
    ASSERT_TRUE(Load(QStringLiteral("blank.vdf"), &label).ok());
    EXPECT_EQ(GetDelimitedField(label, 13, QStringLiteral(",")), QString());
}

TEST_F(SmartBlockFilesTest, TextStylesOfTheFileTakeTheTargetsNames)
{
    // In the file, F1 is Courier and SAME is Verdana. The target below knows Courier as T9 and
    // uses SAME for Times.
    content.textStyles().add(vd::TextStyle(QStringLiteral("F1"), QStringLiteral("Courier"), 0, 1024));
    content.textStyles().add(vd::TextStyle(QStringLiteral("SAME"), QStringLiteral("Verdana"), 0, 1024));
    for (const char *style : {"F1", "SAME", "F1"}) {
        auto t = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &content));
        t->setTextString(QStringLiteral("abc"));
        t->setStyleName(QString::fromLatin1(style));
        content.add(t);
    }
    SaveContent(QStringLiteral("styles.vdf"));
    // The target knows Courier as "T9" and uses "SAME" for another font.
    target.textStyles().add(vd::TextStyle(QStringLiteral("T9"), QStringLiteral("Courier"), 0, 1024));
    target.textStyles().add(vd::TextStyle(QStringLiteral("SAME"), QStringLiteral("Times"), 0, 1024));
    ASSERT_TRUE(Load(QStringLiteral("styles.vdf")).ok());

    const auto insert = vd::entityCast<vd::InsertEnt>(target.entityAt(target.count() - 1));
    QStringList styles;
    for (const vd::EntityPtr &e : insert->blockRef()->entities())
        if (auto t = vd::entityCast<vd::TextEnt>(e))
            styles.append(t->styleName());
    ASSERT_EQ(styles.size(), 3);
    // Texts in F1 take the target's T9, since it names the same font.
    EXPECT_EQ(styles[0], QStringLiteral("T9"));
    EXPECT_EQ(styles[2], QStringLiteral("T9"));
    // The file's SAME clashes with the target's SAME, so it lands under another name that still
    // holds Verdana, and the target's SAME keeps Times.
    EXPECT_NE(styles[1].toUpper(), QStringLiteral("SAME"));
    EXPECT_EQ(target.textStyles().find(styles[1])->fontName(), QStringLiteral("Verdana"));
    EXPECT_EQ(target.textStyles().find(QStringLiteral("SAME"))->fontName(), QStringLiteral("Times"));
}

TEST_F(SmartBlockFilesTest, PictureComesAlongWithoutTemporaryFiles)
{
    // A 4 by 3 PNG is stored in the drawing's image table as "logo" and shown by one image entity.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    content.images().add(QStringLiteral("logo"), png);
    auto image = vd::entityCast<vd::ImageEnt>(vd::createEntity(vd::EntityKind::Image, &content));
    image->setImageFileName(QStringLiteral("logo"));
    image->setWidth(1);
    image->setHeight(0.75);
    content.add(image);
    SaveContent(QStringLiteral("picture.vdf"));

    // TempPath points at an empty folder so the test can check that loading leaves no files in it.
    TempPath = home.file(QStringLiteral("Temp"));
    QDir().mkpath(TempPath);
    ASSERT_TRUE(Load(QStringLiteral("picture.vdf")).ok());
    const auto insert = vd::entityCast<vd::InsertEnt>(target.entityAt(target.count() - 1));
    std::shared_ptr<vd::ImageEnt> copy;
    for (const vd::EntityPtr &e : insert->blockRef()->entities())
        if (auto i = vd::entityCast<vd::ImageEnt>(e))
            copy = i;
    ASSERT_TRUE(copy);
    const vd::ImageDef *def = target.images().find(copy->imageFileName());
    ASSERT_TRUE(def);
    EXPECT_EQ(def->pixelWidth(), 4);
    // The image reaches target's table with its 4-pixel width, and the temporary folder stays
    // empty.
    EXPECT_TRUE(QDir(TempPath).entryList(QDir::Files).isEmpty());
}

TEST_F(SmartBlockFilesTest, TextBoxBoundaryAndTransparentBackgroundAreHidden)
{
    // TextOpaque 1 makes the tool's boxes transparent (background flag 1).
    DrawingToolInfo filled = sbfix::TextTool();
    // The first box is filled and the second transparent.
    filled.TextOpaque = 0;
    DrawingToolInfo transparent = sbfix::TextTool();
    transparent.TextOpaque = 1;
    sbfix::AddBox(content, {1, QStringLiteral("a")}, 1, 1, filled);
    sbfix::AddBox(content, {2, QStringLiteral("b")}, 1, 3, transparent);
    // Whatever the file says, the boundary is hidden in the block.
    for (const vd::EntityPtr &e : content.entities())
        if (TextBoxRoleOf(*e) == TextBoxBoundary || TextBoxRoleOf(*e) == TextBoxBackground)
            e->setHighLight(0);
    SaveContent(QStringLiteral("boxes.vdf"));
    ASSERT_TRUE(Load(QStringLiteral("boxes.vdf")).ok());

    const auto insert = vd::entityCast<vd::InsertEnt>(target.entityAt(target.count() - 1));
    int boundaries = 0, hiddenBackgrounds = 0, shownBackgrounds = 0;
    // In the block, both boundaries are hidden with highlight 2, although they were saved with 0;
    // only the transparent box's background is hidden.
    for (const vd::EntityPtr &e : insert->blockRef()->entities()) {
        if (TextBoxRoleOf(*e) == TextBoxBoundary) {
            ++boundaries;
            EXPECT_EQ(e->highLight(), 2);
        } else if (TextBoxRoleOf(*e) == TextBoxBackground) {
            ++(e->highLight() == 2 ? hiddenBackgrounds : shownBackgrounds);
        }
    }
    EXPECT_EQ(boundaries, 2);
    EXPECT_EQ(hiddenBackgrounds, 1); // the transparent one
    EXPECT_EQ(shownBackgrounds, 1);
}

TEST_F(SmartBlockFilesTest, MissingFileIsReportedWithItsPath)
{
    // A missing file gives -1, and its one message names the full path.
    const ErrorInfo r = Load(QStringLiteral("nowhere.vdf"));
    EXPECT_EQ(r.Number, -1);
    EXPECT_EQ(r.Description, QStringLiteral("The smart block file could not be loaded"));
    EXPECT_EQ(lastName, QString());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Error Loading File|The following error occurred")));
    EXPECT_TRUE(messages[0].contains(home.file(QStringLiteral("nowhere.vdf"))));

    messages.clear();
    // With messages turned off, the same failure shows nothing.
    Load(QStringLiteral("nowhere.vdf"), nullptr, false);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SmartBlockFilesTest, BrowserChoosesOrCancels)
{
    SaveContent(QStringLiteral("chosen.vdf"));
    QString offeredFolder, offeredCaption;
    bool cancel = true;
    // The stub records the caption and the folder it is offered, then picks chosen.vdf in the home
    // folder and returns false while cancel is true.
    SmartBlockFileServices.ChooseFile = [&](const QString &caption, QString &folder, QString &name) {
        offeredCaption = caption;
        offeredFolder = folder;
        folder = home.path();
        name = QStringLiteral("chosen.vdf");
        return !cancel;
    };
    QString folder = QStringLiteral("/start"), name = QStringLiteral("old.vdf"), full;
    // With this call, loading asks the ChooseFile hook for the file.
    ErrorInfo r = LoadSmartBlockFile(target, scratch, QStringLiteral("Insert"), folder, name, QStringLiteral("0"), 1, 0,
                                     QString(), true, true, full, true);
    // Cancelling gives -1 with no description and no message, and the caller's folder stays /start
    // even though the hook changed the one it was given.
    EXPECT_EQ(r.Number, -1);
    EXPECT_TRUE(r.Description.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(folder, QStringLiteral("/start"));
    EXPECT_EQ(offeredCaption, QStringLiteral("Insert"));

    cancel = false;
    r = LoadSmartBlockFile(target, scratch, QStringLiteral("Insert"), folder, name, QStringLiteral("0"), 1, 0, QString(),
                           true, true, full, true);
    EXPECT_TRUE(r.ok());
    // Once the choice is accepted, the hook is offered /start, and its folder, name and full path
    // are written back to the caller.
    EXPECT_EQ(offeredFolder, QStringLiteral("/start"));
    EXPECT_EQ(folder, home.path());
    EXPECT_EQ(name, QStringLiteral("chosen.vdf"));
    EXPECT_EQ(full, home.file(QStringLiteral("chosen.vdf")));
}

TEST_F(SmartBlockFilesTest, RefusedFileLeavesTheTargetAlone)
{
    vd::Document d;
    // The extra block and text style come with a drawing that has no smart block record.
    d.blocks().add(QStringLiteral("EXTRA"));
    d.textStyles().add(vd::TextStyle(QStringLiteral("ODD"), QStringLiteral("Courier"), 0, 1024));
    ASSERT_TRUE(d.saveAs(home.file(QStringLiteral("plain.vdf"))));
    // The file is refused with -3, and target still has only its built-in blocks, one text style
    // and no entities.
    EXPECT_EQ(Load(QStringLiteral("plain.vdf")).Number, -3);
    EXPECT_EQ(target.blocks().count(), vd::BlockTable::kBuiltInCount);
    EXPECT_EQ(target.textStyles().count(), 1);
    EXPECT_EQ(target.count(), 0);
}

} // namespace
