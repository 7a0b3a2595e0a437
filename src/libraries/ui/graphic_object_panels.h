#pragma once
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QScrollBar;

// The "Graphic Objects" (tab 1) and "Smart Blocks" (tab 2) panels of the window beside the
// drawing: thumbnails of the files one sub-folder deep in the documents folder's "Graphic
// Objects" and "Smart Blocks", in square cells. Hovering a cell highlights it and names the
// file; dragging it onto the drawing inserts the file there, into the category of the
// project tree's selected node.

constexpr long LibraryPanelCellSize = 100;
constexpr int GraphicObjectsTab = 1;
constexpr int SmartBlocksTab = 2;

// ---- layout rules

// The item (1-based) under a point of the cell container, 0 when none: columns and rows are
// counted so a cell owns its right and bottom pixel rows.
long GetLibraryItemAtPoint(long cellSize, long columns, long lastItem, long x, long y);

// Where the cells and the scroll bar go for a panel of the given size.
struct LibraryListLayout
{
    long Columns = 1;
    long Rows = 0;
    long TotalHeight = 0;
    long ScrollRoom = 0; // the scroll bar's width when it is shown, else 0
    long LargeChange = 0;
    long SmallChange = 0;
    long Maximum = 0;    // highest value the bar can take
    long Value = 0;      // keeps the first visible item in view
};
LibraryListLayout ComputeLibraryListLayout(long items, long cellSize, long outerWidth, long outerHeight,
                                           long scrollBarWidth, long scrollValue, long oldColumns);

// ---- listing

// What an empty panel shows: how a file gets into the folder.
QString EmptyPanelHint(int tab, const QString &folder);

// "<base>_Thumbnail.bmp".
QString LibraryThumbnailPath(const QString &base);
// Draws the file's thumbnail (white ground, the program's palette): cellSize - 10 pixels
// high, or that much wide for a landscape drawing. False, and nothing written, when the file
// cannot be opened or is not of the panel's kind.
bool MakeLibraryThumbnail(int tab, const QString &drawingPath, const QString &thumbnailPath, long cellSize);
// The files of the panel's kind in the sub-folders of folder (files directly in it are
// left out), each as its path without ".vdf"; missing thumbnails are drawn, and a file
// without one is not listed. Never reports errors.
QStringList ScanLibraryFolder(int tab, const QString &folder, long cellSize);
inline QStringList ScanGraphicObjectFolder(const QString &folder, long cellSize)
{
    return ScanLibraryFolder(GraphicObjectsTab, folder, cellSize);
}
inline QStringList ScanSmartBlockFolder(const QString &folder, long cellSize)
{
    return ScanLibraryFolder(SmartBlocksTab, folder, cellSize);
}

// ---- the panel

class LibraryPanelCells;

class LibraryPanel : public QWidget
{
    Q_OBJECT
public:
    LibraryPanel(int tab, QWidget *parent = nullptr);

    int Tab() const { return m_tab; }
    // Lists the folder (once per run is the caller's rule) and lays the cells out.
    // Lists the folder's files; with none the panel says how to add one.
    void ListFolder(const QString &folder);
    // The cells and the scroll bar laid out again (BuildGraphicObjectLibraryList).
    void BuildLibraryList(long cellSize);

    long ItemCount() const { return long(m_items.size()); }
    // Item n (1-based): its file path without ".vdf", cell frame and thumbnail place in the
    // cell container.
    QString ItemTag(long n) const;
    QRect CellFrame(long n) const;
    QRect ImageRect(long n) const;
    const QPixmap &Thumbnail(long n) const;
    long Columns() const { return m_columns; }
    QScrollBar *ScrollBar() const { return m_scroll; }
    QWidget *Cells() const;
    QLabel *InitializingLabel() const { return m_label; }

    // Hover and drag highlight: the item shown (0 none) and its frame colour.
    long HighlightedItem() const { return m_highlight; }
    QColor HighlightColor() const { return m_highlightColor; }
    QRect HighlightRect() const;
    // The name the tool tip shows ("" none), and the whole tip (a smart block's hint for the
    // user on a line under its name).
    QString ToolTipName() const { return m_tipName; }
    QString ToolTipText() const { return m_tipText; }

    // The mouse over item n (screen point for the tool tip), and leaving the cells.
    void HoverItem(long n, const QPoint &globalPos);
    void EndHover();
    // A press on item n: a drag onto the drawing, unless the selected node has no category.
    void PressItem(long n);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void PlaceLabel();
    friend class LibraryPanelCells;
    struct Item
    {
        QString Tag;
        QPixmap Picture;
        QRect Frame;
        QRect Image;
        // Read from the file the first time the mouse is over it.
        std::optional<QString> Hint;
    };
    void PlaceCells(long cellSize);

    int m_tab;
    std::vector<Item> m_items;
    long m_columns = 0;
    bool m_placed = false;
    LibraryPanelCells *m_cells = nullptr;
    QScrollBar *m_scroll = nullptr;
    QLabel *m_label = nullptr;
    long m_highlight = 0;
    QColor m_highlightColor;
    QString m_tipName;
    QString m_tipText;
    bool m_hovering = false;
};

// The panels in the main window's panes (nullptr before InstallGraphicObjectPanels).
LibraryPanel *GraphicObjectsPanel();
LibraryPanel *SmartBlocksPanel();

// Shows tab 0 (properties), 1 or 2 in the window beside the drawing; a panel lists its
// folder the first time it is shown.
void ShowSecondWindowTab(int tab);

// A thumbnail dropped on the drawing at (x, y) in drawing units: the file (tag = its path
// without ".vdf") inserted into the selected node's category, selected and shown in the
// properties window. False when nothing was inserted; no message is shown.
bool DropLibraryItem(int tab, const QString &tag, double x, double y);

// The MIME type of a dragged thumbnail: "<tab>\n<tag>".
inline QString LibraryItemMimeType() { return QStringLiteral("application/x-quorvel-library-item"); }

// Puts the panels into the main window's panes, lists them on their first showing
// (MainServices.ListLibraryPanel) and lets the drawing take dropped thumbnails.
void InstallGraphicObjectPanels();
