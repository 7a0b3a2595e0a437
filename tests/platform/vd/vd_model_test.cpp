// Document model: handles, draw order, modified flag, extended properties, tables,
// selection sets, spatial queries, explode and purge.
#include "sample_doc.h"

#include <gtest/gtest.h>

#include <functional>

#include <QFile>
#include <QTemporaryDir>

using namespace vd;

namespace {

// Builds a line through the entity factory, sets its ends and layer, then adds it to the document,
// which gives it a handle; the layer defaults to "0".
std::shared_ptr<LineEnt> addLine(Document &doc, Pt a, Pt b, const QString &layer = QStringLiteral("0"))
{
    auto l = std::static_pointer_cast<LineEnt>(createEntity(EntityKind::Line));
    l->setStartPoint(a);
    l->setEndPoint(b);
    l->setLayerName(layer);
    doc.add(l);
    return l;
}

// Same pattern for a rectangle; rotation is in radians about the insertion point, as the π/2 box
// check below shows.
std::shared_ptr<RectEnt> addRect(Document &doc, Pt ins, double w, double h, double rot = 0)
{
    auto r = std::static_pointer_cast<RectEnt>(createEntity(EntityKind::Rect));
    r->setInsertionPoint(ins);
    r->setWidth(w);
    r->setHeight(h);
    r->setRotation(rot);
    doc.add(r);
    return r;
}

// Compares all four sides within eps, so a box shifted or grown in any direction fails.
void expectBox(const Box &b, double x0, double y0, double x1, double y1, double eps = 1e-9)
{
    EXPECT_NEAR(b.xmin, x0, eps);
    EXPECT_NEAR(b.ymin, y0, eps);
    EXPECT_NEAR(b.xmax, x1, eps);
    EXPECT_NEAR(b.ymax, y1, eps);
}

} // namespace

TEST(VdDocument, NewDocumentHasItsDefaults)
{
    Document d;
    EXPECT_EQ(d.count(), 0);
    EXPECT_FALSE(d.modified());
    ASSERT_EQ(d.layers().count(), 1);
    EXPECT_EQ(d.layers().at(0)->name(), QStringLiteral("0"));
    EXPECT_NE(d.textStyles().find(QStringLiteral("standard")), nullptr);
    EXPECT_NE(d.dimStyles().find(QStringLiteral("STANDARD")), nullptr);
    EXPECT_EQ(d.blocks().count(), BlockTable::kBuiltInCount);
    EXPECT_TRUE(d.blocks().at(0)->isBuiltIn());
    // entityAt checks its index and throws DrawError on an empty document instead of returning
    // null.
    EXPECT_THROW(d.entityAt(0), DrawError);
    // No handle exists before the first add, so even a plausible handle finds nothing.
    EXPECT_EQ(d.findByHandle(QStringLiteral("1")), nullptr);
}

TEST(VdDocument, HandlesAreUniqueAndNewInAnotherDocument)
{
    Document a, b;
    auto l = addLine(a, {0, 0}, {1, 1});
    const QString h1 = l->handle();
    EXPECT_FALSE(h1.isEmpty());
    // Handle lookup ignores case.
    EXPECT_EQ(a.findByHandle(h1.toLower()), l);
    // Erased: still readable with its handle, gone from the document.
    EXPECT_TRUE(a.erase(l));
    EXPECT_TRUE(l->isErased());
    EXPECT_EQ(l->handle(), h1);
    EXPECT_EQ(a.findByHandle(h1), nullptr);
    // Re-added (undo) or added elsewhere: a new handle, never the old one again.
    const QString h2 = a.add(l);
    // add returns the handle it assigns, and the erased entity's old handle is not reused.
    EXPECT_NE(h2, h1);
    // clone gives a copy without a handle; one is assigned only when the copy is added.
    auto copy = l->clone();
    EXPECT_TRUE(copy->handle().isEmpty());
    b.add(copy);
    EXPECT_FALSE(copy->handle().isEmpty());
    // One entity in one place only.
    EXPECT_THROW(b.add(l), DrawError);
}

TEST(VdDocument, ModifiedFlagFollowsChangesButNotSelectionLook)
{
    Document d;
    auto l = addLine(d, {0, 0}, {1, 0});
    // Adding an entity sets the modified flag.
    EXPECT_TRUE(d.modified());
    d.setModified(false);
    // Highlight 1, grips, set membership and group highlight only change how a selection looks, so
    // the flag stays clear.
    l->setHighLight(1);
    l->setShowGrips(true);
    SelectionSet *s = d.sets().open(QStringLiteral("0"));
    s->add(l);
    s->setGroupHighlight(true);
    EXPECT_FALSE(d.modified());
    // Highlight 2, unlike 1, counts as a change; the pick test below shows it also takes the
    // entity out of picking.
    l->setHighLight(2);
    EXPECT_TRUE(d.modified());
    d.setModified(false);
    // Changing an entity's extended properties marks its document modified.
    l->xprops().add(XProp::text(QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_TRUE(d.modified());
    {
        // Inside the guard a change sets the flag and clearing it works. After the guard's scope
        // ends, the flag reads true again, as it did when the guard was made.
        ModifiedGuard guard(d);
        d.layers().find(QStringLiteral("0"))->setFrozen(true);
        EXPECT_TRUE(d.modified());
        d.setModified(false);
    }
    EXPECT_TRUE(d.modified());
    // A free entity changes nothing in any document.
    d.setModified(false);
    // Passing the document to createEntity does not add the entity, so its edits do not reach the
    // flag.
    auto free = createEntity(EntityKind::Circle, &d);
    free->setLabel(QStringLiteral("x"));
    EXPECT_FALSE(d.modified());
}

TEST(VdDocument, DrawOrderMovesKeepRelativeOrder)
{
    Document d;
    std::vector<EntityPtr> e;
    for (int i = 0; i < 5; ++i)
        e.push_back(addLine(d, {double(i), 0}, {double(i), 1}));
    // Spells the draw order as the original indices 0 to 4, e.g. "04123" after putting e[4] before
    // e[1].
    auto order = [&] {
        QString s;
        for (int i = 0; i < d.count(); ++i)
            for (int k = 0; k < 5; ++k)
                if (d.entityAt(i) == e[size_t(k)])
                    s += QString::number(k);
        return s;
    };
    // Starting from 01234, e[4] goes in front of e[1], giving 04123. Then e[0] leaves its slot and
    // lands right after e[2], giving 41203.
    EXPECT_TRUE(d.moveBefore(e[4], e[1]));
    EXPECT_EQ(order(), QStringLiteral("04123"));
    EXPECT_TRUE(d.moveAfter(e[0], e[2]));
    EXPECT_EQ(order(), QStringLiteral("41203"));
    // Sending a group back one by one in reverse keeps its order.
    d.sendToBack(e[3]);
    d.sendToBack(e[2]);
    // sendToBack puts an entity at index 0, so 3 and then 2 to the back give 23410. bringToFront
    // puts e[2] at the end, giving 34102.
    EXPECT_EQ(order(), QStringLiteral("23410"));
    d.bringToFront(e[2]);
    EXPECT_EQ(order(), QStringLiteral("34102"));
    // Erasing drops the entity from the order. indexOf then reports -1 for it, and later entities
    // shift down by one.
    d.erase(e[4]);
    EXPECT_EQ(order(), QStringLiteral("3102"));
    EXPECT_EQ(d.indexOf(e[2].get()), 3);
    EXPECT_EQ(d.indexOf(e[4].get()), -1);
}

// A group moved at once ends up as moving its entities one by one would leave it; a group
// already in place moves nothing and leaves the modified flag alone.
TEST(VdDocument, GroupMovesMatchMovesOneByOne)
{
    // Each case lists indices into e in the order passed, whether they go to the back (index 0) or
    // the front (the end), and the order expected afterwards.
    struct Case
    {
        std::vector<int> group;
        bool toBack;
        const char *order;
    };
    const Case cases[] = {
        {{3, 1}, true, "31024"},   // the group's own order, not the drawing's
        {{4, 2, 4}, true, "42013"}, // the first of a repeated entity counts
        {{0, 3}, false, "12403"},
        {{0, 1}, true, "01234"},   // already in place
        {{3, 4}, false, "01234"},
    };
    for (const Case &c : cases) {
        Document d;
        std::vector<EntityPtr> e;
        for (int i = 0; i < 5; ++i)
            e.push_back(addLine(d, {double(i), 0}, {double(i), 1}));
        // Cleared so the check below shows whether the move itself set the flag.
        d.setModified(false);
        std::vector<EntityPtr> group;
        for (int k : c.group)
            group.push_back(e[size_t(k)]);
        // The foreign line is passed over without an error.
        group.push_back(createEntity(EntityKind::Line)); // not in the document: passed over
        // Both calls return whether anything changed place. For example, {3,1} sent to the back
        // puts 3 and then 1 before the rest, giving 31024.
        const bool moved = c.toBack ? d.sendToBack(group) : d.bringToFront(group);
        QString order;
        for (int i = 0; i < d.count(); ++i)
            for (int k = 0; k < 5; ++k)
                if (d.entityAt(i) == e[size_t(k)])
                    order += QString::number(k);
        EXPECT_EQ(order, QString::fromLatin1(c.order)) << c.order;
        // A move reports true exactly when the order differs from the starting 01234, and only
        // then sets the flag.
        EXPECT_EQ(moved, QString::fromLatin1(c.order) != QStringLiteral("01234")) << c.order;
        EXPECT_EQ(d.modified(), moved) << c.order;
        // indexOf must agree with entityAt at every position after the move.
        for (int i = 0; i < d.count(); ++i)
            EXPECT_EQ(d.indexOf(d.entityAt(i).get()), i);
    }
}

// The per-layer lists, asked for before a group move, still give each layer's entities in
// the new draw order after it (spellings of one layer count as one).
TEST(VdDocument, GroupMovesKeepLayerListsInDrawOrder)
{
    // Each case gives only the group and the direction; the expected per-layer lists are computed
    // from the draw order after the move.
    struct Case
    {
        std::vector<int> group;
        bool toBack;
    };
    const Case cases[] = {
        {{5, 1}, true}, {{7, 0, 3}, true}, {{2, 6}, false}, {{0, 4, 8}, false}, {{8, 7}, true}, {{0, 1}, false},
    };
    // "A"/"a" and "b"/"B" each name one layer. With i % 5, the nine lines fall on A (0,2,5,7), B
    // (1,3,6,8) and C (4).
    const QString layers[] = {QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("C")};
    for (const Case &c : cases) {
        Document d;
        std::vector<EntityPtr> e;
        for (int i = 0; i < 9; ++i)
            e.push_back(addLine(d, {double(i), 0}, {double(i), 1}, layers[i % 5]));
        for (const QString &l : layers)
            d.entitiesOnLayer(l); // the lists are made now
        std::vector<EntityPtr> group;
        for (int k : c.group)
            group.push_back(e[size_t(k)]);
        c.toBack ? d.sendToBack(group) : d.bringToFront(group);
        for (const QString &l : layers) {
            std::vector<EntityPtr> expected;
            // Expected lists come from walking the draw order and comparing layer names without
            // regard to case, the same rule entitiesOnLayer follows.
            for (int i = 0; i < d.count(); ++i)
                if (d.entityAt(i)->layerName().compare(l, Qt::CaseInsensitive) == 0)
                    expected.push_back(d.entityAt(i));
            // The lists built before the move must now match, so a move has to update them in
            // place or rebuild them.
            EXPECT_EQ(d.entitiesOnLayer(l), expected) << l.toStdString() << " after moving " << c.group.size();
        }
    }
}

TEST(VdDocument, EntitiesOnLayerInDrawOrderAnyCase)
{
    Document d;
    // Spelled "PROPERTIES" first, so that is the spelling the layer table stores.
    auto a = addLine(d, {0, 0}, {1, 0}, QStringLiteral("PROPERTIES"));
    addLine(d, {0, 0}, {1, 0}, QStringLiteral("Walls"));
    auto c = addLine(d, {0, 0}, {1, 0}, QStringLiteral("properties"));
    // The list keeps draw order: a, then c; the Walls line is left out.
    auto list = d.entitiesOnLayer(QStringLiteral("Properties"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], a);
    EXPECT_EQ(list[1], c);
    // Sending c to the back puts it first in its layer's list as well.
    d.sendToBack(c);
    list = d.entitiesOnLayer(QStringLiteral("PROPERTIES"));
    EXPECT_EQ(list[0], c);
    // Changing an entity's layer name moves it out of the old layer's list.
    c->setLayerName(QStringLiteral("Walls"));
    EXPECT_EQ(d.entitiesOnLayer(QStringLiteral("PROPERTIES")).size(), 1u);
    // The three layers are "0", "PROPERTIES" and "Walls"; "properties" and "Properties" reuse the
    // first spelling's layer.
    EXPECT_EQ(d.layers().count(), 3); // made on first use, stored as given
    EXPECT_EQ(d.layers().find(QStringLiteral("PROPERTIES"))->name(), QStringLiteral("PROPERTIES"));
}

TEST(VdXProps, CodesAreKeptWhenValuesAreSet)
{
    // Five properties, one of each code. Each case below sets a value of another type and checks
    // that the code stays and how the value is converted.
    XPropList l;
    l.add(XProp::real(QStringLiteral("EXPORTLOCKLEVEL"), 0));
    l.add(XProp::int16(QStringLiteral("Short"), 0));
    l.add(XProp::int32(QStringLiteral("Long"), 0));
    l.add(XProp::text(QStringLiteral("Text"), QString()));
    l.add(XProp::point(QStringLiteral("Pair"), {0, 0, 0}));
    struct Case
    {
        const char *key;
        QVariant value;
        int code;
        QString text;
    };
    const Case cases[] = {
        {"exportlocklevel", QVariant(qlonglong(3)), XCode::Double, QStringLiteral("3")},
        {"EXPORTLOCKLEVEL", QVariant(2.5), XCode::Double, QStringLiteral("2.5")},
        {"short", QVariant(2.5), XCode::Int16, QStringLiteral("2")}, // half to even
        {"short", QVariant(3.5), XCode::Int16, QStringLiteral("4")},
        {"long", QVariant(QStringLiteral(" 12 ")), XCode::Int32, QStringLiteral("12")},
        {"text", QVariant(1.25), XCode::Text, QStringLiteral("1.25")},
        {"pair", QVariant(QVariantList{1, 48}), XCode::Point, QStringLiteral("1,48,0")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // Keys match without regard to case. A double given to Int16 rounds half to even (2.5 → 2,
        // 3.5 → 4), text " 12 " is trimmed into 12, and a two-element list becomes a point with z
        // = 0.
        ASSERT_TRUE(l.setValue(QString::fromLatin1(c.key), c.value));
        const XProp *p = l.find(QString::fromLatin1(c.key));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->code(), c.code);
        EXPECT_EQ(p->toText(), c.text);
    }
    // 40000 exceeds the Int16 range of −32768 to 32767, so it throws instead of wrapping.
    EXPECT_THROW(l.setValue(QStringLiteral("Short"), 40000), DrawError);
    // Text that does not parse as a number throws DrawError.
    EXPECT_THROW(l.setValue(QStringLiteral("Long"), QStringLiteral("abc")), DrawError);
    // An unknown key makes setValue return false and adds nothing.
    EXPECT_FALSE(l.setValue(QStringLiteral("missing"), 1));
    EXPECT_EQ(l.find(QStringLiteral("missing")), nullptr);
    // rename and remove find the key in any case; after removing one of five, four remain.
    EXPECT_TRUE(l.rename(QStringLiteral("text"), QStringLiteral("Renamed")));
    EXPECT_NE(l.find(QStringLiteral("RENAMED")), nullptr);
    EXPECT_TRUE(l.remove(QStringLiteral("renamed")));
    EXPECT_EQ(l.count(), 4);
    // fromVariant picks the code from the variant's type: int gives Int32, double gives Double,
    // string gives Text.
    EXPECT_EQ(XProp::fromVariant(QStringLiteral("a"), QVariant(7)).code(), XCode::Int32);
    EXPECT_EQ(XProp::fromVariant(QStringLiteral("a"), QVariant(7.0)).code(), XCode::Double);
    EXPECT_EQ(XProp::fromVariant(QStringLiteral("a"), QVariant(QStringLiteral("x"))).code(), XCode::Text);
}

TEST(VdXProps, LargeListsFindByHashWithoutRegardToCase)
{
    XPropList l;
    // 6000 entries, enough for the hashed lookup the test name speaks of.
    for (int i = 0; i < 6000; ++i)
        l.add(XProp::text(QStringLiteral("Item_%1").arg(i), QString::number(i)));
    EXPECT_EQ(l.find(QStringLiteral("ITEM_4711"))->toText(), QStringLiteral("4711"));
    // Removing the first entry shifts all others down, so Item_4711 now sits at 4710; the lookup
    // must follow the shift.
    l.removeAt(0);
    EXPECT_EQ(l.indexOf(QStringLiteral("item_4711")), 4710);
    // After clear no key is found, so the lookup state empties with the list.
    l.clear();
    EXPECT_EQ(l.find(QStringLiteral("Item_1")), nullptr);
}

TEST(VdTables, NamesFoundWithoutRegardToCaseAndBlockRenameFollowsInserts)
{
    Document d;
    Block *b = d.blocks().add(QStringLiteral("Symbol"));
    // Adding a name already present in another case returns the existing block instead of making a
    // second one.
    EXPECT_EQ(d.blocks().add(QStringLiteral("SYMBOL")), b);
    auto ins = std::static_pointer_cast<InsertEnt>(createEntity(EntityKind::Insert));
    ins->setBlockName(QStringLiteral("symbol"));
    d.add(ins);
    // On add, the insert resolves its lower-case block name to the same block.
    EXPECT_EQ(ins->blockRef(), b);
    EXPECT_TRUE(d.blocks().rename(QStringLiteral("Symbol"), QStringLiteral("Renamed")));
    // Renaming a block rewrites the block name held by its inserts to the new spelling, while
    // their block pointer stays.
    EXPECT_EQ(ins->blockName(), QStringLiteral("Renamed"));
    EXPECT_EQ(ins->blockRef(), b);
    // Built-in blocks can be neither renamed nor removed, whatever the case of the name given.
    EXPECT_FALSE(d.blocks().rename(QStringLiteral("*Model_Space"), QStringLiteral("x")));
    EXPECT_FALSE(d.blocks().remove(QStringLiteral("*paper_space")));

    TextStyle *t = d.textStyles().add(TextStyle(QStringLiteral("Abc"), QStringLiteral("Arial")));
    EXPECT_EQ(d.textStyles().find(QStringLiteral("aBC")), t);
    d.textStyles().add(QStringLiteral("Other"));
    // A new name that matches another style without regard to case throws DrawError.
    EXPECT_THROW(t->setName(QStringLiteral("OTHER")), DrawError);
    t->setName(QStringLiteral("Renamed"));
    // After a rename the table finds the style under its new name only.
    EXPECT_EQ(d.textStyles().find(QStringLiteral("renamed")), t);
    EXPECT_EQ(d.textStyles().find(QStringLiteral("abc")), nullptr);
    // The standard style cannot be removed.
    EXPECT_FALSE(d.textStyles().remove(QStringLiteral("standard")));
    // Names beyond ASCII, and long ones, are found in any case too.
    TextStyle *u = d.textStyles().add(TextStyle(QString::fromUtf8("Ärger Straße"), QStringLiteral("Arial")));
    EXPECT_EQ(d.textStyles().find(QString::fromUtf8("äRGER STRAßE")), u);
    const QString longName(100, QLatin1Char('Q'));
    TextStyle *l = d.textStyles().add(TextStyle(longName, QStringLiteral("Arial")));
    // A 100-character name is found through its lower-case form as well.
    EXPECT_EQ(d.textStyles().find(longName.toLower()), l);
}

TEST(VdTables, ImageFromFileAndUnreadablePicture)
{
    Document d;
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("p.png"));
    {
        QFile f(png);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(vdtest::samplePng());
    }
    // Naming a file, before or after adding, reads nothing: a drawing's own data never
    // makes the engine read a path.
    auto img = std::static_pointer_cast<ImageEnt>(createEntity(EntityKind::Image));
    img->setImageFileName(png);
    d.add(img);
    EXPECT_EQ(d.images().count(), 0);
    // Clearing the name and setting it again still loads nothing.
    img->setImageFileName(QString());
    img->setImageFileName(png);
    EXPECT_EQ(d.images().count(), 0);

    // addFromFile reads the file and registers a definition under the path, which find and
    // findByFileName both return.
    const ImageDef *def = d.images().addFromFile(png); // what a command does for a picked file
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(d.images().find(png), def);
    // The sample PNG written above is 2 by 2 pixels.
    EXPECT_EQ(def->format(), QStringLiteral("png"));
    EXPECT_EQ(def->pixelWidth(), 2);
    EXPECT_EQ(def->pixelHeight(), 2);
    EXPECT_EQ(d.images().findByFileName(png), def);
    // The stored picture can be written back to a new file.
    EXPECT_TRUE(def->saveToFile(dir.filePath(QStringLiteral("out.png"))));

    auto broken = std::static_pointer_cast<ImageEnt>(createEntity(EntityKind::Image));
    d.add(broken);
    // A name pointing at a missing file is kept on the entity but adds no definition; the count
    // stays at the one from addFromFile.
    broken->setImageFileName(dir.filePath(QStringLiteral("missing.png")));
    EXPECT_EQ(d.images().count(), 1);
    EXPECT_EQ(broken->imageFileName(), dir.filePath(QStringLiteral("missing.png")));
}

TEST(VdGeometryOfEntities, BoxesOfRotatedRectTextAndInsert)
{
    Document d;
    // Width 2 along x, turned π/2 about (1,1), runs up to (1,3), and height 1 reaches x = 0, so
    // the box is (0,1)-(1,3).
    auto r = addRect(d, {1, 1}, 2, 1, kPi / 2);
    expectBox(r->bbox(), 0, 1, 1, 3);
    // Negative width and height extend left and down from the insertion point, and the box is
    // normalised so min lies below max.
    auto neg = addRect(d, {0, 0}, -2, -1);
    expectBox(neg->bbox(), -2, -1, 0, 0);

    // Fixed metrics: advance 0.55 em, ascent 0.905 em, descent 0.212 em; em = 1.25 x height.
    auto t = std::static_pointer_cast<TextEnt>(createEntity(EntityKind::Text));
    t->setTextString(QStringLiteral("ABCD"));
    t->setHeight(0.8); // em 1.0
    t->setVerJustify(8);
    t->setHorJustify(6);
    d.add(t);
    // Four glyphs at 0.55 em give width 2.2. With justify 8/6, the text is centred on x = 0 and
    // spans 0.905 + 0.212 = 1.117 above the insertion point.
    expectBox(t->bbox(), -1.1, 0, 1.1, 1.117);
    t->setVerJustify(0);
    t->setHorJustify(2);
    // With justify 0/2, the text ends at the insertion point (x from −2.2 to 0) and sits on its
    // baseline, from −0.212 to 0.905.
    expectBox(t->bbox(), -2.2, -0.212, 0, 0.905);

    Block *b = d.blocks().add(QStringLiteral("B"));
    b->setBasePoint({1, 0});
    auto c = std::static_pointer_cast<CircleEnt>(createEntity(EntityKind::Circle));
    c->setCenterPoint({2, 0});
    c->setRadius(1);
    b->add(c);
    auto ins = std::static_pointer_cast<InsertEnt>(createEntity(EntityKind::Insert));
    ins->setBlockName(QStringLiteral("B"));
    ins->setInsertionPoint({10, 10});
    ins->setXScale(2);
    ins->setYScale(1);
    ins->setRotation(kPi / 2);
    // Relative to the base point the circle spans x 0..2, y −1..1, and x scale 2 gives 0..4.
    // Turning π/2 maps (x,y) to (−y,x), giving x −1..1, y 0..4. Adding (10,10) gives 9..11 by
    // 10..14.
    d.add(ins);
    // The circle (1 from the base point, radius 1) scaled 2 in x, turned a quarter.
    expectBox(ins->bbox(), 9, 10, 11, 14);
    // Changing the block moves the insert's box.
    c->setRadius(0.5);
    // With radius 0.5 the same steps give 9.5..10.5 by 11..13, so the insert's box is measured
    // anew after a member of its block changes.
    expectBox(ins->bbox(), 9.5, 11, 10.5, 13);
}

// A box measured while its symbol's block or its style was missing is measured anew when the
// name comes into its table (boxes are kept until the tables change what they were made of),
// as one made with the name already there.
TEST(VdGeometryOfEntities, ABoxMadeWithoutItsNameFollowsTheNameAdded)
{
    // Builds block "LATE" holding a circle of radius 2 and hands ownership to the block table.
    const auto block = [](Document &d) {
        auto b = std::make_unique<Block>(QStringLiteral("LATE"));
        auto c = std::static_pointer_cast<CircleEnt>(createEntity(EntityKind::Circle));
        c->setRadius(2);
        b->add(c);
        d.blocks().add(std::move(b));
    };
    const struct
    {
        const char *what;
        EntityKind kind;
        // Adds the name the entity refers to, so a case can add it either before or after the
        // entity.
        std::function<void(Document &)> addName;
    } cases[] = {
        {"a symbol's block", EntityKind::Insert, block},
        {"a text's style", EntityKind::Text,
         [](Document &d) { d.textStyles().add(TextStyle(QStringLiteral("LATE"), QStringLiteral("Arial"), 0, 2)); }},
        {"a dimension's style", EntityKind::Dimension,
         [](Document &d) {
             DimStyle s(QStringLiteral("LATE"));
             s.setTextHeight(5);
             d.dimStyles().add(s);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Makes the entity that names "LATE" (an insert, a text "ABCD", or a dimension to (10,0))
        // and adds it to the document.
        const auto make = [&c](Document &d) {
            EntityPtr e = createEntity(c.kind);
            if (c.kind == EntityKind::Insert)
                std::static_pointer_cast<InsertEnt>(e)->setBlockName(QStringLiteral("LATE"));
            else if (c.kind == EntityKind::Text) {
                std::static_pointer_cast<TextEnt>(e)->setTextString(QStringLiteral("ABCD"));
                std::static_pointer_cast<TextEnt>(e)->setStyleName(QStringLiteral("LATE"));
            } else {
                auto dim = std::static_pointer_cast<DimensionEnt>(e);
                dim->setDefPoint2({10, 0});
                dim->setStyleName(QStringLiteral("LATE"));
            }
            d.add(e);
            return e;
        };
        // The reference document: the name exists before the entity is added and measured.
        Document named;
        c.addName(named);
        const Box want = make(named)->bbox();
        Document late;
        const EntityPtr e = make(late);
        const Box was = e->bbox();
        // Guards the check: if the box made without the name already equalled the reference, the
        // last step would prove nothing.
        ASSERT_FALSE(was.xmin == want.xmin && was.xmax == want.xmax && was.ymin == want.ymin && was.ymax == want.ymax);
        // Adding the name afterwards must make the same entity report the reference box.
        c.addName(late);
        expectBox(e->bbox(), want.xmin, want.ymin, want.xmax, want.ymax);
    }
}

TEST(VdGeometryOfEntities, TransformsMoveRotateAndMirror)
{
    auto pl = std::static_pointer_cast<PolylineEnt>(createEntity(EntityKind::Polyline));
    // Bulge 1 from (0,0) to (2,0) is a half circle below the chord, from y −1 to 0.
    pl->setVertices({{0, 0, 1}, {2, 0, 0}});
    pl->setFillMode(1);
    // Mirroring in y flips the turn direction, so the bulge becomes −1 and the arc rises to y = 1.
    pl->transform(Affine2D::scaling(1, -1));
    EXPECT_EQ(pl->bulge(0), -1);
    expectBox(pl->bbox(), 0, 0, 2, 1);
    // A half turn about the origin maps the box to (−2,−1)-(0,0), and the hatch angle turns with
    // the shape.
    pl->rotate({0, 0}, kPi);
    expectBox(pl->bbox(), -2, -1, 0, 0);
    EXPECT_NEAR(pl->hatchAngle(), kPi, 1e-12);

    auto ins = std::static_pointer_cast<InsertEnt>(createEntity(EntityKind::Insert));
    ins->setXScale(1);
    // Only |xScale| = 2 and xScale·yScale = −6 are checked, which leaves open which scale carries
    // the mirror's sign.
    ins->transform(Affine2D::scaling(-2, 3));
    EXPECT_NEAR(std::fabs(ins->xScale()), 2, 1e-12);
    EXPECT_NEAR(ins->xScale() * ins->yScale(), -6, 1e-12);

    auto dim = std::static_pointer_cast<DimensionEnt>(createEntity(EntityKind::Dimension));
    dim->setDefPoint1({0, 0});
    dim->setDefPoint2({3, 4});
    // With type 0 the length is the projection on the rotation direction: 3 along x at rotation 0,
    // 4 along y at π/2. Type 1 gives the direct distance √(9+16) = 5.
    dim->setDimType(0);
    EXPECT_DOUBLE_EQ(dim->dimLength(), 3);
    dim->setRotation(kPi / 2);
    EXPECT_NEAR(dim->dimLength(), 4, 1e-12);
    dim->setDimType(1);
    EXPECT_DOUBLE_EQ(dim->dimLength(), 5);
    // move(from, to) shifts by to − from, here (1,1).
    dim->move({0, 0}, {1, 1});
    EXPECT_EQ(dim->defPoint2(), (Pt{4, 5}));

    auto el = std::static_pointer_cast<EllipseEnt>(createEntity(EntityKind::Ellipse));
    el->setMajorLength(2);
    el->setMinorLength(1);
    // 50 segments give 51 points. The first lies at x = 2 and point 25 at x = −2, so the major
    // length is a half axis.
    const auto pts = el->toPolyline(50);
    ASSERT_EQ(pts.size(), 51u);
    EXPECT_NEAR(pts.front().x, 2, 1e-12);
    EXPECT_NEAR(pts[25].x, -2, 1e-12);
}

TEST(VdGeometryOfEntities, IntersectWithLinesArcsAndExtension)
{
    auto a = std::static_pointer_cast<LineEnt>(createEntity(EntityKind::Line));
    a->setStartPoint({0, 0});
    a->setEndPoint({-1, 0}); // one inch to the left, angle 0
    auto b = std::static_pointer_cast<LineEnt>(createEntity(EntityKind::Line));
    b->setStartPoint({5, 5});
    b->setEndPoint({5, 4});
    // Mode 0 intersects the segments as drawn: b spans y 4..5 at x = 5 and a spans x −1..0, so
    // they do not meet.
    EXPECT_TRUE(b->intersectWith(*a, 0).empty());
    // With 3 the point (5,0) lies beyond both segments, so both are taken as unbounded lines.
    auto p = b->intersectWith(*a, 3);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_NEAR(p[0].x, 5, 1e-12);
    EXPECT_NEAR(p[0].y, 0, 1e-12);
    auto c = std::static_pointer_cast<CircleEnt>(createEntity(EntityKind::Circle));
    c->setCenterPoint({0, 0});
    c->setRadius(2);
    EXPECT_EQ(a->intersectWith(*c, 0).size(), 0u);
    // Unextended, a lies wholly inside the radius-2 circle. Mode 1 extends a, the line the method
    // is called on, along the x axis, which cuts the circle at x = ±2.
    EXPECT_EQ(a->intersectWith(*c, 1).size(), 2u);
    auto r = std::static_pointer_cast<RectEnt>(createEntity(EntityKind::Rect));
    r->setInsertionPoint({-1, -1});
    r->setWidth(2);
    r->setHeight(2);
    // A 2×2 square centred on the origin has corners √2 from the centre, inside radius 2, so
    // nothing is hit.
    EXPECT_EQ(c->intersectWith(*r).size(), 0u);
    r->setWidth(4);
    // Widened to x −1..3, its top and bottom edges meet the circle at x = √3. The left edge would
    // need |y| = √3 > 1, and the right edge lies outside.
    EXPECT_EQ(c->intersectWith(*r).size(), 2u);
}

TEST(VdPick, TopmostVisibleUnlockedEntityWins)
{
    Document d;
    // Drawn first, so it is the bottom entity; filling makes its interior hittable.
    auto under = addRect(d, {0, 0}, 10, 10);
    under->setFillMode(1);
    auto outline = addRect(d, {2, 2}, 2, 2);
    auto line = addLine(d, {0, 5}, {10, 5});
    const double tol = 0.05;
    // The line is drawn last and (5,5.01) is within 0.05 of it, so it wins over the rectangle
    // beneath.
    EXPECT_EQ(d.entityAtPoint({5, 5.01}, tol), line);
    EXPECT_EQ(d.entityAtPoint({3, 3}, tol), under);     // inside an unfilled outline: not it
    EXPECT_EQ(d.entityAtPoint({2, 3}, tol), outline);   // on its edge
    // Highlight 2 takes the line out of picking, so the filled rectangle under it is found.
    line->setHighLight(2);
    EXPECT_EQ(d.entityAtPoint({5, 5.01}, tol), under);
    d.layers().add(QStringLiteral("L"))->setLocked(true);
    // Moving the rectangle to a locked layer leaves nothing to pick at that point.
    under->setLayerName(QStringLiteral("L"));
    EXPECT_EQ(d.entityAtPoint({5, 5.01}, tol), nullptr);
    // Layer lookup ignores case; a frozen layer hides its entities from picking just as a locked
    // one does.
    d.layers().find(QStringLiteral("l"))->setLocked(false);
    d.layers().find(QStringLiteral("l"))->setFrozen(true);
    EXPECT_EQ(d.entityAtPoint({5, 5.01}, tol), nullptr);
    EXPECT_EQ(d.entityAtPoint({50, 50}, tol), nullptr);

    // Inserts are hit inside their oriented box; texts inside their box.
    Block *b = d.blocks().add(QStringLiteral("SYM"));
    auto l = std::static_pointer_cast<LineEnt>(createEntity(EntityKind::Line));
    l->setEndPoint({1, 1});
    b->add(l);
    auto ins = std::static_pointer_cast<InsertEnt>(createEntity(EntityKind::Insert));
    ins->setBlockName(QStringLiteral("SYM"));
    ins->setInsertionPoint({20, 20});
    d.add(ins);
    // (20.8,20.2) is about 0.42 from the block's diagonal line, beyond the tolerance, but inside
    // its unit box at (20,20).
    EXPECT_EQ(d.entityAtPoint({20.8, 20.2}, tol), ins);
    ins->setRotation(kPi / 4);
    // Turned π/4, the unit box becomes a diamond with corners (20,20), (20.71,20.71), (20,21.41)
    // and (19.29,20.71). That leaves the first point out and takes (20,21.2) in.
    EXPECT_EQ(d.entityAtPoint({20.8, 20.2}, tol), nullptr);
    EXPECT_EQ(d.entityAtPoint({20, 21.2}, tol), ins);
}

TEST(VdSelection, CrossingWindowFiltersAndStableOrder)
{
    Document d;
    auto inside = addLine(d, {1, 1}, {2, 2});
    auto crossing = addLine(d, {-5, 1.5}, {5, 1.5});
    auto outside = addLine(d, {10, 10}, {11, 11});
    auto circle = std::static_pointer_cast<CircleEnt>(createEntity(EntityKind::Circle));
    circle->setCenterPoint({1.5, 1.5});
    circle->setRadius(20); // the window lies inside the unfilled circle: not crossing
    d.add(circle);
    auto locked = addLine(d, {1, 1}, {3, 3}, QStringLiteral("LOCKED"));
    d.layers().find(QStringLiteral("LOCKED"))->setLocked(true);
    auto frozen = addLine(d, {1, 1}, {3, 3}, QStringLiteral("FROZEN"));
    d.layers().find(QStringLiteral("FROZEN"))->setFrozen(true);

    SelectionSet *s = d.sets().open(QStringLiteral("0"));
    EXPECT_EQ(d.sets().open(QStringLiteral("0")), s);
    // The corners may come in either order. Only inside and crossing qualify: the locked and
    // frozen lines are left out, and the circle's outline never enters the window.
    EXPECT_EQ(s->selectCrossing({3, 3}, {0, 0}), 2);
    ASSERT_EQ(s->count(), 2);
    EXPECT_EQ(s->at(0), inside);
    EXPECT_EQ(s->at(1), crossing);
    EXPECT_THROW(s->at(2), DrawError);
    // Filling the circle makes the window, which lies inside it, count as crossing it.
    circle->setFillMode(1);
    EXPECT_EQ(s->selectCrossing({0, 0}, {3, 3}), 1); // members are not added twice
    EXPECT_EQ(s->at(2), circle);

    // Erased entities stay readable through the set.
    d.erase(inside);
    // The set still holds the erased entity, readable with its handle.
    EXPECT_EQ(s->at(0)->handle(), inside->handle());
    EXPECT_TRUE(s->at(0)->isErased());

    SelectionSet *all = d.sets().open(QStringLiteral("temp"));
    all->selectAll();
    // Five entities remain after the erase; the locked line is taken here, unlike in the crossing
    // window.
    EXPECT_EQ(all->count(), 4); // frozen left out
    SelectionSet *f = d.sets().open(QStringLiteral("temp_1"));
    // The filter holds a list of type names and a list of layer names.
    f->selectByFilter({{QStringLiteral("VDLINE")}, {QStringLiteral("frozen")}});
    ASSERT_EQ(f->count(), 1); // a named frozen layer counts (property records)
    EXPECT_EQ(f->at(0), frozen);
    f->clear();
    f->selectByFilter({{QStringLiteral("VDCIRCLE"), QStringLiteral("VDLINE")}, {}});
    // With no layer list, the count is four of the five remaining lines and circle.
    EXPECT_EQ(f->count(), 4);
    (void)outside;
    (void)locked;

    // Transforming the set applies the matrix to each member, so the crossing line shifts by 1 in
    // x.
    s->transform(Affine2D::translation(1, 0));
    EXPECT_EQ(crossing->startPoint(), (Pt{-4, 1.5}));
    // Set names are matched without regard to case.
    EXPECT_TRUE(d.sets().remove(QStringLiteral("TEMP")));
    EXPECT_EQ(d.sets().find(QStringLiteral("temp")), nullptr);
}

TEST(VdSelection, SpatialIndexFollowsEdits)
{
    Document d;
    std::vector<std::shared_ptr<LineEnt>> lines;
    // Lines at x = 0..1999, each from y 0 to 1.
    for (int i = 0; i < 2000; ++i)
        lines.push_back(addLine(d, {double(i), 0}, {double(i), 1}));
    EXPECT_EQ(d.entityAtPoint({1500, 0.5}, 0.1), lines[1500]);
    // After the move the index no longer reports the line at its old place and does report it at
    // its new one.
    lines[1500]->move({0, 0}, {0, 100});
    EXPECT_EQ(d.entityAtPoint({1500, 0.5}, 0.1), nullptr);
    EXPECT_EQ(d.entityAtPoint({1500, 100.5}, 0.1), lines[1500]);
    d.erase(lines[10]);
    EXPECT_EQ(d.entityAtPoint({10, 0.5}, 0.1), nullptr);
    EXPECT_EQ(d.queryBox(Box::of({-0.5, 0}, {3.5, 1})).size(), 4u);
    // Many edits at once rebuild the index.
    SelectionSet *s = d.sets().open(QStringLiteral("all"));
    s->selectAll();
    s->move({0, 0}, {0, 1000});
    EXPECT_EQ(d.entityAtPoint({5, 1000.5}, 0.1), lines[5]);
    EXPECT_EQ(d.entityAtPoint({5, 0.5}, 0.1), nullptr);
    expectBox(d.extents(), 0, 1000, 1999, 1101);
}

TEST(VdOperations, ExplodeAppendsPartsWithNewHandlesInBlockOrder)
{
    Document d;
    Block *b = d.blocks().add(QStringLiteral("B"));
    for (int i = 0; i < 3; ++i) {
        auto l = std::static_pointer_cast<LineEnt>(createEntity(EntityKind::Line));
        // Each part runs from the origin to (i+1, 0) and carries its index as a label, so the
        // order can be checked later.
        l->setEndPoint({double(i + 1), 0});
        l->setLabel(QString::number(i));
        b->add(l);
    }
    auto first = addLine(d, {0, 0}, {0, 1});
    auto ins = std::static_pointer_cast<InsertEnt>(createEntity(EntityKind::Insert));
    ins->setBlockName(QStringLiteral("b"));
    ins->setInsertionPoint({10, 0});
    d.add(ins);
    auto last = addLine(d, {0, 0}, {0, 2});
    // explode erases the insert and returns the new entities.
    const auto parts = d.explode(ins);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(d.count(), 5);
    EXPECT_TRUE(ins->isErased());
    // The parts are appended at the end of the draw order, not at the insert's place: first, last,
    // then parts 0 to 2.
    EXPECT_EQ(d.entityAt(1), last);
    QSet<QString> handles{first->handle(), last->handle(), ins->handle()};
    for (int i = 0; i < 3; ++i) {
        const EntityPtr &p = d.entityAt(2 + i);
        EXPECT_EQ(p->label(), QString::number(i));
        EXPECT_FALSE(handles.contains(p->handle()));
        handles.insert(p->handle());
        // Each part is moved by the insertion point (10,0), so part i ends at (11 + i, 0).
        EXPECT_EQ(std::static_pointer_cast<LineEnt>(p)->endPoint(), (Pt{11.0 + i, 0}));
    }
    // A polyline gives lines and arcs; a line cannot be exploded.
    auto pl = std::static_pointer_cast<PolylineEnt>(createEntity(EntityKind::Polyline));
    // Segment 0 is straight. Segment 1, with bulge 1, runs from (1,0) to (1,2) as a half circle of
    // radius 1 about (1,1) through (2,1). The open polyline has no closing segment.
    pl->setVertices({{0, 0, 0}, {1, 0, 1}, {1, 2, 0}});
    d.add(pl);
    const auto pp = d.explode(pl);
    ASSERT_EQ(pp.size(), 2u);
    EXPECT_EQ(pp[0]->typeName(), QStringLiteral("VDLINE"));
    EXPECT_EQ(pp[1]->typeName(), QStringLiteral("VDARC"));
    expectBox(pp[1]->bbox(), 1, 0, 2, 2);
    // A line has no parts, so explode returns nothing and leaves it in place.
    EXPECT_TRUE(d.explode(first).empty());
    EXPECT_FALSE(first->isErased());
}

TEST(VdOperations, PurgeKeepsWhatIsUsedThroughNestedBlocks)
{
    Document d;
    // Each item added below is unused, so each single-category purge removes exactly one of them;
    // category names match in any case.
    vdtest::buildSampleDocument(d);
    d.blocks().add(QStringLiteral("Unused"));
    d.textStyles().add(QStringLiteral("UnusedStyle"));
    d.dimStyles().add(QStringLiteral("UnusedDim"));
    d.images().add(QStringLiteral("unused.png"), vdtest::samplePng());
    d.layers().add(QStringLiteral("EMPTY"));
    // The active layer survives the layer purge below, which removes only EMPTY.
    d.setActiveLayer(QStringLiteral("ACTIVE"));
    EXPECT_EQ(d.purge(QStringLiteral("blocks")), 1);
    EXPECT_NE(d.blocks().find(QStringLiteral("Inner")), nullptr); // only used inside Outer
    EXPECT_EQ(d.purge(QStringLiteral("TEXTSTYLES")), 1);
    EXPECT_NE(d.textStyles().find(QStringLiteral("Labels")), nullptr); // used in a nested block and a dim style
    EXPECT_EQ(d.purge(QStringLiteral("DIMSTYLES")), 1);
    EXPECT_EQ(d.purge(QStringLiteral("IMAGES")), 1);
    EXPECT_EQ(d.purge(QStringLiteral("LAYERS")), 1);
    EXPECT_NE(d.layers().find(QStringLiteral("ACTIVE")), nullptr);
    // A second pass finds nothing more to remove.
    EXPECT_EQ(d.purge(QStringLiteral("ALL")), 0);

    // Erasing the only insert frees the whole chain.
    d.forEach([&](const EntityPtr &e) {
        if (e->kind() == EntityKind::Insert)
            d.erase(e);
    });
    EXPECT_EQ(d.purge(QStringLiteral("ALL")), 3); // Outer, Inner and the insert's layer
    // Only the built-in blocks remain.
    EXPECT_EQ(d.blocks().count(), BlockTable::kBuiltInCount);
    EXPECT_NE(d.textStyles().find(QStringLiteral("Labels")), nullptr); // the dim style still names it
}

TEST(VdGrips, GripPointsHitCodesAndMoves)
{
    auto dim = std::static_pointer_cast<DimensionEnt>(createEntity(EntityKind::Dimension));
    dim->setDefPoint1({0, 0});
    dim->setDefPoint2({4, 0});
    dim->setLinePosition({0, 1});
    const auto g = dim->gripPoints();
    ASSERT_EQ(g.size(), 4u);
    // Grip 1 sits at defPoint2 (4,0), and (4.01,0) is within 0.05 of it.
    EXPECT_EQ(dim->gripAt({4.01, 0}, 0.05), 1);
    EXPECT_EQ(dim->gripAt(g[2], 0.05), -1); // the text grip is refused
    EXPECT_EQ(dim->gripAt({9, 9}, 0.05), -1);
    dim->moveGrip(3, 1, 5); // slides along the measuring direction only
    // Of the offset (1,5), only the 1 along x is applied, giving (5,0).
    EXPECT_EQ(dim->defPoint2(), (Pt{5, 0}));

    auto r = std::static_pointer_cast<RectEnt>(createEntity(EntityKind::Rect));
    r->setWidth(2);
    r->setHeight(1);
    // Grip 1 is the corner opposite the insertion point, at (width, height).
    ASSERT_EQ(r->gripPoints()[1], (Pt{2, 1}));
    r->moveGrip(0, 1, 0.5); // the opposite corner stays
    // moveGrip takes the grip index and then dx and dy, so grip 0, the insertion point, moves by
    // (1,0.5).
    EXPECT_EQ(r->insertionPoint(), (Pt{1, 0.5}));
    EXPECT_EQ(r->gripPoints()[1], (Pt{2, 1}));

    auto el = std::static_pointer_cast<EllipseEnt>(createEntity(EntityKind::Ellipse));
    el->setMajorLength(2);
    el->setMinorLength(1);
    el->moveGrip(3, 0, 2); // the minor axis outgrows the major one: they trade places
    // Minor 1 + 2 = 3 exceeds major 2, so the axes swap: major 3 along π/2, minor 2.
    EXPECT_NEAR(el->majorLength(), 3, 1e-12);
    EXPECT_NEAR(el->minorLength(), 2, 1e-12);
    EXPECT_NEAR(el->majorAngle(), kPi / 2, 1e-12);
    EXPECT_NEAR(el->gripPoints()[1].y, 3, 1e-12);

    auto pl = std::static_pointer_cast<PolylineEnt>(createEntity(EntityKind::Polyline));
    pl->setVertices({{0, 0, 0.5}, {1, 0, 0}});
    // Moving vertex 1 by (0,1) keeps the bulge of the segment before it.
    EXPECT_TRUE(pl->moveGrip(1, 0, 1));
    EXPECT_EQ(pl->vertexAt(1).pt(), (Pt{1, 1}));
    EXPECT_EQ(pl->bulge(0), 0.5);
    // Index 2 is past the two vertices, so moveGrip returns false.
    EXPECT_FALSE(pl->moveGrip(2, 0, 1));
}

TEST(VdDocument, LayerIndexFollowsErase)
{
    Document d;
    auto a = addLine(d, {0, 0}, {1, 0}, QStringLiteral("PROPERTIES"));
    auto b = addLine(d, {0, 0}, {1, 0}, QStringLiteral("PROPERTIES"));
    ASSERT_EQ(d.entitiesOnLayer(QStringLiteral("PROPERTIES")).size(), 2u);
    // Erasing takes the entity out of the layer list built just before.
    d.erase(a);
    const auto list = d.entitiesOnLayer(QStringLiteral("PROPERTIES"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], b);
    // Re-adding puts it at the end of the draw order, so it is the last of its layer.
    d.add(a);
    EXPECT_EQ(d.entitiesOnLayer(QStringLiteral("properties")).back(), a);
}

TEST(VdSelection, EntityMovedToAnotherDocumentIsFoundThere)
{
    Document a, b;
    auto l = addLine(a, {0, 0}, {1, 0});
    l->move({0, 0}, {5, 5}); // queued for re-indexing in a
    // Erased from a while its re-index is still pending.
    a.erase(l);
    b.add(l);
    // b indexes the line at its moved position, (5,5) to (6,5).
    EXPECT_EQ(b.entityAtPoint({5.5, 5}, 0.01), l);
    // The pending entry in a must not bring the line back there.
    EXPECT_EQ(a.entityAtPoint({5.5, 5}, 0.01), nullptr);
    EXPECT_EQ(b.entityAtPoint({5.5, 5}, 0.01), l);
}

TEST(VdDocument, SwappedContentsBelongToTheirNewDocument)
{
    // Counts change notices, so the swap can be shown to notify both documents.
    struct Counter : DocumentObserver
    {
        int changes = 0;
        void documentChanged() override { ++changes; }
    };
    Document a, b;
    Counter seenA, seenB;
    a.addObserver(&seenA);
    b.addObserver(&seenB);
    auto old = addLine(a, {0, 0}, {1, 1}, QStringLiteral("OLD"));
    a.sets().open(QStringLiteral("0"))->add(old);
    // A free entity of a that looked up its layer before the swap.
    auto loose = std::static_pointer_cast<LineEnt>(createEntity(EntityKind::Line, &a));
    loose->setLayerName(QStringLiteral("OLD"));
    ASSERT_EQ(loose->layer(), a.layers().find(QStringLiteral("OLD")));

    for (int i = 0; i < 5; ++i)
        addLine(b, {10.0 + i, 0}, {10.0 + i, 5}, QStringLiteral("NEW"));
    Block *block = b.blocks().add(QStringLiteral("SYMBOL"));
    block->add(createEntity(EntityKind::Circle));
    auto insert = std::static_pointer_cast<InsertEnt>(createEntity(EntityKind::Insert));
    insert->setBlockName(QStringLiteral("SYMBOL"));
    b.add(insert);
    // Picking in b builds b's spatial index and layer caches before the swap, so the swap has to
    // carry or rebuild them.
    ASSERT_TRUE(b.entityAtPoint({12, 2}, 0.1)); // index and layer caches made in b
    b.setModified(false);
    const quint64 seed = std::max(a.handleSeed(), b.handleSeed());

    a.swapContents(b);
    // a now holds b's five lines and the insert; b holds the old line.
    EXPECT_EQ(a.count(), 6);
    EXPECT_EQ(b.count(), 1);
    // The flag moves with the contents, and b's was cleared.
    EXPECT_FALSE(a.modified());
    for (const EntityPtr &e : a.entities()) {
        EXPECT_EQ(e->document(), &a);
        // Every moved entity points to a and to a's own layer record.
        EXPECT_EQ(e->layer(), a.layers().find(e->layerName()));
    }
    // Blocks and their members move too, and point to a.
    EXPECT_EQ(block->document(), &a);
    EXPECT_EQ(block->entities()[0]->document(), &a);
    EXPECT_EQ(a.layers().find(QStringLiteral("NEW"))->name(), QStringLiteral("NEW"));
    EXPECT_EQ(old->document(), &b);
    EXPECT_EQ(old->layer(), b.layers().find(QStringLiteral("OLD")));
    // The free entity's layer lookup is redone and fails in a.
    EXPECT_EQ(loose->layer(), nullptr); // a holds no layer "OLD" now
    const EntityPtr picked = a.entityAtPoint({12, 2}, 0.1);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->document(), &a);
    // Selection sets are dropped in both documents rather than swapped.
    EXPECT_EQ(a.sets().count(), 0);
    EXPECT_EQ(b.sets().count(), 0);
    // Both take the larger seed, so neither hands out a handle already used by the other's former
    // contents.
    EXPECT_EQ(a.handleSeed(), seed);
    EXPECT_EQ(b.handleSeed(), seed);
    EXPECT_GE(seenA.changes, 1);
    EXPECT_GE(seenB.changes, 1);
    a.removeObserver(&seenA);
    b.removeObserver(&seenB);
}
