/*
 * Renders a caption into a blanked caption image, scaled by the ratio of the picture it sits on to
 * the frame width, for either the main window's preview or the caption dialog. Both functions stop
 * with a message when the frame size is zero. The main window version blanks the image before that
 * check, so its image ends up empty; the dialog version checks first and leaves the image as it
 * was.
 */
#include "frame/caption_images.h"

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "captions/caption_preview.h"
#include "system/host.h"
#include "textdata/integer_text.h"

namespace kov {

void previewCaption(MainWindowState& window, Host& host, WorkImage& captionImage, int /*positionY*/,
                    int angle, bool vertical, std::string_view text, const FontHolder& font) {
  blankCaptionImage(captionImage);
  if (window.frame.width == 0 || window.frame.height == 0) {
    host.message(kPreviewZeroFrameMessage, "", Buttons::Ok, Icon::None);
    return;
  }
  // For example, a preview 800 wide over a 2000-wide frame draws at 0.4.
  const float scale =
      static_cast<float>(window.preview.width) / static_cast<float>(window.frame.width);
  renderCaptionPreview(window.pictures.captionBitmap, captionImage, scale, window.lineSpacingFactor,
                       angle, text, font, vertical);
}

void previewDialogCaption(MainWindowState& window, Host& host, const DialogPreviewFrame& frame,
                          WorkImage& captionImage, int /*positionY*/, int angle, bool vertical,
                          std::string_view text, const FontHolder& font) {
  // Unparsable fields fall back to the default size, so only a field that parses to 0 reaches the
  // message.
  const int frameWidth = parseInteger(frame.frameWidthText).value_or(kDialogDefaultFrameWidth);
  const int frameHeight = parseInteger(frame.frameHeightText).value_or(kDialogDefaultFrameHeight);
  if (frameWidth == 0 || frameHeight == 0) {
    host.message(kDialogPreviewZeroFrameMessage, "", Buttons::Ok, Icon::None);
    return;
  }
  blankCaptionImage(captionImage);
  const float scale = static_cast<float>(frame.framePictureWidth) / static_cast<float>(frameWidth);
  renderCaptionPreview(window.pictures.captionBitmap, captionImage, scale,
                       lineSpacingFactorFor(frame.lineSpacingPercent), angle, text, font, vertical);
}

}  // namespace kov
