#pragma once
#include <QFont>
#include <QLabel>
#include <QString>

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
