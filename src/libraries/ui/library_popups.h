#pragma once
#include <QObject>
#include <QString>
#include <QVector>

#include "libraries/model/symbol_sizes.h"

class QFrame;
class QLabel;
class QListWidget;
class QTimer;
class QToolButton;
class QWidget;

namespace vd {
class DrawingControl;
class DrawingView;
} // namespace vd

// The two pop-ups of the library strip (library_strip.h). Resting on a strip cell opens the
// sub-library pop-up, a column of the sub-library's symbols standing on the strip; resting
// on a symbol opens the sizes pop-up beside it with the symbol's name and sizes. A press on
// a symbol starts placing it at its last used size, a click on a size row at that size.
// Both close by themselves when the mouse has left the library windows.

constexpr int SubLibraryPopupCloseDelay = 1100; // leave poll of the pop-up (ms)
constexpr int SubLibraryHoverOpenDelay = 350;   // resting on a symbol opens its sizes (ms)
constexpr int SizesListLeavePoll = 150;         // the sizes list forgets its row (ms)
constexpr int SubLibraryScrollButtonHeight = 14; // pixels

// The pop-up windows, made once in the main window's client area (their host) above its
// panes: picLibrary(1) holding VDSubLibrary and the scroll buttons cmdSubLibScroll(0) top and
// (1) bottom, its shadow picShadow(0), timers timerSubLib(0) leave poll and (1) hover delay;
// picLibrary(2) holding the title picSubLibrarySizesLabel with lblSubLibrarySizes and the list
// listSubLibrarySizes, its shadow picShadow(1) and the timer timerSubLibSizes(0).
class LibraryPopups : public QObject
{
    Q_OBJECT
public:
    explicit LibraryPopups(QWidget *host);
    ~LibraryPopups() override;

    QWidget *Host() const { return m_host; }
    QFrame *picLibrary(int index) const; // 1 the pop-up, 2 the sizes panel
    vd::DrawingView *VDSubLibrary() const { return m_view; }
    QToolButton *cmdSubLibScroll(int index) const { return m_scroll[index & 1]; }
    QWidget *picShadow(int index) const { return m_shadow[index & 1]; }
    QWidget *picSubLibrarySizesLabel() const { return m_title; }
    QLabel *lblSubLibrarySizes() const { return m_titleLabel; }
    QListWidget *listSubLibrarySizes() const { return m_list; }
    QTimer *timerSubLib(int index) const { return m_timer[index & 1]; }
    QTimer *timerSubLibSizes() const { return m_sizesTimer; }

    // "1" while the sizes panel is shown; the list's own tag is "1" while it has rows.
    QString SizesPanelTag = QStringLiteral("0");
    QString SizesListTag = QStringLiteral("0");
    // The size entry each row of the list shows.
    QVector<SizeListRow> SizeRows;

    // Event handlers (also called by tests).
    void VDSubLibrary_MouseMove(double x, double y);
    void VDSubLibrary_MouseDown();
    void cmdSubLibScroll_Click(int index);
    void timerSubLib_Timer(int index);
    void timerSubLibSizes_Timer();
    void listSubLibrarySizes_MouseMove(int row);
    void listSubLibrarySizes_Click();
    void SizesPanel_Resize();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ArmPopupLeavePoll();
    QWidget *m_host = nullptr;
    QFrame *m_panel = nullptr;
    vd::DrawingView *m_view = nullptr;
    QToolButton *m_scroll[2] = {};
    QWidget *m_shadow[2] = {};
    QFrame *m_sizes = nullptr;
    QWidget *m_title = nullptr;
    QLabel *m_titleLabel = nullptr;
    QListWidget *m_list = nullptr;
    QTimer *m_timer[2] = {};
    QTimer *m_sizesTimer = nullptr;
    bool m_havePoint = false;
    double m_lastX = 0, m_lastY = 0;
};

// The pop-ups in use; nullptr before they are made.
LibraryPopups *LibraryPopupWindows();

// Whether a window counts as one of the library windows for the strip's leave poll: the
// strip's drawing, the pop-up and the sizes panel with their parts and shadows.
bool IsLibraryWindow(QWidget *window);
// The same for the pop-up's own leave poll (the strip's drawing does not count).
bool IsSubLibraryPopupWindow(QWidget *window);

// Opens the pop-up of a sub-library with its bottom edge at `bottom`, showing at most
// `rows` cells of cellPixels; a library that cannot be loaded is reported to the user.
void OpenSubLibraryPopup(long mainCategory, long subCategory, long itemType, long left, long bottom, long rows,
                         long cellPixels);
// Loads and shows the pop-up: 0; -1 bad data file, -2 icon file not opened, -3 icon file
// size differs, -4 cache file size differs.
long ShowSubLibraryPopup(const QString &librariesFolder, const QString &libraryName, long left, long bottom, long rows,
                         long cellPixels);
// Hides the pop-up panel and empties its drawing.
void ResetSubLibraryPopup();
void CloseSubLibraryPopup();
void CloseSizesPopup();
// Colours a pop-up cell's icon and moves the control's hover frame (its first entity) onto
// the cell.
void HighlightSubLibraryCell(vd::DrawingControl &control, long cell, double cellSize, long frameColour, long iconColour,
                             long fillColour, long fillMode);
// Hides the hover frame and gives the highlighted icon the colour again; highlighted
// becomes 0.
void ClearSubLibraryHover(vd::DrawingControl &control, long &highlighted, long colour);
// Puts the sizes panel beside the pop-up, level with the highlighted cell, inside the host.
void PositionSizesPopup();
// Fill the sizes list for a dynamic or a static entry; the rows shown.
long FillDynamicSizesList(const QString &activeList, const QString &symbolName, long unused, double maxWidth);
long FillStaticSizesList(const QString &activeList, const QString &symbolName, long lastIndex, long unused, double maxWidth);
// The pop-up's palette: the program's drawing palette, 254 button face, 253 and 252 black.
void SetSubLibraryPalette();
