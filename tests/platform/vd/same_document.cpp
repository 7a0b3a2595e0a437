/*
 * Compares two documents part by part: layers, text and dimension styles, images, blocks with
 * their entities, current settings, the handle seed and then the top-level entities. Lists are
 * matched by index, so the same contents in another order fail. Counts are checked with ASSERT so
 * the loops never index past the shorter list. Doubles are compared by their bits, so -0 against 0
 * or a change in the last bit is caught.
 */
#include "sample_doc.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vd;

namespace vdtest {

namespace {

// Unlike ==, comparing the bytes tells -0 from 0 and finds two NaNs of one bit pattern equal.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expectSameEntity(const Entity &a, const Entity &b, const QString &where)
{
    // The trace names the block and entity index on every failure below.
    SCOPED_TRACE(where.toStdString());
    EXPECT_EQ(a.typeName(), b.typeName());
    EXPECT_EQ(a.handle(), b.handle());
    EXPECT_EQ(a.layerName(), b.layerName());
    EXPECT_EQ(a.label(), b.label());
    EXPECT_EQ(a.url(), b.url());
    EXPECT_EQ(a.toolTip(), b.toolTip());
    EXPECT_EQ(a.penColor(), b.penColor());
    EXPECT_EQ(a.penStyle(), b.penStyle());
    EXPECT_TRUE(sameBits(a.penWidth(), b.penWidth()));
    EXPECT_EQ(a.lineWeight(), b.lineWeight());
    EXPECT_EQ(a.fillMode(), b.fillMode());
    EXPECT_EQ(a.fillColor(), b.fillColor());
    EXPECT_EQ(a.fillBkColor(), b.fillBkColor());
    EXPECT_EQ(a.hatchBlock(), b.hatchBlock());
    EXPECT_TRUE(sameBits(a.hatchScale(), b.hatchScale()));
    EXPECT_TRUE(sameBits(a.hatchAngle(), b.hatchAngle()));
    EXPECT_EQ(a.highLight(), b.highLight());
    // A count mismatch ends this entity's comparison only; the caller goes on to the next entity.
    ASSERT_EQ(a.xprops().count(), b.xprops().count());
    for (int i = 0; i < a.xprops().count(); ++i) {
        const XProp &x = a.xprops().at(i), &y = b.xprops().at(i);
        EXPECT_EQ(x.name(), y.name());
        EXPECT_EQ(x.code(), y.code());
        EXPECT_EQ(x.toText(), y.toText());
        // Double values are also compared bit for bit, beyond their text.
        if (x.code() == XCode::Double) {
            EXPECT_TRUE(sameBits(x.toDouble(), y.toDouble())) << x.name().toStdString();
        }
    }
    // Kind-specific fields, each read through its own accessor.
    EXPECT_TRUE(a.sameContent(b)) << "fields differ";
}

} // namespace

void expectSameDocument(const Document &a, const Document &b)
{
    ASSERT_EQ(a.layers().count(), b.layers().count());
    for (int i = 0; i < a.layers().count(); ++i) {
        const Layer *x = a.layers().at(i), *y = b.layers().at(i);
        EXPECT_EQ(x->name(), y->name());
        EXPECT_EQ(x->frozen(), y->frozen());
        EXPECT_EQ(x->locked(), y->locked());
        EXPECT_EQ(x->color(), y->color());
    }
    ASSERT_EQ(a.textStyles().count(), b.textStyles().count());
    for (int i = 0; i < a.textStyles().count(); ++i)
        EXPECT_TRUE(a.textStyles().at(i)->sameContent(*b.textStyles().at(i))) << i;
    ASSERT_EQ(a.dimStyles().count(), b.dimStyles().count());
    for (int i = 0; i < a.dimStyles().count(); ++i)
        EXPECT_TRUE(a.dimStyles().at(i)->sameContent(*b.dimStyles().at(i))) << i;
    ASSERT_EQ(a.images().count(), b.images().count());
    for (int i = 0; i < a.images().count(); ++i)
        EXPECT_TRUE(a.images().at(i)->sameContent(*b.images().at(i))) << i;
    ASSERT_EQ(a.blocks().count(), b.blocks().count());
    for (int i = 0; i < a.blocks().count(); ++i) {
        const Block *x = a.blocks().at(i), *y = b.blocks().at(i);
        EXPECT_EQ(x->name(), y->name());
        EXPECT_EQ(x->basePoint(), y->basePoint());
        EXPECT_EQ(x->isBuiltIn(), y->isBuiltIn());
        ASSERT_EQ(x->count(), y->count());
        for (int k = 0; k < x->count(); ++k)
            expectSameEntity(*x->at(k), *y->at(k), QStringLiteral("block %1 entity %2").arg(x->name()).arg(k));
    }
    // Settings are compared by their type's own ==.
    EXPECT_TRUE(a.settings() == b.settings());
    // The seed is compared apart from the entities, since an erased entity's handle leaves no
    // entity to show it.
    EXPECT_EQ(a.handleSeed(), b.handleSeed());
    ASSERT_EQ(a.count(), b.count());
    for (int i = 0; i < a.count(); ++i)
        expectSameEntity(*a.entityAt(i), *b.entityAt(i), QStringLiteral("entity %1").arg(i));
}

} // namespace vdtest
