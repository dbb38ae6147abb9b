#include "cli/window_setup.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include "app/app_settings.h"
#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "app/messages.h"
#include "app/session.h"
#include "batch/window_commands.h"
#include "cli/terminal.h"
#include "document/frame_file.h"
#include "frame/frame_load.h"
#include "system/file_util.h"
#include "system/host.h"
#include "system/program_places.h"

namespace kov {

namespace {

// Where the window would be placed does not matter here; only the settings do.
const ScreenAreas kNoScreen{{0, 0, kDesignWindowWidth, kDesignWindowHeight}};

// A message of the window's on one line of standard error, for logs read line by line.
void tellOnOneLine(std::string text) {
  for (char& c : text)
    if (c == '\n') c = ' ';
  const std::string line = "kovanta-batch: " + terminalSafe(text, false) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

bool startWindowWithoutScreen(Session& session, int* settingsError) {
  auto& [state, dialogs, host] = session;
  if (!constructMainWindow(state, host, startProgramPlaces())) return false;
  // Said once, and the command goes on with the shipped designs or without keeping settings.
  for (const std::string& text : placeProblemMessages(state.places)) tellOnOneLine(text);
  const int error = readSettingsAtFirstShow(session, kNoScreen);
  if (settingsError) *settingsError = error;
  return true;
}

bool loadFrame(Session& session, const std::string& path) {
  auto& [state, dialogs, host] = session;
  struct stat st {};
  const int error = ::stat(path.c_str(), &st) == 0 ? 0 : errno;
  if (error != 0 && error != ENOENT && error != ENOTDIR) {
    // There may be a file, but it cannot be reached (a folder on its way is closed to us).
    host.message(withPathAndReason(kFrameFileUnreadableMessage, path, readErrorText(error)), "",
                 Buttons::Ok, Icon::None);
    return false;
  }
  if (!fileExists(path)) {
    host.message(path + ": 枠ファイルがありません。(frame file not found)", "", Buttons::Ok,
                 Icon::None);
    return false;
  }
  return loadFrameIntoWindow(session, path) == FrameLoadResult::Ok;
}

}  // namespace kov
