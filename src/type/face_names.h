#pragma once
// The face names frame designs use and the free faces that stand in for them. Frame files name
// Windows faces; the closest free design of the same style draws in their place, and a face
// nobody knows still keeps its style: mincho, rounded or gothic.

#include <span>
#include <string_view>

namespace kov {

struct FaceAlias {
  std::string_view family;   // the installed family that stands in
  bool sameDesign = false;   // nobody needs telling: the same design or the standard stand-in
  bool aliasFirst = false;   // used even when a face of the name itself is installed
};

// The stand-in for a face name, or nullptr when the name is not one we know.
const FaceAlias* findFaceAlias(std::string_view faceName);

enum class FaceClass { Gothic, Mincho, Rounded };

// The style a face name says it has: 明朝, Mincho or Serif names are mincho, 丸, Maru or
// Rounded names rounded, everything else gothic.
FaceClass faceClassOf(std::string_view faceName);

// The families that stand in for a face of that style that is not installed, best first.
std::span<const std::string_view> classFamilies(FaceClass faceClass);

}  // namespace kov
