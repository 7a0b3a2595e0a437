// The project's own data in the undo history: an edit is a step only when a part it names
// changed, and undo and redo put the states back through their keeper.
#include "editing/model/undo_history.h"

#include "document/model/main_drawing.h"
#include "document/model/undo_steps.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

class ProjectDataUndoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMainDrawingDocument(nullptr);
        MainDrawing().clear();
        ResetUndoHistoryServices();
        UndoHistoryServices.SelectedCategory = [] { return std::make_pair(1L, 0L); };
        InstallUndoHistory();
        ClearUndoTables();
        // Two parts of a datum kept here, each restored as the keeper is told.
        SetProjectDataKeeper(QStringLiteral("Test Data"), {[this](const QString &part) { return data.value(part); },
                                                           [this](const QString &part, const QString &state) {
                                                               data[part] = state;
                                                               restored << part + QLatin1Char('=') + state;
                                                           }});
        MainDrawing().setModified(false);
    }
    void TearDown() override
    {
        ClearUndoTables();
        ResetUndoStepRecorder();
        ResetUndoHistoryServices();
        MainDrawing().clear();
    }
    static ProjectDatum Part(const char *name) { return {QStringLiteral("Test Data"), QString::fromLatin1(name)}; }
    static void Undo() { UndoRedo(UndoPosition, 0); }
    static void Redo() { UndoRedo(UndoPosition + 1, 1); }

    QMap<QString, QString> data{{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("x")}};
    QStringList restored;
};

} // namespace

// Nothing changed records nothing; a change keeps only the parts it changed, marks the project
// modified, and its undo puts them back through their keeper (a change to save as well).
TEST_F(ProjectDataUndoTest, AnEditIsAStepOfThePartsItChanged)
{
    EXPECT_FALSE(ProjectDataUndoStep(QStringLiteral("Same"), {Part("a"), Part("b")}, [this] { data["a"] = "1"; }));
    EXPECT_EQ(UndoStepCount(), 0);
    EXPECT_FALSE(MainDrawing().modified());

    EXPECT_TRUE(ProjectDataUndoStep(QStringLiteral("Edit"), {Part("a"), Part("b")}, [this] { data["a"] = "2"; }));
    EXPECT_TRUE(MainDrawing().modified());
    EXPECT_EQ(UndoStepCount(), 1);
    EXPECT_EQ(UndoCommandCaption().toStdString(), "Undo Edit (Floor Plans)");

    MainDrawing().setModified(false);
    Undo();
    EXPECT_EQ(restored, QStringList{"a=1"}) << "b did not change";
    EXPECT_TRUE(MainDrawing().modified());
    Redo();
    EXPECT_EQ(restored, (QStringList{"a=1", "a=2"}));
}
