#pragma once
// --shard K/N: one of N parts of a run's photos, the same on every machine that has the same list.

#include <cstddef>
#include <optional>
#include <string_view>

namespace kov {

struct Shard {
  int index = 1;  // K, from 1
  int count = 1;  // N
};

// The most parts a run is split into: far more machines than any scheduler hands out.
inline constexpr int kMaxShards = 1000000;

// "K/N" with 1 <= K <= N <= kMaxShards; nothing for anything else.
std::optional<Shard> parseShard(std::string_view text);

// Whether the photo at `position` (from 0) of the run's sorted list is the shard's: photos are
// dealt out in turn, the first to shard 1, so that every shard gets a like share of each part of
// the list (large and small photos, one folder and the next).
constexpr bool inShard(std::size_t position, const Shard& shard) {
  return position % std::size_t(shard.count) == std::size_t(shard.index - 1);
}

}  // namespace kov
