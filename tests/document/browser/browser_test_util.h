#pragma once
#include "document/browser/frm_load.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/settings.h"
#include "shell/dialogs/dialog_test_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/colors.h"
#include "support/temp_home.h"

#include <QComboBox>
#include <QDir>
#include <QTextEdit>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

// A settings file of its own, the program's colours and message box, and a folder of
// sample files for the browser.
class BrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadSettingsFile(home.file(QStringLiteral("Library.dat")));
        LoadColors();
        folder = home.file(QStringLiteral("Projects"));
        QDir().mkpath(folder);
        for (const char *name : {"Report.vdf", "report2.vdf", "Plan A.vdf", "notes.txt"})
            Touch(AppendPath(folder, QString::fromLatin1(name)));
        QDir().mkpath(AppendPath(folder, QStringLiteral("Sub")));
    }

    static QString AppendPath(const QString &a, const QString &b) { return a + QLatin1Char('/') + b; }
    static void Touch(const QString &path, const QByteArray &bytes = "x")
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Clicks the button of the message box whose caption, without "&", is text.
    static void Answer(QWidget *box, const QString &text)
    {
        for (QPushButton *b : box->findChildren<QPushButton *>()) {
            if (b->text().remove(QLatin1Char('&')) == text) {
                b->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << text.toStdString();
    }

    TempHome home;
    QString folder;
};

// The settings each use of the browser passes.
struct BrowserUse
{
    QString caption = QStringLiteral("Open Project");
    long dialogType = frmLoad::DialogOpen;
    long mode = frmLoad::ModeTreeAndFiles;
    long flags = frmLoad::FlagMustExist;
    QString filter = QStringLiteral("Project Files [*.vdf]|*.vdf");
    QString defaultFilter = QStringLiteral("*.vdf");
    bool userActions = false;
    bool mustUseDefaultExt = false;
    bool canReturnEmpty = false;
};

inline BrowserUse SaveProjectUse()
{
    BrowserUse u;
    u.caption = QStringLiteral("Save Project");
    u.dialogType = frmLoad::DialogSave;
    u.flags = 6;
    return u;
}

// Runs the browser modally; each step runs on the next modal window that opens (the
// browser first, then any message box it shows).
inline void RunBrowser(frmLoad &dlg, const BrowserUse &use, QString &path, QString &name,
                       std::initializer_list<ModalScript::Step> steps)
{
    ModalScript script(steps);
    dlg.CustomSettings(use.caption, use.dialogType, use.mode, use.flags, use.filter, use.defaultFilter, 0,
                       QStringLiteral("Ok"), QStringLiteral("Cancel"), use.userActions, use.mustUseDefaultExt);
    dlg.Setup(nullptr, 31, path, name, 0, use.canReturnEmpty);
    EXPECT_TRUE(script.Done());
}

inline frmLoad *AsBrowser(QWidget *w)
{
    auto *dlg = qobject_cast<frmLoad *>(w);
    EXPECT_NE(dlg, nullptr);
    return dlg;
}
