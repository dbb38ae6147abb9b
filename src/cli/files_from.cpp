/*
 * Reads a whole photo list into memory from a file or standard input, then splits it on line
 * breaks or NULs and appends the names to whatever `names` already holds. Reading and checking
 * finish before any name is appended, so a failed read or a refused list leaves `names` untouched.
 */
#include "cli/files_from.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

#include "system/file_util.h"

namespace kov {

bool readPhotoNames(const std::string& source, bool nulSeparated, std::vector<std::string>& names,
                    std::string& error) {
  const bool standardInput = source == "-";
  const int fd = standardInput ? STDIN_FILENO : ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  std::string bytes;
  // Lists are of thousands of names, a megabyte or so; /dev/zero or a runaway pipe is refused.
  constexpr std::size_t kListLimit = 128 << 20;
  const bool read = fd >= 0 && readToEnd(fd, bytes, kListLimit);
  // errno is taken at once, before close() can change it; when open() failed, fd is negative and
  // this is open's error.
  const int readError = errno;
  // Standard input is never closed; only a descriptor opened here is.
  if (fd >= 0 && !standardInput) ::close(fd);
  const std::string shown = standardInput ? "標準入力 (standard input)" : source;
  if (!read) {
    error = "写真の一覧を読み込めません (cannot read the photo list): " + shown + "\n" +
            readErrorText(readError);
    return false;
  }
  const char separator = nulSeparated ? '\0' : '\n';
  if (!nulSeparated && bytes.find('\0') != std::string::npos) {
    error =
        "写真の一覧に NUL 文字があります。NUL 区切りの一覧は -0 で読みます (the photo list "
        "holds a NUL; a NUL-separated list needs -0): " +
        shown;
    return false;
  }
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const std::size_t end = rest.find(separator);
    std::string_view name = rest.substr(0, end);
    // With no separator left, the last piece is the whole rest, so a list without a final line
    // break still gives its last name: "a\nb" gives "a" and then "b".
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Only line-separated lists drop a trailing CR, so "a\r\n" gives "a"; in a NUL-separated list
    // a CR stays part of the name.
    if (!nulSeparated && !name.empty() && name.back() == '\r') name.remove_suffix(1);
    if (!name.empty()) names.emplace_back(name);
  }
  return true;
}

}  // namespace kov
