/*
 * Tests the helpers for property records: lookup of the first record on the PROPERTIES layer by
 * trimmed, upper-cased label, and reading and writing of extended properties. Values can be read
 * or written whole or as one numbered part of a text that D separates, and writes can add to a
 * value instead of replacing it. A missing record or key yields an invalid value and writes to it
 * are ignored. The last test covers the builders of record names.
 */
#include "document/model/property_records.h"

#include "platform/vd/vd.h"

#include <gtest/gtest.h>

namespace {
// The layer is a parameter so a test can put a record on some other layer that the lookup must
// ignore.
vd::EntityPtr AddRecord(vd::Document &doc, const QString &label, const QString &layer = "PROPERTIES")
{
    if (!doc.layers().find(layer))
        doc.layers().add(layer);
    vd::EntityPtr e = vd::createEntity(vd::EntityKind::Rect, &doc);
    e->setLayerName(layer);
    e->setLabel(label);
    doc.add(e);
    return e;
}
// QChar(255) is used below as the separator between the parts of a text value.
const QString D = QString(QChar(255));
} // namespace

TEST(PropertyRecords, FindsFirstRecordByTrimmedUpperLabelOnThePropertiesLayer)
{
    vd::Document doc;
    // This record has the right label but is on another layer, so the lookup never returns it.
    AddRecord(doc, "VERSIONINFOPROPERTIES", "OTHER");
    vd::EntityPtr first = AddRecord(doc, " versioninfoproperties ");
    vd::EntityPtr second = AddRecord(doc, "VERSIONINFOPROPERTIES");
    // Both the stored label and the name asked for are trimmed and upper-cased, and the first
    // match in drawing order wins over the later exact one.
    EXPECT_EQ(GetMainPropertyObjectProcedure(doc, "VersionInfoProperties "), first);
    EXPECT_EQ(GetMainPropertyObjectProcedure(doc, "NOPE"), nullptr);
    SetObjectXProperty(GetMainPropertyObjectProcedure(doc, "VERSIONINFOPROPERTIES"), "K", QString("v"));
    EXPECT_TRUE(first->xprops().find("K"));
    EXPECT_FALSE(second->xprops().find("K"));
}

TEST(PropertyRecords, ReadAndWriteParts)
{
    vd::Document doc;
    vd::EntityPtr rec = AddRecord(doc, "CIRCUITPROPERTIES_4");

    // Writing part 3 of a missing key creates a text value with empty parts 1 and 2 in front of
    // it: D + D + "5".
    SetObjectXProperty(rec, "NEW", 5, false, 3);
    EXPECT_EQ(rec->xprops().find("NEW")->code(), vd::XCode::Text);
    EXPECT_EQ(GetXpropFromPropertyObjectProcedure(rec, "NEW").toString(), D + D + "5");

    SetObjectXProperty(rec, "Circuit 1", QString("3" + D + "1" + D + "5"));
    // With add set, part 1 is treated as a number and increased: 3 + 1 gives 4, and the other
    // parts stay as they were.
    SetObjectXProperty(rec, "Circuit 1", 1, true, 1);
    EXPECT_EQ(GetXpropFromPropertyObjectProcedure(rec, " Circuit 1 ").toString(), "4" + D + "1" + D + "5");
    EXPECT_EQ(GetXpropFromPropertyObjectProcedure(rec, "Circuit 1", 3).toString(), "5");

    SetObjectXProperty(rec, "ONE", QString("x"));
    // Asking for a part past the end of the value gives an empty string, not an invalid value.
    EXPECT_EQ(GetXpropFromPropertyObjectProcedure(rec, "ONE", 2).toString(), "");

    SetObjectXProperty(rec, "LONG", 7);
    EXPECT_EQ(rec->xprops().find("LONG")->code(), vd::XCode::Int32);
    // On a number value the part index is ignored and the whole value is replaced.
    SetObjectXProperty(rec, "LONG", 9, false, 2); // not a text field: the whole value
    EXPECT_EQ(GetXpropFromPropertyObjectProcedure(rec, "LONG").toInt(), 9);
    // Adding to a number value sums it: 9 + 3 gives 12.
    SetObjectXProperty(rec, "LONG", 3, true);
    EXPECT_EQ(GetXpropFromPropertyObjectProcedure(rec, "LONG").toInt(), 12);

    // The stored code follows the QVariant's type: a double, a list of three doubles as a point,
    // and a short as a 16-bit integer.
    SetObjectXProperty(rec, "D", 1.5);
    EXPECT_EQ(rec->xprops().find("D")->code(), vd::XCode::Double);
    SetObjectXProperty(rec, "P", QVariantList{1.0, 2.0, 0.0});
    EXPECT_EQ(rec->xprops().find("P")->code(), vd::XCode::Point);
    SetObjectXProperty(rec, "S", QVariant::fromValue<short>(3));
    EXPECT_EQ(rec->xprops().find("S")->code(), vd::XCode::Int16);
}

TEST(PropertyRecords, MissingRecordIsNoError)
{
    vd::Document doc;
    const vd::EntityPtr none = GetMainPropertyObjectProcedure(doc, "PROJECTINFOPROPERTIES");
    EXPECT_FALSE(GetXpropFromPropertyObjectProcedure(none, "KEY").isValid());
    // A null record is accepted by both helpers, so callers need not check the lookup first.
    SetObjectXProperty(none, "KEY", 1); // nothing happens
    vd::EntityPtr rec = AddRecord(doc, "PROJECTINFOPROPERTIES");
    EXPECT_FALSE(GetXpropFromPropertyObjectProcedure(rec, "MISSING").isValid());
}

TEST(PropertyRecords, Names)
{
    EXPECT_EQ(GetSubCategoryPropertiesName(1, 4), "SUBCATEGORYPROPERTIES_1_4");
    EXPECT_EQ(GetPageCategoryPropertiesName(1), "FLOORPLANPROPERTIES");
    EXPECT_EQ(GetPageCategoryPropertiesName(6), "LABELPROPERTIES");
    // Only categories 1 to 6 have names; 0 and 7 give an empty string.
    EXPECT_EQ(GetPageCategoryPropertiesName(7), "");
    EXPECT_EQ(GetPageCategoryPropertiesName(0), "");
}
