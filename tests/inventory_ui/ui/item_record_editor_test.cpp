/*
 * Tests the inventory record editor: the per-class row table from GetRecordEditorRows, the number
 * limits of its decimal rows, the wire-size check, and the frmDatabaseRecord dialog. The dialog
 * fills its rows from the global CurrentInventoryItem on Setup and writes it back on Save, so
 * RecordEditorTest clears that item and resets RecordEditorServices around each test. Setup takes
 * the class, the category (HVAC here, which also names the list files), the title, a database mode
 * and a project index; mode 1 shows the database buttons. Row controls sit in per-kind arrays
 * counted from 1, with slot 0 holding no row.
 */
#include "inventory_fixture.h"

#include "inventory/project_item_array.h"
#include "inventory_ui/frm_item_record_editor.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/numeric_edit.h"
#include "shell/dialogs/value_box.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QHash>

namespace {

QStringList Captions(int itemClass)
{
    QStringList out;
    // The captions come in row order, as the editor lays the rows out.
    for (const RecordRow &row : GetRecordEditorRows(itemClass))
        out << row.spec.caption;
    return out;
}

void TypeText(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        // Key code 0 with the character as text, so the widget sees typed text rather than a key.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

void PressKey(QWidget *w, int key)
{
    // A key code with no text, for keys such as Return.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

} // namespace

TEST(RecordEditorRowsTest, ClassesShowTheirRowsInOrder)
{
    // Class 24 has only the name and the cost pair.
    EXPECT_EQ(Captions(24), (QStringList{"Item Name:", "My Cost:", "Retail Cost:"}));
    EXPECT_FALSE(Captions(10).contains(QStringLiteral("Type:")));
    EXPECT_EQ(Captions(64),
              (QStringList{"Item Name:", "Type:", "Number:", "Issue Date:", "Expiration Date:", "Location:",
                           "Contact Name:", "Contact Phone:", "Status:", "My Cost:", "Retail Cost:"}));
    EXPECT_EQ(Captions(14), (QStringList{"Item Name:", "Manufacturer:", "Model:", "Type:", "Poles:",
                                         "Interrupting Capacity:", "Volts:", "Amps:", "My Cost:", "Retail Cost:"}));
    // Class numbers outside 1 to 64 give no rows.
    EXPECT_TRUE(GetRecordEditorRows(0).isEmpty());
    EXPECT_TRUE(GetRecordEditorRows(65).isEmpty());
}

// Every row must fit the field it edits, and the cost rows must be the class's cost pair
// as the data model places it.
TEST(RecordEditorRowsTest, RowsFitTheirFieldsAndCostsMatchTheModel)
{
    for (int cls = 1; cls <= 64; ++cls) {
        const QList<RecordRow> rows = GetRecordEditorRows(cls);
        // No class may have fewer rows than the name and the two costs.
        ASSERT_GE(rows.size(), 3) << cls;
        for (const RecordRow &row : rows) {
            const RecordFieldInfo &info = GetRecordFieldInfo(row.field);
            switch (row.spec.control) {
            case RecordRowControl::Text:
                EXPECT_EQ(info.kind, RecordFieldKind::Text) << cls << " " << row.spec.caption.toStdString();
                // A text row may not allow more characters than its fixed-width field holds.
                EXPECT_LE(row.spec.maxLength, info.width) << cls << " " << row.spec.caption.toStdString();
                break;
            case RecordRowControl::List:
                EXPECT_EQ(info.kind, RecordFieldKind::Text) << cls << " " << row.spec.caption.toStdString();
                EXPECT_LE(row.spec.listWidth, info.width) << cls << " " << row.spec.caption.toStdString();
                break;
            case RecordRowControl::Number:
                // Number rows may edit only Long or Single fields.
                EXPECT_TRUE(info.kind == RecordFieldKind::Long || info.kind == RecordFieldKind::Single)
                    << cls << " " << row.spec.caption.toStdString();
                break;
            }
        }
        // For each class the last two rows must be My Cost and Retail Cost, in the fields the data
        // model gives them.
        EXPECT_EQ(rows[rows.size() - 2].field, GetInventoryFieldPlacement(cls, InventoryFieldId::MyCost).field) << cls;
        EXPECT_EQ(rows[rows.size() - 1].field, GetInventoryFieldPlacement(cls, InventoryFieldId::RetailCost).field)
            << cls;
        EXPECT_EQ(rows[0].field, RecordField::ItemName) << cls;
    }
}

// A decimal row's box states as its most the largest number of its digits and places that a
// Single gives back as typed, and its negative as its least (a cost's 0): both come back as
// typed and are taken, compared in decimals; no number of its places past the most up to its
// digits comes back as typed, and one place past either end is refused.
TEST(RecordEditorRowsTest, DecimalRowsEndAtTheMostASingleGivesBackAsTyped)
{
    const QHash<QString, QString> most = {{"Volts:", "999.99"},
                                          {"Coil Volts:", "999.99"},
                                          {"Amps:", "999.9999"},
                                          {"Watts:", "99999.99"},
                                          {"HP:", "99999.99"},
                                          {"Interrupting Capacity:", "999999.94"}, // 999999.95 to .99 come back as .94 or 1000000
                                          {"Baud Rate:", "9999999"},               // kept in a Long; 9999999.01 to .99 come back whole
                                          {"My Cost:", "99999.99"},
                                          {"Retail Cost:", "99999.99"}};
    QSet<QString> seen;
    for (int cls = 1; cls <= 64; ++cls)
        for (const RecordRow &row : GetRecordEditorRows(cls)) {
            // Only decimal number rows are checked, and each caption only once, since many classes
            // share the same rows.
            if (row.spec.control != RecordRowControl::Number || row.spec.whole || seen.contains(row.spec.caption))
                continue;
            seen.insert(row.spec.caption);
            SCOPED_TRACE(row.spec.caption.toStdString());
            // Every decimal caption must be in the table, and the check after the loop needs every
            // table entry to have been seen, so a new decimal row or a stale entry fails.
            ASSERT_TRUE(most.contains(row.spec.caption));
            const Decimal end = RowNumberEnd(row.spec), least = RowNumberLeast(row.spec);
            EXPECT_EQ(end.toPlainText(), most.value(row.spec.caption));
            // Cost rows stop at 0; the others go down to the negative of their most.
            EXPECT_EQ(least, row.spec.cost ? Decimal(0) : -end);
            // One unit in the last place, e.g. 0.01 for two places.
            const Decimal step = Decimal(1).shiftedRight(RowPlaces(row.spec));
            for (const Decimal &kept : {end, least}) {
                // Both ends must come back unchanged from a trip through a Single and be taken by
                // the row.
                EXPECT_EQ(Decimal::FromSingle(kept.toSingle()), kept);
                EXPECT_TRUE(RowTakesNumber(row.spec, kept));
            }
            EXPECT_FALSE(RowTakesNumber(row.spec, end + step));
            EXPECT_FALSE(RowTakesNumber(row.spec, least - step));
            // Ten to the power of the row's digits: for Interrupting Capacity, with an end of
            // 999999.94 and a step of 0.01, the loop runs from 999999.95 to 999999.99 below
            // 1000000, and each value must fail the Single round trip.
            const Decimal digits = Decimal(1).shiftedRight(-row.spec.digits);
            for (Decimal past = end + step; past < digits; past += step)
                ASSERT_NE(Decimal::FromSingle(past.toSingle()), past) << past.toPlainText().toStdString();
        }
    EXPECT_EQ(seen.size(), most.size());
}

TEST(RecordEditorWireSizeTest, AcceptsCommonFormatsOnly)
{
    // The cases take a size followed by AWG, mm² or mm2, Square Millimeters or MCM, with x/0
    // gauges, thousands commas and extra inner spaces allowed; a bare number, the unit first, or
    // another unit is refused.
    const struct
    {
        const char *text;
        bool valid;
    } cases[] = {
        {"10 Awg", true},
        {"4/0 awg", true},
        {"4 mm\xC2\xB2", true},
        {"6 mm2", true},
        {"16 Square Millimeters", true},
        {"250 MCM", true},
        {"1,000 MCM", true},
        {"10  AWG", true},
        {"16 Square", false},
        {"16 Square Meters", false},
        {"12", false},
        {"1.5.2 AWG", false},
        {"1/2/3 AWG", false},
        {"AWG 10", false},
        {"", false},
        {"   ", false},
        {"10 volts", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(frmDatabaseRecord::IsValidWireSize(QString::fromUtf8(c.text)), c.valid) << c.text;
}

class RecordEditorTest : public InventoryFixture
{
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        ResetRecordEditorServices();
        // The editor loads from and saves to this global, so it is blanked before each test.
        ClearProjectItem(CurrentInventoryItem);
    }
    void TearDown() override
    {
        // The dialog is destroyed before the services it may call are reset.
        editor.reset();
        ResetRecordEditorServices();
        InventoryFixture::TearDown();
    }
    frmDatabaseRecord &OpenEditor(long cls, long dbMode = 0, long index = 0)
    {
        editor = std::make_unique<frmDatabaseRecord>();
        // The category "HVAC" is the prefix of the list files, e.g. HVAC_Color.zql.
        editor->Setup(cls, QStringLiteral("HVAC"), QStringLiteral("Edit Inventory Item"), dbMode, index);
        return *editor;
    }
    // An item of class 1 with every shown field set and some hidden ones too.
    static ProjectInventoryItem ClassOneItem()
    {
        ProjectInventoryItem item = BlankProjectItem();
        item.ItemClass = 1;
        item.RecordVersion = 1.0f;
        item.RecordId = 77;
        item.ItemFileName.set(QStringLiteral("HVAC_CONDENSERS.zqi"));
        // The padding spaces show that the name row is filled trimmed.
        item.ItemName.set(QStringLiteral("  Condenser  "));
        item.Text30_1.set(QStringLiteral("Acme"));
        item.Text30_2.set(QStringLiteral("C-200"));
        item.Text15_1.set(QStringLiteral("White"));
        item.Text25_1.set(QStringLiteral("Split"));
        item.Long1 = 16;
        item.Long2 = 24000;
        item.Single1 = 240;
        item.Single2 = 12.5f;
        item.Single3 = 3000;
        item.Text20_1.set(QStringLiteral("30 in"));
        item.Text20_2.set(QStringLiteral("2 ft"));
        item.Text20_3.set(QStringLiteral("24 inches"));
        // 1234.5678 has no exact Single; the nearest one is shown as 1234.5677, and that text read
        // back gives the same Single.
        item.Single4 = 1234.5678f;
        item.Single5 = 1999.99f;
        item.Description.set(QStringLiteral("A unit"));
        // Not shown by class 1.
        item.Long5 = 9;
        item.Text20_4.set(QStringLiteral("hidden"));
        item.ProjectLong1 = 3;
        item.ProjectText20_1.set(QStringLiteral("project"));
        return item;
    }

    std::unique_ptr<frmDatabaseRecord> editor;
};

TEST_F(RecordEditorTest, LaysOutTheRowsOfTheClassCountedPerKind)
{
    frmDatabaseRecord &w = OpenEditor(53);
    // Class 53: text rows Item Name, Model, Type, Wire Size.
    ASSERT_EQ(w.Text1.size(), 5u);
    ASSERT_EQ(w.ctCombo1.size(), 6u); // Manufacturer, Color, Rating, Conductor Type, Conductor Material
    ASSERT_EQ(w.cmdOpenEditor.size(), 6u);
    // Rating's 10 matches the ten characters its box keeps at the end of
    // VoltsTextAndListRowsLimitTyping.
    EXPECT_EQ(w.ctCombo1[3]->property("Tag").toString(), QStringLiteral("0,10,Rating"));
    EXPECT_EQ(w.ctCombo1[5]->property("Tag").toString(), QStringLiteral("0,25,Conductor Material"));
    EXPECT_EQ(w.Text1[4]->property("Tag").toString(), QStringLiteral("4"));
    // The name row of class 53 allows at most 40 characters.
    EXPECT_EQ(w.Text1[1]->maxLength(), 40);
    EXPECT_EQ(w.ctNEdit1.size(), 6u); // Conductors, Volts, Amps, My Cost, Retail Cost
    EXPECT_EQ(w.ctNEdit1[1]->numberMode(), NumberMode::Whole);
    // Amps is the decimal row with four places, matching its most of 999.9999 in the decimal rows
    // test.
    EXPECT_EQ(w.ctNEdit1[3]->decimalPlaces(), 4); // Amps
    // Each "..." button sits beside the combo box of its number.
    for (size_t n = 1; n < w.ctCombo1.size(); ++n)
        EXPECT_EQ(w.cmdOpenEditor[n]->y(), w.ctCombo1[n]->y()) << n;
    // Rows lie 420 twips (28 pixels) apart.
    EXPECT_EQ(w.Label1[2]->y() - w.Label1[1]->y(), 28);
    // With database mode 0, "Save And Update Database" and the update-from-database button are
    // hidden.
    EXPECT_FALSE(w.Command1[2]->isVisibleTo(&w));
    EXPECT_FALSE(w.ctcmdUpdateInfo->isVisibleTo(&w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Edit Inventory Item"));
}

TEST_F(RecordEditorTest, SaveBuildsTheItemFromTheRowsAndBlanksWhatTheClassDoesNotShow)
{
    CurrentInventoryItem = ClassOneItem();
    frmDatabaseRecord &w = OpenEditor(1);
    EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("Condenser"));
    EXPECT_EQ(w.ctCombo1[1]->currentText(), QStringLiteral("Acme"));
    EXPECT_EQ(w.ctNEdit1[2]->text(), QStringLiteral("24000"));
    EXPECT_EQ(w.ctNEdit1[6]->text(), QStringLiteral("1234.5677")) << "the shortest that gives the Single back";
    // Trailing spaces are trimmed; the stored field is padded out to its 30 characters.
    w.Text1[2]->setText(QStringLiteral("C-300  "));
    w.ctNEdit1[1]->setText(QStringLiteral("17"));
    // This is longer than the description field keeps: only 100 characters are saved.
    w.txtDescription->setPlainText(QString(120, u'x'));
    // Command1 button 0 saves, 1 cancels, and 2 saves and updates the database.
    w.Command1_Click(0);
    EXPECT_FALSE(w.PRV_Canceled);
    const ProjectInventoryItem &out = CurrentInventoryItem;
    EXPECT_EQ(out.ItemClass, 1);
    EXPECT_EQ(out.RecordVersion, 1.0f);
    // The record id and item file come from the loaded item, not from any row.
    EXPECT_EQ(out.RecordId, 77);
    EXPECT_EQ(out.ItemFileName.trimmed(), QStringLiteral("HVAC_CONDENSERS.zqi"));
    EXPECT_EQ(out.ItemName.trimmed(), QStringLiteral("Condenser"));
    EXPECT_EQ(out.Text30_2.value(), QStringLiteral("C-300").leftJustified(30));
    EXPECT_EQ(out.Long1, 17);
    EXPECT_EQ(out.Long2, 24000);
    EXPECT_FLOAT_EQ(out.Single2, 12.5f);
    // Shown as 1234.5677 and not edited, the Single comes back bit for bit, so the compare is
    // exact.
    EXPECT_EQ(out.Single4, 1234.5678f) << "left as it was, kept exactly";
    EXPECT_FLOAT_EQ(out.Single5, 1999.99f);
    EXPECT_EQ(out.Description.trimmed(), QString(100, u'x'));
    // Hidden and project-only fields are blank.
    EXPECT_EQ(out.Long5, 0);
    EXPECT_TRUE(out.Text20_4.view().isBlank());
    EXPECT_EQ(out.ProjectLong1, 0);
    EXPECT_TRUE(out.ProjectText20_1.view().isBlank());
}

TEST_F(RecordEditorTest, CancelEscapeAndCloseBoxLeaveTheItemAlone)
{
    // how 0 is the Cancel button, 1 is reject (as Escape does), and 2 is the window's close box.
    for (int how = 0; how < 3; ++how) {
        CurrentInventoryItem = ClassOneItem();
        frmDatabaseRecord &w = OpenEditor(1);
        w.Text1[1]->setText(QStringLiteral("Changed"));
        if (how == 0)
            w.Command1_Click(1);
        else if (how == 1)
            w.reject();
        else
            w.close();
        EXPECT_TRUE(w.PRV_Canceled) << how;
        EXPECT_EQ(CurrentInventoryItem.ItemName.trimmed(), QStringLiteral("Condenser")) << how;
    }
}

TEST_F(RecordEditorTest, LongRowsRoundAndClassFortyThreeStoresTheSizeRow)
{
    frmDatabaseRecord &w = OpenEditor(43);
    // Type (text 3) and Size (text 4) both edit Text25_1; the Size row wins.
    w.Text1[3]->setText(QStringLiteral("Type text"));
    w.Text1[4]->setText(QStringLiteral("4 inches"));
    w.Command1_Click(0);
    EXPECT_EQ(CurrentInventoryItem.Text25_1.trimmed(), QStringLiteral("4 inches"));

    // Replacing editor destroys the first dialog, so w is not used again and the new dialog is
    // reached through editor.
    OpenEditor(44); // Poles (L1) is a whole-number row
    editor->ctNEdit1[1]->setText(QStringLiteral("3"));
    // GetRecordFromForm builds the item from the rows with the given record id and the trimmed
    // file name, without saving it.
    ProjectInventoryItem item = editor->GetRecordFromForm(44, 5, QStringLiteral(" A.zqi "));
    EXPECT_EQ(item.Long1, 3);
    EXPECT_EQ(item.RecordId, 5);
    EXPECT_EQ(item.ItemFileName.trimmed(), QStringLiteral("A.zqi"));
}

TEST_F(RecordEditorTest, MeasurementAndWireSizeRowsRefuseBadValues)
{
    frmDatabaseRecord &w = OpenEditor(53); // Text1(4) is Wire Size
    QLineEdit *wire = w.Text1[4];
    wire->setText(QStringLiteral("12"));
    // A bare number is no wire size: it is refused with one message.
    EXPECT_FALSE(TakeValueBox(wire));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Wire Size Error: The size you entered")));
    messages.clear();
    wire->setText(QStringLiteral("10 AWG"));
    EXPECT_TRUE(TakeValueBox(wire));
    EXPECT_EQ(wire->text(), QStringLiteral("10 AWG"));
    EXPECT_TRUE(messages.isEmpty());

    frmDatabaseRecord &m = OpenEditor(3); // Text1(5) is Width
    const struct
    {
        const char *text;
        bool ok;
    } cases[] = {{"", true}, {"   ", true}, {"2 Feet 3 Inches", true}, {"450 mm", true},
                 {"0", false}, {"0 Inches", false}, {"tall", false}};
    for (const auto &c : cases) {
        messages.clear();
        m.Text1[5]->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(TakeValueBox(m.Text1[5]), c.ok) << c.text;
        EXPECT_EQ(messages.isEmpty(), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_TRUE(messages.value(0).startsWith(QStringLiteral("Measurement Error: ")));
        }
    }
}

// The volts text takes every key, so what is saved is what was typed: leaving it, or saving,
// refuses what is no volts value with a message, and nothing is saved meanwhile.
TEST_F(RecordEditorTest, VoltsTextAndListRowsLimitTyping)
{
    frmDatabaseRecord &w = OpenEditor(14); // Text1(4) is the volts text
    QLineEdit *volts = w.Text1[4];
    // Every refusal ends with this hint after the message about the value itself.
    const QString takes = QStringLiteral(" Type digits, with one \"/\" between two values (120/240), at most 10 characters.");
    const struct
    {
        const char *typed;
        bool ok;
    } cases[] = {{"120/240", true}, {"120", true},        {"12a0/24/0", false}, {"120/240/", false},
                 {"/240", false},   {"12345678901", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        volts->clear();
        TypeText(volts, QString::fromLatin1(c.typed));
        EXPECT_EQ(volts->text(), QString::fromLatin1(c.typed)) << "every key goes in";
        EXPECT_EQ(TakeValueBox(volts), c.ok);
        EXPECT_EQ(messages, c.ok ? QStringList()
                                 : QStringList{QStringLiteral("Valid Volts: \"%1\" is not a volts value.").arg(QString::fromLatin1(c.typed)) + takes});
    }
    // Save refuses it too, and keeps the window open with nothing saved.
    messages.clear();
    // The loop left "12345678901" in the box, so the typing adds to it and the text is still not a
    // volts value.
    TypeText(volts, QStringLiteral("12a"));
    w.show();
    // Save refuses the bad volts value with one message, and the window stays shown.
    w.Command1_Click(0);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(w.isVisible());
    volts->setText(QStringLiteral("120/240"));

    frmDatabaseRecord &r = OpenEditor(53);
    QComboBox *rating = r.ctCombo1[3];
    // The Rating box keeps only its first 10 characters.
    rating->setEditText(QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(rating->currentText(), QStringLiteral("ABCDEFGHIJ"));
}

TEST_F(RecordEditorTest, EnterMovesToTheNextControlByTabIndex)
{
    frmDatabaseRecord &w = OpenEditor(24);
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    // -1 moves to the first control by tab index, the name row.
    w.FocusNextControl(-1);
    EXPECT_TRUE(w.Text1[1]->hasFocus());
    // Return moves to the next control as Tab would, here My Cost, the class's first number row.
    PressKey(w.Text1[1], Qt::Key_Return);
    EXPECT_TRUE(w.ctNEdit1[1]->hasFocus());
    // From the description the hidden "Save And Update Database" is not in the way: Save.
    w.FocusNextControl(w.TabIndexOf(w.txtDescription));
    EXPECT_TRUE(w.Command1[0]->hasFocus());
    w.FocusNextControl(w.TabIndexOf(w.Command1[0]));
    EXPECT_TRUE(w.Command1[1]->hasFocus());
    // Cancel closes the shown dialog.
    w.Command1_Click(1);
}

TEST_F(RecordEditorTest, ListRowsReadTheirListAndLearnNewValues)
{
    {
        ErrorInfo error;
        DatabaseFile file = OpenDatabaseFile(AppendToPath(DatabasePath, QStringLiteral("HVAC_Color.zql")),
                                             FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways, error);
        ASSERT_TRUE(file);
        // The width of 15 matches Text15_1, the field the Color row edits.
        ASSERT_EQ(AppendFixedTextRecords(file, 15, {QStringLiteral("White"), QStringLiteral("Almond")}).Number, 0);
    }
    CurrentInventoryItem = ClassOneItem();
    frmDatabaseRecord &w = OpenEditor(1);
    // The caption is trimmed and joined to the category, giving HVAC_Color.zql.
    EXPECT_EQ(w.GetSelectionListFileName(QStringLiteral(" Color ")), QStringLiteral("HVAC_Color.zql"));
    QComboBox *manufacturer = w.ctCombo1[1];
    QComboBox *color = w.ctCombo1[2];
    EXPECT_EQ(color->count(), 2);
    EXPECT_EQ(color->currentText(), QStringLiteral("White"));
    // A row's "..." button is enabled only when its list has values; the Manufacturer list file
    // does not exist yet.
    EXPECT_TRUE(w.cmdOpenEditor[2]->isEnabled());
    EXPECT_EQ(manufacturer->count(), 0);
    EXPECT_FALSE(w.cmdOpenEditor[1]->isEnabled());

    // A new value joins the list file; a known one (any case) does not.
    manufacturer->setEditText(QStringLiteral("Carrier"));
    // ListRowLostFocus takes the row number and the widget the focus went to; moving to another
    // row counts as leaving the row.
    w.ListRowLostFocus(1, w.Text1[2]);
    color->setEditText(QStringLiteral("almond"));
    w.ListRowLostFocus(2, w.Text1[2]);
    manufacturer->setEditText(QStringLiteral("Trane"));
    w.ListRowLostFocus(1, w.Command1[1]); // leaving for Cancel adds nothing
    EXPECT_EQ(manufacturer->count(), 1);
    EXPECT_TRUE(w.cmdOpenEditor[1]->isEnabled());

    auto readList = [](const QString &name, int width) {
        ErrorInfo error;
        DatabaseFile file = OpenDatabaseFile(AppendToPath(DatabasePath, name), FileAccess::Read, FileShare::Read,
                                             FileCreation::OpenExisting, error);
        QStringList records;
        if (file)
            ReadAllTextRecords(file, width, records);
        return records;
    };
    // Both files read back with an empty first record ahead of their values.
    EXPECT_EQ(readList(QStringLiteral("HVAC_Manufacturer.zql"), 30), (QStringList{"", "Carrier"}));
    EXPECT_EQ(readList(QStringLiteral("HVAC_Color.zql"), 15), (QStringList{"", "White", "Almond"}));

    // The list manager may empty the list: the row's button is disabled, its text kept.
    RecordEditorServices.RunListManager = [](const QString &name, int) {
        QFile::remove(AppendToPath(DatabasePath, name));
    };
    manufacturer->setEditText(QStringLiteral("Carrier"));
    w.cmdOpenEditor_Click(1);
    EXPECT_EQ(manufacturer->count(), 0);
    EXPECT_FALSE(w.cmdOpenEditor[1]->isEnabled());
    EXPECT_EQ(manufacturer->currentText(), QStringLiteral("Carrier"));
}

TEST_F(RecordEditorTest, SaveAndUpdateDatabaseWritesTheRecordAfterYes)
{
    QList<DbItemRecord> records;
    // Three records in one file, with 77, the id of the item being edited, second, so the update
    // must find it by id and leave the others alone.
    for (int id : {10, 77, 12}) {
        ProjectInventoryItem item = ClassOneItem();
        item.RecordId = id;
        item.ItemName.set(QStringLiteral("Old %1").arg(id));
        records << ProjectItemToDbRecord(item);
    }
    WriteItems(QStringLiteral("HVAC_CONDENSERS.zqi"), records);
    int refreshed = 0;
    // Counts refreshes of the properties window, expected only after a save to the database.
    RecordEditorServices.RefreshPropertiesWindow = [&] { ++refreshed; };

    CurrentInventoryItem = ClassOneItem();
    // Database mode 1 with project index 1.
    frmDatabaseRecord &w = OpenEditor(1, 1, 1);
    EXPECT_TRUE(w.Command1[2]->isVisibleTo(&w));
    EXPECT_TRUE(w.ctcmdUpdateInfo->isVisibleTo(&w));
    w.Text1[1]->setText(QStringLiteral("New Name"));

    // With No to the question, neither the project item nor the file changes and nothing is
    // refreshed.
    answer = MsgResultNo;
    w.Command1_Click(2);
    EXPECT_EQ(CurrentInventoryItem.ItemName.trimmed(), QStringLiteral("Condenser"));
    EXPECT_EQ(ReadItems(QStringLiteral("HVAC_CONDENSERS.zqi"))[1].ItemName.trimmed(), QStringLiteral("Old 77"));
    EXPECT_EQ(refreshed, 0);

    answer = MsgResultYes;
    messages.clear();
    w.Command1_Click(2);
    EXPECT_FALSE(w.PRV_Canceled);
    EXPECT_EQ(CurrentInventoryItem.ItemName.trimmed(), QStringLiteral("New Name"));
    const QList<DbItemRecord> after = ReadItems(QStringLiteral("HVAC_CONDENSERS.zqi"));
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[1].ItemName.trimmed(), QStringLiteral("New Name"));
    EXPECT_EQ(after[0].ItemName.trimmed(), QStringLiteral("Old 10"));
    EXPECT_EQ(refreshed, 1);
    ASSERT_EQ(messages.size(), 1); // the question only
}

TEST_F(RecordEditorTest, SaveAndUpdateDatabaseReportsWhatFailed)
{
    WriteItems(QStringLiteral("HVAC_CONDENSERS.zqi"), {ProjectItemToDbRecord(ClassOneItem())});
    const struct
    {
        long recordId;
        const char *fileName;
        const char *title;
    } cases[] = {
        {78, "HVAC_CONDENSERS.zqi", "Database Item Not Found"},
        {77, "HVAC_MISSING.zqi", "Update Error"},
        {77, "../HVAC_CONDENSERS.zqi", "Update Error"},
    };
    for (const auto &c : cases) {
        CurrentInventoryItem = ClassOneItem();
        CurrentInventoryItem.RecordId = qint32(c.recordId);
        CurrentInventoryItem.ItemFileName.set(QString::fromLatin1(c.fileName));
        frmDatabaseRecord &w = OpenEditor(1, 1, 1);
        messages.clear();
        w.Command1_Click(2);
        ASSERT_EQ(messages.size(), 2) << c.fileName;
        EXPECT_TRUE(messages[1].startsWith(QString::fromLatin1(c.title) + u':')) << messages[1].toStdString();
        // The item is saved into the project all the same.
        EXPECT_FALSE(w.PRV_Canceled);
    }
}

TEST_F(RecordEditorTest, UpdateFromDatabaseRefillsTheRows)
{
    ProjectInventoryItem stored = ClassOneItem();
    stored.ItemName.set(QStringLiteral("From Database"));
    WriteItems(QStringLiteral("HVAC_CONDENSERS.zqi"), {ProjectItemToDbRecord(stored)});
    const ProjectInventoryItem projectItem = ClassOneItem();
    // Only project index 1 has an item; any other index fails.
    RecordEditorServices.GetProjectItem = [&](long index, ProjectInventoryItem &item) {
        if (index != 1)
            return false;
        item = projectItem;
        return true;
    };

    CurrentInventoryItem = ClassOneItem();
    frmDatabaseRecord &outside = OpenEditor(1, 1, 2);
    // Index 2 has no project item, so after the question an Update Error is shown and the rows
    // stay as loaded.
    outside.ctcmdUpdateInfo_Click();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Update Error: ")));
    EXPECT_EQ(outside.Text1[1]->text(), QStringLiteral("Condenser"));

    messages.clear();
    frmDatabaseRecord &w = OpenEditor(1, 1, 1);
    answer = MsgResultNo;
    // No to the question leaves the rows as they are.
    w.ctcmdUpdateInfo_Click();
    EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("Condenser"));
    answer = MsgResultYes;
    w.ctcmdUpdateInfo_Click();
    EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("From Database"));
    EXPECT_EQ(messages.size(), 2); // two questions, no error
    // Nothing is stored until the user saves.
    EXPECT_EQ(CurrentInventoryItem.ItemName.trimmed(), QStringLiteral("Condenser"));
}
