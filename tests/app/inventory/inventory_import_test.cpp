// The inventory manager of the running program, opened from the main menu: an import of new
// items keeps the user's category in the tree and its items, new ones with them, in the list.
// Package files that cannot go into the database are refused, named and kept, both from
// File > Import and from the package waiting at start-up.
#include "app/startup/startup.h"
#include "document/browser/frm_load.h"
#include "inventory/database/db_fixture.h"
#include "inventory/database_files.h"
#include "inventory/item_classes.h"
#include "inventory_ui/frm_database_manager.h"
#include "shell/core/fileio.h"
#include "shell/core/ini_file.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/frm_main.h"
#include "support/startup_home.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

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

// An item of a category, priced as the manager prices it.
DbItemRecord CategoryItem(const QString &category, const QString &name, float myCost, float retail)
{
    const int cls = GetItemClassFromCategoryPath(category.split(QLatin1Char('_')));
    DbItemRecord record;
    ClearDbItemRecord(record);
    record.ItemClass = cls;
    record.RecordVersion = 1.0f;
    SetInventoryItemField(record, cls, InventoryFieldId::Name, name);
    SetInventoryItemField(record, cls, InventoryFieldId::MyCost, myCost);
    SetInventoryItemField(record, cls, InventoryFieldId::RetailCost, retail);
    return record;
}

// What the user sees of the manager: the tree's category nodes, a search's count line and
// rows, and every message on the way.
struct ManagerView
{
    bool widgetsNode = true;
    int exteriorRows = -1, switchesRows = -1;
    QString searchCount;
    QStringList searchRows;
};

// Clicks Yes in a question, keeps every box's title and text, closes the others.
void AnswerBox(frmMsgBox *box, QStringList &messages)
{
    messages << box->windowTitle() + QStringLiteral(": ") + box->Text1()->toPlainText().trimmed();
    for (QPushButton *button : box->Command1()) {
        if (button->text() == QStringLiteral("&Yes")) {
            button->click();
            return;
        }
    }
    box->close();
}

// Opens the inventory manager from the main menu, runs the script in it once it is up (from
// the event loop, so that the boxes it opens are answered) and closes it.
void InManager(const std::function<void(frmDatabaseManager &)> &script, QStringList &messages)
{
    bool started = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<frmMsgBox *>(w)) {
            AnswerBox(box, messages);
        } else if (auto *manager = qobject_cast<frmDatabaseManager *>(w); manager && !started) {
            started = true;
            QTimer::singleShot(0, manager, [manager, &script] {
                script(*manager);
                manager->close();
            });
        }
    });
    user.start(0);
    MainForm->MainMenuExecute(242); // Inventory Manager...
    EXPECT_TRUE(started);
}

void Search(frmDatabaseManager &manager, const QString &text)
{
    manager.txtSearch->setText(text);
    manager.SetSearchToolbarState();
    manager.cttbSearch_ButtonClick(4);
}

ManagerView LookAtManager(QStringList &messages)
{
    ManagerView view;
    InManager(
        [&](frmDatabaseManager &manager) {
            view.widgetsNode = manager.FindCategoryNode(nullptr, QStringLiteral("WIDGETS")) != nullptr;
            const auto rowsOf = [&](const QString &key) {
                if (manager.SelectCategoryNode(key, -1) != 0)
                    return -1;
                return manager.ItemRowCount();
            };
            view.exteriorRows = rowsOf(QStringLiteral("LIGHTS_EXTERIOR"));
            view.switchesRows = rowsOf(QStringLiteral("SWITCHES"));
            Search(manager, QStringLiteral("Qzx"));
            view.searchCount = manager.lblSearchResults->text();
            for (int r = 0; r < manager.ctListSearch->count(); ++r)
                view.searchRows << manager.ctListSearch->item(r)->text();
        },
        messages);
    return view;
}

// A started program with a database the supplier's package meets: lights with an exterior
// sub category, switches, receptacles.
class SupplierPackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareStartupHome(home);
        env = QuietStartupEnvironment();
        ASSERT_EQ(Main(env), StartupResult::Running);
        QDir().mkpath(DatabasePath);
        WriteRaw(db("LIGHTS.zqc"), TextRecords({"EXTERIOR"}, CategoryRecordSize));
        WriteRaw(db("LIGHTS_EXTERIOR.zqi"), Bytes({CategoryItem("LIGHTS_EXTERIOR", "Porch Lantern", 24, 39)}));
        WriteRaw(db("SWITCHES.zqi"), Bytes({CategoryItem("SWITCHES", "Single Pole", 0.8f, 1.5f)}));
        WriteRaw(db("RECEPTACLES.zqi"), Bytes({CategoryItem("RECEPTACLES", "Duplex 15A", 0.6f, 1.2f)}));

        // The package: one sound new receptacle, and three files that cannot go in.
        package = home.file(QStringLiteral("package"));
        QDir().mkpath(package);
        DbItemRecord newer = CategoryItem("SWITCHES", "Qzx Dimmer", 9, 15);
        newer.ItemClass = 99;
        files = {
            {"RECEPTACLES.zqi", Bytes({CategoryItem("RECEPTACLES", "Qzx GFCI", 11, 18)})},
            {"WIDGETS.zqi", Bytes({CategoryItem("JUNCTION BOXES", "Qzx Widget Box", 1.1f, 2.2f)})},
            {"LIGHTS_EXTERIOR.zqi", Bytes({CategoryItem("LIGHTS_EXTERIOR", "Qzx Flood", 30, 45),
                                           CategoryItem("JUNCTION BOXES", "Qzx Junction Box", 3.2f, 5.99f)})},
            {"SWITCHES.zqi", Bytes({CategoryItem("SWITCHES", "Qzx Toggle", 1, 2), newer})},
        };
        for (auto it = files.begin(); it != files.end(); ++it)
            WriteRaw(AppendToPath(package, it.key()), it.value());
        databaseBefore = Snapshot(DatabasePath);
    }
    void TearDown() override
    {
        delete MainForm;
        MainForm = nullptr;
        ForgetStartupHome();
    }

    QString db(const QString &name) const { return AppendToPath(DatabasePath, name); }

    // The results as the user reads them.
    static QString ExpectedResults()
    {
        const QString kept = QStringLiteral(" It was left where it was.");
        return QStringLiteral("4 files were processed with 1 record added.\n\n"
                              "LIGHTS_EXTERIOR.zqi was not imported: record 2 is not an item of Lights > EXTERIOR "
                              "(its item class is %1, the category's is %2).%3\n\n"
                              "SWITCHES.zqi was not imported: record 2 has an item class this version does not "
                              "know.%3\n\n"
                              "WIDGETS.zqi was not imported: its category WIDGETS is neither in the inventory nor "
                              "defined by the package's category files.%3")
            .arg(GetItemClassFromCategoryPath({"JUNCTION BOXES"}))
            .arg(GetItemClassFromCategoryPath({"LIGHTS", "EXTERIOR"}))
            .arg(kept);
    }

    // Only the receptacles took the new item; the refused files are in the package as they
    // were; the tree, the lists and the search show nothing of them.
    void CheckOnlyTheSoundFileWentIn()
    {
        auto after = Snapshot(DatabasePath), before = databaseBefore;
        EXPECT_NE(after.take("RECEPTACLES.zqi"), before.take("RECEPTACLES.zqi"));
        EXPECT_EQ(after, before) << "the category files and the refused files' item files are as they were";
        EXPECT_EQ(Names(ReadItems(db("RECEPTACLES.zqi"))), (QStringList{"Duplex 15A", "Qzx GFCI"}));
        for (auto it = files.begin(); it != files.end(); ++it) {
            if (it.key() == QStringLiteral("RECEPTACLES.zqi"))
                EXPECT_FALSE(QFile::exists(AppendToPath(package, it.key())));
            else
                EXPECT_EQ(ReadRaw(AppendToPath(package, it.key())), it.value()) << it.key().toStdString();
        }

        QStringList messages;
        const ManagerView view = LookAtManager(messages);
        EXPECT_FALSE(view.widgetsNode);
        EXPECT_EQ(view.exteriorRows, 1);
        EXPECT_EQ(view.switchesRows, 1);
        EXPECT_EQ(view.searchCount.toStdString(), "1 Record found");
        ASSERT_EQ(view.searchRows.size(), 1);
        EXPECT_TRUE(view.searchRows[0].contains(QStringLiteral("Qzx GFCI"))) << view.searchRows[0].toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    }

    TempHome home;
    StartupEnvironment env;
    QString package;
    QMap<QString, QByteArray> files;
    QMap<QString, QByteArray> databaseBefore;
};

// The message box shows "\r\n" as one line break.
QString PlainText(const QString &text)
{
    QString t = text;
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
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

// File > Import > Inventory... with the supplier's package.
TEST_F(SupplierPackageTest, FileImportRefusesNamesAndKeepsWhatCannotGoIn)
{
    QStringList messages;
    bool picked = false;
    QTimer browser;
    QObject::connect(&browser, &QTimer::timeout, [&] {
        if (auto *load = qobject_cast<frmLoad *>(QApplication::activeModalWidget())) {
            picked = true;
            load->SelectFolder(package);
            load->Command1_Click(0);
        }
    });
    browser.start(0);
    InManager([](frmDatabaseManager &manager) { manager.commandbarMainMenu_Execute(13); }, messages);
    EXPECT_TRUE(picked);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(PlainText(messages[0]).toStdString(), ("Import Results: " + ExpectedResults()).toStdString());
    CheckOnlyTheSoundFileWentIn();
}

// A package that brings its own sub categories: the items go in where the tree then shows them.
TEST_F(SupplierPackageTest, ItemsOfCategoriesThePackageAddsGoInAndCanBeReached)
{
    const QString added = home.file(QStringLiteral("garden"));
    QDir().mkpath(added);
    WriteRaw(AppendToPath(added, "LIGHTS.zqc"), TextRecords({"GARDEN"}, CategoryRecordSize));
    WriteRaw(AppendToPath(added, "LIGHTS_GARDEN.zqc"), TextRecords({"PATH"}, CategoryRecordSize));
    WriteRaw(AppendToPath(added, "LIGHTS_GARDEN_PATH.zqi"), Bytes({CategoryItem("LIGHTS_GARDEN_PATH", "Qzx Bollard", 40, 65)}));
    QStringList messages;
    QTimer browser;
    QObject::connect(&browser, &QTimer::timeout, [&] {
        if (auto *load = qobject_cast<frmLoad *>(QApplication::activeModalWidget())) {
            load->SelectFolder(added);
            load->Command1_Click(0);
        }
    });
    browser.start(0);
    long selected = -1;
    int rows = -1;
    InManager(
        [&](frmDatabaseManager &manager) {
            manager.commandbarMainMenu_Execute(13);
            selected = manager.SelectCategoryNode(QStringLiteral("LIGHTS_GARDEN_PATH"), -1);
            rows = manager.ItemRowCount();
        },
        messages);
    EXPECT_EQ(messages, QStringList{"Import Results: 3 files were processed with 1 record added."});
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(QDir(added).entryList(QDir::Files).isEmpty());
}

// The package an installer left in "Import New Database Path" for the next start.
TEST_F(SupplierPackageTest, StartupImportRefusesNamesAndKeepsWhatCannotGoIn)
{
    MainForm->close();
    delete MainForm;
    MainForm = nullptr;
    const QString settings = home.file("Documents/Tellmar Software/Quorvel 4.0/Program Files/Library.dat");
    IniFile ini(settings);
    ini.setValue("Settings", "Import New Database Path", package);
    ASSERT_TRUE(ini.save().ok());

    QStringList messages;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<frmMsgBox *>(QApplication::activeModalWidget()))
            AnswerBox(box, messages);
    });
    user.start(0);
    ASSERT_EQ(Main(env), StartupResult::Running);
    user.stop();
    ASSERT_EQ(messages.size(), 2) << messages.join(" | ").toStdString();
    EXPECT_TRUE(messages[0].startsWith("Import Inventory Items: New inventory items were found"));
    EXPECT_EQ(PlainText(messages[1]).toStdString(), ("Import Results: " + ExpectedResults()).toStdString());
    EXPECT_TRUE(IniFile(settings).value("Settings", "Import New Database Path").isEmpty());
    CheckOnlyTheSoundFileWentIn();
}

// A deleted item leaves the search results, and their count says so.
TEST_F(SupplierPackageTest, DeletingAFoundItemCountsTheResultsAgain)
{
    WriteRaw(db("SWITCHES.zqi"), Bytes({CategoryItem("SWITCHES", "Qzx One", 1, 2), CategoryItem("SWITCHES", "Qzx Two", 1, 2),
                                        CategoryItem("SWITCHES", "Qzx Three", 1, 2)}));
    QStringList messages;
    QString countBefore, countAfter;
    QStringList rowsAfter;
    InManager(
        [&](frmDatabaseManager &manager) {
            Search(manager, QStringLiteral("Qzx"));
            countBefore = manager.lblSearchResults->text();
            manager.ctListSearch->setCurrentRow(1);
            manager.cttbSearch_ButtonClick(1); // go to the item
            manager.cttbItem_ButtonClick(7);   // delete it
            countAfter = manager.lblSearchResults->text();
            for (int r = 0; r < manager.ctListSearch->count(); ++r)
                rowsAfter << manager.ctListSearch->item(r)->text();
        },
        messages);
    EXPECT_EQ(messages, QStringList{"Delete Item: Are you sure you want to delete this item?"});
    EXPECT_EQ(countBefore.toStdString(), "3 Records found");
    EXPECT_EQ(countAfter.toStdString(), "2 Records found");
    ASSERT_EQ(rowsAfter.size(), 2);
    EXPECT_TRUE(rowsAfter[0].contains("Qzx One") && rowsAfter[1].contains("Qzx Three")) << rowsAfter.join(" | ").toStdString();
    EXPECT_EQ(Names(ReadItems(db("SWITCHES.zqi"))), (QStringList{"Qzx One", "Qzx Three"}));
}
