#pragma once
// One caption as the caption dialog holds it and an output draws it: its text, font and angle.

#include <string>

#include "document/caption_font.h"

namespace kov {

struct CaptionSettings {
  std::string text;  // a line break is the two characters backslash and n
  FontHolder font;
  std::string angleText = "0";
};

}  // namespace kov
