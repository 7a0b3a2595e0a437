#pragma once
// A synthetic floor plan for the benchmarks: rooms on a grid, each with walls, wires with
// bulges, symbol inserts of about 50 blocks, texts and dimensions, plus property records.
// Every object is labelled as the program labels it, so an open keeps them all.
#include "platform/vd/vd.h"

#include <QString>

#include <cmath>

namespace bench {

struct PlanStats
{
    int entities = 0;
    int objects = 0; // drawn on thawed layers (all but the property records)
    double width = 0, height = 0; // drawing inches
};

// Fills doc with about `target` entities (each room adds 20).
inline PlanStats BuildSyntheticPlan(vd::Document &doc, int target)
{
    for (const char *layer : {"WALLS", "POWER", "STRUCTURED", "FLOORPLAN", "PROPERTIES"})
        doc.layers().add(QString::fromLatin1(layer));
    doc.layers().find(QStringLiteral("PROPERTIES"))->setFrozen(true);

    // ~50 symbol blocks of a few entities each.
    const int blockCount = 50;
    for (int b = 0; b < blockCount; ++b) {
        vd::Block *block = doc.blocks().add(QStringLiteral("SYMBOL_%1").arg(b));
        auto circle = vd::entityCast<vd::CircleEnt>(vd::createEntity(vd::EntityKind::Circle));
        circle->setCenterPoint({0, 0});
        circle->setRadius(3 + b % 4);
        block->add(circle);
        for (int k = 0; k < 3; ++k) {
            auto line = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line));
            line->setStartPoint({-3.0 + k, -3});
            line->setEndPoint({3.0 - k, 3});
            block->add(line);
        }
        auto label = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text));
        label->setTextString(QString::number(b));
        label->setHeight(1.5);
        block->add(label);
    }

    const int rooms = std::max(1, target / 20);
    const int columns = int(std::ceil(std::sqrt(double(rooms))));
    const double room = 144; // 12 ft rooms
    int made = 0;
    for (int r = 0; r < rooms; ++r) {
        const double x0 = (r % columns) * room, y0 = (r / columns) * room;
        // 4 walls (closed 5-vertex polylines).
        for (int w = 0; w < 4; ++w) {
            auto wall = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &doc));
            const bool horizontal = w % 2 == 0;
            const double x = x0 + (w == 3 ? room - 6 : 0), y = y0 + (w == 2 ? room - 6 : 0);
            const double dx = horizontal ? room : 6, dy = horizontal ? 6 : room;
            wall->setVertices({{x, y, 0}, {x + dx, y, 0}, {x + dx, y + dy, 0}, {x, y + dy, 0}, {x, y, 0}});
            wall->setLayerName(QStringLiteral("WALLS"));
            // As the wall tool labels it: its angle, thickness and length in the label.
            wall->setLabel(horizontal ? QStringLiteral("1,1,1,1,1,0,1,0,0,0,6,144,Stud Wall,Walls,0,,,0,")
                                      : QStringLiteral("1,1,1,1,1,0,1,0,1.5707963267948966,0,6,144,Stud Wall,Walls,0,,,0,"));
            wall->setFillMode(1);
            doc.add(wall);
        }
        // 4 sweeping wires: their arcs are kept as drawn (a curved wire's are the program's
        // own rounding of its corners, which an undo makes again); the wire tool's inventory
        // category in field 16.
        for (int w = 0; w < 4; ++w) {
            auto wire = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &doc));
            const double y = y0 + 30 + 20 * w;
            wire->setVertices({{x0 + 20, y, 0.3}, {x0 + 60, y + 10, -0.2}, {x0 + 100, y, 0.25}, {x0 + 120, y + 5, 0}});
            wire->setLayerName(QStringLiteral("POWER"));
            wire->setLabel(QStringLiteral("1,4,254,3,1,1,1,0,0,0,0,1,,,0,WIRE,Circuit 1,25,"));
            doc.add(wire);
        }
        // 7 symbol inserts: 3 outlets, 2 switches and 2 lights, labelled as the starter symbols
        // are placed (their inventory category in field 16).
        for (int s = 0; s < 7; ++s) {
            auto insert = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &doc));
            insert->setBlockName(QStringLiteral("SYMBOL_%1").arg((r * 7 + s) % blockCount));
            insert->setInsertionPoint({x0 + 15 + s * 17, y0 + 15 + (s % 3) * 40});
            insert->setRotation(s * 0.5);
            insert->setLayerName(s % 2 ? QStringLiteral("POWER") : QStringLiteral("STRUCTURED"));
            insert->setLabel(s < 3   ? QStringLiteral("1,4,1,1,1,1,1,1,0,100,0,0,Duplex Outlet,Outlets,0,RECEPTACLES,Circuit 1,0,")
                             : s < 5 ? QStringLiteral("1,4,5,1,1,1,1,1,0,100,0,0,Single Pole Switch,Switches,0,SWITCHES,Circuit 1,0,")
                                     : QStringLiteral("1,4,2,1,1,1,1,1,0,100,0,0,Ceiling Light,Lights,0,LIGHTS,Circuit 1,0,"));
            doc.add(insert);
        }
        // 2 texts, 2 dimensions, 1 circle.
        for (int t = 0; t < 2; ++t) {
            auto text = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &doc));
            text->setInsertionPoint({x0 + 20, y0 + 110 + 10 * t});
            text->setTextString(QStringLiteral("Room %1 note %2").arg(r).arg(t));
            text->setHeight(4);
            text->setLayerName(QStringLiteral("FLOORPLAN"));
            doc.add(text);
        }
        for (int d = 0; d < 2; ++d) {
            auto dim = vd::entityCast<vd::DimensionEnt>(vd::createEntity(vd::EntityKind::Dimension, &doc));
            dim->setDimType(d);
            dim->setDefPoint1({x0, y0 - 10});
            dim->setDefPoint2({x0 + room, y0 - 10 + d * 5});
            dim->setLinePosition({x0, y0 - 20});
            dim->setLayerName(QStringLiteral("WALLS"));
            dim->setLabel(QStringLiteral("1,1,-10,0,0,1,1,0,0,0,0,1,,,0,,,100,")); // as the dimension tool labels it
            doc.add(dim);
        }
        auto circle = vd::entityCast<vd::CircleEnt>(vd::createEntity(vd::EntityKind::Circle, &doc));
        circle->setCenterPoint({x0 + 72, y0 + 72});
        circle->setRadius(8);
        circle->setLayerName(QStringLiteral("FLOORPLAN"));
        circle->setLabel(QStringLiteral("1,0,-4,0,0,1,1,0,0,0,0,1,,,0,,,100,")); // as the circle tool labels it
        doc.add(circle);
        made += 20;
    }
    // Property records.
    for (int p = 0; p < 10; ++p) {
        auto rec = vd::createEntity(vd::EntityKind::Rect, &doc);
        rec->setLayerName(QStringLiteral("PROPERTIES"));
        rec->setLabel(QStringLiteral("RECORD_%1").arg(p));
        for (int k = 0; k < 20; ++k)
            rec->xprops().add(vd::XProp::text(QStringLiteral("KEY%1").arg(k), QStringLiteral("value %1").arg(k)));
        doc.add(rec);
        ++made;
    }
    PlanStats stats;
    stats.entities = doc.count();
    stats.objects = rooms * 20;
    stats.width = columns * room;
    stats.height = std::ceil(double(rooms) / columns) * room;
    return stats;
}

} // namespace bench
