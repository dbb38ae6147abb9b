/*
 * Builds the photo list of a run and each photo's output path, either from a folder listing
 * (folderPhotos) or from names given one by one (namedPhotos), and can then narrow it to one
 * shard. namedPhotos sorts the names by pathLess, moves names that repeat an earlier file into
 * namedAgain, maps each name to an output under --base or by its last part, and only then marks
 * photos whose output an earlier photo already has. The vectors paths, outputs and outputTakenBy
 * stay parallel by index, and keepShard compacts all three together. Because the marking runs on
 * the whole list before any keepShard, a clash with a photo of another shard is still seen.
 */
#include "cli/run_photos.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "batch/folder_scan.h"
#include "cli/shard.h"
#include "pipeline/save_jpeg.h"
#include "system/file_util.h"

namespace kov {

namespace {

// The parts of `path` made absolute from `current`, "." and ".." taken away by name.
std::vector<std::string> absoluteParts(std::string_view path, std::string_view current) {
  // The current folder's parts come first only for a relative path. For example, "a/../b" from
  // "/home/x" gives {home, x, b}. A ".." that goes past the root is dropped, so "/.." gives no
  // parts.
  std::vector<std::string> parts;
  const auto add = [&parts](std::string_view text) {
    while (!text.empty()) {
      // When no separator is left, find returns npos, and min clamps it so that the rest of the
      // text is the last part.
      const std::size_t end = std::min(text.find(kPathSeparator), text.size());
      const std::string_view part = text.substr(0, end);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.emplace_back(part);
      }
      // Removes the part and the separator after it; min stops at the end when the part was the
      // last one.
      text.remove_prefix(std::min(end + 1, text.size()));
    }
  };
  if (path.empty() || path.front() != kPathSeparator) add(current);
  add(path);
  return parts;
}

// A name whose last part is no file's name ("photos/", "photos/.."): it can have no output.
bool namesAFile(std::string_view name) {
  // When the name has no separator, rfind gives npos, and npos + 1 wraps to 0, so the whole name
  // is its last part; "photos/" gives an empty last part.
  const std::string_view last = name.substr(name.rfind(kPathSeparator) + 1);
  return !last.empty() && last != "." && last != "..";
}

// The keys are views into photos.outputs, so that vector must not change while the map lives. The
// first index of each output wins. For example, outputs {"o/a.jpg", "o/b.jpg", "o/a.jpg"} set
// outputTakenBy[2] to paths[0]. Empty outputs are skipped, so names without a file never mark each
// other.
void markSharedOutputs(RunPhotos& photos) {
  std::unordered_map<std::string_view, std::size_t> first;
  first.reserve(photos.outputs.size());
  for (std::size_t i = 0; i < photos.outputs.size(); ++i) {
    if (photos.outputs[i].empty()) continue;
    const auto [at, isNew] = first.emplace(photos.outputs[i], i);
    if (!isNew) photos.outputTakenBy[i] = photos.paths[at->second];
  }
}

// Keeps each file once, at its first name: a later name that is the same by name ("a.jpg",
// "./a.jpg") or the same file (a link, another path) goes into `again`.
void dropNamedAgain(std::vector<std::string>& names, std::string_view current,
                    std::vector<std::string>& again) {
  // Two checks. The first compares names after "." and ".." are taken away. The second compares
  // device and inode, so a link and its target count as one file.
  std::set<std::vector<std::string>> byName;
  std::set<std::pair<dev_t, ino_t>> files;
  std::vector<std::string> kept;
  kept.reserve(names.size());
  for (std::string& name : names) {
    bool seen = !byName.insert(absoluteParts(name, current)).second;
    struct stat st {};
    // stat follows links. The identity check runs only when the names differ and the name is an
    // existing regular file, so missing names and folders are kept once for each distinct name.
    if (!seen && namesAFile(name) && ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      seen = !files.insert({st.st_dev, st.st_ino}).second;
    (seen ? again : kept).push_back(std::move(name));
  }
  names = std::move(kept);
}

}  // namespace

bool pathLess(const std::string& a, const std::string& b) {
  std::string_view x = a, y = b;
  for (;;) {
    const std::size_t endX = x.find(kPathSeparator), endY = y.find(kPathSeparator);
    const std::string_view partX = x.substr(0, endX), partY = y.substr(0, endY);
    if (partX != partY) return fileNameLess(partX, partY);
    // The parts were equal up to here. The path that ends first sorts first, so "a" comes before
    // "a/b", and two equal paths give false.
    if (endX == std::string_view::npos || endY == std::string_view::npos)
      return endX == std::string_view::npos && endY != std::string_view::npos;
    x.remove_prefix(endX + 1);
    y.remove_prefix(endY + 1);
  }
}

// outputTakenBy stays all empty here, since no clash is marked for a folder listing. beforeShard
// records the full count before any keepShard.
RunPhotos folderPhotos(std::vector<std::string> photos, const std::string& outputFolder,
                       const std::string& photoFolder) {
  RunPhotos run;
  run.outputs.reserve(photos.size());
  for (const std::string& photo : photos)
    run.outputs.push_back(outputPathFor(outputFolder, photoFolder, photo));
  run.outputTakenBy.resize(photos.size());
  run.beforeShard = photos.size();
  run.paths = std::move(photos);
  return run;
}

std::optional<RunPhotos> namedPhotos(std::vector<std::string> names,
                                     const std::string& outputFolder, const std::string& base,
                                     std::string& error) {
  // The sort is stable, so names equal under pathLess keep their given order, and that order
  // decides which one dropNamedAgain keeps as the first.
  std::stable_sort(names.begin(), names.end(), pathLess);
  std::error_code ec;
  // On failure, current_path(ec) returns an empty path, so relative names are then taken from the
  // root.
  const std::string current = std::filesystem::current_path(ec).string();
  const std::vector<std::string> baseParts = absoluteParts(base, current);
  RunPhotos run;
  dropNamedAgain(names, current, run.namedAgain);
  run.outputs.reserve(names.size());
  for (const std::string& name : names) {
    if (!namesAFile(name)) {
      // An empty output keeps outputs aligned with paths; admit later fails such a photo as
      // missing.
      run.outputs.emplace_back();
      continue;
    }
    if (base.empty()) {
      run.outputs.push_back(joinPath(outputFolder, name.substr(name.rfind(kPathSeparator) + 1)));
      continue;
    }
    const std::vector<std::string> parts = absoluteParts(name, current);
    // Rejects the base folder itself as well as anything outside it. For example, with base
    // "photos" from "/w", "photos/2024/a.jpg" gives parts {w, photos, 2024, a.jpg} and the output
    // outputFolder/2024/a.jpg.
    if (parts.size() <= baseParts.size() ||
        !std::equal(baseParts.begin(), baseParts.end(), parts.begin())) {
      error = "写真が --base のフォルダの外にあります (a photo lies outside the --base folder): " +
              name + "\n--base " + base;
      return std::nullopt;
    }
    std::string output = outputFolder;
    for (std::size_t k = baseParts.size(); k < parts.size(); ++k)
      output = joinPath(output, parts[k]);
    run.outputs.push_back(std::move(output));
  }
  run.outputTakenBy.resize(names.size());
  run.beforeShard = names.size();
  run.paths = std::move(names);
  // This must follow the move into run.paths, because the marking reads the photos' names from it.
  markSharedOutputs(run);
  return run;
}

// Compacts the list in place and keeps list order. For example, shard 2/3 of seven photos keeps
// positions 1 and 4. beforeShard and namedAgain are left as they were.
void keepShard(RunPhotos& photos, const Shard& shard) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < photos.paths.size(); ++i) {
    if (!inShard(i, shard)) continue;
    if (kept != i) {
      photos.paths[kept] = std::move(photos.paths[i]);
      photos.outputs[kept] = std::move(photos.outputs[i]);
      photos.outputTakenBy[kept] = std::move(photos.outputTakenBy[i]);
    }
    ++kept;
  }
  photos.paths.resize(kept);
  photos.outputs.resize(kept);
  photos.outputTakenBy.resize(kept);
}

std::string sameOutputMessage(const std::string& output, const std::string& first) {
  return "前の写真と出力ファイルが同じになるため、保存しません。\n" + output + "\n" + first;
}

int notRegularFileError(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return 0;
  return S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
}

}  // namespace kov
