/*
 * Wraps POSIX calls for the program's file handling: checks that tell files from folders,
 * whole-file reads, replacing writes through a temporary sibling and rename, messages for errno
 * values, and path helpers built on kPathSeparator. Failures come back as false or nullopt, never
 * as exceptions. writeFileAtomic leaves errno at its first failing step, which fileErrorText turns
 * into text.
 */
#include "platform/file_util.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kov {

namespace fs = std::filesystem;

bool fileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool folderExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool createFolders(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(fs::path(path), ec);
  // Success is judged by the folder existing afterwards, so a folder that was already there also
  // counts.
  return folderExists(path);
}

std::optional<std::string> readFileBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  struct stat st {};
  // If fstat fails, st stays zeroed, and the file is still read, just without the reserve.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  if (st.st_size > 0) bytes.reserve(std::size_t(st.st_size));
  char buffer[65536];
  // Reads until read returns 0 rather than trusting st_size, so a file that changes size meanwhile
  // is still read whole.
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    bytes.append(buffer, std::size_t(n));
  }
  ::close(fd);
  return bytes;
}

bool writeFileAtomic(const std::string& path, std::string_view bytes) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  if (folderExists(path)) {
    errno = EISDIR;
    return false;
  }
  // mkstemp swaps the six Xs for a unique suffix in the target's own folder, so the rename stays
  // on one filesystem.
  std::string temp = path + ".kovtmp-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = true;
  int failure = 0;  // the errno of the first step that failed
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (ok && left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 without an error is reported as ENOSPC.
      failure = n < 0 ? errno : ENOSPC;
      ok = false;
      break;
    }
    p += n;
    left -= std::size_t(n);
  }
  // mkstemp makes the file private; give it the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // Keeps only the first failure's errno. Later steps run only while ok, except close, which
  // always runs so the descriptor is released.
  auto step = [&](bool done) {
    if (ok && !done) {
      failure = errno;
      ok = false;
    }
  };
  // With a umask of 022 this gives 0644.
  if (ok) step(::fchmod(fd, 0666 & ~mask) == 0);
  if (ok) step(::fsync(fd) == 0);
  step(::close(fd) == 0);
  if (ok) step(::rename(temp.c_str(), path.c_str()) == 0);
  if (!ok) {
    ::unlink(temp.c_str());
    // unlink may change errno, so the saved failure is put back.
    errno = failure;
  }
  return ok;
}

bool fileReadOnly(const std::string& path) {
  return fileExists(path) && ::access(path.c_str(), W_OK) != 0;
}

std::string fileErrorText(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "書き込みが許可されていません。";
    case EROFS:
      return "読み取り専用の場所です。";
    case ENOSPC:
    case EDQUOT:
      return "ディスクの空きが足りません。";
    case EFBIG:
      return "ファイルが大きすぎます。";
    case ENOENT:
    case ENOTDIR:
      return "フォルダがありません。";
    case EISDIR:
      return "同じ名前のフォルダがあります。";
    case ENAMETOOLONG:
      return "名前が長すぎます。";
    default:
      return std::strerror(error);
  }
}

std::string executableFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // If /proc cannot be read, the current folder stands in for the executable's.
  if (ec) exe = fs::current_path(ec) / "kovanta";
  std::string folder = exe.parent_path().string();
  if (!endsWithSeparator(folder)) folder += kPathSeparator;
  return folder;
}

bool endsWithSeparator(std::string_view path) {
  return !path.empty() && path.back() == kPathSeparator;
}

int endsWithBackslash(std::string_view path) {
  if (path.empty()) return -3;
  if (path.size() >= 2048) return -2;
  return endsWithSeparator(path) ? 1 : 0;
}

std::string joinPath(std::string_view folder, std::string_view name) {
  std::string joined(folder);
  if (!joined.empty() && !endsWithSeparator(joined)) joined += kPathSeparator;
  joined += name;
  return joined;
}

}  // namespace kov
