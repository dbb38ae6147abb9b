#pragma once
// --files-from: the names of the photos to take, read from a file or standard input.

#include <string>
#include <vector>

namespace kov {

// Appends the names `source` holds ("-": standard input), one a line (a CR before the line
// break is dropped) or, with `nulSeparated`, each ended by a NUL; empty names are passed over.
// False with `error` saying why when it cannot be read, or when a line holds a NUL (no file
// has such a name: the list was meant for -0).
bool readPhotoNames(const std::string& source, bool nulSeparated, std::vector<std::string>& names,
                    std::string& error);

}  // namespace kov
