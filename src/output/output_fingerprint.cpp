#include "output/output_fingerprint.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <new>
#include <sys/stat.h>
#include <xxhash.h>

#include "document/caption_kind.h"
#include "imagefiles/jpeg_codec.h"
#include "system/path_names.h"
#include "textdata/name_list.h"
#include "type/font_faces.h"
#include "type/text_rasteriser.h"

namespace kov {

namespace {

// Bumped whenever the same recipe and photo come to give other pixels or markers.
constexpr std::string_view kFingerprintPrefix = "kovanta-fingerprint 1 ";

// The hash's input, each value in a form that cannot run into the next one.
class Digest {
 public:
  Digest() : m_state(XXH3_createState()) {
    if (!m_state) throw std::bad_alloc();
    XXH3_128bits_reset(m_state);
  }
  ~Digest() { XXH3_freeState(m_state); }
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;

  void bytes(const void* data, std::size_t size) { XXH3_128bits_update(m_state, data, size); }
  void number(std::int64_t value) { bytes(&value, sizeof value); }
  void text(std::string_view value) {
    number(std::int64_t(value.size()));
    bytes(value.data(), value.size());
  }
  std::string hex() const {
    const XXH128_hash_t hash = XXH3_128bits_digest(m_state);
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(hash.high64),
                  static_cast<unsigned long long>(hash.low64));
    return text;
  }

 private:
  XXH3_state_t* m_state;
};

void addFont(Digest& d, const FontHolder& font) {
  d.text(font.name);
  d.number(font.height);
  d.number(font.charset);
  d.number(font.style.bold | font.style.italic << 1 | font.style.underline << 2 |
           font.style.strikeOut << 3);
  d.number(font.colour);
  // The file that draws it: another font package, or a face that came to be installed or
  // mapped otherwise, draws other pixels for the same name.
  const FaceChoice face = chooseFace(cutFaceName(font.name), font.style.bold, font.style.italic);
  d.text(face.file.path);
  d.number(face.file.index);
}

// The pixels alone: how the frame is laid over the photo is the geometry's hasAlpha (a shown
// picture's see-through flag differs between the programs without changing an output).
void addPicture(Digest& d, const WorkImage* image) {
  if (!image) return d.number(-1);
  d.number(image->width());
  d.number(image->height());
  if (!image->empty()) d.bytes(image->data(), image->stride() * std::size_t(image->height()));
}

void addAlpha(Digest& d, const AlphaPlane* alpha) {
  if (!alpha) return d.number(-1);
  d.number(alpha->width());
  d.number(alpha->height());
  for (int y = 0; y < alpha->height(); ++y) d.bytes(alpha->row(y), std::size_t(alpha->width()));
}

}  // namespace

std::string recipeDigest(const Recipe& recipe) {
  Digest d;
  const FrameGeometry& f = recipe.frame;
  for (const int value : {f.width, f.height, f.photoWidth, f.photoHeight, f.leftMargin,
                          f.rightMargin, f.topMargin, f.bottomMargin, f.titleX, f.titleY, f.dateX,
                          f.dateY, f.otherX, f.otherY, int(f.hasAlpha)})
    d.number(value);
  addPicture(d, recipe.frameImage);
  addAlpha(d, recipe.frame.hasAlpha ? recipe.frameAlpha : nullptr);
  for (const CaptionSettings& caption : recipe.captions) {
    d.text(caption.text);
    addFont(d, caption.font);
    d.number(angleValue(caption.angleText));  // "+30" draws as "30" does
  }
  d.number(recipe.titleVertical);
  d.number(recipe.dateOtherVertical);
  d.number(int(recipe.trimming));
  d.number(std::clamp(recipe.jpegQuality, 1, 100));  // as the encoder takes it
  d.number(recipe.blurPattern);
  d.number(int(recipe.metadata));
  d.number(std::bit_cast<std::int32_t>(recipe.lineSpacing));
  d.number(recipe.highQualityReduction);
  d.number(recipe.sharpen);
  d.number(recipe.nameList != nullptr);
  return d.hex();
}

std::string outputFingerprint(std::string_view recipeDigest, const std::string& photo,
                              const NameList* names) {
  struct stat st {};
  if (::stat(photo.c_str(), &st) != 0) return {};
  Digest d;
  d.text(recipeDigest);
  const std::string name = fileNameOf(photo);
  d.text(name);
  d.number(st.st_size);
  d.number(st.st_mtim.tv_sec);
  d.number(st.st_mtim.tv_nsec);
  if (names) {
    // Only the photo's own row: editing another child's name remakes only that child's photo.
    d.number(names->contains(name));
    for (const std::string& column : names->columns())
      if (const auto value = names->value(name, column)) d.text(*value);
  }
  return std::string(kFingerprintPrefix) + d.hex();
}

bool carriesFingerprint(const std::string& output, std::string_view fingerprint) {
  if (fingerprint.empty()) return false;
  for (const std::string& comment : readJpegComments(output))
    if (comment == fingerprint) return true;
  return false;
}

}  // namespace kov
