// The circuit totals and circuit information sections of the properties pane.
#include "document/model/version_info.h"
#include "plan/ui/circuit_commands.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_circuit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <gtest/gtest.h>

namespace {
// Shows a pane in a host with circuit command hooks that report a fixed Kitchen circuit node and
// record every message prompt.
class CircuitSectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetCircuitCommandServices();
        ClearPropertiesSections();
        // Edit lock level 2 is the one level for which the cases below show the circuit commands;
        // TearDown restores the version info.
        VersionInfo.EditLockLevel = 2;
        host.resize(300, 600);
        host.show();
        MakePropertiesPane(&host);
        CircuitCommandServices.SelectedNodeTag = [] { return QStringLiteral("1,4,0,1,1"); };
        CircuitCommandServices.SelectedNodeCaption = [] { return QStringLiteral("Kitchen"); };
        CircuitCommandServices.RefreshScreen = [] {};
        // Records each prompt and answers 1 without showing anything.
        CircuitCommandServices.ShowMessage = [this](const QString &prompt, long, const QString &) {
            messages << prompt;
            return 1L;
        };
    }
    void TearDown() override
    {
        ReleasePropertiesPane();
        ClearPropertiesSections();
        ResetCircuitCommandServices();
        ResetVersionInfo(VersionInfo);
    }

    QWidget host;
    QStringList messages;
};
} // namespace

TEST_F(CircuitSectionTest, TotalsWithAndWithoutTheAddButton)
{
    // Mode 1 with the add button returns the top 9 plus a height of 95; the value label "3" sits
    // 10 pixels right of its caption.
    EXPECT_EQ(SetupPropertiesCircuitGeneral(1, QStringLiteral("Total Power Circuits:"), 3, true, -1, 9, true), 9 + 95);
    CircuitGeneralSection *s = PropertiesCircuitGeneral();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Tag, QStringLiteral("1"));
    EXPECT_TRUE(s->ctcmdPropertiesAddCircuit->isVisibleTo(s));
    EXPECT_EQ(s->lblPropertiesCircuitTotal[1]->text(), QStringLiteral("3"));
    QLabel *caption = s->lblPropertiesCircuitTotal[0];
    EXPECT_EQ(s->lblPropertiesCircuitTotal[1]->x(), caption->x() + caption->width() + 10);

    // A hidden sub-category offers no new circuit.
    EXPECT_EQ(SetupPropertiesCircuitGeneral(1, QStringLiteral("Total Structured Circuits:"), 0, true, -1, 9, false), 9 + 70);
    EXPECT_FALSE(s->ctcmdPropertiesAddCircuit->isVisibleTo(s));

    // Modes it does not know leave it alone.
    EXPECT_EQ(SetupPropertiesCircuitGeneral(-2, QStringLiteral("x"), 7, true, -1, 50, true), 0);
    EXPECT_EQ(s->lblPropertiesCircuitTotal[1]->text(), QStringLiteral("0"));
    // Mode 0 returns 0 and hides the section.
    EXPECT_EQ(SetupPropertiesCircuitGeneral(0, QString(), 0, true), 0);
    EXPECT_FALSE(s->isVisibleTo(s->parentWidget()));
}

TEST_F(CircuitSectionTest, CommandsOnlyForAnEditableShownUnlockedCircuit)
{
    struct Case
    {
        long editLevel;
        bool shown;
        long locked;
        bool commands;
    };
    // The commands and the filter box show only for edit level 2, a shown circuit and lock 0; any
    // other single change hides them.
    const Case cases[] = {
        {2, true, 0, true}, {2, false, 0, false}, {2, true, 1, false}, {1, true, 0, false}, {0, true, 0, false},
    };
    for (const Case &c : cases) {
        VersionInfo.EditLockLevel = c.editLevel;
        // From top -1 the section ends at -1 + 310 with commands or -1 + 157 without; the name "
        // Kitchen " is shown trimmed.
        const long bottom = SetupPropertiesCircuitInfo(1, QStringLiteral("  Kitchen "), QStringLiteral("A-1"), 4, 7, true, -1,
                                                       -1, c.shown, c.locked);
        CircuitInfoSection *s = PropertiesCircuitInfo();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(bottom, -1 + (c.commands ? 310 : 157)) << c.editLevel << c.shown << c.locked;
        for (QPushButton *b : s->ctcmdPropertiesCircuitInfo)
            EXPECT_EQ(b->isVisibleTo(s), c.commands);
        EXPECT_EQ(s->txtPropertiesCircuitInfoFilterText->isVisibleTo(s), c.commands);
        EXPECT_EQ(s->lblPropertiesCircuitInfo[2]->text(), QStringLiteral("Kitchen"));
        EXPECT_EQ(s->lblPropertiesCircuitInfo[7]->text(), QStringLiteral("A-1"));
        EXPECT_EQ(s->lblPropertiesCircuitInfo[4]->text(), QStringLiteral("4"));
        EXPECT_EQ(s->lblPropertiesCircuitInfo[6]->text(), QStringLiteral("7"));
    }
}

TEST_F(CircuitSectionTest, BlankIdShowsNoIdSpecified)
{
    // An identifier of blanks only shows the placeholder text.
    SetupPropertiesCircuitInfo(1, QStringLiteral("Kitchen"), QStringLiteral("   "), 0, 0, true);
    EXPECT_EQ(PropertiesCircuitInfo()->lblPropertiesCircuitInfo[7]->text(), QStringLiteral("<No ID Specified>"));
    // The circuit commands' read-outs land in the same labels.
    InstallCircuitSections();
    CircuitCommandServices.ShowCircuitId(QStringLiteral("B-2"));
    CircuitCommandServices.ShowCircuitName(QStringLiteral("Den"));
    EXPECT_EQ(PropertiesCircuitInfo()->lblPropertiesCircuitInfo[7]->text(), QStringLiteral("B-2"));
    EXPECT_EQ(PropertiesCircuitInfo()->lblPropertiesCircuitInfo[2]->text(), QStringLiteral("Den"));
}

TEST_F(CircuitSectionTest, EnterInTheFilterBoxHighlightsTextBoxesOnlyWithAText)
{
    SetupPropertiesCircuitInfo(1, QStringLiteral("Kitchen"), QString(), 0, 0, true);
    QLineEdit *filter = PropertiesCircuitInfo()->txtPropertiesCircuitInfoFilterText;
    // The filter takes at most 10 characters.
    EXPECT_EQ(filter->maxLength(), 10);

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return with a blank filter shows no message.
    filter->setText(QStringLiteral("   "));
    QApplication::sendEvent(filter, &enter);
    EXPECT_TRUE(messages.isEmpty());

    // Return with "GFI" shows exactly one message, which quotes the filter text.
    filter->setText(QStringLiteral("GFI"));
    QApplication::sendEvent(filter, &enter);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("'GFI'"))) << messages[0].toStdString();
}

TEST_F(CircuitSectionTest, ChangingTheSetupTypeHidesBothSections)
{
    InstallCircuitSections();
    SelectionInfo info;
    // Forced setups: type 1300 with both circuit sections placed, then 103, after which both are
    // hidden.
    SetupPropertiesWindow(1300, info, true);
    SetupPropertiesCircuitGeneral(1, QStringLiteral("Total Power Circuits:"), 1, true, -1, -1, true);
    SetupPropertiesCircuitInfo(1, QStringLiteral("Kitchen"), QString(), 0, 0, true, -1, 94);
    SetupPropertiesWindow(103, info, true);
    EXPECT_FALSE(PropertiesCircuitGeneral()->isVisibleTo(PropertiesCircuitGeneral()->parentWidget()));
    EXPECT_FALSE(PropertiesCircuitInfo()->isVisibleTo(PropertiesCircuitInfo()->parentWidget()));
}
