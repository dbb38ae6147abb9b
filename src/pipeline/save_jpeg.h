#pragma once
// Writing a finished picture as a JPEG, creating its folder when needed, and
// where each photo's result goes.

#include <string>
#include <string_view>

#include "platform/file_util.h"

namespace kov {

class Host;
class WorkImage;

enum class SaveResult {
  Ok = 0,
  NoFolder = -1,        // no output folder given
  CannotCreate = -2,    // the folder cannot be created
  FolderUnusable = -3,  // created, but still not a usable folder
  WriteFailed = -4,     // encoding or writing failed; nothing half-written
  DiskFull = -5,        // no room left where the file goes
  FolderNotWritable = -6,
  Kept = -7,  // a file of that name was to be kept and is there: it stays, nothing is written
};

// Every box is titled `caption` and names the folder or file with the reason on the
// lines below. The old file of that name stays whole when writing fails; with Keep, a file of
// that name is never replaced, also one that another program put there a moment ago.
[[nodiscard]] SaveResult saveJpeg(Host& host, std::string_view caption, const std::string& path,
                                  const WorkImage& picture, int quality,
                                  Existing existing = Existing::Replace);

// The output file of a photo: the photo's own name in the output folder; a photo
// inside a sub-folder of the photo folder keeps that sub-folder under it, so
// equal names in different folders never overwrite each other.
std::string outputPathFor(const std::string& outputFolder, const std::string& photoFolder,
                          const std::string& photoPath);

}  // namespace kov
