#pragma once
// Face files in test messages as their path and index.

#include <ostream>

#include "type/font_faces.h"

namespace kov {

inline void PrintTo(const FaceFile& file, std::ostream* os) {
  *os << '"' << file.path << "\" #" << file.index;
}

}  // namespace kov
