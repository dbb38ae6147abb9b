#include "batch/folder_scan.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <utility>

#include "app/main_window_state.h"
#include "app/messages.h"
#include "app/session.h"
#include "document/photo_failure.h"
#include "frame/frame_preview.h"
#include "photo/compose.h"
#include "photo/photo_load.h"
#include "system/file_util.h"
#include "system/host.h"
#include "textdata/utf8.h"

namespace kov {

namespace {

// The simple upper case of the letters that occur in file names: Latin, Greek,
// Cyrillic, Armenian, Roman numerals, circled and full-width letters. Windows
// uses the volume's own table, which agrees with this on these letters.
char16_t upperUnit(char16_t c) {
  const auto pairUpper = [](char16_t u, bool upperIsEven) -> char16_t {
    return (u % 2 == 0) == upperIsEven ? u : char16_t(u - 1);
  };
  if (c < 0x80) return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 32);
  if (c == 0xFF) return 0x178;
  if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
    return pairUpper(c, true);
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return pairUpper(c, false);
  if (c == 0x3AC) return 0x386;
  if (c >= 0x3AD && c <= 0x3AF) return char16_t(c - 37);
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x3B1 && c <= 0x3CB) return char16_t(c - 32);
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return char16_t(c - 63);
  if (c >= 0x430 && c <= 0x44F) return char16_t(c - 32);
  if (c >= 0x450 && c <= 0x45F) return char16_t(c - 80);
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
    return pairUpper(c, true);
  if (c >= 0x4C1 && c <= 0x4CE) return pairUpper(c, false);
  if (c == 0x4CF) return 0x4C0;
  if (c >= 0x561 && c <= 0x586) return char16_t(c - 48);
  if ((c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF)) return pairUpper(c, true);
  if (c >= 0x2170 && c <= 0x217F) return char16_t(c - 16);
  if (c >= 0x24D0 && c <= 0x24E9) return char16_t(c - 26);
  if (c >= 0xFF41 && c <= 0xFF5A) return char16_t(c - 32);
  return c;
}

// The name as upper-cased UTF-16, the form NTFS orders a folder's names by. A byte that
// is not UTF-8 stands alone as a lone low surrogate.
std::u16string collationKey(std::string_view name) {
  std::u16string key;
  key.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const Utf8Char c = decodeUtf8(name, i, Utf8ErrorSpan::OneByte);
    if (!c.valid) {
      key.push_back(char16_t(0xDC00 | static_cast<unsigned char>(name[i])));
    } else if (c.codePoint >= 0x10000) {
      const char32_t offset = c.codePoint - 0x10000;
      key.push_back(char16_t(0xD800 | (offset >> 10)));
      key.push_back(char16_t(0xDC00 | (offset & 0x3FF)));
    } else {
      key.push_back(upperUnit(char16_t(c.codePoint)));
    }
    i += c.length;
  }
  return key;
}

// Whether `name` ends in `ext` (lower-case ASCII), in any case.
bool endsWith(std::string_view name, std::string_view ext) {
  if (name.size() < ext.size()) return false;
  const std::string_view end = name.substr(name.size() - ext.size());
  for (std::size_t i = 0; i < ext.size(); ++i) {
    const char c = end[i];
    if ((c >= 'A' && c <= 'Z' ? char(c + 32) : c) != ext[i]) return false;
  }
  return true;
}

bool isJpgName(std::string_view name) { return endsWith(name, ".jpg"); }

// The other names JPEG files go by, taken only when asked for.
bool isOtherJpegName(std::string_view name) {
  return endsWith(name, ".jpeg") || endsWith(name, ".jpe");
}

struct Entry {
  std::u16string key;
  std::string name;
  bool folder = false;
};

using FolderId = std::pair<dev_t, ino_t>;

// One listing: the folders searched so far, and the output folder, passed over where it lies below.
struct Walk {
  bool subfolders = false;
  bool allJpegNames = false;
  std::set<FolderId> visited;
  std::optional<FolderId> output;
};

enum class FolderRead { Read, NotRead, Output };

// Reads a folder's entries (without "." and ".."), sorted; NotRead when it cannot be read or
// was searched before, Output (entries unread) when it is the output folder. Links are followed,
// as Windows reports a link to a folder as a folder.
FolderRead readFolder(const std::string& folder, Walk& walk, std::vector<Entry>& entries) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return FolderRead::NotRead;
  struct stat st {};
  if (::fstat(::dirfd(dir), &st) != 0) {
    ::closedir(dir);
    return FolderRead::NotRead;
  }
  const FolderId id{st.st_dev, st.st_ino};
  if (walk.output == id) {
    ::closedir(dir);
    return FolderRead::Output;
  }
  if (!walk.visited.insert(id).second) {
    ::closedir(dir);
    return FolderRead::NotRead;
  }
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    bool isFolder = e->d_type == DT_DIR;
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat target {};
      isFolder = ::fstatat(::dirfd(dir), e->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
    }
    entries.push_back({collationKey(name), std::string(name), isFolder});
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.key != b.key ? a.key < b.key : a.name < b.name;
  });
  return FolderRead::Read;
}

struct FolderCounts {
  int subfolders = 0;
  int files = 0;
  int jpegs = 0;
  int passedOver = 0;
};

void listFolder(Walk& walk, const std::string& folder, std::vector<std::string>& list,
                FolderCounts& counts, PhotoList& photos) {
  // An empty path would name the root (of the current drive, on Windows): nothing to list.
  if (folder.empty()) return;
  std::vector<Entry> entries;
  const FolderRead read = readFolder(folder, walk, entries);
  if (read == FolderRead::Output) {
    // Its photos are this program's outputs: framing them again would nest a new copy in
    // every run. Counted, so the user hears where photos kept there went.
    // A walk of its own, so that what it reaches stays to be searched where the photos are.
    Walk inner{walk.subfolders, walk.allJpegNames, walk.visited, std::nullopt};
    FolderCounts inside;
    std::vector<std::string> outputs;
    listFolder(inner, folder, outputs, inside, photos);
    photos.outputFolderPassedOver = folder;
    photos.outputFolderPhotoCount = inside.jpegs;
    return;
  }
  if (read != FolderRead::Read) return;
  const std::string prefix = separatorAtEnd(folder) == 1 ? folder : folder + kPathSeparator;
  for (const Entry& e : entries) {
    if (e.folder) {
      ++counts.subfolders;
      if (walk.subfolders) listFolder(walk, prefix + e.name, list, counts, photos);
    } else {
      ++counts.files;
      const bool other = isOtherJpegName(e.name);
      if (isJpgName(e.name) || (other && walk.allJpegNames)) {
        list.push_back(prefix + e.name);
        ++counts.jpegs;
      } else if (other) {
        ++counts.passedOver;
      }
    }
  }
}

void resetCounts(MainWindowState& state) {
  state.photos.subfolderCount = 0;
  state.photos.fileCount = 0;
  state.photos.jpegCount = 0;
  state.photos.passedOverCount = 0;
  state.photos.outputFolderPassedOver.clear();
  state.photos.outputFolderPhotoCount = 0;
}

void showMessage(MainWindowState& state, Host& host, std::string_view text) {
  host.message(text, state.windowCaption, Buttons::Ok, Icon::None);
}

}  // namespace

bool fileNameLess(std::string_view a, std::string_view b) {
  const std::u16string ka = collationKey(a);
  const std::u16string kb = collationKey(b);
  return ka != kb ? ka < kb : a < b;
}

void listJpegFiles(MainWindowState& state, const std::string& folder,
                   std::vector<std::string>& list) {
  Walk walk;
  walk.subfolders = state.controls.searchSubfolders;
  walk.allJpegNames = state.controls.allJpegNames;
  struct stat output {};
  struct stat root {};
  const std::string& outputFolder = state.controls.outputFolder;
  if (!outputFolder.empty() && ::stat(outputFolder.c_str(), &output) == 0 &&
      S_ISDIR(output.st_mode) && ::stat(folder.c_str(), &root) == 0 &&
      (output.st_dev != root.st_dev || output.st_ino != root.st_ino))
    walk.output = FolderId{output.st_dev, output.st_ino};
  FolderCounts counts;
  listFolder(walk, folder, list, counts, state.photos);
  state.photos.subfolderCount += counts.subfolders;
  state.photos.fileCount += counts.files;
  state.photos.jpegCount += counts.jpegs;
  state.photos.passedOverCount += counts.passedOver;
}

void countFolder(MainWindowState& state, const std::string& folder) {
  resetCounts(state);
  std::vector<std::string> list;
  listJpegFiles(state, folder, list);
}

std::string folderCountsText(const MainWindowState& state) {
  char text[128];
  std::snprintf(text, sizeof text, "サブフォルダ数 %d  全ファイル数 %d   JPEGファイル数 %d",
                state.photos.subfolderCount, state.photos.fileCount, state.photos.jpegCount);
  return text;
}

void showFolderCounts(MainWindowState& state, Host& host) {
  state.controls.statusPanels[0] = folderCountsText(state);
  host.setStatusText(0, state.controls.statusPanels[0]);
}

BuildResult buildPhotoList(MainWindowState& state, Host& host) {
  if (state.controls.photoFolder.empty()) {
    showMessage(state, host, kNoPhotoFolderMessage);
    return BuildResult::NoPhotoFolder;
  }
  if (state.controls.frameImagePath.empty() || state.frame.width <= 0 || state.frame.height <= 0) {
    showMessage(state, host, kNoFrameMessage);
    return BuildResult::NoFrame;
  }
  resetCounts(state);
  state.photos.paths.clear();
  std::vector<std::string> list;
  listJpegFiles(state, state.controls.photoFolder, list);
  if (state.photos.jpegCount <= 0) {
    // Photos named *.jpeg are what a user means by JPEG files too: say where they went.
    const int passedOver = state.photos.passedOverCount;
    showMessage(state, host,
                passedOver > 0 ? std::string(kNoJpegMessage) + "\n\n" +
                                     passedOverText(passedOver, kHowToTakeOtherJpegNames)
                               : std::string(kNoJpegMessage));
    return BuildResult::NoJpeg;
  }
  state.photos.paths = std::move(list);
  return BuildResult::Ok;
}

LoadResult loadFirstPhoto(Session& session) {
  auto& [state, dialogs, host] = session;
  state.photos.index = 0;
  if (state.photos.paths.empty()) return LoadResult::EmptyPath;
  const LoadResult result = loadPhoto(state, host, state.photos.paths.front());
  if (result == LoadResult::Ok) {
    refreshPhotoPreview(session);
    enableProcessingButtons(state.controls.buttons);
  } else if (result == LoadResult::DecodeFailed) {
    // The processing buttons stay off: the user is told which photo and why.
    host.message(withPathAndReason(kFirstPhotoUnreadableMessage, state.photos.paths.front(),
                                   state.photos.loadFailure.reason),
                 state.windowCaption, Buttons::Ok, Icon::None);
  }
  return result;
}

}  // namespace kov
