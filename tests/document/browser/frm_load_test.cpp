/*
 * Tests the file browser dialog frmLoad and the free rule functions it relies on. Each fixture
 * test gets a temporary home holding a Projects folder with sample files and a Sub folder, then
 * opens the dialog through RunBrowser. RunBrowser runs scripted steps on each modal window in
 * turn: the browser first, then any message box it raises. Afterwards the tests check the PRV_
 * fields the dialog filled in and the keys it wrote to the Browser section of the settings file.
 */
#include "browser_test_util.h"

#include "document/browser/file_list_model.h"
#include "shell/core/ini_file.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>

namespace {
// Falls back to "(none)" so that a key that was never written differs from one written empty.
QString Setting(const QString &key) { return ReadIniSetting(QStringLiteral("Browser"), key, QStringLiteral("(none)")); }

// Gives the file name of the first selected row in the file view, or an empty string when nothing
// is selected.
QString SelectedName(frmLoad *dlg)
{
    const QModelIndexList rows = dlg->FileView()->selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : dlg->FileList()->FileName(rows.first().row());
}

// Gives 0 when no view button is checked, the button number 1 to 5 when exactly one is, and -1
// when two or more are. The first checked button sets the number, and any later one turns it into
// -1, which stays -1.
int CheckedButton(frmLoad *dlg)
{
    int checked = 0;
    for (int b = 1; b <= 5; ++b)
        if (dlg->ViewButton(b)->isChecked())
            checked = checked ? -1 : b;
    return checked;
}

class FrmLoadTest : public BrowserTest
{
};

void Mouse(QWidget *target, QEvent::Type type, const QPoint &at)
{
    // The left button is held for a press and a double click, and released on a release, matching
    // what a real mouse reports.
    QMouseEvent e(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

void Click(QWidget *target, const QPoint &at)
{
    Mouse(target, QEvent::MouseButtonPress, at);
    Mouse(target, QEvent::MouseButtonRelease, at);
}

void DoubleClick(QWidget *target, const QPoint &at)
{
    Click(target, at);
    Mouse(target, QEvent::MouseButtonDblClick, at);
    Mouse(target, QEvent::MouseButtonRelease, at);
}
} // namespace

TEST(BrowserRules, DefaultExtension)
{
    struct Case
    {
        QString name, ext;
        bool mustUse;
        QString expected;
    };
    // An extension is added only when the name has none, after trailing blanks are trimmed. An
    // empty name stays empty, and an empty or "*" extension adds nothing. With mustUse, the
    // extension is added unless the name already ends with it in the same case.
    const std::vector<Case> cases = {
        {"report", "vdf", false, "report.vdf"},
        {"report.old", "vdf", false, "report.old"},
        {"report ", "vdf", false, "report.vdf"},
        {"", "vdf", false, ""},
        {"report", "", false, "report"},
        {"report", "*", false, "report"}, // "All Files" has no extension to add
        {"x.old", "vdf", true, "x.old.vdf"},
        {"x.vdf", "vdf", true, "x.vdf"},
        {"x.VDF", "vdf", true, "x.VDF.vdf"}, // the must-use test compares exactly
    };
    for (const Case &c : cases)
        EXPECT_EQ(ApplyDefaultExtension(c.name, c.ext, c.mustUse), c.expected) << c.name.toStdString();

    struct Pattern
    {
        QString pattern, ext;
    };
    // A list of patterns yields the extension of its last pattern. Surrounding blanks are ignored,
    // and any-file masks yield "*".
    for (const Pattern &p : {Pattern{"*.vdf", "vdf"}, Pattern{"*.jpg;*.jpeg", "jpeg"}, Pattern{"*.*", "*"},
                             Pattern{"*", "*"}, Pattern{" *.csv ", "csv"}})
        EXPECT_EQ(GetPatternExtension(p.pattern), p.ext) << p.pattern.toStdString();
}

TEST_F(FrmLoadTest, StartFolder)
{
    struct Case
    {
        QString path, expected;
    };
    // A path with missing folders is walked back to the nearest existing one, and a file's path
    // gives its folder. An empty path gives the home folder, and the prefixed form is expected to
    // resolve to the plain folder.
    for (const Case &c : {Case{folder, folder}, Case{QStringLiteral("\\ $ ") + folder, folder},
                          Case{folder + QStringLiteral("/none/deeper"), folder},
                          Case{folder + QStringLiteral("/Report.vdf"), folder}, Case{QString(), QDir::homePath()}})
        EXPECT_EQ(BrowserStartFolder(c.path), c.expected) << c.path.toStdString();

    // An empty start path opens the application-data folder and is given back.
    const QString saved = AppDataProgramFolder;
    // The global is swapped for this dialog and restored at once after RunBrowser, before the
    // assertions run.
    AppDataProgramFolder = folder;
    frmLoad dlg;
    QString path, name;
    QString seen;
    RunBrowser(dlg, BrowserUse(), path, name, {[&](QWidget *w) {
                   seen = AsBrowser(w)->SelectedFolder();
                   AsBrowser(w)->Command1_Click(1);
               }});
    AppDataProgramFolder = saved;
    // Setup writes the folder it opened back into path, even though the dialog was cancelled.
    EXPECT_EQ(path, folder);
    EXPECT_EQ(seen, folder);
}

TEST_F(FrmLoadTest, OkRules)
{
    struct Case
    {
        const char *what;
        long flags;
        bool canReturnEmpty;
        QString typed;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {"open: a listed file's first letters", frmLoad::FlagMustExist, false, "rep", true},
        {"open: a name no listed file begins with", frmLoad::FlagMustExist, false, "zzz", false},
        {"open: empty", frmLoad::FlagMustExist, false, "", false},
        {"open: empty allowed", frmLoad::FlagMustExist, true, "", true},
        {"save: any name", 6, false, "zzz", true},
        {"save: empty", 6, false, "", false},
        {"save: empty allowed", 6, true, "", true},
        {"save: a blank typed into a blank box is dropped", 6, false, " ", false},
    };
    for (const Case &c : cases) {
        // A flags value of 6 marks the save cases, which use SaveProjectUse.
        BrowserUse use = c.flags == 6 ? SaveProjectUse() : BrowserUse();
        use.canReturnEmpty = c.canReturnEmpty;
        frmLoad dlg;
        QString path = folder, name;
        // Starting with the opposite of the expected value makes the test fail if the step never
        // runs.
        bool enabled = !c.enabled;
        QString text;
        // In open mode "rep" is completed to a listed file, which is what enables OK. A save
        // accepts any non-empty name. canReturnEmpty enables OK for an empty box in both modes.
        RunBrowser(dlg, use, path, name, {[&](QWidget *w) {
                       frmLoad *b = AsBrowser(w);
                       TypeText(b->txtFileName(), c.typed);
                       enabled = b->Command1(0)->isEnabled();
                       text = b->txtFileName()->text();
                       b->Command1_Click(1);
                   }});
        EXPECT_EQ(enabled, c.enabled) << c.what;
        if (c.typed == QStringLiteral(" ")) {
            EXPECT_EQ(text, "") << c.what;
        }
    }

    // Folder mode: OK needs a selected folder.
    BrowserUse use;
    // Folders mode with no filter. OK is enabled at once because the start folder counts as
    // selected.
    use.mode = frmLoad::ModeFolders;
    use.flags = 2048;
    use.filter.clear();
    use.defaultFilter.clear();
    frmLoad dlg;
    QString path = folder, name;
    bool enabled = false;
    RunBrowser(dlg, use, path, name, {[&](QWidget *w) {
                   enabled = AsBrowser(w)->Command1(0)->isEnabled();
                   AsBrowser(w)->Command1_Click(1);
               }});
    EXPECT_TRUE(enabled);
}

TEST_F(FrmLoadTest, SaveAppendsTheDefaultExtension)
{
    struct Case
    {
        QString typed, returned;
    };
    // A trailing blank is trimmed before ".vdf" is added, while "zeta.old" already has an
    // extension and is kept as typed.
    for (const Case &c : {Case{"zeta", "zeta.vdf"}, Case{"zeta.old", "zeta.old"}, Case{"zeta ", "zeta.vdf"}}) {
        frmLoad dlg;
        QString path = folder, name;
        RunBrowser(dlg, SaveProjectUse(), path, name, {[&](QWidget *w) {
                       TypeText(AsBrowser(w)->txtFileName(), c.typed);
                       AsBrowser(w)->Command1_Click(0);
                   }});
        EXPECT_FALSE(dlg.PRV_Cancel);
        EXPECT_EQ(dlg.PRV_RetName, c.returned) << c.typed.toStdString();
        EXPECT_EQ(dlg.PRV_RetPath, folder);
        // Index 0 is the first entry of the filter, the only one SaveProjectUse offers.
        EXPECT_EQ(dlg.PRV_RetFileFormatIndex, 0);
    }

    // With "All Files" chosen no ".*" is added.
    BrowserUse use = SaveProjectUse();
    use.filter = QStringLiteral("Comma Separated Value Files[*.csv]|*.csv|All Files|*.*");
    use.defaultFilter = QStringLiteral("*.csv");
    frmLoad dlg;
    QString path = folder, name;
    RunBrowser(dlg, use, path, name, {[&](QWidget *w) {
                   frmLoad *b = AsBrowser(w);
                   EXPECT_EQ(b->PRV_DefaultExt, "csv");
                   // Entry 1 is "All Files". Its "*" extension adds nothing, so the bare name is
                   // returned together with format index 1.
                   b->SelectFileType(1);
                   EXPECT_EQ(b->PRV_DefaultExt, "*");
                   TypeText(b->txtFileName(), QStringLiteral("zeta"));
                   b->Command1_Click(0);
               }});
    EXPECT_EQ(dlg.PRV_RetName, "zeta");
    EXPECT_EQ(dlg.PRV_RetFileFormatIndex, 1);
}

// A path typed in "File Name" is taken as that path, in Save and in Open: a file goes to its
// own folder, a folder is opened in the browser, a missing folder or file is named.
TEST_F(FrmLoadTest, APathTypedAsTheNameIsThatPath)
{
    const QString other = home.file(QStringLiteral("Elsewhere"));
    QDir().mkpath(other);
    Touch(AppendPath(other, QStringLiteral("Garage.vdf")));
    struct Case
    {
        const char *what;
        bool save;
        QString typed;
        QString path, name; // returned; empty path: a message, and the browser stays open
        QString message;
    };
    const Case cases[] = {
        {"save: full path", true, other + "/Kitchen", other, "Kitchen.vdf", ""},
        {"save: a folder with a dot", true, other + "/v1.2/../Kitchen", other, "Kitchen.vdf", ""},
        {"save: relative path", true, "Sub/Kitchen", folder + "/Sub", "Kitchen.vdf", ""},
        {"save: missing folder", true, other + "/none/Kitchen", "", "",
         "The folder '" + other + "/none' does not exist."},
        {"open: full path", false, other + "/Garage.vdf", other, "Garage.vdf", ""},
        {"open: full path without the extension", false, other + "/Garage", other, "Garage.vdf", ""},
        {"open: missing file", false, other + "/Shed.vdf", "", "", "The file '" + other + "/Shed.vdf' does not exist."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        frmLoad dlg;
        QString path = folder, name, message;
        bool okEnabled = false;
        // Where a message box follows, OK is clicked through ClickLater and the box is handled as
        // the next step. Steps that close the browser directly call Command1_Click.
        const ModalScript::Step type = [&](QWidget *w) {
            TypeText(AsBrowser(w)->txtFileName(), c.typed);
            okEnabled = AsBrowser(w)->Command1(0)->isEnabled();
            ClickLater(AsBrowser(w)->Command1(0));
        };
        const ModalScript::Step read = [&](QWidget *box) {
            message = box->findChild<QTextEdit *>()->toPlainText().trimmed();
            Answer(box, QStringLiteral("Ok"));
        };
        const ModalScript::Step cancel = [&](QWidget *w) { AsBrowser(w)->Command1_Click(1); };
        // A case with no expected path shows a message, so three steps run: type the name, read
        // and dismiss the box, then cancel the browser that is still open. In the other cases OK
        // closes the browser after the one step.
        if (c.path.isEmpty())
            RunBrowser(dlg, c.save ? SaveProjectUse() : BrowserUse(), path, name, {type, read, cancel});
        else
            RunBrowser(dlg, c.save ? SaveProjectUse() : BrowserUse(), path, name, {type});
        EXPECT_TRUE(okEnabled);
        EXPECT_EQ(message, c.message);
        // PRV_Cancel is expected exactly in the message cases, where the browser is cancelled
        // afterwards.
        EXPECT_EQ(dlg.PRV_Cancel, c.path.isEmpty());
        if (!c.path.isEmpty()) {
            EXPECT_EQ(dlg.PRV_RetPath, c.path);
            EXPECT_EQ(dlg.PRV_RetName, c.name);
        }
    }

    // A folder's path opens that folder in the browser.
    frmLoad dlg;
    QString path = folder, name, shown, left;
    // Typing an existing folder and pressing OK moves the tree to that folder and clears the name
    // box. The browser stays open until the step cancels it.
    RunBrowser(dlg, SaveProjectUse(), path, name, {[&](QWidget *w) {
                   TypeText(AsBrowser(w)->txtFileName(), other);
                   AsBrowser(w)->Command1_Click(0);
                   shown = AsBrowser(w)->SelectedFolder();
                   left = AsBrowser(w)->txtFileName()->text();
                   AsBrowser(w)->Command1_Click(1);
               }});
    EXPECT_EQ(shown, other);
    EXPECT_EQ(left, "");
}

TEST_F(FrmLoadTest, OverwriteQuestion)
{
    struct Case
    {
        QString answer;
        bool cancelled;
        QString returned;
    };
    // Typing "report2" in a save is completed to the existing report2.vdf, so OK asks before
    // overwriting. "No" keeps the browser open and "Yes" returns the file.
    for (const Case &c : {Case{"No", true, ""}, Case{"Yes", false, "report2.vdf"}}) {
        frmLoad dlg;
        QString path = folder, name;
        QString question;
        bool stillOpen = false;
        std::initializer_list<ModalScript::Step> noSteps = {
            [&](QWidget *w) {
                TypeText(AsBrowser(w)->txtFileName(), QStringLiteral("report2"));
                ClickLater(AsBrowser(w)->Command1(0));
            },
            [&](QWidget *box) {
                question = box->findChild<QTextEdit *>() ? box->findChild<QTextEdit *>()->toPlainText() : QString();
                Answer(box, QStringLiteral("No"));
            },
            [&](QWidget *w) {
                // Checks that the modal window following the declined question is the browser
                // itself, not a new dialog.
                stillOpen = w == &dlg;
                AsBrowser(w)->Command1_Click(1);
            }};
        std::initializer_list<ModalScript::Step> yesSteps = {
            [&](QWidget *w) {
                TypeText(AsBrowser(w)->txtFileName(), QStringLiteral("report2"));
                ClickLater(AsBrowser(w)->Command1(0));
            },
            [&](QWidget *box) { Answer(box, QStringLiteral("Yes")); }};
        RunBrowser(dlg, SaveProjectUse(), path, name, c.cancelled ? noSteps : yesSteps);
        EXPECT_EQ(dlg.PRV_Cancel, c.cancelled);
        EXPECT_EQ(dlg.PRV_RetName, c.returned);
        if (c.cancelled) {
            EXPECT_TRUE(stillOpen);
            EXPECT_EQ(question.trimmed(),
                      "The file '" + folder + "/report2.vdf' already exists.\n\nDo you wish to overwrite this file?");
        }
    }

    // An open dialog never asks.
    frmLoad dlg;
    QString path = folder, name;
    RunBrowser(dlg, BrowserUse(), path, name, {[&](QWidget *w) {
                   TypeText(AsBrowser(w)->txtFileName(), QStringLiteral("rep"));
                   // "rep" is completed to Report.vdf, and OK returns it straight away.
                   AsBrowser(w)->Command1_Click(0);
               }});
    EXPECT_EQ(dlg.PRV_RetName, "Report.vdf");
}

TEST_F(FrmLoadTest, TypingCompletesAListedNameAndBackspaceDoesNot)
{
    frmLoad dlg;
    QString path = folder, name;
    RunBrowser(dlg, BrowserUse(), path, name, {[&](QWidget *w) {
                   frmLoad *b = AsBrowser(w);
                   QLineEdit *box = b->txtFileName();
                   TypeText(box, QStringLiteral("rep"));
                   // Matching ignores case: "rep" completes to Report.vdf. The completed tail is
                   // selected and the cursor stays after the three typed letters.
                   EXPECT_EQ(box->text(), "Report.vdf");
                   EXPECT_EQ(box->selectedText(), "ort.vdf");
                   EXPECT_EQ(box->cursorPosition(), 3);
                   EXPECT_EQ(SelectedName(b), "Report.vdf");
                   TypeText(box, QStringLiteral("ort2"));
                   // Continuing to type "ort2" replaces the selected tail, and the longer prefix
                   // completes to the other file.
                   EXPECT_EQ(box->text(), "report2.vdf");
                   EXPECT_EQ(SelectedName(b), "report2.vdf");

                   SendKey(box, Qt::Key_Backspace); // removes the completed part
                   EXPECT_EQ(box->text(), "report2");
                   EXPECT_EQ(SelectedName(b), "");
                   // Although "report2" still begins a listed name, OK goes off once the backspace
                   // leaves no file selected in the list.
                   EXPECT_FALSE(b->Command1(0)->isEnabled());
                   SendKey(box, Qt::Key_Backspace);
                   EXPECT_EQ(box->text(), "report");
                   EXPECT_EQ(SelectedName(b), "");
                   TypeText(box, QStringLiteral("2")); // typing completes again
                   EXPECT_EQ(box->text(), "report2.vdf");
                   b->Command1_Click(1);
               }});
}

TEST_F(FrmLoadTest, OfferedName)
{
    struct Case
    {
        bool save;
        QString offered, shown, selected;
    };
    // In open mode an offered name is matched to a listed file ignoring case and the extension,
    // and a missing file shows nothing. In save mode blanks are trimmed. A new name is shown but
    // selects nothing, while an existing one selects its file.
    for (const Case &c : {Case{false, "report", "Report.vdf", "Report.vdf"}, Case{false, "missing.vdf", "", ""},
                          Case{true, " New Plan.vdf ", "New Plan.vdf", ""}, Case{true, "plan a", "Plan A.vdf", "Plan A.vdf"}}) {
        frmLoad dlg;
        QString path = folder, name = c.offered;
        QString shown, selected;
        RunBrowser(dlg, c.save ? SaveProjectUse() : BrowserUse(), path, name, {[&](QWidget *w) {
                       shown = AsBrowser(w)->txtFileName()->text();
                       selected = SelectedName(AsBrowser(w));
                       AsBrowser(w)->Command1_Click(1);
                   }});
        EXPECT_EQ(shown, c.shown) << c.offered.toStdString();
        EXPECT_EQ(selected, c.selected) << c.offered.toStdString();
    }
}

TEST_F(FrmLoadTest, FolderModeReturnsOnlyTheFolder)
{
    BrowserUse use;
    use.caption = QStringLiteral("Set Inventory Path");
    use.mode = frmLoad::ModeFolders;
    use.flags = 2048;
    use.filter.clear();
    use.defaultFilter.clear();
    use.userActions = true;
    const QString sub = folder + QStringLiteral("/Sub");
    for (bool doubleClick : {false, true}) {
        frmLoad dlg;
        // The offered file name is expected to be dropped in folder mode.
        QString path = folder, name = QStringLiteral("ignored.vdf");
        bool listShown = true;
        RunBrowser(dlg, use, path, name, {[&](QWidget *w) {
                       frmLoad *b = AsBrowser(w);
                       listShown = b->File1()->isVisible() || b->txtFileName()->isVisible();
                       b->SelectFolder(sub);
                       // Emitting the tree's doubleClicked signal on its current index acts as a
                       // double click on the selected folder.
                       if (doubleClick)
                           Q_EMIT b->Dir1()->doubleClicked(b->Dir1()->currentIndex());
                       else
                           b->Command1_Click(0);
                   }});
        EXPECT_FALSE(listShown);
        EXPECT_FALSE(dlg.PRV_Cancel);
        EXPECT_EQ(dlg.PRV_RetPath, sub);
        // Both OK and the double click return only the folder, with an empty name.
        EXPECT_EQ(dlg.PRV_RetName, "");
    }
}

TEST_F(FrmLoadTest, CancelAndTheCloseBox)
{
    BrowserUse use;
    use.caption = QStringLiteral("Load Image File");
    use.filter = GetPictureFileFilter(false);
    use.defaultFilter = QStringLiteral("*.png");
    frmLoad dlg;
    QString path = folder, name;
    RunBrowser(dlg, use, path, name, {[&](QWidget *w) {
                   AsBrowser(w)->SelectFileType(2);
                   AsBrowser(w)->Command1_Click(1);
               }});
    EXPECT_TRUE(dlg.PRV_Cancel);
    // Cancel still reports the file type chosen last.
    EXPECT_EQ(dlg.PRV_RetFileFormatIndex, 2);
    EXPECT_EQ(dlg.PRV_RetName, "");

    frmLoad closed;
    RunBrowser(closed, BrowserUse(), path, name, {[&](QWidget *w) {
                   TypeText(AsBrowser(w)->txtFileName(), QStringLiteral("rep"));
                   // Closing the window counts as Cancel, even with a completed name in the box.
                   w->close();
               }});
    EXPECT_TRUE(closed.PRV_Cancel);
    EXPECT_EQ(closed.PRV_RetName, "");
}

TEST_F(FrmLoadTest, FileTypes)
{
    BrowserUse use;
    use.filter = GetPictureFileFilter(false);
    use.defaultFilter = QStringLiteral("*.jpg");
    Touch(folder + QStringLiteral("/photo.JPEG"));
    frmLoad dlg;
    QString path = folder, name;
    RunBrowser(dlg, use, path, name, {[&](QWidget *w) {
                   frmLoad *b = AsBrowser(w);
                   // The picture filter has seven entries, and the default *.jpg selects entry 1.
                   // Its mask lists only photo.JPEG, because matching ignores case.
                   EXPECT_EQ(b->ctcomboFileType()->count(), 7);
                   EXPECT_EQ(b->ctcomboFileType()->currentIndex(), 1);
                   EXPECT_EQ(b->PRV_DefaultExt, "jpg");
                   EXPECT_EQ(b->FileList()->rowCount(), 1); // masks ignore case
                   b->SelectFileType(6);                    // All Files
                   EXPECT_EQ(b->PRV_DefaultExt, "*");
                   // All Files lists the five plain files in the folder: the four sample files and
                   // photo.JPEG.
                   EXPECT_EQ(b->FileList()->rowCount(), 5);
                   b->SelectFileType(1);
                   // Choosing entry 1 itself gives "jpeg", the last pattern of that entry, where
                   // the default filter had given "jpg".
                   EXPECT_EQ(b->PRV_DefaultExt, "jpeg");
                   b->Command1_Click(1);
               }});
}

TEST_F(FrmLoadTest, ViewStyleSetting)
{
    struct Case
    {
        const char *stored;
        int viewStyle, button, fileStyle;
        bool refused = false; // not taken as it is: the file keeps the text
    };
    // A style past the five is the plain list, chosen by no button; one that is no number the default.
    for (const Case &c : {Case{nullptr, 1, 1, 0}, Case{"2", 2, 2, 1}, Case{"4", 4, 4, 3}, Case{"5", 5, 5, 4},
                          Case{"7", 0, 0, 3, true}, Case{"0", 0, 0, 3}, Case{"-1", 0, 0, 3, true},
                          Case{"2.5", 1, 1, 0, true}}) {
        // The key is removed before each case so that a value written by the previous dialog does
        // not carry over.
        SettingsFile().removeKey(QStringLiteral("Browser"), QStringLiteral("ViewStyle"));
        if (c.stored)
            WriteIniSetting(QStringLiteral("Browser"), QStringLiteral("ViewStyle"), QString::fromLatin1(c.stored));
        frmLoad dlg;
        QString path = folder, name;
        // The -9 starting values show up in a failure if the step never ran.
        int viewStyle = -9, button = -9, fileStyle = -9;
        RunBrowser(dlg, BrowserUse(), path, name, {[&](QWidget *w) {
                       frmLoad *b = AsBrowser(w);
                       viewStyle = b->ViewStyle();
                       button = CheckedButton(b);
                       fileStyle = b->FileViewStyle();
                       b->Command1_Click(1);
                   }});
        const char *what = c.stored ? c.stored : "(none)";
        EXPECT_EQ(viewStyle, c.viewStyle) << what;
        EXPECT_EQ(button, c.button) << what;
        EXPECT_EQ(fileStyle, c.fileStyle) << what;
        // A style that is taken, including 0, is written back as its number. A refused value such
        // as "7", "-1" or "2.5" is left in the file as text.
        EXPECT_EQ(Setting(QStringLiteral("ViewStyle")), c.refused ? QString::fromLatin1(c.stored) : QString::number(c.viewStyle))
            << what;
    }
}

TEST_F(FrmLoadTest, DetailsColumnWidthsAreKept)
{
    frmLoad dlg;
    QString path = folder, name;
    RunBrowser(dlg, BrowserUse(), path, name, {[&](QWidget *w) {
                   frmLoad *b = AsBrowser(w);
                   b->ViewButtonClick(2);
                   auto *details = qobject_cast<QTreeView *>(b->FileView());
                   ASSERT_NE(details, nullptr);
                   // These are the widths on a fresh settings file, before any are stored.
                   EXPECT_EQ(details->columnWidth(0), 300); // the defaults
                   EXPECT_EQ(details->columnWidth(3), 200);
                   details->setColumnWidth(0, 333);
                   b->ViewButtonClick(4); // leaving the details style writes them
                   EXPECT_EQ(Setting(QStringLiteral("Column 0 Width")), "333");
                   b->ViewButtonClick(2);
                   details->setColumnWidth(1, 77);
                   b->Command1_Click(1); // and so does closing while they are shown
               }});
    EXPECT_EQ(Setting(QStringLiteral("Column 1 Width")), "77");

    frmLoad again;
    int width0 = 0;
    RunBrowser(again, BrowserUse(), path, name, {[&](QWidget *w) {
                   width0 = qobject_cast<QTreeView *>(AsBrowser(w)->FileView())->columnWidth(0);
                   AsBrowser(w)->Command1_Click(1);
               }});
    // A new dialog reads back the stored width of column 0.
    EXPECT_EQ(width0, 333);
}

TEST_F(FrmLoadTest, WindowSizeIsKept)
{
    struct Case
    {
        const char *width, *height;
        QSize size;
    };
    // Stored sizes are in units of 15 per pixel. 3000 by 1000 would be 200 by 66 pixels and is
    // raised to 500 by 400. 12000 by 9000 is 800 by 600 and is taken as given.
    for (const Case &c : {Case{nullptr, nullptr, QSize(719, 671)}, Case{"3000", "1000", QSize(500, 400)},
                          Case{"12000", "9000", QSize(800, 600)}}) {
        SettingsFile().removeKey(QStringLiteral("Browser"), QStringLiteral("FormWidth"));
        SettingsFile().removeKey(QStringLiteral("Browser"), QStringLiteral("FormHeight"));
        if (c.width) {
            WriteIniSetting(QStringLiteral("Browser"), QStringLiteral("FormWidth"), QString::fromLatin1(c.width));
            WriteIniSetting(QStringLiteral("Browser"), QStringLiteral("FormHeight"), QString::fromLatin1(c.height));
        }
        frmLoad dlg;
        QString path = folder, name;
        QSize size;
        RunBrowser(dlg, BrowserUse(), path, name, {[&](QWidget *w) {
                       size = w->size();
                       AsBrowser(w)->Command1_Click(1);
                   }});
        EXPECT_EQ(size, c.size);
        // On closing, the size is written back as pixels times 15.
        EXPECT_EQ(Setting(QStringLiteral("FormWidth")), QString::number(c.size.width() * 15));
        EXPECT_EQ(Setting(QStringLiteral("FormHeight")), QString::number(c.size.height() * 15));
    }
}

TEST_F(FrmLoadTest, DividerLimits)
{
    frmLoad dlg;
    QString path = folder, name;
    RunBrowser(dlg, BrowserUse(), path, name, {[&](QWidget *w) {
                   frmLoad *b = AsBrowser(w);
                   const int minTop = b->GetMinDividerTop(), maxTop = b->GetMaxDividerTop();
                   EXPECT_EQ(minTop, 85);
                   EXPECT_EQ(b->DividerTop(), minTop + (maxTop - minTop) / 2); // the default: the middle
                   // The view strip stands 75 below the lowest divider.
                   EXPECT_EQ(b->Picture1(0)->geometry().top() - maxTop, 75);

                   // The drag grabs one pixel below the divider's top. It then sends the move and
                   // the release to the divider bar, in bar coordinates converted from the dialog
                   // through global ones.
                   const auto drag = [&](int toY) {
                       const QPoint grab(100, b->DividerTop() + 1);
                       const QPoint to(100, toY);
                       QWidget *bar = b->picHDivider();
                       const QPoint global = b->mapToGlobal(to);
                       const QPoint local = bar->mapFromGlobal(global);
                       b->DragDivider(grab);
                       QMouseEvent move(QEvent::MouseMove, local, local, global, Qt::NoButton, Qt::LeftButton,
                                        Qt::NoModifier);
                       QApplication::sendEvent(bar, &move);
                       QMouseEvent up(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton,
                                      Qt::NoModifier);
                       QApplication::sendEvent(bar, &up);
                   };
                   drag(0);
                   // A drag past either end is clamped to the limits.
                   EXPECT_EQ(b->DividerTop(), minTop);
                   drag(b->height());
                   EXPECT_EQ(b->DividerTop(), maxTop);
                   drag(200);
                   EXPECT_EQ(b->DividerTop(), 200);
                   // The views follow the divider.
                   EXPECT_EQ(b->Dir1()->geometry().bottom() + 1, b->DividerTop());
                   // The file view starts 3 pixels below the divider, and the view strip starts 5
                   // pixels below the file view.
                   EXPECT_EQ(b->File1()->geometry().top(), b->DividerTop() + 3);
                   EXPECT_EQ(b->File1()->geometry().bottom() + 1 + 5, b->Picture1(0)->geometry().top());

                   // Shrinking the window pulls the divider up with it.
                   b->resize(500, 400);
                   // With a height of 400 the divider can sit no lower than 150.
                   EXPECT_LE(b->DividerTop(), 400 - 250);
                   EXPECT_GE(b->DividerTop(), minTop);
                   EXPECT_EQ(b->Dir1()->geometry().bottom() + 1, b->DividerTop());
                   b->Command1_Click(1);
               }});
    // The divider's position is saved when the dialog closes.
    EXPECT_EQ(Setting(QStringLiteral("DividerTop")), QString::number(dlg.DividerTop()));
}

// Every view style takes a file from the mouse: a click fills the name and enables OK,
// even while the name box holds the focus, and a double click opens the file.
TEST_F(FrmLoadTest, EveryViewTakesAFileFromTheMouse)
{
    // The same checks run for each of the five view styles, on a new dialog each time.
    for (int button = 1; button <= 5; ++button) {
        frmLoad dlg;
        QString path = folder, name;
        QString filled;
        bool okEnabled = false;
        RunBrowser(dlg, BrowserUse(), path, name, {[&](QWidget *w) {
                       frmLoad *b = AsBrowser(w);
                       b->ViewButtonClick(button);
                       QAbstractItemView *view = b->FileView();
                       int row = -1;
                       for (int r = 0; r < b->FileList()->rowCount(); ++r)
                           if (b->FileList()->FileName(r) == QStringLiteral("Plan A.vdf"))
                               row = r;
                       ASSERT_GE(row, 0);
                       const QModelIndex index = b->FileList()->index(row, 0);
                       // The row is scrolled into view first, so that its centre is a point the
                       // viewport really shows.
                       view->scrollTo(index);
                       const QPoint at = view->visualRect(index).center();
                       b->activateWindow();
                       b->txtFileName()->setFocus();
                       // The focus is waited for so the click happens while the name box holds it.
                       ASSERT_TRUE(ProcessUntil([b] { return b->txtFileName()->hasFocus(); }));
                       Click(view->viewport(), at);
                       filled = b->txtFileName()->text();
                       okEnabled = b->Command1(0)->isEnabled();
                       DoubleClick(view->viewport(), at);
                       // If the double click did not close the browser, the step cancels it so
                       // RunBrowser returns. PRV_Cancel then reports the failure.
                       if (!ProcessUntil([b] { return !b->isVisible(); }))
                           b->Command1_Click(1);
                   }});
        EXPECT_EQ(filled, "Plan A.vdf") << "view " << button;
        EXPECT_TRUE(okEnabled) << "view " << button;
        EXPECT_FALSE(dlg.PRV_Cancel) << "view " << button;
        EXPECT_EQ(dlg.PRV_RetName, "Plan A.vdf") << "view " << button;
    }
}

// No drives on Linux: the tree starts with the places a user keeps files, then the root.
TEST_F(FrmLoadTest, TreeTopEntriesArePlacesThenTheRoot)
{
    frmLoad dlg;
    QString path = folder, name;
    QStringList tops;
    QString shownFolder;
    RunBrowser(dlg, BrowserUse(), path, name, {[&](QWidget *w) {
                   frmLoad *b = AsBrowser(w);
                   QAbstractItemModel *model = b->Dir1()->model();
                   for (int r = 0; r < model->rowCount(); ++r)
                       tops << model->index(r, 0).data(Qt::ToolTipRole).toString();
                   // The start folder is opened under the place holding it.
                   QModelIndex top = b->Dir1()->currentIndex();
                   while (top.parent().isValid())
                       top = top.parent();
                   shownFolder = top.data(Qt::ToolTipRole).toString();
                   b->Command1_Click(1);
               }});
    ASSERT_GE(tops.size(), 2);
    // The first top entry is the home folder, compared after cleanPath, and the last is the root
    // "/".
    EXPECT_EQ(tops.first(), QDir::cleanPath(QDir::homePath()));
    EXPECT_EQ(tops.last(), "/");
    EXPECT_EQ(shownFolder, QDir::cleanPath(QDir::homePath())); // the test's folder lies in its home
    // A cancelled browser leaves PRV_RetPath empty.
    EXPECT_EQ(dlg.PRV_RetPath, "");
}
