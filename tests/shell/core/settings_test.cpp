#include "shell/core/app_paths.h"
#include "shell/core/ini_file.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "shell/core/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <functional>

#include "support/file_size_limit.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetOptionsToDefaults();
        RealScreenSize = {1280, 1024};
        MaxScreenSize = {1280, 1024};
        DocumentsMakerFolder = dir.filePath("Tellmar Software");
        DocumentsProgramFolder = DocumentsMakerFolder + "/Quorvel 4.0";
        TemplatesPath = DocumentsProgramFolder + "/New Project Templates";
        path = dir.filePath("Library.dat");
    }
    void Load(const QString &text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        LoadSettingsFile(path);
        GetRegistryInfo();
    }
    QTemporaryDir dir;
    QString path;
};
} // namespace

TEST(IniFileTest, NamesIgnoreCaseAndKeepOrderAndBlanks)
{
    IniFile ini;
    ini.parse("[Settings]\r\nB Key=2\r\nA Key = 1 \r\n[Background Image Editor]\r\n Checkbox=1\r\n");
    EXPECT_EQ(ini.value("settings", "b key"), "2");
    EXPECT_EQ(ini.value("SETTINGS", "A Key"), "1");
    EXPECT_EQ(ini.value("Background Image Editor", " Checkbox"), "1");
    EXPECT_FALSE(ini.contains("Background Image Editor", "Checkbox"));
    ini.setValue("settings", "a KEY", "3");
    ini.setValue("New", "K", "line1\nline2");
    EXPECT_EQ(ini.keys("Settings"), (QStringList{"B Key", "A Key"}));
    EXPECT_EQ(ini.sections(), (QStringList{"Settings", "Background Image Editor", "New"}));
    IniFile again;
    again.parse(ini.toText());
    EXPECT_EQ(again.value("Settings", "A Key"), "3");
    EXPECT_EQ(again.value("New", "K"), "line1 line2");
}

TEST_F(SettingsTest, DefaultsWithoutAFile)
{
    LoadSettingsFile(path);
    GetRegistryInfo();
    EXPECT_EQ(TemplateMRUList[0].FileName, "Default New Project.vdf");
    EXPECT_EQ(TemplateMRUList[0].FilePath, TemplatesPath);
    EXPECT_TRUE(LoadLastProjectOnStart);
    EXPECT_TRUE(CheckForUpdatesOnStart);
    EXPECT_NEAR(DrawingToolDefaults.PenWidth, 0.0069444445, 1e-9);
    EXPECT_EQ(DrawingToolDefaults.HatchName, "Solid");
    for (int c = 1; c <= 6; ++c)
        EXPECT_TRUE(CategoryPrinterSettings[c].PrinterName.isEmpty());
    EXPECT_EQ(CurrentProjectFolder, DocumentsProgramFolder + "/Project Samples");
    EXPECT_EQ(DatabasePath, DocumentsMakerFolder + "/Quorvel Inventory/Database");
    EXPECT_EQ(VerticalDivider1, 1280 - 320);
    EXPECT_NEAR(DrawingToolDefaults.TextStyle.Height, 8.0 / 72, 1e-12);
}

// What is not refused is still fitted as it is read: a flag's text, the owner's card to its
// lengths, the tool text style's bits.
TEST_F(SettingsTest, TextsAndStyleBitsAreTakenAsTheyAreRead)
{
    Load("[Settings]\nAuto Rotate Objects To Wall=true\n"
         "[Drawing Tool Options]\nText TextStyle Bold=1\nText TextStyle Strikeout=1\nText TextStyle Font Size=100\n"
         "Dimension TextStyle Italic=1\nDimension TextStyle Font Size=12\n"
         "[Owner Info]\nDesigner Name=" + QString(80, 'd') + "\nPhone=" + QString(40, '5') + "\n");
    EXPECT_FALSE(AutoRotateObjectsToWall);
    EXPECT_FALSE(AutoSpaceObjectsFromWall); // not read while rotation is off
    EXPECT_EQ(DrawingToolDefaults.TextStyle.Flags, 2 | 16); // bold is bit 1, strike-out bit 4
    EXPECT_NEAR(DrawingToolDefaults.TextStyle.Height, 100 / 72.0, 1e-12);
    EXPECT_EQ(DrawingToolDefaults.DimensionTextStyle.Flags, 4);
    EXPECT_NEAR(DrawingToolDefaults.DimensionTextHeight, 12 / 72.0, 1e-12);
    EXPECT_EQ(OwnerInfoDefaults.DesignerName.size(), 70);
    EXPECT_EQ(OwnerInfoDefaults.Phone.size(), 30);
}

// Every number the settings file keeps in the main table, as a user may leave it: each value
// not taken as it is gives the key's default (no number) or what its key gives past that end
// of its range, is named in the activity log, and stays in the file as the user wrote it when
// the program writes its settings; a blank is the default, unsaid. The keys come from the
// table itself, so a key added later is covered.
TEST_F(SettingsTest, EveryNumberNotTakenAsItIsIsLoggedAndStaysInTheFile)
{
    static QStringList logged;
    LogObserver = [](long, const QString &text) { logged << text; };
    const std::vector<SettingKey> keys = NumericSettingKeys();
    ASSERT_GT(keys.size(), 70u);
    const auto same = [](const QString &a, double b) {
        bool ok = false;
        const double v = a.toDouble(&ok);
        return ok && std::fabs(v - b) <= 1e-6 * std::max(1.0, std::fabs(b));
    };
    // A value the key can hold other than its default.
    const auto good = [](const SettingKey &k) {
        const SettingRange &r = k.Range;
        if (!r.Only.empty())
            return double(r.Only.front() != long(k.Default) ? r.Only.front() : r.Only.back());
        return k.Default != r.Lo ? r.Lo : r.Hi;
    };
    // What a number past an end gives, by its key's rule.
    const auto past = [](const SettingKey &k, bool below) {
        const PastEnd rule = below ? k.Range.Below : k.Range.Above;
        return rule == PastEnd::Lowest ? k.Range.Lo : rule == PastEnd::Highest ? k.Range.Hi : k.Default;
    };
    enum class Taken { Refused, Below, Above, Blank, Good };
    const struct
    {
        const char *name;
        std::function<QString(const SettingKey &)> text;
        Taken taken;
    } columns[] = {
        {"nan", [](const SettingKey &) { return QStringLiteral("nan"); }, Taken::Refused},
        {"inf", [](const SettingKey &) { return QStringLiteral("inf"); }, Taken::Refused},
        {"-inf", [](const SettingKey &) { return QStringLiteral("-inf"); }, Taken::Refused},
        {"abc", [](const SettingKey &) { return QStringLiteral("abc"); }, Taken::Refused},
        {"junk after", [&](const SettingKey &k) { return SettingText(good(k)) + QStringLiteral("x"); }, Taken::Refused},
        {"40 digits", [](const SettingKey &) { return QString(40, QLatin1Char('9')); }, Taken::Above},
        {"below", [](const SettingKey &k) { return SettingText(k.Range.Lo - 1); }, Taken::Below},
        {"above", [](const SettingKey &k) { return SettingText(k.Range.Hi + 1); }, Taken::Above},
        {"blank", [](const SettingKey &) { return QString(); }, Taken::Blank},
        {"good", [&](const SettingKey &k) { return SettingText(good(k)); }, Taken::Good},
    };
    for (const auto &column : columns) {
        SCOPED_TRACE(column.name);
        ResetOptionsToDefaults();
        logged.clear();
        IniFile file;
        for (const SettingKey &k : keys)
            file.setValue(k.Section, k.Key, column.text(k));
        Load(file.toText());
        ASSERT_TRUE(SaveRegistryInfo().ok());
        const IniFile written(path);
        for (const SettingKey &k : keys) {
            SCOPED_TRACE((k.Section + " / " + k.Key).toStdString());
            const QString text = column.text(k);
            const QString line = QStringLiteral("    - Setting \"%1\": \"%2\" ").arg(k.Key, text.left(60));
            const QStringList lines = logged.filter(line);
            const QString inForce = SettingInForce(k.Section, k.Key);
            if (column.taken == Taken::Good) {
                EXPECT_TRUE(same(inForce, good(k))) << inForce.toStdString();
                EXPECT_TRUE(same(written.value(k.Section, k.Key), good(k)));
                EXPECT_EQ(lines, QStringList());
                continue;
            }
            const double used = column.taken == Taken::Below   ? past(k, true)
                                : column.taken == Taken::Above ? past(k, false)
                                                               : k.Default;
            EXPECT_TRUE(same(inForce, used)) << inForce.toStdString();
            if (column.taken == Taken::Blank) {
                EXPECT_EQ(logged.filter(QStringLiteral("    - Setting \"%1\"").arg(k.Key)), QStringList());
                const QString back = written.value(k.Section, k.Key);
                EXPECT_TRUE(back.isEmpty() || same(back, used)) << back.toStdString();
                continue;
            }
            // Keys of the same name in two sections ("Text TextStyle Font Size") each have a line.
            const QString tail = QStringLiteral("; value used: %1").arg(SettingText(used));
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.endsWith(tail); }))
                << "not logged with " << tail.toStdString() << ": " << lines.join('\n').toStdString();
            EXPECT_EQ(written.value(k.Section, k.Key), text) << "the file lost the text as written";
        }
    }
    LogObserver = nullptr;
}

// A refused text stays in the file only until the setting is changed in the program.
TEST_F(SettingsTest, ARefusedTextGivesWayToTheValueSetInTheProgram)
{
    Load("[Settings]\nKeyboard R Rotate Value=nan\nShow Drawing Tool Tips=inf\n");
    EXPECT_EQ(RKeyRotateStep, 45.0f);
    EXPECT_EQ(DrawingToolTipsMode, 1);
    RKeyRotateStep = 15;
    ASSERT_TRUE(SaveRegistryInfo().ok());
    IniFile written(path);
    EXPECT_EQ(written.value("Settings", "Keyboard R Rotate Value"), "15");
    EXPECT_EQ(written.value("Settings", "Show Drawing Tool Tips"), "inf");
    // Set back to what was used in its place, it is the user's value now.
    RKeyRotateStep = 45;
    ASSERT_TRUE(SaveRegistryInfo().ok());
    EXPECT_EQ(IniFile(path).value("Settings", "Keyboard R Rotate Value"), "45");
}

// Each key as its row says, read as the start reads the file: a number past its range taken
// at the nearest end or given the default, or what the key gives there; a text that is no
// number gives the default. The activity log names the key, the text and the value used, last
// on the line, and the settings written at the exit keep the user's text.
TEST_F(SettingsTest, ANumberPastItsRangeGivesWhatItsKeySaysIsLoggedAndStaysInTheFile)
{
    static QStringList logged;
    LogObserver = [](long, const QString &text) { logged << text; };
    const QString below = QStringLiteral("is below the lowest"), above = QStringLiteral("is above the highest");
    const struct
    {
        const char *section, *key, *stored;
        const char *used; // as the program holds it and the log names it
        QString why;
    } rows[] = {
        {"Settings", "Keyboard R Rotate Value", "200", "45", "is not a number from 0 to 180"},
        {"Settings", "Keyboard R Rotate Value", "-1", "45", "is not a number from 0 to 180"},
        {"Settings", "Properties Positioning Distance", "0", "1", "is not a number from 0.001 to 1200"},
        {"Settings", "Show Drawing Tool Tips", "7", "2", above},
        {"Settings", "Show Drawing Tool Tips", "-3", "0", below},
        {"Settings", "Show Drawing Tool Tips", "abc", "1", "is not a whole number from 0 to 2"},
        {"Settings", "Show Drawing Tool Tips", "1.5", "1", "is not a whole number from 0 to 2"},
        {"Settings", "Show Drawing Tool Tips", "2x", "1", "is not a whole number from 0 to 2"},
        {"Settings", "Inventory Detailed View", "2", "0", "is not a whole number from 0 to 1"},
        {"Settings", "Create All Logs", "-3", "1", "is not a whole number from 0 to 1"},
        {"Settings", "Create All Logs", "5", "1", above},
        {"Settings", "Properties Positioning Distance Type", "2", "0", "is not a whole number from 0 to 1"},
        {"Settings", "Properties Angle Direction", "-7", "-1", below},
        {"Settings", "Properties Angle Direction", "0", "1", "is not one of -1, 1"},
        {"Settings", "Scale Ratio Calculator Distance", "0.5", "1", below},
        {"Settings", "Scale Ratio Calculator Distance", "20000", "12000", above},
        {"Settings", "Cursor Size", "2", "1", "is not a whole number from 0 to 1"},
        {"Settings", "Vertical Divider 0", "-5", "0", below},
        {"Settings", "Horizontal Divider 0", "10", "200", below},
        {"Default Settings", "Power Scale Percent", "5000", "1000", above},
        {"Default Settings", "Power Scale Percent", "0", "1", below},
        {"Default Settings", "Structured Scale Percent", "nan", "100", "is not a number from 1 to 1000"},
        {"Default Settings", "Drawing Tool Line Wall Size", "0.1", "0.125", below},
        {"Default Settings", "Drawing Tool Line Wall Size", "30", "24", above},
        {"Drawing Tool Options", "Wire Bulge", "2", "1", above},
        {"Drawing Tool Options", "Arc Bulge", "-1", "0", below},
        {"Drawing Tool Options", "Pen Color", "0", "1", below},
        {"Drawing Tool Options", "Pen Style", "40", "25", above},
        {"Drawing Tool Options", "Fill Back Color", "300", "255", above},
        {"Drawing Tool Options", "Fill Hatch Angle", "-10", "0", below},
        {"Drawing Tool Options", "Set Fill Hatch Angle", "400", "0", "is not a number from 0 to 359.99"},
        {"Drawing Tool Options", "Fill Hatch Scale Percent", "0", "25", "is not a whole number from 1 to 100"},
        {"Drawing Tool Options", "Fill Mode", "3", "1", above},
        {"Drawing Tool Options", "Text Back Color", "0", "1", below},
        {"Drawing Tool Options", "Scale Reference", "2", "1", above},
        {"Drawing Tool Options", "Include Wall Dimension", "5", "2", above},
        {"Drawing Tool Options", "Text Horizontal Align", "3", "0", "is not one of 0, 2, 6"},
        {"Drawing Tool Options", "Text Vertical Align", "3", "0", "is not a whole number from 0 to 2"},
        {"Drawing Tool Options", "Rotation Value", "7", "0", "is not a number from 0 to 6.28318530717958"},
        {"Drawing Tool Options", "Text TextStyle Font Size", "1", "2", below},
        {"Drawing Tool Options", "Dimension TextStyle Bold", "5", "1", above},
        {"Circuit Id Text", "Border Color", "0", "1", below},
        {"Circuit Id Text", "Background Type", "5", "0", "is not a whole number from 0 to 1"},
        {"Circuit Id Text", "Background Type", "-1", "0", below},
        {"Circuit Id Text", "Text TextStyle Font Size", "150", "100", above},
        {"Circuit Id Text", "Text TextStyle Bold", "3", "0", "is not a whole number from 0 to 1"},
        {"Circuit Id Text", "Add Text Box", "-2", "1", "is not a whole number from 0 to 1"},
    };
    for (const auto &r : rows) {
        const QString section = QLatin1String(r.section), key = QLatin1String(r.key), stored = QLatin1String(r.stored);
        SCOPED_TRACE((section + " / " + key + " = " + stored).toStdString());
        ResetOptionsToDefaults();
        logged.clear();
        Load(QStringLiteral("[%1]\n%2=%3\n").arg(section, key, stored));
        EXPECT_EQ(SettingInForce(section, key), QLatin1String(r.used));
        EXPECT_EQ(logged.filter(QStringLiteral("Setting \"")),
                  QStringList{QStringLiteral("    - Setting \"%1\": \"%2\" %3; value used: %4")
                                  .arg(key, stored, r.why, QLatin1String(r.used))});
        ASSERT_TRUE(SaveRegistryInfo().ok());
        EXPECT_EQ(IniFile(path).value(section, key), stored);
    }
    // The fill colour is read as it stands beside a fill mode past its range.
    Load("[Drawing Tool Options]\nFill Mode=3\nFill Color=77\n");
    EXPECT_EQ(DrawingToolDefaults.FillMode, 1);
    EXPECT_EQ(DrawingToolDefaults.FillColor, 77);
    LogObserver = nullptr;
}

// "Undo Memory Limit MB" as a user may leave it in the file: a value that is not taken as it
// is gets the default or the highest limit, and the activity log names both.
TEST_F(SettingsTest, AnUndoMemoryLimitNotTakenAsItIsIsLoggedWithTheValueUsed)
{
    static QStringList logged;
    LogObserver = [](long, const QString &text) { logged << text; };
    const QString key = QStringLiteral("Undo Memory Limit MB");
    const struct
    {
        const char *stored; // nullptr: no such key
        long used;
        const char *why;    // nullptr: nothing logged
    } rows[] = {
        {nullptr, DefaultUndoMemoryLimitMB, nullptr},
        {"", DefaultUndoMemoryLimitMB, nullptr},
        {"lots", DefaultUndoMemoryLimitMB, "is not a whole number from 1 to 16384"},
        {"0", DefaultUndoMemoryLimitMB, "is not a whole number from 1 to 16384"},
        {"-1", DefaultUndoMemoryLimitMB, "is not a whole number from 1 to 16384"},
        {"0.6", DefaultUndoMemoryLimitMB, "is not a whole number from 1 to 16384"},
        {"1.5", DefaultUndoMemoryLimitMB, "is not a whole number from 1 to 16384"},
        {"abc", DefaultUndoMemoryLimitMB, "is not a whole number from 1 to 16384"},
        {"20000", MaxUndoMemoryLimitMB, "is above the highest"},
        {"1048576", MaxUndoMemoryLimitMB, "is above the highest"},
        {"1e30", MaxUndoMemoryLimitMB, "is above the highest"},
        {"1", 1, nullptr},
        {"512", 512, nullptr},
        {"16384", 16384, nullptr},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.stored ? r.stored : "no key");
        ResetOptionsToDefaults();
        logged.clear();
        const QString line = r.stored ? key + QLatin1Char('=') + QString::fromLatin1(r.stored) + QLatin1Char('\n') : QString();
        Load(QStringLiteral("[Settings]\n") + line);
        EXPECT_EQ(UndoMemoryLimitMB, r.used);
        const QStringList lines = logged.filter(key);
        if (!r.why) {
            EXPECT_EQ(lines, QStringList());
            continue;
        }
        ASSERT_EQ(lines.size(), 1) << logged.join('\n').toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("    - Setting \"%1\": \"%2\" %3; value used: %4")
                                .arg(key, QString::fromLatin1(r.stored), QString::fromLatin1(r.why))
                                .arg(r.used));
        // What is used is not written in place of what the user asked.
        ASSERT_TRUE(SaveRegistryInfo().ok());
        EXPECT_EQ(IniFile(path).value("Settings", key), QString::fromLatin1(r.stored));
    }
    LogObserver = nullptr;
}

TEST_F(SettingsTest, PrinterSections)
{
    Load("[Floor Plans Printer Settings]\nName=Office\nPaper Width=8.5\nPaper Height=11\nOrientation=0\n"
         "Paper Index=1\nBin Index=7\n"
         "[Documents Printer Settings]\nName=Desk\nPaper Width=8.5\nPaper Height=11\nOrientation=1\n"
         "Paper Index=1\nBin Index=7\nMargin Minimum Y=3.5\nMargin Top=0.1\nMargin Left=9\n");
    EXPECT_TRUE(CategoryPrinterSettings[1].PrinterName.isEmpty());
    const CategoryPrinterInfo &p = CategoryPrinterSettings[2];
    EXPECT_EQ(p.PrinterName, "Desk");
    EXPECT_NEAR(p.MarginMinimumY, 8.5 / 3, 1e-5); // a third of the width, not the height
    EXPECT_NEAR(p.MarginTop, 8.5 / 3, 1e-5);       // raised to the minimum
    EXPECT_NEAR(p.MarginLeft, 8.5 / 3, 1e-5);      // cut to a third of the width
}

TEST_F(SettingsTest, SaveThenReadBack)
{
    LoadSettingsFile(path);
    GetRegistryInfo();
    ProjectMRUList[0] = {"House", "/home/x/projects", "House.vdf"};
    LoadLastProjectOnStart = false;
    DrawingToolDefaults.TextStyle.Flags = 2 | 8;
    DrawingToolDefaults.PenColor = 12;
    CategoryPrinterSettings[3].PrinterName = "P";
    ScaleRatioCalculatorDistance = 99; // not written
    ASSERT_TRUE(SaveRegistryInfo().ok());

    ResetOptionsToDefaults();
    LoadSettingsFile(path);
    GetRegistryInfo();
    EXPECT_EQ(ProjectMRUList[0].FileName, "House.vdf");
    EXPECT_EQ(ProjectMRUList[0].FilePath, "/home/x/projects");
    EXPECT_FALSE(LoadLastProjectOnStart);
    EXPECT_EQ(DrawingToolDefaults.TextStyle.Flags, 2 | 8);
    EXPECT_EQ(DrawingToolDefaults.PenColor, 12);
    EXPECT_EQ(ScaleRatioCalculatorDistance, 120);
    EXPECT_EQ(SettingsFile().value("Invoices Printer Settings", "Name"), "P");
    EXPECT_EQ(SettingsFile().value("Settings", "Load Last Project"), "False");
    EXPECT_EQ(SettingsFile().value("Drawing Tool Options", "Text TextStyle Font Size"), "8");
}

TEST_F(SettingsTest, GetIniValueTypesAndLimits)
{
    Load("[S]\nT=abcdefgh\nN=12\nX=7abc\n");
    long type = IniText;
    EXPECT_EQ(GetIniValue("", "S", "T", "", type, "NOTSET", 5).toString(), "abcde");
    type = IniDetect;
    EXPECT_EQ(GetIniValue("", "S", "N", "", type).toDouble(), 12);
    EXPECT_EQ(type, IniNumber);
    type = IniNumber;
    EXPECT_EQ(GetIniValue("", "S", "N", 0, type, 0, 10).toDouble(), 10);
    type = IniNumber;
    EXPECT_EQ(GetIniValue("", "S", "X", 0, type).toDouble(), 7);
    type = IniDetect;
    EXPECT_EQ(GetIniValue("", "S", "Missing", "dflt", type).toString(), "dflt");
    EXPECT_EQ(type, IniText);
    EXPECT_EQ(ReadIniSetting("S", "Missing", "d"), "d");
}

TEST_F(SettingsTest, FailedWriteKeepsOldFile)
{
    LoadSettingsFile(path);
    WriteIniSetting("A", "B", "1");
    const qint64 oldSize = QFileInfo(path).size();
    ASSERT_GT(oldSize, 0);
    {
        FileSizeLimit limit{rlim_t(oldSize)}; // all the keys do not fit: the write fails
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(SaveRegistryInfo().ok());
    }
    IniFile back(path);
    EXPECT_EQ(back.value("A", "B"), "1");
    EXPECT_EQ(back.sections(), QStringList{"A"});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Library.dat"});
}

// NaN, infinite and too large numbers never reach the records (nor a saved project): a number
// that is not finite gives its key's default, one too large what its key gives above its
// range, and the file keeps what the user wrote.
TEST_F(SettingsTest, NumbersThatAreNotFiniteOrTooLargeNeverReachTheRecords)
{
    Load("[Drawing Tool Options]\nPen Width=nan\nArc Bulge=inf\nPen Color=1e300\nFill Hatch Scale Percent=-1e30\n"
         "Rotation Value=NaN\n"
         "[Settings]\nForm Left=inf\nForm Width=9e18\nVertical Divider 0=1e20\nKeyboard R Rotate Value=1e39\n"
         "Window State=7\n"
         "[Default Settings]\nPower Scale Percent=nan\nWall Color=-4\nWall Size=-inf\n"
         "[Circuit Id Text]\nText TextStyle Font Size=1e300\n"
         "[Owner Info]\nFlag Bits=1e99\nHuge=1e999\n");
    const DrawingToolSettings &t = DrawingToolDefaults;
    EXPECT_DOUBLE_EQ(t.PenWidth, 0.5 * 0.013888889);
    EXPECT_DOUBLE_EQ(t.ArcBulge, 0.25);
    EXPECT_EQ(t.PenColor, 255);
    EXPECT_EQ(t.HatchScalePercent, 25);
    EXPECT_EQ(t.RotationValue, 0.0);
    EXPECT_EQ(WindowPlacement.Width, 2147483647); // the start fits it to the screen
    EXPECT_EQ(WindowPlacement.Left, 1500);
    EXPECT_EQ(VerticalDivider0, 32767); // the layout fits it to the window
    EXPECT_EQ(RKeyRotateStep, 45.0f);
    EXPECT_EQ(WindowPlacement.WindowState, 2);
    EXPECT_EQ(ObjectDefaultSettings[4].ScalePercent, 100);
    EXPECT_EQ(ObjectDefaultSettings[1].Color, 1);
    EXPECT_EQ(ObjectDefaultSettings[1].WallSize, 6);
    EXPECT_EQ(CircuitIdTextStyle.FontSize, 100);
    EXPECT_EQ(OwnerInfoDefaults.FlagBits, 0);
    long type = IniNumber;
    EXPECT_EQ(GetIniValue("", "Owner Info", "Huge", 3, type, 0, 10).toDouble(), 3);

    ASSERT_TRUE(SaveRegistryInfo().ok());
    const IniFile written(path);
    EXPECT_EQ(written.value("Drawing Tool Options", "Pen Width"), "nan");
    EXPECT_EQ(written.value("Settings", "Form Width"), "9e18");
    EXPECT_EQ(written.value("Owner Info", "Flag Bits"), "1e99");
}

// Keys without a limit of their own get a sane one: a huge wall length or a paper of a
// thousand miles is damage, and is neither kept nor written over.
TEST_F(SettingsTest, EveryNumericKeyHasARange)
{
    Load("[Default Settings]\nWall Length=1e+308\nWall Size=0.001\nWall Angle=7200\nPower Angle=-1e300\n"
         "Drawing Tool Line Wall Alignment=5\n"
         "[Settings]\nRebuild Libraries Flag=-7\n"
         "[Floor Plans Printer Settings]\nName=Plotter\nPaper Width=1e30\nPaper Height=11\nOrientation=1\n"
         "Paper Index=1\nBin Index=7\n"
         "[Documents Printer Settings]\nName=Desk\nPaper Width=8.5\nPaper Height=11\nOrientation=9\n"
         "Paper Index=1\nBin Index=7\n");
    EXPECT_EQ(ObjectDefaultSettings[1].WallLength, 120);
    EXPECT_EQ(ObjectDefaultSettings[1].WallSize, 6);
    EXPECT_EQ(ObjectDefaultSettings[1].Angle, 0);
    EXPECT_EQ(ObjectDefaultSettings[4].Angle, 0);
    EXPECT_EQ(WallFlipped, 0);
    EXPECT_EQ(RebuildLibrariesFlag, 0);
    EXPECT_TRUE(CategoryPrinterSettings[1].PrinterName.isEmpty());
    EXPECT_TRUE(CategoryPrinterSettings[2].PrinterName.isEmpty());

    ASSERT_TRUE(SaveRegistryInfo().ok());
    const IniFile written(path);
    EXPECT_EQ(written.value("Default Settings", "Wall Length"), "1e+308");
    EXPECT_EQ(written.value("Default Settings", "Wall Size"), "0.001");
    EXPECT_EQ(written.value("Floor Plans Printer Settings", "Paper Width"), "1e30");
}

TEST(IniFileTest, ManyKeysKeepOrderAndTheLastValue)
{
    QString text = "[Big]\n";
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("Key %1=%1\n").arg(i);
    text += "KEY 5=last\n[big]\nExtra=x\n";
    IniFile ini;
    ini.parse(text);
    EXPECT_EQ(ini.sections(), QStringList{"Big"});
    EXPECT_EQ(ini.keys("BIG").size(), 20001);
    EXPECT_EQ(ini.keys("Big").at(5), "Key 5");
    EXPECT_EQ(ini.value("big", "key 5"), "last");
    EXPECT_EQ(ini.value("Big", "Extra"), "x");
    ini.removeKey("Big", "Key 0");
    EXPECT_FALSE(ini.contains("Big", "key 0"));
    EXPECT_EQ(ini.value("Big", "Key 19999"), "19999");
    ini.setValue("Big", "key 1", "one");
    EXPECT_EQ(ini.keys("Big").first(), "Key 1");
    EXPECT_EQ(ini.value("Big", "KEY 1"), "one");
}

// A line an older version wrote in the Windows code page reads in that code page; the UTF-8
// lines around it read exactly, and the file goes back all UTF-8 with those lines unchanged.
TEST_F(SettingsTest, ALineInTheCodePageSpoilsNoOtherLine)
{
    const QList<QByteArray> utf8Lines = {
        "[MRUs]",
        "Description 1=Küche €",
        "File Name 1=Café €.vdf",
        "File Path 1=/home/jo/Projekte/Élan € – Süd",
    };
    // "Bilder € – Müller" in the code page: 0x80 euro, 0x96 en dash (not what Latin-1 makes of
    // them), 0xFC u umlaut.
    const QByteArray codePageLine = "Image Path=/home/jo/Bilder \x80 \x96 M\xFC" "ller";
    QByteArray bytes = utf8Lines.join("\r\n") + "\r\n\r\n[Settings]\r\n" + codePageLine
                       + "\r\nLogo Path=/home/jo/Logos é\r\n";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    LoadSettingsFile(path);
    GetRegistryInfo();
    EXPECT_EQ(ProjectMRUList[0].Description, QStringLiteral("Küche €"));
    EXPECT_EQ(ProjectMRUList[0].FileName, QStringLiteral("Café €.vdf"));
    EXPECT_EQ(ProjectMRUList[0].FilePath, QStringLiteral("/home/jo/Projekte/Élan € – Süd"));
    EXPECT_EQ(ImagePath, QStringLiteral("/home/jo/Bilder € – Müller"));
    EXPECT_EQ(LogoPath, QStringLiteral("/home/jo/Logos é"));

    ASSERT_TRUE(SaveRegistryInfo().ok());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(written);
    EXPECT_FALSE(utf8.hasError()) << written.constData();
    const QList<QByteArray> lines = written.split('\n');
    for (const QByteArray &line : utf8Lines + QList<QByteArray>{"Logo Path=/home/jo/Logos é"})
        EXPECT_TRUE(lines.contains(line + '\r')) << line.constData() << " in " << written.constData();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nImage Path=/home/jo/Bilder € – Müller\r\n"))) << written.constData();
}
