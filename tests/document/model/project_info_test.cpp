/*
 * Tests how the PROJECTINFOPROPERTIES record on the main drawing is read into and written from the
 * global ProjectInfo. Reading fills fields from point-typed keys and derives ScaleRatioValue as
 * the first ratio part over the second. Writing touches only keys the record already has, and
 * RepairProjectScaleRatio resets a ratio with a zero part to 1:1 in memory and on the record.
 * SyncProjectMeasurement then copies the values into ProjectMeasurement. The main drawing is
 * cleared around each test, so a test starts with no record unless it makes one.
 */
#include "document/model/project_info.h"

#include "document/model/main_drawing.h"
#include "document/model/property_records.h"
#include "project_fixture.h"
#include "shell/core/numbers.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {
class ProjectInfoTest : public ::testing::Test
{
protected:
    void SetUp() override { MainDrawing().clear(); }
    void TearDown() override { MainDrawing().clear(); }
    vd::EntityPtr MakeRecord()
    {
        // Each point key stores a pair in its first two components, with the third left at 0.
        vd::EntityPtr rec = AddRecord(MainDrawing(), "PROJECTINFOPROPERTIES");
        rec->xprops().add(vd::XProp::int32("MEASUREMENTSCALE", 1));
        rec->xprops().add(vd::XProp::point("DISPLAYFORMAT", {7, 4, 0}));
        rec->xprops().add(vd::XProp::point("SCALERATIO", {1, 48, 0}));
        return rec;
    }
};
} // namespace

TEST_F(ProjectInfoTest, WithoutRecordEverythingIsZero)
{
    // With no record the read zeroes every field instead of keeping old values, and the write has
    // no record to create or fill.
    ReadProjectInfoProperties(ProjectInfo);
    EXPECT_EQ(ProjectInfo.MeasurementScale, 0);
    EXPECT_EQ(ProjectInfo.DisplayFormatAccuracy[0], 0);
    EXPECT_EQ(ProjectInfo.SymbolListNoFormat[0], 0);
    EXPECT_EQ(ProjectInfo.ScaleRatio[1], 0);
    EXPECT_EQ(ProjectInfo.ScaleRatioValue, 0);
    WriteProjectInfoProperties(ProjectInfo); // nothing to write into
    EXPECT_EQ(MainDrawing().count(), 0);
}

TEST_F(ProjectInfoTest, ReadsPairsAndComputesTheRatio)
{
    vd::EntityPtr rec = MakeRecord();
    // A text value is not read as a pair, so the accuracy stays at zero even though the text holds
    // two numbers.
    rec->xprops().add(vd::XProp::text("DISPLAYFORMATACCURACY", "16,2")); // not a list of numbers
    ReadProjectInfoProperties(ProjectInfo);
    EXPECT_EQ(ProjectInfo.MeasurementScale, 1);
    EXPECT_EQ(ProjectInfo.DisplayFormat[0], 7);
    EXPECT_EQ(ProjectInfo.DisplayFormat[1], 4);
    EXPECT_EQ(ProjectInfo.DisplayFormatAccuracy[0], 0);
    // The ratio {1, 48} gives a value of 1 / 48.
    EXPECT_DOUBLE_EQ(ProjectInfo.ScaleRatioValue, 1.0 / 48);

    // A zero first part gives a value of 0 instead of an error: 0 / 48.
    rec->xprops().setValue("SCALERATIO", QVariantList{0.0, 48.0, 0.0});
    ReadProjectInfoProperties(ProjectInfo);
    EXPECT_EQ(ProjectInfo.ScaleRatioValue, 0);
}

TEST_F(ProjectInfoTest, RatioWithAZeroPartIsRepairedToOneToOne)
{
    struct Case
    {
        double a, b;
        bool repaired;
    };
    vd::EntityPtr rec = MakeRecord();
    // A zero in either part, or in both, is repaired to 1:1, while a valid 1:96 is left alone and
    // the call reports false.
    for (const Case &c : {Case{0, 48, true}, Case{1, 0, true}, Case{0, 0, true}, Case{1, 96, false}}) {
        rec->xprops().setValue("SCALERATIO", QVariantList{c.a, c.b, 0.0});
        ReadProjectInfoProperties(ProjectInfo);
        EXPECT_EQ(RepairProjectScaleRatio(ProjectInfo), c.repaired) << c.a << ":" << c.b;
        if (c.repaired) {
            EXPECT_EQ(ProjectInfo.ScaleRatio[0], 1);
            EXPECT_EQ(ProjectInfo.ScaleRatio[1], 1);
            EXPECT_EQ(ProjectInfo.ScaleRatioValue, 1);
            // The repair is written back to the record too, not only to ProjectInfo.
            EXPECT_EQ(rec->xprops().find("SCALERATIO")->toPoint()[1], 1);
        }
    }
}

TEST_F(ProjectInfoTest, WriteSkipsMissingKeysAndKeepsMeasurementInStep)
{
    vd::EntityPtr rec = MakeRecord();
    ReadProjectInfoProperties(ProjectInfo);
    ProjectInfo.DisplayFormat[0] = 3;
    // SYMBOLLISTLARGEFORMAT is not on the record, so the write skips it instead of adding the key.
    ProjectInfo.SymbolListLargeFormat[0] = 9; // no key: not written
    WriteProjectInfoProperties(ProjectInfo);
    EXPECT_EQ(rec->xprops().find("DISPLAYFORMAT")->toPoint()[0], 3);
    EXPECT_FALSE(rec->xprops().find("SYMBOLLISTLARGEFORMAT"));
    // The sync copies the format, scale ratio and measurement scale, so ProjectMeasurement shows
    // the 3 just written and the 1:48 read earlier.
    SyncProjectMeasurement();
    EXPECT_EQ(ProjectMeasurement.DisplayFormat[0], 3);
    EXPECT_EQ(ProjectMeasurement.ScaleRatio[1], 48);
    EXPECT_EQ(ProjectMeasurement.MeasurementScale, 1);
}

TEST_F(ProjectInfoTest, OwnerLogo)
{
    TempHome home;
    const QString a = home.file("a.png"), b = home.file("b.png");
    QImage(4, 4, QImage::Format_RGB32).save(a);
    QImage(6, 6, QImage::Format_RGB32).save(b);
    QString path = "x";
    // With no logo the getter returns 0 and empties the path it was given, rather than leaving "x"
    // in it.
    EXPECT_EQ(GetVersionInfoImageFile(path), 0);
    EXPECT_EQ(path, "");
    // An empty path with no logo stored succeeds and adds no entity.
    EXPECT_TRUE(SetVersionInfoImage("").ok()); // nothing to remove
    EXPECT_EQ(MainDrawing().count(), 0);

    EXPECT_TRUE(SetVersionInfoImage(a).ok());
    // A second image replaces the first rather than adding a record, and the padded path is
    // trimmed: the getter gives back b exactly.
    EXPECT_TRUE(SetVersionInfoImage(" " + b + " ").ok());
    EXPECT_EQ(MainDrawing().entitiesOnLayer("PROPERTIES").size(), 1u);
    GetVersionInfoImageFile(path);
    EXPECT_EQ(path, b);

    // An empty path removes the logo record, leaving the drawing empty again.
    EXPECT_TRUE(SetVersionInfoImage("").ok());
    EXPECT_EQ(MainDrawing().count(), 0);
}
