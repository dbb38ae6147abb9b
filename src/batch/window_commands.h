#pragma once
// The main window's own commands that need no widgets: its first showing,
// "新規作成", a change of its size and its closing. The desktop program calls
// them from its window events; the window only shows what they leave.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_settings.h"

namespace kov {

struct MainWindowState;
struct ProgramPlaces;
struct Session;

inline constexpr std::string_view kChooseFrameFirstMessage = "枠ファイルを最初に選択してください。";
inline constexpr std::string_view kNewWorkQuestion =
    "新規作成して宜しいですか？\n現在の画像フォルダ設定などが初期化されます。";

// "frame001.ini" in the frame folder and "kov.ini" in the settings folder (next to the
// executable when portable; empty when an installed program finds no home folder).
std::string defaultFramePath(const MainWindowState& state);
std::string settingsFilePath(const MainWindowState& state);

// The first showing, before the window is drawn: kov.ini read into the
// settings, the window placed on `screens` (state.controls.window*). The errno of a
// kov.ini that is there but cannot be read (it is then read as an empty one), else 0.
int readSettingsAtFirstShow(Session& session, const ScreenAreas& screens);
// What the user's folders could not be at start, a message each: the trouble, the folder and
// the reason on lines of their own, and for the frame folder what is read instead.
std::vector<std::string> placeProblemMessages(const ProgramPlaces& places);
// The first showing, once the window is drawn: the place problems told, then the default
// frame loaded and drawn, or the request to choose one.
void loadDefaultFrameAtFirstShow(Session& session);
// Closing: kov.ini written with the window's place and the settings. False when it could
// not be written, which is told unless the start told already that settings are not kept;
// closing goes on regardless.
bool writeSettingsAtClose(Session& session);

// "新規作成": asks, then empties the folders and the photo list and loads the
// default frame again.
void newWorkCommand(Session& session);

// A size the window asks for: the size allowed, nothing while a command runs.
std::optional<WindowRect> allowedWindowSize(const MainWindowState& state, int width, int height,
                                            bool visible);

// Where the resizable controls go for a client size (at least the design size).
struct MainWindowLayout {
  int exitButtonLeft = 0;
  int previewAreaWidth = 0;  // outer size of the scroll box
  int previewAreaHeight = 0;
  int progressBarWidth = 0;
  int progressBarTop = 0;
};
inline constexpr int kPreviewAreaLeft = 8;
inline constexpr int kPreviewAreaTop = 112;
inline constexpr int kPreviewAreaBorder = 2;
inline constexpr int kProgressBarLeft = 8;
MainWindowLayout layoutForClientSize(int clientWidth, int clientHeight);

// After the preview area got a new client size: the frame and the photo in hand
// reloaded and drawn for it. Nothing while a command runs, or when the frame
// file is gone (the old preview stays).
void previewAreaResized(Session& session, int clientWidth, int clientHeight);

}  // namespace kov
