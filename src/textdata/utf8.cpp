/*
 * Decodes and encodes UTF-8 one code point at a time. decodeUtf8 reads the length from the lead
 * byte, checks each continuation byte against its allowed range and returns the default Utf8Char
 * on error, with a length of 1 for OneByte or the count of bytes that fit for MaximalSubpart.
 * isValidUtf8 walks the text with it, and appendUtf8 writes one to four bytes chosen by the
 * value's range.
 */
#include "textdata/utf8.h"

namespace kov {

Utf8Char decodeUtf8(std::string_view text, std::size_t pos, Utf8ErrorSpan errorSpan) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};
  // The lead byte fixes the length and, to rule out overlong forms, surrogates and values
  // beyond U+10FFFF, the range of the second byte.
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  Utf8Char error;
  // Bytes 0x80 to 0xC1 and 0xF5 to 0xFF never begin a character; the error takes one byte.
  if (length == 0) return error;
  // 0x7F >> length keeps the lead's payload bits: for lead 0xE3 the mask is 0x0F, giving 3.
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const bool fits = pos + i < text.size() && byte(i) >= (i == 1 ? low : 0x80) &&
                      byte(i) <= (i == 1 ? high : 0xBF);
    if (!fits) {
      // For E3 81 41, the check fails at i = 2, so the error spans two bytes and 41 is decoded
      // next.
      if (errorSpan == Utf8ErrorSpan::MaximalSubpart) error.length = i;
      return error;
    }
    value = (value << 6) | (byte(i) & 0x3F);
  }
  return {value, length, true};
}

bool isValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = decodeUtf8(text, i, Utf8ErrorSpan::MaximalSubpart);
    if (!c.valid) return false;
    i += c.length;
  }
  return true;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace kov
