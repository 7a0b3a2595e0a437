/*
 * Checks the recent-file helpers and the menu lines built from them. MoveToTopOfMRU orders
 * fixed-size lists, capped by ProjectMRUCount and TemplateMRUCount, and reports whether anything
 * changed. MRUDescription names an entry by folder and file, CompactMRUList closes gaps, and
 * CompactPathToLength shortens captions. RecentFilesTest swaps TemplatesPath for a fixed folder
 * and restores it afterwards, because template descriptions depend on that folder. RecentMenuTest
 * does the same, and also empties both global lists around each test, on a main window whose menu
 * lines it reads.
 */
#include "shell/core/recent_files.h"
#include "shell/window/recent_menu.h"
#include "shell/window/window_test_util.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<QString> Descriptions(std::span<const MRUEntry> list)
{
    std::vector<QString> out;
    for (const MRUEntry &e : list)
        out.push_back(e.Description);
    return out;
}

// Project("a") gives description "/p/a", folder "/p" and file "a.vdf". This is the same shape
// MoveToTopOfMRU builds, so the cases can compare descriptions.
MRUEntry Project(const QString &name) { return {QStringLiteral("/p/") + name, QStringLiteral("/p"), name + QStringLiteral(".vdf")}; }

class RecentFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_templates = TemplatesPath;
        TemplatesPath = QStringLiteral("/docs/New Project Templates");
    }
    void TearDown() override { TemplatesPath = m_templates; }

private:
    QString m_templates;
};
} // namespace

TEST_F(RecentFilesTest, OrderAndLimitOfTheProjectList)
{
    struct Case
    {
        const char *what;
        std::vector<QString> before;
        QString folder, file;
        std::vector<QString> after;
        bool changed;
    };
    // The return value is true when the list changed. Re-adding the entry that is already on top
    // gives false.
    const std::vector<Case> cases = {
        {"a new file goes on top of an empty list", {"", "", "", ""}, "/p", "a.vdf", {"/p/a", "", "", ""}, true},
        {"a fifth file pushes the oldest out", {"a", "b", "c", "d"}, "/p", "e.vdf", {"/p/e", "/p/a", "/p/b", "/p/c"}, true},
        {"entry 2 moves to the top, 0 and 1 move down, 3 stays", {"a", "b", "c", "d"}, "/p", "c.vdf",
         {"/p/c", "/p/a", "/p/b", "/p/d"}, true},
        {"the last entry moves to the top", {"a", "b", "c", "d"}, "/p", "d.vdf", {"/p/d", "/p/a", "/p/b", "/p/c"}, true},
        {"the top entry changes nothing", {"a", "b", "c", "d"}, "/p", "a.vdf", {"/p/a", "/p/b", "/p/c", "/p/d"}, false},
        {"a description differing in case is the same file", {"a", "b", "c", "d"}, "/P", "B.VDF",
         {"/p/b", "/p/a", "/p/c", "/p/d"}, true},
    };
    for (const Case &c : cases) {
        std::array<MRUEntry, ProjectMRUCount> list;
        // An empty string leaves the default, empty entry in that place.
        for (size_t i = 0; i < list.size(); ++i)
            if (!c.before[i].isEmpty())
                list[i] = Project(c.before[i]);
        EXPECT_EQ(MoveToTopOfMRU(list, c.folder, c.file), c.changed) << c.what;
        EXPECT_EQ(Descriptions(list), c.after) << c.what;
    }
}

TEST_F(RecentFilesTest, AMovedEntryKeepsItsStoredFolderAndName)
{
    // Matching ignores case, and the moved entry keeps its stored "/p" and "b.vdf" rather than the
    // letters given here.
    std::array<MRUEntry, ProjectMRUCount> list = {Project("a"), Project("b"), MRUEntry(), MRUEntry()};
    MoveToTopOfMRU(list, QStringLiteral("/P"), QStringLiteral("B.VDF"));
    EXPECT_EQ(list[0].FilePath, "/p");
    EXPECT_EQ(list[0].FileName, "b.vdf");
}

TEST_F(RecentFilesTest, TemplateDescriptions)
{
    struct Case
    {
        QString folder, file, description;
    };
    // A folder equal to TemplatesPath, ignoring case and a trailing slash, gives the bare name.
    // Any other folder gives folder/name. Only the final ".vdf" is dropped, so "two.dots.vdf"
    // becomes "two.dots".
    for (const Case &c : {Case{"/docs/New Project Templates", "Kitchen.vdf", "Kitchen"},
                          Case{"/docs/new project templates/", "Kitchen.vdf", "Kitchen"},
                          Case{"/elsewhere", "Kitchen.vdf", "/elsewhere/Kitchen"},
                          Case{"/elsewhere", "two.dots.vdf", "/elsewhere/two.dots"}}) {
        EXPECT_EQ(MRUDescription(c.folder, c.file), c.description) << c.folder.toStdString();
    }
    // The template list holds five.
    std::array<MRUEntry, TemplateMRUCount> list;
    // Six adds go into five places, so t0 is pushed out and the newest is on top.
    for (int i = 0; i < 6; ++i)
        MoveToTopOfMRU(list, TemplatesPath, QStringLiteral("t%1.vdf").arg(i));
    EXPECT_EQ(Descriptions(list), (std::vector<QString>{"t5", "t4", "t3", "t2", "t1"}));
}

TEST_F(RecentFilesTest, CompactingMovesEntriesUpOverEmptyOnes)
{
    struct Case
    {
        std::vector<QString> before, after;
    };
    for (const Case &c : {Case{{"", "", "c", "d"}, {"c", "d", "", ""}},
                          Case{{"a", "", "b", ""}, {"a", "b", "", ""}},
                          Case{{"", "b", "", "d"}, {"b", "d", "", ""}},
                          Case{{"a", "b", "c", "d"}, {"a", "b", "c", "d"}}}) {
        std::array<MRUEntry, ProjectMRUCount> list;
        for (size_t i = 0; i < list.size(); ++i)
            list[i].Description = c.before[i];
        // Only place 2 gets a folder. In the first case "c" moves to place 0, and the loop below
        // then checks that the place it left holds no folder.
        list[2].FilePath = c.before[2].isEmpty() ? QString() : QStringLiteral("/x");
        CompactMRUList(list);
        EXPECT_EQ(Descriptions(list), c.after);
        // A moved-out place is wholly empty.
        for (const MRUEntry &e : list) {
            if (e.Description.isEmpty()) {
                EXPECT_TRUE(e.FilePath.isEmpty() && e.FileName.isEmpty());
            }
        }
    }
}

TEST_F(RecentFilesTest, CaptionsAreShortenedLikePaths)
{
    struct Case
    {
        QString text;
        int maximum;
        QString expected;
    };
    const QString longPath = QStringLiteral("/home/someone/Documents/Customers/Smith Residence/Floor Plans/Kitchen Remodel");
    // Middle folders are replaced by "..." until the caption fits. For example, at 50 the result
    // is 24 characters of folders, then ".../", then the 15-character name: 43 in all. Keeping
    // "Customers/" as well would make it 53. At 16 only the name is left, and at 12 the name
    // itself is cut to 9 characters plus "...".
    const std::vector<Case> cases = {
        {"/p/short", 50, "/p/short"},
        {longPath, 50, "/home/someone/Documents/.../Kitchen Remodel"},
        {longPath, 30, "/home/.../Kitchen Remodel"},
        {longPath, 20, "/.../Kitchen Remodel"},
        {longPath, 19, ".../Kitchen Remodel"},
        {longPath, 16, "Kitchen Remodel"},
        {longPath, 12, "Kitchen R..."},
        {"NoFoldersButAVeryLongName", 10, "NoFolde..."},
        {QStringLiteral("abc") + QChar(0) + QStringLiteral("garbage"), 50, "abc"},
    };
    for (const Case &c : cases) {
        const QString out = CompactPathToLength(c.text, c.maximum);
        EXPECT_EQ(out, c.expected) << c.text.toStdString();
        EXPECT_LE(out.size(), c.maximum);
    }
    EXPECT_EQ(FormatMRUCaption(3, QStringLiteral("/p/a")), "3 - /p/a");
    EXPECT_EQ(FormatMRUCaption(1, longPath), "1 - /home/someone/Documents/.../Kitchen Remodel");
    EXPECT_EQ(TrimAtNullChar(QStringLiteral("ab") + QChar(0) + QStringLiteral("c")), "ab");
}

// ---- the menu lines

class RecentMenuTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ProjectMRUList = {};
        TemplateMRUList = {};
        m_templates = TemplatesPath;
        TemplatesPath = QStringLiteral("/docs/New Project Templates");
    }
    void TearDown() override
    {
        ProjectMRUList = {};
        TemplateMRUList = {};
        TemplatesPath = m_templates;
        MainWindowTest::TearDown();
    }
    QString Line(long id) const { return Menu()->IsVisible(id) ? Menu()->Caption(id) : QStringLiteral("(hidden)"); }

private:
    QString m_templates;
};

TEST_F(RecentMenuTest, ProjectLinesShowTheCompleteEntries)
{
    for (long id = 119; id <= 122; ++id)
        EXPECT_FALSE(Menu()->IsVisible(id));
    ProjectMRUList[1] = Project("b");
    ProjectMRUList[3] = Project("Smith & Sons");
    // SetMRUMenuLines compacts the list first, so the entries in places 1 and 3 end up shown on
    // the first two lines.
    SetMRUMenuLines();
    // Compacted first: b and Smith move up.
    EXPECT_EQ(Line(119), "1 - /p/b");
    EXPECT_EQ(Line(120), "2 - /p/Smith && Sons"); // shown as "&", not as a mnemonic
    EXPECT_EQ(Line(121), "(hidden)");
    EXPECT_EQ(Line(122), "(hidden)");

    AddProjectToMRU(QStringLiteral("/q"), QStringLiteral("new.vdf"));
    EXPECT_EQ(Line(119), "1 - /q/new");
    EXPECT_EQ(Line(120), "2 - /p/b");
    EXPECT_EQ(Line(121), "3 - /p/Smith && Sons");
    EXPECT_EQ(MRUEntryForCommand(121)->FileName, "Smith & Sons.vdf");
}

TEST_F(RecentMenuTest, TemplateLinesAreNumberedByWhatTheyShow)
{
    TemplateMRUList[0] = {QStringLiteral("One"), TemplatesPath, QStringLiteral("One.vdf")};
    TemplateMRUList[1] = {QStringLiteral("Broken"), QString(), QStringLiteral("Broken.vdf")}; // incomplete
    TemplateMRUList[2] = {QStringLiteral("Three"), TemplatesPath, QStringLiteral("Three.vdf")};
    SetNewProjectMRUMenuLines();
    EXPECT_EQ(Line(103), "1 - One");
    EXPECT_EQ(Line(104), "(hidden)");
    EXPECT_EQ(Line(105), "2 - Three");
    EXPECT_EQ(MRUEntryForCommand(105)->FileName, "Three.vdf");
    EXPECT_EQ(MRUEntryForCommand(118), nullptr);

    // The default new project is never listed; other templates go on top.
    AddTemplateToMRU(TemplatesPath, QStringLiteral("default new project.VDF"));
    EXPECT_EQ(TemplateMRUList[0].Description, "One");
    AddTemplateToMRU(QStringLiteral("/else"), QStringLiteral("Shop.vdf"));
    EXPECT_EQ(Line(103), "1 - /else/Shop");
    EXPECT_EQ(Line(104), "2 - One");
}
