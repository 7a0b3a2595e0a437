// The New Circuit dialog: when OK may be pressed, what it returns, and the organizer button.
#include "libraries/model/library_organizer_file.h"
#include "libraries/ui/plan_hooks.h"
#include "plan/ui/frm_new_circuit.h"
#include "shell/dialogs/message_box.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
// Gives every test an organizer file in a temporary directory, holding two records for main
// category 1, sub-category 4.
class NewCircuitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallLibraryHooksForPlan();
        // Points the organizer file at the temporary directory, which is deleted along with the
        // fixture.
        SetLibraryOrganizerFilePath(dir.filePath("Library Organizer.dat"));
        LibraryOrganizerRecord r;
        r.MainCategory = 1;
        r.SubCategory = 4;
        r.Name = "Kitchen";
        // Kitchen's code string is the characters 2 and 5. The returns test expects these when the
        // organizer is "kitchen".
        r.SetCodeString(QString(QChar(2)) + QChar(5));
        r.EndMarker = LibraryOrganizerEndMarker;
        ASSERT_TRUE(PutLibraryOrganizerRecord(0, r).ok());
        r.Name = "All";
        r.SetCodeString(QString(QChar(1)));
        ASSERT_TRUE(PutLibraryOrganizerRecord(0, r).ok());
    }
    void TearDown() override
    {
        // Clears the file path and the replaced services, so a ShowLibraryManager lambda from one
        // test cannot reach the next.
        SetLibraryOrganizerFilePath(QString());
        ResetNewCircuitServices();
    }
    static void Type(QLineEdit *box, const QString &text)
    {
        box->setText(text);
        Q_EMIT box->textEdited(text);
    }
    QTemporaryDir dir;
};
} // namespace

TEST_F(NewCircuitTest, OkNeedsANameAndAnOrganizerText)
{
    frmNewCircuit d;
    d.Setup(1, 4);
    ASSERT_EQ(d.ctCombo1()->count(), 2);
    EXPECT_EQ(d.ctCombo1()->itemText(0).trimmed(), "All");
    // Both the name and the organizer text start empty, so OK starts disabled.
    EXPECT_FALSE(d.Command1(0)->isEnabled());
    // Checks whether a name of only blanks counts as no name.
    Type(d.Text1(), "   ");
    d.ctCombo1()->setEditText("Kitchen");
    EXPECT_FALSE(d.Command1(0)->isEnabled()) << "a name of blanks";
    Type(d.Text1(), "Den");
    EXPECT_TRUE(d.Command1(0)->isEnabled());
    // An organizer text of blanks disables OK again, even though the name "Den" is valid.
    d.ctCombo1()->setEditText("  ");
    EXPECT_FALSE(d.Command1(0)->isEnabled());
}

TEST_F(NewCircuitTest, ReturnsTheNameAsTypedAndTheOrganizerCodes)
{
    // The lower-case "kitchen" still finds the "Kitchen" record and its codes. An unknown
    // organizer returns empty codes but still accepts.
    struct Case
    {
        const char *organizer;
        QString codes;
    } cases[] = {
        {"kitchen", QString(QChar(2)) + QChar(5)},
        {"Nowhere", QString()}, // no such organizer: no codes, the circuit is made all the same
    };
    for (const Case &c : cases) {
        frmNewCircuit d;
        d.Setup(1, 4);
        // Typing " Den,1 " leaves " Den1 ": the comma goes and the outer blanks stay in the
        // returned name.
        Type(d.Text1(), " Den,1 ");
        EXPECT_EQ(d.Text1()->text(), " Den1 ") << "the comma is dropped";
        d.ctCombo1()->setEditText(QString::fromLatin1(c.organizer));
        // Called directly instead of clicking, so the test does not depend on OK being enabled.
        d.OkClicked();
        EXPECT_FALSE(d.PRV_Canceled);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.PRV_ReturnCircuitName, " Den1 ");
        EXPECT_EQ(d.PRV_ReturnLibraryOrganizerCodeString, c.codes) << c.organizer;
    }
}

TEST_F(NewCircuitTest, OrganizerButtonOpensTheOrganizerAndRefills)
{
    long opened = 0;
    // Records the categories it was opened for as main*10+sub, so (1, 4) gives 14. It also writes
    // a third record, as if one were added in the organizer.
    NewCircuitServices.ShowLibraryManager = [&](long main, long sub, QWidget *) {
        opened = main * 10 + sub;
        LibraryOrganizerRecord r;
        r.MainCategory = 1;
        r.SubCategory = 4;
        r.Name = "Bath";
        r.SetCodeString(QString(QChar(3)));
        r.EndMarker = LibraryOrganizerEndMarker;
        PutLibraryOrganizerRecord(0, r);
    };
    frmNewCircuit d;
    d.Setup(1, 4);
    d.ctCombo1()->setEditText("Kit");
    d.ctCommand1()->click();
    EXPECT_EQ(opened, 14);
    // The list is read again from the file: All, Kitchen and the new Bath make 3 rows, while the
    // typed "Kit" is kept.
    EXPECT_EQ(d.ctCombo1()->count(), 3);
    EXPECT_EQ(d.ctCombo1()->currentText(), "Kit") << "the typed text stays";

    // A rejected dialog sets PRV_Canceled, and code that reads the results checks it.
    d.reject();
    EXPECT_TRUE(d.PRV_Canceled);
}
