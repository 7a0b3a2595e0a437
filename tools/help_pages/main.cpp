// help-pages: writes the shortcut key reference the program installs as help.
//
//   help-pages OUTPUT.html
//
// The page is made from the main menu table, so the keys listed are the keys bound.

#include "shell/window/help_pages.h"
#include "platform/save_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) {
        err << "usage: help-pages OUTPUT.html\n";
        return 2;
    }
    QDir().mkpath(QFileInfo(args[0]).absolutePath());
    QSaveFile file(args[0]);
    if (!file.open(QIODevice::WriteOnly) || file.write(ShortcutReferenceHtml().toUtf8()) < 0 || !CommitSaveFile(file)) {
        err << "help-pages: cannot write " << args[0] << ": " << file.errorString() << '\n';
        return 1;
    }
    return 0;
}
