// Closing the main window: the session's settings are written, and a failure is told.
#include "window_test_util.h"

#include "shell/core/ini_file.h"
#include "support/file_size_limit.h"

#include <QAbstractButton>
#include "shell/dialogs/message_box.h"

#include <QDialog>
#include <QTextEdit>
#include <QMessageBox>
#include <QTimer>

namespace {

// Answers every message box that opens while it lives, keeping its text.
class MessageBoxWatcher
{
public:
    // A 5 ms timer checks for the active modal widget. Dialogs opened inside a blocking call such
    // as close() are therefore answered from within their own modal event loop.
    MessageBoxWatcher()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // QMessageBox is tested before the general QDialog branch. It is also a QDialog, so
            // otherwise it would be closed with only its title kept.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->windowTitle() + QStringLiteral(": ") + box->text();
                box->done(QMessageBox::Ok);
            } else if (auto *own = qobject_cast<frmMsgBox *>(QApplication::activeModalWidget())) {
                texts << own->windowTitle() + QStringLiteral(": ") + own->Text1()->toPlainText();
                own->reject();
            } else if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                texts << dialog->windowTitle();
                dialog->reject();
            }
        });
        m_timer.start(5);
    }
    // Holds one entry per answered dialog, as "title: text" (only the title for a plain QDialog),
    // in the order the dialogs appeared.
    QStringList texts;

private:
    // The watcher owns the timer, so polling stops when the watcher goes out of scope.
    QTimer m_timer;
};

using ExitTest = MainWindowTest;

} // namespace

TEST_F(ExitTest, SettingsThatCannotBeWrittenAtExitAreToldOnce)
{
    WriteIniSetting(QStringLiteral("Settings"), QStringLiteral("Earlier"), QStringLiteral("kept"));
    const QString path = SettingsFile().path();
    const qint64 oldSize = QFileInfo(path).size();
    ASSERT_GT(oldSize, 0);
    MessageBoxWatcher watcher;
    {
        FileSizeLimit limit{rlim_t(oldSize)}; // the session's settings do not fit
        ASSERT_TRUE(limit.ok());
        // The size limit ends with this block, so the file is read back below without it.
        MainForm->close();
    }
    // Any other count fails here and prints every captured text.
    ASSERT_EQ(watcher.texts.size(), 1) << watcher.texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(watcher.texts[0].startsWith(QStringLiteral("Settings Not Saved: The settings of this session could not be saved")))
        << watcher.texts[0].toStdString();
    EXPECT_TRUE(watcher.texts[0].contains(path));
    EXPECT_TRUE(watcher.texts[0].contains(QStringLiteral("larger than the system allows"))) << watcher.texts[0].toStdString();
    // The refused write leaves the earlier value readable in the file.
    EXPECT_EQ(IniFile(path).value(QStringLiteral("Settings"), QStringLiteral("Earlier")), QStringLiteral("kept"));
}

TEST_F(ExitTest, SettingsWrittenAtExitAskNothing)
{
    MessageBoxWatcher watcher;
    // Without a size limit the write succeeds, so no dialog may appear and the file ends up
    // non-empty.
    MainForm->close();
    EXPECT_TRUE(watcher.texts.isEmpty());
    EXPECT_TRUE(QFileInfo(SettingsFile().path()).size() > 0);
}
