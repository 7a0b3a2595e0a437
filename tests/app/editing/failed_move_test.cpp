// A move that fails part way is all or nothing: Insert A Snippet, Paste, Copy and Cut of a
// furnished plan, each with a failure thrown while its middle object is copied (after the undo
// step opened and the objects before it came in), and Insert A Snippet and Paste with one
// thrown as the project items they carry are appended or as a circuit they bring is added
// (each changed before its undo entry is recorded), leave the project (its objects, records,
// layers, blocks, styles, pictures, display flags, circuits and inventory), the project tree,
// the selection, the modified mark, the undo history and the clipboard as they were, and say
// why once. The project saved then validates, and the same move without the failure is one
// step, its objects selected in one batch and counted in the activity log.
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/undo_steps.h"
#include "editing/model/clipboard.h"
#include "editing/model/undo_history.h"
#include "editing/ui/snippet_commands.h"
#include "inventory/project/project_inventory.h"
#include "plan/model/circuit_store.h"
#include "plan/ui/project_tree.h"
#include "platform/vd/vd_copy.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "support/drawing_bytes.h"
#include "support/furnished_project.h"
#include "support/started_program.h"
#include "support/tool_run.h"
#include "support/user_input.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

QStringList Logged; // the activity log's lines, while a move is watched

// The key of the head's handle seed in a drawing file (vd_file.cpp): a move taken back may have
// handed out handles, which are never handed out again.
constexpr int HeadHandleSeedKey = 1;

QString Digest(const QByteArray &bytes) { return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()); }

// A drawing as a file holds it: its head, and the digest of the rest (layers, styles, pictures,
// blocks, objects and records, in their order).
QStringList SavedDrawing(const vd::Document &doc, const QString &path, bool withHandleSeed)
{
    if (!vd::saveDrawing(doc, path).ok())
        return {QStringLiteral("not saved")};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("not read")};
    const QByteArray file = f.readAll();
    // The head is the first chunk: a tag, flags and length (16 bytes), its bytes and a checksum.
    const qsizetype headEnd = 12 + 16 + qsizetype(qFromLittleEndian<quint64>(file.constData() + 20)) + 4;
    QCborMap head = DrawingBytes(file).chunk("HEAD").toMap();
    if (!withHandleSeed)
        head.remove(HeadHandleSeedKey);
    return {QStringLiteral("head ") + QCborValue(head).toDiagnosticNotation(), QStringLiteral("contents ") + Digest(file.mid(headEnd))};
}

// The tree's nodes with their check boxes.
void TreeNodes(QTreeWidgetItem *node, int depth, QStringList &out)
{
    out << QString(depth, QLatin1Char(' ')) + node->text(0) + QStringLiteral(" [%1]").arg(int(node->checkState(0)));
    for (int i = 0; i < node->childCount(); ++i)
        TreeNodes(node->child(i), depth + 1, out);
}

class FailedMoveTest : public DeskProgramTest
{
protected:
    void PrepareHome() override
    {
        DeskProgramTest::PrepareHome();
        SeedStarterInventory();
        SeedStarterSmartBlocks();
    }
    void TearDown() override
    {
        vd::CopyEntityProbe = nullptr;
        LogObserver = nullptr;
        InstallUndoHistory();
        if (keptCircuitUndoStep)
            CircuitServices.AddCircuitUndoStep = keptCircuitUndoStep;
        DeskProgramTest::TearDown();
    }

    // Everything a move may change, a line a part.
    std::string Project()
    {
        QStringList parts = SavedDrawing(MainDrawing(), scratch.filePath(QStringLiteral("plan.vdf")), false);
        QByteArray display;
        MainDrawing().forEach([&](const vd::EntityPtr &e) { display += e->handle().toLatin1() + char('0' + e->highLight()); });
        parts << QStringLiteral("display ") + Digest(display);
        QByteArray items;
        for (long n = 1; n <= ItemArrayUpperBound(SymbolDBInfo); ++n)
            items += ProjectInventoryItemToBytes(SymbolDBInfo[n]);
        parts << QStringLiteral("inventory %1 items ").arg(ItemArrayUpperBound(SymbolDBInfo)) + Digest(items);
        for (int i = 0; i < ProjectTree()->topLevelItemCount(); ++i)
            TreeNodes(ProjectTree()->topLevelItem(i), 0, parts);
        QStringList selected;
        if (const vd::SelectionSet *set = MainDrawing().sets().find(QStringLiteral("0")))
            for (const vd::EntityPtr &e : set->items())
                selected << e->handle();
        parts << QStringLiteral("selection ") + selected.join(QLatin1Char(','));
        parts << QStringLiteral("modified %1").arg(MainDrawing().modified());
        parts << QStringLiteral("undo %1 of %2 steps, %3 entries, \"%4\", \"%5\"")
                     .arg(UndoPosition)
                     .arg(UndoStepCount())
                     .arg(UndoStepsUpperBound())
                     .arg(UndoCommandCaption(), RedoCommandCaption());
        parts << QStringLiteral("clipboard ") + SavedDrawing(ClipboardDrawing(), scratch.filePath(QStringLiteral("clip.vdf")), true).join(' ');
        return parts.join(QLatin1Char('\n')).toStdString();
    }

    QTemporaryDir scratch;
    std::function<void(const QString &, long, long, const QString &)> keptCircuitUndoStep;
};

// Where a move fails: as its middle object is copied, as the recording of the project items it
// appended, or of a circuit it added, fails.
enum class FailAt { MiddleObject, ItemsAppended, CircuitAdded };

} // namespace

TEST_F(FailedMoveTest, AMoveThatFailsPartWayLeavesEverythingAsItWasAndSaysWhyOnce)
{
    // The furnished plan, kept as a snippet, and its Circuit 1 copied.
    FurnishedProject made;
    const QString data = buildData + QStringLiteral("/Tellmar Software/Quorvel 4.0/Documents");
    FurnishProject(made, data + QStringLiteral("/Smart Blocks/Headers"), QStringLiteral("Estimate Header.vdf"),
                   data + QStringLiteral("/Graphic Objects/Drawing Marks"), QStringLiteral("North Arrow.vdf"));
    ASSERT_FALSE(HasFatalFailure());
    const QString folder = ProjectsFolder();
    SnippetWindows.BrowseForFile = [folder](const SnippetBrowseRequest &, QString &f, QString &n) {
        f = folder;
        n = QStringLiteral("Plan.vdf");
        return true;
    };
    MainForm->MainMenuExecute(MenuId::SelectAll);
    MainForm->MainMenuExecute(MenuId::SaveAsSnippet);
    ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Plan.vdf")));
    long snippetObjects = 0;
    {
        vd::Document snippet;
        ASSERT_TRUE(snippet.open(folder + QStringLiteral("/Plan.vdf")));
        for (const vd::EntityPtr &e : snippet.entities())
            snippetObjects += e->layerName().compare(QLatin1String("PROPERTIES"), Qt::CaseInsensitive) != 0 ? 1 : 0;
    }
    // What Power holds of Circuit 1, copied.
    ClearSelection(2);
    const QString circuit = QStringLiteral("Circuit 1");
    ProjectTree()->setCurrentItem(FindCircuitTreeNode(4, circuit));
    MainForm->MainMenuExecute(MenuId::SelectAllOnLayer);
    const std::vector<vd::EntityPtr> onPower = MainDrawing().sets().find(QStringLiteral("0"))->items();
    for (const vd::EntityPtr &e : onPower)
        if (GetDelimitedField(e->label(), 17, QStringLiteral(",")) != circuit)
            RemoveObjectFromSelectionSet(MainDrawing(), e, QStringLiteral("0"));
    {
        ModalHandler user;
        MainForm->MainMenuExecute(MenuId::Copy);
        ASSERT_EQ(user.Messages, QStringList());
    }
    const long clipboardObjects = ClipboardObjectCount();
    ASSERT_GE(clipboardObjects, 4);

    // The project they go into: new, with three rectangles and Circuit 1 hidden, saved; it lacks
    // the plan's items, blocks, styles and its circuit "Kitchen".
    {
        ModalHandler leave(PressButton(QStringLiteral("No")));
        MainForm->MainMenuExecute(MenuId::DefaultNewProject);
    }
    LoadPageBoundaries(1, PageBoundaries);
    const vd::Pt o{PageBoundaries[1].MinX + 1, PageBoundaries[1].MinY + 1};
    CentreViewOn({o.x + 3, o.y + 2.5});
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(DrawRectangleWithTool({o.x + i, o.y}, {o.x + i + 0.5, o.y + 0.5}));
    ClearSelection(2);
    {
        ProjectTreeView *tree = ProjectTree();
        QTreeWidgetItem *node = FindCircuitTreeNode(4, circuit);
        ASSERT_TRUE(node);
        tree->scrollToItem(node);
        ClickWidget(tree->viewport(), tree->CheckBoxRect(node).center());
        ASSERT_EQ(node->checkState(0), Qt::Unchecked) << "Circuit 1 is hidden";
    }
    SaveKeptProject(QStringLiteral("Destination.vdf"));

    const auto pickSnippet = [folder] {
        SnippetWindows.BrowseForFile = [folder](const SnippetBrowseRequest &, QString &f, QString &n) {
            f = folder;
            n = QStringLiteral("Plan.vdf");
            return true;
        };
    };
    const auto insertSnippet = [&] {
        pickSnippet();
        MainForm->MainMenuExecute(MenuId::InsertSnippet);
    };
    const auto paste = [] { MainForm->MainMenuExecute(MenuId::Paste); };
    const QStringList snippetTitles{QStringLiteral("Error Loading Snippet File")};
    const QStringList pasteTitles{QStringLiteral("Locked Or Invisible Categories"), QStringLiteral("Paste")};
    const struct
    {
        const char *what;
        std::function<void()> move;
        FailAt at;
        long objects;         // the objects the move copies
        bool intoTheProject;  // the objects before the middle one came into the project
        bool intoCircuit;     // Circuit 1 picked in the tree
        QStringList titles;   // the messages shown
        QString caption;      // of Undo after the move without the failure ("" for none)
    } rows[] = {
        {"Insert A Snippet", insertSnippet, FailAt::MiddleObject, snippetObjects, true, false, snippetTitles, QStringLiteral("Undo Paste (")},
        {"Paste", paste, FailAt::MiddleObject, clipboardObjects, true, true, pasteTitles, QStringLiteral("Undo Paste (")},
        {"Insert A Snippet, its items appended", insertSnippet, FailAt::ItemsAppended, snippetObjects, true, false, snippetTitles,
         QStringLiteral("Undo Paste (")},
        {"Paste, its items appended", paste, FailAt::ItemsAppended, clipboardObjects, true, true, pasteTitles, QStringLiteral("Undo Paste (")},
        {"Insert A Snippet, its circuit added", insertSnippet, FailAt::CircuitAdded, snippetObjects, true, false, snippetTitles,
         QStringLiteral("Undo Paste (")},
        // Last: they leave the plan's rectangles in the clipboard.
        {"Copy", [] { MainForm->MainMenuExecute(MenuId::Copy); }, FailAt::MiddleObject, 3, false, false, {QStringLiteral("Copying")}, QString()},
        {"Cut", [] { MainForm->MainMenuExecute(MenuId::Cut); }, FailAt::MiddleObject, 3, false, false, {QStringLiteral("Copying")},
         QStringLiteral("Undo ")},
    };
    const QString cause = QStringLiteral("No room left");
    // The recording of the items appended and of a circuit added fails while armed, as the
    // history's would with no memory left.
    FailAt armed = FailAt::MiddleObject;
    int failed = 0;
    const auto failHere = [&](FailAt at) {
        if (armed != at)
            return;
        armed = FailAt::MiddleObject;
        ++failed;
        throw vd::DrawError(vd::DrawError::Overflow, cause);
    };
    SetUndoDataRecorder([&](const QString &description, const std::vector<ProjectDataState> &states) {
        if (description == QLatin1String("Project Items"))
            failHere(FailAt::ItemsAppended);
        RecordUndoStepForProjectData(description, states);
    });
    keptCircuitUndoStep = CircuitServices.AddCircuitUndoStep;
    CircuitServices.AddCircuitUndoStep = [&](const QString &description, long action, long subCategory, const QString &name) {
        failHere(FailAt::CircuitAdded);
        keptCircuitUndoStep(description, action, subCategory, name);
    };
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ++n;
        OpenKeptProject(QStringLiteral("Destination.vdf"));
        ASSERT_FALSE(HasFatalFailure());
        // The rectangles selected; for the paste Circuit 1 picked in the tree, its destination
        // (which lets the selection go).
        MainForm->MainMenuExecute(MenuId::SelectAll);
        ASSERT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 3);
        if (row.intoCircuit)
            ProjectTree()->setCurrentItem(FindCircuitTreeNode(4, circuit));
        const std::string before = Project();

        // The middle object of the move fails as it is copied: the source's for a snippet or a
        // paste (into the plan), the plan's for a copy.
        long copies = 0, landed = -1;
        const long entities = MainDrawing().count();
        if (row.at == FailAt::MiddleObject) {
            vd::CopyEntityProbe = [&](const vd::Document &dst, const vd::Entity &src) {
                const bool ofTheMove = row.intoTheProject ? &dst == &MainDrawing() && src.document() != &MainDrawing()
                                                          : src.document() == &MainDrawing() && &dst != &MainDrawing();
                if (ofTheMove && ++copies == row.objects / 2 + 1) {
                    landed = MainDrawing().count() - entities;
                    throw vd::DrawError(vd::DrawError::Overflow, cause);
                }
            };
        }
        armed = row.at;
        failed = 0;
        QStringList titles, messages;
        {
            ModalHandler user(PressButton(QStringLiteral("Yes")));
            row.move();
            titles = user.Titles;
            messages = user.Messages;
        }
        vd::CopyEntityProbe = nullptr;
        armed = FailAt::MiddleObject;
        if (row.at == FailAt::MiddleObject) {
            ASSERT_EQ(copies, row.objects / 2 + 1) << "the move did not reach its middle object: " << messages.join('\n').toStdString();
            if (row.intoTheProject) {
                EXPECT_GE(landed, row.objects / 2) << "the objects before the middle one came in";
            }
        } else {
            ASSERT_EQ(failed, 1) << "the move did not reach its failure: " << messages.join('\n').toStdString();
        }
        EXPECT_EQ(titles.join(QStringLiteral(" | ")).toStdString(), row.titles.join(QStringLiteral(" | ")).toStdString())
            << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(messages.value(row.titles.size() - 1).contains(cause)) << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Project(), before);

        // Saved, the project validates.
        const QString saved = QStringLiteral("After %1.vdf").arg(n);
        ASSERT_TRUE(SaveProjectFile(folder, saved));
        const ToolRun validate = Vdftool({QStringLiteral("validate"), folder + QLatin1Char('/') + saved});
        EXPECT_EQ(validate.code, 0) << validate.out.toStdString() << validate.err.toStdString();

        // The same move without the failure: one step (a copy none), logged as the open logs a
        // load, in a few lines and a count.
        Logged.clear();
        LogObserver = [](long, const QString &text) { Logged << text; };
        {
            ModalHandler user(PressButton(QStringLiteral("Yes")));
            row.move();
        }
        LogObserver = nullptr;
        const QStringList logged = std::exchange(Logged, {});
        if (!row.intoTheProject) {
            EXPECT_EQ(ClipboardObjectCount(), row.objects);
        } else {
            // Selected in one batch, not an entry for each object.
            EXPECT_EQ(logged.filter(QRegularExpression(QStringLiteral("^Add Objects To Selection Set: \\d+$"))).size(), 1);
            EXPECT_FALSE(logged.contains(QStringLiteral("Add Object To Selection Set")));
            EXPECT_EQ(logged.count(QStringLiteral("    - objects brought in: %1").arg(row.objects)), 1)
                << logged.join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(UndoPosition, row.caption.isEmpty() ? 0 : 1);
        EXPECT_TRUE(UndoCommandCaption().startsWith(row.caption.isEmpty() ? QStringLiteral("Undo") : row.caption))
            << UndoCommandCaption().toStdString();
    }
}
