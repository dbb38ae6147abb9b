/*
 * Copies a frame file's trimming reference, line spacing and the three captions' text, font and
 * angle into the dialog values, and the line spacing factor into the main window state only when
 * loading into the main window.
 */
#include "frame/frame_holders.h"

#include <string>

#include "app/dialog_values.h"
#include "app/main_window_state.h"

namespace kov {

void handFrameToHolders(const FrameDefinition& frame, FrameContext context, DialogValues& values,
                        MainWindowState& window) {
  values.trimmingReference = frame.referencePosition;
  if (context == FrameContext::MainWindowLoad) {
    values.settings.setLineSpacing(frame.lineSpacing);
    window.lineSpacingFactor = lineSpacingFactorFor(frame.lineSpacing);
  } else {
    values.captionStore.lineSpacing.setPosition(frame.lineSpacing);
  }
  CaptionStore& store = values.captionStore;
  for (int i = 0; i < 3; ++i) {
    const CaptionItem& item = frame.captions[i];
    CaptionSettings& held = store.captions[i];
    held.text = item.text;
    held.font = item.font;
    held.angleText = std::to_string(item.angle);
    values.temporaryCaptionTexts[i] = item.text;
  }
  // The Date item's own vertical flag is not read: date and other share the Other item's.
  store.titleVertical = frame[CaptionKind::Title].vertical;
  store.dateOtherVertical = frame[CaptionKind::Other].vertical;
}

}  // namespace kov
