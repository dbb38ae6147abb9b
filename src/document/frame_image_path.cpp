/*
 * Finds a frame's image file and records through stat whether it exists, keeping the errno when it
 * does not.
 */
#include "document/frame_image_path.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

#include "system/file_util.h"
#include "system/path_names.h"

namespace kov {

ResolvedImage resolveFrameImage(const std::string& framePath, const std::string& photoFile,
                                FrameContext context) {
  ResolvedImage image;
  if (photoFile.find_first_of("\\/:") != std::string::npos) {
    image.path = photoFile;
    std::replace(image.path.begin(), image.path.end(), '\\', kPathSeparator);
  } else {
    const std::string folder = folderOf(framePath);
    image.path = folder.empty() ? photoFile : joinPath(folder, photoFile);
  }
  if (context == FrameContext::MainWindowLoad) {
    const std::string tga = replaceExtension(image.path, ".tga");
    if (fileExists(tga)) image.path = tga;
  }
  struct stat st {};
  // A directory at the path counts as not existing and gets EISDIR, so it is reported like a
  // missing file instead of being read.
  image.error = ::stat(image.path.c_str(), &st) == 0 ? (S_ISDIR(st.st_mode) ? EISDIR : 0) : errno;
  image.exists = image.error == 0;
  return image;
}

}  // namespace kov
