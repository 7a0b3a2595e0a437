#include "platform/vd/vd_slabs.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>

namespace vd::slabs {

namespace {

constexpr std::size_t kSlabBytes = std::size_t(2) << 20; // one huge page
constexpr std::size_t kAlign = alignof(std::max_align_t);

struct alignas(kAlign) Slab
{
    std::size_t live = 0; // blocks handed out and not yet released
    bool current = true;              // still handed out from
};
constexpr std::size_t kFirst = (sizeof(Slab) + kAlign - 1) / kAlign * kAlign;

std::mutex g_lock; // entities may be dropped on any thread
Slab *g_current = nullptr;
std::size_t g_used = 0;

Slab *slabOf(void *p)
{
    return reinterpret_cast<Slab *>(reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(kSlabBytes - 1));
}

Slab *mapSlab()
{
    // Twice the size, then trimmed to an aligned slab: the slab of a block is found from
    // its address.
    void *raw = ::mmap(nullptr, 2 * kSlabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kSlabBytes - 1) & ~std::uintptr_t(kSlabBytes - 1);
    if (aligned > start)
        ::munmap(raw, aligned - start);
    if (start + 2 * kSlabBytes > aligned + kSlabBytes)
        ::munmap(reinterpret_cast<void *>(aligned + kSlabBytes), start + 2 * kSlabBytes - aligned - kSlabBytes);
    ::madvise(reinterpret_cast<void *>(aligned), kSlabBytes, MADV_HUGEPAGE); // a hint: fine where refused
    return new (reinterpret_cast<void *>(aligned)) Slab;
}

void unmapSlab(Slab *s)
{
    s->~Slab();
    ::munmap(s, kSlabBytes);
}

} // namespace

void *allocate(std::size_t bytes)
{
    bytes = (bytes + kAlign - 1) / kAlign * kAlign;
    if (bytes > kSlabBytes - kFirst)
        throw std::bad_alloc();
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_current || g_used + bytes > kSlabBytes) {
        Slab *fresh = mapSlab();
        if (g_current) {
            g_current->current = false;
            if (g_current->live == 0)
                unmapSlab(g_current);
        }
        g_current = fresh;
        g_used = kFirst;
    }
    void *p = reinterpret_cast<char *>(g_current) + g_used;
    g_used += bytes;
    ++g_current->live;
    return p;
}

void adviseHugePages(void *p, std::size_t bytes) noexcept
{
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t from = (start + kSlabBytes - 1) & ~std::uintptr_t(kSlabBytes - 1);
    const std::uintptr_t to = (start + bytes) & ~std::uintptr_t(kSlabBytes - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}

void release(void *p) noexcept
{
    Slab *s = slabOf(p);
    std::lock_guard<std::mutex> hold(g_lock);
    if (--s->live != 0)
        return;
    if (s->current)
        g_used = kFirst; // empty again: filled from the start, over pages already in memory
    else
        unmapSlab(s);
}

} // namespace vd::slabs
