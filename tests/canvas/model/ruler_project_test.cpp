/*
 * Tests how opening, saving, clearing and rebuilding a project keep the page ruler (index 0) and
 * the floor-plan ruler (index 1) in step with the settings file. Each test starts from a cleared
 * project, with the project, save and ruler project services freshly installed, and with a copy of
 * the repository's new-project template saved as Template.vdf in a files folder under the test
 * home. Open and Save run the file procedures against that folder. The snap status text is
 * captured for checking. Local helpers count ruler entities in a document and list draw order
 * without property records, so saved and in-memory drawings can be compared.
 */
#include "ruler_test_support.h"

#include "canvas/model/ruler_project.h"
#include "document/model/editing_services.h"
#include "document/model/project_files.h"
#include "document/model/project_save.h"
#include "document/model/project_services.h"
#include "shell/core/delimited.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The new-project template, from its source in the repository.
QString TemplateSource()
{
    // The macro is joined to the literal at compile time, so the path is absolute whatever the
    // working directory.
    return QStringLiteral(QUORVEL_SOURCE_DIR "/data/templates/New Project Template.json");
}

// Ruler names are matched case-sensitively ("ruler_0" reads -1), so uppercasing lets lower-case
// ruler names in a saved file count too.
bool IsRulerName(const QString &name) { return GetRulerIndexFromBlock(name.toUpper()) >= 0; }

// Both ruler inserts and ruler block definitions are counted, so a file counts 0 only when it has
// neither.
long CountRulerEntities(const vd::Document &doc)
{
    long n = 0;
    doc.forEach([&](const vd::EntityPtr &e) {
        if (auto insert = vd::entityCast<vd::InsertEnt>(e); insert && IsRulerName(insert->blockName()))
            ++n;
    });
    for (const auto &b : doc.blocks())
        if (IsRulerName(b->name()))
            ++n;
    return n;
}

int Index(const vd::EntityPtr &e) { return MainDrawing().indexOf(e.get()); }

// The handles of the drawing's entities in draw order, property records left out (saving
// may add the project inventory's record).
QStringList DrawOrder()
{
    QStringList handles;
    MainDrawing().forEach([&](const vd::EntityPtr &e) {
        if (e->layerName() != QStringLiteral("PROPERTIES"))
            handles << e->handle();
    });
    return handles;
}
} // namespace

class RulerProjectTest : public RulerTest
{
protected:
    void SetUp() override
    {
        RulerTest::SetUp();
        ResetProjectServices();
        ResetProjectSaveServices();
        InstallRulerProjectServices();
        // Only the text is kept; the colour arguments are ignored here.
        RulerServices.ShowSnapStatus = [this](const QString &text, int, int, int) { status = text; };
        QDir().mkpath(home.file(QStringLiteral("files")));
        vd::Document source;
        // On failure the template path is printed, and the assertion ends SetUp before any test
        // body runs.
        ASSERT_TRUE(source.open(TemplateSource())) << TemplateSource().toStdString();
        ASSERT_TRUE(source.saveAs(Path(QStringLiteral("Template.vdf"))));
        // Leaves no rulers, so each test's Open builds them from scratch.
        ClearProject();
    }
    void TearDown() override
    {
        ClearProject();
        ResetProjectServices();
        ResetProjectSaveServices();
        RulerTest::TearDown();
    }

    QString Path(const QString &name) const { return home.file(QStringLiteral("files/") + name); }

    ErrorInfo Open(const QString &name, bool isTemplate)
    {
        QString folder = home.file(QStringLiteral("files")), file = name;
        return LoadFileProcedure(isTemplate, folder, file, false, false);
    }

    ErrorInfo Save(const QString &name)
    {
        QString folder = home.file(QStringLiteral("files")), file = name;
        return SaveFileProcedure(false, folder, file, false, false);
    }

    QString status;
};

TEST_F(RulerProjectTest, OpeningBuildsTheRulersBehindTheDrawing)
{
    // Fields 16 and 17 are the origin, so the stored page ruler should open at (2, -1).
    WriteIniSetting(QStringLiteral("Ruler_0"), QStringLiteral("URL String"),
                    With(DefaultRulerString(0), {{16, QStringLiteral("2")}, {17, QStringLiteral("-1")}}));
    ASSERT_TRUE(Open(QStringLiteral("Template.vdf"), true).ok());
    vd::Document &doc = MainDrawing();
    ASSERT_TRUE(RulerExists(0));
    ASSERT_TRUE(RulerExists(1));
    // Building the rulers must not mark the drawing as changed.
    EXPECT_FALSE(doc.modified());
    // The visible-ruler setting (default 1) is shown; snap is off.
    EXPECT_TRUE(IsRulerShown(1));
    EXPECT_FALSE(IsRulerShown(0));
    EXPECT_FALSE(doc.settings().gridSnap);
    EXPECT_EQ(status, QStringLiteral("Snap: Disabled"));
    EXPECT_EQ(vd::entityCast<vd::InsertEnt>(RulerInserts[0])->insertionPoint(), (vd::Pt{2, -1}));
    // Floor-plan ruler, then the page ruler, each with its grid, just in front of the pages.
    EXPECT_EQ(Index(RulerGridInserts[1]), Index(RulerInserts[1]) + 1);
    EXPECT_EQ(Index(RulerInserts[0]), Index(RulerInserts[1]) + 2);
    EXPECT_EQ(Index(RulerGridInserts[0]), Index(RulerInserts[1]) + 3);
    for (int i = 0; i < Index(RulerInserts[1]); ++i)
        EXPECT_TRUE(doc.entityAt(i)->layerName().endsWith(QStringLiteral("PAPER")) ||
                    doc.entityAt(i)->layerName() == QStringLiteral("PROPERTIES") ||
                    doc.entityAt(i)->layerName().endsWith(QStringLiteral("BACKGROUNDIMAGE")))
            << doc.entityAt(i)->layerName().toStdString();
    EXPECT_EQ(WorkingSelection().count(), 0);
}

TEST_F(RulerProjectTest, SavedFilesHoldNoRulerAndTheRulersStayInPlace)
{
    ASSERT_TRUE(Open(QStringLiteral("Template.vdf"), true).ok());
    vd::Document &doc = MainDrawing();
    auto line = vd::createEntity(vd::EntityKind::Line, &doc);
    line->setLayerName(QStringLiteral("FLOORPLAN"));
    doc.add(line);
    // The page ruler moved in front of the line, the floor-plan ruler selected and turned.
    MoveEntityInDrawOrder(line, RulerInserts[0], true);
    MoveEntityInDrawOrder(RulerInserts[0], RulerGridInserts[0], true);
    vd::InsertEnt *page = dynamic_cast<vd::InsertEnt *>(RulerInserts[0].get());
    page->setInsertionPoint({3, 4});
    dynamic_cast<vd::InsertEnt *>(RulerInserts[1].get())->setRotation(0.75);
    WorkingSelection().add(RulerInserts[1]);
    WorkingSelection().add(RulerGridInserts[1]);
    // Snapshot of handle order, compared once the save has run.
    const QStringList before = DrawOrder();
    const QString rulerHandle = RulerInserts[0]->handle();

    ASSERT_TRUE(Save(QStringLiteral("Saved.vdf")).ok());
    vd::Document saved;
    ASSERT_TRUE(saved.open(Path(QStringLiteral("Saved.vdf"))));
    EXPECT_EQ(CountRulerEntities(saved), 0);
    // Four fewer entities: the two rulers and their two grids.
    EXPECT_EQ(saved.count(), doc.count() - 4);
    // The rulers in memory: same objects, same places, same selection.
    EXPECT_EQ(DrawOrder(), before);
    EXPECT_EQ(RulerInserts[0]->handle(), rulerHandle);
    EXPECT_EQ(GetSelectedRulerIndex(), 1);
    // The line placed under the page ruler is still directly below it after saving.
    EXPECT_EQ(FindEntityBelowRuler(RulerInserts[0]), line);
    EXPECT_FALSE(doc.modified());
    // Their settings went to the settings file.
    EXPECT_EQ(GetDelimitedField(GetRulerUrlString(0), 16, QStringLiteral(",")), QStringLiteral("3"));
    EXPECT_EQ(GetDelimitedField(GetRulerUrlString(1), 18, QStringLiteral(",")), QStringLiteral("0.75"));

    // Opened again, the rulers come from the settings file where they were left.
    ClearProject();
    // Clearing empties the ruler slots, so the next Open has to rebuild them.
    EXPECT_FALSE(RulerInserts[0]);
    ASSERT_TRUE(Open(QStringLiteral("Saved.vdf"), false).ok());
    EXPECT_EQ(dynamic_cast<vd::InsertEnt *>(RulerInserts[0].get())->insertionPoint(), (vd::Pt{3, 4}));
    EXPECT_DOUBLE_EQ(dynamic_cast<vd::InsertEnt *>(RulerInserts[1].get())->rotation(), 0.75);
    // The four extra named blocks are RULER_0, RULERGRID_0, RULER_1 and RULERGRID_1.
    EXPECT_EQ(MainDrawing().blocks().namedCount(), saved.blocks().namedCount() + 4);
}

TEST_F(RulerProjectTest, ClearingKeepsTheRulerSettings)
{
    ASSERT_TRUE(Open(QStringLiteral("Template.vdf"), true).ok());
    dynamic_cast<vd::InsertEnt *>(RulerInserts[1].get())->setInsertionPoint({-7, 8});
    ClearProject();
    EXPECT_FALSE(RulerExists(1));
    // Clearing wrote the moved insertion point (-7, 8) into fields 16 and 17.
    EXPECT_EQ(GetDelimitedField(GetRulerUrlString(1), 16, QStringLiteral(",")), QStringLiteral("-7"));
    EXPECT_EQ(GetDelimitedField(GetRulerUrlString(1), 17, QStringLiteral(",")), QStringLiteral("8"));
}

TEST_F(RulerProjectTest, RebuildsFollowCategoryAndScale)
{
    ASSERT_TRUE(Open(QStringLiteral("Template.vdf"), true).ok());
    // With auto size off, the page ruler has to survive the category change unchanged.
    SetRulerProperty(0, RulerId::AutoSize, 0);
    const vd::EntityPtr page = RulerInserts[0], floor = RulerInserts[1];
    // Another category: only the auto-size ruler follows its paper.
    PageInfos[2].PaperWidth = 11;
    PageInfos[2].PaperHeight = 17;
    CurrentCategory.MainCategory = 2;
    RebuildAutoSizeRulers();
    EXPECT_EQ(RulerInserts[0], page);
    EXPECT_NE(RulerInserts[1], floor);
    // The rebuilt floor-plan ruler's axis ends at the new paper height of 17.
    EXPECT_DOUBLE_EQ(SplitRuler(1).axes[0]->endPoint().y, 17);
    EXPECT_TRUE(IsRulerShown(1));
    // A new scale ratio: the floor-plan ruler only; the measurement system: both.
    RebuildRulersForScaleChange(true);
    EXPECT_EQ(RulerInserts[0], page);
    RebuildRulersForScaleChange(false);
    EXPECT_NE(RulerInserts[0], page);
    EXPECT_TRUE(IsRulerShown(1));
    EXPECT_FALSE(IsRulerShown(0));
    EXPECT_FALSE(MainDrawing().modified());
}
