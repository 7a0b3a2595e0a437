/*
 * Checks the inventory item class tables: the category name array, the mapping from a category
 * path to an item class, each class's ordered field id list, field captions, and where each field
 * id sits in a DbItemRecord for a given class. The reading and writing tests then run values
 * through those placements, covering type conversions, padding, rounding, computed retail prices
 * and the error numbers given for values that do not convert. SetUp fills MainCategoryNames before
 * each test, since the name-based checks read that array.
 */
#include "inventory/item_classes.h"
#include "test_helpers.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Builds a path with one level per literal; Path({""}) is one level with an empty name, unlike
// QStringList().
QStringList Path(std::initializer_list<const char *> parts)
{
    QStringList l;
    for (const char *p : parts)
        l.append(QString::fromLatin1(p));
    return l;
}

class ItemClasses : public ::testing::Test
{
protected:
    void SetUp() override { InitInventoryCategoryNames(); }
};

} // namespace

TEST_F(ItemClasses, MainCategoryNamesByIndex)
{
    EXPECT_EQ(MainCategoryNames[1], QStringLiteral("Air Conditioning Units"));
    EXPECT_EQ(MainCategoryNames[30], QStringLiteral("Battery Backups (UPS)"));
    EXPECT_EQ(MainCategoryNames[55], QStringLiteral("Meters"));
    EXPECT_TRUE(MainCategoryNames[56].isEmpty());
    EXPECT_EQ(MainCategoryNames[57], QStringLiteral("Relays"));
    EXPECT_EQ(MainCategoryNames[59], QStringLiteral("Permits"));
    // Slots 0 and 56 are blank, and the loop over the whole array expects 58 filled names.
    EXPECT_TRUE(MainCategoryNames[0].isEmpty());
    int filled = 0;
    for (const QString &n : MainCategoryNames)
        filled += n.isEmpty() ? 0 : 1;
    EXPECT_EQ(filled, 58);
}

TEST_F(ItemClasses, ClassOfEveryCategoryPath)
{
    struct Case
    {
        QStringList path;
        int itemClass;
    };
    // Main category names match without regard to case, as AUDIO and aUdIo show, but sub-category
    // names must be upper case: speakers falls back to Audio's class 11 while SPEAKERS gives 12.
    // Only the listed spellings of a sub-category pick a class, so PBX SYSTEMS and LIGHTNING
    // ARRESTERS get Telephone's own class 46. Under Doors the third level counts: DOOR OPENERS
    // gives 55 below either ELECTRICAL level but 54 below GARAGE. A leading blank, as in "
    // Lights", is not trimmed and gives 0.
    const Case cases[] = {
        // Main categories alone.
        {Path({"Air Conditioning Units"}), 1}, {Path({"Alarms"}), 29}, {Path({"Audio"}), 11},
        {Path({"Battery Backups (UPS)"}), 34}, {Path({"Cable"}), 13}, {Path({"Cameras"}), 38},
        {Path({"Central Vacuums"}), 10}, {Path({"Circuit Breakers"}), 14}, {Path({"Conduit"}), 15},
        {Path({"Conduit Fittings"}), 15}, {Path({"Control Systems"}), 11}, {Path({"Detectors"}), 16},
        {Path({"Dish Washers"}), 10}, {Path({"Doors"}), 54}, {Path({"Dryers"}), 3}, {Path({"Fans"}), 17},
        {Path({"Furnaces"}), 8}, {Path({"Garbage Disposals"}), 10}, {Path({"Generators"}), 59},
        {Path({"Grounding"}), 18}, {Path({"Hardware"}), 21}, {Path({"Heat Pumps"}), 1}, {Path({"Heaters"}), 9},
        {Path({"Hot Tubs"}), 39}, {Path({"Hot Water Heaters"}), 5}, {Path({"Intercoms"}), 11},
        {Path({"Junction Box Hardware"}), 23}, {Path({"Junction Boxes"}), 23}, {Path({"Labor"}), 24},
        {Path({"Lights"}), 25}, {Path({"Load Center Hardware"}), 26}, {Path({"Load Centers"}), 26},
        {Path({"Meters"}), 60}, {Path({"Miscellaneous"}), 15}, {Path({"Motor Starters"}), 61},
        {Path({"Motors"}), 28}, {Path({"Network"}), 32}, {Path({"Outlet Boxes"}), 22}, {Path({"Permits"}), 64},
        {Path({"Pumps"}), 35}, {Path({"Ranges"}), 3}, {Path({"Receptacles"}), 36}, {Path({"Refrigerators"}), 3},
        {Path({"Relays"}), 63}, {Path({"Security"}), 37}, {Path({"Sensors"}), 62}, {Path({"Service Entrance"}), 40},
        {Path({"Surge Protectors"}), 34}, {Path({"Switches"}), 44}, {Path({"Telephone"}), 46},
        {Path({"Thermostats"}), 45}, {Path({"Tools"}), 27}, {Path({"Transformers"}), 31},
        {Path({"Trash Compactors"}), 10}, {Path({"Video"}), 11}, {Path({"Wall Plates"}), 52}, {Path({"Washers"}), 10},
        {Path({"Wire"}), 53},
        // Sub-categories that choose a class.
        {Path({"AUDIO", "JACKS"}), 13}, {Path({"Audio", "CONNECTORS"}), 13}, {Path({"aUdIo", "SPEAKERS"}), 12},
        {Path({"Audio", "speakers"}), 11}, {Path({"Audio", "MICROPHONES"}), 58},
        {Path({"Control Systems", "PUMP CONTROLS"}), 37},
        {Path({"Doors", "LOW VOLTAGE ELECTRICAL"}), 32}, {Path({"Doors", "LINE VOLTAGE ELECTRICAL"}), 32},
        {Path({"Doors", "LINE VOLTAGE ELECTRICAL", "DOOR OPENERS"}), 55},
        {Path({"Doors", "LOW VOLTAGE ELECTRICAL", "DOOR OPENERS"}), 55},
        {Path({"Doors", "LOW VOLTAGE ELECTRICAL", "LOCKS"}), 32}, {Path({"Doors", "GARAGE", "DOOR OPENERS"}), 54},
        {Path({"Dryers", "ELECTRIC"}), 2}, {Path({"Dryers", "GAS"}), 4}, {Path({"Furnaces", "ELECTRIC"}), 9},
        {Path({"Furnaces", "GAS"}), 4}, {Path({"Grounding", "RODS"}), 19}, {Path({"Grounding", "CHEMICALS"}), 20},
        {Path({"Heaters", "GAS"}), 9}, {Path({"Hot Water Heaters", "ELECTRIC"}), 6},
        {Path({"Hot Water Heaters", "GAS"}), 7}, {Path({"Intercoms", "JACKS"}), 13},
        {Path({"Intercoms", "CONNECTORS"}), 23}, {Path({"Load Center Hardware", "HANDLE ATTACHMENTS"}), 13},
        {Path({"Load Center Hardware", "FILLER PLATES"}), 18}, {Path({"Load Center Hardware", "GROUND BAR KITS"}), 18},
        {Path({"Load Center Hardware", "HUBS"}), 27}, {Path({"Network", "JACKS"}), 13},
        {Path({"Network", "CONNECTORS"}), 13}, {Path({"Network", "SWITCHES"}), 33}, {Path({"Network", "HUBS"}), 33},
        {Path({"Network", "ROUTERS"}), 33}, {Path({"Network", "MODEMS"}), 56}, {Path({"Ranges", "ELECTRIC"}), 2},
        {Path({"Ranges", "GAS"}), 4}, {Path({"Refrigerators", "ELECTRIC"}), 2}, {Path({"Refrigerators", "GAS"}), 4},
        {Path({"Security", "ALARM CONTROL PANELS"}), 11}, {Path({"Security", "KEYPADS"}), 13},
        {Path({"Service Entrance", "METER BASES"}), 41}, {Path({"Service Entrance", "WEATHER HEADS"}), 42},
        {Path({"Service Entrance", "ROOF FLASHING"}), 15}, {Path({"Telephone", "JACKS"}), 13},
        {Path({"Telephone", "CONNECTORS"}), 13}, {Path({"Telephone", "JUNCTION BOXES"}), 23},
        {Path({"Telephone", "CLAMPS"}), 18}, {Path({"Telephone", "STAPLES"}), 21},
        {Path({"Telephone", "TELEPHONES"}), 47}, {Path({"Telephone", "PBX SYSEMS"}), 48},
        {Path({"Telephone", "PBX SYSTEMS"}), 46}, {Path({"Telephone", "ANSWERING SYSTEMS"}), 49},
        {Path({"Telephone", "LIGHTENING ARRESTERS"}), 34}, {Path({"Telephone", "LIGHTNING ARRESTERS"}), 46},
        {Path({"Telephone", "TERMINALS"}), 57}, {Path({"Tools", "GLUES"}), 23}, {Path({"Tools", "CHEMICALS"}), 20},
        {Path({"Video", "JACKS"}), 13}, {Path({"Video", "CONNECTORS"}), 13}, {Path({"Video", "TELEVISION"}), 51},
        {Path({"Video", "MONITORS"}), 51},
        // Deeper levels do not matter outside Doors; unknown main categories give 0.
        {Path({"Ranges", "GAS", "WHATEVER"}), 4}, {Path({"Cable", "ANYTHING"}), 13},
        {Path({"Not A Category"}), 0}, {Path({""}), 0}, {QStringList(), 0}, {Path({" Lights"}), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetItemClassFromCategoryPath(c.path), c.itemClass) << c.path.join(QLatin1Char('/')).toStdString();
}

TEST_F(ItemClasses, EveryMainCategoryHasAClassAndPathsReachAllButThree)
{
    std::set<int> reached;
    // Every non-blank main name alone must give a class of at least 1.
    for (int i = 1; i <= MainCategoryCount; ++i) {
        if (MainCategoryNames[i].isEmpty())
            continue;
        const int c = GetItemClassFromCategoryPath({MainCategoryNames[i]});
        EXPECT_GE(c, 1) << MainCategoryNames[i].toStdString();
    }
    // Classes reached by the cases of the table above, main category alone or with a
    // sub-category; 30, 43 and 50 have field lists but no path.
    const char *subs[] = {"JACKS", "CONNECTORS", "SPEAKERS", "MICROPHONES", "PUMP CONTROLS", "ELECTRIC", "GAS",
                          "RODS", "CHEMICALS", "HANDLE ATTACHMENTS", "FILLER PLATES", "HUBS", "SWITCHES",
                          "MODEMS", "ALARM CONTROL PANELS", "KEYPADS", "METER BASES", "WEATHER HEADS",
                          "ROOF FLASHING", "JUNCTION BOXES", "CLAMPS", "STAPLES", "TELEPHONES", "PBX SYSEMS",
                          "ANSWERING SYSTEMS", "LIGHTENING ARRESTERS", "TERMINALS", "GLUES", "TELEVISION",
                          "LOW VOLTAGE ELECTRICAL"};
    // Every sub-category is tried under every main category, collecting each class these two-level
    // paths can produce; pairs without a rule give the main class.
    for (int i = 1; i <= MainCategoryCount; ++i) {
        reached.insert(GetItemClassFromCategoryPath({MainCategoryNames[i]}));
        for (const char *s : subs)
            reached.insert(GetItemClassFromCategoryPath({MainCategoryNames[i], QString::fromLatin1(s)}));
    }
    // 55 is reached only with a third level, which the loop never builds, so that path is added by
    // hand.
    reached.insert(GetItemClassFromCategoryPath(Path({"Doors", "LOW VOLTAGE ELECTRICAL", "DOOR OPENERS"})));
    // 0 comes from the blank name slot and unknown paths, and is no class.
    reached.erase(0);
    std::set<int> expected;
    // Expected: 1 to 64 less 30, 43 and 50, which makes 61 classes.
    for (int c = 1; c <= 64; ++c) {
        if (c != 30 && c != 43 && c != 50)
            expected.insert(c);
    }
    EXPECT_EQ(reached, expected);
}

TEST_F(ItemClasses, FieldListsOpenWithNameAndCloseWithCostsAndDescription)
{
    // For every class 1..64 the list starts with id 1, ends with 14, 15, 16, holds no id twice and
    // has a valid placement for each id.
    for (int c = 1; c <= 64; ++c) {
        const QList<int> ids = GetItemClassFields(c);
        ASSERT_GE(ids.size(), 4) << c;
        EXPECT_EQ(ids.first(), 1) << c;
        EXPECT_EQ(ids.mid(ids.size() - 3), (QList<int>{14, 15, 16})) << c;
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), size_t(ids.size())) << c;
        for (int id : ids) {
            EXPECT_TRUE(GetInventoryFieldPlacement(c, id).isValid()) << "class " << c << " field " << id;
        }
    }
    // Labor, class 24, holds only the name and the closing three ids; 0 and 65 lie outside 1..64
    // and give an empty list.
    EXPECT_EQ(GetItemClassFieldList(24), QStringLiteral("1,14,15,16"));
    EXPECT_EQ(GetItemClassFieldList(64), QStringLiteral("1,5,61,59,60,65,63,64,62,14,15,16"));
    EXPECT_EQ(GetItemClassFieldList(53), QStringLiteral("1,2,3,53,5,29,17,50,51,52,8,9,14,15,16"));
    EXPECT_EQ(GetItemClassFieldList(0), QString());
    EXPECT_EQ(GetItemClassFieldList(65), QString());
}

TEST_F(ItemClasses, Captions)
{
    EXPECT_EQ(GetInventoryFieldCaption(1), QStringLiteral("Name"));
    EXPECT_EQ(GetInventoryFieldCaption(7), QStringLiteral("BTU's"));
    EXPECT_EQ(GetInventoryFieldCaption(36), QStringLiteral("# Of Nozzles"));
    EXPECT_EQ(GetInventoryFieldCaption(65), QStringLiteral("Location"));
    // Ids 1..65 all have captions; 0 and 66 lie outside and give an empty string.
    EXPECT_EQ(GetInventoryFieldCaption(0), QString());
    EXPECT_EQ(GetInventoryFieldCaption(66), QString());
    for (int id = 1; id <= 65; ++id)
        EXPECT_FALSE(GetInventoryFieldCaption(id).isEmpty()) << id;
}

TEST_F(ItemClasses, FieldPlacementByClass)
{
    struct Case
    {
        int itemClass, fieldId;
        RecordField field;
    };
    // One field id lands in different slots by class: Volts (8) is Text10_1 in 14 and 26 but a
    // Single elsewhere, and the money ids 14 and 15 sit in Single6/Single7 for class 39. Classes 0
    // and 70 still put them in Single4/Single5, while ids 0 and 66, and ids a class lacks, give
    // None.
    const Case cases[] = {
        {1, 7, RecordField::Long2},     {4, 7, RecordField::Long1},     {14, 8, RecordField::Text10_1},
        {26, 8, RecordField::Text10_1}, {28, 8, RecordField::Single2},  {39, 8, RecordField::Single3},
        {25, 8, RecordField::Single1},  {63, 9, RecordField::Single3},  {39, 9, RecordField::Single4},
        {12, 10, RecordField::Single1}, {55, 10, RecordField::Single4}, {39, 10, RecordField::Single5},
        {58, 11, RecordField::Text20_2}, {58, 12, RecordField::Text20_3}, {58, 13, RecordField::Text20_4},
        {19, 13, RecordField::Text20_1}, {21, 13, RecordField::Text20_1}, {23, 13, RecordField::Text20_3},
        {22, 17, RecordField::Text25_3}, {43, 17, RecordField::Text25_1}, {51, 17, RecordField::Text15_4},
        {13, 17, RecordField::Text25_2}, {48, 19, RecordField::Text15_1}, {11, 19, RecordField::Text15_2},
        {51, 24, RecordField::Text15_3}, {39, 25, RecordField::Long1},   {5, 25, RecordField::Text15_2},
        {17, 32, RecordField::Text15_2}, {35, 32, RecordField::Text15_1}, {13, 32, RecordField::None},
        {17, 33, RecordField::Text20_1}, {28, 37, RecordField::Long2},   {26, 37, RecordField::Long1},
        {53, 53, RecordField::Text15_1}, {52, 53, RecordField::None},    {63, 58, RecordField::Single1},
        {28, 58, RecordField::None},     {5, 22, RecordField::None},     {39, 14, RecordField::Single6},
        {39, 15, RecordField::Single7},  {0, 14, RecordField::Single4},  {70, 15, RecordField::Single5},
        {3, 66, RecordField::None},      {3, 0, RecordField::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetInventoryFieldPlacement(c.itemClass, c.fieldId).field, c.field)
            << "class " << c.itemClass << " field " << c.fieldId;
}

TEST_F(ItemClasses, ReadingFields)
{
    // The 10 here is the markup percent that computed retail prices use below, 40 × 1.10 = 44.
    PricingScope scope(10);
    DbItemRecord r;
    ClearDbItemRecord(r);
    r.ItemName.set(QStringLiteral("  Breaker  "));
    r.Text10_1.set(QStringLiteral(" 120/240"));
    r.Text15_1.set(QStringLiteral("Gray"));
    r.Text15_2.set(QStringLiteral("1.5 GPM"));
    r.Text20_1.set(QStringLiteral("3 in"));
    r.Text20_2.set(QStringLiteral("4 in"));
    r.Text20_3.set(QStringLiteral("5 in"));
    r.Text20_4.set(QStringLiteral("6 in"));
    r.Text20_5.set(QStringLiteral("Open"));
    r.Text30_1.set(QStringLiteral("P-123"));
    r.Text30_2.set(QStringLiteral("2024-01-01"));
    r.Long1 = 2;
    r.Long2 = 9000;
    r.Single1 = 10;
    r.Single2 = 20;
    r.Single3 = 30;
    r.Single4 = 40;
    // Single5 at 0 is a stored retail of 0, so reads compute the retail from my cost.
    r.Single5 = 0;

    struct Case
    {
        int itemClass, fieldId;
        QVariant expected;
    };
    // Each case checks the value and its exact type: trimmed text, a double from the leading
    // number of volts text, float for Single slots, int for Long slots, and an invalid QVariant
    // where the class has no such field.
    const Case cases[] = {
        {14, 1, QStringLiteral("Breaker")},
        {14, 8, QVariant(120.0)},   // double, the number at the start of the text
        {26, 8, QVariant(120.0)},
        {25, 8, QVariant(10.0f)},   // Single
        {1, 7, QVariant(9000)},     // BTU's from Long2 in class 1
        {9, 7, QVariant(2)},        // and from Long1 elsewhere
        {17, 32, QStringLiteral("1.5 GPM")},
        {17, 33, QStringLiteral("3 in")},
        {17, 11, QStringLiteral("4 in")},
        {17, 12, QStringLiteral("5 in")},
        {17, 13, QStringLiteral("6 in")},
        {13, 32, QVariant()},       // no Flow Rate in class 13
        {58, 11, QStringLiteral("4 in")},
        {19, 13, QStringLiteral("3 in")},
        {64, 61, QStringLiteral("P-123")},
        {64, 59, QStringLiteral("2024-01-01")},
        {64, 60, QStringLiteral("3 in")},
        {64, 65, QStringLiteral("4 in")},
        {64, 63, QStringLiteral("5 in")},
        {64, 64, QStringLiteral("6 in")},
        {64, 62, QStringLiteral("Open")},
        {63, 58, QVariant(10.0f)},  // Coil Volts
        {63, 8, QVariant(20.0f)},
        {63, 9, QVariant(30.0f)},
        {63, 10, QVariant(40.0f)},
        {39, 25, QVariant(2)},      // Capacity as an integer in class 39
        {5, 25, QStringLiteral("1.5 GPM")},
        {5, 22, QVariant()},
        {5, 0, QVariant()},
        {5, 66, QVariant()},
        {3, 53, QVariant()},
        {25, 14, QVariant(40.0f)},  // class 25 keeps its pair in Single4/Single5
        {25, 15, QVariant(44.0f)},  // stored retail 0: my cost plus 10 %
        {3, 14, QVariant(10.0f)},
        {3, 15, QVariant(20.0f)},   // stored retail entered
        {0, 14, QVariant(40.0f)},   // no class: Single4 and Single5
        {0, 15, QVariant(44.0f)},
    };
    for (const Case &c : cases) {
        const QVariant v = GetInventoryFieldValue(r, c.itemClass, c.fieldId);
        EXPECT_EQ(v.typeId(), c.expected.typeId()) << "class " << c.itemClass << " field " << c.fieldId;
        EXPECT_EQ(v, c.expected) << "class " << c.itemClass << " field " << c.fieldId;
    }

    DbItemRecord noVolts;
    ClearDbItemRecord(noVolts);
    noVolts.Text10_1.set(QStringLiteral("N/A"));
    // Volts text with no leading number reads as 0.0, still a double.
    EXPECT_EQ(GetInventoryFieldValue(noVolts, 14, 8), QVariant(0.0));
}

TEST_F(ItemClasses, WritingFields)
{
    DbItemRecord r;
    ClearDbItemRecord(r);

    // Names longer than 40 characters are cut to 40; shorter ones are trimmed and padded with
    // blanks to 40.
    ASSERT_TRUE(SetInventoryItemField(r, 25, 1, QString(45, QLatin1Char('n'))).ok());
    EXPECT_EQ(r.ItemName.value(), QString(40, QLatin1Char('n')));
    ASSERT_TRUE(SetInventoryItemField(r, 25, 1, QStringLiteral("  Can  ")).ok());
    EXPECT_EQ(r.ItemName.value(), QStringLiteral("Can").leftJustified(40));

    // Long slots round halves to the even neighbour: 2.5 gives 2, 3.5 gives 4 and text -2.5 gives
    // -2.
    ASSERT_TRUE(SetInventoryItemField(r, 57, 47, 2.5).ok());
    EXPECT_EQ(r.Long2, 2);
    ASSERT_TRUE(SetInventoryItemField(r, 57, 47, 3.5).ok());
    EXPECT_EQ(r.Long2, 4);
    ASSERT_TRUE(SetInventoryItemField(r, 57, 47, QStringLiteral("-2.5")).ok());
    EXPECT_EQ(r.Long2, -2);

    // Volts of classes 14 and 26 go into Text10_1 as text, blanks kept.
    ASSERT_TRUE(SetInventoryItemField(r, 14, 8, QStringLiteral(" 120/240")).ok());
    // Text10_1 is 10 wide: the value keeps its leading blank and is padded at the end, and a
    // number is written as its digits.
    EXPECT_EQ(r.Text10_1.value(), QStringLiteral(" 120/240  "));
    ASSERT_TRUE(SetInventoryItemField(r, 26, 8, 240).ok());
    EXPECT_EQ(r.Text10_1.value(), QStringLiteral("240       "));
    // Elsewhere Volts is a Single.
    ASSERT_TRUE(SetInventoryItemField(r, 28, 8, QStringLiteral("230.5")).ok());
    EXPECT_EQ(r.Single2, 230.5f);

    // Money goes to the class's pair; the retail price is not computed on writing.
    ASSERT_TRUE(SetInventoryItemField(r, 39, 14, 100).ok());
    ASSERT_TRUE(SetInventoryItemField(r, 39, 15, QVariant()).ok());
    EXPECT_EQ(r.Single6, 100.0f);
    EXPECT_EQ(r.Single7, 0.0f);
    // Class 0 falls back to the Single4/Single5 pair, so the retail lands in Single5.
    ASSERT_TRUE(SetInventoryItemField(r, 0, 15, 7.25f).ok());
    EXPECT_EQ(r.Single5, 7.25f);

    // Text from numbers.
    ASSERT_TRUE(SetInventoryItemField(r, 23, 11, 2.5f).ok());
    EXPECT_EQ(r.Text20_1.trimmed(), QStringLiteral("2.5"));
    ASSERT_TRUE(SetInventoryItemField(r, 39, 25, QStringLiteral("300")).ok());
    EXPECT_EQ(r.Long1, 300);

    // Ids without a field change nothing.
    const QByteArray before = DbItemRecordToBytes(r);
    // Ids without a slot in the class, or past 65, still report ok.
    EXPECT_TRUE(SetInventoryItemField(r, 5, 22, QStringLiteral("x")).ok());
    EXPECT_TRUE(SetInventoryItemField(r, 13, 32, QStringLiteral("x")).ok());
    EXPECT_TRUE(SetInventoryItemField(r, 13, 66, QStringLiteral("x")).ok());
    EXPECT_EQ(DbItemRecordToBytes(r), before);

    // Values that are no numbers leave the record and report the conversion error.
    const ErrorInfo bad = SetInventoryItemField(r, 57, 47, QStringLiteral("two"));
    EXPECT_EQ(bad.Number, 13);
    EXPECT_EQ(SetInventoryItemField(r, 25, 8, QString()).Number, 13);
    EXPECT_EQ(SetInventoryItemField(r, 57, 47, 3e10).Number, 6);
    EXPECT_EQ(SetInventoryItemField(r, 25, 8, 1e300).Number, 6);
    EXPECT_EQ(DbItemRecordToBytes(r), before);
}

TEST_F(ItemClasses, WrittenValuesReadBackInEveryClass)
{
    for (int c = 1; c <= 64; ++c) {
        DbItemRecord r;
        ClearDbItemRecord(r);
        r.ItemClass = c;
        // Class 43 keeps Type and Size in the one field Text25_1; no other class shares one.
        const QList<int> ids = c == 43 ? QList<int>{1, 2, 3, 4, 17, 8, 9, 10, 54, 12, 13, 14, 15, 16}
                                       : GetItemClassFields(c);
        std::set<RecordField> used;
        for (int id : ids) {
            const InventoryFieldPlacement p = GetInventoryFieldPlacement(c, id);
            // Within a class no two ids may share a slot, or the read-back below would see the
            // later write.
            EXPECT_TRUE(used.insert(p.field).second) << "class " << c << " field " << id;
            const bool text = GetRecordFieldInfo(p.field).kind == RecordFieldKind::Text;
            // Text slots get v followed by the id; number slots and Volts text get the id itself,
            // since Volts text reads back as a number.
            const QVariant value = text && p.mode != FieldReadMode::VoltsText ? QVariant(QStringLiteral("v%1").arg(id))
                                                                              : QVariant(id);
            ASSERT_TRUE(SetInventoryItemField(r, c, id, value).ok()) << c << " " << id;
        }
        for (int id : ids) {
            const QVariant v = GetInventoryFieldValue(r, c, id);
            // String results compare as text and all others as numbers, so int, float and double
            // reads all match the id.
            if (v.typeId() == QMetaType::QString)
                EXPECT_EQ(v.toString(), QStringLiteral("v%1").arg(id)) << c << " " << id;
            else
                EXPECT_EQ(v.toDouble(), double(id)) << c << " " << id;
        }
    }
    // Class 43's ids 5 and 17 share one slot, which is why its list above leaves out 5.
    EXPECT_EQ(GetInventoryFieldPlacement(43, 5).field, GetInventoryFieldPlacement(43, 17).field);
}

TEST_F(ItemClasses, SelectionListWidths)
{
    struct Case
    {
        const char *name;
        int width;
    };
    // Names match without regard to case or surrounding blanks; plural or unknown names and the
    // empty string give width 0.
    const Case cases[] = {
        {"Manufacturer", 30}, {"COLOR", 15},         {"  gas type  ", 10}, {"Material", 25},
        {"Temperature Range", 15}, {"display type", 15}, {"Rating", 10},  {"Conductor Material", 25},
        {"Conductor Type", 15}, {"Status", 20},      {"Insulation Color", 0}, {"", 0}, {"Manufacturers", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetSelectionListWidth(QString::fromLatin1(c.name)), c.width) << c.name;
    // Each selection list is named after the caption of the field it fills.
    for (const SelectionListInfo &list : SelectionLists())
        EXPECT_EQ(GetInventoryFieldCaption(list.fieldId), list.name);
}
