#pragma once
// The photos of a kovanta-batch run and where each one's output goes: a photo folder's, or
// photos named one by one; sorted as the folder run sorts them and cut to the run's shard.

#include <cstddef>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kov {

struct Shard;

struct RunPhotos {
  std::vector<std::string> paths;    // as found in the folder or as named
  std::vector<std::string> outputs;  // each photo's output file; empty for a name without one
  // For a photo whose output an earlier photo of the whole list (any shard's) has: that photo;
  // else empty. Only the earlier one is made, so that no run ever writes one output twice.
  std::vector<std::string> outputTakenBy;
  std::size_t beforeShard = 0;  // photos of the whole list
  // Names that denote a photo named before (the same name after "." and ".." are taken away,
  // or the same file): one file is one photo, taken at its first name.
  std::vector<std::string> namedAgain;
};

// The photos of `photoFolder` as listJpegFiles lists them, their outputs as the desktop names them.
RunPhotos folderPhotos(std::vector<std::string> photos, const std::string& outputFolder,
                       const std::string& photoFolder);

// Photos named one by one, in the folder run's order (pathLess). Each output keeps the photo's
// path relative to `base`, or with an empty `base` is its name alone in `outputFolder`. The two
// are compared by name: made absolute, "." and ".." taken away, links not followed. Nothing, with
// `error` naming the photo, when one lies outside `base`.
std::optional<RunPhotos> namedPhotos(std::vector<std::string> names,
                                     const std::string& outputFolder, const std::string& base,
                                     std::string& error);

// What a run says of a photo whose output an earlier photo (`first`) has: the statement, the
// output and that photo, a line each.
std::string sameOutputMessage(const std::string& output, const std::string& first);

// Why a file found with `st` is no photo to read: EISDIR for a folder, kNotRegularFile for a
// FIFO, device or socket; 0 for a regular file.
int notRegularFileError(const struct stat& st);

// Keeps only the photos of `shard`.
void keepShard(RunPhotos& photos, const Shard& shard);

// The order in which a folder run with sub-folders takes the photos: folder by folder, each
// folder's names by fileNameLess.
bool pathLess(const std::string& a, const std::string& b);

}  // namespace kov
