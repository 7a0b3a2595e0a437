#pragma once
// How dark the drawing's view is, as the user sees it: a plan shows some lines on its paper, a
// view covered by one object far too large is black. Only the tests of the whole program
// include this.
#include "platform/view/render_surface.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_setup.h"
#include "shell/window/menu_table.h"
#include "support/view_mouse.h"

#include <QImage>

#include <algorithm>

// The share of nearly black pixels of a picture.
inline double DarkShare(const QImage &img)
{
    qint64 dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            dark += qGray(img.pixel(x, y)) < 64 ? 1 : 0;
    return double(dark) / double(std::max<qint64>(1, qint64(img.width()) * img.height()));
}

// The share of dark pixels of the drawing's view as the user sees it now; with `whole`
// after Zoom Extents (what the view shows no longer matters).
inline double ViewDarkShare(bool whole = false)
{
    if (whole)
        MainForm->MainMenuExecute(MenuId::ZoomExtents);
    RedrawMainDrawing();
    return DarkShare(MainDrawingView()->surface().screenImage());
}

// A view that shows a plan: some lines, not a black screen.
inline bool DrawsAPlan(double darkShare) { return darkShare > 0.0005 && darkShare < 0.5; }
