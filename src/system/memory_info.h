#pragma once
// How much memory the machine can still give this process: what the kernel
// counts as available, lowered to what is left below the process's cgroup limit.

#include <cstdint>

namespace kov {

// Bytes; a very large number where nothing can be learnt.
std::int64_t availableMemoryBytes();

}  // namespace kov
