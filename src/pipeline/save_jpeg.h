#pragma once
// Writing a finished picture as a JPEG, creating its folder when needed, and
// where each photo's result goes.

#include <string>
#include <string_view>

#include "document/photo_failure.h"
#include "system/file_util.h"

namespace kov {

class WorkImage;

// Writes `picture` to `path`, making its folder first. What went wrong comes back as the
// failure (kind None: written): no output folder, the folder not made or not writable, the disk
// full, the file not written, or (with Keep) a file of that name there, which stays; it names
// the folder or file with the reason. The old file of that name stays whole when writing fails;
// with Keep, a file of that name is never replaced, also one that another program put there a
// moment ago. Nothing half-written is left. `markers` go into the file after its JFIF marker.
[[nodiscard]] PhotoFailure saveJpeg(const std::string& path, const WorkImage& picture, int quality,
                                    Existing existing = Existing::Replace,
                                    const JpegMarkers& markers = {});

// The output file of a photo: the photo's own name in the output folder; a photo
// inside a sub-folder of the photo folder keeps that sub-folder under it, so
// equal names in different folders never overwrite each other.
std::string outputPathFor(const std::string& outputFolder, const std::string& photoFolder,
                          const std::string& photoPath);

}  // namespace kov
