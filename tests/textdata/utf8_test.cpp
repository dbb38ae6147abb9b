#include "textdata/utf8.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace kov {
namespace {

constexpr char32_t kError = kReplacementCharacter;

struct Case {
  std::string_view bytes;
  char32_t codePoint;   // of the character at the start
  std::size_t length;   // bytes it takes up; for an error, with Utf8ErrorSpan::OneByte
  std::size_t subpart;  // bytes an error takes up with Utf8ErrorSpan::MaximalSubpart
};

TEST(Utf8, DecodesTheCharacterAtTheStart) {
  using namespace std::string_view_literals;
  const Case cases[] = {
      // valid, at the edges of each length
      {"\0"sv, 0x00, 1, 1},
      {"\x7F", 0x7F, 1, 1},
      {"\xC2\x80", 0x80, 2, 2},
      {"\xDF\xBF", 0x7FF, 2, 2},
      {"\xE0\xA0\x80", 0x800, 3, 3},
      {"\xE6\xBC\xA2", 0x6F22, 3, 3},  // 漢
      {"\xED\x9F\xBF", 0xD7FF, 3, 3},
      {"\xEE\x80\x80", 0xE000, 3, 3},
      {"\xEF\xBF\xBF", 0xFFFF, 3, 3},
      {"\xF0\x90\x80\x80", 0x10000, 4, 4},
      {"\xF0\x9F\x98\x80", 0x1F600, 4, 4},  // 😀
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, 4},
      {"ab", 'a', 1, 1},
      // overlong forms
      {"\xC0\xAF", kError, 1, 1},
      {"\xC1\xBF", kError, 1, 1},
      {"\xE0\x9F\xBF", kError, 1, 1},
      {"\xF0\x8F\xBF\xBF", kError, 1, 1},
      // surrogates
      {"\xED\xA0\x80", kError, 1, 1},
      {"\xED\xBF\xBF", kError, 1, 1},
      // beyond U+10FFFF
      {"\xF4\x90\x80\x80", kError, 1, 1},
      {"\xF5\x80\x80\x80", kError, 1, 1},
      {"\xF7\xBF\xBF\xBF", kError, 1, 1},
      {"\xF8\x88\x80\x80\x80", kError, 1, 1},
      // cut off at the end, or by a byte that cannot go on
      {"\xC2", kError, 1, 1},
      {"\xE6\xBC", kError, 1, 2},
      {"\xF0\x9F\x98", kError, 1, 3},
      {"\xE6\xBC"
       "a",
       kError, 1, 2},
      {"\xF0\x9F\x98\xE6\xBC\xA2", kError, 1, 3},
      // no lead byte at all
      {"\x80", kError, 1, 1},
      {"\xBF\xBF", kError, 1, 1},
      {"\xFE", kError, 1, 1},
      {"\xFF", kError, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    const Utf8Char one = decodeUtf8(c.bytes, 0, Utf8ErrorSpan::OneByte);
    EXPECT_EQ(one.codePoint, c.codePoint);
    EXPECT_EQ(one.length, c.length);
    EXPECT_EQ(one.valid, c.codePoint != kError);
    const Utf8Char subpart = decodeUtf8(c.bytes, 0, Utf8ErrorSpan::MaximalSubpart);
    EXPECT_EQ(subpart.codePoint, c.codePoint);
    EXPECT_EQ(subpart.length, c.subpart);
    EXPECT_EQ(subpart.valid, one.valid);
  }
}

TEST(Utf8, ReadsFromThePositionAndNotBeyondTheText) {
  EXPECT_EQ(decodeUtf8("a\xE6\xBC\xA2", 1, Utf8ErrorSpan::OneByte).codePoint, 0x6F22u);
  // The view ends inside the character, though the bytes after it would complete it.
  const std::string_view cut("x\xE6\xBC\xA2", 3);
  const Utf8Char c = decodeUtf8(cut, 1, Utf8ErrorSpan::MaximalSubpart);
  EXPECT_FALSE(c.valid);
  EXPECT_EQ(c.length, 2u);
}

std::string encode(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += char(c);
  } else if (c < 0x800) {
    s += char(0xC0 | (c >> 6));
    s += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += char(0xE0 | (c >> 12));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  } else {
    s += char(0xF0 | (c >> 18));
    s += char(0x80 | ((c >> 12) & 0x3F));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  }
  return s;
}

TEST(Utf8, EveryScalarValueComesBack) {
  int wrong = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string bytes = encode(c);
    const Utf8Char d = decodeUtf8(bytes, 0, Utf8ErrorSpan::OneByte);
    if (!d.valid || d.codePoint != c || d.length != bytes.size()) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace kov
