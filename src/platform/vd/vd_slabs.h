#pragma once
// Storage for the entities a large drawing file brings in: hundreds of thousands made at
// once and mostly dropped together. They are laid out one after another in large aligned
// slabs (backed by huge pages where the system offers them) instead of one heap block
// each, so opening the drawing takes a few hundred page faults, not a hundred thousand.
// A slab goes back to the system when its last entity is gone; the slab being filled
// starts again from the beginning when it empties.
#include <cstddef>

namespace vd::slabs {

void *allocate(std::size_t bytes);
void release(void *p) noexcept;

// Asks for huge pages under a large buffer about to be filled at once (an unpacked chunk),
// so it faults in a few hundred times instead of thousands. A hint: ignored where refused.
void adviseHugePages(void *p, std::size_t bytes) noexcept;

// For std::allocate_shared: the entity and its shared count live in one slab block.
template <class T>
struct Allocator
{
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U> &) noexcept
    {
    }
    T *allocate(std::size_t n) { return static_cast<T *>(slabs::allocate(n * sizeof(T))); }
    void deallocate(T *p, std::size_t) noexcept { slabs::release(p); }
    template <class U>
    bool operator==(const Allocator<U> &) const noexcept
    {
        return true;
    }
};

} // namespace vd::slabs
