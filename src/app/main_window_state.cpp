/*
 * Sets up the window's working state at start, hands the reduction its plane and flags, and frees
 * what a photo's work left behind. constructMainWindow runs first: it gives each of the eight
 * working bitmaps a 10 x 10 size. If any allocation throws, it shows the out-of-memory message and
 * returns false before the start values below are set.
 */
#include "app/main_window_state.h"

#include <cstdint>
#include <new>
#include <vector>

#include "system/host.h"

namespace kov {

ReductionWork reductionWorkOf(MainWindowState& state, Host& host) {
  return {state.pictures.workPlane, state.controls.sharpen, state.abortRequested,
          state.reductionMessage, host};
}

void releasePhotoPictures(MainWindowState& state) {
  WorkingPictures& p = state.pictures;
  // Each listed bitmap is replaced by a default WorkImage; frameBitmap and framePreviewBitmap are
  // not in the list.
  for (WorkImage* image : {&p.scratchBitmap, &p.displayBitmap, &p.captionBitmap, &p.composeBitmap,
                           &p.photoBitmap, &p.photoPreviewBitmap})
    *image = WorkImage();
  // Swapping with an empty vector gives back the capacity too, where clear would keep the memory
  // for reuse.
  std::vector<std::int32_t>().swap(p.sourcePlane);
  std::vector<std::int32_t>().swap(p.workPlane);
  state.photos.loadedPath.clear();
}

bool constructMainWindow(MainWindowState& state, Host& host, const ProgramPlaces& places) {
  state.starting = true;
  state.windowCaption = std::string(kApplicationTitle);
  try {
    for (WorkImage* bitmap : {&state.pictures.scratchBitmap, &state.pictures.captionBitmap,
                              &state.pictures.composeBitmap, &state.pictures.displayBitmap,
                              &state.pictures.frameBitmap, &state.pictures.framePreviewBitmap,
                              &state.pictures.photoBitmap, &state.pictures.photoPreviewBitmap})
      bitmap->resize(10, 10);
  } catch (const std::bad_alloc&) {
    host.message(kOutOfWorkMemoryMessage, kOutOfWorkMemoryCaption, Buttons::Ok, Icon::None);
    return false;
  }
  // A zero frame size keeps frameSelected false until a frame is loaded.
  state.frame.width = 0;
  state.frame.height = 0;
  state.lineSpacingFactor = 1.1f;
  state.overwriteConfirmed = false;
  state.captionsChangedTemporarily = false;
  state.busy = false;
  state.photos.loadedPath.clear();
  state.places = places;
  return true;
}

}  // namespace kov
