#include "batch/memory_budget.h"


#include "system/memory_info.h"

namespace kov {

namespace {

// A worker holds a photo as decoded, turned or upright, cut out for the window, and the
// reduction's planes beside it: never more than this many bytes a pixel at once, with room
// to spare.
constexpr std::int64_t kBytesPerPixel = 16;
// The rest of the machine keeps a quarter of what is free.
constexpr std::int64_t kShareNumerator = 3;
constexpr std::int64_t kShareDenominator = 4;

constexpr std::int64_t kMegabyte = 1024 * 1024;

}  // namespace

bool MemoryBudget::acquire(std::int64_t bytes) {
  if (bytes > m_bytes) return false;
  std::unique_lock lock(m_mutex);
  const std::uint64_t ticket = m_nextTicket++;
  m_changed.wait(lock, [&] { return m_serving == ticket && m_used + bytes <= m_bytes; });
  m_used += bytes;
  ++m_serving;
  m_changed.notify_all();
  return true;
}

void MemoryBudget::release(std::int64_t bytes) {
  if (bytes == 0) return;
  {
    std::lock_guard lock(m_mutex);
    m_used -= bytes;
  }
  m_changed.notify_all();
}

bool MemoryBudget::waiting() {
  std::lock_guard lock(m_mutex);
  return m_serving != m_nextTicket;
}

std::int64_t runMemoryBudget(int megabytes) {
  if (megabytes > 0) return megabytes * kMegabyte;
  return availableMemoryBytes() / kShareDenominator * kShareNumerator;
}

std::int64_t photoMemoryCost(int width, int height, std::int64_t fileBytes) {
  return std::int64_t(width) * height * kBytesPerPixel + fileBytes;
}

}  // namespace kov
