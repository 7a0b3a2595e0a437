// The inventory manager of the running program, opened from the main menu: an import of new
// items keeps the user's category in the tree and its items, new ones with them, in the list.
#include "app/startup/startup.h"
#include "document/browser/frm_load.h"
#include "inventory/database_files.h"
#include "inventory/item_classes.h"
#include "inventory_ui/frm_database_manager.h"
#include "shell/core/fileio.h"
#include "shell/core/options.h"
#include "shell/window/frm_main.h"
#include "support/startup_home.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Light fixtures by name into an item file of a folder.
void WriteLights(const QString &folder, const QStringList &names)
{
    const QStringList lights{QStringLiteral("LIGHTS")};
    const int cls = GetItemClassFromCategoryPath(lights);
    QList<DbItemRecord> records;
    for (const QString &name : names) {
        DbItemRecord record;
        ClearDbItemRecord(record);
        record.ItemClass = cls;
        record.RecordVersion = 1.0f;
        SetInventoryItemField(record, cls, InventoryFieldId::Name, name);
        records << record;
    }
    QDir().mkpath(folder);
    ErrorInfo error;
    DatabaseFile file = OpenDatabaseFile(AppendToPath(folder, QStringLiteral("LIGHTS.zqi")), FileAccess::ReadWrite,
                                         FileShare::None, FileCreation::OpenAlways, error);
    ASSERT_TRUE(file) << error.Description.toStdString();
    ASSERT_EQ(AppendDbItemRecords(file, records).Number, 0);
}

} // namespace

TEST(InventoryImportInTheProgram, TheListShowsTheCurrentCategoryWithTheImportedItems)
{
    TempHome home;
    PrepareStartupHome(home);
    StartupEnvironment env = QuietStartupEnvironment();
    ASSERT_EQ(Main(env), StartupResult::Running);
    WriteLights(DatabasePath, {QStringLiteral("Pendant"), QStringLiteral("Sconce")});
    const QString package = home.file(QStringLiteral("package"));
    WriteLights(package, {QStringLiteral("Track Head")});

    // The user clicks Lights, then File > Import > Inventory..., picks the package folder and
    // reads the results; the manager is looked at once the results are closed.
    QString keyBefore, keyAfter, results;
    int rowsBefore = -1, rowsAfter = -1;
    bool importing = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (auto *manager = qobject_cast<frmDatabaseManager *>(w)) {
            if (!importing) {
                importing = true;
                QTreeWidgetItem *lights = manager->FindCategoryNode(nullptr, QStringLiteral("Lights"));
                ASSERT_TRUE(lights);
                manager->Treedb->setCurrentItem(lights);
                keyBefore = manager->CurrentCategoryKey;
                rowsBefore = manager->ItemRowCount();
                QTimer::singleShot(0, manager, [manager] { manager->commandbarMainMenu_Execute(13); });
            } else if (!results.isEmpty()) {
                keyAfter = manager->CurrentCategoryKey;
                rowsAfter = manager->ItemRowCount();
                manager->close();
            }
        } else if (auto *browser = qobject_cast<frmLoad *>(w)) {
            browser->SelectFolder(package);
            browser->Command1_Click(0);
        } else if (w) {
            results = w->windowTitle();
            w->close();
        }
    });
    user.start(0);
    MainForm->MainMenuExecute(242); // Inventory Manager...
    EXPECT_EQ(results.toStdString(), "Import Results");
    EXPECT_EQ(keyBefore.toStdString(), "LIGHTS");
    EXPECT_EQ(rowsBefore, 2);
    EXPECT_EQ(keyAfter.toStdString(), keyBefore.toStdString());
    EXPECT_EQ(rowsAfter, 3);

    delete MainForm;
    MainForm = nullptr;
    ForgetStartupHome();
}
