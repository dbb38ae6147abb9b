/*
 * Reports the smaller of two free-memory estimates: the kernel's MemAvailable and the room left
 * under the process's cgroup v2 limit. A source that cannot be read gives kUnknown, so the other
 * one decides.
 */
#include "system/memory_info.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

namespace kov {

namespace {

// This value loses every std::min against a real figure, and at a quarter of the int64 range it
// still leaves headroom for arithmetic.
constexpr std::int64_t kUnknown = std::numeric_limits<std::int64_t>::max() / 4;

// "MemAvailable:   1234 kB" from /proc/meminfo.
std::int64_t kernelAvailable() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::int64_t kilobytes = 0;
  std::string unit;
  // Each line is read as a key and a number, and getline then drops the rest (" kB"), so the next
  // read starts at the next key.
  while (meminfo >> key >> kilobytes) {
    std::getline(meminfo, unit);
    if (key == "MemAvailable:") return kilobytes * 1024;
  }
  return kUnknown;
}

std::int64_t readNumber(const std::string& path) {
  std::ifstream file(path);
  std::string text;
  // "max" means no limit, and -1 then makes cgroupAvailable fall back to kUnknown.
  if (!(file >> text) || text == "max") return -1;
  try {
    return std::stoll(text);
  } catch (...) {
    return -1;
  }
}

// The room left under a cgroup (v2) memory limit, for a program run in a container.
std::int64_t cgroupAvailable() {
  std::ifstream cgroup("/proc/self/cgroup");
  std::string line;
  while (std::getline(cgroup, line)) {
    // Only the cgroup v2 entry "0::<path>" counts: "0::/user.slice" gives
    // /sys/fs/cgroup/user.slice.
    if (line.rfind("0::", 0) != 0) continue;
    const std::string folder = "/sys/fs/cgroup" + line.substr(3);
    const std::int64_t limit = readNumber(folder + "/memory.max");
    const std::int64_t used = readNumber(folder + "/memory.current");
    if (limit < 0 || used < 0) return kUnknown;
    // Usage above the limit gives 0, not a negative room.
    return std::max<std::int64_t>(limit - used, 0);
  }
  return kUnknown;
}

}  // namespace

std::int64_t availableMemoryBytes() { return std::min(kernelAvailable(), cgroupAvailable()); }

}  // namespace kov
