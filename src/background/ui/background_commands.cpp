/*
 * Connects the background-image editor to the project. SetBackgroundImageProcedure runs the modal
 * editor for one page, and ApplyBackgroundImageEditorResult turns its PRV_Ret fields into removing
 * or placing the page's image. InstallBackgroundImages fills the command, main, project and
 * background-image hook tables at start-up, so other modules reach these functions only through
 * those hooks.
 */
#include "background/ui/background_commands.h"

#include "background/model/background_images.h"
#include "background/ui/frm_background_image_editor.h"
#include "canvas/model/ruler_display.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "document/model/undo_steps.h"
#include "document/model/project_services.h"
#include "document/model/version_info.h"
#include "document/ui/page_select.h"
#include "platform/gui/held_disabled.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/command_services.h"
#include "shell/window/main_services.h"
#include "shell/window/main_setup.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

// Nothing changes after a cancel or a non-zero error. An empty clipped path after Ok means the
// editor ended with no image, so the page's image is removed, with a redraw only if one was
// actually removed. Otherwise the clipped bitmap is placed together with every source value, so
// the next edit can reload the full picture.
void ApplyBackgroundImageEditorResult(long page, const frmBackgroundImageEditor &editor)
{
    long column = 0, row = 0;
    FloorPlanPageColumnRow(page, column, row);
    if (!editor.PRV_Cancel && editor.PRV_RetError == 0) {
        if (editor.PRV_RetClippedImagePath.isEmpty()) {
            if (RemovePageBackgroundImage(row, column))
                BackgroundImageServices.RedrawMainDrawing();
        } else {
            SetPageOutlinePosition(1, GetPageTileHandle(1, page));
            PlacePageBackgroundImage(column, row, editor.PRV_RetClippedImagePath, editor.PRV_RetClippedImageX,
                                     editor.PRV_RetClippedImageY, editor.PRV_RetClippedImageWidth,
                                     editor.PRV_RetSourceImagePath, editor.PRV_RetSourceImageX,
                                     editor.PRV_RetSourceImageY, editor.PRV_RetSourceImageWidth,
                                     editor.PRV_RetSourceImageRotation, editor.PRV_RetSourceImagePDFPageNumber,
                                     editor.PRV_RetSourceImageDPI);
        }
    }
    // The drawing has loaded the bitmap: the file was only a carrier.
    if (!editor.PRV_RetClippedImagePath.isEmpty())
        DeleteFileProcedure(editor.PRV_RetClippedImagePath);
}

// An access-level refusal returns before the window is touched. An invalid page (column or row not
// above 0) skips the editor, but the view is still restored and the panel refreshed. The editor is
// a local object, so its destructor runs, and saves its settings, only after the result has been
// applied.
void SetBackgroundImageProcedure(long page)
{
    LogLine(QStringLiteral("SetBackgroundImageProcedure Enter"));
    LogLine(QStringLiteral("  - page: %1").arg(page));
    // The page's image is the project's: the main menu and the properties window both come here.
    if (RefusedByAccessLevel())
        return;
    QPointer<QWidget> main = QApplication::activeWindow();
    HeldDisabled busy(main);
    long column = 0, row = 0;
    FloorPlanPageColumnRow(page, column, row);
    LogLine(QStringLiteral("  - Col/Row: %1/%2").arg(column).arg(row));
    // The user comes back to the view they left: the editor has a view of its own, and a
    // zoom onto the page here left the canvas showing grey bands beside it.
    MainDrawingView &view = MainView();
    const QPointF center = view.ViewCenter();
    const double viewSize = view.ViewSize();
    if (column > 0 && row > 0) {
        LogLine(QStringLiteral("  - Load editor"));
        frmBackgroundImageEditor editor(main);
        editor.Setup(page);
        LogLine(QStringLiteral("  - Show Form"));
        editor.exec();
        LogLine(QStringLiteral("  - Selection Made / Form Unloading"));
        ApplyBackgroundImageEditorResult(page, editor);
    }
    // A view size of zero or less, read before the editor opened, is not restored.
    if (viewSize > 0) {
        view.SetView(center, viewSize);
        view.Redraw();
    }
    BackgroundImageServices.RefreshImagePanel();
    LogLine(QStringLiteral("SetBackgroundImageProcedure Exit"));
}

// Must run before any of these hooks are called; until then the hook tables keep whatever they
// held before.
void InstallBackgroundImages()
{
    CommandServices.SetBackgroundImageProcedure = [](long page) { SetBackgroundImageProcedure(page); };
    MainServices.PageHasBackgroundImage = [](long page) { return PageHasBackgroundImage(page); };
    MainServices.PageBackgroundImageShown = [](long page) { return PageBackgroundImageShown(page); };
    // The toggle runs as an undo step that records the page's shown-state data before it flips.
    CommandServices.ToggleBackgroundImageShown = [](long page) {
        ProjectDataUndoStep(QStringLiteral("Show Background Image"), {BackgroundImageShownData(page)},
                            [page] { SetPageBackgroundImageShown(page, !PageBackgroundImageShown(page)); });
    };
    SetProjectDataKeeper(BackgroundImageShownData(0).Kind,
                         {[](const QString &part) {
                              // The part string is the page number as text. For a page without an
                              // image the keeper stores "", and the setter skips an empty state,
                              // so restoring it changes nothing.
                              const long page = part.toLong();
                              return !PageHasBackgroundImage(page) ? QString()
                                     : PageBackgroundImageShown(page) ? QStringLiteral("1")
                                                                      : QStringLiteral("0");
                          },
                          [](const QString &part, const QString &state) {
                              if (!state.isEmpty())
                                  SetPageBackgroundImageShown(part.toLong(), state == QLatin1String("1"));
                          }});
    ProjectServices.DeletePageBackgroundImages = [] { DeletePageBackgroundImages(); };
    ProjectServices.AlignBackgroundImagesWithPages = [](const std::vector<PageRect> &old) {
        AlignBackgroundImagesWithPages(old);
    };
    BackgroundImageServices.RefreshImagePanel = [] { PageSelectServices.RefreshBackgroundImagePanel(); };
    // Restoring happens only while an override cursor is set, so an extra "off" call does nothing.
    BackgroundImageServices.SetWaitCursor = [](bool wait) {
        if (wait)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    };
    BackgroundImageServices.RestoreDrawingFocus = [] { RestoreDrawingFocus(); };
    BackgroundImageServices.ShowRuler = [](long ruler) { SetVisibleRuler(ruler, false); };
    BackgroundImageServices.ShowMessage = [](const QString &prompt, long flags, const QString &title) {
        return ShowMessageBox(prompt, flags, title);
    };
}
