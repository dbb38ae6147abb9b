#pragma once
// What family a font file really holds. fontconfig's cache can be stale: a file it remembers
// as one family (a Debian alternatives link such as fonts-japanese-gothic.ttf) may since have
// been pointed at another. The file itself has the last word.

#include <string>
#include <string_view>

namespace kov {

// Whether the face at `index` of the file is of that family (case ignored): FreeType's family
// name or any family entry of its name table, in any language. False when it cannot be read.
bool faceFileHasFamily(const std::string& path, int index, std::string_view family);

}  // namespace kov
