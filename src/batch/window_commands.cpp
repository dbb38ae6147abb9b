#include "batch/window_commands.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "app/messages.h"
#include "app/session.h"
#include "frame/frame_load.h"
#include "frame/frame_preview.h"
#include "frame/temporary_captions.h"
#include "photo/compose.h"
#include "photo/photo_load.h"
#include "system/file_util.h"
#include "system/host.h"

namespace kov {

std::string defaultFramePath(const MainWindowState& state) {
  return state.places.frameFolder + std::string(kDefaultFrameFileName);
}

std::string settingsFilePath(const MainWindowState& state) {
  if (state.places.settingsFolder.empty()) return {};
  return state.places.settingsFolder + kSettingsFileName;
}

int readSettingsAtFirstShow(Session& session, const ScreenAreas& screens) {
  MainWindowState& state = session.state;
  state.starting = false;
  int readError = 0;
  applyAppSettings(readAppSettings(settingsFilePath(state), &readError), screens, state,
                   session.dialogs.settings);
  return readError;
}

std::vector<std::string> placeProblemMessages(const ProgramPlaces& places) {
  std::vector<std::string> messages;
  if (const FolderProblem& p = places.frameProblem) {
    const bool reading = p.trouble == FolderTrouble::CannotRead;
    messages.push_back(
        withPathAndReason(reading ? kCannotReadFrameFolderMessage : kCannotMakeFrameFolderMessage,
                          p.folder, reading ? readErrorText(p.error) : fileErrorText(p.error)) +
        "\n" + std::string(kShippedFramesInUseMessage));
  }
  if (const FolderProblem& p = places.settingsProblem)
    messages.push_back(
        withPathAndReason(kCannotKeepSettingsMessage, p.folder, fileErrorText(p.error)));
  return messages;
}

void loadDefaultFrameAtFirstShow(Session& session) {
  auto& [state, dialogs, host] = session;
  host.pumpEvents();  // the window is drawn before the frame loads
  for (const std::string& text : placeProblemMessages(state.places))
    host.message(text, state.windowCaption, Buttons::Ok, Icon::Warning);
  // The name list of the last session; one gone meanwhile is said once.
  if (!dialogs.settings.nameListPath().empty())
    (void)useNameList(session, dialogs.settings.nameListPath());
  state.controls.scrollX = 0;
  state.controls.scrollY = 0;
  const bool accepted =
      loadFrameIntoWindow(session, defaultFramePath(state)) == FrameLoadResult::Ok;
  // frameFilePath stays the file actually accepted (none: empty), so a resize
  // never reloads a frame that was not taken.
  host.setBusyCursor(true);
  if (accepted) {
    drawFramePreview(session);
    tellReplacedFaces(session);
  } else
    host.message(kChooseFrameFirstMessage, state.windowCaption, Buttons::Ok, Icon::Information);
  host.setBusyCursor(false);
  state.busy = false;
}

bool writeSettingsAtClose(Session& session) {
  const MainWindowState& state = session.state;
  const std::string path = settingsFilePath(state);
  if (path.empty()) return false;  // no home folder: nowhere to keep them, as the start knew
  // An installed program's settings folder is made at the first close.
  if (createFolders(state.places.settingsFolder) &&
      writeAppSettings(path, session.dialogs.settings, state))
    return true;
  const int error = errno;
  if (!state.places.settingsProblem)
    session.host.message(withPathAndReason(kCannotKeepSettingsMessage, path, fileErrorText(error)),
                         state.windowCaption, Buttons::Ok, Icon::Warning);
  return false;
}

void newWorkCommand(Session& session) {
  auto& [state, dialogs, host] = session;
  if (host.message(kNewWorkQuestion, state.windowCaption, Buttons::YesNo, Icon::Question) !=
      Answer::Yes) {
    state.busy = false;
    return;
  }
  state.busy = true;
  WorkImage black(std::max(state.preview.width, 1), std::max(state.preview.height, 1));
  host.showPicture(PictureTarget::FramePreview, black);
  host.showPicture(PictureTarget::Overlay, black);
  state.controls.photoFolder.clear();
  state.controls.outputFolder.clear();
  state.pictures.photoBitmap.reset(1, 1);
  state.pictures.photoPreviewBitmap.reset(1, 1);
  state.photos.loadedPath.clear();
  state.captionsChangedTemporarily = false;
  state.photos.paths.clear();
  disableProcessingButtons(state.controls.buttons);
  state.controls.progress = 0;
  host.setProgress(0);
  // The counts and the path of the work that is gone.
  for (int panel : {0, 1}) {
    state.controls.statusPanels[panel].clear();
    host.setStatusText(panel, "");
  }
  state.overwriteConfirmed = false;
  state.busy = false;
  if (loadFrameIntoWindow(session, defaultFramePath(state)) == FrameLoadResult::Ok) {
    drawFramePreview(session);
    tellReplacedFaces(session);
  }
  state.busy = false;
}

std::optional<WindowRect> allowedWindowSize(const MainWindowState& state, int width, int height,
                                            bool visible) {
  if (state.busy) return std::nullopt;
  WindowRect r{state.controls.windowLeft, state.controls.windowTop, width, height};
  if (visible) {
    r.width = std::max(r.width, kDesignWindowWidth);
    r.height = std::max(r.height, kDesignWindowHeight);
  }
  if (state.starting) {
    r.width = kDesignWindowWidth;
    r.height = kDesignWindowHeight;
  }
  return r;
}

MainWindowLayout layoutForClientSize(int clientWidth, int clientHeight) {
  MainWindowLayout l;
  l.exitButtonLeft = clientWidth - 120;
  l.previewAreaWidth = clientWidth - 24;
  l.previewAreaHeight = clientHeight - kPreviewAreaTop - 65;
  l.progressBarWidth = clientWidth - 2 * kProgressBarLeft;
  l.progressBarTop = kPreviewAreaTop + l.previewAreaHeight + 2;
  return l;
}

void previewAreaResized(Session& session, int clientWidth, int clientHeight) {
  auto& [state, dialogs, host] = session;
  state.controls.previewAreaWidth = clientWidth;
  state.controls.previewAreaHeight = clientHeight;
  if (state.busy || state.frameFilePath.empty() || !fileExists(state.frameFilePath)) return;
  state.busy = true;
  // The reload fits the frame to the new size; the captions in force (temporary ones, or
  // the editor's kept without saving) stay what the outputs will use.
  const std::array<CaptionSettings, 3> captions = dialogs.captionStore.captions;
  const std::array<std::string, 3> temporaryTexts = dialogs.temporaryCaptionTexts;
  const bool changedTemporarily = state.captionsChangedTemporarily;
  if (loadFrameIntoWindow(session, state.frameFilePath) == FrameLoadResult::Ok) {
    dialogs.captionStore.captions = captions;
    dialogs.temporaryCaptionTexts = temporaryTexts;
    state.captionsChangedTemporarily = changedTemporarily;
  }
  drawFramePreview(session);
  if (state.photos.paths.empty()) {
    redrawCaptionPreviews(session, 2);  // Title and Date, as the window always did
  } else if (std::size_t(state.photos.index) < state.photos.paths.size()) {
    // The photo held is fitted anew rather than decoded again: the same pixels, and
    // dragging the border stays fluid.
    if (refitPhoto(state, host, state.photos.paths[std::size_t(state.photos.index)]) ==
        LoadResult::Ok)
      refreshPhotoPreview(session);
  }
  state.busy = false;
}

}  // namespace kov
