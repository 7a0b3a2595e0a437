// The Library Organizer dialog: the libraries it offers, saving, overwriting, showing and
// deleting organizers, and moving libraries between and within the lists.
#include "libraries/model/library_files.h"
#include "libraries/model/library_names.h"
#include "libraries/model/library_organizer_file.h"
#include "libraries/ui/frm_library_manager.h"
#include "shell/dialogs/message_box.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <deque>

namespace {
class LibraryManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(folder());
        // Points the organizer file functions at a file inside this test's temporary directory
        // before any dialog reads it. TearDown sets the path back to empty so that no later test
        // keeps using a file that is deleted with the directory.
        SetLibraryOrganizerFilePath(dir.filePath("Library Organizer.dat"));
    }
    void TearDown() override { SetLibraryOrganizerFilePath(QString()); }

    // The library files of every test go here, and the dialog is pointed at the same folder in
    // Open.
    QString folder() const { return dir.filePath("Libraries"); }

    // A library's icon file, and with a type name its data file naming it.
    void MakeLibrary(long main, long sub, long code, const char *typeName = nullptr)
    {
        // The icon path and the data file path are both built from this one name, made from the
        // three category numbers. A library given no type name gets only its icon, and the first
        // test shows such a library listed under a name made from its code ("Library 3").
        const QString name = GETLIBRARYNAMEFROMCATEGORIES(main, sub, code);
        QFile icon(LibraryIconFilePath(folder(), name));
        // An ASSERT inside this void helper returns only from the helper, so the test itself goes
        // on after a failed write.
        ASSERT_TRUE(icon.open(QIODevice::WriteOnly));
        icon.write("x");
        icon.close();
        if (typeName) {
            SymbolInfo info;
            info.MainCategory = qint32(main);
            info.SubCategory = qint32(sub);
            info.ItemType = qint32(code);
            info.TypeName = QString::fromLatin1(typeName);
            ASSERT_TRUE(WriteLibraryDataFile(LibraryDataFilePath(folder(), name), {info}, 1, 1, {}).ok());
        }
    }

    // Writes an organizer record under main category 1, in sub-category 4 unless told otherwise,
    // which is the category Open puts the dialog on. Each code becomes one character of the code
    // string, so {3, 7, 1} is stored as three characters in that order. With 0 as the record
    // number each call adds a record, so the first one put is found later as record 1.
    void PutOrganizer(const char *name, std::initializer_list<int> codes, long sub = 4)
    {
        LibraryOrganizerRecord r;
        r.MainCategory = 1;
        r.SubCategory = qint32(sub);
        r.Name = QString::fromLatin1(name);
        QString text;
        for (int c : codes)
            text += QChar(c);
        r.SetCodeString(text);
        r.EndMarker = LibraryOrganizerEndMarker;
        ASSERT_TRUE(PutLibraryOrganizerRecord(0, r).ok());
    }

    // The dialog with scripted answers to its message boxes (Yes when none is left).
    void Open(frmLibraryManager &d)
    {
        d.LibrariesFolder = folder();
        // Each message is logged as "title: prompt", so tests check only its start with
        // startsWith. The middle argument is ignored. Answers are used front first, and any prompt
        // left unscripted proceeds as Yes.
        d.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            shown.push_back(title + ": " + prompt);
            if (answers.empty())
                return MsgResultYes;
            const long a = answers.front();
            answers.pop_front();
            return a;
        };
        // Setup opens the dialog on main category 1, sub-category 4 and returns 0 when it
        // succeeds.
        ASSERT_EQ(d.Setup(1, 4), 0);
    }

    static QStringList Rows(const QListWidget *list)
    {
        QStringList rows;
        for (int r = 0; r < list->count(); ++r)
            rows << list->item(r)->text();
        return rows;
    }
    // Selects exactly the listed rows and makes the first of them current. NoUpdate keeps
    // setCurrentRow from changing the selection just made, and RemoveLibraries later acts on that
    // current row.
    static void SelectRows(QListWidget *list, std::initializer_list<int> rows)
    {
        list->clearSelection();
        for (int r : rows)
            list->item(r)->setSelected(true);
        list->setCurrentRow(*rows.begin(), QItemSelectionModel::NoUpdate);
    }

    QTemporaryDir dir;
    // The scripted message-box answers, used front first by the ShowMessage stub in Open.
    std::deque<long> answers;
    // Every message the dialog has shown, in order, so the latest is shown.last().
    QStringList shown;
};
} // namespace

TEST_F(LibraryManagerTest, OffersDrawingToolLibrariesThenTheCategoryAndSortsByName)
{
    MakeLibrary(1, 0, 241, "Lines");
    MakeLibrary(1, 0, 245, "Arrows");
    MakeLibrary(1, 4, 2, "Switches");
    MakeLibrary(1, 4, 1, "Outlets");
    MakeLibrary(1, 4, 3); // no data file: a name made from its code
    MakeLibrary(1, 5, 1, "Jacks");  // another sub-category
    MakeLibrary(2, 0, 240, "Other"); // another main category
    MakeLibrary(1, 4, 0, "Main");   // the main library is no sub-library

    // Only main category 1 counts here. Its sub-category 0 libraries come first, 245 before 241,
    // then those of sub-category 4 in code order 1, 2, 3. That gives five entries: sub-category 5,
    // main category 2 and code 0 are all left out.
    const QVector<AvailableLibraryEntry> list = CollectAvailableLibraries(folder(), 1, 4);
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list[0].Code, 245);
    EXPECT_EQ(list[0].SubCategory, 0);
    EXPECT_EQ(list[1].Code, 241);
    EXPECT_EQ(list[2].Code, 1);
    EXPECT_EQ(list[2].DisplayName, "Outlets");
    EXPECT_EQ(list[4].DisplayName, "Library 3");

    frmLibraryManager d;
    Open(d);
    // The dialog lists the same five libraries sorted by display name, so "Library 3" falls
    // between Arrows and Lines.
    EXPECT_EQ(Rows(d.ctList1(1)), (QStringList{"Arrows", "Library 3", "Lines", "Outlets", "Switches"}));
    EXPECT_EQ(d.AvailableHeader()->text(), "Available Libraries (5)");
    EXPECT_EQ(d.SelectedHeader()->text(), "Selected Libraries (0)");
    EXPECT_FALSE(d.Command1(0)->isEnabled());
    EXPECT_FALSE(d.ctcmdDelete()->isEnabled());
}

TEST_F(LibraryManagerTest, SaveWritesTheOrderAndAsksBeforeOverwriting)
{
    MakeLibrary(1, 4, 1, "Outlets");
    MakeLibrary(1, 4, 2, "Switches");
    MakeLibrary(1, 4, 3, "Lights");
    frmLibraryManager d;
    Open(d);

    // Empty selection: refused with its own message.
    d.SaveClicked();
    EXPECT_TRUE(shown.last().startsWith("Empty Organizer"));

    SelectRows(d.ctList1(1), {1, 2}); // Outlets, Switches
    // The selected rows move from Available (list 1) to Selected (list 0), keeping their name
    // order. The dialog is now marked modified.
    d.AddLibraries();
    EXPECT_EQ(Rows(d.ctList1(0)), (QStringList{"Outlets", "Switches"}));
    EXPECT_EQ(Rows(d.ctList1(1)), (QStringList{"Lights"}));
    EXPECT_TRUE(d.Modified());
    EXPECT_TRUE(d.Command1(0)->isEnabled());

    // Switches up above Outlets.
    SelectRows(d.ctList1(0), {1});
    // With false the selected row moves up one place. A second call at the top row leaves the
    // order as it is.
    d.MoveSelectedRows(false);
    EXPECT_EQ(Rows(d.ctList1(0)), (QStringList{"Switches", "Outlets"}));
    EXPECT_FALSE(d.ctcmdMove(0)->isEnabled()) << "the first row cannot go up";
    d.MoveSelectedRows(false);
    EXPECT_EQ(Rows(d.ctList1(0)), (QStringList{"Switches", "Outlets"}));

    // No name.
    d.txtOrganizerName()->setText("  ");
    // A name of blanks only is refused with -1, and nothing is written.
    EXPECT_EQ(d.SaveRecord(), -1);
    d.txtOrganizerName()->setText(" Kitchen ");
    // The surrounding blanks are not part of the name, since Find locates the record by "Kitchen"
    // as record 1.
    EXPECT_EQ(d.SaveRecord(), 0);
    EXPECT_FALSE(d.Modified());
    ErrorInfo error;
    const long n = FindLibraryOrganizerRecord(1, 4, "Kitchen", error);
    ASSERT_EQ(n, 1);
    LibraryOrganizerRecord r;
    ASSERT_TRUE(GetLibraryOrganizerRecord(n, r).ok());
    // The code string keeps the Selected order: Switches (code 2) first, then Outlets (code 1).
    EXPECT_EQ(r.CodeString(), QString(QChar(2)) + QChar(1));
    EXPECT_EQ(r.Name.trimmed(), "Kitchen");
    EXPECT_EQ(Rows(d.ctListNames()), (QStringList{"Kitchen"}));
    EXPECT_EQ(d.ctListNames()->currentRow(), 0);

    // The same name again: declining leaves the file alone.
    const QByteArray before = [&] {
        QFile f(LibraryOrganizerFilePath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    d.RemoveLibraries(); // current row of Selected
    answers = {MsgResultNo};
    // Saving under an existing name asks first. No returns -2 and leaves both the bytes and the
    // record count unchanged.
    EXPECT_EQ(d.SaveRecord(), -2);
    EXPECT_TRUE(shown.last().startsWith("Overwrite Library Organizer Record"));
    QFile f(LibraryOrganizerFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(LibraryOrganizerRecordCount(), 1);
}

TEST_F(LibraryManagerTest, ShowingAnOrganizerDropsMissingLibrariesAndDeletingTheLastEmptiesTheDialog)
{
    MakeLibrary(1, 4, 1, "Outlets");
    MakeLibrary(1, 4, 3, "Lights");
    // Code 7 has no library file in the folder. Garage is in sub-category 5, so the sub-category 4
    // dialog does not list it.
    PutOrganizer("Bath", {3, 7, 1}); // 7 has no library any more
    PutOrganizer("Garage", {1}, 5);
    frmLibraryManager d;
    Open(d);
    ASSERT_EQ(Rows(d.ctListNames()), (QStringList{"Bath"}));

    d.ShowOrganizer(0);
    EXPECT_EQ(d.txtOrganizerName()->text(), "Bath");
    // Both existing libraries of Bath are now in Selected, which leaves Available empty.
    EXPECT_EQ(Rows(d.ctList1(0)), (QStringList{"Lights", "Outlets"}));
    EXPECT_TRUE(d.ctList1(1)->count() == 0);
    EXPECT_FALSE(d.Modified());

    // Editing the name makes a new organizer; showing another row asks to save first.
    d.txtOrganizerName()->setText("Bath 2");
    // setText does not emit textEdited, which Qt sends only for user edits, so the test emits it
    // by hand to reach the dialog's edit handling.
    Q_EMIT d.txtOrganizerName()->textEdited("Bath 2");
    EXPECT_TRUE(d.Modified());
    EXPECT_EQ(d.ShownOrganizerRow(), -1);
    answers = {MsgResultCancel};
    d.ShowOrganizer(0);
    EXPECT_EQ(d.ShownOrganizerRow(), -1) << "Cancel keeps the edit";
    answers = {MsgResultNo};
    d.ShowOrganizer(0);
    EXPECT_EQ(d.ShownOrganizerRow(), 0);

    // Saving it again drops the missing code.
    answers = {MsgResultYes, MsgResultOk};
    EXPECT_EQ(d.SaveRecord(), 0);
    LibraryOrganizerRecord r;
    ASSERT_TRUE(GetLibraryOrganizerRecord(1, r).ok());
    EXPECT_EQ(r.CodeString(), QString(QChar(3)) + QChar(1));

    // Declining the delete keeps it; Yes removes the only organizer of the category.
    d.ctListNames()->setCurrentRow(0);
    answers = {MsgResultNo};
    d.DeleteClicked();
    EXPECT_EQ(LibraryOrganizerRecordCount(), 2);
    answers = {MsgResultYes};
    d.DeleteClicked();
    // After the delete Garage is found as record 1, not 2, because deleting Bath moved the later
    // record up.
    EXPECT_EQ(LibraryOrganizerRecordCount(), 1);
    EXPECT_EQ(d.ctListNames()->count(), 0);
    EXPECT_EQ(d.ctList1(0)->count(), 0);
    // Deleting the shown organizer returns both its libraries to Available.
    EXPECT_EQ(d.ctList1(1)->count(), 2);
    EXPECT_TRUE(d.txtOrganizerName()->text().isEmpty());
    EXPECT_FALSE(d.ctcmdDelete()->isEnabled());
    ErrorInfo error;
    EXPECT_EQ(FindLibraryOrganizerRecord(1, 5, "Garage", error), 1) << "the other category's organizer stays";
}

TEST_F(LibraryManagerTest, CloseAsksWhenModified)
{
    MakeLibrary(1, 4, 1, "Outlets");
    frmLibraryManager d;
    Open(d);
    // Nothing is modified yet, so the dialog closes without asking.
    EXPECT_TRUE(d.CloseRequested());
    SelectRows(d.ctList1(1), {0});
    d.AddLibraries();
    answers = {MsgResultCancel};
    EXPECT_FALSE(d.CloseRequested());
    // Yes without a name: the dialog stays open and asks for one.
    answers = {MsgResultYes, MsgResultOk};
    EXPECT_FALSE(d.CloseRequested());
    // The name box is filled with this prompt text and the close is refused.
    EXPECT_EQ(d.txtOrganizerName()->text(), "Enter New Organizer Name");
    answers = {MsgResultNo};
    // No discards the edit, and the dialog closes.
    EXPECT_TRUE(d.CloseRequested());

    // Clear empties the edit (after the same question).
    answers = {MsgResultNo};
    d.ClearClicked();
    EXPECT_EQ(d.ctList1(0)->count(), 0);
    // Command1(2) is disabled once Selected is empty.
    EXPECT_FALSE(d.Command1(2)->isEnabled());
}

TEST_F(LibraryManagerTest, SavingBeforeShowingAnotherOrganizerShowsTheOneChosen)
{
    MakeLibrary(1, 4, 1, "Outlets");
    MakeLibrary(1, 4, 2, "Switches");
    PutOrganizer("Bath", {1});
    PutOrganizer("Kitchen", {2});
    frmLibraryManager d;
    Open(d);
    ASSERT_EQ(Rows(d.ctListNames()), (QStringList{"Bath", "Kitchen"}));

    // A new organizer that sorts first: saving it moves Kitchen down a row.
    d.txtOrganizerName()->setText("Attic");
    Q_EMIT d.txtOrganizerName()->textEdited("Attic");
    SelectRows(d.ctList1(1), {0});
    // Row 0 of Available is Outlets, the only one of the two libraries not yet in an organizer
    // here.
    d.AddLibraries();
    answers = {MsgResultYes, MsgResultOk};
    // Yes saves Attic first. Attic sorts before Bath, so Kitchen moves from row 1 to row 2. The
    // dialog still shows Kitchen and makes row 2 current, so it follows the chosen organizer, not
    // the row number asked for.
    d.ShowOrganizer(1); // Kitchen
    EXPECT_EQ(Rows(d.ctListNames()), (QStringList{"Attic", "Bath", "Kitchen"}));
    EXPECT_EQ(d.txtOrganizerName()->text(), "Kitchen");
    EXPECT_EQ(d.ShownOrganizerRow(), 2);
    EXPECT_EQ(d.ctListNames()->currentRow(), 2);
    EXPECT_EQ(Rows(d.ctList1(0)), (QStringList{"Switches"}));
    EXPECT_FALSE(d.Modified());
}
