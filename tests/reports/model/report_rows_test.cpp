#include "report_fixture.h"

// A symbol's main and additional items count into rows in first-met order.
TEST_F(ReportPlan, MainAndAdditionalItemsCount)
{
    const long a = AddItem("Outlet", "Acme", 2.5f);
    AddItem("Box", "Acme", 1);
    const long c = AddItem("Plate", "Acme", 0.75f);
    items.append(items[c]); // 4: same texts and prices as 3
    const long e = AddItem("Cover", "Acme", 3);
    AddItem("Screw", "Acme", 0.1f);
    const long g = AddItem("Clip", "Acme", 0.2f);
    AddSymbol(4, QString::number(c), QStringLiteral("%1;%2").arg(c).arg(g), "2;1");
    AddSymbol(4, QString::number(a));
    AddSymbol(5, "0", QString::number(e), "4"); // no main item: additional items only
    AddSymbol(4, "4");                           // an equal entry shares the row of 3

    const ReportRows rows = Gather();
    ASSERT_EQ(rows.size(), 5);
    auto row = [&](const QString &name) {
        for (int i = 1; i < rows.size(); ++i)
            if (rows[i].Name == name)
                return rows[i];
        return ReportRow{QStringLiteral("(none)")};
    };
    EXPECT_EQ(row("Plate").Quantity, 1 + 2 + 1);
    EXPECT_EQ(row("Clip").Quantity, 1);
    EXPECT_EQ(row("Outlet").Quantity, 1);
    EXPECT_EQ(row("Cover").Quantity, 4);
    EXPECT_EQ(row("Outlet").UnitMyCost.toPlainText(), "2.5");
    EXPECT_TRUE(rows[0].Name.isEmpty());
    EXPECT_EQ(rows[0].Quantity, 0);
}

TEST_F(ReportPlan, RowIdentity)
{
    const long various = AddItem("Outlet", "VaRiOuS", 2);
    const long empty = AddItem("Outlet", "", 2);
    const long other = AddItem("Outlet", "Leviton", 2);
    const long repriced = AddItem("Outlet", "", 2.25f);
    const long blank = AddItem("", "", 0, "", "");
    for (long i : {various, empty, other, repriced, blank})
        AddSymbol(4, QString::number(i));

    const ReportRows rows = Gather();
    ASSERT_EQ(rows.size(), 5); // VARIOUS and empty share a row; the repriced one has its own
    // Gathering walks from the last object to the first.
    EXPECT_EQ(rows[1].Name, "");
    EXPECT_EQ(rows[1].Quantity, 1);
    EXPECT_EQ(rows[2].UnitMyCost.toPlainText(), "2.25");
    EXPECT_EQ(rows[3].Manufacturer, "Leviton");
    EXPECT_EQ(rows[4].Manufacturer, "");
    EXPECT_EQ(rows[4].Quantity, 2);
}

// What counts: inserts and wires with an item type above 0 on shown layers; never smart
// blocks, graphic objects, plain drawing objects or bad indexes.
TEST_F(ReportPlan, OnlyCountableObjectsOnShownLayers)
{
    const long a = AddItem("Outlet", "Acme", 1);
    AddSymbol(4, QString::number(a));
    AddSymbol(4, QString::number(a), {}, {}, "10101");
    AddSymbol(4, QString::number(a), {}, {}, "10201");
    AddSymbol(4, QString::number(a), {}, {}, "-3", vd::EntityKind::Rect);
    AddSymbol(4, QString::number(a), {}, {}, "254", vd::EntityKind::Line, "2"); // a wire
    AddSymbol(4, "99", "0;99;-1", "1;1;1");
    AddSymbol(5, QString::number(a));
    AddSymbol(2, QString::number(a));

    SetSubCategoryShown(5, false);
    doc.layers().find("STRUCTURED")->setLocked(true);
    const ReportRows rows = Gather();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].Quantity, 3); // symbol, wire, appliance
    // The drawing is left as it was.
    EXPECT_TRUE(doc.layers().find("PROPERTIES")->frozen());
    EXPECT_FALSE(doc.layers().find("STRUCTURED")->frozen());
    EXPECT_TRUE(doc.layers().find("STRUCTURED")->locked());
    EXPECT_FALSE(doc.layers().find("POWER")->frozen());
    EXPECT_EQ(doc.sets().find("temp_report"), nullptr);
}

TEST_F(ReportPlan, ProjectLevelItemsAndEmptyPlans)
{
    const long a = AddItem("Permit", "", 50);
    const long b = AddItem("Labor", "", 40);
    EXPECT_EQ(Gather().size(), 1); // nothing on the plan
    const ReportRows rows = Gather(QStringLiteral("%1;%2;7").arg(a).arg(b), "1;12");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].Quantity, 1);
    EXPECT_EQ(rows[2].Quantity, 12);
    SetSubCategoryShown(2, false);
    SetSubCategoryShown(4, false);
    SetSubCategoryShown(5, false);
    AddSymbol(4, QString::number(a));
    EXPECT_EQ(Gather().size(), 1);
}
