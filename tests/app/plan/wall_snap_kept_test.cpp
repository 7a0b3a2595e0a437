// A wall snap setting the user saves in the running program's wall snap window stays saved
// through the starts after it, also when it equals a record an earlier version shipped;
// such a record in a file an earlier version left is brought up to date once, at the first
// start of this version. What the window writes starts quietly; what it could not have
// written is told and mended once.
#include "app/startup/startup.h"
#include "libraries/ui/frm_wall_snap_settings.h"
#include "plan/model/wall_snap_table.h"
#include "shell/core/settings.h"
#include "shell/window/frm_main.h"
#include "support/modal_handler.h"
#include "support/process_until.h"
#include "support/started_program.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <random>

namespace {

// "Set How An Object Snaps And Rotates When Near A Wall..." of the Options menu.
constexpr long WallSnapSettingsCommand = 223;
const QString Switch = QStringLiteral("Single Pole Switch");

// The switch's record number, from the shipped records' own key of its drawing.
long SwitchRecord()
{
    for (const StarterWallSnapRow &row : StarterWallSnapRows())
        if (std::strcmp(row.Symbol, "Power/Single Pole Switch") == 0)
            return GETOBJECTWALLSNAPINDEXFROMCATEGORIES(1, row.SubCategory, row.ItemType, row.Mode);
    return 0;
}

// What the window shows for a symbol.
struct Shown
{
    bool rotate = false, snap = false;
    QString detection, distance, rotation;
    bool operator==(const Shown &) const = default;
};
std::ostream &operator<<(std::ostream &out, const Shown &s)
{
    return out << "rotate " << s.rotate << ", snap " << s.snap << ", " << s.detection.toStdString() << ", "
               << s.distance.toStdString() << ", " << s.rotation.toStdString() << " degrees";
}

void ClickLeftEdge(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2)); }

// Chooses the symbol in the tree as the user does: a click on the arrow of each folder above
// it opens the folder, then a click on its name.
void ChooseSymbol(QTreeWidget *tree, const QString &name)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    QList<QTreeWidgetItem *> path;
    for (QTreeWidgetItem *up = found[0]->parent(); up; up = up->parent())
        path.prepend(up);
    for (QTreeWidgetItem *folder : path) {
        if (!folder->isExpanded()) {
            tree->scrollToItem(folder);
            const QRect row = tree->visualItemRect(folder);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(row.left() - tree->indentation() / 2, row.center().y()));
        }
        ASSERT_TRUE(folder->isExpanded()) << folder->text(0).toStdString();
    }
    tree->scrollToItem(found[0]);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found[0]).center());
    ASSERT_EQ(tree->currentItem(), found[0]);
}

// A click into the box, Ctrl+A and the text typed, to whatever has the focus.
void TypeInto(QLineEdit *box, const QString &text)
{
    ClickLeftEdge(box);
    ASSERT_EQ(QApplication::focusWidget(), box);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// Opens the window from the menu, hands it over with its tree filled and the switch
// chosen, and gives what it showed for the switch at first.
Shown WithSwitchInWindow(const std::function<void(frmObjectSnapInfoSetup &)> &use)
{
    Shown shown;
    bool used = false;
    ModalHandler answers([&](QWidget *modal) {
        auto *window = qobject_cast<frmObjectSnapInfoSetup *>(modal);
        if (!window || used) {
            CloseModal(modal);
            return;
        }
        used = true;
        QTreeWidget *tree = window->TreeView1();
        EXPECT_TRUE(ProcessUntil([tree] { return tree->isVisible() && tree->topLevelItemCount() > 0; }));
        ChooseSymbol(tree, Switch);
        shown = {window->ctCheck1(0)->isChecked(), window->ctCheck1(1)->isChecked(), window->Text1(0)->text(),
                 window->Text1(1)->text(), window->Text1(2)->text()};
        use(*window);
    });
    MainForm->MainMenuExecute(WallSnapSettingsCommand);
    EXPECT_TRUE(used);
    EXPECT_EQ(answers.Titles, QStringList{"Object To Wall Snap/Rotation Settings"});
    return shown;
}
Shown LookAtSwitch()
{
    return WithSwitchInWindow([](frmObjectSnapInfoSetup &w) { QTest::mouseClick(w.Command1(), Qt::LeftButton); });
}

struct StartingFile
{
    const char *name;
    bool earlierVersions; // "owsi.dat" as an earlier version left it
};

// The program started with the installed symbols, and started again.
class WallSnapStartTest : public StartedProgramTest
{
protected:
    void PrepareHome() override { LinkInstalledSymbols(); }

    // Exit and a new start, with no window on the way.
    void Restart()
    {
        ModalHandler answers;
        MainForm->close();
        delete MainForm;
        MainForm = nullptr;
        ASSERT_EQ(Main(env), StartupResult::Running);
        EXPECT_TRUE(answers.Titles.isEmpty()) << answers.Titles.join(", ").toStdString();
    }
};

class WallSnapKeptTest : public WallSnapStartTest, public ::testing::WithParamInterface<StartingFile>
{
protected:
    void PrepareHome() override
    {
        LinkInstalledSymbols();
        ASSERT_GT(SwitchRecord(), 0);
        if (!GetParam().earlierVersions)
            return;
        // The shipped records with the switch turning but not snapping, as the first versions
        // shipped it, and no stamp.
        std::vector<ObjectWallSnapRecord> records = DefaultObjectWallSnapRecords();
        records[size_t(SwitchRecord())] = EarlierSwitch();
        QByteArray bytes;
        for (size_t n = 1; n < records.size(); ++n)
            bytes += records[n].ToBytes();
        const QString folder = home.file(QStringLiteral("Documents/Tellmar Software/Quorvel 4.0/Program Files"));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/owsi.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    static ObjectWallSnapRecord EarlierSwitch()
    {
        ObjectWallSnapRecord r;
        r.ValidityMark = WallSnapValidityMark;
        r.RotateEnabled = 1;
        r.PlacementKind = 1;
        r.DetectionDistance = 12;
        r.WallSideRotation[0] = 3.14159265358979;
        return r;
    }
};

} // namespace

TEST_P(WallSnapKeptTest, TheSwitchTheUserSetToTurnButNotSnapStaysSoAtEveryStart)
{
    const size_t n = size_t(SwitchRecord());
    const ObjectWallSnapRecord today = DefaultObjectWallSnapRecords()[n];
    ASSERT_EQ(today.SnapEnabled, 1) << "today the switch snaps";
    // At the first start the switch is as this version ships it.
    EXPECT_EQ(WallSnapTable[n], today);
    const Shown shipped = LookAtSwitch();
    EXPECT_TRUE(shipped.rotate && shipped.snap) << shipped;

    // Turn with the wall but not snap, 12" detection, 0" from the wall, no extra turn.
    WithSwitchInWindow([](frmObjectSnapInfoSetup &w) {
        ASSERT_TRUE(w.ctCheck1(0)->isChecked());
        ClickLeftEdge(w.ctCheck1(1));
        EXPECT_FALSE(w.ctCheck1(1)->isChecked());
        TypeInto(w.Text1(0), QStringLiteral("12"));
        TypeInto(w.Text1(1), QStringLiteral("0"));
        TypeInto(w.Text1(2), QStringLiteral("0"));
        QTest::mouseClick(w.Command1(), Qt::LeftButton);
    });
    const ObjectWallSnapRecord mine = WallSnapTable[n];
    EXPECT_EQ(mine, EarlierSwitch());
    ASSERT_TRUE(WasShippedEarlier(long(n), mine)) << "the setting equals a record an earlier version shipped";
    const Shown set = LookAtSwitch();
    EXPECT_TRUE(set.rotate && !set.snap) << set;

    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE(start);
        Restart();
        EXPECT_EQ(WallSnapTable[n], mine);
        EXPECT_EQ(LookAtSwitch(), set);
    }
}

INSTANTIATE_TEST_SUITE_P(StartingFiles, WallSnapKeptTest,
                         ::testing::Values(StartingFile{"NoFileYet", false}, StartingFile{"AnEarlierVersionsFile", true}),
                         [](const ::testing::TestParamInfo<StartingFile> &info) { return std::string(info.param.name); });

namespace {
using WallSnapLengthTest = WallSnapStartTest;
} // namespace

// A length is taken as typed however its box is left, or refused with a message naming its
// range in the project's units; none is cut to a limit.
TEST_F(WallSnapLengthTest, ALengthIsTakenAsTypedOrRefusedWithItsRange)
{
    WithSwitchInWindow([](frmObjectSnapInfoSetup &w) {
        // The message boxes over the window, read and answered with their button.
        QStringList told;
        QTimer reader;
        QObject::connect(&reader, &QTimer::timeout, [&told] {
            auto *box = qobject_cast<frmMsgBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->property("read").toBool())
                return;
            box->setProperty("read", true);
            told << box->windowTitle() + QStringLiteral(": ") + box->Text1()->toPlainText().trimmed();
            box->Command1().first()->click();
        });
        reader.start(0);
        const auto tab = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); };
        const auto enter = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); };
        const auto clickWidth = [&w] { ClickLeftEdge(w.Text1(3)); };
        const auto clickTree = [&w] {
            QTreeWidget *tree = w.TreeView1();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->currentItem()).center());
        };
        const QString detection = w.Text1(0)->text(), width = w.Text1(3)->text();
        struct Case
        {
            int box;
            const char *typed;
            std::function<void()> leave;
            const char *message; // none: taken as typed
            QString shown;
        };
        const Case cases[] = {
            {0, "30", tab, "Detection Distance: Type a length from 0 to 24 Inches.", detection},
            {0, "1a", clickWidth, "Detection Distance: \"1a\" is not a length. Type a length from 0 to 24 Inches.", detection},
            {3, "2", enter, "Sample Wall Width: Type a length from 4 Inches to 24 Inches.", width},
            {3, "-6", clickTree, "Sample Wall Width: Type a length from 4 Inches to 24 Inches.", width},
            {3, "4.5", clickTree, nullptr, QStringLiteral("4.5")},
            {0, "1'6", tab, nullptr, QStringLiteral("1'6")},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.typed);
            told.clear();
            TypeInto(w.Text1(c.box), QString::fromLatin1(c.typed));
            c.leave();
            if (c.message) {
                EXPECT_TRUE(ProcessUntil([&told, &w] { return !told.isEmpty() && QApplication::activeModalWidget() == &w; }));
                EXPECT_EQ(told.join(QLatin1Char('|')).toStdString(), c.message);
            } else {
                EXPECT_TRUE(told.isEmpty());
            }
            EXPECT_EQ(w.Text1(c.box)->text(), c.shown);
        }
        EXPECT_EQ(w.SampleWallWidth(), 4.5);
        QTest::mouseClick(w.Command1(), Qt::LeftButton);
    });
    EXPECT_EQ(WallSnapTable[size_t(SwitchRecord())].DetectionDistance, 18);
    EXPECT_EQ(ReadIniSetting(QStringLiteral("Settings"), QStringLiteral("Wall Object Snap Form Wall Width"), QString()),
              QStringLiteral("4.5"));
}

// Escape drops what was typed in a box, and the window it closes keeps the values in force:
// neither a length nor a rotation typed and left by Escape is stored, nor refused.
TEST_F(WallSnapLengthTest, EscapeDropsWhatWasTypedAndTheWindowKeepsTheValuesInForce)
{
    const Shown before = LookAtSwitch();
    const struct
    {
        int box;
        const char *typed;
    } cases[] = {{0, "7"}, {2, "45"}, {0, "30"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        bool closed = false;
        QStringList told;
        WithSwitchInWindow([&](frmObjectSnapInfoSetup &w) {
            // A message box over the window would be answered.
            ModalHandler boxes([](QWidget *modal) {
                if (qobject_cast<frmMsgBox *>(modal))
                    CloseModal(modal);
            });
            TypeInto(w.Text1(c.box), QString::fromLatin1(c.typed));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            closed = !w.isVisible();
            told = boxes.Messages;
        });
        EXPECT_TRUE(closed);
        EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(LookAtSwitch(), before) << "the window shows what was stored";
    }
}

namespace {

QString ProgramFilesIn(const TempHome &home)
{
    return home.file(QStringLiteral("Documents/Tellmar Software/Quorvel 4.0/Program Files"));
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray RandomBytes(int size, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray bytes(size, '\0');
    for (char &b : bytes)
        b = char(random() & 0xFF);
    return bytes;
}

constexpr double Pi = 3.14159265358979;

// The shipped records, of this version, with the switch's as the settings window writes a
// low side of a half turn in files written elsewhere: the high side a whole turn. An outlet's
// at the window's largest turn, 359 degrees, and a half turn more.
void ShippedWithTheWindowsTurns(const QString &folder)
{
    const QString path = folder + QStringLiteral("/owsi.dat");
    ASSERT_TRUE(WriteObjectWallSnapDefaults(path).ok());
    QByteArray bytes = FileBytes(path);
    const auto put = [&bytes](long n, double low) {
        ObjectWallSnapRecord r = ObjectWallSnapRecord::FromBytes(bytes.constData() + (n - 1) * WallSnapRecordSize);
        r.WallSideRotation[1] = low;
        r.WallSideRotation[0] = low + Pi;
        bytes.replace(int((n - 1) * WallSnapRecordSize), WallSnapRecordSize, r.ToBytes());
    };
    put(SwitchRecord(), Pi);
    put(GETOBJECTWALLSNAPINDEXFROMCATEGORIES(1, 4, 1, 1), 359 * Pi / 180);
    WriteBytes(path, bytes);
}

struct SnapFileCase
{
    const char *name;
    void (*write)(const QString &programFiles); // what the user had before the start
    const char *told;                           // a line of the first start's message; none: quiet
    bool mended;                                // the first start writes "owsi.dat"
    const char *switchDegrees;                  // what the window then shows for the switch, when asked
};

const SnapFileCase SnapFileCases[] = {
    {"AsTheWindowWritesElsewhere", ShippedWithTheWindowsTurns, nullptr, false, "180"},
    {"ARecordNoWindowWrites",
     [](const QString &folder) {
         ShippedWithTheWindowsTurns(folder);
         ObjectWallSnapRecord r;
         r.ValidityMark = WallSnapValidityMark;
         r.RotateEnabled = r.SnapEnabled = r.PlacementKind = 1;
         r.DetectionDistance = 30;
         r.WallSideRotation[1] = 10;
         const QString path = folder + QStringLiteral("/owsi.dat");
         QByteArray bytes = FileBytes(path);
         bytes.replace(int((SwitchRecord() - 1) * WallSnapRecordSize), WallSnapRecordSize, r.ToBytes());
         WriteBytes(path, bytes);
     },
     "repaired: its detection distance is 30 inches, not from 0 to 24: now 24; its turn on the wall's low side is 10 "
     "radians, not a turn from 0 to 3 pi: now 3.71681",
     true, "213"},
    {"RandomBytes", [](const QString &folder) { WriteBytes(folder + QStringLiteral("/owsi.dat"), RandomBytes(5000, 78)); },
     "- Snap record 1 (Floor Plans, Walls, kind 1, 1): repaired: it is not marked as set, yet holds settings: cleared, as "
     "never set",
     true, nullptr},
    {"RandomDefaultsWaiting",
     [](const QString &folder) {
         ASSERT_TRUE(WriteObjectWallSnapDefaults(folder + QStringLiteral("/owsi.dat")).ok());
         WriteBytes(folder + QStringLiteral("/Temp/owsi_default.dat"), RandomBytes(130052, 79));
     },
     "(Floor Plans, Walls, kind 1, 2) of \"owsi_default.dat\": repaired: it is not marked as set, yet holds settings", false,
     nullptr},
};

// "owsi.dat" (and the defaults waiting beside it) as the user had it before a start.
class WallSnapFileTest : public WallSnapStartTest, public ::testing::WithParamInterface<int>
{
protected:
    void PrepareHome() override
    {
        LinkInstalledSymbols();
        const SnapFileCase &c = SnapFileCases[GetParam()];
        ASSERT_TRUE(QDir().mkpath(ProgramFilesIn(home)));
        c.write(ProgramFilesIn(home));
        m_before = FileBytes(SnapFile());
        m_firstStart = std::make_unique<ModalHandler>();
    }
    QString SnapFile() const { return ProgramFilesIn(home) + QStringLiteral("/owsi.dat"); }

    QByteArray m_before;
    std::unique_ptr<ModalHandler> m_firstStart;
};

} // namespace

// What the settings window writes, also as files written elsewhere keep it, starts quietly and
// stays as it is; what it could not have written is told at one start, mended in the file and
// read as mended, and the next start has nothing to tell.
TEST_P(WallSnapFileTest, WhatTheWindowWritesStartsQuietlyTheRestIsToldAndMendedOnce)
{
    const SnapFileCase &c = SnapFileCases[GetParam()];
    const QStringList told = m_firstStart->Messages;
    m_firstStart.reset();
    if (!c.told) {
        EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('\n')).toStdString();
    } else {
        ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("Damaged Object Wall Snap File: \"owsi.dat\" is damaged"))) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(QLatin1String(c.told))) << told[0].toStdString();
    }
    const QByteArray after = FileBytes(SnapFile());
    EXPECT_EQ(after != m_before, c.mended);
    EXPECT_FALSE(QFileInfo::exists(ProgramFilesIn(home) + QStringLiteral("/Temp/owsi_default.dat")));
    const std::vector<ObjectWallSnapRecord> table = WallSnapTable;
    if (c.switchDegrees) {
        EXPECT_EQ(LookAtSwitch().rotation, QLatin1String(c.switchDegrees));
        if (!c.told) {
            EXPECT_EQ(WallSnapTable[size_t(SwitchRecord())].WallSideRotation[0], 2 * Pi) << "kept as stored";
        }
    }

    Restart();
    EXPECT_EQ(FileBytes(SnapFile()), after);
    EXPECT_TRUE(WallSnapTable == table);
}

INSTANTIATE_TEST_SUITE_P(StartingFiles, WallSnapFileTest, ::testing::Range(0, int(std::size(SnapFileCases))),
                         [](const ::testing::TestParamInfo<int> &info) { return std::string(SnapFileCases[info.param].name); });

// Each turn the window takes is written and read back at the next start with nothing to tell.
TEST_F(WallSnapLengthTest, EveryTurnTheWindowWritesReadsBackQuietly)
{
    for (const QString &degrees : {QStringLiteral("180"), QStringLiteral("359"), QStringLiteral("0")}) {
        SCOPED_TRACE(degrees.toStdString());
        WithSwitchInWindow([&degrees](frmObjectSnapInfoSetup &w) {
            TypeInto(w.Text1(2), degrees);
            QTest::mouseClick(w.Command1(), Qt::LeftButton);
        });
        const ObjectWallSnapRecord saved = WallSnapTable[size_t(SwitchRecord())];
        Restart();
        EXPECT_EQ(WallSnapTable[size_t(SwitchRecord())], saved);
        EXPECT_EQ(LookAtSwitch().rotation, degrees);
    }
}
