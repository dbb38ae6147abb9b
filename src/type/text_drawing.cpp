// Laying out a line of text and drawing it: glyphs found and placed along the baseline, turned
// by the escapement and filled as ink.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <utility>

#include "textdata/utf8.h"
#include "type/font_faces.h"
#include "type/text_face_cache.h"
#include "type/text_font_access.h"
#include "type/text_rasteriser.h"
#include "type/text_scan_conversion.h"

namespace kov {

// Search order: the font's own face, the Japanese fallback, Noto CJK, then any face fontconfig
// finds covering c. Glyph index 0 means missing. When every step misses, own comes back with index
// 0, so its notdef glyph draws; when own is null, the character is skipped.
std::pair<OpenFace*, FT_UInt> FontAccess::findGlyph(const Font& font, ThreadFaces& tf,
                                                   OpenFace* own, char32_t c, char32_t selector) {
  // A selector that follows its base character is consumed by takeVariationSelector; one met on
  // its own draws nothing.
  if (isVariationSelector(c)) return {nullptr, 0};
  const auto glyphIn = [&](OpenFace* f) -> FT_UInt {
    if (!f) return 0;
    const FT_UInt g = glyphIndex(*f, c);
    // FT_Face_GetCharVariantIndex returns 0 when the face has no such variant, and in that case
    // the base glyph is kept.
    if (g == 0 || selector == 0 || f->symbolMap) return g;
    const FT_UInt variant = FT_Face_GetCharVariantIndex(f->face, c, selector);
    return variant ? variant : g;
  };
  if (FT_UInt g = glyphIn(own)) return {own, g};
  // The Japanese fallback before Noto CJK: what the IPA faces have draws as it always has.
  const FT_F26Dot6 xSize = font.m_xSize, ySize = font.m_ySize;
  // sized returns null for an empty path, so a font without that fallback just skips the step.
  if (OpenFace* f = tf.sized(font.m_fallbackPath, font.m_fallbackIndex, xSize, ySize)) {
    if (FT_UInt g = glyphIn(f)) return {f, g};
  }
  if (OpenFace* f = tf.sized(font.m_cjkPath, font.m_cjkIndex, xSize, ySize)) {
    if (FT_UInt g = glyphIn(f)) return {f, g};
  }
  const FaceFile covering = faceCoveringCharacter(c);
  if (OpenFace* f = tf.sized(covering.path, covering.index, xSize, ySize)) {
    if (FT_UInt g = glyphIn(f)) return {f, g};
  }
  return {own, 0};
}

// VS1–VS16 and the supplement range VS17–VS256.
bool FontAccess::isVariationSelector(char32_t c) {
  return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

// pos moves past the next code point only when that code point is a selector; otherwise pos is
// left as it was.
char32_t FontAccess::takeVariationSelector(std::string_view text, std::size_t& pos) {
  if (pos >= text.size()) return 0;
  const Utf8Char next = decodeUtf8(text, pos, Utf8ErrorSpan::OneByte);
  if (!next.valid || !isVariationSelector(next.codePoint)) return 0;
  pos += next.length;
  return next.codePoint;
}

// Escapement is in tenths of a degree, as 16.16 fixed point: 900 gives π/2, so c is 0 and s is
// 65536, a quarter turn.
FT_Matrix FontAccess::escapementTurn(const Font& font) {
  const double angle = (font.m_logical.escapement % 3600) * std::numbers::pi / 1800.0;
  const auto fixed = [](double v) { return static_cast<FT_Fixed>(std::lround(v * 65536.0)); };
  const FT_Fixed c = fixed(std::cos(angle)), s = fixed(std::sin(angle));
  return FT_Matrix{c, -s, s, c};
}

// Fills the glyph once at the origin with no clip and keeps the runs in the glyph. Each later use
// only shifts those runs by ox and oy and clips them, so upright glyphs are never filled again.
void FontAccess::addUpright(ThreadFaces& tf, CachedGlyph& glyph, int ox, int oy,
                            const TextRect& clip, TextInk& ink) {
  if (!glyph.uprightReady) {
    FT_Outline o = tf.scratchOutline(glyph);
    TextInk own;
    fillOutline(tf.library(), tf.bitmapBuffer(), o, TextRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                own);
    glyph.upright = own.runs();
    glyph.uprightReady = true;
  }
  for (const InkRun& r : glyph.upright)
    addClipped(ink, InkRun{r.y + oy, r.x0 + ox, r.x1 + ox}, clip);
}

// The glyph cache is cleared only here, before shaping, so Glyph pointers taken for this line stay
// valid through render.
FontAccess::LineStart FontAccess::startLine(const Font& font, ThreadFaces& tf) {
  tf.startLine();
  return LineStart{
      tf.sized(font.m_primaryPath, font.m_primaryIndex, font.m_xSize, font.m_ySize),
      GlyphStyle{font.m_xSize, font.m_ySize, font.m_logical.weight >= kBoldWeight,
                 font.m_logical.italic, font.m_boldStrength}};
}

FontAccess::Line FontAccess::shape(const Font& font, std::string_view text) {
  ThreadFaces& tf = threadFaces();
  return sideBySide(font, tf, startLine(font, tf), text);
}

// Pens are whole pixels, each the sum of the advances before it: advances of 12 and 13 give pens 0
// and 12 and a width of 25.
FontAccess::Line FontAccess::sideBySide(const Font& font, ThreadFaces& tf, const LineStart& start,
                                        std::string_view text) {
  Line line;
  const auto& [own, style] = start;
  for (std::size_t pos = 0; pos < text.size();) {
    // A byte that is not UTF-8 is drawn as U+FFFD, and the next byte is read afresh.
    const Utf8Char c = decodeUtf8(text, pos, Utf8ErrorSpan::OneByte);
    pos += c.length;
    // Selectors are looked for only after a valid character; after a bad byte, the next byte is
    // read as a character in its own right.
    const char32_t selector = c.valid ? takeVariationSelector(text, pos) : 0;
    auto [face, index] = findGlyph(font, tf, own, c.codePoint, selector);
    if (!face) continue;
    CachedGlyph* g = tf.glyph(*face, index, style);
    // A glyph that fails to load is left out and adds no width.
    if (!g) continue;
    line.glyphs.push_back(Glyph{g, line.width});
    line.width += g->advance;
  }
  return line;
}

TextInk FontAccess::render(const Font& font, const Line& line, int x, int y, int align,
                           const TextRect& clip) {
  TextInk ink;
  if (clip.empty()) return ink;
  ThreadFaces& tf = threadFaces();
  int startX = 0;  // where the line starts, from the reference point
  // Example: a 40-pixel line starts at −20 when centred and at −40 when aligned right.
  if ((align & kTaCenter) == kTaCenter)
    startX = -(line.width / 2);
  else if (align & kTaRight)
    startX = -line.width;
  // Text space grows upward. With ascent 16, top alignment puts the baseline at image row y+16,
  // baseline alignment puts it at y, and bottom alignment at y minus the descent.
  int baseline = -font.m_ascent;  // y of the baseline in text space
  if ((align & kTaBaseline) == kTaBaseline)
    baseline = 0;
  else if (align & kTaBottom)
    baseline = font.m_descent;
  const int turn = font.m_logical.escapement % 3600;
  // y is negated because image rows grow downward; both offsets are in 26.6 units.
  const Placement p{escapementTurn(font), FT_Pos(x) * 64, -FT_Pos(y) * 64};
  for (const Glyph& g : line.glyphs) {
    if (g.glyph->points.empty()) continue;
    if (turn == 0) {
      // Upright glyphs sit on whole pixels.
      addUpright(tf, *g.glyph, x + startX + g.pen, y - baseline, clip, ink);
      continue;
    }
    FT_Outline o = tf.scratchOutline(*g.glyph);
    // The outline is moved to its place in the line before the turn, so the whole line turns about
    // the reference point x, y.
    FT_Outline_Translate(&o, FT_Pos(startX + g.pen) * 64, FT_Pos(baseline) * 64);
    placeOutline(o, p);
    fillOutline(tf.library(), tf.bitmapBuffer(), o, clip, ink);
  }
  // The bands span the whole line width and go through the same placement, so they turn with the
  // text.
  if (font.m_logical.underline)
    fillBand(tf.library(), tf.bitmapBuffer(), p, startX, startX + line.width,
             baseline - font.m_underlineTop, font.m_underlineThickness, clip, ink);
  if (font.m_logical.strikeOut)
    fillBand(tf.library(), tf.bitmapBuffer(), p, startX, startX + line.width,
             baseline + font.m_strikeTop, font.m_strikeThickness, clip, ink);
  return ink;
}

// Empty or reversed runs are dropped. The bounds start from the first run and grow to take in each
// later run as a one-row rectangle.
void TextInk::add(InkRun run) {
  if (run.x1 <= run.x0) return;
  const TextRect r{run.x0, run.y, run.x1, run.y + 1};
  if (m_runs.empty()) {
    m_bounds = r;
  } else {
    m_bounds.left = std::min(m_bounds.left, r.left);
    m_bounds.top = std::min(m_bounds.top, r.top);
    m_bounds.right = std::max(m_bounds.right, r.right);
    m_bounds.bottom = std::max(m_bounds.bottom, r.bottom);
  }
  m_runs.push_back(run);
}

void TextInk::add(const TextInk& other) {
  for (const InkRun& r : other.m_runs) add(r);
}

// The height is always ascent plus descent; the width is the sum of the shaped advances.
TextSize Font::measure(std::string_view text) const {
  if (!m_usable) return {};
  return TextSize{FontAccess::shape(*this, text).width, m_ascent + m_descent};
}

TextInk Font::textOut(int x, int y, std::string_view text, int align, const TextRect& clip) const {
  if (!m_usable) return {};
  const FontAccess::Line line = FontAccess::shape(*this, text);
  return FontAccess::render(*this, line, x, y, align, clip);
}

// Example: with rect.left 0, rect.right 100 and a 40-pixel line, kDtCenter starts the line at x
// 30; the align flags are still applied in render.
TextInk Font::drawText(const TextRect& rect, std::string_view text, unsigned format, int align,
                       const TextRect& clip) const {
  if (!m_usable) return {};
  const FontAccess::Line line = FontAccess::shape(*this, text);
  int x = rect.left;
  int y = rect.top;
  // DrawText works out where the line starts and leaves the rest to the text alignment.
  if (format & kDtCenter) x = rect.left + (rect.right - rect.left - line.width) / 2;
  if ((format & kDtVCenter) && (format & kDtSingleLine))
    y = rect.top + (rect.bottom - rect.top - (m_ascent + m_descent)) / 2;
  TextRect area = clip;
  // Unless kDtNoClip is set, drawing is clipped to rect as well as clip.
  if (!(format & kDtNoClip)) {
    area.left = std::max(area.left, rect.left);
    area.top = std::max(area.top, rect.top);
    area.right = std::min(area.right, rect.right);
    area.bottom = std::min(area.bottom, rect.bottom);
  }
  return FontAccess::render(*this, line, x, y, align, area);
}

// Overwrites three bytes per pixel in blue, green, red order with no blending; rows and columns
// outside the image are skipped.
void paintInk(WorkImage& image, const TextInk& ink, Colour colour) {
  const std::uint8_t b = blueOf(colour), g = greenOf(colour), r = redOf(colour);
  for (const InkRun& run : ink.runs()) {
    if (run.y < 0 || run.y >= image.height()) continue;
    const int x0 = std::max(run.x0, 0), x1 = std::min(run.x1, image.width());
    std::uint8_t* p = image.row(run.y) + 3 * std::size_t(std::max(x0, 0));
    for (int x = x0; x < x1; ++x, p += 3) {
      p[0] = b;
      p[1] = g;
      p[2] = r;
    }
  }
}

}  // namespace kov
