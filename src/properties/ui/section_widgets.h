#pragma once
#include <QFont>
#include <QLabel>
#include <QString>

#include "properties/ui/properties_pane.h"

// Labels of the properties sections: sized to their text at a point, or given their box.

inline QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &text, int x, int y, bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    l->move(x, y);
    l->adjustSize();
    return l;
}

inline QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &text, int x, int y, int w, int h = 17)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    return l;
}

// A caption at a point, sized to its text, or given its width (18 pixels high).
inline QLabel *Caption(QWidget *parent, const QString &name, const QString &text, int x, int y, int w = 0)
{
    return w > 0 ? MakeLabel(parent, name, text, x, y, w, 18) : MakeLabel(parent, name, text, x, y);
}

// A placed section takes the stack's width.
inline void FitWidth(PropertiesSection &s)
{
    if (QWidget *stack = s.parentWidget())
        s.resize(stack->width(), s.height());
}
