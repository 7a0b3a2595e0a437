/*
 * Lets the user pick one symbol from the symbol libraries in a Libraries folder.
 * ListSymbolSelectionLibraries turns the folder's .dat files into keyed entries, which FillTree
 * groups under sub-category nodes once the dialog is first shown. A click on a library opens its
 * icon drawing as a vertical strip of cells. Hovering highlights a cell. A click reads that cell's
 * record into the PRV_ fields and previews its block. OK, Cancel, a double click or closing the
 * window end the dialog. Setup must come before the dialog is shown, because SelectInitialLibrary
 * uses the sub-category and description it stores.
 */
#include "libraries/ui/frm_library_symbol_select.h"

#include "libraries/model/library_files.h"
#include "libraries/model/library_names.h"
#include "libraries/ui/library_popups.h"
#include "libraries/ui/library_strip.h"
#include "libraries/ui/library_strip_model.h"
#include "plan/model/circuits.h"
#include "platform/gui/input_router.h"
#include "platform/view/palette_routines.h"
#include "platform/view/view.h"
#include "shell/core/app_paths.h"
#include "platform/vd/vd.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/window/colors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace {

// Fill mode given to the hover frame in OpenStrip so the rectangle is painted solid.
constexpr int SolidFill = 1;
constexpr int Margin = 8;
constexpr int ButtonWidth = 98;
constexpr int ButtonHeight = 27;

// Six-space indent in front of every tree text; SelectInitialLibrary trims child texts before
// comparing but matches node texts with the indent included.
QString Blanks() { return QStringLiteral("      "); }

// Indexes outside the colour table fall back to white instead of reading past ColorTable.
QColor TableColour(int index)
{
    if (index < 0 || index >= ColorTableSize)
        return QColor(Qt::white);
    return ToQColor(TranslateColor(ColorTable[size_t(index)]));
}

void SetBackground(QWidget *w, const QColor &c)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
}

// The hover frame is taken to be the first entity of the strip document; an empty document or a
// first entity that is not a rectangle gives null, and callers then skip the frame setup.
std::shared_ptr<vd::RectEnt> HoverFrame(vd::Document &doc)
{
    return doc.count() > 0 ? vd::entityCast<vd::RectEnt>(doc.entityAt(0)) : nullptr;
}

// FillTree and SelectInitialLibrary both build node captions here, so the initial selection only
// finds a node if the two texts are built identically.
QString SubCategoryNodeText(long subCategory) { return Blanks() + CategoryNodeCaption(0, subCategory, 1); }

} // namespace

// Clears the output first, so on failure the caller gets an empty list rather than stale entries.
ErrorInfo ListSymbolSelectionLibraries(const QString &folder, std::vector<SymbolSelectionLibrary> &libraries)
{
    libraries.clear();
    QDir dir(folder);
    // An empty folder string is rejected explicitly rather than letting QDir resolve it to the
    // current directory.
    if (folder.isEmpty() || !dir.exists())
        return ErrorInfo::failure(PlatformError::PathNotFound, QStringLiteral("Path not found: ") + folder);
    // Sorted by file name, so libraries of one sub-category need not arrive consecutively;
    // FillTree copes with that.
    const QStringList files = dir.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        long main = 0, sub = 0, item = 0;
        // Keeps only files whose name decodes to main category 1, a positive sub-category and an
        // item type up to 9999; any other name is skipped silently.
        if (GETCATEGORIESFROMLIBRARYNAME(file, main, sub, item) != 0 || main != 1 || sub <= 0 || item > 9999)
            continue;
        SymbolInfo first;
        // Record 1 supplies the type name shown in the tree; a library whose first record cannot
        // be read is left out.
        if (!ReadLibrarySymbolRecord(dir.filePath(file), 1, first).ok())
            continue;
        SymbolSelectionLibrary lib;
        lib.MainCategory = main;
        lib.SubCategory = sub;
        lib.ItemType = item;
        lib.TypeName = first.TypeName.trimmed();
        // The key "main,sub,item" is stored on each tree leaf and split back apart in
        // TreeView1_NodeClick.
        lib.Key = QStringLiteral("%1,%2,%3").arg(main).arg(sub).arg(item);
        libraries.push_back(lib);
    }
    return ErrorInfo::success();
}

frmLibrarySymbolSelection::frmLibrarySymbolSelection(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLibrarySymbolSelection"));
    setWindowTitle(QStringLiteral("Library Symbol Selection"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    LibrariesFolder = LibrariesPath;
    // Replaceable so the pointer-leave check in timerSubLib_Timer can be driven without a real
    // mouse.
    WindowUnderMouse = [] { return WidgetUnderPointer(); };

    const QColor ground = TableColour(0);
    SetBackground(this, ground);
    const QStringList captions{QStringLiteral("Available Libraries"), QStringLiteral("Selection"),
                               QStringLiteral("Category"), QStringLiteral("Type"), QStringLiteral("Symbol Name")};
    // Captions 0 and 1 are bold section headings; captions 2 to 4 label the three value boxes and
    // stay disabled until a symbol is clicked.
    for (int i = 0; i < 5; ++i) {
        m_captions[i] = new QLabel(captions[i], this);
        m_captions[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
        if (i < 2) {
            QFont bold = m_captions[i]->font();
            bold.setBold(true);
            m_captions[i]->setFont(bold);
        } else {
            m_captions[i]->setEnabled(false);
        }
    }

    m_treePanel = new QWidget(this);
    m_treePanel->setObjectName(QStringLiteral("picTreeView"));
    SetBackground(m_treePanel, TableColour(21));
    m_tree = new QTreeWidget(m_treePanel);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    QPalette treePal = m_tree->palette();
    treePal.setColor(QPalette::Base, TableColour(21));
    treePal.setColor(QPalette::Text, TableColour(22));
    treePal.setColor(QPalette::Highlight, TableColour(23));
    treePal.setColor(QPalette::HighlightedText, TableColour(24));
    m_tree->setPalette(treePal);
    m_tree->hide();
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) { TreeView1_NodeClick(item); });
    m_populating = new QLabel(QStringLiteral("Populating the list..."), m_treePanel);
    m_populating->setObjectName(QStringLiteral("Label1"));

    m_stripPanel = new QFrame(this);
    m_stripPanel->setObjectName(QStringLiteral("picSubLibrary"));
    static_cast<QFrame *>(m_stripPanel)->setFrameStyle(QFrame::Box | QFrame::Plain);
    SetBackground(m_stripPanel, Qt::white);
    m_strip = new vd::DrawingView(m_stripPanel);
    m_strip->setObjectName(QStringLiteral("VDSubLibrary"));
    m_strip->setDisplayOnly(true);
    m_strip->setCursorMode(1);
    m_strip->setMouseTracking(true);
    m_strip->hide();
    connect(m_strip, &vd::DrawingView::mouseMove, this,
            [this](const vd::ViewMouseEvent &e) { VDSubLibrary_MouseMove(e.rawX, e.rawY); });
    connect(m_strip, &vd::DrawingView::mouseDown, this, [this](const vd::ViewMouseEvent &e) {
        if (e.button == 1)
            VDSubLibrary_MouseDown();
    });
    connect(m_strip, &vd::DrawingView::doubleClick, this, [this](const vd::ViewMouseEvent &) { VDSubLibrary_DblClick(); });
    // Wheel and pan are neutralised so the strip only moves through the scroll buttons, keeping
    // the cell-to-position mapping used by the hover code valid.
    connect(m_strip, &vd::DrawingView::wheel, this, [](vd::ViewWheelEvent *e) { e->cancel = true; });
    connect(m_strip, &vd::DrawingView::pan, this, [](vd::ViewPanEvent *e) { e->dx = e->dy = 0; });
    for (int i = 0; i < 2; ++i) {
        auto *b = new QToolButton(m_stripPanel);
        b->setObjectName(QStringLiteral("cmdSubLibScroll_%1").arg(i));
        b->setArrowType(i == 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        connect(b, &QToolButton::clicked, this, [this, i] { cmdSubLibScroll_Click(i); });
        m_scroll[size_t(i)] = b;
    }
    m_total = new QLabel(QStringLiteral("Symbols"), this);
    m_total->setObjectName(QStringLiteral("lblTotalSymbols"));

    for (int i = 0; i < 3; ++i) {
        auto *v = new QLabel(this);
        v->setObjectName(QStringLiteral("lblSymbolName_%1").arg(i));
        v->setFrameStyle(QFrame::Box | QFrame::Plain);
        v->setMargin(3);
        SetBackground(v, Qt::white);
        m_values[size_t(i)] = v;
    }
    m_previewPanel = new QFrame(this);
    m_previewPanel->setObjectName(QStringLiteral("picVdPro"));
    static_cast<QFrame *>(m_previewPanel)->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_preview = new vd::DrawingView(m_previewPanel);
    m_preview->setObjectName(QStringLiteral("VDPro1"));
    m_preview->setDisplayOnly(true);
    m_preview->setCursorMode(1);
    connect(m_preview, &vd::DrawingView::wheel, this, [](vd::ViewWheelEvent *e) { e->cancel = true; });
    connect(m_preview, &vd::DrawingView::pan, this, [](vd::ViewPanEvent *e) { e->dx = e->dy = 0; });
    SetVDdrawColorPalette(*m_preview);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Command1_0"));
    m_ok->setEnabled(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Command1_1"));
    connect(m_ok, &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { Command1_Click(1); });

    // Polls every 150 ms, while running, whether the pointer has left the strip, so a highlight
    // does not stay behind when the mouse exits quickly.
    m_leaveTimer = new QTimer(this);
    m_leaveTimer->setObjectName(QStringLiteral("timerSubLib_0"));
    m_leaveTimer->setInterval(150);
    connect(m_leaveTimer, &QTimer::timeout, this, &frmLibrarySymbolSelection::timerSubLib_Timer);
    // Single-shot delay after a double click, so the click events finish before the dialog hides
    // and accepts.
    m_shutDownTimer = new QTimer(this);
    m_shutDownTimer->setObjectName(QStringLiteral("timerAutoShutDown"));
    m_shutDownTimer->setInterval(100);
    m_shutDownTimer->setSingleShot(true);
    connect(m_shutDownTimer, &QTimer::timeout, this, &frmLibrarySymbolSelection::timerAutoShutDown_Timer);

    resize(560, 470);
    LayoutControls();
}

frmLibrarySymbolSelection::~frmLibrarySymbolSelection() = default;

// Must run before the dialog is shown; the leave timer is also started here.
void frmLibrarySymbolSelection::Setup(long ini_subcat, const QString &ini_subcatdesc)
{
    PRV_IniSubCat = ini_subcat;
    PRV_IniSubCatDesc = ini_subcatdesc;
    m_leaveTimer->start();
}

// The left half holds the tree and the strip, and the right half holds the captions, values,
// preview and buttons. With the initial 560 by 470 size, the right column starts at x 288 and is
// 264 wide. The three caption and value pairs end at y 172, the preview is 255 high, and Cancel
// sits at x 454 and OK at x 348, both at y 435.
void frmLibrarySymbolSelection::LayoutControls()
{
    const int half = width() / 2;
    const int stripWidth = StripCellPixels + 6;
    const int top = Margin + 20;
    const int bottomRoom = ButtonHeight + 2 * Margin;
    const int stripHeight = StripCellPixels * StripVisibleCells + 2 * ScrollButtonHeight + 4;
    m_captions[0]->setGeometry(Margin, Margin, half - Margin, 18);
    const int treeWidth = std::max(half - stripWidth - 2 * Margin, 80);
    m_treePanel->setGeometry(Margin, top, treeWidth, std::max(height() - top - bottomRoom, 60));
    m_tree->setGeometry(0, 0, m_treePanel->width(), m_treePanel->height());
    m_populating->setGeometry(6, 6, m_treePanel->width() - 12, 20);
    const int stripLeft = Margin + treeWidth + Margin;
    m_total->setGeometry(stripLeft, Margin, half - stripLeft + 40, 18);
    // The strip panel keeps a width once OpenStrip has set one (any width over 10); otherwise it
    // uses the default cell width plus border.
    m_stripPanel->setGeometry(stripLeft, top, m_stripPanel->width() > 10 ? m_stripPanel->width() : stripWidth,
                              stripHeight);
    for (int i = 0; i < 2; ++i)
        m_scroll[size_t(i)]->setGeometry(0, i == 0 ? 0 : stripHeight - ScrollButtonHeight - 1, m_stripPanel->width(),
                                         ScrollButtonHeight);

    const int right = half + Margin;
    const int rightWidth = width() - right - Margin;
    m_captions[1]->setGeometry(right, Margin, rightWidth, 18);
    int y = top;
    for (int i = 0; i < 3; ++i) {
        m_captions[2 + i]->setGeometry(right, y, rightWidth, 18);
        m_values[size_t(i)]->setGeometry(right, y + 18, rightWidth, 24);
        y += 48;
    }
    m_previewPanel->setGeometry(right, y, rightWidth, std::max(height() - y - bottomRoom, 40));
    m_preview->setGeometry(1, 1, m_previewPanel->width() - 2, m_previewPanel->height() - 2);
    const int by = height() - ButtonHeight - Margin;
    m_cancel->setGeometry(width() - Margin - ButtonWidth, by, ButtonWidth, ButtonHeight);
    m_ok->setGeometry(m_cancel->x() - Margin - ButtonWidth, by, ButtonWidth, ButtonHeight);
}

void frmLibrarySymbolSelection::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    LayoutControls();
}

void frmLibrarySymbolSelection::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The tree is filled only on the first show; later shows reuse it.
    if (m_filled)
        return;
    m_filled = true;
    // Filled once the window stands, so "Populating the list..." shows meanwhile.
    QTimer::singleShot(0, this, [this] {
        if (FillTree().ok())
            SelectInitialLibrary();
    });
}

ErrorInfo frmLibrarySymbolSelection::FillTree()
{
    LogLine(QStringLiteral("Library Symbol Selection: Fill Tree"));
    m_tree->clear();
    std::vector<SymbolSelectionLibrary> libraries;
    const ErrorInfo listed = ListSymbolSelectionLibraries(LibrariesFolder, libraries);
    if (!listed.ok()) {
        LogLine(QStringLiteral("    - Error: ") + QString::number(listed.Number) + QStringLiteral(" ") + listed.Description);
        m_populating->setText(QStringLiteral("No libraries were found."));
        return listed;
    }
    QFont subFont(QStringLiteral("Microsoft Sans Serif"), 10);
    subFont.setBold(true);
    QTreeWidgetItem *parent = nullptr;
    long previous = -1;
    for (const SymbolSelectionLibrary &lib : libraries) {
        // A new sub-category, or the first library, triggers a search for an existing node with
        // that caption, because sorting by file name can bring a sub-category back after others.
        if (lib.SubCategory != previous || !parent) {
            previous = lib.SubCategory;
            const QString text = SubCategoryNodeText(lib.SubCategory);
            parent = nullptr;
            for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
                if (m_tree->topLevelItem(i)->text(0) == text)
                    parent = m_tree->topLevelItem(i);
            if (!parent) {
                parent = new QTreeWidgetItem(m_tree, QStringList{text});
                parent->setFont(0, subFont);
            }
        }
        // Only leaves carry a key; parent nodes have none, which is how TreeView1_NodeClick tells
        // them apart.
        auto *child = new QTreeWidgetItem(parent, QStringList{Blanks() + lib.TypeName});
        child->setData(0, Qt::UserRole, lib.Key);
    }
    m_populating->hide();
    m_tree->show();
    return ErrorInfo::success();
}

// Expands the first node matching the initial sub-category and selects the child whose text equals
// the initial description, ignoring case and surrounding blanks; no match leaves nothing selected.
void frmLibrarySymbolSelection::SelectInitialLibrary()
{
    const QString text = SubCategoryNodeText(PRV_IniSubCat);
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = m_tree->topLevelItem(i);
        if (node->text(0) != text)
            continue;
        node->setExpanded(true);
        const QString wanted = PRV_IniSubCatDesc.trimmed().toUpper();
        for (int c = 0; c < node->childCount(); ++c) {
            if (node->child(c)->text(0).trimmed().toUpper() == wanted) {
                m_tree->setCurrentItem(node->child(c));
                m_tree->scrollToItem(node->child(c));
                break;
            }
        }
        return;
    }
}

void frmLibrarySymbolSelection::TreeView1_NodeClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString key = item->data(0, Qt::UserRole).toString();
    // Sub-category nodes have no key, so clicking them opens nothing.
    if (key.isEmpty())
        return;
    const QStringList f = key.split(QLatin1Char(','));
    const long main = f.value(0).toLong(), sub = f.value(1).toLong(), itemType = f.value(2).toLong();
    OpenStrip(GETLIBRARYNAMEFROMCATEGORIES(main, sub, itemType));
    m_total->setText(QStringLiteral("Symbols (") + QString::number(m_count) + QStringLiteral(")"));
    m_strip->setFocus();
    m_tree->setFocus();
}

// Verifies the library before showing it. The data header must carry the marker and positive
// record, icon and cache sizes, and the icon and cache files must have exactly the sizes the
// header records. Failures return -1 for the header, -3 for the icon size, -4 for the cache size
// and -2 when the drawing cannot be opened; the strip then stays hidden with a count of zero.
ErrorInfo frmLibrarySymbolSelection::OpenStrip(const QString &libraryName)
{
    m_strip->hide();
    m_scroll[0]->hide();
    m_scroll[1]->hide();
    m_libraryName = libraryName;
    // Every failure path resets the count and clears the strip document, so hover and click code
    // see no cells from a previous library.
    const auto fail = [this](long n, const QString &d) {
        m_count = 0;
        m_strip->doc().clear();
        LogLine(QStringLiteral("    - Library not opened: ") + d);
        return ErrorInfo::failure(n, d);
    };
    LibraryDataHeader header;
    const ErrorInfo read = ReadLibraryDataHeader(LibraryDataFilePath(LibrariesFolder, libraryName), header);
    if (!read.ok() || header.Marker != LibraryDataMarker || header.RecordCount <= 0 || header.IconFileSize <= 0
        || header.CacheFileSize <= 0)
        return fail(-1, QStringLiteral("The library verification failed."));
    m_count = header.RecordCount;
    m_iconFileSize = header.IconFileSize;
    m_cacheFileSize = header.CacheFileSize;
    const QString iconPath = LibraryIconFilePath(LibrariesFolder, libraryName);
    if (QFileInfo(iconPath).size() != header.IconFileSize)
        return fail(-3, QStringLiteral("Invalid library size."));
    if (QFileInfo(LibraryCacheFilePath(LibrariesFolder, libraryName)).size() != header.CacheFileSize)
        return fail(-4, QStringLiteral("Invalid library cache size."));
    m_highlighted = 0;
    vd::Document &doc = m_strip->doc();
    if (!doc.open(iconPath))
        return fail(-2, GetVDFileErrorText(doc.lastFileError()));

    SetVDdrawColorPalette(*m_strip);
    // Palette entry 254 becomes the hover colour taken from table colour 15, and 255 serves as the
    // strip background.
    doc.palette().setRgb(254, quint32(TranslateColor(ColorTable[15]) & 0xFFFFFF));
    SetVDBackgroundFromPalette(*m_strip, 255);
    doc.setActiveLayer(QStringLiteral("0"));
    doc.settings().penColor = vd::Color::index(1);
    const int n = int(m_count);
    m_visibleCells = StripVisibleCells;
    // Scroll buttons appear only when there are more records than visible cells, for example 10
    // records against 6 cells.
    const bool scrolls = m_count > m_visibleCells;
    const int stripWidth = StripCellPixels;
    m_stripPanel->resize(stripWidth + 6, m_stripPanel->height());
    int top = 1;
    if (scrolls)
        top += ScrollButtonHeight;
    // The view is as tall as all cells together and is pushed down below the up button when
    // scrolling; the panel clips what does not fit.
    m_strip->setGeometry(2, top, stripWidth, StripCellPixels * n);
    for (int i = 0; i < 2; ++i) {
        QToolButton *b = m_scroll[size_t(i)];
        b->setGeometry(0, i == 0 ? 0 : m_stripPanel->height() - ScrollButtonHeight - 1, m_stripPanel->width(),
                       ScrollButtonHeight);
        b->setVisible(scrolls);
        if (scrolls)
            b->raise();
    }
    // Exactly the cells, so that every cell is CellPixels square; the first cells in view.
    vd::DrawingControl &ctl = m_strip->control();
    // The zoom window is exactly one cell wide and n cells high, so each cell maps to
    // StripCellPixels on screen.
    ctl.zoom(QStringLiteral("w"), vd::Pt{0, 0}, vd::Pt{StripCellSize, StripCellSize * n});
    // Shifts the view centre by (n minus visible) cells; with 10 records and 6 visible cells that
    // is 4 cell sizes.
    if (scrolls) {
        const vd::Pt c = ctl.view().center();
        ctl.view().setCenter({c.x, c.y - double(n - m_visibleCells) * StripCellSize});
    }
    // The hover frame is reset to one cell at the origin in colour 254; the highlight helpers move
    // it over the hovered cell.
    if (const auto frame = HoverFrame(doc)) {
        frame->setInsertionPoint({0, 0});
        frame->setWidth(StripCellSize);
        frame->setHeight(StripCellSize);
        frame->setPenColor(vd::Color::index(254));
        frame->setFillColor(vd::Color::index(254));
        frame->setPenWidth(0);
        frame->setFillMode(SolidFill);
        frame->setHighLight(2);
    }
    m_strip->show();
    m_stripPanel->show();
    ctl.redraw();
    return ErrorInfo::success();
}

void frmLibrarySymbolSelection::VDSubLibrary_MouseMove(double x, double y)
{
    // Repeated events at the same raw position are ignored, so the cell lookup and redraw run only
    // when the pointer actually moves.
    if (m_havePoint && x == m_lastX && y == m_lastY)
        return;
    m_havePoint = true;
    m_lastX = x;
    m_lastY = y;
    vd::DrawingControl &ctl = m_strip->control();
    // Cell numbers start at 1; 0 means no cell is under the pointer.
    m_hovered = GetSubLibraryCellAt(ctl.view().center().y, ctl.view().viewSize(), y, m_count, m_visibleCells,
                                    StripCellSize);
    // Redraws only when a different, real cell is entered, and restarts the leave timer so the new
    // highlight is watched.
    if (m_hovered != 0 && m_hovered != m_highlighted) {
        if (m_highlighted != 0)
            ClearSubLibraryHover(ctl, m_highlighted, 1);
        HighlightSubLibraryCell(ctl, m_hovered, StripCellSize, 1, 1, 254, 4);
        m_leaveTimer->start();
        ctl.redraw();
    }
    // The hovered cell is recorded even when it is 0, so the next entered cell is always treated
    // as new.
    m_highlighted = m_hoveredCopy = m_hovered;
}

void frmLibrarySymbolSelection::VDSubLibrary_MouseDown()
{
    const long c = m_hovered;
    // A click outside any cell does nothing, and the OK button keeps its state.
    if (c < 1)
        return;
    // A record that cannot be read leaves the chosen symbol as it was.
    ReadLibrarySymbolRecord(LibraryDataFilePath(LibrariesFolder, m_libraryName), c, m_chosen);
    PRV_LibraryIndex = c;
    PRV_LibraryPath = LibraryIconFilePath(LibrariesFolder, m_libraryName);
    PRV_SymbolCategory = CategoryNodeCaption(0, m_chosen.SubCategory, m_chosen.MainCategory);
    PRV_SymbolType = m_chosen.TypeName;
    PRV_SymbolName = m_chosen.SymbolName;
    if (!PRV_SymbolName.trimmed().isEmpty()) {
        m_values[0]->setText(PRV_SymbolCategory);
        m_values[1]->setText(PRV_SymbolType);
        m_values[2]->setText(PRV_SymbolName);
    } else {
        m_values[0]->clear();
        m_values[1]->clear();
        m_values[2]->setText(QStringLiteral("<No Symbol Selected>"));
    }
    for (int i = 2; i < 5; ++i)
        m_captions[i]->setEnabled(true);

    vd::Document &strip = m_strip->doc();
    vd::Document &preview = m_preview->doc();
    preview.clear();
    // Block positions in the strip drawing run one ahead of record numbers, so record c is
    // previewed from block c+1; when no such block exists the preview stays empty.
    const int position = int(c) + 1;
    if (position < strip.blocks().count()) {
        const QString name = strip.blocks().at(position)->name();
        // These layers are created frozen before the block is copied, so their contents stay
        // hidden in the preview.
        for (const QString &layer : {QStringLiteral("PROPERTIES"), QStringLiteral("1")}) {
            vd::Layer *l = preview.layers().add(layer);
            l->setFrozen(true);
        }
        if (vd::copyBlockTo(preview, strip, name, true)) {
            auto insert = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &preview));
            insert->setBlockName(name);
            insert->setLayerName(QStringLiteral("0"));
            insert->setInsertionPoint({0, 0});
            preview.add(insert);
        }
    }
    // Zooms to the extents so the single inserted block fills the preview.
    m_preview->control().zoom(QStringLiteral("e"));
    m_preview->control().redraw();
    m_ok->setEnabled(true);
}

void frmLibrarySymbolSelection::VDSubLibrary_DblClick()
{
    // The first click of a double click has already chosen a symbol and enabled OK; without a
    // chosen symbol the double click is ignored.
    if (!m_ok->isEnabled())
        return;
    // Disabling the dialog stops further input during the 100 ms before timerAutoShutDown_Timer
    // accepts.
    setEnabled(false);
    m_shutDownTimer->start();
}

// Finishes a double click exactly as pressing OK would.
void frmLibrarySymbolSelection::timerAutoShutDown_Timer()
{
    m_shutDownTimer->stop();
    hide();
    Command1_Click(0);
}

// ScrollSubLibraryCenter returns the unchanged centre at either end, and then nothing is redrawn;
// otherwise the highlight is cleared because the cell under the pointer has changed.
void frmLibrarySymbolSelection::cmdSubLibScroll_Click(int index)
{
    vd::DrawingControl &ctl = m_strip->control();
    const vd::Pt c = ctl.view().center();
    const double y = ScrollSubLibraryCenter(index, c.y, ctl.view().viewSize(), m_count, m_visibleCells, StripCellSize);
    if (y == c.y)
        return;
    ctl.view().setCenter({c.x, y});
    ClearSubLibraryHover(ctl, m_highlighted, 1);
    ctl.redraw();
}

void frmLibrarySymbolSelection::ClearHover()
{
    ClearSubLibraryHover(m_strip->control(), m_highlighted, 1);
    m_highlighted = 0;
    m_hovered = 0;
    m_strip->control().redraw();
}

// Keeps the highlight while the pointer is over the strip panel, the strip or a scroll button, or
// any child of these. Otherwise it stops itself and clears the highlight; the next highlighted
// cell starts it again.
void frmLibrarySymbolSelection::timerSubLib_Timer()
{
    QWidget *under = WindowUnderMouse ? WindowUnderMouse() : nullptr;
    for (QWidget *w = under; w; w = w->parentWidget())
        if (w == m_stripPanel || w == m_strip || w == m_scroll[0] || w == m_scroll[1])
            return;
    m_leaveTimer->stop();
    ClearHover();
}

void frmLibrarySymbolSelection::Command1_Click(int index)
{
    // The chosen symbol's categories and type name are copied out on both OK and Cancel; with no
    // click they are those of a default record.
    PRV_MainCat = m_chosen.MainCategory;
    PRV_SubCat = m_chosen.SubCategory;
    PRV_ItemType = m_chosen.ItemType;
    PRV_SymbolName = m_chosen.TypeName;
    if (index == 1)
        PRV_Cancelled = true;
    // Marks the close as coming from a button so closeEvent does not count it as a cancel.
    m_closing = true;
    m_leaveTimer->stop();
    m_shutDownTimer->stop();
    if (index == 1)
        reject();
    else
        accept();
    hide();
}

void frmLibrarySymbolSelection::closeEvent(QCloseEvent *event)
{
    // Closing the window by any route other than the OK or Cancel buttons counts as a cancel.
    if (!m_closing)
        PRV_Cancelled = true;
    m_leaveTimer->stop();
    QDialog::closeEvent(event);
}
