/*
 * Builds the graphic object and smart block panels beside the drawing, each a grid of cached
 * thumbnails for the .vdf files in its folder's subfolders. ListFolder scans the folder and
 * renders any missing thumbnail off screen. BuildLibraryList then sets columns and the scroll bar,
 * and PlaceCells positions each cell. LibraryPanelCells paints the grid and passes hover and press
 * to the panel. A press starts a drag carrying tab and file base. An event filter on the drawing
 * widget converts the drop point to drawing coordinates and inserts through DropLibraryItem, which
 * selects the result.
 */
#include "libraries/ui/graphic_object_panels.h"

#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/version_info.h"
#include "document/model/project_services.h"
#include "document/model/undo_steps.h"
#include "libraries/model/graphic_object_files.h"
#include "libraries/model/smart_block_files.h"
#include "libraries/ui/graphic_object_commands.h"
#include "platform/view/drawing_control.h"
#include "platform/view/palette_routines.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/window/canvas_view.h"
#include "shell/window/command_services.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_services.h"
#include "shell/window/main_setup.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {
const QString WorkingSetName = QStringLiteral("0");
const QColor HoverColor(110, 110, 255);
const QColor DragColor(110, 255, 110);
const QColor CellFrameColor(208, 208, 208);
constexpr long White = 0xFFFFFF; // colour 15 of the 16-colour table
constexpr int HighlightWidth = 3;

// One slot per tab index, filled by InstallGraphicObjectPanels; QPointer empties a slot when its
// panel is destroyed.
QPointer<LibraryPanel> PanelOfTab[3];

QString FolderOfTab(int tab)
{
    // Any tab other than the smart blocks tab lists the graphic objects folder.
    return AppendToPath(DocumentsProgramFolder, tab == SmartBlocksTab ? QStringLiteral("Smart Blocks")
                                                                      : QStringLiteral("Graphic Objects"));
}

bool IsPanelDrawing(int tab, vd::Document &doc)
{
    if (tab == GraphicObjectsTab)
        return IsGraphicObjectDrawing(doc);
    // Smart block files are accepted only when their building-block properties read back with
    // result 0; the values read are discarded.
    float version = 0;
    long type = 0, style = 0;
    QString description, text;
    return ReadBuildingBlockFileProperties(doc, version, type, style, description, text) == 0;
}
// The hint a smart block file carries for the user; "" when it has none or cannot be read.
QString SmartBlockHintOfFile(const QString &path)
{
    // Each call opens the whole drawing, which is why HoverItem caches the result per item.
    try {
        vd::Document doc;
        return doc.open(path) ? ReadSmartBlockHint(doc) : QString();
    } catch (const std::exception &ex) {
        LogLine(QStringLiteral("    - hint not read from %1: %2").arg(path, QString::fromLocal8Bit(ex.what())));
        return QString();
    }
}
} // namespace

// ---- layout rules

long GetLibraryItemAtPoint(long cellSize, long columns, long lastItem, long x, long y)
{
    // A non-positive cell size would divide by zero, so no item is reported.
    if (cellSize <= 0)
        return 0;
    // Columns are 1-based and round up. With a cell of 100, x from 1 to 100 is column 1, x 101 is
    // column 2, and x 0 is column 0.
    const long column = x / cellSize + (x % cellSize != 0 ? 1 : 0);
    // The left pixel column belongs to no cell (as the top pixel row does).
    if (column < 1 || column > columns)
        return 0;
    // Rows round the same way, one lower. Example: cell 100, 3 columns, point (150, 250) gives
    // column 2 and row index 2, so item 2 + 3*2 = 8. Numbers past lastItem give 0.
    const long item = column + columns * (y / cellSize - (y % cellSize == 0 ? 1 : 0));
    return item <= lastItem ? item : 0;
}

LibraryListLayout ComputeLibraryListLayout(long items, long cellSize, long outerWidth, long outerHeight,
                                           long scrollBarWidth, long scrollValue, long oldColumns)
{
    LibraryListLayout l;
    // A cell size under 1 is treated as 1 so the divisions stay defined.
    const long c = std::max(1L, cellSize);
    const long firstRow = scrollValue / c;
    // The first item visible under the old scroll value and old column count, kept at the top
    // after the column count changes.
    const long firstItem = firstRow * std::max(1L, oldColumns);
    long s = 0;
    // At most two passes. The first assumes no scroll bar; if the rows then overflow the height,
    // the width is narrowed by the bar and the columns are recounted. Example: 10 items, cell 100,
    // width 330, height 250, bar 20 give 3 columns, 4 rows and 400 pixels, which is over 250. A
    // second pass with width 310 gives the same grid and a room of 20.
    for (;;) {
        l.Columns = std::max(1L, (outerWidth - s) / c);
        l.Rows = items / l.Columns + (items % l.Columns != 0 ? 1 : 0);
        l.TotalHeight = l.Rows * c;
        if (l.TotalHeight > outerHeight && s == 0) {
            s = scrollBarWidth;
            continue;
        }
        break;
    }
    l.ScrollRoom = s;
    // A page is the whole number of rows that fit: height 250 with cell 100 gives 200.
    l.LargeChange = c * (std::max(0L, outerHeight) / c);
    l.SmallChange = c;
    // In the example above this is 400 - 250 = 150.
    l.Maximum = std::max(0L, l.TotalHeight - outerHeight);
    // Without a scroll bar the view rests at the top. Otherwise it shows the saved first item's
    // row under the new column count, capped at Maximum.
    l.Value = s == 0 ? 0 : std::min((firstItem / l.Columns) * c, l.Maximum);
    return l;
}

// ---- listing

QString LibraryThumbnailPath(const QString &base) { return base + QStringLiteral("_Thumbnail.bmp"); }

// Opens the drawing off screen and saves it through saveAs to the thumbnail path. Returns false
// when the file will not open, is not a drawing of this panel, or anything throws.
bool MakeLibraryThumbnail(int tab, const QString &drawingPath, const QString &thumbnailPath, long cellSize)
{
    try {
        vd::installViewServices();
        vd::DrawingControl scratch;
        vd::Document &doc = scratch.doc();
        if (!doc.open(drawingPath) || !IsPanelDrawing(tab, doc))
            return false;
        if (tab == SmartBlocksTab) {
            // The paper frame and the records stay out of the picture.
            for (const QString &name : {PaperLayerName(), QStringLiteral("PROPERTIES")}) {
                if (vd::Layer *layer = doc.layers().find(name))
                    layer->setFrozen(true);
            }
        }
        const vd::Box box = doc.extents();
        // An empty extent counts as a 1 by 1 square, so the ratio below is defined.
        const double w = box.isEmpty() ? 1 : box.width(), h = box.isEmpty() ? 1 : box.height();
        const double side = double(cellSize - 10);
        // Wide drawings get a proportionally lower height; tall or square ones take the full side.
        // Example: cell 110 gives side 100, so a 200 by 50 drawing gets height 25 and a 50 by 200
        // one gets 100.
        const double height = w > h && w > 0 ? h / w * side : side;
        // At least 1 pixel high, even for a very flat drawing.
        doc.settings().imageHeight = std::max(1, int(std::lround(height)));
        doc.settings().imageQuality = 100;
        SetVDdrawColorPalette(scratch);
        SetDrawingBackColor(scratch, White);
        return doc.saveAs(thumbnailPath);
    } catch (const std::exception &ex) {
        LogLine(QStringLiteral("    - thumbnail not made for %1: %2").arg(drawingPath, QString::fromLocal8Bit(ex.what())));
        return false;
    }
}

// Lists only the files one level down, in the subfolders, in the order GetFolderContents returns
// them.
QStringList ScanLibraryFolder(int tab, const QString &folder, long cellSize)
{
    QStringList bases;
    const cFileIO io;
    QStringList subFolders;
    io.GetFolderContents(folder, QStringLiteral("*.*"), 0, subFolders, 1);
    // Both listings are read from index 1, so each one's first entry is skipped.
    for (int i = 1; i < subFolders.size(); ++i) {
        const QString sub = AppendToPath(folder, subFolders[i]);
        QStringList files;
        io.GetFolderContents(sub, QStringLiteral("*.vdf"), 0, files, 0);
        for (int j = 1; j < files.size(); ++j) {
            const QString base = AppendToPath(sub, QFileInfo(files[j]).completeBaseName());
            const QString thumbnail = LibraryThumbnailPath(base);
            // A thumbnail is made only when none exists, so a changed drawing keeps its old
            // picture. A file whose thumbnail cannot be made is left out of the list.
            if (!QFileInfo::exists(thumbnail))
                MakeLibraryThumbnail(tab, AppendToPath(sub, files[j]), thumbnail, cellSize);
            if (QFileInfo::exists(thumbnail))
                bases << base;
        }
    }
    return bases;
}

// ---- the cell container

class LibraryPanelCells : public QWidget
{
public:
    explicit LibraryPanelCells(LibraryPanel *panel) : QWidget(panel), m_panel(panel)
    {
        setObjectName(panel->Tab() == GraphicObjectsTab ? QStringLiteral("picGraphicObjectsLibrary_1")
                                                        : QStringLiteral("picSmartBlocksLibrary_1"));
        // Tracking delivers moves with no button held, which drives the hover highlight and the
        // tooltip.
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

protected:
    // The point is in the cell widget's own coordinates, which already include the scroll offset
    // because the widget itself is moved.
    long ItemAt(const QPoint &p) const
    {
        return GetLibraryItemAtPoint(LibraryPanelCellSize, m_panel->Columns(), m_panel->ItemCount(), p.x(), p.y());
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        const long n = ItemAt(event->position().toPoint());
        if (n > 0)
            m_panel->HoverItem(n, event->globalPosition().toPoint());
        else
            m_panel->EndHover();
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        const long n = ItemAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && n > 0)
            m_panel->PressItem(n);
    }
    void leaveEvent(QEvent *) override { m_panel->EndHover(); }
    void wheelEvent(QWheelEvent *event) override
    {
        // The wheel reaches the scroll bar only while the bar is visible.
        if (m_panel->ScrollBar()->isVisible())
            QApplication::sendEvent(m_panel->ScrollBar(), event);
    }
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), Qt::white);
        // Cells outside the damaged area, or not yet placed (null frame), are skipped.
        for (long n = 1; n <= m_panel->ItemCount(); ++n) {
            const QRect frame = m_panel->CellFrame(n);
            if (frame.isNull() || !frame.intersects(event->rect()))
                continue;
            p.setPen(CellFrameColor);
            p.setBrush(Qt::NoBrush);
            // Shrunk by one because drawRect with a one-pixel pen covers one pixel more than the
            // rectangle's width and height.
            p.drawRect(frame.adjusted(0, 0, -1, -1));
            p.drawPixmap(m_panel->ImageRect(n), m_panel->Thumbnail(n));
        }
        if (m_panel->HighlightedItem() > 0) {
            QPen pen(m_panel->HighlightColor(), HighlightWidth);
            pen.setJoinStyle(Qt::MiterJoin);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            const QRect r = m_panel->HighlightRect();
            // Inset by half the 3-pixel pen, so the stroke stays inside the highlight rectangle.
            p.drawRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5));
        }
    }

private:
    LibraryPanel *m_panel;
};

// ---- the panel

LibraryPanel::LibraryPanel(int tab, QWidget *parent) : QWidget(parent), m_tab(tab), m_highlightColor(HoverColor)
{
    const bool graphic = tab == GraphicObjectsTab;
    setObjectName(graphic ? QStringLiteral("GraphicObjectsLibraryPanel") : QStringLiteral("SmartBlocksLibraryPanel"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    m_cells = new LibraryPanelCells(this);
    // All three children start hidden; ListFolder decides whether the label or the cells show.
    m_cells->hide();
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(graphic ? QStringLiteral("scrollGraphicObjectsLibrary") : QStringLiteral("scrollSmartBlocksLibrary"));
    m_scroll->hide();
    // Scrolling moves the cell widget up by the value instead of painting at an offset.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) { m_cells->move(0, -value); });
    m_label = new QLabel(QStringLiteral("Initializing the library..."), this);
    m_label->setObjectName(graphic ? QStringLiteral("lblGraphicObjectsLibrary") : QStringLiteral("lblSmartBlocksLibrary"));
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_label->setWordWrap(true);
    m_label->hide();
}

QWidget *LibraryPanel::Cells() const { return m_cells; }

// Item numbers are 1-based; anything outside 1 to ItemCount gives an empty tag, a null rectangle
// or a null pixmap.
QString LibraryPanel::ItemTag(long n) const { return n >= 1 && n <= ItemCount() ? m_items[size_t(n - 1)].Tag : QString(); }
QRect LibraryPanel::CellFrame(long n) const { return n >= 1 && n <= ItemCount() ? m_items[size_t(n - 1)].Frame : QRect(); }
QRect LibraryPanel::ImageRect(long n) const { return n >= 1 && n <= ItemCount() ? m_items[size_t(n - 1)].Image : QRect(); }

const QPixmap &LibraryPanel::Thumbnail(long n) const
{
    // A static empty pixmap, so an out-of-range number still gets a valid reference.
    static const QPixmap none;
    return n >= 1 && n <= ItemCount() ? m_items[size_t(n - 1)].Picture : none;
}

QRect LibraryPanel::HighlightRect() const
{
    const QRect f = CellFrame(m_highlight);
    // Two pixels inside the cell frame. A highlight of 0 or any invalid number gives a null
    // rectangle.
    return f.isNull() ? QRect() : QRect(f.left() + 2, f.top() + 2, f.width() - 4, f.height() - 4);
}

void LibraryPanel::ListFolder(const QString &folder)
{
    // The label, showing its start-up text, covers the panel during the scan, and LetMessagesRun
    // lets it paint before the thumbnails are made.
    m_label->show();
    m_label->raise();
    m_cells->hide();
    m_scroll->hide();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ProjectServices.LetMessagesRun();
    m_items.clear();
    // Reset so that the next layout places the new cells even when the column count is unchanged.
    m_placed = false;
    m_highlight = 0;
    for (const QString &base : ScanLibraryFolder(m_tab, folder, LibraryPanelCellSize)) {
        Item item;
        item.Tag = base;
        item.Picture = QPixmap(LibraryThumbnailPath(base));
        m_items.push_back(item);
    }
    // With no items, BuildLibraryList returns after logging, so the cells and scroll bar stay
    // hidden.
    BuildLibraryList(LibraryPanelCellSize);
    if (m_items.empty()) {
        // An empty panel tells the user where its files come from.
        m_label->setText(EmptyPanelHint(m_tab, folder));
        PlaceLabel();
    } else {
        m_label->hide();
        // The start-up text is restored, which PlaceLabel uses to tell the loading label from the
        // empty-panel hint.
        m_label->setText(QStringLiteral("Initializing the library..."));
    }
    QApplication::restoreOverrideCursor();
}

QString EmptyPanelHint(int tab, const QString &folder)
{
    if (tab == GraphicObjectsTab)
        return QStringLiteral("There are no graphic objects yet.\n\nTo add one, select objects in the drawing and "
                              "choose Save As Graphic Object... in the Edit menu, saving it into a folder inside\n")
               + folder + QStringLiteral("\n\nThe panel lists the files of those folders.");
    return QStringLiteral("There are no smart blocks yet.\n\nTo add one, save a smart block file (.vdf) into a folder "
                          "inside\n")
           + folder
           + QStringLiteral("\n\nA smart block placed with Insert A Smart Block... in the Edit menu and changed with "
                            "Edit Smart Block... can be saved there.");
}

void LibraryPanel::PlaceLabel()
{
    const int sw = m_scroll->sizeHint().width();
    // The hint fills the panel inside small margins; the start-up text sits in a 75-pixel band
    // between margins as wide as the scroll bar.
    if (m_items.empty() && m_label->isVisible() && m_label->text() != QStringLiteral("Initializing the library..."))
        m_label->setGeometry(8, 20, std::max(1, width() - 16), std::max(75, height() - 40));
    else
        m_label->setGeometry(sw, 40, std::max(1, width() - 2 * sw), 75);
}

void LibraryPanel::BuildLibraryList(long cellSize)
{
    const bool graphic = m_tab == GraphicObjectsTab;
    LogLine(QString());
    LogLine(graphic ? QStringLiteral("Build Graphic Object Library List") : QStringLiteral("Build Smart Block Library List"));
    if (m_items.empty())
        return;
    // A panel that never had columns counts as one, which the layout uses to find the first
    // visible item.
    const long oldColumns = std::max(1L, m_columns);
    const LibraryListLayout l = ComputeLibraryListLayout(ItemCount(), cellSize, width(), height(),
                                                         m_scroll->sizeHint().width(), m_scroll->value(), oldColumns);
    m_columns = l.Columns;
    m_scroll->setVisible(l.ScrollRoom > 0);
    {
        // Signals are blocked while range and value change, so valueChanged does not move the
        // cells; setGeometry below sets the offset itself.
        const QSignalBlocker quiet(m_scroll);
        m_scroll->setRange(0, int(l.Maximum));
        m_scroll->setPageStep(int(std::max(1L, l.LargeChange)));
        m_scroll->setSingleStep(int(l.SmallChange));
        m_scroll->setValue(int(l.Value));
    }
    // The cell widget is as tall as all rows, shifted up by the scroll value, and narrowed when
    // the scroll bar takes room.
    m_cells->setGeometry(0, -int(l.Value), std::max(1, width() - int(l.ScrollRoom)), int(l.TotalHeight));
    // The first layout always places the cells, whatever the column count was before.
    if (l.Columns != oldColumns || !m_placed)
        PlaceCells(cellSize);
    m_cells->show();
    m_cells->update();
    LogLine(graphic ? QStringLiteral("Exit build graphic object library list") : QStringLiteral("Exit Smart Block Library List"));
}

void LibraryPanel::PlaceCells(long cellSize)
{
    const int c = int(cellSize);
    for (long n = 1; n <= ItemCount(); ++n) {
        Item &item = m_items[size_t(n - 1)];
        // Cells fill row by row: with 3 columns, item 5 is in column 2, row 2.
        const long column = (n - 1) % m_columns + 1, row = (n - 1) / m_columns + 1;
        // The frame starts one pixel up and left and is one pixel larger than the cell, so
        // neighbouring frames share their border lines.
        item.Frame = QRect(int(column - 1) * c - 1, int(row - 1) * c - 1, c + 1, c + 1);
        const QSize size = item.Picture.size();
        const QRect cell(int(column - 1) * c, int(row - 1) * c, c, c);
        // The thumbnail is centred in its cell at its own size, without scaling.
        item.Image = QRect(cell.left() + (c - size.width()) / 2, cell.top() + (c - size.height()) / 2, size.width(),
                           size.height());
    }
    m_placed = true;
}

void LibraryPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int sw = m_scroll->sizeHint().width();
    PlaceLabel();
    // The bar is kept on the right edge at full height before the layout decides whether it shows.
    m_scroll->setGeometry(width() - sw, 0, sw, height());
    BuildLibraryList(LibraryPanelCellSize);
}

void LibraryPanel::HoverItem(long n, const QPoint &globalPos)
{
    if (n < 1 || n > ItemCount())
        return;
    // Repaints only when the item or colour changes. This also brings back the hover colour once a
    // drag has ended.
    if (m_highlight != n || m_highlightColor != HoverColor) {
        m_highlight = n;
        m_highlightColor = HoverColor;
        m_cells->update();
    }
    m_hovering = true;
    // The wheel scrolls the panel while the mouse is over it.
    if (m_scroll->isVisible() && !m_scroll->hasFocus())
        m_scroll->setFocus(Qt::MouseFocusReason);
    const QString name = cFileIO().GetFileName(ItemTag(n));
    // The tooltip is rebuilt only when the file name changes, so it stays steady while the mouse
    // moves inside one item.
    if (m_tipName != name) {
        QToolTip::hideText();
        m_tipName = name;
        QString tip = m_tab == GraphicObjectsTab ? name + QStringLiteral("   (Click And Drag)") : name;
        if (m_tab == SmartBlocksTab) {
            std::optional<QString> &hint = m_items[size_t(n - 1)].Hint;
            // The hint is read once per item and cached, even when empty; ListFolder's clearing of
            // the items drops the cache.
            if (!hint)
                hint = SmartBlockHintOfFile(ItemTag(n) + QStringLiteral(".vdf"));
            if (!hint->isEmpty())
                tip += QLatin1Char('\n') + *hint;
        }
        m_tipText = tip;
        QToolTip::showText(globalPos, tip, m_cells);
    }
}

void LibraryPanel::EndHover()
{
    // Leave events after the first do nothing until the next hover.
    if (!m_hovering)
        return;
    m_hovering = false;
    m_highlight = 0;
    m_tipName.clear();
    m_tipText.clear();
    QToolTip::hideText();
    m_cells->update();
    RestoreDrawingFocus();
}

void LibraryPanel::PressItem(long n)
{
    if (n < 1 || n > ItemCount())
        return;
    // Nothing is dragged until the project tree has a node with a main category selected; the drop
    // uses that node's categories.
    if (GraphicObjectWindows.SelectedNode().MainCategory == 0)
        return;
    m_highlight = n;
    m_highlightColor = DragColor;
    m_cells->update();
    auto *mime = new QMimeData;
    // The payload is the tab number and the item's path without extension, separated by a newline;
    // LibraryDropTarget splits it the same way.
    mime->setData(LibraryItemMimeType(), (QString::number(m_tab) + QLatin1Char('\n') + ItemTag(n)).toUtf8());
    auto *drag = new QDrag(m_cells);
    drag->setMimeData(mime);
    const QPixmap &picture = Thumbnail(n);
    if (!picture.isNull()) {
        drag->setPixmap(picture.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        drag->setHotSpot(QPoint(drag->pixmap().width() / 2, drag->pixmap().height() / 2));
    }
    // exec returns when the drag ends, so the drop is handled within this call; afterwards the
    // highlight goes back to the hover colour.
    drag->exec(Qt::CopyAction);
    m_highlightColor = HoverColor;
    m_cells->update();
}

// ---- dropping on the drawing

namespace {
// Takes thumbnails dropped on the drawing's widget.
class LibraryDropTarget : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *e = static_cast<QDragMoveEvent *>(event);
            // Drags without the library format pass through, so other drops on the widget keep
            // working.
            if (!e->mimeData()->hasFormat(LibraryItemMimeType()))
                return false;
            e->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto *e = static_cast<QDropEvent *>(event);
            if (!e->mimeData()->hasFormat(LibraryItemMimeType()))
                return false;
            const QString data = QString::fromUtf8(e->mimeData()->data(LibraryItemMimeType()));
            // The part before the first newline is the tab; everything after it is the tag.
            const int tab = data.section(QLatin1Char('\n'), 0, 0).toInt();
            const QString tag = data.section(QLatin1Char('\n'), 1);
            // Accepted before the checks below, so a drop with no canvas or widget is still
            // consumed.
            e->acceptProposedAction();
            MainCanvas *canvas = MainForm ? MainForm->VDPro1() : nullptr;
            auto *widget = qobject_cast<QWidget *>(watched);
            if (!canvas || !widget)
                return true;
            const QPointF centre = canvas->ViewCenter();
            const double pixel = canvas->PixelSize();
            const QPointF at = e->position();
            // Widget pixels become drawing units around the view centre, with y reversed. Example:
            // widget 800 by 600, pixel 0.5, centre (100, 100), drop at (500, 200) gives x 100 +
            // 100*0.5 = 150 and y 100 - (-100)*0.5 = 150.
            const double x = centre.x() + (at.x() - widget->width() / 2.0) * pixel;
            const double y = centre.y() - (at.y() - widget->height() / 2.0) * pixel;
            DropLibraryItem(tab, tag, x, y);
            return true;
        }
        default:
            return false;
        }
    }
};

void AttachDropTarget()
{
    MainCanvas *canvas = MainForm ? MainForm->VDPro1() : nullptr;
    QWidget *widget = canvas ? canvas->Widget() : nullptr;
    // A property marks the widget, so repeated calls install only one filter.
    if (!widget || widget->property("libraryDropTarget").toBool())
        return;
    widget->setAcceptDrops(true);
    // The filter is parented to the widget and is deleted with it.
    widget->installEventFilter(new LibraryDropTarget(widget));
    widget->setProperty("libraryDropTarget", true);
}

vd::EntityPtr DropSmartBlock(const QString &folder, const QString &name, const GraphicObjectTarget &node, double x, double y)
{
    vd::Document &main = MainDrawing();
    vd::Document scratch;
    QString chosenFolder = folder, chosenName = name, fullPath;
    // The block goes onto the layer of the tree node's categories; the new insert is taken as the
    // last entity of the main drawing.
    const ErrorInfo r = LoadSmartBlockFile(main, scratch, QStringLiteral("Insert A Smart Block"), chosenFolder, chosenName,
                                           GetCategoryLayerName(node.MainCategory, node.SubCategory), node.MainCategory,
                                           node.SubCategory, node.NodeText, true, false, fullPath, false);
    if (!r.ok() || main.count() == 0)
        return {};
    const auto insert = vd::entityCast<vd::InsertEnt>(main.entityAt(main.count() - 1));
    if (!insert)
        return {};
    // Centred on the drop point.
    const vd::Box box = insert->bbox();
    if (!box.isEmpty()) {
        const vd::Pt at = insert->insertionPoint();
        // Shifted by the distance from the box centre to the drop point: a box from 0 to 10 by 0
        // to 4, dropped at (50, 20), moves by (45, 18). An empty box leaves the point as loaded.
        insert->setInsertionPoint({at.x + x - (box.xmin + box.xmax) / 2, at.y + y - (box.ymin + box.ymax) / 2});
    }
    insert->update();
    AddUndoStepForObject(QStringLiteral("Insert Smart Block"), UndoActionCreation, insert);
    AddUndoStepForObject(QStringLiteral("Insert Smart Block"), UndoActionCreation, insert);
    return insert;
}
} // namespace

bool DropLibraryItem(int tab, const QString &tag, double x, double y)
{
    ProjectServices.LetMessagesRun();
    // Blank tags and access-level refusals return before the selection is touched.
    if (tag.trimmed().isEmpty() || RefusedByAccessLevel())
        return false;
    const cFileIO io;
    // The tag is the path without extension, so .vdf is put back to form the file name.
    QString name = io.GetFileName(tag) + QStringLiteral(".vdf");
    QString folder = io.GetParentFolderName(tag);
    ClearSelection(1);
    CommandServices.ExitDrawingTool(0);
    const GraphicObjectTarget node = GraphicObjectWindows.SelectedNode();

    vd::EntityPtr insert;
    long itemType = 0;
    if (tab == GraphicObjectsTab) {
        // Loaded with no browser and no message box at the drop point; a failed load leaves insert
        // empty.
        LoadGraphicObjectProcedure(folder, name, false, false, x, y, &insert);
        itemType = GraphicObjectInsertItemType;
    } else if (tab == SmartBlocksTab) {
        // The main window is enabled again even when loading throws, because the exception is
        // caught inside.
        ProjectServices.EnableMainWindow(false);
        try {
            insert = DropSmartBlock(folder, name, node, x, y);
        } catch (const std::exception &ex) {
            LogLine(QStringLiteral("    - Error: ") + QString::fromLocal8Bit(ex.what()));
        }
        ProjectServices.EnableMainWindow(true);
        itemType = SmartBlockItemType;
    }
    // Any other tab number, or a failed load, returns false with the selection already cleared.
    if (!insert)
        return false;
    AddObjectToSelectionSet(MainDrawing(), insert, WorkingSetName);
    CommandServices.ShowSelectionProperties(node.MainCategory, node.SubCategory, itemType);
    CommandServices.UpdateToolbarButtonsForSelectionSet();
    RedrawMainDrawing();
    return true;
}

// ---- the window beside the drawing

LibraryPanel *GraphicObjectsPanel() { return PanelOfTab[GraphicObjectsTab]; }
LibraryPanel *SmartBlocksPanel() { return PanelOfTab[SmartBlocksTab]; }

void ShowSecondWindowTab(int tab)
{
    if (QTabBar *tabs = MainForm ? MainForm->SecondWindowTabToolBar() : nullptr)
        tabs->setCurrentIndex(tab);
}

void InstallGraphicObjectPanels()
{
    if (!MainForm)
        return;
    // Each pane gets one panel. A filled slot or a missing pane is left alone, and a margin-free
    // vertical layout is added when the pane has none.
    const auto place = [](int tab, QWidget *pane) {
        if (!pane || PanelOfTab[tab])
            return;
        auto *layout = qobject_cast<QVBoxLayout *>(pane->layout());
        if (!layout) {
            layout = new QVBoxLayout(pane);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        auto *panel = new LibraryPanel(tab, pane);
        layout->addWidget(panel);
        PanelOfTab[tab] = panel;
    };
    place(GraphicObjectsTab, MainForm->picGraphicObjectsLibrary());
    place(SmartBlocksTab, MainForm->picSmartBlocksLibrary());
    // Every refresh also retries attaching the drop target, so a drawing widget missing at install
    // time still gets one later.
    MainServices.ListLibraryPanel = [](int tab) {
        if (tab == GraphicObjectsTab || tab == SmartBlocksTab) {
            if (LibraryPanel *panel = PanelOfTab[tab])
                panel->ListFolder(FolderOfTab(tab));
        }
        AttachDropTarget();
    };
    AttachDropTarget();
}
