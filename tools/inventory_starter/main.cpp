// inventory-starter: writes the starter inventory the program installs.
//
//   inventory-starter SOURCE.json OUTPUT-FOLDER
//
// OUTPUT-FOLDER receives "Database" (category, item and selection list files and
// "QuickLink.dat") and "Inventory Groups". Any problem in the source is printed and the
// exit code is 1, so a bad edit of the source stops the build.

#include "inventory/starter_inventory.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        err << "usage: inventory-starter SOURCE.json OUTPUT-FOLDER\n";
        return 2;
    }
    QStringList problems;
    if (!BuildStarterInventory(args[0], args[1], problems)) {
        for (const QString &p : problems)
            err << "inventory-starter: " << p << '\n';
        return 1;
    }
    return 0;
}
