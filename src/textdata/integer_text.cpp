/*
 * Parses a whole text as a 32-bit int, in decimal or, when asked, as hex after "0x".
 */
#include "textdata/integer_text.h"

#include <cstdint>

namespace kov {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<int> parseInteger(std::string_view text, bool allowHex) {
  // A bare "0x" (size 2) falls through to decimal parsing and fails at the 'x'.
  if (allowHex && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    const std::string_view digits = text.substr(2);
    if (digits.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
      const int d = hexDigit(c);
      if (d < 0) return std::nullopt;
      value = value << 4 | std::uint32_t(d);
    }
    // The digits are built unsigned and then cast, so "0xFFFFFFFF" gives -1 and "0x80000000" gives
    // INT32_MIN.
    return static_cast<int>(value);
  }
  bool negative = false;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Stopping at INT32_MAX + 1 keeps "-2147483648" valid and the int64 from overflowing on long
    // digit runs; the final check rejects a positive 2147483648.
    if (value > std::int64_t(INT32_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace kov
