/*
 * Builds a throwaway inventory under a TempHome for the UI tests. SetUp loads settings from the
 * temporary home, points the global InventoryPath, DatabasePath, InventoryGroupsPath and
 * DatabaseTempPath into it, sets RetailCostPercent to 0 and routes
 * InventoryManagerServices.ShowMessage into messages, answering with answer. Helpers write and
 * read item, category and quick link files through OpenDatabaseFile, and Open creates the
 * frmDatabaseManager kept in window, which TearDown destroys before the services are reset.
 */
#pragma once
#include "inventory/database_files.h"
#include "inventory/item_classes.h"
#include "inventory/retail_cost_percent.h"
#include "inventory_ui/frm_database_manager.h"
#include "inventory_ui/inventory_manager_services.h"
#include "shell/core/fileio.h"
#include "shell/core/options.h"
#include "shell/core/settings.h"
#include "support/temp_home.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// A small inventory database in a temporary home, with the manager's messages captured.
class InventoryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitInventoryCategoryNames();
        // Settings come from a file inside the temporary home, so anything a window saves, like
        // the group browser's divider, is read back only within one test.
        LoadSettingsFile(home.file(QStringLiteral("Library.dat")));
        // These globals must be set before any helper or window runs, since every path below is
        // built from them.
        InventoryPath = home.file(QStringLiteral("Inventory"));
        DatabasePath = AppendToPath(InventoryPath, QStringLiteral("Database"));
        InventoryGroupsPath = AppendToPath(InventoryPath, QStringLiteral("Inventory Groups"));
        DatabaseTempPath = AppendToPath(DatabasePath, QStringLiteral("Temp"));
        QDir().mkpath(DatabasePath);
        // A global, set to 0 here so that no value left by another test applies.
        RetailCostPercent = 0;
        ResetInventoryManagerServices();
        // Each message is logged as "title: prompt", the form the tests compare against, and the
        // box's result is whatever answer holds at the moment it is shown.
        InventoryManagerServices.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages << title + QStringLiteral(": ") + prompt;
            return answer;
        };
    }
    void TearDown() override
    {
        // The window is destroyed while the ShowMessage lambda, which captures this, is still
        // installed.
        window.reset();
        ResetInventoryManagerServices();
    }

    // A record of the category's class with a name and my cost / stored retail.
    static DbItemRecord Item(const QStringList &path, const QString &name, float myCost, float retail = 0)
    {
        // The class decides where each field lives in the record, so Name and MyCost are placed
        // through SetInventoryItemField for that class rather than set directly.
        const int cls = GetItemClassFromCategoryPath(path);
        DbItemRecord record;
        ClearDbItemRecord(record);
        record.ItemClass = cls;
        record.RecordVersion = 1.0f;
        SetInventoryItemField(record, cls, InventoryFieldId::Name, name);
        SetInventoryItemField(record, cls, InventoryFieldId::MyCost, myCost);
        // A retail of 0 leaves the field as ClearDbItemRecord left it.
        if (retail != 0)
            SetInventoryItemField(record, cls, InventoryFieldId::RetailCost, retail);
        return record;
    }
    void WriteItems(const QString &fileName, const QList<DbItemRecord> &records)
    {
        ErrorInfo error;
        // OpenAlways creates the file if it is missing; records are appended, so a second call
        // adds after the first.
        DatabaseFile file = OpenDatabaseFile(AppendToPath(DatabasePath, fileName), FileAccess::ReadWrite,
                                             FileShare::None, FileCreation::OpenAlways, error);
        // An ASSERT in a helper ends only the helper; the test itself goes on after a failure
        // here.
        ASSERT_TRUE(file) << error.Description.toStdString();
        ASSERT_EQ(AppendDbItemRecords(file, records).Number, 0);
    }
    void WriteCategories(const QString &fileName, const QStringList &names)
    {
        ErrorInfo error;
        DatabaseFile file = OpenDatabaseFile(AppendToPath(DatabasePath, fileName), FileAccess::ReadWrite,
                                             FileShare::None, FileCreation::OpenAlways, error);
        ASSERT_TRUE(file);
        // Category names are stored as fixed-width text records of CategoryRecordSize.
        ASSERT_EQ(AppendFixedTextRecords(file, CategoryRecordSize, names).Number, 0);
    }
    static QuickLinkRecord Link(const QString &text, const QString &target, long n)
    {
        QuickLinkRecord link;
        link.LinkText.set(text);
        link.LinkTarget.set(target);
        link.LinkRecordNumber = qint32(n);
        return link;
    }
    void WriteLinks(const QList<QuickLinkRecord> &links)
    {
        ErrorInfo error;
        DatabaseFile file = OpenDatabaseFile(AppendToPath(DatabasePath, QStringLiteral("QuickLink.dat")),
                                             FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways, error);
        ASSERT_TRUE(file);
        ASSERT_EQ(AppendQuickLinkRecords(file, links).Number, 0);
    }
    QList<QuickLinkRecord> ReadLinks()
    {
        ErrorInfo error;
        DatabaseFile file = OpenDatabaseFile(AppendToPath(DatabasePath, QStringLiteral("QuickLink.dat")),
                                             FileAccess::Read, FileShare::Read, FileCreation::OpenExisting, error);
        QList<QuickLinkRecord> links;
        // A missing file gives an empty list instead of a failure.
        if (file)
            ReadAllQuickLinkRecords(file, links);
        return links;
    }
    QList<DbItemRecord> ReadItems(const QString &fileName)
    {
        ErrorInfo error;
        DatabaseFile file = OpenDatabaseFile(AppendToPath(DatabasePath, fileName), FileAccess::Read, FileShare::Read,
                                             FileCreation::OpenExisting, error);
        QList<DbItemRecord> records;
        if (file)
            ReadAllDbItemRecords(file, records);
        return records;
    }
    frmDatabaseManager &Open(long mode = 0, const QString &category = QString())
    {
        // Each call replaces the previous window, so a reference from an earlier Open is no longer
        // valid.
        window = std::make_unique<frmDatabaseManager>();
        window->Setup(mode, category);
        return *window;
    }

    TempHome home;
    std::unique_ptr<frmDatabaseManager> window;
    QStringList messages;
    long answer = 6; // Yes
};
