// inventory-starter: writes the starter inventory the program installs.
//
//   inventory-starter SOURCE.json OUTPUT-FOLDER
//   inventory-starter --symbol-defaults DEFAULTS.json SYMBOLS-FOLDER STARTER-FOLDER OUTPUT.dat
//
// OUTPUT-FOLDER receives "Database" (category, item and selection list files and
// "QuickLink.dat") and "Inventory Groups". The second form writes the default inventory of
// the starter symbols from the starter built into STARTER-FOLDER. Any problem in the source
// is printed and the exit code is 1, so a bad edit of the source stops the build.

#include "inventory/starter_inventory.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    const bool defaults = args.size() == 5 && args[0] == QLatin1String("--symbol-defaults");
    if (args.size() != 2 && !defaults) {
        err << "usage: inventory-starter SOURCE.json OUTPUT-FOLDER\n"
               "       inventory-starter --symbol-defaults DEFAULTS.json SYMBOLS-FOLDER STARTER-FOLDER OUTPUT.dat\n";
        return 2;
    }
    QStringList problems;
    const bool ok = defaults ? BuildStarterSymbolDefaults(args[1], args[2], args[3], args[4], problems)
                             : BuildStarterInventory(args[0], args[1], problems);
    if (!ok) {
        for (const QString &p : problems)
            err << "inventory-starter: " << p << '\n';
        return 1;
    }
    return 0;
}
