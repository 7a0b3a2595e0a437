#pragma once
// What a widget is given, seen before it: its mouse moves (the last one's place) and its paints.
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QWidget>

class WidgetSeen : public QObject
{
public:
    explicit WidgetSeen(QWidget *w = nullptr)
    {
        if (w)
            w->installEventFilter(this);
    }
    int Moves = 0, Paints = 0;
    QPoint LastMove;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove) {
            LastMove = static_cast<QMouseEvent *>(event)->position().toPoint();
            ++Moves;
        }
        Paints += event->type() == QEvent::Paint;
        return false;
    }
};
