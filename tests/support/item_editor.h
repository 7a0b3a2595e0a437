#pragma once
// The item editor as the user finds its boxes: by the caption on their row.
#include "inventory_ui/frm_item_record_editor.h"

#include <QLabel>

#include <cstdlib>

// The item editor's number box on the row of a caption; nullptr without that caption.
inline NumericEdit *NumberBoxBeside(const frmDatabaseRecord &editor, const QString &caption)
{
    for (size_t i = 1; i < editor.Label1.size(); ++i) {
        if (editor.Label1[i]->text() != caption)
            continue;
        NumericEdit *nearest = nullptr;
        for (size_t n = 1; n < editor.ctNEdit1.size(); ++n) {
            const int gap = std::abs(editor.ctNEdit1[n]->geometry().center().y() - editor.Label1[i]->geometry().center().y());
            if (!nearest || gap < std::abs(nearest->geometry().center().y() - editor.Label1[i]->geometry().center().y()))
                nearest = editor.ctNEdit1[n];
        }
        return nearest;
    }
    return nullptr;
}
