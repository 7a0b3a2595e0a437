/*
 * Tests the project owner card: the owner face of frmVersionInfo, the command that stores the card
 * in VersionInfo and OwnerInfoDefaults, and the logo that is picked, scaled, stored, exported and
 * removed. It also tests frmProjectSplash, which lays out the stored card, opens its web and mail
 * addresses and appears when a project with flag bit 1 is opened. MainMenuExecute runs the dialog
 * modally, so EditOwner hands ModalScript a step that works on the open dialog. The fixture swaps
 * frmVersionInfo::PickImageFile for a lambda that records the start folder and the pdf flag and
 * returns nextPick instead of showing a file dialog.
 */
#include "document/ui/owner_information.h"

#include "document/ui/frm_project_splash.h"
#include "document/ui/frm_version_info.h"
#include "project_ui_test_util.h"
#include "shell/core/fileio.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
class OwnerInformationTest : public ProjectUiTest
{
protected:
    void SetUp() override
    {
        ProjectUiTest::SetUp();
        frmVersionInfo::PickImageFile = [this](const QString &, const QString &start, bool pdf, const QString &,
                                               QString &chosenFilter) {
            pickerStart = start;
            pickerPdf = pdf;
            chosenFilter = "*.PNG";
            return nextPick;
        };
    }
    void TearDown() override
    {
        // Cleared so no later code calls a lambda that captures this fixture.
        frmVersionInfo::PickImageFile = nullptr;
        ProjectUiTest::TearDown();
    }

    // Runs command 180 with a script for the owner face.
    void EditOwner(const std::function<void(frmVersionInfo *)> &step)
    {
        // An ASSERT inside the step only returns from the lambda, so a failure there shows up as a
        // failed check and not as an ended test.
        ModalScript script({[&](QWidget *w) {
            auto *d = qobject_cast<frmVersionInfo *>(w);
            ASSERT_NE(d, nullptr);
            step(d);
        }});
        MainForm->MainMenuExecute(180);
        EXPECT_TRUE(script.Done());
    }
    // The stored logo's pixel size (empty when none).
    QSize LogoSize()
    {
        QString path;
        // A nonzero result means no logo is stored; otherwise the exported file is read and
        // deleted so nothing is left in TempPath.
        if (ExportVersionInfoImage(path) != 0)
            return QSize();
        const QImage image(path);
        DeleteFileProcedure(path);
        return image.size();
    }

    QString nextPick, pickerStart;
    bool pickerPdf = true;
};
} // namespace

TEST_F(OwnerInformationTest, OwnerFaceShowsAndReturnsTheCard)
{
    frmVersionInfo d;
    // The name comes back trimmed in both the box and PRV_Name. The flag bits 5 are 1 + 4: bit 1
    // checks the display-on-load box, and unchecking it below leaves 4.
    d.Setup(1, 0, " Ann Owner ", "Co", "A1", "A2", "A3", "A4", "555", "ann@example.com", "example.com", "Des", "2024",
            5);
    EXPECT_EQ(d.windowTitle(), "Project Owner Information");
    EXPECT_FALSE(d.picOwnerInfo()->isHidden());
    EXPECT_EQ(d.picOwnerInfo()->pos(), QPoint(16, 17));
    EXPECT_EQ(d.txtOwnerName()->text(), "Ann Owner");
    EXPECT_EQ(d.PRV_Name, "Ann Owner");
    EXPECT_EQ(d.PRV_Address4, "A4");
    EXPECT_TRUE(d.ctchkDisplayInfoOnLoad()->isChecked());
    // Maximum lengths of the owner boxes, in OwnerBox order.
    const int limits[] = {70, 70, 70, 70, 70, 70, 30, 255, 255, 70, 25};
    for (int i = 0; i < frmVersionInfo::OwnerFieldCount; ++i)
        EXPECT_EQ(d.OwnerBox(i)->maxLength(), limits[i]) << i;
    EXPECT_FALSE(d.ctcmdClearImage()->isEnabled()); // no logo yet

    // Edits are copied into the PRV_ fields as they happen, before OK.
    d.txtPhone()->setText("556");
    EXPECT_EQ(d.PRV_Phone, "556");
    d.ctchkDisplayInfoOnLoad()->setChecked(false);
    EXPECT_EQ(d.PRV_FlagBits, 4);

    // Enter moves through the boxes in order and presses OK in the last one.
    d.show();
    d.txtOwnerName()->setFocus();
    for (int i = 0; i + 1 < frmVersionInfo::OwnerFieldCount; ++i) {
        SendKey(d.OwnerBox(i), Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), d.OwnerBox(i + 1)) << i;
    }
    SendKey(d.txtDesignDate(), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.PRV_Canceled);
}

TEST_F(OwnerInformationTest, CommandStoresTheTrimmedCardAndDefaults)
{
    EditOwner([](frmVersionInfo *d) {
        // Blanks round the name and web address are dropped before storing, and the flag bit goes
        // to both the project's VersionInfo and OwnerInfoDefaults.
        d->txtOwnerName()->setText("  Bob Builder ");
        d->txtWebURL()->setText(" www.bob.example ");
        d->ctchkDisplayInfoOnLoad()->setChecked(true);
        d->OkButton()->click();
    });
    EXPECT_EQ(VersionInfo.OwnerName, "Bob Builder");
    EXPECT_EQ(VersionInfo.OwnerWeb, "www.bob.example");
    EXPECT_EQ(VersionInfo.FlagBits & 1, 1);
    EXPECT_EQ(OwnerInfoDefaults.Name, "Bob Builder");
    EXPECT_EQ(OwnerInfoDefaults.FlagBits & 1, 1);
    // Storing the card marks the drawing as modified.
    EXPECT_TRUE(MainDrawing().modified());

    // Cancel and the close box change nothing.
    EditOwner([](frmVersionInfo *d) {
        d->txtOwnerName()->setText("Changed");
        d->CancelButton()->click();
    });
    EditOwner([](frmVersionInfo *d) {
        d->txtOwnerName()->setText("Changed");
        d->close();
    });
    // Neither Cancel nor the close box changed the name stored by the first edit.
    EXPECT_EQ(VersionInfo.OwnerName, "Bob Builder");
}

TEST_F(OwnerInformationTest, LogoIsFittedStoredShownAndRemoved)
{
    // LogoPath is the folder the picker starts in, and it still names the home folder after OK.
    LogoPath = home.path();
    // A 1000 x 300 picture is stored scaled to 250 x 75, keeping its 10:3 ratio.
    nextPick = Picture("big logo.png", 1000, 300);
    EditOwner([&](frmVersionInfo *d) {
        d->ctcmdBrowse()->click();
        EXPECT_EQ(pickerStart, home.path());
        // The picker is asked without the pdf option.
        EXPECT_FALSE(pickerPdf);
        EXPECT_EQ(d->PRV_NewLogoFilePath, nextPick);
        EXPECT_TRUE(d->LogoShown());
        EXPECT_TRUE(d->ctcmdClearImage()->isEnabled());
        // Centred in its box.
        const QRect r = d->csxLogo()->geometry();
        // A logo centred in picLogo has its centre at half the box width, within a pixel.
        EXPECT_NEAR(r.center().x(), d->picLogo()->width() / 2, 1);
        EXPECT_LE(r.width(), d->picLogo()->width());
        d->OkButton()->click();
    });
    EXPECT_EQ(LogoSize(), QSize(250, 75));
    EXPECT_EQ(LogoPath, home.path());
    // The temporary copy is gone again.
    EXPECT_TRUE(QDir(TempPath).entryList(QDir::Files).isEmpty());

    // The stored logo shows when the face opens; a new pick that fails leaves the box empty.
    nextPick = home.file("not a picture.png");
    // The file has a picture extension but text content, so it cannot be loaded.
    ASSERT_TRUE(WriteFileAtomic(nextPick, "no picture here").ok());
    EditOwner([&](frmVersionInfo *d) {
        EXPECT_TRUE(d->LogoShown());
        EXPECT_TRUE(d->ctcmdClearImage()->isEnabled());
        d->ctcmdBrowse()->click();
        // A failed pick clears the shown logo and the pending path and disables Remove Image; the
        // stored logo stays until OK, so Cancel keeps it at 250 x 75.
        EXPECT_FALSE(d->LogoShown());
        EXPECT_TRUE(d->PRV_NewLogoFilePath.isEmpty());
        EXPECT_FALSE(d->ctcmdClearImage()->isEnabled());
        d->CancelButton()->click();
    });
    EXPECT_EQ(LogoSize(), QSize(250, 75));

    // "Remove Image" answered No keeps the logo; Yes and OK removes it.
    answer = MsgResultNo;
    EditOwner([](frmVersionInfo *d) {
        d->ctcmdClearImage()->click();
        EXPECT_TRUE(d->LogoShown());
        EXPECT_FALSE(d->PRV_DeleteLogoImage);
        // After No the button is disabled, yet the logo stays shown and is still stored after OK.
        EXPECT_FALSE(d->ctcmdClearImage()->isEnabled());
        d->OkButton()->click();
    });
    EXPECT_EQ(messages, QStringList({"Remove Image: Would you like to remove the image?"}));
    EXPECT_EQ(LogoSize(), QSize(250, 75));
    answer = MsgResultYes;
    EditOwner([](frmVersionInfo *d) {
        d->ctcmdClearImage()->click();
        EXPECT_FALSE(d->LogoShown());
        // Yes only marks the logo for deletion; OK then removes it.
        EXPECT_TRUE(d->PRV_DeleteLogoImage);
        d->OkButton()->click();
    });
    EXPECT_EQ(LogoSize(), QSize());
}

TEST_F(OwnerInformationTest, ALogoThatCannotBeLoadedKeepsTheOldOne)
{
    nextPick = Picture("small.png", 40, 20);
    EditOwner([](frmVersionInfo *d) {
        d->ctcmdBrowse()->click();
        d->OkButton()->click();
    });
    ASSERT_EQ(LogoSize(), QSize(40, 20)); // small pictures stay as they are

    // The dialog took the file, which is broken by the time the command stores it.
    nextPick = Picture("later broken.png", 60, 60);
    EditOwner([&](frmVersionInfo *d) {
        d->ctcmdBrowse()->click();
        // The file is overwritten after the dialog took it but before OK, so storing it fails.
        ASSERT_TRUE(WriteFileAtomic(nextPick, "broken").ok());
        d->txtOwnerName()->setText("Kept Card");
        d->OkButton()->click();
    });
    ASSERT_EQ(messages.size(), 1);
    // The message names the file in quotes and follows it with two line breaks before the error
    // text.
    EXPECT_TRUE(messages[0].startsWith("Image Error: The following error occurred while trying to store the image file '"
                                       + nextPick + "':\r\n\r\n"))
        << messages[0].toStdString();
    EXPECT_EQ(LogoSize(), QSize(40, 20));
    EXPECT_EQ(VersionInfo.OwnerName, "Kept Card"); // the card is stored all the same
}

TEST_F(OwnerInformationTest, StoredLogoNamesKeepOnlyAPlainExtension)
{
    const QString picture = Picture("odd.png", 30, 30);
    // A real picture copied under a name whose extension is not a plain one is stored as the logo.
    const QString odd = home.file("odd.p$g");
    ASSERT_TRUE(QFile::copy(picture, odd));
    ASSERT_TRUE(SetVersionInfoImage(odd).ok());
    QString path;
    ASSERT_EQ(ExportVersionInfoImage(path), 0);
    // The logo is exported into TempPath.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(TempPath).absoluteFilePath());
    EXPECT_EQ(QFileInfo(path).suffix(), "png"); // from the picture's format
    EXPECT_EQ(QImage(path).size(), QSize(30, 30));
    DeleteFileProcedure(path);

    // An empty path removes the logo; exporting then returns -1 and clears the path.
    ASSERT_TRUE(SetVersionInfoImage(QString()).ok());
    EXPECT_EQ(ExportVersionInfoImage(path), -1);
    EXPECT_TRUE(path.isEmpty());
}

TEST_F(OwnerInformationTest, SplashLaysOutTheCard)
{
    // Only an owner name and a web address: one label and the web button centred.
    frmProjectSplash one;
    // The name is trimmed and the blank parts hide their labels. The web button sits 24 pixels
    // below the last visible label, and the logo panel ends 25 pixels below the button.
    one.Setup(" Ann ", "", "", "", "", "", "", "", "www.ann.example");
    EXPECT_FALSE(one.Label1(0)->isHidden());
    EXPECT_EQ(one.Label1(0)->text(), "Ann");
    for (int i = 1; i < 7; ++i)
        EXPECT_TRUE(one.Label1(i)->isHidden()) << i;
    EXPECT_TRUE(one.ctcmdEmail()->isHidden());
    EXPECT_FALSE(one.ctcmdWeb()->isHidden());
    EXPECT_NEAR(one.ctcmdWeb()->geometry().center().x(), frmProjectSplash::PanelWidth / 2, 1);
    EXPECT_EQ(one.ctcmdWeb()->y(), one.Label1(0)->geometry().bottom() + 1 + 24);
    EXPECT_EQ(one.picLogo()->height(), one.ctcmdWeb()->geometry().bottom() + 1 + 25);
    EXPECT_TRUE(one.csxImage()->isHidden());

    // Both addresses: e-mail on the left, web on the right of one row; the phone prefixed.
    frmProjectSplash both;
    // Empty address lines hide their labels and the next filled line still lies lower; each button
    // keeps 45 pixels from its own side of the panel.
    both.Setup("Ann", "Co", "Street 1", "", "", "Town", "555", "ann@example.com", "https://ann.example");
    EXPECT_EQ(both.Label1(6)->text(), "Phone: 555");
    EXPECT_TRUE(both.Label1(3)->isHidden());
    EXPECT_GT(both.Label1(5)->y(), both.Label1(2)->y());
    EXPECT_EQ(both.ctcmdEmail()->x(), 45);
    EXPECT_EQ(both.ctcmdWeb()->y(), both.ctcmdEmail()->y());
    EXPECT_EQ(frmProjectSplash::PanelWidth - both.ctcmdWeb()->geometry().right() - 1, 45);
    EXPECT_GT(both.height(), one.height());

    // With a logo it comes first, centred.
    ASSERT_TRUE(SetVersionInfoImage(Picture("logo.png", 200, 100)).ok());
    frmProjectSplash logo;
    logo.Setup("Ann", "", "", "", "", "", "", "", "");
    EXPECT_FALSE(logo.csxImage()->isHidden());
    // A 200 x 100 logo keeps its size, centred across the panel 18 pixels down, so the first label
    // starts at 15 + 18 + 100 + 5 + 5 = 143.
    EXPECT_EQ(logo.csxImage()->geometry(), QRect((frmProjectSplash::PanelWidth - 200) / 2, 18, 200, 100));
    EXPECT_EQ(logo.Label1(0)->y(), 15 + 18 + 100 + 5 + 5);
}

TEST_F(OwnerInformationTest, SplashButtonsOpenOnlySafeAddresses)
{
    frmProjectSplash s;
    s.Setup("Ann", "", "", "", "", "", "", " ann@example.com ", " www.ann.example ");
    s.VisitWebSite();
    s.SendEmail();
    EXPECT_EQ(opened, QStringList({"http://www.ann.example", "mailto:ann@example.com"}));
    EXPECT_TRUE(messages.isEmpty());

    opened.clear();
    frmProjectSplash bad;
    // A mail address with a query and a file URL are both refused: nothing is opened, two messages
    // appear and the first is an Invalid Address one.
    bad.Setup("Ann", "", "", "", "", "", "", "ann@example.com?bcc=all@example.com", "file:///etc/passwd");
    bad.VisitWebSite();
    bad.SendEmail();
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith("Invalid Address: "));
}

TEST_F(OwnerInformationTest, OpeningAProjectWithTheFlagShowsTheSplash)
{
    VersionInfo.OwnerName = "Splash Owner";
    // Flag bit 1 set before saving makes the load show the splash, which the script reads and
    // closes with OK.
    VersionInfo.FlagBits = 1;
    SaveAs("Splash.vdf");
    QString title, label;
    ModalScript script({[&](QWidget *w) {
        auto *s = qobject_cast<frmProjectSplash *>(w);
        ASSERT_NE(s, nullptr);
        title = s->windowTitle();
        label = s->Label1(0)->text();
        s->OkButton()->click();
    }});
    QString folder = home.path(), name = "Splash.vdf";
    ASSERT_TRUE(LoadFileProcedure(false, folder, name, true, false).ok());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(title, "Project Owner Information");
    EXPECT_EQ(label, "Splash Owner");
}
