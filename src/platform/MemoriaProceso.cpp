#include "MemoriaProceso.h"

#include <array>
#include <cstdint>
#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace MemoriaProceso {

Zona Prepara() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    mallopt(M_TOP_PAD, int(kPasoHeap));
    mallopt(M_TRIM_THRESHOLD, int(2 * kPasoHeap));
    // Make the heap take its first large step now, so that the step lies
    // ahead of what is already used and can be advised as a whole: blocks
    // are taken until the break moves, then given back (they stay in the
    // heap's top, below the trim threshold).
    char* const antes = static_cast<char*>(sbrk(0));
    if (antes == reinterpret_cast<char*>(-1)) return {};
    std::array<void*, 64> bloques{};
    std::size_t n = 0;
    while (n < bloques.size() && static_cast<char*>(sbrk(0)) == antes) bloques[n++] = malloc(64 * 1024);
    for (std::size_t i = 0; i < n; ++i) free(bloques[i]);
    char* const despues = static_cast<char*>(sbrk(0));
    constexpr std::uintptr_t kHuge = 2u << 20;
    const std::uintptr_t desde = (reinterpret_cast<std::uintptr_t>(antes) + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t hasta = reinterpret_cast<std::uintptr_t>(despues) & ~(kHuge - 1);
    if (hasta <= desde) return {};
    if (madvise(reinterpret_cast<void*>(desde), hasta - desde, MADV_HUGEPAGE) != 0) return {};
    return {static_cast<unsigned long>(desde), static_cast<unsigned long>(hasta - desde)};
#else
    return {};
#endif
}

}  // namespace MemoriaProceso
