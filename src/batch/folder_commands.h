#pragma once
// Choosing the photo folder and the output folder: the folder browsers, folders
// dropped onto the window, typing into the photo folder field, and the commands behind them.

#include <string>
#include <string_view>
#include <vector>

namespace kov {

class Host;
struct Session;
struct DialogValues;
struct MainWindowState;

inline constexpr std::string_view kUnusableFolderMessage =
    "入力フォルダの指定が無効か使用不能です。";

enum class BrowseResult {
  Ok = 0,
  NotTaken = -1,  // cancelled, or the folder cannot be used (message shown)
};

// The folder browser for the photo folder: takes the folder with a trailing separator,
// proposes an output folder when none is given and shows the folder's counts.
[[nodiscard]] BrowseResult browsePhotoFolder(MainWindowState& state, Host& host);
// The folder browser for the output folder.
[[nodiscard]] BrowseResult browseOutputFolder(MainWindowState& state, Host& host);

// A control's rectangle in the window's client coordinates.
struct FieldRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  // Edges included.
  bool contains(int x, int y) const {
    return x >= left && x <= left + width && y >= top && y <= top + height;
  }
};

// Files or folders dropped on the window. Only the first path counts: dropped
// while the pointer last moved over `edit2` (dropPointX/Y) it becomes the
// output folder and nothing else happens; elsewhere it becomes the photo folder.
// Unless busy, the photo list is then rebuilt from the photo folder, also after a drop
// outside the client area or without paths.
void handleDroppedFiles(Session& session, const std::vector<std::string>& paths, bool inClientArea,
                        const FieldRect& edit2);

// "写真選択": the browser, then the list from the photo folder whatever the browser gave.
void choosePhotoFolder(Session& session);
// The browse button beside the photo folder field: "写真選択" unless busy.
void photoFolderBrowseButton(Session& session);
// The browse button beside the output folder field: the output folder browser unless busy.
void outputFolderBrowseButton(Session& session);
// Leaving the photo folder field after typing: the list from the folder unless busy or empty.
void photoFolderFieldLeft(Session& session);

}  // namespace kov
