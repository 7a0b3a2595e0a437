#pragma once
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

// "Set Number Of Pages": the number of pages (1 to 9) of a category and how they are laid
// out. The caller calls Setup(rows, columns), shows it modally and reads PRV_Cancel,
// PRV_RowNumber and PRV_ColNumber.
class frmSetPageCount : public QDialog
{
    Q_OBJECT
public:
    explicit frmSetPageCount(QWidget *parent = nullptr);

    void Setup(long rows, long columns);

    long PRV_RowNumber = 0;
    long PRV_ColNumber = 0;
    bool PRV_Cancel = false;

    QComboBox *ctComboPageCount() const { return m_count; }
    QComboBox *ctcomboLayout() const { return m_layout; }
    QLabel *LayoutLabel() const { return m_layoutLabel; }
    QPushButton *Command1(int index) const { return index == 0 ? m_ok : m_cancel; }

    // The layout choices for a page count ("Vertically", "Horizontally", then the grids of
    // that count); none for 1 page or less.
    static QStringList LayoutItems(long pageCount);
    // The layout item of a grid; -1 for none (1 page or less).
    static int LayoutItemOfGrid(long rows, long columns);
    // Rows and columns for a page count and a layout item; false when the pair gives no grid.
    static bool GridOf(long pageCount, int layoutItem, long &rows, long &columns);

public Q_SLOTS:
    // Cancel, Esc and the window's close box.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void FillLayoutList(long pageCount);
    void PageCountChosen(int index);
    void OkClicked();
    void PlaceButtons();

    QComboBox *m_count = nullptr;
    QComboBox *m_layout = nullptr;
    QLabel *m_countLabel = nullptr;
    QLabel *m_layoutLabel = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
