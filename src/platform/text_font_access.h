#pragma once
// The parts of Font that need FreeType, shared by the horizontal and the vertical drawing.

#include <string_view>
#include <utility>
#include <vector>

#include "platform/text_face_cache.h"
#include "platform/text_rasteriser.h"

namespace kov {

struct FontAccess {
  struct Glyph {
    CachedGlyph* glyph;
    int pen;  // pixels from the start of the line
  };
  struct Line {
    std::vector<Glyph> glyphs;
    int width = 0;
  };

  // The face that has the character: the font's own, the Japanese fallback, or any installed
  // face that covers it. Failing all, the font's own missing-glyph shape.
  static std::pair<OpenFace*, FT_UInt> findGlyph(const Font& font, ThreadFaces& tf, OpenFace* own,
                                                 char32_t c);
  // The line's glyphs side by side, each advancing by its own width.
  static Line shape(const Font& font, std::string_view text);
  static TextInk render(const Font& font, const Line& line, int x, int y, int align,
                        const TextRect& clip);
};

}  // namespace kov
