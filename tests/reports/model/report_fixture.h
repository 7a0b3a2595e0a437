/*
 * Builds a plan drawing and a project inventory in memory for tests that gather report rows. SetUp
 * adds a frozen properties layer and the category 1 layers for sub-categories 2, 4 and 5, each
 * with a properties record marked shown. The inventory starts with one blank item. AddItem appends
 * a priced item and returns the index that AddSymbol takes as its main or extra item. Gather runs
 * GatherReportInventoryRows over doc, items and optional project-level index and quantity lists.
 */
#pragma once
#include "document/model/category_layers.h"
#include "document/model/property_records.h"
#include "inventory/item_classes.h"
#include "inventory/project_item_array.h"
#include "platform/vd/vd.h"
#include "reports/model/report_rows.h"

#include <QStringList>
#include <gtest/gtest.h>

// A plan drawing with the floor-plan sub-category records (all shown) and a project
// inventory built in memory.
class ReportPlan : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The blank item fills index 0, so added items start at 1.
        items = ProjectItemArray{BlankProjectItem()};
        // The rows tests check that gathering leaves this layer frozen.
        doc.layers().add(PropertiesLayerName())->setFrozen(true);
        for (long sub : {2L, 4L, 5L}) {
            doc.layers().add(GetCategoryLayerName(1, sub));
            SetSubCategoryShown(sub, true);
        }
    }

    // The first class whose name, manufacturer, model, type and costs all have a field.
    static int PricedClass()
    {
        // Tries classes 1 to 64 and returns 0 if none places all six fields, which AddItem would
        // then use as its class.
        for (int c = 1; c <= 64; ++c) {
            bool all = true;
            for (int id : {1, 2, 3, 5, 14, 15})
                all = all && GetInventoryFieldPlacement(c, id).isValid();
            if (all)
                return c;
        }
        return 0;
    }

    long AddItem(const QString &name, const QString &manufacturer, float myCost, const QString &model = "M1",
                 const QString &type = "T", float retail = 0)
    {
        ProjectInventoryItem it = BlankProjectItem();
        it.ItemClass = PricedClass();
        it.RecordVersion = 1;
        SetInventoryItemField(it, it.ItemClass, 1, name);
        SetInventoryItemField(it, it.ItemClass, 2, manufacturer);
        SetInventoryItemField(it, it.ItemClass, 3, model);
        SetInventoryItemField(it, it.ItemClass, 5, type);
        SetInventoryItemField(it, it.ItemClass, 14, myCost);
        SetInventoryItemField(it, it.ItemClass, 15, retail);
        items.append(it);
        // Read right after the append, the upper bound is the index of the item just added.
        return ItemArrayUpperBound(items);
    }

    vd::EntityPtr record(long sub)
    {
        const QString name = GetSubCategoryPropertiesName(1, sub);
        vd::EntityPtr r = GetMainPropertyObjectProcedure(doc, name);
        if (!r) {
            r = vd::createEntity(vd::EntityKind::Rect, &doc);
            r->setLayerName(PropertiesLayerName());
            r->setLabel(name);
            doc.add(r);
        }
        return r;
    }

    void SetSubCategoryShown(long sub, bool shown)
    {
        // Property "1" holds 1 or 0 followed by two delimiters, so the flag is the first part.
        SetObjectXProperty(record(sub), QStringLiteral("1"),
                           QString::number(shown ? 1 : 0) + RecordPartDelimiter() + RecordPartDelimiter());
    }

    // A symbol (block insert) on a sub-category's layer with label fields 3, 15, 19 and 20.
    vd::EntityPtr AddSymbol(long sub, const QString &main, const QString &extra = QString(),
                            const QString &quantities = QString(), const QString &itemType = "2",
                            vd::EntityKind kind = vd::EntityKind::Insert, const QString &wireKind = "0")
    {
        // Joined with commas, so counting from 0 the main item sits at 14, the extra list at 18
        // and the quantities at 19. Tests pass extra items and quantities as semicolon lists.
        QStringList f{"1", QString::number(sub), itemType, wireKind, "0", "0", "", "", "0", "100", "1", "1", "A", "As"};
        f << main << "" << "" << "" << extra << quantities;
        vd::EntityPtr e = vd::createEntity(kind, &doc);
        e->setLayerName(GetCategoryLayerName(1, sub));
        e->setLabel(f.join(QLatin1Char(',')));
        // Only inserts get a block. The 0.5 square SYM block is made once, and each insert is
        // placed at x equal to the document's count so no two coincide.
        if (auto ins = vd::entityCast<vd::InsertEnt>(e)) {
            if (!doc.blocks().find(QStringLiteral("SYM"))) {
                auto shape = std::make_shared<vd::RectEnt>();
                shape->setWidth(0.5);
                shape->setHeight(0.5);
                doc.blocks().add(QStringLiteral("SYM"))->add(shape);
            }
            ins->setBlockName(QStringLiteral("SYM"));
            ins->setInsertionPoint({double(doc.count()), 0});
        }
        if (auto r = vd::entityCast<vd::RectEnt>(e)) {
            r->setWidth(1);
            r->setHeight(1);
        }
        if (auto l = vd::entityCast<vd::LineEnt>(e)) {
            l->setStartPoint({0, 0});
            l->setEndPoint({2, 1});
        }
        doc.add(e);
        return e;
    }

    ReportRows Gather(const QString &projectIndexes = QString(), const QString &projectQuantities = QString())
    {
        ReportRows rows;
        // Each call starts from an empty row list.
        GatherReportInventoryRows(rows, doc, items, projectIndexes, projectQuantities);
        return rows;
    }

    vd::Document doc;
    ProjectItemArray items;
};
