#pragma once
// Where a frame file's image lies.

#include <string>

#include "document/frame_definition.h"

namespace kov {

struct ResolvedImage {
  std::string path;
  bool exists = false;
  int error = 0;  // errno of looking for it, when it does not exist
};

// A PhotoFile with a folder part (a backslash, slash or colon) is used as it
// stands, its backslashes read as the native separator; a bare name lies in the
// frame file's folder. The main window prefers a TGA of the same base name.
ResolvedImage resolveFrameImage(const std::string& framePath, const std::string& photoFile,
                                FrameContext context);

}  // namespace kov
