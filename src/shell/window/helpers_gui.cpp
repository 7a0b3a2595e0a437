/*
 * Gives the forms small GUI helpers: it fills font name and size lists, refreshes the drawing's
 * cursor, looks up widget class and control names, fits text to a pixel width, and installs the
 * message box used by entry validation. Font listing passes each family through EnumFontFamProc,
 * which adds only scalable ones.
 */
#include "shell/window/helpers_gui.h"

#include "shell/core/numbers.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/canvas_view.h"
#include "shell/window/frm_main.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace {

// Type value given to EnumFontFamProc for scalable families; only this type is added to the list.
constexpr int TrueTypeFontType = 4;

QString className(const QWidget *w)
{
    if (!w)
        return QString();
    // The class name in upper case, cut to 255 characters; empty for null.
    return QString::fromLatin1(w->metaObject()->className()).toUpper().left(255);
}

} // namespace

int EnumFontFamProc(const QString &faceName, int fontType, QComboBox *combo)
{
    // Always returns 1, so LoadFontNames never stops early.
    if (fontType == TrueTypeFontType && combo)
        combo->addItem(faceName);
    return 1;
}

void LoadFontNames(QComboBox *combo)
{
    // Private families are skipped, and non-scalable ones get type 0, so they are never added.
    const QStringList families = QFontDatabase::families(QFontDatabase::Latin);
    for (const QString &family : families) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        const int type = QFontDatabase::isScalable(family) ? TrueTypeFontType : 0;
        if (EnumFontFamProc(family, type, combo) == 0)
            break;
    }
}

void LoadFontSizes(QComboBox *combo)
{
    if (!combo)
        return;
    // Gives 41 entries: 2 to 12 one by one, then 14 to 72 in steps of 2.
    for (int size = 2; size <= 12; ++size)
        combo->addItem(QString::number(size));
    for (int size = 14; size <= 72; size += 2)
        combo->addItem(QString::number(size));
}

void RefreshMouseCursor()
{
    // Qt sets a widget's cursor shape as it changes; the drawing draws its own cross-hair. The
    // pointer is where the window system's last events put it: asking again would cost two
    // round trips to the server a call.
    if (MainForm && MainForm->VDPro1())
        MainForm->VDPro1()->RefreshCursor();
}

QString GetFocusClassName() { return className(QApplication::focusWidget()); }

QString GetWindowClassName(const QWidget *window) { return className(window); }

QString GetControlNameFromHwnd(const QWidget *mainWindow, const QWidget *control)
{
    // Only a descendant of the main window, never the window itself, gives a name.
    if (mainWindow && control && control != mainWindow && mainWindow->isAncestorOf(control))
        return control->objectName();
    return QStringLiteral("(not found)");
}

// Changes text in place and returns it. Kept as is when it fits. With a path separator, the tail
// from the last "/" or "\" is kept and the head is cut from its end: "C:/dir/sub/f.txt" tries
// "C:/dir/su.../f.txt" and so on. If even ".../f.txt" does not fit, it is cut from the right.
// Without a separator, the middle is cut.
QString CompactPathWithEllipsis(QString &text, int width, const QFontMetrics &metrics)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString dots = QStringLiteral("...");
    const int sep = std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    if (sep >= 0) {
        const QString head = text.left(sep);
        const QString tail = text.mid(sep);
        for (int n = int(head.size()) - 1; n >= 0; --n) {
            const QString candidate = head.left(n) + dots + tail;
            if (metrics.horizontalAdvance(candidate) <= width) {
                text = candidate;
                return text;
            }
        }
        text = metrics.elidedText(dots + tail, Qt::ElideRight, width);
        return text;
    }
    text = metrics.elidedText(text, Qt::ElideMiddle, width);
    return text;
}

QString PadToPixelWidth(const QString &text, int width, const QFontMetrics &metrics)
{
    // Only whole spaces are added: width 100, text 70 and space 4 give 7 spaces, 2 pixels short.
    // With less room than one space, or a zero-width space, the text is returned unchanged.
    const int space = metrics.horizontalAdvance(QLatin1Char(' '));
    const int room = width - metrics.horizontalAdvance(text);
    if (space <= 0 || room < space)
        return text;
    return text + QString(room / space, QLatin1Char(' '));
}

QString PadToPixelWidth(const QString &text, int width)
{
    // Measures with the application's default font.
    return PadToPixelWidth(text, width, QFontMetrics(QApplication::font()));
}

void InstallValidateEntryMessageBox()
{
    // Validation messages show as an information box with only an OK button.
    SetValidateEntryMessageHook([](const QString &message, const QString &title) {
        ShowMessageBox(message, MsgOkOnly | MsgInformation, title);
    });
}
