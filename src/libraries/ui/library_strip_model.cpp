/*
 * Holds the shared state of the library strip and its sub-library pop-up, and the layout
 * arithmetic both use. LoadMainLibraryCells turns the opened main library drawing into
 * MainLibraryCells, all hidden. ArrangeMainLibraryCells then shows and places the cells an
 * organizer code names, so it must come after a load. The position lookups, scroll steps and
 * offset clamps map mouse and pixel values onto that arrangement, and StoreMainLibraryStripOffset
 * writes the scroll position into the project. On the pop-up side, LoadSubLibraryData fills
 * SymbolInfoList, the cell and centre routines map its view, and FormatSymbolSizeText builds a
 * size row's text.
 */
#include "libraries/ui/library_strip_model.h"

#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/project_info.h"
#include "document/model/property_records.h"
#include "document/model/version_info.h"
#include "libraries/model/library_files.h"
#include "libraries/model/library_names.h"
#include "plan/model/circuits.h"
#include "platform/qvl/measure.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

LoadedLibraryStateRecord LoadedLibraryState;
LibraryStripLayoutRecord MainLibraryLayout;
std::vector<MainLibraryCell> MainLibraryCells;
QVector<SymbolInfo> SymbolInfoList;

void ResetLoadedLibraryState()
{
    // A fresh record is built and the two recorded file sizes and the strip offset are copied into
    // it, so only those three survive the reset.
    LoadedLibraryStateRecord fresh;
    fresh.LibFileSize = LoadedLibraryState.LibFileSize;
    fresh.CacheFileSize = LoadedLibraryState.CacheFileSize;
    fresh.StripOffset = LoadedLibraryState.StripOffset;
    LoadedLibraryState = fresh;
}

MainLibraryCellLabel ParseMainLibraryCellLabel(const QString &label)
{
    const QString comma = QStringLiteral(",");
    MainLibraryCellLabel l;
    // The numeric fields of the comma-separated label are rounded to the nearest whole number, and
    // the fifth field is kept as text.
    l.MainCategory = std::lround(GETVALUEFROMSTRINGBYPOSITION(label, 1, comma));
    l.SubCategory = std::lround(GETVALUEFROMSTRINGBYPOSITION(label, 2, comma));
    l.ItemType = std::lround(GETVALUEFROMSTRINGBYPOSITION(label, 3, comma));
    l.LastIndex = std::lround(GETVALUEFROMSTRINGBYPOSITION(label, 4, comma));
    l.SymbolName = GetDelimitedField(label, 5, comma).trimmed();
    return l;
}

MainLibraryCellLabel ReadMainLibraryCellLabel(long cell)
{
    // A cell number out of 1..size, or a cell without an icon, gives the default label: every
    // number 0 and an empty name.
    if (cell < 1 || cell > long(MainLibraryCells.size()) || !MainLibraryCells[size_t(cell - 1)].Icon)
        return {};
    return ParseMainLibraryCellLabel(MainLibraryCells[size_t(cell - 1)].Icon->label());
}

void ResetSymbolInfoList()
{
    LoadedLibraryState.SymbolCount = 0;
    SymbolInfoList.clear();
}

// ---------------------------------------------------------------------------------------
// The main strip

long GetMainLibraryPositionAt(double x, double pitch, long shownCells)
{
    // Negative or non-finite x gives 0, as does a pitch below 1; the negated test also rejects a
    // NaN pitch.
    if (x < 0 || !(pitch >= 1) || !std::isfinite(x))
        return 0;
    const double whole = std::floor(x);
    if (whole > 1e15)
        return 0;
    // The pitch is truncated to a whole number before dividing. For example, pitch 40 and x 85
    // give 85 / 40 = 2, so position 3; with only 2 cells shown the result is 0.
    const long position = long(qint64(whole) / qint64(pitch)) + 1;
    return position > shownCells ? 0 : position;
}

long GetMainLibraryPositionAt(double x)
{
    return GetMainLibraryPositionAt(x, MainLibraryLayout.MainCellPitch, LoadedLibraryState.ShownCells);
}

long FindMainLibraryCellAtPosition(long position)
{
    // Hidden cells have position 0, so asking for position 0 returns the first hidden cell.
    for (size_t i = 0; i < MainLibraryCells.size(); ++i)
        if (MainLibraryCells[i].Position == position)
            return long(i) + 1;
    return 0;
}

long FindMainLibraryCellByCode(long code)
{
    for (size_t i = 0; i < MainLibraryCells.size(); ++i)
        if (MainLibraryCells[i].Code == code)
            return long(i) + 1;
    return 0;
}

namespace {
vd::Pt InsertionPointOf(const vd::EntityPtr &e)
{
    // A null entity gives the origin. Inserts and texts use their own insertion point; any other
    // entity uses its box's lower-left corner, or the origin when the box is empty.
    if (!e)
        return {};
    if (e->kind() == vd::EntityKind::Insert)
        return static_cast<const vd::InsertEnt &>(*e).insertionPoint();
    if (e->kind() == vd::EntityKind::Text)
        return static_cast<const vd::TextEnt &>(*e).insertionPoint();
    const vd::Box b = e->bbox();
    return b.isEmpty() ? vd::Pt{} : vd::Pt{b.xmin, b.ymin};
}

void SetShown(const vd::EntityPtr &e, bool shown)
{
    // The shown state is carried in the highlight value: 0 for shown, 2 for hidden.
    if (e)
        e->setHighLight(shown ? 0 : 2);
}
} // namespace

long LoadMainLibraryCells(vd::Document &strip)
{
    MainLibraryCells.clear();
    const int n = strip.count();
    // Only inserts become cells. The entity right after an insert becomes its caption whatever its
    // kind, so an insert followed by another insert takes that insert as its caption as well as
    // making it a cell.
    for (int i = 0; i < n; ++i) {
        const vd::EntityPtr e = strip.entityAt(i);
        if (e->kind() != vd::EntityKind::Insert)
            continue;
        MainLibraryCell cell;
        cell.Icon = e;
        cell.Code = std::lround(GETVALUEFROMSTRINGBYPOSITION(e->label(), 3, QStringLiteral(",")));
        const vd::Pt ip = InsertionPointOf(e);
        cell.IconX = ip.x;
        cell.IconY = ip.y;
        // The caption places recorded here, in file order, become the caption slots that
        // ArrangeMainLibraryCells hands out by position.
        if (i + 1 < n) {
            cell.Caption = strip.entityAt(i + 1);
            const vd::Pt cp = InsertionPointOf(cell.Caption);
            cell.CaptionX = cp.x;
            cell.CaptionY = cp.y;
        }
        SetShown(cell.Icon, false);
        SetShown(cell.Caption, false);
        MainLibraryCells.push_back(cell);
    }
    return long(MainLibraryCells.size());
}

long ArrangeMainLibraryCells(const QString &code)
{
    // Every cell is hidden and unplaced before anything is shown, so a blank code leaves the strip
    // empty with ShownCells 0.
    LoadedLibraryState.OrganizerCode = code;
    LoadedLibraryState.ShownCells = 0;
    for (MainLibraryCell &c : MainLibraryCells) {
        c.Position = 0;
        SetShown(c.Icon, false);
        SetShown(c.Caption, false);
    }
    if (code.trimmed().isEmpty())
        return 0;
    const double P = MainLibraryLayout.MainCellPitch;
    const double bottom = MainLibraryLayout.IconBottom;
    // Each character's UTF-16 code unit is taken as an item type; for example, 'A' selects the
    // cell whose Code is 65.
    for (const QChar ch : code) {
        const long index = FindMainLibraryCellByCode(ch.unicode());
        // A library named twice is shown once.
        if (index == 0 || MainLibraryCells[size_t(index - 1)].Position != 0)
            continue;
        const long k = ++LoadedLibraryState.ShownCells;
        MainLibraryCell &cell = MainLibraryCells[size_t(index - 1)];
        cell.Position = k;
        if (cell.Icon) {
            // Centred in its cell by its box, whatever the block's base point.
            const vd::Box b = cell.Icon->bbox();
            if (!b.isEmpty()) {
                // For example, with pitch 40, cell 2, a 30 by 20 icon and IconBottom 5, the box's
                // lower-left corner goes to (45, 15).
                const vd::Pt target{(k - 1) * P + (P - b.width()) / 2, bottom + (P - b.height()) / 2};
                cell.Icon->move({b.xmin, b.ymin}, target);
            }
            SetShown(cell.Icon, true);
        }
        if (cell.Caption) {
            // The caption goes to the place recorded for the k-th cell in file order, not to its
            // own original place. Since each cell is shown at most once, k never exceeds the
            // number of cells.
            const MainLibraryCell &place = MainLibraryCells[size_t(std::min<long>(k, long(MainLibraryCells.size())) - 1)];
            const vd::Pt from = InsertionPointOf(cell.Caption);
            cell.Caption->move(from, {place.CaptionX, place.CaptionY});
            SetShown(cell.Caption, true);
        }
    }
    return LoadedLibraryState.ShownCells;
}

long MainLibraryScrollStep(long index, long pictureLeft, long pictureWidth, long panelWidth, long buttonWidth,
                           long stepPixels)
{
    // For the left button, the picture moves right only while its left edge is left of
    // buttonWidth. With button 25, left -10 and step 40, the step shortens to 35, so the edge
    // lands at 25.
    long a = stepPixels;
    if (index == 0) {
        if (buttonWidth > pictureLeft) {
            if (buttonWidth < pictureLeft + a)
                a = buttonWidth - pictureLeft;
            return a;
        }
        return 0;
    }
    // For the right button, with panel 300, button 25, left -15 and width 300, the right edge is
    // 285 against a limit of 275. The step shortens to 10 and is returned as -10.
    const long limit = panelWidth - buttonWidth;
    if (pictureLeft + pictureWidth > limit) {
        if (limit > pictureLeft + pictureWidth - a)
            a = pictureLeft + pictureWidth - limit;
        return -a;
    }
    return 0;
}

long ClampMainLibraryOffset(long offset, long pictureWidth, long panelWidth, long buttonWidth)
{
    // An offset of 0 means no stored position, so the picture starts just right of the left
    // button.
    if (offset == 0)
        return buttonWidth;
    // Taking the minimum keeps the low bound at or below the high bound, as std::clamp needs. A
    // picture that fits (width 200 in panel 300) is pinned at 25; a picture of width 500 may range
    // from -225 to 25.
    const long lowest = std::min(panelWidth - buttonWidth - pictureWidth, buttonWidth);
    return std::clamp(offset, lowest, buttonWidth);
}

void StoreMainLibraryStripOffset(long offset)
{
    const long main = CurrentCategory.MainCategory, sub = CurrentCategory.SubCategory;
    const QString circuit = CurrentCategory.CircuitName.trimmed();
    const vd::Document &drawing = MainDrawing();
    // A circuit category with a named circuit stores the offset in that circuit's value of the
    // circuit record. Every other case stores it in part 3 of key "1" of the sub-category record.
    // A missing record stores nothing.
    if (IsCircuitCategory(main, sub) && !circuit.isEmpty()) {
        const vd::EntityPtr record = GetMainPropertyObjectProcedure(drawing, GetCircuitPropertiesID(sub));
        // A circuit the record does not hold gets no entry made up.
        if (record && record->xprops().find(circuit))
            SetObjectXProperty(record, circuit, QString::number(offset), false, CircuitStripPositionPart,
                               CircuitRecordDelimiter());
        return;
    }
    const vd::EntityPtr record = GetMainPropertyObjectProcedure(drawing, GetSubCategoryPropertiesName(main, sub));
    if (record)
        SetObjectXProperty(record, QStringLiteral("1"), QString::number(offset), false, 3, RecordPartDelimiter());
}

bool LibraryStripEditingAllowed() { return ProjectEditingAllowed(); }

// ---------------------------------------------------------------------------------------
// The sub-library pop-up

long GetSubLibraryCellAt(double centerY, double viewHeight, double y, long symbolCount, long visibleRows, double cellSize)
{
    if (!(cellSize >= 1) || !std::isfinite(y) || !std::isfinite(centerY) || !std::isfinite(viewHeight) || std::fabs(y) > 1e12)
        return 0;
    // The top row is the visible cell with the highest number. With viewHeight 100, centerY 20 and
    // cell 10, top is (100 - 30) / 10 = 7; y 65 gives cell 7, and with 5 rows cells 3 to 7 are
    // accepted.
    const long top = std::lround((std::floor(viewHeight) - std::floor(viewHeight / 2 - centerY)) / cellSize);
    const long d = long(qint64(std::floor(y)) / qint64(cellSize)) + 1;
    if (d < 1 || d > symbolCount || d < top - visibleRows + 1 || d > top)
        return 0;
    return d;
}

double ScrollSubLibraryCenter(long index, double centerY, double viewHeight, long symbolCount, long visibleRows, double cellSize)
{
    // Index 0 raises the centre one cell until it reaches half the view height. Index 1 lowers it
    // until it reaches that height minus the hidden rows' height; with view 100, 20 symbols and 5
    // rows, the low end is 50 - 150 = -100.
    const double c = std::floor(centerY);
    if (index == 0) {
        if (c < std::floor(viewHeight / 2))
            return centerY + cellSize;
    } else if (c > std::floor(viewHeight / 2 - double(symbolCount - visibleRows) * cellSize)) {
        return centerY - cellSize;
    }
    return centerY;
}

long LoadSubLibraryData(const QString &librariesFolder, const QString &libraryName)
{
    LoadedLibraryStateRecord &s = LoadedLibraryState;
    s.SubLibraryName = libraryName;
    const QString datPath = LibraryDataFilePath(librariesFolder, libraryName);
    LibraryDataHeader header;
    const ErrorInfo e = ReadLibraryDataHeader(datPath, header);
    // Each failure logs the reason and empties the records. The file sizes already copied from the
    // header stay set.
    const auto fail = [](long code, const QString &why) {
        LogLine(QStringLiteral("    - ") + why);
        ResetSymbolInfoList();
        return code;
    };
    if (!e.ok())
        return fail(-1, e.Description);
    // Counts and sizes are stored before they are checked, so they reflect the header even when a
    // later check fails.
    s.SymbolCount = header.RecordCount;
    s.LibFileSize = header.IconFileSize;
    s.CacheFileSize = header.CacheFileSize;
    if (header.RecordCount < 1 || header.IconFileSize < 1 || header.CacheFileSize <= 0)
        return fail(-1, QStringLiteral("The library data file %1 has no records or no file sizes.").arg(datPath));
    // A count the file cannot hold is damage, found before any record is read.
    if (header.FileLength < LibraryRecordOffset(header.RecordCount) + SymbolDiskRecordSize)
        return fail(-1, QStringLiteral("The library data file %1 is shorter than its %2 records.")
                            .arg(datPath)
                            .arg(header.RecordCount));
    SymbolInfoList.clear();
    SymbolInfoList.reserve(header.RecordCount);
    for (long n = 1; n <= header.RecordCount; ++n) {
        SymbolInfo info;
        const ErrorInfo r = ReadLibrarySymbolRecord(datPath, n, info);
        if (!r.ok())
            return fail(-1, r.Description);
        SymbolInfoList.append(info);
    }
    // QFileInfo gives 0 for a missing file, and the sizes checked above are at least 1, so a
    // missing icon file gives -3 and a missing cache file gives -4.
    if (QFileInfo(LibraryIconFilePath(librariesFolder, libraryName)).size() != s.LibFileSize)
        return fail(-3, QStringLiteral("The icon file of the library %1 is not the one its data file was built with.")
                            .arg(libraryName));
    if (QFileInfo(LibraryCacheFilePath(librariesFolder, libraryName)).size() != s.CacheFileSize)
        return fail(-4, QStringLiteral("The cache file of the library %1 is not the one its data file was built with.")
                            .arg(libraryName));
    return 0;
}

QString FormatSymbolSizeText(const SymbolSizeEntry &entry, double width, long alignment, const TextWidthFunction &measure)
{
    double value1 = entry.Value1, value2 = entry.Value2;
    QString suffix1 = entry.Suffix1, suffix2 = entry.Suffix2;
    // A non-zero Option swaps the pair, values and suffixes together, so the second value is
    // printed first.
    if (entry.Option != 0) {
        std::swap(value1, value2);
        std::swap(suffix1, suffix2);
    }
    QString text1, text2;
    // A negative DisplayFormat leaves both value texts empty, so only the caption and suffixes
    // appear.
    if (entry.DisplayFormat >= 0) {
        const long scale = ProjectInfo.MeasurementScale;
        // Index 1 of each format pair is used when the project has a measurement scale.
        const int m = scale != 0 ? 1 : 0;
        long format;
        // Format 2 uses the small format unless either value exceeds the threshold. For example,
        // threshold 12 with values 24 and 36 picks the large format.
        if (entry.DisplayFormat == 0)
            format = ProjectInfo.SymbolListNoFormat[m];
        else if (entry.DisplayFormat == 1
                 || (entry.DisplayFormat == 2 && !(value1 > entry.FormatThreshold || value2 > entry.FormatThreshold)))
            format = ProjectInfo.SymbolListSmallFormat[m];
        else
            format = ProjectInfo.SymbolListLargeFormat[m];
        // The accuracy pair is kept per fraction setting (a denominator, or decimals).
        const long fraction = ProjectInfo.SymbolListFormatFraction;
        const long accuracy = ProjectInfo.DisplayFormatAccuracy[fraction != 0 ? 1 : 0];
        text1 = GETFORMATEDTEXTFROMINCHES(scale, format, fraction, value1, accuracy);
        text2 = GETFORMATEDTEXTFROMINCHES(scale, format, fraction, value2, accuracy);
    }
    QString t;
    if (!entry.Caption.isEmpty()) {
        // The caption is padded only when there is a positive width and a measuring function.
        t = width > 0 && measure ? PadTextToWidth(entry.Caption, width, alignment, measure) : entry.Caption;
        t += QLatin1Char(' ');
    }
    t += text1;
    if (!suffix1.isEmpty())
        t += suffix1;
    // The second value is written only when its suffix is not empty.
    if (!suffix2.isEmpty())
        t += QStringLiteral(" x ") + text2 + suffix2;
    return t;
}
