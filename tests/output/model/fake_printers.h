/*
 * Stands in for the printer system in tests by returning copies of two public fields, a printer
 * list and a default name, which a test may overwrite before handing the object on.
 */
#pragma once
#include "output/model/printer_access.h"

// Printers for tests: a laser with Letter and A4 and two bins, a plotter with one paper.
class FakePrinters : public PrinterSystem
{
public:
    std::vector<InstalledPrinter> Printers() const override { return printers; }
    QString DefaultPrinterName() const override { return defaultName; }

    // The current paper code 1 and bin code 7 match the first entries of its paper and bin lists.
    // Each paper entry is a code, a name, a width and height, and four more numbers.
    static InstalledPrinter Laser()
    {
        InstalledPrinter p;
        p.DeviceName = "Office Laser";
        p.DriverName = "laser";
        p.Port = "usb://laser";
        p.PaperCode = 1;
        p.BinCode = 7;
        p.Orientation = 1;
        p.Papers = {{1, "Letter", 8.5, 11, 0.25, 0.2, 0.25, 0.2}, {9, "A4", 8.27, 11.69, 0.25, 0.25, 0.25, 0.25}};
        p.Bins = {{7, "Automatically Select"}, {4, "Manual Feed"}};
        return p;
    }
    // Has one paper and no bins, so its bin code 0 names no entry in its bin list.
    static InstalledPrinter Plotter()
    {
        InstalledPrinter p;
        p.DeviceName = "Plotter";
        p.DriverName = "plot";
        p.Port = "lpd://plotter";
        p.PaperCode = 24;
        p.BinCode = 0;
        p.Orientation = 2;
        p.Papers = {{24, "D", 22, 34, 0.5, 0.5, 0.5, 0.5}};
        return p;
    }

    // Laser comes first and matches defaultName.
    std::vector<InstalledPrinter> printers{Laser(), Plotter()};
    QString defaultName = "Office Laser";
};
