#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Printer access: what the print dialog, the paper dialog and the print run learn about
// the installed printers (papers and bins with their codes and names, the current
// printer's settings, its smallest margins), the printer to fall back on, and the print
// setup dialog. Nothing is printed here.
//
// Paper codes are the usual numbering of paper sizes (1 Letter, 5 Legal, 9 A4, ...; 256
// and above for a printer's own sizes); bin codes likewise (1 upper, 2 lower, 4 manual,
// 7 automatic, ...). Orientation 1 portrait, 2 landscape.

struct PrinterPaper
{
    long Code = 0;
    QString Name;
    double Width = 0, Height = 0; // inches, portrait
    // The borders the printer cannot print on, inches, portrait sense.
    double MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
};

struct PrinterBin
{
    long Code = 0;
    QString Name{};
    // The printing system's own name of the tray (CUPS "media-source"), "" when none.
    QString Keyword{};
};

// One installed printer with its capabilities and its own current settings.
struct InstalledPrinter
{
    QString DeviceName;
    QString DriverName;
    QString Port;
    long PaperCode = 0;
    long BinCode = 0;
    long Orientation = 1;
    std::vector<PrinterPaper> Papers;
    std::vector<PrinterBin> Bins;
};

// The printers of the desktop. The window layer installs the real one; without it no
// printer is installed (tests install their own).
class PrinterSystem
{
public:
    virtual ~PrinterSystem() = default;
    // In the system's order; entry 0 is the first.
    virtual std::vector<InstalledPrinter> Printers() const = 0;
    // The system's default printer; "" when there is none.
    virtual QString DefaultPrinterName() const = 0;
};
void SetPrinterSystem(std::shared_ptr<PrinterSystem> system);
const PrinterSystem &Printers();
std::vector<InstalledPrinter> InstalledPrinters();

// What the routines hand their callers (maps onto the printer fields of a page setup).
struct PrinterInformation
{
    QString DeviceName;
    QString Port;
    long Orientation = 0;
    QString PaperName;
    long PaperIndex = 0;
    long BinIndex = 0;
    QString BinName;
    float PaperWidth = 0, PaperHeight = 0; // inches, portrait
    float MinMarginX = 0, MinMarginY = 0;
    float LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;
};

// What the print setup dialog shows and returns.
struct PrintSetupChoice
{
    QString PrinterName;
    QString DriverName;
    QString Port;
    long PaperCode = 0;
    long BinCode = 0;
    long Orientation = 1;
};

struct PrinterAccessServices
{
    // The program's message box (flags and result codes of ShowMessageBox).
    std::function<long(const QString &prompt, long flags, const QString &title)> ShowMessage;
    // The print setup dialog on the choice; true when the user confirmed it.
    std::function<bool(PrintSetupChoice &choice)> ShowPrintSetupDialog;
    PrinterAccessServices();
};
extern PrinterAccessServices PrinterServices;
void ResetPrinterServices();

// Capability lists of a printer by device name (the port is not needed to find it);
// empty when the printer is unknown or reports none. Names are cut to their fixed field
// widths (64 characters a paper name, 24 a bin name).
std::vector<long> GetPrinterPaperIndexes(const QString &device, const QString &port);
QStringList GetPrinterPaperNames(const QString &device, const QString &port);
std::vector<long> GetPrinterBinIndexes(const QString &device, const QString &port);
QStringList GetPrinterBinNames(const QString &device, const QString &port);
QString GetPrinterPaperNameFromIndex(const QString &device, const QString &port, long code);
QString GetPrinterBinNameFromIndex(const QString &device, const QString &port, long code);

// The current printer, field by field: 0 when every field was read, -1 otherwise (the
// fields read so far stay filled). The margins are not touched.
long GetCurrentPrinterInfo(PrinterInformation &info);
// The current printer, else the system default, else the first installed printer that
// can be read; the four margins become the minimum margins in every case.
bool GetDefaultPrinterInfo(PrinterInformation &info);
// The print setup dialog on the printer of that name (the system default when it is not
// installed); true when the user confirmed it. The current printer then holds the choice.
bool ShowPrinterSetup(const QString &printerName, const QString &port, long paperCode, long binCode,
                      long orientation);
// Index (from 0) of the installed printer of that name, compared in upper case; -1 when none.
long FindPrinterIndex(const QString &name);
long InstalledPrinterCount();

// The current printer (tests and the print run).
struct CurrentPrinterState
{
    bool FollowDefault = true;
    bool HasDevice = false;
    InstalledPrinter Device; // with the current paper, bin and orientation
};
const CurrentPrinterState &CurrentPrinter();
// Makes an installed printer (by index) the current one with its own settings.
bool SelectCurrentPrinter(long index);
void ResetCurrentPrinter();
