/*
 * Opens a font face with FreeType and checks whether its family name, or any family,
 * typographic-family or WWS-family entry of its SFNT name table, equals a given name, ignoring
 * case through fontconfig's comparison. Name entries are converted to UTF-8 from UTF-16BE or from
 * ASCII-only Mac Roman; entries in any other encoding give empty text and are skipped. Each call
 * creates and frees its own FreeType library.
 */
#include "type/face_family.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <fontconfig/fontconfig.h>

#include "textdata/utf8.h"

namespace kov {

namespace {

bool sameFamily(const std::string& name, const std::string& family) {
  return FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(name.c_str()),
                            reinterpret_cast<const FcChar8*>(family.c_str())) == 0;
}

// A name table string as UTF-8, or empty when its encoding is not one we read.
std::string nameText(const FT_SfntName& entry) {
  std::string out;
  // Apple Unicode entries and Microsoft symbol, Unicode and UCS-4 entries are all read as UTF-16
  // big-endian.
  const bool utf16 = entry.platform_id == TT_PLATFORM_APPLE_UNICODE ||
                     (entry.platform_id == TT_PLATFORM_MICROSOFT &&
                      (entry.encoding_id == TT_MS_ID_SYMBOL_CS ||
                       entry.encoding_id == TT_MS_ID_UNICODE_CS || entry.encoding_id == TT_MS_ID_UCS_4));
  if (utf16) {
    // An odd last byte is dropped.
    for (FT_UInt i = 0; i + 1 < entry.string_len; i += 2) {
      char32_t c = char32_t(entry.string[i]) << 8 | entry.string[i + 1];
      // A high surrogate joins the next unit: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
      // 0x1F600.
      if (c >= 0xD800 && c <= 0xDBFF && i + 3 < entry.string_len) {
        const char32_t low = char32_t(entry.string[i + 2]) << 8 | entry.string[i + 3];
        if (low < 0xDC00 || low > 0xDFFF) return {};
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      } else if (c >= 0xD800 && c <= 0xDFFF) {
        return {};
      }
      appendUtf8(out, c);
    }
    return out;
  }
  if (entry.platform_id == TT_PLATFORM_MACINTOSH && entry.encoding_id == TT_MAC_ID_ROMAN) {
    // Only the ASCII half of Mac Roman is the same in UTF-8.
    for (FT_UInt i = 0; i < entry.string_len; ++i) {
      if (entry.string[i] >= 0x80) return {};
      out += char(entry.string[i]);
    }
  }
  return out;
}

bool hasFamily(FT_Face face, const std::string& family) {
  // The face's family name can be null, so it is tested before comparing.
  if (face->family_name && sameFamily(face->family_name, family)) return true;
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName entry;
    // Entries that FreeType cannot return are skipped rather than ending the search.
    if (FT_Get_Sfnt_Name(face, i, &entry) != 0) continue;
    if (entry.name_id != TT_NAME_ID_FONT_FAMILY && entry.name_id != TT_NAME_ID_TYPOGRAPHIC_FAMILY &&
        entry.name_id != TT_NAME_ID_WWS_FAMILY)
      continue;
    const std::string name = nameText(entry);
    if (!name.empty() && sameFamily(name, family)) return true;
  }
  return false;
}

}  // namespace

bool faceFileHasFamily(const std::string& path, int index, std::string_view family) {
  // An empty path or family returns false without opening anything.
  if (path.empty() || family.empty()) return false;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  FT_Face face = nullptr;
  bool found = false;
  if (FT_New_Face(library, path.c_str(), index, &face) == 0) {
    found = hasFamily(face, std::string(family));
    // The face is freed only when it was opened; the library is freed in either case.
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return found;
}

}  // namespace kov
