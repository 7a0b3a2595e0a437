/*
 * Tests the export page-selection dialog by driving its widgets through accessors and by sending
 * Qt key and mouse events directly, on a drawing that the fixture fills with FLOORPLAN and
 * DOCUMENT content. Each test opens the dialog through Open, which sends message boxes into
 * `messages` and answers them with `answer`, and which replaces folder opening with a no-op, so
 * nothing blocks. The fixture points the export and temp folders into a temporary home and
 * restores the old paths afterwards. The checks cover the export button's enabling rules, name and
 * password handling, stored settings, overwrite prompts, the PDF output read back with Poppler,
 * and Escape stopping a run.
 */
#include "output/ui/frm_export_page_selection.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <QKeyEvent>
#include <QMouseEvent>

#include <poppler-qt6.h>

#include "output/model/export_names.h"
#include "output/model/output_fixture.h"
#include "platform/view/drawing_view.h"
#include "shell/core/app_paths.h"
#include "shell/core/settings.h"
#include "shell/dialogs/message_box.h"
#include "support/queued_input.h"
#include "support/temp_home.h"

namespace {

// Sends a press and a release for each character, one at a time. The key code is the character's
// upper-case code point, and a space becomes Key_Space. The event text keeps the original
// character, so the widget's own filtering sees exactly what was typed. sendEvent delivers the
// events synchronously, so the text has changed by the time this returns. Callers give the widget
// focus first.
void TypeInto(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        const int key = c == QLatin1Char(' ') ? int(Qt::Key_Space) : int(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Presses and releases the left button at the widget's centre. The release reports no buttons
// held, as a real release does. Because both events are sent synchronously, the widget's clicked
// handler has already run when this returns.
void Click(QWidget *w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

class ExportDialogTest : public OutputDrawingTest
{
protected:
    // The base fixture is set up first, then settings come from the temporary home. The old paths
    // are saved before they are replaced, so TearDown can restore them.
    void SetUp() override
    {
        OutputDrawingTest::SetUp();
        LoadSettingsFile(home.file("Library.dat"));
        oldExport = ExportFolderPath;
        oldTemp = TempPath;
        ExportFolderPath = home.file("out");
        TempPath = home.file("Temp");
        // The export folder must exist before a test points the dialog at it with SetFolderInUse.
        QDir().mkpath(ExportFolderPath);
        Line(QStringLiteral("FLOORPLAN"), {1, 1}, {4, 3});
        Rect(QStringLiteral("FLOORPLAN"), {2, 2}, 3, 2, 3);
        Line(QStringLiteral("DOCUMENT"), {1, 1}, {2, 2});
        // The drawing is marked unmodified after the setup edits, so a test can tell when the
        // dialog itself marks it modified.
        MainDrawing().setModified(false);
    }
    void TearDown() override
    {
        // The global paths are restored before the base teardown runs.
        ExportFolderPath = oldExport;
        TempPath = oldTemp;
        OutputDrawingTest::TearDown();
    }
    // The three arguments go straight to Setup, and FirstActivation runs after Setup. Destroying
    // the returned pointer, with reset or at scope end, closes the dialog; tests use this to
    // reopen it fresh.
    std::unique_ptr<frmExportPageSelection> Open(long setupType, const QString &name = QStringLiteral("Kitchen.vdf"),
                                                 long bits = -1)
    {
        auto dlg = std::make_unique<InputOwner<frmExportPageSelection>>();
        // Each message is recorded as "title: prompt". The lambda reads `answer` when the message
        // box is shown, not when Open runs, so a test can change the answer after opening the
        // dialog.
        dlg->ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages << title + QStringLiteral(": ") + prompt;
            return answer;
        };
        dlg->Run().Services.OpenFolder = [](const QString &) {};
        dlg->Setup(setupType, name, bits);
        dlg->FirstActivation();
        return dlg;
    }

    TempHome home;
    QStringList messages;
    long answer = MsgResultYes;
    QString oldExport, oldTemp;
};

// With only bit 9 set in the lock bits, the format list is empty and the warning shows. A ticked
// page then still leaves Export disabled.
TEST_F(ExportDialogTest, ImageFormatsFollowTheLockLevel)
{
    auto none = Open(4, QStringLiteral("Kitchen.vdf"), 1 << 9);
    EXPECT_EQ(none->ctCombo1()->count(), 0);
    EXPECT_FALSE(none->FormatWarning()->isHidden());
    none->PageCheck(1, 1)->click();
    EXPECT_FALSE(none->Command1(0)->isEnabled());
    none.reset();

    // The stored "tga" is not among the formats offered under bits 3 and 4, so the dialog falls
    // back to JPG and hides the warning.
    WriteIniSetting(QStringLiteral("Export Settings"), QStringLiteral("Image Format"), QStringLiteral("tga"));
    auto some = Open(4, QStringLiteral("Kitchen.vdf"), (1 << 3) | (1 << 4));
    EXPECT_EQ(some->FormatText(), QStringLiteral("JPG"));
    EXPECT_EQ(some->ctCombo1()->currentText(), QStringLiteral("JPG"));
    EXPECT_TRUE(some->FormatWarning()->isHidden());
    some.reset();

    // The stored value has spaces around it and is lower case, yet it is shown as "PNG" with the
    // lock bits at -1.
    WriteIniSetting(QStringLiteral("Export Settings"), QStringLiteral("Image Format"), QStringLiteral(" png "));
    EXPECT_EQ(Open(4, QStringLiteral("K"), -1)->FormatText(), QStringLiteral("PNG"));
}

TEST_F(ExportDialogTest, TheExportButtonNeedsPagesANameAndMatchingPasswords)
{
    // The base name drops both the folder and the extension: "/home/x/Kitchen.vdf" becomes
    // "Kitchen".
    auto dlg = Open(1, QStringLiteral("/home/x/Kitchen.vdf"));
    EXPECT_EQ(dlg->txtBaseFileName(1)->text(), QStringLiteral("Kitchen"));
    EXPECT_FALSE(dlg->Command1(0)->isEnabled()); // nothing ticked
    // Ticking page 2 of category 1 sets bit 2 of that category's ExportSelectionBits and marks the
    // drawing modified.
    dlg->PageCheck(1, 2)->click();
    EXPECT_TRUE(dlg->Command1(0)->isEnabled());
    EXPECT_EQ(PageInfos[1].ExportSelectionBits, 1 << 2);
    EXPECT_TRUE(MainDrawing().modified());
    EXPECT_EQ(dlg->CountLabel(1)->text(), QStringLiteral("1 Page Selected"));
    EXPECT_EQ(dlg->TotalLabel()->text(), QStringLiteral("Selected Pages: 1"));

    // An empty base name disables Export again and shows that box's warning, even though a page is
    // still ticked.
    dlg->txtBaseFileName(1)->clear();
    EXPECT_FALSE(dlg->Command1(0)->isEnabled());
    EXPECT_FALSE(dlg->BaseNameWarning(1)->isHidden());
    dlg->txtBaseFileName(1)->setText(QStringLiteral("House"));

    // Letter case: green, but not accepted.
    dlg->txtMasterPassword(0)->setText(QStringLiteral("Secret"));
    dlg->txtMasterPassword(1)->setText(QStringLiteral("secret"));
    EXPECT_TRUE(dlg->MasterMismatch()->isHidden());
    EXPECT_FALSE(dlg->Command1(0)->isEnabled());
    dlg->txtMasterPassword(1)->setText(QStringLiteral("Secrets"));
    EXPECT_FALSE(dlg->MasterMismatch()->isHidden());
    dlg->txtMasterPassword(1)->setText(QStringLiteral("Secret"));
    EXPECT_TRUE(dlg->Command1(0)->isEnabled());

    // Spaces never reach a password box.
    dlg->txtUserPassword(0)->setFocus();
    TypeInto(dlg->txtUserPassword(0), QStringLiteral("a b"));
    EXPECT_EQ(dlg->txtUserPassword(0)->text(), QStringLiteral("ab"));
}

TEST_F(ExportDialogTest, SelectAllTogglesAndABaseNameStartingWithAPointIsEmpty)
{
    // The name starts with a period, so everything before the extension is empty and the base name
    // box stays empty.
    auto dlg = Open(1, QStringLiteral(".hidden.vdf"));
    EXPECT_TRUE(dlg->txtBaseFileName(1)->text().isEmpty());
    EXPECT_EQ(dlg->SelectAllButton(1)->text(), QStringLiteral("Select All"));
    // The fixture gives category 1 two pages, so Select All sets bits 1 and 2. The button's text
    // then changes to Clear All, and a second click clears the selection to 0.
    dlg->SelectAllButton(1)->click();
    EXPECT_EQ(PageInfos[1].ExportSelectionBits, (1 << 1) | (1 << 2));
    EXPECT_EQ(dlg->SelectAllButton(1)->text(), QStringLiteral("Clear All"));
    EXPECT_EQ(dlg->CountLabel(1)->text(), QStringLiteral("2 Pages Selected"));
    dlg->SelectAllButton(1)->click();
    EXPECT_EQ(PageInfos[1].ExportSelectionBits, 0);
}

TEST_F(ExportDialogTest, InvalidCharactersAreRemovedWithOneMessage)
{
    auto dlg = Open(1);
    // Setting the text directly removes both ':' and '?' and produces exactly one message, not one
    // per character.
    dlg->txtBaseFileName(1)->setText(QStringLiteral("My:House?"));
    EXPECT_EQ(dlg->txtBaseFileName(1)->text(), QStringLiteral("MyHouse"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).startsWith(QLatin1String("Invalid Characters: One or more invalid file name characters")));
    // A typed invalid character is simply not taken.
    dlg->txtBaseFileName(1)->setFocus();
    TypeInto(dlg->txtBaseFileName(1), QStringLiteral("/x"));
    EXPECT_EQ(dlg->txtBaseFileName(1)->text(), QStringLiteral("MyHousex"));
    // The count is unchanged, which shows that the typed '/' was dropped without a message.
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(ExportDialogTest, TheHighlightedPageIsRememberedAndNotRebuiltTwice)
{
    auto dlg = Open(1);
    EXPECT_EQ(dlg->HighlightCategory(), 1);
    EXPECT_EQ(dlg->HighlightPage(), 1);
    // PreviewBuilds counts rebuilds of the preview, so the checks below compare against this
    // starting value.
    const int builds = dlg->PreviewBuilds();
    EXPECT_GT(dlg->VDPro1()->doc().count(), 2);
    // Clicking the page that is already highlighted leaves the build count as it was; clicking a
    // page in category 2 rebuilds once.
    Click(dlg->PageLabel(1, 1));
    EXPECT_EQ(dlg->PreviewBuilds(), builds);
    Click(dlg->PageLabel(2, 1));
    EXPECT_EQ(dlg->PreviewBuilds(), builds + 1);
    dlg.reset();
    // A fresh dialog opens on category 2, page 1, the last page highlighted before the first
    // dialog closed.
    auto again = Open(1);
    EXPECT_EQ(again->HighlightCategory(), 2);
    EXPECT_EQ(again->HighlightPage(), 1);
}

TEST_F(ExportDialogTest, AnsweringNoToTheOverwriteQuestionKeepsEverything)
{
    // Category 1 pages 1 and 2 and category 2 page 1 give the three names created below:
    // Kitchen_Floorplan1, Kitchen_Floorplan2 and Kitchen_Document1.
    PageInfos[1].ExportSelectionBits = (1 << 1) | (1 << 2);
    PageInfos[2].ExportSelectionBits = 1 << 1;
    for (const char *name : {"Kitchen_Floorplan1.PDF", "Kitchen_Floorplan2.PDF", "Kitchen_Document1.PDF"}) {
        QFile f(home.file(QStringLiteral("out/") + QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    auto dlg = Open(1);
    dlg->SetFolderInUse(ExportFolderPath);
    // Set after Open; the message lambda reads it when the overwrite question is asked.
    answer = MsgResultNo;
    dlg->Command1(0)->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).startsWith(QLatin1String("Overwrite Files: The following files already exist:")));
    EXPECT_TRUE(messages.at(0).contains(QLatin1String(" - Kitchen_Document1.PDF")));
    // Answering No leaves the dialog result at 0, and the old file content stays in place.
    EXPECT_EQ(dlg->result(), 0);
    QFile f(home.file("out/Kitchen_Floorplan1.PDF"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
}

TEST_F(ExportDialogTest, DocumentInformationTypedReachesTheFilesOfThatRun)
{
    PageInfos[1].ExportSelectionBits = 1 << 1;
    auto dlg = Open(1);
    dlg->SetFolderInUse(ExportFolderPath);
    // DocumentInfo(0) is checked below as the PDF's Author field.
    dlg->DocumentInfo(0)->setText(QStringLiteral("Ann Lee"));
    dlg->txtMasterPassword(0)->setText(QStringLiteral("pw"));
    dlg->txtMasterPassword(1)->setText(QStringLiteral("pw"));
    dlg->Command1(0)->click();
    EXPECT_EQ(dlg->result(), int(QDialog::Accepted));
    EXPECT_EQ(messages, QStringList({"Exporting: The selected pages were successfully exported."}));
    // A master password alone: everyone opens the file, which is encrypted all the same.
    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(home.file("out/Kitchen_Floorplan1.PDF"));
    ASSERT_TRUE(doc && !doc->isLocked());
    EXPECT_TRUE(doc->isEncrypted());
    EXPECT_EQ(doc->info(QStringLiteral("Author")), QStringLiteral("Ann Lee"));
    EXPECT_EQ(ReadIniSetting(QStringLiteral("PDF Export Settings"), QStringLiteral("Author"), QString()), QStringLiteral("Ann Lee"));
    // A "-" default coming back means no master password key was written to the settings, while
    // the author was written.
    EXPECT_EQ(ReadIniSetting(QStringLiteral("PDF Export Settings"), QStringLiteral("Master Password"), QStringLiteral("-")),
              QStringLiteral("-"));
    EXPECT_EQ(ExportFolderPath, home.file("out"));
}

TEST_F(ExportDialogTest, ClosingStoresTheChoices)
{
    auto dlg = Open(4);
    // Choosing the second compress option enables the delete-files box, which is then ticked.
    dlg->ctoptCompressType(1)->setChecked(true);
    EXPECT_TRUE(dlg->DeleteFilesCheck()->isEnabled());
    dlg->DeleteFilesCheck()->setChecked(true);
    dlg->OpenFolderCheck()->setChecked(true);
    dlg->ctCombo1()->setCurrentIndex(dlg->ctCombo1()->findText(QStringLiteral("GIF")));
    // Command1(1) closes the dialog; the settings checked below are written on that close.
    dlg->Command1(1)->click();
    const QString S = QStringLiteral("Export Settings");
    EXPECT_EQ(ReadIniSetting(S, QStringLiteral("Create Zip File"), QString()), QStringLiteral("1"));
    EXPECT_EQ(ReadIniSetting(S, QStringLiteral("Delete Export Files"), QString()), QStringLiteral("1"));
    EXPECT_EQ(ReadIniSetting(S, QStringLiteral("Open Folder"), QString()), QStringLiteral("1"));
    EXPECT_EQ(ReadIniSetting(S, QStringLiteral("Image Format"), QString()), QStringLiteral("GIF"));
    // Image Height is written as "2000" even though this test never sets it.
    EXPECT_EQ(ReadIniSetting(S, QStringLiteral("Image Height"), QString()), QStringLiteral("2000"));
}

TEST_F(ExportDialogTest, CreateNewFolderChecksTheName)
{
    auto dlg = Open(1);
    dlg->SetFolderInUse(ExportFolderPath);
    QString typed;
    // Replaces the name prompt. The stub hands back whatever `typed` holds at call time and always
    // reports that a name was entered.
    dlg->AskNewFolderName = [&typed](QString &name) {
        name = typed;
        return true;
    };
    // A leading period is refused with a message, and no folder is made.
    typed = QStringLiteral(".dot");
    dlg->CreateNewFolder(1);
    typed = QStringLiteral("Plans");
    dlg->CreateNewFolder(1);
    EXPECT_TRUE(QFileInfo(home.file("out/Plans")).isDir());
    // The dialog is pointed at the export folder again, so the repeat tries to make "Plans" beside
    // the existing one and gets the already-exists message.
    dlg->SetFolderInUse(ExportFolderPath);
    dlg->CreateNewFolder(1);
    EXPECT_EQ(messages, QStringList({"Folder Name: Folder names cannot begin with a period.",
                                     "Folder Already Exists: The folder 'Plans' already exists."}));
}

TEST_F(ExportDialogTest, EveryExportKindShowsAndThePdfIsWritten)
{
    PageInfos[1].ExportSelectionBits = 1 << 1;
    auto dlg = Open(1);
    dlg->show();
    // Processing events lets the dialog lay itself out before each capture. Each ctOption1 index
    // shows a different page of the dialog.
    QApplication::processEvents();
    SaveScreenshot(dlg.get(), "export_dialog_pages.png");
    dlg->ctOption1(1)->setChecked(true);
    QApplication::processEvents();
    SaveScreenshot(dlg.get(), "export_dialog_pdf.png");
    dlg->ctOption1(2)->setChecked(true);
    QApplication::processEvents();
    SaveScreenshot(dlg.get(), "export_dialog_location.png");
    dlg->ctOption1(3)->setChecked(true);
    QApplication::processEvents();
    SaveScreenshot(dlg.get(), "export_dialog_zip.png");
    // done(0) closes this dialog before the image export dialog opens on the same drawing.
    dlg->done(0);
    auto image = Open(4);
    image->show();
    image->ctOption1(1)->setChecked(true);
    QApplication::processEvents();
    SaveScreenshot(image.get(), "export_dialog_image.png");
    image->done(0);
    auto pdf = Open(1);
    pdf->SetFolderInUse(ExportFolderPath);
    pdf->Command1(0)->click();
    QFile pdfFile(home.file("out/Kitchen_Floorplan1.PDF"));
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    // Only the header is checked; the file is kept as a screenshot artifact for inspection.
    EXPECT_TRUE(pdfFile.read(5).startsWith("%PDF-"));
    KeepScreenshotFile(pdfFile.fileName(), "export_page.pdf");
}

// While the run writes a PDF, a click on the dialog waits for the run and Escape stops it.
TEST_F(ExportDialogTest, WhileTheRunWritesOnlyEscapeTakesInput)
{
    // Lines enough for the writer to look for Escape a few times on the page.
    for (int i = 0; i < 1000; ++i)
        Line(QStringLiteral("FLOORPLAN"), {1 + 0.005 * i, 1}, {1 + 0.005 * i, 6});
    // A single page is selected, so the run writes only Kitchen_Floorplan1.PDF, and the last check
    // can test that this file is absent.
    PageInfos[1].ExportSelectionBits = 1 << 1;
    auto dlg = Open(1);
    dlg->SetFolderInUse(ExportFolderPath);
    dlg->show();
    ASSERT_TRUE(dlg->ctOption1(0)->isChecked());
    // Clicked as soon as the bar shows: "PDF Settings", then Escape.
    QTimer input;
    // A zero-interval timer fires on each pass of the event loop, including the passes the export
    // run makes while it works. Input is queued only once the progress bar is visible, and the
    // timer then stops itself.
    QObject::connect(&input, &QTimer::timeout, [&] {
        if (!dlg->ProgressBar()->isVisible())
            return;
        input.stop();
        QueueClick(dlg->ctOption1(1));
        QueueKey(dlg.get(), Qt::Key_Escape);
    });
    input.start(0);
    // The click runs the whole export before returning; the timer's input arrives during that run.
    dlg->Command1(0)->click();
    // The timer stops itself only after seeing the bar, so a timer still running means the input
    // was never sent.
    EXPECT_FALSE(input.isActive()) << "the bar never showed";
    EXPECT_EQ(messages, QStringList{QStringLiteral("Exporting: The export was cancelled.")});
    EXPECT_FALSE(QFile::exists(home.file("out/Kitchen_Floorplan1.PDF")));
    EXPECT_TRUE(dlg->ctOption1(0)->isChecked()) << "the click was taken";
}

} // namespace
