// print-page PRINTER: one Documents page (a room, its dimension, texts and a hatch) printed
// through the print dialog and its print run on the named printer, as a user prints it.
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "output/model/printer_access.h"
#include "output/ui/frm_printer_page_selection.h"
#include "output/ui/printer_qt.h"
#include "platform/vd/vd.h"
#include "platform/view/drawing_control.h"
#include "shell/core/options.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A lone "--help" exits with 0; no printer, or "--help" with more arguments, exits with 2.
    if (argc < 2 || QByteArray(argv[1]) == "--help") {
        std::printf("Usage: print-page PRINTER [--to-file FILE.pdf]\nPrints one Documents page through the print "
                    "dialog's print run; --to-file sends the printer's pages to a PDF file instead.\n");
        return argc == 2 ? 0 : 2;
    }
    const QString printer = QString::fromLocal8Bit(argv[1]);
    vd::installViewServices();
    InstallQtPrinterSystem();
    // --to-file counts only as exactly the second and third arguments; any other extra arguments
    // are ignored and the page goes to the printer.
    if (argc == 4 && QByteArray(argv[2]) == "--to-file") {
        const QString file = QString::fromLocal8Bit(argv[3]);
        // Every printer the run asks for, whatever its name, writes its pages as PDF to the same
        // file.
        MakePrinterForName = [file](const QString &name) -> std::unique_ptr<QPrinter> {
            auto p = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(file);
            return p;
        };
    }
    ResetPrinterServices();
    // Each message is printed and answered with 6 at once, with nobody asked.
    PrinterServices.ShowMessage = [](const QString &prompt, long, const QString &title) {
        std::printf("message: %s: %s\n", qPrintable(title), qPrintable(prompt));
        return 6L;
    };

    vd::Document &main = MainDrawing();
    main.clear();
    // Every page category, 1 to PageCategoryCount, gets a one-by-one page grid, so each category
    // holds a single page.
    for (int c = 1; c <= PageCategoryCount; ++c) {
        PageInfo info = CreatedPageInfo();
        info.Columns = 1;
        info.Rows = 1;
        PageInfos[size_t(c)] = info;
    }
    const QString layer = GetCategoryLayerName(2, 0);
    main.layers().add(layer);
    // The layer and paper rectangles are made for category 2, the category the entities below are
    // drawn on and printed from.
    CreatePaperRectangles(2);
    auto room = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &main));
    // A closed five-by-four rectangle: the last vertex repeats the first.
    room->setVertices({{1, 1, 0}, {6, 1, 0}, {6, 5, 0}, {1, 5, 0}, {1, 1, 0}});
    room->setFillMode(12);
    room->setHatchBlock(QStringLiteral("ANSI31"));
    room->setHatchScale(0.05);
    room->setFillColor(vd::Color::rgb(0, 0, 0));
    room->setFillBkColor(vd::Color::rgb(255, 255, 255));
    room->setPenColor(vd::Color::rgb(0, 0, 0));
    room->setLayerName(layer);
    room->setLabel(QStringLiteral("2,0,-1"));
    main.add(room);
    auto text = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &main));
    text->setTextString(QStringLiteral("Quorvel print test: Kitchen"));
    text->setInsertionPoint({1, 7});
    text->setHeight(0.25);
    text->setPenColor(vd::Color::rgb(0, 0, 0));
    text->setLayerName(layer);
    text->setLabel(QStringLiteral("2,0,-7"));
    main.add(text);
    auto dim = vd::entityCast<vd::DimensionEnt>(vd::createEntity(vd::EntityKind::Dimension, &main));
    // The dimension spans the room's top edge, from x 1 to 6, just above it at y 5.5, with its
    // line at y 6; its text is set rather than measured.
    dim->setDefPoint1({1, 5.5});
    dim->setDefPoint2({6, 5.5});
    dim->setLinePosition({1, 6});
    dim->setDimText(QStringLiteral("10' - 0\""));
    dim->setPenColor(vd::Color::rgb(0, 0, 0));
    dim->setLayerName(layer);
    dim->setLabel(QStringLiteral("2,0,-5"));
    main.add(dim);

    // The category names no installed printer: the dialog takes the printer's own paper and
    // margins, as for a new project (the script makes PRINTER the default).
    CategoryPrinterSettings[2] = {};
    // Clearing the printer name here and the category's settings above leaves the dialog to fill
    // them in.
    PageInfos[2].PrinterName = QString();
    // Only bit 1 is set, the value 2.
    PageInfos[2].PageSelectionBits = 1 << 1;
    // The printers and their trays are listed first, so the output shows what the dialog could
    // choose from.
    for (const InstalledPrinter &p : InstalledPrinters()) {
        std::printf("printer: %s (%s)\n", qPrintable(p.DeviceName), qPrintable(p.DriverName));
        for (const PrinterBin &b : p.Bins)
            std::printf("  tray %ld: %s [%s]\n", b.Code, qPrintable(b.Name), qPrintable(b.Keyword));
    }
    frmPrinterPageSelection dialog;
    dialog.Setup(0);
    dialog.show();
    // Clicking the dialog's first command button starts the print run without user input.
    dialog.Command1(0)->click();
    // Reading the cleared category settings back shows the printer and paper the dialog chose.
    std::printf("printer used: %s, paper %s\n", qPrintable(CategoryPrinterSettings[2].PrinterName),
                qPrintable(CategoryPrinterSettings[2].PaperName));
    std::printf("pages printed: %ld\n", dialog.Run().PagesPrinted());
    // Exits with 0 only when the run printed exactly one page.
    return dialog.Run().PagesPrinted() == 1 ? 0 : 1;
}
