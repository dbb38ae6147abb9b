/*
 * Derives output folder paths from a photo folder or a dropped path, and vets an output folder
 * before a run, refusing the photo folder itself before anything is created or written. Stale
 * temporaries are swept from each distinct folder that the run's outputs land in, once.
 */
#include "batch/output_folder.h"

#include <cerrno>
#include <set>

#include "app/messages.h"
#include "document/photo_failure.h"
#include "pipeline/save_jpeg.h"
#include "system/file_util.h"

namespace kov {

std::string withTrailingSeparator(std::string_view path) {
  std::string folder(path);
  // Only a result of exactly 1 counts as already ending in a separator; any other value appends
  // one.
  if (separatorAtEnd(folder) != 1) folder += kPathSeparator;
  return folder;
}

std::string proposedOutputFolder(std::string_view photoFolder, std::string_view prefix) {
  const std::size_t cut = photoFolder.rfind(kPathSeparator);
  // No separator gives 0, so a bare name gets the prefix in front: "Event" -> "TAEvent".
  const std::size_t nameStart = cut == std::string_view::npos ? 0 : cut + 1;
  std::string proposal(photoFolder.substr(0, nameStart));
  proposal += prefix;
  proposal += photoFolder.substr(nameStart);
  return proposal;
}

std::string droppedOutputFolder(std::string_view path) {
  std::string folder = withTrailingSeparator(path);
  if (folderExists(folder)) return folder;
  // A file (or something gone since): the folder it lies in.
  std::string_view item = path;
  while (item.size() > 1 && item.back() == kPathSeparator) item.remove_suffix(1);
  const std::size_t cut = item.rfind(kPathSeparator);
  // A bare name lies in the current folder; never let it become the root.
  if (cut == std::string_view::npos) return std::string(".") + kPathSeparator;
  return withTrailingSeparator(item.substr(0, cut + 1));
}

int removeStaleOutputTemporaries(const std::string& outputFolder, const std::string& photoFolder,
                                 const std::vector<std::string>& photos) {
  // A set scans each folder once, however many photos share it, and always includes the output
  // folder itself.
  std::set<std::string> folders{outputFolder};
  for (const std::string& photo : photos) {
    const std::string output = outputPathFor(outputFolder, photoFolder, photo);
    folders.insert(output.substr(0, output.rfind(kPathSeparator) + 1));
  }
  int removed = 0;
  for (const std::string& folder : folders) removed += removeStaleTemporaryFiles(folder);
  return removed;
}

std::optional<std::string> photoFolderAsOutput(const std::string& outputFolder,
                                               const std::string& photoFolder) {
  if (!sameFile(outputFolder, photoFolder)) return std::nullopt;
  return failureMessage({FailureKind::OutputIsPhotoFolder, outputFolder, {}});
}

std::optional<std::string> unusableOutputFolder(const std::string& folder,
                                                const std::string& photoFolder) {
  // The photo-folder check comes first so that a refused folder is never created; errno is read
  // right after the call that failed.
  if (std::optional<std::string> refused = photoFolderAsOutput(folder, photoFolder)) return refused;
  if (!createFolders(folder))
    return failureMessage({FailureKind::FolderNotMade, folder, fileErrorText(errno)});
  if (!folderWritable(folder))
    return failureMessage({FailureKind::FolderNotWritable, folder, fileErrorText(errno)});
  return std::nullopt;
}

}  // namespace kov
