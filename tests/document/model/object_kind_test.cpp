/*
 * Checks the kind names GetObjectKindName gives: a text box from its URL tag even when its label
 * carries a symbol's name, a wall polyline, a ruler from its block name, and a symbol insert from
 * the singular name held in its label.
 */
#include "document/model/object_kind.h"

#include "platform/vd/vd.h"

#include <gtest/gtest.h>

TEST(ObjectKind, Names)
{
    const QString name13 = "1,4,20,1,1,,,,0,100,,,Duplex Receptacle,Duplex Receptacles";
    auto text = vd::createEntity(vd::EntityKind::Text);
    text->setUrl(QString("TEXTBOX PRIMARY") + QChar(127));
    text->setLabel(name13);
    EXPECT_EQ(GetObjectKindName(text), "Text Box"); // even with a singular name

    auto wall = vd::createEntity(vd::EntityKind::Polyline);
    wall->setLabel("1,1,1,0,1,,,,0,100,6,120,Stud Wall,Walls");
    EXPECT_EQ(GetObjectKindName(wall), "Wall");

    auto ruler = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert));
    ruler->setBlockName("RulerGrid_1");
    EXPECT_EQ(GetObjectKindName(ruler), "Ruler");

    auto symbol = vd::createEntity(vd::EntityKind::Insert);
    symbol->setLabel(name13);
    EXPECT_EQ(GetObjectKindName(symbol), "Duplex Receptacle");
}
