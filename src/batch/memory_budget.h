#pragma once
// The memory the photos of a parallel run may take together. A worker asks for
// its photo's share before it decodes anything and gives it back afterwards;
// photos are let in in the order they asked, so a large one waits for the room
// it needs (running alone if need be) instead of being passed by small ones.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace kov {

class MemoryBudget {
 public:
  explicit MemoryBudget(std::int64_t bytes) : m_bytes(bytes) {}

  std::int64_t bytes() const { return m_bytes; }
  // Waits until `bytes` fit beside the photos in progress. False, at once, when they never can.
  bool acquire(std::int64_t bytes);
  void release(std::int64_t bytes);
  // Whether a photo is waiting for room.
  bool waiting();

 private:
  const std::int64_t m_bytes;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::int64_t m_used = 0;
  std::uint64_t m_nextTicket = 0;
  std::uint64_t m_serving = 0;
};

// The budget of a run: `megabytes` when given, else most of the memory the machine has free.
std::int64_t runMemoryBudget(int megabytes);

// What working on a photo of `width` x `height` pixels, in a file of `fileBytes`, costs at most.
std::int64_t photoMemoryCost(int width, int height, std::int64_t fileBytes);

}  // namespace kov
