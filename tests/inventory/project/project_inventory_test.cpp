/*
 * Checks SymbolDBInfo, the project inventory list, which is 1-based with a blank entry 0, together
 * with its stored form as six text properties per item on the fixture's record. Cases cover
 * adding, finding and deleting; the exact stored values of one item; save and load, including
 * 1.0-format and damaged entries; the used test and the purge that renumbers every link; shifting
 * links; repair of links past the item count with its log lines; and reading a database file
 * record as a project item.
 */
#include "inventory/database_files.h"
#include "inventory/project/inventory_fixture.h"
#include "inventory/retail_pricing.h"
#include "shell/core/log.h"

#include <QFileInfo>

namespace {

using ProjectInventory = InventoryTest;

// Chr(1), the separator between values in the current stored form.
QString Sep() { return QString(QChar(1)); }

QStringList PropertyNames(const vd::EntityPtr &record)
{
    QStringList names;
    for (const vd::XProp &p : record->xprops().items())
        names << p.name();
    return names;
}

QString Prop(const vd::EntityPtr &record, const QString &name)
{
    const vd::XProp *p = record->xprops().find(name);
    // A missing property yields a visible marker in a failed comparison instead of dereferencing
    // null.
    return p ? p->toText() : QStringLiteral("<missing>");
}

TEST_F(ProjectInventory, AddFindDelete)
{
    EXPECT_EQ(SymbolDBInfoCount(), 0);
    // The returned index is 1-based: the first item added lands at 1.
    EXPECT_EQ(AddProjectInventoryItem(Item("a")), 1);
    AddProjectInventoryItem(Item("b"));
    AddProjectInventoryItem(Item("c"));
    AddProjectInventoryItem(Item("d"));
    // Adding does not merge duplicates, so the list is a,b,c,d,b.
    AddProjectInventoryItem(Item("b"));
    EXPECT_EQ(FindProjectInventoryItem(Item("b"), SymbolDBInfo, 1), 2);
    // The search begins at the given index, so starting at 3 skips the first b and finds the one
    // at 5.
    EXPECT_EQ(FindProjectInventoryItem(Item("b"), SymbolDBInfo, 3), 5);
    EXPECT_EQ(FindProjectInventoryItem(Item("z"), SymbolDBInfo, 1), 0);
    // The item file and project fields do not make another item.
    ProjectInventoryItem same = Item("c", "Other.zqi");
    same.ProjectLong1 = 9;
    // The name and fields decide the match: a different item file and project field still find c
    // at 3, and a start of 0 is accepted.
    EXPECT_EQ(FindProjectInventoryItem(same, SymbolDBInfo, 0), 3);

    // 6 is past the five items and 0 is the blank slot; both give -1 and remove nothing.
    EXPECT_EQ(DeleteProjectInventoryItem(6), -1);
    EXPECT_EQ(DeleteProjectInventoryItem(0), -1);
    EXPECT_EQ(SymbolDBInfoCount(), 5);
    // The call returns 4, the count left, and later items move down one place.
    EXPECT_EQ(DeleteProjectInventoryItem(2), 4);
    EXPECT_EQ(Names(SymbolDBInfo), "a,c,d,b");
}

TEST_F(ProjectInventory, StoredFormOfAnItem)
{
    ProjectInventoryItem item = Item("  Duplex  ");
    item.Long1 = -1;
    item.Long4 = 250;
    item.RecordId = 77;
    item.Single2 = 0.2f;
    item.Single3 = 12.75f;
    item.Single4 = 12345678.0f; // written whole: seven digits would read back as 12345680
    item.Text2_1.set("A");
    item.ProjectLong10 = 5;
    item.ProjectSingle1 = 1.5f;
    item.ProjectText20_2.set("note");
    const QStringList values = SymbolDBInfoPropertyValues(item);
    // values[0] joins class 36, version 1, the longs, RecordId 77 and the singles; the texts, item
    // file, project numbers and project texts follow.
    ASSERT_EQ(values.size(), 6);
    EXPECT_EQ(values[0], QStringList({"36", "1", "-1", "0", "0", "250", "0", "0", "0", "0", "0", "77", "120", "0.2", "12.75",
                                      "12345678", "0", "0", "0", "0", "0", "0"})
                             .join(Sep()));
    EXPECT_EQ(values[1].split(Sep()).size(), 6);
    // The padded name is stored trimmed, as the second of six text parts.
    EXPECT_EQ(values[1].split(Sep())[1], "Duplex");
    EXPECT_EQ(values[2].split(Sep()).size(), 14);
    EXPECT_EQ(values[2].split(Sep()).last(), "A");
    EXPECT_EQ(values[3], "Power_Receptacles.zqi");
    // ProjectLong10 is the tenth value and ProjectSingle1 the eleventh.
    EXPECT_EQ(values[4], QStringList({"0", "0", "0", "0", "0", "0", "0", "0", "0", "5", "1.5", "0", "0", "0", "0"}).join(Sep()));
    EXPECT_EQ(values[5], QStringList({"", "note", "", "", ""}).join(Sep()));
}

TEST_F(ProjectInventory, SaveAndLoadThroughTheDocument)
{
    ProjectInventoryItem first = Item("first");
    first.Single4 = 12.75f;
    first.ProjectText20_1.set("kept");
    AddProjectInventoryItem(first);
    AddProjectInventoryItem(Item("second"));
    ProjectInventoryItem damaged = Item("third");
    damaged.ItemClass = 0;
    AddProjectInventoryItem(damaged);

    SaveSymbolDBInfoArray();
    // Three items times six properties gives 18 names of the form item_property.
    EXPECT_EQ(PropertyNames(record).size(), 18);
    EXPECT_EQ(PropertyNames(record).mid(0, 7), QStringList({"1_1", "1_2", "1_3", "1_4", "1_5", "1_6", "2_1"}));
    EXPECT_EQ(record->xprops().find("1_1")->code(), vd::XCode::Text);
    // The invalid item was written blank, and blanked in the list too.
    EXPECT_EQ(SymbolDBInfo[3].ItemClass, 0);
    EXPECT_TRUE(SymbolDBInfo[3].ItemName.trimmed().isEmpty());

    ClearSymbolDBInfo();
    EXPECT_EQ(SymbolDBInfoCount(), 0);
    LoadSymbolDBInfoArray();
    // All three entries come back, the blank one included, and loading empties the record.
    EXPECT_EQ(SymbolDBInfoCount(), 3);
    EXPECT_TRUE(record->xprops().isEmpty());
    EXPECT_TRUE(IsSameInventoryItem(SymbolDBInfo[1], first));
    EXPECT_EQ(SymbolDBInfo[1].ItemFileName.trimmed(), "Power_Receptacles.zqi");
    EXPECT_EQ(SymbolDBInfo[1].ProjectText20_1.trimmed(), "kept");
    EXPECT_EQ(SymbolDBInfo[1].Single4, 12.75f);
    EXPECT_EQ(SymbolDBInfo[2].ItemName.trimmed(), "second");
    EXPECT_EQ(SymbolDBInfo[3].ItemClass, 0);
}

TEST_F(ProjectInventory, LoadingOlderAndDamagedRecords)
{
    // A 1.0 project: "," between values and three properties per entry.
    VersionInfo.FileVersion = 1.0f;
    const QString sep = QStringLiteral(",");
    const QString longs = QStringList({"36", "1", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "120", "0", "0", "0", "0",
                                       "0", "0", "0", "0", "0"})
                              .join(sep);
    for (int n = 1; n <= 2; ++n) {
        record->xprops().add(vd::XProp::text(QStringLiteral("%1_1").arg(n), longs));
        record->xprops().add(vd::XProp::text(QStringLiteral("%1_2").arg(n), QStringList({"d", QStringLiteral("old%1").arg(n), "", "", "", ""}).join(sep)));
        // Thirteen commas make the fourteen empty parts of the third property.
        record->xprops().add(vd::XProp::text(QStringLiteral("%1_3").arg(n), QString(13, ',')));
    }
    LoadSymbolDBInfoArray();
    ASSERT_EQ(SymbolDBInfoCount(), 2);
    EXPECT_EQ(SymbolDBInfo[2].ItemName.trimmed(), "old2");
    // The 1.0 form has no item-file property, so the file name stays empty.
    EXPECT_TRUE(SymbolDBInfo[2].ItemFileName.trimmed().isEmpty());

    // Saving writes the current form: six Chr(1)-separated properties per entry.
    VersionInfo.FileVersion = CurrentFileVersion;
    SaveSymbolDBInfoArray();
    // Two items times six current-form properties gives 12.
    EXPECT_EQ(record->xprops().count(), 12);
    EXPECT_EQ(Prop(record, "2_2").split(Sep()).size(), 6);

    // Entry 3 of 5 with a short second property is blank at its own place.
    record->xprops().clear();
    for (int n = 1; n <= 5; ++n) {
        ProjectInventoryItem it = Item(QStringLiteral("i%1").arg(n));
        QStringList values = SymbolDBInfoPropertyValues(it);
        if (n == 3)
            values[1] = QStringList({"a", "b", "c", "d"}).join(Sep());
        for (int k = 0; k < 6; ++k)
            record->xprops().add(vd::XProp::text(QStringLiteral("%1_%2").arg(n).arg(k + 1), values[k]));
    }
    // Entry 5 holds a NUL in a text.
    QString nul = Prop(record, "5_2");
    nul.replace(QStringLiteral("i5"), QStringLiteral("i") + QChar(0));
    record->xprops().setValue("5_2", nul);
    LoadSymbolDBInfoArray();
    // Blank entries show as empty names between commas; entry 5 is blanked by the NUL.
    EXPECT_EQ(Names(SymbolDBInfo), "i1,i2,,i4,");
    EXPECT_EQ(SymbolDBInfo[3].ItemClass, 0);
    EXPECT_EQ(SymbolDBInfo[5].ItemClass, 0);

    // No entries at all.
    record->xprops().clear();
    LoadSymbolDBInfoArray();
    EXPECT_EQ(SymbolDBInfoCount(), 0);
    SaveSymbolDBInfoArray();
    // An empty list writes no properties.
    EXPECT_TRUE(record->xprops().isEmpty());
}

TEST_F(ProjectInventory, UsedTestAndPurgeRenumberEveryLink)
{
    for (const char *n : {"one", "two", "three", "four"})
        AddProjectInventoryItem(Item(n));
    vd::EntityPtr insert = AddObject(SymbolLabel("3", "Power", "1;4", "2;5"));
    // A line whose label has 254 in field 3 and a wire label links item 4 as its main item.
    vd::EntityPtr wire = AddObject(QStringLiteral("1,4,254,2,0,0,,,0,100,1,1,Wire,Wires,4,Wire"), vd::EntityKind::Line);
    // Field 3 set to 10101 turns the symbol into the smart block that names item 2.
    vd::EntityPtr smart = AddObject(SymbolLabel("2").replace("1,4,3,2", "1,4,10101,2"));
    vd::EntityPtr plain = AddObject(SymbolLabel("2"), vd::EntityKind::Circle);
    // Project-level links 4 and 1 with quantities 7 and 8.
    VersionInfo.InventoryIndexString = QStringLiteral("4;1");
    VersionInfo.InventoryQuantityString = QStringLiteral("7;8");

    // Index 0 is the blank slot and is never used.
    EXPECT_FALSE(IsProjectInventoryItemUsed(0));
    EXPECT_TRUE(IsProjectInventoryItemUsed(1));
    EXPECT_FALSE(IsProjectInventoryItemUsed(2)); // only a smart block and a circle name it
    EXPECT_TRUE(IsProjectInventoryItemUsed(3));
    EXPECT_TRUE(IsProjectInventoryItemUsed(4));

    // Only "two" goes: links 3 and 4 become 2 and 3, while 1 stays. So the insert's "1;4" becomes
    // "1;3", the wire's 4 becomes 3, and the project string "4;1" becomes "3;1", with quantities
    // untouched.
    PurgeUnusedProjectInventory();
    EXPECT_EQ(Names(SymbolDBInfo), "one,three,four");
    EXPECT_EQ(Field(insert, 15), "2");
    EXPECT_EQ(Field(insert, 19), "1;3");
    EXPECT_EQ(Field(insert, 20), "2;5");
    EXPECT_EQ(Field(wire, 15), "3");
    EXPECT_EQ(VersionInfo.InventoryIndexString, "3;1");
    EXPECT_EQ(VersionInfo.InventoryQuantityString, "7;8");
    // The smart block and the circle keep "2"; the purge does not renumber them.
    EXPECT_EQ(Field(smart, 15), "2");
    EXPECT_EQ(Field(plain, 15), "2");

    // Nothing links to anything: the list empties.
    insert->setLabel(SymbolLabel(""));
    wire->setLabel(QStringLiteral("1,4,254,2"));
    VersionInfo.InventoryIndexString.clear();
    // With no link left, every item is purged.
    PurgeUnusedProjectInventory();
    EXPECT_EQ(SymbolDBInfoCount(), 0);
}

TEST_F(ProjectInventory, ShiftMovesLinksFromStart)
{
    vd::EntityPtr insert = AddObject(SymbolLabel("5", "Power", "2;6;3", "1;1;1"));
    VersionInfo.InventoryIndexString = QStringLiteral("1;5");
    // Links from 3 upward move by 2, so 5 becomes 7, 6 becomes 8 and 3 becomes 5, while 1 and 2
    // stay put and quantities are unchanged.
    ShiftProjectInventoryIndexes(3, 2);
    EXPECT_EQ(Field(insert, 15), "7");
    EXPECT_EQ(Field(insert, 19), "2;8;5");
    EXPECT_EQ(Field(insert, 20), "1;1;1");
    EXPECT_EQ(VersionInfo.InventoryIndexString, "1;7");
}

TEST_F(ProjectInventory, RepairAfterLoadDropsLinksPastTheCount)
{
    for (int i = 1; i <= 5; ++i)
        AddProjectInventoryItem(Item(QString::number(i)));
    vd::EntityPtr high = AddObject(SymbolLabel("7"));
    vd::EntityPtr lists = AddObject(SymbolLabel("5", "Power", "2;9;4", "1;3;2"));
    // Objects of one kind: the label shared, and the same label kept apart (as typed again).
    vd::EntityPtr sharing = AddObject(lists->label());
    const QString apart = SymbolLabel("5", "Power", "2;9;4", "1;3;2");
    ASSERT_NE(apart.constData(), lists->label().constData());
    vd::EntityPtr typedAgain = AddObject(apart);
    VersionInfo.InventoryIndexString = QStringLiteral("6;1;8");
    VersionInfo.InventoryQuantityString = QStringLiteral("1;2;3");
    const QString logPath = home.file("repair.log");
    // Log slot 3 is set up with logPath so the repair's messages can be read back through
    // LogSlotPath(3).
    WriteLog(3, QString(), logPath, true);

    // With five items, links 6, 7, 8 and 9 are dropped together with their quantities: "6;1;8" and
    // "1;2;3" become "1" and "2", and "2;9;4" and "1;3;2" become "2;4" and "1;2".
    RemoveInvalidSymboldbInfoArrayIndexs(3);
    EXPECT_EQ(Field(high, 15), "");
    for (const vd::EntityPtr &e : {lists, sharing, typedAgain}) {
        EXPECT_EQ(Field(e, 15), "5");
        EXPECT_EQ(Field(e, 19), "2;4");
        EXPECT_EQ(Field(e, 20), "1;2");
    }
    EXPECT_EQ(VersionInfo.InventoryIndexString, "1");
    EXPECT_EQ(VersionInfo.InventoryQuantityString, "2");

    QFile log(LogSlotPath(3));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    for (const char *line : {"RemoveInvalidSymboldbInfoArrayIndexs Start", "    - Invalid index found: 6",
                             "    - Invalid index found: 8", "    - Checking symbols",
                             "    - Invalid main inventory index found: 7",
                             "    - Invalid additional inentory index found: 9", "RemoveInvalidSymboldbInfoArrayIndexs Exit"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line;
    // The shared label and the separate copy are each checked, so the line appears once per
    // object.
    EXPECT_EQ(text.count(QStringLiteral("    - Invalid additional inentory index found: 9")), 3); // one per object
    // The log table set up above is reset after reading.
    ResetLogTable();
}

TEST_F(ProjectInventory, DatabaseRecordAsProjectItem)
{
    const QString file = QStringLiteral("Power_Receptacles.zqi");
    {
        ErrorInfo e;
        // One record is written to the item file in DatabasePath, which is created if absent.
        DatabaseFile f = OpenDatabaseFile4(DatabasePath + "/" + file, FileAccess::ReadWrite, FileShare::None,
                                           FileCreation::OpenAlways, e);
        ASSERT_TRUE(e.ok());
        long n = 0;
        DbItemRecord r = ProjectItemToDbRecord(Item("duplex"));
        ASSERT_TRUE(WriteDbItemRecord(f, n, r).ok());
    }
    ProjectInventoryItem item = BlankProjectItem();
    DbItemRecord record;
    // Record 0 reads without error but fills in no item.
    EXPECT_TRUE(LoadDbItemAsProjectItem(file, 0, item, record).ok());
    EXPECT_TRUE(item.ItemName.trimmed().isEmpty());

    const ErrorInfo ok = LoadDbItemAsProjectItem(file, 1, item, record);
    ASSERT_TRUE(ok.ok()) << ok.Description.toStdString();
    EXPECT_EQ(item.ItemName.trimmed(), "duplex");
    EXPECT_EQ(item.ItemFileName.trimmed(), file);
    float myCost = 0, retail = 0;
    GetDbItemCosts(item, myCost, retail);
    // The retail cost is derived from my cost through GetRetailCost with 0.
    EXPECT_EQ(retail, GetRetailCost(myCost, 0));

    // The file holds one record, so index 2 fails with -1 and the range message.
    const ErrorInfo past = LoadDbItemAsProjectItem(file, 2, item, record);
    EXPECT_EQ(past.Number, -1);
    EXPECT_EQ(past.Description, "The following error occurred while trying to read the data file 'Power_Receptacles.zqi': \r\n\r\n"
                                "Database index number out of range.");
    // A name leading out of the database folder fails at open and creates no file in
    // InventoryPath.
    const ErrorInfo outside = LoadDbItemAsProjectItem("../escape.zqi", 1, item, record);
    EXPECT_EQ(outside.Number, -1);
    EXPECT_TRUE(outside.Description.startsWith("The following error occurred while trying to open the data file '../escape.zqi': "));
    EXPECT_FALSE(QFileInfo::exists(InventoryPath + "/escape.zqi"));
}

} // namespace
