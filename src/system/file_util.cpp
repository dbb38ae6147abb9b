#include "system/file_util.h"

#include <atomic>
#include <cctype>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/file_claim.h"
#include "system/huge_pages.h"

namespace kov {

namespace fs = std::filesystem;

CalendarDate fileDateOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  std::tm local{};
  const std::time_t when = st.st_mtime;
  if (!::localtime_r(&when, &local)) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool nameTaken(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool folderExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return !a.empty() && !b.empty() && fs::equivalent(fs::path(a), fs::path(b), ec) && !ec;
}

bool createFolders(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(fs::path(path), ec);
  if (folderExists(path)) return true;
  errno = ec ? ec.value() : ENOTDIR;
  // A file of the folder's own name is one "of the same name" (EEXIST); ENOTDIR is left for a
  // file standing where a folder above it should be.
  struct stat st {};
  if (errno == ENOTDIR && ::stat(withoutSeparator(path).c_str(), &st) == 0 &&
      !S_ISDIR(st.st_mode))
    errno = EEXIST;
  return false;
}

bool readToEnd(int fd, std::string& bytes, std::size_t limit) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (std::size_t(n) > limit - std::min(limit, bytes.size())) {
      errno = EFBIG;
      return false;
    }
    bytes.append(buffer, std::size_t(n));
  }
}

namespace {

void closeKeepingErrno(int fd) {
  const int error = errno;
  ::close(fd);
  errno = error;
}

// Reads an opened file to its end and closes it; room is made for `expected` bytes first.
std::optional<std::string> readOpened(int fd, std::size_t expected) {
  std::string bytes;
  bool complete = false;
  try {
    bytes.reserve(expected);
    complete = readToEnd(fd, bytes);
  } catch (...) {
    ::close(fd);
    throw;
  }
  closeKeepingErrno(fd);
  if (!complete) return std::nullopt;
  return bytes;
}

}  // namespace

// Opens a regular file for reading without ever blocking: a FIFO without a writer or a device
// would hold the program for good, so the opening does not wait and anything but a regular
// file is refused (errno EISDIR for a folder, kNotRegularFile otherwise). -1 on refusal.
int openRegularFile(const std::string& path, struct stat& st) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0) {
    closeKeepingErrno(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
    return -1;
  }
  return fd;
}

std::optional<std::string> readFileBytes(const std::string& path) {
  struct stat st {};
  const int fd = openRegularFile(path, st);
  if (fd < 0) return std::nullopt;
  return readOpened(fd, std::size_t(st.st_size));
}

std::optional<std::string> readSmallFile(const std::string& path, std::size_t limit) {
  struct stat st {};
  const int fd = openRegularFile(path, st);
  if (fd < 0) return std::nullopt;
  if (std::uint64_t(st.st_size) > limit) {
    ::close(fd);
    errno = EFBIG;
    return std::nullopt;
  }
  std::optional<std::string> bytes = readOpened(fd, std::size_t(st.st_size));
  // Grown past the limit since the size was taken: refused all the same.
  if (bytes && bytes->size() > limit) {
    errno = EFBIG;
    return std::nullopt;
  }
  return bytes;
}

std::optional<FileBytes> readFileBuffer(const std::string& path) {
  struct stat st {};
  const int fd = openRegularFile(path, st);
  if (fd < 0) return std::nullopt;
  const std::size_t capacity = std::size_t(st.st_size);
  FileBytes file;
  try {
    file.data = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
  } catch (...) {
    ::close(fd);
    throw;
  }
  preferHugePages(file.data.get(), capacity);
  while (file.size < capacity) {
    const ssize_t n = ::read(fd, file.data.get() + file.size, capacity - file.size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      closeKeepingErrno(fd);
      return std::nullopt;
    }
    if (n == 0) break;  // shortened since it was opened
    file.size += std::size_t(n);
  }
  ::close(fd);
  return file;
}

namespace {

// Long and with the program's name, so that no file of the user's is taken for one of ours.
// A temporary file is named by the mark alone, hidden and of fixed length, so that an output
// whose name is as long as the file system allows can still be written and replaced; files
// "NAME.kovanta-tmp-XXXXXX" left by earlier versions are recognised too.
constexpr std::string_view kTemporaryMark = ".kovanta-tmp-";
constexpr std::size_t kTemporarySuffix = 6;  // the XXXXXX of mkstemp

std::string folderPart(const std::string& path) {
  const std::size_t slash = path.rfind(kPathSeparator);
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string(1, kPathSeparator) : path.substr(0, slash);
}

// "FOLDER/.kovanta-tmp-XXXXXX", for mkstemp.
std::string temporaryPattern(const std::string& path) {
  return joinPath(folderPart(path), std::string(kTemporaryMark) + "XXXXXX");
}

// A file being written: without a name (O_TMPFILE) where the file system allows it, so that a
// killed process leaves nothing behind; else under a temporary name beside the target. Either
// way the writer holds a lock on it, by which removeStaleTemporaryFiles tells a file still
// being written from one a killed process left.
struct TemporaryFile {
  int fd = -1;
  std::string name;  // empty while the file has none
};

std::atomic<bool> namelessAllowed{true};

bool openTemporary(const std::string& path, TemporaryFile& temp) {
  const std::string folder = folderPart(path);
#ifdef O_TMPFILE
  // The link that names the finished file goes through /proc.
  static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
  if (linkable && namelessAllowed.load(std::memory_order_relaxed)) {
    temp.fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (temp.fd >= 0) {
      ::flock(temp.fd, LOCK_EX | LOCK_NB);
      return true;
    }
    // Unsupported by the file system: fall back to a name. Anything else is the real failure.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
  }
#endif
  temp.name = temporaryPattern(path);
  temp.fd = ::mkostemp(temp.name.data(), O_CLOEXEC);
  if (temp.fd < 0) return false;
  ::flock(temp.fd, LOCK_EX | LOCK_NB);
  // mkstemp makes the file private; give it the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(temp.fd, 0666 & ~mask) != 0) {
    const int error = errno;
    ::close(temp.fd);
    ::unlink(temp.name.c_str());
    errno = error;
    return false;
  }
  return true;
}

// Gives the finished file its place. Replacing: a nameless file first gets a temporary name (a
// link cannot replace an existing file), locked as it is, then is renamed over the target.
// Keeping: the link (or a rename that replaces nothing) is the check and the placing at once,
// so a file that appeared after any earlier look stays.
bool placeTemporary(TemporaryFile& temp, const std::string& path, Existing existing) {
  const std::string procPath = "/proc/self/fd/" + std::to_string(temp.fd);
  if (existing == Existing::Keep) {
    if (temp.name.empty())
      return ::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
    return renameNoReplace(temp.name, path);
  }
  if (temp.name.empty()) {
    for (int attempt = 0; attempt < 100 && temp.name.empty(); ++attempt) {
      std::string candidate = temporaryPattern(path);
      // mkstemp chooses a free name; the file it makes is replaced by the link at once.
      const int probe = ::mkostemp(candidate.data(), O_CLOEXEC);
      if (probe < 0) return false;
      ::close(probe);
      ::unlink(candidate.c_str());
      if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0)
        temp.name = candidate;
      else if (errno != EEXIST)
        return false;
    }
    if (temp.name.empty()) return false;
  }
  return ::rename(temp.name.c_str(), path.c_str()) == 0;
}

bool isOurTemporaryName(std::string_view name) {
  const std::size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos) return false;
  const std::string_view suffix = name.substr(mark + kTemporaryMark.size());
  if (suffix.size() != kTemporarySuffix) return false;
  for (const char c : suffix)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

void allowNamelessTemporaryFiles(bool allowed) {
  namelessAllowed.store(allowed, std::memory_order_relaxed);
}

bool renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: the small race is the lesser harm.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool writeFileAtomic(const std::string& path, std::string_view bytes, Existing existing) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  if (folderExists(path)) {
    errno = EISDIR;
    return false;
  }
  TemporaryFile temp;
  if (!openTemporary(path, temp)) return false;
  bool ok = true;
  int failure = 0;  // the errno of the first step that failed
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (ok && left > 0) {
    const ssize_t n = ::write(temp.fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure = n < 0 ? errno : ENOSPC;
      ok = false;
      break;
    }
    p += n;
    left -= std::size_t(n);
  }
  auto step = [&](bool done) {
    if (ok && !done) {
      failure = errno;
      ok = false;
    }
  };
  if (ok) step(::fsync(temp.fd) == 0);
  if (ok) step(placeTemporary(temp, path, existing));
  if (::close(temp.fd) != 0 && ok) step(false);
  if (!ok) {
    if (!temp.name.empty()) ::unlink(temp.name.c_str());
    errno = failure;
  }
  return ok;
}

bool folderWritable(const std::string& folder) {
  TemporaryFile temp;
  if (!openTemporary(joinPath(folder, "kovanta-probe"), temp)) return false;
  ::close(temp.fd);
  if (!temp.name.empty()) ::unlink(temp.name.c_str());
  return true;
}

int removeStaleTemporaryFiles(const std::string& folder) {
  int removed = 0;
  std::error_code ec;
  // This folder only: a run cleans where it writes, never what lies below.
  auto it = fs::directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    const std::string fileName = entry.path().filename().string();
    const bool claim = FileClaim::isClaimFileName(fileName);
    if (!isOurTemporaryName(fileName) && !claim) continue;
    const std::string name = entry.path().string();
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st {};
    // Ours is a regular file of this user with no other name; a file still locked is being
    // written (or its output made) by a run in progress.
    // A claim of ours is empty as well.
    const bool ours = ::fstat(fd, &st) == 0 &&
                      (claim ? FileClaim::isLeftClaim(st)
                             : S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid());
    if (ours && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(name.c_str()) == 0) ++removed;
    ::close(fd);
  }
  return removed;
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
      return "フォルダがありません。";
    case ENOTDIR:
      return "途中にフォルダではなくファイルがあります。";
    case EEXIST:
      return "同じ名前のファイルがあります。";
    case EISDIR:
      return "同じ名前のフォルダがあります。";
    case ENAMETOOLONG:
      return "名前が長すぎます。";
    default:
      return std::strerror(error);
  }
}

std::string readErrorText(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "読み取りが許可されていません。";
    case ENOENT:
    case ENOTDIR:
      return "ファイルがありません。";
    case EISDIR:
      return "ファイルではなくフォルダです。";
    case EIO:
      return "読み取り中にエラーが起きました。";
    case kNotRegularFile:
      return "通常のファイルではありません。";
    case EFBIG:
      return "ファイルが大きすぎます。";
    default:
      return std::strerror(error);
  }
}

std::string executableFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::current_path(ec) / "kovanta";
  std::string folder = exe.parent_path().string();
  if (!endsWithSeparator(folder)) folder += kPathSeparator;
  return folder;
}

bool endsWithSeparator(std::string_view path) {
  return !path.empty() && path.back() == kPathSeparator;
}

std::string withoutSeparator(std::string path) {
  while (path.size() > 1 && endsWithSeparator(path)) path.pop_back();
  return path;
}

int separatorAtEnd(std::string_view path) {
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
