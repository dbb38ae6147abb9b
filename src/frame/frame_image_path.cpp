/*
 * Resolves the frame image named in a frame file to a path and reports whether that file exists.
 */
#include "frame/frame_image_path.h"

#include <algorithm>

#include "platform/file_util.h"
#include "platform/path_names.h"

namespace kov {

ResolvedImage resolveFrameImage(const std::string& framePath, const std::string& photoFile,
                                FrameContext context) {
  ResolvedImage image;
  // A separator or colon means the name carries its own folder and is kept as given; a bare name
  // is looked up beside the frame file.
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
  image.exists = fileExists(image.path);
  return image;
}

}  // namespace kov
