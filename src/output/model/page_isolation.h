#pragma once
#include <QString>

#include <vector>

#include "document/model/page_grid.h"
#include "platform/vd/vd_document.h"

// Page isolation: one page of one page category of the main drawing copied into a drawing
// of the caller's (print, export, background image editor). The main drawing's layers are
// frozen to the page while the copy is made and the caller finishes its page; Restore puts
// every layer back as it was found and drops the selection set "temp_print". The object
// restores in its destructor, so every path out of the caller restores.
//
// Export form: normalised copies (colours mapped, walls as filled rectangles, text-box
// boundaries and labelled block parts left out, a solid outline over filled shapes).
// Print form: plain copies that keep labels and colours; labelled block parts are hidden.
enum class IsolationForm
{
    Export,
    Print,
};

class PageIsolation
{
public:
    PageIsolation(vd::Document &target, IsolationForm form = IsolationForm::Export);
    ~PageIsolation();
    PageIsolation(const PageIsolation &) = delete;
    PageIsolation &operator=(const PageIsolation &) = delete;

    // Stages 1 to 3: the page's layers thawed, the page selected by a crossing window, the
    // target cleared and filled. The copy is moved by (-x1 - left margin, -y1 - top margin)
    // so the page's work area starts at the origin (margins as stored, not swapped for
    // landscape). Returns the number of objects in the selection (0: an empty page); -1
    // when the page was abandoned after an error (export form; Error() says why).
    long IsolateCategoryPage(long category, long page, double leftMargin, double topMargin);

    // Stage 5; runs once, each step on its own.
    void Restore();

    // The page rectangle taken in stage 2 (main drawing inches).
    const PageRect &PageRectangle() const { return m_page; }
    const QString &Error() const { return m_error; }

private:
    void SnapshotAndFreeze(long category);
    void SelectPage(long category, long page);
    void CopyIntoTarget(double dx, double dy);
    void CopyBlocks();
    void CopyStyles();
    void CopyObjects(double dx, double dy);

    vd::Document &m_target;
    IsolationForm m_form;
    std::vector<bool> m_frozen, m_locked;
    bool m_snapshotTaken = false;
    bool m_restored = false;
    bool m_cursorSet = false;
    PageRect m_page;
    QString m_error;
};

// The name of the selection set the isolation uses in the main drawing.
QString IsolationSelectionSetName();

// Colour mapping of exported objects: palette index 1 (black) becomes 7, 9 (white) 255.
vd::Color MapIsolatedColor(vd::Color c);
// Rectangles, circles, arcs, ellipses and polylines.
bool IsFillableEntity(const vd::Entity &e);
