#pragma once
#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/version_info.h"
#include "inventory/item_classes.h"
#include "inventory/project/object_inventory_links.h"
#include "inventory/project/project_inventory.h"
#include "platform/vd/vd.h"
#include "shell/core/app_paths.h"
#include "shell/core/options.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

// A temporary inventory folder, an empty main drawing with the record
// "SYMBOLDBINFOPROPERTIES", an empty project inventory installed behind the document's entry
// points, and the default inventory file in the temporary folder.
class InventoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitInventoryCategoryNames();
        m_old = {InventoryPath, DatabasePath, InventoryGroupsPath, SymbolDefaultInventoryFile};
        InventoryPath = home.file(QStringLiteral("Inventory"));
        DatabasePath = InventoryPath + QStringLiteral("/Database");
        InventoryGroupsPath = InventoryPath + QStringLiteral("/Inventory Groups");
        SymbolDefaultInventoryFile = home.file(QStringLiteral("Default Inventory Database.dat"));
        QDir().mkpath(DatabasePath);
        ResetProjectServices();
        InstallProjectInventory();
        MainDrawing().clear();
        VersionInfo = VersionInfoRecord{};
        ClearSymbolDBInfo();
        record = AddRecord(QStringLiteral("SYMBOLDBINFOPROPERTIES"));
    }
    void TearDown() override
    {
        ClearSymbolDBInfo();
        MainDrawing().clear();
        VersionInfo = VersionInfoRecord{};
        ResetProjectServices();
        InventoryPath = m_old[0];
        DatabasePath = m_old[1];
        InventoryGroupsPath = m_old[2];
        SymbolDefaultInventoryFile = m_old[3];
    }

    static vd::EntityPtr AddRecord(const QString &label)
    {
        vd::Document &doc = MainDrawing();
        if (!doc.layers().find(PropertiesLayerName()))
            doc.layers().add(PropertiesLayerName());
        vd::EntityPtr e = vd::createEntity(vd::EntityKind::Rect, &doc);
        e->setLayerName(PropertiesLayerName());
        e->setLabel(label);
        doc.add(e);
        return e;
    }

    // A block insert (or a wire: a line with a wire label) with the label, in the main drawing.
    static vd::EntityPtr AddObject(const QString &label, vd::EntityKind kind = vd::EntityKind::Insert)
    {
        vd::EntityPtr e = vd::createEntity(kind, &MainDrawing());
        e->setLabel(label);
        MainDrawing().add(e);
        return e;
    }

    // A Power symbol label with the given inventory fields 15, 16, 19 and 20.
    static QString SymbolLabel(const QString &main, const QString &key = QStringLiteral("Power"),
                               const QString &items = QString(), const QString &quantities = QString())
    {
        QStringList f{"1", "4", "3", "2", "0", "0", "", "", "0", "100", "1", "1", "Outlet", "Outlets"};
        f << main << key << "" << "" << items << quantities;
        return f.join(QLatin1Char(','));
    }

    static QString Field(const vd::EntityPtr &e, int n) { return GetEntityLabelField(*e, n); }

    // Puts entities into the selection set "0" of the main drawing.
    static void Select(std::initializer_list<vd::EntityPtr> entities, const QString &name = QStringLiteral("0"))
    {
        vd::SelectionSet *set = MainDrawing().sets().open(name);
        set->clear();
        for (const vd::EntityPtr &e : entities)
            set->add(e);
    }

    TempHome home;
    vd::EntityPtr record;

private:
    std::array<QString, 4> m_old;
};

// A class-36 item with a name and an item file; different names give different items.
inline ProjectInventoryItem Item(const QString &name, const QString &file = QStringLiteral("Power_Receptacles.zqi"))
{
    DbItemRecord r;
    ClearDbItemRecord(r);
    r.ItemClass = 36;
    r.RecordVersion = 1.0f;
    r.ItemName.set(name);
    r.Description.set(name + QStringLiteral(" description"));
    r.Single1 = 120;
    return DbRecordToProjectItem(r, file);
}

inline QString Names(const ProjectItemArray &items)
{
    QStringList names;
    for (qsizetype i = 1; i < items.size(); ++i)
        names << items[i].ItemName.trimmed();
    return names.join(QLatin1Char(','));
}
