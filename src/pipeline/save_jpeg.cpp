#include "pipeline/save_jpeg.h"

#include <cerrno>

#include "app/messages.h"
#include "platform/file_util.h"
#include "platform/host.h"
#include "platform/jpeg_codec.h"
#include "platform/path_names.h"

namespace kov {

namespace {

void tell(Host& host, std::string_view caption, std::string_view text, const std::string& path,
          int error) {
  host.message(withPathAndReason(text, path, fileErrorText(error)), caption, Buttons::Ok,
               Icon::None);
}

}  // namespace

SaveResult saveJpeg(Host& host, std::string_view caption, const std::string& path,
                    const WorkImage& picture, int quality, Existing existing) {
  if (path.size() <= 2) {
    host.message("保存先フォルダが指定されていません。", caption, Buttons::Ok, Icon::None);
    return SaveResult::NoFolder;
  }
  const std::string folder = folderOf(path);
  if (!folder.empty() && !folderExists(folder)) {
    if (!createFolders(folder)) {
      tell(host, caption, kCannotCreateFolderMessage, folder, errno);
      return SaveResult::CannotCreate;
    }
    if (!folderExists(folder)) {
      tell(host, caption, kCannotCreateFolderMessage, folder, ENOTDIR);
      return SaveResult::FolderUnusable;
    }
  }
  const JpegResult written = writeJpegFile(path, picture, quality, existing);
  const int error = errno;
  switch (written) {
    case JpegResult::Ok:
      return SaveResult::Ok;
    case JpegResult::AlreadyThere:
      host.message(withPathAndReason(kKeptExistingMessage, path), caption, Buttons::Ok,
                   Icon::None);
      return SaveResult::Kept;
    case JpegResult::DiskFull:
      tell(host, caption, kDiskFullMessage, path, error);
      return SaveResult::DiskFull;
    case JpegResult::WriteFailed:
      // Making the file in the folder is what needs the folder's permission.
      if (error == EACCES || error == EPERM || error == EROFS) {
        tell(host, caption, kFolderNotWritableMessage, folder.empty() ? "." : folder, error);
        return SaveResult::FolderNotWritable;
      }
      tell(host, caption, kCannotWriteMessage, path, error);
      return SaveResult::WriteFailed;
    default:
      host.message(withPathAndReason(kCannotWriteMessage, path, "JPEGに変換出来ませんでした。"),
                   caption, Buttons::Ok, Icon::None);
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
