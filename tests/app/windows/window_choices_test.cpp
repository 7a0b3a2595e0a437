// Windows of the started program keep what the user chose however they are closed, also
// across a restart, and stay usable while they lay out again behind the user's keys.
#include "reports/ui/frm_reports.h"
#include "shell/core/settings.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/reports_window.h"
#include "support/started_program.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabBar>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class WindowChoicesTest : public StartedProgramTest
{
protected:
    void Restart()
    {
        MainForm->close();
        delete MainForm;
        MainForm = nullptr;
        ASSERT_EQ(Main(env), StartupResult::Running);
    }
};

QWidget *Focus() { return QApplication::focusWidget(); }

void Key(QWidget *to, int key, const QString &text = QString())
{
    ASSERT_NE(to, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &release);
}

// Typed key by key into whatever has the focus.
void Type(const QString &text)
{
    for (const QChar ch : text)
        Key(Focus(), ch == QLatin1Char('.') ? int(Qt::Key_Period) : int(ch.unicode()), QString(ch));
}

// A left click near the widget's left edge; the widget takes the focus as the window gives it.
void Click(QWidget *w, QPoint at = QPoint(6, -1))
{
    if (at.y() < 0)
        at.setY(w->height() / 2);
    if (w->focusPolicy() & Qt::ClickFocus)
        w->setFocus(Qt::MouseFocusReason);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

void ClickTab(QTabBar *tabs, int index) { Click(tabs, tabs->tabRect(index).center()); }

QDoubleSpinBox *TaxBox(frmReports &w) { return w.findChild<QDoubleSpinBox *>(); }

} // namespace

TEST_F(WindowChoicesTest, ReportsWindowClosedWithEscapeKeepsItsChoicesAcrossARestart)
{
    InReportsWindow([](frmReports &w) {
        Click(w.ctoptReportType(1)); // Itemized
        ClickTab(w.PropertiesTabToolBar(), 1);
        Click(w.txtTaxLocation());
        Type(QStringLiteral("Ohio"));
        Key(Focus(), Qt::Key_Tab);
        Type(QStringLiteral("6.5"));
        Click(w.ctchkIncludeTax());
        Key(Focus(), Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    const auto shown = [](frmReports &w) {
        EXPECT_TRUE(w.ctoptReportType(1)->isChecked());
        EXPECT_EQ(w.txtTaxLocation()->text(), QStringLiteral("Ohio"));
        EXPECT_DOUBLE_EQ(TaxBox(w)->value(), 6.5);
        EXPECT_TRUE(w.ctchkIncludeTax()->isChecked());
    };
    InReportsWindow(shown);
    Restart();
    InReportsWindow(shown);
}

TEST_F(WindowChoicesTest, ReportsWindowStaysUsableWhenTheTaxBoxesAreLeft)
{
    InReportsWindow([](frmReports &w) {
        ClickTab(w.PropertiesTabToolBar(), 1);
        const auto usable = [&w](const char *step) {
            EXPECT_TRUE(w.isEnabled()) << step;
            EXPECT_TRUE(TaxBox(w)->isEnabled()) << step;
            EXPECT_TRUE(w.ctchkIncludeTax()->isEnabled()) << step;
            EXPECT_TRUE(w.findChild<QToolBar *>()->isEnabled()) << step;
            for (int b : {1, 2, 3})
                EXPECT_TRUE(w.ToolButton(b)->isEnabled()) << step << " button " << b;
        };
        // Tab from State/Location lays the report out once and leaves the focus in Tax %.
        Click(w.txtTaxLocation());
        Type(QStringLiteral("Ohio"));
        Key(Focus(), Qt::Key_Tab);
        EXPECT_TRUE(Focus() == TaxBox(w) || TaxBox(w)->isAncestorOf(Focus()));
        usable("Tab from State/Location");
        // Return in Tax % leaves it too.
        Type(QStringLiteral("7"));
        Key(Focus(), Qt::Key_Return);
        usable("Return in Tax %");
        EXPECT_EQ(w.Settings().TaxValue, 7);
        Click(w.ctchkIncludeTax());
        EXPECT_TRUE(w.Settings().IncludeTax);
    });
}

// The font name boxes name the faces the report is drawn in as the settings keep them, also a
// face this system lacks (Arial, the default, on many), which the report draws with a substitute.
TEST_F(WindowChoicesTest, ReportsWindowNamesItsFontsAlsoFacesTheSystemLacks)
{
    const QString missing = QStringLiteral("Quorvel Absent Face");
    WriteIniSetting(QStringLiteral("Reports"), QStringLiteral("Font Name"), missing);
    InReportsWindow([&missing](frmReports &w) {
        ClickTab(w.PropertiesTabToolBar(), 2);
        EXPECT_EQ(w.ctcomboHeaderFontNames()->currentText().toStdString(), "Arial");
        EXPECT_EQ(w.ctcomboFontNames()->currentText().toStdString(), missing.toStdString());
        int rows = 0;
        for (int i = 0; i < w.ctcomboFontNames()->count(); ++i)
            rows += w.ctcomboFontNames()->itemText(i) == missing;
        EXPECT_EQ(rows, 1);
    });
    // Showing them changed nothing.
    EXPECT_EQ(ReadIniSetting(QStringLiteral("Reports"), QStringLiteral("Header Font Name"), QString()), QStringLiteral("Arial"));
    EXPECT_EQ(ReadIniSetting(QStringLiteral("Reports"), QStringLiteral("Font Name"), QString()), missing);
}
