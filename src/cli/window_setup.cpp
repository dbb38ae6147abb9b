#include "cli/window_setup.h"

#include "app/app_settings.h"
#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "app/session.h"
#include "batch/window_commands.h"
#include "frame/frame_load.h"
#include "platform/file_util.h"
#include "platform/host.h"
#include "platform/program_places.h"

namespace kov {

namespace {

// Where the window would be placed does not matter here; only the settings do.
const ScreenAreas kNoScreen{{0, 0, kDesignWindowWidth, kDesignWindowHeight}};

}  // namespace

bool startWindow(Session& session, int* settingsError) {
  auto& [state, dialogs, host] = session;
  if (!constructMainWindow(state, host, startProgramPlaces())) return false;
  const int error = readSettingsAtFirstShow(session, kNoScreen);
  if (settingsError) *settingsError = error;
  return true;
}

bool loadFrame(Session& session, const std::string& path) {
  auto& [state, dialogs, host] = session;
  if (!fileExists(path)) {
    host.message(path + ": 枠ファイルがありません。(frame file not found)", "", Buttons::Ok,
                 Icon::None);
    return false;
  }
  return loadFrameIntoWindow(session, path) == FrameLoadResult::Ok;
}

}  // namespace kov
