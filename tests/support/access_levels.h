#pragma once
// A project's access levels set as its owner sets them. Only the tests of the whole program
// include this: it needs the main window and the version window.
#include "document/model/version_info.h"
#include "document/ui/frm_password.h"
#include "document/ui/frm_version_info.h"
#include "shell/window/frm_main.h"
#include "support/modal_handler.h"
#include "support/user_input.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

// Project > Access > Display/Editing Options..., the level (0 "No Display, No Editing", 1
// "Display, No Editing", 2 "Display, Editing") chosen and taken with OK.
inline void ChooseEditingLevel(int level)
{
    {
        AnswerEachWindowOnce user([level](QWidget *window) {
            auto *dialog = qobject_cast<frmVersionInfo *>(window);
            ASSERT_TRUE(dialog);
            dialog->ctoptEditLevel(level)->click();
            dialog->OkButton()->click();
        });
        MainForm->MainMenuExecute(184);
    }
    ASSERT_EQ(VersionInfo.EditLockLevel, level);
}

// Project > Access > Set Display/Edit Password..., the password typed twice and taken with OK.
inline void SetDisplayEditPassword(const QString &password)
{
    const auto type = [](QLineEdit *box, const QString &text) {
        ClickWidget(box);
        for (const QChar c : text)
            Key(box, 0, Qt::NoModifier, QString(c));
    };
    AnswerEachWindowOnce user([&](QWidget *window) {
        auto *dialog = qobject_cast<frmPassword *>(window);
        ASSERT_TRUE(dialog);
        type(dialog->Text1(0), password);
        type(dialog->Text1(1), password);
        ASSERT_TRUE(dialog->OkButton()->isEnabled());
        dialog->OkButton()->click();
    });
    MainForm->MainMenuExecute(188);
}
