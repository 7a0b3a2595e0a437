#pragma once
// A main drawing with what the circuits, display flags and project tree read: the
// floor-plan layers, the five sub-category records (Walls, Appliances, Plumbing visible;
// Power and Structured visible with their wires shown) and the two circuit records, empty.
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/version_info.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/undo_steps.h"
#include "plan/model/circuit_store.h"
#include "plan/model/display_flags.h"
#include "platform/vd/vd_document.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable texts in the messages of failed checks.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

class PlanRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetPlanCircuitServices();
        ResetLibraryStripServices();
        ResetProjectServices();
        ResetCurrentCategory();
        VersionInfo.EditLockLevel = 2; // a project open for editing
        vd::Document &doc = MainDrawing();
        doc.clear();
        for (const char *layer : {"FLOORPLAN", "WALLS", "APPLIANCES", "PLUMBING", "POWER", "STRUCTURED", "DOCUMENT"})
            doc.layers().add(QString::fromLatin1(layer));
        doc.layers().add(PropertiesLayerName())->setFrozen(true);
        for (long s = 1; s <= 5; ++s)
            SetObjectXProperty(AddRecord(GetSubCategoryPropertiesName(1, s)), QStringLiteral("1"),
                               Parts({s >= 4 ? "5" : "1", "0", "0"}));
        AddRecord(GetCircuitPropertiesID(4));
        AddRecord(GetCircuitPropertiesID(5));
        doc.setModified(false);
    }
    void TearDown() override
    {
        MainDrawing().clear();
        ResetPlanCircuitServices();
        ResetLibraryStripServices();
        ResetProjectServices();
        ResetUndoStepRecorder();
        ResetCurrentCategory();
    }

    // Texts joined by Chr(255).
    static QString Parts(std::initializer_list<const char *> parts)
    {
        QStringList list;
        for (const char *p : parts)
            list << QString::fromLatin1(p);
        return list.join(RecordPartDelimiter());
    }
    static vd::EntityPtr AddRecord(const QString &name)
    {
        auto rect = std::make_shared<vd::RectEnt>();
        rect->setLayerName(PropertiesLayerName());
        rect->setLabel(name);
        MainDrawing().add(rect);
        return rect;
    }
    static vd::EntityPtr Record(const QString &name) { return GetMainPropertyObjectProcedure(MainDrawing(), name); }
    // A circuit entry written directly (flags, organizer code and strip as given).
    static void PutCircuit(long sub, const QString &name, long flags = 5, const QString &code = QString(), long strip = 0)
    {
        QStringList parts{"0", "0", QString::number(flags), code, QString::number(strip), " "};
        SetObjectXProperty(Record(GetCircuitPropertiesID(sub)), name, parts.join(RecordPartDelimiter()));
    }
    static void PutSubCategory(long sub, long flags, const QString &code = QString(), long strip = 0)
    {
        const QString value = QStringList{QString::number(flags), code, QString::number(strip)}.join(RecordPartDelimiter());
        SetObjectXProperty(Record(GetSubCategoryPropertiesName(1, sub)), QStringLiteral("1"), value);
    }
    // The label of a floor-plan object: sub-category, item type, kind and circuit (field 17).
    static QString Label(long sub, long itemType, long kind, const QString &circuit)
    {
        return QStringLiteral("1,%1,%2,%3,1,0,0,0,0,0,0,1,Name,Names,0,,%4").arg(sub).arg(itemType).arg(kind).arg(circuit);
    }
    static vd::EntityPtr AddObject(const QString &layer, const QString &label, vd::EntityKind kind = vd::EntityKind::Polyline)
    {
        vd::EntityPtr e;
        if (kind == vd::EntityKind::Insert) {
            e = std::make_shared<vd::InsertEnt>();
        } else if (kind == vd::EntityKind::Rect) {
            auto rect = std::make_shared<vd::RectEnt>();
            rect->setWidth(1);
            rect->setHeight(1);
            e = rect;
        } else {
            auto line = std::make_shared<vd::PolylineEnt>();
            line->setVertices({{0, 0, 0}, {1, 1, 0}});
            e = line;
        }
        e->setLayerName(layer);
        e->setLabel(label);
        MainDrawing().add(e);
        return e;
    }
};
