#include "photo/photo_place.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string_view>

#include "app/main_window_state.h"
#include "app/session.h"
#include "photo/photo_direct.h"
#include "photo/photo_load.h"
#include "pipeline/plain_stretch.h"
#include "pipeline/reduce_high_quality.h"
#include "system/file_util.h"
#include "system/host.h"

namespace kov {

namespace {

// The failure is kept with the photo; whoever runs the photos asks what to do about it.
PrepareResult missing(MainWindowState& state, const std::string& path) {
  state.photos.failure = {FailureKind::Missing, path, {}, JpegResult::CannotOpen, ENOENT};
  return PrepareResult::Failed;
}

// The photo could not be loaded: its load failure is the photo's failure.
PrepareResult failedToLoad(MainWindowState& state) {
  state.photos.failure = state.photos.loadFailure;
  return PrepareResult::Failed;
}

void clearProgressPanel(MainWindowState& state, Host& host) {
  state.controls.statusPanels[0].clear();
  host.setStatusText(0, "");
}

}  // namespace

PrepareResult preparePhoto(Session& session, const std::string& path, bool preview, PhotoUse use,
                           PlaceInto* into) {
  auto& [state, dialogs, host] = session;
  if (!path.empty()) {
    if (!fileExists(path)) return missing(state, path);
    state.pictures.scratchBitmap.reset(1, 1);
    state.pictures.scratchBitmap.fill(kWhite);
    // Straight from the file only at full size: a photo used once has no preview.
    if (use == PhotoUse::Once && !preview && path != state.photos.loadedPath) {
      switch (placeFromFile(session, path, into)) {
        case DirectResult::Placed:
          return PrepareResult::Ok;
        case DirectResult::Aborted:
          clearProgressPanel(state, host);
          state.photos.failure = {FailureKind::Aborted, path, {}};
          return PrepareResult::Stop;
        case DirectResult::DecodeFailed:
          return failedToLoad(state);
        case DirectResult::Loaded:
          break;  // held as loadPhoto holds it: placed as usual
      }
    } else if (loadPhoto(state, host, path) != LoadResult::Ok)
      return failedToLoad(state);
    if (tooSmallToPlace(state.pictures.scratchBitmap.width(),
                        state.pictures.scratchBitmap.height())) {
      state.photos.failure = {FailureKind::TooSmall, path, {}};
      return PrepareResult::Skip;
    }
  } else if (reloadScratch(state, preview) == ReloadResult::TooSmall) {
    return PrepareResult::NothingHeld;
  }
  const WorkImage& source =
      preview ? state.pictures.photoPreviewBitmap : state.pictures.photoBitmap;
  if (placePhoto(session, source, preview) == PlaceResult::Ok) return PrepareResult::Ok;
  state.photos.failure = {FailureKind::Aborted, path, {}};
  return PrepareResult::Stop;
}

PhotoPart photoPart(int sw, int sh, int tw, int th, TrimmingReference reference) {
  if (sw < 1 || sh < 1 || tw < 1 || th < 1) return {0, 0, std::max(sw, 0), std::max(sh, 0)};
  // In single precision, as the part has always been measured.
  const float fsw = float(sw), fsh = float(sh), ftw = float(tw), fth = float(th);
  float cw, ch;
  if (fsw * fth > fsh * ftw) {  // wider in proportion than the window: cut the sides
    cw = fsh * ftw / fth;
    ch = fsh;
  } else {  // cut the top and/or the bottom
    cw = fsw;
    ch = fsw * fth / ftw;
  }
  PhotoPart part;
  part.width = std::min(int(cw), sw);
  part.height = std::min(int(ch), sh);
  part.left = (sw - part.width) / 2;
  switch (reference) {
    case TrimmingReference::Top:
      part.top = 0;
      break;
    case TrimmingReference::Bottom:
      part.top = sh - part.height;
      break;
    case TrimmingReference::Centre:
    default:
      part.top = (sh - part.height) / 2;
      break;
  }
  return part;
}

PlaceResult placePhoto(Session& session, const WorkImage& source, bool preview) {
  auto& [state, dialogs, host] = session;
  const int tw = preview ? state.preview.photoWidth : state.frame.photoWidth;
  const int th = preview ? state.preview.photoHeight : state.frame.photoHeight;
  if (tw < 1 || th < 1) {  // no window to fill
    state.pictures.scratchBitmap.reset(std::max(tw, 0), std::max(th, 0));
    return PlaceResult::Ok;
  }
  const PhotoPart part =
      photoPart(source.width(), source.height(), tw, th, dialogs.trimmingReference);
  WorkImage& photo = state.pictures.scratchBitmap;
  WorkImage& cut = state.pictures.composeBitmap;
  // The window-sized top left of the part, as it stands.
  auto topLeftOfPart = [&] {
    copyPixels(photo, part.left, part.top, tw, th, cut);
    copyPixels(cut, photo);
  };

  // Without the high-quality reduction, as if it had refused: the plain stretch.
  ReduceResult r = ReduceResult::NotSmaller;
  if (state.controls.highQualityReduction) {
    // Read where it lies in the photo, without cutting it out first.
    PartReduction reduction(reductionWorkOf(state, host), {part.left, part.top, part.width, part.height}, th, tw);
    r = reduction.checked();
    if (r == ReduceResult::Ok && reduction.sameSize()) {
      topLeftOfPart();
      return PlaceResult::Ok;
    }
    if (r == ReduceResult::Ok) {
      r = reduction.feed(part.height - 1, [&](int row) {
        return photo.row(part.top + row) + 3 * std::size_t(part.left);
      });
      if (r == ReduceResult::Aborted) {
        topLeftOfPart();
      } else {
        r = reduction.finish(photo);  // every pixel of the photo is read: the result replaces it
      }
      if (r == ReduceResult::Aborted) {
        clearProgressPanel(state, host);
        return PlaceResult::Aborted;
      }
      return PlaceResult::Ok;
    }
  }
  copyPixels(photo, part.left, part.top, part.width, part.height, cut);

  // Fallback. With proportions the reduction found different, the stretch keeps
  // the part's proportions; the rest of the window is white, not old contents.
  int width = tw, height = th;
  if (r == ReduceResult::RatioDiffers) {
    if (tw >= th) {
      width = int(std::int64_t(part.width) * th / part.height);
    } else {
      height = int(std::int64_t(part.height) * tw / part.width);
    }
  }
  WorkImage& stretched = state.pictures.captionBitmap;
  stretched.reset(tw, th);
  stretched.fill(kWhite);
  plainStretch(cut, stretched, width, height);
  copyPixels(stretched, state.pictures.scratchBitmap);
  return PlaceResult::Ok;
}

}  // namespace kov
