#pragma once
#include <QDialog>

#include <array>
#include <memory>
#include <vector>

#include "output/model/print_run.h"

class CancelOnlyInput;
class QCheckBox;
class QFrame;
class QLabel;
class QPrinter;
class QPushButton;
class QToolButton;
class QWidget;

namespace vd {
class DrawingView;
}

// The print dialog: the pages to print of each page category (the print selection bits of
// PageInfos), each category's printer (CategoryPrinterSettings), a preview of one page,
// and the print run over the selected pages.
class frmPrinterPageSelection : public QDialog
{
    Q_OBJECT
public:
    explicit frmPrinterPageSelection(QWidget *parent = nullptr);
    ~frmPrinterPageSelection() override;

    // Setup type 0 shows all six categories. Empty printer entries take the category's
    // page setup.
    void Setup(long setup_type);

    void SetupControls(long print_category);
    void SetTotalCategoryPagesSelectedLabel(long cat_type, long total_value);
    void SetTotalPagesSelectedLabel();
    void SetPrintSelectAllCaption(long category);
    void UpdatePrintButtonState();
    void SetCategoryPrinterCaption(long category, const QString &printer_name, const QString &paper_name,
                                  long orientation);
    void SelectAllPrintCategoryPages(long category, bool select);
    void HighlightPrintPage(long category, long page);
    void PrinterSetup(long category);
    void PrintSelectedPages();
    void ScrollStrip(long category, long direction);

    PrintRun &Run() { return *m_run; }
    vd::DrawingView *VDPro1() const { return m_view; }

    // Controls, for tests.
    QCheckBox *PageCheckBox(long category, long page) const;
    QLabel *PageLabel(long category, long page) const;
    QWidget *picScroll(long category) const { return m_cat[size_t(category)].scroll; }
    QWidget *picDisplayPages(long category) const { return m_cat[size_t(category)].strip; }
    QToolButton *cmdLeftScrollButton(long category) const { return m_cat[size_t(category)].left; }
    QToolButton *cmdRightScrollButton(long category) const { return m_cat[size_t(category)].right; }
    QPushButton *ctcmdSelectAll(long category) const { return m_cat[size_t(category)].selectAll; }
    QPushButton *ctcmdPrinterSetup(long category) const { return m_cat[size_t(category)].setup; }
    QLabel *lblTotalPagesSelected(long category) const { return category == 0 ? m_total : m_cat[size_t(category)].count; }
    QLabel *lblPrinterName(long category) const { return m_cat[size_t(category)].printer; }
    QLabel *lblPreviewName() const { return m_previewName; }
    QPushButton *Command1(int i) const { return m_buttons[size_t(i)]; }
    long HighlightedCategory() const { return m_highCategory; }
    long HighlightedPage() const { return m_highPage; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct CategoryControls
    {
        QFrame *frame = nullptr;
        QLabel *caption = nullptr;
        QWidget *strip = nullptr;
        QWidget *scroll = nullptr;
        QToolButton *left = nullptr;
        QToolButton *right = nullptr;
        QPushButton *selectAll = nullptr;
        QLabel *count = nullptr;
        QPushButton *setup = nullptr;
        QLabel *printer = nullptr;
        std::vector<QLabel *> labels;     // index = page (0 unused)
        std::vector<QCheckBox *> checks; // index = page (0 unused)
    };

    void BuildCategoryFrame(long category, const QRect &geometry);
    void PageChecked(long category, long page, bool checked);
    void ZoomPreview(int button);
    // Closes the dialog now, or once the page being built or the job being printed is done.
    void CloseWhenIdle();

    long m_setupType = 0;
    bool m_activated = false;
    long m_highCategory = 0, m_highPage = 0;
    std::array<CategoryControls, 7> m_cat;
    QLabel *m_total = nullptr;
    std::array<QPushButton *, 2> m_buttons{};
    QFrame *m_previewFrame = nullptr;
    QLabel *m_previewName = nullptr;
    vd::DrawingView *m_view = nullptr;
    std::unique_ptr<PrintRun> m_run;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<CancelOnlyInput> m_printing; // while the selected pages print
    bool m_closeWhenIdle = false;
};
