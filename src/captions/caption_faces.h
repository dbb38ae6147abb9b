#pragma once
// Telling the user which face draws a caption when the one its frame names is not installed.

#include <optional>
#include <string>

#include "document/caption_font.h"

namespace kov {

// "フォント「游明朝」がないため、「IPAex明朝」で描きます。", or nothing when the face named
// draws the caption (installed, or one of the MS faces' standard stand-ins).
std::optional<std::string> faceReplacementNote(const FontHolder& font);

}  // namespace kov
