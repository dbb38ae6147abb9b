#include "system/program_places.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "system/build_info.h"
#include "system/file_util.h"

namespace kov {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kProgramFolderName = "kovanta";

std::string asFolder(std::string path) {
  if (!path.empty() && !endsWithSeparator(path)) path += kPathSeparator;
  return path;
}

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

bool isAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

// The XDG folder given, or `fallback` under the home folder; empty when neither is usable.
std::string baseFolder(const std::string& given, const std::string& home,
                       std::string_view fallback) {
  if (isAbsolute(given)) return asFolder(given);
  if (!isAbsolute(home)) return {};
  return asFolder(joinPath(home, fallback));
}

// What follows the frame folder's name in the name of the folder it is filled in.
constexpr std::string_view kSeedingMark = ".kovtmp-";
constexpr std::size_t kMkdtempLetters = 6;

// "Frame.kovtmp-" and the six letters or digits mkdtemp chooses; nothing else.
bool isSeedingName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kMkdtempLetters || name.substr(0, prefix.size()) != prefix)
    return false;
  for (const char c : name.substr(prefix.size()))
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// The folder open as `fd` is still the one at `path`.
bool sameFolder(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Makes a new folder from `pattern` (ending in the mark) and locks it: its descriptor, which
// holds the lock until closed, or -1 with errno. A folder is locked only after mkdtemp has
// made it, so another start cleaning leftovers can take it in between; it then finds it gone
// once that start lets go, and makes another.
int makeLockedFolder(const std::string& pattern, std::string& made) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    made = pattern + std::string(kMkdtempLetters, 'X');
    if (!::mkdtemp(made.data())) return -1;
    const int fd = ::open(made.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) continue;
      const int error = errno;
      ::rmdir(made.c_str());
      errno = error;
      return -1;
    }
    // Blocks only while a cleaning start removes it. A file system without locks leaves it
    // unlocked, and there no start removes leftovers.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    if (sameFolder(fd, made)) return fd;
    ::close(fd);
  }
  errno = EAGAIN;
  return -1;
}

// Why the user's frame folder cannot serve, after seeding (`seedError`: the errno of a
// seeding that failed); none when it can.
FolderProblem frameFolderProblem(const std::string& frameFolder, int seedError) {
  const std::string folder = withoutSeparator(frameFolder);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) {
    if (errno == ENOENT) return {FolderTrouble::CannotMake, frameFolder, seedError};
    if (errno == ENOTDIR) return {FolderTrouble::CannotMake, frameFolder, ENOTDIR};  // a file above
    return {FolderTrouble::CannotRead, frameFolder, errno};
  }
  // A file of the folder's own name (EEXIST), or one above it (ENOTDIR, from stat).
  if (!S_ISDIR(st.st_mode)) return {FolderTrouble::CannotMake, frameFolder, EEXIST};
  if (::faccessat(AT_FDCWD, folder.c_str(), R_OK | X_OK, AT_EACCESS) != 0)
    return {FolderTrouble::CannotRead, frameFolder, errno};
  return {};
}

// Why kov.ini cannot be written into `settingsFolder` (made first where it is missing);
// none when it can. Nothing is made or written to find out.
FolderProblem settingsFolderProblem(const std::string& settingsFolder) {
  const std::string folder = withoutSeparator(settingsFolder);
  std::string probe = folder;
  FolderTrouble trouble = FolderTrouble::CannotWrite;
  for (;;) {
    struct stat st {};
    if (::stat(probe.c_str(), &st) == 0) {
      // A file of the folder's own name, or one where a folder above it should be.
      if (!S_ISDIR(st.st_mode))
        return {FolderTrouble::CannotMake, settingsFolder, probe == folder ? EEXIST : ENOTDIR};
      if (::faccessat(AT_FDCWD, probe.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return {};
      return {trouble, settingsFolder, errno};
    }
    if (errno != ENOENT) return {FolderTrouble::CannotMake, settingsFolder, errno};
    // Missing: made at the first close, where the nearest folder that is there allows it.
    trouble = FolderTrouble::CannotMake;
    std::string parent = fs::path(probe).parent_path().string();
    if (parent.empty() || parent == probe) return {trouble, settingsFolder, ENOENT};
    probe = std::move(parent);
  }
}

// The regular files of `folder` by name; subfolders are not designs.
std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
  }
  return names;
}

}  // namespace

UserFolders currentUserFolders() {
  UserFolders user;
  user.home = environmentValue("HOME");
  if (!isAbsolute(user.home)) {
    // No usable $HOME (a service, an emptied environment): the password entry's.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
      user.home = found->pw_dir;
  }
  user.configHome = environmentValue("XDG_CONFIG_HOME");
  user.dataHome = environmentValue("XDG_DATA_HOME");
  return user;
}

ProgramPlaces portablePlaces(std::string_view exeFolder) {
  ProgramPlaces places;
  places.mode = PlaceMode::Portable;
  places.exeFolder = asFolder(std::string(exeFolder));
  places.settingsFolder = places.exeFolder;
  places.frameFolder = asFolder(joinPath(places.exeFolder, kFrameFolderName));
  return places;
}

ProgramPlaces decideProgramPlaces(std::string_view exeFolder, const UserFolders& user) {
  ProgramPlaces places = portablePlaces(exeFolder);
  if (folderExists(withoutSeparator(places.frameFolder))) return places;

  places.mode = PlaceMode::Installed;
  places.shippedFrameFolder = asFolder(
      (fs::path(places.exeFolder) / kShippedFramesFromExecutable).lexically_normal().string());
  const std::string config = baseFolder(user.configHome, user.home, ".config");
  const std::string data = baseFolder(user.dataHome, user.home, ".local/share");
  places.settingsFolder =
      config.empty() ? std::string() : asFolder(config + std::string(kProgramFolderName));
  // Without a home the designs are read where the package put them.
  places.frameFolder = data.empty() ? places.shippedFrameFolder
                                    : asFolder(data + std::string(kProgramFolderName) +
                                               kPathSeparator + std::string(kFrameFolderName));
  return places;
}

FrameSeedResult seedFrameFolder(const ProgramPlaces& places) {
  if (places.mode == PlaceMode::Portable || places.frameFolder == places.shippedFrameFolder)
    return FrameSeedResult::NotNeeded;
  const std::string target = withoutSeparator(places.frameFolder);
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0) return FrameSeedResult::AlreadyThere;
  if (errno != ENOENT) return FrameSeedResult::Failed;  // there or not, it cannot be reached
  const std::string shipped = withoutSeparator(places.shippedFrameFolder);
  if (!folderExists(shipped)) return FrameSeedResult::NoShippedDesigns;

  const std::string parent = fs::path(target).parent_path().string();
  if (!createFolders(parent)) return FrameSeedResult::Failed;
  std::string temp;
  const int lock = makeLockedFolder(target + std::string(kSeedingMark), temp);
  if (lock < 0) return FrameSeedResult::Failed;
  const std::vector<std::string> names = filesIn(shipped);
  // mkdtemp makes the folder private; give it the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  bool ok = ::chmod(temp.c_str(), 0777 & ~mask) == 0;
  for (const std::string& name : names) {
    if (!ok) break;
    const std::optional<std::string> bytes = readFileBytes(joinPath(shipped, name));
    ok = bytes && writeFileAtomic(joinPath(temp, name), *bytes);
  }
  if (ok && renameNoReplace(temp, target)) {
    ::close(lock);
    return FrameSeedResult::Seeded;
  }
  const int error = errno;
  std::error_code ec;
  fs::remove_all(temp, ec);
  ::close(lock);
  // Another start of the program may have made it meanwhile.
  if (::lstat(target.c_str(), &st) == 0) return FrameSeedResult::AlreadyThere;
  errno = error;
  return FrameSeedResult::Failed;
}

// A seeding start holds a lock on its folder until the folder has its place, and the lock goes
// with the process, so a folder nobody holds was left by a killed start. A lock rather than an
// age: the next start cleans up at once, a slow seeding (a network home) is never taken for a
// killed one, and no clock (a file server's) decides.
int removeSeedingLeftovers(const ProgramPlaces& places) {
  if (places.mode == PlaceMode::Portable || places.frameFolder == places.shippedFrameFolder)
    return 0;
  const fs::path target(withoutSeparator(places.frameFolder));
  const std::string prefix = target.filename().string() + std::string(kSeedingMark);
  int removed = 0;
  std::error_code ec;
  // The data folder only, never below it.
  for (auto it = fs::directory_iterator(target.parent_path(), ec);
       !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!isSeedingName(name, prefix)) continue;
    const std::string path = it->path().string();
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || !S_ISDIR(named.st_mode)) continue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // Locked: another start is filling it. Where no lock can be taken (some network file
    // systems) nothing tells a killed start from a running one, so it is kept.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFolder(fd, path)) {
      std::error_code removeError;
      fs::remove_all(path, removeError);
      if (!removeError) ++removed;
    }
    ::close(fd);
  }
  return removed;
}

ProgramPlaces prepareProgramPlaces(std::string_view exeFolder, const UserFolders& user) {
  ProgramPlaces places = decideProgramPlaces(exeFolder, user);
  (void)removeSeedingLeftovers(places);
  const FrameSeedResult seeded = seedFrameFolder(places);
  const int seedError = seeded == FrameSeedResult::Failed ? errno : ENOENT;
  if (places.mode == PlaceMode::Installed && places.frameFolder != places.shippedFrameFolder &&
      seeded != FrameSeedResult::NoShippedDesigns) {
    FolderProblem problem = frameFolderProblem(places.frameFolder, seedError);
    if (problem && folderExists(withoutSeparator(places.shippedFrameFolder))) {
      places.frameFolder = places.shippedFrameFolder;
      places.frameProblem = std::move(problem);
    }
  }
  if (!places.settingsFolder.empty())
    places.settingsProblem = settingsFolderProblem(places.settingsFolder);
  return places;
}

ProgramPlaces startProgramPlaces() {
  return prepareProgramPlaces(executableFolder(), currentUserFolders());
}

}  // namespace kov
