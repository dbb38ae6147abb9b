#pragma once
// A caption's font as frame files and the caption dialog keep it. Texts are UTF-8.

#include <cstdint>
#include <string>

#include "pixels/work_image.h"

namespace kov {

struct FontStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool operator==(const FontStyle&) const = default;
};

struct FontHolder {
  std::string name = "ＭＳ Ｐゴシック";
  int height = -48;  // negative: character height in pixels
  std::uint8_t charset = 128;
  FontStyle style;
  Colour colour = kBlack;
  bool operator==(const FontHolder&) const = default;
};

}  // namespace kov
