// The lookups by name that a walk over a plan makes for every object leave the upper halves
// of the AVX registers released: Qt's hash of a long name may leave them in use, and every
// SSE instruction after it then runs several times slower (platform/wide_registers.h).
#include "platform/text_numbers.h"
#include "platform/vd/vd.h"

#include <gtest/gtest.h>

#include <QHashSeed>

#include <functional>
#include <optional>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

// Whether the upper halves of YMM0-15 or ZMM0-15 are in use (bits 2 and 6 of XGETBV with
// ECX 1); nothing where the processor does not report it.
std::optional<bool> UpperHalvesInUse()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE))
        return std::nullopt;
    if (!__get_cpuid_count(0xD, 1, &a, &b, &c, &d) || !(a & (1u << 2)))
        return std::nullopt;
    unsigned lo = 0, hi = 0;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return (lo & ((1u << 2) | (1u << 6))) != 0;
#else
    return std::nullopt;
#endif
}

} // namespace

TEST(WideRegisters, LookupsByNameForEveryObjectReleaseThem)
{
    if (!UpperHalvesInUse()) {
        RecordProperty("checked", "no: this processor does not report whether they are in use");
        return;
    }
    const QString name = QStringLiteral("Receptacles and Switches"); // hashed 32 bytes at a time
    vd::Document doc;
    doc.layers().add(name);
    doc.blocks().add(name);
    vd::EntityPtr line = vd::createEntity(vd::EntityKind::Line);
    line->setLayerName(name);
    doc.add(line);
    for (int i = 0; i < 12; ++i) // a record long enough to be looked up by hash
        line->xprops().add(vd::XProp::text(name + QString::number(i), QStringLiteral("v")));
    TextNumbers numbers;

    const std::pair<const char *, std::function<void()>> lookups[] = {
        {"a block by its name", [&] { doc.blocks().find(name); }},
        {"a layer by its name", [&] { doc.layers().find(name); }},
        {"the objects of a layer", [&] { doc.entitiesOnLayer(name); }},
        {"a key of a long record", [&] { line->xprops().find(name + QStringLiteral("7")); }},
        {"a text met in a walk", [&] { numbers.number(QString(name.constData(), name.size())); }},
    };
    bool hashLeavesThem = false;
    volatile size_t hashed = 0; // used, or the pure hash is not called
    for (const auto &[what, lookup] : lookups) {
        hashed = hashed + qHash(name, QHashSeed::globalSeed());
        hashLeavesThem = hashLeavesThem || *UpperHalvesInUse();
        lookup();
        const bool inUse = *UpperHalvesInUse();
        EXPECT_FALSE(inUse) << what;
    }
    RecordProperty("a hash of a long name leaves them in use here", hashLeavesThem ? "yes" : "no");
}
