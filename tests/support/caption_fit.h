#pragma once
#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QStyle>
#include <QToolButton>
#include <QWidget>

// The captions of a window a user cannot read whole: a shown label or button whose text is
// wider than its place (measured with the widget's font metrics), cut by a containing
// widget, or covered by a widget stacked above it. Each entry names the text.
inline QString WidgetName(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

inline QStringList CutCaptions(QWidget *window)
{
    QStringList cut;
    const auto textRect = [](QWidget *w, const QString &text) -> QRect {
        const QFontMetrics fm(w->font());
        const QSize needed(fm.horizontalAdvance(text), fm.height());
        if (auto *label = qobject_cast<QLabel *>(w))
            return QStyle::alignedRect(w->layoutDirection(), label->alignment(), needed, label->contentsRect());
        return QRect(QPoint(0, 0), w->sizeHint().boundedTo(QSize(QWIDGETSIZE_MAX, w->height())));
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        QString text;
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->wordWrap() && label->textFormat() != Qt::RichText)
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            auto *tool = qobject_cast<QToolButton *>(w);
            if (!tool || tool->toolButtonStyle() != Qt::ToolButtonIconOnly)
                text = button->text();
        }
        text.remove(QLatin1Char('&'));
        if (text.trimmed().isEmpty() || !w->isVisibleTo(window))
            continue;
        const QRect own = textRect(w, text);
        if (own.left() < 0 || own.right() >= w->width()) {
            cut << text + QStringLiteral(" (too narrow: %1 of %2 in ").arg(w->width()).arg(own.width()) + WidgetName(w)
                    + QLatin1Char(')');
            continue;
        }
        // Up the parents: the text must lie inside each, and no later sibling (drawn above)
        // may cover it.
        QRect r = own.translated(w->mapTo(window, QPoint(0, 0)));
        for (QWidget *child = w, *parent = w->parentWidget(); child != window && parent;
             child = parent, parent = parent->parentWidget()) {
            const QRect parentRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
            if (!parentRect.contains(r)) {
                cut << text + QStringLiteral(" (cut by ") + WidgetName(parent) + QLatin1Char(')');
                break;
            }
            const QObjectList &siblings = parent->children();
            bool covered = false;
            for (qsizetype i = siblings.indexOf(child) + 1; i < siblings.size() && !covered; ++i) {
                auto *above = qobject_cast<QWidget *>(siblings[i]);
                if (above && above->isVisibleTo(window) && !above->isWindow()
                    && QRect(above->mapTo(window, QPoint(0, 0)), above->size()).intersects(r)) {
                    cut << text + QStringLiteral(" (covered by ") + WidgetName(above) + QLatin1Char(')');
                    covered = true;
                }
            }
            if (covered)
                break;
        }
    }
    return cut;
}
