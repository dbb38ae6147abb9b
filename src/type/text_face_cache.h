#pragma once
// One thread's FreeType for the text rasteriser: its library, the faces it has opened and the
// glyphs it has loaded, kept until the thread ends. FreeType objects must not be shared
// between threads, so each thread has its own.

#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "type/text_rasteriser.h"
#include "type/text_scan_conversion.h"

namespace kov {

struct OpenFace {
  FT_Face face = nullptr;
  std::string path;  // where it was opened from, for a second reader of the same file
  int index = 0;
  FT_F26Dot6 xSize = -1;
  FT_F26Dot6 ySize = -1;
  bool symbolMap = false;  // symbol fonts keep their glyphs at U+F020..U+F0FF
};

// What a font asks of its glyphs.
struct GlyphStyle {
  FT_F26Dot6 xSize = 0;  // nominal size, 1/64 pixels
  FT_F26Dot6 ySize = 0;
  bool bold = false;     // made up where the face is not bold itself
  bool italic = false;   // made up where the face is not italic itself
  int boldStrength = 0;  // extra stroke width in pixels when bold is made up
};

// A glyph loaded, hinted and made bold or slanted as asked, in pixels (1/64) about its origin.
struct CachedGlyph {
  int advance = 0;  // whole pixels, made-up bold included
  std::vector<FT_Vector> points;
  std::vector<OutlineTag> tags;
  std::vector<OutlineContour> contours;
  int outlineFlags = 0;
  // Its pixels with the origin at (0, 0), filled on first upright use.
  bool uprightReady = false;
  std::vector<InkRun> upright;
};

struct GlyphKey {
  FT_Face face;
  FT_UInt index;
  FT_F26Dot6 xSize;
  FT_F26Dot6 ySize;
  bool bold;
  bool italic;
  bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
  std::size_t operator()(const GlyphKey& k) const;
};

class ThreadFaces {
 public:
  ThreadFaces();
  ~ThreadFaces();
  ThreadFaces(const ThreadFaces&) = delete;
  ThreadFaces& operator=(const ThreadFaces&) = delete;

  FT_Library library() const { return m_library; }

  // The scalable face, or nullptr.
  OpenFace* open(const std::string& path, int index);
  // The face at the nominal size (1/64 pixels), or nullptr.
  OpenFace* sized(const std::string& path, int index, FT_F26Dot6 xSize, FT_F26Dot6 ySize);

  // Cached glyphs stay where they are until the next startLine().
  void startLine();
  // The glyph of a face that sized() has set to the style's size; nullptr when it cannot be
  // loaded.
  CachedGlyph* glyph(OpenFace& face, FT_UInt index, const GlyphStyle& style);
  // An outline over the glyph's points, copied so that they can be moved.
  FT_Outline scratchOutline(CachedGlyph& glyph);

  std::vector<unsigned char>& bitmapBuffer() { return m_buffer; }

 private:
  FT_Library m_library = nullptr;
  std::map<std::pair<std::string, int>, OpenFace> m_faces;
  std::unordered_map<GlyphKey, CachedGlyph, GlyphKeyHash> m_glyphs;
  std::vector<unsigned char> m_buffer;
  std::vector<FT_Vector> m_points;
};

ThreadFaces& threadFaces();

// The face's glyph for the character; 0 when it has none.
FT_UInt glyphIndex(const OpenFace& face, char32_t c);

}  // namespace kov
