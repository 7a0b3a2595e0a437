/*
 * Tests the symbol place helpers: fitting a block insert into its frame, pairing a frame with its
 * insert, emptying a place, reading a picture frame and loading a graphic object file into a
 * place. PlaceFixture builds each place as a frame rectangle followed by an insert of a
 * one-rectangle block, optionally turned about the frame corner. GraphicObjectPlaceTest swaps the
 * place services for a message recorder and for a file chooser that WriteFile points at the file
 * it last saved. It resets the services after each test so that no replacement carries into other
 * tests.
 */
#include "libraries/model/smart_block_places.h"

#include "document/model/property_records.h"
#include "platform/vd/vd.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>

namespace {

// A symbol place: a frame at (x, y) of w x h and, after it, an insert of a block holding one
// bw x bh rectangle whose lower-left corner is its base point.
struct PlaceFixture
{
    vd::Document doc;
    SymbolPlace place;

    // When rotation is nonzero, both entities turn by the same angle about the frame corner (x,
    // y), so the insert keeps its offset in the frame's own axes.
    PlaceFixture(double x, double y, double w, double h, double bw, double bh, double rotation = 0)
    {
        vd::Block *b = doc.blocks().add(QStringLiteral("SYMBOL"));
        auto content = std::make_shared<vd::RectEnt>();
        content->setWidth(bw);
        content->setHeight(bh);
        b->add(content);
        place.Frame = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &doc));
        place.Frame->setInsertionPoint({x, y});
        place.Frame->setWidth(w);
        place.Frame->setHeight(h);
        place.Frame->setUrl(SymbolPlaceFrameTag());
        // The frame is added before the insert, which is the drawing order that FindSymbolPlace
        // pairs them by.
        doc.add(place.Frame);
        place.Insert = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &doc));
        place.Insert->setBlockName(QStringLiteral("SYMBOL"));
        place.Insert->setInsertionPoint({x + 100, y + 100}); // anywhere: the fit places it
        place.Insert->setUrl(SymbolPlaceInsertTag());
        doc.add(place.Insert);
        if (rotation != 0) {
            place.Frame->rotate({x, y}, rotation);
            place.Insert->rotate({x, y}, rotation);
        }
    }
};

// A frame of w x h at the origin holding a symbol rectangle of bw x bh.
struct FitCase
{
    const char *name;
    double w, h, bw, bh;
    // Expected box of the fitted content.
    double xmin, ymin, xmax, ymax;
};

class FitSymbolTest : public ::testing::TestWithParam<FitCase>
{};

TEST_P(FitSymbolTest, ScalesIntoTheFrameWithTheMarginAndCentres)
{
    const FitCase c = GetParam();
    PlaceFixture f(0, 0, c.w, c.h, c.bw, c.bh);
    FitSymbolIntoPlaceholder(f.place);
    const vd::Box b = f.place.Insert->bbox();
    EXPECT_NEAR(b.xmin, c.xmin, 1e-9);
    EXPECT_NEAR(b.ymin, c.ymin, 1e-9);
    EXPECT_NEAR(b.xmax, c.xmax, 1e-9);
    EXPECT_NEAR(b.ymax, c.ymax, 1e-9);
}

// Worked case MarginOnEachSide: a 1 x 1 frame less 0.025 a side leaves 0.95, so the 2 x 1 symbol
// scales by 0.475 to 0.95 x 0.475. Centred in height, it runs from (1 - 0.475) / 2 = 0.2625 to
// 0.7375. In WideSymbolTallFrame the scale is 0.95 / 4 = 0.2375, which gives (4 - 0.2375) / 2 =
// 1.88125.
INSTANTIATE_TEST_SUITE_P(
    Frames, FitSymbolTest,
    ::testing::Values(
        // 0.04 wide: no margin, the symbol fills the width and is centred vertically.
        FitCase{"NarrowFrameNoMargin", 0.04, 0.04, 2, 1, 0, 0.01, 0.04, 0.03},
        // 1 wide: 0.025 on each side.
        FitCase{"MarginOnEachSide", 1, 1, 2, 1, 0.025, 0.2625, 0.975, 0.7375},
        // A wide symbol in a tall frame touches the left and right margins, centred in height.
        FitCase{"WideSymbolTallFrame", 1, 4, 4, 1, 0.025, 1.88125, 0.975, 2.11875},
        // A tall symbol in a wide frame touches the bottom margin and is centred across.
        FitCase{"TallSymbolWideFrame", 4, 1, 1, 4, 1.88125, 0.025, 2.11875, 0.975}),
    [](const auto &info) { return std::string(info.param.name); });

// The turned place is fitted, and its frame must keep both its angle and its corner.
TEST(FitSymbol, TurnedFrameKeepsItsRotationAndTurnsTheContent)
{
    const double r = std::numbers::pi / 6;
    PlaceFixture f(2, 3, 1, 1, 2, 1, r);
    FitSymbolIntoPlaceholder(f.place);
    EXPECT_NEAR(f.place.Frame->rotation(), r, 1e-9);
    EXPECT_NEAR(f.place.Frame->insertionPoint().x, 2, 1e-9);
    EXPECT_NEAR(f.place.Frame->insertionPoint().y, 3, 1e-9);
    EXPECT_NEAR(f.place.Insert->rotation(), r, 1e-9);
    // In the frame's own axes the content sits as in the unturned case.
    PlaceFixture plain(0, 0, 1, 1, 2, 1);
    FitSymbolIntoPlaceholder(plain.place);
    const vd::Pt local = plain.place.Insert->insertionPoint();
    // The expected point is that local point rotated by r about the frame corner (2, 3).
    const vd::Pt expected{2 + local.x * std::cos(r) - local.y * std::sin(r), 3 + local.x * std::sin(r) + local.y * std::cos(r)};
    EXPECT_NEAR(f.place.Insert->insertionPoint().x, expected.x, 1e-9);
    EXPECT_NEAR(f.place.Insert->insertionPoint().y, expected.y, 1e-9);
}

TEST(FitSymbol, PlacesWithoutContentAreLeftAlone)
{
    // The names are one never filled, one emptied, an empty name and a name with no block in the
    // document. None has content to fit, so position and scale must stay as built.
    for (const QString &name : {NeverFilledBlockName(), EmptiedBlockName(), QString(), QStringLiteral("MISSING")}) {
        PlaceFixture f(0, 0, 1, 1, 2, 1);
        f.place.Insert->setBlockName(name);
        const vd::Pt before = f.place.Insert->insertionPoint();
        FitSymbolIntoPlaceholder(f.place);
        EXPECT_EQ(f.place.Insert->insertionPoint().x, before.x) << name.toStdString();
        EXPECT_EQ(f.place.Insert->xScale(), 1) << name.toStdString();
    }
}

TEST(SymbolPlaces, PairsFrameAndInsertByDrawingOrder)
{
    PlaceFixture f(0, 0, 1, 1, 2, 1);
    // The pairing is found starting from either member of the place.
    const SymbolPlace fromInsert = FindSymbolPlace(f.doc, f.place.Insert);
    EXPECT_EQ(fromInsert.Frame, f.place.Frame);
    const SymbolPlace fromFrame = FindSymbolPlace(f.doc, f.place.Frame);
    EXPECT_EQ(fromFrame.Insert, f.place.Insert);
}

TEST(SymbolPlaces, EmptyingHidesTheInsertAndALaterFitDoesNothing)
{
    PlaceFixture f(0, 0, 1, 1, 2, 1);
    // Only the Symbol part of the current place is set for the emptying.
    SmartBlockCurrentPlace current;
    current.Symbol = f.place;
    EmptyPlaceholder(f.doc, current);
    EXPECT_EQ(f.place.Insert->blockName(), EmptiedBlockName());
    EXPECT_EQ(f.place.Insert->highLight(), 2);
    const vd::Pt before = f.place.Insert->insertionPoint();
    // After emptying, the insert's block name is the emptied name, so this fit leaves it where it
    // was.
    FitSymbolIntoPlaceholder(f.place);
    EXPECT_EQ(f.place.Insert->insertionPoint().x, before.x);
}

TEST(PictureFrame, ComesFromTheUrlOnceSetElseFromTheImage)
{
    auto image = std::make_shared<vd::ImageEnt>();
    image->setInsertionPoint({1, 2});
    image->setWidth(3);
    image->setHeight(4);
    // With no URL, the frame is the image's own width, height and insertion point.
    PictureFrame f = GetPictureFrame(*image);
    EXPECT_EQ(f.Width, 3);
    EXPECT_EQ(f.Height, 4);
    EXPECT_EQ(f.X, 1);
    EXPECT_EQ(f.Y, 2);
    const QString d(QChar(127));
    // Four fields separated by QChar(127) are read as width, height, x and y in that order.
    image->setUrl(QStringLiteral("2") + d + QStringLiteral("2.5") + d + QStringLiteral("0.5") + d + QStringLiteral("0.25"));
    f = GetPictureFrame(*image);
    EXPECT_EQ(f.Width, 2);
    EXPECT_EQ(f.Height, 2.5);
    EXPECT_EQ(f.X, 0.5);
    EXPECT_EQ(f.Y, 0.25);
    // A zero width in the URL is not used; the image's own width of 3 is returned.
    image->setUrl(QStringLiteral("0") + d + QStringLiteral("2.5"));
    EXPECT_EQ(GetPictureFrame(*image).Width, 3);
}

// Graphic object files refused before anything changes.
class GraphicObjectPlaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSmartBlockPlaceServices();
        // Records each message as "title: prompt" and answers 1, so no dialog is shown during the
        // tests.
        SmartBlockPlaceServices.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages.append(title + QStringLiteral(": ") + prompt);
            return 1L;
        };
    }
    void TearDown() override { ResetSmartBlockPlaceServices(); }

    // Saves a drawing with one line from the origin to (2, 1). When withRecord is set it also adds
    // a MAINPROPERTIES record on the properties layer with FILEVERSION and, if withType,
    // GRAPHICOBJECTTYPE. It then aims the chooser at the saved file, so the next insert call loads
    // it.
    QString WriteFile(const QString &name, bool withRecord, bool withType, double version)
    {
        vd::Document file;
        auto line = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &file));
        line->setEndPoint({2, 1});
        file.add(line);
        if (withRecord) {
            auto record = vd::createEntity(vd::EntityKind::Rect, &file);
            record->setLayerName(PropertiesLayerName());
            record->setLabel(QStringLiteral("MAINPROPERTIES"));
            if (withType)
                record->xprops().add(vd::XProp::int32(QStringLiteral("GRAPHICOBJECTTYPE"), 10201));
            record->xprops().add(vd::XProp::real(QStringLiteral("FILEVERSION"), version));
            file.add(record);
        }
        const QString path = QDir(dir.path()).filePath(name);
        EXPECT_TRUE(file.saveAs(path));
        // Each call replaces the chooser. The name is captured by value, and dir is reached
        // through this.
        SmartBlockPlaceServices.ChooseGraphicObjectFile = [this, name](QString &folder, QString &fileName) {
            folder = dir.path();
            fileName = name;
            return true;
        };
        return path;
    }

    // Holds the saved files for one test and is removed with the fixture.
    QTemporaryDir dir;
    QStringList messages;
};

TEST_F(GraphicObjectPlaceTest, RefusesFilesThatAreNotGraphicObjects)
{
    PlaceFixture f(0, 0, 1, 1, 2, 1);
    QString folder = QStringLiteral("/nowhere");
    WriteFile(QStringLiteral("plain.vdf"), false, false, 1);
    // A file with no properties record is refused with -4.
    EXPECT_EQ(InsertGraphicObjectIntoPlaceholder(f.doc, f.place, folder, true).Number, -4);
    WriteFile(QStringLiteral("notype.vdf"), true, false, 1);
    // A record without the type is refused with -6. Neither refusal changes the block name or the
    // caller's folder, and each shows exactly one message.
    EXPECT_EQ(InsertGraphicObjectIntoPlaceholder(f.doc, f.place, folder, true).Number, -6);
    EXPECT_EQ(f.place.Insert->blockName(), QStringLiteral("SYMBOL"));
    EXPECT_EQ(folder, QStringLiteral("/nowhere"));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Error Loading File: The following error occurred")));
}

TEST_F(GraphicObjectPlaceTest, NewerFileShowsItsMessageAndLeavesThePlace)
{
    PlaceFixture f(0, 0, 1, 1, 2, 1);
    QString folder;
    WriteFile(QStringLiteral("newer.vdf"), true, true, 2);
    // A version newer than 1 still reports success, but it shows one message and keeps the old
    // block.
    EXPECT_TRUE(InsertGraphicObjectIntoPlaceholder(f.doc, f.place, folder, true).ok());
    EXPECT_EQ(f.place.Insert->blockName(), QStringLiteral("SYMBOL"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Newer Graphic Object File:")));
}

TEST_F(GraphicObjectPlaceTest, LoadsTheContentAsANewBlockAndFitsIt)
{
    PlaceFixture f(0, 0, 1, 1, 2, 1);
    QString folder;
    WriteFile(QStringLiteral("good.vdf"), true, true, 1);
    ASSERT_TRUE(InsertGraphicObjectIntoPlaceholder(f.doc, f.place, folder, true).ok());
    // On success the folder becomes the one the chooser returned.
    EXPECT_EQ(folder, dir.path());
    const vd::Block *block = f.place.Insert->blockRef();
    ASSERT_NE(block, nullptr);
    EXPECT_NE(block->name(), QStringLiteral("SYMBOL"));
    // Only the line is copied into the new block.
    ASSERT_EQ(block->count(), 1); // the record stays behind
    EXPECT_EQ(f.place.Insert->penColor(), vd::Color::index(0));
    FitSymbolIntoPlaceholder(f.place);
    // The copied line is 2 x 1, so it fits like MarginOnEachSide: from 0.025 to 0.975 across.
    EXPECT_NEAR(f.place.Insert->bbox().xmin, 0.025, 1e-9);
    EXPECT_NEAR(f.place.Insert->bbox().xmax, 0.975, 1e-9);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(GraphicObjectPlaceTest, CancelledBrowserGivesMinusOneWithoutMessage)
{
    PlaceFixture f(0, 0, 1, 1, 2, 1);
    QString folder;
    // No WriteFile call means the chooser is as ResetSmartBlockPlaceServices left it. This is
    // expected to give -1 and to show no message.
    EXPECT_EQ(InsertGraphicObjectIntoPlaceholder(f.doc, f.place, folder, true).Number, -1);
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
