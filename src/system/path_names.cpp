/*
 * Splits a path at its last kPathSeparator using string operations only, where a name's extension
 * starts at its last dot.
 */
#include "system/path_names.h"

#include "system/file_util.h"

namespace kov {

namespace {

std::size_t lastSeparator(const std::string& path) { return path.rfind(kPathSeparator); }

}  // namespace

std::string folderOf(const std::string& path) {
  const std::size_t sep = lastSeparator(path);
  if (sep == std::string::npos) return {};
  // A file directly under the root keeps the root: "/x" gives "/" rather than an empty folder.
  if (sep == 0) return std::string(1, kPathSeparator);
  return path.substr(0, sep);
}

std::string fileNameOf(const std::string& path) {
  const std::size_t sep = lastSeparator(path);
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string baseName(const std::string& path) {
  std::string name = fileNameOf(path);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

std::string replaceExtension(const std::string& path, std::string_view extension) {
  const std::size_t sep = lastSeparator(path);
  const std::size_t dot = path.rfind('.');
  std::string result = path;
  // A dot before the last separator belongs to a folder, so "a.b/c" gets the extension appended
  // instead of being cut back to "a".
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) result.erase(dot);
  result += extension;
  return result;
}

}  // namespace kov
