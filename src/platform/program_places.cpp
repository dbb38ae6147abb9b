#include "platform/program_places.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/build_info.h"
#include "platform/file_util.h"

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

std::string withoutSeparator(std::string path) {
  while (path.size() > 1 && endsWithSeparator(path)) path.pop_back();
  return path;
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
  const std::string shipped = withoutSeparator(places.shippedFrameFolder);
  if (!folderExists(shipped)) return FrameSeedResult::NoShippedDesigns;

  const std::string parent = fs::path(target).parent_path().string();
  if (!createFolders(parent)) return FrameSeedResult::Failed;
  std::string temp = target + ".kovtmp-XXXXXX";
  if (!::mkdtemp(temp.data())) return FrameSeedResult::Failed;
  // mkdtemp makes the folder private; give it the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  bool ok = ::chmod(temp.c_str(), 0777 & ~mask) == 0;
  for (const std::string& name : filesIn(shipped)) {
    if (!ok) break;
    const std::optional<std::string> bytes = readFileBytes(joinPath(shipped, name));
    ok = bytes && writeFileAtomic(joinPath(temp, name), *bytes);
  }
  if (ok && renameNoReplace(temp, target)) return FrameSeedResult::Seeded;
  std::error_code ec;
  fs::remove_all(temp, ec);
  // Another start of the program may have made it meanwhile.
  return ::lstat(target.c_str(), &st) == 0 ? FrameSeedResult::AlreadyThere
                                           : FrameSeedResult::Failed;
}

ProgramPlaces startProgramPlaces() {
  const ProgramPlaces places = decideProgramPlaces(executableFolder(), currentUserFolders());
  // A folder that cannot be made leaves the default frame missing, and the window asks
  // for a frame as it does whenever the default one is gone.
  (void)seedFrameFolder(places);
  return places;
}

}  // namespace kov
