#include "photo/photo_load.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <utility>

#include "app/main_window_state.h"
#include "imagefiles/jpeg_codec.h"
#include "pipeline/plain_stretch.h"
#include "pipeline/quarter_turn.h"
#include "pipeline/reduce_high_quality.h"
#include "pixels/area_shrink.h"
#include "system/file_util.h"
#include "system/host.h"

namespace kov {

namespace {

// Swaps two pictures' pixels (no copying); each keeps its transparency settings.
void swapPixels(WorkImage& a, WorkImage& b) {
  const bool aTransparent = a.transparent, bTransparent = b.transparent;
  const Colour aColour = a.transparentColour, bColour = b.transparentColour;
  std::swap(a, b);
  a.transparent = aTransparent;
  a.transparentColour = aColour;
  b.transparent = bTransparent;
  b.transparentColour = bColour;
}

void makePreview(MainWindowState& state, Host& host) {
  const PictureSize size = previewPhotoSize(state, state.pictures.photoBitmap.width(),
                                            state.pictures.photoBitmap.height());
  if (state.controls.highQualityPreview &&
      reduceHighQuality(reductionWorkOf(state, host), state.pictures.photoBitmap, state.pictures.photoPreviewBitmap,
                        size.height, size.width) == ReduceResult::Ok)
    return;
  state.pictures.photoPreviewBitmap.reset(size.width, size.height);
  state.pictures.photoPreviewBitmap.fill(kWhite);
  // Averaged, not picked: fine lines and small text in the photo stay visible on screen.
  if (!shrinkByArea(state.pictures.photoBitmap, state.pictures.photoPreviewBitmap, size.width,
                    size.height))
    plainStretch(state.pictures.photoBitmap, state.pictures.photoPreviewBitmap);
}

// A file's size and modification time in nanoseconds, or nothing.
std::optional<std::pair<std::int64_t, std::int64_t>> fileStamp(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return std::pair<std::int64_t, std::int64_t>(
      st.st_size, std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec);
}

bool framePortrait(const MainWindowState& state) { return state.frame.width < state.frame.height; }

// The photo decoded into scratchBitmap as stored, made the photo held: upright, turned to the
// frame's orientation, with its preview when it is to be shown.
void holdPhoto(MainWindowState& state, Host& host, const std::string& path, int orientation,
               const std::optional<std::pair<std::int64_t, std::int64_t>>& stamp,
               bool withPreview) {
  WorkImage& scratch = state.pictures.scratchBitmap;
  // Upright before anything looks at its orientation: a phone's portrait photo
  // is often stored sideways with a tag saying so.
  if (orientation != 1) {
    applyExifOrientation(scratch, state.pictures.photoBitmap, orientation);
    swapPixels(scratch, state.pictures.photoBitmap);
  }
  state.photos.loadedPath = path;
  state.photos.loadedFileSize = stamp ? stamp->first : -1;
  state.photos.loadedFileTime = stamp ? stamp->second : -1;
  state.photos.loadedForPortraitFrame = framePortrait(state);
  host.pumpEvents();

  const int w = scratch.width();
  const int h = scratch.height();
  const bool photoPortrait = h > w;
  if (photoPortrait != framePortrait(state)) {
    state.pictures.photoBitmap.reset(h, w);
    turnQuarter(scratch, state.pictures.photoBitmap);
    // A turned photo of 10 pixels or less stays unturned in scratchBitmap.
    (void)reloadScratch(state, false);
  } else {
    copyPixels(scratch, state.pictures.photoBitmap);
  }
  if (withPreview) {
    makePreview(state, host);
  } else {
    state.pictures.photoPreviewBitmap.reset(1, 1);
    state.pictures.photoPreviewBitmap.fill(kWhite);
  }
}

LoadResult decodeAndPlace(MainWindowState& state, Host& host, const std::string& path) {
  const auto stamp = fileStamp(path);
  JpegInfo info;
  state.photos.metadata = {};
  const JpegResult decoded = decodeJpegFile(path, state.pictures.scratchBitmap, &info);
  if (decoded != JpegResult::Ok) {
    state.photos.loadFailure = undecodablePhoto(path, decoded, info);
    return LoadResult::DecodeFailed;
  }
  holdPhoto(state, host, path, info.orientation, stamp, true);
  state.photos.metadata = std::move(info.metadata);
  return LoadResult::Ok;
}

}  // namespace

void holdDecodedPhoto(MainWindowState& state, Host& host, const std::string& path,
                      int orientation) {
  holdPhoto(state, host, path, orientation, fileStamp(path), false);
}

std::string photoSizeText(const std::string& path) {
  int width = 0;
  int height = 0;
  if (!readJpegSize(path, width, height)) return {};
  return photoSizeText(width, height);
}

void keepMemoryFailure(MainWindowState& state, const std::string& path) {
  releasePhotoPictures(state);
  state.pictures.composeBitmap.transparent = false;
  state.photos.failure = photoWorkOutOfMemory(path, photoSizeText(path));
}

LoadResult loadPhoto(MainWindowState& state, Host& host, const std::string& path) {
  // An empty path is never the photo held, even while nothing is held.
  if (path.empty()) return LoadResult::EmptyPath;
  if (path == state.photos.loadedPath) {
    try {
      copyPixels(state.pictures.photoBitmap, state.pictures.scratchBitmap);
    } catch (const std::bad_alloc&) {
      state.photos.loadedPath.clear();
      return LoadResult::DecodeFailed;
    }
    return LoadResult::Ok;
  }
  if (!fileExists(path)) return LoadResult::NoFile;

  state.photos.loadedPath.clear();
  state.photos.loadFailure = {};
  LoadResult result = LoadResult::DecodeFailed;
  try {
    result = decodeAndPlace(state, host, path);
  } catch (const std::bad_alloc&) {
    result = LoadResult::DecodeFailed;  // the photo cannot be held: as good as unreadable
    state.photos.loadFailure = photoBeyondMemory(path, photoSizeText(path));
  }
  if (result != LoadResult::Ok) {
    state.photos.loadedPath.clear();
    state.pictures.scratchBitmap.reset(1, 1);
    state.pictures.scratchBitmap.fill(kWhite);
  }
  return result;
}

LoadResult refitPhoto(MainWindowState& state, Host& host, const std::string& path) {
  const auto stamp = fileStamp(path);
  const bool unchanged =
      !path.empty() && path == state.photos.loadedPath && stamp &&
      stamp->first == state.photos.loadedFileSize && stamp->second == state.photos.loadedFileTime &&
      state.photos.loadedForPortraitFrame == framePortrait(state) &&
      state.pictures.photoBitmap.width() > 10 && state.pictures.photoBitmap.height() > 10;
  if (!unchanged) {
    state.photos.loadedPath.clear();
    return loadPhoto(state, host, path);
  }
  // What decoding again would leave: the photo in scratchBitmap too, the preview
  // copy made anew for the preview's size.
  try {
    copyPixels(state.pictures.photoBitmap, state.pictures.scratchBitmap);
    makePreview(state, host);
  } catch (const std::bad_alloc&) {
    state.photos.loadedPath.clear();
    return loadPhoto(state, host, path);
  }
  return LoadResult::Ok;
}

ReloadResult reloadScratch(MainWindowState& state, bool preview) {
  const WorkImage& source =
      preview ? state.pictures.photoPreviewBitmap : state.pictures.photoBitmap;
  if (source.width() <= 10 || source.height() <= 10) return ReloadResult::TooSmall;
  copyPixels(source, state.pictures.scratchBitmap);
  return preview ? ReloadResult::Preview : ReloadResult::Full;
}

PictureSize previewPhotoSize(const MainWindowState& state, int photoWidth, int photoHeight) {
  if (photoWidth < 1 || photoHeight < 1) return {};
  const std::int64_t m = std::max({state.preview.photoWidth, state.preview.photoHeight, 0});
  if (photoHeight < photoWidth) return {int(m), int(m * photoHeight / photoWidth)};
  return {int(photoWidth * m / photoHeight), int(m)};
}

void fitPicture(const WorkImage& picture, WorkImage& display, int controlWidth, int controlHeight) {
  const std::int64_t W = std::max(controlWidth, 0);
  const std::int64_t H = std::max(controlHeight, 0);
  const std::int64_t gw = picture.width();
  const std::int64_t gh = picture.height();
  display.reset(int(W), int(H));
  display.fill(makeColour(128, 128, 128));
  if (W > 0 && H > 0 && gw > 0 && gh > 0) {
    std::int64_t w = W, h = H;
    if (gw * H != W * gh) {
      if (float(gw) / float(gh) > float(W) / float(H)) {
        h = gh * W / gw;
      } else {
        w = H * gw / gh;
      }
    }
    // A full-size picture (the frame alone, the high-quality preview) shrunk by averaging, so
    // that its fine lines and the captions' text stay readable; the same size or larger plainly.
    const bool shrinking = w < gw || h < gh;
    if (!shrinking || !shrinkByArea(picture, display, int(w), int(h)))
      plainStretch(picture, display, int(w), int(h));
  }
}

void showFitted(MainWindowState& state, Host& host, const WorkImage& picture, int controlWidth,
                int controlHeight) {
  if (!host.showsPictures()) return;  // nobody would see it
  if (&picture == &state.pictures.displayBitmap) {  // showing the display picture itself
    const WorkImage copy = picture;
    showFitted(state, host, copy, controlWidth, controlHeight);
    return;
  }
  fitPicture(picture, state.pictures.displayBitmap, controlWidth, controlHeight);
  host.showPicture(PictureTarget::FramePreview, state.pictures.displayBitmap);
}

void showFitted(MainWindowState& state, Host& host, const WorkImage& picture) {
  showFitted(state, host, picture, state.preview.width, state.preview.height);
}

}  // namespace kov
