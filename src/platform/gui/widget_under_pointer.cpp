/*
 * Starts at the first visible top-level widget Qt flags as under the pointer and descends, at each
 * level taking the last listed visible child so flagged, with child windows skipped, until no
 * child qualifies.
 */
#include "platform/gui/widget_under_pointer.h"

#include <QApplication>
#include <QWidget>

namespace {
bool Under(const QWidget *w) { return w->isVisible() && w->underMouse(); }
} // namespace

QWidget *WidgetUnderPointer()
{
    QWidget *found = nullptr;
    // When several top levels are flagged, the first in Qt's list wins.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (Under(top)) {
            found = top;
            break;
        }
    while (found) {
        // Of siblings that overlap, the one painted last is on top.
        QWidget *deeper = nullptr;
        const QObjectList &children = found->children();
        for (auto it = children.crbegin(); it != children.crend() && !deeper; ++it)
            if (auto *w = qobject_cast<QWidget *>(*it); w && !w->isWindow() && Under(w))
                deeper = w;
        if (!deeper)
            break;
        found = deeper;
    }
    return found;
}
