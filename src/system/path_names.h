#pragma once
// Taking a path's names apart, without touching the disk.

#include <string>
#include <string_view>

namespace kov {

// The path with its extension (from the last dot of the last name) replaced.
std::string replaceExtension(const std::string& path, std::string_view extension);
// The last name of a path, with its extension.
std::string fileNameOf(const std::string& path);
// The last name of a path without its extension.
std::string baseName(const std::string& path);
// The folder part of a path, without its trailing separator; empty when none.
std::string folderOf(const std::string& path);

}  // namespace kov
