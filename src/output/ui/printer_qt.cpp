/*
 * Presents the desktop's CUPS printers, read through Qt print support, to the printer access, and
 * prints a drawing on one of them. Describe turns each available printer into papers with codes
 * and inch margins, plus trays from its CUPS media sources built by MediaSourceBins. The installed
 * system sits in one shared pointer, read by the printer access and by PrintDrawingOnPrinter,
 * which finds the CUPS keyword of the job's bin there. PrintDrawingOnPrinter sets paper,
 * orientation, margins and tray, then renders the job's window scaled to device pixels.
 */
#include "output/ui/printer_qt.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrintEngine>
#include <QPrinterInfo>
#include <QSet>

#include <cups/cups.h>

#include "platform/view/renderer.h"
#include "shell/core/log.h"

#include <cstring>

namespace {

// The installed system, empty until InstallQtPrinterSystem; RefreshInstalledPrinters does nothing
// before then.
std::shared_ptr<QtPrinterSystem> &Installed()
{
    static std::shared_ptr<QtPrinterSystem> system;
    return system;
}

// Paper codes below this are standard codes; codes a printer needs of its own are handed out from
// this value up.
constexpr long UserPaperCodes = 256;

struct SourceCode
{
    QPrinter::PaperSource source;
    long code;
    const char *name;
};
// Maps Qt's paper sources to bin codes both ways; anything unlisted gives 0 or -1 in the lookups
// below.
const SourceCode SourceCodes[] = {
    {QPrinter::OnlyOne, 1, "Only One"},      {QPrinter::Lower, 2, "Lower Tray"},
    {QPrinter::Middle, 3, "Middle Tray"},    {QPrinter::Manual, 4, "Manual Feed"},
    {QPrinter::Envelope, 5, "Envelope"},     {QPrinter::EnvelopeManual, 6, "Envelope Manual Feed"},
    {QPrinter::Auto, 7, "Automatically Select"}, {QPrinter::Tractor, 8, "Tractor"},
    {QPrinter::SmallFormat, 9, "Small Format"}, {QPrinter::LargeFormat, 10, "Large Format"},
    {QPrinter::LargeCapacity, 11, "Large Capacity"}, {QPrinter::Cassette, 14, "Cassette"},
    {QPrinter::FormSource, 15, "Form Source"},
};

// The media sources (trays) a CUPS printer offers: keyword and its localised name.
std::vector<std::pair<QString, QString>> CupsMediaSources(const QString &printerName)
{
    std::vector<std::pair<QString, QString>> sources;
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    const QByteArray name = printerName.toUtf8();
    cups_dest_t *dest = cupsGetDest(name.constData(), nullptr, count, dests);
    if (dest) {
        if (cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
            // An unknown printer, or one without a media-source attribute, gives an empty list.
            if (ipp_attribute_t *attr = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media-source")) {
                for (int i = 0; i < ippGetCount(attr); ++i) {
                    const char *keyword = ippGetString(attr, i, nullptr);
                    if (!keyword || !*keyword)
                        continue;
                    // The localised name may be null; it is kept as an empty string so
                    // MediaSourceBins shows the keyword instead.
                    const char *label = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, dest, info, "media-source", keyword);
                    sources.emplace_back(QString::fromUtf8(keyword), QString::fromUtf8(label ? label : ""));
                }
            }
            cupsFreeDestInfo(info);
        }
    }
    cupsFreeDests(count, dests);
    return sources;
}

InstalledPrinter Describe(const QPrinterInfo &info)
{
    InstalledPrinter p;
    p.DeviceName = info.printerName();
    p.DriverName = info.makeAndModel();
    p.Port = info.location().trimmed().isEmpty() ? QStringLiteral("CUPS") : info.location().trimmed();
    QPrinter printer(info, QPrinter::HighResolution);
    // A printer without a valid default size takes the size a new QPrinter starts with.
    const QPageSize defaultSize = info.defaultPageSize().isValid() ? info.defaultPageSize() : printer.pageLayout().pageSize();
    printer.setPageSize(defaultSize);
    // The minimum margins are read once, for the default paper, and given to every paper below.
    const QMarginsF borders = printer.pageLayout().minimumMargins();
    const double pointsPerInch = 72.0;
    const QPageLayout::Unit unit = printer.pageLayout().units();
    // Converts the layout's unit to inches; any other unit is treated as points.
    const double toInch = unit == QPageLayout::Point ? 1.0 / pointsPerInch
                          : unit == QPageLayout::Millimeter ? 1.0 / 25.4
                          : unit == QPageLayout::Inch ? 1.0
                                                      : 1.0 / pointsPerInch;
    long nextUserCode = UserPaperCodes;
    QList<QPageSize> sizes = info.supportedPageSizes();
    if (sizes.isEmpty() && defaultSize.isValid())
        sizes << defaultSize;
    // A code names one paper: variants of a standard size ("Letter (Borderless)") share its
    // number, so the standard code goes to the paper of the standard name (else the first)
    // and the others get codes of their own, or the paper chosen would come back as another.
    auto standardCode = [](const QPageSize &size) {
        // Qt's Windows paper id; ids of 0 or of 256 and above count as having no standard code.
        const int id = size.windowsId();
        return id > 0 && id < UserPaperCodes ? long(id) : 0L;
    };
    // First pass: the codes claimed by a paper carrying the standard name of its size.
    QSet<long> taken;
    for (const QPageSize &size : sizes)
        if (const long code = standardCode(size); code && size.name() == QPageSize(size.id()).name())
            taken.insert(code);
    QSet<long> given;
    // Example: "Letter (Borderless)" listed before "Letter", both with standard code c; the first
    // pass took c for "Letter", so the variant gets 256 and "Letter" gets c. Of two papers sharing
    // a code, neither with the standard name, the second gets the next own code.
    for (const QPageSize &size : sizes) {
        PrinterPaper paper;
        const long code = standardCode(size);
        const bool standardName = code && size.name() == QPageSize(size.id()).name();
        const bool free = code && !given.contains(code) && (standardName || !taken.contains(code));
        paper.Code = free ? code : nextUserCode++;
        given.insert(paper.Code);
        paper.Name = size.name();
        const QSizeF inches = size.size(QPageSize::Inch);
        paper.Width = std::min(inches.width(), inches.height());
        paper.Height = std::max(inches.width(), inches.height());
        paper.MarginLeft = borders.left() * toInch;
        paper.MarginTop = borders.top() * toInch;
        paper.MarginRight = borders.right() * toInch;
        paper.MarginBottom = borders.bottom() * toInch;
        p.Papers.push_back(paper);
        // The printer's paper code is that of the first paper equivalent to the default size, else
        // the first paper's, and 0 when there are none.
        if (size.isEquivalentTo(defaultSize) && p.PaperCode == 0)
            p.PaperCode = paper.Code;
    }
    if (p.PaperCode == 0 && !p.Papers.empty())
        p.PaperCode = p.Papers.front().Code;
    p.Bins = MediaSourceBins(CupsMediaSources(info.printerName()));
    // Without CUPS trays the printer still offers bin 7 with no keyword, so printing falls back to
    // Qt's Auto paper source.
    if (p.Bins.empty())
        p.Bins.push_back({7, QStringLiteral("Automatically Select"), QString()});
    p.BinCode = p.Bins.front().Code;
    p.Orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    return p;
}

} // namespace

std::function<std::unique_ptr<QPrinter>(const QString &)> MakePrinterForName;

void ResetMakePrinterForName()
{
    // Printers are made at high resolution; a name Qt does not know gives nullptr.
    MakePrinterForName = [](const QString &name) -> std::unique_ptr<QPrinter> {
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        if (info.isNull())
            return nullptr;
        return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    };
}

// A tray the printer does not name in words: its keyword made readable ("tray-2" is "Tray 2").
static QString MediaSourceCaption(const QString &keyword)
{
    // Other keywords are split at hyphens, empty parts dropped so each word has a first letter to
    // capitalise, and joined with spaces.
    if (keyword == QLatin1String("auto"))
        return QStringLiteral("Automatic");
    QStringList words = keyword.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    for (QString &w : words)
        w[0] = w[0].toUpper();
    return words.join(QLatin1Char(' '));
}

std::vector<PrinterBin> MediaSourceBins(const std::vector<std::pair<QString, QString>> &sources)
{
    static const struct
    {
        const char *keyword;
        long code;
    } known[] = {{"top", 1},     {"upper", 1},    {"main", 1},           {"bottom", 2},    {"lower", 2},
                 {"middle", 3},  {"manual", 4},   {"by-pass-tray", 4},   {"envelope", 5},  {"auto", 7},
                 {"tractor", 8}, {"large-capacity", 11}, {"alternate", 14}};
    std::vector<PrinterBin> bins;
    long next = 256;
    // Example: ("auto", ""), ("top", "Top"), ("upper", "") and ("tray-3", "") give 7 "Automatic",
    // 1 "Top", 256 "Upper" (1 is taken) and 257 "Tray 3".
    for (const auto &[keyword, label] : sources) {
        if (keyword.isEmpty())
            continue;
        long code = 0;
        for (const auto &k : known)
            if (keyword == QLatin1String(k.keyword))
                code = k.code;
        for (const PrinterBin &b : bins)
            if (b.Code == code)
                code = 0; // a second tray of one kind is the printer's own
        if (code == 0)
            code = next++;
        // A blank label, or one equal to the keyword, is replaced with the readable caption.
        bins.push_back({code, label.trimmed().isEmpty() || label == keyword ? MediaSourceCaption(keyword) : label, keyword});
    }
    return bins;
}

long BinCodeOfPaperSource(int source)
{
    for (const SourceCode &s : SourceCodes)
        if (int(s.source) == source)
            return s.code;
    return 0;
}

int PaperSourceOfBinCode(long code)
{
    for (const SourceCode &s : SourceCodes)
        if (s.code == code)
            return int(s.source);
    return -1;
}

QtPrinterSystem::QtPrinterSystem()
{
    Refresh();
}

void QtPrinterSystem::Refresh()
{
    // Replaces the list rather than merging, so removed printers disappear; the default name is
    // read afresh too.
    m_printers.clear();
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters())
        m_printers.push_back(Describe(info));
    m_default = QPrinterInfo::defaultPrinterName();
}

void InstallQtPrinterSystem()
{
    // Only sets the default maker when none is set, so a maker a test installed beforehand stays.
    if (!MakePrinterForName)
        ResetMakePrinterForName();
    Installed() = std::make_shared<QtPrinterSystem>();
    SetPrinterSystem(Installed());
}

void RefreshInstalledPrinters()
{
    if (Installed())
        Installed()->Refresh();
}

bool PrintDrawingOnPrinter(QPrinter &printer, const vd::Document &drawing, const PrintJob &job)
{
    WriteLog(StandardLog(), QStringLiteral("Print Drawing On Printer"));
    WriteLog(DetailLog(), QStringLiteral("    - Printer: ") + job.PrinterName + QStringLiteral(", Paper: ") + job.PaperName);
    // The paper: the printer's own size of that name or code, else the size itself.
    QPageSize size;
    // A code from 1 to 255 is read as a Windows paper id; if that fails or names another paper
    // than the job's (trimmed, ignoring case), a standard size of that name is searched; failing
    // both, positive width and height in inches make a custom size. Otherwise the printer keeps
    // its paper.
    if (job.PaperIndex > 0 && job.PaperIndex < UserPaperCodes)
        size = QPageSize(QPageSize::id(int(job.PaperIndex)));
    if (!size.isValid() || size.name().compare(job.PaperName.trimmed(), Qt::CaseInsensitive) != 0) {
        const QPageSize byName = [&] {
            for (int id = 0; id < QPageSize::LastPageSize; ++id) {
                const QPageSize candidate{QPageSize::PageSizeId(id)};
                if (candidate.name().compare(job.PaperName.trimmed(), Qt::CaseInsensitive) == 0)
                    return candidate;
            }
            return QPageSize();
        }();
        if (byName.isValid())
            size = byName;
    }
    if (!size.isValid() && job.PaperWidth > 0 && job.PaperHeight > 0)
        size = QPageSize(QSizeF(job.PaperWidth, job.PaperHeight), QPageSize::Inch, job.PaperName);
    if (size.isValid())
        printer.setPageSize(size);
    printer.setPageOrientation(job.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // With full page off, drawing starts at the printable area, set by the job's margins in
    // inches: X for left and right, Y for top and bottom.
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(job.MinMarginX, job.MinMarginY, job.MinMarginX, job.MinMarginY), QPageLayout::Inch);
    // The tray by its CUPS keyword (the print engine's CUPS options); otherwise Qt's own sources.
    QString keyword;
    // The keyword of the job's bin on the installed printer of this name; the last matching bin
    // wins, and an unknown printer or bin leaves it empty.
    if (Installed()) {
        for (const InstalledPrinter &p : Installed()->Printers())
            if (p.DeviceName == printer.printerName())
                for (const PrinterBin &b : p.Bins)
                    if (b.Code == job.BinIndex)
                        keyword = b.Keyword;
    }
    if (!keyword.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat && printer.printEngine()) {
        // The print engine key used here for its CUPS option list; existing options are kept and
        // the tray ones appended as name, value pairs.
        constexpr auto CupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
        QStringList options = printer.printEngine()->property(CupsOptions).toStringList();
        // Queues with a driver take the tray from the media collection, driverless ones from
        // media-source: name it in both.
        options << QStringLiteral("media-source") << keyword << QStringLiteral("media-col")
                << QStringLiteral("{media-source=%1}").arg(keyword);
        printer.printEngine()->setProperty(CupsOptions, options);
    } else {
        // Bins without a keyword map to Qt's paper source by code; a code missing from the table,
        // or a non-native output such as PDF, leaves the source alone.
        const int source = PaperSourceOfBinCode(job.BinIndex);
        if (source >= 0 && printer.outputFormat() == QPrinter::NativeFormat)
            printer.setPaperSource(QPrinter::PaperSource(source));
    }

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double dpi = printer.resolution();
    vd::ViewMapping mapping;
    // Device pixels per drawing unit: e.g. 600 dpi at 1 mm per unit gives 600 / 25.4 ≈ 23.62.
    mapping.scale = dpi * job.MillimetersPerUnit / 25.4;
    mapping.ox = -job.WindowX1 * mapping.scale;
    mapping.oy = job.WindowY2 * mapping.scale;
    // The window's size in device pixels, rounded up: 100 units wide at that scale is ceil(2362.2)
    // = 2363.
    const QRect window(0, 0, int(std::ceil((job.WindowX2 - job.WindowX1) * mapping.scale)),
                       int(std::ceil((job.WindowY2 - job.WindowY1) * mapping.scale)));
    painter.setClipRect(window);
    vd::RenderOptions options;
    options.antialias = true;
    options.selectionLook = false;
    options.grips = false;
    vd::Renderer renderer(const_cast<vd::Document &>(drawing));
    renderer.render(painter, mapping, window, options);
    return painter.end();
}
