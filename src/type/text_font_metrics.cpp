// Making a Font: its face found by name, its size and its metrics from the face's tables.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "textdata/cp932.h"
#include "textdata/utf8.h"
#include "type/font_faces.h"
#include "type/text_face_cache.h"
#include "type/text_rasteriser.h"

namespace kov {

namespace {

// GDI picks some default size for height 0; a plain 16-pixel character height stands in.
constexpr int kDefaultEmPixels = 16;

int roundScaled(long fontUnits, long ppem64, long unitsPerEm) {
  // fontUnits * ppem / unitsPerEm, rounded half away from zero; ppem in 1/64 pixels
  const long long num = static_cast<long long>(fontUnits) * ppem64;
  const long long den = static_cast<long long>(unitsPerEm) * 64;
  const long long q = (std::llabs(num) + den / 2) / den;
  return static_cast<int>(num < 0 ? -q : q);
}

// The weights of a-z and the space in the average character width of OS/2 tables before
// version 3, in thousandths.
constexpr std::array<int, 27> kLetterWeights{64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56,
                                             56, 17, 4,  49, 56, 71,  31, 10, 18, 3,  18, 2, 166};

// The average character width the old way, in font units; nothing when a letter is missing.
std::optional<long> lowercaseAverageWidth(FT_Face face) {
  long long sum = 0;
  for (std::size_t i = 0; i < kLetterWeights.size(); ++i) {
    const FT_ULong c = i < 26 ? FT_ULong('a' + i) : FT_ULong(' ');
    const FT_UInt glyph = FT_Get_Char_Index(face, c);
    FT_Fixed advance = 0;
    if (glyph == 0 || FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) != 0) return {};
    sum += static_cast<long long>(advance) * kLetterWeights[i];
  }
  return static_cast<long>((sum + 500) / 1000);
}

// Later OS/2 tables average every glyph, which in a Japanese face are mostly full-width: an
// average above three quarters of the em is one of those, and stretching to it would squeeze
// every glyph to about half its width. The letters' average stands in, at most the half-width
// cell: a face whose proportional Latin letters are drawn wide (BIZ UDP) would otherwise have
// its kanji, most of any caption, narrowed by a tenth.
long averageCharWidth(FT_Face face, const TT_OS2& os2, long upem) {
  const long avg = os2.xAvgCharWidth;
  if (avg * 4 <= upem * 3) return avg;
  return std::min(lowercaseAverageWidth(face).value_or(avg), upem / 2);
}

}  // namespace

std::string cutFaceName(std::string_view faceName) {
  // A CP932 form is never longer than the UTF-8 it comes from.
  if (faceName.size() <= std::size_t(kMaxFaceNameBytes)) return std::string(faceName);
  std::string out;
  int bytes = 0;
  for (std::size_t pos = 0; pos < faceName.size();) {
    // A byte that is not UTF-8 is a character of its own.
    const std::size_t n = decodeUtf8(faceName, pos, Utf8ErrorSpan::OneByte).length;
    const std::string_view ch = faceName.substr(pos, n);
    const std::optional<std::string> cp932 = utf8ToCp932(ch);
    // A character CP932 cannot hold counts with its UTF-8 bytes.
    const int size = static_cast<int>(cp932 ? cp932->size() : n);
    if (bytes + size > kMaxFaceNameBytes) break;
    bytes += size;
    out.append(ch);
    pos += n;
  }
  return out;
}

Font::Font(LogicalFont logical) : m_logical(std::move(logical)) {
  m_logical.faceName = cutFaceName(m_logical.faceName);
  const bool bold = m_logical.weight >= kBoldWeight;
  const FaceChoice choice = chooseFace(m_logical.faceName, bold, m_logical.italic);
  const FaceFile fallback = japaneseFallbackFace(bold, m_logical.italic);
  const FaceFile cjk = cjkFallbackFace(faceClassOf(m_logical.faceName), bold, m_logical.italic);
  m_substituted = choice.substituted;
  m_primaryPath = choice.file.path;
  m_primaryIndex = choice.file.index;
  m_fallbackPath = fallback.path;
  m_fallbackIndex = fallback.index;
  m_cjkPath = cjk.path;
  m_cjkIndex = cjk.index;

  ThreadFaces& tf = threadFaces();
  OpenFace* f = tf.open(m_primaryPath, m_primaryIndex);
  if (!f) {
    m_primaryPath = m_fallbackPath;
    m_primaryIndex = m_fallbackIndex;
    m_substituted = true;
    f = tf.open(m_primaryPath, m_primaryIndex);
  }
  if (!f) return;
  FT_Face face = f->face;
  const long upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const bool hasOs2 = os2 && os2->version != 0xFFFF;
  // The Windows ascent and descent bound every glyph; faces without them use the hhea values.
  long winAscent = hasOs2 ? os2->usWinAscent : face->ascender;
  long winDescent = hasOs2 ? os2->usWinDescent : -face->descender;
  if (winAscent + winDescent <= 0) {
    winAscent = upem * 4 / 5;
    winDescent = upem / 5;
  }

  // Character height (negative) asks for the em, cell height (positive) for ascent + descent.
  const long height = std::min<long>(std::labs(m_logical.height), kMaxFontPixels);
  if (m_logical.height > 0) {
    m_ySize = std::max<long>(
        1, (height * upem * 64 + (winAscent + winDescent) / 2) / (winAscent + winDescent));
  } else {
    m_ySize = (m_logical.height == 0 ? kDefaultEmPixels : height) * 64;
  }
  m_ascent = roundScaled(winAscent, m_ySize, upem);
  m_descent = roundScaled(winDescent, m_ySize, upem);
  if (m_logical.height > 0) m_descent = static_cast<int>(height) - m_ascent;

  // Like GDI, a requested average width stretches the glyphs horizontally until the face's
  // average character width comes out at it.
  const long width = std::min<long>(std::labs(m_logical.width), kMaxFontPixels);
  const long avgWidth = hasOs2 ? averageCharWidth(face, *os2, upem) : 0;
  m_xSize = m_ySize;
  if (width > 0 && avgWidth > 0)
    m_xSize = std::max<long>(1, (width * upem * 64 + avgWidth / 2) / avgWidth);

  const long em = m_ySize / 64;
  m_boldStrength = static_cast<int>(std::max<long>(1, (em + 12) / 24));

  const long ulThickness = face->underline_thickness > 0 ? face->underline_thickness : upem / 20;
  m_underlineThickness = std::max(1, roundScaled(ulThickness, m_ySize, upem));
  // FreeType gives the middle of the underline; its top is half the thickness above.
  m_underlineTop = roundScaled(-face->underline_position, m_ySize, upem) - m_underlineThickness / 2;
  const long strikeSize = hasOs2 && os2->yStrikeoutSize > 0 ? os2->yStrikeoutSize : ulThickness;
  const long strikePos = hasOs2 && os2->yStrikeoutPosition > 0 ? os2->yStrikeoutPosition : upem / 4;
  m_strikeThickness = std::max(1, roundScaled(strikeSize, m_ySize, upem));
  m_strikeTop = roundScaled(strikePos, m_ySize, upem);
  m_usable = true;
}

}  // namespace kov
