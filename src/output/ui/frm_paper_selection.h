#pragma once
#include <optional>
#include <QDialog>
#include <QWidget>

#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The page picture of the paper dialog: the page with its shadow, the margin frame and
// the size of the work area.
class PaperSampleView : public QWidget
{
    Q_OBJECT
public:
    explicit PaperSampleView(QWidget *parent = nullptr) : QWidget(parent) {}
    void SetPage(double width, double height, long orientation, long measurementType, double left, double right,
                 double top, double bottom);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_width = 0, m_height = 0, m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
    long m_orientation = 1, m_type = 0;
};

// The paper selection dialog: a generic paper of the paper table (source 0) or the paper
// of a printer (source 1), orientation and margins, with a picture of the page. The
// caller calls Setup, shows it modally and reads PRV_Canceled and the PRV_Return fields.
class frmPaperSelection : public QDialog
{
    Q_OBJECT
public:
    explicit frmPaperSelection(QWidget *parent = nullptr);

    // paper_margins: top, bottom, left, right. load_marginstype 1 takes the table entry's
    // margins, 2 the given ones, any other none.
    void Setup(long measurement_scale, const QString &printer_name, const QString &printer_port,
               const QString &paper_name, long paper_index, long paper_binindex, const QString &paper_binname,
               double paper_width, double paper_height, long paper_orientation, const std::array<float, 4> &paper_margins,
               double min_marginx, double min_marginy, long load_marginstype);

    bool PRV_Canceled = true;
    QString PRV_ReturnPrinterName, PRV_ReturnPrinterPort, PRV_ReturnPaperName, PRV_ReturnPaperBinName;
    long PRV_ReturnPaperIndex = 0, PRV_ReturnPaperBinIndex = 0, PRV_ReturnOrientation = 1;
    float PRV_ReturnPaperWidth = 0, PRV_ReturnPaperHeight = 0;
    float PRV_ReturnLeftMargin = 0, PRV_ReturnRightMargin = 0, PRV_ReturnTopMargin = 0, PRV_ReturnBottomMargin = 0;
    float PRV_ReturnMinMarginX = 0, PRV_ReturnMinMarginY = 0;

    // Controls, for tests.
    QRadioButton *ctoptPaperSource(int i) const { return m_source[size_t(i)]; }
    QRadioButton *ctOptOrientation(int i) const { return m_orientation[size_t(i)]; }
    QComboBox *ctCombo2() const { return m_paperList; }
    QLineEdit *txtPaperSize(int i) const { return m_size[size_t(i)]; }
    QLineEdit *txtMargin(int i) const { return m_margin[size_t(i)]; }
    QLabel *lblPrinterInfo(int i) const { return m_printerInfo[size_t(i)]; }
    QPushButton *ctcmdBrowsePrinters() const { return m_browse; }
    QPushButton *Command1(int i) const { return m_buttons[size_t(i)]; }
    QFrame *picFrame(int i) const { return m_frames[size_t(i)]; }
    PaperSampleView *picPaperSample() const { return m_sample; }
    long CurrentSource() const { return m_current; }

    void SetReturnInfo(long source_type);
    void SetCustomPaperInfo(double new_width, double new_height, double margin_left, double margin_right,
                           double margin_top, double margin_bottom);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct SourceValues
    {
        QString PrinterName, Port, PaperName, BinName;
        long PaperIndex = 0, BinIndex = 0, Orientation = 1;
        float Width = 0, Height = 0;
        float Top = 0, Bottom = 0, Left = 0, Right = 0;
        float MinX = 0, MinY = 0;
    };

    QFrame *MakeFrame(int index, const QString &caption, const QRect &geometry);
    bool Millimeters() const { return m_scale != 0; }
    void FillComboBoxWithPageSizes();
    int GetListBoxIndexFromPaperName(const QString &paper_name) const;
    void SelectPaperInList(long index);
    void PaperSourceChosen(long s);
    void OrientationChosen(long o);
    void SelectTablePaper(long index, long loadType, const std::array<float, 4> &margins = {});
    void ShowPaperSizeTexts();
    void ShowMarginTexts(long source);
    void ReadMarginTexts(long source);
    void ValidateMarginText(long source, int box);
    void MarginBoxLeft(int box);
    void SizeBoxLeft();
    // Takes a typed size or margin (SetValueBoxRule), or refuses what is no number the box
    // holds with the message saying why.
    std::optional<QString> TakeTypedBox(QLineEdit *box);
    void BrowsePrinters();
    void ShowPrinterInfo();
    void EnablePrinterControls();
    void RedrawPageExample(long source);
    void CheckOrientationQuietly(long orientation);

    std::array<SourceValues, 2> m_values;
    long m_current = 0;
    long m_scale = 0;
    bool m_listBusy = false;

    std::array<QFrame *, 6> m_frames{};
    std::array<QLabel *, 6> m_captions{};
    std::array<QRadioButton *, 2> m_source{};
    std::array<QRadioButton *, 3> m_orientation{};
    QComboBox *m_paperList = nullptr;
    std::array<QLineEdit *, 2> m_size{};
    std::array<QLineEdit *, 3> m_margin{};
    QLabel *m_sizeUnit = nullptr;
    std::array<QLabel *, 3> m_marginUnit{};
    std::array<QLabel *, 10> m_printerInfo{};
    QPushButton *m_browse = nullptr;
    std::array<QPushButton *, 2> m_buttons{};
    PaperSampleView *m_sample = nullptr;
};
