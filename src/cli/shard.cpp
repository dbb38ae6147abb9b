/*
 * Parses the --shard text "K/N" into a Shard and rejects anything that is not two whole numbers
 * within range.
 */
#include "cli/shard.h"

#include <charconv>

namespace kov {

namespace {

std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars accepts a leading '-' but no '+' or spaces, and ptr != end rejects trailing text
  // such as "2x".
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Shard> parseShard(std::string_view text) {
  // Only the first slash splits the text, so "1/2/3" fails because "2/3" is not a whole number.
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::optional<int> k = wholeNumber(text.substr(0, slash));
  const std::optional<int> n = wholeNumber(text.substr(slash + 1));
  if (!k || !n || *n < 1 || *n > kMaxShards || *k < 1 || *k > *n) return std::nullopt;
  return Shard{*k, *n};
}

}  // namespace kov
