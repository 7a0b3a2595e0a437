#pragma once
// Where the user aims in a value box, and the hint a refused key shows.
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

// The point of a box over its character `index`, where the user aims at it.
inline QPoint CharacterPoint(QLineEdit *box, int index)
{
    const int y = box->height() / 2;
    for (int x = 0; x < box->width(); ++x)
        if (box->cursorPositionAt(QPoint(x, y)) > index)
            return QPoint(x, y);
    ADD_FAILURE() << "the box shows no character " << index << " in " << box->text().toStdString();
    return QPoint(box->width() / 2, y);
}

// The hint a refused key shows in a window, as the user reads it ("" when none shows).
inline QString HintShown(const QWidget *window)
{
    const auto *hint = window->findChild<QLabel *>(QStringLiteral("RefusedKeyHint"));
    return hint && hint->isVisible() ? hint->text() : QString();
}
