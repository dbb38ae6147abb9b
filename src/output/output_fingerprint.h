#pragma once
// What made an output, as a fingerprint it carries in a JPEG comment: the photo's file (its
// name, size and modification time), every setting of the recipe, the frame image's pixels, the
// font files that draw the captions and the photo's row of the name list. A re-run compares it
// to remake only the outputs whose making changed. Absolute folders are left out, so moving the
// folders keeps the fingerprints (and another machine with the same fonts).

#include <string>
#include <string_view>

#include "output/recipe.h"

namespace kov {

class NameList;

// The recipe's part of every fingerprint of a run, worked out once (the frame image's pixels
// are most of the work): 32 hexadecimal digits.
std::string recipeDigest(const Recipe& recipe);

// The comment an output of the photo at `photo` carries; empty when the photo's file cannot
// be looked at.
std::string outputFingerprint(std::string_view recipeDigest, const std::string& photo,
                              const NameList* names);

// Whether the JPEG file at `output` carries the fingerprint `fingerprint`.
bool carriesFingerprint(const std::string& output, std::string_view fingerprint);

}  // namespace kov
