// What a press picks on the plan: the topmost object under it, except that a wire gives way
// inside the box of a library symbol. Graphic objects, smart blocks and the rulers are no such
// symbols, and a text, a wall or a symbol over another keep the topmost.
#include "document/model/editing_services.h"

#include "platform/vd/vd.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

const QString SymbolLabel = QStringLiteral("1,4,20,1,1,,,,0,100,,,Duplex Receptacle,Duplex Receptacles");
const QString WireLabel = QStringLiteral("1,4,254,2,1,,,,0,100,,,Wire,Wires");
const QString WallLabel = QStringLiteral("1,1,1,0,1,,,,0,100,6,120,Stud Wall,Walls");
const QString GraphicLabel = QStringLiteral("1,0,10201,0,1,,,,0,100,,,Sofa,Sofas");
const QString SmartBlockLabel = QStringLiteral("1,0,10101,0,1,,,,0,100,,,Schedule,Schedules");
const QString RulerLabel = QStringLiteral("7,1,1,,,1,1,0,0,0,1,0,,,0,0,0,0,");

// The plan of a case, drawn bottom first.
struct Plan
{
    vd::Document Doc;
    std::vector<vd::EntityPtr> Drawn;

    Plan()
    {
        // A unit square's block under each name the cases insert.
        for (const char *name : {"DEVICE", "RULER_1"}) {
            vd::Block *block = Doc.blocks().add(QString::fromLatin1(name));
            auto diagonal = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line));
            diagonal->setStartPoint({0, 0});
            diagonal->setEndPoint({1, 1});
            block->add(diagonal);
        }
    }
    // An insert whose box is the unit square from `at`.
    void Insert(const char *block, vd::Pt at, const QString &label)
    {
        auto insert = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert));
        insert->setBlockName(QString::fromLatin1(block));
        insert->setInsertionPoint(at);
        insert->setXScale(1);
        insert->setYScale(1);
        Add(insert, label);
    }
    void Line(vd::Pt a, vd::Pt b, const QString &label)
    {
        auto line = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line));
        line->setStartPoint(a);
        line->setEndPoint(b);
        Add(line, label);
    }
    void Text(vd::Pt at)
    {
        auto text = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text));
        text->setInsertionPoint(at);
        text->setHeight(0.3);
        text->setTextString(QStringLiteral("A1"));
        Add(text, QString());
    }
    void Add(const vd::EntityPtr &e, const QString &label)
    {
        e->setLabel(label);
        Doc.add(e);
        Drawn.push_back(e);
    }
};

} // namespace

TEST(PickObjectAt, AWireGivesWayInsideALibrarySymbolsBoxOnly)
{
    // What lies under a wire along y = 0.5 from the left, which ends inside the unit square at
    // the origin (drawn last, so on top).
    const auto inserted = [](const char *block, const QString &label) {
        return [block, label](Plan &p) { p.Insert(block, {0, 0}, label); };
    };
    const auto symbol = inserted("DEVICE", SymbolLabel);
    const struct
    {
        const char *name;
        std::function<void(Plan &)> under;
        vd::Pt press;
        int picked; // the index in drawing order; -1 nothing
    } rows[] = {
        {"a symbol's body where a wire ends", symbol, {0.4, 0.5}, 0},
        {"a wire away from the symbol", symbol, {-1, 0.5}, 1},
        {"a wire just outside the symbol's box", symbol, {-0.03, 0.5}, 1},
        {"a wire across a graphic object", inserted("DEVICE", GraphicLabel), {0.4, 0.5}, 1},
        {"a wire across a smart block", inserted("DEVICE", SmartBlockLabel), {0.4, 0.5}, 1},
        {"a wire across a ruler", inserted("RULER_1", RulerLabel), {0.4, 0.5}, 1},
        {"a symbol over another",
         [&](Plan &p) {
             symbol(p);
             p.Insert("DEVICE", {0.3, 0.3}, SymbolLabel);
         },
         {0.4, 0.5}, 1},
        {"a text over a symbol",
         [&](Plan &p) {
             symbol(p);
             p.Text({0.1, 0.4});
         },
         {0.2, 0.5}, 1},
        {"a wall over a symbol",
         [&](Plan &p) {
             symbol(p);
             p.Line({0.4, -1}, {0.4, 2}, WallLabel);
         },
         {0.4, 0.5}, 1},
        {"nothing", [](Plan &) {}, {3, 3}, -1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Plan plan;
        row.under(plan);
        plan.Line({-2, 0.5}, {0.5, 0.5}, WireLabel);
        const vd::EntityPtr picked = PickObjectAt(plan.Doc, row.press, 0.05);
        if (row.picked < 0)
            EXPECT_FALSE(picked);
        else
            EXPECT_EQ(picked, plan.Drawn[size_t(row.picked)]);
    }
}
