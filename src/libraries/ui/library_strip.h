#pragma once
#include <QString>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/error_info.h"

class QTimer;
class QToolButton;

namespace vd {
class Document;
class DrawingView;
class RectEnt;
} // namespace vd

// The main library strip: the row of sub-library cells of the category chosen in the
// project tree, in the order of a library organizer. Resting the mouse on a cell opens the
// cell's sub-library pop-up (library_popups.h); the strip itself takes no clicks. Two
// scroll buttons appear when the cells do not fit; the scroll position is kept in the
// project per sub-category or circuit.
//
//   InstallLibraryStrip();                       // once, at start-up
//   LoadMainLibraryForCategory(1, 4);            // the project tree's node click
//   ArrangeMainLibraryByOrganizer(code, offset); // then the organizer's arrangement

// What the strip and its pop-ups need of neighbours that are not in the program yet, or
// that tests replace. Each entry has a working default.
struct LibraryStripHookTable
{
    // Starts placing entry `symbolIndex` (1-based) of the library data file at the size
    // entry `sizeIndex` (or at the size captioned sizeCaption when not empty). The default
    // logs and closes the pop-ups, as placement does.
    std::function<void(const QString &dataFilePath, long symbolIndex, long sizeIndex, const QString &sizeCaption)>
        StartSymbolPlacement;
    // Builds the main library file of a category from the sub-library icon files of the
    // libraries folder, using the strip's document: `pairs` is the comma list of one or two
    // (main, sub) pairs, the file's name coming from the first; icons get the palette
    // entry iconColour. The default is the library build's.
    std::function<void(vd::Document &mainStrip, const QString &librariesFolder, const QString &pairs,
                       const QString &suffix, long iconColour)>
        BuildMainLibrary;
    // The window under the mouse pointer (nullptr when none of the program's).
    std::function<QWidget *()> WindowUnderMouse;
    // The program's message box (ShowMessageBox flags and result codes).
    std::function<long(const QString &prompt, long flags, const QString &title)> ShowMessage;

    LibraryStripHookTable();
};
extern LibraryStripHookTable LibraryStripHooks;
void ResetLibraryStripHooks();

// Timer intervals in milliseconds.
constexpr int LibraryPopupCloseDelay = 2200;     // leave poll of the strip
constexpr int LibraryHoverOpenDelay = 350;       // resting on a cell opens its pop-up
constexpr int LibraryScrollFirstRepeat = 300;    // a held scroll button repeats after this
constexpr int LibraryScrollRepeat = 150;         // and then at this pace
constexpr int LibraryScrollRest = 350;           // the repeat timer's interval at rest
constexpr int MainLibraryScrollButtonWidth = 25; // pixels

// The strip panel (picLibrary(0)): the strip picture picMainLibScroll holding the strip's
// drawing VDMainLibrary, the scroll buttons cmdMainLibScroll(0) left and (1) right, and the
// timers timerMainLib(0) leave poll, (1) hover delay, (2) scroll repeat.
class LibraryStrip : public QWidget
{
    Q_OBJECT
public:
    // The strip fills its parent, the main window's library pane. Made once; the routines
    // below work on the last one made.
    explicit LibraryStrip(QWidget *parent = nullptr);
    ~LibraryStrip() override;

    QWidget *picMainLibScroll() const { return m_picture; }
    vd::DrawingView *VDMainLibrary() const { return m_view; }
    QToolButton *cmdMainLibScroll(int index) const { return m_scroll[index & 1]; }
    QTimer *timerMainLib(int index) const { return m_timer[std::clamp(index, 0, 2)]; }
    // -1 left, 1 right, 0 at rest.
    int ScrollRepeatTag() const { return m_repeatTag; }

    // Event handlers (also called by tests).
    void VDMainLibrary_MouseMove(double x, double y);
    void cmdMainLibScroll_MouseDown(int index);
    void cmdMainLibScroll_MouseUp(int index);
    void timerMainLib_Timer(int index);
    // Re-arms the leave poll: stopped, 2200 ms, started. The pop-ups call it while the mouse
    // moves over them.
    void ArmLeavePoll();
    // The next move is taken even at the point of the last one.
    void ForgetLastPoint() { m_havePoint = false; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void PlacePictureView();
    QWidget *m_picture = nullptr;
    vd::DrawingView *m_view = nullptr;
    QToolButton *m_scroll[2] = {};
    QTimer *m_timer[3] = {};
    int m_repeatTag = 0;
    bool m_havePoint = false;
    double m_lastX = 0, m_lastY = 0;
};

// The strip in use; nullptr before one is made.
LibraryStrip *MainLibraryStrip();

// Opens (building it when missing) the main library of a category into the strip. Nothing
// unless the project is open for full editing.
void LoadMainLibraryForCategory(long mainCategory, long subCategory);
// Opens "<main library>_lib.vdf" of (main, sub) from the folder into the strip: 0, or -1
// with the drawing's file error when it cannot be opened.
ErrorInfo OpenMainLibrary(const QString &librariesFolder, long mainCategory, long subCategory, long backgroundEntry);
// Empties and hides the strip and resets its state.
void ClearLibraryItemSelection();
// Lays the strip out for an organizer's code string, the picture's left edge at the offset
// (just right of the left scroll button for 0) when the cells do not fit.
void ArrangeMainLibraryByOrganizer(const QString &codeString, long leftOffset);
// Hides the hover frame and gives the hovered cell's icon and caption the colour.
void ClearMainLibraryHover(long colour);
// Colours a cell and moves the hover frame under it.
void HighlightMainLibraryCell(long position, long cell, long frameColour, long cellColour, long fillColour, long fillMode);
// Stops the strip's timers, clears the hover and closes both pop-ups.
void CloseLibraryPopups();
// The strip's palette: the program's drawing palette, 254 light red, 253 and 252 black.
void SetMainLibraryPalette();
// Sets a drawing control's background from one of its palette entries.
void SetVDBackgroundFromPalette(vd::DrawingView &control, long entry);

// ---- shared with the pop-ups

// Makes a library drawing view only show: no editing, no focus, no drops; wheel zoom and
// panning refused.
void SetupLibraryDisplayView(vd::DrawingView &view, const QString &objectName);
// The hover frame of a library drawing: its first entity, a rectangle; nullptr otherwise.
std::shared_ptr<vd::RectEnt> LibraryHoverFrame(vd::Document &doc);
// Gives the hover frame its palette colours: no fill for fillColour -1, else the engine's
// solid fill (fillMode not 0) or none, in fillColour.
void ColourLibraryHoverFrame(vd::RectEnt &frame, long frameColour, long fillColour, long fillMode);

// A library view's palette: the program's drawing palette, entries 254, 253 and 252 from
// the given entries of the program's colour table.
void SetLibraryViewPalette(vd::DrawingView &view, int entry254, int entry253, int entry252);

// Makes the strip and its pop-ups in the main window (the strip in its library pane, the
// pop-ups above the window's panes) and puts the strip's routines behind the hooks of the
// project tree, the project and the drawing tools. Called once at start-up.
void InstallLibraryStrip();
