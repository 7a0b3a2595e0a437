/*
 * ReleaseWideRegisters runs VZEROUPPER on x86 only when the processor reports AVX, a check made
 * once and cached. On other targets it does nothing.
 */
#include "platform/wide_registers.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace {
// Only this function is compiled for AVX, and it is reached only after HasAvx.
__attribute__((target("avx"))) void ZeroUpperHalves() noexcept { _mm256_zeroupper(); }

bool HasAvx() noexcept
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return has;
}
} // namespace

void ReleaseWideRegisters() noexcept
{
    if (HasAvx())
        ZeroUpperHalves();
}
#else
void ReleaseWideRegisters() noexcept {}
#endif
