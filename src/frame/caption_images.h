#pragma once
// The caption images on the main window's preview and on the caption settings dialog's frame
// picture: each caption at the scale of the picture it lies on (see renderCaptionPreview).

#include <string_view>

#include "document/caption_font.h"
#include "pixels/work_image.h"

namespace kov {

class Host;
struct MainWindowState;

inline constexpr std::string_view kPreviewZeroFrameMessage =
    "フレームサイズが０です。(タイトルプレビュー)";
inline constexpr std::string_view kDialogPreviewZeroFrameMessage =
    "フレームサイズが０です。(タイトルプレビュー[作成])";
// The caption dialog's frame size when the editor's fields hold no number.
inline constexpr int kDialogDefaultFrameWidth = 2000;
inline constexpr int kDialogDefaultFrameHeight = 1200;

// What the caption dialog's previews take from the frame editor and from the dialog.
struct DialogPreviewFrame {
  std::string_view frameWidthText;   // the editor's pixel field of the frame width
  std::string_view frameHeightText;  // the editor's pixel field of the frame height
  int lineSpacingPercent = 10;       // the dialog's own line spacing
  int framePictureWidth = 0;         // width of the dialog's frame picture
};

// PreviewCaption: for the main window, at previewWidth / frameWidth with lineSpacingFactor.
// `positionY` is passed on by callers and not used.
void previewCaption(MainWindowState& window, Host& host, WorkImage& captionImage, int positionY,
                    int angle, bool vertical, std::string_view text, const FontHolder& font);

// PreviewDialogCaption: for the caption settings dialog, from the editor's fields.
void previewDialogCaption(MainWindowState& window, Host& host, const DialogPreviewFrame& frame,
                          WorkImage& captionImage, int positionY, int angle, bool vertical,
                          std::string_view text, const FontHolder& font);

}  // namespace kov
