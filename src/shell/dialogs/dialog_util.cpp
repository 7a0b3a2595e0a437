/*
 * Sizes, places and styles the shell's dialogs and top-level windows, and hooks a save onto a
 * dialog's close. ScreenRoom gives the area a window may use, and CentreOnScreen and KeepOnScreen
 * move windows within such an area. PlaceWindow applies a place read through
 * ReadWindowPlaceOnScreen, and ShownPlace turns the shown window back into a place to write.
 * SaveWhenClosed attaches a child object to the dialog, so the hook lives and dies with it.
 */
#include "shell/dialogs/dialog_util.h"

#include "shell/core/app_paths.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <algorithm>

QFont DialogFont(double pointSize, bool bold, bool italic)
{
    QFont font = QApplication::font();
    // Only families really installed are named, so the desktop's font stays the fallback.
    static const QStringList families = [] {
        QStringList found;
        const QStringList installed = QFontDatabase::families();
        for (const QString &name : {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                                    QStringLiteral("Arial")}) {
            if (installed.contains(name, Qt::CaseInsensitive))
                found << name;
        }
        return found;
    }();
    if (!families.isEmpty())
        font.setFamilies(families);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QString ToDisplayText(const QString &text)
{
    QString out = text;
    // CR LF goes first: "a\r\nb" becomes "a\nb", where replacing lone CRs alone would give
    // "a\n\nb".
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

void MakeFixedDialog(QWidget *dialog, int clientWidth, int clientHeight)
{
    // With CustomizeWindowHint, only the hints named here stay, so the frame has a title and a
    // close box but no minimise or maximise box; setFixedSize then stops any resizing.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(clientWidth, clientHeight);
}

QRect ScreenRoom(const QWidget *window)
{
    const QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect();
    QRect area = screen->availableGeometry();
    // Example: an available area of 1920x1040 at (0,0) with MaxScreenSize 1280x1024 gives
    // 1280x1024. If the cut leaves nothing, the whole available area is used instead.
    if (MaxScreenSize.Width > 0 && MaxScreenSize.Height > 0)
        area &= QRect(screen->geometry().topLeft(), QSize(int(MaxScreenSize.Width), int(MaxScreenSize.Height)));
    return area.isEmpty() ? screen->availableGeometry() : area;
}

void CentreOnScreen(QWidget *window, bool framed)
{
    const QRect area = ScreenRoom(window);
    if (area.isEmpty())
        return;
    // The frame is not known before the window is shown; centre the frame as the layouts count it.
    const QSize outer = window->size() + (framed ? QSize(DialogFrameWidth, DialogFrameHeight) : QSize());
    window->move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
}

namespace {
// Where a span of `length` from `from` goes in [start, start + room): with `before` and `after`
// kept free for the frame where it fits so, else from the area's start.
int PlaceSpan(int from, int length, int start, int room, int before, int after)
{
    // Example: from -50, length 400, start 0, room 1280, before and after 3: 406 fits, so the span
    // is clamped into [3, 877] and lands at 3. A span longer than the room is pinned at the area's
    // start.
    if (length + before + after <= room)
        return std::clamp(from, start + before, start + room - after - length);
    return std::max(start, std::min(from, start + room - length));
}
} // namespace

void KeepOnScreen(QWidget *window, bool framed)
{
    QScreen *screen = QGuiApplication::screenAt(window->geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    // The frame as the layouts count it, its title bar above.
    const int side = framed ? DialogFrameWidth / 2 : 0;
    const int title = framed ? DialogFrameHeight - DialogFrameWidth : 0;
    const QRect g = window->geometry();
    // The least size wins over the area, so a window may stay larger than the screen; PlaceSpan
    // then puts it at the area's start.
    const QSize size = g.size().boundedTo(area.size()).expandedTo(window->minimumSize());
    const QRect placed(PlaceSpan(g.x(), size.width(), area.x(), area.width(), side, side),
                       PlaceSpan(g.y(), size.height(), area.y(), area.height(), title, side), size.width(), size.height());
    // Geometry is set only when it changed, so a window already on screen gets no needless move or
    // resize.
    if (placed != g)
        window->setGeometry(placed);
}

void PlaceWindow(QWidget &window, const WindowPlace &place)
{
    // Geometry goes first because KeepOnScreen picks the screen from the window's middle;
    // maximizing comes last, after the normal geometry is in place.
    window.setGeometry(QRect(place.Pixels.topLeft(), place.Pixels.size().expandedTo(window.minimumSize())));
    KeepOnScreen(&window);
    if (place.Maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

QSize PlacementScreenSize()
{
    if (MaxScreenSize.Width > 0 && MaxScreenSize.Height > 0)
        return QSize(int(MaxScreenSize.Width), int(MaxScreenSize.Height));
    if (const QScreen *s = QGuiApplication::primaryScreen())
        return s->availableGeometry().size();
    // The fixed size is used only when no screen exists at all.
    return QSize(1280, 1024);
}

WindowPlace ReadWindowPlaceOnScreen(const QString &section, double widthFraction, double heightFraction,
                                    bool maximizedByDefault)
{
    const QSize screen = PlacementScreenSize();
    // Example: fractions 0.5 and 0.6 on 1280x1024 give a default of 640x614, since 0.6*1024 =
    // 614.4 is truncated.
    return ReadWindowPlace(section, screen,
                           QSize(int(widthFraction * screen.width()), int(heightFraction * screen.height())),
                           maximizedByDefault);
}

WindowPlace ShownPlace(const QWidget &window)
{
    const bool maximized = window.isMaximized();
    const QRect normal = window.normalGeometry();
    // A normal geometry that is not valid falls back to the shown geometry.
    return {maximized && normal.isValid() ? normal : window.geometry(), maximized};
}

namespace {

// close() of a dialog that is not shown accepts at once without done(): the save runs there.
class SaveOnHiddenClose : public QObject
{
public:
    // The dialog is the parent, so this object is deleted with it and needs no other owner.
    SaveOnHiddenClose(QDialog *dialog, std::function<void()> save) : QObject(dialog), m_save(std::move(save))
    {
        dialog->installEventFilter(this);
        // finished() covers every close that goes through done().
        connect(dialog, &QDialog::finished, this, [this] { m_save(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only a Close event on a hidden dialog runs the save here; a close on a shown dialog ends
        // in done() and so in finished().
        if (event->type() == QEvent::Close && !static_cast<QWidget *>(watched)->isVisible())
            m_save();
        // Returning false lets the dialog handle the event as usual.
        return false;
    }

private:
    std::function<void()> m_save;
};

} // namespace

void SaveWhenClosed(QDialog *dialog, std::function<void()> save)
{
    // A null dialog or an empty function does nothing.
    if (dialog && save)
        new SaveOnHiddenClose(dialog, std::move(save));
}
