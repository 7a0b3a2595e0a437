#pragma once
#include <QAbstractItemView>
#include <QPalette>

#include "shell/window/colors.h"

// The colours of an inventory list from the program's colour table: background, the two
// alternating row colours, text, and the highlight with its text.
inline void ColourList(QAbstractItemView *list, long back, long row1, long row2, long text, long high, long highText)
{
    QPalette p = list->palette();
    p.setColor(QPalette::Base, ToQColor(TranslateColor(row1 ? row1 : back)));
    p.setColor(QPalette::AlternateBase, ToQColor(TranslateColor(row2)));
    p.setColor(QPalette::Text, ToQColor(TranslateColor(text)));
    p.setColor(QPalette::Highlight, ToQColor(TranslateColor(high)));
    p.setColor(QPalette::HighlightedText, ToQColor(TranslateColor(highText)));
    list->setPalette(p);
    list->setAlternatingRowColors(true);
}
