#include "pipeline/save_jpeg.h"

#include <cerrno>
#include <utility>

#include "app/photo_failure.h"
#include "platform/file_util.h"
#include "platform/host.h"
#include "platform/jpeg_codec.h"
#include "platform/path_names.h"

namespace kov {

namespace {

void tell(Host& host, std::string_view caption, FailureKind kind, const std::string& path,
          std::string reason = {}) {
  host.message(failureMessage({kind, path, std::move(reason)}), caption, Buttons::Ok, Icon::None);
}

}  // namespace

SaveResult saveJpeg(Host& host, std::string_view caption, const std::string& path,
                    const WorkImage& picture, int quality, Existing existing) {
  if (path.size() <= 2) {
    tell(host, caption, FailureKind::NoOutputFolder, {});
    return SaveResult::NoFolder;
  }
  const std::string folder = folderOf(path);
  if (!folder.empty() && !folderExists(folder)) {
    if (!createFolders(folder)) {
      tell(host, caption, FailureKind::FolderNotMade, folder, fileErrorText(errno));
      return SaveResult::CannotCreate;
    }
    if (!folderExists(folder)) {
      tell(host, caption, FailureKind::FolderNotMade, folder, fileErrorText(ENOTDIR));
      return SaveResult::FolderUnusable;
    }
  }
  const JpegResult written = writeJpegFile(path, picture, quality, existing);
  const int error = errno;
  switch (written) {
    case JpegResult::Ok:
      return SaveResult::Ok;
    case JpegResult::AlreadyThere:
      tell(host, caption, FailureKind::OutputKept, path);
      return SaveResult::Kept;
    case JpegResult::DiskFull:
      tell(host, caption, FailureKind::DiskFull, path, fileErrorText(error));
      return SaveResult::DiskFull;
    case JpegResult::WriteFailed:
      // Making the file in the folder is what needs the folder's permission.
      if (error == EACCES || error == EPERM || error == EROFS) {
        tell(host, caption, FailureKind::FolderNotWritable, folder.empty() ? "." : folder,
             fileErrorText(error));
        return SaveResult::FolderNotWritable;
      }
      tell(host, caption, FailureKind::CannotWrite, path, fileErrorText(error));
      return SaveResult::WriteFailed;
    default:
      tell(host, caption, FailureKind::CannotWrite, path, "JPEGに変換出来ませんでした。");
      return SaveResult::WriteFailed;
  }
}

std::string outputPathFor(const std::string& outputFolder, const std::string& photoFolder,
                          const std::string& photoPath) {
  std::string relative;
  std::string prefix = photoFolder;
  if (!prefix.empty() && !endsWithSeparator(prefix)) prefix += kPathSeparator;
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
