/*
 * Returns a Japanese notice naming the face that replaces a caption's missing font, or nothing
 * when no replacement is reported.
 */
#include "captions/caption_faces.h"

#include "type/font_faces.h"

namespace kov {

std::optional<std::string> faceReplacementNote(const FontHolder& font) {
  const FaceUse use = faceInUse(font.name, font.style.bold, font.style.italic);
  if (!use.replaced || use.family.empty()) return std::nullopt;
  return "フォント「" + font.name + "」がないため、「" + use.family + "」で描きます。";
}

}  // namespace kov
