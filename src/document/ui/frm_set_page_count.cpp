/*
 * Builds a dialog for choosing how many pages (1 to 9) a category has and how they are arranged.
 * Setup fills the count list and the layout list from an existing grid; picking a count refills
 * the layout list; OK turns the count and layout item back into rows and columns. The static
 * helpers share one index scheme: item 0 is vertical (n rows by 1 column), item 1 horizontal (1
 * row by n columns), and items 2 and 3 are the grids in the order LayoutItems lists them. The
 * results go to PRV_RowNumber, PRV_ColNumber and PRV_Cancel.
 */
#include "document/ui/frm_set_page_count.h"

#include "shell/core/app_paths.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {
// Layout measures in pixels (twips / 15).
constexpr int ButtonBottomGap = 300 / TwipsPerPixel;
constexpr int ButtonGap = 375 / TwipsPerPixel;
constexpr int ButtonWidth = 89;
constexpr int ButtonHeight = 23;
} // namespace

frmSetPageCount::frmSetPageCount(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Set Number Of Pages"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_countLabel = new QLabel(QStringLiteral("Number Of Pages:"), this);
    m_count = new QComboBox(this);
    m_count->setObjectName(QStringLiteral("ctComboPageCount"));
    m_layoutLabel = new QLabel(QStringLiteral("Page Layout:"), this);
    m_layout = new QComboBox(this);
    m_layout->setObjectName(QStringLiteral("ctcomboLayout"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_ok->setDefault(true);
    m_countLabel->setGeometry(15, 17, 110, 20);
    m_count->setGeometry(130, 15, 160, 23);
    m_layoutLabel->setGeometry(15, 52, 110, 20);
    m_layout->setGeometry(130, 50, 160, 23);
    for (QPushButton *b : {m_ok, m_cancel})
        b->resize(ButtonWidth, ButtonHeight);
    setFixedSize(305, 135);
    setTabOrder(m_count, m_layout);
    setTabOrder(m_layout, m_ok);
    setTabOrder(m_ok, m_cancel);
    connect(m_count, &QComboBox::activated, this, &frmSetPageCount::PageCountChosen);
    connect(m_ok, &QPushButton::clicked, this, &frmSetPageCount::OkClicked);
    connect(m_cancel, &QPushButton::clicked, this, &frmSetPageCount::reject);
    PlaceButtons();
}

// Counts 2, 3, 5 and 7 get only the two line layouts; for example 6 gives four items.
QStringList frmSetPageCount::LayoutItems(long pageCount)
{
    if (pageCount <= 1)
        return {};
    QStringList items{QStringLiteral("Vertically"), QStringLiteral("Horizontally")};
    switch (pageCount) {
    case 4: items << QStringLiteral("2 Rows x 2 Columns"); break;
    case 6: items << QStringLiteral("2 Rows x 3 Columns") << QStringLiteral("3 Rows x 2 Columns"); break;
    case 8: items << QStringLiteral("2 Rows x 4 Columns") << QStringLiteral("4 Rows x 2 Columns"); break;
    case 9: items << QStringLiteral("3 Rows x 3 Columns"); break;
    default: break;
    }
    return items;
}

// Example: 3 rows by 2 columns gives n = 6, neither side is 1 and rows is not 2, so item 3, "3
// Rows x 2 Columns"; 2 by 3 and 3 by 3 give item 2.
int frmSetPageCount::LayoutItemOfGrid(long rows, long columns)
{
    const long n = rows * columns;
    if (n <= 1)
        return -1;
    if (columns == 1)
        return 0;
    if (rows == 1)
        return 1;
    // For 6 and 8 pages item 3 is the grid with more than two rows.
    if ((n == 6 || n == 8) && rows != 2)
        return 3;
    return 2;
}

bool frmSetPageCount::GridOf(long n, int layout, long &rows, long &columns)
{
    // One page is a grid whatever the layout index, because its layout list is empty and the index
    // is -1.
    if (n == 1) {
        rows = columns = 1;
        return true;
    }
    // A count of 0 also arrives here when the count text is empty or not a number, since toLong
    // returns 0 then.
    if (n < 1 || n > 9)
        return false;
    if (layout == 0) {
        rows = n, columns = 1;
        return true;
    }
    if (layout == 1) {
        rows = 1, columns = n;
        return true;
    }
    if (n == 4 && layout == 2) {
        rows = columns = 2;
        return true;
    }
    if (n == 6 && (layout == 2 || layout == 3)) {
        rows = layout == 2 ? 2 : 3, columns = layout == 2 ? 3 : 2;
        return true;
    }
    if (n == 8 && (layout == 2 || layout == 3)) {
        rows = layout == 2 ? 2 : 4, columns = layout == 2 ? 4 : 2;
        return true;
    }
    if (n == 9 && layout == 2) {
        rows = columns = 3;
        return true;
    }
    // Pairs with no grid, such as 5 pages with item 2, or any count above 1 with index -1.
    return false;
}

void frmSetPageCount::FillLayoutList(long pageCount)
{
    m_layout->clear();
    m_layout->setEditText(QString());
    const QStringList items = LayoutItems(pageCount);
    m_layout->addItems(items);
    // With 0 or 1 page there is nothing to choose, so the list and its label are greyed out.
    m_layout->setEnabled(!items.isEmpty());
    m_layoutLabel->setEnabled(!items.isEmpty());
}

void frmSetPageCount::Setup(long rows, long columns)
{
    const long n = rows * columns;
    FillLayoutList(n);
    m_count->clear();
    // The items are "1" to "9" in order, so count n sits at index n - 1.
    m_count->addItems(QStringLiteral("1,2,3,4,5,6,7,8,9").split(QLatin1Char(',')));
    m_count->setCurrentIndex(n >= 1 && n <= 9 ? int(n - 1) : -1);
    // For a single page the list is empty, so no layout index is set.
    if (n >= 2)
        m_layout->setCurrentIndex(LayoutItemOfGrid(rows, columns));
}

void frmSetPageCount::PageCountChosen(int index)
{
    // Index 0 holds "1", so index + 1 is the page count.
    FillLayoutList(index + 1);
    // Selects the first layout so OK finds a grid without a further choice.
    if (m_layout->count() > 0)
        m_layout->setCurrentIndex(0);
}

void frmSetPageCount::OkClicked()
{
    // Reads the count from the shown text, not from the index.
    const long n = m_count->currentText().trimmed().toLong();
    long rows = 0, columns = 0;
    if (!GridOf(n, m_layout->currentIndex(), rows, columns))
        return; // no grid chosen yet: the dialog stays open
    PRV_RowNumber = rows;
    PRV_ColNumber = columns;
    PRV_Cancel = false;
    accept();
}

void frmSetPageCount::reject()
{
    PRV_Cancel = true;
    QDialog::reject();
}

void frmSetPageCount::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    PlaceButtons();
}

void frmSetPageCount::PlaceButtons()
{
    // Keeps both buttons centred above the bottom edge; it runs from the constructor and after
    // every resize.
    const int top = height() - ButtonBottomGap - ButtonHeight;
    const int left = (width() - (2 * ButtonWidth + ButtonGap)) / 2;
    m_ok->move(left, top);
    m_cancel->move(left + ButtonWidth + ButtonGap, top);
}
