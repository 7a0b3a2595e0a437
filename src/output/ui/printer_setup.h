#pragma once
#include <QDialog>

#include "output/model/printer_access.h"

class QComboBox;
class QRadioButton;
class QLabel;

// The print setup dialog: printer, paper, paper source and orientation of an installed
// printer. Setup takes the choice to start from; PRV_Choice holds the result.
class frmPrintSetup : public QDialog
{
    Q_OBJECT
public:
    explicit frmPrintSetup(QWidget *parent = nullptr);
    void Setup(const PrintSetupChoice &choice);

    bool PRV_Canceled = true;
    PrintSetupChoice PRV_Choice;

    QComboBox *PrinterList() const { return m_printer; }
    QComboBox *PaperList() const { return m_paper; }
    QComboBox *SourceList() const { return m_source; }
    QRadioButton *Portrait() const { return m_portrait; }
    QRadioButton *Landscape() const { return m_landscape; }

private:
    void FillPrinter(int index, long paperCode, long binCode);
    void Accept();

    std::vector<InstalledPrinter> m_printers;
    QComboBox *m_printer = nullptr;
    QComboBox *m_paper = nullptr;
    QComboBox *m_source = nullptr;
    QLabel *m_driver = nullptr;
    QLabel *m_where = nullptr;
    QRadioButton *m_portrait = nullptr;
    QRadioButton *m_landscape = nullptr;
};

// The print setup dialog as the printer access shows it.
bool ShowPrintSetupWindow(PrintSetupChoice &choice);
