// The object-to-wall snap settings window: the symbol tree from the libraries, showing a
// symbol's record with its sample, and what leaving a symbol and closing the window save.
#include "libraries/ui/frm_wall_snap_settings.h"

#include "libraries/model/library_files.h"
#include "libraries/model/library_names.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd.h"
#include "platform/view/drawing_view.h"
#include "shell/core/app_paths.h"
#include "shell/core/numbers.h"
#include "shell/core/settings.h"
#include "support/temp_home.h"

#include "support/process_until.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <functional>
#include <tuple>

namespace {

// Records hold angles in radians, so the tests compare them with EXPECT_NEAR to this value instead
// of exactly.
constexpr double Pi = 3.14159265358979;

// One record of a test library. Item and Mode, with the sub-category, pick the record's wall-snap
// slot. Block names both the block written to the icon document and the record's BlockName, and
// the tree test expects Type as the text of its group node.
struct LibrarySymbol
{
    long Item, Mode;
    const char *Block, *Type;
};

// The program-files, library and temp paths, the measurement format and the wall-snap table are
// process-wide. SetUp points the paths at a fresh temporary home and builds three libraries there;
// TearDown restores the paths and resets the globals so nothing leaks into the next test.
class WallSnapSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order is program files, libraries, temp; TearDown restores by these same indexes.
        saved = {ProgramFilesPath, LibrariesPath, TempPath};
        ProgramFilesPath = home.path();
        TempPath = home.file("Temp");
        LibrariesPath = home.file("Libraries");
        QDir().mkpath(LibrariesPath);
        LoadSettingsFile(home.file("Library.dat"));
        ProjectMeasurement = ProjectMeasurementInfo();
        // The length fields are then expected in inch texts such as 12" and 2".
        ProjectMeasurement.DisplayFormat[0] = 12; // 126"
        ResetWallSnapTable();

        // Sub-category 1 holds a door and a window. Sub-category 4 holds two records of the same
        // kind (item 1, mode 1) so the tree can be shown to offer a kind once, plus a switch.
        WriteLibrary(1, {{3, 1, "Door", "Doors"}, {2, 1, "Window", "Windows"}});
        WriteLibrary(4, {{1, 1, "Duplex Outlet", "Outlets"}, {1, 1, "Second Duplex", "Outlets"}, {5, 1, "Switch", "Switches"}});
        // A third sub-category 4 library, named by item type 254. The tree test expects its wire
        // to get no node, and the three libraries hold six records in all.
        WriteLibrary(4, {{254, 1, "Curved Wire", "Wires"}}, 254);
    }
    void TearDown() override
    {
        ProgramFilesPath = saved[0];
        LibrariesPath = saved[1];
        TempPath = saved[2];
        ProjectMeasurement = ProjectMeasurementInfo();
        ResetWallSnapTable();
    }

    // A built library of floor-plan sub-category `sub`: data file, icon file with one block
    // per record (a 6-inch circle), cache file.
    void WriteLibrary(long sub, std::initializer_list<LibrarySymbol> symbols, long itemType = 0)
    {
        // When itemType is 0 the name follows the first record's item, so `symbols` must not then
        // be empty.
        const QString name = GETLIBRARYNAMEFROMCATEGORIES(1, sub, itemType ? itemType : symbols.begin()->Item);
        vd::Document icons;
        QVector<SymbolInfo> records;
        for (const LibrarySymbol &s : symbols) {
            vd::Block *b = icons.blocks().add(QString::fromLatin1(s.Block));
            auto c = std::make_shared<vd::CircleEnt>();
            c->setRadius(3);
            b->add(c);
            SymbolInfo info;
            info.MainCategory = 1;
            info.SubCategory = qint32(sub);
            info.ItemType = qint32(s.Item);
            info.Mode = qint32(s.Mode);
            info.BlockName = QString::fromLatin1(s.Block);
            info.TypeName = QString::fromLatin1(s.Type);
            records.append(info);
        }
        // The data file records the icon and cache sizes. Appending one byte to the icon
        // afterwards is enough for the damaged-library test to leave the settings disabled.
        const QString iconPath = LibraryIconFilePath(LibrariesPath, name);
        const QString cachePath = LibraryCacheFilePath(LibrariesPath, name);
        ASSERT_TRUE(icons.saveAs(iconPath));
        ASSERT_TRUE(icons.saveAs(cachePath));
        // ASSERT here returns only from this helper; the failure still marks the test failed.
        ASSERT_EQ(WriteLibraryDataFile(LibraryDataFilePath(LibrariesPath, name), records, qint32(QFileInfo(iconPath).size()),
                                       qint32(QFileInfo(cachePath).size()), LibraryStripLayoutRecord())
                      .Number,
                  0);
    }

    // Each prompt is logged as "title: prompt" and answered 1, so nothing blocks. Setup runs
    // before FillSymbolTree, so the tree is filled into a window that is already set up.
    std::unique_ptr<frmObjectSnapInfoSetup> Open()
    {
        auto d = std::make_unique<frmObjectSnapInfoSetup>();
        d->ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages << title + QStringLiteral(": ") + prompt;
            return 1L;
        };
        d->Setup();
        d->FillSymbolTree();
        return d;
    }

    QTreeWidgetItem *Node(frmObjectSnapInfoSetup &d, long sub, long item, long mode)
    {
        // SymbolExists gives an index into SymbolList and 0 when the kind is absent, because
        // element 0 holds no symbol. A missing kind therefore yields nullptr, not node 0.
        const long c = SymbolExists(d.SymbolList(), sub, item, mode);
        return c > 0 ? d.SymbolNode(c) : nullptr;
    }
    // Changing the current item goes through the tree's own change handling, so the symbol being
    // left is saved and the new one is shown, as on a click.
    void Choose(frmObjectSnapInfoSetup &d, QTreeWidgetItem *node) { d.TreeView1()->setCurrentItem(node); }

    static void Key(QWidget *w, int key, const QString &text = QString())
    {
        // sendEvent delivers at once, without an event loop, so the field has changed by the time
        // Key returns.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
    }
    // Typing as the user does: the field is emptied, then each character is pressed.
    static void Type(QLineEdit *field, const QString &text)
    {
        // Clearing through Delete instead of setText lets the field's key handling see the edit.
        // Each character is then sent with key code 0 and its text.
        field->selectAll();
        Key(field, Qt::Key_Delete);
        for (const QChar ch : text)
            Key(field, 0, QString(ch));
    }

    // Reads slot n from the wall-snap file. Any nonzero error number gives a default-constructed
    // record, so an unsaved slot and a failed read look alike.
    static ObjectWallSnapRecord Stored(long sub, long item, long mode)
    {
        ObjectWallSnapRecord r;
        WallSnapFile file;
        const long n = GETOBJECTWALLSNAPINDEXFROMCATEGORIES(1, sub, item, mode);
        return AccessWallSnapInfoFile(n, r, 0, file).Number == 0 ? r : ObjectWallSnapRecord();
    }
    // The slot index comes from the same function as the file's, so seeding here before Open and
    // comparing with Stored both address one kind.
    static ObjectWallSnapRecord &TableEntry(long sub, long item, long mode)
    {
        return WallSnapTable[size_t(GETOBJECTWALLSNAPINDEXFROMCATEGORIES(1, sub, item, mode))];
    }

    TempHome home;
    std::array<QString, 3> saved;
    QStringList messages;
};

TEST_F(WallSnapSettingsTest, TreeOffersOneNodePerKindWithASnapRecord)
{
    auto d = Open();
    QTreeWidget *tree = d->TreeView1();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), GETDESCRIPTIONFORCATEGORYTYPE(1, 1));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), GETDESCRIPTIONFORCATEGORYTYPE(1, 4));
    EXPECT_TRUE(tree->topLevelItem(0)->font(0).bold());

    QTreeWidgetItem *power = tree->topLevelItem(1);
    // Only the outlets and the switch get nodes; the wire, in its own library, gets none.
    ASSERT_EQ(power->childCount(), 2) << "the wires have no snap settings";
    EXPECT_EQ(power->child(0)->text(0), "Outlets");
    EXPECT_EQ(power->child(1)->text(0), "Switches");
    ASSERT_EQ(power->child(0)->childCount(), 1) << "a kind is offered once";
    EXPECT_EQ(power->child(0)->child(0)->text(0), "Duplex Outlet");

    // 1 + 2 + 3 + 1 = 7.
    EXPECT_EQ(d->SymbolList().size(), 7u) << "element 0 and every record of the three libraries";
    const long first = SymbolExists(d->SymbolList(), 4, 1, 1);
    ASSERT_GT(first, 0);
    EXPECT_EQ(d->SymbolList()[size_t(first)].Record.BlockName.trimmed(), "Duplex Outlet");
    // No record was written with mode 2, so that kind is absent.
    EXPECT_EQ(SymbolExists(d->SymbolList(), 4, 1, 2), 0);
}

TEST_F(WallSnapSettingsTest, ChoosingASymbolShowsItsRecordAndSample)
{
    ObjectWallSnapRecord &r = TableEntry(4, 1, 1);
    // The record is seeded before Open, so the window loads it from the table. The second
    // rotation, 3π/2, is expected in Text1(2) as 270 degrees.
    r = {WallSnapValidityMark, 1, 0, 12, 1, 2, {Pi / 2, 3 * Pi / 2}};
    auto d = Open();
    Choose(*d, Node(*d, 4, 1, 1));

    EXPECT_TRUE(d->SettingsEnabled());
    EXPECT_TRUE(d->ctCheck1(0)->isChecked());
    EXPECT_FALSE(d->ctCheck1(1)->isChecked());
    EXPECT_EQ(d->Text1(0)->text(), "12\"");
    EXPECT_EQ(d->Text1(1)->text(), "2\"");
    EXPECT_EQ(d->Text1(2)->text(), "270");
    EXPECT_TRUE(d->ctOption1(0)->isChecked());
    EXPECT_TRUE(d->Text1(1)->isEnabled());
    EXPECT_FALSE(d->Modified());
    ASSERT_TRUE(d->SampleSymbol());
    ASSERT_TRUE(d->SampleWall());
    // The label gives 24 inches as the limit; the detection field refuses more and
    // BuildWallSnapRecord caps at it.
    EXPECT_EQ(d->Label1(6)->text(), "(24 Inches Maximum)");

    // Not snapping: the symbol's box starts at the wall's face, turned 90 + 270 degrees.
    const vd::Box box = d->SampleSymbol()->bbox();
    EXPECT_NEAR(box.xmin, 3, 1e-6);
    EXPECT_NEAR(d->SampleSymbol()->rotation(), 0, 1e-6);

    // A sub-category node: cleared and disabled, nothing written.
    Choose(*d, d->TreeView1()->topLevelItem(0));
    EXPECT_FALSE(d->SettingsEnabled());
    EXPECT_TRUE(d->Text1(0)->text().isEmpty());
    EXPECT_FALSE(d->ctCheck1(0)->isChecked());
    EXPECT_FALSE(d->ctOption1(0)->isChecked() || d->ctOption1(1)->isChecked());
    EXPECT_FALSE(d->SampleSymbol());
    EXPECT_FALSE(QFile::exists(ObjectWallSnapFilePath()));
}

TEST_F(WallSnapSettingsTest, LeavingAnEditedSymbolSavesItsPlacementKind)
{
    struct Case
    {
        long sub, item, kind;
    };
    // Doors and windows (sub-category 1) save placement kind 2; outlets and switches (sub-category
    // 4) save kind 1.
    for (const Case c : {Case{1, 3, 2}, Case{1, 2, 2}, Case{4, 1, 1}, Case{4, 5, 1}}) {
        SCOPED_TRACE(c.item);
        auto d = Open();
        Choose(*d, Node(*d, c.sub, c.item, 1));
        // Snap starts off because the table was reset, so one click turns it on and marks the
        // window modified.
        d->ctCheck1(1)->click();
        EXPECT_TRUE(d->Modified());
        // Moving to another node is what saves. The table and the file must then agree.
        Choose(*d, d->TreeView1()->topLevelItem(0));
        const ObjectWallSnapRecord stored = Stored(c.sub, c.item, 1);
        EXPECT_TRUE(stored.IsValid());
        EXPECT_EQ(stored.PlacementKind, c.kind);
        EXPECT_EQ(stored.SnapEnabled, 1);
        EXPECT_EQ(TableEntry(c.sub, c.item, 1), stored);
    }
    // No validation or file error was raised in any of the four cases.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(WallSnapSettingsTest, CentredInTheWallSavesMinus999)
{
    TableEntry(4, 1, 1) = {WallSnapValidityMark, 1, 1, 12, 1, 5, {0, Pi}};
    auto d = Open();
    Choose(*d, Node(*d, 4, 1, 1));
    // Choosing centred disables the distance field, and the sample moves so its centre sits on the
    // wall's centre line.
    d->ctOption1(1)->click();
    EXPECT_FALSE(d->Text1(1)->isEnabled());
    // Centred: the symbol's centre sits on the wall's centre line.
    EXPECT_NEAR(d->SampleSymbol()->bbox().center().x, 0, 1e-6);
    d->Command1()->click();
    EXPECT_EQ(Stored(4, 1, 1).PlacementDistance, -999);

    auto again = Open();
    Choose(*again, Node(*again, 4, 1, 1));
    EXPECT_TRUE(again->ctOption1(1)->isChecked());
    again->ctOption1(0)->click();
    EXPECT_TRUE(again->Text1(1)->isEnabled());
}

TEST_F(WallSnapSettingsTest, FieldsAreTakenOnEnterOrRefused)
{
    auto d = Open();
    Choose(*d, Node(*d, 4, 1, 1));
    // A length past its limit is refused, not cut to it; one within is taken as typed.
    for (const auto &[box, out, in] : {std::tuple{0, "30", "2'"}, std::tuple{3, "2", "4"}}) {
        messages.clear();
        Type(d->Text1(box), QString::fromLatin1(out));
        Key(d->Text1(box), Qt::Key_Return);
        EXPECT_EQ(messages.size(), 1) << out;
        Type(d->Text1(box), QString::fromLatin1(in));
        Key(d->Text1(box), Qt::Key_Return);
        EXPECT_EQ(d->Text1(box)->text(), QString::fromLatin1(in));
    }
    EXPECT_EQ(d->SampleWall()->width(), 4);
    // Every key goes in: Enter refuses what is no whole number, saying why, and the rotation
    // in force comes back (not "12" read from "1a2").
    const QString inForce = d->Text1(2)->text();
    // The field gets its focus-in step before typing, as when tabbing in. The refused entries
    // below are expected to go back to the text it had then.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(d->Text1(2), &in);
    for (const auto &[keys, problem] : {std::pair{"1a2", "\"1a2\" is not a number."},
                                        std::pair{"12.5", "\"12.5\" is not a whole number."}}) {
        messages.clear();
        Type(d->Text1(2), QString::fromLatin1(keys));
        EXPECT_EQ(d->Text1(2)->text(), QString::fromLatin1(keys));
        Key(d->Text1(2), Qt::Key_Return);
        EXPECT_EQ(messages, QStringList{QStringLiteral("Symbol Rotation: ") + QString::fromLatin1(problem)
                                        + QStringLiteral(" Type a whole number from 0 to 359.")});
        EXPECT_EQ(d->Text1(2)->text(), inForce);
    }
    // A rotation over 359 is refused as well, not cut to 359.
    messages.clear();
    Type(d->Text1(2), "400");
    Key(d->Text1(2), Qt::Key_Return);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Symbol Rotation: Type a whole number from 0 to 359.")});
    EXPECT_EQ(d->Text1(2)->text(), inForce);
    Type(d->Text1(2), "359.0");
    Key(d->Text1(2), Qt::Key_Return);
    EXPECT_EQ(d->Text1(2)->text(), "359.0");
    d->Command1()->click();
    EXPECT_EQ(Stored(4, 1, 1).DetectionDistance, 24);
    EXPECT_NEAR(Stored(4, 1, 1).WallSideRotation[1], DegreesToRadians(359), 1e-9);
    // Closing writes the sample wall width typed above to the settings file.
    EXPECT_EQ(ReadIniSetting("Settings", "Wall Object Snap Form Wall Width", ""), "4");
}

// Closing the window keeps what it shows, so it takes the rotation typed, or refuses one it
// cannot hold and stays open showing the rotation in force.
TEST_F(WallSnapSettingsTest, ClosingRightAfterTypingTakesTheRotationOrRefusesIt)
{
    // "400" makes close refuse and leaves the window open. ProcessUntil turns the event loop until
    // the message appears, so the message comes after close returns. A second close then succeeds
    // with the old rotation kept.
    for (const auto &[keys, taken] : {std::pair{"400", false}, std::pair{"45", true}}) {
        SCOPED_TRACE(keys);
        messages.clear();
        auto d = Open();
        d->show();
        Choose(*d, Node(*d, 4, 1, 1));
        QLineEdit *box = d->Text1(2);
        box->setFocus();
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(box, &in);
        const QString inForce = box->text();
        Type(box, QString::fromLatin1(keys));
        d->close();
        EXPECT_EQ(d->isVisible(), !taken);
        if (!taken) {
            EXPECT_TRUE(ProcessUntil([this] { return !messages.isEmpty(); }));
            EXPECT_EQ(messages, QStringList{QStringLiteral("Symbol Rotation: Type a whole number from 0 to 359.")});
            EXPECT_EQ(box->text(), inForce);
            d->close();
            EXPECT_FALSE(d->isVisible());
        }
        // Either the typed 45 degrees or the old rotation ends up in the table, converted to
        // radians.
        EXPECT_NEAR(TableEntry(4, 1, 1).WallSideRotation[1], DegreesToRadians(taken ? 45 : inForce.toDouble()), 1e-9);
    }
}

TEST_F(WallSnapSettingsTest, RotateButtonsStepOneDegree)
{
    // The second rotation is 0, so the field starts at "0".
    TableEntry(4, 1, 1) = {WallSnapValidityMark, 1, 1, 12, 1, 5, {Pi, 0}};
    auto d = Open();
    Choose(*d, Node(*d, 4, 1, 1));
    EXPECT_EQ(d->Text1(2)->text(), "0");
    // Button 2 adds a degree and button 1 takes one away, wrapping: 0 + 1 = 1, then 1 − 1 − 1
    // wraps to 359.
    d->cttbRotate(2)->click();
    EXPECT_EQ(d->Text1(2)->text(), "1");
    d->cttbRotate(1)->click();
    d->cttbRotate(1)->click();
    EXPECT_EQ(d->Text1(2)->text(), "359");
    EXPECT_TRUE(d->Modified());
    EXPECT_TRUE(d->cttbRotate(2)->autoRepeat());
    // Held down, a button starts repeating after 350 ms and then steps every 10 ms.
    EXPECT_EQ(d->cttbRotate(2)->autoRepeatDelay(), 350);
    EXPECT_EQ(d->cttbRotate(2)->autoRepeatInterval(), 10);
}

TEST_F(WallSnapSettingsTest, EveryWayOfClosingKeepsTheEdit)
{
    // The only button is Close: Escape and the title bar's close box keep the edit too.
    struct Way
    {
        const char *name;
        std::function<void(frmObjectSnapInfoSetup &)> close;
    };
    const Way ways[] = {
        {"Close", [](frmObjectSnapInfoSetup &d) { d.Command1()->click(); }},
        {"Escape", [](frmObjectSnapInfoSetup &) { Key(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"close box", [](frmObjectSnapInfoSetup &d) { d.close(); }},
    };
    // Each window starts from the record saved by the previous way, so the click may turn rotation
    // on or off. The state after the click is read back each time.
    bool checked = false;
    for (const Way &way : ways) {
        auto d = Open();
        d->show();
        QApplication::setActiveWindow(d.get());
        Choose(*d, Node(*d, 4, 5, 1));
        d->ctCheck1(0)->click();
        checked = d->ctCheck1(0)->isChecked();
        d->ctCheck1(0)->setFocus();
        ASSERT_NE(QApplication::focusWidget(), nullptr) << way.name;
        way.close(*d);
        EXPECT_FALSE(d->isVisible()) << way.name;
        EXPECT_EQ(Stored(4, 5, 1).RotateEnabled != 0, checked) << way.name;
        EXPECT_EQ(TableEntry(4, 5, 1).RotateEnabled != 0, checked) << way.name;
        // The width field was never edited, yet every way of closing writes "6".
        EXPECT_EQ(ReadIniSetting("Settings", "Wall Object Snap Form Wall Width", ""), "6") << way.name;
    }
}

TEST_F(WallSnapSettingsTest, DamagedLibraryLeavesTheSettingsDisabled)
{
    const QString name = GETLIBRARYNAMEFROMCATEGORIES(1, 4, 1);
    QFile icon(LibraryIconFilePath(LibrariesPath, name));
    // Appending a byte changes the icon file's size, leaving the library damaged.
    ASSERT_TRUE(icon.open(QIODevice::Append));
    icon.write("x");
    icon.close();
    auto d = Open();
    Choose(*d, Node(*d, 4, 1, 1));
    // The kind is still listed in the tree, but choosing it disables the settings, shows no sample
    // and gives no message.
    EXPECT_FALSE(d->SettingsEnabled());
    EXPECT_FALSE(d->SampleSymbol());
    EXPECT_TRUE(messages.isEmpty());
    // The other library still works.
    Choose(*d, Node(*d, 1, 3, 1));
    EXPECT_TRUE(d->SettingsEnabled());
}

TEST_F(WallSnapSettingsTest, FailedWriteKeepsTheTableAndSaysSo)
{
    auto d = Open();
    Choose(*d, Node(*d, 4, 1, 1));
    d->ctCheck1(0)->click();
    // "owsi.dat" cannot be written where a folder stands in its place.
    QDir().mkpath(ObjectWallSnapFilePath());
    d->Command1()->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Data File Error: The following error occurred while trying to update the file 'owsi.dat':"));
    // After the failed write the table slot is still not valid, so the table does not take a
    // record the file refused.
    EXPECT_FALSE(TableEntry(4, 1, 1).IsValid());
}

TEST(WallSnapRecord, BuiltFromTheFields)
{
    // Detection "30" is capped at 24 here instead of refused. "1'" gives 12 inches. Rotation 90
    // degrees gives π/2 on one side and 3π/2 (90 + 180) on the other.
    const ObjectWallSnapRecord r = BuildWallSnapRecord(4, true, false, "30", true, "1'", "90");
    EXPECT_EQ(r.PlacementKind, 1);
    EXPECT_EQ(r.RotateEnabled, 1);
    EXPECT_EQ(r.SnapEnabled, 0);
    EXPECT_EQ(r.DetectionDistance, 24);
    EXPECT_EQ(r.PlacementDistance, 12);
    EXPECT_NEAR(r.WallSideRotation[1], Pi / 2, 1e-8);
    EXPECT_NEAR(r.WallSideRotation[0], 3 * Pi / 2, 1e-8);
    // With the fifth argument false the placement is centred and stored as -999 whatever distance
    // is given. A detection text that is not a number gives 0.
    EXPECT_EQ(BuildWallSnapRecord(3, false, true, "x", false, "5", "").PlacementDistance, -999);
    EXPECT_EQ(BuildWallSnapRecord(3, false, true, "x", false, "5", "").DetectionDistance, 0);
}
} // namespace
