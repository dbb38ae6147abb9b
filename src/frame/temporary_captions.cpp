#include "frame/temporary_captions.h"

#include "app/session.h"
#include "frame/editor_state.h"
#include "frame/frame_preview.h"

namespace kov {

bool openTemporaryCaptions(Session& session) {
  if (session.state.busy) return false;
  for (int i = 0; i < 3; ++i)
    session.dialogs.temporaryCaptionTexts[i] = session.dialogs.captionStore.captions[i].text;
  return true;
}

void applyTemporaryCaptions(Session& session, FrameEditorState* editor) {
  for (int i = 0; i < 3; ++i)
    session.dialogs.captionStore.captions[i].text = session.dialogs.temporaryCaptionTexts[i];
  redrawCaptionPreviews(session, 3);
  if (editor) editor->temporaryCaptionsApplied();
  applyFrameToWindow(session);
}

void temporaryCaptionsClosed(Session& session) { session.state.captionsChangedTemporarily = true; }

}  // namespace kov
