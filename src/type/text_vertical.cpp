// Vertical writing: a column of text read top to bottom. Japanese characters stand upright in
// their vertical forms (the face's own, found by HarfBuzz with the vert and vrt2 features),
// Latin letters and longer numbers lie turned a quarter clockwise, and one or two half-width
// digits stand upright side by side in one character's place.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_GLYPH_H

#include <hb-ot.h>
#include <hb.h>
#include <unicode/uchar.h>

#include <map>
#include <memory>
#include <utility>

#include "textdata/utf8.h"
#include "type/text_face_cache.h"
#include "type/text_font_access.h"
#include "type/text_rasteriser.h"
#include "type/text_scan_conversion.h"

namespace kov {

namespace {

struct HbFontFree {
  void operator()(hb_font_t* f) const { hb_font_destroy(f); }
};

// One thread's HarfBuzz fonts, read from the same files as its FreeType faces.
class ThreadShapers {
 public:
  hb_font_t* font(const OpenFace& face) {
    const auto key = std::make_pair(face.path, face.index);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
      hb_blob_t* blob = hb_blob_create_from_file(face.path.c_str());
      hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(face.index));
      hb_blob_destroy(blob);
      hb_font_t* font = hb_font_create(hbFace);
      hb_face_destroy(hbFace);
      it = m_fonts.emplace(key, std::unique_ptr<hb_font_t, HbFontFree>(font)).first;
    }
    // Positions in 1/64 pixels, with the width stretched as the glyphs are.
    hb_font_set_scale(it->second.get(), int(face.xSize), int(face.ySize));
    return it->second.get();
  }

  // Whether the face has a vertical form of the character (for those that turn without one).
  bool hasVerticalForm(hb_font_t* font, char32_t c) {
    const auto key = std::make_pair(static_cast<const void*>(hb_font_get_face(font)), c);
    auto it = m_verticalForms.find(key);
    if (it != m_verticalForms.end()) return it->second;
    hb_codepoint_t nominal = 0;
    bool found = false;
    if (hb_font_get_nominal_glyph(font, c, &nominal)) {
      hb_buffer_t* buffer = hb_buffer_create();
      hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(&c), 1, 0, 1);
      shapeColumn(font, buffer);
      unsigned n = 0;
      const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
      found = n == 1 && info[0].codepoint != nominal;
      hb_buffer_destroy(buffer);
    }
    m_verticalForms.emplace(key, found);
    return found;
  }

  static void shapeColumn(hb_font_t* font, hb_buffer_t* buffer) {
    hb_buffer_guess_segment_properties(buffer);
    hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
    hb_buffer_set_language(buffer, hb_language_from_string("ja", -1));
    static const hb_feature_t features[] = {
        {HB_TAG('v', 'e', 'r', 't'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('v', 'r', 't', '2'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    };
    hb_shape(font, buffer, features, 2);
  }

 private:
  std::map<std::pair<std::string, int>, std::unique_ptr<hb_font_t, HbFontFree>> m_fonts;
  std::map<std::pair<const void*, char32_t>, bool> m_verticalForms;
};

ThreadShapers& threadShapers() {
  thread_local ThreadShapers shapers;
  return shapers;
}

enum class Stance { Upright, Turned, Digits };

bool isHalfWidthDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Marks, selectors and joiners belong to the character before them.
bool belongsToPrevious(char32_t c) {
  if (FontAccess::isVariationSelector(c) || c == 0x200D) return true;
  const auto category = u_charType(UChar32(c));
  return category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK ||
         category == U_COMBINING_SPACING_MARK;
}

struct Character {
  char32_t code = 0;
  std::size_t begin = 0;  // bytes of the text
  std::size_t end = 0;
};

}  // namespace

// A column laid out: each glyph's origin in 1/64 pixels, x from the column's middle, y down
// from its top.
struct ColumnGlyph {
  CachedGlyph* glyph = nullptr;
  long x = 0;
  long y = 0;
  bool turned = false;  // lies a quarter turn clockwise
};

struct ColumnAccess {
  struct Column {
    std::vector<ColumnGlyph> glyphs;
    long length = 0;  // 1/64 pixels
  };

  static std::vector<Character> characters(std::string_view text) {
    std::vector<Character> out;
    for (std::size_t pos = 0; pos < text.size();) {
      // A byte that is not UTF-8 is drawn as U+FFFD, and the next byte is read afresh.
      const Utf8Char c = decodeUtf8(text, pos, Utf8ErrorSpan::OneByte);
      out.push_back(Character{c.codePoint, pos, pos + c.length});
      pos += c.length;
    }
    return out;
  }

  static Stance stanceOf(const Font& font, ThreadFaces& tf, OpenFace* own, char32_t c) {
    switch (u_getIntPropertyValue(UChar32(c), UCHAR_VERTICAL_ORIENTATION)) {
      case U_VO_ROTATED:
        return Stance::Turned;
      case U_VO_TRANSFORMED_ROTATED: {
        // Long marks and brackets turn, unless the face draws them for columns itself.
        const auto [face, index] = FontAccess::findGlyph(font, tf, own, c);
        if (!face || index == 0) return Stance::Turned;
        ThreadShapers& shapers = threadShapers();
        return shapers.hasVerticalForm(shapers.font(*face), c) ? Stance::Upright : Stance::Turned;
      }
      default:
        return Stance::Upright;
    }
  }

  static void addUpright(const Font& font, ThreadFaces& tf, OpenFace* own, const GlyphStyle& style,
                         std::string_view text, const std::vector<Character>& chars,
                         std::size_t from, std::size_t to, Column& column) {
    // Each run of characters one face draws is shaped with that face.
    ThreadShapers& shapers = threadShapers();
    for (std::size_t i = from; i < to;) {
      OpenFace* face = FontAccess::findGlyph(font, tf, own, chars[i].code).first;
      std::size_t j = i + 1;
      while (j < to) {
        if (!belongsToPrevious(chars[j].code) &&
            FontAccess::findGlyph(font, tf, own, chars[j].code).first != face)
          break;
        ++j;
      }
      if (!face) {
        i = j;
        continue;
      }
      hb_font_t* hbFont = shapers.font(*face);
      hb_buffer_t* buffer = hb_buffer_create();
      const std::string_view piece = text.substr(chars[i].begin, chars[j - 1].end - chars[i].begin);
      hb_buffer_add_utf8(buffer, piece.data(), int(piece.size()), 0, int(piece.size()));
      ThreadShapers::shapeColumn(hbFont, buffer);
      unsigned n = 0;
      const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
      const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
      for (unsigned k = 0; k < n; ++k) {
        CachedGlyph* g = tf.glyph(*face, info[k].codepoint, style);
        if (g)
          column.glyphs.push_back(
              ColumnGlyph{g, pos[k].x_offset, column.length - pos[k].y_offset, false});
        column.length -= pos[k].y_advance;
      }
      hb_buffer_destroy(buffer);
      i = j;
    }
  }

  static Column layOut(const Font& font, std::string_view text) {
    Column column;
    ThreadFaces& tf = threadFaces();
    const FontAccess::LineStart start = FontAccess::startLine(font, tf);
    const auto [own, style] = start;
    const std::vector<Character> chars = characters(text);
    // A line lying across the column has its middle (between ascent and descent) on the
    // column's middle.
    const long across = long(font.m_ascent - font.m_descent) * 32;
    const long em = font.m_ySize;
    for (std::size_t i = 0; i < chars.size();) {
      if (belongsToPrevious(chars[i].code)) {  // nothing before it in this column
        ++i;
        continue;
      }
      std::size_t j = i + 1;
      Stance stance;
      if (isHalfWidthDigit(chars[i].code)) {
        while (j < chars.size() && isHalfWidthDigit(chars[j].code)) ++j;
        stance = j - i <= 2 ? Stance::Digits : Stance::Turned;
      } else {
        stance = stanceOf(font, tf, own, chars[i].code);
        while (j < chars.size() &&
               (belongsToPrevious(chars[j].code) ||
                (!isHalfWidthDigit(chars[j].code) &&
                 stanceOf(font, tf, own, chars[j].code) == stance)))
          ++j;
      }
      if (stance == Stance::Upright) {
        addUpright(font, tf, own, style, text, chars, i, j, column);
      } else {
        // Written across, as a line is.
        const FontAccess::Line piece = FontAccess::sideBySide(
            font, tf, start, text.substr(chars[i].begin, chars[j - 1].end - chars[i].begin));
        const long width = long(piece.width) * 64;
        if (stance == Stance::Digits) {
          // Upright side by side, in one character's place.
          const long baseline = column.length + em / 2 + across;
          for (const FontAccess::Glyph& g : piece.glyphs)
            column.glyphs.push_back(
                ColumnGlyph{g.glyph, long(g.pen) * 64 - width / 2, baseline, false});
          column.length += em;
        } else {
          for (const FontAccess::Glyph& g : piece.glyphs)
            column.glyphs.push_back(
                ColumnGlyph{g.glyph, -across, column.length + long(g.pen) * 64, true});
          column.length += width;
        }
      }
      i = j;
    }
    return column;
  }

  static TextInk render(const Font& font, const Column& column, const ColumnPlace& place,
                        const TextRect& clip) {
    TextInk ink;
    if (clip.empty()) return ink;
    ThreadFaces& tf = threadFaces();
    const int turn = font.m_logical.escapement % 3600;
    const FT_Matrix escapement = FontAccess::escapementTurn(font);
    const FT_Matrix quarter{0, 0x10000, -0x10000, 0};  // clockwise on the page
    const auto pixel = [](long v) { return (v + 32) & ~63L; };
    for (const ColumnGlyph& g : column.glyphs) {
      if (g.glyph->points.empty()) continue;
      const long x = place.columnX + g.x, y = -(place.columnTop + g.y);  // text space: y up
      if (turn == 0 && !g.turned) {
        // Upright on whole pixels, as in lines.
        FontAccess::addUpright(tf, *g.glyph, int(pixel(place.pivotX + x) / 64),
                               int(-pixel(-place.pivotY + y) / 64), clip, ink);
        continue;
      }
      FT_Outline o = tf.scratchOutline(*g.glyph);
      if (g.turned) FT_Outline_Transform(&o, &quarter);
      if (turn == 0) {
        // Unturned, every glyph sits on whole pixels.
        FT_Outline_Translate(&o, pixel(place.pivotX + x), pixel(-place.pivotY + y));
      } else {
        FT_Outline_Translate(&o, x, y);
        placeOutline(o, Placement{escapement, place.pivotX, -place.pivotY});
      }
      fillOutline(tf.library(), tf.bitmapBuffer(), o, clip, ink);
    }
    if (font.m_logical.underline || font.m_logical.strikeOut) {
      // Lines run down the column: the underline along its right side, the strike-out through
      // its middle. Along the column is the text's x turned a quarter clockwise.
      FT_Matrix along = quarter;
      FT_Matrix_Multiply(&escapement, &along);
      FT_Vector top{place.columnX, -place.columnTop};
      FT_Vector_Transform(&top, &escapement);
      Placement p{along, place.pivotX + top.x, -place.pivotY + top.y};
      if (turn == 0) {
        p.originX = pixel(p.originX);
        p.originY = pixel(p.originY);
      }
      const int length = int((column.length + 63) / 64);
      const int half = (font.m_ascent + font.m_descent) / 2;
      if (font.m_logical.underline)
        fillBand(tf.library(), tf.bitmapBuffer(), p, 0, length, half, font.m_underlineThickness,
                 clip, ink);
      if (font.m_logical.strikeOut)
        fillBand(tf.library(), tf.bitmapBuffer(), p, 0, length, font.m_strikeThickness / 2,
                 font.m_strikeThickness, clip, ink);
    }
    return ink;
  }
};

int Font::columnLength(std::string_view text) const {
  if (!m_usable) return 0;
  return int((ColumnAccess::layOut(*this, text).length + 63) / 64);
}

TextInk Font::columnOut(const ColumnPlace& place, std::string_view text,
                        const TextRect& clip) const {
  if (!m_usable) return {};
  return ColumnAccess::render(*this, ColumnAccess::layOut(*this, text), place, clip);
}

}  // namespace kov
