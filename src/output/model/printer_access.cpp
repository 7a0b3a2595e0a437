/*
 * Answers questions about the installed printers through a replaceable PrinterSystem and keeps one
 * current printer, with its own paper, bin and orientation, in file-level state. Until
 * SetPrinterSystem installs a system, NoPrinters reports no printers and no default. The current
 * printer starts out following the system default: the first read through Device looks that
 * default up, SelectCurrentPrinter pins an installed printer and stops following, and
 * ShowPrinterSetup writes the dialog's choice back into it. Capability lookups go by device name
 * on each call, and the message box and setup dialog go through PrinterServices, whose defaults
 * log and decline.
 */
#include "output/model/printer_access.h"

#include "shell/core/log.h"

#include <utility>

namespace {

// The system used when none is installed: no printers and an empty default name.
class NoPrinters : public PrinterSystem
{
public:
    std::vector<InstalledPrinter> Printers() const override { return {}; }
    QString DefaultPrinterName() const override { return {}; }
};

// A function-local static, so the slot is built on first use whatever the order of static
// initialization.
std::shared_ptr<PrinterSystem> &SystemSlot()
{
    static std::shared_ptr<PrinterSystem> system = std::make_shared<NoPrinters>();
    return system;
}

// The current printer shared by every routine here; ResetCurrentPrinter and SetPrinterSystem set
// it back to its defaults.
CurrentPrinterState Current;

// Field widths the paper and bin names are cut to.
constexpr int PaperNameWidth = 64;
constexpr int BinNameWidth = 24;

// Compares device names trimmed and in upper case and copies the first match; an empty or blank
// name never matches. Example: " office " finds "Office".
bool FindInstalled(const QString &device, InstalledPrinter &out)
{
    const QString wanted = device.trimmed().toUpper();
    if (wanted.isEmpty())
        return false;
    for (const InstalledPrinter &p : InstalledPrinters()) {
        if (p.DeviceName.trimmed().toUpper() == wanted) {
            out = p;
            return true;
        }
    }
    return false;
}

// Follow-default switched on: the current printer becomes the system's default printer.
void FollowDefaultPrinter()
{
    // The flag is set before the lookup, so it stays on when no default is found; the device is
    // then cleared with HasDevice false, and Device looks again on its next call.
    Current.FollowDefault = true;
    InstalledPrinter p;
    if (FindInstalled(Printers().DefaultPrinterName(), p)) {
        Current.Device = p;
        Current.HasDevice = true;
    } else {
        Current.Device = {};
        Current.HasDevice = false;
    }
}

// Looks the default up lazily, only when no device is held and following is on.
const InstalledPrinter &Device()
{
    if (!Current.HasDevice && Current.FollowDefault)
        FollowDefaultPrinter();
    return Current.Device;
}

// The first paper of that code in the printer's list, or null.
const PrinterPaper *FindPaper(const InstalledPrinter &p, long code)
{
    for (const PrinterPaper &paper : p.Papers)
        if (paper.Code == code)
            return &paper;
    return nullptr;
}

// Logs the message and answers 1.
long DefaultAnswer(const QString &prompt, long, const QString &title)
{
    WriteLog(StandardLog(), QStringLiteral("    - Message: ") + title + QStringLiteral(": ") + prompt);
    return 1;
}

} // namespace

PrinterAccessServices PrinterServices;

PrinterAccessServices::PrinterAccessServices()
{
    ShowMessage = DefaultAnswer;
    ShowPrintSetupDialog = [](PrintSetupChoice &) { return false; };
}

// Puts back the logging message box and a setup dialog that declines.
void ResetPrinterServices()
{
    PrinterServices = PrinterAccessServices();
}

void SetPrinterSystem(std::shared_ptr<PrinterSystem> system)
{
    // A null system falls back to NoPrinters; the current printer is reset so that it follows the
    // new system's default.
    SystemSlot() = system ? std::move(system) : std::make_shared<NoPrinters>();
    ResetCurrentPrinter();
}

const PrinterSystem &Printers()
{
    return *SystemSlot();
}

std::vector<InstalledPrinter> InstalledPrinters()
{
    return Printers().Printers();
}

long InstalledPrinterCount()
{
    return long(InstalledPrinters().size());
}

// Unlike FindInstalled, names are not trimmed here, so " Office" does not find "Office".
long FindPrinterIndex(const QString &name)
{
    const QString wanted = name.toUpper();
    const std::vector<InstalledPrinter> printers = InstalledPrinters();
    for (size_t i = 0; i < printers.size(); ++i)
        if (printers[i].DeviceName.toUpper() == wanted)
            return long(i);
    return -1;
}

// Finds the printer by name alone; the port argument is ignored.
std::vector<long> GetPrinterPaperIndexes(const QString &device, const QString &)
{
    InstalledPrinter p;
    std::vector<long> codes;
    if (FindInstalled(device, p))
        for (const PrinterPaper &paper : p.Papers)
            codes.push_back(paper.Code);
    return codes;
}

QStringList GetPrinterPaperNames(const QString &device, const QString &)
{
    InstalledPrinter p;
    QStringList names;
    if (FindInstalled(device, p))
        for (const PrinterPaper &paper : p.Papers)
            names << paper.Name.left(PaperNameWidth);
    return names;
}

std::vector<long> GetPrinterBinIndexes(const QString &device, const QString &)
{
    InstalledPrinter p;
    std::vector<long> codes;
    if (FindInstalled(device, p))
        for (const PrinterBin &bin : p.Bins)
            codes.push_back(bin.Code);
    return codes;
}

QStringList GetPrinterBinNames(const QString &device, const QString &)
{
    InstalledPrinter p;
    QStringList names;
    if (FindInstalled(device, p))
        for (const PrinterBin &bin : p.Bins)
            names << bin.Name.left(BinNameWidth);
    return names;
}

namespace {
// Pairs the two lists by position and returns the name at the index of the first matching code;
// empty when the code is absent or the name list is shorter.
QString NameFromCode(const std::vector<long> &codes, const QStringList &names, long code)
{
    if (codes.empty() || names.isEmpty())
        return {};
    for (size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == code)
            return qsizetype(i) < names.size() ? names[qsizetype(i)] : QString();
    }
    return {};
}
} // namespace

QString GetPrinterPaperNameFromIndex(const QString &device, const QString &port, long code)
{
    return NameFromCode(GetPrinterPaperIndexes(device, port), GetPrinterPaperNames(device, port), code);
}

QString GetPrinterBinNameFromIndex(const QString &device, const QString &port, long code)
{
    return NameFromCode(GetPrinterBinIndexes(device, port), GetPrinterBinNames(device, port), code);
}

// Returns -1 at the first missing piece: blank device or port, paper code or orientation 0 or
// less, a paper or bin name not found, paper not in the list, or zero width or height. A bin code
// of 0 or less is allowed and leaves BinName as it was.
long GetCurrentPrinterInfo(PrinterInformation &info)
{
    const InstalledPrinter &p = Device();
    info.DeviceName = p.DeviceName;
    if (info.DeviceName.trimmed().isEmpty())
        return -1;
    info.Port = p.Port;
    if (info.Port.trimmed().isEmpty())
        return -1;
    info.PaperIndex = p.PaperCode;
    if (info.PaperIndex <= 0)
        return -1;
    info.BinIndex = p.BinCode;
    info.Orientation = p.Orientation;
    if (info.Orientation <= 0)
        return -1;
    info.PaperName = GetPrinterPaperNameFromIndex(info.DeviceName, info.Port, info.PaperIndex);
    if (info.PaperName.trimmed().isEmpty())
        return -1;
    if (info.BinIndex > 0) {
        info.BinName = GetPrinterBinNameFromIndex(info.DeviceName, info.Port, info.BinIndex);
        if (info.BinName.trimmed().isEmpty())
            return -1;
    }
    const PrinterPaper *paper = FindPaper(p, p.PaperCode);
    if (!paper)
        return -1;
    // Example: landscape 8.5 x 11 paper, left and right margins 0.25, top and bottom 0.2: page 11
    // x 8.5, horz 11 - 0.4 = 10.6, vert 8.5 - 0.5 = 8.0, so MinMarginX 0.2 and MinMarginY 0.25;
    // the swap then stores the portrait sides, 8.5 and 11.
    const bool landscape = info.Orientation == 2;
    // The page as it prints, then the printable size on each axis.
    const double pageW = landscape ? paper->Height : paper->Width;
    const double pageH = landscape ? paper->Width : paper->Height;
    const double horz = landscape ? paper->Height - paper->MarginTop - paper->MarginBottom
                                  : paper->Width - paper->MarginLeft - paper->MarginRight;
    const double vert = landscape ? paper->Width - paper->MarginLeft - paper->MarginRight
                                  : paper->Height - paper->MarginTop - paper->MarginBottom;
    info.PaperWidth = float(pageW);
    if (info.PaperWidth == 0)
        return -1;
    info.PaperHeight = float(pageH);
    if (info.PaperHeight == 0)
        return -1;
    info.MinMarginX = float((pageW - horz) / 2);
    info.MinMarginY = float((pageH - vert) / 2);
    if (landscape)
        std::swap(info.PaperWidth, info.PaperHeight);
    return 0;
}

// Tries the current printer, then the followed default, then each installed printer in turn by
// selecting it; the last one tried stays current even when none could be read. The margins come
// from whatever minimum margins info holds at the end.
bool GetDefaultPrinterInfo(PrinterInformation &info)
{
    bool ok = GetCurrentPrinterInfo(info) == 0;
    if (!ok) {
        FollowDefaultPrinter();
        ok = GetCurrentPrinterInfo(info) == 0;
    }
    if (!ok) {
        const std::vector<InstalledPrinter> printers = InstalledPrinters();
        for (size_t i = 0; i < printers.size() && !ok; ++i) {
            SelectCurrentPrinter(long(i));
            ok = GetCurrentPrinterInfo(info) == 0;
        }
    }
    info.LeftMargin = info.RightMargin = info.MinMarginX;
    info.TopMargin = info.BottomMargin = info.MinMarginY;
    return ok;
}

// Starts from the default, or printer 0 when there is none, then applies the named printer with
// the orientation (anything but 2 becomes 1), the paper and a positive bin code; an unknown name
// keeps the default. Following stops before the dialog, so these settings stay even when the
// dialog is declined.
bool ShowPrinterSetup(const QString &printerName, const QString &, long paperCode, long binCode, long orientation)
{
    const std::vector<InstalledPrinter> printers = InstalledPrinters();
    if (printers.empty()) {
        PrinterServices.ShowMessage(QStringLiteral("You do not have any printers installed on this computer."), 48,
                                    QStringLiteral("No Printers Find"));
        return false;
    }
    FollowDefaultPrinter();
    if (Current.Device.DeviceName.isEmpty())
        SelectCurrentPrinter(0);
    const long index = FindPrinterIndex(printerName);
    if (index >= 0) {
        SelectCurrentPrinter(index);
        Current.Device.Orientation = orientation == 2 ? 2 : 1;
        Current.Device.PaperCode = paperCode;
        if (binCode > 0)
            Current.Device.BinCode = binCode;
    }
    PrintSetupChoice choice;
    choice.PrinterName = Current.Device.DeviceName;
    choice.DriverName = Current.Device.DriverName;
    choice.Port = Current.Device.Port;
    choice.PaperCode = Current.Device.PaperCode;
    choice.BinCode = Current.Device.BinCode;
    choice.Orientation = Current.Device.Orientation;
    Current.FollowDefault = false;
    if (!PrinterServices.ShowPrintSetupDialog(choice))
        return false;
    // A different printer chosen in the dialog is selected with its own settings, and the dialog's
    // orientation, paper and bin then override them; a name that is not installed keeps the
    // previous device but still takes those values.
    if (choice.PrinterName.toUpper() != Current.Device.DeviceName.toUpper()) {
        const long chosen = FindPrinterIndex(choice.PrinterName);
        if (chosen >= 0)
            SelectCurrentPrinter(chosen);
    }
    Current.Device.Orientation = choice.Orientation;
    Current.Device.PaperCode = choice.PaperCode;
    Current.Device.BinCode = choice.BinCode;
    return true;
}

const CurrentPrinterState &CurrentPrinter()
{
    // Reading Device first runs any pending default lookup before the state is returned.
    Device();
    return Current;
}

// Copies the printer with its own paper, bin and orientation and stops following the default; an
// out-of-range index leaves the current printer unchanged.
bool SelectCurrentPrinter(long index)
{
    const std::vector<InstalledPrinter> printers = InstalledPrinters();
    if (index < 0 || size_t(index) >= printers.size())
        return false;
    Current.Device = printers[size_t(index)];
    Current.HasDevice = true;
    Current.FollowDefault = false;
    return true;
}

void ResetCurrentPrinter()
{
    Current = CurrentPrinterState();
}
