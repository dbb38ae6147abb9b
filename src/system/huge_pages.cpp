/*
 * Asks the kernel for huge pages over the whole 2 MiB-aligned pages inside a buffer, leaving the
 * partial pages at either end untouched.
 */
#include "system/huge_pages.h"

#include <cstdint>
#include <sys/mman.h>

namespace kov {

void preferHugePages(void* data, std::size_t size) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kHugePage = 2u << 20;
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
  // Example: 5 MiB starting 1 MiB past a boundary advises the 4 MiB from first to last; a buffer
  // under 4 MiB gets no advice.
  if (size >= 2 * kHugePage && last > first)
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace kov
