/*
 * Shows the print setup window: a printer list, the chosen printer's type and location, its papers
 * and trays, and the orientation. Setup fills it from a choice and selects the named printer;
 * picking another printer refills papers and trays with that printer's defaults. Accept copies the
 * selection into PRV_Choice and clears PRV_Canceled, which ShowPrintSetupWindow checks before
 * handing the choice back.
 */
#include "output/ui/printer_setup.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/dialogs/dialog_util.h"

frmPrintSetup::frmPrintSetup(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Print Setup"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont(8.25));
    auto *layout = new QVBoxLayout(this);

    auto *printerBox = new QGroupBox(QStringLiteral("Printer"), this);
    auto *printerForm = new QFormLayout(printerBox);
    m_printer = new QComboBox(printerBox);
    m_printer->setMinimumWidth(260);
    m_driver = new QLabel(printerBox);
    m_where = new QLabel(printerBox);
    printerForm->addRow(QStringLiteral("Name:"), m_printer);
    printerForm->addRow(QStringLiteral("Type:"), m_driver);
    printerForm->addRow(QStringLiteral("Where:"), m_where);
    layout->addWidget(printerBox);

    auto *row = new QHBoxLayout;
    auto *paperBox = new QGroupBox(QStringLiteral("Paper"), this);
    auto *paperForm = new QFormLayout(paperBox);
    m_paper = new QComboBox(paperBox);
    m_source = new QComboBox(paperBox);
    paperForm->addRow(QStringLiteral("Size:"), m_paper);
    paperForm->addRow(QStringLiteral("Source:"), m_source);
    row->addWidget(paperBox, 1);
    auto *orientationBox = new QGroupBox(QStringLiteral("Orientation"), this);
    auto *orientationLayout = new QVBoxLayout(orientationBox);
    m_portrait = new QRadioButton(QStringLiteral("Portrait"), orientationBox);
    m_landscape = new QRadioButton(QStringLiteral("Landscape"), orientationBox);
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);
    row->addWidget(orientationBox);
    layout->addLayout(row);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmPrintSetup::Accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Picking another printer by hand preselects that printer's own default paper and bin, since
    // the old codes may not exist there.
    connect(m_printer, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && size_t(index) < m_printers.size())
            FillPrinter(index, m_printers[size_t(index)].PaperCode, m_printers[size_t(index)].BinCode);
    });
}

void frmPrintSetup::Setup(const PrintSetupChoice &choice)
{
    PRV_Choice = choice;
    // The printers are read on each Setup; combo rows match m_printers indexes because both come
    // from this list in order.
    m_printers = InstalledPrinters();
    // Blocks the change handler while filling, so the printer defaults do not replace the choice's
    // paper and bin; FillPrinter below uses the choice's codes instead.
    const QSignalBlocker block(m_printer);
    m_printer->clear();
    // A printer name matching none, compared ignoring case, leaves the first printer selected.
    int current = 0;
    for (size_t i = 0; i < m_printers.size(); ++i) {
        m_printer->addItem(m_printers[i].DeviceName);
        if (m_printers[i].DeviceName.compare(choice.PrinterName, Qt::CaseInsensitive) == 0)
            current = int(i);
    }
    m_printer->setCurrentIndex(current);
    // With no printers FillPrinter is skipped, as it reads an entry of the list.
    if (!m_printers.empty())
        FillPrinter(current, choice.PaperCode, choice.BinCode);
    (choice.Orientation == 2 ? m_landscape : m_portrait)->setChecked(true);
}

void frmPrintSetup::FillPrinter(int index, long paperCode, long binCode)
{
    const InstalledPrinter &p = m_printers[size_t(index)];
    m_driver->setText(p.DriverName);
    m_where->setText(p.Port);
    m_paper->clear();
    // When no paper matches the code, the first item stays selected, as QComboBox selects it when
    // it is added to an empty list.
    for (const PrinterPaper &paper : p.Papers) {
        m_paper->addItem(paper.Name, qlonglong(paper.Code));
        if (paper.Code == paperCode)
            m_paper->setCurrentIndex(m_paper->count() - 1);
    }
    m_source->clear();
    for (const PrinterBin &bin : p.Bins) {
        m_source->addItem(bin.Name, qlonglong(bin.Code));
        if (bin.Code == binCode)
            m_source->setCurrentIndex(m_source->count() - 1);
    }
}

void frmPrintSetup::Accept()
{
    const int index = m_printer->currentIndex();
    if (index >= 0 && size_t(index) < m_printers.size()) {
        PRV_Choice.PrinterName = m_printers[size_t(index)].DeviceName;
        PRV_Choice.DriverName = m_printers[size_t(index)].DriverName;
        PRV_Choice.Port = m_printers[size_t(index)].Port;
    }
    // Codes come from the items' data; an empty list gives invalid data, read as 0.
    PRV_Choice.PaperCode = m_paper->currentData().toLongLong();
    PRV_Choice.BinCode = m_source->currentData().toLongLong();
    PRV_Choice.Orientation = m_landscape->isChecked() ? 2 : 1;
    PRV_Canceled = false;
    accept();
}

// Returns false and leaves choice unchanged unless Accept ran; otherwise choice takes the dialog's
// copy, printer name, driver and port included.
bool ShowPrintSetupWindow(PrintSetupChoice &choice)
{
    frmPrintSetup dialog(QApplication::activeWindow());
    dialog.Setup(choice);
    CentreOnScreen(&dialog);
    dialog.exec();
    if (dialog.PRV_Canceled)
        return false;
    choice = dialog.PRV_Choice;
    return true;
}
