// The Smart Blocks panel of the started program: the mouse over a starter header shows its
// name and, under it, how to fill it in; a smart block without a hint (every file written
// before hints, or one a user saves) shows its name alone.
#include "app/startup/startup.h"
#include "libraries/model/smart_block_files.h"
#include "libraries/ui/graphic_object_panels.h"
#include "platform/vd/vd.h"
#include "shell/core/fileio.h"
#include "shell/window/frm_main.h"
#include "support/started_program.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class SmartBlockHintTest : public StartedProgramTest
{
protected:
    void PrepareHome() override
    {
        SeedStarterSmartBlocks();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString into = home.file("share/Tellmar Software/Quorvel 4.0/Documents/Smart Blocks");
        // One of the user's own, saved as the editor saves one.
        vd::Document block;
        auto r = std::make_shared<vd::RectEnt>();
        r->setWidth(3);
        r->setHeight(1);
        block.add(r);
        ASSERT_TRUE(QDir().mkpath(into + QStringLiteral("/Mine")));
        ASSERT_TRUE(SaveSmartBlockFile(block, into + QStringLiteral("/Mine/My Header.vdf"), QStringLiteral("My Header")).ok());
    }
};

} // namespace

TEST_F(SmartBlockHintTest, TheMouseOverASmartBlockShowsItsHint)
{
    ShowSecondWindowTab(SmartBlocksTab);
    LibraryPanel *panel = SmartBlocksPanel();
    ASSERT_TRUE(panel);
    const struct
    {
        QString name, tip;
    } cases[] = {
        {"Estimate Header", "Estimate Header\nThe report below carries the amounts and the tax. Type your business once and keep it with Save as..."},
        {"Invoice Header", "Invoice Header\nThe report below carries the amounts and the tax. Type your business once and keep it with Save as..."},
        {"My Header", "My Header"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        long item = 0;
        for (long n = 1; n <= panel->ItemCount(); ++n)
            if (cFileIO().GetFileName(panel->ItemTag(n)) == c.name)
                item = n;
        ASSERT_GT(item, 0);
        // Twice: the second time the hint comes from what the panel keeps.
        for (int pass = 0; pass < 2; ++pass) {
            panel->HoverItem(item, QPoint());
            EXPECT_EQ(panel->ToolTipName(), c.name);
            EXPECT_EQ(panel->ToolTipText(), c.tip);
            panel->EndHover();
        }
    }
}
