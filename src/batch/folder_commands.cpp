#include "batch/folder_commands.h"

#include <dirent.h>
#include <optional>

#include "app/main_window_state.h"
#include "app/session.h"
#include "batch/folder_scan.h"
#include "batch/output_folder.h"
#include "photo/photo_load.h"
#include "system/file_util.h"
#include "system/host.h"

namespace kov {

namespace {

// Windows made the chosen folder the current one and gave up when it could not.
// The core leaves the process's folder alone and asks what that asked: that the
// folder is there and can be listed.
bool folderUsable(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  ::closedir(dir);
  return true;
}

// The browser's folder, or nothing when it was cancelled or cannot be used.
// The browser starts at `field`'s folder.
std::optional<std::string> chooseUsableFolder(MainWindowState& state, Host& host,
                                              const std::string& field) {
  std::optional<std::string> chosen = host.chooseFolder(field);
  // One byte is no folder on Windows; here the root "/" is one.
  if (!chosen || chosen->empty() || (chosen->size() == 1 && chosen->front() != kPathSeparator))
    return std::nullopt;
  if (!folderUsable(*chosen)) {
    host.message(kUnusableFolderMessage, state.windowCaption, Buttons::Ok, Icon::None);
    return std::nullopt;
  }
  return chosen;
}

void proposeOutputFolder(MainWindowState& state) {
  if (state.controls.outputFolder.empty())
    state.controls.outputFolder =
        proposedOutputFolder(state.controls.photoFolder, state.outputFolderPrefix);
}

// Builds the list and shows its first photo, as "写真選択" and a drop do.
void rebuildAndShowFirst(Session& session) {
  auto& [state, dialogs, host] = session;
  (void)buildPhotoList(state, host);  // a refusal is reported; whatever list is left is shown
  state.controls.progress = 0;
  host.setProgress(0);
  if (loadFirstPhoto(session) == LoadResult::Ok) {
    state.controls.statusPanels[1] = state.photos.paths.front();
    host.setStatusText(1, state.controls.statusPanels[1]);
  }
}

}  // namespace

BrowseResult browsePhotoFolder(MainWindowState& state, Host& host) {
  const std::optional<std::string> chosen =
      chooseUsableFolder(state, host, state.controls.photoFolder);
  if (!chosen) return BrowseResult::NotTaken;
  state.controls.photoFolder = withTrailingSeparator(*chosen);
  proposeOutputFolder(state);
  countFolder(state, state.controls.photoFolder);
  showFolderCounts(state, host);
  return BrowseResult::Ok;
}

BrowseResult browseOutputFolder(MainWindowState& state, Host& host) {
  const std::optional<std::string> chosen =
      chooseUsableFolder(state, host, state.controls.outputFolder);
  if (!chosen) return BrowseResult::NotTaken;
  state.controls.outputFolder = withTrailingSeparator(*chosen);
  return BrowseResult::Ok;
}

void handleDroppedFiles(Session& session, const std::vector<std::string>& paths, bool inClientArea,
                        const FieldRect& edit2) {
  auto& [state, dialogs, host] = session;
  if (!paths.empty() && inClientArea) {
    const std::string& first = paths.front();
    countFolder(state, first);
    if (edit2.contains(state.dropPointX, state.dropPointY)) {
      state.controls.outputFolder = droppedOutputFolder(first);
      return;
    }
    state.controls.photoFolder = first;
    proposeOutputFolder(state);
    showFolderCounts(state, host);
  }
  if (state.busy) return;
  state.busy = true;
  rebuildAndShowFirst(session);
  state.busy = false;
}

void choosePhotoFolder(Session& session) {
  auto& [state, dialogs, host] = session;
  state.busy = true;
  (void)browsePhotoFolder(state, host);  // the list is rebuilt whatever the browser gave
  rebuildAndShowFirst(session);
  state.busy = false;
}

void photoFolderBrowseButton(Session& session) {
  auto& [state, dialogs, host] = session;
  if (state.busy) return;
  choosePhotoFolder(session);
}

void outputFolderBrowseButton(Session& session) {
  auto& [state, dialogs, host] = session;
  if (state.busy) return;
  state.busy = true;
  (void)browseOutputFolder(state, host);
  state.busy = false;
}

void photoFolderFieldLeft(Session& session) {
  auto& [state, dialogs, host] = session;
  if (state.busy) return;
  state.busy = true;
  if (!state.controls.photoFolder.empty()) {
    (void)buildPhotoList(state, host);  // a refusal is reported
    (void)loadFirstPhoto(session);      // a photo that does not load is not shown
  }
  state.busy = false;
}

}  // namespace kov
