#pragma once
// Reading UTF-8 one character at a time. Only well-formed UTF-8 is a character: overlong
// forms, surrogates, values beyond U+10FFFF, stray continuation bytes and sequences cut off
// are errors. Callers differ in how much of the text one error takes up, so they say.

#include <cstddef>
#include <string>
#include <string_view>

namespace kov {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Where decoding goes on after an error.
enum class Utf8ErrorSpan {
  OneByte,         // at the next byte: each byte of a broken sequence is an error of its own
  MaximalSubpart,  // after the bytes that began a valid sequence before it broke off
};

struct Utf8Char {
  char32_t codePoint = kReplacementCharacter;  // U+FFFD for an error
  std::size_t length = 1;                      // bytes taken up, at least 1
  bool valid = false;
};

// The character that starts at text[pos]; pos must be inside the text. Nothing beyond the
// end of the text is read.
Utf8Char decodeUtf8(std::string_view text, std::size_t pos, Utf8ErrorSpan errorSpan);

// Whether every byte of `text` belongs to a well-formed UTF-8 character.
bool isValidUtf8(std::string_view text);

// Appends the character's UTF-8 form; `c` must be a Unicode scalar value.
void appendUtf8(std::string& out, char32_t c);

constexpr bool isUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace kov
