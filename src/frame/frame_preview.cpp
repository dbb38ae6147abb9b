/*
 * Draws the main window's frame preview and the three caption previews over it. drawFramePreview
 * shows either the TGA frame blended through its alpha over black, or the frame bitmap itself.
 * showCaptionPreviews then renders each caption with its font, angle and vertical flag and places
 * it by the frame's anchors scaled to the preview. applyFrameToWindow redraws everything after a
 * frame load, reloads the photo on show if there is one, and reports replaced caption fonts once
 * per distinct text.
 */
#include "frame/frame_preview.h"

#include <array>
#include <cmath>
#include <string>

#include "app/dialog_values.h"
#include "app/main_window_state.h"
#include "app/session.h"
#include "frame/caption_images.h"
#include "frame/frame_load.h"
#include "photo/compose.h"
#include "photo/photo_load.h"
#include "pipeline/alpha_blend.h"
#include "system/host.h"

namespace kov {

namespace {

// Indexed like captionImages and CaptionKind: title, date, other.
constexpr PictureTarget kCaptionTargets[3] = {
    PictureTarget::TitleCaption, PictureTarget::DateCaption, PictureTarget::OtherCaption};

// Draws the first `count` caption previews; `placeholder` stands in for empty texts.
void drawCaptionPreviews(MainWindowState& state, const DialogValues& dialogs, Host& host,
                         bool placeholder, int count = 3) {
  const int anchorsY[3] = {state.frame.titleY, state.frame.dateY, state.frame.otherY};
  const CaptionStore& store = dialogs.captionStore;
  // As the photo on screen fills in the placeholders.
  const std::array<std::string, 3> texts = captionTextsFor(state, dialogs, state.photos.loadedPath);
  for (int i = 0; i < count; ++i) {
    const CaptionSettings& caption = store.captions[i];
    const std::string& filled = texts[std::size_t(i)];
    // The placeholder stands in only when asked for and the filled text is empty, so an empty
    // caption still gets a picture to show.
    const std::string_view text =
        placeholder && filled.empty() ? kEmptyCaptionPlaceholder : std::string_view(filled);
    CaptionImage& image = state.controls.captionImages[i];
    previewCaption(state, host, image.picture, anchorsY[i], angleValue(caption.angleText),
                   store.vertical(CaptionKind(i)), text, caption.font);
    // The size is kept for placeCaptionPreviews, which centres by the width.
    image.width = image.picture.width();
    image.height = image.picture.height();
    host.showPicture(kCaptionTargets[i], image.picture);
  }
}

// The caption images at their anchors, centred on them.
void placeCaptionPreviews(MainWindowState& state) {
  if (state.frame.width <= 0) return;  // no frame yet: nothing to place the captions by
  // Scales frame pixels to preview pixels: a 2000-wide frame in a 500-wide preview gives 0.25, so
  // a title X of 800 lands at 200, minus half of a 120-wide image is 140, and then scrollX is
  // subtracted.
  const float s = float(state.preview.width) / float(state.frame.width);
  const int anchors[3][2] = {{state.frame.titleX, state.frame.titleY},
                             {state.frame.dateX, state.frame.dateY},
                             {state.frame.otherX, state.frame.otherY}};
  for (int i = 0; i < 3; ++i) {
    CaptionImage& image = state.controls.captionImages[i];
    // The top sits at the scaled anchor Y; only the horizontal position is centred.
    image.top = int(std::trunc(float(anchors[i][1]) * s)) - state.controls.scrollY;
    image.left =
        int(std::trunc(float(anchors[i][0]) * s)) - image.width / 2 - state.controls.scrollX;
  }
}

}  // namespace

void drawFramePreview(Session& session) {
  auto& [state, dialogs, host] = session;
  state.pictures.displayBitmap.transparent = false;
  state.pictures.frameBitmap.transparent = false;
  // frameAlpha is filled by a TGA load only; the blend receives the frame's full size along with
  // the preview size.
  if (state.frame.hasAlpha) {
    state.pictures.composeBitmap.reset(state.preview.width, state.preview.height);
    state.pictures.composeBitmap.fill(kBlack);
    // Both pictures have the preview's size; an empty preview has nothing to blend.
    (void)blendWithAlpha(state.preview.width, state.preview.height,
                         state.pictures.framePreviewBitmap, state.pictures.composeBitmap,
                         state.pictures.frameAlpha, state.frame.width, state.frame.height);
    showFitted(state, host, state.pictures.composeBitmap);
  } else {
    showFitted(state, host, state.pictures.frameBitmap);
  }
  showCaptionPreviews(session);
}

void showPhotoCaptions(Session& session) {
  // Captions are redrawn for a new photo only when their texts are filled per photo.
  if (captionsFilledPerPhoto(session.dialogs.captionStore)) showCaptionPreviews(session);
}

void refreshPhotoPreview(Session& session) {
  refreshPreview(session);
  showPhotoCaptions(session);
}

void tellReplacedFaces(Session& session) {
  auto& [state, dialogs, host] = session;
  std::string notes;
  for (const std::string& note : replacedFaceNotes(dialogs.captionStore))
    notes += (notes.empty() ? "" : "\n") + note;
  // The frame path is part of the compared text, so the same notes for another frame are told
  // again, while an unchanged text is told only once.
  const std::string told = notes.empty() ? std::string() : state.frameFilePath + "\n" + notes;
  if (told == state.replacedFacesTold) return;
  state.replacedFacesTold = told;
  // An empty text still resets replacedFacesTold, so notes that return later are told again.
  if (told.empty()) return;
  host.pumpEvents();  // the frame on show, its captions in place, while the box is up
  host.message(notes + "\n\n" + state.frameFilePath, state.windowCaption, Buttons::Ok,
               Icon::Information);
}

void hideCaptionPreviews(Session& session) {
  for (int i = 0; i < 3; ++i) {
    CaptionImage& image = session.state.controls.captionImages[i];
    // An empty WorkImage is shown, clearing each caption control.
    image.picture = WorkImage();
    image.width = image.height = 0;
    session.host.showPicture(kCaptionTargets[i], image.picture);
  }
}

void showCaptionPreviews(Session& session) {
  drawCaptionPreviews(session.state, session.dialogs, session.host, true);
  placeCaptionPreviews(session.state);
}

void applyFrameToWindow(Session& session) {
  auto& [state, dialogs, host] = session;
  // busy stays set while the photo reloads and is cleared before any message box.
  state.busy = true;
  drawFramePreview(session);
  const int shown = state.photos.shownIndex();
  if (state.photos.paths.empty()) {
    // With no photos the previews are drawn without the placeholder.
    drawCaptionPreviews(state, dialogs, host, false);
  } else if (shown >= 0 && !state.photos.paths[std::size_t(shown)].empty()) {
    // After a run the last photo stays on show, in the frame as it is now.
    state.photos.loadedPath.clear();
    // A photo that fails to load gets neither the preview refresh nor the caption refresh.
    if (loadPhoto(state, host, state.photos.paths[std::size_t(shown)]) == LoadResult::Ok) {
      state.pictures.displayBitmap.transparent = false;
      refreshPhotoPreview(session);
    }
  }
  state.busy = false;
  tellReplacedFaces(session);
}

void redrawCaptionPreviews(Session& session, int count) {
  drawCaptionPreviews(session.state, session.dialogs, session.host, false, count);
}

void selectFrameCommand(Session& session) {
  // Applied whatever the result: a refused frame leaves the window without one.
  (void)loadFrameIntoWindow(session, "");
  applyFrameToWindow(session);
}

}  // namespace kov
