/*
 * Makes the output folder when missing, then writes the JPEG and turns the writer's result and
 * errno into a PhotoFailure; outputPathFor builds each photo's output path, keeping its place
 * under the photo folder.
 */
#include "pipeline/save_jpeg.h"

#include <cerrno>

#include "imagefiles/jpeg_codec.h"
#include "system/file_util.h"
#include "system/path_names.h"

namespace kov {

PhotoFailure saveJpeg(const std::string& path, const WorkImage& picture, int quality,
                      Existing existing, const JpegMarkers& markers) {
  if (path.size() <= 2) return {FailureKind::NoOutputFolder, {}, {}};
  const std::string folder = folderOf(path);
  if (!folder.empty() && !folderExists(folder)) {
    if (!createFolders(folder)) {
      // errno is read at once, before any later call can change it.
      const int error = errno;
      return {FailureKind::FolderNotMade, folder, fileErrorText(error), JpegResult::Ok, error};
    }
    // Making the folders reported success, yet no folder is there, so it is reported as ENOTDIR.
    if (!folderExists(folder))
      return {FailureKind::FolderNotMade, folder, fileErrorText(ENOTDIR), JpegResult::Ok, ENOTDIR};
  }
  const JpegResult written = writeJpegFile(path, picture, quality, existing, markers);
  // Read straight after writing, because the branches below classify the failure by this errno.
  const int error = errno;
  switch (written) {
    case JpegResult::Ok:
      return {};
    case JpegResult::AlreadyThere:
      return {FailureKind::OutputKept, path, {}, written, EEXIST};
    case JpegResult::DiskFull:
      return {FailureKind::DiskFull, path, fileErrorText(error), written, error};
    case JpegResult::WriteFailed:
      // Making the file in the folder is what needs the folder's permission.
      if (error == EACCES || error == EPERM || error == EROFS)
        return {FailureKind::FolderNotWritable, folder.empty() ? "." : folder, fileErrorText(error),
                written, error};
      return {FailureKind::CannotWrite, path, fileErrorText(error), written, error};
    default:
      // Any other writer result carries no system error, so the error code is 0.
      return {FailureKind::CannotWrite, path, "JPEGに変換出来ませんでした。", written, 0};
  }
}

std::string outputPathFor(const std::string& outputFolder, const std::string& photoFolder,
                          const std::string& photoPath) {
  std::string relative;
  std::string prefix = photoFolder;
  if (!prefix.empty() && !endsWithSeparator(prefix)) prefix += kPathSeparator;
  // For photo folder "A" and photo "A", separator, "b", separator, "c.jpg", this gives "b",
  // separator, "c.jpg". A photo outside the folder keeps only the part after its last separator,
  // or the whole path when it has none.
  if (!prefix.empty() && photoPath.size() > prefix.size() &&
      photoPath.compare(0, prefix.size(), prefix) == 0)
    relative = photoPath.substr(prefix.size());
  else
    relative = photoPath.substr(photoPath.rfind(kPathSeparator) + 1);
  std::string out = outputFolder;
  if (separatorAtEnd(out) != 1) out += kPathSeparator;
  return out + relative;
}

}  // namespace kov
