#pragma once
// The parts of Font that need FreeType, shared by the horizontal and the vertical drawing.

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "type/text_face_cache.h"
#include "type/text_rasteriser.h"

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

  // The face that has the character: the font's own, the Japanese fallback, Noto CJK, or any
  // installed face that covers it. Failing all, the font's own missing-glyph shape. With a
  // variation selector after the character, that face's variant glyph where it has one. A
  // selector on its own has no glyph: {nullptr, 0}.
  static std::pair<OpenFace*, FT_UInt> findGlyph(const Font& font, ThreadFaces& tf, OpenFace* own,
                                                 char32_t c, char32_t selector = 0);
  // U+FE00..U+FE0F and U+E0100..U+E01EF: they choose a form of the character before them.
  static bool isVariationSelector(char32_t c);
  // The variation selector that starts at text[pos], with pos moved past it; 0 when there is
  // none there.
  static char32_t takeVariationSelector(std::string_view text, std::size_t& pos);
  // A line begun: the glyph cache made ready, the font's own face at its size (nullptr when it
  // cannot be), and what its glyphs ask.
  struct LineStart {
    OpenFace* own;
    GlyphStyle style;
  };
  static LineStart startLine(const Font& font, ThreadFaces& tf);
  // The font's escapement as a turn of text space (y up).
  static FT_Matrix escapementTurn(const Font& font);
  // An upright glyph's pixels with its origin at the pixel (ox, oy): filled once and kept.
  static void addUpright(ThreadFaces& tf, CachedGlyph& glyph, int ox, int oy,
                         const TextRect& clip, TextInk& ink);
  // The line's glyphs side by side, each advancing by its own width.
  static Line shape(const Font& font, std::string_view text);
  // The same for a piece of a line begun with startLine(): the glyphs cached before stay.
  static Line sideBySide(const Font& font, ThreadFaces& tf, const LineStart& start,
                         std::string_view text);
  static TextInk render(const Font& font, const Line& line, int x, int y, int align,
                        const TextRect& clip);
};

}  // namespace kov
