#pragma once
// The item editor as the user finds its boxes: by the caption on their row.
#include "inventory_ui/frm_item_record_editor.h"

#include "shell/dialogs/numeric_edit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>
#include <vector>

// Of the controls (element 0 unused), the one on the row of a caption; nullptr without that
// caption.
template <typename Control>
Control *ControlBeside(const frmDatabaseRecord &editor, const QString &caption, const std::vector<Control *> &controls)
{
    for (size_t i = 1; i < editor.Label1.size(); ++i) {
        if (editor.Label1[i]->text() != caption)
            continue;
        const int row = editor.Label1[i]->geometry().center().y();
        Control *nearest = nullptr;
        for (size_t n = 1; n < controls.size(); ++n) {
            const int gap = std::abs(controls[n]->geometry().center().y() - row);
            if (!nearest || gap < std::abs(nearest->geometry().center().y() - row))
                nearest = controls[n];
        }
        return nearest;
    }
    return nullptr;
}

// The item editor's number box on the row of a caption; nullptr without that caption.
inline NumericEdit *NumberBoxBeside(const frmDatabaseRecord &editor, const QString &caption)
{
    return ControlBeside(editor, caption, editor.ctNEdit1);
}

// The list box of a list row, and its "..." button.
inline QComboBox *ListBoxBeside(const frmDatabaseRecord &editor, const QString &caption)
{
    return ControlBeside(editor, caption, editor.ctCombo1);
}
inline QPushButton *OpenEditorButtonOf(const frmDatabaseRecord &editor, const QComboBox *list)
{
    for (size_t n = 1; n < editor.ctCombo1.size() && n < editor.cmdOpenEditor.size(); ++n)
        if (editor.ctCombo1[n] == list)
            return editor.cmdOpenEditor[n];
    return nullptr;
}
