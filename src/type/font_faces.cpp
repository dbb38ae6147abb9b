/*
 * Maps a face name and a weight and slant to a font file through fontconfig, and keeps every
 * answer for the whole run in one process-wide Lookups guarded by a single mutex. Each public
 * function takes that mutex and then calls a *Locked helper, which looks in its map and, on a
 * miss, asks fontconfig through findFamily, findFallback or findCovering. findFace tries these in
 * order: an alias that goes first, the named family itself, an alias that goes second, the first
 * installed family of the name's non-gothic style, and last the gothic fallback. Misses are stored
 * like hits, so a name that is not installed is never searched for twice. Lookups owns a private
 * FcConfig, which is loaded on the first query.
 */
#include "type/font_faces.h"

#include <fontconfig/fontconfig.h>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "type/face_family.h"
#include "type/text_rasteriser.h"

namespace kov {

namespace {

// The pointer points into s, so it is usable only while s lives and is unchanged.
const FcChar8* fcText(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); }

// A face found, with the name to tell the user: its Japanese name where it has one.
struct Found {
  FaceFile file;
  // The family name that faceInUse reports; the file is always opened through path and index.
  std::string shown;
};

// The final answer of findFace: replaced is false when the named face was found, or when an alias
// marked sameDesign stands in for it.
struct Chosen {
  Found found;
  bool replaced = false;
};

using StyledName = std::tuple<std::string, bool, bool>;

// fontconfig is used from one thread at a time; the answers are kept for the whole run. Our
// own configuration leaves fontconfig's global one to whoever else uses it (the widgets).
struct Lookups {
  // Runs at static destruction, because lookups() holds the object as a function-local static; the
  // config is destroyed only if one was ever loaded.
  ~Lookups() {
    if (config) FcConfigDestroy(config);
  }
  // Guards every member below; each public function takes it, and every *Locked helper expects it
  // to be held already.
  std::mutex mutex;
  // Stays null until config() first loads it.
  FcConfig* config = nullptr;
  // findFace's choice, keyed by name, bold and italic, with empty files included.
  std::map<StyledName, Chosen> faces;
  // findFamily answers by exact family and style. std::map never moves its nodes, so the
  // references and pointers that familyLocked, firstInstalled and findFace hand out stay valid
  // after later inserts.
  std::map<StyledName, Found> families;
  // Keyed by bold and italic, so it holds at most four entries.
  std::map<std::pair<bool, bool>, Found> fallbacks;
  // Grows by one entry for each distinct character asked about; the entry is an empty FaceFile
  // when no scalable face has the glyph.
  std::map<char32_t, FaceFile> covering;
};

Lookups& lookups() {
  static Lookups l;
  return l;
}

// The caller must hold the mutex. If loading fails, l.config stays null and the next call tries
// again.
FcConfig* config(Lookups& l) {
  if (!l.config) l.config = FcInitLoadConfigAndFonts();
  return l.config;
}

// Owns one FcPattern and destroys it once; copies are deleted so that it is never destroyed twice.
// The explicit constructor takes over a pattern returned by fontconfig, and that pattern may be
// null.
class Pattern {
 public:
  Pattern() : m_p(FcPatternCreate()) {}
  explicit Pattern(FcPattern* p) : m_p(p) {}
  ~Pattern() {
    if (m_p) FcPatternDestroy(m_p);
  }
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;
  FcPattern* get() const { return m_p; }

 private:
  FcPattern* m_p;
};

// These are preferences only: FcFontSort still lists fonts of other weights and slants, just after
// the requested ones, so callers still check each candidate with isScalable.
void addStyle(FcPattern* p, bool bold, bool italic) {
  FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(p, FC_SCALABLE, FcTrue);
}

// An empty path means no usable file. When the index is missing it counts as 0, the first face in
// the file.
FaceFile fileOf(const FcPattern* font) {
  FaceFile file;
  FcChar8* path = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch || path == nullptr) return file;
  int index = 0;
  if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  file.path = reinterpret_cast<const char*>(path);
  file.index = index;
  return file;
}

// A pattern can list several family names, for example both a Japanese and an English one. Any of
// them matching, with case ignored, is enough.
bool hasFamily(const FcPattern* font, const std::string& family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (name && FcStrCmpIgnoreCase(name, fcText(family)) == 0) return true;
  return false;
}

// A missing FC_SCALABLE property counts as not scalable.
bool isScalable(const FcPattern* font) {
  FcBool scalable = FcFalse;
  return FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable;
}

// FC_FAMILYLANG entry i tags FC_FAMILY entry i. The name tagged ja wins, so ＭＳ ゴシック is shown
// rather than MS Gothic; otherwise the first listed name is used, or empty when there is none.
std::string shownName(const FcPattern* font) {
  std::string first;
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (!name) continue;
    FcChar8* lang = nullptr;
    if (FcPatternGetString(font, FC_FAMILYLANG, i, &lang) == FcResultMatch && lang &&
        FcStrCmpIgnoreCase(lang, reinterpret_cast<const FcChar8*>("ja")) == 0)
      return reinterpret_cast<const char*>(name);
    if (first.empty()) first = reinterpret_cast<const char*>(name);
  }
  return first;
}

// FcFontSort and FcFontMatch need the configuration's substitutions and the defaults applied to
// the pattern first.
void prepare(FcConfig* config, Pattern& pattern) {
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
}

// fontconfig's candidates for the family in order of preference (the requested weight and
// slant first); the first whose file still holds that family. A stale cache can name a file
// that has since become another face (an alternatives link re-pointed).
Found findFamily(FcConfig* config, const std::string& family, bool bold, bool italic) {
  Found found;
  if (family.empty()) return found;
  Pattern pattern;
  FcPatternAddString(pattern.get(), FC_FAMILY, fcText(family));
  addStyle(pattern.get(), bold, italic);
  prepare(config, pattern);
  FcResult result = FcResultNoMatch;
  // With trimming off, every font is listed best first, so a family installed only in another
  // weight still appears, just after the requested weight.
  FcFontSet* set = FcFontSort(config, pattern.get(), FcFalse, nullptr, &result);
  if (!set) return found;
  for (int i = 0; i < set->nfont; ++i) {
    const FcPattern* font = set->fonts[i];
    // When the family is absent, fontconfig puts its nearest substitute first, so each candidate
    // must carry the requested family by name.
    if (!hasFamily(font, family) || !isScalable(font)) continue;
    FaceFile file = fileOf(font);
    // faceFileHasFamily reads the file itself, which catches the stale cache entries described
    // above.
    if (file.path.empty() || !faceFileHasFamily(file.path, file.index, family)) continue;
    found = Found{std::move(file), shownName(font)};
    break;
  }
  FcFontSetDestroy(set);
  return found;
}

const Found& familyLocked(Lookups& l, std::string_view family, bool bold, bool italic) {
  StyledName key(std::string(family), bold, italic);
  auto it = l.families.find(key);
  if (it == l.families.end()) {
    // findFamily takes a std::string, so the key's copy of the name is used before the key is
    // moved into the map.
    Found found = findFamily(config(l), std::get<0>(key), bold, italic);
    it = l.families.emplace(std::move(key), std::move(found)).first;
  }
  return it->second;
}

// The first installed family of the list.
const Found* firstInstalled(Lookups& l, FaceClass faceClass, bool bold, bool italic) {
  // Example: for Mincho with IPAexMincho absent and IPAMincho installed, the second entry is
  // returned, and the first miss is cached on the way.
  for (std::string_view family : classFamilies(faceClass)) {
    const Found& found = familyLocked(l, family, bold, italic);
    if (!found.file.path.empty()) return &found;
  }
  return nullptr;
}

// The gothic stand-ins; fontconfig's own choice of a Japanese face only when none of them is
// installed.
Found findFallback(Lookups& l, bool bold, bool italic) {
  if (const Found* found = firstInstalled(l, FaceClass::Gothic, bold, italic)) return *found;
  Pattern pattern;
  // sans-serif with lang ja lets the configuration choose its preferred Japanese gothic. The
  // family that comes back is taken as it is.
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  addStyle(pattern.get(), bold, italic);
  prepare(config(l), pattern);
  FcResult result = FcResultNoMatch;
  Pattern font(FcFontMatch(config(l), pattern.get(), &result));
  // When nothing matches, an empty Found is returned, which every caller treats as nothing found.
  if (!font.get()) return {};
  return Found{fileOf(font.get()), shownName(font.get())};
}

const Found& fallbackLocked(Lookups& l, bool bold, bool italic) {
  const auto key = std::make_pair(bold, italic);
  auto it = l.fallbacks.find(key);
  if (it == l.fallbacks.end()) it = l.fallbacks.emplace(key, findFallback(l, bold, italic)).first;
  return it->second;
}

// Example: MS Gothic has the alias IPAGothic with aliasFirst set, so an installed IPAGothic wins
// with replaced false, even when MS Gothic itself is installed. Yu Mincho Demibold matches the Yu
// Mincho prefix, whose alias IPAexMincho is not first: the name itself is tried first, then
// IPAexMincho with replaced true.
Chosen findFace(Lookups& l, const std::string& faceName, bool bold, bool italic) {
  const FaceAlias* alias = findFaceAlias(faceName);
  const auto aliased = [&]() -> const Found* {
    const Found& found = familyLocked(l, alias->family, bold, italic);
    return found.file.path.empty() ? nullptr : &found;
  };
  if (alias && alias->aliasFirst) {
    if (const Found* found = aliased()) return Chosen{*found, !alias->sameDesign};
  }
  // An empty name skips the family lookup. faceClassOf then gives Gothic, so it falls through to
  // the fallback.
  if (!faceName.empty()) {
    const Found& found = familyLocked(l, faceName, bold, italic);
    if (!found.file.path.empty()) return Chosen{found, false};
  }
  if (alias && !alias->aliasFirst) {
    if (const Found* found = aliased()) return Chosen{*found, !alias->sameDesign};
  }
  // Not installed, nor its stand-in: a face of its style, else the gothic one.
  const FaceClass faceClass = faceClassOf(faceName);
  // Gothic is skipped here because fallbackLocked tries the gothic list first anyway.
  if (faceClass != FaceClass::Gothic) {
    if (const Found* found = firstInstalled(l, faceClass, bold, italic)) return Chosen{*found, true};
  }
  // Stored as replaced even when the fallback file is empty; faceInUse reports that case as an
  // empty family.
  return Chosen{fallbackLocked(l, bold, italic), true};
}

const Chosen& chooseLocked(Lookups& l, std::string_view faceName, bool bold, bool italic) {
  StyledName key(std::string(faceName), bold, italic);
  auto it = l.faces.find(key);
  if (it == l.faces.end()) {
    Chosen chosen = findFace(l, std::get<0>(key), bold, italic);
    it = l.faces.emplace(std::move(key), std::move(chosen)).first;
  }
  return it->second;
}

// Sorts fonts by how well they match a charset holding just this character, then takes the first
// scalable font whose own charset really contains it.
FaceFile findCovering(FcConfig* config, char32_t character) {
  Pattern pattern;
  FcCharSet* wanted = FcCharSetCreate();
  FcCharSetAddChar(wanted, character);
  FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted);
  // The pattern keeps its own reference to the charset, so the local handle can be released here.
  FcCharSetDestroy(wanted);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  FcFontSet* set = FcFontSort(config, pattern.get(), FcFalse, nullptr, &result);
  FaceFile found;
  if (set) {
    // The loop stops at the first hit, because found.path is no longer empty.
    for (int i = 0; i < set->nfont && found.path.empty(); ++i) {
      FcCharSet* charset = nullptr;
      if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch &&
          FcCharSetHasChar(charset, character) && isScalable(set->fonts[i]))
        found = fileOf(set->fonts[i]);
    }
    FcFontSetDestroy(set);
  }
  return found;
}

}  // namespace

// Reads only the table; it does not check whether the family is installed.
std::string_view aliasedFamily(std::string_view faceName) {
  const FaceAlias* alias = findFaceAlias(faceName);
  return alias ? alias->family : std::string_view();
}

FaceChoice chooseFace(std::string_view faceName, bool bold, bool italic) {
  Lookups& l = lookups();
  std::lock_guard lock(l.mutex);
  const Chosen& chosen = chooseLocked(l, faceName, bold, italic);
  return FaceChoice{chosen.found.file, chosen.replaced};
}

// The name is cut with cutFaceName before the lookup, so the cache key is the cut name.
FaceUse faceInUse(std::string_view faceName, bool bold, bool italic) {
  const std::string name = cutFaceName(faceName);
  Lookups& l = lookups();
  std::lock_guard lock(l.mutex);
  const Chosen& chosen = chooseLocked(l, name, bold, italic);
  // When no file exists at all, the result is an empty family reported as replaced.
  if (chosen.found.file.path.empty()) return FaceUse{{}, true};
  return FaceUse{chosen.found.shown, chosen.replaced};
}

FaceFile familyFace(std::string_view family, bool bold, bool italic) {
  Lookups& l = lookups();
  std::lock_guard lock(l.mutex);
  return familyLocked(l, family, bold, italic).file;
}

FaceFile japaneseFallbackFace(bool bold, bool italic) {
  Lookups& l = lookups();
  std::lock_guard lock(l.mutex);
  return fallbackLocked(l, bold, italic).file;
}

// Skips the alias table and the class lists. Rounded asks for the sans family, and when the
// requested family is absent an empty FaceFile is returned.
FaceFile cjkFallbackFace(FaceClass faceClass, bool bold, bool italic) {
  const std::string_view family =
      faceClass == FaceClass::Mincho ? "Noto Serif CJK JP" : "Noto Sans CJK JP";
  return familyFace(family, bold, italic);
}

// Takes the same process-wide mutex as the other lookups, and caches each character's answer for
// the whole run.
FaceFile faceCoveringCharacter(char32_t character) {
  Lookups& l = lookups();
  std::lock_guard lock(l.mutex);
  auto it = l.covering.find(character);
  if (it == l.covering.end())
    it = l.covering.emplace(character, findCovering(config(l), character)).first;
  return it->second;
}

}  // namespace kov
