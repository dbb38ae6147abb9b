#pragma once
// Making a frame the main window's frame: read and check the file, hand its
// captions to their holders, take over its geometry, compute the preview
// geometry for the preview area's size and load the frame image.

#include <string>
#include <string_view>

#include "document/frame_check.h"

namespace kov {

class Host;
struct Session;
struct DialogValues;
struct MainWindowState;

enum class FrameLoadResult {
  Ok = 0,
  Rejected = -1,   // nothing chosen, missing, zero size or failed check
  BmpFailed = -4,  // the BMP frame image could not be read
  TgaFailed = -5,  // the TGA frame image could not be read
  NotTgaOrBmp = -6,  // the frame image is neither: nothing could frame a photo
};

inline constexpr std::string_view kNotTgaOrBmpMessage =
    "枠画像はTGAもしくはBMPファイル形式で保存して下さい。";

// An empty path, or one naming no file, opens the selection dialog.
[[nodiscard]] FrameLoadResult loadFrameIntoWindow(Session& session, const std::string& path);

// The frame file selection dialog, shown again until a name ending in ".ini"
// is chosen; empty when cancelled.
std::string chooseFrameFile(const MainWindowState& state, Host& host);

// The preview size and the preview-scaled geometry for the preview area's
// client size (previewAreaWidth x previewAreaHeight).
void computePreviewGeometry(MainWindowState& state);

}  // namespace kov
