/*
 * Tests the dialog that sets how many pages a project has and how they are arranged. Setup takes
 * rows and columns, shows their product in a nine-entry count box and fills a layout box with the
 * arrangements that count allows. GridOf turns a count and layout index back into rows and
 * columns. OK or Cancel leave the choice in PRV_RowNumber, PRV_ColNumber and PRV_Cancel.
 */
#include "document/ui/frm_set_page_count.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(SetPageCount, SetupShowsTheGrid)
{
    struct Case
    {
        long rows, columns;
        const char *count;
        const char *layout; // "" for none
        int layoutItems;
    };
    // layoutItems is how many arrangements a count allows: 1 has none and the box is disabled, 6
    // offers four (a column, a row, 2 x 3 and 3 x 2), 5 only the column and the row.
    for (const Case &c : {Case{3, 3, "9", "3 Rows x 3 Columns", 3}, Case{1, 1, "1", "", 0},
                          Case{3, 2, "6", "3 Rows x 2 Columns", 4}, Case{2, 3, "6", "2 Rows x 3 Columns", 4},
                          Case{4, 1, "4", "Vertically", 3}, Case{1, 5, "5", "Horizontally", 2},
                          Case{4, 2, "8", "4 Rows x 2 Columns", 4}}) {
        frmSetPageCount dlg;
        dlg.Setup(c.rows, c.columns);
        EXPECT_EQ(dlg.windowTitle(), "Set Number Of Pages");
        EXPECT_EQ(dlg.ctComboPageCount()->count(), 9);
        EXPECT_EQ(dlg.ctComboPageCount()->currentText(), c.count) << c.rows << "x" << c.columns;
        EXPECT_EQ(dlg.ctcomboLayout()->currentText(), c.layout) << c.rows << "x" << c.columns;
        EXPECT_EQ(dlg.ctcomboLayout()->count(), c.layoutItems);
        EXPECT_EQ(dlg.ctcomboLayout()->isEnabled(), c.layoutItems > 0);
    }
}

TEST(SetPageCount, GridOfCountAndLayout)
{
    struct Case
    {
        long n;
        int layout;
        long rows, columns;
    };
    // Layout 0 is one column, 1 one row, 2 the grid with the fewer rows and 3 the one with more,
    // so 8 gives 2 x 4 or 4 x 2; a count of 1 takes -1.
    for (const Case &c : {Case{1, -1, 1, 1}, Case{6, 0, 6, 1}, Case{6, 1, 1, 6}, Case{4, 2, 2, 2}, Case{6, 2, 2, 3},
                          Case{6, 3, 3, 2}, Case{8, 2, 2, 4}, Case{8, 3, 4, 2}, Case{9, 2, 3, 3}, Case{7, 1, 1, 7}}) {
        long rows = 0, columns = 0;
        ASSERT_TRUE(frmSetPageCount::GridOf(c.n, c.layout, rows, columns)) << c.n << " " << c.layout;
        EXPECT_EQ(rows, c.rows) << c.n << " " << c.layout;
        EXPECT_EQ(columns, c.columns) << c.n << " " << c.layout;
        EXPECT_LE(rows * columns, 9);
    }
    long rows = 0, columns = 0;
    // A count of 5 has no grid and 0 has no layout at all, so GridOf reports failure.
    EXPECT_FALSE(frmSetPageCount::GridOf(5, 2, rows, columns));
    EXPECT_FALSE(frmSetPageCount::GridOf(0, 0, rows, columns));
}

TEST(SetPageCount, ChoosingACountAndOk)
{
    frmSetPageCount dlg;
    dlg.Setup(1, 1);
    EXPECT_FALSE(dlg.LayoutLabel()->isEnabled());
    dlg.ctComboPageCount()->setCurrentIndex(5);
    // setCurrentIndex does not emit activated, so the test emits it to act as a user choice; the
    // layout box then enables with "Vertically" chosen, giving six rows of one column.
    Q_EMIT dlg.ctComboPageCount()->activated(5); // the user picks "6"
    EXPECT_TRUE(dlg.LayoutLabel()->isEnabled());
    EXPECT_EQ(dlg.ctcomboLayout()->currentText(), "Vertically");
    dlg.Command1(0)->click();
    EXPECT_FALSE(dlg.PRV_Cancel);
    EXPECT_EQ(dlg.PRV_RowNumber, 6);
    EXPECT_EQ(dlg.PRV_ColNumber, 1);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    frmSetPageCount other;
    other.Setup(2, 2);
    other.Command1(1)->click();
    EXPECT_TRUE(other.PRV_Cancel);
}

TEST(SetPageCount, ButtonsSitCentredAboveTheBottom)
{
    frmSetPageCount dlg;
    dlg.Setup(1, 1);
    QPushButton *ok = dlg.Command1(0), *cancel = dlg.Command1(1);
    // The buttons end 20 pixels above the dialog's bottom, stand 25 pixels apart and have matching
    // side margins within a pixel.
    EXPECT_EQ(ok->geometry().bottom() + 1, dlg.height() - 20);
    EXPECT_EQ(cancel->x() - (ok->x() + ok->width()), 25);
    EXPECT_NEAR(ok->x(), dlg.width() - (cancel->x() + cancel->width()), 1);
}
