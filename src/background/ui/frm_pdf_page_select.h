#pragma once
#include <QDialog>
#include <QRect>
#include <QString>

#include <array>
#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;
class QWidget;

namespace Poppler {
class Document;
}

// The PDF page picker: one page of a PDF file chosen with a preview and, when the caller
// asks, the DPI at which it will become a picture. The file stays open from Setup until
// OK, Cancel or the window's end. Settings: section "PDFPageSelect".
class frmPDFPageSelect : public QDialog
{
    Q_OBJECT

public:
    explicit frmPDFPageSelect(QWidget *parent = nullptr);
    ~frmPDFPageSelect() override;

    // 0 ready; -1 the file did not open (not a PDF, damaged or locked).
    long Setup(const QString &fileName, bool showDpi);

    long PRV_RetButton = 1;       // 0 OK, 1 Cancel (also the close box)
    long PRV_RetPageNumber = 1;   // 1-based
    long PRV_RetDPI = 96;         // 96, 150, 200, 250 or 300
    long PRV_RetPDFTotalPages = 0;

    void SetPageSelectControls();
    void RenderPDFPage();
    // Page navigation: 0 back, 1 forward.
    void cmdPageSelect_Click(int index);

    // Parts, for tests.
    QLabel *picPDF() const { return m_preview; }
    QLabel *lblPageNumber() const { return m_pageLabel; }
    QLabel *lblDescription() const { return m_description; }
    QWidget *picPageSelect() const { return m_navigator; }
    QWidget *picDPI() const { return m_dpiRow; }
    QToolButton *cmdPageSelect(int i) const { return m_pageButtons[size_t(i)]; }
    QRadioButton *ctoptImageDPI(int i) const { return m_dpiOptions[size_t(i)]; }
    QPushButton *Command1(int i) const { return m_buttons[size_t(i)]; }
    // The page's placement in the preview box after the last render (pixels).
    QRect PreviewPageRect() const { return m_pageRect; }

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void reject() override;

private:
    void Command1_Click(int index);
    void CloseFile();
    void Timer1_Timer();

    std::unique_ptr<Poppler::Document> m_pdf;
    bool m_showDpi = false;
    bool m_activated = false;
    bool m_setupDone = false;
    QRect m_pageRect;
    QLabel *m_preview = nullptr;
    QLabel *m_progress = nullptr;
    QWidget *m_navigator = nullptr;
    std::array<QToolButton *, 2> m_pageButtons{};
    QLabel *m_pageLabel = nullptr;
    QWidget *m_dpiRow = nullptr;
    std::array<QRadioButton *, 5> m_dpiOptions{};
    QLabel *m_description = nullptr;
    std::array<QPushButton *, 2> m_buttons{};
    QTimer *m_timer = nullptr;
};

// The option index of a DPI (96 0, 150 1, 200 2, 250 3, 300 4), -1 for any other value.
int DpiOptionIndex(long dpi);
// The stored "Image DPI" text as a DPI: a number clamped to 96..300.
long ClampedImageDpi(const QString &text);
