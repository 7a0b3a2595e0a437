// A settings file damaged by hand or by an earlier build: numbers that are no finite numbers, or
// none the file can hold. Each is refused as it is read, and the activity log names it: the
// report lays out on its one page, the reports window opens on the screen, and the file keeps
// what the user wrote until the setting is changed. A window kept off the screens is shown on
// the screen, and saves where it was shown.
#include "canvas/model/ruler_settings.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "inventory/project/project_inventory.h"
#include "inventory_ui/frm_project_inventory.h"
#include "platform/vd/vd.h"
#include "platform/view/drawing_view.h"
#include "reports/ui/frm_reports.h"
#include "shell/core/delimited.h"
#include "shell/core/ini_file.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_services.h"
#include "shell/window/menu_table.h"
#include "support/modal_handler.h"
#include "support/project_items.h"
#include "support/reports_window.h"
#include "support/started_program.h"

#include <QFile>
#include <QScreen>

#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

namespace {

const QString ProgramFiles = QStringLiteral("Documents/Tellmar Software/Quorvel 4.0/Program Files");

// Wholly on the screen along each way it fits; too large, from the screen's edge.
bool OnScreen(const QRect &window, const QRect &screen)
{
    const auto shown = [](int from, int size, int start, int length) {
        return size <= length ? from >= start && from + size <= start + length : std::abs(from - start) <= 8;
    };
    return shown(window.x(), window.width(), screen.x(), screen.width())
           && shown(window.y(), window.height(), screen.y(), screen.height());
}

struct Damage
{
    const char *section, *key, *text;
    // A place: the window saves where it was shown, which may be the default place (then the
    // file keeps the text) or one moved onto the screen.
    bool place;
};

const Damage Damages[] = {
    {"Reports Page Settings", "Margin Left", "nan", false},
    {"Reports Page Settings", "Margin Top", "-9223372036854775808", false},
    {"Reports Page Settings", "Margin Right", "inf", false},
    {"Reports", "Font Size", "nan", false},
    {"Reports", "Form Left", "1234567890123456789012345678901234567890", true},
    {"Reports", "Form Top", "inf", true},
    {"Reports", "Form Width", "-9223372036854775808", true},
    {"Reports", "Form Height", "nan", true},
    {"Settings", "Form Left", "inf", false}, // the main window's, written at the exit
};

class DamagedSettingsTest : public StartedProgramTest
{
protected:
    void PrepareHome() override
    {
        const QString folder = home.file(ProgramFiles);
        ASSERT_TRUE(QDir().mkpath(folder));
        QByteArray text = "[Reports]\r\nReport Type=1\r\n[Reports Page Settings]\r\nPaper Name=Letter\r\n"
                          "Paper Width=8.5\r\nPaper Height=11\r\nOrientation=1\r\nPaper Index=1\r\n";
        for (const Damage &d : Damages)
            text += QByteArray("[") + d.section + "]\r\n" + d.key + "=" + d.text + "\r\n";
        QFile file(folder + QStringLiteral("/Library.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }

    // Nine priced items on the plan, each a line of the itemized report.
    static void PlaceNineItems()
    {
        vd::Document &plan = MainDrawing();
        UnitSquareBlock(plan, QStringLiteral("TEST_ITEM"));
        if (SymbolDBInfo.isEmpty())
            SymbolDBInfo.append(BlankProjectItem());
        for (int n = 1; n <= 9; ++n) {
            const auto item = PricedProjectItem(QStringLiteral("Item %1").arg(n), float(10 * n));
            ASSERT_TRUE(item);
            SymbolDBInfo.append(*item);
            PlacePowerSymbol(plan, QStringLiteral("TEST_ITEM"), MainItemLabel(ItemArrayUpperBound(SymbolDBInfo)));
        }
    }

    QString Log() const
    {
        QFile f(home.file(ProgramFiles + QStringLiteral("/QVL4 Activity Log File.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }
};

} // namespace

TEST_F(DamagedSettingsTest, AreRefusedOnReadingAndStayInTheFileAsWritten)
{
    PlaceNineItems();
    long pages = 0;
    QStringList pageOne;
    QRect window, screen;
    ASSERT_TRUE(InReportsWindow([&](frmReports &reports) {
        pages = reports.PageCount();
        for (const vd::EntityPtr &e : reports.VDPro1()->doc().entitiesOnLayer(QStringLiteral("Page_1")))
            if (auto t = vd::entityCast<vd::TextEnt>(e))
                pageOne << t->textString();
        window = reports.frameGeometry();
        screen = reports.screen()->availableGeometry();
    }));

    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(pageOne.contains(QStringLiteral("Item 9"))) << "page 1: " << pageOne.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(OnScreen(window, screen))
        << "the window at " << window.x() << "," << window.y() << " " << window.width() << "x" << window.height()
        << " is off the screen of " << screen.width() << "x" << screen.height();

    const IniFile written(home.file(ProgramFiles + QStringLiteral("/Library.dat")));
    const QString log = Log();
    for (const Damage &d : Damages) {
        SCOPED_TRACE(std::string(d.section) + " / " + d.key + " = " + d.text);
        EXPECT_TRUE(log.contains(QStringLiteral("    - Setting \"%1\": \"%2\" is ").arg(QLatin1String(d.key), QLatin1String(d.text).left(60))))
            << "the log does not name it";
        const QString back = written.value(QLatin1String(d.section), QLatin1String(d.key));
        if (back == QLatin1String(d.text))
            continue;
        ASSERT_TRUE(d.place) << "written over: " << back.toStdString();
        bool ok = false;
        const long twips = back.toLong(&ok);
        // On the screen (a window wider than the screen has its frame at the screen's edge).
        EXPECT_TRUE(ok && twips >= -15L * 8 && twips <= 15L * 4000) << back.toStdString();
    }
}

namespace {

// The rulers' strings with their place and turn (fields 16 to 18) damaged: no finite number, or a
// place no view reaches.
const char *const DamagedRulerPlaces[2][3] = {{"1e300", "-1e300", "inf"}, {"nan", "nan", "nan"}};

class DamagedRulerSettingsTest : public StartedProgramTest
{
protected:
    void PrepareHome() override
    {
        const QString folder = home.file(ProgramFiles);
        ASSERT_TRUE(QDir().mkpath(folder));
        QByteArray text;
        for (int n = 0; n < 2; ++n) {
            QString ruler = DefaultRulerString(n);
            for (int k = 0; k < 3; ++k)
                SetDelimitedField(ruler, 16 + k, QLatin1String(DamagedRulerPlaces[n][k]), QStringLiteral(","));
            text += "[Ruler_" + QByteArray::number(n) + "]\r\nURL String=" + ruler.toLatin1() + "\r\n";
        }
        QFile file(folder + QStringLiteral("/Library.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }
};

} // namespace

// A ruler whose place or turn in the settings is no finite number, or lies farther off than any
// plan, stands at its default place and turn instead, where the view shows it; the log names
// each number refused, and the settings keep the string as the user wrote it.
TEST_F(DamagedRulerSettingsTest, ARulerPlacedByNoFiniteNumberStandsAtItsDefaultPlace)
{
    QFile logFile(home.file(ProgramFiles + QStringLiteral("/QVL4 Activity Log File.log")));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QString log = QString::fromLocal8Bit(logFile.readAll());
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n == 0 ? "the page ruler" : "the floor plan ruler");
        const auto ruler = vd::entityCast<vd::InsertEnt>(RulerInserts[size_t(n)]);
        ASSERT_TRUE(ruler);
        EXPECT_EQ(ruler->insertionPoint().x, 0.0);
        EXPECT_EQ(ruler->insertionPoint().y, 0.0);
        EXPECT_EQ(ruler->rotation(), 0.0);
        for (const char *damage : DamagedRulerPlaces[n])
            EXPECT_TRUE(log.contains(QStringLiteral("    - Setting \"URL String\": \"%1\" is not ").arg(QLatin1String(damage))))
                << "the log does not name " << damage;
    }
    MainServices.StoreRulerSettings(); // as every save and the exit do
    const IniFile written(home.file(ProgramFiles + QStringLiteral("/Library.dat")));
    for (int n = 0; n < 2; ++n) {
        const QString back = written.value(QStringLiteral("Ruler_%1").arg(n), QStringLiteral("URL String"));
        for (int field = 16; field <= 18; ++field)
            EXPECT_EQ(GetDelimitedField(back, field, QStringLiteral(",")).toStdString(), DamagedRulerPlaces[n][field - 16])
                << back.toStdString();
    }
}

namespace {

// The project inventory's place as a larger desktop or a screen since taken away left it: far
// off to the right and below.
constexpr long OffLeft = 400000, OffTop = 300000;

class OffScreenPlaceTest : public StartedProgramTest
{
protected:
    void PrepareHome() override
    {
        const QString folder = home.file(ProgramFiles);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QByteArray text = "[Project Inventory]\r\nForm Left=" + QByteArray::number(qlonglong(OffLeft))
                                + "\r\nForm Top=" + QByteArray::number(qlonglong(OffTop))
                                + "\r\nForm Width=9000\r\nForm Height=6000\r\nForm Maximized=0\r\n";
        QFile file(folder + QStringLiteral("/Library.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }
    // Additional Inventory For This Project on the main menu; `work` gets the window, which is
    // closed after it. Whether it opened.
    static bool InProjectInventory(const std::function<void(frmProjectInventory &)> &work)
    {
        bool opened = false;
        ModalHandler handler([&](QWidget *modal) {
            if (auto *project = qobject_cast<frmProjectInventory *>(modal)) {
                opened = true;
                work(*project);
                project->close();
            } else {
                CloseModal(modal);
            }
        });
        MainForm->MainMenuExecute(181);
        return opened;
    }
    QPoint SavedCorner() const
    {
        const IniFile written(home.file(ProgramFiles + QStringLiteral("/Library.dat")));
        return {written.value(QStringLiteral("Project Inventory"), QStringLiteral("Form Left")).toInt(),
                written.value(QStringLiteral("Project Inventory"), QStringLiteral("Form Top")).toInt()};
    }
};

} // namespace

// Opened from the menu, the window is shown on the screen; closed, it saves where it was shown,
// and next time where the user moved it.
TEST_F(OffScreenPlaceTest, AWindowKeptOffTheScreensIsShownOnItAndSavesWhereItWasShown)
{
    QRect shown, screen;
    ASSERT_TRUE(InProjectInventory([&](frmProjectInventory &project) {
        shown = project.geometry();
        screen = project.screen()->availableGeometry();
    }));
    EXPECT_TRUE(OnScreen(shown, screen))
        << "shown at " << shown.x() << "," << shown.y() << " on a screen of " << screen.width() << "x" << screen.height();
    EXPECT_EQ(SavedCorner(), shown.topLeft() * 15) << "saved " << SavedCorner().x() << "," << SavedCorner().y();

    // Moved by the user, it is saved there.
    const QPoint moved = screen.topLeft() + QPoint(20, 30);
    ASSERT_TRUE(InProjectInventory([&](frmProjectInventory &project) {
        project.move(moved);
        shown = project.geometry();
    }));
    EXPECT_EQ(SavedCorner(), shown.topLeft() * 15);
    EXPECT_NE(SavedCorner(), QPoint(int(OffLeft), int(OffTop)));
}
