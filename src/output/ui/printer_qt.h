#pragma once
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "output/model/print_run.h"
#include "output/model/printer_access.h"

class QPrinter;

// The desktop's printers (CUPS through Qt print support) as the printer access sees them,
// and the drawing printed on a printer.
//
// Linux has no printer ports: a printer's port is its location, or "CUPS" when it has
// none. Print support does not list a printer's paper sources, so each printer offers
// the one bin "Automatically Select".
// The unprintable borders are the printer's minimum margins for its default paper.
class QtPrinterSystem : public PrinterSystem
{
public:
    QtPrinterSystem();
    std::vector<InstalledPrinter> Printers() const override { return m_printers; }
    QString DefaultPrinterName() const override { return m_default; }
    // Reads the printers again (a dialog that lists them calls it when it opens).
    void Refresh();

private:
    std::vector<InstalledPrinter> m_printers;
    QString m_default;
};

// Puts the desktop's printers behind the printer access.
void InstallQtPrinterSystem();
void RefreshInstalledPrinters();

// Makes the printer of that name ready to print; nullptr when it is not installed. Tests
// replace it with a printer that writes a PDF file.
extern std::function<std::unique_ptr<QPrinter>(const QString &printerName)> MakePrinterForName;
void ResetMakePrinterForName();

// Prints a drawing's window at the job's scale on the printer: its paper, orientation and
// bin are set from the job, the window's corner (x1, y2) on the printable area's top-left.
// False when the printer could not be started.
bool PrintDrawingOnPrinter(QPrinter &printer, const vd::Document &drawing, const PrintJob &job);

// Bin codes for Qt's paper sources and back (0 when there is none).
// The trays of a printer from its media sources (keyword, name): the well-known keywords take
// the usual bin codes (auto 7, manual 4, top 1, ...), the printer's own ones 256 and up; a
// blank name shows the keyword.
std::vector<PrinterBin> MediaSourceBins(const std::vector<std::pair<QString, QString>> &sources);
long BinCodeOfPaperSource(int source);
int PaperSourceOfBinCode(long code);
