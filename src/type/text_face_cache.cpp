/*
 * Keeps FreeType state for each thread: one library, each font file opened once, and a cache of
 * glyph outlines keyed by face, glyph, size and made-up style. open caches each face, failures
 * included, and sized changes a face's size only when the request differs. glyph loads at that
 * size, applies made-up italic and bold, and copies the outline into the cache. scratchOutline
 * returns an FT_Outline over a per-thread copy of the points, so callers can move and turn it
 * without changing the cache. Since all of it is thread_local, no locks are needed, but any
 * pointer returned is only usable on its own thread.
 */
#include "type/text_face_cache.h"

#include FT_OUTLINE_H

namespace kov {

namespace {

// Hinted for black-and-white output, outlines only (embedded bitmaps cannot be turned).
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP;
// The slant of made-up italics: x grows by about a fifth of y (12 degrees).
constexpr FT_Fixed kItalicShear = 0x0366A;
// Enough for the captions of a whole run; beyond it the cache starts afresh.
constexpr std::size_t kMaxCachedGlyphs = 1024;

}  // namespace

// Mixes the face pointer, index, sizes and the two style bits with a multiply-and-xor for each
// field.
std::size_t GlyphKeyHash::operator()(const GlyphKey& k) const {
  std::size_t h = std::hash<const void*>()(k.face);
  for (std::size_t v : {std::size_t(k.index), std::size_t(k.xSize), std::size_t(k.ySize),
                        std::size_t(k.bold) * 2 + std::size_t(k.italic)})
    h = h * 1000003u ^ v;
  return h;
}

ThreadFaces::ThreadFaces() {
  // When initialisation fails, the library stays null and open returns null for every file.
  if (FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
}

ThreadFaces::~ThreadFaces() {
  for (auto& entry : m_faces)
    if (entry.second.face) FT_Done_Face(entry.second.face);
  if (m_library) FT_Done_FreeType(m_library);
}

// Failures are cached too: a file that fails to open or is not scalable keeps a null entry and is
// never retried. A face that FreeType gave no Unicode charmap is switched to its MS symbol map
// when it has one.
OpenFace* ThreadFaces::open(const std::string& path, int index) {
  if (!m_library || path.empty()) return nullptr;
  auto key = std::make_pair(path, index);
  auto it = m_faces.find(key);
  if (it == m_faces.end()) {
    OpenFace entry;
    entry.path = path;
    entry.index = index;
    if (FT_New_Face(m_library, path.c_str(), index, &entry.face) != 0) {
      entry.face = nullptr;
    } else if (!FT_IS_SCALABLE(entry.face)) {
      FT_Done_Face(entry.face);
      entry.face = nullptr;
    } else if (!entry.face->charmap) {
      entry.symbolMap = FT_Select_Charmap(entry.face, FT_ENCODING_MS_SYMBOL) == 0;
    }
    it = m_faces.emplace(std::move(key), entry).first;
  }
  return it->second.face ? &it->second : nullptr;
}

// A failed size request returns null and leaves the recorded size untouched, so the next call asks
// again.
OpenFace* ThreadFaces::sized(const std::string& path, int index, FT_F26Dot6 xSize,
                             FT_F26Dot6 ySize) {
  OpenFace* f = open(path, index);
  if (!f) return nullptr;
  if (f->xSize != xSize || f->ySize != ySize) {
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
    request.width = xSize;
    request.height = ySize;
    if (FT_Request_Size(f->face, &request) != 0) return nullptr;
    f->xSize = xSize;
    f->ySize = ySize;
  }
  return f;
}

// Clears only once the cache is over its limit, and only between lines.
void ThreadFaces::startLine() {
  if (m_glyphs.size() > kMaxCachedGlyphs) m_glyphs.clear();
}

CachedGlyph* ThreadFaces::glyph(OpenFace& face, FT_UInt index, const GlyphStyle& style) {
  // Made-up bold or italic is skipped when the face is already bold or italic, and the key records
  // only the style actually applied.
  const bool bold = style.bold && !(face.face->style_flags & FT_STYLE_FLAG_BOLD);
  const bool italic = style.italic && !(face.face->style_flags & FT_STYLE_FLAG_ITALIC);
  const GlyphKey key{face.face, index, style.xSize, style.ySize, bold, italic};
  if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return &it->second;
  // Each face keeps its own size, so the one sized() set still holds.
  if (FT_Load_Glyph(face.face, index, kLoadFlags) != 0) return nullptr;
  FT_GlyphSlot slot = face.face->glyph;
  CachedGlyph& g = m_glyphs[key];
  // The 26.6 advance is rounded to whole pixels: 816 (12.75 px) plus 32 gives 848, and 848 >> 6 is
  // 13.
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (bold) g.advance += style.boldStrength;
  // Bitmap or empty glyphs keep only their advance; their points stay empty, so render draws
  // nothing for them.
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points <= 0) return &g;
  FT_Outline& o = slot->outline;
  if (italic) {
    const FT_Matrix shear{0x10000, kItalicShear, 0, 0x10000};
    FT_Outline_Transform(&o, &shear);
  }
  if (bold) {
    // Thicker strokes, grown to the right and upwards: the left side and the bottom stay
    // where they were, and the advance grows by the same amount.
    const FT_Pos strength = FT_Pos(style.boldStrength) * 64;
    FT_Outline_EmboldenXY(&o, strength, strength);
  }
  // The slot's outline is overwritten by the next load, so points, tags and contours are copied
  // out.
  g.points.assign(o.points, o.points + o.n_points);
  g.tags.assign(o.tags, o.tags + o.n_points);
  g.contours.assign(o.contours, o.contours + o.n_contours);
  g.outlineFlags = o.flags;
  return &g;
}

// Only the points are copied, into m_points, because callers move them. Tags and contours still
// point into the cached glyph. The outline is valid until the next call on this thread.
FT_Outline ThreadFaces::scratchOutline(CachedGlyph& glyph) {
  m_points.assign(glyph.points.begin(), glyph.points.end());
  FT_Outline o{};
  o.n_points = static_cast<decltype(o.n_points)>(m_points.size());
  o.n_contours = static_cast<decltype(o.n_contours)>(glyph.contours.size());
  o.points = m_points.data();
  o.tags = glyph.tags.data();
  o.contours = glyph.contours.data();
  o.flags = glyph.outlineFlags;
  return o;
}

ThreadFaces& threadFaces() {
  thread_local ThreadFaces faces;
  return faces;
}

// Symbol-mapped faces keep their glyphs at 0xF000 plus the character, so 0x41 is looked up at
// 0xF041, and characters from 0x100 up are never found.
FT_UInt glyphIndex(const OpenFace& face, char32_t c) {
  if (face.symbolMap) return c < 0x100 ? FT_Get_Char_Index(face.face, 0xF000 + c) : 0;
  return FT_Get_Char_Index(face.face, c);
}

}  // namespace kov
