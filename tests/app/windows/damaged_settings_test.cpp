// A settings file damaged by hand or by an earlier build: numbers that are no finite numbers, or
// none the file can hold. Each is refused as it is read, and the activity log names it: the
// report lays out on its one page, the reports window opens on the screen, and what the window
// writes back is the default, never the damage.
#include "platform/vd/vd.h"
#include "platform/view/drawing_view.h"
#include "reports/ui/frm_reports.h"
#include "shell/core/ini_file.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/modal_handler.h"
#include "support/started_program.h"

#include <QFile>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

const QString ProgramFiles = QStringLiteral("Documents/Tellmar Software/Quorvel 4.0/Program Files");

struct Damage
{
    const char *section, *key, *text;
    // What the window writes back; "" for a placement, which only has to put the window on the screen.
    const char *writtenBack;
};

const Damage Damages[] = {
    {"Reports Page Settings", "Margin Left", "nan", "0"},
    {"Reports Page Settings", "Margin Top", "-9223372036854775808", "0"},
    {"Reports Page Settings", "Margin Right", "inf", "0"},
    {"Reports", "Font Size", "nan", "8"},
    {"Reports", "Form Left", "1234567890123456789012345678901234567890", ""},
    {"Reports", "Form Top", "inf", ""},
    {"Reports", "Form Width", "-9223372036854775808", ""},
    {"Reports", "Form Height", "nan", ""},
    {"Settings", "Form Left", "inf", nullptr}, // the main window's: read at the start only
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

    QString Log() const
    {
        QFile f(home.file(ProgramFiles + QStringLiteral("/QVL4 Activity Log File.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }
};

} // namespace

TEST_F(DamagedSettingsTest, AreRefusedOnReadingAndNeverWrittenBack)
{
    long pages = 0;
    QStringList pageOne;
    QRect window, screen;
    bool opened = false;
    ModalHandler handler([&](QWidget *modal) {
        auto *reports = qobject_cast<frmReports *>(modal);
        if (!reports) {
            CloseModal(modal);
            return;
        }
        opened = true;
        pages = reports->PageCount();
        for (const vd::EntityPtr &e : reports->VDPro1()->doc().entitiesOnLayer(QStringLiteral("Page_1")))
            if (auto t = vd::entityCast<vd::TextEnt>(e))
                pageOne << t->textString();
        window = reports->frameGeometry();
        screen = reports->screen()->availableGeometry();
        reports->close();
    });
    MainForm->MainMenuExecute(MenuId::ProjectReport);
    ASSERT_TRUE(opened);

    EXPECT_EQ(pages, 1);
    EXPECT_FALSE(pageOne.isEmpty()) << "page 1 is blank";
    EXPECT_TRUE(screen.contains(window)) << "the window at " << window.x() << "," << window.y() << " "
                                         << window.width() << "x" << window.height() << " is off the screen";

    const IniFile written(home.file(ProgramFiles + QStringLiteral("/Library.dat")));
    const QString log = Log();
    for (const Damage &d : Damages) {
        SCOPED_TRACE(std::string(d.section) + " / " + d.key + " = " + d.text);
        EXPECT_TRUE(log.contains(QStringLiteral("    - Setting \"%1\": \"%2\" is not ").arg(QLatin1String(d.key), QLatin1String(d.text).left(60))))
            << "the log does not name it";
        if (!d.writtenBack)
            continue;
        const QString back = written.value(QLatin1String(d.section), QLatin1String(d.key));
        if (*d.writtenBack) {
            EXPECT_EQ(back, QLatin1String(d.writtenBack));
        } else {
            bool ok = false;
            const long twips = back.toLong(&ok);
            EXPECT_TRUE(ok && twips >= 0 && twips <= 15L * 4000) << back.toStdString();
        }
    }
}
