#pragma once
// Which font file a face name stands for. The Windows faces that frame designs name are not
// on Linux: a fixed table (face_names.h) maps them onto free faces of the same style, and a
// face that is not installed falls back to a Japanese face of its style. fontconfig finds the
// files, and a file counts only when the face inside it really is of the family asked for.
// Lookups are made once and remembered; every function may be called from several threads at
// once.

#include <string>
#include <string_view>

#include "type/face_names.h"

namespace kov {

struct FaceFile {
  std::string path;  // empty: nothing found
  int index = 0;     // the face within a font collection
  bool operator==(const FaceFile&) const = default;
};

// The installed family that stands in for a Windows face name, or empty when there is none.
std::string_view aliasedFamily(std::string_view faceName);

struct FaceChoice {
  FaceFile file;
  bool substituted = false;  // the face is not installed: another design stands in for it
};

// The face of that name (aliases applied), in the requested weight and slant when it has them.
FaceChoice chooseFace(std::string_view faceName, bool bold, bool italic);

struct FaceUse {
  std::string family;     // the family drawn (its Japanese name where fontconfig has one, else
                          // its name); empty when none
  bool replaced = false;  // the face named is not installed and another design stands in for it
};

// What draws a font of that face name, for telling the user. The MS faces' IPA faces are the
// standard stand-ins with the same metrics: they do not count as replaced. The name is cut as
// Font cuts it.
FaceUse faceInUse(std::string_view faceName, bool bold, bool italic);

// The installed face of exactly that family, or nothing.
FaceFile familyFace(std::string_view family, bool bold, bool italic);
// A face that covers Japanese: it stands in for missing faces and supplies missing glyphs.
FaceFile japaneseFallbackFace(bool bold, bool italic);
// Noto CJK in the style of the class (serif for mincho), for the characters the IPA faces
// lack; nothing when it is not installed.
FaceFile cjkFallbackFace(FaceClass faceClass, bool bold, bool italic);
// The first face, in fontconfig's order of preference, with a glyph for the character.
FaceFile faceCoveringCharacter(char32_t character);

}  // namespace kov
